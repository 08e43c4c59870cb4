/*
 * Holds one hook and a count of the frames it accepted; errorLoopRunFrame passes kind and code to
 * the hook, and a missing hook or a false answer leaves the count unchanged.
 */
#include "host/host_errorloop.h"

namespace host {

namespace {

struct ErrorLoopState {
    ErrorLoopFrame hook = nullptr;
    uint64_t frames = 0;
};

ErrorLoopState s_errorLoop;

}  // namespace

void errorLoopSetHook(ErrorLoopFrame hook) { s_errorLoop.hook = hook; }
ErrorLoopFrame errorLoopHook() { return s_errorLoop.hook; }

bool errorLoopRunFrame(ErrorLoopKind kind, int32_t code)
{
    if (!s_errorLoop.hook || !s_errorLoop.hook(kind, code)) return false;
    ++s_errorLoop.frames;
    return true;
}

uint64_t errorLoopFrames() { return s_errorLoop.frames; }

void errorLoopReset() { s_errorLoop = ErrorLoopState{}; }

}  // namespace host
