// The actor record: references and facade, the model by index and by name,
// the property field, the custom matrix, the cloned variables and the plain
// accessors' answers for a null actor.
#include <string>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_kos.h"
#include "zu_lowmem.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"

namespace {

// Each test gets its own memory pool and a level with three models: Walker at index 0, walker at 1
// and crate at 2. The tests rely on this order and on the count of three.
class ActorRecord : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_base_new();
        for (const char* name : {"Walker", "walker", "crate"}) zu_testlevel_addmodel(level, name);
    }
    void TearDown() override
    {
        // Tests that add actors to the level do not free them, so the level is released here,
        // before the base fixture is taken down.
        zu_base_free(level);
        ZuTest::TearDown();
    }
    zu_tbase* level = nullptr;
};

// The release callback is a plain function and ignores its argument, so the count has to live
// outside the test. Each round sets it back to 0.
int g_actorreleased = 0;
void countactorrelease(void*) { ++g_actorreleased; }

// A new actor has a count of 0, and a free at 0 is the one that releases it. With n references it
// therefore takes n + 1 frees: for two, the count goes 2, 1, 0 and the third free ends the actor.
TEST_F(ActorRecord, ReferencesDelayTheReleaseAndTheFacadeHearsOfItOnce)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    for (int32_t refs : {0, 1, 2}) {
        SCOPED_TRACE(refs);
        g_actorreleased = 0;
        int facade = 0;
        zu_tactor* actor = zu_actor_new();
        EXPECT_EQ(zu_actor_getref(actor), 0);
        zu_actor_setparentclass(actor, &facade, countactorrelease);
        EXPECT_EQ(zu_actor_getparentclass(actor), &facade);
        // The field gives the actor something it owns, so the loop can see that it stays while
        // references remain and the block count can see that it goes at the end.
        zu_actor_setfield(actor, zu_field_new());
        for (int32_t i = 0; i < refs; ++i) EXPECT_EQ(zu_actor_addref(actor), i + 1);
        for (int32_t i = 0; i < refs; ++i) {
            zu_actor_free(actor);
            // Reading the actor after a free is valid here only because a reference was still
            // held. For two references the expected counts are 1, then 0.
            EXPECT_EQ(zu_actor_getref(actor), refs - 1 - i);
            EXPECT_NE(zu_actor_getfield(actor), nullptr);
        }
        EXPECT_EQ(g_actorreleased, 0);
        zu_actor_free(actor);
        EXPECT_EQ(g_actorreleased, 1);
    }
    // The field went with each actor.
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// Only an index inside the model table moves the actor; the model follows
// the index.
TEST_F(ActorRecord, SetModelIndexTakesOnlyAnIndexOfTheTable)
{
    const struct {
        int32_t index;
        // The index expected after the call. Each actor is added with index 1, so a refused index
        // shows as 1; with three models, 3 is the first one past the end.
        int32_t kept;
    } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 1}, {-1, 1}, {INT32_MIN, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        zu_tactor* actor = zu_testlevel_addactor(level, "a", 1);
        zu_actor_setmodelindex(level, actor, c.index);
        EXPECT_EQ(zu_actor_getmodelindex(actor), c.kept);
        // The index and the model pointer must change together, or a refused call could still
        // leave the actor with the wrong model.
        EXPECT_EQ(zu_actor_getmodel(actor), zu_base_getindexedmodel(level, c.kept));
    }
    zu_tactor* actor = zu_base_getindexedactor(level, 0);
    zu_actor_setmodelindex(nullptr, actor, 0);
    zu_actor_setmodelindex(level, nullptr, 0);
    // Both calls asked for index 0, so a 1 here means that neither the null level nor the null
    // actor let a change through.
    EXPECT_EQ(zu_actor_getmodelindex(actor), 1);
}

// By name: letter case does not count, the first model of the name wins,
// an unknown name changes nothing.
TEST_F(ActorRecord, SetModelNameTakesTheFirstModelOfTheNameInAnyCase)
{
    // The name walker gives 0 although the model at index 1 is spelled exactly so, because the
    // first match wins. The last three names match nothing, and walke shows that a mere beginning
    // of a name is not enough.
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"WALKER", 0}, {"walker", 0}, {"Crate", 2}, {"box", 1}, {"", 1}, {"walke", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tactor* actor = zu_testlevel_addactor(level, "a", 1);
        zu_actor_setmodelname(level, actor, c.name);
        EXPECT_EQ(zu_actor_getmodelindex(actor), c.index);
        EXPECT_EQ(zu_actor_getmodel(actor), zu_base_getindexedmodel(level, c.index));
    }
}

// The model's name at the actor's index; an index outside the table (a
// damaged file, or one the check keeps) gives an empty name.
TEST_F(ActorRecord, GetModelNameOnlyForAnIndexOfTheTable)
{
    const struct {
        int32_t index;
        const char* name;
    } cases[] = {{0, "Walker"}, {2, "crate"}, {3, ""}, {-1, ""}, {1000000, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The actor is added with the index as it stands, even one outside the table, since the
        // setter would refuse it and the case could not be reached.
        zu_tactor* actor = zu_testlevel_addactor(level, "a", c.index);
        const char* name = zu_actor_getmodelname(level, actor);
        EXPECT_STREQ(name, c.name);
        // Null is the answer for a missing level or actor, while an index outside the table gives
        // an empty string; a caller has to tell the two apart.
        EXPECT_EQ(zu_actor_getmodelname(nullptr, actor), nullptr);
    }
    EXPECT_EQ(zu_actor_getmodelname(level, nullptr), nullptr);
}

// The actor owns its field: a new one releases the old one, the same one
// given again stays.
TEST_F(ActorRecord, SetFieldReleasesTheOldTreeUnlessItIsTheSame)
{
    zu_tactor* actor = zu_testlevel_addactor(level);
    zu_tfield* first = zu_field_new();
    // This raises the count from 0 to 1, so the actor's release only lowers it and the field can
    // still be read afterwards.
    zu_field_addref(first);  // kept alive here to watch its count
    zu_actor_setfield(actor, first);
    zu_actor_setfield(actor, first);
    // Had the second call released the field before storing it again, the count would be 0 here.
    EXPECT_EQ(first->refcount, 1);
    zu_tfield* second = zu_field_new();
    zu_actor_setfield(actor, second);
    EXPECT_EQ(first->refcount, 0);
    EXPECT_EQ(zu_actor_getfield(actor), second);
    // The count is back at 0, so this free is the one that ends the field.
    zu_field_free(first);
    zu_actor_setfield(actor, nullptr);  // releases the second
    EXPECT_EQ(zu_actor_getfield(actor), nullptr);
}

TEST_F(ActorRecord, InsertingTheCustomMatrixTwiceKeepsTheFirst)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tactor* actor = zu_actor_new();
    EXPECT_EQ(zu_actor_getcustommatrix(actor), nullptr);
    zu_actor_insertcustommatrix(actor);
    zu_tmatrix* m = zu_actor_getcustommatrix(actor);
    ASSERT_NE(m, nullptr);
    // The new matrix is the identity: of the nine cells, 0, 4 and 8 lie on the diagonal, which are
    // the multiples of 4.
    for (int32_t cell = 0; cell < 9; ++cell) EXPECT_EQ(zu_math_matrixgetcell(m, cell), cell % 4 == 0 ? 1.0f : 0.0f);
    // Cell 1 is 0 in the identity, so the 5 marks this matrix; a second insertion that reset or
    // replaced it would lose the mark.
    zu_math_matrixsetcell(m, 1, 5.0f);
    zu_actor_insertcustommatrix(actor);
    EXPECT_EQ(zu_actor_getcustommatrix(actor), m);
    EXPECT_EQ(zu_math_matrixgetcell(m, 1), 5.0f);
    zu_actor_deletecustommatrix(actor);
    EXPECT_EQ(zu_actor_getcustommatrix(actor), nullptr);
    // Deleting when there is no matrix must do nothing, and the block count at the end would show
    // a wrong release.
    zu_actor_deletecustommatrix(actor);
    zu_actor_free(actor);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// One zeroed block of the class's cloned-variable size; nothing without a
// class.
TEST_F(ActorRecord, ClonedVariablesFollowTheScriptClass)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tkos klass{};
    // Only the number of variables is filled in; three of them make a block of three slots.
    klass.nbvariable = 3;
    zu_tactor* actor = zu_actor_new();
    zu_actor_clonevar(actor);
    // Without a class there is no size to go by, so no block is made.
    EXPECT_EQ(zu_actor_getclonedvar(actor), nullptr);
    zu_actor_setclass(actor, &klass);
    EXPECT_EQ(zu_actor_getclass(actor), &klass);
    zu_actor_clonevar(actor);
    auto* block = static_cast<uint8_t*>(zu_actor_getclonedvar(actor));
    ASSERT_NE(block, nullptr);
    const int32_t size = zu_kos_getsizeclonedvar(&klass);
    EXPECT_EQ(size, 3 * ZU_KOS_SLOTSIZE);
    for (int32_t i = 0; i < size; ++i) EXPECT_EQ(block[i], 0) << i;
    // Without a class the block is not the actor's to free.
    zu_actor_setclass(actor, nullptr);
    zu_actor_freeclonedvar(actor);
    EXPECT_EQ(zu_actor_getclonedvar(actor), block);
    // The class has to be back before the block can be freed. Without this line the block would
    // stay in use and the count at the end would not match.
    zu_actor_setclass(actor, &klass);
    zu_actor_freeclonedvar(actor);
    EXPECT_EQ(zu_actor_getclonedvar(actor), nullptr);
    zu_actor_free(actor);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

TEST_F(ActorRecord, PlainAccessorsKeepWhatTheyAreGiven)
{
    zu_tactor* actor = zu_testlevel_addactor(level);
    EXPECT_EQ(zu_actor_getname(actor), actor->name);  // the record is its name
    zu_actor_setname(actor, std::string(600, 'n').c_str());
    // A name of 600 letters is cut to 511, which leaves the last place for the terminator.
    EXPECT_EQ(std::string(zu_actor_getname(actor)), std::string(511, 'n'));
    zu_actor_setclassname(actor, "guard");
    EXPECT_STREQ(zu_actor_getclassname(actor), "guard");
    int user = 0;
    zu_actor_setuserpointer(actor, &user);
    EXPECT_EQ(zu_actor_getuserpointer(actor), &user);
    zu_actor_setdisplayon(actor);
    EXPECT_EQ(zu_actor_getdisplaystate(actor), 1);
    // The shadow bit is set so that switching the display off can be seen to clear its own bit and
    // no other.
    actor->flag |= ZU_ACTOR_SHADOW;
    zu_actor_setdisplayoff(actor);
    EXPECT_EQ(zu_actor_getdisplaystate(actor), 0);
    EXPECT_EQ(actor->flag, uint32_t(ZU_ACTOR_SHADOW));
    zu_actor_setautodisabledistance(actor, 300.0f);
    zu_actor_setautohidedistance(actor, 400.0f);
    EXPECT_EQ(zu_actor_getautodisabledistance(actor), 300.0f);
    EXPECT_EQ(zu_actor_getautohidedistance(actor), 400.0f);
    zu_actor_setboundingsize(actor, 1.0f, 2.0f, 3.0f, 4.0f);
    float a = 0, b = 0, c = 0, d = 0;
    zu_actor_getboundingsize(actor, &a, &b, &c, &d);
    // The weights give each output its own digit, 1 + 20 + 300 + 4000, so two swapped outputs
    // change the sum; the first two swapped would give 4312.
    EXPECT_EQ(a + 10 * b + 100 * c + 1000 * d, 4321.0f);
    zu_actor_setmodelindex(level, actor, 2);
    // The actor's skin is the one of its model, so it must follow the change of index just made.
    EXPECT_EQ(zu_actor_getskin(actor), zu_model_getskin(zu_base_getindexedmodel(level, 2)));
}

// A null actor answers 0 or null, and the bounding size writes 0.0 into
// each output.
TEST_F(ActorRecord, ANullActorAnswersNothing)
{
    float out[4] = {7, 7, 7, 7};
    zu_actor_getboundingsize(nullptr, &out[0], &out[1], &out[2], &out[3]);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(zu_actor_getname(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getclassname(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getmodelindex(nullptr), 0);
    EXPECT_EQ(zu_actor_getmodel(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getskin(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getfield(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getphysic(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getptrautomat(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getdisplaystate(nullptr), 0);
    EXPECT_EQ(zu_actor_getautodisabledistance(nullptr), 0.0f);
    EXPECT_EQ(zu_actor_getcustommatrix(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getclonedvar(nullptr), nullptr);
    EXPECT_EQ(zu_actor_getref(nullptr), 0);
    EXPECT_EQ(zu_actor_addref(nullptr), 0);
    // These calls have no answer to check; they must simply return when given no actor.
    zu_actor_free(nullptr);
    zu_actor_setname(nullptr, "x");
    zu_actor_setfield(nullptr, nullptr);
    zu_actor_insertcustommatrix(nullptr);
    zu_actor_clonevar(nullptr);
}

}  // namespace
