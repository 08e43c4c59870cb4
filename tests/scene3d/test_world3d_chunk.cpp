// The WRLD chunk: two rooms come back with their portals, occluders, shared
// materials and the level of the user chunk; the older layouts read at their
// gates; damaged files are refused with their console line, nothing left
// open and nothing kept; a save that dies keeps the old file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scnfile_testutil.h"
#include "world3d_chunkutil.h"
#include "zu_chunkbytes.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_octree_chunk.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_octree.h"
#include "zu_testfiles.h"
#include "zu_version.h"
#include "zu_world3d_chunk.h"

using namespace chunkbytes;

namespace {

// ---- the level of the tests' user chunk: one int in a LEVL chunk ----
int32_t s_level = 0;

// Returns -1 before touching the world when the USER bytes hold no LEVL chunk, so the user pointer
// stays as it was; a load still succeeds after that. On success the world is handed the address of
// s_level, so worlds read this way share one int and a later read overwrites it.
int32_t levelreader(zu_tworld3d* w, int32_t file, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(file, limit, "LEVL", offset) < 0) return -1;
    zu_filechunck_readint(file, &s_level);
    zu_filechunck_close(file);
    zu_world3d_setuserptr(w, &s_level);
    return 0;
}

// Dereferences the user pointer without a null check, so a world saved through this writer must
// have an int32_t set with zu_world3d_setuserptr first, and that int must still be alive when the
// save runs.
int32_t levelwriter(zu_tworld3d* w, int32_t file)
{
    zu_filechunck_openwrite(file, "LEVL");
    zu_filechunck_writeint(file, *static_cast<int32_t*>(zu_world3d_getuserptr(w)));
    return zu_filechunck_close(file);
}

Bytes saved(zu_tworld3d* w, zu_tworld3dsavecallback writer = nullptr)
{
    return written([&](int32_t h) { zu_world3d_savechunck(w, h, writer); });
}

// The byte count goes in as the limit and the offset is 0, so the search for WRLD starts at the
// first byte. With no reader, the content of USER comes back as the world's raw user block.
zu_tworld3d* loaded(const Bytes& b, zu_tworld3dloadcallback reader = nullptr)
{
    return readfrom(b, [&](int32_t h, int32_t n) { return zu_world3d_loadchunck(h, n, 0, reader); });
}

Bytes scenebytes(zu_tscn3d* s)
{
    return written([&](int32_t h) { zu_scn3d_savechunck(s, h); });
}

// The name layout used from ZU_WORLD3D_VERSIONPACKEDNAME on; write() builds the older fixed field
// itself.
Bytes packedname(const char* text)
{
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "NAME");
        zu_filechunck_writepackedstring(h, text);
        zu_filechunck_close(h);
    });
}

// ---- files laid out by hand ----
struct Occ {
    // Reaches the file from ZU_WORLD3D_VERSIONBOXOCCLUDER on; for older versions write() drops it.
    int32_t type;
    float v[7];  // position, radius, half sizes
};

// One sector as it will lie inside SECT. The defaults give a PORT and an OCDR with a count of 0.
// Setting portalcount or occludercount changes the stored number while the rows stay as they are,
// which is how a count that disagrees with its data is made.
struct Sect {
    Bytes scene;                 // empty: no SCEN
    Bytes otre;                  // stored as given (none when empty)
    bool port = true;
    std::optional<int32_t> portalcount;  // the stored count, when given
    std::vector<std::pair<int32_t, int32_t>> portals;
    bool ocdr = true;
    std::optional<int32_t> occludercount;
    std::vector<Occ> occluders;
};

// A whole file described by its parts: each bool leaves one chunk out when false, and the
// remaining fields fill the chunks. The defaults describe a valid file of the current version
// without sectors.
struct File {
    int32_t version = zu_version::kNumber;
    bool vers = true;
    bool wrld = true;
    bool name = true;
    std::string text = "hand";
    bool sect = true;
    std::optional<int32_t> sectorcount;
    std::vector<Sect> sectors;
    bool user = true;
    Bytes userbytes;
};

// Lays the chunks down in the order VERS, NAME, SECT, USER and wraps them in WRLD. The version
// selects the form of the name and of the occluder rows, but it does not touch the octrees: a test
// for a version without OTRE has to clear Sect::otre itself.
Bytes write(const File& f)
{
    Bytes body;
    auto add = [&](const Bytes& b) { body.insert(body.end(), b.begin(), b.end()); };
    if (f.vers) add(intchunk("VERS", f.version));
    if (f.name) {
        if (f.version < ZU_WORLD3D_VERSIONPACKEDNAME) {
            // The field is zero filled and the text copied over its start, so the text must be
            // shorter than 512 bytes to fit and keep a terminator. "old rooms" takes 9 bytes and
            // leaves 503 zeros.
            Bytes fixed(512, 0);
            std::memcpy(fixed.data(), f.text.c_str(), f.text.size());
            add(chunk("NAME", fixed));
        } else {
            add(packedname(f.text.c_str()));
        }
    }
    if (f.sect) {
        Bytes s;
        // The real size is stored unless a test overrides it. The cast keeps the bits of a
        // negative count, so -2 is stored as 0xFFFFFFFE and reads back as -2.
        put32(s, uint32_t(f.sectorcount.value_or(int32_t(f.sectors.size()))));
        // Sectors have no chunk of their own: the parts of one follow directly on those of the one
        // before, in the order scene, octree, portals, occluders.
        for (const Sect& x : f.sectors) {
            s.insert(s.end(), x.scene.begin(), x.scene.end());
            s.insert(s.end(), x.otre.begin(), x.otre.end());
            if (x.port) {
                Bytes p;
                // A count followed by rows of 8 bytes, the target sector and then the object's row
                // in this sector's scene.
                put32(p, uint32_t(x.portalcount.value_or(int32_t(x.portals.size()))));
                for (const auto& [target, object] : x.portals) {
                    put32(p, uint32_t(target));
                    put32(p, uint32_t(object));
                }
                const Bytes c = chunk("PORT", p);
                s.insert(s.end(), c.begin(), c.end());
            }
            if (x.ocdr) {
                Bytes o;
                put32(o, uint32_t(x.occludercount.value_or(int32_t(x.occluders.size()))));
                for (const Occ& r : x.occluders) {
                    // A newer row is 32 bytes, the type and seven floats. An older one is 16
                    // bytes, the position and the radius, so v[4] to v[6] are dropped along with
                    // the type.
                    if (f.version >= ZU_WORLD3D_VERSIONBOXOCCLUDER) {
                        put32(o, uint32_t(r.type));
                        for (float v : r.v) putfloat(o, v);
                    } else {
                        for (int32_t k = 0; k < 4; ++k) putfloat(o, r.v[k]);
                    }
                }
                const Bytes c = chunk("OCDR", o);
                s.insert(s.end(), c.begin(), c.end());
            }
        }
        add(chunk("SECT", s));
    }
    if (f.user) add(chunk("USER", f.userbytes));
    // Without WRLD the inner chunks end up at the top level, still well formed.
    return f.wrld ? chunk("WRLD", body) : body;
}

// Every include cell of the sector's octree points at its scene's object row.
void expectbound(zu_tsector& s)
{
    for (int32_t n = 0; n < s.octree.nbnode; ++n)
        for (int32_t k = 0; k < s.octree.node[n].nbinclude; ++k) {
            const zu_toctreecell& c = s.octree.node[n].include[k];
            // The range is asserted before the row's address is formed below. A failed assert
            // returns from this helper alone; the calling test carries on.
            ASSERT_GE(c.index, 0);
            ASSERT_LT(c.index, s.scn3d->nbobj3d);
            EXPECT_EQ(c.pointer, &s.scn3d->obj3d[c.index]);
        }
}

class WorldChunk : public World3dTest {
protected:
    void SetUp() override
    {
        World3dTest::SetUp();
        // s_level is a static that outlives each test, so a level read by an earlier test would
        // otherwise still be there.
        s_level = 0;
    }
    // A sector of the room's scene bytes with an empty octree.
    Sect sect(const char* name, float x)
    {
        // The room is needed just long enough to be turned into bytes; it is freed below, and the
        // returned Sect holds no pointer into it.
        zu_tscn3d* s = room(name, name, x);
        Sect out;
        out.scene = scenebytes(s);
        // A zeroed octree has no nodes, yet it still yields an OTRE part, so the sector is
        // complete for current files. Tests that expect nodes must have the loader build them.
        zu_toctree none{};
        out.otre = written([&](int32_t h) { zu_octree_savechunck(&none, h); });
        zu_scn3d_free(s);
        return out;
    }
};

TEST_F(WorldChunk, TwoRoomsComeBackWithTheirLevel)
{
    zu_tworld3d* w = tworooms();
    w->sector[1].portal[0].flag = ZU_PORTAL_LOCKED;  // flags are not stored
    // A local separate from s_level, which is still 0 here. Finding 1234 in s_level after the load
    // therefore proves that the value travelled through the file.
    int32_t level = 1234;
    zu_world3d_setuserptr(w, &level);
    const Bytes bytes = saved(w, levelwriter);
    EXPECT_EQ(openchunks(), 0);
    zu_tworld3d* back = keep(loaded(bytes, levelreader));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(openchunks(), 0);

    EXPECT_STREQ(back->name, "rooms");
    // As back points at s_level, levelwriter can be used on it too, which the byte comparison at
    // the end of the test relies on.
    EXPECT_EQ(zu_world3d_getuserptr(back), &s_level);
    EXPECT_EQ(s_level, 1234);
    ASSERT_EQ(back->nbsector, 2);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        scnchunktest::expectsame(w->sector[i].scn3d, back->sector[i].scn3d);
        ASSERT_EQ(back->sector[i].nbportal, 1);
        EXPECT_EQ(back->sector[i].portal[0].flag, 0u);
        // The two rooms lead to each other: sector 0 targets 1 and sector 1 targets 0.
        EXPECT_EQ(back->sector[i].portal[0].target, 1 - i);
        EXPECT_STREQ(zu_world3d_getportalname(back, i, 0), "portal_door");
        // The scene's row points at the world's bitmap of its name.
        zu_tmaterial3d* m = zu_world3d_getnamedmaterial3d(back, i ? "wood" : "stone");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(back->sector[i].scn3d->material[0].bitmap, m->bitmap);
    }
    EXPECT_EQ(back->nbmaterial, 2);
    // Every stored occluder field; room B wrote OCDR 0 and has no list.
    ASSERT_EQ(zu_world3d_getnboccluder(back, 0), 2);
    for (int32_t k = 0; k < 2; ++k) {
        const zu_toccluder *a = zu_world3d_getoccluder(w, 0, k), *b = zu_world3d_getoccluder(back, 0, k);
        EXPECT_EQ(std::vector<float>({a->posx, a->posy, a->posz, a->radius, a->sizex, a->sizey, a->sizez}),
                  std::vector<float>({b->posx, b->posy, b->posz, b->radius, b->sizex, b->sizey, b->sizez}));
        EXPECT_EQ(a->type, b->type);
    }
    EXPECT_TRUE(scnchunktest::hastag(bytes, "OCDR"));
    EXPECT_EQ(back->sector[1].occluder, nullptr);
    // The world saved again writes the same bytes.
    EXPECT_EQ(saved(back, levelwriter), bytes);
}

TEST_F(WorldChunk, UserBytesWithoutCallbacks)
{
    // No writer and no block: an empty USER, read back as a block of size 0.
    zu_tworld3d* w = keep(zu_world3d_new("bare"));
    Bytes bytes = saved(w);
    EXPECT_TRUE(scnchunktest::hastag(bytes, "USER"));
    zu_tworld3d* back = keep(loaded(bytes));
    ASSERT_NE(back, nullptr);
    // Both variables start with values the call must replace, -1 and a non-null pointer, so the 0
    // and the null checked below can't be leftovers.
    int32_t size = -1;
    void* block = &size;
    zu_world3d_getuserdata(back, &size, &block);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(block, nullptr);
    // A block is written raw and comes back as the world's block.
    auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(5, "test", __LINE__));
    // Five bytes without a terminator, hence the comparison by size and memcmp rather than as a
    // string.
    std::memcpy(data, "level", 5);
    zu_world3d_setuserdata(w, 5, data);
    back = keep(loaded(saved(w)));
    ASSERT_NE(back, nullptr);
    zu_world3d_getuserdata(back, &size, &block);
    ASSERT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(block, "level", 5), 0);
    // A reader given a USER without its chunk leaves the user pointer null.
    back = keep(loaded(saved(w), levelreader));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_world3d_getuserptr(back), nullptr);
    EXPECT_EQ(openchunks(), 0);
}

TEST_F(WorldChunk, NoSectorsWritesNoSectAndWarns)
{
    zu_tworld3d* w = keep(zu_world3d_new("empty"));
    const Bytes bytes = saved(w);
    EXPECT_FALSE(scnchunktest::hastag(bytes, "SECT"));
    // Clears the lines logged so far, so that the warning found below comes from this load.
    host::debugClear();
    zu_tworld3d* back = keep(loaded(bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nbsector, 0);
    EXPECT_TRUE(logged("zu_world3d_loadchunck() warning: [sector] not found!"));
}

TEST_F(WorldChunk, Version6227HasAPackedNameAndSphereRows)
{
    File f;
    // This version lies between two gates: the name is already packed while the occluder rows are
    // still the 16-byte kind.
    f.version = 6227;
    f.text = "old rooms";
    Sect s = sect("sector_a", 0);
    s.portals = {};
    // The file receives 2, 3, 4 and 1.5. On loading, the type 1 given here has become a sphere and
    // each half size equals the radius 1.5; a 9 showing up would mean the row was read with the
    // wrong layout.
    s.occluders = {{1, {2, 3, 4, 1.5f, 9, 9, 9}}};  // the type and half sizes are not stored
    f.sectors = {s};
    zu_tworld3d* w = keep(loaded(write(f)));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->name, "old rooms");
    ASSERT_EQ(zu_world3d_getnboccluder(w, 0), 1);
    const zu_toccluder* o = zu_world3d_getoccluder(w, 0, 0);
    EXPECT_EQ(o->type, ZU_OCCLUDER_SPHERE);
    EXPECT_EQ(std::vector<float>({o->posx, o->posy, o->posz, o->radius, o->sizex, o->sizey, o->sizez}),
              std::vector<float>({2, 3, 4, 1.5f, 1.5f, 1.5f, 1.5f}));
    // Below 6227 the name is a fixed 512-byte field.
    f.version = 6226;
    w = keep(loaded(write(f)));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->name, "old rooms");
}

TEST_F(WorldChunk, OldFilesGetTheirOctreesAndPortalsFoundByName)
{
    // Before 5968 there is no OTRE and the objects are sorted (the flat
    // portal object moves before the others); from 5968 to 6223 a stored
    // octree is rebuilt, which sorts them too. Every octree is built and
    // bound, and each portal follows its object.
    for (int32_t version : {5000, 6000}) {
        SCOPED_TRACE(version);
        File f;
        f.version = version;
        Sect a = sect("sector_a", 0), b = sect("sector_b", 8);
        // Version 5000 is below the octree gate and must carry no OTRE, while 6000 keeps the empty
        // one from sect().
        if (version < ZU_WORLD3D_VERSIONOCTREE) a.otre = b.otre = {};
        // Row 2 is the portal object's place in the stored order. Sorting moves it to row 0, so
        // the name check below passes only if the loader changed the portal's index along with the
        // move.
        a.portals = {{1, 2}};
        b.portals = {{0, 2}};
        f.sectors = {a, b};
        zu_tworld3d* w = keep(loaded(write(f)));
        ASSERT_NE(w, nullptr);
        for (int32_t i = 0; i < 2; ++i) {
            zu_tsector& s = w->sector[i];
            EXPECT_STREQ(s.scn3d->obj3d[0].name, "portal_door");
            ASSERT_EQ(s.nbportal, 1);
            EXPECT_STREQ(zu_world3d_getportalname(w, i, 0), "portal_door");
            // The stored octree was empty or absent, so more than one node shows that the loader
            // built this one.
            EXPECT_GT(s.octree.nbnode, 1);
            expectbound(s);
        }
    }
}

TEST_F(WorldChunk, AStoredOctreeIsReboundToTheScene)
{
    File f;
    f.version = 6000;
    f.sectors = {sect("sector_a", 0)};
    // sect() stores an octree without nodes, so a first load at version 6000 is used to get a
    // built one. Saving that world then gives a file whose octree has cells to bind.
    zu_tworld3d* built = keep(loaded(write(f)));
    ASSERT_NE(built, nullptr);
    ASSERT_GT(built->sector[0].octree.nbnode, 1);
    zu_tworld3d* back = keep(loaded(saved(built)));
    ASSERT_NE(back, nullptr);
    zu_tsector& s = back->sector[0];
    EXPECT_EQ(s.octree.nbnode, built->sector[0].octree.nbnode);
    EXPECT_EQ(s.octree.nblevel, built->sector[0].octree.nblevel);
    // Checked against the scene of the second world: its cells must point into its own objects and
    // not into those of built.
    expectbound(s);
}

TEST_F(WorldChunk, InvalidPortalsAreRemovedAtLoad)
{
    File f;
    Sect a = sect("sector_a", 0), b = sect("sector_b", 8);
    // Targets 2 and -1 are no sectors; objects 3 and -1 are not in the scene.
    a.portals = {{2, 2}, {1, 2}, {-1, 0}, {1, 3}};
    // Of sector 0's four rows just {1, 2} is valid, so it moves from place 1 to place 0. Sector 1
    // loses {0, -1} and keeps {0, 1}.
    b.portals = {{0, -1}, {0, 1}};
    f.sectors = {a, b};
    host::debugClear();
    zu_tworld3d* w = keep(loaded(write(f)));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->sector[0].nbportal, 1);
    EXPECT_EQ(w->sector[0].portal[0].target, 1);
    EXPECT_EQ(w->sector[0].portal[0].obj3d, 2);
    ASSERT_EQ(w->sector[1].nbportal, 1);
    EXPECT_EQ(w->sector[1].portal[0].obj3d, 1);
    // Counts the console lines by sector, one for each portal removed: three for sector 0 and one
    // for sector 1.
    int32_t lines[2] = {0, 0};
    for (const std::string& l : host::debugLines())
        for (int32_t i = 0; i < 2; ++i)
            if (l == "zu_world3d_check(): Invalid portal removed in sector: " + std::to_string(i)) ++lines[i];
    EXPECT_EQ(lines[0], 3);
    EXPECT_EQ(lines[1], 1);
}

TEST_F(WorldChunk, MissingPortsWarnAndOccludersOfOtherTypesAreKept)
{
    File f;
    Sect a = sect("sector_a", 0);
    // Unlike a missing SCEN, a missing PORT does not refuse the file: the sector loads with no
    // portals and a warning.
    a.port = false;
    a.occluders = {{7, {1, 2, 3, 4, 5, 6, 7}}};
    f.sectors = {a};
    host::debugClear();
    zu_tworld3d* w = keep(loaded(write(f)));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(logged("zu_world3d_loadchunck() warning: [PORT] not found in [SECT]!"));
    EXPECT_EQ(w->sector[0].nbportal, 0);
    EXPECT_EQ(zu_world3d_getoccludertype(w, 0, 0), 7);
}

TEST_F(WorldChunk, DamagedFilesAreRefusedWithTheirLine)
{
    // A SCEN chunk that is found but holds nothing except a version. It separates the "not loaded"
    // error from the "not found" one, which the case with an empty scene covers.
    const Bytes garbage = chunk("SCEN", intchunk("VERS", 5000));
    // Each case damages one otherwise valid file and names the console line it must produce. The
    // counts are set against the rows really stored: 3 portals need 24 bytes where sector 1 has
    // none, and 2 occluders need 64 where it has 32.
    const struct {
        const char* what;
        std::function<void(File&)> damage;
        const char* line;
    } cases[] = {
        {"no WRLD", [](File& f) { f.wrld = false; }, "zu_world3d_loadchunck() error: [WRLD] not found!"},
        {"no NAME", [](File& f) { f.name = false; }, "zu_world3d_loadchunck() error: [NAME] not found in [WRLD]!"},
        {"more sectors than bytes", [](File& f) { f.sectorcount = 0x10000000; },
         "zu_world3d_loadchunck() error: [SECT] damaged in [WRLD]!"},
        {"a negative sector count", [](File& f) { f.sectorcount = -2; },
         "zu_world3d_loadchunck() error: [SECT] damaged in [WRLD]!"},
        {"the second SCEN missing", [](File& f) { f.sectors[1].scene.clear(); },
         "zu_world3d_loadchunck() error: [SCEN] not found in [SECT]!"},
        {"a SCEN refused", [&](File& f) { f.sectors[1].scene = garbage; },
         "zu_world3d_loadchunck() error: [SCEN] not loaded in [SECT]!"},
        {"more portals than bytes", [](File& f) { f.sectors[1].portalcount = 3; },
         "zu_world3d_loadchunck() error: [PORT] damaged in [SECT]!"},
        {"a negative portal count", [](File& f) { f.sectors[0].portalcount = INT32_MIN; },
         "zu_world3d_loadchunck() error: [PORT] damaged in [SECT]!"},
        {"more occluders than bytes", [](File& f) { f.sectors[1].occludercount = 2; },
         "zu_world3d_loadchunck() error: [OCDR] damaged in [SECT]!"},
        {"one 16-byte row for two", [](File& f) {
             // At version 6227 this row takes 16 bytes, while a count of 2 needs 32. The check on
             // the count must therefore use the row size of the file's version.
             f.sectors[1].occluders = {{0, {1, 1, 1, 1}}};
             f.version = 6227;
             f.sectors[1].occludercount = 2;
         },
         "zu_world3d_loadchunck() error: [OCDR] damaged in [SECT]!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for every case, so the damage of one does not carry over into the next.
        File f;
        f.sectors = {sect("sector_a", 0), sect("sector_b", 8)};
        f.sectors[0].portals = {{1, 2}};
        f.sectors[1].occluders = {{0, {1, 1, 1, 1, 1, 1, 1}}};
        c.damage(f);
        host::debugClear();
        EXPECT_EQ(loaded(write(f), levelreader), nullptr);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(s_level, 0);  // the read stopped before USER
    }
    // The undamaged file reads.
    File f;
    f.sectors = {sect("sector_a", 0), sect("sector_b", 8)};
    EXPECT_NE(keep(loaded(write(f))), nullptr);
}

TEST_F(WorldChunk, FilesByNameAndNamesFromThePath)
{
    zu_tworld3d* w = tworooms();
    // With an empty name the file gets its name from the path. The same world is saved to several
    // paths and each file checked below carries its own, so a save must not leave the path behind
    // as the world's name.
    zu_world3d_setname(w, "");
    // A path of 15 characters is taken whole; of 17, its first 15.
    zu_world3d_save(w, "abcdefghijk.wld", nullptr);
    // This path has 16 characters. The file is the old one that the save under "named" replaces
    // further down.
    zu_world3d_save(w, "levels/abcde.wld", nullptr);
    zu_world3d_save(w, "levels/abcdef.wld", nullptr);
    zu_tworld3d* a = keep(zu_world3d_load("abcdefghijk.wld", nullptr));
    zu_tworld3d* b = keep(zu_world3d_load("levels/abcdef.wld", nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, "abcdefghijk.wld");
    EXPECT_STREQ(b->name, "levels/abcdef.w");
    EXPECT_EQ(b->nbsector, 2);
    // A stored name is kept; saving again replaces the file.
    zu_world3d_setname(w, "named");
    zu_world3d_save(w, "levels/abcde.wld", nullptr);
    zu_tworld3d* c = keep(zu_world3d_load("levels/abcde.wld", nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "named");
    EXPECT_EQ(zu_world3d_load("levels/missing.wld", nullptr), nullptr);
    EXPECT_EQ(zu_world3d_load(nullptr, nullptr), nullptr);
    // A null world must leave no file behind, seen here as a size of 0; the direct call below
    // returns 0 for a null world.
    zu_world3d_save(nullptr, "levels/none.wld", nullptr);
    EXPECT_EQ(zu_file_getsize("levels/none.wld"), 0);
    EXPECT_EQ(zu_world3d_savechunck(nullptr, 0, nullptr), 0);
}

// A save that dies half way through (in the level's writer) leaves the old
// file whole.
int32_t diewriter(zu_tworld3d*, int32_t) { std::_Exit(7); }

TEST_F(WorldChunk, ASaveThatDiesKeepsTheOldFile)
{
    // In this style GoogleTest runs the test program again for the child process, so the lines of
    // this test before EXPECT_EXIT, including the first save, are executed there as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zu_tworld3d* w = tworooms();
    zu_world3d_save(w, "keep.wld", nullptr);
    const std::vector<uint8_t> old = zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.wld");
    ASSERT_FALSE(old.empty());
    // Gives the second save different content, so that any of it reaching keep.wld would show in
    // the bytes and in the name.
    zu_world3d_setname(w, "changed");
    // diewriter ends the child with _Exit(7), which runs no destructors or exit handlers, so
    // nothing gets to finish or tidy up the save. The parent process survives and inspects the
    // file.
    EXPECT_EXIT(zu_world3d_save(w, "keep.wld", diewriter), ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "keep.wld"), old);
    zu_tworld3d* back = keep(zu_world3d_load("keep.wld", nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "rooms");
}

}  // namespace
