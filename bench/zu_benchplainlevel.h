// The plain decoder a user would write for a world file (WRLD) and a level
// file (a world whose USER chunk holds BASE), and the comparison of what it
// decodes with what the engine's loaders built.
//
// The decoder walks the bytes held in memory, sibling by sibling, and
// decodes every row the loaders keep: each scene's objects (points, normals,
// faces, corners, unpacked with zu_crunch_unpack when the scene is packed)
// and octree nodes (node rows, children and inclusions), each BMPK bitmap
// (palette unpacked, picture), each sector's octree, portals and
// occluders, and the level's models' skin scenes and bitmaps (the same
// decoders), its bundles (the stored bytes, a packed one unpacked once) and
// its compiled code. The names, flags, fields, lights, paths, graphs, event
// boxes and shadows (a few hundred bytes of a level) are not decoded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_material3d.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_octree.h"
#include "zu_scn3d.h"
#include "zu_skin.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace zu_benchplain {

// The bytes of a host file read with fread, as a user reads them.
inline bool freadall(const std::string& path, std::vector<uint8_t>& bytes)
{
    // The size comes from seeking to the end and back, and the file opens in binary mode so that
    // it matches the bytes fread delivers. An empty file gives an empty vector and true, because
    // zero bytes are asked for and zero arrive.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(size_t(size > 0 ? size : 0));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // A short read counts as failure, though the bytes that did arrive stay in the vector.
    return got == bytes.size();
}

// Builds the value from single bytes, so p needs no alignment and the host's byte order does not
// matter: the bytes 2C 01 00 00 give 300.
inline uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The bit pattern is copied, not a number converted. The comparisons below use memcmp on floats,
// so the decoded value has to keep its exact bits.
inline float lefloat(const uint8_t* p)
{
    const uint32_t v = le32(p);
    float f = 0;
    std::memcpy(&f, &v, 4);
    return f;
}

// One stored face row (52 bytes) and one corner row (44 bytes), as the
// scene's records hold them.
inline void facerow(const uint8_t* p, zu_tobj3dface& f)
{
    // Offsets in the row: flag 0, corner count 4, channels 6 and 7, smoothing 8, render 10 to 13,
    // colours 14 to 29, first corner 32, materials 36 to 51. Bytes 30 and 31 are not read.
    f.flag = le32(p);
    f.nbcorner = uint16_t(p[4] | (p[5] << 8));
    f.nbchannel = p[6];
    f.effectchannel = p[7];
    f.smoothing = uint16_t(p[8] | (p[9] << 8));
    for (int32_t c = 0; c < 4; ++c) f.render[c] = p[10 + c];
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t b = 0; b < 4; ++b) f.color[c][b] = p[14 + 4 * c + b];
    // The depth has no place in the stored row. It still needs a fixed value, because samerows
    // compares whole records byte by byte.
    f.depth = 0;
    f.firstcorner = le32(p + 32);
    for (int32_t c = 0; c < 4; ++c) f.material[c] = int32_t(le32(p + 36 + 4 * c));
}

inline void cornerrow(const uint8_t* p, zu_tobj3dpointface& c)
{
    // Offsets in the row: point index 0, baked colour 4, lit colour 8, four u from 12, four v from
    // 28, which ends at 44.
    c.point = le32(p);
    for (int32_t b = 0; b < 4; ++b) c.baked[b] = p[4 + b];
    for (int32_t b = 0; b < 4; ++b) c.lit[b] = p[8 + b];
    for (int32_t k = 0; k < 4; ++k) c.u[k] = lefloat(p + 12 + 4 * k);
    for (int32_t k = 0; k < 4; ++k) c.v[k] = lefloat(p + 28 + 4 * k);
}

// The length at byte 4 counts the 8-byte header too, so adding it to the chunk's start lands on
// the next sibling, and a chunk without content has length 8. No bounds are tested here; find does
// that for the chunks it returns.
inline const uint8_t* chunkend(const uint8_t* chunk) { return chunk + le32(chunk + 4); }

// The first chunk of that tag among the siblings in [begin, end); null when
// there is none.
inline const uint8_t* find(const uint8_t* begin, const uint8_t* end, const char* tag)
{
    for (const uint8_t* p = begin; p + 8 <= end;) {
        const uint32_t length = le32(p + 4);
        // A length under 8 would not get past the header, and 0 would loop for ever; one larger
        // than what is left would leave the range. Both end the search as not found. The test
        // comes before the tag's, so a returned chunk lies wholly inside the range.
        if (length < 8 || length > uint32_t(end - p)) return nullptr;
        if (std::memcmp(p, tag, 4) == 0) return p;
        p += length;
    }
    return nullptr;
}

// Looks among the direct children, which start after the parent's 8-byte header. A null parent
// gives null, so an optional chunk can be looked up without a test in between.
inline const uint8_t* findin(const uint8_t* parent, const char* tag, int32_t skip = 0)
{
    return parent ? find(parent + 8 + skip, chunkend(parent), tag) : nullptr;
}

// A flattened tree. The child and inclusion lists of the nodes are joined end to end in node
// order, without the counts for each node; sameoctree takes those counts from the engine's nodes
// to split the lists again.
struct Octree {
    std::vector<int32_t> level;
    std::vector<float> box;  // centre, half sizes and sphere, 7 a node
    std::vector<int32_t> child, include, exclude;
};

// Points and normals are plain floats, three a row, so that they can be compared directly with the
// engine's arrays. The normals are empty when the object stores none.
struct Object {
    std::vector<float> point, normal;
    std::vector<zu_tobj3dface> face;
    std::vector<zu_tobj3dpointface> corner;
    Octree octree;
};

// The palette is 1024 bytes whatever the depth, and stays zero unless the bitmap has 8 bits a
// pixel.
struct Bitmap {
    int32_t sizex = 0, sizey = 0, bitpixel = 0;
    std::vector<uint8_t> palette, picture;
};

struct Scene {
    std::vector<Object> object;
};

struct Level {
    std::vector<Scene> scene;  // the sectors', then the models' skins'
    std::vector<Bitmap> bitmap;  // in file order: the scenes' materials, the level's
    std::vector<Octree> sectortree;
    std::vector<int32_t> portal;  // target, object
    std::vector<float> occluder;  // type as a float's bits, then 7 floats
    std::vector<std::vector<uint8_t>> bundle;
    std::vector<uint8_t> code;
    // Shared by the scene blocks and the bundles. It only grows, and level() does not clear it, so
    // decoding again into the same Level reuses the memory. Its content lasts until the next
    // unpacking.
    std::vector<uint8_t> scratch;
};

inline bool octree(const uint8_t* otre, Octree& t)
{
    // Emptied first because the child, inclusion and exclusion lists are filled with push_back; a
    // reused tree would otherwise keep its old entries in front.
    t.level.clear(), t.box.clear(), t.child.clear(), t.include.clear(), t.exclude.clear();
    const uint8_t* node = findin(otre, "NODE");
    const uint8_t* excl = findin(otre, "EXCL");
    if (!node || !excl) return false;
    // NODE holds a count, then rows of varying length: 40 fixed bytes (level, seven floats, two
    // counts) followed by the indices. A node with 8 children and 3 inclusions takes 40 + 4 * 11 =
    // 84 bytes.
    const uint8_t* p = node + 8;
    const uint8_t* end = chunkend(node);
    const int32_t n = int32_t(le32(p));
    p += 4;
    t.level.resize(size_t(n));
    t.box.resize(size_t(n) * 7);
    for (int32_t i = 0; i < n; ++i) {
        if (p + 40 > end) return false;
        t.level[size_t(i)] = int32_t(le32(p));
        for (int32_t k = 0; k < 7; ++k) t.box[size_t(i) * 7 + size_t(k)] = lefloat(p + 4 + 4 * k);
        const uint32_t children = le32(p + 32), includes = le32(p + 36);
        p += 40;
        // The sum is made in 64 bits, so two large counts cannot wrap round to a small one and
        // pass the test.
        if (uint64_t(children + uint64_t(includes)) * 4 > uint64_t(end - p)) return false;
        for (uint32_t k = 0; k < children; ++k, p += 4) t.child.push_back(int32_t(le32(p)));
        for (uint32_t k = 0; k < includes; ++k, p += 4) t.include.push_back(int32_t(le32(p)));
    }
    // EXCL belongs to the tree as a whole: one count, then that many indices.
    const int32_t m = int32_t(le32(excl + 8));
    for (int32_t k = 0; k < m; ++k) t.exclude.push_back(int32_t(le32(excl + 12 + 4 * k)));
    return true;
}

inline bool bitmap(const uint8_t* bmpk, Bitmap& b)
{
    const uint8_t* sizx = findin(bmpk, "SIZX");
    const uint8_t* sizy = findin(bmpk, "SIZY");
    const uint8_t* bitp = findin(bmpk, "BITP");
    const uint8_t* size = findin(bmpk, "SIZE");
    const uint8_t* pict = findin(bmpk, "PICT");
    // These five chunks are needed at every depth; PALE is asked for only at 8 bits.
    if (!sizx || !sizy || !bitp || !size || !pict) return false;
    b.sizex = int32_t(le32(sizx + 8));
    b.sizey = int32_t(le32(sizy + 8));
    b.bitpixel = int32_t(le32(bitp + 8));
    const uint32_t bytes = le32(size + 8);
    // The PICT chunk may hold more than SIZE says but not less. Its own length includes the 8-byte
    // header, hence the subtraction.
    if (bytes > le32(pict + 4) - 8) return false;
    // The picture is kept as stored, without unpacking, and is compared in that form.
    b.picture.assign(pict + 8, pict + 8 + bytes);
    b.palette.assign(1024, 0);
    if (b.bitpixel == 8) {
        const uint8_t* pale = findin(bmpk, "PALE");
        if (!pale) return false;
        const uint8_t* from = pale + 8;
        uint8_t* to = b.palette.data();
        // The unpacked size is fixed at 1024 bytes, 256 entries of 4; the packed size is the
        // chunk's length less its header, so a PALE of length 308 passes 300.
        if (zu_crunch_unpack(&from, &to, 1024, 3, int32_t(le32(pale + 4)) - 8) != 0) return false;
    }
    return true;
}

// A block of count rows of row bytes: the bytes, unpacked into the scratch
// buffer when the scene is packed; null when absent or short.
inline const uint8_t* block(const uint8_t* modl, const char* tag, int32_t row, int32_t pack, int32_t* count,
                            std::vector<uint8_t>& scratch)
{
    *count = 0;
    // A block is the 8-byte header, a row count and then the rows, so the data starts at 12. Ten
    // points at 12 bytes a row need 120 bytes once unpacked.
    const uint8_t* c = findin(modl, tag);
    if (!c) return nullptr;
    *count = int32_t(le32(c + 8));
    const int32_t stored = int32_t(le32(c + 4)) - 12;
    const size_t bytes = size_t(*count) * size_t(row);
    // Unpacked rows are returned in place, as a pointer into the file's bytes, once the chunk is
    // known to hold them all.
    if (pack == 0) return bytes <= size_t(stored) ? c + 12 : nullptr;
    // Packed rows go to the scratch buffer, so the returned pointer is good only until the next
    // call with the same buffer. object() therefore copies each array out before it asks for the
    // next.
    if (scratch.size() < bytes) scratch.resize(bytes);
    const uint8_t* from = c + 12;
    uint8_t* to = scratch.data();
    if (bytes > 0 && zu_crunch_unpack(&from, &to, int32_t(bytes), pack, stored) != 0) return nullptr;
    return scratch.data();
}

// VERT, FACE and PFCS must be there; NPTS and the octree may be missing. Each array is sized from
// the count that block() gives, so an Object can be filled again.
inline bool object(const uint8_t* modl, int32_t pack, Object& o, std::vector<uint8_t>& scratch)
{
    int32_t n = 0;
    const uint8_t* p = block(modl, "VERT", 12, pack, &n, scratch);
    if (!p) return false;
    o.point.resize(size_t(3 * n));
    for (int32_t i = 0; i < 3 * n; ++i, p += 4) o.point[size_t(i)] = lefloat(p);
    p = block(modl, "NPTS", 12, pack, &n, scratch);
    // When block() gives null the normals are emptied and the decoding goes on. The loop tests p
    // too, so it does not run without rows.
    o.normal.resize(p ? size_t(3 * n) : 0);
    for (int32_t i = 0; p && i < 3 * n; ++i, p += 4) o.normal[size_t(i)] = lefloat(p);
    p = block(modl, "FACE", 52, pack, &n, scratch);
    if (!p) return false;
    o.face.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i, p += 52) facerow(p, o.face[size_t(i)]);
    p = block(modl, "PFCS", 44, pack, &n, scratch);
    if (!p) return false;
    o.corner.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i, p += 44) cornerrow(p, o.corner[size_t(i)]);
    const uint8_t* otre = findin(modl, "OTRE");
    // An OTRE without a NODE chunk stands for an object with no tree. octree() would refuse it, so
    // it is caught here and an empty tree stored, which also replaces whatever a reused object
    // held.
    if (otre && findin(otre, "NODE")) return octree(otre, o.octree);
    o.octree = Octree{};
    return true;
}

// The scene's materials' bitmaps go to the level's list.
inline bool scene(const uint8_t* scen, Scene& s, Level& l)
{
    const uint8_t* packchunk = findin(scen, "PACK");
    // Pack 0 means plain rows; a scene without a PACK chunk is read with pack 2.
    const int32_t pack = packchunk ? int32_t(le32(packchunk + 8)) : 2;
    if (const uint8_t* mate = findin(scen, "MATE")) {
        const uint8_t* end = chunkend(mate);
        // The search starts at 12, past the header and a 4-byte count, and goes on from the end of
        // the bitmap just found, which passes over the other chunks in between.
        for (const uint8_t* b = find(mate + 12, end, "BMPK"); b; b = find(chunkend(b), end, "BMPK")) {
            // A BMPK of length 8 is a bare header: a material without a bitmap. Nothing is added
            // for it, just as samescene skips the engine's materials whose bitmap is null, so the
            // two lists stay in step.
            if (le32(b + 4) == 8) continue;
            l.bitmap.emplace_back();
            if (!bitmap(b, l.bitmap.back())) return false;
        }
    }
    const uint8_t* obje = findin(scen, "OBJE");
    if (!obje) return false;
    const int32_t n = int32_t(le32(obje + 8));
    s.object.resize(size_t(n));
    const uint8_t* modl = obje + 12;
    for (int32_t i = 0; i < n; ++i) {
        // The models must follow one another with no other chunk between them, as many as the
        // count says; anything else refuses the scene.
        if (modl + 8 > chunkend(obje) || std::memcmp(modl, "MODL", 4) != 0) return false;
        if (!object(modl, pack, s.object[size_t(i)], l.scratch)) return false;
        modl = chunkend(modl);
    }
    return true;
}

// Adds the level's own rows behind those of the sectors: first the models' skin scenes with their
// material bitmaps, then the bundles, the bitmap list and the code. sameworld consumes the lists
// in this same order, so the steps that fill the scene and bitmap lists must not be swapped.
inline bool base(const uint8_t* basechunk, Level& l)
{
    if (const uint8_t* mdel = findin(basechunk, "MDEL")) {
        const uint8_t* end = chunkend(mdel);
        for (const uint8_t* m = find(mdel + 12, end, "MDEL"); m; m = find(chunkend(m), end, "MDEL")) {
            const uint8_t* skin = findin(m, "SKIN");
            if (!skin) continue;
            const uint8_t* send = chunkend(skin);
            for (const uint8_t* s = find(skin + 8, send, "SCEN"); s; s = find(chunkend(s), send, "SCEN")) {
                if (le32(s + 4) == 8) continue;  // an absent level of detail
                l.scene.emplace_back();
                if (!scene(s, l.scene.back(), l)) return false;
            }
        }
    }
    if (const uint8_t* bund = findin(basechunk, "BUND")) {
        // NAME, SIZE, CRUN and DATA of each bundle, in that order.
        const uint8_t* end = chunkend(bund);
        // These carry what SIZE and CRUN said until the bundle's DATA chunk comes.
        int32_t size = 0, method = 0, packed = 0;
        for (const uint8_t* c = bund + 12; c + 8 <= end; c = chunkend(c)) {
            if (std::memcmp(c, "SIZE", 4) == 0) size = int32_t(le32(c + 8));
            if (std::memcmp(c, "CRUN", 4) == 0) method = int32_t(le32(c + 8)), packed = int32_t(le32(c + 12));
            if (std::memcmp(c, "DATA", 4) != 0) continue;
            // Example: size 1000 with a nonzero method and packed 400 copies 400 bytes and then
            // unpacks them to 1000; with method 0 the 1000 bytes are copied as they are.
            const int32_t stored = method ? packed : size;
            l.bundle.emplace_back(c + 8, c + 8 + stored);
            if (method) {
                if (l.scratch.size() < size_t(size)) l.scratch.resize(size_t(size));
                const uint8_t* from = c + 8;
                uint8_t* to = l.scratch.data();
                // The unpacked bytes are not kept, only the success of the call; the stored bytes
                // copied above are what sameworld compares.
                if (zu_crunch_unpack(&from, &to, size, method, stored) != 0) return false;
            }
            // Reset so that a bundle without its own CRUN does not take over the method of the one
            // before.
            size = method = packed = 0;
        }
    }
    if (const uint8_t* bitm = findin(basechunk, "BITM")) {
        const uint8_t* end = chunkend(bitm);
        for (const uint8_t* m = find(bitm + 12, end, "MATE"); m; m = find(chunkend(m), end, "MATE")) {
            const uint8_t* b = findin(m, "BMPK");
            // Here a material without a BMPK refuses the level, while a scene's material may go
            // without.
            if (!b) return false;
            l.bitmap.emplace_back();
            if (!bitmap(b, l.bitmap.back())) return false;
        }
    }
    // The code is a 4-byte size and then the bytes themselves, copied as stored.
    if (const uint8_t* kosx = findin(basechunk, "KOSX")) {
        const uint32_t size = le32(kosx + 8);
        l.code.assign(kosx + 12, kosx + 12 + size);
    }
    return true;
}

// The whole file; false when it is not as expected.
inline bool level(const uint8_t* bytes, size_t n, Level& l)
{
    // Clearing lets one Level be decoded into again and again.
    l.scene.clear(), l.bitmap.clear(), l.sectortree.clear(), l.portal.clear(), l.occluder.clear();
    l.bundle.clear(), l.code.clear();
    const uint8_t* wrld = find(bytes, bytes + n, "WRLD");
    if (!wrld) return false;
    if (const uint8_t* sect = findin(wrld, "SECT")) {
        const uint8_t* end = chunkend(sect);
        // The sectors' chunks lie side by side, with no chunk around each sector. Each is added to
        // the list its tag names, and sectors are told apart by order alone: the third OTRE at
        // this depth is the third sector's tree. Octrees of objects lie deeper, inside MODL, and
        // are not met here.
        for (const uint8_t* c = sect + 12; c + 8 <= end; c = chunkend(c)) {
            if (std::memcmp(c, "SCEN", 4) == 0) {
                l.scene.emplace_back();
                if (!scene(c, l.scene.back(), l)) return false;
            } else if (std::memcmp(c, "OTRE", 4) == 0) {
                l.sectortree.emplace_back();
                if (!octree(c, l.sectortree.back())) return false;
            } else if (std::memcmp(c, "PORT", 4) == 0) {
                const int32_t k = int32_t(le32(c + 8));
                // Two values a portal, so portal 3 ends up at 6 and 7 of its sector's run.
                for (int32_t i = 0; i < 2 * k; ++i) l.portal.push_back(int32_t(le32(c + 12 + 4 * i)));
            } else if (std::memcmp(c, "OCDR", 4) == 0) {
                const int32_t k = int32_t(le32(c + 8));
                // Eight words an occluder. The first is an integer type carried through the float
                // list as bits; sameworld copies it back out with memcpy.
                for (int32_t i = 0; i < 8 * k; ++i) l.occluder.push_back(lefloat(c + 12 + 4 * i));
            }
        }
    }
    // A world without USER, or without BASE in it, is complete as it stands and gives true.
    if (const uint8_t* user = findin(wrld, "USER"))
        if (const uint8_t* basechunk = findin(user, "BASE"))
            if (!base(basechunk, l)) return false;
    return true;
}

// ---- the comparison with the engine's records

template <class T>
bool samerows(const T* rows, int32_t n, const std::vector<T>& plain)
{
    // The counts are compared first, so memcmp stays within both arrays. With no rows the engine's
    // pointer is not looked at and may be null. Bytes are compared, not values: 0.0 and -0.0 count
    // as different.
    if (size_t(n) != plain.size()) return false;
    return n == 0 || (rows && std::memcmp(rows, plain.data(), plain.size() * sizeof(T)) == 0);
}

inline bool sameoctree(const zu_toctree& t, const Octree& p)
{
    if (size_t(t.nbnode) != p.level.size() || size_t(t.nbexclude) != p.exclude.size()) return false;
    // Running positions in the joined lists, which go on from node to node. With 8, 0 and 2
    // children the nodes take entries 0 to 7, none, and 8 to 9.
    size_t child = 0, include = 0;
    for (int32_t i = 0; i < t.nbnode; ++i) {
        const zu_toctreenode& n = t.node[i];
        // Gathered in the order of the stored row, so that one memcmp covers centre, half sizes
        // and sphere.
        const float box[7] = {n.posx, n.posy, n.posz, n.sizex, n.sizey, n.sizez, n.sphere};
        if (n.level != p.level[size_t(i)] || std::memcmp(box, &p.box[size_t(i) * 7], sizeof box) != 0) return false;
        for (int32_t k = 0; k < n.nbchild; ++k)
            if (child >= p.child.size() || n.child[k].index != p.child[child++]) return false;
        for (int32_t k = 0; k < n.nbinclude; ++k)
            if (include >= p.include.size() || n.include[k].index != p.include[include++]) return false;
    }
    for (int32_t k = 0; k < t.nbexclude; ++k)
        if (t.exclude[k].index != p.exclude[size_t(k)]) return false;
    // Both lists must be used up; entries left over mean that the decoder read more links than the
    // engine's nodes have.
    return child == p.child.size() && include == p.include.size();
}

inline bool samebitmap(const zu_tbitmap* b, const Bitmap& p)
{
    // The palette counts only at 8 bits, since at other depths the decoder leaves its own as
    // zeros.
    return b && b->sizex == p.sizex && b->sizey == p.sizey && b->bitpixel == p.bitpixel &&
           size_t(b->size) == p.picture.size() && std::memcmp(b->picture, p.picture.data(), p.picture.size()) == 0 &&
           (p.bitpixel != 8 || std::memcmp(b->palette, p.palette.data(), 1024) == 0);
}

// The scene's objects and its materials' bitmaps (from *bitmap on).
inline bool samescene(const zu_tscn3d* s, const Scene& p, const Level& l, size_t* bitmap)
{
    // The bitmap position belongs to the caller and moves on by one for each material that has a
    // bitmap, so the next scene starts where this one stopped.
    if (!s || size_t(s->nbobj3d) != p.object.size()) return false;
    for (int32_t m = 0; m < s->nbmaterial; ++m) {
        if (!s->material[m].bitmap) continue;
        if (*bitmap >= l.bitmap.size() || !samebitmap(s->material[m].bitmap, l.bitmap[(*bitmap)++])) return false;
    }
    for (int32_t o = 0; o < s->nbobj3d; ++o) {
        const zu_tobj3d& m = s->obj3d[o];
        const Object& q = p.object[size_t(o)];
        // A null normal array is taken as zero rows whatever nbnormal says, which matches the
        // decoder's empty vector.
        if (!samerows(m.point, 3 * m.nbpoint, q.point) || !samerows(m.normal, m.normal ? 3 * m.nbnormal : 0, q.normal) ||
            !samerows(m.face, m.nbface, q.face) || !samerows(m.corner, m.nbcorner, q.corner) ||
            !sameoctree(m.octree, q.octree))
            return false;
    }
    return true;
}

// The world's rows (and, with a level, the level's) against the decoder's.
inline bool sameworld(const zu_tworld3d* w, const zu_tbase* level, const Level& l)
{
    if (!w || size_t(w->nbsector) != l.sectortree.size()) return false;
    // Positions in the decoder's lists, carried across sectors and then into the level. Each row
    // is compared in file order, and the checks at the end make sure that nothing is left over.
    size_t scene = 0, bitmap = 0, portal = 0, occluder = 0;
    for (int32_t i = 0; i < w->nbsector; ++i) {
        const zu_tsector& s = w->sector[i];
        if (scene >= l.scene.size() || !samescene(s.scn3d, l.scene[scene++], l, &bitmap)) return false;
        if (!sameoctree(s.octree, l.sectortree[size_t(i)])) return false;
        for (int32_t k = 0; k < s.nbportal; ++k, portal += 2)
            if (portal + 1 >= l.portal.size() || s.portal[k].target != l.portal[portal] ||
                s.portal[k].obj3d != l.portal[portal + 1])
                return false;
        const int32_t occluders = s.occluder ? zu_xarray_getnbcell(s.occluder) : 0;
        for (int32_t k = 0; k < occluders; ++k, occluder += 8) {
            const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(s.occluder, k, 0));
            const float v[7] = {o->posx, o->posy, o->posz, o->radius, o->sizex, o->sizey, o->sizez};
            uint32_t type = 0;
            if (occluder + 8 > l.occluder.size()) return false;
            // Turns the float's bits back into the integer type; a numeric conversion would give
            // another value.
            std::memcpy(&type, &l.occluder[occluder], 4);
            if (int32_t(type) != o->type || std::memcmp(v, &l.occluder[occluder + 1], sizeof v) != 0) return false;
        }
    }
    if (portal != l.portal.size() || occluder != l.occluder.size()) return false;
    // Without a level the scenes and bitmaps must end with the sectors. With one, the same
    // positions go on into the models and the level's bitmaps.
    if (!level) return scene == l.scene.size() && bitmap == l.bitmap.size();
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tskin* skin = level->ptrmodel[i] ? level->ptrmodel[i]->skin : nullptr;
        if (!skin) continue;
        // A model with a skin takes one scene from the list, compared with the skin's scene 0; a
        // model without one takes none.
        if (scene >= l.scene.size() || !samescene(zu_skin_getscn3d(skin, 0), l.scene[scene++], l, &bitmap))
            return false;
    }
    for (int32_t i = 0; i < level->nbbitmap; ++i)
        if (bitmap >= l.bitmap.size() || !samebitmap(level->ptrbitmap[i]->bitmap, l.bitmap[bitmap++])) return false;
    const int32_t bundles = level->bundle ? zu_xarray_getnbcell(level->bundle) : 0;
    if (size_t(bundles) != l.bundle.size()) return false;
    for (int32_t i = 0; i < bundles; ++i) {
        const auto* b = static_cast<const zu_tbasebundle*>(zu_xarray_getcell(level->bundle, i, 0));
        const std::vector<uint8_t>& q = l.bundle[size_t(i)];
        // The same choice as in base(): the packed size when the bundle is crunched, else the
        // plain size, because both sides hold the stored bytes.
        const size_t stored = size_t(b->crunch ? b->crunchsize : b->size);
        if (stored != q.size() || (stored > 0 && std::memcmp(b->data, q.data(), stored) != 0)) return false;
    }
    return scene == l.scene.size() && bitmap == l.bitmap.size() && size_t(level->kozsize) == l.code.size() &&
           (l.code.empty() || std::memcmp(level->koz, l.code.data(), l.code.size()) == 0);
}

}  // namespace zu_benchplain
