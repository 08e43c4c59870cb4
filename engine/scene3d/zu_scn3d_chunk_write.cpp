// The SCEN writer (see zu_scn3d_chunk.h).
//
// Every row is encoded field by field into a little-endian buffer that is
// written as one data block; the scene's own rows are never touched.
#include <vector>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_octree_chunk.h"
#include "zu_render3d_chunk.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_chunkrows.h"
#include "zu_syslog.h"
#include "zu_version.h"

namespace chunk = zu_render3dchunk;
namespace rows = zu_scn3drows;

namespace {

using Scn3dChunkWriteBytes = std::vector<uint8_t>;

// Wraps the text in a NAME chunk of its own; the scene and each of its objects store their names
// this way.
void writename(int32_t file, const char* text)
{
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, text);
    zu_filechunck_close(file);
}

// The chunk holds bare floats with no count, so the order of the list at the call is the whole
// layout and has to stay fixed.
void writefloats(int32_t file, const char* tag, std::initializer_list<float> values)
{
    zu_filechunck_openwrite(file, tag);
    for (const float f : values) zu_filechunck_writefloat(file, f);
    zu_filechunck_close(file);
}

// A chunk of an int32 count (unless count < 0) and the block of bytes.
void writeblock(int32_t file, const char* tag, int32_t count, const Scn3dChunkWriteBytes& bytes, int32_t pack)
{
    zu_filechunck_openwrite(file, tag);
    // A count of 0 is still written; only a negative one leaves the integer out.
    if (count >= 0) zu_filechunck_writeint(file, count);
    // An empty block adds nothing after the count, so the chunk then ends there.
    if (!bytes.empty()) zu_filechunck_writedata(file, int32_t(bytes.size()), bytes.data(), pack);
    zu_filechunck_close(file);
}

// n rows of three floats.
Scn3dChunkWriteBytes vectors(const float* data, int32_t n)
{
    // A zero or negative n gives an empty buffer. With n = 2 the buffer is 24 bytes, and the loop
    // below places six floats at offsets 0, 4, up to 20.
    Scn3dChunkWriteBytes b(size_t(n > 0 ? n : 0) * rows::kPointRow);
    for (size_t i = 0; i < size_t(n > 0 ? n : 0) * 3; ++i) rows::putfloat(b.data() + 4 * i, data[i]);
    return b;
}

// Writes no MATE chunk at all when the scene has no materials. Otherwise each material adds its
// bitmap's output followed by a PMAT chunk of five integers, in index order, which the material
// indices in the face rows rely on.
void writematerials(zu_tscn3d* s, int32_t file)
{
    if (s->nbmaterial <= 0 || !s->material) return;
    zu_filechunck_openwrite(file, "MATE");
    zu_filechunck_writeint(file, s->nbmaterial);
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        const zu_tmaterial3d& m = s->material[i];
        zu_bitmap_savechunck(m.bitmap, file);
        zu_filechunck_openwrite(file, "PMAT");
        for (const int32_t v : {m.animtype, m.flags, m.animspeed, m.blocksizex, m.blocksizey})
            zu_filechunck_writeint(file, v);
        zu_filechunck_close(file);
    }
    zu_filechunck_close(file);
}

// Writes one object as a MODL chunk with its parts nested inside. Each count is taken as 0 when
// its array is null, so a stored count never promises rows that do not follow.
void writeobject(zu_tobj3d& o, int32_t file, int32_t pack)
{
    zu_filechunck_openwrite(file, "MODL");
    writename(file, o.name);
    chunk::writeint(file, "PACK", pack);
    chunk::writeint(file, "FLAG", int32_t(o.flag));
    zu_filechunck_openwrite(file, "HIER");
    zu_filechunck_writeint(file, o.parent);
    const int32_t nbchild = o.child ? o.nbchild : 0;
    zu_filechunck_writeint(file, nbchild);
    for (int32_t c = 0; c < nbchild; ++c) zu_filechunck_writeint(file, o.child[c]);
    zu_filechunck_close(file);
    chunk::writeint(file, "COLL", int32_t(o.collisionid));
    chunk::writeint(file, "ZLIM", o.zlimit);
    writefloats(file, "BARI", {o.posx, o.posy, o.posz});
    writefloats(file, "CENT", {o.sphposx, o.sphposy, o.sphposz});
    writefloats(file, "SPHE", {o.sphradius, o.sizex, o.sizey, o.sizez});

    const int32_t nbpoint = o.point ? o.nbpoint : 0;
    writeblock(file, "VERT", nbpoint, vectors(o.point, nbpoint), pack);
    const int32_t nbnormal = o.normal ? o.nbnormal : 0;
    // Unlike VERT, which is written even with a count of 0, normals get a chunk only when there
    // are some.
    if (nbnormal > 0) writeblock(file, "NPTS", nbnormal, vectors(o.normal, nbnormal), pack);

    const int32_t nbface = o.face ? o.nbface : 0;
    // The count must not be negative here, since the conversion to size_t would turn it into a
    // huge size.
    Scn3dChunkWriteBytes faces(size_t(nbface) * rows::kFaceRow);
    // Row f starts at f * 52 bytes, so face 3 is encoded at byte 156.
    for (int32_t f = 0; f < nbface; ++f) rows::encodeface(faces.data() + size_t(f) * rows::kFaceRow, o.face[f]);
    writeblock(file, "FACE", nbface, faces, pack);

    const int32_t nbcorner = o.corner ? o.nbcorner : 0;
    Scn3dChunkWriteBytes corners(size_t(nbcorner) * rows::kCornerRow);
    for (int32_t c = 0; c < nbcorner; ++c)
        rows::encodecorner(corners.data() + size_t(c) * rows::kCornerRow, o.corner[c]);
    writeblock(file, "PFCS", nbcorner, corners, pack);

    const int32_t nbkey = o.quaternkey ? o.nbquaternkey : 0;
    if (nbkey > 0) {
        Scn3dChunkWriteBytes keys(size_t(nbkey) * rows::kKeyRow);
        for (int32_t k = 0; k < nbkey; ++k) rows::encodequatern(keys.data() + size_t(k) * rows::kKeyRow, o.quaternkey[k]);
        writeblock(file, "QUAT", nbkey, keys, pack);
    }
    if (o.nbmorph > 0) {
        // The stored count is the number of morphs, not of rows: the block holds nbmorphpoint rows
        // of three floats, and is empty when there are no morph points.
        writeblock(file, "MRPH", o.nbmorph, vectors(o.morphpoint, o.morphpoint ? o.nbmorphpoint : 0), pack);
        // Morph normals are written only if the object also wrote NPTS. The -1 leaves out the
        // count.
        if (nbnormal > 0 && o.morphnormal && o.nbmorphnormal > 0)
            writeblock(file, "MPHN", -1, vectors(o.morphnormal, o.nbmorphnormal), pack);
    }
    zu_octree_savechunck(&o.octree, file);
    zu_field_savechunck(o.field, file);
    zu_filechunck_close(file);
}

}  // namespace

// Writes the whole scene as one SCEN chunk at the file's current place. A null scene still leaves
// an empty SCEN chunk.
int32_t zu_scn3d_savechunck(zu_tscn3d* s, int32_t file)
{
    zu_filechunck_openwrite(file, "SCEN");
    if (!s) return zu_filechunck_close(file);
    // Runs before any count or array of the scene is read, so everything below is written from the
    // state it leaves.
    zu_scn3d_check(s);
    // The system's method, or the stored bytes when it names none the packer has.
    int32_t pack = zu_sys_getpack();
    if (pack < 0 || pack > 6) pack = 0;
    // The reader chooses row layouts by version, so this number has to lie above the older-row
    // gates: the 28-byte keys written here need one above 6245.
    chunk::writeint(file, "VERS", zu_version::kNumber);
    writename(file, s->name);
    chunk::writeint(file, "PACK", pack);
    chunk::writeint(file, "FLAG", int32_t(s->flag));
    chunk::writeint(file, "NANI", s->nbkeymax);
    chunk::writeint(file, "CAMS", s->cameraspeed);
    chunk::writeint(file, "QUTS", s->quaternspeed);
    chunk::writeint(file, "MPHS", s->morphspeed);
    writematerials(s, file);

    zu_filechunck_openwrite(file, "OBJE");
    const int32_t nbobj3d = s->obj3d ? s->nbobj3d : 0;
    zu_filechunck_writeint(file, nbobj3d);
    for (int32_t i = 0; i < nbobj3d; ++i) writeobject(s->obj3d[i], file, pack);
    zu_filechunck_close(file);

    // At scene level HIER lists the root objects, while inside a MODL it holds the parent and the
    // children.
    zu_filechunck_openwrite(file, "HIER");
    const int32_t nbroot = s->root ? s->nbroot : 0;
    zu_filechunck_writeint(file, nbroot);
    for (int32_t r = 0; r < nbroot; ++r) zu_filechunck_writeint(file, s->root[r]);
    zu_filechunck_close(file);

    const int32_t nbcamera = s->camerakey ? s->nbcamerakey : 0;
    // The camera chunk is left out when there are no keys, as QUAT is for an object.
    if (nbcamera > 0) {
        Scn3dChunkWriteBytes keys(size_t(nbcamera) * rows::kKeyRow);
        for (int32_t k = 0; k < nbcamera; ++k) rows::encodecamera(keys.data() + size_t(k) * rows::kKeyRow, s->camerakey[k]);
        writeblock(file, "CANI", nbcamera, keys, pack);
    }
    zu_geom_savechunck(s->geom, file);
    return zu_filechunck_close(file);
}

// A null name does nothing, but a null scene still produces a file, holding just the empty SCEN
// chunk.
int32_t zu_scn3d_save(zu_tscn3d* s, const char* name)
{
    if (!name) return 0;
    // Written beside the old file and put in its place when complete.
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return 0;
    zu_scn3d_savechunck(s, file);
    zu_file_close(file);
    return 0;
}
