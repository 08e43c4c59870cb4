// Geometry on loose points: angles, spline, distances and projections.
#include <cmath>
#include <vector>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

class GeometryTest : public ZuTest {};

TEST_F(GeometryTest, AngleOfA2dVector)
{
    // A full turn is 8192 units, so (0, 1) gives 2048 and (-1, 0) gives 4096. Results are not
    // brought into one range: (2, -1) gives -605 while (1, -1) gives 7168. The zero vector gives
    // 2048.
    struct Case { float x, y; int out; } cases[] = {
        {3, 4, 1209}, {-1, 0, 4096}, {2, -1, -605}, {1, -1, 7168}, {0, 0, 2048}, {1, 0, 0}, {0, 1, 2048},
        {0, -1, 6144}, {-1, -1, 5120},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_math_getargument(c.x, c.y), c.out) << c.x << "," << c.y;
}

TEST_F(GeometryTest, HeadingAndPitch)
{
    // Upward directions have negative pitch, and a heading of 4096 means +z, 2048 means +x. A
    // vertical direction has no heading of its own and gets 4096, but an x of 0.001 is enough to
    // make it 2048. In the last row the two pitches, 2048 and -6144, differ by one full turn of
    // 8192.
    struct Case { float x, y, z; int pitch, heading, deltapitch; } cases[] = {
        {0, 0, 1, 0, 4096, 0}, {1, 1, 0, -1024, 2048, -1024}, {0, 10, 0, -2048, 4096, -2048},
        {0.001f, 10, 0, -2048, 2048, -2048}, {0, -10, 0, 2048, 4096, -6144},
    };
    for (const auto& c : cases) {
        int32_t pitch, heading;
        // Both points are shifted by (1, 1, 1), so the result has to depend on their difference
        // alone.
        zu_math_vectortoangle(1, 1, 1, 1 + c.x, 1 + c.y, 1 + c.z, &pitch, &heading);
        EXPECT_EQ(pitch, c.pitch) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(heading, c.heading) << c.x << "," << c.y << "," << c.z;
        zu_math_getangdelta(1, 1, 1, 1 + c.x, 1 + c.y, 1 + c.z, &pitch, &heading);
        EXPECT_EQ(pitch, c.deltapitch) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(heading, c.heading);
    }
    float x, y, z;
    // The inverse of the second row above: pitch -1024 and heading 2048 lead back to the unit
    // vector along (1, 1, 0).
    zu_math_getangletovector(-1024, 2048, &x, &y, &z);
    EXPECT_NEAR(x, 0.707107f, 1e-6f);
    EXPECT_NEAR(y, 0.707107f, 1e-6f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
    // Back and forth: the direction of the angles read from a direction.
    int32_t pitch, heading;
    zu_math_vectortoangle(0, 0, 0, 3, -2, 5, &pitch, &heading);
    zu_math_getangletovector(pitch, heading, &x, &y, &z);
    // The length of (3, -2, 5): 9 + 4 + 25 = 38.
    float len = std::sqrt(38.0f);
    EXPECT_NEAR(x, 3 / len, 0.03f);  // approximate root and table arctangent
    EXPECT_NEAR(y, -2 / len, 0.03f);
    EXPECT_NEAR(z, 5 / len, 0.03f);
}

TEST_F(GeometryTest, NormalToAngle)
{
    // The second row expects 10240, which is 8192 + 2048, so this angle is not reduced to a single
    // turn.
    struct Case { float nx, ny, nz; int a, b; } cases[] = {{0, 1, 0, 4096, 4096}, {0, 0, 1, 10240, 4096}};
    for (const auto& c : cases) {
        int32_t a, b;
        // The return value is the second angle less a quarter turn: 4096 - 2048 = 2048 in both
        // rows.
        EXPECT_EQ(zu_math_normaltoangle(c.nx, c.ny, c.nz, &a, 0, &b), c.b - 2048);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

TEST_F(GeometryTest, PointsAndProducts)
{
    float x = 3, y = 0, z = 4;
    zu_math_normalizevector(&x, &y, &z);
    // The root is approximate, so the expected value is built from the same function and not from
    // an exact 5.
    float l = zu_driver_sqrt(25.0f);
    EXPECT_FLOAT_EQ(x, 3 / l);
    x = 0, y = 1, z = 0;
    zu_math_normalizevector(&x, &y, &z);
    EXPECT_EQ(y, 1.0f);
    x = y = z = 0;
    zu_math_normalizevector(&x, &y, &z);  // zero stays zero
    EXPECT_EQ(x, 0.0f);

    // The rotation is the transpose of Rx(ax) Ry(ay) Rz(az): a quarter turn
    // about z maps x to -y.
    zu_math_rotatepoint3d(1, 0, 0, 0, 0, 2048, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-6f);
    EXPECT_NEAR(y, -1, 1e-6f);
    // A quarter turn about x likewise maps y to -z.
    zu_math_rotatepoint3d(0, 1, 0, 2048, 0, 0, &x, &y, &z);
    EXPECT_NEAR(z, -1, 1e-6f);

    float nx, ny, nz;
    // The three points run counterclockwise as seen from +z, so the normal of the edges (1, 0, 0)
    // and (1, 1, 0) is (0, 0, 1).
    zu_math_getcrossproduct(&nx, &ny, &nz, 0, 0, 0, 1, 0, 0, 1, 1, 0);
    EXPECT_EQ(nx, 0.0f);
    EXPECT_EQ(nz, 1.0f);
    EXPECT_EQ(zu_math_getscalarproduct(1, 2, 3, 4, 5, 6), 32.0f);

    int32_t t = 3;
    // The counter is passed by address and moved on by the call, from 3 to 4.
    EXPECT_FLOAT_EQ(zu_math_getgravity(10, 2, &t, 0.5f, 1), 8.5f);
    EXPECT_EQ(t, 4);
    float vx = 1, vy = -1, vz = 0;
    // Reflection v - 2(v.n)n with a unit normal: v.n is -1, so (1, -1, 0) becomes (1, 1, 0).
    zu_math_getrebound(&vx, &vy, &vz, 0, 1, 0);
    EXPECT_EQ(vx, 1.0f);
    EXPECT_EQ(vy, 1.0f);
}

TEST_F(GeometryTest, SplineThroughKeys)
{
    const int32_t x[] = {0, 4, 10};
    const float y[] = {0, 8, 2};
    std::vector<float> out(14, -99.0f);
    zu_math_getspline(3, x, y, 14, out.data());
    // The curve meets the keys at 0 and 4 exactly, but from index 10, the last key, the output
    // repeats the value of index 9, so 2.479 is held and the key's own value 2 does not appear.
    const float want[] = {0, 1.180f, 3.812f, 6.539f, 8, 7.729f, 6.667f, 5.187f, 3.667f, 2.479f, 2.479f, 2.479f,
                          2.479f, 2.479f};
    for (int k = 0; k < 14; ++k) EXPECT_NEAR(out[k], want[k], 2e-3f) << k;

    const int32_t one[] = {3};
    const float seven[] = {7};
    // A single key fills the whole output with its value, before and after its position.
    zu_math_getspline(1, one, seven, 14, out.data());
    for (float v : out) EXPECT_EQ(v, 7.0f);

    // Two keys: from y0 with zero slope to y1.
    const int32_t two[] = {2, 6};
    const float ends[] = {1, 5};
    zu_math_getspline(2, two, ends, 8, out.data());
    // Cells before the first key, at index 2, take that key's value.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_GT(out[5], out[4]);
    // Past the last key, at index 6, the value of index 5 is held, as in the three-key case.
    EXPECT_EQ(out[7], out[5]);
}

TEST_F(GeometryTest, SplineStaysInsideItsOutput)
{
    // Keys beyond the output or before it write only inside out[0 .. count - 1].
    std::vector<float> buffer(12, -99.0f);
    // The function is told of eight cells, which are buffer[2] to buffer[9]; the two cells on each
    // side must keep their -99.
    float* out = buffer.data() + 2;  // guard cells on both sides
    const int32_t x[] = {-3, 5, 40};
    const float y[] = {1, 2, 3};
    zu_math_getspline(3, x, y, 8, out);
    EXPECT_EQ(buffer[0], -99.0f);
    EXPECT_EQ(buffer[1], -99.0f);
    EXPECT_EQ(buffer[10], -99.0f);
    EXPECT_EQ(buffer[11], -99.0f);
    // Every cell inside the output is written, although the first key lies before it and the last
    // one beyond it.
    for (int k = 0; k < 8; ++k) EXPECT_NE(out[k], -99.0f) << k;
    zu_math_getspline(0, x, y, 8, out);  // no keys: nothing
    zu_math_getspline(3, nullptr, y, 8, out);
}

TEST_F(GeometryTest, ReflectionMapCoordinates)
{
    // A floor (normal +y) seen from straight above: the reflected view points
    // up, so every corner maps near the centre of the map on (x, z).
    float u[3], v[3];
    // After the texture coordinates come the eye and the three corners. The map spans 0 to 254 on
    // each axis, so its centre is 127.
    zu_math_facerefmap(&u[0], &v[0], &u[1], &v[1], &u[2], &v[2], 0, 10, 0, -1, 0, -1, 1, 0, -1, 0, 0, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(u[k], 0.0f);
        EXPECT_LE(u[k], 254.0f);
        EXPECT_GE(v[k], 0.0f);
        EXPECT_LE(v[k], 254.0f);
    }
    // The corner under the eye reflects straight back: (127, 127).
    zu_math_facerefmap(&u[0], &v[0], &u[1], &v[1], &u[2], &v[2], 0, 4, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    EXPECT_NEAR(u[0], 127.0f, 1e-4f);
    EXPECT_NEAR(v[0], 127.0f, 1e-4f);
}

TEST_F(GeometryTest, Distances)
{
    EXPECT_EQ(zu_math_getdistpoint(0, 0, 0, 0, 0, 4), 4.0f);
    EXPECT_EQ(zu_math_getdistpointsegment(1, 2, 3, 0, 0, 0, 0, 0, 0), 3.75f);  // approximate root of 14
    // The closest point is the end (2, 0, 0), which leaves the offset (3, 4, 0) and 9 + 16 = 25
    // under the root.
    EXPECT_EQ(zu_math_getdistpointsegment(5, 4, 0, 0, 0, 0, 2, 0, 0), zu_driver_sqrt(25.0f));  // beyond B
    EXPECT_EQ(zu_math_getdistpointsegment(1, 4, 0, 0, 0, 0, 2, 0, 0), 4.0f);
    EXPECT_EQ(zu_math_getdistpointline(5, 4, 0, 0, 0, 0, 2, 0, 0), 4.0f);  // the line runs on
    EXPECT_EQ(zu_math_getdistpointline(1, 2, 3, 0, 0, 0, 0, 0, 0), 3.75f);
    EXPECT_EQ(zu_math_getdistline(1, 2, 3, 2, 2, 3, 0, 5, 7, 3, 5, 7), zu_driver_sqrt(26.0f));  // parallel
    // The second line runs along y at x = 5, z = 4, so it passes the x axis at a distance of 4.
    EXPECT_EQ(zu_math_getdistline(0, 0, 0, 1, 0, 0, 5, -1, 4, 5, 1, 4), 4.0f);  // skew lines
    // Segments: the crossing point lies outside the first one, so the pair is
    // made of endpoints.
    EXPECT_EQ(zu_math_getdistsegment(0, 0, 0, 1, 0, 0, 5, -1, 4, 5, 1, 4), zu_math_getdistpoint(1, 0, 0, 5, 1, 4));
    // With the first segment stretched to x = 10, the crossing at x = 5 lies inside both segments
    // and the true line distance applies.
    EXPECT_EQ(zu_math_getdistsegment(0, 0, 0, 10, 0, 0, 5, -1, 4, 5, 1, 4), 4.0f);
    EXPECT_EQ(zu_math_getdistsegment(0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0), 1.0f);  // parallel
}

TEST_F(GeometryTest, Projections)
{
    float x = 5, y = 1, z = 1;
    // The return value is the position along the segment, not a distance. The raw value 5 / 2 =
    // 2.5 is clamped to 1, and the point is overwritten with the end (2, 0, 0).
    EXPECT_EQ(zu_math_projectpointtosegment(&x, &y, &z, 0, 0, 0, 2, 0, 0), 1.0f);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 0.0f);
    x = 5, y = 1, z = 1;
    // A segment of zero length has no direction; the result is 0.5 and the point lands on the
    // segment's single position.
    EXPECT_EQ(zu_math_projectpointtosegment(&x, &y, &z, 3, 3, 3, 3, 3, 3), 0.5f);
    EXPECT_EQ(x, 3.0f);

    x = 0, y = 5, z = 0;
    // The position is measured from the fixed point (y = 10) towards the moving one (y = 5): 10 -
    // 1.6 * 5 = 2, the height of the plane. The normal need not have unit length.
    EXPECT_FLOAT_EQ(zu_math_projectlinetoplane(&x, &y, &z, 0, 10, 0, 0, 2, 0, 0, 3, 0), 1.6f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    x = 1, y = 5, z = 0;
    EXPECT_EQ(zu_math_projectlinetoplane(&x, &y, &z, 1, 5, 3, 0, 2, 0, 0, 3, 0), 0.0f);  // parallel
    EXPECT_EQ(y, 5.0f);
    x = 0, y = 5, z = 0;  // the line starts on the plane: t = 0 comes back as 0.00001
    // Because 0 already stands for a parallel line, a real hit at 0 is returned as a small
    // positive number.
    EXPECT_FLOAT_EQ(zu_math_projectlinetoplane(&x, &y, &z, 0, 2, 0, 0, 2, 0, 0, 1, 0), 0.00001f);
    EXPECT_FLOAT_EQ(y, 2.0f);

    x = 4, y = 7, z = -2;
    zu_math_projectpointtoplane(&x, &y, &z, 0, 2, 0, 0, 1, 0);
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FLOAT_EQ(z, -2.0f);
    zu_math_projectpointtoplane(&x, &y, &z, 0, 9, 0, 0, 0, 0);  // zero normal: unchanged
    EXPECT_FLOAT_EQ(y, 2.0f);

    // Each line is given by a point that the call overwrites and a second, fixed point. Here both
    // run along x, one at y = 0 and the other at y = 1.
    float x1 = 1, y1 = 0, z1 = 0, x2 = 2, y2 = 1, z2 = 0;
    zu_math_projectlinetoline(&x1, &y1, &z1, &x2, &y2, &z2, 0, 0, 0, 0, 1, 0);  // parallel: midpoints
    EXPECT_EQ(x1, 0.5f);
    EXPECT_EQ(x2, 1.0f);
    EXPECT_EQ(y2, 1.0f);
    x1 = 1, y1 = 0, z1 = 0, x2 = 5, y2 = 1, z2 = 4;
    // The nearest points are (5, 0, 0) and (5, 0, 4); the first lies far outside the stretch from
    // 0 to 1, which an endless line allows.
    zu_math_projectlinetoline(&x1, &y1, &z1, &x2, &y2, &z2, 0, 0, 0, 5, -1, 4);
    EXPECT_FLOAT_EQ(x1, 5.0f);
    EXPECT_FLOAT_EQ(y2, 0.0f);
    x1 = 1, y1 = 0, z1 = 0, x2 = 5, y2 = 1, z2 = 4;
    zu_math_projectsegmenttosegment(&x1, &y1, &z1, &x2, &y2, &z2, 0, 0, 0, 5, -1, 4);  // s > 1: endpoints
    EXPECT_EQ(x1, 1.0f);
    EXPECT_EQ(y2, 1.0f);
}

TEST_F(GeometryTest, CameraProjections)
{
    zu_testrecord3d_setup(650, 528, 0, 90);
    // The projection calls get only the matrix, the point and the camera position, so the screen
    // centre and scale come from what is set here.
    zu_eng3d_setclipping(0, 639, 0, 3, 32767);  // factor 0.5, centre (319, 1)
    zu_eng3d_setfov(2048);
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    float x = 3, y = 4, z = 9;
    // With an identity matrix only the camera position is subtracted: (3, 4, 9) - (1, 2, 3) = (2,
    // 2, 6).
    zu_math_projectpointtocamera3d(&m, &x, &y, &z, 1, 2, 3);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(z, 6.0f);
    x = 3, y = 4, z = 9;
    zu_math_projectpointtocamera2d(&m, &x, &y, &z, 1, 2, 3);
    // 2 / (0.5 * 6) = 2/3, then the screen centre is added; z keeps the depth 6.
    EXPECT_FLOAT_EQ(x, 2.0f / 3.0f + 319.0f);
    EXPECT_FLOAT_EQ(y, 2.0f / 3.0f + 1.0f);
    EXPECT_EQ(z, 6.0f);
    x = 3, y = 4, z = 9;
    zu_math_projectpointtocamera2d(nullptr, &x, &y, &z, 1, 2, 3);  // no camera: unchanged
    EXPECT_EQ(x, 3.0f);
}
