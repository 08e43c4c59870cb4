// Window toolkit: the source editor's menu bar and commands (files, find and
// replace, go-to, format, bitmaps, script compile and run, plug-ins).
//
// Decisions:
// - The password is edited in the password dialog (zu_winbox_passwordmodify:
//   masked, never printed or logged); "Encrypt" and "Decrypt" edit a copy,
//   which is wiped when the command ends, and the editor wipes its password
//   when the call ends.
// - "Load F8" reads the new document before it lets the old one go: a file
//   that is missing, or an ".etx" file that holds no readable document,
//   leaves the document and the remembered name as they were, with a console
//   line. A loaded document clears the block.
// - "Load buffer" grows the clipboard through the allocator; a growth it
//   refuses keeps the lines read so far, with a console line.
// - Saves go through the file layer's replace mode (the old file stays until
//   the new one is complete).
// - "Bitmap" reaches the paint tool (above the toolkit) through its import
//   table (zu_voxemimports.h): "Insert" its picture loader, "Edit" its main
//   window on a copy; without it those commands do nothing. "Options" and the
//   "Plugin" menu reach the kernel through its import table.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kestruneimports.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_voxemimports.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winbox_texteditor_internal.h"

namespace {

// Ties menu items and shortcut keys to the editor's commands. One table, kTedRows, feeds both
// zu_ted_makemenu, which builds the bar, and zu_ted_command, which looks up a menu code or key and
// hands the command to tedcmd_run. The handlers share the editor record e and the cursor, view and
// clipboard of the toolkit record. Find, replace and the tree picker do not type text themselves:
// they append keys to e.queue, which the frame loop replays after the handler has returned.
// Compile, link and run share one route through memory files.
constexpr char kWinboxTexteditorcommandsSource[] = "zu_winbox_texteditor";
constexpr int32_t kTedText = zu_winboxlayout::kTextSize;
constexpr const char* kTedFilter = "kos,koh,etx,txt,*";
constexpr const char* kTedBufferFilter = "kos,koh,txt,*";
constexpr const char* kTedQuit = "Do you want to quit Basic editor?";

// The writes go through a volatile pointer because the buffer is not read again afterwards, and
// the compiler could otherwise drop them as dead stores.
void tedcmd_wipe(char* buffer, size_t size)
{
    volatile char* p = buffer;
    for (size_t i = 0; i < size; i++) p[i] = 0;
}

// Looks at what follows the last dot of the whole path: "a.b.etx" passes, "dir.etx/file" does not,
// since the compared part is then "etx/file", and a path without a dot does not either.
bool tedcmd_isetx(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot && zu_str_cmpcase(dot + 1, "etx") == 0;
}

// An anchor of -1, -1 means no block; zu_ted_normalize turns any negative anchor into this same
// pair.
void tedcmd_clearblock(zu_twbtexteditor& e) { e.anchorx = e.anchory = -1; }

// ---- files ----

void tedcmd_freebitmaps(zu_ttexteditor* d)
{
    // Takes index 0 until the count reaches zero. The pointer has to be fetched before the entry
    // is deleted, because afterwards the index no longer leads to that bitmap.
    while (zu_winbox_texteditorgetnbbitmap(d) > 0) {
        zu_tbitmap* b = zu_winbox_texteditorgetptrbitmap(d, 0);
        zu_winbox_texteditordeletebitmap(d, 0);
        zu_bitmap_free(b);
    }
}

void tedcmd_new(zu_twbtexteditor& e)
{
    // Zero is the answer that goes ahead; any other result leaves the document alone.
    if (zu_winbox_request("Warning, all current text will be erased, do you want to continue?", -1, -1) != 0) return;
    // With the name gone, the next "Save F9" asks for a path instead of writing over the previous
    // file.
    e.filename[0] = 0;
    zu_winbox_texteditordeleteallline(e.doc);
    tedcmd_freebitmaps(e.doc);
    // The editor's rule is that a document has at least one line; the cursor clamp computes its
    // last line as count - 1.
    zu_ted_insertline(e, 0, "", -1, -1);
    tedcmd_clearblock(e);
}

void tedcmd_load(zu_twbtexteditor& e)
{
    char path[kTedText] = {};
    zu_winbox_fileselect("Load document", kTedFilter, path, -1, -1);
    if (!path[0]) return;
    zu_ttexteditor* loaded = nullptr;
    int32_t handle = -1;
    // This open is just a probe for existence: the handle is closed at once and the loaders open
    // the path on their own.
    const bool exists = zu_file_open(path, &handle, ZU_FILE_READ) >= 0;
    if (exists) zu_file_close(handle);
    if (exists) loaded = tedcmd_isetx(path) ? zu_winbox_texteditorload(path) : zu_winbox_texteditorloadtxt(path);
    if (!loaded) {
        zu_winbox_printcolorconsol("zu_winbox_texteditor() error: document not loaded, the text is kept!", 0xF800);
        return;
    }
    zu_str_copy(e.filename, path);
    // From here e.doc is a different object. The caller's slot still holds the old pointer until
    // zu_winbox_texteditor stores e.doc back when the call ends, so anything that keeps a document
    // or line pointer across this command must fetch it again.
    zu_winbox_texteditorfree(e.doc);
    e.doc = loaded;
    zu_winbox_texteditorcrunch(e.doc, 0);
    // Counterpart of tedcmd_saveto, which encrypts with the same password before it writes.
    zu_winbox_texteditordecrypt(e.doc, e.password);
    tedcmd_clearblock(e);
}

// Encrypts the live document in place, writes it and decrypts it again, so both cipher calls must
// use the same password and nothing may return between them. An ".etx" path gets the document
// format, any other path plain text. An empty path, as after a cancelled dialog, does nothing.
void tedcmd_saveto(zu_twbtexteditor& e, const char* path)
{
    if (!path[0]) return;
    zu_winbox_texteditorencrypt(e.doc, e.password);
    if (tedcmd_isetx(path)) {
        // The document is switched to mode 5 for the write and back to 0, the mode the editor sets
        // when it opens a document.
        zu_winbox_texteditorcrunch(e.doc, 5);
        zu_winbox_texteditorsave(e.doc, path);
        zu_winbox_texteditorcrunch(e.doc, 0);
    } else {
        zu_winbox_texteditorsavetxt(e.doc, path);
    }
    zu_winbox_texteditordecrypt(e.doc, e.password);
}

void tedcmd_save(zu_twbtexteditor& e)
{
    char path[kTedText] = {};
    // A remembered name is reused without a question if its file has a size other than zero;
    // otherwise the dialog asks for the path.
    if (!e.filename[0] || zu_file_getsize(e.filename) == 0) zu_winbox_fileselect("Save document", kTedFilter, path, -1, -1);
    else zu_str_copy(path, e.filename);
    tedcmd_saveto(e, path);
}

void tedcmd_saveas(zu_twbtexteditor& e)
{
    char path[kTedText] = {};
    zu_winbox_fileselect("Save document", kTedFilter, path, -1, -1);
    // Leaving here on a cancelled dialog keeps the remembered name, which is replaced just below.
    if (!path[0]) return;
    zu_str_copy(e.filename, path);
    tedcmd_saveto(e, path);
}

void tedcmd_loadbuffer()
{
    char path[kTedText] = {};
    zu_winbox_fileselect("Load document buffer", kTedBufferFilter, path, -1, -1);
    if (!path[0]) return;
    // The old clipboard goes as soon as a path is chosen, so a file that then fails to open leaves
    // it empty.
    zu_ted_clipclear();
    int32_t size = 0;
    const int32_t handle = zu_file_openread(path, &size);
    if (handle < 0) return;
    auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kWinboxTexteditorcommandsSource, __LINE__));
    // Without a buffer the count is 0, which skips the loop below; the handle is closed either
    // way.
    const int32_t got = data ? zu_file_read(handle, data, size) : 0;
    zu_file_close(handle);
    // A first line is opened before any byte is read, since characters are appended to the last
    // clipboard line. Line feeds open the next line and carriage returns are dropped: "a", CR, LF,
    // "b" gives the two lines "a" and "b", and a file ending in a line feed gives a last empty
    // line.
    bool ok = zu_ted_clipadd();
    for (int32_t i = 0; ok && i < got; i++) {
        const uint8_t c = data[i];
        if (c == 10) ok = zu_ted_clipadd();
        else if (c != 13) zu_str_appendchar(zu_ted_clipline(ptr_twinbox.nbclipboard - 1), c);
    }
    if (!ok || !data)
        zu_winbox_printcolorconsol("zu_winbox_texteditor() error: clipboard full, the file was not read whole!",
                                   0xF800);
    if (data) zu_mem_deallocdebug(data, kWinboxTexteditorcommandsSource, __LINE__);
}

void tedcmd_savebuffer()
{
    char path[kTedText] = {};
    zu_winbox_fileselect("Save document buffer", kTedBufferFilter, path, -1, -1);
    if (!path[0]) return;
    const int32_t handle = zu_file_open(path, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return;
    // A line feed follows each line, the last one included: the lines "a" and "b" are written as
    // four bytes.
    for (int32_t i = 0; i < ptr_twinbox.nbclipboard; i++) {
        const char* line = zu_ted_clipline(i);
        zu_file_write(handle, line, zu_str_getsize(line));
        zu_file_write(handle, "\n", 1);
    }
    zu_file_close(handle);
}

// A read-only document closes without the question. Setting done lets the frame loop leave and run
// its clean-up, so the window must not be closed here.
void tedcmd_exit(zu_twbtexteditor& e)
{
    if (zu_ted_readonly(e) || zu_winbox_request(kTedQuit, -1, -1) == 0) e.done = true;
}

// ---- find and replace ----

bool tedcmd_wordchar(char c)
{
    // ASCII letters, digits and the underscore count as parts of a word; all other bytes, accented
    // letters among them, act as word boundaries.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Runs its own small modal loop on a second window. The inputs are bound straight to the fields of
// e, which is how "Find next F6" and "Replace nxt F7" can later work without a dialog.
void tedcmd_finddialog(zu_twbtexteditor& e, bool replace)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(replace ? "Replace" : "Find", 264, replace ? 71 : 53, nullptr,
                                                 zu_winbox_getcolor1(), zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate(replace ? "Replace" : "Find", b, nullptr, 0, -1, -1);
    if (!w) {
        zu_bitmap_free(b);
        return;
    }
    // This is also the resource name polled in the loop below, so it must stay equal to the name
    // given to the button in either branch.
    const char* go = replace ? "Replace" : "Find";
    if (replace) {
        zu_winbox_windowcreatecharinputressource(w, "Findtext", "", 2, 8, 64, e.findtext, 0);
        zu_winbox_windowcreatebuttonressource(w, "Replace", "Replace", nullptr, 2, 59, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 234, 59, 0, 0, 0);
        zu_winbox_windowcreatecheckboxressource(w, "Word only", "Word only", 2, 39, 1, 0, &e.wordonly, 0);
        zu_winbox_windowcreatecharinputressource(w, "Replacestring", "", 2, 27, 64, e.replacetext, 0);
        zu_winbox_windowcreatetextressource(w, "Replace by", "Replace by", 2, 20, 0);
        zu_winbox_windowcreatetextressource(w, "Find by", "Find", 2, 2, 0);
        zu_winbox_windowcreatecheckboxressource(w, "Match case", "Match case", 2, 49, 1, 0, &e.matchcase, 0);
    } else {
        zu_winbox_windowcreatecharinputressource(w, "Findstring", "", 2, 9, 64, e.findtext, 0);
        zu_winbox_windowcreatebuttonressource(w, "Find", "Find", nullptr, 2, 41, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 234, 41, 0, 0, 0);
        zu_winbox_windowcreatecheckboxressource(w, "Word only", "Word only", 2, 21, 1, 0, &e.wordonly, 0);
        zu_winbox_windowcreatetextressource(w, "Find by", "Find", 2, 2, 0);
        zu_winbox_windowcreatecheckboxressource(w, "Match case", "Match case", 2, 31, 1, 0, &e.matchcase, 0);
    }
    bool run = false;
    for (;;) {
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtestressource(w, go)) {
            run = true;
            break;
        }
        if (zu_winbox_windowtestressource(w, "Cancel")) break;
        // Closing the window counts as Cancel: run stays false and no search starts.
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    if (!run) return;
    if (replace) {
        const int32_t insert = e.insert;
        // Insert mode is switched on now but the replacement is typed later, from the queue.
        // Putting the old mode back here would therefore act too early; the way back is queued as
        // a key behind the text.
        e.insert = 1;
        if (zu_ted_search(e))
            for (const char* p = e.replacetext; *p; p++) e.queue.push_back(uint8_t(*p));
        // Queued whether or not the search found anything, because e.insert has already been
        // changed above.
        if (insert == 0) e.queue.push_back(ZU_TEDKEY_INSERT);
    } else {
        zu_ted_search(e);
    }
}

// Same queue order as the Replace dialog, run on the texts and options kept in e from the last
// dialog.
void tedcmd_replaceonce(zu_twbtexteditor& e)
{
    const int32_t insert = e.insert;
    e.insert = 1;
    if (zu_ted_search(e))
        for (const char* p = e.replacetext; *p; p++) e.queue.push_back(uint8_t(*p));
    if (insert == 0) e.queue.push_back(ZU_TEDKEY_INSERT);
}

// ---- go-to ----

void tedcmd_gotoline(zu_twbtexteditor& e)
{
    int32_t value = zu_ted_line() + 1;
    zu_winbox_modify("Goto line", &value, 1, zu_ted_nblines(e) + 1, -1, -1);
    const int32_t line = value - 1;
    // The column survives when the line does not change; a jump to another line starts at column
    // 0.
    zu_ted_moveto(e, line != zu_ted_line() ? 0 : zu_ted_col(), line);
}

// ---- format ----

void tedcmd_case(zu_twbtexteditor& e, bool upper)
{
    if (!zu_ted_hasblock(e)) return;
    int32_t l0, c0, l1, c1;
    zu_ted_blockrange(e, &l0, &c0, &l1, &c1);
    if (l0 == l1 && c0 == c1) return;
    for (int32_t l = l0; l <= l1 && l < zu_ted_nblines(e); l++) {
        char* text = zu_ted_text(e, l);
        const int32_t len = zu_str_getsize(text);
        // The first line starts at the block's column, the last one ends at it, and lines between
        // are taken whole.
        int32_t a = l == l0 ? c0 : 0, b = l == l1 ? c1 : len;
        if (b > len) b = len;
        if (a >= b) continue;
        // The conversion runs up to a terminator, so one is put at the end of the range for a
        // moment. For "hello world" with columns 2 to 5, text[5] is set to 0, "llo" becomes "LLO"
        // and the blank is put back: "heLLO world". The length does not change, so the line is
        // edited in place.
        const char keep = text[b];
        text[b] = 0;
        if (upper) zu_str_ucase(text + a);
        else zu_str_lcase(text + a);
        text[b] = keep;
    }
}

// Applies f to the extra record of the lines that zu_ted_affected reports. The record is fetched
// anew for each line, as zu_ted_extra unpacks the line first, and a line outside the document
// gives null and is passed over.
template <class F>
void tedcmd_lines(zu_twbtexteditor& e, F f)
{
    int32_t first, last;
    zu_ted_affected(e, &first, &last);
    for (int32_t l = first; l <= last; l++)
        if (zu_ttexteditorextra* x = zu_ted_extra(e, l)) f(*x);
}

void tedcmd_color(zu_twbtexteditor& e)
{
    int32_t a = 255, r = 0, g = 0, b = 0;
    zu_winbox_selectcolor(&a, &r, &g, &b);
    // Packs to 5, 6 and 5 bits: red 255, green 128, blue 64 give 0xF800 + 0x0400 + 0x0008 =
    // 0xFC08. The result lies between 0 and 0xFFFF, so it cannot collide with -1, which means no
    // line colour and lets the syntax colours show. The alpha value is not used.
    const int32_t rgb = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3);
    tedcmd_lines(e, [&](zu_ttexteditorextra& x) { x.user = rgb; });
}

// The document's bitmaps in the shared selection list; the chosen index or -1.
int32_t tedcmd_selectbitmap(zu_twbtexteditor& e)
{
    const int32_t n = zu_winbox_texteditorgetnbbitmap(e.doc);
    for (int32_t i = 0; i < n; i++) {
        const zu_tbitmap* b = zu_winbox_texteditorgetptrbitmap(e.doc, i);
        // A null bitmap still gets an entry with an empty name, so that the list has as many
        // entries as the document has bitmaps.
        zu_winbox_addselect(0, b ? b->name : "", 0);
    }
    char text[kTedText] = {};
    int32_t id = 0;
    const int32_t r = zu_winbox_select("Select bitmap", &id, text, -1, -1, ZU_WINBOX_SELECTSORTED);
    return r >= 0 && r < n ? r : -1;
}

void tedcmd_setbitmap(zu_twbtexteditor& e)
{
    const int32_t index = tedcmd_selectbitmap(e);
    // Lines refer to a bitmap by its index in the document, not by pointer; a negative index means
    // none, and tedview_bitmap then draws nothing.
    if (index >= 0) tedcmd_lines(e, [&](zu_ttexteditorextra& x) { x.bitmap = index; });
}

void tedcmd_password(char* password)
{
    zu_winbox_passwordmodify("Password", password, -1, -1);
}

// Unlike the cipher steps around a save, this leaves the document in its new state. The dialog
// starts from the editor's password, but what is typed here does not change it.
void tedcmd_cipher(zu_twbtexteditor& e, bool encrypt)
{
    char copy[kTedText];
    zu_str_copy(copy, e.password);
    zu_winbox_passwordmodify("Password", copy, -1, -1);
    if (encrypt) zu_winbox_texteditorencrypt(e.doc, copy);
    else zu_winbox_texteditordecrypt(e.doc, copy);
    tedcmd_wipe(copy, sizeof copy);
}

// ---- bitmaps ----

void tedcmd_insertbitmap(zu_twbtexteditor& e)
{
    const auto load = zu_voxemimports_get()->load;
    if (!load) return;
    if (zu_tbitmap* b = load()) zu_winbox_texteditorinsertbitmap(e.doc, b);
}

void tedcmd_deletebitmap(zu_twbtexteditor& e)
{
    const int32_t index = tedcmd_selectbitmap(e);
    if (index < 0) return;
    // The pointer is read first because deleting the entry takes the index away; the bitmap itself
    // is freed afterwards, as tedcmd_freebitmaps does.
    zu_tbitmap* b = zu_winbox_texteditorgetptrbitmap(e.doc, index);
    zu_winbox_texteditordeletebitmap(e.doc, index);
    zu_bitmap_free(b);
}

void tedcmd_editbitmap(zu_twbtexteditor& e)
{
    const int32_t index = tedcmd_selectbitmap(e);
    const auto paint = zu_voxemimports_get()->paint;
    if (index < 0 || !paint) return;
    zu_tbitmap* copy = zu_bitmap_copy(zu_winbox_texteditorgetptrbitmap(e.doc, index));
    if (!copy) return;
    // The painted picture is added as a further bitmap. The chosen one stays, and lines that refer
    // to it keep showing it.
    if (zu_tbitmap* painted = paint(copy)) zu_winbox_texteditorinsertbitmap(e.doc, painted);
}

// ---- script commands ----

// Compiles the document from memory files; the output memory file's name.
void tedcmd_compile(zu_twbtexteditor& e, char* output)
{
    zu_kostools_setflag(0);
    char source[kTedText] = {};
    zu_sys_getfiletmp(source);
    zu_sys_getfiletmp(output);
    char* buffer = nullptr;
    int32_t size = 0;
    zu_winbox_texteditorconverttobuffer(e.doc, &buffer, &size);
    // An empty document may convert to no buffer at all; an empty source is installed then, so the
    // compile step still finds its file.
    zu_filememory_directinstall(source, buffer ? buffer : "", buffer ? size : 0);
    if (buffer) zu_mem_deallocdebug(buffer, kWinboxTexteditorcommandsSource, __LINE__);
    zu_sys_getfiletmp(output);
    zu_filememory_directcreate(output);
    zu_kostools_includekos(source);
    zu_kostools_compilekos(output);
    // Just the source is removed here. The output file stays installed for the caller, and
    // compile, link and run each uninstall it when they are done with it.
    zu_filememory_uninstall(source);
}

void tedcmd_compilecommand(zu_twbtexteditor& e)
{
    char output[kTedText] = {};
    tedcmd_compile(e, output);
    // This command wants the error count and messages alone, so the output is dropped at once.
    zu_filememory_uninstall(output);
    zu_winbox_printconsol(zu_kostools_getnberrorfound() == 0 ? "Operations done." : "Errors found.");
    zu_winbox_consol(-1, -1);
}

void tedcmd_link(zu_twbtexteditor& e)
{
    char output[kTedText] = {};
    tedcmd_compile(e, output);
    if (zu_kostools_getnberrorfound() == 0) {
        char path[kTedText] = {};
        zu_winbox_fileselect("Save Kos executable", "koz", path, -1, -1);
        if (path[0]) {
            // The pack setting is global to the system layer: it is saved, set to 5 for this one
            // file and put back.
            const int32_t pack = zu_sys_getpack();
            zu_sys_setpack(5);
            zu_kostools_packkoz(path, output);
            zu_sys_setpack(pack);
        }
    } else {
        zu_winbox_printconsol("Errors found.");
        zu_winbox_consol(-1, -1);
    }
    zu_filememory_uninstall(output);
}

void tedcmd_run(zu_twbtexteditor& e)
{
    char output[kTedText] = {};
    tedcmd_compile(e, output);
    // The class has to be loaded before the next line removes the memory file it comes from.
    zu_tkos* klass = zu_kos_load(output);
    zu_filememory_uninstall(output);
    // Loading is tried before the error count is looked at, so a class may exist on either branch,
    // and both must free it.
    if (zu_kostools_getnberrorfound() == 0) {
        if (klass) {
            zu_kostools_ginstall(klass);
            zu_winbox_printconsol("Executing...");
            zu_kos_execute(klass, zu_kos_getlabeladress(klass, "main"), 0, nullptr, 0.0f);
            zu_kos_freelink(klass);
        }
        zu_winbox_printconsol("Operations done.");
    } else {
        if (klass) zu_kos_freelink(klass);
        zu_winbox_printconsol("Errors found.");
    }
    zu_winbox_consol(-1, -1);
}

void tedcmd_gotofunction(zu_twbtexteditor& e)
{
    char field[kTedText];
    // Runs parallel to the selection list: entry i of the list is the function found on line
    // lines[i]. A line must be pushed for each entry added, or the choice leads to the wrong
    // place.
    std::vector<int32_t> lines;
    for (int32_t l = 0; l < zu_ted_nblines(e); l++) {
        const char* text = zu_ted_text(e, l);
        if (zu_kos_getfield(field, text, 0) < 0 || zu_str_cmpcase(field, "function") != 0) continue;
        // Cleared so that a line holding just the keyword lists an empty name and not the word
        // "function" left from the first field.
        field[0] = 0;
        zu_kos_getfield(field, text, 1);
        zu_winbox_addselect(0, field, 0);
        lines.push_back(l);
    }
    char text[kTedText] = {};
    int32_t id = 0;
    const int32_t r = zu_winbox_select("Select function", &id, text, -1, -1, 0);
    if (r >= 0 && r < int32_t(lines.size())) zu_ted_moveto(e, 0, lines[size_t(r)]);
}

// The chosen text is queued as typed characters and so enters at the cursor. Cursor and view are
// saved before the dialog and put back after it, which makes the text land where the user was.
void tedcmd_gettree(zu_twbtexteditor& e)
{
    const int32_t col = zu_ted_col(), line = zu_ted_line();
    const int32_t first = ptr_twinbox.editorfirstcolumn, top = ptr_twinbox.editorfirstline;
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(e.doc);
    char text[kTedText] = {};
    const int32_t r = tree ? zu_winbox_treeselect(tree, "Get tree", nullptr, text, -1, -1) : -1;
    if (r != -1)
        for (int32_t i = 0; i < kTedText && text[i]; i++) e.queue.push_back(uint8_t(text[i]));
    zu_winbox_closetreeselect(tree);
    zu_ted_moveto(e, col, line);
    ptr_twinbox.editorfirstcolumn = first;
    ptr_twinbox.editorfirstline = top;
}

// ---- the table ----

enum class TedCmd {
    none, newdoc, setname, load, save, saveas, loadbuffer, savebuffer, options, exit,
    block, cut, copy, paste, deleteline, selectall,
    find, findnext, replace, replacenext, gotobegin, gotoend, gotoline,
    indent, unindent, upper, lower, color, resetcolor, setbitmap, resetbitmap, setpassword, encrypt, decrypt,
    bmpinsert, bmpdelete, bmpedit,
    gotofunction, gettree, compile, link, run,
    pluginload, pluginclose, pluginlaunch,
};

// One menu entry. Title and item are also the lookup key for the menu code, and a key of 0 means
// no shortcut.
struct TedRow {
    const char* title;
    const char* item;
    int32_t key;
    bool r;  // does nothing read-only
    TedCmd cmd;
};

// Separator rows share this text and carry TedCmd::none, which zu_ted_command passes over.
const char* const kTedSep = "--------------";

// The order here is the order in which the menu is built. The key names inside the item texts are
// mere labels; the key column decides what a key does, so both must be changed together.
const TedRow kTedRows[] = {
    {"File", "New", 0, true, TedCmd::newdoc},
    {"File", "Set name", 0, true, TedCmd::setname},
    {"File", "Load F8", ZU_TEDKEY_F8, true, TedCmd::load},
    {"File", "Save F9", ZU_TEDKEY_F9, true, TedCmd::save},
    {"File", "Save as", 0, true, TedCmd::saveas},
    {"File", "Load buffer", 0, true, TedCmd::loadbuffer},
    {"File", "Save buffer", 0, true, TedCmd::savebuffer},
    {"File", kTedSep, 0, false, TedCmd::none},
    {"File", "Options", 0, false, TedCmd::options},
    {"File", kTedSep, 0, false, TedCmd::none},
    {"File", "Exit", 0, false, TedCmd::exit},
    {"Edit", "Block F1", ZU_TEDKEY_F1, false, TedCmd::block},
    {"Edit", "Cut F2", ZU_TEDKEY_F2, true, TedCmd::cut},
    {"Edit", "Copy F3", ZU_TEDKEY_F3, false, TedCmd::copy},
    {"Edit", "Paste F4", ZU_TEDKEY_F4, true, TedCmd::paste},
    {"Edit", "Delete line F12", ZU_TEDKEY_F12, true, TedCmd::deleteline},
    {"Edit", "Select all", 0, false, TedCmd::selectall},
    {"Find", "Find", 0, false, TedCmd::find},
    {"Find", "Find next F6", ZU_TEDKEY_F6, false, TedCmd::findnext},
    {"Find", "Replace", 0, true, TedCmd::replace},
    {"Find", "Replace nxt F7", ZU_TEDKEY_F7, true, TedCmd::replacenext},
    {"Find", "Goto begin", 0, false, TedCmd::gotobegin},
    {"Find", "Goto end", 0, false, TedCmd::gotoend},
    {"Find", "Goto line", 0, false, TedCmd::gotoline},
    {"Format", "Indent", 0, true, TedCmd::indent},
    {"Format", "Unindent", 0, true, TedCmd::unindent},
    {"Format", "Uppercase", 0, true, TedCmd::upper},
    {"Format", "Lowercase", 0, true, TedCmd::lower},
    {"Format", kTedSep, 0, false, TedCmd::none},
    {"Format", "Color", 0, true, TedCmd::color},
    {"Format", "Reset color", 0, true, TedCmd::resetcolor},
    {"Format", kTedSep, 0, false, TedCmd::none},
    {"Format", "Set bitmap", 0, true, TedCmd::setbitmap},
    {"Format", "Reset bitmap", 0, true, TedCmd::resetbitmap},
    {"Format", kTedSep, 0, false, TedCmd::none},
    {"Format", "Set password", 0, false, TedCmd::setpassword},
    {"Format", "Encrypt", 0, false, TedCmd::encrypt},
    {"Format", "Decrypt", 0, false, TedCmd::decrypt},
    {"Bitmap", "Insert", 0, true, TedCmd::bmpinsert},
    {"Bitmap", "Delete", 0, true, TedCmd::bmpdelete},
    {"Bitmap", "Edit", 0, true, TedCmd::bmpedit},
    {"Kos", "Goto function", 0, true, TedCmd::gotofunction},
    {"Kos", "Get tree", 0, true, TedCmd::gettree},
    {"Kos", "Compile F10", ZU_TEDKEY_F10, true, TedCmd::compile},
    {"Kos", "Link", 0, true, TedCmd::link},
    {"Kos", "Run F5", ZU_TEDKEY_F5, true, TedCmd::run},
    {"Plugin", "Load", 0, false, TedCmd::pluginload},
    {"Plugin", "Close", 0, false, TedCmd::pluginclose},
    {"Plugin", "Launch", 0, false, TedCmd::pluginlaunch},
};

void tedcmd_run(zu_twbtexteditor& e, TedCmd c)
{
    // Entries of this table may be null, hence the test before each plug-in call.
    const zu_tkestruneimports* k = zu_kestruneimports_get();
    switch (c) {
    case TedCmd::none: break;
    case TedCmd::newdoc: tedcmd_new(e); break;
    case TedCmd::setname: zu_winbox_stringmodify("Text name", e.doc->name, -1, -1); break;
    case TedCmd::load: tedcmd_load(e); break;
    case TedCmd::save: tedcmd_save(e); break;
    case TedCmd::saveas: tedcmd_saveas(e); break;
    case TedCmd::loadbuffer: tedcmd_loadbuffer(); break;
    case TedCmd::savebuffer: tedcmd_savebuffer(); break;
    case TedCmd::options: zu_winbox_runoptioneditor(); break;
    case TedCmd::exit: tedcmd_exit(e); break;
    case TedCmd::block: zu_ted_blockkey(e); break;
    case TedCmd::cut: zu_ted_cut(e); break;
    case TedCmd::copy: zu_ted_copy(e); break;
    case TedCmd::paste: zu_ted_paste(e); break;
    case TedCmd::deleteline: zu_ted_deleteline(e); break;
    case TedCmd::selectall: zu_ted_selectall(e); break;
    case TedCmd::find: tedcmd_finddialog(e, false); break;
    case TedCmd::findnext:
        // Without a remembered text, F6 opens the Find dialog instead.
        if (e.findtext[0]) zu_ted_search(e);
        else tedcmd_finddialog(e, false);
        break;
    case TedCmd::replace: tedcmd_finddialog(e, true); break;
    case TedCmd::replacenext: tedcmd_replaceonce(e); break;
    case TedCmd::gotobegin: zu_ted_moveto(e, 0, 0); break;
    case TedCmd::gotoend: zu_ted_moveto(e, 0, zu_ted_nblines(e) - 1); break;
    case TedCmd::gotoline: tedcmd_gotoline(e); break;
    case TedCmd::indent: zu_ted_indent(e); break;
    case TedCmd::unindent: zu_ted_unindent(e); break;
    case TedCmd::upper: tedcmd_case(e, true); break;
    case TedCmd::lower: tedcmd_case(e, false); break;
    case TedCmd::color: tedcmd_color(e); break;
    case TedCmd::resetcolor: tedcmd_lines(e, [](zu_ttexteditorextra& x) { x.user = -1; }); break;
    case TedCmd::setbitmap: tedcmd_setbitmap(e); break;
    case TedCmd::resetbitmap: tedcmd_lines(e, [](zu_ttexteditorextra& x) { x.bitmap = -1; }); break;
    case TedCmd::setpassword: tedcmd_password(e.password); break;
    case TedCmd::encrypt: tedcmd_cipher(e, true); break;
    case TedCmd::decrypt: tedcmd_cipher(e, false); break;
    case TedCmd::bmpinsert: tedcmd_insertbitmap(e); break;
    case TedCmd::bmpdelete: tedcmd_deletebitmap(e); break;
    case TedCmd::bmpedit: tedcmd_editbitmap(e); break;
    case TedCmd::gotofunction: tedcmd_gotofunction(e); break;
    case TedCmd::gettree: tedcmd_gettree(e); break;
    case TedCmd::compile: tedcmd_compilecommand(e); break;
    case TedCmd::link: tedcmd_link(e); break;
    case TedCmd::run: tedcmd_run(e); break;
    case TedCmd::pluginload:
        if (k->pluginload) k->pluginload();
        break;
    case TedCmd::pluginclose:
        if (k->pluginclose) k->pluginclose();
        break;
    case TedCmd::pluginlaunch:
        if (k->pluginlaunch) k->pluginlaunch("", nullptr, nullptr, nullptr);
        break;
    }
}

}  // namespace

// The caller owns the menu: zu_ted_open keeps it in e.menu and frees it if the window cannot be
// made.
zu_twinboxmenu* zu_ted_makemenu()
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    for (const TedRow& row : kTedRows) zu_winbox_addmenu(menu, row.title, row.item);
    return menu;
}

// Runs the first row that fits the menu code or the key. True means the input was consumed, also
// when a read-only document keeps the command from running; zu_ted_handle then marks the frame as
// used and the pointer test is skipped. Codes of 0 or below, such as the window's -1 for closing,
// do not select a row.
bool zu_ted_command(zu_twbtexteditor& e, int32_t code, int32_t key)
{
    if (code <= 0 && key == 0) return false;
    // A replayed move can set the cursor after the frame has clamped it, so anchor and cursor are
    // brought into range again before a handler uses them.
    zu_ted_normalize(e);
    zu_ted_clamp(e);
    for (const TedRow& row : kTedRows) {
        if (row.cmd == TedCmd::none) continue;
        const bool bycode = code > 0 && e.menu && zu_winbox_getmenu(e.menu, row.title, row.item) == code;
        const bool bykey = row.key != 0 && key == row.key;
        if (!bycode && !bykey) continue;
        if (!(row.r && zu_ted_readonly(e))) tedcmd_run(e, row.cmd);
        return true;
    }
    return false;
}

// Searches from the cursor to the end of the document without wrapping round. On a hit it moves
// the cursor and queues the keys that select the match; without one it returns false and leaves
// cursor, block and queue as they were.
bool zu_ted_search(zu_twbtexteditor& e)
{
    const int32_t n = zu_ted_nblines(e);
    const int32_t flen = zu_str_getsize(e.findtext);
    for (int32_t l = zu_ted_line(); l >= 0 && l < n; l++) {
        const char* text = zu_ted_text(e, l);
        const int32_t len = zu_str_getsize(text);
        // The cursor's own line is searched from the cursor on. Since the queued RIGHT keys leave
        // the cursor behind a match, the next search goes on after it.
        int32_t from = l == zu_ted_line() ? zu_ted_col() : 0;
        if (from > len) from = len;
        const char* part = text + from;
        if (flen == 0 && !*part) continue;
        const int32_t at = e.matchcase ? zu_str_find(part, e.findtext) : zu_str_findcase(part, e.findtext);
        if (at < 0) continue;
        if (e.wordonly) {
            if (at > 0 && tedcmd_wordchar(part[at - 1])) continue;
            // The end of the line counts as a word boundary. For "cat" at 0 in "cats", part[3] is
            // "s" and the match is turned down.
            if (at + flen < zu_str_getsize(part) && tedcmd_wordchar(part[at + flen])) continue;
        }
        const int32_t col = from + at;
        zu_ted_moveto(e, col, l);
        // The old anchor must be gone before the queued F1, the block key, sets the new one.
        tedcmd_clearblock(e);
        e.queue.insert(e.queue.end(), {ZU_TEDKEY_MOVE, col, l, ZU_TEDKEY_F1});
        for (int32_t i = 0; i < flen; i++) e.queue.push_back(ZU_TEDKEY_RIGHT);
        return true;
    }
    return false;
}
