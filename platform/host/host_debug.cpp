#include "host/host_debug.h"

#include <cstdio>
#include <deque>

namespace host {

namespace {
constexpr size_t kRingLines = 4096;
struct DebugState {
    std::deque<std::string> lines;
    std::string partial;
    bool echo = true;
} s_debug;
}  // namespace

void debugWrite(const char* text)
{
    if (!text) return;
    if (s_debug.echo) std::fputs(text, stderr);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            s_debug.lines.push_back(std::move(s_debug.partial));
            s_debug.partial.clear();
            if (s_debug.lines.size() > kRingLines) s_debug.lines.pop_front();
        } else {
            s_debug.partial.push_back(*p);
        }
    }
}

void debugError(const char* text)
{
    if (!text) text = "";
    const bool echo = s_debug.echo;
    s_debug.echo = false;
    debugWrite(text);
    debugWrite("\n");
    s_debug.echo = echo;
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
}

std::vector<std::string> debugLines() { return {s_debug.lines.begin(), s_debug.lines.end()}; }

void debugClear()
{
    s_debug.lines.clear();
    s_debug.partial.clear();
}

void setDebugEcho(bool on) { s_debug.echo = on; }

void debugReset()
{
    debugClear();
    s_debug.echo = true;
}

}  // namespace host
