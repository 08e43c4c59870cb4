// Script tool chain: the run-time error report and the debugger entry.
//
// STAND-IN: only the two services the script machine calls exist so far;
// loading with the tool chain, compiling, packing and the command shell come
// with the tool chain itself. The error report is complete. The debugger's
// window and text listing need the toolkit: until the toolkit registers them,
// an interface registered with zu_kostools_setdebugger answers for it, and
// with none registered the debugger answers "Run".
#pragma once
#include <cstdint>

struct zu_tkos;

// Prints the run-time error report for the script being run (the class and
// its source line, the native source file and line) and asks the interpreter
// to stop before its next instruction.
void zu_kostools_error(const char* file, int32_t line);

// The debugger's answer to a stop at the instruction of the class:
// ZU_KOS_DEBUG_TRACEINTO, _TRACEOVER, _RUN or _TERMINATE.
int32_t zu_kostools_debugger(zu_tkos* klass, int32_t index);

// ---- registration (upper floors) ----
using zu_tkostoolsdebugger = int32_t (*)(zu_tkos* klass, int32_t index);
// The interface that answers for the debugger (null: none). The registration
// outlives the resets.
void zu_kostools_setdebugger(zu_tkostoolsdebugger debugger);
