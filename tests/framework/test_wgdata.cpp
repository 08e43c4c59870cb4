// Key files: the element-tree view (its key scheme, the walk, the counts the
// file really holds), the flat readers, and the font descriptions.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "WGData.h"
#include "WGDiscNames.h"
#include "WGUtils.h"
#include "wgdata_testsupport.h"
#include "zu_field.h"
#include "zu_file.h"

namespace {

class WGDataTest : public WGDataTestBase {
protected:
    // A screen-like file: three objects, the third with two animations.
    static void writescreen(const char* name = "test/screen.cfgb")
    {
        zu_test_writekeyfile(name, {
                                  {"Title", "Main screen"},
                                  {"ChildCountObject", "3"},
                                  {"Object0classname", "WGButton"},
                                  {"Object0X", "10, 20, 30"},
                                  {"Object0Size", "42"},
                                  {"Object0Visible", "1"},
                                  {"Object0Speed", "1.5, 2.5"},
                                  {"Object1classname", "WGLabel"},
                                  {"Object1Visible", "0"},
                                  {"Object2classname", "WGImage"},
                                  {"Object2ChildCountAnim", "2"},
                                  {"Object2Anim0name", "In"},
                                  {"Object2Anim1name", "Out"},
                              });
    }
    static std::string text(WGData* d, const char* name, int32_t element = -1)
    {
        char out[kWGNameSize];
        std::memset(out, 'x', sizeof(out));
        d->GetStringAttribute(name, out, element);
        return out;
    }
};

// The walk: the same view three times, at indices 0, 1 and 2, then null;
// each element reads its own keys.
TEST_F(WGDataTest, WalkVisitsEachElementOnceThenNull)
{
    writescreen();
    WGData* root = WGData::GetData("test/screen");
    ASSERT_NE(root, nullptr);
    WGData* first = root->FirstChildElement("Object");
    ASSERT_NE(first, nullptr);
    std::vector<std::string> classes;
    std::vector<int32_t> indices;
    WGData* view = first;
    for (int32_t guard = 0; view && guard < 10; guard++) {
        EXPECT_EQ(view, first);
        indices.push_back(static_cast<WGFieldData*>(view)->m_iIndex);
        classes.push_back(text(view, "classname"));
        view = view->NextSiblingElement();
    }
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(classes, (std::vector<std::string>{"WGButton", "WGLabel", "WGImage"}));
    delete root;  // and its child view
}

// The key each attribute reads, by the scheme: root keys as they are,
// elements with prefix + index + name, children's prefixes built on their
// parent's element; names compare without regard to case.
TEST_F(WGDataTest, KeySchemeTable)
{
    writescreen();
    WGData* root = WGData::GetData("test/screen");
    ASSERT_NE(root, nullptr);
    auto* rootview = static_cast<WGFieldData*>(root);
    char key[kWGNameSize];
    ASSERT_TRUE(rootview->BuildKey("ChildCountObject", key));
    EXPECT_STREQ(key, "ChildCountObject");
    EXPECT_EQ(root->GetIntAttribute("ChildCountObject", -1), 3);
    EXPECT_EQ(text(root, "Title"), "Main");  // first field of the value

    WGData* objects = root->FirstChildElement("object");  // any case
    ASSERT_NE(objects, nullptr);
    objects->NextSiblingElement();
    objects->NextSiblingElement();
    ASSERT_TRUE(static_cast<WGFieldData*>(objects)->BuildKey("classname", key));
    EXPECT_STREQ(key, "object2classname");
    WGData* anims = objects->FirstChildElement("Anim");
    ASSERT_NE(anims, nullptr);
    ASSERT_TRUE(static_cast<WGFieldData*>(anims)->BuildKey("name", key));
    EXPECT_STREQ(key, "object2Anim0name");
    EXPECT_EQ(text(anims, "NAME"), "In");
    ASSERT_EQ(anims->NextSiblingElement(), anims);
    EXPECT_EQ(text(anims, "name"), "Out");
    EXPECT_EQ(anims->NextSiblingElement(), nullptr);
    // A key fits with its terminator in kWGNameSize bytes, or is none (empty).
    const std::string rootName(kWGNameSize - 1, 'k');
    ASSERT_TRUE(rootview->BuildKey(rootName.c_str(), key));
    EXPECT_EQ(std::string(key), rootName);
    EXPECT_FALSE(rootview->BuildKey((rootName + "k").c_str(), key));
    EXPECT_STREQ(key, "");
    const std::string elementName(kWGNameSize - 1 - std::strlen("object2"), 'e');
    ASSERT_TRUE(static_cast<WGFieldData*>(objects)->BuildKey(elementName.c_str(), key));
    EXPECT_EQ(std::string(key), "object2" + elementName);
    EXPECT_FALSE(static_cast<WGFieldData*>(objects)->BuildKey((elementName + "e").c_str(), key));
    EXPECT_STREQ(key, "");
    EXPECT_FALSE(rootview->BuildKey(nullptr, key));

    struct Case {
        const char* key;  // as written in the file
        const char* asked;
        int32_t value;
    };
    const Case cases[] = {
        {"ChildCountObject", "childcountobject", 3},
        {"ChildCountObject", "CHILDCOUNTOBJECT", 3},
        {"Object2ChildCountAnim", "object2childcountanim", 2},
        {"Object0Size", "OBJECT0SIZE", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(root->GetIntAttribute(c.asked, -1), c.value);
    }
    delete root;
}

// Element index -1 reads the whole value, another index that field of it;
// the string reader gives the first field for -1 and 0.
TEST_F(WGDataTest, ElementIndexTable)
{
    writescreen();
    WGData* root = WGData::GetData("test/screen");
    ASSERT_NE(root, nullptr);
    WGData* o = root->FirstChildElement("Object");
    ASSERT_NE(o, nullptr);
    struct Case {
        const char* attribute;
        int32_t element;
        int32_t asint;
        std::string astext;
    };
    const Case cases[] = {
        {"Size", -1, 42, "42"}, {"X", 1, 20, "20"}, {"X", 2, 30, "30"},
        {"X", 0, 10, "10"},     {"X", -1, 10, "10"}, {"Missing", -1, 0, ""},
        {"Size", 3, 42, ""},  // no such field: the integer reads the whole value, the text nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + std::to_string(c.element));
        EXPECT_EQ(o->GetIntAttribute(c.attribute, c.element), c.asint);
        EXPECT_EQ(text(o, c.attribute, c.element), c.astext);
    }
    EXPECT_FLOAT_EQ(o->GetFloatAttribute("Speed", 1), 2.5f);
    EXPECT_FLOAT_EQ(o->GetFloatAttribute("Missing", -1), 0.0f);
    EXPECT_EQ(o->GetBoolAttribute("Visible", -1), 1);
    o->NextSiblingElement();
    EXPECT_EQ(o->GetBoolAttribute("Visible", -1), 0);
    delete root;
}

// A count key larger than the elements present walks only those there; a
// gap ends the walk; a count of 0, a missing or negative count give null.
TEST_F(WGDataTest, CountsAreBoundedByTheKeysPresent)
{
    struct Case {
        const char* name;
        zu_test_keys keys;
        int32_t walked;  // -1: FirstChildElement gives null
    };
    const std::vector<Case> cases = {
        {"claims 1000, holds 3",
         {{"ChildCountObject", "1000"}, {"Object0a", "1"}, {"Object1a", "1"}, {"Object2a", "1"}},
         3},
        {"claims 2^31-1, holds 1", {{"ChildCountObject", "2147483647"}, {"Object0a", "1"}}, 1},
        {"gap after 1", {{"ChildCountObject", "4"}, {"Object0a", "1"}, {"Object1a", "1"}, {"Object3a", "1"}}, 2},
        {"index 10 is not element 1", {{"ChildCountObject", "2"}, {"Object0a", "1"}, {"Object10a", "1"}}, 1},
        {"index without an attribute", {{"ChildCountObject", "2"}, {"Object0a", "1"}, {"Object1", "1"}}, 1},
        {"count 0", {{"ChildCountObject", "0"}, {"Object0a", "1"}}, -1},
        {"negative count", {{"ChildCountObject", "-5"}, {"Object0a", "1"}}, -1},
        {"no count key", {{"Object0a", "1"}}, -1},
        {"count without elements", {{"ChildCountObject", "3"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_test_writekeyfile("test/count.cfgb", c.keys);
        WGData* root = WGData::GetData("test/count");
        ASSERT_NE(root, nullptr);
        WGData* v = root->FirstChildElement("Object");
        int32_t walked = v ? 0 : -1;
        for (; v && walked < 100; v = v->NextSiblingElement()) walked++;
        EXPECT_EQ(walked, c.walked);
        delete root;
    }
}

// A second FirstChildElement replaces the first view (the first is deleted:
// the sanitizer sees any use of it); views of different names come and go
// under one parent.
TEST_F(WGDataTest, FirstChildElementReplacesThePreviousView)
{
    writescreen();
    WGData* root = WGData::GetData("test/screen");
    ASSERT_NE(root, nullptr);
    for (int32_t i = 0; i < 3; i++) {
        WGData* o = root->FirstChildElement("Object");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(static_cast<WGFieldData*>(o)->m_iIndex, 0);
        EXPECT_EQ(static_cast<WGFieldData*>(o)->m_iCount, 3);
        EXPECT_EQ(static_cast<WGFieldData*>(o)->m_bOwnsField, 0);
        o->NextSiblingElement();
        o->NextSiblingElement();
        EXPECT_NE(o->FirstChildElement("Anim"), nullptr);
    }
    EXPECT_EQ(root->FirstChildElement("Nothing"), nullptr);
    delete root;
}

// GetData: a missing, empty or refused name gives null.
TEST_F(WGDataTest, GetDataRefusesMissingEmptyAndOutsideNames)
{
    writescreen();
    const std::vector<uint8_t> none;
    host::discReplaceFile(host::kWorkRoot, "test/empty.cfgb", none.data(), 0);
    const std::string longname(600, 'a');
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"test/missing", "missing"},  {"test/empty", "empty"},       {"../test/screen", "outside the root"},
        {"/test/screen", "absolute"}, {longname.c_str(), "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WGData::GetData(c.name), nullptr);
    }
    EXPECT_EQ(WGData::GetData(nullptr), nullptr);
}

// The flat readers: a null field or missing key reads null, 0, 0.0.
TEST_F(WGDataTest, FlatReaders)
{
    zu_test_writekeyfile("test/flat.cfgb", {{"Name", "Beach"}, {"Count", "4, 5, 6"}, {"Scale", "0.25"}});
    zu_tfield* f = WGUtils::CreateFieldFromFile("test/flat.cfg");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(WGUtils::GetStringFromField(f, "name"), "Beach");
    EXPECT_EQ(WGUtils::GetIntFromField(f, "Count", -1), 4);
    EXPECT_EQ(WGUtils::GetIntFromField(f, "Count", 2), 6);
    EXPECT_FLOAT_EQ(WGUtils::GetFloatFromField(f, "Scale", -1), 0.25f);
    EXPECT_EQ(WGUtils::GetStringFromField(f, "Missing"), nullptr);
    EXPECT_EQ(WGUtils::GetIntFromField(f, "Missing", -1), 0);
    zu_field_free(f);

    EXPECT_EQ(WGUtils::GetStringFromField(nullptr, "Name"), nullptr);
    EXPECT_EQ(WGUtils::GetIntFromField(nullptr, "Count", -1), 0);
    EXPECT_EQ(WGUtils::GetFloatFromField(nullptr, "Scale", -1), 0.0f);
}

// A missing key file shows its compiled name in the message box; a name
// that leaves the disc root is refused with a console line.
TEST_F(WGDataTest, CreateFieldFromFileFailures)
{
    host::debugClear();
    EXPECT_EQ(WGUtils::CreateFieldFromFile("config/Nothing.cfg"), nullptr);
    EXPECT_TRUE(zu_test_logged("config/Nothing.cfgb"));
    host::debugClear();
    EXPECT_EQ(WGUtils::CreateFieldFromFile("../outside.cfg"), nullptr);
    EXPECT_TRUE(zu_test_logged("CreateFieldFromFile: name refused"));
    EXPECT_EQ(WGUtils::CreateFieldFromFile(std::string(511, 'a').c_str()), nullptr);  // 512 with the "b"
    EXPECT_EQ(WGUtils::CreateFieldFromFile(nullptr), nullptr);
}

// Both readers take a key file from one open. A missing or an empty file:
// GetData gives null, CreateFieldFromFile null with the message box naming
// the file. A damaged file: GetData a view that reads nothing,
// CreateFieldFromFile null with the field reader's line and no box. A good
// file reads. No handle stays open.
TEST_F(WGDataTest, KeyFileReadersAnswerEachStateOfTheFile)
{
    enum State { missing, empty, damaged, good };
    const std::vector<uint8_t> damagedbytes = {'N', 'O', 'P', 'E', 8, 0, 0, 0};
    for (State state : {missing, empty, damaged, good}) {
        SCOPED_TRACE(int(state));
        std::filesystem::remove(zu_test_tmpdir() / "work" / "test" / "state.cfgb");
        if (state == empty) host::discReplaceFile(host::kWorkRoot, "test/state.cfgb", nullptr, 0);
        if (state == damaged)
            host::discReplaceFile(host::kWorkRoot, "test/state.cfgb", damagedbytes.data(), damagedbytes.size());
        if (state == good) zu_test_writekeyfile("test/state.cfgb", {{"Title", "Kept"}});

        host::debugClear();
        WGData* view = WGData::GetData("test/state");
        EXPECT_EQ(view != nullptr, state == damaged || state == good);
        if (view) {
            EXPECT_EQ(text(view, "Title"), state == good ? "Kept" : "");
        }
        delete view;
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);

        host::debugClear();
        zu_tfield* field = WGUtils::CreateFieldFromFile("test/state.cfg");
        EXPECT_EQ(field != nullptr, state == good);
        EXPECT_EQ(zu_test_logged("test/state.cfgb"), state == missing || state == empty);
        EXPECT_EQ(zu_test_logged("[FIEL]"), state == damaged);
        if (field) {
            EXPECT_STREQ(WGUtils::GetStringFromField(field, "Title"), "Kept");
        }
        zu_field_free(field);
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
    }
}

// Names joined from data: inside the root and 511 characters at most.
TEST_F(WGDataTest, JoinDiscNameTable)
{
    const std::string fits(500, 'a');
    struct Case {
        std::vector<const char*> parts;
        int32_t ok;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"sounds_wii/", "EN", "/", "Hello", ".snd"}, 1, "sounds_wii/EN/Hello.snd"},
        {{"config/", "..", "/x"}, 0, ""},
        {{"/etc/", "passwd"}, 0, ""},
        {{"c:", "x"}, 0, ""},
        {{fits.c_str(), "12345678901"}, 1, nullptr},  // 511 characters
        {{fits.c_str(), "123456789012"}, 0, ""},      // 512
    };
    for (const Case& c : cases) {
        char out[kWGNameSize];
        std::memset(out, 'x', sizeof(out));
        int32_t ok = 0;
        switch (c.parts.size()) {
        case 2: ok = WGUtils::JoinDiscName(out, {c.parts[0], c.parts[1]}); break;
        case 3: ok = WGUtils::JoinDiscName(out, {c.parts[0], c.parts[1], c.parts[2]}); break;
        default: ok = WGUtils::JoinDiscName(out, {c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]}); break;
        }
        SCOPED_TRACE(c.parts[0]);
        EXPECT_EQ(ok, c.ok);
        if (c.expected) {
            EXPECT_STREQ(out, c.expected);
        } else {
            EXPECT_EQ(std::strlen(out), 511u);
        }
    }
}

// Font descriptions: the nine keys read whole; a description without a row
// width or with cells past the sheet is refused with a console line; a
// missing file shows "File '<name>' not found.".
TEST_F(WGDataTest, LoadFontDataTable)
{
    const zu_test_keys good = {{"StartChar", "32"},  {"NbChar", "96"},     {"CharSizeX", "16"},
                             {"CharSizeY", "16"},  {"ScreenSizeX", "8.5"}, {"ScreenSizeY", "9.5"},
                             {"NbCharX", "16"},    {"Proportional", "1"}, {"SpaceSizeX", "6"}};
    auto with = [&](const char* key, const char* value) {
        zu_test_keys k = good;
        for (auto& [name, v] : k)
            if (name == key) v = value;
        return k;
    };
    struct Case {
        const char* name;
        zu_test_keys keys;
        int32_t result;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"good", good, 1, nullptr},
        {"no characters per row", with("NbCharX", "0"), 0, "no characters per row"},
        {"negative row width", with("NbCharX", "-3"), 0, "no characters per row"},
        {"rows past the sheet", with("CharSizeY", "64"), 0, "cells outside the texture"},  // 6 rows of 64
        {"row past the sheet", with("CharSizeX", "17"), 0, "cells outside the texture"},
        {"exactly the sheet", with("CharSizeY", "42"), 1, nullptr},  // 6 rows of 42 = 252
        {"huge count", with("NbChar", "2147483647"), 0, "cells outside the texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_test_writekeyfile("test/font.cfgb", c.keys);
        host::debugClear();
        FontConfigData d{};
        EXPECT_EQ(WGUtils::LoadFontData(&d, "test/font.cfg"), c.result);
        if (c.line) {
            EXPECT_TRUE(zu_test_logged(c.line));
        }
        if (c.result) {
            EXPECT_EQ(d.iStartChar, 32);
            EXPECT_EQ(d.iNbCharX, 16);
            EXPECT_FLOAT_EQ(d.fScreenSizeX, 8.5f);
            EXPECT_EQ(d.iProportional, 1);
            EXPECT_EQ(d.iSpaceSizeX, 6);
        }
    }
    host::debugClear();
    FontConfigData d{};
    EXPECT_EQ(WGUtils::LoadFontData(&d, "config/Font/Font_None.cfg"), 0);
    EXPECT_TRUE(zu_test_logged("File 'config/Font/Font_None.cfg' not found."));
}

// The game's disc: every font description it carries loads, and a screen
// file walks as an element tree with a class name on each object.
TEST_F(WGDataTest, GameDiscFontsAndScreens)
{
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    for (const char* font : {WGDisc::kFontEnigmatic, WGDisc::kFontLucida, WGDisc::kFontCurrentDay}) {
        SCOPED_TRACE(font);
        FontConfigData d{};
        EXPECT_EQ(WGUtils::LoadFontData(&d, (std::string(WGDisc::kFontFolder) + font + ".cfg").c_str()), 1);
        EXPECT_GT(d.iNbChar, 0);
    }
    WGData* screen = WGData::GetData("config/Screen/Advice");
    ASSERT_NE(screen, nullptr);
    int32_t objects = 0;
    for (WGData* o = screen->FirstChildElement(WGDisc::kObjectElement); o; o = o->NextSiblingElement()) {
        char classname[kWGNameSize];
        o->GetStringAttribute(WGDisc::kClassName, classname, -1);
        EXPECT_NE(classname[0], 0);
        objects++;
    }
    EXPECT_GT(objects, 0);
    delete screen;
}

}  // namespace

namespace {

// The view's name table answers what the field layer's first-match lookup
// answers: the first of two keys whose names differ only in case, a name
// found in any case, nothing for a missing one; and a large file's elements
// each read their own keys.
TEST_F(WGDataTest, LookupTableKeepsFirstMatch)
{
    zu_test_keys keys = {{"Title", "first"}, {"TITLE", "second"}, {"ChildCountItem", "300"}};
    for (int32_t i = 0; i < 300; ++i) {
        keys.push_back({"Item" + std::to_string(i) + "value", std::to_string(i * 3)});
        keys.push_back({"Item" + std::to_string(i) + "Name", "item" + std::to_string(i)});
    }
    zu_test_writekeyfile("test/large.cfgb", keys);
    WGData* root = WGData::GetData("test/large");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(root, "title"), "first");
    EXPECT_EQ(text(root, "Missing"), "");
    EXPECT_EQ(root->GetIntAttribute("CHILDCOUNTITEM", -1), 300);
    int32_t n = 0;
    for (WGData* e = root->FirstChildElement("item"); e; e = e->NextSiblingElement(), ++n) {
        EXPECT_EQ(e->GetIntAttribute("VALUE", -1), n * 3);
        EXPECT_EQ(text(e, "name"), "item" + std::to_string(n));
    }
    EXPECT_EQ(n, 300);
    // A view loaded by name reads the same.
    auto* loaded = new WGFieldData();
    loaded->Load("test/large.cfgb");
    EXPECT_EQ(text(loaded, "TiTle"), "first");
    delete loaded;
    delete root;
}

}  // namespace
