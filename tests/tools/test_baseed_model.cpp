// The level editor's model tools: delete with the models' actors, the model
// and animation property dialogs, export by level of detail, animations
// inserted from scene files with their groups, replaced, renamed and
// deleted, and the animation groups.
#include <string>

#include "baseed_rig.h"
#include "zu_file.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"

namespace baseedmodeltest {

using baseedrig::Script;

class BaseedModel : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        dialogw = 300;
        dialogh = 60;
    }
    static zu_tscn3d* animation(int32_t keys)
    {
        zu_tscn3d* s = zu_scn3d_new();
        for (const char* n : {"lvod0_arm", "lvod0_leg"}) {
            // Objects with faces: a scene file keeps them.
            zu_scn3d_createbox(s, n, -1, 2, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f);
            for (int32_t k = 0; k < keys; ++k) {
                const zu_tquaternkey key{static_cast<float>(k), 0, 0, 0, 0, 0, 1};
                zu_obj3d_insertquaternanim(&s->obj3d[s->nbobj3d - 1], k, &key);
            }
        }
        zu_scn3d_updatenbmaxanim(s);
        return s;
    }
    // A model whose skin's level 0 holds "arm" and "leg", with animations
    // a0, a1 ... of 3 keys; levels 1 and 2 when asked.
    zu_tmodel* animated(const char* name, int32_t anims, int32_t lods = 1)
    {
        zu_tmodel* m = zu_base_getindexedmodel(level, model(name));
        m->skin = zu_skin_new();
        for (int32_t l = 0; l < lods; ++l) {
            zu_tscn3d* top = zu_scn3d_new();
            zu_scn3d_insertobj3d(top, "arm", 0, 0, 0);
            zu_scn3d_insertobj3d(top, "leg", 0, 0, 0);
            m->skin->scn3d[l] = top;
        }
        for (int32_t i = 0; i < anims; ++i) zu_model_insertanim(m, animation(3), ("a" + std::to_string(i)).c_str());
        return m;
    }
    static std::string animname(zu_tmodel* m, int32_t i) { return zu_skin_getanimname(zu_model_getskin(m), i); }
    static int32_t nbanim(zu_tmodel* m) { return zu_skin_getnbanim(zu_model_getskin(m)); }
    static void text(const char* value) { zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, value); }
};

TEST_F(BaseedModel, DeletingAModelDeletesItsActors)
{
    const int32_t tree = model("tree");
    const int32_t rock = model("rock");
    actor("tree0", tree);
    actor("rock0", rock);
    actor("tree1", tree);
    pick(0);  // "tree (*)"
    pick(-1);
    zu_baseed_deletemodel(level, -1);
    ASSERT_EQ(zu_base_getnbmodel(level), 1);
    EXPECT_EQ(names(), std::vector<std::string>({"rock0"}));
    EXPECT_EQ(zu_actor_getmodelindex(at(0)), 0) << "renumbered";
    zu_baseed_deletemodel(level, 4);
    EXPECT_EQ(zu_base_getnbmodel(level), 1);
    zu_baseed_deletemodel(level, 0);
    EXPECT_EQ(zu_base_getnbmodel(level), 0);
    EXPECT_EQ(zu_base_getnbactor(level), 0);
}

TEST_F(BaseedModel, ThePropertyDialogSetsSizesMassLightModeAndFlags)
{
    Script s;
    typeint(s, "Size", 2, 14, 10, "120");
    typeint(s, "Radius", 88, 14, 10, "30");
    typeint(s, "Mass", 169, 14, 10, "300");
    check(s, "Mirror collision", 2, 36, 1);
    check(s, "No static geom", 88, 36, 16);
    check(s, "Mullight", 169, 26, 0);
    close(s);
    run(s, [&] { zu_baseed_newmodel(level); });
    ASSERT_EQ(zu_base_getnbmodel(level), 1);
    zu_tmodel* m = zu_base_getindexedmodel(level, 0);
    EXPECT_STREQ(zu_model_getname(m), "New_model");
    float h, r;
    zu_model_getcolcylinder(m, &h, &r);
    EXPECT_EQ(h, 120.0f);
    EXPECT_EQ(r, 30.0f);
    EXPECT_EQ(zu_model_getmass(m), 255);
    EXPECT_EQ(m->flag, uint32_t(ZU_MODEL_MIRRORCOLCYLINDER | ZU_MODEL_NOSTATICGEOM));
    EXPECT_EQ(zu_model_getdynamiclighttype(m), 2);

    // A chosen light mode clicked again goes back to 0 (the toolkit's
    // mask-0 check box).
    Script s2;
    check(s2, "Mullight", 169, 26, 0);
    close(s2);
    run(s2, [&] { zu_baseed_modelproperty(level, 0); });
    EXPECT_EQ(zu_model_getdynamiclighttype(m), 0);
}

TEST_F(BaseedModel, ExportListsThePresentLevelsOnly)
{
    animated("body", 0, 2);
    pick(2);  // "Lod 2" is not in the list
    zu_baseed_exportmodel(level, 0, -1, "");
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    pick(1);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "lod1.scn");
    zu_baseed_exportmodel(level, 0, -1, "");
    EXPECT_GT(zu_file_getsize("lod1.scn"), 0);
    zu_baseed_exportmodel(level, 0, 2, "lod2.scn");
    EXPECT_EQ(zu_file_getsize("lod2.scn"), 0);
}

TEST_F(BaseedModel, InsertedAnimationsTakeTheirNamesAndGroups)
{
    zu_tmodel* m = animated("body", 0);
    zu_tscn3d* walk = animation(4);
    zu_scn3d_save(walk, "walk.scn");
    zu_scn3d_free(walk);
    // Without groups the string editor proposes the animation's name;
    // cleared, the animation joins no group.
    answer(ZU_WINBOX_DIALOG_FILE, 0, "walk.scn");
    text("walk");
    text("");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "walk.scn");
    text("stride");
    text("moves");
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_insertmodelanim(level, 0);
    ASSERT_EQ(nbanim(m), 2);
    EXPECT_EQ(animname(m, 0), "walk");
    EXPECT_EQ(animname(m, 1), "stride");
    ASSERT_EQ(zu_model_getnbgroupanim(m), 1);
    EXPECT_STREQ(zu_model_getgroupanimname(m, 0), "moves");
    EXPECT_EQ(zu_model_getgroupanimnbanim(m, 0), 1);
    EXPECT_EQ(zu_model_getgroupanimindexanim(m, 0, 0), 1);
    // With groups, the group list's text: a clicked group.
    answer(ZU_WINBOX_DIALOG_FILE, 0, "walk.scn");
    text("run");
    pick(0);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "missing.scn");  // ends the loop
    zu_baseed_insertmodelanim(level, 0);
    EXPECT_EQ(nbanim(m), 3);
    EXPECT_EQ(zu_model_getgroupanimnbanim(m, 0), 2);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
}

TEST_F(BaseedModel, ReplaceRenameAndDeleteAnimations)
{
    zu_tmodel* m = animated("body", 3);
    zu_tscn3d* jump = animation(5);
    zu_scn3d_save(jump, "jump.scn");
    zu_scn3d_free(jump);
    // A scene loaded and then not used is freed (the sanitizer sees a leak
    // otherwise).
    answer(ZU_WINBOX_DIALOG_FILE, 0, "jump.scn");
    pick(-1);
    zu_baseed_replacemodelanim(level, 0);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "jump.scn");
    pick(1);
    text("jump");
    zu_baseed_replacemodelanim(level, 0);
    EXPECT_EQ(animname(m, 1), "jump");
    pick(2);
    text("fall");
    zu_baseed_renamemodelanim(level, 0);
    EXPECT_EQ(animname(m, 2), "fall");
    pick(0);
    pick(0);
    pick(-1);
    zu_baseed_deletemodelanim(level, 0);
    ASSERT_EQ(nbanim(m), 1);
    EXPECT_EQ(animname(m, 0), "fall");
}

TEST_F(BaseedModel, GroupsGainAnimationsOnceAndLoseThem)
{
    zu_tmodel* m = animated("body", 3);
    text("idle");  // no groups yet: the string editor
    pick(2);
    zu_baseed_insertgroupanim(level, 0);
    pick(0);  // "idle" from the group list
    pick(2);  // already there: not again
    zu_baseed_insertgroupanim(level, 0);
    pick(0);
    pick(0);
    zu_baseed_insertgroupanim(level, 0);
    ASSERT_EQ(zu_model_getnbgroupanim(m), 1);
    EXPECT_EQ(zu_model_getgroupanimnbanim(m, 0), 2);
    // Removing both empties and drops the group.
    pick(0);
    pick(0);
    pick(0);
    pick(0);
    pick(-1);
    zu_baseed_deletegroupanim(level, 0);
    EXPECT_EQ(zu_model_getnbgroupanim(m), 0);
}

TEST_F(BaseedModel, TheAnimationDialogKeepsTheTypedNameBlendAndGroup)
{
    dialogw = 260;
    dialogh = 83;
    zu_tmodel* m = animated("body", 2);
    zu_tskin* skin = zu_model_getskin(m);
    Script s;
    // No group and an empty name: nothing changes.
    button(s, "Groupanim", 218, 45);
    button(s, "Blendanim", 218, 58);
    check(s, "Quarter blend", 2, 65, 0);
    button(s, "Close", 234, 71);
    text("");
    pick(1);
    run(s, [&] { zu_baseed_modelanimproperty(level, 0, 0); });
    EXPECT_EQ(zu_model_getnbgroupanim(m), 0);
    EXPECT_EQ(zu_skin_getanimblendanim(skin, 0), 1);
    EXPECT_EQ(zu_skin_getanimblend(skin, 0), 2);
    EXPECT_EQ(animname(m, 0), "a0");

    Script s2;
    typetext(s2, "Name", 2, 2, 48, "wave");
    button(s2, "Groupanim", 218, 45);
    button(s2, "Blendanim", 218, 58);
    close(s2);
    text("hands");
    pick(-1);
    run(s2, [&] { zu_baseed_modelanimproperty(level, 0, 1); });
    EXPECT_EQ(animname(m, 1), "wave");
    EXPECT_EQ(zu_skin_getanimblendanim(skin, 1), -1);
    ASSERT_EQ(zu_model_getnbgroupanim(m), 1);
    EXPECT_STREQ(zu_model_getgroupanimname(m, 0), "hands");
    // An animation outside the list: no dialog.
    zu_baseed_modelanimproperty(level, 0, 2);
}

}  // namespace baseedmodeltest
