// Host debug output: the sink behind the driver's console output. Text is
// written as it stands (never used as a format). Every complete line is kept
// in an in-memory ring that tests read; echo to stderr can be switched off.
//
// The text console: a program that talks to a terminal (the script shell's
// program, compil) turns it on. The driver then runs in text-console mode,
// the echo goes to stdout (errors stay on stderr) and the console's line
// input reads standard input, or the lines a test scripted. The console
// itself has no text console: off by default and after debugReset.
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

void setTextConsole(bool on);
bool textConsole();
// Shows the prompt on stdout and reads one line (its line end dropped) of
// standard input, or of the script. An empty line is passed over and the
// prompt shown again, as a terminal's shell does. False at the end of the
// input, or while the text console is off.
bool textConsoleReadLine(const char* prompt, std::string* line);
// Test control: the console's input is these lines (added to those scripted
// before); standard input is not read while a script is set.
void textConsoleScriptInput(const std::vector<std::string>& lines);

}  // namespace host
