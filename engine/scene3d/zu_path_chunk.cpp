// The PT3D reader and writer (see zu_path.h).
//
// Keys are encoded field by field into a little-endian buffer that is written
// as one data block, and decoded from one the same way; the path's rows are
// never written or read as raw memory.
#include <climits>
#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_path.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_syslog.h"
#include "zu_version.h"

namespace chunk = zu_render3dchunk;

namespace {

using PathChunkBytes = std::vector<uint8_t>;

constexpr const char* kPathChunkSource = "zu_path";
constexpr const char* kPathChunkLoader = "zu_path_loadchunck";
constexpr const char* kChunk = "PT3D";
constexpr int32_t kFloats = 7;      // x, y, z, ax, ay, az, spare
constexpr int32_t kLastMethod = 6;  // the packer's methods are 0 to 6

void putfloat(uint8_t* p, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    for (int32_t i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

float getfloat(const uint8_t* p)
{
    const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f = 0.0f;
    std::memcpy(&f, &v, 4);
    return f;
}

void encodekey(uint8_t* p, const zu_tcamerakey& k)
{
    const float v[kFloats] = {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.unused};
    for (int32_t i = 0; i < kFloats; ++i) putfloat(p + 4 * i, v[i]);
}

// A key row of the current layout, or of the older one with its fourth
// float dropped.
void decodekey(const uint8_t* p, bool old, zu_tcamerakey& k)
{
    float v[kFloats];
    for (int32_t i = 0; i < kFloats; ++i) v[i] = getfloat(p + 4 * (old && i >= 3 ? i + 1 : i));
    k = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

class path_chunk_reader {
public:
    path_chunk_reader(int32_t file, int32_t limit) : file(file), limit(limit) {}
    zu_tpath* read(int32_t offset);

private:
    int32_t file;
    int32_t limit;
    int32_t opened = 0;
    int32_t version = 0;
    int32_t pack = 0;
    zu_tpath* p = nullptr;

    int32_t open(const char* tag, int32_t offset, int32_t* body)
    {
        const int32_t start = chunk::open(file, limit, tag, offset, body);
        if (start >= 0) ++opened;
        return start;
    }
    void close()
    {
        if (opened <= 0) return;
        --opened;
        zu_filechunck_close(file);
    }
    zu_tpath* fail()
    {
        while (opened > 0) close();
        if (p) {
            p->ref = 0;
            zu_path_free(p);
            p = nullptr;
        }
        return nullptr;
    }
    zu_tpath* damaged(const char* tag)
    {
        zu_report_chunkdamaged(kPathChunkLoader, tag, kChunk);
        return fail();
    }
    // The first int32 of the child chunk: 1 read, 0 missing, -1 too short.
    int32_t readint(const char* tag, int32_t* value)
    {
        int32_t body = 0;
        if (open(tag, 0, &body) < 0) return 0;
        const bool whole = body >= 4;
        if (whole) zu_filechunck_readint(file, value);
        close();
        return whole ? 1 : -1;
    }
    void readname();
    bool readkeys(int32_t n, PathChunkBytes& out);
};

void path_chunk_reader::readname()
{
    char text[ZU_FILECHUNCK_STRINGSIZE];
    std::memset(text, 0, sizeof text);
    int32_t body = 0;
    if (open("NAME", 0, &body) < 0) return;
    if (version < ZU_PATH_VERSIONPACKEDNAME) {
        const int32_t n = body < ZU_FILECHUNCK_STRINGSIZE ? body : ZU_FILECHUNCK_STRINGSIZE;
        if (n > 0) zu_filechunck_read(file, text, n);
    } else if (body >= 4) {
        zu_filechunck_readpackedstring(file, text);
    }
    close();
    text[ZU_PATH_NAMESIZE - 1] = 0;
    zu_str_copy(p->name, text);
}

// The QUAT block of n keys, unpacked into out (exactly n rows, empty when
// QUAT is missing); false when the block does not hold exactly n rows.
bool path_chunk_reader::readkeys(int32_t n, PathChunkBytes& out)
{
    const int32_t row = version >= ZU_PATH_VERSIONKEY28 ? ZU_PATH_KEYROW : ZU_PATH_OLDKEYROW;
    const int64_t bytes = int64_t(n) * row;
    int32_t body = 0;
    if (open("QUAT", 0, &body) < 0) return true;
    bool good = bytes <= INT32_MAX;
    if (good && pack == 0) good = body == bytes;
    if (good && bytes > 0 && !zu_mem_canalloc(uint32_t(bytes))) {
        zu_report_toolarge(kPathChunkLoader, bytes);
        good = false;
    }
    if (good && bytes > 0) {
        out.assign(size_t(bytes), 0);
        PathChunkBytes packed(static_cast<size_t>(body), 0);
        good = body > 0 && zu_filechunck_read(file, packed.data(), body) == body;
        if (good && pack == 0) {
            out = packed;
        } else if (good) {
            // Every packed byte is used by exactly the n rows.
            const uint8_t* from = packed.data();
            uint8_t* to = out.data();
            good = zu_crunch_unpack(&from, &to, int32_t(bytes), pack, body) == 0 && from == packed.data() + body &&
                   to == out.data() + bytes;
        }
    } else if (good) {
        good = body == 0;
    }
    close();
    if (!good) out.clear();
    return good;
}

zu_tpath* path_chunk_reader::read(int32_t offset)
{
    int32_t body = 0;
    if (open(kChunk, offset, &body) < 0) return zu_report_chunknotfound(nullptr, kPathChunkLoader, kChunk);
    if (readint("VERS", &version) < 0) return damaged("VERS");
    const int32_t havepack = readint("PACK", &pack);
    if (havepack == 0) return fail();
    if (havepack < 0 || pack < 0 || pack > kLastMethod) return damaged("PACK");
    p = zu_path_new();
    if (!p) return fail();
    readname();
    int32_t speed = 0;
    if (readint("SPED", &speed) < 0) return damaged("SPED");
    p->animationspeed = static_cast<uint32_t>(speed);
    int32_t n = 0;
    if (readint("NQUT", &n) < 0 || n < 0) return damaged("NQUT");
    PathChunkBytes keys;
    if (!readkeys(n, keys)) return damaged("QUAT");
    if (n > 0) {
        const int64_t size = int64_t(n) * int64_t(sizeof(zu_tcamerakey));
        if (size > INT32_MAX || !zu_mem_canalloc(uint32_t(size))) {
            zu_report_toolarge(kPathChunkLoader, size);
            return fail();
        }
        void* rows = nullptr;
        if (!zu_array_createdebug(&p->nbkey, &rows, int32_t(sizeof(zu_tcamerakey)), n, kPathChunkSource, __LINE__))
            return fail();
        p->key = static_cast<zu_tcamerakey*>(rows);
    }
    if (!keys.empty()) {
        const bool old = version < ZU_PATH_VERSIONKEY28;
        const size_t row = old ? ZU_PATH_OLDKEYROW : ZU_PATH_KEYROW;
        for (int32_t i = 0; i < n; ++i) decodekey(keys.data() + size_t(i) * row, old, p->key[i]);
    }
    close();
    zu_tpath* path = p;
    p = nullptr;
    return path;
}

}  // namespace

zu_tpath* zu_path_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    path_chunk_reader in(file, size);
    return in.read(offset);
}

zu_tpath* zu_path_load(const char* name)
{
    return chunk::loadfile(name, zu_path_loadchunck);  // null when missing or empty
}

int32_t zu_path_savechunck(zu_tpath* path, int32_t file)
{
    zu_filechunck_openwrite(file, kChunk);
    if (!path) return zu_filechunck_close(file);
    const int32_t n = path->key ? path->nbkey : 0;
    PathChunkBytes keys(size_t(n > 0 ? n : 0) * ZU_PATH_KEYROW);
    for (int32_t i = 0; i < n; ++i) encodekey(keys.data() + size_t(i) * ZU_PATH_KEYROW, path->key[i]);
    // The system's method, or the stored bytes when it names none the packer
    // has or the packer refuses these bytes: PACK names what QUAT holds.
    int32_t pack = zu_sys_getpack();
    if (pack < 0 || pack > kLastMethod) pack = 0;
    PathChunkBytes block = keys;
    if (pack != 0 && !keys.empty()) {
        block.assign(size_t(zu_crunch_getsize(int32_t(keys.size()))), 0);
        int32_t size = int32_t(keys.size());
        if (zu_crunch_pack(keys.data(), nullptr, block.data(), 0, &size, pack) == 0) {
            block.resize(size_t(size));
        } else {
            pack = 0;
            block = keys;
        }
    }
    chunk::writeint(file, "VERS", zu_version::kNumber);
    chunk::writeint(file, "PACK", pack);
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, path->name);
    zu_filechunck_close(file);
    chunk::writeint(file, "SPED", static_cast<int32_t>(path->animationspeed));
    chunk::writeint(file, "NQUT", n);
    zu_filechunck_openwrite(file, "QUAT");
    if (!block.empty()) zu_filechunck_write(file, block.data(), int32_t(block.size()));
    zu_filechunck_close(file);
    return zu_filechunck_close(file);
}

void zu_path_save(zu_tpath* path, const char* name)
{
    // Written beside the old file and put in its place when complete.
    chunk::savefile(path, name, zu_path_savechunck);
}
