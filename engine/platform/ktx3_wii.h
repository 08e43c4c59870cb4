// The console back end: brings the console up for the engine, presents every
// frame, paces frames, turns the reset and power buttons into a restart or a
// shutdown, and implements the driver's memory, timer, console and disc file
// operations. Its platform calls go to the host layer (platform/host).
//
// Memory:
//   driver heap      the whole first arena (or, as the host configuration
//                    says, the C heap with the arena's size as its budget);
//                    zu_driver_memalloc; the heap manager's first heap
//   engine MEM1 heap all that is still allocatable in the driver heap at
//                    start, less 64 KB; a custom heap of the heap manager
//   engine MEM2 heap the whole second arena when there is one; a custom heap,
//                    primary from the end of start on
//
// Stops that never return (panic, restart, shutdown, a fatal disc error, the
// end of zu_driver_stop) go through the host halt hook.
//
// The back end's pieces:
//   ktx3_wii.cpp         start and stop, frames and timing, memory, disc files
//   ktx3_wii_remote.cpp  the remotes: the per-frame remote step, the
//                        connection check and its error pause, the input step
//                        without a frame, MotionPlus calibration
//   ktx3_wii_home.cpp    the HOME menu, its files, the start-up strap screens
//   ktx3_wii_option.cpp  the numeric extension options
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_home.h"
#include "host/host_remote.h"
#include "zu_driver.h"

namespace host {
class Heap;
struct DiscFile;
struct DiscWriteFile;
}  // namespace host

// The render mode the video output is set up with.
struct zu_trendermode {
    int32_t tvmode;      // zu_cppdriver::tv* value
    int32_t fbwidth;     // frame-buffer width in pixels
    int32_t efbheight;   // embedded frame-buffer height
    int32_t xfbheight;   // display-buffer height
    int32_t xorigin;
    int32_t yorigin;
    int32_t xsize;
    int32_t ysize;
    int32_t fieldmode;   // 0 single field, 1 double field
    int32_t antialias;
    int32_t progressive;
};

using zu_tdiscerrorcallback = void (*)(int32_t code);
using zu_tdiscclearedcallback = void (*)();
// Remote error screen (error code) and the input hook that replaces the
// remote step of each frame.
using zu_tremoteerrorcallback = void (*)(int32_t code);
using zu_tinputhook = void (*)();

constexpr int32_t ZU_REMOTE_CHANNELS = 4;
constexpr int32_t ZU_REMOTE_SAMPLES = 16;

// A driver file: a host disc file when opened for reading, a host write file
// (work root, replaced at close) when opened for writing.
struct zu_tdriverfile {
    host::DiscFile* file;
    host::DiscWriteFile* writefile;
    int32_t position;
    int32_t size;
};

// The back end's single global record, cleared by the back-end install.
struct zu_tcppdriverglobal {
    zu_texternplugin* externplugin = nullptr;
    char executablefilename[ZU_DRIVER_TEXTSIZE] = {};
    // Frame timer.
    uint32_t timethis = 0;
    uint32_t timeprevious = 0;
    int32_t framedelta = 0;
    int32_t keyboard = 0;
    // Sound voices (the voice module fills these).
    int32_t soundinit = 0;
    void* voices = nullptr;
    int64_t voicestart[16] = {};
    int64_t voicepause[16] = {};
    int32_t displaytoggle = 0;
    // Heaps.
    host::Heap* driverheap = nullptr;
    void* mem1block = nullptr;
    void* mem1heap = nullptr;
    void* mem2base = nullptr;
    void* mem2heap = nullptr;
    void* fifo = nullptr;
    zu_trendermode rendermode = {};
    void* displaybuffer[2] = {};  // first and second allocation
    // Disc: listing, current directory, the pending asynchronous read.
    std::vector<std::string> listing;
    size_t listingnext = 0;
    std::vector<std::string> currentdirectory;
    zu_tdriverfile* asyncfile = nullptr;
    uint8_t* asyncbuffer = nullptr;
    void* asyncdestination = nullptr;
    int32_t asynccount = 0;
    int32_t asynclength = 0;
    int32_t asyncstart = 0;
    volatile int32_t asyncdone = 0;
    volatile int32_t asyncresult = 0;
    void* audiowork = nullptr;
    int32_t homemenustate = 0;
    zu_tdiscerrorcallback discerrorcallback = nullptr;
    zu_tdiscclearedcallback disccleared = nullptr;
    int32_t discerrorguard = 0;
    int32_t resetpowerswitch = 0;
    int32_t nbbannericon = 0;
    int32_t simulatederror = 0;
    volatile uint32_t flags = 0;  // zu_cppdriver::flag* bits
    // Parameter words A and B of the extension options: a size or a text
    // pointer, so pointer-wide on this host.
    intptr_t extparameter[2] = {};
    void* motionpluswork = nullptr;
    // Remotes: the samples of each channel's last successful read (newest
    // first) and how many the last check read.
    host::RemoteSample samples[ZU_REMOTE_CHANNELS][ZU_REMOTE_SAMPLES] = {};
    int32_t samplecount[ZU_REMOTE_CHANNELS] = {};
    // Accelerations of the previous frame: the remote's x, y, z, then the Nunchuk's.
    float previousacc[ZU_REMOTE_CHANNELS][2][3] = {};
    int32_t activeremotes = 0;    // -1: no remote is read
    int32_t reportedremotes = 0;  // faults of channels at or above it are not shown
    int32_t nunchukremotes = 0;   // channels below it need a Nunchuk
    int32_t errornesting = 0;     // 1 while a connection check runs
    zu_tinputhook inputhook = nullptr;
    zu_tremoteerrorcallback remoteerror = nullptr;
    // The connection check's counters: milliseconds a transient fault has
    // lasted, and a required Nunchuk has been missing, per channel.
    int32_t faultms[ZU_REMOTE_CHANNELS] = {};
    int32_t nunchukms[ZU_REMOTE_CHANNELS] = {};
    int32_t pointermask = 0;     // pointer cameras on (bit per channel)
    int32_t motionplusmask = 0;  // MotionPlus on (bit per channel)
    int32_t motionplusvideo = 0;
    // HOME menu: the data record with its files, and its sound blocks.
    host::HomeData homedata = {};
    void* homesoundarchive = nullptr;
    void* homesoundwork = nullptr;
};

extern zu_tcppdriverglobal ptr_tcppdriverglobal;

class zu_cppdriver {
public:
    // TV formats.
    static constexpr int32_t tvNtsc = 0;
    static constexpr int32_t tvPal = 1;
    static constexpr int32_t tvMpal = 2;
    static constexpr int32_t tvEuRgb60 = 5;
    static constexpr int32_t tvUnknown = -1;

    // Flag word bits.
    static constexpr uint32_t flagReset = 1u << 0;
    static constexpr uint32_t flagPower = 1u << 1;
    static constexpr uint32_t flagHomeForbidden = 1u << 2;
    static constexpr uint32_t flagWaitRetrace = 1u << 3;
    static constexpr uint32_t flagRemotesOff = 1u << 4;
    static constexpr uint32_t flagActiveRemotesOnly = 1u << 5;
    static constexpr uint32_t flagHomePreloaded = 1u << 6;
    static constexpr uint32_t flagHomeSaveEntry = 1u << 7;
    static constexpr uint32_t flagWideVideo = 1u << 8;

    static constexpr uint32_t fifoSize = 262144;
    static constexpr uint32_t audioWorkSize = 11904;
    static constexpr uint32_t mem1Reserve = 65536;
    static constexpr int32_t settleRetraces = 98;
    static constexpr int32_t noDiscFrameMs = 8000;

    static void install();
    static void start(void* parameter);
    static void stop();
    [[noreturn]] static void uninstall();

    static void screenflush2d();
    static void screenflush3d();
    static void updatetimer();
    static void checkresetshutdown();
    // Rumble off on channels 0 to 3 (extension option 42 for each).
    static void stoprumble();

    static void* memalloc(uint32_t size);
    static void memdealloc(void* block);
    static void* memrealloc(void* block, uint32_t size);
    // What the driver heap could still give in one block of this alignment.
    static uint32_t getallocatablesize(uint32_t alignment);

    // Remotes (ktx3_wii_remote.cpp).
    static void readjoystick();
    static void readinput();
    static void installkeyboard();
    static void uninstallkeyboard();
    static void calibratemotionplus(int32_t step);
    // MotionPlus work memory (allocated once, freed by the stop), the
    // MotionPlus and pointer camera masks, and the MotionPlus status of the
    // channel in the system's external int 0 (extension options 70, 75, 76).
    static void allocmotionpluswork();
    static void setmotionplusmask(int32_t mask);
    static void setpointermask(int32_t mask);
    static int32_t motionplusstatus();
    // The pointer and keyboard steps that follow the remote step of a frame.
    static void pointerstep();

    // HOME menu and strap screens (ktx3_wii_home.cpp).
    static void preloadhomemenu(int32_t value);
    static void displaysplashscreen(int32_t mode);

    // Extension options (ktx3_wii_option.cpp).
    static int32_t extgetint(int32_t id);
    static float extgetfloat(int32_t id);
    static void* extgetvoid(int32_t id);
    static void extsetint(int32_t id, int32_t value);
    static void extsetfloat(int32_t id, float value);
    static void extsetvoid(int32_t id, void* pointer);
    static void extrun(int32_t id);

    static void filereadasync(zu_tdriverfile* file, void* buffer, int32_t count);
    static int32_t fileisasyncready();
    static void checkdvderror();
    static void convertnamefromfilesystem(char* name);

    // The two engine heaps (handles of the heap manager) and the display buffers.
    static void* getmem1heap() { return ptr_tcppdriverglobal.mem1heap; }
    static void* getmem2heap() { return ptr_tcppdriverglobal.mem2heap; }
    static const zu_trendermode& getrendermode() { return ptr_tcppdriverglobal.rendermode; }

    // Disc error reporting (the extension options set these).
    static void setdiscerrorcallback(zu_tdiscerrorcallback callback);
    static void setdisccleared(zu_tdiscclearedcallback callback);
    static void setsimulatederror(int32_t code);
    static void setflags(uint32_t flags);
    static uint32_t getflags();

    // Back to program start: gives back what the back end holds, clears the record.
    static void reset();
};

// Start and stop hooks of the driver, and the back end's install and uninstall.
void zu_driver_install();
void zu_driver_startdriver(void* parameter);
void zu_driver_stopdriver();
[[noreturn]] void zu_driver_uninstall();
// Completion of a disc transfer (run by the platform).
void zu_driver_filereadcallback(int64_t result, void* user);

// The connection check of one remote channel: 1 when it may be used, 0 when
// it has a fault that is not shown now, -1 when the fault was just shown
// through the remote error callback (ktx3_wii_remote.cpp).
int32_t zu_driver_checkpaderror(int32_t channel, host::RemoteSample* buffer);
// Opens the HOME menu and returns when the player goes back to the game
// (ktx3_wii_home.cpp).
void zu_driver_homemenu();
