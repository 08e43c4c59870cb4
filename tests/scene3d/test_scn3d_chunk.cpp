// The SCEN chunk: a scene built in code comes back field by field, absent
// parts write nothing, damaged files are refused with their console line and
// nothing left open, a save that dies keeps the old file, and an exported
// animation reads back as tetrahedra carrying the tracks.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geom_testutil.h"
#include "scnfile_testutil.h"
#include "zu_chunkbytes.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_octree_chunk.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_octree.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_testfiles.h"

using namespace chunkbytes;

namespace scnchunktest {

// Fixture for saving and loading scenes. rich builds a scene holding the parts a file can store,
// and the static helpers fill its key, morph and camera arrays with values that vary from row to
// row, so that swapped or shifted rows show up. Loaded scenes go through keep, which adds them to
// the fixture's scenes list.
class ScnChunk : public GeomTest {
protected:
    void TearDown() override
    {
        // A test may have chosen its own pack method; it is replaced here so that it does not
        // reach the next test.
        zu_sys_setpack(-1);
        GeomTest::TearDown();
    }
    static zu_tobj3d* named(zu_tscn3d* s, const char* name)
    {
        // A missing object is recorded as a failure but the null is still returned, so a caller
        // that dereferences it right away would crash after the message.
        zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        // Null is passed through without being listed, so a load that may fail can be wrapped too
        // and examined afterwards.
        if (s) scenes.push_back(s);
        return s;
    }

    static void keys(zu_tobj3d* o, int32_t n)
    {
        // The array call hands over the new block through a void pointer, so a local takes it and
        // the typed field is set afterwards; morphs and camerakeys do the same.
        void* data = nullptr;
        zu_array_createdebug(&o->nbquaternkey, &data, sizeof(zu_tquaternkey), n, "test", __LINE__);
        o->quaternkey = static_cast<zu_tquaternkey*>(data);
        // Row k starts with k and 2k, and its last four values (0, 0.6, 0, 0.8) form a unit
        // quaternion, as 0.36 + 0.64 = 1.
        for (int32_t k = 0; k < n; ++k)
            o->quaternkey[k] = {float(k), 2.0f * k, -1.0f, 0.0f, 0.6f, 0.0f, 0.8f};
    }
    static void morphs(zu_tobj3d* o, int32_t k)
    {
        void* data = nullptr;
        // The row count is k targets times the points the object has at this moment, so the points
        // must be in place before the call.
        zu_array_createdebug(&o->nbmorphpoint, &data, 12, k * o->nbpoint, "test", __LINE__);
        o->morphpoint = static_cast<float*>(data);
        o->nbmorph = k;
        // The index i counts floats, not rows. The value mixes i % 7 with the integer quotient i /
        // 12: for i = 25 it is 4 * 0.5 + 2 = 4.
        for (int32_t i = 0; i < k * o->nbpoint * 3; ++i) o->morphpoint[i] = float(i % 7) * 0.5f + float(i / 12);
    }
    static void camerakeys(zu_tscn3d* s, int32_t n)
    {
        void* data = nullptr;
        zu_array_createdebug(&s->nbcamerakey, &data, sizeof(zu_tcamerakey), n, "test", __LINE__);
        s->camerakey = static_cast<zu_tcamerakey*>(data);
        for (int32_t k = 0; k < n; ++k) s->camerakey[k] = {float(k), 1.0f, 2.0f, 100.0f * k, 0.0f, 7.0f, 0.0f};
    }
    static zu_tfield* fieldwith(const char* key, const char* value)
    {
        zu_tfield* f = zu_field_new();
        zu_field_insertkey(f, key, value, "");
        return f;
    }

    // A scene holding every part the file stores: two textured materials,
    // an object with point normals, octree and field tree, a child with
    // quaternion keys, an object with morph targets and their normals,
    // camera keys and a render batch set.
    zu_tscn3d* rich()
    {
        zu_tscn3d* s = scene();
        zu_scn3d_setname(s, "rich scene");
        s->flag = ZU_SCN3D_KEEPMATERIAL | ZU_SCN3D_NOSTATICGEOM;
        // Three different values, so a reader that mixes up the speed chunks cannot pass.
        s->cameraspeed = 3 << 16, s->quaternspeed = 1 << 15, s->morphspeed = 5;
        zu_tbitmap* checker = zu_bitmap_create("checker", 8, 8, 24);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) zu_bitmap_setrawpixel(checker, x, y, ((x + y) & 1) ? 0xffffff : 0x102030);
        zu_scn3d_insertmaterial3d(s, checker, 0);
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create("gradient", 16, 4, 24), 0);
        s->material[1].animtype = ZU_MATERIAL3D_ANIMSCROLL;
        s->material[1].flags = ZU_MATERIAL3D_NOMIPMAP;
        s->material[1].animspeed = 300;
        s->material[1].blocksizex = 2, s->material[1].blocksizey = 3;

        // Each object is finished before the next is added: box is not used once arm is created,
        // since adding an object may move the array it points into.
        zu_tobj3d* box = object(s, "box");
        grid(box, 4, 4);
        box->flag = ZU_OBJ3D_ENVLIGHT | ZU_OBJ3D_SIMPLELIGHT;
        box->collisionid = 0x15, box->zlimit = 900;
        zu_obj3d_setpos(box, 1.0f, -2.0f, 0.5f);
        for (int32_t f = 0; f < box->nbface; ++f) {
            zu_tobj3dface& face = box->face[f];
            // The fields vary with the face number, so swapped rows differ: smoothing is f + 1,
            // render slot 0 cycles through modes 2, 3 and 4, and the first material alternates
            // between 0 and 1.
            face.nbchannel = 2, face.effectchannel = 1, face.smoothing = uint16_t(f + 1);
            face.render[0] = uint8_t(2 + f % 3), face.render[1] = 13;
            face.material[0] = f % 2, face.material[1] = 1;
            for (int32_t c = 0; c < 4; ++c)
                for (int32_t k = 0; k < 4; ++k) face.color[c][k] = uint8_t(16 * c + k + f);
            face.depth = 1234;
        }
        for (int32_t c = 0; c < box->nbcorner; ++c) {
            zu_tobj3dpointface& corner = box->corner[c];
            for (int32_t k = 0; k < 4; ++k) {
                corner.baked[k] = uint8_t(c + k), corner.lit[k] = uint8_t(200 - c - k);
                // The coordinates are multiples of 0.25 and 0.5, which floats hold exactly, and u
                // and v have opposite signs so that exchanging the two shows.
                corner.u[k] = 0.25f * c + k, corner.v[k] = -0.5f * c - k;
            }
        }
        zu_obj3d_setfield(box, fieldwith("kind", "crate"));

        zu_tobj3d* arm = object(s, "arm", 5);
        polygon(arm, {0, 1, 2, 3, 4});
        keys(arm, 4);
        // Starts without points so that grid alone decides them; morphs then sizes its targets
        // from that count.
        zu_tobj3d* blob = object(s, "blob", 0);
        grid(blob, 2, 1);
        blob->flag = ZU_OBJ3D_ENVMAP;
        morphs(blob, 3);
        // Puts arm under box and blob under arm, a chain that leaves box as the one root; the
        // first test relies on nbroot being 1.
        zu_scn3d_linkobj3d(s, 1, 0);
        zu_scn3d_linkobj3d(s, 2, 1);
        camerakeys(s, 5);
        zu_scn3d_setfield(s, fieldwith("scene", "not stored"));
        // Normals, boxes and spheres first: the octrees are cut to the boxes.
        zu_scn3d_check(s);
        zu_scn3d_insertoctree(s);
        zu_scn3d_checkgeom(s);
        // The batch set is made last, from the objects and faces as the check and the octree build
        // leave them.
        zu_scn3d_setgeom(s, zu_geom_new(s, 2));
        return s;
    }
};

TEST_F(ScnChunk, ABuiltSceneComesBackFieldByFieldWithEveryMethod)
{
    for (int32_t method = 0; method <= 6; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        zu_sys_setpack(method);
        // Each method gets a fresh scene, because saving runs the check on it and may change it.
        zu_tscn3d* s = rich();
        const Bytes bytes = save(s);
        // The parts are all there before the comparison means anything.
        ASSERT_EQ(s->nbobj3d, 3);
        EXPECT_GT(named(s, "box")->octree.nbnode, 0);
        EXPECT_GT(named(s, "box")->nbnormal, 0);
        EXPECT_EQ(named(s, "arm")->nbquaternkey, 4);
        EXPECT_GT(named(s, "blob")->nbmorphnormal, 0);
        EXPECT_EQ(s->nbroot, 1);
        EXPECT_EQ(s->nbmaterial, 2);
        EXPECT_NE(s->geom, nullptr);
        host::debugClear();
        zu_tscn3d* back = keep(load(bytes));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(openchunks(), 0);
        EXPECT_FALSE(logged("not found"));
        expectsame(s, back);
        // Saving what was read writes the same bytes.
        EXPECT_EQ(save(back), bytes);
    }
}

TEST_F(ScnChunk, BlocksThatPackFarReadBack)
{
    // A few thousand points at the origin pack to next to nothing.
    for (const int32_t method : {1, 3, 5, 6}) {
        zu_sys_setpack(method);
        zu_tscn3d* s = scene();
        // The face is made on three real points, which are then exchanged for 30000 rows; its
        // indices 0 to 2 stay in range.
        zu_tobj3d* o = object(s, "zero", 3);
        polygon(o, {0, 1, 2});
        zu_array_freedebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), "test", __LINE__);
        void* data = nullptr;
        // 30000 rows of 12 bytes are 360000 bytes of coordinates that pack very small. A reader
        // that judged the count by the size of the packed block alone would refuse this sound
        // file.
        zu_array_createdebug(&o->nbpoint, &data, 12, 30000, "test", __LINE__);
        o->point = static_cast<float*>(data);
        zu_tscn3d* back = keep(load(save(s)));
        ASSERT_NE(back, nullptr) << method;
        EXPECT_EQ(back->obj3d[0].nbpoint, 30000);
    }
}

TEST_F(ScnChunk, AbsentPartsWriteNoChunk)
{
    zu_tscn3d* s = scene();
    polygon(object(s, "plain", 3), {0, 1, 2});
    const Bytes bytes = save(s);
    // Normals, keys, morph targets, morph normals and camera keys are left out when the scene has
    // none, while the octree, field, batch set and hierarchy tags looked for below are written
    // regardless.
    for (const char* tag : {"NPTS", "QUAT", "MRPH", "MPHN", "CANI"}) EXPECT_FALSE(hastag(bytes, tag)) << tag;
    // The check gives a scene without materials its placeholder texture.
    EXPECT_TRUE(hastag(bytes, "MATE"));
    ASSERT_EQ(s->nbmaterial, 1);
    for (const char* tag : {"OTRE", "FIEL", "GEOM", "HIER"}) EXPECT_TRUE(hastag(bytes, tag)) << tag;
    // A null scene is an empty SCEN chunk, read as no scene without a word.
    const Bytes empty = save(nullptr);
    EXPECT_EQ(empty, chunk("SCEN", {}));
    host::debugClear();
    EXPECT_EQ(load(empty), nullptr);
    EXPECT_FALSE(logged("zu_scn3d_loadchunck"));
    EXPECT_EQ(openchunks(), 0);
}

TEST_F(ScnChunk, AnEmptyStoredNameTakesTheFileNameOfThePath)
{
    zu_tscn3d* s = scene();
    polygon(object(s, "o", 3), {0, 1, 2});
    // The name is what follows the last slash, with its extension kept. The folder has a dot of
    // its own, which must not confuse the search for the file name.
    EXPECT_EQ(zu_scn3d_save(s, "levels/old.v2/empty.scn"), 0);
    zu_tscn3d* back = keep(zu_scn3d_load("levels/old.v2/empty.scn"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "empty.scn");
    zu_scn3d_setname(s, "named");
    zu_scn3d_save(s, "levels/named.scn");
    back = keep(zu_scn3d_load("levels/named.scn"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "named");
    EXPECT_EQ(zu_scn3d_load("levels/missing.scn"), nullptr);
    EXPECT_EQ(zu_scn3d_load(nullptr), nullptr);
}

// ---- hand-built files ----

struct Obj {
    // Describes one object chunk for modl. The defaults give a sound triangle on three points, and
    // a test changes single fields to bend one part of the file. In the count fields -1 means the
    // number that fits the rows written, so setting one makes count and rows disagree.
    std::string name = "o";
    int32_t pack = 0;  // the object's own PACK, never read
    int32_t parent = -1;
    std::vector<int32_t> children;
    int32_t nbpoint = 3;
    int32_t vertcount = -1;   // the count stored in VERT when not -1
    int32_t normals = -1;     // NPTS rows when not -1
    int32_t nptscount = -1;
    std::vector<uint32_t> corners = {0, 1, 2};
    // These go into the one face row as they are, including values out of range such as a first
    // corner of -1.
    int32_t nbcorner = 3, firstcorner = 0, nbchannel = 1;
    int32_t pfcscount = -1, facecount = -1;
    uint8_t render = 2;
    int32_t material[4] = {0, 0, 0, 0};
    int32_t keys = 0, quatcount = -1;
    // morphrows and mphnrows replace the number of rows written, not the stored count: MRPH stores
    // the number of targets and MPHN stores no count at all.
    int32_t morphs = 0, morphrows = -1, mphnrows = -1;
    std::vector<const char*> drop;  // tags left out
    bool dropped(const char* tag) const
    {
        // Compares the text, since two equal literals need not share an address.
        for (const char* d : drop)
            if (std::strcmp(d, tag) == 0) return true;
        return false;
    }
};

struct Scn {
    // Describes a whole SCEN chunk for scen; the defaults hold one sound object that is also the
    // only root. The damage test uses version -1 as its sign to write a different tag altogether.
    int32_t version = 8194;
    std::vector<Obj> objects = {Obj{}};
    std::vector<int32_t> roots = {0};
    int32_t objecount = -1, matecount = -1;
    int32_t nbmaterial = 0;
    int32_t pack = 0;
    int32_t blockpack = -1;  // the blocks' own method when not the file's
    std::vector<const char*> drop;
    std::string name = "hand";
    bool dropped(const char* tag) const
    {
        for (const char* d : drop)
            if (std::strcmp(d, tag) == 0) return true;
        return false;
    }
};

Bytes namechunk(const std::string& text)
{
    // The name goes through the library's own packed string writer, so the hand-built files need
    // not repeat its layout.
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "NAME");
        zu_filechunck_writepackedstring(h, text.c_str());
        zu_filechunck_close(h);
    });
}

Bytes ints(std::initializer_list<int32_t> v)
{
    Bytes b;
    for (const int32_t x : v) put32(b, uint32_t(x));
    return b;
}

Bytes vecrows(int32_t n, float base)
{
    Bytes b;
    // The floats count up from base across the rows, so float number i is base + i; the tests
    // predict single values by that rule.
    for (int32_t i = 0; i < n * 3; ++i) putfloat(b, base + float(i));
    return b;
}

// The method the blocks of the next hand-built file are packed with.
int32_t blockmethod = 0;

Bytes packed(const Bytes& rows)
{
    // Method 0 leaves the rows as they are, and an empty block is not sent through the packer.
    if (blockmethod == 0 || rows.empty()) return rows;
    // Borrows the library's packer: the rows are written into a DATA chunk of their own, whose
    // 8-byte header is then cut off so that only the packed block is left.
    Bytes c = written([&](int32_t h) {
        zu_filechunck_openwrite(h, "DATA");
        zu_filechunck_writedata(h, int32_t(rows.size()), rows.data(), blockmethod);
        zu_filechunck_close(h);
    });
    return Bytes(c.begin() + 8, c.end());
}

// The count stands in front of the block and is not packed with it, so a test can store a count
// that does not fit the rows behind it.
Bytes counted(int32_t count, const Bytes& rows) { return cat({ints({count}), packed(rows)}); }

Bytes modl(const Obj& o)
{
    std::vector<Bytes> parts;
    // Chunks are collected in file order and a dropped tag is skipped. NAME is handled apart from
    // this, as namechunk already returns a complete chunk.
    const auto add = [&](const char* tag, const Bytes& body) {
        if (!o.dropped(tag)) parts.push_back(chunk(tag, body));
    };
    if (!o.dropped("NAME")) parts.push_back(namechunk(o.name));
    add("PACK", ints({o.pack}));
    // The flag is set only when normals are described, so by default the flag and the NPTS chunk
    // agree.
    add("FLAG", ints({o.normals >= 0 ? int32_t(ZU_OBJ3D_ENVLIGHT) : 0}));
    // The body is the parent, the number of children and then the child indices. None of them is
    // checked here, so links that contradict each other can be written.
    Bytes hier = ints({o.parent, int32_t(o.children.size())});
    for (const int32_t c : o.children) put32(hier, uint32_t(c));
    add("HIER", hier);
    add("COLL", ints({3}));
    add("ZLIM", ints({0}));
    Bytes f3;
    for (int32_t i = 0; i < 3; ++i) putfloat(f3, 0.5f);
    add("BARI", f3);
    add("CENT", f3);
    add("SPHE", cat({f3, ints({0})}));
    add("VERT", counted(o.vertcount >= 0 ? o.vertcount : o.nbpoint, vecrows(o.nbpoint, 0.0f)));
    if (o.normals >= 0) add("NPTS", counted(o.nptscount >= 0 ? o.nptscount : o.normals, vecrows(o.normals, 0.0f)));
    // One face row of 52 bytes, filled little-endian by offset: corner count at 4, channel count
    // at 6, four render modes from 10, first corner at 32 and four materials from 36. Bytes not
    // set here stay 0.
    Bytes face(52, 0);
    face[4] = uint8_t(o.nbcorner), face[5] = uint8_t(o.nbcorner >> 8);
    face[6] = uint8_t(o.nbchannel);
    face[8] = 1;
    for (int32_t c = 0; c < 4; ++c) face[size_t(10 + c)] = o.render;
    for (int32_t i = 0; i < 4; ++i) face[size_t(32 + i)] = uint8_t(uint32_t(o.firstcorner) >> (8 * i));
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t i = 0; i < 4; ++i) face[size_t(36 + 4 * c + i)] = uint8_t(uint32_t(o.material[c]) >> (8 * i));
    add("FACE", counted(o.facecount >= 0 ? o.facecount : 1, face));
    Bytes corners;
    // A corner row is 44 bytes: the point index and ten zero words.
    for (const uint32_t p : o.corners) {
        put32(corners, p);
        for (int32_t i = 0; i < 10; ++i) put32(corners, 0);
    }
    add("PFCS", counted(o.pfcscount >= 0 ? o.pfcscount : int32_t(o.corners.size()), corners));
    if (o.keys > 0) {
        Bytes k;
        // Key r holds the numbers 7r to 7r + 6, so its last float, angw, is 13 for key 1 and 20
        // for key 2.
        for (int32_t i = 0; i < o.keys * 7; ++i) putfloat(k, float(i));
        add("QUAT", counted(o.quatcount >= 0 ? o.quatcount : o.keys, k));
    }
    if (o.morphs > 0) {
        // The stored count is the number of targets, and the rows default to targets times points.
        // MPHN is written only for an object with normals; having no count, it must be measured
        // against targets times normals.
        add("MRPH", counted(o.morphs, vecrows(o.morphrows >= 0 ? o.morphrows : o.morphs * o.nbpoint, 1.0f)));
        if (o.normals >= 0) add("MPHN", packed(vecrows(o.mphnrows >= 0 ? o.mphnrows : o.morphs * o.normals, 2.0f)));
    }
    add("OTRE", {});
    add("FIEL", {});
    Bytes body;
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    return chunk("MODL", body);
}

Bytes scen(const Scn& d)
{
    // Without PACK the blocks are read with method 2.
    blockmethod = d.blockpack >= 0 ? d.blockpack : d.dropped("PACK") ? 2 : d.pack;
    // blockmethod is set before the objects are built below, because modl packs its blocks through
    // that global.
    std::vector<Bytes> parts;
    const auto add = [&](const char* tag, const Bytes& body) {
        if (!d.dropped(tag)) parts.push_back(chunk(tag, body));
    };
    add("VERS", ints({d.version}));
    if (!d.dropped("NAME")) parts.push_back(namechunk(d.name));
    add("PACK", ints({d.pack}));
    add("FLAG", ints({0}));
    for (const char* tag : {"NANI", "CAMS", "QUTS", "MPHS"}) add(tag, ints({0}));
    // A count set by the test is enough to write MATE, so matecount = 40 without materials gives a
    // chunk whose count has nothing behind it.
    if (d.nbmaterial > 0 || d.matecount >= 0) {
        Bytes mate = ints({d.matecount >= 0 ? d.matecount : d.nbmaterial});
        for (int32_t m = 0; m < d.nbmaterial; ++m) {
            zu_tbitmap* b = zu_bitmap_create("m", 4, 4, 24);
            const Bytes bmpk = bitmapbytes(b);
            zu_bitmap_free(b);
            if (!d.dropped("BMPK")) mate.insert(mate.end(), bmpk.begin(), bmpk.end());
            if (!d.dropped("PMAT")) {
                // Five consecutive numbers: the first comes back as animtype 1 and the last as
                // blocksizey 5.
                const Bytes pmat = chunk("PMAT", ints({1, 2, 3, 4, 5}));
                mate.insert(mate.end(), pmat.begin(), pmat.end());
            }
        }
        add("MATE", mate);
    }
    Bytes obje = ints({d.objecount >= 0 ? d.objecount : int32_t(d.objects.size())});
    for (const Obj& o : d.objects) {
        const Bytes m = modl(o);
        obje.insert(obje.end(), m.begin(), m.end());
    }
    add("OBJE", obje);
    // The scene's HIER holds the number of roots and their indices, while each object's own HIER
    // holds its links. Together they describe one forest and have to agree.
    Bytes hier = ints({int32_t(d.roots.size())});
    for (const int32_t r : d.roots) put32(hier, uint32_t(r));
    add("HIER", hier);
    add("GEOM", {});
    Bytes body;
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    return chunk("SCEN", body);
}

// Two objects, the second a child of the first.
Scn pair()
{
    // The link is written at both ends, the child index in the parent and the parent index in the
    // child; the default roots {0} already fit this.
    Scn d;
    d.objects = {Obj{}, Obj{}};
    d.objects[0].name = "parent";
    d.objects[0].children = {1};
    d.objects[1].name = "child";
    d.objects[1].parent = 0;
    return d;
}

TEST_F(ScnChunk, AHandBuiltSceneReads)
{
    Scn d = pair();
    d.objects[0].name = std::string(100, 'n');  // cut at 63 characters
    d.objects[1].normals = 3;
    d.objects[1].keys = 2;
    d.objects[1].morphs = 2;
    d.nbmaterial = 2;
    zu_tscn3d* s = keep(load(scen(d)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(openchunks(), 0);
    EXPECT_STREQ(s->name, "hand");
    ASSERT_EQ(s->nbobj3d, 2);
    EXPECT_EQ(std::string(s->obj3d[0].name), std::string(63, 'n'));
    EXPECT_EQ(s->nbmaterial, 2);
    EXPECT_EQ(s->material[1].animtype, 1);
    EXPECT_EQ(s->material[1].blocksizey, 5);
    const zu_tobj3d& c = s->obj3d[1];
    EXPECT_EQ(c.parent, 0);
    EXPECT_EQ(c.nbnormal, 3);
    EXPECT_EQ(c.nbquaternkey, 2);
    EXPECT_EQ(c.nbmorph, 2);
    // Two targets of 3 points make 6 rows. The morph normals count up from 2, so float 17, the
    // last of them, is 19.
    EXPECT_EQ(c.nbmorphpoint, 6);
    EXPECT_EQ(c.nbmorphnormal, 6);
    EXPECT_EQ(c.morphnormal[17], 2.0f + 17.0f);
    EXPECT_EQ(c.quaternkey[1].angw, 13.0f);
    EXPECT_EQ(c.collisionid, 3u);
    EXPECT_EQ(forestfault(s), "");
}

std::vector<std::string> notices;
void notice(const char* text) { notices.push_back(text); }

// Ten objects must give eight notices and three materials three, so the limit applies to each list
// by itself and a short list is announced item by item.
TEST_F(ScnChunk, ProgressNoticesComeAtMostEightTimesAList)
{
    Scn d;
    d.nbmaterial = 3;
    d.objects = std::vector<Obj>(10);
    d.roots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    notices.clear();
    zu_sys_setprogressbar(nullptr, 0, notice);
    zu_tscn3d* s = keep(load(scen(d)));
    // The callback is removed before the first assertion, which may leave the test early, so that
    // later loads do not add to this list.
    zu_sys_setprogressbar(nullptr, 0, nullptr);
    ASSERT_NE(s, nullptr);
    std::vector<std::string> expected(3, "Loading material3d...");
    expected.insert(expected.end(), 8, "Loading obj3d...");
    expected.push_back("Loading geom...");
    EXPECT_EQ(notices, expected);
}

TEST_F(ScnChunk, MissingPartsAnswerWithTheirDefaultsAndWarnings)
{
    // No MATE: no materials.
    {
        Scn d;
        zu_tscn3d* s = keep(load(scen(d)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->nbmaterial, 0);
    }
    struct Case {
        // lines are the console lines that must appear; extra lines are not looked for. expect
        // then examines the scene, which has to be returned in spite of the missing part.
        const char* what;
        std::function<void(Scn&)> edit;
        std::vector<const char*> lines;
        std::function<void(zu_tscn3d*)> expect;
    };
    const std::vector<Case> cases = {
        {"no PACK: method 2",
         [](Scn& d) {
             // With PACK dropped, scen packs the blocks with method 2, so the values come back
             // only if the reader falls back to the same method.
             d.drop = {"PACK"};
             d.objects[0].normals = 3;
             d.objects[0].morphs = 2;
         },
         {"zu_scn3d_loadchunck() warning: [PACK] not found!"},
         [](zu_tscn3d* s) {
             EXPECT_EQ(s->obj3d[0].nbpoint, 3);
             EXPECT_EQ(s->obj3d[0].point[8], 8.0f);
             EXPECT_EQ(s->obj3d[0].morphnormal[17], 19.0f);
         }},
        {"blocks packed with method 5", [](Scn& d) { d.pack = 5, d.objects[0].keys = 3; }, {},
         [](zu_tscn3d* s) { EXPECT_EQ(s->obj3d[0].quaternkey[2].angw, 20.0f); }},
        {"no speeds", [](Scn& d) { d.drop = {"NANI", "CAMS", "QUTS", "MPHS", "FLAG"}; },
         {"zu_scn3d_loadchunck() warning: [NANI] not found!", "zu_scn3d_loadchunck() warning: [CAMS] not found!",
          "zu_scn3d_loadchunck() warning: [QUTS] not found!", "zu_scn3d_loadchunck() warning: [MPHS] not found!"},
         [](zu_tscn3d* s) { EXPECT_EQ(s->cameraspeed, 0); }},
        {"no OBJE", [](Scn& d) { d.drop = {"OBJE"}, d.roots = {}; },
         {"zu_scn3d_loadchunck() warning: [OBJE] not found!"}, [](zu_tscn3d* s) { EXPECT_EQ(s->nbobj3d, 0); }},
        {"no scene HIER: every object a root",
         [](Scn& d) {
             // pair replaces the whole description, so it has to come before the drop list is set.
             d = pair();
             d.drop = {"HIER"};
         },
         {"zu_scn3d_loadchunck() warning: [HIER] not found!"},
         [](zu_tscn3d* s) {
             // Without the scene's list the links stored in the objects are dropped too: the child
             // loses its parent and both objects become roots.
             EXPECT_EQ(s->nbroot, 2);
             EXPECT_EQ(s->obj3d[1].parent, -1);
             EXPECT_EQ(s->obj3d[0].nbchild, 0);
         }},
        {"no object HIER and COLL", [](Scn& d) { d.objects[0].drop = {"HIER", "COLL", "ZLIM"}; },
         {"zu_scn3d_loadchunck() warning: [HIER] not found!", "zu_scn3d_loadchunck() warning: [COLL] not found!"},
         [](zu_tscn3d* s) { EXPECT_EQ(s->obj3d[0].collisionid, 0u); }},
        {"no HIER in the second object: parent -1, no children, a root",
         [](Scn& d) {
             d.objects = {Obj{}, Obj{}};
             d.objects[1].drop = {"HIER"};
             // Both objects are listed, since one that answers parent -1 has to be in the root
             // list for the forest to hold together.
             d.roots = {0, 1};
         },
         {"zu_scn3d_loadchunck() warning: [HIER] not found!"},
         [](zu_tscn3d* s) {
             ASSERT_EQ(s->nbobj3d, 2);
             EXPECT_EQ(s->obj3d[1].parent, -1);
             EXPECT_EQ(s->obj3d[1].nbchild, 0);
             EXPECT_EQ(s->nbroot, 2);
         }},
        {"no PMAT",
         [](Scn& d) {
             d.nbmaterial = 1;
             d.drop = {"PMAT"};
         },
         {"zu_scn3d_loadchunck() warning: [PMAT] not found in [MATE]!"},
         [](zu_tscn3d* s) {
             ASSERT_EQ(s->nbmaterial, 1);
             EXPECT_EQ(s->material[0].blocksizex, 0);
         }},
        {"each MODL's PACK is ignored", [](Scn& d) { d.objects[0].pack = 3; }, {},
         [](zu_tscn3d* s) { EXPECT_EQ(s->obj3d[0].nbpoint, 3); }},
        {"channel counts and materials clamped",
         [](Scn& d) {
             d = pair();
             d.nbmaterial = 2;
             // Channel counts are pulled into 1 to 4, so 0 becomes 1 and 9 becomes 4. With two
             // materials the indices are pulled into 0 to 1: -3 becomes 0 and 99 becomes 1.
             d.objects[0].nbchannel = 0;
             d.objects[0].material[0] = -3, d.objects[0].material[1] = 99;
             d.objects[1].nbchannel = 9;
         },
         {},
         [](zu_tscn3d* s) {
             EXPECT_EQ(s->obj3d[0].face[0].nbchannel, 1);
             EXPECT_EQ(s->obj3d[1].face[0].nbchannel, 4);
             EXPECT_EQ(s->obj3d[0].face[0].material[0], 0);
             EXPECT_EQ(s->obj3d[0].face[0].material[1], 1);
         }},
        {"no OTRE, FIEL and GEOM", [](Scn& d) { d.objects[0].drop = {"OTRE", "FIEL"}, d.drop = {"GEOM"}; }, {},
         [](zu_tscn3d* s) { EXPECT_EQ(s->geom, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits a fresh description, so no change carries over to the next.
        Scn d;
        c.edit(d);
        host::debugClear();
        zu_tscn3d* s = keep(load(scen(d)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(openchunks(), 0);
        for (const char* line : c.lines) EXPECT_TRUE(logged(line)) << line;
        c.expect(s);
        EXPECT_EQ(forestfault(s), "");
    }
}

TEST_F(ScnChunk, DamagedFilesAreRefusedWithTheirLine)
{
    struct Case {
        // Unlike the missing parts above, each edit here must end with no scene, no open chunk and
        // the given line.
        const char* what;
        std::function<void(Scn&)> edit;
        const char* line;
    };
    // Lines shared by several cases. An index out of range in an object's HIER is reported for
    // [MODL], while links that are in range but do not fit together are reported for the forest as
    // a whole.
    const char* vert = "zu_scn3d_loadchunck() error: [VERT] damaged in [MODL]!";
    const char* face = "zu_scn3d_loadchunck() error: [FACE] damaged in [MODL]!";
    const char* pfcs = "zu_scn3d_loadchunck() error: [PFCS] damaged in [MODL]!";
    const char* modlhier = "zu_scn3d_loadchunck() error: [HIER] damaged in [MODL]!";
    const char* forest = "zu_scn3d_loadchunck() error: [HIER] damaged!";
    const std::vector<Case> cases = {
        {"no SCEN", [](Scn& d) { d.version = -1; }, "zu_scn3d_loadchunck() error: [SCEN] not found!"},
        {"version 4095", [](Scn& d) { d.version = 4095; }, "zu_scn3d_loadchunck() error: obsolete version found!"},
        {"no NAME", [](Scn& d) { d.drop = {"NAME"}; }, "zu_scn3d_loadchunck() error: obsolete version found!"},
        // counts against their blocks
        {"VERT count past its block", [](Scn& d) { d.objects[0].vertcount = 4; }, vert},
        {"VERT count huge", [](Scn& d) { d.objects[0].vertcount = 0x7fffffff; }, vert},
        {"VERT count huge, packed",
         [](Scn& d) {
             d.pack = 3;
             // 0x08000000 rows of 12 bytes are 1610612736 bytes, which still fits a signed 32-bit
             // number, so an overflow test alone would not catch this count.
             d.objects[0].vertcount = 0x08000000;
         },
         vert},
        {"NPTS not the point count",
         [](Scn& d) {
             // The block holds enough rows for the stored count of 2, so the refusal has to come
             // from the object having 3 points.
             d.objects[0].normals = 3;
             d.objects[0].nptscount = 2;
         },
         "zu_scn3d_loadchunck() error: [NPTS] damaged in [MODL]!"},
        {"NPTS count past its block",
         [](Scn& d) {
             // Here the count of 3 agrees with the points, but only 2 rows follow it.
             d.objects[0].normals = 2;
             d.objects[0].nptscount = 3;
         },
         "zu_scn3d_loadchunck() error: [NPTS] damaged in [MODL]!"},
        {"FACE count past its block", [](Scn& d) { d.objects[0].facecount = 2; }, face},
        {"PFCS count past its block", [](Scn& d) { d.objects[0].pfcscount = 4; }, pfcs},
        {"QUAT count past its block",
         [](Scn& d) {
             d.objects[0].keys = 2;
             d.objects[0].quatcount = 3;
         },
         "zu_scn3d_loadchunck() error: [QUAT] damaged in [MODL]!"},
        {"MRPH short of whole targets",
         [](Scn& d) {
             // Two targets of three points need 6 rows, and 5 are written.
             d.objects[0].morphs = 2;
             d.objects[0].morphrows = 5;
         },
         "zu_scn3d_loadchunck() error: [MRPH] damaged in [MODL]!"},
        {"MPHN short of whole targets",
         [](Scn& d) {
             d.objects[0].normals = 3;
             d.objects[0].morphs = 2;
             // With no count in MPHN, its size has to be held against 2 * 3 = 6 rows; 3 are there.
             d.objects[0].mphnrows = 3;
         },
         "zu_scn3d_loadchunck() error: [MPHN] damaged in [MODL]!"},
        {"MATE count past its chunk", [](Scn& d) { d.matecount = 40; }, "zu_scn3d_loadchunck() error: [MATE] damaged!"},
        {"OBJE count past its chunk", [](Scn& d) { d.objecount = 1000; },
         "zu_scn3d_loadchunck() error: [OBJE] damaged!"},
        {"packed block damaged",
         [](Scn& d) {
             // The file announces method 3 but its rows are written unpacked, so unpacking has to
             // fail rather than yield points.
             d.pack = 3;
             d.blockpack = 0;
         },
         vert},
        // rows
        {"corner run past the corner list", [](Scn& d) { d.objects[0].firstcorner = 1; }, face},
        {"corner count past the corner list", [](Scn& d) { d.objects[0].nbcorner = 4; }, face},
        {"corner run far past the corner list", [](Scn& d) { d.objects[0].firstcorner = -1; }, face},
        {"corner naming no point", [](Scn& d) { d.objects[0].corners = {0, 1, 3}; }, pfcs},
        {"render mode 26", [](Scn& d) { d.objects[0].render = 26; }, face},
        {"render mode 255", [](Scn& d) { d.objects[0].render = 255; }, face},
        // the forest
        {"parent out of range", [](Scn& d) { d.objects[0].parent = 1; }, modlhier},
        {"parent below -1", [](Scn& d) { d.objects[0].parent = -2; }, modlhier},
        {"child out of range", [](Scn& d) { d.objects[0].children = {1}; }, modlhier},
        {"root out of range", [](Scn& d) { d.roots = {1}; }, "zu_scn3d_loadchunck() error: [HIER] damaged in [SCEN]!"},
        {"object listed twice",
         [](Scn& d) {
             // Object 1 is reached as a child of object 0 and a second time as a root.
             d = pair();
             d.roots = {0, 1};
         },
         forest},
        {"object listed nowhere", [](Scn& d) { d.roots = {}; }, forest},
        {"child with another parent",
         [](Scn& d) {
             d = pair();
             // The parent still lists object 1, while object 1 itself names no parent.
             d.objects[1].parent = -1;
             d.roots = {0};
         },
         forest},
        {"a loop",
         [](Scn& d) {
             d.objects = {Obj{}, Obj{}, Obj{}};
             // Objects 1 and 2 are each other's parent and child. Each link matches its
             // counterpart, so comparing links in pairs finds nothing; what gives the loop away is
             // that a walk from root 0 does not reach it.
             d.objects[1].parent = 2, d.objects[1].children = {2};
             d.objects[2].parent = 1, d.objects[2].children = {1};
             d.roots = {0};
         },
         forest},
        // chunks a read cannot go without
        {"no MODL", [](Scn& d) { d.objecount = 2; }, "zu_scn3d_loadchunck() error: [MODL] not found in [OBJE]!"},
        {"no object NAME", [](Scn& d) { d.objects[0].drop = {"NAME"}; }, "zu_scn3d_loadchunck() error: [NAME] not found!"},
        {"no object FLAG", [](Scn& d) { d.objects[0].drop = {"FLAG"}; }, "zu_scn3d_loadchunck() error: [FLAG] not found!"},
        {"no BARI", [](Scn& d) { d.objects[0].drop = {"BARI"}; }, "zu_scn3d_loadchunck() error: [BARI] not found!"},
        {"no CENT", [](Scn& d) { d.objects[0].drop = {"CENT"}; }, "zu_scn3d_loadchunck() error: [CENT] not found!"},
        {"no SPHE", [](Scn& d) { d.objects[0].drop = {"SPHE"}; }, "zu_scn3d_loadchunck() error: [SPHE] not found!"},
        {"no FACE", [](Scn& d) { d.objects[0].drop = {"FACE"}; }, "zu_scn3d_loadchunck() error: [FACE] not found!"},
        {"no PFCS", [](Scn& d) { d.objects[0].drop = {"PFCS"}; }, "zu_scn3d_loadchunck() error: [PFCS] not found!"},
        {"no BMPK",
         [](Scn& d) {
             d.nbmaterial = 1;
             d.drop = {"BMPK"};
         },
         "zu_scn3d_loadchunck() error: [BMPK] not found in [MATE]!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scn d;
        c.edit(d);
        Bytes bytes = scen(d);
        // This is the case without a SCEN chunk: the description is thrown away and the file is an
        // empty chunk with another tag.
        if (d.version == -1) bytes = chunk("SCAN", {});
        host::debugClear();
        EXPECT_EQ(load(bytes), nullptr);
        // A refusal can come deep inside nested chunks, and each one opened so far has to be
        // closed on the way out.
        EXPECT_EQ(openchunks(), 0);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
}

// A save that dies after opening its file leaves the old file whole.
void diesave(void*) { std::_Exit(7); }

TEST_F(ScnChunk, ASaveThatDiesKeepsTheOldFile)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, instead of continuing from a fork of the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zu_tscn3d* s = scene();
    polygon(object(s, "first", 3), {0, 1, 2});
    zu_scn3d_save(s, "keep.scn");
    const std::vector<uint8_t> old = zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.scn");
    // An empty read here would let the comparison after the crash pass without proving anything.
    ASSERT_FALSE(old.empty());
    // The check inside the save drops this faceless object and with it its
    // facade, whose callback ends the process half way through the write.
    zu_tobj3d* doomed = object(s, "doomed", 3);
    zu_obj3d_setparentclass(doomed, s, diesave);
    // The save dies in the child process, and exit code 7 shows that it ended in diesave. The
    // scene of this process still has the doomed object.
    EXPECT_EXIT(zu_scn3d_save(s, "keep.scn"), ::testing::ExitedWithCode(7), "");
    // This process still holds the callback too. Both pointers are cleared so that freeing the
    // scene later does not end the whole test run.
    doomed->facade = nullptr;
    doomed->deletecallback = nullptr;
    EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.scn"), old);
    zu_tscn3d* back = keep(zu_scn3d_load("keep.scn"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nbobj3d, 1);
}

// A data block the packer refuses (here for want of memory, at each
// allocation of the save in turn) would leave a chunk its reader cannot read:
// the save fails instead, with its console line, and the old file stays.
// Every save either writes the whole scene or answers 0 and keeps the file.
TEST_F(ScnChunk, ABlockThePackerRefusesFailsTheSaveAndKeepsTheOldFile)
{
    // A chunk of another file left open keeps the chunk stack, with room for
    // more than the scene's depth, so that the save's own chunks ask for no
    // memory: the refusals meet the packing of the blocks.
    zu_filememory_directcreate("other.bin");
    const int32_t other = zu_file_open("other.bin", nullptr, ZU_FILE_WRITE);
    zu_filechunck_openwrite(other, "KEEP");
    // The 32 nested chunks are closed again but KEEP stays open for the rest of the test, which is
    // why the count of open chunks below is 1 and not 0.
    for (int32_t d = 0; d < 32; ++d) zu_filechunck_openwrite(other, "ROOM");
    for (int32_t d = 0; d < 32; ++d) zu_filechunck_close(other);
    // The system's method, in the settings the fixture gives the system.
    zu_field_insertkey(settings, "kestrune_pack", "0", "");
    for (const int32_t method : {3, 4}) {
        SCOPED_TRACE("method " + std::to_string(method));
        zu_sys_setpack(method);
        ASSERT_EQ(zu_sys_getpack(), method);
        zu_tscn3d* s = rich();
        int32_t h = zu_file_open("keep.scn", nullptr, ZU_FILE_REPLACE);
        // The undisturbed save gives the full length, which is the answer the loop waits for, and
        // the file that failing saves have to leave alone.
        const int32_t whole = zu_scn3d_savechunck(s, h);
        ASSERT_EQ(zu_file_close(h), 0);
        const std::vector<uint8_t> old = zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.scn");
        ASSERT_EQ(int32_t(old.size()), whole);
        int32_t refused = 0;
        // Each round lets one more allocation through before refusing, so the refusal moves along
        // the save step by step until all its requests are served. The loop ends there; the limit
        // of 2000 stops it if that does not happen.
        for (int32_t served = 0;; ++served) {
            SCOPED_TRACE("allocations served: " + std::to_string(served));
            ASSERT_LT(served, 2000);
            h = zu_file_open("keep.scn", nullptr, ZU_FILE_REPLACE);
            ASSERT_GE(h, 0);
            host::debugClear();
            zu_mem_refuseafter_for_test(served);
            const int32_t answer = zu_scn3d_savechunck(s, h);
            // Lifted right after the save, so that reading the file and comparing it can allocate
            // again.
            zu_mem_refuseafter_for_test(-1);
            EXPECT_EQ(openchunks(), 1);  // the other file's
            const int32_t closed = zu_file_close(h);
            // This holds in the successful round too, since the same scene writes the same bytes.
            EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.scn"), old);
            if (answer == whole) {
                EXPECT_EQ(closed, 0);
                break;
            }
            ++refused;
            // A failed save shows in three places: the length is 0, closing the file answers -1,
            // and the console has its line.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(closed, -1);
            EXPECT_TRUE(logged("write failed!"));
        }
        // Without this, a save that asked for no memory at all would pass with no refusal tested.
        EXPECT_GT(refused, 0);
    }
    zu_filechunck_close(other);
    zu_file_close(other);
}

TEST_F(ScnChunk, AnExportedAnimationReadsBackAsTetrahedraWithTheTracks)
{
    zu_tscn3d* s = rich();
    zu_scn3d_check(s);
    const int32_t points = s->obj3d[0].nbpoint;
    // The scene's saved bytes are taken before the export and compared after it, so anything the
    // export changes and does not put back shows up.
    const Bytes before = save(s);
    EXPECT_EQ(zu_scn3d_exportanim(s, "anim.scn"), 0);
    // The scene itself is left as it was.
    EXPECT_EQ(s->obj3d[0].nbpoint, points);
    EXPECT_EQ(save(s), before);

    zu_tscn3d* a = keep(zu_scn3d_load("anim.scn"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->nbobj3d, s->nbobj3d);
    // The check gives the file its placeholder texture in place of the materials.
    ASSERT_EQ(a->nbmaterial, 1);
    EXPECT_STREQ(zu_bitmap_getname(a->material[0].bitmap), ZU_SCN3D_NULLPICTURE);
    EXPECT_EQ(a->geom, nullptr);
    EXPECT_TRUE(samerows(s->camerakey, s->nbcamerakey, a->camerakey, a->nbcamerakey));
    EXPECT_EQ(a->quaternspeed, s->quaternspeed);
    // The shape that takes the place of each object's points: three base corners at y = 0 and an
    // apex at (0.5, 1, 0.5). Floats hold these values exactly, so the whole vector can be
    // compared.
    const std::vector<float> tetra = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0.5f, 1, 0.5f};
    for (int32_t i = 0; i < a->nbobj3d; ++i) {
        SCOPED_TRACE(i);
        const zu_tobj3d &x = s->obj3d[i], &y = a->obj3d[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(floatsof(y.point, y.nbpoint), tetra);
        ASSERT_EQ(y.nbface, 4);
        EXPECT_EQ(geomtest::facetriangles(&y),
                  (std::vector<geomtest::Tri>{{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}}));
        // The morph targets do not survive the export, while the key rows, parent link, position
        // and field tree compared below have to match the original object.
        EXPECT_EQ(y.nbmorph, 0);
        EXPECT_TRUE(samerows(x.quaternkey, x.nbquaternkey, y.quaternkey, y.nbquaternkey));
        EXPECT_EQ(x.parent, y.parent);
        EXPECT_EQ(std::vector<float>({x.posx, x.posy, x.posz}), std::vector<float>({y.posx, y.posy, y.posz}));
        // The field trees are compared through the bytes they save to, which covers their content
        // without walking them.
        EXPECT_EQ(savedwith(x.field, zu_field_savechunck), savedwith(y.field, zu_field_savechunck));
    }
    // A null scene answers 0 like a successful export, but leaves no file content behind.
    EXPECT_EQ(zu_scn3d_exportanim(nullptr, "none.scn"), 0);
    EXPECT_EQ(zu_file_getsize("none.scn"), 0);
}

}  // namespace scnchunktest
