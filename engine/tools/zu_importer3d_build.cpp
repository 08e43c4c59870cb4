// The importer's building operations: the scene's options, targets, merged
// scenes and camera keys, materials, objects, vertices, weights, faces and
// lights. Each acts on the last element of its kind inserted.
#include <cstring>
#include <initializer_list>

#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_importer3d_internal.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_memlayout.h"
#include "zu_scn3d.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// The render mode zu_importer3d_resolverender falls back to when no name matches, so its callers
// get a usable mode number instead of -1.
constexpr int32_t importer3dbuild_kFlatMode = 2;
// Highest crunch method the scene accepts; zu_importer3d_scenesetcrunch lowers larger values to
// it.
constexpr int32_t importer3dbuild_kMaxCrunch = 5;

// Takes the last cell of the material list, so the material setters act on the material inserted
// most recently. Inserting another one ends the editing of the one before.
zu_timporter3dmaterial* importer3dbuild_currentmaterial(zu_timporter3d* importer)
{
    return importer ? static_cast<zu_timporter3dmaterial*>(zu_xarray_getcellend(importer->materials, 0)) : nullptr;
}

// Takes the last cell of the object list; vertices, faces, weights and animation keys all go to
// this object. Callers test for null, which covers a null importer.
zu_timporter3dobject* importer3dbuild_currentobject(zu_timporter3d* importer)
{
    return importer ? static_cast<zu_timporter3dobject*>(zu_xarray_getcellend(importer->objects, 0)) : nullptr;
}

// Goes through the current object first, so once a new object is inserted the faces of the
// previous one can no longer be reached by the face operations.
zu_timporter3dface* importer3dbuild_currentface(zu_timporter3d* importer)
{
    zu_timporter3dobject* object = importer3dbuild_currentobject(importer);
    return object ? static_cast<zu_timporter3dface*>(zu_xarray_getcellend(object->faces, 0)) : nullptr;
}

// Copies the short name of the mode into the 512-byte buffer.
void importer3dbuild_shortname(char* buffer, int32_t mode)
{
    // Zeroed before the lookup, so a mode for which the lookup writes nothing gives an empty text
    // instead of stray bytes.
    char name[ZU_STR_SIZE] = {};
    zu_baseed_getindexedrendershortname(mode, name);
    zu_importer3d_copytext(buffer, name);
}

// Looks up the text before the first underscore as a render short name: "abc_01" is looked up as
// "abc". Gives -1 when there is no underscore. The text must not be null, as strchr reads it
// directly; zu_importer3d_resolverender replaces a null render beforehand.
int32_t importer3dbuild_before_underscore_shortindex(const char* text)
{
    const char* bar = std::strchr(text, '_');
    if (!bar) return -1;
    char part[ZU_STR_SIZE] = {};
    // The prefix is cut to ZU_STR_MAXLEN characters; the zeroed buffer supplies the terminator
    // that memcpy does not write.
    const size_t n = size_t(bar - text) < size_t(ZU_STR_MAXLEN) ? size_t(bar - text) : size_t(ZU_STR_MAXLEN);
    std::memcpy(part, text, n);
    return zu_baseed_getrendershortnameindex(part);
}

// Adds one triangle to the object's face list. The vertex numbers are stored without a check here:
// zu_importer3d_faceinsert derives them from the vertex count and zu_importer3d_faceinsertindexed
// tests their range first.
void importer3dbuild_appendface(zu_timporter3d* importer, zu_timporter3dobject* object, int32_t v1, int32_t v2, int32_t v3,
                const char* material)
{
    auto* face = static_cast<zu_timporter3dface*>(zu_xarray_insertcellenddebug(object->faces, kImporter3dSource, __LINE__));
    if (!face) return;
    face->corners[0].vertex = v1;
    face->corners[1].vertex = v2;
    face->corners[2].vertex = v3;
    face->smoothinggroup = 1;
    // The material is resolved now and kept as an index, so it has to be inserted before the faces
    // that name it. With an unknown name the face is still added, but its material field is not
    // written and no material is marked as used.
    const int32_t index = zu_importer3d_findmaterial(importer, material);
    if (index >= 0) {
        face->material = index;
        zu_importer3d_getmaterial(importer, index)->used = 1;
    }
}

// Writes one column of the colour table: the first subscript is the component, the second the
// channel. The arguments come in the order alpha, red, green, blue, which is the meaning of value1
// to value4 in the channel operations. The caller must have checked that the channel is below
// ZU_IMPORTER3D_NBCHANNEL.
void importer3dbuild_setcolor(int32_t (&color)[4][ZU_IMPORTER3D_NBCHANNEL], int32_t channel, int32_t a, int32_t r, int32_t g,
              int32_t b)
{
    color[ZU_IMPORTER3D_ALPHA][channel] = zu_importer3d_clampcolor(a);
    color[ZU_IMPORTER3D_RED][channel] = zu_importer3d_clampcolor(r);
    color[ZU_IMPORTER3D_GREEN][channel] = zu_importer3d_clampcolor(g);
    color[ZU_IMPORTER3D_BLUE][channel] = zu_importer3d_clampcolor(b);
}

// Common end of the three camera operations: whatever form the orientation came in, the key holds
// a position, three angles as floats and a last member set to zero. A key that cannot be inserted
// is dropped silently.
void importer3dbuild_appendcamerakey(zu_timporter3d* importer, float x, float y, float z, float a1, float a2, float a3)
{
    auto* key = static_cast<zu_tcamerakey*>(zu_xarray_insertcellenddebug(importer->camerakeys, kImporter3dSource, __LINE__));
    if (!key) return;
    *key = zu_tcamerakey{x, y, z, a1, a2, a3, 0.0f};
}

// Common end of the three object animation operations, which all reduce their rotation to a
// quaternion. The key goes to the current object, and without one the call does nothing.
void importer3dbuild_appendobjkey(zu_timporter3d* importer, float x, float y, float z, float qx, float qy, float qz, float qw)
{
    zu_timporter3dobject* object = importer3dbuild_currentobject(importer);
    if (!object) return;
    auto* key = static_cast<zu_tquaternkey*>(zu_xarray_insertcellenddebug(object->keys, kImporter3dSource, __LINE__));
    if (key) *key = zu_tquaternkey{x, y, z, qx, qy, qz, qw};
}

// Gives an array-kind list room for n cells in all: its buffer (the list's
// capacity and data pair) grows once to n cells, the new spare cells holding
// the spare fill like those the list grows itself. Cells in use and the count
// stay as they are; a free list, or a list with room already, is left alone.
void importer3dbuild_reservecells(zu_txarray* x, int32_t n)
{
    // Types above 1 are not array-kind lists and have no single buffer to grow. The capacity test
    // also turns away zero and negative requests, so a list is not shrunk here.
    if (!x || x->type > 1 || x->size < 1 || n <= x->nbcellmax) return;
    // Computed in 64 bits because the allocator takes a 32-bit size: 100,000,000 cells of 64 bytes
    // make 6,400,000,000, which would wrap to a much smaller buffer if it were cast without the
    // test below.
    const int64_t bytes = int64_t(n) * x->size;
    if (bytes > int64_t(UINT32_MAX)) return;
    void* p = x->data ? zu_mem_reallocdebug(x->data, uint32_t(bytes), kImporter3dSource, __LINE__)
                      : zu_mem_allocdebug(uint32_t(bytes), kImporter3dSource, __LINE__);
    // The list's own fields have not been touched yet, so a failed allocation leaves it with its
    // former capacity. The reservation is a speed-up, not a condition for inserting later.
    if (!p) return;
    // The old capacity is kept before it is overwritten, since it marks where the new spare cells
    // begin. Growing from 8 to 20 cells of 12 bytes fills 144 bytes from byte 96 on.
    const int32_t from = x->nbcellmax;
    x->data = p;
    x->nbcellmax = n;
    std::memset(static_cast<uint8_t*>(p) + size_t(from) * size_t(x->size), zu_memlayout::kXarrayFill,
                size_t(n - from) * size_t(x->size));
}

// Stores a script-given target path when it resolves inside the roots;
// a refused one leaves the target empty (nothing saved).
void importer3dbuild_settarget(char* target, const char* function, const char* path)
{
    // A null or empty path is not a refusal: it goes to zu_importer3d_copytext, which empties the
    // target as well, but no message is printed.
    if (path && *path && !zu_importer3d_pathallowed(function, path)) {
        target[0] = 0;
        return;
    }
    zu_importer3d_copytext(target, path);
}

}  // namespace

// ---- helpers shared by the importer's files ----

void zu_importer3d_copytext(char* buffer, const char* text, int32_t size)
{
    // Copies at most size - 1 characters and always ends the text within the buffer: with size 4,
    // "abcdef" becomes "abc". A null text gives an empty one. A null buffer or a size of zero or
    // less leaves everything untouched, as there would be no room for the terminator.
    if (!buffer || size <= 0) return;
    size_t n = 0;
    if (text) n = strnlen(text, size_t(size - 1));
    // memmove rather than memcpy, so the text may overlap the buffer it is copied to.
    if (n) std::memmove(buffer, text, n);
    buffer[n] = 0;
}

// Brings a colour component into 0 to 255: -5 becomes 0 and 300 becomes 255.
int32_t zu_importer3d_clampcolor(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Indexed access, as opposed to the current-element helpers above. The pointer refers to a cell of
// the list, so keep the index rather than the pointer when the list may change.
zu_timporter3dmaterial* zu_importer3d_getmaterial(zu_timporter3d* importer, int32_t index)
{
    return importer ? static_cast<zu_timporter3dmaterial*>(zu_xarray_getcell(importer->materials, index, 0)) : nullptr;
}

zu_timporter3dobject* zu_importer3d_getobject(zu_timporter3d* importer, int32_t index)
{
    return importer ? static_cast<zu_timporter3dobject*>(zu_xarray_getcell(importer->objects, index, 0)) : nullptr;
}

// Callers such as zu_importer3d_addweight use a null result as their range check on the vertex
// number.
zu_timporter3dvertex* zu_importer3d_getvertex(zu_timporter3dobject* object, int32_t index)
{
    return object ? static_cast<zu_timporter3dvertex*>(zu_xarray_getcell(object->vertices, index, 0)) : nullptr;
}

zu_timporter3dface* zu_importer3d_getface(zu_timporter3dobject* object, int32_t index)
{
    return object ? static_cast<zu_timporter3dface*>(zu_xarray_getcell(object->faces, index, 0)) : nullptr;
}

// The five counts give 0 for a null owner, so a loop bounded by one of them simply does not run.
int32_t zu_importer3d_nbmaterial(zu_timporter3d* importer) { return importer ? zu_xarray_getnbcell(importer->materials) : 0; }
int32_t zu_importer3d_nbobject(zu_timporter3d* importer) { return importer ? zu_xarray_getnbcell(importer->objects) : 0; }
int32_t zu_importer3d_nbvertex(const zu_timporter3dobject* object) { return object ? zu_xarray_getnbcell(object->vertices) : 0; }
int32_t zu_importer3d_nbface(const zu_timporter3dobject* object) { return object ? zu_xarray_getnbcell(object->faces) : 0; }
int32_t zu_importer3d_nbkey(const zu_timporter3dobject* object) { return object ? zu_xarray_getnbcell(object->keys) : 0; }

// Makes a heap copy of at most ZU_STR_MAXLEN characters, which the caller then owns. Faces keep
// their render and texture names this way, and zu_importer3d_freefacetexts gives them back. Null
// comes back for a null text or a failed allocation, so a face name may be null.
char* zu_importer3d_duptext(const char* text)
{
    if (!text) return nullptr;
    const size_t n = strnlen(text, size_t(ZU_STR_MAXLEN));
    auto* copy = static_cast<char*>(zu_mem_allocdebug(uint32_t(n + 1), kImporter3dSource, __LINE__));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// Frees the texts of each channel slot, not just those below the face's channel count. The
// pointers are cleared afterwards, so a second call on the same face frees nothing twice.
void zu_importer3d_freefacetexts(zu_timporter3dface* face)
{
    if (!face) return;
    for (int32_t c = 0; c < ZU_IMPORTER3D_NBCHANNEL; ++c) {
        if (face->render[c]) zu_mem_deallocdebug(face->render[c], kImporter3dSource, __LINE__);
        if (face->texture[c]) zu_mem_deallocdebug(face->texture[c], kImporter3dSource, __LINE__);
        face->render[c] = nullptr;
        face->texture[c] = nullptr;
    }
}

namespace {

// Frees the texts the faces own but keeps the face cells. It has to run before the face list is
// emptied or freed, because the pointers to those texts are held in the cells and would be lost
// with them.
void importer3dbuild_freefaces(zu_timporter3dobject* object)
{
    const int32_t n = zu_importer3d_nbface(object);
    for (int32_t i = 0; i < n; ++i) zu_importer3d_freefacetexts(zu_importer3d_getface(object, i));
}

// Empties the three weight lists together, because they refer to each other by index: weight cells
// hold name indices and the hash slots do too. Emptying just one would leave numbers pointing at
// cells that are gone. A list not created yet is skipped.
void importer3dbuild_emptyweights(zu_timporter3dobject* object)
{
    for (zu_txarray* list : {object->weights, object->weightnames, object->weightindex})
        if (list) zu_xarray_deletealldebug(list, kImporter3dSource, __LINE__);
}

// 32-bit FNV-1a over the n bytes of the name. The cast to uint8_t keeps bytes above 127 from being
// sign-extended, and the product wraps modulo 2^32. The lookup and the table rebuild must hash
// alike, or names already known would be missed and added again.
uint32_t importer3dbuild_namehash(const char* name, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(name[i])) * 16777619u;
    return h;
}

// Places name index i (its hash h) in the first empty slot from its home.
void importer3dbuild_placename(int32_t* slots, int32_t nbslot, uint32_t h, int32_t i)
{
    // The mask replaces a modulo and needs nbslot to be a power of two. With 16 slots, hash 35 has
    // home 3; if 3 and 4 are taken, the name goes to 5. After slot 15 the search goes on at 0, and
    // it ends because the table is kept at most half full.
    uint32_t s = h & uint32_t(nbslot - 1);
    while (slots[s]) s = (s + 1) & uint32_t(nbslot - 1);
    // Stored as index plus one so that zero can mean an empty slot; name 0 is therefore stored as
    // 1.
    slots[s] = i + 1;
}

// The index of the name (cut to 63 characters) in the object's weight names,
// added at its first use; -1 when a list cannot grow.
int32_t importer3dbuild_weightname(zu_timporter3dobject* object, const char* text)
{
    // The name is cut before it is hashed and compared, so two long names that agree in their
    // first 63 characters count as one. A null text becomes the empty name.
    char name[ZU_IMPORTER3D_WEIGHTNAMESIZE];
    zu_importer3d_copytext(name, text, ZU_IMPORTER3D_WEIGHTNAMESIZE);
    const size_t n = std::strlen(name);
    const uint32_t h = importer3dbuild_namehash(name, n);
    // Both lists are created at the first weight, so an object without weights does not carry
    // them.
    if (!object->weightnames)
        object->weightnames = zu_xarray_newarraydebug(int32_t(sizeof(zu_timporter3dweightname)), kImporter3dSource, __LINE__);
    if (!object->weightindex)
        object->weightindex = zu_xarray_newarraydebug(int32_t(sizeof(int32_t)), kImporter3dSource, __LINE__);
    if (!object->weightnames || !object->weightindex) return -1;
    const int32_t nbname = zu_xarray_getnbcell(object->weightnames);
    int32_t nbslot = zu_xarray_getnbcell(object->weightindex);
    // Without slots there are no names yet and the search is skipped. Otherwise it probes from the
    // home slot until the name or an empty slot turns up; an empty slot proves that the name is
    // new, since names are placed along the same path and are not removed one by one.
    if (nbslot > 0) {
        const auto* names = static_cast<zu_timporter3dweightname*>(zu_xarray_getcell(object->weightnames, 0, 0));
        const auto* slots = static_cast<int32_t*>(zu_xarray_getcell(object->weightindex, 0, 0));
        for (uint32_t s = h & uint32_t(nbslot - 1); slots[s]; s = (s + 1) & uint32_t(nbslot - 1)) {
            const char* known = names[slots[s] - 1].name;
            // Comparing n + 1 bytes includes the terminator, so "arm" does not match "arm2". The
            // comparison is exact, letter case included.
            if (std::memcmp(known, name, n + 1) == 0) return slots[s] - 1;
        }
    }
    // A new name; the slots kept at most half full (powers of two).
    if (int64_t(nbname + 1) * 2 > nbslot) {
        // The first name creates 16 slots. Eight names fit in them, as 8 * 2 is not above 16; the
        // ninth gives 18 and doubles the table to 32.
        const int32_t grown = nbslot ? nbslot * 2 : 16;
        if (!zu_xarray_insertblockdebug(object->weightindex, nbslot, grown - nbslot, kImporter3dSource, __LINE__))
            return -1;
        nbslot = grown;
        auto* slots = static_cast<int32_t*>(zu_xarray_getcell(object->weightindex, 0, 0));
        // A name's home depends on the number of slots, so the whole table is cleared and each
        // name placed again: hash 20 has home 4 among 16 slots but home 20 among 32. The hashes
        // are not stored and are computed anew from the names.
        std::memset(slots, 0, size_t(nbslot) * sizeof(int32_t));
        for (int32_t i = 0; i < nbname; ++i) {
            const char* known = static_cast<zu_timporter3dweightname*>(zu_xarray_getcell(object->weightnames, i, 0))->name;
            importer3dbuild_placename(slots, nbslot, importer3dbuild_namehash(known, std::strlen(known)), i);
        }
    }
    // The name is added before its slot is written. If this insert fails, the table may have grown
    // but holds no slot for a name that does not exist.
    auto* cell = static_cast<zu_timporter3dweightname*>(zu_xarray_insertcellenddebug(object->weightnames, kImporter3dSource, __LINE__));
    if (!cell) return -1;
    std::memcpy(cell->name, name, n + 1);
    // No object is tied to the name yet; -1 is also what zu_importer3d_findobject gives when
    // nothing matches. zu_importer3d_getweight passes this value on to its caller.
    cell->object = -1;
    // nbname was read before the insert, so it is the index of the new cell. The slot buffer is
    // fetched again here because growing the table may have moved it.
    importer3dbuild_placename(static_cast<int32_t*>(zu_xarray_getcell(object->weightindex, 0, 0)), nbslot, h, nbname);
    return nbname;
}

}  // namespace

// Removes the geometry and its weights but keeps the lists for new content, as well as the
// object's name, settings and animation keys. Weights and vertices go together, because each
// vertex holds indices into the weight cells.
void zu_importer3d_emptyobject(zu_timporter3dobject* object)
{
    if (!object) return;
    importer3dbuild_freefaces(object);
    if (object->faces) zu_xarray_deletealldebug(object->faces, kImporter3dSource, __LINE__);
    importer3dbuild_emptyweights(object);
    if (object->vertices) zu_xarray_deletealldebug(object->vertices, kImporter3dSource, __LINE__);
}

// Frees all the lists the object owns, keys included, unlike zu_importer3d_emptyobject. The object
// itself is a cell of the importer's list and is not freed here. The pointers are cleared, so
// releasing it again finds nothing left to free.
void zu_importer3d_releaseobject(zu_timporter3dobject* object)
{
    if (!object) return;
    // The face texts go first, while the cells holding their pointers still exist.
    importer3dbuild_freefaces(object);
    if (object->faces) zu_xarray_freedebug(object->faces, kImporter3dSource, __LINE__);
    if (object->vertices) zu_xarray_freedebug(object->vertices, kImporter3dSource, __LINE__);
    if (object->keys) zu_xarray_freedebug(object->keys, kImporter3dSource, __LINE__);
    // The loop runs over the addresses of the members rather than their values, so that it can
    // clear the object's own pointers.
    for (zu_txarray** list : {&object->weights, &object->weightnames, &object->weightindex}) {
        if (*list) zu_xarray_freedebug(*list, kImporter3dSource, __LINE__);
        *list = nullptr;
    }
    object->faces = nullptr;
    object->vertices = nullptr;
    object->keys = nullptr;
}

// The count is kept in the vertex by zu_importer3d_addweight, so no chain is walked. An unknown
// vertex counts as having no weights.
int32_t zu_importer3d_nbweight(zu_timporter3dobject* object, int32_t vertex)
{
    const zu_timporter3dvertex* v = zu_importer3d_getvertex(object, vertex);
    return v ? v->nbweight : 0;
}

// Reads the index-th weight of a vertex in the order they were added. On false the caller's weight
// is left unwritten.
bool zu_importer3d_getweight(zu_timporter3dobject* object, int32_t vertex, int32_t index, zu_timporter3dweight* weight)
{
    const zu_timporter3dvertex* v = zu_importer3d_getvertex(object, vertex);
    if (!v || !weight || index < 0 || index >= v->nbweight) return false;
    // The weights of all vertices share one list, and those of a vertex are chained through next.
    // Reaching weight 3 takes three steps from firstweight, so the cost grows with the index.
    const auto* cell = static_cast<zu_timporter3dweightcell*>(zu_xarray_getcell(object->weights, v->firstweight, 0));
    for (int32_t i = 0; cell && i < index; ++i)
        cell = static_cast<zu_timporter3dweightcell*>(zu_xarray_getcell(object->weights, cell->next, 0));
    const auto* name =
        cell ? static_cast<zu_timporter3dweightname*>(zu_xarray_getcell(object->weightnames, cell->name, 0)) : nullptr;
    if (!name) return false;
    // The whole name array is copied, not just the text, so the stored array must be at least as
    // large as the one in zu_timporter3dweight.
    std::memcpy(weight->name, name->name, sizeof weight->name);
    weight->object = name->object;
    weight->weight = cell->weight;
    return true;
}

// Appends a weight to the end of the vertex's chain. The vertex is checked before anything is
// created, so a bad number leaves the object as it was. Giving the same name twice to a vertex
// adds two weights sharing one name index; they are not merged.
void zu_importer3d_addweight(zu_timporter3dobject* object, int32_t vertex, int32_t weight, const char* name)
{
    if (!zu_importer3d_getvertex(object, vertex)) return;
    if (!object->weights) {
        object->weights = zu_xarray_newarraydebug(int32_t(sizeof(zu_timporter3dweightcell)), kImporter3dSource, __LINE__);
        if (!object->weights) return;
    }
    // The count before the insert is the index of the new cell, and the chain stores such indices
    // rather than pointers because the list's buffer may move when it grows.
    const int32_t index = zu_xarray_getnbcell(object->weights);
    if (!zu_xarray_insertcellenddebug(object->weights, kImporter3dSource, __LINE__)) return;
    // The cell first: a name is kept only with a weight that gives it.
    const int32_t nameindex = importer3dbuild_weightname(object, name);
    if (nameindex < 0) {
        // Takes back the cell just added, which no chain refers to yet, so the list is the same
        // length as before the call.
        zu_xarray_deletecellenddebug(object->weights, kImporter3dSource, __LINE__);
        return;
    }
    auto* cell = static_cast<zu_timporter3dweightcell*>(zu_xarray_getcell(object->weights, index, 0));
    cell->name = nameindex;
    cell->weight = weight;
    // -1 marks the end of the chain until a later weight of the same vertex is linked behind this
    // one.
    cell->next = -1;
    // If vertex 0, vertex 1 and vertex 0 again get a weight, cells 0, 1 and 2 are made. Vertex 0
    // ends with firstweight 0 and lastweight 2, and cell 0 has next 2. Keeping lastweight avoids
    // walking the chain for each addition.
    zu_timporter3dvertex* v = zu_importer3d_getvertex(object, vertex);
    if (v->nbweight == 0)
        v->firstweight = index;
    else
        static_cast<zu_timporter3dweightcell*>(zu_xarray_getcell(object->weights, v->lastweight, 0))->next = index;
    v->lastweight = index;
    ++v->nbweight;
}

// Searches the materials in order, so with duplicate names the one inserted first is found. A null
// name is compared as an empty one. The result is -1 when nothing matches.
int32_t zu_importer3d_findmaterial(zu_timporter3d* importer, const char* name)
{
    const int32_t n = zu_importer3d_nbmaterial(importer);
    for (int32_t i = 0; i < n; ++i)
        if (zu_str_cmpcase(zu_importer3d_getmaterial(importer, i)->name, name ? name : "") == 0) return i;
    return -1;
}

// Same search as for materials, over the objects: first match in insertion order, or -1.
int32_t zu_importer3d_findobject(zu_timporter3d* importer, const char* name)
{
    const int32_t n = zu_importer3d_nbobject(importer);
    for (int32_t i = 0; i < n; ++i)
        if (zu_str_cmpcase(zu_importer3d_getobject(importer, i)->name, name ? name : "") == 0) return i;
    return -1;
}

// Turns a render name into a mode by trying the most specific reading first: short name, full
// name, then the part before an underscore. "abc_7" is thus tried whole twice before "abc" is. The
// result is not negative, as the flat mode stands in when all fail.
int32_t zu_importer3d_resolverender(const char* render, const char* materialname)
{
    const char* text = render ? render : "";
    int32_t mode = zu_baseed_getrendershortnameindex(text);
    if (mode < 0) mode = zu_baseed_getrendernameindex(text);
    if (mode < 0) mode = importer3dbuild_before_underscore_shortindex(text);
    // The material name is a last resort for callers that pass one. It is tried as a full render
    // name and by its prefix, but not whole as a short name.
    if (mode < 0 && materialname) {
        mode = zu_baseed_getrendernameindex(materialname);
        if (mode < 0) mode = importer3dbuild_before_underscore_shortindex(materialname);
    }
    return mode < 0 ? importer3dbuild_kFlatMode : mode;
}

bool zu_importer3d_pathallowed(const char* function, const char* path)
{
    // No path means nothing to refuse, so optional paths can be passed without a test of their
    // own.
    if (!path || !*path) return true;
    // The check is made on a copy converted to the file system's form, while the message below
    // shows the path as the caller gave it.
    char name[ZU_STR_SIZE];
    zu_str_copy(name, path);
    zu_driver_convertnametofilesystem(name);
    if (zu_driver_filenameissafe(name)) return true;
    char line[ZU_STR_SIZE];
    zu_str_copy(line, function);
    zu_str_append(line, "() error: path refused: ");
    zu_str_append(line, path);
    // The refusal is reported in red on the console under the calling function's name. Nothing
    // else stops the operation, so the caller has to act on the false result.
    zu_winbox_printcolorconsol(line, uint16_t(zu_bitmap_pixelconvert24to16(255, 0, 0)));
    return false;
}

// ---- scene ----

void zu_importer3d_scenesetname(zu_timporter3d* importer, const char* name, const char* path)
{
    // The name is set in any case. The field file is looked for only when usefield is already on
    // and a path is given, so that option has to be set before this call.
    if (!importer) return;
    zu_importer3d_copytext(importer->name, name);
    if (!importer->usefield || !path || !*path) return;
    if (!zu_importer3d_pathallowed("zu_importer3d_scenesetname", path)) return;
    char file[ZU_STR_SIZE];
    char part[ZU_STR_SIZE];
    // Builds the field's file name beside the scene: directory, separator, file name, then ".fld".
    // For "maps/level.abc" that is "level.fld" in the "maps" directory.
    zu_str_getfiledirectory(file, path);
    zu_str_appenddirseparator(file);
    zu_str_getfilename(part, path);
    zu_str_append(file, part);
    zu_str_append(file, ".fld");
    // The dialog saves the field where it is read from here.
    zu_importer3d_copytext(importer->fieldfile, file);
    // The importer owns the loaded field, so the previous one is freed before its pointer is
    // replaced. The path was checked earlier, which means a refused path keeps both the old field
    // and the old file name.
    if (importer->field) zu_field_free(importer->field);
    importer->field = zu_field_load(file);
}

void zu_importer3d_scenesettargetfile(zu_timporter3d* importer, const char* path)
{
    // The function name is passed along for the message printed when the path is refused.
    if (importer) importer3dbuild_settarget(importer->targetfile, "zu_importer3d_scenesettargetfile", path);
}

void zu_importer3d_scenesettargetworld3dfile(zu_timporter3d* importer, const char* path)
{
    if (importer) importer3dbuild_settarget(importer->targetworld3dfile, "zu_importer3d_scenesettargetworld3dfile", path);
}

// The importer takes over the field and frees the one it held before. Passing the same field again
// is harmless because of the comparison, which keeps it from being freed while still in use;
// passing null drops the current one.
void zu_importer3d_scenesetfield(zu_timporter3d* importer, zu_tfield* field)
{
    if (!importer) return;
    if (importer->scenefield && importer->scenefield != field) zu_field_free(importer->scenefield);
    importer->scenefield = field;
}

// Generates one setter per scene option. The value is stored as given, without a range check, and
// a null importer is ignored. Options that need clamping, such as the ambient light and crunch,
// have their own functions below.
#define ZU_IMPORTER3D_SETTER(operation, member)                               \
    void zu_importer3d_##operation(zu_timporter3d* importer, int32_t value) \
    {                                                                        \
        if (importer) importer->member = value;                              \
    }
ZU_IMPORTER3D_SETTER(scenesetoptimizationlevel, optimizationlevel)
ZU_IMPORTER3D_SETTER(scenesetwelding, welding)
ZU_IMPORTER3D_SETTER(scenesetngonify, ngonify)
ZU_IMPORTER3D_SETTER(scenesetoctree, octree)
ZU_IMPORTER3D_SETTER(scenesetweldingsize, weldingsize)
ZU_IMPORTER3D_SETTER(scenesetxyzcenter, xyzcenter)
ZU_IMPORTER3D_SETTER(scenesetycenter, ycenter)
ZU_IMPORTER3D_SETTER(scenesetpivotcenter, pivotcenter)
ZU_IMPORTER3D_SETTER(scenesettexturecompression, texturecompression)
ZU_IMPORTER3D_SETTER(scenesetlightraytracing, lightraytracing)
ZU_IMPORTER3D_SETTER(scenesetlightradiosity, lightradiosity)
ZU_IMPORTER3D_SETTER(scenesetfastradiosity, fastradiosity)
ZU_IMPORTER3D_SETTER(scenesetscale, scale)
ZU_IMPORTER3D_SETTER(scenesetradiosityiteration, radiosityiteration)
ZU_IMPORTER3D_SETTER(scenesetradiosityradius, radiosityradius)
ZU_IMPORTER3D_SETTER(scenesetradiosityattenuation, radiosityattenuation)
ZU_IMPORTER3D_SETTER(scenesetcameraspeed, cameraspeed)
ZU_IMPORTER3D_SETTER(scenesetquaternspeed, quaternspeed)
ZU_IMPORTER3D_SETTER(scenesetmorphspeed, morphspeed)
ZU_IMPORTER3D_SETTER(scenesetreleaselight, releaselight)
ZU_IMPORTER3D_SETTER(scenesetsmoothlight, smoothlight)
ZU_IMPORTER3D_SETTER(scenesetforcenormal, forcenormal)
ZU_IMPORTER3D_SETTER(scenesetpreserveemptyobject, preserveemptyobject)
ZU_IMPORTER3D_SETTER(scenesetreleasefirstframe, releasefirstframe)
ZU_IMPORTER3D_SETTER(scenesethierarchisedanimation, hierarchisedanimation)
#undef ZU_IMPORTER3D_SETTER

void zu_importer3d_scenesetambientlight(zu_timporter3d* importer, int32_t red, int32_t green, int32_t blue)
{
    // The components are stored in the order red, green, blue, each limited to 0 to 255.
    if (!importer) return;
    importer->ambientlight[0] = zu_importer3d_clampcolor(red);
    importer->ambientlight[1] = zu_importer3d_clampcolor(green);
    importer->ambientlight[2] = zu_importer3d_clampcolor(blue);
}

void zu_importer3d_scenesetcrunch(zu_timporter3d* importer, int32_t method)
{
    // Limits the method to 0 to 5: -1 becomes 0 and 9 becomes 5.
    if (importer) importer->crunch = method < 0 ? 0 : (method > importer3dbuild_kMaxCrunch ? importer3dbuild_kMaxCrunch : method);
}

void zu_importer3d_scenemergescene(zu_timporter3d* importer, zu_tscn3d* scene)
{
    // The list holds the pointer, not a copy, so the scene has to stay alive for as long as the
    // importer uses the list. Passing a scene twice enters it twice.
    if (!importer || !scene) return;
    auto* cell = static_cast<zu_tscn3d**>(zu_xarray_insertcellenddebug(importer->mergescenes, kImporter3dSource, __LINE__));
    if (cell) *cell = scene;
}

void zu_importer3d_sceneinsertcameraangle(zu_timporter3d* importer, int32_t angle1, int32_t angle2, int32_t angle3,
                                          float x, float y, float z)
{
    // The angles come before the position in the arguments but after it in the key, hence the
    // changed order.
    if (importer) importer3dbuild_appendcamerakey(importer, x, y, z, float(angle1), float(angle2), float(angle3));
}

void zu_importer3d_sceneinsertcameratarget(zu_timporter3d* importer, int32_t roll, float eyex, float eyey, float eyez,
                                           float targetx, float targety, float targetz)
{
    if (!importer) return;
    int32_t pitch = 0;
    int32_t heading = 0;
    // The direction from eye to target gives pitch and heading but says nothing about the turn
    // around that line, so roll comes from the caller and becomes the third angle.
    zu_math_vectortoangle(eyex, eyey, eyez, targetx, targety, targetz, &pitch, &heading);
    importer3dbuild_appendcamerakey(importer, eyex, eyey, eyez, float(pitch), float(heading), float(roll));
}

void zu_importer3d_sceneinsertcameraquatern(zu_timporter3d* importer, float x, float y, float z, float qx, float qy,
                                            float qz, float qw)
{
    // Camera keys hold angles, so the quaternion goes through a matrix to get them. The angles are
    // integers and any fraction is lost on the way.
    if (!importer) return;
    zu_tquatern* q = zu_math_quaternnew();
    zu_tmatrix* m = zu_math_matrixnew();
    int32_t a1 = 0;
    int32_t a2 = 0;
    int32_t a3 = 0;
    // When either allocation fails, the angles stay 0 and the key is still added with its
    // position, so the camera path keeps its number of keys.
    if (q && m) {
        zu_math_quaternsetang(q, qx, qy, qz, qw);
        zu_math_quaterntomatrix(q, m);
        zu_math_matrixtoanglexzy(m, &a1, &a2, &a3);
    }
    zu_math_matrixfree(m);
    zu_math_quaternfree(q);
    importer3dbuild_appendcamerakey(importer, x, y, z, float(a1), float(a2), float(a3));
}

// ---- materials ----

void zu_importer3d_materialinsert(zu_timporter3d* importer, const char* name)
{
    // Adds a material and makes it the current one, the target of the channel and setter calls
    // that follow. The name is not tested for duplicates; zu_importer3d_findmaterial would keep
    // finding the earlier one.
    if (!importer) return;
    auto* m = static_cast<zu_timporter3dmaterial*>(zu_xarray_insertcellenddebug(importer->materials, kImporter3dSource, __LINE__));
    if (!m) return;
    zu_importer3d_copytext(m->name, name);
    // Starting values that hold unless the matching setter is called after the insert.
    m->effectchannel = 3;
    m->smoothinggroup = 1;
    m->mipmap = 1;
    m->filtering = 1;
    m->compression = 1;
}

void zu_importer3d_materialinsertchannel(zu_timporter3d* importer, zu_tbitmap* bitmap, const char* texture,
                                         const char* render, int32_t value1, int32_t value2, int32_t value3,
                                         int32_t value4)
{
    zu_timporter3dmaterial* m = importer3dbuild_currentmaterial(importer);
    // Channels are filled in order, and a call beyond ZU_IMPORTER3D_NBCHANNEL is ignored. This
    // test is what keeps the array writes below in range.
    if (!m || m->nbchannel < 0 || m->nbchannel >= ZU_IMPORTER3D_NBCHANNEL) return;
    const int32_t c = m->nbchannel;
    // Just the pointer is kept; the pixels are not copied. The channel's texture name is stored
    // separately as text.
    m->bitmap[c] = bitmap;
    zu_importer3d_copytext(m->texture[c], texture);
    // Channel 0 may take its render mode from the material's name when the render text matches
    // nothing: a material called "abc_floor" can be given the mode whose short name is "abc".
    // Later channels fall back to the flat mode directly.
    importer3dbuild_shortname(m->render[c], zu_importer3d_resolverender(render, c == 0 ? m->name : nullptr));
    importer3dbuild_setcolor(m->color, c, value1, value2, value3, value4);
    m->nbchannel = c + 1;
}

void zu_importer3d_materialsetparent(zu_timporter3d* importer, const char* name)
{
    // The parent is kept as text and not looked up here, so it does not have to exist yet.
    if (zu_timporter3dmaterial* m = importer3dbuild_currentmaterial(importer)) zu_importer3d_copytext(m->parent, name);
}

// Generates the setters that store one value, unchecked, in the current material. Called before
// any material is inserted, they do nothing.
#define ZU_IMPORTER3D_MATERIALSETTER(operation, member)                       \
    void zu_importer3d_##operation(zu_timporter3d* importer, int32_t value) \
    {                                                                        \
        if (zu_timporter3dmaterial* m = importer3dbuild_currentmaterial(importer)) m->member = value; \
    }
ZU_IMPORTER3D_MATERIALSETTER(materialsetcollisionid, collisionid)
ZU_IMPORTER3D_MATERIALSETTER(materialsethidden, hidden)
ZU_IMPORTER3D_MATERIALSETTER(materialsetlod, lod)
ZU_IMPORTER3D_MATERIALSETTER(materialsetobjdynamic, objdynamic)
ZU_IMPORTER3D_MATERIALSETTER(materialsetzlimit, zlimit)
ZU_IMPORTER3D_MATERIALSETTER(materialsettwosided, twosided)
ZU_IMPORTER3D_MATERIALSETTER(materialseteffectchannel, effectchannel)
ZU_IMPORTER3D_MATERIALSETTER(materialsetsmoothinggroup, smoothinggroup)
ZU_IMPORTER3D_MATERIALSETTER(materialsetsmoothlight, smoothlight)
ZU_IMPORTER3D_MATERIALSETTER(materialsetsimplelight, simplelight)
ZU_IMPORTER3D_MATERIALSETTER(materialsetsprite, sprite)
ZU_IMPORTER3D_MATERIALSETTER(materialsetfacemap, facemap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetcubemap, cubemap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetspheremap, spheremap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetforcenormal, forcenormal)
ZU_IMPORTER3D_MATERIALSETTER(materialsetenvlight, envlight)
ZU_IMPORTER3D_MATERIALSETTER(materialsetenvmap, envmap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetrefmap, refmap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetabsmap, absmap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetembossbumpmap, embossbumpmap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetmipmap, mipmap)
ZU_IMPORTER3D_MATERIALSETTER(materialsetfiltering, filtering)
ZU_IMPORTER3D_MATERIALSETTER(materialsetcompression, compression)
ZU_IMPORTER3D_MATERIALSETTER(materialsetdynamic, dynamic)
#undef ZU_IMPORTER3D_MATERIALSETTER

#define ZU_IMPORTER3D_ANIMSETTER(operation, member)                                                   \
    void zu_importer3d_##operation(zu_timporter3d* importer, int32_t speed, int32_t sizex, int32_t sizey) \
    {                                                                                                \
        zu_timporter3dmaterial* m = importer3dbuild_currentmaterial(importer);                                       \
        if (!m) return;                                                                              \
        m->member = 1;                                                                               \
        m->animspeed = speed;                                                                        \
        m->animsizex = sizex;                                                                        \
        m->animsizey = sizey;                                                                        \
    }
ZU_IMPORTER3D_ANIMSETTER(materialsetanimblock, animblock)
ZU_IMPORTER3D_ANIMSETTER(materialsetanimscroll, animscroll)
ZU_IMPORTER3D_ANIMSETTER(materialsetanimwave, animwave)
ZU_IMPORTER3D_ANIMSETTER(materialsetanimtexture, animtexture)
#undef ZU_IMPORTER3D_ANIMSETTER

// ---- objects ----

void zu_importer3d_objinsert(zu_timporter3d* importer, const char* name, float x, float y, float z)
{
    // Adds an object with its own vertex, face and key lists and makes it the current one. The
    // three lists are created before the cell, so an object does not enter the importer's list
    // without them. The weight lists are left to zu_importer3d_addweight.
    if (!importer) return;
    zu_txarray* vertices = zu_xarray_newarraydebug(int32_t(sizeof(zu_timporter3dvertex)), kImporter3dSource, __LINE__);
    zu_txarray* faces = zu_xarray_newarraydebug(int32_t(sizeof(zu_timporter3dface)), kImporter3dSource, __LINE__);
    zu_txarray* keys = zu_xarray_newarraydebug(int32_t(sizeof(zu_tquaternkey)), kImporter3dSource, __LINE__);
    auto* o = (vertices && faces && keys)
                  ? static_cast<zu_timporter3dobject*>(zu_xarray_insertcellenddebug(importer->objects, kImporter3dSource, __LINE__))
                  : nullptr;
    // Reached when a list or the cell itself could not be made. No object owns the lists yet, so
    // those that were created are freed here.
    if (!o) {
        if (vertices) zu_xarray_freedebug(vertices, kImporter3dSource, __LINE__);
        if (faces) zu_xarray_freedebug(faces, kImporter3dSource, __LINE__);
        if (keys) zu_xarray_freedebug(keys, kImporter3dSource, __LINE__);
        return;
    }
    zu_importer3d_copytext(o->name, name);
    o->pivotx = x;
    o->pivoty = y;
    o->pivotz = z;
    // From here on the object owns the lists, and zu_importer3d_releaseobject frees them.
    o->vertices = vertices;
    o->faces = faces;
    o->keys = keys;
}

// The numbers are additions to what the object already holds: with 100 vertices present, asking
// for 50 gives room for 150. Counts are unchanged, and inserting beyond the reservation still
// works, since the lists grow by themselves.
void zu_importer3d_objreserve(zu_timporter3d* importer, int32_t nbvertex, int32_t nbface)
{
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    if (!o) return;
    if (nbvertex > 0) importer3dbuild_reservecells(o->vertices, zu_importer3d_nbvertex(o) + nbvertex);
    if (nbface > 0) importer3dbuild_reservecells(o->faces, zu_importer3d_nbface(o) + nbface);
}

void zu_importer3d_objinsertchannel(zu_timporter3d* importer, const char* texture, const char* render, int32_t value1,
                                    int32_t value2, int32_t value3, int32_t value4)
{
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    // Same limit as for materials: channels beyond ZU_IMPORTER3D_NBCHANNEL are ignored, which
    // keeps the writes below in range.
    if (!o || o->nbchannel < 0 || o->nbchannel >= ZU_IMPORTER3D_NBCHANNEL) return;
    const int32_t c = o->nbchannel;
    if (texture && *texture) zu_importer3d_copytext(o->texture[c], texture);
    // No name is offered as a second source here, so an unmatched render text leads to the flat
    // mode even on channel 0.
    importer3dbuild_shortname(o->render[c], zu_importer3d_resolverender(render, nullptr));
    importer3dbuild_setcolor(o->color, c, value1, value2, value3, value4);
    o->nbchannel = c + 1;
}

void zu_importer3d_objsetparent(zu_timporter3d* importer, const char* name)
{
    // Stored as a name without a lookup, so a child may be inserted before its parent.
    if (zu_timporter3dobject* o = importer3dbuild_currentobject(importer)) zu_importer3d_copytext(o->parent, name);
}

// Object counterpart of the material setters: stores the value unchecked in the current object, or
// does nothing when there is none.
#define ZU_IMPORTER3D_OBJSETTER(operation, member)                            \
    void zu_importer3d_##operation(zu_timporter3d* importer, int32_t value) \
    {                                                                        \
        if (zu_timporter3dobject* o = importer3dbuild_currentobject(importer)) o->member = value; \
    }
ZU_IMPORTER3D_OBJSETTER(objsetcollisionid, collisionid)
ZU_IMPORTER3D_OBJSETTER(objsetempty, empty)
ZU_IMPORTER3D_OBJSETTER(objsethidden, hidden)
ZU_IMPORTER3D_OBJSETTER(objsetlod, lod)
ZU_IMPORTER3D_OBJSETTER(objsetdynamic, dynamic)
ZU_IMPORTER3D_OBJSETTER(objsetzlimit, zlimit)
ZU_IMPORTER3D_OBJSETTER(objsetexplode, explode)
ZU_IMPORTER3D_OBJSETTER(objsettwosided, twosided)
ZU_IMPORTER3D_OBJSETTER(objseteffectchannel, effectchannel)
ZU_IMPORTER3D_OBJSETTER(objsetsmoothlight, smoothlight)
ZU_IMPORTER3D_OBJSETTER(objsetsimplelight, simplelight)
ZU_IMPORTER3D_OBJSETTER(objsetsprite, sprite)
ZU_IMPORTER3D_OBJSETTER(objsetfacemap, facemap)
ZU_IMPORTER3D_OBJSETTER(objsetcubemap, cubemap)
ZU_IMPORTER3D_OBJSETTER(objsetspheremap, spheremap)
ZU_IMPORTER3D_OBJSETTER(objsetforcenormal, forcenormal)
ZU_IMPORTER3D_OBJSETTER(objsetenvlight, envlight)
ZU_IMPORTER3D_OBJSETTER(objsetenvmap, envmap)
ZU_IMPORTER3D_OBJSETTER(objsetrefmap, refmap)
ZU_IMPORTER3D_OBJSETTER(objsetabsmap, absmap)
ZU_IMPORTER3D_OBJSETTER(objsetembossbumpmap, embossbumpmap)
#undef ZU_IMPORTER3D_OBJSETTER

void zu_importer3d_objinsertanimquatern(zu_timporter3d* importer, float x, float y, float z, float qx, float qy,
                                        float qz, float qw)
{
    // The quaternion is stored as given, without being normalised.
    importer3dbuild_appendobjkey(importer, x, y, z, qx, qy, qz, qw);
}

void zu_importer3d_objinsertanimmatrix(zu_timporter3d* importer, float x, float y, float z, float m0, float m1,
                                       float m2, float m3, float m4, float m5, float m6, float m7, float m8)
{
    // Tested before the allocations, as there would be no object to receive the key.
    if (!importer3dbuild_currentobject(importer)) return;
    zu_tmatrix* m = zu_math_matrixnew();
    zu_tquatern* q = zu_math_quaternnew();
    if (m && q) {
        const float cells[9] = {m0, m1, m2, m3, m4, m5, m6, m7, m8};
        // The nine values fill matrix cells 0 to 8 in argument order. The key is added inside this
        // block, so a failed allocation adds none, unlike the camera quaternion operation, which
        // then still adds a key with zero angles.
        for (int32_t i = 0; i < 9; ++i) zu_math_matrixsetcell(m, i, cells[i]);
        zu_math_matrixtoquatern(m, q);
        importer3dbuild_appendobjkey(importer, x, y, z, q->angx, q->angy, q->angz, q->angw);
    }
    zu_math_quaternfree(q);
    zu_math_matrixfree(m);
}

void zu_importer3d_objinsertanimangle(zu_timporter3d* importer, int32_t angle1, int32_t angle2, int32_t angle3,
                                      float x, float y, float z)
{
    if (!importer3dbuild_currentobject(importer)) return;
    // The quaternion lives on the stack, so this form has no allocation that can fail before the
    // key is added.
    zu_tquatern q{};
    zu_math_angletoquatern(&q, angle1, angle2, angle3);
    importer3dbuild_appendobjkey(importer, x, y, z, q.angx, q.angy, q.angz, q.angw);
}

// ---- vertices ----

void zu_importer3d_vertexinsert(zu_timporter3d* importer, float x, float y, float z)
{
    // Appends a vertex to the current object; equal positions are not merged. Only the position is
    // written, so the weight count must start at zero in a new cell for zu_importer3d_addweight to
    // begin a chain correctly.
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    if (!o) return;
    auto* v = static_cast<zu_timporter3dvertex*>(zu_xarray_insertcellenddebug(o->vertices, kImporter3dSource, __LINE__));
    if (!v) return;
    v->x = x;
    v->y = y;
    v->z = z;
}

void zu_importer3d_vertexweight(zu_timporter3d* importer, int32_t weight, const char* name)
{
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    if (!o) return;
    const int32_t n = zu_importer3d_nbvertex(o);
    if (n <= 0) return;
    // Marks the object as having weights; zu_importer3d_faceweight sets the same flag.
    o->flags |= ZU_IMPORTER3D_WEIGHTED;
    // The last vertex inserted has index n - 1, so the weights of a vertex must be given before
    // the next vertex is inserted.
    zu_importer3d_addweight(o, n - 1, weight, name);
}

// ---- faces ----

void zu_importer3d_faceinsert(zu_timporter3d* importer, const char* material, float x1, float y1, float z1, float x2,
                              float y2, float z2, float x3, float y3, float z3)
{
    // Adds three new vertices and a face over them, so neighbouring faces made this way share no
    // vertices. The object pointer stays usable during the inserts because they grow the object's
    // vertex list, not the list of objects.
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    if (!o) return;
    zu_importer3d_vertexinsert(importer, x1, y1, z1);
    zu_importer3d_vertexinsert(importer, x2, y2, z2);
    zu_importer3d_vertexinsert(importer, x3, y3, z3);
    const int32_t n = zu_importer3d_nbvertex(o);
    // The new vertices are the last three: with 9 vertices after the inserts, the face uses 6, 7
    // and 8. The test keeps the indices from going below zero when vertices could not be added.
    if (n < 3) return;
    importer3dbuild_appendface(importer, o, n - 3, n - 2, n - 1, material);
}

void zu_importer3d_faceinsertindexed(zu_timporter3d* importer, int32_t vertex1, int32_t vertex2, int32_t vertex3,
                                     const char* material)
{
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    if (!o) return;
    const int32_t n = zu_importer3d_nbvertex(o);
    // One index outside 0 to n - 1 drops the whole face, so the vertices must be inserted before
    // the faces that use them. Equal indices within a face are accepted.
    if (vertex1 < 0 || vertex2 < 0 || vertex3 < 0 || vertex1 >= n || vertex2 >= n || vertex3 >= n) return;
    importer3dbuild_appendface(importer, o, vertex1, vertex2, vertex3, material);
}

void zu_importer3d_faceweight(zu_timporter3d* importer, int32_t weight1, const char* name1, int32_t weight2,
                              const char* name2, int32_t weight3, const char* name3)
{
    zu_timporter3dobject* o = importer3dbuild_currentobject(importer);
    zu_timporter3dface* f = importer3dbuild_currentface(importer);
    if (!o || !f) return;
    const int32_t weights[3] = {weight1, weight2, weight3};
    const char* names[3] = {name1, name2, name3};
    // The weights go to the vertices, not to the face's corners. If faces 0, 1, 2 and 0, 2, 3 are
    // both weighted, vertices 0 and 2 each receive two weights.
    for (int32_t n = 0; n < 3; ++n) zu_importer3d_addweight(o, f->corners[n].vertex, weights[n], names[n]);
    o->flags |= ZU_IMPORTER3D_WEIGHTED;
}

void zu_importer3d_facesetcolor(zu_timporter3d* importer, int32_t red1, int32_t green1, int32_t blue1, int32_t red2,
                                int32_t green2, int32_t blue2, int32_t red3, int32_t green3, int32_t blue3)
{
    zu_timporter3dface* f = importer3dbuild_currentface(importer);
    if (!f) return;
    // Rows are the corners and columns red, green and blue, so one loop can clamp and store all
    // nine values.
    const int32_t values[3][3] = {{red1, green1, blue1}, {red2, green2, blue2}, {red3, green3, blue3}};
    for (int32_t n = 0; n < 3; ++n) {
        f->corners[n].red = zu_importer3d_clampcolor(values[n][0]);
        f->corners[n].green = zu_importer3d_clampcolor(values[n][1]);
        f->corners[n].blue = zu_importer3d_clampcolor(values[n][2]);
    }
}

void zu_importer3d_faceinsertchannel(zu_timporter3d* importer, int32_t value1, int32_t value2, int32_t value3,
                                     int32_t value4, const char* texture, const char* render, float u1, float v1,
                                     float u2, float v2, float u3, float v3)
{
    zu_timporter3dface* f = importer3dbuild_currentface(importer);
    // A face takes at most ZU_IMPORTER3D_NBCHANNEL channels; the test also bounds the u and v
    // writes of each corner.
    if (!f || f->nbchannel < 0 || f->nbchannel >= ZU_IMPORTER3D_NBCHANNEL) return;
    const int32_t c = f->nbchannel;
    const float u[3] = {u1, u2, u3};
    const float v[3] = {v1, v2, v3};
    for (int32_t n = 0; n < 3; ++n) {
        f->corners[n].u[c] = u[n];
        f->corners[n].v[c] = v[n];
    }
    importer3dbuild_setcolor(f->color, c, value1, value2, value3, value4);
    char name[ZU_STR_SIZE];
    importer3dbuild_shortname(name, zu_importer3d_resolverender(render, nullptr));
    // The face owns its texts, so one already in this slot is freed before the pointer is
    // replaced. This counts on slots of a new face starting as null.
    if (f->render[c]) zu_mem_deallocdebug(f->render[c], kImporter3dSource, __LINE__);
    f->render[c] = zu_importer3d_duptext(name);
    if (texture && *texture) {
        char base[ZU_STR_SIZE];
        char extension[ZU_STR_SIZE];
        // The directory is dropped and the name put together again from its base and extension:
        // "tex/wood.png" is kept as "wood.png". Without a texture the slot is left as it is.
        zu_str_getfilename(base, texture);
        zu_str_getfileextension(extension, texture);
        zu_str_append(base, ".");
        zu_str_append(base, extension);
        if (f->texture[c]) zu_mem_deallocdebug(f->texture[c], kImporter3dSource, __LINE__);
        f->texture[c] = zu_importer3d_duptext(base);
    }
    // Raised last, once the slot is filled, so the next call moves on to the following channel.
    f->nbchannel = c + 1;
}

void zu_importer3d_facesettwosided(zu_timporter3d* importer, int32_t value)
{
    if (zu_timporter3dface* f = importer3dbuild_currentface(importer)) f->twosided = value;
}

void zu_importer3d_faceseteffectchannel(zu_timporter3d* importer, int32_t value)
{
    if (zu_timporter3dface* f = importer3dbuild_currentface(importer)) f->effectchannel = value;
}

void zu_importer3d_facesetsmoothinggroup(zu_timporter3d* importer, int32_t value)
{
    // Replaces the group 1 that importer3dbuild_appendface gives each new face.
    if (zu_timporter3dface* f = importer3dbuild_currentface(importer)) f->smoothinggroup = value;
}

// ---- lights ----

void zu_importer3d_lightinsert(zu_timporter3d* importer, const char* name, int32_t red, int32_t green, int32_t blue,
                               float x, float y, float z, float radius)
{
    // Written as a negated comparison so that a NaN radius is refused too, along with zero and
    // negative ones; "radius <= 0" would let NaN through.
    if (!importer || !(radius > 0.0f)) return;
    auto* l = static_cast<zu_timporter3dlight*>(zu_xarray_insertcellenddebug(importer->lights, kImporter3dSource, __LINE__));
    if (!l) return;
    zu_importer3d_copytext(l->name, name);
    l->x = x;
    l->y = y;
    l->z = z;
    l->radius = radius;
    // The colour is limited to 0 to 255 per component, while position and radius are stored as
    // given.
    l->red = zu_importer3d_clampcolor(red);
    l->green = zu_importer3d_clampcolor(green);
    l->blue = zu_importer3d_clampcolor(blue);
}
