// The framework's static helpers: key-file readers, font descriptions, the
// menus' text formatting, picture loading and the 3D drawing utilities.
//
// Key files are compiled field trees stored under their source's name
// followed by "b" ("x.cfg" is read as "x.cfgb"). A name that comes from data
// resolves inside the disc root only (no absolute name, no ".." part) and a
// built name longer than 511 characters is refused: such a file reads as
// missing.
//
// Wide texts are 16-bit (char16_t); the formatting functions write into a
// buffer of kWGTextSize units and cut what would not fit.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "WGAlloc.h"
#include "zu_vector.h"

struct zu_tfield;
class zu_base;
class zu_bitmap;

// Units of the framework's wide text buffers (terminator included), and
// bytes of its name buffers.
constexpr int32_t kWGTextSize = 512;
constexpr int32_t kWGNameSize = 512;

// A font description (config/Font/<font>.cfg).
struct FontConfigData {
    int32_t iStartChar;      // StartChar
    int32_t iNbChar;         // NbChar
    int32_t iCharSizeX;      // CharSizeX: cell width in texels
    int32_t iCharSizeY;      // CharSizeY
    float fScreenSizeX;      // ScreenSizeX: on-screen character width
    float fScreenSizeY;      // ScreenSizeY
    int32_t iNbCharX;        // NbCharX: characters per bitmap row
    int32_t iProportional;   // Proportional
    int32_t iSpaceSizeX;     // SpaceSizeX
};

class WGUtils : public WGAlloc {
public:
    // ---- engine angles: 8192 units a turn ----
    static constexpr int32_t ANG_2PI = 8192;
    static constexpr int32_t ANG_PI_2 = 2048;
    static constexpr int32_t ANG_PI_3 = 1365;
    static constexpr int32_t ANG_PI_4 = 1024;

    // ---- key files ----
    // The field tree of name + "b"; null when missing (its name is shown in a
    // message box when the file is empty or absent). The caller frees it
    // (zu_field_free).
    static zu_tfield* CreateFieldFromFile(const char* name);
    static char* GetStringFromField(zu_tfield* field, const char* key);
    // element -1: the whole value; otherwise that field of the value.
    static int32_t GetIntFromField(zu_tfield* field, const char* key, int32_t element);
    static float GetFloatFromField(zu_tfield* field, const char* key, int32_t element);
    // 1 with *out filled; 0 (and a message) when the file is missing or the
    // description cannot be drawn (no characters per row, cells outside the
    // texture).
    static int32_t LoadFontData(FontConfigData* out, const char* file);

    // ---- text formatting (out: kWGTextSize units) ----
    static void SetAgeString(char16_t* out, int32_t age);                 // "35\t" + YEARSOLD
    static void SetWeightString(char16_t* out, int32_t kilograms);        // "70\tkg"
    static void SetHeightString(char16_t* out, int32_t centimetres);      // "1m75"
    static void SetTimeString(char16_t* out, int32_t seconds, const char16_t* separator);  // "1:05"

    // ---- names from data ----
    // Joins the parts into out (kWGNameSize bytes). 1 when the whole name
    // fits in 511 characters and stays inside the disc root, else 0 with out
    // empty.
    static int32_t JoinDiscName(char* out, std::initializer_list<const char*> parts);

    // ---- pictures ----
    static zu_bitmap* LoadBitmap(const char* path, zu_base* level, int32_t compression);

    // ---- angles and scaling (engine angles: 8192 to a turn) ----
    static float Scale(float a0, float a1, float b0, float b1, float x);
    static int32_t ComputeYawAngle(float x, float y);
    static int32_t SmallestAngleBetween2Angles(int32_t a, int32_t b);

    // ---- immediate 3D drawing ----
    static void DrawLine(zu_base& level, zu_vector3d& from, zu_vector3d& to, float width, int32_t red,
                         int32_t green, int32_t blue);
    static void RenderPlanarGroundDecal(zu_base& level, zu_vector3d& centre, float size, int32_t material,
                                        zu_vector2d& textureOrigin, zu_vector2d& textureSize, int32_t alpha,
                                        int32_t red, int32_t green, int32_t blue, int32_t angleX, int32_t angleY,
                                        int32_t angleZ);

    // The geometry the two drawings send: the line's quad (from - s, from + s,
    // to + s, to - s, s the side vector) and the decal's corners with their
    // texture coordinates.
    static void ComputeLineQuad(const zu_vector3d& from, const zu_vector3d& to, float width, zu_vector3d corners[4]);
    static void ComputeDecalCorners(const zu_vector3d& centre, float size, const zu_vector2d& textureOrigin,
                                    const zu_vector2d& textureSize, int32_t angleX, int32_t angleY, int32_t angleZ,
                                    zu_vector3d corners[4], zu_vector2d mapping[4]);

    // ---- class-wide unit vectors (up is -y) ----
    static zu_vector3d vUP;
    static zu_vector3d vDOWN;
    static zu_vector3d vXPOS;
    static zu_vector3d vXNEG;
    static zu_vector3d vZPOS;
    static zu_vector3d vZNEG;
    static zu_vector3d vZERO;
};

// Files read whole into memory files of their names while the holder lives,
// so that the loads between read them from memory: a file that several loads
// read (one animation for several characters) comes from the disc once. A
// memory file of that name that was there before is used and left alone; a
// missing file holds nothing (its loads fail as before). The files are let
// go in the reverse order, when no load has one of them open; as open handles
// name memory files by their place in the table, a memory file installed
// after them must be let go before the holder ends, or have no open handle
// then.
class WGHeldFiles {
public:
    static constexpr int32_t kMaxFiles = 8;
    WGHeldFiles() = default;
    WGHeldFiles(const WGHeldFiles&) = delete;
    WGHeldFiles& operator=(const WGHeldFiles&) = delete;
    ~WGHeldFiles();
    // Holds the file (a name already held, or beyond kMaxFiles, is left to
    // the loads themselves).
    void Hold(const char* name);

private:
    char m_aNames[kMaxFiles][kWGNameSize] = {};
    int32_t m_iCount = 0;
};

// Puts the class-wide vectors back to their program-start values.
void WGUtils_ResetStatics();
