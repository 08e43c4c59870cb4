// STAND-IN of the script tool chain: see zu_kostools.h.
#include "zu_kostools.h"

#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_report.h"
#include "zu_str.h"

namespace {

// The interface that answers for the debugger, registered from above (it
// outlives the resets; the tool chain keeps no state of its own yet).
zu_tkostoolsdebugger s_debugger = nullptr;

void quoted(char* buffer, const char* prefix, const char* text)
{
    zu_str_copy(buffer, prefix);
    zu_str_append(buffer, "\"");
    zu_str_append(buffer, text);
    zu_str_append(buffer, "\"");
}

}  // namespace

void zu_kostools_error(const char* file, int32_t line)
{
    char name[ZU_KOS_TEXTSIZE] = "";
    int32_t scriptline = 0;
    zu_kos_getcurrentclass(name, nullptr, nullptr, &scriptline);
    char buffer[ZU_KOS_TEXTSIZE];
    zu_report_printcolor("Kos execution error detected:", zu_color::kRed);
    quoted(buffer, "  Error KOS namespace:", name);
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_str_copy(buffer, "  Error KOS line:");
    zu_str_appenddec(buffer, scriptline);
    zu_report_printcolor(buffer, zu_color::kRed);
    quoted(buffer, "  Error C file:", file ? file : "");
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_str_copy(buffer, "  Error C line:");
    zu_str_appenddec(buffer, line);
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_kos_setbreakpoint();
}

int32_t zu_kostools_debugger(zu_tkos* klass, int32_t index)
{
    if (s_debugger) return s_debugger(klass, index);
    return ZU_KOS_DEBUG_RUN;
}

void zu_kostools_setdebugger(zu_tkostoolsdebugger debugger) { s_debugger = debugger; }
