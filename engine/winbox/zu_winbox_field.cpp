// Window toolkit: the field-tree editor (see zu_winbox.h).
//
// One modal window lists the keys of a field in a two-column grid (name,
// value) and edits them in place or through the dialog the key's control
// names: "bool" toggles, "list" picks one of its arguments (two arguments
// alternate), "color" opens the colour picker, "id" the id mask dialog, any
// other control edits the value as text. Nested fields open a nested editor of
// the same kind; only the outermost one asks before it closes.
//
// Decisions:
// - A grid row is built in a 512-byte buffer: the name, blanks up to column
//   35, the value, cut at 69 characters; every text that comes from the field
//   or from a dialog is copied bounded, so no row or buffer is ever overrun.
// - A selection left past the last key (after "Load", "Text edition" or a
//   nested editor changed the field) falls back to none.
// - "list" takes the chosen entry's argument only when the control has it:
//   an answer past the arguments leaves the value as it was.
// - The node graphs belong to the tools above the toolkit: "Edit graph" runs
//   the editor their module hands down (zu_grapheditorimports.h) and does
//   nothing while none is registered.
// - The modal responder: with an answer queued for ZU_WINBOX_DIALOG_FIELDEDITOR
//   the editor opens no window and returns at once: the field as passed (a new
//   empty one for none), or, when the answer carries a file name, the field
//   loaded from it as "Load" does (the field passed in freed), the field passed
//   in when that file gives none.
// - Saving replaces the file only once the whole field is written (the field
//   module writes through a temporary), so a save that fails keeps the old
//   file.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_grapheditorimports.h"
#include "zu_kosline.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

constexpr int32_t kText = zu_winboxlayout::kTextSize;
constexpr int32_t kWinboxFieldRows = 28;
constexpr int32_t kRowStep = 12;
constexpr int32_t kNameColumn = 35;  // the value starts here in a row
constexpr int32_t kWinboxFieldRowChars = 69;
constexpr int32_t kWinboxFieldRowWidth = 558;
constexpr int32_t kValueX = 280;    // the value column, pixels from the grid's left

// Copies at most size - 1 characters of text into buffer, terminated.
void copy(char* buffer, const char* text, int32_t size = kText)
{
    const size_t n = text ? strnlen(text, size_t(size) - 1) : 0;
    if (n) memcpy(buffer, text, n);
    buffer[n] = 0;
}

// The name of a grid row's resource: the stem and the row number.
void rowname(char* n, const char* stem, int32_t i)
{
    n[0] = 0;
    zu_str_append(n, stem);
    zu_str_appenddec(n, i);
}

// The working state of one editor.
struct Editor {
    zu_tfield* field;
    const char* title;
    zu_twinboxtreeselect* tree;
    int32_t x, y;
    zu_twbwindow* w = nullptr;
    int32_t selected = -1;
    int32_t first = 0;      // the scroller's shown value: the key on the first row
    int32_t position = 0;   // the scroller's position
    int32_t count = 0;      // the scroller's maximum: the key count
    int32_t zero = 0;       // the scroller's minimum
    char name[kText] = {};
    char value[kText] = {};
    char control[kText] = {};
    int32_t alpha = 255, red = 0, green = 0, blue = 0;
    char path[kText] = {};  // the file last loaded or saved

    int32_t keys() const { return zu_field_getnbkey(field); }
    bool hasselection() const { return selected >= 0 && selected < keys(); }

    // The three buffers from key k.
    void fetch(int32_t k)
    {
        copy(name, zu_field_getindexedkeyname(field, k));
        copy(value, zu_field_getindexedkeyvalue(field, k));
        copy(control, zu_field_getindexedkeycontrol(field, k));
    }
    void store(int32_t k) { zu_field_renamekey(field, k, name, value, control); }
};

// The row text of key k: name, blanks to column 35, value, cut at 69.
void rowtext(zu_tfield* field, int32_t k, char* row)
{
    copy(row, zu_field_getindexedkeyname(field, k), kNameColumn + 1);
    size_t n = strlen(row);
    while (n < size_t(kNameColumn)) row[n++] = ' ';
    row[n] = 0;
    const char* value = zu_field_getindexedkeyvalue(field, k);
    copy(row + n, value, kWinboxFieldRowChars - int32_t(n) + 1);
}

void buildwindow(Editor& e)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Field editor", 307, 236, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Field editor", b, nullptr, 0, e.x, e.y);
    e.w = w;
    if (!w) return;
    zu_winbox_windowcreatewhiteboxressource(w, "Field", "", 2, 2, 280, 168, 0);
    zu_winbox_windowcreatebuttonressource(w, "Clear all", "Clear all", nullptr, 112, 224, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Insert new", "Insert new", nullptr, 2, 224, 0, 0, 0);
    zu_winbox_windowcreatevscrollerressource(w, "Scroller", "", 296, 2, &e.zero, &e.count, 8, &e.first, &e.position,
                                             0);
    zu_winbox_windowcreatecharinputressource(w, "Key", "Key", 2, 175, 32, e.name, 0);
    zu_winbox_windowcreatebuttonressource(w, "Delete current", "Delete current", nullptr, 49, 224, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Value", "Value", 2, 187, 32, e.value, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move up", " Move up ", nullptr, 242, 176, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move down", "Move down", nullptr, 242, 189, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Tree selection", "Tree selection", nullptr, 245, 215, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Control", "Control", 2, 199, 32, e.control, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit graph", " Edit graph", nullptr, 191, 215, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit text", " Edit text ", nullptr, 191, 202, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Child field", "Child field", nullptr, 191, 176, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Load", "Load", nullptr, 285, 176, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Save", "Save", nullptr, 285, 189, 0, 0, 0);
    for (int32_t i = 0; i < kWinboxFieldRows; i++) {
        char n[16];
        rowname(n, "Child", i);
        zu_winbox_windowcreatesimplebuttonressource(w, n, "", 287, 4 + 6 * i, 4, 4, 0);
    }
    for (int32_t i = 0; i < kWinboxFieldRows; i++) {
        char n[16];
        rowname(n, "Childtext", i);
        zu_winbox_windowcreatetextressource(w, n, ">", 289, 4 + 6 * i, 0);
    }
    zu_winbox_windowcreatebuttonressource(w, "Save as", "Save as", nullptr, 273, 202, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Id", "Id", nullptr, 191, 189, 0, 0, 0);
    zu_winbox_windowcreatecolorressource(w, "Color", "Col", 206, 189, &e.alpha, &e.red, &e.green, &e.blue, 0);
    zu_winbox_windowcreatebuttonressource(w, "Text edition", "Text edition", nullptr, 2, 211, 0, 0, 0);
    // The grid's lines, into the window's picture.
    const int32_t fx = zu_winbox_windowgetposxressource(w, "Field"), fy = zu_winbox_windowgetposyressource(w, "Field");
    const zu_twinboxrgb c = zu_winbox_rgb(ptr_twinbox.color[3].packed);
    zu_tbitmap* picture = zu_winbox_windowgetbitmap(w);
    for (int32_t i = 1; i < kWinboxFieldRows; i++)
        zu_bitmap_drawbox(picture, fx + 2, fy + kRowStep * i + 1, 560, 1, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
    zu_bitmap_drawbox(picture, fx + 280, fy + 2, 1, 336, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

void drawgrid(Editor& e)
{
    zu_twbwindow* w = e.w;
    const int32_t rx = zu_winbox_windowgetrealposxressource(w, "Field");
    const int32_t ry = zu_winbox_windowgetrealposyressource(w, "Field");
    const int32_t fx = zu_winbox_windowgetposxressource(w, "Field"), fy = zu_winbox_windowgetposyressource(w, "Field");
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    const int32_t n = e.keys();
    const int32_t first = e.first < 0 ? 0 : e.first;
    zu_tbitmap* select = ptr_twinbox.skins[ZU_WINBOX_SKIN_SUBMENUSELECT];
    for (int32_t r = 0; r < kWinboxFieldRows && int64_t(first) + r < n; r++) {
        const int32_t k = first + r;
        char row[kText];
        rowtext(e.field, k, row);
        const int32_t top = ry + kRowStep * r + 2;
        const int32_t tx = fx + 3, ty = fy + kRowStep * r + 2;
        if (px >= rx + 3 && px < rx + 573 && py >= top && py < top + 12) {
            if (zu_mouse_getleftbutton(0) != 1 && select)
                for (int32_t i = 0; i < kWinboxFieldRowWidth; i++)
                    zu_screen_drawbitmap(rx + 3 + i, top, select, 10, 255, 255, 255, 255);
            zu_winbox_windowprint(w, row, tx, ty, 1, ptr_twinbox.color[0].packed);
        } else if (k == e.selected) {
            const zu_twinboxrgb c = zu_winbox_rgb(ptr_twinbox.color[2].packed);
            zu_screen_drawbox(rx + 3, top, kWinboxFieldRowWidth, 11, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
            zu_winbox_windowprint(w, row, tx, ty, 1, ptr_twinbox.color[4].packed);
        } else {
            zu_winbox_windowprint(w, row, tx, ty, 1, ptr_twinbox.color[0].packed);
        }
    }
}

// Field n of a control or value text; false when it has none.
bool field(const char* line, int32_t n, char* out)
{
    out[0] = 0;
    return zu_kos_getfield(out, line, n) >= 0;
}

// Edits the selected key k through its control (the value column).
void editvalue(Editor& e, int32_t k, int32_t sx, int32_t sy)
{
    e.fetch(k);
    char word[kText];
    field(e.control, 0, word);
    if (zu_str_cmpcase(word, "bool") == 0) {
        copy(e.value, zu_str_cmp(e.value, "0") == 0 ? "1" : "0");
        e.store(k);
    } else if (zu_str_cmpcase(word, "list") == 0) {
        char a[kText], b[kText], c[kText];
        const bool two = field(e.control, 1, a) && field(e.control, 2, b) && !field(e.control, 3, c);
        if (two) {
            copy(e.value, zu_str_cmpcase(e.value, a) == 0 ? b : a);
            e.store(k);
            return;
        }
        for (int32_t n = 1; field(e.control, n, a); n++) zu_winbox_addselect(0, a, 0);
        const int32_t chosen = zu_winbox_select("Select", nullptr, nullptr, -1, -1, 0);
        if (chosen >= 0 && field(e.control, chosen + 1, a)) {
            copy(e.value, a);
            e.store(k);
        }
    } else if (zu_str_cmpcase(word, "color") == 0) {
        int32_t c[4];
        for (int32_t i = 0; i < 4; i++) {
            char f[kText];
            field(e.value, i, f);
            c[i] = zu_str_dectoint(f);
        }
        zu_winbox_selectcolor(&c[0], &c[1], &c[2], &c[3]);
        e.value[0] = 0;
        for (int32_t i = 0; i < 4; i++) {
            if (i) zu_str_append(e.value, ",");
            zu_str_appenddec(e.value, c[i]);
        }
        e.store(k);
    } else if (zu_str_cmpcase(word, "id") == 0) {
        uint32_t mask = uint32_t(zu_str_dectoint(e.value));
        zu_winbox_idmodify(e.name, &mask, -1, -1);
        zu_str_inttohex(e.value, int32_t(mask));
        e.store(k);
    } else {
        zu_winbox_inputfont(e.value, 32, sx + kValueX, sy, ptr_twinbox.color[4].packed, 1,
                            ptr_twinbox.color[0].packed);
        e.store(k);
    }
}

// A click on the grid: selects a row, or edits the selected one.
void clickgrid(Editor& e)
{
    const int32_t rx = zu_winbox_windowgetrealposxressource(e.w, "Field");
    const int32_t ry = zu_winbox_windowgetrealposyressource(e.w, "Field");
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    const int32_t first = e.first < 0 ? 0 : e.first;
    for (int32_t r = 0; int64_t(first) + r < e.keys(); r++) {
        const int32_t k = first + r;
        const int32_t top = ry + kRowStep * r + 2;
        if (!(px >= rx + 3 && px < rx + 561 && py >= top && py < top + 12)) continue;
        if (k != e.selected) {
            e.selected = k;
            continue;
        }
        if (px < rx + kValueX) {
            e.fetch(k);
            zu_winbox_inputfont(e.name, 32, rx + 3, top, ptr_twinbox.color[4].packed, 1, ptr_twinbox.color[0].packed);
            e.store(k);
        } else {
            editvalue(e, k, rx + 3, top);
        }
        break;
    }
}

// The nested field of key k in an editor of its own; an empty result is
// freed and the key keeps none.
void editchild(Editor& e, int32_t k)
{
    zu_tfield* child = zu_field_getindexedkeyfield(e.field, k);
    if (!child) child = zu_field_new();
    child = zu_winbox_field(child, e.title, e.tree, e.x, e.y);
    if (zu_field_getnbkey(child) == 0 && !zu_field_getgrapheditor(child) && !zu_field_gettexteditor(child)) {
        zu_field_free(child);
        zu_field_setindexedkeyfield(e.field, k, nullptr);
    } else {
        zu_field_setindexedkeyfield(e.field, k, child);
    }
}

// Runs the file selector; true with a chosen path in path.
bool choosefile(const char* title, char* path)
{
    path[0] = 0;
    zu_winbox_fileselect(title, "fld", path, -1, -1);
    path[kText - 1] = 0;
    return path[0] != 0;
}

void load(Editor& e)
{
    char path[kText];
    if (!choosefile("Load field", path)) return;
    copy(e.path, path);
    zu_tfield* loaded = zu_field_load(e.path);
    if (!loaded) return;
    zu_field_free(e.field);
    e.field = loaded;
}

void saveas(Editor& e)
{
    char path[kText];
    if (!choosefile("Save field", path)) return;
    copy(e.path, path);
    zu_field_save(e.field, e.path);
}

void edittext(Editor& e)
{
    zu_ttexteditor* document = zu_field_gettexteditor(e.field);
    if (!document) document = zu_winbox_texteditornew();
    zu_winbox_texteditor("Text", &document, -1, -1, -1, -1, 0);
    if (zu_winbox_texteditorgetnbline(document) == 0 && zu_winbox_texteditorgetnbbitmap(document) == 0) {
        zu_winbox_texteditorfree(document);
        zu_field_settexteditor(e.field, nullptr);
    } else {
        zu_field_settexteditor(e.field, document);
    }
}

void editgraph(Editor& e)
{
    const zu_tgrapheditorimports* g = zu_grapheditorimports_get();
    if (!g->create || !g->launch) return;
    zu_tgrapheditor* graph = zu_field_getgrapheditor(e.field);
    if (!graph) graph = g->create();
    graph = g->launch(graph);
    const bool empty = !graph || ((!g->getnbnode || g->getnbnode(graph) == 0) &&
                                  (!g->getnbbitmap || g->getnbbitmap(graph) == 0) &&
                                  (!g->getnbref || g->getnbref(graph) == 0));
    if (empty) {
        if (graph && g->free) g->free(graph);
        zu_field_setgrapheditor(e.field, nullptr);
    } else {
        zu_field_setgrapheditor(e.field, graph);
    }
}

// The buttons; at most one acts per frame.
void buttons(Editor& e)
{
    zu_twbwindow* w = e.w;
    const auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
    if (hit("Key") || hit("Value") || hit("Control")) {
        if (e.hasselection()) e.store(e.selected);
    } else if (hit("Insert new")) {
        const int32_t added = zu_field_insertkey(e.field, "null", "", "");
        if (e.hasselection()) zu_field_moveindexedkeytopos(e.field, added, e.selected);
        else e.selected = e.keys() - 1;
    } else if (hit("Delete current")) {
        if (e.hasselection()) {
            zu_field_deletekey(e.field, e.selected);
            e.selected--;
        }
    } else if (hit("Clear all")) {
        zu_field_deleteall(e.field);
        e.selected = -1;
    } else if (hit("Load")) {
        load(e);
    } else if (hit("Save")) {
        if (e.path[0] && zu_file_getsize(e.path) != 0) zu_field_save(e.field, e.path);
        else saveas(e);
    } else if (hit("Text edition")) {
        zu_ttexteditor* document = zu_field_exporttotexteditor(e.field);
        zu_winbox_texteditor("Field text edition", &document, -1, -1, -1, -1, 0);
        zu_field_importfromtexteditor(e.field, document);
        zu_winbox_texteditorfree(document);
    } else if (hit("Save as")) {
        saveas(e);
    } else if (hit("Move up")) {
        if (e.hasselection() && e.selected > 0) {
            zu_field_moveindexedkeyup(e.field, e.selected);
            e.selected--;
        }
    } else if (hit("Move down")) {
        if (e.hasselection() && e.selected < e.keys() - 1) {
            zu_field_moveindexedkeydown(e.field, e.selected);
            e.selected++;
        }
    } else if (hit("Child field")) {
        if (e.hasselection()) editchild(e, e.selected);
    } else if (hit("Id")) {
        if (e.hasselection()) {
            uint32_t mask = uint32_t(zu_field_getindexedkeyid(e.field, e.selected));
            zu_winbox_idmodify("Select id", &mask, -1, -1);
            zu_field_setindexedkeyid(e.field, e.selected, int32_t(mask));
        }
    } else if (hit("Color")) {
        if (e.hasselection()) zu_field_setindexedkeycolor(e.field, e.selected, e.alpha, e.red, e.green, e.blue);
    } else if (hit("Edit text")) {
        edittext(e);
    } else if (hit("Edit graph")) {
        editgraph(e);
    } else if (hit("Tree selection")) {
        if (e.hasselection() && e.tree) {
            e.fetch(e.selected);
            char chosen[kText] = {};
            if (zu_winbox_treeselect(e.tree, "Tree selection", nullptr, chosen, -1, -1) != -1) {
                copy(e.value, chosen);
                e.store(e.selected);
            }
        }
    }
    if (e.selected >= e.keys()) e.selected = -1;
    // The row buttons open the nested field of their key.
    for (int32_t i = 0; i < kWinboxFieldRows; i++) {
        char n[16];
        rowname(n, "Child", i);
        if (!hit(n)) continue;
        const int32_t k = (e.first < 0 ? 0 : e.first) + i;
        if (k < e.keys()) editchild(e, k);
        break;
    }
    if (e.selected >= e.keys()) e.selected = -1;
}

void winbox_field_refresh(Editor& e)
{
    if (e.hasselection()) {
        e.fetch(e.selected);
        zu_field_getindexedkeycolor(e.field, e.selected, &e.alpha, &e.red, &e.green, &e.blue);
    } else {
        e.name[0] = e.value[0] = e.control[0] = 0;
        e.alpha = 255;
        e.red = e.green = e.blue = 0;
    }
}

// An answer of the modal responder: the field, or the one its file holds.
zu_tfield* winbox_field_answered(zu_tfield* field, const char* path)
{
    if (!field) field = zu_field_new();
    if (!path[0]) return field;
    zu_tfield* loaded = zu_field_load(path);
    if (!loaded) return field;
    zu_field_free(field);
    return loaded;
}

}  // namespace

zu_tfield* zu_winbox_field(zu_tfield* field, const char* title, zu_twinboxtreeselect* tree, int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled()) return field;
    {
        char path[kText];
        int32_t result = 0;
        if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_FIELDEDITOR, title, &result, path, kText))
            return winbox_field_answered(field, path);
    }
    ptr_twinbox.fielddepth++;
    Editor e{field ? field : zu_field_new(), title ? title : "", tree, x, y};
    buildwindow(e);
    if (!e.w) {
        ptr_twinbox.fielddepth--;
        return e.field;
    }
    zu_mouse_setleftbutton(0, 2);
    zu_drivermodal watchdog("zu_winbox_field");
    for (;;) {
        watchdog.round();
        zu_winbox_windowdisplay(e.w);
        e.count = e.keys();
        drawgrid(e);
        if (zu_mouse_getleftbutton(0) == 1) clickgrid(e);
        buttons(e);
        winbox_field_refresh(e);
        e.count = e.keys();
        int64_t p = int64_t(e.position) - 4 * int64_t(zu_mouse_getdeltaz(0));
        const int32_t last = e.count > 0 ? e.count - 1 : 0;
        e.position = p < 0 ? 0 : p > last ? last : int32_t(p);
        zu_mouse_displaydynamic();
        if (zu_winbox_windowtestdynamic(e.w, nullptr, nullptr) == -1) {
            if (ptr_twinbox.fielddepth > 1) break;
            if (zu_winbox_request("Do you want to quit field editor?", -1, -1) == 0) break;
            zu_mouse_setleftbutton(0, 2);
        }
    }
    zu_winbox_windowkill(e.w);
    ptr_twinbox.fielddepth--;
    return e.field;
}
