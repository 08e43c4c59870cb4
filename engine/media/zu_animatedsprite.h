// Animated sprites: a list of bitmaps shown one after another at a fixed
// number of milliseconds per frame, looping, and their ASPR chunk.
//
// The frames may stay packed in memory (flag bit 0): only the frame shown is
// unpacked, into one work bitmap named "animatedsprite" of frame 0's size and
// depth. The per-frame step (zu_animatedsprite_manage) unpacks the current
// frame when it changed, then advances by the frame time of the system timer.
//
// ASPR chunk (tagged chunk container), every sub-chunk optional when read:
//   "VERS" int32   engine version at saving, not used
//   "NAME" fixed 512-byte string field (at most 511 characters)
//   "FLAG" int32   flags
//   "FREQ" int32   milliseconds per frame
//   "BITM" int32 count, then count "BMPK" bitmap chunks, the frames in order
//
// Sources: zu_animatedsprite.cpp (record, operations, ASPR) and
// zu_animatedsprite_twins.cpp (the 32 script twins).
//
// Decisions of this module:
// - The reader trusts no count: a "BITM" count below 0 or above what the
//   chunk's bytes can hold (one chunk header per frame) refuses the chunk
//   (null and a console line); "NAME" is cut to 511 characters and always
//   terminated; a frame whose "BMPK" chunk is missing or damaged stays null.
// - Milliseconds per frame below 1 count as 1, read or set.
// - A frame is unpacked into the work bitmap only when its width, height and
//   depth are the work bitmap's; otherwise the work bitmap is left as it was
//   and the console says so. Null frames are skipped.
// - A negative current index addresses no frame: nothing is unpacked and
//   zu_animatedsprite_getcurrentbitmap answers null.
// - An insert index outside -1..count answers -1 and the bitmap stays the
//   caller's. A sprite without a frame list gets one on its first insert.
// - Whenever a new work bitmap is made, the shown index is reset to -1, so the
//   next step (or setcurrentindex) fills it: a fresh work bitmap is blank.
// - Saves write the new file beside the old one and replace it when done.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tbitmap;
struct zu_txarray;
struct zu_tkos;

constexpr int32_t ZU_ANIMATEDSPRITE_NAMESIZE = 512;
// Flags.
constexpr int32_t ZU_ANIMATEDSPRITE_PACKED = 1;  // frames packed, the one shown unpacked into the work bitmap
constexpr int32_t ZU_ANIMATEDSPRITE_LOOPED = 2;  // the last step passed the last frame and started again
// Milliseconds per frame of a new sprite.
constexpr int32_t ZU_ANIMATEDSPRITE_DEFAULTFREQ = 1000;
// The pack kind of frames kept packed.
constexpr int32_t ZU_ANIMATEDSPRITE_PACKKIND = 6;

using zu_tanimatedspritecallback = void (*)(void* owner);

struct zu_tanimatedsprite {
    char name[ZU_ANIMATEDSPRITE_NAMESIZE];
    void* owner;                        // the object that wraps the sprite, or null
    zu_tanimatedspritecallback release;  // called with the owner when the last reference goes
    int32_t refcount;                   // 0 for one holder
    int32_t flags;
    int32_t freq;           // milliseconds per frame
    int32_t counter;        // milliseconds accumulated towards the next frame
    int32_t currentindex;   // the frame to show
    int32_t shownindex;     // the frame last unpacked into the work bitmap
    zu_tbitmap* bitmap;     // the work bitmap, only while bit 0 is set
    zu_txarray* frames;     // cells holding zu_tbitmap*, owned by the sprite
};

template <>
struct zu_owner_members<zu_tanimatedsprite> {
    static constexpr auto owner = &zu_tanimatedsprite::owner;
    static constexpr auto callback = &zu_tanimatedsprite::release;
    static constexpr auto count = &zu_tanimatedsprite::refcount;
};

// ---- engine operations ----------------------------------------------------

// The ASPR chunk at offset (inside the chunk open in the file, or the file's
// top level up to size): a new sprite (reference count 0), or null with a
// console line when the chunk is missing or damaged.
zu_tanimatedsprite* zu_animatedsprite_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the ASPR chunk (an empty one for a null sprite); the chunk's size.
int32_t zu_animatedsprite_savechunck(zu_tanimatedsprite* sprite, int32_t file);
// A sprite holding copies of every frame of a video stream (packed, 1000 ms
// per frame), or null when the stream cannot be read or has no pictures.
zu_tanimatedsprite* zu_animatedsprite_loadvid(const char* filename);
void zu_animatedsprite_free(zu_tanimatedsprite* sprite);
void zu_animatedsprite_setcompressed(zu_tanimatedsprite* sprite, int32_t on);
void zu_animatedsprite_recompress(zu_tanimatedsprite* sprite, int32_t kind);
void zu_animatedsprite_manage(zu_tanimatedsprite* sprite);
void zu_animatedsprite_setcurrentindex(zu_tanimatedsprite* sprite, int32_t index);
// Takes the bitmap (resized and converted to frame 0's size and depth) at the
// index (-1: the end); the index used, or -1 (the bitmap stays the caller's).
int32_t zu_animatedsprite_insertbitmap(zu_tanimatedsprite* sprite, zu_tbitmap* bitmap, int32_t index);
int32_t zu_animatedsprite_getnbbitmap(zu_tanimatedsprite* sprite);
zu_tbitmap* zu_animatedsprite_getindexedbitmap(zu_tanimatedsprite* sprite, int32_t index);

// ---- operations of the scripts ---------------------------------------------

// Flags 1, 1000 ms per frame, an empty frame list.
zu_tanimatedsprite* zu_animatedsprite_new();
// The file's ASPR chunk at offset 0; null when the file is missing or empty.
zu_tanimatedsprite* zu_animatedsprite_load(const char* filename);
void zu_animatedsprite_save(zu_tanimatedsprite* sprite, const char* filename);
// The same fields with owner, callback and reference count cleared, copies of
// every frame and of the work bitmap.
zu_tanimatedsprite* zu_animatedsprite_copy(zu_tanimatedsprite* sprite);
ZU_OWNER_DECLARATIONS(zu_animatedsprite, zu_tanimatedsprite, zu_tanimatedspritecallback)
char* zu_animatedsprite_getname(zu_tanimatedsprite* sprite);
void zu_animatedsprite_setname(zu_tanimatedsprite* sprite, const char* name);
int32_t zu_animatedsprite_getfreq(zu_tanimatedsprite* sprite);
void zu_animatedsprite_setfreq(zu_tanimatedsprite* sprite, int32_t freq);
int32_t zu_animatedsprite_iscompressed(zu_tanimatedsprite* sprite);  // bit 0
int32_t zu_animatedsprite_islooped(zu_tanimatedsprite* sprite);      // bit 1
int32_t zu_animatedsprite_getcurrentcounter(zu_tanimatedsprite* sprite);
void zu_animatedsprite_setcurrentcounter(zu_tanimatedsprite* sprite, int32_t counter);
int32_t zu_animatedsprite_getcurrentindex(zu_tanimatedsprite* sprite);
// The work bitmap with bit 0, else the current frame; null without frames or
// with a negative current index.
zu_tbitmap* zu_animatedsprite_getcurrentbitmap(zu_tanimatedsprite* sprite);
// Frees the frame's bitmap and removes it from the list.
void zu_animatedsprite_deletebitmap(zu_tanimatedsprite* sprite, int32_t index);
// The first frame whose bitmap name equals the name without regard to case.
zu_tbitmap* zu_animatedsprite_getnamedbitmap(zu_tanimatedsprite* sprite, const char* name);

// Registers the module's 32 twins in the class (null: the native callback list).
void zu_animatedsprite_ginstall(zu_tkos* klass);
