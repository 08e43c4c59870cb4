// The level editor's actor tools: free names, the casts and the placement
// point, insert, copy, scatter and delete, the actor's field, the actor
// property dialog by scripted clicks and typing, and the axis drag loop by
// middle drags on a forced 16 ms timer. Lists, value dialogs, requests and
// the field editor take queued answers.
#include <random>

#include "baseed_rig.h"
#include "zu_eng3d.h"
#include "zu_field.h"

namespace baseedactortest {

using baseedrig::Script;

// The subclass adds nothing of its own. It gives these tests their suite name, and the level they
// all work on is a member of BaseedRig.
class BaseedActor : public baseedrig::BaseedRig {};

// ---- names and casts ----

TEST_F(BaseedActor, TheFreeNameTakesTheFirstNumberNoActorHoldsWhateverTheCase)
{
    const int32_t m = model("tree");
    // held lists the names already in the level, and expected is the name the next actor must get.
    struct Case {
        std::vector<const char*> held;
        const char* expected;
    };
    // Only a whole number right after the prefix takes a slot. In the fourth list Tree0 takes 0 in
    // another case and the bare "tree" takes none, so 1 is free. In the fifth, 0 and 1 are held
    // and "tree2x" does not hold 2. In the last, the far-off 65536 does not move the answer past
    // 3.
    const Case cases[] = {
        {{}, "tree0"},
        {{"tree0", "TREE1"}, "tree2"},
        {{"tree0", "tree2"}, "tree1"},
        {{"Tree0", "tree00", "tree"}, "tree1"},
        {{"tree1", "TREE0", "tree2x", "tree-2", "tre2", "tree+2"}, "tree2"},
        {{"tree0", "tree1", "tree2", "tree65536"}, "tree3"},
    };
    // Only the actor table is emptied between cases, always at index 0 until the count is zero.
    // The model stays, so m remains a valid index for the next list.
    for (const Case& c : cases) {
        while (zu_base_getnbactor(level)) zu_base_deleteactor(level, 0);
        for (const char* n : c.held) actor(n, m);
        char name[512];
        zu_baseed_freeactorname(level, "tree", name);
        EXPECT_STREQ(name, c.expected);
    }
}

TEST_F(BaseedActor, ThePlacementPointFollowsTheCursorTheViewCastTheFloorAndTheCamera)
{
    float x, y, z;
    // No world: the camera itself.
    camera(10.0f, -500.0f, 20.0f);
    zu_baseed_placementpoint(level, &x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({10.0f, -500.0f, 20.0f}));
    floor();
    // Looking ahead along -z over the floor: the view misses, the floor cast
    // under the camera keeps the camera's x and z.
    zu_baseed_placementpoint(level, &x, &y, &z);
    // x and z are compared exactly because they are the camera's own values. y comes out of a cast
    // against the floor, hence the tolerance.
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_NEAR(y, 0.0f, 1.5f);
    EXPECT_FLOAT_EQ(z, 20.0f);
    // Looking down (pitch -2048: the far point lies at +y): the view cast hits.
    camera(30.0f, -500.0f, 40.0f, -2048, 0);
    // A miss must stop the test here, since x, y and z would still hold the previous result and
    // the checks below would read stale numbers.
    ASSERT_EQ(zu_baseed_viewcast(level, &x, &y, &z), 1);
    EXPECT_NEAR(x, 30.0f, 1.5f);
    EXPECT_NEAR(y, 0.0f, 1.5f);
    // The cursor wins for placement, not for the scatter's centre.
    zu_baseed_setcursorpos(7, -8, 9);
    rec().cursorvalid = 1;
    zu_baseed_placementpoint(level, &x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({7.0f, -8.0f, 9.0f}));
    // The same level and cursor through the other function: y is back near 0 instead of -8 and x
    // near 30 instead of 7, so the cursor was ignored.
    zu_baseed_viewpoint(level, &x, &y, &z);
    EXPECT_NEAR(y, 0.0f, 1.5f);
    EXPECT_NEAR(x, 30.0f, 1.5f);
}

// ---- insert, copy, delete ----

TEST_F(BaseedActor, InsertAndCopyGoToTheCursorWithFreeNamesAndOpenTheDialog)
{
    // Models are numbered in the order they are added: oak is 0 and tree is 1. The literal 1 given
    // to actor() and pick() below means tree, and the last check of the test pins that numbering.
    const int32_t oak = model("oak");
    model("tree");
    actor("tree0", 1);
    actor("TREE1", 1, 5.0f, 6.0f, 7.0f);
    zu_actor_setfirstang(at(1), 1, 2, 3);
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "speed", "4", "");
    // The field is handed to the actor and not freed by this test.
    zu_actor_setfield(at(1), field);
    // The heading of 1000 is what the inserted actor must take over as its second angle.
    camera(0.0f, -100.0f, 0.0f, 0, 1000);
    zu_baseed_setcursorpos(100, -20, 300);
    rec().cursorvalid = 1;
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);

    // The script only has to close the property dialog that the insertion opens. The model list
    // before it is answered from the pick queue.
    Script s;
    close(s);
    pick(1);  // "Select model": tree
    run(s, [&] { zu_baseed_insertactor(level); });
    // Fatal on a wrong count, because at(2) is used right after.
    ASSERT_EQ(zu_base_getnbactor(level), 3);
    EXPECT_STREQ(zu_actor_getname(at(2)), "tree2");
    float p[3];
    zu_actor_getfirstpos(at(2), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({100.0f, -20.0f, 300.0f}));
    int32_t a[3];
    zu_actor_getfirstang(at(2), &a[0], &a[1], &a[2]);
    // The dialog took the level camera into the editor camera (heading 0).
    EXPECT_EQ(std::vector<int32_t>(a, a + 3), std::vector<int32_t>({0, 1000, 0}));
    EXPECT_EQ(rec().cameraposx, 1.0f);

    Script s2;
    close(s2);
    // The copy takes its place from the cursor, not the source's 5, 6, 7, but keeps the source's
    // angles 1, 2, 3 rather than the camera's heading. With tree0, TREE1 and tree2 held, its name
    // is tree3.
    run(s2, [&] { zu_baseed_copyactor(level, 1); });
    ASSERT_EQ(zu_base_getnbactor(level), 4);
    EXPECT_STREQ(zu_actor_getname(at(3)), "tree3");
    zu_actor_getfirstpos(at(3), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({100.0f, -20.0f, 300.0f}));
    zu_actor_getfirstang(at(3), &a[0], &a[1], &a[2]);
    EXPECT_EQ(std::vector<int32_t>(a, a + 3), std::vector<int32_t>({1, 2, 3}));
    ASSERT_NE(zu_actor_getfield(at(3)), nullptr);
    // Two actors holding one field pointer would edit each other's keys, so the copy needs a field
    // of its own.
    EXPECT_NE(zu_actor_getfield(at(3)), zu_actor_getfield(at(1)));

    // Cancelled lists and indexes outside the table change nothing.
    pick(-1);
    zu_baseed_insertactor(level);
    // With four actors, 4 is the first index past the end. -2 is outside too, while -1 asks for
    // the actor through a list, which the next queued pick cancels.
    zu_baseed_copyactor(level, 4);
    zu_baseed_copyactor(level, -2);
    pick(-1);
    zu_baseed_copyactor(level, -1);
    zu_baseed_insertactor(nullptr);
    EXPECT_EQ(zu_base_getnbactor(level), 4);
    EXPECT_EQ(oak, 0);
}

TEST_F(BaseedActor, TheDeleteLoopShowsTheRestAndKeepsTheLevelCamera)
{
    const int32_t m = model("crate");
    for (const char* n : {"a", "b", "c"}) actor(n, m);
    // c starts hidden, so a display state of 1 at the end can only come from the delete loop.
    zu_actor_setdisplayoff(at(2));
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    zu_base_setcameraang(level, 4, 5, 6);
    // Each pick counts in the table as it stands by then. 1 removes b and leaves a and c, 0
    // removes a and leaves c, and -1 ends the loop.
    pick(1);
    pick(0);
    pick(-1);
    zu_baseed_deleteactor(level);
    EXPECT_EQ(names(), std::vector<std::string>({"c"}));
    EXPECT_EQ(zu_actor_getdisplaystate(at(0)), 1);
    float p[3];
    int32_t a[3];
    zu_base_getcamerapos(level, &p[0], &p[1], &p[2]);
    zu_base_getcameraang(level, &a[0], &a[1], &a[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(std::vector<int32_t>(a, a + 3), std::vector<int32_t>({4, 5, 6}));
    // An empty queue shows that the loop came back for all three picks and did not stop after a
    // deletion.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
}

// ---- scatter ----

TEST_F(BaseedActor, TheScatterAsksItsQuestionsAndCentresOnTheViewCastWhateverTheCursor)
{
    // A collision radius of 0 keeps the overlap pass out of this test: no distance is below 0 + 0,
    // so the number of copies depends on the floor alone.
    const int32_t m = model("bush", 0.0f);
    actor("bush0", m);
    floor();
    camera(0.0f, -1000.0f, 0.0f, -2048, 0);  // looking down at the floor
    // The cursor is put far outside the scatter's radius. Had it been taken as the centre, the
    // bounds of 200 below would fail.
    zu_baseed_setcursorpos(50000, -50000, 50000);
    rec().cursorvalid = 1;
    // The two integer dialogs share one kind of answer, so the order decides their meaning: first
    // the number of copies, then the radius.
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "5");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "200");
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);  // with collisions
    zu_baseed_copymultipleactor(level, 0);
    ASSERT_EQ(zu_base_getnbactor(level), 6);
    EXPECT_EQ(names(), std::vector<std::string>({"bush0", "bush1", "bush2", "bush3", "bush4", "bush5"}));
    // Index 0 is the source, which the scatter leaves where it is. The copies follow it in the
    // table.
    for (int32_t i = 1; i < 6; ++i) {
        float p[3];
        zu_actor_getfirstpos(at(i), &p[0], &p[1], &p[2]);
        EXPECT_LE(std::abs(p[0]), 200.0f);
        EXPECT_LE(std::abs(p[2]), 200.0f);
        EXPECT_NEAR(p[1], 0.0f, 1.5f) << "on the floor";
        int32_t a[3];
        zu_actor_getfirstang(at(i), &a[0], &a[1], &a[2]);
        EXPECT_TRUE(a[0] == 0 && a[2] == 0 && a[1] >= 0 && a[1] < 8192);
    }
    // The integer dialogs give their start values when cancelled: 10 copies
    // within 1024, here without collisions.
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);
    // The cancelled request means no collisions, so no copy needs a floor under it and all ten
    // stay: 6 + 10 = 16.
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_copymultipleactor(level, 0);
    EXPECT_EQ(zu_base_getnbactor(level), 16);
}

TEST_F(BaseedActor, ScatterEdgeCases)
{
    struct Case {
        const char* name;
        int32_t count, radius, collisions;
        bool world;
        float modelradius;
        int32_t expected;
    };
    // With collisions a copy needs something under it, so in an empty level all eight go again;
    // without them the same level keeps all eight. In the last case the copies are 0 apart, which
    // is less than 10 + 10, so three of the four are dropped.
    const Case cases[] = {
        {"no instance", 0, 1024, 0, true, 0.0f, 0},
        {"collisions over empty space", 8, 1024, 1, false, 0.0f, 0},
        {"without collisions every copy stays", 8, 1024, 0, false, 0.0f, 8},
        // Radius 0 puts every copy on one point away from the source: the
        // newer ones go, the oldest overlaps nothing any more and stays.
        {"every copy on one point", 4, 0, 0, false, 10.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case, so that no model radius, floor or copy carries over. The
        // fixture's pointer is replaced at once because the helpers work on it.
        zu_base_free(level);
        level = zu_base_new();
        const int32_t m = model("rock", c.modelradius);
        actor("rock", m);
        if (c.world) floor();
        EXPECT_EQ(zu_baseed_scatteractor(level, 0, c.count, c.radius, c.collisions, 0.0f, -1000.0f, 0.0f), c.expected);
        // The source counts as well. The returned number and the growth of the table have to
        // agree.
        EXPECT_EQ(zu_base_getnbactor(level), 1 + c.expected);
    }
    // Outside the table, or a null level: nothing.
    EXPECT_EQ(zu_baseed_scatteractor(level, 1, 4, 10, 0, 0.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(zu_baseed_scatteractor(nullptr, 0, 4, 10, 0, 0.0f, 0.0f, 0.0f), 0);
    pick(-1);
    zu_baseed_copymultipleactor(level, -1);
    EXPECT_EQ(zu_base_getnbactor(level), 2);
}

TEST_F(BaseedActor, OfTwoOverlappingCopiesTheNewerGoes)
{
    // A source far away; two copies a radius apart from a scatter of radius
    // 1 that puts both within 4 units of the centre.
    const int32_t m = model("stone", 10.0f);
    actor("stone", m);
    zu_actor_setfirstpos(at(0), 100000.0f, 0.0f, 0.0f);  // the current position too
    // Each coordinate is at most 1 from the centre, so the copies are at most about 3.5 apart,
    // well under 10 + 10. The newer one, stone1, goes. stone0 then has only the source for
    // company, 100000 away, and stays.
    EXPECT_EQ(zu_baseed_scatteractor(level, 0, 2, 1, 0, 0.0f, 0.0f, 0.0f), 1);
    EXPECT_EQ(names(), std::vector<std::string>({"stone", "stone0"}));
}

// The scatter as the rule reads: the free name asked of the whole level for
// every copy, then the same draws, floor casts and overlap pass.
int32_t plainscatter(zu_tbase* level, int32_t index, int32_t count, int32_t radius, int32_t collisions, float cx,
                     float cy, float cz)
{
    // The radius comes from the model's collision cylinder. An actor without a model counts as 0
    // wide.
    auto colradius = [](zu_tactor* a) {
        float h = 0.0f, r = 0.0f;
        if (zu_tmodel* m = zu_actor_getmodel(a)) zu_model_getcolcylinder(m, &h, &r);
        return r;
    };
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i) {
        char name[512];
        // The name is asked for before the copy joins the table, so whatever name the copy arrives
        // with cannot take a number. It is built from the model's name, not the source actor's.
        zu_baseed_freeactorname(level, zu_actor_getmodelname(level, zu_base_getindexedactor(level, index)), name);
        // A copy is appended at the end, so the count before copying is its index.
        const int32_t at = zu_base_getnbactor(level);
        zu_base_copyactor(level, index);
        zu_tactor* copy = zu_base_getindexedactor(level, at);
        zu_actor_setname(copy, name);
        if (collisions) {
            // The order of the draws is part of the rule: x, z, then the heading. Both scatters
            // start from the same seed, so one draw more or less, or two swapped, would shift
            // every later copy.
            float x = cx + float(zu_sys_getsegmentrandom(-radius, radius));
            // y grows downwards, so taking the radius off starts the floor cast above the centre.
            float y = cy - float(radius);
            float z = cz + float(zu_sys_getsegmentrandom(-radius, radius));
            zu_actor_setfirstpos(copy, x, y, z);
            zu_actor_setfirstang(copy, 0, zu_sys_getrandom() & 8191, 0);
            // The cast writes its hit over x, y and z. Only the height is wanted, so x and z are
            // read back from the actor, which still holds the drawn values.
            if (zu_baseed_floorcast(level, &x, &y, &z)) {
                float p[3];
                zu_actor_getfirstpos(copy, &p[0], &p[1], &p[2]);
                zu_actor_setfirstpos(copy, p[0], y, p[2]);
                ++made;
            } else {
                // A copy over nothing goes at once, before the next name is asked for. If it was
                // tree4, the next copy is tree4 again. Its random draws stay spent.
                zu_base_deleteactor(level, at);
            }
        } else {
            // Without collisions the height is drawn too, between x and z, so a copy uses four
            // draws here instead of three.
            const float x = cx + float(zu_sys_getsegmentrandom(-radius, radius));
            const float y = cy + float(zu_sys_getsegmentrandom(-radius, radius));
            const float z = cz + float(zu_sys_getsegmentrandom(-radius, radius));
            zu_actor_setfirstpos(copy, x, y, z);
            zu_actor_setfirstang(copy, 0, zu_sys_getrandom() & 8191, 0);
            ++made;
        }
    }
    // Copies that failed the cast are already gone, so the remaining ones fill the end of the
    // table. With 42 actors and 10 made, they are 32 to 41.
    const int32_t first = zu_base_getnbactor(level) - made;
    // Going from the end drops the newer of two overlapping copies. It also means a deletion only
    // moves entries that have already been judged, so no index still to come changes.
    for (int32_t j = zu_base_getnbactor(level) - 1; j >= first; --j) {
        zu_tactor* copy = zu_base_getindexedactor(level, j);
        bool overlaps = false;
        // A copy is measured against every other actor in the level, not just the other copies,
        // and the count is taken afresh after each deletion. The comparison is strict, so two that
        // exactly touch both stay.
        for (int32_t k = 0, n = zu_base_getnbactor(level); k < n && !overlaps; ++k)
            overlaps = k != j && zu_actor_getactordistance3d(copy, zu_base_getindexedactor(level, k)) <
                                     colradius(copy) + colradius(zu_base_getindexedactor(level, k));
        if (overlaps) {
            zu_base_deleteactor(level, j);
            --made;
        }
    }
    return made;
}

// Each actor's name, first position and first angles, one line each.
std::vector<std::string> actorlines(zu_tbase* level)
{
    std::vector<std::string> out;
    // Lines follow the table's order, so comparing two lists also compares the order and number of
    // the actors.
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
        zu_tactor* a = zu_base_getindexedactor(level, i);
        float p[3];
        int32_t g[3];
        zu_actor_getfirstpos(a, &p[0], &p[1], &p[2]);
        zu_actor_getfirstang(a, &g[0], &g[1], &g[2]);
        char line[700];
        // %a writes a float exactly, so two lines are equal only if the positions match to the
        // last bit. A rounded decimal could hide a small difference.
        std::snprintf(line, sizeof line, "%s %a %a %a %d %d %d", zu_actor_getname(a), double(p[0]), double(p[1]),
                      double(p[2]), g[0], g[1], g[2]);
        out.emplace_back(line);
    }
    return out;
}

TEST_F(BaseedActor, TheScatterNamesPlacesAndDropsAsTheRuleDoesCopyByCopy)
{
    // Levels whose names the scatter's numbering must read as the rule does:
    // gaps, other cases, numbers out of order, written with leading zeros or
    // followed by more text, the model's name as a prefix of other names, a
    // model name ending in digits. The floor reaches 150 round the centre
    // and the scatter 300: copies over nothing go again and free their
    // numbers; radius 40 makes the overlap pass drop some.
    struct Case {
        const char* model;
        std::vector<const char*> held;
    };
    // In the second level 0, 1, 3, 5 and 8 are held, so the copies take 2, 4, 6, 7, 9 and on. For
    // the model oak1 the name oak10 means number 0 and OAK11 number 1, while oak1 itself has no
    // number; the first copy is oak12 and, with oak13 held, the next is oak14.
    const Case cases[] = {
        {"tree", {}},
        {"tree", {"tree0", "TREE1", "tree3", "Tree5", "tree8"}},
        {"tree", {"tree9", "tree2", "TREE0", "tree4", "tree65535", "tree70000", "tree1"}},
        {"tree", {"tree", "trees", "tree1x", "treehouse2", "tree01", "tree007", "Tree-3", "tree 4", "xtree5"}},
        {"Tree", {"tREE0", "TREE2", "tree1", "tree12", "tree11"}},
        {"oak1", {"oak10", "OAK11", "oak1", "oak13", "oak1001"}},
    };
    for (int32_t collisions = 0; collisions < 2; ++collisions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.model) + (collisions ? " with collisions" : " without"));
            std::vector<std::string> result[2];
            int32_t made[2];
            // Side 0 is the scatter under test and side 1 the plain rule. The level is rebuilt for
            // each, so both start from the same tables.
            for (int32_t side = 0; side < 2; ++side) {
                zu_base_free(level);
                level = zu_base_new();
                const int32_t m = model(c.model, 40.0f);
                // The held actors stand at z 5000 and the source at -5000. The scatter reaches
                // 300, so with radii of 40 + 40 only the copies can overlap one another.
                for (const char* n : c.held) actor(n, m, 0.0f, 0.0f, 5000.0f);
                const int32_t source = actor("source", m, 0.0f, 0.0f, -5000.0f);
                zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f, 150.0f)}));
                // Seeded again for each side. Otherwise the second would go on from where the
                // first left the sequence and nothing could match.
                zu_sys_initrandom(11);
                made[side] = side ? plainscatter(level, source, 40, 300, collisions, 0.0f, 0.0f, 0.0f)
                                  : zu_baseed_scatteractor(level, source, 40, 300, collisions, 0.0f, 0.0f, 0.0f);
                result[side] = actorlines(level);
            }
            EXPECT_EQ(made[0], made[1]);
            EXPECT_EQ(result[0], result[1]);
            // Two scatters that both made nothing would also compare equal, so at least one copy
            // has to survive.
            EXPECT_GT(made[0], 0);
        }
}

TEST_F(BaseedActor, TheScatterNamesAsTheRuleDoesOnRandomLevels)
{
    // Levels of random names round one model's name: its number or another
    // text after it, in a random case; the scatter beside the plain rule.
    std::mt19937 rng(2024);
    const char* tails[] = {"", "x", "00", "-1", " ", "s"};
    for (int32_t round = 0; round < 24; ++round) {
        std::vector<std::string> held;
        // 0 to 59 names, with numbers below 80, against 50 copies: the copies have to fill the
        // gaps between held numbers, and names may occur twice.
        const int32_t n = int32_t(rng() % 60);
        for (int32_t i = 0; i < n; ++i) {
            std::string name = "bush";
            for (char& ch : name)
                if (rng() & 1) ch = char(ch - 'a' + 'A');
            // Seven names in eight get a number and one in six a tail, which may be empty. bUsh17
            // followed by "x" gives bUsh17x, and "00" without a number gives a bare bush00.
            if (rng() % 8) name += std::to_string(rng() % 80);
            if (rng() % 6 == 0) name += tails[rng() % 6];
            held.push_back(name);
        }
        // Even rounds run without collisions, odd rounds with them.
        const int32_t collisions = int32_t(round & 1);
        SCOPED_TRACE(round);
        std::vector<std::string> result[2];
        for (int32_t side = 0; side < 2; ++side) {
            zu_base_free(level);
            level = zu_base_new();
            const int32_t m = model("bush", 15.0f);
            for (const std::string& h : held) actor(h.c_str(), m, 0.0f, 0.0f, 5000.0f);
            const int32_t source = actor("source", m, 0.0f, 0.0f, -5000.0f);
            zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f, 200.0f)}));
            zu_sys_initrandom(uint32_t(round + 1));
            if (side) plainscatter(level, source, 50, 300, collisions, 0.0f, 0.0f, 0.0f);
            else zu_baseed_scatteractor(level, source, 50, 300, collisions, 0.0f, 0.0f, 0.0f);
            result[side] = actorlines(level);
        }
        EXPECT_EQ(result[0], result[1]);
    }
}

// ---- the actor's field ----

TEST_F(BaseedActor, AnEditedFieldLeftEmptyIsRemovedAndACopyStaysTheActorsOwn)
{
    const int32_t m = model("npc");
    actor("a", m);
    actor("b", m);
    // The editor closes with nothing added for an actor that had no field, so no empty field may
    // be left on it.
    answer(ZU_WINBOX_DIALOG_FIELDEDITOR, 0);
    zu_baseed_actoreditfield(level, 0);
    EXPECT_EQ(zu_actor_getfield(at(0)), nullptr);
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "hp", "10", "");
    zu_actor_setfield(at(1), field);
    answer(ZU_WINBOX_DIALOG_FIELDEDITOR, 0);
    // Index -1 makes the function ask for the actor in a list first; this answers b.
    pick(1);
    zu_baseed_actoreditfield(level, -1);
    EXPECT_EQ(zu_actor_getfield(at(1)), field) << "a field with a key stays";
    pick(-1);
    zu_baseed_actoreditfield(level, -1);
    zu_baseed_actoreditfield(level, 5);
    // Two editor answers were queued and both were used, one by each edit that reached an actor.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FIELDEDITOR), 0);
}

// ---- the property dialog ----

TEST_F(BaseedActor, TheDialogAppliesTypedValuesAndItsButtons)
{
    const int32_t m = model("guard");
    model("dog");
    actor("guard0", m, 10.7f, -20.2f, -3.9f);
    actor("guard1", m);
    actor("dog0", 1);
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "hp", "10", "");
    zu_actor_setfield(at(0), field);
    floor();

    Script s;
    // The steps run in this order. The x of -25 is in place before the floor is searched, so the
    // floor is found under the new position.
    typeint(s, "Posx", 2, 38, 10, "-25");
    typeint(s, "Angy", 74, 48, 5, "9000");  // clamped to 8191
    typeint(s, "Boundingr", 182, 68, 5, "77");
    button(s, "Find floor", 107, 80);
    // The model has to change before the export. The actor is a dog by then, so its field goes to
    // dog0; exported earlier it would have been matched as a guard.
    button(s, "Modelselect", 274, 38);
    button(s, "Export field", 246, 77);
    close(s);
    pick(1);                             // "Modelselect": dog
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);  // the console window
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    EXPECT_EQ(lines("Number of exported field to actor: 1"), 1);
    float p[3];
    zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
    EXPECT_FLOAT_EQ(p[0], -25.0f);
    EXPECT_NEAR(p[1], 0.0f, 1.5f);
    // The z was never typed, so it keeps its fraction even though other values were.
    EXPECT_FLOAT_EQ(p[2], -3.9f);
    float q[3];
    zu_actor_getpos(at(0), &q[0], &q[1], &q[2]);
    // The dialog moves the current position together with the first one.
    EXPECT_EQ(q[0], p[0]);
    int32_t a[3];
    zu_actor_getfirstang(at(0), &a[0], &a[1], &a[2]);
    EXPECT_EQ(a[1], 8191);
    float b[4];
    zu_actor_getboundingsize(at(0), &b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(b[3], 77.0f);
    EXPECT_EQ(zu_actor_getmodelindex(at(0)), 1);
    // Exported to the dog of the same model and class, not to guard1.
    ASSERT_NE(zu_actor_getfield(at(2)), nullptr);
    EXPECT_NE(zu_actor_getfield(at(2)), field);
    EXPECT_EQ(zu_actor_getfield(at(1)), nullptr);
}

TEST_F(BaseedActor, PosyTypedOnAFractionalPositionKeepsTheTruncatedOthers)
{
    const int32_t m = model("lamp");
    // Fractions of both signs: cutting them off gives 10 and -3, where rounding down would give -4
    // for the last.
    actor("lamp0", m, 10.7f, 20.2f, -3.9f);
    Script s;
    typeint(s, "Posy", 2, 48, 10, "5");
    close(s);
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    float p[3];
    zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
    // The other coordinates keep their floats; the dialog showed 10 and -3.
    EXPECT_FLOAT_EQ(p[0], 10.7f);
    EXPECT_FLOAT_EQ(p[1], 5.0f);
    EXPECT_FLOAT_EQ(p[2], -3.9f);
}

TEST_F(BaseedActor, ExportFieldWithNoMatchingActorPrintsZero)
{
    const int32_t m = model("guard");
    // The only actor in the level is the one being exported from, and it does not count itself.
    actor("guard0", m);
    Script s;
    button(s, "Export field", 246, 77);
    close(s);
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0) << "the console window opened";
    EXPECT_EQ(lines("Number of exported field to actor: 0"), 1);
}

TEST_F(BaseedActor, GotoCameraLocateAndCursorCast)
{
    const int32_t m = model("box");
    actor("box0", m, 1.0f, 2.0f, 3.0f);
    zu_base_setcamerapos(level, 100.0f, -200.0f, 300.0f);
    zu_base_setcameraang(level, 0, 512, 0);
    // The blocks below share one actor, and each starts from the position the one before left:
    // first the level camera's, then the cursor's.
    zu_baseed_setcursorpos(-5, -6, -7);
    rec().cursorvalid = 1;
    {
        Script s;
        button(s, "Goto camera", 56, 80);
        close(s);
        run(s, [&] { zu_baseed_actorproperty(level, 0); });
        float p[3];
        zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
        EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({100.0f, -200.0f, 300.0f}));
    }
    {
        Script s;
        button(s, "Cursor cast", 154, 80);
        close(s);
        run(s, [&] { zu_baseed_actorproperty(level, 0); });
        float p[3];
        zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
        EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({-5.0f, -6.0f, -7.0f}));
    }
    {
        // Without the cursor and without a world, nothing moves.
        rec().cursorvalid = 0;
        Script s;
        button(s, "Cursor cast", 154, 80);
        close(s);
        run(s, [&] { zu_baseed_actorproperty(level, 0); });
        float p[3];
        zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
        EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({-5.0f, -6.0f, -7.0f}));
    }
    {
        // Locate works the other way round: the actor stays and the level camera goes to it.
        Script s;
        button(s, "Locate", 205, 80);
        close(s);
        run(s, [&] { zu_baseed_actorproperty(level, 0); });
        float c[3];
        zu_base_getcamerapos(level, &c[0], &c[1], &c[2]);
        EXPECT_EQ(std::vector<float>(c, c + 3), std::vector<float>({-5.0f, -6.0f, -7.0f}));
    }
}

// ---- the axis drag loop ----

TEST_F(BaseedActor, MoveXWithTheMiddleHeldOverThreeFramesMovesByThirty)
{
    const int32_t m = model("cart");
    actor("cart0", m, 100.0f, 0.0f, 0.0f);
    Script s;
    button(s, "Move", 2, 80);
    // Three frames of 10 with the middle button held give 100 + 30 = 130. Key 27, Escape, leaves
    // the drag loop, and the close that follows is for the dialog.
    s.middle(3, 10).at(0, 0, 2).key(27);
    close(s);
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    float p[3];
    zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({130.0f, 0.0f, 0.0f}));
    EXPECT_EQ(zu_eng3d_isinstalled(), 0) << "the loop took its 3D engine down";
    EXPECT_EQ(zu_baseed_geteditmode(), 0);
}

TEST_F(BaseedActor, WithNoAxisTickedTheLoopNeverMovesButTheViewFlies)
{
    const int32_t m = model("cart");
    actor("cart0", m, 100.0f, 0.0f, 0.0f);
    zu_base_setcamerapos(level, 0.0f, 0.0f, 0.0f);
    Script s;
    // One click on each box takes its tick away, which leaves the loop no axis to move along.
    check(s, "Move x", 135, 38, 1);
    check(s, "Move y", 135, 48, 2);
    check(s, "Move z", 135, 58, 4);
    button(s, "Move", 2, 80);
    // The drag is tried twice, the second time after the x key, because a key must not bring back
    // an axis that is not ticked. The left button is held only after that.
    s.middle(3, 10).at(0, 0).key('x').middle(2, 10).move(0, 0, true).key(27);
    close(s);
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    float p[3];
    zu_actor_getfirstpos(at(0), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({100.0f, 0.0f, 0.0f}));
    // The left button flew the camera forward (-z): speed 16 x 16 ms / 16.
    float c[3];
    zu_base_getcamerapos(level, &c[0], &c[1], &c[2]);
    EXPECT_LT(c[2], -1.0f);
}

TEST_F(BaseedActor, RotateTurnsTheChosenAngleAndKeysPickTheAxis)
{
    const int32_t m = model("cart");
    actor("cart0", m);
    Script s;
    button(s, "Rotate", 25, 80);
    // y picks the axis before the drag starts. Two frames of 100 turn the second angle by 200 and
    // leave the others at 0.
    s.key('y').middle(2, 100).at(0, 0).key(27);
    close(s);
    run(s, [&] { zu_baseed_actorproperty(level, 0); });
    int32_t a[3];
    zu_actor_getfirstang(at(0), &a[0], &a[1], &a[2]);
    EXPECT_EQ(std::vector<int32_t>(a, a + 3), std::vector<int32_t>({0, 200, 0}));
}

TEST_F(BaseedActor, TheDragStatesMoveOnOverTheAllowedAxes)
{
    struct Case {
        int32_t axes, state, next;
    };
    // The search goes x, y, z and round to x, skipping axes that are not allowed. With x and z
    // only, x moves on past y to z; with y only, z passes x and ends on y.
    const Case cases[] = {
        {7, ZU_BASEED_DRAGX, ZU_BASEED_DRAGYCHOSEN},
        {7, ZU_BASEED_DRAGZ, ZU_BASEED_DRAGXCHOSEN},
        {ZU_BASEED_AXISX | ZU_BASEED_AXISZ, ZU_BASEED_DRAGX, ZU_BASEED_DRAGZCHOSEN},
        // Past z, not allowed, to x, still not allowed: none.
        {ZU_BASEED_AXISY, ZU_BASEED_DRAGY, ZU_BASEED_DRAGNONE},
        {ZU_BASEED_AXISY, ZU_BASEED_DRAGNOTHING, ZU_BASEED_DRAGYCHOSEN},
        {ZU_BASEED_AXISY, ZU_BASEED_DRAGZ, ZU_BASEED_DRAGYCHOSEN},
        {0, ZU_BASEED_DRAGNOTHING, ZU_BASEED_DRAGNONE},
        {7, ZU_BASEED_DRAGYCHOSEN, ZU_BASEED_DRAGYCHOSEN},  // a chosen state stays
    };
    for (const Case& c : cases) EXPECT_EQ(zu_baseed_dragnextstate(c.state, c.axes), c.next) << c.axes << " " << c.state;
    EXPECT_EQ(zu_baseed_dragfirststate(0), ZU_BASEED_DRAGNONE);
    EXPECT_EQ(zu_baseed_dragfirststate(ZU_BASEED_AXISZ), ZU_BASEED_DRAGZCHOSEN);
    // The first state takes the first allowed axis in the same order, so y comes before z.
    EXPECT_EQ(zu_baseed_dragfirststate(ZU_BASEED_AXISY | ZU_BASEED_AXISZ), ZU_BASEED_DRAGYCHOSEN);
}

}  // namespace baseedactortest
