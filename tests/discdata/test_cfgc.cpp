// The key-file compiler: the nested source format, its flattening into the
// element-tree key scheme, the compiled files' bytes and the refused sources.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zu_cfgc.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace test_cfgc {

// Follows a key-file source to the disc: zu_cfgc_parse flattens nested elements into an ordered
// list of keys, zu_cfgc_compile turns the keys into a field file's bytes, and the field reader
// loads those bytes back. Two checks stand apart from the compiler and must stay so to be worth
// anything: View builds the key names by itself, and nodechunk lays out the expected bytes.
// Refused sources are checked by file, line and reason. The collecting test writes its own source
// folders under the temporary directory, and the last test compiles the sources of the disc.
class CfgcTest : public ZuTest {};

using Keys = std::vector<std::pair<std::string, std::string>>;

// Plain pairs can be compared as a whole with a braced list, order included, since the order of
// the keys is part of the format.
Keys flat(const std::vector<zu_cfgckey>& keys)
{
    Keys out;
    for (const zu_cfgckey& k : keys) out.emplace_back(k.name, k.value);
    return out;
}

// For sources that must parse. A refusal is reported with its text and gives an empty list, so the
// caller's comparison fails too.
Keys parsed(const std::string& text)
{
    zu_cfgcresult r = zu_cfgc_parse(text, "test.cfgs");
    EXPECT_TRUE(r.ok) << r.error.text();
    return flat(r.keys);
}

// ---- a reader of the element-tree scheme, written apart from the compiler ----

// One set of sibling elements over a loaded field, read the way the
// framework's element views read a key file.
struct View {
    // Borrowed: the views made from one another share the field, so it is freed only after the
    // last of them has been read.
    zu_tfield* field;
    std::string prefix;  // empty for the root
    // Which sibling the view reads. The caller moves it, and both text() and children() follow it.
    int index = 0;
    int count = 1;

    // An attribute of the root is its own key. Below the root the sibling's number goes between
    // the prefix and the attribute: prefix Object2Anim, index 1 and "name" give Object2Anim1name.
    std::string key(const std::string& attribute) const
    {
        return prefix.empty() ? attribute : prefix + std::to_string(index) + attribute;
    }
    std::string text(const std::string& attribute) const
    {
        // An absent key needs its own text here, as a std::string cannot be made from a null
        // pointer and an empty one would look like a key with an empty value.
        const char* v = zu_field_getnamedkeyvalue(field, key(attribute).c_str());
        return v ? v : "<missing>";
    }
    View children(const std::string& name) const
    {
        // The count belongs to the parent, so its key is built with the parent's index: from
        // Object at index 2, the count of Anim is read from Object2ChildCountAnim. The child view
        // then has the prefix Object2Anim and starts at its first sibling.
        const int n = zu_field_getnamedkeyint(field, key("ChildCount" + name).c_str(), -1);
        return {field, prefix.empty() ? name : prefix + std::to_string(index) + name, 0, n};
    }
};

// The file's field, read back through the field reader.
zu_tfield* loadbytes(const std::string& bytes)
{
    static const char* name = "readback.cfgb";
    // The loader reads by file name, so the bytes are put in memory as a file for the length of
    // the load. They must stay alive until the uninstall, which the caller's reference ensures.
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
    zu_tfield* f = zu_field_load(name);
    // Frees the name for the next call. The returned field is read after this, when the caller's
    // bytes may be gone too; the caller releases it with zu_field_free.
    zu_filememory_uninstall(name);
    return f;
}

std::string compiled(const std::string& text)
{
    zu_cfgcresult r = zu_cfgc_parse(text, "test.cfgs");
    EXPECT_TRUE(r.ok) << r.error.text();
    std::string why;
    // The compiler signals failure by returning no bytes and filling in the reason, since even a
    // small field file has a header.
    std::string bytes = zu_cfgc_compile(r.keys, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return bytes;
}

// ---- the chunks a compiled file must hold ----

void put32(std::string& b, uint32_t v)
{
    // Low byte first whatever the machine, as the file stores its numbers: 8194, which is 0x2002,
    // becomes 02 20 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(char(uint8_t(v >> (8 * i))));
}

std::string chunk(const char* tag, const std::string& body)
{
    std::string b(tag, 4);
    // The size counts the chunk's own header, four bytes of tag and four of size. A chunk around
    // one 32-bit number therefore says 12, and an empty one says 8.
    put32(b, uint32_t(body.size() + 8));
    return b + body;
}

// Fills a fixed-width text with NUL bytes up to its width. The text must not be longer than the
// width, because memcpy copies all of it; the parser's limits of 63 and 127 characters leave at
// least one NUL in the widths 64 and 128.
std::string padded(const std::string& s, size_t width)
{
    std::string b(width, '\0');
    std::memcpy(b.data(), s.data(), s.size());
    return b;
}

// The NODE chunk of the keys: each key's name, value, empty control, id 0,
// colour 0 and an empty nested field.
std::string nodechunk(const Keys& keys)
{
    std::string body;
    // The number of keys comes before the keys themselves and is not part of any chunk of its own.
    put32(body, uint32_t(keys.size()));
    for (const auto& [name, value] : keys) {
        std::string zero;
        put32(zero, 0);
        // The order of the six chunks is part of the format. With their headers they take 72 + 136
        // + 72 + 12 + 12 + 8 = 312 bytes for each key, however short its name and value are.
        body += chunk("KEY_", padded(name, 64)) + chunk("VALU", padded(value, 128)) + chunk("CTRL", padded("", 64)) +
                chunk("IDEN", zero) + chunk("COLO", zero) + chunk("FIEL", "");
    }
    return chunk("NODE", body);
}

TEST_F(CfgcTest, FlatteningFollowsTheElementTreeScheme)
{
    const std::string source =
        "# Three widgets; the third has two animations\n"
        "Version = 3\n"
        "Object {\n"
        "    classname = WGLabel\n"
        "}\n"
        "Object {\n"
        "    classname = WGImage\n"
        "}\n"
        "Object {\n"
        "    classname = WGButton\n"
        "    Anim {\n"
        "        name = Fade\n"
        "    }\n"
        "    Anim {\n"
        "        name = Slide\n"
        "        Step { at = 0 }\n"
        "    }\n"
        "}\n";
    // The one-line element is the same as its body on lines of its own.
    std::string fixed = source;
    // 15 is the length of the one-line element that is replaced, so the two must change together.
    fixed.replace(fixed.find("Step { at = 0 }"), 15, "Step {\n at = 0\n }");
    const Keys keys = parsed(source);
    EXPECT_EQ(parsed(fixed), keys);
    // A count key stands where the first child of its name appears and already holds the total:
    // ChildCountObject is 3 ahead of Object0, although two more objects follow in the source. Each
    // name at each level has its own numbering from 0.
    const Keys expected = {{"Version", "3"},
                           {"ChildCountObject", "3"},
                           {"Object0classname", "WGLabel"},
                           {"Object1classname", "WGImage"},
                           {"Object2classname", "WGButton"},
                           {"Object2ChildCountAnim", "2"},
                           {"Object2Anim0name", "Fade"},
                           {"Object2Anim1name", "Slide"},
                           {"Object2Anim1ChildCountStep", "1"},
                           {"Object2Anim1Step0at", "0"}};
    EXPECT_EQ(keys, expected);
    // One-line elements: empty, or one attribute (quotes and comments as on any line).
    EXPECT_EQ(parsed("Empty { }\nLeaf { a = \"x } # y\" }  # c\nLeaf {}\n"),
              (Keys{{"ChildCountEmpty", "1"}, {"ChildCountLeaf", "2"}, {"Leaf0a", "x } # y"}}));

    // Read back through the scheme from the compiled file: the tree of the source.
    zu_tfield* f = loadbytes(compiled(fixed));
    ASSERT_NE(f, nullptr);
    View root{f, "", 0, 1};
    EXPECT_EQ(root.text("Version"), "3");
    View objects = root.children("Object");
    ASSERT_EQ(objects.count, 3);
    const char* classes[] = {"WGLabel", "WGImage", "WGButton"};
    for (objects.index = 0; objects.index < 3; objects.index++)
        EXPECT_EQ(objects.text("classname"), classes[objects.index]);
    // The loop left the index at 3, past the last object. It has to be set before children() is
    // called, since the child view's prefix is fixed at that moment.
    objects.index = 2;
    View anims = objects.children("Anim");
    ASSERT_EQ(anims.count, 2);
    EXPECT_EQ(anims.text("name"), "Fade");
    anims.index = 1;
    EXPECT_EQ(anims.text("name"), "Slide");
    View steps = anims.children("Step");
    ASSERT_EQ(steps.count, 1);
    EXPECT_EQ(steps.text("at"), "0");
    // The reader looks names up without regard to case.
    EXPECT_EQ(zu_field_getnamedkeyint(f, "childcountobject", -1), 3);
    objects.index = 0;
    // The first object has no Anim, and no count key was written for it, yet the count must read
    // as 0.
    EXPECT_EQ(objects.children("Anim").count, 0);
    zu_field_free(f);
}

TEST_F(CfgcTest, ValuesLinesAndCommentsAsWritten)
{
    // The first two lines end in CR LF, and the carriage return must not end up in a value.
    // Unquoted values lose the spaces around them and the comment; quoted ones keep both spaces
    // and hash signs. Inside quotes a backslash resolves only before a quote or another backslash,
    // so the \n of the third line stays two characters.
    const Keys keys = parsed(
        "  Plain =   spaced out value   # a comment\r\n"
        "Quoted = \"a value, with # and  spaces \"\r\n"
        "Escaped = \"say \\\"hi\\\" \\\\ \\n\"\n"
        "Empty =\n"
        "EmptyQuoted = \"\"\n"
        "Tight=1\n"
        "\tTabbed\t=\t2\t\n"
        "\n"
        "   # only a comment\n"
        "Path = levels/Beach\n"
        "Last = no newline at the end");
    const Keys expected = {{"Plain", "spaced out value"},
                           {"Quoted", "a value, with # and  spaces "},
                           {"Escaped", "say \"hi\" \\ \\n"},
                           {"Empty", ""},
                           {"EmptyQuoted", ""},
                           {"Tight", "1"},
                           {"Tabbed", "2"},
                           {"Path", "levels/Beach"},
                           {"Last", "no newline at the end"}};
    EXPECT_EQ(keys, expected);
    // Printed flat and parsed again: the same keys.
    zu_cfgcresult r = zu_cfgc_parse(
        "Object {\n a = \"x # \\\" y\"\n Child {\n b = \\\\\n }\n}\nc = 1\n", "test.cfgs");
    ASSERT_TRUE(r.ok) << r.error.text();
    // The printed text has no elements left, only names such as Object0a, so parsing it must not
    // number anything again. The value with a space, a hash sign and a quote comes back whole only
    // if the printer quotes and escapes it.
    EXPECT_EQ(parsed(zu_cfgc_print(r.keys)), flat(r.keys));
    // The limits are the field's buffers: 63 and 127 characters are kept whole.
    const std::string name(63, 'N'), value(127, 'v');
    // The 64th and 128th bytes of those buffers hold the closing NUL. One character more in either
    // is refused, as the next test shows.
    EXPECT_EQ(parsed(name + " = " + value + "\n"), (Keys{{name, value}}));
}

TEST_F(CfgcTest, BadSourcesGiveTheirLineAndReason)
{
    // One character over the limit each. The limit holds for the flattened name, not the written
    // one: in the table below a 50-letter attribute two elements deep gets Object0Object0 in
    // front, 14 characters, and at 64 is refused.
    const std::string longname(64, 'K');
    const std::string longvalue(128, 'v');
    const struct {
        const char* what;
        // A std::string and not a plain pointer, so that the case with a NUL byte can carry it in
        // the middle with the help of an explicit length.
        std::string text;
        // The line to look at, counted from 1. An element left open is reported where it opens and
        // not at the end of the file; a key given twice is reported at its second place, with the
        // first named in the reason. A generated count key counts as given on the line of the
        // element that makes it.
        int line;
        const char* reason;
    } cases[] = {
        {"name too long", "A = 1\n" + longname + " = 1\n", 2, "is longer than 63 characters"},
        {"flattened name too long", "Object {\n  Object {\n    " + std::string(50, 'a') + " = 1\n  }\n}\n", 3,
         "is longer than 63 characters"},
        {"value too long", "A = " + longvalue + "\n", 1, "value of \"A\" is longer than 127 characters"},
        {"quoted value too long", "\n\nA = \"" + longvalue + "\"\n", 3, "longer than 127"},
        {"duplicate differing in case", "Fov = 60\nLevelFile = x\nFOV = 90\n", 3,
         "\"FOV\" is given twice (first on line 1"},
        {"duplicate made by flattening", "Object0classname = a\nObject {\n  classname = b\n}\n", 3,
         "\"Object0classname\" is given twice"},
        {"count key given by hand", "ChildCountObject = 1\nObject {\n}\n", 2, "\"ChildCountObject\" is given twice"},
        {"unclosed brace", "A = 1\nObject {\n  B = 2\n  Child {\n  }\n", 2, "the element \"Object\" is not closed"},
        {"stray brace", "A = 1\n}\n", 2, "a \"}\" that closes no element"},
        {"text after a brace", "Object {\n} x\n", 2, "text after \"}\""},
        {"text after an opening brace", "A = 1\nObject { a = 1\n}\n", 2, "text after \"{\""},
        {"two attributes on one line", "Object { Child { a = 1 } }\n", 1, "at most one \"Key = value\""},
        {"a brace alone in a one-line element", "Object { } }\n", 1, "at most one"},
        {"bad one-line attribute", "Object { \"a\" }\n", 1, "expected"},
        {"unclosed quote", "A = \"open\n", 1, "the quote is not closed"},
        {"text after the quote", "A = \"a\" b\n", 1, "text after the closing quote"},
        {"no statement", "A = 1\njust words\n", 2, "expected \"Key = value\", \"Name {\" or \"}\""},
        {"no name", "= 1\n", 1, "expected"},
        {"name with a quote", "A\"b = 1\n", 1, "expected"},
        {"NUL byte", std::string("A = 1\nB = x\0y\n", 13), 2, "a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zu_cfgcresult r = zu_cfgc_parse(c.text, "cfg/config/Bad.cfgs");
        ASSERT_FALSE(r.ok);
        // A refusal hands back none of the keys read before the fault, so no caller can compile
        // half a file.
        EXPECT_TRUE(r.keys.empty());
        EXPECT_EQ(r.error.file, "cfg/config/Bad.cfgs");
        EXPECT_EQ(r.error.line, c.line);
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.reason;
        // rfind with position 0 looks at the start alone: the text must begin with the file, the
        // line and a colon.
        EXPECT_EQ(r.error.text().rfind("cfg/config/Bad.cfgs:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST_F(CfgcTest, DiscNamesStayInsideTheirRoot)
{
    // An empty disc name means the source is refused. That covers names that climb out of the root
    // or start from another one, backslashes, an extension other than .cfgs, and a file with
    // nothing before its extension.
    const struct {
        const char* source;
        const char* disc;
    } cases[] = {
        {"config/WiiGame.cfgs", "config/WiiGame.cfgb"},
        {"levels/Beach/Particles.cfgs", "levels/Beach/Particles.cfgb"},
        {"Top.cfgs", "Top.cfgb"},
        {"../Escape.cfgs", ""},
        {"config/../../Escape.cfgs", ""},
        {"/etc/Escape.cfgs", ""},
        {"C:/Escape.cfgs", ""},
        {"config\\Escape.cfgs", ""},
        {"config/Notes.txt", ""},
        {".cfgs", ""},
        {"config/.cfgs", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_cfgc_discname(c.source), c.disc) << c.source;
}

void writefile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement and can be collected right after.
    std::ofstream(p, std::ios::binary) << text;
}

TEST_F(CfgcTest, SourcesOfBothRootsAndTheirClashes)
{
    const fs::path top = zu_test_tmpdir() / "cfgc";
    const fs::path data = top / "data", work = top / "work", outside = top / "outside";
    writefile(data / "cfg/config/WiiGame.cfgs", "BuildGUIFromCfg = 0\n");
    writefile(data / "cfg/levels/Menu/Particles.cfgs", "PARTICLES_COUNT = 0\n");
    writefile(data / "cfg/config/Notes.txt", "not a source\n");
    writefile(work / "cfg/config/Music/Music.cfgs", "MUSIC_COUNT = 0\n");
    zu_cfgcsources found = zu_cfgc_collect(data, work);
    ASSERT_TRUE(found.ok) << found.error.text();
    std::vector<std::string> names;
    // Both names go into one string, so a single comparison checks the pairing, the order and the
    // number of sources.
    for (const zu_cfgcsource& s : found.sources) names.push_back(s.shown + " -> " + s.discname);
    // Notes.txt is left out for its extension. A source from the second root is shown with
    // WORK_DIR in front, so that messages tell the roots apart, but its disc name carries no trace
    // of the root.
    EXPECT_EQ(names, (std::vector<std::string>{"WORK_DIR/cfg/config/Music/Music.cfgs -> config/Music/Music.cfgb",
                                               "cfg/config/WiiGame.cfgs -> config/WiiGame.cfgb",
                                               "cfg/levels/Menu/Particles.cfgs -> levels/Menu/Particles.cfgb"}));
    // Either root may be missing.
    EXPECT_TRUE(zu_cfgc_collect(top / "none", top / "none").ok);

    // The same disc name from both roots, even in another case.
    writefile(work / "cfg/config/wiigame.cfgs", "BuildGUIFromCfg = 1\n");
    found = zu_cfgc_collect(data, work);
    ASSERT_FALSE(found.ok);
    // The blame falls on the file of the second root, and the reason names the one from the first.
    EXPECT_EQ(found.error.file, "WORK_DIR/cfg/config/wiigame.cfgs");
    EXPECT_NE(found.error.reason.find("also made by cfg/config/WiiGame.cfgs"), std::string::npos)
        << found.error.reason;
    // With the clash still there the next call would have two faults to report, and the check of
    // its exact text could meet the wrong one.
    fs::remove(work / "cfg/config/wiigame.cfgs");

    // A source that leads out of the data folder through a link.
    writefile(outside / "Secret.cfgs", "Key = outside\n");
    std::error_code ec;
    // The link itself lies inside the data folder under an ordinary name, so only following it
    // shows that the source is elsewhere. The error code keeps a system that refuses links from
    // throwing; the test stops with the message instead.
    fs::create_symlink(outside / "Secret.cfgs", data / "cfg/config/Secret.cfgs", ec);
    ASSERT_FALSE(ec) << ec.message();
    found = zu_cfgc_collect(data, work);
    ASSERT_FALSE(found.ok);
    EXPECT_EQ(found.error.text(), "cfg/config/Secret.cfgs:0: the name \"config/Secret.cfgs\" leaves the data folder");
}

// ---- golden files ----

// FNV-1a, 64 bits, as the disc tools' lists give a file's hash.
std::string hash(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    // The bytes must be unsigned: a plain char may be negative, and the exclusive or would then
    // change the upper bits of the hash as well.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char text[17];
    // The zeros in front are kept so that the text always has 16 digits; the second golden hash
    // begins with one.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

struct Golden {
    const char* what;
    std::string source;
    Keys keys;        // the NODE chunk's keys, in order
    size_t size;      // the file
    const char* hash; // the file's hash
};

TEST_F(CfgcTest, GoldenBytesOfCompiledFiles)
{
    // The sizes follow from the 312 bytes of each key and 74 bytes around them: 386 for one key,
    // 74 + 4 x 312 = 1322 for four, and 74 + 5 x 312 = 1634 for five.
    const Golden cases[] = {
        {"a flat file", "# The framework's settings\nBuildGUIFromCfg = 0\n", {{"BuildGUIFromCfg", "0"}}, 386, "7644e033b3a85b4e"},
        {"an element tree with grandchildren",
         "Object {\n  classname = WGImage\n  Anim {\n    name = Fade\n  }\n}\n",
         {{"ChildCountObject", "1"},
          {"Object0classname", "WGImage"},
          {"Object0ChildCountAnim", "1"},
          {"Object0Anim0name", "Fade"}},
         1322,
         "01930d29c14d0a56"},
        {"the movies' list in file order",
         "MOVIE_COUNT = 2\nMovie1 = movies/Logo.vid\nMemory1 = 1\nMovie2 = movies/Intro.vid\nMemory2 = 0\n",
         {{"MOVIE_COUNT", "2"},
          {"Movie1", "movies/Logo.vid"},
          {"Memory1", "1"},
          {"Movie2", "movies/Intro.vid"},
          {"Memory2", "0"}},
         1634,
         "7105f369e7c2ee5f"},
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.what);
        const std::string bytes = compiled(g.source);
        // A FIEL chunk over the whole file, of version 8194, holding the keys' NODE chunk.
        ASSERT_GE(bytes.size(), 28u);
        EXPECT_EQ(bytes.substr(0, 4), "FIEL");
        std::string whole;
        put32(whole, uint32_t(bytes.size()));
        EXPECT_EQ(bytes.substr(4, 4), whole);
        std::string vers;
        put32(vers, 8194);
        // The version comes right after the 8-byte file header and fills 12 bytes, its own header
        // and one number.
        EXPECT_EQ(bytes.substr(8, 12), chunk("VERS", vers));
        const std::string node = nodechunk(g.keys);
        // Looked for anywhere in the file, as its offset is not spelled out here.
        EXPECT_NE(bytes.find(node), std::string::npos);
        EXPECT_EQ(bytes.size(), g.size);
        // The hash covers the bytes that none of the checks above compare. Any deliberate change
        // of the format changes it, and the new value has to be entered in the table.
        EXPECT_EQ(hash(bytes), g.hash);
    }
}

// The sources in data/cfg all compile, and the movies' list keeps its order.
TEST_F(CfgcTest, TheDiscSourcesCompile)
{
    // The second root does not exist, which the collector accepts, so only the sources in the data
    // folder are looked at.
    zu_cfgcsources found = zu_cfgc_collect(ZU_DISC_SOURCE_DIR, zu_test_tmpdir() / "nowork");
    ASSERT_TRUE(found.ok) << found.error.text();
    // Without this an empty folder would let the loop below pass with nothing compiled.
    ASSERT_FALSE(found.sources.empty());
    for (const zu_cfgcsource& s : found.sources) {
        std::ifstream in(s.path, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        zu_cfgcresult r = zu_cfgc_parse(text, s.shown);
        ASSERT_TRUE(r.ok) << r.error.text();
        std::string why;
        EXPECT_FALSE(zu_cfgc_compile(r.keys, &why).empty()) << s.shown << ": " << why;
        // Two movies make 1 + 2 x 2 = 5 keys. The checks go by position and not by name, so they
        // fail if the keys are sorted or regrouped; the count is asserted first because the keys
        // are then indexed directly.
        if (s.discname == "config/Movies.cfgb") {
            // MOVIE_COUNT, then a file and a memory flag per movie.
            ASSERT_EQ(r.keys.size(), 5u);
            EXPECT_EQ(r.keys[0].name, "MOVIE_COUNT");
            EXPECT_EQ(r.keys[0].value, "2");
            EXPECT_EQ(r.keys[1].value, "movies/Logo.vid");
            EXPECT_EQ(r.keys[3].value, "movies/Intro.vid");
            for (size_t i : {2u, 4u}) EXPECT_TRUE(r.keys[i].value == "0" || r.keys[i].value == "1");
        }
    }
}

}  // namespace test_cfgc
