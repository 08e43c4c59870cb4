// Tracked script allocations.
#include <cstring>
#include <string>

#include "test_memcheck.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_memsecure.h"
#include "zu_testfixture.h"

using memtest::fatal_message;

namespace {

const std::string kNotAllocated = "Memsecure: Block not allocated!";

class MemsecureTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(256 * 1024);
        zu_memsecure_init();
    }
};

}  // namespace

TEST_F(MemsecureTest, DeallocAllFreesWhatIsStillRecorded)
{
    int32_t base = zu_lowmem_getnbusedblock();
    zu_mem_nofreelist();  // every block is a heap block, so the heap counts them
    void* a = zu_memsecure_alloc(16);
    void* b = zu_memsecure_alloc(16);
    auto* c = static_cast<char*>(zu_memsecure_copyalloc("hello", 6));
    EXPECT_STREQ(c, "hello");
    auto* z = static_cast<uint8_t*>(zu_memsecure_clearalloc(40));
    EXPECT_EQ(z[39], 0);
    EXPECT_EQ(zu_memsecure_dealloc(a), 0);
    EXPECT_EQ(zu_memsecure_nballoc, 4);
    EXPECT_EQ(zu_memsecure_listalloc[0], nullptr);
    EXPECT_EQ(zu_memsecure_listalloc[1], b);
    EXPECT_EQ(zu_memsecure_deallocall(), 0);
    EXPECT_EQ(zu_memsecure_nballoc, 0);
    EXPECT_EQ(zu_memsecure_listalloc, nullptr);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), base);  // b, c, z and the list were freed once each
}

TEST_F(MemsecureTest, UnrecordedAddressesAreFatal)
{
    EXPECT_EQ(fatal_message([] { zu_memsecure_dealloc(nullptr); }), kNotAllocated);
    EXPECT_EQ(fatal_message([] { zu_memsecure_deallocall(); }), kNotAllocated);
    void* a = zu_memsecure_alloc(32);
    void* other = zu_mem_allocdebug(32, "test_memsecure", __LINE__);
    EXPECT_EQ(fatal_message([&] { zu_memsecure_dealloc(other); }), kNotAllocated);
    EXPECT_EQ(fatal_message([&] { zu_memsecure_realloc(other, 8); }), kNotAllocated);
    zu_mem_deallocdebug(other, "test_memsecure", __LINE__);

    // After a resize the old address is no longer recorded.
    std::memset(a, 0x42, 32);
    auto* b = static_cast<uint8_t*>(zu_memsecure_realloc(a, 3000));
    ASSERT_NE(b, a);
    EXPECT_EQ(b[31], 0x42);
    EXPECT_EQ(fatal_message([&] { zu_memsecure_dealloc(a); }), kNotAllocated);
    EXPECT_EQ(zu_memsecure_dealloc(b), 0);
    // A freed entry holds null: a null address matches it and frees nothing.
    EXPECT_EQ(zu_memsecure_dealloc(nullptr), 0);
    EXPECT_EQ(zu_memsecure_nballoc, 2);
    zu_memsecure_deallocall();
}

TEST_F(MemsecureTest, ResetForgetsTheBlocksAndFreesTheList)
{
    void* a = zu_memsecure_alloc(64);
    void* b = zu_memsecure_realloc(zu_memsecure_alloc(16), 0);  // size 0 frees and records null
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(zu_memsecure_nballoc, 3);
    EXPECT_EQ(zu_memsecure_reset(), 0);
    EXPECT_EQ(zu_memsecure_nballoc, 0);
    std::memset(a, 1, 64);  // still allocated
    zu_mem_deallocdebug(a, "test_memsecure", __LINE__);
}
