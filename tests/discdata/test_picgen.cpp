// picgen: the atlas packer, the sprite-set file as the sprite loader reads
// it, bad sources, the strap pictures and the levels' lists, and the
// repository's own sprite sources.
#include <algorithm>
#include <fstream>

#include "zu_bitmap.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_picgen.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

using zu_picgen::Item;
using zu_picgen::SourceError;
using zu_picgen::SpriteSet;

// Keeps its sources, its disc and the tool's work folder in separate folders under the test's
// temporary directory. A test either builds sprite sets in memory with fixture(), or writes
// sources with source(), calls runtool() and then looks at the disc.
class Picgen : public ZuTest {
protected:
    static fs::path data() { return zu_test_tmpdir() / "sources"; }
    static fs::path disc() { return zu_test_tmpdir() / "disc"; }
    static void source(const std::string& name, const std::string& text)
    {
        const fs::path p = data() / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps the line ends as given. The stream is a temporary, so the file is
        // closed at the end of the statement and complete before the tool reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Does a whole run, finish() included, before it returns, so the sources have to be written
    // before this call and the disc looked at after it.
    static void runtool()
    {
        zu_disc::Tool tool("picgen", data(), disc(), zu_test_tmpdir() / "discwork");
        zu_picgen::run(tool);
        tool.finish();
    }
    // A key's value of a field file on the disc ("" when the key is missing).
    static std::string key(zu_tfield* f, const std::string& name)
    {
        const int32_t i = zu_field_getkeyindex(f, name.c_str());
        // A missing key and an empty value look the same to the caller. The level lists below use
        // this to show that a key is not there.
        return i < 0 ? std::string() : std::string(zu_field_getindexedkeyvalue(f, i));
    }
    // Nine sprites of very different shapes, with three of one size among them. The set is built
    // anew at each call because pack() writes its results into the set it is given.
    static SpriteSet fixture()
    {
        SpriteSet set;
        set.name = "Fixture";
        set.sprites = zu_picgen::parse("Fixture.sprites", "Wide 100 10 fill #FF0000FF\n"
                                                          "Tall 10 60 fill #00FF00FF\n"
                                                          "# a comment\n"
                                                          "\n"
                                                          "Square 30 30 disc #0000FFFF #FFFFFFFF\n"
                                                          "Dot 1 1 fill #FFFFFFFF\n"
                                                          "Bar 61 7 gradient #000000FF #FFFFFFFF\n"
                                                          "Label 40 12 round #FFFF00FF \"OK\"\n"
                                                          "Same1 20 20 fill #808080FF\n"
                                                          "Same2 20 20 fill #808080FF\n"
                                                          "Same3 20 20 fill #808080FF\n");
        return set;
    }
};

// Every sprite lies inside the texture with a clear pixel round it, no two
// sprites (grown by that pixel) overlap, and the side is the smallest that
// holds them.
TEST_F(Picgen, AtlasPlacesEverySpriteInsideWithAGutter)
{
    SpriteSet set = fixture();
    ASSERT_EQ(set.sprites.size(), 9u);
    // Writes the position of each sprite and the side of the texture into the set. The order of
    // the sprites stays that of the source, which the use of sprites[0] as Wide further down
    // relies on.
    zu_picgen::pack(set, ZU_MATERIAL3D_MAXSIDE);
    const int32_t side = set.texturesize;
    // Wide needs its 100 pixels and one clear pixel on either side, 102 together, so 64 is too
    // small and 128 is the next size.
    EXPECT_EQ(side, 128);
    for (size_t i = 0; i < set.sprites.size(); ++i) {
        const Item& a = set.sprites[i];
        SCOPED_TRACE(a.name);
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        // The clear pixel on the far side has to fit as well: Wide at x = 1 reaches 1 + 100 + 1 =
        // 102.
        EXPECT_LE(a.x + a.width + 1, side);
        EXPECT_LE(a.y + a.height + 1, side);
        // Starting after i compares each pair once and never a sprite with itself.
        for (size_t j = i + 1; j < set.sprites.size(); ++j) {
            const Item& b = set.sprites[j];
            // Two sprites are apart when one ends, with its clear pixel, before the other begins,
            // along x or along y. A sprite 20 wide at x = 1 covers 1 to 20 and keeps 21 clear, so
            // a neighbour on its right may begin at 22.
            const bool apart = a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
                               b.y + b.height + 1 <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << b.name;
        }
    }
    // A fresh set, as the first one already carries positions. The limit of 64 is less than the
    // 102 pixels Wide needs, so packing must fail by throwing.
    SpriteSet smaller = fixture();
    EXPECT_THROW(zu_picgen::pack(smaller, side / 2), SourceError);

    // The gutter is clear; a sprite's pixels are its colour.
    zu_tbitmap* atlas = zu_picgen::drawatlas(set);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(atlas), side);
    EXPECT_EQ(zu_bitmap_getsizey(atlas), side);
    for (const Item& s : set.sprites) {
        // Starts at -1, so an alpha that is never written cannot pass for the clear 0.
        int32_t a = -1, r = -1, g = -1, b = -1;
        // The pixel just left of the sprite, halfway down. The next two samples lie just past its
        // right and lower edges, as x + width and y + height are the first pixels outside it.
        zu_bitmap_getpixel(atlas, s.x - 1, s.y + s.height / 2, &a, &r, &g, &b);
        EXPECT_EQ(a, 0) << s.name << " left gutter";
        zu_bitmap_getpixel(atlas, s.x + s.width, s.y + s.height / 2, &a, &r, &g, &b);
        EXPECT_EQ(a, 0) << s.name << " right gutter";
        zu_bitmap_getpixel(atlas, s.x + s.width / 2, s.y + s.height, &a, &r, &g, &b);
        EXPECT_EQ(a, 0) << s.name << " lower gutter";
    }
    const Item& wide = set.sprites[0];
    int32_t a = 0, r = 0, g = 0, b = 0;
    zu_bitmap_getpixel(atlas, wide.x + 50, wide.y + 5, &a, &r, &g, &b);
    // Sources write colours as red, green, blue, alpha, while the bitmap gives alpha first. Wide's
    // #FF0000FF therefore reads as 255, 255, 0, 0 at its middle.
    EXPECT_EQ((std::vector<int32_t>{a, r, g, b}), (std::vector<int32_t>{255, 255, 0, 0}));
    // The atlas belongs to the caller, who has to free it.
    zu_bitmap_free(atlas);
}

// A sprite as large as the largest texture allows fits; one more does not,
// and the error names the set and the line of the sprite left over.
TEST_F(Picgen, AtlasThatDoesNotFitIsRefused)
{
    SpriteSet set;
    set.name = "Huge";
    // 2046 pixels and the two clear ones make exactly 2048, so this sprite fills the largest
    // texture by itself and leaves no room for even a 2 x 2 sprite.
    set.sprites = zu_picgen::parse("Huge.sprites", "Big 2046 2046 fill #FFFFFFFF\n");
    zu_picgen::pack(set, ZU_MATERIAL3D_MAXSIDE);
    EXPECT_EQ(set.texturesize, 2048);
    set.sprites = zu_picgen::parse("Huge.sprites", "Big 2046 2046 fill #FFFFFFFF\nSmall 2 2 fill #FFFFFFFF\n");
    try {
        zu_picgen::pack(set, ZU_MATERIAL3D_MAXSIDE);
        FAIL() << "packed";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file, "Huge.sprites");
        // The line of Small: the sprite that found no place is named, not the large one that took
        // the room.
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find("\"Huge\" does not fit in 2048 x 2048"), std::string::npos) << e.what();
    }
}

// The set file read back as the sprite loader reads it: TextureSize, then the
// Sprite elements in file order with their rectangles in pixels.
TEST_F(Picgen, SetFileReadsBackThroughTheElementScheme)
{
    SpriteSet set = fixture();
    zu_picgen::pack(set, ZU_MATERIAL3D_MAXSIDE);
    zu_tfield* f = zu_picgen::setfile(set);
    // Saved, freed and loaded again by name, so the checks below see what the file holds and not
    // the field in memory.
    zu_field_save(f, "Fixture.cfgb");
    zu_field_free(f);
    zu_tfield* back = zu_field_load("Fixture.cfgb");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(key(back, "TextureSize"), "128");
    EXPECT_EQ(key(back, "compressed"), "0");
    EXPECT_EQ(key(back, "ChildCountSprite"), "9");
    for (size_t i = 0; i < set.sprites.size(); ++i) {
        const Item& s = set.sprites[i];
        const std::string k = "Sprite" + std::to_string(i);
        EXPECT_EQ(key(back, k + "Name"), s.name);
        // One key holds the whole rectangle, and the last argument below picks the number from it:
        // 0 and 1 for the position, 2 and 3 for the size. For the first sprite the key is
        // "Sprite0Pos".
        const int32_t pos = zu_field_getkeyindex(back, (k + "Pos").c_str());
        ASSERT_GE(pos, 0);
        EXPECT_EQ(zu_field_getindexedkeyfloat(back, pos, 0), float(s.x));
        EXPECT_EQ(zu_field_getindexedkeyfloat(back, pos, 1), float(s.y));
        EXPECT_EQ(zu_field_getindexedkeyfloat(back, pos, 2), float(s.width));
        EXPECT_EQ(zu_field_getindexedkeyfloat(back, pos, 3), float(s.height));
    }
    zu_field_free(back);
}

// Bad lines stop with the file, the line and the reason.
TEST_F(Picgen, BadLinesNameTheLineAndTheReason)
{
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"A 10 10 fill #FFFFFFFF\nB 10 10 sparkle #FFFFFFFF\n", 2, "unknown style \"sparkle\""},
        {"A 10 10 fill #FFFFFF\n", 1, "bad colour \"#FFFFFF\""},
        {"A 10 10 fill #GG0000FF\n", 1, "bad colour"},
        {"A 10 10 fill\n", 1, "expected <name>"},
        {"A 0 10 fill #FFFFFFFF\n", 1, "bad size"},
        {"A 10 3000 fill #FFFFFFFF\n", 1, "bad size"},
        {"A 10 10 gradient #FFFFFFFF\n", 1, "the style gradient takes 2 colours, not 1"},
        {"A 10 10 hstripes #FFFFFFFF #FFFFFFFF\n", 1, "takes 3 colours"},
        {"A 10 10 fill #FFFFFFFF\n\n# x\nB 1 1 fill #000000FF\na 5 5 disc #FFFFFFFF\n", 5,
         "duplicate name \"a\" (first on line 1)"},
        {"A.b 10 10 fill #FFFFFFFF\n", 1, "bad name"},
        {"A 10 10 fill #FFFFFFFF \"open\n", 1, "quote is not closed"},
        {"A 10 10 fill #FFFFFFFF \"x\" more\n", 1, "text after the caption"},
        {"A 10 10 fill #FFFFFFFF \"{}\"\n", 1, "the caption cannot show '{'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            zu_picgen::parse("s.sprites", c.text);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file, "s.sprites");
            EXPECT_EQ(e.line, c.line);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// Names are one name space on the disc: sets, sprites, pictures and fonts.
TEST_F(Picgen, ClashingNamesAcrossSourcesAreRefused)
{
    struct Case {
        // Path and text of each source, in the order read() is given them. The order matters for a
        // clash, since the name that comes second is the one refused.
        std::vector<std::pair<std::string, std::string>> files;
        std::string file;
        // 0 when the file as a whole is at fault, through its name or its folder, and not one line
        // in it.
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {{{"sprites/common/Menu.sprites", "A 1 1 fill #FFFFFFFF\n"},
          {"sprites/Menu/menu.sprites", "B 1 1 fill #FFFFFFFF\n"}},
         "sprites/Menu/menu.sprites", 0, "duplicate set \"menu\" (also sprites/common/Menu.sprites)"},
        {{{"sprites/common/Icons.sprites", "X 1 1 fill #FFFFFFFF\nicons 1 1 fill #FFFFFFFF\n"}},
         "sprites/common/Icons.sprites", 2, "the sprite \"icons\" has the name of the set Icons"},
        {{{"sprites/Dance/A.sprites", "Font_Lucida 1 1 fill #FFFFFFFF\n"}}, "sprites/Dance/A.sprites", 1,
         "has the name of the font Font_Lucida"},
        {{{"sprites/Dance/Font_Lucida.sprites", "A 1 1 fill #FFFFFFFF\n"}}, "sprites/Dance/Font_Lucida.sprites", 0,
         "already used by the font Font_Lucida"},
        {{{"sprites/Dance/A.sprites", "Pic 1 1 fill #FFFFFFFF\n"},
          {"pictures/free/p.pictures", "Pic 2 2 fill #FFFFFFFF\n"}},
         "pictures/free/p.pictures", 1, "has the name of the sprite in sprites/Dance/A.sprites:1"},
        {{{"pictures/Menu/p.pictures", "Loading_3 2 2 fill #FFFFFFFF\n"}}, "pictures/Menu/p.pictures", 1,
         "already used by a loading picture"},
        {{{"pictures/common/p.pictures", "P 2 2 fill #FFFFFFFF\n"},
          {"pictures/Beach/q.pictures", "p 2 2 fill #FFFFFFFF\n"}},
         "pictures/common/p.pictures", 1, "already used by the picture P"},
        {{{"sprites/Gym/A.sprites", "A 1 1 fill #FFFFFFFF\n"}}, "sprites/Gym/A.sprites", 0,
         "sprites/common, sprites/<level>"},
        {{{"pictures/bycode/p.pictures", "P 2 2 fill #FFFFFFFF\n"}}, "pictures/bycode/p.pictures", 0, "pictures/free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.reason);
        std::vector<std::string> sprites, pictures;
        std::map<std::string, std::string> texts;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix "sprites/". Names without it go to the pictures.
        for (const auto& [name, text] : c.files) {
            (name.rfind("sprites/", 0) == 0 ? sprites : pictures).push_back(name);
            texts[name] = text;
        }
        try {
            // The texts come from the map, so read() needs no files on disk. at() throws for a
            // name that was not given, and as that is not a SourceError the test fails.
            zu_picgen::read(sprites, pictures, [&](const std::string& n) { return texts.at(n); });
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The row for the two pictures gives the file that took the name first, but the error
            // is raised at the one read second, so its file is checked separately.
            if (std::string(c.reason).find("already used by the picture") != std::string::npos) {
                EXPECT_EQ(e.file, "pictures/Beach/q.pictures");
            } else {
                EXPECT_EQ(e.file, c.file);
            }
            EXPECT_EQ(e.line, c.line);
        }
    }
}

// The levels' lists: common sets first, then the level's own; sets loaded by
// the game on demand are in no list but are on the disc with their texture;
// level pictures are listed and cached, free pictures are cached only.
TEST_F(Picgen, LevelListsNameCommonThenLevelSetsAndPictures)
{
    // Zed is written before Alpha, yet the lists below expect Alpha first: the order goes by name
    // and not by when a file was made. Buttons still comes after Zed, because a level's own sets
    // follow the common ones whatever their names.
    source("sprites/common/Zed.sprites", "Z1 8 8 fill #FFFFFFFF\n");
    source("sprites/common/Alpha.sprites", "A1 8 8 soft #000000C0\n");
    source("sprites/Menu/Buttons.sprites", "B1 20 10 round #FF0000FF #FFFFFFFF \"OK\"\n");
    source("sprites/bycode/Chore01.sprites", "Holo_01_0 16 24 figure #60E0FFD0\n");
    source("pictures/Dance/Room.pictures", "DanceBack 32 32 gradient #000000FF #FFFFFFFF\n");
    source("pictures/free/Kits.pictures", "Male_Clothe01 16 16 fill #3060C0FF\n");
    runtool();

    struct Want {
        const char* file;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    // The counts also show what is left out. Menu has 3 sets, so Chore01 from bycode is not among
    // them, and Dance has 1 picture, so the free kit is not listed. An empty value stands for a
    // key that must not exist, such as "3" after two sets.
    const Want wants[] = {
        {"levels/Menu/SpriteSets.cfgb",
         {{"SPRITESET_PATH", "config/SpriteSets/"}, {"SPRITESET_EXT", ".cfg"}, {"SPRITESET_COUNT", "3"},
          {"1", "Alpha"}, {"2", "Zed"}, {"3", "Buttons"}}},
        {"levels/Dance/SpriteSets.cfgb", {{"SPRITESET_COUNT", "2"}, {"1", "Alpha"}, {"2", "Zed"}, {"3", ""}}},
        {"levels/Dance/Bitmaps.cfgb",
         {{"BITMAP_PATH", "bitmaps/"}, {"BITMAP_EXT", ".bpk"}, {"BITMAP_COUNT", "1"}, {"1", "DanceBack"}}},
        {"levels/Beach/Bitmaps.cfgb", {{"BITMAP_COUNT", "0"}, {"1", ""}}},
        {"config/SpriteSets/Chore01.cfgb", {{"ChildCountSprite", "1"}, {"Sprite0Name", "Holo_01_0"}}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.file);
        zu_tfield* f = zu_field_load(w.file);
        ASSERT_NE(f, nullptr);
        for (const auto& [k, v] : w.keys) EXPECT_EQ(key(f, k), v) << k;
        zu_field_free(f);
    }
    // Only Menu and Dance were given sources of their own, but a level without any must have its
    // list too.
    for (const std::string& level : zu_picgen::levels())
        EXPECT_TRUE(fs::exists(disc() / "levels" / level / "SpriteSets.cfgb")) << level;
    // A set's atlas and a level's picture are checked alike: both end up as a bitmap and a cached
    // texture under the same name.
    for (const char* set : {"Zed", "Alpha", "Buttons", "Chore01", "DanceBack"}) {
        SCOPED_TRACE(set);
        EXPECT_TRUE(fs::exists(disc() / "bitmaps" / (std::string(set) + ".bpk")));
        int32_t alpha = -1, size = 0;
        EXPECT_EQ(zu_material3d_getinfotxc((std::string("textures_wii/") + set + ".txc").c_str(), &alpha, &size), 1);
        EXPECT_GT(size, 0);
    }
    // A kit: on the disc with its cached texture, made from the picture the
    // disc holds (16 bits, no alpha), so the renderer builds none at run time.
    EXPECT_TRUE(fs::exists(disc() / "bitmaps/Male_Clothe01.bpk"));
    {
        // Starts at -1 so that the 0 expected below has to come from the texture. The kit's colour
        // ends in FF, fully opaque, and its 16 x 16 picture gives a side of 16.
        int32_t kitalpha = -1, kitsize = 0;
        EXPECT_EQ(zu_material3d_getinfotxc("textures_wii/Male_Clothe01.txc", &kitalpha, &kitsize), 1);
        EXPECT_EQ(kitalpha, 0);
        EXPECT_EQ(kitsize, 16);
    }
    // The shadow's set keeps its alpha in the texture the decal draws.
    int32_t alpha = 0, size = 0;
    ASSERT_EQ(zu_material3d_getinfotxc("textures_wii/Alpha.txc", &alpha, &size), 1);
    EXPECT_EQ(alpha, 1);
}

// The strap notices: ten language cells, A and B, 640 x 480, each on its
// language's tint with its code on the title bar; the back end's cells too;
// the disc-wait and loading pictures.
TEST_F(Picgen, StrapPicturesForEveryLanguageCell)
{
    // This test writes no sources of its own: the pictures checked here are made by the tool
    // without them.
    runtool();
    std::vector<std::vector<int32_t>> titles;
    for (const std::string& lang : zu_picgen::straplanguages()) {
        SCOPED_TRACE(lang);
        for (const char* ab : {"A", "B"}) {
            zu_tbitmap* b = zu_bitmap_load(("bitmaps/strap" + std::string(ab) + "_640x480_" + lang + ".bpk").c_str());
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(zu_bitmap_getsizex(b), 640);
            EXPECT_EQ(zu_bitmap_getsizey(b), 480);
            int32_t a = 0, r = 0, g = 0, bl = 0;
            // A point near the left edge at half height, outside the columns of the title sampled
            // below, where the language's tint is expected. Each channel may be off by up to 8.
            zu_bitmap_getpixel(b, 4, 240, &a, &r, &g, &bl);
            const zu_picdraw::Colour tint = zu_picgen::straptint(lang);
            EXPECT_NEAR(r, tint.red, 8);
            EXPECT_NEAR(g, tint.green, 8);
            EXPECT_NEAR(bl, tint.blue, 8);
            if (ab[0] == 'A') {
                std::vector<int32_t> title;  // the title bar (rows 29 to 79)
                // Takes every other row from 30 to 78 and the columns 32 to 607, which is 25 * 576
                // = 14400 samples for a language. The red channel alone is kept, as it is enough
                // to tell the captions apart.
                for (int32_t y = 30; y < 80; y += 2)
                    for (int32_t x = 32; x < 608; ++x) {
                        zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
                        title.push_back(r);
                    }
                // At least one sample must be dark, so a bar that is light all over, without any
                // lettering, fails.
                EXPECT_TRUE(std::any_of(title.begin(), title.end(), [](int32_t v) { return v < 100; }));
                titles.push_back(title);
            }
            zu_bitmap_free(b);
        }
    }
    std::sort(titles.begin(), titles.end());
    // Sorting puts equal titles side by side, and unique() returns the end only when no two
    // neighbours are equal. Only the A pictures were collected, so a language is not compared with
    // itself.
    EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end()) << "two languages share a caption";
    for (const std::string& cell : zu_picgen::strapcells())
        for (const char* ab : {"a", "b"})
            EXPECT_TRUE(fs::exists(disc() / "wii" / ("strap" + std::string(ab) + "_" + cell + ".bpk"))) << cell;
    for (int i = 0; i < 8; ++i) {
        zu_tbitmap* w = zu_bitmap_load(("wii/dvdwaiting" + std::to_string(i) + ".bpk").c_str());
        zu_tbitmap* l = zu_bitmap_load(("bitmaps/Loading_" + std::to_string(i) + ".bpk").c_str());
        EXPECT_NE(w, nullptr) << i;
        EXPECT_NE(l, nullptr) << i;
        EXPECT_TRUE(w && zu_bitmap_isalphapresent(w)) << "the icon is drawn with an alpha test";
        zu_bitmap_free(w);
        zu_bitmap_free(l);
    }
    zu_tbitmap* back = zu_bitmap_load("bitmaps/Loading_Background.bpk");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(back), 640);
    zu_bitmap_free(back);
}

// The repository's sources read, every set packs, and the choreographies'
// sets hold the holograms the dance catalogue names: "Chore01".."Chore12",
// each with "Holo_<NN>_0".."Holo_<NN>_9".
TEST_F(Picgen, RepositorySourcesReadAndPack)
{
    // Goes up three folders from the test data and then into "data": /r/a/b/c would give /r/data.
    // A slash at the end of the path would use up one of the three steps.
    const fs::path root = fs::path(ZU_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data";
    // Used only to list and read the sources. The tool is not run here, so nothing is expected in
    // the two output folders.
    zu_disc::Tool tool("picgen", root, zu_test_tmpdir() / "unused", zu_test_tmpdir() / "unusedwork");
    zu_picgen::Sources s = zu_picgen::read(tool.sources("sprites", ".sprites"), tool.sources("pictures", ".pictures"),
                                           [&](const std::string& n) { return tool.readsource(n); });
    std::map<std::string, const SpriteSet*> byname;
    // Must be a reference: pack() writes into the set, and byname keeps its address. Those
    // addresses stay good only while s lives and s.sets does not change in size.
    for (SpriteSet& set : s.sets) {
        // Throws when a set does not fit into the largest texture, which fails the test.
        zu_picgen::pack(set, ZU_MATERIAL3D_MAXSIDE);
        byname[set.name] = &set;
    }
    // Has to come before the [] below, which would add a missing name with a null pointer and then
    // read through it. The ASSERT on the Chore sets guards their lookups in the same way.
    ASSERT_TRUE(byname.count("Shadow"));
    EXPECT_EQ(byname["Shadow"]->folder, "common");
    // at() throws on a set without sprites, where [] would read past the end.
    EXPECT_EQ(byname["Shadow"]->sprites.at(0).name, "ShadowSprite");
    for (int c = 1; c <= 12; ++c) {
        // Room to spare for the longest names, "Chore12" with 7 characters and "Holo_12_9" with 9,
        // each with its closing zero.
        char set[16], holo[24];
        std::snprintf(set, sizeof set, "Chore%02d", c);
        SCOPED_TRACE(set);
        ASSERT_TRUE(byname.count(set));
        EXPECT_EQ(byname[set]->folder, "bycode");
        for (int m = 0; m < 10; ++m) {
            std::snprintf(holo, sizeof holo, "Holo_%02d_%d", c, m);
            const auto& sp = byname[set]->sprites;
            // The hologram may stand anywhere in the set, but its name must match exactly, case
            // included.
            EXPECT_TRUE(std::any_of(sp.begin(), sp.end(), [&](const Item& i) { return i.name == holo; })) << holo;
        }
    }
    for (const std::string& level : zu_picgen::levels()) {
        const auto sets = zu_picgen::levelsets(s, level);
        // Shadow lies in the common folder, so it must be in the list of each level, whatever sets
        // the level has of its own.
        EXPECT_NE(std::find(sets.begin(), sets.end(), "Shadow"), sets.end()) << level;
    }
}

}  // namespace
