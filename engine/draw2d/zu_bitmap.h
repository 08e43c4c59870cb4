// Bitmap module: the engine's picture object.
//
// A zu_tbitmap is a named picture of 8 (paletted), 12 (ARGB4444), 15 (ARGB1555),
// 16 (RGB565), 24 (R, G, B bytes) or 32 (A, R, G, B bytes) bits per pixel, with a
// 256-entry palette and a picture that may be held packed. Rows run top to bottom
// without padding; multi-byte pixels are stored low byte first and are always
// accessed byte by byte, whatever the host's byte order.
//
// The module is split over several implementation files sharing this header:
//   zu_bitmap.cpp          record, lifecycle, names, single pixels, palettes, facade
//   zu_bitmap_convert.cpp  alpha tests, depth conversion, reduction, dithering,
//                          colour count and the single-pixel converters
//   zu_bitmap_zutc.cpp     the zutc texture block codec
//   zu_bitmap_dct.cpp      the DCT picture codec
//   zu_bitmap_vq.cpp       block tables, the codebook generator and the vector
//                          quantisation codec
//   zu_bitmap_draw.cpp     pixel, line and box drawing in the twelve draw modes
//   zu_bitmap_blit.cpp     block, zoom, rotozoom, brush line and text blits
//   zu_bitmap_resize.cpp   canvas change and the two resamplers
//   zu_bitmap_pack.cpp     packing kinds 0 to 11 and lazy unpacking
//   zu_bitmap_bpk.cpp      the BMPK chunk format, load and save by extension
//   zu_bitmap_format.cpp   what the foreign-format readers share (whole-file
//                          reads, checks, console lines)
//   zu_bitmap_bpq.cpp      the older paint format .bpq and the texture cache .txc
//   zu_bitmap_iffpcx.cpp   IFF (PBM) and PCX pictures
//   zu_bitmap_gif.cpp      GIF pictures and the LZW coder
//   zu_bitmap_tgabmp.cpp   TGA and BMP pictures
//   zu_bitmap_dds.cpp      DDS surfaces of DXT1, DXT3 and DXT5 blocks
//   zu_bitmap_filter.cpp   smoothing, height and normal maps, shifts, flips and
//                          quarter turns
//
// Decisions of this module:
// - zu_bitmap_reset() brings the module state to what zu_bitmap_install() sets
//   (write mask 15), because the kernel installs the module before anything can
//   draw; tests therefore start with every channel writable.
// - The line and the box take their colour unclamped from the caller; channels
//   are clamped to 0..255 before the mode so that no arithmetic can overflow
//   and no stored field can spill into its neighbour.
// - The zoom and the rotozoom copy the source for a mode number outside 0..11,
//   like the block; zoom samples that would fall outside the source bitmap are
//   not drawn.
#pragma once
#include <cstdint>

#include "zu_owner.h"

using zu_tbitmapdeletecallback = void (*)(void* owner);

// Largest picture (raw bytes) a bitmap file may declare: 4096 x 4096 at 32 bits.
constexpr int64_t ZU_BITMAP_MAXPICTURE = int64_t(64) << 20;

struct zu_tbitmap {
    char name[512];
    void* owner;                            // facade that owns the record, or null
    zu_tbitmapdeletecallback deletecallback;  // called with the owner on destruction
    int32_t refcount;                       // 0 on creation; destroyed below 0
    int32_t sizex;
    int32_t sizey;
    int32_t bitpixel;                       // 8, 12, 15, 16, 24 or 32
    int32_t crunch;                         // pack kind, 0 = raw
    int32_t size;                           // byte size of the picture as held
    uint8_t* palette;                       // 256 x ARGB bytes, then 256 RGB565 copies
    uint8_t* picture;
};

// The bitmap's count keeps its stored name.
template <>
struct zu_owner_members<zu_tbitmap> {
    static constexpr auto owner = &zu_tbitmap::owner;
    static constexpr auto callback = &zu_tbitmap::deletecallback;
    static constexpr auto count = &zu_tbitmap::refcount;
};

// Byte size of the palette block and offset of its 16-bit copies.
constexpr int32_t ZU_BITMAP_PALETTESIZE = 1536;
constexpr int32_t ZU_BITMAP_PALETTE16 = 1024;

// Module state: the channel write mask (bit 1 alpha, 2 red, 4 green, 8 blue)
// and the work block of the DCT codec.
struct zu_tglobalbitmap {
    int32_t flag;
    int32_t dctwork[64];
};
extern zu_tglobalbitmap* ptr_tglobalbitmap;

// --- module ---
void zu_bitmap_install();
void zu_bitmap_uninstall();
void zu_bitmap_reset();
// Lends the compression module the bitmaps of its block packer and the
// coders of its methods 7 to 9 (the picture codecs, zu_bitmapimports.h); the
// registration outlives the module's resets.
void zu_bitmap_link();
int32_t zu_bitmap_getglobalflag();
void zu_bitmap_setglobalflag(int32_t mask);

// --- record and lifecycle ---
void* zu_bitmap_getparentclass(zu_tbitmap* b);
void zu_bitmap_setparentclass(zu_tbitmap* b, void* owner, zu_tbitmapdeletecallback callback);
zu_tbitmap* zu_bitmap_create(const char* name, int32_t width, int32_t height, int32_t depth);
zu_tbitmap* zu_bitmap_copy(zu_tbitmap* b);
zu_tbitmap* zu_bitmap_merge(zu_tbitmap* dst, zu_tbitmap* src);
void zu_bitmap_free(zu_tbitmap* b);
char* zu_bitmap_getname(zu_tbitmap* b);
void zu_bitmap_setname(zu_tbitmap* b, const char* text);
int32_t zu_bitmap_getsizex(zu_tbitmap* b);
int32_t zu_bitmap_getsizey(zu_tbitmap* b);
int32_t zu_bitmap_getsize(zu_tbitmap* b);
int32_t zu_bitmap_getbitpixel(zu_tbitmap* b);
int32_t zu_bitmap_getcrunch(zu_tbitmap* b);
uint8_t* zu_bitmap_getpicture(zu_tbitmap* b);
uint8_t* zu_bitmap_getptrpalette(zu_tbitmap* b);
int32_t zu_bitmap_calculatepixelsize(int32_t width, int32_t height, int32_t depth);
int32_t zu_bitmap_getrawpixel(zu_tbitmap* b, int32_t x, int32_t y);
void zu_bitmap_setrawpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t value);
void zu_bitmap_getpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t* alpha, int32_t* red, int32_t* green,
                        int32_t* blue);

// --- bitmap chunk files (zu_bitmap_bpk.cpp) ---
// The reader takes the BMPK chunk found at or after offset start inside the
// chunk open in the file (or the file's top level up to end); null, with a
// console line, for a missing or damaged chunk. The writer writes the picture
// as held (packed or not); a null bitmap writes an empty BMPK chunk.
zu_tbitmap* zu_bitmap_loadchunck(int32_t file, int32_t end, int32_t start);
void zu_bitmap_savechunck(zu_tbitmap* b, int32_t file);
zu_tbitmap* zu_bitmap_load(const char* name);
void zu_bitmap_save(zu_tbitmap* b, const char* name);
// Load and save by the name's extension. An extension the engine does not read
// or write is offered to the native callbacks named "zu_bitmap_extensionload"
// and "zu_bitmap_extensionsave" (zu_plugin.h): asked with parameter 1 (load)
// or 2 (save) a text buffer, a callback writes its extension there; the one
// that names the file's extension runs with parameter 0 the file name (load,
// its pointer result is the bitmap) or parameters 0 and 1 the bitmap and the
// file name (save).
zu_tbitmap* zu_bitmap_loadall(const char* name);
void zu_bitmap_saveall(zu_tbitmap* b, const char* name);

// --- packing kinds (zu_bitmap_pack.cpp) ---
// Converts the picture to the kind (0 unpacks); nothing for a kind outside
// 0..11 or the kind already held. A packing that cannot be done leaves the
// picture raw.
void zu_bitmap_crunch(zu_tbitmap* b, int32_t kind);
// Unpack kinds 1..11 (decrunchv1: the old numbering 1..10); nothing for other
// kinds. Answer 0, or -1 when the picture could not be unpacked: it is then a
// zero-filled raw picture (or none, when even that could not be allocated).
int32_t zu_bitmap_decrunch(zu_tbitmap* b);
int32_t zu_bitmap_decrunchv1(zu_tbitmap* b);
// The coders of compression methods 7 to 9 (zu_crunch.h), which the bitmap
// module lends the compression module with its bitmaps (zu_bitmap_link): the
// w x h host-order RGB565 picture packed as packing kind 7, 8 or 9 into at
// most room bytes (the packed size, or -1), and n such bytes unpacked again (0,
// or -1 for damaged data).
int32_t zu_bitmap_packmethodpicture(int32_t kind, const uint16_t* picture, int32_t w, int32_t h, uint8_t* destination,
                                    int32_t room);
int32_t zu_bitmap_unpackmethodpicture(int32_t kind, const uint8_t* source, int32_t n, uint16_t* destination,
                                      int32_t w, int32_t h);

// --- picture codecs (zu_bitmap_zutc.cpp, zu_bitmap_dct.cpp, zu_bitmap_vq.cpp) ---
// None of the streams carries a header: the caller keeps width, height, the
// block kind or size and whether alpha was coded. Sizes are in bytes, 0 for a
// null bitmap or a kind the codec does not have. Encoders read the picture
// (unpacking it first) and write exactly the size's bytes into the caller's
// buffer. Decoders take the length of the stream they are given as their last
// argument; they set the bitmap's depth (24 bits, or 32 with alpha), then
// refuse a stream shorter than the picture needs with a console line, leaving
// the picture zero-filled. Without a length (ZU_BITMAP_ENCODEDLENGTH) the
// stream is taken to hold what the encoder writes for the bitmap's size, as
// the buffers of a caller that encoded it do; any other negative length is
// refused. They answer 0, or -1 when they decoded nothing.
constexpr int64_t ZU_BITMAP_ENCODEDLENGTH = -1;

// zutc blocks: kinds 0 (4x4, 8 bytes), 1 and 2 (4x4 with alpha, 16 bytes), 3
// (8x8, 24 bytes) and 4 (8x8 with alpha, 28 bytes); -1 chooses 2 or 0 and -2
// chooses 4 or 3 by zu_bitmap_isalphapresent. The encoder answers the kind it
// used (a kind outside -2..4 is answered unchanged and nothing is written);
// the decoder takes kinds 0 to 4 only.
int64_t zu_bitmap_getzutcsize(zu_tbitmap* b, int32_t kind);
int32_t zu_bitmap_converttozutc(zu_tbitmap* b, uint8_t* buffer, int32_t kind);
int32_t zu_bitmap_convertfromzutc(zu_tbitmap* b, const uint8_t* buffer, int32_t kind,
                                  int64_t length = ZU_BITMAP_ENCODEDLENGTH);

// DCT blocks: 8x8 pixels, 32 coefficients per channel as signed bytes (96
// bytes a block, 128 with alpha). The encoder answers 1 when it coded alpha.
// The block transforms work in place on the module's one work buffer of 64
// integers (samples in natural order, coefficients in zigzag order).
extern const int32_t zu_bitmap_dctsort[64];                // natural index of the k-th zigzag entry
extern const float zu_bitmap_dctluminancequantizer[64];    // natural order
void zu_bitmap_blockconverttodct();
void zu_bitmap_blockconvertfromdct();
int32_t zu_bitmap_readdctblock(int32_t x, int32_t y);      // entry 8y + x, 0 outside 0..7
void zu_bitmap_writedctblock(int32_t x, int32_t y, int32_t value);
int32_t* zu_bitmap_getdctbuffer();
int64_t zu_bitmap_getdctsize(zu_tbitmap* b);
int32_t zu_bitmap_converttodct(zu_tbitmap* b, uint8_t* buffer);
int32_t zu_bitmap_convertfromdct(zu_tbitmap* b, const uint8_t* buffer, int32_t alpha,
                                 int64_t length = ZU_BITMAP_ENCODEDLENGTH);

// Vector quantisation with block size n (1, 2 or 4): a codebook of 256
// blocks of 16-bit colours (RGB565, or ARGB4444 with alpha; high byte first)
// and one codeword number per picture block. The encoder answers 1 when it
// coded alpha (-1 when it ran out of memory and wrote nothing); the decoder
// reads block size 2 into a 24-bit (no alpha) or 32-bit (alpha) bitmap and
// refuses any other depth.
int64_t zu_bitmap_getvqsize(zu_tbitmap* b, int32_t n);
int32_t zu_bitmap_converttovq(zu_tbitmap* b, int32_t n, uint8_t* buffer);
int32_t zu_bitmap_convertfromvq(zu_tbitmap* b, const uint8_t* buffer, int64_t length = ZU_BITMAP_ENCODEDLENGTH);

// Block tables of the vector quantiser: block size n and a growable array of
// cells, each 16 pixels of alpha, red, green and blue bytes (pixel x, y at
// x + y n, the first n x n used) followed by a 32-bit codeword index.
constexpr int32_t ZU_BITMAP_VQCELL = 68;
constexpr int32_t ZU_BITMAP_VQINDEX = 64;
struct zu_txarray;
struct zu_tvqtable {
    int32_t n;
    zu_txarray* blocks;
};
zu_tvqtable* zu_bitmap_newvqtable(int32_t n);  // a size other than 1, 2 or 4 becomes 2
void zu_bitmap_freevqtable(zu_tvqtable* table);
void zu_bitmap_addvqblock(zu_tvqtable* table, int32_t count);  // zeroed blocks at the end
int32_t zu_bitmap_getvqnbblock(zu_tvqtable* table);
// One pixel of a block; all four 0 for a null table, x or y outside 0..n-1 or
// a block past the end (set: nothing then; each value cut to 8 bits).
void zu_bitmap_getvqcolor(zu_tvqtable* table, int32_t block, int32_t x, int32_t y, int32_t* alpha, int32_t* red,
                          int32_t* green, int32_t* blue);
void zu_bitmap_setvqcolor(zu_tvqtable* table, int32_t block, int32_t x, int32_t y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue);
int32_t zu_bitmap_getvqindex(zu_tvqtable* table, int32_t block);
// Error between two cells' pixels for block size n (1 to 4; 0 for another).
int32_t zu_bitmap_generatevqgeterror(const uint8_t* a, const uint8_t* b, int32_t n);
// Fills the codebook with count codewords (farthest-point seeding, one
// averaging pass) and gives every block its nearest codeword's index.
void zu_bitmap_generatevq(zu_tvqtable* blocks, zu_tvqtable* codebook, int32_t count);

// --- palette ---
void zu_bitmap_getpalette(zu_tbitmap* b, int32_t i, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_bitmap_setpalette(zu_tbitmap* b, int32_t i, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_bitmap_setallpalette(zu_tbitmap* b, const uint8_t* table);
void zu_bitmap_updatepalette(zu_tbitmap* b);
void zu_bitmap_changepalette(zu_tbitmap* b, int32_t i, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_bitmap_changeallpalette(zu_tbitmap* b, const uint8_t* table);

// --- alpha tests and conversion ---
int32_t zu_bitmap_isalphapresent(zu_tbitmap* b);
int32_t zu_bitmap_isalphapresentfast(zu_tbitmap* b);
void zu_bitmap_convert(zu_tbitmap* b, int32_t depth);
void zu_bitmap_convert8(zu_tbitmap* b);
void zu_bitmap_convert12(zu_tbitmap* b);
void zu_bitmap_convert15(zu_tbitmap* b);
void zu_bitmap_convert16(zu_tbitmap* b);
void zu_bitmap_convert24(zu_tbitmap* b);
void zu_bitmap_convert32(zu_tbitmap* b);
void zu_bitmap_fastconvert8(zu_tbitmap* b);
void zu_bitmap_limitcolor(zu_tbitmap* b, int32_t n);
void zu_bitmap_dither(zu_tbitmap* b, zu_tbitmap* reference);
int32_t zu_bitmap_getnbcolor(zu_tbitmap* b);

// --- single-pixel converters (plain 16-bit forms are the stored little-endian
// words; the "cpu" forms are the same two bytes swapped) ---
int32_t zu_bitmap_pixelconvert24to8(int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert8to24(int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert24to16(int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert16to24(int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert24to15(int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert15to24(int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert16to15(int32_t v);
int32_t zu_bitmap_pixelconvert15to16(int32_t v);
int32_t zu_bitmap_pixelconvert32to12(int32_t a, int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert12to32(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert32to15(int32_t a, int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert15to32(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
void zu_bitmap_pixelconvertrgbtoyuv(int32_t r, int32_t g, int32_t b, int32_t* y, int32_t* u, int32_t* v);
void zu_bitmap_pixelconvertyuvtorgb(int32_t y, int32_t u, int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvertyuv24to8(int32_t y, int32_t u, int32_t v);
void zu_bitmap_pixelconvertyuv8to24(int32_t c, int32_t* y, int32_t* u, int32_t* v);
int32_t zu_bitmap_pixelconvertyuv24to16(int32_t y, int32_t u, int32_t v);
void zu_bitmap_pixelconvertyuv16to24(int32_t c, int32_t* y, int32_t* u, int32_t* v);
int32_t zu_bitmap_pixelconvert24to16cpu(int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert16to24cpu(int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert24to15cpu(int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert15to24cpu(int32_t v, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert32to12cpu(int32_t a, int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert12to32cpu(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvert32to15cpu(int32_t a, int32_t r, int32_t g, int32_t b);
void zu_bitmap_pixelconvert15to32cpu(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
int32_t zu_bitmap_pixelconvertyuv24to16cpu(int32_t y, int32_t u, int32_t v);
void zu_bitmap_pixelconvertyuv16to24cpu(int32_t c, int32_t* y, int32_t* u, int32_t* v);

// --- resizing ---
void zu_bitmap_setsize(zu_tbitmap* b, int32_t width, int32_t height);
void zu_bitmap_fastchangesize(zu_tbitmap* b, int32_t width, int32_t height);
void zu_bitmap_changesize(zu_tbitmap* b, int32_t width, int32_t height);

// --- drawing (draw modes 0..11, see zu_drawmode.h) ---
void zu_bitmap_drawpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_bitmap_drawline(zu_tbitmap* b, float x1, float y1, float x2, float y2, int32_t alpha, int32_t red,
                        int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                        int32_t mblue);
void zu_bitmap_drawbox(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red,
                       int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                       int32_t mblue);

// --- blits ---
void zu_bitmap_drawbitmap(zu_tbitmap* dst, int32_t x, int32_t y, zu_tbitmap* src, int32_t mode, int32_t malpha,
                          int32_t mred, int32_t mgreen, int32_t mblue);
void zu_bitmap_drawbitmapblock(zu_tbitmap* dst, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                               int32_t height, zu_tbitmap* src, int32_t mode, int32_t malpha, int32_t mred,
                               int32_t mgreen, int32_t mblue);
void zu_bitmap_drawbitmapzoom(zu_tbitmap* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                              int32_t sw, int32_t sh, zu_tbitmap* src, int32_t mode, int32_t malpha, int32_t mred,
                              int32_t mgreen, int32_t mblue);
void zu_bitmap_drawbitmaprotozoom(zu_tbitmap* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh, int32_t angle, zu_tbitmap* src, int32_t mode,
                                  int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_bitmap_drawbitmapline(zu_tbitmap* dst, float x1, float y1, float x2, float y2, zu_tbitmap* brush,
                              int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_bitmap_drawtext(zu_tbitmap* dst, int32_t x, int32_t y, const char* text, int32_t font, int32_t mode,
                        int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);

// A font as the text drawing reads it: the glyph picture (characters 32 and
// up in rows of cells), the cell size and the advance width of each of the
// 128 character codes. The toolkit's font registry answers the query (its
// import table, zu_toolkitimports.h); without it (or for a font it does not
// know) no text is drawn.
struct zu_tbitmapfont {
    zu_tbitmap* bitmap;
    int32_t sizex;
    int32_t sizey;
    const uint8_t* widths;
};

// --- foreign image formats ---
// Readers take a file name and answer a new record named after the file (its
// name part without the extension), or null: silently when the file cannot be
// opened, with a console line when it exists but is refused (a variant the
// reader does not take, or damaged data). Every size, count, offset and run
// is checked against the bytes the file really holds; no reader ever reads
// past the file or writes past the picture.
zu_tbitmap* zu_bitmap_loadbpq(const char* name);
zu_tbitmap* zu_bitmap_loadtxc(const char* name);
zu_tbitmap* zu_bitmap_loadiff(const char* name);  // ".iff" and ".lbm", form type PBM
zu_tbitmap* zu_bitmap_loadpcx(const char* name);
zu_tbitmap* zu_bitmap_loadgif(const char* name);
zu_tbitmap* zu_bitmap_loadtga(const char* name);
zu_tbitmap* zu_bitmap_loadbmp(const char* name);
zu_tbitmap* zu_bitmap_loaddds(const char* name);
// Writers work on a copy of the bitmap (the caller's is left as it was) and
// replace the file only once it is written; nothing for a null bitmap.
void zu_bitmap_savebpq(zu_tbitmap* b, const char* name);
void zu_bitmap_savetxc(zu_tbitmap* b, const char* name);
void zu_bitmap_savegif(zu_tbitmap* b, const char* name);
void zu_bitmap_savetga(zu_tbitmap* b, const char* name);

// Run-length decoders: read at most insize bytes at *source, write exactly
// outsize bytes at *destination, advance both pointers past what they used.
// Answer 0, or -1 when the input ends (or a run would not fit) before the
// output is full; what was decoded stays written.
// IFF ByteRun1: n above 128 repeats the next byte 257 - n times, else copies n + 1 bytes.
int32_t zu_bitmap_iffdecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t insize);
// PCX: a byte above 192 repeats the next byte (byte - 192) times, else is a pixel.
int32_t zu_bitmap_pcxdecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t insize);
// TGA packets of pixelsize-byte pixels: h of 128 or more repeats one pixel
// (h & 127) + 1 times, else h + 1 pixels follow.
int32_t zu_bitmap_tgadecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t pixelsize,
                              int32_t insize);
// GIF LZW image data (minimum code size byte, then sub-blocks) into a
// width x height 8-bit picture, interlaced when flags has bit 0x40. Answers
// the number of rows completed; rows never reached are left as they were.
int32_t zu_bitmap_gifdecrunch(const uint8_t* data, int32_t size, uint8_t* picture, int32_t width, int32_t height,
                              int32_t flags);
// Finds the IFF chunk with the tag (any case) by scanning the file byte by
// byte from *start while below *end. Answers 0 with *start at the tag and *end
// past the chunk, or -1 (not found, a range outside the file, or a chunk that
// runs past the file's end).
int32_t zu_bitmap_findchunkiff(const char* name, const char* tag, int32_t* start, int32_t* end);

// --- filters, flips and rotations (zu_bitmap_filter.cpp) ---
// Each works in place and does nothing for a null bitmap (the fast variants:
// for a null destination or source). The fast variants read from a source the
// caller holds; given the destination itself as source they work from a
// private copy, like their in-place twins.
void zu_bitmap_smooth(zu_tbitmap* b);
void zu_bitmap_smoothmore(zu_tbitmap* b);
void zu_bitmap_heighttonormalmap(zu_tbitmap* b);
void zu_bitmap_normaltoheightmap(zu_tbitmap* b);
void zu_bitmap_heighttoembossbumpmap1(zu_tbitmap* b);
void zu_bitmap_heighttoembossbumpmap2(zu_tbitmap* b);
// dst(x, y) = src((x - dx) mod W, (y - dy) mod H), W x H the destination's size.
void zu_bitmap_fastshift(zu_tbitmap* dst, zu_tbitmap* src, int32_t dx, int32_t dy);
void zu_bitmap_shift(zu_tbitmap* b, int32_t dx, int32_t dy);
void zu_bitmap_fasthflip(zu_tbitmap* dst, zu_tbitmap* src);  // upside down
void zu_bitmap_hflip(zu_tbitmap* b);
void zu_bitmap_fastvflip(zu_tbitmap* dst, zu_tbitmap* src);  // mirrored left to right
void zu_bitmap_vflip(zu_tbitmap* b);
void zu_bitmap_rotateleft(zu_tbitmap* b);   // a quarter turn counter-clockwise
void zu_bitmap_rotateright(zu_tbitmap* b);  // a quarter turn clockwise

// Handle class over one record. The handle is the record's owner and is freed
// by the record's delete callback when the record dies; nobody deletes it.
class zu_bitmap {
public:
    explicit zu_bitmap(zu_tbitmap* record);
    static void deleteclass(void* handle);
    zu_tbitmap* getbaseclass() { return bitmap; }
    static zu_bitmap* load(const char* name);
    static zu_bitmap* create(const char* name, int32_t width, int32_t height, int32_t bitpixel);
    zu_bitmap* copy();
    void free() { zu_bitmap_free(bitmap); }
    void crunch(int32_t kind) { zu_bitmap_crunch(bitmap, kind); }
    int32_t getsizex() { return zu_bitmap_getsizex(bitmap); }
    int32_t getsizey() { return zu_bitmap_getsizey(bitmap); }
    int32_t getsize() { return zu_bitmap_getsize(bitmap); }
    void setsize(int32_t width, int32_t height) { zu_bitmap_setsize(bitmap, width, height); }
    void changesize(int32_t width, int32_t height) { zu_bitmap_changesize(bitmap, width, height); }
    uint8_t* getpicture() { return zu_bitmap_getpicture(bitmap); }
    void convert(int32_t bitpixel) { zu_bitmap_convert(bitmap, bitpixel); }

private:
    static zu_bitmap* wrap(zu_tbitmap* record);
    zu_tbitmap* bitmap;
};
