// Field tokenizer and text line readers.
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kosline.h"
#include "zu_testfixture.h"
#include "zu_wbtexteditor.h"

namespace {

class TokenizerTest : public ZuTest {};

// One call of a field tokenizer. The code gives the separator in front of the field: 32 for a
// blank or an opening parenthesis, 44 for a comma, 0 for none. A quoted field adds 128, so 160 is
// 128 + 32 and 172 is 128 + 44. -1 means that no such field was found.
struct FieldCase {
    // The first word ends at a blank, but after it only commas part the fields and unquoted blanks
    // are dropped, so field 1 of "a b c" is "bc".
    const char* line;
    // Fields count from 0. A run of commas collapses, so field 1 of "a,,b" is "b", yet an empty
    // quoted argument counts: field 2 of name("","") is empty with code 172.
    int32_t n;
    const char* text;  // expected field (ignored when code is -1)
    // Parentheses must close for the last field to count: "name(3, 4" gives 3 as field 1 but -1
    // for field 2, and "name(ab)cd" gives -1 for field 1.
    int32_t code;
};

// Each case: the 8-bit tokenizer, and the 16-bit one on the widened line
// (which only differs on '#').
const FieldCase kFields[] = {
    // separators: runs of spaces and commas, codes 0, 32, 44
    {"  go   there , now", 0, "go", 32},
    {"  go   there , now", 1, "there", 32},
    {"  go   there , now", 2, "now", 44},
    {"  go   there , now", 3, "", -1},
    {"a,,b", 1, "b", 44},
    {"a b c", 1, "bc", 32},
    {", x", 0, "", -1},
    {"", 0, "", -1},
    {"   ", 0, "", -1},
    {"int2limit,0,10,0,10", 0, "int2limit", 0},
    {"int2limit,0,10,0,10", 4, "10", 44},
    {"int2limit,0,10,0,10", 5, "", -1},
    // the text form: parentheses after the first word, quoted arguments
    {"name(\"3\",\"int1\")", 0, "name", 0},
    {"name(\"3\",\"int1\")", 1, "3", 160},
    {"name(\"3\",\"int1\")", 2, "int1", 172},
    {"name(\"3\",\"int1\")", 3, "", -1},
    {"name()", 1, "", -1},
    {"name(\"\")", 1, "", 160},
    {"name(\"\",\"\")", 2, "", 172},
    {"name ( 3 , int1 )", 1, "3", 32},
    {"name ( 3 , int1 )", 2, "int1", 44},
    {"name(3, 4", 1, "3", 32},
    {"name(3, 4", 2, "", -1},   // no closing parenthesis
    {"name(ab)cd", 1, "", -1},  // text after the closing parenthesis
    // quotes: separators and comment marks inside, doubled quotes, unclosed
    {"x(\"a,b\", c)", 1, "a,b", 160},
    {"x(\"a,b\", c)", 2, "c", 44},
    {"x(\"a\"\"b\",'c''d')", 1, "a\"b", 160},
    {"x(\"a\"\"b\",'c''d')", 2, "c'd", 172},
    {"x(\"it's\", 'say \"hi\"')", 2, "say \"hi\"", 172},
    {"x(\"a ; b // c\")", 1, "a ; b // c", 160},
    {"x(\"abc", 1, "", -1},
    // comments end the line, also behind the closing parenthesis
    {"a;b", 0, "a", 0},
    {"a;b", 1, "", -1},
    {"x(1,2) ; note", 2, "2", 44},
    {"x(1,2) // note", 2, "2", 44},
    {"x(1,2) /* note */", 2, "2", 44},
    {"// all", 0, "", -1},
    {"a/b c", 0, "a/b", 0},
};

std::u16string widen(const std::string& s)
{
    std::u16string w;
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a 0xFFxx
    // unit.
    for (unsigned char c : s) w.push_back(char16_t(c));
    return w;
}

std::string narrow(const char16_t* s)
{
    std::string n;
    // Only the low byte of each unit survives, so this suits text below 256; tests with larger
    // units compare u16strings instead.
    for (; *s; ++s) n.push_back(char(*s));
    return n;
}

TEST_F(TokenizerTest, FieldTable)
{
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(std::string(c.line) + " / field " + std::to_string(c.n));
        char out[512];
        // Filling the buffer with z makes a missing terminator show up as trailing letters in the
        // comparison.
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(zu_kos_getfield(out, c.line, c.n), c.code);
        if (c.code != -1) {
            EXPECT_STREQ(out, c.text);
        }

        char16_t wout[512];
        std::u16string wline = widen(c.line);
        EXPECT_EQ(zu_kos_unicodegetfield(wout, wline.c_str(), c.n), c.code);
        if (c.code != -1) {
            EXPECT_EQ(narrow(wout), c.text);
        }
    }
}

TEST_F(TokenizerTest, HashIsACommentOnlyIn8BitText)
{
    char out[512];
    // The 8-bit line ends at the hash, which leaves only field 0. The 16-bit tokenizer goes on,
    // drops the blank after the hash and returns "#b" as field 1.
    EXPECT_EQ(zu_kos_getfield(out, "a # b, c", 1), -1);
    char16_t wout[512];
    std::u16string w = widen("a # b, c");
    EXPECT_EQ(zu_kos_unicodegetfield(wout, w.c_str(), 1), 32);
    EXPECT_EQ(narrow(wout), "#b");
    EXPECT_EQ(zu_kos_unicodegetfield(wout, w.c_str(), 2), 44);
    EXPECT_EQ(narrow(wout), "c");
}

TEST_F(TokenizerTest, CharactersAbove127AndLongLines)
{
    char out[512];
    // 16-bit units above 255 are ordinary characters.
    const char16_t line[] = {u'k', u'(', 0x4e2d, 0x6587, u',', u'"', 0x00e9, u'"', u')', 0};
    char16_t wout[512];
    EXPECT_EQ(zu_kos_unicodegetfield(wout, line, 1), 32);
    EXPECT_EQ(std::u16string(wout), std::u16string({0x4e2d, 0x6587}));
    EXPECT_EQ(zu_kos_unicodegetfield(wout, line, 2), 172);
    EXPECT_EQ(std::u16string(wout), std::u16string({0x00e9}));

    // A line of 511 characters: the field is copied whole; the destination
    // never takes more than 511.
    std::string l = "k " + std::string(509, 'v');
    // "k " and 509 letters make exactly 511 characters, the most that fits a 512-character buffer
    // with its terminator.
    EXPECT_EQ(zu_kos_getfield(out, l.c_str(), 1), 32);
    EXPECT_EQ(std::string(out), std::string(509, 'v'));
}

TEST_F(TokenizerTest, NullArguments)
{
    char out[512] = "x";
    // A null line still empties the destination. A null destination and a negative field number
    // are refused with -1 too, although the line "a" does hold a field 0.
    EXPECT_EQ(zu_kos_getfield(out, nullptr, 0), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(zu_kos_getfield(nullptr, "a", 0), -1);
    EXPECT_EQ(zu_kos_getfield(out, "a", -1), -1);
}

// ---- line readers ----

enum class Reader { raw8, line8, raw16, line16, vraw8, vline8, vraw16, vline16 };

// Reads every line of the bytes with one reader (file readers through a named
// memory file); the trailing entry "<end>" marks the final -1.
std::vector<std::string> readAll(Reader r, const std::string& bytes)
{
    std::vector<std::string> lines;
    const int32_t end = int32_t(bytes.size());
    int32_t handle = -1;
    // These four readers take a file handle; the other four read the bytes straight from memory
    // and leave the handle at -1.
    const bool file = r == Reader::raw8 || r == Reader::line8 || r == Reader::raw16 || r == Reader::line16;
    if (file) {
        zu_filememory_directinstall("lines.txt", bytes.data(), end);
        handle = zu_file_open("lines.txt", nullptr, 1);
        EXPECT_GE(handle, 0);
    }
    // The position carries over from call to call: each reader starts there and moves it on, so it
    // must not be reset inside the loop.
    int32_t pos = 0;
    // The limit keeps a reader that never returns -1 from hanging the test; its list then lacks
    // "<end>" and the comparison fails.
    for (int guard = 0; guard < 100; ++guard) {
        char b8[512];
        char16_t b16[512];
        int32_t rc = 0;
        bool wide = false;
        switch (r) {
            case Reader::raw8: rc = zu_kos_readrawline(handle, end, b8, &pos); break;
            case Reader::line8: rc = zu_kos_readline(handle, end, b8, &pos); break;
            case Reader::raw16: rc = zu_kos_unicodereadrawline(handle, end, b16, &pos); wide = true; break;
            case Reader::line16: rc = zu_kos_unicodereadline(handle, end, b16, &pos); wide = true; break;
            case Reader::vraw8: rc = zu_kos_readvirtualrawline(bytes.data(), end, b8, &pos); break;
            case Reader::vline8: rc = zu_kos_readvirtualline(bytes.data(), end, b8, &pos); break;
            case Reader::vraw16: rc = zu_kos_unicodereadvirtualrawline(bytes.data(), end, b16, &pos); wide = true; break;
            case Reader::vline16: rc = zu_kos_unicodereadvirtualline(bytes.data(), end, b16, &pos); wide = true; break;
        }
        if (rc == -1) {
            // The buffers are not initialised, so a zero here means the reader itself emptied its
            // output when it refused.
            EXPECT_EQ(wide ? int(b16[0]) : int(b8[0]), 0);
            lines.push_back("<end>");
            break;
        }
        lines.push_back(wide ? narrow(b16) : std::string(b8));
    }
    if (file) zu_file_close(handle);
    return lines;
}

// Little-endian 16-bit bytes of an 8-bit text.
std::string utf16(const std::string& s)
{
    // The low byte comes first and a zero byte follows, so "ab" becomes four bytes. Appending one
    // more character to the result leaves half a unit at the end.
    std::string b;
    for (unsigned char c : s) {
        b.push_back(char(c));
        b.push_back(0);
    }
    return b;
}

// The raw cases drop carriage returns and turn a tab into a blank, and the memory one drops a zero
// byte as well. The line8 reader also strips comments, and there a carriage return discards
// everything up to the line feed: "a\rb\nc" gives "a" and "c".
struct LineCase {
    Reader reader;
    // A std::string can carry zero bytes, which the 16-bit texts need; literals with a zero inside
    // are built with an explicit length.
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TokenizerTest, LineReaderTable)
{
    // 600 characters split into 511 and 89. A split happens before the line feed is seen, so
    // exactly 511 characters plus a line feed give the full line and then an empty one. A dropped
    // carriage return counts as well, so 510 characters with "\r\n" do the same.
    const std::string longline = std::string(600, 'x');
    const std::vector<LineCase> cases = {
        // carriage returns, no final line feed, tabs, zero bytes
        {Reader::raw8, "a\r\nb", {"a", "b", "<end>"}},
        {Reader::vraw8, "a\r\nb", {"a", "b", "<end>"}},
        {Reader::raw8, "a\tb\n\nc", {"a b", "", "c", "<end>"}},
        {Reader::vraw8, std::string("a\0b\n", 4), {"ab", "<end>"}},
        {Reader::raw8, "", {"<end>"}},
        // 511-character splits: dropped characters count too
        {Reader::raw8, longline + "\ny", {std::string(511, 'x'), std::string(89, 'x'), "y", "<end>"}},
        {Reader::vraw8, std::string(511, 'x') + "\ny", {std::string(511, 'x'), "", "y", "<end>"}},
        {Reader::raw8, std::string(510, 'x') + "\r\n", {std::string(510, 'x'), "", "<end>"}},
        // comments of every form
        {Reader::line8, "x = \"a;b\" ; comment", {"x = \"a;b\" ", "<end>"}},
        {Reader::line8, "y = 1 /* one */ + 2", {"y = 1  + 2", "<end>"}},
        {Reader::line8, "// all\nz", {"", "z", "<end>"}},
        {Reader::line8, "a # b\n'#' # c", {"a ", "'#' ", "<end>"}},
        {Reader::line8, "a ; b */ c", {"a  c", "<end>"}},
        {Reader::line8, "\"a//b\" // c\n'x/*y' /*z", {"\"a//b\" ", "'x/*y' ", "<end>"}},
        {Reader::line8, "a */*b\nc", {"a *", "c", "<end>"}},
        {Reader::line8, "a\rb\nc", {"a", "c", "<end>"}},
        {Reader::line8, "/* open\nnext", {"", "next", "<end>"}},
        {Reader::vline8, "a // b # c ; d\ne", {"a // b # c ", "e", "<end>"}},
        {Reader::vline8, "\"a;b\";c", {"\"a;b\"", "<end>"}},
        // 16-bit: '#' kept by the file reader, odd byte at the end ignored
        {Reader::line16, utf16("a # b ; c\nd // e"), {"a # b ", "d ", "<end>"}},
        {Reader::raw16, utf16("ab\r\nc") + "X", {"ab", "c", "<end>"}},
        {Reader::vraw16, utf16("ab\r\nc") + "X", {"ab", "c", "<end>"}},
        {Reader::vline16, utf16("a # b ; c\nd"), {"a # b ", "d", "<end>"}},
        {Reader::raw16, "X", {"<end>"}},
        {Reader::vraw16, utf16(longline), {std::string(511, 'x'), std::string(89, 'x'), "<end>"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(readAll(cases[i].reader, cases[i].bytes), cases[i].lines);
    }
}

// The reader over a file's bytes in memory gives the file reader's lines,
// positions and refusals, call by call, from any starting position.
TEST_F(TokenizerTest, BufferReaderReadsAsTheFileReader)
{
    // The texts mix comments, quotes, a zero byte and lines beyond 511 characters. The empty one
    // also makes size - 1 equal to -1, so both readers meet a negative end.
    const std::vector<std::string> texts = {
        "",
        "x = \"a;b\" ; comment\ny = 1 /* one */ + 2\n// all\nz",
        "a # b\n'#' # c\na ; b */ c\n\"a//b\" // c\n'x/*y' /*z\na */*b\nc\r\nd\te\n",
        std::string("a\0b\n\n/* open\nnext", 17),
        std::string(600, 'x') + "\ny\n" + std::string(511, 'w') + "\n",
        "wbeditor_resourcetype(3)\nwbeditor_text(\"a, \"\"b\"\" ; c\")\n\nwbeditor_end()\n\n",
    };
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string& bytes = texts[t];
        const int32_t size = int32_t(bytes.size());
        zu_filememory_directinstall("lines.txt", bytes.data(), size);
        const int32_t handle = zu_file_open("lines.txt", nullptr, 1);
        ASSERT_GE(handle, 0);
        // Whole ranges and shortened ones, from the start and from inside.
        for (const int32_t end : {size, size - 1, size / 2})
            for (const int32_t start : {0, 1, size / 3, end, end + 1, -1}) {
                SCOPED_TRACE("text " + std::to_string(t) + " end " + std::to_string(end) + " start " +
                             std::to_string(start));
                // Each reader moves its own position, so comparing the two after every call
                // catches a difference at the line where it first appears.
                int32_t fpos = start, bpos = start;
                for (int guard = 0; guard < 100; ++guard) {
                    // Starting both buffers with a question mark tells a reader that empties its
                    // output from one that leaves it untouched.
                    char fline[512] = "?", bline[512] = "?";
                    const int32_t frc = zu_kos_readline(handle, end, fline, &fpos);
                    const int32_t brc = zu_kos_readbufferline(bytes.data(), end, bline, &bpos);
                    EXPECT_EQ(brc, frc);
                    EXPECT_STREQ(bline, fline);
                    EXPECT_EQ(bpos, fpos);
                    // Either reader's refusal ends the walk.
                    if (frc != 0 || brc != 0) break;
                }
            }
        zu_file_close(handle);
    }
}

TEST_F(TokenizerTest, SixteenBitUnitsAbove255)
{
    // Low bytes come first: 2d 4e is 0x4E2D and 87 65 is 0x6587, followed by a line feed and the
    // letter A. The length 8 is given because the text holds zero bytes.
    const std::string bytes = std::string("\x2d\x4e\x87\x65\n\0\x41\0", 8);
    int32_t pos = 0;
    char16_t line[512];
    ASSERT_EQ(zu_kos_unicodereadvirtualrawline(bytes.data(), 8, line, &pos), 0);
    EXPECT_EQ(std::u16string(line), std::u16string({0x4e2d, 0x6587}));
    // Positions count bytes, not characters: two characters and the line feed take 3 * 2 = 6, and
    // the A stays unread.
    EXPECT_EQ(pos, 6);
}

TEST_F(TokenizerTest, PositionsAndRefusals)
{
    const char text[] = "one\ntwo";
    char line[512] = "junk";
    // Index 4 is the "t" of "two", just after the line feed. With no further line feed, the line
    // ends at the limit 7 and the position stops there.
    int32_t pos = 4;
    EXPECT_EQ(zu_kos_readvirtualrawline(text, 7, line, &pos), 0);
    EXPECT_STREQ(line, "two");
    EXPECT_EQ(pos, 7);
    // at or past the end, a negative position, a null source: -1, position kept
    EXPECT_EQ(zu_kos_readvirtualrawline(text, 7, line, &pos), -1);
    EXPECT_EQ(pos, 7);
    pos = -3;
    EXPECT_EQ(zu_kos_readvirtualline(text, 7, line, &pos), -1);
    EXPECT_EQ(pos, -3);
    pos = 0;
    EXPECT_EQ(zu_kos_readvirtualrawline(nullptr, 7, line, &pos), -1);
    EXPECT_STREQ(line, "");

    // A file reader whose end lies past the file's size meets a failed read:
    // -1, an empty buffer, the position reached written back.
    zu_filememory_directinstall("short.txt", "ab", 2);
    const int32_t h = zu_file_open("short.txt", nullptr, 1);
    ASSERT_GE(h, 0);
    pos = 0;
    // The end claims 10 bytes but the file has 2. The "ab" already read is thrown away, and
    // position 3 counts the two good reads and the one that failed.
    EXPECT_EQ(zu_kos_readrawline(h, 10, line, &pos), -1);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(pos, 3);
    zu_file_close(h);
}

TEST_F(TokenizerTest, DocumentReader)
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    const char* texts[] = {"speed(3) ; x", "", "\t// c", "a /* b */ c"};
    // Inserting at the current line count appends, which keeps the texts in array order.
    for (const char* t : texts) zu_winbox_texteditorinsertline(doc, t, -1, -1, zu_winbox_texteditorgetnbline(doc));
    std::vector<std::string> got;
    char line[512];
    // Here the position is a line index. An empty line still returns 0, so the loop stops only
    // when the document runs out.
    int32_t index = 0;
    while (zu_kos_readwbtexteditorline(doc, line, &index) == 0) got.push_back(line);
    // Comment stripping leaves the blanks around a comment in place, and the tab before the third
    // line's comment becomes one blank.
    EXPECT_EQ(got, (std::vector<std::string>{"speed(3) ", "", " ", "a  c"}));
    // The refused call leaves the index at 4, the number of lines, and empties the buffer.
    EXPECT_EQ(index, 4);
    EXPECT_STREQ(line, "");
    zu_winbox_texteditorfree(doc);
}

}  // namespace
