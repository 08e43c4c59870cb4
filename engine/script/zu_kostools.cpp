// Script tool chain: the run-time error report and the debugger. See
// zu_kostools.h.
//
// The debugger answers the interpreter at a stop. A registered interface
// answers first (a test's scripted answers); on a text console the listing
// around the instruction is printed and the answer is "Run"; otherwise the
// toolkit's debugger window answers (a row of the toolkit's import table,
// zu_toolkitimports.h). Without the window a stop prints the
// window's first console line and answers "Run", as closing the window does.
#include "zu_kostools.h"

#include <string>

#include "zu_driver.h"
#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_toolkitimports.h"

namespace {

// The interface that answers for the debugger (registrations outlive the resets).
zu_tkostoolsdebugger s_debugger = nullptr;

constexpr uint16_t kCurrentColor = 0xC400;

void kostools_quoted(char* buffer, const char* prefix, const char* text)
{
    zu_str_copy(buffer, prefix);
    zu_str_append(buffer, "\"");
    zu_str_append(buffer, text);
    zu_str_append(buffer, "\"");
}

void fill(std::string& line, size_t width)
{
    if (line.size() < width) line.append(width - line.size(), ' ');
}

}  // namespace

void zu_kostools_error(const char* file, int32_t line)
{
    char name[ZU_KOS_TEXTSIZE] = "";
    int32_t scriptline = 0;
    zu_kos_getcurrentclass(name, nullptr, nullptr, &scriptline);
    char buffer[ZU_KOS_TEXTSIZE];
    zu_report_printcolor("Kos execution error detected:", zu_color::kRed);
    kostools_quoted(buffer, "  Error KOS namespace:", name);
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_report_printcolor(kosplaceline("  Error KOS line:", scriptline, koscurrentsourcefile()).c_str(), zu_color::kRed);
    kostools_quoted(buffer, "  Error C file:", file ? file : "");
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_str_copy(buffer, "  Error C line:");
    zu_str_appenddec(buffer, line);
    zu_report_printcolor(buffer, zu_color::kRed);
    zu_kos_setbreakpoint();
}

bool zu_kostools_debuggerline(zu_tkos* klass, int32_t index, char* out)
{
    char address[ZU_KOS_TEXTSIZE] = "";
    char instruction[ZU_KOS_TEXTSIZE] = "";
    char operand[ZU_KOS_TEXTSIZE] = "";
    char source[ZU_KOS_TEXTSIZE] = "";
    const int32_t result = zu_kos_disassemble(klass, index, address, instruction, operand, source);
    std::string line = address;
    fill(line, 11);
    line += " ";
    line += instruction;
    fill(line, 21);
    line += " ";
    line += operand;
    if (source[0]) {
        fill(line, 57);
        line += " ;";
        line += source;
    }
    if (line.size() > size_t(ZU_KOS_TEXTSIZE - 1)) line.resize(size_t(ZU_KOS_TEXTSIZE - 1));
    zu_str_copy(out, line.c_str());
    return result == 0;
}

int32_t zu_kostools_debuggertext(zu_tkos* klass, int32_t index)
{
    zu_report_printcolor("Breakpoint detected, disassembling:", zu_color::kRed);
    zu_kos_displaystatus();
    char line[ZU_KOS_TEXTSIZE];
    for (int32_t i = index - 20; i < index + 20; ++i) {
        zu_kostools_debuggerline(klass, i, line);
        if (i == index)
            zu_report_printcolor(line, kCurrentColor);
        else
            zu_report_print(line);
    }
    return ZU_KOS_DEBUG_RUN;
}

int32_t zu_kostools_debugger(zu_tkos* klass, int32_t index)
{
    if (s_debugger) return s_debugger(klass, index);
    if (zu_driver_isconsolemode()) return zu_kostools_debuggertext(klass, index);
    if (const auto window = zu_toolkitimports_get()->debuggerwindow) return window(klass, index);
    zu_report_printcolor("Breakpoint detected, calling debugger.", zu_color::kRed);
    return ZU_KOS_DEBUG_RUN;
}

void zu_kostools_setdebugger(zu_tkostoolsdebugger debugger) { s_debugger = debugger; }

