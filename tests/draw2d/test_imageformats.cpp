// Foreign picture formats: each reader on tiny files built from the format's
// description (every variant it takes, then damaged and refused files), the
// writers' bytes, round trips, and loading and saving by extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bitmap_testutil.h"
#include "host/host_debug.h"
#include "imagefixtures.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_material3dimports.h"

using namespace imagefixtures;

namespace {

using Loader = zu_tbitmap* (*)(const char*);

// Looks for the text as a substring in every captured console line, so callers can pass just a
// reader's name or a fragment of its message. Lines gathered by earlier steps count too, which is
// why tests clear the capture before the call they check.
bool consolesaid(const char* text)
{
    for (const auto& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Takes all b->size bytes and not just width x height x depth, so comparing the result also checks
// how much the bitmap holds, such as a trailer kept behind the pixels or a picture still packed.
Bytes rawpicture(const zu_tbitmap* b) { return {b->picture, b->picture + b->size}; }

class Formats : public BitmapTest {
protected:
    // Loads the bytes through the reader as the memory file of that name.
    zu_tbitmap* loadbytes(Loader load, const char* name, const Bytes& bytes)
    {
        // The file exists just for the one load. Taking it out again lets a table of cases reuse
        // one name without a later case reading an earlier file.
        zu_filememory_directinstall(name, bytes.data(), static_cast<int32_t>(bytes.size()));
        zu_tbitmap* b = load(name);
        zu_filememory_uninstall(name);
        if (b) keep(b);
        return b;
    }
    // Reads a written file back whole. A missing or empty file, or one that does not open, gives
    // no bytes, so a comparison with expected contents fails instead of reading from an invalid
    // handle.
    static Bytes filebytes(const char* name)
    {
        Bytes out(static_cast<size_t>(zu_file_getsize(name)));
        int32_t h = -1;
        if (out.empty() || zu_file_open(name, &h, 1) < 0) return {};
        zu_file_read(h, out.data(), static_cast<int32_t>(out.size()));
        zu_file_close(h);
        return out;
    }
    // Each damaged file gives null and a console line naming the reader.
    struct Damaged {
        const char* what;
        Bytes bytes;
    };
    // Runs each damaged file through the reader and wants both a null result and a message holding
    // the reader's name followed by "() error". The name matters: a complaint from some other
    // function does not satisfy the check.
    void expectrefused(Loader load, const char* name, const char* reader, const std::vector<Damaged>& cases)
    {
        for (const Damaged& c : cases) {
            SCOPED_TRACE(c.what);
            // Cleared per case; otherwise the message from the previous file would make this one
            // pass even if the reader stayed silent.
            host::debugClear();
            EXPECT_EQ(loadbytes(load, name, c.bytes), nullptr);
            EXPECT_TRUE(consolesaid((std::string(reader) + "() error").c_str()));
        }
    }
    // Entry i of the fixture colour table, as read.
    static Argb tableentry(int32_t i) { return {255, i & 255, (255 - i) & 255, (3 * i) & 255}; }
    // Fetches one palette entry through the getter's four out parameters, in the order alpha, red,
    // green, blue, so entries can be compared as one Argb value.
    static Argb paletteentry(zu_tbitmap* b, int32_t i)
    {
        Argb c{};
        zu_bitmap_getpalette(b, i, &c.a, &c.r, &c.g, &c.b);
        return c;
    }
    static const Argb kBlack;
};
// Opaque black is what the tests expect in palette entries that a file's colour table does not
// supply. It is defined outside the class because a static const member of class type cannot be
// initialised in the class body without inline or constexpr.
const Argb Formats::kBlack{255, 0, 0, 0};

// A missing file is not an error: null, and nothing on the console.
TEST_F(Formats, MissingFilesGiveNullSilently)
{
    // The loaders share one signature, so one loop can give each of them an absent name and a null
    // name. The console is checked once after the sixteen calls; a single line from any of them
    // fails the test.
    const Loader loaders[] = {zu_bitmap_loadbpq, zu_bitmap_loadtxc, zu_bitmap_loadiff, zu_bitmap_loadpcx,
                              zu_bitmap_loadgif, zu_bitmap_loadtga, zu_bitmap_loadbmp, zu_bitmap_loaddds};
    host::debugClear();
    for (Loader l : loaders) {
        EXPECT_EQ(l("nothing.here"), nullptr);
        EXPECT_EQ(l(nullptr), nullptr);
    }
    EXPECT_TRUE(host::debugLines().empty());
    // An empty file is refused aloud.
    zu_filememory_directinstall("empty.tga", "", 0);
    // Unlike the missing file above, this name is installed with length 0. The reader has to tell
    // the two apart: absence is silent, an existing file without bytes is an error.
    EXPECT_EQ(zu_bitmap_loadtga("empty.tga"), nullptr);
    EXPECT_TRUE(consolesaid("zu_bitmap_loadtga() error: empty file"));
}

// --- .bpq ---

TEST_F(Formats, BpqReadsRawAndPackedPicturesWithTheirTrailer)
{
    const Bytes pic = {0, 1, 2, 3, 4, 5};
    Bytes packed(static_cast<size_t>(zu_crunch_getsize(6)));
    // An in and out value: it goes in as the six source bytes and comes back as the packed length,
    // to which the buffer is then shrunk. Without the shrink the fixture file would carry unused
    // bytes after the packed data.
    int32_t size = 6;
    ASSERT_EQ(zu_crunch_pack(pic.data(), nullptr, packed.data(), 0, &size, 1), 0);
    packed.resize(static_cast<size_t>(size));
    // Fourteen bytes that close a .bpq file. The reader keeps them in the bitmap after the pixel
    // data, so they appear in the expected bytes of every case below.
    const Bytes trailer = {'T', '_', 'B', 'r', 'e', 'l', 'l', 'o', 'n', '_', 'Q', 'u', 'i', 'x'};
    struct Case {
        const char* what;
        Bytes file;
        int32_t crunch;
        Bytes held;
    };
    // Two case changes in one file: the colour count is given as 00ff and the first six header
    // bytes are overwritten with a lower-case magic.
    Bytes lower = bpq(3, 2, "00ff", "NC", rgbtable(256), pic);
    std::memcpy(lower.data(), "voxem ", 6);
    // Each case lists the crunch value and the bytes the bitmap holds directly after loading.
    // Packed data is not expanded by the reader: the FC file comes back with crunch 1 and its
    // packed bytes, while NC and the unknown code XX come back with crunch 0.
    const Case cases[] = {
        {"raw", bpq(3, 2, "00FF", "NC", rgbtable(256), pic), 0, cat(pic, trailer)},
        {"lower-case magic and colour count", lower, 0, cat(pic, trailer)},
        {"unknown packing code reads raw", bpq(3, 2, "00FF", "XX", rgbtable(256), pic), 0, cat(pic, trailer)},
        {"packed with method 1", bpq(3, 2, "00FF", "FC", rgbtable(256), packed), 1, cat(packed, trailer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(zu_bitmap_loadbpq, "dir/fixture.bpq", c.file);
        ASSERT_NE(b, nullptr);
        // The bitmap's name is the file name without its directory and extension: dir/fixture.bpq
        // gives fixture.
        EXPECT_STREQ(b->name, "fixture");
        EXPECT_EQ(b->sizex, 3);
        EXPECT_EQ(b->sizey, 2);
        EXPECT_EQ(b->bitpixel, 8);
        EXPECT_EQ(b->crunch, c.crunch);
        EXPECT_EQ(rawpicture(b), c.held);
        for (int32_t i : {0, 1, 100, 255}) EXPECT_EQ(paletteentry(b, i), tableentry(i));
        // Asks for the unpacked form. After it the first six bytes are the pixels in every case,
        // whether the picture was packed or raw; only these six are compared because a trailer may
        // follow.
        zu_bitmap_crunch(b, 0);
        EXPECT_EQ(Bytes(b->picture, b->picture + 6), pic);
    }
}

TEST_F(Formats, BpqDamagedFiles)
{
    const Bytes pic = {0, 1, 2, 3, 4, 5};
    Bytes badmagic = bpq(3, 2, "00FF", "NC", rgbtable(256), pic);
    badmagic[4] = 'L';
    Bytes baddigit = bpq(3, 2, "00FF", "NC", rgbtable(256), pic);
    // Offset 8 lies within the width: the magic and a space take offsets 0 to 5 and the four width
    // digits 6 to 9.
    baddigit[8] = 'G';
    Bytes shortpicture = bpq(3, 2, "00FF", "NC", rgbtable(256), {0, 1, 2, 3, 4});
    // The trailer has to go as well. Left in place, 5 + 14 = 19 bytes would follow the palette,
    // more than the six pixels need, and the file would not count as short.
    shortpicture.resize(shortpicture.size() - 14);  // five pixels and no trailer
    Bytes nopacked = bpq(3, 2, "00FF", "FC", rgbtable(256), {});
    // 818 bytes are the 50-byte header and the palette of 256 x 3 = 768 bytes, so the file ends
    // exactly where the packed data would begin.
    nopacked.resize(818);
    expectrefused(zu_bitmap_loadbpq, "bad.bpq", "zu_bitmap_loadbpq",
                  {
                      {"00fe colours", bpq(3, 2, "00fe", "NC", rgbtable(256), pic)},
                      {"magic", badmagic},
                      {"size digit not hexadecimal", baddigit},
                      {"truncated header", cut(bpq(3, 2, "00FF", "NC", rgbtable(256), pic), 400)},
                      {"raw picture short", shortpicture},
                      {"packed picture empty", nopacked},
                  });
}

TEST_F(Formats, BpqWriterBytesAndRoundTrip)
{
    zu_tbitmap* b = make(11, 1, 8, "pic");
    // The blue value 3 * i passes 255 from i = 86 on, and the file is expected to hold its low
    // byte: entry 100 gives 300, stored as 44.
    for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(b, i, 255, i, 255 - i, 3 * i);
    for (int32_t x = 0; x < 11; x++) b->picture[x] = static_cast<uint8_t>(x * 20);
    zu_bitmap_savebpq(b, "out.bpq");
    Bytes expected;
    // Width and height are written as four hexadecimal digits of the size less one: 11 becomes
    // 000a and 1 becomes 0000. In the same way 00FF stands for 256 colours. The text is 49
    // characters, and the byte 26 after it completes the 50-byte header.
    puttext(expected, "VOXEM 000a*0000 00FF NC 00000000                 ");
    put8(expected, 26);
    putbytes(expected, rgbtable(256));
    putbytes(expected, rawpicture(b));
    puttext(expected, "T_Brellon_Quix");
    EXPECT_EQ(filebytes("out.bpq"), expected);

    // Read back: the pixels followed by the trailer, and written again
    // without a second trailer.
    zu_tbitmap* c = keep(zu_bitmap_loadbpq("out.bpq"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->crunch, 0);
    // The trailer counts as part of the loaded picture, so size is 25 although the picture has 11
    // pixels. Code that copies by size therefore copies more than the pixels.
    EXPECT_EQ(c->size, 11 + 14);
    EXPECT_EQ(0, std::memcmp(c->picture, b->picture, 11));
    EXPECT_EQ(0, std::memcmp(c->palette, b->palette, ZU_BITMAP_PALETTESIZE));
    zu_bitmap_savebpq(c, "again.bpq");
    EXPECT_EQ(filebytes("again.bpq"), expected);

    // A deeper bitmap is written as 8 bits from a copy; the caller's stays.
    zu_tbitmap* deep = make(2, 2, 32);
    fill(deep, {255, 10, 20, 30});
    const Bytes before = rawpicture(deep);
    zu_bitmap_savebpq(deep, "out.bpq");
    // Four pixels take four bytes here: 818 for header and palette, 4 for the picture, 14 for the
    // trailer. A 32-bit picture would have added 16.
    EXPECT_EQ(filebytes("out.bpq").size(), 818u + 4 + 14);
    EXPECT_EQ(deep->bitpixel, 32);
    EXPECT_EQ(rawpicture(deep), before);
    // A null bitmap must not leave an empty or partial file behind; the size of a file that was
    // never made reads as 0.
    zu_bitmap_savebpq(nullptr, "none.bpq");
    EXPECT_EQ(zu_file_getsize("none.bpq"), 0);
}

// --- IFF ---

TEST_F(Formats, IffReadsPbmPicturesWithEvenRows)
{
    struct Case {
        const char* what;
        int32_t width, height, compression;
        Bytes body;
        Bytes pixels;
    };
    // Rows in the file have an even length, so a picture 3 wide is stored 4 wide and the fourth
    // byte is dropped. With ByteRun1 the padding is part of the packed stream: 0x03 copies the
    // four bytes 1, 2, 3, 0xAA, and 0xFD repeats the 7 for 257 - 253 = 4 bytes, of which three are
    // pixels. Runs may also cross a row end, as in the last case.
    const Case cases[] = {
        {"even width, raw", 2, 2, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"odd width, raw rows padded to even", 3, 2, 0, {1, 2, 3, 0xAA, 4, 5, 6, 0xBB}, {1, 2, 3, 4, 5, 6}},
        {"odd width, ByteRun1 literal and run", 3, 2, 1, {0x03, 1, 2, 3, 0xAA, 0xFD, 7}, {1, 2, 3, 7, 7, 7}},
        {"ByteRun1 run crossing rows", 2, 2, 1, {0xFE, 9, 0x00, 4}, {9, 9, 9, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Iff f;
        f.width = c.width;
        f.height = c.height;
        f.compression = c.compression;
        f.body = c.body;
        zu_tbitmap* b = loadbytes(zu_bitmap_loadiff, "pic.lbm", f.build());
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "pic");
        EXPECT_EQ(b->sizex, c.width);
        EXPECT_EQ(b->sizey, c.height);
        EXPECT_EQ(b->bitpixel, 8);
        EXPECT_EQ(b->crunch, 0);
        EXPECT_EQ(rawpicture(b), c.pixels);
        EXPECT_EQ(paletteentry(b, 200), tableentry(200));
    }
    // A colour map of two entries gives two; the rest are opaque black.
    Iff small;
    // The pixels use indices 2 and 3, which this map lacks. That is no reason to refuse the file;
    // the reader gives such entries a colour of its own.
    small.cmap = rgbtable(2);
    small.body = {0, 1, 2, 3};
    zu_tbitmap* b = loadbytes(zu_bitmap_loadiff, "pic.iff", small.build());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(paletteentry(b, 1), tableentry(1));
    EXPECT_EQ(paletteentry(b, 2), kBlack);
}

TEST_F(Formats, IffDamagedAndRefusedFiles)
{
    // Starts from a file that loads and changes one thing, so a refusal can be put down to that
    // change. The body is the four pixels of a 2 x 2 picture.
    auto with = [](auto change) {
        Iff f;
        f.body = {1, 2, 3, 4};
        change(f);
        return f.build();
    };
    Bytes longform = with([](Iff&) {});
    // Chunk lengths are big-endian and FORM's sits at offsets 4 to 7, so adding one to byte 7
    // raises the length by one while the file stays as it was.
    longform[7] += 1;  // FORM one byte longer than the file
    // Built by hand because the case needs a BMHD of four bytes, just width and height. The depth
    // and the compression would lie beyond the chunk, and the reader must not take them from the
    // bytes of the CMAP chunk that follows.
    Bytes shortbmhd;
    puttext(shortbmhd, "PBM ");
    putbytes(shortbmhd, iffchunk("BMHD", {0, 2, 0, 2}));
    putbytes(shortbmhd, iffchunk("CMAP", rgbtable(256)));
    putbytes(shortbmhd, iffchunk("BODY", {1, 2, 3, 4}));
    expectrefused(zu_bitmap_loadiff, "bad.iff", "zu_bitmap_loadiff",
                  {
                      {"form type ILBM", with([](Iff& f) { f.formtype = "ILBM"; })},
                      {"4 planes", with([](Iff& f) { f.planes = 4; })},
                      {"no CMAP", with([](Iff& f) { f.withcmap = false; })},
                      {"no BODY", with([](Iff& f) { f.withbody = false; })},
                      {"raw BODY short", with([](Iff& f) { f.body = {1, 2, 3}; })},
                      {"ByteRun1 input ends", with([](Iff& f) {
                           f.compression = 1;
                           // The control byte 0x05 announces six literal bytes and two follow, so
                           // the input ends inside a packet.
                           f.body = {0x05, 1, 2};
                       })},
                      {"width 0", with([](Iff& f) { f.width = 0; })},
                      {"FORM past the end of the file", longform},
                      {"BMHD too short", iffchunk("FORM", shortbmhd)},
                      {"not IFF", {'n', 'o', 't', ' ', 'I', 'F', 'F', '!'}},
                  });
}

TEST_F(Formats, IffChunkSearchAndByteRun1)
{
    Iff f;
    f.body = {1, 2, 3, 4};
    const Bytes file = f.build();
    zu_filememory_directinstall("find.iff", file.data(), static_cast<int32_t>(file.size()));
    const int32_t size = static_cast<int32_t>(file.size());
    // Start and end go in as the bounds of the search and come back as the bounds of the chunk
    // found, its eight-byte tag and length included.
    struct Case {
        const char* tag;
        int32_t start, end;
        int32_t result, foundstart, foundend;
    };
    // When a search fails with -1, both positions keep the values passed in, so a caller can
    // search the same range again for another tag. BMHD is found at 12, behind FORM's tag, length
    // and type, and ends at 12 + 8 + 20 = 40. An empty range at the end of the file answers 0 and
    // leaves the positions alone, while an end beyond the file is refused.
    const Case cases[] = {
        {"FORM", 0, size, 0, 0, size},
        {"bmhd", 0, size, 0, 12, 12 + 8 + 20},  // any case
        {"BODY", 12, size, 0, size - 12, size},
        {"BMHD", 13, size, -1, 13, size},    // starts past it
        {"BODY", 0, 40, -1, 0, 40},          // stops at end
        {"XXXX", 0, size, -1, 0, size},      // absent
        {"FORM", size, size, -1, size, size},  // start at the end of the file
        {"FORM", 0, size + 1, -1, 0, size + 1},  // end beyond it
        {"FOR", 0, size, -1, 0, size},       // not a tag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " from " + std::to_string(c.start));
        int32_t start = c.start, end = c.end;
        EXPECT_EQ(zu_bitmap_findchunkiff("find.iff", c.tag, &start, &end), c.result);
        EXPECT_EQ(start, c.foundstart);
        EXPECT_EQ(end, c.foundend);
    }

    // Besides the output, each run states how many input bytes the decoder has consumed. This is
    // checked for failures too.
    struct Run {
        Bytes in;
        int32_t outsize;
        int32_t result;
        Bytes out;
        int32_t used;
    };
    // The control byte 0x80 with 129 bytes behind it. This decoder treats 128 as a literal packet
    // of 128 + 1 bytes and not as a byte to skip, so it consumes 130 bytes in all.
    Bytes long128 = {0x80};
    for (int32_t i = 0; i < 129; i++) long128.push_back(static_cast<uint8_t>(i));
    // A control byte n up to 128 copies n + 1 bytes, and a higher one repeats the next byte 257 -
    // n times: 0xFE gives three. A packet is cut when the output is full: 0xFD would write four
    // bytes, two fit, and the packet behind it stays unread. If the input cannot satisfy a packet,
    // the result is -1 with just the control byte consumed.
    const Run runs[] = {
        {{0x02, 7, 8, 9}, 3, 0, {7, 8, 9}, 4},
        {{0xFE, 5}, 3, 0, {5, 5, 5}, 2},
        {{0xFD, 5, 0x00, 6}, 2, 0, {5, 5}, 2},         // a run cut at the end of the output
        {long128, 129, 0, Bytes(long128.begin() + 1, long128.end()), 130},  // 128 copies 129 bytes
        {{0x05, 1, 2}, 6, -1, {}, 1},                  // input ends
        {{0xFF}, 1, -1, {}, 1},                        // run without its byte
        {{}, 1, -1, {}, 0},
    };
    for (const Run& r : runs) {
        // Filled with 0xEE, a value none of the expected outputs holds, so a byte the decoder
        // leaves unwritten shows up in the comparison.
        Bytes out(static_cast<size_t>(r.outsize), 0xEE);
        const uint8_t* s = r.in.data();
        uint8_t* d = out.data();
        // The decoder moves both pointers it is given, which is how the test learns the amounts
        // read and written. After a failure the output is not compared, as it may be partly
        // filled.
        EXPECT_EQ(zu_bitmap_iffdecrunch(&s, &d, r.outsize, static_cast<int32_t>(r.in.size())), r.result);
        EXPECT_EQ(s - r.in.data(), r.used);
        if (r.result == 0) {
            EXPECT_EQ(out, r.out);
            EXPECT_EQ(d - out.data(), r.outsize);
        }
    }
}

// --- PCX ---

TEST_F(Formats, PcxReadsRowsOfBytesPerLine)
{
    struct Case {
        const char* what;
        Pcx f;
        int32_t width, height;
        Bytes pixels;
    };
    // Hides the fixture's own make within this test. The corners are inclusive, so the width is
    // xmax - xmin + 1: 10 and 12 give 3 pixels.
    auto make = [](int32_t encoding, int32_t xmin, int32_t xmax, int32_t ymax, int32_t bpl, Bytes data) {
        Pcx f;
        f.encoding = encoding;
        f.xmin = xmin;
        f.xmax = xmax;
        f.ymax = ymax;
        f.bytesperline = bpl;
        f.data = std::move(data);
        return f;
    };
    // Bytes from 0xC0 up carry a run length in their low six bits: 0xC2, 9 gives two nines. 0xC0
    // has length 0 and is taken as a pixel of value 192, so the 5 after it is a pixel of its own.
    // Rows are decoded at the stored bytes per line and cut to the width: 0xC4, 8 fills a row of
    // four, of which three are kept. A stored row length below the width, as the 0 in the last
    // case, is replaced by the width.
    const Case cases[] = {
        {"runs; 0xC0 is one pixel of 192", make(1, 0, 1, 1, 2, {0xC2, 9, 0xC0, 5}), 2, 2, {9, 9, 192, 5}},
        {"odd width, rows padded", make(1, 0, 2, 1, 4, {1, 2, 3, 0, 0xC4, 8}), 3, 2, {1, 2, 3, 8, 8, 8}},
        {"run crossing rows", make(1, 0, 1, 1, 2, {0xC3, 6, 7}), 2, 2, {6, 6, 6, 7}},
        {"raw rows padded", make(0, 0, 2, 0, 4, {4, 5, 6, 99}), 3, 1, {4, 5, 6}},
        {"bytes per line below the width", make(0, 10, 12, 0, 0, {4, 5, 6}), 3, 1, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(zu_bitmap_loadpcx, "pic.pcx", c.f.build());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->sizex, c.width);
        EXPECT_EQ(b->sizey, c.height);
        EXPECT_EQ(b->bitpixel, 8);
        EXPECT_EQ(rawpicture(b), c.pixels);
        EXPECT_EQ(paletteentry(b, 77), tableentry(77));
    }
}

TEST_F(Formats, PcxDamagedAndRefusedFiles)
{
    auto with = [](auto change) {
        Pcx f;
        // One run of four pixels of value 1, exactly enough for the 2 x 2 picture the builder
        // describes by default.
        f.data = {0xC4, 1};
        change(f);
        return f.build();
    };
    // The files whose pixel data runs out still have a palette behind that data. The decoder has
    // to stop where the palette begins; reading on would turn palette bytes into pixels and hide
    // the shortage. The cut at 130 bytes keeps the 128-byte header and the two data bytes, so no
    // palette is left.
    expectrefused(zu_bitmap_loadpcx, "bad.pcx", "zu_bitmap_loadpcx",
                  {
                      {"version 3", with([](Pcx& f) { f.version = 3; })},
                      {"3 planes", with([](Pcx& f) { f.planes = 3; })},
                      {"4 bits per pixel", with([](Pcx& f) { f.bits = 4; })},
                      {"palette marker", with([](Pcx& f) { f.marker = 11; })},
                      {"no palette", cut(with([](Pcx&) {}), 130)},
                      {"truncated header", Bytes(100, 0)},
                      {"runs end early", with([](Pcx& f) { f.data = {0xC2, 1}; })},
                      {"run without its byte", with([](Pcx& f) { f.data = {1, 2, 3, 0xC1}; })},
                      {"raw data short", with([](Pcx& f) {
                           f.encoding = 0;
                           f.data = {1, 2, 3};
                       })},
                      {"xmax below xmin", with([](Pcx& f) { f.xmin = 5; })},
                  });
}

// --- GIF ---

TEST_F(Formats, GifReadsTheFirstImage)
{
    // Pixel values name their place in the file's order.
    auto seq = [](int32_t n) {
        Bytes p;
        for (int32_t i = 0; i < n; i++) p.push_back(static_cast<uint8_t>(i));
        return p;
    };
    struct Case {
        const char* what;
        Gif f;
        Bytes pixels;
    };
    std::vector<Case> cases;
    // Encodes the pixels at code size 2 before applying the change, so a change can replace the
    // data as well as the header fields. The same pixels serve as the expected picture.
    auto add = [&](const char* what, Bytes pixels, auto change) {
        Gif f;
        f.data = giflzw(pixels, 2);
        change(f);
        cases.push_back({what, f, pixels});
    };
    add("GIF89a, code size 2", {0, 1, 2, 3}, [](Gif&) {});
    add("GIF87a in lower case", {3, 2, 1, 0}, [](Gif& f) { f.signature = "gif87a"; });
    add("extensions holding byte 44 before the image", {1, 1, 2, 2}, [](Gif& f) {
        // Byte 44 is the image separator. Here it occurs inside a control extension of four data
        // bytes and a comment of three, so a reader that scanned for the next 44 would start the
        // image too early. It has to step over extensions by their sub-block lengths.
        f.beforeimage = {0x21, 0xF9, 4, 0x01, 44, 0, 44, 0, 0x21, 0xFE, 3, ',', ',', ',', 0};
    });
    add("10 x 5 image on a 100 x 100 screen, placed past its edge", Bytes(50, 3), [](Gif& f) {
        // The loaded picture has the size of the image, not of the screen: 10 x 5, although 95 +
        // 10 and 98 + 5 both pass the screen's edge at 100. Position and screen size neither clip
        // nor pad it.
        f.screenw = f.screenh = 100;
        f.left = 95;
        f.top = 98;
        f.width = 10;
        f.height = 5;
    });
    add("code size 8, many sub-blocks and clear codes", seq(240), [](Gif& f) {
        f.width = 20;
        f.height = 12;
    });
    // The helper above has already encoded these pixels at code size 2, which cannot express
    // values up to 239. The data is replaced with an encoding at code size 8 before any case runs.
    cases.back().f.data = giflzw(seq(240), 8);
    add("image separator after a stray byte", {0, 1, 2, 3}, [](Gif& f) { f.beforeimage = {7}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(zu_bitmap_loadgif, "pic.gif", c.f.build());
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "pic");
        EXPECT_EQ(b->sizex, c.f.width);
        EXPECT_EQ(b->sizey, c.f.height);
        EXPECT_EQ(b->bitpixel, 8);
        EXPECT_EQ(b->crunch, 0);
        EXPECT_EQ(rawpicture(b), c.pixels);
        EXPECT_EQ(paletteentry(b, 3), tableentry(3));
    }

    // Interlaced rows come in the passes 0, 8 / 4 / 2, 6 / 1, 3, 5, 7, 9.
    Gif laced;
    laced.width = 1;
    laced.height = 10;
    laced.interlaced = true;
    // Each pixel's value is the row it belongs to, listed in the order the file stores the rows.
    // Correct reordering therefore gives 0 to 9 from top to bottom. Code size 4 is needed for
    // values up to 9.
    laced.data = giflzw({0, 8, 4, 2, 6, 1, 3, 5, 7, 9}, 4);
    zu_tbitmap* b = loadbytes(zu_bitmap_loadgif, "laced.gif", laced.build());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rawpicture(b), seq(10));

    // A local table replaces the global one; entries it lacks are opaque black.
    Gif local;
    // Four entries of three bytes; entry 1 is 6, 5, 4. Entries from 4 on must come out black and
    // not show the global table, which has colours for them.
    local.localtable = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
    local.data = giflzw({0, 1, 2, 3}, 2);
    b = loadbytes(zu_bitmap_loadgif, "local.gif", local.build());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(paletteentry(b, 1), (Argb{255, 6, 5, 4}));
    EXPECT_EQ(paletteentry(b, 4), kBlack);
    EXPECT_EQ(paletteentry(b, 200), kBlack);
}

TEST_F(Formats, GifDecodingStopsAtBadDataAndKeepsIndexZero)
{
    // Damaged pixel data does not refuse the picture. The load succeeds, pixels decoded before the
    // damage are kept and the others stay index 0. Just a code size outside 2 to 8 is reported on
    // the console.
    struct Case {
        const char* what;
        Bytes data;
        Bytes pixels;
        const char* said;  // console text, or null
    };
    // Codes of 3 bits: clear 4, end 5, first free 6.
    auto codes3 = [](std::initializer_list<int32_t> codes) {
        Bytes packed;
        uint32_t acc = 0;
        int32_t bits = 0;
        for (int32_t c : codes) {
            // Codes are packed from the low bit up. For 4, 1, 7, 2 the twelve bits make 0x5CC,
            // giving the bytes 0xCC and 0x05; the second is the partly filled one pushed after the
            // loop.
            acc |= uint32_t(c) << bits;
            bits += 3;
            while (bits >= 8) {
                packed.push_back(static_cast<uint8_t>(acc));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits) packed.push_back(static_cast<uint8_t>(acc));
        // The data starts with the code size 2 and the length of a single sub-block, and a zero
        // length closes it.
        Bytes out{2, static_cast<uint8_t>(packed.size())};
        putbytes(out, packed);
        out.push_back(0);
        return out;
    };
    Bytes cut = giflzw({1, 2, 3, 1}, 2);
    // What remains is the code size, the sub-block length and one byte of codes. Those eight bits
    // hold the clear code and pixel 1, then two bits of the next code, hence one decoded pixel.
    cut.resize(3);  // the first sub-block claims more bytes than there are
    // With clear at 4 and end at 5, the first string code is 6. In 4, 1, 7 code 7 is beyond it and
    // decoding stops after the pixel 1. In 4, 1, 6, 6 the first 6 names the string being defined
    // at that moment, which is 1, 1; the second adds two more, and the picture is full after four
    // pixels.
    const Case cases[] = {
        {"code size 9: no pixel decoded", {9, 1, 0, 0}, {0, 0, 0, 0}, "code size from 2 to 8"},
        {"code size 1", {1, 1, 0, 0}, {0, 0, 0, 0}, "code size from 2 to 8"},
        {"no data at all", {}, {0, 0, 0, 0}, "code size from 2 to 8"},
        {"code above the next free one", codes3({4, 1, 7, 2}), {1, 0, 0, 0}, nullptr},
        {"first code after a clear is not a pixel", codes3({4, 6, 1}), {0, 0, 0, 0}, nullptr},
        {"end code early", codes3({4, 3, 2, 5, 1}), {3, 2, 0, 0}, nullptr},
        {"string codes, the new one included", codes3({4, 1, 6, 6, 5}), {1, 1, 1, 1}, nullptr},
        {"sub-block past the end of the data", cut, {1, 0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::debugClear();
        Gif f;
        f.data = c.data;
        Bytes file = f.build();
        // Drops the file's closing byte for the empty data and for the three-byte cut, the one
        // case of that length. The data then runs right up to the end of the file with nothing
        // behind it to read.
        if (c.data.empty() || c.data.size() == 3) file.pop_back();  // no trailer either
        zu_tbitmap* b = loadbytes(zu_bitmap_loadgif, "cut.gif", file);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(rawpicture(b), c.pixels);
        if (c.said) {
            EXPECT_TRUE(consolesaid(c.said));
        } else {
            EXPECT_TRUE(host::debugLines().empty());
        }
    }

    // Row completion is what the decoder answers.
    const Bytes data = giflzw({1, 2, 3}, 2);
    Bytes picture(4, 0);
    // Three pixels for a 2 x 2 picture fill row 0 and half of row 1. The expected answer is 1, and
    // the fourth byte keeps the zero the caller put there: the decoder does not fill what it could
    // not decode.
    EXPECT_EQ(zu_bitmap_gifdecrunch(data.data(), static_cast<int32_t>(data.size()), picture.data(), 2, 2, 0), 1);
    EXPECT_EQ(picture, (Bytes{1, 2, 3, 0}));
}

TEST_F(Formats, GifDamagedAndRefusedFiles)
{
    auto with = [](auto change) {
        Gif f;
        f.data = giflzw({0, 1, 2, 3}, 2);
        change(f);
        return f.build();
    };
    const Bytes whole = with([](Gif&) {});
    // A second base file with a local table of four entries, 12 bytes, for the case that cuts
    // inside that table.
    const Bytes local = with([](Gif& f) { f.localtable = rgbtable(4); });
    // The cuts follow the file's layout: 13 bytes of signature and screen descriptor, 768 of
    // global table, 10 of image descriptor, then the local table. Keeping 100 bytes ends inside
    // the global table, 13 + 768 + 6 inside the descriptor, and 13 + 768 + 10 + 5 after five of
    // the local table's twelve bytes.
    expectrefused(zu_bitmap_loadgif, "bad.gif", "zu_bitmap_loadgif",
                  {
                      {"signature GIF88a", with([](Gif& f) { f.signature = "GIF88a"; })},
                      {"no image", with([](Gif& f) { f.withimage = false; })},
                      {"global table cut", cut(whole, 100)},
                      {"image descriptor cut", cut(whole, 13 + 768 + 6)},
                      {"extension running past the end", with([](Gif& f) {
                           // The sub-block announces 200 bytes and two are given, so stepping over
                           // it by its length leads past the end of the file.
                           f.beforeimage = {0x21, 0xFE, 200, 1, 2};
                           f.withimage = false;
                       })},
                      {"width 0", with([](Gif& f) { f.width = 0; })},
                      {"local table cut", cut(local, 13 + 768 + 10 + 5)},
                  });
}

TEST_F(Formats, GifWriterBytesAndRoundTrips)
{
    // A 2 x 2 picture of index 1: codes clear, 1, 258, 1, end at 9 bits.
    zu_tbitmap* b = make(2, 2, 8, "pic");
    for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(b, i, 255, i, 255 - i, 3 * i);
    std::memset(b->picture, 1, 4);
    zu_bitmap_savegif(b, "out.gif");
    Bytes expected;
    puttext(expected, "GIF87a");
    // The low three bits of 0xF7 are 7, which declares a global table of 2 to the power 7 + 1 =
    // 256 entries. Sizes are little-endian, two bytes each.
    putbytes(expected, {2, 0, 2, 0, 0xF7, 0, 0});
    putbytes(expected, rgbtable(256));
    putbytes(expected, {44, 0, 0, 0, 0, 2, 0, 2, 0, 0, 8});
    // Five codes of nine bits, 256, 1, 258, 1 and 257, make 45 bits and so a sub-block of 6 bytes.
    // Code 258 stands for the pair 1, 1 and is used right after its first 1, while it is being
    // defined. The zero closes the data and 59 closes the file.
    putbytes(expected, {6, 0x00, 0x03, 0x08, 0x0C, 0x10, 0x10, 0, 59});
    EXPECT_EQ(filebytes("out.gif"), expected);

    // Pictures whose codes widen to 12 bits and fill the table (noise), long
    // runs of one index (long strings), a single pixel and odd sizes.
    struct Case {
        int32_t w, h;
        int32_t kind;  // 0 noise, 1 runs, 2 few values
    };
    // 300 x 200 noise is 60000 pixels, enough to fill the table of 4096 codes repeatedly, so
    // reader and writer must agree on when codes widen and when the table is cleared. A difference
    // of one code at either point would garble all that follows.
    const Case cases[] = {{1, 1, 0}, {300, 200, 0}, {301, 97, 1}, {64, 64, 2}, {7, 3, 0}};
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        zu_tbitmap* p = make(c.w, c.h, 8, "noise");
        for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(p, i, 255, i, i / 2, 255 - i);
        for (int32_t i = 0; i < c.w * c.h; i++) {
            // A fixed start value and unsigned arithmetic, which wraps, give the same noise on
            // every run. The pixels come from bit 16 upwards because the lowest bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            p->picture[i] = c.kind == 0 ? static_cast<uint8_t>(seed >> 16)
                            : c.kind == 1 ? static_cast<uint8_t>(i / 1000)
                                          : static_cast<uint8_t>((seed >> 16) & 3);
        }
        zu_bitmap_savegif(p, "round.gif");
        zu_tbitmap* q = keep(zu_bitmap_loadgif("round.gif"));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(rawpicture(q), rawpicture(p));
        EXPECT_EQ(0, std::memcmp(q->palette, p->palette, ZU_BITMAP_PALETTESIZE));
    }

    // Any depth is written as an 8-bit file with a 256-entry table; the
    // caller's bitmap stays as it was.
    zu_tbitmap* deep = make(3, 2, 16);
    fill(deep, {255, 248, 0, 0});
    const Bytes before = rawpicture(deep);
    zu_bitmap_savegif(deep, "deep.gif");
    const Bytes file = filebytes("deep.gif");
    // Stops the test before byte 10 is read from a file too short to have it.
    ASSERT_GT(file.size(), 13u);
    EXPECT_EQ(file[10], 0xF7);
    EXPECT_EQ(deep->bitpixel, 16);
    EXPECT_EQ(rawpicture(deep), before);
    zu_tbitmap* back = keep(zu_bitmap_loadgif("deep.gif"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->bitpixel, 8);
    zu_tbitmap* eight = keep(zu_bitmap_copy(deep));
    // The expected colour comes from converting a copy of the same bitmap to 8 bits directly.
    // Comparing with the 16-bit original would also measure the loss of the reduction to a
    // palette.
    zu_bitmap_convert(eight, 8);
    Argb colour = get(eight, 2, 1);
    colour.a = 255;  // the file holds red, green and blue
    EXPECT_EQ(get(back, 2, 1), colour);
}

// --- TGA ---

TEST_F(Formats, TgaReadsEveryTypeAndDepth)
{
    // 2 x 2 pictures, top row first in the expectations.
    struct Case {
        const char* what;
        Tga f;
        int32_t depth;
        Bytes picture;
    };
    std::vector<Case> cases;
    // The change fills in the file before it is stored beside its expected depth and picture
    // bytes. A change that sets no type or size keeps the builder's defaults.
    auto add = [&](const char* what, int32_t depth, Bytes picture, auto change) {
        Tga f;
        change(f);
        cases.push_back({what, f, depth, std::move(picture)});
    };
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    add("24 bits top-left", 24, rgb, [](Tga& f) { f.pixels = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}; });
    add("24 bits bottom-left", 24, rgb, [](Tga& f) {
        // With descriptor 0 the file's first row is the bottom one, so the stored rows are the
        // expected ones in reverse order. Within a row the pixels still run from left to right.
        f.descriptor = 0;
        f.pixels = {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4};
    });
    add("24 bits with an id field", 24, rgb, [](Tga& f) {
        f.idlength = 5;
        f.pixels = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    });
    add("32 bits: blue, green, red, alpha", 32, {40, 10, 20, 30, 0, 1, 2, 3, 255, 9, 9, 9, 7, 6, 5, 4},
        [](Tga& f) {
            f.depth = 32;
            // The file stores blue, green, red, alpha, while a 32-bit bitmap holds alpha first,
            // then red, green, blue: 30, 20, 10, 40 becomes 40, 10, 20, 30.
            f.pixels = {30, 20, 10, 40, 3, 2, 1, 0, 9, 9, 9, 255, 4, 5, 6, 7};
        });
    // X1R5G5B5 words: white, red, green, blue become RGB565 with green's low bit 0.
    add("16 bits", 16, {0xDF, 0xFF, 0x00, 0xF8, 0xC0, 0x07, 0x1F, 0x00}, [](Tga& f) {
        f.depth = 16;
        // The words are 0xFFFF, 0x7C00, 0x03E0 and 0x001F, low byte first. Green has five bits
        // here and six in the bitmap, so 0x03E0 moves up by one to 0x07C0, and white becomes
        // 0xFFDF instead of 0xFFFF.
        f.pixels = {0xFF, 0xFF, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00};
    });
    add("run-length 24 bits, a run across rows", 24, {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}, [](Tga& f) {
        f.type = 10;
        // 0x82 repeats one pixel 0x02 + 1 = 3 times, which carries the run into the second row.
        // 0x00 introduces one literal pixel.
        f.pixels = {0x82, 3, 2, 1, 0x00, 6, 5, 4};
    });
    add("run-length bottom-left, a packet longer than the picture", 24, {7, 8, 9, 7, 8, 9, 1, 2, 3, 1, 2, 3},
        [](Tga& f) {
            f.type = 10;
            f.descriptor = 0;
            // The first packet fills the bottom row with two pixels. 0xFF stands for a run of 128
            // where two are left; the surplus is dropped without refusing the file.
            f.pixels = {0x81, 3, 2, 1, 0xFF, 9, 8, 7};
        });
    add("colour-mapped, 24-bit entries", 8, {0, 1, 2, 1}, [](Tga& f) {
        f.type = 1;
        f.maptype = 1;
        f.depth = 8;
        f.maplength = 3;
        f.mapbits = 24;
        f.map = {30, 20, 10, 3, 2, 1, 0, 0, 255};
        f.pixels = {0, 1, 2, 1};
    });
    add("run-length colour-mapped, 16-bit entries from index 2", 8, {2, 2, 2, 3}, [](Tga& f) {
        f.type = 9;
        f.maptype = 1;
        f.depth = 8;
        // The map's first entry is number 2 and the pixels use the numbers 2 and 3 directly. The
        // entries therefore go into the palette from index 2, and the pixels are not shifted.
        f.mapfirst = 2;
        f.maplength = 2;
        f.mapbits = 16;
        f.map = {0x00, 0x7C, 0x1F, 0x00};
        f.pixels = {0x82, 2, 0x00, 3};
    });
    add("colour-mapped, 32-bit entries", 8, {0, 0, 0, 0}, [](Tga& f) {
        f.type = 1;
        f.maptype = 1;
        f.depth = 8;
        f.maplength = 1;
        f.mapbits = 32;
        // The entry's fourth byte is 0, yet the palette entry is expected with alpha 255: the
        // alpha of a 32-bit map entry is not taken over.
        f.map = {30, 20, 10, 0};
        f.pixels = {0, 0, 0, 0};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(zu_bitmap_loadtga, "pic.tga", c.f.build());
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "pic");
        EXPECT_EQ(b->sizex, 2);
        EXPECT_EQ(b->sizey, 2);
        EXPECT_EQ(b->bitpixel, c.depth);
        EXPECT_EQ(rawpicture(b), c.picture);
        if (c.depth == 8) {
            // Five-bit channels widen by a shift of three, so a full 31 reads as 248 and not as
            // 255. The entry just behind the map must be black, which shows that reading stopped
            // at the map's length.
            const Argb first = c.f.mapbits == 16 ? Argb{255, 248, 0, 0} : Argb{255, 10, 20, 30};
            EXPECT_EQ(paletteentry(b, c.f.mapfirst), first);
            EXPECT_EQ(paletteentry(b, c.f.mapfirst + c.f.maplength), kBlack);
        }
    }
    // The 16-bit map's second entry is blue; deeper pictures keep the default palette.
    zu_tbitmap* mapped = loadbytes(zu_bitmap_loadtga, "pic.tga", cases[8].f.build());
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(paletteentry(mapped, 3), (Argb{255, 0, 0, 248}));
    zu_tbitmap* deep = loadbytes(zu_bitmap_loadtga, "pic.tga", cases[0].f.build());
    // A newly made bitmap supplies the default palette to compare with, so the test does not need
    // to know its colours.
    zu_tbitmap* fresh = make(1, 1, 24);
    EXPECT_EQ(0, std::memcmp(deep->palette, fresh->palette, ZU_BITMAP_PALETTESIZE));
}

TEST_F(Formats, TgaDamagedAndRefusedFiles)
{
    auto with = [](auto change) {
        Tga f;
        f.pixels = Bytes(12, 1);
        change(f);
        return f.build();
    };
    // The id case keeps the 18-byte header and 50 of the 200 id bytes it announces. The short
    // colour map announces 300 entries of three bytes, 900 in all, and holds none. Entry size 8 is
    // refused because the map has an entry; the writer's own files carry an odd entry size with an
    // empty map and do load.
    expectrefused(zu_bitmap_loadtga, "bad.tga", "zu_bitmap_loadtga",
                  {
                      {"type 3 (grey)", with([](Tga& f) { f.type = 3; })},
                      {"type 11", with([](Tga& f) { f.type = 11; })},
                      {"depth 15", with([](Tga& f) { f.depth = 15; })},
                      {"colour-map entry size 8", with([](Tga& f) {
                           f.maplength = 1;
                           f.mapbits = 8;
                           f.map = {1};
                       })},
                      {"truncated header", Bytes(10, 2)},
                      {"pixels short", with([](Tga& f) { f.pixels.pop_back(); })},
                      {"colour map short", with([](Tga& f) {
                           f.maplength = 300;
                           f.mapbits = 24;
                           f.pixels.clear();
                       })},
                      {"id field past the end", cut(with([](Tga& f) { f.idlength = 200; }), 18 + 50)},
                      {"run-length data end early", with([](Tga& f) {
                           f.type = 10;
                           // 0x81 covers two pixels of the four, then the data ends. Unlike a GIF
                           // cut short, a partly decoded picture is not returned.
                           f.pixels = {0x81, 1, 2, 3};
                       })},
                      {"raw packet short", with([](Tga& f) {
                           f.type = 10;
                           // 0x03 announces four literal pixels, 12 bytes, and six follow.
                           f.pixels = {0x03, 1, 2, 3, 4, 5, 6};
                       })},
                      {"width 0", with([](Tga& f) { f.width = 0; })},
                  });
}

TEST_F(Formats, TgaWriterBytesAndRoundTrip)
{
    zu_tbitmap* b = make(2, 1, 32, "pic");
    put(b, 0, 0, {10, 20, 30, 40});
    put(b, 1, 0, {255, 1, 2, 3});
    zu_bitmap_savetga(b, "out.tga");
    // Colour-map entry size 2 in an empty map, top-left origin.
    const Bytes expected = {0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 32, 32, 40, 30, 20, 10, 3, 2, 1, 255};
    EXPECT_EQ(filebytes("out.tga"), expected);

    // Every depth is written as 32 bits and reads back as the same colours.
    for (int32_t depth : {8, 12, 15, 16, 24}) {
        SCOPED_TRACE(depth);
        zu_tbitmap* p = make(3, 2, depth);
        for (int32_t y = 0; y < 2; y++)
            for (int32_t x = 0; x < 3; x++) put(p, x, y, {255, 40 * x, 100 * y, 16 * (x + y)});
        const Bytes before = rawpicture(p);
        zu_bitmap_savetga(p, "deep.tga");
        // Byte 16 of a TGA header is the depth, 32 whatever the bitmap had.
        EXPECT_EQ(filebytes("deep.tga")[16], 32);
        EXPECT_EQ(p->bitpixel, depth);
        EXPECT_EQ(rawpicture(p), before);
        zu_tbitmap* q = keep(zu_bitmap_loadtga("deep.tga"));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->bitpixel, 32);
        // Both sides are read back through get, so the colours are compared as the source depth
        // could hold them and not with the values first put in.
        for (int32_t y = 0; y < 2; y++)
            for (int32_t x = 0; x < 3; x++) EXPECT_EQ(get(q, x, y), get(p, x, y));
    }
}

// --- BMP ---

TEST_F(Formats, BmpReadsPaddedRowsFromTheDataOffset)
{
    struct Case {
        const char* what;
        Bmp f;
        int32_t width, height, depth;
        Bytes picture;
    };
    std::vector<Case> cases;
    // The signed height goes into the file, where a negative value means that the top row is
    // stored first. The expected size takes its absolute value.
    auto add = [&](const char* what, int32_t w, int32_t h, int32_t depth, Bytes picture, auto change) {
        Bmp f;
        f.width = w;
        f.height = h;
        f.bits = depth;
        change(f);
        cases.push_back({what, f, w, h < 0 ? -h : h, depth, std::move(picture)});
    };
    // Rows are stored bottom first and padded to a multiple of four bytes: one pixel takes three
    // bytes and a zero. The colour order is blue, green, red, so 6, 5, 4 is the lower pixel 4, 5,
    // 6.
    add("24 bits, 1 x 2, rows padded to 4 bytes", 1, 2, 24, {1, 2, 3, 4, 5, 6},
        [](Bmp& f) { f.rows = {6, 5, 4, 0, 3, 2, 1, 0}; });
    add("24 bits, 2 x 1", 2, 1, 24, {1, 2, 3, 4, 5, 6}, [](Bmp& f) { f.rows = {3, 2, 1, 6, 5, 4, 0, 0}; });
    add("24 bits, 4 x 1, no padding", 4, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        [](Bmp& f) { f.rows = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}; });
    add("24 bits, top-down", 1, -2, 24, {1, 2, 3, 4, 5, 6}, [](Bmp& f) { f.rows = {3, 2, 1, 0, 6, 5, 4, 0}; });
    add("24 bits, the last row's padding left out", 1, 2, 24, {1, 2, 3, 4, 5, 6},
        [](Bmp& f) { f.rows = {6, 5, 4, 0, 3, 2, 1}; });
    add("16 bits", 1, 1, 16, {0xDF, 0xFF}, [](Bmp& f) { f.rows = {0xFF, 0x7F, 0, 0}; });
    add("8 bits, 256 entries", 3, 2, 8, {1, 2, 3, 4, 5, 6}, [](Bmp& f) {
        // Table entries are blue, green, red and an unused byte. The casts keep the low byte of 3
        // * i, which is what the expected entries hold.
        for (int32_t i = 0; i < 256; i++) putbytes(f.table, {uint8_t(3 * i), uint8_t(255 - i), uint8_t(i), 0});
        f.rows = {4, 5, 6, 0, 1, 2, 3, 0};
    });
    add("8 bits, 2 entries used, a gap before the data", 3, 1, 8, {0, 1, 1}, [](Bmp& f) {
        for (int32_t i = 0; i < 2; i++) putbytes(f.table, {uint8_t(3 * i), uint8_t(255 - i), uint8_t(i), 0});
        f.used = 2;
        // Eight bytes between table and pixels. The reader has to go to the data offset in the
        // header; going on from the end of the table would take the gap for pixels.
        f.gap = 8;
        f.rows = {0, 1, 1, 0};
    });
    add("8 bits, table cut by the data offset", 3, 1, 8, {0, 1, 1}, [](Bmp& f) {
        // Two entries are given but the used count is left at its default. The data offset leaves
        // room for just these two, so the reader must stop there and not read pixels as colours.
        for (int32_t i = 0; i < 2; i++) putbytes(f.table, {uint8_t(3 * i), uint8_t(255 - i), uint8_t(i), 0});
        f.rows = {0, 1, 1, 0};
    });
    add("information header of 108 bytes", 1, 1, 24, {1, 2, 3}, [](Bmp& f) {
        f.headersize = 108;
        f.rows = {3, 2, 1, 0};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(zu_bitmap_loadbmp, "pic.bmp", c.f.build());
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "pic");
        EXPECT_EQ(b->sizex, c.width);
        EXPECT_EQ(b->sizey, c.height);
        EXPECT_EQ(b->bitpixel, c.depth);
        EXPECT_EQ(rawpicture(b), c.picture);
        if (c.depth == 8) {
            EXPECT_EQ(paletteentry(b, 1), tableentry(1));
            // A table of more than eight bytes has a third entry. In the two-entry cases entry 2
            // has no colour in the file and must be black.
            EXPECT_EQ(paletteentry(b, 2), c.f.table.size() > 8 ? tableentry(2) : kBlack);
        }
    }
}

TEST_F(Formats, BmpDamagedAndRefusedFiles)
{
    auto with = [](auto change) {
        Bmp f;
        // Two rows of a 2 x 2 picture at 24 bits: six bytes each, padded to eight. As the last
        // row's padding may be missing, 14 bytes would still do, and the case with 10 is short.
        f.rows = Bytes(16, 1);
        change(f);
        return f.build();
    };
    Bytes magic = with([](Bmp&) {});
    magic[1] = 'A';
    // The lowest int is a case of its own because its absolute value does not fit an int, so it
    // has to be refused before the height is negated for a top-down picture.
    expectrefused(zu_bitmap_loadbmp, "bad.bmp", "zu_bitmap_loadbmp",
                  {
                      {"compression 1", with([](Bmp& f) { f.compression = 1; })},
                      {"32 bits", with([](Bmp& f) { f.bits = 32; })},
                      {"magic", magic},
                      {"truncated header", cut(magic, 30)},
                      {"pixels short", with([](Bmp& f) { f.rows.resize(10); })},
                      {"data offset past the end", with([](Bmp& f) { f.offset = 4000; })},
                      {"data offset inside the header", with([](Bmp& f) { f.offset = 20; })},
                      {"core header of 12 bytes", with([](Bmp& f) { f.headersize = 12; })},
                      {"width 0", with([](Bmp& f) { f.width = 0; })},
                      {"height 0", with([](Bmp& f) { f.height = 0; })},
                      {"height of the lowest int", with([](Bmp& f) { f.height = INT32_MIN; })},
                  });
}

// --- DDS ---

TEST_F(Formats, DdsDecodesTheThreeBlockLayouts)
{
    // Colour words red 0xF800 and blue 0x001F widen to 248 without their low bits.
    const Bytes red = {0x00, 0xF8}, blue = {0x1F, 0x00};
    // Two bits per pixel, the lowest pair for the leftmost pixel: 0xE4 is 11 10 01 00 in binary,
    // read from the right as 0, 1, 2, 3.
    const Bytes rows0123 = {0xE4, 0xE4, 0xE4, 0xE4};  // indices 0, 1, 2, 3 in every row
    struct Case {
        const char* what;
        const char* fourcc;
        Bytes block;
        Argb expected[4];  // pixels 0 to 3 of row 0
    };
    const Argb r{255, 248, 0, 0}, b{255, 0, 0, 248};
    // Mixed colours are rounded to the nearest: two thirds of 248 give 165 and one third 83. In
    // DXT1 the order of the two colour words selects four colours or mean and black; DXT3 and DXT5
    // use four in either order. Alpha works alike: with 255 and 0, index 2 gives 6 x 255 / 7 =
    // 219, while with 10 and 60 it gives (4 x 10 + 60) / 5 = 20.
    const Case cases[] = {
        {"DXT1, colour 0 above colour 1: four colours", "DXT1", cat(cat(red, blue), rows0123),
         {r, b, {255, 165, 0, 83}, {255, 83, 0, 165}}},
        {"DXT1, colour 0 not above colour 1: mean and opaque black", "dxt1", cat(cat(blue, red), rows0123),
         {b, r, {255, 124, 0, 124}, {255, 0, 0, 0}}},
        {"DXT3: alpha nibbles times 16, always four colours", "DXT3",
         cat(Bytes{0xF0, 0x5F, 0, 0, 0, 0, 0, 0}, cat(cat(blue, red), rows0123)),
         {{0, 0, 0, 248}, {240, 248, 0, 0}, {240, 83, 0, 165}, {80, 165, 0, 83}}},
        // Alpha indices 0, 1, 2, 3 of pixels 0 to 3 (3 bits each): 0b011'010'001'000 = 0x688.
        {"DXT5, alpha 0 above alpha 1: eight levels", "DXT5",
         cat(Bytes{255, 0, 0x88, 0x06, 0, 0, 0, 0}, cat(cat(red, blue), rows0123)),
         {{255, 248, 0, 0}, {0, 0, 0, 248}, {219, 165, 0, 83}, {182, 83, 0, 165}}},
        // Indices 6, 7, 5, 2: 0b010'101'111'110 = 0x57E.
        {"DXT5, alpha 0 not above alpha 1: six levels, 0 and 255", "DXT5",
         cat(Bytes{10, 60, 0x7E, 0x05, 0, 0, 0, 0}, cat(cat(red, blue), rows0123)),
         {{0, 248, 0, 0}, {255, 0, 0, 248}, {50, 165, 0, 83}, {20, 83, 0, 165}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dds f;
        f.fourcc = c.fourcc;
        f.blocks = c.block;
        zu_tbitmap* bm = loadbytes(zu_bitmap_loaddds, "pic.dds", f.build());
        ASSERT_NE(bm, nullptr);
        // The reader gives this fixed name whatever the file is called, unlike the other formats,
        // which use the file's base name.
        EXPECT_STREQ(bm->name, "zutc");
        EXPECT_EQ(bm->bitpixel, std::string(c.fourcc) == "DXT1" || std::string(c.fourcc) == "dxt1" ? 24 : 32);
        for (int32_t x = 0; x < 4; x++) {
            EXPECT_EQ(get(bm, x, 0), c.expected[x]) << "pixel " << x;
            Argb low = get(bm, x, 3);  // same colour indices, alpha of its own
            // The colour index bytes are the same in each row, but the alpha data covers row 0
            // only and differs below it. Row 3 is therefore compared on its colours alone.
            low.a = c.expected[x].a;
            EXPECT_EQ(low, c.expected[x]);
        }
    }

    // 64 x 32 DXT5, and 5 x 3 DXT1 in two blocks whose outer pixels are dropped.
    Dds big;
    big.fourcc = "DXT5";
    big.magic = "dds ";
    big.width = 64;
    big.height = 32;
    // A DXT5 block has 16 bytes for 16 pixels, so the data is one byte per pixel.
    big.blocks = Bytes(64 * 32, 0);
    zu_tbitmap* b64 = loadbytes(zu_bitmap_loaddds, "big.dds", big.build());
    ASSERT_NE(b64, nullptr);
    EXPECT_EQ(b64->sizex, 64);
    EXPECT_EQ(b64->sizey, 32);
    EXPECT_EQ(b64->bitpixel, 32);
    EXPECT_STREQ(b64->name, "zutc");

    Dds odd;
    odd.width = 5;
    odd.height = 3;
    // Two blocks side by side, the first all red and the second all blue, since index 0 names each
    // block's first colour. Pixel 3, 2 is in the first block's last column and pixel 4, 0 in the
    // second block's first.
    odd.blocks = cat(cat(cat(red, red), Bytes(4, 0)), cat(cat(blue, blue), Bytes(4, 0)));
    zu_tbitmap* b5 = loadbytes(zu_bitmap_loaddds, "odd.dds", odd.build());
    ASSERT_NE(b5, nullptr);
    EXPECT_EQ(b5->sizex, 5);
    EXPECT_EQ(b5->sizey, 3);
    EXPECT_EQ(get(b5, 3, 2), r);
    EXPECT_EQ(get(b5, 4, 0), b);
}

TEST_F(Formats, DdsDamagedAndRefusedFiles)
{
    auto with = [](auto change) {
        Dds f;
        f.blocks = Bytes(8, 0);
        change(f);
        return f.build();
    };
    // The builder's picture is 4 x 4, a single DXT1 block of 8 bytes, so removing one byte leaves
    // it short. A height of -1 is a huge number once read as unsigned.
    expectrefused(zu_bitmap_loaddds, "bad.dds", "zu_bitmap_loaddds",
                  {
                      {"magic", with([](Dds& f) { f.magic = "DDX "; })},
                      {"header size 100", with([](Dds& f) { f.headersize = 100; })},
                      {"pixel format size 24", with([](Dds& f) { f.formatsize = 24; })},
                      {"DXT2", with([](Dds& f) { f.fourcc = "DXT2"; })},
                      {"truncated header", cut(with([](Dds&) {}), 100)},
                      {"blocks short", with([](Dds& f) { f.blocks.pop_back(); })},
                      // 5 x 3 needs two blocks (16 bytes), more than 5 x 3 / 2.
                      {"5 x 3 with 7 bytes", with([](Dds& f) {
                           f.width = 5;
                           f.height = 3;
                           f.blocks.resize(7);
                       })},
                      {"width 0", with([](Dds& f) { f.width = 0; })},
                      {"height beyond the picture limit", with([](Dds& f) { f.height = -1; })},
                  });
}

// --- by extension ---

TEST_F(Formats, LoadallAndSaveallChooseByExtension)
{
    Tga tga;
    tga.pixels = Bytes(12, 7);
    Iff iff;
    iff.body = {1, 2, 3, 4};
    Pcx pcx;
    pcx.data = {0xC4, 1};
    Gif gif;
    gif.data = giflzw({0, 1, 2, 3}, 2);
    Bmp bmp;
    bmp.rows = Bytes(16, 1);
    Dds dds;
    dds.blocks = Bytes(8, 0);
    struct Case {
        const char* ext;
        Bytes file;
    };
    // Upper case in one extension checks that the choice ignores case. Two extensions, IFF and
    // lbm, lead to the same reader.
    const Case cases[] = {
        {"bpq", bpq(2, 2, "00FF", "NC", rgbtable(256), {1, 2, 3, 4})},
        {"IFF", iff.build()},
        {"lbm", iff.build()},
        {"pcx", pcx.build()},
        {"tga", tga.build()},
        {"gif", gif.build()},
        {"bmp", bmp.build()},
        {"dds", dds.build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string file = std::string("dir/pic.") + c.ext;
        zu_filememory_directinstall(file.c_str(), c.file.data(), static_cast<int32_t>(c.file.size()));
        zu_tbitmap* direct = keep(zu_bitmap_loadall(file.c_str()));
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(direct->sizex, c.ext == std::string("dds") ? 4 : 2);
        // An unknown extension falls back to the other formats under the base
        // name, and the picture takes the base name.
        zu_tbitmap* found = keep(zu_bitmap_loadall("dir/pic.xyz"));
        ASSERT_NE(found, nullptr);
        // The name comes from the requested file even when the DDS reader supplied the picture,
        // although that reader itself names its bitmaps zutc.
        EXPECT_STREQ(found->name, "pic");
        EXPECT_EQ(rawpicture(found), rawpicture(direct));
        // Just one format may exist under the base name at a time. A file left from the previous
        // round could be found first and hide a reader that fails.
        zu_filememory_uninstall(file.c_str());
    }
    EXPECT_EQ(zu_bitmap_loadall("dir/pic.xyz"), nullptr);

    // The writers by extension; other extensions write a bitmap chunk file.
    zu_tbitmap* b = make(2, 2, 24, "pic");
    struct Save {
        const char* name;
        Bytes start;
        bool readsback;  // the readers of .pcx and .bmp do not take a chunk file
    };
    // The two chunk files have base names of their own, p and m. Under the name s, a file saved
    // earlier could be found when other formats are tried, and the load would not be null.
    const Save saves[] = {
        {"s.tga", {0, 0, 2}, true},        {"s.GIF", {'G', 'I', 'F', '8', '7', 'a'}, true},
        {"s.bpq", {'V', 'O', 'X', 'E', 'M'}, true}, {"p.pcx", {'B', 'M', 'P', 'K'}, false},
        {"m.bmp", {'B', 'M', 'P', 'K'}, false},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        zu_bitmap_saveall(b, s.name);
        const Bytes file = filebytes(s.name);
        // Makes sure the file is long enough for the slice of its first bytes on the next line.
        ASSERT_GE(file.size(), s.start.size());
        EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(s.start.size())), s.start);
        zu_tbitmap* back = zu_bitmap_loadall(s.name);
        EXPECT_EQ(back != nullptr, s.readsback);
        // Also reached with null, for the two files that no reader took.
        zu_bitmap_free(back);
    }
}

// --- texture cache ---

namespace fakecache {
int32_t s_alpha = 0, s_size = 4;
std::vector<int32_t> s_kinds;  // kinds the file holds
// Each kind requested, in order, including those the file does not hold. This is what shows the
// reader's order of preference.
std::vector<int32_t> s_asked;
int32_t s_mask[8] = {};
int32_t s_mipmap = 0;
// A log shared by several of the fake services, so the test can check the order of calls across
// them.
std::vector<std::string> s_calls;
// The bitmap last given to the cache, as a copy the test owns and frees after each case.
zu_tbitmap* s_written = nullptr;

// Answers with the alpha flag and size the test has set and reports failure for a size below 1.
int32_t getinfo(const char*, int32_t* alpha, int32_t* size)
{
    *alpha = s_alpha;
    *size = s_size;
    return s_size > 0;
}
// Kinds 1 and 2 hold blocks in an 8-bit bitmap one row high; the others a
// bitmap of that size whose first pixel names the kind.
zu_tbitmap* load(const char*, int32_t kind, int32_t size)
{
    // Recorded before the kind is looked up, so that requests answered with null are seen too.
    s_asked.push_back(kind);
    if (std::find(s_kinds.begin(), s_kinds.end(), kind) == s_kinds.end()) return nullptr;
    if (kind == 1 || kind == 2) {
        // Blocks of 4 x 4 pixels, with sizes rounded up to whole blocks, at 8 bytes for kind 1 and
        // 16 for kind 2. Size 4 gives a bitmap 8 or 16 bytes wide that carries block data and is
        // not a picture to show.
        const int32_t n = ((size + 3) / 4) * ((size + 3) / 4) * (kind == 1 ? 8 : 16);
        zu_tbitmap* b = zu_bitmap_create("cached", n, 1, 8);
        // Every block: colour words red, blue; all indices 1 (blue); DXT5 alpha 77.
        const int32_t step = kind == 1 ? 8 : 16;
        for (int32_t at = 0; at < n; at += step) {
            uint8_t* p = b->picture + at;
            if (kind == 2) {
                // Both alpha end values are 77. The pointer then moves past the eight alpha bytes,
                // so the colour half is written by the same lines for both kinds.
                p[0] = p[1] = 77;
                p += 8;
            }
            p[0] = 0x00;
            p[1] = 0xF8;
            p[2] = 0x1F;
            p[3] = 0x00;
            p[4] = p[5] = p[6] = p[7] = 0x55;
        }
        return b;
    }
    zu_tbitmap* b = zu_bitmap_create("cached", size, size, 32);
    // Byte 0 of a 32-bit pixel is alpha, so a pixel read as 7, 0, 0, 0 tells that kind 7 was
    // chosen.
    for (int32_t i = 0; i < size * size; i++) b->picture[i * 4] = static_cast<uint8_t>(kind);
    return b;
}
int32_t getmask(int32_t k) { return s_mask[k]; }
void setmask(int32_t k, int32_t on)
{
    s_mask[k] = on;
    // Logs the call without the kind; the mask array itself shows which kinds were switched on.
    s_calls.push_back("mask");
}
void setmipmap(int32_t on) { s_mipmap = on; }
void check(zu_tbitmap* b, int32_t flag)
{
    s_calls.push_back("check " + std::to_string(flag));
    zu_bitmap_convert(b, 16);  // the preparation changes the copy only
}
void generate(zu_tbitmap* b, const char* name)
{
    s_calls.push_back(std::string("generate ") + name);
    // Takes a copy, so that the contents can be examined after zu_bitmap_savetxc has returned,
    // whatever becomes of the bitmap passed in.
    s_written = zu_bitmap_copy(b);
}
const zu_tmaterial3dimports s_cache = {.getinfotxc = getinfo,
                                       .loadtxc = load,
                                       .getcachedtexturedirectorymask = getmask,
                                       .setcachedtexturedirectorymask = setmask,
                                       .setcachedtexturedirectorymipmap = setmipmap,
                                       .checkbitmap = check,
                                       .generatetxc = generate};
}  // namespace fakecache

TEST_F(Formats, TextureCacheTriesTheKindsInOrder)
{
    using namespace fakecache;
    const char* name = "tex.txc";
    // The fake services ignore the file name, but the reader is silent about a missing file.
    // Something has to exist under the name for the message about the services to appear.
    zu_filememory_directinstall(name, "TXCH", 4);

    // Without the 3D layer's services nothing loads, aloud.
    zu_material3dimports_set(nullptr);
    host::debugClear();
    EXPECT_EQ(zu_bitmap_loadtxc(name), nullptr);
    EXPECT_TRUE(consolesaid("the texture cache is not available"));
    zu_material3dimports_set(&s_cache);

    struct Case {
        int32_t alpha;
        std::vector<int32_t> kinds;
        std::vector<int32_t> asked;
        int32_t depth;  // 0: null
        Argb pixel;     // first pixel
    };
    // With alpha the order is 7, 5, 4, 2, 6, 3, 0, 1 and without it 6, 3, 0, 1, 5, 7, 4, 2; asking
    // stops at the first kind supplied. The file with kinds 1 and 7 and no alpha thus gives kind
    // 1, although 7 exists. Kind 1 is decoded to 24 bits and kind 2 to 32 with its alpha of 77,
    // while the other kinds are passed on as they are.
    const Case cases[] = {
        {1, {0, 4, 5, 7}, {7}, 32, {7, 0, 0, 0}},
        {1, {0, 4, 5}, {7, 5}, 32, {5, 0, 0, 0}},
        {1, {0, 1, 2}, {7, 5, 4, 2}, 32, {77, 0, 0, 248}},
        {1, {0, 1}, {7, 5, 4, 2, 6, 3, 0}, 32, {0, 0, 0, 0}},
        {1, {1}, {7, 5, 4, 2, 6, 3, 0, 1}, 24, {255, 0, 0, 248}},
        {0, {3, 6}, {6}, 32, {6, 0, 0, 0}},
        {0, {1, 7}, {6, 3, 0, 1}, 24, {255, 0, 0, 248}},
        {0, {2}, {6, 3, 0, 1, 5, 7, 4, 2}, 32, {77, 0, 0, 248}},
        {0, {}, {6, 3, 0, 1, 5, 7, 4, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.alpha) + ", " + std::to_string(c.kinds.size()) + " kinds");
        s_alpha = c.alpha;
        s_kinds = c.kinds;
        s_asked.clear();
        zu_tbitmap* b = keep(zu_bitmap_loadtxc(name));
        EXPECT_EQ(s_asked, c.asked);
        if (!c.depth) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "cached");
        EXPECT_EQ(b->sizex, 4);
        // For kinds 1 and 2 the bitmap from the cache is one row high, so a height of 4 shows that
        // the blocks were decoded to the size the cache reported.
        EXPECT_EQ(b->sizey, 4);
        EXPECT_EQ(b->bitpixel, c.depth);
        EXPECT_EQ(get(b, 0, 0), c.pixel);
        EXPECT_EQ(get(b, 3, 3), get(b, 0, 0));
    }

    // A size below 1 and block data shorter than the size needs give null.
    s_size = 0;
    EXPECT_EQ(zu_bitmap_loadtxc(name), nullptr);
    s_size = 4;
    zu_tmaterial3dimports shortblocks = s_cache;
    // Gives seven bytes for kind 1, one fewer than the single block of a 4 x 4 picture needs, and
    // nothing for the other kinds.
    shortblocks.loadtxc = [](const char*, int32_t kind, int32_t) -> zu_tbitmap* {
        return kind == 1 ? zu_bitmap_create("cached", 7, 1, 8) : nullptr;
    };
    zu_material3dimports_set(&shortblocks);
    s_alpha = 0;
    host::debugClear();
    EXPECT_EQ(zu_bitmap_loadtxc(name), nullptr);
    EXPECT_TRUE(consolesaid("texture blocks damaged"));
    // The services in use are a local variable of this test, so they are taken out before it goes
    // out of scope.
    zu_material3dimports_set(nullptr);
}

TEST_F(Formats, TextureCacheWriterEnablesEveryKindOnlyWhenNoneIs)
{
    using namespace fakecache;
    zu_tbitmap* b = make(8, 8, 32, "pic");
    fill(b, {255, 1, 2, 3});
    const Bytes before = rawpicture(b);

    zu_material3dimports_set(nullptr);
    host::debugClear();
    zu_bitmap_savetxc(b, "pic.txc");
    EXPECT_TRUE(consolesaid("zu_bitmap_savetxc() error: the texture cache is not available"));

    zu_material3dimports_set(&s_cache);
    struct Case {
        std::vector<int32_t> on;
        int32_t masks, mipmap;
    };
    // With no kind enabled, the writer switches on all eight and the mipmaps. With even one
    // enabled it leaves the selection and the mipmap setting alone, so the user's choice survives
    // a save.
    const Case cases[] = {{{}, 8, 1}, {{3}, 0, 0}};
    for (const Case& c : cases) {
        for (int32_t& m : s_mask) m = 0;
        for (int32_t k : c.on) s_mask[k] = 1;
        s_mipmap = 0;
        s_calls.clear();
        zu_bitmap_savetxc(b, "pic.txc");
        const std::vector<std::string> tail = {"check 0", "generate pic.txc"};
        // Two calls are expected in any case, the check and the generation. Asserting the count
        // first also keeps end() - 2 inside the log.
        ASSERT_EQ(s_calls.size(), static_cast<size_t>(c.masks) + 2);
        EXPECT_EQ(std::vector<std::string>(s_calls.end() - 2, s_calls.end()), tail);
        EXPECT_EQ(s_mipmap, c.mipmap);
        if (c.on.empty()) {
            for (int32_t m : s_mask) EXPECT_EQ(m, 1);
        }
        // The cache was given a prepared copy; the caller's bitmap is unchanged.
        ASSERT_NE(s_written, nullptr);
        // The fake check turns its bitmap into 16 bits. Finding that depth in what was written
        // shows that the same copy went through the check first and to the cache afterwards.
        EXPECT_EQ(s_written->bitpixel, 16);
        zu_bitmap_free(s_written);
        s_written = nullptr;
        EXPECT_EQ(b->bitpixel, 32);
        EXPECT_EQ(rawpicture(b), before);
    }
    // Takes the fake services out again so that tests running later do not reach them.
    zu_material3dimports_set(nullptr);
}

}  // namespace
