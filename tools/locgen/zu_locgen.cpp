/*
 * Turns text sources into the packed localisation tables and proves that a packed table reads back
 * unchanged. zu_locgen_parse appends entries to a language, one call a source; zu_locgen_table
 * writes those entries as 16-bit text, zu_locgen_pack packs the bytes, and zu_locgen_check unpacks
 * them and compares them with the same language. Parsing and table writing work on their arguments
 * alone, while packing and checking go through named memory files, and the check through the one
 * localizer too, so each uninstalls what it installed before it returns.
 */
#include "zu_locgen.h"

#include <cstdio>
#include <cstring>

#include "zu_filememory.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_toolkit.h"

// Keep the rows in step with ZU_LOCGEN_NBSLOT: a missing row would still compile, as a zeroed slot
// whose null code zu_locgen_findslot would then compare.
const zu_locgenslot zu_locgen_slots[ZU_LOCGEN_NBSLOT] = {
    {0, "FR", "locales_FR"}, {1, "EN", "locales_EN"}, {2, "DE", "locales_DE"}, {3, "ES", "locales_ES"},
    {4, "IT", "locales_IT"}, {5, "DA", "locales_DA"}, {6, "DU", "locales_NL"}, {7, "NO", "locales_NO"},
    {8, "PT", "locales_PT"}, {9, "SW", "locales_SW"}, {10, "FN", "locales_FN"},
};

const zu_locgenslot* zu_locgen_findslot(const std::string& code)
{
    for (const zu_locgenslot& s : zu_locgen_slots)
        if (code == s.code) return &s;
    return nullptr;
}

namespace {

constexpr const char* kSource = "zu_locgen";
constexpr int32_t kPackMethod = 6;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool sameid(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool namechar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '.';
}

// Decodes UTF-8 into 16-bit units; false at the first byte sequence that is
// not a character of the 16-bit range (overlong forms, surrogates and
// characters beyond U+FFFF included).
bool decode(const std::string& s, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        // The unsigned copy matters where char is signed: a lead byte such as 0xC3 would be
        // negative there and pass the one-byte test below.
        const auto b = uint8_t(s[i]);
        uint32_t c = 0;
        size_t n = 0;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else {
            // Reached by a stray continuation byte (0x80 to 0xBF) and by lead bytes from 0xF0 up,
            // whose characters need more than one 16-bit unit.
            return false;
        }
        // A character cut off by the end of the text stops here, before the loop reads past it.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++) {
            const auto t = uint8_t(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with c = 3 and gives (3 << 6) |
            // 0x29 = 0xE9.
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms show by their value: C0 AF decodes to 0x2F, which one byte could have
        // held.
        if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(char16_t(c));
        i += n;
    }
    return true;
}

// Position of the "%%" that stays unpaired, or npos when every macro closes
// (the pairing the game's macro replacement makes).
size_t unpairedmacro(const std::u16string& t)
{
    size_t at = 0;
    for (;;) {
        const size_t open = t.find(u"%%", at);
        if (open == std::u16string::npos) return std::u16string::npos;
        // The search resumes after both opening characters, so "%%%" stays unpaired while "%%%%"
        // is an empty macro that closes. In "%%a%%%%" the pair at 0 closes at 3, and the result is
        // 5.
        const size_t close = t.find(u"%%", open + 2);
        if (close == std::u16string::npos) return open;
        at = close + 2;
    }
}

// One entry's table line (without the line feed).
std::u16string tableline(const zu_locgenentry& e)
{
    // The text Say "hi" under the id HELLO, with no sound and time 0, gives HELLO, "", "Say
    // ""hi""", 0. Only the text needs its quotes doubled, since parseline admits none in ids and
    // sound names.
    std::u16string line;
    for (char c : e.id) line.push_back(char16_t(uint8_t(c)));
    line += u", \"";
    for (char c : e.sound) line.push_back(char16_t(uint8_t(c)));
    line += u"\", \"";
    for (char16_t c : e.text) {
        line.push_back(c);
        if (c == u'"') line.push_back(c);
    }
    line += u"\", ";
    for (char c : std::to_string(e.time)) line.push_back(char16_t(c));
    return line;
}

// Reads a quoted field at line[i] (a doubled quote stands for one); i moves
// past the closing quote. False when there is no opening or closing quote.
bool quoted(const std::string& line, size_t& i, std::string& out)
{
    if (i >= line.size() || line[i] != '"') return false;
    out.clear();
    for (i++; i < line.size(); i++) {
        if (line[i] == '"') {
            // The look-ahead has to come before the closing case, or the first half of a doubled
            // quote would end the field. An empty field "" still closes at once, because a comma
            // or blank follows its second quote.
            if (i + 1 < line.size() && line[i + 1] == '"') {
                out.push_back('"');
                i++;
                continue;
            }
            i++;
            return true;
        }
        out.push_back(line[i]);
    }
    return false;
}

void blanks(const std::string& line, size_t& i)
{
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
}

bool comma(const std::string& line, size_t& i)
{
    // Blanks are taken on both sides of the comma, so the next reader starts right on its field;
    // quoted skips none itself.
    blanks(line, i);
    if (i >= line.size() || line[i] != ',') return false;
    i++;
    blanks(line, i);
    return true;
}

// Parses one entry line; the reason of the refusal in *why.
bool parseline(const std::string& line, zu_locgenentry& e, std::string* why)
{
    auto bad = [&](const std::string& reason) {
        *why = reason;
        return false;
    };
    const std::string expected = "expected ID, \"sound\", \"text\", time";
    size_t i = 0;
    blanks(line, i);
    const size_t idstart = i;
    while (i < line.size() && line[i] != ',' && line[i] != ' ' && line[i] != '\t') i++;
    e.id = line.substr(idstart, i - idstart);
    if (e.id.empty()) return bad("no text id: " + expected);
    // This also catches a quote or a non-ASCII byte, since the scan above stops only at a comma or
    // a blank.
    for (char c : e.id)
        if (!namechar(c)) return bad("the text id \"" + e.id + "\" holds a character other than A-Z a-z 0-9 _ - + .");
    if (e.id.size() > ZU_LOCGEN_MAXID)
        return bad("the text id \"" + e.id + "\" is over " + std::to_string(ZU_LOCGEN_MAXID) + " characters");
    if (!comma(line, i)) return bad(expected);
    if (!quoted(line, i, e.sound)) return bad("the sound name is not a quoted text: " + expected);
    for (char c : e.sound)
        if (!namechar(c))
            return bad("the sound name \"" + e.sound + "\" holds a character other than A-Z a-z 0-9 _ - + .");
    // Single dots are in the allowed set, so a run of two needs its own test.
    if (e.sound.find("..") != std::string::npos) return bad("the sound name \"" + e.sound + "\" holds \"..\"");
    if (e.sound.size() > ZU_LOCGEN_MAXSOUND)
        return bad("the sound name \"" + e.sound + "\" is over " + std::to_string(ZU_LOCGEN_MAXSOUND) + " characters");
    if (!comma(line, i)) return bad(expected);
    std::string text;
    // Splitting at quotes before decoding cannot cut a character: in UTF-8 every byte of a
    // multi-byte sequence is 0x80 or more, never the quote's 0x22.
    if (!quoted(line, i, text)) return bad("the text is not a quoted text (or its closing quote is missing)");
    if (!decode(text, e.text)) return bad("the text is not UTF-8 of characters up to U+FFFF");
    for (char16_t c : e.text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return bad("the text holds the control character " + zu_locgen_describe(c));
    if (e.text.size() > ZU_LOCGEN_MAXTEXT)
        return bad("the text is over " + std::to_string(ZU_LOCGEN_MAXTEXT) + " characters");
    if (unpairedmacro(e.text) != std::u16string::npos) return bad("the text has a \"%%\" that no \"%%\" closes");
    if (!comma(line, i)) return bad(expected);
    const size_t timestart = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') i++;
    if (i == timestart) return bad("the time is not a decimal number of milliseconds");
    // Nine digits at most keep the value within int32_t and std::stoi from throwing. Digits are
    // counted, not the value, so ten digits with leading zeros are refused too.
    if (i - timestart > 9) return bad("the time is over 999999999 ms");
    e.time = std::stoi(line.substr(timestart, i - timestart));
    blanks(line, i);
    if (i != line.size()) return bad("text after the time: " + expected);
    // The separators and quotes take 10 units, so this limit is tighter than the one on the text:
    // a four-character id with no sound and time 0 leaves 511 - 10 - 4 - 1 = 496 units, and each
    // quote in the text uses two.
    if (tableline(e).size() > ZU_LOCGEN_MAXTEXT)
        return bad("the entry is over the table's " + std::to_string(ZU_LOCGEN_MAXTEXT) + " characters a line");
    return true;
}

}  // namespace

const zu_locgenentry* zu_locgenlanguage::find(const std::string& id) const
{
    // The result points into entries, so it is good only until the vector next grows.
    for (const zu_locgenentry& e : entries)
        if (sameid(e.id, id)) return &e;
    return nullptr;
}

bool zu_locgen_parse(const std::string& text, const std::string& filename, zu_locgenlanguage& language,
                     zu_locgenerror* error)
{
    int number = 0;
    size_t start = 0;
    // A byte-order mark in front of the first line does not belong to it.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start < text.size()) {
        // Counted before any line is skipped, so error positions start at 1 and include comments
        // and blank lines.
        number++;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // When the last line has no line feed, this lands one past the size and ends the loop.
        start = end + 1;
        // Without this, every line of a CRLF source would be refused for text after the time, as
        // blanks does not skip a carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto refuse = [&](const std::string& reason) {
            if (error) *error = {filename, number, reason};
            return false;
        };
        // Tested before the skip below, so a NUL is refused even in a comment line.
        if (line.find('\0') != std::string::npos) return refuse("a NUL byte");
        size_t i = 0;
        blanks(line, i);
        if (i == line.size() || line.compare(i, 2, "//") == 0) continue;
        zu_locgenentry e;
        std::string why;
        if (!parseline(line, e, &why)) return refuse(why);
        // The search covers entries from earlier sources as well, and HELLO clashes with hello. It
        // must run before the push_back, which would make the entry find itself.
        if (const zu_locgenentry* first = language.find(e.id))
            return refuse("the text id \"" + e.id + "\" is given twice in " + language.code + " (first at " +
                          first->file + ":" + std::to_string(first->line) + ")");
        e.file = filename;
        e.line = number;
        language.entries.push_back(std::move(e));
    }
    return true;
}

std::vector<const zu_locgenentry*> zu_locgen_missing(const zu_locgenlanguage& a, const zu_locgenlanguage& b)
{
    std::vector<const zu_locgenentry*> out;
    // The pointers refer to a's own entries, so a must outlive the result and not be added to
    // meanwhile.
    for (const zu_locgenentry& e : a.entries)
        if (!b.find(e.id)) out.push_back(&e);
    return out;
}

std::string zu_locgen_table(const std::vector<zu_locgenentry>& entries)
{
    std::u16string units = u"\xFEFF";
    for (const zu_locgenentry& e : entries) {
        units += tableline(e);
        units.push_back(u'\n');
    }
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t c : units) {
        // Splitting by hand fixes the byte order on any host: U+20AC becomes AC 20, and the
        // leading U+FEFF becomes the mark FF FE.
        bytes.push_back(char(uint8_t(c & 0xFF)));
        bytes.push_back(char(uint8_t(c >> 8)));
    }
    return bytes;
}

std::string zu_locgen_pack(const std::string& table, const std::string& code)
{
    const std::string name = "zu_locgen_" + code + ".pak";
    zu_filememory_directcreate(name.c_str());
    const int32_t r = zu_packfile_save(name.c_str(), code.c_str(), table.data(), kPackMethod, int32_t(table.size()), "", 0);
    // The bytes are copied out before the memory file goes; a nonzero result from the writer
    // yields the empty string, and the file is uninstalled either way.
    std::string bytes = r == 0 ? zu_tool::memoryfile(name.c_str()) : std::string();
    zu_filememory_uninstall(name.c_str());
    return bytes;
}

std::string zu_locgen_check(const std::string& packed, const zu_locgenlanguage& language)
{
    // As the game loads a slot: the packed table as a memory file named by
    // the code, unpacked with the empty password, the unpacked bytes as a
    // memory file of the same name, read by the localizer.
    const char* name = language.code.c_str();
    zu_filememory_directinstall(name, packed.data(), int32_t(packed.size()));
    void* data = nullptr;
    int size = 0;
    zu_packfile_load(name, nullptr, &data, &size, "");
    // The packed file has to give up the name before the unpacked bytes are installed under it.
    zu_filememory_uninstall(name);
    if (!data) return "the packed table does not unpack";
    // Copied because the loaded buffer is released on the next line; the copy lives until after
    // the memory file made from it is uninstalled.
    const std::string unpacked(static_cast<const char*>(data), size_t(size));
    zu_mem_deallocdebug(data, kSource, __LINE__);
    zu_filememory_directinstall(name, unpacked.data(), int32_t(unpacked.size()));
    zu_localizer_install();
    zu_localizer_load(name);
    zu_filememory_uninstall(name);

    std::string why;
    const int32_t count = zu_localizer_getnbid();
    // A wrong count fills why, which keeps the loop below from starting and so from indexing past
    // the language's entries.
    if (count != int32_t(language.entries.size()))
        why = "the table holds " + std::to_string(count) + " entries, not " + std::to_string(language.entries.size());
    for (int32_t i = 0; why.empty() && i < count; i++) {
        const zu_locgenentry& e = language.entries[size_t(i)];
        const char16_t* text = zu_localizer_getunicode(i);
        // A null text counts as an empty one, whereas a null sound is reported as a difference
        // even for an entry without a sound.
        const std::u16string got = text ? std::u16string(text) : std::u16string();
        const char* sound = zu_localizer_getsound(i);
        // Entry i must come back at index i, so the table's order is checked along with its
        // contents.
        if (zu_localizer_getnamedid(e.id.c_str()) != i) why = "the text id \"" + e.id + "\" reads back elsewhere";
        else if (got != e.text) why = "the text of \"" + e.id + "\" reads back as \"" + zu_locgen_utf8(got) + "\"";
        else if (!sound || e.sound != sound) why = "the sound of \"" + e.id + "\" reads back otherwise";
        else if (zu_localizer_gettime(i) != e.time) why = "the time of \"" + e.id + "\" reads back otherwise";
        if (!why.empty()) why = e.file + ":" + std::to_string(e.line) + ": " + why;
    }
    // Comes after the last use of the text and sound pointers; why holds its own copies.
    zu_localizer_uninstall();
    return why;
}

std::string zu_locgen_utf8(const std::u16string& text)
{
    std::string out;
    // The reverse of decode, one unit at a time: U+20AC gives E2 82 AC. Surrogates are not joined,
    // and parsed texts hold none.
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string zu_locgen_describe(char16_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    // Control characters, in the same ranges parseline refuses, are given by code alone, so a tab
    // reads U+0009 and does not upset the message.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
    return "'" + zu_locgen_utf8(std::u16string(1, c)) + "' (" + code + ")";
}
