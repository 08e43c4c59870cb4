/*
 * Drives the host from a script of timed commands. timelineLoad reads the text line by line, turns
 * each line into an Event through parseCommand and sorts the events into three lists, by frame,
 * time in milliseconds or probe. The timelineApply functions then move a cursor along each list
 * and hand the due events to the remote, keyboard, disc, home and system services, so an event
 * runs once per load. A failed load leaves the previous timeline in force. modalRound is separate:
 * it halts a waiting loop that goes on for too many rounds.
 */
#include "host/host_timeline.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_home.h"
#include "host/host_keyboard.h"
#include "host/host_os.h"
#include "host/host_system.h"
#include "host/host_video.h"

namespace host {

namespace {

constexpr float kMaxValue = 1000.0f;         // largest acceleration, aim or stick value
constexpr float kMaxMs = 3600000.0f;         // one hour: longest glide, period or ramp
constexpr uint64_t kMaxIndex = 1000000000000000ull;  // largest frame, time or probe index

enum class When { kFrame, kTime, kProbe };

enum class Command {
    kConnect,
    kDisconnect,
    kAttach,
    kMotionPlus,
    kProbe,
    kHold,
    kRelease,
    kPress,
    kPointer,
    kStick,
    kAccelConstant,
    kAccelAxis,
    kAccelTrace,
    kHome,
    kDrive,
    kReset,
    kPower,
    kQuit,
    kKey,
    kKeyDown,
    kKeyUp,
    kWheel,
};

// One parsed line. The command decides which fields count: pointer fills v and ms, wheel and probe
// use code, and unused fields keep their defaults. No field is a view of the script, so its text
// may go away after the load.
struct Event {
    When when = When::kFrame;
    uint64_t at = 0;
    Command command = Command::kReset;
    int32_t channel = 0;
    bool nunchuk = false;
    bool flag = false;
    int32_t code = 0;
    uint32_t buttons = 0;
    int32_t axis = 0;
    float v[3] = {};
    uint32_t ms = 0;
    Attachment attachment = Attachment::kNone;
    RemoteSignal signal;
    std::shared_ptr<const RemoteTrace> trace;
    std::vector<DriveState> drive;
    std::vector<int32_t> keys;  // typed, held or let go (-1: all)
};

struct TimelineState {
    // One list per kind of index, each in applying order, with its cursor.
    std::vector<Event> lists[3];
    // Index of the first event not yet applied, at most the size of its list. A new load or
    // timelineReset puts it back to 0.
    size_t next[3] = {};
};
TimelineState s_timeline;

// ---- lines and words ----

// The lines of a text, without their '#' comments and the blanks around them.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    bool next(std::string_view* line)
    {
        // A last line without a newline is still returned, and a newline at the very end adds no
        // empty line: for "a\n" m_pos becomes 2, the size, and the next call returns false.
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        std::string_view l = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        ++m_number;
        // The comment starts at the first '#', even inside a word, so a timeline cannot write that
        // key as a character; parseKey has the name "hash" for it.
        if (const size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        *line = l;
        return true;
    }
    // "line N: " of the line read last.
    std::string where() const { return "line " + std::to_string(m_number) + ": "; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_number = 0;
};

// Splits at blanks and tabs. Runs of them are skipped before each word, so no returned word is
// empty and callers may read its first character. There is no quoting, so a trace name cannot hold
// a blank. The words are views into the line's text, which must outlive them.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool parseUnsigned(std::string_view text, uint64_t limit, uint64_t* out)
{
    // Eighteen digits at most, leading zeros included, keep v below 10 to the 18th, so the sum
    // cannot overflow 64 bits and the limit may be tested after the loop.
    if (text.empty() || text.size() > 18) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > limit) return false;
    *out = v;
    return true;
}

bool parseInt(std::string_view text, int64_t low, int64_t high, int64_t* out)
{
    // One minus sign is taken off here; a plus sign, a second minus or a lone one then fails in
    // parseUnsigned. Eighteen digits also fit int64_t, so the negation is exact: "-128" gives v =
    // 128 and s = -128.
    bool negative = !text.empty() && text[0] == '-';
    uint64_t v = 0;
    if (!parseUnsigned(negative ? text.substr(1) : text, uint64_t(INT64_MAX), &v)) return false;
    const int64_t s = negative ? -int64_t(v) : int64_t(v);
    if (s < low || s > high) return false;
    *out = s;
    return true;
}

bool parseFloat(std::string_view text, float low, float high, float* out)
{
    if (text.empty() || text.size() > 40) return false;
    const std::string s(text);
    // strtod sets errno on a range error but does not clear it, so an error left from before would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The end test refuses trailing characters, as in "1.5x"; isfinite refuses "inf" and "nan",
    // which strtod accepts without an error.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(d)) return false;
    // Compared before narrowing: with a high of 1000, 1000.00001 is refused, though as a float it
    // would round to 1000 and pass.
    if (d < double(low) || d > double(high)) return false;
    *out = float(d);
    return true;
}

bool parseChannel(std::string_view text, int32_t* out)
{
    int64_t v = 0;
    if (!parseInt(text, 0, kRemoteChannels - 1, &v)) return false;
    *out = int32_t(v);
    return true;
}

bool parseButton(std::string_view name, uint32_t* out)
{
    static const std::pair<const char*, uint32_t> kButtons[] = {
        {"a", kButtonA},       {"b", kButtonB},         {"1", kButtonOne},   {"2", kButtonTwo},
        {"plus", kButtonPlus}, {"minus", kButtonMinus}, {"home", kButtonHome}, {"c", kButtonC},
        {"z", kButtonZ},       {"up", kButtonUp},       {"down", kButtonDown}, {"left", kButtonLeft},
        {"right", kButtonRight}};
    for (const auto& [n, bit] : kButtons) {
        if (name == n) {
            *out = bit;
            return true;
        }
    }
    return false;
}

// A key: one character stands for itself, a name for its code, a number of
// two digits or more (09, 27) for that code.
bool parseKey(std::string_view name, int32_t* out)
{
    // Mostly keys that a timeline cannot write as one character: control codes, the blank that
    // separates words and the '#' that starts a comment.
    static const std::pair<const char*, int32_t> kKeys[] = {
        {"backspace", 8}, {"tab", 9}, {"enter", 13}, {"esc", 27}, {"space", 32}, {"hash", 35}, {"delete", 127}};
    if (name.size() == 1) {
        // The cast keeps bytes above 127 from being negative where char is signed. Codes 33 to 126
        // pass, so "9" is the character with code 57, while "09" goes on to the number branch and
        // gives 9.
        const auto c = static_cast<uint8_t>(name[0]);
        if (c <= 32 || c >= 127) return false;
        *out = c;
        return true;
    }
    for (const auto& [n, code] : kKeys) {
        if (name == n) {
            *out = code;
            return true;
        }
    }
    int64_t v = 0;
    if (!parseInt(name, 1, kKeyCodes - 1, &v)) return false;
    *out = int32_t(v);
    return true;
}

bool parseAttachment(std::string_view name, Attachment* out)
{
    if (name == "none") *out = Attachment::kNone;
    else if (name == "nunchuk") *out = Attachment::kNunchuk;
    else if (name == "other") *out = Attachment::kOther;
    else return false;
    return true;
}

bool parseDrive(std::string_view name, DriveState* out)
{
    static const std::pair<const char*, DriveState> kStates[] = {
        {"ready", DriveState::kReady},         {"busy", DriveState::kBusy},   {"nodisc", DriveState::kNoDisc},
        {"wrongdisc", DriveState::kWrongDisc}, {"retry", DriveState::kRetry}, {"fatal", DriveState::kFatal}};
    for (const auto& [n, state] : kStates) {
        if (name == n) {
            *out = state;
            return true;
        }
    }
    return false;
}

// Reads a whole file of at most kTimelineMaxBytes.
bool readFile(const std::filesystem::path& path, std::string* out, std::string* error)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        *error = "cannot read " + path.string();
        return false;
    }
    if (size > kTimelineMaxBytes) {
        *error = path.string() + " is larger than " + std::to_string(kTimelineMaxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->assign(static_cast<size_t>(size), '\0');
    // A stream that did not open has already failed, so this one test covers a failed open and a
    // short read. An empty file passes, as a read of 0 bytes succeeds.
    if (!in.read(out->data(), static_cast<std::streamsize>(size))) {
        *error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// A trace name inside the timeline's folder, never out of it.
bool traceFile(std::string_view name, const std::filesystem::path& folder, RemoteTrace* trace, std::string* error)
{
    if (!discNameIsSafe(name)) {
        *error = "trace name refused: " + std::string(name);
        return false;
    }
    std::error_code ec;
    // The folder is empty when the timeline was given as a bare file name such as "run.txt"; it
    // then means the current folder. Both paths are resolved, links included, so that they can be
    // compared.
    const auto base = std::filesystem::weakly_canonical(folder.empty() ? std::filesystem::path(".") : folder, ec);
    const auto path = std::filesystem::weakly_canonical(base / std::filesystem::path(std::string(name)), ec);
    if (ec) {
        *error = "trace name refused: " + std::string(name);
        return false;
    }
    const auto rel = path.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        *error = "trace name refused: " + std::string(name);
        return false;
    }
    std::string text;
    if (!readFile(path, &text, error)) return false;
    std::string why;
    if (!traceParse(text, trace, &why)) {
        *error = "trace " + std::string(name) + ": " + why;
        return false;
    }
    return true;
}

// One generator: the words after the axis name.
bool parseSignal(const std::vector<std::string_view>& w, size_t i, RemoteSignal* out)
{
    // Counts the words from the kind on: in "f10 accel 0 x sine 2 500" i is 4 and n is 3, so the
    // optional last number is absent. The count is part of each match below, so a known kind with
    // the wrong number of words is refused like an unknown one.
    const size_t n = w.size() - i;
    if (n == 0) return false;
    RemoteSignal s;
    const std::string_view kind = w[i];
    if (kind == "const" && n == 2) {
        s.kind = RemoteSignal::Kind::kConstant;
        if (!parseFloat(w[i + 1], -kMaxValue, kMaxValue, &s.a)) return false;
    } else if ((kind == "sine" || kind == "square") && (n == 3 || n == 4)) {
        s.kind = kind == "sine" ? RemoteSignal::Kind::kSine : RemoteSignal::Kind::kSquare;
        if (!parseFloat(w[i + 1], -kMaxValue, kMaxValue, &s.a)) return false;
        if (!parseFloat(w[i + 2], 0.0f, kMaxMs, &s.b) || !(s.b > 0.0f)) return false;
        if (n == 4 && !parseFloat(w[i + 3], -kMaxValue, kMaxValue, &s.c)) return false;
    } else if (kind == "ramp" && n == 4) {
        s.kind = RemoteSignal::Kind::kRamp;
        if (!parseFloat(w[i + 1], -kMaxValue, kMaxValue, &s.a)) return false;
        if (!parseFloat(w[i + 2], -kMaxValue, kMaxValue, &s.b)) return false;
        if (!parseFloat(w[i + 3], 0.0f, kMaxMs, &s.c)) return false;
    } else {
        return false;
    }
    *out = s;
    return true;
}

// One line's command into e; false with the reason in *why.
bool parseCommand(const std::vector<std::string_view>& w, const std::filesystem::path& folder, Event* e,
                  std::string* why)
{
    // Needs at least two words, which timelineLoad checks: w[0] is the index and w[1] the command.
    // Where a command takes a channel it is w[2], and the command's own words start at w[3]. On
    // failure e may be half filled, and the caller drops it.
    const std::string_view c = w[1];
    const size_t n = w.size();
    auto channel = [&]() {
        if (n < 3 || !parseChannel(w[2], &e->channel)) {
            *why = "bad channel";
            return false;
        }
        return true;
    };
    auto fail = [&](const char* text) {
        *why = text;
        return false;
    };
    if (c == "connect") {
        e->command = Command::kConnect;
        if (!channel()) return false;
        if (n > 4 || (n == 4 && !parseAttachment(w[3], &e->attachment))) return fail("bad attachment");
    } else if (c == "disconnect") {
        e->command = Command::kDisconnect;
        if (!channel()) return false;
        if (n != 3) return fail("too many words");
    } else if (c == "attach") {
        e->command = Command::kAttach;
        if (!channel()) return false;
        if (n != 4 || !parseAttachment(w[3], &e->attachment)) return fail("bad attachment");
    } else if (c == "motionplus") {
        e->command = Command::kMotionPlus;
        if (!channel()) return false;
        if (n != 4 || (w[3] != "on" && w[3] != "off")) return fail("on or off expected");
        e->flag = w[3] == "on";
    } else if (c == "probe") {
        e->command = Command::kProbe;
        if (!channel()) return false;
        int64_t v = 0;
        if (n != 4 || !parseInt(w[3], -128, 127, &v)) return fail("bad probe code");
        e->code = int32_t(v);
    } else if (c == "hold" || c == "release" || c == "press") {
        e->command = c == "hold" ? Command::kHold : c == "release" ? Command::kRelease : Command::kPress;
        if (!channel()) return false;
        if (n < 4) return fail("no button");
        for (size_t i = 3; i < n; ++i) {
            uint32_t bit = 0;
            // Release takes "all" as every bit; with hold or press the word reaches parseButton
            // and is refused. The bits are joined with or, so a button named twice counts once.
            if (e->command == Command::kRelease && w[i] == "all") bit = 0xFFFFFFFFu;
            else if (!parseButton(w[i], &bit)) return fail("unknown button");
            e->buttons |= bit;
        }
    } else if (c == "pointer") {
        e->command = Command::kPointer;
        if (!channel()) return false;
        if (n != 5 && n != 6) return fail("pointer CH X Y [MS] expected");
        float ms = 0.0f;
        if (!parseFloat(w[3], -kMaxValue, kMaxValue, &e->v[0]) || !parseFloat(w[4], -kMaxValue, kMaxValue, &e->v[1]) ||
            (n == 6 && !parseFloat(w[5], 0.0f, kMaxMs, &ms)))
            return fail("bad number");
        // Without a sixth word ms stays 0. A fraction is cut off: 250.9 gives 250.
        e->ms = uint32_t(ms);
    } else if (c == "stick") {
        e->command = Command::kStick;
        if (!channel()) return false;
        if (n != 5 || !parseFloat(w[3], -kMaxValue, kMaxValue, &e->v[0]) ||
            !parseFloat(w[4], -kMaxValue, kMaxValue, &e->v[1]))
            return fail("stick CH X Y expected");
    } else if (c == "accel" || c == "nunaccel") {
        e->nunchuk = c == "nunaccel";
        if (!channel()) return false;
        // Six words fit two forms. In "f10 accel 0 0 0 1" the last three are numbers, but in "f10
        // accel 0 x const 1" w[3] is an axis, so the axis words are ruled out here and that line
        // reaches the generator branch below.
        if (n == 6 && w[3] != "x" && w[3] != "y" && w[3] != "z" && w[3] != "v" && w[3] != "trace") {
            e->command = Command::kAccelConstant;
            for (int k = 0; k < 3; ++k)
                if (!parseFloat(w[3 + k], -kMaxValue, kMaxValue, &e->v[k])) return fail("bad number");
        } else if (n == 5 && w[3] == "trace") {
            e->command = Command::kAccelTrace;
            // Read and parsed while the timeline loads, so a missing or malformed trace fails the
            // load, with its line number, and not the run.
            auto trace = std::make_shared<RemoteTrace>();
            if (!traceFile(w[4], folder, trace.get(), why)) return false;
            e->trace = std::move(trace);
        } else if (n >= 5 && (w[3] == "x" || w[3] == "y" || w[3] == "z" || (w[3] == "v" && !e->nunchuk))) {
            e->command = Command::kAccelAxis;
            e->axis = w[3] == "x" ? 0 : w[3] == "y" ? 1 : w[3] == "z" ? 2 : kAxisVertical;
            if (!parseSignal(w, 4, &e->signal)) return fail("bad generator");
        } else {
            return fail("bad acceleration");
        }
    } else if (c == "home") {
        e->command = Command::kHome;
        int64_t v = 0;
        if (n != 3) return fail("home CHOICE expected");
        if (w[2] == "game") e->code = kHomeBackToGame;
        else if (w[2] == "menu") e->code = kHomeSystemMenu;
        else if (w[2] == "restart") e->code = kHomeRestart;
        else if (parseInt(w[2], 0, 3, &v)) e->code = int32_t(v);
        else return fail("bad choice");
    } else if (c == "drive") {
        e->command = Command::kDrive;
        if (n < 3) return fail("no drive state");
        for (size_t i = 2; i < n; ++i) {
            DriveState s{};
            if (!parseDrive(w[i], &s)) return fail("unknown drive state");
            e->drive.push_back(s);
        }
    } else if (c == "reset" || c == "power") {
        e->command = c == "reset" ? Command::kReset : Command::kPower;
        if (n != 2) return fail("too many words");
    } else if (c == "quit") {
        e->command = Command::kQuit;
        if (n != 2) return fail("too many words");
    } else if (c == "key" || c == "keydown" || c == "keyup") {
        e->command = c == "key" ? Command::kKey : c == "keydown" ? Command::kKeyDown : Command::kKeyUp;
        if (n < 3) return fail("no key");
        for (size_t i = 2; i < n; ++i) {
            int32_t code = 0;
            // -1 marks all keys, which apply() turns into keyboardReleaseAll(); parseKey yields
            // codes from 1 up, so the two cannot clash.
            if (e->command == Command::kKeyUp && w[i] == "all") code = -1;
            else if (!parseKey(w[i], &code)) return fail("unknown key");
            e->keys.push_back(code);
        }
    } else if (c == "wheel") {
        e->command = Command::kWheel;
        if (!channel()) return false;
        int64_t v = 0;
        if (n != 4 || !parseInt(w[3], -32768, 32767, &v)) return fail("wheel CH AMOUNT expected");
        e->code = int32_t(v);
    } else {
        return fail("unknown command");
    }
    return true;
}

void apply(const Event& e)
{
    const int32_t ch = e.channel;
    switch (e.command) {
        case Command::kConnect: remoteConnect(ch, e.attachment); break;
        case Command::kDisconnect: remoteDisconnect(ch); break;
        case Command::kAttach: remoteSetAttachment(ch, e.attachment); break;
        case Command::kMotionPlus: remoteSetMotionPlus(ch, e.flag); break;
        case Command::kProbe: remoteSetProbe(ch, e.code); break;
        case Command::kHold: remoteHold(ch, e.buttons); break;
        case Command::kRelease: remoteRelease(ch, e.buttons); break;
        case Command::kPress: remotePress(ch, e.buttons); break;
        case Command::kPointer: remotePointer(ch, e.v[0], e.v[1], e.ms); break;
        case Command::kStick: remoteSetStick(ch, e.v[0], e.v[1]); break;
        case Command::kAccelConstant:
            for (int32_t k = 0; k < 3; ++k)
                remoteSetSignal(ch, e.nunchuk, k, RemoteSignal{RemoteSignal::Kind::kConstant, e.v[k], 0.0f, 0.0f});
            break;
        case Command::kAccelAxis: remoteSetSignal(ch, e.nunchuk, e.axis, e.signal); break;
        case Command::kAccelTrace: remoteSetTrace(ch, e.nunchuk, e.trace); break;
        case Command::kHome: homeChoose(e.code); break;
        case Command::kDrive: discScriptDriveStates(e.drive); break;
        case Command::kReset: pressReset(); break;
        case Command::kPower: pressPower(); break;
        case Command::kQuit: requestQuit(); break;
        case Command::kKey:
            for (const int32_t k : e.keys) keyboardType(k);
            break;
        case Command::kKeyDown:
            for (const int32_t k : e.keys) keyboardHold(k);
            break;
        case Command::kKeyUp:
            for (const int32_t k : e.keys) {
                if (k < 0) keyboardReleaseAll();
                else keyboardRelease(k);
            }
            break;
        case Command::kWheel: wheelTurn(ch, e.code); break;
    }
}

// Applies the events of one kind up to and including upTo. A jump loses nothing: with events at
// 10, 12 and 14 and the cursor on 12, upTo = 13 applies 12 and leaves 14. A smaller upTo than
// before does nothing, as the cursor does not go back.
void applyList(int kind, uint64_t upTo)
{
    std::vector<Event>& list = s_timeline.lists[kind];
    size_t& next = s_timeline.next[kind];
    while (next < list.size() && list[next].at <= upTo) {
        // Applying may run a platform callback; the cursor moves first.
        const Event& e = list[next++];
        // A time event carries its scripted time, not that of the call: one at 100 applied with
        // upTo = 116 passes 100 * kTicksPerMs. kChangeNow is put back straight after it, so that
        // this time does not stay set for frame and probe events.
        if (kind == int(When::kTime)) remoteChangeAt(e.at * kTicksPerMs);
        apply(e);
        if (kind == int(When::kTime)) remoteChangeAt(kChangeNow);
    }
}

}  // namespace

bool traceParse(std::string_view csv, RemoteTrace* out, std::string* error)
{
    RemoteTrace t;
    bool first = true;
    size_t columns = 0;  // of the first row, names or numbers
    Lines lines(csv);
    std::string_view line;
    while (lines.next(&line)) {
        if (line.empty()) continue;
        std::vector<std::string_view> f;
        // Splits at each comma and keeps empty fields, so f has at least one entry. A trailing
        // comma, as in "0,1,2,3,", gives a fifth, empty field, which parseFloat refuses.
        for (size_t i = 0;;) {
            const size_t comma = line.find(',', i);
            std::string_view field = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
            while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
            f.push_back(field);
            if (comma == std::string_view::npos) break;
            i = comma + 1;
        }
        uint64_t ms = 0;
        std::array<float, 3> v{};
        float vertical = 0.0f;
        // Four columns, or five with the vertical acceleration; every row the
        // same as the first.
        const bool width = (f.size() == 4 || f.size() == 5) && (columns == 0 || f.size() == columns);
        // The tests stop at the first failure, so f[1] to f[4] are read only when the width is
        // right. The time is bounded by UINT32_MAX, which makes the casts to uint32_t below exact.
        const bool numeric = width && parseUnsigned(f[0], UINT32_MAX, &ms) &&
                             parseFloat(f[1], -kMaxValue, kMaxValue, &v[0]) &&
                             parseFloat(f[2], -kMaxValue, kMaxValue, &v[1]) &&
                             parseFloat(f[3], -kMaxValue, kMaxValue, &v[2]) &&
                             (f.size() == 4 || parseFloat(f[4], -kMaxValue, kMaxValue, &vertical));
        if (!numeric) {
            // Column names are told by a leading letter and accepted only on the first row that is
            // not blank. Their count fixes the width: after "ms,x,y,z" a row of five numbers is
            // refused.
            const bool names = !f[0].empty() && ((f[0][0] >= 'a' && f[0][0] <= 'z') || (f[0][0] >= 'A' && f[0][0] <= 'Z'));
            if (first && (f.size() == 4 || f.size() == 5) && names) {  // column names
                first = false;
                columns = f.size();
                continue;
            }
            *error = lines.where() + "MS,X,Y,Z or MS,X,Y,Z,V expected";
            return false;
        }
        first = false;
        columns = f.size();
        if (columns == 5) t.vertical.push_back(vertical);
        // Equal times are allowed: 0, 5, 5, 9 passes, while 0, 5, 4 stops at the third row.
        if (!t.ms.empty() && uint32_t(ms) < t.ms.back()) {
            *error = lines.where() + "times must not go back";
            return false;
        }
        if (t.ms.size() >= kTraceMaxRows) {
            *error = "more than " + std::to_string(kTraceMaxRows) + " rows";
            return false;
        }
        t.ms.push_back(uint32_t(ms));
        t.values.push_back(v);
    }
    // Reached by a file with nothing but comments or column names; an accepted trace therefore has
    // at least one row.
    if (t.ms.empty()) {
        *error = "no rows";
        return false;
    }
    *out = std::move(t);
    return true;
}

bool timelineLoad(std::string_view text, const std::filesystem::path& folder, std::string* error)
{
    // A null error is allowed: the reasons then go to this local string, and the code below can
    // write them without a test.
    std::string dummy;
    if (!error) error = &dummy;
    if (text.size() > kTimelineMaxBytes) {
        *error = "the timeline is larger than " + std::to_string(kTimelineMaxBytes) + " bytes";
        return false;
    }
    TimelineState t;
    size_t events = 0;
    Lines lines(text);
    std::string_view line;
    while (lines.next(&line)) {
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;
        const std::string where = lines.where();
        Event e;
        const char k = w[0][0];
        if ((k != 'f' && k != 't' && k != 'p') || !parseUnsigned(w[0].substr(1), kMaxIndex, &e.at)) {
            *error = where + "fN, tN or pN expected, not \"" + std::string(w[0]) + "\"";
            return false;
        }
        e.when = k == 'f' ? When::kFrame : k == 't' ? When::kTime : When::kProbe;
        if (w.size() < 2) {
            *error = where + "no command";
            return false;
        }
        std::string why;
        if (!parseCommand(w, folder, &e, &why)) {
            *error = where + why;
            return false;
        }
        if (++events > kTimelineMaxEvents) {
            *error = "more than " + std::to_string(kTimelineMaxEvents) + " events";
            return false;
        }
        t.lists[int(e.when)].push_back(std::move(e));
    }
    // Lines may stand in any order in the text. The stable sort keeps those with the same index as
    // written, so "f10 hold 0 a" followed by "f10 release 0 a" is applied in that order.
    for (auto& list : t.lists)
        std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    // The replacement comes last, so each failure above leaves the old timeline and its cursors
    // untouched. A success starts with the cursors at 0, even when the same text is loaded again.
    s_timeline = std::move(t);
    return true;
}

bool timelineLoadFile(const std::string& path, std::string* error)
{
    std::string dummy;
    if (!error) error = &dummy;
    std::string text;
    if (!readFile(path, &text, error)) return false;
    return timelineLoad(text, std::filesystem::path(path).parent_path(), error);
}

// At one call, due frame events run before due probe events, whatever their order in the text.
// Both numbers are inclusive upper limits, so the caller passes running totals, not the step since
// the last call.
void timelineApplyIndexed(uint64_t frames, uint64_t probes)
{
    applyList(int(When::kFrame), frames);
    applyList(int(When::kProbe), probes);
}

void timelineApplyTime(uint64_t ms) { applyList(int(When::kTime), ms); }

size_t timelineEventCount()
{
    size_t n = 0;
    for (const auto& list : s_timeline.lists) n += list.size();
    return n;
}

// With five events loaded and two applied this gives 3; a cursor does not pass the size of its
// list, so the subtraction cannot wrap.
size_t timelinePendingCount()
{
    size_t n = 0;
    for (int k = 0; k < 3; ++k) n += s_timeline.lists[k].size() - s_timeline.next[k];
    return n;
}

// Drops the events and cursors but undoes nothing: buttons, signals or keys already applied stay
// as they are.
void timelineReset() { s_timeline = TimelineState{}; }

ModalWatchdog::ModalWatchdog(const char* loop) : m_loop(loop), m_frames(sinkFrameCount()) {}

// Meant for one call in each round of a waiting loop, with both counters kept by the caller
// between calls. *rounds must start at 0; the first round then does not sleep.
void modalRound(const char* loop, uint64_t* frames, uint64_t* rounds)
{
    // A round that presented no frame spins: time passes while it waits.
    if (*rounds > 0 && sinkFrameCount() == *frames) sleepMs(1);
    *frames = sinkFrameCount();
    // The count goes up before the test: with watchdogRounds = 3 the first three calls return and
    // the fourth halts.
    if (++*rounds <= config().watchdogRounds) return;
    const std::string why = std::string(loop ? loop : "modal loop") + ": no input ended it after " +
                            std::to_string(config().watchdogRounds) + " rounds";
    debugWrite(("host: watchdog: " + why + "\n").c_str());
    halt(kHaltWatchdog, why.c_str());
}

}  // namespace host
