// The localisation table compiler's library: text sources in, the packed
// tables the game holds in its program out.
//
// Sources: data/locales/<LANG>/<area>.txt, UTF-8, one entry a line
//     ID, "sound", "text", time
// - ID: 1 to 15 characters of A-Z a-z 0-9 _ - + . (ids compare without
//   regard to ASCII case, as the localizer looks them up);
// - sound: the voice's sound name, "" for none: at most 31 characters of the
//   same set (it becomes a file name under the language's voice folder);
// - text: any printable characters of the 16-bit range; a quote inside it is
//   written twice (""); a backslash is the fonts' line break and is kept as
//   it is; a "%%" opens a macro that a second "%%" must close;
// - time: the display time in milliseconds, a decimal number (0 when unused).
// Lines that start with "//" (after blanks) and blank lines are skipped. A
// source is refused with its file, its line and the reason for: a malformed
// line, an id over 15 characters, a sound name over 31, a text over 511
// units or an entry whose table line would pass the localizer's 511 units, an
// unpaired "%%", bytes that are not UTF-8, and an id given twice in one
// language (in one file or in two).
//
// Tables: the localizer's table file (16-bit little-endian text, a byte-order
// mark, one line "ID, "sound", "text", time" an entry, quotes doubled),
// packed by the packed-file writer (method 6, no cipher, the empty password)
// under the slot's code, as the game unpacks them.
//
// Slots: the eleven languages of the game, in id order. A slot with its own
// folder under data/locales takes its entries from there; the others hold
// the English table. The Dutch slot's code is "DU" and its array
// `locales_NL`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t ZU_LOCGEN_MAXID = 15;
constexpr size_t ZU_LOCGEN_MAXSOUND = 31;
constexpr size_t ZU_LOCGEN_MAXTEXT = 511;  // units of a text and of a table line

struct zu_locgenentry {
    std::string id;
    std::string sound;
    std::u16string text;
    int32_t time = 0;
    std::string file;  // where it was written
    int line = 0;
};

struct zu_locgenerror {
    std::string file;
    int line = 0;
    std::string reason;
    // "file:line: reason", as the tool prints it.
    std::string text() const { return file + ":" + std::to_string(line) + ": " + reason; }
};

struct zu_locgenslot {
    int32_t id;          // the game's language id
    const char* code;    // the code the game registers and the source folder's name
    const char* array;   // the program's array
};
constexpr int32_t ZU_LOCGEN_NBSLOT = 11;
extern const zu_locgenslot zu_locgen_slots[ZU_LOCGEN_NBSLOT];
// The slot of a code (exact, upper case), or null.
const zu_locgenslot* zu_locgen_findslot(const std::string& code);

// One language's entries, in source order, with the duplicate check across
// its files.
struct zu_locgenlanguage {
    std::string code;
    std::vector<zu_locgenentry> entries;
    // The entry of that id (compared without regard to ASCII case), or null.
    const zu_locgenentry* find(const std::string& id) const;
};

// Parses one source and appends its entries to the language. False, with the
// first fault in *error, when the source is refused (the language then keeps
// the entries of the lines before the fault).
bool zu_locgen_parse(const std::string& text, const std::string& filename, zu_locgenlanguage& language,
                     zu_locgenerror* error);

// The ids of a that b lacks, in a's order.
std::vector<const zu_locgenentry*> zu_locgen_missing(const zu_locgenlanguage& a, const zu_locgenlanguage& b);

// The localizer's table file of the entries.
std::string zu_locgen_table(const std::vector<zu_locgenentry>& entries);
// The table packed under the code. Empty when the writer refuses. Needs the
// engine's modules started.
std::string zu_locgen_pack(const std::string& table, const std::string& code);
// Unpacks the packed table as the game does (a memory file named by the
// code, the empty password), loads it into the localizer and compares every
// entry with the language's. Empty when they agree, else what differs. The
// localizer is installed for the check and uninstalled after it.
std::string zu_locgen_check(const std::string& packed, const zu_locgenlanguage& language);

// UTF-8 of a 16-bit text (for messages and the tests).
std::string zu_locgen_utf8(const std::u16string& text);
// A character for a message: the character itself and its code, 'x' (U+0078).
std::string zu_locgen_describe(char16_t c);
