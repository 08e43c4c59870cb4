// Host operating-system services: the halt hook and the memory arenas with
// the heaps over them (the heaps are in host_heap.h, the debug-output sink in
// host_debug.h).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/host_heap.h"

namespace host {

// ---- halt hook ----

// Thrown by the halt hook in test mode, so a test can assert a platform stop
// that never returns instead of hanging or exiting.
struct HaltError : std::runtime_error {
    int code;
    HaltError(int c, const std::string& why) : std::runtime_error(why), code(c) {}
};

// Distinct exit codes of the platform stops.
enum HaltCode : int {
    kHaltStop = 0,        // orderly end of the program (the driver's stop)
    kHaltUsage = 2,       // the command line or the environment was refused
    kHaltOutput = 89,     // an orderly end, but an output the run was asked for was not written
    kHaltExit = 90,       // the program asked to end (never returns on the console)
    kHaltException = 91,  // forced stop after a failed assertion
    kHaltPanic = 92,      // fatal platform stop
    kHaltFatal = 93,      // fatal engine error (memory)
    kHaltRestart = 94,    // the console restarts the program (reset button)
    kHaltShutdown = 95,   // the console switches off (power button)
    kHaltMenu = 96,       // back to the console's system menu (HOME menu choice)
    kHaltWatchdog = 97,   // a modal loop waited for input that never came (headless run)
    kHaltDataManager = 98,  // the program leaves for the console's save-data manager
};

// Every platform stop that never returns goes through here: the program exits
// with the code; in test mode the hook throws HaltError instead.
[[noreturn]] void halt(int code, const char* reason);

// The orderly stop (kHaltStop) ends the program with kHaltOutput instead of 0
// once an output the run was asked for (screenshot, frame dump) could not be
// written; the reason has been reported where it happened.
void noteOutputFailure();
bool outputFailed();

// Fatal platform stop: prints the message on the debug output as it stands,
// then halts with kHaltPanic.
[[noreturn]] void panic(const char* message);

// Test mode switch (the test fixture turns it on).
void setHaltThrows(bool on);
bool haltThrows();
// Fuzzing switch: every stop other than the orderly one aborts the process
// after printing its reason, so that the fuzzer keeps the input that led
// there. Test mode wins over it.
void setHaltAborts(bool on);

// ---- memory arenas ----

// The console's two main memory ranges. Each is mapped on first use with the
// size the configuration gives (0: the arena does not exist) and carries one
// heap over its whole range. The mapping asks for large pages where the
// system has them.
enum ArenaIndex : int { kArena1 = 0, kArena2 = 1 };

struct Arena {
    uint8_t* base = nullptr;
    uint64_t size = 0;
};

// The arena (mapping it if needed); an empty arena when its size is 0 or
// the mapping failed.
Arena arena(int index);
// The heap over the whole arena; null when the arena does not exist.
Heap* arenaHeap(int index);
// True when p lies in an arena that is mapped now (it never maps one).
bool arenaContains(int index, const void* p);
// The heap of an arena that is mapped now, or null (it never maps one).
Heap* arenaHeapIfMapped(int index);

// Unmaps both arenas (every block in them is gone) and restores the halt mode.
void osReset();

}  // namespace host
