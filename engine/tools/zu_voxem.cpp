// The paint tool's record, opening and closing, picture view, window pass,
// undo, pointer mapping and accessors, and the link step (see zu_voxem.h).
#include "zu_voxem.h"

#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_drawmode.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_voxemimports.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

// Holds the single paint session in one static record, reached through ptr_tvoxem and guarded by
// an open flag. Opening clears the record and takes a picture; closing frees the brush and the
// undo copy and hands the picture back. A display pass limits the scroll position, draws the
// picture directly or through a resampled copy of its shown part, then adds cross lines, brush and
// coordinates; the window pass builds on it. Undo swaps the picture with a stored copy, and
// pointer positions are mapped through the same scroll and zoom.
zu_tvoxem g_voxemrecord{};
// The test for a live session, instead of the picture pointer: closing leaves that pointer in the
// record although the picture then belongs to the caller.
bool g_voxemopen = false;

// Indexed by drawmode: each blend has its flat name at the even index and its gour name just
// after, so 2 is flatadd and 3 is gouradd.
constexpr const char* kVoxemModeNames[12] = {"flat",    "gour",    "flatadd",    "gouradd",    "flatsub",   "goursub",
                                             "flatmul", "gourmul", "flatbinary", "gourbinary", "flatalpha", "gouralpha"};

// The zoom is a shift, so 0 to 3 means 1, 2, 4 or 8 screen pixels for each picture pixel. Limiting
// it on reading keeps every shift valid whatever the record holds.
int32_t voxemzoom() { return ptr_tvoxem->zoom < 0 ? 0 : (ptr_tvoxem->zoom > 3 ? 3 : ptr_tvoxem->zoom); }

// One pixel of the channel filter: alpha as grey when it is the only channel
// shown, else the channels switched off set to 0.
void voxemfilter(int32_t flags, int32_t* c)
{
    // The array order is alpha, red, green, blue. Only colour entries are changed; c[0] stays as
    // read.
    const bool a = flags & ZU_VOXEM_ALPHA, r = flags & ZU_VOXEM_RED, g = flags & ZU_VOXEM_GREEN,
               b = flags & ZU_VOXEM_BLUE;
    if (a && !r && !g && !b) {
        c[1] = c[2] = c[3] = c[0];
        return;
    }
    if (!r) c[1] = 0;
    if (!g) c[2] = 0;
    if (!b) c[3] = 0;
}

// One output sample of the resampler growing n source samples to n << zoom
// (zu_bitmap_changesize's arithmetic): the sample at position i reads the
// source sample i >> zoom and the next one (the last one at the edge).
struct voxemsample {
    // Positions in the whole picture, not in the cut-out rectangle; t is the share of p1 in the
    // mix.
    int32_t p0, p1;
    float t;
    bool exact;
};
// With 4 samples grown to 16, position 5 gives 1.25: samples 1 and 2 with t 0.25. Position 14
// gives 3.5, where p1 is held at 3, the last sample.
voxemsample voxemposition(int32_t i, int32_t oldn, int32_t newn)
{
    const float ratio = static_cast<float>(oldn) / static_cast<float>(newn);
    const float f = static_cast<float>(i) * ratio;
    voxemsample s;
    s.p0 = zu_ftoi(f);
    s.t = f - static_cast<float>(s.p0);
    // With zooms up to 3, t is a multiple of 1/8, so this holds just where the position falls on a
    // source sample, which is then copied unmixed.
    s.exact = s.t < 1.0f / 256.0f;
    s.p1 = s.p0 + 1 > oldn - 1 ? oldn - 1 : s.p0 + 1;
    return s;
}
inline int32_t voxemlerp(int32_t c0, int32_t c1, float t)
{
    return zu_ftoi(static_cast<float>(c0) + t * static_cast<float>(c1 - c0));
}

// The shown part of the picture, as a new 32-bit bitmap of vw x vh: the
// pixels the whole converted, filtered and resampled copy holds from
// (viewx, viewy) on. Null when it cannot be made.
zu_tbitmap* voxemvisible(zu_tbitmap* picture, int32_t zoom, bool filter, int32_t vw, int32_t vh)
{
    zu_tvoxem& v = *ptr_tvoxem;
    const int32_t w = zu_bitmap_getsizex(picture), h = zu_bitmap_getsizey(picture);
    // The source rectangle the shown part reads, one sample beyond on each
    // axis for the interpolation.
    const int32_t sx0 = v.viewx >> zoom, sy0 = v.viewy >> zoom;
    // For viewx 5, vw 10 and zoom 1 the columns run from 2 to 7, and one more, 8, is the right
    // neighbour of the last. The limit to w - 1 below matches the edge rule of voxemposition, so
    // its p1 stays inside the rectangle.
    int32_t sx1 = ((v.viewx + vw - 1) >> zoom) + (zoom ? 1 : 0);
    int32_t sy1 = ((v.viewy + vh - 1) >> zoom) + (zoom ? 1 : 0);
    if (sx1 > w - 1) sx1 = w - 1;
    if (sy1 > h - 1) sy1 = h - 1;
    const int32_t cw = sx1 - sx0 + 1, ch = sy1 - sy0 + 1;
    if (cw <= 0 || ch <= 0) return nullptr;
    zu_tbitmap* out = zu_bitmap_create("Voxem view", vw, vh, 32);
    if (!out || !zu_bitmap_getpicture(out)) {
        zu_bitmap_free(out);
        return nullptr;
    }
    // The source samples, converted and filtered.
    std::vector<int32_t> src(size_t(cw) * size_t(ch) * 4);
    for (int32_t y = 0; y < ch; ++y)
        for (int32_t x = 0; x < cw; ++x) {
            int32_t* c = &src[(size_t(y) * size_t(cw) + size_t(x)) * 4];
            // Gives defined values to a pixel that the read doesn't fill.
            c[0] = c[1] = c[2] = c[3] = 0;
            zu_bitmap_getpixel(picture, sx0 + x, sy0 + y, &c[0], &c[1], &c[2], &c[3]);
            if (filter) voxemfilter(v.viewflag, c);
        }
    uint8_t* dst = zu_bitmap_getpicture(out);
    auto store = [&](int32_t x, int32_t y, const int32_t* c) {
        uint8_t* p = dst + (size_t(y) * size_t(vw) + size_t(x)) * 4;
        for (int32_t k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(zu_drawmode_clamp255(c[k]));
    };
    // Source and output rows have the same length here only because the caller limits vw and vh to
    // what is left of the picture. A larger request would read past the samples.
    if (zoom == 0) {
        for (int32_t y = 0; y < vh; ++y)
            for (int32_t x = 0; x < vw; ++x) store(x, y, &src[(size_t(y) * size_t(cw) + size_t(x)) * 4]);
        return out;
    }
    // Horizontal pass over the source rows, then the vertical pass.
    const int32_t nw = w << zoom, nh = h << zoom;
    // Already vw columns wide but still ch source rows high; the vertical pass stretches the rows.
    std::vector<int32_t> mid(size_t(vw) * size_t(ch) * 4);
    for (int32_t x = 0; x < vw; ++x) {
        // The position is taken in the whole zoomed picture, so scrolling doesn't change how a
        // pixel is mixed. Subtracting sx0 then turns it into a column of the cut-out.
        const voxemsample s = voxemposition(v.viewx + x, w, nw);
        for (int32_t y = 0; y < ch; ++y) {
            const int32_t* c0 = &src[(size_t(y) * size_t(cw) + size_t(s.p0 - sx0)) * 4];
            const int32_t* c1 = &src[(size_t(y) * size_t(cw) + size_t(s.p1 - sx0)) * 4];
            int32_t* m = &mid[(size_t(y) * size_t(vw) + size_t(x)) * 4];
            for (int32_t k = 0; k < 4; ++k) m[k] = s.exact ? c0[k] : zu_drawmode_clamp255(voxemlerp(c0[k], c1[k], s.t));
        }
    }
    for (int32_t y = 0; y < vh; ++y) {
        const voxemsample s = voxemposition(v.viewy + y, h, nh);
        for (int32_t x = 0; x < vw; ++x) {
            const int32_t* c0 = &mid[(size_t(s.p0 - sy0) * size_t(vw) + size_t(x)) * 4];
            const int32_t* c1 = &mid[(size_t(s.p1 - sy0) * size_t(vw) + size_t(x)) * 4];
            int32_t c[4];
            for (int32_t k = 0; k < 4; ++k) c[k] = s.exact ? c0[k] : voxemlerp(c0[k], c1[k], s.t);
            store(x, y, c);
        }
    }
    return out;
}

// A copy of the bitmap resampled to w x h; null when it cannot be made.
zu_tbitmap* voxemresized(zu_tbitmap* b, int32_t w, int32_t h)
{
    zu_tbitmap* copy = zu_bitmap_copy(b);
    if (!copy) return nullptr;
    zu_bitmap_changesize(copy, w, h);
    return copy;
}

// Clearing the slot makes a second call harmless, so it can run on an empty slot.
void voxemfreeslot(zu_tbitmap** slot)
{
    if (*slot) zu_bitmap_free(*slot);
    *slot = nullptr;
}

}  // namespace

zu_tvoxem* ptr_tvoxem = &g_voxemrecord;

// --- record ---

int32_t zu_voxem_open(zu_tbitmap* bitmap)
{
    // An open session is left untouched, and the bitmap passed in is not taken.
    if (g_voxemopen) return 0;
    if (!bitmap) {
        bitmap = zu_bitmap_create("Voxem", zu_screen_getsizex(), zu_screen_getsizey(), 24);
        if (!bitmap) {
            zu_report_outofmemory("zu_voxem_main");
            return 0;
        }
    }
    // Overwrites the brush and undo pointers without freeing them, which is right only because
    // closing has already freed both.
    std::memset(ptr_tvoxem, 0, sizeof(zu_tvoxem));
    ptr_tvoxem->drawmode = ZU_VOXEM_STARTMODE;
    ptr_tvoxem->viewflag = ZU_VOXEM_CHANNELS;
    ptr_tvoxem->precision = ZU_VOXEM_STARTPRECISION;
    ptr_tvoxem->picture = bitmap;
    g_voxemopen = true;
    return 1;
}

// The caller must use the returned picture, not the one it opened with: after an undo the two may
// differ, and the opening one may be the undo copy freed here.
zu_tbitmap* zu_voxem_close()
{
    if (!g_voxemopen) return nullptr;
    voxemfreeslot(&ptr_tvoxem->brush);
    voxemfreeslot(&ptr_tvoxem->undopicture);
    g_voxemopen = false;
    return ptr_tvoxem->picture;
}

int32_t zu_voxem_isopen() { return g_voxemopen ? 1 : 0; }

// Red and blue alone give 2 + 8 = 10; all four give 15.
int32_t zu_voxem_channelmask(int32_t viewflag)
{
    return ((viewflag & ZU_VOXEM_ALPHA) ? 1 : 0) | ((viewflag & ZU_VOXEM_RED) ? 2 : 0) |
           ((viewflag & ZU_VOXEM_GREEN) ? 4 : 0) | ((viewflag & ZU_VOXEM_BLUE) ? 8 : 0);
}

// --- the picture view ---

void zu_voxem_display()
{
    if (!g_voxemopen) return;
    zu_tvoxem& v = *ptr_tvoxem;
    // Saved here and put back at the end, so an early return added in between would leave the
    // changed flag behind.
    const int32_t mask = zu_bitmap_getglobalflag();
    zu_bitmap_setglobalflag(15);
    const int32_t zoom = voxemzoom();
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    const int32_t shownw = zu_bitmap_getsizex(v.picture) << zoom, shownh = zu_bitmap_getsizey(v.picture) << zoom;
    // The upper limit comes first: a picture 640 wide on an 800 wide screen gives -160, which the
    // next line raises to 0. The limited values stay in the record, so the pointer mapping agrees
    // with what is drawn.
    if (v.viewx > shownw - sw) v.viewx = shownw - sw;
    if (v.viewx < 0) v.viewx = 0;
    if (v.viewy > shownh - sh) v.viewy = shownh - sh;
    if (v.viewy < 0) v.viewy = 0;
    zu_screen_clear();
    // Masked, so the cross line and coordinate flags don't force the slower path.
    const bool all = (v.viewflag & ZU_VOXEM_CHANNELS) == ZU_VOXEM_CHANNELS;
    if (zoom == 0 && all) {
        zu_screen_drawbitmap(-v.viewx, -v.viewy, v.picture, 0, 255, 255, 255, 255);
    } else {
        const int32_t vw = shownw - v.viewx < sw ? shownw - v.viewx : sw;
        const int32_t vh = shownh - v.viewy < sh ? shownh - v.viewy : sh;
        if (vw > 0 && vh > 0) {
            zu_tbitmap* shown = voxemvisible(v.picture, zoom, !all, vw, vh);
            if (shown) zu_screen_drawbitmap(0, 0, shown, 0, 255, 255, 255, 255);
            else zu_report_outofmemory("zu_voxem_display");
            zu_bitmap_free(shown);
        }
    }
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    if (v.viewflag & ZU_VOXEM_DRAWBAR) {
        zu_screen_drawline(0.0f, float(py), float(sw), float(py), 255, v.brushred, v.brushgreen, v.brushblue, 0, 255,
                           255, 255, 255);
        zu_screen_drawline(float(px), 0.0f, float(px), float(sh), 255, v.brushred, v.brushgreen, v.brushblue, 0, 255,
                           255, 255, 255);
    }
    if (v.brush) {
        if (zoom == 0) {
            zu_screen_drawbitmap(px - (zu_bitmap_getsizex(v.brush) >> 1), py - (zu_bitmap_getsizey(v.brush) >> 1),
                                 v.brush, 0, 255, 255, 255, 255);
        } else {
            // The brush is enlarged with the picture, so it covers the pixels it stands for. A 15
            // pixel brush at zoom 2 is drawn 60 wide, 30 to the left of the pointer.
            const int32_t bw = zu_bitmap_getsizex(v.brush) << zoom, bh = zu_bitmap_getsizey(v.brush) << zoom;
            zu_tbitmap* copy = voxemresized(v.brush, bw, bh);
            if (copy) zu_screen_drawbitmap(px - (bw >> 1), py - (bh >> 1), copy, 0, 255, 255, 255, 255);
            zu_bitmap_free(copy);
        }
    }
    if (v.viewflag & ZU_VOXEM_COORDINATE) {
        char text[ZU_STR_SIZE] = "X=";
        zu_str_appenddec(text, zu_voxem_getmousex());
        zu_str_append(text, " Y=");
        zu_str_appenddec(text, zu_voxem_getmousey());
        const int32_t fw = zu_winbox_getfontsizex(2), fh = zu_winbox_getfontsizey(2);
        // The text goes to the screen half away from the pointer, so it doesn't hide the place
        // being worked on.
        const int32_t y = py > sh / 2 ? 0 : sh - fh;
        zu_screen_drawbox(0, y, int32_t(std::strlen(text)) * fw, fh, 255, 0, 0, 0, 0, 255, 255, 255, 255);
        zu_winbox_printfont(text, 0, y, 2, 65535);
    }
    zu_bitmap_setglobalflag(mask);
}

void zu_voxem_displaywindow()
{
    if (!g_voxemopen) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_str_copy(v.picturename, zu_bitmap_getname(v.picture));
    v.width = zu_bitmap_getsizex(v.picture);
    v.height = zu_bitmap_getsizey(v.picture);
    v.bitpixel = zu_bitmap_getbitpixel(v.picture);
    // An unknown mode leaves the former name and avoids reading outside the table.
    if (v.drawmode >= 0 && v.drawmode < 12) zu_str_copy(v.drawmodename, kVoxemModeNames[v.drawmode]);
    // Must come before the window is drawn, since it clears the screen. It runs even when there is
    // no live window.
    zu_voxem_display();
    if (!v.window || !zu_winbox_windowislive(v.window)) return;
    zu_winbox_windowdisplay(v.window);
    // Stretches to a square whatever the bitmap's proportions, on a copy so the original keeps its
    // size.
    const auto thumbnail = [&](zu_tbitmap* b, const char* box, int32_t size) {
        zu_tbitmap* copy = voxemresized(b, size, size);
        if (!copy) return;
        zu_screen_drawbitmap(zu_winbox_windowgetrealposxressource(v.window, box) + 2,
                             zu_winbox_windowgetrealposyressource(v.window, box) + 2, copy, 0, 255, 255, 255, 255);
        zu_bitmap_free(copy);
    };
    thumbnail(v.picture, "Picture", 256);
    if (v.brush) thumbnail(v.brush, "Brush", 128);
    for (int32_t n = 0; n < 256; ++n) {
        int32_t a = 0, r = 0, g = 0, b = 0;
        zu_bitmap_getpalette(v.picture, n, &a, &r, &g, &b);
        char name[32] = "Color";
        zu_str_appenddec(name, n);
        const int32_t x = zu_winbox_windowgetrealposxressource(v.window, name);
        const int32_t y = zu_winbox_windowgetrealposyressource(v.window, name);
        // The selected colour gets a white 8 by 8 box with a 4 by 4 sample inside, leaving a rim
        // of 2 pixels.
        if (n == v.currentpalette) {
            zu_screen_drawbox(x, y, 8, 8, 255, 255, 255, 255, 0, 255, 255, 255, 255);
            zu_screen_drawbox(x + 2, y + 2, 4, 4, 255, r, g, b, 0, 255, 255, 255, 255);
        } else {
            zu_screen_drawbox(x, y, 8, 8, 255, r, g, b, 0, 255, 255, 255, 255);
        }
    }
}

// --- undo ---

void zu_voxem_recordundo()
{
    if (!g_voxemopen) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_tbitmap* copy = zu_bitmap_copy(v.picture);
    if (!copy) {
        // The former copy stays: better an older undo than none.
        zu_report_outofmemory("zu_voxem_recordundo");
        return;
    }
    voxemfreeslot(&v.undopicture);
    v.undopicture = copy;
    zu_str_copy(v.undofilename, v.filename);
}

// A swap, so there is one level and a second call redoes the change. The file names travel with
// their pictures.
void zu_voxem_undo()
{
    if (!g_voxemopen || !ptr_tvoxem->undopicture) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_tbitmap* t = v.picture;
    v.picture = v.undopicture;
    v.undopicture = t;
    char name[ZU_STR_SIZE];
    zu_str_copy(name, v.filename);
    zu_str_copy(v.filename, v.undofilename);
    zu_str_copy(v.undofilename, name);
}

// With viewx 100, pointer 37 and zoom 2 the result is 137 >> 2 = 34. It isn't limited to the
// picture, so a pointer beyond the edge gives a column past the width.
int32_t zu_voxem_getmousex()
{
    if (!g_voxemopen) return 0;
    return zu_wrapadd(ptr_tvoxem->viewx, zu_mouse_getposx(0)) >> voxemzoom();
}

int32_t zu_voxem_getmousey()
{
    if (!g_voxemopen) return 0;
    return zu_wrapadd(ptr_tvoxem->viewy, zu_mouse_getposy(0)) >> voxemzoom();
}

// --- accessors ---

zu_tbitmap* zu_voxem_getbitmap() { return g_voxemopen ? ptr_tvoxem->picture : nullptr; }
zu_tbitmap* zu_voxem_getbrush() { return g_voxemopen ? ptr_tvoxem->brush : nullptr; }

namespace {
// Returns -1 only for null; 0 also covers a closed tool, where nothing is stored.
int32_t voxemadopt(zu_tbitmap** slot, zu_tbitmap* bitmap)
{
    if (!bitmap) return -1;
    if (!g_voxemopen) return 0;
    if (*slot == bitmap) return 0;
    // The record takes its own reference, matched by the later free of the slot; opening, by
    // contrast, takes the picture without adding one.
    zu_owner_addref(bitmap);
    voxemfreeslot(slot);
    *slot = bitmap;
    return 0;
}
}  // namespace

int32_t zu_voxem_setbitmap(zu_tbitmap* bitmap) { return voxemadopt(&ptr_tvoxem->picture, bitmap); }
int32_t zu_voxem_setbrush(zu_tbitmap* bitmap) { return voxemadopt(&ptr_tvoxem->brush, bitmap); }

// Null outputs are skipped, and a closed tool gives 0 instead of values left in the record.
void zu_voxem_getbrushcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    const bool open = g_voxemopen;
    if (alpha) *alpha = open ? v.brushalpha : 0;
    if (red) *red = open ? v.brushred : 0;
    if (green) *green = open ? v.brushgreen : 0;
    if (blue) *blue = open ? v.brushblue : 0;
}

void zu_voxem_setbrushcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (!g_voxemopen) return;
    ptr_tvoxem->brushalpha = alpha;
    ptr_tvoxem->brushred = red;
    ptr_tvoxem->brushgreen = green;
    ptr_tvoxem->brushblue = blue;
}

int32_t zu_voxem_getprecision() { return g_voxemopen ? ptr_tvoxem->precision : 0; }
int32_t zu_voxem_getoldpalette() { return g_voxemopen ? ptr_tvoxem->oldpalette : 0; }
int32_t zu_voxem_getlastpalette() { return g_voxemopen ? ptr_tvoxem->lastpalette : 0; }
int32_t zu_voxem_getcurrentpalette() { return g_voxemopen ? ptr_tvoxem->currentpalette : 0; }

namespace {
// Static storage, because only its address is handed over when linking.
constexpr zu_tvoxemimports kVoxemImports = {.paint = zu_voxem_main, .load = zu_voxem_load};
}  // namespace

void zu_voxem_link() { zu_voxemimports_set(&kVoxemImports); }

void zu_voxem_reset()
{
    if (g_voxemopen) {
        // A run left open (a test halted inside the tool): the tool owns its
        // picture until it hands it back.
        zu_tbitmap* picture = zu_voxem_close();
        if (picture) zu_bitmap_free(picture);
    }
    // Must follow closing, which still needs the pointers in the record. It also removes the
    // picture pointer that closing leaves there.
    std::memset(ptr_tvoxem, 0, sizeof(zu_tvoxem));
}
