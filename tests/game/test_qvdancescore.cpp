// The dance's scoring and its screen, on the dance room's level and the
// disc's dance screen: the score of a move from its turning-point counts,
// the ratings of both players and what they change (points, combos, gauges,
// counts, squares, labels, feedback, sounds), the guest rated by chance,
// calories and their texts; the widgets CreateLogos keeps and how they start,
// a widget missing from the screen file, the target circles over a
// movement, "NextMove", the hologram change (a missing sprite included), the
// feedback cleared early in the next move; the results' time, trophies,
// burgers, texts and grades, the one-player layout and the blinking push-A
// hint.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMotionDetector.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVWorkoutStateDance.h"
#include "WGApp.h"
#include "WGCallbackFactory.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGSprite.h"
#include "qvscene_rig.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_testkeyfile.h"

namespace {

std::u16string qvScoreText(const char16_t* t) { return t ? std::u16string(t) : std::u16string(); }

std::u16string qvScoreWide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string qvScoreSprite(WGWidget* w)
{
    auto* image = dynamic_cast<WGImage*>(w);
    return image && image->GetSprite() ? image->GetSprite()->GetName() : "";
}

// The dance screen's source (data/cfg), optionally without the object of one
// widget, turned into the keys of its compiled element tree.
zu_test_keys qvScoreScreenKeys(const std::string& dropped)
{
    std::ifstream in(ZU_DANCE_SCREEN_SOURCE, std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!dropped.empty()) {
        const size_t at = source.find("name = " + dropped + "\n");
        const size_t begin = at == std::string::npos ? at : source.rfind("Object {", at);
        const size_t end = at == std::string::npos ? at : source.find("\n}\n", at);
        if (begin != std::string::npos && end != std::string::npos) source.erase(begin, end + 3 - begin);
    }
    zu_test_keys keys;
    std::map<std::string, int> counts;    // prefix + element name -> children so far
    std::vector<std::string> prefixes = {""};
    std::vector<std::pair<std::string, std::string>> order;  // (prefix, element) in first-seen order
    std::istringstream lines(source);
    std::string line;
    auto trim = [](std::string s) {
        const size_t b = s.find_first_not_of(" \t\r");
        const size_t e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line == "}") {
            if (prefixes.size() > 1) prefixes.pop_back();
            continue;
        }
        if (line.size() > 2 && line.substr(line.size() - 2) == " {") {
            const std::string element = trim(line.substr(0, line.size() - 2));
            const std::string key = prefixes.back() + "|" + element;
            if (!counts.count(key)) order.push_back({prefixes.back(), element});
            const int index = counts[key]++;
            prefixes.push_back(prefixes.back() + element + std::to_string(index));
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) keys.push_back({prefixes.back() + line.substr(0, eq), line.substr(eq + 3)});
    }
    for (const auto& [prefix, element] : order)
        keys.push_back({prefix + "ChildCount" + element, std::to_string(counts[prefix + "|" + element])});
    return keys;
}

// Three movements over 60 frames: the lead-in (id 0), one move of 30 frames
// (id 1) announced by hologram `sprite`, the end (id 2).
void qvScoreWriteChore(const std::string& sprite, const std::string& next)
{
    zu_test_writekeyfile("config/Workout/DanseChore.cfgb",
                         {{"ChildCountChoregraphy", "1"},
                          {"Choregraphy0name", "Test"},
                          {"Choregraphy0length", "60"},
                          {"Choregraphy0lengthanim", "60"},
                          {"Choregraphy0ChildCountMovement", "3"},
                          {"Choregraphy0Movement0idMove", "0"},
                          {"Choregraphy0Movement0start", "0"},
                          {"Choregraphy0Movement0stop", "10"},
                          {"Choregraphy0Movement0hologramSprite", "Combo0"},
                          {"Choregraphy0Movement1idMove", "1"},
                          {"Choregraphy0Movement1start", "10"},
                          {"Choregraphy0Movement1stop", "40"},
                          {"Choregraphy0Movement1hologramSprite", sprite},
                          {"Choregraphy0Movement2idMove", "2"},
                          {"Choregraphy0Movement2start", "40"},
                          {"Choregraphy0Movement2stop", "60"},
                          {"Choregraphy0Movement2hologramSprite", next}});
}

// Samples of a swinging curve (0 and 10 in turn), or a still one.
void qvScoreFeed(QVMotionDetector& d, int32_t samples, bool still, int32_t stillFrom = 1 << 30)
{
    for (int32_t i = 0; i < samples; ++i) {
        const float v = still || i >= stillFrom ? 0.0f : (i % 2 ? 10.0f : 0.0f);
        d.AddValue(v, v);
    }
}

class QVDanceScoreTest : public QVSceneTest {
protected:
    void SetUp() override
    {
        QVSceneTest::SetUp();
        qvScoreWriteChore("Combo1", "Combo2");
        Open(QVDisc::kDanceRoom);
        Start();
        WGApp_RegisterWidgetClasses();
        zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(
            QVWorkoutStateDance::OnBackPauseButtonCallBack, "OnBackPauseButtonCallBack");
        cookies()->SetPropertyInt("NbPlayers", 2);
        chores()->SetCurrentChore(0);
    }
    void TearDown() override
    {
        delete state;
        state = nullptr;
        QVSceneTest::TearDown();
    }
    // The state with its screen built from the disc's dance screen (Create
    // calls CreateButtons and CreateLogos); Create's result.
    int32_t Create()
    {
        state = new QVWorkoutStateDance();
        WGScreenDesc desc;
        desc.m_sName = "WorkoutScreen";
        desc.m_iUserValue = 0;
        return state->Create(&desc);
    }
    QVWorkoutStateDance* Build()
    {
        EXPECT_EQ(Create(), 1);
        return state;
    }
    // The frame's end only (no 3D drawing): the driver times a 16 ms frame,
    // the time widgets animate by.
    void Tick() { app->Flush(); }
    WGWidget* W(const char* name) { return state->GetWidgetByName(name); }
    static QVCookieManager* cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    static QVDanceMusicManager* chores() { return zu_singleton<QVDanceMusicManager>::getinstance(); }
    static WGSoundManager* sounds() { return zu_singleton<WGSoundManager>::getinstance(); }

    QVWorkoutStateDance* state = nullptr;
};

}  // namespace

TEST(QVDanceScoreRules, ScoreAndRatingOfAMove)
{
    using D = QVWorkoutStateDance;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        int32_t good, nearCount, missed, extra;
        float score;
        D::eRating rating;
    } rows[] = {
        {4, 0, 2, 0, 1.0f, D::RATING_PERFECT},  // 6 / 6 exactly
        {2, 2, 0, 1, 1.04f, D::RATING_PERFECT},
        {0, 4, 1, 0, 0.96f, D::RATING_OK},
        {2, 0, 2, 0, 0.75f, D::RATING_BAD},
        {0, 0, 0, 0, nan, D::RATING_BAD},  // no turning point on either side
        {0, 2, 1, 0, 0.8f, D::RATING_OK},
        {0, 0, 0, 3, -0.2f, D::RATING_BAD},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.good << "," << r.nearCount << "," << r.missed << "," << r.extra);
        const float s = D::GetMoveScore(r.good, r.nearCount, r.missed, r.extra);
        if (std::isnan(r.score))
            EXPECT_TRUE(std::isnan(s));
        else
            EXPECT_NEAR(s, r.score, 1e-6f);
        EXPECT_EQ(D::RateScore(s), r.rating);
    }
    EXPECT_EQ(D::GetMoveScore(4, 0, 2, 0), 1.0f);
}

// Player 1 against the coach with two players: each row feeds both players'
// detectors, checks one move and reads every effect of both ratings.
TEST_F(QVDanceScoreTest, CheckMovementsRatesBothPlayers)
{
    struct Row {
        const char* what;
        int32_t combo[2];
        bool still[2];
        int32_t stillFrom[2];
        bool coachStill;
        int32_t points[2], comboAfter[2], perfect[2], ok[2], succeeded[2];
        float gauge[2];
        const char* sound;  // the one of the three that plays
    } rows[] = {
        {"mimic and still", {0, 0}, {false, true}, {1 << 30, 1 << 30}, false,
         {2000, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 0}, {12.5f, 0.0f}, "PerfectMove"},
        {"combo 4 stays 4, combo 0 stays 0", {4, 0}, {false, true}, {1 << 30, 1 << 30}, false,
         {2000, 0}, {4, 0}, {1, 0}, {0, 0}, {1, 0}, {12.5f, 0.0f}, "PerfectMove"},
        {"still and mimic: bad voiced, player 2 perfect silent", {3, 2}, {true, false}, {1 << 30, 1 << 30}, false,
         {0, 2000}, {2, 3}, {0, 1}, {0, 0}, {0, 1}, {0.0f, 12.5f}, "BadMove"},
        {"half a move: OK", {2, 2}, {false, false}, {18, 18}, false,
         {1000, 1000}, {2, 2}, {0, 0}, {1, 1}, {1, 1}, {9.5f, 9.5f}, "OKMove"},
        {"nothing on either side: bad", {1, 1}, {true, true}, {1 << 30, 1 << 30}, true,
         {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0.0f, 0.0f}, "BadMove"},
    };
    const char* moveSounds[] = {"PerfectMove", "OKMove", "BadMove"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        for (const char* s : moveSounds) sounds()->StopSound(s);
        for (int p = 0; p < 2; ++p) state->m_aiCombo[p] = r.combo[p];
        qvScoreFeed(state->m_aDetectors[QVWorkoutStateDance::kCoachDetector], 30, r.coachStill);
        for (int p = 0; p < 2; ++p) qvScoreFeed(state->m_aDetectors[p], 30, r.still[p], r.stillFrom[p]);
        EXPECT_EQ(state->CheckMovements(), 1);

        EXPECT_EQ(state->m_iNbMovesChecked, 1);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(state->m_aiPoints[p], r.points[p]);
            EXPECT_EQ(state->m_aiCombo[p], r.comboAfter[p]);
            EXPECT_EQ(state->m_aMoveCounts[p].m_iPerfect, r.perfect[p]);
            EXPECT_EQ(state->m_aMoveCounts[p].m_iOK, r.ok[p]);
            EXPECT_EQ(state->m_abMoveSucceeded[p], r.succeeded[p]);
            EXPECT_EQ(state->m_afGauge[p], r.gauge[p]);
            // Squares 0 to the combo level shown, the others hidden.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ((*state->m_apSquares[p])[i][0]->IsVisible(), i <= r.comboAfter[p] ? 1 : 0) << i;
            EXPECT_EQ(qvScoreText(state->m_apScoreLabels[p]->GetText()), qvScoreWide(std::to_string(r.points[p])));
            const Color c = state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_POS]->GetColor();
            EXPECT_EQ(c.red, r.succeeded[p] ? 111 : 196);
            EXPECT_EQ(c.green, r.succeeded[p] ? 196 : 0);
            EXPECT_EQ(state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_ALPHA]->IsVisible(), 1);
            // Restarted for the next move.
            EXPECT_EQ(state->m_aDetectors[p].GetNbValues(), 0);
        }
        EXPECT_EQ(state->m_aDetectors[QVWorkoutStateDance::kCoachDetector].GetNbValues(), 0);
        // Only player 1 is voiced.
        for (const char* s : moveSounds) EXPECT_EQ(sounds()->IsPlaying(s), std::string(s) == r.sound ? 1 : 0) << s;
        delete state;
        state = nullptr;
    }
}

// One player: the guest is rated by chance (a quarter perfect, an eighth
// OK), its detector is never read nor restarted, and it stays silent.
TEST_F(QVDanceScoreTest, GuestRatedByChance)
{
    cookies()->SetPropertyInt("NbPlayers", 1);
    Build();
    zu_sys::initrandom(93);
    qvScoreFeed(state->m_aDetectors[1], 7, false);
    constexpr int32_t kMoves = 16000;
    for (int32_t i = 0; i < kMoves; ++i) state->CheckMovements();
    EXPECT_EQ(state->m_iNbMovesChecked, kMoves);
    const int32_t perfect = state->m_aMoveCounts[1].m_iPerfect;
    const int32_t ok = state->m_aMoveCounts[1].m_iOK;
    EXPECT_NEAR(perfect, kMoves / 4, 300);
    EXPECT_NEAR(ok, kMoves / 8, 250);
    EXPECT_EQ(state->m_aiPoints[1], 2000 * perfect + 1000 * ok);
    EXPECT_EQ(state->m_aDetectors[1].GetNbValues(), 7);
    // Player 1 did nothing: every move bad.
    EXPECT_EQ(state->m_aiPoints[0], 0);
    EXPECT_EQ(state->m_aMoveCounts[0].m_iPerfect + state->m_aMoveCounts[0].m_iOK, 0);
}

// Calories: a pass of eight perfect moves is worth 11.11 for sex 0 and 5.0
// for sex 1; the label's text "0"-padded to three digits, a tab and the
// unit; nothing more from 999.0 on.
TEST_F(QVDanceScoreTest, CaloriesOfPassesAndTheirText)
{
    Build();
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->GetCurrentProfile()->m_iSex = 0;
    cookies()->SetPropertyInt("SexGuest", 1);
    state->m_afGauge[0] = 100.0f;
    state->m_afGauge[1] = 100.0f;
    state->AddPassCalories();
    EXPECT_NEAR(state->m_afCalories[0], 11.11f, 0.005f);
    EXPECT_EQ(state->m_afCalories[1], 5.0f);

    std::u16string unit = u"\t";
    unit += qvScoreText(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("CAL"));
    auto expected = [&](const std::u16string& digits) { return (digits + unit).substr(0, 15); };
    EXPECT_EQ(qvScoreText(state->m_awszCaloriesText[0]), expected(u"011"));
    EXPECT_EQ(qvScoreText(state->m_awszCaloriesText[1]), expected(u"005"));
    EXPECT_EQ(state->m_apCaloryLabels[0]->GetText(), state->m_awszCaloriesText[0]);
    EXPECT_EQ(state->m_apCaloryLabels[1]->IsVisible(), 1);

    struct Row {
        float before, amount, after;
        std::u16string digits;
    } rows[] = {
        {99.0f, 0.96f, 99.96f, u"099"}, {99.0f, 1.0f, 100.0f, u"100"}, {0.0f, 7.4f, 7.4f, u"007"},
        {0.0f, 123.9f, 123.9f, u"123"}, {998.0f, 5.0f, 1003.0f, u"1003"}, {999.0f, 5.0f, 999.0f, u"999"},
        {1003.0f, 5.0f, 1003.0f, u"1003"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before + r.amount);
        state->m_afCalories[0] = r.before;
        state->AddCalories(r.amount, 0);
        EXPECT_NEAR(state->m_afCalories[0], r.after, 1e-3f);
        EXPECT_EQ(qvScoreText(state->m_awszCaloriesText[0]), expected(r.digits));
    }
}

// CreateLogos: the widgets kept and how they start.
TEST_F(QVDanceScoreTest, CreateLogosKeepsTheScreensWidgets)
{
    Build();
    EXPECT_EQ(state->m_pProgressBar, W("ProgressSlideBar"));
    EXPECT_EQ(state->m_fProgressBarWidth, W("ProgressSlideBar")->GetWidth());
    ASSERT_NE(state->m_pProgressBar->GetSprite(), nullptr);
    EXPECT_EQ(state->m_fProgressSpriteWidth, state->m_pProgressBar->GetSprite()->GetWidth());
    EXPECT_EQ(state->m_apTempoCells[0][2], W("TempoCell3Left"));
    EXPECT_EQ(state->m_apTempoCells[1][7], W("TempoCell8Right"));
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(state->m_apSquares[p]->getnbcell(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ((*state->m_apSquares[p])[i][0]->IsVisible(), i == 0 ? 1 : 0);
        WGWidget* alpha = state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_ALPHA];
        EXPECT_EQ(alpha->IsVisible(), 0);
        EXPECT_EQ(alpha->GetColor().alpha, 0);
        EXPECT_EQ(qvScoreText(state->m_apCaloryLabels[p]->GetText()), u"0 Cal.");
        EXPECT_EQ(state->m_apCaloryLabels[p]->IsVisible(), 1);
        EXPECT_EQ(state->m_apTrophies[p]->IsVisible(), 0);
        EXPECT_EQ(state->m_apBurgers[p]->IsVisible(), 0);
    }
    EXPECT_EQ(state->m_aCircles[1][QVWorkoutStateDance::CIRCLE_EMPTY], W("EmptyCircleRight"));
    for (WGWidget* w : state->m_apPauseWidgets) EXPECT_EQ(w->IsVisible(), 0);
    for (WGWidget* w : state->m_apEndWidgets) EXPECT_EQ(w->IsVisible(), 0);
    EXPECT_EQ(state->m_afPauseFlagX[0], 36.8f);
    EXPECT_EQ(state->m_afPauseFlagX[3], 166.4f);
    EXPECT_EQ(state->m_pRecomIcon, W("RecomIcon"));
    // No profile in use: "PLAYER1", cut to the name's ten units.
    const std::u16string player1 = qvScoreText(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("PLAYER1"));
    EXPECT_EQ(qvScoreText(state->m_wszPlayer1Name), player1.substr(0, 9));
    EXPECT_EQ(state->m_pNamePlayer1->GetText(), state->m_wszPlayer1Name);
    // The push-A hint: its macro replaced by "A", the label hidden.
    const std::u16string hint = qvScoreText(state->m_awszGuiValidate);
    EXPECT_EQ(hint.find(u"%%"), std::u16string::npos);
    EXPECT_NE(hint.find(u'A'), std::u16string::npos);
    EXPECT_EQ(state->m_pPushButtonALabel->GetText(), state->m_awszGuiValidate);
    EXPECT_EQ(state->m_pPushButtonALabel->IsVisible(), 0);
}

// A profile in use gives its name (at most nine characters).
TEST_F(QVDanceScoreTest, PlayerOneIsTheProfileInUse)
{
    QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    profile->SetIsUsed(1);
    const char16_t name[] = u"Nadiya";
    for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) profile->m_wName[i] = name[i];
    Build();
    EXPECT_EQ(qvScoreText(state->m_wszPlayer1Name), u"Nadiya");
    state->DisplayHUDFinal();
    EXPECT_EQ(qvScoreText(state->m_wszEndName), u"Nadiya");
}

// A widget the state drives missing from the screen file: QVException
// naming it; a screen file that cannot be read: 0.
TEST_F(QVDanceScoreTest, MissingWidgetThrowsNamingIt)
{
    const char* dropped[] = {"ProgressSlideBar", "HologramRight", "TempoCell3Right", "Number4CarreRight",
                             "AlphaCircleLeft", "NamePlayer1", "LabelScoreCaloryRight", "PauseButton1",
                             "RecomIcon", "NoteSignRight", "LabelDureeValue", "PushButtonALabel",
                             "TropheeRight", "BurgerLeft"};
    for (const char* name : dropped) {
        SCOPED_TRACE(name);
        zu_test_writekeyfile(std::string(QVDisc::kScreenDanceHud) + ".cfgb", qvScoreScreenKeys(name));
        try {
            Create();
            ADD_FAILURE() << "no exception";
        } catch (const QVException& e) {
            EXPECT_NE(std::string(e.m_pMessage).find(std::string("\"") + name + "\""), std::string::npos)
                << e.m_pMessage;
        }
        delete state;
        state = nullptr;
    }
    // A screen file without any widget: the first one the state fetches.
    zu_test_writekeyfile(std::string(QVDisc::kScreenDanceHud) + ".cfgb", {{"ChildCountObject", "0"}});
    try {
        Create();
        ADD_FAILURE() << "no exception";
    } catch (const QVException& e) {
        EXPECT_NE(std::string(e.m_pMessage).find("\"ProgressSlideBar\""), std::string::npos) << e.m_pMessage;
    }
    delete state;
    state = nullptr;
    // The whole file, from the same source, builds.
    zu_test_writekeyfile(std::string(QVDisc::kScreenDanceHud) + ".cfgb", qvScoreScreenKeys(""));
    Build();
    delete state;
    state = nullptr;
    // No screen file at all (a disc without it): Create refuses the screen.
    std::filesystem::remove(zu_test_tmpdir() / "work" / (std::string(QVDisc::kScreenDanceHud) + ".cfgb"));
    host::Config c = host::config();
    c.discRoot = (zu_test_tmpdir() / "emptydisc").string();
    std::filesystem::create_directories(c.discRoot);
    host::setConfig(c);
    EXPECT_EQ(Create(), 0);
}

// A movement of 30 frames: the circles grow through its frames 0 to 19, are
// left as they are at 20 and shrink from 21, with "NextMove" whenever it is
// not playing; the holograms take the current move's sprite, then the
// next's.
TEST_F(QVDanceScoreTest, CirclesOverAMovement)
{
    Build();
    chores()->ChangeCurrentMove(10);
    WGWidget* left = state->m_aCircles[0][QVWorkoutStateDance::CIRCLE_EMPTY];
    WGWidget* right = state->m_aCircles[1][QVWorkoutStateDance::CIRCLE_EMPTY];
    const float zLeft = left->GetZIndex();
    sounds()->StopSound("NextMove");
    for (int32_t t = 0; t < 30; ++t) {
        SCOPED_TRACE(t);
        const zu_vector2d before = left->GetDimension();
        const zu_vector2d beforePos = left->GetPosition();
        state->UpdateSizeCircle(10 + t);
        if (t < 20) {
            const float u = float(t) / 20.0f;
            EXPECT_NEAR(left->GetWidth(), 36.8f + 27.6f * u, 1e-4f);
            EXPECT_NEAR(left->GetHeight(), 19.4f + 14.5f * u, 1e-4f);
            EXPECT_NEAR(left->GetX(), 13.6f - 14.6f * u, 1e-4f);
            EXPECT_NEAR(left->GetY(), 188.1f - 4.3f * u, 1e-4f);
            EXPECT_NEAR(right->GetX(), 205.6f - 14.0f * u, 1e-4f);
            EXPECT_EQ(sounds()->IsPlaying("NextMove"), 0);
        } else if (t == 20) {
            EXPECT_EQ(left->GetWidth(), before.x);
            EXPECT_EQ(left->GetPosition().x, beforePos.x);
            EXPECT_EQ(sounds()->IsPlaying("NextMove"), 0);
        } else {
            const float u = float(t - 20) / 10.0f;
            EXPECT_NEAR(left->GetWidth(), 64.4f - 27.6f * u, 1e-4f);
            EXPECT_NEAR(left->GetHeight(), 33.9f - 14.5f * u, 1e-4f);
            EXPECT_NEAR(left->GetX(), -1.0f + 14.6f * u, 1e-4f);
            EXPECT_NEAR(right->GetX(), 191.6f + 14.0f * u, 1e-4f);
            EXPECT_NEAR(right->GetY(), 183.8f + 4.3f * u, 1e-4f);
            EXPECT_EQ(sounds()->IsPlaying("NextMove"), 1);
        }
        EXPECT_EQ(left->GetZIndex(), zLeft);
        // "NextMove" plays again as soon as it has stopped.
        if (t == 25) sounds()->StopSound("NextMove");
    }
}

// The hologram change: fade out, the target's sprite, fade in, once; a
// sprite no set holds leaves the images without one, changes once (a
// console line names it) and not again on later frames.
TEST_F(QVDanceScoreTest, HologramChangesOncePerMove)
{
    struct Row {
        const char* what;
        const char* sprite;
        std::string shown;
    } rows[] = {{"known sprite", "Combo1", "Combo1"}, {"missing sprite", "NoSuchHolo", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        qvScoreWriteChore(r.sprite, "Combo2");
        zu_singleton<QVDanceMusicManager>::deleteinstance();
        chores()->SetCurrentChore(0);
        chores()->ChangeCurrentMove(10);
        Build();
        WGImage* left = state->m_apHolograms[0];
        WGImage* right = state->m_apHolograms[1];
        int32_t changes = 0;
        int32_t frame = 10;
        for (int32_t i = 0; i < 40; ++i, ++frame) {
            if (frame > 25) frame = 25;  // stay in the growing part
            const int32_t before = state->m_iHologramFade;
            state->UpdateSizeCircle(frame);
            if (before == 0 && state->m_iHologramFade == 1) changes++;
            Tick();
            left->Update();
            right->Update();
        }
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(state->m_iHologramFade, 0);
        EXPECT_EQ(qvScoreSprite(left), r.shown);
        EXPECT_EQ(qvScoreSprite(right), r.shown);
        EXPECT_EQ(left->GetColor().alpha, 255);
        EXPECT_EQ(zu_test_logged("NoSuchHolo"), r.shown.empty());
        delete state;
        state = nullptr;
    }
}

// The last move's feedback stays until frame 11 of the next move and goes
// before two thirds of it.
TEST_F(QVDanceScoreTest, FeedbackClearedEarlyInTheNextMove)
{
    Build();
    chores()->ChangeCurrentMove(10);
    struct Row {
        int32_t frame;
        bool cleared;
    } rows[] = {{20, false}, {21, true}, {29, true}, {30, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        for (int p = 0; p < 2; ++p) {
            state->m_abMoveSucceeded[p] = 1;
            state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_POS]->SetColor(Color{111, 196, 0, 255});
            state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_ALPHA]->SetVisible(1);
        }
        state->UpdateSizeCircle(r.frame);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(state->m_abMoveSucceeded[p], r.cleared ? 0 : 1);
            EXPECT_EQ(state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_ALPHA]->IsVisible(), r.cleared ? 0 : 1);
            EXPECT_EQ(state->m_aCircles[p][QVWorkoutStateDance::CIRCLE_POS]->GetColor().green, r.cleared ? 255 : 196);
        }
    }
}

// The results: trophies by perfect and OK counts, burgers by calories,
// grades by points, the time, the texts of the extensible images.
TEST_F(QVDanceScoreTest, ResultsTrophiesBurgersGrades)
{
    struct Row {
        const char* what;
        int32_t checked, perfect, ok;
        std::string trophy;
        float calories;
        bool burger;
        std::string burgerSprite;  // "": the screen file's
        int32_t points;
        std::string letter, sign;
    } rows[] = {
        {"10 of 10", 10, 10, 0, "Trophee4", 9.99f, false, "", 46000, "BigS", "EmptyField"},
        {"6 and 4 of 10", 10, 6, 4, "Trophee3", 10.0f, true, "", 24000, "BigC", "BigPlusOrange"},
        {"4 and 6 of 10", 10, 4, 6, "Trophee2", 25.0f, true, "Burger2", 40000, "BigA", "BigPLusGreen"},
        {"2 and 3 of 10", 10, 2, 3, "Trophee1", 31.0f, true, "Burger3", 36000, "BigA", "EmptyField"},
        {"1 and 3 of 10", 10, 1, 3, "", 0.0f, false, "", 30000, "BigB", "BigPlusYellow"},
        {"no move checked", 0, 0, 0, "Trophee4", 0.0f, false, "", 19200, "BigD", "EmptyField"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        const std::string burgerBefore = qvScoreSprite(state->m_apBurgers[1]);
        const std::string trophyBefore = qvScoreSprite(state->m_apTrophies[1]);
        state->m_iNbMovesChecked = r.checked;
        state->m_aMoveCounts[1] = {r.perfect, r.ok};
        state->m_afCalories[1] = r.calories;
        state->m_aiPoints[1] = r.points;
        state->m_iMinutes = 2;
        state->m_iSeconds = 7;
        EXPECT_EQ(state->DisplayHUDFinal(), 1);
        EXPECT_EQ(state->m_bEndHUD, 1);
        WGImage* trophy = state->m_apTrophies[1];
        EXPECT_EQ(qvScoreSprite(trophy), r.trophy.empty() ? trophyBefore : r.trophy);
        EXPECT_EQ(trophy->IsFading(), r.trophy.empty() ? 0 : 1);
        WGImage* burger = state->m_apBurgers[1];
        EXPECT_EQ(qvScoreSprite(burger), r.burgerSprite.empty() ? burgerBefore : r.burgerSprite);
        EXPECT_EQ(burger->IsFading(), r.burger ? 1 : 0);
        EXPECT_EQ(burger->GetColor().alpha, r.burger ? 0 : 255);
        // Shown whether earned or not (two players).
        EXPECT_EQ(trophy->IsVisible(), 1);
        EXPECT_EQ(burger->IsVisible(), 1);
        EXPECT_EQ(qvScoreSprite(state->m_apEndWidgets[QVWorkoutStateDance::END_NOTE_LETTER_RIGHT]), r.letter);
        EXPECT_EQ(qvScoreSprite(state->m_apEndWidgets[QVWorkoutStateDance::END_NOTE_SIGN_RIGHT]), r.sign);
        EXPECT_EQ(qvScoreText(state->m_awszEndScore[1]), qvScoreWide(std::to_string(r.points)));
        EXPECT_EQ(qvScoreText(state->m_awszEndCalories[1]), qvScoreWide(std::to_string(int(r.calories))));
        EXPECT_EQ(qvScoreText(state->m_wszDureeValue), u"2:07");
        auto* time = dynamic_cast<WGLabel*>(state->m_apEndWidgets[QVWorkoutStateDance::END_LABEL_DUREE_VALUE]);
        EXPECT_EQ(time->GetText(), state->m_wszDureeValue);
        EXPECT_EQ(time->IsVisible(), 1);
        // The dance's own widgets are hidden.
        EXPECT_EQ(W("TempoCell1Left")->IsVisible(), 0);
        EXPECT_EQ(state->m_apScoreLabels[0]->IsVisible(), 0);
        delete state;
        state = nullptr;
    }
}

// The time reads m:ss; the extensible images' texts are cut to ten units.
TEST_F(QVDanceScoreTest, ResultTextsAreBounded)
{
    struct Row {
        int32_t minutes, seconds;
        std::u16string time;
    } rows[] = {{2, 16, u"2:16"}, {0, 60, u"0:60"}, {12, 5, u"12:05"}, {1234567, 5, u"1234567"}};
    for (const Row& r : rows) {
        Build();
        state->m_iMinutes = r.minutes;
        state->m_iSeconds = r.seconds;
        state->m_aiPoints[0] = 2147483647;
        state->m_afCalories[0] = 1e12f;
        state->DisplayHUDFinal();
        EXPECT_EQ(qvScoreText(state->m_wszDureeValue), r.time);
        EXPECT_EQ(qvScoreText(state->m_awszEndScore[0]), u"214748364");
        EXPECT_EQ(qvScoreText(state->m_awszEndCalories[0]), u"214748364");
        delete state;
        state = nullptr;
    }
}

// One player: the right-hand results hidden, the white bar 170.0 wide and
// the left trophy, burger and calorie image centred on x = 128; two: all
// shown at the file's places.
TEST_F(QVDanceScoreTest, OnePlayerLayout)
{
    for (int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        cookies()->SetPropertyInt("NbPlayers", players);
        Build();
        const float barWidth = state->m_apEndWidgets[QVWorkoutStateDance::END_BIG_WHITE_BAR]->GetWidth();
        const float trophyX = state->m_apTrophies[0]->GetX();
        state->DisplayHUDFinal();
        const int32_t right[] = {QVWorkoutStateDance::END_SCORE_IMAGE_RIGHT, QVWorkoutStateDance::END_CALORY_IMAGE_RIGHT,
                                 QVWorkoutStateDance::END_NAME_IMAGE_RIGHT, QVWorkoutStateDance::END_NOTE_LETTER_RIGHT,
                                 QVWorkoutStateDance::END_NOTE_SIGN_RIGHT};
        for (int32_t w : right) EXPECT_EQ(state->m_apEndWidgets[w]->IsVisible(), players == 2 ? 1 : 0) << w;
        EXPECT_EQ(state->m_apTrophies[1]->IsVisible(), players == 2 ? 1 : 0);
        EXPECT_EQ(state->m_apBurgers[1]->IsVisible(), players == 2 ? 1 : 0);
        EXPECT_EQ(state->m_apEndWidgets[QVWorkoutStateDance::END_NAME_IMAGE_LEFT]->IsVisible(), 1);
        EXPECT_EQ(state->m_apEndWidgets[QVWorkoutStateDance::END_LITTLE_WHITE_BAR_RIGHT]->IsVisible(), 1);
        WGWidget* bar = state->m_apEndWidgets[QVWorkoutStateDance::END_BIG_WHITE_BAR];
        EXPECT_EQ(bar->GetWidth(), players == 1 ? 170.0f : barWidth);
        for (WGWidget* w : {static_cast<WGWidget*>(state->m_apTrophies[0]), static_cast<WGWidget*>(state->m_apBurgers[0]),
                            state->m_apEndWidgets[QVWorkoutStateDance::END_CALORY_IMAGE_LEFT]}) {
            if (players == 1) {
                EXPECT_FLOAT_EQ(w->GetX() + 0.5f * w->GetWidth(), 128.0f) << w->GetName();
            }
        }
        if (players == 2) {
            EXPECT_EQ(state->m_apTrophies[0]->GetX(), trophyX);
        }
        delete state;
        state = nullptr;
    }
}

// The push-A hint fades out over 1 s and in over 1 s, again and again; hiding
// the results fades it too but leaves it hidden.
TEST_F(QVDanceScoreTest, PushAHintBlinks)
{
    Build();
    state->ShowEndHudGUI(1);
    WGWidget* hint = state->m_pPushButtonALabel;
    WGWidget* back = state->m_pPushButtonABackground;
    EXPECT_EQ(hint->IsVisible(), 1);
    EXPECT_EQ(back->IsVisible(), 1);
    EXPECT_EQ(hint->IsFading(), 1);
    std::vector<int32_t> alphas;  // every quarter second
    for (int32_t frame = 1; frame <= 250; ++frame) {  // 4 s of 16 ms frames
        Tick();
        hint->Update();
        back->Update();
        if (frame % 16 == 0) alphas.push_back(hint->GetColor().alpha);
        EXPECT_EQ(hint->IsFading(), 1) << frame;
    }
    // Down to 0 near 1 s, up to 255 near 2 s, down near 3 s, up near 4 s.
    ASSERT_GE(alphas.size(), 15u);
    EXPECT_LE(alphas[3], 16);    // 1.024 s
    EXPECT_GE(alphas[7], 239);   // 2.048 s
    EXPECT_LE(alphas[11], 32);   // 3.072 s
    EXPECT_GT(alphas[1], alphas[2]);
    EXPECT_LT(alphas[5], alphas[6]);
    EXPECT_EQ(back->GetColor().alpha, hint->GetColor().alpha);

    state->ShowEndHudGUI(0);
    EXPECT_EQ(state->m_bEndHUD, 0);
    EXPECT_EQ(hint->IsVisible(), 0);
    EXPECT_EQ(hint->IsFading(), 1);
    EXPECT_EQ(state->m_apEndWidgets[QVWorkoutStateDance::END_BIG_WHITE_BAR]->IsVisible(), 0);
}
