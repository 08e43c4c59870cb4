// The level editor's path tools: insert, keys inserted and deleted, the path
// and key dialogs by scripted clicks and typing, tessellation, load, save,
// copy, delete and import.
#include "baseed_rig.h"
#include "zu_file.h"
#include "zu_path.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"

namespace baseedpathtest {

using baseedrig::Script;

// Drives the path tools through the rig's queued answers and scripted clicks. The size set up here
// is the path dialog's; the tests that open the key dialog set 235 by 67 themselves before they
// run a script.
class BaseedPath : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        // The rig's set-up goes first, so the sizes assigned after it stand.
        BaseedRig::SetUp();
        dialogw = 202;
        dialogh = 49;
    }
    zu_tpath* path(int32_t i) { return zu_base_getindexedpath(level, i); }
    // The getter fills position and angles together, so the angles are read and dropped. The
    // vector lets a test compare all three coordinates exactly in one expectation.
    static std::vector<float> keypos(zu_tpath* p, int32_t k)
    {
        float x, y, z;
        int32_t ax, ay, az;
        zu_path_getkey(p, k, &x, &y, &z, &ax, &ay, &az);
        return {x, y, z};
    }
    static std::vector<int32_t> keyang(zu_tpath* p, int32_t k)
    {
        float x, y, z;
        int32_t ax, ay, az;
        zu_path_getkey(p, k, &x, &y, &z, &ax, &ay, &az);
        return {ax, ay, az};
    }
    // A path of the keys at x = 0, 100, 200 ... in the level.
    zu_tpath* line(const char* name, int32_t keys)
    {
        // The level takes the path itself, not a copy: tests go on using the returned pointer to
        // see what the tools changed.
        zu_tpath* p = zu_path_new();
        zu_path_setname(p, name);
        for (int32_t k = 0; k < keys; ++k) {
            // The key has to exist before it is set; k equals the current key count, so each
            // insert appends.
            zu_path_insertkey(p, k);
            zu_path_setkey(p, k, 100.0f * float(k), 0.0f, 0.0f, 0, 0, 0);
        }
        zu_base_insertpath(level, p);
        return p;
    }
};

TEST_F(BaseedPath, ANewPathHasSpeed256AndOneKeyAtThePlacementPoint)
{
    // The camera's angles 300 and 400 become the new key's angles, while its position comes from
    // the valid cursor (5, 6, 7) and not from the camera.
    camera(0.0f, -100.0f, 0.0f, 300, 400);
    zu_baseed_setcursorpos(5, 6, 7);
    rec().cursorvalid = 1;
    Script s;
    close(s);
    run(s, [&] { zu_baseed_pathinsert(level); });
    ASSERT_EQ(zu_base_getnbpath(level), 1);
    EXPECT_STREQ(zu_path_getname(path(0)), "New path");
    EXPECT_EQ(zu_path_getanimationspeed(path(0)), 256);
    ASSERT_EQ(zu_path_getnbkey(path(0)), 1);
    EXPECT_EQ(keypos(path(0), 0), std::vector<float>({5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(keyang(path(0), 0), std::vector<int32_t>({300, 400, 0}));
}

TEST_F(BaseedPath, KeyLastAppendsTheFirstEntryPrependsAndDeletesStopAtOneKey)
{
    zu_tpath* p = line("rail", 2);
    zu_baseed_setcursorpos(-1, -2, -3);
    rec().cursorvalid = 1;
    dialogw = 235;
    dialogh = 67;
    {
        Script s;
        close(s);
        // With two keys, entries 0 and 1 are the keys and entry 2 stands after them, so the new
        // key gets index 2.
        pick(2);  // "Key last"
        run(s, [&] { zu_baseed_pathinsertkey(level, 0); });
        ASSERT_EQ(zu_path_getnbkey(p), 3);
        EXPECT_EQ(keypos(p, 2), std::vector<float>({-1.0f, -2.0f, -3.0f}));
    }
    {
        Script s;
        close(s);
        // Picking key 0 inserts before it: the old first key at x = 0 moves to index 1.
        pick(0);
        run(s, [&] { zu_baseed_pathinsertkey(level, 0); });
        ASSERT_EQ(zu_path_getnbkey(p), 4);
        EXPECT_EQ(keypos(p, 0), std::vector<float>({-1.0f, -2.0f, -3.0f}));
        EXPECT_EQ(keypos(p, 1), std::vector<float>({0.0f, 0.0f, 0.0f}));
    }
    // Four keys: three picks delete down to one and the loop ends by itself.
    for (int32_t i = 0; i < 4; ++i) pick(0);
    zu_baseed_pathdeletekey(level, 0);
    EXPECT_EQ(zu_path_getnbkey(p), 1);
    // Four picks were queued and three used (4, 3, 2, 1 keys). The one left over shows that the
    // key count ended the loop, not a cancelled list.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    // Drops the unused pick, so that the next call can't take it as its answer.
    zu_winbox_answerclear();
    // A path of one key offers nothing.
    zu_baseed_pathdeletekey(level, 0);
    EXPECT_EQ(zu_path_getnbkey(p), 1);
}

TEST_F(BaseedPath, PosyTypedOnAKeyDropsTheOtherFractions)
{
    zu_tpath* p = line("rail", 1);
    // The fractions are cut toward zero: 10.7 becomes 10 and -3.9 becomes -3, where rounding down
    // would give -4.
    zu_path_setkey(p, 0, 10.7f, 20.2f, -3.9f, 0, 0, 0);
    dialogw = 235;
    dialogh = 67;
    Script s;
    typeint(s, "Posy", 2, 31, 10, "55");
    close(s);
    run(s, [&] { zu_baseed_pathkeyproperty(level, 0, 0); });
    EXPECT_EQ(keypos(p, 0), std::vector<float>({10.0f, 55.0f, -3.0f}));
    // "Rotate" on y by a middle drag; the path wraps the angle.
    Script s2;
    check(s2, "Move x", 195, 19, 1);
    button(s2, "Rotate", 25, 55);
    // The drag adds 2 * -50 = -100 to an angle of 0, which wraps to 8192 - 100 = 8092.
    s2.middle(2, -50).at(0, 0).key(27);
    close(s2);
    run(s2, [&] { zu_baseed_pathkeyproperty(level, 0, 0); });
    EXPECT_EQ(keyang(p, 0), std::vector<int32_t>({0, 8092, 0}));
}

TEST_F(BaseedPath, ThePathDialogNamesSpeedsAndMovesTheWholePath)
{
    zu_tpath* p = line("rail", 3);
    camera(1000.0f, -50.0f, 20.0f);
    Script s;
    typeint(s, "Animation speed", 2, 14, 5, "512");
    // Key 0 lands on the camera and the other keys shift by the same offset, so key 2 goes from x
    // = 200 to 1200 and the path keeps its shape.
    button(s, "Goto camera", 24, 37);
    close(s);
    run(s, [&] { zu_baseed_pathproperty(level, 0); });
    EXPECT_EQ(zu_path_getanimationspeed(p), 512);
    EXPECT_EQ(keypos(p, 0), std::vector<float>({1000.0f, -50.0f, 20.0f}));
    EXPECT_EQ(keypos(p, 2), std::vector<float>({1200.0f, -50.0f, 20.0f}));
    // "Move" on z drags every key.
    Script s2;
    check(s2, "Move x", 2, 27, 1);
    check(s2, "Move y", 61, 27, 2);
    button(s2, "Move", 2, 37);
    // The drag adds 3 * 10 = 30 to z, from 20 to 50. Key 1 keeps its x of 1100 and its y, since
    // both boxes were clicked before the drag.
    s2.middle(3, 10).at(0, 0).key(27);
    close(s2);
    run(s2, [&] { zu_baseed_pathproperty(level, 0); });
    EXPECT_EQ(keypos(p, 1), std::vector<float>({1100.0f, -50.0f, 50.0f}));
}

TEST_F(BaseedPath, TessellateCancelledUses50)
{
    // One run of the tool: the editor's result (-1 is a cancel), the typed text and the key count
    // expected afterwards.
    struct Case {
        int32_t result;
        const char* text;
        int32_t keys;
    };
    // Keys 100 apart: half distances of 50 reach 50, not 60.
    const Case cases[] = {{-1, "", 5}, {0, "60", 3}, {0, "50", 5}};
    // Each case starts from an empty level, so the fresh path is index 0 with 3 keys. At 50 both
    // gaps gain a middle key, giving 5; the new gaps have halves of 25, too short to split again.
    for (const Case& c : cases) {
        while (zu_base_getnbpath(level)) zu_base_deletepath(level, 0);
        line("rail", 3);
        answer(ZU_WINBOX_DIALOG_MODIFY, c.result, c.text);
        zu_baseed_pathtessellate(level, 0);
        EXPECT_EQ(zu_path_getnbkey(path(0)), c.keys) << c.text;
    }
}

TEST_F(BaseedPath, SaveLoadCopyDeleteAndImportWithoutCameraKeys)
{
    line("rail", 2);
    pick(0);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "rail.pth");
    // Index -1 asks for the path in a list and the empty name asks for the file; the load below
    // names its file and needs no answer.
    zu_baseed_pathsave(level, -1, "");
    zu_baseed_pathcopy(level, 0);
    ASSERT_EQ(zu_base_getnbpath(level), 2);
    EXPECT_STREQ(zu_path_getname(path(1)), "rail");
    zu_baseed_pathdelete(level, 0);
    // The copy has moved down to index 0 after the first delete, so the same index removes it too.
    zu_baseed_pathdelete(level, 0);
    EXPECT_EQ(zu_base_getnbpath(level), 0);
    zu_baseed_pathload(level, "rail.pth");
    ASSERT_EQ(zu_base_getnbpath(level), 1);
    EXPECT_EQ(zu_path_getnbkey(path(0)), 2);
    // A cancelled list copies nothing and deletes nothing, so the loaded path stays the single
    // one.
    pick(-1);
    zu_baseed_pathcopy(level, -1);
    pick(-1);
    zu_baseed_pathdelete(level, -1);
    EXPECT_EQ(zu_base_getnbpath(level), 1);
    // A scene without a camera track, or none chosen: no path.
    zu_tscn3d* scene = zu_scn3d_new();
    // The box gives the saved scene an object but no camera keys to make a path from.
    zu_scn3d_createbox(scene, "box", -1, 2, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f);
    zu_scn3d_save(scene, "still.scn");
    zu_scn3d_free(scene);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "still.scn");
    zu_baseed_pathimport(level);
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_pathimport(level);
    EXPECT_EQ(zu_base_getnbpath(level), 1);
}

}  // namespace baseedpathtest
