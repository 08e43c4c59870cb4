// Window toolkit: the dialogs that menus and windows open.
//
// The dialogs themselves live in their own files; what remains here is the
// option editor the system menu runs, which the kernel hands down
// (zu_kestruneimports.h; the registration outlives the toolkit's resets).
#include "zu_kestruneimports.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

int32_t g_winbox_dialogs_calls[ZU_WINBOX_STANDINS];

void record(int32_t which) { g_winbox_dialogs_calls[which]++; }

}  // namespace

void zu_winbox_runoptioneditor()
{
    record(ZU_WINBOX_STANDIN_OPTION);
    if (const auto editor = zu_kestruneimports_get()->optioneditor) editor();
}

int32_t zu_winbox_standincalls(int32_t which)
{
    return which >= 0 && which < ZU_WINBOX_STANDINS ? g_winbox_dialogs_calls[which] : 0;
}

void zu_winbox_standinreset()
{
    for (int32_t& c : g_winbox_dialogs_calls) c = 0;
}
