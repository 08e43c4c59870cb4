// Script twins of the bitmap module and of bitmap drawing. A null bitmap is
// reported with the failure value of its operation (-1 for the queries and
// setters of the record, the savers, the pixel primitive and the filters, 0
// for the others, null for copy); free and saveall pass a null bitmap on, as
// do the zoom, the rotozoom and the brush line for their source. Outputs
// (getpixel, getpalette, the multi-channel pixel converters) come back
// through by-reference arguments. Written here: addref and getref, which
// have no plain operation.
//
// The picture codecs: getvqcolor writes alpha, red, green and blue into its
// by-reference arguments 4 to 7. A script holds only addresses, so each
// decoder twin takes the stream's length as one more, trailing argument (the
// engine's); left out (or 0 or less) it is the size the encoder writes for
// the bitmap's size: getzutcsize of the kind, the DCT blocks of the alpha
// flag, getvqsize with block size 2.
#include "zu_bitmap_twins.h"

#include <iterator>

#include "zu_bitmap.h"
#include "zu_kosbinder.h"

namespace {

// Lets scripts call the bitmap functions through a static table of bindings, which
// zu_bitmap_ginstall hands to a script class in one call. Rows over plain bitmap functions carry
// only what differs from the default: the failure value, the arguments that may be null and the
// arguments that are outputs. Where a plain function does not fit a script call, the table names a
// small wrapper instead: the two reference-count calls fetch their own argument, and the three
// picture decoders turn a script length into the engine's. The wrappers hold no state.
constexpr char kBitmapTwinsSource[] = "zu_bitmap";
// Mask for rows that lift the null check from their arguments: one bit per argument, argument 0 in
// the lowest bit, all 32 set. It serves the two operations that must see a null bitmap themselves,
// so their behaviour on null is that of the plain function and not a reported error.
constexpr uint32_t kBitmapTwinsAll = ~0u;

// Takes no C++ parameters: unlike the wrappers further down, it reads its bitmap from the current
// script call, so it only makes sense when called through its table row. What the script gets back
// is the result of zu_owner_addref unchanged.
int32_t gaddref()
{
    auto* b = zu_kosarg<zu_tbitmap>(0);
    // The null test has to be written out here because the function fetches the argument itself.
    // It keeps to the module's rule: report the error, then answer 0, before the owner record is
    // touched.
    if (!b) {
        zu_kostools_error(kBitmapTwinsSource, __LINE__);
        return 0;
    }
    return zu_owner_addref(b);
}

// Registered under the plain decoder's name, so a script sees one function with an optional last
// argument. The kind goes on as given, and the decoder takes 0 to 4 only: the automatic kinds -1
// and -2, which the size query and the encoder resolve, are answered with -1. A script that
// encoded with -1 must therefore pass on the kind the encoder returned.
int32_t fromzutc(zu_tbitmap* b, const uint8_t* buffer, int32_t kind, int32_t length)
{
    // Any length of 0 or less becomes the marker that zu_bitmap_codecstreamok replaces by the size
    // needed; without this step a length of 0 would be refused as too short. For a 5 x 3 picture
    // of kind 0 that size is 2 x 1 blocks of 8 bytes, 16 in all. A positive length goes on
    // unchanged, so 15 is refused and the picture zero-filled.
    return zu_bitmap_convertfromzutc(b, buffer, kind, length > 0 ? length : ZU_BITMAP_ENCODEDLENGTH);
}

// The alpha argument must match the one used for encoding, since the size taken for an omitted
// length depends on it.
int32_t fromdct(zu_tbitmap* b, const uint8_t* buffer, int32_t alpha, int32_t length)
{
    // A length the script gives is a claim about its own buffer: it is not compared with anything
    // here, only handed on.
    return zu_bitmap_convertfromdct(b, buffer, alpha, length > 0 ? length : ZU_BITMAP_ENCODEDLENGTH);
}

// Has no block size argument because the decoder reads 2 x 2 blocks only; a stream encoded with
// size 1 or 4 must not be passed.
int32_t fromvq(zu_tbitmap* b, const uint8_t* buffer, int32_t length)
{
    // With the length left out, a 5 x 3 picture stands for 2048 codebook bytes plus 3 x 2 block
    // numbers, 2054 bytes. The buffer must really hold that many, because the marker makes the
    // length test pass for any buffer that is not null.
    return zu_bitmap_convertfromvq(b, buffer, length > 0 ? length : ZU_BITMAP_ENCODEDLENGTH);
}

// Follows the same pattern as gaddref, but only asks for the count. A result of 0 also stands for
// a null bitmap, so the reported error is what tells that case.
int32_t ggetref()
{
    auto* b = zu_kosarg<zu_tbitmap>(0);
    if (!b) {
        zu_kostools_error(kBitmapTwinsSource, __LINE__);
        return 0;
    }
    return zu_owner_getref(b);
}

// In byref and open, bit n stands for argument n, counted from 0, so a mask must change whenever a
// parameter is added or moved. For getpixel, 0b1111000 sets bits 3 to 6: alpha, red, green and
// blue, after the bitmap, x and y. For the zoom, 1u << 9 lets the tenth argument be null while the
// target bitmap is still checked. The fail value must suit the operation: a size query answers -1
// because 0 could be a real size. The decoder rows pair the public name with a wrapper, which
// keeps the extra length out of the plain function.
const zu_tkosbinding kBitmapTwinsBindings[] = {
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_install),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_ginstall),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getparentclass),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setparentclass),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getglobalflag),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setglobalflag),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_load),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadchunck),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadall),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadbpq),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadtxc),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadiff),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadpcx),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadgif),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadtga),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loadbmp),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_loaddds),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_save, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_savechunck, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_saveall, .open = kBitmapTwinsAll),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_savebpq, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_savetxc, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_savegif, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_savetga, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_free, .open = kBitmapTwinsAll),
    zu_kosbindingrow("zu_bitmap_addref", &gaddref, "a"),
    zu_kosbindingrow("zu_bitmap_getref", &ggetref, "a"),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_create),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_copy),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_merge),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_crunch, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getcrunch, .fail = -1),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getname),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setname),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getsizex, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getsizey, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getsize, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_setsize, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_changesize, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_fastchangesize, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getrawpixel, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_setrawpixel, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getpixel, .fail = -1, .byref = 0b1111000),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_drawpixel, .fail = -1),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_drawline),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_drawbox),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_drawbitmap),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_drawbitmapblock),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_drawbitmapzoom, .open = 1u << 9),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_drawbitmaprotozoom, .open = 1u << 10),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_drawbitmapline, .open = 1u << 5),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_drawtext),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_smooth, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_smoothmore, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_heighttonormalmap, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_normaltoheightmap, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_heighttoembossbumpmap1, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_heighttoembossbumpmap2, .fail = -1),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_fastshift),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_shift),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_fasthflip),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_hflip),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_fastvflip),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_vflip),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_rotateleft),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_rotateright),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getpicture),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getptrpalette),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getpalette, .fail = -1, .byref = 0b111100),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_updatepalette, .fail = -1),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setpalette),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setallpalette),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_changepalette),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_changeallpalette),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_isalphapresent, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_isalphapresentfast, .fail = -1),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getbitpixel, .fail = -1),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_convert),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_limitcolor),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_dither, .open = 0b10),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getnbcolor),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert24to8),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert8to24, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert24to16),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert16to24, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert24to15),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert15to24, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert16to15),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert15to16),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert32to12),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert12to32, .byref = 0b11110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert32to15),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert15to32, .byref = 0b11110),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvertrgbtoyuv, .byref = 0b111000),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvertyuvtorgb, .byref = 0b111000),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv24to8),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv8to24, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv24to16),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv16to24, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert24to16cpu),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert16to24cpu, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert24to15cpu),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert15to24cpu, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert32to12cpu),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert12to32cpu, .byref = 0b11110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvert32to15cpu),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvert15to32cpu, .byref = 0b11110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv24to16cpu),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_pixelconvertyuv16to24cpu, .byref = 0b1110),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_calculatepixelsize),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getzutcsize),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_converttozutc),
    ZU_KOSBINDAS(kBitmapTwinsSource, "zu_bitmap_convertfromzutc", fromzutc),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_readdctblock),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_writedctblock),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getdctbuffer),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_blockconverttodct),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_blockconvertfromdct),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getdctsize),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_converttodct),
    ZU_KOSBINDAS(kBitmapTwinsSource, "zu_bitmap_convertfromdct", fromdct),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getvqsize),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_converttovq),
    ZU_KOSBINDAS(kBitmapTwinsSource, "zu_bitmap_convertfromvq", fromvq),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_newvqtable),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_freevqtable),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_addvqblock),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getvqnbblock),
    ZU_KOSBINDWITH(kBitmapTwinsSource, zu_bitmap_getvqcolor, .byref = 0xf0),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_setvqcolor),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_getvqindex),
    ZU_KOSBIND(kBitmapTwinsSource, zu_bitmap_generatevq),
};

}  // namespace

// Is itself one of the rows, so a script can call it to install the same bindings on a class. The
// class pointer is passed on untested.
void zu_bitmap_ginstall(zu_tkos* klass)
{
    // The row count comes from the array itself, so a new row is registered without a second edit.
    // The table has static storage, so its address stays valid for the whole run.
    zu_kos_registerbindings(klass, kBitmapTwinsBindings, std::size(kBitmapTwinsBindings));
}
