// The exercise catalogue: what a file's element gives a record, the filing by
// group and type, the table of 151 slots (ids without a slot refused), the
// six breaks and the break each group takes; the disc's own catalogue.
#include <functional>
#include <string>
#include <vector>

#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "WGLocales.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"
#include "zu_str.h"
#include "zu_testkeyfile.h"

namespace {

using QVCheck = std::function<void(QVExerciseManager*)>;

// A null list gives an empty vector, so a comparison through this helper can't tell a missing list
// from an empty one. Checks that care about the difference test the pointer itself against
// nullptr.
std::vector<int32_t> qvIds(QVIdList* list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; list && i < list->getnbcell(); ++i) out.push_back(*(*list)[i]);
    return out;
}

class QVExerciseTest : public QVTest {
protected:
    // The file must be written before getinstance, because the manager takes its records from it
    // when it is first made. A manager left from an earlier call would be returned with its old
    // records, so a second load in the same test needs a reset first.
    QVExerciseManager* load(const std::vector<QVTestExercise>& exercises)
    {
        qvtest_writecatalogue(exercises);
        return zu_singleton<QVExerciseManager>::getinstance();
    }
};

TEST_F(QVExerciseTest, CatalogueEdgeCases)
{
    struct Row {
        const char* what;
        std::vector<QVTestExercise> file;
        QVCheck check;
    } rows[] = {
        {"id 150 against Break1",
         {{150, MUSCLE_ARMS, 0}},
         [](QVExerciseManager* m) {
             // Negative ids share the table with positive ones: id -n uses slot 151 - n, so -1
             // falls on slot 150. The file's record 150 gets there before Break1, and both indices
             // then return it.
             EXPECT_EQ(m->GetExerciseByIndex(-1), m->GetExerciseByIndex(150));
             // The chest's break is looked up as -1, so it too ends at slot 150 and returns the
             // file's exercise instead of Break1.
             EXPECT_EQ(m->GetBreakExercise(MUSCLE_CHEST)->GetID(), 150);
             // Break1 was refused its slot, so it is missing from the break list as well; the
             // other five keep their order.
             EXPECT_EQ(qvIds(m->GetBreakArray()), (std::vector<int32_t>{-2, -3, -4, -5, -6}));
         }},
        {"no type",
         {{5, MUSCLE_THIGHS, 0, {{"-type", ""}}}},
         [](QVExerciseManager* m) {
             QVExercise* e = m->GetExerciseByIndex(5);
             ASSERT_NE(e, nullptr);
             // A record without a type counts as strengthening: it has transitions and is filed in
             // that list of its group.
             EXPECT_EQ(e->GetType(), EXERCISE_STRENGTHENING);
             EXPECT_EQ(e->GetHasTransitions(), 1);
             EXPECT_EQ(qvIds(m->GetExerciseArrayByGroupAndType(MUSCLE_THIGHS, EXERCISE_STRENGTHENING)),
                       (std::vector<int32_t>{5}));
         }},
        {"hasTuto 256, 1 and none",
         {{1, MUSCLE_ARMS, 0, {{"hasTuto", "256"}}}, {2, MUSCLE_ARMS, 0, {{"hasTuto", "1"}}}, {3, MUSCLE_ARMS, 0}},
         [](QVExerciseManager* m) {
             // 256 reads as 0, which is the value of its low byte; a plain test for nonzero would
             // give 1 here.
             EXPECT_EQ(m->GetExerciseByIndex(1)->GetHasTutorial(), 0);
             EXPECT_EQ(m->GetExerciseByIndex(2)->GetHasTutorial(), 1);
             EXPECT_EQ(m->GetExerciseByIndex(3)->GetHasTutorial(), 0);
         }},
        {"difficulty words",
         {{1, MUSCLE_ARMS, 0, {{"difficulty", "hARD"}}},
          {2, MUSCLE_ARMS, 0, {{"difficulty", "medium"}}},
          {3, MUSCLE_ARMS, 0, {{"difficulty", "Hardest"}}},
          {4, MUSCLE_ARMS, 0}},
         [](QVExerciseManager* m) {
             // The words match whatever their case, but only as a whole: "hARD" gives 2, while
             // "Hardest" gives 0, the same as a record with no difficulty.
             EXPECT_EQ(m->GetExerciseByIndex(1)->GetDifficulty(), 2);
             EXPECT_EQ(m->GetExerciseByIndex(2)->GetDifficulty(), 1);
             EXPECT_EQ(m->GetExerciseByIndex(3)->GetDifficulty(), 0);
             EXPECT_EQ(m->GetExerciseByIndex(4)->GetDifficulty(), 0);
         }},
        {"empty stretch list",
         {},
         [](QVExerciseManager* m) {
             // With nothing to list the result is still a list, of zero cells, and the caller has
             // to release it.
             QVIdList* s = m->GetStretchExercises();
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getnbcell(), 0);
             s->free();
             EXPECT_EQ(qvIds(m->GetBreakArray()), (std::vector<int32_t>{-1, -2, -3, -4, -5, -6}));
         }},
        {"stretch list by group, never cardio",
         {{1, MUSCLE_CARDIO, 3}, {2, MUSCLE_BACK, 3}, {3, MUSCLE_SHOULDERS, 1}, {4, MUSCLE_CALVES, 3},
          {5, MUSCLE_SHOULDERS, 0}, {6, MUSCLE_NONE, 3}, {7, 12, 3}},
         [](QVExerciseManager* m) {
             QVIdList* s = m->GetStretchExercises();
             // The order follows the groups, not the ids or the file: shoulders (3), back (2),
             // calves (4). Record 3 is taken though its type is 1, record 5 is left out for its
             // type 0, and record 1 for its cardio group despite type 3.
             EXPECT_EQ(qvIds(s), (std::vector<int32_t>{3, 2, 4}));
             s->free();
             // Groups 10 and 12 join no list, yet their records are there.
             EXPECT_NE(m->GetExerciseByIndex(6), nullptr);
             EXPECT_NE(m->GetExerciseByIndex(7), nullptr);
         }},
        {"group 7",
         {{1, MUSCLE_CARDIO, 0}, {2, MUSCLE_CARDIO, 1}, {3, MUSCLE_CARDIO, 3}},
         [](QVExerciseManager* m) {
             // Cardio has one list for all three types used here, so asking for it by group and
             // type gives null, as do the groups without lists and a group of -1.
             EXPECT_EQ(m->GetExerciseArrayByGroupAndType(MUSCLE_CARDIO, EXERCISE_STRENGTHENING), nullptr);
             EXPECT_EQ(m->GetExerciseArrayByGroupAndType(MUSCLE_CARDIO, EXERCISE_STRETCHING), nullptr);
             EXPECT_EQ(m->GetExerciseArrayByGroupAndType(MUSCLE_NONE, EXERCISE_STRETCHING), nullptr);
             EXPECT_EQ(m->GetExerciseArrayByGroupAndType(MUSCLE_BREAKS, EXERCISE_STRETCHING), nullptr);
             EXPECT_EQ(m->GetExerciseArrayByGroupAndType(eMuscleGroup(-1), EXERCISE_STRETCHING), nullptr);
             EXPECT_EQ(qvIds(m->GetCardioArray()), (std::vector<int32_t>{1, 2, 3}));
         }},
        // Ids without a slot are refused with a console line; a shared slot
        // keeps its first record.
        {"ids 0 and 151",
         {{0, MUSCLE_ARMS, 0}, {151, MUSCLE_ARMS, 0}, {-151, MUSCLE_ARMS, 0}, {1, MUSCLE_ARMS, 0},
          {-150, MUSCLE_CHEST, 0}, {9, MUSCLE_ARMS, 0, {{"-id", ""}}}},
         [](QVExerciseManager* m) {
             EXPECT_EQ(m->GetExerciseByIndex(0), nullptr);
             EXPECT_EQ(m->GetExerciseByIndex(151), nullptr);
             EXPECT_EQ(m->GetExerciseByIndex(-151), nullptr);
             EXPECT_EQ(m->GetExerciseByIndex(1000), nullptr);
             EXPECT_EQ(m->GetExerciseByIndex(-1000), nullptr);
             EXPECT_EQ(m->GetExerciseByIndex(1)->GetID(), 1);
             // Id -150 maps to slot 1 (151 - 150), already held by record 1, so the lookup returns
             // that record and not the chest one.
             EXPECT_EQ(m->GetExerciseByIndex(-150)->GetID(), 1);
             // A refused record must not reach the lists either, or they would hold ids that no
             // lookup can resolve.
             EXPECT_EQ(qvIds(m->GetExerciseArrayByGroupAndType(MUSCLE_ARMS, EXERCISE_STRENGTHENING)),
                       (std::vector<int32_t>{1}));
             // The space after the number ends it, so a longer id starting with the same digits
             // can't satisfy the check.
             EXPECT_TRUE(zu_test_logged("exercise id 0 "));
             EXPECT_TRUE(zu_test_logged("exercise id 151 "));
             EXPECT_TRUE(zu_test_logged("exercise id -151 "));
         }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs a new manager; without the reset, records of the row before would still
        // hold their slots.
        zu_test_resetall();
        QVExerciseManager* m = load(r.file);
        ASSERT_NE(m, nullptr);
        // An ASSERT that fails inside a check leaves only that lambda, so the remaining rows still
        // run.
        r.check(m);
    }
}

// Every attribute of an element into its record, with the name id made of the
// id; the breaks' fixed records; the break of every group.
TEST_F(QVExerciseTest, RecordsAndBreaks)
{
    QVExerciseManager* m = load({{42, MUSCLE_ABDOMINALS, 3,
                                  {{"descexo", "DESC42"}, {"didac", "DIDAC42"}, {"introexo", "INTRO42"},
                                   {"correcexo", "CORREC42"}, {"tipsexo", "TIP42"}, {"cheersexo", "CHEERS42"},
                                   {"position", "2"}, {"difficulty", "Medium"}, {"hasTuto", "1"}}}});
    QVExercise* e = m->GetExerciseByIndex(42);
    ASSERT_NE(e, nullptr);
    char out[ZU_STR_SIZE];
    EXPECT_STREQ(e->GetNameID(), "NAMEEXO42");
    // These getters write into the caller's buffer, and each call overwrites the last, so every
    // result is compared before the next call.
    e->GetDescription(out);
    EXPECT_STREQ(out, "DESC42");
    e->GetCorrecID(out);
    EXPECT_STREQ(out, "CORREC42");
    e->GetTipID(out);
    EXPECT_STREQ(out, "TIP42");
    e->GetCheersID(out);
    EXPECT_STREQ(out, "CHEERS42");
    EXPECT_STREQ(e->GetAnimationFile(), "ANIM42");
    EXPECT_EQ(e->GetMuscleGroup(), MUSCLE_ABDOMINALS);
    EXPECT_EQ(e->GetType(), EXERCISE_STRETCHING);
    EXPECT_EQ(e->GetHasTransitions(), 0);
    EXPECT_EQ(e->GetPosition(), POSITION_STEPS);
    EXPECT_TRUE(e->GetHasMoving());
    EXPECT_EQ(e->GetDifficulty(), 1);
    EXPECT_EQ(e->GetHasTutorial(), 1);
    // GetDidac 3: the prefix, "_" and the number; 0 when the table lacks it
    // (and without any localisation at all).
    EXPECT_EQ(e->GetDidac(out, 3), 0);
    EXPECT_STREQ(out, "DIDAC42_3");
    // The first GetDidac ran with no WGLocales at all, this one runs with an instance that lacks
    // the text. Both return 0 yet still leave the composed id in the buffer.
    zu_singleton<WGLocales>::getinstance();
    EXPECT_EQ(e->GetDidac(out, 3), 0);
    EXPECT_STREQ(out, "DIDAC42_3");

    for (int32_t i = 1; i <= 6; ++i) {
        QVExercise* b = m->GetExerciseByIndex(-i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetNameID(), "Break" + std::to_string(i));
        EXPECT_STREQ(b->GetAnimationFile(), QVDisc::kBreakAnimations[i - 1]);
        EXPECT_EQ(b->GetMuscleGroup(), MUSCLE_BREAKS);
        EXPECT_EQ(b->GetType(), EXERCISE_BREAK);
        EXPECT_EQ(b->GetPosition(), POSITION_STANDING);
        EXPECT_EQ(b->GetHasTransitions(), 0);
        EXPECT_EQ(b->GetHasTutorial(), 0);
    }
    // Indexed by group number. Break2 serves none of the twelve groups.
    const int32_t breakOf[12] = {-3, -4, -6, -1, -5, -5, -6, -4, -6, -5, -4, -4};
    for (int32_t g = 0; g < 12; ++g) EXPECT_EQ(m->GetBreakExercise(eMuscleGroup(g))->GetID(), breakOf[g]) << g;
    // A group outside the table gets Break4 rather than null.
    EXPECT_EQ(m->GetBreakExercise(eMuscleGroup(99))->GetID(), -4);

    // A record filed twice: the second refused and left to its caller.
    QVExercise twin;
    // The twin lives on the stack, so a manager that kept it would be left with a dangling
    // pointer.
    twin.Init(42);
    EXPECT_EQ(m->AddExercise(&twin), 0);
    EXPECT_EQ(m->AddExercise(nullptr), 0);
}

// The constructor's and Init's defaults.
TEST_F(QVExerciseTest, NewRecordDefaults)
{
    QVExercise e;
    EXPECT_EQ(e.GetID(), 0);
    EXPECT_EQ(e.GetMuscleGroup(), MUSCLE_BREAKS);
    EXPECT_EQ(e.GetPosition(), POSITION_STANDING);
    EXPECT_EQ(e.GetDifficulty(), 0);
    e.SetDifficulty("EASY");
    EXPECT_EQ(e.GetDifficulty(), 0);
    // 600 characters are cut to 511, which leaves room for the terminator in 512 bytes.
    const std::string longName(600, 'A');
    e.SetAnimationFile(longName.c_str());
    EXPECT_EQ(std::string(e.GetAnimationFile()), longName.substr(0, 511));
    // Init also clears what was set before it, so it has to come before the setters.
    e.Init(7);
    EXPECT_EQ(e.GetID(), 7);
    EXPECT_STREQ(e.GetAnimationFile(), "");
}

class QVExerciseDiscTest : public QVDiscTest {};

// The disc's catalogue: its exercises are filed and each one is reachable by
// its id through its lists; the six breaks come after.
TEST_F(QVExerciseDiscTest, DiscCatalogueLoads)
{
    QVExerciseManager* m = zu_singleton<QVExerciseManager>::getinstance();
    ASSERT_NE(m, nullptr);
    int32_t filed = 0;
    // (Slots 145 to 150 hold the breaks -6 to -1, ids the file does not use.)
    for (int32_t id = 1; id <= kQVExerciseMaxId; ++id)
        if (QVExercise* e = m->GetExerciseByIndex(id); e && e->GetID() > 0) {
            // Slots 145 to 150 return breaks, whose negative ids the condition skips; only the
            // file's records are counted.
            ++filed;
            EXPECT_EQ(e->GetID(), id);
            EXPECT_NE(e->GetAnimationFile()[0], 0);
        }
    EXPECT_GT(filed, 20);
    EXPECT_GE(m->GetCardioArray()->getnbcell(), 3);
    // Six breaks also means that no exercise of the file took one of their slots.
    EXPECT_EQ(m->GetBreakArray()->getnbcell(), 6);
    // Cardio is counted here because the loop below gets null for its group, so nothing is counted
    // twice.
    int32_t listed = m->GetCardioArray()->getnbcell();
    for (int32_t g = 0; g < 10; ++g)
        for (int32_t t : {0, 3})
            if (QVIdList* l = m->GetExerciseArrayByGroupAndType(eMuscleGroup(g), eExerciseType(t))) listed += l->getnbcell();
    // Not an equality: a record whose group has no list is filed in the table but never listed.
    EXPECT_LE(listed, filed);
}

}  // namespace
