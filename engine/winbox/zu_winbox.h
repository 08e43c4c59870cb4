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
// What lower floors reach of the toolkit is its import table
// (zu_toolkitimports.h), set by its link step (zu_winbox_link), which
// outlives removals and resets: the console history and view of the report
// sink, the font printer and theme colour 4 of the debug displays (the heap
// picture and the profiler's 2D display), the text documents of the field
// trees, line readers and script machine, the font registry of the bitmaps'
// text drawing and the script debugger's window. None of them needs the
// toolkit installed: without fonts the printer draws nothing, and documents
// need no skins. Only the console history keeps lines from installation to
// removal, and nothing while the toolkit is not installed.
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
    int32_t editorfirstcolumn;                   // the source editor's view: first visible column
    int32_t editorfirstline;                     // and first visible line
    int32_t nbclipboard;                         // the source editor's clipboard: lines
    char* clipboard;                             // nbclipboard lines of 512 bytes (general allocator)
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

// Removes the toolkit and frees whatever a failed installation left behind:
// the program-start state.
void zu_winbox_reset();

// Registers what lower floors reach of the toolkit: the console view of the
// report sink, the font registry of the bitmaps' text drawing and the text
// documents of the field trees.
void zu_winbox_link();

// ---------------------------------------------------------------------------
// Menus (zu_winbox_menu.cpp).
//
// A menu is a list of titles, each with a list of item texts. Item i of
// title t has the code t * 256 + i + 1, the title itself t * 256, none -1; a
// pop-up list answers an item's number i + 1 (0 for none). The item
// "--------------" (compared without regard to case) is a separator; an item
// ending in '>' shows a sub-menu mark. Titles are cut to 14 characters; every
// text is at most 511 characters. All drawing is in toolkit font 2; W and H
// below are its character width and height (0 with fewer than three fonts).
// Decisions:
// - The script-only zu_winbox_rollchildmenu refuses a code whose title is not
//   one of the menu's (or a null menu): it answers 0 and draws nothing.
// - An empty item text is drawn as an empty row (never read before its start).
// ---------------------------------------------------------------------------

constexpr int32_t ZU_WINBOX_MENUNAME = 14;  // characters kept of a title
constexpr const char* ZU_WINBOX_MENUSEPARATOR = "--------------";

struct zu_twinboxmenutitle {
    char name[zu_winboxlayout::kTextSize];  // cut to 14 characters
    int32_t nbitem;
    char** item;                            // nbitem texts, each its own allocation
};

struct zu_twinboxmenu {
    int32_t nbtitle;
    zu_twinboxmenutitle* title;             // in the order the titles were added
};

zu_twinboxmenu* zu_winbox_createmenu();
// Frees the texts, item arrays, titles and the record; nothing for null.
void zu_winbox_freemenu(zu_twinboxmenu* menu);
// Adds the item under the title, creating the title when new; an item equal
// to one of the title's (other than the separator) is not added again.
void zu_winbox_addmenu(zu_twinboxmenu* menu, const char* title, const char* item);
// The item's code, the title's code for an empty item, or -1.
int32_t zu_winbox_getmenu(zu_twinboxmenu* menu, const char* title, const char* item);
// Draws the screen menu bar (with its paging) at the top of the screen.
void zu_winbox_drawmenu(zu_twinboxmenu* menu);
// Draws a title's drop-down list at (x, y).
void zu_winbox_drawsubmenu(zu_twinboxmenutitle* title, int32_t x, int32_t y);
// Modal pop-up list of the title at (x, y): the chosen row (1 to n) or 0.
int32_t zu_winbox_rollsubmenu(zu_twinboxmenutitle* title, int32_t x, int32_t y);
// The pop-up list of title code / 256; 0 for a null menu or a bad code.
int32_t zu_winbox_rollmenu(zu_twinboxmenu* menu, int32_t code, int32_t x, int32_t y);
// Waits for a press, then one menu pass: an item code or -1.
int32_t zu_winbox_menu(zu_twinboxmenu* menu);
// One menu pass inside the caller's frame loop: an item code or -1.
int32_t zu_winbox_menudynamic(zu_twinboxmenu* menu);
// The child menu's pop-up beside title code / 256 of the bar, that title's
// list shown under the bar as context; the pop-up's result, 0 when refused.
int32_t zu_winbox_rollchildmenu(zu_twinboxmenu* menu, int32_t code, zu_twinboxmenu* child, int32_t childcode);

// ---------------------------------------------------------------------------
// Windows (zu_winbox_window.cpp), their event step (zu_winbox_event.cpp) and
// resources (zu_winbox_resource.cpp, zu_winbox_input.cpp).
//
// A window is drawn by software into the screen: an optional skinned title
// bar, side and bottom borders, the client area showing the background bitmap
// with its menu bar and resources. It keeps a copy of the screen area under
// it (only the part on the screen, stored from the first saved pixel), taken
// at creation and at every move; every display first puts it back, and
// killing the window puts it back for good. Positions and sizes given to
// creators are in units of 2 pixels; (-1, -1) centres a window.
// Decisions:
// - A killed window is taken off a list of live windows; a window handle that
//   is null or not live is refused by every operation (nothing drawn, 0 or
//   the failure value answered), and so by the resource creators and queries.
// - Window and resource names and texts are bounded by their 512-byte
//   buffers.
// - The screen area saved under a window is allocated with 64-bit sizes; an
//   allocation that fails leaves the window without a saved area (nothing is
//   saved or restored).
// ---------------------------------------------------------------------------

enum : uint32_t {
    zu_wbwindow_flagnone = 0,
    zu_wbwindow_flagnoheader = 1,
    zu_wbwindow_flaglockposx = 2,
    zu_wbwindow_flaglockposy = 4,
};

// Resource kinds (the type field).
enum : int32_t {
    ZU_WBRES_TEXT = 0,
    ZU_WBRES_CHECKBOX,
    ZU_WBRES_INVCHECKBOX,
    ZU_WBRES_BUTTON,
    ZU_WBRES_INVISIBLEBUTTON,
    ZU_WBRES_INTINPUT,
    ZU_WBRES_CHARINPUT,
    ZU_WBRES_LINE,
    ZU_WBRES_COLOR,
    ZU_WBRES_BOX,
    ZU_WBRES_BLACKBOX,
    ZU_WBRES_WHITEBOX,
    ZU_WBRES_GROUPBOX,
    ZU_WBRES_HSCROLLER,
    ZU_WBRES_VSCROLLER,
    ZU_WBRES_SIMPLEBUTTON,
    ZU_WBRES_CHARPASSWORDINPUT,
    ZU_WBRES_TOGGLEBUTTON,
    ZU_WBRES_INVTOGGLEBUTTON,
    ZU_WBRES_SLIDER,
    ZU_WBRES_SPINNER,
    ZU_WBRES_DROPLIST,
    ZU_WBRES_CUSTOMBUTTON,
    ZU_WBRES_KINDS
};

struct zu_twbressource {
    int32_t type;
    int32_t triggered;
    char name[zu_winboxlayout::kTextSize];
    char text[zu_winboxlayout::kTextSize];
    zu_tbitmap* bitmap;  // not owned
    int32_t posx, posy;
    int32_t sizex, sizey;
    int32_t min, max;
    int32_t* ptrmin;
    int32_t* ptrmax;
    uint32_t mask;
    int32_t comp;
    int32_t* long_;      // the owner's integer ("long")
    char* char_;         // the owner's 512-byte text ("char")
    int32_t* inertia;
    int32_t* alpha;
    int32_t* red;
    int32_t* green;
    int32_t* blue;
    int32_t shortcut;
};

struct zu_twbwindow {
    char name[zu_winboxlayout::kTextSize];
    uint32_t flags;
    int32_t x, y;
    int32_t bordersizex;  // border width
    int32_t headsizey;    // title height
    int32_t sizex, sizey; // client size (the background bitmap's)
    zu_twinboxmenu* menu; // owned
    int32_t nbressource;
    zu_twbressource* ressource;  // owned
    zu_tbitmap* bitmap;          // owned, unpacked
    uint16_t* saved;             // outer width x outer height, owned
};

// A packed 16-bit background of (2w + 2) x (2h + 2) pixels (18 more rows
// with a menu), framed in the three RGB565 colours.
zu_tbitmap* zu_winbox_windowcreatebitmap(const char* name, int32_t w, int32_t h, zu_twinboxmenu* menu, int32_t color1,
                                         int32_t color2, int32_t color3);
// A new window taking over the bitmap and the menu; null when not installed
// or without a bitmap. Saves the screen under it.
zu_twbwindow* zu_winbox_windowcreate(const char* name, zu_tbitmap* bitmap, zu_twinboxmenu* menu, uint32_t flags,
                                     int32_t x, int32_t y);
void zu_winbox_windowdisplay(zu_twbwindow* w);
void zu_winbox_windowrefresh(zu_twbwindow* w);
void zu_winbox_windowsetpos(zu_twbwindow* w, int32_t x, int32_t y);
void zu_winbox_windowkill(zu_twbwindow* w);
// 1 while the window is live (created and not killed).
int32_t zu_winbox_windowislive(const zu_twbwindow* w);
int32_t zu_winbox_windowgetsizex(zu_twbwindow* w);
int32_t zu_winbox_windowgetsizey(zu_twbwindow* w);
int32_t zu_winbox_windowgetposx(zu_twbwindow* w);
int32_t zu_winbox_windowgetposy(zu_twbwindow* w);
int32_t zu_winbox_windowgetheadsizex(zu_twbwindow* w);
int32_t zu_winbox_windowgetheadsizey(zu_twbwindow* w);
zu_tbitmap* zu_winbox_windowgetbitmap(zu_twbwindow* w);
int32_t zu_winbox_windowgetuserposx(zu_twbwindow* w);
int32_t zu_winbox_windowgetuserposy(zu_twbwindow* w);
void zu_winbox_windowgetpixel(zu_twbwindow* w, int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue);
void zu_winbox_windowdrawpixel(zu_twbwindow* w, int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green,
                               int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_winbox_windowdrawline(zu_twbwindow* w, float x1, float y1, float x2, float y2, int32_t alpha, int32_t red,
                              int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                              int32_t mblue);
void zu_winbox_windowdrawbox(zu_twbwindow* w, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha,
                             int32_t red, int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred,
                             int32_t mgreen, int32_t mblue);
void zu_winbox_windowdrawbitmap(zu_twbwindow* w, int32_t x, int32_t y, zu_tbitmap* bitmap, int32_t mode,
                                int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_winbox_windowdrawbitmapblock(zu_twbwindow* w, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                                     int32_t height, zu_tbitmap* bitmap, int32_t mode);
void zu_winbox_windowdrawbitmapzoom(zu_twbwindow* w, int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx,
                                    int32_t sy, int32_t sw, int32_t sh, zu_tbitmap* bitmap, int32_t mode);
void zu_winbox_windowdrawbitmaprotozoom(zu_twbwindow* w, int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx,
                                        int32_t sy, int32_t sw, int32_t sh, int32_t angle, zu_tbitmap* bitmap,
                                        int32_t mode);
void zu_winbox_windowprint(zu_twbwindow* w, const char* text, int32_t x, int32_t y, int32_t font, int32_t color);
void zu_winbox_windowprintpassword(zu_twbwindow* w, const char* text, int32_t x, int32_t y, int32_t font,
                                   int32_t color);
void zu_winbox_windowinput(zu_twbwindow* w, char* text, int32_t width, int32_t x, int32_t y, int32_t background,
                           int32_t font, int32_t color);
void zu_winbox_windowinputpassword(zu_twbwindow* w, char* text, int32_t width, int32_t x, int32_t y,
                                   int32_t background, int32_t font, int32_t color);

// The event steps: -1 when the window was closed (or not installed, or the
// window is not live), a menu code when a menu bar item was chosen, else 0.
// *x, *y: -2, -2 after a drag; -1, -1 outside the client area or in the menu
// bar; else the press's client position. Null outputs are skipped.
int32_t zu_winbox_windowtest(zu_twbwindow* w, int32_t* x, int32_t* y);
int32_t zu_winbox_windowtestdynamic(zu_twbwindow* w, int32_t* x, int32_t* y);
// The triggered flag of the first resource so named (case ignored), cleared.
int32_t zu_winbox_windowtestressource(zu_twbwindow* w, const char* name);

// Resource creators: window, name, text, then x, y in units of 2 pixels
// (buttons take their bitmap first), the kind's arguments, and shortcut.
void zu_winbox_windowcreatetextressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                         int32_t shortcut);
void zu_winbox_windowcreatecheckboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, uint32_t mask, int32_t comp, int32_t* value, int32_t shortcut);
void zu_winbox_windowcreateinvcheckboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                int32_t shortcut);
void zu_winbox_windowcreatebuttonressource(zu_twbwindow* w, const char* name, const char* text, zu_tbitmap* bitmap,
                                           int32_t x, int32_t y, int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreateinvisiblebuttonressource(zu_twbwindow* w, const char* name, const char* text,
                                                    zu_tbitmap* bitmap, int32_t x, int32_t y, int32_t bw, int32_t bh,
                                                    int32_t shortcut);
void zu_winbox_windowcreatelineressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                         int32_t length, int32_t shortcut);
void zu_winbox_windowcreateboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                        int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreateblackboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreatewhiteboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreategroupboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreatesimplebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, int32_t bw, int32_t bh, int32_t shortcut);
void zu_winbox_windowcreatetogglebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                 int32_t shortcut);
void zu_winbox_windowcreateinvtogglebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                    int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                    int32_t shortcut);
void zu_winbox_windowcreatecustombuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, int32_t arrow, int32_t shortcut);
void zu_winbox_windowcreateintinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t digits, int32_t min, int32_t max, int32_t* value,
                                             int32_t shortcut);
void zu_winbox_windowcreatecharinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t characters, char* buffer, int32_t shortcut);
void zu_winbox_windowcreatecharpasswordinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                      int32_t y, int32_t characters, char* buffer, int32_t shortcut);
void zu_winbox_windowcreatecolorressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                          int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue,
                                          int32_t shortcut);
void zu_winbox_windowcreatehscrollerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t* ptrmin, int32_t* ptrmax, int32_t page,
                                              int32_t* value, int32_t* inertia, int32_t shortcut);
void zu_winbox_windowcreatevscrollerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t* ptrmin, int32_t* ptrmax, int32_t page,
                                              int32_t* value, int32_t* inertia, int32_t shortcut);
void zu_winbox_windowcreatesliderressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                           int32_t min, int32_t max, int32_t* value, int32_t shortcut);
void zu_winbox_windowcreatespinnerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                            int32_t y, int32_t min, int32_t max, int32_t* value, int32_t shortcut);
void zu_winbox_windowcreatedroplistressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, char* buffer, int32_t shortcut);
// Geometry of the first resource so named; 0 when none.
int32_t zu_winbox_windowgetposxressource(zu_twbwindow* w, const char* name);
int32_t zu_winbox_windowgetposyressource(zu_twbwindow* w, const char* name);
int32_t zu_winbox_windowgetsizexressource(zu_twbwindow* w, const char* name);
int32_t zu_winbox_windowgetsizeyressource(zu_twbwindow* w, const char* name);
int32_t zu_winbox_windowgetrealposxressource(zu_twbwindow* w, const char* name);
int32_t zu_winbox_windowgetrealposyressource(zu_twbwindow* w, const char* name);

// ---------------------------------------------------------------------------
// The field-tree editor (zu_winbox_field.cpp).
//
// A modal window that lists a field's keys in a grid and edits them: in place
// (a click on the selected row's name or value column), through the dialog
// the key's control names ("bool" toggles, "list" picks one of its arguments,
// "color" the colour picker, "id" the id mask dialog), with the Key, Value
// and Control inputs, and with its buttons (insert, delete, clear, move, load,
// save, save as, the field as text, the attached text document and node
// graph, the tree selection, the id and colour of a key, nested fields in a
// nested editor). Only the outermost editor asks before it closes. A queued
// answer (ZU_WINBOX_DIALOG_FIELDEDITOR) returns at once without a window: the
// field unchanged, or the field loaded from the answer's text when that names
// a field file (the field passed in is then freed).
// ---------------------------------------------------------------------------

struct zu_tfield;
struct zu_tgrapheditor;
struct zu_twinboxtreeselect;

// Edits the field (a new empty one for null) in a window at (x, y) (-1, -1
// centres); the tree list, when given, feeds "Tree selection"; the title is
// handed on to nested editors. The result replaces the caller's pointer:
// after "Load" the field passed in has been freed. The field passed in at
// once while the toolkit is not installed.
zu_tfield* zu_winbox_field(zu_tfield* field, const char* title, zu_twinboxtreeselect* tree, int32_t x, int32_t y);

// The node graphs' editor that "Edit graph" runs belongs to the tools above
// the toolkit (zu_grapheditorimports.h); without it "Edit graph" does nothing.

// The modal responder (zu_winbox_responder.cpp): answers queued per dialog
// for headless runs. A dialog with an answer queued returns it at once;
// without one it runs its real loop.
enum : int32_t {
    ZU_WINBOX_DIALOG_REQUEST = 0,
    ZU_WINBOX_DIALOG_SCREENSELECT,
    ZU_WINBOX_DIALOG_SELECT,
    ZU_WINBOX_DIALOG_MODIFY,
    ZU_WINBOX_DIALOG_FILE,
    ZU_WINBOX_DIALOG_FIELDEDITOR,
    ZU_WINBOX_DIALOG_COLOR,
    ZU_WINBOX_DIALOG_SYSTEM,
    ZU_WINBOX_DIALOG_CONSOL,
    ZU_WINBOX_DIALOG_MATERIAL,  // the renderer's material property dialog
    ZU_WINBOX_DIALOG_PAINT,     // the paint tool: 0 and a picture file to load, or the bitmap unchanged
    ZU_WINBOX_DIALOG_GRAPH,     // the graph editor: the graph given, or one read from the named ".grp"
    ZU_WINBOX_DIALOG_TEXTEDITOR,  // the source editor: its result, and "column line" for the cursor
    ZU_WINBOX_DIALOG_MEMORYEDIT,  // the memory editor: closed at once
    ZU_WINBOX_DIALOGS
};
// Queues an answer (a result and a text, cut at 511 characters): 0, or -1
// for an unknown dialog or a full queue (16 answers).
int32_t zu_winbox_answerqueue(int32_t dialog, int32_t result, const char* text);
// Takes the oldest answer queued for the dialog: 1, or 0 when none is. The
// text is copied into text (size bytes, terminated) when both are given.
int32_t zu_winbox_answertake(int32_t dialog, int32_t* result, char* text, int32_t size);
// As zu_winbox_answertake, the answer taken logged with the dialog's title
// (zu_winbox_answertake logs an empty one).
int32_t zu_winbox_answertaketitled(int32_t dialog, const char* title, int32_t* result, char* text, int32_t size);
int32_t zu_winbox_answercount(int32_t dialog);
// The log of the answers taken, oldest first (the last 64): its length, and
// entry i's title with its dialog kind in *dialog (null outside the log).
int32_t zu_winbox_answerlognb();
const char* zu_winbox_answerlogget(int32_t index, int32_t* dialog);
// Empties the queues and the log.
void zu_winbox_answerclear();

// The boxes (zu_winbox_boxes.cpp).
// Prints the message on the console and asks Ok / Cancel at (x, y) (-1, -1
// centres): 0 for Ok, -1 for Cancel. Ok at once in console-only mode;
// Cancel at once while the toolkit is not installed.
int32_t zu_winbox_request(const char* message, int32_t x, int32_t y);
// The progress window at (x, y), not drawn; null when not installed.
zu_twbwindow* zu_winbox_installprogress(int32_t x, int32_t y);
// Redraws the progress window with the text and a value of 0 to 256 (the
// flag is not used) and presents the screen.
void zu_winbox_progress(zu_twbwindow* w, const char* text, int32_t flag, int32_t value);
void zu_winbox_uninstallprogress(zu_twbwindow* w);

// The system information window with its heap gauges, until Ok or its close
// box. A queued answer (ZU_WINBOX_DIALOG_SYSTEM) closes it at once as Ok;
// nothing while the toolkit is not installed.
void zu_winbox_system();
// Lets the user choose a registered screen mode through the selector at
// (x, y): the mode's index, or -1. A queued answer (ZU_WINBOX_DIALOG_SCREENSELECT)
// is taken as the chosen index (-1 for one that names no mode).
int32_t zu_winbox_screenselect(int32_t x, int32_t y);

// ---------------------------------------------------------------------------
// Selection lists and selectors (zu_winbox_select.cpp).
//
// The shared selection list (in the record) is filled by zu_winbox_addselect
// and consumed by zu_winbox_select or zu_winbox_listselect, which empty it
// when they return; a tree list (zu_twinboxtreeselect) belongs to its caller
// from zu_winbox_createtreeselect to zu_winbox_closetreeselect. The choosers
// return the chosen entry's index (its position when it was added), or -1.
// Each asks the modal responder first (ZU_WINBOX_DIALOG_SELECT): a queued
// result that is an index of the list chooses that entry (its id and text are
// handed back as for a click); any other result gives -1 with id 0 and the
// answer's text, as the Select button does.
// Decisions:
// - Texts are cut at 511 characters; the rows show at most 70 (40) characters
//   from the horizontal scroller's offset, never read past a text's end.
// - A tree entry added under a parent id is appended once for every entry
//   that held that id before the call; the entries appended by the call are
//   not scanned again, so an id equal to its own parent id adds one entry per
//   parent instead of growing the list without end.
// - The script reader zu_winbox_getselect does not change the entry it
//   reads (its index stays the entry's position); the readers' text
//   arguments are values of the script, which get no copy.
// - Removal and reset of the toolkit empty the shared list.
// ---------------------------------------------------------------------------

struct zu_ttexteditor;

// One entry of the shared list or of a tree list.
struct zu_twinboxselect {
    int32_t index;  // position in its list when added
    int32_t id;     // the caller's value
    int32_t depth;  // tree lists: 0 at the top, parent depth + 1 below
    int32_t open;   // tree lists: 1 while the children are shown
    int32_t color;  // shared list: RGB565 colour of the text
    char text[zu_winboxlayout::kTextSize];
};

struct zu_twinboxtreeselect {
    int32_t nbentry;
    zu_twinboxselect* entry;  // owned; a child follows its parent
};

// Flags of the list selectors.
constexpr int32_t ZU_WINBOX_SELECTSORTED = 1;  // sorted by text, case ignored

void zu_winbox_addselect(int32_t id, const char* text, int32_t color);
int32_t zu_winbox_getnbselect();
// Entry index's id and colour (0 and 0 outside the list); its text into text
// (512 bytes) when one is passed. Null outputs are skipped.
void zu_winbox_getselect(int32_t index, int32_t* id, char* text, int32_t* color);
void zu_winbox_freeselect();
// The sort's compare: 1 when a's text does not sort before b's (case ignored).
int32_t zu_winbox_sortselect(zu_twinboxselect* a, zu_twinboxselect* b);
// The selector: title, id out, text in/out (512 bytes; its starting text goes
// into the input field), position, flags.
int32_t zu_winbox_select(const char* title, int32_t* id, char* text, int32_t x, int32_t y, int32_t flags);
// The smaller list selector, without input field or title.
int32_t zu_winbox_listselect(int32_t* id, char* text, int32_t x, int32_t y, int32_t flags);

// A new empty tree list; null while the toolkit is not installed.
zu_twinboxtreeselect* zu_winbox_createtreeselect();
// Appends (id, text) at the top (parent id -1) or under every entry holding
// the parent id; the id, or -1 while not installed or for a null list.
int32_t zu_winbox_addtreeselect(zu_twinboxtreeselect* list, int32_t id, const char* text, int32_t parent);
int32_t zu_winbox_getnbtreeselect(zu_twinboxtreeselect* list);
// Entry index's id and depth (0 and 0 outside the list); its text into text
// (512 bytes) when one is passed.
void zu_winbox_gettreeselect(zu_twinboxtreeselect* list, int32_t index, int32_t* id, char* text, int32_t* depth);
// The tree selector through the source editor (chooser mode): id out, text
// out (512 bytes).
int32_t zu_winbox_treeselect(zu_twinboxtreeselect* list, const char* title, int32_t* id, char* text, int32_t x,
                             int32_t y);
void zu_winbox_closetreeselect(zu_twinboxtreeselect* list);
// The names a script author can insert: the document's constants, variables
// and functions, the level editor's project sources and its level's names.
zu_twinboxtreeselect* zu_winbox_texteditorcreatetreeselect(zu_ttexteditor* document);

// What the function tree reads of the level editor, an upper floor, comes
// from its import table (zu_baseedimports.h); without it the tree has an
// empty "Project basic" group and no level groups.

// The source editor (zu_winbox_texteditor*.cpp): a modal window on the
// document in the slot at (x, y) (-1, -1 centres), columns of text (-1: from
// the screen; clamped to 48 ... 510), rows (-1: from the screen; at least
// 12), flags: 1 read-only, 2 pick mode (read-only too). It starts its cursor
// gliding to the start-up cursor and leaves the last cursor there; the
// document it ends with (the "Load F8" command replaces it) is written back
// into the slot, packed. The result is 1 when a line was picked in pick
// mode, else 0; a null slot or document gives 0 at once. A queued answer
// (ZU_WINBOX_DIALOG_TEXTEDITOR) returns its result at once, the document
// untouched, and a text "column line" becomes the cursor.
int32_t zu_winbox_texteditor(const char* title, zu_ttexteditor** slot, int32_t x, int32_t y, int32_t width,
                             int32_t height, int32_t flags);
// The memory editor (zu_winbox_memoryedit.cpp): a read-only hex and text view
// of 448 bytes from the address, until its window is closed; only bytes the
// heap manager vouches for are read. A queued answer
// (ZU_WINBOX_DIALOG_MEMORYEDIT) returns at once.
void zu_winbox_memoryedit(void* address);

// ---------------------------------------------------------------------------
// Value-modify dialogs (zu_winbox_modify.cpp). Each edits a local copy and
// writes it back once, when it ends (closing the window keeps the edit; the
// integer and float dialogs' Cancel ends with the value they opened with, the
// text, password and mask dialogs' Cancel reverts the edit and stays open).
// A queued answer (ZU_WINBOX_DIALOG_MODIFY) ends the dialog at once: result
// 0 is Ok with the answer's text as the new value (a decimal integer, a
// float, the text, or the mask in decimal or 0x hexadecimal), any other
// result is Cancel. The password dialog never prints, logs or echoes its
// text: its field shows masking characters, and its local copy is wiped.
// A null value does nothing; while the toolkit is not installed the value is
// written back unchanged.
// ---------------------------------------------------------------------------

void zu_winbox_modify(const char* title, int32_t* value, int32_t min, int32_t max, int32_t x, int32_t y);
// The title is not used: the window is always "Float modifier".
void zu_winbox_floatmodify(const char* title, float* value, int32_t x, int32_t y, float min, float max);
// text: a 512-byte buffer.
void zu_winbox_stringmodify(const char* title, char* text, int32_t x, int32_t y);
void zu_winbox_passwordmodify(const char* title, char* text, int32_t x, int32_t y);
void zu_winbox_idmodify(const char* title, uint32_t* mask, int32_t x, int32_t y);


struct zu_tkos;
// The script debugger's window (zu_winbox_kosdebugger.cpp), opened by the
// tool chain at a stop outside text-console mode: the answer to the
// interpreter, ZU_KOS_DEBUG_* (closing the window answers "Run", -2).
int32_t zu_winbox_kosdebugger(zu_tkos* klass, int32_t index);
// The engine option editor the system menu's "Options" runs belongs to the
// kernel, an upper floor (zu_kestruneimports.h); without it the choice does
// nothing.

// ---------------------------------------------------------------------------
// Console views (zu_winbox_consol.cpp).
//
// The interactive window runs each line typed into its command line through
// the tool chain's shell (zu_kostools_command), which prints its own output
// on the console, so the output shows in the window at the next pass. With a
// console answer queued (ZU_WINBOX_DIALOG_CONSOL) the window is not opened:
// the answer's text, when not empty, is run as one typed command.
// Decisions:
// - The console window's scroller starts at the newest lines (first line
//   473) and stays there until the user moves it.
// - The full-screen view draws an empty block while no history exists.
// - The report sink's console view (zu_report_showconsole: assertions, the
//   memory manager's reports, the tool chain's progress) is the full-screen
//   view drawn and presented, without a wait: the wait for the user is the
//   sink's answer (the pointer module's). It draws only while the toolkit is
//   installed and a frame buffer exists.
// ---------------------------------------------------------------------------

// Runs the interactive console window at (x, y) (-1, -1 centres) until Close
// or its close box; nothing while the toolkit is not installed or the driver
// runs in console-only text mode.
void zu_winbox_consol(int32_t x, int32_t y);
// Shows the console window once at (x, y), presents it and removes it.
void zu_winbox_showconsol(int32_t x, int32_t y);
// Draws the last 27 history lines full screen and presents the frame.
void zu_winbox_showdirectconsol();
// The same, then waits for the pointer (zu_mouse_display).
void zu_winbox_directconsol();

// ---------------------------------------------------------------------------
// File selector (zu_winbox_fileselect.cpp).
//
// Lists the file layer's current directory (subdirectories, files that pass
// the extension filter, volumes), walks between directories and volumes, and
// creates and deletes directories and files. Every name goes through the file
// layer, which keeps it inside the disc and work roots; besides, the selector
// itself refuses a name typed or chosen that is absolute, holds a drive
// prefix or a ".." part, or names no entry (only "." parts): it prints
// "zu_winbox_fileselect() error: name refused!" in red and does nothing
// with it, and a refused path is returned empty. Directories and files are
// made and removed in the work root only; the disc root is never written.
// Display rows (name, blanks to column 51, then the kind or size) are cut at
// 511 characters. With a file answer queued (ZU_WINBOX_DIALOG_FILE) no
// window opens: a negative result cancels (empty path), any other result
// takes the answer's text as the typed path, with the filter at that place
// of the extension list chosen (0: the first).
// ---------------------------------------------------------------------------

// Runs the selector; the chosen path is left in path (a 512-byte buffer;
// empty when cancelled or refused). x and y are not used: it is centred.
void zu_winbox_fileselect(const char* title, const char* extensions, char* path, int32_t x, int32_t y);
// New sorted arrays (cells of 512-byte names) of the current directory's
// files passing the filter ("*": all; else the extension, case ignored), of
// its subdirectories and of the volumes; null when the listing is empty or
// the toolkit is not installed.
struct zu_txarray;
zu_txarray* zu_winbox_getfile(const char* filter);
zu_txarray* zu_winbox_getdir();
zu_txarray* zu_winbox_getvol();
// Compare callback of those sorts: 1 when name a does not sort before name b
// without regard to case, else 0.
int32_t zu_winbox_sortfileselect(void* a, void* b, void* user);

// ---------------------------------------------------------------------------
// Colour picker (zu_winbox_color.cpp).
//
// Alpha, red, green and blue scrollers with number fields, over the doubled
// colour-picker skin; a click outside the controls picks the screen pixel
// under the pointer. There is no cancel: closing the window returns the
// colour. With a colour answer queued (ZU_WINBOX_DIALOG_COLOR) no window
// opens: the answer's result is the colour as 0xAARRGGBB.
// Decisions: closing returns the positions the user chose, not the shown
// values that are still easing toward them; a click on the window's title bar
// or borders (its close box among them) picks no pixel.
// ---------------------------------------------------------------------------

// Edits the four components (0-255; a null pointer stands for a component of
// 0 that is not returned); 0.
int32_t zu_winbox_selectcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);

// Registers the toolkit's script twins (those built so far) in the class.
struct zu_tkos;
void zu_winbox_ginstall(zu_tkos* klass);

// Class facade.
class zu_winbox {
public:
    static void printconsol(const char* text) { zu_winbox_printconsol(text); }
};
