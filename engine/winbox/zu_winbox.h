// Window toolkit: its state record, installation, and the console.
//
// Every module prints its notes and errors through the report sink
// (zu_report.h); the console printers below are its script-visible names. A
// printed text goes three ways:
//   1. always to the driver's debug output as one line, unchanged (never used
//      as a format);
//   2. while the toolkit is installed, into the console history: the last 500
//      lines of at most 70 characters, each with its own RGB565 colour (the
//      toolkit registers the history with the sink at installation);
//   3. while the system's log switch is on (zu_sys_islogenabled), appended
//      with a line feed to "console.log" in the file layer's current
//      directory (the system services register the log file with the sink);
//      the file is opened and closed for every call, so the log is complete
//      up to the last line even when the engine stops abruptly.
//
// The history is a shifting buffer: line 0 is the oldest, line 499 the
// newest; a new line moves lines 1 to 499 one step towards 0 and clears line
// 499. A line shorter than 70 characters ends with a zero byte, a line of
// exactly 70 has none. Only the first 511 characters of a text reach the
// history; a line feed ends the line, a carriage return is skipped.
//
// The toolkit counts as installed while its logo skin is loaded. Only the
// console's share of the toolkit exists so far: the record holds the skins,
// the console buffers and the console's first shown line; installation
// allocates the console buffers and loads the logo, removal frees both.
#pragma once
#include <cstdint>

struct zu_tbitmap;

namespace zu_winboxlayout {
constexpr int32_t kConsoleLines = 500;
constexpr int32_t kConsoleColumns = 70;
constexpr int32_t kSkins = 25;
}  // namespace zu_winboxlayout

struct zu_twinbox {
    zu_tbitmap* skins[zu_winboxlayout::kSkins];  // skin 0 is the logo: installed while loaded
    char* consoletext;                           // 500 lines of 70 bytes
    uint16_t* consolecolors;                     // 500 RGB565 colours, one per line
    int32_t consolefirstline;                    // first history line the console views show
};

// Installs the toolkit: 0, or -1 when the logo skin "winbox/logokestrune.bpk"
// cannot be loaded (the toolkit then stays not installed, while the console
// buffers stay allocated).
int32_t zu_winbox_install();
// Removes the toolkit; nothing when it is not installed.
void zu_winbox_uninstall();
int32_t zu_winbox_isinstalled();

// Prints the text as one console line in black, then appends it to the log.
void zu_winbox_printconsol(const char* text);
// The same in an RGB565 colour.
void zu_winbox_printcolorconsol(const char* text, uint16_t color);
// Debug output and history only (no log file).
void zu_winbox_printdirectconsol(const char* text, uint16_t color);
// The number of history lines: 500.
int32_t zu_winbox_getconsolnbline();
// Copies history line index into buffer (71 bytes: the 70 characters and a
// terminator) and its colour into *color. An index not below 500 (taken
// unsigned, so negative ones too) or a history that is not there gives an
// empty text and colour 0. Null outputs are skipped.
void zu_winbox_getconsolline(int32_t index, char* buffer, int32_t* color);

// Shows the last console lines and waits for a press of pointer device 0.
void zu_winbox_directconsol();

// Test control until bitmap files load: hands a bitmap in as the logo skin
// (the record takes it over), which makes the toolkit count as installed.
void zu_winbox_setlogo_for_test(zu_tbitmap* logo);

// Removes the toolkit and frees whatever a failed installation left behind.
void zu_winbox_reset();

// Registers what lower floors reach of the toolkit: the console view of the
// report sink, the font registry of the bitmaps' text drawing and the text
// documents of the field trees.
void zu_winbox_link();

// Class facade.
class zu_winbox {
public:
    static void printconsol(const char* text) { zu_winbox_printconsol(text); }
};
