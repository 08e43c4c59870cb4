// Level editor: the light tools: insert, delete, load, save, the light
// property dialog, the reduction and the scale of the level's lights.
#include <cstring>
#include <initializer_list>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_light.h"
#include "zu_numeric.h"
#include "zu_winbox.h"

namespace baseed_light {

// Lets the user pick a light by index and edits it through a modal window whose controls are
// linked to one LightValues block. light_fill copies the light into that block, light_window ties
// the controls to it, and light_apply writes the changed values back on each pass of the loop in
// zu_baseed_lightproperty. The editor's camera in ptr_tbaseed is shared state: the dialog saves
// the view there on opening and puts it back on closing, and two of its buttons change it in
// between. The other entry points are short commands on a level, and each returns at once when the
// level is null.
constexpr char kLightTitle[] = "Light property";
constexpr char kLightFiles[] = "lgh";
constexpr const char* kLightAnimations[4] = {"None", "Random", "Fire", "Pulse"};

int32_t light_choose(zu_tbase* level, const char* title)
{
    // Each entry is added under its own light index, so the selection leads straight back to the
    // light even when two lights share a name. Callers take a negative result as no choice.
    for (int32_t i = 0, n = zu_base_getnblight(level); i < n; ++i)
        zu_winbox_addselect(i, zu_light_getname(zu_base_getindexedlight(level, i)), 0);
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

// The dialog's linked values.
struct LightValues {
    char name[ZU_BASEED_TEXTSIZE];
    int32_t radius;
    int32_t color[4];  // alpha, red, green, blue
    int32_t pos[3];
    // Bit mask for the Move button: 1 for x, 2 for y, 4 for z. It is dialog state only and is not
    // stored in the light.
    int32_t axes;
    // Copy of the light's whole flag word. Several checkboxes link to it, each with its own mask,
    // so bits without a checkbox survive an edit.
    int32_t flags;
    char halo[ZU_BASEED_TEXTSIZE];
    char animation[ZU_BASEED_TEXTSIZE];
    int32_t low[4];
    int32_t high[4];
    int32_t frequency;
    int32_t haloradius;
    int32_t halodistance;
    char lens[ZU_BASEED_TEXTSIZE];
    int32_t lensradius;
    int32_t lensangx;
    int32_t lensangy;
};

// A type outside 0 to 3 gives an empty string, so the table is not read past its ends.
const char* light_animationname(int32_t type) { return type >= 0 && type < 4 ? kLightAnimations[type] : ""; }

// Kept apart from light_fill because the dialog loop repeats it on every pass: a drag or a camera
// button moves the light without touching these values.
void light_fillplace(zu_tlight* light, LightValues& v)
{
    float p[3];
    zu_light_getfirstpos(light, &p[0], &p[1], &p[2]);
    for (int32_t i = 0; i < 3; ++i) v.pos[i] = zu_ftoi(p[i]);
    v.radius = zu_ftoi(zu_light_getradius(light));
}

void light_fill(zu_tlight* light, LightValues& v)
{
    zu_baseed_copyname(v.name, zu_light_getname(light));
    light_fillplace(light, v);
    // The light hands over only red, green and blue, so the alpha the colour control needs is set
    // to full here. The low and high animation colours get the same.
    v.color[0] = 255;
    zu_light_getcolor(light, &v.color[1], &v.color[2], &v.color[3]);
    v.flags = light->flags;
    zu_baseed_copyname(v.halo, zu_light_gethalomaterialname(light));
    zu_baseed_copyname(v.animation, light_animationname(zu_light_getanimtype(light)));
    v.low[0] = 255;
    zu_light_getanimlowcolor(light, &v.low[1], &v.low[2], &v.low[3]);
    v.high[0] = 255;
    zu_light_getanimhighcolor(light, &v.high[1], &v.high[2], &v.high[3]);
    v.frequency = zu_light_getanimfrequency(light);
    v.haloradius = zu_ftoi(zu_light_gethaloradius(light));
    v.halodistance = zu_ftoi(zu_light_gethalodistance(light));
    zu_baseed_copyname(v.lens, zu_light_getlensflarematerialname(light));
    v.lensradius = zu_ftoi(zu_light_getlensflareradius(light));
    zu_light_getlensflareangle(light, &v.lensangx, &v.lensangy);
}

zu_twbwindow* light_window(LightValues& v)
{
    // The controls receive addresses inside v, so v must stay in place until the window is killed.
    // The first string of each control is the key light_apply tests; renaming one here without the
    // other cuts the control off from its handler.
    zu_twbwindow* w = zu_baseed_elementwindow(kLightTitle, 300, 131);
    if (!w) return nullptr;
    // One step inside each end of the 32-bit integer range.
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, v.name, 0);
    zu_winbox_windowcreateintinputressource(w, "Radius", "Radius", 2, 18, 5, 0, 2147483647, &v.radius, 0);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 74, 18, &v.color[0], &v.color[1], &v.color[2],
                                         &v.color[3], 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    // The rows fall at y 30, 42 and 54; the Move checkboxes below use the same heights, so each
    // axis has its field and its checkbox side by side.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 30 + 12 * i, 10, kPosMin, kPosMax,
                                                &v.pos[i], 0);
    // The masks come out as 1, 2 and 4, all linked to the single word v.axes.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 74, 30 + 12 * i, 1u << i, 0, &v.axes, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 149, 119, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 172, 119, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 223, 119, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Project to world", "Project to world", 223, 18, ZU_LIGHT_WORLD, 0,
                                            &v.flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Project to actor", "Project to actor", 223, 28, ZU_LIGHT_ACTOR, 0,
                                            &v.flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Project shadow", "Project shadow", 223, 38, ZU_LIGHT_SHADOW, 0,
                                            &v.flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Disabled", "Disabled", 149, 18, ZU_LIGHT_DISABLED, 0, &v.flags, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 1, 13, 298, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit field", "Edit field", nullptr, 254, 119, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Ambient", "Ambient", 149, 28, ZU_LIGHT_AMBIENT, 0, &v.flags, 0);
    zu_winbox_windowcreatelineressource(w, "Line2", "", 1, 64, 298, 0);
    zu_winbox_windowcreatecharinputressource(w, "Halomaterial", "Halo material", 121, 67, 32, v.halo, 0);
    zu_winbox_windowcreatelineressource(w, "Line3", "", 1, 116, 298, 0);
    // Only the text shown is linked here. The choices come from the menu light_chooseanimation
    // opens when this control is hit.
    zu_winbox_windowcreatedroplistressource(w, "Animation", "", 2, 68, v.animation, 0);
    zu_winbox_windowcreatecolorressource(w, "Lowcolor", "Lowcolor", 2, 80, &v.low[0], &v.low[1], &v.low[2], &v.low[3],
                                         0);
    zu_winbox_windowcreatecolorressource(w, "Highcolor", "Highcolor", 51, 80, &v.high[0], &v.high[1], &v.high[2],
                                         &v.high[3], 0);
    zu_winbox_windowcreateintinputressource(w, "Frequency", "Frequency", 2, 89, 10, 0, 65535, &v.frequency, 0);
    zu_winbox_windowcreateintinputressource(w, "Haloradius", "Halo radius", 121, 77, 10, 0, 65535, &v.haloradius, 0);
    zu_winbox_windowcreateintinputressource(w, "Halodistance", "Halo distance", 209, 77, 10, 0, 65535, &v.halodistance,
                                            0);
    zu_winbox_windowcreatecharinputressource(w, "Lensflarematerial", "Lens material", 121, 87, 32, v.lens, 0);
    zu_winbox_windowcreateintinputressource(w, "Lensflareradius", "Lens radius", 121, 97, 10, 0, 65535, &v.lensradius,
                                            0);
    zu_winbox_windowcreateintinputressource(w, "Lensflareanglex", "Lens angx", 121, 107, 10, 0, 8191, &v.lensangx, 0);
    zu_winbox_windowcreateintinputressource(w, "Lensflareangley", "Lens angy", 209, 107, 10, 0, 8191, &v.lensangy, 0);
    return w;
}

// The animation's roll-down menu just below the drop list: the type chosen,
// or the present one when nothing was.
int32_t light_chooseanimation(zu_twbwindow* w, int32_t type)
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    if (!menu) return type;
    // Items go in by type number, so the order of kLightAnimations must match the light's
    // animation types.
    for (const char* item : kLightAnimations) zu_winbox_addmenu(menu, "Animation", item);
    const int32_t x = zu_winbox_windowgetrealposxressource(w, "Animation");
    // Top edge plus height gives the lower edge of the drop list, where the menu opens.
    const int32_t y =
        zu_winbox_windowgetrealposyressource(w, "Animation") + zu_winbox_windowgetsizeyressource(w, "Animation");
    const int32_t row = zu_winbox_rollmenu(menu, 0, x, y);
    zu_winbox_freemenu(menu);
    // Menu rows count from 1 and types from 0: picking "Fire", the third item, gives row 3 and
    // type 2. A row outside 1 to 4 keeps the present type.
    return row >= 1 && row <= 4 ? row - 1 : type;
}

void light_editfield(zu_tlight* light)
{
    // The editor may free the tree it is given ("Load"): the light lets go
    // of it first and takes back what the editor gives. A light without a
    // field gets none from an edit that leaves the new tree empty.
    zu_tfield* field = light->field;
    // Remembered before the edit, because afterwards a field the light already owned can't be told
    // from one the editor has just made.
    const bool had = field != nullptr;
    light->field = nullptr;
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    field = zu_winbox_field(field, "Light field", tree, -1, -1);
    if (tree) zu_winbox_closetreeselect(tree);
    // Only a field that is new and has no keys, no graph editor and no text editor is dropped. One
    // that existed before is kept even if the user emptied it.
    if (!had && field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) &&
        !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    light->field = field;
}

// One pass of the handlers; 1 when a change asks for the tree refresh.
int32_t light_apply(zu_tbase* level, int32_t index, zu_twbwindow* w, LightValues& v)
{
    // Looked up afresh by index on each pass instead of holding a pointer across passes.
    zu_tlight* light = zu_base_getindexedlight(level, index);
    if (!light) return 0;
    zu_tbaseed& e = ptr_tbaseed;
    auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
    int32_t refresh = 0;
    // The comma keeps both the setter and the refresh mark under the if; the one-line handlers
    // below rely on the same form.
    if (hit("Name")) zu_light_setname(light, v.name), refresh = 1;
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    for (int32_t i = 0; i < 3; ++i)
        if (hit(posnames[i])) {
            float p[3];
            // The present position is read back first, so that only the edited axis is replaced by
            // a whole number. With the light at 10.5, 20, 30.25, typing 25 in Posy gives 10.5, 25,
            // 30.25.
            zu_light_getfirstpos(light, &p[0], &p[1], &p[2]);
            p[i] = float(v.pos[i]);
            zu_light_setfirstpos(light, p[0], p[1], p[2]);
            refresh = 1;
        }
    if (hit("Radius")) zu_light_setradius(light, float(v.radius)), refresh = 1;
    if (hit("Color")) {
        v.color[0] = 255;
        zu_light_setcolor(light, v.color[1], v.color[2], v.color[3]);
        refresh = 1;
    }
    // The five checkboxes share v.flags, so whichever was hit, the whole word is stored.
    for (const char* flag : {"Project to world", "Project to actor", "Project shadow", "Disabled", "Ambient"})
        if (hit(flag)) light->flags = v.flags, refresh = 1;
    if (hit("Edit field")) light_editfield(light), refresh = 1;
    // From here to the lens angles the handlers leave refresh alone, so these changes do not
    // rebuild the editor's tree. The name is read back so that the box shows what the light really
    // holds.
    if (hit("Halomaterial")) {
        zu_light_sethalomaterialname(light, v.halo);
        zu_baseed_copyname(v.halo, zu_light_gethalomaterialname(light));
    }
    if (hit("Animation")) {
        // The type is set even if the menu was left without a choice; it is then the one the light
        // already had.
        zu_light_setanimtype(light, light_chooseanimation(w, zu_light_getanimtype(light)));
        zu_baseed_copyname(v.animation, light_animationname(zu_light_getanimtype(light)));
    }
    if (hit("Lowcolor")) v.low[0] = 255, zu_light_setanimlowcolor(light, v.low[1], v.low[2], v.low[3]);
    if (hit("Highcolor")) v.high[0] = 255, zu_light_setanimhighcolor(light, v.high[1], v.high[2], v.high[3]);
    if (hit("Frequency")) zu_light_setanimfrequency(light, v.frequency);
    if (hit("Haloradius")) zu_light_sethaloradius(light, float(v.haloradius));
    if (hit("Halodistance")) zu_light_sethalodistance(light, float(v.halodistance));
    if (hit("Lensflarematerial")) zu_light_setlensflarematerialname(light, v.lens);
    if (hit("Lensflareradius")) zu_light_setlensflareradius(light, float(v.lensradius));
    // Both controls are tested before the condition, since testing inside the || would skip the
    // second when the first is hit. The setter takes the two angles together, and the one not
    // edited goes back as v holds it.
    const bool anglex = hit("Lensflareanglex");
    const bool angley = hit("Lensflareangley");
    if (anglex || angley) zu_light_setlensflareangle(light, v.lensangx, v.lensangy);
    if (hit("Move")) {
        // The drag loop knows nothing of lights: it gets an untyped pointer and two functions that
        // read and write the position. The light itself is moved, and v.pos catches up in
        // light_fillplace later in the same pass.
        zu_baseed_dragloop(
            level,
            {light, [](void* l, float p[3]) { zu_light_getfirstpos(static_cast<zu_tlight*>(l), &p[0], &p[1], &p[2]); },
             [](void* l, const float p[3]) { zu_light_setfirstpos(static_cast<zu_tlight*>(l), p[0], p[1], p[2]); }},
            v.axes, 0);
        zu_winbox_windowrefresh(w);
        refresh = 1;
    }
    if (hit("Goto camera")) {
        // Brings the light to the camera, not the reverse. The current view also replaces the one
        // saved on opening, so closing the dialog keeps it.
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
        zu_light_setfirstpos(light, e.cameraposx, e.cameraposy, e.cameraposz);
        refresh = 1;
    }
    if (hit("Locate")) {
        // Moves the camera to the light and leaves its angles alone. Writing through the saved
        // position matters: the dialog restores from it on closing, so the camera stays at the
        // light.
        zu_light_getfirstpos(light, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
        refresh = 1;
    }
    return refresh;
}

}  // namespace baseed_light

void zu_baseed_insertlight(zu_tbase* level)
{
    if (!level) return;
    const int32_t index = zu_base_insertlight(level, "No_name");
    zu_tlight* light = zu_base_getindexedlight(level, index);
    // Checked before anything else uses the index, so a failed insertion neither refreshes the
    // tree nor opens the dialog.
    if (!light) return;
    zu_light_setfirstpos(light, ptr_tbaseed.cameraposx, ptr_tbaseed.cameraposy, ptr_tbaseed.cameraposz);
    // Done before the dialog, which keeps control until it is closed; the new light is thus listed
    // while it is being edited.
    zu_baseed_kerneltreerefresh();
    zu_baseed_lightproperty(level, index);
}

void zu_baseed_deletelight(zu_tbase* level)
{
    if (!level) return;
    // The list is rebuilt after each deletion, with names and indexes as they then stand, so
    // several lights can be deleted in a row. A selection outside the list ends the command.
    for (;;) {
        const int32_t index = baseed_light::light_choose(level, "Select light to delete");
        if (index < 0 || index >= zu_base_getnblight(level)) return;
        zu_base_deletelight(level, index);
    }
}

void zu_baseed_loadlight(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    // The selector opens only when the caller gave no name, and writes into the same buffer. If
    // that is still empty afterwards, nothing is loaded.
    if (!file[0]) zu_winbox_fileselect("Load light", baseed_light::kLightFiles, file, -1, -1);
    if (!file[0]) return;
    // Loaded before a light is inserted, so a file that can't be read leaves the level as it was.
    zu_tlight* loaded = zu_light_load(file);
    if (!loaded) return;
    const int32_t index = zu_base_insertlight(level, "");
    if (zu_tlight* light = zu_base_getindexedlight(level, index)) zu_light_merge(light, loaded);
    // The loaded light is only a source for the merge and is freed here whether or not the
    // insertion succeeded.
    zu_light_free(loaded);
}

void zu_baseed_savelight(zu_tbase* level, int32_t index, const char* name)
{
    if (!level) return;
    // Only -1 asks the user. A cancelled selection comes back negative and ends in the null check
    // below.
    if (index == -1) index = baseed_light::light_choose(level, "Select light");
    zu_tlight* light = index >= 0 ? zu_base_getindexedlight(level, index) : nullptr;
    if (!light) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save light", baseed_light::kLightFiles, file, -1, -1);
    if (!file[0]) return;
    zu_light_save(light, file);
}

void zu_baseed_lightproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_light;
    if (!level) return;
    if (index == -1) index = light_choose(level, "Select light");
    if (index < 0 || !zu_base_getindexedlight(level, index)) return;
    zu_tbaseed& e = ptr_tbaseed;
    // Saves the view for the restore at the end; "Goto camera" and "Locate" may overwrite it
    // meanwhile.
    zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
    zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
    // Declared ahead of the window and alive until after it is killed, as the controls' links
    // require.
    LightValues v{};
    v.axes = ZU_BASEED_AXISALL;
    light_fill(zu_base_getindexedlight(level, index), v);
    zu_twbwindow* w = light_window(v);
    if (!w) return;
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        zu_keyboard_inkey();
        // Edits must reach the light before light_fillplace runs below. The other way round, a
        // newly typed position or radius would be overwritten by the old one.
        if (light_apply(level, index, w, v)) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        // Fetched again after the handlers and the tree refresh. If the index no longer gives a
        // light, the loop is left by break, so the window is still killed and the camera restored.
        zu_tlight* light = zu_base_getindexedlight(level, index);
        if (!light) break;
        light_fillplace(light, v);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
    zu_baseed_showallactors(level);
    zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
    zu_base_setcameraang(level, e.cameraangx, e.cameraangy, e.cameraangz);
}

void zu_baseed_optimizelight(zu_tbase* level)
{
    if (!level) return;
    // Starting values, which the two prompts edit in place. The lower limit of 1 rules out zero
    // for both.
    int32_t count = 10, attenuation = 2;
    zu_winbox_modify("Max lights", &count, 1, 65536, -1, -1);
    zu_winbox_modify("Attenuation", &attenuation, 1, 8, -1, -1);
    zu_base_optimizelight(level, count, float(attenuation));
}

void zu_baseed_scalelight(zu_tbase* level)
{
    if (!level) return;
    int32_t factor = 100;
    zu_winbox_modify("Scale factor", &factor, 1, 100000, -1, -1);
    // The factor is entered as a percentage: 100 gives 1.0 and leaves the scale as it is, 250
    // gives 2.5, and the smallest entry, 1, gives 0.01.
    zu_base_scalelight(level, float(factor) / 100.0f);
}
