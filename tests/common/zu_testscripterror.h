// The script machine's run-time error reports, read back from the console
// lines. A twin or a native function that refuses its arguments (a null
// handle, a bad index) prints one report (zu_kostools_error):
//     Kos execution error detected:
//       Error KOS namespace:"<class>"
//       Error KOS line:<script line>
//       Error C file:"<native source>"
//       Error C line:<native line>
// and the script stops. These helpers read the reports printed since the
// console lines were last cleared.
// Plain C++ over the host layer (no test framework).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct zu_testscripterror {
    std::string klass;    // the running class
    int32_t kosline = 0;  // its source line
    std::string source;   // the native source that refused (the module's name)
    int32_t line = 0;     // the line in it
};

// The reports since the last clear, in order.
std::vector<zu_testscripterror> zu_test_scripterrors();
// How many of them name the native source.
int32_t zu_test_scripterrorcount(const std::string& source);
// The native line of the first of them (0 when none).
int32_t zu_test_scripterrorline();
