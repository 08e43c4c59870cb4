// Scripts calling the physics twins: a record made, changed and released
// from a script; a null record is a script error named after the module; a
// null actor detaches.
#include "twins_testutil.h"

namespace {

// One label takes a record from creation to release inside a single script run, and two more
// labels hand null to a getter. The record is gone when the first label ends, so its values are
// copied into script variables on the way and only those are examined from C++.
class TwinsPhysic : public TwinTest {};

TEST_F(TwinsPhysic, ARecordFromAScript)
{
    zu_kosbuilder b("Body");
    b.dimvoid("p").dimfloat("g").dimint("type").dimint("ref").dimint("refafter").dimvoid("actor");
    b.dimfloat("nullg").dimint("nulltype");
    b.label("go");
    b.op("callcfunction", {"zu_physic_new"}).op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_physic_setgravity", "p", "0.5"});
    b.op("callcfunction", {"zu_physic_getgravity", "p"}).op("mov", {"g", "$f0"});
    b.op("callcfunction", {"zu_physic_settype", "p", "3"});
    b.op("callcfunction", {"zu_physic_gettype", "p"}).op("mov", {"type", "$d0"});
    // The literal 0 is the null actor. It must be accepted without an error, and the getter then
    // answers null.
    b.op("callcfunction", {"zu_physic_setactor", "p", "0"});
    b.op("callcfunction", {"zu_physic_getactor", "p"}).op("mov", {"actor", "$a0"});
    // The answer of addref is the new count, 1 for a fresh record. The first free takes it to 0
    // and leaves the record alive, so getref can still read it; the second free releases it.
    b.op("callcfunction", {"zu_physic_addref", "p"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_physic_free", "p"});
    b.op("callcfunction", {"zu_physic_getref", "p"}).op("mov", {"refafter", "$d0"});
    b.op("callcfunction", {"zu_physic_free", "p"});
    b.op("end", {"0"});
    b.label("null");
    b.op("callcfunction", {"zu_physic_getgravity", "0"}).op("mov", {"nullg", "$f0"});
    b.op("end", {"0"});
    b.label("nulltype");
    b.op("callcfunction", {"zu_physic_gettype", "0"}).op("mov", {"nulltype", "$d0"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_physic")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(floatof(k, "g"), 0.5f);
    EXPECT_EQ(intof(k, "type"), 3);
    EXPECT_EQ(voidof(k, "actor"), nullptr);
    EXPECT_EQ(intof(k, "ref"), 1);
    EXPECT_EQ(intof(k, "refafter"), 0);
    // Each null label is run and checked separately, so one refusal cannot stand in for the other.
    run(k, "null");
    EXPECT_TRUE(refused("zu_physic"));
    EXPECT_EQ(floatof(k, "nullg"), 0.0f);
    run(k, "nulltype");
    EXPECT_TRUE(refused("zu_physic"));
    EXPECT_EQ(intof(k, "nulltype"), 0);
    zu_kos_free(k);
}

}  // namespace
