// The paint tool's palette operations (see zu_voxem.h).
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace {

// Edits the 256 palette entries of the picture being painted. Most changes go through
// voxemcolors_write or voxemcolors_writeall, where the "Change palette" flag decides whether an
// 8-bit picture's pixels are remapped or the entries alone change. The operations that alter the
// picture take the undo copy first, before any dialog or allocation, so it is replaced even when
// nothing changes afterwards. Where written entries could be read again, the source is a separate
// copy of the picture.
int32_t voxemcolors_clamp(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

bool voxemcolors_change() { return (ptr_tvoxem->viewflag & ZU_VOXEM_CHANGEPALETTE) != 0; }

// Writes entry i of the picture: remapping an 8-bit picture's pixels to the
// new palette with "Change palette", else the entry alone.
void voxemcolors_write(int32_t i, int32_t a, int32_t r, int32_t g, int32_t b)
{
    if (voxemcolors_change()) zu_bitmap_changepalette(ptr_tvoxem->picture, i, a, r, g, b);
    else zu_bitmap_setpalette(ptr_tvoxem->picture, i, a, r, g, b);
}

// Whole-table form of voxemcolors_write; a null table, from a bitmap without a palette, changes
// nothing.
void voxemcolors_writeall(const uint8_t* table)
{
    if (!table) return;
    if (voxemcolors_change()) zu_bitmap_changeallpalette(ptr_tvoxem->picture, table);
    else zu_bitmap_setallpalette(ptr_tvoxem->picture, table);
}

struct voxemcolors_entry {
    int32_t a, r, g, b;
};
voxemcolors_entry voxemcolors_read(zu_tbitmap* b, int32_t i)
{
    // Starts at zero, so the entry has defined values even if the read fills nothing in.
    voxemcolors_entry e{};
    zu_bitmap_getpalette(b, i, &e.a, &e.r, &e.g, &e.b);
    return e;
}

// The fast root's grey of a colour against the root of the full value.
int32_t voxemcolors_grey(int32_t r, int32_t g, int32_t b, float full)
{
    // The grey is the length of the colour vector, scaled so that full maps to 255. With the value
    // zu_voxem_colorsmonochrome passes, pure red gives about 180, while white comes to about 312
    // and is clamped to 255.
    const float fr = float(r), fg = float(g), fb = float(b);
    return voxemcolors_clamp(zu_ftoi(255.0f * zu_driver_sqrt(fr * fr + fg * fg + fb * fb) / full));
}

// A copy of the picture (its palette as it was), or null with a console line.
zu_tbitmap* voxemcolors_copy(const char* who)
{
    zu_tbitmap* copy = zu_bitmap_copy(ptr_tvoxem->picture);
    if (!copy) zu_report_outofmemory(who);
    return copy;
}

}  // namespace

void zu_voxem_colorsimport()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    // Loading while the tool is open also makes the chosen path the tool's file name, so importing
    // colours changes that name too.
    zu_tbitmap* loaded = zu_voxem_load();
    if (!loaded) return;
    zu_bitmap_crunch(loaded, 0);
    voxemcolors_writeall(zu_bitmap_getptrpalette(loaded));
    // The palette table belongs to the loaded bitmap, so the bitmap must outlive the write above.
    zu_bitmap_free(loaded);
}

void zu_voxem_colorsdefault()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    for (int32_t i = 0; i < 256; ++i) {
        // The index is split into brightness (high four bits), blue difference (bits 2 and 3) and
        // red difference (bits 0 and 1), then converted to RGB in fixed point with 8 fraction
        // bits, the 128 rounding. Entry 138 has brightness 112 and both differences 0, which gives
        // the grey 130, 130, 130.
        const int32_t yo = (i & 240) - 16, bo = ((i & 12) << 4) - 128, ro = ((i & 3) << 6) - 128;
        const int32_t r = (298 * yo + 409 * ro + 128) >> 8;
        const int32_t g = (298 * yo - 100 * bo - 208 * ro + 128) >> 8;
        const int32_t b = (298 * yo + 516 * bo + 128) >> 8;
        voxemcolors_write(i, 255, voxemcolors_clamp(r), voxemcolors_clamp(g), voxemcolors_clamp(b));
    }
}

void zu_voxem_colorscopy()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    const voxemcolors_entry e = voxemcolors_read(ptr_tvoxem->picture, ptr_tvoxem->lastpalette);
    voxemcolors_write(ptr_tvoxem->currentpalette, e.a, e.r, e.g, e.b);
}

void zu_voxem_colorsgradient()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    const int32_t p = ptr_tvoxem->lastpalette, q = ptr_tvoxem->currentpalette;
    // Neighbouring or equal indexes have no entry between them to fill.
    if (p < 0 || p > 255 || q < 0 || q > 255 || std::abs(q - p) < 2) return;
    const voxemcolors_entry a = voxemcolors_read(ptr_tvoxem->picture, p), b = voxemcolors_read(ptr_tvoxem->picture, q);
    float c[4] = {float(a.a), float(a.r), float(a.g), float(a.b)};
    const float n = float(q - p);
    const float step[4] = {float(b.a - a.a) / n, float(b.r - a.r) / n, float(b.g - a.g) / n, float(b.b - a.b) / n};
    const int32_t dir = p < q ? 1 : -1;
    // Runs from p up to the entry before q, so q keeps its colour.
    for (int32_t i = p; i != q; i += dir) {
        voxemcolors_write(i, zu_ftoi(c[0]), zu_ftoi(c[1]), zu_ftoi(c[2]), zu_ftoi(c[3]));
        // Going down, n is negative and so is the sign of the step, hence the subtraction: from 0
        // at entry 14 to 100 at entry 10 the step is -25, and entries 13, 12 and 11 get 25, 50 and
        // 75.
        for (int32_t k = 0; k < 4; ++k) c[k] = dir > 0 ? c[k] + step[k] : c[k] - step[k];
    }
}

void zu_voxem_colorsscan()
{
    if (!zu_voxem_isopen()) return;
    char line[ZU_STR_SIZE] = "Number of colors in picture:";
    zu_str_appenddec(line, zu_bitmap_getnbcolor(ptr_tvoxem->picture));
    zu_winbox_printconsol(line);
    zu_winbox_consol(-1, -1);
}

void zu_voxem_colorsmonochrome()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    const float full = zu_driver_sqrt(130050.0f);
    for (int32_t i = 0; i < 256; ++i) {
        const voxemcolors_entry e = voxemcolors_read(ptr_tvoxem->picture, i);
        const int32_t grey = voxemcolors_grey(e.r, e.g, e.b, full);
        voxemcolors_write(i, e.a, grey, grey, grey);
    }
}

// Brightens or darkens the entries between the last and the current one, both included, by
// horizontal mouse movement. The right button accepts and Escape restores.
void zu_voxem_colorsadjust()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    zu_tvoxem& v = *ptr_tvoxem;
    const int32_t lo = std::max(0, std::min(v.lastpalette, v.currentpalette));
    const int32_t hi = std::min(255, std::max(v.lastpalette, v.currentpalette));
    zu_tbitmap* copy = voxemcolors_copy("zu_voxem_colorsadjust");
    if (!copy) return;
    int32_t d = 0, key = 0;
    // Always starts from the copy's colours, so clamping loses nothing during the preview: an
    // entry of 250 shows 255 at d = 20 and is 250 again at d = 0. The preview sets entries without
    // remapping pixels; the final call may remap them.
    const auto apply = [&](bool change) {
        for (int32_t i = lo; i <= hi; ++i) {
            const voxemcolors_entry e = voxemcolors_read(copy, i);
            const int32_t r = voxemcolors_clamp(e.r + d), g = voxemcolors_clamp(e.g + d), b = voxemcolors_clamp(e.b + d);
            if (change) voxemcolors_write(i, e.a, r, g, b);
            else zu_bitmap_setpalette(v.picture, i, e.a, r, g, b);
        }
    };
    for (;;) {
        key = zu_keyboard_inkey();
        // An offset of 255 either way already saturates every channel, so a larger one would
        // merely delay the way back.
        d = std::max(-255, std::min(255, zu_wrapadd(d, zu_mouse_getdeltax(0))));
        apply(false);
        zu_voxem_displaywindow();
        zu_screen_flush();
        if (key == 27 || zu_mouse_getrightbutton(0) == 1) break;
    }
    // Escape wins when it arrives in the same frame as the right button.
    if (key == 27) {
        for (int32_t i = lo; i <= hi; ++i) {
            const voxemcolors_entry e = voxemcolors_read(copy, i);
            zu_bitmap_setpalette(v.picture, i, e.a, e.r, e.g, e.b);
        }
    } else {
        apply(true);
    }
    zu_bitmap_free(copy);
}

// Copies the block between the old and the last index to the entries starting at the current one.
// The blocks may overlap: moving 10 to 13 onto 12 to 15 without the copy, entry 14 would receive
// what had just been written to 12.
void zu_voxem_colorscopyblock()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    zu_tvoxem& v = *ptr_tvoxem;
    zu_tbitmap* copy = voxemcolors_copy("zu_voxem_colorscopyblock");
    if (!copy) return;
    const int32_t lo = std::min(v.oldpalette, v.lastpalette), hi = std::max(v.oldpalette, v.lastpalette);
    for (int32_t k = 0; k <= hi - lo && k < 256; ++k) {
        const voxemcolors_entry e = voxemcolors_read(copy, lo + k);
        if (lo + k < 0 || lo + k > 255) continue;
        voxemcolors_write(v.currentpalette + k, e.a, e.r, e.g, e.b);
    }
    zu_bitmap_free(copy);
}

void zu_voxem_colorsreduce()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    int32_t n = 256;
    zu_winbox_modify("Number of colors", &n, 2, 256, -1, -1);
    zu_tfield* field = zu_sys_getfield();
    // Without a field there is no dithering; any value other than 0 turns it on.
    const int32_t dithering = field ? zu_field_getnamedkeyint(field, "kestrune_dithering", -1) : 0;
    if (dithering == 0) {
        zu_bitmap_limitcolor(ptr_tvoxem->picture, n);
        return;
    }
    // Dithering needs the colours from before the reduction, so the copy comes first. If it is
    // refused, the picture is still reduced, just not dithered.
    zu_tbitmap* copy = voxemcolors_copy("zu_voxem_colorsreduce");
    zu_bitmap_limitcolor(ptr_tvoxem->picture, n);
    if (copy) zu_bitmap_dither(ptr_tvoxem->picture, copy);
    zu_bitmap_free(copy);
}

// Sorts the palette by the sum of the squared channels, alpha included, smallest first.
void zu_voxem_colorsorganize()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    zu_tbitmap* copy = voxemcolors_copy("zu_voxem_colorsorganize");
    if (!copy) return;
    voxemcolors_entry e[256];
    int32_t sum[256];
    for (int32_t i = 0; i < 256; ++i) {
        e[i] = voxemcolors_read(copy, i);
        sum[i] = e[i].a * e[i].a + e[i].r * e[i].r + e[i].g * e[i].g + e[i].b * e[i].b;
    }
    for (int32_t i = 0; i < 256; ++i)
        for (int32_t j = 0; j < i;) {
            // Each swap restarts the scan, so entries 0 to i are in order when j reaches i: 5, 9,
            // 3 becomes 3, 9, 5 and then 3, 5, 9. The strict comparison leaves equal sums alone;
            // swapping them would never end.
            if (sum[j] > sum[i]) {
                std::swap(e[i], e[j]);
                std::swap(sum[i], sum[j]);
                j = 0;
            } else {
                ++j;
            }
        }
    // The copy now serves as the carrier of the sorted table, so the picture receives all entries
    // in one call. Without "Change palette" the pixels keep their indexes and take on the colours
    // now found there.
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(copy, i, e[i].a, e[i].r, e[i].g, e[i].b);
    voxemcolors_writeall(zu_bitmap_getptrpalette(copy));
    zu_bitmap_free(copy);
}
