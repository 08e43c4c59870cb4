// The PT3D chunk: a path comes back with its name, speed and keys under
// every packing method; the older layouts (28-byte keys from 6246, the
// packed name from 6227, no VERS at all) read as written; and damaged
// chunks are refused with a console line, no chunk left open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_chunkbytes.h"
#include "zu_crunch.h"
#include "zu_field.h"
#include "zu_path.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_testfixture.h"

using namespace chunkbytes;

namespace {

// Tests that write paths as PT3D chunks or put the chunks together by hand from parts, then load
// them and check the record, the console lines and the count of open chunks. Paths that go through
// keep belong to the fixture, which frees them at the end even when an assertion leaves the test
// early. The load helper does this for its results, while paths made or loaded from a file
// directly must be passed to keep by the test.
class PathChunk : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tpath* p : paths) {
            // A free destroys the record only when the count drops below zero, so the count is set
            // to 0 to make the single call enough.
            p->ref = 0;
            zu_path_free(p);
        }
        ZuTest::TearDown();
    }

    zu_tpath* keep(zu_tpath* p)
    {
        // Refused loads give null, which must stay out of the list because the teardown writes
        // through each pointer.
        if (p) paths.push_back(p);
        return p;
    }

    zu_tpath* load(const Bytes& bytes, int32_t offset = 0)
    {
        // The offset is where the loader starts looking for PT3D, so a test can skip a chunk at
        // the front of the bytes.
        return keep(readfrom(bytes, [&](int32_t h, int32_t n) { return zu_path_loadchunck(h, n, offset); }));
    }

    std::vector<zu_tpath*> paths;
};

Bytes save(zu_tpath* p)
{
    return written([&](int32_t h) { zu_path_savechunck(p, h); });
}

// A NAME chunk holding a packed string, as the engine writes it.
Bytes packedname(const char* text)
{
    // The engine's own writer makes the string, so the tests do not depend on how it is packed.
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "NAME");
        zu_filechunck_writepackedstring(h, text);
        zu_filechunck_close(h);
    });
}

// A NAME chunk holding the fixed 512-byte field.
Bytes fixedname(const std::string& text)
{
    // The zero fill ends a shorter name. A name of 512 characters fills the field and leaves no
    // terminator, which the version zero test relies on.
    Bytes b(512, 0);
    std::memcpy(b.data(), text.data(), std::min<size_t>(text.size(), 512));
    return chunk("NAME", b);
}

Bytes floats(const std::vector<float>& values)
{
    Bytes b;
    for (float f : values) putfloat(b, f);
    return b;
}

// The bytes packed with a method of the packer.
Bytes packed(const Bytes& raw, int32_t method)
{
    // The buffer is sized for the packer's needs first. The size variable goes in as the raw
    // length and comes back as the packed length, to which the buffer is then cut.
    Bytes out(size_t(zu_crunch_getsize(int32_t(raw.size()))));
    int32_t size = int32_t(raw.size());
    EXPECT_EQ(zu_crunch_pack(raw.data(), nullptr, out.data(), 0, &size, method), 0) << method;
    out.resize(size_t(size));
    return out;
}

// The parts are written in the order given and nothing is added, so a test leaves a part out
// simply by not listing it.
Bytes pt3d(std::initializer_list<Bytes> parts) { return chunk("PT3D", cat(parts)); }

// Two keys of the current layout.
const std::vector<float> kTwoKeys = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Compares all seven floats exactly, the spare one included, since loading must not round or mask
// them.
void expectkey(const zu_tcamerakey& k, const std::vector<float>& want, const std::string& label)
{
    const float got[7] = {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.unused};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << label << " float " << i;
}

// ---------------------------------------------------------------- round trips

TEST_F(PathChunk, APathComesBackUnderEveryPackingMethod)
{
    zu_tpath* p = keep(zu_path_new());
    zu_path_setname(p, "camera track");
    zu_path_setanimationspeed(p, 300);
    // A counter other than 0, so that the 0 expected after loading shows it is not carried over by
    // the file.
    zu_path_setcount(p, 99);
    const std::vector<std::vector<float>> keys = {
        {1.5f, -2.25f, 3, 12345.5f, -7, 8191, 2.5f},  // angles as a file may hold them
        {0, 0, 0, 0, 0, 0, 0},
        {-1e6f, 1e-6f, 42, 100, 200, 300, -0.0f},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        zu_path_insertkey(p, int32_t(i));
        const std::vector<float>& k = keys[i];
        // Written straight into the record because zu_path_setkey keeps only the low 13 bits of an
        // angle: 12345.5 would become 4153 and -7 would become 8185.
        p->key[i] = {k[0], k[1], k[2], k[3], k[4], k[5], k[6]};
    }
    // A system field holding the default method.
    zu_sys_setfield(zu_field_new());
    zu_field_insertkey(zu_sys_getfield(), "kestrune_pack", "0", "");
    for (int32_t method = 0; method <= 7; ++method) {
        SCOPED_TRACE(method);
        // The system's method; 7 names none of the packer's: stored as they are.
        zu_sys_setpack(method);  // the field has no control: any number is kept
        // If the setting did not take, the rounds would all test the same method without anyone
        // noticing.
        ASSERT_EQ(zu_sys_getpack(), method);
        zu_path_save(p, "track.pt3");
        zu_tpath* back = keep(zu_path_load("track.pt3"));
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(zu_path_getname(back), "camera track");
        EXPECT_EQ(zu_path_getanimationspeed(back), 300);
        EXPECT_EQ(zu_path_getcount(back), 0);
        EXPECT_EQ(zu_path_getref(back), 0);
        ASSERT_EQ(zu_path_getnbkey(back), 3);
        // Compares bytes rather than values, because -0.0 equals 0.0 as a float and a lost sign
        // would pass.
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(std::memcmp(&back->key[i], &p->key[i], sizeof(zu_tcamerakey)), 0) << i;
        const Bytes bytes = save(p);
        // The PACK value lies at byte 28: 8 for the PT3D header, 12 for the whole VERS chunk and 8
        // for the PACK header. Method 7 must be written as 0, since the loader refuses a PACK of
        // 7.
        EXPECT_EQ(get32(bytes, 28), uint32_t(method == 7 ? 0 : method)) << "PACK";
        EXPECT_EQ(openchunks(), 0);
    }
    // Free the field while the system still points to it, then clear the pointer so that later
    // tests do not reach freed memory.
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(nullptr);
}

TEST_F(PathChunk, TheChunkLayout)
{
    zu_tpath* p = keep(zu_path_new());
    zu_path_setname(p, "p");
    zu_path_setanimationspeed(p, 5);
    zu_path_insertkey(p, 0);
    zu_path_insertkey(p, 1);
    for (int32_t i = 0; i < 2; ++i) {
        // Each key takes seven floats, so key 1 starts at index 7, with the value 8.
        const float* f = kTwoKeys.data() + 7 * i;
        p->key[i] = {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
    }
    const Bytes want = pt3d({intchunk("VERS", 8194), intchunk("PACK", 0), packedname("p"), intchunk("SPED", 5),
                             intchunk("NQUT", 2), chunk("QUAT", floats(kTwoKeys))});
    // Fixes the order of the parts and every byte of them. The name is a packed string even though
    // the PACK method is 0.
    EXPECT_EQ(save(p), want);
    // A null path is an empty PT3D chunk, and reads as nothing, quietly.
    const Bytes empty = save(nullptr);
    EXPECT_EQ(empty, chunk("PT3D", {}));
    host::debugClear();
    EXPECT_EQ(load(empty), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    // A chunk is found at or after the offset.
    zu_path_setname(p, "second");
    // The first chunk is an empty PT3D, which on its own loads as null. Getting the second path
    // therefore shows that the search began at the offset.
    const Bytes first = save(nullptr);
    zu_tpath* second = load(cat({first, save(p)}), int32_t(first.size()));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(zu_path_getname(second), "second");
}

TEST_F(PathChunk, SavesReplaceAFileAndANullPathLeavesItAlone)
{
    zu_tpath* p = keep(zu_path_new());
    zu_path_setname(p, "kept");
    zu_path_save(p, "keep.pt3");
    // Saving null must not even empty the file, or the load below would find no path.
    zu_path_save(nullptr, "keep.pt3");
    zu_tpath* back = keep(zu_path_load("keep.pt3"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(zu_path_getname(back), "kept");
    EXPECT_EQ(zu_path_load("missing.pt3"), nullptr);
    EXPECT_EQ(zu_path_load(nullptr), nullptr);
}

// ---------------------------------------------------------------- older files

TEST_F(PathChunk, AVersion6245FileHas32ByteKeys)
{
    // The fourth float of each key (99, 98) is dropped.
    const Bytes quat = floats({1, 2, 3, 99, 4, 5, 6, 7, 8, 9, 10, 98, 11, 12, 13, 14});
    // Two keys of eight floats, 4 bytes each, make 64 bytes.
    ASSERT_EQ(quat.size(), 64u);
    zu_tpath* p = load(pt3d({intchunk("VERS", 6245), intchunk("PACK", 0), packedname("old"), intchunk("SPED", 10),
                             intchunk("NQUT", 2), chunk("QUAT", quat)}));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(zu_path_getname(p), "old");
    EXPECT_EQ(zu_path_getanimationspeed(p), 10);
    ASSERT_EQ(zu_path_getnbkey(p), 2);
    // Once the fourth float is gone, the remaining four move down into the three angles and the
    // spare float.
    expectkey(p->key[0], {1, 2, 3, 4, 5, 6, 7}, "key 0");
    expectkey(p->key[1], {8, 9, 10, 11, 12, 13, 14}, "key 1");
    // The same rows packed.
    zu_tpath* q = load(pt3d({intchunk("VERS", 6245), intchunk("PACK", 3), packedname("old"), intchunk("NQUT", 2),
                             chunk("QUAT", packed(quat, 3))}));
    // The bytes are unpacked to 32-byte keys first and narrowed afterwards, so a packed old file
    // gives the same keys.
    ASSERT_NE(q, nullptr);
    expectkey(q->key[1], {8, 9, 10, 11, 12, 13, 14}, "packed key 1");
    // From 6246 the same 64 bytes hold two keys of 28 bytes and more: refused.
    host::debugClear();
    // Two keys of 28 bytes need 56, which leaves 8 bytes over. The size must match exactly, so
    // having more than enough is refused too.
    EXPECT_EQ(load(pt3d({intchunk("VERS", 6246), intchunk("PACK", 0), intchunk("NQUT", 2), chunk("QUAT", quat)})),
              nullptr);
    EXPECT_TRUE(logged("zu_path_loadchunck() error: [QUAT] damaged in [PT3D]!"));
}

TEST_F(PathChunk, AFileWithoutVersIsVersionZero)
{
    // The fixed 512-byte name and 32-byte keys.
    const Bytes quat = floats({1, 2, 3, 99, 4, 5, 6, 7});
    // Without VERS the loader must take the name as the plain field and the key as 32 bytes. PACK
    // is still present, because a chunk without it is refused.
    zu_tpath* p = load(pt3d({intchunk("PACK", 0), fixedname("ancient"), intchunk("NQUT", 1), chunk("QUAT", quat)}));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(zu_path_getname(p), "ancient");
    ASSERT_EQ(zu_path_getnbkey(p), 1);
    expectkey(p->key[0], {1, 2, 3, 4, 5, 6, 7}, "key");
    // A name that fills the field is cut to 511 characters.
    zu_tpath* full = load(pt3d({intchunk("PACK", 0), fixedname(std::string(512, 'A'))}));
    ASSERT_NE(full, nullptr);
    // The last of the 512 bytes has to hold the terminator, so one character is lost.
    EXPECT_EQ(std::string(zu_path_getname(full)), std::string(511, 'A'));
}

TEST_F(PathChunk, MissingPartsKeepTheirZeroValues)
{
    // VERS and PACK alone are enough for a path. The name, speed and keys are optional.
    zu_tpath* bare = load(pt3d({intchunk("VERS", 8194), intchunk("PACK", 0)}));
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(zu_path_getname(bare), "");
    EXPECT_EQ(zu_path_getanimationspeed(bare), 0);
    EXPECT_EQ(zu_path_getnbkey(bare), 0);
    // NQUT without QUAT: zeroed keys.
    zu_tpath* zeroed = load(pt3d({intchunk("VERS", 8194), intchunk("PACK", 0), intchunk("NQUT", 2)}));
    ASSERT_NE(zeroed, nullptr);
    // The count alone creates the keys, so code that reads them must find zeros and not leftover
    // memory.
    ASSERT_EQ(zu_path_getnbkey(zeroed), 2);
    expectkey(zeroed->key[1], {0, 0, 0, 0, 0, 0, 0}, "zeroed");
    EXPECT_EQ(openchunks(), 0);
}

// ---------------------------------------------------------------- damage

TEST_F(PathChunk, DamagedChunksAreRefused)
{
    const Bytes vers = intchunk("VERS", 8194), pack0 = intchunk("PACK", 0), pack3 = intchunk("PACK", 3);
    const Bytes two = floats(kTwoKeys);
    Bytes longer = packed(two, 3);
    // The packed data itself stays valid. One byte after its end must be enough for a refusal,
    // just as one missing byte is in the next buffer.
    longer.push_back(0);
    Bytes shorter = packed(two, 3);
    shorter.pop_back();
    Bytes truncated = pt3d({vers, pack0, intchunk("NQUT", 2), chunk("QUAT", two)});
    // The PT3D header still states the full length, now 10 bytes more than there are. The loader
    // then treats the chunk as not found, not as damaged.
    truncated.resize(truncated.size() - 10);
    // The expected lines may be fragments of the console line. For the key counts, 56 bytes of
    // QUAT fit two keys, so counts of 3 (84 bytes) and 1 (28 bytes) both fail. The count
    // 0x40000000 times 28 is a multiple of 2 to the power 32, so a 32-bit product would wrap to 0
    // and hide the size. The count 0x7FFFFFFF comes without QUAT, so it is the memory limit that
    // refuses it.
    const struct {
        const char* name;
        Bytes bytes;
        const char* line;  // null: refused without a line
    } cases[] = {
        {"no PT3D", chunk("PT3X", cat({vers, pack0})), "zu_path_loadchunck() error: [PT3D] not found!"},
        {"PT3D larger than the file", truncated, "zu_path_loadchunck() error: [PT3D] not found!"},
        {"no PACK", pt3d({vers, intchunk("NQUT", 0)}), nullptr},
        {"an unknown method", pt3d({vers, intchunk("PACK", 7)}), "[PACK] damaged in [PT3D]!"},
        {"a negative method", pt3d({vers, intchunk("PACK", -1)}), "[PACK] damaged in [PT3D]!"},
        {"a short PACK", pt3d({vers, chunk("PACK", {3, 0})}), "[PACK] damaged in [PT3D]!"},
        {"a short VERS", pt3d({chunk("VERS", {1}), pack0}), "[VERS] damaged in [PT3D]!"},
        {"a short SPED", pt3d({vers, pack0, chunk("SPED", {1, 2})}), "[SPED] damaged in [PT3D]!"},
        {"a negative count", pt3d({vers, pack0, intchunk("NQUT", -1)}), "[NQUT] damaged in [PT3D]!"},
        {"a short NQUT", pt3d({vers, pack0, chunk("NQUT", {})}), "[NQUT] damaged in [PT3D]!"},
        {"more keys than bytes", pt3d({vers, pack0, intchunk("NQUT", 3), chunk("QUAT", two)}),
         "[QUAT] damaged in [PT3D]!"},
        {"fewer keys than bytes", pt3d({vers, pack0, intchunk("NQUT", 1), chunk("QUAT", two)}),
         "[QUAT] damaged in [PT3D]!"},
        {"bytes without a count", pt3d({vers, pack0, chunk("QUAT", two)}), "[QUAT] damaged in [PT3D]!"},
        {"a part key", pt3d({vers, pack0, intchunk("NQUT", 1), chunk("QUAT", Bytes(29, 0))}),
         "[QUAT] damaged in [PT3D]!"},
        {"a count past 2 GiB of keys", pt3d({vers, pack0, intchunk("NQUT", 0x40000000), chunk("QUAT", two)}),
         "[QUAT] damaged in [PT3D]!"},
        {"a count no memory holds", pt3d({vers, pack0, intchunk("NQUT", 0x7FFFFFFF)}), "more than the memory holds"},
        {"packed bytes left over", pt3d({vers, pack3, intchunk("NQUT", 2), chunk("QUAT", longer)}),
         "[QUAT] damaged in [PT3D]!"},
        {"packed bytes cut short", pt3d({vers, pack3, intchunk("NQUT", 2), chunk("QUAT", shorter)}),
         "[QUAT] damaged in [PT3D]!"},
        {"packed bytes for more keys", pt3d({vers, pack3, intchunk("NQUT", 1), chunk("QUAT", packed(two, 3))}),
         "[QUAT] damaged in [PT3D]!"},
        {"packed rubbish", pt3d({vers, intchunk("PACK", 4), intchunk("NQUT", 2), chunk("QUAT", Bytes(40, 0xFF))}),
         "[QUAT] damaged in [PT3D]!"},
    };
    for (const auto& c : cases) {
        // The log starts empty for each case, which both the search for a line and the check for
        // silence depend on.
        host::debugClear();
        EXPECT_EQ(load(c.bytes), nullptr) << c.name;
        // The loader has to close what it opened on each way out, whichever part made it stop.
        EXPECT_EQ(openchunks(), 0) << c.name;
        // A case without an expected line demands an empty log, so an unexpected message fails as
        // well.
        if (c.line) EXPECT_TRUE(logged(c.line)) << c.name << ::testing::PrintToString(host::debugLines());
        else EXPECT_TRUE(host::debugLines().empty()) << c.name << ::testing::PrintToString(host::debugLines());
    }
}

}  // namespace
