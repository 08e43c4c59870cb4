/*
 * Gathers counts, times and texts for a frame in a growable table and turns them into display
 * lines. Callers change an element's working value during the frame; zu_profile_clear closes the
 * frame, works out the derived figures and, once enough time has gathered, copies the working
 * values to the shown ones that the display functions read. All of this lives in ptr_tprofile, so
 * install must run before elements are used. Time measurements need a begin and an end call on the
 * same index.
 */
#include "zu_profile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "zu_driver.h"
#include "zu_kosimports.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_xarray.h"

zu_tprofile ptr_tprofile;

namespace {

constexpr const char* kProfileSource = "zu_profile";

// ---- partners on upper floors (registered; outside the state) --------------------

// The script machine's executed-instruction counter (zu_kosimports.h), read
// and reset at each closing; 0 without the script machine.
int32_t profile_getnbexecutedinstruction()
{
    const auto get = zu_kosimports_get()->getnbexecutedinstruction;
    return get ? static_cast<int32_t>(get()) : 0;
}
void profile_resetnbexecutedinstruction()
{
    if (const auto reset = zu_kosimports_get()->resetnbexecutedinstruction) reset();
}

// ---- element table ---------------------------------------------------------------

zu_tprofileelement* element(int32_t index)
{
    return static_cast<zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements, index, 0));
}

int32_t nbelement() { return zu_xarray_getnbcell(ptr_tprofile.elements); }

bool ison() { return (ptr_tprofile.flags & 1) != 0; }
bool islocked() { return ptr_tprofile.lock > 0; }

// Fast-timer ticks from start to now; the counter has 31 bits and wraps.
int32_t ticksince(uint32_t start)
{
    const uint32_t now = static_cast<uint32_t>(zu_driver_getfasttimer());
    // The mask keeps a wrap harmless: from 0x7FFFFFF0 to 0x10 the difference is 0x80000020, which
    // masks to 32 ticks.
    return static_cast<int32_t>((now - start) & 0x7FFFFFFFu);
}

void copyname(char* dst, const char* src)
{
    int32_t i = 0;
    if (src)
        for (; i < ZU_PROFILE_NAMESIZE - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// Element 0 holds the frame so far while a display line or a display is made.
void updateframeticks()
{
    // Writes the working value, not the shown one. Closing the frame computes it again, so extra
    // calls in between change no total.
    if (zu_tprofileelement* e = element(ZU_PROFILE_FASTTIMER)) e->value = ticksince(e->start);
}

int32_t shownframe()
{
    const zu_tprofileelement* e = element(ZU_PROFILE_FASTTIMER);
    return e ? e->shownvalue : 0;
}

int32_t shownvalue(int32_t index)
{
    const zu_tprofileelement* e = element(index);
    return e ? e->shownvalue : 0;
}

void profile_setvalue(int32_t index, int32_t value)
{
    if (zu_tprofileelement* e = element(index)) e->value = value;
}

// The number of lines a display draws: all, or the first three while the
// debug mode is 0.
int32_t displaycount()
{
    int32_t n = nbelement();
    if (zu_sys_getdebugmode() == 0 && n > 3) n = 3;
    return n;
}

}  // namespace

// Writes the name and kind alone; the flags, values and texts rely on the new cell being zeroed.
void zu_profile_insertelement(const char* name, int32_t kind)
{
    auto* e =
        static_cast<zu_tprofileelement*>(zu_xarray_insertcellenddebug(ptr_tprofile.elements, kProfileSource, __LINE__));
    if (!e) return;
    copyname(e->name, name);
    e->kind = kind;
}

void zu_profile_install()
{
    // Must come before the state is zeroed, which would lose the pointer to an earlier table.
    zu_profile_uninstall();
    ptr_tprofile = zu_tprofile{};
    ptr_tprofile.elements = zu_xarray_newarraydebug(sizeof(zu_tprofileelement), kProfileSource, __LINE__);
    // The order must follow the ZU_PROFILE_ enum, since an element's index is simply the position
    // at which it was appended.
    static const struct {
        const char* name;
        int32_t kind;
    } kStandard[ZU_PROFILE_NBSTANDARD] = {
        {"Fasttimer", 0},    {"Timer", 0},           {"Fps", 0},          {"Nb facefan", 0},
        {"Nb triangle", 0},  {"Transform", 1},       {"Light", 1},        {"Render", 1},
        {"Base", 1},         {"Flush", 1},           {"Nb collision", 0}, {"Nb colprimitive", 0},
        {"Nb colfailed", 0}, {"Collision", 1},       {"Shadow", 1},       {"Shadow primitive", 0},
        {"Other", 1},        {"Sector", 0},          {"Kos instructions", 0}, {"Sound voices", 0},
        {"Memory", 0},       {"Campos", 2},
    };
    for (const auto& s : kStandard) zu_profile_insertelement(s.name, s.kind);
    zu_profile_clear();
}

void zu_profile_uninstall()
{
    if (ptr_tprofile.elements) zu_xarray_freedebug(ptr_tprofile.elements, kProfileSource, __LINE__);
    // Cleared so that a second call finds nothing to free. The on bit and the lock count stay as
    // they are.
    ptr_tprofile.elements = nullptr;
}

void zu_profile_reset()
{
    zu_profile_uninstall();
    ptr_tprofile = zu_tprofile{};
}

// Derived figures come first, then either the latch or the discarding of this frame's values, and
// last the start of the next frame. The early return leaves all of that undone, so values recorded
// while the profiler is off stay in place.
void zu_profile_clear()
{
    if (!ison() || islocked() || !ptr_tprofile.elements) return;

    profile_setvalue(ZU_PROFILE_KOSINSTRUCTIONS, profile_getnbexecutedinstruction());

    int32_t frame = 0;
    if (zu_tprofileelement* e0 = element(ZU_PROFILE_FASTTIMER)) frame = e0->value = ticksince(e0->start);
    const int32_t timer = zu_driver_gettimer();
    profile_setvalue(ZU_PROFILE_TIMER, timer);
    // A frame of 0 ms reads as the largest rate rather than a division by 0.
    profile_setvalue(ZU_PROFILE_FPS, timer == 0 ? INT32_MAX : zu_ftoi(1000.0f / static_cast<float>(timer)));

    // Other is itself a time element, so it is zeroed before the sum or it would be subtracted
    // from itself. With a frame of 1000 ticks, Render 600 and Light 150, it becomes 250.
    profile_setvalue(ZU_PROFILE_OTHER, 0);
    int32_t other = frame;
    for (int32_t i = 0; i < nbelement(); ++i)
        if (element(i)->kind == ZU_PROFILE_TIME) other = zu_wrapsub(other, element(i)->value);
    profile_setvalue(ZU_PROFILE_OTHER, other);

    ptr_tprofile.refreshtime = zu_wrapadd(ptr_tprofile.refreshtime, zu_sys_gettimer());
    // Values are dropped, not averaged: the display shows the one frame that completes the
    // interval. At 20 ms a frame, 12 frames give 240, and the 13th reaches 260 and is latched.
    if (ptr_tprofile.refreshtime < 256) {
        for (int32_t i = 0; i < nbelement(); ++i)
            if (i != ZU_PROFILE_MEMORY) element(i)->value = 0;
    } else {
        ptr_tprofile.refreshtime = 0;
        int32_t voices = 0;
        for (int32_t v = 0; v < 16; ++v)
            if (zu_driver_soundgetstate(v) != 0) ++voices;
        profile_setvalue(ZU_PROFILE_SOUNDVOICES, voices);
        // The count goes from 0 to 1 at the first latch, so memory is first sampled at the 16th.
        // Its value is left out of both zeroing loops because it must last until the next sample.
        ptr_tprofile.refreshcount = (ptr_tprofile.refreshcount + 1) % 16;
        if (ptr_tprofile.refreshcount == 0)
            profile_setvalue(ZU_PROFILE_MEMORY, static_cast<int32_t>(zu_lowmem_getused()));
        for (int32_t i = 0; i < nbelement(); ++i) {
            zu_tprofileelement& e = *element(i);
            if (e.kind == ZU_PROFILE_TEXT) {
                // The working text is not cleared, so a text set once goes on showing until
                // another replaces it.
                std::memcpy(e.showntext, e.text, sizeof(e.showntext));
            } else {
                e.shownvalue = e.value;
                if (i != ZU_PROFILE_MEMORY) e.value = 0;
            }
        }
    }

    profile_resetnbexecutedinstruction();
    // Read last, so the work of closing is not counted in the next frame.
    if (zu_tprofileelement* e0 = element(ZU_PROFILE_FASTTIMER))
        e0->start = static_cast<uint32_t>(zu_driver_getfasttimer());
}

int32_t zu_profile_getnamedelement(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < nbelement(); ++i)
        if (zu_str_cmpcase(element(i)->name, name) == 0) return i;
    return -1;
}

int32_t zu_profile_getelementvalue(int32_t index) { return shownvalue(index); }
int32_t zu_profile_getnbelement() { return nbelement(); }

const char* zu_profile_getelementname(int32_t index)
{
    const zu_tprofileelement* e = element(index);
    return e ? e->name : nullptr;
}

int32_t zu_profile_getelementtype(int32_t index)
{
    const zu_tprofileelement* e = element(index);
    return e ? e->kind : 0;
}

void zu_profile_beginelementtime(int32_t index)
{
    zu_tprofileelement* e = element(index);
    if (!e) return;
    // The running bit is set even while locked or off, but the start is not, so the matching end
    // call must always come to clear it.
    e->flags |= 1;
    if (!islocked() && ison()) e->start = static_cast<uint32_t>(zu_driver_getfasttimer());
}

void zu_profile_endelementtime(int32_t index)
{
    zu_tprofileelement* e = element(index);
    if (!e) return;
    // Cleared before the loop below, so that this element does not move its own start.
    e->flags &= ~1;
    if (islocked() || !ison()) return;
    const int32_t duration = ticksince(e->start);
    e->value = zu_wrapadd(e->value, duration);
    // Move every open outer measurement forward by this one's duration, or
    // by its own time so far when it began inside this one (measurements
    // that overlap without nesting): a start never passes the present.
    for (int32_t i = 0; i < nbelement(); ++i) {
        zu_tprofileelement& o = *element(i);
        if (o.kind == ZU_PROFILE_TIME && (o.flags & 1))
            o.start = (o.start + static_cast<uint32_t>(std::min(duration, ticksince(o.start)))) & 0x7FFFFFFFu;
    }
}

void zu_profile_addelementcount(int32_t index, int32_t amount)
{
    zu_tprofileelement* e = element(index);
    // The on bit is not tested here, so counts gather while the profiler is off.
    if (!e || islocked() || amount < 0) return;
    e->value = zu_wrapadd(e->value, amount);
}

void zu_profile_setelementcount(int32_t index, int32_t value)
{
    zu_tprofileelement* e = element(index);
    if (!e || islocked()) return;
    e->value = value;
}

void zu_profile_setelementstring(int32_t index, const char* text)
{
    zu_tprofileelement* e = element(index);
    if (!e || islocked()) return;
    copyname(e->text, text);
}

char* zu_profile_generatedisplaystring(int32_t index, char* buffer)
{
    if (!buffer) return buffer;
    // Emptied first, so a profiler that is off or an index outside the table gives an empty line
    // and not old text.
    zu_str_clear(buffer);
    if (!ison()) return buffer;
    updateframeticks();
    const int32_t frame = shownframe();
    const zu_tprofileelement* e = element(index);
    if (!e) return buffer;
    zu_str_copy(buffer, e->name);
    zu_str_append(buffer, ": ");
    if (e->kind == ZU_PROFILE_TEXT) {
        zu_str_append(buffer, e->showntext);
        return buffer;
    }
    zu_str_appenddec(buffer, e->shownvalue);
    if (e->kind == ZU_PROFILE_TIME) {
        zu_str_append(buffer, " (");
        // Both numbers come from the same latch: 250 ticks of a 1000-tick frame give 25 percent. A
        // frame of 0, as before the first latch, must not be divided by.
        if (frame != 0) {
            char number[ZU_STR_SIZE];
            zu_str_floattodec(number, 100.0f * static_cast<float>(e->shownvalue) / static_cast<float>(frame));
            zu_str_append(buffer, number);
            zu_str_append(buffer, "%)");
        } else {
            zu_str_append(buffer, "0%)");
        }
    }
    return buffer;
}

int32_t zu_profile_getdisplaycount() { return displaycount(); }

int32_t zu_profile_updatedisplayframe()
{
    updateframeticks();
    return shownframe();
}


void zu_profile_enable() { ptr_tprofile.flags |= 1; }
void zu_profile_disable() { ptr_tprofile.flags &= ~1; }
int32_t zu_profile_isenabled() { return ison() ? 1 : 0; }
void zu_profile_lock() { ++ptr_tprofile.lock; }

void zu_profile_unlock()
{
    --ptr_tprofile.lock;
    // A surplus unlock is absorbed here; otherwise the next lock would only bring the count back
    // to 0 and lock nothing.
    if (ptr_tprofile.lock < 0) ptr_tprofile.lock = 0;
}
