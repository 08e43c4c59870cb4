// Level editor: the pointer in the 3D view of a level. The middle button
// flies the view, the left places the 3D cursor on the world, the right
// opens the "Submenu" context menu that inserts an element at the cursor or
// deletes or edits the element under the pointer.
//
// Decisions of this file:
// - Any non-zero button state counts as down (the pointer reports 0, 1, 2).
// - The pick passes over an actor whose model index names no model of the
//   level (the level keeps such actors).
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_eventbox.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_mouse.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"

namespace baseed_cursor {

// The pointer ray's far depth, and the depth of the point a miss places.
constexpr float kCursorFar = 32768.0f;
constexpr float kCursorNear = 1.0f;
constexpr float kCursorRadius = 1.0f;
// Every collidable object: the world tests take no mask (0) for any object.
constexpr uint32_t kCursorAny = 0;
// The pick thresholds of the kinds without a size of their own.
constexpr float kPickLight = 50.0f;
constexpr float kPickPathKey = 10.0f;

constexpr char kMenuTitle[] = "Submenu";
// The context menu's items, in their order (rows 1 to 11).
constexpr const char* kMenuItems[] = {"Insert actor",   "Copy actor",     "Insert light",   "Insert eventbx",
                                      "Insert path",    "Insert pathkey", "Insert pathfnd", "Insert pathnod",
                                      ZU_WINBOX_MENUSEPARATOR, "Delete", "Property"};
enum : int32_t {
    kRowInsertActor = 1,
    kRowCopyActor,
    kRowInsertLight,
    kRowInsertEventbox,
    kRowInsertPath,
    kRowInsertPathKey,
    kRowInsertPathfind,
    kRowInsertPathfindNode,
    kRowSeparator,
    kRowDelete,
    kRowProperty,
};

// The world point of the screen point at the depth through the editor
// camera.
void cursor_screenpoint(int32_t sx, int32_t sy, float depth, float* x, float* y, float* z)
{
    const zu_tbaseed& e = ptr_tbaseed;
    *x = float(sx);
    *y = float(sy);
    *z = depth;
    zu_math_invertcamera2d(e.cameraposx, e.cameraposy, e.cameraposz, e.cameraangx, e.cameraangy, e.cameraangz, x, y,
                           z);
}

// The cursor on the first collidable along the pointer ray, else on the ray
// just in front of the camera.
void cursor_place(zu_tbase* level, int32_t sx, int32_t sy)
{
    zu_tbaseed& e = ptr_tbaseed;
    e.cursorvalid = 1;
    float x = 0.0f, y = 0.0f, z = 0.0f, nx = 0.0f, ny = 0.0f, nz = 0.0f;
    cursor_screenpoint(sx, sy, kCursorFar, &x, &y, &z);
    zu_tworld3d* world = zu_base_getworld3d(level);
    if (!world || !zu_world3d_testcol3dcylinder(world, kCursorAny, &x, &y, &z, &nx, &ny, &nz, e.cameraposx,
                                                e.cameraposy, e.cameraposz, kCursorRadius))
        cursor_screenpoint(sx, sy, kCursorNear, &x, &y, &z);
    e.cursorx = x;
    e.cursory = y;
    e.cursorz = z;
}

// The distance of the point to the segment from the editor camera to the
// cursor.
float cursor_distance(float x, float y, float z)
{
    const zu_tbaseed& e = ptr_tbaseed;
    return zu_math_getdistpointsegment(x, y, z, e.cameraposx, e.cameraposy, e.cameraposz, e.cursorx, e.cursory,
                                       e.cursorz);
}

}  // namespace baseed_cursor

int32_t zu_baseed_pickelement(zu_tbase* level, zu_tbaseedpick* pick)
{
    using namespace baseed_cursor;
    *pick = {};
    if (!level) return 0;
    float p[3];
    for (int32_t i = 0, n = zu_base_getnbactor(level); i < n; ++i) {
        zu_tactor* actor = zu_base_getindexedactor(level, i);
        zu_tmodel* model = zu_base_getindexedmodel(level, zu_actor_getmodelindex(actor));
        if (!model) continue;
        float height = 0.0f, radius = 0.0f;
        zu_model_getcolcylinder(model, &height, &radius);
        zu_actor_getpos(actor, &p[0], &p[1], &p[2]);
        const float d = cursor_distance(p[0], p[1], p[2]);
        if (d < height || d < radius) {
            *pick = {ZU_BASEED_PICKACTOR, i, 0};
            return 1;
        }
    }
    for (int32_t i = 0, n = zu_base_getnblight(level); i < n; ++i) {
        zu_light_getpos(zu_base_getindexedlight(level, i), &p[0], &p[1], &p[2]);
        if (cursor_distance(p[0], p[1], p[2]) < kPickLight) {
            *pick = {ZU_BASEED_PICKLIGHT, i, 0};
            return 1;
        }
    }
    for (int32_t i = 0, n = zu_base_getnbeventbox(level); i < n; ++i) {
        zu_teventbox* box = zu_base_getindexedeventbox(level, i);
        zu_eventbox_getpos(box, &p[0], &p[1], &p[2]);
        if (cursor_distance(p[0], p[1], p[2]) < zu_eventbox_getradius(box)) {
            *pick = {ZU_BASEED_PICKEVENTBOX, i, 0};
            return 1;
        }
    }
    for (int32_t i = 0, n = zu_base_getnbpath(level); i < n; ++i) {
        zu_tpath* path = zu_base_getindexedpath(level, i);
        for (int32_t k = 0, nk = zu_path_getnbkey(path); k < nk; ++k) {
            int32_t a[3];
            zu_path_getkey(path, k, &p[0], &p[1], &p[2], &a[0], &a[1], &a[2]);
            if (cursor_distance(p[0], p[1], p[2]) < kPickPathKey) {
                *pick = {ZU_BASEED_PICKPATHKEY, i, k};
                return 1;
            }
        }
    }
    for (int32_t i = 0, n = zu_base_getnbpathfind(level); i < n; ++i) {
        zu_tpathfind* graph = zu_base_getindexedpathfind(level, i);
        for (int32_t k = 0, nk = zu_pathfind_getnbnode(graph); k < nk; ++k) {
            zu_pathfind_getnodepos(graph, k, &p[0], &p[1], &p[2]);
            if (cursor_distance(p[0], p[1], p[2]) < zu_pathfind_getnoderadius(graph, k)) {
                *pick = {ZU_BASEED_PICKPATHFINDNODE, i, k};
                return 1;
            }
        }
    }
    return 0;
}

namespace baseed_cursor {

// "Delete" or "Property" on the element under the pointer.
void cursor_onpicked(zu_tbase* level, bool remove)
{
    zu_tbaseedpick pick;
    if (!zu_baseed_pickelement(level, &pick)) return;
    switch (pick.kind) {
        case ZU_BASEED_PICKACTOR:
            if (remove) zu_base_deleteactor(level, pick.index);
            else zu_baseed_actorproperty(level, pick.index);
            break;
        case ZU_BASEED_PICKLIGHT:
            if (remove) zu_base_deletelight(level, pick.index);
            else zu_baseed_lightproperty(level, pick.index);
            break;
        case ZU_BASEED_PICKEVENTBOX:
            if (remove) zu_base_deleteeventbox(level, pick.index);
            else zu_baseed_eventboxproperty(level, pick.index);
            break;
        case ZU_BASEED_PICKPATHKEY:
            if (remove) zu_path_deletekey(zu_base_getindexedpath(level, pick.index), pick.sub);
            else zu_baseed_pathkeyproperty(level, pick.index, pick.sub);
            break;
        case ZU_BASEED_PICKPATHFINDNODE:
            if (remove) zu_pathfind_deletenode(zu_base_getindexedpathfind(level, pick.index), pick.sub);
            else zu_baseed_pathfindnodeproperty(level, pick.index, pick.sub);
            break;
        default:
            break;
    }
}

// The context menu at the pointer and its choice.
void cursor_menu(zu_tbase* level, int32_t x, int32_t y)
{
    zu_baseed_kerneltreerefresh();
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    if (!menu) return;
    for (const char* item : kMenuItems) zu_winbox_addmenu(menu, kMenuTitle, item);
    const int32_t row = zu_winbox_rollmenu(menu, 0, x, y);
    // The menu goes before the chosen tool runs.
    zu_winbox_freemenu(menu);
    switch (row) {
        case kRowInsertActor: zu_baseed_insertactor(level); break;
        case kRowCopyActor: zu_baseed_copyactor(level, -1); break;
        case kRowInsertLight: zu_baseed_insertlight(level); break;
        case kRowInsertEventbox: zu_baseed_eventboxinsert(level); break;
        case kRowInsertPath: zu_baseed_pathinsert(level); break;
        case kRowInsertPathKey: zu_baseed_pathinsertkey(level, -1); break;
        case kRowInsertPathfind: zu_baseed_pathfindinsert(level); break;
        case kRowInsertPathfindNode: zu_baseed_pathfindinsertnode(level, -1); break;
        case kRowDelete: cursor_onpicked(level, true); break;
        case kRowProperty: cursor_onpicked(level, false); break;
        default: break;
    }
}

}  // namespace baseed_cursor

int32_t zu_baseed_updatecursorpos(zu_tbase* level)
{
    using namespace baseed_cursor;
    zu_tbaseed& e = ptr_tbaseed;
    if (zu_mouse_getmiddlebutton(0) != 0) {
        zu_baseed_move(level);
        return 1;
    }
    const bool left = zu_mouse_getleftbutton(0) != 0;
    const bool right = zu_mouse_getrightbutton(0) != 0;
    if (!left && !right) return 0;
    const int32_t x = zu_mouse_getposx(0), y = zu_mouse_getposy(0);
    if (x < e.marginleft || y < e.margintop || x >= zu_screen_getsizex() - e.marginright ||
        y >= zu_screen_getsizey() - e.marginbottom)
        return 0;
    if (!level) {
        e.cursorvalid = 0;
        e.cursorx = e.cursory = e.cursorz = 0.0f;
        return 0;
    }
    if (left) {
        cursor_place(level, x, y);
        if (!right) return 1;
    }
    cursor_menu(level, x, y);
    return 1;
}
