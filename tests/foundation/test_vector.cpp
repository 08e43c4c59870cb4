// Vector and transform objects.
#include <climits>
#include <cmath>

#include "zu_math.h"
#include "zu_testfixture.h"

class VectorTest : public ZuTest {};

TEST_F(VectorTest, FloatVectorsSizeAndNormalize)
{
    zu_tvector3* v = zu_math_vector3new();
    ASSERT_NE(v, nullptr);
    // The locals start at 1 so that the zero sum shows vector3get wrote to them and that a new
    // vector holds zeros.
    float x = 1, y = 1, z = 1;
    zu_math_vector3get(v, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    zu_math_vector3set(v, 3, -4, 12);
    EXPECT_EQ(zu_math_vector3getsquaresize(v), 169.0f);
    // The squares sum to 9 + 16 + 144 = 169, whose true root is 13. One averaging step from 16
    // gives the expected value: (16 + 169 / 16) / 2 = 13.28125. It has an exact float form, so the
    // test compares with EXPECT_EQ and no tolerance.
    EXPECT_EQ(zu_math_vector3getsize(v), 13.28125f);  // the driver's approximate root
    zu_math_vector3free(v);

    zu_tvector4 v4{3, -4, 12, 5};
    // With w = 5 the squares sum to 194, and (16 + 194 / 16) / 2 = 14.0625; the true root is about
    // 13.93.
    EXPECT_EQ(zu_math_vector4getsize(&v4), 14.0625f);

    // The last case has length 2, where the approximation is exact, so it must give a clean unit
    // vector. The zero vector must come back as zeros rather than as 0 / 0.
    struct Case { float in[2], out[2]; } cases[] = {
        {{3, -4}, {0.585366f, -0.780488f}},  // divided by the approximate length 5.125
        {{1, 0}, {1, 0}},                    // length exactly 1: untouched
        {{0, 0}, {0, 0}},
        {{0, 2}, {0, 1}},
    };
    for (const auto& c : cases) {
        zu_tvector2 v2{c.in[0], c.in[1]};
        zu_math_vector2normalize(&v2);
        EXPECT_NEAR(v2.x, c.out[0], 1e-6f);
        EXPECT_NEAR(v2.y, c.out[1], 1e-6f);
    }
    zu_tvector2 unit{1, 0};
    EXPECT_EQ(zu_math_vector2getsize(&unit), 1.0f);
}

TEST_F(VectorTest, FloatArithmetic)
{
    zu_tvector4 v{1, 2, 3, 4}, w{2, 4, 0, -1};
    // The four scalar steps turn {1, 2, 3, 4} into {2, 3, 4, 5}, {4, 6, 8, 10}, {3, 5, 7, 9} and
    // finally {1.5, 2.5, 3.5, 4.5}.
    zu_math_vector4add(&v, 1);
    zu_math_vector4mul(&v, 2);
    zu_math_vector4sub(&v, 1);
    zu_math_vector4div(&v, 2);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.w, 4.5f);
    // Adding and then subtracting w cancels out, so the product with w gives y = 2.5 * 4 = 10, and
    // z becomes 3.5 * 0 = 0. That zero makes the later division 0 / 0.
    zu_math_vector4addvector(&v, &w);
    zu_math_vector4subvector(&v, &w);
    zu_math_vector4mulvector(&v, &w);
    EXPECT_EQ(v.y, 10.0f);
    zu_math_vector4divvector(&v, &w);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_TRUE(std::isnan(v.z));  // 0 / 0: no test, as for floats everywhere
    zu_math_vector4setw(&v, 9);
    EXPECT_EQ(zu_math_vector4getw(&v), 9.0f);
}

TEST_F(VectorTest, IntegerVectors)
{
    zu_tivector2 v{3, -4};
    EXPECT_EQ(zu_math_ivector2getsquaresize(&v), 25);
    EXPECT_EQ(zu_math_ivector2getsize(&v), 5);
    // Integer division by the length 5 truncates 3 / 5 and -4 / 5 to 0, so a vector survives
    // normalizing only along an axis, as the next case shows.
    zu_math_ivector2normalize(&v);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    zu_tivector2 along{5, 0};
    zu_math_ivector2normalize(&along);
    EXPECT_EQ(along.x, 1);

    zu_tivector3 u{6, -7, 8};
    zu_math_ivector3div(&u, 0);  // division by 0 leaves it unchanged
    EXPECT_EQ(u.y, -7);
    zu_math_ivector3div(&u, 2);
    EXPECT_EQ(u.y, -3);  // truncated toward zero
    zu_tivector2 a{6, 0}, b{2, 0};
    zu_math_ivector2divvector(&a, &b);  // a zero divisor skips its component
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 0);
    zu_tivector4 big{INT_MIN, INT_MAX, 65536, 0}, minus{-1, -1, 0, 0};
    zu_math_ivector4divvector(&big, &minus);  // INT_MIN / -1 wraps instead of trapping
    EXPECT_EQ(big.x, INT_MIN);
    EXPECT_EQ(big.y, -INT_MAX);
    // The zero divisor above left z at 65536, and 65536 * 65536 is 2 to the power 32, whose low 32
    // bits are 0.
    zu_math_ivector4mul(&big, 65536);  // 32-bit wrap-around
    EXPECT_EQ(big.z, 0);
    zu_tivector2 wide{65536, 65536};
    EXPECT_EQ(zu_math_ivector2getsquaresize(&wide), 0);  // the sum of squares wraps
    int32_t x, y, z, w;
    zu_math_ivector4set(&big, 1, 2, 3, 4);
    zu_math_ivector4get(&big, &x, &y, &z, &w);
    EXPECT_EQ(x + y + z + w, 10);
}

TEST_F(VectorTest, CopiesGoSecondIntoFirst)
{
    zu_tvector3 v{1, 2, 3}, w{4, 5, 6};
    zu_math_vector3copy(&v, &w);
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(w.x, 4.0f);
    zu_math_vector3copy(&v, nullptr);  // an unchecked second handle does nothing
    EXPECT_EQ(v.z, 6.0f);
    zu_math_vector3addvector(&v, nullptr);
    EXPECT_EQ(v.z, 6.0f);
}

TEST_F(VectorTest, NullHandlesDoNothing)
{
    EXPECT_EQ(zu_math_vector3getx(nullptr), 0.0f);
    EXPECT_EQ(zu_math_ivector4getw(nullptr), 0);
    EXPECT_EQ(zu_math_vector2getsize(nullptr), 0.0f);
    zu_math_vector3setx(nullptr, 1);
    zu_math_ivector2normalize(nullptr);
    // Both the handle and the divisor are zero here, and the call must still return.
    zu_math_vector4div(nullptr, 0);
    EXPECT_EQ(zu_math_transformgetmatrix(nullptr), nullptr);
    EXPECT_EQ(zu_math_transformgetvector3(nullptr), nullptr);
}

TEST_F(VectorTest, TransformParts)
{
    zu_ttransform* t = zu_math_transformnew();
    ASSERT_NE(t, nullptr);
    zu_tvector3* pos = zu_math_transformgetvector3(t);
    zu_tmatrix* m = zu_math_transformgetmatrix(t);
    // The position lies at the start of the transform and the matrix follows its three floats, so
    // the getters return addresses inside t. Neither part may be freed on its own.
    EXPECT_EQ(static_cast<void*>(pos), static_cast<void*>(t));
    EXPECT_EQ(reinterpret_cast<char*>(m) - reinterpret_cast<char*>(t), 3 * int(sizeof(float)));
    zu_math_vector3setz(pos, 5);  // the parts work with the vector and matrix operations
    zu_math_matrixsetidentity(m);
    zu_tvector3 v{7, 8, 9};
    zu_math_transformsetvector3(t, &v);
    EXPECT_EQ(t->position.y, 8.0f);

    // setmatrix reads the matrix out of the transform.
    zu_tmatrix out{};
    zu_math_transformsetmatrix(t, &out);
    EXPECT_EQ(out.m[4], 1.0f);
    EXPECT_EQ(t->matrix.m[4], 1.0f);
    // The 42 must be overwritten by the 1 held in the transform, which shows again that the copy
    // runs from t into out.
    out.m[0] = 42;
    zu_math_transformsetmatrix(t, &out);
    EXPECT_EQ(out.m[0], 1.0f);

    zu_ttransform u{};
    zu_math_transformcopy(&u, t);
    EXPECT_EQ(u.position.x, 7.0f);
    EXPECT_EQ(u.matrix.m[8], 1.0f);
    zu_math_transformfree(t);
}
