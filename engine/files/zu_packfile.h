// Packed files: one named block of data, enciphered and then packed, in a
// PAKF chunk file.
//
// Current form (the only one written):
//   PAKF { VERS int32 version, PACK int32 method 0-6, CRYP int32 cipher 0-2,
//          NAME packed string, DSIZ int32 packed size + int32 unpacked size,
//          DATA packed bytes }
// Older form (read only): a PAKF chunk without VERS, read at fixed file
// offsets: 8 a 16-byte name (15 characters kept), 24 method, 28 packed size,
// 32 unpacked size, 36 the packed bytes (not enciphered).
//
// Loading gives data only when every value it needs was read and makes
// sense: a method outside 0 to 6, a packed size beyond the bytes that hold it,
// an unpacked size outside 0 to ZU_PACKFILE_MAXSIZE, a missing chunk or a
// damaged stream give null data and size 0, and nothing is deciphered.
//
// Saving replaces any file of that name. The key and the password are never
// printed or logged.
#pragma once
#include <cstdint>

// Version written into VERS.
constexpr int32_t ZU_PACKFILE_VERSION = 8194;
// Largest block a packed file may hold (the save-data frame has the same
// limit): a larger claim is taken as damage, not asked of the allocator,
// whose failure is fatal.
constexpr int32_t ZU_PACKFILE_MAXSIZE = 16 << 20;

// Fills the outputs that are not null (each cleared first): the block's name
// (a buffer of at least 512 characters), packing method, cipher method and
// unpacked size.
void zu_packfile_getinfo(const char* file, char* name, int* method, int* cipher, int* size);
// Loads the block: *data a new buffer of *size bytes from the general
// allocator (source name "zu_packfile"), which the caller frees; name (when
// not null) the block's name. key deciphers the current form.
void zu_packfile_load(const char* file, char* name, void** data, int* size, const char* key);
// Writes a packed file of the current form. Answers 0, or -1 when nothing
// could be written (bad method, cipher or size, a refused packing, a file
// that could not be opened).
int32_t zu_packfile_save(const char* file, const char* name, const void* data, int method, int size,
                         const char* password, int cipher);

// The module keeps no state; the reset exists for the test fixture.
void zu_packfile_reset();

// Class facade.
class zu_packfile {
public:
    static void load(char* file, char* name, void** data, int* size, char* key)
    {
        zu_packfile_load(file, name, data, size, key);
    }
};
