// The kernel's dialogs: the toolkit's file selector, selectors, masked input,
// field editor and source editor, each of which takes the answer queued for
// its kind in the toolkit's modal responder before it opens a window. Every
// call is traced, one line each, for the kernel's tests; a password is never
// traced.
#include <cstring>

#include "zu_kestrune_internal.h"
#include "zu_winbox.h"

namespace {

std::vector<std::string> g_calls;

void kestrune_dialogs_record(const std::string& line) { g_calls.push_back(line); }

// The selectors read the toolkit's shared list, which they empty.
int32_t choose(const char* title, const std::vector<std::string>& texts, int32_t flags)
{
    zu_winbox_freeselect();
    for (size_t i = 0; i < texts.size(); ++i) zu_winbox_addselect(int32_t(i), texts[i].c_str(), 0);
    int32_t id = -1;
    const int32_t index = title ? zu_winbox_select(title, &id, nullptr, -1, -1, flags)
                                : zu_winbox_listselect(&id, nullptr, -1, -1, flags);
    return index >= 0 && index < int32_t(texts.size()) ? index : -1;
}

}  // namespace

namespace zu_kestrunedialog {

int32_t file(const char* title, const char* filter, char* name)
{
    char text[512] = {};
    zu_winbox_fileselect(title, filter, text, -1, -1);
    const bool chosen = text[0] != 0;
    kestrune_dialogs_record(std::string("file ") + title + " [" + filter + "]: " + (chosen ? text : "cancel"));
    if (!chosen) return 0;
    std::memcpy(name, text, sizeof text);
    return 1;
}

int32_t select(const char* title, const std::vector<std::string>& texts, int32_t flags)
{
    if (texts.empty()) return -1;  // the selectors refuse an empty list
    const int32_t choice = choose(title, texts, flags);
    const char* sorted = (flags & ZU_WINBOX_SELECTSORTED) ? " [sorted]" : "";
    kestrune_dialogs_record(std::string("select ") + title + sorted + ": " + std::to_string(choice));
    return choice;
}

int32_t listselect(const std::vector<std::string>& texts)
{
    if (texts.empty()) return -1;
    const int32_t choice = choose(nullptr, texts, 0);
    kestrune_dialogs_record("listselect: " + std::to_string(choice));
    return choice;
}

int32_t password(const char* title, char* text)
{
    // The toolkit's masked input has no Cancel (its Cancel only reverts the
    // edit): the text it ends with is the answer, empty for none.
    char buffer[512] = {};
    zu_winbox_passwordmodify(title, buffer, -1, -1);
    // The text is a password: never recorded, never printed.
    kestrune_dialogs_record(std::string("password ") + title + ": given");
    std::memcpy(text, buffer, sizeof buffer);
    std::memset(buffer, 0, sizeof buffer);
    return 1;
}

void* field(void* f, const char* title)
{
    kestrune_dialogs_record(std::string("field ") + title);
    return zu_winbox_field(static_cast<zu_tfield*>(f), title, nullptr, -1, -1);
}

void* texteditor(void* document, const char* title)
{
    kestrune_dialogs_record(std::string("texteditor ") + title);
    zu_ttexteditor* slot = static_cast<zu_ttexteditor*>(document);
    zu_winbox_texteditor(title, &slot, -1, -1, -1, -1, 0);
    return slot;
}

const std::vector<std::string>& calls() { return g_calls; }

void reset() { g_calls.clear(); }

}  // namespace zu_kestrunedialog
