// The engine's loaders on the entries of an arbitrary archive: the input is
// mounted as a virtual archive (at its start and through its trailer), then
// every entry is loaded as a bitmap (by its extension), a field tree, a
// packed file, a string array and a localisation table, and mounted as an
// archive of its own whose entries are read in turn; names that no archive
// holds are opened and sized as well.
#include <vector>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_fuzzseeds.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_stringarray.h"

namespace {

void absentnames()
{
    for (const char* name : {"absent.bin", "dir/absent.bpk", ""}) {
        const int32_t h = zu_file_open(name, nullptr, ZU_FILE_READ);
        if (h >= 0) zu_file_close(h);
        zu_file_getsize(name);
        zu_bitmap_free(zu_bitmap_loadall(name));
    }
}

void loadentry(const char* name)
{
    zu_bitmap_free(zu_bitmap_loadall(name));
    zu_bitmap_free(zu_bitmap_load(name));
    zu_field_free(zu_field_load(name));
    char packedname[512];
    void* data = nullptr;
    int size = 0;
    zu_packfile_load(name, packedname, &data, &size, "key");
    zu_mem_deallocdebug(data, "fuzz_archive", __LINE__);
    const int32_t h = zu_file_open(name, nullptr, ZU_FILE_READ);
    if (h >= 0) {
        zu_stringarray_free(zu_stringarray_loadchunck(h, zu_file_getsize(name), 0));
        zu_file_close(h);
    }
    zu_localizer_load(name);
    zu_localizer_free();
}

void walk(zu_tfilevirtual* archive, int32_t depth)
{
    const int32_t n = zu_filevirtual_getnbfile(archive);
    for (int32_t i = 0; i < n && i < 64; ++i) {
        const char* name = zu_filevirtual_getfilename(archive, i);
        if (!name) continue;
        loadentry(name);
        if (depth > 0) continue;
        if (zu_tfilevirtual* inner = zu_filevirtual_insert(name, 0)) {
            walk(inner, depth + 1);
            absentnames();
            zu_filevirtual_delete(inner);
        }
    }
    absentnames();
}

void resetall()
{
    zu_localizer_uninstall();
    zu_filevirtual_reset();
    zu_filechunck_reset();
    zu_file_reset();
    zu_file_setcachesize(8192);
    zu_filevirtual_install();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    resetall();
    zu_localizer_install();
    zu_filememory_directinstall("fuzz.fvr", data, static_cast<int32_t>(size));
    for (int32_t offset : {0, -1}) {
        if (zu_tfilevirtual* archive = zu_filevirtual_insert("fuzz.fvr", offset)) {
            walk(archive, 0);
            zu_filevirtual_delete(archive);
        }
    }
    zu_filememory_uninstall("fuzz.fvr");
    resetall();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    resetall();
    // An archive of a bitmap, a field tree, a packed file, a string array and
    // an archive nested in it, all written by the engine's writers.
    zu_tbitmap* b = zu_bitmap_create("seed", 6, 5, 8);
    zu_bitmap_crunch(b, 3);
    zu_filememory_directcreate("pic.bpk");
    zu_bitmap_save(b, "pic.bpk");
    zu_bitmap_free(b);
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "speed", "3", "int1limit,0,10");
    zu_filememory_directcreate("opt.fiel");
    zu_field_save(f, "opt.fiel");
    zu_field_free(f);
    const char block[] = "a block of data that the packed file holds, a block of data";
    zu_filememory_directcreate("data.pak");
    zu_packfile_save("data.pak", "block", block, 5, int(sizeof block), "key", 1);
    zu_tstringarray* a = zu_stringarray_new();
    for (const char* t : {"one", "two", "One"}) zu_stringarray_insertstring(a, t);
    zu_filememory_directcreate("names.sarr");
    int32_t h = zu_file_open("names.sarr", nullptr, ZU_FILE_WRITE);
    zu_stringarray_savechunck(a, h);
    zu_file_close(h);
    zu_stringarray_free(a);
    zu_filememory_directcreate("inner.fvr");
    zu_filevirtual_createopen("inner.fvr");
    zu_filevirtual_createaddfile("opt.fiel", "inner/opt.fiel");
    zu_filevirtual_createaddfile("pic.bpk", "inner/pic.bpk");
    zu_filevirtual_createclose();
    zu_filememory_directcreate("outer.fvr");
    zu_filevirtual_createopen("outer.fvr");
    for (const char* name : {"pic.bpk", "opt.fiel", "data.pak", "names.sarr", "inner.fvr"})
        zu_filevirtual_createaddfile(name, name);
    zu_filevirtual_createclose();
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer("outer.fvr", &p, &n);
    if (p) seeds.emplace_back(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    for (const char* name : {"pic.bpk", "opt.fiel", "data.pak", "names.sarr", "inner.fvr", "outer.fvr"})
        zu_filememory_uninstall(name);
    resetall();
}
