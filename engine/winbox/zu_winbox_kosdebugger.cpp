// Window toolkit: the script debugger's window, which the tool chain opens at
// a stop outside text-console mode (a row of the toolkit's import table, set
// at link).
//
// "Kos debugger": 31 listing lines of the displayed class in the white box
// "Disassembly", scrolled by "Vscroller_disassembly" (the first instruction)
// and "Hscroller_disassembly" (the first character), the breakpoint's
// instruction in 0xC400; the buttons answer the interpreter (Run -2, Trace
// into 0, Trace over -1, Terminate -3) or open the console ("Consol"), the
// register list ("Registers") or the memory editor ("Memory"); the menu
// "Debug" changes the displayed class or quits (-2). Closing the window
// answers -2 as well.
//
// Decisions:
// - Without the toolkit (no window can be made) the debugger answers -2 at
//   once, after its console line.
// - The loop counts its rounds as the driver's modal rounds (the host's
//   watchdog), so a headless run without input ends instead of hanging.
// - The class and register lists are the toolkit's selector (an answer
//   queued for ZU_WINBOX_DIALOG_SELECT chooses at once).
// - "Memory" opens the memory editor on address 0.
#include <string>
#include <vector>

#include "zu_driver.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_mouse.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

constexpr int32_t kWinboxKosdebuggerLines = 31;
constexpr int32_t kWinboxKosdebuggerColumns = 75;
constexpr int32_t kCurrentColor = 0xC400;

// The listing line of the window: as the text console's, without filling
// before the source text.
std::string listingline(zu_tkos* klass, int32_t index, bool* exists)
{
    char address[ZU_KOS_TEXTSIZE] = "";
    char instruction[ZU_KOS_TEXTSIZE] = "";
    char operand[ZU_KOS_TEXTSIZE] = "";
    char source[ZU_KOS_TEXTSIZE] = "";
    *exists = zu_kos_disassemble(klass, index, address, instruction, operand, source) == 0;
    std::string line = address;
    if (line.size() < 11) line.append(11 - line.size(), ' ');
    line += " ";
    line += instruction;
    if (line.size() < 21) line.append(21 - line.size(), ' ');
    line += " ";
    line += operand;
    if (source[0]) {
        line += " ;";
        line += source;
    }
    return line;
}

// Chooses one entry of the list titled title in the toolkit's selector: its
// index, or -1.
int32_t winbox_kosdebugger_choose(const char* title, const std::vector<std::string>& entries)
{
    zu_winbox_freeselect();
    for (size_t i = 0; i < entries.size(); ++i) zu_winbox_addselect(int32_t(i), entries[i].c_str(), 0);
    int32_t id = -1;
    const int32_t index = zu_winbox_select(title, &id, nullptr, -1, -1, 0);
    return index >= 0 && index < int32_t(entries.size()) ? index : -1;
}

// "Select class": the chosen class, or null.
zu_tkos* chooseclass()
{
    std::vector<std::string> names;
    std::vector<zu_tkos*> classes;
    for (int32_t i = 0; i < zu_kos_getnbclass(); ++i) {
        zu_tkos* k = zu_kos_getindexedclass(i);
        const char* name = zu_kos_getclassname(k);
        if (!k) continue;
        classes.push_back(k);
        names.emplace_back(name ? name : "");
    }
    const int32_t chosen = winbox_kosdebugger_choose("Select class", names);
    return chosen >= 0 ? classes[size_t(chosen)] : nullptr;
}

}  // namespace

// "View registers": every global variable with its value by its type.
std::vector<std::string> zu_winbox_kosdebuggerregisters()
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i) {
        char entry[ZU_KOS_TEXTSIZE];
        const char* name = zu_kos_getvariablename(i);
        zu_str_copy(entry, name ? name : "");
        switch (zu_kos_getindexedvariabletype(i)) {
        case ZU_KOS_TYPE_INT:
            zu_str_append(entry, "=(int)");
            zu_str_appenddec(entry, zu_kos_getvariableint(i));
            break;
        case ZU_KOS_TYPE_FLOAT:
            zu_str_append(entry, "=(float)");
            zu_str_appendfloat(entry, zu_kos_getvariablefloat(i));
            break;
        case ZU_KOS_TYPE_ADDRESS:
            zu_str_append(entry, "=(longvoid)");
            zu_str_appendlonghex(entry, int32_t(reinterpret_cast<uintptr_t>(zu_kos_getvariablevoid(i))));
            break;
        default: break;
        }
        entries.emplace_back(entry);
    }
    return entries;
}

namespace {

void viewregisters() { winbox_kosdebugger_choose("View registers", zu_winbox_kosdebuggerregisters()); }

}  // namespace

int32_t zu_winbox_kosdebugger(zu_tkos* klass, int32_t index)
{
    zu_winbox_printcolorconsol("Breakpoint detected, calling debugger.", 0xF800);
    if (!zu_winbox_isinstalled()) return ZU_KOS_DEBUG_RUN;
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    zu_winbox_addmenu(menu, "Debug", "Change class");
    zu_winbox_addmenu(menu, "Debug", ZU_WINBOX_MENUSEPARATOR);
    zu_winbox_addmenu(menu, "Debug", "Quit");
    zu_tbitmap* background = zu_winbox_windowcreatebitmap("Kos debugger", 318, 217, menu, ptr_twinbox.color[1].packed,
                                                          ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Kos debugger", background, menu, 0, -1, -1);
    if (!w) return ZU_KOS_DEBUG_RUN;
    const int32_t changeclass = zu_winbox_getmenu(w->menu, "Debug", "Change class");
    const int32_t quit = zu_winbox_getmenu(w->menu, "Debug", "Quit");

    // Scroll state: the first instruction listed and the first character shown.
    int32_t first = index - 15, firstshown = first, vstart = 0, vend = 31;
    int32_t column = 0, columnshown = 0, hstart = 0, hend = 204;
    zu_winbox_windowcreatewhiteboxressource(w, "Disassembly", "", 2, 11, 300, 186, 0);
    zu_winbox_windowcreatevscrollerressource(w, "Vscroller_disassembly", "", 307, 11, &vstart, &vend, 8, &firstshown,
                                             &first, 0);
    zu_winbox_windowcreatehscrollerressource(w, "Hscroller_disassembly", "", 2, 202, &hstart, &hend, 8,
                                             &columnshown, &column, 0);
    const char* const buttons[] = {"Run", "Trace into", "Trace over", "Terminate", "Memory", "Consol", "Registers"};
    const int32_t buttonx[] = {2, 21, 68, 115, 158, 189, 220};
    for (size_t i = 0; i < std::size(buttons); ++i)
        zu_winbox_windowcreatebuttonressource(w, buttons[i], buttons[i], nullptr, buttonx[i], 214, 0, 0, 0);

    zu_tkos* shown = klass;
    int32_t answer = ZU_KOS_DEBUG_RUN;
    int32_t event = 0;
    zu_drivermodal watchdog("zu_kostools debugger window");
    for (;;) {
        zu_winbox_windowdisplay(w);
        const int32_t bx = zu_winbox_windowgetposxressource(w, "Disassembly") + 3;
        const int32_t by = zu_winbox_windowgetposyressource(w, "Disassembly") + 3;
        const int32_t h = zu_winbox_fonth(1);
        for (int32_t n = 0; n < kWinboxKosdebuggerLines; ++n) {
            const int32_t i = first + n;
            bool exists = false;
            const std::string line = listingline(shown, i, &exists);
            if (exists && i + 8 > vend) vend = i + 8;
            char part[ZU_KOS_TEXTSIZE] = "";
            zu_str_middle(part, line.c_str(), column, kWinboxKosdebuggerColumns);
            const bool current = shown == klass && i == index;
            zu_winbox_windowprint(w, part, bx, by + n * h, 1, current ? kCurrentColor : 0);
        }

        bool leave = false;
        if (event == quit) {
            answer = ZU_KOS_DEBUG_RUN;
            leave = true;
        } else if (event == changeclass) {
            if (zu_tkos* k = chooseclass()) shown = k;
        }
        struct Button {
            const char* name;
            int32_t answer;
        };
        const Button answering[] = {{"Run", ZU_KOS_DEBUG_RUN},
                                    {"Trace into", ZU_KOS_DEBUG_TRACEINTO},
                                    {"Trace over", ZU_KOS_DEBUG_TRACEOVER},
                                    {"Terminate", ZU_KOS_DEBUG_TERMINATE}};
        for (const Button& b : answering) {
            if (!leave && zu_winbox_windowtestressource(w, b.name)) {
                answer = b.answer;
                leave = true;
            }
        }
        if (leave) break;
        if (zu_winbox_windowtestressource(w, "Memory")) zu_winbox_memoryedit(nullptr);
        if (zu_winbox_windowtestressource(w, "Consol")) zu_winbox_consol(-1, -1);
        if (zu_winbox_windowtestressource(w, "Registers")) viewregisters();

        zu_mouse_displaydynamic();
        event = zu_winbox_windowtestdynamic(w, nullptr, nullptr);
        if (event == -1) {
            answer = ZU_KOS_DEBUG_RUN;
            break;
        }
        watchdog.round();
    }
    zu_winbox_windowkill(w);
    return answer;
}
