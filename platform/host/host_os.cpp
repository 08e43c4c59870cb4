/*
 * Ends the process on a platform stop and lends out two anonymous memory mappings, each with a
 * heap over it. Stops meet in halt, which chooses between throwing, aborting and exiting from
 * flags set beforehand. The arena queries share arenaState, which maps on first demand or, for the
 * look-only queries, leaves an unmapped arena alone. osReset returns both the flags and the arenas
 * to their start, after which pointers into the old mappings are dead.
 */
#include "host/host_os.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_config.h"
#include "host/host_debug.h"

namespace host {

// ---- halt hook ----

namespace {
bool s_haltThrows = false;
bool s_haltAborts = false;
bool s_outputFailed = false;
}

void setHaltThrows(bool on) { s_haltThrows = on; }
bool haltThrows() { return s_haltThrows; }
void setHaltAborts(bool on) { s_haltAborts = on; }
void noteOutputFailure() { s_outputFailed = true; }
bool outputFailed() { return s_outputFailed; }

void halt(int code, const char* reason)
{
    // The code changes before the throw and the exit, so both report 89 rather than 0 after a
    // failed output.
    if (code == kHaltStop && s_outputFailed) code = kHaltOutput;
    if (s_haltThrows) throw HaltError(code, reason ? reason : "");
    if (code != kHaltStop) std::fprintf(stderr, "halt %d: %s\n", code, reason ? reason : "");
    if (s_haltAborts && code != kHaltStop) std::abort();
    // _Exit runs no exit handlers and need not flush streams, so buffered output could be lost
    // without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

void panic(const char* message)
{
    debugWrite(message ? message : "");
    halt(kHaltPanic, message);
}

// ---- memory arenas ----

namespace {
struct ArenaState {
    Arena arena;
    Heap* heap = nullptr;
    bool tried = false;
};
ArenaState s_arenas[2];

uint64_t configuredSize(int index)
{
    return index == kArena1 ? config().arena1Size : config().arena2Size;
}

ArenaState* arenaState(int index, bool map)
{
    if (index != kArena1 && index != kArena2) return nullptr;
    ArenaState& s = s_arenas[index];
    if (!s.tried && map) {
        // Set before the attempt, so a zero size, an oversized one or a failed mmap is not tried
        // again until osReset.
        s.tried = true;
        uint64_t size = configuredSize(index);
        if (size > 0 && size <= kMaxArenaSize) {
            void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
                // The heaps carved from an arena are walked at random (block
                // headers and their neighbours' all over a live set of many
                // megabytes): large pages, where the system gives them, spare
                // most of the address translations. Only a hint: the pages
                // read and behave the same either way.
                madvise(p, size, MADV_HUGEPAGE);
#endif
                s.arena.base = static_cast<uint8_t*>(p);
                s.arena.size = size;
                s.heap = new Heap(s.arena.base, size);
            }
        }
    }
    return &s;
}
}  // namespace

Arena arena(int index)
{
    ArenaState* s = arenaState(index, true);
    return s ? s->arena : Arena{};
}

Heap* arenaHeap(int index)
{
    ArenaState* s = arenaState(index, true);
    return s ? s->heap : nullptr;
}

Heap* arenaHeapIfMapped(int index)
{
    ArenaState* s = arenaState(index, false);
    return s ? s->heap : nullptr;
}

bool arenaContains(int index, const void* p)
{
    ArenaState* s = arenaState(index, false);
    return s && s->heap && s->heap->contains(p);
}

void osReset()
{
    for (auto& s : s_arenas) {
        // The heap goes first, while the memory it manages is still mapped.
        delete s.heap;
        if (s.arena.base) munmap(s.arena.base, s.arena.size);
        s = ArenaState{};
    }
    s_haltThrows = false;
    s_haltAborts = false;
    s_outputFailed = false;
}

}  // namespace host
