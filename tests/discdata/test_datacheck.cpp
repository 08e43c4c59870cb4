// The disc's archive, manifest and validator: every file of the authored
// disc loads with its reader; on a small disc built here the validator
// passes, and names the missing item and the file that refers to it when one
// sprite, widget, text id, animation, sound or cached texture is taken away;
// two packings of the same files are the same bytes; a changed byte inside
// the archive is found.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_bitmap.h"
#include "zu_datacheck.h"
#include "zu_discpack.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_base.h"
#include "zu_forge_arena.h"
#include "zu_forge_scenes.h"
#include "zu_material3d.h"
#include "zu_packfile.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sound.h"
#include "zu_testfixture.h"
#include "zu_toolkit.h"
#include "zu_world3d.h"

namespace fs = std::filesystem;

namespace {

std::string readhost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the small disc leaves out (one item each).
enum class Drop { Nothing, Sprite, Widget, TextId, Animation, Sound, MaleAnimation, CachedTexture };

// A key file from "name = value" pairs, in order.
void keyfile(zu_disc::Tool& t, const std::string& name,
             const std::vector<std::pair<std::string, std::string>>& keys)
{
    t.writeengine(name, [&](const char* memory) {
        zu_tfield* f = zu_field_new();
        for (const auto& [k, v] : keys) zu_field_insertkey(f, k.c_str(), v.c_str(), "");
        zu_field_save(f, memory);
        zu_field_free(f);
    });
}

// A localisation table as the localisation tool packs it.
std::string localetable(const std::vector<std::string>& ids)
{
    std::u16string text = u"\xFEFF";
    for (const std::string& id : ids) {
        const std::string line = id + ", \"\", \"" + id + " text\", 0\r\n";
        text += std::u16string(line.begin(), line.end());
    }
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    const char* memory = "fixture.locale";
    zu_filememory_directcreate(memory);
    zu_packfile_save(memory, "locales", bytes.data(), 0, int(bytes.size()), "", 0);
    std::string packed = zu_tool::memoryfile(memory);
    zu_filememory_uninstall(memory);
    return packed;
}

// The small disc: a level (its configuration and lists), a sprite set with
// its texture, a font, a screen with one button, the English and German
// tables, an animation and a sound; packed and ready for the validator.
struct SmallDisc {
    fs::path root;
    zu_datacheck::Settings settings;

    explicit SmallDisc(Drop drop, const std::string& folder = "small")
    {
        root = zu_test_tmpdir() / folder;
        settings = {root / "disc", root / "work", root / "data"};
        zu_disc::Tool t("fixture", settings.data, settings.disc, settings.work);
        // Both levels stand in one world (read once by the validator).
        keyfile(t, "config/Menu/Test.cfgb", {{"Directory", "levels/Test"}, {"Fov", "60"},
                                            {"LevelFile", "levels/Arena"}, {"ShadowSprite", "ShadowSprite"}});
        zu_tbase* arena = zu_forge_arena();
        t.writeengine("levels/Arena.wld", [&](const char* m) { zu_base_save(arena, m); });

        keyfile(t, "levels/Test/SpriteSets.cfgb", {{"SPRITESET_COUNT", "1"}, {"SPRITESET_PATH", "config/SpriteSets/"},
                                                  {"SPRITESET_EXT", ".cfg"}, {"1", "Panel"}});
        keyfile(t, "levels/Test/Fonts.cfgb", {{"FONT_COUNT", "1"}, {"FONT_PATH", "config/Font/"}, {"FONT_EXT", ".cfg"},
                                             {"BITMAP_PATH", "bitmaps/"}, {"BITMAP_EXT", ".bpk"}, {"1", "Font_T"}});
        // A side level no key-file row names (as the framework's sample
        // level): one row asks it for its sound; it holds no sprite (no
        // shadow), which the rows for every level must not ask of it.
        keyfile(t, "config/Menu/Side.cfgb", {{"Directory", "levels/Side"}, {"LevelFile", "levels/Arena"}});
        keyfile(t, "levels/Side/SpriteSets.cfgb", {{"SPRITESET_COUNT", "0"}, {"SPRITESET_PATH", "config/SpriteSets/"},
                                                  {"SPRITESET_EXT", ".cfg"}});
        keyfile(t, "levels/Side/Fonts.cfgb", {{"FONT_COUNT", "1"}, {"FONT_PATH", "config/Font/"}, {"FONT_EXT", ".cfg"},
                                             {"BITMAP_PATH", "bitmaps/"}, {"BITMAP_EXT", ".bpk"}, {"1", "Font_T"}});
        keyfile(t, "levels/Side/Bitmaps.cfgb", {{"BITMAP_COUNT", "0"}});
        keyfile(t, "levels/Side/Particles.cfgb", {{"PARTICLES_COUNT", "0"}});
        keyfile(t, "levels/Side/Sounds.cfgb", {{"ChildCountSound", "1"}, {"Sound0name", "Click"},
                                              {"Sound0volume", "1.0"}, {"Sound0ChildCountFile", "1"},
                                              {"Sound0File0name", "click.snd"}});
        keyfile(t, "levels/Test/Bitmaps.cfgb", {{"BITMAP_COUNT", "0"}});
        keyfile(t, "levels/Test/Particles.cfgb", {{"PARTICLES_COUNT", "0"}});
        std::vector<std::pair<std::string, std::string>> sounds = {{"ChildCountSound", "1"}};
        sounds.push_back({"Sound0name", drop == Drop::Sound ? "Other" : "Click"});
        sounds.insert(sounds.end(), {{"Sound0volume", "1.0"}, {"Sound0ChildCountFile", "1"},
                                     {"Sound0File0name", "click.snd"}});
        keyfile(t, "levels/Test/Sounds.cfgb", sounds);
        std::vector<std::pair<std::string, std::string>> set = {{"TextureSize", "64"}, {"ChildCountSprite", "2"},
                                                                {"Sprite0Name", "ShadowSprite"},
                                                                {"Sprite0Pos", "0,0,32,32"}};
        set.push_back({"Sprite1Name", drop == Drop::Sprite ? "ButtonDown" : "ButtonUp"});
        set.push_back({"Sprite1Pos", "32,0,32,32"});
        keyfile(t, "config/SpriteSets/Panel.cfgb", set);
        keyfile(t, "config/Font/Font_T.cfgb", {{"StartChar", "32"}, {"NbChar", "96"}, {"CharSizeX", "8"},
                                             {"CharSizeY", "8"}, {"NbCharX", "16"}});
        // The cached textures hold the kinds the game switches on.
        const int32_t kinds[] = {0, 1, 0, 1, 1, 0, 0, 1};
        for (int32_t k = 0; k < 8; k++) zu_material3d_setcachedtexturedirectorymask(k, kinds[k]);
        // The world's cached textures, as the disc's texture step writes them
        // (the first one left out when the case asks).
        for (int32_t m = 0; m < arena->world->nbmaterial; m++) {
            zu_tbitmap* b = arena->world->material[m].bitmap;
            if (!b || (drop == Drop::CachedTexture && m == 0)) continue;
            t.writeengine(std::string("textures_wii/") + zu_bitmap_getname(b) + ".txc",
                          [&](const char* name) { zu_material3d_generatetxc(b, name); });
        }
        zu_base_free(arena);
        for (const char* base : {"Panel", "Font_T"}) {
            zu_tbitmap* b = zu_bitmap_create(base, 64, 64, 32);
            t.writeengine(std::string("bitmaps/") + base + ".bpk", [&](const char* m) { zu_bitmap_save(b, m); });
            t.writeengine(std::string("textures_wii/") + base + ".txc",
                          [&](const char* m) { zu_material3d_generatetxc(b, m); });
            zu_bitmap_free(b);
        }
        keyfile(t, "config/Screen/Test.cfgb",
                {{"ChildCountObject", "1"},
                 {"Object0classname", "WGButton"},
                 {"Object0ChildCountWidget", "1"},
                 {"Object0Widget0name", drop == Drop::Widget ? "CancelButton" : "OkButton"},
                 {"Object0Widget0callback", "LaunchPopup"},
                 {"Object0Widget0arg", "POPUP_OK"},
                 {"Object0Widget0clickedSound", "Click"},
                 {"Object0ChildCountButton", "1"},
                 {"Object0Button0id", "OK_TEXT"},
                 {"Object0Button0font", "Font_T"},
                 {"Object0Button0unfocusedSpriteName", "ButtonUp"}});
        zu_tsound* s = zu_sound_create("Click", 16000, 0, 1600);
        t.writeengine("sounds_wii/click.snd", [&](const char* m) { zu_sound_save(s, m); });
        zu_sound_free(s);
        // The exercise catalogue: one stretch, played by both sexes.
        keyfile(t, "config/Exercises/Exercises.cfgb", {{"ChildCountExercise", "1"}, {"Exercise0id", "1"},
                                                      {"Exercise0animName", "WAVE"}, {"Exercise0type", "3"},
                                                      {"Exercise0group", "3"}});
        zu_tscn3d* scene = zu_forge_animscene();
        if (drop != Drop::Animation)
            t.writeengine("animations/FEMALE_WAVE.anm", [&](const char* m) { zu_scn3d_save(scene, m); });
        if (drop != Drop::MaleAnimation)
            t.writeengine("animations/MALE_WAVE.anm", [&](const char* m) { zu_scn3d_save(scene, m); });
        zu_scn3d_free(scene);
        t.writework("locgen/locales_EN.pak", localetable({"POPUP_OK", "OK_TEXT", "NAMEEXO1"}));
        t.writework("locgen/locales_DE.pak",
                    localetable(drop == Drop::TextId ? std::vector<std::string>{"POPUP_OK", "NAMEEXO1"}
                                                     : std::vector<std::string>{"POPUP_OK", "OK_TEXT", "NAMEEXO1"}));
        t.finish();
        zu_disc::Tool pack("discpack", settings.data, settings.disc, settings.work);
        zu_discpack::run(pack, {"fixture"});
        pack.finish();
    }

    // The names the code of this small game looks up.
    static std::vector<zu_datacheck::Table> tables()
    {
        static const WGDiscName rows[] = {
            {WGDiscKind::KeyFile, "config/Menu/Test.cfg", nullptr, 0},
            {WGDiscKind::Key, "Directory", "config/Menu/Test.cfg", 0},
            {WGDiscKind::Screen, "config/Screen/Test", "config/Menu/Test.cfg", 0},
            {WGDiscKind::Widget, "OkButton", "config/Screen/Test", 0},
            {WGDiscKind::WidgetClass, "WGButton", nullptr, 0},
            {WGDiscKind::Callback, "LaunchPopup", nullptr, 0},
            {WGDiscKind::Sound, "Click", "config/Menu/Side.cfg", 0},
            {WGDiscKind::Sprite, "ShadowSprite", nullptr, 0},
            {WGDiscKind::Font, "Font_T", nullptr, 0},
            {WGDiscKind::Sound, "Click", "config/Menu/Test.cfg", 0},
            {WGDiscKind::Animation, "animations/FEMALE_WAVE.anm", nullptr, 0},
            {WGDiscKind::File, "bitmaps/strapB_640x480_en.bpk", nullptr, kWGDiscOptional},
        };
        return {{"SmallTable", rows, int32_t(sizeof rows / sizeof rows[0])}};
    }

    zu_datacheck::Report check() const
    {
        zu_datacheck::Report report;
        EXPECT_TRUE(zu_datacheck::check(settings, tables(), &report));
        return report;
    }
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += "  " + l + "\n";
    return all;
}

class DiscData : public ZuTest {};

TEST_F(DiscData, TheSmallDiscPasses)
{
    SmallDisc disc(Drop::Nothing);
    zu_datacheck::Report report = disc.check();
    EXPECT_TRUE(report.failures.empty()) << joined(report.failures);
    // The optional rows are notes: the second strap is not there.
    EXPECT_NE(std::find(report.notes.begin(), report.notes.end(),
                        "file \"bitmaps/strapB_640x480_en.bpk\" referred to by SmallTable"),
              report.notes.end())
        << joined(report.notes);
    EXPECT_GT(report.filesread, 10);
}

TEST_F(DiscData, EachItemTakenAwayIsNamedWithItsReferrer)
{
    struct Case {
        Drop drop;
        const char* line;
    };
    const Case cases[] = {
        {Drop::Sprite, "sprite \"ButtonUp\" referred to by config/Screen/Test.cfgb"},
        {Drop::Widget, "widget \"OkButton\" referred to by config/Screen/Test.cfgb"},
        {Drop::TextId, "text id \"OK_TEXT\" in \"DE\" referred to by config/Screen/Test.cfgb"},
        {Drop::Animation, "file \"animations/FEMALE_WAVE.anm\" referred to by SmallTable"},
        {Drop::Sound, "sound \"Click\" referred to by config/Menu/Test.cfgb"},
        {Drop::MaleAnimation, "file \"animations/MALE_WAVE.anm\" referred to by config/Exercises/Exercises.cfgb"},
        {Drop::CachedTexture, "file \"textures_wii/arenacube.txc\" referred to by levels/Arena.wld"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SmallDisc disc(c.drop, "drop" + std::to_string(n++));
        zu_datacheck::Report report = disc.check();
        EXPECT_NE(std::find(report.failures.begin(), report.failures.end(), c.line), report.failures.end())
            << joined(report.failures);
    }
}

// No archive is "archive", one that does not mount "damaged archive".
TEST_F(DiscData, AMissingOrUnreadableArchiveFailsTheCheck)
{
    for (const char* kind : {"archive", "damaged archive"}) {
        SCOPED_TRACE(kind);
        zu_datacheck::Settings settings{zu_test_tmpdir() / (std::string("nothing ") + kind), {}, {}};
        fs::create_directories(settings.disc);
        if (std::string(kind) != "archive") std::ofstream(settings.disc / "Velvora2.dat") << "FVRT but nothing more";
        zu_datacheck::Report report;
        EXPECT_FALSE(zu_datacheck::check(settings, SmallDisc::tables(), &report));
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].rfind(std::string(kind) + " \"Velvora2.dat\" referred to by ", 0), 0u)
            << report.failures[0];
    }
}

// One byte changed inside an archived file: the file and the archive are
// named as damaged, though the archive still mounts.
TEST_F(DiscData, AChangedByteInsideTheArchiveFailsTheCheck)
{
    SmallDisc disc(Drop::Nothing, "changed");
    const fs::path path = disc.settings.disc / "Velvora2.dat";
    const char* victim = "config/Exercises/Exercises.cfgb";
    int64_t offset = -1, size = 0;
    {
        host::Config before = host::config(), config = before;
        config.discRoot = disc.settings.disc.string();
        host::setConfig(config);
        zu_filevirtual_install();
        zu_tfilevirtual* archive = zu_filevirtual_insert("Velvora2.dat", 0);
        ASSERT_NE(archive, nullptr);
        const int32_t index = zu_filevirtual_getnamedfile(archive, victim);
        ASSERT_GE(index, 0);
        offset = zu_filevirtual_getfileoffset(archive, index);
        size = zu_filevirtual_getfilesize(archive, index);
        zu_filevirtual_delete(archive);
        host::setConfig(before);
    }
    std::string bytes = readhost(path);
    ASSERT_GT(size, 8);
    ASSERT_LE(uint64_t(offset + size), bytes.size());
    bytes[size_t(offset + size - 1)] ^= 0x20;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    zu_datacheck::Report report = disc.check();
    const std::vector<std::string> wanted = {
        std::string("damaged file \"") + victim + "\" referred to by Velvora2.dat (manifest.txt)",
        "damaged archive \"Velvora2.dat\" referred to by manifest.txt"};
    for (const std::string& line : wanted)
        EXPECT_NE(std::find(report.failures.begin(), report.failures.end(), line), report.failures.end())
            << line << "\n" << joined(report.failures);
}

// Two packings of the same files: the same manifest and the same archive.
TEST_F(DiscData, TwoPackingsAreTheSameBytes)
{
    SmallDisc first(Drop::Nothing, "first");
    SmallDisc second(Drop::Nothing, "second");
    const std::string manifest = readhost(first.settings.disc / zu_discpack::kManifest);
    const std::string archive = readhost(first.settings.disc / "Velvora2.dat");
    ASSERT_FALSE(manifest.empty());
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(manifest, readhost(second.settings.disc / zu_discpack::kManifest));
    EXPECT_EQ(archive, readhost(second.settings.disc / "Velvora2.dat"));
    // Sorted, the archive last, its hash the hash of its bytes.
    std::vector<std::string> lines;
    std::istringstream in(manifest);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end() - 1, [](const std::string& a, const std::string& b) {
        return a.substr(a.find(' ', 17) + 1) < b.substr(b.find(' ', 17) + 1);
    }));
    EXPECT_EQ(lines.back(), zu_disc::Tool::hash(archive) + " " + std::to_string(archive.size()) + " Velvora2.dat");
    // A second run over the same disc rewrites nothing.
    const auto stamp = fs::last_write_time(first.settings.disc / "Velvora2.dat");
    zu_disc::Tool again("discpack", first.settings.data, first.settings.disc, first.settings.work);
    zu_discpack::run(again, {"fixture"});
    EXPECT_EQ(fs::last_write_time(first.settings.disc / "Velvora2.dat"), stamp);
}

TEST_F(DiscData, ListsThatDisagreeAboutAFileAreRefused)
{
    const fs::path work = zu_test_tmpdir() / "lists";
    fs::create_directories(work);
    std::ofstream(work / "a.list") << "0123456789abcdef 3 config/One.cfgb\n";
    std::ofstream(work / "b.list") << "fedcba9876543210 3 config/ONE.cfgb\n";
    std::ofstream(work / "c.list") << "not a line\n";
    std::vector<zu_discpack::Entry> entries;
    std::string error;
    EXPECT_FALSE(zu_discpack::readlists(work, {"a", "b"}, &entries, &error));
    EXPECT_NE(error.find("\"config/ONE.cfgb\" was also written by a"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(zu_discpack::readlists(work, {"c"}, &entries, &error));
    EXPECT_NE(error.find("c.list:1:"), std::string::npos) << error;
    // A name that leaves the disc folder is refused.
    std::ofstream(work / "e.list") << "0123456789abcdef 3 ../outside.cfgb\n";
    error.clear();
    EXPECT_FALSE(zu_discpack::readlists(work, {"e"}, &entries, &error));
    EXPECT_NE(error.find("leaves the disc folder"), std::string::npos) << error;
    // The same bytes from two steps, and a step without a list, are fine.
    std::ofstream(work / "d.list") << "0123456789abcdef 3 config/one.cfgb\n";
    EXPECT_TRUE(zu_discpack::readlists(work, {"a", "d", "missing"}, &entries, &error)) << error;
    EXPECT_EQ(entries.size(), 1u);
}

// Every file the authored disc's manifest names loads from the mounted
// archive with its reader.
TEST_F(DiscData, EveryManifestFileLoadsWithItsReader)
{
    const fs::path disc = ZU_DISC_DIR;
    const std::string manifest = readhost(disc / zu_discpack::kManifest);
    ASSERT_FALSE(manifest.empty()) << "the disc is not built: " << disc;
    host::Config config = host::config();
    config.discRoot = disc.string();
    host::setConfig(config);
    zu_filevirtual_install();
    zu_tfilevirtual* archive = zu_filevirtual_insert("Velvora2.dat", 0);
    ASSERT_NE(archive, nullptr);
    std::istringstream in(manifest);
    int read = 0;
    for (std::string l; std::getline(in, l);) {
        const std::string name = l.substr(l.find(' ', 17) + 1);
        if (name == "Velvora2.dat") continue;
        SCOPED_TRACE(name);
        EXPECT_GE(zu_filevirtual_getnamedfile(archive, name.c_str()), 0);
        std::string why;
        EXPECT_TRUE(zu_datacheck::readfile(name, &why)) << why;
        read++;
    }
    zu_filevirtual_delete(archive);
    RecordProperty("files", read);
}

}  // namespace
