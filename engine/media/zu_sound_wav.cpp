// WAV files: RIFF WAVE with PCM samples, read at 8 or 16 bits, written at 16.
//
// Decisions of this file (everything taken from a file is checked before it
// is used):
// - chunk lengths are read unsigned and counted in 64 bits; a chunk found
//   ends at the end of the file at the latest, and the data size is cut to
//   the bytes the file holds;
// - the "fmt " chunk must hold its 16 bytes of fields;
// - zu_sound_loadwavinfo describes the file as it is, whatever its channel
//   count (its readers check what they can play); zu_sound_loadwav refuses
//   channel counts other than 1 and 2, takes a sample rate below 1 as 1,
//   cuts the data to whole frames and refuses a sound above ZU_SOUND_MAXSIZE;
// - each reader opens the file once and finds its chunks and samples through
//   that one handle (an open of a disc file costs some system calls, more
//   than reading a small sound's bytes); 16-bit samples are read in place and
//   left as they are on a little-endian host;
// - zu_sound_savewav writes a rate below 1 (a SOUN file without FREQ) as 1;
// - zu_sound_savewav writes the samples of a packed sound, which it unpacks
//   first: the sound stays unpacked (level 0), as after any use of its
//   samples;
// - zu_sound_savewav writes the new file beside the old one and replaces it
//   when done (the file layer's replace mode): a failed save keeps the old
//   file. A file that cannot be opened, or a write it did not take, prints
//   "zu_sound_savewav() error, write failed: " and the sound's name.
#include <bit>
#include <cstdio>
#include <cstring>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_str.h"

using zu_soundinternal::kSource;

namespace {

constexpr int32_t kFmtFields = 16;  // format tag .. bits per sample
constexpr int32_t kHeader = 44;     // the header zu_sound_savewav writes
constexpr int32_t kSoundWavBlock = 4096;    // sample bytes converted at a time

// The bytes of a tag as a little-endian int32.
constexpr int32_t tagvalue(const char* t)
{
    return static_cast<int32_t>(uint32_t(uint8_t(t[0])) | (uint32_t(uint8_t(t[1])) << 8) |
                                (uint32_t(uint8_t(t[2])) << 16) | (uint32_t(uint8_t(t[3])) << 24));
}

bool sametag(const char* a, const char* b)
{
    for (int32_t i = 0; i < 4; ++i)
        if (zu_str_foldname(a[i]) != zu_str_foldname(b[i])) return false;
    return true;
}

uint32_t sound_wav_le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t le16(const uint8_t* p) { return int32_t(p[0]) | (int32_t(p[1]) << 8); }

void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// The file the readers work on, opened once for a whole read.
class sound_wavsource {
public:
    explicit sound_wavsource(const char* filename) : file(zu_file_openread(filename, &size)) {}
    ~sound_wavsource()
    {
        if (file >= 0) zu_file_close(file);
    }
    sound_wavsource(const sound_wavsource&) = delete;
    sound_wavsource& operator=(const sound_wavsource&) = delete;
    // The file's size (0 when it is missing).
    int32_t bytes() const { return file >= 0 ? size : 0; }
    // Reads n bytes at offset; false when the file holds fewer.
    bool readat(int32_t offset, void* buffer, int32_t n) const
    {
        if (file < 0 || offset < 0 || int64_t(offset) + n > size) return false;
        zu_file_seek(file, offset, ZU_FILE_SEEK_START);
        return zu_file_read(file, buffer, n) == n;
    }
    // The chunk with the tag from *start on (see zu_sound_findchunkriffwav).
    int32_t findchunk(const char* tag, int32_t* start, int32_t* end) const;

private:
    int32_t size = 0;
    int32_t file;
};

int32_t sound_wavsource::findchunk(const char* tag, int32_t* start, int32_t* end) const
{
    if (file < 0) return -1;
    int32_t result = -1;
    int64_t at = *start;
    const int64_t limit = *end;
    if (at >= 0 && at < size && limit <= size) {
        zu_file_seek(file, int32_t(at), ZU_FILE_SEEK_START);
        // A header is read only when its 8 bytes lie inside the file.
        while (at + 8 <= size) {
            uint8_t header[8] = {};
            if (zu_file_read(file, header, 8) != 8) break;
            const int64_t length = sound_wav_le32(header + 4);
            if (sametag(reinterpret_cast<const char*>(header), tag)) {
                const int64_t stop = at + 8 + length;
                *start = int32_t(at);
                *end = int32_t(stop < size ? stop : size);
                result = 0;
                break;
            }
            if (length == 0) break;
            // Chunks follow each other without pad bytes.
            at += 8 + length;
            if (at >= limit) break;
            zu_file_seek(file, int32_t(at), ZU_FILE_SEEK_START);
        }
    }
    return result;
}

// What the three readers take from a file.
struct wavfile {
    zu_twavinfo info{};
    int32_t riff = 0;  // offset of the RIFF chunk
};

// The RIFF chunk and its "fmt " fields (steps 1 and 2).
bool readformat(const sound_wavsource& in, wavfile& w)
{
    const int32_t size = in.bytes();
    int32_t start = 0, end = size;
    if (in.findchunk("RIFF", &start, &end) != 0) return false;
    w.riff = start;
    uint8_t form[4] = {};
    if (!in.readat(start + 8, form, 4)) return false;
    w.info.formtype = static_cast<int32_t>(sound_wav_le32(form));
    int32_t fmt = start + 12, fmtend = size;
    if (in.findchunk("fmt ", &fmt, &fmtend) != 0) return false;
    uint8_t f[kFmtFields] = {};
    if (int64_t(fmtend) - fmt - 8 < kFmtFields || !in.readat(fmt + 8, f, kFmtFields)) return false;
    w.info.formattag = le16(f);
    w.info.channels = le16(f + 2);
    w.info.samplerate = static_cast<int32_t>(sound_wav_le32(f + 4));
    w.info.byterate = static_cast<int32_t>(sound_wav_le32(f + 8));
    w.info.blockalign = le16(f + 12);
    w.info.bitspersample = le16(f + 14);
    return true;
}

// The "data" chunk (step 4): its size cut to the bytes present.
bool readdata(const sound_wavsource& in, wavfile& w)
{
    const int32_t size = in.bytes();
    int32_t start = w.riff + 12, end = size;
    if (in.findchunk("data", &start, &end) != 0) return false;
    uint8_t length[4] = {};
    if (!in.readat(start + 4, length, 4)) return false;
    w.info.dataoffset = start + 8;
    const int64_t present = int64_t(size) - w.info.dataoffset;
    const int64_t declared = sound_wav_le32(length);
    w.info.datasize = static_cast<int32_t>(declared < present ? declared : present);
    return true;
}

}  // namespace

int32_t zu_sound_findchunkriffwav(const char* filename, const char* tag, int32_t* start, int32_t* end)
{
    if (!filename || !tag || !start || !end || std::strlen(tag) < 4) return -1;
    const sound_wavsource in(filename);
    return in.findchunk(tag, start, end);
}

zu_twavinfo* zu_sound_loadwavinfo(const char* filename)
{
    if (!filename) return nullptr;
    const sound_wavsource in(filename);
    wavfile w;
    if (!readformat(in, w) || w.info.formtype != tagvalue("WAVE") || !readdata(in, w)) return nullptr;
    auto* info = static_cast<zu_twavinfo*>(zu_mem_allocdebug(sizeof(zu_twavinfo), kSource, __LINE__));
    if (info) *info = w.info;
    return info;
}

zu_tsound* zu_sound_loadwav(const char* filename)
{
    if (!filename) return nullptr;
    const sound_wavsource in(filename);
    wavfile w;
    if (!readformat(in, w)) return nullptr;
    const int32_t bits = w.info.bitspersample;
    if ((bits != 8 && bits != 16) || w.info.channels < 1 || w.info.channels > 2) return nullptr;
    if (!readdata(in, w) || w.info.formtype != tagvalue("WAVE")) return nullptr;
    // Whole frames only.
    const int32_t stereo = w.info.channels - 1;
    const int32_t frame = (bits / 8) << stereo;
    const int32_t bytes = w.info.datasize - w.info.datasize % frame;
    const int64_t size = bits == 8 ? int64_t(bytes) * 2 : bytes;
    if (size > ZU_SOUND_MAXSIZE || (size > 0 && !zu_mem_canalloc(uint32_t(size)))) {
        zu_report_toolarge("zu_sound_loadwav", size);
        return nullptr;
    }
    zu_tsound* s = zu_soundinternal::newrecord(nullptr);
    if (!s) return nullptr;
    const char* name = filename;
    for (const char* p = filename; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    zu_sound_setname(s, name);
    s->frequency = w.info.samplerate < 1 ? 1 : w.info.samplerate;
    s->stereo = stereo;
    if (!zu_soundinternal::newsamples(s, int32_t(size))) {
        zu_mem_deallocdebug(s, kSource, __LINE__);
        return nullptr;
    }
    if (size > 0) {
        // 8-bit data is read into the upper half of the block and widened
        // forwards into it; 16-bit data is read in place.
        auto* block = static_cast<uint8_t*>(s->buffer);
        uint8_t* raw = bits == 8 ? block + bytes : block;
        if (!in.readat(w.info.dataoffset, raw, bytes)) {
            zu_sound_free(s);
            return nullptr;
        }
        auto* samples = static_cast<int16_t*>(s->buffer);
        if (bits == 8) {
            for (int32_t i = 0; i < bytes; ++i) samples[i] = static_cast<int16_t>((int32_t(raw[i]) - 128) * 256);
        } else if constexpr (std::endian::native != std::endian::little) {
            // Read in place, the samples are already in the host's order on a
            // little-endian host.
            for (int32_t i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(le16(raw + 2 * i));
        }
    }
    return s;
}

namespace {

void sound_wav_writefailed(const zu_tsound* sound)
{
    char line[640];
    std::snprintf(line, sizeof line, "zu_sound_savewav() error, write failed: %s", sound->name);
    zu_report_print(line);
}

}  // namespace

void zu_sound_savewav(zu_tsound* sound, const char* filename)
{
    if (!sound || !filename) return;
    if (sound->crunch != 0) zu_sound_crunch(sound, 0);
    if (sound->crunch != 0) return;  // the samples could not be had
    const uint32_t channels = sound->stereo ? 2 : 1;
    const int32_t size = sound->buffer ? sound->size - sound->size % int32_t(2 * channels) : 0;
    const int32_t file = zu_file_open(filename, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return sound_wav_writefailed(sound);
    uint8_t header[kHeader] = {};
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, uint32_t(size) + 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1);
    put16(header + 22, channels);
    const uint32_t rate = sound->frequency < 1 ? 1 : uint32_t(sound->frequency);
    put32(header + 24, rate);
    put32(header + 28, rate * 2 * channels);
    put16(header + 32, channels * 2);
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, uint32_t(size));
    bool good = zu_file_write(file, header, kHeader) == kHeader;
    const auto* samples = static_cast<const int16_t*>(sound->buffer);
    uint8_t block[kSoundWavBlock];
    for (int32_t done = 0; good && done < size;) {
        const int32_t n = size - done < kSoundWavBlock ? size - done : kSoundWavBlock;
        for (int32_t i = 0; i < n; i += 2) put16(block + i, uint16_t(samples[(done + i) >> 1]));
        good = zu_file_write(file, block, n) == n;
        done += n;
    }
    zu_file_close(file);
    if (!good || zu_file_error != 0) sound_wav_writefailed(sound);
}
