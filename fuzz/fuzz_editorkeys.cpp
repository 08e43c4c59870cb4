// The source editor's keys and commands on documents from bytes, without its
// window: each step is a key of the key table, a function key, a typed
// character, a cursor move or a menu command whose dialogs take answers
// queued from the input (requests, file selectors on a few names, value and
// password dialogs, the colour picker, the lists), and every entry the
// replay queue gets is then replayed as the frame loop replays it. After
// each step the frame's clamping must leave the cursor inside the document,
// the block anchor (when set) inside its line, every line at most 511
// characters, every clipboard line too, and the extras as many as the lines.
//
// An input that holds an ETXT document (the text document target's corpus
// among them) is that document, edited by the input's own bytes read from
// its end; any other input is a two-byte length, that many bytes of plain
// text, then the steps. The script commands (compile, link, run) are left
// out: running the typed text is their job.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzztoolkit.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_texteditor_internal.h"

namespace {

constexpr const char* kDoc = "fuzzkeys.etx";
constexpr size_t kMaxSteps = 300;

void require(bool ok)
{
    if (!ok) std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size, at;
    bool backwards;
    bool done() const { return at >= size; }
    uint8_t byte()
    {
        if (done()) return 0;
        const uint8_t b = backwards ? data[size - 1 - at] : data[at];
        at++;
        return b;
    }
};

const char* const kNames[] = {"a.kos", "b.etx", "c.txt", "missing.kos", "B.ETX"};

// The menu items the steps choose among (the script commands left out).
const std::pair<const char*, const char*> kItems[] = {
    {"File", "New"},          {"File", "Set name"},      {"File", "Load F8"},       {"File", "Save F9"},
    {"File", "Save as"},      {"File", "Load buffer"},   {"File", "Save buffer"},   {"File", "Options"},
    {"Edit", "Block F1"},     {"Edit", "Cut F2"},        {"Edit", "Copy F3"},       {"Edit", "Paste F4"},
    {"Edit", "Delete line F12"}, {"Edit", "Select all"}, {"Find", "Find next F6"},  {"Find", "Replace nxt F7"},
    {"Find", "Goto begin"},   {"Find", "Goto end"},      {"Find", "Goto line"},     {"Format", "Indent"},
    {"Format", "Unindent"},   {"Format", "Uppercase"},   {"Format", "Lowercase"},   {"Format", "Color"},
    {"Format", "Reset color"}, {"Format", "Set bitmap"}, {"Format", "Reset bitmap"}, {"Format", "Set password"},
    {"Format", "Encrypt"},    {"Format", "Decrypt"},     {"Bitmap", "Delete"},      {"Kos", "Goto function"},
    {"Kos", "Get tree"},
};

// Answers for whatever dialog the next command may open.
void answers(Reader& r)
{
    zu_winbox_answerclear();
    const uint8_t a = r.byte();
    const int32_t result = (a & 1) ? 0 : -1;
    const int32_t filter = (a >> 1) % 5;
    const char* name = kNames[(a >> 4) % 5];
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, result, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, (a & 1) ? filter : -1, name);
    const std::string value = std::to_string(int32_t(r.byte()) - 8);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, result, value.c_str());
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFF000000u | (uint32_t(a) * 0x010203u)), nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, int32_t(r.byte() % 4) - 1, nullptr);
}

void step(zu_twbtexteditor& e, Reader& r)
{
    const uint8_t kind = r.byte();
    const uint8_t v = r.byte();
    int32_t key = 0, code = 0;
    switch (kind % 6) {
    case 0: key = 32 + v % 96; break;
    case 1: {
        static const int32_t kKeys[] = {1, 2, 3, 4, 8, 9, 13, 17, 18, 19, 20, 22, 23, 27,
                                        128, 129, 130, 131, 133, 134, 138, 139};
        key = kKeys[v % (sizeof kKeys / sizeof kKeys[0])];
        break;
    }
    case 2: zu_ted_moveto(e, int32_t(v) * 3 - 20, int32_t(r.byte()) - 5); break;
    case 3: {
        const auto& item = kItems[v % (sizeof kItems / sizeof kItems[0])];
        code = zu_winbox_getmenu(e.menu, item.first, item.second);
        answers(r);
        break;
    }
    case 4: {
        // The find and replacement texts and flags, as the dialogs leave them.
        const int32_t n = v % 6;
        for (int32_t i = 0; i < n; i++) e.findtext[i] = char(32 + r.byte() % 96);
        e.findtext[n] = 0;
        const int32_t m = r.byte() % 4;
        for (int32_t i = 0; i < m; i++) e.replacetext[i] = char(32 + r.byte() % 96);
        e.replacetext[m] = 0;
        e.wordonly = v & 64 ? 1 : 0;
        e.matchcase = v & 128 ? 1 : 0;
        break;
    }
    default: e.flags = v % 3 == 0 ? ZU_TED_READONLY : 0; break;
    }
    // "Find next F6" with no text opens the Find window, which takes no
    // queued answer: give it a text.
    if ((key == ZU_TEDKEY_F6 || code == zu_winbox_getmenu(e.menu, "Find", "Find next F6")) && !e.findtext[0])
        zu_str_copy(e.findtext, "a");
    zu_ted_normalize(e);
    zu_ted_clamp(e);
    zu_ted_handle(e, key, code);
    for (int32_t guard = 0; !e.queue.empty() && guard < 4096; guard++) {
        zu_ted_normalize(e);
        zu_ted_clamp(e);
        zu_ted_handle(e, zu_ted_nextkey(e), 0);
    }
    e.queue.clear();
    zu_winbox_answerclear();
    // What must hold.
    zu_ted_normalize(e);
    zu_ted_clamp(e);
    const int32_t n = zu_ted_nblines(e);
    require(n >= 1 && e.doc->nbextra == n);
    require(zu_ted_line() >= 0 && zu_ted_line() < n);
    require(zu_ted_col() >= 0 && zu_ted_col() <= zu_ted_length(e, zu_ted_line()));
    if (e.anchory >= 0) require(e.anchory < n && e.anchorx >= 0 && e.anchorx <= zu_ted_length(e, e.anchory));
    for (int32_t l = 0; l < n; l++) require(strnlen(zu_ted_text(e, l), 512) <= 511);
    for (int32_t i = 0; i < ptr_twinbox.nbclipboard; i++) require(strnlen(zu_ted_clipline(i), 512) <= 511);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    if (!zu_fuzz_opentoolkit()) return 0;
    zu_filememory_directinstall(kDoc, data, int32_t(size));
    zu_ttexteditor* d = size > 0 ? zu_winbox_texteditorload(kDoc) : nullptr;
    zu_filememory_uninstall(kDoc);
    Reader r{data, size, 0, d != nullptr};
    if (!d) {
        const size_t length = size >= 2 ? (size_t(data[0]) | size_t(data[1]) << 8) : 0;
        const size_t text = length < size - (size >= 2 ? 2 : size) ? length : size - (size >= 2 ? 2 : size);
        d = zu_winbox_texteditorcreatefrombuffer(data + (size >= 2 ? 2 : size), int32_t(text));
        r.at = (size >= 2 ? 2 : size) + text;
    }
    zu_twbtexteditor e;
    e.doc = d;
    e.menu = zu_ted_makemenu();
    zu_winbox_texteditorcrunch(e.doc, 0);
    zu_winbox_texteditorsetstartupcursor(0, 0);
    for (size_t n = 0; n < kMaxSteps && !r.done(); n++) step(e, r);
    zu_winbox_freemenu(e.menu);
    zu_winbox_texteditorfree(e.doc);
    for (const char* name : kNames) zu_file_kill(name);
    zu_ted_clipclear();
    zu_fuzz_closetoolkit();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Plain documents with steps: typing, blocks, clipboard, indentation,
    // finds and replacements, files, passwords.
    auto seed = [&](const std::string& text, const std::vector<uint8_t>& steps) {
        std::vector<uint8_t> s = {uint8_t(text.size()), uint8_t(text.size() >> 8)};
        s.insert(s.end(), text.begin(), text.end());
        s.insert(s.end(), steps.begin(), steps.end());
        seeds.push_back(s);
    };
    seed("int x = 1;\n  // note\n\"text\"\nfunction f\n", {0, 'a', 1, 6, 1, 14, 1, 9, 1, 10, 1, 11, 1, 4, 1, 16, 1, 20});
    seed("alpha beta\nbeta\n", {4, 4 | 64, 'b', 'e', 't', 'a', 2, 'X', 'Y', 1, 15, 1, 19, 3, 15, 1, 0, 0});
    seed("one\ntwo\nthree\n", {3, 13, 0, 0, 0, 3, 10, 0, 0, 0, 1, 3, 1, 11, 1, 21, 3, 20, 0, 0, 0, 3, 22, 5, 0, 0});
    seed("text\n", {3, 27, 0x11, 0, 0, 3, 4, 0x13, 0, 0, 3, 2, 0x13, 0, 0, 3, 0, 1, 0, 0, 2, 200, 200});
    seed(std::string(511, 'w') + "\n", {1, 2, 0, 'x', 1, 7, 0, 'y', 1, 12, 5, 0, 0, 'z'});
}
