// The import conversion, first phase: the scene's materials, the empty
// objects, the skinning, the objects with their faces and their parameters.
#include <cstring>
#include <iterator>

#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_importer3d_internal.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_weld.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// Turns an importer's materials, objects and animation keys into a new scene.
// zu_importer3d_convert creates the scene and a scratch quaternion, and zu_importer3d_buildscene
// runs the steps in a fixed order, passing one conversion record along. Materials come first and
// leave their scene indexes in sceneindex for the faces to use later. Skinning then moves the
// faces of weighted objects into their bones, before any scene object is made. Objects follow,
// with their points and faces, and a last pass applies parents, flags and keys once the scene's
// objects exist.
const char* const kImporter3dCompressionNames[] = {"rgb", "paletted", "zutc", "dct", "vq"};

// ---- step 0 ----

void importer3dconvert_prepare(zu_timporter3dconversion& c)
{
    // The options are published as named keys before any material is loaded. The loops that follow
    // may count on the importer having at least one material, since an empty list gets a
    // "Nullmaterial" with white channel values here.
    zu_timporter3d* im = c.importer;
    char text[ZU_STR_SIZE];
    zu_str_inttodec(text, im->optimizationlevel);
    zu_field_setnamedkeyvalue(zu_sys_getfield(), "importer_optimizationlevel", text);
    zu_scn3d_setname(c.scene, im->name);
    if (zu_importer3d_nbmaterial(im) == 0) {
        zu_importer3d_materialinsert(im, "Nullmaterial");
        zu_importer3d_materialinsertchannel(im, nullptr, "", "gm_nullmaterial", 255, 255, 255, 255);
    }
    // texturecompression is an index into the table of names, so the order of the table is part of
    // its meaning: 2 gives "zutc". A value outside it, such as -1 or 5, leaves the key as it was.
    if (im->texturecompression >= 0 && im->texturecompression < int32_t(std::size(kImporter3dCompressionNames)))
        zu_field_setnamedkeyvalue(zu_sys_getfield(), "importer_texturecompression",
                                  kImporter3dCompressionNames[im->texturecompression]);
    // Camera keys are appended at the scene's current count, which keeps them in the importer's
    // order. Positions go over unchanged, while the angles are turned into integers.
    const int32_t nbkey = zu_xarray_getnbcell(im->camerakeys);
    for (int32_t i = 0; i < nbkey; ++i) {
        const auto* k = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, i, 0));
        zu_scn3d_insertcameraanimangle(c.scene, zu_scn3d_getnbcameraanim(c.scene), k->posx, k->posy, k->posz,
                                       zu_ftoi(k->angx), zu_ftoi(k->angy),
                                       zu_ftoi(k->angz));
    }
}

// ---- step 1 ----

void importer3dconvert_materialflags(zu_tmaterial3d* sm, const zu_timporter3dmaterial* m)
{
    // Shared by a texture and the frames of its sequence, so that they all carry the same mipmap,
    // filtering, compression and dynamic settings.
    zu_material3d_setmipmap(sm, m->mipmap);
    zu_material3d_setfiltering(sm, m->filtering);
    zu_material3d_setcompression(sm, m->compression);
    zu_material3d_setdynamic(sm, m->dynamic);
}

// The frames of an animated texture: its path with 0, 1, 2 ... before the
// extension's ".".
void importer3dconvert_sequence(zu_timporter3dconversion& c, zu_timporter3dmaterial* m, const char* texture,
                                zu_tmaterial3d* base, zu_importer3dprogress& progress, int32_t item)
{
    // The index is kept because inserting frames below can change the scene's material list. The
    // base is fetched again through it at the end, and the caller looks its own pointer up again
    // for the same reason.
    const int32_t baseindex = zu_scn3d_getmaterial3dindex(c.scene, base);
    zu_material3d_setanimationtypetexture(base);
    char directory[ZU_STR_SIZE];
    char name[ZU_STR_SIZE];
    char extension[ZU_STR_SIZE];
    zu_str_getfiledirectory(directory, texture);
    zu_str_getfilename(name, texture);
    zu_str_getfileextension(extension, texture);
    // The bound is only the largest int32_t; what ends the loop is the first frame that is neither
    // in the scene nor loadable. With frames 0, 1 and 3 on disk and none in the scene yet, 0 and 1
    // are taken, 2 fails and 3 is never asked for.
    for (int32_t n = 0; n < 2147483647; ++n) {
        char frame[ZU_STR_SIZE];
        zu_str_copy(frame, directory);
        zu_str_append(frame, name);
        zu_str_appenddec(frame, n);
        zu_str_append(frame, ".");
        zu_str_append(frame, extension);
        zu_tmaterial3d* fm = zu_scn3d_getnamedmaterial3d(c.scene, frame);
        if (!fm) {
            zu_tbitmap* picture = zu_importer3d_loadbitmap(frame);
            if (!picture) {
                // No frame 0 means there is no sequence, so the texture animation switched on at
                // the start is switched off again and the base stays a plain picture. A failure at
                // a later n is just the end of the sequence.
                if (n == 0) zu_material3d_disableanimation(zu_scn3d_getindexedmaterial3d(c.scene, baseindex));
                return;
            }
            zu_importer3d_print(frame);
            progress.item(item);
            // Inserted with 0 for the compression; the flags set right after give the frame the
            // material's own value.
            fm = zu_scn3d_getindexedmaterial3d(c.scene, zu_scn3d_insertmaterial3d(c.scene, picture, 0));
        }
        importer3dconvert_materialflags(fm, m);
        zu_material3d_setanimationtypetexture(fm);
        zu_material3d_setanimationspeed(fm, m->animspeed);
        zu_material3d_setanimationsize(fm, m->animsizex, m->animsizey);
    }
}

// For each channel of a used material, finds or loads its picture and records the scene's index in
// sceneindex, which importer3dconvert_face reads later. A bitmap already in memory wins over a
// texture path. A texture that can't be loaded sets c.error and prints a warning, but the import
// goes on.
void importer3dconvert_materials(zu_timporter3dconversion& c)
{
    zu_importer3d_print("");
    zu_importer3d_print("Importing materials...");
    const int32_t n = zu_importer3d_nbmaterial(c.importer);
    zu_importer3dprogress progress("Importing materials...", n);
    for (int32_t i = 0; i < n; ++i) {
        progress.item(i);
        zu_timporter3dmaterial* m = zu_importer3d_getmaterial(c.importer, i);
        // A material whose used field isn't exactly 1 loads nothing, and its sceneindex values
        // stay as they were.
        if (m->used != 1) continue;
        for (int32_t ch = 0; ch < ZU_IMPORTER3D_NBCHANNEL; ++ch) {
            if (m->bitmap[ch]) {
                zu_importer3d_print(zu_bitmap_getname(m->bitmap[ch]));
                m->sceneindex[ch] = zu_scn3d_insertmaterial3d(c.scene, m->bitmap[ch], m->compression);
                // The picture is the scene's now.
                m->bitmap[ch] = nullptr;
                continue;
            }
            if (!m->texture[ch][0]) continue;
            char base[ZU_STR_SIZE];
            zu_str_getfilename(base, m->texture[ch]);
            // Textures are shared by file name without directory or extension: a second material
            // naming the same picture takes the existing index instead of loading it again.
            if (zu_tmaterial3d* known = zu_scn3d_getnamedmaterial3d(c.scene, base)) {
                m->sceneindex[ch] = zu_scn3d_getmaterial3dindex(c.scene, known);
            } else {
                zu_importer3d_print(m->texture[ch]);
                if (zu_tbitmap* picture = zu_importer3d_loadbitmap(m->texture[ch])) {
                    m->sceneindex[ch] = zu_scn3d_insertmaterial3d(c.scene, picture, m->compression);
                } else {
                    zu_importer3d_printred("Warning, texture not found!");
                    c.error = 1;
                }
            }
            zu_tmaterial3d* sm = zu_scn3d_getnamedmaterial3d(c.scene, base);
            importer3dconvert_materialflags(sm, m);
            if (m->animblock) zu_material3d_setanimationtypeblock(sm);
            if (m->animscroll) zu_material3d_setanimationtypescroll(sm);
            if (m->animwave) zu_material3d_setanimationtypewave(sm);
            if (m->animtexture && sm) {
                importer3dconvert_sequence(c, m, m->texture[ch], sm, progress, i);
                // The sequence may have inserted materials, so the pointer from before it is not
                // used any more. The speed and size below then go to the base itself, as the
                // frames have already had theirs.
                sm = zu_scn3d_getnamedmaterial3d(c.scene, base);
            }
            zu_material3d_setanimationspeed(sm, m->animspeed);
            zu_material3d_setanimationsize(sm, m->animsizex, m->animsizey);
        }
    }
}

// ---- step 2 ----

void importer3dconvert_emptyobjects(zu_timporter3dconversion& c)
{
    // This has to run before skinning: an object flagged empty can also be a bone, and emptying it
    // afterwards would throw away the faces just moved into it.
    zu_importer3d_print("Cleaning empty objects...");
    const int32_t n = zu_importer3d_nbobject(c.importer);
    zu_importer3dprogress progress("Cleaning empty objects...", n);
    for (int32_t i = 0; i < n; ++i) {
        progress.item(i);
        zu_timporter3dobject* o = zu_importer3d_getobject(c.importer, i);
        if (o->empty) zu_importer3d_emptyobject(o);
    }
}

// ---- step 3 ----

// The object a weight names: the first whose name matches it without regard
// to case (-1: none). The objects' names are compared in full only with
// those of the same case-folded CRC, and the answer for each name met is
// kept, by its exact bytes, in a small table: a mesh names a few bones over
// and over.
class importer3dconvert_bonenames {
public:
    // Looks in one slot picked by an FNV-1a hash of the name; a different name found there is
    // simply replaced, so a clash costs a new search and never a wrong answer. Misses are kept
    // too, as -1. The answers hold only for one object list, whose names and CRCs must not change
    // while the table lives.
    int32_t find(zu_timporter3d* im, const uint32_t* crcs, int32_t nbobject, const char* name)
    {
        const size_t n = strnlen(name, kName);
        // No terminator within the field's size: the name would not fit the entry with its length,
        // so it is searched for directly and not kept.
        if (n == kName) return search(im, crcs, nbobject, name);
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(name[i])) * 16777619u;
        Known& k = m_known[h % kKnown];
        // Comparing with n + 1 lets a zeroed length mean an unused entry, even for an empty name,
        // whose stored length is 1. The name's bytes are uninitialised until then, and the length
        // test keeps them from being read.
        if (k.len == n + 1 && std::memcmp(k.name, name, n) == 0) return k.bone;
        k.bone = search(im, crcs, nbobject, name);
        std::memcpy(k.name, name, n);
        k.len = n + 1;
        return k.bone;
    }

private:
    static constexpr size_t kName = size_t(ZU_IMPORTER3D_WEIGHTNAMESIZE);
    static constexpr size_t kKnown = 32;
    struct Known {
        size_t len = 0;  // the name's length + 1; 0: empty entry
        int32_t bone = -1;
        char name[kName];
    };

    // The CRC only rules objects out; the full comparison decides, since different names can share
    // a CRC. Going up from 0 makes the lowest index win among objects of the same name.
    static int32_t search(zu_timporter3d* im, const uint32_t* crcs, int32_t nbobject, const char* name)
    {
        const uint32_t crc = zu_str_getcrccase(name);
        for (int32_t j = 0; j < nbobject; ++j)
            if (crcs[j] == crc && zu_str_cmpcase(zu_importer3d_getobject(im, j)->name, name) == 0) return j;
        return -1;
    }

    Known m_known[kKnown];
};

// Relinks each vertex's chain of weight cells without those whose name was
// dropped (resolved to no object).
void importer3dconvert_unlinkdropped(zu_timporter3dobject* o, zu_timporter3dweightcell* cells,
                                     const zu_timporter3dweightname* names)
{
    // A chain is walked by its count, nbweight, and not by looking for -1. For the chain 4, 7, 9
    // with 7 dropped, firstweight stays 4, cell 4 is linked to 9, lastweight becomes 9 and
    // nbweight 2. The dropped cell stays in the list, but no chain reaches it.
    const int32_t nbvertex = zu_importer3d_nbvertex(o);
    for (int32_t vi = 0; vi < nbvertex; ++vi) {
        zu_timporter3dvertex* v = zu_importer3d_getvertex(o, vi);
        int32_t kept = 0, last = -1;
        for (int32_t k = 0, ci = v->firstweight; k < v->nbweight; ++k) {
            const int32_t next = cells[ci].next;
            if (names[cells[ci].name].object >= 0) {
                if (kept == 0)
                    v->firstweight = ci;
                else
                    cells[last].next = ci;
                last = ci;
                ++kept;
            }
            ci = next;
        }
        if (kept > 0) {
            cells[last].next = -1;
            v->lastweight = last;
        }
        // With nothing kept, firstweight and lastweight still hold their old cells; the count of 0
        // is what stops them from being followed.
        v->nbweight = kept;
    }
}

// Resolves every weight to its object's index; a weight naming no object,
// or the object its own vertex belongs to, is dropped. Each bone found is
// emptied.
void importer3dconvert_resolveweights(zu_timporter3d* im)
{
    const int32_t nbobject = zu_importer3d_nbobject(im);
    if (nbobject <= 0) return;
    // The objects' names by their case-folded CRC, so that a weight's name
    // is compared in full only with the objects of the same CRC; each bone
    // is emptied once.
    auto* crcs = static_cast<uint32_t*>(zu_mem_allocdebug(uint32_t(nbobject) * 4u, kImporter3dSource, __LINE__));
    auto* emptied = static_cast<int8_t*>(zu_mem_clearallocdebug(uint32_t(nbobject), kImporter3dSource, __LINE__));
    if (!crcs || !emptied) {
        if (crcs) zu_mem_deallocdebug(crcs, kImporter3dSource, __LINE__);
        if (emptied) zu_mem_deallocdebug(emptied, kImporter3dSource, __LINE__);
        return;
    }
    // Must use the same function as importer3dconvert_bonenames::search, or the comparison of CRCs
    // there would reject true matches.
    for (int32_t i = 0; i < nbobject; ++i) crcs[i] = zu_str_getcrccase(zu_importer3d_getobject(im, i)->name);
    importer3dconvert_bonenames names;
    for (int32_t oi = 0; oi < nbobject; ++oi) {
        zu_timporter3dobject* o = zu_importer3d_getobject(im, oi);
        // Each name the object's weights give, once (a weight's name is
        // resolved as its vertex's other weights are: the order does not
        // change what is resolved or emptied, as an object is never its own
        // bone).
        const int32_t nbname = o->weightnames ? zu_xarray_getnbcell(o->weightnames) : 0;
        if (nbname <= 0) continue;
        auto* namecells = static_cast<zu_timporter3dweightname*>(zu_xarray_getcell(o->weightnames, 0, 0));
        int32_t dropped = 0;
        for (int32_t ni = 0; ni < nbname; ++ni) {
            // Weight cells refer to a name by its place in this list, so resolving the name once
            // settles the cells that use it.
            zu_timporter3dweightname& name = namecells[ni];
            const int32_t bone = names.find(im, crcs, nbobject, name.name);
            if (bone < 0 || bone == oi) {
                name.object = -1;
                ++dropped;
                continue;
            }
            name.object = bone;
            // Several names and several objects can lead to the same bone. This whole pass ends
            // before any face is moved, so emptying a bone can't remove faces it has received from
            // skinning.
            if (!emptied[bone]) {
                zu_importer3d_emptyobject(zu_importer3d_getobject(im, bone));
                emptied[bone] = 1;
            }
        }
        // The chains are rebuilt only if a name was dropped. Afterwards the chains hold only cells
        // whose name has an object of 0 or more, which lets importer3dconvert_facebone use the
        // index without testing it.
        if (dropped && o->weights && zu_xarray_getnbcell(o->weights) > 0)
            importer3dconvert_unlinkdropped(o, static_cast<zu_timporter3dweightcell*>(zu_xarray_getcell(o->weights, 0, 0)),
                                            namecells);
    }
    zu_mem_deallocdebug(crcs, kImporter3dSource, __LINE__);
    zu_mem_deallocdebug(emptied, kImporter3dSource, __LINE__);
}

// The face's bone: the first object with the greatest score (sum of the
// corners' weights towards it, times their count squared) above 0; -1. A
// corner out of the object's vertices has no weights.
int32_t importer3dconvert_facebone(const zu_timporter3dvertex* vertices, int32_t nbvertex,
                                   const zu_timporter3dweightcell* cells, const zu_timporter3dweightname* names,
                                   const zu_timporter3dface* f)
{
    // The sums are 64-bit because the score multiplies the sum by the count twice, which could
    // outgrow 32 bits with large weights or long chains.
    struct Tally {
        int32_t object;
        int64_t sum;
        int64_t count;
    };
    // Room for 48 different objects per face. Once it is full, weights towards further objects are
    // ignored, while those towards objects already listed still add up.
    Tally tally[48];
    int32_t nbtally = 0;
    for (const zu_timporter3dcorner& corner : f->corners) {
        // This test also covers an object without vertices: with nbvertex 0 no corner passes, so
        // the null vertices pointer is never read.
        if (corner.vertex < 0 || corner.vertex >= nbvertex) continue;
        const zu_timporter3dvertex* v = &vertices[corner.vertex];
        for (int32_t k = 0, ci = v->firstweight; k < v->nbweight; ++k) {
            const int32_t object = names[cells[ci].name].object;
            const int32_t weight = cells[ci].weight;
            // Stepped on before the tally, because the continue below for a full table would
            // otherwise stay on the same cell.
            ci = cells[ci].next;
            int32_t t = 0;
            while (t < nbtally && tally[t].object != object) ++t;
            if (t == nbtally) {
                if (nbtally == int32_t(std::size(tally))) continue;
                tally[nbtally++] = Tally{object, 0, 0};
            }
            tally[t].sum += weight;
            tally[t].count += 1;
        }
    }
    int32_t best = -1;
    int64_t bestscore = 0;
    for (int32_t t = 0; t < nbtally; ++t) {
        // Squaring the count favours a bone that holds several corners over one strong weight.
        // Weights of 100 and 50 from two corners give 150 * 2 * 2 = 600, which beats a single
        // weight of 255 with its score of 255.
        const int64_t score = tally[t].sum * tally[t].count * tally[t].count;
        // On equal scores the lower object index wins, so the result doesn't depend on the order
        // of the weight chains. A score of 0 or less never picks a bone.
        if (score > bestscore || (score == bestscore && score > 0 && tally[t].object < best)) {
            best = tally[t].object;
            bestscore = score;
        }
    }
    return best;
}

// Faces the skinning's first walk looks ahead (a face is 320 bytes).
constexpr int32_t kSkinAhead = 16;

// Where a bone's new faces go: its new cells (the first new vertex's index
// in its list), the faces written so far, its pivot and its turn (null:
// none).
struct importer3dconvert_boneroom {
    zu_timporter3dvertex* vertices;
    zu_timporter3dface* faces;
    int32_t first;
    int32_t done;
    float pivotx, pivoty, pivotz;
    const zu_tmatrix* turn;
};

// Moves the face into the bone's next face cell, on its next three vertex
// cells, in the bone's frame; the bone's face takes over its texts.
void importer3dconvert_movetobone(const zu_timporter3dobject* o, const zu_timporter3dvertex* vertices,
                                  const zu_timporter3dface* f, importer3dconvert_boneroom& room)
{
    // Nothing is checked here. The caller has made sure that the three corners are within the
    // object's vertices and that the bone has cells for as many faces as it was counted to
    // receive.
    const int32_t k = room.done++;
    zu_timporter3dvertex* out = room.vertices + 3 * k;
    for (int32_t n = 0; n < 3; ++n) {
        const zu_timporter3dvertex* v = &vertices[f->corners[n].vertex];
        // Adding the object's pivot and taking off the bone's carries the point from one frame to
        // the other: x 2 with an object pivot of 5 and a bone pivot of 4 becomes 3. The turn comes
        // after, so it is made about the bone's pivot.
        float x = v->x + o->pivotx - room.pivotx;
        float y = v->y + o->pivoty - room.pivoty;
        float z = v->z + o->pivotz - room.pivotz;
        if (room.turn) zu_math_matrixtransform3d(room.turn, x, y, z, &x, &y, &z);
        // The new vertex has no weights, its count being 0. Vertices are not shared between moved
        // faces: each face brings three of its own.
        out[n] = zu_timporter3dvertex{x, y, z, 0, 0, 0};
    }
    zu_timporter3dface* face = room.faces + k;
    // Copied in 16-byte pieces: a string move's start-up would cost more
    // than the 320 bytes.
    static_assert(sizeof(zu_timporter3dface) % 16 == 0);
    using piece = char __attribute__((vector_size(16)));
    for (size_t at = 0; at < sizeof *face; at += 16) {
        piece p;
        std::memcpy(&p, reinterpret_cast<const char*>(f) + at, 16);
        std::memcpy(reinterpret_cast<char*>(face) + at, &p, 16);
    }
    // Has to follow the copy, which brought the old object's vertex indexes along. With first 10
    // and k 2, the corners become 16, 17 and 18, the cells just written.
    for (int32_t n = 0; n < 3; ++n) face->corners[n].vertex = room.first + 3 * k + n;
}

// The skinned object's faces moved to their bones: each face's bone found
// first, then room made once in each bone's lists for all its faces. The
// object's faces are then deleted (the texts of those that stay, freed).
void importer3dconvert_skinobject(zu_timporter3dconversion& c, zu_timporter3dobject* o, zu_tmatrix* turns,
                                  int8_t* known, int32_t* counts)
{
    zu_timporter3d* im = c.importer;
    const int32_t nbobject = zu_importer3d_nbobject(im);
    const int32_t nbface = zu_importer3d_nbface(o);
    const int32_t nbvertex = zu_importer3d_nbvertex(o);
    // Returning here also protects the fetch of cell 0 below, which needs a list with at least one
    // face.
    if (nbface <= 0) return;
    // The object's lists are arrays: their cells back to back.
    auto* faces = static_cast<zu_timporter3dface*>(zu_xarray_getcell(o->faces, 0, 0));
    const auto* vertices =
        static_cast<const zu_timporter3dvertex*>(nbvertex > 0 ? zu_xarray_getcell(o->vertices, 0, 0) : nullptr);
    // Each face's bone (-1: it stays), then the faces in bone order.
    auto* target = static_cast<int32_t*>(zu_mem_allocdebug(uint32_t(nbface) * 8u, kImporter3dSource, __LINE__));
    if (!target) return;
    // counts is one buffer lent to the call for each weighted object, so the figures of the object
    // before must be cleared first.
    for (int32_t b = 0; b < nbobject; ++b) counts[b] = 0;
    const auto* cells = static_cast<const zu_timporter3dweightcell*>(
        o->weights && zu_xarray_getnbcell(o->weights) > 0 ? zu_xarray_getcell(o->weights, 0, 0) : nullptr);
    const auto* names = static_cast<const zu_timporter3dweightname*>(
        o->weightnames && zu_xarray_getnbcell(o->weightnames) > 0 ? zu_xarray_getcell(o->weightnames, 0, 0) : nullptr);
    for (int32_t fi = 0; fi < nbface; ++fi) {
        const zu_timporter3dface* f = &faces[fi];
        // The corners of faces some way ahead are asked for now: the walk
        // waits on memory, not on the tally.
        if (fi + kSkinAhead < nbface) {
            __builtin_prefetch(&faces[fi + kSkinAhead].corners[0].vertex);
            __builtin_prefetch(&faces[fi + kSkinAhead].corners[2].vertex);
        }
        const int32_t b = importer3dconvert_facebone(vertices, nbvertex, cells, names, f);
        const zu_timporter3dobject* bone = zu_importer3d_getobject(im, b);
        bool valid = true;
        // importer3dconvert_facebone skips a bad corner and may still name a bone from the others,
        // so the corners are checked again here: the move reads all three without a test.
        for (const zu_timporter3dcorner& corner : f->corners) valid = valid && corner.vertex >= 0 && corner.vertex < nbvertex;
        // A face can only go to another object that has both lists to grow. Moving it into its own
        // object would add to the very list that is being read and is deleted at the end.
        target[fi] = (!valid || !bone || bone == o || !bone->vertices || !bone->faces) ? -1 : b;
        if (target[fi] >= 0) ++counts[b];
    }
    // The faces by bone, each bone's in their order (its first at start[b]).
    int32_t* order = target + nbface;
    auto* start = static_cast<int32_t*>(zu_mem_allocdebug(uint32_t(nbobject) * 4u, kImporter3dSource, __LINE__));
    auto* rooms = static_cast<importer3dconvert_boneroom*>(
        zu_mem_allocdebug(uint32_t(nbobject) * uint32_t(sizeof(importer3dconvert_boneroom)), kImporter3dSource, __LINE__));
    if (!rooms || !start) {
        if (rooms) zu_mem_deallocdebug(rooms, kImporter3dSource, __LINE__);
        if (start) zu_mem_deallocdebug(start, kImporter3dSource, __LINE__);
        zu_mem_deallocdebug(target, kImporter3dSource, __LINE__);
        return;
    }
    // Running totals of the counts; at grows by the count of the current b before b moves on.
    // Counts of 2, 0 and 1 give starts of 0, 2 and 2.
    for (int32_t b = 0, at = 0; b < nbobject; at += counts[b], ++b) start[b] = at;
    // Filling order moves each start past its bone's last face: the starts 0, 2 and 2 of counts 2,
    // 0 and 1 end as 2, 2 and 3. The bone loop below relies on this and takes start[b] as the end
    // of the range.
    for (int32_t fi = 0; fi < nbface; ++fi)
        if (target[fi] >= 0) order[start[target[fi]]++] = fi;
    // Bone by bone: its room made, then its faces written while the new
    // cells are still near at hand.
    for (int32_t b = 0; b < nbobject; ++b) {
        importer3dconvert_boneroom& room = rooms[b];
        // The rooms come from uncleared memory, so even a bone without faces gets a reset one. A
        // null faces pointer is also the sign, read at the end, that nothing was moved to this
        // bone.
        room = importer3dconvert_boneroom{nullptr, nullptr, 0, 0, 0, 0, 0, nullptr};
        if (!counts[b]) continue;
        zu_timporter3dobject* bone = zu_importer3d_getobject(im, b);
        const int32_t v = zu_importer3d_nbvertex(bone);
        const int32_t f = zu_importer3d_nbface(bone);
        // The blocks go at the end of both lists in one go, three vertices for each face, so no
        // list grows while its cells are being written.
        if (!zu_xarray_insertblockdebug(bone->vertices, v, 3 * counts[b], kImporter3dSource, __LINE__) ||
            !zu_xarray_insertblockdebug(bone->faces, f, counts[b], kImporter3dSource, __LINE__))
            continue;
        // Fetched only now, since making the list larger may have moved its cells. v and f are the
        // sizes from before, and so the places of the first new cells.
        room.vertices = static_cast<zu_timporter3dvertex*>(zu_xarray_getcell(bone->vertices, v, 0));
        room.faces = static_cast<zu_timporter3dface*>(zu_xarray_getcell(bone->faces, f, 0));
        room.first = v;
        room.pivotx = bone->pivotx;
        room.pivoty = bone->pivoty;
        room.pivotz = bone->pivotz;
        // The bone's turn: the inverse of its first key's, worked out once.
        if (im->pivotcenter && zu_importer3d_nbkey(bone) > 0) {
            // turns is uncleared memory, and an entry means something only once known[b] is set.
            // Both live through the whole skinning, so a bone used by several objects has its
            // matrix inverted once.
            if (!known[b]) {
                const auto* key = static_cast<zu_tquaternkey*>(zu_xarray_getcell(bone->keys, 0, 0));
                // The scratch quaternion is shared by the whole conversion. Its position and
                // angles are both overwritten before the matrix is made from it, so nothing is
                // left from an earlier use.
                zu_math_quaternsetpos(c.scratch, key->posx, key->posy, key->posz);
                zu_math_quaternsetang(c.scratch, key->angx, key->angy, key->angz, key->angw);
                zu_math_quaterntomatrix(c.scratch, &turns[b]);
                zu_math_matrixinvert(&turns[b]);
                known[b] = 1;
            }
            room.turn = &turns[b];
        }
        // start[b] now stands after the bone's last face, so the first is found by going back: an
        // end of 3 with a count of 1 covers just order[2].
        const int32_t end = start[b], begin = end - counts[b];
        for (int32_t j = begin; j < end; ++j) {
            // The faces of one bone can lie far apart in the object's list, so the one four places
            // further in order is asked for early, in steps of 64 bytes: five requests for 320
            // bytes.
            if (j + kSkinAhead / 4 < end) {
                const auto* next = reinterpret_cast<const char*>(&faces[order[j + kSkinAhead / 4]]);
                for (size_t at = 0; at < sizeof(zu_timporter3dface); at += 64) __builtin_prefetch(next + at);
            }
            importer3dconvert_movetobone(o, vertices, &faces[order[j]], room);
        }
    }
    // The faces that stay keep their texts no more.
    for (int32_t fi = 0; fi < nbface; ++fi)
        if (target[fi] < 0 || !rooms[target[fi]].faces) zu_importer3d_freefacetexts(&faces[fi]);
    zu_mem_deallocdebug(start, kImporter3dSource, __LINE__);
    // By now a face's texts either belong to the copy in its bone or have been freed, so the cells
    // can go. This must stay after the loop above, which still reads them.
    zu_xarray_deletealldebug(o->faces, kImporter3dSource, __LINE__);
    zu_mem_deallocdebug(rooms, kImporter3dSource, __LINE__);
    zu_mem_deallocdebug(target, kImporter3dSource, __LINE__);
}

}  // namespace

// Runs in three passes: every weight is resolved and the bones emptied, then the weighted objects
// hand over their faces, then those objects are released. Keeping the passes apart means that no
// bone is emptied after it has received a face, and that no object is released while faces are
// still being moved.
void zu_importer3d_skinning(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    zu_importer3d_print("Processing skining...");
    const int32_t nbobject = zu_importer3d_nbobject(im);
    zu_importer3dprogress walk("Processing skining...", nbobject);
    walk.set(0);
    importer3dconvert_resolveweights(im);
    // Each bone's turn is worked out once, at its first face.
    auto* turns = static_cast<zu_tmatrix*>(
        nbobject > 0 ? zu_mem_allocdebug(uint32_t(nbobject) * uint32_t(sizeof(zu_tmatrix)), kImporter3dSource, __LINE__)
                     : nullptr);
    auto* known = static_cast<int8_t*>(
        nbobject > 0 ? zu_mem_clearallocdebug(uint32_t(nbobject), kImporter3dSource, __LINE__) : nullptr);
    // Scratch space of one entry per object, made once here and filled anew by each call of
    // importer3dconvert_skinobject.
    auto* counts = static_cast<int32_t*>(
        nbobject > 0 ? zu_mem_allocdebug(uint32_t(nbobject) * 4u, kImporter3dSource, __LINE__) : nullptr);
    for (int32_t oi = 0; turns && known && counts && oi < nbobject; ++oi) {
        zu_timporter3dobject* o = zu_importer3d_getobject(im, oi);
        if (!(o->flags & ZU_IMPORTER3D_WEIGHTED)) continue;
        walk.item(oi);
        importer3dconvert_skinobject(c, o, turns, known, counts);
    }
    if (counts) zu_mem_deallocdebug(counts, kImporter3dSource, __LINE__);
    if (turns) zu_mem_deallocdebug(turns, kImporter3dSource, __LINE__);
    if (known) zu_mem_deallocdebug(known, kImporter3dSource, __LINE__);
    for (int32_t oi = 0; oi < nbobject; ++oi) {
        zu_timporter3dobject* o = zu_importer3d_getobject(im, oi);
        if (o->flags & ZU_IMPORTER3D_WEIGHTED) zu_importer3d_releaseobject(o);
    }
    // item() gives values below 256 for indexes below the count, so the end of the bar has to be
    // set by hand.
    walk.set(256);
}

namespace {

// ---- step 4 ----

bool importer3dconvert_validrender(const char* render, int32_t* mode)
{
    // A null or empty name returns false and leaves mode untouched. An unknown name does write
    // mode, but with a negative index, so callers may use it only after a true result.
    if (!render || !render[0]) return false;
    *mode = zu_baseed_getrendershortnameindex(render);
    return *mode >= 0;
}

// The first index is the colour's component and the second the channel. Four zeros count as no
// colour given, so a level with 0, 0, 0, 0 doesn't override the one before it.
bool importer3dconvert_hascolor(const int32_t (&color)[4][ZU_IMPORTER3D_NBCHANNEL], int32_t ch)
{
    return color[0][ch] || color[1][ch] || color[2][ch] || color[3][ch];
}

// Passes the components on in the table's row order; face and channel pick where they go.
void importer3dconvert_setcolor(zu_tobj3d* so, int32_t face, int32_t ch, const int32_t (&color)[4][ZU_IMPORTER3D_NBCHANNEL])
{
    zu_obj3d_setfacecolor(so, face, ch, color[0][ch], color[1][ch], color[2][ch], color[3][ch]);
}

int32_t importer3dconvert_loadtexture(zu_timporter3dconversion& c, const char* path, int32_t* index)
{
    // index is written only on success, so after a failure the caller's old value still stands.
    // Each successful call inserts a material; there is no search for one already in the scene as
    // in importer3dconvert_materials.
    zu_tbitmap* picture = zu_importer3d_loadbitmap(path);
    if (!picture) return 0;
    *index = zu_scn3d_insertmaterial3d(c.scene, picture, 1);
    return 1;
}

// Settings are laid down in the order material, object, face, each over the one before, so the
// most specific one present wins. A colour on both the material and the face, for instance, ends
// as the face's. This order of the calls is the only thing that sets the priority.
void importer3dconvert_face(zu_timporter3dconversion& c, zu_timporter3dobject* o, zu_tobj3d* so, int32_t sf,
                            zu_timporter3dface* f)
{
    // Stands in when the face's material index finds nothing, so the code below can read the
    // fields without testing a pointer.
    static const zu_timporter3dmaterial kNoMaterial{};
    const zu_timporter3dmaterial* found = zu_importer3d_getmaterial(c.importer, f->material);
    const zu_timporter3dmaterial& m = found ? *found : kNoMaterial;
    zu_obj3d_setfacenbchannel(so, sf, f->nbchannel);
    for (int32_t ch = 0; ch < ZU_IMPORTER3D_NBCHANNEL; ++ch) {
        int32_t mode = 0;
        // Channel 0 gets a material even without a render name and starts the channel count at 1.
        // As the loop goes upwards, each valid render name raises the count to ch + 1: names on
        // channels 0 and 2 give a count of 3.
        if (ch == 0) {
            zu_obj3d_setfacematerial(so, sf, 0, m.sceneindex[0]);
            zu_obj3d_setfacenbchannel(so, sf, 1);
        }
        if (importer3dconvert_validrender(m.render[ch], &mode)) {
            zu_obj3d_setfacerender(so, sf, ch, mode);
            zu_obj3d_setfacematerial(so, sf, ch, m.sceneindex[ch]);
            zu_obj3d_setfacenbchannel(so, sf, ch + 1);
        }
        if (importer3dconvert_validrender(o->render[ch], &mode)) {
            zu_obj3d_setfacerender(so, sf, ch, mode);
            zu_obj3d_setfacematerial(so, sf, ch, o->sceneindex[ch]);
            zu_obj3d_setfacenbchannel(so, sf, ch + 1);
        }
        if (importer3dconvert_validrender(f->render[ch], &mode)) {
            zu_obj3d_setfacerender(so, sf, ch, mode);
            zu_obj3d_setfacematerial(so, sf, ch, m.sceneindex[ch]);
            zu_obj3d_setfacenbchannel(so, sf, ch + 1);
        }
        // Comes after the render names because the face's one sets the channel back to the
        // material's picture. The object's own texture must win over that, and a face texture that
        // loads wins over both.
        if (o->texture[ch][0]) zu_obj3d_setfacematerial(so, sf, ch, o->sceneindex[ch]);
        if (f->texture[ch] && f->texture[ch][0] && importer3dconvert_loadtexture(c, f->texture[ch], &f->sceneindex[ch]))
            zu_obj3d_setfacematerial(so, sf, ch, f->sceneindex[ch]);
        if (importer3dconvert_hascolor(m.color, ch)) importer3dconvert_setcolor(so, sf, ch, m.color);
        if (importer3dconvert_hascolor(o->color, ch)) importer3dconvert_setcolor(so, sf, ch, o->color);
        if (importer3dconvert_hascolor(f->color, ch)) importer3dconvert_setcolor(so, sf, ch, f->color);
    }
    for (int32_t n = 0; n < 3; ++n) {
        const zu_timporter3dcorner& corner = f->corners[n];
        for (int32_t ch = 0; ch < ZU_IMPORTER3D_NBCHANNEL; ++ch)
            zu_obj3d_setpointfacecoordmap(so, sf, ch, n, corner.u[ch], corner.v[ch]);
        zu_obj3d_setpointfacecolor(so, sf, n, 255, corner.red, corner.green, corner.blue);
    }
    // Only values that differ from 3 and 1 are passed on, so the scene face otherwise keeps what
    // it was made with. importer3dconvert_parameters may still replace these with the object's or
    // the material's settings.
    if (f->twosided) zu_obj3d_setfaceflag(so, sf, 1);
    if (f->effectchannel != 3) zu_obj3d_setfaceeffectchannel(so, sf, f->effectchannel);
    if (f->smoothinggroup != 1) zu_obj3d_setfacesmoothinggroup(so, sf, f->smoothinggroup);
}

// Makes one scene object for each importer object and notes its index in sceneobject, the link
// that the later steps use. Parents are not handled here, because a parent may come later in the
// list and not exist yet.
void importer3dconvert_objects(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    zu_importer3d_print("Importing objects...");
    const int32_t n = zu_importer3d_nbobject(im);
    zu_importer3dprogress progress("Importing objects...", n);
    for (int32_t i = 0; i < n; ++i) {
        progress.item(i);
        zu_timporter3dobject* o = zu_importer3d_getobject(im, i);
        // The object's textures are loaded before its faces are made, since importer3dconvert_face
        // reads their indexes from o->sceneindex.
        for (int32_t ch = 0; ch < ZU_IMPORTER3D_NBCHANNEL; ++ch)
            if (o->texture[ch][0]) importer3dconvert_loadtexture(c, o->texture[ch], &o->sceneindex[ch]);
        zu_scn3d_insertobj3d(c.scene, o->name, o->pivotx, o->pivoty, o->pivotz);
        // The new object is taken to be the last in the scene, so its index is the count less one.
        const int32_t index = zu_scn3d_getnbobj3d(c.scene) - 1;
        o->sceneobject = index;
        zu_tobj3d* so = zu_scn3d_getindexedobj3d(c.scene, index);
        if (!so) continue;
        const int32_t nbvertex = zu_importer3d_nbvertex(o);
        // The points are inserted in the order of the importer's vertices, so the corner indexes
        // of the faces can be used unchanged.
        for (int32_t v = 0; v < nbvertex; ++v) {
            const zu_timporter3dvertex* vertex = zu_importer3d_getvertex(o, v);
            zu_obj3d_insertpoint(so, vertex->x, vertex->y, vertex->z);
        }
        const int32_t nbface = zu_importer3d_nbface(o);
        for (int32_t fi = 0; fi < nbface; ++fi) {
            zu_timporter3dface* f = zu_importer3d_getface(o, fi);
            const int32_t sf = zu_obj3d_getnbface(so);
            zu_obj3d_insertface(so, f->corners[0].vertex, f->corners[1].vertex, f->corners[2].vertex);
            // If the count hasn't grown by one, the face was not taken and sf names no new face,
            // so there is nothing to give the settings to.
            if (zu_obj3d_getnbface(so) != sf + 1) continue;
            importer3dconvert_face(c, o, so, sf, f);
        }
        // An object without faces is kept by giving it a small tetrahedron of four points and four
        // faces. Setting hidden makes the parameters step hide it.
        if (zu_obj3d_getnbface(so) == 0 && im->preserveemptyobject) {
            const float points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5f, 1, 0.5f}};
            const int32_t faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
            // The object may have points although it has no faces, so the indexes are shifted:
            // with 5 points already there, the tetrahedron uses 5 to 8.
            const int32_t first = zu_obj3d_getnbpoint(so);
            for (const auto& p : points) zu_obj3d_insertpoint(so, p[0], p[1], p[2]);
            for (const auto& t : faces) zu_obj3d_insertface(so, first + t[0], first + t[1], first + t[2]);
            o->hidden = 1;
        }
        // Done once the points are in, with one choice at most: xyzcenter goes before ycenter.
        // With pivotcenter alone the pivot given at the insertion stays, and with none of the
        // three it is moved to the origin.
        if (im->xyzcenter) zu_obj3d_centerpivot(so);
        else if (im->ycenter) zu_obj3d_centerpivoty(so);
        else if (!im->pivotcenter) zu_obj3d_changepivot(so, 0, 0, 0);
    }
    zu_scn3d_cleanupfacematerial(c.scene);
    progress.set(256);
}

// ---- step 5 ----

bool importer3dconvert_zlimitapplies(const zu_timporter3d* im, const zu_timporter3dobject* o)
{
    // The limit is held back in one case only: optimization level 0 with an object that has
    // explode set.
    return im->optimizationlevel != 0 || o->explode == 0;
}

// A second pass over the objects, once they have been inserted, so that a parent is found by name
// wherever it stands in the list. The object's own settings go first and those of its faces'
// materials after, so a material's value replaces the object's.
void importer3dconvert_parameters(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    zu_importer3d_print("Applying object parameters...");
    const int32_t n = zu_importer3d_nbobject(im);
    zu_importer3dprogress progress("Applying objects parameters...", n);
    for (int32_t i = 0; i < n; ++i) {
        progress.item(i);
        zu_timporter3dobject* o = zu_importer3d_getobject(im, i);
        zu_tobj3d* so = zu_scn3d_getindexedobj3d(c.scene, o->sceneobject);
        if (!so) continue;
        if (o->parent[0]) {
            zu_tobj3d* parent = zu_scn3d_getnamedobj3d(c.scene, o->parent);
            if (parent) zu_scn3d_linkobj3d(c.scene, o->sceneobject, zu_scn3d_getobj3dindex(c.scene, parent));
            // Fetched again by index so that no pointer from before the link is used after it.
            so = zu_scn3d_getindexedobj3d(c.scene, o->sceneobject);
        }
        zu_obj3d_setcollisionid(so, uint32_t(o->collisionid));
        if (o->hidden) zu_obj3d_hide(so);
        if (o->lod) zu_obj3d_setlod(so, o->lod);
        if (o->dynamic) zu_obj3d_setdynamic(so, o->dynamic);
        if (o->zlimit && importer3dconvert_zlimitapplies(im, o)) zu_obj3d_setzlimit(so, o->zlimit);
        // Counts the scene's faces, so it includes a tetrahedron added for an empty object. Such
        // an object has no source faces, and the material loop below, bounded by both counts,
        // doesn't run for it.
        const int32_t nbface = zu_obj3d_getnbface(so);
        for (int32_t f = 0; f < nbface; ++f) {
            if (o->twosided) zu_obj3d_setfaceflag(so, f, 1);
            if (o->effectchannel != 3) zu_obj3d_setfaceeffectchannel(so, f, o->effectchannel);
        }
        if (o->smoothlight) zu_obj3d_setsmoothlight(so);
        if (o->forcenormal) zu_obj3d_setforcenormal(so, 1);
        if (o->simplelight) zu_obj3d_setsimplelight(so);
        if (o->sprite) zu_obj3d_setsprite(so);
        if (o->cubemap) zu_obj3d_cubemap(so, -1);
        if (o->spheremap) zu_obj3d_spheremap(so, -1);
        if (o->envlight) zu_obj3d_setenvlight(so);
        if (o->envmap) zu_obj3d_setenvmap(so);
        if (o->refmap) zu_obj3d_setrefmap(so);
        if (o->absmap) zu_obj3d_setabsmap(so);
        if (o->embossbumpmap) zu_obj3d_setembossbumpmap(so);
        const int32_t nbsourceface = zu_importer3d_nbface(o);
        for (int32_t f = 0; f < nbsourceface && f < nbface; ++f) {
            const zu_timporter3dmaterial* m = zu_importer3d_getmaterial(im, zu_importer3d_getface(o, f)->material);
            if (!m) continue;
            // Several of these settings belong to the whole object although they are read face by
            // face, so the last face whose material has a value decides. With lod 2 on the first
            // face's material and 5 on the last one's, the object ends with 5.
            if (m->collisionid) zu_obj3d_setcollisionid(so, uint32_t(m->collisionid));
            if (m->hidden) zu_obj3d_hide(so);
            if (m->lod) zu_obj3d_setlod(so, m->lod);
            if (m->objdynamic) zu_obj3d_setdynamic(so, m->objdynamic);
            if (m->zlimit && importer3dconvert_zlimitapplies(im, o)) zu_obj3d_setzlimit(so, m->zlimit);
            if (m->twosided) zu_obj3d_setfaceflag(so, f, 1);
            if (m->effectchannel != 3) zu_obj3d_setfaceeffectchannel(so, f, m->effectchannel);
            if (m->smoothlight) zu_obj3d_setsmoothlight(so);
            if (m->simplelight) zu_obj3d_setsimplelight(so);
            if (m->sprite) zu_obj3d_setsprite(so);
            if (m->cubemap) zu_obj3d_cubemap(so, -1);
            if (m->spheremap) zu_obj3d_spheremap(so, -1);
            if (m->forcenormal || im->forcenormal) zu_obj3d_setforcenormal(so, 1);
            // Like effectchannel with 3, a smoothing group of 1 counts as nothing to set, so it
            // leaves in place a group that the face itself was given earlier.
            if (m->smoothinggroup != 1) zu_obj3d_setfacesmoothinggroup(so, f, m->smoothinggroup);
            if (m->envlight) zu_obj3d_setenvlight(so);
            if (m->envmap) zu_obj3d_setenvmap(so);
            if (m->refmap) zu_obj3d_setrefmap(so);
            if (m->absmap) zu_obj3d_setabsmap(so);
            if (m->embossbumpmap) zu_obj3d_setembossbumpmap(so);
        }
        // Keys are carried over only with pivotcenter, the same option under which skinning turns
        // moved faces by the inverse of the bone's first key.
        if (im->pivotcenter) {
            const int32_t nbkey = zu_importer3d_nbkey(o);
            for (int32_t k = 0; k < nbkey; ++k) {
                const auto* key = static_cast<zu_tquaternkey*>(zu_xarray_getcell(o->keys, k, 0));
                zu_math_quaternsetpos(c.scratch, key->posx, key->posy, key->posz);
                zu_math_quaternsetang(c.scratch, key->angx, key->angy, key->angz, key->angw);
                // The key inserted is what the scratch quaternion holds after both calls, not the
                // importer's raw values. Appending at the current count keeps the keys in order.
                const zu_tquaternkey scratch{c.scratch->posx, c.scratch->posy, c.scratch->posz, c.scratch->angx,
                                             c.scratch->angy, c.scratch->angz, c.scratch->angw};
                zu_obj3d_insertquaternanim(so, zu_obj3d_getnbquaternanim(so), &scratch);
            }
        }
    }
    progress.set(256);
}

}  // namespace

// ---- shared by the conversion's steps ----

zu_importer3dprogress::zu_importer3dprogress(const char* text, int32_t n)
    : window_(zu_winbox_installprogress(-1, -1)), text_(text), n_(n)
{
}

// Takes the progress window down when the step's scope ends. A window that could not be installed
// is null, here as in set().
zu_importer3dprogress::~zu_importer3dprogress()
{
    if (window_) zu_winbox_uninstallprogress(window_);
}

// Redraws only when the position, in 256ths, differs from the item before. With 1000 items, item 3
// gives 0 and is skipped, while item 4 gives 1024 / 1000 = 1 and is shown. The product is 64-bit
// because i * 256 would overflow 32 bits from 8388608 on. A count of 0 returns first, which avoids
// the division.
void zu_importer3dprogress::item(int32_t i)
{
    if (n_ <= 0) return;
    const int64_t value = int64_t(i) * 256 / n_;
    const int64_t before = int64_t(i - 1) * 256 / n_;
    if (value != before) set(int32_t(value));
}

// value runs from 0 to 256, the scale that item() works in; steps pass 256 themselves when they
// are done.
void zu_importer3dprogress::set(int32_t value)
{
    if (window_) zu_winbox_progress(window_, text_, 0, value);
}

void zu_importer3d_print(const char* text) { zu_winbox_printconsol(text); }

void zu_importer3d_printred(const char* text)
{
    // The console takes a 16-bit colour, so the red is converted from its 24-bit parts.
    zu_winbox_printcolorconsol(text, uint16_t(zu_bitmap_pixelconvert24to16(255, 0, 0)));
}

void zu_importer3d_showconsol() { zu_winbox_showconsol(-1, -1); }

// Keeps the importer's links right after an object has left the scene, and so must be called once
// for each deletion, with the index it had. For index 2, a link to 2 becomes -1, 3 becomes 2 and 1
// stays. Links already at -1 are not touched.
void zu_importer3d_sceneobjectdeleted(zu_timporter3d* importer, int32_t index)
{
    const int32_t n = zu_importer3d_nbobject(importer);
    for (int32_t i = 0; i < n; ++i) {
        zu_timporter3dobject* o = zu_importer3d_getobject(importer, i);
        if (o->sceneobject == index) o->sceneobject = -1;
        else if (o->sceneobject > index) --o->sceneobject;
    }
}

// The order matters: faces need the scene indexes of the materials, skinning must find the flagged
// objects already emptied and must finish before faces are copied to the scene, and the parameters
// need the scene objects to exist.
void zu_importer3d_buildscene(zu_timporter3dconversion& c)
{
    importer3dconvert_prepare(c);
    importer3dconvert_materials(c);
    importer3dconvert_emptyobjects(c);
    zu_importer3d_skinning(c);
    importer3dconvert_objects(c);
    importer3dconvert_parameters(c);
}

// Returns a scene that belongs to the caller, or null without an importer or if no scene could be
// made. If only the scratch quaternion is missing, the new scene is returned with nothing
// imported. The importer isn't freed here, but it is changed: bitmaps pass to the scene and
// skinned faces move between objects.
zu_tscn3d* zu_importer3d_convert(zu_timporter3d* importer)
{
    if (!importer) return nullptr;
    zu_timporter3dconversion c{importer, nullptr, zu_math_quaternnew(), 0};
    c.scene = zu_scn3d_new();
    if (!c.scene || !c.scratch) {
        zu_math_quaternfree(c.scratch);
        return c.scene;
    }
    const int32_t n = zu_importer3d_nbobject(importer);
    // Clears the links of an earlier conversion, so that -1 means no scene object until
    // importer3dconvert_objects sets the index.
    for (int32_t i = 0; i < n; ++i) zu_importer3d_getobject(importer, i)->sceneobject = -1;
    zu_importer3d_buildscene(c);
    zu_math_quaternfree(c.scratch);
    // The record is still passed on to zu_importer3d_finishscene, so the freed pointer is cleared;
    // the finishing step has to do without the scratch quaternion.
    c.scratch = nullptr;
    zu_importer3d_finishscene(c);
    return c.scene;
}
