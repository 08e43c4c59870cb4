// Window toolkit: its state record, installation, theme colours and the
// console.
//
// The toolkit keeps everything it holds between calls in one record,
// zu_twinbox: the five theme colours, its fonts (zu_winboxfont.h), 25 skin
// bitmaps, the menu bar's paging, the console history, the volume and
// directory current at installation, the shared selection list and a few
// words that dialogs keep between calls. The module's own files read the
// record directly; other modules use the functions.
//
// Installation (the kernel calls it once, with the engine's built-in pack
// mounted, zu_kestrune_filebuffer.h) loads the skins, the pointer cursor and
// the four built-in fonts from "winbox/" files; the toolkit counts as
// installed while its logo skin is loaded, and every operation that needs it
// installed tests exactly that. A missing logo makes installation fail at
// once (-1) with only the console buffers allocated; any other missing skin or
// font is not reported (its slot stays null; a missing font lets the later
// ones take lower indices). Removal frees what installation made and puts back
// the saved volume and directory; a second removal, or one after a failed
// installation, does nothing.
//
// What lower floors reach of the toolkit is registered by its link step
// (zu_winbox_link) and outlives removals and resets: the console view of the
// report sink, the font registry of the bitmaps' text drawing, the text
// documents of the field trees, line readers and script machine
// (zu_field_settext), and the font printer and theme colour 4 of the
// profiler's 2D display (zu_profile_settoolkit). None of them needs the
// toolkit installed: without fonts the printer draws nothing, and documents
// need no skins. Only the console history is registered at installation and
// removed at removal.
//
// Console. Every module prints its notes and errors through the report sink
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
// The history is a shifting buffer: line 0 is the oldest, line 499 the
// newest; a new line moves lines 1 to 499 one step towards 0 and clears line
// 499. A line shorter than 70 characters ends with a zero byte, a line of
// exactly 70 has none. Only the first 511 characters of a text reach the
// history; a line feed ends the line, a carriage return is skipped. The
// history buffers live from installation to removal; removal clears their
// pointers in the record, so nothing reads them afterwards.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_twinboxfont;

namespace zu_winboxlayout {
constexpr int32_t kConsoleLines = 500;
constexpr int32_t kConsoleColumns = 70;
constexpr int32_t kSkins = 25;
constexpr int32_t kThemeColors = 5;
constexpr int32_t kTextSize = 512;  // engine text buffers: 511 characters and the terminator
}  // namespace zu_winboxlayout

// Skin slots of the record, in record order.
enum : int32_t {
    ZU_WINBOX_SKIN_LOGO = 0,
    ZU_WINBOX_SKIN_WINBACKGROUND,
    ZU_WINBOX_SKIN_MAINMENU,
    ZU_WINBOX_SKIN_SUBMENUSELECT,
    ZU_WINBOX_SKIN_ICONS,
    ZU_WINBOX_SKIN_WINBUTTON,
    ZU_WINBOX_SKIN_WINBORDERLEFT,
    ZU_WINBOX_SKIN_WINBORDERRIGHT,
    ZU_WINBOX_SKIN_WINBORDERBOTTOM,
    ZU_WINBOX_SKIN_BUTTON,
    ZU_WINBOX_SKIN_TOGGLEBUTTON,
    ZU_WINBOX_SKIN_HSCROLLER,
    ZU_WINBOX_SKIN_HCURSOR,
    ZU_WINBOX_SKIN_VSCROLLER,
    ZU_WINBOX_SKIN_VCURSOR,
    ZU_WINBOX_SKIN_COLORPCK,
    ZU_WINBOX_SKIN_PROGRESSBAR,
    ZU_WINBOX_SKIN_CHECKBOX,
    ZU_WINBOX_SKIN_SLIDER,
    ZU_WINBOX_SKIN_SPINNER,
    ZU_WINBOX_SKIN_DROPLIST,
    ZU_WINBOX_SKIN_BUTTONUP,
    ZU_WINBOX_SKIN_BUTTONDOWN,
    ZU_WINBOX_SKIN_BUTTONLEFT,
    ZU_WINBOX_SKIN_BUTTONRIGHT,
};

// Draw type handed to the pointer module with the toolkit's cursor.
constexpr int32_t ZU_WINBOX_CURSORDRAWTYPE = 10;

// One theme colour: the packed RGB565 value and its components (0-255).
struct zu_twinboxcolor {
    int32_t packed;
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
};

struct zu_twinbox {
    zu_twinboxcolor color[zu_winboxlayout::kThemeColors];
    int32_t nbfont;                              // registered toolkit fonts
    zu_twinboxfont* font;                        // nbfont entries, owned
    zu_tbitmap* skins[zu_winboxlayout::kSkins];  // skin 0 is the logo: installed while loaded
    int32_t menupage;                            // page of menu titles the menu bar shows
    int32_t menutitles;                          // menu titles per page
    char* consoletext;                           // 500 lines of 70 bytes
    uint16_t* consolecolors;                     // 500 RGB565 colours, one per line
    int32_t consolefirstline;                    // first history line the console views show
    char savedvolume[zu_winboxlayout::kTextSize];
    char saveddirectory[zu_winboxlayout::kTextSize];
    int32_t nbselect;                            // entries of the shared selection list
    void* select;                                // the shared selection list (its dialogs own the layout)
    int32_t startupcursorx;                      // where the source editor opens its cursor
    int32_t startupcursory;
    int32_t editorwords[2];                      // the source editor's words between calls
    int32_t fielddepth;                          // nesting depth of the field-tree editor
};
extern zu_twinbox ptr_twinbox;

// Installs the toolkit: 0, or -1 when the logo skin "winbox/logokestrune.bpk"
// cannot be loaded.
int32_t zu_winbox_install();
// Removes the toolkit; nothing when it is not installed.
void zu_winbox_uninstall();
// 1 while the logo skin is loaded.
int32_t zu_winbox_isinstalled();
// The packed RGB565 value of theme colour 0 ... 4, installed or not.
int32_t zu_winbox_getcolor0();
int32_t zu_winbox_getcolor1();
int32_t zu_winbox_getcolor2();
int32_t zu_winbox_getcolor3();
int32_t zu_winbox_getcolor4();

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

// Removes the toolkit and frees whatever a failed installation left behind:
// the program-start state.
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
