// Text documents: the engine's container of editable text.
//
// A document (zu_ttexteditor) is a named list of fixed 512-byte lines (each
// a zero-terminated text of at most 511 characters), each line with two words
// of extras (a user word the document keeps without interpreting it, and the
// index of an embedded bitmap or -1), and a list of embedded bitmaps that the
// document owns. It holds script sources, the text nested in field trees and
// the documents the source editor edits.
//
// A document may be held packed with the engine compressor (methods 1 to 6):
// the lines and the extras are then two packed blocks (the extras as
// little-endian pairs) and every operation that reads or changes lines unpacks
// it first, so callers never see the packed form; the counts do not unpack.
// Packing also packs the embedded bitmaps (kind 11).
//
// Invariants: the extras count equals the line count; every line is
// terminated within its 512 bytes (a line that comes unterminated out of a
// damaged packed block is cut at 511 characters when unpacked); a stored
// bitmap index outside the bitmap list is -1, except for the empty lines of a
// block insertion, whose extras are 0 and 0. A line's text pointer from
// zu_winbox_texteditorgetline points into the document and is valid until the
// document next changes, packs or is freed.
//
// A null document makes every operation do nothing or answer 0, -1 or null;
// no operation reports an error.
//
// The files floor below reaches documents (nested in field trees, read line
// by line by the script line readers and the script machine) through the
// operations of the toolkit's import table, which its link step sets
// (zu_toolkitimports.h, zu_winbox_link); documents need no installed toolkit.
//
// Files (zu_wbtexteditor_chunck.cpp): the ETXT chunk inside the engine's
// tagged chunk files (on its own or nested in field trees and other formats),
// and plain text. ETXT, every value little-endian, sub-chunks found by tag:
//   VERS  int32 version that wrote it (the engine version, 8194, when written)
//   PACK  int32 pack method of the lines and extras (0 plain, 1 to 6)
//   NAME  from version 6227 a packed string; from 258 to 6226 a fixed
//         512-byte field; absent before 258
//   TEXT  int32 line count, then the lines: count x 512 bytes, or their
//         packed block (chunk length - 12 bytes)
//   XLIN  from version 5457: uint32 stored extras size, int32 extras count,
//         then count pairs (user word, bitmap index) or their packed block;
//         before 5457: int32 count and count plain pairs
//   BITM  int32 bitmap count, then one BMPK chunk per bitmap
// Versions below 2052 are not readable. Lines stored packed before version
// 4437 are unpacked when read; files of 4437 to 5456 with a pack method hold
// packed lines but plain extras, and are unpacked when read too, so that a
// document held packed always has both blocks packed. From 5457 a packed
// document is read and kept packed.
//
// The reader checks what a file holds against the bytes that hold it: PACK
// within 0 to 6; a plain TEXT of exactly count x 512 bytes; a packed one whose
// count could come from its bytes (the compressor packs at most 512 bytes
// into one); extras as many as lines and within XLIN; a bitmap count that the
// BITM bytes can hold (each bitmap takes at least a chunk header). A damaged
// ETXT gives null and the console line
// "zu_winbox_texteditorloadchunck() error: [ETXT] damaged!", and leaves no
// chunk open. A missing ETXT gives null and "...error: [ETXT] not found!";
// a missing sub-chunk or a version below 2052 gives null silently. A missing
// BMPK inside BITM leaves a null slot.
//
// Plain text: bytes with lines separated by line feeds; carriage returns are
// skipped when reading and never written. Reading turns a tab into two spaces
// and keeps at most 511 characters of a line; when a line had to be cut the
// console says so once, naming the file.
#pragma once
#include <cstdint>

struct zu_tbitmap;

// Byte size of one stored line and of one line's extras.
constexpr int32_t ZU_TEXTEDITOR_LINESIZE = 512;
constexpr int32_t ZU_TEXTEDITOR_EXTRASIZE = 8;
// The most lines a document holds: its line block stays below 2 GiB.
constexpr int32_t ZU_TEXTEDITOR_MAXLINES = 0x7FFFFFFF / ZU_TEXTEDITOR_LINESIZE;

// One line's extras, in memory.
struct zu_ttexteditorextra {
    int32_t user;    // kept and copied with the line, never interpreted
    int32_t bitmap;  // index into the document's bitmaps, -1 for none
};

struct zu_ttexteditor {
    char name[512];
    int32_t nbline;
    void* line;            // unpacked: nbline x 512 bytes; packed: the packed block
    int32_t nbextra;       // always nbline
    void* extra;           // unpacked: nbline zu_ttexteditorextra; packed: the packed little-endian pairs
    int32_t nbbitmap;
    zu_tbitmap** bitmap;   // nbbitmap bitmaps, owned (a slot may be null)
    int32_t pack;          // 0 unpacked, else the method (1 to 6) of both blocks
    uint32_t textsize;     // bytes of the line block as held
    uint32_t extrasize;    // bytes of the extras block as held
    int32_t capacity;      // unpacked: the rows both blocks have room for; 0 when just nbline
};

// ---- records ----
zu_ttexteditor* zu_winbox_texteditornew();
void zu_winbox_texteditorfree(zu_ttexteditor* document);
// An unpacked copy with copies of the bitmaps (the source is unpacked first).
zu_ttexteditor* zu_winbox_texteditorcopy(zu_ttexteditor* document);
// 0 when both exist and have equal names, line counts, bitmap counts and
// lines (text, user word, bitmap index), else -1. Bitmap contents are not
// compared. The second compares names and texts without regard to case.
int32_t zu_winbox_texteditorcmp(zu_ttexteditor* a, zu_ttexteditor* b);
int32_t zu_winbox_texteditorcmpcase(zu_ttexteditor* a, zu_ttexteditor* b);
char* zu_winbox_texteditorgetname(zu_ttexteditor* document);
void zu_winbox_texteditorsetname(zu_ttexteditor* document, const char* name);  // cut at 511 characters

// ---- lines ----
// Inserts a line at position (-1 appends); a position outside 0 to the line
// count changes nothing. The text is cut at 511 characters; a bitmap index
// outside the bitmap list is stored as -1.
void zu_winbox_texteditorinsertline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                                    int32_t position);
// The line's text pointer, user word and bitmap index; all 0 (null text)
// outside 0 to line count - 1. Each output may be null.
void zu_winbox_texteditorgetline(zu_ttexteditor* document, char** text, int32_t* user, int32_t* bitmap,
                                 int32_t index);
// Replaces a line's text (cut at 511), user word and bitmap index (-1 when
// outside the bitmap list); other indices change nothing.
void zu_winbox_texteditorsetline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                                 int32_t index);
int32_t zu_winbox_texteditorgetnbline(zu_ttexteditor* document);
// Removes one line; an index outside the document changes nothing.
void zu_winbox_texteditordeleteline(zu_ttexteditor* document, int32_t index);
// Inserts count empty lines (extras 0, 0) at position 0 to line count;
// nothing for another position or a count below 1.
void zu_winbox_texteditorinsertblock(zu_ttexteditor* document, int32_t position, int32_t count);
// Removes count lines from position; nothing unless the range lies inside.
void zu_winbox_texteditordeleteblock(zu_ttexteditor* document, int32_t position, int32_t count);
void zu_winbox_texteditordeleteallline(zu_ttexteditor* document);

// ---- bitmaps ----
// The document takes the bitmap over: one of the same name (without regard
// to case) is freed and replaced in its slot, else it is appended. Answers its
// index, -1 for a null document or bitmap.
int32_t zu_winbox_texteditorinsertbitmap(zu_ttexteditor* document, zu_tbitmap* bitmap);
// Removes a bitmap from the list without freeing it (the caller keeps it);
// lines showing it get -1, lines showing a later one move down by one.
void zu_winbox_texteditordeletebitmap(zu_ttexteditor* document, int32_t index);
int32_t zu_winbox_texteditorgetnbbitmap(zu_ttexteditor* document);
zu_tbitmap* zu_winbox_texteditorgetptrbitmap(zu_ttexteditor* document, int32_t index);

// ---- buffers ----
// A new document from a text buffer: lines end at line feeds, carriage
// returns are skipped, a zero byte ends the reading, a tab stays a tab; each
// line keeps its first 511 characters; extras (-1, -1). No lines for a null
// buffer or a size of 0.
zu_ttexteditor* zu_winbox_texteditorcreatefrombuffer(const void* buffer, int32_t size);
// A new buffer (the general allocator; the caller frees it) with every line
// followed by a line feed; null and 0 for a document without text.
void zu_winbox_texteditorconverttobuffer(zu_ttexteditor* document, char** buffer, int32_t* size);

// ---- packing and scrambling ----
// Packs with method 1 to 6 or unpacks with method 0; nothing for another
// method, for the method already held, or (packing) for a document without
// lines. A packing the compressor refuses leaves the document unpacked.
void zu_winbox_texteditorcrunch(zu_ttexteditor* document, int32_t method);
// Scrambles (restores) the printable characters 32-126 in place with the
// password; an empty password changes nothing (but unpacks).
void zu_winbox_texteditorencrypt(zu_ttexteditor* document, const char* password);
void zu_winbox_texteditordecrypt(zu_ttexteditor* document, const char* password);

// ---- the source editor's start-up cursor (toolkit state) ----
void zu_winbox_texteditorgetstartupcursor(int32_t* column, int32_t* line);
void zu_winbox_texteditorsetstartupcursor(int32_t column, int32_t line);

// ---- files ----
// The next ETXT chunk found from offset (inside the innermost chunk open for
// reading in that file, else between offset and limit); null on failure.
zu_ttexteditor* zu_winbox_texteditorloadchunck(int32_t handle, int32_t limit, int32_t offset);
// Writes the document as one ETXT chunk at the handle's position (an empty
// chunk for null). A packed document is written packed.
void zu_winbox_texteditorsavechunck(zu_ttexteditor* document, int32_t handle);
// The first ETXT chunk of the file; an empty document for a missing or empty
// file, null when the file holds no readable ETXT.
zu_ttexteditor* zu_winbox_texteditorload(const char* name);
// Replaces the file with the document's ETXT chunk; nothing for null.
void zu_winbox_texteditorsave(zu_ttexteditor* document, const char* name);
// A new document with the file's text lines (none for a missing or empty file).
zu_ttexteditor* zu_winbox_texteditorloadtxt(const char* name);
// Replaces the file with the lines as plain text, a line feed between two
// lines and none after the last; nothing for null.
void zu_winbox_texteditorsavetxt(zu_ttexteditor* document, const char* name);
