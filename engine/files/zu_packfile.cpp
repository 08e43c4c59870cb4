/*
 * Saves a block of bytes into a chunk file and loads it back: saving enciphers, packs and writes,
 * loading reads, unpacks and deciphers. Both reading functions go through readinfo, which fills
 * one info record from either file form and notes which fields were really present.
 * zu_packfile_getinfo hands out whatever was found, while zu_packfile_load first demands a
 * complete and plausible set. Nothing is kept between calls: each opens its own file and frees its
 * working buffers before it returns, and the loaded block alone passes to the caller.
 */
#include "zu_packfile.h"

#include <cstring>
#include <initializer_list>

#include "zu_crunch.h"
#include "zu_crypt.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"

namespace {

constexpr const char* kPackfileSource = "zu_packfile";
// These three positions fit together: the name ends at 8 + 16 = 24, then the method and two sizes
// of 4 bytes each end at 36, where the data begins.
constexpr int32_t kOldNameOffset = 8;
constexpr int32_t kOldNameSize = 16;
constexpr int32_t kOldDataOffset = 36;

// Opens a child of PAKF and stands on its body; the body size, or -1 when
// the chunk is absent.
int32_t openchild(int32_t handle, int32_t limit, const char* tag)
{
    int32_t body = 0;
    return zu_filechunck_openbody(handle, limit, tag, 0, &body) < 0 ? -1 : body;
}

// Reads the int32 body of a child; false when it is absent or too short.
bool readchildint(int32_t handle, int32_t limit, const char* tag, int32_t* value)
{
    const int32_t body = openchild(handle, limit, tag);
    if (body < 0) return false;
    // A body shorter than 4 bytes leaves *value as the caller set it. The chunk is closed either
    // way, so the caller is back inside PAKF.
    if (body >= 4) zu_filechunck_readint(handle, value);
    zu_filechunck_close(handle);
    return body >= 4;
}

// What a packed file says about its block.
struct info {
    // The has flags tell a field that was read from one still at its default, since a 0 alone
    // could also be a real method or an empty block.
    bool old = false;
    bool hasmethod = false, hascipher = false, hassizes = false, hasdata = false;
    int32_t method = 0, cipher = 0, packedsize = 0, unpackedsize = 0;
    int32_t dataoffset = 0, datasize = 0;  // absolute offset and bytes of the packed data
    char name[ZU_STR_SIZE] = {};
};

// Reads the header fields; the file is left open on no chunk. False when the
// file holds no PAKF chunk.
bool readinfo(int32_t handle, int32_t limit, info* in)
{
    if (zu_filechunck_openread(handle, limit, "PAKF", 0) < 0) return false;
    // Taken while PAKF itself is the open chunk; the older form has no DATA chunk, so this end is
    // its one measure of how many data bytes exist.
    const int32_t pakfend = zu_filechunck_getend(handle);
    const int32_t versionbody = openchild(handle, limit, "VERS");
    if (versionbody < 0) {
        // Older form: fixed offsets from the file's start.
        zu_filechunck_close(handle);
        in->old = true;
        // The chunk ends inside the fixed header. The answer is still true but no has flag is set,
        // so getinfo leaves its zeros and load refuses the file.
        if (kOldDataOffset > pakfend) return true;
        // One seek serves the four reads below: each goes on where the one before stopped, so
        // their order is the file layout.
        zu_file_seek(handle, kOldNameOffset, ZU_FILE_SEEK_START);
        zu_file_read(handle, in->name, kOldNameSize);
        // The 16 bytes may hold no terminator, so the last one is given up for it.
        in->name[kOldNameSize - 1] = 0;
        zu_file_readint32(handle, &in->method);
        zu_file_readint32(handle, &in->packedsize);
        zu_file_readint32(handle, &in->unpackedsize);
        in->hasmethod = in->hassizes = in->hasdata = true;
        in->dataoffset = kOldDataOffset;
        // With a chunk end of 136 this gives 100, and load then refuses a packed size of 101.
        in->datasize = pakfend - kOldDataOffset;
        return true;
    }
    // The version is read; it does not change how the rest is read.
    int32_t version = 0;
    if (versionbody >= 4) zu_filechunck_readint(handle, &version);
    (void)version;
    zu_filechunck_close(handle);
    in->hasmethod = readchildint(handle, limit, "PACK", &in->method);
    in->hascipher = readchildint(handle, limit, "CRYP", &in->cipher);
    if (openchild(handle, limit, "NAME") >= 0) {
        zu_filechunck_readpackedstring(handle, in->name);
        zu_filechunck_close(handle);
    }
    int32_t body = openchild(handle, limit, "DSIZ");
    if (body >= 0) {
        // The two sizes count as read together or not at all.
        in->hassizes = body >= 8;
        if (in->hassizes) {
            zu_filechunck_readint(handle, &in->packedsize);
            zu_filechunck_readint(handle, &in->unpackedsize);
        }
        zu_filechunck_close(handle);
    }
    body = openchild(handle, limit, "DATA");
    if (body >= 0) {
        in->hasdata = true;
        // Noted while the file stands on the body. Load seeks back here after the chunks are
        // closed.
        in->dataoffset = zu_file_getpos(handle);
        in->datasize = body;
        zu_filechunck_close(handle);
    }
    zu_filechunck_close(handle);
    return true;
}

}  // namespace

void zu_packfile_getinfo(const char* file, char* name, int* method, int* cipher, int* size)
{
    if (name) name[0] = 0;
    if (method) *method = 0;
    if (cipher) *cipher = 0;
    if (size) *size = 0;
    if (!file) return;
    const int32_t handle = zu_file_open(file, nullptr, ZU_FILE_READ);
    if (handle < 0) return;
    const int32_t limit = zu_file_getfilesize(handle);
    info in;
    if (readinfo(handle, limit, &in)) {
        if (name) zu_str_copy(name, in.name);
        if (method && in.hasmethod) *method = in.method;
        if (cipher && in.hascipher) *cipher = in.cipher;
        if (size && in.hassizes) *size = in.unpackedsize;
    }
    zu_file_close(handle);
}

void zu_packfile_load(const char* file, char* name, void** data, int* size, const char* key)
{
    if (name) name[0] = 0;
    if (data) *data = nullptr;
    if (size) *size = 0;
    // The name is optional, but without both data and size the block could not be handed over, so
    // the file is not even opened.
    if (!file || !data || !size) return;
    const int32_t handle = zu_file_open(file, nullptr, ZU_FILE_READ);
    if (handle < 0) return;
    const int32_t limit = zu_file_getfilesize(handle);
    info in;
    const bool found = readinfo(handle, limit, &in);
    // Only values read from the file, and only ones that fit, are used.
    const bool usable = found && in.hasmethod && in.hassizes && in.hasdata && (in.old || in.hascipher) &&
                        in.method >= 0 && in.method <= 6 && in.packedsize >= 0 && in.packedsize <= in.datasize &&
                        in.unpackedsize >= 0 && in.unpackedsize <= ZU_PACKFILE_MAXSIZE;
    if (!usable) {
        zu_file_close(handle);
        return;
    }
    // Both sizes are tried before either is allocated, because a failed allocation is fatal. An
    // empty block still takes 1 byte, so a valid file of size 0 gives a buffer to free.
    for (int32_t bytes : {in.packedsize, in.unpackedsize}) {
        if (!zu_mem_canalloc(uint32_t(bytes > 0 ? bytes : 1))) {
            zu_report_toolarge("zu_packfile_load", bytes);
            zu_file_close(handle);
            return;
        }
    }
    auto* packed = static_cast<uint8_t*>(
        zu_mem_allocdebug(uint32_t(in.packedsize > 0 ? in.packedsize : 1), kPackfileSource, __LINE__));
    auto* out = static_cast<uint8_t*>(
        zu_mem_allocdebug(uint32_t(in.unpackedsize > 0 ? in.unpackedsize : 1), kPackfileSource, __LINE__));
    bool good = packed && out;
    if (good && in.packedsize > 0) {
        zu_file_seek(handle, in.dataoffset, ZU_FILE_SEEK_START);
        // A short read counts as failure, so the unpacker does not run on bytes that were never
        // filled.
        good = zu_file_read(handle, packed, in.packedsize) == in.packedsize;
    }
    zu_file_close(handle);
    if (good && in.unpackedsize > 0) {
        // The unpacker gets the addresses of these two locals, so packed and out still point at
        // their block starts for freeing and handing over.
        const uint8_t* source = packed;
        uint8_t* destination = out;
        good = zu_crunch_unpack(&source, &destination, in.unpackedsize, in.method, in.packedsize) == 0;
    }
    if (packed) zu_mem_deallocdebug(packed, kPackfileSource, __LINE__);
    if (!good) {
        if (out) zu_mem_deallocdebug(out, kPackfileSource, __LINE__);
        return;
    }
    // Deciphering comes last because saving enciphers before it packs. The older form was not
    // enciphered, so it skips this step.
    if (!in.old) zu_crypt_decrypt(in.unpackedsize, out, key ? key : "", in.cipher);
    if (name) zu_str_copy(name, in.name);
    *data = out;
    *size = in.unpackedsize;
}

// Arguments are checked and the packing is finished before the file is opened, so a refused call
// or a failed packing leaves an existing file alone.
int32_t zu_packfile_save(const char* file, const char* name, const void* data, int method, int size,
                         const char* password, int cipher)
{
    if (!file || !file[0] || method < 0 || method > 6 || cipher < 0 || cipher > 2 || size < 0 ||
        size > ZU_PACKFILE_MAXSIZE || (size > 0 && !data))
        return -1;
    // The caller's data stays as it is: the cipher works on a copy.
    auto* copy = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size > 0 ? size : 1), kPackfileSource, __LINE__));
    auto* packed =
        static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(zu_crunch_getsize(size)), kPackfileSource, __LINE__));
    int32_t packedsize = 0;
    bool good = copy && packed;
    if (good && size > 0) {
        std::memcpy(copy, data, size_t(size));
        zu_crypt_encrypt(size, copy, password ? password : "", cipher);
        // Goes in as the plain size and is read afterwards as the packed size for DSIZ and DATA.
        // An empty block skips this branch and is written with both sizes 0.
        packedsize = size;
        good = zu_crunch_pack(copy, nullptr, packed, 0, &packedsize, method) == 0;
    }
    if (copy) zu_mem_deallocdebug(copy, kPackfileSource, __LINE__);
    int32_t handle = -1;
    if (good) {
        // Opened to replace: the new contents go to a temporary that takes
        // the old file's place only at the close, so an interrupted save
        // leaves the old file as it was.
        handle = zu_file_open(file, nullptr, ZU_FILE_REPLACE);
        good = handle >= 0;
    }
    if (good) {
        zu_filechunck_openwrite(handle, "PAKF");
        // VERS has to be written: readinfo takes a PAKF without it for the older form and would
        // read fixed offsets instead.
        zu_filechunck_openwrite(handle, "VERS");
        zu_filechunck_writeint(handle, zu_version::kNumber);
        zu_filechunck_close(handle);
        zu_filechunck_openwrite(handle, "PACK");
        zu_filechunck_writeint(handle, method);
        zu_filechunck_close(handle);
        zu_filechunck_openwrite(handle, "CRYP");
        zu_filechunck_writeint(handle, cipher);
        zu_filechunck_close(handle);
        zu_filechunck_openwrite(handle, "NAME");
        zu_filechunck_writepackedstring(handle, name ? name : "");
        zu_filechunck_close(handle);
        zu_filechunck_openwrite(handle, "DSIZ");
        zu_filechunck_writeint(handle, packedsize);
        zu_filechunck_writeint(handle, size);
        zu_filechunck_close(handle);
        zu_filechunck_openwrite(handle, "DATA");
        if (packedsize > 0) zu_filechunck_write(handle, packed, packedsize);
        zu_filechunck_close(handle);
        const int32_t total = zu_filechunck_close(handle);
        // PAKF is the file's one outer chunk, so its total length must equal the file position. A
        // difference means that some write did not arrive whole.
        good = zu_file_error == 0 && zu_file_getpos(handle) == total;
        zu_file_close(handle);
        // The error is looked at again because the new file takes the old one's place during the
        // close.
        good = good && zu_file_error == 0;
    }
    if (packed) zu_mem_deallocdebug(packed, kPackfileSource, __LINE__);
    return good ? 0 : -1;
}

void zu_packfile_reset() {}
