// The driver interface: the engine's whole platform boundary. Every engine
// module reaches the screen, input, files, save data, sound voices, memory,
// the 3D back end and the numeric extension options through these operations,
// and so do the framework and the game: above the port only the programs'
// entry points use the host layer themselves.
//
// The driver is a port on the ground floor: what is the same on every console
// (memory, files, clocks, the calendar, debug output, the modal loops' count,
// the set-up settings and the stops) runs here over the host layer
// (platform/host); the console's own operations go to the console back end
// through the table it registers (zu_driverbackend.h). While no back end is
// registered those answer the fixed results written beside them. Operations
// that have no meaning here are stubs with fixed results (0, null, -1 or an
// empty text) that report nothing, so portable engine code takes its own
// fall-back.
//
// Text buffers that operations fill (names, serials, prompts) are engine text
// buffers of ZU_DRIVER_TEXTSIZE bytes: at most 511 characters and a zero.
#pragma once
#include <cstdint>

struct zu_tsound;
struct zu_tscn3d;
struct zu_tmaterial3d;

constexpr int32_t ZU_DRIVER_TEXTSIZE = 512;

// File open modes, of the driver's files and of the file layer (zu_file_open).
enum : int32_t {
    ZU_FILE_WRITE = 0,    // write, keeping what the file holds
    ZU_FILE_READ = 1,
    ZU_FILE_REPLACE = 2,  // write a file that starts empty and replaces the old one at close
};
// Seek origins, of the driver's files and of the file layer (zu_file_seek).
enum : int32_t {
    ZU_FILE_SEEK_START = 0,
    ZU_FILE_SEEK_CURRENT = 1,
    ZU_FILE_SEEK_END = 2,
};
// Save-data results, of the driver's save operations and of the save frames
// (zu_file_memorycardload / zu_file_memorycardsave).
enum : int32_t {
    ZU_SAVE_DONE = 0,
    ZU_SAVE_NONE = 1,        // loading: no such save; saving: nothing to save
    ZU_SAVE_READERROR = 2,   // loading: bad arguments, storage error or no memory
    ZU_SAVE_DAMAGED = 3,     // loading: the frame is damaged
    ZU_SAVE_NOROOM = 4,      // saving: not enough room
    ZU_SAVE_WRITEERROR = 5,  // saving: storage error (or no name)
};

// Service table handed to external plug-ins: the library handle (null for
// the program's own table), then the 24 entry points of the script machine's
// argument readers and writers and of the native callback registry.
struct zu_texternplugin {
    void* library;
    void* entry[24];
};

// An open driver file: the host file, the read position and the size.
struct zu_tdriverfile;
// A watch over driver files (zu_driver_watchnew).
struct zu_tdriverwatch;

// ---- life cycle and identity ----

// Starts the driver and returns the plug-in service table, which the caller
// hands back to zu_driver_stop: installs the back end (video; the driver heap
// is the first arena), the native callback registry, the heap manager with a
// first heap of firstheapsize bytes, keeps the command line (null: empty),
// makes the table and runs the back end's start (engine heaps, video, the
// console's screen mode, audio, remotes).
zu_texternplugin* zu_driver_start(const char* commandline, uint32_t firstheapsize, void* backendparameter);
// Uninstalls the engine modules (through the module table's registration,
// zu_modulesimports.h), stops the back end, frees the table,
// uninstalls the callback registry and
// the allocator, lists the blocks still allocated (at most 32, each with its
// first bytes, at most 1024 and never past the block), resets the heap
// manager and ends the program through the host's halt hook (exit code 0;
// the back end's uninstall, or the port's own without a back end); never
// returns.
[[noreturn]] void zu_driver_stop(zu_texternplugin* table);
zu_texternplugin* zu_driver_getexternplugin();
void zu_driver_setexternplugin(zu_texternplugin* table);
int32_t zu_driver_getmachinetype();       // 10
const char* zu_driver_getmachinename();   // "ppc_wii_revolution"
void zu_driver_gethardwareserial(char* buffer);         // empty text
void zu_driver_getdate(int32_t* date, int32_t* time);   // both 0
// 1 while the host's text console is on (a program on a terminal, such as
// the shell's compil), else 0: the console itself has no text console.
int32_t zu_driver_isconsolemode();
void zu_driver_getexecutablefilename(char* buffer);     // empty text
float zu_driver_getznearlimit();  // 16.0
float zu_driver_getzfarlimit();   // 8388607.0

// ---- screen, input and console ----

void zu_driver_screensetmode(int32_t mode);
void zu_driver_screensetdefaultmode();
int32_t zu_driver_screengetsizex();
int32_t zu_driver_screengetsizey();
void zu_driver_screenflush2d();
void zu_driver_screenflush3d();
// Input step without presenting a frame: advances the frame timer, reads the
// remotes as a frame does, clears the pointer buttons and, unless a keyboard
// is installed, emulates the pointers from the joysticks.
void zu_driver_readinput();
// Keyboard in use (its key state table cleared; no pointer emulation) or not.
void zu_driver_installkeyboard();
void zu_driver_uninstallkeyboard();
// The remote library's settings of a channel (0 to 3): the acceleration play
// mode, and the pointer's play radius and sensitivity. The console's remotes
// only record them (their samples do not change); nothing without a back end.
void zu_driver_remotesetaccplaymode(int32_t channel, int32_t mode);
void zu_driver_remotesetposparam(int32_t channel, float play, float sensitivity);
// Debug output. The text is printed as it stands (never used as a format),
// then a line feed.
void zu_driver_printconsol(const char* text);
// On the text console: shows the prompt and reads one line (empty lines are
// passed over; an empty text at the end of the input); else an empty text.
void zu_driver_inputconsol(const char* prompt, char* buffer);
void zu_driver_messagebox(const char* text);                    // same as printconsol
// The next key the host's keyboard typed (the input timeline's "key"); 0: none.
int32_t zu_driver_inkey();

// ---- time, arithmetic and memory ----

// Fast tick counter with its top bit cleared (a 31-bit count that wraps).
int32_t zu_driver_getfasttimer();
// Duration of the last frame in milliseconds.
int32_t zu_driver_gettimer();
void zu_driver_sleep(int32_t ms);
// Approximate square root from the float's bit pattern; 0 for x <= 0.
float zu_driver_sqrt(float x);
// Blocks of the driver's heap (the host's first arena, or the C heap as the
// host configuration says); null for size 0 or when no block can be had.
[[nodiscard]] void* zu_driver_memalloc(uint32_t size);
void zu_driver_memdealloc(void* address);
// Size 0 frees the block and returns null; a null block just allocates.
// When the new size cannot be had, the old block stays as it was and the
// result is null.
[[nodiscard]] void* zu_driver_memrealloc(void* address, uint32_t size);
// 1 while a call into the back end is under way on this thread, or the
// stop's leak report is being written: memory taken then is the platform's,
// not the engine's (a program that routes its global operators into the
// engine heaps sends such blocks elsewhere).
int32_t zu_driver_inbackendcall();

// ---- modal loops, the set-up settings and the fatal stop ----

// A modal loop that waits for input (a dialog, a menu, the pointer's modal
// display) counts its rounds here. A round after the first that presented no
// frame since the one before lets a millisecond pass (the virtual clock
// moves, the real one sleeps), as a loop spinning on the console waits in
// time. Headless, input that is not in the input timeline never comes: past
// the configured number of rounds (the host's watchdog, 20000 by default)
// the run ends through the host's halt hook with the watchdog's code and the
// message "<loop>: no input ended it after <n> rounds" (the debug output
// gets it too, after "host: watchdog: "), instead of hanging.
// The count is the caller's record; zu_driver_modalstart starts it from the
// frames presented now (a loop's name of null reads "modal loop"). A null
// record does nothing.
struct zu_tdrivermodal {
    const char* loop;  // the loop's name in the message
    uint64_t frames;   // frames presented at the last round
    uint64_t rounds;   // rounds counted so far
};
void zu_driver_modalstart(zu_tdrivermodal* modal, const char* loop);
void zu_driver_modalround(zu_tdrivermodal* modal);

// The same as a scoped object: made where the loop starts, one round() per
// pass; assigning a new one starts the count again.
class zu_drivermodal {
public:
    explicit zu_drivermodal(const char* loop) { zu_driver_modalstart(&m_modal, loop); }
    void round() { zu_driver_modalround(&m_modal); }
    uint64_t rounds() const { return m_modal.rounds; }

private:
    zu_tdrivermodal m_modal;
};

// The set-up seed of the random generator: the one the host configuration
// fixes (--seed), else fallback (the program's own choice).
int32_t zu_driver_getseed(int32_t fallback);
// 1 once the host was asked to end the program (the input timeline's
// "quit"), else 0: a program whose main loop has no end of its own reads it
// between rounds and then stops as it always does. It stays 1 until the host
// is reset.
int32_t zu_driver_isquitrequested();
// How a failed assertion ends headless, where nobody can answer its view:
// 0 (the default) goes on, as a user choosing to go on would; 1 asks the
// pointer, which nobody presses, so the run stops (--assert=halt).
int32_t zu_driver_getasserthalt();
// A fatal engine error (the heap manager's): ends the program through the
// host's halt hook with the fatal code and the message; never returns.
[[noreturn]] void zu_driver_fatal(const char* message);

// ---- calendar ----
// The console's time of day. Calendar ticks count microseconds (one a tick
// of the fast timer); tick 0 is 2000-01-01 00:00:00.000000 and earlier
// moments are negative. The calendar is proleptic Gregorian, in integers.
// "Now" is local time: the host's start moment (2011-01-01 12:00:00 UTC
// unless --date says another) plus the clock's ticks since, plus the zone
// (--zone, 0 by default).

constexpr int64_t ZU_CALENDAR_TICKSPERSECOND = 1000000;
constexpr int64_t ZU_CALENDAR_TICKSPERDAY = 86400 * ZU_CALENDAR_TICKSPERSECOND;

// A calendar record, ten 32-bit fields in this order.
struct zu_tcalendar {
    int32_t second;       // 0 to 59
    int32_t minute;       // 0 to 59
    int32_t hour;         // 0 to 23
    int32_t day;          // day of the month, 1 to 31
    int32_t month;        // 0 (January) to 11
    int32_t year;         // e.g. 2011
    int32_t weekday;      // 0 (Sunday) to 6
    int32_t yearDay;      // day of the year, 0 (1 January) to 365
    int32_t millisecond;  // 0 to 999
    int32_t microsecond;  // 0 to 999
};

// Local time now, in ticks.
int64_t zu_driver_calendarnow();
// Ticks to a record: every field in range, the weekday and the day of year
// filled in; any 64-bit tick count converts.
zu_tcalendar zu_driver_calendarfromticks(int64_t ticks);
// A record to ticks. The weekday and the day of year are not read; every
// other field may be out of its range and rolls over into the next larger
// one (negative values roll back: day 0 is the last day of the month
// before). A moment beyond the 64-bit tick range gives INT64_MIN or
// INT64_MAX.
int64_t zu_driver_calendartoticks(const zu_tcalendar& time);

// ---- files, directories, volumes and save data ----

// Turns backslashes into slashes in place (at most 511 characters kept).
void zu_driver_convertnametofilesystem(char* name);
void zu_driver_convertnamefromfilesystem(char* name);
// True when the driver would take the name (relative, no "..", no root or
// drive, no back-reference): what its file opens refuse, without opening.
bool zu_driver_filenameissafe(const char* name);
// Opens a file (names relative to the current directory, the work root before
// the disc root); writes its size to *size. ZU_FILE_READ reads; ZU_FILE_WRITE
// writes into the work root keeping existing contents; ZU_FILE_REPLACE starts
// empty and replaces the old file only when closed (any other mode reads).
// Null when it is missing or its name is refused (*size untouched).
[[nodiscard]] zu_tdriverfile* zu_driver_fileopen(const char* name, int32_t mode, int32_t* size);
// Reads up to count bytes at the position, cut at the size, and advances the
// position by the bytes read; answers count (0 for a null file or buffer).
// Every transfer goes through a 32-byte aligned bounce buffer (start rounded
// down to 4 bytes, length up to 32) and waits for the drive.
int32_t zu_driver_fileread(zu_tdriverfile* file, void* buffer, int32_t count);
// 1 when no asynchronous read is pending or the pending one has just been
// delivered; 0 while it runs.
int32_t zu_driver_fileisasyncready();
// Starts an asynchronous read (waiting for any pending one first); its bytes
// arrive and the position moves when zu_driver_fileisasyncready reports it.
void zu_driver_filereadasync(zu_tdriverfile* file, void* buffer, int32_t count);
int32_t zu_driver_fileasyncstop();
// Writes count bytes at the position (work root only); answers the bytes
// written. A write not taken whole marks the file failed: its close discards
// it and the old file stays.
int32_t zu_driver_filewrite(zu_tdriverfile* file, const void* buffer, int32_t count);
// ZU_FILE_SEEK_START: offset; _CURRENT: position + offset; _END: size +
// offset (offset 0 or below); the result is clamped to 0..size. Answers 0
// (-1 for a null file or another origin).
int32_t zu_driver_fileseek(zu_tdriverfile* file, int32_t offset, int32_t whence);
int32_t zu_driver_filetell(zu_tdriverfile* file);
// Closes the file. A written file replaces the old one now, in one rename;
// one whose write failed is discarded instead and the old file stays. 0, or
// -1 when a written file did not replace the old one.
int32_t zu_driver_fileclose(zu_tdriverfile* file);
// Closes the file dropping what was written to it: the old file stays.
void zu_driver_filediscard(zu_tdriverfile* file);
// Watches for a reader that keeps what it read from driver files: a watch
// holds what decides the bytes zu_driver_fileopen (name, ZU_FILE_READ) and
// its reads give for each name added to it (the current directory, the roots,
// the directories on the way in both roots and the file itself), and
// zu_driver_watchsame answers 1 while every name would still give the bytes
// it gave when added, else 0. A name cannot be watched (zu_driver_watchadd
// answers 0, and the watch must not be relied on) when it is refused, a link
// lies on its way, or a file or directory on it changed in the last two
// seconds (within one step of the file system's clock a change can leave its
// times as they were).
[[nodiscard]] zu_tdriverwatch* zu_driver_watchnew();
// *found (when given): 1 when the name leads to a file an open would take.
int32_t zu_driver_watchadd(zu_tdriverwatch* watch, const char* name, int32_t* found = nullptr);
int32_t zu_driver_watchsame(const zu_tdriverwatch* watch);
void zu_driver_watchfree(zu_tdriverwatch* watch);
// Deletes the named file of the work root; answers 0.
int32_t zu_driver_filekill(const char* name);
// Listings of the current directory, sorted by name; an empty text at the end.
void zu_driver_getfirstfile(char* name);
void zu_driver_getnextfile(char* name);
void zu_driver_closegetfile();
void zu_driver_getfirstdirectory(char* name);
void zu_driver_getnextdirectory(char* name);
void zu_driver_closegetdirectory();
void zu_driver_getfirstvolume(char* name);  // empty text
void zu_driver_getnextvolume(char* name);   // empty text
void zu_driver_closegetvolume();
void zu_driver_getcurrentdirectory(char* name);  // always "/"
// Directory changes: 0 when done, -1 when the directory is refused or missing
// (the current directory then stays as it was).
int32_t zu_driver_setcurrentdirectory(const char* name);
int32_t zu_driver_setrootdirectory();
int32_t zu_driver_setparentdirectory();
// One directory of the work root (its parent must exist), made or removed
// when empty: 0 when done; -1 when the name is refused (which changes
// nothing), the directory is there already (made) or not there or not empty
// (removed), or the file system says no (a read-only work root).
int32_t zu_driver_createdirectory(const char* name);
int32_t zu_driver_deletedirectory(const char* name);
void zu_driver_getcurrentvolume(char* name);          // empty text
int32_t zu_driver_setcurrentvolume(const char* name); // 0
// Save data on the console's flash store (the back end's ktx3_wii_save.cpp).
// Loading answers ZU_SAVE_DONE (*buffer a new block of the general allocator
// that the caller frees, *length bytes), ZU_SAVE_NONE or ZU_SAVE_READERROR
// (*buffer null, *length 0); saving ZU_SAVE_DONE, ZU_SAVE_NONE,
// ZU_SAVE_NOROOM or ZU_SAVE_WRITEERROR.
[[nodiscard]] int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length);
int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length);

// ---- libraries, processes and threads ----

void* zu_driver_openlibrary(const char* name);                   // null
void* zu_driver_getlibrary(void* library, const char* name);     // null
void zu_driver_closelibrary(void* library);
int32_t zu_driver_execute(const char* program, const char* arguments);  // 0
int32_t zu_driver_run(const char* program, const char* arguments);      // 0
[[noreturn]] void zu_driver_exception();
[[noreturn]] void zu_driver_exit();
// Calls function(argument) at once on the calling thread; returns 0.
int32_t zu_driver_threadcreate(void (*function)(void*), void* argument);

// ---- sound voices ----
// 16 voices (ktx3_wii_voice.cpp). Every operation does nothing (queries
// answer 0) before zu_driver_soundinit and for voice numbers outside 0..15.

int32_t zu_driver_issoundenabled();
int32_t zu_driver_soundinit();
void zu_driver_soundreset();
int32_t zu_driver_soundplay(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
void zu_driver_soundstop(int32_t voice);
void zu_driver_soundupdate(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);
void zu_driver_soundpause(int32_t voice);
void zu_driver_soundresume(int32_t voice);
void zu_driver_soundmixer();
int32_t zu_driver_soundgetstate(int32_t voice);
int32_t zu_driver_soundgetpos(int32_t voice);
int32_t zu_driver_soundgetvolume(int32_t voice);
int32_t zu_driver_soundgetpitch(int32_t voice);
int32_t zu_driver_soundgetpanning(int32_t voice);
int32_t zu_driver_soundinitdoublebuffer(void* samples, int32_t rate, int32_t stereo, int32_t size, int32_t volume,
                                        int32_t last);  // -1
int32_t zu_driver_soundwritedoublebuffer(void* samples, int32_t volume, int32_t last);  // -1
void zu_driver_soundresetdoublebuffer();

// ---- network (no network on this system) ----

void zu_driver_networkinstall();
void zu_driver_networkuninstall();
int32_t zu_driver_networkisenabled();                        // 0
void* zu_driver_networkserverconnect(const char* name);      // null
void* zu_driver_networkclientconnect(const char* name);      // null
void zu_driver_networkdisconnect(void* connection);
int32_t zu_driver_networkread(void* connection, void* buffer, int32_t size);         // 0
int32_t zu_driver_networkwrite(void* connection, const void* buffer, int32_t size);  // 0
int32_t zu_driver_networkgetstatus(void* connection);                               // 0

// ---- block primitives ----
// 0 means the driver did nothing and the portable loop must run.
// (The host has no block engine: both answer 0, written here so that the
// primitives' short blocks do not pay a call for it.)
inline int32_t zu_driver_dspfill(void*, int32_t, int32_t) { return 0; }
inline int32_t zu_driver_dspmove(const void*, void*, int32_t) { return 0; }

// ---- 3D back end ----

void zu_driver_render3dinstall();
void zu_driver_render3duninstall();
int32_t zu_driver_render3dstart();
void zu_driver_render3dstop();
void zu_driver_render3dshader(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t unused);
void zu_driver_render3dbegin(int32_t count);
void zu_driver_render3dvertex(float x, float y, float z, float red, float green, float blue, float u, float v);
void zu_driver_render3dend();
void zu_driver_render3dclearscreen();
// Angles in 8192 units per turn, then the position.
void zu_driver_render3dsetstaticcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z);
void zu_driver_render3daddstaticlight(int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                                      float radius);
void* zu_driver_render3dloadstaticgeom(zu_tscn3d* scene);
void zu_driver_render3dunloadstaticgeom(void* handle);
void zu_driver_render3ddrawstaticgeom(void* handle);
void* zu_driver_render3dloaddynamicgeom(zu_tscn3d* scene);
void zu_driver_render3dunloaddynamicgeom(void* handle);
void zu_driver_render3ddrawdynamicgeom(void* handle);
void zu_driver_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials);
void zu_driver_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials);
int32_t zu_driver_render3dgettexturesize(zu_tmaterial3d* material);
void zu_driver_render3dscreencapture(uint16_t* buffer, int32_t width, int32_t height);
int32_t zu_driver_render3dupdatematerial(zu_tmaterial3d* material, const uint16_t* pixels, int32_t width,
                                         int32_t height);
void zu_driver_render3dscreentomaterial(zu_tmaterial3d* material);

// ---- extension options ----
// Numeric options and actions of the console back end (ktx3_wii_option.cpp).
// An id that an entry point does not know is harmless: getters give 0, 0.0 or
// null, setters and actions do nothing.

void zu_driver_extrun(int32_t id);
int32_t zu_driver_extgetint(int32_t id);
float zu_driver_extgetfloat(int32_t id);  // 0.0
void* zu_driver_extgetvoid(int32_t id);
void zu_driver_extsetint(int32_t id, int32_t value);
void zu_driver_extsetfloat(int32_t id, float value);  // nothing
void zu_driver_extsetvoid(int32_t id, void* pointer);

// Returns the driver to its program-start state: the back end's reset (the
// pending read dropped, voices and save-data state forgotten, timer
// restarted), then the driver blocks that heaps of the heap manager lived on
// given back (the heap manager reset first when it still holds heaps), open
// listings closed and the current directory reset. The back end stays
// registered.
void zu_driver_reset();

// Class facade.
class zu_driver {
public:
    static zu_texternplugin* start(const char* commandline, uint32_t firstheapsize, void* backendparameter)
    {
        return zu_driver_start(commandline, firstheapsize, backendparameter);
    }
    [[noreturn]] static void stop(zu_texternplugin* table) { zu_driver_stop(table); }
    static zu_texternplugin* getexternplugin() { return zu_driver_getexternplugin(); }
    static void setexternplugin(zu_texternplugin* table) { zu_driver_setexternplugin(table); }
    static float getznearlimit() { return zu_driver_getznearlimit(); }
    static void printconsol(const char* text) { zu_driver_printconsol(text); }
    static void messagebox(const char* text) { zu_driver_messagebox(text); }
    static int32_t inkey() { return zu_driver_inkey(); }
    static int32_t getfasttimer() { return zu_driver_getfasttimer(); }
    static float sqrt(float x) { return zu_driver_sqrt(x); }
    static void extrun(int32_t id) { zu_driver_extrun(id); }
    static int32_t extgetint(int32_t id) { return zu_driver_extgetint(id); }
    static void* extgetvoid(int32_t id) { return zu_driver_extgetvoid(id); }
    static void extsetint(int32_t id, int32_t value) { zu_driver_extsetint(id, value); }
    static void extsetvoid(int32_t id, void* pointer) { zu_driver_extsetvoid(id, pointer); }
};
