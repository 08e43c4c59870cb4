// The disc's sample screens as drawn: the quads the recording back end
// receives (material, mode, alpha, corners with their texture coordinates)
// against the lists in data/, and the frame the software road presents
// against its pinned hash. The form's keyboard is drawn as built, after a
// shift and after the layout key; the motion screen's controller at fixed
// times of its back-and-forth run (one list, a section per time). The lists
// of these two also give each quad's colour. The sample level loads no text
// table, so a text id draws the locales' missing-text line (the keyboard's
// shift and backspace keys carry the id DEFAULT).
// ZU_UPDATE_GOLDEN=1 rewrites the lists and prints the new hashes to paste
// below. Each frame is also written as a PNG in the build folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WGCursor.h"
#include "WGKeyboard.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGUtils.h"
#include "WGWidgetController.h"
#include "host/host_video.h"
#include "wgtestapp.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_material3d.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"
#include "zu_wgfixture.h"
#include "zu_wgsample.h"
#include "zu_world3d.h"

namespace wgsamplegolden {
namespace {

bool updating()
{
    const char* u = std::getenv("ZU_UPDATE_GOLDEN");
    return u && *u == '1';
}

// One line per polygon: material (its bitmap's name, "-" for none), mode,
// alpha, with colour the first corner's red, green and blue, then each corner
// as x y : u v. On the screen-space road the back end gets pixels, 1 / depth
// and the attributes times 65536 / depth: the texture coordinates are given
// back in texture units (256 a side), the colour as the back end's values.
std::string describe(const std::vector<zu_trecord3dpoly>& polys, bool colour = false)
{
    std::string out;
    char line[160];
    for (const zu_trecord3dpoly& p : polys) {
        const char* material = p.material && p.material->bitmap ? zu_bitmap_getname(p.material->bitmap) : "-";
        std::snprintf(line, sizeof line, "%s mode %d alpha %d |", material, p.mode, p.alpha);
        out += line;
        if (colour && !p.v.empty()) {
            const std::vector<float>& v = p.v[0];
            const float w = v[2] != 0.0f ? 65536.0f * v[2] : 1.0f;
            std::snprintf(line, sizeof line, " rgb %.2f %.2f %.2f |", v[3] / w, v[4] / w, v[5] / w);
            out += line;
        }
        for (const std::vector<float>& v : p.v) {
            const float w = v[2] != 0.0f ? 65536.0f * v[2] : 1.0f;
            std::snprintf(line, sizeof line, " %.2f %.2f : %.2f %.2f |", v[0], v[1], v[6] / w, v[7] / w);
            out += line;
        }
        out += "\n";
    }
    return out;
}

void compareGolden(const std::string& got, const std::string& file)
{
    const std::filesystem::path path = std::filesystem::path(ZU_TEST_DATA_DIR) / file;
    if (updating()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << got;
        std::printf("rewrote %s\n", path.string().c_str());
        return;
    }
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f.good()) << path << " (ZU_UPDATE_GOLDEN=1 writes it)";
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(got, s.str()) << file << " (ZU_UPDATE_GOLDEN=1 rewrites it)";
}

// The screen's pixels as RGB bytes, hashed; the frame is also written as a
// PNG in the build folder for a reader (the name's stem, ".png").
uint64_t frameHash(const std::string& golden)
{
    const auto* fb = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(w) * size_t(h) * 3);
    for (int32_t i = 0; i < w * h; ++i) {
        const int32_t p = fb[2 * i] | (fb[2 * i + 1] << 8);
        rgb.push_back(uint8_t((p >> 8) & 0xF8));
        rgb.push_back(uint8_t(((p >> 5) & 63) << 2));
        rgb.push_back(uint8_t((p & 31) << 3));
    }
    const std::vector<uint8_t> png = host::encodePng(w, h, rgb.data());
    std::ofstream(std::filesystem::path(ZU_TEST_OUTPUT_DIR) / (std::filesystem::path(golden).stem().string() + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return host::frameHash(rgb.data(), rgb.size());
}

class SampleGame : public WGTestMiniGame {
public:
    explicit SampleGame(WGTestRecord* record) : WGTestMiniGame(record, kWGSampleLevel) {}
};

// The sample mini game loaded and installed (its lists: sprite sets, font,
// sounds, and the screen list building the flat screen), the callbacks of
// the sample table registered, the cursors hidden.
class WGSampleGoldenTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        zu_font_install();  // as the kernel installs it for the game
        WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
        app = new WGTestApp();
        wgSampleRegisterCallbacks();
        zu_singleton<WGScreenManager>::getinstance()->m_bBuildFromCfg = 1;
        game = new SampleGame(&record);
        game->Load();
        app->AfterGameLoad();
        // The sample level's world is empty (no bitmap list): the disc's
        // font pictures (the screens' and the keyboard's) go into it, as a
        // game level's list would put them, so that the fonts have their
        // glyphs.
        ASSERT_NE(game->m_pBase, nullptr);
        for (const char* font : {"Font_Lucida", "Font_Enigmatic"}) {
            zu_bitmap* glyphs = WGUtils::LoadBitmap((std::string("bitmaps/") + font + ".bpk").c_str(), nullptr, 0);
            ASSERT_NE(glyphs, nullptr) << font;
            zu_bitmap_setname(glyphs->getbaseclass(), font);
            zu_base_insertbitmap(game->m_pBase->getbaseclass(), glyphs->getbaseclass());  // the level keeps a copy
        }
        game->Install();
        app->AfterGameInstall();
        game->Start();
        for (int32_t r = 0; r < 4; ++r) zu_singleton<WGCursor>::getinstance()->SetVisible(0, r);
        // The software rasteriser on a 256 x 256 screen: GUI units are pixels.
        zu_kestrune::uninstalleng3d();
        zu_screen_insertmode(256, 256, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(256, 256, 16, -1, "");
        if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
        zu_eng3d_install(0, 4096);
        software = ptr_teng3d.backend;
        world = zu_base_getworld3d(game->m_pBase->getbaseclass());
        zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
    }

    void TearDown() override
    {
        if (world) zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
        if (game) {
            game->Uninstall();
            delete game;
            app->AfterGameUninstall();
        }
        delete app;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // One frame: the application's update (input pass, screens), then the
    // screens drawn by the renderer installed here.
    void frame()
    {
        game->Update();
        app->Update();
        draw();
    }

    // The screens drawn by the renderer installed here, without an update.
    static void draw()
    {
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        zu_singleton<WGScreenManager>::getinstance()->Render();
        zu_eng3d_end3d();
        zu_eng3d_flush();
    }

    // The quads of one draw (or update and draw) on the recording back end,
    // with their colour; the software road is put back after it.
    template <class Step>
    std::string recorded(Step step)
    {
        zu_testrecord3d_install();
        zu_testrecord3d_clear();
        step();
        const std::string quads = describe(zu_testrecord3d_polygons(), true);
        zu_eng3d_setbackendtable(&software);
        return quads;
    }

    // An element screen of the sample built whole, or null; the manager
    // deletes its screens.
    static WGScreen* buildScreen(const char* name, const char* file)
    {
        auto* screen = new WGScreen();
        WGScreenDesc desc;
        desc.m_sName = name;
        return screen->Create(&desc) == 1 && screen->AddWidgets(file) == 1 ? screen : nullptr;
    }

    WGTestApp* app = nullptr;
    SampleGame* game = nullptr;
    zu_teng3dbackend software{};
    zu_tworld3d* world = nullptr;
    WGTestRecord record;
};

// The element screen and the flat screen of the level's list, each shown
// alone: its frame on the software road, then the next frame's quads on the
// recording back end.
TEST_F(WGSampleGoldenTest, SampleScreensDrawAsPinned)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* element = buildScreen(kWGSampleScreenName, kWGSampleScreenFile);
    ASSERT_NE(element, nullptr);
    WGScreen* flat = manager->GetScreen(zu_string(kWGSampleFlatName));
    ASSERT_NE(flat, nullptr);

    struct Case {
        WGScreen* screen;
        const char* golden;
        uint64_t hash;
    } const cases[] = {
        {element, "wgsample_screen_quads.txt", 0xfe0e968e791ee1b9ull},
        {flat, "wgsample_flat_quads.txt", 0xdcaed0806270cf21ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (manager->m_pCurrentScreen) manager->m_pCurrentScreen->Hide();
        ASSERT_EQ(c.screen->Display(), 1);
        // A few frames settle the screen; the frame is taken on the software
        // road, then the next one's quads on the recording back end (nothing
        // moves between the two: the animated image stays on its first
        // frame for 125 ms).
        for (int32_t i = 0; i < 3; ++i) frame();
        const uint64_t hash = frameHash(c.golden);
        zu_testrecord3d_install();
        zu_testrecord3d_clear();
        frame();
        const std::string quads = describe(zu_testrecord3d_polygons());
        compareGolden(quads, c.golden);
        if (updating())
            std::printf("%s: hash 0x%016llxull\n", c.golden, static_cast<unsigned long long>(hash));
        else
            EXPECT_EQ(hash, c.hash) << "0x" << std::hex << hash;
        zu_eng3d_setbackendtable(&software);
    }
}

// The form screen with its keyboard, the pointer at rest in the empty band:
// as built (azerty, upper case), after a shift (lower case) and after the
// layout key (qwerty, the layout key reading "alpha"). The keyboard's
// operations are called directly; the labels keep their measures.
TEST_F(WGSampleGoldenTest, FormKeyboardDrawsAsPinned)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* form = buildScreen(kWGSampleFormName, kWGSampleFormFile);
    ASSERT_NE(form, nullptr);
    auto* keyboard = dynamic_cast<WGKeyboard*>(form->GetWidgetByName("TestKeyboard", nullptr));
    ASSERT_NE(keyboard, nullptr);
    auto* layoutKey = dynamic_cast<WGKeyboardKey*>(form->GetWidgetByName("TestKeyboard#azerty", nullptr));
    ASSERT_NE(layoutKey, nullptr);
    zu_singleton<WGCursor>::getinstance()->m_vPosition[0] = {128.0f, 244.0f};
    if (manager->m_pCurrentScreen) manager->m_pCurrentScreen->Hide();
    ASSERT_EQ(form->Display(), 1);

    auto row = [&](int32_t r) {
        std::u16string out;
        for (int32_t k = 0; k < 10; ++k) out += keyboard->GetKey(r, k)->GetText();
        return out;
    };
    struct Case {
        const char* golden;
        void (WGKeyboard::*change)();  // null: as built
        const char16_t* row1;
        const char16_t* layoutText;
        uint64_t hash;
    } const cases[] = {
        {"wgsample_form_quads.txt", nullptr, u"AZERTYUIOP", u"qwerty", 0xf6b98da599add1d9ull},
        {"wgsample_form_shift_quads.txt", &WGKeyboard::ChangeMajState, u"azertyuiop", u"qwerty", 0x24888b4a2cd91d59ull},
        {"wgsample_form_layout_quads.txt", &WGKeyboard::ChangeQwertyState, u"qwertyuiop", u"alpha", 0x7ad218d15f9ece69ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.change) (keyboard->*c.change)();
        // The lists must show the keyboard in the state meant.
        EXPECT_EQ(row(1), std::u16string(c.row1));
        EXPECT_EQ(std::u16string(layoutKey->GetText()), std::u16string(c.layoutText));
        for (int32_t i = 0; i < 3; ++i) frame();
        const uint64_t hash = frameHash(c.golden);
        compareGolden(recorded([&] { frame(); }), c.golden);
        if (updating())
            std::printf("%s: hash 0x%016llxull\n", c.golden, static_cast<unsigned long long>(hash));
        else
            EXPECT_EQ(hash, c.hash) << "0x" << std::hex << hash;
    }
}

// The motion screen of the level's list and its controller (type 2, one run
// a second) at fixed times: each step updates the screen once with a frame
// of the given length, then draws it. The curves start where the file puts
// the widgets; the run turns at exactly 1.0 (the overshoot dropped) and
// comes back. One list, a section per time.
TEST_F(WGSampleGoldenTest, MotionControllerRunsAsPinned)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* motion = manager->GetScreen(zu_string(kWGSampleMotionName));
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->m_pControllerList->getnbcell(), 1);
    WGWidgetController* controller = *(*motion->m_pControllerList)[0];
    ASSERT_EQ(controller->GetControlCount(), 2);
    // While another screen is shown, the hidden motion screen does not run
    // its controller (nor does it draw: the flat screen's list above has
    // none of its quads).
    WGScreen* flat = manager->GetScreen(zu_string(kWGSampleFlatName));
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->Display(), 1);
    for (int32_t i = 0; i < 3; ++i) frame();
    EXPECT_EQ(controller->GetProgress(), 0.0f);
    ASSERT_EQ(flat->Hide(), 1);
    ASSERT_EQ(motion->Display(), 1);

    struct Step {
        int32_t atMs;     // time since the run began
        int32_t frameMs;  // 0: no update, the curves applied at progress 0
        float progress;
        float direction;
        const char* note;
    } const steps[] = {
        {0, 0, 0.0f, 1.0f, "the widgets where the file puts them"},
        {250, 250, 0.25f, 1.0f, "first segments"},
        {500, 250, 0.5f, 1.0f, "the second segments begin"},
        {750, 250, 0.75f, 1.0f, "second segments"},
        {1250, 500, 1.0f, -1.0f, "turned at the end"},
        {1500, 250, 0.75f, -1.0f, "on the way back"},
        {2000, 500, 0.25f, -1.0f, "on the way back"},
    };
    std::string quads;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        if (s.frameMs == 0) {
            controller->UpdateWidgets();
        } else {
            zu_sys::forcetimer(float(s.frameMs));
            motion->Update();
            zu_sys::forcetimer(0.0f);
        }
        EXPECT_EQ(controller->GetProgress(), s.progress);
        EXPECT_EQ(controller->m_fDirection, s.direction);
        draw();
        frameHash("wgsample_motion_" + std::to_string(s.atMs) + "ms");  // the PNG for a reader
        char header[128];
        std::snprintf(header, sizeof header, "# %d ms: progress %.2f, %s (%s)\n", s.atMs, double(s.progress),
                      s.direction > 0.0f ? "forward" : "backward", s.note);
        quads += header;
        quads += recorded([] { draw(); });
    }
    compareGolden(quads, "wgsample_motion_quads.txt");
}

}  // namespace
}  // namespace wgsamplegolden
