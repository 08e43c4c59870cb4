// Window toolkit: the shared selection list, the selector and the list
// selector, tree lists with their selector, and the function tree of a
// script source (see zu_winbox.h).
//
// The two list selectors run the toolkit's polling frame loop: the window,
// the rows over it, the resources' flags, then zu_mouse_displaydynamic and
// the polling event step, each round counted on the host's modal watchdog
// (a list nobody answers ends a headless run instead of hanging). Rows are 12 pixels apart inside the "Selector"
// white box; the row under the pointer is highlighted with the selection
// skin and a click on it chooses its entry. Each selector keeps its scroll
// position between calls. The tree selector shows its visible entries as the
// lines of a document in the source editor (chooser mode) and reads the
// click back from the start-up cursor.
#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_baseedimports.h"
#include "zu_kosline.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

constexpr char kWinboxSelectSource[] = "zu_winbox_select";
constexpr int32_t kWinboxSelectLast = zu_winboxlayout::kTextSize - 1;
constexpr int32_t kWinboxSelectRowHeight = 12;

// The scroll positions that outlive the dialogs.
int32_t g_selectscroll = 0;
int32_t g_listscroll = 0;

// Copies at most 511 characters and terminates.
void winbox_select_copytext(char* destination, const char* source)
{
    const size_t n = source ? strnlen(source, kWinboxSelectLast) : 0;
    if (n) memcpy(destination, source, n);
    destination[n] = 0;
}

zu_twinboxselect* shared() { return static_cast<zu_twinboxselect*>(ptr_twinbox.select); }

// Appends one entry to a list (count and entries); the new entry, or null
// when the list cannot grow.
zu_twinboxselect* append(int32_t* count, zu_twinboxselect** entries)
{
    const uint64_t bytes = (uint64_t(*count) + 1) * sizeof(zu_twinboxselect);
    if (*count < 0 || bytes > 0x7FFFFFFFu) return nullptr;
    auto* grown =
        static_cast<zu_twinboxselect*>(zu_mem_reallocdebug(*entries, uint32_t(bytes), kWinboxSelectSource, __LINE__));
    if (!grown) return nullptr;
    *entries = grown;
    zu_twinboxselect* e = &grown[*count];
    memset(e, 0, sizeof *e);
    e->index = (*count)++;
    return e;
}

int32_t sortcompare(void* earlier, void* later, void*)
{
    return zu_winbox_sortselect(static_cast<zu_twinboxselect*>(earlier), static_cast<zu_twinboxselect*>(later));
}

int32_t winbox_select_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A chosen entry handed back: its id and text, each when asked for.
int32_t winbox_select_choose(const zu_twinboxselect& e, int32_t* id, char* text)
{
    if (id) *id = e.id;
    if (text) winbox_select_copytext(text, e.text);
    return e.index;
}

// A queued answer for a list: 1 when one was taken, with *result set as the
// chooser returns it.
int32_t winbox_select_answered(const char* title, int32_t count, const zu_twinboxselect* entries, int32_t* id, char* text,
                                int32_t* result)
{
    int32_t r = -1;
    char answer[zu_winboxlayout::kTextSize];
    if (!zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_SELECT, title, &r, answer, sizeof answer)) return 0;
    for (int32_t i = 0; i < count; i++)
        if (entries[i].index == r && r >= 0) {
            *result = winbox_select_choose(entries[i], id, text);
            return 1;
        }
    if (id) *id = 0;
    if (text) winbox_select_copytext(text, answer);
    *result = -1;
    return 1;
}

// What tells the two list selectors apart.
struct Layout {
    const char* name;
    int32_t width, height;  // client size, design units
    int32_t boxx, boxy, boxw, boxh;
    int32_t vx, vy, hx, hy;  // the scrollers
    int32_t rows, rowwidth, characters;
    bool full;  // the selector's input field, Select button, title and middle click
};

constexpr Layout kSelector = {"Selector", 319, 205, 2, 8, 280, 168, 287, 8, 2, 181, 28, 558, 70, true};
constexpr Layout kListSelector = {"List selector", 177, 96, 2, 2, 160, 78, 166, 2, 2, 85, 13, 318, 40, false};

// The common frame loop of the list selectors over the shared list.
int32_t runlist(const Layout& k, int32_t& scroll, const char* title, int32_t* id, char* text, int32_t x, int32_t y,
                int32_t flags)
{
    int32_t count = ptr_twinbox.nbselect;
    zu_twinboxselect* entries = shared();
    if (flags & ZU_WINBOX_SELECTSORTED) {
        zu_twinboxselect buffer;
        zu_array_sort(count, entries, int32_t(sizeof(zu_twinboxselect)), sortcompare, &buffer, nullptr);
    }
    int32_t result = -1;
    if (winbox_select_answered(title, count, entries, id, text, &result)) {
        zu_winbox_freeselect();
        return result;
    }
    scroll = winbox_select_clamp(scroll, 0, count - 1);
    char input[zu_winboxlayout::kTextSize];
    winbox_select_copytext(input, text);
    if (text) text[0] = 0;
    int32_t zero = 0, textmax = zu_winboxlayout::kTextSize, vinertia = scroll, offset = 0, hinertia = 0;
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(k.name, k.width, k.height, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate(k.name, b, nullptr, 0, x, y);
    if (!w) {
        zu_winbox_freeselect();
        return -1;
    }
    zu_winbox_windowcreatewhiteboxressource(w, "Selector", "", k.boxx, k.boxy, k.boxw, k.boxh, 0);
    if (k.full) zu_winbox_windowcreatebuttonressource(w, "Select", "Select", nullptr, 289, 193, 0, 0, 0);
    zu_winbox_windowcreatevscrollerressource(w, "Vscroller", "", k.vx, k.vy, &zero, &count, 8, &scroll, &vinertia, 0);
    if (k.full) zu_winbox_windowcreatecharinputressource(w, "Input", "", 2, 193, 70, input, 0);
    zu_winbox_windowcreatehscrollerressource(w, "Hscroller", "", k.hx, k.hy, &zero, &textmax, 8, &offset, &hinertia,
                                             0);
    if (k.full) zu_winbox_windowcreatetextressource(w, "Text", title ? title : "", 4, 2, 0);
    zu_tbitmap* highlight = ptr_twinbox.skins[ZU_WINBOX_SKIN_SUBMENUSELECT];
    zu_mouse_setleftbutton(0, 2);
    // Headless, a list nobody answers ends through the host's watchdog.
    zu_drivermodal watchdog(k.full ? "zu_winbox_select" : "zu_winbox_listselect");
    for (;;) {
        watchdog.round();
        zu_winbox_windowdisplay(w);
        const int32_t rx = zu_winbox_windowgetrealposxressource(w, "Selector");
        const int32_t ry = zu_winbox_windowgetrealposyressource(w, "Selector");
        const int32_t cx = zu_winbox_windowgetposxressource(w, "Selector");
        const int32_t cy = zu_winbox_windowgetposyressource(w, "Selector");
        const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
        const int32_t first = winbox_select_clamp(scroll, 0, count - 1);
        for (int32_t row = 0; row < k.rows && first + row < count; row++) {
            const zu_twinboxselect& e = entries[first + row];
            const int32_t top = ry + kWinboxSelectRowHeight * row + 3;
            const bool under =
                px >= rx + 3 && px < rx + 3 + k.rowwidth && py >= top && py < top + kWinboxSelectRowHeight;
            if (under && highlight)
                for (int32_t i = 0; i < k.rowwidth; i++)
                    zu_screen_drawbitmap(rx + 3 + i, top, highlight, 10, 255, 255, 255, 255);
            char shown[zu_winboxlayout::kTextSize];
            const int32_t length = zu_str_getsize(e.text);
            const int32_t from = offset < 0 ? 0 : (offset > length ? length : offset);
            int32_t n = length - from;
            if (n > k.characters) n = k.characters;
            memcpy(shown, e.text + from, size_t(n));
            shown[n] = 0;
            zu_winbox_windowprint(w, shown, cx + 3, cy + kWinboxSelectRowHeight * row + 3, 1, e.color);
            if (!under) continue;
            if (k.full && zu_mouse_getmiddlebutton(0) == 1) winbox_select_copytext(input, e.text);
            if (zu_mouse_getleftbutton(0) == 1) {
                winbox_select_copytext(input, e.text);
                result = winbox_select_choose(e, id, text);
                zu_winbox_windowkill(w);
                zu_winbox_freeselect();
                return result;
            }
        }
        if (k.full && zu_winbox_windowtestressource(w, "Select")) {
            if (id) *id = 0;
            if (text) winbox_select_copytext(text, input);
            break;
        }
        vinertia = winbox_select_clamp(int32_t(int64_t(vinertia) - 4 * int64_t(zu_mouse_getdeltaz(0))), 0, count - 1);
        zu_mouse_displaydynamic();
        if (zu_winbox_windowtestdynamic(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    zu_winbox_freeselect();
    return -1;
}

// ---- tree lists ----

// The entries shown, in list order: those at the top, and those whose parent
// (the nearest earlier entry of a smaller depth) is shown and open.
void visibleentries(const zu_twinboxtreeselect* list, std::vector<int32_t>& visible)
{
    visible.clear();
    std::vector<uint8_t> shown(size_t(list->nbentry), 0);
    std::vector<int32_t> chain;  // the nearest earlier entry of each smaller depth
    for (int32_t i = 0; i < list->nbentry; i++) {
        const zu_twinboxselect& e = list->entry[i];
        while (!chain.empty() && list->entry[chain.back()].depth >= e.depth) chain.pop_back();
        if (e.depth <= 0) shown[size_t(i)] = 1;
        else if (!chain.empty()) shown[size_t(i)] = shown[size_t(chain.back())] && list->entry[chain.back()].open;
        if (shown[size_t(i)]) visible.push_back(i);
        chain.push_back(i);
    }
}

// The document line of a tree entry: two blanks per depth, the marker, a
// blank and the text, cut at 511 characters.
void treeline(const zu_twinboxtreeselect* list, int32_t i, char* line)
{
    const zu_twinboxselect& e = list->entry[i];
    const bool deeper = i + 1 < list->nbentry && list->entry[i + 1].depth > e.depth;
    int32_t n = 0;
    for (int64_t k = 0; k < 2 * int64_t(e.depth) && n < kWinboxSelectLast; k++) line[n++] = ' ';
    if (n < kWinboxSelectLast) line[n++] = deeper ? (e.open ? '-' : '+') : ' ';
    if (n < kWinboxSelectLast) line[n++] = ' ';
    for (const char* t = e.text; *t && n < kWinboxSelectLast; t++) line[n++] = *t;
    line[n] = 0;
}

void toggle(zu_twinboxtreeselect* list, int32_t i)
{
    zu_twinboxselect& e = list->entry[i];
    if (!e.open) {
        e.open = 1;
        return;
    }
    e.open = 0;
    for (int32_t j = i + 1; j < list->nbentry && list->entry[j].depth > e.depth; j++) list->entry[j].open = 0;
}

// Appends a bounded text made of pieces to out (511 characters at most).
struct Joined {
    char text[zu_winboxlayout::kTextSize];
    int32_t n = 0;
    Joined() { text[0] = 0; }
    void add(const char* piece)
    {
        for (; *piece && n < kWinboxSelectLast; piece++) text[n++] = *piece;
        text[n] = 0;
    }
};

// A group of the function tree: the first words (compared without regard to
// case) of the lines it takes.
struct Group {
    const char* name;
    const char* words[3];
    bool function;
};

constexpr Group kGroups[] = {
    {"Document const", {"const", "define", "enum"}, false},
    {"Document variable", {"dim", nullptr, nullptr}, false},
    {"Document function", {"declarefunction", "declareexternfunction", "declarekosfunction"}, true},
};

bool firstword(const char* line, const Group& g)
{
    char word[zu_winboxlayout::kTextSize];
    if (zu_kos_getfield(word, line, 0) < 0) return false;
    for (const char* w : g.words)
        if (w && zu_str_cmpcase(word, w) == 0) return true;
    return false;
}

}  // namespace

// ---- the shared list ----

void zu_winbox_addselect(int32_t id, const char* text, int32_t color)
{
    zu_twinboxselect* entries = shared();
    zu_twinboxselect* e = append(&ptr_twinbox.nbselect, &entries);
    ptr_twinbox.select = entries;
    if (!e) return;
    e->id = id;
    e->color = color;
    winbox_select_copytext(e->text, text);
}

int32_t zu_winbox_getnbselect() { return ptr_twinbox.nbselect; }

void zu_winbox_getselect(int32_t index, int32_t* id, char* text, int32_t* color)
{
    const bool valid = index >= 0 && index < ptr_twinbox.nbselect;
    if (id) *id = valid ? shared()[index].id : 0;
    if (color) *color = valid ? shared()[index].color : 0;
    if (text && valid) winbox_select_copytext(text, shared()[index].text);
}

void zu_winbox_freeselect()
{
    zu_mem_deallocdebug(ptr_twinbox.select, kWinboxSelectSource, __LINE__);
    ptr_twinbox.select = nullptr;
    ptr_twinbox.nbselect = 0;
}

int32_t zu_winbox_sortselect(zu_twinboxselect* a, zu_twinboxselect* b)
{
    return zu_str_cmpcase(a->text, b->text) >= 0 ? 1 : 0;
}

int32_t zu_winbox_select(const char* title, int32_t* id, char* text, int32_t x, int32_t y, int32_t flags)
{
    if (!zu_winbox_isinstalled() || ptr_twinbox.nbselect <= 0) return -1;
    return runlist(kSelector, g_selectscroll, title, id, text, x, y, flags);
}

int32_t zu_winbox_listselect(int32_t* id, char* text, int32_t x, int32_t y, int32_t flags)
{
    if (!zu_winbox_isinstalled() || ptr_twinbox.nbselect <= 0) return -1;
    return runlist(kListSelector, g_listscroll, nullptr, id, text, x, y, flags);
}

// ---- tree lists ----

zu_twinboxtreeselect* zu_winbox_createtreeselect()
{
    if (!zu_winbox_isinstalled()) return nullptr;
    return static_cast<zu_twinboxtreeselect*>(
        zu_mem_clearallocdebug(sizeof(zu_twinboxtreeselect), kWinboxSelectSource, __LINE__));
}

int32_t zu_winbox_addtreeselect(zu_twinboxtreeselect* list, int32_t id, const char* text, int32_t parent)
{
    if (!zu_winbox_isinstalled() || !list) return -1;
    if (parent == -1) {
        zu_twinboxselect* e = append(&list->nbentry, &list->entry);
        if (e) {
            e->id = id;
            winbox_select_copytext(e->text, text);
        }
        return id;
    }
    const int32_t before = list->nbentry;
    for (int32_t i = 0; i < before; i++) {
        if (list->entry[i].id != parent) continue;
        const int32_t depth = list->entry[i].depth;
        zu_twinboxselect* e = append(&list->nbentry, &list->entry);
        if (!e) break;
        e->id = id;
        e->depth = depth + 1;
        winbox_select_copytext(e->text, text);
    }
    return id;
}

int32_t zu_winbox_getnbtreeselect(zu_twinboxtreeselect* list) { return list ? list->nbentry : 0; }

void zu_winbox_gettreeselect(zu_twinboxtreeselect* list, int32_t index, int32_t* id, char* text, int32_t* depth)
{
    const bool valid = list && index >= 0 && index < list->nbentry;
    if (id) *id = valid ? list->entry[index].id : 0;
    if (depth) *depth = valid ? list->entry[index].depth : 0;
    if (text && valid) winbox_select_copytext(text, list->entry[index].text);
}

void zu_winbox_closetreeselect(zu_twinboxtreeselect* list)
{
    if (!zu_winbox_isinstalled() || !list) return;
    zu_mem_deallocdebug(list->entry, kWinboxSelectSource, __LINE__);
    zu_mem_deallocdebug(list, kWinboxSelectSource, __LINE__);
}

int32_t zu_winbox_treeselect(zu_twinboxtreeselect* list, const char* title, int32_t* id, char* text, int32_t x,
                             int32_t y)
{
    if (!zu_winbox_isinstalled() || !list || list->nbentry <= 0) return -1;
    int32_t result = -1;
    if (winbox_select_answered(title, list->nbentry, list->entry, id, text, &result)) return result;
    std::vector<int32_t> visible;
    for (;;) {
        zu_winbox_texteditorsetstartupcursor(0, 0);
        visibleentries(list, visible);
        zu_ttexteditor* document = zu_winbox_texteditornew();
        for (int32_t i : visible) {
            char line[zu_winboxlayout::kTextSize];
            treeline(list, i, line);
            zu_winbox_texteditorinsertline(document, line, -1, -1, -1);
        }
        const int32_t r = zu_winbox_texteditor(title ? title : "", &document, x, y, 48, -1, 2);
        zu_winbox_texteditorfree(document);
        int32_t column = 0, line = 0;
        zu_winbox_texteditorgetstartupcursor(&column, &line);
        if (r != 1) return -1;
        if (line < 0 || line >= int32_t(visible.size())) continue;
        const int32_t i = visible[size_t(line)];
        if (int64_t(column) >= 2 * int64_t(list->entry[i].depth) + 2)
            return winbox_select_choose(list->entry[i], id, text);
        toggle(list, i);
    }
}

// ---- the function tree ----

zu_twinboxtreeselect* zu_winbox_texteditorcreatetreeselect(zu_ttexteditor* document)
{
    zu_twinboxtreeselect* list = zu_winbox_createtreeselect();
    if (!list) return nullptr;
    int32_t counter = 0;
    auto group = [&](const char* name) {
        const int32_t g = counter++;
        zu_winbox_addtreeselect(list, g, name, -1);
        return g;
    };
    auto item = [&](int32_t g, const char* text) { zu_winbox_addtreeselect(list, counter++, text, g); };
    if (document) {
        const int32_t lines = zu_winbox_texteditorgetnbline(document);
        char field[zu_winboxlayout::kTextSize];
        for (const Group& gr : kGroups) {
            const int32_t g = group(gr.name);
            for (int32_t l = 0; l < lines; l++) {
                char* line = nullptr;
                zu_winbox_texteditorgetline(document, &line, nullptr, nullptr, l);
                if (!line || !firstword(line, gr)) continue;
                if (!gr.function) {
                    if (zu_kos_getfield(field, line, 1) >= 0) item(g, field);
                    continue;
                }
                if (zu_kos_getfield(field, line, 2) < 0) continue;
                Joined j;
                j.add(field);
                j.add("(");
                for (int32_t f = 4; f <= 514; f += 2) {
                    if (zu_kos_getfield(field, line, f) < 0) break;
                    if (f > 4) j.add(",");
                    j.add(field);
                }
                j.add(")");
                item(g, j.text);
            }
        }
    }
    const int32_t basic = group("Project basic");
    const zu_tbaseedimports* editor = zu_baseedimports_get();
    if (editor->getnbbasic && editor->getindexedbasic) {
        const int32_t n = editor->getnbbasic();
        for (int32_t i = 0; i < n; i++) {
            const char* name = editor->getindexedbasic(i);
            item(basic, name ? name : "");
        }
    }
    if (editor->addlevelgroups) editor->addlevelgroups(list, &counter);
    return list;
}
