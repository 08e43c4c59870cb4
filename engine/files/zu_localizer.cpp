/*
 * Keeps a table of localised entries and plays them back as timed subtitles with voices. Loading
 * splits each line of a table file into an entry that owns its text; queueing copies an entry into
 * a ring of preallocated slots, and the per-frame display call prints the slot at the head, adds
 * up its time and steps to the next. All of it works on the one global ptr_tlocalizer, so install
 * has to come before loading or queueing. Because slots hold copies, the table can be freed or
 * edited while subtitles are still queued.
 */
#include "zu_localizer.h"

#include <cstring>

#include "zu_baseimports.h"
#include "zu_file.h"
#include "zu_fontimports.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_soundimports.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_unicode.h"
#include "zu_xarray.h"

zu_tlocalizer ptr_tlocalizer;

namespace {

constexpr const char* kLocalizerSource = "zu_localizer";

// Partners on upper floors (their import tables, outside the state).
const zu_tbaseimports& voices() { return *zu_baseimports_get(); }
const zu_tsoundimports& sounds() { return *zu_soundimports_get(); }
const zu_tfontimports& fonts() { return *zu_fontimports_get(); }

// Points into the table's own storage, not at a copy. Callers that take an index from outside test
// for null.
zu_tlocalizerentry* localizer_entry(int32_t index)
{
    return static_cast<zu_tlocalizerentry*>(zu_xarray_getcell(ptr_tlocalizer.table, index, 0));
}

int32_t nbentry() { return zu_xarray_getnbcell(ptr_tlocalizer.table); }

zu_tlocalizerentry* slot(int32_t index)
{
    return static_cast<zu_tlocalizerentry*>(zu_xarray_getcell(ptr_tlocalizer.slots, index, 0));
}

// Copies at most n - 1 characters and the terminator.
void copycut(char* dst, const char* src, int32_t n)
{
    // A null source leaves i at 0, so the destination becomes an empty string.
    int32_t i = 0;
    if (src)
        for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// A heap copy of a 16-bit text of exactly length + 1 units (511 units at most).
char16_t* newtext(const char16_t* text)
{
    // A null text gives a block holding just the terminator, so a null result means only that the
    // allocation failed. A text of 5 units takes 6 units, 12 bytes.
    const int32_t n = text ? zu_unicode_getsize(text) : 0;
    auto* t = static_cast<char16_t*>(
        zu_mem_allocdebug(static_cast<uint32_t>(n + 1) * sizeof(char16_t), kLocalizerSource, __LINE__));
    if (!t) return nullptr;
    for (int32_t i = 0; i < n; ++i) t[i] = text[i];
    t[n] = 0;
    return t;
}

// Appends a zeroed entry; null when no memory is left.
zu_tlocalizerentry* appendentry()
{
    auto* e = static_cast<zu_tlocalizerentry*>(
        zu_xarray_insertcellenddebug(ptr_tlocalizer.table, kLocalizerSource, __LINE__));
    // The count already includes the new entry, so the first one gets index 0. Slots copy this
    // number when a subtitle is queued.
    if (e) e->index = nbentry() - 1;
    return e;
}

// Slot 14 is followed by 15, and 15 by 0.
int32_t nextslot(int32_t i) { return i + 1 >= ZU_LOCALIZER_NBSLOT ? 0 : i + 1; }

bool ringempty() { return ptr_tlocalizer.head == ptr_tlocalizer.tail; }

void startvoice(const zu_tlocalizerentry& slot)
{
    if (!ptr_tlocalizer.level || !voices().playvoice) return;  // no speaking level: no voice
    voices().playvoice(ptr_tlocalizer.level, slot.actor, slot.sound);
}

// Doesn't test the font; zu_localizer_displaysubtitle returns before this call when there is none.
void printsubtitle(const zu_tlocalizerentry& slot)
{
    const zu_tlocalizer& s = ptr_tlocalizer;
    // A width of 0 or less asks for the font's default width: the wrapping
    // print compares widths signed and would break before every word.
    const int32_t width = s.maxwidth > 0 ? s.maxwidth : 0;
    if (!fonts().unicodeprintwrap) return;
    fonts().unicodeprintwrap(s.font, slot.text, s.posx, s.posy, s.color[0], s.color[1], s.color[2], s.color[3], width,
                             s.align);
}

// The slots keep their old text and actor; with head equal to tail nobody reads them until
// queueing overwrites them.
void emptyring()
{
    ptr_tlocalizer.head = 0;
    ptr_tlocalizer.tail = 0;
    ptr_tlocalizer.elapsed = 0;
}

}  // namespace

void zu_localizer_install()
{
    if (ptr_tlocalizer.table || ptr_tlocalizer.slots) zu_localizer_uninstall();
    zu_tlocalizer& s = ptr_tlocalizer;
    s.table = zu_xarray_newarraydebug(sizeof(zu_tlocalizerentry), kLocalizerSource, __LINE__);
    s.slots = zu_xarray_newarraydebug(sizeof(zu_tlocalizerentry), kLocalizerSource, __LINE__);
    zu_xarray_insertblockdebug(s.slots, 0, ZU_LOCALIZER_NBSLOT, kLocalizerSource, __LINE__);
    // Each slot gets 512 units, 1024 bytes, once and for all. A buffer that couldn't be allocated
    // stays null, and zu_localizer_newsubtitle then skips the text copy.
    for (int32_t i = 0; i < ZU_LOCALIZER_NBSLOT; ++i)
        if (zu_tlocalizerentry* sl = slot(i))
            sl->text = static_cast<char16_t*>(
                zu_mem_clearallocdebug(ZU_LOCALIZER_TEXTSIZE * sizeof(char16_t), kLocalizerSource, __LINE__));
    // Font, speaking level and prefix aren't among these defaults, so they carry over from an
    // earlier install; only zu_localizer_reset clears them.
    s.flags = 3;
    s.posx = 128.0f;
    s.posy = 221.0f;
    for (int32_t& c : s.color) c = 255;
    s.align = 1;
    s.maxwidth = -1;
    // A ring left over from before an uninstall would point at unfilled slots.
    emptyring();
}

void zu_localizer_uninstall()
{
    // The texts can be reached only through the table, so they have to go before the array does.
    // The slot buffers below follow the same order.
    zu_localizer_free();
    zu_tlocalizer& s = ptr_tlocalizer;
    if (s.table) zu_xarray_freedebug(s.table, kLocalizerSource, __LINE__);
    s.table = nullptr;
    if (s.slots) {
        for (int32_t i = 0; i < zu_xarray_getnbcell(s.slots); ++i)
            if (zu_tlocalizerentry* sl = slot(i); sl && sl->text)
                zu_mem_deallocdebug(sl->text, kLocalizerSource, __LINE__);
        zu_xarray_freedebug(s.slots, kLocalizerSource, __LINE__);
    }
    s.slots = nullptr;
}

void zu_localizer_reset()
{
    // Has to come first: the assignment below overwrites the two array pointers, and their memory
    // could no longer be freed.
    zu_localizer_uninstall();
    ptr_tlocalizer = zu_tlocalizer{};
}

void zu_localizer_free()
{
    // Queued subtitles play on from their slots, but the indexes they carry no longer match an
    // entry once the table is empty or reloaded.
    for (int32_t i = 0; i < nbentry(); ++i)
        if (zu_tlocalizerentry* e = localizer_entry(i); e->text)
            zu_mem_deallocdebug(e->text, kLocalizerSource, __LINE__);
    zu_xarray_deletealldebug(ptr_tlocalizer.table, kLocalizerSource, __LINE__);
}

int32_t zu_localizer_getnamedid(const char* id)
{
    if (!id) return -1;
    // Runs through the table in load order, so when an id occurs twice the earlier entry hides the
    // later one.
    for (int32_t i = 0; i < nbentry(); ++i)
        if (zu_str_cmpcase(localizer_entry(i)->id, id) == 0) return i;
    return -1;
}

// The result is the entry's own array, so writing through it changes the table.
char* zu_localizer_getsound(int32_t index)
{
    zu_tlocalizerentry* e = localizer_entry(index);
    return e ? e->sound : nullptr;
}

// The block belongs to the entry and is freed by zu_localizer_setunicode and zu_localizer_free, so
// don't keep the pointer across those calls.
char16_t* zu_localizer_getunicode(int32_t index)
{
    zu_tlocalizerentry* e = localizer_entry(index);
    return e ? e->text : nullptr;
}

void zu_localizer_newsubtitle(zu_tactor* actor, int32_t index, int32_t time)
{
    zu_tlocalizer& s = ptr_tlocalizer;
    const zu_tlocalizerentry* e = localizer_entry(index);
    zu_tlocalizerentry* sl = slot(s.tail);
    if (!e || !sl) return;
    const int32_t next = nextslot(s.tail);
    // With head at 0 and tail at 15 the next tail would be 0. Advancing would make a full ring
    // look empty, so the request is dropped before anything is written.
    if (next == s.head) return;  // full: 15 queued
    zu_tlocalizerentry& slot = *sl;
    // Has to be read before tail moves, since afterwards the ring is never empty. The elapsed time
    // needs no reset here: each place that moves head or empties the ring sets it to 0.
    const bool current = s.tail == s.head;
    s.tail = next;
    if (slot.text) {
        // Copied rather than shared, because the entry's block may be freed while the subtitle
        // waits. An entry without text clears what the slot's last use left.
        if (e->text) zu_unicode_copy(slot.text, e->text);
        else slot.text[0] = 0;
    }
    std::memcpy(slot.sound, e->sound, sizeof(slot.sound));
    slot.index = e->index;
    slot.time = time != 0 ? time : e->time;
    slot.actor = actor;
    // A subtitle queued into an empty ring is current at once, so its voice starts here; one that
    // waits gets its voice when the display call reaches it.
    if (current && slot.sound[0]) {
        startvoice(slot);
        if (sounds().uncache) sounds().uncache(slot.sound);
    }
}

void zu_localizer_displaysubtitle()
{
    zu_tlocalizer& s = ptr_tlocalizer;
    // Returning before the timer is added is what holds a subtitle in place while no font is set.
    if (!s.font || !slot(s.head) || ringempty()) return;
    const zu_tlocalizerentry* cur = slot(s.head);
    // Tested before this frame's time is added. With a time of 100 and 40 ms frames, elapsed is 0,
    // 40 and 80 on three printed frames, and the fourth finds 120 and moves on. A time of 0 still
    // prints for one frame.
    if (s.elapsed > cur->time) {
        s.head = nextslot(s.head);
        // The overshoot, 20 ms in that example, isn't carried over, so the next subtitle gets its
        // full time. It is printed in this same call, which leaves no blank frame between the two.
        s.elapsed = 0;
        if (ringempty()) return;
        cur = slot(s.head);
        if (s.flags & 1) printsubtitle(*cur);
        if (cur->sound[0] && (s.flags & 2)) startvoice(*cur);
    } else if (s.flags & 1) {
        printsubtitle(*cur);
    }
    s.elapsed = zu_wrapadd(s.elapsed, zu_sys_gettimer());
}

void zu_localizer_setlevel(zu_tbase* level) { ptr_tlocalizer.level = level; }
zu_tbase* zu_localizer_getlevel() { return ptr_tlocalizer.level; }

char* zu_localizer_getprefix() { return ptr_tlocalizer.prefix; }
void zu_localizer_setprefix(const char* text) { zu_str_copy(ptr_tlocalizer.prefix, text); }
int32_t zu_localizer_getflag() { return ptr_tlocalizer.flags; }
void zu_localizer_setflag(int32_t flags) { ptr_tlocalizer.flags = flags; }
int32_t zu_localizer_getnbid() { return nbentry(); }

char* zu_localizer_getidname(int32_t index)
{
    zu_tlocalizerentry* e = localizer_entry(index);
    return e ? e->id : nullptr;
}

void zu_localizer_setidname(int32_t index, const char* text)
{
    // A null text empties the id. Later searches by name see the change at once.
    if (zu_tlocalizerentry* e = localizer_entry(index)) copycut(e->id, text, ZU_LOCALIZER_IDSIZE);
}

void zu_localizer_setsound(int32_t index, const char* text)
{
    if (zu_tlocalizerentry* e = localizer_entry(index)) copycut(e->sound, text, ZU_LOCALIZER_SOUNDSIZE);
}

void zu_localizer_setunicode(int32_t index, const char16_t* text)
{
    zu_tlocalizerentry* e = localizer_entry(index);
    if (!e) return;
    // The copy is made before the old block is freed, so the entry's own text may be passed in,
    // and a failed allocation keeps the old text.
    char16_t* t = newtext(text);
    if (!t) return;
    if (e->text) zu_mem_deallocdebug(e->text, kLocalizerSource, __LINE__);
    e->text = t;
}

int32_t zu_localizer_gettime(int32_t index)
{
    const zu_tlocalizerentry* e = localizer_entry(index);
    return e ? e->time : 0;
}

void zu_localizer_settime(int32_t index, int32_t time)
{
    // Affects later queueing only; a subtitle already in the ring keeps the time stored in its
    // slot.
    if (zu_tlocalizerentry* e = localizer_entry(index)) e->time = time;
}

zu_tfont* zu_localizer_getsubtitlefont() { return ptr_tlocalizer.font; }
void zu_localizer_setsubtitlefont(zu_tfont* font) { ptr_tlocalizer.font = font; }

void zu_localizer_getsubtitlepos(float* x, float* y)
{
    if (x) *x = ptr_tlocalizer.posx;
    if (y) *y = ptr_tlocalizer.posy;
}

void zu_localizer_setsubtitlepos(float x, float y)
{
    ptr_tlocalizer.posx = x;
    ptr_tlocalizer.posy = y;
}

void zu_localizer_getsubtitlecolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    // Alpha comes first in the array, the order in which printsubtitle hands the four values to
    // the font. Null pointers are skipped, so a caller can ask for single components.
    if (alpha) *alpha = ptr_tlocalizer.color[0];
    if (red) *red = ptr_tlocalizer.color[1];
    if (green) *green = ptr_tlocalizer.color[2];
    if (blue) *blue = ptr_tlocalizer.color[3];
}

void zu_localizer_setsubtitlecolor(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    ptr_tlocalizer.color[0] = alpha;
    ptr_tlocalizer.color[1] = red;
    ptr_tlocalizer.color[2] = green;
    ptr_tlocalizer.color[3] = blue;
}

int32_t zu_localizer_getsubtitlealign() { return ptr_tlocalizer.align; }
void zu_localizer_setsubtitlealign(int32_t align) { ptr_tlocalizer.align = align; }
int32_t zu_localizer_getsubtitlemaxsize() { return ptr_tlocalizer.maxwidth; }
// Stored as given, so the getter returns a negative width unchanged; printsubtitle turns it into 0
// only for the print.
void zu_localizer_setsubtitlemaxsize(int32_t width) { ptr_tlocalizer.maxwidth = width; }

int32_t zu_localizer_getcurrentsubtitle()
{
    const zu_tlocalizerentry* cur = slot(ptr_tlocalizer.head);
    if (!cur || ringempty()) return -1;
    // The table index noted when the subtitle was queued, not its slot number.
    return cur->index;
}

void zu_localizer_deletecurrentsubtitle()
{
    if (ringempty()) return;
    ptr_tlocalizer.head = nextslot(ptr_tlocalizer.head);
    // Without this the next subtitle would start with the dropped one's time already used up.
    ptr_tlocalizer.elapsed = 0;
}

void zu_localizer_deleteallactivesubtitle()
{
    // The next subtitle starts afresh instead of inheriting the dropped one's time.
    emptyring();
    // The ring is already empty at this point, so a missing level or voice function skips only the
    // silencing.
    zu_tbase* level = ptr_tlocalizer.level;
    if (!level || !voices().stopvoices) return;
    voices().stopvoices(level);
}

namespace {

// Keeps the low byte of each unit, at most n - 1 characters.
void narrow(char* dst, const char16_t* src, int32_t n)
{
    int32_t i = 0;
    // A unit of 0x0141 becomes 0x41, the letter A, so ids and sound names in a table should stick
    // to characters below 256.
    for (; i < n - 1 && src[i]; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
    dst[i] = 0;
}

}  // namespace

void zu_localizer_load(const char* name)
{
    if (!name || !ptr_tlocalizer.table) return;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return;
    // Both buffers hold the reader's 511 units and a terminator. A longer table line comes back in
    // pieces, each parsed as a line of its own.
    char16_t line[ZU_LOCALIZER_TEXTSIZE];
    char16_t field[ZU_LOCALIZER_TEXTSIZE];
    int32_t position = 2;  // the byte-order mark is skipped
    // A failed read ends the loop just like the end of the file, and entries appended so far stay
    // in the table.
    while (zu_kos_unicodereadline(handle, size, line, &position) == 0) {
        // Blank lines and lines holding only a comment have no field 0 and make no entry.
        if (zu_kos_unicodegetfield(field, line, 0) < 0) continue;
        zu_tlocalizerentry* e = appendentry();
        // Leaves the loop instead of returning, so the file is still closed.
        if (!e) break;
        narrow(e->id, field, ZU_LOCALIZER_IDSIZE);
        // The later fields' results are not looked at: a missing field is empty.
        zu_kos_unicodegetfield(field, line, 1);
        narrow(e->sound, field, ZU_LOCALIZER_SOUNDSIZE);
        zu_kos_unicodegetfield(field, line, 2);
        // If this allocation fails the entry stays with a null text, which queueing turns into an
        // empty subtitle.
        e->text = newtext(field);
        zu_kos_unicodegetfield(field, line, 3);
        e->time = zu_unicode_dectoint(field);
    }
    zu_file_close(handle);
}
