// Host error loops: one frame of the console's modal error screens on demand.
//
// On the console a disc, remote or flash-memory fault puts the program into a
// modal loop that draws the error screen once per frame until the fault is
// cleared. The driver's back end lends the host one frame of such a loop (the
// frame hook: it calls the error callback the program registered for the
// kind, with the code, exactly as its own loop does each frame), so a test can
// run the screens frame by frame without making the fault happen and without
// staying in the loop.
//
// Test control: errorLoopRunFrame runs one frame and counts it. Reset drops
// the hook and the count; the back end lends its frame again when it is
// installed.
#pragma once
#include <cstdint>

namespace host {

enum ErrorLoopKind : int32_t {
    kErrorLoopDisc = 0,    // code: the drive state shown (2 reading, 4 no disc, 6 wrong disc, 11 retry, -1 fatal)
    kErrorLoopRemote = 1,  // code: the remote error (-1, -3, -4, -7, -16)
    kErrorLoopFlash = 2,   // code: the flash result the callback reads back (-4, -64, ...)
};

// One frame of the loop of a kind with a code; answers false when the kind
// has no callback registered.
using ErrorLoopFrame = bool (*)(ErrorLoopKind kind, int32_t code);

// Set by the driver's back end (null takes it away).
void errorLoopSetHook(ErrorLoopFrame hook);
ErrorLoopFrame errorLoopHook();

// Runs one frame; false (and no frame counted) when there is no hook or the
// kind has no callback.
bool errorLoopRunFrame(ErrorLoopKind kind, int32_t code);
// Frames run so far.
uint64_t errorLoopFrames();

void errorLoopReset();

}  // namespace host
