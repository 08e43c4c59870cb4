/*
 * Turns environment variables and command-line arguments into a Config and keeps the one in force.
 * parseConfig fills a local result: the environment goes first and argv second through the same
 * kOptions rows, so a later source overwrites an earlier one and refusals become messages. Nothing
 * takes effect until setConfig stores a Config in s_config and passes it on to the clocks, the
 * debug echo, the disc roots and the calendar. The readers behind the rows share one contract:
 * check the whole text first, then store.
 */
#include "host/host_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/host_calendar.h"
#include "host/host_clock.h"
#include "host/host_debug.h"
#include "host/host_disc.h"

namespace host {

namespace {

// Holds the built-in defaults from the start, so config() can be read before the first setConfig.
Config s_config;

// std::getenv returns char*, so its own address does not fit the function pointer type parseConfig
// takes.
const char* processEnv(const char* name) { return std::getenv(name); }

// Parses a byte count with an optional K or M suffix; false when malformed
// or above the arena limit.
bool parseBytes(const std::string& text, uint64_t* out)
{
    // strtoull would skip blanks and accept a sign, reading "-1" as a huge number, so a digit must
    // come first.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    // strtoull reports overflow through errno and does not clear it on success.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0) return false;
    uint64_t scale = 1;
    if (*end == 'K' || *end == 'k') {
        scale = 1024;
        ++end;
    } else if (*end == 'M' || *end == 'm') {
        scale = 1024 * 1024;
        ++end;
    }
    if (*end != '\0') return false;
    // Dividing the limit rather than multiplying v keeps the test itself from overflowing. With M
    // the quotient is 0xFFFF0000 / 1048576 = 4095, so 4095M passes and 4096M is refused.
    if (v > kMaxArenaSize / scale) return false;
    *out = v * scale;
    return true;
}

// A plain decimal count within [low, high].
bool parseCount(const std::string& text, uint32_t low, uint32_t high, uint32_t* out)
{
    // Nine digits make at most 999999999, so the sum below cannot wrap in 32 bits.
    if (text.empty() || text.size() > 9) return false;
    uint32_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + uint32_t(ch - '0');
    }
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

// One of a fixed set of names.
template <typename T, size_t N>
bool pick(const std::pair<const char*, T> (&table)[N], const std::string& value, T* out)
{
    for (const auto& [name, v] : table) {
        if (value == name) {
            *out = v;
            return true;
        }
    }
    return false;
}

// The ways an option's value is read, each storing into one member of the
// configuration; false (the member left as it was) when the value is refused.
using Apply = bool (*)(Config&, const std::string&);

// A path or a file name: any text but the empty one.
template <std::string Config::*M>
bool optionText(Config& c, const std::string& value)
{
    if (value.empty()) return false;
    c.*M = value;
    return true;
}

template <uint64_t Config::*M>
bool optionBytes(Config& c, const std::string& value)
{
    return parseBytes(value, &(c.*M));
}

// The limits are template arguments, so each range yields a function of its own with the common
// Apply signature.
template <uint32_t Config::*M, uint32_t Low, uint32_t High>
bool optionCount(Config& c, const std::string& value)
{
    return parseCount(value, Low, High, &(c.*M));
}

// M is auto because the members differ in type; pick compiles only when the table's value type is
// exactly the member's.
template <auto M, const auto& Names>
bool optionNamed(Config& c, const std::string& value)
{
    return pick(Names, value, &(c.*M));
}

// A name inside the work root; refused forms are refused here already.
bool optionWav(Config& c, const std::string& value)
{
    // discNameIsSafe accepts the empty name, so that one is refused separately.
    if (value.empty() || !discNameIsSafe(value)) return false;
    c.wavPath = value;
    return true;
}

// A moment of the calendar, YYYY-MM-DD[THH:MM[:SS]] in UTC.
bool optionDate(Config& c, const std::string& value) { return calendarParseDate(value, &c.dateTicks); }

// Minutes ahead of UTC: an optional sign and at most four digits, within the
// calendar's offsets.
bool optionZone(Config& c, const std::string& value)
{
    const bool negative = !value.empty() && value[0] == '-';
    // Drops one sign at most: "-90" leaves "90", while "-" leaves nothing and "+-5" leaves "-5",
    // both of which parseCount refuses.
    const std::string digits = !value.empty() && (value[0] == '-' || value[0] == '+') ? value.substr(1) : value;
    uint32_t v = 0;
    if (!parseCount(digits, 0, 9999, &v)) return false;
    const int32_t minutes = negative ? -int32_t(v) : int32_t(v);
    if (minutes < kCalendarZoneMin || minutes > kCalendarZoneMax) return false;
    c.zoneMinutes = minutes;
    return true;
}

// The frame clock's scripted steps: 1 to 4096 counts of 0 to 2000 ms,
// separated by commas.
bool optionFrameSteps(Config& c, const std::string& value)
{
    // Collected aside so that a fault late in the list leaves c.frameSteps as it was.
    std::vector<uint32_t> steps;
    size_t start = 0;
    // The test includes start == size so that a trailing comma is noticed: in "16," start becomes
    // 3, the size, and the empty part found there is refused. An empty value fails the same way.
    while (start <= value.size()) {
        const size_t comma = value.find(',', start);
        const std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        uint32_t ms = 0;
        // The size is tested before the push, so the 4096th step is still taken and a 4097th
        // refuses the whole list.
        if (!parseCount(part, 0, 2000, &ms) || steps.size() >= 4096) return false;
        steps.push_back(ms);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    c.frameSteps = std::move(steps);
    return true;
}

// The set-up seed: 0 to 2147483647.
bool optionSeed(Config& c, const std::string& value)
{
    uint32_t v = 0;
    // The largest seed has ten digits, one more than parseCount takes. Ten digits always fit in
    // unsigned long long, so strtoull cannot overflow below.
    if (value.size() > 10) return false;
    for (char ch : value)
        if (ch < '0' || ch > '9') return false;
    if (value.empty()) return false;
    const unsigned long long n = std::strtoull(value.c_str(), nullptr, 10);
    // Keeps the seed within int32_t, which seedOr casts to, and clear of the negative values that
    // mean no seed.
    if (n > 0x7FFFFFFFull) return false;
    v = static_cast<uint32_t>(n);
    c.seed = v;
    return true;
}

// The names each named option accepts.
constexpr std::pair<const char*, bool> kClockNames[] = {{"real", false}, {"virtual", true}};
constexpr std::pair<const char*, bool> kDriverHeapNames[] = {{"arena", true}, {"c", false}};
constexpr std::pair<const char*, bool> kQuietNames[] = {{"1", true}, {"", true}, {"0", false}};
// TvFormat::kUnsupported has no name here, so no option can select it.
constexpr std::pair<const char*, TvFormat> kTvNames[] = {
    {"ntsc", TvFormat::kNtsc}, {"pal", TvFormat::kPal}, {"eurgb60", TvFormat::kEuRgb60}, {"mpal", TvFormat::kMpal}};
constexpr std::pair<const char*, ScanMode> kScanNames[] = {{"interlaced", ScanMode::kInterlaced},
                                                      {"progressive", ScanMode::kProgressive}};
constexpr std::pair<const char*, Language> kLanguageNames[] = {
    {"japanese", Language::kJapanese}, {"english", Language::kEnglish}, {"german", Language::kGerman},
    {"french", Language::kFrench},     {"spanish", Language::kSpanish}, {"italian", Language::kItalian},
    {"dutch", Language::kDutch},       {"schinese", Language::kSimplifiedChinese},
    {"tchinese", Language::kTraditionalChinese}, {"korean", Language::kKorean}};
constexpr std::pair<const char*, SoundMode> kSoundNames[] = {
    {"mono", SoundMode::kMono}, {"stereo", SoundMode::kStereo}, {"surround", SoundMode::kSurround}};
constexpr std::pair<const char*, PictureFormat> kDumpFormatNames[] = {{"png", PictureFormat::kPng},
                                                             {"ppm", PictureFormat::kPpm}};
constexpr std::pair<const char*, bool> kMplsPlayedNames[] = {{"1", true}, {"0", false}};
constexpr std::pair<const char*, bool> kAssertNames[] = {{"continue", false}, {"halt", true}};

// Every option: its key, environment variable, values, default, meaning and
// how its value is read. The parser, the environment reader and --help all
// read this one table.
struct Option {
    const char* key;
    const char* env;
    const char* values;    // what the value may be (for --help and the errors)
    // Text only: the defaults in effect are Config's member initialisers, so "24M" here and 24ull
    // << 20 there must change together.
    const char* fallback;  // the default as --help shows it
    const char* what;
    Apply apply;           // reads the value into the configuration
    bool flag = false;     // on the command line it may stand without a value
};
// Row order is the order of the environment pass and of the help text. Nothing ties the values
// column to the limits in the template arguments, so a changed range must be edited in both
// places.
constexpr Option kOptions[] = {
    {"disc-root", "ZU_DISC_ROOT", "PATH", "data", "read-only game data", optionText<&Config::discRoot>},
    {"work-root", "ZU_WORK_ROOT", "PATH", "work", "files the engine writes (read first)",
     optionText<&Config::workRoot>},
    {"flash-root", "ZU_FLASH_ROOT", "PATH", "flash", "save data", optionText<&Config::flashRoot>},
    {"arena1", "ZU_ARENA1", "BYTES (K or M suffix, at most 4095M)", "24M", "first memory arena",
     optionBytes<&Config::arena1Size>},
    {"arena2", "ZU_ARENA2", "BYTES (K or M suffix, at most 4095M)", "64M", "second memory arena (0: none)",
     optionBytes<&Config::arena2Size>},
    {"clock", "ZU_CLOCK", "real or virtual", "real", "which clock runs",
     optionNamed<&Config::virtualClock, kClockNames>},
    {"driver-heap", "ZU_DRIVER_HEAP", "arena or c", "arena", "where the driver's blocks come from",
     optionNamed<&Config::driverHeapFromArena, kDriverHeapNames>},
    {"quiet", "ZU_QUIET", "no value, 0 or 1", "off", "no echo of the debug output on stderr (errors still show)",
     optionNamed<&Config::quiet, kQuietNames>, true},
    {"tv", "ZU_TV", "ntsc, pal, eurgb60 or mpal", "pal", "television standard",
     optionNamed<&Config::tvFormat, kTvNames>},
    {"scan", "ZU_SCAN", "interlaced or progressive", "interlaced", "how the television scans",
     optionNamed<&Config::scanMode, kScanNames>},
    {"language", "ZU_LANGUAGE",
     "japanese, english, german, french, spanish, italian, dutch, schinese, tchinese or korean", "english",
     "system language", optionNamed<&Config::language, kLanguageNames>},
    {"sound", "ZU_SOUND", "mono, stereo or surround", "stereo", "system sound mode",
     optionNamed<&Config::soundMode, kSoundNames>},
    {"disc-polls", "ZU_DISC_POLLS", "1 to 1000", "1", "polls until a disc transfer completes",
     optionCount<&Config::discPolls, 1, 1000>},
    {"dump-every", "ZU_DUMP_EVERY", "0 to 1000000", "0", "dump every Nth presented frame into the work root (0: never)",
     optionCount<&Config::dumpEvery, 0, 1000000>},
    {"dump-format", "ZU_DUMP_FORMAT", "png or ppm", "png", "picture format of the frame dumps and the screenshot",
     optionNamed<&Config::dumpFormat, kDumpFormatNames>},
    {"wav", "ZU_WAV", "FILE (inside the work root)", "none", "write the mixed sound (32 kHz stereo) into FILE",
     optionWav},
    {"input", "ZU_INPUT", "FILE", "none", "input timeline replayed by the remotes, the HOME overlay and the drive",
     optionText<&Config::inputFile>},
    {"remote-rate", "ZU_REMOTE_RATE", "1 to 1000", "200", "remote samples per second",
     optionCount<&Config::remoteRate, 1, 1000>},
    {"watchdog", "ZU_WATCHDOG", "1 to 100000000", "20000",
     "rounds a modal loop may wait for input before the run ends",
     optionCount<&Config::watchdogRounds, 1, 100000000>},
    {"gpu-threads", "ZU_GPU_THREADS", "0 to 64", "0",
     "threads drawing the graphics processor's big triangles (0: the cores, at most 4)",
     optionCount<&Config::gpuThreads, 0, 64>},
    {"mpls-played", "ZU_MPLS_PLAYED", "0 or 1", "0", "the console has shown its MotionPlus video once already",
     optionNamed<&Config::motionPlusMoviePlayed, kMplsPlayedNames>},
    {"assert", "ZU_ASSERT", "continue or halt", "continue",
     "a failed assertion goes on, or waits for a pointer press (headless: the run stops)",
     optionNamed<&Config::assertHalt, kAssertNames>},
    {"date", "ZU_DATE", "YYYY-MM-DD[THH:MM[:SS]] in UTC, years 1900 to 2099", "2011-01-01T12:00:00",
     "the calendar's moment when the clock starts (no time: 00:00:00)", optionDate},
    {"zone", "ZU_ZONE", "-720 to 840", "0", "minutes the console's local time is ahead of UTC", optionZone},
    {"frame-ms", "ZU_FRAME_MS", "0 to 2000", "0",
     "virtual clock: milliseconds it moves at each frame the driver times (0: none)",
     optionCount<&Config::frameMs, 0, 2000>},
    {"frame-steps", "ZU_FRAME_STEPS", "MS[,MS...] (each 0 to 2000, at most 4096)", "none",
     "virtual clock: the first frames' steps, then --frame-ms", optionFrameSteps},
    {"seed", "ZU_SEED", "0 to 2147483647", "the fast timer", "the set-up seed of the random generator",
     optionSeed},
};

// The pointer leads into the static table and stays valid; null means no key matches exactly.
const Option* findOption(const std::string& key)
{
    for (const auto& o : kOptions)
        if (key == o.key) return &o;
    return nullptr;
}

// Edit distance of two short keys, for the suggestion after a typo.
size_t distance(const std::string& a, const std::string& b)
{
    // A single row of the distance table is enough: after round i, row[j] is the distance between
    // the first i characters of a and the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value at j - 1, which row[j - 1] no longer holds once
        // overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            // The candidates are dropping a character of a, inserting one of b, and matching or
            // replacing. For "tb" against "tv" the first round leaves 1, 0, 1; in the second the
            // last cell is min(2, 2, 0 + 1) = 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string unknownOption(const std::string& arg, const std::string& key)
{
    std::string m = "unknown option " + arg;
    const Option* best = nullptr;
    // With the strict comparison below, only keys at most two edits away are suggested: "scna" is
    // two from "scan". On a tie the earlier row stays.
    size_t bestDistance = 3;
    for (const auto& o : kOptions) {
        const size_t d = distance(key, o.key);
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    if (best) m += std::string(" (did you mean --") + best->key + "?)";
    return m;
}

// The caller passes the name the user wrote, either the variable or the option with its dashes.
std::string badValue(const std::string& what, const std::string& value, const Option& o)
{
    return "bad value for " + what + ": \"" + value + "\" (expected " + o.values + ")";
}

}  // namespace

// Refers to the live object, so a held reference shows the new values after setConfig.
const Config& config() { return s_config; }

// The member is 64 bits wide so that -1 can stand for unset beside the full seed range; 0 is a
// configured seed like any other.
int32_t seedOr(int32_t fallback) { return s_config.seed >= 0 ? static_cast<int32_t>(s_config.seed) : fallback; }

void setConfig(const Config& c)
{
    // Must come first: discReset reads the three roots back through config().
    s_config = c;
    setClockVirtual(c.virtualClock);
    frameClockReset();
    setDebugEcho(!c.quiet);
    // Also forgets the kept directory listings, but leaves pending transfers alone.
    discReset();
    calendarReset();  // after the clock: the start moment is where the clock starts
}

// Does not stop at the first error, so one run reports them all. The configuration in force is not
// touched; the caller hands r.config to setConfig.
ParseResult parseConfig(int argc, const char* const* argv, const char* (*getEnv)(const char*))
{
    ParseResult r;
    if (!getEnv) getEnv = processEnv;
    for (const auto& o : kOptions) {
        const char* v = getEnv(o.env);
        if (!v) continue;
        // A key set by both the environment and argv appears in named twice; a refused value adds
        // no entry.
        if (o.apply(r.config, v)) r.named.push_back(o.key);
        else r.errors.push_back(badValue(o.env, v, o));
    }
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        const std::string arg = argv[i];
        if (!options || arg.rfind("--", 0) != 0) {
            // After "--" even -h is passed on; other single-dash arguments go to the engine
            // anyway.
            if (options && arg == "-h") r.help = true;
            else r.rest.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        const std::string body = arg.substr(2);
        const size_t eq = body.find('=');
        // Without '=' eq is npos and the whole body is the key. Only the first '=' splits, so
        // "--input=a=b" gives the value "a=b".
        const std::string key = body.substr(0, eq);
        if (key == "help" && eq == std::string::npos) {
            r.help = true;
            continue;
        }
        if (key == "version" && eq == std::string::npos) {
            r.version = true;
            continue;
        }
        const Option* o = findOption(key);
        if (!o) {
            // The next argument is not consumed here: in "--foo bar", bar still goes to the
            // engine.
            r.errors.push_back(unknownOption(arg, key));
            continue;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = body.substr(eq + 1);
        } else if (o->flag) {
            // A flag's 0 or 1 may follow as the next argument (--quiet 0).
            const bool next = i + 1 < argc && argv[i + 1] &&
                              (std::strcmp(argv[i + 1], "0") == 0 || std::strcmp(argv[i + 1], "1") == 0);
            // Anything but 0 or 1 stays in place, so "--quiet level" leaves level for the engine.
            value = next ? argv[++i] : "1";
        } else if (i + 1 < argc && argv[i + 1] && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            // A single dash does not stop the value, which lets "--zone -60" work; a value
            // beginning with "--" needs the '=' form.
            value = argv[++i];
        } else {
            r.errors.push_back("option --" + key + " needs a value (" + o->values + ")");
            continue;
        }
        // When an option is repeated, the last accepted value wins and a refused one leaves the
        // earlier value standing.
        if (o->apply(r.config, value)) r.named.push_back(o->key);
        else r.errors.push_back(badValue("--" + key, value, *o));
    }
    return r;
}

std::string helpText(const char* program)
{
    std::string name = program && *program ? program : "kestrune_game";
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    std::string t = "Usage: " + name +
                    " [OPTION]... [ENGINE ARGUMENT]...\n"
                    "Runs the engine headless on the host. Options are written --key=VALUE or --key VALUE;\n"
                    "each has an environment variable, and the command line wins over the environment.\n"
                    "\"--\" ends the options. An unknown option, a bad value or a root named that is no folder\n"
                    "stops the program (exit code 2).\n\n";
    for (const auto& o : kOptions) {
        std::string left = std::string("  --") + o.key;
        if (!o.flag) left += "=VALUE";
        t += left + "\n      " + o.what + "\n      values: " + o.values + "; default: " + o.fallback +
             "; environment: " + o.env + "\n";
    }
    // These are handled directly in parseConfig and have no table row, so they are listed by hand.
    t += "  --help, -h\n      this text\n  --version\n      the program's version\n";
    return t;
}

// Goes through setConfig so that the services are reset along with s_config.
void configReset() { setConfig(Config{}); }

}  // namespace host
