// Chunk layer: nested writes with back-patched sizes, the search and its
// refusals, close offsets, the direction guards and packed strings and blocks.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "host/host_discwrite.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

int32_t get32(const Bytes& b, size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

constexpr int32_t kTrueSize = INT32_MIN;

// A chunk with a stored size (by default the true one).
Bytes chunk(const char* tag, const Bytes& body, int32_t size = kTrueSize)
{
    Bytes b(tag, tag + 4);
    put32(b, size != kTrueSize ? size : int32_t(body.size() + 8));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

class FileChunck : public ZuTest {
protected:
    // Installs the bytes as a memory file and opens it for reading.
    int32_t openbytes(const Bytes& b, const char* name = "in.bin")
    {
        zu_filememory_directinstall(name, b.data(), int32_t(b.size()));
        return zu_file_open(name, nullptr, 1);
    }
    // A new empty memory file opened for writing.
    int32_t openwrite(const char* name = "out.bin")
    {
        zu_filememory_directcreate(name);
        return zu_file_open(name, nullptr, 0);
    }
    Bytes contents(const char* name = "out.bin")
    {
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(name, &data, &size);
        auto* p = static_cast<uint8_t*>(data);
        return p ? Bytes(p, p + size) : Bytes();
    }
};

TEST_F(FileChunck, NestedWritesBackPatchTheirSizes)
{
    const int32_t h = openwrite();
    zu_filechunck_openwrite(h, "FVRT");
    zu_filechunck_openwrite(h, "VERS");
    EXPECT_EQ(zu_filechunck_writeint(h, 8194), 4);
    EXPECT_EQ(zu_filechunck_close(h), 12);
    EXPECT_EQ(zu_filechunck_close(h), 20);
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);  // freed by the close that empties it
    zu_file_close(h);
    const Bytes b = contents();
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FVRT");
    EXPECT_EQ(get32(b, 4), 20);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "VERS");
    EXPECT_EQ(get32(b, 12), 12);
    EXPECT_EQ(get32(b, 16), 8194);
}

TEST_F(FileChunck, DeepNestingCountsEveryByteInEachParent)
{
    // AAAA { BBBB { CCCC { 3 bytes } float } DDDD { int8 } EEEE { } }
    const int32_t h = openwrite();
    zu_filechunck_openwrite(h, "AAAA");
    zu_filechunck_openwrite(h, "BBBB");
    zu_filechunck_openwrite(h, "CCCC");
    const uint8_t three[3] = {1, 2, 3};
    zu_filechunck_write(h, three, 3);
    EXPECT_EQ(zu_filechunck_close(h), 11);
    zu_filechunck_writefloat(h, 1.5f);
    EXPECT_EQ(zu_filechunck_close(h), 8 + 11 + 4);
    zu_filechunck_openwrite(h, "DDDD");
    EXPECT_EQ(zu_filechunck_writeint8(h, 0x17F), 1);
    EXPECT_EQ(zu_filechunck_close(h), 9);
    zu_filechunck_openwrite(h, "EEEE");
    EXPECT_EQ(zu_filechunck_close(h), 8);
    EXPECT_EQ(zu_filechunck_close(h), 8 + 23 + 9 + 8);
    zu_file_close(h);
    const Bytes b = contents();
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(b[39], 0x7F);

    // Read back: children by tag in any order.
    const int32_t r = openbytes(b);
    ASSERT_EQ(zu_filechunck_openread(r, 48, "aaaa", 0), 0);
    // An empty chunk that ends the parent, found behind two skipped siblings.
    EXPECT_EQ(zu_filechunck_openread(r, 48, "EEEE", 0), 40);
    EXPECT_EQ(zu_filechunck_close(r), 40);  // relative to the parent's body
    ASSERT_EQ(zu_filechunck_openread(r, 48, "DdDd", 0), 31);
    uint8_t one = 0;
    EXPECT_EQ(zu_filechunck_read(r, &one, 1), 1);
    EXPECT_EQ(one, 0x7F);
    EXPECT_EQ(zu_filechunck_close(r), 32);
    ASSERT_EQ(zu_filechunck_openread(r, 48, "BBBB", 0), 8);
    ASSERT_EQ(zu_filechunck_openread(r, 48, "CCCC", 0), 16);
    uint8_t got[3] = {};
    EXPECT_EQ(zu_filechunck_read(r, got, 3), 3);
    EXPECT_EQ(std::memcmp(got, three, 3), 0);
    EXPECT_EQ(zu_filechunck_close(r), 11);  // a child at body offset 0 of size 11
    float f = 0;
    EXPECT_EQ(zu_filechunck_readfloat(r, &f), 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(zu_filechunck_close(r), 23);
    EXPECT_EQ(zu_filechunck_close(r), 48);  // no parent: the absolute end
    EXPECT_EQ(zu_filechunck_close(r), 0);   // nothing open
}

TEST_F(FileChunck, ClosingAChildGivesTheOffsetOfTheNextSearch)
{
    const Bytes b = chunk("LIST", cat({chunk("ITEM", {1, 0, 0, 0}), chunk("SKIP", {}), chunk("item", {2, 0, 0, 0}),
                                       chunk("ITEM", {3, 0, 0, 0})}));
    const int32_t h = openbytes(b);
    const int32_t limit = int32_t(b.size());
    ASSERT_EQ(zu_filechunck_openread(h, limit, "LIST", 0), 0);
    std::vector<int32_t> values;
    int32_t offset = 0;
    for (int32_t start; (start = zu_filechunck_openread(h, limit, "ITEM", offset)) >= 0;) {
        int32_t v = 0;
        zu_filechunck_seek(h, start + 8, 0);
        zu_filechunck_readint(h, &v);
        values.push_back(v);
        offset = zu_filechunck_close(h);
    }
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(offset, limit - 8);  // behind the last child: the parent's body size
    zu_filechunck_close(h);
}

// Searches inside a parent "PRNT" at offset 0 that end in -1 and push nothing.
TEST_F(FileChunck, SearchesThatFindNothing)
{
    struct Case {
        const char* what;
        Bytes body;
        int32_t offset;
    };
    const Case cases[] = {
        {"absent tag", cat({chunk("ONE_", {}), chunk("TWO_", {})}), 0},
        {"fewer than 8 bytes after a skipped child", cat({chunk("ONE_", {}), Bytes{'W', 'A', 'N', 'T', 8}}), 0},
        {"a skipped size of 0", cat({chunk("ONE_", {}, 0), chunk("WANT", {})}), 0},
        {"a negative skipped size", cat({chunk("ONE_", {}, -16), chunk("WANT", {})}), 0},
        {"offset at the parent's end", chunk("WANT", {}), 8},
        {"offset beyond the parent's end", chunk("WANT", {}), 100},
        {"negative offset", chunk("WANT", {}), -8},
        {"found size below 8", chunk("WANT", {0, 0, 0, 0}, 4), 0},
        {"found end past the parent's end", chunk("WANT", {0, 0, 0, 0}, 40), 0},
        {"a header that does not fit", Bytes{'W', 'A', 'N', 'T', 8, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_resetall();
        const Bytes b = cat({chunk("PRNT", c.body), chunk("WANT", {})});  // a sibling behind the parent
        const int32_t h = openbytes(b);
        ASSERT_EQ(zu_filechunck_openread(h, int32_t(b.size()), "PRNT", 0), 0);
        EXPECT_EQ(zu_filechunck_openread(h, int32_t(b.size()), "WANT", c.offset), -1);
        EXPECT_EQ(zu_xarray_getnbcell(ptr_tfilechunck.stack), 1);
        zu_filechunck_close(h);
    }
}

TEST_F(FileChunck, TopLevelSearchStaysInsideTheLimit)
{
    const Bytes b = cat({chunk("ONE_", {1, 2, 3, 4}), chunk("TWO_", {5, 6, 7, 8})});
    const int32_t h = openbytes(b);
    EXPECT_EQ(zu_filechunck_openread(h, 24, "TWO_", 0), 12);
    zu_filechunck_close(h);
    EXPECT_EQ(zu_filechunck_openread(h, 23, "TWO_", 0), -1);  // its end passes the limit
    EXPECT_EQ(zu_filechunck_openread(h, 24, "TWO_", 12), 12);
    zu_filechunck_close(h);
    // A limit beyond the file: the header reads come up short, nothing is found.
    EXPECT_EQ(zu_filechunck_openread(h, 1000, "NONE", 0), -1);
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
}

TEST_F(FileChunck, OperationsNeedAChunkOfTheirDirection)
{
    const Bytes b = chunk("DATA", {1, 0, 0, 0});
    const int32_t r = openbytes(b);
    const int32_t w = openwrite();
    int32_t v = 99;
    char s[512] = "x";
    EXPECT_EQ(zu_filechunck_readint(r, &v), 0);  // nothing open
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s), 0);
    EXPECT_EQ(zu_filechunck_writeint(w, 1), 0);
    EXPECT_EQ(zu_filechunck_writepackedstring(w, "abc"), 0);

    zu_filechunck_openwrite(w, "OUT_");
    ASSERT_EQ(zu_filechunck_openread(r, 12, "DATA", 0), 0);
    // Cells of two files interleave; each handle sees only its own direction.
    EXPECT_EQ(zu_filechunck_readint(w, &v), 0);
    EXPECT_EQ(zu_filechunck_writeint(r, 5), 0);
    EXPECT_EQ(zu_filechunck_openread(w, 100, "OUT_", 0), -1);  // inside a chunk open for writing
    EXPECT_EQ(zu_filechunck_readint(r, &v), 4);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(zu_filechunck_writeint(w, 2), 4);
    EXPECT_EQ(zu_filechunck_close(w), 12);  // the write file's cell, under the read file's
    EXPECT_EQ(zu_filechunck_close(r), 12);
    zu_file_close(w);
    EXPECT_EQ(contents().size(), 12u);
}

TEST_F(FileChunck, PackedStringsRoundTrip)
{
    const std::string longest(511, 'q');
    const std::string toolong = std::string(600, 'z');
    const int32_t w = openwrite();
    zu_filechunck_openwrite(w, "STRS");
    const int32_t n0 = zu_filechunck_writepackedstring(w, "");
    const int32_t n1 = zu_filechunck_writepackedstring(w, "Hello, chunk");
    const int32_t n2 = zu_filechunck_writepackedstring(w, longest.c_str());
    const int32_t n3 = zu_filechunck_writepackedstring(w, toolong.c_str());  // cut to 511
    EXPECT_EQ(zu_filechunck_close(w), 8 + n0 + n1 + n2 + n3);
    zu_file_close(w);
    const Bytes b = contents();
    EXPECT_EQ(b[8] | b[9] << 8, 1);  // unpacked size counts the terminator
    EXPECT_EQ(n0, 4 + (b[10] | b[11] << 8));

    const int32_t r = openbytes(b);
    ASSERT_EQ(zu_filechunck_openread(r, int32_t(b.size()), "STRS", 0), 0);
    char s[512];
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s), n0);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s), n1);
    EXPECT_STREQ(s, "Hello, chunk");
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s), n2);
    EXPECT_EQ(std::string(s), longest);
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s), n3);
    EXPECT_EQ(std::string(s), std::string(511, 'z'));
    zu_filechunck_close(r);
}

TEST_F(FileChunck, PackedStringLongerThanTheBufferIsSkipped)
{
    // A string claiming 600 bytes (its sizes allow up to 65,535), then a good one.
    std::string big(599, 'b');
    Bytes packed(size_t(zu_crunch_getsize(600)));
    int32_t p = 600;
    ASSERT_EQ(zu_crunch_pack(big.c_str(), nullptr, packed.data(), 0, &p, 3), 0);
    Bytes body{uint8_t(600 & 0xFF), uint8_t(600 >> 8), uint8_t(p), uint8_t(p >> 8)};
    body.insert(body.end(), packed.begin(), packed.begin() + p);
    Bytes okpacked(size_t(zu_crunch_getsize(3)));
    int32_t q = 3;
    ASSERT_EQ(zu_crunch_pack("ok", nullptr, okpacked.data(), 0, &q, 3), 0);
    body.insert(body.end(), {3, 0, uint8_t(q), 0});
    body.insert(body.end(), okpacked.begin(), okpacked.begin() + q);
    const Bytes b = chunk("STRS", body);

    const int32_t r = openbytes(b);
    ASSERT_EQ(zu_filechunck_openread(r, int32_t(b.size()), "STRS", 0), 0);
    std::vector<char> s(512, 'x');
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s.data()), 4 + p);
    EXPECT_STREQ(s.data(), "");
    EXPECT_EQ(zu_filechunck_readpackedstring(r, s.data()), 4 + q);
    EXPECT_STREQ(s.data(), "ok");
    zu_filechunck_close(r);
}

// A packed string's bytes are its sizes and the packer's own output, the
// empty text's (copied, not packed again) alike, with either literal form.
TEST_F(FileChunck, PackedStringBytesAreThePackersOwn)
{
    const char* texts[] = {"", nullptr, "a", "node7", "hall hall hall"};
    for (int32_t plain = 0; plain < 2; ++plain) {
        zu_crunch_plainliterals_for_test(plain);
        for (const char* text : texts) {
            SCOPED_TRACE(text ? text : "(null)");
            const char* t = text ? text : "";
            const int32_t n = int32_t(std::strlen(t)) + 1;
            Bytes packed(size_t(zu_crunch_getsize(n)));
            int32_t p = n;
            ASSERT_EQ(zu_crunch_pack(t, nullptr, packed.data(), 0, &p, 3), 0);
            Bytes expected{uint8_t(n), uint8_t(n >> 8), uint8_t(p), uint8_t(p >> 8)};
            expected.insert(expected.end(), packed.begin(), packed.begin() + p);
            for (int32_t round = 0; round < 2; ++round) {
                const int32_t w = openwrite();
                zu_filechunck_writepackedstringchunk(w, "NAME", text);
                zu_file_close(w);
                EXPECT_EQ(contents(), chunk("NAME", expected));
                zu_filememory_uninstall("out.bin");
            }
        }
    }
    zu_crunch_plainliterals_for_test(0);
}

// A packed string held in memory gives what the chunk layer reads from the
// same bytes: refused sizes, packed bytes past the chunk, damaged data and a
// one-byte text packed otherwise than the writer packs it included.
TEST_F(FileChunck, HeldPackedStringsReadAsTheChunkLayerReads)
{
    auto packedof = [](const char* text, int32_t claimed) {
        const int32_t n = int32_t(std::strlen(text)) + 1;
        Bytes packed(size_t(zu_crunch_getsize(n)));
        int32_t p = n;
        EXPECT_EQ(zu_crunch_pack(text, nullptr, packed.data(), 0, &p, 3), 0);
        Bytes b{uint8_t(claimed), uint8_t(claimed >> 8), uint8_t(p), uint8_t(p >> 8)};
        b.insert(b.end(), packed.begin(), packed.begin() + p);
        return b;
    };
    const std::string longest(511, 'q');
    struct Case {
        const char* name;
        Bytes body;
    };
    const Case cases[] = {
        {"empty text", packedof("", 1)},
        {"short text", packedof("node7", 6)},
        {"longest text", packedof(longest.c_str(), 512)},
        {"one byte claimed of a longer text", packedof("xyz", 1)},
        {"unpacked size 0", packedof("", 0)},
        {"unpacked size past the buffer", packedof("abc", 600)},
        {"packed size 0", Bytes{1, 0, 0, 0, 0, 0}},
        {"packed bytes past the chunk", Bytes{1, 0, 9, 0, 0, 0}},
        {"damaged one-byte text", Bytes{1, 0, 2, 0, 0x7F, 0}},
        {"sizes alone", Bytes{1, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = chunk("NAME", c.body);
        const int32_t r = openbytes(b);
        ASSERT_EQ(zu_filechunck_openread(r, int32_t(b.size()), "NAME", 0), 0);
        std::vector<char> read(512, 'x');
        zu_filechunck_readpackedstring(r, read.data());
        zu_filechunck_close(r);
        zu_file_close(r);
        zu_filememory_uninstall("in.bin");
        std::vector<char> held(512, 'x');
        zu_filechunck_getpackedstring(c.body.data(), int32_t(c.body.size()), held.data());
        ASSERT_NE(std::memchr(read.data(), 0, read.size()), nullptr);
        ASSERT_NE(std::memchr(held.data(), 0, held.size()), nullptr);
        EXPECT_STREQ(held.data(), read.data());
    }
}

TEST_F(FileChunck, DataBlocksRoundTripWithEachMethod)
{
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 7) % 13 + (i / 100));
    for (int32_t method = 0; method <= 6; ++method) {
        SCOPED_TRACE(method);
        zu_test_resetall();
        const int32_t w = openwrite();
        zu_filechunck_openwrite(w, "BLOK");
        const int32_t packed = zu_filechunck_writedata(w, int32_t(data.size()), data.data(), method);
        ASSERT_GT(packed, 0);
        if (method == 0) {
            EXPECT_EQ(packed, int32_t(data.size()));
        }
        EXPECT_EQ(zu_filechunck_close(w), 8 + packed);
        zu_file_close(w);
        const Bytes b = contents();
        const int32_t r = openbytes(b);
        ASSERT_EQ(zu_filechunck_openread(r, int32_t(b.size()), "BLOK", 0), 0);
        Bytes back(data.size());
        zu_filechunck_readdata(r, packed, int32_t(back.size()), back.data(), method);
        EXPECT_EQ(back, data);
        zu_filechunck_close(r);
    }
}

TEST_F(FileChunck, PackedBytesBeyondTheChunkAreNotRead)
{
    const Bytes b = cat({chunk("BLOK", {1, 2, 3, 4}), chunk("NEXT", Bytes(64, 9))});
    const int32_t r = openbytes(b);
    ASSERT_EQ(zu_filechunck_openread(r, int32_t(b.size()), "BLOK", 0), 0);
    Bytes out(16, 0xAA);
    zu_filechunck_readdata(r, 40, 16, out.data(), 3);  // 40 packed bytes claimed, 4 held
    EXPECT_EQ(out, Bytes(16, 0xAA));
    EXPECT_EQ(zu_file_getpos(r), 8);
    zu_filechunck_close(r);
}

// A leaf chunk written whole is the bytes of an open, the body's writes and
// a close, and counts in each chunk open around it; the long forms (more
// than fit the writer's stack) alike.
TEST_F(FileChunck, LeafChunksWrittenWholeAreTheBytesOfOpenWriteAndClose)
{
    const int32_t many[20] = {1, -2, 3, INT32_MIN, INT32_MAX, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::vector<uint8_t> block(1500);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7);
    const std::string longtext(600, 'q');
    struct Case {
        const char* name;
        void (*whole)(int32_t h, const int32_t* many, const uint8_t* block, const char* text);
        void (*pieces)(int32_t h, const int32_t* many, const uint8_t* block, const char* text);
    };
    const Case cases[] = {
        {"one int", [](int32_t h, const int32_t*, const uint8_t*, const char*) { zu_filechunck_writeintchunk(h, "IDEN", -5); },
         [](int32_t h, const int32_t*, const uint8_t*, const char*) {
             zu_filechunck_openwrite(h, "IDEN");
             zu_filechunck_writeint(h, -5);
             zu_filechunck_close(h);
         }},
        {"five ints", [](int32_t h, const int32_t* v, const uint8_t*, const char*) { zu_filechunck_writeintschunk(h, "SHAD", v, 5); },
         [](int32_t h, const int32_t* v, const uint8_t*, const char*) {
             zu_filechunck_openwrite(h, "SHAD");
             for (int32_t i = 0; i < 5; ++i) zu_filechunck_writeint(h, v[i]);
             zu_filechunck_close(h);
         }},
        {"twenty ints", [](int32_t h, const int32_t* v, const uint8_t*, const char*) { zu_filechunck_writeintschunk(h, "MANY", v, 20); },
         [](int32_t h, const int32_t* v, const uint8_t*, const char*) {
             zu_filechunck_openwrite(h, "MANY");
             for (int32_t i = 0; i < 20; ++i) zu_filechunck_writeint(h, v[i]);
             zu_filechunck_close(h);
         }},
        {"short block and short tag", [](int32_t h, const int32_t*, const uint8_t* b, const char*) { zu_filechunck_writeblockchunk(h, "KE", b, 64); },
         [](int32_t h, const int32_t*, const uint8_t* b, const char*) {
             zu_filechunck_openwrite(h, "KE");
             zu_filechunck_write(h, b, 64);
             zu_filechunck_close(h);
         }},
        {"long block", [](int32_t h, const int32_t*, const uint8_t* b, const char*) { zu_filechunck_writeblockchunk(h, "VALU", b, 1500); },
         [](int32_t h, const int32_t*, const uint8_t* b, const char*) {
             zu_filechunck_openwrite(h, "VALU");
             zu_filechunck_write(h, b, 1500);
             zu_filechunck_close(h);
         }},
        {"empty", [](int32_t h, const int32_t*, const uint8_t*, const char*) { zu_filechunck_writeblockchunk(h, "ETXT", nullptr, 0); },
         [](int32_t h, const int32_t*, const uint8_t*, const char*) {
             zu_filechunck_openwrite(h, "ETXT");
             zu_filechunck_close(h);
         }},
        {"packed text", [](int32_t h, const int32_t*, const uint8_t*, const char*) { zu_filechunck_writepackedstringchunk(h, "NAME", "hall hall hall"); },
         [](int32_t h, const int32_t*, const uint8_t*, const char*) {
             zu_filechunck_openwrite(h, "NAME");
             zu_filechunck_writepackedstring(h, "hall hall hall");
             zu_filechunck_close(h);
         }},
        {"packed text cut at 511", [](int32_t h, const int32_t*, const uint8_t*, const char* t) { zu_filechunck_writepackedstringchunk(h, "TYPE", t); },
         [](int32_t h, const int32_t*, const uint8_t*, const char* t) {
             zu_filechunck_openwrite(h, "TYPE");
             zu_filechunck_writepackedstring(h, t);
             zu_filechunck_close(h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes made[2];
        for (int32_t way = 0; way < 2; ++way) {
            // Inside two open chunks, between two other writes.
            const int32_t h = openwrite(way == 0 ? "whole.bin" : "pieces.bin");
            zu_filechunck_openwrite(h, "OUTR");
            zu_filechunck_writeint(h, 77);
            zu_filechunck_openwrite(h, "INNR");
            (way == 0 ? c.whole : c.pieces)(h, many, block.data(), longtext.c_str());
            zu_filechunck_writeint8(h, 9);
            EXPECT_GT(zu_filechunck_close(h), 9);
            zu_filechunck_close(h);
            zu_file_close(h);
            made[way] = contents(way == 0 ? "whole.bin" : "pieces.bin");
            // The next case's file of that name is a new one.
            zu_filememory_uninstall(way == 0 ? "whole.bin" : "pieces.bin");
        }
        EXPECT_EQ(made[0], made[1]);
        ASSERT_GE(made[0].size(), 28u);
        EXPECT_EQ(get32(made[0], 4), int32_t(made[0].size()));
    }
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
}

// A run of chunks put together in memory writes the bytes of the chunk
// writers one chunk at a time, counted by the chunks open in the file; a run
// too long for its buffer fails, writes nothing and is good again once cut
// back.
TEST_F(FileChunck, RunsOfChunksMatchThePlainWriters)
{
    uint32_t x = 41;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    const char* tags[] = {"NAME", "KE", "VALU", "A", "LINK"};
    for (int32_t round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // A random program of chunk writes, closed at the end.
        struct Step {
            int32_t kind;
            const char* tag;
            std::vector<int32_t> values;
            std::string text;
        };
        std::vector<Step> steps;
        int32_t depth = 0;
        const int32_t n = 1 + int32_t(next() % 30);
        for (int32_t i = 0; i < n; ++i) {
            Step st{int32_t(next() % 7), tags[next() % 5], {}, {}};
            if (st.kind == 0 && depth >= 6) st.kind = 2;
            if (st.kind == 1 && depth == 0) st.kind = 3;
            if (st.kind == 0) ++depth;
            if (st.kind == 1) --depth;
            for (uint32_t v = next() % 20; v > 0; --v) st.values.push_back(int32_t(next()));
            const uint32_t length = next() % 3 == 0 ? next() % 700 : next() % 10;
            for (uint32_t c = 0; c < length; ++c) st.text += char(32 + next() % (next() % 2 ? 4 : 90));
            steps.push_back(st);
        }
        for (; depth > 0; --depth) steps.push_back({1, "", {}, {}});
        const int32_t capacity = next() % 4 == 0 ? int32_t(next() % 3000) : 64 * 1024;
        Bytes made[2];
        bool fits = true;
        for (int32_t way = 0; way < 2; ++way) {
            const int32_t h = openwrite(way == 0 ? "run.bin" : "plain.bin");
            zu_filechunck_openwrite(h, "OUTR");
            zu_filechunck_writeint(h, 77);
            std::vector<uint8_t> buffer(size_t(capacity) + 1);
            zu_tchunkbuilder run(buffer.data(), capacity);
            for (const Step& st : steps) {
                const int32_t count = int32_t(st.values.size());
                const uint8_t* block = reinterpret_cast<const uint8_t*>(st.text.data());
                const int32_t size = int32_t(st.text.size());
                if (way == 0) {
                    switch (st.kind) {
                        case 0: run.open(st.tag); break;
                        case 1: run.close(); break;
                        case 2: run.intschunk(st.tag, st.values.data(), count); break;
                        case 3: run.blockchunk(st.tag, size ? block : nullptr, size); break;
                        case 4: run.packedstringchunk(st.tag, st.text.c_str()); break;
                        case 5: run.putint(count); break;
                        default: run.intchunk(st.tag, count); break;
                    }
                } else {
                    switch (st.kind) {
                        case 0: zu_filechunck_openwrite(h, st.tag); break;
                        case 1: zu_filechunck_close(h); break;
                        case 2: zu_filechunck_writeintschunk(h, st.tag, st.values.data(), count); break;
                        case 3: zu_filechunck_writeblockchunk(h, st.tag, size ? block : nullptr, size); break;
                        case 4: zu_filechunck_writepackedstringchunk(h, st.tag, st.text.c_str()); break;
                        case 5: zu_filechunck_writeint(h, count); break;
                        default: zu_filechunck_writeintchunk(h, st.tag, count); break;
                    }
                }
            }
            if (way == 0) {
                fits = !run.failed();
                EXPECT_EQ(run.write(h), fits);
                if (fits) {
                    EXPECT_EQ(run.size(), 0);
                }
                if (!fits) {
                    // Nothing reached the file; cut back, the run is good again.
                    run.truncate(0);
                    EXPECT_FALSE(run.failed());
                    run.putint(-1);
                    EXPECT_TRUE(run.write(h));
                }
            }
            zu_filechunck_close(h);
            zu_file_close(h);
            made[way] = contents(way == 0 ? "run.bin" : "plain.bin");
            zu_filememory_uninstall(way == 0 ? "run.bin" : "plain.bin");
        }
        if (fits) {
            EXPECT_EQ(made[0], made[1]);
        } else {
            EXPECT_EQ(made[0], chunk("OUTR", cat({{77, 0, 0, 0}, {0xff, 0xff, 0xff, 0xff}})));
        }
    }
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
}

// The held search's shortcut for a chunk standing where the search starts
// answers as the search, on bytes of every kind.
TEST_F(FileChunck, TheHeldSearchShortcutAnswersAsTheSearch)
{
    uint32_t x = 97;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    const char* tags[] = {"NAME", "name", "NAMe", "KEY_", "FIEL"};
    for (int32_t round = 0; round < 20000; ++round) {
        Bytes b;
        const int32_t chunks = int32_t(next() % 4);
        for (int32_t c = 0; c < chunks; ++c) {
            const char* tag = tags[next() % 5];
            const int32_t body = int32_t(next() % 12);
            const int32_t stored = next() % 4 == 0 ? int32_t(next() % 40) - 8 : body + 8;
            b.insert(b.end(), tag, tag + 4);
            put32(b, stored);
            for (int32_t i = 0; i < body; ++i) b.push_back(uint8_t(next()));
        }
        for (uint32_t i = next() % 6; i > 0; --i) b.push_back(uint8_t(next()));
        b.resize(b.size() + 8);  // room to read past the range given
        const int32_t to = int32_t(b.size()) - int32_t(next() % 9);
        const int32_t from = int32_t(next() % 3);
        const int32_t offset = int32_t(next() % 20) - 2;
        const char* tag = tags[next() % 5];
        int32_t size[2] = {-7, -7};
        const int32_t plain = zu_filechunck_findheld(b.data(), from, to, tag, offset, &size[0]);
        const int32_t fast = zu_filechunck_findheldnext(b.data(), from, to, tag, offset, &size[1]);
        ASSERT_EQ(fast, plain) << round;
        ASSERT_EQ(size[1], size[0]) << round;
    }
}

// Every searcher compares a header's 4 tag bytes with the tag as one word:
// the answer is zu_filechunck_sametag's for every byte of either side at
// every place (letters, the bytes beside 'A' and 'Z' and their high-bit
// twins, a tag cut short by a 0), in bytes held in memory, in a memory file
// and in a disc file read through its window.
TEST_F(FileChunck, SearchesCompareTagsAsSameTagDoes)
{
    for (int32_t place = 0; place < 4; ++place) {
        for (int32_t c = 0; c < 256; ++c) {
            for (int32_t t = 0; t < 256; ++t) {
                uint8_t header[16] = {'w', 'X', 'y', 'Z', 8, 0, 0, 0};
                header[place] = uint8_t(c);
                char tag[5] = {'W', 'x', 'Y', 'z', 0};
                tag[place] = char(t);
                const bool same = zu_filechunck_sametag(header, tag);
                int32_t size = 0;
                ASSERT_EQ(zu_filechunck_findheld(header, 0, 8, tag, 0, &size), same ? 0 : -1)
                    << "place " << place << " byte " << c << " tag byte " << t;
            }
        }
    }
    uint32_t x = 31;
    auto next = [&](uint32_t n) { return x = x * 1103515245u + 12345u, (x >> 8) % n; };
    const uint8_t edges[] = {0, '@', 'A', 'M', 'Z', '[', '`', 'a', 'm', 'z', '{', 0xc0, 0xc1, 0xda, 0xe1, 0xfa, 0xff};
    auto pick = [&] { return uint8_t(next(3) == 0 ? next(256) : edges[next(sizeof(edges))]); };
    for (int32_t round = 0; round < 300; ++round) {
        // Two chunks: the first bears random bytes, the second the tag itself
        // (so a search that misses the first stands on the second).
        char tag[5] = {char(pick()), char(pick()), char(pick()), char(pick()), 0};
        Bytes first = chunk("    ", Bytes(next(3)));
        for (int i = 0; i < 4; ++i) first[size_t(i)] = next(2) ? pick() : uint8_t(tag[i] ^ (next(2) ? 0x20 : 0));
        Bytes second = chunk("    ", Bytes(4));
        for (int i = 0; i < 4; ++i) second[size_t(i)] = uint8_t(tag[i]);
        const Bytes file = cat({first, second});
        const int32_t want = zu_filechunck_sametag(first.data(), tag) ? 0
                             : zu_filechunck_sametag(second.data(), tag) ? int32_t(first.size())
                                                                          : -1;
        zu_test_writehostfile(zu_test_tmpdir() / "disc" / "tags.bin", file);
        for (const char* name : {"tags.mem", "tags.bin"}) {
            const int32_t h = name[5] == 'm' ? openbytes(file, name) : zu_file_open(name, nullptr, 1);
            ASSERT_GE(h, 0);
            EXPECT_EQ(zu_filechunck_openread(h, int32_t(file.size()), tag, 0), want) << name << " round " << round;
            if (want >= 0) zu_filechunck_close(h);
            zu_file_close(h);
        }
    }
}

// Random chunks whose children carry damaged sizes, searched again and
// again from random offsets (and from where the last search ended) in a
// memory file and in disc files read through windows of several sizes, with
// reads, nested opens and reopened parents between the searches: each search
// answers what the plain walk over the bytes answers and leaves the file
// where that walk would have left it. A search inside an open chunk takes the
// headers read before from memory, and one of a memory file goes on from where
// an earlier search from the same start stopped when no header it passed
// bears the tag: parents with more children than it keeps, and headers of the
// memory file rewritten through another handle while the parent is open, are
// searched as the bytes stand.
TEST_F(FileChunck, SearchesInsideAChunkAnswerAsThePlainWalkOverItsBytes)
{
    uint32_t x = 4242;
    auto next = [&](uint32_t n) { return x = x * 1103515245u + 12345u, (x >> 8) % n; };
    const char* tags[] = {"NAME", "name", "VERT", "FACE", "OTRE"};
    // The plain walk: the chunk found (-1 none) and where the file stands.
    struct Answer {
        int32_t at;
        int64_t stand;
    };
    auto plain = [](const Bytes& b, int64_t start, int64_t end, const char* tag) {
        int64_t position = start;
        while (position + 8 <= end) {
            const int32_t size = get32(b, size_t(position) + 4);
            bool same = true;
            for (int i = 0; i < 4; ++i) {
                int32_t a = b[size_t(position) + size_t(i)], t = uint8_t(tag[i]);
                if (a >= 'A' && a <= 'Z') a += 32;
                if (t >= 'A' && t <= 'Z') t += 32;
                same = same && a == t;
            }
            if (same) return Answer{size < 8 || position + size > end ? -1 : int32_t(position), position + 8};
            if (size <= 0 || position + size + 8 > end) return Answer{-1, position + 8};
            position += size;
        }
        return Answer{-1, start};
    };
    for (int32_t round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A few parents of random children, a count before some.
        Bytes file;
        std::vector<std::pair<int64_t, int64_t>> parents;  // start, end
        for (int32_t p = 0, n = int32_t(1 + next(4)); p < n; ++p) {
            Bytes body;
            if (next(2)) put32(body, int32_t(next(9)));
            for (int32_t c = 0, m = int32_t(next(4) == 0 ? 40 + next(40) : next(24)); c < m; ++c) {
                const char* tag = tags[next(5)];
                Bytes inner(size_t(next(3) == 0 ? next(3000) : next(40)));
                for (uint8_t& v : inner) v = uint8_t(next(256));
                int32_t size = int32_t(inner.size() + 8);
                if (next(30) == 0) size = int32_t(next(20)) - 12;  // damaged
                body.insert(body.end(), tag, tag + 4);
                put32(body, size);
                body.insert(body.end(), inner.begin(), inner.end());
            }
            parents.emplace_back(int64_t(file.size()), int64_t(file.size() + body.size() + 8));
            const Bytes c = chunk("PART", body);
            file.insert(file.end(), c.begin(), c.end());
        }
        zu_test_writehostfile(zu_test_tmpdir() / "disc" / "walk.bin", file);
        zu_filememory_directinstall("kept.bin", file.data(), int32_t(file.size()));
        const Bytes original = file;
        for (const char* name : {"kept.bin", "walk.bin", "walk.bin", "held"}) {
            file = original;  // the disc file holds the bytes as written
            zu_file_setcachesize(next(2) ? 8192 : 64);
            // The disc file also read whole into a memory file of its own.
            const bool heldcopy = name == std::string("held");
            const int32_t h = heldcopy ? zu_file_openreadheld("walk.bin", nullptr, 1 << 20) : zu_file_open(name, nullptr, 1);
            ASSERT_GE(h, 0);
            int32_t heldlength = 0;
            ASSERT_EQ(zu_file_heldbytes(h, &heldlength) != nullptr, heldcopy || name == std::string("kept.bin"));
            const int32_t limit = int32_t(file.size());
            for (int32_t visit = 0; visit < 6; ++visit) {
                const auto& [pstart, pend] = parents[next(uint32_t(parents.size()))];
                ASSERT_EQ(zu_filechunck_openread(h, limit, "PART", int32_t(pstart)), int32_t(pstart));
                const int64_t body = pstart + 8;
                int32_t offset = 0;
                for (int32_t q = 0; q < 60; ++q) {
                    if (next(3) == 0) offset = int32_t(next(uint32_t(pend - body + 4)));
                    else if (next(2)) offset = int32_t(next(5));
                    if (name == std::string("kept.bin") && next(8) == 0 && pend - body >= 8) {
                        // A header of the parent rewritten: another tag, or a
                        // size that takes the walk elsewhere.
                        const int64_t at = body + int64_t(next(uint32_t(pend - body - 7)));
                        uint8_t header[8];
                        std::memcpy(header, tags[next(5)], 4);
                        const int32_t size = next(4) == 0 ? int32_t(next(20)) - 12 : int32_t(8 + next(200));
                        for (int i = 0; i < 4; ++i) header[4 + i] = uint8_t(uint32_t(size) >> (8 * i));
                        const int32_t w = zu_file_open("kept.bin", nullptr, ZU_FILE_WRITE);
                        ASSERT_GE(w, 0);
                        const int32_t stands = zu_file_getpos(h);
                        zu_file_seek(w, int32_t(at), ZU_FILE_SEEK_START);
                        ASSERT_EQ(zu_file_write(w, header, 8), 8);
                        zu_file_close(w);
                        std::memcpy(file.data() + at, header, 8);
                        ASSERT_EQ(zu_file_getpos(h), stands);
                    }
                    const char* tag = tags[next(5)];
                    const Answer want = plain(file, body + offset, pend, tag);
                    const int32_t got = zu_filechunck_openread(h, limit, tag, offset);
                    ASSERT_EQ(got, want.at) << "query " << q << " " << name << " offset " << offset << " " << tag << " body " << body << " end " << pend;
                    // A search that starts at the end reads and moves nothing.
                    if (body + offset < pend) {
                        ASSERT_EQ(zu_file_getpos(h), want.stand) << "query " << q;
                    }
                    if (got < 0) continue;
                    if (next(4) == 0) {
                        // A search inside the child, then its close.
                        const int64_t cend = got + get32(file, size_t(got) + 4);
                        const Answer inner = plain(file, got + 8, cend, "NAME");
                        ASSERT_EQ(zu_filechunck_openread(h, limit, "NAME", 0), inner.at);
                        ASSERT_EQ(zu_file_getpos(h), inner.stand);
                        if (inner.at >= 0) zu_filechunck_close(h);
                    }
                    if (next(3) == 0) {
                        uint8_t skip[16];
                        zu_file_read(h, skip, int32_t(next(17)));
                    }
                    // The next search starts behind the chunk found, as a
                    // loader's does.
                    offset = zu_filechunck_close(h);
                }
                zu_filechunck_close(h);
            }
            if (heldcopy) zu_file_closeheld(h);
            else zu_file_close(h);
        }
        zu_filememory_uninstall("kept.bin");
    }
}

TEST_F(FileChunck, FixedStringFieldAndResetFreesTheStack)
{
    const int32_t w = openwrite();
    zu_filechunck_openwrite(w, "NAME");
    EXPECT_EQ(zu_filechunck_writestring(w, "fixed"), 512);
    EXPECT_EQ(zu_filechunck_close(w), 520);
    zu_file_close(w);
    const Bytes b = contents();
    const int32_t r = openbytes(b);
    ASSERT_EQ(zu_filechunck_openread(r, 520, "name", 0), 0);
    char s[512];
    EXPECT_EQ(zu_filechunck_readstring(r, s), 512);
    EXPECT_STREQ(s, "fixed");
    EXPECT_EQ(b[8 + 511], 0);
    EXPECT_NE(ptr_tfilechunck.stack, nullptr);
    zu_filechunck_reset();  // a chunk left open
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
}

}  // namespace

namespace {

// The lines of the console that hold the text.
int32_t linesholding(const std::string& text)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

Bytes hostbytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void puthost(const std::filesystem::path& p, const Bytes& b)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// One operation of every kind of chunk write, inside the chunk it is given.
struct chunkwrite {
    const char* name;
    void (*write)(int32_t h);
};

const std::vector<chunkwrite>& chunkwrites()
{
    static const std::vector<chunkwrite> writes = {
        {"bytes", [](int32_t h) { zu_filechunck_write(h, "abcdef", 6); }},
        {"int", [](int32_t h) { zu_filechunck_writeint(h, 7); }},
        {"float", [](int32_t h) { zu_filechunck_writefloat(h, 2.5f); }},
        {"int8", [](int32_t h) { zu_filechunck_writeint8(h, 9); }},
        {"plain block", [](int32_t h) { zu_filechunck_writedata(h, 6, "ghijkl", 0); }},
        {"packed block", [](int32_t h) { zu_filechunck_writedata(h, 40, std::string(40, 'p').c_str(), 3); }},
        {"string", [](int32_t h) { zu_filechunck_writestring(h, "text"); }},
        {"packed string", [](int32_t h) { zu_filechunck_writepackedstring(h, "packed text"); }},
        {"int chunk", [](int32_t h) { zu_filechunck_writeintchunk(h, "INTC", 3); }},
        {"long int chunk",
         [](int32_t h) {
             const std::vector<int32_t> v(20, 5);
             zu_filechunck_writeintschunk(h, "INTS", v.data(), 20);
         }},
        {"large block chunk",
         [](int32_t h) {
             const std::string big(2000, 'b');
             zu_filechunck_writeblockchunk(h, "BLOK", big.data(), 2000);
         }},
        {"packed string chunk", [](int32_t h) { zu_filechunck_writepackedstringchunk(h, "PSTR", "name"); }},
        {"run",
         [](int32_t h) {
             uint8_t bytes[256];
             zu_tchunkbuilder run(bytes, 256);
             run.open("RUNC");
             run.intchunk("RUNI", 1);
             run.close();
             run.write(h);
         }},
    };
    return writes;
}

// OUTR { MIDL { the write } TAIL { int } } on the handle: the two closes'
// answers.
std::pair<int32_t, int32_t> nest(int32_t h, void (*write)(int32_t))
{
    zu_filechunck_openwrite(h, "OUTR");
    zu_filechunck_openwrite(h, "MIDL");
    write(h);
    const int32_t middle = zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "TAIL");
    zu_filechunck_writeint(h, 1);
    zu_filechunck_close(h);
    return {middle, zu_filechunck_close(h)};
}

}  // namespace

// Whichever write of a nest of chunks the disc refuses (a header, a body, a
// size written back at a close), every chunk open around it answers 0 at its
// close, the file's handle is failed (its close answers -1 and the old file
// stays), every chunk is closed, and the failure is said once, naming the
// outermost chunk. Every kind of chunk write fails so.
TEST_F(FileChunck, AWriteTheFileDoesNotTakeFailsEveryChunkAroundItAndIsSaidOnce)
{
    const std::filesystem::path file = zu_test_tmpdir() / "work" / "nest.bin";
    const Bytes old = {'o', 'l', 'd'};
    for (const chunkwrite& w : chunkwrites()) {
        // Fails the write numbered after, for every write of the nest.
        for (uint32_t after = 0;; ++after) {
            SCOPED_TRACE(std::string(w.name) + ", writes taken " + std::to_string(after));
            puthost(file, old);
            host::discWriteReset();
            host::discFailWrites(after, UINT32_MAX);
            host::debugClear();
            const int32_t h = zu_file_open("nest.bin", nullptr, ZU_FILE_REPLACE);
            ASSERT_GE(h, 0);
            const auto [middle, outer] = nest(h, w.write);
            EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
            const bool failed = host::discFailedWrites() > 0;
            EXPECT_EQ(zu_file_close(h), failed ? -1 : 0);
            if (!failed) {
                // Every write taken: the file holds the sizes the closes answered.
                const Bytes b = hostbytes(file);
                ASSERT_EQ(int32_t(b.size()), outer);
                EXPECT_EQ(get32(b, 4), outer);
                EXPECT_EQ(get32(b, 12), middle);
                EXPECT_EQ(linesholding("write failed"), 0);
                break;
            }
            EXPECT_EQ(outer, 0);
            EXPECT_EQ(hostbytes(file), old);
            EXPECT_EQ(linesholding("write failed"), 1);
            EXPECT_EQ(linesholding("zu_filechunck_write() error: [OUTR] write failed!"), 1);
            ASSERT_LT(after, 100u);
        }
    }
}

// A chunk that the stack of open chunks cannot hold is not written: its
// writes and its close do nothing, so every close still pairs with its open,
// the chunks around it answer 0 and the file's handle fails; the failure is
// said once. With the memory for the stack refused at each allocation in turn.
TEST_F(FileChunck, AChunkTheStackCannotHoldFailsAndEveryCloseStillPairs)
{
    const std::filesystem::path file = zu_test_tmpdir() / "work" / "deep.bin";
    const Bytes old = {'o', 'l', 'd'};
    // Eight chunks deep, with a sibling at every depth.
    auto write = [](int32_t h) {
        std::vector<int32_t> answers;
        for (int32_t d = 0; d < 8; ++d) {
            zu_filechunck_openwrite(h, "SIBL");
            zu_filechunck_writeint(h, d);
            answers.push_back(zu_filechunck_close(h));
            zu_filechunck_openwrite(h, "DEEP");
        }
        for (int32_t d = 0; d < 8; ++d) answers.push_back(zu_filechunck_close(h));
        return answers;
    };
    puthost(file, old);
    int32_t h = zu_file_open("deep.bin", nullptr, ZU_FILE_REPLACE);
    const std::vector<int32_t> good = write(h);
    ASSERT_EQ(zu_file_close(h), 0);
    const Bytes whole = hostbytes(file);
    ASSERT_EQ(int32_t(whole.size()), good.front() + good.back());  // the first sibling and the outer chunk
    int32_t refused = 0;
    for (int32_t served = 0; served < 40; ++served) {
        SCOPED_TRACE("allocations served: " + std::to_string(served));
        puthost(file, old);
        host::debugClear();
        h = zu_file_open("deep.bin", nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(h, 0);
        zu_mem_refuseafter_for_test(served);
        const std::vector<int32_t> answers = write(h);
        zu_mem_refuseafter_for_test(-1);
        EXPECT_EQ(ptr_tfilechunck.stack == nullptr ? 0 : zu_xarray_getnbcell(ptr_tfilechunck.stack), 0);
        zu_filechunck_reset();
        const int32_t closed = zu_file_close(h);
        if (answers == good) {
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(hostbytes(file), whole);
            EXPECT_EQ(linesholding("write failed"), 0);
            continue;
        }
        ++refused;
        EXPECT_EQ(answers.back(), 0);
        EXPECT_EQ(closed, -1);
        EXPECT_EQ(hostbytes(file), old);
        EXPECT_EQ(linesholding("write failed"), 1);
    }
    EXPECT_GT(refused, 0);
}
