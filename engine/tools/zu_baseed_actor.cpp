// Level editor: the actor tools: insert, delete, copy, scatter, the actor
// property dialog and the actor's field.
#include <cstdio>
#include <cstring>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace baseed_actor {

// Runs the actor commands of the level editor, addressing actors by their index in the level.
// Insert and copy end by opening the property dialog, where ActorValues holds the values linked to
// the window, actor_apply turns widget hits into changes on the actor, and actor_fill reads the
// actor back after each pass. Camera position and angles pass through the shared ptr_tbaseed
// state, so dialog actions can alter what is restored on closing. Scattering places copies first
// and removes overlapping ones afterwards. Actors are looked up by index again after steps that
// run choosers or editors.
constexpr char kActorTitle[] = "Actor property";
constexpr int32_t kActorWidth = 300;
constexpr int32_t kActorHeight = 92;

// The level's models in the shared list and the chooser: the index picked,
// -1 when cancelled.
int32_t actor_choosemodel(zu_tbase* level)
{
    // The model index doubles as the entry's id, so the id the chooser returns can be used
    // directly as an index into the level's models.
    for (int32_t i = 0, n = zu_base_getnbmodel(level); i < n; ++i)
        zu_winbox_addselect(i, zu_model_getname(zu_base_getindexedmodel(level, i)), 0);
    return zu_winbox_select("Select model", nullptr, nullptr, -1, -1, 0);
}

int32_t actor_chooseactor(zu_tbase* level, const char* title)
{
    for (int32_t i = 0, n = zu_base_getnbactor(level); i < n; ++i)
        zu_winbox_addselect(i, zu_actor_getname(zu_base_getindexedactor(level, i)), 0);
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

// -1 picks from the list; the index, or -1 when there is no such actor.
int32_t actor_resolve(zu_tbase* level, int32_t index, const char* title)
{
    if (index == -1) index = actor_chooseactor(level, title);
    // A cancelled chooser and an out-of-range index both end as -1, so callers need only test for
    // a negative result.
    return index >= 0 && index < zu_base_getnbactor(level) ? index : -1;
}

// Compares two class names with ASCII letters folded to lower case; other bytes must match
// exactly. "Door" equals "DOOR", while "Door" and "Doors" part at index 4, where a terminator
// meets 's'. Both pointers must be non-null.
bool actor_sameclass(const char* a, const char* b)
{
    for (size_t i = 0;; ++i) {
        auto ca = uint8_t(a[i]), cb = uint8_t(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = uint8_t(ca + ('a' - 'A'));
        if (cb >= 'A' && cb <= 'Z') cb = uint8_t(cb + ('a' - 'A'));
        if (ca != cb) return false;
        // Reached only when both bytes are equal, so a zero here means both names ended together.
        if (!ca) return true;
    }
}

// Reads the radius of the model's collision cylinder. An actor without a model counts as 0, so in
// the scatter overlap test only the other actor's radius matters.
float actor_radius(zu_tactor* actor)
{
    float height = 0.0f, radius = 0.0f;
    if (zu_tmodel* model = zu_actor_getmodel(actor)) zu_model_getcolcylinder(model, &height, &radius);
    return radius;
}

// The drag loop's views of an actor: its first position, its first angles.
void actor_getpos(void* a, float v[3]) { zu_actor_getfirstpos(static_cast<zu_tactor*>(a), &v[0], &v[1], &v[2]); }
void actor_setpos(void* a, const float v[3]) { zu_actor_setfirstpos(static_cast<zu_tactor*>(a), v[0], v[1], v[2]); }
// The drag loop works on floats while actor angles are integers, so this getter widens them and
// actor_setang converts them back.
void actor_getang(void* a, float v[3])
{
    int32_t x = 0, y = 0, z = 0;
    zu_actor_getfirstang(static_cast<zu_tactor*>(a), &x, &y, &z);
    v[0] = float(x);
    v[1] = float(y);
    v[2] = float(z);
}
// Passes each angle through zu_ftoi, so a fraction built up during a drag is not stored in the
// actor.
void actor_setang(void* a, const float v[3])
{
    zu_actor_setfirstang(static_cast<zu_tactor*>(a), zu_ftoi(v[0]), zu_ftoi(v[1]), zu_ftoi(v[2]));
}

// The path part of a source name after its last '\', '/' or ':'.
const char* actor_filepart(const char* name)
{
    // The result points into the argument rather than to a copy, so it lives only as long as the
    // name does. "scripts\door" gives "door", a name without separators comes back whole, and one
    // ending in a separator gives an empty string.
    const char* tail = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') tail = p + 1;
    return tail;
}

// The dialog's linked values.
struct ActorValues {
    // The window's widgets are given pointers to these members, so the struct must stay in place
    // for as long as the window exists.
    char name[ZU_BASEED_TEXTSIZE];
    char classname[ZU_BASEED_TEXTSIZE];
    char model[ZU_BASEED_TEXTSIZE];
    int32_t pos[3];
    int32_t ang[3];
    // Bit mask of the axes Move and Rotate may change: bit 0 is x, bit 1 is y, bit 2 is z. x and z
    // ticked gives 1 + 4 = 5.
    int32_t axes;
    // In the order x, y, z, r, matching both the bounding widgets and the arguments of the
    // bounding size calls.
    int32_t bounding[4];
};

// Copies the actor's state into the linked values. The dialog passes bounding as true once, before
// the window is built, and false after each pass, so the four bounding lines then keep what they
// hold while the other lines follow the actor.
void actor_fill(zu_tbase* level, zu_tactor* actor, ActorValues& v, bool bounding)
{
    zu_baseed_copyname(v.name, zu_actor_getname(actor));
    zu_baseed_copyname(v.classname, zu_actor_getclassname(actor));
    zu_baseed_copyname(v.model, zu_actor_getmodelname(level, actor));
    float p[3];
    zu_actor_getfirstpos(actor, &p[0], &p[1], &p[2]);
    for (int32_t i = 0; i < 3; ++i) v.pos[i] = zu_ftoi(p[i]);
    zu_actor_getfirstang(actor, &v.ang[0], &v.ang[1], &v.ang[2]);
    if (bounding) {
        float b[4];
        zu_actor_getboundingsize(actor, &b[0], &b[1], &b[2], &b[3]);
        for (int32_t i = 0; i < 4; ++i) v.bounding[i] = zu_ftoi(b[i]);
    }
}

// Builds the dialog and links its inputs to v. The first string of each widget is the key
// actor_apply tests for, so renaming one here without changing the test there leaves the control
// dead. Returns null when the window cannot be made.
zu_twbwindow* actor_window(ActorValues& v)
{
    zu_twbwindow* w = zu_baseed_elementwindow(kActorTitle, kActorWidth, kActorHeight);
    if (!w) return nullptr;
    // The limits stay one inside each end of the int32_t range.
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, v.name, 0);
    zu_winbox_windowcreatecharinputressource(w, "Class", "Class", 2, 13, 64, v.classname, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit field", "Edit field", nullptr, 254, 51, 0, 0, 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* angnames[3] = {"Angx", "Angy", "Angz"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    // Rows are 10 units apart, at 38, 48 and 58; the angle inputs and the axis check boxes use the
    // same three rows.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 38 + 10 * i, 10, kPosMin, kPosMax,
                                                &v.pos[i], 0);
    // Angles are entered as 0 to 8191, the same range the scatter tool gets by masking its random
    // angle with 8191.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, angnames[i], angnames[i], 74, 38 + 10 * i, 5, 0, 8191, &v.ang[i], 0);
    // Each box owns one bit of the shared mask v.axes: 1, 2 and 4 for x, y and z.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 135, 38 + 10 * i, 1u << i, 0, &v.axes,
                                                0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 56, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 205, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Rotate", "Rotate", nullptr, 25, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Export field", "Export field", nullptr, 246, 77, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Copy field", "Copy field", nullptr, 254, 64, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Modelselect", "Model", nullptr, 274, 38, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Model", "Model", 2, 24, 64, v.model, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 34, 298, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 107, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 154, 80, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Classselect", "Class", nullptr, 248, 38, 0, 0, 0);
    const char* boundnames[4] = {"Boundingx", "Boundingy", "Boundingz", "Boundingr"};
    for (int32_t i = 0; i < 4; ++i)
        zu_winbox_windowcreateintinputressource(w, boundnames[i], boundnames[i], 182, 38 + 10 * i, 5, 0, 65536,
                                                &v.bounding[i], 0);
    return w;
}

// A deep copy of the actor's field, null when it has none.
zu_tfield* actor_fieldcopy(zu_tactor* actor)
{
    zu_tfield* field = zu_actor_getfield(actor);
    // Null is passed on, so copying or exporting from an actor without a field hands null to
    // zu_actor_setfield for the receiver.
    return field ? zu_field_copy(field) : nullptr;
}

// "Export field": a copy of the field to every other actor of the same
// model and class; the number of them.
int32_t actor_exportfield(zu_tbase* level, int32_t index)
{
    zu_tactor* source = zu_base_getindexedactor(level, index);
    int32_t count = 0;
    for (int32_t i = 0, n = zu_base_getnbactor(level); i < n; ++i) {
        zu_tactor* other = zu_base_getindexedactor(level, i);
        if (i == index || zu_actor_getmodelindex(other) != zu_actor_getmodelindex(source) ||
            !actor_sameclass(zu_actor_getclassname(other), zu_actor_getclassname(source)))
            continue;
        // A fresh copy is made on every round, so no two receivers are given the same tree.
        zu_actor_setfield(other, actor_fieldcopy(source));
        ++count;
    }
    return count;
}

// One pass of the dialog's handlers; 1 when a change was applied.
int32_t actor_apply(zu_tbase* level, int32_t index, zu_twbwindow* w, ActorValues& v)
{
    // Handles every widget hit in the current pass, in a fixed order, writing straight to the
    // actor. A missing actor gives 0, and the dialog loop then ends on its own check.
    zu_tactor* actor = zu_base_getindexedactor(level, index);
    if (!actor) return 0;
    zu_tbaseed& e = ptr_tbaseed;
    auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
    int32_t changed = 0;
    float p[3];
    zu_actor_getfirstpos(actor, &p[0], &p[1], &p[2]);
    if (hit("Name")) zu_actor_setname(actor, v.name), changed = 1;
    if (hit("Class")) zu_actor_setclassname(actor, v.classname), changed = 1;
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    for (int32_t i = 0; i < 3; ++i)
        if (hit(posnames[i])) {
            // The position is read back before one axis is replaced, because v.pos holds only
            // integers. With the actor at (10.5, 3.25, 7) and 20 typed in Posx, the result is (20,
            // 3.25, 7); writing all three from v.pos would lose the .25.
            zu_actor_getfirstpos(actor, &p[0], &p[1], &p[2]);
            p[i] = float(v.pos[i]);
            zu_actor_setfirstpos(actor, p[0], p[1], p[2]);
            changed = 1;
        }
    const char* angnames[3] = {"Angx", "Angy", "Angz"};
    for (int32_t i = 0; i < 3; ++i)
        if (hit(angnames[i])) {
            // The same read, replace one, write back pattern as for the position, so one edited
            // angle leaves the other two alone.
            int32_t a[3];
            zu_actor_getfirstang(actor, &a[0], &a[1], &a[2]);
            a[i] = v.ang[i];
            zu_actor_setfirstang(actor, a[0], a[1], a[2]);
            changed = 1;
        }
    const char* boundnames[4] = {"Boundingx", "Boundingy", "Boundingz", "Boundingr"};
    for (int32_t i = 0; i < 4; ++i)
        if (hit(boundnames[i])) {
            // Works on floats for the same reason as the position: only the edited bounding value
            // is replaced by an integer.
            float b[4];
            zu_actor_getboundingsize(actor, &b[0], &b[1], &b[2], &b[3]);
            b[i] = float(v.bounding[i]);
            zu_actor_setboundingsize(actor, b[0], b[1], b[2], b[3]);
            changed = 1;
        }
    if (hit("Classselect")) {
        // Offers the editor's open text documents as class names, with any path cut off. A missing
        // or unnamed document still gets an entry, with empty text.
        for (int32_t i = 0, n = zu_baseed_getnbbasic(); i < n; ++i) {
            zu_ttexteditor* document = zu_baseed_getindexedbasic(i);
            const char* name = document ? zu_winbox_texteditorgetname(document) : nullptr;
            zu_winbox_addselect(i, actor_filepart(name ? name : ""), 0);
        }
        char text[ZU_BASEED_TEXTSIZE] = {};
        int32_t id = 0;
        zu_winbox_select("Select class", &id, text, -1, -1, 0);
        // A cancelled chooser leaves the line empty: the class stays.
        if (text[0]) zu_actor_setclassname(actor, text);
        // Set even after a cancel, so the caller refreshes the tree and the window once the
        // chooser has closed. Modelselect and Copy field do the same.
        changed = 1;
    }
    if (hit("Modelselect")) {
        const int32_t model = actor_choosemodel(level);
        if (model >= 0) zu_actor_setmodelindex(level, actor, model);
        changed = 1;
    }
    if (hit("Copy field")) {
        const int32_t other = actor_chooseactor(level, "Select actor");
        actor = zu_base_getindexedactor(level, index);
        // Choosing the actor itself or cancelling leaves its field as it is.
        if (other >= 0 && other != index && other < zu_base_getnbactor(level))
            zu_actor_setfield(actor, actor_fieldcopy(zu_base_getindexedactor(level, other)));
        changed = 1;
    }
    if (hit("Edit field")) {
        zu_baseed_actoreditfield(level, index);
        changed = 1;
    }
    if (hit("Export field")) {
        char line[ZU_BASEED_TEXTSIZE];
        // The export itself runs here, as an argument of snprintf, and its count goes into the
        // line. Dropping the message would also drop the export.
        std::snprintf(line, sizeof line, "Number of exported field to actor: %d", actor_exportfield(level, index));
        zu_report_print(line);
        zu_winbox_consol(-1, -1);
        changed = 1;
    }
    // The handlers above may have run choosers or the field editor, so the pointer is looked up
    // again before the drag loop and the position tools use it.
    actor = zu_base_getindexedactor(level, index);
    if (hit("Move")) {
        // The braces pair the actor with its getter and setter, which lets the same loop drag
        // positions here and angles under Rotate.
        zu_baseed_dragloop(level, {actor, actor_getpos, actor_setpos}, v.axes, 1);
        zu_winbox_windowrefresh(w);
        changed = 1;
    }
    if (hit("Rotate")) {
        zu_baseed_dragloop(level, {actor, actor_getang, actor_setang}, v.axes, 1);
        zu_winbox_windowrefresh(w);
        changed = 1;
    }
    if (hit("Goto camera")) {
        // Moves the actor to the camera, not the camera to the actor. The angles are read into the
        // shared state only; the actor's own angles do not change.
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
        zu_actor_setfirstpos(actor, e.cameraposx, e.cameraposy, e.cameraposz);
        changed = 1;
    }
    if (hit("Find floor")) {
        zu_actor_getfirstpos(actor, &p[0], &p[1], &p[2]);
        // Only the height found by the cast is used. The x and z are read from the actor again, so
        // it keeps its place in the plane whatever the cast left in p. Without a hit it does not
        // move.
        if (zu_baseed_floorcast(level, &p[0], &p[1], &p[2])) {
            float q[3];
            zu_actor_getfirstpos(actor, &q[0], &q[1], &q[2]);
            zu_actor_setfirstpos(actor, q[0], p[1], q[2]);
        }
        changed = 1;
    }
    if (hit("Cursor cast")) {
        // A valid cursor wins; otherwise a cast from the view supplies the point. When neither
        // gives one, the actor stays where it is.
        if (e.cursorvalid == 1) zu_actor_setfirstpos(actor, e.cursorx, e.cursory, e.cursorz);
        else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2])) zu_actor_setfirstpos(actor, p[0], p[1], p[2]);
        changed = 1;
    }
    if (hit("Locate")) {
        // Writes the actor's position into the shared camera state as well as to the level. The
        // dialog restores the camera from that state on closing, so the view stays at the actor
        // instead of returning to where it was on opening.
        zu_actor_getfirstpos(actor, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
        changed = 1;
    }
    return changed;
}

}  // namespace baseed_actor

// Asks for a model, derives a free name from the model's name and inserts the actor at the
// editor's placement point, its second angle taken from the editor camera. A cancelled chooser or
// a failed insert ends the command without opening the dialog.
void zu_baseed_insertactor(zu_tbase* level)
{
    using namespace baseed_actor;
    if (!level) return;
    const int32_t model = actor_choosemodel(level);
    if (model < 0 || model >= zu_base_getnbmodel(level)) return;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_freeactorname(level, zu_model_getname(zu_base_getindexedmodel(level, model)), name);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    const int32_t index = zu_base_insertactor(level, name, model, x, y, z, 0, ptr_tbaseed.cameraangy, 0);
    if (index < 0) return;
    zu_baseed_kerneltreerefresh();
    zu_baseed_actorproperty(level, index);
}

// Keeps asking for actors to delete until the chooser is cancelled. The list is rebuilt on each
// round, so the indices shown match the level after the previous deletion.
void zu_baseed_deleteactor(zu_tbase* level)
{
    using namespace baseed_actor;
    if (!level) return;
    for (;;) {
        const int32_t index = actor_chooseactor(level, "Select actor to delete");
        if (index < 0 || index >= zu_base_getnbactor(level)) return;
        float p[3];
        int32_t a[3];
        // The camera is saved before the delete and set back after zu_baseed_showallactors, so the
        // view is the same when the next chooser opens.
        zu_base_getcamerapos(level, &p[0], &p[1], &p[2]);
        zu_base_getcameraang(level, &a[0], &a[1], &a[2]);
        zu_base_deleteactor(level, index);
        zu_baseed_showallactors(level);
        zu_base_setcamerapos(level, p[0], p[1], p[2]);
        zu_base_setcameraang(level, a[0], a[1], a[2]);
    }
}

void zu_baseed_copyactor(zu_tbase* level, int32_t index)
{
    using namespace baseed_actor;
    if (!level) return;
    index = actor_resolve(level, index, "Select actor to copy");
    if (index < 0) return;
    char name[ZU_BASEED_TEXTSIZE];
    // The free name comes from the source's model name, not from its actor name, and is worked out
    // before the copy exists.
    zu_baseed_freeactorname(level, zu_actor_getmodelname(level, zu_base_getindexedactor(level, index)), name);
    const int32_t before = zu_base_getnbactor(level);
    zu_base_copyactor(level, index);
    // The copy is expected at the end of the list, so the old count is its index: with 7 actors
    // before, it is number 7. If the count did not grow by exactly one, there is no copy to rename
    // or move.
    if (zu_base_getnbactor(level) != before + 1) return;
    zu_tactor* copy = zu_base_getindexedactor(level, before);
    zu_actor_setname(copy, name);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    zu_actor_setfirstpos(copy, x, y, z);
    zu_baseed_kerneltreerefresh();
    zu_baseed_actorproperty(level, before);
}

// Places up to count copies around the given centre and returns how many remain. If 10 are asked
// for, 2 find no floor and 3 overlap, the result is 5. A bad index or a count of zero or less
// gives 0.
int32_t zu_baseed_scatteractor(zu_tbase* level, int32_t index, int32_t count, int32_t radius, int32_t collisions,
                               float cx, float cy, float cz)
{
    if (!level || index < 0 || index >= zu_base_getnbactor(level)) return 0;
    int32_t made = 0;
    // Every copy is named by the free name rule; the numbers held are read
    // once and then follow the copies made and deleted here.
    zu_baseedfreenames names(level, zu_actor_getmodelname(level, zu_base_getindexedactor(level, index)), count);
    for (int32_t i = 0; i < count; ++i) {
        char name[ZU_BASEED_TEXTSIZE];
        const int32_t number = names.next(name);
        const int32_t at = zu_base_getnbactor(level);
        zu_base_copyactor(level, index);
        // Stops at the first copy that was not appended; those already placed still go through the
        // overlap pass.
        if (zu_base_getnbactor(level) != at + 1) break;
        zu_tactor* copy = zu_base_getindexedactor(level, at);
        zu_actor_setname(copy, name);
        // The number is marked as taken only once the copy exists and carries the name, so a
        // failed copy does not use one up.
        names.take(number);
        if (collisions) {
            // x and z are drawn independently, so the area is a square with sides of twice the
            // radius, not a circle. The floor cast starts at cy - radius: with cy 0 and radius
            // 1024, at y -1024.
            float x = cx + float(zu_sys_getsegmentrandom(-radius, radius));
            float y = cy - float(radius);
            float z = cz + float(zu_sys_getsegmentrandom(-radius, radius));
            zu_actor_setfirstpos(copy, x, y, z);
            zu_actor_setfirstang(copy, 0, zu_sys_getrandom() & 8191, 0);
            if (zu_baseed_floorcast(level, &x, &y, &z)) {
                float p[3];
                zu_actor_getfirstpos(copy, &p[0], &p[1], &p[2]);
                // Takes only y from the cast; x and z stay as the actor holds them.
                zu_actor_setfirstpos(copy, p[0], y, p[2]);
                ++made;
            } else {
                zu_base_deleteactor(level, at);
                // The copy was the last actor, so a count back at its index confirms the delete.
                // Only then is the number given back for a later copy to use.
                if (zu_base_getnbactor(level) == at) names.drop(number);
            }
        } else {
            // Without collisions the copies fill a cube around the centre, y included, and no
            // floor is looked for.
            const float x = cx + float(zu_sys_getsegmentrandom(-radius, radius));
            const float y = cy + float(zu_sys_getsegmentrandom(-radius, radius));
            const float z = cz + float(zu_sys_getsegmentrandom(-radius, radius));
            zu_actor_setfirstpos(copy, x, y, z);
            zu_actor_setfirstang(copy, 0, zu_sys_getrandom() & 8191, 0);
            ++made;
        }
    }
    // The overlap pass, newest first: a copy too near any other actor goes.
    const int32_t first = zu_base_getnbactor(level) - made;
    // Copies that were kept sit at the end of the list: with 7 actors and 4 made, first is 3 and
    // the walk goes 6, 5, 4, 3. Going downwards matters, since deleting index j must not shift
    // copies still to be checked. This pass runs with or without collisions.
    for (int32_t j = zu_base_getnbactor(level) - 1; j >= first; --j) {
        zu_tactor* copy = zu_base_getindexedactor(level, j);
        const float rc = baseed_actor::actor_radius(copy);
        bool overlaps = false;
        for (int32_t k = 0, n = zu_base_getnbactor(level); k < n && !overlaps; ++k) {
            if (k == j) continue;
            zu_tactor* other = zu_base_getindexedactor(level, k);
            // Compares the distance with the sum of both radii. With radii 30 and 20, a copy at
            // distance 49 goes and one at exactly 50 stays. Of two copies that overlap only each
            // other, the newer is deleted and the older then passes.
            overlaps = zu_actor_getactordistance3d(copy, other) < rc + baseed_actor::actor_radius(other);
        }
        if (overlaps) {
            zu_base_deleteactor(level, j);
            --made;
        }
    }
    return made;
}

// Collects the settings for zu_baseed_scatteractor and uses the current view point as the centre.
// An index of -1 opens the chooser first.
void zu_baseed_copymultipleactor(zu_tbase* level, int32_t index)
{
    using namespace baseed_actor;
    if (!level) return;
    if (index == -1) index = actor_chooseactor(level, "Select actor to copy");
    if (index < 0 || index >= zu_base_getnbactor(level)) return;
    int32_t count = 10, radius = 1024;
    zu_winbox_modify("Number of instances", &count, 0, 1024, -1, -1);
    zu_winbox_modify("Duplication radius", &radius, 1, 16384, -1, -1);
    // An answer of 0 from the request box turns collisions on; any other value turns them off.
    const int32_t collisions = zu_winbox_request("Do you want to use collisions?", -1, -1) == 0;
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    zu_baseed_viewpoint(level, &cx, &cy, &cz);
    zu_baseed_scatteractor(level, index, count, radius, collisions, cx, cy, cz);
}

void zu_baseed_actoreditfield(zu_tbase* level, int32_t index)
{
    using namespace baseed_actor;
    if (!level) return;
    index = actor_resolve(level, index, "Select actor");
    zu_tactor* actor = index >= 0 ? zu_base_getindexedactor(level, index) : nullptr;
    if (!actor) return;
    // The editor may free the tree it is given ("Load"): the actor lets go
    // of it first and takes back what the editor gives.
    zu_tfield* field = actor->field ? actor->field : zu_field_new();
    actor->field = nullptr;
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    field = zu_winbox_field(field, "Actor field", tree, -1, -1);
    if (tree) zu_winbox_closetreeselect(tree);
    // A field without keys, graph editor or text editor is freed and null is stored instead.
    // Opening the editor on an actor without a field and closing it unchanged therefore does not
    // leave an empty field behind.
    if (field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) && !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    // The actor was left with a null field while the editor ran, so this step must be reached in
    // every case or its field is lost.
    zu_actor_setfield(zu_base_getindexedactor(level, index), field);
}

// Runs the property dialog until its window is closed or the actor is gone. The camera is stored
// in the shared editor state first, because the closing steps read it back from there.
void zu_baseed_actorproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_actor;
    if (!level) return;
    index = actor_resolve(level, index, "Select actor");
    if (index < 0) return;
    zu_tbaseed& e = ptr_tbaseed;
    zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
    zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
    // Declared before the window and still alive when zu_winbox_windowkill runs, as the widgets
    // write into it. The filling must come before actor_window so that the dialog opens with the
    // actor's values.
    ActorValues v{};
    v.axes = ZU_BASEED_AXISALL;
    actor_fill(level, zu_base_getindexedactor(level, index), v, true);
    zu_twbwindow* w = actor_window(v);
    if (!w) return;
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        // A pass that changed something refreshes the kernel tree too, so the editor's tree
        // follows edits while the dialog is open.
        if (actor_apply(level, index, w, v)) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        zu_tactor* actor = zu_base_getindexedactor(level, index);
        if (!actor) break;
        // Reads the actor back even when nothing was hit, so the lines show what it really holds,
        // such as a position set by a drag.
        actor_fill(level, actor, v, false);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
    zu_baseed_showallactors(level);
    // Restores from the shared state, not from a local copy, so a Locate or Goto camera made in
    // the dialog decides where the view ends.
    zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
    zu_base_setcameraang(level, e.cameraangx, e.cameraangy, e.cameraangz);
}
