// Frame profiler: named per-frame figures (counts, exclusive time
// measurements and texts), latched about four times a second and drawn as
// text lines with proportional bars.
//
// Elements are addressed by index; the table made at install holds the 22
// standard elements below, and callers may append their own. Every element
// operation ignores an index outside the table (0, null or an empty line).
// Times are in the driver's fast-timer ticks (a 31-bit count that wraps; the
// differences are taken modulo 2^31, so a wrap inside a measurement is
// harmless).
//
// Measurements are exclusive: closing an inner measurement moves the start of
// every open time element forward by the inner one's duration, so the time
// elements and "Other" add up to the frame. An open element that began
// inside the closing one (the two overlap without nesting) moves only by its
// own time so far, so that no element counts a negative time.
//
// While the lock count is above 0 element updates are ignored and frames are
// not closed. While the profiler is off (its start state) closing, display
// lines and displays do nothing and measurements only mark their running bit;
// counts and texts are still recorded.
//
// The displays are drawn by the floors that own the drawing, reading the
// figures through the functions below: the 2D display by the screen's floor
// (zu_profile_display2d.h), the 3D displays by the renderer's
// (zu_profile_display3d.h). The script machine registers its
// executed-instruction counter.
#pragma once
#include <cstdint>

struct zu_txarray;

// Standard elements (the index is the element's identity).
enum : int32_t {
    ZU_PROFILE_FASTTIMER = 0,
    ZU_PROFILE_TIMER = 1,
    ZU_PROFILE_FPS = 2,
    ZU_PROFILE_NBFACEFAN = 3,
    ZU_PROFILE_NBTRIANGLE = 4,
    ZU_PROFILE_TRANSFORM = 5,
    ZU_PROFILE_LIGHT = 6,
    ZU_PROFILE_RENDER = 7,
    ZU_PROFILE_BASE = 8,
    ZU_PROFILE_FLUSH = 9,
    ZU_PROFILE_NBCOLLISION = 10,
    ZU_PROFILE_NBCOLPRIMITIVE = 11,
    ZU_PROFILE_NBCOLFAILED = 12,
    ZU_PROFILE_COLLISION = 13,
    ZU_PROFILE_SHADOW = 14,
    ZU_PROFILE_SHADOWPRIMITIVE = 15,
    ZU_PROFILE_OTHER = 16,
    ZU_PROFILE_SECTOR = 17,
    ZU_PROFILE_KOSINSTRUCTIONS = 18,
    ZU_PROFILE_SOUNDVOICES = 19,
    ZU_PROFILE_MEMORY = 20,
    ZU_PROFILE_CAMPOS = 21,
    ZU_PROFILE_NBSTANDARD = 22,
};

// Element kinds.
enum : int32_t { ZU_PROFILE_COUNT = 0, ZU_PROFILE_TIME = 1, ZU_PROFILE_TEXT = 2 };

constexpr int32_t ZU_PROFILE_NAMESIZE = 64;  // 63 characters and the terminator

struct zu_tprofileelement {
    int32_t kind;                        // ZU_PROFILE_COUNT, _TIME or _TEXT
    char name[ZU_PROFILE_NAMESIZE];
    int32_t flags;                       // bit 0: a time measurement is open
    int32_t value;                       // figure of the frame being built
    uint32_t start;                      // fast-timer reading where the open measurement (element 0: the frame) began
    int32_t shownvalue;                  // latched at the last refresh
    char text[ZU_PROFILE_NAMESIZE];      // text element: the frame being built
    char showntext[ZU_PROFILE_NAMESIZE]; // text element: latched at the last refresh
};

struct zu_tprofile {
    int32_t flags;         // bit 0: on
    int32_t lock;          // never below 0
    int32_t refreshtime;   // ms of frame time gathered since the last latch
    int32_t refreshcount;  // latchings modulo 16; memory is sampled at 0
    zu_txarray* elements;  // growable array of zu_tprofileelement, in index order
};
extern zu_tprofile ptr_tprofile;

// Clears the state (off, unlocked), makes the 22 standard elements and closes
// a frame (which does nothing while off).
void zu_profile_install();
// Frees the element table.
void zu_profile_uninstall();
// Closes the frame: derived figures, the latch every 256 ms of frame time.
void zu_profile_clear();
// Appends a zeroed element (name cut to 63 characters).
void zu_profile_insertelement(const char* name, int32_t kind);
// Index of the first element whose name equals the text ignoring ASCII case, else -1.
int32_t zu_profile_getnamedelement(const char* name);
int32_t zu_profile_getelementvalue(int32_t index);  // the shown value
int32_t zu_profile_getnbelement();
const char* zu_profile_getelementname(int32_t index);  // null outside the table
int32_t zu_profile_getelementtype(int32_t index);      // 0 outside the table
void zu_profile_beginelementtime(int32_t index);
void zu_profile_endelementtime(int32_t index);
void zu_profile_addelementcount(int32_t index, int32_t amount);  // negative amounts are ignored
void zu_profile_setelementcount(int32_t index, int32_t value);
void zu_profile_setelementstring(int32_t index, const char* text);  // cut to 63 characters
// Writes the element's display line into an engine text buffer (512 bytes)
// and gives the buffer.
char* zu_profile_generatedisplaystring(int32_t index, char* buffer);
void zu_profile_enable();
void zu_profile_disable();
int32_t zu_profile_isenabled();
void zu_profile_lock();
void zu_profile_unlock();

// ---- for the displays ----
// The number of lines a display draws: all, or the first three while the
// debug mode is 0.
int32_t zu_profile_getdisplaycount();
// Brings element 0 up to the frame so far (the display lines read it) and
// answers the frame latched at the last refresh, which the time bars are
// measured against.
int32_t zu_profile_updatedisplayframe();

// Returns the module to its program-start state (table freed, state zero).
// The registrations below stay.
void zu_profile_reset();

// ---- registration (upper floors) ----
// The script machine's executed-instruction counter (each closing reads it,
// then resets it) comes from its import table (zu_kosimports.h); without it
// the count shown is 0.

// Class facade.
class zu_profile {
public:
    static void disable() { zu_profile_disable(); }
};
