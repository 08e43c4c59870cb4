// 8-bit strings: the engine's string library.
//
// Names, paths, messages and script values live in fixed text buffers of
// ZU_STR_SIZE (512) bytes: at most 511 characters and a terminating 0. Every
// operation here edits such buffers in place and never grows one: a writing
// operation cuts its result at 511 characters. Characters are single bytes
// with no encoding; only the ASCII letters A-Z and a-z have a case.
//
// Rules shared by every operation:
// - "buffer" arguments are 512-byte destinations owned by the caller; "text"
//   arguments are 0-terminated byte strings of any length, of which the
//   measuring, copying, appending, comparing and searching operations look at
//   no more than 512 bytes. Case changes and CRCs run to the terminator.
// - Measuring counts at most 511 characters. Appending measures the
//   destination up to 512: a buffer without any 0 byte is repaired (byte 511
//   set to 0) and nothing is appended; a full buffer (511) is left unchanged.
// - Nothing is reported: bad input (null pointers included) gives 0, -1 or an
//   empty destination and changes nothing else.
// - Bytes are handled as uint8_t; the one ordering compare (zu_str_cmpcase)
//   ranks bytes as signed values, so 128-255 sort before ASCII on every host.
// - No state, no allocation: temporaries are local 512-byte buffers.
//
// Numbers: int and long are both signed 32-bit; integer reading wraps modulo
// 2^32 and float arithmetic is single precision. The 16-bit twin of this
// module is zu_unicode.
#pragma once
#include <cstdint>

constexpr int32_t ZU_STR_SIZE = 512;    // bytes in a text buffer
constexpr int32_t ZU_STR_MAXLEN = 511;  // characters a text buffer holds

// --- characters, copy, length ---
int32_t zu_str_getchar(const char* text, uint32_t index);  // 0-255; 0 past index 511
void zu_str_setchar(char* buffer, uint32_t index, int32_t character);
void zu_str_clear(char* buffer);
void zu_str_copy(char* buffer, const char* text);  // null text: empty buffer
int32_t zu_str_getsize(const char* text);           // 0..511

// CRC-32 of the text through zu_sys_getcrc, register starting at 0, no final
// complement; the case form folds A-Z to a-z first (the string arrays' hash).
uint32_t zu_str_getcrc(const char* text);
uint32_t zu_str_getcrccase(const char* text);

// --- appending ---
void zu_str_append(char* buffer, const char* text);
void zu_str_appendcr(char* buffer);   // line feed
void zu_str_appendtab(char* buffer);  // tab
void zu_str_appendchar(char* buffer, int32_t character);  // low byte; 0 changes nothing
void zu_str_appenddirseparator(char* buffer);  // "/" unless empty or already ending in "/"

// --- comparing and searching ---
int32_t zu_str_cmp(const char* a, const char* b);      // 0 when equal, else -1 (never 1)
int32_t zu_str_cmpcase(const char* a, const char* b);  // 0, 1 (a after b), -1 (a before b)
int32_t zu_str_find(const char* text, const char* pattern);  // index or -1
int32_t zu_str_findcase(const char* text, const char* pattern);
int32_t zu_str_findwordonly(const char* text, const char* pattern);
int32_t zu_str_findcasewordonly(const char* text, const char* pattern);
// The engine's comparison of names (files, memory files, archives, callbacks):
// A-Z folded to a-z, every other byte as it is.
constexpr char zu_str_foldname(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// True when both names are equal after folding, over their whole length;
// a null name equals nothing.
bool zu_str_samename(const char* a, const char* b);

// --- editing ---
// Replace the first occurrence; give its index, or -1 leaving the buffer as it was.
int32_t zu_str_replace(char* buffer, const char* pattern, const char* replacement);
int32_t zu_str_replacecase(char* buffer, const char* pattern, const char* replacement);
int32_t zu_str_replacewordonly(char* buffer, const char* pattern, const char* replacement);
int32_t zu_str_replacecasewordonly(char* buffer, const char* pattern, const char* replacement);
// Copies count characters of text from start into buffer; gives the number of
// characters taken minus one (0 for one character and for a failure).
int32_t zu_str_middle(char* buffer, const char* text, int32_t start, int32_t count);
void zu_str_ucase(char* buffer);
void zu_str_lcase(char* buffer);
void zu_str_ltrim(char* buffer);  // leading tabs and spaces
void zu_str_rtrim(char* buffer);  // trailing tabs and spaces

// --- reading numbers ---
// Decimal, "0x" hexadecimal and "0b" base 2, a leading "-", "+" or "~" (bit
// inversion); a text holding "." is read as a float and truncated (saturating).
int32_t zu_str_dectoint(const char* text);
int32_t zu_str_dectolong(const char* text);
float zu_str_dectofloat(const char* text);

// --- writing numbers (a null buffer is ignored) ---
void zu_str_inttodec(char* buffer, int32_t value);
void zu_str_inttohex(char* buffer, int32_t value);  // "0x" and 8 lower-case digits
void zu_str_inttobin(char* buffer, int32_t value);  // "0b" and 32 digits
void zu_str_longtodec(char* buffer, int32_t value);
void zu_str_longtohex(char* buffer, int32_t value);
void zu_str_longtobin(char* buffer, int32_t value);
// Five decimals, truncated digit by digit (never rounded); magnitudes of
// 1e10 and more are written as "10000000000.0" with their sign.
void zu_str_floattodec(char* buffer, float value);
void zu_str_appenddec(char* buffer, int32_t value);
void zu_str_appendhex(char* buffer, int32_t value);
void zu_str_appendbin(char* buffer, int32_t value);
void zu_str_appendlongdec(char* buffer, int32_t value);
void zu_str_appendlonghex(char* buffer, int32_t value);
void zu_str_appendlongbin(char* buffer, int32_t value);
void zu_str_appendfloat(char* buffer, float value);

// Widens the text into a 16-bit buffer (each byte becomes the unit of the
// same value 0-255). A text without terminator in 512 bytes is cut at 511.
void zu_str_convertunicode(char16_t* buffer, const char* text);

// --- file-name parts (separators: "/", backslash and ":") ---
void zu_str_getfiledirectory(char* buffer, const char* path);  // separator kept
void zu_str_getfilename(char* buffer, const char* path);       // without any extension
void zu_str_getfileextension(char* buffer, const char* path);  // after the last "."

// Class facade of static members over the operations above.
class zu_str {
public:
    zu_str() = delete;
    static void clear(char* buffer) { zu_str_clear(buffer); }
    static void copy(char* buffer, const char* text) { zu_str_copy(buffer, text); }
    static int32_t getsize(const char* text) { return zu_str_getsize(text); }
    static void append(char* buffer, const char* text) { zu_str_append(buffer, text); }
    static int32_t cmp(const char* a, const char* b) { return zu_str_cmp(a, b); }
    static int32_t cmpcase(const char* a, const char* b) { return zu_str_cmpcase(a, b); }
    static int32_t find(const char* text, const char* pattern) { return zu_str_find(text, pattern); }
    static int32_t findcase(const char* text, const char* pattern) { return zu_str_findcase(text, pattern); }
    static int32_t replace(char* buffer, const char* pattern, const char* replacement)
    {
        return zu_str_replace(buffer, pattern, replacement);
    }
    static int32_t replacecase(char* buffer, const char* pattern, const char* replacement)
    {
        return zu_str_replacecase(buffer, pattern, replacement);
    }
    static int32_t dectoint(const char* text) { return zu_str_dectoint(text); }
    static void inttodec(char* buffer, int32_t value) { zu_str_inttodec(buffer, value); }
    static void appenddec(char* buffer, int32_t value) { zu_str_appenddec(buffer, value); }
    static void convertunicode(char16_t* buffer, const char* text) { zu_str_convertunicode(buffer, text); }
    static void getfilename(char* buffer, const char* path) { zu_str_getfilename(buffer, path); }
};
