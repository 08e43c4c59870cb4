/*
 * Keeps an indexed list of texts in which entries that match ignoring ASCII case share one stored
 * copy. The texts lie end to end in one byte buffer and entries refer to them by offset. The plain
 * form holds bare offsets and searches linearly; the hashed form adds a CRC, user words, a bucket
 * chain for lookup and a duplicate chain for sharing. Edits must therefore keep offsets, both
 * chains and the bucket heads in step. Batch functions do the same edits with one pass over the
 * buffer, and chunk loading checks the whole structure before using it.
 */
#include "zu_stringarray.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kStringarraySource = "zu_stringarray";
// Masking works as a remainder only while ZU_STRINGARRAY_NBHEAD is a power of two. It also gives a
// valid bucket for a negative CRC.
constexpr int32_t kBucketMask = ZU_STRINGARRAY_NBHEAD - 1;

// ---- cells and texts -----------------------------------------------------------

bool plain(const zu_tstringarray* a) { return (a->flags & ZU_STRINGARRAY_PLAIN) != 0; }

int32_t count(const zu_tstringarray* a) { return zu_xarray_getnbcell(a->entries); }

zu_tstringarrayentry* stringarray_entry(const zu_tstringarray* a, int32_t i)
{
    return static_cast<zu_tstringarrayentry*>(zu_xarray_getcell(a->entries, i, 0));
}

// For the plain form, whose cells are bare offsets; stringarray_entry is its counterpart for the
// hashed form. Using the wrong one misreads the cell, so callers test plain first.
int32_t* offsetcell(const zu_tstringarray* a, int32_t i)
{
    return static_cast<int32_t*>(zu_xarray_getcell(a->entries, i, 0));
}

int32_t offsetof_entry(const zu_tstringarray* a, int32_t i)
{
    return plain(a) ? *offsetcell(a, i) : stringarray_entry(a, i)->textoffset;
}

int32_t textsize(const zu_tstringarray* a) { return zu_xarray_getnbcell(a->text); }

char* textat(const zu_tstringarray* a, int32_t offset)
{
    return static_cast<char*>(zu_xarray_getcell(a->text, offset, 0));
}

const char* stringarray_textof(const zu_tstringarray* a, int32_t i) { return textat(a, offsetof_entry(a, i)); }

bool valid(const zu_tstringarray* a, int32_t i) { return a && i >= 0 && i < count(a); }

// Appends a text and its 0; its offset.
int32_t appendtext(zu_tstringarray* a, const char* text)
{
    const int32_t length = zu_str_getsize(text);
    const int32_t offset = textsize(a);
    // The buffer may move here, so the text must not lie inside it; the public functions copy the
    // caller's text to a local first.
    auto* p = static_cast<char*>(zu_xarray_insertblockdebug(a->text, offset, length + 1, kStringarraySource, __LINE__));
    if (!p) return 0;
    std::memcpy(p, text, size_t(length));
    p[length] = 0;
    return offset;
}

// Cuts the text at the offset out of the buffer and lowers every larger offset.
void cuttext(zu_tstringarray* a, int32_t offset)
{
    const int32_t size = textsize(a);
    if (offset < 0 || offset >= size) return;
    const char* t = textat(a, offset);
    // Bounded so that the text and its 0 never reach past the end of the buffer, even if the last
    // terminator were absent.
    const auto length = int32_t(strnlen(t, size_t(size - offset - 1)));
    const int32_t removed = length + 1;
    zu_xarray_deleteblockdebug(a->text, offset, removed, kStringarraySource, __LINE__);
    const int32_t n = count(a);
    for (int32_t i = 0; i < n; ++i) {
        int32_t* o = plain(a) ? offsetcell(a, i) : &stringarray_entry(a, i)->textoffset;
        // With texts of 3 bytes at 0, 3 and 6, cutting the one at 3 turns offset 6 into 3 and
        // leaves 0 alone. An entry still at the cut offset is not changed, so the caller must give
        // it a new text or delete it.
        if (*o > offset) *o -= removed;
    }
}

// The quick test of the hashed lookup (first characters folded to lower
// case), then the whole texts.
bool sametext(const char* a, const char* b)
{
    auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c; };
    // Comparing one character first spares most of the full comparisons when CRCs are equal but
    // texts differ.
    if (lower(uint8_t(a[0])) != lower(uint8_t(b[0]))) return false;
    return zu_str_cmpcase(a, b) == 0;
}

// ---- hashed form -------------------------------------------------------------------

// The walk reads the entry records in place (the entry list is an array
// kind: its cells lie side by side), the CRC first.
int32_t hashedlookup(const zu_tstringarray* a, const char* text, int32_t crc)
{
    const auto* cells = static_cast<const zu_tstringarrayentry*>(a->entries->data);
    const int32_t n = count(a);
    // Duplicates are linked into the bucket as well, so the walk may meet any member of a chain.
    // On a match it steps back along prevdup, so the answer is the chain's first entry, which need
    // not be the lowest index.
    for (int32_t i = a->heads[crc & kBucketMask]; i >= 0 && i < n;) {
        const zu_tstringarrayentry* e = cells + i;
        if (e->crc == crc && sametext(text, textat(a, e->textoffset))) {
            while (stringarray_entry(a, i)->prevdup != -1) i = stringarray_entry(a, i)->prevdup;
            return i;
        }
        i = e->nextbucket;
    }
    return -1;
}

// Links entry i (its crc set) into its bucket, right behind the head.
void linkbucket(zu_tstringarray* a, int32_t i)
{
    zu_tstringarrayentry* e = stringarray_entry(a, i);
    int32_t* head = &a->heads[e->crc & kBucketMask];
    if (*head == -1) {
        *head = i;
        e->prevbucket = -1;
        e->nextbucket = -1;
        return;
    }
    zu_tstringarrayentry* h = stringarray_entry(a, *head);
    e->prevbucket = *head;
    e->nextbucket = h->nextbucket;
    if (h->nextbucket != -1) stringarray_entry(a, h->nextbucket)->prevbucket = i;
    h->nextbucket = i;
}

// Links entry i right behind entry j in j's duplicate chain, sharing its text.
void linkdup(zu_tstringarray* a, int32_t i, int32_t j)
{
    zu_tstringarrayentry* e = stringarray_entry(a, i);
    zu_tstringarrayentry* f = stringarray_entry(a, j);
    e->textoffset = f->textoffset;
    e->prevdup = j;
    e->nextdup = f->nextdup;
    if (f->nextdup != -1) stringarray_entry(a, f->nextdup)->prevdup = i;
    f->nextdup = i;
}

// Takes entry i out of its chains; true when no other entry shared its text.
bool unlink(zu_tstringarray* a, int32_t i)
{
    zu_tstringarrayentry* e = stringarray_entry(a, i);
    // Must be read before the links are cleared; the caller uses it to decide whether the text can
    // be cut.
    const bool alone = e->prevdup == -1 && e->nextdup == -1;
    if (e->prevdup != -1) stringarray_entry(a, e->prevdup)->nextdup = e->nextdup;
    if (e->nextdup != -1) stringarray_entry(a, e->nextdup)->prevdup = e->prevdup;
    if (e->prevbucket != -1) stringarray_entry(a, e->prevbucket)->nextbucket = e->nextbucket;
    int32_t* head = &a->heads[e->crc & kBucketMask];
    // Entry i is the head when nothing precedes it, so the bucket passes to its successor, or
    // becomes empty when that is -1.
    if (*head == i) *head = e->nextbucket;
    if (e->nextbucket != -1) stringarray_entry(a, e->nextbucket)->prevbucket = e->prevbucket;
    // The text offset and crc stay in the record, so the caller can still find the text to cut.
    e->prevdup = e->nextdup = e->prevbucket = e->nextbucket = -1;
    return alone;
}

int32_t* newheads()
{
    auto* heads = static_cast<int32_t*>(
        zu_mem_allocdebug(uint32_t(ZU_STRINGARRAY_NBHEAD * sizeof(int32_t)), kStringarraySource, __LINE__));
    if (heads)
        for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) heads[b] = -1;
    return heads;
}

// Sets every head to -1 and links each entry, in index order, into the bucket
// of the CRC of its text.
void rebuildheads(zu_tstringarray* a)
{
    for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) a->heads[b] = -1;
    const int32_t n = count(a);
    for (int32_t i = 0; i < n; ++i) {
        zu_tstringarrayentry* e = stringarray_entry(a, i);
        e->crc = int32_t(zu_str_getcrccase(textat(a, e->textoffset)));
        linkbucket(a, i);
    }
}

// ---- plain form ----------------------------------------------------------------------

int32_t plainlookup(const zu_tstringarray* a, const char* text, int32_t from, int32_t skip)
{
    const int32_t n = count(a);
    for (int32_t i = from; i < n; ++i)
        if (i != skip && zu_str_cmpcase(text, stringarray_textof(a, i)) == 0) return i;
    return -1;
}

// True when an entry other than i holds the text of entry i.
bool plainshared(const zu_tstringarray* a, int32_t i) { return plainlookup(a, stringarray_textof(a, i), 0, i) != -1; }

// ---- records ----------------------------------------------------------------------------

void destroy(zu_tstringarray* a);

// A new empty array; null (nothing kept) when the heap cannot hold all its parts.
zu_tstringarray* newrecord(int32_t flags)
{
    // Cleared memory matters: destroy frees the parts whose pointers are not null, which also
    // covers a record that was only partly built.
    auto* a = static_cast<zu_tstringarray*>(zu_mem_clearallocdebug(sizeof(zu_tstringarray), kStringarraySource, __LINE__));
    if (!a) return nullptr;
    a->flags = flags;
    const int32_t cellsize = (flags & ZU_STRINGARRAY_PLAIN) ? int32_t(sizeof(int32_t)) : int32_t(sizeof(zu_tstringarrayentry));
    a->entries = zu_xarray_newfastarraydebug(cellsize, kStringarraySource, __LINE__);
    a->text = zu_xarray_newarraydebug(1, kStringarraySource, __LINE__);
    if (!(flags & ZU_STRINGARRAY_PLAIN)) a->heads = newheads();
    if (!a->entries || !a->text || (!(flags & ZU_STRINGARRAY_PLAIN) && !a->heads)) {
        destroy(a);
        return nullptr;
    }
    return a;
}

// Frees the record and its parts without asking the owner module, so it suits temporaries and
// failed loads; zu_stringarray_free is the way for arrays others may hold.
void destroy(zu_tstringarray* a)
{
    if (a->heads) zu_mem_deallocdebug(a->heads, kStringarraySource, __LINE__);
    if (a->entries) zu_xarray_freedebug(a->entries, kStringarraySource, __LINE__);
    if (a->text) zu_xarray_freedebug(a->text, kStringarraySource, __LINE__);
    zu_mem_deallocdebug(a, kStringarraySource, __LINE__);
}

// Appends a hashed entry for the text t (crc its case-blind CRC): a
// duplicate of the entry first when there is one, else with its own text.
// The new index, -1 when the array cannot grow.
int32_t appendhashed(zu_tstringarray* array, const char* t, int32_t crc, int32_t first)
{
    const int32_t index = count(array);
    if (!zu_xarray_insertcellenddebug(array->entries, kStringarraySource, __LINE__)) return -1;
    // Fetched after the insertion, since growing the list may move its cells.
    zu_tstringarrayentry* e = stringarray_entry(array, index);
    if (first >= 0) {
        linkdup(array, index, first);
    } else {
        e->prevdup = e->nextdup = -1;
        e->textoffset = appendtext(array, t);
    }
    e->crc = crc;
    e->uservalue = 0;
    e->userid = 0;
    linkbucket(array, index);
    return index;
}

}  // namespace

// ---- operations ----------------------------------------------------------------------------

zu_tstringarray* zu_stringarray_new() { return newrecord(0); }

void zu_stringarray_free(zu_tstringarray* array)
{
    if (!array) return;
    // When the release answers 0 the array stays alive and nothing more happens.
    if (!zu_owner_release(array)) return;
    // Comes before destroy, so the array is still whole while the notice goes out.
    zu_owner_notify(array);
    destroy(array);
}

// Switches between the two forms and does nothing if the array already has the wanted one. Indices
// are kept in both directions, but user values and ids are not: the plain form has no place for
// them, and coming back makes new entries.
void zu_stringarray_usehashlist(zu_tstringarray* array, int32_t use)
{
    if (!array || (use != 0) == !plain(array)) return;
    const int32_t n = count(array);
    if (!use) {
        zu_txarray* offsets = zu_xarray_newfastarraydebug(int32_t(sizeof(int32_t)), kStringarraySource, __LINE__);
        if (n > 0) {
            auto* o = static_cast<int32_t*>(zu_xarray_insertblockdebug(offsets, 0, n, kStringarraySource, __LINE__));
            // Nothing has been changed yet, so on failure the array simply stays hashed.
            if (!o) {
                zu_xarray_freedebug(offsets, kStringarraySource, __LINE__);
                return;
            }
            // Copying offsets leaves the text buffer as it is, and entries that shared a text go
            // on sharing it.
            for (int32_t i = 0; i < n; ++i) o[i] = stringarray_entry(array, i)->textoffset;
        }
        zu_xarray_freedebug(array->entries, kStringarraySource, __LINE__);
        zu_mem_deallocdebug(array->heads, kStringarraySource, __LINE__);
        array->entries = offsets;
        array->heads = nullptr;
        array->flags |= ZU_STRINGARRAY_PLAIN;
        return;
    }
    zu_tstringarray* temporary = zu_stringarray_new();
    if (!temporary) return;
    // Inserting in index order gives each text its old index and builds the chains and buckets on
    // the way.
    for (int32_t i = 0; i < n; ++i) zu_stringarray_insertstring(temporary, stringarray_textof(array, i));
    // The temporary takes the old lists and releases them with itself.
    std::swap(array->entries, temporary->entries);
    std::swap(array->text, temporary->text);
    // The plain array had no heads, so the temporary now holds a null pointer here, which destroy
    // skips.
    std::swap(array->heads, temporary->heads);
    destroy(temporary);
    array->flags &= ~ZU_STRINGARRAY_PLAIN;
}

// Spares the lookup when the caller already knows the first entry with this text. A plain array
// has no chains, so there the hint is ignored and the ordinary insertion runs.
int32_t zu_stringarray_insertknownstring(zu_tstringarray* array, const char* text, int32_t first)
{
    if (!array || !text) return -1;
    if (plain(array)) return zu_stringarray_insertstring(array, text);
    char t[ZU_STR_SIZE];
    zu_str_copy(t, text);
    return zu_stringarray_insertknowncrcstring(array, t, first, int32_t(zu_str_getcrccase(t)));
}

// The crc must be the case-blind CRC of the text, as zu_str_getcrccase gives it. It is not
// computed again, so a wrong one would file the entry in a bucket where later lookups do not find
// it.
int32_t zu_stringarray_insertknowncrcstring(zu_tstringarray* array, const char* text, int32_t first, int32_t crc)
{
    if (!array || !text) return -1;
    if (plain(array)) return zu_stringarray_insertstring(array, text);
    char t[ZU_STR_SIZE];
    zu_str_copy(t, text);
    // A first entry that does not hold the text is not believed, nor is -1
    // (some entry may hold the text): the lookup answers then.
    if (first < 0 || !valid(array, first) || stringarray_entry(array, first)->prevdup != -1 || stringarray_entry(array, first)->crc != crc ||
        !sametext(t, stringarray_textof(array, first)))
        first = hashedlookup(array, t, crc);
    return appendhashed(array, t, crc, first);
}

int32_t zu_stringarray_insertstring(zu_tstringarray* array, const char* text)
{
    if (!array || !text) return -1;
    // A text may lie in this array's own buffer, which may move.
    char t[ZU_STR_SIZE];
    zu_str_copy(t, text);
    // The new cell goes at the end, so the count before insertion is the new index.
    const int32_t index = count(array);
    if (plain(array)) {
        const int32_t f = plainlookup(array, t, 0, -1);
        // An equal text lends its offset; new bytes are stored only when no entry holds the text
        // yet.
        const int32_t offset = f >= 0 ? *offsetcell(array, f) : appendtext(array, t);
        auto* o = static_cast<int32_t*>(zu_xarray_insertcellenddebug(array->entries, kStringarraySource, __LINE__));
        if (!o) return -1;
        *o = offset;
        return index;
    }
    const auto crc = int32_t(zu_str_getcrccase(t));
    return appendhashed(array, t, crc, hashedlookup(array, t, crc));
}

void zu_stringarray_replacestring(zu_tstringarray* array, int32_t index, const char* text)
{
    if (!valid(array, index) || !text) return;
    char t[ZU_STR_SIZE];
    zu_str_copy(t, text);
    const int32_t n = count(array);
    if (plain(array)) {
        // The old text goes before the new one is looked up, so t has to be a copy: the caller may
        // have passed a text from this same buffer.
        if (!plainshared(array, index)) cuttext(array, *offsetcell(array, index));
        // The entry itself is skipped because its offset may now point at whatever followed the
        // text that was cut.
        const int32_t j = plainlookup(array, t, 0, index);
        const int32_t offset = j >= 0 ? *offsetcell(array, j) : appendtext(array, t);
        *offsetcell(array, index) = offset;
        return;
    }
    if (unlink(array, index)) cuttext(array, stringarray_entry(array, index)->textoffset);
    const auto crc = int32_t(zu_str_getcrccase(t));
    int32_t j = -1;
    // Scans by index and does not use the hashed lookup, so the entry is linked behind the lowest
    // holder and not behind the chain's first. The batch renaming keeps to the same rule.
    for (int32_t i = 0; i < n && j < 0; ++i) {
        const zu_tstringarrayentry* e = stringarray_entry(array, i);
        if (i != index && e->crc == crc && zu_str_cmpcase(t, textat(array, e->textoffset)) == 0) j = i;
    }
    *stringarray_entry(array, index) = zu_tstringarrayentry{};
    // The record was just started afresh, so its user value and id are gone; a caller that needs
    // them must save them first, as renameeach does.
    if (j >= 0) {
        linkdup(array, index, j);
    } else {
        zu_tstringarrayentry* e = stringarray_entry(array, index);
        e->prevdup = e->nextdup = -1;
        e->textoffset = appendtext(array, t);
    }
    stringarray_entry(array, index)->crc = crc;
    linkbucket(array, index);
}

void zu_stringarray_deletestring(zu_tstringarray* array, int32_t index)
{
    if (!valid(array, index)) return;
    if (plain(array)) {
        // The cut comes while the cell still exists. Its offset equals the cut position and so is
        // not lowered, and then the cell itself is removed.
        if (!plainshared(array, index)) cuttext(array, *offsetcell(array, index));
        zu_xarray_deletecelldebug(array->entries, index, kStringarraySource, __LINE__);
        return;
    }
    // Unlinking first means that no link or head names this index any more, so the renumbering
    // below only has to deal with larger ones.
    if (unlink(array, index)) cuttext(array, stringarray_entry(array, index)->textoffset);
    const int32_t n = count(array);
    // Deleting index 2 turns a link to 5 into 4 and leaves 1 and the end mark -1 as they are.
    auto lower = [index](int32_t& link) {
        if (link > index) --link;
    };
    for (int32_t i = 0; i < n; ++i) {
        zu_tstringarrayentry* e = stringarray_entry(array, i);
        lower(e->prevdup);
        lower(e->nextdup);
        lower(e->prevbucket);
        lower(e->nextbucket);
    }
    for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) lower(array->heads[b]);
    zu_xarray_deletecelldebug(array->entries, index, kStringarraySource, __LINE__);
}

// ---- batches ------------------------------------------------------------------------------

namespace {

// A text cut out of the buffer while a batch runs: the cuts are made once at
// its end (cutmany), so offsets stay those of the uncut buffer until then.
struct Cut {
    int32_t offset;
    int32_t size;  // the text and its 0
};

// Records the cut of the text at the offset, as cuttext measures it.
void notecut(const zu_tstringarray* a, int32_t offset, Cut* cuts, int32_t* nbcut)
{
    const int32_t size = textsize(a);
    if (offset < 0 || offset >= size) return;
    const auto length = int32_t(strnlen(textat(a, offset), size_t(size - offset - 1)));
    // The list needs room for one more cut; the batch functions size it by their pairs or
    // removals, as one pair or one removed entry frees at most one text.
    cuts[(*nbcut)++] = Cut{offset, length + 1};
}

// Cuts every recorded text out of the buffer in one move and lowers each
// entry's offset by the sizes cut below it: the same buffer and offsets as
// cuttext called for each in turn.
void cutmany(zu_tstringarray* a, Cut* cuts, int32_t nbcut)
{
    if (nbcut == 0) return;
    std::sort(cuts, cuts + nbcut, [](const Cut& x, const Cut& y) { return x.offset < y.offset; });
    const int32_t size = textsize(a);
    auto* text = static_cast<char*>(zu_xarray_getptrcell(a->text));
    int32_t to = cuts[0].offset;
    // Slides down the stretch kept between one cut and the next. In a buffer of 14 bytes with cuts
    // of 4 at 3 and 5 at 9, bytes 7 and 8 move to 3 and 4, and the 9 bytes from 5 on are then
    // deleted.
    for (int32_t c = 0; c < nbcut; ++c) {
        const int32_t from = cuts[c].offset + cuts[c].size;
        const int32_t end = c + 1 < nbcut ? cuts[c + 1].offset : size;
        std::memmove(text + to, text + from, size_t(end - from));
        to += end - from;
    }
    // Each cut's size becomes the total cut up to and including it.
    for (int32_t c = 1; c < nbcut; ++c) cuts[c].size += cuts[c - 1].size;
    zu_xarray_deleteblockdebug(a->text, to, size - to, kStringarraySource, __LINE__);
    const int32_t n = count(a);
    for (int32_t i = 0; i < n; ++i) {
        int32_t* o = plain(a) ? offsetcell(a, i) : &stringarray_entry(a, i)->textoffset;
        // The last cut below the offset.
        int32_t lo = 0, hi = nbcut;
        // Binary search for the number of cuts below the offset. With cuts at 3 and 9 and running
        // sizes 4 and 9, an offset of 7 finds one cut and becomes 3.
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            if (cuts[mid].offset < *o) lo = mid + 1;
            else hi = mid;
        }
        if (lo > 0) *o -= cuts[lo - 1].size;
    }
}

// Working memory for the batches, not initialised. The heap is asked before allocating, so a
// shortage gives null and the caller falls back to editing one entry at a time.
template <class T> T* scratch(int32_t n)
{
    const auto size = uint32_t(n > 0 ? n : 1) * uint32_t(sizeof(T));
    return zu_mem_canalloc(size) ? static_cast<T*>(zu_mem_allocdebug(size, kStringarraySource, __LINE__)) : nullptr;
}

// The replacement of every entry holding from by to, one at a time, each the
// first the lookup answers, user words kept.
void renameeach(zu_tstringarray* a, const char* from, const char* to)
{
    const int32_t n = count(a);
    // The guard bounds the loop at one replacement per entry. Without it, renaming a text to
    // itself in another case would find a match for ever.
    for (int32_t guard = 0; guard < n; ++guard) {
        const int32_t e = zu_stringarray_getstringindex(a, from);
        if (e < 0) return;
        const int32_t value = zu_stringarray_getuservalue(a, e);
        const int32_t id = zu_stringarray_getuserid(a, e);
        zu_stringarray_replacestring(a, e, to);
        zu_stringarray_setuservalue(a, e, value);
        zu_stringarray_setuserid(a, e, id);
    }
}

// The first entry holding the text (CRC given): the caller's answer when it
// gave one that holds the text, else the lookup's (also for -1: some entry
// may hold the text).
int32_t firstholder(const zu_tstringarray* a, const char* text, int32_t crc, const int32_t* known)
{
    // A known index is used only when it is the first of its chain and its crc and text both
    // agree; a stale one just costs a lookup.
    if (known) {
        const int32_t f = *known;
        if (valid(a, f) && stringarray_entry(a, f)->prevdup == -1 && stringarray_entry(a, f)->crc == crc && sametext(text, stringarray_textof(a, f)))
            return f;
    }
    return hashedlookup(a, text, crc);
}

// The lowest index whose entry holds the text (crc given), -1 for none.
int32_t lowestholder(const zu_tstringarray* a, const char* text, int32_t crc, const int32_t* known)
{
    int32_t low = firstholder(a, text, crc, known);
    // Walks the whole chain because its order is not index order: for 4, 9, 2 the answer is 2.
    // This is the entry that the scan in zu_stringarray_replacestring would pick.
    for (int32_t i = low; i != -1; i = stringarray_entry(a, i)->nextdup)
        if (i < low) low = i;
    return low;
}

}  // namespace

// Pairs lie flat, old text at 2p and new text at 2p + 1, with the known first entries in firsts
// laid out the same way. They run in order, so a to b followed by b to c takes the entries of a to
// c as well. Whole chains are moved at once and the cuts saved up, where renameeach would search
// and move the buffer for each entry.
void zu_stringarray_renamestrings(zu_tstringarray* array, const char* const* pairs, int32_t nbpair,
                                  const int32_t* firsts)
{
    if (!array || !pairs || nbpair <= 0) return;
    // A plain array has no chains to move, so it takes the same path as a failed allocation: one
    // entry at a time.
    Cut* cuts = plain(array) ? nullptr : scratch<Cut>(nbpair);
    if (!cuts) {
        for (int32_t p = 0; p < nbpair; ++p)
            if (pairs[2 * p] && pairs[2 * p + 1]) renameeach(array, pairs[2 * p], pairs[2 * p + 1]);
        return;
    }
    int32_t nbcut = 0;
    // The lowest holder of the last two new texts (replacestring links each
    // renamed entry behind it), kept while the pairs run.
    struct Holder {
        char text[ZU_STR_SIZE];
        int32_t crc;
        // An index, -1 when no entry holds the text, or -2 when it has to be looked up again.
        int32_t low;
    };
    Holder holders[2];
    int32_t nbholder = 0, nextholder = 0;
    for (int32_t p = 0; p < nbpair; ++p) {
        const char* from = pairs[2 * p];
        if (!from || !pairs[2 * p + 1]) continue;
        char to[ZU_STR_SIZE];
        zu_str_copy(to, pairs[2 * p + 1]);
        const auto fromcrc = int32_t(zu_str_getcrccase(from));
        const auto tocrc = int32_t(zu_str_getcrccase(to));
        if (fromcrc == tocrc && zu_str_cmpcase(from, to) == 0) {
            // Renamed into its own text: the entries go round the chain until
            // the guard stops them; done one by one with the cuts so far made.
            cutmany(array, cuts, nbcut);
            // The records are used up by cutmany. They also had to be applied before renameeach,
            // which cuts the buffer directly and would shift the offsets they were noted for.
            nbcut = 0;
            nbholder = 0;
            renameeach(array, from, to);
            continue;
        }
        int32_t e = count(array) > 0 ? firstholder(array, from, fromcrc, firsts ? firsts + 2 * p : nullptr) : -1;
        if (e < 0) continue;
        // The entries of from leave its chain: a holder of that text is stale.
        for (int32_t h = 0; h < nbholder; ++h)
            if (holders[h].crc == fromcrc && zu_str_cmpcase(holders[h].text, from) == 0) holders[h].low = -2;
        Holder* holder = nullptr;
        for (int32_t h = 0; h < nbholder && !holder; ++h)
            if (holders[h].crc == tocrc && zu_str_cmpcase(holders[h].text, to) == 0) holder = &holders[h];
        if (!holder) {
            holder = &holders[nextholder];
            // Two places used in turn: a third new text takes over the older one.
            nextholder = (nextholder + 1) % 2;
            if (nbholder < 2) ++nbholder;
            zu_str_copy(holder->text, to);
            holder->crc = tocrc;
            holder->low = -2;
        }
        // Looked up before the chain below is moved, so that the first moved entry already has its
        // place to go.
        if (holder->low == -2) holder->low = lowestholder(array, to, tocrc, firsts ? firsts + 2 * p + 1 : nullptr);
        for (; e != -1;) {
            zu_tstringarrayentry* x = stringarray_entry(array, e);
            // These three are read first because unlink clears the links and the fresh record
            // drops the user words.
            const int32_t next = x->nextdup;
            const int32_t value = x->uservalue;
            const int32_t id = x->userid;
            // Only the last entry to leave the chain is alone, so one pair notes at most one cut.
            // The bytes stay in the buffer until cutmany runs, which keeps the other offsets
            // valid.
            if (unlink(array, e)) notecut(array, x->textoffset, cuts, &nbcut);
            *x = zu_tstringarrayentry{};
            if (holder->low >= 0) {
                linkdup(array, e, holder->low);
                // If the lowest holder was 7 and entry 4 has just joined, the next entry must link
                // behind 4.
                if (e < holder->low) holder->low = e;
            } else {
                x->prevdup = x->nextdup = -1;
                // No entry holds the new text yet: this one stores it, past the bytes still
                // waiting to be cut, and the rest of the chain then shares it.
                x->textoffset = appendtext(array, to);
                x = stringarray_entry(array, e);
                holder->low = e;
            }
            // Has to be set before linkbucket, which picks the bucket by it.
            x->crc = tocrc;
            linkbucket(array, e);
            x->uservalue = value;
            x->userid = id;
            e = next;
        }
    }
    cutmany(array, cuts, nbcut);
    zu_mem_deallocdebug(cuts, kStringarraySource, __LINE__);
}

// The remove array needs one byte for each entry, where nonzero means delete. The entries that
// stay keep their order and close up.
void zu_stringarray_deletestrings(zu_tstringarray* array, const uint8_t* remove)
{
    if (!array || !remove) return;
    const int32_t n = count(array);
    int32_t nbremove = 0;
    for (int32_t i = 0; i < n; ++i) nbremove += remove[i] ? 1 : 0;
    if (nbremove == 0) return;
    Cut* cuts = plain(array) ? nullptr : scratch<Cut>(nbremove);
    int32_t* below = cuts ? scratch<int32_t>(n) : nullptr;
    if (!below) {
        if (cuts) zu_mem_deallocdebug(cuts, kStringarraySource, __LINE__);
        // Runs from the last index down, because a deletion renumbers the entries above it and
        // would otherwise shift the flags still to come.
        for (int32_t i = n - 1; i >= 0; --i)
            if (remove[i]) zu_stringarray_deletestring(array, i);
        return;
    }
    // Taking entries out of their chains leaves the same chains in any order;
    // a text goes with the last entry that held it.
    int32_t nbcut = 0;
    for (int32_t i = 0; i < n; ++i)
        if (remove[i] && unlink(array, i)) notecut(array, stringarray_entry(array, i)->textoffset, cuts, &nbcut);
    cutmany(array, cuts, nbcut);
    // Every link and head is lowered by the entries removed below it.
    for (int32_t i = 0, r = 0; i < n; ++i) {
        // Removing 1 and 3 out of five entries gives 0, 0, 1, 1, 2, so a link to entry 4 becomes
        // 2. The removed entries are already out of their chains, so no remaining link names one
        // of them.
        below[i] = r;
        r += remove[i] ? 1 : 0;
    }
    auto lower = [below](int32_t& link) {
        if (link >= 0) link -= below[link];
    };
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (remove[i]) continue;
        zu_tstringarrayentry* e = stringarray_entry(array, i);
        lower(e->prevdup);
        lower(e->nextdup);
        lower(e->prevbucket);
        lower(e->nextbucket);
        // kept is never above i, so the move overwrites only cells that have already been dealt
        // with.
        if (kept != i) *stringarray_entry(array, kept) = *e;
        ++kept;
    }
    for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) lower(array->heads[b]);
    zu_xarray_deleteblockdebug(array->entries, kept, n - kept, kStringarraySource, __LINE__);
    zu_mem_deallocdebug(below, kStringarraySource, __LINE__);
    zu_mem_deallocdebug(cuts, kStringarraySource, __LINE__);
}

int32_t zu_stringarray_getnbstring(zu_tstringarray* array) { return array ? count(array) : 0; }

int32_t zu_stringarray_getstringindex(zu_tstringarray* array, const char* text)
{
    if (!array || !text || count(array) == 0) return -1;
    if (plain(array)) return plainlookup(array, text, 0, -1);
    return hashedlookup(array, text, int32_t(zu_str_getcrccase(text)));
}

// For callers that already have the CRC. It must be the case-blind one, or the search goes to the
// wrong bucket; the plain form does not use it.
int32_t zu_stringarray_getstringindexcrc(zu_tstringarray* array, const char* text, int32_t crc)
{
    if (!array || !text || count(array) == 0) return -1;
    if (plain(array)) return plainlookup(array, text, 0, -1);
    return hashedlookup(array, text, crc);
}

// The plain form gives the next higher index with the same text. The hashed form follows the
// duplicate chain, whose order differs, so seeing all holders means starting from
// zu_stringarray_getstringindex and going on until -1.
int32_t zu_stringarray_getnextstringindex(zu_tstringarray* array, int32_t index)
{
    if (!valid(array, index)) return -1;
    if (plain(array)) return plainlookup(array, stringarray_textof(array, index), index + 1, -1);
    return stringarray_entry(array, index)->nextdup;
}

const char* zu_stringarray_getstring(zu_tstringarray* array, int32_t index)
{
    if (!valid(array, index)) return nullptr;
    // Points into the array's own buffer, so a later insertion, replacement or deletion can make
    // it stale.
    return stringarray_textof(array, index);
}

int32_t zu_stringarray_getuservalue(zu_tstringarray* array, int32_t index)
{
    // The plain form has no user words, so reading gives 0 there and the setters do nothing. The
    // test also keeps a bare offset cell from being read as a full record.
    return valid(array, index) && !plain(array) ? stringarray_entry(array, index)->uservalue : 0;
}

int32_t zu_stringarray_getuserid(zu_tstringarray* array, int32_t index)
{
    return valid(array, index) && !plain(array) ? stringarray_entry(array, index)->userid : 0;
}

void zu_stringarray_setuservalue(zu_tstringarray* array, int32_t index, int32_t value)
{
    if (valid(array, index) && !plain(array)) stringarray_entry(array, index)->uservalue = value;
}

void zu_stringarray_setuserid(zu_tstringarray* array, int32_t index, int32_t value)
{
    if (valid(array, index) && !plain(array)) stringarray_entry(array, index)->userid = value;
}

void zu_stringarray_reset() {}

// ---- SARR chunks -------------------------------------------------------------------------------

namespace {

// Colour of the loader's error lines: dark red (128, 0, 0) in RGB565, as the
// bitmap module's 24-to-16 conversion gives it.

int32_t stringarray_get32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Reads n bytes of the open sub-chunk into a new block (null for n = 0).
uint8_t* readbytes(int32_t handle, int32_t n)
{
    if (n <= 0) return nullptr;
    auto* p = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(n), kStringarraySource, __LINE__));
    if (p) zu_filechunck_read(handle, p, n);
    return p;
}

// A missing chunk leaves the array empty and counts as good. The offsets and links are taken as
// stored, so checkarray has to pass them before anything follows them.
bool readentries(zu_tstringarray* a, int32_t handle, int32_t limit, int32_t version)
{
    int32_t body = 0;
    const char* tag = version < ZU_STRINGARRAY_VERSION_HLST ? "TEXT" : "HLST";
    if (zu_filechunck_openbody(handle, limit, tag, 0, &body) < 0) return true;
    bool good = false;
    int32_t n = 0;
    const int32_t cellsize = plain(a) ? 4 : (version < ZU_STRINGARRAY_VERSION_CRC ? 20 : 32);
    if (body >= 4) {
        zu_filechunck_readint(handle, &n);
        // Dividing the body avoids an overflow in n times the cell size. A body of 100 bytes with
        // 32-byte cells allows (100 - 4) / 32 = 3 entries.
        good = n >= 0 && n <= (body - 4) / cellsize;
    }
    if (good && n > 0) {
        uint8_t* bytes = readbytes(handle, n * cellsize);
        void* cells = bytes ? zu_xarray_insertblockdebug(a->entries, 0, n, kStringarraySource, __LINE__) : nullptr;
        good = cells != nullptr;
        for (int32_t i = 0; good && i < n; ++i) {
            const uint8_t* p = bytes + size_t(i) * size_t(cellsize);
            if (plain(a)) {
                *offsetcell(a, i) = stringarray_get32(p);
                continue;
            }
            zu_tstringarrayentry* e = stringarray_entry(a, i);
            e->textoffset = stringarray_get32(p);
            e->prevdup = stringarray_get32(p + 4);
            e->nextdup = stringarray_get32(p + 8);
            if (cellsize == 20) {
                // The 20-byte layout stores no CRC or bucket links; these are marks until
                // rebuildheads fills them in.
                e->crc = e->prevbucket = e->nextbucket = -1;
                e->uservalue = stringarray_get32(p + 12);
                e->userid = stringarray_get32(p + 16);
            } else {
                e->crc = stringarray_get32(p + 12);
                e->prevbucket = stringarray_get32(p + 16);
                e->nextbucket = stringarray_get32(p + 20);
                e->uservalue = stringarray_get32(p + 24);
                e->userid = stringarray_get32(p + 28);
            }
        }
        if (bytes) zu_mem_deallocdebug(bytes, kStringarraySource, __LINE__);
    }
    zu_filechunck_close(handle);
    return good;
}

bool readtext(zu_tstringarray* a, int32_t handle, int32_t limit, int32_t version)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "TBUF", 0, &body) < 0) return true;
    bool good = true;
    if (version >= ZU_STRINGARRAY_VERSION_CRC) {
        if (body > 0) {
            void* p = zu_xarray_insertblockdebug(a->text, 0, body, kStringarraySource, __LINE__);
            good = p != nullptr;
            if (good) zu_filechunck_read(handle, p, body);
        }
    } else {
        // An unpacked length, then the buffer packed with method 5.
        int32_t length = 0;
        good = body >= 4;
        if (good) zu_filechunck_readint(handle, &length);
        // The claimed length is limited before it is used to grow the buffer.
        good = good && length >= 0 && length <= ZU_STRINGARRAY_MAXTEXT;
        const int32_t packedsize = body - 4;
        if (good && length > 0) {
            // A body with nothing behind the length gives null here, which makes the load fail if
            // a length was promised.
            uint8_t* packed = readbytes(handle, packedsize);
            auto* p = packed ? static_cast<uint8_t*>(zu_xarray_insertblockdebug(a->text, 0, length, kStringarraySource, __LINE__))
                             : nullptr;
            // The unpacker gets the address of this pointer, so packed itself keeps the start of
            // the block for freeing.
            const uint8_t* source = packed;
            good = p && zu_crunch_unpack(&source, &p, length, 5, packedsize) == 0;
            if (packed) zu_mem_deallocdebug(packed, kStringarraySource, __LINE__);
        }
    }
    zu_filechunck_close(handle);
    return good;
}

// Reads the bucket heads; *found tells whether the chunk was there.
bool readheads(zu_tstringarray* a, int32_t handle, int32_t limit, bool* found)
{
    int32_t body = 0;
    *found = false;
    if (zu_filechunck_openbody(handle, limit, "HCRC", 0, &body) < 0) return true;
    *found = true;
    const int32_t bytes = ZU_STRINGARRAY_NBHEAD * 4;
    uint8_t* p = body >= bytes ? readbytes(handle, bytes) : nullptr;
    if (p)
        for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) a->heads[b] = stringarray_get32(p + 4 * b);
    if (p) zu_mem_deallocdebug(p, kStringarraySource, __LINE__);
    zu_filechunck_close(handle);
    return p != nullptr;
}

// -1 is the mark for no link, so it passes, while any smaller number does not.
bool inrange(int32_t link, int32_t n) { return link >= -1 && link < n; }

// Checks a loaded array before anyone walks it: texts, links and chains.
bool checkarray(const zu_tstringarray* a, bool headsread)
{
    const int32_t n = count(a);
    const int32_t size = textsize(a);
    const auto* text = static_cast<const uint8_t*>(zu_xarray_getcell(a->text, 0, 0));
    // A final 0 ensures that a text starting anywhere in the buffer also ends in it.
    if (size > 0 && text[size - 1] != 0) return false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t o = offsetof_entry(a, i);
        // An offset must be at the start of a text: 0 or right behind a terminator. One pointing
        // into the middle would let a later cut take away the tail of another entry's text.
        if (o < 0 || o >= size || (o > 0 && text[o - 1] != 0)) return false;
    }
    if (plain(a)) return true;
    if (n == 0) {
        // No entry for any bucket head to name.
        if (headsread)
            for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b)
                if (a->heads[b] != -1) return false;
        return true;
    }

    for (int32_t i = 0; i < n; ++i) {
        const zu_tstringarrayentry* e = stringarray_entry(a, i);
        if (!inrange(e->prevdup, n) || !inrange(e->nextdup, n)) return false;
        // Links must agree from both sides, or unlinking an entry would patch a neighbour that
        // belongs elsewhere.
        if (e->nextdup != -1 && stringarray_entry(a, e->nextdup)->prevdup != i) return false;
        if (e->prevdup != -1 && stringarray_entry(a, e->prevdup)->nextdup != i) return false;
        if (headsread) {
            if (!inrange(e->prevbucket, n) || !inrange(e->nextbucket, n)) return false;
            if (e->nextbucket != -1 && stringarray_entry(a, e->nextbucket)->prevbucket != i) return false;
            if (e->prevbucket != -1 && stringarray_entry(a, e->prevbucket)->nextbucket != i) return false;
        }
    }
    // Marks: the chain each entry belongs to (its first + 1), and per text
    // offset the one chain that stores it.
    const uint32_t markbytes = uint32_t(n + size) * sizeof(int32_t);
    // One block serves two tables: n marks for the entries, then one owner for each byte of text.
    // When it cannot be had, the array is refused.
    auto* mark = static_cast<int32_t*>(zu_mem_clearallocdebug(markbytes, kStringarraySource, __LINE__));
    if (!mark) return false;
    int32_t* owner = mark + n;
    bool good = true;
    int32_t seen = 0;
    // Walking from every chain's first reaches every entry exactly once only
    // when no chain loops.
    for (int32_t first = 0; good && first < n; ++first) {
        if (stringarray_entry(a, first)->prevdup != -1) continue;
        const int32_t offset = stringarray_entry(a, first)->textoffset;
        // Two chains on the same text would each think it theirs, and emptying one would cut the
        // text from under the other.
        if (owner[offset] != 0) good = false;
        owner[offset] = first + 1;
        for (int32_t i = first; good && i != -1; i = stringarray_entry(a, i)->nextdup) {
            if (mark[i] != 0 || stringarray_entry(a, i)->textoffset != offset) good = false;
            mark[i] = first + 1;
            ++seen;
        }
    }
    // Catches closed rings: entries 0 and 1 naming each other both ways pass the link test, but
    // neither is a first, so the walk sees 0 of 2.
    good = good && seen == n;
    if (good && headsread) {
        // Every entry in exactly one bucket chain: the bucket of its CRC.
        for (int32_t i = 0; i < n; ++i) mark[i] = 0;
        seen = 0;
        for (int32_t b = 0; good && b < ZU_STRINGARRAY_NBHEAD; ++b) {
            const int32_t head = a->heads[b];
            if (!inrange(head, n)) good = false;
            if (!good || head == -1) continue;
            // A head with a predecessor would lead into the middle of a chain and hide the entries
            // before it.
            if (stringarray_entry(a, head)->prevbucket != -1) good = false;
            for (int32_t i = head; good && i != -1; i = stringarray_entry(a, i)->nextbucket) {
                // An entry in the wrong bucket would never be found by a lookup, and unlink would
                // compare it with the wrong head.
                if (mark[i] != 0 || (stringarray_entry(a, i)->crc & kBucketMask) != b) good = false;
                mark[i] = 1;
                ++seen;
            }
        }
        good = good && seen == n;
    }
    zu_mem_deallocdebug(mark, kStringarraySource, __LINE__);
    return good;
}

}  // namespace

// Reads version and flags first, since they choose the layouts, then the lists, then checks
// everything before the array is handed out. On any damage the half-filled record is destroyed and
// the answer is null.
zu_tstringarray* zu_stringarray_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(handle, limit, "SARR", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_stringarray_loadchunck", "SARR");
    int32_t body = 0;
    int32_t version = 0;
    if (zu_filechunck_openbody(handle, limit, "VERS", 0, &body) >= 0) {
        if (body >= 4) zu_filechunck_readint(handle, &version);
        zu_filechunck_close(handle);
    }
    // Flags first: they choose the entry layout.
    int32_t flags = 0;
    if (zu_filechunck_openbody(handle, limit, "FLAG", 0, &body) >= 0) {
        if (body >= 4) zu_filechunck_readint(handle, &flags);
        zu_filechunck_close(handle);
    }
    zu_tstringarray* a = newrecord(flags);
    bool good = a && a->entries && a->text && (plain(a) || a->heads);
    if (good && zu_filechunck_openbody(handle, limit, "NAME", 0, &body) >= 0) {
        if (version < ZU_STRINGARRAY_VERSION_PACKEDNAME) zu_filechunck_readstring(handle, a->name);
        else zu_filechunck_readpackedstring(handle, a->name);
        // Ends the name inside its field whatever was read.
        a->name[511] = 0;
        zu_filechunck_close(handle);
    }
    good = good && readentries(a, handle, limit, version);
    good = good && readtext(a, handle, limit, version);
    bool headsfound = false;
    if (good && !plain(a)) good = readheads(a, handle, limit, &headsfound);
    zu_filechunck_close(handle);

    // Old layouts and arrays stored without heads get them rebuilt.
    const bool rebuild = a && !plain(a) && (version < ZU_STRINGARRAY_VERSION_CRC || !headsfound);
    // Comes before rebuildheads, which reads the texts through the offsets and so needs them
    // proved first.
    if (good) good = checkarray(a, !rebuild);
    if (!good) {
        zu_report_chunkdamaged("zu_stringarray_loadchunck", "SARR");
        if (a) destroy(a);
        return nullptr;
    }
    if (rebuild) rebuildheads(a);
    return a;
}

// A null array is written as an empty OBJE chunk, not as an SARR. The version written here decides
// which layouts the loader expects, so it has to stay in step with the formats below.
int32_t zu_stringarray_savechunck(zu_tstringarray* array, int32_t handle)
{
    if (!array) {
        zu_filechunck_openwrite(handle, "OBJE");
        return zu_filechunck_close(handle);
    }
    zu_filechunck_openwrite(handle, "SARR");
    zu_filechunck_openwrite(handle, "VERS");
    zu_filechunck_writeint(handle, zu_version::kNumber);
    zu_filechunck_close(handle);
    zu_filechunck_openwrite(handle, "NAME");
    zu_filechunck_writepackedstring(handle, array->name);
    zu_filechunck_close(handle);
    zu_filechunck_openwrite(handle, "FLAG");
    zu_filechunck_writeint(handle, array->flags);
    zu_filechunck_close(handle);
    const int32_t n = count(array);
    zu_filechunck_openwrite(handle, "HLST");
    zu_filechunck_writeint(handle, n);
    for (int32_t i = 0; i < n; ++i) {
        if (plain(array)) {
            zu_filechunck_writeint(handle, *offsetcell(array, i));
            continue;
        }
        const zu_tstringarrayentry* e = stringarray_entry(array, i);
        // The order is the 32-byte layout that readentries takes apart, from the text offset at 0
        // to the user id at 28; the two must change together.
        for (int32_t v : {e->textoffset, e->prevdup, e->nextdup, e->crc, e->prevbucket, e->nextbucket, e->uservalue,
                          e->userid})
            zu_filechunck_writeint(handle, v);
    }
    zu_filechunck_close(handle);
    zu_filechunck_openwrite(handle, "TBUF");
    if (textsize(array) > 0) zu_filechunck_write(handle, zu_xarray_getcell(array->text, 0, 0), textsize(array));
    zu_filechunck_close(handle);
    if (!plain(array)) {
        // A plain array has no heads to write, and the loader does not look for this chunk in one.
        zu_filechunck_openwrite(handle, "HCRC");
        for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) zu_filechunck_writeint(handle, array->heads[b]);
        zu_filechunck_close(handle);
    }
    return zu_filechunck_close(handle);
}
