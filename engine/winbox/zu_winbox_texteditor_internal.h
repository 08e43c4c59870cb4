// The source editor's files (zu_winbox_texteditor*.cpp): the state of one
// editor call and the operations its parts share.
//
// The shared state lives in the toolkit record: the cursor (the start-up
// cursor, startupcursorx / startupcursory), the first visible column and line
// (editorfirstcolumn / editorfirstline) and the clipboard (clipboard,
// nbclipboard: 512-byte lines from the general allocator). Everything else
// belongs to one call (zu_twbtexteditor).
#pragma once
#include <cstdint>
#include <vector>

#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

// Key codes of zu_keyboard_inkey the editor handles.
enum : int32_t {
    ZU_TEDKEY_INSERT = 1,
    ZU_TEDKEY_HOME = 2,
    ZU_TEDKEY_END = 3,
    ZU_TEDKEY_DELETE = 4,
    ZU_TEDKEY_BACKSPACE = 8,
    ZU_TEDKEY_TAB = 9,
    ZU_TEDKEY_ENTER = 13,
    ZU_TEDKEY_UP = 17,
    ZU_TEDKEY_DOWN = 18,
    ZU_TEDKEY_LEFT = 19,
    ZU_TEDKEY_RIGHT = 20,
    ZU_TEDKEY_PAGEUP = 22,
    ZU_TEDKEY_PAGEDOWN = 23,
    ZU_TEDKEY_ESCAPE = 27,
    ZU_TEDKEY_F1 = 128,
    ZU_TEDKEY_F2,
    ZU_TEDKEY_F3,
    ZU_TEDKEY_F4,
    ZU_TEDKEY_F5,
    ZU_TEDKEY_F6,
    ZU_TEDKEY_F7,
    ZU_TEDKEY_F8,
    ZU_TEDKEY_F9,
    ZU_TEDKEY_F10,
    ZU_TEDKEY_F11,
    ZU_TEDKEY_F12,
    ZU_TEDKEY_MOVE = 65536,  // replay queue: a column and a line follow
};

constexpr int32_t ZU_TED_MAXCOLUMN = 511;  // characters a line holds
constexpr int32_t ZU_TED_PAGE = 48;        // lines of Page up / Page down
constexpr int32_t ZU_TED_LOOKBACK = 342;   // lines above the view whose bitmaps still draw
constexpr int32_t ZU_TED_READONLY = 1;
constexpr int32_t ZU_TED_PICK = 2;

struct zu_twbtexteditor {
    zu_ttexteditor* doc = nullptr;
    int32_t flags = 0;            // ZU_TED_READONLY, ZU_TED_PICK
    int32_t insert = 1;           // 1 insert, 0 overwrite
    int32_t anchorx = -1, anchory = -1;
    int32_t targetx = 0, targety = 0;  // the scrollers' targets
    int32_t vmin = 0, vmax = 1, hmax = 513;  // the scrollers' ranges
    int32_t blink = 0;
    int32_t result = 0;
    int32_t columns = 48, rows = 12;
    zu_twbwindow* window = nullptr;
    zu_twinboxmenu* menu = nullptr;  // the window's
    std::vector<int32_t> queue;      // the replay queue
    bool done = false;
    bool ran = false;  // a key or a command ran this frame
    // Command state (zu_winbox_texteditor_commands.cpp).
    char filename[zu_winboxlayout::kTextSize] = {};
    char password[zu_winboxlayout::kTextSize] = {};
    char findtext[zu_winboxlayout::kTextSize] = {};
    char replacetext[zu_winboxlayout::kTextSize] = {};
    int32_t wordonly = 0, matchcase = 0;
    char info[zu_winboxlayout::kTextSize] = {};  // the status text
};

// ---- cursor and lines (zu_winbox_texteditor.cpp) ----
int32_t& zu_ted_col();
int32_t& zu_ted_line();
// Moves the cursor: value and target together (cancels a glide).
void zu_ted_moveto(zu_twbtexteditor& e, int32_t column, int32_t line);
int32_t zu_ted_nblines(const zu_twbtexteditor& e);
// The line's text (an empty text outside the document) and its extras.
char* zu_ted_text(zu_twbtexteditor& e, int32_t line);
int32_t zu_ted_length(zu_twbtexteditor& e, int32_t line);
zu_ttexteditorextra* zu_ted_extra(zu_twbtexteditor& e, int32_t line);
// Inserts a line at the position with the extras; false when it could not be made.
bool zu_ted_insertline(zu_twbtexteditor& e, int32_t position, const char* text, int32_t color, int32_t bitmap);
// Keeps the document at one line at least and the block anchor inside it.
void zu_ted_normalize(zu_twbtexteditor& e);
// The frame's clamping and scrolling.
void zu_ted_clamp(zu_twbtexteditor& e);
// The next key of the replay queue (its cursor moves made on the way), 0
// when it is empty; then the key, or else the menu code, handled as one
// decision (e.ran tells whether something ran).
int32_t zu_ted_nextkey(zu_twbtexteditor& e);
void zu_ted_handle(zu_twbtexteditor& e, int32_t key, int32_t menucode);
bool zu_ted_readonly(const zu_twbtexteditor& e);

// The editor's window with its menu and resources at (x, y) (false without
// the toolkit), and one frame's clamping, status and (draw) display of the
// rows into the screen.
bool zu_ted_open(zu_twbtexteditor& e, const char* name, int32_t x, int32_t y);
void zu_ted_frame(zu_twbtexteditor& e, bool draw);

// ---- keys, blocks, clipboard (zu_winbox_texteditor_keys.cpp) ----
// Handles a key of the key table (1 to 27 and the characters 32 to 127):
// true when the key belongs to the table (it ran, or did nothing read-only).
bool zu_ted_key(zu_twbtexteditor& e, int32_t key);
bool zu_ted_hasblock(const zu_twbtexteditor& e);
// The block's start and end (line, column), ordered.
void zu_ted_blockrange(const zu_twbtexteditor& e, int32_t* l0, int32_t* c0, int32_t* l1, int32_t* c1);
// First and last line the line-wise commands affect (the cursor line without a block).
void zu_ted_affected(const zu_twbtexteditor& e, int32_t* first, int32_t* last);
void zu_ted_deleteblock(zu_twbtexteditor& e);
void zu_ted_joinnext(zu_twbtexteditor& e, int32_t line);
void zu_ted_indent(zu_twbtexteditor& e);
void zu_ted_unindent(zu_twbtexteditor& e);
void zu_ted_blockkey(zu_twbtexteditor& e);  // Block F1
void zu_ted_cut(zu_twbtexteditor& e);
void zu_ted_copy(zu_twbtexteditor& e);
void zu_ted_paste(zu_twbtexteditor& e);
void zu_ted_deleteline(zu_twbtexteditor& e);
void zu_ted_selectall(zu_twbtexteditor& e);
// The clipboard (toolkit state): emptied, or grown by one empty line (false
// when the allocator refuses), and its last line.
void zu_ted_clipclear();
bool zu_ted_clipadd();
char* zu_ted_clipline(int32_t index);

// ---- menus and commands (zu_winbox_texteditor_commands.cpp) ----
zu_twinboxmenu* zu_ted_makemenu();
// Runs the command of the menu code or the key; true when one matched.
bool zu_ted_command(zu_twbtexteditor& e, int32_t code, int32_t key);
// Searches from the cursor (find and replace); true on a match.
bool zu_ted_search(zu_twbtexteditor& e);
