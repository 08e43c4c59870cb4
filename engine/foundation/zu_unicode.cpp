// 16-bit strings: the plain operations over the shared string core.
#include "zu_unicode.h"

#include "zu_str.h"
#include "zu_strcore.h"

namespace core = zu_strcore;

namespace {

using u16 = char16_t;

// 16-bit text ranks units as unsigned numbers.
inline int32_t unsignedrank(u16 c) { return int32_t(c); }

// These four give the core's number writers a fixed 16-bit signature, so that they can be handed
// to core::appendnumber as plain functions.
void inttodec16(u16* b, int32_t v) { core::inttodec(b, v); }
void inttohex16(u16* b, int32_t v) { core::inttohex(b, v); }
void inttobin16(u16* b, int32_t v) { core::inttobin(b, v); }
void floattodec16(u16* b, float v) { zu_unicode_floattodec(b, v); }

}  // namespace

// The index is unsigned, so a caller's -1 arrives as 4294967295, which is past the last unit and
// answers 0.
int32_t zu_unicode_getchar(const char16_t* text, uint32_t index) { return core::getchar(text, index); }
void zu_unicode_setchar(char16_t* buffer, uint32_t index, int32_t character) { core::setchar(buffer, index, character); }
void zu_unicode_clear(char16_t* buffer) { core::clear(buffer); }
void zu_unicode_copy(char16_t* buffer, const char16_t* text) { core::copy(buffer, text, false); }
int32_t zu_unicode_getsize(const char16_t* text) { return core::getsize(text); }
// The two CRCs differ only in the case flag given to the core. Values from one must not be
// compared with values from the other.
uint32_t zu_unicode_getcrc(const char16_t* text) { return core::getcrc(text, false); }
uint32_t zu_unicode_getcrccase(const char16_t* text) { return core::getcrc(text, true); }

void zu_unicode_append(char16_t* buffer, const char16_t* text) { core::append(buffer, text); }
// Appends unit 10, the line feed, and not unit 13, whatever the name suggests.
void zu_unicode_appendcr(char16_t* buffer) { core::appendchar(buffer, u16(10)); }
void zu_unicode_appendtab(char16_t* buffer) { core::appendchar(buffer, u16(9)); }
// Keeps the low 16 bits: 65601 (0x10041) is appended as 65, the letter A, and -1 as 65535.
// Characters above 65535 are not split into a surrogate pair.
void zu_unicode_appendchar(char16_t* buffer, int32_t character) { core::appendchar(buffer, u16(uint32_t(character))); }
void zu_unicode_appenddirseparator(char16_t* buffer) { core::appenddirseparator(buffer); }

int32_t zu_unicode_cmp(const char16_t* a, const char16_t* b) { return core::cmp(a, b); }
// The rank function decides the order of differing units. It widens without a sign, so unit 233
// ranks as 233 and comes after z (122).
int32_t zu_unicode_cmpcase(const char16_t* a, const char16_t* b) { return core::cmpcase(a, b, unsignedrank); }
// The last two arguments are the case flag and the whole-word flag. The four find functions cover
// their four combinations, and the four replace functions below use the same order.
int32_t zu_unicode_find(const char16_t* text, const char16_t* pattern) { return core::find(text, pattern, false, false); }
int32_t zu_unicode_findcase(const char16_t* text, const char16_t* pattern) { return core::find(text, pattern, true, false); }
int32_t zu_unicode_findwordonly(const char16_t* text, const char16_t* pattern)
{
    return core::find(text, pattern, false, true);
}
int32_t zu_unicode_findcasewordonly(const char16_t* text, const char16_t* pattern)
{
    return core::find(text, pattern, true, true);
}

// The buffer is both the text searched and the place of the result, so it must be a full writable
// text buffer and not a literal.
int32_t zu_unicode_replace(char16_t* buffer, const char16_t* pattern, const char16_t* replacement)
{
    return core::replace(buffer, pattern, replacement, false, false);
}
int32_t zu_unicode_replacecase(char16_t* buffer, const char16_t* pattern, const char16_t* replacement)
{
    return core::replace(buffer, pattern, replacement, true, false);
}
int32_t zu_unicode_replacewordonly(char16_t* buffer, const char16_t* pattern, const char16_t* replacement)
{
    return core::replace(buffer, pattern, replacement, false, true);
}
int32_t zu_unicode_replacecasewordonly(char16_t* buffer, const char16_t* pattern, const char16_t* replacement)
{
    return core::replace(buffer, pattern, replacement, true, true);
}

int32_t zu_unicode_middle(char16_t* buffer, const char16_t* text, int32_t start, int32_t count)
{
    return core::middle(buffer, text, start, count);
}
// Like the next three, this rewrites the buffer in place; a caller that still needs the old text
// copies it first.
void zu_unicode_ucase(char16_t* buffer) { core::ucase(buffer); }
void zu_unicode_lcase(char16_t* buffer) { core::lcase(buffer); }
void zu_unicode_ltrim(char16_t* buffer) { core::ltrim(buffer); }
void zu_unicode_rtrim(char16_t* buffer) { core::rtrim(buffer); }

int32_t zu_unicode_dectoint(const char16_t* text) { return core::dectoint(text); }
// The long variants here and below work on the same 32 bits as the int ones and share their core
// functions, so a change to one core function shows in both.
int32_t zu_unicode_dectolong(const char16_t* text) { return core::dectoint(text); }
float zu_unicode_dectofloat(const char16_t* text) { return core::dectofloat(text); }

void zu_unicode_inttodec(char16_t* buffer, int32_t value) { core::inttodec(buffer, value); }
void zu_unicode_inttohex(char16_t* buffer, int32_t value) { core::inttohex(buffer, value); }
void zu_unicode_inttobin(char16_t* buffer, int32_t value) { core::inttobin(buffer, value); }
void zu_unicode_longtodec(char16_t* buffer, int32_t value) { core::inttodec(buffer, value); }
void zu_unicode_longtohex(char16_t* buffer, int32_t value) { core::inttohex(buffer, value); }
void zu_unicode_longtobin(char16_t* buffer, int32_t value) { core::inttobin(buffer, value); }

void zu_unicode_floattodec(char16_t* buffer, float value)
{
    // Tested before the conversion, so a null buffer costs no formatting.
    if (!buffer) return;
    char tmp[ZU_STR_SIZE];
    // The digits are made by the 8-bit formatter and then widened, so both string kinds print a
    // float alike. A change of float format belongs in zu_str_floattodec.
    zu_str_floattodec(tmp, value);
    zu_str_convertunicode(buffer, tmp);
}

// The core gets the converter as an argument, so the append functions differ only in the number
// format: 12 added to "x=" gives "x=12".
void zu_unicode_appenddec(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttodec16); }
void zu_unicode_appendhex(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttohex16); }
void zu_unicode_appendbin(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttobin16); }
void zu_unicode_appendlongdec(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttodec16); }
void zu_unicode_appendlonghex(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttohex16); }
void zu_unicode_appendlongbin(char16_t* buffer, int32_t value) { core::appendnumber(buffer, value, inttobin16); }
// Takes the longest path of the group: the converter calls zu_unicode_floattodec, which goes
// through the 8-bit text.
void zu_unicode_appendfloat(char16_t* buffer, float value) { core::appendnumber(buffer, value, floattodec16); }

void zu_unicode_convertstr(char* buffer, const char16_t* text)
{
    // The core writes unsigned bytes, hence the cast. Unit 321 (0x141) is stored as 65, the letter
    // A, so distinct 16-bit texts can become equal after narrowing.
    core::convert(reinterpret_cast<uint8_t*>(buffer), text);
}

// The false flag, as in zu_unicode_copy, selects the variant that leaves the buffer as it was for
// a null source.
void zu_unicode_getfiledirectory(char16_t* buffer, const char16_t* path) { core::getfiledirectory(buffer, path, false); }
void zu_unicode_getfilename(char16_t* buffer, const char16_t* path) { core::getfilename(buffer, path); }
void zu_unicode_getfileextension(char16_t* buffer, const char16_t* path) { core::getfileextension(buffer, path); }
