// Scratch buffers: slots of a 16-cell pool, locked and unlocked in LIFO order.
#include "zu_scratchbuffer.h"

#include <string>

#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_memarray.h"
#include "zu_mouse.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kSource = "zu_scratchbuffer";
constexpr int32_t kSlots = 16;

struct zu_tscratchslot {
    int32_t capacity;
    void* buffer;
};

struct zu_tglobalscratchbuffer {
    zu_tscratchslot** locked;  // slots in locking order
    zu_tmemarray* pool;        // kSlots slots
};

zu_tglobalscratchbuffer ptr_tglobalscratchbuffer{};

// STAND-IN for the system module's assertion report (same texts and
// behaviour), until it is in this tree.
void report_assert(const char* message, int32_t line)
{
    std::string where = std::string("File: ") + kSource + ", line " + std::to_string(line);
    zu_winbox_printdirectconsol("Assertion error", 0);
    zu_winbox_printdirectconsol("---------------", 0);
    zu_winbox_printdirectconsol((std::string("Message: ") + message).c_str(), 0);
    zu_winbox_printdirectconsol(where.c_str(), 0);
    if (zu_sys_getdebugmode() == 0) return;
    zu_driver_messagebox((std::string("Assertion error: Message: ") + message + " " + where).c_str());
    if (zu_driver_isconsolemode()) return;
    zu_winbox_printdirectconsol("Right click to continue or left click to exit program...", 0);
    zu_winbox_directconsol();
    if (zu_mouse_getrightbutton(0)) return;
    zu_driver_exception();
}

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
    if (!s.pool) {
        s.locked = static_cast<zu_tscratchslot**>(
            zu_mem_allocdebug(uint32_t(kSlots * sizeof(zu_tscratchslot*)), kSource, __LINE__));
        s.pool = zu_memarray_new(int32_t(sizeof(zu_tscratchslot)), kSlots);
    }
    auto* slot = static_cast<zu_tscratchslot*>(zu_memarray_alloc(s.pool));
    if (!slot) {
        report_assert("Warning, no more buffer available!", __LINE__);
        return nullptr;
    }
    if (slot->capacity < size) {
        zu_mem_deallocdebug(slot->buffer, kSource, __LINE__);
        slot->buffer = zu_mem_allocdebug(uint32_t(size), kSource, __LINE__);
        slot->capacity = size;
    }
    s.locked[in_use() - 1] = slot;
    return slot->buffer;
}

void zu_scratchbuffer_unlock(int32_t n)
{
    auto& s = ptr_tglobalscratchbuffer;
    int32_t u = in_use();
    if (n < 0 || n > u) {
        report_assert("Warning, invalid number of buffer to unlock!", __LINE__);
        n = u;
    }
    for (int32_t i = 0; i < n; ++i) zu_memarray_dealloc(s.pool, s.locked[u - 1 - i]);
}

void zu_scratchbuffer_purge()
{
    auto& s = ptr_tglobalscratchbuffer;
    if (!s.pool) return;
    for (int32_t i = 0; i < zu_memarray_getnbfreecell(s.pool); ++i) {
        auto* slot = static_cast<zu_tscratchslot*>(zu_memarray_getcell(s.pool, i));
        slot->capacity = 0;
        zu_mem_deallocdebug(slot->buffer, kSource, __LINE__);
        slot->buffer = nullptr;
    }
    if (in_use() == 0) {
        zu_mem_deallocdebug(s.locked, kSource, __LINE__);
        zu_memarray_free(s.pool);
        s = {};
    }
}

void zu_scratchbuffer_reset()
{
    auto& s = ptr_tglobalscratchbuffer;
    if (s.pool) {
        int32_t u = in_use();
        for (int32_t i = 0; i < u; ++i) zu_memarray_dealloc(s.pool, s.locked[u - 1 - i]);
        zu_scratchbuffer_purge();
    }
    s = {};
}
