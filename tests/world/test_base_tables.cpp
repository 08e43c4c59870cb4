// The level's element tables: inserts, deletes with their renumbering, copies,
// free-alls, lookups by name and index, and the installed level's refusal.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_physic.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace {

// Exercises the tables of a level that hold models, actors, lights, bitmaps, paths, graphs and
// event boxes. The fixture counts the used heap blocks before it makes the level and compares the
// count after releasing it, so each test also checks that the level frees what it owns. The
// helpers build named elements that become the level's once an insert accepts them; after a
// refused insert they remain with the test. A test that makes a second level or replaces the
// fixture's must release the old one itself, or the final count is off.
class LevelTables : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(8 * 1024 * 1024);
        zu_mem_nofreelist();  // every block its own heap block
        // Must come after the heap is set up and before the level is made, so that the level's own
        // blocks are part of the comparison.
        before = zu_lowmem_getnbusedblock();
        level = zu_base_new();
    }
    void TearDown() override
    {
        if (level) release(level);
        // The block listing is built only if the comparison fails, because the streamed text is
        // evaluated in that case alone.
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before) << leaks();
        ZuTest::TearDown();
    }

    // The level and everything it holds.
    static void release(zu_tbase* l)
    {
        // A test may end with the level installed, and in that state the tables refuse to be
        // freed.
        l->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(l);
    }

    static std::string leaks()
    {
        // Clearing first leaves only the block listing in the text, but it also discards the
        // messages captured so far. Check those before calling this.
        host::debugClear();
        zu_lowmem_printblock(0, 0);
        std::string text;
        for (const std::string& line : host::debugLines()) text += line + "\n";
        return text;
    }

    void models(std::initializer_list<const char*> names)
    {
        for (const char* n : names) zu_base_insertmodel(level, n);
    }

    // The path belongs to the caller until an insert takes it. The same holds for graph() and
    // box() below.
    zu_tpath* path(const char* name)
    {
        zu_tpath* p = zu_path_new();
        zu_path_setname(p, name);
        return p;
    }

    zu_tpathfind* graph(const char* name)
    {
        zu_tpathfind* g = zu_pathfind_new();
        zu_pathfind_setname(g, name);
        return g;
    }

    zu_teventbox* box(const char* name)
    {
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_setname(b, name);
        return b;
    }

    // Counts the assertions since the debug lines were last cleared.
    int32_t assertions() const { return zu_testlevel_assertions(); }

    int32_t before = 0;
    zu_tbase* level = nullptr;
};

std::vector<int32_t> modelindices(zu_tbase* level)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i)
        out.push_back(zu_base_getindexedactor(level, i)->modelindex);
    return out;
}

// The names are copied, so the list outlives the actors it was read from.
std::vector<std::string> actornames(zu_tbase* level)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) out.push_back(zu_base_getindexedactor(level, i)->name);
    return out;
}

// ---------------------------------------------------------------- models and actors

struct DeleteModelCase {
    // The expected actors are given twice, by model index and by name: the indices show the
    // renumbering, the names show which actors went.
    const char* what;
    std::vector<int32_t> uses;  // model index of each actor (outside the table: written after insert)
    int32_t deleted;
    std::vector<int32_t> left;
    std::vector<std::string> names;  // the actors left
};

// In the first case actors 1 and 3 use the deleted model and go, while index 2 becomes 1 for a2
// and a4. Two users in a row catch a loop that skips the element moving into the freed place. In
// the last case each index above the deleted one drops by one, even 5, which names no model, while
// -1 stays.
const DeleteModelCase kDeleteModel[] = {
    {"model 1 of three", {0, 1, 2, 1, 2}, 1, {0, 1, 1}, {"a0", "a2", "a4"}},
    {"the last model, used by two actors in a row", {0, 2, 2, 1}, 2, {0, 1}, {"a0", "a3"}},
    {"the first model, used by every actor", {0, 0, 0}, 0, {}, {}},
    {"indices outside the table stay outside", {5, -1, 3, 1}, 0, {4, -1, 2, 0}, {"a0", "a1", "a2", "a3"}},
};

TEST_F(LevelTables, DeletingAModelDeletesItsActorsAndRenumbersTheRest)
{
    for (const DeleteModelCase& c : kDeleteModel) {
        SCOPED_TRACE(c.what);
        models({"m0", "m1", "m2"});
        for (size_t i = 0; i < c.uses.size(); ++i) {
            const std::string name = "a" + std::to_string(i);
            // Each actor starts with model 0 because an insert refuses an index outside the table.
            // The index under test is written afterwards.
            ASSERT_EQ(zu_base_insertactor(level, name.c_str(), 0, 0, 0, 0, 0, 0, 0), int32_t(i));
            zu_tactor* a = zu_base_getindexedactor(level, int32_t(i));
            if (c.uses[i] >= 0 && c.uses[i] < 3) {
                a->modelindex = c.uses[i];
                // Index and pointer describe the same model and have to be set together; the
                // checks after the deletion compare one with the other.
                a->model = zu_base_getindexedmodel(level, c.uses[i]);
            } else {
                a->modelindex = c.uses[i];  // as a damaged file may give
                a->model = nullptr;
            }
        }
        // The pointers are taken before the deletion, as the indices mean something else
        // afterwards. The deleted model's pointer is only skipped below, not followed.
        zu_tmodel* kept[3] = {zu_base_getindexedmodel(level, 0), zu_base_getindexedmodel(level, 1),
                              zu_base_getindexedmodel(level, 2)};
        zu_base_deletemodel(level, c.deleted);
        EXPECT_EQ(modelindices(level), c.left);
        EXPECT_EQ(actornames(level), c.names);
        ASSERT_EQ(zu_base_getnbmodel(level), 2);
        // The models left keep their order; each actor still names its model.
        std::vector<zu_tmodel*> rest;
        for (int32_t m = 0; m < 3; ++m)
            if (m != c.deleted) rest.push_back(kept[m]);
        EXPECT_EQ(zu_base_getindexedmodel(level, 0), rest[0]);
        EXPECT_EQ(zu_base_getindexedmodel(level, 1), rest[1]);
        // After the renumbering, an actor's index must lead to the very model its pointer names.
        // Indices outside the table are passed over, since they have no model to compare.
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
            zu_tactor* a = zu_base_getindexedactor(level, i);
            if (a->modelindex >= 0 && a->modelindex < 2) {
                EXPECT_EQ(a->model, zu_base_getindexedmodel(level, a->modelindex));
            }
        }
        // A new level for each case keeps the models and actors of one case out of the next. The
        // blocks of the released levels still count in the teardown.
        release(level);
        level = zu_base_new();
    }
}

TEST_F(LevelTables, InsertActorNeedsAModelOfTheTable)
{
    models({"m0", "m1", "m2"});
    // With three models, 3 is the first index past the end. The accepted inserts answer the index
    // of the new actor, which is 0 and then 1, because the four refused ones added nothing.
    const struct {
        int32_t model;
        int32_t result;
    } kCases[] = {{3, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1}, {2, 0}, {0, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.model);
        const int32_t n = zu_base_getnbactor(level);
        EXPECT_EQ(zu_base_insertactor(level, "hero", c.model, 1, 2, 3, 4, 5, 9000), c.result);
        EXPECT_EQ(zu_base_getnbactor(level), c.result < 0 ? n : n + 1);
    }
    // Actor 0 comes from the first accepted case, the one with model 2.
    zu_tactor* a = zu_base_getindexedactor(level, 0);
    EXPECT_STREQ(a->name, "hero");
    EXPECT_EQ(a->modelindex, 2);
    EXPECT_EQ(a->model, zu_base_getindexedmodel(level, 2));
    EXPECT_EQ(a->firstpos[0], 1.0f);
    EXPECT_EQ(a->firstpos[1], 2.0f);
    EXPECT_EQ(a->firstpos[2], 3.0f);
    EXPECT_EQ(a->firstang[0], 4);
    EXPECT_EQ(a->firstang[1], 5);
    EXPECT_EQ(a->firstang[2], 9000);  // stored unchanged
}

TEST_F(LevelTables, CopiedActorHasAFieldOfItsOwn)
{
    models({"m0", "m1"});
    zu_base_insertactor(level, "guard", 1, 10, 20, 30, 1, 2, 3);
    zu_tactor* source = zu_base_getindexedactor(level, 0);
    source->field = zu_field_new();
    zu_field_insertkey(source->field, "hp", "10", "");
    source->custommatrix = zu_math_matrixnew();
    // One marked element is enough to recognise the matrix contents in the copy, and later to see
    // that they survive the source.
    source->custommatrix->m[4] = 7.0f;
    source->colradius = 40.0f;
    // The reference count and the parent link belong to whoever uses the source. The copy has to
    // start with none of them, unlike the radius and the start position, which it takes over.
    source->ref = 3;
    int owner = 0;
    source->parentclass = &owner;
    source->parentclasscb = [](void*) {};
    // Run-time objects that the level's stop releases actor by actor.
    int runtime = 0;
    // These pointers lead to a plain integer on the stack, so nothing may follow them. That works
    // because the copy gets null and zero in these places rather than a duplicate.
    source->automat = reinterpret_cast<zu_tautomat*>(&runtime);
    source->clonedvar = &runtime;
    source->nbmessage = 1;

    zu_base_copyactor(level, 0);
    ASSERT_EQ(zu_base_getnbactor(level), 2);
    source = zu_base_getindexedactor(level, 0);
    zu_tactor* copy = zu_base_getindexedactor(level, 1);
    ASSERT_NE(copy, source);
    EXPECT_STREQ(copy->name, "guard");
    EXPECT_EQ(copy->modelindex, 1);
    EXPECT_EQ(copy->model, source->model);
    EXPECT_EQ(copy->colradius, 40.0f);
    EXPECT_EQ(copy->firstpos[2], 30.0f);
    EXPECT_EQ(copy->ref, 0);
    EXPECT_EQ(copy->parentclass, nullptr);
    EXPECT_EQ(copy->parentclasscb, nullptr);
    ASSERT_NE(copy->field, nullptr);
    // Field and matrix must be separate objects. If both actors shared them, deleting one actor
    // would leave the other with freed memory, and releasing the level would free them a second
    // time.
    EXPECT_NE(copy->field, source->field);
    ASSERT_NE(copy->custommatrix, nullptr);
    EXPECT_NE(copy->custommatrix, source->custommatrix);
    EXPECT_EQ(copy->custommatrix->m[4], 7.0f);
    EXPECT_EQ(copy->automat, nullptr);
    EXPECT_EQ(copy->clonedvar, nullptr);
    EXPECT_EQ(copy->nbmessage, 0);
    // The made-up run-time pointers have to be gone before the source is deleted below, or its
    // release would treat the integer as a real automaton.
    source->automat = nullptr;
    source->clonedvar = nullptr;
    source->nbmessage = 0;
    // The copy's name lookup finds the first of the two.
    EXPECT_EQ(zu_base_getnamedactor(level, "GUARD"), source);

    // Releasing the source with its field and custom matrix leaves the
    // copy's whole (the copy's go with the level: the leak count shows it).
    source->ref = 0;
    source->parentclass = nullptr;
    // The copy moves from index 1 to index 0 but stays at the same address: the deletion shifts
    // table entries, not the actors.
    zu_base_deleteactor(level, 0);
    ASSERT_EQ(zu_base_getnbactor(level), 1);
    EXPECT_EQ(zu_base_getindexedactor(level, 0), copy);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(copy->field, "hp"), "10");
    EXPECT_EQ(copy->custommatrix->m[4], 7.0f);
}

// An actor leaving the level takes its custom matrix along, and its
// automaton and physics object leave it: released when nothing else holds
// them, detached from the freed actor when a script still does. What the
// level still holds when it is freed goes with it (the teardown's count).
TEST_F(LevelTables, ADeletedActorTakesItsMatrixAndLeavesItsAutomatonAndPhysics)
{
    models({"m0"});
    // Gives each new actor model 0, so the model must be inserted first. The new actor is the last
    // one, hence the count minus one.
    const auto actor = [&](const char* name) {
        zu_base_insertactor(level, name, 0, 0, 0, 0, 0, 0, 0);
        return zu_base_getindexedactor(level, zu_base_getnbactor(level) - 1);
    };
    struct Row {
        const char* what;
        bool matrix, automat, physic;
        int32_t extra;  // references a script holds besides the actor's
    };
    const Row rows[] = {
        {"a custom matrix", true, false, false, 0},
        {"an automaton nothing else holds", false, true, false, 0},
        {"a physics object nothing else holds", false, false, true, 0},
        {"an automaton a script holds", false, true, false, 1},
        {"a physics object a script holds", false, false, true, 1},
        {"all of them", true, true, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Taken before the actor exists, so each row has to end at the same count, including the
        // automaton and physics object that a script held on to.
        const int32_t blocks = zu_lowmem_getnbusedblock();
        zu_tactor* a = actor("gone");
        if (r.matrix) zu_actor_insertcustommatrix(a);
        // Creating the automaton and setting the physics object's actor both link the object to
        // the actor, as the two assertions below confirm.
        zu_tautomat* automat = r.automat ? zu_actor_createautomat(a) : nullptr;
        zu_tphysic* physic = r.physic ? zu_physic_new() : nullptr;
        if (physic) zu_physic_setactor(physic, a);
        for (int32_t k = 0; k < r.extra; ++k) {
            // A count of 0 stands for a single holder, here the actor. One script reference raises
            // it to 1, and the actor's deletion brings it back to 0, with the script as the
            // remaining holder.
            if (automat) ++automat->ref;
            if (physic) zu_physic_addref(physic);
        }
        ASSERT_EQ(a->automat, automat);
        ASSERT_EQ(a->physic, physic);
        zu_base_deleteactor(level, zu_base_getnbactor(level) - 1);
        if (r.extra > 0) {
            // The script's record survives without the actor.
            if (automat) {
                // A script can still reach the automaton, so the link back to the freed actor must
                // be cleared.
                EXPECT_EQ(automat->actor, nullptr);
                EXPECT_EQ(automat->ref, r.extra - 1);
                // One release for each script reference; the last one frees the object, which the
                // block count after this confirms.
                for (int32_t k = 0; k < r.extra; ++k) zu_automat_free(automat);
            }
            if (physic) {
                EXPECT_EQ(zu_physic_getactor(physic), nullptr);
                EXPECT_EQ(zu_physic_getref(physic), r.extra - 1);
                for (int32_t k = 0; k < r.extra; ++k) zu_physic_free(physic);
            }
        }
        EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks) << leaks();
    }
    // The level's release frees what its actors still hold.
    zu_actor_insertcustommatrix(actor("kept"));
    zu_actor_createautomat(actor("guard"));
}

// ---------------------------------------------------------------- lookups

TEST_F(LevelTables, IndexOfAnAbsentElementIsZeroExceptForActors)
{
    models({"m0", "m1"});
    zu_base_insertactor(level, "a", 0, 0, 0, 0, 0, 0, 0);
    zu_base_insertactor(level, "b", 1, 0, 0, 0, 0, 0, 0);
    zu_base_insertlight(level, "l0");
    zu_base_insertlight(level, "l1");
    zu_base_insertpath(level, path("p0"));
    zu_base_insertpath(level, path("p1"));
    zu_base_insertpathfind(level, graph("g0"));
    zu_base_insertpathfind(level, graph("g1"));
    zu_base_inserteventbox(level, box("e0"));
    zu_base_inserteventbox(level, box("e1"));
    // Inserting a bitmap also creates its material, so these two calls provide the elements for
    // both the bitmap and the material case.
    zu_base_insertbitmap(level, zu_bitmap_create("b0", 4, 4, 32));
    zu_base_insertbitmap(level, zu_bitmap_create("b1", 4, 4, 32));

    // Elements of another level.
    zu_tbase* other = zu_base_new();
    // An element of a second level is a valid object that the first level's tables do not contain,
    // which is a different situation from a null pointer.
    zu_base_insertmodel(other, "m");
    zu_base_insertactor(other, "x", 0, 0, 0, 0, 0, 0, 0);
    zu_base_insertlight(other, "l");
    zu_base_insertpath(other, path("p"));
    zu_base_insertpathfind(other, graph("g"));
    zu_base_inserteventbox(other, box("e"));
    zu_base_insertbitmap(other, zu_bitmap_create("b", 4, 4, 32));

    // An answer of 0 is ambiguous for all these tables but the actors': it means either the first
    // element or none. Callers have to know by other means that the element is in the table; for
    // an actor they can test for -1.
    const struct {
        const char* what;
        std::function<int32_t(zu_tbase*, int32_t)> ofindexed;  // index of element i of the level
        std::function<int32_t(zu_tbase*, zu_tbase*)> offoreign;
        int32_t absent;
    } kCases[] = {
        {"model", [](zu_tbase* l, int32_t i) { return zu_base_getmodelindex(l, zu_base_getindexedmodel(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getmodelindex(l, zu_base_getindexedmodel(o, 0)); }, 0},
        {"actor", [](zu_tbase* l, int32_t i) { return zu_base_getactorindex(l, zu_base_getindexedactor(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getactorindex(l, zu_base_getindexedactor(o, 0)); }, -1},
        {"light", [](zu_tbase* l, int32_t i) { return zu_base_getlightindex(l, zu_base_getindexedlight(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getlightindex(l, zu_base_getindexedlight(o, 0)); }, 0},
        {"path", [](zu_tbase* l, int32_t i) { return zu_base_getpathindex(l, zu_base_getindexedpath(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getpathindex(l, zu_base_getindexedpath(o, 0)); }, 0},
        {"graph",
         [](zu_tbase* l, int32_t i) { return zu_base_getpathfindindex(l, zu_base_getindexedpathfind(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getpathfindindex(l, zu_base_getindexedpathfind(o, 0)); }, 0},
        {"event box",
         [](zu_tbase* l, int32_t i) { return zu_base_geteventboxindex(l, zu_base_getindexedeventbox(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_geteventboxindex(l, zu_base_getindexedeventbox(o, 0)); }, 0},
        {"bitmap", [](zu_tbase* l, int32_t i) { return zu_base_getbitmapindex(l, zu_base_getindexedbitmap(l, i)); },
         [](zu_tbase* l, zu_tbase* o) { return zu_base_getbitmapindex(l, zu_base_getindexedbitmap(o, 0)); }, 0},
        {"material",
         [](zu_tbase* l, int32_t i) {
             return zu_base_getbitmapmaterial3dindex(l, zu_base_getindexedbitmapmaterial3d(l, i));
         },
         [](zu_tbase* l, zu_tbase* o) {
             return zu_base_getbitmapmaterial3dindex(l, zu_base_getindexedbitmapmaterial3d(o, 0));
         },
         0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ofindexed(level, 0), 0);
        EXPECT_EQ(c.ofindexed(level, 1), 1);
        // The tables hold two elements, so looking up index 2 gives null, and that null is what
        // the index search receives.
        EXPECT_EQ(c.ofindexed(level, 2), c.absent);        // null element
        EXPECT_EQ(c.offoreign(level, other), c.absent);    // another level's
        EXPECT_EQ(c.offoreign(nullptr, other), c.absent);  // no level
    }
    // The teardown releases only the fixture's level; without this call the second one would show
    // up as a leak.
    release(other);
}

TEST_F(LevelTables, NamesMatchInAnyLetterCaseAndTheFirstWins)
{
    models({"Cube", "cube"});
    zu_base_insertactor(level, "Guard", 0, 0, 0, 0, 0, 0, 0);
    zu_base_insertactor(level, "guard", 0, 0, 0, 0, 0, 0, 0);
    zu_base_insertlight(level, "Torch");
    zu_base_insertlight(level, "TORCH");
    zu_base_insertpathfind(level, graph("Ground"));
    zu_base_insertpathfind(level, graph("ground"));
    zu_base_inserteventbox(level, box("Door"));
    zu_base_inserteventbox(level, box("dooR"));
    // Paths and bitmaps get one element each, because a second one of the same name would replace
    // the first instead of joining it.
    zu_base_insertpath(level, path("Patrol"));
    zu_base_insertbitmap(level, zu_bitmap_create("Wall", 4, 4, 32));

    const struct {
        const char* what;
        // Untyped pointers let the different element types share one table. Only their identity is
        // compared.
        void* found;
        void* first;
        int32_t count;
    } kCases[] = {
        {"model", zu_base_getnamedmodel(level, "CUBE"), zu_base_getindexedmodel(level, 0), zu_base_getnbmodel(level)},
        {"actor", zu_base_getnamedactor(level, "gUARD"), zu_base_getindexedactor(level, 0), zu_base_getnbactor(level)},
        {"light", zu_base_getnamedlight(level, "torch"), zu_base_getindexedlight(level, 0), zu_base_getnblight(level)},
        {"graph", zu_base_getnamedpathfind(level, "GROUND"), zu_base_getindexedpathfind(level, 0),
         zu_base_getnbpathfind(level)},
        {"event box", zu_base_getnamedeventbox(level, "DOOR"), zu_base_getindexedeventbox(level, 0),
         zu_base_getnbeventbox(level)},
        {"path", zu_base_getnamedpath(level, "patrol"), zu_base_getindexedpath(level, 0), zu_base_getnbpath(level) + 1},
        {"bitmap", zu_base_getnamedbitmap(level, "WALL"), zu_base_getindexedbitmap(level, 0),
         zu_base_getnbbitmap(level) + 1},
        {"material", zu_base_getnamedbitmapmaterial3d(level, "wall"), zu_base_getindexedbitmapmaterial3d(level, 0),
         zu_base_getnbbitmap(level) + 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.count, 2);  // same names are appended (paths and bitmaps: one of each)
        ASSERT_NE(c.first, nullptr);
        // Both elements match apart from letter case, so the result shows that the search goes
        // from the front and stops at the first hit.
        EXPECT_EQ(c.found, c.first);
    }
    // The whole name has to match: "cubes" does not find "cube".
    EXPECT_EQ(zu_base_getnamedmodel(level, "cubes"), nullptr);
    EXPECT_EQ(zu_base_getnamedmodel(level, nullptr), nullptr);
    EXPECT_EQ(zu_base_getnamedactor(nullptr, "guard"), nullptr);
}

// ---------------------------------------------------------------- paths and bitmaps

TEST_F(LevelTables, InsertingAPathOfATakenNameReplacesItAndAnswersTheLastIndex)
{
    for (const char* n : {"a", "b", "c"}) zu_base_insertpath(level, path(n));
    zu_tpath* replacement = path("A");
    // The new path takes the place of "a" at index 0, yet the answer is 2, the last index of the
    // table. A caller who wants the path's place must ask for its index afterwards.
    EXPECT_EQ(zu_base_insertpath(level, replacement), 2);
    EXPECT_EQ(zu_base_getnbpath(level), 3);
    EXPECT_EQ(zu_base_getindexedpath(level, 0), replacement);  // the old one is freed (no leak)
    EXPECT_EQ(zu_base_insertpath(level, path("d")), 3);
    EXPECT_EQ(zu_base_insertpath(level, nullptr), -1);
    // This path already belongs to the level, so the refusal must leave it alone. The refused call
    // without a level does not take ownership.
    EXPECT_EQ(zu_base_insertpath(nullptr, replacement), -1);

    // A copy has its own keys and goes at the end.
    zu_path_insertkey(zu_base_getindexedpath(level, 1), 0);
    // Copying does not apply the rule about taken names: the table now has two paths called "b",
    // at 1 and 4, and the count goes from 4 to 5.
    zu_base_copypath(level, 1);
    ASSERT_EQ(zu_base_getnbpath(level), 5);
    zu_tpath* copy = zu_base_getindexedpath(level, 4);
    EXPECT_NE(copy, zu_base_getindexedpath(level, 1));
    EXPECT_STREQ(zu_path_getname(copy), "b");
    EXPECT_EQ(zu_path_getnbkey(copy), 1);
    // With five paths, index 5 is just past the end.
    zu_base_copypath(level, 5);  // no such path
    EXPECT_EQ(zu_base_getnbpath(level), 5);
    zu_base_deletepath(level, 0);
    EXPECT_STREQ(zu_path_getname(zu_base_getindexedpath(level, 0)), "b");
    zu_base_freepath(level);
    EXPECT_EQ(zu_base_getnbpath(level), 0);
    // Freeing all paths also drops the table itself, not just the entries.
    EXPECT_EQ(level->ptrpath, nullptr);
}

TEST_F(LevelTables, InsertingABitmapOfATakenNameRepointsItsMaterial)
{
    EXPECT_EQ(zu_base_insertbitmap(level, zu_bitmap_create("wall", 4, 4, 32)), 0);
    EXPECT_EQ(zu_base_insertbitmap(level, zu_bitmap_create("floor", 4, 4, 32)), 1);
    EXPECT_EQ(zu_base_insertbitmap(level, zu_bitmap_create("sky", 4, 4, 32)), 2);
    // The material is kept to show that a replacement changes its bitmap and not the material, so
    // a pointer to the material remains usable.
    zu_tmaterial3d* material = zu_base_getindexedbitmapmaterial3d(level, 1);
    const int32_t rows = level->world->nbmaterial;

    // Here the answer is the index of the replaced entry, 1, whereas a path insert would answer
    // the last index, 2. The larger size tells the new bitmap from the old one.
    EXPECT_EQ(zu_base_insertbitmap(level, zu_bitmap_create("FLOOR", 8, 8, 32)), 1);
    EXPECT_EQ(zu_base_getnbbitmap(level), 3);
    EXPECT_EQ(zu_base_getindexedbitmapmaterial3d(level, 1), material);
    zu_tbitmap* now = zu_base_getindexedbitmap(level, 1);
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(zu_bitmap_getname(now), "FLOOR");
    EXPECT_EQ(zu_bitmap_getsizex(now), 8);
    EXPECT_EQ(zu_bitmap_getsizey(now), 8);
    EXPECT_EQ(zu_material3d_getmipmap(material), 0);
    EXPECT_EQ(level->world->nbmaterial, rows);  // merged into the world's row
    EXPECT_EQ(zu_base_getbitmapindex(level, now), 1);

    // A deleted material leaves its bitmap in the world's list.
    zu_base_deletebitmap(level, 0);
    EXPECT_EQ(zu_base_getnbbitmap(level), 2);
    // The later entries move down by one: the material of "FLOOR" is now at index 0, still the
    // same object.
    EXPECT_EQ(zu_base_getindexedbitmapmaterial3d(level, 0), material);
    EXPECT_EQ(level->world->nbmaterial, rows);
    EXPECT_EQ(zu_base_insertbitmap(level, nullptr), -1);
    zu_base_freebitmap(level);
    EXPECT_EQ(zu_base_getnbbitmap(level), 0);
    EXPECT_EQ(level->ptrbitmap, nullptr);
}

// ---------------------------------------------------------------- lights, graphs, event boxes

TEST_F(LevelTables, LightsAndGraphsDeleteAndFreeInTableOrder)
{
    EXPECT_EQ(zu_base_insertlight(level, "l0"), 0);
    EXPECT_EQ(zu_base_insertlight(level, std::string(600, 'x').c_str()), 1);
    EXPECT_EQ(zu_base_insertlight(level, "l2"), 2);
    // Light names are cut to 511 characters, leaving room for the terminator in 512 bytes.
    EXPECT_EQ(std::strlen(zu_base_getindexedlight(level, 1)->name), 511u);
    EXPECT_EQ(zu_base_getindexedlight(level, 0)->radius, 1000.0f);
    zu_base_deletelight(level, 1);
    EXPECT_STREQ(zu_base_getindexedlight(level, 1)->name, "l2");
    // Index 2 was valid until the deletion above shortened the table to two lights.
    zu_base_deletelight(level, 2);  // no such light
    zu_base_deletelight(level, -1);
    EXPECT_EQ(zu_base_getnblight(level), 2);
    zu_base_freelight(level);
    EXPECT_EQ(zu_base_getnblight(level), 0);
    EXPECT_EQ(level->ptrlight, nullptr);

    EXPECT_EQ(zu_base_insertpathfind(level, graph("g")), 0);
    // Graphs of the same name are both kept, unlike paths. The deletion below therefore goes by
    // index, and the pointer shows which of the two is left.
    EXPECT_EQ(zu_base_insertpathfind(level, graph("g")), 1);
    EXPECT_EQ(zu_base_insertpathfind(level, nullptr), -1);
    zu_tpathfind* second = zu_base_getindexedpathfind(level, 1);
    zu_base_deletepathfind(level, 0);
    EXPECT_EQ(zu_base_getindexedpathfind(level, 0), second);
    zu_base_freepathfind(level);
    EXPECT_EQ(zu_base_getnbpathfind(level), 0);
}

TEST_F(LevelTables, DeletingTheLastEventBoxKeepsTheListFreeingDropsIt)
{
    EXPECT_EQ(zu_base_getnbeventbox(level), 0);
    EXPECT_EQ(level->eventbox, nullptr);
    EXPECT_EQ(zu_base_inserteventbox(level, nullptr), -1);
    // The list is made by the first insert that is accepted. A refused null box must not leave an
    // empty list behind.
    EXPECT_EQ(level->eventbox, nullptr);
    EXPECT_EQ(zu_base_inserteventbox(level, box("door")), 0);
    ASSERT_NE(level->eventbox, nullptr);
    zu_eventbox_setfield(zu_base_getindexedeventbox(level, 0), zu_field_new());  // released with its box
    zu_base_deleteeventbox(level, 1);  // no such box
    zu_base_deleteeventbox(level, 0);
    EXPECT_EQ(zu_base_getnbeventbox(level), 0);
    // An empty list and no list are different states, though both give a count of 0. Code that
    // reads the list directly has to handle both.
    EXPECT_NE(level->eventbox, nullptr);  // the list stays, empty
    EXPECT_EQ(zu_xarray_getnbcell(level->eventbox), 0);

    EXPECT_EQ(zu_base_inserteventbox(level, box("door")), 0);
    EXPECT_EQ(zu_base_inserteventbox(level, box("wall")), 1);
    // Kept to show that deleting the first box moves the second to index 0 without replacing it.
    zu_teventbox* wall = zu_base_getindexedeventbox(level, 1);
    zu_base_deleteeventbox(level, 0);
    EXPECT_EQ(zu_base_getindexedeventbox(level, 0), wall);
    zu_base_freeeventbox(level);
    EXPECT_EQ(level->eventbox, nullptr);  // no list
    EXPECT_EQ(zu_base_getnbeventbox(level), 0);
    EXPECT_EQ(zu_base_inserteventbox(level, box("again")), 0);  // a new list
    EXPECT_NE(level->eventbox, nullptr);
}

// ---------------------------------------------------------------- refusals

TEST_F(LevelTables, AnInstalledLevelAssertsAndKeepsEveryTable)
{
    models({"m0", "m1"});
    zu_base_insertactor(level, "a", 0, 0, 0, 0, 0, 0, 0);
    zu_base_insertactor(level, "b", 1, 0, 0, 0, 0, 0, 0);
    zu_base_insertlight(level, "l");
    zu_base_insertbitmap(level, zu_bitmap_create("b", 4, 4, 32));
    zu_base_insertpath(level, path("p"));
    zu_base_insertpathfind(level, graph("g"));
    zu_base_inserteventbox(level, box("e"));
    // Reads the seven counts anew at each call, so the same lambda serves before and after each
    // operation.
    auto counts = [this] {
        return std::vector<int32_t>{zu_base_getnbmodel(level),  zu_base_getnbactor(level),
                                    zu_base_getnblight(level),  zu_base_getnbbitmap(level),
                                    zu_base_getnbpath(level),   zu_base_getnbpathfind(level),
                                    zu_base_getnbeventbox(level)};
    };
    const std::vector<int32_t> was = counts();
    zu_tactor* actor0 = zu_base_getindexedactor(level, 0);
    // The counts would not reveal a list that was freed and made again, so the pointer is compared
    // too.
    zu_txarray* boxes = level->eventbox;

    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    // The elements handed to refused inserts stay the caller's.
    zu_tpath* p = path("p");
    zu_tpathfind* g = graph("g2");
    zu_teventbox* e = box("e2");
    // This bitmap and the path "p" carry names already in the tables. Without the refusal they
    // would replace the existing elements, with the counts unchanged.
    zu_tbitmap* b = zu_bitmap_create("b", 4, 4, 32);
    // Operations that return nothing are given the value -1 by the comma operator, so all of them
    // can be checked like the refused inserts.
    const std::vector<std::function<int32_t()>> kOperations = {
        [&] { return zu_base_insertmodel(level, "m"); },
        [&] { return zu_base_insertactor(level, "c", 0, 0, 0, 0, 0, 0, 0); },
        [&] { return zu_base_insertlight(level, "l"); },
        [&] { return zu_base_insertbitmap(level, b); },
        [&] { return zu_base_insertpath(level, p); },
        [&] { return zu_base_insertpathfind(level, g); },
        [&] { return zu_base_inserteventbox(level, e); },
        [&] { return zu_base_deletemodel(level, 0), -1; },
        [&] { return zu_base_deleteactor(level, 0), -1; },
        [&] { return zu_base_copyactor(level, 0), -1; },
        [&] { return zu_base_deletelight(level, 0), -1; },
        [&] { return zu_base_deletebitmap(level, 0), -1; },
        [&] { return zu_base_deletepath(level, 0), -1; },
        [&] { return zu_base_copypath(level, 0), -1; },
        [&] { return zu_base_deletepathfind(level, 0), -1; },
        [&] { return zu_base_deleteeventbox(level, 0), -1; },
        [&] { return zu_base_freelight(level), -1; },
        [&] { return zu_base_freebitmap(level), -1; },
        [&] { return zu_base_freepath(level), -1; },
        [&] { return zu_base_freepathfind(level), -1; },
        [&] { return zu_base_freeeventbox(level), -1; },
    };
    // The log is not cleared between operations, so the number of assertions must be i + 1 after
    // operation i. This holds only if each operation asserts exactly once, with no second message
    // from a function it calls.
    for (size_t i = 0; i < kOperations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kOperations[i](), -1);
        EXPECT_EQ(counts(), was);
        EXPECT_EQ(assertions(), int32_t(i + 1));
    }
    EXPECT_EQ(zu_base_getindexedactor(level, 0), actor0);
    EXPECT_EQ(level->eventbox, boxes);
    // Lookups and counts neither assert nor change anything.
    host::debugClear();
    EXPECT_EQ(zu_base_getnamedmodel(level, "m1"), zu_base_getindexedmodel(level, 1));
    EXPECT_EQ(zu_base_getactorindex(level, actor0), 0);
    EXPECT_EQ(assertions(), 0);

    // The refused inserts did not take these four, so they are freed here; otherwise the teardown
    // would count them as leaks.
    zu_path_free(p);
    zu_pathfind_free(g);
    zu_eventbox_free(e);
    zu_bitmap_free(b);
}

TEST_F(LevelTables, NoLevelAndBadIndicesChangeNothing)
{
    EXPECT_EQ(zu_base_insertmodel(nullptr, "m"), -1);
    EXPECT_EQ(zu_base_insertactor(nullptr, "a", 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(zu_base_insertlight(nullptr, "l"), -1);
    EXPECT_EQ(zu_base_inserteventbox(nullptr, nullptr), -1);
    EXPECT_EQ(zu_base_getnbmodel(nullptr), 0);
    EXPECT_EQ(zu_base_getnbeventbox(nullptr), 0);
    EXPECT_EQ(zu_base_getindexedlight(nullptr, 0), nullptr);
    EXPECT_EQ(zu_base_getindexedbitmap(nullptr, 0), nullptr);
    EXPECT_EQ(zu_base_getprojectilexarray(nullptr), nullptr);
    // These calls return nothing; the check is that they come back without touching the missing
    // level.
    zu_base_deletemodel(nullptr, 0);
    zu_base_copyactor(nullptr, 0);
    zu_base_freeeventbox(nullptr);

    // One model and one actor make index 1 the first one past the end for both tables, while the
    // event box list does not exist at all.
    models({"m0"});
    zu_base_insertactor(level, "a", 0, 0, 0, 0, 0, 0, 0);
    for (int32_t bad : {-1, 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        // The extreme values matter for the range check: arithmetic such as adding one to INT_MAX
        // would overflow before the comparison.
        zu_base_deletemodel(level, bad);
        zu_base_deleteactor(level, bad);
        zu_base_copyactor(level, bad);
        EXPECT_EQ(zu_base_getindexedmodel(level, bad), nullptr);
        EXPECT_EQ(zu_base_getindexedactor(level, bad), nullptr);
        EXPECT_EQ(zu_base_getindexedeventbox(level, bad), nullptr);
        EXPECT_EQ(zu_base_getnbmodel(level), 1);
        EXPECT_EQ(zu_base_getnbactor(level), 1);
    }
}

}  // namespace
