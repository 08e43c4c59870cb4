// Sound: samples and their files (SOUN, WAV, plug-ins), the five codec
// levels, editing, and playback on the driver's sixteen voices through the
// sample cache, with background loads, streamed music and script voice
// records.
//
// Sources, one per part of the module:
// - zu_sound.cpp: the record, copy, references, accessors, SOUN, loading and
//   saving by extension with the plug-in protocol;
// - zu_sound_codec.cpp: codec tables, encoders, decoders, zu_sound_crunch;
// - zu_sound_wav.cpp: RIFF WAVE reading and writing;
// - zu_sound_edit.cpp: sample editing;
// - zu_sound_state.cpp: the module state, init and reset, settings, script
//   voice records;
// - zu_sound_play.cpp: playback, voice control, the cache, 3D;
// - zu_sound_background.cpp: background loads and the per-frame step;
// - zu_sound_music.cpp: streamed music;
// - zu_sound_editor.cpp, zu_sound_editor_files.cpp: the sound editor, its
//   window and its file commands;
// - zu_sound_twins.cpp / zu_sound_facade.cpp: script twins and the class.
//
// Every operation takes its sound first and does nothing (0, null) for a null
// sound unless said otherwise. The sample buffer holds 16-bit samples in the
// host's byte order, left then right for stereo, at codec level 0, and the
// packed stream of its level at levels 1 to 5.
#pragma once
#include <cstdint>

#include "zu_owner.h"

constexpr int32_t ZU_SOUND_VOICES = 16;
constexpr int32_t ZU_SOUND_NAMESIZE = 512;
constexpr int32_t ZU_SOUND_CACHECELLS = 16;  // cells after init
constexpr int32_t ZU_SOUND_PENDINGS = 16;    // background loads at most
constexpr int32_t ZU_SOUND_MUSICBUFFER = 16384;
constexpr int32_t ZU_SOUND_MAXSIZE = 64 * 1024 * 1024;  // unpacked bytes a sound may hold

// What zu_sound_getstate answers: the driver's voice states.
constexpr int32_t ZU_SOUND_FREE = 0;  // free or finished
constexpr int32_t ZU_SOUND_PLAYING = 1;
constexpr int32_t ZU_SOUND_PAUSED = 2;

// Play flags.
constexpr int32_t ZU_SOUND_KEEP = 2;       // keep the voice after the end, return its handle
constexpr int32_t ZU_SOUND_LOOP = 4;       // loop (kept too)
constexpr int32_t ZU_SOUND_PROTECTED = 8;  // never taken over when every voice is busy

struct zu_tfile;
struct zu_tfileasync;
struct zu_txarray;

// ---- records ----------------------------------------------------------------

// A sample. Fields in this order (the name first: scripts read the record as
// its name).
struct zu_tsound {
    char name[ZU_SOUND_NAMESIZE];
    void* owner;
    void (*release)(void* owner);
    int32_t refcount;    // 0 for one holder
    int32_t frequency;   // Hz
    int32_t stereo;      // 0 or 1
    int32_t size;        // bytes of unpacked 16-bit data: samples x 2 << stereo
    void* buffer;        // level 0: size bytes of samples; 1-5: crunchsize bytes of stream
    int32_t crunch;      // codec level 0-5
    int32_t crunchsize;  // bytes of the buffer (= size at level 0)
};

// The sample keeps its release callback and count under their own names.
ZU_OWNER_MEMBERS(zu_tsound, owner, release, refcount)

// A WAV file's description (the 16-bit fields widened).
struct zu_twavinfo {
    int32_t formtype;  // the 4 bytes after the RIFF length, little-endian
    int32_t formattag;
    int32_t channels;
    int32_t samplerate;
    int32_t byterate;
    int32_t blockalign;
    int32_t bitspersample;
    int32_t datasize;    // the data chunk's length field (cut to the bytes present)
    int32_t dataoffset;  // file offset of the first sample byte
};

// The sound and the age lead: a lookup that ages every cell and compares
// the names of the filled ones then reads one line of a cell it passes over
// (most names differ in their first bytes) instead of two.
struct zu_tsoundcachecell {
    zu_tsound* sound;  // null: empty cell
    int32_t age;       // 0-16
    char name[ZU_SOUND_NAMESIZE];
};

// A script voice record: storage scripts fill; nothing in the engine reads it.
struct zu_tsoundvoice {
    int32_t status;
    int32_t frequency;
    int32_t volume;
    int32_t pitch;
    int32_t panning;
    int32_t size;
    int32_t uservalue;
    void* buffer;
    void* userpointer;
};

// A background load.
struct zu_tsoundpending {
    char name[ZU_SOUND_NAMESIZE];
    int32_t file;
    zu_tfileasync* read;
    void* buffer;  // null: skipped by name searches
    int32_t size;
    int32_t volume;
    int32_t pitch;
    int32_t panning;
    int32_t flags;
};

// The module state (one, private to the module; tests read it through
// zu_sound_getglobal).
struct zu_tglobalsound {
    zu_txarray* cache;  // cells zu_tsoundcachecell; null before init and after reset
    void* musicbuffer;  // null: no music open
    zu_twavinfo* musicinfo;
    int32_t musicbuffersize;
    int32_t musicfile;
    int32_t musicposition;  // bytes of sample data read since the data's start
    char editorname[ZU_SOUND_NAMESIZE];
    int32_t globalvolume;      // 0-256
    int32_t streamblocksize;   // 0: load at once
    zu_tsoundpending* pending;  // ZU_SOUND_PENDINGS records
    int32_t pendingcount;
    zu_tsoundvoice voices[ZU_SOUND_VOICES];
};

// ---- record, SOUN, loading and saving (zu_sound.cpp) --------------------------

zu_tsound* zu_sound_create(const char* name, int32_t frequency, int32_t stereo, int32_t samples);
zu_tsound* zu_sound_copy(zu_tsound* sound);
void zu_sound_free(zu_tsound* sound);
int32_t zu_sound_addref(zu_tsound* sound);
int32_t zu_sound_getsize(zu_tsound* sound);
void* zu_sound_getbuffer(zu_tsound* sound);
int32_t zu_sound_getfreq(zu_tsound* sound);
int32_t zu_sound_getstereo(zu_tsound* sound);
int32_t zu_sound_getnbsample(zu_tsound* sound);
char* zu_sound_getname(zu_tsound* sound);
void zu_sound_setname(zu_tsound* sound, const char* name);
void zu_sound_setfreq(zu_tsound* sound, int32_t frequency);
int32_t zu_sound_getcrunch(zu_tsound* sound);
int32_t zu_sound_getcrunchsize(zu_tsound* sound);
void* zu_sound_getparentclass(zu_tsound* sound);
void zu_sound_setparentclass(zu_tsound* sound, void* owner, void (*release)(void* owner));
// The SOUN chunk found at or after start inside the chunk open in the file
// (or the file's top level up to end, never past the file's size). Null for
// a missing chunk (silently), an obsolete one (a packed sound before version
// 6485, with its console line) or a damaged one (one console line).
zu_tsound* zu_sound_loadchunck(int32_t file, int32_t end, int32_t start);
// A SOUN file; an empty stored name becomes the file-name part of the path.
zu_tsound* zu_sound_load(const char* filename);
// Returns what closing the chunk returns, the chunk's whole size (a null
// sound writes an empty chunk); 0, with a console line, when the file did not
// take every byte.
int32_t zu_sound_savechunck(zu_tsound* sound, int32_t file);
// Writes a SOUN file whatever the extension, replacing the old file when done
// (a failed write is reported as by zu_sound_savechunck).
void zu_sound_save(zu_tsound* sound, const char* filename);
// By the extension, without regard to case: "snd" SOUN, "wav" WAV; when that
// gives nothing, the plug-ins' "zu_sound_extensionload" callbacks that name
// the extension (asked with a text buffer in slot 1, run with the file name in
// slot 0), then SOUN whatever the extension.
zu_tsound* zu_sound_loadall(const char* filename);
// "snd" SOUN, "wav" WAV, else the first "zu_sound_extensionsave" callback that
// names the extension (asked with a text buffer in slot 2, run with the sound
// in slot 0 and the file name in slot 1), else SOUN.
void zu_sound_saveall(zu_tsound* sound, const char* filename);

// ---- codecs (zu_sound_codec.cpp) -------------------------------------------------

extern const int32_t zu_sound_crunch1table[256];
extern const int32_t zu_sound_crunch2stepsizetable[89];
extern const int32_t zu_sound_crunch2indextable[16];
extern const int32_t zu_sound_crunch3indextable[4];
extern const int32_t zu_sound_crunch4table[16];
extern const int32_t zu_sound_crunch5table[4];

// The byte length of a level's stream for n samples (frames); 0 for level 0
// or outside 1-5, for n <= 0 and for more frames than a sound may hold
// (ZU_SOUND_MAXSIZE bytes).
int32_t zu_sound_getcrunchstreamsize(int32_t level, int32_t n, int32_t stereo);
// Brings the sound to the level clamped to 0..5 (levels 1-5 packed once more
// with the compressor's method 6). Packed bytes that do not restore the whole
// codec stream leave the samples silent, with a console line; a sound that
// cannot be packed (its size above ZU_SOUND_MAXSIZE, no memory) stays as it
// was, with a console line.
void zu_sound_crunch(zu_tsound* sound, int32_t level);
// Encoders: *length goes in as the source's byte size, comes out as the
// stream's byte length; the destination holds that many bytes.
void zu_sound_crunch1(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length);
void zu_sound_crunch2(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length);
void zu_sound_crunch3(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length);
void zu_sound_crunch4(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length);
void zu_sound_crunch5(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length);
// Decoders: decode size >> (stereo + 1) frames into 16-bit samples, storing
// both advanced cursors. They take no stream length: the caller holds at
// *source the zu_sound_getcrunchstreamsize(level, frames, stereo) bytes of the
// stream, and no byte beyond them is read.
void zu_sound_decrunch1(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size);
void zu_sound_decrunch2(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size);
void zu_sound_decrunch3(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size);
void zu_sound_decrunch4(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size);
void zu_sound_decrunch5(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size);

// ---- WAV (zu_sound_wav.cpp) ----------------------------------------------------------

// 0 found (start: the chunk's tag, end: start + length + 8), -1 not.
int32_t zu_sound_findchunkriffwav(const char* filename, const char* tag, int32_t* start, int32_t* end);
// The file's description as stored (any channel count, bits per sample and
// format tag), the data size cut to the bytes present; null when the RIFF,
// "fmt " or "data" chunk is missing or cut or the form is not "WAVE". Freed
// with zu_mem_deallocdebug.
zu_twavinfo* zu_sound_loadwavinfo(const char* filename);
// An 8- or 16-bit WAVE file of one or two channels as a sound named after the
// file, its data cut to whole frames; null otherwise.
zu_tsound* zu_sound_loadwav(const char* filename);
// A 16-bit WAV file of the samples (a packed sound is unpacked first and
// stays unpacked), replacing the old file when done; a write the file did
// not take is reported on the console.
void zu_sound_savewav(zu_tsound* sound, const char* filename);

// ---- editing (zu_sound_edit.cpp) -------------------------------------------------------

void zu_sound_getsample(zu_tsound* sound, int32_t index, int32_t* left, int32_t* right);
void zu_sound_setsample(zu_tsound* sound, int32_t index, int32_t left, int32_t right);
int32_t zu_sound_insertsample(zu_tsound* sound, int32_t index, int32_t count);
int32_t zu_sound_deletesample(zu_tsound* sound, int32_t index, int32_t count);
void zu_sound_clear(zu_tsound* sound);
void zu_sound_generatesinus(zu_tsound* sound, float frequency, float amplitude);
void zu_sound_generatesquare(zu_tsound* sound, float frequency, float amplitude);
void zu_sound_copysound(zu_tsound* destination, int32_t index, zu_tsound* source);
void zu_sound_appendsound(zu_tsound* destination, zu_tsound* source, int32_t offset);
void zu_sound_changevolume(zu_tsound* sound, float factor);
void zu_sound_mixsound(zu_tsound* destination, zu_tsound* source);
void zu_sound_normalize(zu_tsound* sound, int32_t level);
void zu_sound_smooth(zu_tsound* sound);
void zu_sound_smoothmore(zu_tsound* sound);
void zu_sound_removesilence(zu_tsound* sound);
void zu_sound_convert(zu_tsound* sound, int32_t frequency, int32_t stereo);

// ---- module state (zu_sound_state.cpp) --------------------------------------------------

void zu_sound_init();
void zu_sound_reset();
void zu_sound_setstreamblocksize(int32_t size);
int32_t zu_sound_getstreamblocksize();
int32_t zu_sound_getglobalvolume();
void zu_sound_setglobalvolume(int32_t volume);
int32_t zu_sound_getfreevoice();
int32_t zu_sound_voicegetstatus(int32_t voice);
void zu_sound_voicesetstatus(int32_t voice, int32_t value);
int32_t zu_sound_voicegetfrequency(int32_t voice);
void zu_sound_voicesetfrequency(int32_t voice, int32_t value);
int32_t zu_sound_voicegetvolume(int32_t voice);
void zu_sound_voicesetvolume(int32_t voice, int32_t value);
int32_t zu_sound_voicegetpitch(int32_t voice);
void zu_sound_voicesetpitch(int32_t voice, int32_t value);
int32_t zu_sound_voicegetpanning(int32_t voice);
void zu_sound_voicesetpanning(int32_t voice, int32_t value);
int32_t zu_sound_voicegetsize(int32_t voice);
void zu_sound_voicesetsize(int32_t voice, int32_t value);
void* zu_sound_voicegetbuffer(int32_t voice);
void zu_sound_voicesetbuffer(int32_t voice, void* value);
int32_t zu_sound_voicegetuservalue(int32_t voice);
void zu_sound_voicesetuservalue(int32_t voice, int32_t value);
void* zu_sound_voicegetuserpointer(int32_t voice);
void zu_sound_voicesetuserpointer(int32_t voice, void* value);
// The module state, for tests and the module's own sources.
zu_tglobalsound* zu_sound_getglobal();
// Hands the localizer's subtitle voices the cache release (zu_soundimports.h).
void zu_sound_link();

// ---- playback and the cache (zu_sound_play.cpp) --------------------------------------

int32_t zu_sound_play2d(const char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
int32_t zu_sound_play3d(const char* name, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                        float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags);
int32_t zu_sound_playvoice2d(zu_tsound* sound, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
int32_t zu_sound_playvoice3d(zu_tsound* sound, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3,
                             float sx, float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags);
void zu_sound_pause(int32_t voice);
void zu_sound_resume(int32_t voice);
void zu_sound_pauseall();
void zu_sound_resumeall();
void zu_sound_stop(int32_t voice);
void zu_sound_stopall();
void zu_sound_update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);
void zu_sound_update3d(int32_t voice, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                       float sy, float sz, int32_t volume, int32_t pitch, float range);
// The driver's voice state: 0 free or finished, 1 playing, 2 paused.
int32_t zu_sound_getstate(int32_t voice);
int32_t zu_sound_getpos(int32_t voice);
int32_t zu_sound_getvolume(int32_t voice);
int32_t zu_sound_getpitch(int32_t voice);
int32_t zu_sound_getpanning(int32_t voice);
void zu_sound_cache(const char* name);
void zu_sound_uncache(const char* name);
void zu_sound_uncacheall();
void zu_sound_setcachesize(int32_t count);
int32_t zu_sound_getcachesize();
// The 3D volume (before the global volume) and panning of a source.
void zu_sound_compute3d(float lx, float ly, float lz, int32_t heading, float sx, float sy, float sz, int32_t volume,
                        float range, int32_t* outvolume, int32_t* outpanning);

// ---- background loads and the per-frame step (zu_sound_background.cpp) ------------

// Appends a load (play2d's background road); false when none could start.
bool zu_sound_pendingappend(const char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
// The first pending record with a buffer and the name, or -1.
int32_t zu_sound_pendingfind(const char* name);
// Cancels record index (read finished, file closed, buffer freed) and closes the gap.
void zu_sound_pendingremove(int32_t index);
void zu_sound_mixer();

// ---- music (zu_sound_music.cpp) ------------------------------------------------------------

void zu_sound_initmusic(const char* filename, int32_t volume, int32_t last);
int32_t zu_sound_updatemusic(int32_t volume, int32_t last);
void zu_sound_resetmusic();

// ---- the sound editor (zu_sound_editor.cpp) --------------------------------------------------

int32_t zu_sound_editor(zu_tsound* sound);
zu_tsound* zu_sound_editorload();
int32_t zu_sound_editorsave(zu_tsound* sound);
int32_t zu_sound_editorsaveas(zu_tsound* sound);
