// The menus' table against the disc's checked names: every callback name of
// QVDisc::kCallbacks in its order with one function each, "WkLevelCallback"
// registered twice with the same function and nothing else twice, and the
// 29 state names of QVDisc::kStateNames in their order, each making a state
// of its own class; the way-in screens' rows bound to their own members.
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>

#include "QVDiscNames.h"
#include "QVMenuStates.h"
#include "QVMenuTable.h"
#include "QVStateFactory.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"

namespace {

using QVChooseTableTest = QVTest;

}  // namespace

// Two positions move through the check: i over the table's rows and disc over the disc's names.
// Only a name's first appearance advances disc, so the repeated row does not shift the comparison
// of those after it.
TEST_F(QVChooseTableTest, CallbacksFollowTheDiscNamesWithTheLevelTwice)
{
    int32_t count = 0;
    const QVMenuCallbackRow* rows = QVMenuTable_GetCallbacks(&count);
    ASSERT_EQ(count, int32_t(std::size(QVDisc::kCallbacks)) + 1);
    // Keyed by std::string, so names are counted by their text and not by their pointer.
    std::map<std::string, int32_t> seen;
    size_t disc = 0;
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].name);
        ASSERT_NE(rows[i].callback, nullptr);
        // A new name starts at 0 and becomes 1 here, so 2 marks the repeat. A third row of one
        // name would go on to the name comparison below.
        if (++seen[rows[i].name] == 2) {
            // The repeat: right after the first, the same function.
            EXPECT_STREQ(rows[i].name, "WkLevelCallback");
            // Keeps rows[i - 1] inside the table.
            ASSERT_GT(i, 0);
            EXPECT_STREQ(rows[i - 1].name, rows[i].name);
            EXPECT_EQ(rows[i - 1].callback, rows[i].callback);
            continue;
        }
        // Guards the index below: with one row more than names, a table without a repeat would
        // reach its last row with disc already at the end.
        ASSERT_LT(disc, std::size(QVDisc::kCallbacks));
        EXPECT_STREQ(rows[i].name, QVDisc::kCallbacks[disc]);
        ++disc;
    }
    // Catches a name left out: two repeats among the N + 1 rows would leave disc at N - 1.
    EXPECT_EQ(disc, std::size(QVDisc::kCallbacks));
    for (const auto& [name, n] : seen) EXPECT_EQ(n, name == "WkLevelCallback" ? 2 : 1) << name;

    const std::map<std::string, WGEventCallback> builtRows = {
        {"NextButtonCallback", &QVMenuStateAdvice::NextButtonCallback},
        {"TypeSeanceCallback", &QVMenuStateAdvice::TypeSeanceCallback},
        {"WkTypeCallback", &QVMenuStateChooseWorkout::WkTypeCallback},
        {"WkLevelCallback", &QVMenuStateChooseWorkout::WkLevelCallback},
        {"RecomButtonCallback", &QVMenuStateChooseWorkout::RecomButtonCallback},
        {"TimeButtonCallback", &QVMenuStateChooseWorkout::TimeButtonCallback},
        {"ValidateWorkout", &QVMenuStateChooseWorkout::ValidateWorkout},
        {"PlusMinusCallback", &QVMenuStateChooseExercise::PlusMinusCallback},
        {"RecomButtonCallback2", &QVMenuStateChooseExercise::RecomButtonCallback2},
        {"ValidateExos", &QVMenuStateChooseExercise::ValidateExos},
        {"RoomCallback", &QVMenuStateChooseRoom::RoomCallback},
        {"ChooseRoomPrevious", &QVMenuStateChooseRoom::ChooseRoomPrevious},
        {"MusicItemCallback", &QVMenuStateMusicRoom::MusicItemCallback},
        {"MusicPlayerCallback", &QVMenuStateMusicRoom::MusicPlayerCallback},
        {"MusicNextPrevCallback", &QVMenuStateMusicRoom::MusicNextPrevCallback},
        {"SelectChore", &QVMenuStateChooseChore::SelectChore},
        {"SelectNbPlayers", &QVMenuStateChooseChore::SelectNbPlayers},
        {"ValidateChore", &QVMenuStateChooseChore::ValidateChore},
    };
    // Walking the rows checks both level rows against the one map entry; rows whose name the map
    // lacks are passed over.
    for (int32_t i = 0; i < count; ++i)
        if (auto it = builtRows.find(rows[i].name); it != builtRows.end()) {
            EXPECT_EQ(rows[i].callback, it->second) << rows[i].name;
        }
}

TEST_F(QVChooseTableTest, StatesFollowTheDiscNames)
{
    int32_t count = 0;
    const QVMenuStateRow* rows = QVMenuTable_GetStates(&count);
    ASSERT_EQ(count, int32_t(std::size(QVDisc::kStateNames)));
    // The fixed number still fails if the table and the name list change length together.
    ASSERT_EQ(count, 29);
    QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstance();
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_STREQ(rows[i].name, QVDisc::kStateNames[i]);
        // Registers into the shared factory, which the GetState calls below rely on.
        EXPECT_EQ(rows[i].registerState(factory, rows[i].name), 1) << rows[i].name;
    }
    // Holds pointers because std::type_info cannot be copied.
    const std::map<std::string, const std::type_info*> built = {
        {"Advice", &typeid(QVMenuStateAdvice)},
        {"ChooseWorkout", &typeid(QVMenuStateChooseWorkout)},
        {"ChooseExercise", &typeid(QVMenuStateChooseExercise)},
        {"ChooseRoom", &typeid(QVMenuStateChooseRoom)},
        {"MusicRoom", &typeid(QVMenuStateMusicRoom)},
        {"ChooseChore", &typeid(QVMenuStateChooseChore)},
    };
    for (const auto& [name, type] : built) {
        QVState* state = factory->GetState(name.c_str());
        // Must stop here on null, since typeid of a dereferenced null pointer throws.
        ASSERT_NE(state, nullptr) << name;
        // Compares the object's exact class, so a class derived from the expected one would fail
        // too.
        EXPECT_EQ(typeid(*state), *type) << name;
        // The test owns the state it got and frees it before asking for the next.
        delete state;
    }
}
