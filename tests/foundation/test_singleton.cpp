#include <gtest/gtest.h>

#include <string>

#include "zu_singleton.h"
#include "zu_testfixture.h"

namespace {
std::string g_order;

struct SingletonA {
    int32_t untouched;  // left alone by the constructor: zeroed memory
    SingletonA() { g_order += "A+"; }
    ~SingletonA() { g_order += "A-"; }
};
struct SingletonB {
    SingletonB()
    {
        g_order += "B+";
        zu_singleton<SingletonA>::getinstance();  // made while B is built: deleted before B
    }
    ~SingletonB() { g_order += "B-"; }
};
struct SingletonC {
    SingletonC() { g_order += "C+"; }
    ~SingletonC() { g_order += "C-"; }
};
}  // namespace

TEST(SingletonTest, MadeOnFirstUseZeroedAndDeletedLastFirst)
{
    zu_singleton_deleteall();
    g_order.clear();
    EXPECT_EQ(zu_singleton<SingletonA>::getinstanceifexists(), nullptr);
    SingletonC* c = zu_singleton<SingletonC>::getinstance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zu_singleton<SingletonC>::getinstance(), c);
    zu_singleton<SingletonB>::getinstance();
    EXPECT_EQ(zu_singleton<SingletonA>::getinstance()->untouched, 0);
    EXPECT_EQ(zu_singleton_getnbinstance(), 3);
    // C first, then B's constructor made A after B's entry was not yet there.
    EXPECT_EQ(g_order, "C+B+A+");

    // Deleting one by its owner removes it from the registry.
    zu_singleton<SingletonC>::deleteinstance();
    EXPECT_EQ(zu_singleton_getnbinstance(), 2);
    zu_singleton<SingletonC>::deleteinstance();  // twice: nothing

    g_order.clear();
    zu_singleton_deleteall();
    EXPECT_EQ(g_order, "B-A-");
    EXPECT_EQ(zu_singleton_getnbinstance(), 0);
    EXPECT_EQ(zu_singleton<SingletonB>::getinstanceifexists(), nullptr);
}
