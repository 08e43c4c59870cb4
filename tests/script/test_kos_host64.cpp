// The machine on a 64-bit host: an address above 4 GiB travels whole through
// every place that holds one, and each deliberate difference from the
// console's 32-bit words (see zu_kos.h) behaves as documented.
#include <algorithm>
#include <cstring>

#include "kos_testutil.h"
#include "zu_filememory.h"
#include "zu_kos_internal.h"
#include "zu_mem.h"
#include "zu_plugin.h"

namespace {

// The first address that no longer fits in 32 bits. A test that moves an address above it notices
// a lost upper half.
constexpr uintptr_t k4GiB = uintptr_t(1) << 32;
// The tests rely on these sizes. The snapshot buffer of ZU_KOS_SLOTSIZE bytes, for instance, has
// to hold one whole pointer, so a build with narrower slots stops here.
static_assert(ZU_KOS_DATAENTRYSIZE == 16 && ZU_KOS_VOIDSIZE == 8 && ZU_KOS_SLOTSIZE == 8);

// Gives each test its own 64-byte block of engine memory. The base fixture is set up first and
// torn down last, so the block is released while the base setup still stands.
class KosHost64 : public KosTest {
protected:
    void SetUp() override
    {
        KosTest::SetUp();
        block = static_cast<uint8_t*>(zu_mem_clearallocdebug(64, "test_kos_host64", __LINE__));
        high = block + 16;
    }
    void TearDown() override
    {
        zu_mem_deallocdebug(block, "test_kos_host64", __LINE__);
        KosTest::TearDown();
    }
    uint8_t* block = nullptr;
    // Points 16 bytes into block, which leaves 48 bytes behind it for the pokes. It is not an
    // allocation of its own: block is what gets freed.
    uint8_t* high = nullptr;
};

// The native functions take no C++ parameters, so the test and the function exchange the pointer
// through these two variables.
void* s_returned = nullptr;
void* returnhigh() { return s_returned; }
void* s_argument = nullptr;
// Reads script argument 0 as a whole pointer and writes it back into argument 1. The script's
// second variable thus receives a copy, and s_argument shows the test what arrived.
int32_t takeargument()
{
    zu_kos_getargumentvoid(0, &s_argument);
    zu_kos_setargumentvoid(1, s_argument);
    return 0;
}

// Checks the premise of the other tests: if these allocations lay below 4 GiB, a store that
// dropped the upper half would pass unnoticed.
TEST_F(KosHost64, EngineMemoryLiesAbove4GiB)
{
    EXPECT_GT(reinterpret_cast<uintptr_t>(high), k4GiB);
    zu_tkos* k = zu_kosbuilder("Where").load();
    EXPECT_GT(reinterpret_cast<uintptr_t>(k), k4GiB);
    EXPECT_GT(reinterpret_cast<uintptr_t>(ptr_tkos.variable), k4GiB);
    zu_kos_free(k);
}

TEST_F(KosHost64, AHighAddressThroughTheResultRegistersAndTheDataStack)
{
    zu_kosbuilder b("Path");
    b.dimvoid("p").dimvoid("q");
    // kos_run places high in $a0. The address then goes through p, the data stack and q, and end
    // loads it into the result registers.
    b.label("through").op("mov", {"p", "$a0"}).op("push", {"p"}).op("pop", {"q"}).op("end", {"q"});
    // The register is overwritten between pushreg and popreg, so the address can be back
    // afterwards only if it was saved whole.
    b.label("registers").op("pushreg", {"0"}).op("setreg", {"0", "0"}).op("popreg", {"0"}).op("ret");
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k, "through", 0, high), 0);
    EXPECT_EQ(kos_void(k, "q"), high);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    // $d0 holds the low 32 bits, $f0 those bits as a signed int.
    const auto low = int32_t(uint32_t(reinterpret_cast<uintptr_t>(high)));
    // With an address such as 0x7F0080000010 the low word is 0x80000010, which reads as
    // -2147483632.
    EXPECT_EQ(zu_kos_getvariabledresult(), low);
    EXPECT_EQ(zu_kos_getvariablefresult(), float(low));
    EXPECT_EQ(kos_run(k, "registers", 0, high), 0);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    // Native pushes and the argument of a label run.
    zu_kos_pushvoid(high);
    // The value was pushed by native code before this class runs, so its pop finds an entry that
    // its own instructions never pushed.
    zu_kosbuilder popper("Popper");
    popper.dimvoid("v").op("pop", {"v"}).op("end", {"v"});
    zu_tkos* p = popper.load();
    kos_run(p);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    zu_kos_free(p);
    zu_kos_free(k);
}

TEST_F(KosHost64, SnapshotsAndPluginSlotsHoldTheWholeAddress)
{
    zu_kosbuilder b("Snap");
    b.dimvoid("p");
    zu_tkos* k = b.load();
    ptr_tkos.variable[kos_var(k, "p")].slot = reinterpret_cast<uintptr_t>(high);
    // Large enough for exactly one slot, because the class has one variable. A second variable
    // would need a larger buffer.
    uint8_t buffer[ZU_KOS_SLOTSIZE];
    zu_kos_clonevar(k, buffer);
    // Clears the variable between clone and restore. Otherwise the check would pass even if the
    // restore did nothing.
    ptr_tkos.variable[kos_var(k, "p")].slot = 0;
    zu_kos_restoreclonedvar(k, buffer);
    EXPECT_EQ(kos_void(k, "p"), high);
    zu_plugin_callbacksetvoidparameter(3, high);
    // From here to the matching end call, the argument accessors read the plugin's parameters,
    // such as slot 3 set just above.
    zu_kos_pluginargumentbegin();
    void* v = nullptr;
    EXPECT_EQ(zu_kos_getargumentvoid(3, &v), 0);
    EXPECT_EQ(v, high);
    int32_t l = 0;
    zu_kos_getargumentlong(3, &l);
    EXPECT_EQ(l, int32_t(uint32_t(reinterpret_cast<uintptr_t>(high))));
    zu_kos_pluginargumentend();
    zu_kos_free(k);
}

TEST_F(KosHost64, PeekvoidPokevoidAndAccessCode3MoveAPointer)
{
    zu_kosbuilder b("Mem");
    b.dimvoid("p").dimvoid("cell").dimint("low");
    // Stores the address in the very cell it points to. The code3 and long runs read that cell, so
    // poke has to run first.
    b.label("poke").op("pokevoid", {"$a0", "0", "$a0"}).op("peekvoid", {"$a0", "0"}).op("ret");
    b.label("code3").op("mov", {"cell", zu_kosoperand("$a0", ZU_KOS_ACCESS_VOID, 0)}).op("ret");
    b.label("long").op("peeklong", {"$a0", "0"}).op("ret");
    zu_tkos* k = b.load();
    kos_run(k, "poke", 0, high);
    void* stored = nullptr;
    // Reads the cell directly. $a0 held the same address before the peek, so the register alone
    // would not prove the store.
    std::memcpy(&stored, high, sizeof stored);
    EXPECT_EQ(stored, high);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    EXPECT_EQ(zu_kos_getvariabledresult(), int32_t(uint32_t(reinterpret_cast<uintptr_t>(high))));
    kos_run(k, "code3", 0, high);
    EXPECT_EQ(kos_void(k, "cell"), high);
    // The language's long stays 4 bytes: peeklong reads the low word.
    kos_run(k, "long", 0, high);
    // The four bytes are widened with their sign: a low word of 0x80000010 becomes
    // 0xFFFFFFFF80000010 in $a0.
    EXPECT_EQ(zu_kos_getvariablearesult(),
              reinterpret_cast<void*>(intptr_t(int32_t(uint32_t(reinterpret_cast<uintptr_t>(high))))));
    zu_kos_free(k);
}

TEST_F(KosHost64, NativeVoidResultsAndArgumentAccessors)
{
    s_returned = high;
    zu_kosbuilder b("Nat");
    b.dimvoid("p").dimvoid("copy");
    b.label("result").op("callcfunction", {"returnhigh"}).op("mov", {"p", "$a0"}).op("ret");
    b.label("args").op("callcfunction", {"takeargument", "p", "copy"}).op("ret");
    zu_tkos* k = b.load();
    // Binds the names used by the call sites to native code, which has to happen before the labels
    // are run.
    zu_kos_registervoidfunction(k, "returnhigh", &returnhigh);
    zu_kos_registerintfunction(k, "takeargument", &takeargument);
    kos_run(k, "result");
    EXPECT_EQ(kos_void(k, "p"), high);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    // Depends on the result run before it, which left the address in p.
    kos_run(k, "args");
    EXPECT_EQ(s_argument, high);
    EXPECT_EQ(kos_void(k, "copy"), high);
    zu_kos_free(k);
}

TEST_F(KosHost64, ConversionsAndSizes)
{
    zu_kosbuilder b("Conv");
    b.dimint("i").dimfloat("f").dimvoid("a").dimint("vs").dimint("ls");
    b.label("toint").op("mov", {"i", "$a0"}).op("mov", {"f", "$a0"}).op("ret");
    b.label("fromint").op("mov", {"a", "-2"}).op("ret");
    b.label("sizes").op("mov", {"vs", "sizeof::void"}).op("mov", {"ls", "sizeof::long"}).op("ret");
    b.label("tolong").op("casttolong", {"$a0"}).op("ret");
    b.label("tovoid").op("casttovoid", {"$a0"}).op("ret");
    b.label("signed").op("ifgreat", {"$a0", "0", "yes"}).op("end", {"0"}).label("yes").op("end", {"1"});
    // The shift acts on the whole slot of an address variable: 1 moved by 40 gives 0x10000000000,
    // beyond 32 bits.
    b.label("shift").op("mov", {"a", "1"}).op("sal", {"a", "40"}).op("ret");
    zu_tkos* k = b.load();
    const auto low = int32_t(uint32_t(reinterpret_cast<uintptr_t>(high)));
    kos_run(k, "toint", 0, high);
    EXPECT_EQ(kos_int(k, "i"), low);
    EXPECT_EQ(kos_float(k, "f"), float(low));
    kos_run(k, "fromint");
    // The integer is widened with its sign, so the upper half is filled with ones.
    EXPECT_EQ(kos_void(k, "a"), reinterpret_cast<void*>(intptr_t(-2)));
    kos_run(k, "sizes");
    EXPECT_EQ(kos_int(k, "vs"), 8);
    EXPECT_EQ(kos_int(k, "ls"), 4);
    kos_run(k, "tolong", 0, high);
    // casttolong keeps the signed low word and widens it again, while casttovoid below leaves the
    // address whole.
    EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(intptr_t(low)));
    kos_run(k, "tovoid", 0, high);
    EXPECT_EQ(zu_kos_getvariablearesult(), high);
    // Addresses compare signed over the whole width.
    kos_run(k, "signed", 0, reinterpret_cast<void*>(uintptr_t(1) << 63));
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    kos_run(k, "signed", 0, high);
    EXPECT_EQ(zu_kos_getvariabledresult(), 1);
    kos_run(k, "shift");
    EXPECT_EQ(kos_void(k, "a"), reinterpret_cast<void*>(uintptr_t(1) << 40));
    zu_kos_free(k);
}

TEST_F(KosHost64, FilesHoldNoHostAddress)
{
    zu_kosbuilder b("NoAddr");
    b.dimvoid("p").dimvoid("small", -5).labeldata("w").dataint(0).dataint(0);
    // Puts the address in two places that a save writes out: the variable p and the first data
    // word.
    b.label("fill").op("mov", {"p", "$a0"}).op("mov", {"$a1", "w"}).op("pokevoid", {"$a1", "0", "$a0"}).op("ret");
    zu_tkos* k = b.load();
    kos_run(k, "fill", 0, high);
    EXPECT_EQ(k->worddata[0], reinterpret_cast<uintptr_t>(high));
    // Enters an empty memory file under the name, which is read back through getbuffer after the
    // save.
    zu_kos_putmemoryfile("out.kox", {});
    zu_kos_save(k, "out.kox");
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("out.kox", &data, &size);
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    // Neither half of the address appears anywhere in the file.
    const uintptr_t a = reinterpret_cast<uintptr_t>(high);
    // The halves are searched one by one, since an address could also leak as a single 4-byte
    // word.
    for (const uint32_t word : {uint32_t(a), uint32_t(a >> 32)}) {
        const std::vector<uint8_t> pattern = zu_kos_le32(int32_t(word));
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()), bytes.end()) << word;
    }
    // A small value in an address variable survives.
    const std::vector<uint8_t> varb = zu_kos_child(bytes, "VARB");
    // small is the last variable, so its start value fills the last four bytes of the chunk.
    EXPECT_EQ(std::vector<uint8_t>(varb.end() - 4, varb.end()), zu_kos_le32(-5));
    // Two data entries of four bytes each. The first held the address in memory and is written as
    // 0.
    EXPECT_EQ(zu_kos_child(bytes, "DATA"), std::vector<uint8_t>(8, 0));
    zu_kos_free(k);
}

}  // namespace
