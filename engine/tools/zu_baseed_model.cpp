// Level editor: the model tools: new, delete, load, save, export, the model
// and animation property dialogs, skins and their levels of detail,
// animations, welds and animation groups.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace baseed_model {

// Upper bound on the levels of detail these tools handle: valid levels run from 0 to 2.
constexpr int32_t kModelLods = 3;
// This text and the next are only shown in the animation property dialog when there is nothing to
// name; they are not written back to the model.
constexpr char kModelNoGroup[] = "No groupanim assigned";
constexpr char kModelNoBlend[] = "No forced blend animation assigned";

// Returns the selector's result unchecked; model_resolve does the range test.
int32_t model_choose(zu_tbase* level, const char* title)
{
    for (int32_t i = 0, n = zu_base_getnbmodel(level); i < n; ++i)
        zu_winbox_addselect(i, zu_model_getname(zu_base_getindexedmodel(level, i)), 0);
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

// -1 picks from "Select model"; the model, or null.
zu_tmodel* model_resolve(zu_tbase* level, int32_t index)
{
    if (!level) return nullptr;
    // The value -1 is a request to ask, not an error. A cancelled pick then fails the same range
    // test as a bad index, so callers have just one null to check.
    if (index == -1) index = model_choose(level, "Select model");
    return index >= 0 && index < zu_base_getnbmodel(level) ? zu_base_getindexedmodel(level, index) : nullptr;
}

// Passes a null model through as a null skin, so a caller can chain it after model_resolve and
// test only the skin.
zu_tskin* model_skin(zu_tmodel* model) { return model ? zu_model_getskin(model) : nullptr; }

// The present levels of detail, from 0 (they are kept contiguous).
int32_t model_nblod(zu_tskin* skin)
{
    // Counting stops at the first level without a scene: with levels 0 and 1 present the result is
    // 2. A null skin counts as 0.
    int32_t n = 0;
    while (skin && n < kModelLods && zu_skin_getscn3d(skin, n)) ++n;
    return n;
}

// The present levels listed as prefix + number: the level chosen, or -1.
int32_t model_chooselod(zu_tskin* skin, const char* prefix, const char* title)
{
    char text[ZU_BASEED_TEXTSIZE];
    // A null skin gives an empty list, since model_nblod returns 0 for it. The result is not range
    // checked here, so each caller tests it before using it as a level.
    for (int32_t i = 0, n = model_nblod(skin); i < n; ++i) {
        std::snprintf(text, sizeof text, "%s%d", prefix, i);
        zu_winbox_addselect(i, text, 0);
    }
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

int32_t model_chooseanim(zu_tskin* skin, const char* title)
{
    for (int32_t i = 0, n = zu_skin_getnbanim(skin); i < n; ++i)
        zu_winbox_addselect(i, zu_skin_getanimname(skin, i), 0);
    const int32_t picked = zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
    // Anything that is not an existing animation becomes -1, so callers test only for a negative
    // value. The animation property dialog also stores that -1 directly as "no blend animation".
    return picked >= 0 && picked < zu_skin_getnbanim(skin) ? picked : -1;
}

// A group name: the selector's text over the model's groups when it has
// some, else the string editor; the text starts as given. Empty when none.
void model_askgroup(zu_tmodel* model, char* name)
{
    if (zu_model_getnbgroupanim(model) > 0) {
        for (int32_t g = 0, n = zu_model_getnbgroupanim(model); g < n; ++g)
            zu_winbox_addselect(g, zu_model_getgroupanimname(model, g), 0);
        // The id is not read. The answer is the text left in name, so callers look the group up by
        // name and treat an empty text as no group.
        int32_t id = 0;
        zu_winbox_select("Select groupanim", &id, name, -1, -1, 0);
    } else {
        zu_winbox_stringmodify("Groupanim name", name, -1, -1);
    }
}

// A scene file chosen under "Select scene" and loaded; null when cancelled
// or unreadable.
zu_tscn3d* model_loadscene(const char* filter, char* file)
{
    // The buffer is cleared first, so text found in it after the dialog can only be a choice. It
    // stays filled for the caller, and the animation tools offer it as the default animation name.
    file[0] = 0;
    zu_winbox_fileselect("Select scene", filter, file, -1, -1);
    return file[0] ? zu_scn3d_load(file) : nullptr;
}

void model_editfield(zu_tmodel* model, const char* title)
{
    // The editor may free the tree it is given ("Load"): the model lets go
    // of it first and takes back what the editor gives.
    zu_tfield* field = model->field;
    // Remembers whether the model came in with a field, because only a field that was made during
    // this edit may be thrown away below.
    const bool had = field != nullptr;
    model->field = nullptr;
    // The tree selector lives only for this one edit: it is handed to the field editor and closed
    // again once the editor has returned.
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    field = zu_winbox_field(field, title, tree, -1, -1);
    if (tree) zu_winbox_closetreeselect(tree);
    // A field that is new and still has no keys, no graph editor and no text editor is freed, so
    // opening and closing the dialog does not leave an empty field on the model. A field the model
    // already had is kept even when it was emptied.
    if (!had && field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) &&
        !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    model->field = field;
}

// The name of the last group (in group order) that lists the animation.
const char* model_groupof(zu_tmodel* model, int32_t anim)
{
    // There is no early exit: a later group overwrites an earlier match. With the animation listed
    // in groups 0 and 2, the name of group 2 is returned; null means that no group lists it.
    const char* found = nullptr;
    for (int32_t g = 0, n = zu_model_getnbgroupanim(model); g < n; ++g)
        for (int32_t m = 0, k = zu_model_getgroupanimnbanim(model, g); m < k; ++m)
            if (zu_model_getgroupanimindexanim(model, g, m) == anim) found = zu_model_getgroupanimname(model, g);
    return found;
}

void model_weld(zu_tmodel* model, bool make)
{
    zu_tskin* skin = model_skin(model);
    // One depth from the system field serves every object of every level. It matters only when
    // welds are made; deleting them ignores it.
    const int32_t depth = zu_field_getnamedkeyint(zu_sys_getfield(), "importer_skindepth", 0);
    for (int32_t lod = 0; skin && lod < kModelLods; ++lod) {
        zu_tscn3d* scene = zu_skin_getscn3d(skin, lod);
        // A level without a scene counts as having no objects, so the loop passes over it and
        // still tries the levels after it.
        for (int32_t o = 0, n = scene ? zu_scn3d_getnbobj3d(scene) : 0; o < n; ++o) {
            if (make) zu_skin_makeweld(skin, lod, o, depth);
            else zu_skin_deleteweld(skin, lod, o);
        }
    }
}

}  // namespace baseed_model

void zu_baseed_newmodel(zu_tbase* level)
{
    if (!level) return;
    const int32_t index = zu_base_insertmodel(level, "New_model");
    // The index is known not to be negative here, so the property dialog opens on the new model
    // and does not ask for one. The model is already in the level by then and stays there however
    // the dialog ends.
    if (index >= 0) zu_baseed_modelproperty(level, index);
}

void zu_baseed_deletemodel(zu_tbase* level, int32_t index)
{
    if (!level) return;
    // A given index deletes that one model without asking, and an index out of range does nothing.
    // Only -1 enters the loop below, which deletes one model after another until the list is
    // cancelled.
    if (index != -1) {
        if (index >= 0 && index < zu_base_getnbmodel(level)) zu_base_deletemodel(level, index);
        return;
    }
    for (;;) {
        char text[ZU_BASEED_TEXTSIZE];
        for (int32_t i = 0, n = zu_base_getnbmodel(level); i < n; ++i) {
            bool used = false;
            // A model that at least one actor refers to is marked with (*) in the list. The mark
            // only informs: a marked model can still be chosen and deleted. The scan stops at the
            // first actor found.
            for (int32_t a = 0, k = zu_base_getnbactor(level); a < k && !used; ++a)
                used = zu_actor_getmodelindex(zu_base_getindexedactor(level, a)) == i;
            // The name is cut at 500 characters before the mark is added, and snprintf bounds the
            // whole by the buffer.
            std::snprintf(text, sizeof text, "%.500s%s", zu_model_getname(zu_base_getindexedmodel(level, i)),
                          used ? " (*)" : "");
            zu_winbox_addselect(i, text, 0);
        }
        const int32_t chosen = zu_winbox_select("Select model to delete", nullptr, nullptr, -1, -1, 0);
        if (chosen < 0 || chosen >= zu_base_getnbmodel(level)) return;
        zu_base_deletemodel(level, chosen);
    }
}

// Edits a model through local copies. The widgets write into the locals, and each pass of the loop
// copies what was hit into the model at once, so closing the window neither applies nor undoes
// anything.
void zu_baseed_modelproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_model_getname(model));
    float h = 0.0f, r = 0.0f;
    zu_model_getcolcylinder(model, &h, &r);
    // The dialog edits whole numbers while the model keeps the cylinder as floats, hence the
    // conversion here and back again when Size or Radius is hit.
    int32_t size = zu_ftoi(h), radius = zu_ftoi(r), mass = zu_model_getmass(model);
    int32_t lightmode = zu_model_getdynamiclighttype(model);
    int32_t flags = int32_t(model->flag);
    zu_twbwindow* w = zu_baseed_elementwindow("Model property", 300, 60);
    if (!w) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, name, 0);
    zu_winbox_windowcreateintinputressource(w, "Size", "Size", 2, 14, 10, 0, 32768, &size, 0);
    zu_winbox_windowcreateintinputressource(w, "Radius", "Radius", 88, 14, 10, 0, 32768, &radius, 0);
    // The five light boxes share lightmode, and each passes its own number from 0 to 4, so they
    // choose one mode among them. The collision and geom boxes share flags and each pass their own
    // bit: 1, 2, 4, 8 or 16. "Mirror collision" and "Dynamic geom" together therefore make 9.
    zu_winbox_windowcreatecheckboxressource(w, "Static light", "Static light", 2, 26, 0, 0, &lightmode, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Mirror collision", "Mirror collision", 2, 36, 1, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Dynamic collision", "Dynamic collision", 88, 46, 4, 0, &flags, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit field", "Edit field", nullptr, 254, 48, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Envlight", "Envlight", 88, 26, 0, 1, &lightmode, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Mullight", "Mullight", 169, 26, 0, 2, &lightmode, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Parallellight", "Parallellight", 239, 26, 0, 3, &lightmode, 0);
    zu_winbox_windowcreateintinputressource(w, "Mass", "Mass", 169, 14, 10, 0, 255, &mass, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Dynamic geom", "Dynamic geom", 169, 36, 8, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Dynamic colcylinder", "Dynamic colcylinder", 2, 46, 2, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "No static geom", "No static geom", 88, 36, 16, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Fulllight", "Fulllight", 239, 36, 0, 4, &lightmode, 0);
    do {
        zu_winbox_windowdisplay(w);
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        if (hit("Name")) zu_model_setname(model, name);
        // Both fields are tested before the results are combined; testing them inside the
        // condition would skip Radius whenever Size was hit. The model takes both values in one
        // call, so a change to either writes both.
        const bool sized = hit("Size");
        const bool radiused = hit("Radius");
        if (sized || radiused) zu_model_setcolcylinder(model, float(size), float(radius));
        if (hit("Mass")) zu_model_setmass(model, mass);
        bool light = false;
        // The test stands to the left of the ||, so every box is tested even after one was hit.
        // With the operands swapped, the first hit would leave the remaining boxes untested in
        // this pass. The flag boxes below follow the same pattern.
        for (const char* n : {"Static light", "Envlight", "Mullight", "Parallellight", "Fulllight"})
            light = hit(n) || light;
        if (light) zu_model_setdynamiclighttype(model, lightmode);
        bool flag = false;
        for (const char* n :
             {"Mirror collision", "Dynamic collision", "Dynamic geom", "Dynamic colcylinder", "No static geom"})
            flag = hit(n) || flag;
        // The whole word is written back. It started as the model's own flags, so boxes that were
        // not touched keep their bits.
        if (flag) model->flag = uint32_t(flags);
        if (hit("Edit field")) model_editfield(model, "Model field");
    } while (zu_winbox_windowtest(w, nullptr, nullptr) != -1);
    zu_winbox_windowkill(w);
}

void zu_baseed_loadmodel(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    // A name passed in skips the dialog. With an empty one the user is asked, and a text that is
    // still empty afterwards means a cancel, so nothing is loaded. Saving and exporting follow the
    // same rule.
    if (!file[0]) zu_winbox_fileselect("Load model", "mdl", file, -1, -1);
    if (file[0]) zu_model_load(level, file);
}

void zu_baseed_savemodel(zu_tbase* level, int32_t index, const char* name)
{
    // The model is settled before the file is asked for, so cancelling the model list ends the
    // tool without a second dialog.
    zu_tmodel* model = baseed_model::model_resolve(level, index);
    if (!model) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save model", "mdl", file, -1, -1);
    if (file[0]) zu_model_save(model, file);
}

void zu_baseed_exportmodel(zu_tbase* level, int32_t index, int32_t lod, const char* name)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    zu_tskin* skin = model_skin(model);
    // As with the model index, -1 asks for the level. The range test after it catches both a
    // cancelled list and a bad argument.
    if (lod == -1) lod = model_chooselod(skin, "Lod ", "Select lod");
    if (lod < 0 || lod >= kModelLods) return;
    zu_tscn3d* scene = zu_skin_getscn3d(skin, lod);
    // A level within the bound may still have no scene, and then there is nothing to export.
    if (!scene) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Export scene", "scn", file, -1, -1);
    if (file[0]) zu_scn3d_save(scene, file);
}

namespace baseed_model {

// Shared body of the two insert tools: lod chooses between inserting the scene as a level of
// detail and inserting it as the skin. The scene is handed to the model code and is not freed
// here.
void model_insertskin(zu_tbase* level, int32_t index, bool lod)
{
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_tscn3d* scene = model_loadscene("scn", file);
    if (!scene) return;
    if (lod) zu_model_insertskinlod(level, model, scene);
    else zu_model_insertskin(level, model, scene);
}

}  // namespace baseed_model

void zu_baseed_insertskin(zu_tbase* level, int32_t index) { baseed_model::model_insertskin(level, index, false); }
void zu_baseed_insertskinlod(zu_tbase* level, int32_t index) { baseed_model::model_insertskin(level, index, true); }

void zu_baseed_deleteskin(zu_tbase* level, int32_t index)
{
    if (zu_tmodel* model = baseed_model::model_resolve(level, index)) zu_model_deleteskin(level, model);
}

void zu_baseed_deleteskinlod(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    zu_tskin* skin = model_skin(model);
    // This one test covers a cancelled model choice as well as a model without a skin, because
    // model_skin passes null through.
    if (!skin) return;
    const int32_t lod = model_chooselod(skin, "Skin lod ", "Select skin lod to delete");
    // The choice is checked against the levels present, not just against kModelLods, so a level
    // that does not exist is never passed on to be freed.
    if (lod < 0 || lod >= model_nblod(skin)) return;
    zu_skin_freelod(zu_base_getworld3d(level), skin, lod);
}

// Adds animations one after another: load a scene, name it, insert it, then offer a group. The
// loop ends when no scene is loaded or when an insert adds nothing.
void zu_baseed_insertmodelanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    for (;;) {
        char file[ZU_BASEED_TEXTSIZE];
        zu_tscn3d* scene = model_loadscene("scn,anm", file);
        if (!scene) return;
        char name[ZU_BASEED_TEXTSIZE];
        // The chosen file's text is the starting point for the animation name, and the user can
        // edit it before the insert.
        zu_baseed_copyname(name, file);
        zu_winbox_stringmodify("Animation name", name, -1, -1);
        // Success is judged by the number of animations before and after. Going from 4 to 5 means
        // the insert worked and the new animation has index 4, which is the count - 1 used for the
        // group below. The skin is fetched again after the insert, not kept across it.
        const int32_t before = zu_skin_getnbanim(model_skin(model));
        zu_model_insertanim(model, scene, name);  // the scene is freed
        const int32_t count = zu_skin_getnbanim(model_skin(model));
        if (count <= before) return;
        char group[ZU_BASEED_TEXTSIZE];
        // The group name starts as the animation's name. Clearing the text leaves the animation
        // without a group.
        zu_baseed_copyname(group, name);
        model_askgroup(model, group);
        if (group[0]) zu_model_insertgroupanim(model, group, count - 1);
    }
}

void zu_baseed_replacemodelanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_tscn3d* scene = model_loadscene("scn", file);
    if (!scene) return;
    // The scene is already loaded when the animation is chosen, so a cancel here has a scene to
    // dispose of, unlike the cancels before it.
    const int32_t anim = model_chooseanim(model_skin(model), "Select anim to replace");
    if (anim < 0) {
        // Not used: the scene is the editor's to free.
        zu_scn3d_free(scene);
        return;
    }
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, file);
    zu_winbox_stringmodify("Animation name", name, -1, -1);
    zu_model_replaceanim(model, scene, anim, name);  // the scene is freed
}

void zu_baseed_deletemodelanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    for (;;) {
        // The list is rebuilt each round and so shows the animations left after the last delete;
        // an index from an earlier round must not be reused.
        const int32_t anim = model_chooseanim(model_skin(model), "Select anim to delete");
        if (anim < 0) return;
        zu_model_deleteanim(model, anim);
    }
}

void zu_baseed_renamemodelanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    zu_tskin* skin = model_skin(model);
    const int32_t anim = model_chooseanim(skin, "Select anim to rename");
    if (anim < 0) return;
    char name[ZU_BASEED_TEXTSIZE];
    // The name is edited in a local copy and goes to the skin through its setter, so the skin's
    // own string is not changed in place.
    zu_baseed_copyname(name, zu_skin_getanimname(skin, anim));
    zu_winbox_stringmodify("Animation name", name, -1, -1);
    zu_skin_setanimname(skin, anim, name);
}

void zu_baseed_weldmodelobject(zu_tbase* level, int32_t index)
{
    if (zu_tmodel* model = baseed_model::model_resolve(level, index)) baseed_model::model_weld(model, true);
}

void zu_baseed_unweldmodelobject(zu_tbase* level, int32_t index)
{
    if (zu_tmodel* model = baseed_model::model_resolve(level, index)) baseed_model::model_weld(model, false);
}

void zu_baseed_insertgroupanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    char group[ZU_BASEED_TEXTSIZE] = {};
    model_askgroup(model, group);
    if (!group[0]) return;
    const int32_t anim = model_chooseanim(model_skin(model), "Select anim");
    if (anim < 0) return;
    // A negative index means that no group has this name yet. The member count is then taken as 0,
    // the duplicate test finds nothing and the insert goes ahead with the typed name.
    const int32_t g = zu_model_getnamedgroupanim(model, group);
    for (int32_t m = 0, n = g >= 0 ? zu_model_getgroupanimnbanim(model, g) : 0; m < n; ++m)
        if (zu_model_getgroupanimindexanim(model, g, m) == anim) return;  // no duplicates
    zu_model_insertgroupanim(model, group, anim);
}

void zu_baseed_deletegroupanim(zu_tbase* level, int32_t index)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, index);
    if (!model) return;
    zu_tskin* skin = model_skin(model);
    // Each round asks for a group and then for one of its animations. Cancelling the animation
    // list returns to the group list; cancelling the group list ends the tool.
    for (;;) {
        for (int32_t g = 0, n = zu_model_getnbgroupanim(model); g < n; ++g)
            zu_winbox_addselect(g, zu_model_getgroupanimname(model, g), 0);
        const int32_t g = zu_winbox_select("Select groupanim", nullptr, nullptr, -1, -1, 0);
        if (g < 0 || g >= zu_model_getnbgroupanim(model)) return;
        for (int32_t m = 0, n = zu_model_getgroupanimnbanim(model, g); m < n; ++m) {
            const int32_t anim = zu_model_getgroupanimindexanim(model, g, m);
            // A group may list an index the skin no longer has. Such a member is shown with empty
            // text, so it can still be picked and removed.
            const char* animname = anim >= 0 && anim < zu_skin_getnbanim(skin) ? zu_skin_getanimname(skin, anim) : "";
            zu_winbox_addselect(anim, animname, 0);
        }
        // The entries' ids are animation indices, not positions within the group. The selector's
        // result only tells a cancel from a pick, and the animation to remove is taken from id.
        int32_t id = 0;
        const int32_t picked = zu_winbox_select("Select anim to delete", &id, nullptr, -1, -1, 0);
        if (picked < 0) continue;
        char name[ZU_BASEED_TEXTSIZE];
        // The name is copied first because it comes from the very group that the delete is about
        // to change.
        zu_baseed_copyname(name, zu_model_getgroupanimname(model, g));
        zu_model_deletegroupanim(model, name, id);
    }
}

// Edits one animation of a model. Group and blend animation changes are applied as soon as their
// buttons are used, while the name and the blend kind stay in locals and are written once, after
// the loop.
void zu_baseed_modelanimproperty(zu_tbase* level, int32_t modelindex, int32_t animindex)
{
    using namespace baseed_model;
    zu_tmodel* model = model_resolve(level, modelindex);
    zu_tskin* skin = model_skin(model);
    if (!skin) return;
    if (animindex == -1) animindex = model_chooseanim(skin, "Select anim");
    if (animindex < 0 || animindex >= zu_skin_getnbanim(skin)) return;
    char name[ZU_BASEED_TEXTSIZE], blendname[ZU_BASEED_TEXTSIZE], groupname[ZU_BASEED_TEXTSIZE];
    int32_t blend = zu_skin_getanimblend(skin, animindex);
    // Rebuilds the three shown texts from the model and the skin, so the dialog reflects what the
    // buttons have changed. A blend index outside the skin's animations, such as -1, is shown as
    // kModelNoBlend.
    auto fill = [&] {
        zu_baseed_copyname(name, zu_skin_getanimname(skin, animindex));
        const char* group = model_groupof(model, animindex);
        zu_baseed_copyname(groupname, group ? group : kModelNoGroup);
        const int32_t from = zu_skin_getanimblendanim(skin, animindex);
        zu_baseed_copyname(
            blendname, from >= 0 && from < zu_skin_getnbanim(skin) ? zu_skin_getanimname(skin, from) : kModelNoBlend);
    };
    fill();
    zu_twbwindow* w = zu_baseed_elementwindow("Animation property", 260, 83);
    if (!w) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 48, name, 0);
    // This text and the group name are display only: fill writes over them on every pass, so
    // typing there has no effect. The buttons beside them make the change.
    zu_winbox_windowcreatecharinputressource(w, "Blendanimname", "Blendanimname", 2, 26, 48, blendname, 0);
    // The four boxes share blend and pass the numbers 0 to 3, so one kind is chosen among them.
    zu_winbox_windowcreatecheckboxressource(w, "Full blend", "Full blend", 2, 45, 0, 0, &blend, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Half blend", "Half blend", 2, 55, 0, 1, &blend, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Quarter blend", "Quarter blend", 2, 65, 0, 2, &blend, 0);
    zu_winbox_windowcreatecheckboxressource(w, "No blend", "No blend", 2, 75, 0, 3, &blend, 0);
    zu_winbox_windowcreatebuttonressource(w, "Close", "Close", nullptr, 234, 71, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Groupanimname", "Groupanimname", 2, 14, 48, groupname, 0);
    zu_winbox_windowcreatebuttonressource(w, "Groupanim", "Groupanim", nullptr, 218, 45, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Blendanim", "Blendanim", nullptr, 218, 58, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 39, 258, 0);
    zu_winbox_windowdisplay(w);
    for (;;) {
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
        zu_keyboard_inkey();
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        if (hit("Groupanim")) {
            char group[ZU_BASEED_TEXTSIZE] = {};
            // The text starts empty, which gives the button two uses: a name adds the animation to
            // that group, and an empty text removes it from the group now shown, the last one
            // listing it.
            model_askgroup(model, group);
            if (group[0]) {
                zu_model_insertgroupanim(model, group, animindex);
            } else if (const char* present = model_groupof(model, animindex)) {
                char shown[ZU_BASEED_TEXTSIZE];
                // The name is copied because present points at the group's name while the delete
                // changes that group.
                zu_baseed_copyname(shown, present);
                zu_model_deletegroupanim(model, shown, animindex);
            }
        }
        // A cancelled list returns -1, and storing it removes the forced blend animation; the next
        // fill shows that.
        if (hit("Blendanim")) zu_skin_setanimblendanim(skin, animindex, model_chooseanim(skin, "Select blend anim"));
        if (hit("Close")) break;
        // The typed name is kept until the dialog ends.
        char typed[ZU_BASEED_TEXTSIZE];
        // fill would put the skin's stored name back into the input field, so the typed text is
        // saved before the call and restored after it.
        zu_baseed_copyname(typed, name);
        fill();
        zu_baseed_copyname(name, typed);
        zu_winbox_windowdisplay(w);
    }
    // Both ways out of the loop, the Close button and the closed window, arrive here, so the name
    // and blend are written in either case.
    zu_skin_setanimname(skin, animindex, name);
    zu_skin_setanimblend(skin, animindex, blend);
    zu_winbox_windowkill(w);
}
