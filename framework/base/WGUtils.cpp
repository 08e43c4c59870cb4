// WGUtils: key-file readers, font descriptions, names from data and the
// class-wide vectors. Text formatting is in WGUtils_text.cpp, pictures and
// 3D drawing in WGUtils_draw.cpp.
#include "WGUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "WGContext.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_font.h"
#include "zu_report.h"
#include "zu_str.h"

zu_vector3d WGUtils::vUP(0.0f, -1.0f, 0.0f);
zu_vector3d WGUtils::vDOWN(0.0f, 1.0f, 0.0f);
zu_vector3d WGUtils::vXPOS(1.0f, 0.0f, 0.0f);
zu_vector3d WGUtils::vXNEG(-1.0f, 0.0f, 0.0f);
zu_vector3d WGUtils::vZPOS(0.0f, 0.0f, 1.0f);
zu_vector3d WGUtils::vZNEG(0.0f, 0.0f, -1.0f);
zu_vector3d WGUtils::vZERO(0.0f, 0.0f, 0.0f);

void WGUtils_ResetStatics()
{
    // The vectors are public and writable, so their values can change while the program runs. The
    // values here must be kept equal to the definitions above.
    WGUtils::vUP = zu_vector3d(0.0f, -1.0f, 0.0f);
    WGUtils::vDOWN = zu_vector3d(0.0f, 1.0f, 0.0f);
    WGUtils::vXPOS = zu_vector3d(1.0f, 0.0f, 0.0f);
    WGUtils::vXNEG = zu_vector3d(-1.0f, 0.0f, 0.0f);
    WGUtils::vZPOS = zu_vector3d(0.0f, 0.0f, 1.0f);
    WGUtils::vZNEG = zu_vector3d(0.0f, 0.0f, -1.0f);
    WGUtils::vZERO = zu_vector3d(0.0f, 0.0f, 0.0f);
}

int32_t WGUtils::JoinDiscName(char* out, std::initializer_list<const char*> parts)
{
    if (!out) return 0;
    out[0] = 0;
    size_t length = 0;
    for (const char* part : parts) {
        // A null part counts as empty and does not fail the join.
        if (!part) continue;
        size_t n = std::strlen(part);
        // length stays at 511 or below, so the subtraction cannot wrap, and comparing with the
        // room left avoids an overflowing sum. With 500 characters joined, a part of 11 still fits
        // and one of 12 is refused; the last byte is kept for the terminator.
        if (n > size_t(kWGNameSize - 1) - length) {
            out[0] = 0;
            return 0;
        }
        std::memcpy(out + length, part, n);
        length += n;
    }
    out[length] = 0;
    // The joined name is checked, not the parts, because two parts can form a ".." between them:
    // "a/." and "./b" give "a/../b".
    if (!zu_driver_filenameissafe(out)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

zu_tfield* WGUtils::CreateFieldFromFile(const char* name)
{
    if (!name) return nullptr;
    char line[kWGNameSize];
    std::snprintf(line, sizeof(line), "CreateFieldFromFile %s", name);
    WGContext_ReportProgress(line);

    char file[kWGNameSize];
    if (!JoinDiscName(file, {name, "b"})) {
        std::snprintf(line, sizeof(line), "CreateFieldFromFile: name refused: %.400s", name);
        zu_report_print(line);
        return nullptr;
    }
    // Read whole into memory and parsed from there.
    WGHeldFiles held;
    // The holder must outlive the handle: the file is closed below before the return destroys the
    // holder and lets the memory file go.
    held.Hold(file);
    int32_t size = 0;
    const int32_t handle = zu_file::openread(file, &size);
    if (handle < 0) {
        zu_driver::messagebox(file);
        return nullptr;
    }
    zu_tfield* field = zu_field_loadchunck(handle, size, 0);
    zu_file::close(handle);
    return field;
}

char* WGUtils::GetStringFromField(zu_tfield* field, const char* key)
{
    if (!field || !key) return nullptr;
    return zu_field_getnamedkeyvalue(field, key);
}

int32_t WGUtils::GetIntFromField(zu_tfield* field, const char* key, int32_t element)
{
    // A null tree or key gives 0, the same answer as a key that holds 0; a caller who must tell
    // them apart has to check the tree first.
    if (!field || !key) return 0;
    return zu_field_getnamedkeyint(field, key, element);
}

float WGUtils::GetFloatFromField(zu_tfield* field, const char* key, int32_t element)
{
    if (!field || !key) return 0.0f;
    return zu_field_getnamedkeyfloat(field, key, element);
}

int32_t WGUtils::LoadFontData(FontConfigData* out, const char* file)
{
    if (!out) return 0;
    // When the file cannot be opened, CreateFieldFromFile has already shown the built name in a
    // box, and the one below follows it. A refused name shows only the one below.
    zu_tfield* field = file ? CreateFieldFromFile(file) : nullptr;
    if (!field) {
        char line[kWGNameSize];
        std::snprintf(line, sizeof(line), "File '%.480s' not found.", file ? file : "");
        zu_driver::messagebox(line);
        return 0;
    }
    // Filled as a local and copied out after the checks, so a refused description leaves *out as
    // it was.
    FontConfigData d{};
    d.iStartChar = GetIntFromField(field, "StartChar", -1);
    d.iNbChar = GetIntFromField(field, "NbChar", -1);
    d.iCharSizeX = GetIntFromField(field, "CharSizeX", -1);
    d.iCharSizeY = GetIntFromField(field, "CharSizeY", -1);
    d.fScreenSizeX = GetFloatFromField(field, "ScreenSizeX", -1);
    d.fScreenSizeY = GetFloatFromField(field, "ScreenSizeY", -1);
    d.iNbCharX = GetIntFromField(field, "NbCharX", -1);
    d.iProportional = GetIntFromField(field, "Proportional", -1);
    d.iSpaceSizeX = GetIntFromField(field, "SpaceSizeX", -1);
    zu_field_free(field);

    // The glyphs are cells of the font's sheet, NbCharX to a row: a
    // description without a row width, or whose cells reach past the sheet,
    // cannot be drawn.
    const char* fault = nullptr;
    // Tested first because the row width is the divisor in the last branch.
    if (d.iNbCharX <= 0) {
        fault = "no characters per row";
    } else if (d.iNbChar < 0 || d.iCharSizeX < 0 || d.iCharSizeY < 0) {
        fault = "negative size";
    } else {
        // Rounded up, so a partly filled row counts: 100 characters at 16 to a row give (100 + 15)
        // / 16 = 7 rows. The 64-bit type keeps the sum and the products below from overflowing on
        // huge values in the file.
        int64_t rows = (int64_t(d.iNbChar) + d.iNbCharX - 1) / d.iNbCharX;
        // A single short row is measured by the cells it uses: 10 characters at 16 to a row count
        // as 10 columns.
        int64_t columns = d.iNbChar < d.iNbCharX ? d.iNbChar : d.iNbCharX;
        if (columns * d.iCharSizeX > ZU_FONT_SHEETSIZE || rows * d.iCharSizeY > ZU_FONT_SHEETSIZE)
            fault = "cells outside the texture";
    }
    if (fault) {
        char line[kWGNameSize];
        std::snprintf(line, sizeof(line), "LoadFontData: %.400s: %s", file, fault);
        zu_report_print(line);
        return 0;
    }
    *out = d;
    return 1;
}

namespace {

// Whether a memory file of that name is installed.
bool memoryFileExists(const char* name)
{
    for (int32_t i = 0; i < ptr_tfileglobal.nbmemory; ++i)
        if (zu_str_samename(ptr_tfileglobal.memory[i].name, name)) return true;
    return false;
}

}  // namespace

void WGHeldFiles::Hold(const char* name)
{
    // The length test is what lets the strcpy below fit its slot, terminator included.
    if (!name || !name[0] || m_iCount >= kMaxFiles || std::strlen(name) >= size_t(kWGNameSize)) return;
    for (int32_t i = 0; i < m_iCount; ++i)
        if (zu_str_samename(m_aNames[i], name)) return;
    // A memory file installed by other code must not get into m_aNames, or the destructor would
    // uninstall it while its owner still counts on it.
    if (memoryFileExists(name)) return;
    // The number of memory files before and after tells whether the install took effect.
    const int32_t before = ptr_tfileglobal.nbmemory;
    zu_filememory::install(name);
    // A missing or refused file installs nothing: there is nothing to let go.
    if (ptr_tfileglobal.nbmemory == before) return;
    std::strcpy(m_aNames[m_iCount++], name);
}

WGHeldFiles::~WGHeldFiles()
{
    while (m_iCount > 0) zu_filememory::uninstall(m_aNames[--m_iCount]);
}
