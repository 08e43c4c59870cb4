// Level editor: the scene object selection (pick, pick whole sub-trees, all,
// none, invert, visible, hidden), link, delete, and the object tools (render
// mode, hide, unhide, texture mapping, collision id, box and sphere).
//
// The selection's cells name objects of the edited scene; a tool given
// another scene, or a cell left naming no object after other tools added or
// deleted objects, finds cells out of range: every tool passes over such a
// cell. Membership tests go through a bitmap of the selected indices built
// once per tool pass, so a tool stays linear in the scene's objects.
#include <string>
#include <vector>

#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_keyboard.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

int32_t zu_baseed_selcount()
{
    // Without a selection array the count is 0, so loops bounded by it never get as far as reading
    // a cell.
    return ptr_tbaseed.scn3dselection ? zu_xarray_getnbcell(ptr_tbaseed.scn3dselection) : 0;
}

int32_t zu_baseed_selget(int32_t i)
{
    const int32_t* cell = static_cast<const int32_t*>(zu_xarray_getcell(ptr_tbaseed.scn3dselection, i, 0));
    // A missing cell reads as -1, which is no valid object and so fails the inrange test the tools
    // make.
    return cell ? *cell : -1;
}

// Appends without looking for duplicates. Callers that must not add an object twice test the
// bitmap from selected first or start from an empty selection.
void zu_baseed_seladd(int32_t object)
{
    if (!ptr_tbaseed.scn3dselection) return;
    if (auto* cell = static_cast<int32_t*>(zu_xarray_insertcellenddebug(ptr_tbaseed.scn3dselection, kBaseedSource,
                                                                        __LINE__)))
        *cell = object;
}

namespace baseed_object {

int32_t nbobj(zu_tscn3d* scene) { return zu_scn3d_getnbobj3d(scene); }

bool inrange(zu_tscn3d* scene, int32_t object) { return object >= 0 && object < nbobj(scene); }

// Takes a position in the selection, not an object index.
void seldel(int32_t i) { zu_xarray_deletecelldebug(ptr_tbaseed.scn3dselection, i, kBaseedSource, __LINE__); }

void selclear()
{
    if (ptr_tbaseed.scn3dselection) zu_xarray_deletealldebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
}

// The selected objects of the scene as a bitmap.
std::vector<uint8_t> selected(zu_tscn3d* scene)
{
    // The bitmap is a snapshot and has to be built again once the selection or the scene changes.
    // In a scene of 5 objects, the cells 3, 7, 3 mark only object 3: the duplicate folds into one
    // mark and 7 is out of range.
    std::vector<uint8_t> in(size_t(nbobj(scene)), 0);
    for (int32_t i = 0, n = zu_baseed_selcount(); i < n; ++i) {
        const int32_t o = zu_baseed_selget(i);
        if (inrange(scene, o)) in[size_t(o)] = 1;
    }
    return in;
}

const char* objname(zu_tscn3d* scene, int32_t object)
{
    const char* name = zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, object));
    return name ? name : "";
}

// After a selection tool: the current object, when it is not selected, gives
// way to the first cell's.
void keepcurrent()
{
    const int32_t n = zu_baseed_selcount();
    // An empty selection leaves the current object alone, because the tools then fall back to it.
    if (n == 0) return;
    for (int32_t i = 0; i < n; ++i)
        if (zu_baseed_selget(i) == ptr_tbaseed.scn3dcurrent) return;
    ptr_tbaseed.scn3dcurrent = zu_baseed_selget(0);
}


// ---- tree lists ----

// The entries of the object and its descendants that pass the test, depth
// first, two spaces of indent per level. The walk follows the children with
// an explicit stack and visits each object once, whatever the links say.
template <class Test> void treeadd(zu_tscn3d* scene, int32_t root, int32_t level, Test test, std::vector<uint8_t>& seen)
{
    struct Item {
        int32_t object, level;
    };
    std::vector<Item> stack{{root, level}};
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        // The test is made when an item is popped, not when it is pushed. An object linked from
        // two places may wait on the stack twice, but it is handled once, and a loop in the links
        // comes to an end.
        if (!inrange(scene, it.object) || seen[size_t(it.object)]) continue;
        seen[size_t(it.object)] = 1;
        // An object that fails the test gets no entry, but its children are still walked and keep
        // their deeper indent. A selected parent therefore does not hide its unselected children.
        if (test(it.object)) {
            std::string text(size_t(it.level) * 2, ' ');
            text += objname(scene, it.object);
            // The text is cut to leave room for the terminating zero in a buffer of
            // ZU_BASEED_TEXTSIZE.
            if (text.size() > size_t(ZU_BASEED_TEXTSIZE - 1)) text.resize(size_t(ZU_BASEED_TEXTSIZE - 1));
            zu_winbox_addselect(it.object, text.c_str(), 0);
        }
        const int32_t nb = zu_scn3d_getobj3dnbchild(scene, it.object);
        // The children are pushed last to first, so that the first child is popped first and the
        // list keeps their order.
        for (int32_t k = nb - 1; k >= 0; --k) stack.push_back({zu_scn3d_getobj3dchild(scene, it.object, k), it.level + 1});
    }
}

template <class Test> void treelist(zu_tscn3d* scene, int32_t level, Test test)
{
    // One seen map serves all the roots, so an object reachable from two of them is listed once.
    // The level is the indent of the roots: 0 normally, 1 when they stand below the scene's own
    // entry in the link tool.
    std::vector<uint8_t> seen(size_t(nbobj(scene)), 0);
    for (int32_t r = 0, n = zu_scn3d_getnbparentobj3d(scene); r < n; ++r)
        treeadd(scene, zu_scn3d_getindexedparentobj3d(scene, r), level, test, seen);
}

// A selector's pick: the entry's id, or -1 when cancelled (*picked false).
int32_t choose(const char* title, int32_t flags, bool* picked)
{
    // The selector's result only says whether something was picked; the id arrives through the
    // pointer. Callers must go by *picked, since an id can itself be negative: the link tool gives
    // the scene the id -1.
    int32_t id = 0;
    *picked = zu_winbox_select(title, &id, nullptr, -1, -1, flags) >= 0;
    return id;
}

// The tool target: the selected objects in selection order, or the current
// object when nothing is selected; objects out of range are left out.
std::vector<int32_t> targets(zu_tscn3d* scene)
{
    std::vector<int32_t> out;
    const int32_t n = zu_baseed_selcount();
    // The current object stands in only when the selection has no cells at all. A selection whose
    // cells are all out of range gives an empty list, not the current object.
    if (n == 0) {
        if (inrange(scene, ptr_tbaseed.scn3dcurrent)) out.push_back(ptr_tbaseed.scn3dcurrent);
        return out;
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t o = zu_baseed_selget(i);
        if (inrange(scene, o)) out.push_back(o);
    }
    return out;
}

template <class F> void foreachtarget(zu_tscn3d* scene, F f)
{
    // The target list is complete before the first call, so f works through a fixed set. An object
    // held by two cells is passed twice.
    for (int32_t o : targets(scene)) f(zu_scn3d_getindexedobj3d(scene, o));
}

}  // namespace baseed_object

using namespace baseed_object;

// ---- selection ----

void zu_baseed_scn3dobj3dselectcurrent(zu_tscn3d* scene)
{
    if (!scene) return;
    for (int32_t i = 0, n = nbobj(scene); i < n; ++i) zu_winbox_addselect(i, objname(scene, i), 0);
    bool picked = false;
    const int32_t id = choose("Select object", ZU_WINBOX_SELECTSORTED, &picked);
    // Only the current object changes; the selection stays as it is.
    if (picked) ptr_tbaseed.scn3dcurrent = id;
}

void zu_baseed_scn3dobj3dselect(zu_tscn3d* scene)
{
    if (!scene) return;
    for (;;) {
        // The bitmap is rebuilt each round, so an object just picked drops out of the next list
        // and cannot be added twice.
        const std::vector<uint8_t> in = selected(scene);
        for (int32_t i = 0, n = nbobj(scene); i < n; ++i)
            if (!in[size_t(i)]) zu_winbox_addselect(i, objname(scene, i), 0);
        bool picked = false;
        const int32_t id = choose("Select object", ZU_WINBOX_SELECTSORTED, &picked);
        if (!picked) break;
        zu_baseed_seladd(id);
    }
    keepcurrent();
}

void zu_baseed_scn3dobj3dunselect(zu_tscn3d* scene)
{
    if (!scene) return;
    for (;;) {
        for (int32_t i = 0, n = zu_baseed_selcount(); i < n; ++i) {
            const int32_t o = zu_baseed_selget(i);
            // The entry id is the cell's position, which is what seldel needs. Cells that name no
            // object are not listed and stay in the selection.
            if (inrange(scene, o)) zu_winbox_addselect(i, objname(scene, o), 0);
        }
        bool picked = false;
        const int32_t cell = choose("Unselect object", ZU_WINBOX_SELECTSORTED, &picked);
        if (!picked) break;
        if (cell >= 0 && cell < zu_baseed_selcount()) seldel(cell);
    }
    keepcurrent();
}

void zu_baseed_scn3dobj3dselecthierarchy(zu_tscn3d* scene)
{
    if (!scene) return;
    for (;;) {
        std::vector<uint8_t> in = selected(scene);
        // Lists only what is not selected yet, indented as in the tree. Selected parents are left
        // out, but their unselected descendants still appear.
        treelist(scene, 0, [&](int32_t o) { return !in[size_t(o)]; });
        bool picked = false;
        const int32_t id = choose("Select object", 0, &picked);
        if (!picked) break;
        if (!inrange(scene, id)) continue;
        // The picked object goes in first and its descendants follow in index order. The bitmap is
        // updated along the way, so objects selected earlier are not added again.
        if (!in[size_t(id)]) {
            zu_baseed_seladd(id);
            in[size_t(id)] = 1;
        }
        for (int32_t o = 0, n = nbobj(scene); o < n; ++o)
            if (!in[size_t(o)] && zu_scn3d_isparentobj3d(scene, o, id)) {
                zu_baseed_seladd(o);
                in[size_t(o)] = 1;
            }
    }
    keepcurrent();
}

void zu_baseed_scn3dobj3dunselecthierarchy(zu_tscn3d* scene)
{
    if (!scene) return;
    for (;;) {
        const std::vector<uint8_t> in = selected(scene);
        treelist(scene, 0, [&](int32_t o) { return in[size_t(o)] != 0; });
        bool picked = false;
        const int32_t id = choose("Unselect object", 0, &picked);
        if (!picked) break;
        if (!inrange(scene, id)) continue;
        // The picked object's first cell, then the cell of each selected
        // descendant; one pass keeps the cells that stay.
        std::vector<uint8_t> drop(in.size(), 0);
        drop[size_t(id)] = 1;
        for (int32_t o = 0, n = nbobj(scene); o < n; ++o)
            if (in[size_t(o)] && zu_scn3d_isparentobj3d(scene, o, id)) drop[size_t(o)] = 1;
        // Makes sure that just the first cell of each dropped object goes. With the cells 2, 5, 2
        // and object 2 dropped, 5 and 2 remain. Cells out of range are kept too.
        std::vector<uint8_t> done(in.size(), 0);
        std::vector<int32_t> keep;
        for (int32_t i = 0, n = zu_baseed_selcount(); i < n; ++i) {
            const int32_t o = zu_baseed_selget(i);
            if (inrange(scene, o) && drop[size_t(o)] && !done[size_t(o)]) {
                done[size_t(o)] = 1;
                continue;
            }
            keep.push_back(o);
        }
        // The remaining cells are written back in their old order, which matters because
        // keepcurrent and the tools work from the first cell on.
        selclear();
        for (int32_t o : keep) zu_baseed_seladd(o);
    }
    keepcurrent();
}

void zu_baseed_scn3dobj3dselectall(zu_tscn3d* scene)
{
    if (!scene) return;
    // Clearing first keeps objects that were already selected from getting a second cell.
    selclear();
    for (int32_t i = 0, n = nbobj(scene); i < n; ++i) zu_baseed_seladd(i);
}

void zu_baseed_scn3dobj3dselectnone(zu_tscn3d* scene)
{
    if (!scene) return;
    selclear();
}

void zu_baseed_scn3dobj3dselectinvert(zu_tscn3d* scene)
{
    if (!scene) return;
    const std::vector<uint8_t> in = selected(scene);
    // The new array is built beside the old one, so if it cannot be made, the selection is left as
    // it was.
    zu_txarray* next = zu_xarray_newarraydebug(4, kBaseedSource, __LINE__);
    if (!next) return;
    for (int32_t i = 0, n = nbobj(scene); i < n; ++i)
        if (!in[size_t(i)])
            if (auto* cell = static_cast<int32_t*>(zu_xarray_insertcellenddebug(next, kBaseedSource, __LINE__)))
                *cell = i;
    // The old array is freed only after the inverted one is filled, and the pointer is replaced at
    // once so that it does not keep naming freed memory.
    if (ptr_tbaseed.scn3dselection) zu_xarray_freedebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
    ptr_tbaseed.scn3dselection = next;
    keepcurrent();
}

namespace {

void selectbyhidden(zu_tscn3d* scene, int32_t hidden)
{
    selclear();
    // Both sides are reduced to true or false, so any non-zero answer from zu_obj3d_ishided counts
    // as hidden.
    for (int32_t i = 0, n = nbobj(scene); i < n; ++i)
        if ((zu_obj3d_ishided(zu_scn3d_getindexedobj3d(scene, i)) != 0) == (hidden != 0)) zu_baseed_seladd(i);
    keepcurrent();
}

}  // namespace

void zu_baseed_scn3dobj3dselectvisible(zu_tscn3d* scene)
{
    if (scene) selectbyhidden(scene, 0);
}

void zu_baseed_scn3dobj3dselecthided(zu_tscn3d* scene)
{
    if (scene) selectbyhidden(scene, 1);
}

// ---- link and delete ----

void zu_baseed_scn3dobj3dlink(zu_tscn3d* scene)
{
    if (!scene) return;
    for (;;) {
        treelist(scene, 0, [](int32_t) { return true; });
        bool picked = false;
        const int32_t child = choose("Select object to link", 0, &picked);
        if (!picked) break;
        const char* name = zu_scn3d_getname(scene);
        // The scene itself heads the parent list under the id -1, and its tree is indented one
        // level below it. Picking it passes -1 as the parent.
        zu_winbox_addselect(-1, name ? name : "", 0);
        treelist(scene, 1, [](int32_t) { return true; });
        const int32_t parent = choose("Select parent object to link", 0, &picked);
        // Cancelling either list ends the tool; a child picked without a parent is not linked.
        if (!picked) break;
        if (inrange(scene, child) && (parent == -1 || inrange(scene, parent))) zu_scn3d_linkobj3d(scene, child, parent);
    }
}

void zu_baseed_scn3dobj3ddelete(zu_tscn3d* scene)
{
    if (!scene) return;
    if (zu_baseed_selcount() == 0) {
        if (inrange(scene, ptr_tbaseed.scn3dcurrent)) zu_scn3d_deleteobj3d(scene, ptr_tbaseed.scn3dcurrent);
    } else {
        while (zu_baseed_selcount() > 0) {
            const int32_t first = zu_baseed_selget(0);
            if (inrange(scene, first)) {
                // Deleting an object moves every later one down by one index, so the waiting cells
                // above it are lowered before the delete. For the cells 2, 5, 1: deleting 2 turns
                // 5 into 4 and leaves 1, then 4 and 1 are deleted in turn.
                for (int32_t i = 1, n = zu_baseed_selcount(); i < n; ++i) {
                    const int32_t o = zu_baseed_selget(i);
                    if (o > first) zu_xarray_setcellint32(ptr_tbaseed.scn3dselection, i, 0, o - 1);
                }
                zu_scn3d_deleteobj3d(scene, first);
            }
            // The cell goes even when it named no object. The loop depends on this to end, as it
            // runs until the selection is empty.
            seldel(0);
        }
    }
    zu_baseed_scn3drepair(scene);
    // The old index may now name another object or none, so the current object returns to the
    // first. In an emptied scene, index 0 fails the range test in the tools.
    ptr_tbaseed.scn3dcurrent = 0;
}

// ---- object tools ----

void zu_baseed_scn3dobj3dsetshader(zu_tscn3d* scene)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE];
    for (int32_t mode = 0; mode < ZU_BASEED_NBRENDERMODE; ++mode) {
        zu_render_getindexedrendername(mode, name);
        zu_winbox_addselect(mode, name, 0);
    }
    bool picked = false;
    const int32_t mode = choose("Select shader", 0, &picked);
    // A cancelled list leaves the faces as they are.
    if (!picked || mode < 0 || mode >= ZU_BASEED_NBRENDERMODE) return;
    foreachtarget(scene, [&](zu_tobj3d* o) {
        for (int32_t f = 0, n = zu_obj3d_getnbface(o); f < n; ++f) {
            // Only the last channel of a face takes the new mode: with 3 channels that is channel
            // 2. A face without channels gives -1 and is passed over.
            const int32_t channel = zu_obj3d_getfacenbchannel(o, f) - 1;
            if (channel >= 0) zu_obj3d_setfacerender(o, f, channel, mode);
        }
    });
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dobj3dhide(zu_tscn3d* scene)
{
    if (scene) foreachtarget(scene, zu_obj3d_hide);
}

void zu_baseed_scn3dobj3dunhide(zu_tscn3d* scene)
{
    if (scene) foreachtarget(scene, zu_obj3d_unhide);
}

void zu_baseed_scn3dobj3dfacemap(zu_tscn3d* scene)
{
    if (scene) foreachtarget(scene, [](zu_tobj3d* o) { zu_obj3d_facemap(o, -1); });
}

void zu_baseed_scn3dobj3dcubemap(zu_tscn3d* scene)
{
    if (scene) foreachtarget(scene, [](zu_tobj3d* o) { zu_obj3d_cubemap(o, -1); });
}

void zu_baseed_scn3dobj3dspheremap(zu_tscn3d* scene)
{
    if (scene) foreachtarget(scene, [](zu_tobj3d* o) { zu_obj3d_spheremap(o, -1); });
}

void zu_baseed_scn3dobj3dsetcollisionid(zu_tscn3d* scene)
{
    if (!scene) return;
    // The dialog starts from the current object's id, or from 0 when there is none. The result is
    // then written to every target, replacing whatever ids they had.
    uint32_t mask = 0;
    if (inrange(scene, ptr_tbaseed.scn3dcurrent))
        mask = zu_obj3d_getcollisionid(zu_scn3d_getindexedobj3d(scene, ptr_tbaseed.scn3dcurrent));
    zu_winbox_idmodify("Collision id", &mask, -1, -1);
    foreachtarget(scene, [&](zu_tobj3d* o) { zu_obj3d_setcollisionid(o, mask); });
}

// ---- box and sphere ----

namespace {

enum class Shape { kBox, kSphere };

// The scene's materials by their bitmaps' names, sorted: the material index.
int32_t choosematerial(zu_tscn3d* scene, int32_t material)
{
    for (int32_t i = 0, n = zu_scn3d_getnbmaterial3d(scene); i < n; ++i) {
        zu_tbitmap* b = zu_material3d_getbitmap(zu_scn3d_getindexedmaterial3d(scene, i));
        const char* name = b ? zu_bitmap_getname(b) : nullptr;
        zu_winbox_addselect(i, name ? name : "", 0);
    }
    const int32_t picked = zu_winbox_select("Select material", nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
    // A cancelled list returns the material passed in, so an earlier choice in the same dialog
    // survives.
    return picked >= 0 ? picked : material;
}

// Asks for the properties of a box or a sphere and adds it to the scene. The dialog only changes
// the locals, and the shape is made from them after the window is closed. If no window can be
// made, the default values are used.
void create(zu_tscn3d* scene, Shape shape)
{
    const bool box = shape == Shape::kBox;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_baseed_copyname(name, box ? "Box" : "Sphere");
    // sizex also serves as the sphere's single size. The other two sizes are used only for the box
    // and segment only for the sphere.
    int32_t sizex = 256, sizey = 256, sizez = 256, segment = 8;
    int32_t alpha = 255, red = 255, green = 255, blue = 255;
    int32_t material = 0, render = ZU_BASEED_CREATERENDER, twosided = 0;
    zu_twbwindow* w = zu_baseed_elementwindow(box ? "Create box" : "Create sphere", 294, 38);
    if (w) {
        zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, name, 0);
        if (box) {
            zu_winbox_windowcreateintinputressource(w, "Size x", "Size x", 2, 14, 5, 1, 65535, &sizex, 0);
            zu_winbox_windowcreateintinputressource(w, "Size y", "Size y", 83, 14, 5, 1, 65535, &sizey, 0);
            zu_winbox_windowcreateintinputressource(w, "Size z", "Size z", 168, 14, 5, 1, 65535, &sizez, 0);
        } else {
            zu_winbox_windowcreateintinputressource(w, "Size", "Size", 2, 14, 5, 1, 65535, &sizex, 0);
            zu_winbox_windowcreateintinputressource(w, "segment", "segment", 83, 14, 3, 3, 256, &segment, 0);
        }
        zu_winbox_windowcreatecolorressource(w, "Color", "Color", 246, 14, &alpha, &red, &green, &blue, 0);
        zu_winbox_windowcreatebuttonressource(w, "Material", "Material", nullptr, 2, 26, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Render", "Render", nullptr, box ? 82 : 83, 26, 0, 0, 0);
        // Shown and edited; the shapes take no such value.
        zu_winbox_windowcreatecheckboxressource(w, "Two sided", "Two sided", 246, 26, 1, 0, &twosided, 0);
        zu_winbox_windowdisplay(w);
        while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
            zu_keyboard_inkey();
            // The material and render mode have no input field of their own: each button opens a
            // list, and the choice is held in a local until the shape is created.
            if (zu_winbox_windowtestressource(w, "Material")) material = choosematerial(scene, material);
            if (zu_winbox_windowtestressource(w, "Render")) render = zu_baseed_selectnamedrender();
            zu_winbox_windowdisplay(w);
        }
        zu_winbox_windowkill(w);
    }
    // The new shape is placed at the editor camera's position.
    const zu_tbaseed& e = ptr_tbaseed;
    if (box)
        zu_scn3d_createbox(scene, name, material, render, alpha, red, green, blue, e.cameraposx, e.cameraposy,
                           e.cameraposz, float(sizex), float(sizey), float(sizez));
    else
        zu_scn3d_createsphere(scene, name, segment, material, render, alpha, red, green, blue, e.cameraposx,
                              e.cameraposy, e.cameraposz, float(sizex));
    zu_baseed_scn3drepair(scene);
}

}  // namespace

void zu_baseed_scn3dobj3dcreatebox(zu_tscn3d* scene)
{
    if (scene) create(scene, Shape::kBox);
}

void zu_baseed_scn3dobj3dcreatesphere(zu_tscn3d* scene)
{
    if (scene) create(scene, Shape::kSphere);
}
