// zu_vector2d, zu_vector3d: two and three floats for the framework and the
// game (widget positions and sizes, entity and camera positions).
//
// Plain values: a new vector is (0, 0[, 0]); the operators work component by
// component. Length and BetterNormalize leave the zero vector alone (its
// length is 0.0), so a direction that collapsed to nothing never turns into
// NaNs.
#pragma once
#include <cstdint>

struct zu_vector2d {
    float x = 0.0f;
    float y = 0.0f;

    zu_vector2d() = default;
    zu_vector2d(float ax, float ay) : x(ax), y(ay) {}
};

struct zu_vector3d {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    zu_vector3d() = default;
    zu_vector3d(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    zu_vector3d operator+(const zu_vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    zu_vector3d operator-(const zu_vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    zu_vector3d operator*(float f) const { return {x * f, y * f, z * f}; }
    zu_vector3d& operator+=(const zu_vector3d& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    zu_vector3d& operator-=(const zu_vector3d& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    zu_vector3d& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    bool operator==(const zu_vector3d& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const zu_vector3d& o) const { return !(*this == o); }

    float Dot(const zu_vector3d& o) const { return x * o.x + y * o.y + z * o.z; }
    zu_vector3d Cross(const zu_vector3d& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    // 0.0 for the zero vector, else the square root of the sum of squares
    // (the driver's square root).
    float Length() const;
    // Divides by the length; the zero vector stays as it is.
    void BetterNormalize();
};
