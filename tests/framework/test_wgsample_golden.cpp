// The disc's sample screens as drawn: the quads the recording back end
// receives (material, mode, alpha, corners with their texture coordinates)
// against the lists in data/, and the frame the software road presents
// against its pinned hash. ZU_UPDATE_GOLDEN=1 rewrites the lists and prints
// the new hashes to paste below.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WGCursor.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGUtils.h"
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
// alpha, then each corner as x y : u v. On the screen-space road the back end
// gets pixels, 1 / depth and the attributes times 65536 / depth: the texture
// coordinates are given back in texture units (256 a side).
std::string describe(const std::vector<zu_trecord3dpoly>& polys)
{
    std::string out;
    char line[160];
    for (const zu_trecord3dpoly& p : polys) {
        const char* material = p.material && p.material->bitmap ? zu_bitmap_getname(p.material->bitmap) : "-";
        std::snprintf(line, sizeof line, "%s mode %d alpha %d |", material, p.mode, p.alpha);
        out += line;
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
// PNG in the build folder for a reader (the golden list's name, ".png").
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
        // font picture goes into it, as a game level's list would put it,
        // so that the font has its glyphs.
        ASSERT_NE(game->m_pBase, nullptr);
        zu_bitmap* glyphs = WGUtils::LoadBitmap("bitmaps/Font_Lucida.bpk", nullptr, 0);
        ASSERT_NE(glyphs, nullptr);
        zu_bitmap_setname(glyphs->getbaseclass(), "Font_Lucida");
        zu_base_insertbitmap(game->m_pBase->getbaseclass(), glyphs->getbaseclass());  // the level keeps a copy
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
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        zu_singleton<WGScreenManager>::getinstance()->Render();
        zu_eng3d_end3d();
        zu_eng3d_flush();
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
    if (!wgKeyFilesRead()) GTEST_SKIP() << "the key files are not built";
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    auto* element = new WGScreen();  // the manager deletes its screens
    WGScreenDesc desc;
    desc.m_sName = kWGSampleScreenName;
    ASSERT_EQ(element->Create(&desc), 1);
    ASSERT_EQ(element->AddWidgets(kWGSampleScreenFile), 1);
    WGScreen* flat = manager->GetScreen(zu_string(kWGSampleFlatName));
    ASSERT_NE(flat, nullptr);

    struct Case {
        WGScreen* screen;
        const char* golden;
        uint64_t hash;
    } const cases[] = {
        {element, "wgsample_screen_quads.txt", 0x5a94ea7d7ddb30cdull},
        {flat, "wgsample_flat_quads.txt", 0x99ad366ac39be4e1ull},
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

}  // namespace
}  // namespace wgsamplegolden
