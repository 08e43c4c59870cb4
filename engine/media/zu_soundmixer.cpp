// The software voice mixer (see zu_soundmixer.h).
#include "zu_soundmixer.h"

#include <cstring>

#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_virtualmem.h"

namespace {

// Sums the playing voices into one buffer of interleaved 32-bit left and right values, then shifts
// the sum down. All state sits in one global record: init allocates the buffers, allocvoice hands
// out sample memory from the voice buffer, playvoice sets position, rate and levels, and each
// update mixes and moves the voices on. A voice's flags decide which calls act on it; a call whose
// flags do not fit changes nothing. Reset releases the buffers and makes a new init possible.
constexpr char kSoundmixerSource[] = "zu_soundmixer";
constexpr int32_t kMinVoiceBuffer = 65536;
constexpr int32_t kMinMixBuffer = 1024;

zu_tsoundmixer ptr_tsoundmixer;
bool g_plainmix = false;

// The voice of that number, null when the number (compared unsigned) is
// above 15.
zu_tsoundmixervoice* voiceof(int32_t voice)
{
    return uint32_t(voice) < uint32_t(ZU_SOUNDMIXER_VOICES) ? &ptr_tsoundmixer.voices[voice] : nullptr;
}

// The voice when the mixer is initialised and every bit of `bits` is set.
zu_tsoundmixervoice* voicewith(int32_t voice, int32_t bits)
{
    if (!ptr_tsoundmixer.initialised) return nullptr;
    zu_tsoundmixervoice* v = voiceof(voice);
    // All the asked bits must be set, so a caller that gets a voice back needs no further check of
    // the mixer, the number or the state.
    return v && (v->flags & bits) == bits ? v : nullptr;
}

int32_t soundmixer_clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// One voice's mixing for one update: what every frame reads and adds.
struct Road {
    const int16_t* data;
    int64_t half;  // samples in the data
    bool stereo;
    // Kept apart because the scaled road divides by 256, not 255: at volume 255 a sample of 1000
    // would become 255 * 1000 >> 8 = 996.
    bool unscaled;  // volume 255, panning 0: samples added as they are
    int32_t left;   // channel volumes of the scaled case
    int32_t right;
};

// Adds the frame at sample s (s < half) into the accumulator pair. A stereo
// read at the last sample takes it for both channels.
inline void mixframe(const Road& r, int64_t s, int32_t* acc)
{
    const int32_t x = r.data[s];
    const int32_t y = r.stereo ? r.data[s + 1 < r.half ? s + 1 : s] : x;
    if (r.unscaled) {
        acc[0] += x;
        acc[1] += y;
    } else {
        acc[0] += (r.left * x) >> 8;
        acc[1] += (r.right * y) >> 8;
    }
}

// Frames whose reads all lie inside the data, at one or two samples a frame.
template <bool Stereo, bool Unscaled>
void mixrun(const Road& r, int64_t s, int32_t* __restrict acc, int64_t frames)
{
    // Format and scaling are template arguments, so the loop holds no test per frame. The restrict
    // promise holds because samples and accumulators lie in separate allocations.
    const int16_t* __restrict d = r.data + s;
    const int32_t lv = r.left, rv = r.right;
    for (int64_t f = 0; f < frames; ++f) {
        const int32_t x = d[Stereo ? 2 * f : f];
        const int32_t y = Stereo ? int32_t(d[2 * f + 1]) : x;
        if constexpr (Unscaled) {
            acc[2 * f] += x;
            acc[2 * f + 1] += y;
        } else {
            acc[2 * f] += (lv * x) >> 8;
            acc[2 * f + 1] += (rv * y) >> 8;
        }
    }
}

void mixsafe(const Road& r, int64_t s, int32_t* acc, int64_t frames)
{
    // Picks the loop once per run. The caller must have made sure that every read, a stereo
    // frame's second sample included, lies inside the data.
    if (r.stereo) {
        if (r.unscaled) mixrun<true, true>(r, s, acc, frames);
        else mixrun<true, false>(r, s, acc, frames);
    } else {
        if (r.unscaled) mixrun<false, true>(r, s, acc, frames);
        else mixrun<false, false>(r, s, acc, frames);
    }
}

// The end of the data reached by the advance to s: a looping voice wraps and
// goes on (true), any other stops with its position at 0 (false).
bool reachend(zu_tsoundmixervoice& v, int64_t& s, int64_t half)
{
    // Set for a looping voice too, and it stays set until the voice is stopped, played again or
    // changed.
    v.flags |= ZU_SOUNDMIXER_ENDED;
    if (v.flags & ZU_SOUNDMIXER_LOOP) {
        // The overshoot is kept: with 100 samples, an advance to 103 goes on at 3. The divisor is
        // never 0, as allocvoice refuses fewer than 4 bytes.
        s %= half;
        return true;
    }
    // The voice stays allocated, so its samples can be played again without a new allocvoice.
    v.flags &= ~(ZU_SOUNDMIXER_PLAYING | ZU_SOUNDMIXER_PAUSED);
    s = 0;
    return false;
}

// Mixes one voice into the frames, frame by frame; the position in samples
// is s on entry and on return.
void mixplain(zu_tsoundmixervoice& v, const Road& r, int64_t& s, int32_t* mix, int64_t frames, bool equal,
              int64_t step)
{
    int64_t fraction = 0;
    for (int64_t f = 0; f < frames; ++f) {
        mixframe(r, s, mix + 2 * f);
        if (equal) {
            s += r.stereo ? 2 : 1;
        } else {
            // The step counts 1/256 samples; whole samples move s and the low 8 bits wait for the
            // next frame. With a step of 128 a mono voice plays each sample twice, without
            // interpolation.
            const int64_t acc = fraction + step;
            s += acc >> 8;
            fraction = acc & 255;
        }
        if (s >= r.half && !reachend(v, s, r.half)) return;
    }
}

// The same for a voice at the output frequency, a run at a time: the frames
// up to the one whose advance reaches the end of the data, all of whose reads
// but a stereo voice's last lie inside it.
void mixequal(zu_tsoundmixervoice& v, const Road& r, int64_t& s, int32_t* mix, int64_t frames)
{
    const int64_t stepn = r.stereo ? 2 : 1;
    for (int64_t f = 0; f < frames;) {
        // Frames until the advance reaches the end, rounded up. Stereo with 5 samples from s = 0
        // gives 3 frames, of which 2 are safe; the third goes through mixframe, which reads sample
        // 4 for both channels. As s is below half here, the result is at least 1 and the loop
        // moves on.
        const int64_t toend = (r.half - s + stepn - 1) / stepn;
        const int64_t m = toend < frames - f ? toend : frames - f;
        int64_t safe = r.stereo ? (r.half - s) / 2 : m;
        if (safe > m) safe = m;
        mixsafe(r, s, mix + 2 * f, safe);
        for (int64_t k = safe; k < m; ++k) mixframe(r, s + k * stepn, mix + 2 * (f + k));
        s += m * stepn;
        f += m;
        if (s >= r.half && !reachend(v, s, r.half)) return;
    }
}

void mixvoice(zu_tsoundmixervoice& v, int32_t* mix, int64_t frames, int32_t outfrequency)
{
    // Done before the position advances, so the estimate is lifted to where this update starts,
    // not to where it ends.
    if (v.position > v.estimated) v.estimated = v.position;
    Road r{};
    r.data = v.data;
    r.half = v.size >> 1;
    r.stereo = v.format == 1;
    r.unscaled = v.volume == 255 && v.panning == 0;
    r.left = r.right = v.volume;
    // Panning only lowers the opposite side: volume 200 with panning 51 gives left 200 * 204 / 255
    // = 160 and leaves right at 200. At 255 or -255 that side is silent.
    if (v.panning > 0) r.left = v.volume * (255 - v.panning) / 255;
    else if (v.panning < 0) r.right = v.volume * (255 + v.panning) / 255;
    int64_t s = v.position >> 1;
    const bool equal = v.frequency == outfrequency;
    if (equal && !g_plainmix) {
        mixequal(v, r, s, mix, frames);
    } else {
        // The shift by 8 makes the step 1/256 samples, and the ninth bit doubles it for the two
        // samples of a stereo frame. Mono 22050 into 44100 gives 128. Init guarantees a divisor
        // above 0.
        const int64_t step = (int64_t(v.frequency) << (r.stereo ? 9 : 8)) / outfrequency;
        mixplain(v, r, s, mix, frames, equal, step);
    }
    v.position = int32_t(s * 2);
}

void clearvoices()
{
    // Drops the block pointers without giving the blocks back, so it may run only when no block is
    // held or the memory manager is already gone.
    for (zu_tsoundmixervoice& v : ptr_tsoundmixer.voices) v = zu_tsoundmixervoice{};
}

}  // namespace

void zu_soundmixer_install()
{
    // Overwrites the whole record and frees nothing, so an initialised mixer must be reset first
    // or its buffers are lost.
    ptr_tsoundmixer = zu_tsoundmixer{};
    ptr_tsoundmixer.voicebuffersize = ZU_SOUNDMIXER_VOICEBUFFER;
    g_plainmix = false;
}

void zu_soundmixer_uninstall() {}

int32_t zu_soundmixer_getvoicedbuffersize() { return ptr_tsoundmixer.voicebuffersize; }

void zu_soundmixer_setvoicebuffersize(int32_t size)
{
    // Read by the next init only; a voice buffer already allocated keeps its size.
    ptr_tsoundmixer.voicebuffersize = size > kMinVoiceBuffer ? size : kMinVoiceBuffer;
}

int32_t* zu_soundmixer_init(int32_t channels, int32_t size, int32_t frequency)
{
    zu_tsoundmixer& m = ptr_tsoundmixer;
    if (m.initialised || size < kMinMixBuffer || size % 4 != 0 || (channels != 1 && channels != 2) ||
        frequency <= 0)
        return nullptr;
    // A voice buffer size below the floor comes only from a record never
    // installed; the floor holds there too.
    const uint32_t voicebytes = uint32_t(m.voicebuffersize > kMinVoiceBuffer ? m.voicebuffersize : kMinVoiceBuffer);
    if (!zu_mem_canalloc(voicebytes) || !zu_mem_canalloc(uint32_t(size))) return nullptr;
    void* voicebuffer = zu_mem_allocdebug(voicebytes, kSoundmixerSource, __LINE__);
    if (!voicebuffer) return nullptr;
    zu_tvirtualmem* memory = zu_virtualmem_new(voicebuffer, voicebytes, ZU_SOUNDMIXER_VOICES);
    auto* mix =
        memory ? static_cast<int32_t*>(zu_mem_allocdebug(uint32_t(size), kSoundmixerSource, __LINE__)) : nullptr;
    // A null mix buffer stands for a failed manager as well as a failed allocation. The record has
    // not been touched yet, so a failed init leaves it as it was.
    if (!mix) {
        if (memory) zu_virtualmem_free(memory);
        zu_mem_deallocdebug(voicebuffer, kSoundmixerSource, __LINE__);
        return nullptr;
    }
    clearvoices();
    m.initialised = 1;
    m.voicebuffer = voicebuffer;
    m.voicememory = memory;
    m.channels = channels;
    m.frequency = frequency;
    m.mixbuffersize = size;
    m.mixbuffer = mix;
    return mix;
}

void zu_soundmixer_reset()
{
    zu_tsoundmixer& m = ptr_tsoundmixer;
    if (!m.initialised) return;
    m.initialised = 0;
    // The manager works on the voice buffer, so it goes first. Addresses handed out by init and
    // allocvoice are invalid from here on.
    zu_virtualmem_free(m.voicememory);
    zu_mem_deallocdebug(m.voicebuffer, kSoundmixerSource, __LINE__);
    zu_mem_deallocdebug(m.mixbuffer, kSoundmixerSource, __LINE__);
    m.voicememory = nullptr;
    m.voicebuffer = nullptr;
    m.mixbuffer = nullptr;
    // Their data went with the voice buffer: every voice is free again.
    clearvoices();
}

void zu_soundmixer_update()
{
    zu_tsoundmixer& m = ptr_tsoundmixer;
    if (!m.initialised) return;
    std::memset(m.mixbuffer, 0, size_t(m.mixbuffersize));
    const int64_t frames = m.mixbuffersize >> 3;
    int32_t count = 0;
    constexpr int32_t kMixed = ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING;
    for (zu_tsoundmixervoice& v : m.voices) {
        // One comparison asks for two set bits and one clear bit: allocated, playing and not
        // paused. Loop and ended do not matter.
        if ((v.flags & (kMixed | ZU_SOUNDMIXER_PAUSED)) != kMixed) continue;
        mixvoice(v, m.mixbuffer, frames, m.frequency);
        ++count;
    }
    // The peak only rises until install clears it, so the level does not jump when voices stop.
    // After five voices have once played together the shift stays at least 3, even for a single
    // voice.
    if (count > m.peakvoices) m.peakvoices = count;
    // The shift covers the peak: four voices at -32768 sum to -131072, and >> 2 brings that back
    // to -32768, within 16 bits.
    const int32_t shift = m.peakvoices == 0 ? 0 : m.peakvoices <= 4 ? 2 : m.peakvoices <= 8 ? 3 : 4;
    if (shift == 0) return;
    const int32_t n = m.mixbuffersize / 4;
    int32_t* __restrict b = m.mixbuffer;
    for (int32_t i = 0; i < n; ++i) b[i] >>= shift;
}

void zu_soundmixer_updateestimation()
{
    if (!ptr_tsoundmixer.initialised) return;
    constexpr int32_t kMixed = ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING;
    for (zu_tsoundmixervoice& v : ptr_tsoundmixer.voices) {
        if ((v.flags & (kMixed | ZU_SOUNDMIXER_PAUSED)) != kMixed) continue;
        const int64_t t = zu_sys_gettimer();
        const int64_t estimate = int64_t(v.estimated) + int64_t(v.frequency) * t / 1000;
        v.estimated = int32_t(estimate % v.size);
    }
}

void* zu_soundmixer_allocvoice(int32_t voice, int32_t format, int32_t size)
{
    zu_tsoundmixer& m = ptr_tsoundmixer;
    zu_tsoundmixervoice* v = m.initialised ? voiceof(voice) : nullptr;
    // An even size of at least 4 gives two or more whole samples, which the wrap in reachend
    // relies on. A voice still allocated must be freed first.
    if (!v || uint32_t(format) > 1 || size < 4 || (size & 1) || (v->flags & ZU_SOUNDMIXER_ALLOCATED))
        return nullptr;
    v->flags = ZU_SOUNDMIXER_ALLOCATED;
    v->format = format;
    v->size = size;
    zu_tvirtualmemblock* block = nullptr;
    void* data = zu_virtualmem_allocdebug(m.voicememory, &block, uint32_t(size), kSoundmixerSource, __LINE__);
    if (!data) {
        v->flags = 0;
        return nullptr;
    }
    v->block = block;
    v->data = static_cast<int16_t*>(data);
    return data;
}

void zu_soundmixer_freevoice(int32_t voice)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED);
    if (!v) return;
    // Clearing all flags also ends playback, so a playing voice needs no stop before it is freed.
    v->flags = 0;
    zu_virtualmem_deallocdebug(ptr_tsoundmixer.voicememory, v->block, kSoundmixerSource, __LINE__);
    v->block = nullptr;
    v->data = nullptr;
}

int32_t zu_soundmixer_findfreevoice()
{
    if (!ptr_tsoundmixer.initialised) return -1;
    // Nothing is reserved: a second call before allocvoice answers the same number.
    for (int32_t i = 0; i < ZU_SOUNDMIXER_VOICES; ++i)
        if (!(ptr_tsoundmixer.voices[i].flags & ZU_SOUNDMIXER_ALLOCATED)) return i;
    return -1;
}

void zu_soundmixer_playvoice(int32_t voice, int32_t position, int32_t frequency, int32_t volume, int32_t panning,
                             int32_t flags)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED);
    // A paused voice still counts as playing, so it must be stopped before it can be started anew.
    if (!v || (v->flags & ZU_SOUNDMIXER_PLAYING)) return;
    // Only the loop bit is taken from the caller: flags of 31 on a freshly allocated voice give 1
    // + 8 + 2 = 11.
    v->flags = (v->flags & ~(ZU_SOUNDMIXER_PLAYING | ZU_SOUNDMIXER_PAUSED | ZU_SOUNDMIXER_LOOP | ZU_SOUNDMIXER_ENDED)) |
               (flags & ZU_SOUNDMIXER_LOOP) | ZU_SOUNDMIXER_PLAYING;
    // The last byte is the limit: with 100 bytes, 200 becomes 99, which the mixer halves to sample
    // 49, the last of 50.
    position = position < v->size - 1 ? position : v->size - 1;
    v->position = position > 0 ? position : 0;
    v->estimated = v->position;
    // A frequency of 0 makes the step 0, so the voice repeats one sample and never reaches its
    // end.
    v->frequency = frequency > 0 ? frequency : 0;
    v->panning = soundmixer_clamp(panning, -255, 255);
    v->volume = soundmixer_clamp(volume, 0, 255);
}

void zu_soundmixer_stopvoice(int32_t voice)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING);
    if (v) v->flags &= ~(ZU_SOUNDMIXER_PLAYING | ZU_SOUNDMIXER_PAUSED | ZU_SOUNDMIXER_LOOP | ZU_SOUNDMIXER_ENDED);
}

void zu_soundmixer_pausevoice(int32_t voice)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING);
    if (v) v->flags |= ZU_SOUNDMIXER_PAUSED;
}

void zu_soundmixer_resumevoice(int32_t voice)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING);
    if (v) v->flags &= ~ZU_SOUNDMIXER_PAUSED;
}

void zu_soundmixer_getvoicestate(int32_t voice, int32_t* position, int32_t* estimated, int32_t* frequency,
                                 int32_t* panning, int32_t* volume, int32_t* flags)
{
    const zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED);
    const zu_tsoundmixervoice none{};
    // A voice that is not allocated reports zeros in every output, so callers never read stale
    // values.
    if (!v) v = &none;
    if (position) *position = v->position;
    if (estimated) *estimated = v->estimated;
    if (frequency) *frequency = v->frequency;
    if (panning) *panning = v->panning;
    if (volume) *volume = v->volume;
    if (flags) *flags = v->flags;
}

void zu_soundmixer_changevoicestate(int32_t voice, int32_t position, int32_t estimated, int32_t frequency,
                                    int32_t volume, int32_t panning, int32_t flags)
{
    zu_tsoundmixervoice* v = voicewith(voice, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_PLAYING);
    if (!v) return;
    // Playing and paused are kept, so a paused voice can be changed without starting it.
    v->flags = (v->flags & ~(ZU_SOUNDMIXER_LOOP | ZU_SOUNDMIXER_ENDED)) | (flags & ZU_SOUNDMIXER_LOOP);
    if (position >= v->size) {
        v->position = v->estimated = v->size - 1;
    } else if (position < 0) {
        v->position = v->estimated = 0;
    } else {
        v->position = position;
        // Taken as given only when the position is in range. An estimate below the position is
        // raised at the next mix.
        v->estimated = estimated;
    }
    v->frequency = frequency > 0 ? frequency : 0;
    v->panning = soundmixer_clamp(panning, -255, 255);
    v->volume = soundmixer_clamp(volume, 0, 255);
}

const zu_tsoundmixer* zu_soundmixer_getglobal() { return &ptr_tsoundmixer; }

void zu_soundmixer_setplainmix(int32_t plain) { g_plainmix = plain != 0; }
