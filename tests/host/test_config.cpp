/*
 * Checks how the command line and the environment become a host::Config, and how host::start acts
 * on the outcome. Most tests fill g_env, which fakeEnv serves to parseConfig, and compare the
 * three parts of the result: the configuration, the error messages and the arguments left over for
 * the program. Options beat variables, and variables beat defaults. parseConfig collects refusals
 * as text and still returns a result, while host::start turns them into debug lines and a
 * HaltError. g_env is shared by the tests, so each one fills it after SetUp has cleared it.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_testfixture.h"

namespace {

std::map<std::string, std::string> g_env;
// Gives nullptr for an unset variable, which differs from one set to an empty string. The pointer
// leads into the map's own string, so it holds only until that entry is changed or erased.
const char* fakeEnv(const char* name)
{
    auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

class HostConfig : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // Without this, variables set by one test would reach the next one run in the same
        // process.
        g_env.clear();
    }
};

TEST_F(HostConfig, DefaultsEnvironmentThenOptions)
{
    const char* argv[] = {"prog"};
    host::ParseResult d = host::parseConfig(1, argv, fakeEnv);
    EXPECT_EQ(d.config.discRoot, "data");
    EXPECT_FALSE(d.config.virtualClock);
    EXPECT_TRUE(d.errors.empty());

    // Only ZU_DISC_ROOT has a rival option below; the other variables must come through by
    // themselves.
    g_env = {{"ZU_DISC_ROOT", "/games/disc"}, {"ZU_ARENA1", "2M"}, {"ZU_CLOCK", "virtual"},
             {"ZU_WORK_ROOT", "/tmp/w"}, {"ZU_GPU_THREADS", "3"}};
    // "-x" has a single dash and "level1" has none, so both are left over, in their order.
    const char* args[] = {"prog", "-x", "--disc-root=/other", "--arena2=512K", "level1", "--driver-heap=c", "--quiet"};
    host::ParseResult r = host::parseConfig(7, args, fakeEnv);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.config.discRoot, "/other");  // the option beats the environment
    EXPECT_EQ(r.config.workRoot, "/tmp/w");
    // The suffixes are binary: 2M is 2 << 20 = 2097152 bytes and 512K is 512 << 10 = 524288.
    EXPECT_EQ(r.config.arena1Size, 2u << 20);
    EXPECT_EQ(r.config.arena2Size, 512u << 10);
    EXPECT_TRUE(r.config.virtualClock);
    EXPECT_FALSE(r.config.driverHeapFromArena);
    EXPECT_TRUE(r.config.quiet);
    EXPECT_EQ(r.config.gpuThreads, 3u);
    EXPECT_EQ(r.rest, (std::vector<std::string>{"-x", "level1"}));
}

TEST_F(HostConfig, RejectedValuesKeepThePreviousOne)
{
    g_env = {{"ZU_ARENA1", "lots"}, {"ZU_CLOCK", "fast"}};
    // Each value fails in its own way: too large, negative, empty, or missing. "--disc-root" does
    // not take "--other=1" as its value, because that looks like an option itself; it is then
    // reported as unknown.
    const char* args[] = {"prog", "--arena2=99999999999", "--arena1=-4", "--work-root=", "--disc-root",
                          "--other=1", "engine-arg"};
    host::ParseResult r = host::parseConfig(7, args, fakeEnv);
    // A default Config supplies the expected values, so the test holds even if the defaults
    // change.
    host::Config d;
    EXPECT_EQ(r.config.arena1Size, d.arena1Size);
    EXPECT_EQ(r.config.arena2Size, d.arena2Size);
    EXPECT_EQ(r.config.workRoot, d.workRoot);
    EXPECT_EQ(r.config.discRoot, d.discRoot);
    EXPECT_FALSE(r.config.virtualClock);
    // Two environment values, four option values and the unknown option.
    EXPECT_EQ(r.errors.size(), 7u);
    EXPECT_EQ(r.rest, (std::vector<std::string>{"engine-arg"}));
}

// Both spellings of a value, "--" ending the options, --help, and what each
// refusal says.
TEST_F(HostConfig, OptionFormsAndTheirMessages)
{
    // errors holds the full messages in order. A near miss such as --dump-evry gets a suggestion,
    // while --frobnicate resembles nothing and gets none. After "--", even "--tv=x" is left over
    // instead of being refused.
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> errors;
        std::vector<std::string> rest;
    } cases[] = {
        {{"--dump-every", "4", "--tv", "ntsc"}, {}, {}},
        {{"--dump-every=4", "--tv=ntsc"}, {}, {}},
        {{"--quiet", "level"}, {}, {"level"}},
        {{"--dump-evry=4"}, {"unknown option --dump-evry=4 (did you mean --dump-every?)"}, {}},
        {{"--frobnicate"}, {"unknown option --frobnicate"}, {}},
        {{"--tv", "secam"}, {"bad value for --tv: \"secam\" (expected ntsc, pal, eurgb60 or mpal)"}, {}},
        {{"--scan=fast"}, {"bad value for --scan: \"fast\" (expected interlaced or progressive)"}, {}},
        {{"--dump-every", "--quiet"}, {"option --dump-every needs a value (0 to 1000000)"}, {}},
        {{"--assert=maybe"}, {"bad value for --assert: \"maybe\" (expected continue or halt)"}, {}},
        {{"--gpu-threads=65"}, {"bad value for --gpu-threads: \"65\" (expected 0 to 64)"}, {}},
        {{"--tv=pal", "--", "--tv=x", "file"}, {}, {"--tv=x", "file"}},
    };
    for (const auto& c : cases) {
        // The program's name comes first because parsing starts at the argument after it.
        std::vector<const char*> argv = {"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0]);
        host::ParseResult r = host::parseConfig(int(argv.size()), argv.data(), fakeEnv);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(r.rest, c.rest);
        EXPECT_FALSE(r.help);
    }
    // The table compares only errors and leftovers, so this parse checks that values given as
    // separate arguments are really stored.
    const char* a[] = {"prog", "--dump-every", "4", "--tv", "ntsc"};
    const host::ParseResult r = host::parseConfig(5, a, fakeEnv);
    EXPECT_EQ(r.config.dumpEvery, 4u);
    EXPECT_EQ(r.config.tvFormat, host::TvFormat::kNtsc);

    // --help does not cut the parsing short: the good variable is still applied and the bad one
    // still reported, under the variable's name.
    g_env = {{"ZU_TV", "secam"}, {"ZU_ASSERT", "halt"}};
    const char* help[] = {"prog", "--help"};
    const host::ParseResult h = host::parseConfig(2, help, fakeEnv);
    EXPECT_TRUE(h.help);
    EXPECT_TRUE(h.config.assertHalt);
    EXPECT_EQ(h.errors, (std::vector<std::string>{"bad value for ZU_TV: \"secam\" (expected ntsc, pal, eurgb60 or mpal)"}));
}

// --help names every option with its values, its default and its variable.
TEST_F(HostConfig, HelpListsEveryOption)
{
    const std::string text = host::helpText("kestrune_game");
    // The newline in "--quiet\n" shows that this option is listed without "=VALUE", unlike those
    // that need one.
    for (const char* needle :
         {"--disc-root=VALUE", "ZU_DISC_ROOT", "--arena1=VALUE", "ZU_ARENA2", "--quiet\n", "ZU_QUIET",
          "ntsc, pal, eurgb60 or mpal", "interlaced or progressive", "--dump-every=VALUE", "0 to 1000000",
          "--remote-rate=VALUE", "1 to 1000", "--watchdog=VALUE", "1 to 100000000", "ZU_MPLS_PLAYED",
          "--assert=VALUE", "continue or halt", "--help", "default: english"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

// A refused value stops the program before anything runs, and --quiet does
// not hide why.
TEST_F(HostConfig, StartRefusesBadOptionsWhateverQuietSays)
{
    const char* args[] = {"prog", "--clock=sundial", "--quiet", "keep"};
    try {
        host::start(4, args);
        // Reached only if start returns; FAIL then leaves the test.
        FAIL() << "start accepted a bad value";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltUsage);
    }
    // The lines are kept although --quiet was given, the reason first and the general hint last.
    EXPECT_EQ(host::debugLines(),
              (std::vector<std::string>{"host: bad value for --clock: \"sundial\" (expected real or virtual)",
                                        "host: the run did not start; --help lists the options"}));

    const char* help[] = {"prog", "--help"};
    try {
        host::start(2, help);
        FAIL() << "--help went on";
    } catch (const host::HaltError& e) {
        // Asking for help halts with a different code from a usage error.
        EXPECT_EQ(e.code, host::kHaltStop);
    }
}

}  // namespace

namespace {

// The WAV output names a file inside the work root: the option beats the
// environment, and a name that leaves the root is refused.
TEST_F(HostConfig, WavOutputName)
{
    g_env = {{"ZU_WAV", "env.wav"}};
    const char* args[] = {"prog", "--wav=sound/mix.wav"};
    EXPECT_EQ(host::parseConfig(2, args, fakeEnv).config.wavPath, "sound/mix.wav");
    // The count of 1 leaves the option out, so the same array now shows the environment's name.
    EXPECT_EQ(host::parseConfig(1, args, fakeEnv).config.wavPath, "env.wav");
    // Otherwise env.wav would fill wavPath and the empty path expected below would not hold.
    g_env.clear();
    // In turn: a step up to the parent, an absolute path, an empty name and no value at all.
    for (const char* bad : {"--wav=../mix.wav", "--wav=/tmp/mix.wav", "--wav=", "--wav"}) {
        SCOPED_TRACE(bad);
        const char* a[] = {"prog", bad};
        host::ParseResult r = host::parseConfig(2, a, fakeEnv);
        EXPECT_EQ(r.config.wavPath, "");
        EXPECT_EQ(r.errors.size(), 1u);
    }
}

}  // namespace

namespace {

// --quiet stands alone or takes 0 or 1, also as the next argument; any other
// next argument is not its value.
TEST_F(HostConfig, QuietTakesZeroOrOneAsItsValue)
{
    struct Case {
        std::vector<const char*> args;
        bool quiet;
        std::vector<std::string> rest;
    } cases[] = {
        {{"--quiet"}, true, {}},
        {{"--quiet", "0"}, false, {}},
        {{"--quiet", "1"}, true, {}},
        {{"--quiet=0"}, false, {}},
        {{"--quiet", "level"}, true, {"level"}},
        {{"--quiet", "0", "level"}, false, {"level"}},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.rest) + (c.args.size() > 1 ? c.args[1] : ""));
        // The variable turns quiet on beforehand, so a false result can come only from the 0 on
        // the command line, not from the default.
        g_env = {{"ZU_QUIET", "1"}};
        const host::ParseResult r = host::parseConfig(int(argv.size()), argv.data(), fakeEnv);
        EXPECT_TRUE(r.errors.empty());
        EXPECT_EQ(r.config.quiet, c.quiet);
        // A 0 or 1 taken as the value must not show up here as well; "level" must.
        EXPECT_EQ(r.rest, c.rest);
    }
}

// --version prints the program's version and stops, like --help.
TEST_F(HostConfig, VersionPrintsAndStops)
{
    const char* args[] = {"prog", "--version", "--clock=virtual"};
    EXPECT_TRUE(host::parseConfig(3, args, fakeEnv).version);
    EXPECT_TRUE(host::helpText("prog").find("--version") != std::string::npos);
    // Capturing has to begin before start, which prints the version and then throws.
    testing::internal::CaptureStdout();
    try {
        host::start(3, args, "Kestrune engine 8194");
        // Ends the capture on the path where start wrongly returns, so that it is not left running
        // after the test.
        testing::internal::GetCapturedStdout();
        FAIL() << "--version went on";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltStop);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kestrune engine 8194\n");
}

// A root named on the command line or in the environment must be a folder
// that exists: a misspelt one stops the run before it starts. The defaults
// are not checked (the work and flash roots are made when first written).
TEST_F(HostConfig, StartRefusesARootThatIsNoFolder)
{
    const std::filesystem::path dir = zu_test_tmpdir() / "roots";
    std::filesystem::create_directories(dir / "data");
    { std::ofstream(dir / "file.txt") << "x"; }
    // "dta" is never created and stands for the misspelt folder; file.txt exists but is no folder,
    // which gives a different message.
    const std::string data = (dir / "data").string(), missing = (dir / "dta").string(),
                      file = (dir / "file.txt").string();
    struct Case {
        std::string option;
        std::string error;  // empty: accepted
    } cases[] = {
        {"--disc-root=" + data, ""},
        {"--work-root=" + data, ""},
        {"--flash-root=" + data, ""},
        {"--disc-root=" + missing, "host: disc root " + missing + ": no such folder"},
        {"--work-root=" + missing, "host: work root " + missing + ": no such folder"},
        {"--flash-root=" + file, "host: flash root " + file + ": not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const char* args[] = {"prog", c.option.c_str(), "--quiet"};
        try {
            host::start(3, args);
            // Reached when start returns, which is right only for rows with an empty error.
            EXPECT_TRUE(c.error.empty()) << "accepted";
        } catch (const host::HaltError& e) {
            EXPECT_EQ(e.code, host::kHaltUsage);
            const auto lines = host::debugLines();
            // The refusal and the closing hint, as an ASSERT because lines[0] is read next.
            // Exactly two in each refused row also shows that lines of earlier rows do not pile
            // up.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], c.error);
        }
    }
}

}  // namespace
