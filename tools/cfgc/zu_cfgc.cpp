/*
 * Turns key source text into a flat list of keys, and that list into the bytes of a compiled field
 * file. Parsing goes line by line: run cuts the text, statement decides what a line is, and open
 * and close move a stack of elements whose top supplies the prefix for new keys. The first failure
 * stores its line and reason and ends the parse. Compiling takes the parsed keys through a named
 * memory file and reads them back before the bytes are handed out. A separate part walks two
 * source roots and gives each accepted source its own disc name.
 */
#include "zu_cfgc.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <unordered_map>

#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_toolkit.h"

namespace fs = std::filesystem;

namespace {

// Folds A to Z only, whatever the C locale. Other bytes, such as those of UTF-8 text, stay as they
// are, so two names that differ in the case of an accented letter count as different.
std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}


bool space(char c) { return c == ' ' || c == '\t'; }

// A byte that may stand in a name.
bool namebyte(char c)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative and fail the
    // 0x20 test, whereas here it may stand in a name.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
    return c != '=' && c != '{' && c != '}' && c != '"' && c != '#';
}

// Nothing but blanks and a comment from position p on.
bool restempty(const std::string& s, size_t p)
{
    while (p < s.size() && space(s[p])) p++;
    return p == s.size() || s[p] == '#';
}

// Where the line's comment starts (a "#" outside quotes), or its end.
size_t commentstart(const std::string& s, size_t p)
{
    bool quoted = false;
    for (; p < s.size(); p++) {
        // A backslash inside quotes takes the next byte with it. In "a\"#b" # c the escaped quote
        // does not end the quoting, so the first # stays text and the second one starts the
        // comment.
        if (quoted && s[p] == '\\' && p + 1 < s.size()) {
            p++;
        } else if (s[p] == '"') {
            quoted = !quoted;
        } else if (s[p] == '#' && !quoted) {
            break;
        }
    }
    return p;
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) b++;
    while (e > b && space(s[e - 1])) e--;
    return s.substr(b, e - b);
}

struct Children {
    std::string name;   // the spelling of the first child
    int count = 0;
    // An index and not a pointer, because keys grows while the element is open and may move its
    // entries.
    size_t countkey;    // index of its ChildCount key
};

// One open element on the stack. Its prefix goes in front of the names of its attributes and
// children; the bottom entry is the file's root, with an empty prefix. The line is kept to report
// an element that is still open at the end.
struct Element {
    std::string name;
    std::string prefix;
    int line = 0;
    std::vector<Children> children;
};

// The state of one parse. A successful run leaves seen and keys filled, so each source needs an
// object of its own.
class Compiler {
public:
    explicit Compiler(const std::string& file) : file(file) {}

    bool run(const std::string& text);

    std::vector<zu_cfgckey> keys;
    zu_cfgcerror error;

private:
    bool fail(int line, const std::string& reason)
    {
        error = {file, line, reason};
        return false;
    }
    bool statement(const std::string& s, int line, bool inner = false);
    bool addkey(const std::string& name, const std::string& value, int line);
    bool open(const std::string& name, int line);
    void close();

    std::string file;
    std::vector<Element> stack;
    std::unordered_map<std::string, int> seen;  // lower-case key name -> its line
};

// Both counts and attributes are appended here, so the limits and the duplicate test cover them
// alike. The name is the flattened one: a short attribute can still be refused when it sits deep
// inside nested elements. A refusal leaves keys as it was.
bool Compiler::addkey(const std::string& name, const std::string& value, int line)
{
    if (name.size() > ZU_CFGC_MAXNAME)
        return fail(line, "the key name \"" + name + "\" is longer than " + std::to_string(ZU_CFGC_MAXNAME) +
                              " characters");
    if (value.size() > ZU_CFGC_MAXVALUE)
        return fail(line, "the value of \"" + name + "\" is longer than " + std::to_string(ZU_CFGC_MAXVALUE) +
                              " characters");
    // On a duplicate, emplace keeps the old entry, which still holds the line of the first use.
    // This also catches two statements that flatten alike: a root attribute Object0x clashes with
    // the attribute x of the first Object.
    auto [it, fresh] = seen.emplace(lower(name), line);
    if (!fresh)
        return fail(line, "the key \"" + name + "\" is given twice (first on line " + std::to_string(it->second) +
                              ", names compare without regard to case)");
    keys.push_back({name, value, line});
    return true;
}

// Opens a child of the element on top of the stack. The first child of a name adds a count key
// with an empty value, which close fills in; a later one finds that record and takes the next
// number. For the third Object of the root, count goes from 2 to 3 and the prefix becomes Object2.
bool Compiler::open(const std::string& name, int line)
{
    // Growing the stack can invalidate this reference, so the child's prefix is built before the
    // push_back.
    Element& parent = stack.back();
    std::string key = lower(name);
    auto found = std::find_if(parent.children.begin(), parent.children.end(),
                              [&](const Children& c) { return lower(c.name) == key; });
    if (found == parent.children.end()) {
        if (!addkey(parent.prefix + "ChildCount" + name, "", line)) return false;
        parent.children.push_back({name, 0, keys.size() - 1});
        found = parent.children.end() - 1;
    }
    int index = found->count++;
    Element child;
    child.name = name;
    // Uses the spelling of the first child: after an Object, an element written object gets the
    // prefix Object1, in line with the one count key they share.
    child.prefix = parent.prefix + found->name + std::to_string(index);
    child.line = line;
    stack.push_back(std::move(child));
    return true;
}

// The counts of an element's children are known when it closes.
void Compiler::close()
{
    for (const Children& c : stack.back().children) keys[c.countkey].value = std::to_string(c.count);
    stack.pop_back();
}

// Handles one line without its line end or, with inner set, the text between the braces of a
// one-line element. Since inner refuses braces as statements, the recursion goes one level deep.
// Blank and comment lines succeed without making a key.
bool Compiler::statement(const std::string& s, int line, bool inner)
{
    static const char* oneline = "a one-line element holds at most one \"Key = value\"";
    size_t p = 0;
    while (p < s.size() && space(s[p])) p++;
    if (p == s.size() || s[p] == '#') return true;
    if (s[p] == '}') {
        if (inner) return fail(line, oneline);
        if (!restempty(s, p + 1)) return fail(line, "text after \"}\"");
        // The bottom entry is the root, which has no brace of its own and is closed by run.
        if (stack.size() == 1) return fail(line, "a \"}\" that closes no element");
        close();
        return true;
    }
    size_t start = p;
    while (p < s.size() && namebyte(s[p])) p++;
    std::string name = s.substr(start, p - start);
    while (p < s.size() && space(s[p])) p++;
    if (name.empty() || p == s.size() || (s[p] != '=' && s[p] != '{'))
        return fail(line, "expected \"Key = value\", \"Name {\" or \"}\"");
    if (s[p] == '{') {
        if (inner) return fail(line, oneline);
        // "Name {" opens a body of lines; "Name { }" and "Name { Key = value }"
        // are whole elements on one line.
        std::string body = trimmed(s.substr(p + 1, commentstart(s, p + 1) - (p + 1)));
        if (body.empty()) return open(name, line);
        if (body.back() != '}') return fail(line, "text after \"{\" (a body starts on the next line)");
        // Takes off the last brace only. For Leaf { Key = "a}" } the body becomes Key = "a}", and
        // the brace inside the quotes stays part of the value.
        body = trimmed(body.substr(0, body.size() - 1));
        if (!open(name, line)) return false;
        // The element is already open, so the inner statement sees its prefix: Leaf { Key = 1 } at
        // the root gives ChildCountLeaf and then Leaf0Key.
        if (!body.empty() && !statement(body, line, true)) return false;
        close();
        return true;
    }
    p++;
    while (p < s.size() && space(s[p])) p++;
    std::string value;
    if (p < s.size() && s[p] == '"') {
        p++;
        bool closed = false;
        while (p < s.size()) {
            char c = s[p++];
            if (c == '"') {
                closed = true;
                break;
            }
            // A backslash before any other character is kept, so "C:\dir" yields all six
            // characters.
            if (c == '\\' && p < s.size() && (s[p] == '"' || s[p] == '\\')) c = s[p++];
            value += c;
        }
        if (!closed) return fail(line, "the quote is not closed");
        if (!restempty(s, p)) return fail(line, "text after the closing quote");
    } else {
        // Without quotes the first # ends the value, even with no blank before it: Key = a#b gives
        // a. Nothing after the = gives an empty value, which is accepted.
        size_t end = s.find('#', p);
        value = trimmed(s.substr(p, end == std::string::npos ? std::string::npos : end - p));
    }
    return addkey(stack.back().prefix + name, value, line);
}

bool Compiler::run(const std::string& text)
{
    stack.push_back({});
    int line = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string s = text.substr(start, end - start);
        // Lets text with CRLF line ends through; without this the carriage return would end up in
        // unquoted values and stand as text after a closing quote.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (s.find('\0') != std::string::npos) return fail(line, "a NUL byte");
        if (!statement(s, line)) return false;
        line++;
        start = end + 1;
    }
    // Names the innermost open element and the line that opened it, as the end of the text says
    // nothing about where the brace belongs.
    if (stack.size() > 1)
        return fail(stack.back().line, "the element \"" + stack.back().name + "\" is not closed");
    // Closes the root, which fills in the counts of the top-level elements.
    close();
    return true;
}

}  // namespace

zu_cfgcresult zu_cfgc_parse(const std::string& text, const std::string& filename)
{
    Compiler c(filename);
    zu_cfgcresult r;
    r.ok = c.run(text);
    if (r.ok)
        r.keys = std::move(c.keys);
    else
        r.error = c.error;
    return r;
}

std::string zu_cfgc_print(const std::vector<zu_cfgckey>& keys)
{
    std::string out;
    for (const zu_cfgckey& k : keys) {
        out += k.name + " = \"";
        for (char c : k.value) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += "\"\n";
    }
    return out;
}

zu_tfield* zu_cfgc_makefield(const std::vector<zu_cfgckey>& keys)
{
    zu_tfield* field = zu_field_new();
    for (const zu_cfgckey& k : keys) zu_field_insertkey(field, k.name.c_str(), k.value.c_str(), "");
    return field;
}

std::string zu_cfgc_compile(const std::vector<zu_cfgckey>& keys, std::string* why)
{
    static const char* name = "zu_cfgc_compile.cfgb";
    zu_tfield* field = zu_cfgc_makefield(keys);
    zu_filememory_directcreate(name);
    zu_field_save(field, name);
    zu_field_free(field);
    // Copies the bytes out, because the memory file is removed before the function returns.
    std::string bytes = zu_tool::memoryfile(name);
    std::string problem;
    zu_tfield* back = zu_field_load(name);
    if (bytes.empty() || back == nullptr) {
        problem = "the field writer made no readable file";
    } else if (zu_field_getnbkey(back) != static_cast<int32_t>(keys.size())) {
        problem = "the file reads back with " + std::to_string(zu_field_getnbkey(back)) + " keys instead of " +
                  std::to_string(keys.size());
    } else {
        // The counts are equal here, so each index exists on both sides. The loop ends at the
        // first key that differs.
        for (size_t i = 0; i < keys.size() && problem.empty(); i++) {
            auto index = static_cast<int32_t>(i);
            if (keys[i].name != zu_field_getindexedkeyname(back, index) ||
                keys[i].value != zu_field_getindexedkeyvalue(back, index))
                problem = "the key \"" + keys[i].name + "\" reads back changed";
        }
    }
    if (back != nullptr) zu_field_free(back);
    // Runs on failure too, so that no file stays behind under the fixed name for the next call.
    zu_filememory_uninstall(name);
    if (!problem.empty()) {
        if (why != nullptr) *why = problem;
        return {};
    }
    return bytes;
}

std::string zu_cfgc_discname(const std::string& sourcename)
{
    static const std::string ext = ".cfgs";
    if (sourcename.size() <= ext.size() || sourcename.compare(sourcename.size() - ext.size(), ext.size(), ext) != 0)
        return {};
    if (sourcename[0] == '/' || sourcename.find('\\') != std::string::npos ||
        (sourcename.size() > 1 && sourcename[1] == ':'))
        return {};
    for (const auto& step : fs::path(sourcename))
        if (step == ".." || step == ".") return {};
    std::string base = sourcename.substr(0, sourcename.size() - ext.size());
    // A name such as config/.cfgs leaves config/ here, a folder without a file name.
    if (base.back() == '/') return {};
    return base + ".cfgb";
}

namespace {

// Whether the real place of `path` (links followed) lies inside `root`.
bool within(const fs::path& root, const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares step by step and not as text, so /data/cfg2/a is not taken to lie inside /data/cfg.
    // The root must already be canonical, as only the path is resolved here.
    auto r = root.begin();
    auto f = full.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return false;
    return true;
}

// A root without a cfg folder adds nothing and counts as success; false means out.error is set.
// The names map is shared by the calls for both roots, so a clash between them is found as well.
bool collectroot(const fs::path& base, const std::string& shownbase, const char* what, zu_cfgcsources& out,
                 std::map<std::string, std::string>& names)
{
    std::error_code ec;
    fs::path root = base / "cfg";
    if (!fs::is_directory(root, ec)) return true;
    root = fs::weakly_canonical(root, ec);
    if (ec) return true;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".cfgs" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    // A directory walk has no specified order; sorting fixes which of two clashing files is the
    // one reported.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string rel = f.lexically_relative(root).generic_string();
        std::string shown = shownbase + "cfg/" + rel;
        std::string disc = zu_cfgc_discname(rel);
        // The walk does not enter linked folders by default, but a link to a regular file passes
        // as a regular file, so its target is tested here.
        if (disc.empty() || !within(root, f)) {
            out.error = {shown, 0, "the name \"" + rel + "\" leaves the " + what + " folder"};
            return false;
        }
        auto [it, fresh] = names.emplace(lower(disc), shown);
        if (!fresh) {
            out.error = {shown, 0, "\"" + disc + "\" is also made by " + it->second +
                                       " (disc names compare without regard to case)"};
            return false;
        }
        out.sources.push_back({shown, f, disc});
    }
    return true;
}

}  // namespace

// Stops at the first refusal with ok still false. The sources accepted before it stay in the list,
// so ok has to be looked at first.
zu_cfgcsources zu_cfgc_collect(const fs::path& dataroot, const fs::path& workroot)
{
    zu_cfgcsources out;
    std::map<std::string, std::string> names;
    if (!collectroot(dataroot, "", "data", out, names)) return out;
    if (!collectroot(workroot, "WORK_DIR/", "work", out, names)) return out;
    std::sort(out.sources.begin(), out.sources.end(),
              [](const zu_cfgcsource& a, const zu_cfgcsource& b) { return a.discname < b.discname; });
    out.ok = true;
    return out;
}
