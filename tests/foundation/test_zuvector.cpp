// The 2D and 3D vectors: the component operators, and the length and
// normalisation through the driver's square root, which leave the zero
// vector alone.
#include <cmath>

#include "zu_driver.h"
#include "zu_testfixture.h"
#include "zu_vector.h"

namespace {

class ZuVectorTest : public ZuTest {};

TEST_F(ZuVectorTest, OperatorsAndProducts)
{
    const zu_vector3d a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, zu_vector3d(5, -3, 9));
    EXPECT_EQ(a - b, zu_vector3d(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, zu_vector3d(2, 4, 6));
    EXPECT_EQ(a.Dot(b), 4.0f - 10.0f + 18.0f);
    EXPECT_EQ(zu_vector3d(1, 0, 0).Cross(zu_vector3d(0, 1, 0)), zu_vector3d(0, 0, 1));
    EXPECT_EQ(zu_vector3d(0, -1, 0).Cross(zu_vector3d(1, 0, 0)), zu_vector3d(0, 0, 1));
    zu_vector3d c = a;
    c += b;
    c -= a;
    c *= 0.5f;
    EXPECT_EQ(c, zu_vector3d(2, -2.5f, 3));
    EXPECT_EQ(zu_vector3d(), zu_vector3d(0, 0, 0));
    EXPECT_EQ(zu_vector2d().x, 0.0f);
}

TEST_F(ZuVectorTest, LengthAndNormalisation)
{
    struct Case {
        zu_vector3d v;
    };
    const Case cases[] = {{{3, 4, 0}}, {{0, -3, 4}}, {{1, 1, 1}}, {{0.001f, 0, 0}}, {{1000, -2000, 50}}};
    for (const Case& c : cases) {
        const float squared = c.v.x * c.v.x + c.v.y * c.v.y + c.v.z * c.v.z;
        EXPECT_EQ(c.v.Length(), zu_driver_sqrt(squared));
        zu_vector3d n = c.v;
        n.BetterNormalize();
        const float length = c.v.Length();
        EXPECT_FLOAT_EQ(n.x, c.v.x / length);
        EXPECT_FLOAT_EQ(n.y, c.v.y / length);
        EXPECT_FLOAT_EQ(n.z, c.v.z / length);
    }
    // The zero vector: length 0, normalised unchanged (no NaN).
    zu_vector3d zero;
    EXPECT_EQ(zero.Length(), 0.0f);
    zero.BetterNormalize();
    EXPECT_EQ(zero, zu_vector3d());
    // A vector whose squared length underflows is left as it is.
    zu_vector3d tiny(1e-30f, 0, 0);
    tiny.BetterNormalize();
    EXPECT_FALSE(std::isnan(tiny.x));
}

}  // namespace
