// Window toolkit: the value dialogs.
//
// STAND-IN: only the text dialog, which the file selector asks names with, is
// here, without its window: an answer queued for the value dialogs
// (ZU_WINBOX_DIALOG_MODIFY) with a result of 0 or more replaces the text;
// anything else leaves the text as it was, as Cancel does.
#include "zu_str.h"
#include "zu_winbox.h"

void zu_winbox_stringmodify(const char*, char* text, int32_t, int32_t)
{
    if (!text) return;
    int32_t result = -1;
    char answer[zu_winboxlayout::kTextSize];
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_MODIFY, &result, answer, sizeof answer) && result >= 0)
        zu_str_copy(text, answer);
}
