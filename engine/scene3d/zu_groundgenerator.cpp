// The ground generator's record, setters and GRND chunks (see
// zu_groundgenerator.h).
#include "zu_groundgenerator.h"

#include <cstdio>
#include <initializer_list>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_report.h"
#include "zu_syslog.h"
#include "zu_version.h"

namespace {

// Keeps one global record of four pictures and a flag word, and moves it to and from GRND chunks.
// The setters fit a picture to the height picture before they store it, so the height picture has
// to come first: while there is none, the other setters ignore any picture but null. A new height
// picture also sends the current ground picture through its setter again. Loading releases the
// four old pictures and fills the slots directly, without the setters' resizing.
constexpr const char* kGroundgeneratorLoader = "zu_groundgenerator_loadchunck";

// All zero means four empty slots and terrain mode, since the World bit is clear; only
// zu_groundgenerator_install sets that bit by itself.
zu_tgroundgenerator ptr_tgroundgenerator{};

// The smallest of 16, 32 ... 1024 that is at least the side (1024 above).
int32_t heightside(int32_t side)
{
    // A side of 100 goes 16, 32, 64, 128 and stops at 128; 1500 stops at 1024, so the picture
    // shrinks; 0 gives 16.
    int32_t s = 16;
    while (s < side && s < 1024) s *= 2;
    return s;
}

// Resizes a ground picture to 32 times the height picture (terrain mode);
// false, with a console line, when that size passes the picture limit.
bool followheight(zu_tbitmap* bitmap, const char* function)
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    // In World mode the ground picture keeps its own size, so there is nothing to check or change.
    if (g.flag & ZU_GROUNDGENERATOR_WORLD) return true;
    // 32 ground pixels per height pixel make the 512-pixel tile of 16 height pixels. A height
    // picture of 64 x 128 asks for 2048 x 4096. The sides are worked out in 64 bits so that the
    // limit is tested on the true size.
    const int64_t w = int64_t(zu_bitmap_getsizex(g.height)) * 32;
    const int64_t h = int64_t(zu_bitmap_getsizey(g.height)) * 32;
    // An empty side (no height picture yet) leaves an empty picture.
    if (w > 0 && h > 0 && zu_bitmap_formatpicturesize(w, h, zu_bitmap_getbitpixel(bitmap)) < 0) {
        char line[160];
        std::snprintf(line, sizeof line, "%s() error: a picture of %lld x %lld is past the picture limit!", function,
                      static_cast<long long>(w), static_cast<long long>(h));
        zu_report_printcolor(line, zu_color::kDarkRed);
        return false;
    }
    zu_bitmap_changesize(bitmap, int32_t(w), int32_t(h));
    return true;
}

void writebitmap(int32_t file, const char* tag, zu_tbitmap* bitmap)
{
    zu_filechunck_openwrite(file, tag);
    // This works on the record's own picture, not on a copy.
    if (bitmap) zu_bitmap_crunch(bitmap, zu_sys_getpack());
    zu_bitmap_savechunck(bitmap, file);
    zu_filechunck_close(file);
}

// The picture of a bitmap sub-chunk; null when it is missing or holds the
// empty BMPK chunk of a null picture.
zu_tbitmap* readbitmap(int32_t file, int32_t size, const char* tag)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(file, size, tag, 0, &body) < 0) return nullptr;
    zu_tbitmap* b = nullptr;
    // The end of the tagged chunk bounds the search for BMPK, so an empty sub-chunk cannot pick up
    // the picture of the next one.
    const int32_t end = zu_filechunck_getend(file);
    int32_t inner = 0;
    if (zu_filechunck_openbody(file, end, "BMPK", 0, &inner) >= 0) {
        zu_filechunck_close(file);
        // BMPK was opened only to learn its body size and is closed again, because
        // zu_bitmap_loadchunck looks for the chunk itself. An empty body is not passed on, as it
        // stands for a null picture.
        if (inner > 0) b = zu_bitmap_loadchunck(file, end, 0);
    }
    zu_filechunck_close(file);
    return b;
}

}  // namespace

void zu_groundgenerator_install()
{
    ptr_tgroundgenerator = zu_tgroundgenerator{};
    ptr_tgroundgenerator.flag = ZU_GROUNDGENERATOR_WORLD;
}

void zu_groundgenerator_uninstall() { ptr_tgroundgenerator = zu_tgroundgenerator{}; }

void zu_groundgenerator_reset() { ptr_tgroundgenerator = zu_tgroundgenerator{}; }

void zu_groundgenerator_free()
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    // Each slot is cleared after its release, so a second call finds nothing to free. The flag
    // word is kept.
    for (zu_tbitmap** slot : {&g.height, &g.ground, &g.heightceiling, &g.groundceiling}) {
        if (*slot) zu_bitmap_free(*slot);
        *slot = nullptr;
    }
}

zu_tbitmap* zu_groundgenerator_getbitmapheight() { return ptr_tgroundgenerator.height; }
zu_tbitmap* zu_groundgenerator_getbitmapground() { return ptr_tgroundgenerator.ground; }
zu_tbitmap* zu_groundgenerator_getbitmapheightceiling() { return ptr_tgroundgenerator.heightceiling; }
zu_tbitmap* zu_groundgenerator_getbitmapgroundceiling() { return ptr_tgroundgenerator.groundceiling; }
uint32_t zu_groundgenerator_getflag() { return ptr_tgroundgenerator.flag; }
void zu_groundgenerator_setflag(uint32_t flag) { ptr_tgroundgenerator.flag = flag; }

void zu_groundgenerator_setbitmapheight(zu_tbitmap* bitmap)
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    if (!bitmap) {
        g.height = nullptr;
        return;
    }
    // The sides are rounded separately: 100 x 300 becomes 128 x 512.
    zu_bitmap_changesize(bitmap, heightside(zu_bitmap_getsizex(bitmap)), heightside(zu_bitmap_getsizey(bitmap)));
    g.height = bitmap;
    // Runs after the new height is stored, since the ground setter takes its size from the record.
    // With no ground picture this just stores null again.
    zu_groundgenerator_setbitmapground(g.ground);
}

void zu_groundgenerator_setbitmapground(zu_tbitmap* bitmap)
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    if (!bitmap) {
        g.ground = nullptr;
        return;
    }
    // Both refusals come before the store, so the slot keeps its earlier picture.
    if (!g.height || !followheight(bitmap, "zu_groundgenerator_setbitmapground")) return;
    g.ground = bitmap;
}

void zu_groundgenerator_setbitmapgroundceiling(zu_tbitmap* bitmap)
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    if (!bitmap) {
        g.groundceiling = nullptr;
        return;
    }
    if (!g.height || !followheight(bitmap, "zu_groundgenerator_setbitmapgroundceiling")) return;
    g.groundceiling = bitmap;
}

void zu_groundgenerator_setbitmapheightceiling(zu_tbitmap* bitmap)
{
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    if (!bitmap) {
        g.heightceiling = nullptr;
        return;
    }
    if (!g.height) return;
    // The ceiling height picture takes exactly the size of the height picture, in both modes, with
    // no factor of 32.
    zu_bitmap_changesize(bitmap, zu_bitmap_getsizex(g.height), zu_bitmap_getsizey(g.height));
    g.heightceiling = bitmap;
}

int32_t zu_groundgenerator_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    if (zu_filechunck_openread(file, size, "GRND", offset) < 0) {
        zu_report_chunknotfound(kGroundgeneratorLoader, "GRND");
        return -1;
    }
    // Comes after the chunk is found, so a missing GRND leaves the record as it was.
    zu_groundgenerator_free();
    zu_tgroundgenerator& g = ptr_tgroundgenerator;
    const int32_t end = zu_filechunck_getend(file);
    int32_t body = 0;
    if (zu_filechunck_openbody(file, end, "FLAG", 0, &body) >= 0) {
        int32_t flag = 0;
        // A missing or short FLAG leaves the flag word from before the load.
        if (body >= 4 && zu_filechunck_readint(file, &flag) == 4) g.flag = uint32_t(flag);
        zu_filechunck_close(file);
    }
    g.height = readbitmap(file, end, "BHGH");
    g.ground = readbitmap(file, end, "BGRD");
    g.heightceiling = readbitmap(file, end, "BHCL");
    g.groundceiling = readbitmap(file, end, "BGCL");
    return zu_filechunck_close(file);
}

int32_t zu_groundgenerator_savechunck(int32_t file)
{
    const zu_tgroundgenerator& g = ptr_tgroundgenerator;
    zu_filechunck_openwrite(file, "GRND");
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    // The cast carries the flag's bits through the signed chunk value; the loader casts them back.
    zu_filechunck_writeintchunk(file, "FLAG", int32_t(g.flag));
    writebitmap(file, "BHGH", g.height);
    writebitmap(file, "BGRD", g.ground);
    writebitmap(file, "BHCL", g.heightceiling);
    writebitmap(file, "BGCL", g.groundceiling);
    zu_filechunck_close(file);
    return 0;
}

void zu_groundgenerator_load(const char* name)
{
    if (!name) return;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return;
    zu_groundgenerator_loadchunck(file, size, 0);
    zu_file_close(file);
}

void zu_groundgenerator_save(const char* name)
{
    if (!name || !name[0]) return;
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_groundgenerator_savechunck(file);
    zu_file_close(file);
}
