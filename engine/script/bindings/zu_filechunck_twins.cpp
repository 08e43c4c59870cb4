// Script twins of the tagged chunk files. Typed reads and writes move
// little-endian values through the chunk layer (so its guard and its byte
// counts apply): a read stores the value into its by-reference argument 1
// and answers the byte count, 0 when no chunk of the file is open for it.
// The 64-bit forms, long and void move 4 bytes; float64 an 8-byte double
// narrowed to the script's float. The chunk queries read the open-chunk stack.
#include "zu_filechunck_twins.h"

#include <bit>
#include <cstring>
#include <iterator>

#include "zu_filechunck.h"
#include "zu_kosbinder.h"
#include "zu_xarray.h"

namespace {

// Exposes the chunk layer to scripts through one binding table, registered in a single call at the
// end. A typed read collects raw bytes from the chunk layer, assembles them into a 64-bit word and
// converts that word to the requested type; a typed write splits a word into bytes and takes the
// opposite path. The size and position queries bypass that path and search the shared stack
// ptr_tfilechunck.stack, so their answers depend on which chunks are open at the time of the call.
// Small wrappers turn the results of some chunk functions into a plain 0.
constexpr char kFilechunckTwinsSource[] = "zu_filechunck";

// n little-endian bytes of the chunk; the count read (0: nothing open).
template <class T, int32_t N>
int32_t readle(int32_t handle, T* value)
{
    // Eight bytes cover the widest instantiation, the double read with N = 8; a larger N would
    // overrun the buffer.
    uint8_t bytes[8] = {};
    const int32_t n = zu_filechunck_read(handle, bytes, N);
    // A short read returns its count and leaves *value untouched, so the caller must compare the
    // count with the width before using the value.
    if (n != N) return n;
    uint64_t word = 0;
    // Starts at the highest byte so that the first byte in the file ends up lowest, whatever the
    // host's byte order: bytes 34 12 give 0x12, then 0x1234.
    for (int32_t i = N - 1; i >= 0; --i) word = (word << 8) | bytes[i];
    if constexpr (std::is_same_v<T, float>) {
        // The whole 64-bit word is the double's bit pattern; the 4-byte case below must drop to 32
        // bits first, because bit_cast needs equal sizes.
        if constexpr (N == 8) *value = static_cast<float>(std::bit_cast<double>(word));
        else *value = std::bit_cast<float>(static_cast<uint32_t>(word));
    } else if constexpr (std::is_pointer_v<T>) {
        *value = reinterpret_cast<T>(static_cast<intptr_t>(static_cast<int32_t>(word)));
    } else if constexpr (std::is_signed_v<T> && N == 1) {
        *value = static_cast<int8_t>(word);
    } else if constexpr (std::is_signed_v<T> && N == 2) {
        *value = static_cast<int16_t>(word);
    } else {
        *value = static_cast<T>(word);
    }
    // Reaching this point means n equals N, so a successful read answers the full width.
    return n;
}

// Callers pass the value already widened to 64 bits, and only its low N bytes are sent. With N =
// 2, the word 0x1234 goes out as 34 12.
template <int32_t N>
int32_t writele(int32_t handle, uint64_t word)
{
    // Only the first N entries are filled, and the same N is passed on, so the uninitialised rest
    // is never written.
    uint8_t bytes[8];
    for (int32_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    return zu_filechunck_write(handle, bytes, N);
}

// T decides how narrow values widen: byte FF passes through int8_t here and becomes -1, while
// readuint8 yields 255 from the same byte.
int32_t readint8(int32_t h, int32_t* v) { return readle<int32_t, 1>(h, v); }
int32_t readuint8(int32_t h, uint32_t* v) { return readle<uint32_t, 1>(h, v); }
int32_t readint16(int32_t h, int32_t* v) { return readle<int32_t, 2>(h, v); }
int32_t readuint16(int32_t h, uint32_t* v) { return readle<uint32_t, 2>(h, v); }
// Also serves the script names for int, int64 and long in the table, so a change of width here
// alters all of them.
int32_t readint32(int32_t h, int32_t* v) { return readle<int32_t, 4>(h, v); }
int32_t readuint32(int32_t h, uint32_t* v) { return readle<uint32_t, 4>(h, v); }
int32_t readfloat32(int32_t h, float* v) { return readle<float, 4>(h, v); }
// Consumes 8 bytes of the chunk although the script receives a float, so digits beyond float
// precision are lost.
int32_t filechunck_twins_readfloat64(int32_t h, float* v) { return readle<float, 8>(h, v); }
int32_t filechunck_twins_readvoid(int32_t h, void** v) { return readle<void*, 4>(h, v); }
// The cast to uint32_t keeps the two's complement bits: -2 becomes 0xFFFFFFFE and is written as FE
// FF. Values outside 16 bits lose their upper part, so 70000 (0x11170) is stored as 0x1170.
int32_t writeint16(int32_t h, int32_t v) { return writele<2>(h, static_cast<uint32_t>(v)); }
int32_t writeint32(int32_t h, int32_t v) { return writele<4>(h, static_cast<uint32_t>(v)); }
// Widening a float to double is exact, so readfloat64 gets the same number back. For 1.5 the word
// is 0x3FF8000000000000, written as six zero bytes, then F8 and 3F.
int32_t writefloat64(int32_t h, float v) { return writele<8>(h, std::bit_cast<uint64_t>(static_cast<double>(v))); }
int32_t filechunck_twins_writevoid(int32_t h, void* v)
{
    // Keeps the low 32 bits of the address; readvoid sign-extends those 32 bits when it rebuilds a
    // pointer.
    return writele<4>(h, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v)));
}

// The file's open chunk nearest the top of the stack (innermost) or the
// bottom (outermost) that has the flag (0: any); null when there is none.
const zu_tfilechunck* openchunk(int32_t handle, bool innermost, int32_t flag)
{
    // The stack is shared by all files, which is why each cell's handle is compared below.
    const int32_t n = zu_xarray_getnbcell(ptr_tfilechunck.stack);
    for (int32_t k = 0; k < n; ++k) {
        // With three cells, innermost visits 2, 1, 0 and outermost visits 0, 1, 2; the first match
        // ends the search.
        const int32_t i = innermost ? n - 1 - k : k;
        const auto* c = static_cast<const zu_tfilechunck*>(zu_xarray_getcell(ptr_tfilechunck.stack, i, 0));
        if (c && c->handle == handle && (flag == 0 || (c->flags & flag))) return c;
    }
    return nullptr;
}

int32_t getcurrentstart(int32_t handle)
{
    // Asking for the read flag skips write chunks, even one nearer the top of the stack.
    const zu_tfilechunck* c = openchunk(handle, true, ZU_FILECHUNCK_READ);
    return c ? c->start : 0;
}

int32_t getcurrentend(int32_t handle)
{
    const zu_tfilechunck* c = openchunk(handle, true, ZU_FILECHUNCK_READ);
    // The end is inclusive, as the + 1 in getsize shows.
    return c ? c->end : 0;
}

int32_t getsize(int32_t handle)
{
    // Takes the outermost chunk of either kind, unlike the two queries above, so nested chunks do
    // not change which one is measured.
    const zu_tfilechunck* c = openchunk(handle, false, 0);
    if (!c) return 0;
    // A read chunk knows its bounds: start 8 and end 15 give 8 bytes. A write chunk answers the
    // count kept in written.
    return (c->flags & ZU_FILECHUNCK_READ) ? c->end - c->start + 1 : c->written;
}

// A is deduced both from the function's signature and from the arguments, and the two must agree,
// so a wrapper whose parameter types differ from the chunk function's does not compile.
template <class R, class... A>
int32_t answerzero(R (*f)(A...), A... a)
{
    f(a...);
    return 0;
}
// The script gets 0 whatever the chunk layer returned, whereas openread is bound directly and
// passes its result on.
int32_t openwrite(int32_t h, const char* tag) { return answerzero(&zu_filechunck_openwrite, h, tag); }
int32_t seek(int32_t h, int32_t o, int32_t w) { return answerzero(&zu_filechunck_seek, h, o, w); }
int32_t filechunck_twins_readdata(int32_t h, int32_t p, int32_t u, void* b, int32_t m)
{
    return answerzero(&zu_filechunck_readdata, h, p, u, b, m);
}
int32_t update(int32_t h, int32_t n) { return answerzero(&zu_filechunck_update, h, n); }

// Bit i marks argument i as by-reference, so 0b10 selects argument 1, the value pointer after the
// handle.
constexpr uint32_t kFilechunckTwinsValue = 0b10;

// Several script names share one function, such as read and readcpu, or readfloat and readfloat32.
// Each typed read that fills a value pointer needs the byref mask.
const zu_tkosbinding kFilechunckTwinsBindings[] = {
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_ginstall),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_openread),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_openwrite", openwrite),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_seek", seek),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_read),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readcpu", zu_filechunck_read),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readdata", filechunck_twins_readdata),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_write),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writecpu", zu_filechunck_write),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writedata),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readint8", readint8, .byref = kFilechunckTwinsValue),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writeint8),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readuint8", readuint8, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readint16", readint16, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writeint16", writeint16),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readuint16", readuint16, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readint32", readint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writeint32", writeint32),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readuint32", readuint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readint64", readint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writeint64", writeint32),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readuint64", readuint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readfloat32", readfloat32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writefloat32", zu_filechunck_writefloat),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readfloat64", filechunck_twins_readfloat64,
                 .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writefloat64", writefloat64),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readint", readint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writeint),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readfloat", readfloat32, .byref = kFilechunckTwinsValue),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writefloat),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readlong", readint32, .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writelong", writeint32),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_readvoid", filechunck_twins_readvoid,
                 .byref = kFilechunckTwinsValue),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_writevoid", filechunck_twins_writevoid),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_readstring),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writestring),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_readpackedstring),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_writepackedstring),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_update", update),
    ZU_KOSBIND(kFilechunckTwinsSource, zu_filechunck_close),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_getcurrentstart", getcurrentstart),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_getcurrentend", getcurrentend),
    ZU_KOSBINDAS(kFilechunckTwinsSource, "zu_filechunck_getsize", getsize),
};

}  // namespace

void zu_filechunck_ginstall(zu_tkos* klass)
{
    // std::size takes the count from the array itself, so adding a row needs no other change.
    zu_kos_registerbindings(klass, kFilechunckTwinsBindings, std::size(kFilechunckTwinsBindings));
}
