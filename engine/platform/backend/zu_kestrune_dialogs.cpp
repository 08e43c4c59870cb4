// The kernel's dialogs.
//
// STAND-IN for the toolkit's file selector (zu_winbox_fileselect), selectors
// (zu_winbox_addselect, zu_winbox_select, zu_winbox_listselect), value
// dialogs (zu_winbox_passwordmodify), field editor (zu_winbox_field) and
// source editor (zu_winbox_texteditor), which are still to come: each takes
// the answer queued for its dialog kind in the toolkit's modal responder
// (zu_winbox_answerqueue), as the toolkit's dialogs do first, and answers
// Cancel when none is queued (the field editor keeps the field, the text
// editor closes at once). Every call is recorded. Replaced by calls to the
// toolkit's dialogs when they are built.
#include <cstring>

#include "zu_kestrune_internal.h"
#include "zu_winbox.h"

namespace {

std::vector<std::string> g_calls;

void record(const std::string& line) { g_calls.push_back(line); }

int32_t take(int32_t dialog, char* text)
{
    int32_t result = -1;
    char buffer[512] = {};
    if (!zu_winbox_answertake(dialog, &result, buffer, sizeof buffer)) return INT32_MIN;
    if (text) std::memcpy(text, buffer, sizeof buffer);
    return result;
}

}  // namespace

namespace zu_kestrunedialog {

int32_t file(const char* title, const char* filter, char* name)
{
    char text[512] = {};
    const int32_t r = take(ZU_WINBOX_DIALOG_FILE, text);
    const bool chosen = r != INT32_MIN && r >= 0 && text[0];
    record(std::string("file ") + title + " [" + filter + "]: " + (chosen ? text : "cancel"));
    if (!chosen) return 0;
    std::memcpy(name, text, sizeof text);
    return 1;
}

int32_t select(const char* title, const std::vector<std::string>& texts)
{
    if (texts.empty()) return -1;  // the selectors refuse an empty list
    const int32_t r = take(ZU_WINBOX_DIALOG_SELECT, nullptr);
    const int32_t choice = r >= 0 && r < int32_t(texts.size()) ? r : -1;
    record(std::string("select ") + title + ": " + std::to_string(choice));
    return choice;
}

int32_t listselect(const std::vector<std::string>& texts)
{
    if (texts.empty()) return -1;
    const int32_t r = take(ZU_WINBOX_DIALOG_SELECT, nullptr);
    const int32_t choice = r >= 0 && r < int32_t(texts.size()) ? r : -1;
    record("listselect: " + std::to_string(choice));
    return choice;
}

int32_t password(const char* title, char* text)
{
    char buffer[512] = {};
    const int32_t r = take(ZU_WINBOX_DIALOG_MODIFY, buffer);
    const bool given = r != INT32_MIN && r >= 0;
    // The text is a password: never recorded, never printed.
    record(std::string("password ") + title + ": " + (given ? "given" : "cancel"));
    if (!given) return 0;
    std::memcpy(text, buffer, sizeof buffer);
    return 1;
}

void* field(void* f, const char* title)
{
    take(ZU_WINBOX_DIALOG_FIELDEDITOR, nullptr);
    record(std::string("field ") + title);
    return f;
}

void texteditor(void* document, const char* title)
{
    record(std::string("texteditor ") + title);
}

const std::vector<std::string>& calls() { return g_calls; }

void reset() { g_calls.clear(); }

}  // namespace zu_kestrunedialog
