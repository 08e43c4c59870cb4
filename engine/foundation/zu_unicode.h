// 16-bit strings: the twin of zu_str on texts of 16-bit units.
//
// A 16-bit text buffer holds ZU_UNICODE_SIZE (512) units, 1,024 bytes: at most
// 511 units and a terminating unit 0. The units are UTF-16 code units, but no
// operation pairs surrogates or knows any character beyond ASCII: case exists
// only for units 65-90 and 97-122, digits only for 48-57, and every unit is
// compared as an unsigned 16-bit number. Every operation follows its zu_str
// twin with "unit" in place of "byte"; the differences:
// - zu_unicode_cmpcase ranks folded units as unsigned numbers, so units from
//   128 up sort after ASCII (the 8-bit twin sorts bytes 128-255 first).
// - Whole-word tests look at the whole unit: 321 is never a word character.
// - The CRCs feed only the low 8 bits of each unit to the CRC step, so a text
//   whose units are all below 256 has the CRC of the same 8-bit text.
// - zu_unicode_copy and zu_unicode_getfiledirectory need a real source: a
//   null source leaves the buffer as it was instead of emptying it.
// - zu_unicode_convertstr narrows to 8 bits: each unit keeps its low byte, and
//   a unit whose low byte is 0 (256, 512, ...) ends the 8-bit text.
#pragma once
#include <cstdint>

constexpr int32_t ZU_UNICODE_SIZE = 512;    // units in a 16-bit text buffer
constexpr int32_t ZU_UNICODE_MAXLEN = 511;  // units a 16-bit text buffer holds

int32_t zu_unicode_getchar(const char16_t* text, uint32_t index);  // the unit; 0 past index 511
void zu_unicode_setchar(char16_t* buffer, uint32_t index, int32_t character);
void zu_unicode_clear(char16_t* buffer);
void zu_unicode_copy(char16_t* buffer, const char16_t* text);
int32_t zu_unicode_getsize(const char16_t* text);
uint32_t zu_unicode_getcrc(const char16_t* text);
uint32_t zu_unicode_getcrccase(const char16_t* text);

void zu_unicode_append(char16_t* buffer, const char16_t* text);
void zu_unicode_appendcr(char16_t* buffer);
void zu_unicode_appendtab(char16_t* buffer);
void zu_unicode_appendchar(char16_t* buffer, int32_t character);
void zu_unicode_appenddirseparator(char16_t* buffer);

int32_t zu_unicode_cmp(const char16_t* a, const char16_t* b);
int32_t zu_unicode_cmpcase(const char16_t* a, const char16_t* b);
int32_t zu_unicode_find(const char16_t* text, const char16_t* pattern);
int32_t zu_unicode_findcase(const char16_t* text, const char16_t* pattern);
int32_t zu_unicode_findwordonly(const char16_t* text, const char16_t* pattern);
int32_t zu_unicode_findcasewordonly(const char16_t* text, const char16_t* pattern);

int32_t zu_unicode_replace(char16_t* buffer, const char16_t* pattern, const char16_t* replacement);
int32_t zu_unicode_replacecase(char16_t* buffer, const char16_t* pattern, const char16_t* replacement);
int32_t zu_unicode_replacewordonly(char16_t* buffer, const char16_t* pattern, const char16_t* replacement);
int32_t zu_unicode_replacecasewordonly(char16_t* buffer, const char16_t* pattern, const char16_t* replacement);
int32_t zu_unicode_middle(char16_t* buffer, const char16_t* text, int32_t start, int32_t count);
void zu_unicode_ucase(char16_t* buffer);
void zu_unicode_lcase(char16_t* buffer);
void zu_unicode_ltrim(char16_t* buffer);
void zu_unicode_rtrim(char16_t* buffer);

int32_t zu_unicode_dectoint(const char16_t* text);
int32_t zu_unicode_dectolong(const char16_t* text);
float zu_unicode_dectofloat(const char16_t* text);

void zu_unicode_inttodec(char16_t* buffer, int32_t value);
void zu_unicode_inttohex(char16_t* buffer, int32_t value);
void zu_unicode_inttobin(char16_t* buffer, int32_t value);
void zu_unicode_longtodec(char16_t* buffer, int32_t value);
void zu_unicode_longtohex(char16_t* buffer, int32_t value);
void zu_unicode_longtobin(char16_t* buffer, int32_t value);
void zu_unicode_floattodec(char16_t* buffer, float value);  // the 8-bit text, widened
void zu_unicode_appenddec(char16_t* buffer, int32_t value);
void zu_unicode_appendhex(char16_t* buffer, int32_t value);
void zu_unicode_appendbin(char16_t* buffer, int32_t value);
void zu_unicode_appendlongdec(char16_t* buffer, int32_t value);
void zu_unicode_appendlonghex(char16_t* buffer, int32_t value);
void zu_unicode_appendlongbin(char16_t* buffer, int32_t value);
void zu_unicode_appendfloat(char16_t* buffer, float value);

// Narrows a 16-bit text into an 8-bit buffer (low 8 bits of each unit). A
// text without such an ending unit in 512 units is cut at 511.
void zu_unicode_convertstr(char* buffer, const char16_t* text);

void zu_unicode_getfiledirectory(char16_t* buffer, const char16_t* path);
void zu_unicode_getfilename(char16_t* buffer, const char16_t* path);
void zu_unicode_getfileextension(char16_t* buffer, const char16_t* path);

// Class facade of static members over the operations above.
class zu_unicode {
public:
    zu_unicode() = delete;
    static void setchar(char16_t* buffer, int32_t index, int32_t character)
    {
        zu_unicode_setchar(buffer, uint32_t(index), character);
    }
    static void clear(char16_t* buffer) { zu_unicode_clear(buffer); }
    static void copy(char16_t* buffer, const char16_t* text) { zu_unicode_copy(buffer, text); }
    static int32_t getsize(const char16_t* text) { return zu_unicode_getsize(text); }
    static void append(char16_t* buffer, const char16_t* text) { zu_unicode_append(buffer, text); }
    static int32_t cmp(const char16_t* a, const char16_t* b) { return zu_unicode_cmp(a, b); }
    static int32_t cmpcase(const char16_t* a, const char16_t* b) { return zu_unicode_cmpcase(a, b); }
    static int32_t find(const char16_t* text, const char16_t* pattern) { return zu_unicode_find(text, pattern); }
    static int32_t middle(char16_t* buffer, const char16_t* text, int32_t start, int32_t count)
    {
        return zu_unicode_middle(buffer, text, start, count);
    }
    static void ucase(char16_t* buffer) { zu_unicode_ucase(buffer); }
    static void lcase(char16_t* buffer) { zu_unicode_lcase(buffer); }
    static void ltrim(char16_t* buffer) { zu_unicode_ltrim(buffer); }
    static void rtrim(char16_t* buffer) { zu_unicode_rtrim(buffer); }
    static void inttodec(char16_t* buffer, int32_t value) { zu_unicode_inttodec(buffer, value); }
    static void appenddec(char16_t* buffer, int32_t value) { zu_unicode_appenddec(buffer, value); }
    static void convertstr(char* buffer, const char16_t* text) { zu_unicode_convertstr(buffer, text); }
};
