// Level editor: the projected shadow tools: insert, delete and the shadow
// property dialog.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_numeric.h"
#include "zu_winbox.h"

namespace baseed_shadow {

// The level owns the shadows, and the dialog edits a copy of one of them. shadow_fill reads the
// level into a ShadowValues, the window's fields point into that struct, and after each window
// event shadow_apply writes the touched fields back. The copy is then read again, so the window
// shows what the level holds. Shadows are addressed by index, which is why the index is checked
// against the count before use.
constexpr char kShadowTitle[] = "Shadow property";

// "sector::object".
void shadow_entry(zu_tbase* level, int32_t index, char* text)
{
    char sector[512] = {}, object[512] = {};
    zu_base_getshadowname(level, index, sector, object);
    // Each name is cut to 250 characters, so an entry needs at most 250 + 2 + 250 + 1 = 503 bytes.
    // The cut affects the list text only.
    std::snprintf(text, ZU_BASEED_TEXTSIZE, "%.250s::%.250s", sector, object);
}

// Each shadow is listed in index order with its index as the entry's number. Callers take the
// result as a shadow index and check its range, which also covers a cancel.
int32_t shadow_choose(zu_tbase* level, const char* title)
{
    char text[ZU_BASEED_TEXTSIZE];
    for (int32_t i = 0, n = zu_base_getnbshadow(level); i < n; ++i) {
        shadow_entry(level, i, text);
        zu_winbox_addselect(i, text, 0);
    }
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

// What the drag loop moves: the shadow's position or angles, by index.
struct ShadowRef {
    zu_tbase* level;
    int32_t index;
};

// This and the three functions below share the shape zu_baseed_dragloop takes: an untyped pointer,
// really a ShadowRef, and three floats. One loop can thus move positions and angles alike.
void shadow_getpos(void* s, float v[3])
{
    auto* r = static_cast<ShadowRef*>(s);
    zu_base_getshadowpos(r->level, r->index, &v[0], &v[1], &v[2]);
}
void shadow_setpos(void* s, const float v[3])
{
    auto* r = static_cast<ShadowRef*>(s);
    zu_base_setshadowpos(r->level, r->index, v[0], v[1], v[2]);
}
void shadow_getang(void* s, float v[3])
{
    auto* r = static_cast<ShadowRef*>(s);
    int32_t a[3] = {};
    zu_base_getshadowang(r->level, r->index, &a[0], &a[1], &a[2]);
    // The level keeps angles as integers while the drag loop works in floats; shadow_setang
    // converts them back, so a fraction does not survive a round trip.
    for (int32_t i = 0; i < 3; ++i) v[i] = float(a[i]);
}
void shadow_setang(void* s, const float v[3])
{
    auto* r = static_cast<ShadowRef*>(s);
    zu_base_setshadowang(r->level, r->index, zu_ftoi(v[0]), zu_ftoi(v[1]), zu_ftoi(v[2]));
}

// The window's input fields hold pointers into this struct, so it must stay in place until the
// window is killed. Positions and distance are integers here though the level uses floats, so a
// typed change stores whole numbers.
struct ShadowValues {
    char sector[ZU_BASEED_TEXTSIZE];
    char object[ZU_BASEED_TEXTSIZE];
    char material[ZU_BASEED_TEXTSIZE];
    char render[ZU_BASEED_TEXTSIZE];
    int32_t pos[3];
    int32_t ang[3];
    // A bit mask of the axes that Move and Rotate may change: 1 for x, 2 for y, 4 for z. It is
    // dialog state, not part of the shadow, so shadow_fill leaves it alone and the ticks last as
    // long as the dialog.
    int32_t axes;
    int32_t color[4];
    int32_t distance;
};

void shadow_fill(zu_tbase* level, int32_t index, ShadowValues& v)
{
    zu_base_getshadowname(level, index, v.sector, v.object);
    zu_baseed_copyname(v.material, zu_base_getshadowmaterialname(level, index));
    zu_baseed_getindexedrendershortname(zu_base_getshadowrender(level, index), v.render);
    float p[3] = {};
    zu_base_getshadowpos(level, index, &p[0], &p[1], &p[2]);
    for (int32_t i = 0; i < 3; ++i) v.pos[i] = zu_ftoi(p[i]);
    zu_base_getshadowang(level, index, &v.ang[0], &v.ang[1], &v.ang[2]);
    zu_base_getshadowcolor(level, index, &v.color[0], &v.color[1], &v.color[2], &v.color[3]);
    v.distance = zu_ftoi(zu_base_getshadowdistance(level, index));
}

// The first name given to each control is the key that shadow_apply tests, so the two functions
// must change together. Returns null when no window could be made.
zu_twbwindow* shadow_window(ShadowValues& v)
{
    zu_twbwindow* w = zu_baseed_elementwindow(kShadowTitle, 280, 99);
    if (!w) return nullptr;
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Sectorname", "Sectorname", 2, 2, 48, v.sector, 0);
    zu_winbox_windowcreatecharinputressource(w, "Obj3dname", "Obj3dname", 2, 15, 48, v.object, 0);
    zu_winbox_windowcreatebuttonressource(w, "Browsename", "Browse", nullptr, 250, 2, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Browseobj3d", "Browse", nullptr, 250, 15, 0, 0, 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* angnames[3] = {"Angx", "Angy", "Angz"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 47 + 12 * i, 10, kPosMin, kPosMax,
                                                &v.pos[i], 0);
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, angnames[i], angnames[i], 74, 47 + 12 * i, 5, 0, 8191, &v.ang[i], 0);
    // The three boxes share v.axes, each with its own bit: i = 0, 1, 2 gives 1, 2, 4.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 145, 47 + 12 * i, 1u << i, 0, &v.axes,
                                                0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 87, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 56, 87, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 205, 87, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Rotate", "Rotate", nullptr, 25, 87, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 107, 87, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 154, 87, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 41, 278, 0);
    zu_winbox_windowcreatelineressource(w, "Line2", "", 2, 82, 278, 0);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 203, 47, &v.color[0], &v.color[1], &v.color[2],
                                         &v.color[3], 0);
    zu_winbox_windowcreateintinputressource(w, "Distance", "Distance", 203, 71, 5, 0, 2147483647, &v.distance, 0);
    zu_winbox_windowcreatecharinputressource(w, "Materialname", "Materialname", 2, 28, 48, v.material, 0);
    zu_winbox_windowcreatebuttonressource(w, "Browsematerial", "Browse", nullptr, 250, 28, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Render", "Render", 203, 59, 4, v.render, 0);
    zu_winbox_windowcreatebuttonressource(w, "Select render", "Select", nullptr, 248, 58, 0, 0, 0);
    return w;
}

// The tree selector over the script names: the chosen entry's text into the
// buffer; 1 when one was chosen.
int32_t shadow_browse(char* text)
{
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    if (!tree) return 0;
    int32_t id = 0;
    char chosen[ZU_BASEED_TEXTSIZE] = {};
    const int32_t picked = zu_winbox_treeselect(tree, "Tree selection", &id, chosen, -1, -1);
    // The tree is closed before the result is looked at, so a cancel releases it too; the caller's
    // buffer is then left unchanged.
    zu_winbox_closetreeselect(tree);
    if (picked < 0) return 0;
    zu_baseed_copyname(text, chosen);
    return 1;
}

// Runs once per window event and tests every control by name. Values changed directly in the
// level, as by the buttons, need not be copied into v, because the caller refills it afterwards.
void shadow_apply(zu_tbase* level, int32_t index, zu_twbwindow* w, ShadowValues& v)
{
    zu_tbaseed& e = ptr_tbaseed;
    auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
    // Both fields are tested before they are combined, so a hit on the first does not skip the
    // test of the second. Either one writes both names, as the level sets them as a pair.
    const bool sector = hit("Sectorname");
    const bool object = hit("Obj3dname");
    if (sector || object) zu_base_setshadowname(level, index, v.sector, v.object);
    // The selector opens only when its button was hit, and the level is written only when an entry
    // was chosen.
    if (hit("Browsename") && shadow_browse(v.sector)) zu_base_setshadowname(level, index, v.sector, v.object);
    if (hit("Browseobj3d") && shadow_browse(v.object)) zu_base_setshadowname(level, index, v.sector, v.object);
    if (hit("Browsematerial") && shadow_browse(v.material)) zu_base_setshadowmaterialname(level, index, v.material);
    if (hit("Materialname")) zu_base_setshadowmaterialname(level, index, v.material);
    bool pos = false;
    // The test stands left of the || so that it runs for all three fields even after a hit. One
    // changed field then writes the whole position.
    for (const char* name : {"Posx", "Posy", "Posz"}) pos = hit(name) || pos;
    if (pos) zu_base_setshadowpos(level, index, float(v.pos[0]), float(v.pos[1]), float(v.pos[2]));
    bool ang = false;
    for (const char* name : {"Angx", "Angy", "Angz"}) ang = hit(name) || ang;
    if (ang) zu_base_setshadowang(level, index, v.ang[0], v.ang[1], v.ang[2]);
    if (hit("Color")) zu_base_setshadowcolor(level, index, v.color[0], v.color[1], v.color[2], v.color[3]);
    // The field holds the mode's short name, which is turned back into its index here; shadow_fill
    // does the opposite.
    if (hit("Render")) zu_base_setshadowrender(level, index, zu_baseed_getrendershortnameindex(v.render));
    if (hit("Select render")) zu_base_setshadowrender(level, index, zu_baseed_selectshortnamedrender());
    if (hit("Distance")) zu_base_setshadowdistance(level, index, float(v.distance));
    ShadowRef ref{level, index};
    if (hit("Move")) {
        zu_baseed_dragloop(level, {&ref, shadow_getpos, shadow_setpos}, v.axes, 1);
        zu_winbox_windowrefresh(w);
    }
    if (hit("Rotate")) {
        zu_baseed_dragloop(level, {&ref, shadow_getang, shadow_setang}, v.axes, 1);
        zu_winbox_windowrefresh(w);
    }
    if (hit("Goto camera")) {
        // The editor's camera copy is refreshed from the level first, then used as the shadow's
        // new place. Locate does the reverse and brings the camera to the shadow.
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_setshadowpos(level, index, e.cameraposx, e.cameraposy, e.cameraposz);
    }
    if (hit("Locate")) {
        zu_base_getshadowpos(level, index, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
    }
    if (hit("Find floor")) {
        float x = float(v.pos[0]), y = float(v.pos[1]), z = float(v.pos[2]);
        // Only the height comes from the cast; x and z are written from the dialog's values.
        // Without a hit the shadow stays put.
        if (zu_baseed_floorcast(level, &x, &y, &z))
            zu_base_setshadowpos(level, index, float(v.pos[0]), y, float(v.pos[2]));
    }
    if (hit("Cursor cast")) {
        float p[3];
        // A valid cursor position is preferred; otherwise a cast from the view gives the point,
        // and if that finds nothing the shadow is not moved.
        if (e.cursorvalid == 1) zu_base_setshadowpos(level, index, e.cursorx, e.cursory, e.cursorz);
        else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2])) zu_base_setshadowpos(level, index, p[0], p[1], p[2]);
    }
}

}  // namespace baseed_shadow

void zu_baseed_insertshadow(zu_tbase* level)
{
    if (!level) return;
    if (zu_base_insertshadow(level, "Null_sector", "Null_obj3d") < 0) return;
    // Relies on a new shadow being added at the end of the list. It starts with placeholder names,
    // which the property dialog opened below lets the user replace.
    const int32_t last = zu_base_getnbshadow(level) - 1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    zu_base_setshadowpos(level, last, x, y, z);
    zu_baseed_shadowproperty(level, last);
}

void zu_baseed_deleteshadow(zu_tbase* level)
{
    if (!level) return;
    // The chooser comes back after each deletion with a freshly built list, as the indices may
    // have shifted, until it is cancelled.
    for (;;) {
        const int32_t index = baseed_shadow::shadow_choose(level, "Select shadow to delete");
        if (index < 0 || index >= zu_base_getnbshadow(level)) return;
        float p[3];
        int32_t a[3];
        // The camera is saved before the deletion and the refresh of the actors and put back after
        // them, so the view is the same for the next choice.
        zu_base_getcamerapos(level, &p[0], &p[1], &p[2]);
        zu_base_getcameraang(level, &a[0], &a[1], &a[2]);
        zu_base_deleteshadow(level, index);
        zu_baseed_showallactors(level);
        zu_base_setcamerapos(level, p[0], p[1], p[2]);
        zu_base_setcameraang(level, a[0], a[1], a[2]);
    }
}

void zu_baseed_shadowproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_shadow;
    if (!level) return;
    // An index of -1 asks the user; any other value outside the list is refused by the next test,
    // as is a cancelled choice.
    if (index == -1) index = shadow_choose(level, "Select shadow");
    if (index < 0 || index >= zu_base_getnbshadow(level)) return;
    ShadowValues v{};
    v.axes = ZU_BASEED_AXISALL;
    shadow_fill(level, index, v);
    zu_twbwindow* w = shadow_window(v);
    if (!w) return;
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        shadow_apply(level, index, w, v);
        // The count is tested again before the refill, so shadow_fill is not called with an index
        // past the end.
        if (index >= zu_base_getnbshadow(level)) break;
        shadow_fill(level, index, v);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}
