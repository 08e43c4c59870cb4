// The SCEN reader (see zu_scn3d_chunk.h).
//
// Decisions of this module:
// - Every data block's count is checked against the bytes its chunk stores
//   before anything is allocated (the stored bytes must hold count x row with
//   method 0, and can hold no more than 512 times their size packed), and a
//   block unpacks into exactly count x row bytes.
// - Damage is refused with "<reader>() error: [<tag>] damaged in [<parent>]!":
//   a count that does not fit its block, NPTS whose count is not the point
//   count, a face whose corner run leaves the corner list, a corner naming a
//   point that does not exist, a render mode above 25, a hierarchy naming an
//   object that does not exist, listing one twice or leaving one out, or
//   looping. Channel counts and material indices are clamped as the scene
//   check does, at every version.
// - A failed read closes every chunk it opened and frees the partial scene.
// - When the scene's HIER is missing, every object becomes a root and the
//   objects' child lists are emptied.
// - When an object's HIER is missing (a warning line), its parent stays -1,
//   as every object's starts, and it has no children: it reads as a root,
//   never as a child of object 0 (a parent of 0 would make a lone object its
//   own parent). The scene's root list must then name it, as for any root.
// - An empty BMPK chunk (a material without a bitmap) reads as no bitmap.
// - A damaged or refused OTRE, FIEL or GEOM leaves the object without its
//   octree or field tree, or the scene without its batches (each is rebuilt
//   from the scene); their readers print their own line.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_octree_chunk.h"
#include "zu_report.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_chunkrows.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace rows = zu_scn3drows;

namespace {

constexpr const char* kScn3dChunkReadSource = "zu_scn3d";
constexpr const char* kScn3dChunkReadLoader = "zu_scn3d_loadchunck";
constexpr int64_t kMaxPackRatio = 512;
constexpr int32_t kScn3dChunkReadRenderMax = 25;
constexpr int32_t kOldNameSize = 512;
constexpr int32_t kNotices = 8;

// A block's bytes: every byte is read into before it is used, so growing
// the buffer leaves the new bytes as they are instead of zeroing them (a
// scene of thousands of faces would be written twice).
template <class T>
struct uninitialised : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = uninitialised<U>;
    };
    uninitialised() = default;
    template <class U>
    uninitialised(const uninitialised<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using Scn3dChunkReadBytes = std::vector<uint8_t, uninitialised<uint8_t>>;

void warning(const char* tag)
{
    char text[128] = "";
    zu_str_copy(text, kScn3dChunkReadLoader);
    zu_str_append(text, "() warning: [");
    zu_str_append(text, tag);
    zu_str_append(text, "] not found!");
    zu_report_printcolor(text, zu_color::kDarkRed);
}

void errorline(const char* what)
{
    char text[128] = "";
    zu_str_copy(text, kScn3dChunkReadLoader);
    zu_str_append(text, "() error: ");
    zu_str_append(text, what);
    zu_report_printcolor(text, zu_color::kDarkRed);
}

// The progress notices of a list: one whenever index x 8 / count reaches the
// number already raised, at most 8.
struct notices {
    const char* text;
    int32_t count;
    int32_t raised = 0;
    void at(int32_t index)
    {
        if (raised < kNotices && count > 0 && int64_t(index) * kNotices / count >= raised) {
            zu_sys_launchprogressbar(text);
            ++raised;
        }
    }
};

// The old render-mode tables: pairs (old mode, new mode); a mode not listed
// becomes 12.
constexpr uint8_t kTable1[][2] = {{0, 2},   {1, 3},   {2, 4},   {3, 7},   {4, 8},   {5, 9},
                                  {7, 13},  {8, 14},  {9, 18},  {10, 18}, {11, 19}, {12, 20},
                                  {13, 21}, {14, 25}, {15, 25}, {16, 23}, {17, 19}};
constexpr uint8_t kTable2[][2] = {{0, 2},   {1, 3},   {2, 4},   {3, 4},   {4, 6},   {5, 7},   {6, 8},
                                  {7, 9},   {8, 10},  {9, 11},  {11, 13}, {12, 14}, {13, 15}, {14, 16},
                                  {15, 18}, {16, 19}, {17, 20}, {18, 21}, {19, 22}, {20, 23}, {21, 25},
                                  {22, 19}, {23, 19}, {24, 21}, {25, 22}, {26, 23}, {27, 20}};
constexpr uint8_t kTable3[][2] = {{0, 0},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},
                                  {7, 8},   {8, 9},   {9, 10},  {10, 11}, {12, 13}, {13, 14}, {14, 15},
                                  {15, 16}, {16, 18}, {17, 19}, {18, 20}, {19, 21}, {20, 22}, {21, 23},
                                  {22, 25}, {23, 19}, {24, 20}, {25, 21}, {26, 22}, {27, 23}, {28, 20},
                                  {29, 19}, {30, 20}, {31, 21}, {32, 22}, {33, 23}, {34, 20}};
constexpr uint8_t kUnlisted = 12;

template <size_t N>
uint8_t renumber(const uint8_t (&table)[N][2], uint8_t mode)
{
    for (const auto& row : table)
        if (row[0] == mode) return row[1];
    return kUnlisted;
}

class scn3d_chunk_read_reader : zu_tchunkcursor {
public:
    scn3d_chunk_read_reader(int32_t file, int32_t limit) : zu_tchunkcursor(file, limit) {}
    zu_tscn3d* read(int32_t offset);

private:
    int32_t version = 0;
    int32_t pack = 2;
    zu_tscn3d* s = nullptr;

    enum block : int32_t { MISSING = -1, DAMAGED = 0, READ = 1 };

    // The first int32 of the child chunk; false when it is missing.
    bool readint(const char* tag, int32_t* value)
    {
        *value = 0;
        int32_t body = 0;
        if (open(tag, 0, &body) < 0) return false;
        if (body >= 4) zu_filechunck_readint(file, value);
        close();
        return true;
    }
    // Up to n floats of the child chunk (the rest 0); false when it is missing.
    bool readfloats(const char* tag, float* out, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) out[i] = 0.0f;
        int32_t body = 0;
        if (open(tag, 0, &body) < 0) return false;
        for (int32_t i = 0; i < n && body >= 4 * (i + 1); ++i) zu_filechunck_readfloat(file, &out[i]);
        close();
        return true;
    }
    // A name chunk's text: the fixed 512-byte field before the packed strings,
    // terminated and cut to size - 1 characters.
    bool readname(char* out, int32_t size)
    {
        char text[ZU_FILECHUNCK_STRINGSIZE];
        std::memset(text, 0, sizeof text);
        int32_t body = 0;
        if (open("NAME", 0, &body) < 0) return false;
        if (version < rows::kVersionFixedName) {
            const int32_t n = body < kOldNameSize ? body : kOldNameSize;
            if (n > 0) zu_filechunck_read(file, text, n);
        } else if (body >= 4) {
            zu_filechunck_readpackedstring(file, text);
        }
        close();
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
        if (int32_t(std::strlen(text)) >= size) text[size - 1] = 0;
        std::memcpy(out, text, size_t(size));
        out[size - 1] = 0;
        return true;
    }

    // A data block chunk: an int32 count (unless rows is given, for MPHN)
    // and the rows packed with the scene's method. The block's bytes go to
    // out, exactly rows x rowbytes of them, where rows is count x multiple.
    int32_t readblock(const char* tag, int32_t rowbytes, int64_t multiple, int32_t* count, Scn3dChunkReadBytes& out,
                      int64_t givenrows = -1, const char* parent = "MODL");
    bool damaged(const char* tag, const char* parent)
    {
        zu_report_chunkdamaged(kScn3dChunkReadLoader, tag, parent);
        return false;
    }
    bool readmaterials();
    bool readmaterial(zu_tmaterial3d& m, int32_t* offset);
    bool readobjects();
    bool readobject(zu_tobj3d& o);
    bool readfaces(zu_tobj3d& o);
    bool readcorners(zu_tobj3d& o);
    bool readtracks(zu_tobj3d& o);
    bool readhierarchy();
    bool readcamera();
    void upgrade();
    bool checkfaces();
    bool checkforest();
    zu_tscn3d* fail()
    {
        while (opened > 0) close();
        if (s) {
            s->ref = 0;
            zu_scn3d_free(s);
            s = nullptr;
        }
        return nullptr;
    }
};

int32_t scn3d_chunk_read_reader::readblock(const char* tag, int32_t rowbytes, int64_t multiple, int32_t* count,
                                           Scn3dChunkReadBytes& out, int64_t givenrows, const char* parent)
{
    out.clear();
    if (count) *count = 0;
    int32_t body = 0;
    if (open(tag, 0, &body) < 0) return MISSING;
    int64_t stored = body;
    int64_t nrows = givenrows;
    if (givenrows < 0) {
        int32_t n = 0;
        if (body < 4) return close(), damaged(tag, parent), DAMAGED;
        zu_filechunck_readint(file, &n);
        stored -= 4;
        if (n < 0) return close(), damaged(tag, parent), DAMAGED;
        if (count) *count = n;
        nrows = int64_t(n) * multiple;
    }
    const int64_t bytes = nrows * rowbytes;
    const int64_t room = pack == 0 ? stored : stored * kMaxPackRatio;
    if (bytes > room || bytes > INT32_MAX) return close(), damaged(tag, parent), DAMAGED;
    if (bytes > 0 && !zu_mem_canalloc(uint32_t(bytes))) {
        zu_report_toolarge(kScn3dChunkReadLoader, bytes);
        return close(), DAMAGED;
    }
    bool good = true;
    if (bytes > 0) {
        out.resize(size_t(bytes));
        if (pack == 0) {
            good = zu_filechunck_read(file, out.data(), int32_t(bytes)) == int32_t(bytes);
        } else {
            // An unpacker may stop short of the block: its bytes start as zeros.
            std::memset(out.data(), 0, size_t(bytes));
            Scn3dChunkReadBytes packed(static_cast<size_t>(stored));
            good = zu_filechunck_read(file, packed.data(), int32_t(stored)) == int32_t(stored);
            const uint8_t* from = packed.data();
            uint8_t* to = out.data();
            good = good && zu_crunch_unpack(&from, &to, int32_t(bytes), pack, int32_t(stored)) == 0;
        }
    }
    close();
    if (!good) {
        out.clear();
        damaged(tag, parent);
        return DAMAGED;
    }
    return READ;
}

// -------------------------------------------------------------- materials

bool scn3d_chunk_read_reader::readmaterial(zu_tmaterial3d& m, int32_t* offset)
{
    int32_t body = 0;
    if (open("BMPK", *offset, &body) < 0) {
        zu_report_chunknotfound(kScn3dChunkReadLoader, "BMPK", "MATE");
        return false;
    }
    const int32_t after = close();
    // An empty BMPK is a material without a bitmap.
    if (body > 0) {
        m.bitmap = zu_bitmap_loadchunck(file, limit, *offset);
        if (!m.bitmap) return zu_report_chunknotloaded(false, kScn3dChunkReadLoader, "BMPK", "MATE");
    }
    *offset = after;
    if (open("PMAT", after, &body) < 0) {
        zu_report_chunkoptional(kScn3dChunkReadLoader, "PMAT", "MATE");
        return true;
    }
    int32_t v[6] = {0, 0, 0, 0, 0, 0};
    const int32_t first = version < 4870 ? 0 : 1;  // older rows lead with a dropped int32
    for (int32_t i = first; i < 6 && body >= 4 * (i - first + 1); ++i) zu_filechunck_readint(file, &v[i]);
    *offset = close();
    m.animtype = v[1];
    m.flags = v[2];
    m.animspeed = v[3];
    m.blocksizex = v[4];
    m.blocksizey = v[5];
    if (version < 1302) zu_material3d_check(&m);
    if (version < 5638) m.flags = m.animspeed = m.blocksizex = m.blocksizey = 0;
    return true;
}

bool scn3d_chunk_read_reader::readmaterials()
{
    int32_t body = 0;
    if (open("MATE", 0, &body) < 0) return true;
    int32_t count = 0;
    if (body >= 4) zu_filechunck_readint(file, &count);
    // Each material takes one chunk header at least.
    if (body < 4 || count < 0 || int64_t(count) * ZU_FILECHUNCK_HEADER > body - 4)
        return damaged("MATE", nullptr);
    if (count > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&s->nbmaterial, &data, int32_t(sizeof(zu_tmaterial3d)), count, kScn3dChunkReadSource,
                                  __LINE__))
            return false;
        s->material = static_cast<zu_tmaterial3d*>(data);
    }
    notices progress{"Loading material3d...", count};
    int32_t offset = 4;
    for (int32_t i = 0; i < count; ++i) {
        progress.at(i);
        if (!readmaterial(s->material[i], &offset)) return false;
    }
    close();
    return true;
}

// ---------------------------------------------------------------- objects

bool scn3d_chunk_read_reader::readfaces(zu_tobj3d& o)
{
    int32_t row = rows::kFaceRow;
    if (version < rows::kVersionFaceRow68) row = 44;
    else if (version < rows::kVersionFaceRow48) row = 68;
    else if (version < rows::kVersionFaceRow52) row = 48;
    Scn3dChunkReadBytes b;
    int32_t n = 0;
    const int32_t got = readblock("FACE", row, 1, &n, b);
    if (got == MISSING) zu_report_chunknotfound(kScn3dChunkReadLoader, "FACE");
    if (got != READ) return false;
    if (n == 0) return true;
    void* data = nullptr;
    if (!zu_array_createdebug(&o.nbface, &data, int32_t(sizeof(zu_tobj3dface)), n, kScn3dChunkReadSource, __LINE__))
        return false;
    o.face = static_cast<zu_tobj3dface*>(data);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = b.data() + size_t(i) * size_t(row);
        zu_tobj3dface& f = o.face[i];
        if (row == rows::kFaceRow) {
            rows::decodeface(p, f);
            continue;
        }
        f = zu_tobj3dface{};
        f.flag = rows::get32(p);
        if (row == 44) {
            f.nbchannel = p[9];
            f.render[0] = p[12];
            f.render[1] = p[16];
            std::memcpy(f.color[0], p + 20, 4);
            std::memcpy(f.color[1], p + 24, 4);
            f.nbcorner = uint16_t(rows::get16(p + 28));
            f.firstcorner = rows::get32(p + 32);
            f.material[0] = rows::getint(p + 36);
            f.material[1] = rows::getint(p + 40);
        } else if (row == 68) {
            f.nbchannel = p[9];
            for (int32_t c = 0; c < 4; ++c) f.render[c] = p[12 + 4 * c];
            for (int32_t c = 0; c < 4; ++c) std::memcpy(f.color[c], p + 28 + 4 * c, 4);
            f.nbcorner = uint16_t(rows::get16(p + 44));
            f.firstcorner = rows::get32(p + 48);
            for (int32_t c = 0; c < 4; ++c) f.material[c] = rows::getint(p + 52 + 4 * c);
        } else {
            f.nbchannel = p[5];
            f.nbcorner = uint16_t(rows::get16(p + 6));
            for (int32_t c = 0; c < 4; ++c) f.render[c] = p[8 + c];
            for (int32_t c = 0; c < 4; ++c) std::memcpy(f.color[c], p + 12 + 4 * c, 4);
            f.firstcorner = rows::get32(p + 28);
            for (int32_t c = 0; c < 4; ++c) f.material[c] = rows::getint(p + 32 + 4 * c);
        }
        f.effectchannel = 4;
        f.smoothing = 1;
    }
    return true;
}

bool scn3d_chunk_read_reader::readcorners(zu_tobj3d& o)
{
    int32_t row = rows::kCornerRow;
    if (version < rows::kVersionFaceRow68) row = 28;
    else if (version >= rows::kVersionFaceRow48 && version < rows::kVersionCornerRow44) row = 28;
    Scn3dChunkReadBytes b;
    int32_t n = 0;
    const int32_t got = readblock("PFCS", row, 1, &n, b);
    if (got == MISSING) zu_report_chunknotfound(kScn3dChunkReadLoader, "PFCS");
    if (got != READ) return false;
    if (n > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&o.nbcorner, &data, int32_t(sizeof(zu_tobj3dpointface)), n, kScn3dChunkReadSource,
                                  __LINE__))
            return false;
        o.corner = static_cast<zu_tobj3dpointface*>(data);
    }
    const auto fixed = [](const uint8_t* p) { return float(rows::getint(p)) / 65536.0f; };
    const auto short16 = [](const uint8_t* p) { return float(int16_t(uint16_t(rows::get16(p)))); };
    // Whether a corner names a point the object lacks, noted while decoding
    // (a face whose corner run leaves the list is reported first).
    bool badpoint = false;
    const uint32_t points = uint32_t(std::max(o.nbpoint, 0));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = b.data() + size_t(i) * size_t(row);
        zu_tobj3dpointface& c = o.corner[i];
        if (version >= rows::kVersionCornerRow44) {
            rows::decodecorner(p, c);
            badpoint |= c.point >= points;
            continue;
        }
        c = zu_tobj3dpointface{};
        c.point = rows::get32(p);
        std::memcpy(c.baked, p + 4, 4);
        if (version < rows::kVersionFaceRow68) {
            c.u[0] = fixed(p + 12), c.u[1] = fixed(p + 16), c.v[0] = fixed(p + 20), c.v[1] = fixed(p + 24);
        } else if (version < rows::kVersionFaceRow48) {
            c.u[0] = fixed(p + 12), c.u[1] = fixed(p + 16), c.v[0] = fixed(p + 28), c.v[1] = fixed(p + 32);
        } else {
            c.u[0] = short16(p + 12), c.u[1] = short16(p + 14), c.v[0] = short16(p + 20), c.v[1] = short16(p + 22);
        }
        badpoint |= c.point >= points;
    }
    // Every face's corner run lies inside the corner list, every corner
    // names a point of the object.
    for (int32_t f = 0; f < o.nbface; ++f)
        if (uint64_t(o.face[f].firstcorner) + o.face[f].nbcorner > uint64_t(o.nbcorner))
            return damaged("FACE", "MODL");
    if (badpoint) return damaged("PFCS", "MODL");
    return true;
}

// Rows of three floats (16 bytes on disc in old files) into a point list.
bool vectorsfrom(const Scn3dChunkReadBytes& b, int64_t n, bool old, int32_t* count, float** data)
{
    if (n <= 0) return true;
    void* cells = nullptr;
    if (!zu_array_createdebug(count, &cells, rows::kPointRow, int32_t(n), kScn3dChunkReadSource, __LINE__))
        return false;
    *data = static_cast<float*>(cells);
    const size_t row = old ? rows::kOldPointRow : rows::kPointRow;
    for (int64_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < 3; ++k) (*data)[i * 3 + k] = rows::getfloat(b.data() + size_t(i) * row + 4 * k);
    return true;
}

bool scn3d_chunk_read_reader::readtracks(zu_tobj3d& o)
{
    const bool oldvec = version <= rows::kVersionOldPoints;
    const int32_t vecrow = oldvec ? rows::kOldPointRow : rows::kPointRow;
    Scn3dChunkReadBytes b;
    int32_t n = 0;
    const bool oldkey = version <= rows::kVersionOldKeys;
    int32_t got = readblock("QUAT", oldkey ? rows::kOldKeyRow : rows::kKeyRow, 1, &n, b);
    if (got == DAMAGED) return false;
    if (got == READ && n > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&o.nbquaternkey, &data, int32_t(sizeof(zu_tquaternkey)), n, kScn3dChunkReadSource,
                                  __LINE__))
            return false;
        o.quaternkey = static_cast<zu_tquaternkey*>(data);
        for (int32_t i = 0; i < n; ++i) {
            float v[7];
            rows::decodekey(b.data() + size_t(i) * (oldkey ? rows::kOldKeyRow : rows::kKeyRow), oldkey, v);
            o.quaternkey[i] = zu_tquaternkey{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        }
    }
    got = readblock("MRPH", vecrow, o.nbpoint, &n, b);
    if (got == DAMAGED) return false;
    if (got == READ && n > 0) {
        o.nbmorph = n;
        if (!vectorsfrom(b, int64_t(n) * o.nbpoint, oldvec, &o.nbmorphpoint, &o.morphpoint)) return false;
        if (o.nbnormal > 0) {
            got = readblock("MPHN", vecrow, 1, nullptr, b, int64_t(n) * o.nbnormal);
            if (got == DAMAGED) return false;
            if (got == READ && !vectorsfrom(b, int64_t(n) * o.nbnormal, oldvec, &o.nbmorphnormal, &o.morphnormal))
                return false;
        }
    }
    return true;
}

bool scn3d_chunk_read_reader::readobject(zu_tobj3d& o)
{
    if (!readname(o.name, ZU_OBJ3D_NAMESIZE)) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "NAME");
    int32_t flag = 0;
    if (!readint("FLAG", &flag)) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "FLAG");
    uint32_t f = uint32_t(flag);
    if (version < 2054) f &= ~0x7cu;
    if (version < 4176) f &= ~0x84u;
    if (version < 5201 && (f & 0x40u)) f = (f & ~0x40u) | 0x80u;
    if (version < 6233) f &= ~0x200u;
    if (version < 6482) f &= ~0x800u;
    if (version < 6483) f &= ~0x400u;
    o.flag = f;

    const int32_t nbobj3d = s->nbobj3d;
    int32_t body = 0;
    if (open("HIER", 0, &body) < 0) {
        warning("HIER");
    } else {
        int32_t parent = 0, nbchild = 0;
        if (body >= 8) {
            zu_filechunck_readint(file, &parent);
            zu_filechunck_readint(file, &nbchild);
        }
        if (body < 8 || nbchild < 0 || int64_t(nbchild) * 4 > body - 8 || parent < -1 || parent >= nbobj3d)
            return close(), damaged("HIER", "MODL");
        o.parent = parent;
        if (nbchild > 0) {
            void* data = nullptr;
            if (!zu_array_createdebug(&o.nbchild, &data, 4, nbchild, kScn3dChunkReadSource, __LINE__))
                return close(), false;
            o.child = static_cast<int32_t*>(data);
            for (int32_t c = 0; c < nbchild; ++c) {
                zu_filechunck_readint(file, &o.child[c]);
                if (o.child[c] < 0 || o.child[c] >= nbobj3d) return close(), damaged("HIER", "MODL");
            }
        }
        close();
    }
    int32_t value = 0;
    if (!readint("COLL", &value)) warning("COLL");
    o.collisionid = uint32_t(value);
    readint("ZLIM", &o.zlimit);
    float v[4];
    if (!readfloats("BARI", v, 3)) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "BARI");
    o.posx = v[0], o.posy = v[1], o.posz = v[2];
    if (!readfloats("CENT", v, 3)) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "CENT");
    o.sphposx = v[0], o.sphposy = v[1], o.sphposz = v[2];
    if (!readfloats("SPHE", v, 4)) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "SPHE");
    o.sphradius = v[0];
    if (version < rows::kVersionRadiusOnly) o.sizex = o.sizey = o.sizez = v[0];
    else o.sizex = v[1], o.sizey = v[2], o.sizez = v[3];

    const bool oldvec = version <= rows::kVersionOldPoints;
    const int32_t vecrow = oldvec ? rows::kOldPointRow : rows::kPointRow;
    Scn3dChunkReadBytes b;
    int32_t n = 0;
    int32_t got = readblock("VERT", vecrow, 1, &n, b);
    if (got == DAMAGED || (got == READ && !vectorsfrom(b, n, oldvec, &o.nbpoint, &o.point))) return false;
    got = readblock("NPTS", vecrow, 1, &n, b);
    if (got == DAMAGED) return false;
    if (got == READ && n != o.nbpoint) return damaged("NPTS", "MODL");
    if (got == READ && !vectorsfrom(b, n, oldvec, &o.nbnormal, &o.normal)) return false;
    if (!readfaces(o) || !readcorners(o) || !readtracks(o)) return false;

    if (version > 1297 && open("OTRE", 0) >= 0) {
        close();
        zu_toctree* tree = zu_octree_loadchunck(file, limit, 0);
        if (tree) {
            o.octree = *tree;  // its lists now belong to the object
            zu_mem_deallocdebug(tree, kScn3dChunkReadSource, __LINE__);
        }
    }
    if (open("FIEL", 0) >= 0) {
        close();
        o.field = zu_field_loadchunck(file, limit, 0);
    }
    return true;
}

bool scn3d_chunk_read_reader::readobjects()
{
    int32_t body = 0;
    if (open("OBJE", 0, &body) < 0) {
        warning("OBJE");
        return true;
    }
    int32_t count = 0;
    if (body >= 4) zu_filechunck_readint(file, &count);
    if (body < 4 || count < 0 || int64_t(count) * ZU_FILECHUNCK_HEADER > body - 4) return damaged("OBJE", nullptr);
    if (count > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&s->nbobj3d, &data, int32_t(sizeof(zu_tobj3d)), count, kScn3dChunkReadSource,
                                  __LINE__))
            return false;
        s->obj3d = static_cast<zu_tobj3d*>(data);
        for (int32_t i = 0; i < count; ++i) s->obj3d[i].parent = -1;
    }
    notices progress{"Loading obj3d...", count};
    int32_t offset = 4;
    for (int32_t i = 0; i < count; ++i) {
        progress.at(i);
        if (open("MODL", offset) < 0) return zu_report_chunknotfound(false, kScn3dChunkReadLoader, "MODL", "OBJE");
        zu_tobj3d& o = s->obj3d[i];
        if (!readobject(o)) {
            // The failing object's lists go at once; the rest with the scene.
            zu_obj3d_freecontents(&o);
            return false;
        }
        offset = close();
        zu_obj3d_makepointer(&o, s);
    }
    close();
    return true;
}

// --------------------------------------------------------- scene parts

bool scn3d_chunk_read_reader::readhierarchy()
{
    int32_t body = 0;
    if (open("HIER", 0, &body) < 0) {
        warning("HIER");
        // Every object a root.
        if (s->nbobj3d > 0) {
            void* data = nullptr;
            if (!zu_array_createdebug(&s->nbroot, &data, 4, s->nbobj3d, kScn3dChunkReadSource, __LINE__)) return false;
            s->root = static_cast<int32_t*>(data);
        }
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            zu_tobj3d& o = s->obj3d[i];
            o.parent = -1;
            zu_array_freedebug(&o.nbchild, reinterpret_cast<void**>(&o.child), kScn3dChunkReadSource, __LINE__);
            s->root[i] = i;
        }
        return true;
    }
    int32_t count = 0;
    if (body >= 4) zu_filechunck_readint(file, &count);
    if (body < 4 || count < 0 || int64_t(count) * 4 > body - 4) return close(), damaged("HIER", "SCEN");
    if (count > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&s->nbroot, &data, 4, count, kScn3dChunkReadSource, __LINE__)) return close(), false;
        s->root = static_cast<int32_t*>(data);
        for (int32_t r = 0; r < count; ++r) {
            zu_filechunck_readint(file, &s->root[r]);
            if (s->root[r] < 0 || s->root[r] >= s->nbobj3d) return close(), damaged("HIER", "SCEN");
        }
    }
    close();
    return true;
}

bool scn3d_chunk_read_reader::readcamera()
{
    const bool old = version <= rows::kVersionOldKeys;
    const int32_t row = old ? rows::kOldKeyRow : rows::kKeyRow;
    Scn3dChunkReadBytes b;
    int32_t n = 0;
    const int32_t got = readblock("CANI", row, 1, &n, b, -1, "SCEN");
    if (got == DAMAGED) return false;
    if (got == MISSING || n == 0) return true;
    void* data = nullptr;
    if (!zu_array_createdebug(&s->nbcamerakey, &data, int32_t(sizeof(zu_tcamerakey)), n, kScn3dChunkReadSource,
                              __LINE__))
        return false;
    s->camerakey = static_cast<zu_tcamerakey*>(data);
    for (int32_t i = 0; i < n; ++i) {
        float v[7];
        rows::decodekey(b.data() + size_t(i) * size_t(row), old, v);
        s->camerakey[i] = zu_tcamerakey{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    }
    return true;
}

// The upgrades of old files, in order (the check of old scenes comes after
// the faces and the forest are checked).
void scn3d_chunk_read_reader::upgrade()
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        if (version < 1299)
            for (int32_t f = 0; f < o.nbface; ++f) o.face[f].flag = 0;
    }
    if (version < 4177) {
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            const int32_t p = s->obj3d[i].parent;
            if (p < 0 || p == i) continue;
            zu_tobj3d& parent = s->obj3d[p];
            bool listed = false;
            for (int32_t c = 0; c < parent.nbchild && !listed; ++c) listed = parent.child[c] == i;
            if (listed) continue;
            auto* cell =
                static_cast<int32_t*>(zu_array_insertcelldebug(&parent.nbchild, reinterpret_cast<void**>(&parent.child),
                                                               4, parent.nbchild, kScn3dChunkReadSource, __LINE__));
            if (cell) *cell = i;
        }
    }
    // Files from 5976 on keep their render modes and colour bytes.
    if (version >= 5976) return;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        for (int32_t f = 0; f < o.nbface; ++f) {
            zu_tobj3dface& face = o.face[f];
            for (uint8_t& mode : face.render) {
                if (version < 4615) mode = renumber(kTable1, mode);
                else if (version < 5456) mode = renumber(kTable2, mode);
                else if (version < 5976) mode = renumber(kTable3, mode);
            }
            if (version < 4688)
                for (auto& colour : face.color) colour[1] = colour[2] = colour[3] = 255;
        }
    }
}

// Render modes 0-25; channel counts and material indices clamped as the
// scene check does.
bool scn3d_chunk_read_reader::checkfaces()
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        for (int32_t f = 0; f < o.nbface; ++f) {
            zu_tobj3dface& face = o.face[f];
            for (const uint8_t mode : face.render)
                if (mode > kScn3dChunkReadRenderMax) return damaged("FACE", "MODL");
            if (face.nbchannel < 1) face.nbchannel = 1;
            if (face.nbchannel > 4) face.nbchannel = 4;
            for (int32_t& m : face.material) {
                if (m >= s->nbmaterial) m = s->nbmaterial - 1;
                if (m < 0) m = 0;
            }
        }
    }
    return true;
}

// Every object a root listed once or listed once in its parent's child
// list; no loop.
bool scn3d_chunk_read_reader::checkforest()
{
    const int32_t n = s->nbobj3d;
    std::vector<int32_t> seen(size_t(n), 0);
    for (int32_t r = 0; r < s->nbroot; ++r) {
        const int32_t i = s->root[r];
        if (s->obj3d[i].parent != -1 || seen[size_t(i)]++) return damaged("HIER", nullptr);
    }
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < s->obj3d[i].nbchild; ++c) {
            const int32_t k = s->obj3d[i].child[c];
            if (s->obj3d[k].parent != i || seen[size_t(k)]++) return damaged("HIER", nullptr);
        }
    for (int32_t i = 0; i < n; ++i)
        if (seen[size_t(i)] != 1) return damaged("HIER", nullptr);
    // Listed once with matching parents, every object is reached from a root
    // unless some objects form a loop among themselves.
    std::vector<int32_t> stack(s->root, s->root + s->nbroot);
    int32_t reached = 0;
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        ++reached;
        for (int32_t c = 0; c < s->obj3d[i].nbchild; ++c) stack.push_back(s->obj3d[i].child[c]);
    }
    if (reached != n) return damaged("HIER", nullptr);
    return true;
}

zu_tscn3d* scn3d_chunk_read_reader::read(int32_t offset)
{
    if (open("SCEN", offset) < 0) return zu_report_chunknotfound(nullptr, kScn3dChunkReadLoader, "SCEN");
    if (!readint("VERS", &version)) return fail();
    if (version < ZU_SCN3D_VERSIONMIN) {
        errorline("obsolete version found!");
        return fail();
    }
    if (open("NAME", 0) < 0) {
        errorline("obsolete version found!");
        return fail();
    }
    close();
    s = zu_scn3d_new();
    if (!s) return fail();
    readname(s->name, ZU_SCN3D_NAMESIZE);
    if (!readint("PACK", &pack)) {
        warning("PACK");
        pack = 2;
    }
    int32_t value = 0;
    readint("FLAG", &value);
    s->flag = uint32_t(value);
    if (!readint("NANI", &s->nbkeymax)) warning("NANI");
    if (!readint("CAMS", &s->cameraspeed)) warning("CAMS");
    if (!readint("QUTS", &s->quaternspeed)) warning("QUTS");
    if (!readint("MPHS", &s->morphspeed)) warning("MPHS");
    if (!readmaterials() || !readobjects() || !readhierarchy() || !readcamera()) return fail();
    zu_sys_launchprogressbar("Loading geom...");
    if (open("GEOM", 0) >= 0) {
        close();
        zu_scn3d_setgeom(s, zu_geom_loadchunck(file, limit, 0));
    }
    close();
    upgrade();
    if (!checkfaces() || !checkforest()) return fail();
    if (version < rows::kVersionRadiusOnly) zu_scn3d_check(s);
    zu_tscn3d* scene = s;
    s = nullptr;
    return scene;
}

}  // namespace

zu_tscn3d* zu_scn3d_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    scn3d_chunk_read_reader in(file, size);
    return in.read(offset);
}

zu_tscn3d* zu_scn3d_load(const char* name)
{
    if (!name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    zu_tscn3d* s = zu_scn3d_loadchunck(file, size, 0);
    zu_file_close(file);
    if (s && s->name[0] == 0) {
        // The part of the path after its last separator, extension included.
        const char* part = name;
        for (const char* p = name; *p; ++p)
            if (*p == '/' || *p == '\\' || *p == ':') part = p + 1;
        zu_scn3d_setname(s, part);
    }
    return s;
}
