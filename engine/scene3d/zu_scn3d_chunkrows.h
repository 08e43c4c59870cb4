// The SCEN chunk's row layouts on disc and the little-endian byte helpers
// that encode and decode them field by field, shared by the reader and the
// writer of zu_scn3d_chunk.h. Private to the scene chunk's sources.
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_scn3d.h"

namespace zu_scn3drows {

// Row sizes of the current files.
constexpr int32_t kPointRow = 12;   // x, y, z
constexpr int32_t kFaceRow = 52;
constexpr int32_t kCornerRow = 44;
constexpr int32_t kKeyRow = 28;     // quaternion and camera keys
// Older rows.
constexpr int32_t kOldPointRow = 16;  // x, y, z and a dropped float
constexpr int32_t kOldKeyRow = 32;    // position, a dropped float, the rest

// Version gates of the reader.
constexpr int32_t kVersionOldPoints = 4944;    // up to: 16-byte points, normals and morph rows
constexpr int32_t kVersionOldKeys = 6245;      // up to: 32-byte keys
constexpr int32_t kVersionFixedName = 6227;    // below: the 512-byte fixed name
constexpr int32_t kVersionRadiusOnly = 6231;   // below: SPHE holds the radius only; checked after reading
constexpr int32_t kVersionFaceRow48 = 4948;    // from: 48-byte faces, 28-byte 16-bit corners
constexpr int32_t kVersionFaceRow52 = 6146;    // from: 52-byte faces
constexpr int32_t kVersionCornerRow44 = 5977;  // from: 44-byte float corners
constexpr int32_t kVersionFaceRow68 = 4097;    // from: 68-byte faces, 44-byte fixed-point corners

inline void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v)
{
    for (int32_t i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putfloat(uint8_t* p, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    put32(p, v);
}
inline uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
inline uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t getint(const uint8_t* p) { return static_cast<int32_t>(get32(p)); }
inline float getfloat(const uint8_t* p)
{
    const uint32_t v = get32(p);
    float f = 0.0f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Current face row: flag, u16 corner count, channel count, effect channel,
// u16 smoothing group, four render modes, four colours of four bytes, two
// zero bytes, first corner, four material indices. The depth word is not
// stored.
inline void encodeface(uint8_t* p, const zu_tobj3dface& f)
{
    std::memset(p, 0, kFaceRow);
    put32(p + 0, f.flag);
    put16(p + 4, f.nbcorner);
    p[6] = f.nbchannel;
    p[7] = f.effectchannel;
    put16(p + 8, f.smoothing);
    for (int32_t c = 0; c < 4; ++c) p[10 + c] = f.render[c];
    for (int32_t c = 0; c < 4; ++c) std::memcpy(p + 14 + 4 * c, f.color[c], 4);
    put32(p + 32, f.firstcorner);
    for (int32_t c = 0; c < 4; ++c) put32(p + 36 + 4 * c, uint32_t(f.material[c]));
}

inline void decodeface(const uint8_t* p, zu_tobj3dface& f)
{
    // Every field is written (the depth word 0): the row is not cleared first.
    f.flag = get32(p + 0);
    f.nbcorner = uint16_t(get16(p + 4));
    f.nbchannel = p[6];
    f.effectchannel = p[7];
    f.smoothing = uint16_t(get16(p + 8));
    for (int32_t c = 0; c < 4; ++c) f.render[c] = p[10 + c];
    for (int32_t c = 0; c < 4; ++c) std::memcpy(f.color[c], p + 14 + 4 * c, 4);
    f.depth = 0;
    f.firstcorner = get32(p + 32);
    for (int32_t c = 0; c < 4; ++c) f.material[c] = getint(p + 36 + 4 * c);
}

// Corner row, the same fields as in memory: point, baked and lit colours,
// u of channels 0-3, v of channels 0-3.
inline void encodecorner(uint8_t* p, const zu_tobj3dpointface& c)
{
    put32(p + 0, c.point);
    std::memcpy(p + 4, c.baked, 4);
    std::memcpy(p + 8, c.lit, 4);
    for (int32_t k = 0; k < 4; ++k) putfloat(p + 12 + 4 * k, c.u[k]);
    for (int32_t k = 0; k < 4; ++k) putfloat(p + 28 + 4 * k, c.v[k]);
}

inline void decodecorner(const uint8_t* p, zu_tobj3dpointface& c)
{
    c = zu_tobj3dpointface{};
    c.point = get32(p + 0);
    std::memcpy(c.baked, p + 4, 4);
    std::memcpy(c.lit, p + 8, 4);
    for (int32_t k = 0; k < 4; ++k) c.u[k] = getfloat(p + 12 + 4 * k);
    for (int32_t k = 0; k < 4; ++k) c.v[k] = getfloat(p + 28 + 4 * k);
}

// Quaternion key: position x, y, z, quaternion x, y, z, w.
inline void encodequatern(uint8_t* p, const zu_tquaternkey& k)
{
    const float v[7] = {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.angw};
    for (int32_t i = 0; i < 7; ++i) putfloat(p + 4 * i, v[i]);
}

// Camera key: x, y, z, ax, ay, az, spare.
inline void encodecamera(uint8_t* p, const zu_tcamerakey& k)
{
    const float v[7] = {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.unused};
    for (int32_t i = 0; i < 7; ++i) putfloat(p + 4 * i, v[i]);
}

// Seven floats of a key row; the older 32-byte rows drop their fourth float.
inline void decodekey(const uint8_t* p, bool old, float out[7])
{
    for (int32_t i = 0; i < 7; ++i) out[i] = getfloat(p + 4 * (old && i >= 3 ? i + 1 : i));
}

}  // namespace zu_scn3drows
