// Script twins of the raw arrays (count, data address, cell size, ...).
// Twins that change the pair take the count and data variables by reference
// and write both back; allocations carry the running class's name + ".kos"
// and its line. Written here: the creation (refuses an empty cell or count
// with a report and -1) and the sorts, whose compare function is a script
// function run for every pair.
#include "zu_array_twins.h"

#include <iterator>

#include "zu_array.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kArrayTwinsSource[] = "zu_array";
constexpr uint32_t kPair = 0b11;  // count and data, by reference

int32_t gcreate()
{
    int32_t count = zu_kosargint(0);
    void* data = zu_kosargvoid(1);
    const int32_t size = zu_kosargint(2);
    const int32_t n = zu_kosargint(3);
    if (size == 0 || n == 0) {
        zu_kostools_error(kArrayTwinsSource, __LINE__);
        return -1;
    }
    zu_kossourceplace place;
    zu_kos_getsourceplace(&place);
    zu_array_createdebug(&count, &data, size, n, place.file, place.line);
    zu_kos_setargumentint(0, count);
    zu_kos_setargumentvoid(1, data);
    return 0;
}

// The forms that fix the index.
void* insertcellfirst(int32_t* count, void** data, int32_t size, const char* file, int32_t line)
{
    return zu_array_insertcelldebug(count, data, size, 0, file, line);
}
void* insertcellend(int32_t* count, void** data, int32_t size, const char* file, int32_t line)
{
    return zu_array_insertcelldebug(count, data, size, *count, file, line);
}
void deletecellfirst(int32_t* count, void** data, int32_t size, const char* file, int32_t line)
{
    zu_array_deletecelldebug(count, data, size, 0, file, line);
}

// The script compare function of a sort in progress. A compare function must
// not start another script-driven sort.
zu_tkos* s_compareclass = nullptr;
int32_t s_compareaddress = 0;

int32_t array_twins_compare(void* earlier, void* later, void*)
{
    zu_kos_pushvoid(earlier);
    zu_kos_pushvoid(later);
    zu_kos_execute(s_compareclass, s_compareaddress, 0, nullptr, 0.0f);
    return zu_kos_getvariabledresult();
}

template <void (*Sort)(int32_t, void*, int32_t, zu_tarraycompare, void*, void*)>
int32_t gsort()
{
    const int32_t count = zu_kosargint(0);
    void* data = zu_kosargvoid(1);
    const int32_t size = zu_kosargint(2);
    s_compareclass = zu_kosarg<zu_tkos>(3);
    s_compareaddress = zu_kosargint(4);
    void* buffer = zu_kosargvoid(5);
    void* user = zu_kosargvoid(6);
    Sort(count, data, size, &array_twins_compare, buffer, user);
    return 0;
}

const zu_tkosbinding kArrayTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kArrayTwinsSource, zu_array_ginstall),
    zu_kosbindingrow("zu_array_create", &gcreate, "iaii"),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_aquire", zu_array_aquiredebug, .byref = 0b10, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_deletecell", zu_array_deletecelldebug, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_deletecellfirst", deletecellfirst, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_deletecellend", zu_array_deletecellenddebug, .byref = kPair,
                 .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_deleteblock", zu_array_deleteblockdebug, .byref = kPair, .sourced = true),
    // The copy answers the new data address: registered as an address.
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_copy", zu_array_copydebug, .byref = kPair, .sourced = true),
    zu_kosbindingrow("zu_array_sort", &gsort<zu_array_sort>, "iaiaiaa"),
    zu_kosbindingrow("zu_array_bubblesort", &gsort<zu_array_bubblesort>, "iaiaiaa"),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_free", zu_array_freedebug, .byref = kPair, .sourced = true),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellindex),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellint8),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellint8),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcelluint8),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellint16),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellint16),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcelluint16),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellint32),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellint32),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcelluint32),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellint64),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellint64),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcelluint64),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellfloat32),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellfloat64),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellint),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellint),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellfloat),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcelllong),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_setcellvoid),
    // address results
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_insertcell", zu_array_insertcelldebug, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_insertcellfirst", insertcellfirst, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_insertcellend", insertcellend, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_insertblock", zu_array_insertblockdebug, .byref = kPair, .sourced = true),
    ZU_KOSBINDAS(kArrayTwinsSource, "zu_array_insertarray", zu_array_insertarraydebug, .byref = kPair, .sourced = true),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcell),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellfirst),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellend),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellvoid),
    // float results
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellfloat32),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellfloat64),
    ZU_KOSBIND(kArrayTwinsSource, zu_array_getcellfloat),
    // long result
    ZU_KOSBINDLONG(kArrayTwinsSource, zu_array_getcelllong),
};

}  // namespace

void zu_array_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kArrayTwinsBindings, std::size(kArrayTwinsBindings));
}
