// Virtual archives and the mounted archive table. See zu_filevirtual.h.
#include "zu_filevirtual.h"

#include <cstring>

#include "zu_file.h"
#include "zu_mem.h"

namespace {

constexpr const char* kSource = "zu_filevirtual";

// The mounted archive table, in mount order.
struct zu_tfilevirtualglobal {
    int32_t installed;
    int32_t nbarchive;
    zu_tfilevirtual** archive;
};
zu_tfilevirtualglobal ptr_tfilevirtualglobal;

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (foldCase(*a) != foldCase(*b)) return false;
        if (*a == '\0') return true;
    }
}

// ---- name list access ----
int32_t listFind(zu_tstringarray*, const char*) { return -1; }
int32_t listCount(zu_tstringarray*) { return 0; }
int32_t listId(zu_tstringarray*, int32_t) { return 0; }
int32_t listValue(zu_tstringarray*, int32_t) { return 0; }
const char* listName(zu_tstringarray*, int32_t) { return nullptr; }

}  // namespace

void zu_filevirtual_install() { ptr_tfilevirtualglobal.installed = 1; }

void zu_filevirtual_uninstall()
{
    auto& g = ptr_tfilevirtualglobal;
    if (g.archive) zu_mem_deallocdebug(g.archive, kSource, __LINE__);
    g = zu_tfilevirtualglobal{};
}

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

zu_tfilevirtual* zu_filevirtual_getnamedfilevirtual(const char* name)
{
    if (!name) return nullptr;
    auto& g = ptr_tfilevirtualglobal;
    for (int32_t i = 0; i < g.nbarchive; ++i)
        if (sameName(g.archive[i]->name, name)) return g.archive[i];
    return nullptr;
}

int32_t zu_filevirtual_gethandle(zu_tfilevirtual* record) { return record ? record->handle : 0; }
void zu_filevirtual_sethandle(zu_tfilevirtual* record, int32_t handle)
{
    if (record) record->handle = handle;
}
int32_t zu_filevirtual_getfileoffset(zu_tfilevirtual* record, int32_t index)
{
    return record ? listId(record->list, index) : 0;
}
int32_t zu_filevirtual_getfilesize(zu_tfilevirtual* record, int32_t index)
{
    return record ? listValue(record->list, index) : 0;
}
void zu_filevirtual_setparentclass(zu_tfilevirtual* record, void* owner, zu_tfilevirtualrelease release)
{
    if (!record) return;
    record->owner = owner;
    record->release = release;
}
void* zu_filevirtual_getparentclass(zu_tfilevirtual* record) { return record ? record->owner : nullptr; }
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
int32_t zu_filevirtual_getnamedfile(zu_tfilevirtual* record, const char* name)
{
    return record && name ? listFind(record->list, name) : -1;
}

void zu_filevirtual_reset() { zu_filevirtual_uninstall(); }
