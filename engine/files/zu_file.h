// File layer: the one door through which the engine reads and writes files.
//
// A caller opens a name and gets an int32 handle (the index of a row in the
// handle table, -1 when the open failed). Behind a handle stands, chosen at
// open time in a fixed order:
//   3 a named memory file (zu_filememory), newest first, both modes;
//   2 an entry of a mounted virtual archive (zu_filevirtual), read mode only;
//   1 a file of the platform driver (host work root first, then disc root).
// Driver files are read through a per-handle cache window of S bytes (the
// module's cache size at open time; 0 until zu_file_setcachesize, which the
// kernel calls with 8192). Reads shorter than S/4 are served from the window,
// which slides forward by a quarter or a half once half or three quarters of
// it are consumed; longer reads go straight to the driver. A read the window
// serves whole touches no driver: it waits for (and so polls the drive
// about) a pending asynchronous read only when the layer started one, while
// every read, seek, write or close that reaches the driver waits first, as
// ever, and so runs the drive's error checks.
//
// Every driver write goes to a temporary file in the work root that replaces
// the target when the handle is closed. A handle whose write failed (or that
// zu_file_fail marked) is failed: its later operations do nothing, and its
// close drops what was written to a driver file, so the old file stays.
//
// Every file-order value is little-endian; the typed reads and writes convert.
// zu_file_error is 0 after a good handle operation and -1 after a failed one.
//
// Each archive-entry handle keeps its own logical position; every read of an
// entry places the archive's shared handle at entry offset + position first,
// so entries of one archive can be read alternately.
//
// Seeking from the end (whence 2) places the position at size + offset, the
// offset clamped to -size..0, for driver files, entries and memory files.
#pragma once
#include <cstdint>

#include "zu_driver.h"  // the open modes, seek origins and save results

// ---- records ----------------------------------------------------------------

// Handle kinds.
enum : int32_t {
    ZU_FILE_KIND_OPENING = 0,
    ZU_FILE_KIND_DRIVER = 1,
    ZU_FILE_KIND_VIRTUAL = 2,
    ZU_FILE_KIND_MEMORY = 3,
    ZU_FILE_KIND_CLOSED = 4,
};

struct zu_tfilehandle {
    int32_t kind;                 // ZU_FILE_KIND_*
    int32_t state;                // 0 usable, -1 failed
    zu_tdriverfile* driverfile;   // kind 1, owned by the handle
    int32_t archivehandle;        // kind 2: the archive's own handle (owned by the archive)
    int32_t index;                // kind 3: memory-file index; kind 2: entry index
    int32_t position;             // logical position, 0..size
    int32_t size;                 // size in bytes
    int32_t entryoffset;          // kind 2: absolute offset of the entry in the archive file
    int32_t cachesize;            // the module's cache size at open time
    int32_t cachecursor;          // file position of the next cached byte, -1 without a window
    int32_t cachestart;           // file position of the first byte in the cache buffer
    int32_t cachehead;            // where in the cache buffer the byte at cachestart lies (a ring)
    uint8_t* cachebuffer;         // cachesize bytes, allocated at the first cached read
};

// A named memory file's data: a growable run of bytes in one block.
struct zu_tfilememorydata {
    uint8_t* data;
    int32_t length;               // the memory file's length
    int32_t capacity;             // bytes allocated
};

// One cell of the memory-file table.
struct zu_tfilememory {
    char* name;                   // heap copy, owned by the cell
    zu_tfilememorydata* data;     // owned by the cell
};

// Module state.
struct zu_tfileglobal {
    int32_t nbhandle;
    zu_tfilehandle* handle;       // nbhandle rows
    int32_t nbmemory;
    zu_tfilememory* memory;       // nbmemory cells, oldest first
    int32_t cachesize;            // bytes, a multiple of 4
    int32_t asyncpending;         // 1 from the start of an asynchronous driver read until the layer waits for it
    uint32_t changes;             // counts the writes of every handle and every memory file installed or removed
                                  // (a reader that keeps bytes it read uses them while this count stays)
};
extern zu_tfileglobal ptr_tfileglobal;

// 0 after a good file operation, -1 after a failed one.
extern int32_t zu_file_error;

// Asynchronous block read record (from the general allocator, cleared).
struct zu_tfileasync {
    int32_t handle;
    int32_t total;
    int32_t done;
    uint8_t* buffer;
    int32_t blocksize;
};

// Size of the fixed string field moved by readstring / writestring.
constexpr int32_t ZU_FILE_STRINGSIZE = 512;
// Block size of the whole-file copies.
constexpr int32_t ZU_FILE_COPYBLOCK = 65536;

// ---- cache, open, read, write, seek, close ------------------------------------

void zu_file_setcachesize(int32_t size);  // rounded down to a multiple of 4
int32_t zu_file_getcachesize();

// ZU_FILE_WRITE (memory file or driver file, existing contents kept),
// ZU_FILE_READ, ZU_FILE_REPLACE: write a file that starts empty (a driver file
// replaces the old one only when it is closed, so a crash never loses the old
// file; a memory file is emptied). Answers the handle (also stored through
// handle when not null) or -1.
int32_t zu_file_open(const char* name, int32_t* handle, int32_t mode);
int32_t zu_file_read(int32_t handle, void* buffer, int32_t n);
// The n bytes of a memory file at its position, where zu_file_read would
// copy them from, and the position moved past them as that read moves it;
// null (nothing moved) for another kind of file or fewer than n bytes left.
// The bytes stay valid until the file is next written, closed or released.
const uint8_t* zu_file_readinplace(int32_t handle, int32_t n);
// The bytes a good memory-file handle reads (the first of the file) and how
// many it can read from the start (*length); null for any other handle. The
// position does not move.
const uint8_t* zu_file_heldbytes(int32_t handle, int32_t* length);
int32_t zu_file_readcpu(int32_t handle, void* buffer, int32_t n);
int32_t zu_file_write(int32_t handle, const void* buffer, int32_t n);
int32_t zu_file_writecpu(int32_t handle, const void* buffer, int32_t n);
// whence ZU_FILE_SEEK_START, _CURRENT (from the position) or _END (size + offset).
void zu_file_seek(int32_t handle, int32_t offset, int32_t whence);
int32_t zu_file_getpos(int32_t handle);
// The size of the open file (a memory file's present length); 0 for a handle
// that is not open. A caller that opens a name learns from the open whether
// the file exists and from here how big it is, without asking the name again.
int32_t zu_file_getfilesize(int32_t handle);
// Opens the name for reading when the file holds at least one byte: answers
// the handle and writes its size through size; -1 (nothing left open, size 0)
// when the file is missing or empty.
int32_t zu_file_openread(const char* name, int32_t* size);
void zu_file_resetcache(int32_t handle);
// zu_file_openread for a loader that searches its chunks from their starts:
// a file of the driver of at most `most` bytes is read whole, in one driver
// read, into a memory file of its own (a name no caller gives), and the
// handle reads that copy, so each byte comes from the drive once; any other
// file (a memory file, an archive entry, a larger file, or one whose copy the
// heap cannot hold) is opened as zu_file_openread opens it. The same bytes
// either way. Close it with zu_file_closeheld.
int32_t zu_file_openreadheld(const char* name, int32_t* size, int32_t most);
// Closes a handle of zu_file_openreadheld: zu_file_close, and the copy goes.
int32_t zu_file_closeheld(int32_t handle);
// 1 when zu_file_open (name, ZU_FILE_READ) would reach the driver's files:
// no memory file and no mounted archive holds the name (what the driver then
// gives is the driver's, see zu_driver_watchnew); 0 otherwise.
int32_t zu_file_isdriverfile(const char* name);
// Closes the handle: 0, or -1 (also in zu_file_error) when it had failed or
// its driver file did not replace the old one, whose bytes then stay.
int32_t zu_file_close(int32_t handle);
// Marks an open handle failed, as a failed write does (a writer above the
// file layer that finds its own write broken): the rest of its operations do
// nothing and its close answers -1, a driver file dropped.
void zu_file_fail(int32_t handle);

// ---- typed values (little-endian in the file) ----------------------------------
// Each answers the byte count of the underlying read or write; a short read
// leaves the value undefined.
int32_t zu_file_writeint8(int32_t handle, int32_t value);
int32_t zu_file_readint8(int32_t handle, int32_t* value);    // sign-extended
int32_t zu_file_readuint8(int32_t handle, int32_t* value);   // zero-extended
int32_t zu_file_readint16(int32_t handle, int32_t* value);   // sign-extended
int32_t zu_file_readuint16(int32_t handle, int32_t* value);  // zero-extended
int32_t zu_file_writeint16(int32_t handle, int32_t value);
int32_t zu_file_readint32(int32_t handle, int32_t* value);
int32_t zu_file_readuint32(int32_t handle, uint32_t* value);
int32_t zu_file_writeint32(int32_t handle, int32_t value);
int32_t zu_file_readint(int32_t handle, void* value);        // 4 bytes stored at the pointer
int32_t zu_file_writeint(int32_t handle, int32_t value);
int32_t zu_file_readfloat32(int32_t handle, float* value);
int32_t zu_file_writefloat32(int32_t handle, float value);
int32_t zu_file_readfloat64(int32_t handle, double* value);  // 8-byte IEEE double
int32_t zu_file_writefloat64(int32_t handle, double value);

// ---- strings and data blocks ----------------------------------------------------

// A fixed 512-byte string field (the bytes behind the terminating zero are
// written as zeros). Answer the byte count.
int32_t zu_file_readstring(int32_t handle, char* buffer);
int32_t zu_file_writestring(int32_t handle, const char* text);
// Packed string: u16 unpacked size (length + 1), u16 packed size, the bytes
// packed with the LZ method 3. Reading answers 4 + packed size and needs a
// buffer of 512 bytes; writing answers the bytes written.
int32_t zu_file_readpackedstring(int32_t handle, char* buffer);
int32_t zu_file_writepackedstring(int32_t handle, const char* text);
// Data block: method 0 moves the bytes as they are; any other method unpacks
// unpackedsize bytes from packedsize packed bytes (read) or packs size bytes
// (write, answers the packed size written).
int32_t zu_file_readdata(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method);
int32_t zu_file_writedata(int32_t handle, int32_t size, const void* buffer, int32_t method);

// ---- whole files by name ------------------------------------------------------------

void zu_file_kill(const char* name);        // empties a memory file, else deletes the driver file
int32_t zu_file_getsize(const char* name);  // 0 when missing or empty
void zu_file_append(const char* source, const char* destination);
void zu_file_copy(const char* source, const char* destination);
void zu_file_middle(const char* source, const char* destination, int32_t offset, int32_t length);
void zu_file_backup(const char* name);      // copies to name + ".bak"

// ---- asynchronous block reads -----------------------------------------------------
// When the record cannot be allocated the bytes are read at once and the
// result is null, which reads as a finished transfer.

zu_tfileasync* zu_file_asyncstart(int32_t handle, int32_t n, void* buffer, int32_t blocksize);
int32_t zu_file_asyncread(zu_tfileasync* async);  // 1 while going on, 0 when finished
void zu_file_asyncstop(zu_tfileasync* async);     // finishes and frees the record

// ---- directories and volumes (forwarded to the driver) --------------------------------

void zu_file_getfirstfile(char* name);
void zu_file_getnextfile(char* name);
void zu_file_closegetfile();
void zu_file_getfirstdirectory(char* name);
void zu_file_getnextdirectory(char* name);
void zu_file_closegetdirectory();
void zu_file_getfirstvolume(char* name);
void zu_file_getnextvolume(char* name);
void zu_file_closegetvolume();
void zu_file_getcurrentdirectory(char* name);
int32_t zu_file_setcurrentdirectory(const char* name);
int32_t zu_file_setrootdirectory();
int32_t zu_file_setparentdirectory();
// The driver's answer: 0 when made (removed), -1 when not.
int32_t zu_file_createdirectory(const char* path);
int32_t zu_file_deletedirectory(const char* path);
// Creates (deletes, deepest first) every prefix of path up to a '/'.
void zu_file_createdirectoryrecursive(const char* path);
void zu_file_deletedirectoryrecursive(const char* path);
void zu_file_getcurrentvolume(char* name);
int32_t zu_file_setcurrentvolume(const char* name);

// Closes every handle, frees the memory files and the caches, and returns the
// module to its program-start state (cache size 0).
void zu_file_reset();

// ---------------------------------------------------------------------------
// Save data framing.
//
// The driver stores a named save file as one block; these wrap the block in
// the "SAVE" frame (all numbers int32 little-endian):
//   0 magic S A V E, 4 checksum over bytes 8 to the end (CRC-32 register from
//   0, no final complement), 8 unpacked size, 12 method (0 to 5 written, 0 to
//   6 read), 16 packed size, 20 the packed data.
// A save larger than ZU_FILE_SAVEMAXSIZE is refused on both sides.
// ---------------------------------------------------------------------------

constexpr int32_t ZU_FILE_SAVEHEADER = 20;
constexpr int32_t ZU_FILE_SAVEMAXSIZE = 16 * 1024 * 1024;

// Answers the driver's save result: ZU_SAVE_DONE, ZU_SAVE_NONE (nothing to
// save), ZU_SAVE_NOROOM, ZU_SAVE_WRITEERROR.
int32_t zu_file_memorycardsave(const char* name, const void* data, int32_t size, int32_t method);
// Answers ZU_SAVE_DONE (*data is a new block of *size bytes from the general
// allocator, which the caller frees), ZU_SAVE_NONE, ZU_SAVE_READERROR or
// ZU_SAVE_DAMAGED; any answer but ZU_SAVE_DONE leaves *data null and *size 0.
[[nodiscard]] int32_t zu_file_memorycardload(const char* name, void** data, int32_t* size);

// ---- class facade -----------------------------------------------------------------------

class zu_file {
public:
    static int32_t open(const char* name, int32_t* handle, int32_t mode) { return zu_file_open(name, handle, mode); }
    static int32_t openread(const char* name, int32_t* size) { return zu_file_openread(name, size); }
    static int32_t read(int32_t handle, void* buffer, int32_t n) { return zu_file_read(handle, buffer, n); }
    static int32_t getfilesize(int32_t handle) { return zu_file_getfilesize(handle); }
    static zu_tfileasync* asyncstart(int32_t handle, int32_t n, void* buffer, int32_t blocksize)
    {
        return zu_file_asyncstart(handle, n, buffer, blocksize);
    }
    static int32_t asyncread(zu_tfileasync* async) { return zu_file_asyncread(async); }
    static void asyncstop(zu_tfileasync* async) { zu_file_asyncstop(async); }
    static int32_t close(int32_t handle) { return zu_file_close(handle); }
    static int32_t getsize(const char* name) { return zu_file_getsize(name); }
    static int32_t memorycardsave(const char* name, const void* data, int32_t size, int32_t method)
    {
        return zu_file_memorycardsave(name, data, size, method);
    }
    static int32_t memorycardload(const char* name, void** data, int32_t* size)
    {
        return zu_file_memorycardload(name, data, size);
    }
};
