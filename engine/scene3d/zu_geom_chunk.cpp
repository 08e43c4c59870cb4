// The GEOM chunk (see zu_geom_chunk.h).
#include "zu_geom_chunk.h"

#include <initializer_list>

#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_syslog.h"
#include "zu_version.h"
#include "zu_xarray.h"

namespace chunk = zu_render3dchunk;

namespace {

// Turns a render batch set into nested chunks and back, with all mesh data as one flat run of ints
// and floats. Reading goes down from zu_geom_loadchunck through readmeshes and readfacelist to
// readvertices, which share one bodyreader and ask it for enough bytes before they take them. A
// false from any depth travels up to the loader, which frees the partly built set. Writing puts
// out the same fields in the same order without names or tags, so a change of layout has to be
// made on both sides.
constexpr const char* kGeomChunkSource = "zu_geom";
constexpr const char* kGeomChunkLoader = "zu_geom_loadchunck";
// Size of a vertex in the file, not in memory: 5 ints and 8 floats make 13 values of 4 bytes, 52
// in all.
constexpr int64_t kVertexBytes = 52;
constexpr int32_t kGeomChunkRenderMax = 25;

using chunk::bodyreader;

// A count of 0 leaves the caller's pointer null instead of making an empty array. On failure a
// partly filled array stays in the caller's slot, so that the loader's zu_geom_free receives it
// with the rest of the set.
bool readvertices(bodyreader& in, zu_txarray** list)
{
    if (!in.fits(4)) return false;
    const int32_t count = in.readint();
    // The product is taken in 64 bits: a damaged count of 100000000 asks for 5200000000 bytes,
    // which would wrap in 32 bits and could pass the check.
    if (count < 0 || !in.fits(int64_t(count) * kVertexBytes)) return false;
    if (count == 0) return true;
    *list = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), kGeomChunkSource, __LINE__);
    if (!*list || !zu_xarray_insertblockdebug(*list, 0, count, kGeomChunkSource, __LINE__)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* v = static_cast<zu_tgeomvertex*>(zu_xarray_getcell(*list, i, 0));
        v->flag = in.readint();
        v->faceindex = in.readint();
        v->pointfaceindex = in.readint();
        v->pointindex = in.readint();
        v->channel = in.readint();
        for (float& f : v->pos) f = in.readfloat();
        for (float& f : v->color) f = in.readfloat();
        for (float& f : v->coordmap) f = in.readfloat();
        if ((v->flag != 0 && v->flag != 1) || v->channel < 0 || v->channel > 3) return false;
    }
    return true;
}

bool readfacelist(bodyreader& in, zu_tgeomfacelist* l)
{
    if (!in.fits(12)) return false;
    l->render = in.readint();
    l->nummaterial3d = in.readint();
    l->alpha = in.readfloat();
    if (l->render < 0 || l->render > kGeomChunkRenderMax) return false;
    if (!readvertices(in, &l->triangle) || !readvertices(in, &l->fan) || !readvertices(in, &l->strip)) return false;
    // The three vertex lists have used up a varying number of bytes since the first check, so the
    // ids need a check of their own.
    if (!in.fits(12)) return false;
    l->triangleid = in.readint();
    l->fanid = in.readint();
    l->stripid = in.readint();
    return true;
}

bool readmeshes(bodyreader& in, zu_tgeom* g)
{
    if (!in.fits(4)) return false;
    const int32_t count = in.readint();
    // Each mesh takes at least 16 bytes, each face list at least 36.
    if (count < 0 || !in.fits(int64_t(count) * 16)) return false;
    g->mesh = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeommesh)), kGeomChunkSource, __LINE__);
    if (!g->mesh) return false;
    for (int32_t m = 0; m < count; ++m) {
        // The check before the loop covers only the smallest size of all meshes together; face
        // lists read since then may have eaten into those bytes.
        if (!in.fits(16)) return false;
        auto* mesh = static_cast<zu_tgeommesh*>(zu_xarray_insertcellenddebug(g->mesh, kGeomChunkSource, __LINE__));
        if (!mesh) return false;
        *mesh = zu_tgeommesh{};
        mesh->numobj3d = in.readint();
        mesh->nbface = in.readint();
        mesh->nbtriangle = in.readint();
        const int32_t nblist = in.readint();
        // 36 is a face list with three empty vertex lists: render, material and alpha (12), three
        // counts (12) and three ids (12).
        if (nblist < 0 || !in.fits(int64_t(nblist) * 36)) return false;
        mesh->facelist = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomfacelist)), kGeomChunkSource, __LINE__);
        if (!mesh->facelist) return false;
        for (int32_t i = 0; i < nblist; ++i) {
            auto* l = static_cast<zu_tgeomfacelist*>(
                zu_xarray_insertcellenddebug(mesh->facelist, kGeomChunkSource, __LINE__));
            if (!l) return false;
            *l = zu_tgeomfacelist{};
            l->owner = mesh->facelist;
            if (!readfacelist(in, l)) return false;
        }
    }
    return true;
}

void writevertices(int32_t file, zu_txarray* x)
{
    // A missing list is written as count 0, which readvertices turns back into a null pointer.
    const int32_t n = x ? zu_xarray_getnbcell(x) : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < n; ++i) {
        const auto* v = static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, i, 0));
        for (const int32_t k : {v->flag, v->faceindex, v->pointfaceindex, v->pointindex, v->channel})
            zu_filechunck_writeint(file, k);
        for (const float f : v->pos) zu_filechunck_writefloat(file, f);
        for (const float f : v->color) zu_filechunck_writefloat(file, f);
        for (const float f : v->coordmap) zu_filechunck_writefloat(file, f);
    }
}

}  // namespace

zu_tgeom* zu_geom_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    if (zu_filechunck_openread(file, size, "GEOM", offset) < 0) {
        zu_report_chunknotfound(kGeomChunkLoader, "GEOM");
        return nullptr;
    }
    int32_t version = 0, pack = 0;
    chunk::readint(file, size, "VERS", 0, &version);
    // Only the presence of PACK matters here. The empty GEOM chunk of a null set has none, so it
    // ends in a null result without a console line.
    if (chunk::readint(file, size, "PACK", 0, &pack) == chunk::MISSING) {
        zu_filechunck_close(file);
        return nullptr;
    }
    // Cleared memory gives the set its ref of 0 and null pointers; without a MESH chunk it is
    // returned like that, with no mesh array.
    auto* g = static_cast<zu_tgeom*>(zu_mem_clearallocdebug(sizeof(zu_tgeom), kGeomChunkSource, __LINE__));
    if (!g) {
        zu_filechunck_close(file);
        return nullptr;
    }
    int32_t body = 0;
    if (chunk::open(file, size, "MESH", 0, &body) >= 0) {
        bodyreader in{file, body};
        const bool ok = readmeshes(in, g);
        // Closes MESH on success and failure alike. GEOM, opened first, is still open and takes a
        // second close on each path below.
        zu_filechunck_close(file);
        if (!ok) {
            g->ref = 0;
            zu_geom_free(g);
            zu_filechunck_close(file);
            zu_report_chunkdamaged(kGeomChunkLoader, "GEOM");
            return nullptr;
        }
    }
    zu_filechunck_close(file);
    return g;
}

int32_t zu_geom_savechunck(zu_tgeom* geom, int32_t file)
{
    zu_filechunck_openwrite(file, "GEOM");
    // A null set still leaves a GEOM chunk behind, closed at once with nothing in it.
    if (!geom) return zu_filechunck_close(file);
    chunk::writeint(file, "VERS", zu_version::kNumber);
    chunk::writeint(file, "PACK", zu_sys_getpack());
    zu_filechunck_openwrite(file, "MESH");
    const int32_t nbmesh = zu_geom_getnbmesh(geom);
    zu_filechunck_writeint(file, nbmesh);
    for (int32_t m = 0; m < nbmesh; ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(geom, m);
        const int32_t nblist = zu_geom_meshgetnbfacelist(mesh);
        for (const int32_t k : {mesh->numobj3d, mesh->nbface, mesh->nbtriangle, nblist}) zu_filechunck_writeint(file, k);
        for (int32_t i = 0; i < nblist; ++i) {
            zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
            zu_filechunck_writeint(file, l->render);
            zu_filechunck_writeint(file, l->nummaterial3d);
            zu_filechunck_writefloat(file, l->alpha);
            writevertices(file, l->triangle);
            writevertices(file, l->fan);
            writevertices(file, l->strip);
            zu_filechunck_writeint(file, l->triangleid);
            zu_filechunck_writeint(file, l->fanid);
            zu_filechunck_writeint(file, l->stripid);
        }
    }
    // Closes MESH; the close in the return is the one for GEOM, and its answer is the result.
    zu_filechunck_close(file);
    return zu_filechunck_close(file);
}

zu_tgeom* zu_geom_load(const char* name)
{
    return chunk::loadfile(name, zu_geom_loadchunck);  // null when missing or empty
}

int32_t zu_geom_save(zu_tgeom* geom, const char* name)
{
    if (!name) return 0;
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return 0;
    zu_geom_savechunck(geom, file);
    zu_file_close(file);
    return 0;
}
