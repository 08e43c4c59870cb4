// The paint tool's operations in sequences decoded from the input, on a
// small picture of any depth (8, 12, 15, 16, 24 or 32 bits, 1 to 24 pixels a
// side): the picture and file operations, the ten drawing tools, the brush,
// palette and filter operations, undo, the view and the accessors, with the
// zoom, scroll, channel flags, colour, mode and precision taken from the
// input. Each operation gets the pointer reads of its loops from the input
// (places on and beside the picture, the left button pressed, held or up,
// movements), after which the right button ends whatever still waits, and
// the answers of its dialogs queued for the toolkit's responder: small sizes
// and radii, list picks, requests, colours, a few file names this target
// writes and reads. After each operation the channel write mask is what it
// was before, the picture is there, and every pixel of the picture, the
// brush and the undo copy can be read; at the end the tool is closed and its
// picture freed, and nothing may be left (the harness counts the engine's
// blocks). The sanitizers catch any access outside a picture. The media
// viewer, the video maker and the video information open windows that wait
// for the pointer; their own tests drive them.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools_script.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzztoolkit.h"
#include "zu_joystick.h"
#include "zu_mouse.h"
#include "zu_sys.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kTarget = "fuzz_voxemops";
constexpr int32_t kDepths[] = {8, 12, 15, 16, 24, 32};
// The files the operations write and read ("" cancels the selector).
const char* const kFiles[] = {"", "fz.bpk", "fz.tga", "fz.bmp", "fz.pcx", "missing.bpk", "fz"};
constexpr int32_t kNbFiles = int32_t(sizeof kFiles / sizeof kFiles[0]);
constexpr int32_t kAnswers = 16;  // the responder's queue per dialog
constexpr size_t kMaxOps = 24;
constexpr int32_t kMaxSteps = 12;

void require(bool ok, const char* what) { zu_fuzz_require(ok, kTarget, what); }

// The pointer reads of the running operation; once they are used up the
// right button is held (the tools and loops end on it) and the left one up.
toolsscript::Script* g_script = nullptr;
void hook()
{
    if (g_script && g_script->used() < g_script->size()) {
        g_script->step();
        return;
    }
    zu_joystick_setbutton(0, 0, 0);
    zu_joystick_setbutton(0, 1, 1);
    zu_joystick_setbutton(0, 2, 0);
    zu_mouse_setdeltax(0, 0);
    zu_mouse_setdeltay(0, 0);
}

// A screen coordinate near the picture's zoomed extent: mostly on it, some
// beside it and beyond the screen's edge.
int32_t place(ZuFuzzBytes& r) { return int32_t(r.next() % 112) - 8; }

void steps(ZuFuzzBytes& r, toolsscript::Script& s)
{
    const int32_t n = int32_t(r.next() % uint32_t(kMaxSteps + 1));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t kind = r.next();
        const int32_t x = place(r), y = place(r);
        switch (kind % 6) {
            case 0: s.at(x, y, 1 + kind / 64); break;
            case 1: s.click(x, y); break;
            case 2: s.hold(x, y, 1 + kind / 64); break;
            case 3: s.drag({{x, y}, {place(r), place(r)}}); break;
            case 4: {
                const int32_t dx = int32_t(r.next()) - 128, dy = int32_t(r.next()) - 128;
                s.move(dx, dy, (kind & 64) != 0);
            } break;
            default: s.key(kind & 64 ? 27 : 13); break;
        }
    }
}

// The answers of one operation: numbers (sizes, radii, depths), list picks,
// requests, colours, file names, the console closed.
void queue(ZuFuzzBytes& r)
{
    zu_winbox_answerclear();
    for (int32_t i = 0; i < kAnswers; ++i) {
        const uint8_t b = i < 4 ? r.next() : 0;
        char text[16];
        // Mostly 1 to 24; 0, negative and depth-like values too.
        const int32_t v = (b & 0x80) ? int32_t(b & 0x3f) - 8 : (b & 0x40) ? kDepths[b % 6] : 1 + b % 24;
        std::snprintf(text, sizeof text, "%d", v);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, (b & 0x20) && (b & 0x80) ? -1 : 0, text);
    }
    for (int32_t i = 0; i < kAnswers; ++i)
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, i < 2 ? int32_t(r.next() % 14) - 1 : -1, "");
    for (int32_t i = 0; i < kAnswers; ++i)
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, i < 2 && (r.next() & 1) ? -1 : 0, "");
    for (int32_t i = 0; i < kAnswers; ++i) {
        const int32_t argb = i < 1 ? r.int32() : 0;
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, argb, "");
    }
    for (int32_t i = 0; i < kAnswers; ++i) {
        const int32_t f = i < 2 ? int32_t(r.next() % kNbFiles) : 0;
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, f ? 0 : -1, kFiles[f]);
    }
    for (int32_t i = 0; i < kAnswers; ++i) zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
}

// The view, colour and drawing settings from the input.
void settings(ZuFuzzBytes& r)
{
    zu_tvoxem& v = *ptr_tvoxem;
    const uint8_t what = r.next();
    switch (what % 5) {
        case 0: v.zoom = int32_t(r.next() % 6) - 1; break;  // -1 and 4 outside 0..3
        case 1: v.viewflag = r.next() & 127; break;
        case 2:
            v.viewx = int32_t(r.next()) - 64;
            v.viewy = int32_t(r.next()) - 64;
            break;
        case 3: {
            const int32_t a = r.next(), red = r.next(), g = r.next(), b = r.next();
            zu_voxem_setbrushcolor(a, red, g, b);
            v.drawmode = int32_t(r.next() % 14) - 1;  // -1 and 12 outside the modes
        } break;
        default:
            v.precision = r.next();
            v.currentpalette = r.next();
            v.lastpalette = r.next();
            v.oldpalette = r.next();
            break;
    }
}

void operate(ZuFuzzBytes& r)
{
    static void (*const kOps[])() = {
        zu_voxem_newpicture,      zu_voxem_setsize,          zu_voxem_changesize,       zu_voxem_shiftview,
        zu_voxem_shiftpicture,    zu_voxem_undo,             zu_voxem_recordundo,       zu_voxem_drawpoint,
        zu_voxem_drawline,        zu_voxem_drawsquare,       zu_voxem_drawbox,          zu_voxem_drawcurve,
        zu_voxem_drawcircle,      zu_voxem_drawelipse,       zu_voxem_drawfill,         zu_voxem_drawfillh,
        zu_voxem_drawfillv,       zu_voxem_brushgetpoint,    zu_voxem_brushgetcolor,    zu_voxem_brushcreate,
        zu_voxem_brushcreatesmooth, zu_voxem_brushmove,      zu_voxem_brushcopy,        zu_voxem_brushmirrorh,
        zu_voxem_brushmirrorv,    zu_voxem_brushrotate,      zu_voxem_brushsetsize,     zu_voxem_brushchangesize,
        zu_voxem_brushsetsmalltext, zu_voxem_brushsettext,   zu_voxem_colorsimport,     zu_voxem_colorsdefault,
        zu_voxem_colorscopy,      zu_voxem_colorsgradient,   zu_voxem_colorsscan,       zu_voxem_colorsmonochrome,
        zu_voxem_colorsadjust,    zu_voxem_colorscopyblock,  zu_voxem_colorsreduce,     zu_voxem_colorsorganize,
        zu_voxem_filtersmooth,    zu_voxem_filtermonochrome, zu_voxem_filteraddcolor,   zu_voxem_filterreplacecolor,
        zu_voxem_filterrgbtoalpha, zu_voxem_filteralphatorgb, zu_voxem_display,         zu_voxem_displaywindow,
    };
    constexpr uint32_t kNbOps = uint32_t(sizeof kOps / sizeof kOps[0]);
    const uint8_t op = r.next();
    toolsscript::Script s;
    steps(r, s);
    queue(r);
    g_script = &s;
    const uint32_t pick = op % (kNbOps + 6);
    if (pick < kNbOps) {
        kOps[pick]();
    } else {
        switch (pick - kNbOps) {
            case 0: settings(r); break;
            case 1: {
                // "Load": the picture replaced by what loads (the undo copy taken).
                zu_voxem_recordundo();
                zu_tbitmap* loaded = zu_voxem_load();
                if (loaded) {
                    zu_bitmap_crunch(loaded, 0);
                    zu_voxem_setbitmap(loaded);
                    zu_bitmap_free(loaded);
                }
            } break;
            case 2: zu_voxem_save(ptr_tvoxem->picture); break;
            case 3: zu_voxem_saveas(ptr_tvoxem->picture); break;
            case 4: {
                // The picture (or the brush) handed in from outside, then freed there.
                const int32_t bw = 1 + r.next() % 16, bh = 1 + r.next() % 16, depth = kDepths[r.next() % 6];
                zu_tbitmap* b = zu_bitmap_create("Handed", bw, bh, depth);
                const bool brush = r.next() & 1;
                if (brush) zu_voxem_setbrush(b);
                else zu_voxem_setbitmap(b);
                if (b) zu_bitmap_free(b);
            } break;
            default: {
                // The brush as the picture's copy, or none.
                zu_tbitmap* b = (r.next() & 1) ? zu_bitmap_copy(ptr_tvoxem->picture) : nullptr;
                if (b) {
                    zu_voxem_setbrush(b);
                    zu_bitmap_free(b);
                } else if (ptr_tvoxem->brush) {
                    zu_bitmap_free(ptr_tvoxem->brush);
                    ptr_tvoxem->brush = nullptr;
                }
            } break;
        }
    }
    g_script = nullptr;
    zu_winbox_answerclear();
}

// Every pixel of the bitmap read (a picture smaller than its size claims is
// caught by the sanitizers).
void readall(zu_tbitmap* b)
{
    if (!b) return;
    zu_bitmap_crunch(b, 0);
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    require(w > 0 && h > 0, "a bitmap of no pixels");
    int32_t sum = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t a = 0, rr = 0, g = 0, bl = 0;
            zu_bitmap_getpixel(b, x, y, &a, &rr, &g, &bl);
            sum += a + rr + g + bl;
        }
    require(sum >= 0, "a channel outside 0..255");
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 2048) return 0;
    if (!zu_fuzz_opentoolkit()) return 0;
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&hook));
    zu_sys_forcetimer(16.0f);
    zu_mouse_resetclipping();
    zu_mouse_setposx(0, 0);
    zu_mouse_setposy(0, 0);

    // All four channels written, as the engine's install leaves it.
    const int32_t flag = zu_bitmap_getglobalflag();
    zu_bitmap_setglobalflag(15);
    ZuFuzzBytes r(data, size);
    const uint8_t shape = r.next();
    const int32_t w = 1 + r.next() % 24, h = 1 + r.next() % 24;
    zu_tbitmap* picture = zu_bitmap_create("Fuzz", w, h, kDepths[shape % 6]);
    if (picture) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                zu_bitmap_drawpixel(picture, x, y, (x * 37 + shape) & 255, (y * 53) & 255, (x ^ y) * 11 & 255,
                                    shape, 0, 255, 255, 255, 255);
        require(zu_voxem_open(picture) == 1, "the tool did not open");
        const int32_t mask = zu_bitmap_getglobalflag();
        for (size_t n = 0; n < kMaxOps && !r.done(); ++n) {
            operate(r);
            require(zu_bitmap_getglobalflag() == mask, "the channel write mask was not put back");
            require(ptr_tvoxem->picture != nullptr, "the picture is gone");
            readall(ptr_tvoxem->picture);
            readall(ptr_tvoxem->brush);
            readall(ptr_tvoxem->undopicture);
        }
        zu_tbitmap* back = zu_voxem_close();
        require(back != nullptr && zu_voxem_isopen() == 0, "the tool did not close");
        zu_bitmap_free(back);
    }
    zu_voxem_reset();
    zu_bitmap_setglobalflag(flag);
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, nullptr);
    for (const char* name : kFiles)
        if (name[0]) {
            zu_file_kill(name);
            char bak[32];
            std::snprintf(bak, sizeof bak, "%s.bak", name);
            zu_file_kill(bak);
        }
    zu_fuzz_closetoolkit();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Layout: depth, width, height, then operations: op, step count and
    // steps, the answers' bytes (4 numbers, 2 picks, 2 requests, a colour's
    // 4 bytes, 2 files), then the operation's own bytes.
    const std::vector<uint8_t> answers = {5, 9, 3, 70, 2, 3, 0, 0, 0xff, 0x80, 0x40, 0x20, 1, 2};
    auto op = [&](std::vector<uint8_t>& s, uint8_t code, std::vector<uint8_t> stepbytes,
                  std::vector<uint8_t> own = {}) {
        s.push_back(code);
        if (stepbytes.empty()) stepbytes.push_back(0);  // no pointer reads
        for (uint8_t b : stepbytes) s.push_back(b);
        s.insert(s.end(), answers.begin(), answers.end());
        s.insert(s.end(), own.begin(), own.end());
    };
    for (uint8_t depth = 0; depth < 6; ++depth) {
        std::vector<uint8_t> s = {depth, 15, 11};
        op(s, 48, {}, {3, 255, 0, 0, 255, 11});        // opaque blue, mode 10
        op(s, 8, {2, 1, 10, 10, 1, 20, 16});           // a line from (2, 2) to (12, 8)
        op(s, 10, {2, 1, 9, 9, 1, 14, 14});            // a box
        op(s, 12, {2, 1, 14, 14, 1, 17, 17});          // a circle
        op(s, 48, {}, {3, 255, 255, 0, 0, 3});         // red, mode 2
        op(s, 14, {1, 1, 11, 11});                     // a fill
        op(s, 48, {}, {1, 0x30});                      // red and green only
        op(s, 10, {2, 1, 8, 8, 1, 16, 12});            // a masked box
        op(s, 40, {2, 1, 8, 8, 1, 22, 18});            // smooth
        op(s, 48, {}, {0, 3});                         // zoom 2
        op(s, 46, {});                                 // the view
        op(s, 19, {2, 1, 8, 8, 1, 14, 14});            // a brush made
        op(s, 25, {});                                 // turned
        op(s, 7, {2, 1, 10, 10, 2, 12, 12});           // stamped
        op(s, 31, {});                                 // the default palette
        op(s, 39, {});                                 // organized
        op(s, 38, {});                                 // reduced
        op(s, 5, {});                                  // undo
        op(s, 50, {});                                 // saved
        op(s, 49, {});                                 // loaded
        op(s, 1, {});                                  // set size
        op(s, 2, {});                                  // change size
        seeds.push_back(s);
    }
    seeds.push_back({});
}

size_t zu_fuzz_regresscuts() { return 3; }
