// The level editor's light, shadow, bundle and level bitmap tools: their
// dialogs by scripted clicks and typing, their lists, value dialogs, file
// selectors and material dialog by queued answers.
#include <fstream>
#include <iterator>

#include "baseed_rig.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_light.h"
#include "zu_mem.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace baseedlighttest {

using baseedrig::Script;

// Fixture shared by the light and level bitmap tests, and the base of the shadow and bundle
// fixtures. The tests follow one pattern: queue the answers and clicks, run the tool, then read
// the level back through zu_base and zu_light calls. Answers of one dialog kind are used up in the
// order they were queued, so a count of what is left shows whether a dialog was really reached.
class BaseedLight : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        // The size of the light dialog, needed by the script helpers that work out where its
        // controls lie. It is set after the rig's own SetUp, and a derived fixture overwrites it
        // in the same way for its own dialog.
        dialogw = 300;
        dialogh = 131;
    }
    // Looked up by index on each call, so the result follows insertions and deletions; keep no
    // pointer across a tool that may delete or merge lights.
    zu_tlight* light(int32_t i) { return zu_base_getindexedlight(level, i); }
    // Opens the light's "Animation" list and clicks row r (-1: beside the
    // list, choosing nothing).
    void animation(Script& s, int32_t r) const
    {
        // Static, so the buffer handed to the droplist resource outlives this call.
        static char dummy[512];
        int32_t x = 0, y = 0;
        // A droplist of the same name and place is made on the window that press supplies, only to
        // ask the toolkit for its screen position. The captured x and y are filled in there and
        // used once press has returned, y being the lower edge of the closed control.
        press(s, [&](zu_twbwindow* w) {
            zu_winbox_windowcreatedroplistressource(w, "Animation", "", 2, 68, dummy, 0);
            x = zu_winbox_windowgetrealposxressource(w, "Animation");
            y = zu_winbox_windowgetrealposyressource(w, "Animation") +
                zu_winbox_windowgetsizeyressource(w, "Animation");
        });
        const int32_t h = zu_winbox_getfontsizey(2);
        // The rows start 10 pixels below the control and are one font height h apart, and the
        // extra h / 2 aims at the middle of a row: row 2 is clicked at y + 10 + 2.5 h.
        if (r < 0) s.click(SW - 4, SH - 4);
        else s.click(x + 12, y + 10 + r * h + h / 2);
    }
    static std::vector<float> firstpos(zu_tlight* l)
    {
        float p[3];
        zu_light_getfirstpos(l, &p[0], &p[1], &p[2]);
        return {p[0], p[1], p[2]};
    }
    static std::string readfile(const char* name)
    {
        // Reads the file through the host's streams, not through zu_file, so what a tool wrote is
        // checked independently. A file that cannot be opened gives an empty string.
        std::ifstream in(zu_test_tmpdir() / "work" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writefile(const char* name, const std::string& bytes)
    {
        // ZU_FILE_REPLACE lets a test overwrite an earlier file. On a failed open the assertion
        // leaves only this helper, not the calling test.
        const int32_t f = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(f, 0);
        // An empty string skips the write but still opens and closes the file, which leaves one of
        // zero length, as the bundle test's empty.bin needs.
        if (!bytes.empty()) zu_file_write(f, bytes.data(), int32_t(bytes.size()));
        zu_file_close(f);
    }
};

// ---- lights ----

TEST_F(BaseedLight, AnInsertedLightStandsAtTheEditorCameraWhateverTheCursor)
{
    // The editor's camera and the level's hold the same point while the cursor is valid and far
    // from it, so a light placed at the cursor would show up as 50, 60, 70.
    camera(1.0f, 2.0f, 3.0f);
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    zu_baseed_setcursorpos(50, 60, 70);
    rec().cursorvalid = 1;
    Script s;
    close(s);
    run(s, [&] { zu_baseed_insertlight(level); });
    ASSERT_EQ(zu_base_getnblight(level), 1);
    EXPECT_STREQ(zu_light_getname(light(0)), "No_name");
    EXPECT_EQ(firstpos(light(0)), std::vector<float>({1.0f, 2.0f, 3.0f}));
}

TEST_F(BaseedLight, TheDialogAppliesTypedValuesFlagsAndTheAnimationMenu)
{
    zu_base_insertlight(level, "lamp");
    // Values set beforehand, to tell a field that was changed from one left alone: only the y
    // angle is typed below, so 7 must survive while 8 becomes 100, and the animation type must go
    // from 1 to 2.
    zu_light_setlensflareangle(light(0), 7, 8);
    zu_light_setanimtype(light(0), 1);
    Script s;
    typeint(s, "Radius", 2, 18, 5, "500");
    typeint(s, "Posz", 2, 54, 10, "-40");
    check(s, "Disabled", 149, 18, ZU_LIGHT_DISABLED);
    check(s, "Ambient", 149, 28, ZU_LIGHT_AMBIENT);
    typeint(s, "Frequency", 2, 89, 10, "30");
    typeint(s, "Lensflareangley", 209, 107, 10, "100");
    animation(s, 2);  // "Fire"
    close(s);
    // Read before run: the script has only been queued so far, so these are the flags before the
    // two check boxes are clicked. The comparison further down thus also proves that no other flag
    // changed.
    const int32_t flags = light(0)->flags;
    run(s, [&] { zu_baseed_lightproperty(level, 0); });
    EXPECT_EQ(zu_light_getradius(light(0)), 500.0f);
    EXPECT_EQ(firstpos(light(0))[2], -40.0f);
    float p[3];
    zu_light_getpos(light(0), &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[2], -40.0f) << "the current position follows";
    EXPECT_EQ(light(0)->flags, flags | ZU_LIGHT_DISABLED | ZU_LIGHT_AMBIENT);
    EXPECT_EQ(zu_light_getanimfrequency(light(0)), 30);
    int32_t ax = 0, ay = 0;
    zu_light_getlensflareangle(light(0), &ax, &ay);
    EXPECT_EQ(ax, 7);
    EXPECT_EQ(ay, 100);
    EXPECT_EQ(zu_light_getanimtype(light(0)), 2);
}

TEST_F(BaseedLight, TheAnimationMenuClosedWithoutAChoiceKeepsTheType)
{
    zu_base_insertlight(level, "lamp");
    // Type 3 is neither the first row nor a likely default, so a menu that wrote a value on
    // closing without a choice would be noticed.
    zu_light_setanimtype(light(0), 3);
    Script s;
    animation(s, -1);
    close(s);
    run(s, [&] { zu_baseed_lightproperty(level, 0); });
    EXPECT_EQ(zu_light_getanimtype(light(0)), 3);
}

TEST_F(BaseedLight, ALoadedLightKeepsTheFilesNameAndSettings)
{
    zu_base_insertlight(level, "torch");
    zu_light_setradius(light(0), 321.0f);
    zu_light_setcolor(light(0), 10, 20, 30);
    // With an index and a file name both given, no list or selector answer is needed. An empty
    // name asks the file selector, and index -1 asks the list of lights.
    zu_baseed_savelight(level, 0, "torch.lgh");
    // The selector's cancel, or a list cancelled, saves nothing.
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_savelight(level, 0, "");
    pick(-1);
    zu_baseed_savelight(level, -1, "other.lgh");
    // A size of 0 stands for a file that was not created.
    EXPECT_EQ(zu_file_getsize("other.lgh"), 0);

    answer(ZU_WINBOX_DIALOG_FILE, 0, "torch.lgh");
    zu_baseed_loadlight(level, "");
    // The loaded light is added beside the one it was saved from, although both are called
    // "torch"; level bitmaps of the same name replace each other instead.
    ASSERT_EQ(zu_base_getnblight(level), 2);
    EXPECT_STREQ(zu_light_getname(light(1)), "torch");
    EXPECT_EQ(zu_light_getradius(light(1)), 321.0f);
    int32_t r, g, b;
    zu_light_getcolor(light(1), &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({10, 20, 30}));
    // Cancelled, or a file that is no light: no light is added.
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_loadlight(level, "");
    writefile("junk.lgh", "not a light");
    zu_baseed_loadlight(level, "junk.lgh");
    EXPECT_EQ(zu_base_getnblight(level), 2);
}

TEST_F(BaseedLight, ScaleOptimizeAndDelete)
{
    for (const char* n : {"a", "b"}) zu_base_insertlight(level, n);
    zu_light_setradius(light(0), 1000.0f);
    zu_light_setradius(light(1), 400.0f);
    struct Case {
        const char* factor;
        float a, b;
    };
    // The factor is a percentage applied to the current radii, so the order of the cases matters.
    // 100 leaves 1000 and 400 as they are, then 50 gives 500 and 200; the other way round, 100
    // would find the radii already halved.
    const Case cases[] = {{"100", 1000.0f, 400.0f}, {"50", 500.0f, 200.0f}};
    for (const Case& c : cases) {
        answer(ZU_WINBOX_DIALOG_MODIFY, 0, c.factor);
        zu_baseed_scalelight(level);
        EXPECT_EQ(zu_light_getradius(light(0)), c.a) << c.factor;
        EXPECT_EQ(zu_light_getradius(light(1)), c.b) << c.factor;
    }
    // "Max lights" 1: the two lights become one.
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "1");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "2");
    zu_baseed_optimizelight(level);
    EXPECT_EQ(zu_base_getnblight(level), 1);
    // Both queued values were taken, so the tool asked two questions.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    zu_base_insertlight(level, "c");
    // The first pick removes the merged light at position 0, which moves "c" down to index 0; the
    // -1 then ends the delete loop, which would otherwise ask again.
    pick(0);
    pick(-1);
    zu_baseed_deletelight(level);
    ASSERT_EQ(zu_base_getnblight(level), 1);
    EXPECT_STREQ(zu_light_getname(light(0)), "c");
}

// ---- shadows ----

class BaseedShadow : public BaseedLight {
protected:
    void SetUp() override
    {
        // The base SetUp must come first, since it sets the light dialog's size in the same two
        // fields.
        BaseedLight::SetUp();
        dialogw = 280;
        dialogh = 99;
    }
};

TEST_F(BaseedShadow, AnInsertedShadowGoesToThePlacementPointAndItsDialogSetsItsFields)
{
    // Unlike an inserted light, a shadow does take the valid cursor's position. The object name is
    // not typed, so it must keep its default.
    zu_baseed_setcursorpos(5, -6, 7);
    rec().cursorvalid = 1;
    Script s;
    typetext(s, "Sectorname", 2, 2, 48, "Hall");
    typeint(s, "Distance", 203, 71, 5, "900");
    typetext(s, "Render", 203, 59, 4, "xyz");
    close(s);
    run(s, [&] { zu_baseed_insertshadow(level); });
    ASSERT_EQ(zu_base_getnbshadow(level), 1);
    char sector[512], object[512];
    zu_base_getshadowname(level, 0, sector, object);
    EXPECT_STREQ(sector, "Hall");
    EXPECT_STREQ(object, "Null_obj3d");
    float p[3];
    zu_base_getshadowpos(level, 0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({5.0f, -6.0f, 7.0f}));
    EXPECT_EQ(zu_base_getshadowdistance(level, 0), 900.0f);
    EXPECT_EQ(zu_base_getshadowrender(level, 0), -1) << "an unknown render name";

    // "Select render" cancelled gives mode 0, shown as "nl"; typed "ma" is 15.
    Script s2;
    // The render mode is -1 at this point, so the 0 expected afterwards comes from the cancelled
    // list and is not a value left untouched.
    button(s2, "Select render", 248, 58);
    close(s2);
    answer(ZU_WINBOX_DIALOG_SELECT, -1);
    run(s2, [&] { zu_baseed_shadowproperty(level, 0); });
    EXPECT_EQ(zu_base_getshadowrender(level, 0), 0);
    Script s3;
    typetext(s3, "Render", 203, 59, 4, "ma");
    typeint(s3, "Angy", 74, 59, 5, "1024");
    close(s3);
    run(s3, [&] { zu_baseed_shadowproperty(level, 0); });
    EXPECT_EQ(zu_base_getshadowrender(level, 0), zu_baseed_getrendershortnameindex("ma"));
    int32_t a[3];
    zu_base_getshadowang(level, 0, &a[0], &a[1], &a[2]);
    EXPECT_EQ(a[1], 1024);
    // Outside the table: nothing.
    zu_baseed_shadowproperty(level, 1);
    zu_baseed_shadowproperty(level, -2);
}

TEST_F(BaseedShadow, FindFloorCastsFromTheShownWholePosition)
{
    zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f)}));
    zu_base_insertshadow(level, "s", "o");
    // The fractions show how the position is rounded: the dialog's whole numbers drop them towards
    // zero, so 10.7 becomes 10 and -3.9 becomes -3, where rounding down would give -4. With y
    // pointing down, -300 lies above the floor at 0, and the cast has to land there within 1.5.
    zu_base_setshadowpos(level, 0, 10.7f, -300.0f, -3.9f);
    Script s;
    button(s, "Find floor", 107, 87);
    close(s);
    run(s, [&] { zu_baseed_shadowproperty(level, 0); });
    float p[3];
    zu_base_getshadowpos(level, 0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[0], 10.0f);
    EXPECT_NEAR(p[1], 0.0f, 1.5f);
    EXPECT_EQ(p[2], -3.0f);
}

TEST_F(BaseedShadow, TheDeleteLoopKeepsTheLevelCamera)
{
    zu_base_insertshadow(level, "a", "x");
    zu_base_insertshadow(level, "b", "y");
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    // Deletes "a" and then ends the loop. "b" moves to index 0, and the level's camera must come
    // out of the loop with the position it had before.
    pick(0);
    pick(-1);
    zu_baseed_deleteshadow(level);
    ASSERT_EQ(zu_base_getnbshadow(level), 1);
    char sector[512], object[512];
    zu_base_getshadowname(level, 0, sector, object);
    EXPECT_STREQ(sector, "b");
    float c[3];
    zu_base_getcamerapos(level, &c[0], &c[1], &c[2]);
    EXPECT_EQ(std::vector<float>(c, c + 3), std::vector<float>({1.0f, 2.0f, 3.0f}));
}

// ---- bundles ----

class BaseedBundle : public BaseedLight {
protected:
    void SetUp() override
    {
        BaseedLight::SetUp();
        dialogw = 300;
        dialogh = 38;
    }
    // The bundle's bytes unpacked, or an empty string when it has no data. The crunch method is
    // read before the pointer is asked for and applied again after the bytes are copied, so a
    // check leaves the bundle packed as it was. The copy must come before the packing, which may
    // invalidate p.
    std::string data(int32_t i)
    {
        const int32_t method = zu_base_getbundlecrunch(level, i);
        const auto* p = static_cast<const char*>(zu_base_getbundlepointer(level, i));
        std::string out = p ? std::string(p, size_t(zu_base_getbundlesize(level, i))) : "";
        if (method) zu_base_crunchbundle(level, i, method);
        return out;
    }
};

TEST_F(BaseedBundle, LoadKeepsTheOldDataUntilANewFileIsReadWhole)
{
    writefile("data.bin", "0123456789");
    writefile("empty.bin", "");
    Script s;
    // Four clicks for the four answers queued below, taken in order. Only the first names a file
    // with content; the cancel, the empty file and the missing one must each leave its ten bytes
    // in place.
    button(s, "Load", 256, 26);
    button(s, "Load", 256, 26);
    button(s, "Load", 256, 26);
    button(s, "Load", 256, 26);
    close(s);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "data.bin");
    answer(ZU_WINBOX_DIALOG_FILE, -1);              // cancelled
    answer(ZU_WINBOX_DIALOG_FILE, 0, "empty.bin");  // empty
    answer(ZU_WINBOX_DIALOG_FILE, 0, "missing.bin");
    run(s, [&] { zu_baseed_insertbundle(level); });
    ASSERT_EQ(zu_base_getnbbundle(level), 1);
    EXPECT_STREQ(zu_base_getbundlename(level, 0), "New_bundle");
    EXPECT_EQ(data(0), "0123456789");
    // No answer is left, so every click did reach the file selector; otherwise the unchanged data
    // would prove nothing.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
}

TEST_F(BaseedBundle, SaveCrunchSizeAndViewMemory)
{
    zu_base_insertbundle(level, "b");
    // Without data: "Save" asks nothing, "View memory" opens nothing.
    {
        Script s;
        button(s, "Save", 278, 26);
        button(s, "View memory", 2, 26);
        close(s);
        answer(ZU_WINBOX_DIALOG_FILE, 0, "never.bin");
        answer(ZU_WINBOX_DIALOG_MEMORYEDIT, 0, "");
        run(s, [&] { zu_baseed_bundleproperty(level, 0); });
        // Here an answer still queued is the success: neither button opened its dialog.
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 1);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MEMORYEDIT), 1);
        // Without this, the second run would take the leftover "never.bin" first and save under
        // that name instead of "out.bin".
        zu_winbox_answerclear();
    }
    const std::string bytes(300, 'a');
    // The data goes over in a block from the zu_mem allocator, not in the string's own storage,
    // which ends with the test body while the level lives on in the fixture.
    void* block = zu_mem_allocdebug(uint32_t(bytes.size()), "test", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    zu_base_setbundledata(level, 0, block, int32_t(bytes.size()));
    Script s;
    // The crunch method is typed before "Save" is clicked, so the file must hold the 300 plain
    // bytes even with packing chosen. The 5 typed as the size must be ignored.
    typeint(s, "Crunch", 95, 27, 5, "2");
    typeint(s, "Size", 53, 27, 5, "5");
    button(s, "Save", 278, 26);
    button(s, "View memory", 2, 26);
    close(s);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "out.bin");
    answer(ZU_WINBOX_DIALOG_MEMORYEDIT, 0, "");
    run(s, [&] { zu_baseed_bundleproperty(level, 0); });
    EXPECT_EQ(readfile("out.bin"), bytes) << "the whole data, unpacked";
    EXPECT_EQ(zu_base_getbundlesize(level, 0), 300) << "the size cannot be typed";
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MEMORYEDIT), 0);
    EXPECT_EQ(data(0), bytes);
    // Deleted by index, or picked; a cancelled list deletes nothing.
    pick(-1);
    // Index -1 asks the list and uses up the cancelled pick. Index 3 is outside the table of one
    // bundle and must do nothing without asking.
    zu_baseed_deletebundle(level, -1);
    zu_baseed_deletebundle(level, 3);
    EXPECT_EQ(zu_base_getnbbundle(level), 1);
    zu_baseed_deletebundle(level, 0);
    EXPECT_EQ(zu_base_getnbbundle(level), 0);
}

TEST_F(BaseedBundle, CrunchPacksTheData)
{
    zu_base_insertbundle(level, "b");
    const std::string bytes(300, 'z');
    void* block = zu_mem_allocdebug(uint32_t(bytes.size()), "test", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    zu_base_setbundledata(level, 0, block, int32_t(bytes.size()));
    Script s;
    typeint(s, "Crunch", 95, 27, 5, "2");
    close(s);
    run(s, [&] { zu_baseed_bundleproperty(level, 0); });
    // Checks the recorded method first, then that the 300 bytes come back unchanged through data.
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 2);
    EXPECT_EQ(data(0), bytes);
}

// ---- level bitmaps ----

TEST_F(BaseedLight, BitmapsAreInsertedUntilTheLoaderGivesNoneDeletedAndEdited)
{
    for (const char* n : {"wall", "roof"}) {
        // Each bitmap is saved and freed at once, so the level can only get it from its file.
        zu_tbitmap* b = zu_bitmap_create(n, 16, 16, 16);
        zu_bitmap_save(b, (std::string(n) + ".bpk").c_str());
        zu_bitmap_free(b);
    }
    answer(ZU_WINBOX_DIALOG_FILE, 0, "wall.bpk");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "roof.bpk");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "wall.bpk");  // the same name: replaced
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_insertbitmap(level);
    // Four answers but two bitmaps: the second "wall" replaced the first, and the cancel ended the
    // loop.
    ASSERT_EQ(zu_base_getnbbitmap(level), 2);
    answer(ZU_WINBOX_DIALOG_MATERIAL, 0);
    // Index -1 asks the list, where this picks the second bitmap. Index 2 further down is past the
    // last one, so its material answer stays queued and is cleared before the delete.
    pick(1);
    zu_baseed_editbitmap(level, -1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MATERIAL), 0) << "the material dialog ran";
    answer(ZU_WINBOX_DIALOG_MATERIAL, 0);
    zu_baseed_editbitmap(level, 2);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MATERIAL), 1) << "no such bitmap";
    zu_winbox_answerclear();
    pick(0);
    pick(-1);
    zu_baseed_deletebitmap(level);
    ASSERT_EQ(zu_base_getnbbitmap(level), 1);
    // "roof" is what remains, so position 0 was "wall": replacing it had kept it ahead of "roof".
    EXPECT_STREQ(zu_bitmap_getname(zu_base_getindexedbitmap(level, 0)), "roof");
}

}  // namespace baseedlighttest
