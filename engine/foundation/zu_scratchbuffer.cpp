// Scratch buffers: slots of a 16-cell pool, locked and unlocked in LIFO order.
#include "zu_scratchbuffer.h"


#include "zu_mem.h"
#include "zu_memarray.h"
#include "zu_sys.h"

namespace {

constexpr const char* kScratchbufferSource = "zu_scratchbuffer";
constexpr int32_t kScratchbufferSlots = 16;

// Keeps its buffer and capacity while unlocked, which is what lets a later lock reuse the memory.
struct zu_tscratchslot {
    int32_t capacity;
    void* buffer;
};

struct zu_tglobalscratchbuffer {
    zu_tscratchslot** locked;  // slots in locking order
    zu_tmemarray* pool;        // kScratchbufferSlots slots
};

zu_tglobalscratchbuffer ptr_tglobalscratchbuffer{};

// The pool's used-cell count is also the height of the locked stack, so no separate counter has to
// be kept in step.
int32_t in_use()
{
    return ptr_tglobalscratchbuffer.pool ? zu_memarray_getnbusedcell(ptr_tglobalscratchbuffer.pool) : 0;
}

}  // namespace

void zu_scratchbuffer_install() { ptr_tglobalscratchbuffer = {}; }

void zu_scratchbuffer_uninstall() { zu_scratchbuffer_purge(); }

void* zu_scratchbuffer_lock(int32_t size)
{
    auto& s = ptr_tglobalscratchbuffer;
    // The list and pool are made on the first lock, and again on the first one after a purge that
    // released them.
    if (!s.pool) {
        s.locked = static_cast<zu_tscratchslot**>(zu_mem_allocdebug(
            uint32_t(kScratchbufferSlots * sizeof(zu_tscratchslot*)), kScratchbufferSource, __LINE__));
        s.pool = zu_memarray_new(int32_t(sizeof(zu_tscratchslot)), kScratchbufferSlots);
    }
    auto* slot = static_cast<zu_tscratchslot*>(zu_memarray_alloc(s.pool));
    if (!slot) {
        zu_sys_assert("Warning, no more buffer available!", kScratchbufferSource, __LINE__);
        return nullptr;
    }
    // Grows to exactly the size asked and never shrinks: a slot of 100 bytes serves 60 as it is,
    // while 200 replaces the buffer. The old contents are not carried over.
    if (slot->capacity < size) {
        zu_mem_deallocdebug(slot->buffer, kScratchbufferSource, __LINE__);
        slot->buffer = zu_mem_allocdebug(uint32_t(size), kScratchbufferSource, __LINE__);
        slot->capacity = size;
    }
    // The new slot is already counted as used, so the third lock sees 3 and stores at index 2.
    // This must follow the pool allocation.
    s.locked[in_use() - 1] = slot;
    return slot->buffer;
}

void zu_scratchbuffer_unlock(int32_t n)
{
    auto& s = ptr_tglobalscratchbuffer;
    int32_t u = in_use();
    if (n < 0 || n > u) {
        zu_sys_assert("Warning, invalid number of buffer to unlock!", kScratchbufferSource, __LINE__);
        n = u;
    }
    // u is read once beforehand because each dealloc lowers the used count. With 5 locked and n =
    // 2, entries 4 and 3 go back. Without a pool u is 0 and the loop never runs.
    for (int32_t i = 0; i < n; ++i) zu_memarray_dealloc(s.pool, s.locked[u - 1 - i]);
}

void zu_scratchbuffer_purge()
{
    auto& s = ptr_tglobalscratchbuffer;
    if (!s.pool) return;
    for (int32_t i = 0; i < zu_memarray_getnbfreecell(s.pool); ++i) {
        auto* slot = static_cast<zu_tscratchslot*>(zu_memarray_getcell(s.pool, i));
        slot->capacity = 0;
        zu_mem_deallocdebug(slot->buffer, kScratchbufferSource, __LINE__);
        slot->buffer = nullptr;
    }
    // While a buffer is still locked, the list and pool must stay, as a later unlock needs both.
    if (in_use() == 0) {
        zu_mem_deallocdebug(s.locked, kScratchbufferSource, __LINE__);
        zu_memarray_free(s.pool);
        s = {};
    }
}

void zu_scratchbuffer_reset()
{
    auto& s = ptr_tglobalscratchbuffer;
    if (s.pool) {
        int32_t u = in_use();
        // Everything is unlocked first, newest to oldest, so that the purge finds no slot in use
        // and can release the list and pool too.
        for (int32_t i = 0; i < u; ++i) zu_memarray_dealloc(s.pool, s.locked[u - 1 - i]);
        zu_scratchbuffer_purge();
    }
    s = {};
}
