#include "host/host_config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/host_clock.h"
#include "host/host_debug.h"
#include "host/host_disc.h"

namespace host {

namespace {

Config s_config;

const char* processEnv(const char* name) { return std::getenv(name); }

// Parses a byte count with an optional K or M suffix; false when malformed
// or above the arena limit.
bool parseBytes(const std::string& text, uint64_t* out)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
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
    if (v > kMaxArenaSize / scale) return false;
    *out = v * scale;
    return true;
}

// A plain decimal count within [low, high].
bool parseCount(const std::string& text, uint32_t low, uint32_t high, uint32_t* out)
{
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

// Applies one setting by key; false when the value is rejected.
bool applySetting(Config& c, const std::string& key, const std::string& value)
{
    if (key == "disc-root") {
        if (value.empty()) return false;
        c.discRoot = value;
    } else if (key == "work-root") {
        if (value.empty()) return false;
        c.workRoot = value;
    } else if (key == "flash-root") {
        if (value.empty()) return false;
        c.flashRoot = value;
    } else if (key == "arena1") {
        return parseBytes(value, &c.arena1Size);
    } else if (key == "arena2") {
        return parseBytes(value, &c.arena2Size);
    } else if (key == "clock") {
        if (value == "real") c.virtualClock = false;
        else if (value == "virtual") c.virtualClock = true;
        else return false;
    } else if (key == "driver-heap") {
        if (value == "arena") c.driverHeapFromArena = true;
        else if (value == "c") c.driverHeapFromArena = false;
        else return false;
    } else if (key == "quiet") {
        if (value == "1" || value.empty()) c.quiet = true;
        else if (value == "0") c.quiet = false;
        else return false;
    } else if (key == "tv") {
        static const std::pair<const char*, TvFormat> kTv[] = {
            {"ntsc", TvFormat::kNtsc}, {"pal", TvFormat::kPal}, {"eurgb60", TvFormat::kEuRgb60}, {"mpal", TvFormat::kMpal}};
        return pick(kTv, value, &c.tvFormat);
    } else if (key == "scan") {
        static const std::pair<const char*, ScanMode> kScan[] = {{"interlaced", ScanMode::kInterlaced},
                                                                 {"progressive", ScanMode::kProgressive}};
        return pick(kScan, value, &c.scanMode);
    } else if (key == "language") {
        static const std::pair<const char*, Language> kLang[] = {
            {"japanese", Language::kJapanese}, {"english", Language::kEnglish}, {"german", Language::kGerman},
            {"french", Language::kFrench},     {"spanish", Language::kSpanish}, {"italian", Language::kItalian},
            {"dutch", Language::kDutch},       {"schinese", Language::kSimplifiedChinese},
            {"tchinese", Language::kTraditionalChinese}, {"korean", Language::kKorean}};
        return pick(kLang, value, &c.language);
    } else if (key == "sound") {
        static const std::pair<const char*, SoundMode> kSound[] = {
            {"mono", SoundMode::kMono}, {"stereo", SoundMode::kStereo}, {"surround", SoundMode::kSurround}};
        return pick(kSound, value, &c.soundMode);
    } else if (key == "disc-polls") {
        return parseCount(value, 1, 1000, &c.discPolls);
    } else if (key == "dump-every") {
        return parseCount(value, 0, 1000000, &c.dumpEvery);
    } else if (key == "dump-format") {
        static const std::pair<const char*, PictureFormat> kFormat[] = {{"png", PictureFormat::kPng},
                                                                        {"ppm", PictureFormat::kPpm}};
        return pick(kFormat, value, &c.dumpFormat);
    } else if (key == "wav") {
        // A name inside the work root; refused forms are refused here already.
        if (value.empty() || !discNameIsSafe(value)) return false;
        c.wavPath = value;
    } else if (key == "input") {
        if (value.empty()) return false;
        c.inputFile = value;
    } else if (key == "remote-rate") {
        return parseCount(value, 1, 1000, &c.remoteRate);
    } else if (key == "watchdog") {
        return parseCount(value, 1, 100000000, &c.watchdogRounds);
    } else if (key == "mpls-played") {
        if (value == "1") c.motionPlusMoviePlayed = true;
        else if (value == "0") c.motionPlusMoviePlayed = false;
        else return false;
    } else {
        return false;
    }
    return true;
}

struct EnvKey {
    const char* env;
    const char* key;
};
constexpr EnvKey kEnvKeys[] = {
    {"ZU_DISC_ROOT", "disc-root"}, {"ZU_WORK_ROOT", "work-root"}, {"ZU_FLASH_ROOT", "flash-root"},
    {"ZU_ARENA1", "arena1"},       {"ZU_ARENA2", "arena2"},       {"ZU_CLOCK", "clock"},
    {"ZU_DRIVER_HEAP", "driver-heap"}, {"ZU_QUIET", "quiet"},
    {"ZU_TV", "tv"},               {"ZU_SCAN", "scan"},           {"ZU_LANGUAGE", "language"},
    {"ZU_SOUND", "sound"},         {"ZU_DISC_POLLS", "disc-polls"}, {"ZU_DUMP_EVERY", "dump-every"},
    {"ZU_DUMP_FORMAT", "dump-format"}, {"ZU_WAV", "wav"},       {"ZU_INPUT", "input"},
    {"ZU_REMOTE_RATE", "remote-rate"}, {"ZU_WATCHDOG", "watchdog"}, {"ZU_MPLS_PLAYED", "mpls-played"},
};

bool isHostKey(const std::string& key)
{
    for (const auto& k : kEnvKeys)
        if (key == k.key) return true;
    return false;
}

}  // namespace

const Config& config() { return s_config; }

void setConfig(const Config& c)
{
    s_config = c;
    setClockVirtual(c.virtualClock);
    setDebugEcho(!c.quiet);
    discReset();
}

ParseResult parseConfig(int argc, const char* const* argv, const char* (*getEnv)(const char*))
{
    ParseResult r;
    if (!getEnv) getEnv = processEnv;
    for (const auto& k : kEnvKeys) {
        const char* v = getEnv(k.env);
        if (!v) continue;
        if (!applySetting(r.config, k.key, v))
            r.errors.push_back(std::string("bad value for ") + k.env + ": " + v);
    }
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            std::string body = arg.substr(2);
            size_t eq = body.find('=');
            std::string key = body.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : body.substr(eq + 1);
            if (isHostKey(key)) {
                // The value may come as the next argument, unless that is an option.
                if (eq == std::string::npos && key != "quiet" && i + 1 < argc && argv[i + 1] &&
                    std::string(argv[i + 1]).rfind("--", 0) != 0) {
                    value = argv[++i];
                    arg += " " + value;
                } else if (eq == std::string::npos && key != "quiet") {
                    r.errors.push_back("option " + arg + " needs a value");
                    continue;
                }
                if (!applySetting(r.config, key, value)) r.errors.push_back("bad value in option " + arg);
                continue;
            }
        }
        r.rest.push_back(arg);
    }
    return r;
}

void configReset() { setConfig(Config{}); }

}  // namespace host
