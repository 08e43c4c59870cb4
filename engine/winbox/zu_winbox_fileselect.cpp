// Window toolkit: the file selector and its listings (see zu_winbox.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_kosline.h"
#include "zu_mouse.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_xarray.h"

namespace {

// Runs a modal dialog in which the user browses directories and volumes and picks or types a file
// name, which comes back in the caller's path buffer. A Selector holds the state: list() reads
// sorted listings and flattens them into display rows, and the loop in zu_winbox_fileselect()
// displays the window, then lets rowsandclicks() and buttons() react. In the dialog, a change of
// directory, filter or entries is followed by list(), which frees the old listings and rows. The
// window keeps pointers into the Selector, which has to outlive it. finish() checks the result and
// fits its extension to the filter.
constexpr const char* kWinboxFileselectSource = "zu_winbox_fileselect";
constexpr int32_t kName = zu_winboxlayout::kTextSize;  // listing cells and rows: 511 characters and the terminator
constexpr int32_t kWinboxFileselectRows = 24;                          // rows shown
constexpr int32_t kWinboxFileselectRowHeight = 12;
constexpr int32_t kWinboxFileselectRowWidth = 478;                     // pixels
constexpr int32_t kWinboxFileselectRowChars = 60;                      // characters shown of a row
constexpr int32_t kKindColumn = 51;                    // where the kind or size starts
constexpr int32_t kFields = 256;                       // extension list fields looked at

const zu_twinboxcolor& winbox_fileselect_theme(int32_t i) { return ptr_twinbox.color[i]; }

// Copies at most 511 bytes and terminates, with null taken as empty text. The destination needs
// room for kName bytes, and that includes the caller's path buffer, since chosen names are copied
// there this way.
void winbox_fileselect_copytext(char* buffer, const char* text)
{
    const size_t n = strnlen(text ? text : "", kName - 1);
    std::memcpy(buffer, text ? text : "", n);
    buffer[n] = 0;
}

// A name the selector works with: relative, without a drive prefix or a ".."
// part, and naming an entry (not only "." parts).
bool safename(const char* name)
{
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\') return false;
    bool entry = false;
    const std::string s(name, strnlen(name, kName - 1));
    size_t i = 0;
    // Each turn takes the text up to the next slash of either kind; with none left, j becomes
    // s.size() and i steps past it, which ends the loop. Empty parts, as in "a//b" or after "a/",
    // are skipped.
    while (i <= s.size()) {
        size_t j = s.find_first_of("/\\", i);
        if (j == std::string::npos) j = s.size();
        const std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        if (!entry && part.size() >= 2 && part[1] == ':') return false;
        entry = true;
    }
    return entry;
}

void refuse() { zu_report_printcolor("zu_winbox_fileselect() error: name refused!", zu_color::kRed); }

// The filter is compared with what zu_str_getfileextension() yields, and finish() adds the dot
// itself, so filters are written without one.
bool passes(const char* name, const char* filter)
{
    if (zu_str_cmpcase(filter, "*") == 0) return true;
    char extension[kName];
    zu_str_getfileextension(extension, name);
    return zu_str_cmpcase(extension, filter) == 0;
}

// One listing of the file layer into a new sorted array; null when its first
// name is empty.
zu_txarray* listing(void (*first)(char*), void (*next)(char*), void (*close)(), const char* filter)
{
    if (!zu_winbox_isinstalled()) return nullptr;
    char name[kName] = "";
    // first() and next() write into the same buffer, and an empty name marks the end. close() is
    // called on both ways out, so a listing that was begun is also ended when it has no entries.
    first(name);
    if (!name[0]) {
        close();
        return nullptr;
    }
    zu_txarray* x = zu_xarray_newarraydebug(kName, kWinboxFileselectSource, __LINE__);
    for (; name[0]; next(name)) {
        // If the filter rejects all names, the result is an empty array, not null.
        if (filter && !passes(name, filter)) continue;
        auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(x, kWinboxFileselectSource, __LINE__));
        if (cell) winbox_fileselect_copytext(cell, name);
    }
    close();
    char swap[kName];
    zu_xarray_sort(x, zu_winbox_sortfileselect, swap, nullptr);
    return x;
}

enum class Kind { directory, file, volume };

// One display line. index refers to the sorted listing of its kind, so a Row is valid until
// freelists() runs. The text is built once, so that drawing need not ask for file sizes again.
struct Row {
    Kind kind;
    int32_t index;  // in its listing
    char text[kName];
};

// The selector's working state.
struct Selector {
    zu_twbwindow* w = nullptr;
    // The caller's buffer, not a copy: the Input field, a middle click and the name dialog write
    // straight into it.
    char* path = nullptr;
    const char* extensions = "";
    char filter[kName] = "";
    char currentdir[kName] = "";
    zu_txarray* dirs = nullptr;
    zu_txarray* files = nullptr;
    zu_txarray* vols = nullptr;
    std::vector<Row> rows;
    int32_t zero = 0;
    int32_t nbrows = 0;
    // firstposition is the target the user sets, and first is the value that zu_winbox_inputlive()
    // eases toward it. The rows are drawn from first.
    int32_t first = 0, firstposition = 0;        // the vertical scroller
    int32_t hmax = kName, offset = 0, offsetposition = 0;  // the horizontal one

    ~Selector() { freelists(); }

    void freelists()
    {
        zu_xarray_freedebug(dirs, kWinboxFileselectSource, __LINE__);
        zu_xarray_freedebug(files, kWinboxFileselectSource, __LINE__);
        zu_xarray_freedebug(vols, kWinboxFileselectSource, __LINE__);
        // Nulling matters because freelists() runs again, from list() or the destructor, and would
        // otherwise free the same arrays twice.
        dirs = files = vols = nullptr;
        rows.clear();
    }

    // The name comes from the listing cell, because Row::text has padding and a kind appended. The
    // pointer dies with the listing, so it must be used before list() runs.
    const char* name(const Row& r) const
    {
        zu_txarray* x = r.kind == Kind::directory ? dirs : r.kind == Kind::file ? files : vols;
        return static_cast<const char*>(zu_xarray_getcell(x, r.index, 0));
    }

    void addrows(zu_txarray* x, Kind kind)
    {
        const int32_t n = zu_xarray_getnbcell(x);
        for (int32_t i = 0; i < n; ++i) {
            const auto* name = static_cast<const char*>(zu_xarray_getcell(x, i, 0));
            // Sizes are divided as integers, so 2047 bytes read as 1 Ko and 1023 as 0 Ko.
            std::string tail;
            if (kind == Kind::directory) tail = "Directory";
            else if (kind == Kind::volume) tail = "Volume";
            else tail = std::to_string(zu_file_getsize(name) / 1024) + " Ko";
            std::string text = std::string(name) + " ";
            // The kind or size starts at column 51: "a.txt" and its space take 6 characters and
            // get 45 more. A name of 51 or more characters is not cut here; its tail just starts
            // further right.
            if (text.size() < size_t(kKindColumn)) text.append(size_t(kKindColumn) - text.size(), ' ');
            text += tail;
            Row r{kind, i, ""};
            winbox_fileselect_copytext(r.text, text.c_str());
            rows.push_back(r);
        }
    }

    // Rebuilds what the dialog shows. The listing calls take no path, so a new directory or filter
    // must be set before this call. Row references and name pointers obtained earlier are invalid
    // afterwards.
    void list()
    {
        zu_file_getcurrentdirectory(currentdir);
        freelists();
        dirs = zu_winbox_getdir();
        files = zu_winbox_getfile(filter);
        vols = zu_winbox_getvol();
        addrows(dirs, Kind::directory);
        addrows(files, Kind::file);
        addrows(vols, Kind::volume);
        nbrows = int32_t(rows.size());
        // Only the target is pulled back, for example from 40 to 9 when 10 rows remain. first may
        // stay too large for a few passes, which the top + row < nbrows test in rowsandclicks()
        // covers.
        if (firstposition >= nbrows) firstposition = nbrows > 0 ? nbrows - 1 : 0;
    }

    // Creates the window and its controls. The control names are the keys by which
    // rowsandclicks(), choosefilter() and buttons() find them, so a rename must be made in both
    // places. The controls get the addresses of this object's fields, so it must not move while
    // the window is open.
    void build(const char* title)
    {
        zu_tbitmap* b =
            zu_winbox_windowcreatebitmap("File selector", 319, 190, nullptr, winbox_fileselect_theme(1).packed,
                                         winbox_fileselect_theme(2).packed, winbox_fileselect_theme(3).packed);
        w = zu_winbox_windowcreate(title ? title : "", b, nullptr, 0, -1, -1);
        // The bitmap is released here because no window took it; w stays null, which tells the
        // caller.
        if (!w) {
            zu_bitmap_free(b);
            return;
        }
        zu_winbox_windowcreatewhiteboxressource(w, "Selector", "", 2, 13, 240, 144, 0);
        zu_winbox_windowcreatebuttonressource(w, "Select", "  Select   ", nullptr, 221, 177, 0, 0, 0);
        zu_winbox_windowcreatevscrollerressource(w, "Vscroller", "", 246, 13, &zero, &nbrows, 8, &first,
                                                 &firstposition, 0);
        zu_winbox_windowcreatecharinputressource(w, "Input", "", 87, 162, 40, path, 0);
        zu_winbox_windowcreatehscrollerressource(w, "Hscroller", "", 2, 161, &zero, &hmax, 8, &offset,
                                                 &offsetposition, 0);
        zu_winbox_windowcreatecharinputressource(w, "Currentdir", "", 2, 3, 60, currentdir, 0);
        zu_winbox_windowcreatebuttonressource(w, "Parent", "  Parent   ", nullptr, 264, 16, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Root", "   Root    ", nullptr, 264, 3, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Create dir", "Create dir ", nullptr, 264, 29, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Create file", "Create file", nullptr, 264, 42, 0, 0, 0);
        zu_winbox_windowcreatebuttonressource(w, "Delete", "  Delete   ", nullptr, 264, 55, 0, 0, 0);
        zu_winbox_windowcreatelineressource(w, "Line", "", 1, 173, 319, 0);
        zu_winbox_windowcreatedroplistressource(w, "Extension", "", 252, 161, filter, 0);
        zu_winbox_windowcreatecustombuttonressource(w, "Back", "", 246, 2, 1, 0);
        zu_winbox_windowcreatebuttonressource(w, "Cancel", "  Cancel  ", nullptr, 272, 177, 0, 0, 0);
    }

    // Draws the rows and answers a click: true when a file was chosen.
    bool rowsandclicks()
    {
        const int32_t rx = zu_winbox_windowgetrealposxressource(w, "Selector");
        const int32_t ry = zu_winbox_windowgetrealposyressource(w, "Selector");
        const int32_t cx = zu_winbox_windowgetposxressource(w, "Selector");
        const int32_t cy = zu_winbox_windowgetposyressource(w, "Selector");
        const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
        const int32_t top = first < 0 ? 0 : first;
        const int32_t shift = offset < 0 ? 0 : offset;
        zu_tbitmap* highlight = ptr_twinbox.skins[ZU_WINBOX_SKIN_SUBMENUSELECT];
        for (int32_t row = 0; row < kWinboxFileselectRows && top + row < nbrows; ++row) {
            const Row& r = rows[size_t(top + row)];
            // Half-open ranges keep neighbouring rows apart: with ry = 100, row 2 covers y from
            // 127 to 138 and row 3 starts at 139.
            const bool under = px >= rx + 3 && px < rx + 3 + kWinboxFileselectRowWidth &&
                               py >= ry + kWinboxFileselectRowHeight * row + 3 &&
                               py < ry + kWinboxFileselectRowHeight * row + 3 + kWinboxFileselectRowHeight;
            if (under && highlight)
                for (int32_t i = 0; i < kWinboxFileselectRowWidth; ++i)
                    zu_screen_drawbitmap(rx + 3 + i, ry + kWinboxFileselectRowHeight * row + 3, highlight, 10, 255, 255,
                                         255, 255);
            char shown[kWinboxFileselectRowChars + 1] = "";
            const int32_t length = int32_t(strnlen(r.text, kName - 1));
            // Horizontal scrolling drops the first shift characters. Of a 70 character row, shift
            // 0 shows 60 and shift 20 the remaining 50; a shift of 70 or more leaves the row
            // blank.
            if (shift < length) {
                const int32_t n =
                    length - shift < kWinboxFileselectRowChars ? length - shift : kWinboxFileselectRowChars;
                std::memcpy(shown, r.text + shift, size_t(n));
                shown[n] = 0;
            }
            const int32_t color = r.kind == Kind::directory ? zu_bitmap_pixelconvert24to16(128, 128, 0)
                                  : r.kind == Kind::file    ? zu_bitmap_pixelconvert24to16(0, 0, 0)
                                                            : zu_bitmap_pixelconvert24to16(128, 0, 0);
            zu_winbox_windowprint(w, shown, cx + 3, cy + kWinboxFileselectRowHeight * row + 3, 1, color);
            if (!under) continue;
            const char* name = this->name(r);
            if (zu_mouse_getleftbutton(0) == 1) {
                // The press is moved from 1 to 2 so that it does not match the == 1 test again and
                // choose from the rows that replace these.
                zu_mouse_setleftbutton(0, 2);
                if (!safename(name)) {
                    refuse();
                    return false;
                }
                if (r.kind == Kind::file) {
                    winbox_fileselect_copytext(path, name);
                    return true;
                }
                if (r.kind == Kind::directory) zu_file_setcurrentdirectory(name);
                else zu_file_setcurrentvolume(name);
                // list() destroys what r and name refer to, so neither may be used after it; hence
                // the immediate return.
                list();
                return false;
            }
            if (zu_mouse_getmiddlebutton(0) == 1) winbox_fileselect_copytext(path, name);
        }
        return false;
    }

    // Asks a name with the text dialog; empty when none was given or it was
    // refused.
    bool askname(const char* title)
    {
        // path serves as the dialog's buffer, so its earlier content is lost. The callers clear it
        // again once the name has been used.
        path[0] = 0;
        zu_winbox_stringmodify(title, path, -1, -1);
        if (!path[0]) return false;
        if (safename(path)) return true;
        refuse();
        path[0] = 0;
        return false;
    }

    void createfile()
    {
        if (!askname("Create file")) return;
        if (zu_file_getsize(path) != 0) {
            zu_winbox_request("File allready exist.", -1, -1);
            path[0] = 0;
            return;
        }
        int32_t handle = -1;
        if (zu_file_open(path, &handle, ZU_FILE_REPLACE) >= 0 && handle >= 0) {
            // The single byte gives the new file a nonzero size, which is what the test for an
            // existing file goes by.
            zu_file_write(handle, " ", 1);
            zu_file_close(handle);
        }
        path[0] = 0;
        list();
    }

    void remove()
    {
        if (!path[0]) return;
        if (!safename(path)) {
            refuse();
            return;
        }
        const std::string question = std::string("Do you want to delete ") + path + "?";
        if (zu_winbox_request(question.c_str(), -1, -1) == 0) {
            // Both calls are made because path may name a directory or a file, and its kind is not
            // known here.
            zu_file_deletedirectory(path);
            zu_file_kill(path);
        }
        list();
    }

    void choosefilter()
    {
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        char field[kName];
        // Empty fields are left out of the menu, so an item number can differ from its field
        // number. That is why the item's own text is copied below instead of looking the field up
        // again.
        for (int32_t n = 0; n < kFields && zu_kos_getfield(field, extensions, n) >= 0; ++n)
            if (field[0]) zu_winbox_addmenu(menu, "Submenu", field);
        if (menu && menu->nbtitle > 0) {
            const int32_t x = zu_winbox_windowgetrealposxressource(w, "Extension");
            const int32_t y = zu_winbox_windowgetrealposyressource(w, "Extension") +
                              zu_winbox_windowgetsizeyressource(w, "Extension");
            const int32_t r = zu_winbox_rollsubmenu(&menu->title[0], x, y);
            // r counts from 1, so r = 2 takes item[1]. The copy must come before
            // zu_winbox_freemenu().
            if (r >= 1 && r <= menu->title[0].nbitem) winbox_fileselect_copytext(filter, menu->title[0].item[r - 1]);
        }
        zu_winbox_freemenu(menu);
        list();
    }

    // One pass of the buttons: true when the dialog ends.
    bool buttons()
    {
        zu_winbox_windowtestressource(w, "Selector");
        if (zu_winbox_windowtestressource(w, "Select")) return true;
        if (zu_winbox_windowtestressource(w, "Cancel")) {
            path[0] = 0;
            return true;
        }
        if (zu_winbox_windowtestressource(w, "Currentdir")) {
            // list() reads the directory back into currentdir, so an entry that could not be set
            // is replaced by the real one.
            if (zu_file_setcurrentdirectory(currentdir) != 0) refuse();
            list();
        }
        if (zu_winbox_windowtestressource(w, "Parent")) {
            zu_file_setparentdirectory();
            list();
        }
        if (zu_winbox_windowtestressource(w, "Root")) {
            zu_file_setrootdirectory();
            list();
        }
        if (zu_winbox_windowtestressource(w, "Create dir")) {
            if (askname("Create dir")) zu_file_createdirectory(path);
            path[0] = 0;
            list();
        }
        if (zu_winbox_windowtestressource(w, "Create file")) createfile();
        if (zu_winbox_windowtestressource(w, "Delete")) remove();
        if (zu_winbox_windowtestressource(w, "Extension")) choosefilter();
        zu_winbox_windowtestressource(w, "Back");
        return false;
    }
};

// On ending: a path whose extension is not the filter's takes it; a refused
// path is returned empty.
void finish(char* path, const char* filter)
{
    // A name typed into the Input field is first tested here when the dialog ends with Select.
    if (path[0] && !safename(path)) {
        refuse();
        path[0] = 0;
    }
    if (!path[0] || zu_str_cmpcase(filter, "*") == 0) return;
    char extension[kName];
    zu_str_getfileextension(extension, path);
    if (zu_str_cmpcase(extension, filter) == 0) return;
    char name[kName];
    zu_str_getfilename(name, path);
    const std::string renamed = std::string(name) + "." + filter;
    winbox_fileselect_copytext(path, renamed.c_str());
}

}  // namespace

// Ordering callback for zu_xarray_sort(): 1 when a belongs at or after b, otherwise 0, rather than
// a three-way result. Equal names give 1.
int32_t zu_winbox_sortfileselect(void* a, void* b, void*)
{
    return zu_str_cmpcase(static_cast<const char*>(a), static_cast<const char*>(b)) >= 0 ? 1 : 0;
}

// A null filter means all files. The array may be null and otherwise belongs to the caller; the
// Selector releases its listings with zu_xarray_freedebug().
zu_txarray* zu_winbox_getfile(const char* filter)
{
    return listing(zu_file_getfirstfile, zu_file_getnextfile, zu_file_closegetfile, filter ? filter : "*");
}

zu_txarray* zu_winbox_getdir()
{
    return listing(zu_file_getfirstdirectory, zu_file_getnextdirectory, zu_file_closegetdirectory, nullptr);
}

zu_txarray* zu_winbox_getvol()
{
    return listing(zu_file_getfirstvolume, zu_file_getnextvolume, zu_file_closegetvolume, nullptr);
}

void zu_winbox_fileselect(const char* title, const char* extensions, char* path, int32_t, int32_t)
{
    if (!path) return;
    if (!zu_winbox_isinstalled()) {
        path[0] = 0;
        return;
    }
    Selector s;
    s.path = path;
    s.extensions = extensions ? extensions : "";
    if (zu_kos_getfield(s.filter, s.extensions, 0) < 0) s.filter[0] = 0;
    int32_t result = 0;
    char answer[kName];
    // When an answer is already available no window is built: a negative result empties path,
    // otherwise the answer becomes path, and finish() applies the same rules as for the dialog.
    if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_FILE, title, &result, answer, sizeof answer)) {
        if (result < 0) path[0] = 0;
        else winbox_fileselect_copytext(path, answer);
        // A result above 0 is the filter chosen (its place in the list).
        char chosen[kName];
        // Result 0 keeps field 0, loaded above; a result of 2 takes the third field.
        if (result > 0 && zu_kos_getfield(chosen, s.extensions, result) >= 0) winbox_fileselect_copytext(s.filter, chosen);
        finish(path, s.filter);
        return;
    }
    s.build(title);
    if (!s.w) {
        path[0] = 0;
        return;
    }
    // Must run before the first display, because rows, nbrows and currentdir are empty until then.
    s.list();
    zu_mouse_setleftbutton(0, 2);
    zu_drivermodal watchdog("zu_winbox_fileselect");
    for (;;) {
        watchdog.round();
        zu_keyboard_inkey();
        // The window is displayed first, because the rows are painted over it.
        zu_winbox_windowdisplay(s.w);
        if (s.rowsandclicks()) break;
        if (s.buttons()) break;
        zu_mouse_displaydynamic();
        if (zu_winbox_windowtestdynamic(s.w, nullptr, nullptr) == -1) break;
    }
    s.freelists();
    // The window goes before s does, as its controls point into s.
    zu_winbox_windowkill(s.w);
    finish(path, s.filter);
}
