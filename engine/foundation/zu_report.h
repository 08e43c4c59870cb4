// The report sink: where every module's notes and errors go.
//
// It lives on the ground floor so that every module reports downward. A
// printed text goes three ways:
//   1. always to the driver's debug output as one line, unchanged (never used
//      as a format);
//   2. to the console history, through the toolkit's import table
//      (zu_toolkitimports.h): the console keeps it while the toolkit is
//      installed;
//   3. for the logged printers, to the log file, through the system log's
//      import table (zu_syslogimports.h): "console.log", written while the
//      log switch is on.
// Direct printing skips the log file. A null text prints as an empty line.
//
// The assertion path, the memory manager's fatal report and its id callback
// also show the console and wait for the user: the toolkit's import table
// gives the console's direct view, the pointer's (zu_pointerimports.h) the
// answer (go on or stop). Headless nobody can answer: the answer is "go on"
// unless the host configuration asks to halt (--assert=halt, which the tests
// set); then the pointer answers, and without it the answer is "stop".
//
// The texts of the repeated messages are written once here, each by its own
// helper; the console colours have their names here.
#pragma once
#include <cstdint>

// Console colours (RGB565).
namespace zu_color {
constexpr uint16_t kBlack = 0x0000;    // plain notes
constexpr uint16_t kDarkRed = 0x8000;  // loader errors of the chunk formats and archives
constexpr uint16_t kRed = 0xF800;      // bitmap errors
constexpr uint16_t kWhite = 0xFFFF;    // profiler lines
}  // namespace zu_color

// One console line in black, then the log file.
void zu_report_print(const char* text);
// The same in an RGB565 colour.
void zu_report_printcolor(const char* text, uint16_t color);
// Debug output and history only (no log file).
void zu_report_printdirect(const char* text, uint16_t color);
// The modal message box (headless: the driver's debug output).
void zu_report_message(const char* text);
// One line for the direct console and the message box at once: the history
// gets it, and the debug output once (the box's), not once for each.
void zu_report_printdirectmessage(const char* text, uint16_t color);
// Shows the last console lines and waits for a press of pointer device 0.
void zu_report_showconsole();
// After the console view: 1 to go on, 0 to stop (see above).
int32_t zu_report_askcontinue();

// ---- repeated messages ----
// The chunk and file messages of the loaders, in dark red:
//   "<function>() error: [<tag>] not found!"
//   "<function>() error: [<tag>] not found in [<parent>]!" (a parent given)
void zu_report_chunknotfound(const char* function, const char* tag, const char* parent = nullptr);
//   "<function>() error: [<tag>] damaged!" / "... damaged in [<parent>]!"
void zu_report_chunkdamaged(const char* function, const char* tag, const char* parent = nullptr);
//   "<function>() error: [<tag>] not loaded in [<parent>]!": the child chunk is
//   there but its own reader refused it.
void zu_report_chunknotloaded(const char* function, const char* tag, const char* parent);
//   "<function>() warning: [<tag>] not found in [<parent>]!": an optional
//   child chunk is missing and the loader goes on.
void zu_report_chunkoptional(const char* function, const char* tag, const char* parent);
//   "<function>() error: [<tag>] <what>": a fault of its own (what carries
//   its own ending).
void zu_report_chunkerror(const char* function, const char* tag, const char* what);
// The forms of a named file: the line ends with ':' instead of '!' and the
// path follows on its own line.
//   "<function>() error: [<tag>] not found:" / "... not found in [<parent>]:"
void zu_report_filechunknotfound(const char* function, const char* tag, const char* parent, const char* path);
//   "<function>() error: [<tag>] damaged in [<parent>]:"
void zu_report_filechunkdamaged(const char* function, const char* tag, const char* parent, const char* path);
//   "<function>() error: obsolete version found:": the file's version is
//   older than any the loader reads.
void zu_report_fileobsolete(const char* function, const char* path);
// The path of a file whose chunk a message above named, on its own line.
void zu_report_filepath(const char* path);
// Writes "<function>() error: [<tag>] not found!" (or "damaged!") into text
// (size bytes, cut to fit), for the reports that print it their own way.
void zu_report_chunkline(char* text, int32_t size, const char* function, const char* tag, bool damaged);
// "<function>() error: a size of <bytes> bytes is more than the memory
// holds!" in dark red: a file declares a size the heap cannot hold, which the
// loaders treat as damage.
void zu_report_toolarge(const char* function, int64_t bytes);
// "<function>: out of memory" in the colour (red unless said otherwise).
void zu_report_outofmemory(const char* function, uint16_t color = zu_color::kRed);

// The same messages answering the caller's failure value, so that a loader
// reports and gives up in one line: return zu_report_chunkdamaged(nullptr,
// "zu_light_loadchunck", "LIGH");
template <class R>
R zu_report_chunknotfound(R failure, const char* function, const char* tag, const char* parent = nullptr)
{
    zu_report_chunknotfound(function, tag, parent);
    return failure;
}

template <class R>
R zu_report_chunkdamaged(R failure, const char* function, const char* tag, const char* parent = nullptr)
{
    zu_report_chunkdamaged(function, tag, parent);
    return failure;
}

template <class R>
R zu_report_chunknotloaded(R failure, const char* function, const char* tag, const char* parent)
{
    zu_report_chunknotloaded(function, tag, parent);
    return failure;
}

template <class R>
R zu_report_chunkerror(R failure, const char* function, const char* tag, const char* what)
{
    zu_report_chunkerror(function, tag, what);
    return failure;
}

template <class R>
R zu_report_filechunknotfound(R failure, const char* function, const char* tag, const char* parent, const char* path)
{
    zu_report_filechunknotfound(function, tag, parent, path);
    return failure;
}

template <class R>
R zu_report_filechunkdamaged(R failure, const char* function, const char* tag, const char* parent, const char* path)
{
    zu_report_filechunkdamaged(function, tag, parent, path);
    return failure;
}

template <class R>
R zu_report_fileobsolete(R failure, const char* function, const char* path)
{
    zu_report_fileobsolete(function, path);
    return failure;
}

template <class R>
R zu_report_toolarge(R failure, const char* function, int64_t bytes)
{
    zu_report_toolarge(function, bytes);
    return failure;
}

template <class R>
R zu_report_outofmemory(R failure, const char* function, uint16_t color = zu_color::kRed)
{
    zu_report_outofmemory(function, color);
    return failure;
}
