// The software voice mixer: up to sixteen voices of 16-bit samples mixed into
// one buffer of 32-bit left and right accumulators, for scripts. Independent
// of the sound module's driver voices; nothing in the engine plays the mixed
// buffer.
//
// Where the module goes beyond its plain description:
//   - init refuses an output frequency of 0 or less (every rate step divides
//     by it);
//   - reset frees every voice record as well as the buffers, so no voice
//     points into the freed voice buffer (they are free at the next init);
//   - a stereo voice read at its last sample takes that sample for the right
//     channel too: nothing past the voice's data is read;
//   - the rate step, the positions and the estimation run in 64 bits, so a
//     high voice frequency or a long frame does not wrap;
//   - voices at the output frequency are mixed a run at a time (the frames up
//     to the end of their data), which gives the same output, bit for bit,
//     as the frame-by-frame road.
// The script registration is in zu_soundmixer_twins.h.
#pragma once
#include <cstdint>

constexpr int32_t ZU_SOUNDMIXER_VOICES = 16;
constexpr int32_t ZU_SOUNDMIXER_VOICEBUFFER = 2097152;  // bytes after install

// Voice flags.
constexpr int32_t ZU_SOUNDMIXER_ALLOCATED = 1;
constexpr int32_t ZU_SOUNDMIXER_PLAYING = 2;
constexpr int32_t ZU_SOUNDMIXER_PAUSED = 4;
constexpr int32_t ZU_SOUNDMIXER_LOOP = 8;
constexpr int32_t ZU_SOUNDMIXER_ENDED = 16;  // reached the end of its data since it started

struct zu_tvirtualmem;
struct zu_tvirtualmemblock;

struct zu_tsoundmixervoice {
    int32_t flags;
    int32_t position;   // bytes from the data's start
    int32_t estimated;  // the script's estimate
    int32_t frequency;
    int32_t panning;
    int32_t volume;
    int32_t format;  // 0 mono, 1 stereo
    int32_t size;    // bytes, even, at least 4
    zu_tvirtualmemblock* block;
    int16_t* data;
};

struct zu_tsoundmixer {
    int32_t initialised;
    int32_t voicebuffersize;
    void* voicebuffer;
    zu_tvirtualmem* voicememory;
    zu_tsoundmixervoice voices[ZU_SOUNDMIXER_VOICES];
    int32_t channels;
    int32_t frequency;
    int32_t mixbuffersize;  // bytes
    int32_t* mixbuffer;     // mixbuffersize / 8 frames of left, right
    int32_t peakvoices;
};

void zu_soundmixer_install();
void zu_soundmixer_uninstall();
int32_t* zu_soundmixer_init(int32_t channels, int32_t size, int32_t frequency);
void zu_soundmixer_reset();
void zu_soundmixer_update();
void zu_soundmixer_updateestimation();
void* zu_soundmixer_allocvoice(int32_t voice, int32_t format, int32_t size);
void zu_soundmixer_freevoice(int32_t voice);
int32_t zu_soundmixer_findfreevoice();
void zu_soundmixer_playvoice(int32_t voice, int32_t position, int32_t frequency, int32_t volume, int32_t panning,
                             int32_t flags);
void zu_soundmixer_stopvoice(int32_t voice);
void zu_soundmixer_pausevoice(int32_t voice);
void zu_soundmixer_resumevoice(int32_t voice);
void zu_soundmixer_getvoicestate(int32_t voice, int32_t* position, int32_t* estimated, int32_t* frequency,
                                 int32_t* panning, int32_t* volume, int32_t* flags);
void zu_soundmixer_changevoicestate(int32_t voice, int32_t position, int32_t estimated, int32_t frequency,
                                    int32_t volume, int32_t panning, int32_t flags);
int32_t zu_soundmixer_getvoicedbuffersize();
void zu_soundmixer_setvoicebuffersize(int32_t size);
// The mixer's record, for tests.
const zu_tsoundmixer* zu_soundmixer_getglobal();
// Tests: 1 mixes every voice frame by frame (the reference the fast road of
// equal-rate voices is checked against), 0 (the default) the fast road.
void zu_soundmixer_setplainmix(int32_t plain);
