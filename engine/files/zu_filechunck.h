// Tagged chunk files: the container every stored object of the engine uses.
//
// A chunk is a 4-character tag, an int32 little-endian size that counts the
// whole chunk including its 8-byte header, and a body of data bytes and child
// chunks. Siblings follow one another without gaps. Tags compare without
// regard to ASCII case.
//
// Readers find a chunk by its tag among the siblings inside the innermost
// chunk of the file they have open (or, with none open, between the given
// offset and limit), read its body and close it; the close answers the offset
// just past it, which continues the search behind it. Writers open a chunk,
// write the body (children included) and close it; the close writes the size.
//
// One stack of open chunks is shared by every file: the cells of different
// handles interleave, and each operation looks only at the cells of its own
// handle. The stack exists while some chunk is open.
//
// Read operations act only while some chunk of the file is open for reading,
// write operations only while one is open for writing; otherwise they do
// nothing and answer 0. Every write adds the bytes the file took to each chunk
// of the file open for writing (zu_filechunck_update); bytes written past this
// layer must be added by the caller with zu_filechunck_update.
//
// A write fails when the file does not take all its bytes, when the stack
// cannot hold a chunk being opened (it is not written; the chunk around it
// counts its close) or when the packer refuses a data block or a packed
// string. Every chunk of the file open for writing is then marked failed, and
// so is the file's handle (zu_file_fail: its close keeps the old file). The
// failure is said once, "zu_filechunck_write() error: [<tag>] write failed!"
// naming the outermost chunk open for writing (or the chunk written outside
// any), and not again for the same handle until a chunk opened on it is
// written; a failed chunk's close answers 0: a writer that answers what
// closing its chunk answers answers 0.
//
// A search inside a chunk open for reading keeps the sibling headers it reads
// while that chunk stays open, in a table of the module's own (the chunks of
// the first stack indices have one each; nothing is allocated), and a later
// search inside it takes them from memory instead of reading them again (a
// loader looks for each part of a chunk from the chunk's start). It answers
// what the walk over the file's bytes answers and leaves the file where that
// walk would. A table is used only while no file has been written and no
// memory file installed or removed since it was filled; bytes changed under
// an open chunk other than through the file layer are not seen.
//
// Checks on what a file holds:
// - a chunk found whose size is below 8 or whose end passes the end of the
//   range searched (its parent's end, or the limit) is refused (-1): a loader
//   never sees a chunk larger than the bytes that hold it;
// - the search reads a header only when all 8 of its bytes fit before the end
//   of the range, and a header that ends exactly at the range's end is found;
// - a packed string whose unpacked size passes ZU_FILECHUNCK_STRINGSIZE is
//   refused: the buffer is left empty and the string's bytes are skipped;
// - the packed bytes of a data block are read only when they lie inside the
//   innermost chunk open for reading.
#pragma once
#include <cstdint>

struct zu_txarray;

// Cell flags.
constexpr int32_t ZU_FILECHUNCK_READ = 1;
constexpr int32_t ZU_FILECHUNCK_WRITE = 2;
constexpr int32_t ZU_FILECHUNCK_FAILED = 4;  // a write inside the chunk failed
// Header bytes of every chunk: tag and size.
constexpr int32_t ZU_FILECHUNCK_HEADER = 8;
// Buffer of a packed or fixed string (511 characters and the terminator).
constexpr int32_t ZU_FILECHUNCK_STRINGSIZE = 512;

// One open chunk.
struct zu_tfilechunck {
    int32_t flags;    // ZU_FILECHUNCK_READ or ZU_FILECHUNCK_WRITE
    int32_t start;    // absolute file offset of the tag
    int32_t end;      // start + size (read); 0 (write)
    int32_t written;  // bytes written so far, header included (write)
    int32_t handle;   // file handle
    int32_t lost;     // chunks opened inside this one that the stack could not hold (write)
    uint32_t tag;     // the tag's first 4 characters, the first in the low byte (write)
};

// Module state: the stack of open chunks (a fast array of zu_tfilechunck
// cells), null while no chunk is open.
struct zu_tfilechunckglobal {
    zu_txarray* stack;
    int32_t said;  // 1 + the handle whose failed write was said last, until it writes again; 0 none
};
extern zu_tfilechunckglobal ptr_tfilechunck;

// Opens the chunk with the tag. With a chunk of the file open, the search
// runs from its body start + offset to its end; otherwise from offset to
// limit. Answers the chunk's absolute offset (the file then stands on its
// body) or -1 (nothing pushed).
int32_t zu_filechunck_openread(int32_t handle, int32_t limit, const char* tag, int32_t offset);

// The same search over a chunk body already held in memory: the chunk with
// the tag among the chunks from offset inside bytes[from..to), under the
// same checks as zu_filechunck_openread; its position in bytes and its whole
// size with the header (*size), or -1.
int32_t zu_filechunck_findheld(const uint8_t* bytes, int32_t from, int32_t to, const char* tag, int32_t offset,
                               int32_t* size);
// Tags compare as texts of at most 4 characters, ASCII case folded.
bool zu_filechunck_sametag(const uint8_t* candidate, const char* tag);
// zu_filechunck_findheld where the chunk at offset already bears the tag as
// written (its 4 characters in their case) and the search would stop there
// at once: that answer without the call; any other case goes to the search.
inline int32_t zu_filechunck_findheldnext(const uint8_t* bytes, int32_t from, int32_t to, const char* tag,
                                          int32_t offset, int32_t* size)
{
    const int64_t position = int64_t(from) + offset;
    if (offset >= 0 && position + 8 <= to && tag[0] && tag[1] && tag[2] && tag[3]) {
        const uint8_t* header = bytes + position;
        if (header[0] == uint8_t(tag[0]) && header[1] == uint8_t(tag[1]) && header[2] == uint8_t(tag[2]) &&
            header[3] == uint8_t(tag[3])) {
            const int32_t n = int32_t(uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                                      uint32_t(header[7]) << 24);
            if (n < 8 || position + n > to) return -1;
            *size = n;
            return int32_t(position);
        }
    }
    return zu_filechunck_findheld(bytes, from, to, tag, offset, size);
}
// The little-endian 32-bit integer at p.
inline int32_t zu_filechunck_getint(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
// Opens a chunk for writing at the file's position: writes the tag and a
// placeholder size.
void zu_filechunck_openwrite(int32_t handle, const char* tag);
// Closes the innermost chunk of the file. Reading: the offset just past it,
// relative to the parent's body start (absolute with no parent left).
// Writing: its size, which is written into its header; 0 when it failed. 0
// with none open.
int32_t zu_filechunck_close(int32_t handle);
// The absolute end offset of the innermost chunk of the file open for
// reading (the one just opened, for a loader reading its body); 0 with none.
int32_t zu_filechunck_getend(int32_t handle);
// zu_filechunck_openread that also gives the chunk's body size in *body
// (when not null; untouched when the chunk is absent): the start or -1.
int32_t zu_filechunck_openbody(int32_t handle, int32_t limit, const char* tag, int32_t offset, int32_t* body);
// A plain zu_file_seek with absolute file offsets.
void zu_filechunck_seek(int32_t handle, int32_t offset, int32_t whence);

int32_t zu_filechunck_read(int32_t handle, void* buffer, int32_t n);  // n
// Method 0 reads packedsize bytes; any other unpacks unpackedsize bytes of that
// method from packedsize packed bytes into the buffer, which must hold them.
void zu_filechunck_readdata(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method);
int32_t zu_filechunck_write(int32_t handle, const void* buffer, int32_t n);  // the bytes written
// Method 0 writes the bytes as they are (answers size); any other packs them
// (answers the packed size written; 0 and a failed write when the packer
// refuses them).
int32_t zu_filechunck_writedata(int32_t handle, int32_t size, const void* buffer, int32_t method);
int32_t zu_filechunck_writeint8(int32_t handle, int32_t value);  // 1
int32_t zu_filechunck_readint(int32_t handle, void* value);      // 4 bytes at value; 4
int32_t zu_filechunck_readfloat(int32_t handle, void* value);    // a float at value; 4
int32_t zu_filechunck_writeint(int32_t handle, int32_t value);   // 4 (the bytes written)
int32_t zu_filechunck_writefloat(int32_t handle, float value);   // 4 (the bytes written)
// Leaf chunks written whole, in the bytes an open, the body's writes and the
// close give (the size is known beforehand, so nothing is written back):
// A chunk of its own holding one integer: the tag, its length, the value.
void zu_filechunck_writeintchunk(int32_t handle, const char* tag, int32_t value);
// n integers.
void zu_filechunck_writeintschunk(int32_t handle, const char* tag, const int32_t* values, int32_t n);
// n bytes as they are.
void zu_filechunck_writeblockchunk(int32_t handle, const char* tag, const void* data, int32_t n);
// A packed string (an empty chunk when the packer refuses the text).
void zu_filechunck_writepackedstringchunk(int32_t handle, const char* tag, const char* text);
// A run of whole chunks put together in memory and written in one write of
// the file: the same bytes, in the same order, as the chunk writers above
// give one chunk at a time (a chunk opened in the run has its size put in
// its header when it is closed in the run). Nothing reaches the file before
// write(), so a run that does not fit its buffer (failed()) can be dropped
// (truncate) and written the plain way instead. Chunks open in the file
// count the run's bytes when it is written, as with every other write.
class zu_tchunkbuilder {
public:
    zu_tchunkbuilder(uint8_t* buffer, int32_t capacity) : bytes(buffer), capacity(capacity) {}
    // The writers of zu_filechunck_openwrite / zu_filechunck_close (at most
    // kDepth chunks open in the run), the leaf chunk writers and
    // zu_filechunck_writeint.
    void open(const char* tag);
    void close();
    void intchunk(const char* tag, int32_t value) { intschunk(tag, &value, 1); }
    void intschunk(const char* tag, const int32_t* values, int32_t n);
    void blockchunk(const char* tag, const void* data, int32_t n);
    void packedstringchunk(const char* tag, const char* text);
    void putint(int32_t value);
    // Writes the run (when it fits and every chunk it opened is closed) at
    // the file's position, counted by the chunks open in the file, and
    // empties it. False, and nothing written, for a run that failed.
    bool write(int32_t handle);
    // Drops the run's bytes from size on (a size taken by size() while no
    // chunk was open in the run): the run is good again.
    void truncate(int32_t size);
    int32_t size() const { return used; }
    bool failed() const { return broken; }

private:
    static constexpr int32_t kDepth = 8;
    uint8_t* take(int32_t n);  // n bytes at the end of the run, or null (failed)
    uint8_t* bytes;
    int32_t capacity;
    int32_t used = 0;
    int32_t starts[kDepth] = {};
    int32_t depth = 0;
    bool broken = false;
};

// The fixed 512-byte string field; 512.
int32_t zu_filechunck_readstring(int32_t handle, char* buffer);
int32_t zu_filechunck_writestring(int32_t handle, const char* buffer);
// Packed string: u16 length + 1, u16 packed size, the text and its 0 packed
// with method 3. Both answer 4 + packed size (0 with no suitable chunk open,
// or for a write that failed).
// The reading buffer holds ZU_FILECHUNCK_STRINGSIZE bytes.
int32_t zu_filechunck_readpackedstring(int32_t handle, char* buffer);
int32_t zu_filechunck_writepackedstring(int32_t handle, const char* text);
// zu_filechunck_readpackedstring on a chunk body held in memory (size bytes,
// at least 4): the same text, or an empty buffer where that leaves it empty.
void zu_filechunck_getpackedstring(const uint8_t* body, int32_t size, char* buffer);
// Adds n to the written size of every chunk of the file open for writing.
void zu_filechunck_update(int32_t handle, int32_t n);

// Frees the stack: the module's program-start state.
void zu_filechunck_reset();

// A reader's hold on the chunks it opens inside one file and limit: every
// open it makes is counted, so that a failure closes exactly those (see the
// scene module's chunk readers).
class zu_tchunkcursor {
public:
    zu_tchunkcursor(int32_t file, int32_t limit) : file(file), limit(limit) {}
    // zu_filechunck_openbody, counted; the body size goes to body.
    int32_t open(const char* tag, int32_t offset, int32_t* body = nullptr)
    {
        int32_t size = 0;
        const int32_t at = zu_filechunck_openbody(file, limit, tag, offset, &size);
        if (at >= 0) ++opened;
        if (body) *body = size;
        return at;
    }
    // Closes the innermost chunk this cursor opened (0 when none is open).
    int32_t close()
    {
        if (opened <= 0) return 0;
        --opened;
        return zu_filechunck_close(file);
    }
    int32_t readint()
    {
        int32_t value = 0;
        zu_filechunck_readint(file, &value);
        return value;
    }

    int32_t file;
    int32_t limit;
    int32_t opened = 0;  // chunks this cursor holds open
};
