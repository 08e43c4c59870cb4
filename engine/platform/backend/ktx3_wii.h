// The console back end: brings the console up for the engine, presents every
// frame, paces frames, turns the reset and power buttons into a restart or a
// shutdown, runs the disc's transfers and error states, and implements the
// console's screen, input, save data, sound voice, 3D and extension option
// operations of the driver. It registers its table with the driver port
// (zu_driverbackend.h) when it is linked. Its platform calls go to the host
// layer (platform/host).
//
// Memory:
//   driver heap      the port's (zu_driver_memalloc): the whole first arena,
//                    or the C heap with the arena's size as its budget; the
//                    heap manager's first heap
//   engine MEM1 heap all that is still allocatable in the driver heap at
//                    start, less 64 KB; a custom heap of the heap manager
//   engine MEM2 heap the whole second arena when there is one; a custom heap,
//                    primary from the end of start on
//
// Stops that never return (panic, restart, shutdown, a fatal disc error, the
// end of zu_driver_stop) go through the host halt hook.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_driverbackend.h"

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

// The back end's single global record, cleared by the back-end install.
struct zu_tcppdriverglobal {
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
    void* mem1block = nullptr;
    void* mem1heap = nullptr;
    void* mem2base = nullptr;
    void* mem2heap = nullptr;
    void* fifo = nullptr;
    zu_trendermode rendermode = {};
    void* displaybuffer[2] = {};  // first and second allocation
    // Disc: the pending asynchronous read.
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
    volatile uint32_t flags = 0;  // bit 0 reset, bit 1 power, bit 3 wait for retrace after a flush
    int32_t extparameter[2] = {};
    void* motionpluswork = nullptr;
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
    static constexpr uint32_t flagWaitRetrace = 1u << 3;

    static constexpr uint32_t fifoSize = 262144;
    static constexpr uint32_t audioWorkSize = 11904;
    static constexpr uint32_t mem1Reserve = 65536;
    static constexpr int32_t settleRetraces = 98;
    static constexpr int32_t noDiscFrameMs = 8000;

    // Registers the back end's table with the driver port.
    static void link();

    static void install();
    static void start(void* parameter);
    static void stop();
    [[noreturn]] static void uninstall();

    static void screenflush2d();
    static void screenflush3d();
    static void updatetimer();
    static void checkresetshutdown();

    // What the driver heap could still give in one block of this alignment.
    static uint32_t getallocatablesize(uint32_t alignment) { return zu_driver_memgetallocatable(alignment); }

    static void filereadasync(zu_tdriverfile* file, void* buffer, int32_t count);
    static int32_t fileisasyncready();
    static void checkdvderror();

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

    // Test control of the stand-in extension options: the answer of
    // capability id 1 to 10 (all 1 after the reset).
    static void setcapability_for_test(int32_t id, int32_t value);

    // Back to program start: drops the pending read, hands the MEM1 block back
    // to the driver port (given back after the heap manager) and clears the
    // record.
    static void reset();
};

// Completion of a disc transfer (run by the platform).
void zu_driver_filereadcallback(int64_t result, void* user);
