/*
 * Writes script-driven documentation into a text file, an HTML file or both, with all state held
 * in one global record. An open call starts a file and sets its flag; each writing call then
 * checks the flags and formats its text separately for each open document. Titles also add an
 * entry to an in-memory index per document, carrying the page number reached so far. The close
 * calls read that index back, to print it and, for HTML, to build links and content-file calls,
 * before freeing it. Style colours and tags are read at the moment of writing, so a setting
 * affects only later output.
 */
#include "zu_help.h"

#include <cstring>
#include <string>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"

// An object, not a pointer, despite its prefix. Static storage starts it zeroed, so both handles
// are 0 until an open or a reset; the bits in flags, not the handles, tell whether a document is
// open.
zu_thelp ptr_thelp;

namespace {

constexpr const char* kHelpSource = "zu_help";
// The three bits share ptr_thelp.flags, so each must stay distinct and be set or cleared on its
// own.
constexpr int32_t kTextOpen = 2;
constexpr int32_t kHtmlOpen = 4;
constexpr int32_t kCreateIndex = 8;
// Non-breaking spaces, because a browser collapses ordinary leading blanks.
const char* const kIndent8 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

// ---- the console ------------------------------------------------------------------
// The console shown once through the report sink's view (the toolkit's
// full-screen console while it is installed; nothing more headless, where the
// printed line is already on the console output).
void help_showconsol() { zu_report_showconsole(); }

// ---- texts ----------------------------------------------------------------------

// Incoming texts are engine texts: at most 511 characters.
std::string cut(const char* text)
{
    // A null text counts as empty, so callers that go through cut need no null check of their own.
    if (!text) return std::string();
    // The length test comes before the character test, so nothing past the first 511 characters is
    // read; a 600-character text gives 511.
    size_t n = 0;
    while (n < size_t(ZU_HELP_TEXTSIZE - 1) && text[n]) ++n;
    return std::string(text, n);
}

// dst must hold ZU_HELP_TEXTSIZE bytes: at most 511 characters plus the terminator. The source is
// copied to a temporary string first, so passing a field of ptr_thelp onto itself does no harm.
void copytext(char* dst, const char* src)
{
    const std::string s = cut(src);
    std::memcpy(dst, s.data(), s.size());
    dst[s.size()] = 0;
}

// Written out by range so the result does not depend on the locale; bytes from 128 up are neither
// letters nor digits here.
bool isalnumascii(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Escape of a name or title outside the document's text flow (attribute
// values, the page title): the characters that would change the markup.
std::string escapename(const std::string& text)
{
    std::string out;
    // One pass over the source characters, so the '&' of an entity just written is never escaped
    // again. The single quote passes unchanged, which means the result belongs in double-quoted
    // attributes.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A text inside a script call's double quotes: quotes doubled.
std::string quotescript(const std::string& text)
{
    // Example: say "hi" becomes say ""hi"".
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

// Escape of the document text; highlighting puts every character that is not
// an ASCII letter or digit in a blue font of the given size; breaking writes
// "<br>" after a space or a comma once more than 159 characters were written.
std::string escapetext(const std::string& text, bool breaking, bool highlight, int32_t size)
{
    std::string out;
    // Counts source characters since the last break, not the characters of entities or font tags:
    // "&nbsp;" counts as one. A space that is the 161st character finds column at 160 and is
    // followed by "<br>"; a text with no space or comma runs on unbroken.
    int32_t column = 0;
    for (char c : text) {
        const char* e = nullptr;
        switch (c) {
        case ' ': e = "&nbsp;"; break;
        case '&': e = "&amp;"; break;
        case ';': e = "&#59;"; break;
        case '<': e = "&lt;"; break;
        case '>': e = "&gt;"; break;
        case '"': e = "&quot;"; break;
        default: break;
        }
        // The test uses the source character, so an entity is coloured as one unit. The cast keeps
        // bytes above 127 from arriving as negative values.
        const bool blue = highlight && !isalnumascii(static_cast<uint8_t>(c));
        if (blue) out += "<font size=\"" + std::to_string(size) + "\" color=\"#0000ff\">";
        if (e) out += e;
        else out += c;
        if (blue) out += "</font>";
        if (breaking && (c == ' ' || c == ',') && column > 159) {
            out += "<br>";
            column = 0;
        } else {
            ++column;
        }
    }
    return out;
}

// ---- colours --------------------------------------------------------------------

bool isdefault(int32_t a, int32_t r, int32_t g, int32_t b) { return a == 255 && r == 0 && g == 0 && b == 0; }
bool isdefault(const int32_t* c) { return isdefault(c[0], c[1], c[2], c[3]); }

std::string hex6(uint32_t v)
{
    static const char digits[] = "0123456789abcdef";
    std::string s(6, '0');
    // Fills from the right, one hex digit per four bits, and ignores bits above the low 24.
    for (int32_t i = 5; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

std::string callhex(int32_t r, int32_t g, int32_t b)
{
    // Each channel is masked on its own, so an out-of-range value cannot spill into its neighbour:
    // (10, 20, 30) gives "0a141e" and a green of 256 gives 00.
    return hex6((uint32_t(r) & 0xFF) << 16 | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF));
}

std::string storedhex(const int32_t* c)
{
    // Alpha, c[0], is left out. Only the total is masked, so unlike callhex a green of 256 carries
    // into red and gives "010000".
    return hex6((uint32_t(c[1]) * 65536u | uint32_t(c[2]) * 256u | uint32_t(c[3])) & 0xFFFFFFu);
}

// The colour of a writing call: its own, or the style's when the call's is the
// default; *highlight tells whether the stored colour is the default too.
std::string choosecolor(int32_t a, int32_t r, int32_t g, int32_t b, const int32_t* stored, bool* highlight)
{
    *highlight = false;
    // A call's own colour wins and leaves highlighting off, whatever the style holds.
    if (!isdefault(a, r, g, b)) return callhex(r, g, b);
    *highlight = isdefault(stored);
    return storedhex(stored);
}

void help_setcolor(int32_t* c, int32_t a, int32_t r, int32_t g, int32_t b)
{
    c[0] = a;
    c[1] = r;
    c[2] = g;
    c[3] = b;
}

void settags(zu_thelpstyle& s, const char* open, const char* close)
{
    copytext(s.opentag, open);
    copytext(s.closetag, close);
}

// ---- documents ------------------------------------------------------------------

bool help_isopen(int32_t bit) { return (ptr_thelp.flags & bit) != 0; }

// Empty strings are skipped, so callers can pass optional parts without testing them.
void write(zu_thelpdocument& d, const std::string& s)
{
    if (!s.empty()) zu_file_write(d.handle, s.data(), static_cast<int32_t>(s.size()));
}

// Pages hold 64 lines: a count of 63 goes to 64, wraps to 0 and adds a page. Titles, rules and
// pictures add to line directly, so the count may already be past the limit: 63 plus a 3-line
// title is 66, and the next counted line makes it 67, which wraps to 3 on the following page.
void countline(zu_thelpdocument& d)
{
    ++d.line;
    if (d.line > 63) {
        d.line %= 64;
        ++d.page;
    }
}

void addindex(zu_thelpdocument& d, std::string entry)
{
    // A cell holds 511 characters and the terminator, so a longer entry loses its end, page number
    // included.
    if (entry.size() > size_t(ZU_HELP_TEXTSIZE - 1)) entry.resize(ZU_HELP_TEXTSIZE - 1);
    // Inserting at position nbindex appends, which keeps entries in title order; the HTML anchors
    // depend on that order. When no cell is returned the entry is left out and the document goes
    // on.
    auto* cell = static_cast<char*>(
        zu_array_insertcelldebug(&d.nbindex, &d.index, ZU_HELP_TEXTSIZE, d.nbindex, kHelpSource, __LINE__));
    if (!cell) return;
    std::memcpy(cell, entry.data(), entry.size());
    cell[entry.size()] = 0;
}

// The callers keep i between 0 and nbindex - 1.
const char* indexentry(const zu_thelpdocument& d, int32_t i)
{
    return static_cast<const char*>(zu_array_getcell(d.nbindex, d.index, ZU_HELP_TEXTSIZE, i, 0));
}

// Frees the index, closes the file and resets the record. The open bit in flags is not touched:
// the caller clears it, or sets it again when a new document follows.
void dropdocument(zu_thelpdocument& d)
{
    zu_array_freedebug(&d.nbindex, &d.index, kHelpSource, __LINE__);
    if (d.handle >= 0) zu_file_close(d.handle);
    d = zu_thelpdocument{};
    // Needed after the zeroing, because 0 passes the handle >= 0 test above and would be closed as
    // a real file.
    d.handle = -1;
}

// Starts a document file: console note, old file deleted, opened for writing.
// A document of that kind still open is closed as it stands.
void startdocument(zu_thelpdocument& d, int32_t bit, const char* kind, const std::string& name)
{
    // Done before the file is deleted below, as the new document may have the same name as the one
    // still open.
    if (help_isopen(bit)) dropdocument(d);
    const std::string note = std::string("Creating ") + kind + " document:\"" + name + "\"...";
    zu_report_print(note.c_str());
    help_showconsol();
    zu_file_kill(name.c_str());
    // Starts with an empty index, so the first title gets number 0.
    d = zu_thelpdocument{};
    d.handle = zu_file_open(name.c_str(), nullptr, ZU_FILE_WRITE);
    d.line = 1;
    d.page = 1;
    ptr_thelp.flags |= bit;
}

// Builds an index entry: the text, a space, dots up to width, then ". " and the page. A text
// already wider than width still gets " .. " before the page, so the space and dot run that
// zu_help_htmlclose looks for are there at any title length.
std::string dotted(std::string entry, size_t width, int32_t page)
{
    entry += " .";
    while (entry.size() < width) entry += '.';
    return entry + ". " + std::to_string(page);
}

// ---- titles -----------------------------------------------------------------------

struct titlelevel {
    const char* open;
    const char* close;
    int32_t size;
};
// Indexed by title level, 0 to 3. The closing strings start with "</font>" because title writes
// the matching font tag, with size and colour, right after open.
const titlelevel kTitle[4] = {
    {"<h1><center><b><u>\n", "</font></u></b></center></h1><br>\n", 6},
    {"<h2><b><u>\n", "</font></u></b></h2>\n", 5},
    {"<h3><b><u>\n", "</font></u></b></h3>", 4},
    {"<h4><b><u>\n", "</font></u></b></h4>", 3},
};

// level must be 0 to 3, as it indexes both kTitle and the stored title styles.
void title(int32_t level, const char* text, int32_t a, int32_t r, int32_t g, int32_t b)
{
    const std::string t = cut(text);
    if (help_isopen(kTextOpen)) {
        zu_thelpdocument& d = ptr_thelp.text;
        // The entry is indented two blanks per level, plus two: a level 1 title starts after 4
        // blanks. The page is the one reached before this title's own lines are counted.
        addindex(d, dotted(std::string(size_t(2 * (level + 1)), ' ') + t, 67, d.page));
        const std::string rule(t.size(), level == 3 ? '-' : '=');
        const std::string pad = level == 0 ? std::string(20, ' ') : std::string();
        // Levels 0 and 1 get a rule above and below, 3 lines in all; levels 2 and 3 are only
        // underlined, 2 lines. The rule is as long as the title.
        if (level <= 1) write(d, pad + rule + "\n");
        write(d, pad + t + "\n" + pad + rule + "\n");
        d.line += level <= 1 ? 3 : 2;
    }
    if (help_isopen(kHtmlOpen)) {
        zu_thelpdocument& d = ptr_thelp.html;
        const zu_thelpstyle& s = ptr_thelp.titl[level];
        // The anchor must be written before addindex raises nbindex: its number is then the index
        // this title's entry is about to take, which the links and the content file use.
        write(d, "<br><a name=\"" + std::to_string(d.nbindex) + "\"></a>");
        bool highlight = false;
        // The opening tag alone decides: once it is set, the built-in markup, the call's colour
        // and highlighting all drop out.
        if (!s.opentag[0]) {
            const std::string color = choosecolor(a, r, g, b, s.color, &highlight);
            write(d, std::string(kTitle[level].open) + "<font size=\"" + std::to_string(kTitle[level].size) +
                         "\" color=\"#" + color + "\">");
        }
        // The level digit in front is read back by zu_help_htmlclose. The width shrinks by 2 per
        // level to offset the growing indent of the linked index: without the digit, level 0 gives
        // 63 characters after 2 blanks and level 3 gives 57 after 8, so both dot runs reach column
        // 65.
        addindex(d, dotted(std::to_string(level) + t, size_t(64 - 2 * level), d.page));
        write(d, std::string(s.opentag) + escapetext(t, true, highlight, kTitle[level].size) + s.closetag);
        if (!s.opentag[0]) write(d, kTitle[level].close);
        d.line += 1;
    }
}

// ---- lines ------------------------------------------------------------------------

enum linestyle { PRINT, COMNT, CODES, WARNG };

// Common path of the four line styles. The text document gets the same indented line for each
// kind; kind only matters for HTML.
void textline(linestyle kind, const char* text, int32_t a, int32_t r, int32_t g, int32_t b)
{
    const std::string t = cut(text);
    if (help_isopen(kTextOpen)) {
        write(ptr_thelp.text, "    " + t + "\n");
        countline(ptr_thelp.text);
    }
    if (!help_isopen(kHtmlOpen)) return;
    zu_thelpdocument& d = ptr_thelp.html;
    const zu_thelpstyle& s = kind == PRINT ? ptr_thelp.print
                             : kind == COMNT ? ptr_thelp.comnt
                             : kind == CODES ? ptr_thelp.codes
                                             : ptr_thelp.warng;
    const int32_t size = kind == CODES ? 4 : 3;
    bool highlight = false;
    // As for titles, a stored opening tag replaces the indent, font, colour and highlighting
    // together.
    if (!s.opentag[0]) {
        bool stored = false;
        const std::string color = choosecolor(a, r, g, b, s.color, &stored);
        std::string open = kIndent8;
        // Normal text with a default colour on both sides names no colour, so it takes the body's
        // text colour. Comments and warnings go to the last branch and are never highlighted.
        if (kind == PRINT && stored) {
            open += "<font size=\"3\">";
            highlight = true;
        } else if (kind == CODES) {
            open += "<tt><font size=\"4\" color=\"#" + (stored ? std::string("000000") : color) + "\">";
            highlight = stored;
        } else {
            open += "<font size=\"3\" color=\"#" + color + "\">";
            if (kind == COMNT) open += "<i>";
        }
        write(d, open);
    }
    countline(d);
    write(d, std::string(s.opentag) + escapetext(t, true, highlight, size) + s.closetag);
    if (!s.opentag[0])
        write(d, kind == COMNT ? "</i></font>" : kind == CODES ? "</font></tt>\n" : "</font>");
    write(d, "<br>\n");
}

// ---- included files -----------------------------------------------------------------

// Calls line(text) for each line of the open file of size bytes, read from its
// start with the raw 8-bit line reader.
template <class F>
void eachline(int32_t h, int32_t size, F line)
{
    char buffer[ZU_HELP_TEXTSIZE];
    int32_t position = 0;
    while (zu_kos_readrawline(h, size, buffer, &position) == 0) line(std::string(buffer));
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------

void zu_help_setflagcreateindex() { ptr_thelp.flags |= kCreateIndex; }
void zu_help_resetflagcreateindex() { ptr_thelp.flags &= ~kCreateIndex; }
void zu_help_setbackgroundcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.background, a, r, g, b);
}
void zu_help_setprintcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.print.color, a, r, g, b);
}
void zu_help_settitl0color(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.titl[0].color, a, r, g, b);
}
void zu_help_settitl1color(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.titl[1].color, a, r, g, b);
}
void zu_help_settitl2color(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.titl[2].color, a, r, g, b);
}
void zu_help_settitl3color(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.titl[3].color, a, r, g, b);
}
void zu_help_setindexcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.index.color, a, r, g, b);
}
void zu_help_setcomntcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.comnt.color, a, r, g, b);
}
void zu_help_setcodescolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.codes.color, a, r, g, b);
}
void zu_help_setwarngcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    help_setcolor(ptr_thelp.warng.color, a, r, g, b);
}
void zu_help_setprinthtmltag(const char* open, const char* close) { settags(ptr_thelp.print, open, close); }
void zu_help_settitl0htmltag(const char* open, const char* close) { settags(ptr_thelp.titl[0], open, close); }
void zu_help_settitl1htmltag(const char* open, const char* close) { settags(ptr_thelp.titl[1], open, close); }
void zu_help_settitl2htmltag(const char* open, const char* close) { settags(ptr_thelp.titl[2], open, close); }
void zu_help_settitl3htmltag(const char* open, const char* close) { settags(ptr_thelp.titl[3], open, close); }
void zu_help_setindexhtmltag(const char* open, const char* close) { settags(ptr_thelp.index, open, close); }
void zu_help_setcomnthtmltag(const char* open, const char* close) { settags(ptr_thelp.comnt, open, close); }
void zu_help_setcodeshtmltag(const char* open, const char* close) { settags(ptr_thelp.codes, open, close); }
void zu_help_setwarnghtmltag(const char* open, const char* close) { settags(ptr_thelp.warng, open, close); }

// A non-empty picture takes precedence in zu_help_hline, and the colour is then unused until the
// picture is set empty again.
void zu_help_sethlinecolor(const char* picture, int32_t a, int32_t r, int32_t g, int32_t b)
{
    copytext(ptr_thelp.hlinepicture, picture);
    help_setcolor(ptr_thelp.hlinecolor, a, r, g, b);
}

void zu_help_htmlsetcontent(const char* name) { copytext(ptr_thelp.content, name); }

// ---- documents ------------------------------------------------------------------------

void zu_help_textopen(const char* name) { startdocument(ptr_thelp.text, kTextOpen, "text", cut(name)); }

// The index has to be written before dropdocument, which frees the entries and closes the file.
void zu_help_textclose()
{
    if (!help_isopen(kTextOpen)) return;
    zu_thelpdocument& d = ptr_thelp.text;
    write(d, "==============\nDocument index\n==============\n");
    for (int32_t i = 0; i < d.nbindex; ++i) write(d, std::string(indexentry(d, i)) + "\n");
    dropdocument(d);
    ptr_thelp.flags &= ~kTextOpen;
}

void zu_help_htmlopen(const char* name, const char* title)
{
    // Stored rather than only used here, because zu_help_htmlclose writes it into every
    // content-file call.
    copytext(ptr_thelp.title, title);
    startdocument(ptr_thelp.html, kHtmlOpen, "html", cut(name));
    zu_thelpdocument& d = ptr_thelp.html;
    const std::string t = ptr_thelp.title[0] ? escapename(ptr_thelp.title) : std::string("Html4.01");
    const char* const margins = "margin-top:10px;margin-bottom:10px;margin-left:10px;margin-right:10px}\n";
    const char* const plain = "font-style:normal;font-weight:normal;";
    const char* const rest = "text-decoration:none;text-transform:none;";
    std::string h;
    h += "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n";
    h += "<head>\n";
    h += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n";
    h += "<meta name=\"GENERATOR\" content=\"" + escapename(zu_version::kName) + "\">\n";
    h += "<title>" + t + "</title>\n";
    h += "<style type=\"text/css\">\n";
    h += std::string("body,p{") + plain + "text-align:left;" + rest + margins;
    h += std::string("h1{font-family:sans-serif;") + plain + "text-align:center;" + rest + margins;
    for (const char* tag : {"h2", "h3", "h4"})
        h += std::string(tag) + "{font-family:sans-serif;" + plain + "text-align:left;" + rest + margins;
    h += "hr{border:2;height:3px;width:100%;}\n";
    h += "</style>\n";
    h += "</head>\n";
    // Both colours are fixed in the body tag at this point, so they must be set before the
    // document is opened; a later change of background does not reach this file.
    h += "<body text=\"#" + storedhex(ptr_thelp.print.color) + "\" bgcolor=\"#" + storedhex(ptr_thelp.background) +
         "\" topmargin=\"4\" leftmargin=\"4\" link=\"#000000\" vlink=\"#000000\" alink=\"#000000\">\n";
    write(d, h);
}

void zu_help_htmlclose()
{
    if (!help_isopen(kHtmlOpen)) return;
    zu_thelpdocument& d = ptr_thelp.html;
    // Handled first, while the index entries still exist. A content file that cannot be opened is
    // skipped and the document is closed as usual.
    if (ptr_thelp.content[0]) {
        const int32_t h = zu_file_open(ptr_thelp.content, nullptr, ZU_FILE_WRITE);
        if (h >= 0) {
            // New calls go after what the content file already holds, so several documents can
            // share one file.
            zu_file_seek(h, 0, ZU_FILE_SEEK_END);
            for (int32_t i = 0; i < d.nbindex; ++i) {
                const std::string e = indexentry(d, i);
                // The title ends at the space in front of the dot run that
                // closes the entry (after the level digit).
                std::string t;
                // Works backwards: the first loop skips the page number, the second the dot run,
                // and k stops on the space before it. For "1Setup ..... 3" k is 6 and substr(1, 5)
                // gives "Setup". That space also protects a title ending in dots of its own. An
                // empty title leaves k at 1 and t empty.
                int32_t k = static_cast<int32_t>(e.size()) - 1;
                while (k >= 2 && e[size_t(k)] != '.') --k;
                while (k >= 2 && e[size_t(k)] == '.') --k;
                if (k >= 2) t = e.substr(1, size_t(k - 1));
                const std::string level = e.empty() ? std::string("0") : e.substr(0, 1);
                // For a first title "Setup" of level 1 in a document titled "Guide" this gives
                // zu_help_content "Setup","Guide",1,0 with i as the anchor number.
                const std::string call = "  zu_help_content \"" + quotescript(t) + "\",\"" +
                                         quotescript(ptr_thelp.title) + "\"," + level + "," + std::to_string(i) +
                                         "\n";
                zu_file_write(h, call.data(), static_cast<int32_t>(call.size()));
            }
            zu_file_close(h);
        }
    }
    if (ptr_thelp.flags & kCreateIndex) {
        write(d, "<b><i><u><font size=\"4\" color=\"#" + storedhex(ptr_thelp.titl[1].color) + "\">\n");
        write(d, "Document index\n");
        write(d, "</font></u></i></b><br><tt>\n");
        for (int32_t i = 0; i < d.nbindex; ++i) {
            const std::string e = indexentry(d, i);
            int32_t level = e.empty() ? 0 : e[0] - '0';
            // Keeps the indent loop within 2 to 8 blanks whatever the first character is.
            if (level < 0 || level > 3) level = 0;
            std::string line;
            for (int32_t n = 0; n < 2 * (level + 1); ++n) line += "&nbsp;";
            line += "<a href=\"#" + std::to_string(i) + "\">";
            line += "<font size=\"3\" color=\"" + storedhex(ptr_thelp.index.color) + "\">";
            // Drops the level digit. Breaking is off, so each entry stays on one line, and
            // highlighting is off, so the link keeps a single colour.
            line += escapetext(e.empty() ? e : e.substr(1), false, false, 3);
            line += "</font></a><br>\n";
            write(d, line);
        }
    }
    write(d, "</tt><br><br><br><br>\n");
    write(d, "</html>\n");
    dropdocument(d);
    ptr_thelp.flags &= ~kHtmlOpen;
}

// ---- writing -------------------------------------------------------------------------------

void zu_help_titl0(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { title(0, text, a, r, g, b); }
void zu_help_titl1(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { title(1, text, a, r, g, b); }
void zu_help_titl2(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { title(2, text, a, r, g, b); }
void zu_help_titl3(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { title(3, text, a, r, g, b); }
void zu_help_print(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { textline(PRINT, text, a, r, g, b); }
void zu_help_comnt(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { textline(COMNT, text, a, r, g, b); }
void zu_help_codes(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { textline(CODES, text, a, r, g, b); }
void zu_help_warng(const char* text, int32_t a, int32_t r, int32_t g, int32_t b) { textline(WARNG, text, a, r, g, b); }

// The text rule has a fixed length and ignores the colour; picture and colour concern only HTML.
void zu_help_hline(int32_t a, int32_t r, int32_t g, int32_t b)
{
    if (help_isopen(kTextOpen)) write(ptr_thelp.text, std::string(254, '=') + "\n");
    if (!help_isopen(kHtmlOpen)) return;
    zu_thelpdocument& d = ptr_thelp.html;
    if (ptr_thelp.hlinepicture[0]) {
        write(d, "<center><img SRC=\"" + escapename(ptr_thelp.hlinepicture) + "\" border=\"0\"></center><br>\n");
    } else {
        bool stored = false;
        const std::string color = choosecolor(a, r, g, b, ptr_thelp.hlinecolor, &stored);
        // A plain "<hr>" needs the default both in the call and in the stored colour. With the
        // stored colour still zeroed, a default call draws the row of '=' in 000000 instead.
        if (stored) write(d, "<hr>");
        else write(d, "<font size=\"3\" color=\"#" + color + "\">" + std::string(80, '=') + "</font><br>\n");
    }
    d.line += 1;
}

void zu_help_pictr(const char* name)
{
    const std::string n = cut(name);
    if (help_isopen(kTextOpen)) write(ptr_thelp.text, "[Picture=" + n + "]\n");
    if (!help_isopen(kHtmlOpen)) return;
    write(ptr_thelp.html, "<center><img SRC=\"" + escapename(n) + "\" border=\"0\"></center><br>\n");
    // A picture is reckoned as 10 lines in the HTML page count; the page itself only advances at
    // the next counted line.
    ptr_thelp.html.line += 10;
}

// Included lines take the normal text colour but not its tags, and they do not advance the line or
// page counts. If the file cannot be opened, nothing is written to either document.
void zu_help_ifile(const char* name, int32_t a, int32_t r, int32_t g, int32_t b)
{
    const std::string n = cut(name);
    int32_t size = 0;
    const int32_t h = zu_file_openread(n.c_str(), &size);
    if (h < 0) return;
    // One open serves both documents: each reads the lines from the start.
    if (help_isopen(kTextOpen))
        eachline(h, size, [](const std::string& l) { write(ptr_thelp.text, "    " + l + "\n"); });
    if (help_isopen(kHtmlOpen)) {
        bool highlight = false;
        const std::string color = choosecolor(a, r, g, b, ptr_thelp.print.color, &highlight);
        const std::string open = std::string(kIndent8) + "<tt><font size=\"3\" color=\"#" +
                                 (highlight ? std::string("000000") : color) + "\">";
        // The opening markup is built once and repeated, as each line closes its own tags.
        eachline(h, size, [&](const std::string& l) {
            write(ptr_thelp.html, open + escapetext(l, false, highlight, 3) + "</font></tt><br>\n");
        });
    }
    zu_file_close(h);
}

// Cut to 511 characters like other texts, so longer markup has to be given in several calls, each
// ending in a newline. The text document gets nothing.
void zu_help_phtml(const char* text)
{
    if (help_isopen(kHtmlOpen)) write(ptr_thelp.html, cut(text) + "\n");
}

// Open files are closed as they stand, without an index or the closing HTML tags. All settings go
// too, so colours return to 0 and tags to empty.
void zu_help_reset()
{
    zu_thelpdocument* docs[2] = {&ptr_thelp.text, &ptr_thelp.html};
    const int32_t bits[2] = {kTextOpen, kHtmlOpen};
    for (int32_t i = 0; i < 2; ++i) {
        if (help_isopen(bits[i])) dropdocument(*docs[i]);
        else zu_array_freedebug(&docs[i]->nbindex, &docs[i]->index, kHelpSource, __LINE__);
    }
    // Must follow the loop: zeroing first would lose the handles and index pointers still to be
    // released.
    std::memset(&ptr_thelp, 0, sizeof(ptr_thelp));
    ptr_thelp.text.handle = -1;
    ptr_thelp.html.handle = -1;
}
