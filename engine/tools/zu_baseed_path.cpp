// Level editor: the path tools: insert, import from a scene's camera track,
// delete, load, save, copy, the path and key property dialogs, key insert
// and delete, tessellation.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_numeric.h"
#include "zu_path.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_winbox.h"

namespace baseed_path {

// Each tool takes a level and an index, where -1 asks the user to pick from a list, and hands the
// work to the zu_path and zu_base calls. Insert and import finish by opening the path dialog on
// the new path, and key insert opens the key dialog on the new key. The two dialogs run modal
// loops that fetch the path again by index on each pass, apply the controls that were hit, then
// refresh the kernel tree and window. Dragging goes through getter and setter pairs taking a void
// pointer, so one drag loop serves whole paths, key positions and key angles. The camera and
// cursor come from the shared editor state ptr_tbaseed.
constexpr char kPathFiles[] = "pth";
constexpr char kPathNew[] = "New path";
constexpr int32_t kPathSpeed = 256;

// The level's path names, shown sorted: the path's index, -1 when cancelled.
int32_t path_choose(zu_tbase* level, const char* title)
{
    // The path's index is the entry's value, so the sorted display does not disturb what the
    // caller gets back.
    for (int32_t i = 0, n = zu_base_getnbpath(level); i < n; ++i)
        zu_winbox_addselect(i, zu_path_getname(zu_base_getindexedpath(level, i)), 0);
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
}

// The index is a reference so that a choice made here reaches the caller, which can then fetch the
// path again or pass the index to a dialog. An explicit index outside the level's count, or a
// cancelled choice, gives null.
zu_tpath* path_resolve(zu_tbase* level, int32_t& index)
{
    if (index == -1) index = path_choose(level, "Select path");
    return index >= 0 && index < zu_base_getnbpath(level) ? zu_base_getindexedpath(level, index) : nullptr;
}

// "Key 0" ... for every key (and "Key last" when asked), unsorted.
int32_t path_choosekey(zu_tpath* path, const char* title, bool last)
{
    // One buffer is reused for all the entries, each being formatted just before it is added.
    char text[ZU_BASEED_TEXTSIZE];
    const int32_t n = zu_path_getnbkey(path);
    for (int32_t i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "Key %d", i);
        zu_winbox_addselect(i, text, 0);
    }
    // The extra entry carries the key count, one past the last key, which is a valid place only
    // for an insertion. With three keys the list returns 0 to 2, and "Key last" returns 3, so a
    // caller that edits or deletes must pass false.
    if (last) zu_winbox_addselect(n, "Key last", 0);
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

// One key as a value: a float position and integer angles. It lets a tool change the position
// while handing the angles back unchanged, since zu_path_setkey takes all six numbers together.
struct PathKey {
    float pos[3];
    int32_t ang[3];
};

PathKey path_getkey(zu_tpath* path, int32_t k)
{
    PathKey key{};
    zu_path_getkey(path, k, &key.pos[0], &key.pos[1], &key.pos[2], &key.ang[0], &key.ang[1], &key.ang[2]);
    return key;
}

void path_setkey(zu_tpath* path, int32_t k, const PathKey& key)
{
    zu_path_setkey(path, k, key.pos[0], key.pos[1], key.pos[2], key.ang[0], key.ang[1], key.ang[2]);
}

// Moves the whole path so that key 0 lands on the point.
void path_moveto(zu_tpath* path, float x, float y, float z)
{
    const PathKey first = path_getkey(path, 0);
    // The move is relative, so the difference from key 0 is passed and the path keeps its shape.
    // With key 0 at (100, 0, 50) and the point (130, 0, 50), the path moves by (30, 0, 0).
    zu_path_move(path, x - first.pos[0], y - first.pos[1], z - first.pos[2]);
}

// The drag loop's view of a whole path: key 0's position; a change moves
// every key.
void path_getwhole(void* p, float v[3])
{
    const PathKey first = path_getkey(static_cast<zu_tpath*>(p), 0);
    for (int32_t i = 0; i < 3; ++i) v[i] = first.pos[i];
}
void path_setwhole(void* p, const float v[3])
{
    auto* path = static_cast<zu_tpath*>(p);
    // Key 0 is read again on each call because the drag loop gives an absolute position. Only the
    // remaining difference is applied, so repeating the same position moves nothing further.
    const PathKey first = path_getkey(path, 0);
    zu_path_move(path, v[0] - first.pos[0], v[1] - first.pos[1], v[2] - first.pos[2]);
}

// The key dialog's six integers: what the drag loop and the inputs set.
struct KeyValues {
    // Not owned: the level holds the path, and the key dialog renews this pointer on each pass
    // before using it.
    zu_tpath* path;
    int32_t key;
    char index[ZU_BASEED_TEXTSIZE];
    int32_t pos[3];
    int32_t ang[3];
    // A bit mask shared by the three move checkboxes, 1 for x, 2 for y and 4 for z, and handed to
    // the drag loop for both moving and rotating.
    int32_t axes;
};

// Loads the dialog's numbers from the path. The input controls point straight at these fields, so
// this is also how a change made directly on the path becomes visible in the window.
void key_fill(KeyValues& v)
{
    const PathKey key = path_getkey(v.path, v.key);
    std::snprintf(v.index, sizeof v.index, "%d", v.key);
    for (int32_t i = 0; i < 3; ++i) {
        v.pos[i] = zu_ftoi(key.pos[i]);
        v.ang[i] = key.ang[i];
    }
}

// Writes all six numbers back in one call, so the fields must have been filled from this key
// first, or the untouched ones would overwrite it with stale values.
void key_store(const KeyValues& v)
{
    zu_path_setkey(v.path, v.key, float(v.pos[0]), float(v.pos[1]), float(v.pos[2]), v.ang[0], v.ang[1], v.ang[2]);
}

void key_getpos(void* k, float out[3])
{
    auto* v = static_cast<KeyValues*>(k);
    for (int32_t i = 0; i < 3; ++i) out[i] = float(v->pos[i]);
}
void key_setpos(void* k, const float in[3])
{
    auto* v = static_cast<KeyValues*>(k);
    // The drag loop works in floats while the dialog holds integers, so the position is converted
    // here before it is stored.
    for (int32_t i = 0; i < 3; ++i) v->pos[i] = zu_ftoi(in[i]);
    key_store(*v);
}
void key_getang(void* k, float out[3])
{
    auto* v = static_cast<KeyValues*>(k);
    for (int32_t i = 0; i < 3; ++i) out[i] = float(v->ang[i]);
}
void key_setang(void* k, const float in[3])
{
    auto* v = static_cast<KeyValues*>(k);
    for (int32_t i = 0; i < 3; ++i) v->ang[i] = zu_ftoi(in[i]);
    key_store(*v);
    key_fill(*v);  // the path wraps the angles
}

// Inserts the path, names it and gives it the editor's speed; its index.
int32_t path_add(zu_tbase* level, zu_tpath* path)
{
    // The level takes the path over only when the insertion succeeds. On failure the path is freed
    // here, so a caller that gets -1 must not use or free it again.
    if (zu_base_insertpath(level, path) < 0) {
        zu_path_free(path);
        return -1;
    }
    zu_path_setname(path, kPathNew);
    zu_path_setanimationspeed(path, kPathSpeed);
    // The new path is taken to be the last one, so its index is the count less one: inserting into
    // a level with four paths gives 4.
    return zu_base_getnbpath(level) - 1;
}

}  // namespace baseed_path

void zu_baseed_pathinsert(zu_tbase* level)
{
    using namespace baseed_path;
    if (!level) return;
    zu_tpath* path = zu_path_new();
    // After a failed path_add the path is already gone, so leaving at once is all that remains to
    // do.
    if (!path || path_add(level, path) < 0) return;
    // The key has to exist before it can be set. It gets the placement point and the camera's
    // first two angles, with the third left at 0.
    zu_path_insertkey(path, 0);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    zu_path_setkey(path, 0, x, y, z, ptr_tbaseed.cameraangx, ptr_tbaseed.cameraangy, 0);
    zu_baseed_kerneltreerefresh();
    zu_baseed_pathproperty(level, zu_base_getnbpath(level) - 1);
}

void zu_baseed_pathimport(zu_tbase* level)
{
    using namespace baseed_path;
    if (!level) return;
    // Starts empty so that a file dialog that writes nothing is seen as a cancel by the test
    // below.
    char file[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select scene", "scn", file, -1, -1);
    if (!file[0]) return;
    zu_tscn3d* scene = zu_scn3d_load(file);
    if (!scene) return;
    // A scene without a camera track adds no path and goes straight to the release at the end.
    if (zu_scn3d_getnbcameraanim(scene) != 0) {
        zu_tpath* path = zu_path_new();
        if (path) {
            zu_path_importscn3d(path, scene);
            if (path_add(level, path) >= 0) {
                // The keys are already in the path, so the scene is released before the dialog
                // opens instead of staying loaded while the user edits. Clearing the pointer keeps
                // the release at the end from freeing it twice.
                zu_scn3d_free(scene);
                scene = nullptr;
                zu_baseed_pathproperty(level, zu_base_getnbpath(level) - 1);
            }
        }
    }
    if (scene) zu_scn3d_free(scene);
}

void zu_baseed_pathdelete(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_path::path_choose(level, "Select path to delete");
    if (index != -1) zu_base_deletepath(level, index);
}

void zu_baseed_pathload(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    // A name given by the caller skips the file dialog. If the name is still empty after the
    // dialog, nothing is loaded.
    if (!file[0]) zu_winbox_fileselect("Load path", baseed_path::kPathFiles, file, -1, -1);
    if (!file[0]) return;
    zu_tpath* path = zu_path_load(file);
    // As in path_add, a path the level refuses still belongs to this function and must be freed. A
    // loaded path keeps its own name and speed, which is why path_add is not used here.
    if (path && zu_base_insertpath(level, path) < 0) zu_path_free(path);
}

void zu_baseed_pathsave(zu_tbase* level, int32_t index, const char* name)
{
    zu_tpath* path = level ? baseed_path::path_resolve(level, index) : nullptr;
    if (!path) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save path", baseed_path::kPathFiles, file, -1, -1);
    if (file[0]) zu_path_save(path, file);
}

void zu_baseed_pathcopy(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_path::path_choose(level, "Select path to copy");
    if (index != -1) zu_base_copypath(level, index);
}

void zu_baseed_pathproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_path;
    // Called for its effect on the index as well: after this line the index is the chosen one and
    // within range, and the loop below relies on it.
    if (!level || !path_resolve(level, index)) return;
    zu_tbaseed& e = ptr_tbaseed;
    zu_tpath* path = zu_base_getindexedpath(level, index);
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_path_getname(path));
    // The inputs keep pointers to the name, speed and axes, so these locals must live until the
    // window is killed.
    int32_t speed = zu_path_getanimationspeed(path), axes = ZU_BASEED_AXISALL;
    zu_twbwindow* w = zu_baseed_elementwindow("Path property", 202, 49);
    if (!w) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 40, name, 0);
    // The three checkboxes share one integer, each owning the bit given as 1, 2 or 4. With x and z
    // ticked the mask is 5.
    zu_winbox_windowcreatecheckboxressource(w, "Move x", "Move x", 2, 27, 1, 0, &axes, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Move y", "Move y", 61, 27, 2, 0, &axes, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Move z", "Move z", 114, 27, 4, 0, &axes, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 37, 0, 0, 0);
    zu_winbox_windowcreateintinputressource(w, "Animation speed", "Animation speed", 2, 14, 5, 0, 65535, &speed, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 24, 37, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 173, 37, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 75, 37, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 122, 37, 0, 0, 0);
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        // Fetched again on each pass so that a path removed from the level ends the dialog instead
        // of leaving a stale pointer in use.
        path = zu_base_getindexedpath(level, index);
        if (!path) break;
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        int32_t changed = 0;
        if (hit("Name")) zu_path_setname(path, name), changed = 1;
        if (hit("Animation speed")) zu_path_setanimationspeed(path, speed), changed = 1;
        if (hit("Move")) {
            zu_baseed_dragloop(level, {path, path_getwhole, path_setwhole}, axes, 0);
            zu_winbox_windowrefresh(w);
            changed = 1;
        }
        if (hit("Goto camera")) path_moveto(path, e.cameraposx, e.cameraposy, e.cameraposz), changed = 1;
        if (hit("Find floor")) zu_path_recaletofloor(path, zu_base_getworld3d(level), 0), changed = 1;
        if (hit("Cursor cast")) {
            float p[3];
            // A valid cursor point wins. Only without one is a cast made from the view, and if
            // that finds nothing the path stays where it is.
            if (e.cursorvalid == 1) path_moveto(path, e.cursorx, e.cursory, e.cursorz);
            else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2])) path_moveto(path, p[0], p[1], p[2]);
            changed = 1;
        }
        if (hit("Locate")) {
            const PathKey first = path_getkey(path, 0);
            zu_base_setcamerapos(level, first.pos[0], first.pos[1], first.pos[2]);
            changed = 1;
        }
        if (changed) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}

void zu_baseed_pathinsertkey(zu_tbase* level, int32_t index)
{
    using namespace baseed_path;
    zu_tpath* path = level ? path_resolve(level, index) : nullptr;
    if (!path) return;
    const int32_t key = path_choosekey(path, "Select path key to insert", true);
    // The key count itself is allowed here, unlike in the delete and edit tools, because it means
    // inserting after the last key.
    if (key < 0 || key > zu_path_getnbkey(path)) return;
    zu_path_insertkey(path, key);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    zu_path_setkey(path, key, x, y, z, ptr_tbaseed.cameraangx, ptr_tbaseed.cameraangy, 0);
    zu_baseed_kerneltreerefresh();
    zu_baseed_pathkeyproperty(level, index, key);
}

void zu_baseed_pathdeletekey(zu_tbase* level, int32_t index)
{
    using namespace baseed_path;
    zu_tpath* path = level ? path_resolve(level, index) : nullptr;
    if (!path) return;
    // Keeps offering keys until the user cancels or one key is left, so this tool cannot empty a
    // path. The list is rebuilt on each round because the numbers after a deleted key shift.
    while (zu_path_getnbkey(path) > 1) {
        const int32_t key = path_choosekey(path, "Select path key to delete", false);
        if (key < 0 || key >= zu_path_getnbkey(path)) return;
        zu_path_deletekey(path, key);
    }
}

void zu_baseed_pathkeyproperty(zu_tbase* level, int32_t index, int32_t key)
{
    using namespace baseed_path;
    zu_tpath* path = level ? path_resolve(level, index) : nullptr;
    if (!path) return;
    if (key == -1) key = path_choosekey(path, "Select path key to edit", false);
    if (key < 0 || key >= zu_path_getnbkey(path)) return;
    zu_tbaseed& e = ptr_tbaseed;
    KeyValues v{};
    v.path = path;
    v.key = key;
    v.axes = ZU_BASEED_AXISALL;
    key_fill(v);
    zu_twbwindow* w = zu_baseed_elementwindow("Path key property", 235, 67);
    if (!w) return;
    // One step inside the limits of a 32-bit integer at both ends.
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Index", "Index", 2, 2, 48, v.index, 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* angnames[3] = {"Angx", "Angy", "Angz"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 19 + 12 * i, 10, kPosMin, kPosMax,
                                                &v.pos[i], 0);
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, angnames[i], angnames[i], 108, 19 + 12 * i, 5, 0, 8191, &v.ang[i],
                                                0);
    // The shift gives the x, y and z boxes the masks 1, 2 and 4 within the one axes field.
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 195, 19 + 12 * i, 1u << i, 0, &v.axes,
                                                0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 56, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 205, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Rotate", "Rotate", nullptr, 25, 55, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 14, 233, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 107, 55, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 154, 55, 0, 0, 0);
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        v.path = zu_base_getindexedpath(level, index);
        // The key number is checked as well as the path, since a path that lost keys could leave
        // it past the end.
        if (!v.path || v.key >= zu_path_getnbkey(v.path)) break;
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        bool changed = false;
        // The test comes before the "or" so that each of the six controls is polled. The other way
        // round, the first hit would short-circuit the tests of those after it.
        for (const char* n : {"Posx", "Posy", "Posz", "Angx", "Angy", "Angz"}) changed = hit(n) || changed;
        if (changed) key_store(v);
        if (hit("Move")) {
            zu_baseed_dragloop(level, {&v, key_getpos, key_setpos}, v.axes, 0);
            zu_winbox_windowrefresh(w);
            changed = true;
        }
        if (hit("Rotate")) {
            zu_baseed_dragloop(level, {&v, key_getang, key_setang}, v.axes, 0);
            zu_winbox_windowrefresh(w);
            changed = true;
        }
        // Read after the typed values, Move and Rotate have been stored, so that the floor tool
        // below hands back the current angles.
        PathKey key = path_getkey(v.path, v.key);
        if (hit("Goto camera")) {
            // The camera is read from the level into the shared editor state first, so the key
            // gets the current view with all three angles.
            zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
            zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
            path_setkey(v.path, v.key,
                        {{e.cameraposx, e.cameraposy, e.cameraposz}, {e.cameraangx, e.cameraangy, e.cameraangz}});
            changed = true;
        }
        if (hit("Find floor")) {
            // The cast works on copies and only its height is used: x and z come from the dialog's
            // numbers, so the key moves straight up or down. Without a floor the key is left
            // alone.
            float x = float(v.pos[0]), y = float(v.pos[1]), z = float(v.pos[2]);
            if (zu_baseed_floorcast(level, &x, &y, &z))
                path_setkey(v.path, v.key,
                            {{float(v.pos[0]), y, float(v.pos[2])}, {key.ang[0], key.ang[1], key.ang[2]}});
            changed = true;
        }
        if (hit("Cursor cast")) {
            // Read again because the camera tool above may have replaced the angles in this same
            // pass, and this tool must change the position only.
            key = path_getkey(v.path, v.key);
            float p[3];
            if (e.cursorvalid == 1)
                path_setkey(v.path, v.key, {{e.cursorx, e.cursory, e.cursorz}, {key.ang[0], key.ang[1], key.ang[2]}});
            else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2]))
                path_setkey(v.path, v.key, {{p[0], p[1], p[2]}, {key.ang[0], key.ang[1], key.ang[2]}});
            changed = true;
        }
        if (hit("Locate")) {
            e.cameraposx = float(v.pos[0]);
            e.cameraposy = float(v.pos[1]);
            e.cameraposz = float(v.pos[2]);
            zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
            changed = true;
        }
        if (changed) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        // The camera, floor and cursor tools write to the path and bypass the dialog's numbers.
        // Loading them again here keeps the next key_store from putting the old values back.
        key_fill(v);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}

void zu_baseed_pathtessellate(zu_tbase* level, int32_t index)
{
    zu_tpath* path = level ? baseed_path::path_resolve(level, index) : nullptr;
    if (!path) return;
    int32_t distance = 50;
    // The dialog edits the number in place, from 1 to 65536 and starting at 50. It is converted to
    // float for the path call afterwards.
    zu_winbox_modify("Distance max", &distance, 1, 65536, -1, -1);
    zu_path_tessellate(path, float(distance));
}
