// ZUVD files: the engine's own video stream chunk file.
//
// One "ZUVD" chunk holds the header chunks VERS, NAME, SIZX, SIZY, PACK,
// NBFR, FSEC, SFRE, SAMP, STER and SCRU in that order, then per frame a
// "VIDE" chunk (the packed picture) when the stream has pictures and a "SOUN"
// chunk (the samples packed with sound codec 4) when it has sound. A writer
// holds its "ZUVD" chunk open from open to close, so that the chunk counts its
// bytes; a reader finds every chunk between a file offset and the end of the
// "ZUVD" chunk's bytes present in the file, and holds no chunk open.
//
// Decisions of this back end (everything taken from a file is checked before
// it is used):
// - a file cut short inside its "ZUVD" chunk is read up to where it stops;
// - the reader takes a header only when every header chunk is there, in the
//   order written, holds its int32, and VERS >= ZU_VIDEOSTREAM_MINVERSION,
//   SIZX and SIZY >= 1 with the picture (2 bytes a pixel, counted in 64 bits)
//   within ZU_BITMAP_MAXPICTURE, PACK 0-11, NBFR >= 1 (0 is a file whose
//   writer never closed it), FSEC, SFRE and SAMP >= 0, STER 0 or 1, and with
//   sound a frame's samples within ZU_VIDEOSTREAM_MAXFRAMESOUND bytes. A
//   damaged header fails the open with one console line ("obsolete file
//   found!" for an old version) and leaves nothing open or allocated;
// - the writer refuses the same values (a file its reader would refuse is
//   never begun), with one console line;
// - a frame's "VIDE" or "SOUN" chunk is read only when its content fits the
//   buffer made for it, and a "SOUN" chunk must hold the whole codec stream
//   of the frame sound; the unpackers take the packed size and the frame
//   size. A chunk that is missing or does not fit ends the stream: the frame
//   count drops to the frames read, the current frame stays the last one
//   read, the read answers -1 with one console line, and the next read starts
//   the loop again. An empty picture, or one whose packed data is damaged
//   (the unpacker's console line), shows the frame last shown; the writer's
//   frame bitmap follows the same rule;
// - a frame is read only when the frame bitmap is still the 16-bit raw
//   picture of the frame size the stream was opened with (scripts can reach
//   it), and a frame sound only while it holds raw samples;
// - the current frame wraps when it reaches or passes the frame count (the
//   script setters store any value);
// - the reader keeps the file's name as the stream's name; NAME is checked
//   only;
// - the writer writes through the file layer's replace mode: the file takes
//   the place of the old one when the stream is closed;
// - the first frame's console line shows quantization 0, while that frame is
//   packed with the stream's quantization, the lowest the codecs may use.
#include "zu_videostream.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sound.h"
#include "zu_version.h"

namespace {

constexpr const char* kVideostreamVidSource = "zu_videostream_vid";
constexpr const char* kOpen = "zu_videostream_openvid";
constexpr const char* kRead = "zu_videostream_readvid";
constexpr const char* kVideostreamVidChunk = "ZUVD";
constexpr const char* kVideostreamVidObsolete = "zu_videostream_openvid() error: obsolete file found!";
constexpr int32_t kLastMethod = 11;
constexpr int32_t kMaxQuantization = 256;
constexpr int32_t kSoundLevel = 4;

zu_tvideostreamfile* recordof(zu_tvideostream* s)
{
    return s ? static_cast<zu_tvideostreamfile*>(s->videopointer) : nullptr;
}

// A work block; null when the heap cannot hold it.
uint8_t* allocblock(int64_t bytes)
{
    if (bytes < 1 || bytes > 0x7FFFFFFF || !zu_mem_canalloc(uint32_t(bytes))) return nullptr;
    return static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(bytes), kVideostreamVidSource, __LINE__));
}

void videostream_vid_freeblock(uint8_t*& p)
{
    if (p) zu_mem_deallocdebug(p, kVideostreamVidSource, __LINE__);
    p = nullptr;
}

// Byte size of a 16-bit frame picture; -1 outside the bitmaps' limit.
int64_t picturebytes(int64_t sizex, int64_t sizey)
{
    if (sizex < 1 || sizey < 1) return -1;
    const int64_t bytes = sizex * sizey * 2;
    return bytes > ZU_BITMAP_MAXPICTURE ? -1 : bytes;
}

// Byte size of a frame's sound; -1 when negative or above the limit.
int64_t soundbytes(int64_t sampleperframe, int32_t stereo)
{
    if (sampleperframe < 0) return -1;
    const int64_t bytes = sampleperframe << (stereo + 1);
    return bytes > ZU_VIDEOSTREAM_MAXFRAMESOUND ? -1 : bytes;
}

// The stream's header as a file holds it.
struct header {
    int32_t version = 0;
    int32_t sizex = 0;
    int32_t sizey = 0;
    int32_t method = 0;
    int32_t nbframe = 0;
    int32_t framepersecond = 0;
    int32_t frequency = 0;
    int32_t sampleperframe = 0;
    int32_t stereo = 0;
    int32_t soundcrunch = 0;
};

// The tag of the first value the reader refuses (the version aside), or null.
// A writer checks the same values but the frame count, which it writes at
// close.
const char* refused(const header& h, bool reading)
{
    if (h.sizex < 1) return "SIZX";
    if (h.sizey < 1 || picturebytes(h.sizex, h.sizey) < 0) return "SIZY";
    if (h.method < 0 || h.method > kLastMethod) return "PACK";
    if (reading && h.nbframe < 1) return "NBFR";
    if (h.framepersecond < 0) return "FSEC";
    if (h.frequency < 0) return "SFRE";
    if (h.sampleperframe < 0) return "SAMP";
    if (h.stereo < 0 || h.stereo > 1) return "STER";
    if (h.frequency != 0 && soundbytes(h.sampleperframe, h.stereo) < 0) return "SAMP";
    return nullptr;
}

// Frees what the back end holds and the record; closes the "ZUVD" chunk
// (writing its size when writing) and the file when they are open.
void videostream_vid_freerecord(zu_tvideostream* s, bool chunkopen)
{
    zu_tvideostreamfile* f = recordof(s);
    if (!f) return;
    if (f->file >= 0) {
        if (chunkopen) zu_filechunck_close(f->file);
        zu_file_close(f->file);
    }
    zu_bitmap_free(f->previous);
    videostream_vid_freeblock(f->packedpicture);
    videostream_vid_freeblock(f->work);
    videostream_vid_freeblock(f->packedsound);
    if (f->unpack) zu_crunch_endunpack4(f->unpack);
    zu_mem_deallocdebug(f, kVideostreamVidSource, __LINE__);
    s->videopointer = nullptr;
}

zu_tvideostreamfile* videostream_vid_newrecord(zu_tvideostream* s)
{
    auto* f = static_cast<zu_tvideostreamfile*>(
        zu_mem_clearallocdebug(sizeof(zu_tvideostreamfile), kVideostreamVidSource, __LINE__));
    if (!f) return nullptr;
    f->file = -1;
    s->videopointer = f;
    return f;
}

// The previous-frame bitmap: 16 bits, the frame size, cleared.
bool makeprevious(zu_tvideostream* s, zu_tvideostreamfile* f, int64_t bytes)
{
    if (!zu_bitmap_formatcanhold(bytes)) return zu_report_toolarge(false, kOpen, bytes);
    f->previous = zu_bitmap_create(s->name, s->sizex, s->sizey, 16);
    return f->previous != nullptr;
}

// ---- reading ------------------------------------------------------------------

class headerreader {
public:
    headerreader(int32_t file, int32_t limit, int32_t offset) : file(file), limit(limit), offset(offset) {}

    // The int32 of the next header chunk with the tag: false (with its
    // console line) when it is missing or too short.
    bool readint(const char* tag, int32_t* value)
    {
        int32_t body = 0;
        if (zu_filechunck_openbody(file, limit, tag, offset, &body) < 0) {
            zu_report_chunknotfound(kOpen, tag, kVideostreamVidChunk);
            return false;
        }
        int32_t v = 0;
        const bool whole = body >= 4 && zu_file_readint32(file, &v) == 4;
        offset = zu_filechunck_close(file);
        if (!whole) {
            zu_report_chunkdamaged(kOpen, tag, kVideostreamVidChunk);
            return false;
        }
        *value = v;
        return true;
    }
    bool readname()
    {
        int32_t body = 0;
        if (zu_filechunck_openbody(file, limit, "NAME", offset, &body) < 0) {
            zu_report_chunknotfound(kOpen, "NAME", kVideostreamVidChunk);
            return false;
        }
        char text[ZU_FILECHUNCK_STRINGSIZE] = {};
        const bool whole = body >= 4 && zu_filechunck_readpackedstring(file, text) <= body;
        offset = zu_filechunck_close(file);
        if (!whole) zu_report_chunkdamaged(kOpen, "NAME", kVideostreamVidChunk);
        return whole;
    }
    bool read(header* h)
    {
        if (!readint("VERS", &h->version)) return false;
        if (h->version < ZU_VIDEOSTREAM_MINVERSION) {
            zu_report_printcolor(kVideostreamVidObsolete, zu_color::kDarkRed);
            return false;
        }
        return readname() && readint("SIZX", &h->sizex) && readint("SIZY", &h->sizey) &&
               readint("PACK", &h->method) && readint("NBFR", &h->nbframe) &&
               readint("FSEC", &h->framepersecond) && readint("SFRE", &h->frequency) &&
               readint("SAMP", &h->sampleperframe) && readint("STER", &h->stereo) &&
               readint("SCRU", &h->soundcrunch);
    }

    int32_t file;
    int32_t limit;
    int32_t offset;  // file offset just past the last header chunk read
};

// The bytes of the "ZUVD" chunk present in the file: from its body to its
// end, or to the end of the file for a file cut short (whose frames then
// end the stream where they stop). False when there is no "ZUVD" chunk.
bool findstream(int32_t file, int32_t size, int32_t* body, int32_t* end)
{
    const int32_t start = zu_filechunck_openread(file, size, kVideostreamVidChunk, 0);
    if (start >= 0) {
        *end = zu_filechunck_getend(file);
        zu_filechunck_close(file);
        *body = start + ZU_FILECHUNCK_HEADER;
        return true;
    }
    uint8_t tag[4] = {};
    int32_t length = 0;
    zu_file_seek(file, 0, ZU_FILE_SEEK_START);
    if (size < ZU_FILECHUNCK_HEADER || zu_file_read(file, tag, 4) != 4 || zu_file_readint32(file, &length) != 4)
        return false;
    if (std::memcmp(tag, kVideostreamVidChunk, 4) != 0 || length <= size) return false;
    *body = ZU_FILECHUNCK_HEADER;
    *end = size;
    return true;
}

bool openread(zu_tvideostream* s, zu_tvideostreamfile* f, const char* filename)
{
    int32_t size = 0;
    f->file = zu_file_openread(filename, &size);
    if (f->file < 0) return false;
    int32_t body = 0, end = 0;
    if (!findstream(f->file, size, &body, &end)) return zu_report_chunknotfound(false, kOpen, kVideostreamVidChunk);
    // Every chunk of the stream is searched between an offset and this end.
    f->filesize = end;
    headerreader in(f->file, end, body);
    header h;
    if (!in.read(&h)) return false;
    if (const char* tag = refused(h, true)) return zu_report_chunkdamaged(false, kOpen, tag, kVideostreamVidChunk);
    s->sizex = h.sizex;
    s->sizey = h.sizey;
    s->videocrunch = h.method;
    s->nbframe = h.nbframe;
    s->framepersecond = h.framepersecond;
    s->soundfrequency = h.frequency;
    s->sampleperframe = h.sampleperframe;
    s->soundstereo = h.stereo;
    s->soundcrunch = h.soundcrunch;
    f->firstframe = f->readposition = in.offset;
    if (h.framepersecond != 0) {
        const int64_t bytes = picturebytes(h.sizex, h.sizey);
        const int64_t packed = zu_crunch_getsize(int32_t(bytes));
        if (!makeprevious(s, f, bytes)) return false;
        f->packedpicture = allocblock(packed);
        f->work = f->packedpicture ? allocblock(packed) : nullptr;
        f->unpack = f->work ? zu_crunch_startunpack4() : nullptr;
        if (!f->unpack) return zu_report_toolarge(false, kOpen, packed);
        f->packedpicturesize = int32_t(packed);
        // The frame bitmap the stream makes next.
        if (!zu_bitmap_formatcanhold(bytes)) return zu_report_toolarge(false, kOpen, bytes);
    }
    if (h.frequency != 0 && h.sampleperframe != 0) {
        const int64_t packed = zu_crunch_getsize(int32_t(soundbytes(h.sampleperframe, h.stereo)));
        f->packedsound = allocblock(packed);
        if (!f->packedsound) return zu_report_toolarge(false, kOpen, packed);
        f->packedsoundsize = int32_t(packed);
    }
    return true;
}

// The content of the next chunk with the tag, searched from the file offset
// *position to the stream's end, into the buffer: its byte count (*position moves past
// the chunk), -1 when there is none, -2 when it holds fewer than least bytes
// or more than the buffer.
int32_t readchunk(zu_tvideostreamfile* f, const char* tag, int32_t* position, uint8_t* buffer, int32_t capacity,
                  int32_t least)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(f->file, f->filesize, tag, *position, &body) < 0) return -1;
    const bool fits = body >= least && body <= capacity && zu_file_read(f->file, buffer, body) == body;
    const int32_t end = zu_filechunck_close(f->file);
    if (!fits) return -2;
    *position = end;
    return body;
}

// The frame bitmap when it is still the raw 16-bit picture of the previous
// frame's size (and, reading, the packed-picture buffer is there).
zu_tbitmap* framepicture(zu_tvideostream* s, zu_tvideostreamfile* f, bool reading)
{
    zu_tbitmap* b = s->bitmap;
    const zu_tbitmap* p = f->previous;
    if (!b || !p || !b->picture || !p->picture || (reading && !f->packedpicture)) return nullptr;
    if (b->bitpixel != 16 || b->crunch != 0 || p->bitpixel != 16 || p->crunch != 0) return nullptr;
    if (b->sizex != p->sizex || b->sizey != p->sizey || b->size != p->size) return nullptr;
    return b;
}

// The frame sound when it holds raw samples.
zu_tsound* framesound(zu_tvideostream* s)
{
    zu_tsound* snd = s->sound;
    if (!snd || !snd->buffer || snd->crunch != 0 || snd->size <= 0) return nullptr;
    return snd;
}

// Unpacks n packed bytes of the method into the frame bitmap, over the
// previous frame. 0, or -1 for damaged data.
int32_t unpackpicture(zu_tvideostreamfile* f, zu_tbitmap* b, const uint8_t* packed, int32_t n, int32_t method,
                      bool reading)
{
    const int32_t w = b->sizex, h = b->sizey;
    const uint8_t* source = packed;
    uint8_t* bytes = b->picture;
    auto* words = reinterpret_cast<uint16_t*>(b->picture);
    const auto* previous = reinterpret_cast<const uint16_t*>(f->previous->picture);
    switch (method) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
        return zu_crunch_unpack(&source, &bytes, b->size, method, n);
    case 7: return zu_crunch_unpack7(&source, &words, w, h, n);
    case 8: return zu_crunch_unpack8(&source, &words, w, h, n);
    case 9: return zu_crunch_unpack9(&source, &words, w, h, n);
    case 10: return zu_crunch_unpack10(&source, previous, &words, w, h, n);
    case 11:
        return reading ? zu_crunch_fastunpack11(f->unpack, f->work, &source, previous, &words, w, h, n)
                       : zu_crunch_unpack11(&source, previous, &words, w, h, n);
    default: return 0;
    }
}

// A frame whose chunk is missing or does not fit: the stream ends with the
// frames read before it.
int32_t cut(zu_tvideostream* s, int32_t frame, const char* tag, int32_t found)
{
    if (found == -1) zu_report_chunknotfound(kRead, tag, kVideostreamVidChunk);
    else zu_report_chunkdamaged(kRead, tag, kVideostreamVidChunk);
    s->nbframe = frame;
    s->currentframe = frame - 1;
    return -1;
}

// ---- writing ------------------------------------------------------------------

bool openwrite(zu_tvideostream* s, zu_tvideostreamfile* f, const char* filename)
{
    if (s->soundfrequency != 0 && s->framepersecond > 0) {
        s->sampleperframe = s->soundfrequency / s->framepersecond;
    } else if (s->soundfrequency != 0 && s->framepersecond == 0) {
        s->sampleperframe = s->maxsizeperframe >> (s->soundstereo ? 2 : 1);
    }
    header h;
    h.sizex = s->sizex;
    h.sizey = s->sizey;
    h.method = s->videocrunch;
    h.framepersecond = s->framepersecond;
    h.frequency = s->soundfrequency;
    h.sampleperframe = s->sampleperframe;
    h.stereo = s->soundstereo;
    if (const char* tag = refused(h, false)) return zu_report_chunkerror(false, kOpen, tag, "out of range!");
    if (s->framepersecond != 0) {
        if (!makeprevious(s, f, picturebytes(s->sizex, s->sizey))) return false;
        f->quantization = s->quantization;
    }
    f->file = zu_file_open(filename, nullptr, ZU_FILE_REPLACE);
    if (f->file < 0) return false;
    const int32_t file = f->file;
    zu_filechunck_openwrite(file, kVideostreamVidChunk);
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, s->name);
    zu_filechunck_close(file);
    zu_filechunck_writeintchunk(file, "SIZX", s->sizex);
    zu_filechunck_writeintchunk(file, "SIZY", s->sizey);
    zu_filechunck_writeintchunk(file, "PACK", s->videocrunch);
    zu_filechunck_openwrite(file, "NBFR");
    f->nbframeposition = zu_file_getpos(file);
    zu_filechunck_writeint(file, 0);
    zu_filechunck_close(file);
    zu_filechunck_writeintchunk(file, "FSEC", s->framepersecond);
    zu_filechunck_writeintchunk(file, "SFRE", s->soundfrequency);
    zu_filechunck_writeintchunk(file, "SAMP", s->sampleperframe);
    zu_filechunck_writeintchunk(file, "STER", s->soundstereo);
    zu_filechunck_writeintchunk(file, "SCRU", s->soundcrunch);
    return true;
}

// The quantization for the next frame after a picture packed to size bytes.
int32_t controlquantization(int32_t quantization, int32_t size, int32_t maxsize, int32_t lowest)
{
    if (maxsize == 0) return quantization;
    const int64_t S = size, M = maxsize;
    if (S <= 7 * M / 8) return quantization > lowest ? quantization - 1 : quantization;
    int32_t rise = 0;
    if (S > 2 * M) rise = 5;
    else if (S > 14 * M / 8) rise = 4;
    else if (S > 12 * M / 8) rise = 3;
    else if (S > 10 * M / 8) rise = 2;
    else if (S > 9 * M / 8) rise = 1;
    if (quantization >= kMaxQuantization) return quantization;
    return quantization + rise > kMaxQuantization ? kMaxQuantization : quantization + rise;
}

void writepicture(zu_tvideostream* s, zu_tvideostreamfile* f, zu_tbitmap* b, int32_t written)
{
    const int32_t bytes = b->size;
    const int32_t capacity = zu_crunch_getsize(bytes);
    uint8_t* packed = allocblock(capacity);
    if (!packed) {
        zu_report_outofmemory("zu_videostream_writevid");
        return;
    }
    const int32_t w = b->sizex, h = b->sizey, method = s->videocrunch;
    const auto* picture = reinterpret_cast<const uint16_t*>(b->picture);
    const auto* previous = reinterpret_cast<const uint16_t*>(f->previous->picture);
    int32_t size = bytes;
    int32_t result = -1;
    switch (method) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
        result = zu_crunch_pack(b->picture, nullptr, packed, 0, &size, method);
        break;
    case 7: result = zu_crunch_pack7(picture, packed, w, h, &size); break;
    case 8: result = zu_crunch_pack8(picture, packed, w, h, &size); break;
    case 9: result = zu_crunch_pack9(picture, packed, w, h, &size); break;
    case 10: result = zu_crunch_pack10(picture, previous, packed, w, h, &size, f->quantization); break;
    case 11: result = zu_crunch_pack11(picture, previous, packed, w, h, &size, f->quantization); break;
    default: break;
    }
    if (result != 0 || size < 0 || size > capacity) size = 0;
    char line[96];
    std::snprintf(line, sizeof line, "Video frame %d: %d, quantization: %d", int(written), int(size),
                  int(s->currentframe == -1 ? 0 : f->quantization));
    zu_report_print(line);
    f->quantization = controlquantization(f->quantization, size, s->maxsizeperframe, s->quantization);
    zu_filechunck_openwrite(f->file, "VIDE");
    zu_filechunck_write(f->file, packed, size);
    zu_filechunck_close(f->file);
    // The frame as a reader will see it, which the next frame is packed
    // against: an empty or damaged picture shows the frame before.
    if (size == 0 || unpackpicture(f, b, packed, size, method, false) != 0)
        std::memcpy(b->picture, f->previous->picture, size_t(bytes));
    std::memcpy(f->previous->picture, b->picture, size_t(bytes));
    videostream_vid_freeblock(packed);
}

void writesound(zu_tvideostreamfile* f, zu_tsound* snd, int32_t written)
{
    const int32_t bytes = snd->size;
    uint8_t* packed = allocblock(zu_crunch_getsize(bytes));
    if (!packed) {
        zu_report_outofmemory("zu_videostream_writevid");
        return;
    }
    int32_t length = bytes;
    zu_sound_crunch4(static_cast<const int16_t*>(snd->buffer), packed, snd->stereo, &length);
    zu_filechunck_openwrite(f->file, "SOUN");
    zu_filechunck_write(f->file, packed, length);
    zu_filechunck_close(f->file);
    char line[64];
    std::snprintf(line, sizeof line, "Sound frame %d:%d", int(written), int(length));
    zu_report_print(line);
    videostream_vid_freeblock(packed);
}

}  // namespace

int32_t zu_videostream_openvid(zu_tvideostream* stream, const char* filename, int32_t mode)
{
    if (!stream || !filename) return 0;
    zu_tvideostreamfile* f = videostream_vid_newrecord(stream);
    if (!f) return 0;
    const bool open = mode == ZU_VIDEOSTREAM_READ ? openread(stream, f, filename) : openwrite(stream, f, filename);
    if (open) return 1;
    // Whatever the failed open made goes (a writer's last step is opening
    // its file and its "ZUVD" chunk, so no chunk is open here).
    videostream_vid_freerecord(stream, false);
    return 0;
}

int32_t zu_videostream_readvid(zu_tvideostream* stream)
{
    zu_tvideostreamfile* f = recordof(stream);
    if (!f || stream->filemode != ZU_VIDEOSTREAM_READ) return 0;
    int32_t frame = 0;
    if (int64_t(stream->currentframe) + 1 >= stream->nbframe) {
        f->readposition = f->firstframe;
    } else {
        frame = stream->currentframe + 1;
    }
    zu_tbitmap* b = framepicture(stream, f, true);
    zu_tsound* snd = stream->playervoice == -1 && f->packedsound ? framesound(stream) : nullptr;
    // The frame's chunks first: a frame is taken whole or not at all.
    int32_t position = f->readposition;
    int32_t picture = 0;
    if (b) {
        picture = readchunk(f, "VIDE", &position, f->packedpicture, f->packedpicturesize, 0);
        if (picture < 0) return cut(stream, frame, "VIDE", picture);
    }
    if (snd) {
        const int32_t stereo = snd->stereo ? 1 : 0;
        const int32_t least = zu_sound_getcrunchstreamsize(kSoundLevel, snd->size >> (stereo + 1), stereo);
        const int32_t found = readchunk(f, "SOUN", &position, f->packedsound, f->packedsoundsize, least);
        if (found < 0) return cut(stream, frame, "SOUN", found);
    }
    f->readposition = position;
    stream->currentframe = frame;
    if (b) {
        zu_tbitmap* previous = f->previous;
        if (frame != 0) std::swap(b->picture, previous->picture);
        else std::memset(previous->picture, 0, size_t(previous->size));
        if (picture == 0 || unpackpicture(f, b, f->packedpicture, picture, stream->videocrunch, true) != 0)
            std::memcpy(b->picture, previous->picture, size_t(b->size));
    }
    if (snd) {
        const uint8_t* source = f->packedsound;
        auto* destination = static_cast<int16_t*>(snd->buffer);
        zu_sound_decrunch4(&source, &destination, snd->stereo ? 1 : 0, snd->size);
    }
    return frame;
}

int32_t zu_videostream_writevid(zu_tvideostream* stream)
{
    zu_tvideostreamfile* f = recordof(stream);
    if (!f || stream->filemode != ZU_VIDEOSTREAM_WRITE || f->file < 0) return 0;
    const int32_t written = stream->nbframe;
    if (zu_tbitmap* b = framepicture(stream, f, false)) writepicture(stream, f, b, written);
    if (zu_tsound* snd = framesound(stream)) writesound(f, snd, written);
    stream->nbframe = int32_t(uint32_t(written) + 1u);
    stream->currentframe = int32_t(uint32_t(stream->nbframe) - 1u);
    return stream->currentframe;
}

void zu_videostream_closevid(zu_tvideostream* stream)
{
    zu_tvideostreamfile* f = recordof(stream);
    if (!f) return;
    if (f->file >= 0 && stream->filemode == ZU_VIDEOSTREAM_WRITE && f->nbframeposition > 0) {
        const int32_t end = zu_file_getpos(f->file);
        zu_file_seek(f->file, f->nbframeposition, ZU_FILE_SEEK_START);
        zu_file_writeint32(f->file, stream->nbframe);
        zu_file_seek(f->file, end, ZU_FILE_SEEK_START);
    }
    // A writer holds its "ZUVD" chunk open; closing it writes its size.
    videostream_vid_freerecord(stream, stream->filemode == ZU_VIDEOSTREAM_WRITE);
}
