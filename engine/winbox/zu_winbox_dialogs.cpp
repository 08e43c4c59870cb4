// Window toolkit: the dialogs that menus and windows open.
//
// The dialogs themselves live in their own files; what remains here is the
// option editor the system menu runs, which the kernel registers.
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

int32_t g_calls[ZU_WINBOX_STANDINS];
void (*g_optioneditor)() = nullptr;

void record(int32_t which) { g_calls[which]++; }

}  // namespace

// The option editor belongs to the kernel, which registers it; the
// registration outlives the toolkit's resets.
void zu_winbox_setoptioneditor(void (*editor)()) { g_optioneditor = editor; }

void zu_winbox_runoptioneditor()
{
    record(ZU_WINBOX_STANDIN_OPTION);
    if (g_optioneditor) g_optioneditor();
}

int32_t zu_winbox_standincalls(int32_t which)
{
    return which >= 0 && which < ZU_WINBOX_STANDINS ? g_calls[which] : 0;
}

void zu_winbox_standinreset()
{
    for (int32_t& c : g_calls) c = 0;
}
