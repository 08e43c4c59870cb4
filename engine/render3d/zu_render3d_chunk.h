// Chunk helpers shared by the stored formats of the 3D layer (materials,
// texture-cache files, lights): a child chunk opened together with the size
// of its body, so that every reader takes no more than a chunk holds, the
// small chunks of one int32 written and read in one step, and whole files
// read and written through a chunk reader or writer, and a body reader
// that counts what a chunk's body has left.
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_file.h"
#include "zu_filechunck.h"

namespace zu_render3dchunk {

// Opens the chunk with the tag, searched from offset inside the innermost
// open chunk of the file (or from offset to limit with none open), and
// leaves the file on its body; *body receives the body's size. -1 when there
// is none (nothing opened).
inline int32_t open(int32_t file, int32_t limit, const char* tag, int32_t offset, int32_t* body)
{
    const int32_t start = zu_filechunck_openread(file, limit, tag, offset);
    if (start < 0) return -1;
    zu_filechunck_seek(file, start + 4, ZU_FILE_SEEK_START);
    int32_t size = 0;
    zu_filechunck_readint(file, &size);
    *body = size < ZU_FILECHUNCK_HEADER ? 0 : size - ZU_FILECHUNCK_HEADER;
    return start;
}

// Result of readint.
enum : int32_t { MISSING = -1, SHORT = 0, READ = 1 };

// The first int32 of the chunk with the tag: READ, SHORT when its body is too
// short for one (value 0), MISSING when there is no such chunk. The chunk is
// closed again in every case.
inline int32_t readint(int32_t file, int32_t limit, const char* tag, int32_t offset, int32_t* value)
{
    *value = 0;
    int32_t body = 0;
    if (open(file, limit, tag, offset, &body) < 0) return MISSING;
    int32_t result = SHORT;
    if (body >= 4) {
        zu_filechunck_readint(file, value);
        result = READ;
    }
    zu_filechunck_close(file);
    return result;
}

inline void writeint(int32_t file, const char* tag, int32_t value)
{
    zu_filechunck_openwrite(file, tag);
    zu_filechunck_writeint(file, value);
    zu_filechunck_close(file);
}

// Closes every chunk of the file that is still open.
inline void closeall(int32_t file, int32_t opened)
{
    for (int32_t i = 0; i < opened; ++i) zu_filechunck_close(file);
}

// Reads an object from the file of that name with loader (file, size,
// offset); null when the file is empty or absent.
template <class T>
T* loadfile(const char* name, T* (*loader)(int32_t, int32_t, int32_t))
{
    if (!name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    T* object = loader(file, size, 0);
    zu_file_close(file);
    return object;
}

// Writes an object with saver (object, file) into a file that replaces the
// one of that name when it is complete; nothing for a null object.
template <class T>
void savefile(T* object, const char* name, int32_t (*saver)(T*, int32_t))
{
    if (!object || !name) return;
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    saver(object, file);
    zu_file_close(file);
}

// Reads int32 and float32 values from a chunk body, never past its end.
struct bodyreader {
    int32_t file;
    int64_t left;
    bool fits(int64_t bytes) const { return bytes >= 0 && bytes <= left; }
    int32_t readint()
    {
        int32_t v = 0;
        zu_filechunck_readint(file, &v);
        left -= 4;
        return v;
    }
    float readfloat()
    {
        float v = 0.0f;
        zu_filechunck_readfloat(file, &v);
        left -= 4;
        return v;
    }
    // n bytes at once (at most 64), as n / 4 of the reads above give them: the
    // bytes the file does not give are 0. Their values come from getint and
    // getfloat.
    void readrow(uint8_t* row, int32_t n)
    {
        std::memset(row, 0, size_t(n));
        zu_filechunck_read(file, row, n);
        left -= n;
    }
    static int32_t getint(const uint8_t* p) { return zu_filechunck_getint(p); }
    static float getfloat(const uint8_t* p)
    {
        const uint32_t bits = uint32_t(zu_filechunck_getint(p));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

}  // namespace zu_render3dchunk
