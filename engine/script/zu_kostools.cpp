// STAND-IN of the script tool chain: see zu_kostools.h.
#include "zu_kostools.h"

#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_str.h"

namespace {

struct zu_tkostools {
    zu_tkostoolsdebugger debugger;
};
zu_tkostools ptr_tkostools;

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
    kosreport("Kos execution error detected:", ZU_KOS_COLOR_ERROR);
    quoted(buffer, "  Error KOS namespace:", name);
    kosreport(buffer, ZU_KOS_COLOR_ERROR);
    zu_str_copy(buffer, "  Error KOS line:");
    zu_str_appenddec(buffer, scriptline);
    kosreport(buffer, ZU_KOS_COLOR_ERROR);
    quoted(buffer, "  Error C file:", file ? file : "");
    kosreport(buffer, ZU_KOS_COLOR_ERROR);
    zu_str_copy(buffer, "  Error C line:");
    zu_str_appenddec(buffer, line);
    kosreport(buffer, ZU_KOS_COLOR_ERROR);
    zu_kos_setbreakpoint();
}

int32_t zu_kostools_debugger(zu_tkos* klass, int32_t index)
{
    if (ptr_tkostools.debugger) return ptr_tkostools.debugger(klass, index);
    return ZU_KOS_DEBUG_RUN;
}

void zu_kostools_setdebugger(zu_tkostoolsdebugger debugger) { ptr_tkostools.debugger = debugger; }

void zu_kostools_reset() { ptr_tkostools = zu_tkostools{}; }
