// The bitmap chunk format: round trips through files, hand-made chunks of the
// older layouts, damaged chunks, and loading and saving by extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_testutil.h"
#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_plugin.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a value low byte first, as the chunk files store it: 8194 is 0x2002 and becomes 02 20 00
// 00. The shifts work on the unsigned copy, so negative sizes and kinds from the damaged cases
// also give their plain two's complement bytes.
Bytes le32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Joins the parts in the order given with nothing between them, so nested calls can build a chunk
// body piece by piece.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The stored size counts the 8 header bytes as well as the payload: a chunk around one le32 value
// says 12, and an empty one says 8. The tag must have at least four characters, because exactly
// four are copied without looking for a terminator.
Bytes chunk(const char* tag, const Bytes& payload)
{
    Bytes out(tag, tag + 4);
    const Bytes size = le32(static_cast<int32_t>(payload.size()) + 8);
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The buffer is first sized by zu_crunch_getsize for the packer to write into. The size variable
// goes in as the source length and comes back as the packed length, to which the buffer is then
// cut.
Bytes packed(const Bytes& data, int32_t method)
{
    Bytes out(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(data.size()))));
    int32_t size = static_cast<int32_t>(data.size());
    EXPECT_EQ(zu_crunch_pack(data.data(), nullptr, out.data(), 0, &size, method), 0);
    out.resize(static_cast<size_t>(size));
    return out;
}

// Pads a short name with zeros, but a name as long as the field or longer fills it with no
// terminator. With n = 16, "first_picture_name" becomes the 16 bytes "first_picture_na", so the
// loader has to end the string itself.
Bytes fixedname(const char* name, size_t n)
{
    Bytes out(n, 0);
    std::memcpy(out.data(), name, std::min(n, std::strlen(name)));  // cut to the field
    return out;
}

// Layout of a packed name: the unpacked length and the packed length as 16-bit little-endian
// numbers, then the method 3 data. The unpacked length counts the terminator, so "pic" stores 4
// and an empty name stores 1.
Bytes packedname(const std::string& name)
{
    const Bytes text(name.c_str(), name.c_str() + name.size() + 1);
    const Bytes p = packed(text, 3);
    const auto n = static_cast<uint16_t>(text.size()), m = static_cast<uint16_t>(p.size());
    return cat({{uint8_t(n), uint8_t(n >> 8), uint8_t(m), uint8_t(m >> 8)}, p});
}

// 256 entries as alpha, red, green, blue: entry i is (i, 255 - i, i / 2, 7).
Bytes entries()
{
    Bytes e(1024);
    for (int32_t i = 0; i < 256; i++) {
        e[size_t(i) * 4] = uint8_t(i);
        e[size_t(i) * 4 + 1] = uint8_t(255 - i);
        e[size_t(i) * 4 + 2] = uint8_t(i / 2);
        e[size_t(i) * 4 + 3] = 7;
    }
    return e;
}

// The sub-chunks of a current-layout BMPK chunk, any of which a case replaces.
struct Layout {
    // The defaults describe a picture that agrees with itself: 3 x 2 pixels at 8 bits are 6 bytes,
    // which is both the SIZE value and the length of pict. A case that alters one of these has to
    // alter the others too, unless the disagreement is what it tests.
    int32_t version = 8194;
    Bytes name = packedname("pic");
    int32_t sizex = 3, sizey = 2, bitpixel = 8, crunch = 0, size = 6;
    // Only the 1024 bytes of entries are packed, not the 16-bit copies that follow them in a
    // bitmap's palette block. Clearing this field leaves the PALE chunk out altogether.
    Bytes pale = packed(entries(), 3);
    Bytes pict = {1, 2, 3, 4, 5, 6};
    bool vers = true, withname = true, withpack = true;

    // Emits the chunks in the order the writer uses, which WriterLayout compares byte for byte, so
    // a change of order here must match the writer. Nothing is derived or checked: SIZE comes from
    // the size field and not from pict, which lets a case declare a length its data does not have.
    Bytes build() const
    {
        Bytes body;
        if (vers) body = cat({body, chunk("VERS", le32(version))});
        if (withname) body = cat({body, chunk("NAME", name)});
        body = cat({body, chunk("SIZX", le32(sizex)), chunk("SIZY", le32(sizey)), chunk("BITP", le32(bitpixel))});
        if (withpack) body = cat({body, chunk("PACK", le32(crunch))});
        body = cat({body, chunk("SIZE", le32(size))});
        if (!pale.empty()) body = cat({body, chunk("PALE", pale)});
        return chunk("BMPK", cat({body, chunk("PICT", pict)}));
    }
};

// Looks for the text anywhere in any line collected so far. Lines stay until host::debugClear, so
// a test that loops over cases clears them first, or an earlier case's message would satisfy a
// later one.
bool consolesaid(const char* text)
{
    for (const auto& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Gives runs of three equal pixels whose value fits a byte, at most 29 * 8 + 1 = 233, and repeats
// it in all four bytes so that each depth gets a non-trivial value. Pixel (3, 0) is 30, or
// 0x1E1E1E1E. The product is unsigned because 233 * 0x01010101 does not fit a signed 32-bit
// integer.
void pattern(zu_tbitmap* b)
{
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++)
            zu_bitmap_setrawpixel(b, x, y, static_cast<int32_t>(0x01010101u * uint32_t(29 * ((x / 3 + y * 5) % 9) + 1)));
}

// Copies the bytes as they are held, without unpacking: for a packed bitmap these are the packed
// bytes and size is their count.
Bytes picture(const zu_tbitmap* b) { return {b->picture, b->picture + b->size}; }

class Bpk : public BitmapTest {
protected:
    // Loads the bytes as the memory file "fixture.bpk".
    zu_tbitmap* loadbytes(const Bytes& bytes)
    {
        // The caller's bytes outlive install, load and uninstall, so the memory file never refers
        // to a vector that is gone. The file is removed even when the load is refused, which lets
        // the next case reuse the name. A refused load gives null and is not passed to keep.
        zu_filememory_directinstall("fixture.bpk", bytes.data(), static_cast<int32_t>(bytes.size()));
        zu_tbitmap* b = zu_bitmap_load("fixture.bpk");
        zu_filememory_uninstall("fixture.bpk");
        if (b) keep(b);
        return b;
    }
    // Reads a whole file in its stored form, to compare with hand-built chunks. Mode 1 opens for
    // reading, where the tests use mode 2 for writing; a file that cannot be opened gives an empty
    // vector.
    Bytes filebytes(const char* name)
    {
        Bytes out(static_cast<size_t>(zu_file_getsize(name)));
        int32_t h = -1;
        if (zu_file_open(name, &h, 1) < 0) return {};
        zu_file_read(h, out.data(), static_cast<int32_t>(out.size()));
        zu_file_close(h);
        return out;
    }
};

TEST_F(Bpk, RoundTripInEveryDepthAndPackingKind)
{
    for (int32_t depth : {8, 12, 15, 16, 24, 32})
        for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " kind " + std::to_string(kind));
            // The directory and the extension are there to be cut: the name that comes back from
            // the file is just "round".
            zu_tbitmap* b = make(29, 19, depth, "some/dir/round.tga");
            pattern(b);
            // Changes one palette entry, so that an 8-bit picture has something of its own to
            // compare after loading. This comes before packing, since kinds 7 to 11 change the
            // depth.
            zu_bitmap_setpalette(b, 3, 1, 2, 3, 4);
            zu_bitmap_crunch(b, kind);
            ASSERT_EQ(b->crunch, kind);
            zu_bitmap_save(b, "round.bpk");
            zu_tbitmap* c = keep(zu_bitmap_load("round.bpk"));
            ASSERT_NE(c, nullptr);
            EXPECT_STREQ(c->name, "round");
            EXPECT_EQ(c->sizex, 29);
            EXPECT_EQ(c->sizey, 19);
            EXPECT_EQ(c->bitpixel, b->bitpixel);
            // The picture comes back as it was held, packed bytes and all.
            EXPECT_EQ(c->crunch, kind);
            EXPECT_EQ(picture(c), picture(b));
            // 8-bit pictures carry their palette; the others load a blank one.
            // (kinds 7 to 11 leave no picture 8 bits deep).
            if (b->bitpixel == 8) {
                EXPECT_EQ(0, std::memcmp(c->palette, b->palette, ZU_BITMAP_PALETTESIZE));
            } else {
                EXPECT_EQ(Bytes(c->palette, c->palette + ZU_BITMAP_PALETTESIZE), Bytes(ZU_BITMAP_PALETTESIZE, 0));
            }
            // Unpacking both must agree exactly even for the lossy kinds, because both start from
            // the same packed bytes. The comparison is between the two bitmaps and not with the
            // pattern, which a lossy kind need not give back.
            zu_bitmap_crunch(b, 0);
            zu_bitmap_crunch(c, 0);
            EXPECT_EQ(picture(c), picture(b));
        }
}

// Pins the exact bytes the writer produces. The picture is given the same values as an untouched
// Layout, so a different chunk order, version, name packing or palette method in the writer makes
// the comparison fail.
TEST_F(Bpk, WriterLayout)
{
    zu_tbitmap* b = make(3, 2, 8, "pic");
    for (int32_t i = 0; i < 6; i++) b->picture[i] = uint8_t(i + 1);
    zu_bitmap_setallpalette(b, entries().data());
    zu_bitmap_save(b, "layout.bpk");
    Layout l;
    EXPECT_EQ(filebytes("layout.bpk"), l.build());

    // A null bitmap writes an empty chunk; save writes no file at all.
    int32_t h = -1;
    ASSERT_GE(zu_file_open("empty.bpk", &h, 2), 0);
    // The empty chunk is the bare 8-byte header. Loading it gives null and not a bitmap without
    // pixels.
    zu_bitmap_savechunck(nullptr, h);
    zu_file_close(h);
    EXPECT_EQ(filebytes("empty.bpk"), chunk("BMPK", {}));
    EXPECT_EQ(loadbytes(chunk("BMPK", {})), nullptr);
    zu_bitmap_save(nullptr, "none.bpk");
    // A file that does not exist reports size 0, which is how these tests show that nothing was
    // written.
    EXPECT_EQ(zu_file_getsize("none.bpk"), 0);
}

TEST_F(Bpk, SubChunksInAnyOrderAndUnknownOnesIgnored)
{
    Layout l;
    // The order is the reverse of the writer's, with VERS last, although the version decides how
    // NAME and PALE are read. The loader therefore has to look chunks up by tag instead of reading
    // them in sequence. Lower-case tags must match too, and the unknown XTRA has to be passed
    // over.
    const Bytes bytes = chunk("bmpk", cat({chunk("PICT", l.pict), chunk("XTRA", {9, 9}), chunk("pale", l.pale),
                                           chunk("SIZE", le32(6)), chunk("PACK", le32(0)), chunk("BITP", le32(8)),
                                           chunk("SIZY", le32(2)), chunk("SIZX", le32(3)), chunk("NAME", l.name),
                                           chunk("VERS", le32(8194))}));
    zu_tbitmap* b = loadbytes(bytes);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "pic");
    // Pixel (2, 1) is byte 1 * 3 + 2 = 5 of the picture, which holds 6.
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 2, 1), 6);
    EXPECT_EQ(get(b, 0, 0), (Argb{1, 254, 0, 7}));  // pixel 1: entry 1
}

// Hand-made chunks of the older layouts.
TEST_F(Bpk, OlderLayouts)
{
    // 256 entries of three bytes, red, green and blue, with values wrapping at 256. Entry 1 is
    // made of bytes 3 to 5: 21, 28, 35.
    Bytes rgb(768);
    for (size_t i = 0; i < 768; i++) rgb[i] = uint8_t(i * 7);
    const Bytes pict = {0, 1, 2, 255, 254, 253};
    // The size chunks shared by the layouts that no longer use HEAD, in the order width, height,
    // depth, pack kind, byte size.
    auto sizes = [](int32_t w, int32_t h, int32_t d, int32_t p, int32_t s) {
        return cat({chunk("SIZX", le32(w)), chunk("SIZY", le32(h)), chunk("BITP", le32(d)), chunk("PACK", le32(p)),
                    chunk("SIZE", le32(s))});
    };
    // The HEAD record holds in one block what later layouts split into chunks: a 16-byte name,
    // then 32-bit values. After the 77, which no check below looks at, come width 3, height 2,
    // depth 8, pack kind 0 and size 6. The name field has no terminator, and the loader keeps 15
    // characters of it.
    const Bytes head = cat({fixedname("first_picture_name", 16), le32(77), le32(3), le32(2), le32(8), le32(0), le32(6)});
    // Extends the 1024 entry bytes by 512, two for each of the 256 entries. The expected palette
    // has copies made from the entries, so a loader that took the stored ones over would fail the
    // comparison.
    Bytes garbled = entries();
    garbled.resize(1536, 0xEE);  // 16-bit copies that disagree with the entries
    // A counted name is a 32-bit length followed by the characters; the length 5 includes the
    // terminator of "name".
    const Bytes counted = cat({le32(5), {'n', 'a', 'm', 'e', 0}});

    struct Case {
        const char* what;
        Bytes chunk;
        const char* name;
        bool rgbpalette;  // else the entries() palette
    };
    const Case cases[] = {
        {"no VERS: HEAD, 3-byte palette", chunk("BMPK", cat({chunk("HEAD", head), chunk("PALE", rgb), chunk("PICT", pict)})),
         "first_picture_n", true},
        {"1281: HEAD", chunk("BMPK", cat({chunk("VERS", le32(1281)), chunk("HEAD", head), chunk("PALE", rgb), chunk("PICT", pict)})),
         "first_picture_n", true},
        {"1285: fixed name, 3-byte palette",
         chunk("BMPK", cat({chunk("VERS", le32(1285)), chunk("NAME", fixedname("fixed", 512)), sizes(3, 2, 8, 0, 6),
                            chunk("PALE", rgb), chunk("PICT", pict)})),
         "fixed", true},
        {"4000: fixed name, raw palette block",
         chunk("BMPK", cat({chunk("VERS", le32(4000)), chunk("NAME", fixedname("block", 512)), sizes(3, 2, 8, 0, 6),
                            chunk("PALE", garbled), chunk("PICT", pict)})),
         "block", false},
        {"6225: counted name, packed palette",
         chunk("BMPK", cat({chunk("VERS", le32(6225)), chunk("NAME", counted), sizes(3, 2, 8, 0, 6),
                            chunk("PALE", packed(entries(), 3)), chunk("PICT", pict)})),
         "name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = loadbytes(c.chunk);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, c.name);
        EXPECT_EQ(b->sizex, 3);
        EXPECT_EQ(b->sizey, 2);
        EXPECT_EQ(b->bitpixel, 8);
        EXPECT_EQ(picture(b), pict);
        // This bitmap exists only for its palette. Filling it through the palette setters also
        // produces the 16-bit copies, so the whole block can be compared at once. Three-byte
        // palettes have no alpha, and 0 is expected for it.
        zu_tbitmap* expect = make(1, 1, 8);
        if (c.rgbpalette)
            for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(expect, i, 0, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
        else zu_bitmap_setallpalette(expect, entries().data());
        // Entries and their 16-bit copies.
        EXPECT_EQ(0, std::memcmp(b->palette, expect->palette, ZU_BITMAP_PALETTESIZE));
    }
}

TEST_F(Bpk, VersionGatesOfThePackingKinds)
{
    // Packed pictures to put into hand-made chunks.
    zu_tbitmap* src = make(16, 8, 16);
    pattern(src);
    const Bytes raw = picture(src);
    // Packs a copy, so src stays raw and each kind starts from the same pixels. The source is
    // already 16 bits deep, the depth the block codecs produce, so the bitpixel of 16 set in the
    // loop below suits every row.
    auto packedas = [&](int32_t kind) {
        zu_tbitmap* c = keep(zu_bitmap_copy(src));
        zu_bitmap_crunch(c, kind);
        EXPECT_EQ(c->crunch, kind);
        return picture(c);
    };
    const Bytes six = packedas(6), ten = packedas(10), eleven = packedas(11);
    // Packing and unpacking once gives the expected pixels for a lossy kind. The same result
    // serves the rows with kind 11, so this test relies on both block codecs giving equal pixels
    // for this pattern.
    zu_tbitmap* codec = keep(zu_bitmap_copy(src));
    zu_bitmap_crunch(codec, 10);
    zu_bitmap_crunch(codec, 0);
    const Bytes lossy = picture(codec);  // what the block codec gives back

    struct Case {
        int32_t version, kind;
        Bytes pict;
        bool loads;
        int32_t kindafter;
        Bytes picture;     // raw picture after unpacking
        const char* said;  // console text, or null
    };
    // The rows sit on both sides of two changes. Kind 6 is unpacked during the load at version
    // 6484 but stays packed at 6485, and kind 11 is refused at 6486 but accepted at 6487. Versions
    // 6300 and 6400 use the old numbering, where the block codecs are 9 and 10 and kind 11 does
    // not exist.
    const Case cases[] = {
        {6300, 10, eleven, true, 0, lossy, nullptr},  // old 10 is codec 11, unpacked at load
        {6300, 9, ten, true, 0, lossy, nullptr},      // old 9 is codec 10
        {6484, 6, six, true, 0, raw, nullptr},        // unpacked at load
        {6300, 11, eleven, false, 0, {}, "obsolete file found!"},
        {6486, 11, eleven, false, 0, {}, "obsolete file found!"},
        {6486, 10, ten, false, 0, {}, "obsolete file found!"},
        {6400, 7, six, false, 0, {}, "cannot be unpacked"},  // old 7 is DCT data, not method 6
        {6485, 6, six, true, 6, raw, nullptr},         // stays packed
        {6487, 11, eleven, true, 11, lossy, nullptr},  // stays packed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " kind " + std::to_string(c.kind));
        host::debugClear();
        Layout l;
        l.version = c.version;
        l.name = c.version < 6225 ? fixedname("p", 512) : packedname("p");
        l.sizex = 16;
        l.sizey = 8;
        l.bitpixel = 16;
        l.crunch = c.kind;
        // SIZE has to be the packed length, since the loader refuses a PICT chunk shorter than
        // that.
        l.size = static_cast<int32_t>(c.pict.size());
        l.pale.clear();
        l.pict = c.pict;
        zu_tbitmap* b = loadbytes(l.build());
        // The message is checked before the null test, because the rows that expect one are
        // refused and leave the loop just below.
        if (c.said) {
            EXPECT_TRUE(consolesaid(c.said));
        }
        if (!c.loads) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->crunch, c.kindafter);
        if (c.kindafter) {
            EXPECT_EQ(picture(b), c.pict);
        }
        // Unpacks the rows that stayed packed and changes nothing for those already raw, so one
        // comparison covers both.
        zu_bitmap_crunch(b, 0);
        EXPECT_EQ(picture(b), c.picture);
    }
}

// Files of the old numbering hold DCT (old 7) and VQ (old 8) data packed
// with method 5; they are unpacked while being loaded.
TEST_F(Bpk, OldNumberingPictureCodecsLoad)
{
    zu_tbitmap* src = make(16, 8, 24);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 16; x++)
            zu_bitmap_drawpixel(src, x, y, 255, 8 * x, 16 * y, 100, 0, 255, 255, 255, 255);
    // Each stream is encoded into a buffer of the size its codec asks for. These are bare codec
    // streams; the method 5 packing of the old files is added when the chunk is built.
    Bytes dct(static_cast<size_t>(zu_bitmap_getdctsize(src)));
    ASSERT_EQ(zu_bitmap_converttodct(src, dct.data()), 0);
    Bytes vq(static_cast<size_t>(zu_bitmap_getvqsize(src, 2)));
    ASSERT_EQ(zu_bitmap_converttovq(src, 2, vq.data()), 0);
    const struct {
        int32_t kind;
        const Bytes& stream;
        bool isdct;
    } cases[] = {{7, dct, true}, {8, vq, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The expected picture is decoded straight from the unpacked stream. Both codecs may lose
        // detail, so the loaded picture is compared with this result and not with src.
        zu_tbitmap* expect = make(16, 8, 24);
        if (c.isdct) ASSERT_EQ(zu_bitmap_convertfromdct(expect, c.stream.data(), 0, int64_t(c.stream.size())), 0);
        else ASSERT_EQ(zu_bitmap_convertfromvq(expect, c.stream.data(), int64_t(c.stream.size())), 0);
        Layout l;
        l.version = 6300;
        l.sizex = 16;
        l.sizey = 8;
        l.bitpixel = 24;
        l.crunch = c.kind;
        l.pict = packed(c.stream, 5);
        l.size = static_cast<int32_t>(l.pict.size());
        l.pale.clear();
        zu_tbitmap* b = loadbytes(l.build());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->crunch, 0);
        EXPECT_EQ(b->bitpixel, 24);
        EXPECT_EQ(picture(b), picture(expect));
    }
}

TEST_F(Bpk, MissingAndDamagedChunks)
{
    struct Case {
        const char* what;
        Layout l;
        const char* said;
    };
    std::vector<Case> cases;
    // Each row edits its own fresh Layout, so changes do not add up from row to row. Keeping the
    // Layout instead of finished bytes lets the loop below rebuild one case in a special way.
    auto add = [&](const char* what, const char* said, auto change) {
        Layout l;
        change(l);
        cases.push_back({what, l, said});
    };
    // Without VERS the loader expects the oldest layout, whose sizes are in a HEAD chunk, and
    // there is none here.
    add("no VERS and no HEAD", "damaged", [](Layout& l) { l.vers = false; });
    add("no NAME", "damaged", [](Layout& l) { l.withname = false; });
    add("no PACK", "obsolete file found!", [](Layout& l) { l.withpack = false; });
    add("no PALE at depth 8", "damaged", [](Layout& l) { l.pale.clear(); });
    add("width 0", "damaged", [](Layout& l) { l.sizex = 0; });
    add("height -2", "damaged", [](Layout& l) { l.sizey = -2; });
    add("depth 13", "damaged", [](Layout& l) { l.bitpixel = 13; });
    // 65536 * 65536 pixels of 4 bytes are 2^34 bytes, which wraps to 0 in 32-bit arithmetic. A
    // packed kind is used because a raw picture would also be compared with its SIZE.
    add("size product overflows", "damaged", [](Layout& l) {
        l.sizex = 65536;
        l.sizey = 65536;
        l.bitpixel = 32;
        l.crunch = 3;
        l.pale.clear();
    });
    // 8192 * 4096 pixels of 2 bytes are 67108864 bytes, exactly 64 MiB, and the added row brings
    // 16384 more. The expected text tells this limit apart from the general damage message.
    add("packed picture above the cap", "picture size or depth", [](Layout& l) {
        l.sizex = 8192;
        l.sizey = 4096;
        l.bitpixel = 16;  // 64 MiB + 1 row too many
        l.sizey += 1;
        l.crunch = 3;
        l.pale.clear();
    });
    add("pack kind 12", "damaged", [](Layout& l) { l.crunch = 12; });
    add("pack kind -1", "damaged", [](Layout& l) { l.crunch = -1; });
    // The six picture bytes are all there, but a raw 3 x 2 picture at 8 bits has to declare 6 and
    // not 5.
    add("raw SIZE is not the raw size", "damaged", [](Layout& l) { l.size = 5; });
    add("packed SIZE 0", "damaged", [](Layout& l) {
        l.crunch = 3;
        l.size = 0;
    });
    add("PICT shorter than SIZE", "damaged", [](Layout& l) { l.pict.pop_back(); });
    // The packed data itself is sound but unpacks to 512 bytes, where the entries need 1024.
    add("palette unpacks short", "damaged", [](Layout& l) { l.pale = packed(Bytes(512, 1), 3); });
    add("palette data damaged", "damaged", [](Layout& l) { l.pale.resize(l.pale.size() / 2); });
    add("counted name too long", "damaged", [](Layout& l) {
        l.version = 6226;
        l.name = cat({le32(600), Bytes(600, 'a')});
    });
    // The count promises 40 characters while only 10 follow in the chunk, so the length must be
    // checked against the chunk and not just against the name field.
    add("counted name past its chunk", "damaged", [](Layout& l) {
        l.version = 6226;
        l.name = cat({le32(40), Bytes(10, 'a')});
    });
    add("packed name too long", "damaged", [](Layout& l) { l.name = packedname(std::string(600, 'a')); });
    // Drops the last packed byte, so the packed length stored in the name's header reaches one
    // byte past the chunk.
    add("packed name past its chunk", "damaged", [](Layout& l) { l.name.resize(l.name.size() - 1); });
    add("short fixed name", "damaged", [](Layout& l) {
        l.version = 6000;
        l.name = fixedname("x", 100);
    });
    // The version set here does not reach the file, because the loop below recognises this row by
    // its label and writes VERS itself. If the label changes, the string compared there must
    // change with it.
    add("short VERS", "damaged", [](Layout& l) { l.version = 0; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::debugClear();
        Bytes bytes = c.l.build();
        if (std::string(c.what) == "short VERS") {
            // VERS holding two bytes only.
            Layout l = c.l;
            l.vers = false;
            const Bytes rest = l.build();
            // The two bytes are the low half of 8194. Skipping the first 8 bytes of rest removes
            // the old BMPK header, and chunk then writes a new one whose size includes the short
            // VERS.
            bytes = chunk("BMPK", cat({chunk("VERS", {0x02, 0x20}), Bytes(rest.begin() + 8, rest.end())}));
        }
        EXPECT_EQ(loadbytes(bytes), nullptr);
        EXPECT_TRUE(consolesaid(c.said));
    }
    // Nothing open is left behind by a failed read.
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
}

TEST_F(Bpk, NamesAndPalettesOfOtherDepths)
{
    Layout l;
    // The packed text is a lone terminator, which is valid data; the loader puts a default name in
    // place of the empty one.
    l.name = packedname("");
    zu_tbitmap* b = loadbytes(l.build());
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "null_picture");

    // A 24-bit chunk has no PALE and loads with an all-zero palette block.
    Layout t;
    t.bitpixel = 24;
    t.size = 18;
    // 3 x 2 pixels at 3 bytes each.
    t.pict = Bytes(18, 9);
    t.pale.clear();
    zu_tbitmap* c = loadbytes(t.build());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Bytes(c->palette, c->palette + ZU_BITMAP_PALETTESIZE), Bytes(ZU_BITMAP_PALETTESIZE, 0));

    // A 511-character name survives; the fixed field is cut at 511.
    zu_tbitmap* n = make(1, 1, 16);
    // With its terminator this fills 512 bytes, the length the fixed name field also has, so it is
    // the longest name that comes back whole.
    const std::string longname(511, 'q');
    zu_bitmap_setname(n, longname.c_str());
    zu_bitmap_save(n, "long.bpk");
    zu_tbitmap* m = keep(zu_bitmap_load("long.bpk"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::string(m->name), longname);
    Layout f;
    f.version = 6000;
    // All 512 bytes are letters and no terminator is stored, so the loader has to give up the last
    // one. Version 6000 reads the palette as a raw block, which is why pale is replaced as well.
    f.name = Bytes(512, 'w');
    f.pale = Bytes(ZU_BITMAP_PALETTESIZE, 0);
    zu_tbitmap* w = loadbytes(f.build());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w->name), std::string(511, 'w'));
}

// Two bitmaps one after the other in one file, and one inside another chunk.
TEST_F(Bpk, ChunksInsideOtherFiles)
{
    zu_tbitmap* a = make(2, 2, 32, "first");
    zu_tbitmap* b = make(3, 1, 16, "second");
    int32_t h = -1;
    ASSERT_GE(zu_file_open("pair.dat", &h, 2), 0);
    zu_bitmap_savechunck(a, h);
    zu_bitmap_savechunck(b, h);
    // MATL stays open while NOTE and the bitmap are written into it, and the closes run from the
    // inside out: the first ends NOTE, the second MATL. NOTE comes first so that the search for
    // the bitmap has another child to pass over.
    zu_filechunck_openwrite(h, "MATL");
    zu_filechunck_openwrite(h, "NOTE");
    zu_filechunck_writeint(h, 5);
    zu_filechunck_close(h);
    zu_bitmap_savechunck(b, h);
    zu_filechunck_close(h);
    zu_file_close(h);

    const int32_t size = zu_file_getsize("pair.dat");
    ASSERT_GE(zu_file_open("pair.dat", &h, 1), 0);
    zu_tbitmap* first = keep(zu_bitmap_loadchunck(h, size, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "first");
    // The second starts where the first ends.
    const Bytes all = filebytes("pair.dat");
    // Bytes 4 to 7 are the size field of the first chunk. It counts the header, so its value is
    // also the offset at which the second chunk starts.
    const int32_t firstsize = all[4] | all[5] << 8 | all[6] << 16 | all[7] << 24;
    zu_tbitmap* second = keep(zu_bitmap_loadchunck(h, size, firstsize));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name, "second");
    // Inside an open chunk the search runs among its children.
    ASSERT_GE(zu_filechunck_openread(h, size, "MATL", 0), 0);
    zu_tbitmap* inner = keep(zu_bitmap_loadchunck(h, size, 0));
    // Both closes come before the null check, so a failed assertion leaves neither the chunk nor
    // the file open.
    zu_filechunck_close(h);
    zu_file_close(h);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->sizex, 3);
    EXPECT_EQ(picture(inner), picture(b));
}

TEST_F(Bpk, LoadAndSaveByExtension)
{
    zu_tbitmap* b = make(4, 4, 24, "stored");
    pattern(b);
    zu_bitmap_save(b, "pic.bpk");
    // By its own extension, in any case.
    zu_tbitmap* c = keep(zu_bitmap_loadall("PIC.BPK"));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "stored");
    // An unknown extension falls back to the same name as .bpk, which keeps
    // its stored name.
    zu_tbitmap* d = keep(zu_bitmap_loadall("pic.xyz"));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "stored");
    EXPECT_EQ(picture(d), picture(b));
    // Neither this file nor other.bpk exists, so the fallback has nothing to load.
    EXPECT_EQ(zu_bitmap_loadall("other.xyz"), nullptr);
    EXPECT_EQ(zu_bitmap_loadall(nullptr), nullptr);

    // An empty .bpk is not tried: no line about its chunk, no handle left.
    zu_filememory_directinstall("void.bpk", "", 0);
    host::debugClear();
    // The fallback leads to void.bpk, whose length is 0.
    EXPECT_EQ(zu_bitmap_loadall("void.gif"), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
    zu_filememory_uninstall("void.bpk");

    // An extension no writer claims is saved as a bitmap chunk file.
    zu_bitmap_saveall(b, "pic.pcx");
    zu_tbitmap* e = keep(zu_bitmap_load("pic.pcx"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(picture(e), picture(b));
    zu_bitmap_saveall(b, "again.BPK");
    EXPECT_NE(zu_file_getsize("again.BPK"), 0);
    zu_bitmap_saveall(nullptr, "none.bpk");
    EXPECT_EQ(zu_file_getsize("none.bpk"), 0);
}

// A plug-in's picture format: the native callbacks named
// "zu_bitmap_extensionload" and "zu_bitmap_extensionsave" are asked for their
// extension and the one that names the file's runs on it.
zu_tbitmap* s_pluginmade = nullptr;
// The callbacks record their calls here in order. It outlives a single test, so it is cleared
// before each sequence that is checked.
std::vector<std::string> s_plugincalls;

// One callback serves two requests, told apart by parameter 1. If that is a buffer, the callback
// only writes its extension there and returns null; otherwise parameter 0 is the file name and the
// bitmap is returned. The extension is given in capitals, so matching it with "pic.xyz" must
// ignore case.
void* pluginload()
{
    if (auto* buffer = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) {
        std::strcpy(buffer, "XYZ");
        s_plugincalls.push_back("ext");
        return nullptr;
    }
    const auto* name = static_cast<const char*>(zu_plugin_callbackgetvoidparameter(0));
    s_plugincalls.push_back(std::string("load ") + (name ? name : ""));
    return s_pluginmade;
}

// Claims a different extension and records only an actual load, so "other ran" in the list would
// mean the wrong plug-in was chosen. Its extension query leaves no entry, which is why the test
// expects a single "ext".
void* otherload()
{
    if (auto* buffer = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) std::strcpy(buffer, "abc");
    else s_plugincalls.push_back("other ran");
    return nullptr;
}

// The buffer is parameter 2 here, because a save already uses 0 for the bitmap and 1 for the file
// name.
void* pluginsave()
{
    if (auto* buffer = static_cast<char*>(zu_plugin_callbackgetvoidparameter(2))) {
        std::strcpy(buffer, "xyz");
        return nullptr;
    }
    const auto* b = static_cast<zu_tbitmap*>(zu_plugin_callbackgetvoidparameter(0));
    const auto* name = static_cast<const char*>(zu_plugin_callbackgetvoidparameter(1));
    s_plugincalls.push_back(std::string("save ") + (b ? b->name : "") + " " + (name ? name : ""));
    return nullptr;
}

TEST_F(Bpk, PluginFormatsThroughTheNativeCallbacks)
{
    s_plugincalls.clear();
    s_pluginmade = make(2, 2, 32, "plugged");
    // Two loaders are registered under names that differ only in case, and the one for this file
    // goes in second. The load must still reach it, so names are matched without regard to case
    // and one loader does not replace the other.
    zu_plugin_callbackinsert("zu_bitmap_extensionload", reinterpret_cast<void*>(&otherload), 1);
    zu_plugin_callbackinsert("ZU_BITMAP_EXTENSIONLOAD", reinterpret_cast<void*>(&pluginload), 1);
    zu_plugin_callbackinsert("zu_bitmap_extensionsave", reinterpret_cast<void*>(&pluginsave), 1);
    // The caller gets the very pointer the plug-in returned, not a copy.
    EXPECT_EQ(zu_bitmap_loadall("pic.xyz"), s_pluginmade);
    EXPECT_EQ(s_plugincalls, (std::vector<std::string>{"ext", "load pic.xyz"}));
    // The engine's own formats never reach the plug-ins.
    s_plugincalls.clear();
    EXPECT_EQ(zu_bitmap_loadall("missing.bpk"), nullptr);
    EXPECT_TRUE(s_plugincalls.empty());

    zu_bitmap_saveall(s_pluginmade, "out.xyz");
    EXPECT_EQ(s_plugincalls, (std::vector<std::string>{"save plugged out.xyz"}));
    EXPECT_EQ(zu_file_getsize("out.xyz"), 0);  // the plug-in wrote it, not the engine
    // The extension abc is claimed by a loader only, and that does not count when saving.
    zu_bitmap_saveall(s_pluginmade, "out.abc");  // no saver claims it: a bitmap chunk file
    EXPECT_NE(zu_file_getsize("out.abc"), 0);
    // Removes the callbacks, which would otherwise still be registered when later tests load or
    // save.
    zu_plugin_callbackfree();
}

// A file of a few hundred bytes that declares a picture the heap cannot hold
// is refused when it loads, not at its first pixel.
TEST_F(Bpk, DeclaredSizesBeyondTheHeapAreRefused)
{
    Layout l;
    l.sizex = 11;
    // 11 * 917513 * 4 is 40370572, the number expected in the message below. The file itself stays
    // small because the picture is declared as packed, so only the declared dimensions show how
    // much memory it would need.
    l.sizey = 917513;  // 40 MB at 32 bits; the tests' heap holds 16 MiB
    l.bitpixel = 32;
    l.crunch = 3;
    l.pale.clear();
    l.pict = packed(Bytes(700, 9), 3);
    l.size = static_cast<int32_t>(l.pict.size());
    host::debugClear();
    EXPECT_EQ(loadbytes(l.build()), nullptr);
    EXPECT_TRUE(consolesaid("zu_bitmap_loadchunck() error: a size of 40370572 bytes is more than the memory holds!"));
    // One that fits loads, and its damaged data gives a blank picture at first use.
    l.sizey = 1000;
    zu_tbitmap* b = loadbytes(l.build());
    ASSERT_NE(b, nullptr);
    int32_t a = 0, r = 0, g = 0, bl = 0;
    // Reads the last pixel, far beyond the 700 bytes the data provides. The read unpacks first, so
    // it finds a raw picture of full size.
    zu_bitmap_getpixel(b, 10, 999, &a, &r, &g, &bl);
    EXPECT_EQ(b->crunch, 0);
}

}  // namespace
