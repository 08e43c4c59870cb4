// Levels: the element tables (models, actors, lights, bitmaps, paths,
// graphs, event boxes). See zu_base.h.
//
// The six tables are raw arrays of element pointers (one pointer per cell),
// grown and shrunk one cell at a time; the event boxes are a growable array
// of one pointer per cell, made by the first insert. A new element goes at
// the end; a delete moves every later element down by one. The level owns
// what its tables hold and releases it with the element's own free.
//
// Decisions of this source:
// - Inserts, deletes, copies and free-alls on an installed level assert and
//   change nothing (an insert then gives -1): the frame steps still reach
//   what they would move or free. The element handed to a refused insert
//   stays the caller's.
// - Index-of answers 0 for an element that is not in the table (the actor
//   table -1), and inserting a path over one of the same name answers the
//   last index, not the replaced one, as callers expect.
// - An actor's model index outside the model table means no model: deleting
//   a model leaves such an actor in place, and its index stays outside.
// - A copied actor gets its own property field and custom matrix; it starts
//   without the run-time objects of the original (automaton, physics
//   object, messages, cloned script variables), which the level's stop
//   releases actor by actor and so must not be shared.
#include <cstring>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_str.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

// Keeps the elements of a level in indexed lists, and adds, deletes, copies and finds them there.
// Six lists go through the same template helpers, which work on a count and a cell array inside
// the level; the event boxes go through nbbox and box, because their array may not exist yet. A
// changing call checks its arguments, then that the level is not installed, and only then touches
// a list; lookups skip the installed test. An index is only a position, so deleting an earlier
// element makes it stale. Actors store model indices, so deleting a model also edits the actor
// table.
constexpr const char* kBaseTablesSource = "zu_base";

// True when the level is installed (after the assertion): the caller then
// changes nothing.
bool base_tables_refused(zu_tbase* level, int32_t line)
{
    // Callers put this test last in their condition, so a null level or a bad index returns
    // quietly and the assertion is raised only for a call that would really change something. The
    // line handed on is the caller's.
    return zu_base_assertnotinstalled(level, kBaseTablesSource, line) != 0;
}

// A null name equals nothing, not even another null, so an element without a name is never found
// by name and never counts as a duplicate.
bool base_tables_samename(const char* a, const char* b) { return a && b && zu_str_cmpcase(a, b) == 0; }

// ---- one pointer table: (count, cells) ----

// Appends one cell holding the element; its index, or -1 when the cell
// could not be made.
template <typename T>
int32_t base_tables_append(int32_t* count, T*** data, T* element, int32_t line)
{
    // Inserting at *count puts the new cell at the end. Count and cell array go in by address
    // because the insert changes both: the cells may move to another block, so a cell address
    // taken earlier must not be used afterwards.
    auto* cell = static_cast<T**>(zu_array_insertcelldebug(
        count, reinterpret_cast<void**>(data), static_cast<int32_t>(sizeof(T*)), *count, kBaseTablesSource, line));
    // The element is not freed here, since only the caller knows who owns it: zu_base_insertmodel
    // frees the model it made, while zu_base_insertpath leaves the path to whoever passed it.
    if (!cell) return -1;
    *cell = element;
    // The count has already grown: with 3 elements before, it is now 4 and the new element has
    // index 3.
    return *count - 1;
}

// Drops the pointer only. The element must be freed before this call, because afterwards the same
// index names the next one: removing index 1 from A, B, C leaves A, C.
template <typename T>
void removecell(int32_t* count, T*** data, int32_t index, int32_t line)
{
    zu_array_deletecelldebug(count, reinterpret_cast<void**>(data), static_cast<int32_t>(sizeof(T*)), index,
                             kBaseTablesSource, line);
}

// Releases the cell array alone; callers free the elements in a loop first, while the pointers can
// still be reached.
template <typename T>
void freecells(int32_t* count, T*** data, int32_t line)
{
    zu_array_freedebug(count, reinterpret_cast<void**>(data), kBaseTablesSource, line);
}

// With a count of 0 every index fails, so an empty table's cell pointer is never read.
bool valid(int32_t index, int32_t count) { return index >= 0 && index < count; }

template <typename T>
T* indexed(T** data, int32_t count, int32_t index)
{
    return valid(index, count) ? data[index] : nullptr;
}

// Compares addresses, not names. Where absent is 0, an answer of 0 means either the first element
// or no match, so a caller who needs to know must compare the element at index 0 itself.
template <typename T>
int32_t indexof(T** data, int32_t count, const T* element, int32_t absent)
{
    // Keeps a null element from matching a null cell.
    if (!element) return absent;
    for (int32_t i = 0; i < count; ++i)
        if (data[i] == element) return i;
    return absent;
}

// ---- bitmaps ----

zu_tbitmap* bitmapof(zu_tmaterial3d* material) { return zu_material3d_getbitmap(material); }

// The bitmap table holds materials, and the name searched for is that of the bitmap inside. A
// material without a bitmap gives null and so matches no name.
const char* base_tables_bitmapname(zu_tmaterial3d* material)
{
    zu_tbitmap* bitmap = bitmapof(material);
    return bitmap ? zu_bitmap_getname(bitmap) : nullptr;
}

// Answers -1 when nothing matches, unlike the public index lookups for bitmaps, so that
// zu_base_insertbitmap can tell a missing name from a match in the first cell.
int32_t findbitmap(zu_tbase* level, const char* name)
{
    for (int32_t i = 0; i < level->nbbitmap; ++i)
        if (base_tables_samename(base_tables_bitmapname(level->ptrbitmap[i]), name)) return i;
    return -1;
}

// The world keeps the material's bitmap in its own list; without a world, or
// without a bitmap (a material read without one), the material goes alone.
void base_tables_releasematerial(zu_tbase* level, zu_tmaterial3d* material)
{
    if (level->world && bitmapof(material)) zu_world3d_deletematerial3d(level->world, material);
    else zu_material3d_free(material);
}

// ---- event boxes ----

int32_t nbbox(zu_tbase* level) { return level->eventbox ? zu_xarray_getnbcell(level->eventbox) : 0; }

// Makes no check of its own: the array must exist and the index must be below nbbox. Callers
// compare with nbbox first, which is 0 while there is no array.
zu_teventbox* box(zu_tbase* level, int32_t index)
{
    return static_cast<zu_teventbox*>(zu_xarray_getcellvoid(level->eventbox, index, 0));
}

}  // namespace

// ---------------------------------------------------------------- models

int32_t zu_base_insertmodel(zu_tbase* level, const char* name)
{
    if (!level || base_tables_refused(level, __LINE__)) return -1;
    zu_tmodel* model = zu_model_new();
    if (!model) return -1;
    zu_str_copy(model->name, name);
    const int32_t index = base_tables_append(&level->nbmodel, &level->ptrmodel, model, __LINE__);
    // The model was made here and nobody else knows of it, so a failed append has to free it.
    if (index < 0) zu_model_free(model, level->world);
    return index;
}

// Deletes the actors that use the model, renumbers the rest, and only then frees the model, since
// actors also hold a direct pointer to it.
void zu_base_deletemodel(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbmodel) || base_tables_refused(level, __LINE__)) return;
    // The loop has no step of its own and reads nbactor again on each pass, because
    // zu_base_deleteactor shortens the table while it is being walked.
    for (int32_t p = 0; p < level->nbactor;) {
        zu_tactor* actor = level->ptractor[p];
        if (actor->modelindex == index) {
            zu_base_deleteactor(level, p);  // the next actor moves into p
            continue;
        }
        // Later models move down by one, so indices above the deleted one follow. Deleting model 1
        // turns actor indices 0, 2, 3 into 0, 1, 2. An index of 5 in a table of 3 becomes 4 in a
        // table of 2, still outside; a negative one is left alone. The actor's model pointer needs
        // no change, as only cells move, not the models.
        if (actor->modelindex > index) --actor->modelindex;
        ++p;
    }
    zu_model_free(level->ptrmodel[index], level->world);
    removecell(&level->nbmodel, &level->ptrmodel, index, __LINE__);
}

int32_t zu_base_getnbmodel(zu_tbase* level) { return level ? level->nbmodel : 0; }

zu_tmodel* zu_base_getindexedmodel(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptrmodel, level->nbmodel, index) : nullptr;
}

// Gives the first match in table order. The merge relies on the null answer: it copies a model
// from the other level only when this finds none of that name.
zu_tmodel* zu_base_getnamedmodel(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    for (int32_t i = 0; i < level->nbmodel; ++i)
        if (base_tables_samename(level->ptrmodel[i]->name, name)) return level->ptrmodel[i];
    return nullptr;
}

int32_t zu_base_getmodelindex(zu_tbase* level, zu_tmodel* model)
{
    return level ? indexof(level->ptrmodel, level->nbmodel, model, 0) : 0;
}

// ---------------------------------------------------------------- actors

int32_t zu_base_insertactor(zu_tbase* level, const char* name, int32_t model, float x, float y, float z, int32_t ax,
                            int32_t ay, int32_t az)
{
    // An actor can only be inserted for a model already in the table, so models have to be
    // inserted before their actors.
    if (!level || !valid(model, level->nbmodel) || base_tables_refused(level, __LINE__)) return -1;
    zu_tactor* actor = zu_actor_new();
    if (!actor) return -1;
    zu_str_copy(actor->name, name);
    // Index and pointer must name the same model: zu_base_deletemodel goes by the index to decide
    // which actors to delete or renumber.
    actor->modelindex = model;
    actor->model = level->ptrmodel[model];
    actor->firstpos[0] = x;
    actor->firstpos[1] = y;
    actor->firstpos[2] = z;
    actor->firstang[0] = ax;
    actor->firstang[1] = ay;
    actor->firstang[2] = az;
    const int32_t index = base_tables_append(&level->nbactor, &level->ptractor, actor, __LINE__);
    // After this the local pointer is dead; only the index, -1 here, is still used.
    if (index < 0) zu_actor_free(actor);
    zu_base_actortablechanged(level);
    return index;
}

void zu_base_deleteactor(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbactor) || base_tables_refused(level, __LINE__)) return;
    // Free first, then remove the cell: once the cell is gone, this index names the following
    // actor.
    zu_actor_free(level->ptractor[index]);
    removecell(&level->nbactor, &level->ptractor, index, __LINE__);
    zu_base_actortablechanged(level);
}

void zu_base_copyactor(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbactor) || base_tables_refused(level, __LINE__)) return;
    // This holds the actor's own address, not that of its cell, so it stays good when the cell
    // array moves.
    zu_tactor* source = level->ptractor[index];  // the append may move the cells
    zu_tactor* actor = zu_actor_new();
    if (!actor) return;
    zu_base_actortablechanged(level);
    // The append is done while the new actor is still blank. If it fails, zu_actor_free gets an
    // actor that shares nothing with the source; after the memcpy it would release the source's
    // field and matrix too.
    if (base_tables_append(&level->nbactor, &level->ptractor, actor, __LINE__) < 0) {
        zu_actor_free(actor);
        return;
    }
    // From here until the last assignment below, the copy holds the source's pointers, so nothing
    // in between may return early or free it. The name is copied as well: zu_base_getnamedactor
    // still finds the original, because the copy sits at the end of the table.
    std::memcpy(actor, source, sizeof(zu_tactor));
    zu_owner_resetcopy(actor);
    actor->field = source->field ? zu_field_copy(source->field) : nullptr;
    if (source->custommatrix) {
        // Assigned before it is tested, so that a failed allocation leaves the copy with no matrix
        // rather than with the source's.
        actor->custommatrix = zu_math_matrixnew();
        if (actor->custommatrix) zu_math_matrixcopy(source->custommatrix, actor->custommatrix);
    }
    actor->automat = nullptr;
    actor->physic = nullptr;
    // The count is cleared together with the pointers, so the copy never claims messages that it
    // does not have.
    actor->nbmessage = 0;
    actor->message = nullptr;
    actor->lastmessage = nullptr;
    actor->clonedvar = nullptr;
}

int32_t zu_base_getnbactor(zu_tbase* level) { return level ? level->nbactor : 0; }

zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptractor, level->nbactor, index) : nullptr;
}

zu_tactor* zu_base_getnamedactor(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    for (int32_t i = 0; i < level->nbactor; ++i)
        if (base_tables_samename(level->ptractor[i]->name, name)) return level->ptractor[i];
    return nullptr;
}

// The -1 for an absent actor sets it apart from the actor at index 0.
int32_t zu_base_getactorindex(zu_tbase* level, zu_tactor* actor)
{
    return level ? indexof(level->ptractor, level->nbactor, actor, -1) : -1;
}

// Hands out the level's own array, not a copy, so changes made through it are changes to the
// level.
zu_txarray* zu_base_getprojectilexarray(zu_tbase* level) { return level ? level->projectile : nullptr; }

// ---------------------------------------------------------------- lights

int32_t zu_base_insertlight(zu_tbase* level, const char* name)
{
    if (!level || base_tables_refused(level, __LINE__)) return -1;
    zu_tlight* light = zu_light_new();
    if (!light) return -1;
    zu_str_copy(light->name, name);
    const int32_t index = base_tables_append(&level->nblight, &level->ptrlight, light, __LINE__);
    if (index < 0) zu_light_free(light);
    return index;
}

// The light is freed through its cell before that cell is removed; the lights after it then have
// indices one lower.
void zu_base_deletelight(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nblight) || base_tables_refused(level, __LINE__)) return;
    zu_light_free(level->ptrlight[index]);
    removecell(&level->nblight, &level->ptrlight, index, __LINE__);
}

void zu_base_freelight(zu_tbase* level)
{
    if (!level || base_tables_refused(level, __LINE__)) return;
    // The lights go before the cell array, which holds the pointers this loop needs.
    for (int32_t i = 0; i < level->nblight; ++i) zu_light_free(level->ptrlight[i]);
    freecells(&level->nblight, &level->ptrlight, __LINE__);
}

int32_t zu_base_getnblight(zu_tbase* level) { return level ? level->nblight : 0; }

zu_tlight* zu_base_getindexedlight(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptrlight, level->nblight, index) : nullptr;
}

zu_tlight* zu_base_getnamedlight(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    for (int32_t i = 0; i < level->nblight; ++i)
        if (base_tables_samename(level->ptrlight[i]->name, name)) return level->ptrlight[i];
    return nullptr;
}

int32_t zu_base_getlightindex(zu_tbase* level, zu_tlight* light)
{
    return level ? indexof(level->ptrlight, level->nblight, light, 0) : 0;
}

// ---------------------------------------------------------------- bitmaps

int32_t zu_base_insertbitmap(zu_tbase* level, zu_tbitmap* bitmap)
{
    // The table holds one material for each bitmap inserted under a new name. Callers get back an
    // index into that table, whether the material was reused or made.
    if (!level || !bitmap || base_tables_refused(level, __LINE__)) return -1;
    // A material holding a bitmap of that name takes the new one; the bitmap
    // it held before is the world's.
    const int32_t found = findbitmap(level, zu_bitmap_getname(bitmap));
    // The material stays in its cell and only its bitmap changes, so the index and any pointer to
    // the material remain valid.
    if (found >= 0) {
        zu_tmaterial3d* material = level->ptrbitmap[found];
        zu_material3d_setbitmap(material, bitmap);
        zu_material3d_setmipmap(material, 0);
        // Registering comes last because it works on the bitmap the material holds, and it may
        // exchange that bitmap for the world's own of the same name. Afterwards, ask the material
        // for its bitmap instead of keeping the pointer passed in.
        zu_world3d_insertmaterial3d(level->world, material);
        return found;
    }
    zu_tmaterial3d* material = zu_material3d_new();
    if (!material) return -1;
    // The material goes into the table before it receives the bitmap. If the append fails, an
    // empty material is freed and the bitmap is still the caller's.
    const int32_t index = base_tables_append(&level->nbbitmap, &level->ptrbitmap, material, __LINE__);
    if (index < 0) {
        zu_material3d_free(material);
        return -1;
    }
    zu_material3d_setbitmap(material, bitmap);
    zu_material3d_setmipmap(material, 0);
    zu_world3d_insertmaterial3d(level->world, material);
    return index;
}

void zu_base_deletebitmap(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbbitmap) || base_tables_refused(level, __LINE__)) return;
    // The material is released while its cell still names it; the cell goes next.
    base_tables_releasematerial(level, level->ptrbitmap[index]);
    removecell(&level->nbbitmap, &level->ptrbitmap, index, __LINE__);
}

void zu_base_freebitmap(zu_tbase* level)
{
    if (!level || base_tables_refused(level, __LINE__)) return;
    for (int32_t i = 0; i < level->nbbitmap; ++i) base_tables_releasematerial(level, level->ptrbitmap[i]);
    freecells(&level->nbbitmap, &level->ptrbitmap, __LINE__);
}

int32_t zu_base_getnbbitmap(zu_tbase* level) { return level ? level->nbbitmap : 0; }

zu_tbitmap* zu_base_getindexedbitmap(zu_tbase* level, int32_t index)
{
    return bitmapof(zu_base_getindexedbitmapmaterial3d(level, index));
}

zu_tbitmap* zu_base_getnamedbitmap(zu_tbase* level, const char* name)
{
    return bitmapof(zu_base_getnamedbitmapmaterial3d(level, name));
}

// Looks for the bitmap inside each material, not for the material. Materials may share one bitmap,
// and then the first of them is answered.
int32_t zu_base_getbitmapindex(zu_tbase* level, zu_tbitmap* bitmap)
{
    if (!level || !bitmap) return 0;
    for (int32_t i = 0; i < level->nbbitmap; ++i)
        if (bitmapof(level->ptrbitmap[i]) == bitmap) return i;
    return 0;
}

zu_tmaterial3d* zu_base_getindexedbitmapmaterial3d(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptrbitmap, level->nbbitmap, index) : nullptr;
}

zu_tmaterial3d* zu_base_getnamedbitmapmaterial3d(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    const int32_t found = findbitmap(level, name);
    return found >= 0 ? level->ptrbitmap[found] : nullptr;
}

int32_t zu_base_getbitmapmaterial3dindex(zu_tbase* level, zu_tmaterial3d* material)
{
    return level ? indexof(level->ptrbitmap, level->nbbitmap, material, 0) : 0;
}

// ---------------------------------------------------------------- paths

int32_t zu_base_insertpath(zu_tbase* level, zu_tpath* path)
{
    if (!level || !path || base_tables_refused(level, __LINE__)) return -1;
    // A path whose name is null matches none in the table and is appended.
    const char* name = zu_path_getname(path);
    for (int32_t i = 0; i < level->nbpath; ++i) {
        if (!base_tables_samename(zu_path_getname(level->ptrpath[i]), name)) continue;
        // The path replaced is freed at once, so pointers to it must not be used after an insert
        // of the same name.
        zu_path_free(level->ptrpath[i]);
        level->ptrpath[i] = path;
        // Replacing the path at index 0 of three answers 2, although the new path is at 0. To find
        // where it went, use zu_base_getpathindex.
        return level->nbpath - 1;
    }
    // When the append fails the path is not freed: -1 means that the caller still owns it.
    return base_tables_append(&level->nbpath, &level->ptrpath, path, __LINE__);
}

void zu_base_deletepath(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbpath) || base_tables_refused(level, __LINE__)) return;
    zu_path_free(level->ptrpath[index]);
    removecell(&level->nbpath, &level->ptrpath, index, __LINE__);
}

void zu_base_copypath(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbpath) || base_tables_refused(level, __LINE__)) return;
    zu_tpath* copy = zu_path_copy(level->ptrpath[index]);
    // A copy that found no cell is freed here, as nothing else refers to it. The function returns
    // nothing, so a caller sees success only by the path count going up.
    if (copy && base_tables_append(&level->nbpath, &level->ptrpath, copy, __LINE__) < 0) zu_path_free(copy);
}

void zu_base_freepath(zu_tbase* level)
{
    if (!level || base_tables_refused(level, __LINE__)) return;
    for (int32_t i = 0; i < level->nbpath; ++i) zu_path_free(level->ptrpath[i]);
    freecells(&level->nbpath, &level->ptrpath, __LINE__);
}

int32_t zu_base_getnbpath(zu_tbase* level) { return level ? level->nbpath : 0; }

zu_tpath* zu_base_getindexedpath(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptrpath, level->nbpath, index) : nullptr;
}

zu_tpath* zu_base_getnamedpath(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    for (int32_t i = 0; i < level->nbpath; ++i)
        if (base_tables_samename(zu_path_getname(level->ptrpath[i]), name)) return level->ptrpath[i];
    return nullptr;
}

int32_t zu_base_getpathindex(zu_tbase* level, zu_tpath* path)
{
    return level ? indexof(level->ptrpath, level->nbpath, path, 0) : 0;
}

// ---------------------------------------------------------------- path-finding graphs

int32_t zu_base_insertpathfind(zu_tbase* level, zu_tpathfind* graph)
{
    // Unlike paths, graphs are not checked for an equal name: a second graph of the same name gets
    // its own cell, and zu_base_getnamedpathfind keeps answering the first.
    if (!level || !graph || base_tables_refused(level, __LINE__)) return -1;
    return base_tables_append(&level->nbpathfind, &level->ptrpathfind, graph, __LINE__);
}

void zu_base_deletepathfind(zu_tbase* level, int32_t index)
{
    if (!level || !valid(index, level->nbpathfind) || base_tables_refused(level, __LINE__)) return;
    zu_pathfind_free(level->ptrpathfind[index]);
    removecell(&level->nbpathfind, &level->ptrpathfind, index, __LINE__);
}

void zu_base_freepathfind(zu_tbase* level)
{
    if (!level || base_tables_refused(level, __LINE__)) return;
    // The graphs are freed before the cells, as the loop reads each pointer from them.
    for (int32_t i = 0; i < level->nbpathfind; ++i) zu_pathfind_free(level->ptrpathfind[i]);
    freecells(&level->nbpathfind, &level->ptrpathfind, __LINE__);
}

int32_t zu_base_getnbpathfind(zu_tbase* level) { return level ? level->nbpathfind : 0; }

zu_tpathfind* zu_base_getindexedpathfind(zu_tbase* level, int32_t index)
{
    return level ? indexed(level->ptrpathfind, level->nbpathfind, index) : nullptr;
}

zu_tpathfind* zu_base_getnamedpathfind(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    for (int32_t i = 0; i < level->nbpathfind; ++i)
        if (base_tables_samename(zu_pathfind_getname(level->ptrpathfind[i]), name)) return level->ptrpathfind[i];
    return nullptr;
}

int32_t zu_base_getpathfindindex(zu_tbase* level, zu_tpathfind* graph)
{
    return level ? indexof(level->ptrpathfind, level->nbpathfind, graph, 0) : 0;
}

// ---------------------------------------------------------------- event boxes

int32_t zu_base_inserteventbox(zu_tbase* level, zu_teventbox* box)
{
    if (!level || !box || base_tables_refused(level, __LINE__)) return -1;
    // The parameter hides the helper function box inside this function, so box below means the
    // element being inserted.
    if (!level->eventbox) {
        level->eventbox =
            zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_teventbox*)), kBaseTablesSource, __LINE__);
        if (!level->eventbox) return -1;
    }
    if (!zu_xarray_insertcellenddebug(level->eventbox, kBaseTablesSource, __LINE__)) return -1;
    // The count is read after the insert: with 2 boxes before, it is now 3 and the new cell is at
    // 2. That cell has no box until the next line stores the pointer.
    const int32_t index = nbbox(level) - 1;
    zu_xarray_setcellvoid(level->eventbox, index, 0, box);
    return index;
}

void zu_base_deleteeventbox(zu_tbase* level, int32_t index)
{
    // Without an array nbbox gives 0, so every index is refused before box could reach a null
    // array.
    if (!level || !valid(index, nbbox(level)) || base_tables_refused(level, __LINE__)) return;
    zu_eventbox_free(box(level, index));
    zu_xarray_deletecelldebug(level->eventbox, index, kBaseTablesSource, __LINE__);  // the list stays, also empty
}

void zu_base_freeeventbox(zu_tbase* level)
{
    if (!level || base_tables_refused(level, __LINE__)) return;
    // One reading of the count is enough, because freeing a box leaves the array's cells in place.
    const int32_t n = nbbox(level);
    for (int32_t i = 0; i < n; ++i) zu_eventbox_free(box(level, i));
    if (level->eventbox) zu_xarray_freedebug(level->eventbox, kBaseTablesSource, __LINE__);
    // The null makes nbbox answer 0 and lets the next insert build a new array; a stale pointer
    // here would be used by both.
    level->eventbox = nullptr;
}

int32_t zu_base_getnbeventbox(zu_tbase* level) { return level ? nbbox(level) : 0; }

zu_teventbox* zu_base_getindexedeventbox(zu_tbase* level, int32_t index)
{
    // The level is tested first, since nbbox reads through it, and the range before box, which
    // does not check it.
    return level && valid(index, nbbox(level)) ? box(level, index) : nullptr;
}

zu_teventbox* zu_base_getnamedeventbox(zu_tbase* level, const char* name)
{
    if (!level) return nullptr;
    const int32_t n = nbbox(level);
    for (int32_t i = 0; i < n; ++i)
        if (base_tables_samename(zu_eventbox_getname(box(level, i)), name)) return box(level, i);
    return nullptr;
}

int32_t zu_base_geteventboxindex(zu_tbase* level, zu_teventbox* element)
{
    // As in the other lookups that answer 0, a null or unknown box gives the same result as the
    // first one in the list.
    if (!level || !element) return 0;
    const int32_t n = nbbox(level);
    for (int32_t i = 0; i < n; ++i)
        if (box(level, i) == element) return i;
    return 0;
}
