// The memory editor: its rows for an address (the heap manager's valid range
// only), the address text, and the window driven by typed addresses.
#include <cstring>
#include <string>

#include "winbox_dialogtest.h"
#include "zu_lowmem.h"
#include "zu_mem.h"

namespace {

class MemoryEdit : public DialogTest {
protected:
    void TearDown() override
    {
        zu_winbox_answerclear();
        DialogTest::TearDown();
    }
    static std::pair<std::string, std::string> rows(const void* address, int32_t group = 0)
    {
        char hex[512], chars[512];
        zu_winbox_memoryeditrows(reinterpret_cast<uintptr_t>(address), group, hex, chars);
        return {hex, chars};
    }
// Typing an address into the input and confirming moves the view there and
// rewrites the input in hexadecimal; the scroller's down arrow moves it one
// row of 32 bytes.
    static InputScript& typeaddress(InputScript& s, const Placed& p, const char* address)
{
    s.click(p.ox + 2 * 1 + 4, p.oy + 2 * 2 + 4);  // the address input
    for (int32_t i = 0; i < 24; i++) s.key(8);    // the old text out
    s.type(address).key(13);
    return s.at(0, 0, 1).click(p.ox + 100, p.oy + 100);  // a press in the view: one more pass
}
};

TEST_F(MemoryEdit, RowsOfAHeapBlock)
{
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(64, "test", __LINE__));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'z', 64);
    block[0] = 'A';
    block[1] = 'B';
    block[2] = 0;     // a zero byte adds only the space
    block[3] = 128;   // shown as "80" and "."... as the printer shows it
    const auto [hex, chars] = rows(block);
    EXPECT_EQ(hex.substr(0, 8), "41420080");
    EXPECT_EQ(chars.substr(0, 4), "A B ");
    EXPECT_EQ(chars.substr(4, 3), " \x80 ");  // the zero byte: one place to the left
    EXPECT_EQ(chars.substr(7, 2), "z ");
    EXPECT_EQ(chars.size(), 63u);
    EXPECT_EQ(hex.size(), 64u);
    zu_mem_deallocdebug(block, "test", __LINE__);
}

TEST_F(MemoryEdit, NothingReadOutsideTheHeaps)
{
    // Address 0 (as the debugger opens it) and an address in no heap.
    for (const void* a : {static_cast<const void*>(nullptr), static_cast<const void*>(&ptr_twinbox)}) {
        for (int32_t g = 0; g < 14; g++) {
            const auto [hex, chars] = rows(a, g);
            EXPECT_EQ(hex, std::string(64, '?'));
            std::string q;
            for (int32_t i = 0; i < 32; i++) q += "? ";
            EXPECT_EQ(chars, q);
        }
    }
}

TEST_F(MemoryEdit, AHeapsLastBytes)
{
    // The valid range stops at the heap's end: bytes past it show "??".
    int32_t offset = 0, size = 1 << 30;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(16, "test", __LINE__));
    zu_lowmem_getvalidaddress(block, &offset, &size);
    ASSERT_GT(size, 0);
    const uint8_t* last = block + offset + size - 5;  // five bytes before the heap's end
    const auto [hex, chars] = rows(last);
    EXPECT_EQ(hex.substr(10, 2), "??");
    EXPECT_NE(hex.substr(8, 2), "??");
    EXPECT_EQ(chars.substr(10, 2), "? ");
    zu_mem_deallocdebug(block, "test", __LINE__);
}

TEST_F(MemoryEdit, AddressText)
{
    char text[32];
    zu_winbox_memoryedittext(4096, text);
    EXPECT_STREQ(text, "0x00001000");
    zu_winbox_memoryedittext(uintptr_t(0x12345678abcdull), text);
    EXPECT_STREQ(text, "0x000012345678abcd");
    EXPECT_EQ(zu_winbox_memoryeditparse("4096"), uintptr_t(4096));
    EXPECT_EQ(zu_winbox_memoryeditparse("0x12345678abcd"), uintptr_t(0x12345678abcdull));
    EXPECT_EQ(zu_winbox_memoryeditparse("0b101"), uintptr_t(5));
    EXPECT_EQ(zu_winbox_memoryeditparse("-1"), ~uintptr_t(0));
    EXPECT_EQ(zu_winbox_memoryeditparse("nonsense"), uintptr_t(0));
}

// The window on address 0, as the script debugger opens it: every byte "??".
TEST_F(MemoryEdit, GoldenOnAddressZero)
{
    const Placed p = centred(298, 187);
    InputScript s;
    s.at(0, 0, 2).click(p.closex, p.closey);
    run(s, [&] { zu_winbox_memoryedit(nullptr); });
    golden(frames().back(), "memoryedit", 0x66c4a27b3aaaf4d3ull);
}

TEST_F(MemoryEdit, TypedAddressAndScroller)
{
    const Placed p = centred(298, 187);
    InputScript s;
    s.at(0, 0, 2);
    typeaddress(s, p, "4096");
    const size_t typed = s.size();
    s.click(p.ox + 2 * 287 + 10, p.oy + 2 * 14 + 154);
    s.at(0, 0, 2).click(p.closex, p.closey);
    run(s, [&] { zu_winbox_memoryedit(nullptr); });
    ASSERT_GT(frames().size(), typed);
    golden(frames()[typed - 1], "memoryedit_4096", 0x7ae34ff8cd25b447ull);
    golden(frames().back(), "memoryedit_4128", 0x5464833bf0cf3453ull);
}

TEST_F(MemoryEdit, TypedBlockAddressShowsItsBytes)
{
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(512, "test", __LINE__));
    for (int32_t i = 0; i < 512; i++) block[i] = uint8_t('a' + i % 26);
    char address[32];
    zu_winbox_memoryedittext(reinterpret_cast<uintptr_t>(block), address);
    const Placed p = centred(298, 187);
    InputScript s;
    s.at(0, 0, 2);
    typeaddress(s, p, address);
    s.at(0, 0, 2).click(p.closex, p.closey);
    run(s, [&] { zu_winbox_memoryedit(nullptr); });
    // The view's first row differs from the "??" of the first frame.
    const std::vector<uint8_t>& first = frames().front();
    const std::vector<uint8_t>& last = frames().back();
    int32_t differ = 0;
    for (int32_t y = p.oy + 33; y < p.oy + 33 + 10; y++)
        for (int32_t x = p.ox + 5; x < p.ox + 280; x++) differ += first[2 * (size_t(y) * SW + x)] != last[2 * (size_t(y) * SW + x)];
    EXPECT_GT(differ, 20);
    zu_mem_deallocdebug(block, "test", __LINE__);
}

TEST_F(MemoryEdit, QueuedAnswerClosesAtOnce)
{
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MEMORYEDIT, 0, nullptr);
    zu_winbox_memoryedit(nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MEMORYEDIT), 0);
}

}  // namespace
