// Network transfers over an in-memory loopback that exists only here: the
// wire format, the wait rule and its bound, capacities and the stubbed
// driver family underneath by default.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "zu_crunch.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_kosbuilder.h"
#include "zu_network.h"
#include "zu_network_twins.h"
#include "zu_testfixture.h"

namespace {

// One connection looped back on itself: what is written can be read. The
// status and how many bytes a driver call moves at most are test controls.
struct Loopback {
    std::deque<uint8_t> wire;
    std::vector<uint8_t> sent;
    int32_t status = 1;
    int32_t chunk = 1 << 30;  // bytes a call moves at most
    int32_t reads = 0;
    int32_t writes = 0;
};
Loopback s_loop;
int s_connection = 0;  // the handle the loopback hands out

const zu_tnetworktransport kLoopback = {
    +[]() {},
    +[]() {},
    +[]() -> int32_t { return 1; },
    +[](const char*) -> void* { return &s_connection; },
    +[](const char*) -> void* { return &s_connection; },
    +[](void*) { s_loop.status = 0; },
    +[](void* c, void* buffer, int32_t size) -> int32_t {
        ++s_loop.reads;
        if (c != &s_connection) return 0;
        int32_t n = 0;
        auto* bytes = static_cast<uint8_t*>(buffer);
        while (n < size && n < s_loop.chunk && !s_loop.wire.empty()) {
            bytes[n++] = s_loop.wire.front();
            s_loop.wire.pop_front();
        }
        return n;
    },
    +[](void* c, const void* buffer, int32_t size) -> int32_t {
        ++s_loop.writes;
        if (c != &s_connection) return 0;
        const int32_t n = size < s_loop.chunk ? size : s_loop.chunk;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        s_loop.wire.insert(s_loop.wire.end(), bytes, bytes + n);
        s_loop.sent.insert(s_loop.sent.end(), bytes, bytes + n);
        return n;
    },
    +[](void* c) -> int32_t { return c == &s_connection ? s_loop.status : 0; },
};

class Network : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        s_loop = Loopback{};
        zu_network_settransport_for_test(&kLoopback);
        c = zu_network_clientconnect("peer");
    }
    void* c = nullptr;
};

TEST(NetworkStub, TheDriverFamilyAnswersNothing)
{
    zu_test_resetall();
    EXPECT_EQ(zu_network_install(), 0);
    EXPECT_EQ(zu_network_isenabled(), 0);
    EXPECT_EQ(zu_network_serverconnect("server"), nullptr);
    EXPECT_EQ(zu_network_clientconnect("client"), nullptr);
    int32_t v = 7;
    EXPECT_EQ(zu_network_readint(nullptr, &v, 1), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(zu_network_writeint(nullptr, 5, 1), 0);
    EXPECT_EQ(zu_network_disconnect(nullptr), 0);
    zu_test_resetall();
}

TEST_F(Network, TypedValuesTravelLeastSignificantByteFirst)
{
    struct Case {
        const char* name;
        int32_t (*write)(void*, int32_t, int32_t);
        int32_t value;
        std::vector<uint8_t> wire;
    };
    const Case cases[] = {
        {"int8", zu_network_writeint8, 0x1FF, {0xFF}},
        {"int16", zu_network_writeint16, 0x1234, {0x34, 0x12}},
        {"int", zu_network_writeint, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {"long", zu_network_writelong, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& k : cases) {
        s_loop.sent.clear();
        s_loop.wire.clear();
        EXPECT_EQ(k.write(c, k.value, 1), int32_t(k.wire.size())) << k.name;
        EXPECT_EQ(s_loop.sent, k.wire) << k.name;
    }
    // Reading back: the 16-bit value, the byte signed and unsigned.
    s_loop.wire.clear();
    int32_t v = 0;
    zu_network_writeint16(c, 0x1234, 1);
    EXPECT_EQ(zu_network_readint16(c, &v, 1), 2);
    EXPECT_EQ(v, 0x1234);
    zu_network_writeint8(c, 0xFF, 1);
    zu_network_writeint8(c, 0xFF, 1);
    EXPECT_EQ(zu_network_readint8(c, &v, 1), 1);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(zu_network_readuint8(c, &v, 1), 1);
    EXPECT_EQ(v, 255);
    float f = 0.0f;
    zu_network_writefloat(c, 1.5f, 1);
    EXPECT_EQ(zu_network_readfloat(c, &f, 1), 4);
    EXPECT_EQ(f, 1.5f);
}

TEST_F(Network, VoidValuesAreNumbersOnTheWire)
{
    // Only the low 32 bits of a value go out; a received one is that number.
    int marker = 0;
    const auto whole = reinterpret_cast<uintptr_t>(&marker);
    s_loop.sent.clear();
    EXPECT_EQ(zu_network_writevoid(c, &marker, 1), 4);
    ASSERT_EQ(s_loop.sent.size(), 4u);
    const uint32_t low = s_loop.sent[0] | s_loop.sent[1] << 8 | s_loop.sent[2] << 16 | uint32_t(s_loop.sent[3]) << 24;
    EXPECT_EQ(low, uint32_t(whole));
    void* back = nullptr;
    EXPECT_EQ(zu_network_readvoid(c, &back, 1), 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back), uintptr_t(intptr_t(int32_t(low))));
}

TEST_F(Network, Strings)
{
    EXPECT_EQ(zu_network_writestring(c, "abc", 1), 8);
    EXPECT_EQ(s_loop.sent, (std::vector<uint8_t>{4, 0, 0, 0, 'a', 'b', 'c', 0}));
    char text[16];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(zu_network_readstring(c, text, sizeof text, 1), 8);
    EXPECT_STREQ(text, "abc");
    // A peer's text without its terminator still ends inside the destination.
    s_loop.wire = {3, 0, 0, 0, 'x', 'y', 'z'};
    EXPECT_EQ(zu_network_readstring(c, text, sizeof text, 1), 7);
    EXPECT_STREQ(text, "xy");
}

TEST_F(Network, AReadLongerThanItsCapacityIsRefused)
{
    zu_network_writestring(c, "a text longer than eight", 1);
    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(zu_network_readstring(c, text, sizeof text, 1), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(std::string(text + 1, 7), std::string(7, 'x'));
    // So is a length of 0 (no room for the terminator) or a negative one.
    for (std::vector<uint8_t> head : {std::vector<uint8_t>{0, 0, 0, 0}, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}}) {
        s_loop.wire.assign(head.begin(), head.end());
        text[0] = 'x';
        EXPECT_EQ(zu_network_readstring(c, text, sizeof text, 1), 0);
        EXPECT_EQ(text[0], 0);
    }
}

TEST_F(Network, AWaitedReadRetriesUpToItsBound)
{
    const uint32_t start = host::clockMs();
    int32_t v = 5;
    EXPECT_EQ(zu_network_readint(c, &v, 1), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s_loop.reads, 1 + ZU_NETWORK_MAXRETRY);
    EXPECT_EQ(host::clockMs() - start, uint32_t(ZU_NETWORK_MAXRETRY * ZU_NETWORK_RETRYDELAY));
    // Without wait the driver is asked once.
    s_loop.reads = 0;
    EXPECT_EQ(zu_network_readint(c, &v, 0), 0);
    EXPECT_EQ(s_loop.reads, 1);
    // A connection that is down fails at once.
    s_loop.status = 0;
    s_loop.reads = 0;
    EXPECT_EQ(zu_network_readint(c, &v, 1), 0);
    EXPECT_EQ(s_loop.reads, 0);
}

TEST_F(Network, AWaitedTransferCompletesAcrossPartialAnswers)
{
    s_loop.chunk = 3;
    const char block[] = "0123456789";
    EXPECT_EQ(zu_network_write(c, block, 10, 1), 10);
    EXPECT_EQ(s_loop.writes, 4);
    char back[10] = {};
    EXPECT_EQ(zu_network_read(c, back, 10, 1), 10);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    // Without wait the driver's answer is the result.
    EXPECT_EQ(zu_network_write(c, block, 10, 0), 3);
}

TEST_F(Network, PackedBlocks)
{
    std::vector<uint8_t> source(300);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i % 7);
    const int32_t packed = zu_network_writedata(c, int32_t(source.size()), source.data(), 3, 1);
    ASSERT_GT(packed, 0);
    EXPECT_EQ(packed, int32_t(s_loop.wire.size()));
    EXPECT_LT(packed, int32_t(source.size()));
    std::vector<uint8_t> back(source.size());
    EXPECT_EQ(zu_network_readdata(c, packed, int32_t(back.size()), back.data(), 3, 1), packed);
    EXPECT_EQ(back, source);
    // A block that unpacks into more than its destination holds is refused,
    // and nothing is written past the destination.
    zu_network_writedata(c, int32_t(source.size()), source.data(), 3, 1);
    std::vector<uint8_t> small(100 + 8, 0xEE);
    EXPECT_EQ(zu_network_readdata(c, packed, 100, small.data(), 3, 1), 0);
    EXPECT_EQ(std::vector<uint8_t>(small.begin() + 100, small.end()), std::vector<uint8_t>(8, 0xEE));
    // Method 0 moves the bytes; a block that did not arrive whole reads as 0.
    EXPECT_EQ(zu_network_writedata(c, 4, "abcd", 0, 1), 4);
    char raw[4];
    EXPECT_EQ(zu_network_readdata(c, 4, 4, raw, 0, 1), 4);
    EXPECT_EQ(std::string(raw, 4), "abcd");
    EXPECT_EQ(zu_network_readdata(c, 4, 4, raw, 0, 0), 0);
}

TEST_F(Network, ScriptsReadIntoTheirVariables)
{
    zu_kos_install();
    zu_kosbuilder b("Net");
    b.labeldatabyte("text");
    for (int i = 0; i < 512; ++i) b.databyte(0);
    b.dimvoid("c").dimint("v", 9).dimint("got").dimint("sent");
    b.op("callcfunction", {"zu_network_clientconnect", "string::peer"}).op("mov", {"c", "$a0"});
    b.op("callcfunction", {"zu_network_writeint16", "c", "4660", "1"});
    b.op("callcfunction", {"zu_network_readint16", "c", "v", "1"}).op("mov", {"got", "$d0"});
    b.op("callcfunction", {"zu_network_writestring", "c", "string::abc", "1"}).op("mov", {"sent", "$d0"});
    b.op("callcfunction", {"zu_network_readstring", "c", "text", "1"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    zu_network_ginstall(k);
    EXPECT_EQ(zu_kos_execute(k, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 8);
    auto var = [&](const char* name) {
        for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
            if (std::string("Net::") + name == zu_kos_getvariablename(i)) return zu_kos_getvariableint(i);
        return -12345;
    };
    EXPECT_EQ(var("v"), 0x1234);
    EXPECT_EQ(var("got"), 2);
    EXPECT_EQ(var("sent"), 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(k->bytedata), "abc");
    zu_kos_free(k);
}

}  // namespace
