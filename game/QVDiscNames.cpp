/*
 * Joins the four area tables, in their listed order, into one array on the first call, which later
 * calls reuse without rebuilding it.
 */
#include "QVDiscNames.h"

#include <vector>

const WGDiscName* QVDiscNames_Game(int32_t* count)
{
    static const std::vector<WGDiscName> rows = [] {
        std::vector<WGDiscName> all;
        for (auto area : {QVDiscNames_Core, QVDiscNames_Workout, QVDiscNames_MenuA, QVDiscNames_MenuB}) {
            int32_t n = 0;
            const WGDiscName* r = area(&n);
            all.insert(all.end(), r, r + n);
        }
        return all;
    }();
    *count = int32_t(rows.size());
    return rows.data();
}
