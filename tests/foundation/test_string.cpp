// zu_string: 8-bit/16-bit modes, conversions between them, operators.
#include <cstddef>
#include <cstring>
#include <string>

#include "zu_string.h"
#include "zu_testfixture.h"

namespace {

// Checks zu_string in its two modes, where text is held as 8-bit or as 16-bit units, and what
// happens when the two meet in a copy, an append or a comparison. Tests build a 16-bit operand
// with wide, which converts an 8-bit text, and read results back through s8 or u16 as standard
// strings. In assignments and appends the receiving string keeps its mode and the other text is
// converted to fit it. Copy construction is the exception, since it takes the source's mode.
class StringTest : public ZuTest {};

// Right only for a string in 16-bit mode: both getters return the same address, so nothing here
// stops an 8-bit text from being read as 16-bit units.
std::u16string u16(const zu_string& s) { return std::u16string(s.getunicodebuffer()); }
std::string s8(const zu_string& s) { return std::string(s.getstrbuffer()); }

zu_string wide(const char* text)
{
    zu_string s(text);
    s.converttounicode();
    return s;
}

TEST_F(StringTest, LayoutAndDefaultState)
{
    zu_string s;
    EXPECT_EQ(s.isunicode(), 0);
    EXPECT_EQ(s.getsize(), 0);
    EXPECT_EQ(static_cast<void*>(s.getstrbuffer()), static_cast<void*>(&s));
    EXPECT_EQ(static_cast<void*>(s.getunicodebuffer()), static_cast<void*>(&s));
    // Room for 511 units and a terminator at two bytes each is 1024 bytes, which leaves 4 for the
    // rest of the object.
    EXPECT_EQ(sizeof(zu_string), 1028u);

    zu_string n(static_cast<const char*>(nullptr));
    EXPECT_EQ(n.getsize(), 0);
    zu_string np(static_cast<const zu_string*>(nullptr));
    EXPECT_EQ(np.isunicode(), 0);
    EXPECT_EQ(np.getsize(), 0);
}

TEST_F(StringTest, ConvertToUnicodeWidensOnceAndNeverNarrows)
{
    zu_string s("abc\xE9");
    s.converttounicode();
    EXPECT_EQ(s.isunicode(), 1);
    EXPECT_EQ(s.getsize(), 4);
    // The byte 0xE9 has to become 0x00E9; sign extension of a negative char would give 0xFFE9.
    EXPECT_EQ(u16(s), u"abc\u00e9");
    s.converttounicode();
    EXPECT_EQ(s.isunicode(), 1);
    EXPECT_EQ(u16(s), u"abc\u00e9");

    // A full 511-character text widens whole.
    std::string big(511, 'w');
    zu_string b(big.c_str());
    b.converttounicode();
    EXPECT_EQ(u16(b), std::u16string(511, u'w'));
}

TEST_F(StringTest, CopyConstructorTakesTheModeAssignmentKeepsIt)
{
    zu_string w = wide("Wide");
    zu_string c(w);
    EXPECT_EQ(c.isunicode(), 1);
    EXPECT_EQ(u16(c), u"Wide");
    zu_string cp(&w);
    EXPECT_EQ(cp.isunicode(), 1);

    // An 8-bit string assigned a 16-bit one narrows each unit to its low byte.
    zu_string w321 = wide("x");
    w321.getunicodebuffer()[0] = 321;
    zu_string narrow("old text");
    narrow = w321;
    EXPECT_EQ(narrow.isunicode(), 0);
    // 321 is 256 + 65, so the low byte is 65, the letter A; nothing of "old text" is left behind.
    EXPECT_EQ(s8(narrow), "A");

    // A 16-bit string assigned an 8-bit one widens it.
    zu_string target = wide("old");
    target = zu_string("new\xE9");
    EXPECT_EQ(target.isunicode(), 1);
    EXPECT_EQ(u16(target), u"new\u00e9");

    target.copy("c");
    EXPECT_EQ(u16(target), u"c");
    target = "lit";
    EXPECT_EQ(u16(target), u"lit");
    target.copy(static_cast<const char*>(nullptr));
    EXPECT_EQ(target.getsize(), 0);

    zu_string self("same");
    zu_string& alias = self;
    self = alias;
    EXPECT_EQ(s8(self), "same");
}

TEST_F(StringTest, AppendConvertsTheOtherTextFirst)
{
    zu_string w = wide("caf");
    w += "\xE9";
    EXPECT_EQ(u16(w), u"caf\u00e9");
    w += zu_string("!");
    w += 12;
    w.append(-3);
    EXPECT_EQ(u16(w), u"caf\u00e9!12-3");

    zu_string n("n:");
    zu_string other = wide("ab");
    // 0x142 keeps only its low byte 0x42, B, so each append of other adds "aB"; the 7 follows and
    // the null adds nothing.
    other.getunicodebuffer()[1] = 0x100 + 'B';
    n.append(other);
    n.append(&other);
    n.appenddec(7);
    n.append(static_cast<const zu_string*>(nullptr));
    EXPECT_EQ(s8(n), "n:aBaB7");

    // Appending a string to itself joins two copies.
    zu_string d("ab");
    // The source ends where the writing begins: a copy that ran until it met the terminator would
    // overwrite it first and not stop.
    d += d;
    EXPECT_EQ(s8(d), "abab");
    zu_string dw = wide("xy");
    dw.append(dw);
    EXPECT_EQ(u16(dw), u"xyxy");
}

TEST_F(StringTest, AppendToAFullStringChangesNothing)
{
    std::string full(511, 'f');
    zu_string s(full.c_str());
    s += "more";
    s += 5;
    EXPECT_EQ(s.getsize(), 511);
    EXPECT_EQ(s8(s), full);

    zu_string w(full.c_str());
    w.converttounicode();
    w += wide("more");
    EXPECT_EQ(w.getsize(), 511);
    EXPECT_EQ(u16(w), std::u16string(511, u'f'));
}

TEST_F(StringTest, CompareAndFindInEitherMode)
{
    zu_string hello("Hello");
    zu_string upper("HELLO");
    EXPECT_TRUE(hello == upper);
    EXPECT_FALSE(hello != upper);
    // The -1 says only that the texts differ: e (101) is above E (69), so an ordering would give
    // 1.
    EXPECT_EQ(hello.cmp(&upper), -1);
    EXPECT_EQ(hello.cmpcase(&upper), 0);
    EXPECT_TRUE(hello == "hELLo");
    EXPECT_TRUE(hello != "help");

    zu_string abc("abc");
    zu_string b = wide("b");
    EXPECT_EQ(abc.find(&b), 1);
    zu_string wabc = wide("abc");
    zu_string b8("c");
    EXPECT_EQ(wabc.find(&b8), 2);
    EXPECT_EQ(wabc.cmp(&abc), 0);
    EXPECT_EQ(abc.cmp(&wabc), 0);
    zu_string abd("abd");
    EXPECT_EQ(wabc.cmpcase(&abd), -1);
    EXPECT_EQ(abd.cmpcase(&wabc), 1);
    EXPECT_EQ(abc.cmp(nullptr), -1);
    EXPECT_EQ(abc.find(nullptr), -1);

    // 16-bit strings rank units from 128 up after ASCII; 8-bit ones before.
    zu_string e8("\xE9");
    zu_string a8("a");
    // As a signed byte 0xE9 is -23, below a (97); as the 16-bit unit further down it is 233, above
    // it. The receiver's mode decides.
    EXPECT_EQ(e8.cmpcase(&a8), -1);
    zu_string e16 = wide("\xE9");
    EXPECT_EQ(e16.cmpcase(&a8), 1);
}

TEST_F(StringTest, IntOperators)
{
    zu_string w = wide("x");
    w = -12;
    EXPECT_EQ(w.isunicode(), 1);
    EXPECT_EQ(u16(w), u"-12");
    EXPECT_TRUE(w == -12);
    zu_string seven("7");
    EXPECT_TRUE(seven == 7);
    EXPECT_TRUE(seven != 8);
    zu_string n;
    // A literal 0 is an int first, so this writes the digit rather than taking the null-pointer
    // route to an empty string.
    n = 0;
    EXPECT_EQ(s8(n), "0");
    EXPECT_TRUE(wide("7") == 7);
}

TEST_F(StringTest, PlusReturnsANewStringInThisMode)
{
    zu_string a("file");
    zu_string r = a + ".txt";
    EXPECT_EQ(s8(a), "file");
    EXPECT_EQ(s8(r), "file.txt");
    EXPECT_EQ(r.isunicode(), 0);

    zu_string w = wide("na");
    zu_string rw = w + "m\xE9";
    EXPECT_EQ(rw.isunicode(), 1);
    EXPECT_EQ(u16(rw), u"nam\u00e9");
    EXPECT_EQ(u16(w), u"na");
}

TEST_F(StringTest, ClearInEitherMode)
{
    zu_string s("text");
    s.clear();
    EXPECT_EQ(s.getsize(), 0);
    zu_string w = wide("text");
    w.clear();
    EXPECT_EQ(w.getsize(), 0);
    EXPECT_EQ(w.isunicode(), 1);
}

TEST_F(StringTest, HeapObjectsGoThroughTheAllocator)
{
    zu_string* p = new zu_string("heap");
    p->converttounicode();
    *p += "!";
    EXPECT_EQ(u16(*p), u"heap!");
    delete p;
}

}  // namespace
