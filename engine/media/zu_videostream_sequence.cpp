// Video stream back ends besides ZUVD: numbered picture sequences with their
// companion WAV, the sound-only WAV stream, the "snd" and "avi" names and the
// plug-ins.
//
// A sequence's frames are files named base + number + "." + extension, the
// number written without leading zeros after 0 to 6 padding "0"s (frame 3 of
// walk is found as walk3, walk03, walk003 ... walk0000003). The base is the
// opened name without its trailing digits; its companion sound is the first
// of the opened name's prefixes that opens as a WAV file (intro0001.wav,
// intro000.wav ... i.wav).
//
// Decisions of this file:
// - Frame names and the companion sound keep the directory of the opened
//   path, so that a sequence is read from (and written to) the folder it was
//   named in, where the opened file itself lies.
// - A sequence opened for reading takes 15 frames per second, when none was
//   set, before its companion sound is looked for: the sound's samples per
//   frame are its rate divided by that value.
// - The frame probe stops at ZU_VIDEOSTREAM_MAXSEQUENCE frames.
// - The WAV stream plays 16-bit data of one or two channels only, its data
//   cut to whole sample frames; a rate below 1 counts as 1. A frame longer
//   than the data is filled by going round the data as often as needed;
//   empty data gives silence.
// - A sequence opened for writing without a frame bitmap (no frames per
//   second set) writes nothing and answers -1.
#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_videostream.h"

namespace {

constexpr const char* kVideostreamSequenceSource = "zu_videostream_sequence";
constexpr int32_t kPaddings = 7;  // candidate names of one frame: 0 to 6 padding "0"s
constexpr int32_t kNameSize = ZU_VIDEOSTREAM_NAMESIZE;

zu_tvideostreamsequence* sequenceof(zu_tvideostream* s)
{
    return static_cast<zu_tvideostreamsequence*>(s->videopointer);
}

zu_tvideostreamwav* wavof(zu_tvideostream* s) { return static_cast<zu_tvideostreamwav*>(s->soundpointer); }

// text + suffix into out (kNameSize bytes); false when it does not fit.
bool joinname(char* out, const char* text, const char* suffix)
{
    const int n = std::snprintf(out, kNameSize, "%s%s", text, suffix);
    return n >= 0 && n < kNameSize;
}

// Candidate name of a frame with padding "0"s; false when it does not fit.
bool framename(char* out, const zu_tvideostreamsequence* q, int32_t padding, int32_t frame)
{
    const int n = std::snprintf(out, kNameSize, "%s%.*s%d.%s", q->basename, int(padding), "000000", int(frame),
                                q->extension);
    return n >= 0 && n < kNameSize;
}

bool frameexists(const zu_tvideostreamsequence* q, int32_t frame)
{
    char name[kNameSize];
    for (int32_t k = 0; k < kPaddings; ++k)
        if (framename(name, q, k, frame) && zu_file_getsize(name) > 0) return true;
    return false;
}

zu_tbitmap* loadframe(const zu_tvideostreamsequence* q, int32_t frame)
{
    char name[kNameSize];
    for (int32_t k = 0; k < kPaddings; ++k) {
        if (!framename(name, q, k, frame)) continue;
        if (zu_tbitmap* b = zu_bitmap_loadall(name)) return b;
    }
    return nullptr;
}

// The path's directory (separator kept) and its file name without extension;
// false when they do not fit a name.
bool splitpath(const char* path, char* directory, char* stem)
{
    if (std::strlen(path) >= size_t(kNameSize)) return false;
    zu_str_getfiledirectory(directory, path);
    zu_str_getfilename(stem, path);
    return std::strlen(directory) + std::strlen(stem) < size_t(kNameSize);
}

// Closes the companion or sole sound back end of the stream.
void closesound(zu_tvideostream* s)
{
    if (s->soundtype == ZU_VIDEOSTREAM_WAV) zu_videostream_closewav(s);
    else if (s->soundtype == ZU_VIDEOSTREAM_SND) zu_videostream_closesnd(s);
    s->soundtype = ZU_VIDEOSTREAM_NOSOUND;
}

// The first prefix of the stem (the longest first) that opens as a WAV
// stream becomes the sequence's sound.
void findcompanion(zu_tvideostream* s, const char* directory, const char* stem)
{
    const int32_t n = int32_t(std::strlen(stem));
    char prefix[kNameSize];
    char name[kNameSize];
    for (int32_t k = 0; k < n; ++k) {
        std::snprintf(prefix, sizeof prefix, "%s%.*s", directory, int(n - k), stem);
        if (joinname(name, prefix, ".wav") && zu_videostream_openwav(s, name, ZU_VIDEOSTREAM_READ)) {
            s->soundtype = ZU_VIDEOSTREAM_WAV;
            return;
        }
        if (joinname(name, prefix, ".snd") && zu_videostream_opensnd(s, name, ZU_VIDEOSTREAM_READ)) {
            s->soundtype = ZU_VIDEOSTREAM_SND;
            return;
        }
    }
}

void freesequence(zu_tvideostream* s)
{
    if (s->videopointer) zu_mem_deallocdebug(s->videopointer, kVideostreamSequenceSource, __LINE__);
    s->videopointer = nullptr;
}

// Reads n bytes of the WAV data into out from the data position on, going
// round the data as often as needed; what cannot be read is silence.
void readwavdata(zu_tvideostreamwav* w, uint8_t* out, int32_t n)
{
    const int32_t size = w->info->datasize;
    int32_t filled = 0;
    while (filled < n) {
        if (size <= 0) break;
        const int32_t left = size - w->position;
        const int32_t part = n - filled < left ? n - filled : left;
        const int32_t got = zu_file_read(w->file, out + filled, part);
        if (got != part) {
            if (got > 0) filled += got;
            break;
        }
        filled += part;
        w->position += part;
        if (w->position >= size) {
            w->position = 0;
            zu_file_seek(w->file, w->info->dataoffset, ZU_FILE_SEEK_START);
        }
    }
    if (filled < n) std::memset(out + filled, 0, size_t(n - filled));
}

}  // namespace

// ---- picture sequences ----------------------------------------------------------

int32_t zu_videostream_openbitmap(zu_tvideostream* stream, const char* filename, const char* extension,
                                  int32_t mode)
{
    if (!stream || !filename || !extension) return 0;
    char directory[kNameSize];
    char stem[kNameSize];
    if (!splitpath(filename, directory, stem) || std::strlen(extension) >= size_t(kNameSize)) return 0;
    auto* q = static_cast<zu_tvideostreamsequence*>(
        zu_mem_clearallocdebug(sizeof(zu_tvideostreamsequence), kVideostreamSequenceSource, __LINE__));
    if (!q) return 0;
    stream->videopointer = q;
    std::strcpy(q->extension, extension);

    if (mode != ZU_VIDEOSTREAM_READ) {
        std::snprintf(q->basename, sizeof q->basename, "%s%s", directory, stem);
        return 1;
    }

    if (stream->framepersecond == 0) stream->framepersecond = 15;
    findcompanion(stream, directory, stem);

    size_t n = std::strlen(stem);
    while (n > 0 && stem[n - 1] >= '0' && stem[n - 1] <= '9') --n;
    stem[n] = 0;
    std::snprintf(q->basename, sizeof q->basename, "%s%s", directory, stem);

    int32_t count = 0;
    while (count < ZU_VIDEOSTREAM_MAXSEQUENCE && frameexists(q, count)) ++count;
    zu_tbitmap* first = count > 0 ? zu_bitmap_loadall(filename) : nullptr;
    if (!first) {
        closesound(stream);
        freesequence(stream);
        return 0;
    }
    stream->nbframe = count;
    stream->sizex = zu_bitmap_getsizex(first);
    stream->sizey = zu_bitmap_getsizey(first);
    zu_bitmap_free(first);
    return 1;
}

int32_t zu_videostream_readbitmap(zu_tvideostream* stream)
{
    if (!stream || !sequenceof(stream)) return -1;
    const zu_tvideostreamsequence* q = sequenceof(stream);
    int32_t frame = stream->currentframe + 1;
    if (frame >= stream->nbframe || frame < 0) frame = 0;
    zu_tbitmap* picture = loadframe(q, frame);
    if (!picture && frame != 0) picture = loadframe(q, frame = 0);
    if (!picture) frame = -1;
    stream->currentframe = frame;

    if (zu_tbitmap* b = stream->bitmap) {
        if (picture) {
            zu_bitmap_convert(picture, 16);
            zu_bitmap_changesize(picture, zu_bitmap_getsizex(b), zu_bitmap_getsizey(b));
            zu_bitmap_drawbitmap(b, 0, 0, picture, 0, 255, 255, 255, 255);
        } else if (uint8_t* pixels = zu_bitmap_getpicture(b)) {
            std::memset(pixels, 0, size_t(zu_bitmap_getsize(b)));
        }
    }
    zu_bitmap_free(picture);

    if (stream->sound) {
        if (stream->soundtype == ZU_VIDEOSTREAM_WAV) zu_videostream_readwav(stream);
        else if (stream->soundtype == ZU_VIDEOSTREAM_SND) zu_videostream_readsnd(stream);
    }
    return frame;
}

int32_t zu_videostream_writebitmap(zu_tvideostream* stream)
{
    if (!stream || !sequenceof(stream) || !stream->bitmap) return -1;
    const zu_tvideostreamsequence* q = sequenceof(stream);
    const int32_t frame = stream->currentframe + 1;
    char name[kNameSize];
    if (!framename(name, q, 0, frame)) return -1;
    zu_tbitmap* copy = zu_bitmap_copy(stream->bitmap);
    if (!copy) return -1;
    stream->currentframe = frame;
    zu_bitmap_saveall(copy, name);
    zu_bitmap_free(copy);
    return frame;
}

void zu_videostream_closebitmap(zu_tvideostream* stream)
{
    if (!stream) return;
    freesequence(stream);
    closesound(stream);
}

// ---- WAV -------------------------------------------------------------------------

int32_t zu_videostream_openwav(zu_tvideostream* stream, const char* filename, int32_t mode)
{
    if (!stream || !filename || mode != ZU_VIDEOSTREAM_READ) return 0;
    zu_twavinfo* info = zu_sound_loadwavinfo(filename);
    if (!info) return 0;
    int32_t file = -1;
    if (info->bitspersample != 16 || info->channels < 1 || info->channels > 2 || info->dataoffset < 0 ||
        info->datasize < 0 || zu_file_open(filename, &file, ZU_FILE_READ) < 0 || file < 0) {
        zu_mem_deallocdebug(info, kVideostreamSequenceSource, __LINE__);
        return 0;
    }
    auto* w = static_cast<zu_tvideostreamwav*>(
        zu_mem_clearallocdebug(sizeof(zu_tvideostreamwav), kVideostreamSequenceSource, __LINE__));
    if (!w) {
        zu_file_close(file);
        zu_mem_deallocdebug(info, kVideostreamSequenceSource, __LINE__);
        return 0;
    }
    info->datasize -= info->datasize % (2 * info->channels);
    w->info = info;
    w->file = file;
    w->position = 0;
    stream->soundpointer = w;

    stream->soundfrequency = info->samplerate < 1 ? 1 : info->samplerate;
    stream->soundstereo = info->channels == 1 ? 0 : 1;
    if (stream->videotype == ZU_VIDEOSTREAM_NOPICTURE) {
        stream->sampleperframe = stream->maxsizeperframe >> (stream->soundstereo ? 2 : 1);
    } else {
        stream->sampleperframe = stream->framepersecond > 0 ? stream->soundfrequency / stream->framepersecond : 0;
    }
    if (stream->sampleperframe < 0) stream->sampleperframe = 0;
    zu_file_seek(file, info->dataoffset, ZU_FILE_SEEK_START);
    return 1;
}

int32_t zu_videostream_readwav(zu_tvideostream* stream)
{
    if (!stream || !wavof(stream) || !stream->sound) return 0;
    auto* out = static_cast<uint8_t*>(zu_sound_getbuffer(stream->sound));
    const int32_t n = zu_sound_getsize(stream->sound);
    if (out && n > 0) readwavdata(wavof(stream), out, n);
    return 0;
}

int32_t zu_videostream_writewav(zu_tvideostream*) { return -1; }

void zu_videostream_closewav(zu_tvideostream* stream)
{
    if (!stream) return;
    if (zu_tvideostreamwav* w = wavof(stream)) {
        zu_file_close(w->file);
        zu_mem_deallocdebug(w->info, kVideostreamSequenceSource, __LINE__);
        zu_mem_deallocdebug(w, kVideostreamSequenceSource, __LINE__);
    }
    stream->soundpointer = nullptr;
}

// ---- snd and avi: names only ---------------------------------------------------

int32_t zu_videostream_opensnd(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readsnd(zu_tvideostream*) { return 0; }
int32_t zu_videostream_writesnd(zu_tvideostream*) { return -1; }
void zu_videostream_closesnd(zu_tvideostream*) {}

int32_t zu_videostream_openavi(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readavi(zu_tvideostream*) { return -1; }
int32_t zu_videostream_writeavi(zu_tvideostream*) { return -1; }
void zu_videostream_closeavi(zu_tvideostream*) {}

// ---- plug-ins ----------------------------------------------------------------------

int32_t zu_videostream_openplugin(zu_tvideostream* stream, const char* filename, const char* extension,
                                  int32_t mode)
{
    if (!stream || !filename || !extension) return 0;
    if (zu_plugin_findextensioncallback("zu_bitmap_extensionload", extension, 1, nullptr)) {
        stream->videotype = ZU_VIDEOSTREAM_SEQUENCE;
        return zu_videostream_openbitmap(stream, filename, extension, mode);
    }
    zu_plugin_callbacksetintparameter(4, ZU_VIDEOSTREAM_PLUGINEXTENSION);
    zu_tplugincallback* c = zu_plugin_findextensioncallback("zu_videostream_extension", extension, 3, nullptr);
    if (!c) return 0;
    zu_plugin_callbacksetvoidparameter(0, stream);
    zu_plugin_callbacksetvoidparameter(1, const_cast<char*>(filename));
    zu_plugin_callbacksetintparameter(2, mode);
    zu_plugin_callbacksetvoidparameter(3, nullptr);
    zu_plugin_callbacksetintparameter(4, ZU_VIDEOSTREAM_PLUGINOPEN);
    if (zu_plugin_callbackrunintfunction(c) == 0) return 0;
    stream->videotype = ZU_VIDEOSTREAM_PLUGIN;
    stream->plugin = c;
    return 1;
}

int32_t zu_videostream_callplugin(zu_tvideostream* stream, int32_t operation)
{
    if (!stream || !stream->plugin) return 0;
    zu_plugin_callbacksetvoidparameter(0, stream);
    zu_plugin_callbacksetvoidparameter(1, nullptr);
    zu_plugin_callbacksetintparameter(2, 0);
    zu_plugin_callbacksetvoidparameter(3, nullptr);
    zu_plugin_callbacksetintparameter(4, operation);
    const int32_t result = zu_plugin_callbackrunintfunction(stream->plugin);
    if (operation == ZU_VIDEOSTREAM_PLUGINCLOSE) stream->plugin = nullptr;
    return result;
}
