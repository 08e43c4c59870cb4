// The level editor's project creation and update, the project field's assets
// and text copy, and the level text file. Dialogs take queued answers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "baseed_rig.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_wbtexteditor.h"
#include "zu_testdocument.h"

namespace baseedcreatetest {

// Builds a text document in memory so that a test can feed the importers without a file. The
// caller owns the result and frees it with zu_winbox_texteditorfree().
zu_ttexteditor* document(std::initializer_list<const char*> lines)
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    for (const char* l : lines) zu_winbox_texteditorinsertline(doc, l, 0, -1, -1);
    return doc;
}

// Helpers shared by the creation tests and, by inheritance, the level text tests. The static ones
// work on the editor's record, the answer queue or a level passed in; text() and import() use the
// fixture's own level, so they are members.
class BaseedCreate : public baseedrig::BaseedRig {
protected:
    // Copies the names into strings, so the list stays usable after zu_baseed_freeprojectrecords()
    // has dropped the sources.
    static std::vector<std::string> sourcenames()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < rec().nbbasic; ++i) out.emplace_back(zu_winbox_texteditorgetname(rec().basic[i].texteditor));
        return out;
    }
    // The result points into the record's own array, or is null for an unknown name. The tests
    // read through it unchecked, so they must ask for names that exist.
    static const zu_tbaseedbasic* named(const char* name)
    {
        for (int32_t i = 0; i < rec().nbbasic; ++i)
            if (std::strcmp(zu_winbox_texteditorgetname(rec().basic[i].texteditor), name) == 0) return &rec().basic[i];
        return nullptr;
    }
    // The dialogs consume queued answers, so all three must be queued before the call, in the
    // order they are asked: two requests accepted with 0, then the project's name.
    static void create(const char* name)
    {
        answer(ZU_WINBOX_DIALOG_REQUEST, 0);
        answer(ZU_WINBOX_DIALOG_REQUEST, 0);
        answer(ZU_WINBOX_DIALOG_MODIFY, 0, name);
        zu_baseed_projectcreate();
    }
    // The level's text, imported into a new level and written again.
    static std::vector<std::string> reexported(zu_tbase* from)
    {
        zu_ttexteditor* doc = zu_baseed_exportleveltext(from);
        // The copy starts as a new level, so whatever the second export contains must have come
        // through the text.
        zu_tbase* copy = zu_base_new();
        zu_baseed_importleveltext(copy, doc);
        zu_ttexteditor* again = zu_baseed_exportleveltext(copy);
        // The lines are copied out before both documents and the level are freed.
        std::vector<std::string> out = zu_test_doclines(again);
        zu_winbox_texteditorfree(doc);
        zu_winbox_texteditorfree(again);
        zu_base_free(copy);
        return out;
    }
    std::vector<std::string> text() const
    {
        zu_ttexteditor* doc = zu_baseed_exportleveltext(level);
        std::vector<std::string> out = zu_test_doclines(doc);
        zu_winbox_texteditorfree(doc);
        return out;
    }
    // The document is freed straight after the import, so the level must not depend on it
    // afterwards.
    void import(std::initializer_list<const char*> lines)
    {
        zu_ttexteditor* doc = document(lines);
        zu_baseed_importleveltext(level, doc);
        zu_winbox_texteditorfree(doc);
    }
};

TEST_F(BaseedCreate, MyGameBecomesMyUnderscoreGameWithTheStandardSources)
{
    // Capitals become small letters and the space an underscore, in the file name and the folder
    // name alike.
    create("My Game");
    EXPECT_STREQ(rec().projectfilename, "my_game.prj");
    EXPECT_STREQ(rec().workingdirectory, "/workspaces/my_game");
    EXPECT_GT(zu_file_getsize("my_game.prj"), 0);  // in the project's folder, now current
    // An assertion, because fixed indexes up to 63 are read below. The 64 are the standard sources
    // at 0 to 59, the two init files and the two sources of level01.
    ASSERT_EQ(rec().nbbasic, 64);
    const std::vector<std::string> names = sourcenames();
    EXPECT_EQ(names[0], "basic/ammo.koh");
    EXPECT_EQ(names[1], "basic/ammo.kos");
    EXPECT_EQ(names[59], "basic/standardbase.kos");
    EXPECT_EQ(names[60], "init.koh");
    EXPECT_EQ(names[61], "init.kos");
    EXPECT_EQ(names[62], "basic/level01/base.koh");
    EXPECT_EQ(names[63], "basic/level01/base.kos");
    const zu_tbaseedbasic* ammo = named("basic/ammo.koh");
    // Relative to the project's folder: from /workspaces/my_game, two steps up is the root, so
    // this names /modules/ammo.koh.
    EXPECT_STREQ(ammo->location, "../../modules/ammo.koh");
    EXPECT_EQ(ammo->flag, ZU_BASEED_BASICAUTOSAVE);
    // A module's header is tied to its text file through location, its program to its object code
    // through koxname.
    EXPECT_STREQ(named("basic/ammo.kos")->koxname, "../../modules/ammo.kox");
    EXPECT_EQ(named("basic/ammo.kos")->flag, ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICAUTOSAVE);
    // A source without the compile flag, and accordingly without an object file name.
    EXPECT_EQ(named("basic/base.kos")->flag, ZU_BASEED_BASICAUTOSAVE);
    EXPECT_STREQ(named("basic/base.kos")->koxname, "");
    EXPECT_EQ(named("basic/player.koh")->flag, 0);
    EXPECT_EQ(named("basic/player.kos")->flag, ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICAUTOSAVE);
    EXPECT_STREQ(named("basic/level01/base.kos")->level, "level01");
    // Five more than the 13 keys that zu_baseed_projectupdate() leaves in
    // UpdateAddsOnlyWhatIsMissing, where no asset keys are added.
    EXPECT_EQ(zu_field_getnbkey(rec().projectfield), 18);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(rec().projectfield, "level0"), "levels/level01.bse");
    for (const char* folder : {"basic", "resources/videos", "tmp"}) {
        // Entering a folder returns 0 when it exists, which serves as the existence check. The
        // paths are absolute, so one step does not depend on where the last one ended.
        EXPECT_EQ(zu_driver_setcurrentdirectory((std::string("/workspaces/my_game/") + folder).c_str()), 0) << folder;
    }
    // The loop ended inside the project's tmp folder. The load below uses a path relative to the
    // root, so the current directory has to go back there first.
    zu_baseed_enterdirectory("/");

    // Loading the file gives the same sources.
    const std::vector<std::string> before = sourcenames();
    // The records are emptied first; otherwise the count after loading could include sources left
    // from the creation.
    zu_baseed_freeprojectrecords();
    zu_baseed_loadproject(nullptr, "workspaces/my_game/my_game.prj");
    EXPECT_EQ(sourcenames().size(), before.size());
}

TEST_F(BaseedCreate, NamesThatLeaveTheWorkspacesAreRefused)
{
    // Parent steps, both kinds of slash, a colon and an empty name: each is turned down after the
    // name dialog, before a project field is made.
    for (const char* name : {"../up", "a/b", "c:d", "a\\b", "..", ""}) {
        SCOPED_TRACE(name);
        create(name);
        EXPECT_EQ(rec().projectfield, nullptr);
        EXPECT_EQ(lines("zu_baseed_projectcreate() error: project name refused!") > 0, true);
    }
    // "../up" taken from the workspaces folder would have landed here. A size of 0 stands for a
    // file that does not exist.
    EXPECT_EQ(zu_file_getsize("/up.prj"), 0);
    char out[512];
    // Spaces are replaced one for one and not merged, so two of them give two underscores.
    EXPECT_TRUE(zu_baseed_projectname("A  B", out));
    EXPECT_STREQ(out, "a__b");
}

TEST_F(BaseedCreate, CancelledRequestsChangeNothing)
{
    // One answer is enough here: the cancelled first request ends the creation before the second
    // is asked.
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_projectcreate();
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    // This time the first request is accepted and the second cancelled, which ends it before the
    // name dialog.
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_projectcreate();
    EXPECT_EQ(rec().projectfield, nullptr);
    EXPECT_EQ(rec().nbbasic, 0);
}

TEST_F(BaseedCreate, UpdateAddsOnlyWhatIsMissing)
{
    rec().projectfield = zu_field_new();
    // This key sets where the modules are looked for. It is present from the start here; the last
    // part of the test leaves it out.
    zu_field_insertkey(rec().projectfield, "kestrunedir", "../..", "string");
    zu_baseed_projectupdate();
    // Two sources fewer than a created project has.
    ASSERT_EQ(rec().nbbasic, 62);
    EXPECT_EQ(zu_field_getnbkey(rec().projectfield), 13);  // no asset keys
    // Update again: nothing changes.
    zu_baseed_projectupdate();
    EXPECT_EQ(rec().nbbasic, 62);
    // Only "basic/menu.kos" missing: it comes back at the end.
    const int32_t menu = [] {
        // Looks the source up by name instead of fixing its index, so the test does not depend on
        // the order of the standard list.
        for (int32_t i = 0; i < rec().nbbasic; ++i)
            if (std::strcmp(zu_winbox_texteditorgetname(rec().basic[i].texteditor), "basic/menu.kos") == 0) return i;
        return -1;
    }();
    ASSERT_GE(menu, 0);
    // Renaming is enough to make a source count as missing, because the update matches by name.
    // The renamed one stays, so the total goes from 62 to 63.
    zu_winbox_texteditorsetname(rec().basic[menu].texteditor, "basic/other.kos");
    zu_baseed_projectupdate();
    ASSERT_EQ(rec().nbbasic, 63);
    EXPECT_EQ(sourcenames().back(), "basic/menu.kos");
    // Without "kestrunedir" the modules lie in ./modules/.
    zu_baseed_freeprojectrecords();
    // A fresh, empty field: the sources are rebuilt from nothing, and their paths show the default
    // folder.
    rec().projectfield = zu_field_new();
    zu_baseed_projectupdate();
    EXPECT_STREQ(named("basic/ammo.koh")->location, "./modules/ammo.koh");
    EXPECT_STREQ(named("basic/ammo.kos")->koxname, "./modules/ammo.kox");
    // The same update adds the missing key, yet the paths above were built as for a field without
    // it.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(rec().projectfield, "kestrunedir"), "../..");
}

TEST_F(BaseedCreate, AProjectField)
{
    // The text copy: two blocks, the second wins; export then import keeps the keys.
    zu_ttexteditor* doc = document({"assetfield", "model(first)", "endassetfield", "", "assetfield", "world(arena,a.wld)",
                                    "model(guard,all)", "skin(guard.scn)", "endassetfield"});
    rec().projectfield = zu_field_new();
    zu_baseed_importprojectfieldtext(doc);
    zu_winbox_texteditorfree(doc);
    // Three, not four: model(first) from the earlier block is gone, and "world" from the later
    // block is key 0.
    ASSERT_EQ(zu_field_getnbkey(rec().projectfield), 3);
    EXPECT_STREQ(zu_field_getindexedkeyname(rec().projectfield, 0), "world");
    zu_ttexteditor* out = zu_baseed_exportprojectfieldtext();
    const std::vector<std::string> text = zu_test_doclines(out);
    EXPECT_EQ(text.front(), "assetfield");
    // The closing word is the last line but one, as the export ends with one more line after it.
    EXPECT_EQ(text[text.size() - 2], "endassetfield");
    // Emptied first, so the three keys counted below can only have come from the exported text.
    zu_field_deleteall(rec().projectfield);
    zu_baseed_importprojectfieldtext(out);
    zu_winbox_texteditorfree(out);
    EXPECT_EQ(zu_field_getnbkey(rec().projectfield), 3);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(rec().projectfield, "skin"), "guard.scn");
}

TEST_F(BaseedCreate, TheAssetListAndItsErrors)
{
    // The asset import works on the level held in the record, so it has to be set before the first
    // call.
    rec().base = level;
    rec().projectfield = zu_field_new();
    zu_tfield* f = rec().projectfield;
    zu_field_insertkey(f, "world", "levels/other.wld", "string");  // a single path: no level name
    zu_field_insertkey(f, "model", "guard,all", "string");
    zu_field_insertkey(f, "anim", "walk.scn,walk,walk,0,", "string");  // no "skin"
    zu_field_insertkey(f, "bitmap", "wall,wall.tga,arena", "string");
    zu_field_insertkey(f, "texturedir", "textures/", "string");
    // Forced entries: the model and the bitmap are made; the list shows them.
    pick(-1);
    // The list is cancelled with -1, so the model and the bitmap found next were not made by a
    // choice from it.
    zu_baseed_projectimportasset(nullptr);
    EXPECT_NE(zu_base_getnamedmodel(level, "guard"), nullptr);
    EXPECT_NE(zu_base_getnamedbitmap(level, "wall"), nullptr);
    // "All assets": the model without "skin" stops with "Field error found.".
    answer(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_baseed_projectimportasset("All assets");
    EXPECT_EQ(lines("Field error found."), 1);
    // "Textures" by name runs without a list.
    zu_baseed_projectimportasset("Textures");
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    // Three calls but two imports: the one whose list was cancelled does not count.
    EXPECT_EQ(lines("Importing asset..."), 2);
    // The level belongs to the fixture, so the record must not keep pointing at it after the test.
    rec().base = nullptr;
}

// ---- the level text file ----

class BaseedLevelText : public BaseedCreate {
protected:
    // Puts at least one of each element into the level. Values in a group mostly differ, such as
    // angles 10, 20, 30, so that two swapped in the text would show up. What is created here is
    // handed to the level and not freed.
    void fill()
    {
        const int32_t m = model("soldier", 30.0f);
        zu_tfield* mf = zu_field_new();
        zu_field_insertkey(mf, "speed", "12", "int");
        zu_model_setfield(zu_base_getindexedmodel(level, m), mf);
        zu_model_setmass(zu_base_getindexedmodel(level, m), 80);
        actor("guard \"one\"", m, 1.5f, -2.0f, 300.0f);
        zu_actor_setclassname(at(0), "guardclass");
        zu_actor_setfirstang(at(0), 10, 20, 30);
        zu_base_insertlight(level, "lamp");
        zu_tlight* l = zu_base_getnamedlight(level, "lamp");
        zu_light_setcolor(l, 10, 20, 30);
        zu_light_setradius(l, 250.0f);
        zu_light_setactor(l);
        zu_base_insertshadow(level, "a", "b");
        zu_base_insertshadow(level, "a", "c");
        // Set on the second shadow alone: since both share the first name "a", a reader matching
        // by that name would put the value on the wrong one.
        zu_base_setshadowrender(level, 1, 7);
        zu_base_insertbitmap(level, zu_bitmap_create("stone", 16, 16, 16));
        zu_material3d_setanimationtypescroll(zu_base_getnamedbitmapmaterial3d(level, "stone"));
        zu_material3d_setanimationspeed(zu_base_getnamedbitmapmaterial3d(level, "stone"), 99);
        zu_tpath* p = zu_path_new();
        zu_path_setname(p, "patrol");
        for (int32_t k = 0; k < 3; ++k) {
            // The key must exist before it can be set. The x positions become 0, 10 and 20, and
            // the first angle is the key's number.
            zu_path_insertkey(p, k);
            zu_path_setkey(p, k, float(k) * 10.0f, 0.0f, 5.0f, k, 0, 0);
        }
        zu_base_insertpath(level, p);
        zu_tpathfind* g = zu_pathfind_new();
        zu_pathfind_setname(g, "graph1");
        for (const char* n : {"a", "b", "c"}) {
            zu_pathfind_insertnode(g);
            // The new node is the last one, hence the count minus one. For "b" the count is 2, so
            // its index is 1 and its z is 2.
            zu_pathfind_setnodename(g, zu_pathfind_getnbnode(g) - 1, n);
            zu_pathfind_setnodepos(g, zu_pathfind_getnbnode(g) - 1, 1.0f, 2.0f, float(zu_pathfind_getnbnode(g)));
        }
        // Two different radii, so that links exchanged in the text would be noticed.
        zu_pathfind_linknode(g, 0, 1, 40.0f);
        zu_pathfind_linknode(g, 1, 2, 30.0f);
        zu_base_insertpathfind(level, g);
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_setname(b, "exit");
        zu_eventbox_setsize(b, 10.0f, 20.0f, 30.0f);
        zu_eventbox_setcollisionid(b, 5);
        zu_base_inserteventbox(level, b);
    }
};

TEST_F(BaseedLevelText, ExportThenImportKeepsEverySetting)
{
    fill();
    const std::vector<std::string> first = text();
    // Two texts are compared, so this covers whatever the export writes without a check for each
    // setting.
    EXPECT_EQ(reexported(level), first);
    // Into the same level: nothing doubles.
    zu_ttexteditor* doc = zu_baseed_exportleveltext(level);
    // Names already in the level must be found and updated; inserting them again would make the
    // next export longer.
    zu_baseed_importleveltext(level, doc);
    zu_winbox_texteditorfree(doc);
    EXPECT_EQ(text(), first);
    EXPECT_EQ(zu_base_getnbshadow(level), 2);  // (a, b) and (a, c) are two
    // The quote in the actor's name was doubled and came back as one.
    EXPECT_NE(std::find(first.begin(), first.end(), "beginactor(\"guard \"\"one\"\"\")"), first.end());
    EXPECT_NE(zu_base_getnamedactor(level, "guard \"one\""), nullptr);
}

TEST_F(BaseedLevelText, TheReadersEdgeCases)
{
    model("soldier");
    import({
        "BEGINMODEL(\"soldier\")",
        "beginmodelfield(\"f\")",
        "endmodel",  // ignored inside the field
        "mass(7)",   // still the model's
        "field(\"k\",\"v\",\"c\",3,1,2,3,999)",
        "endmodelfield",
        "mass(9)",
        "endmodel",
        "mass(11)",  // outside any block
        "beginpath(\"p\")",
        "key(3,1.0,2.0,3.0,0,0,0)",
        "key(70000,1,1,1,0,0,0)",
        "key(-1,1,1,1,0,0,0)",
        "endpath",
        "beginpathfind(\"g\")",
        "nodeid(5)",
        "node(\"n1\")",
        "nodeid(6)",
        "node(\"n2\")",
        "nodelink(\"n1\",\"n2\",\"12.5\")",
        "nodelink(\"n1\",\"ghost\",\"1\")",
        "nodelink(\"ghost\",\"n1\",\"1\")",
        "endpathfind",
        "begineventbox(\"quoted\")",
        "enabled(\"0\")",
        "endeventbox",
        "begineventbox(\"bare\")",
        "enabled(0)",
        "endeventbox",
    });
    zu_tmodel* m = zu_base_getnamedmodel(level, "soldier");
    // 9 shows that the endmodel inside the field did not close the model, and that the 11 after
    // the real end was dropped.
    EXPECT_EQ(zu_model_getmass(m), 9);
    zu_tfield* f = zu_model_getfield(m);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(zu_field_getname(f), "f");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(f, "k"), "v");
    int32_t c1, c2, c3, c4;
    zu_field_getindexedkeycolor(f, 0, &c1, &c2, &c3, &c4);
    // The text says 999. It is limited to 255, not wrapped, which would have given 231.
    EXPECT_EQ(c4, 255);
    zu_tpath* p = zu_base_getnamedpath(level, "p");
    ASSERT_NE(p, nullptr);
    // Key 3 in an empty path makes keys 0 to 3. The numbers 70000 and -1 are refused and add
    // nothing.
    EXPECT_EQ(zu_path_getnbkey(p), 4);
    float x, y, z;
    int32_t ax, ay, az;
    zu_path_getkey(p, 3, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(x, 1.0f);
    zu_tpathfind* g = zu_base_getnamedpathfind(level, "g");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(zu_pathfind_getnbnode(g), 2);
    // An id goes to the node opened last, so the 6 written between the two nodes belongs to n1.
    EXPECT_EQ(zu_pathfind_getnodeid(g, 0), 6);  // the 5 before "node" went nowhere
    // Both links naming "ghost" are dropped, leaving n1 with one. A link runs one way, so n2 has
    // none.
    EXPECT_EQ(zu_pathfind_getnodenblink(g, 0), 1);
    EXPECT_EQ(zu_pathfind_getnodenblink(g, 1), 0);
    // The radius was written in quotes and is still read as a number.
    EXPECT_FLOAT_EQ(zu_pathfind_getnodelinkradius(g, 0, 0), 12.5f);
    EXPECT_EQ(zu_eventbox_isenabled(zu_base_getnamedeventbox(level, "quoted")), 0);
    EXPECT_EQ(zu_eventbox_isenabled(zu_base_getnamedeventbox(level, "bare")), 0);
}

TEST_F(BaseedLevelText, AnActorTheLevelRefusesIsSkipped)
{
    // No model: the level refuses the actor, and its lines touch nothing else.
    zu_base_insertlight(level, "lamp");
    import({"beginlight(\"lamp\")", "beginactor(\"ghost\")", "name(\"renamed\")", "radius(5)", "endactor",
            "radius(7)", "endlight"});
    EXPECT_EQ(zu_base_getnbactor(level), 0);
    // The refused actor's name line would have renamed the lamp had it fallen through to the light
    // block around it.
    EXPECT_STREQ(zu_light_getname(zu_base_getindexedlight(level, 0)), "lamp");
    // The light block is open again after endactor, so radius(7) still reaches the lamp.
    EXPECT_FLOAT_EQ(zu_light_getradius(zu_base_getindexedlight(level, 0)), 7.0f);
}

// The reader's one-walk fields against the line reader's field n read alone
// from the line's start, every field up to past the last, asked for in rising
// order and again in a fresh take in falling order.
TEST(BaseedLevelFields, EachFieldIsTheLineReadersFieldReadAlone)
{
    // Hand-picked shapes: doubled, empty and unclosed quotes, missing or extra parentheses,
    // comment marks in and out of quotes, and more fields than the usual minimum of 14 asked for
    // below.
    std::vector<std::string> lines = {
        "",
        "   ",
        "endactor",
        "ENDACTOR  ",
        "firstpos(1.5,-2,3e2)",
        "firstpos (1.5, -2 , 3)",
        "name(\"guard \"\"one\"\"\")",
        "name(\"\")",
        "name(\"\",)",
        "name(\"a,b\",'c\"d',\"e)\")",
        "name(\"open",
        "name(\"x\"\"",
        "field(\"hp\",\"10\",\"\",3,1,2,3,4)",
        "field(,,\"\",,1)",
        "key(1,2,3",
        "key(1,2,3))",
        "key 1,2,3",
        "key,1",
        "key(1,2) ; comment",
        "key(1,2) # comment",
        "key(1,2)//comment",
        "key(1,/*x*/2)",
        "key(\"a;b\",'#')",
        "k(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)",
        "\"quoted\"(1)",
        "a\"b(c\"(1)",
        "()",
        "(,)",
        ",",
    };
    // Long lines: the reader stops at 511 characters, inside a field, inside
    // quotes, and on the closing parenthesis.
    for (int32_t cut : {505, 509, 510, 511, 512}) {
        // 5 + (cut - 8) + 3 characters make the line exactly cut long. At 511 the closing
        // parenthesis is the last character read, at 512 it falls outside.
        std::string l = "name(" + std::string(size_t(cut - 8), 'x') + ",y)";
        lines.push_back(l);
        // This line is cut + 3 long. For 510 that is 513, so reading stops right after the z,
        // inside the second pair of quotes.
        lines.push_back("name(\"" + std::string(size_t(cut - 9), 'q') + "\",\"z\")");
        lines.push_back("n(" + std::string(size_t(cut - 3), 'w') + ")");
    }
    // Random lines over the characters that matter to the reader.
    const char alphabet[] = "ab1 ,()\"\";'#/*.-";
    // A fixed start gives the same lines on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int32_t n = 0; n < 3000; ++n) {
        // Unsigned overflow wraps, as this generator needs. Its lowest bits repeat quickly, so the
        // draws below shift them away.
        seed = seed * 1664525u + 1013904223u;
        std::string l = (seed >> 28) & 1 ? "kw(" : "";
        const int32_t size = int32_t((seed >> 8) % 40);
        for (int32_t k = 0; k < size; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // The terminating zero is left out of the range. The double quote stands twice in the
            // alphabet, so it is drawn twice as often as the others.
            l += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        lines.push_back(l);
    }
    // One object serves all lines, so anything that take() failed to reset from the line before
    // would show as a mismatch.
    zu_baseedlinefields fields;
    for (const std::string& l : lines) {
        int32_t last = 0;
        while (last < 20 && zu_kos_getfield(std::vector<char>(512).data(), l.c_str(), last) >= 0) ++last;
        // Goes past the first field that fails, to check the answers beyond the end. If field 3
        // fails first, 5 is raised to 14; a line reaching the limit of 20 gives 22.
        const int32_t upto = std::max(last + 2, 14);
        std::vector<std::string> texts;
        std::vector<int32_t> codes;
        for (int32_t n = 0; n <= upto; ++n) {
            char value[512];
            const int32_t code = zu_kos_getfield(value, l.c_str(), n);
            // A failed read leaves no text to rely on, so the expected text is set to empty, and
            // fields.text() must return empty there too.
            if (code < 0) value[0] = 0;
            texts.emplace_back(value);
            codes.push_back(code);
        }
        fields.take(l.c_str());
        for (int32_t n = 0; n <= upto; ++n) {
            EXPECT_EQ(fields.code(n), codes[size_t(n)]) << "[" << l << "] field " << n;
            EXPECT_EQ(fields.text(n), texts[size_t(n)]) << "[" << l << "] field " << n;
        }
        fields.take(l.c_str());
        for (int32_t n = upto; n >= 0; --n) {
            // The second pass starts at the highest field and asks for the text before the code,
            // so neither may rely on an earlier call for a lower field or for the other value.
            EXPECT_EQ(fields.text(n), texts[size_t(n)]) << "[" << l << "] field " << n;
            EXPECT_EQ(fields.code(n), codes[size_t(n)]) << "[" << l << "] field " << n;
        }
    }
}

TEST_F(BaseedLevelText, TheFileIsNamedAfterTheLevelWithoutItsFolders)
{
    fill();
    // The folders in the name must not reach the file: it is written as arena.cfg in the current
    // directory.
    zu_base_setname(level, "../levels/arena");
    rec().base = level;
    zu_baseed_exportlevel();
    EXPECT_GT(zu_file_getsize("arena.cfg"), 0);
    zu_tbase* other = zu_base_new();
    // The plain name leads to the same arena.cfg, so the second level reads what the first one
    // wrote.
    zu_base_setname(other, "arena");
    rec().base = other;
    zu_baseed_importlevel();
    // Cleared before the level is freed below, so the record is not left with a dangling pointer.
    rec().base = nullptr;
    // A level refuses an actor whose model it lacks, so finding it here also shows that the model
    // came in from the file.
    EXPECT_EQ(zu_base_getnbactor(other), 1);
    EXPECT_EQ(zu_base_getnbpathfind(other), 1);
    zu_base_free(other);
}

}  // namespace baseedcreatetest
