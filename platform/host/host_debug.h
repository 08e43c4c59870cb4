// Host debug output: the sink behind the driver's console output. Text is
// written as it stands (never used as a format). Every complete line is kept
// in an in-memory ring that tests read; echo to stderr can be switched off.
#pragma once
#include <string>
#include <vector>

namespace host {

// Appends text to the debug output; a line feed completes a line.
void debugWrite(const char* text);
// The completed lines still in the ring, oldest first.
std::vector<std::string> debugLines();
// An error the user must see: one line into the ring and onto stderr even
// while the echo is off (--quiet never hides an error).
void debugError(const char* text);
// Empties the ring (and the pending partial line).
void debugClear();
// Echo to stderr (on by default in the program, off in tests).
void setDebugEcho(bool on);
void debugReset();

}  // namespace host
