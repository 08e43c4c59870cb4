// Packed files: round trips through every packing and cipher method, the
// layout of a saved file, the older form, and files that must give no data.
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_crypt.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

int32_t get32(const Bytes& b, size_t at)
{
    // Least significant byte first: FB FF FF FF gives -5. The bytes are widened to unsigned before
    // shifting, so a high top byte does not overflow a signed int. The caller must make sure that
    // four bytes exist at this offset.
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

void set32(Bytes& b, size_t at, int32_t v)
{
    // Overwrites four bytes in place and never grows the vector, so the offset must already lie
    // inside it.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

Bytes pattern(size_t n)
{
    Bytes b(n);
    // The text is 17 characters long without its terminator and repeats, which gives the packers
    // something to find. Every 200 bytes all values rise by one: bytes 0 to 199 are the plain
    // text, bytes 200 to 399 are one higher.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t("packed file data "[i % 17] + (i / 200));
    return b;
}

Bytes readfile(const char* name)
{
    const int32_t size = zu_file_getsize(name);
    Bytes b(size_t(size > 0 ? size : 0));
    const int32_t h = zu_file_open(name, nullptr, 1);
    // A file that cannot be opened and an empty file both give an empty vector.
    if (h < 0) return {};
    if (size > 0) zu_file_read(h, b.data(), size);
    zu_file_close(h);
    return b;
}

// The null flag is kept apart from the data because an empty block loads as a valid pointer with
// size 0. The starting size of -1 shows whether the loader has set it.
struct Loaded {
    Bytes data;
    bool null = true;
    int size = -1;
    std::string name;
};

Loaded load(const char* file, const char* key)
{
    Loaded l;
    // The name and the pointer start with false values, so a test can tell a cleared output from
    // an untouched one. The loader has to replace the pointer on failure too, or the code below
    // would copy from address 1.
    char name[512] = "junk";
    void* data = reinterpret_cast<void*>(uintptr_t(1));
    zu_packfile_load(file, name, &data, &l.size, key);
    l.name = name;
    l.null = data == nullptr;
    if (data) {
        auto* p = static_cast<uint8_t*>(data);
        l.data.assign(p, p + l.size);
        // The loaded block belongs to the caller, who gives it back here once its bytes are
        // copied.
        zu_mem_deallocdebug(data, "test_packfile", __LINE__);
    }
    return l;
}

class PackFile : public ZuTest {};

TEST_F(PackFile, EveryMethodAndCipherRoundTrips)
{
    const Bytes data = pattern(3000);
    const char* password = "s3cret pass";
    for (int cipher = 0; cipher <= 2; ++cipher) {
        char key[512] = {};
        // Saving takes the password, loading takes the key made from it, and that key is made anew
        // for each cipher.
        zu_crypt_generatepublickey(password, key, cipher);
        for (int method = 0; method <= 6; ++method) {
            SCOPED_TRACE(testing::Message() << "method " << method << " cipher " << cipher);
            ASSERT_EQ(zu_packfile_save("data/block.pak", "the block", data.data(), method, int(data.size()), password,
                                       cipher),
                      0);
            const Loaded l = load("data/block.pak", key);
            ASSERT_FALSE(l.null);
            EXPECT_EQ(l.size, int(data.size()));
            EXPECT_EQ(l.data, data);
            EXPECT_EQ(l.name, "the block");
            char name[512];
            int m = -1, c = -1, s = -1;
            zu_packfile_getinfo("data/block.pak", name, &m, &c, &s);
            EXPECT_STREQ(name, "the block");
            EXPECT_EQ(m, method);
            EXPECT_EQ(c, cipher);
            EXPECT_EQ(s, int(data.size()));
            // Every output of the query is optional; this call only has to return.
            zu_packfile_getinfo("data/block.pak", nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The password and the key never reach the console.
    for (const std::string& line : host::debugLines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(PackFile, SavedLayout)
{
    const Bytes data = pattern(100);
    ASSERT_EQ(zu_packfile_save("plain.pak", "name", data.data(), 0, 100, "", 0), 0);
    const Bytes b = readfile("plain.pak");
    ASSERT_GT(b.size(), 80u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PAKF");
    EXPECT_EQ(get32(b, 4), int32_t(b.size()));
    const char* tags[] = {"VERS", "PACK", "CRYP", "NAME"};
    // The first 8 bytes are the file tag and the total size. VERS, PACK and CRYP take 12 bytes
    // each (tag, size, value), which puts the four tags at 8, 20, 32 and 44.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(b.begin() + 8 + 12 * i, b.begin() + 12 + 12 * i), tags[i]);
    EXPECT_EQ(get32(b, 16), 8194);
    EXPECT_EQ((b[52] | b[53] << 8), 5);  // "name" and its terminator
    // Stored length of the name, whose bytes start at 56. Everything behind the name moves by this
    // amount, hence the p in all later offsets.
    const size_t p = size_t(b[54] | b[55] << 8);
    EXPECT_EQ(std::string(b.begin() + 56 + p, b.begin() + 60 + p), "DSIZ");
    EXPECT_EQ(get32(b, 64 + p), 100);  // packed and unpacked sizes alike for method 0
    EXPECT_EQ(get32(b, 68 + p), 100);
    EXPECT_EQ(std::string(b.begin() + 72 + p, b.begin() + 76 + p), "DATA");
    EXPECT_EQ(b.size(), 80 + p + 100);  // DATA is last
    EXPECT_EQ(Bytes(b.begin() + 80 + long(p), b.end()), data);

    // A shorter file replaces a longer one completely.
    ASSERT_EQ(zu_packfile_save("plain.pak", "n", data.data(), 0, 3, "", 0), 0);
    const Bytes small = readfile("plain.pak");
    // If the tail of the longer file had stayed, the real size would no longer match the size in
    // the header.
    EXPECT_EQ(get32(small, 4), int32_t(small.size()));
    EXPECT_LT(small.size(), b.size());
}

TEST_F(PackFile, EmptyBlockRoundTrips)
{
    // Null data is accepted only because the size is 0; the same pointer with a size of 10 is
    // refused in the next test. Loading gives a pointer that is not null, so null remains the sign
    // of failure.
    ASSERT_EQ(zu_packfile_save("empty.pak", "nothing", nullptr, 3, 0, "pw", 1), 0);
    const Loaded l = load("empty.pak", "pw");
    EXPECT_FALSE(l.null);
    EXPECT_EQ(l.size, 0);
    EXPECT_EQ(l.name, "nothing");
}

TEST_F(PackFile, SaveRefusesWhatItCannotWrite)
{
    const Bytes data = pattern(10);
    // Methods run from 0 to 6 and ciphers from 0 to 2; the values tried here lie just outside.
    EXPECT_EQ(zu_packfile_save("bad.pak", "x", data.data(), 7, 10, "", 0), -1);
    EXPECT_EQ(zu_packfile_save("bad.pak", "x", data.data(), -1, 10, "", 0), -1);
    EXPECT_EQ(zu_packfile_save("bad.pak", "x", data.data(), 0, 10, "", 3), -1);
    EXPECT_EQ(zu_packfile_save("bad.pak", "x", data.data(), 0, -1, "", 0), -1);
    EXPECT_EQ(zu_packfile_save("bad.pak", "x", nullptr, 0, 10, "", 0), -1);
    EXPECT_EQ(zu_packfile_save("../outside.pak", "x", data.data(), 0, 10, "", 0), -1);  // refused by the host
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_EQ(zu_file_getsize("bad.pak"), 0);
}

// Older form: name at 8 (16 bytes), method, packed size, unpacked size, data at 36.
Bytes oldform(const char* name, int32_t method, const Bytes& data)
{
    Bytes packed(size_t(zu_crunch_getsize(int32_t(data.size()))));
    // Goes in as the unpacked size and comes back as the packed size, which the header and the
    // final copy below rely on.
    int32_t p = int32_t(data.size());
    EXPECT_EQ(zu_crunch_pack(data.data(), nullptr, packed.data(), 0, &p, method), 0);
    Bytes b(36, 0);
    std::memcpy(b.data(), "PAKF", 4);
    set32(b, 4, 36 + p);
    // A name of 16 or more characters fills the field without a terminator. The reader keeps 15,
    // so "a_name_longer_than_15" comes back as "a_name_longer_t".
    std::strncpy(reinterpret_cast<char*>(b.data() + 8), name, 16);
    set32(b, 24, method);
    set32(b, 28, p);
    set32(b, 32, int32_t(data.size()));
    b.insert(b.end(), packed.begin(), packed.begin() + p);
    return b;
}

TEST_F(PackFile, OlderFormIsRead)
{
    const Bytes data = pattern(500);
    const Bytes b = oldform("a_name_longer_than_15", 3, data);
    zu_filememory_directinstall("old.pak", b.data(), int32_t(b.size()));
    const Loaded l = load("old.pak", "ignored key");
    ASSERT_FALSE(l.null);
    EXPECT_EQ(l.data, data);  // not deciphered
    EXPECT_EQ(l.name, "a_name_longer_t");
    char name[512];
    int m = -1, c = -1, s = -1;
    zu_packfile_getinfo("old.pak", name, &m, &c, &s);
    EXPECT_STREQ(name, "a_name_longer_t");
    EXPECT_EQ(m, 3);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s, 500);
}

// A file of a few dozen bytes that declares 8 MB in the older method 2 form
// is refused by its decoder; it never asks for a work block of twice that.
TEST_F(PackFile, DeclaredSizeBeyondTheStreamIsRefusedWithoutTheStop)
{
    const Bytes stream = zu_test_oldmethod2(16000000, {1, 1, 0, 1, 1});
    Bytes b(36, 0);
    std::memcpy(b.data(), "PAKF", 4);
    set32(b, 4, int32_t(36 + stream.size()));
    set32(b, 24, 2);
    set32(b, 28, int32_t(stream.size()));
    set32(b, 32, 8000000);
    b.insert(b.end(), stream.begin(), stream.end());
    zu_filememory_directinstall("big.pak", b.data(), int32_t(b.size()));
    EXPECT_TRUE(load("big.pak", "").null);
    // A size the heap cannot hold at all (the tests' heap is 16 MiB) is
    // refused before anything is read.
    set32(b, 32, ZU_PACKFILE_MAXSIZE);
    // The header in b has changed since the file was installed, so it is installed anew.
    zu_filememory_uninstall("big.pak");
    zu_filememory_directinstall("big.pak", b.data(), int32_t(b.size()));
    // The comparison below expects exactly one line, so whatever the first load printed has to go.
    host::debugClear();
    EXPECT_TRUE(load("big.pak", "").null);
    EXPECT_EQ(host::debugLines(), (std::vector<std::string>{
                                      "zu_packfile_load() error: a size of 16777216 bytes is more than the memory holds!"}));
}

TEST_F(PackFile, FilesThatGiveNoData)
{
    const Bytes data = pattern(800);
    ASSERT_EQ(zu_packfile_save("good.pak", "good", data.data(), 3, 800, "", 0), 0);
    const Bytes good = readfile("good.pak");
    const size_t p = size_t(good[54] | good[55] << 8);
    const size_t dsiz = 64 + p;
    // The size in the DATA chunk counts its own 8 bytes of tag and size; what is left is the
    // packed data. One more than this is the smallest packed size that runs past the chunk.
    const size_t datasize = size_t(get32(good, 76 + p)) - 8;
    // One damaged field: the 32-bit value written at an offset of an otherwise good file.
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"method 7", 28, 7},
        {"negative method", 28, -1},
        {"packed size beyond DATA", dsiz, int32_t(datasize) + 1},
        {"negative packed size", dsiz, -5},
        {"absurd unpacked size", dsiz + 4, INT32_MAX},
        {"negative unpacked size", dsiz + 4, -1},
        {"packed size too short for the stream", dsiz, 3},
        {"no PACK", 20, 0x58585858},
        {"no CRYP", 32, 0x58585858},
        {"no DSIZ", 56 + p, 0x58585858},
        {"no DATA", 72 + p, 0x58585858},
        {"no PAKF", 0, 0x58585858},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so exactly one field is wrong and no earlier damage
        // can cause the refusal.
        Bytes b = good;
        set32(b, c.at, c.value);
        zu_filememory_directinstall("bad.pak", b.data(), int32_t(b.size()));
        const Loaded l = load("bad.pak", "");
        EXPECT_TRUE(l.null);
        // Failure has to clear the outputs: load() started them at -1 and "junk".
        EXPECT_EQ(l.size, 0);
        EXPECT_EQ(l.name, "");
        zu_filememory_uninstall("bad.pak");
    }
    {
        SCOPED_TRACE("older form with its data cut short");
        Bytes b = oldform("short", 3, data);
        b.resize(b.size() - 10);
        // The total size is corrected to the shorter length, so only the packed size at 28 still
        // claims the 10 missing bytes.
        set32(b, 4, int32_t(b.size()));
        zu_filememory_directinstall("old.pak", b.data(), int32_t(b.size()));
        EXPECT_TRUE(load("old.pak", "").null);
    }
    {
        SCOPED_TRACE("not a packed file, a missing file");
        const char text[] = "just some text, no chunks at all";
        zu_filememory_directinstall("text.txt", text, int32_t(sizeof(text)));
        EXPECT_TRUE(load("text.txt", "").null);
        EXPECT_TRUE(load("missing.pak", "").null);
        char name[512] = "x";
        int m = 9;
        zu_packfile_getinfo("missing.pak", name, &m, nullptr, nullptr);
        // A missing file clears the outputs that were passed, here "x" and 9, and the null ones
        // are skipped.
        EXPECT_STREQ(name, "");
        EXPECT_EQ(m, 0);
    }
}

}  // namespace
