// Script twins of the file layer. Typed reads store the value into their
// by-reference argument 1 and answer the byte count; the 64-bit forms, long
// and void move 4 bytes (a 32-bit value) as the script's words do, float64
// moves an 8-byte double narrowed to the script's float. The adapters below
// give those forms the by-reference shape the binder passes on.
#include "zu_file_twins.h"

#include <iterator>

#include "zu_file.h"
#include "zu_kosbinder.h"

namespace {

// Gives scripts the file layer through one constant table, with small adapters where an
// operation's C++ shape does not suit a script. A typed read travels from the script's variable
// through the binder, which passes its address, into the operation or adapter, which fills it and
// answers the byte count. The adapters either drop a result, move a 32-bit word under a wider
// name, or convert between the file's type and the script's. Reads and writes of the same name
// must keep moving the same number of bytes, or a script could not read back what it wrote.
constexpr char kFileTwinsSource[] = "zu_file";

// The handle goes into argument 1; the twin answers 0.
int32_t open(const char* name, int32_t* handle, int32_t mode)
{
    // The result of the call is dropped, so a script has to look at the handle variable, not at
    // the twin's answer, to learn what came of the opening.
    zu_file_open(name, handle, mode);
    return 0;
}

// Answers 0 whatever zu_file_readdata returns, so the script cannot tell from it how the read
// went.
int32_t file_twins_readdata(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method)
{
    zu_file_readdata(handle, packedsize, unpackedsize, buffer, method);
    return 0;
}

// Serves three script names, readint64, readint and readlong, all of which consume 4 bytes. A
// change here affects all three.
int32_t readint(int32_t handle, int32_t* value) { return zu_file_readint32(handle, value); }
// Consumes 4 bytes despite its name and differs from readint only in storing the word unsigned.
int32_t readuint64(int32_t handle, uint32_t* value) { return zu_file_readuint32(handle, value); }
int32_t file_twins_readfloat64(int32_t handle, float* value)
{
    double d = 0.0;
    const int32_t n = zu_file_readfloat64(handle, &d);
    // Only a complete 8-byte read stores a value; after a shorter one the script's variable keeps
    // what it held. The cast rounds to the nearest float or a neighbour, so a stored 0.1 loses its
    // later digits, yet the answer remains 8, the bytes taken from the file.
    if (n == 8) *value = static_cast<float>(d);
    return n;
}
// A 32-bit value in the file; the address the script gets is sign-extended.
int32_t file_twins_readvoid(int32_t handle, void** value)
{
    int32_t word = 0;
    const int32_t n = zu_file_readint32(handle, &word);
    // Going through intptr_t is what extends the sign: the word 0xFFFFFFF0 is -16 and becomes
    // 0xFFFFFFFFFFFFFFF0 where pointers have 64 bits. A short read leaves the variable alone.
    if (n == 4) *value = reinterpret_cast<void*>(static_cast<intptr_t>(word));
    return n;
}
// The low 32 bits of the address.
int32_t file_twins_writevoid(int32_t handle, void* value)
{
    // The conversion drops the upper half of a 64-bit address: 0x0000000112345678 is written as
    // 0x12345678, in 4 bytes.
    return zu_file_writeint32(handle, static_cast<int32_t>(reinterpret_cast<uintptr_t>(value)));
}

// Bit 1, so argument 1: the script's variable is passed by address and receives the value.
constexpr uint32_t kFileTwinsValue = 0b10;  // the by-reference variable of a typed read
// The same bit as above but meant for .check, not .byref: here argument 1 is already an address,
// and it must not be null.
constexpr uint32_t kFileTwinsBuffer = 0b10;  // the buffer of a block transfer

// The four block transfers set .fail = -1, so a refused null buffer cannot be mistaken for a
// transfer of 0 bytes. Rows with an explicit name bind something other than the function of that
// name: an adapter, or a 32-bit operation as for writeint64 and writelong. Each typed read needs
// .byref, since its function expects the address of a variable; the matching writes take the value
// itself and need no mask.
const zu_tkosbinding kFileTwinsBindings[] = {
    ZU_KOSBIND(kFileTwinsSource, zu_file_ginstall),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getcachesize),
    ZU_KOSBIND(kFileTwinsSource, zu_file_setcachesize),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_open", open, .byref = 0b10),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_read, .fail = -1, .check = kFileTwinsBuffer),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readcpu, .fail = -1, .check = kFileTwinsBuffer),
    ZU_KOSBIND(kFileTwinsSource, zu_file_asyncstart),
    ZU_KOSBIND(kFileTwinsSource, zu_file_asyncread),
    ZU_KOSBIND(kFileTwinsSource, zu_file_asyncstop),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_write, .fail = -1, .check = kFileTwinsBuffer),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_writecpu, .fail = -1, .check = kFileTwinsBuffer),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readdata", file_twins_readdata),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writedata),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readint8, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writeint8),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readuint8, .byref = kFileTwinsValue),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readint16, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writeint16),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readuint16, .byref = kFileTwinsValue),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readint32, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writeint32),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readuint32, .byref = kFileTwinsValue),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readint64", readint, .byref = kFileTwinsValue),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_writeint64", zu_file_writeint32),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readuint64", readuint64, .byref = kFileTwinsValue),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_readfloat32, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writefloat32),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readfloat64", file_twins_readfloat64, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writefloat64),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readint", readint, .byref = kFileTwinsValue),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writeint),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readfloat", zu_file_readfloat32, .byref = kFileTwinsValue),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_writefloat", zu_file_writefloat32),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readlong", readint, .byref = kFileTwinsValue),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_writelong", zu_file_writeint32),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_readvoid", file_twins_readvoid, .byref = kFileTwinsValue),
    ZU_KOSBINDAS(kFileTwinsSource, "zu_file_writevoid", file_twins_writevoid),
    ZU_KOSBIND(kFileTwinsSource, zu_file_readstring),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writestring),
    ZU_KOSBIND(kFileTwinsSource, zu_file_readpackedstring),
    ZU_KOSBIND(kFileTwinsSource, zu_file_writepackedstring),
    ZU_KOSBIND(kFileTwinsSource, zu_file_seek),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getpos),
    ZU_KOSBIND(kFileTwinsSource, zu_file_resetcache),
    ZU_KOSBIND(kFileTwinsSource, zu_file_close),
    ZU_KOSBIND(kFileTwinsSource, zu_file_kill),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getsize),
    ZU_KOSBIND(kFileTwinsSource, zu_file_copy),
    ZU_KOSBIND(kFileTwinsSource, zu_file_append),
    ZU_KOSBIND(kFileTwinsSource, zu_file_middle),
    ZU_KOSBIND(kFileTwinsSource, zu_file_backup),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getfirstfile),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getnextfile),
    ZU_KOSBIND(kFileTwinsSource, zu_file_closegetfile),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getfirstdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getnextdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_closegetdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getfirstvolume),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getnextvolume),
    ZU_KOSBIND(kFileTwinsSource, zu_file_closegetvolume),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getcurrentdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_setcurrentdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_setrootdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_setparentdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_createdirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_deletedirectory),
    ZU_KOSBIND(kFileTwinsSource, zu_file_createdirectoryrecursive),
    ZU_KOSBIND(kFileTwinsSource, zu_file_deletedirectoryrecursive),
    ZU_KOSBIND(kFileTwinsSource, zu_file_getcurrentvolume),
    ZU_KOSBIND(kFileTwinsSource, zu_file_setcurrentvolume),
    ZU_KOSBINDWITH(kFileTwinsSource, zu_file_memorycardload, .byref = 0b110),
    ZU_KOSBIND(kFileTwinsSource, zu_file_memorycardsave),
};

}  // namespace

void zu_file_ginstall(zu_tkos* klass)
{
    // Adapters and direct operations are registered alike, so a script sees no difference between
    // them.
    zu_kos_registerbindings(klass, kFileTwinsBindings, std::size(kFileTwinsBindings));
}
