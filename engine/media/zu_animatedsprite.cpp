// Animated sprites: the record, the frame list, the per-frame step, packing,
// the ASPR chunk and the build from a video stream (see zu_animatedsprite.h).
#include "zu_animatedsprite.h"

#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_videostream.h"
#include "zu_xarray.h"

namespace {

// The source name tags this file's list, cell and record allocations; the loader name appears only
// in load error reports.
constexpr const char* kAnimatedspriteSource = "zu_animatedsprite";
constexpr const char* kAnimatedspriteLoader = "zu_animatedsprite_loadchunck";
constexpr const char* kAnimatedspriteChunk = "ASPR";
constexpr const char* kWorkName = "animatedsprite";

// ---- the frame list ----------------------------------------------------------

int32_t nbframe(const zu_tanimatedsprite* s) { return s->frames ? zu_xarray_getnbcell(s->frames) : 0; }

// Null has two meanings here: the index is out of range, or the cell itself holds null, as
// readframes leaves it when a BMPK chunk is missing. Callers that walk the list must expect null
// inside the range.
zu_tbitmap* animatedsprite_frameat(const zu_tanimatedsprite* s, int32_t index)
{
    if (!s->frames || index < 0 || index >= nbframe(s)) return nullptr;
    return static_cast<zu_tbitmap*>(zu_xarray_getcellvoid(s->frames, index, 0));
}

// A cell is one bitmap pointer, so the array knows nothing of the bitmaps. Deleting a cell or
// freeing the list drops only the pointer; the bitmap has to be freed separately, and first.
zu_txarray* newlist() { return zu_xarray_newarraydebug(int32_t(sizeof(zu_tbitmap*)), kAnimatedspriteSource, __LINE__); }

// Frees every frame and the list.
void freeframes(zu_tanimatedsprite* s)
{
    if (!s->frames) return;
    for (int32_t i = 0; i < nbframe(s); ++i) zu_bitmap_free(animatedsprite_frameat(s, i));
    zu_xarray_freedebug(s->frames, kAnimatedspriteSource, __LINE__);
    // With the pointer cleared, nbframe gives 0 and a second call does nothing.
    s->frames = nullptr;
}

// The record is zero-filled: its pointers start null, so animatedsprite_freerecord can run on a
// half-built sprite, and the counter and both indexes start at 0.
zu_tanimatedsprite* animatedsprite_newrecord()
{
    return static_cast<zu_tanimatedsprite*>(
        zu_mem_clearallocdebug(sizeof(zu_tanimatedsprite), kAnimatedspriteSource, __LINE__));
}

// Destroys the record at once, without looking at references or notifying an owner. Creation, copy
// and load use it to drop a sprite they never handed out; zu_animatedsprite_free calls it after
// those two steps.
void animatedsprite_freerecord(zu_tanimatedsprite* s)
{
    freeframes(s);
    zu_bitmap_free(s->bitmap);
    zu_mem_deallocdebug(s, kAnimatedspriteSource, __LINE__);
}

// ---- the work bitmap ----------------------------------------------------------

void dropwork(zu_tanimatedsprite* s)
{
    zu_bitmap_free(s->bitmap);
    s->bitmap = nullptr;
}

// A new work bitmap with the size and depth of the bitmap (none for null).
// It starts blank, so the shown index is forgotten: the next step fills it.
void makework(zu_tanimatedsprite* s, const zu_tbitmap* model)
{
    // The work bitmap is replaced, not resized, so a pointer taken from
    // zu_animatedsprite_getcurrentbitmap before this call is no longer the sprite's picture.
    dropwork(s);
    if (model) s->bitmap = zu_bitmap_create(kWorkName, model->sizex, model->sizey, model->bitpixel);
    // No frame has index -1, so the comparison in zu_animatedsprite_manage is bound to differ. If
    // shownindex stayed 0 while currentindex is 0, the step would take the blank bitmap for frame
    // 0 and never fill it.
    s->shownindex = -1;
}

void saymismatch(int32_t index, const zu_tbitmap* frame, const zu_tbitmap* work)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "zu_animatedsprite_manage() error: frame %d (%dx%d, %d bits) does not fit the work bitmap (%dx%d, "
                  "%d bits)!",
                  index, frame->sizex, frame->sizey, frame->bitpixel, work->sizex, work->sizey, work->bitpixel);
    zu_report_printcolor(line, zu_color::kRed);
}

void saydamaged(int32_t index)
{
    char line[128];
    std::snprintf(line, sizeof line, "zu_animatedsprite_manage() error: frame %d cannot be unpacked!", index);
    zu_report_printcolor(line, zu_color::kRed);
}

// Unpacks the frame into the work bitmap: its whole palette, then its
// pixels. Nothing for a missing frame or work bitmap; a frame of another
// size or depth leaves the work bitmap as it was.
void unpackframe(zu_tanimatedsprite* s, int32_t index)
{
    zu_tbitmap* work = s->bitmap;
    zu_tbitmap* frame = animatedsprite_frameat(s, index);
    if (!work || !frame) return;
    zu_bitmap_crunch(work, 0);  // scripts reach the work bitmap and may have packed it
    // The compressor's methods cover kinds 0 to 6; the picture codecs' kinds
    // are unpacked from a copy.
    zu_tbitmap* copy = nullptr;
    // Only the copy is unpacked, so the stored frame keeps its kind. From here on the copy stands
    // in for the frame and takes the same path as the others.
    if (frame->crunch < 0 || frame->crunch > 6) {
        copy = zu_bitmap_copy(frame);
        if (!copy) return;
        zu_bitmap_crunch(copy, 0);
        frame = copy;
    }
    // All three must agree, because the byte count below comes from the work bitmap's format and
    // is applied to the frame's data.
    if (frame->sizex != work->sizex || frame->sizey != work->sizey || frame->bitpixel != work->bitpixel) {
        saymismatch(index, frame, work);
    } else {
        const int32_t n = zu_bitmap_calculatepixelsize(work->sizex, work->sizey, work->bitpixel);
        if (work->palette && frame->palette) std::memcpy(work->palette, frame->palette, ZU_BITMAP_PALETTESIZE);
        // The unpacker is asked for exactly n bytes, so the destination must be a raw picture of
        // that size.
        if (work->picture && work->size == n && n > 0) {
            // The unpacker gets the addresses of these locals, so the picture pointers inside the
            // two bitmaps cannot be changed by it.
            const uint8_t* from = frame->picture;
            uint8_t* to = work->picture;
            if (!from || frame->size < 1 || zu_crunch_unpack(&from, &to, n, frame->crunch, frame->size) != 0) {
                // A failed unpack may have written part of the picture. Blanking it avoids showing
                // a mix of two frames; the palette copied above stays.
                std::memset(work->picture, 0, size_t(n));
                saydamaged(index);
            }
        }
    }
    // Null unless the frame needed a copy; the stored frame is never freed here.
    zu_bitmap_free(copy);
}

// ---- ASPR ------------------------------------------------------------------------

// The first int32 of a sub-chunk of the chunk open; 0 when missing or short.
int32_t readint(zu_tchunkcursor& cursor, const char* tag)
{
    // A missing FLAG therefore loads as an unpacked sprite, and a missing FREQ becomes 1 through
    // atleastone. The body length is checked so that a short sub-chunk is not read past its end.
    // Close is called only after a successful open.
    int32_t body = 0;
    if (cursor.open(tag, 0, &body) < 0) return 0;
    const int32_t value = body >= 4 ? cursor.readint() : 0;
    cursor.close();
    return value;
}

void readname(zu_tchunkcursor& cursor, zu_tanimatedsprite* s)
{
    int32_t body = 0;
    if (cursor.open("NAME", 0, &body) < 0) return;
    // The zero fill ends a name shorter than the field, and the forced last byte ends one that
    // fills it. A longer body is cut to the field size, and a failed read gives an empty name.
    char text[ZU_ANIMATEDSPRITE_NAMESIZE] = {};
    const int32_t n = body < ZU_ANIMATEDSPRITE_NAMESIZE ? body : ZU_ANIMATEDSPRITE_NAMESIZE;
    if (n > 0 && zu_file_read(cursor.file, text, n) != n) text[0] = 0;
    text[ZU_ANIMATEDSPRITE_NAMESIZE - 1] = 0;
    cursor.close();
    std::memcpy(s->name, text, sizeof text);
}

// BITM: the count, then the frames' BMPK chunks, each searched from the end of
// the one before. False for a count the chunk cannot hold.
bool readframes(zu_tchunkcursor& cursor, zu_tanimatedsprite* s)
{
    int32_t body = 0;
    // A missing BITM is not an error: the sprite loads with a null list and no frames, matching
    // zu_animatedsprite_savechunck, which writes no BITM for a null list.
    if (cursor.open("BITM", 0, &body) < 0) return true;
    const int32_t count = body >= 4 ? cursor.readint() : -1;
    // Each frame needs at least a chunk header, which bounds the count before anything is
    // allocated. A body of 4 bytes plus three headers allows at most 3 frames. The -1 of a short
    // body is refused here too.
    if (count < 0 || count > (body - 4) / ZU_FILECHUNCK_HEADER) {
        cursor.close();
        return false;
    }
    s->frames = newlist();
    // All cells are inserted at once and start null, so the list has the stored count even if
    // fewer frames are found.
    if (s->frames && count > 0 && !zu_xarray_insertblockdebug(s->frames, 0, count, kAnimatedspriteSource, __LINE__)) {
        zu_report_outofmemory(kAnimatedspriteLoader);
        cursor.close();
        return false;
    }
    // The search starts after the 4-byte count.
    int32_t at = 4;
    for (int32_t i = 0; s->frames && i < count; ++i) {
        // The chunk is opened here only to learn where it ends; zu_bitmap_loadchunck then finds it
        // again from the same offset.
        if (zu_filechunck_openread(cursor.file, cursor.limit, "BMPK", at) < 0) break;  // none further on
        const int32_t next = zu_filechunck_close(cursor.file);
        zu_xarray_setcellvoid(s->frames, i, 0, zu_bitmap_loadchunck(cursor.file, cursor.limit, at));
        // The search moves on even when the bitmap failed to load, so a bad frame leaves a null
        // cell and later frames keep their index.
        at = next;
    }
    cursor.close();
    return true;
}

// The result is used as a divisor in zu_animatedsprite_manage, so it must not be 0: 0 and -5 both
// give 1, while 25 stays 25.
int32_t atleastone(int32_t freq) { return freq < 1 ? 1 : freq; }

}  // namespace

// ---- record --------------------------------------------------------------------

zu_tanimatedsprite* zu_animatedsprite_new()
{
    zu_tanimatedsprite* s = animatedsprite_newrecord();
    if (!s) return nullptr;
    // New sprites are packed but have no work bitmap yet; inserting the first frame creates it.
    s->flags = ZU_ANIMATEDSPRITE_PACKED;
    s->freq = ZU_ANIMATEDSPRITE_DEFAULTFREQ;
    s->frames = newlist();
    if (!s->frames) {
        animatedsprite_freerecord(s);
        return nullptr;
    }
    return s;
}

// Makes a deep copy: frames and work bitmap are duplicated, while name, flags, counter and indexes
// are carried over. Gives null if the record or the list cannot be allocated.
zu_tanimatedsprite* zu_animatedsprite_copy(zu_tanimatedsprite* sprite)
{
    if (!sprite) return nullptr;
    zu_tanimatedsprite* s = animatedsprite_newrecord();
    if (!s) return nullptr;
    std::memcpy(s, sprite, sizeof *s);
    zu_owner_resetcopy(s);
    // The byte copy brought over the source's pointers. Both must be replaced before the first
    // failure path, or animatedsprite_freerecord would free the source's frames and bitmap.
    s->frames = nullptr;
    s->bitmap = sprite->bitmap ? zu_bitmap_copy(sprite->bitmap) : nullptr;
    if (sprite->frames) {
        const int32_t n = nbframe(sprite);
        s->frames = newlist();
        if (!s->frames || (n > 0 && !zu_xarray_insertblockdebug(s->frames, 0, n, kAnimatedspriteSource, __LINE__))) {
            animatedsprite_freerecord(s);
            return nullptr;
        }
        for (int32_t i = 0; i < n; ++i) {
            zu_tbitmap* frame = animatedsprite_frameat(sprite, i);
            // A missing frame stays null at the same index, so frame numbers match the source.
            zu_xarray_setcellvoid(s->frames, i, 0, frame ? zu_bitmap_copy(frame) : nullptr);
        }
    }
    return s;
}

void zu_animatedsprite_free(zu_tanimatedsprite* sprite)
{
    // Goes on only when the release reports that the sprite is to be destroyed. The notification
    // comes before the record is freed, while its contents are still intact.
    if (!zu_owner_release(sprite)) return;
    zu_owner_notify(sprite);
    animatedsprite_freerecord(sprite);
}

ZU_OWNER_OPERATIONS(zu_animatedsprite, zu_tanimatedsprite, zu_tanimatedspritecallback)

char* zu_animatedsprite_getname(zu_tanimatedsprite* sprite) { return sprite ? sprite->name : nullptr; }

void zu_animatedsprite_setname(zu_tanimatedsprite* sprite, const char* name)
{
    if (!sprite) return;
    // Clearing the whole field and copying at most its size less one keeps the name terminated,
    // however long the input is. A null name leaves it empty.
    std::memset(sprite->name, 0, sizeof sprite->name);
    if (name) std::strncpy(sprite->name, name, sizeof sprite->name - 1);
}

int32_t zu_animatedsprite_getfreq(zu_tanimatedsprite* sprite) { return sprite ? sprite->freq : 0; }

void zu_animatedsprite_setfreq(zu_tanimatedsprite* sprite, int32_t freq)
{
    if (sprite) sprite->freq = atleastone(freq);
}

int32_t zu_animatedsprite_iscompressed(zu_tanimatedsprite* sprite)
{
    return sprite && (sprite->flags & ZU_ANIMATEDSPRITE_PACKED) ? 1 : 0;
}

// Tells whether the latest step wrapped past the last frame. The next step that has frames clears
// the flag, as does zu_animatedsprite_setcurrentindex, so it has to be read between steps.
int32_t zu_animatedsprite_islooped(zu_tanimatedsprite* sprite)
{
    return sprite && (sprite->flags & ZU_ANIMATEDSPRITE_LOOPED) ? 1 : 0;
}

int32_t zu_animatedsprite_getcurrentcounter(zu_tanimatedsprite* sprite) { return sprite ? sprite->counter : 0; }

// The value is not limited. With freq 10, a counter of 35 makes the next step advance at least 3
// frames; a negative value holds the frame longer.
void zu_animatedsprite_setcurrentcounter(zu_tanimatedsprite* sprite, int32_t counter)
{
    if (sprite) sprite->counter = counter;
}

int32_t zu_animatedsprite_getcurrentindex(zu_tanimatedsprite* sprite) { return sprite ? sprite->currentindex : 0; }

// ---- frames --------------------------------------------------------------------

int32_t zu_animatedsprite_getnbbitmap(zu_tanimatedsprite* sprite) { return sprite ? nbframe(sprite) : 0; }

// Gives the stored frame in whatever kind it is packed, and the sprite keeps ownership.
zu_tbitmap* zu_animatedsprite_getindexedbitmap(zu_tanimatedsprite* sprite, int32_t index)
{
    return sprite ? animatedsprite_frameat(sprite, index) : nullptr;
}

zu_tbitmap* zu_animatedsprite_getcurrentbitmap(zu_tanimatedsprite* sprite)
{
    if (!sprite || nbframe(sprite) == 0 || sprite->currentindex < 0) return nullptr;
    // Every packed frame is shown through this one bitmap, whose contents change as the sprite
    // steps. It can lag behind currentindex: after a step from 2 to 3 it still holds frame 2,
    // until the next step unpacks 3.
    if (sprite->flags & ZU_ANIMATEDSPRITE_PACKED) return sprite->bitmap;
    return animatedsprite_frameat(sprite, sprite->currentindex);
}

zu_tbitmap* zu_animatedsprite_getnamedbitmap(zu_tanimatedsprite* sprite, const char* name)
{
    if (!sprite || !name) return nullptr;
    // The first match wins when several frames share a name; null cells are skipped.
    for (int32_t i = 0; i < nbframe(sprite); ++i) {
        zu_tbitmap* frame = animatedsprite_frameat(sprite, i);
        if (frame && zu_str_samename(frame->name, name)) return frame;
    }
    return nullptr;
}

// On success the sprite owns the bitmap and frees it later. On -1 the caller still owns it, though
// it may already have been resized and converted. Index -1 appends; with 3 frames, 3 also appends
// and 4 is refused.
int32_t zu_animatedsprite_insertbitmap(zu_tanimatedsprite* sprite, zu_tbitmap* bitmap, int32_t index)
{
    if (!sprite || !bitmap) return -1;
    const int32_t n = nbframe(sprite);
    if (index == -1) index = n;
    if (index < 0 || index > n) return -1;
    // A sprite loaded without a BITM chunk has no list yet.
    if (!sprite->frames && !(sprite->frames = newlist())) return -1;
    // New frames take the size and depth of frame 0. The work bitmap is built from frame 0, and
    // unpackframe refuses a frame that differs from it. This runs before the cell is inserted,
    // while index 0 still names the old first frame.
    if (const zu_tbitmap* first = animatedsprite_frameat(sprite, 0)) {
        const int32_t width = first->sizex, height = first->sizey, depth = first->bitpixel;
        zu_bitmap_changesize(bitmap, width, height);
        zu_bitmap_convert(bitmap, depth);
    }
    if (!zu_xarray_insertcelldebug(sprite->frames, index, kAnimatedspriteSource, __LINE__)) return -1;
    zu_xarray_setcellvoid(sprite->frames, index, 0, bitmap);
    if (sprite->flags & ZU_ANIMATEDSPRITE_PACKED) {
        zu_bitmap_crunch(bitmap, ZU_ANIMATEDSPRITE_PACKKIND);
        // A new first frame gets a fresh work bitmap, which covers the first insertion into an
        // empty sprite.
        if (index == 0) makework(sprite, bitmap);
    } else {
        zu_bitmap_crunch(bitmap, 0);
    }
    return index;
}

void zu_animatedsprite_deletebitmap(zu_tanimatedsprite* sprite, int32_t index)
{
    if (!sprite || index < 0 || index >= nbframe(sprite)) return;
    // The cell holds the pointer needed to free the bitmap, so the bitmap goes first. Later frames
    // then move down one index.
    zu_bitmap_free(animatedsprite_frameat(sprite, index));
    zu_xarray_deletecelldebug(sprite->frames, index, kAnimatedspriteSource, __LINE__);
}

// ---- stepping ----------------------------------------------------------------------

void zu_animatedsprite_manage(zu_tanimatedsprite* sprite)
{
    if (!sprite) return;
    const int32_t n = nbframe(sprite);
    // Besides having nothing to show, an empty list would make the modulo below divide by zero.
    if (n == 0) return;
    sprite->flags &= ~ZU_ANIMATEDSPRITE_LOOPED;
    // The current frame is drawn before time advances, so an index reached in this step is
    // unpacked in the next one. Comparing with shownindex avoids unpacking the same frame at each
    // step.
    if (sprite->currentindex != sprite->shownindex) {
        // Set before unpacking, so a damaged or mismatched frame is reported once when it comes
        // up, not at each step it stays current.
        sprite->shownindex = sprite->currentindex;
        if (sprite->flags & ZU_ANIMATEDSPRITE_PACKED) unpackframe(sprite, sprite->currentindex);
    }
    // Computed in 64 bits so that adding the timer to a large counter cannot overflow.
    const int64_t freq = atleastone(sprite->freq);
    const int64_t counter = int64_t(sprite->counter) + zu_sys_gettimer();
    if (counter < freq) {
        sprite->counter = int32_t(counter);
        return;
    }
    // Slow steps skip frames instead of slowing the animation. With freq 40, counter 30 and a
    // timer of 100, the total of 130 advances 3 frames and leaves 10 in the counter. From frame 3
    // of 5 that gives 6, which sets the looped flag and wraps to 1.
    int64_t index = int64_t(sprite->currentindex) + counter / freq;
    sprite->counter = int32_t(counter % freq);
    if (index >= n) {
        sprite->flags |= ZU_ANIMATEDSPRITE_LOOPED;
        index %= n;
    }
    sprite->currentindex = int32_t(index);
}

void zu_animatedsprite_setcurrentindex(zu_tanimatedsprite* sprite, int32_t index)
{
    if (!sprite) return;
    const int32_t n = nbframe(sprite);
    // Only the high end wraps: 7 with 5 frames becomes 2. A negative index is stored as given, and
    // zu_animatedsprite_getcurrentbitmap then returns null.
    if (n > 0 && index >= n) index %= n;
    // Setting both indexes and unpacking here makes the new picture available at once, and the
    // next step does not unpack it again. The counter keeps its elapsed time.
    sprite->currentindex = sprite->shownindex = index;
    if (sprite->flags & ZU_ANIMATEDSPRITE_PACKED) unpackframe(sprite, index);
    sprite->flags &= ~ZU_ANIMATEDSPRITE_LOOPED;
}

// ---- packing -------------------------------------------------------------------------

void zu_animatedsprite_setcompressed(zu_tanimatedsprite* sprite, int32_t on)
{
    if (!sprite) return;
    const int32_t n = nbframe(sprite);
    if (on) {
        sprite->flags |= ZU_ANIMATEDSPRITE_PACKED;
        for (int32_t i = 0; i < n; ++i) zu_bitmap_crunch(animatedsprite_frameat(sprite, i), ZU_ANIMATEDSPRITE_PACKKIND);
        // The work bitmap is blank until the next step or zu_animatedsprite_setcurrentindex fills
        // it.
        makework(sprite, animatedsprite_frameat(sprite, 0));
    } else {
        sprite->flags &= ~ZU_ANIMATEDSPRITE_PACKED;
        for (int32_t i = 0; i < n; ++i) zu_bitmap_crunch(animatedsprite_frameat(sprite, i), 0);
        // Unpacked frames are handed out directly, so no work bitmap is kept.
        dropwork(sprite);
    }
}

void zu_animatedsprite_recompress(zu_tanimatedsprite* sprite, int32_t kind)
{
    if (!sprite) return;
    for (int32_t i = 0; i < nbframe(sprite); ++i) zu_bitmap_crunch(animatedsprite_frameat(sprite, i), kind);
    // Kinds 1 to 5 are shown through the work bitmap: kind 3 sets the packed flag and builds one,
    // while kind 0 clears the flag and drops it.
    if (kind >= 1 && kind <= 5) {
        sprite->flags |= ZU_ANIMATEDSPRITE_PACKED;
        makework(sprite, animatedsprite_frameat(sprite, 0));
    } else {
        // The frames stay in that kind and unpack in place when first drawn.
        sprite->flags &= ~ZU_ANIMATEDSPRITE_PACKED;
        dropwork(sprite);
    }
}

// ---- ASPR --------------------------------------------------------------------------------

zu_tanimatedsprite* zu_animatedsprite_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    if (file < 0) return nullptr;
    const int32_t filesize = zu_file_getfilesize(file);
    // Takes the smaller of the given size and the real file size, so an overstated size cannot
    // carry the search past the end of the file.
    zu_tchunkcursor cursor(file, size < filesize ? size : filesize);
    if (cursor.open(kAnimatedspriteChunk, offset) < 0) {
        zu_report_chunknotfound(kAnimatedspriteLoader, kAnimatedspriteChunk);
        return nullptr;
    }
    // A bare record is used rather than zu_animatedsprite_new, because readframes stores a list of
    // its own and would lose one already there.
    zu_tanimatedsprite* s = animatedsprite_newrecord();
    if (!s) {
        zu_report_outofmemory(kAnimatedspriteLoader);
        cursor.close();
        return nullptr;
    }
    readname(cursor, s);
    s->flags = readint(cursor, "FLAG");
    s->freq = atleastone(readint(cursor, "FREQ"));
    if (!readframes(cursor, s)) {
        cursor.close();
        zu_report_chunkdamaged(kAnimatedspriteLoader, "BITM", kAnimatedspriteChunk);
        animatedsprite_freerecord(s);
        return nullptr;
    }
    cursor.close();
    // Has to follow readframes, since frame 0 supplies the format. If that frame is missing, the
    // sprite has no work bitmap.
    if (s->flags & ZU_ANIMATEDSPRITE_PACKED) makework(s, animatedsprite_frameat(s, 0));
    return s;
}

int32_t zu_animatedsprite_savechunck(zu_tanimatedsprite* sprite, int32_t file)
{
    zu_filechunck_openwrite(file, kAnimatedspriteChunk);
    // A null sprite still writes an ASPR chunk, left empty.
    if (!sprite) return zu_filechunck_close(file);
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    // The name is written from a local copy with a forced terminator, so writing the string cannot
    // run past the field.
    char name[ZU_ANIMATEDSPRITE_NAMESIZE];
    std::memcpy(name, sprite->name, sizeof name);
    name[sizeof name - 1] = 0;
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writestring(file, name);
    zu_filechunck_close(file);
    zu_filechunck_writeintchunk(file, "FLAG", sprite->flags);
    zu_filechunck_writeintchunk(file, "FREQ", sprite->freq);
    if (sprite->frames) {
        const int32_t n = nbframe(sprite);
        zu_filechunck_openwrite(file, "BITM");
        zu_filechunck_writeint(file, n);
        // Frames are written in index order, because the loader assigns BMPK chunks to cells in
        // the order it meets them.
        for (int32_t i = 0; i < n; ++i) zu_bitmap_savechunck(animatedsprite_frameat(sprite, i), file);
        zu_filechunck_close(file);
    }
    return zu_filechunck_close(file);
}

zu_tanimatedsprite* zu_animatedsprite_load(const char* filename)
{
    if (!filename) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(filename, &size);
    if (file < 0) return nullptr;
    zu_tanimatedsprite* s = zu_animatedsprite_loadchunck(file, size, 0);
    // The file is closed whether or not the load succeeded.
    zu_file_close(file);
    return s;
}

void zu_animatedsprite_save(zu_tanimatedsprite* sprite, const char* filename)
{
    if (!sprite || !filename) return;
    const int32_t file = zu_file_open(filename, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_animatedsprite_savechunck(sprite, file);
    zu_file_close(file);
}

// ---- from a video stream ----------------------------------------------------------------

zu_tanimatedsprite* zu_animatedsprite_loadvid(const char* filename)
{
    if (!filename) return nullptr;
    zu_tvideostream* stream = zu_videostream_new();
    if (!stream) return nullptr;
    if (!zu_videostream_open(stream, filename, ZU_VIDEOSTREAM_READ) || !zu_videostream_getbitmap(stream)) {
        zu_videostream_free(stream);
        return nullptr;
    }
    // If this fails, the loop does not run, but the stream is still closed and freed before null
    // is returned.
    zu_tanimatedsprite* s = zu_animatedsprite_new();
    const int32_t frames = zu_videostream_getnbframe(stream);
    for (int32_t i = 0; s && i < frames; ++i) {
        const int32_t r = zu_videostream_read(stream);
        if ((i == 0 && r < 0) || (i > 0 && r < 1)) break;  // no picture, or the stream started again
        // The sprite takes ownership of what it is given and packs it in place, so it gets a copy
        // and not the stream's own bitmap.
        zu_tbitmap* copy = zu_bitmap_copy(zu_videostream_getbitmap(stream));
        // A refused frame still belongs to this function and is freed here; the loop carries on
        // with the next picture.
        if (copy && zu_animatedsprite_insertbitmap(s, copy, -1) < 0) zu_bitmap_free(copy);
    }
    zu_videostream_close(stream);
    zu_videostream_free(stream);
    // The sprite may hold fewer frames than the stream announced, or none at all.
    return s;
}
