// WGUtils: pictures, angles and the immediate 3D drawing.
#include <cstdio>
#include <cstring>

#include "WGContext.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_world3d_facade.h"

namespace {

// The application's load-all-from-base switch.
int32_t loadAllFromBase() { return WGContext_IsLoadAllFromBase(); }

// The file as a free bitmap, read through a memory file of its name.
zu_bitmap* loadFreeBitmap(const char* path)
{
    // The memory file is let go whether the load worked or not, so install and uninstall stay
    // paired. No level holds the bitmap returned.
    zu_filememory::install(path);
    zu_bitmap* bitmap = zu_bitmap::load(path);
    zu_filememory::uninstall(path);
    return bitmap;
}

// The path's base name: no folder, no extension.
void baseName(const char* path, char* out)
{
    const char* start = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\') start = p + 1;
    size_t n = std::strlen(start);
    // Searched from the start of the base name, so a dot in a folder name does not count. The last
    // dot decides: "a.b/c.d.bpk" gives "c.d".
    const char* dot = std::strrchr(start, '.');
    if (dot) n = size_t(dot - start);
    if (n > size_t(kWGNameSize - 1)) n = size_t(kWGNameSize - 1);
    std::memcpy(out, start, n);
    out[n] = 0;
}

void setCompression(zu_base* level, zu_bitmap* bitmap, int32_t compression)
{
    int32_t index = level->getbitmapindex(bitmap);
    // A bitmap the level does not index, or one without a material there, keeps its settings
    // without a message.
    if (index < 0) return;
    if (zu_material3d* material = level->getindexedbitmapmaterial3d(index)) material->setcompression(compression);
}

// The camera of the level for the immediate polygons.
void levelCamera(zu_base& level)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    level.getcamerapos(&x, &y, &z);
    zu_world3d* world = level.getworld3d();
    zu_render::camera(x, y, z, world ? world->getmatrix() : nullptr);
}

}  // namespace

zu_bitmap* WGUtils::LoadBitmap(const char* path, zu_base* level, int32_t compression)
{
    char name[kWGNameSize];
    // Joining a single part serves for the checks that come with it: the length limit and the disc
    // root.
    if (!path || !JoinDiscName(name, {path})) {
        char line[kWGNameSize];
        std::snprintf(line, sizeof(line), "LoadBitmap: name refused: %.400s", path ? path : "");
        zu_report_print(line);
        return nullptr;
    }
    if (!level) return loadFreeBitmap(name);

    char base[kWGNameSize];
    // The level is searched by base name alone, so "a/x.bpk" and "b/x.bpk" lead to the same
    // bitmap.
    baseName(name, base);
    if (zu_bitmap* bitmap = level->getnamedbitmap(base)) {
        // Loading everything from the level: the level's copy takes the
        // compression asked for.
        if (loadAllFromBase() == 1) setCompression(level, bitmap, compression);
        // Unless the switch is 1, the compression asked for has no effect on a bitmap the level
        // already has.
        return bitmap;
    }
    // A placeholder of the right name: the level's material takes its real
    // texture from the cached texture folder.
    zu_bitmap* bitmap = zu_bitmap::create(base, 2, 2, 16);
    if (!bitmap) return nullptr;
    bitmap->crunch(1);
    // The level's world keeps its own copy of an inserted bitmap and frees
    // the one handed in: answer the level's.
    level->insertbitmap(bitmap);
    bitmap = level->getnamedbitmap(base);
    if (bitmap) setCompression(level, bitmap, compression);
    return bitmap;
}

float WGUtils::Scale(float a0, float a1, float b0, float b1, float x)
{
    // An empty source range maps everything onto its start.
    if (a1 == a0) return b0;
    // x is not clamped, so values outside the source range extrapolate. From 0..10 to 100..200, x
    // = 5 gives 150 and x = 12 gives 220.
    return b0 + (b1 - b0) / (a1 - a0) * (x - a0);
}

int32_t WGUtils::ComputeYawAngle(float x, float y)
{
    // y is taken as a cosine, so (x, y) has to be of unit length. The sign of x picks the half of
    // the turn: with 8192 units a turn, (0, -1) gives 0, (1, 0) gives 2048, (0, 1) gives 4096 and
    // (-1, 0) gives 6144.
    int32_t a = zu_math::getarccos(y);
    return x >= 0.0f ? 4096 - a : 4096 + a;
}

int32_t WGUtils::SmallestAngleBetween2Angles(int32_t a, int32_t b)
{
    // The signed turn from a to b. Unsigned arithmetic lets the difference wrap without undefined
    // behaviour; times 8, cut to 16 bits and divided by 8, it is reduced modulo 8192. From 8000 to
    // 100 the difference -7900 becomes 292; from 100 to 8000 it is 7900, which the last line turns
    // into -292. Exactly half a turn gives +4096 in both directions.
    uint32_t difference = uint32_t(b) - uint32_t(a);
    int32_t d = int32_t(uint16_t(difference * 8u) / 8u);
    return d <= 4096 ? d : d - 8192;
}

void WGUtils::ComputeLineQuad(const zu_vector3d& from, const zu_vector3d& to, float width, zu_vector3d corners[4])
{
    zu_vector3d d = to - from;
    // A line of no length has no direction to normalise. With d left at zero the side is zero too,
    // and the four corners fall on one point.
    if (!d.IsZero()) {
        // One step of the fast inverse square root.
        float squared = d.Dot(d);
        uint32_t bits = 0;
        std::memcpy(&bits, &squared, sizeof(bits));
        // Halving and negating the exponent through the float's bits gives a first guess of 1 /
        // sqrt(squared). The Newton step below brings it within about 0.2 per cent, so d ends up
        // only nearly of unit length.
        uint32_t guess = 1597463007u - (bits >> 1);
        float y = 0.0f;
        std::memcpy(&y, &guess, sizeof(y));
        y = y * (1.5f - 0.5f * squared * y * y);
        d *= y;
    }
    // Along the vertical, in either direction, the up axis would give no side.
    float along = d.Dot(vUP);
    // The limit of 0.99 leaves room for that small error: a vertical line still passes it although
    // its d may be slightly shorter than 1.
    const zu_vector3d& reference = (along < 0.0f ? -along : along) >= 0.99f ? vXPOS : vUP;
    // The side is laid off in both directions, so width is half the breadth of a level line: a
    // width of 0.5 draws it 1 unit across.
    zu_vector3d side = d.Cross(reference) * width;
    corners[0] = from - side;
    corners[1] = from + side;
    corners[2] = to + side;
    corners[3] = to - side;
}

void WGUtils::DrawLine(zu_base& level, zu_vector3d& from, zu_vector3d& to, float width, int32_t red, int32_t green,
                       int32_t blue)
{
    zu_vector3d corners[4];
    ComputeLineQuad(from, to, width, corners);
    levelCamera(level);
    // The alpha is fixed at 200 and the material is 0; RenderPlanarGroundDecal passes its caller's
    // values in the same places.
    zu_render::shader(0, 0, 200, red, green, blue, ZU_RENDER_FLATTRANS);
    zu_render::begin(2);
    for (const zu_vector3d& c : corners) zu_render::vertex(c.x, c.y, c.z, 255.0f, 255.0f, 255.0f);
    zu_render::end();
}

void WGUtils::ComputeDecalCorners(const zu_vector3d& centre, float size, const zu_vector2d& textureOrigin,
                                  const zu_vector2d& textureSize, int32_t angleX, int32_t angleY, int32_t angleZ,
                                  zu_vector3d corners[4], zu_vector2d mapping[4])
{
    // size is the full edge: a size of 4 puts the corners at -2 and 2 around the origin, flat in
    // the xz plane.
    float h = 0.5f * size;
    corners[0] = zu_vector3d(-h, 0.0f, -h);
    corners[1] = zu_vector3d(h, 0.0f, -h);
    corners[2] = zu_vector3d(h, 0.0f, h);
    corners[3] = zu_vector3d(-h, 0.0f, h);
    float ou = textureOrigin.x, ov = textureOrigin.y, su = textureSize.x, sv = textureSize.y;
    // u runs against x and v runs with z: the corners at -h take ou + su and those at +h take ou.
    // The indices must stay matched to the corners above.
    mapping[0] = zu_vector2d(ou + su, ov);
    mapping[1] = zu_vector2d(ou, ov);
    mapping[2] = zu_vector2d(ou, ov + sv);
    mapping[3] = zu_vector2d(ou + su, ov + sv);
    if (angleX != 0 || angleY != 0 || angleZ != 0) {
        zu_tmatrix m{};
        zu_math::angletomatrixyzx(&m, angleX, angleY, angleZ);
        for (int32_t i = 0; i < 4; i++) {
            zu_vector3d p = corners[i];
            corners[i] = zu_vector3d(m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z,
                                     m.m[3] * p.x + m.m[4] * p.y + m.m[5] * p.z,
                                     m.m[6] * p.x + m.m[7] * p.y + m.m[8] * p.z);
        }
    }
    // The centre is added last, so that the rotation above turns the decal about its own middle
    // and not about the world's origin.
    for (int32_t i = 0; i < 4; i++) corners[i] += centre;
}

void WGUtils::RenderPlanarGroundDecal(zu_base& level, zu_vector3d& centre, float size, int32_t material,
                                      zu_vector2d& textureOrigin, zu_vector2d& textureSize, int32_t alpha,
                                      int32_t red, int32_t green, int32_t blue, int32_t angleX, int32_t angleY,
                                      int32_t angleZ)
{
    zu_vector3d corners[4];
    zu_vector2d mapping[4];
    ComputeDecalCorners(centre, size, textureOrigin, textureSize, angleX, angleY, angleZ, corners, mapping);
    levelCamera(level);
    zu_render::shader(0, material, alpha, red, green, blue, ZU_RENDER_MAPALPHA);
    zu_render::begin(2);
    // The corners go out in order round the square, each followed by the texture coordinates of
    // the same index.
    for (int32_t i = 0; i < 4; i++) {
        zu_render::vertex(corners[i].x, corners[i].y, corners[i].z, 255.0f, 255.0f, 255.0f);
        zu_render::mapchannel(mapping[i].x, mapping[i].y);
    }
    zu_render::end();
}
