// zu_vector2d, zu_vector3d: the framework's and the game's plain 2D and 3D
// points (widget positions and sizes, entity and camera positions). Two and
// three floats, copied by value, no invariant.
#pragma once

class zu_vector2d {
public:
    float x = 0.0f;
    float y = 0.0f;

    zu_vector2d() = default;
    zu_vector2d(float px, float py) : x(px), y(py) {}
};

class zu_vector3d {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    zu_vector3d() = default;
    zu_vector3d(float px, float py, float pz) : x(px), y(py), z(pz) {}
};
