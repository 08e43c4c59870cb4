// Level editor: the event box tools: insert, delete, load, save, copy and
// the event box property dialog.
#include <cstring>
#include <initializer_list>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_numeric.h"
#include "zu_winbox.h"

namespace baseed_eventbox {

constexpr char kEventboxTitle[] = "Eventbox property";
constexpr char kEventboxFiles[] = "evb";

// The level's event box names, sorted, under "Select eventbox": the box's
// index, -1 when cancelled.
int32_t eventbox_choose(zu_tbase* level)
{
    // The table index goes in with the name, since the list is shown sorted and a row's place in
    // it says nothing about the box's index.
    for (int32_t i = 0, n = zu_base_getnbeventbox(level); i < n; ++i)
        zu_winbox_addselect(i, zu_eventbox_getname(zu_base_getindexedeventbox(level, i)), 0);
    return zu_winbox_select("Select eventbox", nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
}

// Turns a caller's index into a usable one: -1 asks the user, and anything outside the table
// becomes -1, as does a cancelled list. With 3 boxes, index 3 gives -1, so callers need only test
// the sign.
int32_t eventbox_resolve(zu_tbase* level, int32_t index)
{
    if (index == -1) index = eventbox_choose(level);
    return index >= 0 && index < zu_base_getnbeventbox(level) ? index : -1;
}

// The drag loop's views of a box: first position, half sizes (a sphere's
// radius on every axis), angles.
void eventbox_getpos(void* b, float v[3])
{
    zu_eventbox_getfirstpos(static_cast<zu_teventbox*>(b), &v[0], &v[1], &v[2]);
}
void eventbox_setpos(void* b, const float v[3])
{
    zu_eventbox_setfirstpos(static_cast<zu_teventbox*>(b), v[0], v[1], v[2]);
}
// Type 0 has three separate half sizes. Any other type reports its radius three times, which lets
// eventbox_setsize find the dragged amount without knowing the axis.
void eventbox_getsize(void* b, float v[3])
{
    auto* box = static_cast<zu_teventbox*>(b);
    if (zu_eventbox_gettype(box) == 0) {
        zu_eventbox_getsize(box, &v[0], &v[1], &v[2]);
        return;
    }
    v[0] = v[1] = v[2] = zu_eventbox_getradius(box);
}
void eventbox_setsize(void* b, const float v[3])
{
    auto* box = static_cast<zu_teventbox*>(b);
    if (zu_eventbox_gettype(box) == 0) {
        zu_eventbox_setsize(box, v[0], v[1], v[2]);
        return;
    }
    // One component moved away from the radius: the radius takes the move.
    const float r = zu_eventbox_getradius(box);
    // The two unmoved components cancel out. Radius 40 dragged by 5 on y arrives as 40, 45, 40:
    // the sum 125 less 80 gives the new radius 45.
    zu_eventbox_setradius(box, v[0] + v[1] + v[2] - 2.0f * r);
}
// The box keeps whole-number angles while the drag loop works on floats, so this pair converts
// both ways. The loop adds the pointer's movement directly, so one count of movement is one angle
// unit.
void eventbox_getang(void* b, float v[3])
{
    int32_t a[3] = {};
    zu_eventbox_getang(static_cast<zu_teventbox*>(b), &a[0], &a[1], &a[2]);
    for (int32_t i = 0; i < 3; ++i) v[i] = float(a[i]);
}
void eventbox_setang(void* b, const float v[3])
{
    zu_eventbox_setang(static_cast<zu_teventbox*>(b), zu_ftoi(v[0]), zu_ftoi(v[1]), zu_ftoi(v[2]));
}

// The storage behind the dialog's inputs: eventbox_window hands out the addresses of these fields,
// so the object must stay in place until the window is killed.
struct EventboxValues {
    char name[ZU_BASEED_TEXTSIZE];
    int32_t pos[3];
    int32_t size[3];
    int32_t ang[3];
    int32_t type;
    // The ZU_BASEED_AXIS bits passed to the drag loop by Move, Size and Rotate. They belong to the
    // dialog and not to the box, so eventbox_fill leaves them alone and the ticks survive the
    // refill after a pass.
    int32_t axes;
};

// Reads back what the box really holds, so the inputs also follow changes made by dragging,
// casting or the camera buttons. Position and size are converted to whole numbers for the integer
// inputs.
void eventbox_fill(zu_teventbox* box, EventboxValues& v)
{
    zu_baseed_copyname(v.name, zu_eventbox_getname(box));
    float p[3], s[3];
    zu_eventbox_getfirstpos(box, &p[0], &p[1], &p[2]);
    zu_eventbox_getsize(box, &s[0], &s[1], &s[2]);
    for (int32_t i = 0; i < 3; ++i) {
        v.pos[i] = zu_ftoi(p[i]);
        v.size[i] = zu_ftoi(s[i]);
    }
    zu_eventbox_getang(box, &v.ang[0], &v.ang[1], &v.ang[2]);
    v.type = zu_eventbox_gettype(box);
}

// The names given to the controls are the keys eventbox_apply tests for, so a renamed control
// needs the same change there. Null when the window cannot be made.
zu_twbwindow* eventbox_window(EventboxValues& v)
{
    zu_twbwindow* w = zu_baseed_elementwindow(kEventboxTitle, 305, 67);
    if (!w) return nullptr;
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, v.name, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit field", "Edit field", nullptr, 259, 42, 0, 0, 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* sizenames[3] = {"Sizex", "Sizey", "Sizez"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 19 + 12 * i, 10, kPosMin, kPosMax,
                                                &v.pos[i], 0);
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, sizenames[i], sizenames[i], 79, 19 + 12 * i, 5, 0, 32767, &v.size[i],
                                                0);
    // The three boxes share one word: 1u << i gives 1, 2 and 4, the bits ZU_BASEED_AXISX,
    // ZU_BASEED_AXISY and ZU_BASEED_AXISZ.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 197, 19 + 12 * i, 1u << i, 0, &v.axes,
                                                0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 79, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 228, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Size", "Size", nullptr, 25, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Copy field", "Copy field", nullptr, 259, 55, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 14, 304, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 130, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 177, 55, 0, 0, 0);
    zu_winbox_windowcreateintinputressource(w, "Angx", "Angx", 130, 19, 5, -8192, 8192, &v.ang[0], 0);
    // Cube and Sphere share v.type, with 0 for the cube and 1 for the sphere, so ticking one
    // replaces the other.
    zu_winbox_windowcreatecheckboxressource(w, "Cube", "Cube", 259, 19, 0, 0, &v.type, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Sphere", "Sphere", 259, 29, 0, 1, &v.type, 0);
    zu_winbox_windowcreatebuttonressource(w, "Rotate", "Rotate", nullptr, 48, 55, 0, 0, 0);
    zu_winbox_windowcreateintinputressource(w, "Angy", "Angy", 130, 31, 5, -8192, 8192, &v.ang[1], 0);
    zu_winbox_windowcreateintinputressource(w, "Angz", "Angz", 130, 43, 5, -8192, 8192, &v.ang[2], 0);
    zu_winbox_windowcreatebuttonressource(w, "Id", "Id", nullptr, 244, 42, 0, 0, 0);
    return w;
}

// Edits the box's field tree in place of the old one; a box without a field starts from a new,
// empty tree. While the editor runs the tree belongs to it, and afterwards to the box again.
void eventbox_editfield(zu_teventbox* box)
{
    // The editor may free the tree it is given ("Load"): the box lets go of
    // it first and takes back what the editor gives.
    zu_tfield* field = box->field ? box->field : zu_field_new();
    box->field = nullptr;
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    field = zu_winbox_field(field, "Eventbox field", tree, -1, -1);
    if (tree) zu_winbox_closetreeselect(tree);
    // A tree left with no keys and neither editor attached is freed and the box gets null, so
    // opening the editor on a box without a field and leaving it empty adds nothing.
    if (field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) && !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    box->field = field;
}

// One pass of the handlers; 1 when a change was applied.
int32_t eventbox_apply(zu_tbase* level, int32_t index, zu_twbwindow* w, EventboxValues& v)
{
    zu_teventbox* box = zu_base_getindexedeventbox(level, index);
    if (!box) return 0;
    zu_tbaseed& e = ptr_tbaseed;
    auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
    auto any = [&hit](std::initializer_list<const char*> names) {
        bool found = false;
        // The test stands before the ||, so all the names are tested even after a hit; with the
        // operands swapped, those after the first hit would be skipped.
        for (const char* n : names) found = hit(n) || found;
        return found;
    };
    // Only tells the caller to redraw, so handlers set it even when the box ended up unchanged, as
    // when a cast finds nothing.
    int32_t changed = 0;
    if (hit("Name")) zu_eventbox_setname(box, v.name), changed = 1;
    // An edit of one coordinate writes all three from v, so the other two are set to the whole
    // numbers shown in the dialog.
    if (any({"Posx", "Posy", "Posz"})) {
        zu_eventbox_setfirstpos(box, float(v.pos[0]), float(v.pos[1]), float(v.pos[2]));
        changed = 1;
    }
    if (any({"Sizex", "Sizey", "Sizez"})) {
        zu_eventbox_setsize(box, float(v.size[0]), float(v.size[1]), float(v.size[2]));
        changed = 1;
    }
    if (any({"Angx", "Angy", "Angz"})) zu_eventbox_setang(box, v.ang[0], v.ang[1], v.ang[2]), changed = 1;
    if (any({"Cube", "Sphere"})) zu_eventbox_settype(box, v.type), changed = 1;
    if (hit("Id")) {
        uint32_t mask = zu_eventbox_getcollisionid(box);
        zu_winbox_idmodify("Collision id", &mask, -1, -1);
        zu_eventbox_setcollisionid(box, mask);
        changed = 1;
    }
    // The box moves during the loop through the callbacks, so there is nothing to apply
    // afterwards. The loop returns on Escape, and the dialog is then drawn again.
    if (hit("Move")) {
        zu_baseed_dragloop(level, {box, eventbox_getpos, eventbox_setpos}, v.axes, 1);
        zu_winbox_windowrefresh(w);
        changed = 1;
    }
    if (hit("Size")) {
        zu_tbaseeddrag drag{box, eventbox_getsize, eventbox_setsize};
        // With no axis ticked the loop starts at DRAGNONE and the middle button makes it
        // DRAGNOTHING; only with this flag does it then move the first value. A radius of 40 and a
        // movement of 3 give 43, while a cube stays as it is.
        drag.anyaxis = zu_eventbox_gettype(box) != 0;  // a sphere's radius, any axis
        zu_baseed_dragloop(level, drag, v.axes, 1);
        zu_winbox_windowrefresh(w);
        changed = 1;
    }
    if (hit("Rotate")) {
        zu_baseed_dragloop(level, {box, eventbox_getang, eventbox_setang}, v.axes, 1);
        zu_winbox_windowrefresh(w);
        changed = 1;
    }
    float p[3];
    // Brings the box to the level's camera, refreshing the editor camera on the way. "Locate"
    // below is the reverse and takes the camera to the box.
    if (hit("Goto camera")) {
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_eventbox_setfirstpos(box, e.cameraposx, e.cameraposy, e.cameraposz);
        changed = 1;
    }
    if (hit("Find floor")) {
        zu_eventbox_getfirstpos(box, &p[0], &p[1], &p[2]);
        float q[3] = {p[0], p[1], p[2]};
        // Only the contact's height is used, so x and z stay exactly as they were. Without a floor
        // below, the box does not move.
        if (zu_baseed_floorcast(level, &q[0], &q[1], &q[2])) zu_eventbox_setfirstpos(box, p[0], q[1], p[2]);
        changed = 1;
    }
    // The 3D cursor wins over the view cast. Unlike zu_baseed_placementpoint there is no fall back
    // to the floor or the camera: when neither gives a point, the box stays where it is.
    if (hit("Cursor cast")) {
        if (e.cursorvalid == 1) zu_eventbox_setfirstpos(box, e.cursorx, e.cursory, e.cursorz);
        else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2])) zu_eventbox_setfirstpos(box, p[0], p[1], p[2]);
        changed = 1;
    }
    if (hit("Locate")) {
        zu_eventbox_getfirstpos(box, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        // The level has its own camera, so the editor camera's new position must be passed on for
        // the view to follow.
        zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
        changed = 1;
    }
    if (hit("Copy field")) {
        const int32_t other = eventbox_choose(level);
        box = zu_base_getindexedeventbox(level, index);
        if (other >= 0 && other < zu_base_getnbeventbox(level)) {
            zu_tfield* source = zu_eventbox_getfield(zu_base_getindexedeventbox(level, other));
            zu_tfield* copy = source ? zu_field_copy(source) : nullptr;
            // The old tree is freed only after the copy is made, because the user may pick this
            // same box, whose tree is then also the source. A source without a field leaves this
            // box without one.
            zu_tfield* old = box->field;
            box->field = copy;
            if (old) zu_field_free(old);
        }
        changed = 1;
    }
    if (hit("Edit field")) {
        eventbox_editfield(zu_base_getindexedeventbox(level, index));
        changed = 1;
    }
    return changed;
}

}  // namespace baseed_eventbox

void zu_baseed_eventboxinsert(zu_tbase* level)
{
    if (!level) return;
    zu_teventbox* box = zu_eventbox_new();
    if (!box) return;
    // From a successful insert on, the level holds the box; until then it is owned here and must
    // be freed on failure.
    if (zu_base_inserteventbox(level, box) < 0) {
        zu_eventbox_free(box);
        return;
    }
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    zu_eventbox_setfirstpos(box, x, y, z);
    zu_baseed_kerneltreerefresh();
    // The new box is taken to be the last in the table: with 4 boxes before, the dialog opens on
    // index 4. The redraw comes first because the dialog returns only once it is closed.
    zu_baseed_eventboxproperty(level, zu_base_getnbeventbox(level) - 1);
}

void zu_baseed_eventboxdelete(zu_tbase* level, int32_t index)
{
    if (!level) return;
    index = baseed_eventbox::eventbox_resolve(level, index);
    if (index >= 0) zu_base_deleteeventbox(level, index);
}

// An empty name opens the file list, and cancelling it leaves the name empty, which ends the call.
// The box is not moved to the placement point, unlike an inserted or copied one.
void zu_baseed_eventboxload(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Load eventbox", baseed_eventbox::kEventboxFiles, file, -1, -1);
    if (!file[0]) return;
    zu_teventbox* box = zu_eventbox_load(file);
    if (box && zu_base_inserteventbox(level, box) < 0) zu_eventbox_free(box);
}

void zu_baseed_eventboxsave(zu_tbase* level, int32_t index, const char* name)
{
    if (!level) return;
    // The box is settled before the file name is asked for; cancelling either question writes
    // nothing.
    index = baseed_eventbox::eventbox_resolve(level, index);
    if (index < 0) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save eventbox", baseed_eventbox::kEventboxFiles, file, -1, -1);
    if (!file[0]) return;
    zu_eventbox_save(zu_base_getindexedeventbox(level, index), file);
}

void zu_baseed_eventboxcopy(zu_tbase* level, int32_t index)
{
    if (!level) return;
    index = baseed_eventbox::eventbox_resolve(level, index);
    if (index < 0) return;
    zu_teventbox* copy = zu_eventbox_copy(zu_base_getindexedeventbox(level, index));
    if (!copy) return;
    if (zu_base_inserteventbox(level, copy) < 0) {
        zu_eventbox_free(copy);
        return;
    }
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    // The copy moves to the placement point instead of staying on top of its source.
    zu_eventbox_setfirstpos(copy, x, y, z);
    zu_baseed_eventboxproperty(level, zu_base_getnbeventbox(level) - 1);
}

void zu_baseed_eventboxproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_eventbox;
    if (!level) return;
    index = eventbox_resolve(level, index);
    if (index < 0) return;
    zu_tbaseed& e = ptr_tbaseed;
    // The view cast starts from the editor camera, so it is first matched to the level's;
    // otherwise "Cursor cast" could look from an outdated place.
    zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
    zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
    EventboxValues v{};
    v.axes = ZU_BASEED_AXISALL;
    eventbox_fill(zu_base_getindexedeventbox(level, index), v);
    zu_twbwindow* w = eventbox_window(v);
    if (!w) return;
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        // The order in a pass matters: the window test takes the input, eventbox_apply moves v
        // into the box, and only then is v filled again. Filling first would overwrite what the
        // user typed with the box's old values.
        if (eventbox_apply(level, index, w, v)) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        // Fetched by index again rather than kept across passes; when the index no longer gives a
        // box, the dialog closes.
        zu_teventbox* box = zu_base_getindexedeventbox(level, index);
        if (!box) break;
        eventbox_fill(box, v);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}
