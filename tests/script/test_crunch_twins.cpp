// The compression module's script twins: the packed size and the history a
// script passes after the four usual arguments.
#include <cstring>
#include <vector>

#include "zu_crunch.h"
#include "zu_crunch_twins.h"
#include "zu_plugin.h"
#include "zu_testfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CrunchTwins : public ZuTest {};

// Runs a twin as a native callback, its arguments in the parameter slots.
int32_t run(const char* name) { return zu_plugin_callbackrunintfunction(zu_plugin_callbackgetnamedfunction(name)); }

TEST_F(CrunchTwins, UnpackTakesThePackedSizeAndTheHistory)
{
    zu_crunch_ginstall(nullptr);
    // 2000 bytes that repeat the 3000 bytes of history before them.
    Bytes in(5000);
    for (size_t i = 0; i < 3000; ++i) in[i] = uint8_t((i * 37) ^ (i >> 5));
    for (size_t i = 3000; i < 5000; ++i) in[i] = in[i - 2900];
    Bytes packed(size_t(zu_crunch_getsize(5000)));
    zu_plugin_callbacksetvoidparameter(0, in.data());
    zu_plugin_callbacksetvoidparameter(1, nullptr);
    zu_plugin_callbacksetvoidparameter(2, packed.data());
    zu_plugin_callbacksetintparameter(3, 3000);
    zu_plugin_callbacksetintparameter(4, 2000);
    zu_plugin_callbacksetintparameter(5, 3);
    ASSERT_EQ(run("zu_crunch_pack"), 0);
    const int32_t size = zu_plugin_callbackgetintparameter(4);  // written back
    ASSERT_GT(size, 0);
    ASSERT_LT(size, 1000);

    for (int32_t history : {0, 3000}) {
        SCOPED_TRACE(history);
        Bytes out(in.begin(), in.begin() + 3000);
        out.resize(5000, 0);
        zu_plugin_callbacksetvoidparameter(0, packed.data());
        zu_plugin_callbacksetvoidparameter(1, out.data() + 3000);
        zu_plugin_callbacksetintparameter(2, 2000);
        zu_plugin_callbacksetintparameter(3, 3);
        zu_plugin_callbacksetintparameter(4, size);
        zu_plugin_callbacksetintparameter(5, history);
        if (history == 0) {
            // Matches reach into the history the script did not name: refused.
            EXPECT_EQ(run("zu_crunch_unpack"), -1);
            continue;
        }
        EXPECT_EQ(run("zu_crunch_unpack"), 0);
        EXPECT_EQ(out, in);
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), packed.data() + size);
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(1), out.data() + 5000);
    }

    // The four usual arguments: the packed size is the buffer size every
    // packed buffer has (zu_crunch_getsize) and there is no history.
    Bytes plain(3000);
    int32_t n = 3000;
    ASSERT_EQ(zu_crunch_pack(in.data(), nullptr, packed.data(), 0, &n, 5), 0);
    zu_plugin_callbacksetvoidparameter(0, packed.data());
    zu_plugin_callbacksetvoidparameter(1, plain.data());
    zu_plugin_callbacksetintparameter(2, 3000);
    zu_plugin_callbacksetintparameter(3, 5);
    zu_plugin_callbacksetintparameter(4, 0);
    zu_plugin_callbacksetintparameter(5, 0);
    EXPECT_EQ(run("zu_crunch_unpack"), 0);
    EXPECT_EQ(plain, Bytes(in.begin(), in.begin() + 3000));
    zu_plugin_callbacksetintparameter(0, 3000);
    EXPECT_EQ(run("zu_crunch_getsize"), 2 * 3000 + 65536);
    zu_plugin_callbackfree();
}

}  // namespace
