// Virtual archives and the mounted archive table. See zu_filevirtual.h.
#include "zu_filevirtual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_packfile.h"
#include "zu_report.h"
#include "zu_stringarray.h"
#include "zu_version.h"

namespace {

// Mounts archive files as tables of named entries and builds, unpacks and appends such archives. A
// mount opens the file, loads its name list and turns the stored offsets into absolute file
// positions, so a lookup yields a record and an index from which offset and size are read. The
// mounted table and the one archive under construction are file-wide state. Building runs in a
// fixed order: open, add files, close; the name list grows in memory during the adds and is
// written only at close. Extracting mounts the archive and reads its entries by name through the
// file layer.
constexpr const char* kFilevirtualSource = "zu_filevirtual";

// The mounted archive table, in mount order.
struct zu_tfilevirtualglobal {
    int32_t installed;
    int32_t nbarchive;
    // The table holds pointers to separately allocated records, so growing or compacting it moves
    // the pointers while the records keep their addresses.
    zu_tfilevirtual** archive;
};
zu_tfilevirtualglobal ptr_tfilevirtualglobal;

// ---- name list access ----
int32_t listFind(zu_tstringarray* l, const char* name) { return l ? zu_stringarray_getstringindex(l, name) : -1; }
int32_t listCount(zu_tstringarray* l) { return l ? zu_stringarray_getnbstring(l) : 0; }
// This helper, listValue and listName pass the list on without a null test, whereas listFind and
// listCount answer -1 and 0 for a record whose list is not loaded.
int32_t listId(zu_tstringarray* l, int32_t i) { return zu_stringarray_getuserid(l, i); }
int32_t listValue(zu_tstringarray* l, int32_t i) { return zu_stringarray_getuservalue(l, i); }
const char* listName(zu_tstringarray* l, int32_t i) { return zu_stringarray_getstring(l, i); }

}  // namespace

void zu_filevirtual_install() { ptr_tfilevirtualglobal.installed = 1; }

void zu_filevirtual_uninstall()
{
    auto& g = ptr_tfilevirtualglobal;
    // Every archive still mounted goes, the last first, each telling its
    // owner (the class facade's object goes with it): nothing of a mount
    // outlives the module.
    while (g.nbarchive > 0) zu_filevirtual_delete(g.archive[g.nbarchive - 1]);
    if (g.archive) zu_mem_deallocdebug(g.archive, kFilevirtualSource, __LINE__);
    g = zu_tfilevirtualglobal{};
}

// Searches in mount order, so when two archives hold the same name the one mounted first wins. A
// miss also leaves index at 0, which is a valid entry number, so callers must test the returned
// record, not the index.
zu_tfilevirtual* zu_filevirtual_findfile(const char* name, int32_t* index)
{
    if (index) *index = 0;
    if (!name) return nullptr;
    auto& g = ptr_tfilevirtualglobal;
    for (int32_t i = 0; i < g.nbarchive; ++i) {
        int32_t found = listFind(g.archive[i]->list, name);
        if (found >= 0) {
            if (index) *index = found;
            return g.archive[i];
        }
    }
    return nullptr;
}

// Matches the name of the archive file as it was given to the mount, not the names of the entries
// inside; the earliest match in mount order is answered.
zu_tfilevirtual* zu_filevirtual_getnamedfilevirtual(const char* name)
{
    if (!name) return nullptr;
    auto& g = ptr_tfilevirtualglobal;
    for (int32_t i = 0; i < g.nbarchive; ++i)
        if (zu_str_samename(g.archive[i]->name, name)) return g.archive[i];
    return nullptr;
}

int32_t zu_filevirtual_gethandle(zu_tfilevirtual* record) { return record ? record->handle : 0; }
// The handle being replaced is not closed here. Unmounting closes whichever handle the record
// holds at that moment.
void zu_filevirtual_sethandle(zu_tfilevirtual* record, int32_t handle)
{
    if (record) record->handle = handle;
}
// The stored user id was made absolute by placeEntries at mount, so this is a position in the
// archive file itself, ready for a seek on the record's handle.
int32_t zu_filevirtual_getfileoffset(zu_tfilevirtual* record, int32_t index)
{
    return record ? listId(record->list, index) : 0;
}
int32_t zu_filevirtual_getfilesize(zu_tfilevirtual* record, int32_t index)
{
    return record ? listValue(record->list, index) : 0;
}
ZU_OWNER_PARENTCLASS(zu_filevirtual, zu_tfilevirtual, zu_tfilevirtualrelease)
const char* zu_filevirtual_getname(zu_tfilevirtual* record) { return record ? record->name : nullptr; }
int32_t zu_filevirtual_getnbfilevirtual() { return ptr_tfilevirtualglobal.nbarchive; }
zu_tfilevirtual* zu_filevirtual_getindexedfilevirtual(int32_t index)
{
    auto& g = ptr_tfilevirtualglobal;
    return index >= 0 && index < g.nbarchive ? g.archive[index] : nullptr;
}
int32_t zu_filevirtual_getnbfile(zu_tfilevirtual* record) { return record ? listCount(record->list) : 0; }
const char* zu_filevirtual_getfilename(zu_tfilevirtual* record, int32_t index)
{
    return record ? listName(record->list, index) : nullptr;
}
// Looks in this one archive only, unlike findfile, and answers -1 for a null record, a null name
// or a miss.
int32_t zu_filevirtual_getnamedfile(zu_tfilevirtual* record, const char* name)
{
    return record && name ? listFind(record->list, name) : -1;
}

// ---- mounting ----

namespace {

// Engine version written into the VERS chunk of a new archive.
// Bytes before the old form's table, and its longest name.
constexpr int32_t kOldHeader = 80;
constexpr int32_t kOldNameMax = 510;

// Cleared memory leaves list, owner and release null, which lets dropRecord take down a record
// whose mount failed halfway. The name is copied with its terminator, hence n + 1.
zu_tfilevirtual* appendRecord(const char* name, int32_t handle)
{
    auto& g = ptr_tfilevirtualglobal;
    auto* r = static_cast<zu_tfilevirtual*>(zu_mem_clearallocdebug(sizeof(zu_tfilevirtual), kFilevirtualSource, __LINE__));
    size_t n = std::strlen(name);
    r->name = static_cast<char*>(zu_mem_allocdebug(uint32_t(n + 1), kFilevirtualSource, __LINE__));
    std::memcpy(r->name, name, n + 1);
    r->handle = handle;
    g.archive = static_cast<zu_tfilevirtual**>(
        zu_mem_reallocdebug(g.archive, uint32_t(sizeof(zu_tfilevirtual*) * (g.nbarchive + 1)), kFilevirtualSource, __LINE__));
    // The record enters the table before its name list is loaded; listFind's null test covers that
    // interval.
    g.archive[g.nbarchive++] = r;
    return r;
}

// Takes a record down: file closed, list and name freed, record removed.
void dropRecord(zu_tfilevirtual* r)
{
    auto& g = ptr_tfilevirtualglobal;
    zu_file_close(r->handle);
    if (r->list) zu_stringarray_free(r->list);
    zu_mem_deallocdebug(r->name, kFilevirtualSource, __LINE__);
    for (int32_t i = 0; i < g.nbarchive; ++i) {
        if (g.archive[i] != r) continue;
        // Closes the gap while keeping mount order, on which lookups depend. Removing the first of
        // three records moves two pointers down by one place.
        std::memmove(&g.archive[i], &g.archive[i + 1], sizeof(zu_tfilevirtual*) * size_t(g.nbarchive - i - 1));
        --g.nbarchive;
        break;
    }
    // The table goes with its last record, and the null pointer lets the next mount allocate it
    // afresh.
    if (g.nbarchive == 0 && g.archive) {
        zu_mem_deallocdebug(g.archive, kFilevirtualSource, __LINE__);
        g.archive = nullptr;
    }
    zu_mem_deallocdebug(r, kFilevirtualSource, __LINE__);
}

// Moves every entry's offset by base; false when an entry does not lie
// wholly inside the archive file.
bool placeEntries(zu_tstringarray* list, int64_t base, int32_t filesize)
{
    const int32_t n = zu_stringarray_getnbstring(list);
    for (int32_t i = 0; i < n; ++i) {
        // The sums are made in 64 bits so that large values from the file cannot wrap and pass the
        // test. With base 1000 and filesize 1500, a stored offset of 28 becomes 1028, and its size
        // may be at most 472.
        int64_t offset = int64_t(zu_stringarray_getuserid(list, i)) + base;
        int64_t size = zu_stringarray_getuservalue(list, i);
        if (offset < 0 || size < 0 || offset + size > filesize) return false;
        zu_stringarray_setuserid(list, i, int32_t(offset));
    }
    return true;
}

// The old headerless table, from A + 80; false when it is malformed or runs
// past the end of the file.
bool loadOldTable(zu_tfilevirtual* r, int32_t base, int32_t filesize)
{
    const int32_t h = r->handle;
    r->list = zu_stringarray_new();
    if (int64_t(base) + kOldHeader >= filesize) return false;
    zu_file_seek(h, base + kOldHeader, ZU_FILE_SEEK_START);
    char name[kOldNameMax + 2];
    int32_t c = 0;
    if (zu_file_readuint8(h, &c) != 1) return false;
    for (;;) {
        int32_t len = 0;
        while (c != 0) {
            // Tested before the store, so the buffer cannot overrun: a name of 510 characters is
            // accepted, one of exactly 511 leaves the loop and fails the test below, and a longer
            // one stops here.
            if (len == kOldNameMax + 1) {
                zu_report_print("zu_filevirtual_insert() error: Terminal character not found:");
                zu_report_print(r->name);
                return false;
            }
            name[len++] = char(c);
            if (zu_file_readuint8(h, &c) != 1) return false;
        }
        if (len == kOldNameMax + 1) {
            zu_report_print("zu_filevirtual_insert() error: Terminal character not found:");
            zu_report_print(r->name);
            return false;
        }
        name[len] = '\0';
        int32_t size = 0, offset = 0;
        if (zu_file_readint32(h, &size) != 4 || zu_file_readint32(h, &offset) != 4) return false;
        int32_t index = zu_stringarray_insertstring(r->list, name);
        if (index < 0) return false;
        // Size and offset go to the index the list answered for this name, not to a running count.
        zu_stringarray_setuservalue(r->list, index, size);
        zu_stringarray_setuserid(r->list, index, offset);
        if (zu_file_readuint8(h, &c) != 1) return false;
        if (c == 0) break;
    }
    // Stored offsets count from the byte after the end mark. With base 0 and the single entry "a",
    // the name takes byte 80, its zero 81, the two integers 82 to 89 and the end mark 90, so a
    // stored offset of 0 becomes 91.
    const int32_t tableend = zu_file_getpos(h) - base;
    return placeEntries(r->list, int64_t(base) + tableend, filesize);
}

}  // namespace

// From appendRecord on, every failure must go through dropRecord, which closes the handle and
// removes the record from the table. The tagged form is tried first; without an FVRT chunk at the
// offset the file is read as the old headerless table.
zu_tfilevirtual* zu_filevirtual_insert(const char* name, int32_t offset)
{
    if (!name || !name[0]) return nullptr;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return nullptr;
    zu_tfilevirtual* r = appendRecord(name, handle);
    int32_t limit = size;
    if (offset == -1) {
        // The trailer: the archive's start, in the file's last 4 bytes.
        offset = -1;
        // A file too short for a trailer keeps offset -1 and is refused by the range test below.
        if (size >= 4) {
            zu_file_seek(handle, -4, ZU_FILE_SEEK_END);
            if (zu_file_readint32(handle, &offset) != 4) offset = -1;
            zu_file_seek(handle, 0, ZU_FILE_SEEK_START);
        }
        // The trailer is kept out of the range in which chunks are looked for. A 500-byte archive
        // behind a 1000-byte file gives size 1504, trailer value 1000 and limit 1500.
        limit = size - 4;
    }
    // This also refuses an empty file, because offset 0 is not below limit 0.
    if (offset < 0 || offset >= limit) {
        dropRecord(r);
        return nullptr;
    }
    if (zu_filechunck_openread(handle, limit, "FVRT", offset) >= 0) {
        bool ok = zu_filechunck_openread(handle, limit, "VERS", 0) >= 0;
        if (ok) {
            int32_t version = 0;
            // The version is read but no value of it is refused.
            zu_filechunck_readint(handle, &version);
            zu_filechunck_close(handle);
            ok = zu_filechunck_openread(handle, limit, "FILE", 0) >= 0;
        }
        if (ok) {
            // The FILE chunk is opened only to check that it is there and to step past it to the
            // name list. Its contents are read later, through the entries' offsets.
            zu_filechunck_close(handle);
            r->list = zu_stringarray_loadchunck(handle, limit, 0);
            ok = r->list != nullptr;
        }
        // Closes the enclosing FVRT chunk, on the failing paths too.
        zu_filechunck_close(handle);
        if (!ok || !placeEntries(r->list, offset, size)) {
            dropRecord(r);
            return nullptr;
        }
        return r;
    }
    if (!loadOldTable(r, offset, limit)) {
        dropRecord(r);
        return nullptr;
    }
    return r;
}

void zu_filevirtual_delete(zu_tfilevirtual* record)
{
    if (!record) return;
    // The owner is told while the record is still whole; dropRecord frees it right after.
    zu_owner_notify(record);
    dropRecord(record);
}

// ---- builder ----

namespace {

// The state of the one build in progress. The value of next is the offset from the archive's start
// at which the next file's bytes will lie, and it must advance by exactly the bytes written into
// the FILE chunk.
struct zu_tfilevirtualmake {
    zu_tstringarray* list;
    int32_t handle;
    int32_t next;
};
// Handle -1 means no build is open; 0 counts as a valid handle in the tests here.
zu_tfilevirtualmake ptr_tfilevirtualmake = {nullptr, -1, 0};

void printPair(const char* a, const char* b)
{
    std::string line = std::string(a) + (b ? b : "");
    zu_report_print(line.c_str());
}

void printError(const char* a, const char* b)
{
    zu_report_printcolor(a, zu_color::kDarkRed);
    zu_report_printcolor(b ? b : "", zu_color::kDarkRed);
}

// True while the archive being built has taken every byte written to it.
bool archiveGood()
{
    const int32_t handle = ptr_tfilevirtualmake.handle;
    if (handle < 0) return false;
    // The position itself is not needed: the call is made on this handle so that zu_file_error,
    // read next, speaks of the archive and not of another file used in between.
    zu_file_getpos(handle);
    return zu_file_error == 0;
}

// Copies size bytes of the open source into the builder's FILE chunk; false
// when the archive did not take them all (a memory file that cannot grow, a
// full disc).
bool copyInto(int32_t source, int32_t size)
{
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(ZU_FILE_COPYBLOCK, kFilevirtualSource, __LINE__));
    if (!block) return false;
    bool good = true;
    int32_t left = size;
    while (good && left > 0) {
        int32_t n = left < ZU_FILE_COPYBLOCK ? left : ZU_FILE_COPYBLOCK;
        int32_t got = zu_file_read(source, block, n);
        // A short or failed read is padded with zeros, so the archive still receives exactly size
        // bytes and the offsets of later entries stay right. If 100 of 300 bytes arrive, 200 zeros
        // follow; a negative result blanks the whole block.
        if (got < n) std::memset(block + (got > 0 ? got : 0), 0, size_t(n - (got > 0 ? got : 0)));
        good = zu_filechunck_write(ptr_tfilevirtualmake.handle, block, n) == n;
        left -= n;
    }
    zu_mem_deallocdebug(block, kFilevirtualSource, __LINE__);
    return good;
}

// Compares folded characters as unsigned bytes, so codes from 128 up sort after ASCII. When one
// name begins the other, the shorter comes first: "ab" before "abc".
bool lessNoCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = zu_str_foldname(a[i]), y = zu_str_foldname(b[i]);
        if (x != y) return uint8_t(x) < uint8_t(y);
    }
    return a.size() < b.size();
}

// The sorted file names of a directory; false (after the console error)
// when the directory cannot be made current or holds no file.
bool listDirectory(const char* directory, std::vector<std::string>* names)
{
    char remembered[ZU_FILE_STRINGSIZE] = {};
    // The listing works on the current directory, so the old one is remembered and put back on
    // success and failure alike. Relative source paths used after this call depend on that.
    zu_file_getcurrentdirectory(remembered);
    bool ok = zu_file_setcurrentdirectory(directory) == 0;
    if (ok) {
        char name[ZU_FILE_STRINGSIZE] = {};
        zu_file_getfirstfile(name);
        while (name[0]) {
            names->emplace_back(name);
            zu_file_getnextfile(name);
        }
        zu_file_closegetfile();
        ok = !names->empty();
    }
    zu_file_setcurrentdirectory(remembered);
    if (!ok) {
        printError("Error: Directory error found!", directory);
        return false;
    }
    std::sort(names->begin(), names->end(), lessNoCase);
    return true;
}

typedef int32_t (*AddOne)(const char* source, const char* name, void* user);

// Adds the slice of the sorted names that starts at first; a count of 0 means all the rest. It
// stops at the first file that fails, and the files added before it stay in the archive.
int32_t addDirectory(const char* directory, const char* archivedirectory, int32_t first, int32_t count, AddOne add,
                     void* user)
{
    if (!directory) return -1;
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (count == 0) count = INT32_MAX - first;
    std::vector<std::string> names;
    if (!listDirectory(directory, &names)) return -1;
    printPair("Adding ", directory);
    const int32_t total = int32_t(names.size());
    if (first >= total) return -1;
    // The 64-bit sum cannot overflow. With 10 names, first 4 and count 0, count starts as
    // INT32_MAX - 4 and is cut here to 6.
    if (int64_t(first) + count > total) count = total - first;
    std::string prefix = archivedirectory ? archivedirectory : "";
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    for (int32_t i = first; i < first + count; ++i) {
        // The directory is joined as given, so it must bring its own trailing separator, while the
        // archive prefix had one added above when it lacked it.
        std::string source = std::string(directory) + names[size_t(i)];
        std::string inside = prefix + names[size_t(i)];
        if (add(source.c_str(), inside.c_str(), user) != 0) return -1;
    }
    return 0;
}

// Carries the packing settings through the untyped user pointer of addDirectory to addPacked; it
// lives on the caller's stack for the length of that call.
struct PackArgs {
    int32_t method;
    const char* password;
    int32_t ciphermethod;
};

int32_t addPlain(const char* source, const char* name, void*) { return zu_filevirtual_createaddfile(source, name); }
int32_t addPacked(const char* source, const char* name, void* user)
{
    auto* a = static_cast<PackArgs*>(user);
    return zu_filevirtual_createaddpackfile(source, name, a->method, a->password, a->ciphermethod);
}

}  // namespace

int32_t zu_filevirtual_createopen(const char* name)
{
    auto& b = ptr_tfilevirtualmake;
    if (b.list) zu_stringarray_free(b.list);
    if (b.handle >= 0) zu_file_close(b.handle);
    b = zu_tfilevirtualmake{nullptr, -1, 0};
    if (!name || !name[0]) return -1;
    // Written as a replacement: the old archive goes only when the new one is
    // complete and closed.
    int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return -1;
    b.handle = handle;
    b.list = zu_stringarray_new();
    zu_filechunck_openwrite(handle, "FVRT");
    zu_filechunck_openwrite(handle, "VERS");
    zu_filechunck_writeint(handle, zu_version::kNumber);
    zu_filechunck_close(handle);
    zu_filechunck_openwrite(handle, "FILE");
    // The first file's bytes begin after the 8-byte FVRT header, the 12-byte VERS chunk and the
    // 8-byte FILE header: 8 + 12 + 8 = 28.
    b.next = 28;
    if (!b.list || !archiveGood()) {
        // No name list, or not even the archive's head was taken: nothing is built.
        printError("Error: Archive not written:", name);
        zu_filevirtual_createclose();
        return -1;
    }
    return 0;
}

int32_t zu_filevirtual_createaddfile(const char* source, const char* name)
{
    auto& b = ptr_tfilevirtualmake;
    printPair("Adding ", source);
    int32_t size = 0;
    const int32_t in = source ? zu_file_openread(source, &size) : -1;
    if (in < 0) {
        printError("Error: File not found:", source);
        return -1;
    }
    // Everything is checked before the name is inserted, so a file refused here leaves no entry
    // behind. Offsets are stored as int32, hence the 64-bit test of the end position.
    if (b.handle < 0 || !b.list || !name || int64_t(b.next) + size > INT32_MAX || !archiveGood()) {
        zu_file_close(in);
        return -1;
    }
    int32_t index = zu_stringarray_insertstring(b.list, name);
    zu_stringarray_setuservalue(b.list, index, size);
    zu_stringarray_setuserid(b.list, index, b.next);
    b.next += size;
    const bool copied = copyInto(in, size);
    zu_file_close(in);
    if (!copied) {
        printError("Error: Archive not written whole:", source);
        return -1;
    }
    return 0;
}

int32_t zu_filevirtual_createadddirectory(const char* directory, const char* archivedirectory, int32_t first,
                                          int32_t count)
{
    return addDirectory(directory, archivedirectory, first, count, addPlain, nullptr);
}

// Packs through a temporary memory file: the source is read whole, packed into it, added like a
// plain file and the memory file removed. The entry's size is therefore the packed size.
int32_t zu_filevirtual_createaddpackfile(const char* source, const char* name, int32_t method, const char* password,
                                         int32_t ciphermethod)
{
    int32_t size = 0;
    const int32_t in = source ? zu_file_openread(source, &size) : -1;
    if (in < 0) {
        printError("Error: File not found!", source);
        return -1;
    }
    auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kFilevirtualSource, __LINE__));
    const int32_t got = zu_file_read(in, data, size);
    zu_file_close(in);
    // A short read is refused here, unlike in copyInto, which pads with zeros.
    if (got != size) {
        zu_mem_deallocdebug(data, kFilevirtualSource, __LINE__);
        return -1;
    }
    static const char* kPacked = "compressed.dat";
    zu_filememory_directcreate(kPacked);
    const bool saved = zu_packfile_save(kPacked, source, data, method, size, password, ciphermethod) == 0;
    zu_mem_deallocdebug(data, kFilevirtualSource, __LINE__);
    // A packed file that was not written whole is not added.
    const int32_t packed = saved ? zu_file_getsize(kPacked) : 0;
    char percent[64];
    // Gives the packed size as a share of the original: 250 of 1000 bytes prints 25.000000.
    std::snprintf(percent, sizeof percent, "%f", double(100.0f * float(packed) / float(size)));
    std::string line = std::string("Adding file ") + source + " - Compression: " + std::to_string(packed) + " / " +
                       std::to_string(size) + " - " + percent + " per cent";
    zu_report_print(line.c_str());
    const int32_t r = packed > 0 ? zu_filevirtual_createaddfile(kPacked, name) : -1;
    // Must come after the add, which has closed its handle by then: a memory file may not be
    // removed while a handle is open on it.
    zu_filememory_uninstall(kPacked);
    return r;
}

int32_t zu_filevirtual_createaddpackdirectory(const char* directory, const char* archivedirectory, int32_t method,
                                              const char* password, int32_t ciphermethod, int32_t first,
                                              int32_t count)
{
    PackArgs args{method, password, ciphermethod};
    return addDirectory(directory, archivedirectory, first, count, addPacked, &args);
}

// The order is fixed by the format: the FILE chunk ends before the name list is written, and FVRT
// closes last so that it spans both.
int32_t zu_filevirtual_createclose()
{
    auto& b = ptr_tfilevirtualmake;
    if (b.handle < 0) return -1;
    bool good = zu_filechunck_close(b.handle) > 0;  // FILE
    // The call stands left of "&& good" here and below, so each step still runs after an earlier
    // one has failed and the file is closed in any case.
    good = zu_stringarray_savechunck(b.list, b.handle) > 0 && good;
    good = zu_filechunck_close(b.handle) > 0 && good;  // FVRT
    good = zu_file_close(b.handle) == 0 && good;
    zu_stringarray_free(b.list);
    b = zu_tfilevirtualmake{nullptr, -1, 0};
    if (!good) zu_report_printcolor("Error: Archive not written whole!", zu_color::kDarkRed);
    zu_report_print("Filevirtual builder terminated.");
    return good ? 0 : -1;
}

// ---- extract and attach ----

namespace {

// A name an archive may write: relative, no "..", no drive prefix, not empty.
bool safeOutputName(const char* name)
{
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\') return false;
    if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':') return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            // Only a whole path part of two dots is refused: "a/../b" fails, "a..b" passes. The
            // test runs before the end-of-string break, so a trailing ".." is caught too.
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return true;
}

// The dot must lie in the last path part: "x.dat/file" has no such extension. Extract uses this to
// choose between an archive starting at byte 0 and one found through its trailer.
bool hasDatExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (!dot || (slash && slash > dot)) return false;
    return zu_str_samename(dot + 1, "dat");
}

void copyHandles(int32_t in, int32_t out, int32_t size)
{
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(ZU_FILE_COPYBLOCK, kFilevirtualSource, __LINE__));
    int32_t left = size;
    while (left > 0) {
        int32_t n = left < ZU_FILE_COPYBLOCK ? left : ZU_FILE_COPYBLOCK;
        zu_file_read(in, block, n);
        zu_file_write(out, block, n);
        left -= n;
    }
    zu_mem_deallocdebug(block, kFilevirtualSource, __LINE__);
}

}  // namespace

// Mounting makes the entries visible to zu_file_open, so each one is read by its name and written
// under the same name relative to the work directory. Refused names are skipped and the rest still
// extracted.
void zu_filevirtual_extract(const char* name)
{
    if (!name || !name[0]) return;
    zu_tfilevirtual* r = zu_filevirtual_insert(name, hasDatExtension(name) ? 0 : -1);
    if (!r) return;
    const int32_t n = zu_stringarray_getnbstring(r->list);
    for (int32_t i = 0; i < n; ++i) {
        const char* entry = zu_stringarray_getstring(r->list, i);
        if (!safeOutputName(entry)) continue;
        std::string entryname = entry;  // the list may not change, but keep a copy
        const int32_t in = zu_file_open(entryname.c_str(), nullptr, ZU_FILE_READ);
        const int32_t size = zu_file_getfilesize(in);
        int32_t out = zu_file_open(entryname.c_str(), nullptr, ZU_FILE_REPLACE);
        printPair("Extracting ", entryname.c_str());
        copyHandles(in, out, size);
        zu_file_close(in);
        zu_file_close(out);
    }
    // Unmounted only after the loop, when the handles opened on its entries are closed.
    zu_filevirtual_delete(r);
}

// Lays the archive behind the target's present bytes and ends with the target's old size, which is
// where the archive starts. Mounting with offset -1 reads that number back.
void zu_filevirtual_attach(const char* archive, const char* target)
{
    if (!archive || !target || !safeOutputName(target)) return;
    int32_t archivesize = 0;
    const int32_t in = zu_file_openread(archive, &archivesize);
    // The target is asked by name: opening it for writing would make it.
    const int32_t oldsize = zu_file_getsize(target);
    // A target of size 0 is refused, which covers a missing one. The sum includes the 4 trailer
    // bytes, so the finished file's size still fits an int32.
    if (in < 0 || oldsize == 0 || int64_t(oldsize) + archivesize + 4 > INT32_MAX) {
        zu_file_close(in);
        return;
    }
    const int32_t out = zu_file_open(target, nullptr, ZU_FILE_WRITE);
    if (out < 0) {
        zu_file_close(in);
        return;
    }
    zu_file_seek(out, oldsize, ZU_FILE_SEEK_START);
    copyHandles(in, out, archivesize);
    zu_file_writeint32(out, oldsize);
    zu_file_close(out);
    zu_file_close(in);
}

void zu_filevirtual_reset()
{
    auto& b = ptr_tfilevirtualmake;
    if (b.list) zu_stringarray_free(b.list);
    b = zu_tfilevirtualmake{nullptr, -1, 0};
    auto& g = ptr_tfilevirtualglobal;
    while (g.nbarchive > 0) zu_filevirtual_delete(g.archive[g.nbarchive - 1]);
    zu_filevirtual_uninstall();
}

// ---- class facade ----

zu_filevirtual* zu_filevirtual::insert(const char* name, int32_t offset)
{
    zu_tfilevirtual* r = zu_filevirtual_insert(name, offset);
    if (!r) return nullptr;
    auto* object = new zu_filevirtual;
    object->record = r;
    // Registers deleteclass as the release, so unmounting the record deletes this object. End it
    // through zu_filevirtual_delete on its record: deleting the object directly would leave the
    // record mounted with a dangling owner.
    zu_filevirtual_setparentclass(r, object, &zu_filevirtual::deleteclass);
    return object;
}

void zu_filevirtual::deleteclass(void* object) { delete static_cast<zu_filevirtual*>(object); }
