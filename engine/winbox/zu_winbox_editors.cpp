// Window toolkit: the built-in editors.
//
// STAND-IN: the source editor (zu_winbox_texteditor) is not built yet. It
// keeps its final interface; each call is recorded (title, the document's
// lines, position, size, flags; zu_winbox_texteditorstandincalls) and
// answered from the picks queued with zu_winbox_texteditorstandinpick: a pick
// leaves its column and line in the start-up cursor and gives its result.
// With no pick queued it answers 0 (left without picking) and leaves the
// cursor where it started. The document in the slot is changed only by text
// queued with zu_winbox_texteditorstandintype: the next call's document then
// holds those lines, as if the user had typed them.
//
// STAND-IN: the memory editor (zu_winbox_memoryedit) records the address it
// is called on (zu_winbox_memoryeditstandincalls) and returns.
#include <deque>

#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

struct Pick {
    int32_t result, column, line;
};

std::vector<zu_twinboxeditorcall> g_winbox_editors_calls;
std::deque<Pick> g_picks;
std::deque<std::vector<std::string>> g_typed;
std::vector<void*> g_winbox_editors_memory;

}  // namespace

// STAND-IN: the source editor.
int32_t zu_winbox_texteditor(const char* title, zu_ttexteditor** slot, int32_t x, int32_t y, int32_t width,
                             int32_t height, int32_t flags)
{
    zu_twinboxeditorcall call{title ? title : "", {}, x, y, width, height, flags};
    zu_ttexteditor* document = slot ? *slot : nullptr;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(document); i++) {
        char* text = nullptr;
        zu_winbox_texteditorgetline(document, &text, nullptr, nullptr, i);
        call.lines.emplace_back(text ? text : "");
    }
    g_winbox_editors_calls.push_back(std::move(call));
    if (document && !g_typed.empty()) {
        zu_winbox_texteditordeleteallline(document);
        for (const std::string& line : g_typed.front()) zu_winbox_texteditorinsertline(document, line.c_str(), 0, -1, -1);
        g_typed.pop_front();
    }
    if (g_picks.empty()) return 0;
    const Pick p = g_picks.front();
    g_picks.pop_front();
    zu_winbox_texteditorsetstartupcursor(p.column, p.line);
    return p.result;
}

const std::vector<zu_twinboxeditorcall>& zu_winbox_texteditorstandincalls() { return g_winbox_editors_calls; }

void zu_winbox_texteditorstandinpick(int32_t result, int32_t column, int32_t line)
{
    g_picks.push_back({result, column, line});
}

void zu_winbox_texteditorstandintype(const std::vector<std::string>& lines) { g_typed.push_back(lines); }

// STAND-IN: the memory editor.
void zu_winbox_memoryedit(void* address) { g_winbox_editors_memory.push_back(address); }

const std::vector<void*>& zu_winbox_memoryeditstandincalls() { return g_winbox_editors_memory; }

void zu_winbox_texteditorstandinreset()
{
    g_winbox_editors_memory.clear();
    g_winbox_editors_calls.clear();
    g_picks.clear();
    g_typed.clear();
}
