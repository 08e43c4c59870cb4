// The menus' reading of a callback's user data as a checked index.
#include <gtest/gtest.h>

#include "QVMenuUserData.h"

// Runs a table of texts through the range-checked reader and a few through the plain one: leading
// blanks and a plus sign are accepted, trailing letters ignored, and null or text without digits
// is rejected by the first and read as 0 by the second.
TEST(QVMenuUserDataTest, ReadsSignedDecimalsAndChecksTheRange)
{
    struct Case {
        const char* user;
        int32_t lo, hi;
        int32_t accepted;
        int32_t value;
    };
    const Case cases[] = {
        {"3", 1, 4, 1, 3},       {"1", 1, 4, 1, 1},        {"4", 1, 4, 1, 4},
        {"0", 1, 4, 0, 0},       {"5", 1, 4, 0, 0},        {"-1", -1, 9, 1, -1},
        {"  7x", 0, 9, 1, 7},    {"+2", 0, 9, 1, 2},       {"", 0, 9, 0, 0},
        {"abc", 0, 9, 0, 0},     {"-", 0, 9, 0, 0},        {nullptr, 0, 9, 0, 0},
        {"99999999999", 0, 9, 0, 0}, {"-99999999999", INT32_MIN, 0, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        // Rejected rows expect 0, so an out-of-range 5 must not reach the output.
        int32_t value = 0;
        EXPECT_EQ(QVMenuUserData_InRange(c.user, c.lo, c.hi, &value), c.accepted) << (c.user ? c.user : "(null)");
        EXPECT_EQ(value, c.value) << (c.user ? c.user : "(null)");
    }
    EXPECT_EQ(QVMenuUserData_Int("12"), 12);
    EXPECT_EQ(QVMenuUserData_Int("x"), 0);
    EXPECT_EQ(QVMenuUserData_Int(nullptr), 0);
    EXPECT_EQ(QVMenuUserData_Int("2147483648"), INT32_MAX);
}
