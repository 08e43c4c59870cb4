/*
 * Drives the help document writer through whole documents and checks what it leaves behind. A text
 * document and an HTML document can be open at once, and the same calls then feed both. The tests
 * follow one order: set colours and options, open, write, close, then read the finished files back
 * from the work folder. Line, page and index counts are read directly from the shared state
 * ptr_thelp, in places while the documents are still open. Full documents are compared with golden
 * files, smaller ones with strings written in the tests.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host_debug.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_help.h"
#include "zu_testfixture.h"

namespace {

class HelpTest : public ZuTest {
protected:
    static std::string readwork(const std::string& name)
    {
        // A file that cannot be opened gives an empty string, the same as an empty file, so a
        // missing document shows up as a failed comparison or search in the caller.
        std::ifstream f(zu_test_tmpdir() / "work" / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Compares with the golden file; ZU_UPDATE_GOLDEN=1 rewrites it.
    static void golden(const std::string& got, const std::string& file)
    {
        const std::filesystem::path p = std::filesystem::path(ZU_TEST_DATA_DIR) / file;
        // Only the first character of the variable is looked at. In this mode the function returns
        // before comparing, so a run that rewrites the golden files cannot fail on their content.
        if (const char* u = std::getenv("ZU_UPDATE_GOLDEN"); u && *u == '1') {
            std::ofstream(p, std::ios::binary) << got;
            return;
        }
        std::ifstream f(p, std::ios::binary);
        // The assertion leaves only this helper: the calling test goes on to its next golden file.
        ASSERT_TRUE(f.good()) << p;
        std::stringstream s;
        s << f.rdbuf();
        EXPECT_EQ(got, s.str()) << file;
    }
    static std::string htmlbody(const std::string& html)
    {
        // The marker is 17 characters long with its line feed, so the body starts right after the
        // body tag's line. Without the marker the whole text is returned, and a failed comparison
        // then shows all of it.
        const size_t at = html.find("alink=\"#000000\">\n");
        return at == std::string::npos ? html : html.substr(at + 17);
    }
};

// One document of each kind built from every kind of call, both checked
// against golden files, with the content file.
TEST_F(HelpTest, DocumentsMatchGoldenFiles)
{
    const char include[] = "first\tline\r\nsecond <line> & more\n";
    zu_filememory_directinstall("include.txt", include, sizeof(include) - 1);

    zu_help_setbackgroundcolor(255, 255, 255, 240);
    zu_help_setprintcolor(255, 0, 0, 0);  // default: normal text is highlighted
    zu_help_settitl0color(255, 0, 0, 128);
    zu_help_settitl1color(255, 128, 0, 0);
    zu_help_settitl2color(255, 0, 0, 0);  // default: level 2 titles are highlighted
    zu_help_setindexcolor(255, 0, 64, 0);
    zu_help_setcomntcolor(255, 0, 128, 0);
    zu_help_setcodescolor(255, 0, 0, 0);
    zu_help_setwarnghtmltag("<p class=\"warn\">", "</p>");
    zu_help_setflagcreateindex();
    zu_help_htmlsetcontent("content.kos");

    zu_help_textopen("manual.txt");
    zu_help_htmlopen("manual.html", "The \"Manual\" <1>");
    zu_help_titl0("Reference", 255, 0, 0, 0);
    zu_help_print("Plain text; with a <tag> & more.", 255, 0, 0, 0);
    zu_help_titl1("Files & names", 255, 0, 0, 0);
    zu_help_comnt("A comment in green", 255, 0, 0, 0);
    zu_help_codes("x = a[1] + 2;", 255, 0, 0, 0);
    zu_help_codes("red code", 255, 255, 0, 0);
    zu_help_warng("Take care", 255, 0, 0, 0);
    zu_help_titl2("Level \"two\"", 255, 0, 0, 0);
    zu_help_hline(255, 0, 0, 0);
    zu_help_pictr("pic<1>.png");
    zu_help_titl3("Last", 0, 10, 20, 30);
    zu_help_ifile("include.txt", 255, 0, 0, 0);
    zu_help_ifile("missing.txt", 255, 0, 0, 0);
    zu_help_phtml("<p>raw &amp; kept</p>");
    zu_help_textclose();
    zu_help_htmlclose();

    golden(readwork("manual.txt"), "help_manual.txt");
    golden(readwork("manual.html"), "help_manual.html");
    golden(readwork("content.kos"), "help_content.kos");
    // Read after both closes, so this is what stays set once no document is open.
    EXPECT_EQ(ptr_thelp.flags, 8);
    EXPECT_EQ(host::debugLines().size() >= 2, true);
}

TEST_F(HelpTest, EmptyTitleDefaultsAndAClosedDocumentWithoutTitles)
{
    zu_help_setflagcreateindex();
    zu_help_htmlopen("empty.html", "");
    zu_help_print("a b", 255, 0, 0, 0);  // stored print colour 0: not the default
    zu_help_htmlclose();
    const std::string html = readwork("empty.html");
    EXPECT_NE(html.find("<title>Html4.01</title>\n"), std::string::npos);
    // Even without a title the requested index gets its heading, followed by an empty list. The
    // space in "a b" becomes a non-breaking one.
    EXPECT_EQ(htmlbody(html),
              "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<font size=\"3\" color=\"#000000\">a&nbsp;b</font><br>\n"
              "<b><i><u><font size=\"4\" color=\"#000000\">\nDocument index\n</font></u></i></b><br><tt>\n"
              "</tt><br><br><br><br>\n</html>\n");
}

TEST_F(HelpTest, PagesTurnAfter63CountedLines)
{
    zu_help_textopen("pages.txt");
    zu_help_htmlopen("pages.html", "Pages");
    for (int32_t i = 0; i < 62; ++i) zu_help_print("x", 255, 0, 0, 0);
    // The counter is one ahead of the calls: 62 prints bring it to 63 and still on page 1. The
    // next counted line turns the page, which sets the counter to 0 and not back to 1.
    EXPECT_EQ(ptr_thelp.text.line, 63);
    EXPECT_EQ(ptr_thelp.text.page, 1);
    zu_help_warng("x", 255, 0, 0, 0);  // the 63rd
    EXPECT_EQ(ptr_thelp.text.line, 0);
    EXPECT_EQ(ptr_thelp.text.page, 2);
    EXPECT_EQ(ptr_thelp.html.line, 0);
    EXPECT_EQ(ptr_thelp.html.page, 2);
    // Titles, rules and pictures add lines without turning the page.
    zu_help_titl1("T", 255, 0, 0, 0);
    zu_help_hline(255, 0, 0, 0);
    zu_help_pictr("p.png");
    for (int32_t i = 0; i < 6; ++i) zu_help_titl2("T", 255, 0, 0, 0);
    // Nine calls since the turn gave 15 lines in the text and 18 in the HTML, so a call may add
    // several lines and the two counters must be kept apart.
    EXPECT_EQ(ptr_thelp.text.line, 15);
    EXPECT_EQ(ptr_thelp.html.line, 18);
    EXPECT_EQ(ptr_thelp.html.page, 2);
    zu_help_textclose();
    zu_help_htmlclose();
    // The page of a title goes into its index entry.
    const std::string text = readwork("pages.txt");
    EXPECT_NE(text.find("    T ......"), std::string::npos);
    EXPECT_NE(text.find("... 2\n"), std::string::npos);
}

TEST_F(HelpTest, LineBreakingAndIndexEntries)
{
    zu_help_textopen("b.txt");
    zu_help_htmlopen("b.html", "B");
    const std::string nospace(300, 'a');
    zu_help_print(nospace.c_str(), 0, 1, 2, 3);
    std::string words;
    for (int32_t i = 0; i < 40; ++i) words += "word,";
    zu_help_print(words.c_str(), 0, 1, 2, 3);
    const std::string seventy(70, 't');
    zu_help_titl0(seventy.c_str(), 0, 1, 2, 3);
    zu_help_titl3("abc", 0, 1, 2, 3);
    // An assertion, because the checks below read the entries' memory directly.
    ASSERT_EQ(ptr_thelp.text.nbindex, 2);
    EXPECT_EQ(std::string(static_cast<const char*>(ptr_thelp.text.index)), "  " + seventy + " .. 1");
    // Entries lie 512 bytes apart, so this is the second one. It starts with the title's level
    // digit, and dots fill it to column 58: 5 characters of "3abc " and 53 dots, then ". 1".
    EXPECT_EQ(std::string(static_cast<const char*>(ptr_thelp.html.index) + 512),
              "3abc " + std::string(53, '.') + ". 1");
    EXPECT_EQ(std::string(static_cast<const char*>(ptr_thelp.html.index) + 512).size(), 58u + 3u);
    zu_help_htmlclose();
    zu_help_textclose();
    const std::string body = htmlbody(readwork("b.html"));
    const size_t first = body.find("<br>\n");
    EXPECT_EQ(body.substr(0, first).find("<br>"), std::string::npos);  // 300 characters, no break
    // 160 characters written, then the comma of "word," number 33 breaks.
    const std::string second = body.substr(first + 5, body.find("<br>\n", first + 5) - first - 5);
    EXPECT_NE(second.find(std::string(",<br>word")), std::string::npos);
    // Words are 5 characters long, so number 33 starts 32 * 5 = 160 characters after the first and
    // its comma is 4 further on. Measuring from the first word keeps the font tag out of the sum.
    EXPECT_EQ(second.find(",<br>"), second.find("word,") + 32 * 5 + 4);
}

TEST_F(HelpTest, ClosingWhatIsNotOpenAndReopening)
{
    zu_help_textclose();
    zu_help_htmlclose();
    zu_help_print("nowhere", 255, 0, 0, 0);
    EXPECT_EQ(ptr_thelp.flags, 0);

    zu_help_htmlopen("one.html", "One");
    zu_help_titl1("kept", 255, 0, 0, 0);
    zu_help_htmlopen("two.html", "Two");  // the first is closed as it stands
    // The title of the first document must not reach the index of the second.
    EXPECT_EQ(ptr_thelp.html.nbindex, 0);
    zu_help_htmlclose();
    EXPECT_NE(readwork("one.html").find("kept"), std::string::npos);
    // Only an explicit close writes the end tag; being replaced by another document does not.
    EXPECT_EQ(readwork("one.html").find("</html>"), std::string::npos);
    EXPECT_NE(readwork("two.html").find("</html>"), std::string::npos);
}

TEST_F(HelpTest, DocumentNamesStayInsideTheWorkRoot)
{
    zu_help_htmlopen("../escape.html", "x");
    zu_help_print("x", 255, 0, 0, 0);
    zu_help_htmlclose();
    zu_help_textopen("/tmp/zu_help_escape.txt");
    zu_help_textclose();
    // The work folder lies directly in the temporary folder, so this is where "../" would lead
    // from it.
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "escape.html"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/zu_help_escape.txt"));
}

}  // namespace
