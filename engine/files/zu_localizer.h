// Localizer: the game's texts for one language and the timed subtitle queue.
//
// The text table holds entries (id, voice sound name, 16-bit text, display
// time) loaded from localisation table files: 16-bit little-endian text, the
// first unit (byte-order mark) skipped, one entry per line with the fields
//   id, sound, text, time        or        id(sound, text, time)
// read with the engine's 16-bit line reader and field tokenizer (comments,
// quoting and the 511-unit line limit as they define). Ids keep 15
// characters, sound names 31, texts 511 units; ids compare without regard to
// ASCII case. Loading appends: free the table before loading another
// language.
//
// Subtitles: a ring of 16 slots (15 queued subtitles at most, one slot kept
// free to tell a full ring from an empty one), each with its own text buffer
// made at install, so queueing and displaying allocate nothing. Each frame
// zu_localizer_displaysubtitle prints the current subtitle with the subtitle
// font and moves on once its time (measured with zu_sys_gettimer) has run
// out; without a subtitle font nothing is printed and no time passes.
//
// Voices play at the speaking actor in the speaking level. The level module
// sets the speaking level when it installs a level (zu_localizer_setlevel)
// and clears it when the level goes; while there is none, no voice plays.
//
// Voices, the sound cache and the subtitle print belong to upper floors: the
// level module, the sound module and the font module hand them down
// (zu_baseimports.h, zu_soundimports.h, zu_fontimports.h). What is not
// registered is skipped (no voice, nothing released, nothing printed).
#pragma once
#include <cstdint>

struct zu_tfont;
struct zu_tactor;
struct zu_tbase;
struct zu_txarray;

constexpr int32_t ZU_LOCALIZER_IDSIZE = 16;     // 15 characters and the terminator
constexpr int32_t ZU_LOCALIZER_SOUNDSIZE = 32;  // 31 characters and the terminator
constexpr int32_t ZU_LOCALIZER_TEXTSIZE = 512;  // units of a slot's text buffer
constexpr int32_t ZU_LOCALIZER_NBSLOT = 16;

struct zu_tlocalizerentry {
    char id[ZU_LOCALIZER_IDSIZE];
    char sound[ZU_LOCALIZER_SOUNDSIZE];  // empty: no voice
    char16_t* text;   // entry: owned heap block of length + 1 units; slot: its 512-unit buffer
    int32_t index;    // entry: its table index; slot: the table index it was queued from
    int32_t time;     // display time in milliseconds
    zu_tactor* actor; // slot only: the speaker
};

struct zu_tlocalizer {
    char prefix[512];       // kept for scripts; never read here
    zu_tfont* font;         // subtitle font; null: subtitles neither print nor expire
    int32_t flags;          // bit 0: print the subtitle text; bit 1: play the voice when a subtitle becomes current
    float posx, posy;       // print position
    int32_t color[4];       // alpha, red, green, blue
    int32_t align;          // 0 from x, 1 centred, 2 ending at x, 3 spread
    int32_t maxwidth;       // wrap width; 0 or less: the font's default width
    int32_t head;           // slot of the current subtitle
    int32_t tail;           // slot the next queued subtitle takes; empty when head == tail
    int32_t elapsed;        // ms the current subtitle has been shown
    zu_tbase* level;        // speaking level, or null
    zu_txarray* table;      // growable array of zu_tlocalizerentry: the text table, in file order
    zu_txarray* slots;      // growable array of ZU_LOCALIZER_NBSLOT slots; null when not installed
};
extern zu_tlocalizer ptr_tlocalizer;

// Makes the text table and the subtitle slots, sets the defaults (flags 3,
// position 128, 221, white, centred, width -1) and empties the ring. An
// installed localizer is uninstalled first.
void zu_localizer_install();
// Frees the table with its texts and the slots with their buffers.
void zu_localizer_uninstall();
// Appends the entries of the named table file (through the file layer, so a
// named memory file works); a missing or empty file changes nothing.
void zu_localizer_load(const char* name);
// Frees every entry's text and empties the table.
void zu_localizer_free();

int32_t zu_localizer_getnamedid(const char* id);   // first match, else -1
char* zu_localizer_getsound(int32_t index);  // null outside the table
char16_t* zu_localizer_getunicode(int32_t index);

// Queues the entry as a subtitle spoken by the actor, shown for time ms (0:
// the entry's own time). A full ring or an index outside the table drops it.
void zu_localizer_newsubtitle(zu_tactor* actor, int32_t index, int32_t time);
// Once per frame: prints and times the current subtitle, moves on.
void zu_localizer_displaysubtitle();

// The speaking level (set by the level module when it installs a level).
void zu_localizer_setlevel(zu_tbase* level);
zu_tbase* zu_localizer_getlevel();

// Operations that scripts reach without a plain counterpart in the facade.
char* zu_localizer_getprefix();
void zu_localizer_setprefix(const char* text);
int32_t zu_localizer_getflag();
void zu_localizer_setflag(int32_t flags);
int32_t zu_localizer_getnbid();
char* zu_localizer_getidname(int32_t index);
void zu_localizer_setidname(int32_t index, const char* text);   // cut to 15 characters
void zu_localizer_setsound(int32_t index, const char* text);    // cut to 31 characters
void zu_localizer_setunicode(int32_t index, const char16_t* text);
int32_t zu_localizer_gettime(int32_t index);  // 0 outside the table
void zu_localizer_settime(int32_t index, int32_t time);
zu_tfont* zu_localizer_getsubtitlefont();
void zu_localizer_setsubtitlefont(zu_tfont* font);
void zu_localizer_getsubtitlepos(float* x, float* y);
void zu_localizer_setsubtitlepos(float x, float y);
void zu_localizer_getsubtitlecolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_localizer_setsubtitlecolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_localizer_getsubtitlealign();
void zu_localizer_setsubtitlealign(int32_t align);
int32_t zu_localizer_getsubtitlemaxsize();
void zu_localizer_setsubtitlemaxsize(int32_t width);
// -1 when the ring is empty, else the table index of the current subtitle.
int32_t zu_localizer_getcurrentsubtitle();
// Drops the current subtitle (its voice goes on).
void zu_localizer_deletecurrentsubtitle();
// Empties the ring (and its elapsed time) and silences the speaking level's actors.
void zu_localizer_deleteallactivesubtitle();

// Returns the module to its program-start state.
void zu_localizer_reset();

// Class facade.
class zu_localizer {
public:
    static void install() { zu_localizer_install(); }
    static void uninstall() { zu_localizer_uninstall(); }
    static void load(char* name) { zu_localizer_load(name); }
    static void free() { zu_localizer_free(); }
    static int32_t getnamedid(char* id) { return zu_localizer_getnamedid(id); }
    static char* getsound(int32_t index) { return zu_localizer_getsound(index); }
    static char16_t* getunicode(int32_t index) { return zu_localizer_getunicode(index); }
};
