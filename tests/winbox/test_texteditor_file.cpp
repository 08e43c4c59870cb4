/*
 * Checks how documents are stored in and restored from chunk files, plain text files and field
 * trees. Many tests build a chunk file by hand through Fixture, which can produce old layouts and
 * damage, and then call read(), which loads it into doc. All of this goes through one memory file
 * that SetUp creates. A Fixture keeps that file open until it is destroyed, so it sits in an inner
 * block that ends before the file is read. doc is freed by the next read() or by TearDown, while
 * other documents are freed by their test.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_wbtexteditor.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Compared as a whole line with the console output, so the wording must match the loader's
// exactly.
const char* const kDamaged = "zu_winbox_texteditorloadchunck() error: [ETXT] damaged!";
const char* const kNotFound = "zu_winbox_texteditorloadchunck() error: [ETXT] not found!";

// Writes a hand-made chunk file into a memory file through the chunk layer.
class Fixture {
public:
    // Mode 2 opens the file for writing and read() uses mode 1. The destructor closes the handle,
    // which ties the open file to the object's scope.
    Fixture() : handle(zu_file_open(kName, nullptr, 2)) {}
    ~Fixture() { zu_file_close(handle); }
    // Each open() needs its close(). Chunks may be nested, and close() ends the innermost one. The
    // methods return the object so that a file can be written as one chain.
    Fixture& open(const char* tag)
    {
        zu_filechunck_openwrite(handle, tag);
        return *this;
    }
    Fixture& close()
    {
        zu_filechunck_close(handle);
        return *this;
    }
    Fixture& i32(int32_t v)
    {
        zu_filechunck_writeint(handle, v);
        return *this;
    }
    Fixture& bytes(const void* p, size_t n)
    {
        zu_filechunck_write(handle, p, int32_t(n));
        return *this;
    }
    // Gives a 12-byte chunk: tag, size and one value. That is why VERS at offset 8 is followed by
    // PACK at offset 20.
    Fixture& chunk(const char* tag, int32_t v) { return open(tag).i32(v).close(); }
    Fixture& fixedname(const char* name)
    {
        // The name field is 512 bytes whatever the name's length, with zeros behind it. The name
        // must leave room for its terminating zero.
        char field[512] = {};
        std::strcpy(field, name);
        return open("NAME").bytes(field, 512).close();
    }
    Fixture& packedname(const char* name)
    {
        // The newer name form has a variable length, so the chunks behind it have no fixed offset.
        open("NAME");
        zu_filechunck_writepackedstring(handle, name);
        return close();
    }
    // Plain lines, or packed with the method.
    Fixture& text(const std::vector<std::string>& lines, int32_t method = 0, int32_t count = kCount)
    {
        // Each line fills a 512-byte slot. The zeros supply the terminator, so a test line may
        // have at most 511 characters.
        std::vector<uint8_t> slots(lines.size() * 512, 0);
        for (size_t i = 0; i < lines.size(); i++) std::memcpy(slots.data() + i * 512, lines[i].data(), lines[i].size());
        // The default marker is INT32_MIN so that values such as -7 can still be written as real,
        // wrong counts. The count stays plain even when the lines are packed.
        open("TEXT").i32(count == kCount ? int32_t(lines.size()) : count);
        if (method == 0) return bytes(slots.data(), slots.size()).close();
        const Bytes p = pack(slots, method);
        return bytes(p.data(), p.size()).close();
    }
    // Extras before 5457: count and plain pairs.
    Fixture& oldextras(const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t count = kCount)
    {
        // This form stores no data size and has no packed variant, even when the lines beside it
        // are packed.
        open("XLIN").i32(count == kCount ? int32_t(pairs.size()) : count);
        for (auto [u, b] : pairs) i32(u).i32(b);
        return close();
    }
    // Extras from 5457: stored size, count, then plain or packed pairs.
    Fixture& extras(const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t method = 0, int32_t count = kCount)
    {
        Bytes plain;
        // Spells out each value with its lowest byte first, because the packer needs one block of
        // bytes: 4 becomes 04 00 00 00 and -1 becomes four FF bytes.
        for (auto [u, b] : pairs)
            for (int32_t v : {u, b})
                for (int k = 0; k < 4; k++) plain.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        const Bytes stored = method == 0 ? plain : pack(plain, method);
        // The first value is the number of bytes stored, after packing if there is any. Two plain
        // pairs give 16.
        open("XLIN").i32(int32_t(stored.size())).i32(count == kCount ? int32_t(pairs.size()) : count);
        return bytes(stored.data(), stored.size()).close();
    }
    Fixture& bitmaps(int32_t count, const std::vector<zu_tbitmap*>& list)
    {
        // The count is written as given and not taken from the list, so a test can announce more
        // bitmaps than follow.
        open("BITM").i32(count);
        for (zu_tbitmap* b : list) {
            zu_bitmap_savechunck(b, handle);
            // Takes over the bitmaps passed in: each is freed once it is saved, so callers can
            // pass picture() directly.
            zu_bitmap_free(b);
        }
        return close();
    }
    static Bytes pack(const Bytes& in, int32_t method)
    {
        // The packed size is not known beforehand, so the buffer gets the size the packer's own
        // helper returns for this input and is trimmed afterwards.
        Bytes out(size_t(zu_crunch_getsize(int32_t(in.size()))));
        int32_t n = int32_t(in.size());
        // n goes in as the plain size and comes back as the packed size. EXPECT is used because
        // ASSERT cannot return from a function with a result.
        EXPECT_EQ(zu_crunch_pack(in.data(), nullptr, out.data(), 0, &n, method), 0);
        out.resize(size_t(n));
        return out;
    }

    // SetUp, the constructor and read() share this name, so they all work on the same file.
    static constexpr const char* kName = "fixture.etxt";
    // Count arguments default to the number of items given.
    static constexpr int32_t kCount = INT32_MIN;
    int32_t handle;
};

class TextEditorFileTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // The memory file has to exist before a Fixture opens it by name.
        zu_filememory_directcreate(Fixture::kName);
    }
    void TearDown() override
    {
        // doc is still null in tests that never load into it, and freeing null is accepted.
        zu_winbox_texteditorfree(doc);
        ZuTest::TearDown();
    }
    // Reads the fixture with the chunk reader; no chunk stays open.
    zu_ttexteditor* read()
    {
        // Console lines of an earlier load would otherwise count against this one.
        host::debugClear();
        // A pointer returned by an earlier call ends here, so a test must finish with it before it
        // reads again.
        zu_winbox_texteditorfree(doc);
        const int32_t size = zu_file_getsize(Fixture::kName);
        const int32_t h = zu_file_open(Fixture::kName, nullptr, 1);
        doc = zu_winbox_texteditorloadchunck(h, size, 0);
        zu_file_close(h);
        // Holds for failed loads too. The stack of open chunks is shared, and a leftover entry
        // would make the next load search inside the wrong chunk.
        EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
        return doc;
    }
    zu_ttexteditor* doc = nullptr;
};

// Reads through the getter, which also delivers plain text from a packed document. Check the pack
// field first.
std::vector<std::string> texts(zu_ttexteditor* d)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(d); i++) {
        char* t = nullptr;
        zu_winbox_texteditorgetline(d, &t, nullptr, nullptr, i);
        v.push_back(t);
    }
    return v;
}

// Gives the user word first and the bitmap index second, the order in which XLIN stores them.
std::vector<std::pair<int32_t, int32_t>> extrasof(zu_ttexteditor* d)
{
    std::vector<std::pair<int32_t, int32_t>> v;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(d); i++) {
        int32_t u = 0, b = 0;
        zu_winbox_texteditorgetline(d, nullptr, &u, &b, i);
        v.push_back({u, b});
    }
    return v;
}

zu_tbitmap* picture(const char* name)
{
    zu_tbitmap* b = zu_bitmap_create(name, 8, 8, 16);
    zu_bitmap_drawbox(b, 0, 0, 8, 8, 255, 10, 200, 30, 0, 255, 255, 255, 255);
    return b;
}

Bytes filebytes(const char* name)
{
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(name, &p, &n);
    // The bytes are copied out, so later changes to the file do not affect a check. A null buffer
    // gives an empty vector.
    const auto* b = static_cast<const uint8_t*>(p);
    return b ? Bytes(b, b + n) : Bytes();
}

int32_t le32(const Bytes& b, size_t at)
{
    // Each byte is widened before the shift, since a high byte moved by 24 would not fit a signed
    // int. The bytes 02 20 00 00 give 8194. The caller must make sure that four bytes are there.
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

TEST_F(TextEditorFileTest, TheWriterRoundTripsADocument)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(d, "Source");
    // Inserted before the lines, so that the first line can refer to bitmap 0.
    zu_winbox_texteditorinsertbitmap(d, picture("pic"));
    zu_winbox_texteditorinsertline(d, "first", 3, 0, -1);
    zu_winbox_texteditorinsertline(d, "", -1, -1, -1);
    zu_winbox_texteditorinsertline(d, "third line", 0, -1, -1);
    {
        // The end of this block closes the file; only then are its bytes examined.
        Fixture f;
        zu_winbox_texteditorsavechunck(d, f.handle);
    }
    const Bytes b = filebytes(Fixture::kName);
    // Guards the fixed offsets read below.
    ASSERT_GE(b.size(), 60u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "ETXT");
    // A chunk's size includes its own 8-byte header, so the outer chunk's size equals the file
    // size.
    EXPECT_EQ(size_t(le32(b, 4)), b.size());
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "VERS");
    EXPECT_EQ(le32(b, 16), 8194);
    EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 24), "PACK");
    EXPECT_EQ(le32(b, 28), 0);
    EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 36), "NAME");
    EXPECT_EQ(b[40] | b[41] << 8, 7);  // a packed string: length + 1 first
    // NAME starts at 32 and its size varies, so the place of TEXT is worked out from the size
    // field at 36.
    const size_t text = 32 + size_t(le32(b, 36));
    EXPECT_EQ(std::string(b.begin() + long(text), b.begin() + long(text) + 4), "TEXT");
    // 8 bytes of header, 4 for the count and three slots make 1548.
    EXPECT_EQ(le32(b, text + 4), 12 + 3 * 512);
    EXPECT_EQ(le32(b, text + 8), 3);
    const size_t xlin = text + 12 + 3 * 512;
    EXPECT_EQ(std::string(b.begin() + long(xlin), b.begin() + long(xlin) + 4), "XLIN");
    EXPECT_EQ(le32(b, xlin + 8), 24);  // size, count, pairs
    EXPECT_EQ(le32(b, xlin + 12), 3);
    EXPECT_EQ(le32(b, xlin + 16), 3);
    EXPECT_EQ(le32(b, xlin + 20), 0);
    // The pairs start at 16 behind the tag and take 8 bytes each, so 28 is the bitmap index of the
    // second line.
    EXPECT_EQ(le32(b, xlin + 28), -1);

    ASSERT_NE(read(), nullptr);
    EXPECT_EQ(zu_winbox_texteditorcmp(doc, d), 0);
    EXPECT_STREQ(zu_winbox_texteditorgetname(doc), "Source");
    ASSERT_EQ(zu_winbox_texteditorgetnbbitmap(doc), 1);
    // The comparison above looks only at the number of bitmaps, so the loaded one is checked for
    // itself.
    EXPECT_EQ(zu_bitmap_getsizex(zu_winbox_texteditorgetptrbitmap(doc, 0)), 8);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditorFileTest, APackedDocumentIsWrittenAndReadPacked)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    for (int i = 0; i < 30; i++) zu_winbox_texteditorinsertline(d, ("row " + std::to_string(i)).c_str(), i, -1, -1);
    zu_winbox_texteditorcrunch(d, 2);
    // Noted while the document is packed, because the comparison further down unpacks it and
    // changes the size.
    const uint32_t textsize = d->textsize;
    {
        Fixture f;
        zu_winbox_texteditorsavechunck(d, f.handle);
    }
    EXPECT_EQ(d->pack, 2);  // the writer does not unpack
    const Bytes b = filebytes(Fixture::kName);
    EXPECT_EQ(le32(b, 28), 2);
    ASSERT_NE(read(), nullptr);
    // These two checks must come before the comparison, which would reset both values.
    EXPECT_EQ(doc->pack, 2);
    EXPECT_EQ(doc->textsize, textsize);
    EXPECT_EQ(zu_winbox_texteditorcmp(doc, d), 0);  // unpacks both
    // The extras are packed along with the lines, so the last pair shows that they were restored
    // as well.
    EXPECT_EQ(extrasof(doc)[29], (std::pair<int32_t, int32_t>{29, -1}));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditorFileTest, OlderLayoutsAreReadByTheirVersion)
{
    const std::vector<std::string> lines = {"alpha", "beta"};
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{-1, -1}, {4, -1}};
    struct C {
        const char* what;
        std::function<void(Fixture&)> write;
        // When this is false the load must give null, and the expected name and pack are not
        // looked at.
        bool readable;
        const char* name;
        // The method expected after loading. Below 5457 it is 0 even for packed files, because
        // their lines are unpacked while loading.
        int32_t pack;
    };
    // The layout changes are tested on both sides: 2051 and 2052 for readability, 5456 and 5457
    // for the extras, 6226 and 6227 for the name. The last case puts VERS at the end, so the
    // loader must find chunks by tag before it can interpret them.
    const C cases[] = {
        // Below 2052 nothing is readable, with or without the name of 258 on.
        {"257: no name", [&](Fixture& f) { f.chunk("VERS", 257).chunk("PACK", 0).text(lines).oldextras(pairs); }, false, "", 0},
        {"2051: unreadable", [&](Fixture& f) { f.chunk("VERS", 2051).chunk("PACK", 0).fixedname("n").text(lines).oldextras(pairs); }, false, "", 0},
        {"2052: the first readable", [&](Fixture& f) { f.chunk("VERS", 2052).chunk("PACK", 0).fixedname("two").text(lines).oldextras(pairs); }, true, "two", 0},
        {"3000, packed lines are unpacked",
         [&](Fixture& f) { f.chunk("VERS", 3000).chunk("PACK", 1).fixedname("three").text(lines, 1).oldextras(pairs); }, true, "three", 0},
        {"4437, packed lines with plain extras",
         [&](Fixture& f) { f.chunk("VERS", 4437).chunk("PACK", 2).fixedname("four").text(lines, 2).oldextras(pairs); }, true, "four", 0},
        {"5456", [&](Fixture& f) { f.chunk("VERS", 5456).chunk("PACK", 5).fixedname("five").text(lines, 5).oldextras(pairs); }, true, "five", 0},
        {"5457, extras with their size", [&](Fixture& f) { f.chunk("VERS", 5457).chunk("PACK", 0).fixedname("six").text(lines).extras(pairs); }, true, "six", 0},
        {"5457, packed and kept packed",
         [&](Fixture& f) { f.chunk("VERS", 5457).chunk("PACK", 3).fixedname("six").text(lines, 3).extras(pairs, 3); }, true, "six", 3},
        {"6226: fixed name", [&](Fixture& f) { f.chunk("VERS", 6226).chunk("PACK", 0).fixedname("fixed").text(lines).extras(pairs); }, true, "fixed", 0},
        {"6227: packed name", [&](Fixture& f) { f.chunk("VERS", 6227).chunk("PACK", 0).packedname("packed").text(lines).extras(pairs); }, true, "packed", 0},
        {"another order",
         [&](Fixture& f) { f.extras(pairs).bitmaps(0, {}).text(lines).packedname("order").chunk("PACK", 0).chunk("VERS", 8194); }, true, "order", 0},
    };
    for (const C& c : cases) {
        {
            Fixture f;
            f.open("ETXT");
            c.write(f);
            // That case already writes its own BITM, so a second one is not added.
            if (std::string(c.what) != "another order") f.bitmaps(0, {});
            f.close();
        }
        zu_ttexteditor* d = read();
        // A version that is too old is refused without a console line, unlike damage.
        if (!c.readable) {
            EXPECT_EQ(d, nullptr) << c.what;
            EXPECT_TRUE(host::debugLines().empty()) << c.what;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_STREQ(zu_winbox_texteditorgetname(d), c.name) << c.what;
        // Has to precede texts(), since reading a line unpacks the document.
        EXPECT_EQ(d->pack, c.pack) << c.what;
        EXPECT_EQ(texts(d), lines) << c.what;
        EXPECT_EQ(extrasof(d), pairs) << c.what;
    }
}

TEST_F(TextEditorFileTest, AMissingPartGivesNullSilently)
{
    const std::vector<std::string> parts = {"VERS", "PACK", "NAME", "TEXT", "XLIN", "BITM"};
    // Each round leaves out one chunk of an otherwise valid file, so the null result can only come
    // from that gap. Even a document without bitmaps needs a BITM chunk.
    for (const std::string& missing : parts) {
        {
            Fixture f;
            f.open("ETXT");
            if (missing != "VERS") f.chunk("VERS", 8194);
            if (missing != "PACK") f.chunk("PACK", 0);
            // Version 8194 is past 6227, so the name must be in the packed form.
            if (missing != "NAME") f.packedname("n");
            if (missing != "TEXT") f.text({"a"});
            if (missing != "XLIN") f.extras({{0, -1}});
            if (missing != "BITM") f.bitmaps(0, {});
            f.close();
        }
        EXPECT_EQ(read(), nullptr) << missing;
        EXPECT_TRUE(host::debugLines().empty()) << missing;
    }
}

TEST_F(TextEditorFileTest, DamagedChunksGiveNullAndAConsoleLine)
{
    using W = std::function<void(Fixture&)>;
    // Writes the valid start that many cases share, so that the fault lies in a later chunk.
    const W head = [](Fixture& f) { f.chunk("VERS", 8194).chunk("PACK", 0).packedname("n"); };
    // The same start, but announcing method 2; the lines and extras behind it are expected in
    // packed form.
    const W packedhead = [](Fixture& f) { f.chunk("VERS", 8194).chunk("PACK", 2).packedname("n"); };
    const std::vector<std::string> two = {"a", "b"};
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{0, -1}, {0, -1}};
    struct C {
        const char* what;
        W write;
    };
    // Plain lines must match their count in both directions: 3 lines need 1536 bytes where 1024
    // are stored, and 1 line leaves 512 over. Two pairs need 16 bytes where one pair gives 8. For
    // packed extras the announced size counts too: 5000 bytes cannot come from a chunk holding 4.
    const C cases[] = {
        {"pack method 9", [&](Fixture& f) { f.chunk("VERS", 8194).chunk("PACK", 9).packedname("n").text(two).extras(pairs).bitmaps(0, {}); }},
        {"pack method -1", [&](Fixture& f) { f.chunk("VERS", 8194).chunk("PACK", -1).packedname("n").text(two).extras(pairs).bitmaps(0, {}); }},
        {"short VERS", [&](Fixture& f) { f.open("VERS").bytes("ab", 2).close().chunk("PACK", 0).packedname("n").text(two).extras(pairs).bitmaps(0, {}); }},
        {"more lines than bytes", [&](Fixture& f) { head(f); f.text(two, 0, 3).extras(pairs).bitmaps(0, {}); }},
        {"fewer lines than bytes", [&](Fixture& f) { head(f); f.text(two, 0, 1).extras(pairs).bitmaps(0, {}); }},
        {"negative line count", [&](Fixture& f) { head(f); f.text(two, 0, -7).extras(pairs).bitmaps(0, {}); }},
        {"TEXT without a count", [&](Fixture& f) { head(f); f.open("TEXT").bytes("ab", 2).close().extras(pairs).bitmaps(0, {}); }},
        {"packed lines too many for their bytes", [&](Fixture& f) { packedhead(f); f.text(two, 2, 100000).extras(pairs, 2).bitmaps(0, {}); }},
        {"more extras than lines", [&](Fixture& f) { head(f); f.text(two).extras(pairs, 0, 3).bitmaps(0, {}); }},
        {"pairs past XLIN", [&](Fixture& f) { head(f); f.text(two).extras({{0, -1}}, 0, 2).bitmaps(0, {}); }},
        {"old pairs past XLIN", [&](Fixture& f) { f.chunk("VERS", 5000).chunk("PACK", 0).fixedname("n").text(two).oldextras({{0, -1}}, 2).bitmaps(0, {}); }},
        {"packed extras larger than XLIN",
         [&](Fixture& f) { packedhead(f); f.text(two, 2).open("XLIN").i32(5000).i32(2).bytes("xxxx", 4).close().bitmaps(0, {}); }},
        {"damaged old packed lines",
         [&](Fixture& f) { f.chunk("VERS", 3000).chunk("PACK", 2).fixedname("n").open("TEXT").i32(2).bytes("\xff\xff\xff\xff\x01\x02", 6).close().oldextras(pairs).bitmaps(0, {}); }},
        {"more bitmaps than BITM holds", [&](Fixture& f) { head(f); f.text(two).extras(pairs).bitmaps(1000000, {}); }},
        {"negative bitmap count", [&](Fixture& f) { head(f); f.text(two).extras(pairs).bitmaps(-1, {}); }},
    };
    for (const C& c : cases) {
        {
            Fixture f;
            f.open("ETXT");
            c.write(f);
            f.close();
        }
        EXPECT_EQ(read(), nullptr) << c.what;
        const auto lines = host::debugLines();
        // Looks for the message among all lines, so further output from the same load does not
        // matter.
        EXPECT_NE(std::find(lines.begin(), lines.end(), kDamaged), lines.end()) << c.what;
    }
}

TEST_F(TextEditorFileTest, BitmapsAnnouncedButMissingLeaveNullSlots)
{
    {
        Fixture f;
        f.open("ETXT").chunk("VERS", 8194).chunk("PACK", 0).packedname("n").text({"a"}).extras({{0, 1}});
        // One bitmap too few is tolerated, while a million announced in an empty chunk counts as
        // damage.
        f.bitmaps(3, {picture("one"), picture("two")}).close();
    }
    ASSERT_NE(read(), nullptr);
    ASSERT_EQ(zu_winbox_texteditorgetnbbitmap(doc), 3);
    EXPECT_STREQ(zu_bitmap_getname(zu_winbox_texteditorgetptrbitmap(doc, 0)), "one");
    EXPECT_STREQ(zu_bitmap_getname(zu_winbox_texteditorgetptrbitmap(doc, 1)), "two");
    // The slot is kept, not dropped, so the count agrees with the file.
    EXPECT_EQ(zu_winbox_texteditorgetptrbitmap(doc, 2), nullptr);
    // Saving writes the empty slot as an empty bitmap chunk.
    zu_filememory_directcreate("again.etxt");
    zu_winbox_texteditorsave(doc, "again.etxt");
    zu_ttexteditor* again = zu_winbox_texteditorload("again.etxt");
    ASSERT_NE(again, nullptr);
    // The empty slot survives saving and loading, so bitmap indices held by lines keep their
    // meaning.
    EXPECT_EQ(zu_winbox_texteditorgetnbbitmap(again), 3);
    zu_winbox_texteditorfree(again);
}

TEST_F(TextEditorFileTest, TheReaderSearchesInsideTheOpenChunk)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(d, "nested", -1, -1, -1);
    {
        Fixture f;
        // The document is not the first chunk inside WRAP; the loader has to pass over JUNK to
        // reach it.
        f.open("WRAP").chunk("JUNK", 5);
        zu_winbox_texteditorsavechunck(d, f.handle);
        zu_winbox_texteditorsavechunck(nullptr, f.handle);  // an empty chunk follows
        f.close();
    }
    const int32_t size = zu_file_getsize(Fixture::kName);
    const int32_t h = zu_file_open(Fixture::kName, nullptr, 1);
    // Opened here and left open on purpose, which makes WRAP the range the loader searches.
    ASSERT_GE(zu_filechunck_openread(h, size, "WRAP", 0), 0);
    doc = zu_winbox_texteditorloadchunck(h, size, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(texts(doc), std::vector<std::string>{"nested"});
    // The loader closes only what it opened, so this call ends WRAP. It returns the position
    // behind the chunk, which is the file size because WRAP fills the whole file.
    const int32_t next = zu_filechunck_close(h);  // WRAP stayed open
    EXPECT_EQ(next, size);
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
    zu_file_close(h);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditorFileTest, LoadingByNameAndTheMissingFile)
{
    host::debugClear();
    // A missing file gives an empty document, not null, and prints nothing: the log is not cleared
    // again before the check that expects a single line.
    zu_ttexteditor* empty = zu_winbox_texteditorload("nothing.etxt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zu_winbox_texteditorgetnbline(empty), 0);
    zu_winbox_texteditorfree(empty);
    // A well-formed file with another tag: its one chunk is just a header of 8 bytes. The file
    // exists but holds no document, so the result is null with a message.
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "other.bin", {'F', 'I', 'E', 'L', 8, 0, 0, 0});
    EXPECT_EQ(zu_winbox_texteditorload("other.bin"), nullptr);
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{kNotFound});

    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(d, "saved", -1, -1, -1);
    zu_winbox_texteditorsave(d, "doc.etxt");
    zu_winbox_texteditorsave(nullptr, "null.etxt");
    // Saving null must be harmless and leaves no content under that name.
    EXPECT_EQ(zu_file_getsize("null.etxt"), 0);
    doc = zu_winbox_texteditorload("doc.etxt");
    EXPECT_EQ(zu_winbox_texteditorcmp(doc, d), 0);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditorFileTest, PlainTextFiles)
{
    struct C {
        std::string bytes;
        std::vector<std::string> lines;
        // Tells whether characters were lost, in which case the loader must report it once.
        bool cut;
    };
    // Tabs turn into spaces here, while the buffer conversion keeps them. A zero byte is skipped
    // and the text goes on, where the buffer conversion would stop. After 510 characters just one
    // space of the tab still fits into 511, so that counts as a cut too.
    const C cases[] = {
        {"ab\tx", {"ab  x"}, false},
        {"a\r\nb\n", {"a", "b", ""}, false},
        {std::string("a\0b", 3), {"ab"}, false},
        {std::string(600, 'q'), {std::string(511, 'q')}, true},
        {std::string(510, 'q') + "\t", {std::string(510, 'q') + " "}, true},
        {"", {}, false},
    };
    for (const C& c : cases) {
        zu_test_writehostfile(zu_test_tmpdir() / "work" / "plain.txt", Bytes(c.bytes.begin(), c.bytes.end()));
        host::debugClear();
        zu_ttexteditor* d = zu_winbox_texteditorloadtxt("plain.txt");
        EXPECT_EQ(texts(d), c.lines) << c.bytes;
        EXPECT_EQ(d->nbextra, d->nbline);
        const auto lines = host::debugLines();
        EXPECT_EQ(lines.size(), c.cut ? 1u : 0u) << c.bytes;
        // The size check above does not stop the test, so an empty list must not be indexed.
        if (c.cut && !lines.empty()) {
            EXPECT_NE(lines[0].find("plain.txt"), std::string::npos);
        }
        zu_winbox_texteditorfree(d);
    }
    zu_ttexteditor* missing = zu_winbox_texteditorloadtxt("missing.txt");
    EXPECT_EQ(zu_winbox_texteditorgetnbline(missing), 0);
    zu_winbox_texteditorfree(missing);

    zu_ttexteditor* d = zu_winbox_texteditorcreatefrombuffer("x\ny", 3);
    // Packed first, so the text writer has to turn the lines back into plain text.
    zu_winbox_texteditorcrunch(d, 4);
    zu_winbox_texteditorsavetxt(d, "out.txt");
    // Newlines stand between the lines with none after the last, unlike the buffer conversion.
    // That is why loading the file again gives two lines and not three.
    EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "out.txt"), (Bytes{'x', '\n', 'y'}));
    doc = zu_winbox_texteditorloadtxt("out.txt");
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"x", "y"}));
    zu_winbox_texteditordeleteallline(d);
    zu_winbox_texteditorsavetxt(d, "out.txt");
    // Saving an empty document replaces the earlier content with an empty file.
    EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "out.txt"), Bytes{});
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditorFileTest, AFieldTreeKeepsItsNestedDocument)
{
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "speed", "3", "int1");
    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(d, "speed(\"3\",\"int1\")", 2, -1, -1);
    zu_winbox_texteditorinsertbitmap(d, picture("shown"));
    // The field takes the document over, so the test does not free d; it remains usable for
    // comparisons until f is freed.
    zu_field_settexteditor(f, d);
    zu_field_save(f, "nested.fld");
    zu_tfield* g = zu_field_load("nested.fld");
    ASSERT_NE(g, nullptr);
    // This document belongs to g and is freed with it.
    zu_ttexteditor* back = zu_field_gettexteditor(g);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_winbox_texteditorcmp(back, d), 0);
    EXPECT_EQ(zu_winbox_texteditorgetnbbitmap(back), 1);
    // A copy of the field copies the document.
    zu_tfield* c = zu_field_copy(g);
    // The copy needs a document of its own, as both fields free theirs.
    EXPECT_NE(zu_field_gettexteditor(c), back);
    EXPECT_EQ(zu_winbox_texteditorcmp(zu_field_gettexteditor(c), d), 0);
    zu_field_free(c);
    zu_field_free(g);
    // Freed last, because d was still needed for the comparisons above.
    zu_field_free(f);
}

}  // namespace
