#include "host/host_os.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {
bool s_haltThrows = false;
}

void setHaltThrows(bool on) { s_haltThrows = on; }
bool haltThrows() { return s_haltThrows; }

void halt(int code, const char* reason)
{
    if (s_haltThrows) throw HaltError(code, reason ? reason : "");
    std::fprintf(stderr, "halt %d: %s\n", code, reason ? reason : "");
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace host
