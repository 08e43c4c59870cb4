// Text line readers and the field tokenizer.
//
// The engine reads its own text files (script sources, configuration lists,
// localisation tables, help sources) one line per call and splits each line
// into fields.
//
// Line readers. One call reads one line into a caller's buffer of 512
// characters (8-bit) or 512 units (16-bit) and answers 0, or -1 when there is
// no line: the position is at or past the end (for the document reader, the
// line index is at or past the line count), or a file read failed
// (zu_file_error). On -1 the buffer is empty. The position is a byte offset
// kept by the caller; the reader writes it back past what it consumed (the
// document reader moves its line index one line on). The end is the byte
// offset one past the last byte the reader may take.
// Shared rules: a line feed ends the line and is not stored; a carriage
// return is never stored (the comment-removing readers treat it as the start
// of a comment); a tab reads as a space; a zero character is never stored;
// at most 511 characters are taken per call (dropped ones included), the rest
// of a longer line coming back as a line of its own.
// 16-bit readers take little-endian units, 2 bytes each; a lone byte left
// before the end (an odd-sized file or range) is not a character and is
// never read, so the line in front of it is still delivered.
//
// Comment removal, per line (a comment never continues onto the next line):
// outside quotes (a double or single quote opens a part that only the same
// quote closes) ';' and '#' start a comment, as do "//" and "/*" (the slash
// already stored is removed again); "*/" ends a comment of any kind, and the
// text after it is stored again. The 16-bit file reader keeps '#'. The
// memory readers zu_kos_readvirtualline and zu_kos_unicodereadvirtualline
// remove only ';' comments, which last to the end of the line.
//
// Field tokenizer. zu_kos_getfield copies field n of a line into a 512-byte
// destination and answers the code of the separators in front of it: 0
// (none), 32 (a space, or the '(' in front of field 1) or 44 (a comma), plus
// 128 when the field held a quote; -1 when the field does not exist or is
// malformed. Field 0 is the first word; the later fields are comma-separated
// (their spaces are not copied), optionally inside parentheses after the
// first word, optionally quoted (a doubled quote stands for one quote). A
// comment start (';', '#', "//", "/*") outside quotes ends the line for the
// tokenizer. The 16-bit twin treats '#' as an ordinary character. Source
// lines are read up to their terminator, at most 511 characters.
#pragma once
#include <cstdint>

struct zu_ttexteditor;

// Characters in a line buffer (the terminator excluded).
constexpr int32_t ZU_KOS_LINEMAX = 511;

// 8-bit readers over a file handle.
int32_t zu_kos_readrawline(int32_t handle, int32_t end, char* buffer, int32_t* position);
int32_t zu_kos_readline(int32_t handle, int32_t end, char* buffer, int32_t* position);
// 16-bit readers over a file handle.
int32_t zu_kos_unicodereadrawline(int32_t handle, int32_t end, char16_t* buffer, int32_t* position);
int32_t zu_kos_unicodereadline(int32_t handle, int32_t end, char16_t* buffer, int32_t* position);
// Readers over memory; end and position are byte offsets from the address.
int32_t zu_kos_readvirtualrawline(const void* address, int32_t end, char* buffer, int32_t* position);
int32_t zu_kos_readvirtualline(const void* address, int32_t end, char* buffer, int32_t* position);
int32_t zu_kos_unicodereadvirtualrawline(const void* address, int32_t end, char16_t* buffer, int32_t* position);
int32_t zu_kos_unicodereadvirtualline(const void* address, int32_t end, char16_t* buffer, int32_t* position);
// zu_kos_readline over a file's bytes held in memory (the same comment
// removal); end and position are byte offsets from the address.
int32_t zu_kos_readbufferline(const void* address, int32_t end, char* buffer, int32_t* position);
// One line of a text document, with comment removal; lineindex is the position.
int32_t zu_kos_readwbtexteditorline(zu_ttexteditor* document, char* buffer, int32_t* lineindex);

// The field tokenizer.
int32_t zu_kos_getfield(char* destination, const char* line, int32_t n);
int32_t zu_kos_unicodegetfield(char16_t* destination, const char16_t* line, int32_t n);
