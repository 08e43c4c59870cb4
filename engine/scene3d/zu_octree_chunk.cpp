// The OTRE chunk (see zu_octree_chunk.h).
#include "zu_octree_chunk.h"

#include <cmath>
#include <vector>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_octree_internal.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_version.h"

namespace chunk = zu_render3dchunk;
using namespace zu_octreeinternal;

namespace {

constexpr const char* kOctreeChunkLoader = "zu_octree_loadchunck";

using chunk::bodyreader;

// With n of 0 neither the count nor the pointer is written, so the caller must pass fields that
// are already empty. The rows come back through a void pointer because the array call serves every
// element type.
bool createcells(int32_t* count, zu_toctreecell** cells, int32_t n)
{
    if (n <= 0) return true;
    void* data = nullptr;
    if (!zu_array_createdebug(count, &data, int32_t(sizeof(zu_toctreecell)), n, kSource, __LINE__)) return false;
    *cells = static_cast<zu_toctreecell*>(data);
    return true;
}

// The NODE body into the record; false on damage.
bool readnodes(bodyreader& in, zu_toctree* t, int32_t version)
{
    // Each read is preceded by a fits test, so a truncated or lying body ends in false instead of
    // a read past its end. On false the record may be half filled; the caller releases it through
    // damaged.
    if (!in.fits(4)) return false;
    const int32_t count = in.readint();
    // Level 4, position 12, three half sizes 12, sphere 4 and two counts 8 make 40 bytes; older
    // rows hold a single half size, hence 32.
    const int64_t rowbytes = version >= ZU_OCTREE_VERSIONSIZEXYZ ? 40 : 32;
    // Checked before anything is allocated, so a damaged count cannot ask for a huge array. The
    // product is taken in 64 bits: 100,000,000 rows of 40 bytes would already overflow 32.
    if (count < 0 || !in.fits(int64_t(count) * rowbytes)) return false;
    if (count == 0) return true;
    void* data = nullptr;
    if (!zu_array_createdebug(&t->nbnode, &data, int32_t(sizeof(zu_toctreenode)), count, kSource, __LINE__))
        return false;
    t->node = static_cast<zu_toctreenode*>(data);
    // Holds the row that claimed each node as a child, -1 while none has.
    std::vector<int32_t> parent(size_t(count), -1);
    for (int32_t i = 0; i < count; ++i) {
        // The test above counted fixed rows only; the child and include lists of earlier nodes
        // have used up bytes since.
        if (!in.fits(rowbytes)) return false;
        zu_toctreenode& n = t->node[i];
        // The node's fixed row in one read: level, position, size(s),
        // sphere, child and include counts.
        uint8_t row[40];
        in.readrow(row, int32_t(rowbytes));
        const uint8_t* p = row;
        n.level = bodyreader::getint(p);
        n.posx = bodyreader::getfloat(p + 4);
        n.posy = bodyreader::getfloat(p + 8);
        n.posz = bodyreader::getfloat(p + 12);
        n.sizex = bodyreader::getfloat(p + 16);
        p += 20;
        if (version >= ZU_OCTREE_VERSIONSIZEXYZ) {
            n.sizey = bodyreader::getfloat(p);
            n.sizez = bodyreader::getfloat(p + 4);
            p += 8;
        } else {
            // Older rows describe a cube, so the one half size serves all three axes.
            n.sizey = n.sizez = n.sizex;
        }
        n.sphere = bodyreader::getfloat(p);
        const int32_t nbchild = bodyreader::getint(p + 4);
        const int32_t nbinclude = bodyreader::getint(p + 8);
        for (const float f : {n.posx, n.posy, n.posz, n.sizex, n.sizey, n.sizez, n.sphere})
            if (!std::isfinite(f)) return false;
        if (n.level < 0 || n.level > ZU_OCTREE_LEVELMAX || nbchild < 0 || nbinclude < 0) return false;
        // Widened before adding, as two large counts could overflow 32 bits.
        if (!in.fits((int64_t(nbchild) + nbinclude) * 4)) return false;
        if (!createcells(&n.nbchild, &n.child, nbchild) || !createcells(&n.nbinclude, &n.include, nbinclude))
            return false;
        for (int32_t k = 0; k < nbchild; ++k) {
            // Links that only point forward, with one parent each, rule out cycles and shared
            // nodes, so a walk down the tree ends. With 5 rows, node 2 may claim 3 or 4, but not
            // 1, 2 or 5.
            const int32_t c = in.readint();
            // A child comes after its parent and has one parent only.
            if (c <= i || c >= count || parent[size_t(c)] >= 0) return false;
            parent[size_t(c)] = i;
            n.child[k].index = c;
        }
        for (int32_t k = 0; k < nbinclude; ++k) {
            n.include[k].index = in.readint();
            if (n.include[k].index < 0) return false;
        }
    }
    // Done in a second pass because children lie after their parent, so their levels are not yet
    // read when the links are. A parent on level 2 needs its children on level 3; nodes without a
    // parent are skipped.
    for (int32_t c = 0; c < count; ++c)
        if (parent[size_t(c)] >= 0 && t->node[c].level != t->node[parent[size_t(c)]].level + 1) return false;
    return true;
}

// The body is a count followed by that many item numbers, none of them negative.
bool readexcludes(bodyreader& in, zu_toctree* t)
{
    if (!in.fits(4)) return false;
    const int32_t count = in.readint();
    if (count < 0 || !in.fits(int64_t(count) * 4)) return false;
    if (!createcells(&t->nbexclude, &t->exclude, count)) return false;
    for (int32_t k = 0; k < count; ++k) {
        t->exclude[k].index = in.readint();
        if (t->exclude[k].index < 0) return false;
    }
    return true;
}

// Takes over t, which may be null or partly filled, and closes the OTRE level. A NODE or EXCL
// level must already be closed by the caller, or this close would end the wrong one.
zu_toctree* damaged(int32_t file, zu_toctree* t)
{
    if (t) {
        freelists(t);
        zu_mem_deallocdebug(t, kSource, __LINE__);
    }
    zu_filechunck_close(file);
    return zu_report_chunkdamaged(nullptr, kOctreeChunkLoader, "OTRE");
}

}  // namespace

zu_toctree* zu_octree_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    if (zu_filechunck_openread(file, size, "OTRE", offset) < 0)
        return zu_report_chunknotfound(nullptr, kOctreeChunkLoader, "OTRE");
    int32_t version = 0, nblevel = 0;
    // The result has more than two outcomes: MISSING leads to the silent refusal, while present
    // but not READ counts as damage further down.
    const int32_t hasversion = chunk::readint(file, size, "VERS", 0, &version);
    const int32_t haslevel = chunk::readint(file, size, "LEVL", 0, &nblevel);
    int32_t body = 0;
    const bool hasnode = chunk::open(file, size, "NODE", 0, &body) >= 0;
    // Opened only to learn that it exists; closing it returns to the OTRE level before the next
    // lookup.
    if (hasnode) zu_filechunck_close(file);
    int32_t exclbody = 0;
    const bool hasexcl = chunk::open(file, size, "EXCL", 0, &exclbody) >= 0;
    if (hasexcl) zu_filechunck_close(file);
    // A missing or too old version or a missing part: refused without a word
    // (a null octree's chunk has none of them).
    if (hasversion == chunk::MISSING || (hasversion == chunk::READ && version < ZU_OCTREE_VERSIONMIN) ||
        haslevel == chunk::MISSING || !hasnode || !hasexcl) {
        zu_filechunck_close(file);
        return nullptr;
    }
    if (hasversion != chunk::READ || haslevel != chunk::READ || nblevel < 0 || nblevel > ZU_OCTREE_LEVELMAX)
        return damaged(file, nullptr);

    // The memory must be cleared: when reading stops early, damaged frees the lists, and those not
    // yet reached have to be null.
    auto* t = static_cast<zu_toctree*>(zu_mem_clearallocdebug(sizeof(zu_toctree), kSource, __LINE__));
    if (!t) {
        zu_filechunck_close(file);
        return nullptr;
    }
    t->nblevel = nblevel;
    chunk::open(file, size, "NODE", 0, &body);
    bodyreader nodes{file, body};
    const bool nodesok = readnodes(nodes, t, version);
    // Closed before the result is looked at, so success and failure both go on from the OTRE
    // level.
    zu_filechunck_close(file);
    if (!nodesok) return damaged(file, t);
    chunk::open(file, size, "EXCL", 0, &exclbody);
    bodyreader excludes{file, exclbody};
    const bool excludesok = readexcludes(excludes, t);
    zu_filechunck_close(file);
    if (!excludesok) return damaged(file, t);
    zu_filechunck_close(file);
    return t;
}

// A null octree gives an empty OTRE chunk, which the loader turns back into null without a report.
// Nodes are written with three half sizes, so the version number stored must be at least
// ZU_OCTREE_VERSIONSIZEXYZ for the loader to expect 40 byte rows.
int32_t zu_octree_savechunck(zu_toctree* octree, int32_t file)
{
    zu_filechunck_openwrite(file, "OTRE");
    if (!octree) return zu_filechunck_close(file);
    chunk::writeint(file, "VERS", zu_version::kNumber);
    chunk::writeint(file, "LEVL", octree->nblevel);
    zu_filechunck_openwrite(file, "NODE");
    // A count without its array is written as 0, which keeps the stored count equal to the rows
    // that follow; the child, include and exclude lists do the same.
    const int32_t nbnode = octree->node ? octree->nbnode : 0;
    zu_filechunck_writeint(file, nbnode);
    for (int32_t i = 0; i < nbnode; ++i) {
        const zu_toctreenode& n = octree->node[i];
        const int32_t nbchild = n.child ? n.nbchild : 0;
        const int32_t nbinclude = n.include ? n.nbinclude : 0;
        zu_filechunck_writeint(file, n.level);
        for (const float f : {n.posx, n.posy, n.posz, n.sizex, n.sizey, n.sizez, n.sphere})
            zu_filechunck_writefloat(file, f);
        zu_filechunck_writeint(file, nbchild);
        zu_filechunck_writeint(file, nbinclude);
        for (int32_t k = 0; k < nbchild; ++k) zu_filechunck_writeint(file, n.child[k].index);
        for (int32_t k = 0; k < nbinclude; ++k) zu_filechunck_writeint(file, n.include[k].index);
    }
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "EXCL");
    const int32_t nbexclude = octree->exclude ? octree->nbexclude : 0;
    zu_filechunck_writeint(file, nbexclude);
    for (int32_t k = 0; k < nbexclude; ++k) zu_filechunck_writeint(file, octree->exclude[k].index);
    zu_filechunck_close(file);
    return zu_filechunck_close(file);
}

// The file is closed whether or not the chunk loads, and the tree returned does not depend on it.
// A null name or a file that does not open gives null.
zu_toctree* zu_octree_load(const char* name)
{
    if (!name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    zu_toctree* t = zu_octree_loadchunck(file, size, 0);
    zu_file_close(file);
    return t;
}

// A null octree still replaces the file, leaving an empty OTRE chunk in it; only a null name or a
// failed open writes nothing.
void zu_octree_save(zu_toctree* octree, const char* name)
{
    if (!name) return;
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_octree_savechunck(octree, file);
    zu_file_close(file);
}
