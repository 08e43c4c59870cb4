// Host configuration: where the three file roots are, how big the memory
// arenas are, which clock runs and where the driver takes its blocks.
//
// Values come from built-in defaults, then environment variables, then
// command-line options (each later source wins):
//
//   option                 environment       default
//   --disc-root=PATH       ZU_DISC_ROOT      "data"    read-only game data
//   --work-root=PATH       ZU_WORK_ROOT      "work"    files the engine writes
//   --flash-root=PATH      ZU_FLASH_ROOT     "flash"   save data
//   --arena1=BYTES         ZU_ARENA1         24 MiB    first memory arena
//   --arena2=BYTES         ZU_ARENA2         64 MiB    second memory arena (0: none)
//   --clock=real|virtual   ZU_CLOCK          real
//   --driver-heap=arena|c  ZU_DRIVER_HEAP    arena     where driver blocks come from
//   --quiet                ZU_QUIET=1        off       no stderr echo of debug output
//   --tv=FORMAT            ZU_TV             pal       ntsc, pal, eurgb60 or mpal
//   --scan=MODE            ZU_SCAN           interlaced  interlaced or progressive
//   --language=NAME        ZU_LANGUAGE       english   japanese, english, german, french,
//                                                      spanish, italian, dutch, schinese,
//                                                      tchinese or korean
//   --sound=MODE           ZU_SOUND          stereo    mono, stereo or surround
//   --disc-polls=N         ZU_DISC_POLLS     1         polls until a disc transfer completes (1..1000)
//   --dump-every=N         ZU_DUMP_EVERY     0         dump every Nth presented frame (0: never)
//   --dump-format=png|ppm  ZU_DUMP_FORMAT    png       picture format of the frame dumps
//   --wav=FILE             ZU_WAV            (none)    write the mixed sound into FILE in the work root
//   --input=FILE           ZU_INPUT          none      input timeline replayed by the remotes,
//                                                      the HOME overlay and the drive (host_timeline.h)
//   --remote-rate=HZ       ZU_REMOTE_RATE    200       remote samples per second (1..1000)
//   --watchdog=N           ZU_WATCHDOG       20000     rounds a modal loop may wait for input
//                                                      before the run ends (1..100000000)
//   --mpls-played=0|1      ZU_MPLS_PLAYED    0         the MotionPlus video was shown once already
//
// Byte counts accept a K or M suffix. An option's value follows '=' or, when
// it does not begin with "--", comes as the next argument ("--input FILE").
// Arguments that are not host options are kept, in order, for the engine's
// own command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
    bool motionPlusMoviePlayed = false;
};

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
    std::vector<std::string> errors;  // one message per rejected value
};

// Builds a configuration from the defaults, the given environment lookup
// (nullptr: the process environment) and the arguments argv[1..argc-1].
// A rejected value keeps the previous one and adds an error message.
ParseResult parseConfig(int argc, const char* const* argv,
                        const char* (*getEnv)(const char*) = nullptr);

// Back to the built-in defaults.
void configReset();

}  // namespace host
