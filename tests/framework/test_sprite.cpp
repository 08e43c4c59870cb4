// Sprite sets: the rectangles read from a set's key file into texture space,
// the look-ups by name, the sets of the game's disc, and the files refused.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WGSprite.h"
#include "WGSpriteSet.h"
#include "WGSpriteSetManager.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_field.h"
#include "zu_singleton.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"

namespace spritetest {


// A set file "config/SpriteSets/<set>.cfgb" with its sprites (name, Pos).
void writeSet(const std::string& set, const std::string& textureSize, const zu_test_keys& sprites,
              const std::string& count = "")
{
    zu_test_keys keys = {{"TextureSize", textureSize}, {"Compressed", "0"},
                 {"ChildCountSprite", count.empty() ? std::to_string(sprites.size()) : count}};
    for (size_t i = 0; i < sprites.size(); ++i) {
        keys.push_back({"Sprite" + std::to_string(i) + "Name", sprites[i].first});
        keys.push_back({"Sprite" + std::to_string(i) + "Pos", sprites[i].second});
    }
    zu_test_writekeyfile("config/SpriteSets/" + set + ".cfgb", keys);
}

class SpriteSets : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
        c.discRoot = ZU_DISC_DIR;
        host::setConfig(c);
        manager = zu_singleton<WGSpriteSetManager>::getinstance();
    }
    void TearDown() override
    {
        zu_singleton_deleteall();
        if (level) level->free();
        ZuTest::TearDown();
    }

    WGSpriteSetManager* manager = nullptr;
    zu_base* level = nullptr;
};

struct ScaleCase {
    const char* textureSize;
    const char* pos;
    float x, y, width, height;
};

// 256 units span the texture whatever its size in pixels.
TEST_F(SpriteSets, PixelsScaleIntoTextureSpace)
{
    const ScaleCase cases[] = {
        {"512", "128,256,64,32", 64.0f, 128.0f, 32.0f, 16.0f},  // a 128 x 64 sprite of 512 is 64 x 32 units
        {"256", "1,2,3,4", 1.0f, 2.0f, 3.0f, 4.0f},
        {"128", "0,0,128,128", 0.0f, 0.0f, 256.0f, 256.0f},     // the whole texture
        {"1024", "3,5,7,9", 0.75f, 1.25f, 1.75f, 2.25f},
        {"64", "10.5,0.25,1,2", 42.0f, 1.0f, 4.0f, 8.0f},
        {"8", "1,1,6,6", 32.0f, 32.0f, 192.0f, 192.0f},
    };
    int n = 0;
    for (const ScaleCase& c : cases) {
        const std::string set = "Scale" + std::to_string(n++);
        writeSet(set, c.textureSize, {{"Pic", c.pos}});
        ASSERT_NE(manager->LoadSpriteSet(set.c_str(), nullptr), nullptr) << set;
        WGSprite* s = manager->GetSpriteSet(set.c_str())->GetSprite("Pic");
        ASSERT_NE(s, nullptr) << set;
        EXPECT_FLOAT_EQ(s->GetX(), c.x) << c.textureSize << " " << c.pos;
        EXPECT_FLOAT_EQ(s->GetY(), c.y) << c.textureSize << " " << c.pos;
        EXPECT_FLOAT_EQ(s->GetWidth(), c.width) << c.textureSize << " " << c.pos;
        EXPECT_FLOAT_EQ(s->GetHeight(), c.height) << c.textureSize << " " << c.pos;
        EXPECT_STREQ(s->GetTextureName(), set.c_str());
    }
}

// Sprite names ignore case; set names do not. A repeated sprite name keeps
// its first definition, and across sets the set loaded first answers.
TEST_F(SpriteSets, NamesAndPrecedence)
{
    writeSet("Menu", "256", {{"Button", "1,1,10,10"}, {"BUTTON", "2,2,20,20"}, {"Shared", "3,3,3,3"}});
    writeSet("Other", "256", {{"shared", "9,9,9,9"}, {"Only", "4,4,4,4"}});
    WGSpriteSet* menu = manager->LoadSpriteSet("Menu", nullptr);
    WGSpriteSet* other = manager->LoadSpriteSet("Other", nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(menu->GetName(), "Menu");

    WGSprite* button = manager->GetSprite("button");
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->GetName(), "Button");
    EXPECT_EQ(button->GetWidth(), 10.0f);
    EXPECT_EQ(menu->GetSprite("BUTTON"), button);

    EXPECT_EQ(manager->GetSpriteSet("Menu"), menu);
    EXPECT_EQ(manager->GetSpriteSet("menu"), nullptr);
    EXPECT_EQ(manager->LoadSpriteSet("Menu", nullptr), menu);

    EXPECT_EQ(manager->GetSprite("SHARED"), menu->GetSprite("Shared"));
    EXPECT_EQ(manager->GetSprite("SHARED")->GetX(), 3.0f);
    EXPECT_EQ(manager->GetSprite("only"), other->GetSprite("Only"));
    EXPECT_EQ(manager->GetSprite("Missing"), nullptr);
    EXPECT_EQ(manager->GetSprite(nullptr), nullptr);
}

// The answers stay right across loads: a name not found is found once a
// later set holds it, the first set keeps winning in any case of the name,
// and a name longer than a string buffer holds is searched as the sets cut it.
TEST_F(SpriteSets, AnswersFollowTheLoadedSets)
{
    writeSet("First", "256", {{"Lamp", "1,1,8,8"}});
    writeSet("Second", "256", {{"LAMP", "2,2,16,16"}, {"Door", "3,3,4,4"}});
    WGSpriteSet* first = manager->LoadSpriteSet("First", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->GetSprite("Door"), nullptr);
    EXPECT_EQ(manager->GetSprite("lamp"), first->GetSprite("Lamp"));
    WGSpriteSet* second = manager->LoadSpriteSet("Second", nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager->GetSprite("DOOR"), second->GetSprite("Door"));
    EXPECT_EQ(manager->GetSprite("door"), second->GetSprite("Door"));
    for (const char* name : {"lamp", "Lamp", "LAMP", "lAmP"}) EXPECT_EQ(manager->GetSprite(name)->GetWidth(), 8.0f) << name;
    EXPECT_EQ(manager->GetSprite(""), nullptr);
    const std::string longName = "Lamp" + std::string(600, 'x');
    EXPECT_EQ(manager->GetSprite(longName.c_str()), nullptr);
    EXPECT_EQ(first->GetSprite(longName.c_str()), nullptr);
}

// A loaded set is not read again; after the release nothing is found and a
// new load reads the file again.
TEST_F(SpriteSets, ReleaseForgetsAndReloadReads)
{
    writeSet("Hud", "256", {{"Bar", "1,1,8,8"}});
    WGSpriteSet* first = manager->LoadSpriteSet("Hud", nullptr);
    ASSERT_NE(first, nullptr);
    writeSet("Hud", "256", {{"Bar", "2,2,16,16"}, {"Knob", "0,0,4,4"}});
    EXPECT_EQ(manager->LoadSpriteSet("Hud", nullptr), first);
    EXPECT_EQ(manager->GetSprite("Bar")->GetWidth(), 8.0f);
    EXPECT_EQ(manager->GetSprite("Knob"), nullptr);

    manager->ReleaseSpriteSets();
    EXPECT_EQ(manager->GetSpriteSet("Hud"), nullptr);
    EXPECT_EQ(manager->GetSprite("Bar"), nullptr);

    ASSERT_NE(manager->LoadSpriteSet("Hud", nullptr), nullptr);
    EXPECT_EQ(manager->GetSprite("Bar")->GetWidth(), 16.0f);
    EXPECT_NE(manager->GetSprite("Knob"), nullptr);
}

// A set that fails is not listed and its sprites are not found: a missing
// file, a texture of no pixels (or a negative edge), and a name from data that
// leaves the disc root.
TEST_F(SpriteSets, RefusedSetsAreNotListed)
{
    writeSet("Zero", "0", {{"ZeroPic", "1,1,1,1"}});
    writeSet("Negative", "-256", {{"NegativePic", "1,1,1,1"}});
    writeSet("NoSize", "", {{"NoSizePic", "1,1,1,1"}});
    writeSet("Outside", "256", {{"OutsidePic", "1,1,1,1"}});
    const struct {
        const char* name;
        const char* sprite;
    } cases[] = {
        {"Absent", "AbsentPic"},
        {"Zero", "ZeroPic"},
        {"Negative", "NegativePic"},
        {"NoSize", "NoSizePic"},
        {"../SpriteSets/Outside", "OutsidePic"},  // the file is there, by a name that climbs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager->LoadSpriteSet(c.name, nullptr), nullptr) << c.name;
        EXPECT_EQ(manager->GetSpriteSet(c.name), nullptr) << c.name;
        EXPECT_EQ(manager->GetSprite(c.sprite), nullptr) << c.name;
    }
    // The same file under its own name loads.
    EXPECT_NE(manager->LoadSpriteSet("Outside", nullptr), nullptr);
}

// A set whose file name fits the engine's 511 characters loads; one
// character more is refused, though the file is there.
TEST_F(SpriteSets, FileNamesEndAt511Characters)
{
    const std::string folder = "config/SpriteSets/";
    for (const size_t total : {size_t(511), size_t(512)}) {
        // Nested folders keep every part of the name short.
        std::string name;
        while (folder.size() + name.size() + std::string(".cfgb").size() + 10 < total) name += "nest/";
        name += std::string(total - folder.size() - name.size() - std::string(".cfgb").size(), 'S');
        ASSERT_EQ((folder + name + ".cfgb").size(), total);
        writeSet("Short", "256", {{"Deep", "1,1,1,1"}});
        const std::filesystem::path work = host::rootPath(host::kWorkRoot);
        std::filesystem::create_directories((work / (folder + name)).parent_path());
        std::filesystem::rename(work / (folder + "Short.cfgb"), work / (folder + name + ".cfgb"));
        const bool fits = total == 511;
        EXPECT_EQ(manager->LoadSpriteSet(name.c_str(), nullptr) != nullptr, fits) << total;
        EXPECT_EQ(manager->GetSprite("Deep") != nullptr, fits) << total;
        manager->ReleaseSpriteSets();
    }
}

// A count key far beyond the elements present reads what is there and ends.
TEST_F(SpriteSets, ClaimedCountIsBoundedByTheKeys)
{
    writeSet("Huge", "256", {{"A", "1,1,1,1"}, {"B", "2,2,2,2"}}, "2147483647");
    WGSpriteSet* set = manager->LoadSpriteSet("Huge", nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->GetSprite("A"), nullptr);
    EXPECT_EQ(set->GetSprite("B")->GetX(), 2.0f);
    // No element beyond the keys present made a sprite of its own.
    EXPECT_EQ(set->GetSprite(""), nullptr);
}

// With a level the set's texture goes into it: its material carries the
// set's name. A set without any sprite still loads and loads its texture.
TEST_F(SpriteSets, LevelReceivesTheTexture)
{
    level = zu_base::newbase();
    ASSERT_NE(level, nullptr);
    writeSet("Empty", "64", {});
    ASSERT_NE(manager->LoadSpriteSet("Empty", level), nullptr);
    EXPECT_EQ(manager->GetSprite("anything"), nullptr);
    EXPECT_NE(zu_base_getnamedbitmapmaterial3d(level->getbaseclass(), "Empty"), nullptr);

    // Without a level only the rectangles are read.
    writeSet("Bare", "64", {{"Dot", "0,0,1,1"}});
    ASSERT_NE(manager->LoadSpriteSet("Bare", nullptr), nullptr);
    EXPECT_EQ(zu_base_getnamedbitmapmaterial3d(level->getbaseclass(), "Bare"), nullptr);
}

// Every set the menu level lists loads from the game's disc into the level,
// each sprite being its file's pixels scaled by 256 / TextureSize.
TEST_F(SpriteSets, MenuLevelSetsFromTheDisc)
{
    level = zu_base::newbase();
    ASSERT_NE(level, nullptr);
    std::unique_ptr<zu_tfield, void (*)(zu_tfield*)> held(zu_field_load("levels/Menu/SpriteSets.cfgb"), zu_field_free);
    zu_tfield* list = held.get();
    ASSERT_NE(list, nullptr) << "the disc is not built: " << ZU_DISC_DIR;
    const int32_t count = zu_field_getnamedkeyint(list, "SPRITESET_COUNT", -1);
    ASSERT_GT(count, 0);
    int32_t sprites = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string set = zu_field_getnamedkeyvalue(list, std::to_string(i).c_str());
        WGSpriteSet* loaded = manager->LoadSpriteSet(set.c_str(), level);
        ASSERT_NE(loaded, nullptr) << set;
        EXPECT_NE(zu_base_getnamedbitmapmaterial3d(level->getbaseclass(), set.c_str()), nullptr) << set;

        std::unique_ptr<zu_tfield, void (*)(zu_tfield*)> fileHeld(
            zu_field_load(("config/SpriteSets/" + set + ".cfgb").c_str()), zu_field_free);
        zu_tfield* file = fileHeld.get();
        ASSERT_NE(file, nullptr) << set;
        const float scale = 256.0f / float(zu_field_getnamedkeyint(file, "TextureSize", -1));
        const int32_t n = zu_field_getnamedkeyint(file, "ChildCountSprite", -1);
        for (int32_t k = 0; k < n; ++k, ++sprites) {
            const std::string key = "Sprite" + std::to_string(k);
            const char* name = zu_field_getnamedkeyvalue(file, (key + "Name").c_str());
            WGSprite* s = loaded->GetSprite(name);
            ASSERT_NE(s, nullptr) << set << " " << name;
            const std::string posKey = key + "Pos";
            EXPECT_FLOAT_EQ(s->GetX(), scale * zu_field_getnamedkeyfloat(file, posKey.c_str(), 0)) << name;
            EXPECT_FLOAT_EQ(s->GetY(), scale * zu_field_getnamedkeyfloat(file, posKey.c_str(), 1)) << name;
            EXPECT_FLOAT_EQ(s->GetWidth(), scale * zu_field_getnamedkeyfloat(file, posKey.c_str(), 2)) << name;
            EXPECT_FLOAT_EQ(s->GetHeight(), scale * zu_field_getnamedkeyfloat(file, posKey.c_str(), 3)) << name;
            EXPECT_STREQ(s->GetTextureName(), set.c_str());
        }
    }
    EXPECT_GT(sprites, 0);
    // The shadow every level lists.
    EXPECT_NE(manager->GetSprite("ShadowSprite"), nullptr);
}

}  // namespace spritetest
