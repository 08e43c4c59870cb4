// Skins: the SKIN chunk (see zu_skin.h).
//
// SKIN (or the older tag WMDL) holds VERS, PACK (not read), three SCEN chunks
// (levels 0, 1, 2; an empty one for a missing level), three WELD chunks (row
// count; per row a header of link count, first object and second object, then
// the links as pairs of vertex indices) and ANIM (row count; per row the name,
// blend mode, blend-from row, first key, key count and event key).
//
// Decisions of this module:
// - Every count is checked against the bytes its chunk holds before anything
//   is allocated: weld rows against their headers, each row's links against
//   the bytes left, animation rows against their smallest stored size. A
//   count that does not fit is damage: "zu_skin_loadchunck() error: [<tag>]
//   damaged in [SKIN]!", every chunk the reader opened is closed and nothing
//   it read is kept.
// - A level is attached only when the level below it is: a SCEN that is
//   missing, empty or refused by the scene reader (which prints its own line)
//   leaves its level empty, and the scenes read above it are freed.
// - Weld rows are clamped against the scene of their level as the skin check
//   does: object indices into the scene's objects, vertex indices into their
//   object's points. The rows of a level without objects are dropped, and the
//   links of a row whose object has no points.
// - The fixed 256- and 512-byte names are cut to their buffer and terminated.
// - Animation rows: a negative first key or key count, or a row ending past
//   the largest int, is damage; a blend-from row outside -1 .. count - 1 reads
//   as -1, an event key outside 0 .. key count - 1 as 0.
// - The scenes are registered with the world only once the whole chunk has
//   been read, so that a refused chunk leaves the world as it was.
// - Saves by file name write through the file layer's replace mode: the old
//   file stays until the new one is complete.
#include <climits>
#include <initializer_list>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_version.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kSkinChunkSource = "zu_skin";
constexpr const char* kSkinChunkLoader = "zu_skin_loadchunck";
// Stored sizes in bytes.
constexpr int32_t kSkinChunkInt = 4;
constexpr int32_t kSkinChunkLinkRow = 2 * kSkinChunkInt;
constexpr int32_t kOldAnimRow = ZU_SKIN_OLDANIMNAMESIZE + 3 * kSkinChunkInt;
constexpr int32_t kSkinChunkPackedMin = 4;  // the two sizes of a packed string

// Whether n rows of that size can be had (a console line when not).
bool skin_chunk_canalloc(int64_t n, size_t size)
{
    const int64_t bytes = n * int64_t(size);
    if (bytes <= INT32_MAX && zu_mem_canalloc(uint32_t(bytes))) return true;
    return zu_report_toolarge(false, kSkinChunkLoader, bytes);
}

int32_t clampindex(int32_t value, int32_t count)
{
    return value < 0 ? 0 : value >= count ? count - 1 : value;
}

class skin_chunk_reader : zu_tchunkcursor {
public:
    skin_chunk_reader(int32_t file, int32_t limit) : zu_tchunkcursor(file, limit) {}
    zu_tskin* read(int32_t start, int32_t* damaged);

private:
    int32_t version = 0;
    const char* tag = "SKIN";
    zu_tskin* skin = nullptr;

    bool damaged(const char* name)
    {
        zu_report_chunkdamaged(kSkinChunkLoader, name, tag);
        return false;
    }
    zu_tskin* fail()
    {
        while (opened > 0) close();
        if (skin) {
            // Nothing is registered yet: the scenes are the skin's own.
            skin->ref = 0;
            zu_skin_free(nullptr, skin);
            skin = nullptr;
        }
        return nullptr;
    }
    void readscenes();
    bool readwelds();
    bool readweld(int32_t level, int32_t body);
    bool readanims();
    bool readanimname(zu_tskinanim& row, int64_t* left);
};

void skin_chunk_reader::readscenes()
{
    int32_t offset = 0;
    bool attach = true;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        int32_t body = 0;
        if (open("SCEN", offset, &body) < 0) return;
        const int32_t end = close();
        zu_tscn3d* scene = body > 0 ? zu_scn3d_loadchunck(file, limit, offset) : nullptr;
        offset = end;
        if (!scene) {
            attach = false;
        } else if (attach) {
            skin->scn3d[level] = scene;
        } else {
            zu_scn3d_free(scene);
        }
    }
}

bool skin_chunk_reader::readweld(int32_t level, int32_t body)
{
    const int32_t header = version < ZU_SKIN_VERSIONWELDROW ? 4 * kSkinChunkInt : 3 * kSkinChunkInt;
    int64_t left = int64_t(body) - kSkinChunkInt;
    const int32_t n = body >= kSkinChunkInt ? readint() : 0;
    if (left < 0 || n < 0 || int64_t(n) * header > left) return damaged("WELD");
    if (n == 0) return true;
    if (!skin_chunk_canalloc(n, sizeof(zu_tskinweld))) return false;
    void* data = nullptr;
    if (!zu_array_createdebug(&skin->nbweld[level], &data, int32_t(sizeof(zu_tskinweld)), n, kSkinChunkSource,
                              __LINE__))
        return false;
    skin->weld[level] = static_cast<zu_tskinweld*>(data);
    const zu_tscn3d* scene = skin->scn3d[level];
    const int32_t nbobj3d = scene ? scene->nbobj3d : 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (left < header) return damaged("WELD");
        left -= header;
        int32_t count = 0, src = 0, dst = 0;
        if (version < ZU_SKIN_VERSIONWELDCOUNT) {
            readint();  // the link count, stored twice: the second one holds
            src = readint();
            count = readint();
            dst = readint();
        } else {
            count = readint();
            src = readint();
            dst = readint();
            if (version < ZU_SKIN_VERSIONWELDROW) readint();
        }
        if (count < 0 || int64_t(count) * kSkinChunkLinkRow > left) return damaged("WELD");
        left -= int64_t(count) * kSkinChunkLinkRow;
        if (nbobj3d <= 0) {
            for (int32_t k = 0; k < 2 * count; ++k) readint();
            continue;
        }
        zu_tskinweld& row = skin->weld[level][kept++];
        row.srcobj3d = clampindex(src, nbobj3d);
        row.dstobj3d = clampindex(dst, nbobj3d);
        const int32_t nbsrc = scene->obj3d[row.srcobj3d].nbpoint;
        const int32_t nbdst = scene->obj3d[row.dstobj3d].nbpoint;
        if (count == 0 || nbsrc <= 0 || nbdst <= 0) {
            for (int32_t k = 0; k < 2 * count; ++k) readint();
            continue;
        }
        if (!skin_chunk_canalloc(count, sizeof(zu_tskinweldlink))) return false;
        row.links = zu_xarray_newarraydebug(int32_t(sizeof(zu_tskinweldlink)), kSkinChunkSource, __LINE__);
        if (!row.links || !zu_xarray_insertblockdebug(row.links, 0, count, kSkinChunkSource, __LINE__)) return false;
        for (int32_t k = 0; k < count; ++k) {
            auto* link = static_cast<zu_tskinweldlink*>(zu_xarray_getcell(row.links, k, 0));
            link->srcvertex = clampindex(readint(), nbsrc);
            link->dstvertex = clampindex(readint(), nbdst);
        }
    }
    // The rows of a level without objects are gone: the table keeps the others.
    if (kept == 0) {
        zu_array_freedebug(&skin->nbweld[level], reinterpret_cast<void**>(&skin->weld[level]), kSkinChunkSource,
                           __LINE__);
    } else if (kept < n) {
        void* rows = skin->weld[level];
        zu_array_aquiredebug(kept, &rows, int32_t(sizeof(zu_tskinweld)), kSkinChunkSource, __LINE__);
        if (!rows) return false;
        skin->weld[level] = static_cast<zu_tskinweld*>(rows);
        skin->nbweld[level] = kept;
    }
    return true;
}

bool skin_chunk_reader::readwelds()
{
    int32_t offset = 0;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        int32_t body = 0;
        if (open("WELD", offset, &body) < 0) return true;
        if (!readweld(level, body)) return false;
        offset = close();
    }
    return true;
}

bool skin_chunk_reader::readanimname(zu_tskinanim& row, int64_t* left)
{
    if (version < ZU_SKIN_VERSIONANIMROW) {
        zu_filechunck_read(file, row.name, ZU_SKIN_OLDANIMNAMESIZE);
        row.name[ZU_SKIN_OLDANIMNAMESIZE - 1] = 0;
        *left -= ZU_SKIN_OLDANIMNAMESIZE;
    } else if (version < ZU_SKIN_VERSIONPACKEDNAME) {
        zu_filechunck_readstring(file, row.name);
        row.name[ZU_SKIN_ANIMNAMESIZE - 1] = 0;
        *left -= ZU_FILECHUNCK_STRINGSIZE;
    } else {
        if (*left < kSkinChunkPackedMin) return damaged("ANIM");
        const int32_t used = zu_filechunck_readpackedstring(file, row.name);
        if (used > *left) return damaged("ANIM");
        *left -= used;
    }
    return *left >= 0 || damaged("ANIM");
}

bool skin_chunk_reader::readanims()
{
    int32_t body = 0;
    if (open("ANIM", 0, &body) < 0) return true;
    int64_t left = int64_t(body) - kSkinChunkInt;
    const int32_t n = body >= kSkinChunkInt ? readint() : 0;
    // The smallest a row can be stored in.
    int64_t row = kOldAnimRow;
    if (version >= ZU_SKIN_VERSIONANIMROW) {
        row =
            (version < ZU_SKIN_VERSIONPACKEDNAME ? ZU_FILECHUNCK_STRINGSIZE : kSkinChunkPackedMin) + 3 * kSkinChunkInt;
        if (version >= ZU_SKIN_VERSIONANIMBLEND) row += kSkinChunkInt;
        if (version >= ZU_SKIN_VERSIONANIMBLENDANIM) row += kSkinChunkInt;
    }
    if (left < 0 || n < 0 || int64_t(n) * row > left) return damaged("ANIM");
    if (n > 0) {
        if (!skin_chunk_canalloc(n, sizeof(zu_tskinanim))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&skin->nbanim, &data, int32_t(sizeof(zu_tskinanim)), n, kSkinChunkSource, __LINE__))
            return false;
        skin->anim = static_cast<zu_tskinanim*>(data);
    }
    for (int32_t i = 0; i < n; ++i) {
        zu_tskinanim& a = skin->anim[i];
        if (!readanimname(a, &left)) return false;
        const bool blend = version >= ZU_SKIN_VERSIONANIMBLEND;
        const bool blendanim = version >= ZU_SKIN_VERSIONANIMBLENDANIM;
        const int64_t ints = 3 + (blend ? 1 : 0) + (blendanim ? 1 : 0);
        if (left < ints * kSkinChunkInt) return damaged("ANIM");
        left -= ints * kSkinChunkInt;
        a.blend = blend ? readint() : 0;
        a.blendanim = blendanim ? readint() : -1;
        a.start = readint();
        a.size = readint();
        a.event = readint();
    }
    for (int32_t i = 0; i < n; ++i) {
        zu_tskinanim& a = skin->anim[i];
        if (a.start < 0 || a.size < 0 || int64_t(a.start) + a.size > INT32_MAX) return damaged("ANIM");
        if (a.blendanim < -1 || a.blendanim >= n) a.blendanim = -1;
        if (a.event < 0 || a.event >= a.size) a.event = 0;
    }
    close();
    return true;
}

zu_tskin* skin_chunk_reader::read(int32_t start, int32_t* damage)
{
    int32_t body = 0;
    if (open("SKIN", start, &body) < 0) {
        tag = "WMDL";
        if (open("WMDL", start, &body) < 0) return nullptr;
    }
    if (body == 0) return fail();
    skin = zu_skin_new();
    if (!skin) return fail();
    int32_t size = 0;
    if (open("VERS", 0, &size) >= 0) {
        if (size >= kSkinChunkInt) version = readint();
        close();
    }
    readscenes();
    if (!readwelds() || !readanims()) {
        if (damage) *damage = 1;
        return fail();
    }
    close();
    zu_tskin* out = skin;
    skin = nullptr;
    return out;
}

void writeweld(zu_tskin* skin, int32_t level, int32_t file)
{
    zu_filechunck_openwrite(file, "WELD");
    const int32_t n = skin->weld[level] ? skin->nbweld[level] : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < n; ++i) {
        const zu_tskinweld& row = skin->weld[level][i];
        const int32_t count = row.links ? zu_xarray_getnbcell(row.links) : 0;
        zu_filechunck_writeint(file, count);
        zu_filechunck_writeint(file, row.srcobj3d);
        zu_filechunck_writeint(file, row.dstobj3d);
        for (int32_t k = 0; k < count; ++k) {
            const auto* link = static_cast<const zu_tskinweldlink*>(zu_xarray_getcell(row.links, k, 0));
            zu_filechunck_writeint(file, link->srcvertex);
            zu_filechunck_writeint(file, link->dstvertex);
        }
    }
    zu_filechunck_close(file);
}

}  // namespace

zu_tskin* zu_skin_readchunck(int32_t file, int32_t limit, int32_t start, int32_t* damaged)
{
    if (damaged) *damaged = 0;
    skin_chunk_reader in(file, limit);
    return in.read(start, damaged);
}

void zu_skin_registerscn3d(zu_tworld3d* world, zu_tskin* skin)
{
    if (!world || !skin) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        const uint32_t bit = 1u << level;
        if (!skin->scn3d[level] || (skin->registered & bit)) continue;
        zu_world3d_insertscn3d(world, skin->scn3d[level]);
        skin->registered |= bit;
    }
}

zu_tskin* zu_skin_loadchunck(zu_tworld3d* world, int32_t file, int32_t limit, int32_t start)
{
    if (!world) return nullptr;
    zu_tskin* skin = zu_skin_readchunck(file, limit, start, nullptr);
    zu_skin_registerscn3d(world, skin);
    return skin;
}

int32_t zu_skin_savechunck(zu_tskin* skin, int32_t file)
{
    zu_filechunck_openwrite(file, "SKIN");
    if (!skin) return zu_filechunck_close(file);
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    zu_filechunck_writeintchunk(file, "PACK", 0);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) zu_scn3d_savechunck(skin->scn3d[level], file);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) writeweld(skin, level, file);
    zu_filechunck_openwrite(file, "ANIM");
    const int32_t n = skin->anim ? skin->nbanim : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < n; ++i) {
        const zu_tskinanim& a = skin->anim[i];
        zu_filechunck_writepackedstring(file, a.name);
        for (int32_t v : {a.blend, a.blendanim, a.start, a.size, a.event}) zu_filechunck_writeint(file, v);
    }
    zu_filechunck_close(file);
    return zu_filechunck_close(file);
}

zu_tskin* zu_skin_load(zu_tworld3d* world, const char* name)
{
    if (!world || !name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    zu_tskin* skin = zu_skin_loadchunck(world, file, size, 0);
    zu_file_close(file);
    return skin;
}

int32_t zu_skin_save(zu_tskin* skin, const char* name)
{
    if (!name) return 0;
    // Written beside the old file and put in its place when complete.
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return 0;
    zu_skin_savechunck(skin, file);
    zu_file_close(file);
    return 0;
}
