// WGUtils: pictures, angles and the immediate 3D drawing.
#include "WGUtils.h"

// Callers must test the answer for null before using the bitmap.
zu_bitmap* WGUtils::LoadBitmap(const char* path, zu_base* level, int32_t compression) { return nullptr; }

float WGUtils::Scale(float a0, float a1, float b0, float b1, float x) { return 0.0f; }

int32_t WGUtils::ComputeYawAngle(float x, float y) { return 0; }

int32_t WGUtils::SmallestAngleBetween2Angles(int32_t a, int32_t b) { return 0; }

// The level and both end points are references, so the caller must pass existing objects.
void WGUtils::DrawLine(zu_base& level, zu_vector3d& from, zu_vector3d& to, float width, int32_t red, int32_t green,
                       int32_t blue)
{
}

// Alpha comes before red, green and blue, and the angles follow. These and the material are plain
// integers, so swapped arguments would still compile.
void WGUtils::RenderPlanarGroundDecal(zu_base& level, zu_vector3d& centre, float size, int32_t material,
                                      zu_vector2d& textureOrigin, zu_vector2d& textureSize, int32_t alpha,
                                      int32_t red, int32_t green, int32_t blue, int32_t angleX, int32_t angleY,
                                      int32_t angleZ)
{
}
