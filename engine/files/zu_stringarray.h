// String arrays: an indexed list of texts with a case-insensitive lookup from
// text to index and two 32-bit user words per entry.
//
// Hashed form (the default): one entry record per index, chained by bucket
// (CRC of the case-folded text AND 1023) and by duplicates (all entries that
// hold the same text, compared without ASCII case, share one stored copy; the
// chain's first entry is the one the lookup answers). Plain form: one int32
// text offset per index, searched linearly, no user words.
//
// Texts are stored once each in a byte buffer, each followed by its 0; a text
// is cut out of the buffer when its last entry goes away, and every larger
// offset is lowered. Deleting an entry moves every later entry down by one.
// Texts longer than 511 characters are stored cut to 511.
//
// Arrays are saved and loaded as SARR chunks (zu_filechunck). The module sits
// on the chunk layer, so it lives with the file modules.
//
// Loading checks what the file holds before the array is used: counts against
// the sub-chunk sizes, text offsets at the start of a text inside the text
// buffer, a terminated text buffer, every link and bucket head in range, and
// chains that are consistent (no loops, each entry in its own bucket, one text
// per duplicate chain). A chunk that fails is refused with a console line. A
// hashed array without bucket heads has them rebuilt from its texts.
#pragma once
#include <cstdint>

struct zu_txarray;

typedef void (*zu_tstringarraydeletecallback)(void* owner);

// Flag bit 0: plain form.
constexpr int32_t ZU_STRINGARRAY_PLAIN = 1;
constexpr int32_t ZU_STRINGARRAY_NBHEAD = 1024;
// Version written into SARR chunks and the layouts the reader gates on.
constexpr int32_t ZU_STRINGARRAY_VERSION_PACKEDNAME = 6227;  // below: fixed 512-byte NAME
constexpr int32_t ZU_STRINGARRAY_VERSION_HLST = 6481;        // below: entry list tagged TEXT
constexpr int32_t ZU_STRINGARRAY_VERSION_CRC = 5974;         // below: 5-int entries, packed TBUF
// Largest text buffer an old packed TBUF may claim.
constexpr int32_t ZU_STRINGARRAY_MAXTEXT = 16 << 20;

// Hashed-form entry record (the cells of the entry list).
struct zu_tstringarrayentry {
    int32_t textoffset;
    int32_t prevdup;     // previous entry holding the same text, -1 for the chain's first
    int32_t nextdup;     // next one, -1 for the last
    int32_t crc;         // zu_str_getcrccase of the text
    int32_t prevbucket;  // previous entry of the bucket chain, -1 for the bucket's first
    int32_t nextbucket;  // next one, -1 for the last
    int32_t uservalue;
    int32_t userid;
};

struct zu_tstringarray {
    char name[512];
    void* owner;                                  // set by the owner; null by default
    zu_tstringarraydeletecallback deletecallback; // called with owner on release
    int32_t ref;                                  // 0 at creation; destroyed below 0
    int32_t flags;                                // ZU_STRINGARRAY_PLAIN
    zu_txarray* entries;  // fast array: zu_tstringarrayentry (hashed) or int32 offsets (plain)
    zu_txarray* text;     // array of bytes
    int32_t* heads;       // ZU_STRINGARRAY_NBHEAD bucket heads (hashed), null (plain)
};

// A new empty array (hashed form); null when the heap cannot hold it.
zu_tstringarray* zu_stringarray_new();
void zu_stringarray_free(zu_tstringarray* array);
void zu_stringarray_usehashlist(zu_tstringarray* array, int32_t use);

int32_t zu_stringarray_insertstring(zu_tstringarray* array, const char* text);
// insertstring for a caller that keeps its own index of the array's texts
// and so knows what the lookup would answer: first is the first entry
// holding the text (cut to 511 characters), -1 when none does. A first
// entry that does not hold the text is looked up again, and so is -1 (a new
// text walks its bucket, to be sure no entry holds it). Same result as
// insertstring, without the walk of the text's bucket for a text the array
// holds.
int32_t zu_stringarray_insertknownstring(zu_tstringarray* array, const char* text, int32_t first);
// insertknownstring for a caller that has also computed the text's case-blind
// CRC (zu_str_getcrccase of the text cut to 511 characters): crc must be that
// value, it is not computed again.
int32_t zu_stringarray_insertknowncrcstring(zu_tstringarray* array, const char* text, int32_t first, int32_t crc);
void zu_stringarray_replacestring(zu_tstringarray* array, int32_t index, const char* text);
void zu_stringarray_deletestring(zu_tstringarray* array, int32_t index);

// Batches, each with the very result of its one-entry calls in turn (texts,
// buffer, offsets, chains, heads and user words alike) in time linear in the
// array instead of one pass per entry.
// Pair by pair (pairs[2p] the old text, pairs[2p + 1] the new one), every
// entry holding the old text is given the new one, keeping its index and user
// words: as replacestring on the entry the lookup answers, again until none
// holds the old text. A caller that keeps its own index of the texts may give
// firsts (null: none), two per pair like the texts: the first entry holding
// each text when the pair's turn comes, -1 when none does (checked as by
// insertknownstring).
void zu_stringarray_renamestrings(zu_tstringarray* array, const char* const* pairs, int32_t nbpair,
                                  const int32_t* firsts = nullptr);
// Deletes every entry whose flag (one per entry) is nonzero.
void zu_stringarray_deletestrings(zu_tstringarray* array, const uint8_t* remove);

int32_t zu_stringarray_getnbstring(zu_tstringarray* array);
int32_t zu_stringarray_getstringindex(zu_tstringarray* array, const char* text);
// zu_stringarray_getstringindex for a caller that already holds the text's
// CRC (zu_str_getcrccase of the text; a plain array does not use it).
int32_t zu_stringarray_getstringindexcrc(zu_tstringarray* array, const char* text, int32_t crc);
int32_t zu_stringarray_getnextstringindex(zu_tstringarray* array, int32_t index);
// A pointer into the text buffer, valid until the array changes; null for a
// null array or an index out of range.
const char* zu_stringarray_getstring(zu_tstringarray* array, int32_t index);

int32_t zu_stringarray_getuservalue(zu_tstringarray* array, int32_t index);
int32_t zu_stringarray_getuserid(zu_tstringarray* array, int32_t index);
void zu_stringarray_setuservalue(zu_tstringarray* array, int32_t index, int32_t value);
void zu_stringarray_setuserid(zu_tstringarray* array, int32_t index, int32_t value);

// Reads a SARR chunk (file, limit and offset as for zu_filechunck_openread);
// the new array, or null.
zu_tstringarray* zu_stringarray_loadchunck(int32_t handle, int32_t limit, int32_t offset);
// Writes the array as a SARR chunk (a null array as an empty OBJE chunk);
// answers the chunk's size.
int32_t zu_stringarray_savechunck(zu_tstringarray* array, int32_t handle);

// The module keeps no state; the reset exists for the test fixture.
void zu_stringarray_reset();
