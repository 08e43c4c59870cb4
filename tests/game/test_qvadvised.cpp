// The advised sets: what the file gives each type and level, where loading
// stops, the repeated pair kept out, and the draws; the disc's own list.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QVAdvisedExercise.h"
#include "QVDiscNames.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"

namespace {

// A level of a written list: its difficulty (as text) and its sets, each
// "num" and four ids.
struct QVTestLevel {
    // Kept as text and written to the file unchecked, so a row can hand the loader a level outside
    // its range, such as "3".
    std::string difficulty;
    // Each inner vector needs at least five values, because the writer reads indexes 0 to 4
    // without checking the size.
    std::vector<std::vector<int32_t>> sets;  // num, exo0..exo3
};
// One category of the list. The same type may appear in several categories, which is how the
// repeated pair is written.
struct QVTestCategory {
    std::string type;
    std::vector<QVTestLevel> levels;
};

// Flattens the nested categories into one list of keys, each name made of the path to its value:
// the second set of the first category's first level has its number under
// "Category0Level0ExerciseSet1num". Every depth also writes a ChildCount key taken from the
// vector's size, so an empty level is written with a count of 0.
void qvtestWriteAdvised(const std::vector<QVTestCategory>& categories)
{
    zu_test_keys keys = {{"ChildCountCategory", std::to_string(categories.size())}};
    for (size_t c = 0; c < categories.size(); ++c) {
        const std::string cp = "Category" + std::to_string(c);
        keys.push_back({cp + "type", categories[c].type});
        keys.push_back({cp + "ChildCountLevel", std::to_string(categories[c].levels.size())});
        for (size_t l = 0; l < categories[c].levels.size(); ++l) {
            const QVTestLevel& level = categories[c].levels[l];
            const std::string lp = cp + "Level" + std::to_string(l);
            keys.push_back({lp + "difficulty", level.difficulty});
            keys.push_back({lp + "ChildCountExerciseSet", std::to_string(level.sets.size())});
            for (size_t s = 0; s < level.sets.size(); ++s) {
                const std::string sp = lp + "ExerciseSet" + std::to_string(s);
                // The number goes out as a full int, so 300 and -1 reach the file whole and any
                // narrowing happens in the loader.
                keys.push_back({sp + "num", std::to_string(level.sets[s][0])});
                for (int x = 0; x < 4; ++x) keys.push_back({sp + "exo" + std::to_string(x), std::to_string(level.sets[s][1 + x])});
            }
        }
    }
    zu_test_writekeyfile(std::string(QVDisc::kAdvisedList) + ".cfgb", keys);
}

// Builds a set with four consecutive ids: qvSet(2, 20) gives {2, 20, 21, 22, 23}.
std::vector<int32_t> qvSet(int32_t num, int32_t first) { return {num, first, first + 1, first + 2, first + 3}; }

class QVAdvisedTest : public QVTest {};

// Each row writes its own list, then runs its check twice: on the newly obtained instance and
// again after an explicit reload.
TEST_F(QVAdvisedTest, ListEdgeCases)
{
    struct Row {
        const char* what;
        std::vector<QVTestCategory> file;
        // A negative value means that no file is written; the reload is then expected to answer 0,
        // the same as for a load that stopped.
        int32_t loaded;  // LoadExercisesSets' answer
        std::function<void(QVAdvisedExercise*)> check;
    } rows[] = {
        {"three sets",
         {{"5", {{"1", {qvSet(1, 10), qvSet(2, 20), qvSet(3, 30)}}}}},
         1,
         [](QVAdvisedExercise* a) {
             EXPECT_EQ(a->Count(ADVISED_CHEST, LEVEL_INTERMEDIATE), 3);
             std::set<AdvisedExercise*> drawn;
             // With three sets drawn evenly, 300 draws miss one of them with a chance of about 3 *
             // (2/3)^300, which is practically nil. Comparing whole sets also rejects a null or an
             // entry from elsewhere.
             for (int32_t i = 0; i < 300; ++i) drawn.insert(a->GetRandomAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE));
             EXPECT_EQ(drawn, (std::set<AdvisedExercise*>{a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, 0),
                                                          a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, 1),
                                                          a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, 2)}));
             AdvisedExercise* second = a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, 1);
             EXPECT_EQ(second->m_uNumber, 2);
             EXPECT_EQ(second->m_aExerciseIds[0], 20);
             EXPECT_EQ(second->m_aExerciseIds[3], 23);
             // The index must be below the count: 3 is the first one past the end, and it answers
             // null just as -1 does.
             EXPECT_EQ(a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, 3), nullptr);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_CHEST, LEVEL_INTERMEDIATE, -1), nullptr);
         }},
        {"type 11 stops before its levels",
         {{"0", {{"0", {qvSet(1, 10)}}}}, {"11", {{"0", {qvSet(2, 20)}}}}, {"1", {{"0", {qvSet(3, 30)}}}}},
         0,
         [](QVAdvisedExercise* a) {
             // A stopped load keeps what it had already read: type 0 stays, while the valid type 1
             // after the bad category is never reached.
             EXPECT_EQ(a->Count(ADVISED_CARDIO, LEVEL_BEGINNER), 1);
             EXPECT_EQ(a->Count(ADVISED_STRETCHING, LEVEL_BEGINNER), 0);
             EXPECT_EQ(a->Count(eAdvisedType(11), LEVEL_BEGINNER), 0);
         }},
        {"type -1 stops", {{"-1", {{"0", {qvSet(2, 20)}}}}}, 0,
         [](QVAdvisedExercise* a) { EXPECT_EQ(a->Count(ADVISED_CARDIO, LEVEL_BEGINNER), 0); }},
        {"difficulty 3 stops",
         {{"2", {{"0", {qvSet(1, 10)}}, {"3", {qvSet(2, 20)}}, {"1", {qvSet(3, 30)}}}}},
         0,
         [](QVAdvisedExercise* a) {
             // The bad level ends the whole load and is not merely skipped, so the valid level 1
             // behind it stays empty.
             EXPECT_EQ(a->Count(ADVISED_SHOULDERS, LEVEL_BEGINNER), 1);
             EXPECT_EQ(a->Count(ADVISED_SHOULDERS, LEVEL_INTERMEDIATE), 0);
         }},
        // No sets: nothing to draw.
        {"level without sets", {{"3", {{"2", {}}}}}, 1,
         [](QVAdvisedExercise* a) {
             EXPECT_EQ(a->Count(ADVISED_ARMS, LEVEL_ADVANCED), 0);
             EXPECT_EQ(a->GetRandomAdvExercise(ADVISED_ARMS, LEVEL_ADVANCED), nullptr);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_ARMS, LEVEL_ADVANCED, 0), nullptr);
             // A type or level out of range answers null, like an empty pair.
             EXPECT_EQ(a->GetRandomAdvExercise(eAdvisedType(11), LEVEL_BEGINNER), nullptr);
             EXPECT_EQ(a->GetRandomAdvExercise(ADVISED_ARMS, eLevel(3)), nullptr);
         }},
        {"num 300", {{"10", {{"0", {qvSet(300, 10), qvSet(-1, 20)}}}}}, 1,
         [](QVAdvisedExercise* a) {
             // The number is kept in 8 bits: 300 - 256 = 44, and -1 becomes 255.
             EXPECT_EQ(a->GetAdvExercise(ADVISED_CALVES, LEVEL_BEGINNER, 0)->m_uNumber, 44);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_CALVES, LEVEL_BEGINNER, 1)->m_uNumber, 255);
         }},
        // A ninth set stops: the first eight stay.
        {"nine sets",
         {{"4", {{"0", {qvSet(1, 10), qvSet(2, 10), qvSet(3, 10), qvSet(4, 10), qvSet(5, 10), qvSet(6, 10),
                        qvSet(7, 10), qvSet(8, 10), qvSet(9, 10)}}}},
          {"6", {{"0", {qvSet(1, 10)}}}}},
         0,
         [](QVAdvisedExercise* a) {
             EXPECT_EQ(a->Count(ADVISED_WAIST, LEVEL_BEGINNER), 8);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_WAIST, LEVEL_BEGINNER, 7)->m_uNumber, 8);
             // The ninth set of type 4 also ends the load for the categories that follow, so type
             // 6 has nothing.
             EXPECT_EQ(a->Count(ADVISED_THIGHS, LEVEL_BEGINNER), 0);
         }},
        // A pair met twice: the repeat is skipped with a console line; the
        // sets after it load.
        {"repeated pair",
         {{"7", {{"1", {qvSet(1, 10), qvSet(2, 20)}}}}, {"7", {{"1", {qvSet(3, 30)}}, {"0", {qvSet(4, 40)}}}}},
         1,
         [](QVAdvisedExercise* a) {
             EXPECT_EQ(a->Count(ADVISED_BUTTOCKS, LEVEL_INTERMEDIATE), 2);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_BUTTOCKS, LEVEL_INTERMEDIATE, 0)->m_aExerciseIds[0], 10);
             EXPECT_EQ(a->GetAdvExercise(ADVISED_BUTTOCKS, LEVEL_INTERMEDIATE, 1)->m_aExerciseIds[0], 20);
             // Only the pair of type and level counts as a repeat: level 0 in the second type 7
             // category still loads.
             EXPECT_EQ(a->Count(ADVISED_BUTTOCKS, LEVEL_BEGINNER), 1);
             EXPECT_TRUE(zu_test_logged("type 7 level 1 met again"));
         }},
        {"no file", {}, -1, [](QVAdvisedExercise* a) {
             for (int32_t t = 0; t < kQVAdvisedTypeCount; ++t)
                 for (int32_t l = 0; l < kQVAdvisedLevelCount; ++l) EXPECT_EQ(a->Count(eAdvisedType(t), eLevel(l)), 0);
         }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rows must not see each other's instance or list; the "no file" row in particular needs
        // the previous row's file gone.
        zu_test_resetall();
        if (r.loaded >= 0) qvtestWriteAdvised(r.file);
        // The file has to be written before this, since the first check runs with no explicit load
        // and expects the sets to be there.
        QVAdvisedExercise* a = zu_singleton<QVAdvisedExercise>::getinstance();
        ASSERT_NE(a, nullptr);
        r.check(a);
        // Loading again reads the same.
        EXPECT_EQ(a->LoadExercisesSets(), r.loaded < 0 ? 0 : r.loaded);
        // A reload must replace the sets and not add to them: the first row still counts 3, not 6.
        r.check(a);
    }
}

class QVAdvisedDiscTest : public QVDiscTest {};

// The disc's list reads whole, with sets for every type and level.
TEST_F(QVAdvisedDiscTest, DiscListLoads)
{
    // No list is written to the work root here, so the one read is the disc's.
    QVAdvisedExercise* a = zu_singleton<QVAdvisedExercise>::getinstance();
    EXPECT_EQ(a->LoadExercisesSets(), 1);
    for (int32_t t = 0; t < kQVAdvisedTypeCount; ++t)
        for (int32_t l = 0; l < kQVAdvisedLevelCount; ++l) {
            EXPECT_GE(a->Count(eAdvisedType(t), eLevel(l)), 1) << t << " " << l;
            EXPECT_NE(a->GetRandomAdvExercise(eAdvisedType(t), eLevel(l)), nullptr);
        }
}

}  // namespace
