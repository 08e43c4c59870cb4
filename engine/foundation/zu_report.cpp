/*
 * Sends notes and errors to the debug output, the console history and the log file, and builds the
 * fixed wording of the loaders' messages. Printing is layered: the coloured printer calls the
 * direct one, which feeds debug output and history, then adds the log. The chunk messages are
 * composed by one formatter and leave through one dark red printer. History, log, console view and
 * user's answer are reached through import tables looked up at each call, and a null row is
 * skipped.
 */
#include "zu_report.h"

#include <string>

#include "zu_driver.h"
#include "zu_pointerimports.h"
#include "zu_syslogimports.h"
#include "zu_toolkitimports.h"


void zu_report_printdirect(const char* text, uint16_t color)
{
    // Replaced before either sink sees it, so both receive the same empty line for a null text.
    if (!text) text = "";
    // The debug output gets the whole text whatever is registered.
    zu_driver_printconsol(text);
    if (const auto history = zu_toolkitimports_get()->history) history(text, color);
}

void zu_report_print(const char* text) { zu_report_printcolor(text, zu_color::kBlack); }

void zu_report_printcolor(const char* text, uint16_t color)
{
    zu_report_printdirect(text, color);
    // The null test is needed again: zu_report_printdirect replaced only its own copy of the
    // pointer, and text here is still the caller's.
    if (const auto log = zu_syslogimports_get()->log) log(text ? text : "");
}

void zu_report_message(const char* text) { zu_driver_messagebox(text); }

void zu_report_printdirectmessage(const char* text, uint16_t color)
{
    if (!text) text = "";
    // History is fed directly because zu_report_printdirect would also write the debug output,
    // which a headless message box writes itself.
    if (const auto history = zu_toolkitimports_get()->history) history(text, color);
    zu_report_message(text);
}

void zu_report_showconsole()
{
    if (const auto view = zu_toolkitimports_get()->consoleview) view();
}

int32_t zu_report_askcontinue()
{
    // Headless nobody can answer the view: the run goes on, as a user
    // choosing to go on would, unless the host is told to halt instead; then
    // the pointer answers (and, never pressed, stops the program).
    if (!zu_driver_getasserthalt()) return 1;
    const auto answer = zu_pointerimports_get()->answer;
    return answer ? answer() : 0;
}

namespace {

// "<function>() <level>: [<tag>] <what>[ in [<parent>]]<end>"
std::string chunkline(const char* function, const char* level, const char* tag, const char* what, const char* parent,
                      char end)
{
    // With "f", "error", "LIGH", "damaged", "SCEN" and '!' the result is "f() error: [LIGH]
    // damaged in [SCEN]!". Only parent may be null; the other strings are joined unchecked.
    std::string line = std::string(function) + "() " + level + ": [" + tag + "] " + what;
    if (parent) line = line + " in [" + parent + "]";
    return line + end;
}

void darkred(const std::string& line) { zu_report_printcolor(line.c_str(), zu_color::kDarkRed); }

}  // namespace

void zu_report_chunknotfound(const char* function, const char* tag, const char* parent)
{
    darkred(chunkline(function, "error", tag, "not found", parent, '!'));
}

void zu_report_chunkdamaged(const char* function, const char* tag, const char* parent)
{
    darkred(chunkline(function, "error", tag, "damaged", parent, '!'));
}

void zu_report_chunknotloaded(const char* function, const char* tag, const char* parent)
{
    darkred(chunkline(function, "error", tag, "not loaded", parent, '!'));
}

void zu_report_chunkoptional(const char* function, const char* tag, const char* parent)
{
    darkred(chunkline(function, "warning", tag, "not found", parent, '!'));
}

void zu_report_chunkerror(const char* function, const char* tag, const char* what)
{
    darkred(std::string(function) + "() error: [" + tag + "] " + what);
}

void zu_report_filechunknotfound(const char* function, const char* tag, const char* parent, const char* path)
{
    // Printed as two separate lines, so history and log each take the path as its own entry; a
    // null path gives an empty one.
    darkred(chunkline(function, "error", tag, "not found", parent, ':'));
    zu_report_filepath(path);
}

void zu_report_filechunkdamaged(const char* function, const char* tag, const char* parent, const char* path)
{
    darkred(chunkline(function, "error", tag, "damaged", parent, ':'));
    zu_report_filepath(path);
}

void zu_report_fileobsolete(const char* function, const char* path)
{
    darkred(std::string(function) + "() error: obsolete version found:");
    zu_report_filepath(path);
}

void zu_report_filepath(const char* path) { zu_report_printcolor(path, zu_color::kDarkRed); }

void zu_report_chunkline(char* text, int32_t size, const char* function, const char* tag, bool damaged)
{
    // A size of 0 or less must stop here, since size - 1 below would turn into a huge unsigned
    // length.
    if (!text || size <= 0) return;
    const std::string line = chunkline(function, "error", tag, damaged ? "damaged" : "not found", nullptr, '!');
    // One byte is kept for the terminator: with size 12, at most 11 characters are copied and the
    // zero goes to text[11].
    const size_t n = line.size() < size_t(size - 1) ? line.size() : size_t(size - 1);
    line.copy(text, n);
    // std::string::copy writes no terminator of its own.
    text[n] = 0;
}

void zu_report_outofmemory(const char* function, uint16_t color)
{
    const std::string line = std::string(function) + ": out of memory";
    zu_report_printcolor(line.c_str(), color);
}

void zu_report_toolarge(const char* function, int64_t bytes)
{
    // The count stays 64-bit up to the text, so a declared size of 5000000000 is printed whole.
    const std::string line =
        std::string(function) + "() error: a size of " + std::to_string(bytes) + " bytes is more than the memory holds!";
    zu_report_printcolor(line.c_str(), zu_color::kDarkRed);
}
