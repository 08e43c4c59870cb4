// WGUtils: key-file readers, font descriptions, names from data and the
// class-wide vectors. Text formatting is in WGUtils_text.cpp, pictures and
// 3D drawing in WGUtils_draw.cpp.
#include "WGUtils.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"

// The y axis points down, so up is -1. These vectors are writable and shared, so a change made by
// one user is seen by the others until the reset below.
zu_vector3d WGUtils::vUP(0.0f, -1.0f, 0.0f);
zu_vector3d WGUtils::vDOWN(0.0f, 1.0f, 0.0f);
zu_vector3d WGUtils::vXPOS(1.0f, 0.0f, 0.0f);
zu_vector3d WGUtils::vXNEG(-1.0f, 0.0f, 0.0f);
zu_vector3d WGUtils::vZPOS(0.0f, 0.0f, 1.0f);
zu_vector3d WGUtils::vZNEG(0.0f, 0.0f, -1.0f);
zu_vector3d WGUtils::vZERO(0.0f, 0.0f, 0.0f);

void WGUtils_ResetStatics()
{
    // These values repeat the definitions above; change both together.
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
    // Emptied now and again on each failure below, so a caller that ignores the answer 0 reads an
    // empty string, not half a name. The buffer must hold kWGNameSize characters.
    out[0] = 0;
    size_t length = 0;
    for (const char* part : parts) {
        // Null parts are skipped and no separator is added: "a", null, "b" gives "ab".
        if (!part) continue;
        size_t n = std::strlen(part);
        // Compares with the room left, keeping one place for the terminator. If kWGNameSize were
        // 16 and length 10, a part of 5 would fit and one of 6 fail. The subtraction cannot wrap,
        // since length stays within the limit.
        if (n > size_t(kWGNameSize - 1) - length) {
            out[0] = 0;
            return 0;
        }
        std::memcpy(out + length, part, n);
        length += n;
    }
    out[length] = 0;
    // Checked on the joined name, because parts that pass alone can form a refused one together.
    if (!zu_driver_filenameissafe(out)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

zu_tfield* WGUtils::CreateFieldFromFile(const char* name)
{
    return nullptr;
}

char* WGUtils::GetStringFromField(zu_tfield* field, const char* key)
{
    if (!field || !key) return nullptr;
    return zu_field_getnamedkeyvalue(field, key);
}

int32_t WGUtils::GetIntFromField(zu_tfield* field, const char* key, int32_t element)
{
    // A missing field reads as 0, which a caller cannot tell from a stored 0.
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
    return 0;
}
