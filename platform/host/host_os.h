// Host operating-system services: the halt hook (more services follow).
#pragma once
#include <stdexcept>
#include <string>

namespace host {

// Thrown by the halt hook in test mode, so a test can assert a platform stop
// that never returns instead of hanging or exiting.
struct HaltError : std::runtime_error {
    int code;
    HaltError(int c, const std::string& why) : std::runtime_error(why), code(c) {}
};

// Distinct exit codes of the platform stops.
enum HaltCode : int {
    kHaltExit = 90,       // the program asked to end (never returns on the console)
    kHaltException = 91,  // forced stop after a failed assertion
    kHaltPanic = 92,      // fatal platform stop
    kHaltFatal = 93,      // fatal engine error (memory)
};

// Every platform stop that never returns goes through here: the program exits
// with the code; in test mode the hook throws HaltError instead.
[[noreturn]] void halt(int code, const char* reason);

// Test mode switch (the test fixture turns it on).
void setHaltThrows(bool on);
bool haltThrows();

}  // namespace host
