// Host configuration: where the three file roots are, how big the memory
// arenas are, which clock runs, where the calendar starts and its zone, where
// the driver takes its blocks and how a headless run answers what it cannot
// ask anybody.
//
// Values come from built-in defaults, then environment variables, then
// command-line options (each later source wins). One table in host_config.cpp
// lists every option with its environment variable, its values and its
// default; --help prints it (helpText) and the README repeats it.
//
// An option is written --key=VALUE or --key VALUE (the next argument, unless
// it begins with "--"); --quiet stands alone or takes 0 or 1 (--quiet=0, or
// --quiet 0 when the next argument is 0 or 1). Byte counts
// accept a K or M suffix. "--" ends the host options. Arguments that do not
// begin with "--" are kept, in order, for the engine's own command line. An
// unknown option, a missing value or a value outside the option's range is an
// error: the program refuses to start (host::start).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_calendar.h"

namespace host {

// The television standard the console is set to, and how it scans.
enum class TvFormat { kNtsc, kPal, kEuRgb60, kMpal, kUnsupported };
enum class ScanMode { kInterlaced, kProgressive };
// System settings the engine reads.
// The language values are the console's setting codes 0 to 9.
enum class Language {
    kJapanese,
    kEnglish,
    kGerman,
    kFrench,
    kSpanish,
    kItalian,
    kDutch,
    kSimplifiedChinese,
    kTraditionalChinese,
    kKorean
};
enum class SoundMode { kMono, kStereo, kSurround };
enum class PictureFormat { kPng, kPpm };

struct Config {
    std::string discRoot = "data";
    std::string workRoot = "work";
    std::string flashRoot = "flash";
    uint64_t arena1Size = 24ull << 20;
    uint64_t arena2Size = 64ull << 20;
    bool virtualClock = false;
    bool driverHeapFromArena = true;
    bool quiet = false;
    TvFormat tvFormat = TvFormat::kPal;
    ScanMode scanMode = ScanMode::kInterlaced;
    Language language = Language::kEnglish;
    SoundMode soundMode = SoundMode::kStereo;
    uint32_t discPolls = 1;
    uint32_t dumpEvery = 0;
    PictureFormat dumpFormat = PictureFormat::kPng;
    std::string wavPath;
    std::string inputFile;  // empty: no timeline
    uint32_t remoteRate = 200;
    uint32_t watchdogRounds = 20000;
    uint32_t gpuThreads = 0;  // threads of the graphics processor's rasteriser (0: up to 4 cores)
    bool motionPlusMoviePlayed = false;
    // A failed assertion headless: false goes on (as a user choosing to go
    // on would), true asks the pointer, which nobody presses: the run stops.
    bool assertHalt = false;
    // The calendar's moment (UTC ticks) where the clock starts, and how many
    // minutes local time is ahead of UTC (host_calendar.h).
    int64_t dateTicks = kCalendarDefaultStart;
    int32_t zoneMinutes = 0;
    // The frame clock (host_clock.h): the virtual clock's step at each frame
    // the driver times (0: none), and the scripted steps taken first.
    uint32_t frameMs = 0;
    std::vector<uint32_t> frameSteps;
    // The set-up seed of the random generator; -1: the driver's fast timer.
    int64_t seed = -1;
};

// The set-up seed: the configured one (--seed), else the value given (the
// program's own choice, the driver's fast timer).
int32_t seedOr(int32_t fallback);

// Largest arena the configuration accepts (the driver counts sizes in 32 bits).
constexpr uint64_t kMaxArenaSize = 0xFFFF0000ull;

// The configuration in force.
const Config& config();

// Replaces the configuration and applies it to every service it concerns
// (roots, clock, echo). Arenas already mapped keep their size until the next
// reset of the memory service.
void setConfig(const Config& c);

struct ParseResult {
    Config config;
    std::vector<std::string> rest;    // arguments left for the engine
    std::vector<std::string> errors;  // one message per refused option or value
    std::vector<std::string> named;   // keys of the options set by the environment or argv
    bool help = false;                // --help (or -h) was given
    bool version = false;             // --version was given
};

// Builds a configuration from the defaults, the given environment lookup
// (nullptr: the process environment) and the arguments argv[1..argc-1].
// A rejected value keeps the previous one and adds an error message; so do an
// unknown option and an option without its value.
ParseResult parseConfig(int argc, const char* const* argv,
                        const char* (*getEnv)(const char*) = nullptr);

// The usage text of --help: every option with its values or range, its
// default and its environment variable.
std::string helpText(const char* program);

// Back to the built-in defaults.
void configReset();

}  // namespace host
