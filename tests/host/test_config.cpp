#include <map>
#include <string>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "zu_testfixture.h"

namespace {

std::map<std::string, std::string> g_env;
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

    g_env = {{"ZU_DISC_ROOT", "/games/disc"}, {"ZU_ARENA1", "2M"}, {"ZU_CLOCK", "virtual"},
             {"ZU_WORK_ROOT", "/tmp/w"}};
    const char* args[] = {"prog", "-x", "--disc-root=/other", "--arena2=512K", "level1", "--driver-heap=c", "--quiet"};
    host::ParseResult r = host::parseConfig(7, args, fakeEnv);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.config.discRoot, "/other");  // the option beats the environment
    EXPECT_EQ(r.config.workRoot, "/tmp/w");
    EXPECT_EQ(r.config.arena1Size, 2u << 20);
    EXPECT_EQ(r.config.arena2Size, 512u << 10);
    EXPECT_TRUE(r.config.virtualClock);
    EXPECT_FALSE(r.config.driverHeapFromArena);
    EXPECT_TRUE(r.config.quiet);
    EXPECT_EQ(r.rest, (std::vector<std::string>{"-x", "level1"}));
}

TEST_F(HostConfig, RejectedValuesKeepThePreviousOne)
{
    g_env = {{"ZU_ARENA1", "lots"}, {"ZU_CLOCK", "fast"}};
    const char* args[] = {"prog", "--arena2=99999999999", "--arena1=-4", "--work-root=", "--disc-root",
                          "--other=1"};
    host::ParseResult r = host::parseConfig(6, args, fakeEnv);
    host::Config d;
    EXPECT_EQ(r.config.arena1Size, d.arena1Size);
    EXPECT_EQ(r.config.arena2Size, d.arena2Size);
    EXPECT_EQ(r.config.workRoot, d.workRoot);
    EXPECT_EQ(r.config.discRoot, d.discRoot);
    EXPECT_FALSE(r.config.virtualClock);
    EXPECT_EQ(r.errors.size(), 6u);
    EXPECT_EQ(r.rest, (std::vector<std::string>{"--other=1"}));
}

TEST_F(HostConfig, StartReportsRejectedValuesOnTheDebugOutput)
{
    const char* args[] = {"prog", "--clock=sundial", "--quiet", "keep"};
    std::vector<std::string> rest = host::start(4, args);
    EXPECT_EQ(rest, (std::vector<std::string>{"keep"}));
    ASSERT_EQ(host::debugLines().size(), 1u);
    EXPECT_EQ(host::debugLines()[0], "host: bad value in option --clock=sundial");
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
    EXPECT_EQ(host::parseConfig(1, args, fakeEnv).config.wavPath, "env.wav");
    g_env.clear();
    for (const char* bad : {"--wav=../mix.wav", "--wav=/tmp/mix.wav", "--wav=", "--wav"}) {
        SCOPED_TRACE(bad);
        const char* a[] = {"prog", bad};
        host::ParseResult r = host::parseConfig(2, a, fakeEnv);
        EXPECT_EQ(r.config.wavPath, "");
        EXPECT_EQ(r.errors.size(), 1u);
    }
}

}  // namespace
