// The sound module's sample files (zu_mediagen.h).
#include "zu_mediagen.h"

#include <cstring>

#include "adpcm_encoder.h"
#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_grapheditor.h"
#include "zu_sound.h"
#include "zu_videostream.h"

namespace {

// A triangle of the period (samples) at half of full scale, with a smaller
// one of a prime period over it; the right channel runs a third of a period
// ahead. Integer arithmetic only: the same samples on every build.
int16_t tone(int32_t index, int32_t period, int32_t channel)
{
    const int32_t i = index + channel * (period / 3);
    const int32_t phase = i % period, half = period / 2;
    const int32_t main = (phase < half ? phase : period - phase) * 32000 / (half > 0 ? half : 1) - 16000;
    const int32_t small = ((i * 7) % 13 - 6) * 300;
    return int16_t(main + small);
}

void fill(zu_tsound* sound, int32_t period)
{
    auto* data = static_cast<int16_t*>(zu_sound_getbuffer(sound));
    const int32_t n = zu_sound_getnbsample(sound), channels = zu_sound_getstereo(sound) ? 2 : 1;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c) data[i * channels + c] = tone(i, period, c);
}

std::string memorybytes(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), size_t(size));
}

// The file read back as a sound matches the description (and, at level 0,
// the sound's bytes).
bool readsback(const zu_mediagenfile& file, zu_tsound* made)
{
    zu_filememory_directinstall(file.name.c_str(), file.bytes.data(), int32_t(file.bytes.size()));
    zu_tsound* back = zu_sound_loadall(file.name.c_str());
    bool good = back && zu_sound_getcrunch(back) == file.level && zu_sound_getfreq(back) == file.frequency &&
                zu_sound_getstereo(back) == file.stereo && zu_sound_getnbsample(back) == file.samples &&
                zu_sound_getsize(back) == zu_mediagen_size(file) &&
                zu_sound_getcrunchsize(back) == zu_sound_getcrunchsize(made);
    if (good && file.level == 0)
        good = std::memcmp(zu_sound_getbuffer(back), zu_sound_getbuffer(made), size_t(zu_sound_getsize(made))) == 0;
    if (back) zu_sound_free(back);
    zu_filememory_uninstall(file.name.c_str());
    return good;
}

// Writes the sound through the writer of the file's kind into a memory file
// and checks it reads back; the sound is freed.
zu_mediagenfile write(zu_tsound* sound, const char* name, int32_t level, bool image)
{
    zu_mediagenfile file{name, {}, level, 0, 0, 0, image};
    if (!sound) return file;
    file.frequency = zu_sound_getfreq(sound);
    file.stereo = zu_sound_getstereo(sound);
    file.samples = zu_sound_getnbsample(sound);
    const bool wav = file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".wav") == 0;
    zu_filememory_directcreate(name);
    if (wav) zu_sound_savewav(sound, name);
    else zu_sound_save(sound, name);
    file.bytes = memorybytes(name);
    zu_filememory_uninstall(name);
    if (file.bytes.empty() || !readsback(file, sound)) file.bytes.clear();
    zu_sound_free(sound);
    return file;
}

zu_tsound* pcm(const char* name, int32_t frequency, int32_t stereo, int32_t samples, int32_t period, int32_t level)
{
    zu_tsound* sound = zu_sound_create(name, frequency, stereo, samples);
    if (!sound) return nullptr;
    fill(sound, period);
    if (level != 0) zu_sound_crunch(sound, level);
    return sound;
}

// A level-0 mono sound holding the DSP-ADPCM image of the tone.
zu_tsound* image(const char* name, int32_t frequency, int32_t samples, int32_t period, bool loop, int32_t loopstart)
{
    std::vector<int16_t> source(static_cast<size_t>(samples));
    for (int32_t i = 0; i < samples; ++i) source[size_t(i)] = tone(i, period, 0);
    const std::vector<uint8_t> bytes =
        adpcmEncode(source.data(), source.size(), uint32_t(frequency), loop, uint32_t(loopstart));
    if (bytes.empty() || bytes.size() % 2 != 0) return nullptr;
    zu_tsound* sound = zu_sound_create(name, frequency, 0, int32_t(bytes.size() / 2));
    if (sound) std::memcpy(zu_sound_getbuffer(sound), bytes.data(), bytes.size());
    return sound;
}

// ---- videos -------------------------------------------------------------------

constexpr int32_t kMovingBox = 8;  // the square's side is an eighth of the smaller side

uint16_t rgb565(int32_t r5, int32_t g6, int32_t b5)
{
    return uint16_t(((r5 & 31) << 11) | ((g6 & 63) << 5) | (b5 & 31));
}

// Pixels low byte first, as bitmaps keep them.
void putpixel(zu_tbitmap* b, int32_t x, int32_t y, uint16_t value)
{
    uint8_t* p = zu_bitmap_getpicture(b) + (int64_t(y) * zu_bitmap_getsizex(b) + x) * 2;
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

bool sixteenbits(zu_tbitmap* b) { return b && zu_bitmap_getbitpixel(b) == 16 && zu_bitmap_getpicture(b); }

// Red, green and blue frames in turn.
void drawsolid(zu_tbitmap* b, int32_t frame)
{
    if (!sixteenbits(b)) return;
    static const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
    const uint16_t c = colours[frame % 3];
    for (int32_t y = 0; y < zu_bitmap_getsizey(b); ++y)
        for (int32_t x = 0; x < zu_bitmap_getsizex(b); ++x) putpixel(b, x, y, c);
}

// Red across, green down and blue along the diagonal; the red ramp moves
// four columns a frame.
void drawgradient(zu_tbitmap* b, int32_t frame)
{
    if (!sixteenbits(b)) return;
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    const int32_t wx = w > 1 ? w - 1 : 1, hy = h > 1 ? h - 1 : 1, d = w + h > 2 ? w + h - 2 : 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            putpixel(b, x, y, rgb565((x + 4 * frame) % w * 31 / wx, y * 63 / hy, (x + y) * 31 / d));
}

// A 440 Hz sine at the rate, sample `index` (Bhaskara's approximation in
// integers: the same samples on every build).
int16_t sine440(int64_t index, int32_t rate)
{
    const int64_t half = rate;  // a turn is 2 x rate units
    const int64_t q = (index * 440 * 2) % (2 * half);
    const int64_t x = q < half ? q : q - half;
    const int64_t value = 12000 * 16 * x * (half - x) / (5 * half * half - 4 * x * (half - x));
    return int16_t(q < half ? value : -value);
}

enum class Picture { none, solid, gradient, moving, busy };

// A ZUVD file to write: its description, what its frames show and, for its
// sound, the period of the triangle tone (0: the 440 Hz sine).
struct Recipe {
    zu_mediagenvideo video;
    Picture picture;
    int32_t soundperiod;
};

void drawpicture(Picture picture, zu_tbitmap* b, int32_t frame)
{
    switch (picture) {
    case Picture::solid: drawsolid(b, frame); break;
    case Picture::gradient: drawgradient(b, frame); break;
    case Picture::moving: zu_mediagen_drawmoving(b, frame); break;
    case Picture::busy: zu_mediagen_drawbusy(b, frame); break;
    case Picture::none: break;
    }
}

// Frame `frame`'s block of the tone, continuing the last frame's.
void fillblock(zu_tsound* block, int32_t frame, int32_t period)
{
    auto* data = static_cast<int16_t*>(zu_sound_getbuffer(block));
    const int32_t n = zu_sound_getnbsample(block), channels = zu_sound_getstereo(block) ? 2 : 1;
    const int32_t rate = zu_sound_getfreq(block);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t index = int64_t(frame) * n + i;
        for (int32_t c = 0; c < channels; ++c)
            data[i * channels + c] = period == 0 ? sine440(index, rate) : tone(int32_t(index), period, c);
    }
}

// The stream set up from the description, before its open.
void describe(zu_tvideostream* s, const zu_mediagenvideo& v)
{
    zu_videostream_setsizex(s, v.sizex);
    zu_videostream_setsizey(s, v.sizey);
    zu_videostream_setvideocrunch(s, v.method);
    zu_videostream_setquantization(s, v.quantization);
    zu_videostream_setmaxsizeperframe(s, v.maxsizeperframe);
    zu_videostream_setframepersecond(s, v.framepersecond);
    zu_videostream_setsoundfrequency(s, v.soundfrequency);
    zu_videostream_setsoundstereo(s, v.soundstereo);
}

// The open stream has the description's frame bitmap and frame sound.
bool hasframes(zu_tvideostream* s, const zu_mediagenvideo& v)
{
    zu_tbitmap* b = zu_videostream_getbitmap(s);
    zu_tsound* sound = zu_videostream_getsound(s);
    const bool pictures = v.framepersecond == 0
                              ? !b
                              : b && zu_bitmap_getsizex(b) == v.sizex && zu_bitmap_getsizey(b) == v.sizey;
    const bool sounds = v.soundfrequency == 0 ? !sound
                                              : sound && zu_sound_getfreq(sound) == v.soundfrequency &&
                                                    zu_sound_getstereo(sound) == v.soundstereo &&
                                                    zu_sound_getnbsample(sound) == v.sampleperframe;
    return pictures && sounds && zu_videostream_getframepersecond(s) == v.framepersecond;
}

// The file read back through the stream reader: its frames and their sizes,
// every frame in turn and then frame 0 again.
bool vidreadsback(const zu_mediagenvideo& v)
{
    zu_filememory_directinstall(v.name.c_str(), v.bytes.data(), int32_t(v.bytes.size()));
    zu_tvideostream* s = zu_videostream_new();
    bool good = s && zu_videostream_open(s, v.name.c_str(), ZU_VIDEOSTREAM_READ) == 1;
    good = good && hasframes(s, v) && zu_videostream_getnbframe(s) == v.nbframe && s->videocrunch == v.method;
    for (int32_t f = 0; good && f <= v.nbframe; ++f) good = zu_videostream_read(s) == (f < v.nbframe ? f : 0);
    if (s) {
        zu_videostream_close(s);
        zu_videostream_free(s);
    }
    zu_filememory_uninstall(v.name.c_str());
    return good;
}

// Writes the recipe's frames through the stream writer into a memory file and
// checks the file reads back.
zu_mediagenvideo writevid(const Recipe& r)
{
    zu_mediagenvideo v = r.video;
    const char* name = v.name.c_str();
    zu_tvideostream* s = zu_videostream_new();
    if (!s) return v;
    describe(s, v);
    zu_filememory_directcreate(name);
    bool good = zu_videostream_open(s, name, ZU_VIDEOSTREAM_WRITE) == 1 && hasframes(s, v);
    zu_tbitmap* picture = good && v.framepersecond != 0 ? zu_bitmap_create("mediagen", v.sizex, v.sizey, 16) : nullptr;
    zu_tsound* block = good && v.soundfrequency != 0
                           ? zu_sound_create("mediagen", v.soundfrequency, v.soundstereo, v.sampleperframe)
                           : nullptr;
    good = good && (v.framepersecond == 0 || picture) && (v.soundfrequency == 0 || block);
    for (int32_t f = 0; good && f < v.nbframe; ++f) {
        if (picture) {
            drawpicture(r.picture, picture, f);
            zu_videostream_setbitmap(s, picture);
        }
        if (block) {
            fillblock(block, f, r.soundperiod);
            zu_videostream_setsound(s, block);
        }
        good = zu_videostream_write(s) == f;
    }
    zu_bitmap_free(picture);
    zu_sound_free(block);
    zu_videostream_close(s);
    zu_videostream_free(s);
    if (good) v.bytes = memorybytes(name);
    zu_filememory_uninstall(name);
    if (!v.bytes.empty() && !vidreadsback(v)) v.bytes.clear();
    return v;
}

zu_mediagenvideo description(const char* name, int32_t sizex, int32_t sizey, int32_t method, int32_t fps,
                             int32_t frames)
{
    zu_mediagenvideo v;
    v.name = name;
    v.sizex = sizex;
    v.sizey = sizey;
    v.method = method;
    v.framepersecond = fps;
    v.nbframe = frames;
    return v;
}

// A sound-only stream: samples per frame from the maximum size per frame.
zu_mediagenvideo soundonly(const char* name, int32_t frequency, int32_t stereo, int32_t maxsize, int32_t frames)
{
    zu_mediagenvideo v = description(name, 0, 0, 0, 0, frames);
    v.soundfrequency = frequency;
    v.soundstereo = stereo;
    v.maxsizeperframe = maxsize;
    v.sampleperframe = maxsize >> (stereo ? 2 : 1);
    return v;
}

zu_mediagenvideo lossy(zu_mediagenvideo v, int32_t maxsize, int32_t quantization)
{
    v.maxsizeperframe = maxsize;
    v.quantization = quantization;
    return v;
}

// A sound file as a video sample: rate, stereo and samples.
zu_mediagenvideo soundvideo(const zu_mediagenfile& file)
{
    zu_mediagenvideo v;
    v.name = file.name;
    v.bytes = file.bytes;
    v.soundfrequency = file.frequency;
    v.soundstereo = file.stereo;
    v.sampleperframe = file.samples;
    return v;
}

// A picture file written with the bitmaps' writer by its extension, read
// back at its size.
zu_mediagenvideo picturefile(zu_tbitmap* b, const char* name)
{
    zu_mediagenvideo v = description(name, zu_bitmap_getsizex(b), zu_bitmap_getsizey(b), 0, 0, 1);
    zu_filememory_directcreate(name);
    zu_bitmap_saveall(b, name);
    v.bytes = memorybytes(name);
    zu_filememory_uninstall(name);
    if (v.bytes.empty()) return v;
    zu_filememory_directinstall(name, v.bytes.data(), int32_t(v.bytes.size()));
    zu_tbitmap* back = zu_bitmap_loadall(name);
    if (!back || zu_bitmap_getsizex(back) != v.sizex || zu_bitmap_getsizey(back) != v.sizey) v.bytes.clear();
    zu_bitmap_free(back);
    zu_filememory_uninstall(name);
    return v;
}

void put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The engine reads BMP pictures but writes none (saving by the extension
// "bmp" stores a BMPK chunk under that name), so the sequence's frames are
// written here: an uncoded 24-bit BMP of the 16-bit picture, rows bottom up,
// each padded to 4 bytes. Read back through the bitmaps' reader.
zu_mediagenvideo bmpfile(zu_tbitmap* b, const char* name)
{
    zu_mediagenvideo v = description(name, zu_bitmap_getsizex(b), zu_bitmap_getsizey(b), 0, 0, 1);
    const uint32_t w = uint32_t(v.sizex), h = uint32_t(v.sizey), stride = (w * 3 + 3) / 4 * 4;
    std::string bytes = "BM";
    put32(bytes, 54 + stride * h);
    put32(bytes, 0);
    put32(bytes, 54);
    const uint32_t info[] = {40, w, h};
    for (uint32_t i : info) put32(bytes, i);
    put16(bytes, 1);   // planes
    put16(bytes, 24);  // bits
    const uint32_t rest[] = {0, stride * h, 2835, 2835, 0, 0};
    for (uint32_t i : rest) put32(bytes, i);
    const uint8_t* picture = zu_bitmap_getpicture(b);
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = picture + (size_t(y) * w + x) * 2;
            const uint32_t c = uint32_t(p[0] | p[1] << 8);
            const uint32_t r = c >> 11, g = (c >> 5) & 63, bl = c & 31;
            bytes += char((bl << 3) | (bl >> 2));
            bytes += char((g << 2) | (g >> 4));
            bytes += char((r << 3) | (r >> 2));
        }
        bytes.append(stride - w * 3, '\0');
    }
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
    zu_tbitmap* back = zu_bitmap_loadall(name);
    if (back && zu_bitmap_getsizex(back) == v.sizex && zu_bitmap_getsizey(back) == v.sizey) v.bytes = bytes;
    zu_bitmap_free(back);
    zu_filememory_uninstall(name);
    return v;
}

// An ASPR file of the frames of a ZUVD sample, made by the sprites' own
// reader of video streams and writer; read back with its frame count.
zu_mediagenvideo spritefile(const zu_mediagenvideo& video, const char* name)
{
    zu_mediagenvideo v = description(name, video.sizex, video.sizey, 0, 0, video.nbframe);
    if (video.bytes.empty()) return v;
    zu_filememory_directinstall(video.name.c_str(), video.bytes.data(), int32_t(video.bytes.size()));
    zu_tanimatedsprite* sprite = zu_animatedsprite_loadvid(video.name.c_str());
    zu_filememory_uninstall(video.name.c_str());
    if (!sprite) return v;
    zu_filememory_directcreate(name);
    zu_animatedsprite_save(sprite, name);
    zu_animatedsprite_free(sprite);
    v.bytes = memorybytes(name);
    zu_filememory_uninstall(name);
    if (v.bytes.empty()) return v;
    zu_filememory_directinstall(name, v.bytes.data(), int32_t(v.bytes.size()));
    zu_tanimatedsprite* back = zu_animatedsprite_load(name);
    if (!back || zu_animatedsprite_getnbbitmap(back) != v.nbframe) v.bytes.clear();
    zu_animatedsprite_free(back);
    zu_filememory_uninstall(name);
    return v;
}

}  // namespace

void zu_mediagen_drawmoving(zu_tbitmap* b, int32_t frame)
{
    if (!sixteenbits(b)) return;
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    const int32_t box = (w < h ? w : h) / kMovingBox, span = box > 1 ? box - 1 : 1;
    const int32_t bx = (16 + 12 * frame) % (w - box > 0 ? w - box : 1);
    const int32_t by = (24 + 7 * frame) % (h - box > 0 ? h - box : 1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool inside = x >= bx && x < bx + box && y >= by && y < by + box;
            putpixel(b, x, y, inside ? rgb565((x - bx) * 31 / span, (y - by) * 63 / span, frame * 3) : 0);
        }
    }
}

void zu_mediagen_drawbusy(zu_tbitmap* b, int32_t frame)
{
    if (!sixteenbits(b)) return;
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    const int32_t wx = w > 1 ? w - 1 : 1, hy = h > 1 ? h - 1 : 1;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t band = ((x + y + 6 * frame) >> 3) & 31;
            putpixel(b, x, y, rgb565(x * 31 / wx, (y * 63 / hy + 2 * frame) & 63, band));
        }
    }
}

std::string zu_mediagen_movingvid(const char* name, int32_t w, int32_t h, int32_t method, int32_t frames,
                                  int32_t maxsizeperframe, int32_t quantization, bool busy)
{
    if (!name) return {};
    const Recipe r{lossy(description(name, w, h, method, 25, frames), maxsizeperframe, quantization),
                   busy ? Picture::busy : Picture::moving, 0};
    return writevid(r).bytes;
}

std::vector<zu_mediagenvideo> zu_mediagen_videos()
{
    std::vector<zu_mediagenvideo> files;
    // Three solid frames, stored raw.
    files.push_back(writevid({description("tiny_m0.vid", 32, 24, 0, 25, 3), Picture::solid, 0}));
    // A sprite of its three frames.
    files.push_back(spritefile(files.back(), "tiny_m0.aspr"));
    // The gradient at the lossless method and the three picture codecs.
    static const char* const gradients[4] = {"gradient_m6.vid", "gradient_m7.vid", "gradient_m8.vid",
                                             "gradient_m9.vid"};
    for (int32_t method = 6; method <= 9; ++method)
        files.push_back(writevid({description(gradients[method - 6], 64, 48, method, 25, 4), Picture::gradient, 0}));
    // The block codec, alone and packed again, under the quantisation control.
    files.push_back(writevid({lossy(description("stream_m10.vid", 320, 240, 10, 25, 20), 8000, 20), Picture::moving, 0}));
    files.push_back(writevid({lossy(description("stream_m11.vid", 320, 240, 11, 25, 20), 8000, 20), Picture::moving, 0}));
    // Sound only: the 440 Hz sine in 882-sample frames, a stereo tone in
    // 1,024-sample frames.
    files.push_back(writevid({soundonly("tone440.vid", 22050, 0, 1764, 25), Picture::none, 0}));
    files.push_back(writevid({soundonly("stereo.vid", 32000, 1, 4096, 16), Picture::none, 64}));
    // A movie of one second and the sound a player plays beside it.
    files.push_back(writevid({lossy(description("intro.vid", 320, 240, 11, 25, 25), 8000, 20), Picture::moving, 0}));
    files.push_back(soundvideo(write(image("intro.snd", 22050, 22050, 50, false, 0), "intro.snd", 0, true)));
    // The movies a player finds by path: a 320x240 movie with its sound beside
    // it, one of the screen's size (640x528) and one without a sound file, at
    // the lossless methods (made under flat names, stored under movies/).
    const zu_mediagenvideo introsound = files.back();
    const struct {
        const char* made;
        const char* stored;
        int32_t sizex, sizey, method, frames;
    } movies[] = {{"movie_intro.vid", "movies/intro.vid", 320, 240, 6, 10},
                  {"movie_screen.vid", "movies/screen.vid", 640, 528, 6, 5},
                  {"movie_silent.vid", "movies/silent.vid", 160, 120, 0, 5}};
    for (const auto& m : movies) {
        files.push_back(writevid({description(m.made, m.sizex, m.sizey, m.method, 25, m.frames), Picture::moving, 0}));
        files.back().name = m.stored;
    }
    files.push_back(introsound);
    files.back().name = "movies/intro.snd";
    // A picture sequence walk00.tga .. walk11.tga with its companion sound
    // (0.8 s at 15 frames per second).
    zu_tbitmap* walk = zu_bitmap_create("walk", 48, 32, 16);
    for (int32_t f = 0; f < 12; ++f) {
        const std::string name = std::string(f < 10 ? "walk0" : "walk") + std::to_string(f) + ".tga";
        zu_mediagen_drawmoving(walk, f);
        if (walk) files.push_back(picturefile(walk, name.c_str()));
        else files.push_back(description(name.c_str(), 48, 32, 0, 0, 1));
    }
    zu_bitmap_free(walk);
    files.push_back(soundvideo(write(pcm("walk.wav", 22050, 0, 17640, 50, 0), "walk.wav", 0, false)));
    // A sequence a0.bmp .. a10.bmp.
    zu_tbitmap* a = zu_bitmap_create("a", 24, 16, 16);
    for (int32_t f = 0; f <= 10; ++f) {
        const std::string name = "a" + std::to_string(f) + ".bmp";
        zu_mediagen_drawmoving(a, f);
        files.push_back(a ? bmpfile(a, name.c_str()) : description(name.c_str(), 24, 16, 0, 0, 1));
    }
    zu_bitmap_free(a);
    return files;
}

std::vector<zu_mediagenfile> zu_mediagen_files()
{
    std::vector<zu_mediagenfile> files;
    // Every level, mono and stereo, odd sample counts.
    static const char* const mono[6] = {"level0mono.snd", "level1mono.snd", "level2mono.snd",
                                        "level3mono.snd", "level4mono.snd", "level5mono.snd"};
    static const char* const stereo[6] = {"level0stereo.snd", "level1stereo.snd", "level2stereo.snd",
                                          "level3stereo.snd", "level4stereo.snd", "level5stereo.snd"};
    for (int32_t level = 0; level <= 5; ++level) {
        files.push_back(write(pcm(mono[level], 22050, 0, 1001, 50, level), mono[level], level, false));
        files.push_back(write(pcm(stereo[level], 32000, 1, 777, 64, level), stereo[level], level, false));
    }
    // 16-bit WAV.
    files.push_back(write(pcm("mono.wav", 22050, 0, 1001, 50, 0), "mono.wav", 0, false));
    files.push_back(write(pcm("stereo.wav", 44100, 1, 777, 100, 0), "stereo.wav", 0, false));
    // Playable images: one shot and looped.
    files.push_back(write(image("imageshot.snd", 32000, 3001, 73, false, 0), "imageshot.snd", 0, true));
    files.push_back(write(image("imageloop.snd", 22050, 2205, 49, true, 441), "imageloop.snd", 0, true));
    // Over 4,096 bytes, for the background loads.
    files.push_back(write(pcm("big.snd", 16000, 0, 5003, 40, 0), "big.snd", 0, false));
    return files;
}

// ---- node graphs ----------------------------------------------------------------

namespace {

zu_tfield* keyfield(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    zu_tfield* f = zu_field_new();
    for (const auto& [name, value] : keys) zu_field_insertkey(f, name, value.c_str(), "");
    return f;
}

// Gives the element its field (the setters leave the old one to the caller).
void putfield(zu_tfield** slot, zu_tfield* f)
{
    zu_field_free(*slot);
    *slot = f;
}

zu_tbitmap* graphpicture(const char* name, int32_t seed)
{
    zu_tbitmap* b = zu_bitmap_create(name, 4, 4, 32);
    if (!b) return nullptr;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) zu_bitmap_setrawpixel(b, x, y, zu_mediagen_graphpixel(seed, x, y));
    return b;
}

// The tables' sizes and every link's target, as a read-back check.
bool samegraph(zu_tgrapheditor* a, zu_tgrapheditor* b)
{
    if (!a || !b || a->nbref != b->nbref || a->nbnode != b->nbnode || a->nbbitmap != b->nbbitmap ||
        zu_grapheditor_getnbevent(a) != zu_grapheditor_getnbevent(b) || std::strcmp(a->name, b->name) != 0)
        return false;
    for (int32_t i = 0; i < a->nbnode; ++i) {
        if (a->nodes[i].nblink != b->nodes[i].nblink || std::strcmp(a->nodes[i].name, b->nodes[i].name) != 0)
            return false;
        for (int32_t l = 0; l < a->nodes[i].nblink; ++l)
            if (a->nodes[i].links[l].target != b->nodes[i].links[l].target) return false;
    }
    return true;
}

}  // namespace

int32_t zu_mediagen_graphpixel(int32_t seed, int32_t x, int32_t y)
{
    return int32_t(0xFF000000u | uint32_t(seed * 977 + x * 31 + y * 7));
}

zu_tgrapheditor* zu_mediagen_graph()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    if (!g) return nullptr;
    zu_grapheditor_setname(g, "Quarry map");
    zu_grapheditor_settinynode(g, 1);
    zu_grapheditor_insertbitmap(g, graphpicture("stone", 1));
    zu_grapheditor_insertbitmap(g, graphpicture("water", 2));
    zu_grapheditor_setbackgroundcolor(g, 10, 20, 30, 40);
    zu_grapheditor_setbackgroundbitmap(g, 1);
    for (int32_t r = 0; r < 2; ++r) {
        zu_grapheditor_insertref(g);
        zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, r);
        zu_grapheditor_refsettype(ref, r == 0 ? "Door" : "Path");
        zu_grapheditor_refsetcolor(ref, 255, r, 2 * r, 3 * r);
        zu_grapheditor_refsetbitmap(g, ref, r);
        putfield(&ref->field, keyfield({{"open", "1"}, {"key", r == 0 ? "brass" : "none"}}));
    }
    for (int32_t n = 0; n < 3; ++n) {
        zu_grapheditor_insertnode(g);
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, n);
        zu_grapheditor_nodesetname(node, ("room" + std::to_string(n)).c_str());
        zu_grapheditor_nodesettype(node, n == 1 ? "Path" : "Door");
        zu_grapheditor_nodesetpos(node, 100 * n, -50 * n);
        zu_grapheditor_nodesetcolor(node, 200, n, 300, -7);
        zu_grapheditor_nodesetbitmap(g, node, n == 2 ? -1 : n);
        putfield(&node->field, keyfield({{"depth", std::to_string(n)}}));
    }
    zu_field_setindexedkeyfield(zu_grapheditor_getindexednode(g, 0)->field, 0, keyfield({{"inner", "yes"}}));
    const int32_t links[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& l : links) {
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, l[0]);
        zu_grapheditor_nodeinsertlink(g, node, l[1]);
        zu_tgrapheditorlink* link = zu_grapheditor_nodegetindexedlink(node, zu_grapheditor_nodegetnblink(node) - 1);
        zu_grapheditor_linksetname(link, ("to" + std::to_string(l[1])).c_str());
        zu_grapheditor_linksettype(link, "Path");
        zu_grapheditor_linksetcolor(link, 1, 2, 3, l[1]);
        putfield(&link->field, keyfield({{"cost", std::to_string(l[0] + l[1])}}));
    }
    for (int32_t e = 0; e < 2; ++e) {
        zu_grapheditor_insertevent(g);
        zu_tgrapheditorevent* event = zu_grapheditor_getindexedevent(g, e);
        zu_grapheditor_eventsetname(event, e == 0 ? "flood" : "collapse");
        zu_grapheditor_eventsetpos(event, 5 + e, 6 + e);
        zu_grapheditor_eventsetsize(event, 70, 80 + e);
        zu_grapheditor_eventsetcolor(event, 9, 8, 7, 6 + e);
        zu_grapheditor_eventsetbitmap(g, event, e - 1);
        putfield(&event->field, keyfield({{"when", e == 0 ? "spring" : "never"}}));
    }
    return g;
}

std::vector<zu_mediagengraphfile> zu_mediagen_graphs()
{
    std::vector<zu_mediagengraphfile> files = {{"everykind.grp", {}}, {"everykind.fld", {}}};
    zu_tgrapheditor* made = zu_mediagen_graph();
    for (zu_mediagengraphfile& file : files) {
        const char* name = file.name.c_str();
        const bool alone = file.name.compare(file.name.size() - 4, 4, ".grp") == 0;
        zu_filememory_directcreate(name);
        zu_tfield* field = nullptr;
        if (alone) {
            zu_grapheditor_save(made, name);
        } else {
            // The field owns a copy; the graph stays for the other file.
            field = keyfield({{"level", "quarry"}});
            zu_field_setgrapheditor(field, zu_grapheditor_copy(made));
            zu_field_save(field, name);
            zu_field_free(field);
        }
        file.bytes = memorybytes(name);
        zu_filememory_uninstall(name);
        if (file.bytes.empty()) continue;
        zu_filememory_directinstall(name, file.bytes.data(), int32_t(file.bytes.size()));
        bool good = false;
        if (alone) {
            zu_tgrapheditor* back = zu_grapheditor_load(name);
            good = samegraph(made, back);
            zu_grapheditor_free(back);
        } else {
            zu_tfield* back = zu_field_load(name);
            good = back && samegraph(made, zu_field_getgrapheditor(back));
            zu_field_free(back);
        }
        zu_filememory_uninstall(name);
        if (!good) file.bytes.clear();
    }
    zu_grapheditor_free(made);
    return files;
}
