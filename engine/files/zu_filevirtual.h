// Virtual archives: one file holding many files under their names.
//
// Once mounted, zu_file_open in read mode finds an archive's entries by name
// after the named memory files and before the driver. Archives are kept in
// the mounted archive table in mount order.
//
// Format FVRT (offsets from the archive start A; little-endian; chunks of the
// tagged chunk container):
//   FVRT chunk (size = the whole archive)
//     VERS chunk, 12 bytes: int32 engine version at build time
//     FILE chunk: 8 + the archived files' bytes, back to back (first at 28)
//     SARR chunk: the name list; user id = offset of the entry from A, user
//                 value = the entry's size
// An archive appended behind another file is followed by a 4-byte trailer,
// the int32 A; mounting with A = -1 reads it from the file's last 4 bytes.
// The old headerless form (no FVRT at A): 80 bytes not interpreted, then a
// table of entries (name, zero, int32 size, int32 offset from the table's
// end), each followed by one byte that is 0 at the end of the table.
//
// A mount checks every entry against the archive file: an entry that does not
// lie wholly inside the file, a trailer pointing outside it, or an old-form
// table running past its end, fails the mount. Each open entry keeps its own
// position (see zu_file.h).
//
// The builder writes one archive at a time (createopen, add..., createclose);
// the archive goes to a temporary file that replaces the target at close.
// A write the archive does not take (a memory file the heap cannot grow, a
// full disc) is an error: the add answers -1 with a console line, and the
// close answers -1 and leaves a driver file's old archive in place.
// Extract and attach write only names that stay inside the work root (no
// ".." part, no absolute name, no drive prefix).
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tstringarray;

typedef void (*zu_tfilevirtualrelease)(void* owner);

// A mounted archive (cells keep their addresses while mounted).
struct zu_tfilevirtual {
    char* name;                        // heap copy of the archive file's name
    void* owner;                       // owner object, or null
    zu_tfilevirtualrelease release;    // called with the owner at unmount
    zu_tstringarray* list;             // entry names; user id = absolute offset, user value = size
    int32_t handle;                    // the archive file's handle, open for reading
};

// An archive has an owner and its release, and no count.
ZU_OWNER_PARENTMEMBERS(zu_tfilevirtual, owner, release)

// ---- mounted archive table ----
void zu_filevirtual_install();
void zu_filevirtual_uninstall();
zu_tfilevirtual* zu_filevirtual_findfile(const char* name, int32_t* index);
zu_tfilevirtual* zu_filevirtual_getnamedfilevirtual(const char* name);
int32_t zu_filevirtual_gethandle(zu_tfilevirtual* record);
void zu_filevirtual_sethandle(zu_tfilevirtual* record, int32_t handle);
int32_t zu_filevirtual_getfileoffset(zu_tfilevirtual* record, int32_t index);
int32_t zu_filevirtual_getfilesize(zu_tfilevirtual* record, int32_t index);
void zu_filevirtual_setparentclass(zu_tfilevirtual* record, void* owner, zu_tfilevirtualrelease release);
void* zu_filevirtual_getparentclass(zu_tfilevirtual* record);
const char* zu_filevirtual_getname(zu_tfilevirtual* record);
int32_t zu_filevirtual_getnbfilevirtual();
zu_tfilevirtual* zu_filevirtual_getindexedfilevirtual(int32_t index);
int32_t zu_filevirtual_getnbfile(zu_tfilevirtual* record);
const char* zu_filevirtual_getfilename(zu_tfilevirtual* record, int32_t index);
int32_t zu_filevirtual_getnamedfile(zu_tfilevirtual* record, const char* name);

// ---- mounting ----
// A = -1 reads the start offset from the trailer. Null when the mount fails.
zu_tfilevirtual* zu_filevirtual_insert(const char* name, int32_t offset);
void zu_filevirtual_delete(zu_tfilevirtual* record);

// ---- builder ----
int32_t zu_filevirtual_createopen(const char* name);
int32_t zu_filevirtual_createaddfile(const char* source, const char* name);
int32_t zu_filevirtual_createadddirectory(const char* directory, const char* archivedirectory, int32_t first,
                                          int32_t count);
int32_t zu_filevirtual_createaddpackfile(const char* source, const char* name, int32_t method, const char* password,
                                         int32_t ciphermethod);
int32_t zu_filevirtual_createaddpackdirectory(const char* directory, const char* archivedirectory, int32_t method,
                                              const char* password, int32_t ciphermethod, int32_t first,
                                              int32_t count);
// Finishes the archive: 0, or -1 (with a console line) when some part of it
// was not written.
int32_t zu_filevirtual_createclose();

// ---- extract and attach ----
void zu_filevirtual_extract(const char* name);
void zu_filevirtual_attach(const char* archive, const char* target);

// Unmounts everything, drops the builder and the table (program-start state).
void zu_filevirtual_reset();

// ---- class facade ----
class zu_filevirtual {
public:
    zu_tfilevirtual* record = nullptr;

    // Mounts and answers an object that lives exactly as long as the mount.
    static zu_filevirtual* insert(const char* name, int32_t offset);
    static void deleteclass(void* object);
};
