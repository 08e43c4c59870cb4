// The script machine's run-time error reports read back (zu_testscripterror.h).
#include "zu_testscripterror.h"

#include <cstdlib>

#include "host/host_debug.h"

namespace {

// The rest of the line after the prefix, or null when it does not start so.
const char* after(const std::string& line, const char* prefix)
{
    const std::string p = prefix;
    return line.compare(0, p.size(), p) == 0 ? line.c_str() + p.size() : nullptr;
}

// A quoted field's text (the quotes dropped).
std::string unquoted(const char* text)
{
    std::string s = text;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::vector<zu_testscripterror> zu_test_scripterrors()
{
    std::vector<zu_testscripterror> reports;
    for (const std::string& l : host::debugLines()) {
        if (l == "Kos execution error detected:") {
            reports.emplace_back();
            continue;
        }
        if (reports.empty()) continue;
        zu_testscripterror& r = reports.back();
        if (const char* v = after(l, "  Error KOS namespace:")) r.klass = unquoted(v);
        else if (const char* v = after(l, "  Error KOS line:")) r.kosline = std::atoi(v);
        else if (const char* v = after(l, "  Error C file:")) r.source = unquoted(v);
        else if (const char* v = after(l, "  Error C line:")) r.line = std::atoi(v);
    }
    return reports;
}

int32_t zu_test_scripterrorcount(const std::string& source)
{
    int32_t n = 0;
    for (const zu_testscripterror& r : zu_test_scripterrors()) n += r.source == source;
    return n;
}

int32_t zu_test_scripterrorline()
{
    const std::vector<zu_testscripterror> reports = zu_test_scripterrors();
    return reports.empty() ? 0 : reports.front().line;
}
