// Script twins of the cell pools. The pool's creation and its cell
// allocations hand their result back through a by-reference argument and
// answer 0, or -1 after reporting a null pool: those twins are written here.
#include "zu_memarray_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_memarray.h"

namespace {

constexpr char kMemarrayTwinsSource[] = "zu_memarray";

// Script only: the pool's owner, 0 for a null pool (no report).
void* ggetparentclass()
{
    auto* pool = zu_kosarg<zu_tmemarray>(0);
    return pool ? pool->owner : nullptr;
}

// Script only: stores owner and delete callback; nothing for a null pool.
int32_t gsetparentclass()
{
    auto* pool = zu_kosarg<zu_tmemarray>(0);
    void* owner = zu_kosargvoid(1);
    void* callback = zu_kosargvoid(2);
    if (pool) {
        pool->owner = owner;
        pool->deletecallback = callback;
    }
    return 0;
}

// (pool out, cell size, cell count): the new pool goes into argument 0.
int32_t gnew()
{
    const int32_t cellsize = zu_kosargint(1);
    const int32_t cellcount = zu_kosargint(2);
    zu_tmemarray* pool = cellsize != 0 ? zu_memarray_new(cellsize, cellcount) : nullptr;
    zu_kos_setargumentvoid(0, pool);
    if (cellsize == 0) {
        zu_kostools_error(kMemarrayTwinsSource, __LINE__);
        return -1;
    }
    return 0;
}

// (pool, cell out): the cell, or null, goes into argument 1.
template <void* (*Alloc)(zu_tmemarray*)>
int32_t galloc()
{
    auto* pool = zu_kosarg<zu_tmemarray>(0);
    if (!pool) {
        zu_kostools_error(kMemarrayTwinsSource, __LINE__);
        return -1;
    }
    zu_kos_setargumentvoid(1, Alloc(pool));
    return 0;
}

const zu_tkosbinding kMemarrayTwinsBindings[] = {
    ZU_KOSBIND(kMemarrayTwinsSource, zu_memarray_ginstall),
    zu_kosbindingrow("zu_memarray_getparentclass", &ggetparentclass, "a"),
    zu_kosbindingrow("zu_memarray_setparentclass", &gsetparentclass, "aaa"),
    zu_kosbindingrow("zu_memarray_new", &gnew, "aii"),
    ZU_KOSBINDWITH(kMemarrayTwinsSource, zu_memarray_reinit, .fail = -1),
    ZU_KOSBINDWITH(kMemarrayTwinsSource, zu_memarray_free, .fail = -1),
    zu_kosbindingrow("zu_memarray_alloc", &galloc<zu_memarray_alloc>, "aa"),
    zu_kosbindingrow("zu_memarray_clearalloc", &galloc<zu_memarray_clearalloc>, "aa"),
    ZU_KOSBINDWITH(kMemarrayTwinsSource, zu_memarray_dealloc, .fail = -1, .check = 0b10),
    ZU_KOSBIND(kMemarrayTwinsSource, zu_memarray_getnbtotalcell),
    ZU_KOSBIND(kMemarrayTwinsSource, zu_memarray_getnbusedcell),
    ZU_KOSBIND(kMemarrayTwinsSource, zu_memarray_getnbfreecell),
    ZU_KOSBIND(kMemarrayTwinsSource, zu_memarray_getcell),
};

}  // namespace

void zu_memarray_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kMemarrayTwinsBindings, std::size(kMemarrayTwinsBindings));
}
