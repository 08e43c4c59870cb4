// Streamed music: one uncompressed 16-bit WAV file, mono or stereo, fed to
// the driver's double-buffered stream in buffers of ZU_SOUND_MUSICBUFFER
// bytes, looping over the file's sample data for as long as the caller feeds
// it.
//
// Each refill reads the next ZU_SOUND_MUSICBUFFER bytes of sample data from
// the data position on and wraps to the data's start at its end, as often as
// needed: music shorter than one buffer repeats inside the buffer and never
// reads what follows its data in the file. Files with no whole frame of
// sample data, or whose samples are not 16-bit with one or two channels,
// open no music.
//
// The music stays open across zu_sound_reset; zu_sound_resetmusic closes it
// (while sound is enabled).
#include <algorithm>
#include <climits>
#include <cstring>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"

using zu_soundinternal::kSource;

namespace {

constexpr int32_t kStreamSize = 2 * ZU_SOUND_MUSICBUFFER;  // the driver's two halves

int32_t streamvolume(int32_t volume)
{
    const int64_t v = (int64_t(volume) * zu_sound_getglobalvolume()) >> 8;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// 16-bit samples, one or two channels, at least one whole frame; the data
// size is cut to whole frames so that a wrap keeps the channels in step.
bool playable(zu_twavinfo& info)
{
    if (info.bitspersample != 16 || info.channels < 1 || info.channels > 2 || info.dataoffset < 0) return false;
    info.datasize -= info.datasize % (2 * info.channels);
    return info.datasize > 0;
}

// Fills the music buffer with the next bytes of sample data; true when the
// data position went back to the data's start on the way.
bool refill(zu_tglobalsound& g)
{
    auto* buffer = static_cast<uint8_t*>(g.musicbuffer);
    const int32_t size = g.musicinfo->datasize;
    bool wrapped = false;
    int32_t filled = 0;
    while (filled < g.musicbuffersize) {
        if (g.musicposition >= size) {
            zu_file_seek(g.musicfile, g.musicinfo->dataoffset, ZU_FILE_SEEK_START);
            g.musicposition = 0;
            wrapped = true;
        }
        const int32_t want = std::min(g.musicbuffersize - filled, size - g.musicposition);
        const int32_t got = zu_file_read(g.musicfile, buffer + filled, want);
        // A short read (the file shrank under us) leaves silence.
        if (got < want) std::memset(buffer + filled + (got > 0 ? got : 0), 0, size_t(want - (got > 0 ? got : 0)));
        filled += want;
        g.musicposition += want;
    }
    return wrapped;
}

}  // namespace

void zu_sound_initmusic(const char* filename, int32_t volume, int32_t last)
{
    if (!zu_driver_issoundenabled()) return;
    zu_tglobalsound& g = *zu_sound_getglobal();
    if (g.musicbuffer) zu_sound_resetmusic();
    if (!filename) return;
    zu_twavinfo* info = zu_sound_loadwavinfo(filename);
    if (!info) return;
    int32_t file = -1;
    if (!playable(*info) || zu_file_open(filename, &file, ZU_FILE_READ) < 0) {
        zu_mem_deallocdebug(info, kSource, __LINE__);
        return;
    }
    void* buffer = zu_mem_clearallocdebug(ZU_SOUND_MUSICBUFFER, kSource, __LINE__);
    if (!buffer) {
        zu_file_close(file);
        zu_mem_deallocdebug(info, kSource, __LINE__);
        return;
    }
    g.musicbuffer = buffer;
    g.musicinfo = info;
    g.musicbuffersize = ZU_SOUND_MUSICBUFFER;
    g.musicfile = file;
    g.musicposition = 0;
    zu_file_seek(file, info->dataoffset, ZU_FILE_SEEK_START);
    refill(g);
    const int32_t rate = info->samplerate < 1 ? 1 : info->samplerate;
    zu_driver_soundinitdoublebuffer(buffer, rate, info->channels - 1, kStreamSize, streamvolume(volume), last);
    refill(g);
}

int32_t zu_sound_updatemusic(int32_t volume, int32_t last)
{
    zu_tglobalsound& g = *zu_sound_getglobal();
    if (!zu_driver_issoundenabled() || !g.musicbuffer) return 1;
    if (zu_driver_soundwritedoublebuffer(g.musicbuffer, streamvolume(volume), last) == 0) return 0;
    return refill(g) ? 1 : 0;
}

void zu_sound_resetmusic()
{
    zu_tglobalsound& g = *zu_sound_getglobal();
    if (!zu_driver_issoundenabled() || !g.musicbuffer) return;
    zu_driver_soundresetdoublebuffer();
    zu_file_close(g.musicfile);
    zu_mem_deallocdebug(g.musicbuffer, kSource, __LINE__);
    g.musicbuffer = nullptr;
    if (g.musicinfo) zu_mem_deallocdebug(g.musicinfo, kSource, __LINE__);
    g.musicinfo = nullptr;
    g.musicbuffersize = 0;
    g.musicfile = -1;
    g.musicposition = 0;
}
