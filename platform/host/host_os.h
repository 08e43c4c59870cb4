// Host operating-system services: the halt hook, the memory arenas and the
// heaps over them. (The debug-output sink is in host_debug.h.)
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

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

// ---- heaps ----

// A heap over one range of memory: first fit in address order, blocks aligned
// to kHeapGrain and rounded up to it, free neighbours merged. The bookkeeping
// lives outside the range, so a block overrun cannot damage it.
class Heap {
public:
    static constexpr uint64_t kHeapGrain = 16;

    Heap(uint8_t* base, uint64_t size);

    // A block of at least size bytes aligned to align (a power of two, at
    // least the grain); null for size 0 or when no free range fits.
    void* alloc(uint64_t size, uint64_t align = kHeapGrain);
    // Gives a block back; null and addresses that are not blocks are ignored
    // (the result says whether a block was freed).
    bool free(void* p);
    // Grows or shrinks a block where it stands; false (block unchanged) when
    // the space after it is not free.
    bool resizeInPlace(void* p, uint64_t size);
    // Usable size of a block (the rounded size); 0 for anything else.
    uint64_t blockSize(const void* p) const;
    // The largest block that alloc could give now with this alignment.
    uint64_t largestFree(uint64_t align = kHeapGrain) const;
    uint64_t freeBytes() const;
    size_t usedCount() const { return m_used.size(); }
    bool contains(const void* p) const;
    uint8_t* base() const { return m_base; }
    uint64_t size() const { return m_size; }

private:
    using FreeIt = std::map<uint64_t, uint64_t>::iterator;
    void insertFree(uint64_t off, uint64_t len);
    // Every change of the free ranges goes through these, which keep the
    // ranges listed by size as well.
    void freeAdd(uint64_t off, uint64_t len);
    FreeIt freeErase(FreeIt it);
    void freeResize(FreeIt it, uint64_t len);
    // The first free range in address order where size bytes at the
    // alignment fit (end when none does).
    FreeIt firstFit(uint64_t need, uint64_t align);
    uint8_t* m_base;
    uint64_t m_size;
    std::map<uint64_t, uint64_t> m_free;  // offset -> length
    std::map<uint64_t, uint64_t> m_used;  // offset -> length
    // The free ranges' offsets by the bit length of their length (class k:
    // lengths from 2^k up to 2^(k+1) - 1), and which classes hold any.
    std::set<uint64_t> m_bysize[64];
    uint64_t m_sizeclasses = 0;
};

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

// Unmaps both arenas (every block in them is gone) and restores the halt mode.
void osReset();

}  // namespace host
