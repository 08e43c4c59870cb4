// Scene files of old versions: files laid out by the old-row writer
// (zu_scnoldwriter.h) at the versions around each gate are read, and every
// row, renumbering, upgrade and repair is checked against what that version
// stored; missing chunks give their console lines.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_chunkbytes.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scnoldwriter.h"
#include "zu_syslog.h"
#include "zu_driver.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_octree.h"

using chunkbytes::logged;
using chunkbytes::openchunks;
using scnold::Object;
using scnold::Scene;

namespace scn3dgates {

// The render modes of old files (old mode: new mode); an unlisted mode reads as 12.
const std::map<int32_t, int32_t> kTable1 = {{0, 2},   {1, 3},   {2, 4},   {3, 7},   {4, 8},   {5, 9},
                                            {7, 13},  {8, 14},  {9, 18},  {10, 18}, {11, 19}, {12, 20},
                                            {13, 21}, {14, 25}, {15, 25}, {16, 23}, {17, 19}};
// Versions 4615 to 5455. Mode 10 has no entry, so it falls to 12. Several old modes share a new
// one: 16, 22 and 23 all give 19, so the mapping cannot be undone from the new mode.
const std::map<int32_t, int32_t> kTable2 = {
    {0, 2},   {1, 3},   {2, 4},   {3, 4},   {4, 6},   {5, 7},   {6, 8},   {7, 9},   {8, 10},
    {9, 11},  {11, 13}, {12, 14}, {13, 15}, {14, 16}, {15, 18}, {16, 19}, {17, 20}, {18, 21},
    {19, 22}, {20, 23}, {21, 25}, {22, 19}, {23, 19}, {24, 21}, {25, 22}, {26, 23}, {27, 20}};
// Versions 5456 to 5975. Mode 11 has no entry and falls to 12. Unlike the two tables above, this
// one keeps mode 0 as 0.
const std::map<int32_t, int32_t> kTable3 = {
    {0, 0},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},
    {9, 10},  {10, 11}, {12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 18}, {17, 19}, {18, 20},
    {19, 21}, {20, 22}, {21, 23}, {22, 25}, {23, 19}, {24, 20}, {25, 21}, {26, 22}, {27, 23},
    {28, 20}, {29, 19}, {30, 20}, {31, 21}, {32, 22}, {33, 23}, {34, 20}};

// Picks the table by version, then looks the mode up in it. The same stored mode can give four
// answers: mode 5 is 9 at version 4614, 7 at 4615, 6 at 5456 and stays 5 at 5976.
int32_t renumbered(int32_t version, int32_t mode)
{
    // The tests run from the lowest gate up and each bound is exclusive, so their order decides
    // the table. From 5976 on there is none, and the null pointer stands for "keep the mode".
    const std::map<int32_t, int32_t>* t = version < 4615 ? &kTable1 : version < 5456 ? &kTable2
                                          : version < 5976 ? &kTable3 : nullptr;
    if (!t) return mode;
    const auto it = t->find(mode);
    // A lookup with find leaves the const map alone and makes a gap visible. Mode 6 in the first
    // table, or 200 in any of the three, comes out as 12.
    return it == t->end() ? 12 : it->second;
}

// The face a reader must give for a row stored at that version (the sorted
// bit 0x2 of the flag word is the repair's and is left out of comparisons).
zu_tobj3dface expectedface(int32_t version, zu_tobj3dface f, int32_t nbmaterial)
{
    // A row of version 4096 holds two channels, so channels 2 and 3 are expected as zero. This has
    // to come before the renumbering and the whitening below, which also act on these zeros: mode
    // 0 becomes 2, and the colour 0,0,0,0 becomes 0,255,255,255.
    if (version <= 4096)
        for (int32_t c = 2; c < 4; ++c) {
            f.render[c] = 0;
            std::memset(f.color[c], 0, 4);
            f.material[c] = 0;
        }
    // Rows before 6146 are expected to give these two defaults whatever the description holds.
    // richface sets 1 and 0x1234 instead, so a reader that took the values from elsewhere in the
    // row would be noticed.
    if (version < 6146) {
        f.effectchannel = 4;
        f.smoothing = 1;
    }
    // All four modes go through the table, also those past the face's channel count.
    for (uint8_t& r : f.render) r = static_cast<uint8_t>(renumbered(version, r));
    // Byte 0 of each colour is kept at every version; only the other three turn to 255 here.
    if (version < 4688)
        for (auto& c : f.color) c[1] = c[2] = c[3] = 255;
    // A count of 0 becomes 1 and a count of 9 becomes 4. Clamping happens in int32_t, and the
    // result always fits the byte again.
    f.nbchannel = static_cast<uint8_t>(std::clamp<int32_t>(f.nbchannel, 1, 4));
    // The largest index allowed is the last material, so with three materials 99 becomes 2 and -3
    // becomes 0. The inner max keeps the upper bound at 0 for a scene without materials, because
    // std::clamp needs its lower bound not to exceed its upper one.
    for (int32_t& m : f.material) m = std::clamp<int32_t>(m, 0, std::max(nbmaterial - 1, 0));
    f.flag &= ~2u;
    f.depth = 0;
    return f;
}

// The corner a reader must give for a row stored at that version. The point and the baked bytes
// are expected unchanged at every version.
zu_tobj3dpointface expectedcorner(int32_t version, zu_tobj3dpointface c)
{
    // Up to 5976 the lit bytes and the last two texture pairs are expected as zero. The row's size
    // is no guide to this: rows of 4947 and of 6145 both take 44 bytes, yet only the latter gives
    // all four pairs.
    if (version <= 5976) {
        std::memset(c.lit, 0, 4);
        for (int32_t k = 2; k < 4; ++k) c.u[k] = c.v[k] = 0;
    }
    return c;
}

// Compares field by field, so that a failure names the field and channel. The wanted face must
// come from expectedface, which has already cleared bit 0x2; here the bit is masked only on the
// face that was read.
void expectface(const zu_tobj3dface& got, const zu_tobj3dface& want, const std::string& where)
{
    EXPECT_EQ(got.flag & ~2u, want.flag) << where;
    EXPECT_EQ(got.nbcorner, want.nbcorner) << where;
    EXPECT_EQ(got.nbchannel, want.nbchannel) << where;
    EXPECT_EQ(got.effectchannel, want.effectchannel) << where;
    EXPECT_EQ(got.smoothing, want.smoothing) << where;
    EXPECT_EQ(got.firstcorner, want.firstcorner) << where;
    // The depth is held against 0 itself, not against the wanted face.
    EXPECT_EQ(got.depth, 0) << where;
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(got.render[c], want.render[c]) << where << " channel " << c;
        EXPECT_EQ(got.material[c], want.material[c]) << where << " channel " << c;
        for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(got.color[c][k], want.color[c][k]) << where << " channel " << c;
    }
}

// Texture coordinates are compared for exact equality. That works because the test values are
// whole numbers or quarters, which both a float and a 16.16 number hold without rounding.
void expectcorner(const zu_tobj3dpointface& got, const zu_tobj3dpointface& want, const std::string& where)
{
    EXPECT_EQ(got.point, want.point) << where;
    EXPECT_EQ(std::memcmp(got.baked, want.baked, 4), 0) << where;
    EXPECT_EQ(std::memcmp(got.lit, want.lit, 4), 0) << where;
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(got.u[k], want.u[k]) << where << " u" << k;
        EXPECT_EQ(got.v[k], want.v[k]) << where << " v" << k;
    }
}

// Turns a flat array of floats into n triples, so that one comparison covers both the count and
// every coordinate. n counts points, not floats.
std::vector<std::array<float, 3>> rows(const float* p, int32_t n) { return scnold::triples(p, n); }

// A face of two channels with every field set, and its three corners.
void richface(Object& o, uint32_t flag, uint8_t nbchannel, int32_t version)
{
    // Taken before the corners are added, so the face points at its own three: the first call on
    // an empty object gives 0, the second 3.
    const uint32_t first = static_cast<uint32_t>(o.corners.size());
    zu_tobj3dface f = scnold::face(first);
    f.flag = flag;
    f.nbchannel = nbchannel;
    f.effectchannel = 1;
    f.smoothing = 0x1234;
    // Each of these modes is listed in all three tables, so none of them falls to 12, and all are
    // at most 25, so versions that keep the stored mode accept them too.
    const uint8_t modes[4] = {5, 9, 13, 1};
    for (int32_t c = 0; c < 4; ++c) {
        f.render[c] = modes[c];
        // The sixteen bytes are all different and run from 1 to 58. None is 0 or 255, so a zeroed
        // or whitened byte cannot pass for a stored one.
        for (int32_t k = 0; k < 4; ++k) f.color[c][k] = static_cast<uint8_t>(16 * c + 3 * k + 1);
        // Gives the materials 1, 2, 0, 1. The scene needs at least three materials, or the clamp
        // would change them.
        f.material[c] = (c + 1) % 3;
    }
    o.faces.push_back(f);
    // 16.16 layouts keep halves; the 16-bit layout keeps integers.
    const bool integral = version >= 4948 && version <= 5976;
    // Each call adds corners for points 0 to 2 with the same values; only the face and its first
    // corner differ between two calls at one version.
    for (uint32_t p = 0; p < 3; ++p) {
        zu_tobj3dpointface c{};
        c.point = p;
        for (int32_t k = 0; k < 4; ++k) {
            // The largest value is 200 + 20 + 3 = 223, so the sum fits a byte. The lit bytes start
            // at 100 instead, which keeps the two groups apart if they were swapped.
            c.baked[k] = static_cast<uint8_t>(200 + 10 * p + k);
            c.lit[k] = static_cast<uint8_t>(100 + 10 * p + k);
            // For p = 0 the whole numbers are -7, -4, -1, 2 and the fractions -2.25, -0.75, 0.75,
            // 2.25. The cast of p to int32_t matters: added as unsigned, it would turn -7 into a
            // number above four billion before the conversion to float.
            c.u[k] = integral ? float(3 * k - 7 + int32_t(p)) : 1.5f * float(k) - 2.25f + float(p);
            c.v[k] = integral ? float(-5 * k + 11 - int32_t(p)) : -0.75f * float(k) + 100.5f - float(p);
        }
        o.corners.push_back(c);
    }
}

// Gives the tests one way from a described scene to a loaded one: load lays the description out as
// bytes and passes them to loadbytes, which runs the reader and does the checks common to every
// load.
class Scn3dGatesTest : public Scn3dTest {
protected:
    zu_tscn3d* load(const Scene& d) { return loadbytes(scnold::write(d)); }
    zu_tscn3d* loadbytes(const chunkbytes::Bytes& bytes)
    {
        zu_tscn3d* s = chunkbytes::readfrom(bytes, [](int32_t h, int32_t n) { return zu_scn3d_loadchunck(h, n, 0); });
        // Checked before the result is looked at, so a refused file must also have closed each
        // chunk it opened. Every test that expects a null scene relies on this to cover the early
        // exits.
        EXPECT_EQ(openchunks(), 0);
        // Only a scene that was really read is recorded with the fixture; a refused one is handed
        // back as null for the test to judge.
        if (s) scenes.push_back(s);
        return s;
    }
    // Appends n materials whose bitmaps are named m0, m1 and so on, so a test can tell from the
    // name which one it got.
    static void materials(Scene& d, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) d.materials.push_back(scnold::material(("m" + std::to_string(i)).c_str()));
    }
};

// The fixtures' own layouts, checked at the offsets of the format's tables
// before any reader sees them.
TEST_F(Scn3dGatesTest, TheOldRowWriterPutsFieldsAtTheirOffsets)
{
    // Byte offsets into one face row and one corner row. From 4096 to 4947 the face grows by 24
    // bytes, 8 each for two more modes, colours and materials. From 4948 the modes are one byte
    // each, as render1 at 9 and colour0 at 12 show, and the row shrinks to 48.
    const struct {
        int32_t version, facebytes, channels, corners, first, material0, colour0, render1;
        int32_t cornerbytes, u1, v0;
    } cases[] = {
        {4096, 44, 9, 28, 32, 36, 20, 16, 28, 16, 20}, {4947, 68, 9, 44, 48, 52, 28, 16, 44, 16, 28},
        {4948, 48, 5, 6, 28, 32, 12, 9, 28, 14, 20},   {5976, 48, 5, 6, 28, 32, 12, 9, 28, 14, 20},
        {6145, 48, 5, 6, 28, 32, 12, 9, 44, 16, 28},   {6146, 52, 6, 4, 32, 36, 14, 11, 44, 16, 28},
    };
    for (const auto& c : cases) {
        // Every byte of the first corner and of the corner count is different, so a field written
        // in the wrong byte order or one byte off cannot match.
        zu_tobj3dface f = scnold::face(0x01020304u, 0x0506);
        f.nbchannel = 3;
        f.material[0] = 0x11223344;
        f.color[0][0] = 0x99;
        f.render[1] = 0x77;
        chunkbytes::Bytes b;
        scnold::facerow(b, c.version, f, 0);
        // An assertion and not an expectation, because the checks below index into the row and
        // would run past the end of a shorter one.
        ASSERT_EQ(int32_t(b.size()), c.facebytes) << c.version;
        EXPECT_EQ(b[size_t(c.channels)], 3) << c.version;
        // The low byte comes first: 0x06, then 0x05.
        EXPECT_EQ(b[size_t(c.corners)] | (b[size_t(c.corners) + 1] << 8), 0x0506) << c.version;
        EXPECT_EQ(chunkbytes::get32(b, size_t(c.first)), 0x01020304u) << c.version;
        EXPECT_EQ(chunkbytes::get32(b, size_t(c.material0)), 0x11223344u) << c.version;
        EXPECT_EQ(b[size_t(c.colour0)], 0x99) << c.version;
        EXPECT_EQ(b[size_t(c.render1)], 0x77) << c.version;
        zu_tobj3dpointface k{};
        k.point = 7;
        // A negative number shows that the sign survives in each of the three encodings.
        k.u[1] = -3;
        k.v[0] = 5;
        chunkbytes::Bytes r;
        scnold::cornerrow(r, c.version, k, 0);
        ASSERT_EQ(int32_t(r.size()), c.cornerbytes) << c.version;
        EXPECT_EQ(chunkbytes::get32(r, 0), 7u) << c.version;
        const bool fixed = c.version <= 4947, wide = c.version > 5976;
        // -3 is 0xc0400000 as a float, 0xfffd0000 in 16.16 and 0xfffd as a 16-bit integer. 5 is
        // likewise 0x40a00000, 0x00050000 and 5.
        const uint32_t u1 = wide ? 0xc0400000u : fixed ? 0xfffd0000u : 0xfffdu;
        const uint32_t v0 = wide ? 0x40a00000u : fixed ? 0x00050000u : 5u;
        // A 16-bit coordinate fills only the lower half of the four bytes fetched; the mask drops
        // the field that follows it.
        const uint32_t mask = fixed || wide ? 0xffffffffu : 0xffffu;
        EXPECT_EQ(chunkbytes::get32(r, size_t(c.u1)) & mask, u1) << c.version;
        EXPECT_EQ(chunkbytes::get32(r, size_t(c.v0)) & mask, v0) << c.version;
    }
}

TEST_F(Scn3dGatesTest, VersionsBelow4096AreRefusedAsObsolete)
{
    // 4095 and 4096 are the two sides of the gate. Zero and a negative version must be refused
    // like any other low number.
    const struct {
        int32_t version;
        bool loads;
    } cases[] = {{4095, false}, {0, false}, {-1, false}, {1298, false}, {4096, true}, {4097, true}};
    for (const auto& c : cases) {
        // The log would otherwise still hold the line of an earlier refusal, and the versions that
        // load are checked for its absence.
        host::debugClear();
        Scene d = scnold::scene(c.version, {scnold::triangle()});
        zu_tscn3d* s = load(d);
        EXPECT_EQ(s != nullptr, c.loads) << c.version;
        // Works both ways: a refused file must give the line and an accepted one must not.
        EXPECT_EQ(logged("zu_scn3d_loadchunck() error: obsolete version found!"), !c.loads) << c.version;
    }
}

// Every face and corner row layout, at both ends of its version range.
TEST_F(Scn3dGatesTest, OldFaceAndCornerRowsReadFieldByField)
{
    // The pairs 4096/4097, 4947/4948, 5976/5977, 6145/6146 and 6230/6231 stand on both sides of a
    // change in layout or treatment.
    for (int32_t version : {4096, 4097, 4947, 4948, 5976, 5977, 6145, 6146, 6230, 6231, scnold::kCurrent}) {
        const std::string where = "version " + std::to_string(version);
        Object o = scnold::triangle();
        // The ready-made triangle supplies the points; its plain face and corners make way for the
        // rich ones, whose first corners must count from 0.
        o.faces.clear();
        o.corners.clear();
        // The two faces differ in flag and channel count. With a second row in the block, a wrong
        // row size shows up as a shifted second face.
        richface(o, 0x1, 2, version);
        richface(o, 0x0, 4, version);
        Scene d = scnold::scene(version, {o});
        materials(d, 3);
        d.pad = 0xee;
        // Versions 4097, 4947, 5977, 6145 and 6231 are odd and use method 3; the even ones in the
        // list use 0.
        d.pack = version % 2 ? 3 : 0;  // old layouts packed as well
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << where;
        ASSERT_EQ(s->nbobj3d, 1) << where;
        const zu_tobj3d& got = s->obj3d[0];
        ASSERT_EQ(got.nbface, 2) << where;
        ASSERT_EQ(got.nbcorner, 6) << where;
        for (int32_t f = 0; f < 2; ++f)
            expectface(got.face[f], expectedface(version, o.faces[size_t(f)], 3), where + " face " + std::to_string(f));
        for (int32_t c = 0; c < 6; ++c)
            expectcorner(got.corner[c], expectedcorner(version, o.corners[size_t(c)]),
                         where + " corner " + std::to_string(c));
    }
}

// The face flag words are zeroed only for files below 1299, which are refused
// anyway: the oldest file read keeps them.
TEST_F(Scn3dGatesTest, TheOldestFileKeepsItsFaceFlagsAndChildLists)
{
    Object a = scnold::triangle("a"), b = scnold::triangle("b");
    a.faces[0].flag = 0x1;
    // The link is stored on both sides, in a's list and in b's parent. Version 4096 also gets
    // missing children appended, so the count of 1 below shows that a child already listed is not
    // added a second time.
    a.children = {1};
    b.parent = 0;
    Scene d = scnold::scene(4096, {a, b});
    d.roots = {0};
    zu_tscn3d* s = load(d);
    ASSERT_NE(s, nullptr);
    // Only bit 0x1 is looked at, since the repair may set 0x2 in the same word.
    EXPECT_EQ(s->obj3d[0].face[0].flag & 1u, 1u);
    ASSERT_EQ(s->obj3d[0].nbchild, 1);
    EXPECT_EQ(s->obj3d[0].child[0], 1);
    // An empty string from forestfault means that no fault was found.
    EXPECT_EQ(forestfault(s), "");
}

TEST_F(Scn3dGatesTest, PointNormalAndMorphRowsOf16BytesUpTo4944)
{
    // 4944 and 4945 are the two sides of the change in row size; the outer two versions stand for
    // the oldest and a later layout.
    for (int32_t version : {4096, 4944, 4945, 6231}) {
        const std::string where = "version " + std::to_string(version);
        Object o = scnold::triangle();
        o.flag = ZU_OBJ3D_ENVLIGHT;  // keeps point normals through the repair
        o.points = {{0.5f, -1.25f, 2}, {3, 0.25f, -4}, {-1, 2.5f, 0.125f}};
        o.normals = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
        // Two morph steps of three points make six rows, laid out one whole step after the other.
        o.nbmorph = 2;
        for (int32_t k = 0; k < 2; ++k)
            for (const auto& p : o.points) {
                o.morphpoints.push_back({p[0] + float(k), p[1] * 2, p[2] - 1});
                // The first step's normals point to -1 and the second's to 1, so steps read in the
                // wrong order would be noticed.
                o.morphnormals.push_back({0, 0, k ? 1.0f : -1.0f});
            }
        zu_tscn3d* s = load(scnold::scene(version, {o}));
        ASSERT_NE(s, nullptr) << where;
        const zu_tobj3d& got = s->obj3d[0];
        EXPECT_EQ(rows(got.point, got.nbpoint), o.points) << where;
        EXPECT_EQ(rows(got.normal, got.nbnormal), o.normals) << where;
        EXPECT_EQ(got.nbmorph, 2) << where;
        EXPECT_EQ(rows(got.morphpoint, got.nbmorphpoint), o.morphpoints) << where;
        EXPECT_EQ(rows(got.morphnormal, got.nbmorphnormal), o.morphnormals) << where;
    }
}

TEST_F(Scn3dGatesTest, KeysOf32BytesUpTo6245)
{
    // 6245 and 6246 lie on either side of the gate; 4096 stands for the far end of the old range.
    for (int32_t version : {4096, 6245, 6246}) {
        const std::string where = "version " + std::to_string(version);
        Object o = scnold::triangle();
        o.keys = {{1, 2, 3, 0, 0, 0, 1}, {-4, 5.5f, 6, 0.5f, 0.5f, 0.5f, 0.5f}, {7, 8, 9, 1, 0, 0, 0}};
        Scene d = scnold::scene(version, {o});
        // The larger of the two key counts used here, three for the object and two for the camera.
        d.nbkeymax = 3;
        d.camerakeys = {{1, 2, 3, 100, 200, 300, 0}, {-1, -2, -3, 4096, 0, 8191, 0}};
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << where;
        const zu_tobj3d& got = s->obj3d[0];
        ASSERT_EQ(got.nbquaternkey, 3) << where;
        // Whole keys are compared as bytes. With rows of the wrong size the second key would
        // already start in the wrong place, so more than one key is needed.
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(std::memcmp(&got.quaternkey[k], &o.keys[size_t(k)], sizeof(zu_tquaternkey)), 0) << where << k;
        ASSERT_EQ(s->nbcamerakey, 2) << where;
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_EQ(std::memcmp(&s->camerakey[k], &d.camerakeys[size_t(k)], sizeof(zu_tcamerakey)), 0) << where << k;
    }
}

// Every old mode 0 to 35 and two far beyond, in each channel, at both ends of
// each table's range; from 5976 on the modes are kept and one above 25 is
// refused.
TEST_F(Scn3dGatesTest, RenderModesRenumberedByTheTableOfTheirVersion)
{
    std::vector<int32_t> old;
    for (int32_t m = 0; m <= 35; ++m) old.push_back(m);
    old.push_back(200);
    old.push_back(255);
    for (int32_t version : {4096, 4614, 4615, 5455, 5456, 5975, 5976}) {
        const std::string where = "version " + std::to_string(version);
        std::vector<int32_t> modes;
        // From 5976 on a mode above 25 would refuse the whole file, so those are left out here and
        // tried one by one at the end. That leaves 26 modes instead of 38.
        for (int32_t m : old)
            if (version < 5976 || m <= 25) modes.push_back(m);
        Object o = scnold::triangle();
        o.faces.clear();
        o.corners.clear();
        for (size_t i = 0; i < modes.size(); ++i) {
            // Each face has its own three corners, so face i starts at 3 * i.
            zu_tobj3dface f = scnold::face(uint32_t(3 * i));
            f.nbchannel = 1;  // all four modes are renumbered whatever the count
            // Shifts the list by one for each channel, so over all faces each mode passes through
            // each channel. With 38 modes the last face holds 255, 0, 1 and 2.
            for (int32_t c = 0; c < 4; ++c) f.render[c] = uint8_t(modes[(i + size_t(c)) % modes.size()]);
            o.faces.push_back(f);
            for (uint32_t p = 0; p < 3; ++p) {
                zu_tobj3dpointface pc{};
                pc.point = p;
                o.corners.push_back(pc);
            }
        }
        zu_tscn3d* s = load(scnold::scene(version, {o}));
        ASSERT_NE(s, nullptr) << where;
        const zu_tobj3d& got = s->obj3d[0];
        ASSERT_EQ(got.nbface, int32_t(modes.size())) << where;
        for (size_t i = 0; i < modes.size(); ++i)
            for (int32_t c = 0; c < (version <= 4096 ? 2 : 4); ++c) {
                // The expected value is worked out from the mode that was written, not from the
                // face's position in the list.
                const int32_t stored = o.faces[i].render[c];
                EXPECT_EQ(got.face[i].render[c], renumbered(version, stored))
                    << where << " mode " << stored << " channel " << c;
            }
        if (version <= 4096) {  // the channels the row lacks read as mode 0
            // Zero is renumbered like a stored mode, so by the first table the channel reads as 2
            // and not as 0.
            EXPECT_EQ(got.face[0].render[3], renumbered(version, 0)) << where;
        }
    }
    // 26 is the first mode past the limit. Nothing is clamped or mapped to 12 here: one such mode
    // refuses the file.
    for (int32_t mode : {26, 27, 255}) {
        Object o = scnold::triangle();
        o.faces[0].render[2] = uint8_t(mode);
        EXPECT_EQ(load(scnold::scene(5976, {o})), nullptr) << mode;
        EXPECT_EQ(load(scnold::scene(scnold::kCurrent, {o})), nullptr) << mode;
    }
}

TEST_F(Scn3dGatesTest, ColourBytesBelow4688AreOpaqueWhite)
{
    for (int32_t version : {4096, 4687, 4688, 6146}) {
        Object o = scnold::triangle();
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t k = 0; k < 4; ++k) o.faces[0].color[c][k] = uint8_t(10 * c + k);
        // Baked corner colours are not part of the whitening and must come through at every
        // version.
        o.corners[1].baked[2] = 77;
        zu_tscn3d* s = load(scnold::scene(version, {o}));
        ASSERT_NE(s, nullptr) << version;
        const zu_tobj3dface& f = s->obj3d[0].face[0];
        // At 4096 only the first two channels have stored colours to compare. Channel 1 there
        // reads as 10, 255, 255, 255, while from 4688 on it keeps 10, 11, 12, 13.
        const int32_t stored = version <= 4096 ? 2 : 4;
        for (int32_t c = 0; c < stored; ++c)
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(f.color[c][k], k > 0 && version < 4688 ? 255 : 10 * c + k) << version << " " << c << k;
        EXPECT_EQ(s->obj3d[0].corner[1].baked[2], 77) << version;
    }
}

// The object flag upgrades, each at both sides of its boundary and in their
// order (0x84 is cleared before 0x40 turns into 0x80).
TEST_F(Scn3dGatesTest, ObjectFlagUpgradesInOrderAtTheirBoundaries)
{
    // Stored 0x7d at 4096 loses 0x4 and becomes 0x79, then 0x40 turns into 0x80, which gives 0xb9.
    // 0xc4 at 4175 shows the order: cleared first, it leaves 0x40 and so 0x80; in the reverse
    // order the result would be 0. 0xe00 at 6482 loses only 0x400.
    const struct {
        int32_t version;
        uint32_t stored, read;
    } cases[] = {
        {4096, 0x7d, 0xb9},    {4175, 0x84, 0x0},     {4176, 0x84, 0x84},    {4175, 0x40, 0x80},
        {4175, 0xc4, 0x80},    {5200, 0x40, 0x80},    {5200, 0x80, 0x80},    {5201, 0x40, 0x40},
        {6232, 0x200, 0x0},    {6233, 0x200, 0x200},  {6481, 0x800, 0x0},    {6482, 0x800, 0x800},
        {6482, 0x400, 0x0},    {6483, 0x400, 0x400},  {6482, 0xe00, 0xa00},  {scnold::kCurrent, 0xffff, 0xffff},
        {6232, 0x1 | 0x100, 0x101},
    };
    for (const auto& c : cases) {
        // The object is built afresh for each case, and the flag is compared as a whole word, so a
        // bit that changes without cause fails as well.
        Object o = scnold::triangle();
        o.flag = c.stored;
        zu_tscn3d* s = load(scnold::scene(c.version, {o}));
        ASSERT_NE(s, nullptr) << c.version;
        EXPECT_EQ(s->obj3d[0].flag, c.read) << c.version << " stored 0x" << std::hex << c.stored;
    }
}

TEST_F(Scn3dGatesTest, MaterialValuesByVersion)
{
    // The versions sit in pairs around 4870 and 5638. Only the second gate changes what is
    // expected of the values.
    for (int32_t version : {4096, 4869, 4870, 5637, 5638, scnold::kCurrent}) {
        Scene d = scnold::scene(version, {scnold::triangle()});
        materials(d, 2);
        // The values go into the second material, so a wrong row size for the first would disturb
        // them too.
        d.materials[1].animtype = 2;
        d.materials[1].flags = 1;
        d.materials[1].animspeed = 300;
        d.materials[1].blocksizex = 3;
        d.materials[1].blocksizey = 4;
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << version;
        ASSERT_EQ(s->nbmaterial, 2) << version;
        const zu_tmaterial3d& m = s->material[1];
        // Before 5638 only the animation type survives, and the other four fields must read as
        // zero even though the description sets them.
        const bool kept = version >= 5638;
        EXPECT_EQ(m.animtype, 2) << version;
        EXPECT_EQ(m.flags, kept ? 1 : 0) << version;
        EXPECT_EQ(m.animspeed, kept ? 300 : 0) << version;
        EXPECT_EQ(m.blocksizex, kept ? 3 : 0) << version;
        EXPECT_EQ(m.blocksizey, kept ? 4 : 0) << version;
        EXPECT_STREQ(zu_bitmap_getname(m.bitmap), "m1") << version;
    }
}

TEST_F(Scn3dGatesTest, WithoutPackTheBlocksAreReadWithMethod2)
{
    Object o = scnold::triangle();
    o.points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    o.pack = 0;  // each object's own value is not read
    Scene d = scnold::scene(6231, {o});
    // The blocks are packed with method 2 while the chunk that would say so is left out. They can
    // be read only if the reader falls back to that same method.
    d.pack = 2;
    d.leaveout = {"PACK"};
    zu_tscn3d* s = load(d);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(logged("zu_scn3d_loadchunck() warning: [PACK] not found!"));
    EXPECT_EQ(rows(s->obj3d[0].point, s->obj3d[0].nbpoint), o.points);
    // With PACK given, its method holds for every object whatever theirs says.
    host::debugClear();
    d.leaveout.clear();
    d.pack = 3;
    // The object now claims 2 while the scene says 3, so trusting the object's value would unpack
    // with the wrong method.
    o.pack = 2;
    // With two objects the scene's method has to hold past the first one, so the points of the
    // second are checked. The root list must name both.
    d.objects = {o, o};
    d.roots = {0, 1};
    s = load(d);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(logged("[PACK]"));
    EXPECT_EQ(rows(s->obj3d[1].point, s->obj3d[1].nbpoint), o.points);
}

// Below 6231 the half sizes are the radius, and the repair that follows
// gives every object its box and sphere (and a scene without materials the
// placeholder texture); from 6231 on the stored bounds stay.
TEST_F(Scn3dGatesTest, Version6230GetsCubicBoxesAndIsRepaired)
{
    Object o = scnold::triangle();
    o.radius = 5;
    o.half = {2, 3, 4};
    o.centre = {7, 8, 9};
    // The same object goes into both files and only the version differs. Its half sizes 2, 3, 4,
    // radius 5 and centre 7, 8, 9 are unlike the repaired values, so it is plain which of the two
    // was read.
    zu_tscn3d* old = load(scnold::scene(6230, {o}));
    zu_tscn3d* now = load(scnold::scene(6231, {o}));
    ASSERT_NE(old, nullptr);
    ASSERT_NE(now, nullptr);
    const zu_tobj3d& a = old->obj3d[0];
    EXPECT_EQ(a.sphradius, zu_driver_sqrt(0.5f));  // the driver's root
    EXPECT_EQ(a.sphposx, 0.5f);
    EXPECT_EQ(a.sphposy, 0.5f);
    EXPECT_EQ(a.sizex, 1.0f);
    EXPECT_EQ(a.sizey, 1.0f);
    EXPECT_EQ(a.sizez, 0.5f);
    // The scene was written without materials, so this one can only have been added while loading;
    // the newer file below stays at none.
    ASSERT_EQ(old->nbmaterial, 1);
    EXPECT_STREQ(zu_bitmap_getname(old->material[0].bitmap), ZU_SCN3D_NULLPICTURE);
    const zu_tobj3d& b = now->obj3d[0];
    EXPECT_EQ(b.sphradius, 5.0f);
    EXPECT_EQ(b.sizex, 2.0f);
    EXPECT_EQ(b.sizey, 3.0f);
    EXPECT_EQ(b.sizez, 4.0f);
    EXPECT_EQ(b.sphposz, 9.0f);
    EXPECT_EQ(now->nbmaterial, 0);
}

TEST_F(Scn3dGatesTest, NamesAreFixedStringsBelow6227)
{
    // 6226 is the last version with fixed strings and 6227 the first without.
    for (int32_t version : {4096, 6226, 6227}) {
        // Longer than an object's name may be: 70 characters go in and 63 come out, the same in
        // both forms.
        Object o = scnold::triangle(std::string(70, 'o'));
        Scene d = scnold::scene(version, {o});
        // 511 characters must survive in full, so the scene's name has a far higher limit than an
        // object's. The letter differs between the two forms.
        d.name = std::string(511, version < 6227 ? 'f' : 'p');
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << version;
        EXPECT_EQ(std::string(s->name), d.name) << version;
        EXPECT_EQ(std::string(s->obj3d[0].name), std::string(63, 'o')) << version;
    }
}

// Below 4177 a child missing from its parent's list is appended to it; the
// forest read is whole either way.
TEST_F(Scn3dGatesTest, ChildrenMissingFromTheirParentsListBelow4177)
{
    for (int32_t version : {4096, 4176}) {
        Object a = scnold::triangle("a"), b = scnold::triangle("b"), c = scnold::triangle("c");
        // Only c is listed, although b names a as its parent too. The missing child goes to the
        // end of the list, so the order read is 2, 1 and not 1, 2.
        a.children = {2};
        b.parent = 0;  // not in a's list
        c.parent = 0;
        Scene d = scnold::scene(version, {a, b, c});
        d.roots = {0};
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << version;
        const zu_tobj3d& got = s->obj3d[0];
        ASSERT_EQ(got.nbchild, 2) << version;
        EXPECT_EQ(got.child[0], 2) << version;
        EXPECT_EQ(got.child[1], 1) << version;
        EXPECT_EQ(s->obj3d[1].parent, 0) << version;
        EXPECT_EQ(forestfault(s), "") << version;
    }
    // From 4177 on such a file is not upgraded: whatever is read is a sound forest.
    Object a = scnold::triangle("a"), b = scnold::triangle("b");
    b.parent = 0;
    Scene d = scnold::scene(4177, {a, b});
    d.roots = {0};
    // Both outcomes are allowed. A refused file gives null and ends the test; one that is read
    // must have no fault in its forest.
    if (zu_tscn3d* s = load(d)) { EXPECT_EQ(forestfault(s), ""); }
}

// The reader clamps channel counts and material indices itself, also where
// no repair follows; morph normals are read only for objects with normals.
TEST_F(Scn3dGatesTest, ChannelCountsAndMaterialsClampedAtEveryVersion)
{
    for (int32_t version : {4096, 6146, 6231, scnold::kCurrent}) {
        Object o = scnold::triangle();
        o.faces.push_back(o.faces[0]);
        // The two faces take the two ends of the range: 0 rises to 1, and 9 below falls to 4.
        o.faces[0].nbchannel = 0;
        o.faces[0].material[0] = -3;
        // With two materials 99 falls to the last index, 1, and -3 above rises to 0.
        o.faces[0].material[1] = 99;
        o.faces[1].nbchannel = 9;
        // Both faces use the same three corners, so no further corners are needed.
        o.faces[1].firstcorner = 0;
        o.nbmorph = 1;
        o.morphpoints = o.points;
        o.morphnormals = {{9, 9, 9}};  // no normals: never read, whatever it holds
        // Has the chunk written although the object has no normals. It holds one row where the
        // morph step has three points, and the reader must still end up with no morph normals.
        o.force = {"MPHN"};
        Scene d = scnold::scene(version, {o});
        materials(d, 2);
        zu_tscn3d* s = load(d);
        ASSERT_NE(s, nullptr) << version;
        const zu_tobj3d& got = s->obj3d[0];
        EXPECT_EQ(got.face[0].nbchannel, 1) << version;
        EXPECT_EQ(got.face[1].nbchannel, 4) << version;
        EXPECT_EQ(got.face[0].material[0], 0) << version;
        EXPECT_EQ(got.face[0].material[1], 1) << version;
        EXPECT_EQ(got.nbmorph, 1) << version;
        EXPECT_EQ(got.nbmorphnormal, 0) << version;
    }
}

// Old files are upgraded before the forest is checked: a parent out of
// range or a cycle refuses the file, whatever the version.
TEST_F(Scn3dGatesTest, OldForestsOutOfRangeOrCyclicAreRefused)
{
    // There are two objects, so 7, -5 and the child 4 lie outside them. In the two cyclic cases a
    // parent chain never reaches a root, and in the last case a list names the same child twice.
    const struct {
        const char* name;
        int32_t parenta, parentb;
        std::vector<int32_t> childrena, childrenb, roots;
    } cases[] = {
        {"parent past the objects", -1, 7, {}, {}, {0}},
        {"negative parent", -1, -5, {}, {}, {0}},
        {"two parents of each other", 1, 0, {}, {}, {}},
        {"its own parent", 0, -1, {}, {}, {1}},
        {"child past the objects", -1, -1, {4}, {}, {0, 1}},
        {"listed twice", -1, 0, {1, 1}, {}, {0}},
    };
    // 4096 and 4176 go through the step that appends missing children, while 4177 and the current
    // version do not. The step must therefore cope with a parent like 7 or -5 itself, since it
    // runs before the check.
    for (int32_t version : {4096, 4176, 4177, scnold::kCurrent})
        for (const auto& c : cases) {
            host::debugClear();
            Object a = scnold::triangle("a"), b = scnold::triangle("b");
            a.parent = c.parenta;
            b.parent = c.parentb;
            a.children = c.childrena;
            b.children = c.childrenb;
            Scene d = scnold::scene(version, {a, b});
            d.roots = c.roots;
            zu_tscn3d* s = load(d);
            EXPECT_EQ(s, nullptr) << version << " " << c.name;
            // Only the reader's prefix is looked for, so each fault may have its own wording, but
            // none may be refused silently.
            EXPECT_TRUE(logged("zu_scn3d_loadchunck()")) << version << " " << c.name;
        }
}

// When the stored name is empty, the part of the path after the last separator is used. A slash, a
// backslash and a colon each count as one; a name that was stored is kept.
TEST_F(Scn3dGatesTest, AnEmptyNameIsTakenFromThePath)
{
    const struct {
        const char* path;
        const char* stored;
        int32_t version;
        const char* name;
    } cases[] = {
        {"levels/old/room.scn", "", scnold::kCurrent, "room.scn"},
        {"levels\\old\\hall.scn", "", 4096, "hall.scn"},
        {"disc:yard.scn", "", 6226, "yard.scn"},
        {"levels/kept.scn", "Kept", 4096, "Kept"},
    };
    for (const auto& c : cases) {
        Scene d = scnold::scene(c.version, {scnold::triangle()});
        d.name = c.stored;
        // Puts the bytes under a path, because the name can only be derived when the scene is
        // loaded by path and not straight from a chunk.
        chunkbytes::install(c.path, scnold::write(d));
        zu_tscn3d* s = zu_scn3d_load(c.path);
        ASSERT_NE(s, nullptr) << c.path;
        // This load does not go through loadbytes, so recording the scene and checking for open
        // chunks are done by hand here.
        scenes.push_back(s);
        EXPECT_STREQ(s->name, c.name) << c.path;
        EXPECT_EQ(openchunks(), 0);
        zu_filememory_uninstall(c.path);
    }
    // A path with no file behind it gives null.
    EXPECT_EQ(zu_scn3d_load("levels/none.scn"), nullptr);
}

// Missing chunks: errors refuse the file with their line, warnings read on
// with the default.
TEST_F(Scn3dGatesTest, MissingChunksGiveTheirLines)
{
    const std::string error = "zu_scn3d_loadchunck() error: ", warning = "zu_scn3d_loadchunck() warning: ";
    // Each row names one chunk, either of the scene or of the object. An empty line means that the
    // reader must print nothing at all: a missing version is refused without a word, while a
    // missing scene name is reported as an obsolete version.
    const struct {
        const char* scenetag;   // left out of the scene
        const char* objecttag;  // left out of the object
        int32_t loads;  // 1 read, 0 refused, -1 either (a sound forest when read)
        std::string line;
    } cases[] = {
        {"VERS", "", 0, ""},
        {"NAME", "", 0, error + "obsolete version found!"},
        {"NANI", "", 1, warning + "[NANI] not found!"},
        {"CAMS", "", 1, warning + "[CAMS] not found!"},
        {"QUTS", "", 1, warning + "[QUTS] not found!"},
        {"MPHS", "", 1, warning + "[MPHS] not found!"},
        {"OBJE", "", 1, warning + "[OBJE] not found!"},
        {"HIER", "", 1, warning + "[HIER] not found!"},
        {"FLAG", "", 1, ""},
        {"GEOM", "", 1, ""},
        {"", "NAME", 0, error + "[NAME] not found!"},
        {"", "FLAG", 0, error + "[FLAG] not found!"},
        {"", "HIER", -1, warning + "[HIER] not found!"},
        {"", "COLL", 1, warning + "[COLL] not found!"},
        {"", "ZLIM", 1, ""},
        {"", "PACK", 1, ""},
        {"", "BARI", 0, error + "[BARI] not found!"},
        {"", "CENT", 0, error + "[CENT] not found!"},
        {"", "SPHE", 0, error + "[SPHE] not found!"},
        {"", "FACE", 0, error + "[FACE] not found!"},
        {"", "PFCS", 0, error + "[PFCS] not found!"},
        {"", "OTRE", 1, ""},
        {"", "FIEL", 1, ""},
    };
    for (int32_t version : {4096, scnold::kCurrent})
        for (const auto& c : cases) {
            const std::string where = std::to_string(version) + " without " + c.scenetag + c.objecttag;
            host::debugClear();
            Object o = scnold::triangle();
            // The values left in the file are all nonzero, so a default of 0 read in place of a
            // missing chunk can be told from the stored value.
            o.collisionid = 5;
            o.zlimit = 100;
            if (*c.objecttag) o.leaveout = {c.objecttag};
            Scene d = scnold::scene(version, {o});
            d.nbkeymax = 1;
            d.cameraspeed = d.quaternspeed = d.morphspeed = 7;
            d.flag = ZU_SCN3D_HIERARCHY;
            if (*c.scenetag) d.leaveout = {c.scenetag};
            if (std::string(c.scenetag) == "OBJE") d.roots.clear();  // roots name objects
            zu_tscn3d* s = load(d);
            // The case marked -1 skips this check, but its line and, if it loads, its forest are
            // still checked.
            if (c.loads >= 0) { EXPECT_EQ(s != nullptr, c.loads == 1) << where; }
            if (c.line.empty()) {
                EXPECT_FALSE(logged("zu_scn3d_loadchunck()")) << where;
            } else {
                EXPECT_TRUE(logged(c.line)) << where;
            }
            if (!s) continue;
            EXPECT_EQ(forestfault(s), "") << where;
            const std::string tag = std::string(c.scenetag) + c.objecttag;
            if (tag == "CAMS") { EXPECT_EQ(s->cameraspeed, 0) << where; }
            if (tag == "QUTS") { EXPECT_EQ(s->quaternspeed, 0) << where; }
            if (tag == "MPHS") { EXPECT_EQ(s->morphspeed, 0) << where; }
            if (tag == "FLAG") { EXPECT_EQ(s->flag, 0u) << where; }
            if (tag == "OBJE") { EXPECT_EQ(s->nbobj3d, 0) << where; }
            if (tag == "COLL") { EXPECT_EQ(s->obj3d[0].collisionid, 0u) << where; }
            if (tag == "ZLIM") { EXPECT_EQ(s->obj3d[0].zlimit, 0) << where; }
            // The tag HIER exists for the scene and for the object, and the joined tag is the same
            // for both. Only the scene's case has a set outcome: the object becomes a root by
            // itself.
            if (tag == "HIER" && *c.scenetag) {
                ASSERT_EQ(s->nbroot, 1) << where;
                EXPECT_EQ(s->obj3d[0].parent, -1) << where;
            }
            // Only the speed whose chunk is missing falls to 0; its neighbour keeps the 7 that was
            // stored.
            if (tag == "CAMS") { EXPECT_EQ(s->quaternspeed, 7) << where; }
        }
    // Materials: a missing bitmap refuses the file, a missing PMAT leaves zeros.
    for (const char* tag : {"BMPK", "PMAT"}) {
        host::debugClear();
        Scene d = scnold::scene(scnold::kCurrent, {scnold::triangle()});
        materials(d, 2);
        d.materials[1].animtype = 3;
        // Only the second material lacks the chunk, so the first is read normally before the fault
        // is met.
        d.materials[1].leaveout = {tag};
        zu_tscn3d* s = load(d);
        if (std::string(tag) == "BMPK") {
            EXPECT_EQ(s, nullptr);
            EXPECT_TRUE(logged(error + "[BMPK] not found in [MATE]!"));
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(logged(warning + "[PMAT] not found in [MATE]!"));
            EXPECT_EQ(s->material[1].animtype, 0);
        }
    }
    // A scene missing its SCEN chunk, and objects fewer than the count.
    host::debugClear();
    // An empty chunk with another tag stands where the scene should be.
    EXPECT_EQ(loadbytes(chunkbytes::chunk("SCNX", {})), nullptr);
    EXPECT_TRUE(logged(error + "[SCEN] not found!"));
    host::debugClear();
    chunkbytes::Bytes bytes = scnold::write(scnold::scene(scnold::kCurrent, {scnold::triangle()}));
    // The OBJE count is the first word of its body: claim two objects.
    for (size_t i = 8; i + 12 < bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "OBJE", 4) == 0) {
            // Skips the four bytes of the tag and the four of the size to reach the count, whose
            // low byte comes first. Raising it from 1 to 2 leaves the sizes right, so the reader
            // looks for a second object that is not there.
            bytes[i + 8] = 2;
            break;
        }
    EXPECT_EQ(loadbytes(bytes), nullptr);
    EXPECT_TRUE(logged(error + "[MODL] not found in [OBJE]!"));
}

// The writer's current layout is the engine's: a scene built and repaired
// by the engine, described and written here, reads back field by field and
// gives the bytes the engine's own writer gives.
TEST_F(Scn3dGatesTest, TheCurrentLayoutIsTheEnginesOwn)
{
    zu_tscn3d* s = scene();
    zu_scn3d_setname(s, "built");
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("checker", 8, 8, 24), 1);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("gradient", 16, 8, 24), 1);
    s->material[1].animtype = ZU_MATERIAL3D_ANIMSCROLL;
    // 300 does not fit one byte, so a field written too narrow would be noticed.
    s->material[1].animspeed = 300;
    zu_tobj3d* a = object(s, "a", 6);
    // A face of four corners and one of three, so the second does not start at a multiple of three
    // and its first corner has to be read correctly.
    polygon(a, {0, 1, 2, 3});
    polygon(a, {2, 3, 4});
    zu_obj3d_setfacenbchannel(a, 0, 3);
    zu_obj3d_setfacecolor(a, 1, 0, 255, 1, 2, 3);
    zu_obj3d_setfacematerial(a, 1, 0, 1);
    zu_obj3d_setfacesmoothinggroup(a, 1, 9);
    zu_tobj3d* b = object(s, "b", 4);
    polygon(b, {0, 1, 2});
    polygon(b, {1, 2, 3});
    // Keeps the point normals through the check below, so there are normals and morph normals to
    // compare.
    zu_obj3d_setenvlight(b);
    zu_obj3d_insertmorphanim(b, 0);
    // nbmorphpoint counts points, so three times as many floats are filled. Steps of a quarter are
    // exact in a float.
    for (int32_t i = 0; i < b->nbmorphpoint * 3; ++i) b->morphpoint[i] = float(i) * 0.25f;
    const zu_tquaternkey key{1, 2, 3, 0, 0, 0, 1};
    zu_obj3d_insertquaternanim(&s->obj3d[0], 0, &key);
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_insertcameraanimangle(s, 0, 1, 2, 3, 10, 20, 30);
    s->flag |= ZU_SCN3D_HIERARCHY;
    s->quaternspeed = 2;
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);

    // Described only after the check and the octree, since both may change the scene and the
    // engine saves it as it then stands.
    Scene d = scnold::describe(s);
    // Both writers must pack with the same method, or the same scene would give different bytes.
    // The objects need it too, because each stores a value of its own.
    d.pack = zu_sys_getpack();
    for (Object& o : d.objects) o.pack = d.pack;
    const chunkbytes::Bytes mine = scnold::write(d);
    const chunkbytes::Bytes engine = chunkbytes::written([&](int32_t h) { zu_scn3d_savechunck(s, h); });
    // Equal bytes show more than a successful read could: the order of chunks, their sizes and
    // fields the reader ignores must match as well.
    EXPECT_EQ(mine, engine);
    zu_tscn3d* r = loadbytes(mine);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "built");
    EXPECT_EQ(r->flag, s->flag);
    EXPECT_EQ(r->quaternspeed, 2);
    ASSERT_EQ(r->nbmaterial, 2);
    EXPECT_EQ(r->material[1].animspeed, 300);
    ASSERT_EQ(r->nbobj3d, 2);
    ASSERT_EQ(r->nbcamerakey, 1);
    EXPECT_EQ(std::memcmp(r->camerakey, s->camerakey, sizeof(zu_tcamerakey)), 0);
    for (int32_t i = 0; i < 2; ++i) {
        // x is the scene built here and y the one read back.
        const zu_tobj3d &x = s->obj3d[i], &y = r->obj3d[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.flag, y.flag);
        EXPECT_EQ(x.parent, y.parent);
        EXPECT_EQ(x.nbchild, y.nbchild);
        EXPECT_EQ(rows(x.point, x.nbpoint), rows(y.point, y.nbpoint));
        EXPECT_EQ(rows(x.normal, x.nbnormal), rows(y.normal, y.nbnormal));
        EXPECT_EQ(rows(x.morphpoint, x.nbmorphpoint), rows(y.morphpoint, y.nbmorphpoint));
        EXPECT_EQ(rows(x.morphnormal, x.nbmorphnormal), rows(y.morphnormal, y.nbmorphnormal));
        ASSERT_EQ(x.nbface, y.nbface);
        // At the current version expectedface renumbers nothing; it is needed to clear bit 0x2 and
        // the depth, as expectface requires. The 2 is the scene's number of materials.
        for (int32_t f = 0; f < x.nbface; ++f) expectface(y.face[f], expectedface(scnold::kCurrent, x.face[f], 2), "face");
        ASSERT_EQ(x.nbcorner, y.nbcorner);
        // Corners are compared directly, since the current row keeps every field.
        for (int32_t c = 0; c < x.nbcorner; ++c) expectcorner(y.corner[c], x.corner[c], "corner");
        ASSERT_EQ(x.nbquaternkey, y.nbquaternkey);
        for (int32_t k = 0; k < x.nbquaternkey; ++k)
            EXPECT_EQ(std::memcmp(&x.quaternkey[k], &y.quaternkey[k], sizeof(zu_tquaternkey)), 0) << k;
        EXPECT_EQ(x.octree.nbnode, y.octree.nbnode);
        EXPECT_EQ(x.sphradius, y.sphradius);
        EXPECT_EQ(x.sizez, y.sizez);
    }
}

}  // namespace scn3dgates
