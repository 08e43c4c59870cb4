// Sample editing: single samples, runs of frames, tones, copies and mixes,
// volume, normalising, the two smoothing filters, trimming silence and
// resampling.
//
// A frame index counts frames (0 .. n - 1, n = zu_sound_getnbsample); a mono
// frame reads as the same sample left and right and stores the mean of the
// two values. Every operation that touches samples first unpacks the sound
// (zu_sound_crunch to level 0), so it is unpacked afterwards.
//
// Sizes are worked out in 64 bits. An operation whose result would hold more
// than ZU_SOUND_MAXSIZE bytes, or more than the heap can give now, is
// refused with a console line and the sound stays as it was (still packed
// when it was). A rate below 1 counts as 1 wherever the rate divides.
#include <algorithm>
#include <cstring>

#include "zu_array.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"

using zu_soundinternal::kSource;

namespace {

int32_t sound_edit_clamp16(int64_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : int32_t(v); }

int32_t framebytes(const zu_tsound* s) { return 2 << s->stereo; }
int32_t sound_edit_frames(const zu_tsound* s) { return s->size >> (s->stereo + 1); }
int32_t rate(int32_t frequency) { return frequency < 1 ? 1 : frequency; }

// Brings the sound to level 0; false when it stays packed (a stream that
// cannot be unpacked), and its buffer must then not be read as samples.
bool sound_edit_unpack(zu_tsound* s)
{
    if (s->crunch != 0) zu_sound_crunch(s, 0);
    return s->crunch == 0;
}

int16_t* samples(zu_tsound* s) { return static_cast<int16_t*>(s->buffer); }

// Frame i of a block of 16-bit samples (i inside the block).
void readframe(const int16_t* block, int32_t stereo, int32_t i, int32_t* left, int32_t* right)
{
    if (stereo) {
        *left = block[2 * size_t(i)];
        *right = block[2 * size_t(i) + 1];
    } else {
        *left = *right = block[i];
    }
}

void writeframe(int16_t* block, int32_t stereo, int32_t i, int64_t left, int64_t right)
{
    const int32_t l = sound_edit_clamp16(left);
    const int32_t r = sound_edit_clamp16(right);
    if (stereo) {
        block[2 * size_t(i)] = int16_t(l);
        block[2 * size_t(i) + 1] = int16_t(r);
    } else {
        block[i] = int16_t((l + r) >> 1);
    }
}

// Frame i of an unpacked sound, 0 and 0 outside it.
void sound_edit_frameat(zu_tsound* s, int64_t i, int32_t* left, int32_t* right)
{
    if (i < 0 || i >= sound_edit_frames(s) || !s->buffer || s->crunch != 0) {
        *left = *right = 0;
        return;
    }
    readframe(samples(s), s->stereo, int32_t(i), left, right);
}

void putframe(zu_tsound* s, int64_t i, int64_t left, int64_t right)
{
    if (i < 0 || i >= sound_edit_frames(s) || !s->buffer || s->crunch != 0) return;
    writeframe(samples(s), s->stereo, int32_t(i), left, right);
}

// True when a sample block of bytes may be made: within ZU_SOUND_MAXSIZE and
// available now; otherwise reported under the function's name.
bool sizeallowed(const char* function, int64_t bytes)
{
    if (bytes <= ZU_SOUND_MAXSIZE && (bytes <= 0 || zu_mem_canalloc(uint32_t(bytes)))) return true;
    zu_report_toolarge(function, bytes);
    return false;
}

// Inserts bytes (zeroed, or copied from source) at a byte offset of an
// unpacked sound whose new size was checked.
void insertbytes(zu_tsound* s, int32_t offset, int32_t bytes, const void* source)
{
    int32_t count = s->size;
    void* data = s->buffer;
    void* done = source ? zu_array_insertarraydebug(&count, &data, 1, offset, bytes, source, kSource, __LINE__)
                        : zu_array_insertblockdebug(&count, &data, 1, offset, bytes, kSource, __LINE__);
    if (!done) return;
    s->buffer = data;
    s->size = count;
    s->crunchsize = count;
}

// Removes count frames from frame index on (index + count <= n).
void removeframes(zu_tsound* s, int32_t index, int32_t count)
{
    int32_t bytes = s->size;
    void* data = s->buffer;
    zu_array_deleteblockdebug(&bytes, &data, 1, index * framebytes(s), count * framebytes(s), kSource, __LINE__);
    s->buffer = data;
    s->size = data ? bytes : 0;
    s->crunchsize = s->size;
}

// Adds a tone written backwards from the last frame: sine adds
// trunc(amplitude x sin), square subtracts the amplitude where the sine is
// not negative and adds it elsewhere.
void tone(zu_tsound* s, float frequency, float amplitude, bool square)
{
    if (!sound_edit_unpack(s)) return;
    const float step = 8192.0f * frequency / float(rate(s->frequency));
    const int64_t height = zu_ftoi(amplitude);
    float phase = 0.0f;
    for (int32_t i = sound_edit_frames(s) - 1; i >= 0; --i) {
        const float sine = zu_math_getfsin(zu_ftoi(phase));
        const int64_t add = square ? (sine >= 0.0f ? -height : height) : int64_t(zu_ftoi(amplitude * sine));
        int32_t l, r;
        sound_edit_frameat(s, i, &l, &r);
        putframe(s, i, l + add, r + add);
        phase = phase + step;
    }
}

// One in-place smoothing pass; weights for the offsets 0, 1, 2, ... (sum 16).
template <int Reach>
void smoothpass(zu_tsound* s, const int32_t (&weight)[Reach + 1])
{
    if (!sound_edit_unpack(s)) return;
    const int32_t n = sound_edit_frames(s);
    const int32_t channels = 1 + s->stereo;
    int16_t* block = samples(s);
    if (!block) return;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t c = 0; c < channels; ++c) {
            auto at = [&](int64_t k) -> int32_t { return k < 0 || k >= n ? 0 : block[k * channels + c]; };
            int32_t v = weight[0] * at(i);
            for (int32_t d = 1; d <= Reach; ++d) v += weight[d] * (at(int64_t(i) - d) + at(int64_t(i) + d));
            block[int64_t(i) * channels + c] = int16_t(sound_edit_clamp16(v >> 4));
        }
    }
}

bool silent(int32_t v) { return v >= -2048 && v <= 2048; }

}  // namespace

void zu_sound_getsample(zu_tsound* sound, int32_t index, int32_t* left, int32_t* right)
{
    int32_t l = 0, r = 0;
    if (sound && index >= 0 && index < sound_edit_frames(sound)) {
        sound_edit_unpack(sound);
        sound_edit_frameat(sound, index, &l, &r);
    }
    if (left) *left = l;
    if (right) *right = r;
}

void zu_sound_setsample(zu_tsound* sound, int32_t index, int32_t left, int32_t right)
{
    if (!sound || index < 0 || index >= sound_edit_frames(sound)) return;
    sound_edit_unpack(sound);
    putframe(sound, index, left, right);
}

int32_t zu_sound_insertsample(zu_tsound* sound, int32_t index, int32_t count)
{
    if (!sound || count <= 0 || index < 0 || index > sound_edit_frames(sound)) return 0;
    const int64_t added = int64_t(count) * framebytes(sound);
    if (!sizeallowed("zu_sound_insertsample", sound->size + added)) return 0;
    if (sound_edit_unpack(sound)) insertbytes(sound, index * framebytes(sound), int32_t(added), nullptr);
    return 0;
}

int32_t zu_sound_deletesample(zu_tsound* sound, int32_t index, int32_t count)
{
    if (!sound || count <= 0 || index < 0 || index > sound_edit_frames(sound)) return 0;
    if (sound_edit_unpack(sound) && int64_t(index) + count <= sound_edit_frames(sound))
        removeframes(sound, index, count);
    return 0;
}

void zu_sound_clear(zu_tsound* sound)
{
    if (!sound) return;
    if (sound_edit_unpack(sound) && sound->buffer) std::memset(sound->buffer, 0, size_t(sound->size));
}

void zu_sound_generatesinus(zu_tsound* sound, float frequency, float amplitude)
{
    if (sound) tone(sound, frequency, amplitude, false);
}

void zu_sound_generatesquare(zu_tsound* sound, float frequency, float amplitude)
{
    if (sound) tone(sound, frequency, amplitude, true);
}

void zu_sound_copysound(zu_tsound* destination, int32_t index, zu_tsound* source)
{
    if (!destination || !source) return;
    sound_edit_unpack(destination);
    sound_edit_unpack(source);
    const int32_t n = sound_edit_frames(source);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t at = int64_t(index) + i;
        if (at >= sound_edit_frames(destination)) break;
        if (at < 0) continue;
        int32_t l, r;
        sound_edit_frameat(source, i, &l, &r);
        putframe(destination, at, l, r);
    }
}

void zu_sound_appendsound(zu_tsound* destination, zu_tsound* source, int32_t offset)
{
    if (!destination || !source) return;
    const bool fits = offset >= 0 && offset <= destination->size && source->size > 0;
    if (fits && !sizeallowed("zu_sound_appendsound", int64_t(destination->size) + source->size)) return;
    const bool ready = sound_edit_unpack(destination) && sound_edit_unpack(source);
    if (ready && fits && source->buffer) insertbytes(destination, offset, source->size, source->buffer);
}

void zu_sound_changevolume(zu_tsound* sound, float factor)
{
    if (!sound) return;
    sound_edit_unpack(sound);
    for (int32_t i = sound_edit_frames(sound) - 1; i >= 0; --i) {
        int32_t l, r;
        sound_edit_frameat(sound, i, &l, &r);
        putframe(sound, i, zu_ftoi(float(l) * factor), zu_ftoi(float(r) * factor));
    }
}

void zu_sound_mixsound(zu_tsound* destination, zu_tsound* source)
{
    if (!destination || !source) return;
    sound_edit_unpack(destination);
    sound_edit_unpack(source);
    for (int32_t i = sound_edit_frames(destination) - 1; i >= 0; --i) {
        int32_t l, r, sl, sr;
        sound_edit_frameat(destination, i, &l, &r);
        sound_edit_frameat(source, i, &sl, &sr);
        putframe(destination, i, int64_t(l) + sl, int64_t(r) + sr);
    }
}

void zu_sound_normalize(zu_tsound* sound, int32_t level)
{
    if (!sound) return;
    level = level < 0 ? 0 : level > 65535 ? 65535 : level;
    sound_edit_unpack(sound);
    const int32_t n = sound_edit_frames(sound);
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t l, r;
        sound_edit_frameat(sound, i, &l, &r);
        m = std::max({m, l < 0 ? -l : l, r < 0 ? -r : r});
    }
    if (m == 0) return;
    for (int32_t i = 0; i < n; ++i) {
        int32_t l, r;
        sound_edit_frameat(sound, i, &l, &r);
        putframe(sound, i, int64_t(l) * level / m, int64_t(r) * level / m);
    }
}

void zu_sound_smooth(zu_tsound* sound)
{
    static constexpr int32_t kWeights[] = {8, 3, 1};
    if (sound) smoothpass<2>(sound, kWeights);
}

void zu_sound_smoothmore(zu_tsound* sound)
{
    static constexpr int32_t kWeights[] = {4, 2, 2, 1, 1};
    if (sound) smoothpass<4>(sound, kWeights);
}

void zu_sound_removesilence(zu_tsound* sound)
{
    if (!sound) return;
    if (!sound_edit_unpack(sound)) return;
    const int32_t n = sound_edit_frames(sound);
    auto quiet = [&](int32_t i) {
        int32_t l, r;
        sound_edit_frameat(sound, i, &l, &r);
        return silent(l) && silent(r);
    };
    int32_t lead = 0;
    while (lead < n && quiet(lead)) ++lead;
    int32_t trail = 0;
    while (trail < n && quiet(n - 1 - trail)) ++trail;
    if (int64_t(lead) + trail >= n) {
        if (n > 0) removeframes(sound, 0, n);
        return;
    }
    if (trail > 0) removeframes(sound, n - trail, trail);
    if (lead > 0) removeframes(sound, 0, lead);
}

void zu_sound_convert(zu_tsound* sound, int32_t frequency, int32_t stereo)
{
    if (!sound) return;
    const int32_t newrate = rate(frequency);
    const int32_t newstereo = stereo < 0 ? 0 : stereo > 1 ? 1 : stereo;
    if (newrate == sound->frequency && newstereo == sound->stereo) {
        sound_edit_unpack(sound);
        return;
    }
    const int32_t oldrate = rate(sound->frequency);
    const int32_t n = sound_edit_frames(sound);
    const int32_t count = zu_ftoi(float(newrate) * float(n) / float(oldrate));
    const int64_t bytes = (int64_t(count) * 2) << newstereo;
    if (!sizeallowed("zu_sound_convert", bytes) || !sound_edit_unpack(sound)) return;

    void* block = nullptr;
    int32_t made = 0;
    if (bytes > 0 && !zu_array_createdebug(&made, &block, 1, int32_t(bytes), kSource, __LINE__)) return;
    auto* out = static_cast<int16_t*>(block);
    if (newrate != oldrate) {
        if (oldrate > newrate) {
            zu_sound_smooth(sound);
            if ((oldrate >> 1) >= newrate) zu_sound_smooth(sound);
        }
        const float step = float(oldrate) / float(newrate);
        float position = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            int32_t l, r;
            sound_edit_frameat(sound, zu_ftoi(position), &l, &r);
            writeframe(out, newstereo, i, l, r);
            position = position + step;
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            int32_t l, r;
            sound_edit_frameat(sound, i, &l, &r);
            writeframe(out, newstereo, i, l, r);
        }
    }
    zu_soundinternal::freebuffer(sound);
    zu_soundinternal::adoptsamples(sound, block, int32_t(bytes));
    sound->frequency = newrate;
    sound->stereo = newstereo;
}
