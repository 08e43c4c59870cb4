// Window toolkit: the source editor's keys, blocks and clipboard.
//
// Every edit keeps a line at 511 characters at most (typing cuts the line to
// 510 before it inserts; joins and indentation cut the result at 511) and
// the extras beside their lines. The clipboard lives in the toolkit record:
// 512-byte lines from the general allocator, grown in powers of two, so that
// it outlives the call and every editor call shares it. A growth the
// allocator refuses keeps the lines already there.
#include <cstring>

#include "zu_mem.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_texteditor_internal.h"

namespace {

// Turns editor keys into changes of the document, the cursor and the block. zu_ted_key is the
// entry for plain keys: it normalizes and clamps first, then moves the cursor or calls an editing
// helper. A block is the stored anchor plus the live cursor, so moving the cursor resizes it.
// Edits across lines come down to inserting or deleting whole lines and merging two neighbours
// with zu_ted_joinnext. Copy and cut fill the shared clipboard line by line, and paste splits the
// cursor line around it.
constexpr char kWinboxTexteditorkeysSource[] = "zu_winbox_texteditor";
constexpr int32_t kLine = zu_winboxlayout::kTextSize;

// Writes text into a line buffer, cut at 511 characters.
void tedkeys_set(char* line, const char* text)
{
    const size_t n = strnlen(text, size_t(ZU_TED_MAXCOLUMN));
    std::memmove(line, text, n);
    line[n] = 0;
}

// Appends text to a line buffer, the result cut at 511 characters.
void tedkeys_append(char* line, const char* text)
{
    const size_t have = strnlen(line, size_t(ZU_TED_MAXCOLUMN));
    const size_t n = strnlen(text, size_t(ZU_TED_MAXCOLUMN) - have);
    std::memmove(line + have, text, n);
    line[have + n] = 0;
}

// Removes the characters from "from" up to but not including "to", after clamping both to the
// text. An empty or reversed range changes nothing.
void tedkeys_removechars(char* line, int32_t from, int32_t to)
{
    const int32_t len = zu_str_getsize(line);
    if (from < 0) from = 0;
    if (to > len) to = len;
    if (to <= from) return;
    // The extra byte carries the terminator along: removing 2 to 4 from "abcdef" moves three
    // bytes, "ef" and the zero, and leaves "abef".
    std::memmove(line + from, line + to, size_t(len - to + 1));
}

// Lines a block holds when grown one at a time: 0 for 0, otherwise the next power of two, so 1, 2,
// 3 and 5 give 1, 2, 4 and 8. zu_ted_clipadd derives the room from the count with this, so both
// uses must keep the same rule.
int32_t tedkeys_capacity(int32_t n)
{
    int32_t c = 1;
    while (c < n) c <<= 1;
    return n == 0 ? 0 : c;
}

// Types one character at the cursor, replacing the block if there is one. Overwrite mode changes a
// character in place, but at the end of the line it falls through to the insertion.
void tedkeys_type(zu_twbtexteditor& e, int32_t ch)
{
    if (zu_ted_hasblock(e)) zu_ted_deleteblock(e);
    const int32_t line = zu_ted_line(), col = zu_ted_col();
    char* text = zu_ted_text(e, line);
    // Outside the document zu_ted_text still returns an empty text, which must not be written to.
    if (zu_ted_nblines(e) == 0 || line < 0 || line >= zu_ted_nblines(e)) return;
    const int32_t len = zu_str_getsize(text);
    if (!e.insert && col < len) {
        text[col] = char(ch);
        zu_ted_moveto(e, col + 1, line);
        return;
    }
    if (col >= ZU_TED_MAXCOLUMN || col > len) return;
    // Cutting at 510 leaves room for the new character. In a full line of 511 with the cursor at
    // 100, the last character is dropped and the length is 511 again.
    text[ZU_TED_MAXCOLUMN - 1] = 0;
    const int32_t cut = zu_str_getsize(text);
    std::memmove(text + col + 1, text + col, size_t(cut - col + 1));
    text[col] = char(ch);
    zu_ted_moveto(e, col + 1, line);
}

// Splits the line at the cursor and repeats its leading spaces on the new line. With "    foo bar"
// and the cursor at 7, the line keeps "    foo", the new one becomes "    bar" and the cursor goes
// to column 4.
void tedkeys_newline(zu_twbtexteditor& e)
{
    if (zu_ted_hasblock(e)) zu_ted_deleteblock(e);
    const int32_t line = zu_ted_line(), col = zu_ted_col();
    const zu_ttexteditorextra* x = zu_ted_extra(e, line);
    if (!x) return;
    // The colour and the text are copied out before the insertion, which may move the document's
    // lines and extras.
    const int32_t color = x->user;
    char prev[kLine], made[kLine];
    zu_str_copy(prev, zu_ted_text(e, line));
    const int32_t len = zu_str_getsize(prev);
    int32_t indent = 0;
    // At column 0 the whole line moves down unchanged, with its own leading spaces, so no indent
    // is added and none is skipped below.
    if (col != 0)
        while (prev[indent] == ' ') indent++;
    std::memset(made, ' ', size_t(indent));
    made[indent] = 0;
    if (col < len) {
        const char* rest = prev + col;
        if (col != 0)
            while (*rest == ' ') rest++;
        tedkeys_append(made, rest);
    }
    // The old line is shortened only after the insertion succeeded, so a refusal loses no text.
    if (!zu_ted_insertline(e, line + 1, made, color, -1)) return;
    if (col < len) zu_ted_text(e, line)[col] = 0;
    zu_ted_moveto(e, indent, line + 1);
    ptr_twinbox.editorfirstcolumn = 0;
}

// A clipboard block given room ahead and the lines it holds (a growth past
// them goes to the next power of two); any other block holds the power of
// two at or above its count.
const char* g_clipreserved = nullptr;
// Valid only while g_clipreserved equals the clipboard pointer.
int32_t g_clipreservedlines = 0;

// Gives an empty clipboard room for count lines at once; a refusal leaves
// it to grow line by line.
void tedkeys_clipreserve(int32_t count)
{
    // Only an empty clipboard is reserved, so no existing block is overwritten. A single line
    // gains nothing from it, as zu_ted_clipadd makes room for one anyway.
    if (ptr_twinbox.clipboard || ptr_twinbox.nbclipboard != 0 || count < 2) return;
    if (count > ZU_TEXTEDITOR_MAXLINES) count = ZU_TEXTEDITOR_MAXLINES;
    const uint32_t bytes = uint32_t(count) * uint32_t(kLine);
    if (!zu_mem_canalloc(bytes)) return;
    ptr_twinbox.clipboard = static_cast<char*>(zu_mem_allocdebug(bytes, kWinboxTexteditorkeysSource, __LINE__));
    g_clipreserved = ptr_twinbox.clipboard;
    g_clipreservedlines = count;
}

// Copies the block into the clipboard (emptied first); a clipboard of one
// empty line is discarded.
void tedkeys_copyblock(zu_twbtexteditor& e)
{
    zu_ted_clipclear();
    int32_t l0, c0, l1, c1;
    zu_ted_blockrange(e, &l0, &c0, &l1, &c1);
    if (l0 != l1 || c0 != c1) {
        tedkeys_clipreserve(l1 - l0 + 1);
        for (int32_t l = l0; l <= l1; l++) {
            if (!zu_ted_clipadd()) break;
            if (l != l0 && l != l1) {  // a whole line
                tedkeys_set(zu_ted_clipline(ptr_twinbox.nbclipboard - 1), zu_ted_text(e, l));
                continue;
            }
            char piece[kLine];
            zu_str_copy(piece, zu_ted_text(e, l));
            // The end is cut before the start is skipped, because c1 counts from the start of the
            // full line. For a block from 6 to 11 in "hello world" this leaves "world".
            if (l == l1) piece[c1 < zu_str_getsize(piece) ? c1 : zu_str_getsize(piece)] = 0;
            const int32_t from = l == l0 ? c0 : 0;
            tedkeys_set(zu_ted_clipline(ptr_twinbox.nbclipboard - 1),
                        piece + (from < zu_str_getsize(piece) ? from : zu_str_getsize(piece)));
        }
    }
    // Two empty lines are kept, since they stand for a copied line break.
    if (ptr_twinbox.nbclipboard == 1 && zu_ted_clipline(0)[0] == 0) zu_ted_clipclear();
}

}  // namespace

// ---- the clipboard ----

void zu_ted_clipclear()
{
    if (ptr_twinbox.clipboard) zu_mem_deallocdebug(ptr_twinbox.clipboard, kWinboxTexteditorkeysSource, __LINE__);
    ptr_twinbox.clipboard = nullptr;
    ptr_twinbox.nbclipboard = 0;
    // The mark must go with the block: a later allocation could get the same address and would be
    // credited with the old line count.
    g_clipreserved = nullptr;
}

// Appends one empty line. Without a reservation the block grows when the count is 0, 1, 2, 4, 8
// and so on, which is when the derived room is used up.
bool zu_ted_clipadd()
{
    const int32_t n = ptr_twinbox.nbclipboard;
    if (n >= ZU_TEXTEDITOR_MAXLINES) return false;
    const int32_t room = ptr_twinbox.clipboard && ptr_twinbox.clipboard == g_clipreserved
                             ? g_clipreservedlines
                             : tedkeys_capacity(n);
    if (n + 1 > room) {
        const uint32_t bytes = uint32_t(tedkeys_capacity(n + 1)) * uint32_t(kLine);
        void* grown = zu_mem_reallocdebug(ptr_twinbox.clipboard, bytes, kWinboxTexteditorkeysSource, __LINE__);
        if (!grown) return false;
        ptr_twinbox.clipboard = static_cast<char*>(grown);
        // From here the power-of-two rule holds. The mark is cleared even if the block kept its
        // address, or the old reserved count would still apply.
        g_clipreserved = nullptr;
    }
    ptr_twinbox.clipboard[size_t(n) * kLine] = 0;
    ptr_twinbox.nbclipboard = n + 1;
    return true;
}

// The index must be below nbclipboard; nothing is checked here. The pointer lasts only until the
// clipboard next grows or is cleared.
char* zu_ted_clipline(int32_t index) { return ptr_twinbox.clipboard + size_t(index) * kLine; }

// ---- blocks ----

bool zu_ted_hasblock(const zu_twbtexteditor& e) { return e.anchory >= 0 && e.anchorx >= 0; }

// Orders anchor and cursor by line, then by column, so the block may be drawn in either direction.
// The end column is exclusive.
void zu_ted_blockrange(const zu_twbtexteditor& e, int32_t* l0, int32_t* c0, int32_t* l1, int32_t* c1)
{
    int32_t al = e.anchory, ac = e.anchorx, cl = zu_ted_line(), cc = zu_ted_col();
    if (al > cl || (al == cl && ac > cc)) {
        std::swap(al, cl);
        std::swap(ac, cc);
    }
    *l0 = al;
    *c0 = ac;
    *l1 = cl;
    *c1 = cc;
}

void zu_ted_affected(const zu_twbtexteditor& e, int32_t* first, int32_t* last)
{
    if (!zu_ted_hasblock(e)) {
        *first = *last = zu_ted_line();
        return;
    }
    int32_t l0, c0, l1, c1;
    zu_ted_blockrange(e, &l0, &c0, &l1, &c1);
    *first = l0;
    *last = (l1 > l0 && c1 == 0) ? l1 - 1 : l1;
}

// Appends the next line to this one and deletes it; text past 511 characters is lost. The merged
// line takes the extras of the next line, not its own. Without a next line nothing happens, so
// Delete at the end of the document has no effect.
void zu_ted_joinnext(zu_twbtexteditor& e, int32_t line)
{
    if (line < 0 || line + 1 >= zu_ted_nblines(e)) return;
    char joined[kLine];
    zu_str_copy(joined, zu_ted_text(e, line));
    tedkeys_append(joined, zu_ted_text(e, line + 1));
    const zu_ttexteditorextra next = *zu_ted_extra(e, line + 1);
    tedkeys_set(zu_ted_text(e, line), joined);
    *zu_ted_extra(e, line) = next;
    zu_winbox_texteditordeleteline(e.doc, line + 1);
}

// Removes the block's text and puts the cursor at its start. It does not test for read-only, so
// callers must do that first.
void zu_ted_deleteblock(zu_twbtexteditor& e)
{
    if (!zu_ted_hasblock(e)) return;
    int32_t l0, c0, l1, c1;
    zu_ted_blockrange(e, &l0, &c0, &l1, &c1);
    e.anchorx = e.anchory = -1;
    if (l0 == l1 && c0 == c1) return;
    if (l0 == l1) {
        tedkeys_removechars(zu_ted_text(e, l0), c0, c1);
    } else {
        char* first = zu_ted_text(e, l0);
        if (c0 < zu_str_getsize(first)) first[c0] = 0;
        if (l1 - l0 > 1) zu_winbox_texteditordeleteblock(e.doc, l0 + 1, l1 - l0 - 1);
        tedkeys_removechars(zu_ted_text(e, l0 + 1), 0, c1);
        zu_ted_joinnext(e, l0);
    }
    zu_ted_moveto(e, c0, l0);
}

// Puts two spaces before each affected line. Lines never get shorter here, so the anchor needs no
// correction, unlike in zu_ted_unindent.
void zu_ted_indent(zu_twbtexteditor& e)
{
    if (!zu_ted_hasblock(e)) return;
    int32_t first, last;
    zu_ted_affected(e, &first, &last);
    for (int32_t l = first; l <= last && l < zu_ted_nblines(e); l++) {
        char made[kLine] = "  ";
        tedkeys_append(made, zu_ted_text(e, l));
        tedkeys_set(zu_ted_text(e, l), made);
    }
}

void zu_ted_unindent(zu_twbtexteditor& e)
{
    if (!zu_ted_hasblock(e)) return;
    int32_t first, last;
    zu_ted_affected(e, &first, &last);
    for (int32_t l = first; l <= last && l < zu_ted_nblines(e); l++) {
        char* text = zu_ted_text(e, l);
        // Takes at most two spaces, and just one if only one is there; other lines stay as they
        // are.
        if (text[0] == ' ') tedkeys_removechars(text, 0, text[1] == ' ' ? 2 : 1);
    }
    zu_ted_normalize(e);  // the anchor may now lie past its line's end
}

void zu_ted_blockkey(zu_twbtexteditor& e)
{
    if (zu_ted_hasblock(e)) {
        e.anchorx = e.anchory = -1;
    } else {
        // The block starts empty at the cursor and grows as the cursor moves.
        e.anchorx = zu_ted_col();
        e.anchory = zu_ted_line();
    }
}

void zu_ted_copy(zu_twbtexteditor& e)
{
    if (!zu_ted_hasblock(e)) return;
    tedkeys_copyblock(e);
    e.anchorx = e.anchory = -1;
}

void zu_ted_cut(zu_twbtexteditor& e)
{
    if (zu_ted_readonly(e) || !zu_ted_hasblock(e)) return;
    tedkeys_copyblock(e);
    zu_ted_deleteblock(e);
    e.anchorx = e.anchory = -1;
}

// With "xy|z" and the clipboard lines A, B and C, "z" first moves to a line of its own, "xy"
// becomes "xyA", B and C go in between, and "z" is joined to C. The result is "xyA", "B", "Cz",
// with the cursor before "z".
void zu_ted_paste(zu_twbtexteditor& e)
{
    if (zu_ted_readonly(e)) return;
    if (zu_ted_hasblock(e)) zu_ted_deleteblock(e);
    e.anchorx = e.anchory = -1;
    const int32_t n = ptr_twinbox.nbclipboard;
    if (n <= 0) return;
    int32_t line = zu_ted_line();
    const int32_t col = zu_ted_col();
    char rest[kLine];
    char* text = zu_ted_text(e, line);
    const int32_t len = zu_str_getsize(text);
    zu_str_copy(rest, text + (col < len ? col : len));
    if (!zu_ted_insertline(e, line + 1, rest, -1, -1)) return;
    // Fetched again, since the insertion may have moved the line's text.
    text = zu_ted_text(e, line);
    if (col < len) text[col] = 0;
    tedkeys_append(text, zu_ted_clipline(0));
    // The other lines go in as one block (one gap opened, one growth of the
    // document); where the document cannot take them all at once, one at a
    // time, as many as it takes.
    int32_t i = 1;
    if (n > 1) {
        const int32_t before = zu_ted_nblines(e);
        zu_winbox_texteditorinsertblock(e.doc, line + 1, n - 1);
        // The line count tells whether the block went in. If not, i is still 1 and the loop below
        // starts from the second clipboard line.
        if (zu_ted_nblines(e) == before + n - 1) {
            for (; i < n; i++) zu_winbox_texteditorsetline(e.doc, zu_ted_clipline(i), -1, -1, ++line);
        }
    }
    for (; i < n; i++) {
        // On a refusal "line" stays at the last line that went in, so the remainder is still
        // joined to the right place.
        if (!zu_ted_insertline(e, line + 1, zu_ted_clipline(i), -1, -1)) break;
        line++;
    }
    zu_ted_moveto(e, zu_ted_length(e, line), line);
    zu_ted_joinnext(e, line);
}

void zu_ted_deleteline(zu_twbtexteditor& e)
{
    if (zu_ted_readonly(e)) return;
    // The only line is emptied instead of deleted, so the document keeps one line.
    if (zu_ted_nblines(e) <= 1) zu_ted_text(e, 0)[0] = 0;
    else zu_winbox_texteditordeleteline(e.doc, zu_ted_line());
    e.anchorx = e.anchory = -1;
}

void zu_ted_selectall(zu_twbtexteditor& e)
{
    zu_ted_moveto(e, 0, 0);
    e.anchorx = e.anchory = -1;
    const int32_t last = zu_ted_nblines(e) - 1;
    // The selection is made when the queue is replayed: F1 sets the anchor at the start, then the
    // move takes the cursor to the end. For three lines with five characters in the last, the
    // entries are F1, MOVE, 5, 2. The anchor is cleared above because F1 would otherwise drop an
    // existing block.
    e.queue.insert(e.queue.end(), {ZU_TEDKEY_F1, ZU_TEDKEY_MOVE, zu_ted_length(e, last), last});
}

// ---- the key table ----

bool zu_ted_key(zu_twbtexteditor& e, int32_t key)
{
    const bool ro = zu_ted_readonly(e);
    const int32_t line = zu_ted_line(), col = zu_ted_col();
    const bool known = (key >= 32 && key <= 127) || key == ZU_TEDKEY_INSERT || key == ZU_TEDKEY_HOME ||
                       key == ZU_TEDKEY_END || key == ZU_TEDKEY_DELETE || key == ZU_TEDKEY_BACKSPACE ||
                       key == ZU_TEDKEY_TAB || key == ZU_TEDKEY_ENTER || key == ZU_TEDKEY_UP ||
                       key == ZU_TEDKEY_DOWN || key == ZU_TEDKEY_LEFT || key == ZU_TEDKEY_RIGHT ||
                       key == ZU_TEDKEY_PAGEUP || key == ZU_TEDKEY_PAGEDOWN || key == ZU_TEDKEY_ESCAPE;
    // Function keys and other codes leave before anything is changed.
    if (!known) return false;
    zu_ted_normalize(e);
    zu_ted_clamp(e);
    if (key >= 32 && key <= 127) {
        if (!ro) tedkeys_type(e, key);
        return true;
    }
    switch (key) {
    case ZU_TEDKEY_INSERT: e.insert = e.insert ? 0 : 1; break;
    case ZU_TEDKEY_HOME: zu_ted_moveto(e, 0, line); break;
    case ZU_TEDKEY_END: zu_ted_moveto(e, zu_ted_length(e, line), line); break;
    case ZU_TEDKEY_DELETE:
        if (ro) break;
        if (zu_ted_hasblock(e)) zu_ted_deleteblock(e);
        else if (col < zu_ted_length(e, line)) tedkeys_removechars(zu_ted_text(e, line), col, col + 1);
        else zu_ted_joinnext(e, line);
        break;
    case ZU_TEDKEY_BACKSPACE:
        if (ro) break;
        if (zu_ted_hasblock(e)) {
            zu_ted_deleteblock(e);
        } else if (col == 0) {
            if (line > 0) {
                // The cursor moves first, while the length of the line above still marks the seam.
                // Joining "ab" and "cd" leaves the cursor at 2 in "abcd".
                zu_ted_moveto(e, zu_ted_length(e, line - 1), line - 1);
                zu_ted_joinnext(e, line - 1);
            }
        } else {
            tedkeys_removechars(zu_ted_text(e, line), col - 1, col);
            zu_ted_moveto(e, col - 1, line);
        }
        break;
    case ZU_TEDKEY_TAB:
        if (ro) break;
        if (zu_ted_hasblock(e)) {
            // The insert mode chooses the direction for a block. Without a block, Tab does nothing
            // in overwrite mode.
            if (e.insert) zu_ted_indent(e);
            else zu_ted_unindent(e);
        } else if (e.insert && col < ZU_TED_MAXCOLUMN) {
            tedkeys_type(e, ' ');
            // The second call reads the cursor the first one moved. From column 510 only one space
            // fits, and this call returns without a change.
            tedkeys_type(e, ' ');
        }
        break;
    case ZU_TEDKEY_ENTER:
        if (!ro) tedkeys_newline(e);
        break;
    case ZU_TEDKEY_UP: zu_ted_moveto(e, col, line - 1); break;
    case ZU_TEDKEY_DOWN: zu_ted_moveto(e, col, line + 1); break;
    case ZU_TEDKEY_LEFT:
        if (col > 0) zu_ted_moveto(e, col - 1, line);
        break;
    case ZU_TEDKEY_RIGHT:
        if (col < zu_ted_length(e, line)) zu_ted_moveto(e, col + 1, line);
        break;
    case ZU_TEDKEY_PAGEUP: zu_ted_moveto(e, col, line - ZU_TED_PAGE); break;
    case ZU_TEDKEY_PAGEDOWN: zu_ted_moveto(e, col, line + ZU_TED_PAGE); break;
    case ZU_TEDKEY_ESCAPE: e.anchorx = e.anchory = -1; break;
    default: break;
    }
    return true;
}
