/*
 * Exercises the document while it lives in memory: line edits, packing, scrambling, comparison,
 * conversion to and from buffers, and embedded bitmaps. Documents from make() or keep() go on a
 * list that TearDown frees, so a test must not free them itself. content() and texts() copy a
 * document into plain values that are compared with the expected ones. Packing is a hidden state
 * that most operations undo, so checks on the pack field have to come before calls that read or
 * change lines.
 */
#include <cstring>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_mem.h"
#include "zu_testfixture.h"
#include "zu_wbtexteditor.h"

namespace {

class TextEditorTest : public ZuTest {
protected:
    // Frees the collected documents before the base fixture is torn down. A pointer listed twice
    // would be freed twice.
    void TearDown() override
    {
        for (zu_ttexteditor* d : docs) zu_winbox_texteditorfree(d);
        ZuTest::TearDown();
    }
    // A document with these lines (extras: user word i, no bitmap).
    zu_ttexteditor* make(const std::vector<std::string>& lines)
    {
        zu_ttexteditor* d = zu_winbox_texteditornew();
        // Listed before the first insertion, so the document is released however the test ends.
        docs.push_back(d);
        for (size_t i = 0; i < lines.size(); i++)
            zu_winbox_texteditorinsertline(d, lines[i].c_str(), int32_t(i), -1, -1);
        return d;
    }
    // Takes over a document the library created, such as a copy, and returns the same pointer so
    // the call can sit inside an expression.
    zu_ttexteditor* keep(zu_ttexteditor* d)
    {
        docs.push_back(d);
        return d;
    }
    std::vector<zu_ttexteditor*> docs;
};

// Holds its own copy of the text, so a snapshot stays valid after the document is edited, packed
// or freed.
struct Line {
    std::string text;
    int32_t user, bitmap;
    bool operator==(const Line&) const = default;
};
// Lets a failed comparison print the lines instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Line& l) { return os << "{" << l.text << "," << l.user << "," << l.bitmap << "}"; }

std::vector<Line> content(zu_ttexteditor* d)
{
    std::vector<Line> v;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(d); i++) {
        char* t = nullptr;
        int32_t u = 0, b = 0;
        zu_winbox_texteditorgetline(d, &t, &u, &b, i);
        // Building a std::string from a null pointer is undefined, so a null text becomes a
        // visible marker that fails the comparison.
        v.push_back({t ? t : "<null>", u, b});
    }
    return v;
}

std::vector<std::string> texts(zu_ttexteditor* d)
{
    std::vector<std::string> v;
    for (const Line& l : content(d)) v.push_back(l.text);
    return v;
}

// The caller owns the bitmap until it is inserted; from then on the document frees it, unless it
// is deleted from the document again.
zu_tbitmap* picture(const char* name)
{
    zu_tbitmap* b = zu_bitmap_create(name, 4, 4, 16);
    zu_bitmap_drawbox(b, 0, 0, 4, 4, 255, 200, 100, 50, 0, 255, 255, 255, 255);
    return b;
}

TEST_F(TextEditorTest, LinesAreInsertedAndRemovedAtEveryPosition)
{
    zu_ttexteditor* d = make({"b", "c"});
    // Position 0 pushes "b" and "c" down; their user words 0 and 1 move with them.
    zu_winbox_texteditorinsertline(d, "a", 7, -1, 0);
    zu_winbox_texteditorinsertline(d, "d", 8, -1, 3);   // at the count: appends
    zu_winbox_texteditorinsertline(d, "x", 9, -1, 5);   // beyond: nothing
    zu_winbox_texteditorinsertline(d, "x", 9, -1, -2);  // nothing
    zu_winbox_texteditorinsertline(d, "e", 9, 0, -1);   // appends; no bitmap 0: -1
    EXPECT_EQ(content(d), (std::vector<Line>{{"a", 7, -1}, {"b", 0, -1}, {"c", 1, -1}, {"d", 8, -1}, {"e", 9, -1}}));

    zu_winbox_texteditordeleteline(d, 0);
    // Four lines are left after the first deletion, so index 3 is now "e", not "d".
    zu_winbox_texteditordeleteline(d, 3);
    zu_winbox_texteditordeleteline(d, 3);  // beyond the end now: nothing
    // For a deletion -1 is just out of range, while for an insertion it means append.
    zu_winbox_texteditordeleteline(d, -1);
    EXPECT_EQ(texts(d), (std::vector<std::string>{"b", "c", "d"}));

    // With three lines, position 3 is the end, so both blank lines are appended. The next call
    // puts one on top, which makes six lines in all.
    zu_winbox_texteditorinsertblock(d, 3, 2);
    zu_winbox_texteditorinsertblock(d, 0, 1);
    zu_winbox_texteditorinsertblock(d, 7, 1);  // beyond: nothing
    zu_winbox_texteditorinsertblock(d, 1, 0);  // no lines: nothing
    // Block lines are zero-filled: their bitmap field is 0, although no bitmap 0 exists, while an
    // insertion with text would have stored -1.
    EXPECT_EQ(content(d), (std::vector<Line>{{"", 0, 0}, {"b", 0, -1}, {"c", 1, -1}, {"d", 8, -1}, {"", 0, 0},
                                            {"", 0, 0}}));
    zu_winbox_texteditordeleteblock(d, 4, 3);  // runs past the end: nothing
    zu_winbox_texteditordeleteblock(d, 4, 2);
    zu_winbox_texteditordeleteblock(d, 0, 1);
    EXPECT_EQ(texts(d), (std::vector<std::string>{"b", "c", "d"}));

    zu_winbox_texteditorsetline(d, "C", 5, 3, 1);
    zu_winbox_texteditorsetline(d, "x", 5, 3, 3);  // beyond: nothing
    // The text and user word are stored, but bitmap 3 does not exist and becomes -1.
    EXPECT_EQ(content(d)[1], (Line{"C", 5, -1}));
    zu_winbox_texteditordeleteallline(d);
    EXPECT_EQ(zu_winbox_texteditorgetnbline(d), 0);
    EXPECT_EQ(d->nbextra, 0);
}

TEST_F(TextEditorTest, LinesAreCutAndOutOfRangeReadsGiveZeros)
{
    const std::string long1(600, 'z');
    zu_ttexteditor* d = make({long1});
    // A line slot has 512 bytes and the last one is kept for the terminating zero, so 511
    // characters remain.
    EXPECT_EQ(texts(d)[0], std::string(511, 'z'));
    // Starting values other than null and zero prove that the getter really writes its outputs for
    // a bad index.
    char* t = reinterpret_cast<char*>(1);
    int32_t u = 5, b = 5;
    zu_winbox_texteditorgetline(d, &t, &u, &b, 1);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(u + b, 0);
    zu_winbox_texteditorgetline(d, nullptr, nullptr, nullptr, 0);
    zu_winbox_texteditorgetline(nullptr, &t, &u, &b, 0);
    EXPECT_EQ(t, nullptr);
    zu_winbox_texteditorsetname(d, long1.c_str());
    EXPECT_EQ(std::string(zu_winbox_texteditorgetname(d)), std::string(511, 'z'));
    EXPECT_EQ(zu_winbox_texteditorgetname(nullptr), nullptr);
    EXPECT_EQ(zu_winbox_texteditorgetnbline(nullptr), 0);
}

TEST_F(TextEditorTest, PackingRoundTripsWithEveryMethod)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 40; i++) lines.push_back("line " + std::to_string(i * 7919) + std::string(size_t(i % 9), '#'));
    zu_ttexteditor* d = make(lines);
    zu_winbox_texteditorinsertbitmap(d, picture("pic"));
    // The bitmap has to be inserted first, otherwise index 0 would be stored as -1.
    zu_winbox_texteditorsetline(d, "with picture", -7, 0, 5);
    // Leave old characters behind a shortened line: packing clears them.
    char* t = nullptr;
    zu_winbox_texteditorgetline(d, &t, nullptr, nullptr, 6);
    std::strcpy(t, "ab");
    const std::vector<Line> before = content(d);
    for (int32_t m = 1; m <= 6; m++) {
        zu_winbox_texteditorcrunch(d, m);
        EXPECT_EQ(d->pack, m);
        // textsize is the stored size, so it must fall below the plain 20480 bytes once packed.
        EXPECT_LT(d->textsize, uint32_t(40 * 512));
        EXPECT_EQ(zu_winbox_texteditorgetnbline(d), 40);  // counting does not unpack
        EXPECT_EQ(d->pack, m);
        // Picks a different valid method, wrapping from 6 to 1, to go from one packed form
        // straight to another.
        zu_winbox_texteditorcrunch(d, m == 6 ? 1 : m + 1);  // another method repacks
        EXPECT_EQ(d->pack, m == 6 ? 1 : m + 1);
        zu_winbox_texteditorcrunch(d, 0);
        EXPECT_EQ(d->pack, 0);
        EXPECT_EQ(d->textsize, uint32_t(40 * 512));
        EXPECT_EQ(content(d), before) << "method " << m;
        for (int32_t i = 0; i < 40; i++) {
            // Looks at the raw slots, because content() stops at the first zero and would miss
            // leftovers.
            const char* l = static_cast<const char*>(d->line) + i * 512;
            const size_t n = std::strlen(l);
            for (size_t k = n; k < 512; k++) ASSERT_EQ(l[k], 0) << "line " << i;
        }
    }
    // The embedded bitmap was packed too (kind 11).
    EXPECT_EQ(zu_bitmap_getcrunch(zu_winbox_texteditorgetptrbitmap(d, 0)), 11);
    // A document without lines never packs; a method outside 0-6 does nothing.
    zu_ttexteditor* empty = make({});
    zu_winbox_texteditorcrunch(empty, 2);
    EXPECT_EQ(empty->pack, 0);
    zu_winbox_texteditorcrunch(d, 7);
    EXPECT_EQ(d->pack, 0);
}

TEST_F(TextEditorTest, OperationsUnpackFirst)
{
    zu_ttexteditor* d = make({"one", "two"});
    // Packs again before each step, since the operation before it left the document plain.
    const auto packed = [&] { zu_winbox_texteditorcrunch(d, 2); return d->pack == 2; };
    ASSERT_TRUE(packed());
    zu_winbox_texteditorinsertline(d, "zero", 0, -1, 0);
    EXPECT_EQ(texts(d), (std::vector<std::string>{"zero", "one", "two"}));
    ASSERT_TRUE(packed());
    zu_winbox_texteditordeleteblock(d, 0, 2);
    EXPECT_EQ(texts(d), std::vector<std::string>{"two"});
    ASSERT_TRUE(packed());
    // Copying also unpacks the source, not only the copy.
    zu_ttexteditor* c = keep(zu_winbox_texteditorcopy(d));
    EXPECT_EQ(d->pack, 0);
    EXPECT_EQ(zu_winbox_texteditorcmp(c, d), 0);
    ASSERT_TRUE(packed());
    char* buffer = nullptr;
    int32_t size = 0;
    zu_winbox_texteditorconverttobuffer(d, &buffer, &size);
    // The string is built from the returned size, so no terminating zero is needed. The buffer
    // belongs to the caller.
    EXPECT_EQ(std::string(buffer, size_t(size)), "two\n");
    zu_mem_deallocdebug(buffer, "test", __LINE__);
}

TEST_F(TextEditorTest, ScramblingRestoresWithTheSamePassword)
{
    zu_ttexteditor* d = make({"Hello, World!", "tab\there ~ \x7f\xc3 end", "", "0123456789"});
    const std::vector<Line> before = content(d);
    // Starts from a packed document to show that scrambling unpacks it first.
    zu_winbox_texteditorcrunch(d, 3);
    zu_winbox_texteditorencrypt(d, "s3cret");
    EXPECT_EQ(d->pack, 0);
    EXPECT_NE(content(d), before);
    zu_winbox_texteditordecrypt(d, "s3cret");
    EXPECT_EQ(content(d), before);
    zu_winbox_texteditorencrypt(d, "");
    EXPECT_EQ(content(d), before);

    // One password character of value v shifts the k-th changed character by
    // (k * v) mod 95 within 32-126; a tab and bytes of 127 and above stay and
    // do not count.
    zu_ttexteditor* e = make({"aaaa", "\t~\x80 "});
    zu_winbox_texteditorencrypt(e, "\x05");
    // With v = 5 the first 'a' (97) gives 65 + 5 = 70, plus 32 is 102, 'f'. The count k runs on
    // into the next line: '~' at k = 5 gives (94 + 25) mod 95 = 24, plus 32 is 56, '8'.
    auto shifted = [](int32_t x, int32_t k) { return char(((x - 32 + (k * 5) % 95) % 95) + 32); };
    EXPECT_EQ(texts(e)[0], std::string({shifted('a', 1), shifted('a', 2), shifted('a', 3), shifted('a', 4)}));
    EXPECT_EQ(texts(e)[1], std::string({'\t', shifted('~', 5), '\x80', shifted(' ', 6)}));
}

TEST_F(TextEditorTest, ComparisonLooksAtNamesCountsAndLines)
{
    zu_ttexteditor* a = make({"x", "y"});
    zu_ttexteditor* b = make({"x", "y"});
    EXPECT_EQ(zu_winbox_texteditorcmp(a, b), 0);
    zu_winbox_texteditorsetname(a, "Main");
    zu_winbox_texteditorsetname(b, "MAIN");
    EXPECT_EQ(zu_winbox_texteditorcmp(a, b), -1);
    EXPECT_EQ(zu_winbox_texteditorcmpcase(a, b), 0);
    // The user word stays 1, as make() set it, so only the case of the text differs.
    zu_winbox_texteditorsetline(b, "Y", 1, -1, 1);
    EXPECT_EQ(zu_winbox_texteditorcmpcase(a, b), 0);
    zu_winbox_texteditorsetline(b, "Y", 9, -1, 1);  // another user word
    EXPECT_EQ(zu_winbox_texteditorcmpcase(a, b), -1);
    // Brings the lines back in step, so that the bitmap count is the only difference left.
    zu_winbox_texteditorsetline(b, "y", 1, -1, 1);
    zu_winbox_texteditorinsertbitmap(b, picture("p"));
    EXPECT_EQ(zu_winbox_texteditorcmpcase(a, b), -1);  // bitmap counts differ
    zu_winbox_texteditorinsertbitmap(a, picture("q"));
    EXPECT_EQ(zu_winbox_texteditorcmpcase(a, b), 0);  // contents are not compared
    EXPECT_EQ(zu_winbox_texteditorcmp(a, nullptr), -1);
    EXPECT_EQ(zu_winbox_texteditorcmp(nullptr, nullptr), -1);
}

TEST_F(TextEditorTest, BuffersConvertBothWays)
{
    // The size is given apart from the bytes so that a case can stop early, as "abc" with size 2
    // does.
    struct C {
        std::string bytes;
        int32_t size;
        std::vector<std::string> lines;
    };
    // A carriage return is dropped, a final newline opens one more empty line, a zero byte ends
    // the text, and the excess of a long line is lost instead of wrapping.
    const C cases[] = {
        {"a\r\nb\n", 5, {"a", "b", ""}},
        {std::string("ab\0cd", 5), 5, {"ab"}},
        {"a\tb", 3, {"a\tb"}},
        {"abc", 2, {"ab"}},
        {"", 0, {}},
        {std::string(600, 'w') + "\nv", 602, {std::string(511, 'w'), "v"}},
    };
    for (const C& c : cases) {
        zu_ttexteditor* d = keep(zu_winbox_texteditorcreatefrombuffer(c.bytes.data(), c.size));
        EXPECT_EQ(texts(d), c.lines) << c.bytes;
        EXPECT_EQ(d->nbextra, d->nbline);
        EXPECT_EQ(d->extrasize, uint32_t(d->nbline * 8));
        // Both fields are expected to be -1, hence the sum of -2.
        for (const Line& l : content(d)) EXPECT_EQ(l.user + l.bitmap, -2);
    }
    EXPECT_EQ(zu_winbox_texteditorgetnbline(keep(zu_winbox_texteditorcreatefrombuffer(nullptr, 4))), 0);

    char* buffer = reinterpret_cast<char*>(1);
    int32_t size = 5;
    zu_winbox_texteditorconverttobuffer(make({"a", ""}), &buffer, &size);
    ASSERT_NE(buffer, nullptr);
    // Every line gets a newline, the last one too. Reading this buffer back would therefore give
    // one more empty line.
    EXPECT_EQ(std::string(buffer, size_t(size)), "a\n\n");
    zu_mem_deallocdebug(buffer, "test", __LINE__);
    zu_winbox_texteditorconverttobuffer(make({}), &buffer, &size);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(TextEditorTest, EmbeddedBitmapsAndTheLinesShowingThem)
{
    zu_ttexteditor* d = make({"a", "b", "c", "d"});
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, picture("zero")), 0);
    zu_tbitmap* one = picture("one");
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, one), 1);
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, picture("two")), 2);
    // The lines now show bitmaps 0, 1, 2 and 0. texts() passes a copy, so the setter does not read
    // from the slot it overwrites.
    for (int32_t i = 0; i < 4; i++) zu_winbox_texteditorsetline(d, texts(d)[size_t(i)].c_str(), 0, i % 3, i);
    zu_winbox_texteditorsetline(d, "d", 0, 3, 3);  // no bitmap 3
    zu_winbox_texteditorcrunch(d, 2);

    // Deleting bitmap 1 of 3: lines showing it lose it, later ones move down;
    // the bitmap itself stays the caller's.
    zu_winbox_texteditordeletebitmap(d, 1);
    EXPECT_EQ(zu_winbox_texteditorgetnbbitmap(d), 2);
    std::vector<int32_t> shown;
    for (const Line& l : content(d)) shown.push_back(l.bitmap);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, -1, 1, -1}));
    EXPECT_STREQ(zu_bitmap_getname(zu_winbox_texteditorgetptrbitmap(d, 1)), "two");
    // Deleting only detached the bitmap, so it must be freed here.
    zu_bitmap_free(one);
    zu_winbox_texteditordeletebitmap(d, 2);  // nothing
    EXPECT_EQ(zu_winbox_texteditorgetptrbitmap(d, 2), nullptr);
    EXPECT_EQ(zu_winbox_texteditorgetptrbitmap(d, -1), nullptr);

    // A bitmap of the same name in another case takes the slot; the old one
    // is freed. The very same bitmap inserted again stays.
    zu_tbitmap* two = picture("TWO");
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, two), 1);
    EXPECT_EQ(zu_winbox_texteditorgetptrbitmap(d, 1), two);
    // Replacing normally frees the old bitmap; doing so here would leave the slot pointing at
    // freed memory.
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, two), 1);
    EXPECT_EQ(zu_winbox_texteditorgetptrbitmap(d, 1), two);
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(d, nullptr), -1);
    EXPECT_EQ(zu_winbox_texteditorinsertbitmap(nullptr, nullptr), -1);

    // A copy copies the bitmaps.
    zu_ttexteditor* c = keep(zu_winbox_texteditorcopy(d));
    ASSERT_EQ(zu_winbox_texteditorgetnbbitmap(c), 2);
    // Both documents are freed in TearDown, so a shared bitmap would be freed twice.
    EXPECT_NE(zu_winbox_texteditorgetptrbitmap(c, 1), two);
    EXPECT_EQ(zu_winbox_texteditorcmp(c, d), 0);
}

TEST_F(TextEditorTest, StartupCursor)
{
    // The position belongs to no document: it is set and read without one.
    zu_winbox_texteditorsetstartupcursor(12, 34);
    int32_t column = 0, line = 0;
    zu_winbox_texteditorgetstartupcursor(&column, &line);
    EXPECT_EQ(column, 12);
    EXPECT_EQ(line, 34);
    zu_winbox_texteditorgetstartupcursor(nullptr, nullptr);
}

}  // namespace
