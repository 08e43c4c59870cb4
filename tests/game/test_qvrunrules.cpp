// The exercise run's coaching and summary rules, as tables: the rhythm,
// amplitude and final-word decisions of the tip chains, the calorie bubbles'
// sprites, the list cells' icons, the grade, the history's tiers and
// regularity, and the summary's bounded texts.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "QVExercise.h"
#include "QVWorkoutStateRun.h"
#include "qvtest_fixture.h"

namespace {

using QVRulesRun = QVWorkoutStateRun;

std::u16string qvrulesText(const char16_t* s)
{
    return s ? std::u16string(s) : std::u16string();
}

}  // namespace

TEST(QVRunRules, RhythmCheckByTurningPoints)
{
    const struct {
        int32_t coach, player, right;
    } rows[] = {
        {10, 7, 1},   // d 3, 30 %
        {10, 5, 0},   // 50 %
        {10, 6, 1},   // exactly 40 %
        {50, 30, 1},  // the table square root of 400 gives 16: 32 %
        {10, 10, 0},  // an exact match takes the correction
        {0, 0, 0},    // no coach point: not a number
        {0, 4, 0},    // no coach point: infinite
        {10, 13, 1},  // more player points than coach points
        {3, 9, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(QVRulesRun::IsRythmRight(r.coach, r.player), r.right) << r.coach << " against " << r.player;
}

TEST(QVRunRules, AmplitudeVerdicts)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float ratio;
        int32_t idle;
        int32_t verdict;
    } rows[] = {
        {inf, 0, QVRulesRun::AMPLI_TOO_MUCH},     // a coach without turning points
        {nan, 0, QVRulesRun::AMPLI_TOO_LITTLE},   // fails both comparisons
        {40.5f, 100, QVRulesRun::AMPLI_TOO_MUCH}, // too much whatever the idle count
        {40.0f, 0, QVRulesRun::AMPLI_RIGHT},      // strictly above 40 is too much
        {1.0f, 29, QVRulesRun::AMPLI_RIGHT},
        {1.0f, 30, QVRulesRun::AMPLI_TOO_LITTLE}, // 30 idle frames: too little whatever the ratio
        {0.2f, 0, QVRulesRun::AMPLI_TOO_LITTLE},  // strictly above 0.2 is right
        {0.0f, 0, QVRulesRun::AMPLI_TOO_LITTLE},
        {-inf, 0, QVRulesRun::AMPLI_TOO_LITTLE},
    };
    for (const auto& r : rows)
        EXPECT_EQ(QVRulesRun::AmpliVerdict(r.ratio, r.idle), r.verdict) << r.ratio << " idle " << r.idle;
}

TEST(QVRunRules, FinalWordOfTheChain)
{
    const struct {
        float score;
        int32_t idle;
        const char* correc;
        QVRulesRun::eTipType type;
        const char* text;
    } rows[] = {
        {1.5f, 0, "CORREC", QVRulesRun::TIP_CHEERS, "CHEERS"},
        {0.21f, 59, "CORREC", QVRulesRun::TIP_CHEERS, "CHEERS"},
        {1.5f, 60, "CORREC", QVRulesRun::TIP_CORRECTION, "CORREC"},  // from 60 idle frames never a cheer
        {0.2f, 0, "CORREC", QVRulesRun::TIP_CORRECTION, "CORREC"},
        {0.0f, 0, "DEFAULT", QVRulesRun::TIP_ADVICE, "TIP"},
        {0.0f, 0, "DeFaUlT", QVRulesRun::TIP_ADVICE, "TIP"},          // any mix of case
        {0.0f, 0, "DEFAULTS", QVRulesRun::TIP_CORRECTION, "DEFAULTS"},
        {0.0f, 0, "", QVRulesRun::TIP_CORRECTION, ""},                // empty: the chain ends
    };
    for (const auto& r : rows) {
        const char* text = nullptr;
        EXPECT_EQ(QVRulesRun::ConfortTip(r.score, r.idle, "CHEERS", r.correc, "TIP", &text), r.type) << r.correc;
        EXPECT_STREQ(text, r.text) << r.correc;
    }
}

TEST(QVRunRules, CaloryBubbleSprites)
{
    const char* E = "EmptyField";
    const struct {
        int32_t amount;
        int32_t filled;
        const char* sprites[QVRulesRun::kCaloryBubbles];
    } rows[] = {
        {17, 3, {"BubbleCalory10", "BubbleCalory5", "BubbleCalory2", E, E}},
        {35, 3, {"BubbleCalory20", "BubbleCalory10", "BubbleCalory5", E, E}},
        {42, 1, {"BubbleCalory2", E, E, E, E}},  // from 40 the units only
        {39, 5, {"BubbleCalory20", "BubbleCalory10", "BubbleCalory5", "BubbleCalory2", "BubbleCalory2"}},
        {38, 5, {"BubbleCalory20", "BubbleCalory10", "BubbleCalory5", "BubbleCalory2", "BubbleCalory1"}},
        {20, 1, {"BubbleCalory20", E, E, E, E}},
        {4, 2, {"BubbleCalory2", "BubbleCalory2", E, E, E}},
        {0, 0, {E, E, E, E, E}},
        {-7, 0, {E, E, E, E, E}},
        {1000, 0, {E, E, E, E, E}},
    };
    for (const auto& r : rows) {
        const char* sprites[QVRulesRun::kCaloryBubbles] = {};
        EXPECT_EQ(QVRulesRun::CaloryBubbleSprites(r.amount, sprites), r.filled) << r.amount;
        for (int32_t i = 0; i < QVRulesRun::kCaloryBubbles; ++i) EXPECT_STREQ(sprites[i], r.sprites[i]) << r.amount << " " << i;
    }
}

TEST(QVRunRules, ListCellIcons)
{
    const struct {
        int32_t id, group, type;
        const char* icon;
    } rows[] = {
        {-1, 11, EXERCISE_BREAK, "LittleRelaxIcon"},
        {-1, 3, EXERCISE_STRETCHING, "LittleRelaxIcon"},  // the id first
        {5, 3, EXERCISE_STRETCHING, "StretchIcon"},
        {5, 0, EXERCISE_STRENGTHENING, "EpaulesIcon"},
        {5, 7, EXERCISE_CARDIO, "CardioIcon"},
        {5, 9, EXERCISE_STRENGTHENING, "MolletsIcon"},
        {5, 10, EXERCISE_STRENGTHENING, nullptr},  // no icon: the cell hides it
        {5, 11, EXERCISE_BREAK, nullptr},
    };
    for (const auto& r : rows) {
        QVExercise e;
        e.m_iID = r.id;
        e.m_eMuscleGroup = eMuscleGroup(r.group);
        e.m_eType = eExerciseType(r.type);
        const char* icon = QVRulesRun::ExerciseIcon(&e);
        if (r.icon)
            EXPECT_STREQ(icon, r.icon) << r.id << " " << r.group;
        else
            EXPECT_EQ(icon, nullptr) << r.id << " " << r.group;
    }
    EXPECT_EQ(QVRulesRun::ExerciseIcon(nullptr), nullptr);
    EXPECT_EQ(QVRulesRun::MuscleIcon(-1), nullptr);
    EXPECT_EQ(QVRulesRun::MuscleIcon(12), nullptr);
}

TEST(QVRunRules, GradeThresholdsAreStrict)
{
    const struct {
        int32_t good, evaluations, grade;
        const char* letter;
        const char* sign;
    } rows[] = {
        {10, 10, 8, "BigS", "EmptyField"},
        {91, 100, 8, "BigS", "EmptyField"},
        {9, 10, 7, "BigA", "BigPLusGreen"},  // 90 % is not above 90
        {8, 10, 6, "BigA", "EmptyField"},
        {7, 10, 5, "BigB", "BigPlusYellow"},
        {6, 10, 4, "BigB", "EmptyField"},
        {5, 10, 3, "BigC", "BigPlusOrange"},
        {4, 10, 2, "BigC", "EmptyField"},
        {3, 10, 1, "BigD", "EmptyField"},
        {0, 0, 1, "BigD", "EmptyField"},  // no evaluation made
        {5, 11, 3, "BigC", "BigPlusOrange"},  // a perfect session: one good of two evaluations, plus comfort checks
    };
    for (const auto& r : rows) {
        const char* letter = nullptr;
        const char* sign = nullptr;
        EXPECT_EQ(QVRulesRun::Grade(r.good, r.evaluations, &letter, &sign), r.grade) << r.good << "/" << r.evaluations;
        EXPECT_STREQ(letter, r.letter) << r.good << "/" << r.evaluations;
        EXPECT_STREQ(sign, r.sign) << r.good << "/" << r.evaluations;
    }
}

TEST(QVRunRules, HistoryTiersAndRegularity)
{
    const struct {
        int32_t value, tier;
    } tiers[] = {{0, 0}, {5, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {25, 2}, {29, 2}, {30, 3}, {999, 3}, {-3, 0}};
    for (const auto& t : tiers) EXPECT_EQ(QVRulesRun::Tier(t.value), t.tier) << t.value;

    const struct {
        int32_t good, evaluations, rating;
    } ratings[] = {
        {0, 0, 4},    // equal counts
        {10, 10, 4},
        {5, 10, 3},   // at least half
        {3, 10, 2},   // at least 10 / 4 = 2
        {2, 10, 2},
        {2, 11, 2},   // 11 / 4 = 2
        {1, 10, 0},   // 10 / 5 = 2: below
        {2, 20, 0},   // below 10, 5 and 4
        {4, 20, 1},   // 20 / 5 = 4
        {0, 4, 1},    // 4 / 5 = 0
        {0, 5, 0},
    };
    for (const auto& r : ratings)
        EXPECT_EQ(QVRulesRun::Regularity(r.good, r.evaluations), r.rating) << r.good << "/" << r.evaluations;
}

TEST(QVRunRules, SummaryTextsAreBounded)
{
    char16_t out[QVRulesRun::kSummaryTextSize];
    QVRulesRun::FormatSummaryText(out, QVRulesRun::kSummaryTextSize, 25, u"MN");
    EXPECT_EQ(qvrulesText(out), u"25\tMN");
    QVRulesRun::FormatSummaryText(out, QVRulesRun::kSummaryTextSize, 7, nullptr);
    EXPECT_EQ(qvrulesText(out), u"7\t");

    // A unit longer than the buffer is cut: 63 units and the terminator.
    std::u16string unit(200, u'C');
    char16_t guarded[QVRulesRun::kSummaryTextSize + 8];
    for (char16_t& c : guarded) c = u'#';
    QVRulesRun::FormatSummaryText(guarded, QVRulesRun::kSummaryTextSize, 1000, unit.c_str());
    const std::u16string got = qvrulesText(guarded);
    EXPECT_EQ(got.size(), size_t(QVRulesRun::kSummaryTextSize - 1));
    EXPECT_EQ(got.substr(0, 5), u"1000\t");
    for (int32_t i = QVRulesRun::kSummaryTextSize; i < QVRulesRun::kSummaryTextSize + 8; ++i) EXPECT_EQ(guarded[i], u'#');

    // Tiny buffers keep their terminator.
    char16_t one[1] = {u'x'};
    QVRulesRun::FormatSummaryText(one, 1, 123, u"CAL");
    EXPECT_EQ(one[0], 0);
}
