// The particle editor, driven by scripted pointer input, queued file answers
// and a test picture loader; a probe after every input read records what the
// running editor shows.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../winbox/winbox_inputscript.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_particle.h"
#include "zu_particle_editor_internal.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_voxemimports.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"
#include "zu_xarray.h"

namespace particleeditortest {

using zu_particleeditorinternal::running;

// What one input read saw of the running editor.
struct Seen {
    std::vector<std::pair<std::string, int32_t>> values;  // the integer inputs
    std::string material, model, render;
    std::string filename;
    float pos[3] = {};
    zu_tparticleemitter* emitter = nullptr;
    zu_tbitmap* bitmap = nullptr;
    std::string bitmapname;
    int32_t bitmapw = 0, bitmaph = 0, bitmapdepth = 0;
    bool emitterbitmap = false;  // the emitter names the particle bitmap
    int32_t backcolor[4] = {};
    int32_t particles = 0;
    zu_twbwindow* window = nullptr;
    int32_t windowy = 0;
    // Every control but the group boxes: its name and the screen lines it covers.
    struct Place {
        std::string name;
        int32_t top, bottom;
    };
    std::vector<Place> controls;
    std::vector<uint8_t> screen;

    int32_t value(const std::string& name) const
    {
        for (const auto& [n, v] : values)
            if (n == name) return v;
        ADD_FAILURE() << "no input " << name;
        return 0;
    }
};

std::vector<Seen> g_seen;
bool g_keepscreen = false;

void probe()
{
    const zu_particleeditorinternal::view* v = running();
    if (!v) return;
    Seen s;
    s.window = v->window;
    for (int32_t i = 0; v->window && i < v->window->nbressource; i++) {
        const zu_twbressource& r = v->window->ressource[i];
        if (r.type == ZU_WBRES_INTINPUT) s.values.emplace_back(r.name, *r.long_);
        if (r.type == ZU_WBRES_CHARINPUT && std::string(r.name) == "Material") s.material = r.char_;
        if (r.type == ZU_WBRES_CHARINPUT && std::string(r.name) == "Model") s.model = r.char_;
        if (r.type == ZU_WBRES_DROPLIST) s.render = r.char_;
        const int32_t top = v->window->y + v->window->headsizey + r.posy;
        if (r.type != ZU_WBRES_GROUPBOX) s.controls.push_back({r.name, top, top + r.sizey});
    }
    if (v->window) s.windowy = v->window->y;
    s.filename = v->filename;
    s.emitter = v->emitter;
    if (v->emitter) std::memcpy(s.pos, v->emitter->pos, sizeof s.pos);
    s.bitmap = v->bitmap;
    if (v->bitmap) {
        s.bitmapname = zu_bitmap_getname(v->bitmap);
        s.bitmapw = zu_bitmap_getsizex(v->bitmap);
        s.bitmaph = zu_bitmap_getsizey(v->bitmap);
        s.bitmapdepth = v->bitmap->bitpixel;
    }
    s.emitterbitmap = v->emitter && v->emitter->bitmap == v->bitmap;
    std::memcpy(s.backcolor, v->backcolor, sizeof s.backcolor);
    if (zu_txarray* pool = zu_particle_getpool()) s.particles = zu_xarray_getnbcell(pool);
    if (g_keepscreen) {
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer());
        s.screen.assign(p, p + size_t(zu_screen_getsizex()) * zu_screen_getsizey() * 2);
    }
    g_seen.push_back(std::move(s));
}

void hook()
{
    InputScript::hook();
    probe();
}

// The test's picture loader: answers the queued pictures, null when none.
struct Pictures {
    std::vector<zu_tbitmap*> queue;
    int32_t calls = 0;
};
Pictures g_pictures;

zu_tbitmap* loadpicture()
{
    g_pictures.calls++;
    if (g_pictures.queue.empty()) return nullptr;
    zu_tbitmap* b = g_pictures.queue.front();
    g_pictures.queue.erase(g_pictures.queue.begin());
    return b;
}

const zu_tvoxemimports kPictures = {.paint = nullptr, .load = loadpicture};

class ParticleEditor : public WinboxScriptTest {
protected:
    static constexpr int32_t kTop = 19;  // the window's client area starts below the menu bar
    // The middle of the preview area right of the 262-pixel panel.
    static constexpr float kMiddleX = 262 + (SW - 262) / 2;
    static constexpr float kMiddleY = 19 + (SH - 19) / 2;

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&hook));
        g_seen.clear();
        g_keepscreen = false;
        g_pictures = Pictures{};
        zu_sys_forcetimer(20.0f);
        zu_sys_initrandom(7);
    }
    void TearDown() override
    {
        for (zu_tbitmap* b : g_pictures.queue) zu_bitmap_free(b);
        g_pictures = Pictures{};
        g_seen.clear();
        WinboxScriptTest::TearDown();
    }

    // A press on a control at window (x, y), a few pixels inside it.
    static InputScript& press(InputScript& s, int32_t x, int32_t y, int32_t dx = 3, int32_t dy = 2)
    {
        return s.click(2 * x + dx, kTop + 2 * y + dy);
    }
    // Item r (from 0) of the menu bar's "File".
    static InputScript& menu(InputScript& s, int32_t r)
    {
        const int32_t fh = zu_winbox_getfontsizey(2);
        s.click(21, 6);
        return s.click(29, 18 + 10 + r * fh + fh / 2);
    }
    // Runs the editor on the emitter; the script ends with "Exit".
    zu_tparticleemitter* edit(InputScript& s, zu_tparticleemitter* emitter = nullptr)
    {
        menu(s, 7);
        zu_tparticleemitter* out = run(s, [&] { return zu_particle_editor(emitter); });
        EXPECT_EQ(running(), nullptr);
        EXPECT_FALSE(g_seen.empty());
        return out;
    }
    // The emitter written into a ptc file as the editor writes it.
    static void writeptc(const char* name, zu_tparticleemitter* e)
    {
        const int32_t f = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(f, 0);
        zu_particle_emittersavechunck(e, f);
        zu_file_close(f);
    }
    static zu_tbitmap* picture(const char* name, int32_t red, int32_t green, int32_t blue)
    {
        zu_tbitmap* b = zu_bitmap_create(name, 32, 32, 16);
        zu_bitmap_drawbox(b, 0, 0, 32, 32, 255, red, green, blue, 0, 255, 255, 255, 255);
        return b;
    }
    static void expectuninstalled()
    {
        EXPECT_EQ(zu_particle_getpool(), nullptr);
        EXPECT_EQ(zu_particle_getglobal()->matrix1, nullptr);
        EXPECT_EQ(zu_particle_getglobal()->matrix2, nullptr);
    }
};

TEST_F(ParticleEditor, ANewEmitterShowsItsDefaultsAndExitLeavesTheModuleUninstalled)
{
    InputScript s;
    s.at(400, 300, 3);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    const Seen& last = g_seen.back();
    const std::pair<const char*, int32_t> shown[] = {
        {"Start scale", 256}, {"End scale", 256}, {"Gravity speed", 64}, {"Gravity factor", -64},
        {"Period", 100},      {"Nb particle", 10}, {"Size", 50},          {"Life count", 600},
        {"Max speed", 10},    {"Sizemap", 255},    {"Box size x", 10},    {"Distance max", 4096},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(last.value(name), value) << name;
    EXPECT_EQ(last.render, "gourmapalpha");
    EXPECT_EQ(last.filename, "");
    // The default particle bitmap, named by the emitter while the editor runs.
    EXPECT_EQ(last.bitmapname, "Particle");
    EXPECT_EQ(last.bitmapw, 256);
    EXPECT_EQ(last.bitmaph, 256);
    EXPECT_EQ(last.bitmapdepth, 12);
    EXPECT_TRUE(last.emitterbitmap);
    EXPECT_EQ(last.backcolor[0], 255);
    EXPECT_EQ(last.backcolor[1] + last.backcolor[2] + last.backcolor[3], 0);

    // Leaving: the controls written back, the pool and matrices gone, the
    // window closed and the freed bitmap no longer named.
    EXPECT_EQ(e->startscale, 1.0f);
    EXPECT_EQ(e->gravityspeed, 64 / 640.0f);
    EXPECT_EQ(e->gravityfactor, -64 / 640000.0f);
    EXPECT_EQ(e->period, 100);
    EXPECT_EQ(e->nbparticle, 10);
    EXPECT_EQ(e->bitmap, nullptr);
    EXPECT_NE(zu_particle_getglobal()->bitmap, last.bitmap);
    expectuninstalled();
    EXPECT_FALSE(zu_winbox_windowislive(last.window));
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, AnEmitterTakenInIsShownScaledAndWrittenBackScaled)
{
    zu_tparticleemitter* given = zu_particle_emitternew();
    ASSERT_NE(given, nullptr);
    given->startscale = 0.5f;
    given->endscale = 2.0f;
    given->vector[0] = 0.01f;   // x 4096: 40.96, truncated
    given->vector[2] = -0.25f;
    given->rotation[1] = -0.5f;  // x 32
    given->gravityspeed = 0.05f;
    given->gravityfactor = 0.0002f;
    given->startcolortime[0] = 300;  // colour time
    given->startcolortime[1] = 700;  // alpha time
    given->collision = 5;            // any non-zero flag ticks its box
    given->render = 3;
    std::strcpy(given->materialname, "stone");
    std::strcpy(given->modelname, "rock");
    InputScript s;
    s.at(400, 300, 2);
    zu_tparticleemitter* e = edit(s, given);
    ASSERT_EQ(e, given);
    const Seen& first = g_seen.front();
    const std::pair<const char*, int32_t> shown[] = {
        {"Start scale", 128},      {"End scale", 512},        {"Vector x", 40},
        {"Vector z", -1024},       {"Rotation y", -16},       {"Gravity speed", 32},
        {"Gravity factor", 128},   {"Start color time", 300}, {"Start alpha time", 700},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(first.value(name), value) << name;
    EXPECT_EQ(first.render, "flattrans");
    EXPECT_EQ(first.material, "stone");
    EXPECT_EQ(first.model, "rock");
    // Written back with the table's divisions.
    EXPECT_EQ(e->vector[0], 40 / 4096.0f);
    EXPECT_EQ(e->vector[2], -0.25f);
    EXPECT_EQ(e->rotation[1], -0.5f);
    EXPECT_EQ(e->endscale, 2.0f);
    EXPECT_EQ(e->collision, 1);
    EXPECT_EQ(e->startcolortime[0], 300);
    EXPECT_EQ(e->startcolortime[1], 700);
    EXPECT_STREQ(e->materialname, "stone");
    EXPECT_EQ(e->render, 3);
    EXPECT_EQ(e->bitmap, nullptr);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, TheEmitterFollowsThePointerAndSitsMidPreviewOverThePanel)
{
    InputScript s;
    s.at(500, 300, 3).at(100, 300, 3).at(300, 100, 3);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    // The emitter is placed from the input of the frame before.
    std::vector<std::pair<float, float>> places;
    for (const Seen& seen : g_seen)
        if (places.empty() || places.back() != std::make_pair(seen.pos[0], seen.pos[1]))
            places.emplace_back(seen.pos[0], seen.pos[1]);
    const std::vector<std::pair<float, float>> expected = {
        {kMiddleX, kMiddleY}, {500.0f, 300.0f}, {kMiddleX, kMiddleY}, {300.0f, 100.0f}, {kMiddleX, kMiddleY}};
    EXPECT_EQ(places, expected);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, TheFourthRenderNameOfThePopUpSetsRender3)
{
    const int32_t fh = zu_winbox_getfontsizey(2);
    const int32_t listy = kTop + 2 * 125 + zu_winbox_skinh(ZU_WINBOX_SKIN_DROPLIST);
    InputScript s;
    press(s, 4, 125);               // the drop list
    s.click(8 + 20, listy + 10 + 3 * fh + fh / 2);  // the 4th row
    s.at(400, 300, 2);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->render, 3);
    EXPECT_EQ(g_seen.back().render, "flattrans");
    zu_particle_emitterfree(e);
}

// The window is taller than the screen: the pointer resting over it on the
// screen's lowest lines scrolls it until its last rows are on screen, where a
// press reaches them; resting just under the menu bar scrolls it back.
TEST_F(ParticleEditor, ThePanelScrollsSoThatEveryControlComesOnScreen)
{
    InputScript s;
    s.at(100, SH - 1, 80).at(100, 300, 2).at(100, kTop + 1, 80).at(400, 300, 2);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    zu_particle_emitterfree(e);
    const Seen* lowest = &g_seen.front();
    for (const Seen& seen : g_seen)
        if (seen.windowy < lowest->windowy) lowest = &seen;
    const Seen& first = g_seen.front();
    EXPECT_EQ(first.windowy, kTop);
    EXPECT_EQ(g_seen.back().windowy, kTop);  // scrolled back under the menu bar
    ASSERT_EQ(first.controls.size(), lowest->controls.size());
    ASSERT_GT(first.controls.size(), 60u);
    auto onscreen = [](const Seen::Place& p) { return p.top >= kTop && p.bottom <= SH; };
    for (size_t i = 0; i < first.controls.size(); i++)
        EXPECT_TRUE(onscreen(first.controls[i]) || onscreen(lowest->controls[i]))
            << first.controls[i].name << " lies at " << first.controls[i].top << " or " << lowest->controls[i].top;

    // Scrolled: a press on "Nb particles"' spinner, in the transmitter's rows, counts one up.
    g_seen.clear();
    InputScript t;
    t.at(100, SH - 1, 80);
    t.click(2 * 4 + 3, lowest->windowy + 2 * 383 + 2);
    t.at(400, 300, 2);
    e = edit(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nbparticle, 11);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, SaveWithoutANameAsksForOneAndSaveAsNamesTheFile)
{
    // Save: no current name, so the selector is asked each time.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "first.ptc");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "again.ptc");
    // Save as names the file; the next Save writes it without asking.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "named.ptc");
    InputScript s;
    menu(s, 2);
    s.at(400, 300);
    menu(s, 2);
    s.at(400, 300);
    menu(s, 3);
    press(s, 4, 211);  // Lifecountspinner's upper half: 601
    s.at(400, 300);
    menu(s, 2);
    s.at(400, 300);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    EXPECT_EQ(g_seen.back().filename, "named.ptc");
    const std::pair<const char*, int32_t> files[] = {{"first.ptc", 600}, {"again.ptc", 600}, {"named.ptc", 601}};
    for (const auto& [name, lifecount] : files) {
        SCOPED_TRACE(name);
        zu_tparticleemitter* saved = zu_particle_emitterload(name);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->lifecount, lifecount);
        EXPECT_EQ(saved->nbparticle, 10);
        zu_particle_emitterfree(saved);
    }
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, LoadTakesTheFileAndItsBitmapAndAFileWithoutEmitterStartsAfresh)
{
    zu_tbitmap* stone = picture("stone", 200, 100, 50);
    zu_bitmap_save(stone, "stone.bpk");
    zu_bitmap_free(stone);
    zu_tparticleemitter* stored = zu_particle_emitternew();
    ASSERT_NE(stored, nullptr);
    stored->nbparticle = 33;
    stored->period = 250;
    std::strcpy(stored->materialname, "stone");
    writeptc("fx.ptc", stored);
    zu_particle_emitterfree(stored);
    {
        const int32_t f = zu_file_open("junk.ptc", nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(f, 0);
        zu_file_write(f, "not an emitter, only bytes", 26);
        zu_file_close(f);
    }
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "fx.ptc");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "junk.ptc");
    InputScript s;
    s.at(400, 300);
    menu(s, 1);
    s.at(400, 300, 2);
    menu(s, 1);
    s.at(400, 300, 2);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    // After the first load: the file's values, its name and the bitmap its
    // material names.
    const Seen* first = nullptr;
    for (const Seen& seen : g_seen)
        if (seen.filename == "fx.ptc") first = &seen;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value("Nb particle"), 33);
    EXPECT_EQ(first->value("Period"), 250);
    EXPECT_EQ(first->material, "stone");
    EXPECT_EQ(first->bitmapw, 32);
    EXPECT_TRUE(first->emitterbitmap);
    // After the second: a new edit with the defaults, no file name.
    const Seen& last = g_seen.back();
    EXPECT_EQ(last.filename, "");
    EXPECT_EQ(last.value("Nb particle"), 10);
    EXPECT_EQ(last.bitmapname, "Particle");
    EXPECT_TRUE(last.emitterbitmap);
    EXPECT_EQ(e->nbparticle, 10);
    EXPECT_EQ(e->bitmap, nullptr);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, LoadBitmapTakesThePictureAndACancelLeavesAFreshDefault)
{
    zu_voxemimports_set(&kPictures);
    g_pictures.queue.push_back(picture("brick", 255, 0, 0));
    InputScript s;
    s.at(400, 300);
    menu(s, 4);  // Load bitmap: "brick"
    s.at(400, 300, 2);
    menu(s, 4);  // Load bitmap: cancelled
    s.at(400, 300, 2);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(g_pictures.calls, 2);
    std::vector<std::string> materials, bitmaps;
    for (const Seen& seen : g_seen) {
        EXPECT_TRUE(seen.emitterbitmap);
        if (materials.empty() || materials.back() != seen.material || bitmaps.back() != seen.bitmapname) {
            materials.push_back(seen.material);
            bitmaps.push_back(seen.bitmapname);
        }
    }
    EXPECT_EQ(materials, (std::vector<std::string>{"", "brick", ""}));
    EXPECT_EQ(bitmaps, (std::vector<std::string>{"Particle", "brick", "Particle"}));
    EXPECT_STREQ(e->materialname, "");
    EXPECT_EQ(e->bitmap, nullptr);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, TheBackgroundPictureFillsThePreviewBesideABlackPanel)
{
    zu_voxemimports_set(&kPictures);
    g_pictures.queue.push_back(picture("sky", 0, 0, 255));
    g_keepscreen = true;
    InputScript s;
    s.at(400, 300);
    menu(s, 5);  // Load backgrnd
    s.at(400, 300, 3);
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    const Seen& last = g_seen.back();
    EXPECT_EQ(last.backcolor[1], 255);
    EXPECT_EQ(last.backcolor[2], 255);
    EXPECT_EQ(last.backcolor[3], 255);
    // A corner of the preview far from the pointer and the particles.
    auto word = [&](int32_t x, int32_t y) {
        return uint16_t(last.screen[size_t(y * SW + x) * 2] | last.screen[size_t(y * SW + x) * 2 + 1] << 8);
    };
    EXPECT_EQ(word(SW - 3, SH - 3), 0x001F);  // blue, modulated by white
    EXPECT_EQ(word(SW - 3, 30), 0x001F);
    zu_particle_emitterfree(e);
}

TEST_F(ParticleEditor, ThePreviewLaunchesAndDrawsParticlesAtThePointer)
{
    g_keepscreen = true;
    InputScript s;
    s.at(450, 300, 12);  // 12 frames of 20 ms: the period of 100 ms ran out twice
    zu_tparticleemitter* e = edit(s);
    ASSERT_NE(e, nullptr);
    const Seen* seen = nullptr;
    for (const Seen& x : g_seen)
        if (x.pos[0] == 450.0f && x.particles > 0) seen = &x;
    ASSERT_NE(seen, nullptr) << "no particle launched at the pointer";
    EXPECT_GE(seen->particles, 10);
    // Something drawn left of the pointer (the cursor lies right of it).
    int32_t lit = 0;
    for (int32_t y = 270; y < 330; y++)
        for (int32_t x = 400; x < 446; x++)
            lit += (seen->screen[size_t(y * SW + x) * 2] | seen->screen[size_t(y * SW + x) * 2 + 1]) != 0;
    EXPECT_GT(lit, 0);
    zu_particle_emitterfree(e);
}

}  // namespace particleeditortest
