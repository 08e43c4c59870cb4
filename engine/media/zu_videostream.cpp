// Video streams: the record, its accessors, and open, read, write and close
// handed to the back end the file's extension chose.
#include "zu_videostream.h"

#include <cstring>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_str.h"

namespace {

// Routes open, read, write and close by two type fields of the record: openbackend sets them from
// the extension, or leaves that to the plug-in opener, and the sound type is looked at only when
// no picture type matches. Settings go in through the setters before the open; the back end then
// replaces what the file decides, and the frame bitmap and sound are made from the result. A
// reader calls read and finds the frame in those two; a writer fills them with setbitmap and
// setsound, then calls write. Close drops both but leaves sizes and rates for the next open.
constexpr const char* kVideostreamSource = "zu_videostream";

// Extensions a picture sequence reads through the bitmaps.
constexpr const char* kPictureExtensions[] = {"pcx", "iff", "bmp", "gif", "tga", "dds", "bpq", "bpk"};

// A false answer does not rule out a picture sequence: zu_videostream_openplugin still makes one
// when a bitmap plug-in takes the extension.
bool ispicture(const char* extension)
{
    for (const char* e : kPictureExtensions)
        if (zu_str_samename(extension, e)) return true;
    return false;
}

// Back to the state of a new record, keeping its owner and references (the
// record stays its holders').
void resetrecord(zu_tvideostream* s)
{
    void* owner = s->owner;
    const zu_tvideostreamrelease release = s->release;
    const int32_t refcount = s->refcount;
    zu_bitmap_free(s->bitmap);
    zu_sound_free(s->sound);
    // This also wipes the settings made before the open, and zeroes videopointer and soundpointer
    // without freeing them. A back end whose open fails must therefore have released its own
    // record and file first.
    std::memset(s, 0, sizeof *s);
    s->owner = owner;
    s->release = release;
    s->refcount = refcount;
    s->filemode = ZU_VIDEOSTREAM_CLOSED;
    s->currentframe = -1;
    s->playervoice = -1;
}

int32_t openbackend(zu_tvideostream* s, const char* path, const char* extension, int32_t mode)
{
    if (ispicture(extension)) {
        // The type is set before the call because openwav, which also opens a sequence's companion
        // sound, reads it: with a picture type the samples per frame come from the frame rate,
        // without one from maxsizeperframe.
        s->videotype = ZU_VIDEOSTREAM_SEQUENCE;
        return zu_videostream_openbitmap(s, path, extension, mode);
    }
    if (zu_str_samename(extension, "wav")) {
        s->soundtype = ZU_VIDEOSTREAM_WAV;
        return zu_videostream_openwav(s, path, mode);
    }
    if (zu_str_samename(extension, "snd")) {
        s->soundtype = ZU_VIDEOSTREAM_SND;
        return zu_videostream_opensnd(s, path, mode);
    }
    if (zu_str_samename(extension, "avi")) {
        s->videotype = ZU_VIDEOSTREAM_AVI;
        return zu_videostream_openavi(s, path, mode);
    }
    if (zu_str_samename(extension, "vid")) {
        s->videotype = ZU_VIDEOSTREAM_ZUVD;
        return zu_videostream_openvid(s, path, mode);
    }
    // No type is set here: the callee settles on a sequence or a plug-in and sets videotype
    // itself.
    return zu_videostream_openplugin(s, path, extension, mode);
}

}  // namespace

ZU_OWNER_COUNTEDOPERATIONS(zu_videostream, zu_tvideostream, zu_tvideostreamrelease)

zu_tvideostream* zu_videostream_new()
{
    auto* s =
        static_cast<zu_tvideostream*>(zu_mem_clearallocdebug(sizeof(zu_tvideostream), kVideostreamSource, __LINE__));
    if (!s) return nullptr;
    // These three need -1 because the zero from the cleared allocation has a meaning of its own:
    // write mode for filemode, the first frame for currentframe.
    s->filemode = ZU_VIDEOSTREAM_CLOSED;
    s->currentframe = -1;
    s->playervoice = -1;
    return s;
}

void zu_videostream_free(zu_tvideostream* stream)
{
    if (!zu_owner_release(stream)) return;
    zu_owner_notify(stream);
    // Must come before the record goes: the back end's file and record are reached only through
    // its pointers.
    if (stream->filemode != ZU_VIDEOSTREAM_CLOSED) zu_videostream_close(stream);
    zu_bitmap_free(stream->bitmap);
    zu_sound_free(stream->sound);
    zu_mem_deallocdebug(stream, kVideostreamSource, __LINE__);
}

int32_t zu_videostream_open(zu_tvideostream* stream, const char* filename, int32_t mode)
{
    if (!stream || !filename) return 0;
    if (stream->filemode != ZU_VIDEOSTREAM_CLOSED) zu_videostream_close(stream);
    // Any value but ZU_VIDEOSTREAM_READ opens for writing, even -1.
    mode = mode == ZU_VIDEOSTREAM_READ ? ZU_VIDEOSTREAM_READ : ZU_VIDEOSTREAM_WRITE;
    char name[ZU_VIDEOSTREAM_NAMESIZE];
    char extension[ZU_VIDEOSTREAM_NAMESIZE];
    zu_str_getfilename(name, filename);
    zu_str_getfileextension(extension, filename);
    // A stream is read only from a file that holds a byte. The ZUVD reader
    // opens the file once and fails quietly on a missing or empty one; the
    // other back ends open names of their own, so the file is asked first.
    if (mode == ZU_VIDEOSTREAM_READ && !zu_str_samename(extension, "vid") && zu_file_getsize(filename) == 0) {
        resetrecord(stream);
        return 0;
    }
    std::memcpy(stream->name, name, sizeof name);
    stream->name[ZU_VIDEOSTREAM_NAMESIZE - 1] = 0;
    stream->filemode = mode;
    // Close leaves both types as they were. A picture type left from the last file would send a
    // WAV stream to the wrong case in read, write and close.
    stream->videotype = ZU_VIDEOSTREAM_NOPICTURE;
    stream->soundtype = ZU_VIDEOSTREAM_NOSOUND;
    stream->nbframe = 0;
    stream->currentframe = -1;
    // Only a default: a picture sequence opened for reading replaces both with the size of its
    // first picture.
    if (stream->sizex < 1) stream->sizex = 320;
    if (stream->sizey < 1) stream->sizey = 240;
    if (!openbackend(stream, filename, extension, mode)) {
        resetrecord(stream);
        return 0;
    }
    // Made after the back end has run, since it may change the size and the rate. Open answers 1
    // even if no bitmap or sound results, so an open stream can have either one null.
    if (stream->framepersecond != 0 && !stream->bitmap) {
        stream->bitmap = zu_bitmap_create(stream->name, stream->sizex, stream->sizey, 16);
    }
    // A sequence at 15 frames per second with a 44100 Hz companion has 44100 / 15 = 2940 samples
    // per frame. A quotient of 0 leaves the stream without sound.
    if (stream->soundfrequency != 0 && stream->sampleperframe != 0 && !stream->sound) {
        stream->sound =
            zu_sound_create(stream->name, stream->soundfrequency, stream->soundstereo, stream->sampleperframe);
    }
    return 1;
}

// On a stream already closed the back end is skipped, and only the bitmap and sound are dropped.
void zu_videostream_close(zu_tvideostream* stream)
{
    if (!stream) return;
    if (stream->filemode != ZU_VIDEOSTREAM_CLOSED) {
        switch (stream->videotype) {
        // Closes the companion sound too, so soundtype needs no check of its own here.
        case ZU_VIDEOSTREAM_SEQUENCE: zu_videostream_closebitmap(stream); break;
        case ZU_VIDEOSTREAM_AVI: zu_videostream_closeavi(stream); break;
        case ZU_VIDEOSTREAM_ZUVD: zu_videostream_closevid(stream); break;
        // The call also clears stream->plugin, whatever the plug-in answers.
        case ZU_VIDEOSTREAM_PLUGIN: zu_videostream_callplugin(stream, ZU_VIDEOSTREAM_PLUGINCLOSE); break;
        default:
            if (stream->soundtype == ZU_VIDEOSTREAM_WAV) zu_videostream_closewav(stream);
            else if (stream->soundtype == ZU_VIDEOSTREAM_SND) zu_videostream_closesnd(stream);
            break;
        }
    }
    zu_bitmap_free(stream->bitmap);
    stream->bitmap = nullptr;
    zu_sound_free(stream->sound);
    stream->sound = nullptr;
    stream->currentframe = -1;
    stream->filemode = ZU_VIDEOSTREAM_CLOSED;
}

// The answer is the back end's own. A sequence gives the frame number, going 0, 1, 2, 0 for three
// frames, and -1 when no picture loads; so 0 can mean the first frame as well as a stream not open
// for reading.
int32_t zu_videostream_read(zu_tvideostream* stream)
{
    if (!stream || stream->filemode != ZU_VIDEOSTREAM_READ) return 0;
    switch (stream->videotype) {
    case ZU_VIDEOSTREAM_SEQUENCE: return zu_videostream_readbitmap(stream);
    case ZU_VIDEOSTREAM_AVI: return zu_videostream_readavi(stream);
    case ZU_VIDEOSTREAM_ZUVD: return zu_videostream_readvid(stream);
    case ZU_VIDEOSTREAM_PLUGIN: return zu_videostream_callplugin(stream, ZU_VIDEOSTREAM_PLUGINREAD);
    default: break;
    }
    if (stream->soundtype == ZU_VIDEOSTREAM_WAV) return zu_videostream_readwav(stream);
    if (stream->soundtype == ZU_VIDEOSTREAM_SND) return zu_videostream_readsnd(stream);
    return 0;
}

// Takes the frame from the stream's bitmap and sound, so these are filled first. A sequence
// answers the number of the frame written, or -1.
int32_t zu_videostream_write(zu_tvideostream* stream)
{
    if (!stream || stream->filemode != ZU_VIDEOSTREAM_WRITE) return 0;
    switch (stream->videotype) {
    case ZU_VIDEOSTREAM_SEQUENCE: return zu_videostream_writebitmap(stream);
    case ZU_VIDEOSTREAM_AVI: return zu_videostream_writeavi(stream);
    case ZU_VIDEOSTREAM_ZUVD: return zu_videostream_writevid(stream);
    case ZU_VIDEOSTREAM_PLUGIN: return zu_videostream_callplugin(stream, ZU_VIDEOSTREAM_PLUGINWRITE);
    default: break;
    }
    if (stream->soundtype == ZU_VIDEOSTREAM_WAV) return zu_videostream_writewav(stream);
    if (stream->soundtype == ZU_VIDEOSTREAM_SND) return zu_videostream_writesnd(stream);
    return 0;
}

// ---- accessors --------------------------------------------------------------

char* zu_videostream_getname(zu_tvideostream* stream) { return stream ? stream->name : nullptr; }
int32_t zu_videostream_getnbframe(zu_tvideostream* stream) { return stream ? stream->nbframe : 0; }
int32_t zu_videostream_getframepersecond(zu_tvideostream* stream) { return stream ? stream->framepersecond : 0; }
// The stream keeps its hold on the bitmap and drops it at close, so fetch the pointer again after
// each open.
zu_tbitmap* zu_videostream_getbitmap(zu_tvideostream* stream) { return stream ? stream->bitmap : nullptr; }
zu_tsound* zu_videostream_getsound(zu_tvideostream* stream) { return stream ? stream->sound : nullptr; }

// Keeps at most 511 characters; null gives an empty name. A later open overwrites it with the name
// taken from the file, and the player builds its default sound name from it.
void zu_videostream_setname(zu_tvideostream* stream, const char* name)
{
    if (!stream) return;
    if (!name) name = "";
    std::strncpy(stream->name, name, ZU_VIDEOSTREAM_NAMESIZE - 1);
    stream->name[ZU_VIDEOSTREAM_NAMESIZE - 1] = 0;
}

// Counts at the next open; a frame bitmap that already exists keeps its size.
void zu_videostream_setsizex(zu_tvideostream* stream, int32_t sizex)
{
    if (stream) stream->sizex = sizex;
}
void zu_videostream_setsizey(zu_tvideostream* stream, int32_t sizey)
{
    if (stream) stream->sizey = sizey;
}
void zu_videostream_setvideocrunch(zu_tvideostream* stream, int32_t method)
{
    if (stream) stream->videocrunch = method;
}
void zu_videostream_setquantization(zu_tvideostream* stream, int32_t quantization)
{
    if (stream) stream->quantization = quantization;
}
// For a sound-only WAV this must be set before the open, which turns bytes into samples: 4096
// gives 1024 in stereo and 2048 in mono. Zero gives no frame sound.
void zu_videostream_setmaxsizeperframe(zu_tvideostream* stream, int32_t size)
{
    if (stream) stream->maxsizeperframe = size;
}
// The player reads this value at each step, so a change on an open stream alters its pace, but
// sampleperframe is not worked out again.
void zu_videostream_setframepersecond(zu_tvideostream* stream, int32_t fps)
{
    if (stream) stream->framepersecond = fps;
}
void zu_videostream_setsoundcrunch(zu_tvideostream* stream, int32_t method)
{
    if (stream) stream->soundcrunch = method;
}
void zu_videostream_setsoundfrequency(zu_tvideostream* stream, int32_t frequency)
{
    if (stream && frequency != 0) stream->soundfrequency = frequency;
}
// Takes a flag, not a channel count: 1 is stereo, while 2 is cut to 0, mono.
void zu_videostream_setsoundstereo(zu_tvideostream* stream, int32_t stereo)
{
    if (stream) stream->soundstereo = stereo & 1;
}

void zu_videostream_setbitmap(zu_tvideostream* stream, zu_tbitmap* bitmap)
{
    if (!stream || !stream->bitmap || !bitmap) return;
    // Conversion and resizing change the bitmap they work on, so they run on a copy and the
    // caller's stays as it was.
    zu_tbitmap* copy = zu_bitmap_copy(bitmap);
    if (!copy) return;
    zu_bitmap_convert(copy, 16);
    zu_bitmap_changesize(copy, zu_bitmap_getsizex(stream->bitmap), zu_bitmap_getsizey(stream->bitmap));
    // Drawn into the existing bitmap instead of replacing it, so pointers from getbitmap stay
    // good.
    zu_bitmap_drawbitmap(stream->bitmap, 0, 0, copy, 0, 255, 255, 255, 255);
    zu_bitmap_free(copy);
}

void zu_videostream_setsound(zu_tvideostream* stream, zu_tsound* sound)
{
    if (!stream || !stream->sound || !sound) return;
    zu_tsound* copy = zu_sound_copy(sound);
    if (!copy) return;
    zu_sound_crunch(copy, 0);
    zu_sound_convert(copy, zu_sound_getfreq(stream->sound), zu_sound_getstereo(stream->sound));
    // The smaller of the two sizes in bytes, so the copy overruns neither buffer. With a frame of
    // 11760 bytes and a sound of 8000, the last 3760 bytes keep what they held.
    const int32_t n = zu_sound_getsize(copy) < zu_sound_getsize(stream->sound) ? zu_sound_getsize(copy)
                                                                                 : zu_sound_getsize(stream->sound);
    if (n > 0) std::memcpy(zu_sound_getbuffer(stream->sound), zu_sound_getbuffer(copy), size_t(n));
    zu_sound_free(copy);
}
