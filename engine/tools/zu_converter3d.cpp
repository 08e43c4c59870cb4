// STAND-IN scene converter (see the header).
#include "zu_converter3d.h"

#include <cstring>

namespace {

struct Record {
    int32_t calls[ZU_CONVERTER3D_ENTRIES];
    char last[512];
};
Record ptr_tconverter3d;

void converter3d_record(int32_t entry, const char* name)
{
    ptr_tconverter3d.calls[entry]++;
    const size_t n = name ? strnlen(name, sizeof ptr_tconverter3d.last - 1) : 0;
    if (n) std::memcpy(ptr_tconverter3d.last, name, n);
    ptr_tconverter3d.last[n] = 0;
}

}  // namespace

// STAND-IN: no scene script is read.
zu_tscn3d* zu_converter3d_importaxa(const char* name)
{
    converter3d_record(ZU_CONVERTER3D_IMPORTAXA, name);
    return nullptr;
}

// STAND-IN: no OBJ file is read.
zu_tscn3d* zu_converter3d_importobj(const char* name)
{
    converter3d_record(ZU_CONVERTER3D_IMPORTOBJ, name);
    return nullptr;
}

// STAND-IN: nothing is written.
void zu_converter3d_exportaxa(zu_tscn3d*, const char* name) { converter3d_record(ZU_CONVERTER3D_EXPORTAXA, name); }

// STAND-IN: nothing is written.
void zu_converter3d_exportobj(zu_tscn3d*, const char* name) { converter3d_record(ZU_CONVERTER3D_EXPORTOBJ, name); }

int32_t zu_converter3d_standincalls(int32_t entry)
{
    return entry >= 0 && entry < ZU_CONVERTER3D_ENTRIES ? ptr_tconverter3d.calls[entry] : 0;
}

const char* zu_converter3d_standinlast() { return ptr_tconverter3d.last; }

void zu_converter3d_reset() { ptr_tconverter3d = Record{}; }
