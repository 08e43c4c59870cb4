// Sound samples: the record, copies, references and accessors, SOUN files and
// loading and saving by extension (other extensions through the plug-ins'
// callbacks "zu_sound_extensionload" and "zu_sound_extensionsave").
#include "zu_sound.h"

#include <cstdio>
#include <cstring>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_report.h"
#include "zu_sound_internal.h"
#include "zu_str.h"
#include "zu_version.h"

using zu_soundinternal::kSource;

namespace zu_soundinternal {

void freebuffer(zu_tsound* s)
{
    if (!s->buffer) return;
    if (s->crunch == 0) {
        int32_t count = s->size;
        zu_array_freedebug(&count, &s->buffer, kSource, __LINE__);
    } else {
        zu_mem_deallocdebug(s->buffer, kSource, __LINE__);
    }
    s->buffer = nullptr;
}

bool newsamples(zu_tsound* s, int32_t size)
{
    if (size < 0 || size > ZU_SOUND_MAXSIZE) return false;
    void* data = nullptr;
    int32_t count = 0;
    if (size > 0 && !zu_array_createdebug(&count, &data, 1, size, kSource, __LINE__)) return false;
    freebuffer(s);
    adoptsamples(s, data, size);
    return true;
}

void adoptsamples(zu_tsound* s, void* samples, int32_t size)
{
    s->buffer = samples;
    s->size = samples ? size : 0;
    s->crunchsize = s->size;
    s->crunch = 0;
}

zu_tsound* newrecord(const char* name)
{
    auto* s = static_cast<zu_tsound*>(zu_mem_clearallocdebug(sizeof(zu_tsound), kSource, __LINE__));
    if (s && name) {
        std::strncpy(s->name, name, ZU_SOUND_NAMESIZE - 1);
        s->name[ZU_SOUND_NAMESIZE - 1] = 0;
    }
    return s;
}

}  // namespace zu_soundinternal

zu_tsound* zu_sound_create(const char* name, int32_t frequency, int32_t stereo, int32_t samples)
{
    zu_tsound* s = zu_soundinternal::newrecord(name);
    if (!s) return nullptr;
    s->frequency = frequency < 1 ? 1 : frequency;
    s->stereo = stereo < 0 ? 0 : (stereo > 1 ? 1 : stereo);
    const int64_t bytes = samples > 0 ? (int64_t(samples) * 2) << s->stereo : 0;
    if (bytes > ZU_SOUND_MAXSIZE || !zu_soundinternal::newsamples(s, int32_t(bytes))) {
        zu_mem_deallocdebug(s, kSource, __LINE__);
        return nullptr;
    }
    return s;
}

zu_tsound* zu_sound_copy(zu_tsound* sound)
{
    if (!sound) return nullptr;
    zu_tsound* s = zu_soundinternal::newrecord(nullptr);
    if (!s) return nullptr;
    std::memcpy(s, sound, sizeof(zu_tsound));
    zu_owner_resetcopy(s);
    s->buffer = nullptr;
    if (sound->buffer) {
        if (sound->crunch == 0) {
            int32_t count = 0;
            if (sound->size > 0 &&
                !zu_array_copydebug(&count, &s->buffer, 1, sound->size, sound->buffer, kSource, __LINE__)) {
                zu_mem_deallocdebug(s, kSource, __LINE__);
                return nullptr;
            }
        } else if (sound->crunchsize > 0) {
            s->buffer = zu_mem_copyallocdebug(sound->buffer, uint32_t(sound->crunchsize), kSource, __LINE__);
            if (!s->buffer) {
                zu_mem_deallocdebug(s, kSource, __LINE__);
                return nullptr;
            }
        }
    }
    return s;
}

void zu_sound_free(zu_tsound* sound)
{
    if (!sound) return;
    if (!zu_owner_release(sound)) return;
    zu_soundinternal::freebuffer(sound);
    zu_owner_notify(sound);
    zu_mem_deallocdebug(sound, kSource, __LINE__);
}

int32_t zu_sound_addref(zu_tsound* sound) { return zu_owner_addref(sound); }

int32_t zu_sound_getsize(zu_tsound* sound) { return sound ? sound->size : 0; }
void* zu_sound_getbuffer(zu_tsound* sound) { return sound ? sound->buffer : nullptr; }
int32_t zu_sound_getfreq(zu_tsound* sound) { return sound ? sound->frequency : 0; }
int32_t zu_sound_getstereo(zu_tsound* sound) { return sound ? sound->stereo : 0; }
int32_t zu_sound_getnbsample(zu_tsound* sound) { return sound ? sound->size >> (sound->stereo + 1) : 0; }
char* zu_sound_getname(zu_tsound* sound) { return sound ? sound->name : nullptr; }

void zu_sound_setname(zu_tsound* sound, const char* name)
{
    if (!sound) return;
    std::strncpy(sound->name, name ? name : "", ZU_SOUND_NAMESIZE - 1);
    sound->name[ZU_SOUND_NAMESIZE - 1] = 0;
}

void zu_sound_setfreq(zu_tsound* sound, int32_t frequency)
{
    if (sound) sound->frequency = frequency < 1 ? 1 : frequency;
}

int32_t zu_sound_getcrunch(zu_tsound* sound) { return sound ? sound->crunch : 0; }
int32_t zu_sound_getcrunchsize(zu_tsound* sound) { return sound ? sound->crunchsize : 0; }
void* zu_sound_getparentclass(zu_tsound* sound) { return zu_owner_getparentclass(sound); }

void zu_sound_setparentclass(zu_tsound* sound, void* owner, void (*release)(void* owner))
{
    zu_owner_setparentclass(sound, owner, release);
}

// ---- SOUN files ----------------------------------------------------------------
//
// Decisions of the reader (everything it takes from the file is checked
// before it is used):
// - each sub-chunk must hold the bytes read from it (an int32 sub-chunk at
//   least 4); SIZE lies in 0..ZU_SOUND_MAXSIZE and holds whole frames; CSZE
//   is not negative; PACK is 0 to 5, STER 0 or 1; SAMP holds SIZE bytes
//   (level 0) or CSZE bytes (levels 1 to 5), and is present unless there is
//   nothing to hold; a packed sound of size 0 loads as an empty sound at
//   level 0; a packed sound whose SIZE needs a codec stream longer than 512
//   times CSZE is damaged (no packing restores more than 512 bytes a byte:
//   see kMostPerPackedByte). A damaged chunk gives null and one console line,
//   and leaves no chunk of the reader open and nothing allocated;
// - the range searched never passes the end of the file;
// - a missing SOUN chunk gives null silently: the loaders by extension probe
//   for it.
// Saves write the new file beside the old one and replace it when done (the
// file layer's replace mode): a failed save keeps the old file. A write the
// file did not take (a memory file that cannot grow, a full disc) makes
// zu_sound_savechunck print "zu_sound_savechunck() error, write failed: "
// and the sound's name, and answer 0; zu_sound_save says the same under its
// own name when the file cannot be opened.

namespace {

constexpr const char* kSoundLoader = "zu_sound_loadchunck";
constexpr const char* kSoundChunk = "SOUN";
constexpr const char* kSoundObsolete = "zu_sound_loadchunck() error, obsolete file found!";
constexpr int32_t kVersionLengthName = 6225;  // from here: byte count and raw text
constexpr int32_t kVersionPackedName = 6227;  // from here: the packed string
constexpr int32_t kVersionPacked = 6485;      // below: only level 0 is read
constexpr int32_t kLastLevel = 5;
constexpr int32_t kSoundBlock = 4096;  // bytes converted at a time when saving
// The most codec-stream bytes one byte of the compressor's method 6 restores:
// its densest form is a run of 128 equal bytes written as two run-length
// token bytes, each Huffman-coded in at least one bit (method 2), so 512 bytes
// per packed byte (the LZ methods' matches give at most 64 bytes for two
// symbols, plain runs 128 for two bytes).
constexpr int64_t kMostPerPackedByte = 512;

int32_t sound_le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

// The file-name part of a path: after its last '\', '/' or ':'.
const char* filepart(const char* name)
{
    const char* file = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') file = p + 1;
    return file;
}

// The extension of a name (after the last '.' of its file part), "" for none.
const char* sound_extensionof(const char* name)
{
    const char* dot = std::strrchr(filepart(name), '.');
    return dot ? dot + 1 : "";
}

class reader {
public:
    reader(int32_t file, int32_t limit) : cursor(file, limit) {}
    zu_tsound* read(int32_t start);

private:
    zu_tchunkcursor cursor;
    zu_tsound* s = nullptr;
    void* samples = nullptr;  // not yet the record's
    bool arrayowned = false;  // samples is a counted array (level 0), else a plain block
    int32_t level = 0;

    zu_tsound* fail()
    {
        while (cursor.opened > 0) cursor.close();
        if (samples && arrayowned) {
            int32_t count = 0;
            zu_array_freedebug(&count, &samples, kSource, __LINE__);
        } else if (samples) {
            zu_mem_deallocdebug(samples, kSource, __LINE__);
        }
        samples = nullptr;
        if (s) zu_mem_deallocdebug(s, kSource, __LINE__);
        s = nullptr;
        return nullptr;
    }
    zu_tsound* damaged(const char* tag)
    {
        zu_report_chunkdamaged(kSoundLoader, tag, kSoundChunk);
        return fail();
    }
    // Reads n bytes of the open sub-chunk; false when the file gives fewer.
    bool read(void* buffer, int32_t n) { return n == 0 || zu_file_read(cursor.file, buffer, n) == n; }
    // The first int32 of a sub-chunk: 1 read, 0 missing (value 0), -1 too short.
    int32_t readint(const char* tag, int32_t* value)
    {
        *value = 0;
        int32_t body = 0;
        if (cursor.open(tag, 0, &body) < 0) return 0;
        uint8_t b[4] = {};
        const bool whole = body >= 4 && read(b, 4);
        cursor.close();
        if (whole) *value = sound_le32(b);
        return whole ? 1 : -1;
    }
    bool readname(int32_t version);
    bool readsamples(int32_t size, int32_t bytes);
};

// NAME in the form of the version; a missing NAME leaves the name empty.
bool reader::readname(int32_t version)
{
    int32_t body = 0;
    if (cursor.open("NAME", 0, &body) < 0) return true;
    char text[ZU_FILECHUNCK_STRINGSIZE] = {};
    bool ok = false;
    if (version < kVersionLengthName) {
        // The fixed 512-byte string field.
        ok = body >= ZU_FILECHUNCK_STRINGSIZE && read(text, ZU_FILECHUNCK_STRINGSIZE);
    } else if (version < kVersionPackedName) {
        // A byte count, then the text (its terminator optional).
        uint8_t b[4] = {};
        if (body >= 4 && read(b, 4)) {
            const int32_t n = sound_le32(b);
            ok = n >= 0 && n <= ZU_FILECHUNCK_STRINGSIZE && n <= body - 4 && read(text, n);
        }
    } else {
        ok = body >= 4 && zu_filechunck_readpackedstring(cursor.file, text) <= body;
    }
    cursor.close();
    text[ZU_SOUND_NAMESIZE - 1] = 0;
    if (ok) zu_sound_setname(s, text);
    return ok;
}

// SAMP: bytes bytes of the level's data. Level 0: size bytes of little-endian
// samples into a new counted array, in host order.
bool reader::readsamples(int32_t size, int32_t bytes)
{
    int32_t body = 0;
    if (cursor.open("SAMP", 0, &body) < 0) return bytes == 0;
    bool ok = body >= bytes;
    if (ok && bytes > 0) {
        if (!zu_mem_canalloc(uint32_t(bytes))) {
            zu_report_toolarge(kSoundLoader, bytes);
            ok = false;
        } else if (level == 0) {
            int32_t count = 0;
            arrayowned = true;
            ok = zu_array_createdebug(&count, &samples, 1, size, kSource, __LINE__) != nullptr &&
                 read(samples, size);
            if (ok) {
                auto* p = static_cast<uint8_t*>(samples);
                for (int32_t i = 0; i + 1 < size; i += 2) {
                    const auto v = static_cast<int16_t>(uint16_t(p[i]) | uint16_t(p[i + 1] << 8));
                    std::memcpy(p + i, &v, 2);
                }
            }
        } else {
            samples = zu_mem_allocdebug(uint32_t(bytes), kSource, __LINE__);
            ok = samples && read(samples, bytes);
        }
    }
    cursor.close();
    return ok;
}

zu_tsound* reader::read(int32_t start)
{
    if (cursor.open(kSoundChunk, start) < 0) {
        // A SOUN header right at the start of a file's range whose chunk the
        // chunk layer refused (shorter than its header, or passing the end):
        // a damaged file, not a missing chunk.
        if (zu_filechunck_getend(cursor.file) == 0 && start >= 0 && int64_t(start) + 8 <= cursor.limit) {
            const int32_t position = zu_file_getpos(cursor.file);
            char header[9] = {};
            zu_file_seek(cursor.file, start, ZU_FILE_SEEK_START);
            const bool whole = zu_file_read(cursor.file, header, 8) == 8;
            header[4] = 0;
            const bool soun = whole && zu_str_samename(header, kSoundChunk);
            zu_file_seek(cursor.file, position, ZU_FILE_SEEK_START);
            if (soun) zu_report_chunkdamaged(kSoundLoader, kSoundChunk);
        }
        return nullptr;
    }
    int32_t version = 0;
    if (readint("VERS", &version) < 0) return damaged("VERS");
    if (readint("PACK", &level) < 0) return damaged("PACK");
    if (version < kVersionPacked && level != 0) {
        zu_report_printcolor(kSoundObsolete, zu_color::kDarkRed);
        return fail();
    }
    if (level < 0 || level > kLastLevel) return damaged("PACK");
    s = zu_soundinternal::newrecord(nullptr);
    if (!s) return fail();
    if (!readname(version)) return damaged("NAME");
    int32_t frequency = 0, stereo = 0, size = 0, crunchsize = 0;
    if (readint("FREQ", &frequency) < 0) return damaged("FREQ");
    if (readint("STER", &stereo) < 0 || stereo < 0 || stereo > 1) return damaged("STER");
    const int32_t frame = 2 << stereo;
    if (readint("SIZE", &size) < 0 || size < 0 || size > ZU_SOUND_MAXSIZE || size % frame != 0)
        return damaged("SIZE");
    const int32_t havecsze = readint("CSZE", &crunchsize);
    if (havecsze < 0 || crunchsize < 0) return damaged("CSZE");
    if (havecsze == 0 || level == 0) crunchsize = size;
    if (size == 0) level = 0;  // nothing to unpack
    if (level != 0 && crunchsize == 0) return damaged("CSZE");
    // More frames than any packing of CSZE bytes could restore.
    if (level != 0 && int64_t(zu_sound_getcrunchstreamsize(level, size >> (stereo + 1), stereo)) >
                          int64_t(crunchsize) * kMostPerPackedByte)
        return damaged("SIZE");
    if (!readsamples(size, level == 0 ? size : crunchsize)) return damaged("SAMP");
    cursor.close();
    s->frequency = frequency;
    s->stereo = stereo;
    s->size = size;
    s->buffer = samples;
    s->crunch = level;
    s->crunchsize = level == 0 ? size : crunchsize;
    if (!s->buffer) s->size = s->crunchsize = 0;
    samples = nullptr;
    zu_tsound* sound = s;
    s = nullptr;
    return sound;
}

void sound_writefailed(const char* function, const zu_tsound* sound)
{
    char line[640];
    std::snprintf(line, sizeof line, "%s() error, write failed: %s", function, sound ? sound->name : "");
    zu_report_print(line);
}

// Writes chunks and checks each: a chunk's close must count the bytes given
// to it (the chunk layer answers 0 for a chunk whose writes failed), and the
// file's position must have moved by as many bytes (a memory file that cannot
// grow, a full disc).
struct chunkwriter {
    int32_t file;
    bool good = true;

    void open(const char* tag) { zu_filechunck_openwrite(file, tag); }
    // Closes the innermost chunk, whose body should hold body bytes; answers
    // the chunk's whole size.
    int32_t close(int32_t body)
    {
        const int32_t n = zu_filechunck_close(file);
        if (n != body + ZU_FILECHUNCK_HEADER) good = false;
        return n;
    }
    int32_t writeint(const char* tag, int32_t value)
    {
        open(tag);
        if (zu_filechunck_writeint(file, value) != 4) good = false;
        return close(4);
    }
    void write(const void* bytes, int32_t n)
    {
        if (n > 0 && zu_filechunck_write(file, bytes, n) != n) good = false;
    }
};

// The name of the file as the sound's name when the sound has none.
zu_tsound* namedafter(zu_tsound* s, const char* filename)
{
    if (s && !s->name[0]) zu_sound_setname(s, filepart(filename));
    return s;
}

}  // namespace

zu_tsound* zu_sound_loadchunck(int32_t file, int32_t end, int32_t start)
{
    if (file < 0) return nullptr;
    const int32_t size = zu_file_getfilesize(file);
    reader in(file, end < size ? end : size);
    return in.read(start);
}

zu_tsound* zu_sound_load(const char* filename)
{
    if (!filename) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(filename, &size);
    if (file < 0) return nullptr;
    zu_tsound* s = zu_sound_loadchunck(file, size, 0);
    zu_file_close(file);
    return namedafter(s, filename);
}

int32_t zu_sound_savechunck(zu_tsound* sound, int32_t file)
{
    const int32_t start = zu_file_getpos(file);
    chunkwriter out{file, zu_file_error == 0};
    out.open(kSoundChunk);
    int32_t body = 0;
    if (sound) {
        const int32_t level = sound->crunch;
        // What the buffer really holds (nothing without a buffer).
        const int32_t size = sound->buffer ? sound->size : 0;
        const int32_t crunchsize = sound->buffer ? (level == 0 ? size : sound->crunchsize) : 0;
        body += out.writeint("VERS", zu_version::kNumber);
        body += out.writeint("PACK", sound->buffer ? level : 0);
        out.open("NAME");
        const int32_t name = zu_filechunck_writepackedstring(file, sound->name);
        if (name <= 0) out.good = false;  // the packing block was refused
        body += out.close(name);
        body += out.writeint("FREQ", sound->frequency);
        body += out.writeint("STER", sound->stereo);
        body += out.writeint("SIZE", size);
        body += out.writeint("CSZE", crunchsize);
        out.open("SAMP");
        int32_t samp = 0;
        if (level == 0) {
            // Little-endian samples, converted a block at a time: the sound's
            // own buffer stays as it is.
            const auto* from = static_cast<const int16_t*>(sound->buffer);
            uint8_t block[kSoundBlock];
            for (int32_t done = 0; out.good && done + 1 < size;) {
                const int32_t n = (size - done < kSoundBlock ? size - done : kSoundBlock) & ~1;
                for (int32_t i = 0; i < n; i += 2) {
                    const auto v = static_cast<uint16_t>(from[(done + i) >> 1]);
                    block[i] = uint8_t(v);
                    block[i + 1] = uint8_t(v >> 8);
                }
                out.write(block, n);
                done += n;
                samp = done;
            }
        } else if (crunchsize > 0) {
            out.write(sound->buffer, crunchsize);
            samp = crunchsize;
        }
        body += out.close(samp);
    }
    const int32_t whole = out.close(body);
    // The handle still usable and just past the chunk: the file holds it all.
    const int32_t end = zu_file_getpos(file);
    if (out.good && zu_file_error == 0 && int64_t(end) - start == whole) return whole;
    sound_writefailed("zu_sound_savechunck", sound);
    return 0;
}

void zu_sound_save(zu_tsound* sound, const char* filename)
{
    if (!sound || !filename) return;
    const int32_t file = zu_file_open(filename, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return sound_writefailed("zu_sound_save", sound);
    zu_sound_savechunck(sound, file);
    zu_file_close(file);
}

zu_tsound* zu_sound_loadall(const char* filename)
{
    if (!filename) return nullptr;
    const char* extension = sound_extensionof(filename);
    const bool snd = zu_str_samename(extension, "snd");
    zu_tsound* s = nullptr;
    if (snd) s = zu_sound_load(filename);
    else if (zu_str_samename(extension, "wav")) s = zu_sound_loadwav(filename);
    // The plug-ins that read this extension (the file name in slot 0, the
    // text slot 1 null), until one gives a sound.
    for (zu_tplugincallback* c = nullptr;
         !s && (c = zu_plugin_findextensioncallback("zu_sound_extensionload", extension, 1, c));) {
        zu_plugin_callbacksetvoidparameter(0, const_cast<char*>(filename));
        zu_plugin_callbacksetvoidparameter(1, nullptr);
        s = static_cast<zu_tsound*>(zu_plugin_callbackrunvoidfunction(c));
    }
    // Else a SOUN file whatever the extension (an .snd file was read already).
    if (!s && !snd) s = zu_sound_load(filename);
    return s;
}

void zu_sound_saveall(zu_tsound* sound, const char* filename)
{
    if (!sound || !filename) return;
    const char* extension = sound_extensionof(filename);
    if (zu_str_samename(extension, "snd")) return zu_sound_save(sound, filename);
    if (zu_str_samename(extension, "wav")) return zu_sound_savewav(sound, filename);
    // The first plug-in that writes this extension (the sound in slot 0, the
    // file name in slot 1, the text slot 2 null); else a SOUN file.
    if (zu_tplugincallback* c = zu_plugin_findextensioncallback("zu_sound_extensionsave", extension, 2, nullptr)) {
        zu_plugin_callbacksetvoidparameter(0, sound);
        zu_plugin_callbacksetvoidparameter(1, const_cast<char*>(filename));
        zu_plugin_callbacksetvoidparameter(2, nullptr);
        zu_plugin_callbackrunvoidfunction(c);  // what it answers is not used
        return;
    }
    zu_sound_save(sound, filename);
}
