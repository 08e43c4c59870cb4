// The host's option and environment parser on arbitrary arguments. The input
// is a list of texts separated by zero bytes; a text "ZU_...=..." is an
// environment variable, any other an argument. Whatever is accepted must lie
// inside the ranges --help gives, and the usage text is always whole.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "zu_fuzzseeds.h"

namespace {

// The environment for one input, filled from its "ZU_" texts. lookup reads nothing else, so the
// real process environment has no influence through it.
std::map<std::string, std::string> s_env;

// Gives nullptr for a variable that was not set, but an empty text for one given as "ZU_TV=". The
// pointer leads into s_env, so the map must stay unchanged while the parser may still use it.
const char* lookup(const char* name)
{
    auto it = s_env.find(name);
    return it == s_env.end() ? nullptr : it->second.c_str();
}

[[noreturn]] void wrong(const char* what)
{
    std::fprintf(stderr, "fuzz_hostconfig: %s\n", what);
    std::abort();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    s_env.clear();
    std::vector<std::string> args = {"prog"};
    std::string text;
    // The pass at i == size reads no byte; it closes the last text, which needs no zero after it.
    // An empty input therefore still gives one empty argument after "prog".
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0) {
            text.push_back(char(data[i]));
            continue;
        }
        // The first '=' splits: "ZU_TV=ntsc" stores "ntsc" under "ZU_TV", and a repeated name
        // keeps its last value. "ZU_TV" without '=' becomes an argument.
        const size_t eq = text.find('=');
        if (text.rfind("ZU_", 0) == 0 && eq != std::string::npos) s_env[text.substr(0, eq)] = text.substr(eq + 1);
        else args.push_back(text);
        text.clear();
    }
    // The pointers are taken only once args is complete, since a growing vector may move its
    // strings. No null entry ends the array.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    const host::ParseResult r = host::parseConfig(int(argv.size()), argv.data(), lookup);
    const host::Config& c = r.config;
    if (c.arena1Size > host::kMaxArenaSize || c.arena2Size > host::kMaxArenaSize) wrong("arena size");
    if (c.discPolls < 1 || c.discPolls > 1000) wrong("disc polls");
    if (c.dumpEvery > 1000000) wrong("dump every");
    if (c.remoteRate < 1 || c.remoteRate > 1000) wrong("remote rate");
    if (c.watchdogRounds < 1 || c.watchdogRounds > 100000000) wrong("watchdog");
    if (c.discRoot.empty() || c.workRoot.empty() || c.flashRoot.empty()) wrong("empty root");
    // After a "--", texts that look like options may rightly be passed on, so one "--" anywhere in
    // the arguments turns this check off.
    for (const auto& rest : r.rest)
        if (rest.rfind("--", 0) == 0 && std::find(args.begin(), args.end(), "--") == args.end())
            wrong("an option passed on to the engine");
    if (host::helpText("prog").find("--assert=VALUE") == std::string::npos) wrong("usage text");
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const std::vector<std::string> lists[] = {
        {"--disc-root=data", "--arena1", "2M", "--quiet", "level", "ZU_TV=ntsc"},
        {"--dump-every", "4", "--dump-format=ppm", "--", "--tv=x", "ZU_ARENA2=0"},
        {"--watchdog=100000000", "--remote-rate", "1000", "--language=korean", "ZU_CLOCK=virtual"},
        {"--dump-evry=3", "--tv", "--sound=5.1", "-h", "ZU_QUIET=2"},
    };
    for (const auto& list : lists) {
        std::vector<uint8_t> seed;
        for (const auto& t : list) {
            seed.insert(seed.end(), t.begin(), t.end());
            seed.push_back(0);
        }
        seeds.push_back(seed);
    }
}
