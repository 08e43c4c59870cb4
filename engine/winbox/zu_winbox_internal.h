// Functions shared by the toolkit's own files; other modules do not use them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The console history the report sink writes into (zu_winbox.cpp; a row of
// the toolkit's import table): keeps nothing while the toolkit is not
// installed.
void zu_winbox_tohistory(const char* text, uint16_t color);

// Red, green and blue of an RGB565 value as the drawing operations take them
// (the low bits stay 0).
struct zu_twinboxrgb {
    int32_t r, g, b;
};
inline zu_twinboxrgb zu_winbox_rgb(int32_t v) { return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }

struct zu_tbitmap;
struct zu_twbwindow;
struct zu_twbressource;

// Character width and height of a toolkit font; 0 for a font not registered.
int32_t zu_winbox_fontw(int32_t font);
int32_t zu_winbox_fonth(int32_t font);
// Width and height of a skin; 0 while it is not loaded.
int32_t zu_winbox_skinw(int32_t slot);
int32_t zu_winbox_skinh(int32_t slot);

// Windows (zu_winbox_window.cpp): the outer size, the save and restore of the
// screen under a window (the visible part only) and the live windows.
int32_t zu_winbox_windowouterw(const zu_twbwindow* w);
int32_t zu_winbox_windowouterh(const zu_twbwindow* w);
void zu_winbox_windowsave(zu_twbwindow* w);
void zu_winbox_windowrestore(zu_twbwindow* w);
// Forgets every live window (the toolkit's reset; their memory is the
// engine heap's, which the reset gives back).
void zu_winbox_windowforgetall();
// The first and last + 1 of the menu titles a window's bar shows.
void zu_winbox_windowmenutitles(const zu_twbwindow* w, int32_t* first, int32_t* last);

// Resources (zu_winbox_resource.cpp, zu_winbox_input.cpp).
// The live part of every resource, drawn by each display.
void zu_winbox_ressourcelive(zu_twbwindow* w, zu_twbressource* r);
// The kind's reaction to a press at client (cx, cy); blocking says which
// event step runs it.
void zu_winbox_ressourcereact(zu_twbwindow* w, int32_t index, int32_t cx, int32_t cy, bool blocking);
// The scroller's dragged position for a pointer at client (cx, cy), once.
void zu_winbox_scrollerdrag(zu_twbwindow* w, zu_twbressource* r, int32_t cx, int32_t cy);
// 1 when (cx, cy) lies in the scroller's drag zone (the polling step's bounds).
int32_t zu_winbox_scrollerindrag(const zu_twbressource* r, int32_t cx, int32_t cy);

// Calls the system menu made to the option editor (zu_winbox_dialogs.cpp),
// counted for the toolkit's tests.
enum : int32_t { ZU_WINBOX_STANDIN_OPTION = 0, ZU_WINBOX_STANDINS };
int32_t zu_winbox_standincalls(int32_t which);
void zu_winbox_standinreset();
// The report sink's console view (zu_winbox_consol.cpp): the full-screen
// console drawn and presented while the toolkit is installed and a frame
// buffer exists.
void zu_winbox_reportview();
// The registered option editor (the system menu's "Options"), or null.
void zu_winbox_runoptioneditor();

// What the resource creators share (zu_winbox_resource.cpp).
// Appends a record to a live window (null for a window that is not live).
zu_twbressource* zu_winbox_addressource(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x,
                                        int32_t y, int32_t shortcut);
enum : int32_t { ZU_WBFRAME_SUNKEN = 0, ZU_WBFRAME_RAISED, ZU_WBFRAME_DOUBLESUNKEN, ZU_WBFRAME_ETCHED };
// A one-pixel-high or -wide line (any box) of theme colour c into the bitmap.
void zu_winbox_paintbox(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, int32_t c);
void zu_winbox_paintframe(zu_tbitmap* b, int32_t style, int32_t x, int32_t y, int32_t width, int32_t height);
// A label in the font and theme colour 4, shadowed (theme colour 0 one pixel
// right and down first) when asked.
void zu_winbox_paintlabel(zu_tbitmap* b, const char* text, int32_t x, int32_t y, int32_t font, bool shadowed);
// A skin at (x, y), alpha blended.
void zu_winbox_paintskin(zu_tbitmap* b, int32_t slot, int32_t x, int32_t y);
// The kinds of zu_winbox_input.cpp: live part and reaction.
void zu_winbox_inputlive(zu_twbwindow* w, zu_twbressource* r);
void zu_winbox_inputreact(zu_twbwindow* w, int32_t index, int32_t cx, int32_t cy, bool blocking);

// The memory editor's parts (zu_winbox_memoryedit.cpp): the address text
// ("0x" and 8 lower-case digits, 16 when needed; 19 bytes), the address a
// text gives (pointer-wide), and group g's two rows (512 bytes each) as the
// view shows them for the address.
void zu_winbox_memoryedittext(uintptr_t address, char* text);
uintptr_t zu_winbox_memoryeditparse(const char* text);
void zu_winbox_memoryeditrows(uintptr_t address, int32_t group, char* hex, char* chars);

// The script debugger window's "View registers" entries: every global
// variable of the script machine, its name and "=(int)", "=(float)" or
// "=(longvoid)" with the value by its type.
std::vector<std::string> zu_winbox_kosdebuggerregisters();
