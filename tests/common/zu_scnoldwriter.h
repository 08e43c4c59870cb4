// A writer of SCEN chunks at any file version, for the scene reader's tests
// and fuzz target: a scene described plainly (or taken from a scene record)
// is laid out as the writer of that version laid it out, row by row and
// field by field, so that old files can be made without old tools.
//
// Layouts by version (v):
// - scene and object NAME: a fixed 512-byte string below 6227, else a packed
//   string;
// - points, normals and morph rows: 16 bytes (x, y, z, a dropped float) up
//   to 4944, else 12;
// - face rows: 44 bytes up to 4096, 68 up to 4947, 48 up to 6145, else 52;
// - corner rows: 28 bytes (16.16 fixed u and v of channels 0 and 1) up to
//   4096, 44 (the same, other offsets) up to 4947, 28 (16-bit integer u and
//   v of channels 0 and 1) up to 5976, else 44 with every field;
// - quaternion and camera keys: 32 bytes (a dropped float after the
//   position) up to 6245, else 28;
// - SPHE: the radius alone below 6231, else radius and three half sizes;
// - PMAT: a leading int32 that readers drop below 4870.
// Bytes that an old row does not define are written as the scene's pad
// byte, dropped floats as kDropped, so that a reader that looks at them
// shows it. Any chunk can be left out by its tag (scene or object level),
// e.g. no PACK. Data blocks are packed with the scene's PACK method through
// the chunk layer's packer; everything else is laid out here.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_field.h"
#include "zu_filechunck.h"
#include "zu_geom.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_octree_chunk.h"
#include "zu_scn3d.h"

namespace scnold {

using chunkbytes::Bytes;
using chunkbytes::chunk;
using chunkbytes::intchunk;
using chunkbytes::put32;
using chunkbytes::putfloat;

// The version current writers put into VERS.
constexpr int32_t kCurrent = 8194;
// Written where an old row holds a float that readers drop.
constexpr float kDropped = -777.25f;
// Written where an old PMAT holds the int32 that readers drop.
constexpr int32_t kDroppedInt = 0x5a5a5a5a;

// ---- version gates of the layouts ----
constexpr bool namefixed(int32_t v) { return v < 6227; }
constexpr bool point16(int32_t v) { return v <= 4944; }
constexpr bool key32(int32_t v) { return v <= 6245; }
constexpr bool sphereradius(int32_t v) { return v < 6231; }
constexpr bool pmatextra(int32_t v) { return v < 4870; }
constexpr int32_t facebytes(int32_t v) { return v <= 4096 ? 44 : v <= 4947 ? 68 : v <= 6145 ? 48 : 52; }
constexpr int32_t cornerbytes(int32_t v) { return v <= 4096 ? 28 : v <= 4947 ? 44 : v <= 5976 ? 28 : 44; }
constexpr int32_t pointbytes(int32_t v) { return point16(v) ? 16 : 12; }
constexpr int32_t keybytes(int32_t v) { return key32(v) ? 32 : 28; }

struct Material {
    Bytes bmpk;  // a whole BMPK chunk (see bmpk())
    int32_t animtype = 0, flags = 0, animspeed = 0, blocksizex = 0, blocksizey = 0;
    std::set<std::string> leaveout;  // "BMPK", "PMAT"
};

struct Object {
    std::string name = "object";
    int32_t pack = 0;  // the object's own PACK value (readers use the scene's)
    uint32_t flag = 0;
    int32_t parent = -1;
    std::vector<int32_t> children;
    uint32_t collisionid = 0;
    int32_t zlimit = 0;
    std::array<float, 3> pivot{}, centre{};
    float radius = 0;
    std::array<float, 3> half{};
    std::vector<std::array<float, 3>> points, normals;
    std::vector<zu_tobj3dface> faces;
    std::vector<zu_tobj3dpointface> corners;
    std::vector<zu_tquaternkey> keys;
    int32_t nbmorph = 0;
    std::vector<std::array<float, 3>> morphpoints, morphnormals;  // key after key
    Bytes otre = chunk("OTRE", {});  // a whole OTRE chunk; header only: no tree
    Bytes fiel = chunk("FIEL", {});  // a whole FIEL chunk; header only: no tree
    // Tags of sub-chunks not written, e.g. "HIER", "SPHE", "FACE"; NPTS,
    // QUAT, MRPH and MPHN are written only when they have rows (MPHN also
    // needs normals and morph keys) unless listed in "force".
    std::set<std::string> leaveout, force;
};

struct Scene {
    int32_t version = kCurrent;
    std::string name = "scene";
    int32_t pack = 0;
    uint32_t flag = 0;
    int32_t nbkeymax = 0, cameraspeed = 0, quaternspeed = 0, morphspeed = 0;
    std::vector<Material> materials;
    std::vector<Object> objects;
    std::vector<int32_t> roots;
    std::vector<zu_tcamerakey> camerakeys;
    Bytes geom = chunk("GEOM", {});  // a whole GEOM chunk
    std::set<std::string> leaveout;  // e.g. "PACK", "NANI", "OBJE", "HIER"
    uint8_t pad = 0;                 // the bytes old rows do not define
};

// ---- small byte helpers ----
inline void put8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void put16(Bytes& b, uint32_t v)
{
    put8(b, v);
    put8(b, v >> 8);
}
inline void putpad(Bytes& b, size_t n, uint8_t pad) { b.insert(b.end(), n, pad); }
inline void putbytes(Bytes& b, const uint8_t* p, size_t n) { b.insert(b.end(), p, p + n); }
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Signed 16.16 fixed point of a value (nearest).
inline uint32_t fixed16(float f) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(double(f) * 65536.0))); }
// A signed 16-bit integer of an integral value.
inline uint32_t int16of(float f) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(double(f)))) & 0xffffu; }

// The body bytes the chunk layer writes between opening and closing a chunk.
template <class Writer>
Bytes throughchunk(Writer&& write)
{
    const Bytes c = chunkbytes::written([&](int32_t h) {
        zu_filechunck_openwrite(h, "BODY");
        write(h);
        zu_filechunck_close(h);
    });
    return c.size() >= 8 ? Bytes(c.begin() + 8, c.end()) : Bytes{};
}

// The stored bytes of a data block of that method.
inline Bytes datablock(const Bytes& raw, int32_t method)
{
    if (method == 0 || raw.empty()) return raw;
    return throughchunk([&](int32_t h) {
        zu_filechunck_writedata(h, static_cast<int32_t>(raw.size()), raw.data(), method);
    });
}

inline Bytes namebody(const std::string& text, int32_t version)
{
    return throughchunk([&](int32_t h) {
        if (namefixed(version)) {
            char buffer[ZU_FILECHUNCK_STRINGSIZE] = {};
            std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
            zu_filechunck_writestring(h, buffer);
        } else {
            zu_filechunck_writepackedstring(h, text.c_str());
        }
    });
}

// ---- rows ----
inline void pointrow(Bytes& b, int32_t version, const std::array<float, 3>& p)
{
    for (float f : p) putfloat(b, f);
    if (point16(version)) putfloat(b, kDropped);
}

inline void facerow(Bytes& b, int32_t version, const zu_tobj3dface& f, uint8_t pad)
{
    if (version <= 4096) {
        put32(b, f.flag);
        putpad(b, 5, pad);
        put8(b, f.nbchannel);
        putpad(b, 2, pad);
        for (int32_t c = 0; c < 2; ++c) {
            put8(b, f.render[c]);
            putpad(b, 3, pad);
        }
        for (int32_t c = 0; c < 2; ++c) putbytes(b, f.color[c], 4);
        put16(b, f.nbcorner);
        putpad(b, 2, pad);
        put32(b, f.firstcorner);
        for (int32_t c = 0; c < 2; ++c) put32(b, static_cast<uint32_t>(f.material[c]));
    } else if (version <= 4947) {
        put32(b, f.flag);
        putpad(b, 5, pad);
        put8(b, f.nbchannel);
        putpad(b, 2, pad);
        for (int32_t c = 0; c < 4; ++c) {
            put8(b, f.render[c]);
            putpad(b, 3, pad);
        }
        for (int32_t c = 0; c < 4; ++c) putbytes(b, f.color[c], 4);
        put16(b, f.nbcorner);
        putpad(b, 2, pad);
        put32(b, f.firstcorner);
        for (int32_t c = 0; c < 4; ++c) put32(b, static_cast<uint32_t>(f.material[c]));
    } else if (version <= 6145) {
        put32(b, f.flag);
        putpad(b, 1, pad);
        put8(b, f.nbchannel);
        put16(b, f.nbcorner);
        for (int32_t c = 0; c < 4; ++c) put8(b, f.render[c]);
        for (int32_t c = 0; c < 4; ++c) putbytes(b, f.color[c], 4);
        put32(b, f.firstcorner);
        for (int32_t c = 0; c < 4; ++c) put32(b, static_cast<uint32_t>(f.material[c]));
    } else {
        put32(b, f.flag);
        put16(b, f.nbcorner);
        put8(b, f.nbchannel);
        put8(b, f.effectchannel);
        put16(b, f.smoothing);
        for (int32_t c = 0; c < 4; ++c) put8(b, f.render[c]);
        for (int32_t c = 0; c < 4; ++c) putbytes(b, f.color[c], 4);
        put16(b, 0);
        put32(b, f.firstcorner);
        for (int32_t c = 0; c < 4; ++c) put32(b, static_cast<uint32_t>(f.material[c]));
    }
}

inline void cornerrow(Bytes& b, int32_t version, const zu_tobj3dpointface& c, uint8_t pad)
{
    put32(b, c.point);
    putbytes(b, c.baked, 4);
    if (version <= 4096) {
        putpad(b, 4, pad);
        put32(b, fixed16(c.u[0]));
        put32(b, fixed16(c.u[1]));
        put32(b, fixed16(c.v[0]));
        put32(b, fixed16(c.v[1]));
    } else if (version <= 4947) {
        putpad(b, 4, pad);
        put32(b, fixed16(c.u[0]));
        put32(b, fixed16(c.u[1]));
        putpad(b, 8, pad);
        put32(b, fixed16(c.v[0]));
        put32(b, fixed16(c.v[1]));
        putpad(b, 8, pad);
    } else if (version <= 5976) {
        putpad(b, 4, pad);
        put16(b, int16of(c.u[0]));
        put16(b, int16of(c.u[1]));
        putpad(b, 4, pad);
        put16(b, int16of(c.v[0]));
        put16(b, int16of(c.v[1]));
        putpad(b, 4, pad);
    } else {
        putbytes(b, c.lit, 4);
        for (float f : c.u) putfloat(b, f);
        for (float f : c.v) putfloat(b, f);
    }
}

inline void keyrow(Bytes& b, int32_t version, const zu_tquaternkey& k)
{
    for (float f : {k.posx, k.posy, k.posz}) putfloat(b, f);
    if (key32(version)) putfloat(b, kDropped);
    for (float f : {k.angx, k.angy, k.angz, k.angw}) putfloat(b, f);
}

inline void camerarow(Bytes& b, int32_t version, const zu_tcamerakey& k)
{
    for (float f : {k.posx, k.posy, k.posz}) putfloat(b, f);
    if (key32(version)) putfloat(b, kDropped);
    for (float f : {k.angx, k.angy, k.angz, k.unused}) putfloat(b, f);
}

// A chunk of an int32 count and a data block of the rows.
inline Bytes countedblock(const char* tag, int32_t count, const Bytes& raw, int32_t method)
{
    Bytes b;
    put32(b, static_cast<uint32_t>(count));
    append(b, datablock(raw, method));
    return chunk(tag, b);
}

inline Bytes pointblock(const char* tag, int32_t version, const std::vector<std::array<float, 3>>& rows,
                        int32_t method, int32_t count)
{
    Bytes raw;
    for (const auto& p : rows) pointrow(raw, version, p);
    return countedblock(tag, count, raw, method);
}

inline Bytes modl(const Scene& s, const Object& o)
{
    const int32_t v = s.version;
    auto has = [&](const char* tag) { return o.leaveout.count(tag) == 0; };
    auto forced = [&](const char* tag) { return o.force.count(tag) != 0; };
    Bytes b;
    if (has("NAME")) append(b, chunk("NAME", namebody(o.name, v)));
    if (has("PACK")) append(b, intchunk("PACK", o.pack));
    if (has("FLAG")) append(b, intchunk("FLAG", static_cast<int32_t>(o.flag)));
    if (has("HIER")) {
        Bytes h;
        put32(h, static_cast<uint32_t>(o.parent));
        put32(h, static_cast<uint32_t>(o.children.size()));
        for (int32_t c : o.children) put32(h, static_cast<uint32_t>(c));
        append(b, chunk("HIER", h));
    }
    if (has("COLL")) append(b, intchunk("COLL", static_cast<int32_t>(o.collisionid)));
    if (has("ZLIM")) append(b, intchunk("ZLIM", o.zlimit));
    auto floats = [](std::initializer_list<float> fs) {
        Bytes x;
        for (float f : fs) putfloat(x, f);
        return x;
    };
    if (has("BARI")) append(b, chunk("BARI", floats({o.pivot[0], o.pivot[1], o.pivot[2]})));
    if (has("CENT")) append(b, chunk("CENT", floats({o.centre[0], o.centre[1], o.centre[2]})));
    if (has("SPHE"))
        append(b, chunk("SPHE", sphereradius(v) ? floats({o.radius})
                                                : floats({o.radius, o.half[0], o.half[1], o.half[2]})));
    const int32_t n = static_cast<int32_t>(o.points.size());
    if (has("VERT")) append(b, pointblock("VERT", v, o.points, s.pack, n));
    if (has("NPTS") && (!o.normals.empty() || forced("NPTS")))
        append(b, pointblock("NPTS", v, o.normals, s.pack, static_cast<int32_t>(o.normals.size())));
    if (has("FACE")) {
        Bytes raw;
        for (const zu_tobj3dface& f : o.faces) facerow(raw, v, f, s.pad);
        append(b, countedblock("FACE", static_cast<int32_t>(o.faces.size()), raw, s.pack));
    }
    if (has("PFCS")) {
        Bytes raw;
        for (const zu_tobj3dpointface& c : o.corners) cornerrow(raw, v, c, s.pad);
        append(b, countedblock("PFCS", static_cast<int32_t>(o.corners.size()), raw, s.pack));
    }
    if (has("QUAT") && (!o.keys.empty() || forced("QUAT"))) {
        Bytes raw;
        for (const zu_tquaternkey& k : o.keys) keyrow(raw, v, k);
        append(b, countedblock("QUAT", static_cast<int32_t>(o.keys.size()), raw, s.pack));
    }
    if (has("MRPH") && (o.nbmorph > 0 || forced("MRPH"))) append(b, pointblock("MRPH", v, o.morphpoints, s.pack, o.nbmorph));
    if (has("MPHN") && ((o.nbmorph > 0 && !o.normals.empty()) || forced("MPHN"))) {
        Bytes raw;
        for (const auto& p : o.morphnormals) pointrow(raw, v, p);
        append(b, chunk("MPHN", datablock(raw, s.pack)));
    }
    if (has("OTRE")) append(b, o.otre);
    if (has("FIEL")) append(b, o.fiel);
    return chunk("MODL", b);
}

// The SCEN chunk of the description.
inline Bytes write(const Scene& s)
{
    const int32_t v = s.version;
    auto has = [&](const char* tag) { return s.leaveout.count(tag) == 0; };
    Bytes b;
    if (has("VERS")) append(b, intchunk("VERS", v));
    if (has("NAME")) append(b, chunk("NAME", namebody(s.name, v)));
    if (has("PACK")) append(b, intchunk("PACK", s.pack));
    if (has("FLAG")) append(b, intchunk("FLAG", static_cast<int32_t>(s.flag)));
    if (has("NANI")) append(b, intchunk("NANI", s.nbkeymax));
    if (has("CAMS")) append(b, intchunk("CAMS", s.cameraspeed));
    if (has("QUTS")) append(b, intchunk("QUTS", s.quaternspeed));
    if (has("MPHS")) append(b, intchunk("MPHS", s.morphspeed));
    if (has("MATE") && !s.materials.empty()) {
        Bytes m;
        put32(m, static_cast<uint32_t>(s.materials.size()));
        for (const Material& mat : s.materials) {
            if (!mat.leaveout.count("BMPK")) append(m, mat.bmpk);
            if (!mat.leaveout.count("PMAT")) {
                Bytes p;
                if (pmatextra(v)) put32(p, static_cast<uint32_t>(kDroppedInt));
                for (int32_t x : {mat.animtype, mat.flags, mat.animspeed, mat.blocksizex, mat.blocksizey})
                    put32(p, static_cast<uint32_t>(x));
                append(m, chunk("PMAT", p));
            }
        }
        append(b, chunk("MATE", m));
    }
    if (has("OBJE")) {
        Bytes ob;
        put32(ob, static_cast<uint32_t>(s.objects.size()));
        for (const Object& o : s.objects) append(ob, modl(s, o));
        append(b, chunk("OBJE", ob));
    }
    if (has("HIER")) {
        Bytes h;
        put32(h, static_cast<uint32_t>(s.roots.size()));
        for (int32_t r : s.roots) put32(h, static_cast<uint32_t>(r));
        append(b, chunk("HIER", h));
    }
    if (has("CANI") && !s.camerakeys.empty()) {
        Bytes raw;
        for (const zu_tcamerakey& k : s.camerakeys) camerarow(raw, v, k);
        append(b, countedblock("CANI", static_cast<int32_t>(s.camerakeys.size()), raw, s.pack));
    }
    if (has("GEOM")) append(b, s.geom);
    return chunk("SCEN", b);
}

// ---- pieces made by the engine's own writers ----
inline Bytes bmpk(zu_tbitmap* bitmap)
{
    return chunkbytes::written([&](int32_t h) { zu_bitmap_savechunck(bitmap, h); });
}

// A material of a new w x h bitmap of that name and depth.
inline Material material(const char* name, int32_t w = 8, int32_t h = 8, int32_t depth = 24)
{
    Material m;
    zu_tbitmap* b = zu_bitmap_create(name, w, h, depth);
    m.bmpk = bmpk(b);
    zu_bitmap_free(b);
    return m;
}

inline Bytes otre(zu_toctree* tree)
{
    return chunkbytes::written([&](int32_t h) { zu_octree_savechunck(tree, h); });
}

inline Bytes fiel(zu_tfield* field)
{
    return chunkbytes::written([&](int32_t h) { zu_field_savechunck(field, h); });
}

inline Bytes geom(zu_tgeom* g)
{
    return chunkbytes::written([&](int32_t h) { zu_geom_savechunck(g, h); });
}

// ---- a description of a scene record ----
inline std::vector<std::array<float, 3>> triples(const float* p, int32_t n)
{
    std::vector<std::array<float, 3>> out;
    for (int32_t i = 0; p && i < n; ++i) out.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
    return out;
}

// Every stored field of the scene, to be written at the given version (the
// rows an old layout lacks are lost as they would have been).
inline Scene describe(zu_tscn3d* s, int32_t version = kCurrent)
{
    Scene d;
    d.version = version;
    d.name = s->name;
    d.flag = s->flag;
    d.nbkeymax = s->nbkeymax;
    d.cameraspeed = s->cameraspeed;
    d.quaternspeed = s->quaternspeed;
    d.morphspeed = s->morphspeed;
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        const zu_tmaterial3d& m = s->material[i];
        Material x;
        x.bmpk = bmpk(m.bitmap);
        x.animtype = m.animtype;
        x.flags = m.flags;
        x.animspeed = m.animspeed;
        x.blocksizex = m.blocksizex;
        x.blocksizey = m.blocksizey;
        d.materials.push_back(x);
    }
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        Object x;
        x.name = o.name;
        x.flag = o.flag;
        x.parent = o.parent;
        x.children.assign(o.child, o.child + (o.child ? o.nbchild : 0));
        x.collisionid = o.collisionid;
        x.zlimit = o.zlimit;
        x.pivot = {o.posx, o.posy, o.posz};
        x.centre = {o.sphposx, o.sphposy, o.sphposz};
        x.radius = o.sphradius;
        x.half = {o.sizex, o.sizey, o.sizez};
        x.points = triples(o.point, o.nbpoint);
        x.normals = triples(o.normal, o.nbnormal);
        x.faces.assign(o.face, o.face + (o.face ? o.nbface : 0));
        x.corners.assign(o.corner, o.corner + (o.corner ? o.nbcorner : 0));
        x.keys.assign(o.quaternkey, o.quaternkey + (o.quaternkey ? o.nbquaternkey : 0));
        x.nbmorph = o.nbmorph;
        x.morphpoints = triples(o.morphpoint, o.nbmorphpoint);
        x.morphnormals = triples(o.morphnormal, o.nbmorphnormal);
        x.otre = otre(&o.octree);  // the embedded tree, empty or not
        x.fiel = fiel(o.field);
        d.objects.push_back(x);
    }
    d.roots.assign(s->root, s->root + (s->root ? s->nbroot : 0));
    d.camerakeys.assign(s->camerakey, s->camerakey + (s->camerakey ? s->nbcamerakey : 0));
    d.geom = geom(s->geom);
    return d;
}

// ---- small fixtures ----
// A face of three or more corners from first on, one channel of mode 2.
inline zu_tobj3dface face(uint32_t first, uint16_t nbcorner = 3)
{
    zu_tobj3dface f{};
    f.nbcorner = nbcorner;
    f.nbchannel = 1;
    f.firstcorner = first;
    for (uint8_t& r : f.render) r = 2;
    return f;
}

// An object of a triangle over points (0,0,0), (1,0,0), (0,1,0), with its
// bounds.
inline Object triangle(const std::string& name = "tri")
{
    Object o;
    o.name = name;
    o.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.faces = {face(0)};
    for (uint32_t p = 0; p < 3; ++p) {
        zu_tobj3dpointface c{};
        c.point = p;
        o.corners.push_back(c);
    }
    o.centre = {0.5f, 0.5f, 0};
    o.radius = 0.70710677f;
    o.half = {1, 1, 0.5f};
    return o;
}

// A scene of these objects at that version, every object a root.
inline Scene scene(int32_t version, std::vector<Object> objects)
{
    Scene s;
    s.version = version;
    s.objects = std::move(objects);
    for (size_t i = 0; i < s.objects.size(); ++i) s.roots.push_back(static_cast<int32_t>(i));
    return s;
}

}  // namespace scnold
