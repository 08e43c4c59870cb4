// The framework's screens beside what they stand on, in one run.
//
// BM_WGScreenFrame: 1,000 GUI frames of a 300-widget screen (100 labels, 100
// buttons with a sprite and a text, 100 images) on the sample level of the
// game's disc, the first remote's pointer sweeping over it row by row. A
// frame is the screen manager's input pass (the widget under the pointer,
// entered and left events), the screen's update (every widget's animation
// step, which re-applies its geometry through the setters: a button
// re-measures and re-places its text there) and the render into a back end
// that only counts vertices. Beside it, the loop a program without the
// framework would write: the same rectangles hit-tested for the nearest one
// under the pointer, and the same sprite quads and texts emitted from
// positions computed once. At most 3 is the aim. Counters: both sides'
// vertices per frame and widget changes under the pointer ("same" is 1 when
// they agree), and the GUI frame's time by phase (input pass, update,
// render) from one more run.
//
// BM_WGMenuFrame: the framework's frame of the same screen held still (the
// pointer on no widget): the screen manager's update and the screen's
// render between the 3D frame calls, into a back end that draws nothing.
// Beside it, the same sprite quads and texts drawn by the plain loop above
// from positions read once into the same back end. Both sides must hand the
// back end as many vertices with the same depths, colours and texture
// coordinates and places within a pixel on average (sameMenuVertices),
// checked before timing.
// Target: within 2x (ratio_plain at most 2.0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <cstdio>
#include <vector>

#include "WGApp.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "host/host_config.h"
#include "zu_benchbackend.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace {

constexpr int32_t kFrames = 1000;
constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 15;  // 300 widgets
constexpr const char* kFont = "Font_Lucida";
constexpr float kFontX = 4.0f, kFontY = 6.0f;

// The game's disc, 16 ms frames on the virtual clock, the driver and a
// screen: once for the whole program.
void startEngine()
{
    zu_bench_wgstartengine();
    zu_font_install();  // as the kernel installs it for the game
}

const char16_t* const kTexts[] = {u"Play", u"Options", u"Back", u"Profile", u"Go"};

// What the plain loop draws for one widget: a sprite quad and/or a text.
struct PlainWidget {
    float x, y, w, h, z;
    WGSprite* sprite;  // null: no quad
    int32_t material;
    Color color;
    const char16_t* text;  // null: no text
    float tx, ty, tz;
    Color textColor;
    int32_t pixels;
};

// The sweep: along each row of widgets, then down to the next.
zu_vector2d pointerAt(int32_t frame)
{
    const int32_t step = frame * 3;
    return zu_vector2d(float(step % 256), float((step / 256 * 17 + 5) % 256));
}

void pointAt(zu_vector2d p)
{
    WGInput* input = zu_singleton<WGInput>::getinstance();
    input->m_aInputStates[0].m_aPointerState[0] = p.x;
    input->m_aInputStates[0].m_aPointerState[1] = p.y;
    zu_singleton<WGCursor>::getinstance()->Update();
}

WGScreen* buildScreen()
{
    auto* screen = new WGScreen();
    WGScreenDesc desc;
    desc.m_sName = "BenchScreen";
    screen->Create(&desc);
    const float cw = 256.0f / kColumns, ch = 256.0f / kRows;
    char name[32];
    for (int32_t i = 0; i < kColumns * kRows; ++i) {
        const float x = float(i % kColumns) * cw, y = float(i / kColumns) * ch;
        std::snprintf(name, sizeof name, "W%d", i);
        WGWidget* made = nullptr;
        switch (i % 3) {
        case 0: {
            WGLabel::Desc d;
            d.name = name;
            d.x = x;
            d.y = y;
            d.z = 17.0f;
            d.text = kTexts[i % 5];
            d.fontName = kFont;
            d.fontSizeX = kFontX;
            d.fontSizeY = kFontY;
            d.color = Color{255, 255, 255, 255};
            auto* l = new WGLabel();
            if (l->Create(&d)) made = l;
            else delete l;
            break;
        }
        case 1: {
            WGButton::Desc d;
            d.name = name;
            d.x = x;
            d.y = y;
            d.width = cw - 1.0f;
            d.height = ch - 1.0f;
            d.font = kFont;
            d.fontSize = zu_vector2d(kFontX, kFontY);
            d.text = kTexts[i % 5];
            d.unfocusedSprite = "WGTestButtonUp";
            d.focusedSprite = "WGTestButtonFocus";
            d.activatedSprite = "WGTestButtonDown";
            d.disabledSprite = "WGTestButtonOff";
            auto* b = new WGButton();
            if (b->Create(&d)) made = b;
            else delete b;
            break;
        }
        default: {
            WGImage::Desc d;
            d.name = name;
            d.x = x;
            d.y = y;
            d.width = cw - 1.0f;
            d.height = ch - 1.0f;
            d.spriteName = "WGTestIcon";
            auto* im = new WGImage();
            if (im->Create(&d)) made = im;
            else delete im;
            break;
        }
        }
        if (made) screen->AddWidget(made);
    }
    return screen;
}

// The plain loop's list, read once from the built screen after a frame.
std::vector<PlainWidget> plainList(WGScreen* screen)
{
    std::vector<PlainWidget> out;
    zu_tfont* font = zu_font_getnamedfont(kFont);
    for (int32_t i = 0; i < screen->m_pWidgetList->getnbcell(); ++i) {
        WGWidget* w = *(*screen->m_pWidgetList)[i];
        PlainWidget p{};
        p.x = w->GetX();
        p.y = w->GetY();
        p.w = w->GetWidth();
        p.h = w->GetHeight();
        p.z = w->GetZIndex();
        p.color = w->GetColor();
        WGImage* image = dynamic_cast<WGImage*>(w);
        WGLabel* label = dynamic_cast<WGLabel*>(w);
        if (auto* b = dynamic_cast<WGButton*>(w)) {
            image = b->GetImage();
            label = b->GetLabel();
        }
        if (image && image->GetSprite()) {
            p.sprite = image->GetSprite();
            p.material = g_pMiniGame ? g_pMiniGame->GetMaterialIndex(p.sprite->GetTextureName()) : 0;
            p.color = image->GetColor();
        }
        if (label && font) {
            p.text = label->GetText();
            p.tx = label->GetX();
            p.ty = label->GetY();
            p.tz = label->GetZIndex();
            p.textColor = label->GetColor();
            p.pixels = int32_t(zu_font_screentopixelx(font, 1.0f + label->GetWidth()));
        }
        out.push_back(p);
    }
    return out;
}

// The plain loop's frame: every widget's text, then its sprite quad.
void plainMenuFrame(const std::vector<PlainWidget>& list, zu_tfont* font)
{
    zu_eng3d_clearscreen();
    zu_eng3d_begin3d();
    for (const PlainWidget& w : list) {
        if (w.text) {
            zu_font_setscreensize(font, kFontX, kFontY);
            zu_font_setdepth(w.tz);
            zu_font_unicodeprintwrap(font, w.text, w.tx, w.ty, w.textColor.alpha, w.textColor.red, w.textColor.green,
                                     w.textColor.blue, w.pixels, 0);
        }
        if (w.sprite) {
            const float sx = w.sprite->GetX(), sy = w.sprite->GetY();
            const float sw = w.sprite->GetWidth(), sh = w.sprite->GetHeight();
            zu_render::shader(0, w.material, w.color.alpha, w.color.red, w.color.green, w.color.blue,
                              kWGRenderMapAlpha);
            zu_render::begin(0);
            zu_render::vertex(w.x, w.y, w.z, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx, sy);
            zu_render::vertex(w.x, w.y + w.h, w.z, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx, sy + sh);
            zu_render::vertex(w.x + w.w, w.y + w.h, w.z, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx + sw, sy + sh);
            zu_render::vertex(w.x + w.w, w.y, w.z, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx + sw, sy);
            zu_render::end();
        }
    }
    zu_eng3d_end3d();
    zu_eng3d_flush();
}

void BM_WGScreenFrame(benchmark::State& state)
{
    startEngine();
    ZuBenchWGSession session = zu_bench_wgstartgame("config/WGTest/WGTest.cfg", true);
    // The software road on the screen's buffer, into the counting back end.
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(0, 8192);
    zu_eng3d_setbackendtable(&zu_bencharena::kCountingBackend);
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;

    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* screen = buildScreen();
    screen->Display();
    const int32_t widgets = screen->m_pWidgetList->getnbcell();

    int64_t guiVertices = 0, plainVertices = 0, guiChanges = 0, plainChanges = 0;
    auto gui = [&] {
        zu_bencharena::vertices = 0;
        guiChanges = 0;
        WGWidget* last = manager->m_pHoveredWidget;
        for (int32_t f = 0; f < kFrames; ++f) {
            pointAt(pointerAt(f));
            manager->UpdateGUIInput();
            manager->Update();
            zu_eng3d_clearscreen();
            zu_eng3d_begin3d();
            screen->Render();  // the screen alone: the plain loop draws no cursor
            zu_eng3d_end3d();
            zu_eng3d_flush();
            if (manager->m_pHoveredWidget != last) ++guiChanges;
            last = manager->m_pHoveredWidget;
        }
        guiVertices = zu_bencharena::vertices;
    };
    gui();  // settles the screen before its geometry is read
    const std::vector<PlainWidget> list = plainList(screen);
    zu_tfont* font = zu_font_getnamedfont(kFont);
    auto plain = [&] {
        zu_bencharena::vertices = 0;
        plainChanges = 0;
        int32_t hovered = -1;
        for (int32_t f = 0; f < kFrames; ++f) {
            const zu_vector2d p = pointerAt(f);
            int32_t under = -1;
            float nearest = 1000.0f;
            for (size_t i = 0; i < list.size(); ++i) {
                const PlainWidget& w = list[i];
                if (p.x >= w.x && p.x < w.x + w.w && p.y >= w.y && p.y < w.y + w.h && w.z < nearest) {
                    nearest = w.z;
                    under = int32_t(i);
                }
            }
            if (under != hovered) ++plainChanges;
            hovered = under;
            plainMenuFrame(list, font);
        }
        plainVertices = zu_bencharena::vertices;
    };
    zu_bench_compare(state, "ratio_plain", gui, plain);

    // Where the GUI frame's time goes: one more run timed phase by phase.
    double input = 0.0, update = 0.0, render = 0.0;
    for (int32_t f = 0; f < kFrames; ++f) {
        pointAt(pointerAt(f));
        double t0 = zu_bench_threadseconds();
        manager->UpdateGUIInput();
        double t1 = zu_bench_threadseconds();
        manager->Update();
        double t2 = zu_bench_threadseconds();
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        screen->Render();
        zu_eng3d_end3d();
        zu_eng3d_flush();
        double t3 = zu_bench_threadseconds();
        input += t1 - t0;
        update += t2 - t1;
        render += t3 - t2;
    }
    const double total = input + update + render;
    state.counters["share_input"] = input / total;
    state.counters["share_update"] = update / total;
    state.counters["share_render"] = render / total;
    state.counters["widgets"] = double(widgets);
    state.counters["vertices_per_frame"] = double(guiVertices) / kFrames;
    state.counters["plain_vertices_per_frame"] = double(plainVertices) / kFrames;
    // Both sides draw as many vertices and see the pointer change widgets as
    // often (the last run of each).
    state.counters["same"] = guiVertices == plainVertices && guiChanges == plainChanges ? 1 : 0;
    state.counters["hover_changes"] = double(guiChanges);
    state.counters["plain_hover_changes"] = double(plainChanges);

    zu_bench_wgendgame(session);
}
BENCHMARK(BM_WGScreenFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- the still menu frame ----

// The vertices a frame hands over, kept while a list is given.
std::vector<std::array<float, 8>>* s_menuvertices = nullptr;

void menuvertex(float x, float y, float z, float r, float g, float b, float u, float v)
{
    if (s_menuvertices) s_menuvertices->push_back({x, y, z, r, g, b, u, v});
}

// The same vertices as far as the plain loop can know them: as many, with
// the same depths, colours and texture coordinates (their sums, exact in
// double), and the same places within a pixel on average (the framework
// re-places a button's text in its update: a glyph can stand a pixel and a
// half from where the plain loop read it; a corner's y can differ in its
// last bit).
bool sameMenuVertices(const std::vector<std::array<float, 8>>& a, const std::vector<std::array<float, 8>>& b)
{
    if (a.size() != b.size() || a.empty()) return false;
    double sa[8] = {}, sb[8] = {};
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < 8; ++k) sa[k] += double(a[i][k]), sb[k] += double(b[i][k]);
    for (size_t k = 2; k < 8; ++k)
        if (sa[k] != sb[k]) return false;
    const double n = double(a.size());
    return std::fabs(sa[0] - sb[0]) <= n && std::fabs(sa[1] - sb[1]) <= n;
}


void BM_WGMenuFrame(benchmark::State& state)
{
    startEngine();
    ZuBenchWGSession session = zu_bench_wgstartgame("config/WGTest/WGTest.cfg", true);
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(0, 8192);
    static const zu_teng3dbackend summing = {zu_bencharena::nothing, zu_bencharena::nothing, zu_bencharena::noshader,
                                             zu_bencharena::nobegin, menuvertex, zu_bencharena::nothing,
                                             zu_bencharena::nothing, zu_bencharena::nothing};
    zu_eng3d_setbackendtable(&summing);
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;

    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* screen = buildScreen();
    screen->Display();
    // The pointer off every widget, the screen settled.
    pointAt(zu_vector2d(-100.0f, -100.0f));
    auto gui = [&] {
        manager->Update();
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        screen->Render();
        zu_eng3d_end3d();
        zu_eng3d_flush();
    };
    for (int32_t f = 0; f < 60; ++f) {
        manager->UpdateGUIInput();
        gui();
    }
    const std::vector<PlainWidget> list = plainList(screen);
    zu_tfont* font = zu_font_getnamedfont(kFont);
    std::vector<std::array<float, 8>> ours, plain;
    s_menuvertices = &ours;
    gui();
    s_menuvertices = &plain;
    plainMenuFrame(list, font);
    s_menuvertices = nullptr;
    state.counters["widgets"] = double(screen->m_pWidgetList->getnbcell());
    state.counters["vertices"] = double(ours.size());
    state.counters["plain_vertices"] = double(plain.size());
    if (!sameMenuVertices(ours, plain)) {
        state.SkipWithError(("the framework's frame and the plain loop hand over different vertices: " +
                             std::to_string(ours.size()) + " and " + std::to_string(plain.size()))
                                .c_str());
    } else {
        zu_bench_compare(state, "ratio_plain", gui, [&] { plainMenuFrame(list, font); });
    }
    zu_bench_wgendgame(session);
}
BENCHMARK(BM_WGMenuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
