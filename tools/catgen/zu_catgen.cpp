// The catalogues' table, its rules and what is made from it (zu_catgen.h).
#include "zu_catgen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

// Indexed by room id, so the order is fixed; readroom also demands that the name in a row matches
// its entry here.
constexpr const char* kRooms[ZU_CATGEN_ROOMS] = {"Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};
// The group each advised type 2..10 holds.
constexpr int kAdvisedGroup[9] = {0, 1, 2, 3, 4, 5, 6, 8, 9};
constexpr int kCardio = 7;
// These are values of an exercise's type, while kCardio above is a muscle group. Cardio is
// therefore 7 as a group and 1 as a type.
constexpr int kStrength = 0, kCardioType = 1, kStretch = 3;
// The fixed breaks' animation base names (ids -1..-6).
constexpr const char* kBreakAnims[6] = {"STRETCH_PECTO",
                                        "RENFO_PAUSE_DOS_RELACHERSOL_IN",
                                        "RENFO_PAUSE_ENROULEREPAULE_IN",
                                        "RENFO_PAUSE_SECOUERBRAS_IN",
                                        "RENFO_PAUSE_SECOUERJAMBE_IN",
                                        "RENFO_PAUSE_RELACHERDOS_IN"};
// Dance animations every choreography plays besides its own.
constexpr const char* kDanceFixed[4] = {"CHORE_INTRO_CHORE", "CHORE_OUTRO_CHORE", "CHORE_OUTRO_JOUEUR",
                                        "CHORE_OUTRO_JOUEUR_2"};
// Keys a second of the workout's animations; the coach's intro dance outlasts
// the longest music intro by this many keys.
constexpr double kKeysPerSecond = 6.24;
// Added after rounding up, so the intro dance is longer than the music by at least these keys.
constexpr int kIntroMarginKeys = 8;

struct Fault {
    int line;
    std::string reason;
};

// Runs of spaces and tabs count as one separator, so no token is ever empty. A blank line gives an
// empty list, which zu_catgen_parse skips before anything looks at t[0].
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// The first "#" cuts the line wherever it stands, with no way to escape it, so a music title
// cannot contain one.
std::string stripcomment(const std::string& line)
{
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// Accepts an optional "-" followed by decimal digits and nothing else; a "+", a decimal point or
// trailing letters are faults.
int toint(const std::string& t, int line, const char* what)
{
    if (t.empty()) throw Fault{line, std::string("no ") + what};
    size_t i = (t[0] == '-') ? 1 : 0;
    // Refuses a lone "-" and anything over nine characters, sign included. The largest value left
    // is 999999999, which fits a 32-bit int, so atoi below cannot overflow.
    if (i == t.size() || t.size() > 9) throw Fault{line, std::string("bad ") + what + " \"" + t + "\""};
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') throw Fault{line, std::string("bad ") + what + " \"" + t + "\""};
    return std::atoi(t.c_str());
}

// Both bounds are allowed values. Text that is not a number is already reported by toint, so the
// message here is about range alone.
int torange(const std::string& t, int line, const char* what, int low, int high)
{
    const int v = toint(t, line, what);
    if (v < low || v > high)
        throw Fault{line, std::string(what) + " " + t + " is outside " + std::to_string(low) + ".." +
                              std::to_string(high)};
    return v;
}

// Letters are compared as plain ranges rather than with isalnum, so the locale has no say.
// Lowercase passes only when the caller asks for it, and an empty string fails.
bool namechars(const std::string& s, bool lower)
{
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (lower && c >= 'a' && c <= 'z');
        if (!ok) return false;
    }
    return true;
}

// Callers pass a smaller limit when a suffix is added later. A hologram prefix has 28 characters
// because "_99", the highest movement suffix, brings it to 31.
std::string textid(const std::string& t, int line, const char* what, size_t longest = ZU_CATGEN_TEXTID)
{
    if (!namechars(t, true)) throw Fault{line, std::string("bad ") + what + " \"" + t + "\""};
    if (t.size() > longest)
        throw Fault{line, std::string(what) + " \"" + t + "\" is longer than " + std::to_string(longest) +
                              " characters"};
    return t;
}

std::string soundname(const std::string& t, int line, const char* what)
{
    if (t.size() > size_t(ZU_CATGEN_SOUNDNAME))
        throw Fault{line, std::string(what) + " \"" + t + "\" is longer than " +
                              std::to_string(ZU_CATGEN_SOUNDNAME) + " characters"};
    // The cast matters: isalnum is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    for (char c : t)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '.' || c == '-'))
            throw Fault{line, std::string("bad ") + what + " \"" + t + "\""};
    // The empty test must come first, since front() on an empty string is undefined. A leading "/"
    // or a ".." would let the name lead out of the directory it is put under.
    if (t.empty() || t.front() == '/' || t.find("..") != std::string::npos)
        throw Fault{line, std::string("bad ") + what + " \"" + t + "\""};
    return t;
}

// With anycase both strings are lowered as copies, so the caller's text keeps its case.
bool contains(const std::string& text, const std::string& part, bool anycase)
{
    if (!anycase) return text.find(part) != std::string::npos;
    std::string a = text, b = part;
    for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// The count includes the row's keyword while the message leaves it out: need(t, 8, line) for
// "advised" reports that it takes 7 values. Readers call this before indexing, as it is what
// guarantees that the tokens exist.
void need(const std::vector<std::string>& t, size_t count, int line)
{
    if (t.size() != count)
        throw Fault{line, "\"" + t[0] + "\" takes " + std::to_string(count - 1) + " values, not " +
                              std::to_string(t.size() - 1)};
}

zu_catgenexercise readexercise(const std::vector<std::string>& t, int line)
{
    need(t, 15, line);
    zu_catgenexercise e;
    e.line = line;
    e.id = torange(t[1], line, "exercise id", 1, ZU_CATGEN_MAXID);
    e.group = torange(t[2], line, "muscle group", 0, 9);
    e.type = toint(t[3], line, "exercise type");
    if (e.type != kStrength && e.type != kCardioType && e.type != kStretch)
        throw Fault{line, "exercise type " + t[3] + " is not 0, 1 or 3"};
    // The two tests must agree, which enforces the rule both ways: group 7 with type 0 is refused,
    // and so is group 3 with type 1.
    if ((e.group == kCardio) != (e.type == kCardioType))
        throw Fault{line, "cardio exercises (type 1) are the group 7's and only them"};
    e.position = torange(t[4], line, "position", 0, 2);
    e.tuto = torange(t[5], line, "tutorial flag", 0, 1);
    e.difficulty = t[6];
    if (e.difficulty != "Easy" && e.difficulty != "Medium" && e.difficulty != "Hard")
        throw Fault{line, "difficulty \"" + t[6] + "\" is not Easy, Medium or Hard"};
    e.anim = t[7];
    if (!namechars(e.anim, false) || e.anim.size() > 40)
        throw Fault{line, "bad animation name \"" + t[7] + "\""};
    // The match needs an underscore on both sides, so a name that begins with "STRETCH_" does not
    // count. A stretching name without the marker and another name with it both fail.
    if (contains(e.anim, "_STRETCH_", false) != (e.type == kStretch))
        throw Fault{line, "animation \"" + e.anim + "\": \"_STRETCH_\" names the stretching exercises, and only them"};
    // Two characters are held back for the line suffix. The count below is at most 10, so suffixes
    // run from "_0" to "_9" and a full id stays within 15 characters.
    e.didac = textid(t[8], line, "didactic prefix", ZU_CATGEN_TEXTID - 2);
    e.didaclines = torange(t[9], line, "didactic line count", 0, 10);
    // The reverse is allowed: an exercise without a demonstration may have didactic lines, and
    // zu_catgen_textids still lists their ids.
    if (e.tuto == 1 && e.didaclines == 0) throw Fault{line, "a demonstrated exercise needs didactic lines"};
    e.desc = textid(t[10], line, "description id");
    e.cheers = textid(t[11], line, "cheers id");
    e.correc = textid(t[12], line, "correction id");
    e.tips = textid(t[13], line, "tip id");
    e.intro = textid(t[14], line, "intro id");
    return e;
}

zu_catgenadvised readadvised(const std::vector<std::string>& t, int line)
{
    need(t, 8, line);
    zu_catgenadvised a;
    a.line = line;
    a.type = torange(t[1], line, "advised type", 0, 10);
    a.level = torange(t[2], line, "level", 0, 2);
    a.num = torange(t[3], line, "set number", 0, 255);
    // Only the range is checked here. Whether the id exists and suits the advised type waits for
    // checkwhole, because the exercise's row may come later in the table.
    for (int k = 0; k < 4; ++k) a.exo[k] = torange(t[4 + k], line, "exercise id", 1, ZU_CATGEN_MAXID);
    return a;
}

// Takes the line's text besides its tokens, since splitting would lose the spacing inside the
// title. The title may have several words, so need() with its exact count does not apply.
zu_catgentraining readtraining(const std::vector<std::string>& t, const std::string& text, int line)
{
    if (t.size() < 4) throw Fault{line, "\"training\" takes a path, a length and a title"};
    zu_catgentraining m;
    m.line = line;
    m.path = soundname(t[1], line, "music path");
    if (!contains(m.path, "training", true)) throw Fault{line, "training music \"" + m.path + "\" lacks \"training\""};
    char* end = nullptr;
    // The end pointer must reach the end of the token, so "90s" is refused. The range test is
    // written as a negation so that a NaN, for which every comparison is false, fails too.
    m.seconds = std::strtod(t[2].c_str(), &end);
    if (!end || *end || !(m.seconds >= 1.0 && m.seconds <= 600.0))
        throw Fault{line, "bad music length \"" + t[2] + "\""};
    // The title: the rest of the line after the third token, as written.
    size_t at = 0;
    // Each turn skips blanks and then one token: the keyword, the path and the length. For
    // "training a/training1 60.5 My Song" the position goes to 8, 20 and 25, just before the
    // title.
    for (int k = 0; k < 3; ++k) {
        at = text.find_first_not_of(" \t", at);
        at = text.find_first_of(" \t", at);
    }
    // Blanks inside the title are kept. Those after it are trimmed below, as they remain when a
    // comment is cut from the end of the row.
    m.title = text.substr(text.find_first_not_of(" \t", at));
    while (!m.title.empty() && (m.title.back() == ' ' || m.title.back() == '\t')) m.title.pop_back();
    // A double quote is refused because zu_catgen_musicsource puts the title between quotes
    // without escaping anything.
    if (m.title.size() > 100 || m.title.find('"') != std::string::npos)
        throw Fault{line, "bad music title \"" + m.title + "\""};
    return m;
}

// The tokens are taken by value because the function removes one of them on the way.
zu_catgenchore readchore(std::vector<std::string> t, int line)
{
    need(t, 12, line);
    zu_catgenchore c;
    c.line = line;
    c.name = textid(t[1], line, "choreography name", 31);
    c.set = textid(t[2], line, "sprite set", 31);
    c.holo = textid(t[3], line, "hologram prefix", 28);
    // With the hologram prefix gone, each later token sits one place lower than in the row: the
    // animation moves from 4 to 3 and the movement count from 11 to 10.
    t.erase(t.begin() + 3);
    c.anim = t[3];
    c.intro = t[4];
    for (const std::string* a : {&c.anim, &c.intro})
        if (!namechars(*a, false) || a->size() > 40) throw Fault{line, "bad animation name \"" + *a + "\""};
    c.music = soundname(t[5], line, "music name");
    // Six is the length of "_Intro" and "_Extro", the longest suffixes added to the name, which
    // leaves 25 characters for the name itself.
    if (c.music.size() + 6 > size_t(ZU_CATGEN_SOUNDNAME))
        throw Fault{line, "music name \"" + c.music + "\" leaves no room for \"_Intro\" in 31 characters"};
    // Training paths must hold this word and dance names must not, whatever the case, so the word
    // alone tells the two kinds apart in the music catalogue.
    if (contains(c.music, "training", true)) throw Fault{line, "a dance music's name holds \"training\""};
    c.frames = torange(t[6], line, "frame count", 2, 100000);
    c.introbeats = torange(t[7], line, "intro beats", 8, 1000);  // the countdown needs 8 beats
    c.loopbeats = torange(t[8], line, "loop beats", 1, 1000);
    c.extrobeats = torange(t[9], line, "extro beats", 1, 1000);
    // Since the first and the last movement are not danced, the minimum of 3 leaves at least one
    // that is.
    c.moves = torange(t[10], line, "movement count", 3, 100);
    // With at least one frame per movement, the division in zu_catgen_movement gives no empty
    // range.
    if (c.moves > c.frames) throw Fault{line, "more movements than frames"};
    return c;
}

zu_catgenroom readroom(const std::vector<std::string>& t, int line)
{
    need(t, 4, line);
    zu_catgenroom r;
    r.line = line;
    // The range check has to precede the lookup in kRooms below, which uses the id as an index.
    r.id = torange(t[1], line, "room id", 0, ZU_CATGEN_ROOMS - 1);
    r.name = t[2];
    if (r.name != kRooms[r.id]) throw Fault{line, "room " + t[1] + " is " + kRooms[r.id] + ", not " + t[2]};
    r.ambient = soundname(t[3], line, "ambient sound");
    return r;
}

// The rules of the whole catalogue, once every row is read.
void checkwhole(const zu_catgencatalogue& c)
{
    // The map holds pointers into c.exercises; they stay valid because the catalogue is not
    // changed while it is checked.
    std::map<int, const zu_catgenexercise*> byid;
    for (const auto& e : c.exercises) {
        if (byid.count(e.id)) throw Fault{e.line, "exercise id " + std::to_string(e.id) + " appears twice"};
        byid[e.id] = &e;
    }
    int cardio = 0;
    for (const auto& e : c.exercises) cardio += e.group == kCardio;
    if (cardio < 3) throw Fault{0, "the catalogue needs at least 3 cardio exercises, it has " + std::to_string(cardio)};
    // Walks the groups behind advised types 2 to 10. Group 7 is not among them: its exercises are
    // neither strengthening nor stretching, and the count above covers it.
    for (int g : kAdvisedGroup) {
        bool strength = false, stretch = false;
        for (const auto& e : c.exercises) {
            if (e.group != g) continue;
            strength = strength || e.type == kStrength;
            stretch = stretch || e.type == kStretch;
        }
        if (!strength || !stretch)
            throw Fault{0, "muscle group " + std::to_string(g) + " needs a strengthening and a stretching exercise"};
    }

    // The indices need no check here, as readadvised has limited the type to 0..10 and the level
    // to 0..2.
    int counts[11][3] = {};
    for (const auto& a : c.advised) {
        // The set is counted before the comparison, so the ninth one of a pair is refused and the
        // fault carries that row's line.
        if (++counts[a.type][a.level] > ZU_CATGEN_MAXSETS)
            throw Fault{a.line, "more than 8 sets for advised type " + std::to_string(a.type) + " level " +
                                    std::to_string(a.level)};
        for (int k = 0; k < 4; ++k) {
            auto it = byid.find(a.exo[k]);
            if (it == byid.end()) throw Fault{a.line, "unknown exercise id " + std::to_string(a.exo[k])};
            const zu_catgenexercise& e = *it->second;
            // Type 0 takes cardio, type 1 a stretching exercise of whatever group, and the others
            // a strengthening exercise of one group. Type 9, for example, looks up entry 7 and so
            // demands group 8. All four exercises of a set must pass.
            const bool fits = a.type == 0   ? e.group == kCardio
                              : a.type == 1 ? e.type == kStretch
                                            : e.group == kAdvisedGroup[a.type - 2] && e.type == kStrength;
            if (!fits)
                throw Fault{a.line, "exercise " + std::to_string(e.id) + " does not suit advised type " +
                                        std::to_string(a.type)};
        }
    }
    for (int t = 0; t < 11; ++t)
        for (int l = 0; l < 3; ++l)
            if (counts[t][l] == 0)
                throw Fault{0, "no advised set for type " + std::to_string(t) + " level " + std::to_string(l)};

    if (int(c.trainings.size()) != ZU_CATGEN_TRAININGS)
        throw Fault{0, "the music room needs " + std::to_string(ZU_CATGEN_TRAININGS) + " training musics, not " +
                           std::to_string(c.trainings.size())};
    if (int(c.chores.size()) != ZU_CATGEN_CHORES)
        throw Fault{0, "the choreography screen needs " + std::to_string(ZU_CATGEN_CHORES) + " choreographies, not " +
                           std::to_string(c.chores.size())};
    // Holds the lowered names met so far, so two names that differ only in case count as the same.
    std::set<std::string> names;
    auto unique = [&](const std::string& n, int line) {
        std::string key = n;
        for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (!names.insert(key).second) throw Fault{line, "the name \"" + n + "\" appears twice"};
    };
    for (const auto& m : c.trainings) unique(m.path, m.line);
    // The prefixes keep choreography, sprite set and hologram names from clashing with each other.
    // The loop name goes in without one because it shares the music catalogue with the training
    // paths.
    for (const auto& ch : c.chores) {
        unique("chore:" + ch.name, ch.line);
        unique("set:" + ch.set, ch.line);
        unique("holo:" + ch.holo, ch.line);
        unique(ch.music + "_Loop", ch.line);
    }
    // Refusing repeats here and gaps below leaves exactly one row for each room id.
    bool rooms[ZU_CATGEN_ROOMS] = {};
    for (const auto& r : c.rooms) {
        if (rooms[r.id]) throw Fault{r.line, "room " + std::to_string(r.id) + " appears twice"};
        rooms[r.id] = true;
    }
    for (int r = 0; r < ZU_CATGEN_ROOMS; ++r)
        if (!rooms[r]) throw Fault{0, std::string("room ") + std::to_string(r) + " (" + kRooms[r] + ") is missing"};
}

// Nothing is escaped, so the text must not contain a double quote.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Opens the four .cfgs sources; the hand-over lists go without it.
const char* kHeader = "# Written by catgen from the catalogue table: edit the table, not this file.\n";

}  // namespace

// Fills a local catalogue and hands it over only after checkwhole has passed, so *out is untouched
// on failure. Both pointers may be null if the caller needs only the verdict.
bool zu_catgen_parse(const std::string& text, zu_catgencatalogue* out, zu_catgenerror* error)
{
    zu_catgencatalogue c;
    try {
        int number = 0;
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Blank and comment lines are counted too, so a reported line matches what a text
            // editor shows.
            ++number;
            // getline removes only the "\n". A "\r" left from a Windows line ending would
            // otherwise stay at the end of a music title, whose trimming stops at it.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const std::string line = stripcomment(raw);
            const std::vector<std::string> t = tokens(line);
            if (t.empty()) continue;
            // Rows of different kinds may be mixed in whatever order, since a reader looks at its
            // own row alone. Within a kind the table's order is kept.
            if (t[0] == "exercise") c.exercises.push_back(readexercise(t, number));
            else if (t[0] == "advised") c.advised.push_back(readadvised(t, number));
            else if (t[0] == "training") c.trainings.push_back(readtraining(t, line, number));
            else if (t[0] == "chore") c.chores.push_back(readchore(t, number));
            else if (t[0] == "room") c.rooms.push_back(readroom(t, number));
            else throw Fault{number, "unknown row \"" + t[0] + "\""};
        }
        // Has to wait for the last row: its rules concern counts, repeats and references between
        // rows.
        checkwhole(c);
    } catch (const Fault& f) {
        if (error) *error = zu_catgenerror{f.line, f.reason};
        return false;
    }
    if (out) *out = std::move(c);
    return true;
}

// The conversion to double comes before the division, so fractions survive: 8 beats give 480 /
// 126, about 3.809524 seconds.
double zu_catgen_beatseconds(int beats) { return double(beats) * 60.0 / double(ZU_CATGEN_TEMPO); }

std::string zu_catgen_secondstext(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// Both ends use the same rounded-down formula, so a movement's stop is the next one's start and
// the last stop equals the frame count. With 100 frames and 3 movements the ranges are 0 to 33, 33
// to 66 and 66 to 100. The movement count must not be zero, which readchore ensures.
void zu_catgen_movement(const zu_catgenchore& chore, int j, int* start, int* stop)
{
    *start = int(int64_t(j) * chore.frames / chore.moves);
    *stop = int(int64_t(j + 1) * chore.frames / chore.moves);
}

std::string zu_catgen_hologram(const zu_catgenchore& chore, int j) { return chore.holo + "_" + std::to_string(j); }

std::string zu_catgen_exercisesource(const zu_catgencatalogue& c)
{
    std::string s = kHeader;
    // Exercises come out in table order. Text values can go unquoted because readexercise lets
    // only letters, digits and underscores through.
    for (const auto& e : c.exercises) {
        s += "Exercise {\n";
        s += "    id = " + std::to_string(e.id) + "\n";
        s += "    descexo = " + e.desc + "\n";
        s += "    didac = " + e.didac + "\n";
        s += "    introexo = " + e.intro + "\n";
        s += "    correcexo = " + e.correc + "\n";
        s += "    tipsexo = " + e.tips + "\n";
        s += "    cheersexo = " + e.cheers + "\n";
        s += "    animName = " + e.anim + "\n";
        s += "    group = " + std::to_string(e.group) + "\n";
        s += "    type = " + std::to_string(e.type) + "\n";
        s += "    position = " + std::to_string(e.position) + "\n";
        s += "    hasTuto = " + std::to_string(e.tuto) + "\n";
        s += "    difficulty = " + e.difficulty + "\n";
        s += "}\n";
    }
    return s;
}

std::string zu_catgen_advisedsource(const zu_catgencatalogue& c)
{
    std::string s = kHeader;
    // The output follows type and level rather than the table, so advised rows may be scattered
    // there. Sets of the same pair keep their table order.
    for (int t = 0; t < 11; ++t) {
        s += "Category {\n    type = " + std::to_string(t) + "\n";
        for (int l = 0; l < 3; ++l) {
            s += "    Level {\n        difficulty = " + std::to_string(l) + "\n";
            for (const auto& a : c.advised) {
                if (a.type != t || a.level != l) continue;
                s += "        ExerciseSet {\n            num = " + std::to_string(a.num) + "\n";
                for (int k = 0; k < 4; ++k)
                    s += "            exo" + std::to_string(k) + " = " + std::to_string(a.exo[k]) + "\n";
                s += "        }\n";
            }
            s += "    }\n";
        }
        s += "}\n";
    }
    return s;
}

std::string zu_catgen_musicsource(const zu_catgencatalogue& c)
{
    std::string s = kHeader;
    // Must equal the number of entry() calls below; a parsed catalogue gives 10 + 12 = 22,
    // numbered 0 to 21.
    const size_t count = c.trainings.size() + c.chores.size();
    s += "MusicCount = " + std::to_string(count) + "\n";
    size_t i = 0;
    auto entry = [&](const std::string& path, const std::string& name) {
        // The counter advances once per entry, so its three keys share one number.
        const std::string n = std::to_string(i++);
        s += "Music" + n + " = " + path + "\n";
        s += "Name" + n + " = " + quoted(name) + "\n";
        s += "Tempo" + n + " = " + std::to_string(ZU_CATGEN_TEMPO) + "\n";
    };
    for (const auto& m : c.trainings) entry(m.path, m.title);
    // A dance loop is found by its name and paused by its path: both the same.
    for (const auto& ch : c.chores) entry(ch.music + "_Loop", ch.music + "_Loop");
    return s;
}

std::string zu_catgen_choresource(const zu_catgencatalogue& c)
{
    std::string s = kHeader;
    for (const auto& ch : c.chores) {
        s += "Choregraphy {\n";
        s += "    name = " + ch.name + "\n";
        s += "    length = " + std::to_string(ch.frames) + "\n";
        s += "    lengthanim = " + std::to_string(ch.frames) + "\n";
        s += "    spriteset = " + ch.set + "\n";
        s += "    anim = " + ch.anim + "\n";
        s += "    animIntro = " + ch.intro + "\n";
        s += "    music = " + ch.music + "\n";
        // zu_catgen_soundlist makes its lengths with the same two functions, so both outputs give
        // identical digits for a sound.
        s += "    lengthMusicIntro = " + zu_catgen_secondstext(zu_catgen_beatseconds(ch.introbeats)) + "\n";
        s += "    lengthMusicLoop = " + zu_catgen_secondstext(zu_catgen_beatseconds(ch.loopbeats)) + "\n";
        s += "    lengthMusicExtro = " + zu_catgen_secondstext(zu_catgen_beatseconds(ch.extrobeats)) + "\n";
        for (int j = 0; j < ch.moves; ++j) {
            int start = 0, stop = 0;
            zu_catgen_movement(ch, j, &start, &stop);
            s += "    Movement {\n";
            s += "        idMove = " + std::to_string(j) + "\n";
            s += "        start = " + std::to_string(start) + "\n";
            s += "        stop = " + std::to_string(stop) + "\n";
            s += "        hologramSprite = " + zu_catgen_hologram(ch, j) + "\n";
            s += "    }\n";
        }
        s += "}\n";
    }
    return s;
}

std::string zu_catgen_animationlist(const zu_catgencatalogue& c)
{
    // The vector keeps the order in which files are first added, while the set next to it only
    // filters repeats.
    std::vector<std::pair<std::string, int>> list;
    std::set<std::string> seen;
    auto add = [&](const std::string& base, int frames) {
        for (const char* sex : {"FEMALE_", "MALE_"}) {
            const std::string file = std::string("animations/") + sex + base + ".anm";
            // When a file is added again, its first frame count stands and the later one is
            // dropped.
            if (seen.insert(file).second) list.emplace_back(file, frames);
        }
    };
    bool moving = false;
    for (const auto& e : c.exercises) {
        // A stretching exercise is a single animation; the other types need a cycle with a way in
        // and a way out.
        if (e.type == kStretch) add(e.anim, 0);
        else {
            add(e.anim + "_CYCLE", 0);
            add(e.anim + "_IN", 0);
            add(e.anim + "_OUT", 0);
        }
        if (e.tuto) add(e.anim + "_DIDAC", 0);
        // One exercise of position 2 is enough to bring in the step animations below, which are
        // added once for the whole catalogue.
        moving = moving || e.position == 2;
    }
    if (moving)
        for (const char* a : {"STEP_IN", "STEP_OUT", "STAND_RENFO_DEBOUT_02"}) add(a, 0);
    for (const char* a : kBreakAnims) add(a, 0);
    int longestintro = 0;
    for (const auto& ch : c.chores) {
        // The frame count is passed on here because the movements written by zu_catgen_choresource
        // divide exactly that many frames.
        add(ch.anim, ch.frames);
        add(ch.intro, 0);
        longestintro = std::max(longestintro, ch.introbeats);
    }
    if (!c.chores.empty()) {
        // The coach's intro dance must last longer than every music intro.
        const int introkeys = int(std::ceil(zu_catgen_beatseconds(longestintro) * kKeysPerSecond)) + kIntroMarginKeys;
        // One intro dance serves all choreographies, so it is sized for the longest intro. With 32
        // beats that is about 15.24 seconds or 95.09 keys, rounded up to 96, plus 8, which makes
        // 104.
        add(kDanceFixed[0], introkeys);
        for (int k = 1; k < 4; ++k) add(kDanceFixed[k], 0);
    }
    std::string s;
    for (const auto& [file, frames] : list) s += file + " " + std::to_string(frames) + "\n";
    return s;
}

std::string zu_catgen_soundlist(const zu_catgencatalogue& c)
{
    std::string s;
    // The path serves as both name and file, written as it stands in the table; the dance files
    // below get "dance/" and ".snd" added.
    for (const auto& m : c.trainings) s += m.path + " " + m.path + " music " + zu_catgen_secondstext(m.seconds) + "\n";
    for (const auto& ch : c.chores) {
        const std::string file = "dance/" + ch.music;
        s += ch.music + "_Intro " + file + "_Intro.snd jingle " +
             zu_catgen_secondstext(zu_catgen_beatseconds(ch.introbeats)) + "\n";
        s += ch.music + "_Loop " + file + "_Loop.snd loop " +
             zu_catgen_secondstext(zu_catgen_beatseconds(ch.loopbeats)) + "\n";
        s += ch.music + "_Extro " + file + "_Extro.snd jingle " +
             zu_catgen_secondstext(zu_catgen_beatseconds(ch.extrobeats)) + "\n";
    }
    return s;
}

std::string zu_catgen_roomlist(const zu_catgencatalogue& c)
{
    std::vector<const zu_catgenroom*> rooms;
    for (const auto& r : c.rooms) rooms.push_back(&r);
    // Pointers are sorted instead of the rows, which leaves the catalogue unchanged. The ids are
    // unique after checkwhole, so the order is fully determined.
    std::sort(rooms.begin(), rooms.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::string s;
    for (const auto* r : rooms) s += std::to_string(r->id) + " " + r->name + " " + r->ambient + "\n";
    return s;
}

std::vector<std::string> zu_catgen_textids(const zu_catgencatalogue& c)
{
    std::set<std::string> ids;
    for (const auto& e : c.exercises) {
        ids.insert("NAMEEXO" + std::to_string(e.id));
        // "DEFAULT" is left out for all five ids, not just the correction.
        for (const std::string* id : {&e.desc, &e.cheers, &e.correc, &e.tips, &e.intro})
            if (*id != "DEFAULT") ids.insert(*id);
        // German shows this description under another id (the menus' rule).
        if (e.desc == "TIP_WORKDESC009") ids.insert("DE_WORKDESC009");
        for (int n = 0; n < e.didaclines; ++n) ids.insert(e.didac + "_" + std::to_string(n));
    }
    // The breaks have no rows in the table, so their six names are added whatever it contains.
    for (int b = 1; b <= 6; ++b) ids.insert("Break" + std::to_string(b));
    // The set has already dropped repeats and sorted the ids by character code, which puts
    // "NAMEEXO10" before "NAMEEXO2".
    return {ids.begin(), ids.end()};
}
