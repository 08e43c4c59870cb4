// Tracked script allocations over the general allocator.
#include "zu_memsecure.h"

#include <cstring>

#include "zu_lowmem.h"
#include "zu_mem.h"

// Keeps the addresses of script allocations in one list, so that they can be freed singly or all
// together. An allocation first appends an empty entry and then stores its block there; a free
// looks the address up and empties its entry. Emptied entries are not used again, so the list
// grows until it is dropped as a whole. The count and the list pointer are shared by all the calls
// and must change together.
int32_t zu_memsecure_nballoc = 0;
void** zu_memsecure_listalloc = nullptr;

namespace {

constexpr const char* kMemsecureSource = "zu_memsecure";

[[noreturn]] void not_allocated() { zu_lowmem_error("Memsecure: Block not allocated!", nullptr); }

// Appends an entry and answers its index.
int32_t grow()
{
    zu_memsecure_nballoc++;
    uint32_t bytes = uint32_t(zu_memsecure_nballoc) * uint32_t(sizeof(void*));
    // The first entry needs a fresh list; later ones resize it, which may move it. Callers
    // therefore keep the index, not a pointer to the entry.
    if (zu_memsecure_nballoc == 1)
        zu_memsecure_listalloc = static_cast<void**>(zu_mem_allocdebug(bytes, kMemsecureSource, __LINE__));
    else
        zu_memsecure_listalloc =
            static_cast<void**>(zu_mem_reallocdebug(zu_memsecure_listalloc, bytes, kMemsecureSource, __LINE__));
    zu_memsecure_listalloc[zu_memsecure_nballoc - 1] = nullptr;
    return zu_memsecure_nballoc - 1;
}

// Index of the first entry holding the address; fatal when there is none.
int32_t find(void* address)
{
    if (zu_memsecure_nballoc == 0) not_allocated();
    for (int32_t i = 0; i < zu_memsecure_nballoc; ++i)
        if (zu_memsecure_listalloc[i] == address) return i;
    not_allocated();
}

}  // namespace

int32_t zu_memsecure_init()
{
    zu_memsecure_nballoc = 0;
    zu_memsecure_listalloc = nullptr;
    return 0;
}

int32_t zu_memsecure_reset()
{
    // Frees the list alone: the blocks it names stay allocated and are no longer tracked.
    if (zu_memsecure_nballoc != 0) zu_mem_deallocdebug(zu_memsecure_listalloc, kMemsecureSource, __LINE__);
    return zu_memsecure_init();
}

void* zu_memsecure_alloc(uint32_t size)
{
    int32_t i = grow();
    return zu_memsecure_listalloc[i] = zu_mem_allocdebug(size, kMemsecureSource, __LINE__);
}

void* zu_memsecure_clearalloc(uint32_t size)
{
    int32_t i = grow();
    return zu_memsecure_listalloc[i] = zu_mem_clearallocdebug(size, kMemsecureSource, __LINE__);
}

void* zu_memsecure_copyalloc(const void* source, uint32_t size)
{
    int32_t i = grow();
    void* p = zu_mem_allocdebug(size, kMemsecureSource, __LINE__);
    // With a null source the block is still handed out, its contents unset.
    if (p && source) std::memcpy(p, source, size);
    return zu_memsecure_listalloc[i] = p;
}

void* zu_memsecure_reallocdebug(void* address, uint32_t size, const char* file, int32_t line)
{
    int32_t i = find(address);
    // The old address leaves the list and the result gets a new entry at the end: resizing the
    // first of two blocks leaves an empty entry, the second block and the new one, a count of 3.
    zu_memsecure_listalloc[i] = nullptr;
    void* p = zu_mem_reallocdebug(address, size, file, line);
    int32_t j = grow();
    return zu_memsecure_listalloc[j] = p;
}

void* zu_memsecure_realloc(void* address, uint32_t size)
{
    return zu_memsecure_reallocdebug(address, size, kMemsecureSource, __LINE__);
}

int32_t zu_memsecure_dealloc(void* address)
{
    int32_t i = find(address);
    zu_mem_deallocdebug(address, kMemsecureSource, __LINE__);
    zu_memsecure_listalloc[i] = nullptr;
    return 0;
}

int32_t zu_memsecure_deallocall()
{
    // A count of 0 is fatal, so a second call in a row stops; entries emptied by single frees
    // still count.
    if (zu_memsecure_nballoc == 0) not_allocated();
    for (int32_t i = 0; i < zu_memsecure_nballoc; ++i) {
        if (zu_memsecure_listalloc[i]) zu_mem_deallocdebug(zu_memsecure_listalloc[i], kMemsecureSource, __LINE__);
        zu_memsecure_listalloc[i] = nullptr;
    }
    zu_mem_deallocdebug(zu_memsecure_listalloc, kMemsecureSource, __LINE__);
    return zu_memsecure_init();
}
