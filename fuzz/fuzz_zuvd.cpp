// Video streams on arbitrary bytes: the bytes opened as a ZUVD stream, every
// frame read twice around the loop, closed; then the same bytes opened as a
// WAV sound-only stream and read for a few frames.
// Seeds: small streams of every picture method, with and without sound,
// written through the stream writer, and a short WAV file.
#include <cstdio>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_sound.h"
#include "zu_videostream.h"

namespace {

constexpr const char* kVid = "fuzz.vid";
constexpr const char* kWav = "fuzz.wav";

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_zuvd: %s\n", what);
    __builtin_trap();
}

// The frame bitmap and sound stay what open made of them.
void checkframe(zu_tvideostream* s, int32_t sizex, int32_t sizey, int32_t result)
{
    zu_tbitmap* b = zu_videostream_getbitmap(s);
    if (b) require(b->sizex == sizex && b->sizey == sizey && b->bitpixel == 16, "the frame bitmap changed");
    if (result >= 0) {
        require(result == s->currentframe, "the read answered another frame than the current one");
        require(result < s->nbframe, "a frame past the frame count");
    } else {
        require(s->currentframe == s->nbframe - 1, "a stream that stopped is not at its last frame");
    }
}

void readvid(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kVid, data, static_cast<int32_t>(size));
    zu_tvideostream* s = zu_videostream_new();
    if (zu_videostream_open(s, kVid, ZU_VIDEOSTREAM_READ)) {
        const int32_t sizex = s->sizex, sizey = s->sizey;
        // Every frame twice: a frame takes at least a chunk header, unless the
        // stream has neither pictures nor sound.
        const int64_t most = 2 * (int64_t(size) / 8 + 2);
        for (int64_t i = 0; i < 2 * int64_t(s->nbframe) && i < most; ++i)
            checkframe(s, sizex, sizey, zu_videostream_read(s));
        zu_videostream_close(s);
    }
    zu_videostream_free(s);
    zu_filememory_uninstall(kVid);
}

void readwav(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kWav, data, static_cast<int32_t>(size));
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setmaxsizeperframe(s, 1024);
    if (zu_videostream_open(s, kWav, ZU_VIDEOSTREAM_READ)) {
        for (int32_t i = 0; i < 6; ++i) zu_videostream_read(s);
        zu_videostream_close(s);
    }
    zu_videostream_free(s);
    zu_filememory_uninstall(kWav);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    readvid(data, size);
    readwav(data, size);
    return 0;
}

namespace {

// A stream written through the writer into a memory file.
std::vector<uint8_t> written(int32_t sizex, int32_t sizey, int32_t method, int32_t fps, int32_t frequency,
                             int32_t stereo, int32_t frames)
{
    zu_filememory_directcreate(kVid);
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setsizex(s, sizex);
    zu_videostream_setsizey(s, sizey);
    zu_videostream_setvideocrunch(s, method);
    zu_videostream_setframepersecond(s, fps);
    zu_videostream_setsoundfrequency(s, frequency);
    zu_videostream_setsoundstereo(s, stereo);
    zu_videostream_setquantization(s, 20);
    zu_videostream_setmaxsizeperframe(s, fps ? 400 : 256);
    if (zu_videostream_open(s, kVid, ZU_VIDEOSTREAM_WRITE)) {
        for (int32_t f = 0; f < frames; ++f) {
            if (zu_tbitmap* b = zu_videostream_getbitmap(s)) {
                for (int32_t y = 0; y < sizey; ++y)
                    for (int32_t x = 0; x < sizex; ++x)
                        zu_bitmap_setrawpixel(b, x, y, ((x + f) * 2048 + y * 97 + f * 31) & 0xFFFF);
            }
            if (zu_tsound* snd = zu_videostream_getsound(s)) {
                auto* p = static_cast<int16_t*>(zu_sound_getbuffer(snd));
                for (int32_t i = 0; i < zu_sound_getsize(snd) / 2; ++i) p[i] = int16_t((i + f * 7) * 613);
            }
            zu_videostream_write(s);
        }
        zu_videostream_close(s);
    }
    zu_videostream_free(s);
    std::vector<uint8_t> out = zu_fuzz_filebytes(kVid);
    zu_filememory_uninstall(kVid);
    return out;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (int32_t method = 0; method <= 11; ++method) seeds.push_back(written(8, 8, method, 25, 0, 0, 3));
    seeds.push_back(written(8, 8, 0, 25, 1000, 0, 2));   // pictures and 40 samples a frame
    seeds.push_back(written(16, 8, 11, 25, 500, 1, 3));  // stereo sound beside method 11
    seeds.push_back(written(8, 8, 0, 0, 8000, 1, 2));    // sound only: 64 stereo samples a frame
    // A short stereo WAV for the sound-only stream.
    if (zu_tsound* snd = zu_sound_create("seed", 8000, 1, 300)) {
        auto* p = static_cast<int16_t*>(zu_sound_getbuffer(snd));
        for (int32_t i = 0; i < 600; ++i) p[i] = int16_t(i * 211);
        zu_filememory_directcreate(kWav);
        zu_sound_savewav(snd, kWav);
        seeds.push_back(zu_fuzz_filebytes(kWav));
        zu_filememory_uninstall(kWav);
        zu_sound_free(snd);
    }
}
