// Field trees: the engine's general property store.
//
// A field (zu_tfield) is an ordered list of keys. A key has a name (63
// characters), a value held as text (127), a control (63) that says what the
// value may be, an integer id, a colour word and an optional nested field.
// A field may also carry a text document and a node graph, which it owns.
//
// Ownership: a field is destroyed when a release (zu_field_free) takes its
// reference count below 0; a new field holds 0, meaning one holder. It then
// releases every key's nested field, frees its keys, text document and node
// graph, and finally tells its owner object (when set) through the release
// callback. Records come from the general allocator with the source name
// "zu_field".
//
// Keys. Lookups by name take the first key, in index order, whose name equals
// the text without regard to case. Texts are cut to their buffers. A null
// field or an index outside 0..count-1 makes getters answer null, 0 or 0.0
// and setters do nothing. Every operation that stores a value or a control
// applies the key's control (zu_field_controlkey), which rewrites the value
// into the canonical form of its kind:
//   bool                  "0" or "1", anything else "0"
//   int1..int4            N comma-separated ints in decimal
//   int1limit,min,max     the same, each clamped (lower bound first);
//   int2limit,min1,max1,min2,max2 ...
//   float1..float4, float1limit..float4limit   the same with floats
//   list,a,b,c            the value when it equals a choice (any case), else a
//   color                 four ints clamped to 0..255
//   id                    "0x" and eight lower-case hex digits
//   string, anything else unchanged
// Loading never applies the controls: values are taken as stored.
//
// FIEL chunk (little-endian, in the tagged chunk container):
//   FIEL { VERS int32 8194 | PACK int32 method | NAME packed string |
//          NODE { int32 count, per key: KEY_ 64 bytes, VALU 128 bytes,
//                 CTRL 64 bytes, IDEN int32, COLO uint32, FIEL (nested; empty
//                 when none) } |
//          ETXT (text document; empty when none) | GRPH (node graph; empty
//          when none) }
// Older files (versions 256 to 2066), tagged FIEL or KINF, hold the names and
// values as packed images: KEY_ { int32 count, packed count x 64 bytes } and
// VALU { int32 count, packed count x 128 bytes }, packed with the PACK method.
// A missing VERS or a version below 256 gives no field.
// Checks on reading: every text buffer gets its terminator; the key count of
// NODE must fit its chunk (at least a chunk header per key; a key without any
// chunk reads as a cleared row, and the rows beyond their nodes' bytes are at
// most 4096 in all the nodes of one load); the counts of the
// older layout must fit their packed images; nested fields deeper than
// ZU_FIELD_MAXDEPTH are refused (the key keeps no nested field); a field read
// inside a nested document (the elements of a node graph) counts from the
// depth of the field that holds the document.
//
// Text form (one key per line of a text document):
//   name("value","control")
// Export doubles every quote character inside the value and the control, so
// that import (through the field tokenizer, which reads a doubled quote as
// one) restores them. Import also takes unquoted or single-quoted arguments,
// spaces after the commas and comments outside quotes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_owner.h"

struct zu_ttexteditor;
struct zu_tgrapheditor;
struct zu_tfield;

// Buffer widths of a key's texts (terminator included).
constexpr int32_t ZU_FIELD_NAMESIZE = 64;
constexpr int32_t ZU_FIELD_VALUESIZE = 128;
constexpr int32_t ZU_FIELD_CONTROLSIZE = 64;
// The field name buffer.
constexpr int32_t ZU_FIELD_FIELDNAMESIZE = 512;
// Version written into VERS.
// Deepest nesting of FIEL chunks read (the outermost field is depth 1).
constexpr int32_t ZU_FIELD_MAXDEPTH = 64;

using zu_tfieldrelease = void (*)(void* owner);

struct zu_tfieldkey {
    char name[ZU_FIELD_NAMESIZE];
    char value[ZU_FIELD_VALUESIZE];
    char control[ZU_FIELD_CONTROLSIZE];
    int32_t id;
    uint32_t color;     // first component in the top byte, fourth in the low byte
    zu_tfield* field;   // nested field, owned by the key
};

struct zu_tfield {
    void* owner;                // not owned
    zu_tfieldrelease release;   // called with owner when the field dies
    int32_t refcount;           // 0: one holder
    char name[ZU_FIELD_FIELDNAMESIZE];
    int32_t nbkey;
    zu_tfieldkey* key;          // nbkey rows
    zu_ttexteditor* texteditor; // owned
    zu_tgrapheditor* grapheditor; // owned
};

// The field keeps its release callback and count under their own names.
ZU_OWNER_MEMBERS(zu_tfield, owner, release, refcount)

// ---- records ----
zu_tfield* zu_field_new();
zu_tfield* zu_field_load(const char* name);
zu_tfield* zu_field_loadchunck(int32_t handle, int32_t limit, int32_t offset);
// The field of the FIEL (or KINF) chunk the caller has just opened for
// reading, the file standing on its body, as zu_field_loadchunck reads it;
// the caller closes the chunk. For a reader that has found the chunk itself.
zu_tfield* zu_field_loadopenchunck(int32_t handle, int32_t limit);
// The same field read from the chunk's body (size bytes) that the caller
// already holds in memory. open(user) opens the chunk for reading through the
// chunk layer, as for zu_field_loadopenchunck, answering false when it
// cannot; it is called only when the reader needs the file (a text document
// or a node graph with a body, a nested field that does, the older layout),
// and the caller closes the chunk after when it was opened.
zu_tfield* zu_field_loadheldchunck(int32_t handle, int32_t limit, const uint8_t* body, int32_t size,
                                   bool (*open)(void* user), void* user);
// Replaces the file with the field's FIEL chunk: written beside the old file
// and renamed into place when complete (the file layer's replace mode), never
// deleted first, so a save that fails keeps the old file.
void zu_field_save(zu_tfield* field, const char* name);
int32_t zu_field_savechunck(zu_tfield* field, int32_t handle);
void zu_field_free(zu_tfield* field);
void zu_field_addref(zu_tfield* field);
int32_t zu_field_getref(zu_tfield* field);
void* zu_field_getparentclass(zu_tfield* field);
void zu_field_setparentclass(zu_tfield* field, void* owner, zu_tfieldrelease release);
char* zu_field_getname(zu_tfield* field);
void zu_field_setname(zu_tfield* field, const char* text);  // cut to 511 characters
void zu_field_deleteall(zu_tfield* field);
// A copy of the keys, nested fields and documents (an empty name); null for
// a null field, or when the heap cannot hold the record, its rows or a nested
// field's copy.
zu_tfield* zu_field_copy(zu_tfield* field);
void zu_field_importfromtexteditor(zu_tfield* field, zu_ttexteditor* document);
zu_ttexteditor* zu_field_exporttotexteditor(zu_tfield* field);
zu_ttexteditor* zu_field_gettexteditor(zu_tfield* field);
void zu_field_settexteditor(zu_tfield* field, zu_ttexteditor* document);  // the previous one is not freed
zu_tgrapheditor* zu_field_getgrapheditor(zu_tfield* field);
void zu_field_setgrapheditor(zu_tfield* field, zu_tgrapheditor* graph);   // the previous one is not freed

// ---- nested documents (registered by upper floors) ----
// A field carries a text document of the toolkit and a node graph of the
// tools as wholes; the toolkit and the node graphs hand their operations
// down through their import tables (zu_toolkitimports.h,
// zu_grapheditorimports.h; with their own arguments, zu_wbtexteditor.h and
// zu_grapheditor.h). Without a registration a document of that kind is
// neither made, copied, freed nor read; writing one writes its empty chunk
// (the form of "none").
struct zu_tfieldtext {
    zu_ttexteditor* (*create)();
    void (*free)(zu_ttexteditor* document);
    zu_ttexteditor* (*copy)(zu_ttexteditor* document);
    int32_t (*getnbline)(zu_ttexteditor* document);
    void (*getline)(zu_ttexteditor* document, char** text, int32_t* extra, int32_t* bitmap, int32_t line);
    void (*insertline)(zu_ttexteditor* document, const char* text, int32_t extra, int32_t bitmap, int32_t position);
    zu_ttexteditor* (*loadchunck)(int32_t handle, int32_t limit, int32_t offset);
    void (*savechunck)(zu_ttexteditor* document, int32_t handle);
};
// Null removes a registration.
// The text documents' operations (null until the toolkit's import table is
// set); the chunk reader and writer and the line readers use them too.
const zu_tfieldtext* zu_field_gettext();

// ---- keys by index ----
int32_t zu_field_insertkey(zu_tfield* field, const char* name, const char* value, const char* control);
int32_t zu_field_insertindexedkey(zu_tfield* field, int32_t index, const char* name, const char* value,
                                  const char* control);  // the index, or -1
void zu_field_deletekey(zu_tfield* field, int32_t index);
void zu_field_renamekey(zu_tfield* field, int32_t index, const char* name, const char* value, const char* control);
int32_t zu_field_getnbkey(zu_tfield* field);
char* zu_field_getindexedkeyname(zu_tfield* field, int32_t index);
void zu_field_setindexedkeyname(zu_tfield* field, int32_t index, const char* name);  // no control applied
int32_t zu_field_getkeyindex(zu_tfield* field, const char* name);
char* zu_field_getindexedkeyvalue(zu_tfield* field, int32_t index);
void zu_field_setindexedkeyvalue(zu_tfield* field, int32_t index, const char* text);
// n = -1: the whole value; otherwise field n of the value (the whole value
// when it has no field n).
int32_t zu_field_getindexedkeyint(zu_tfield* field, int32_t index, int32_t n);
void zu_field_setindexedkeyint(zu_tfield* field, int32_t index, int32_t value);
float zu_field_getindexedkeyfloat(zu_tfield* field, int32_t index, int32_t n);
void zu_field_setindexedkeyfloat(zu_tfield* field, int32_t index, float value);
char* zu_field_getindexedkeycontrol(zu_tfield* field, int32_t index);
void zu_field_setindexedkeycontrol(zu_tfield* field, int32_t index, const char* text);
int32_t zu_field_getindexedkeyid(zu_tfield* field, int32_t index);
void zu_field_setindexedkeyid(zu_tfield* field, int32_t index, int32_t id);
void zu_field_getindexedkeycolor(zu_tfield* field, int32_t index, int32_t* c1, int32_t* c2, int32_t* c3,
                                 int32_t* c4);
void zu_field_setindexedkeycolor(zu_tfield* field, int32_t index, int32_t c1, int32_t c2, int32_t c3, int32_t c4);
zu_tfield* zu_field_getindexedkeyfield(zu_tfield* field, int32_t index);
void zu_field_setindexedkeyfield(zu_tfield* field, int32_t index, zu_tfield* nested);  // the previous one is kept
void zu_field_moveindexedkeyup(zu_tfield* field, int32_t index);
void zu_field_moveindexedkeydown(zu_tfield* field, int32_t index);
void zu_field_moveindexedkeytopos(zu_tfield* field, int32_t from, int32_t to);
void zu_field_controlkey(zu_tfield* field, int32_t index);
void zu_field_controlallkey(zu_tfield* field);

// ---- keys by name (the first key of that name) ----
void zu_field_setnamedkeyname(zu_tfield* field, const char* name, const char* newname);  // no control applied
char* zu_field_getnamedkeyvalue(zu_tfield* field, const char* name);
void zu_field_setnamedkeyvalue(zu_tfield* field, const char* name, const char* text);
int32_t zu_field_getnamedkeyint(zu_tfield* field, const char* name, int32_t n);
void zu_field_setnamedkeyint(zu_tfield* field, const char* name, int32_t value);
float zu_field_getnamedkeyfloat(zu_tfield* field, const char* name, int32_t n);
void zu_field_setnamedkeyfloat(zu_tfield* field, const char* name, float value);
char* zu_field_getnamedkeycontrol(zu_tfield* field, const char* name);
void zu_field_setnamedkeycontrol(zu_tfield* field, const char* name, const char* text);
int32_t zu_field_getnamedkeyid(zu_tfield* field, const char* name);
void zu_field_setnamedkeyid(zu_tfield* field, const char* name, int32_t id);
void zu_field_getnamedkeycolor(zu_tfield* field, const char* name, int32_t* c1, int32_t* c2, int32_t* c3,
                               int32_t* c4);
void zu_field_setnamedkeycolor(zu_tfield* field, const char* name, int32_t c1, int32_t c2, int32_t c3, int32_t c4);
zu_tfield* zu_field_getnamedkeyfield(zu_tfield* field, const char* name);
void zu_field_setnamedkeyfield(zu_tfield* field, const char* name, zu_tfield* nested);
void zu_field_movenamedkeyup(zu_tfield* field, const char* name);
void zu_field_movenamedkeydown(zu_tfield* field, const char* name);
void zu_field_movenamedkeytopos(zu_tfield* field, const char* name, int32_t to);

// ---- handle class ----
// A handle registers itself as its field's owner object, so it is freed
// together with the field. Handles live in the general allocator (source name
// "zu_field_hpp"): create them with new (or load), never on the stack.
class zu_field {
public:
    zu_tfield* field;

    explicit zu_field(zu_tfield* f);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p);

    static void deleteclass(zu_field* handle);
    static zu_field* load(const char* name);
    void free();
    char* getnamedkeyvalue(const char* name) { return zu_field_getnamedkeyvalue(field, name); }
    int32_t getnamedkeyint(const char* name, int32_t n) { return zu_field_getnamedkeyint(field, name, n); }
    void setnamedkeyint(const char* name, int32_t value) { zu_field_setnamedkeyint(field, name, value); }
    float getnamedkeyfloat(const char* name, int32_t n) { return zu_field_getnamedkeyfloat(field, name, n); }
};
