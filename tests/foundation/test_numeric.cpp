/*
 * Pins integer conversion, division, shifts and addition at the inputs where the plain C++
 * operators would be undefined or overflow.
 */
#include <climits>
#include <cmath>

#include "zu_numeric.h"
#include "zu_testfixture.h"

TEST(Numeric, FloatToIntIsDefinedEverywhere)
{
    struct Case { float in; int32_t out; } cases[] = {
        {0.0f, 0}, {1.9f, 1}, {-1.9f, -1}, {NAN, 0}, {INFINITY, INT32_MAX},
        {-INFINITY, INT32_MIN}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_ftoi(c.in), c.out) << c.in;
}

TEST(Numeric, GuardedDivisionAndShifts)
{
    EXPECT_EQ(zu_div(7, 0), 0);
    EXPECT_EQ(zu_div(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(zu_div(-7, 2), -3);
    EXPECT_EQ(zu_mod(INT32_MIN, -1), 0);
    // Counts past the 31-bit limit act as a full shift: 1 leaves 0, -8 leaves its sign, -1.
    EXPECT_EQ(zu_shl(1, 32), 0);
    EXPECT_EQ(zu_sar(-8, 40), -1);
    EXPECT_EQ(zu_wrapadd(INT32_MAX, 1), INT32_MIN);
}
