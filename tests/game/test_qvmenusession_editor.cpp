// The custom session editor ("ExercisesList"): the catalogue tab (groups,
// pages of ten, the German description, the coach's animation file), the
// strip of the edited session (loading, breaks, layout, edits, totals) and
// the storing of the session; then the strip against a plain model of its
// breaks and places over random edits.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "QVCoach.h"
#include "QVExercise.h"
#include "QVTrainee.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuStateSetCustomSessionName.h"
#include "WGButton.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSprite.h"
#include "gtest/gtest.h"
#include "zu_actor_facade.h"
#include "qvmenusession_rig.h"

namespace {

// The test catalogue: group 0 holds exactly 10 strengthening exercises
// (ids 1-10, id 9 with the description that has a German id of its own),
// group 1 exactly 11 (ids 11-21), group 2 none of type 0; two stretching
// exercises of groups 2 and 3 (22, 23) and one cardio exercise (24).
void qvEditorCatalogue()
{
    std::vector<QVTestExercise> rows;
    const char* levels[3] = {"Easy", "Medium", "Hard"};
    for (int32_t id = 1; id <= 21; ++id) {
        QVTestExercise e{id, id <= 10 ? 0 : 1, 0};
        e.extra = {{"difficulty", levels[id % 3]}, {"descexo", id == 9 ? "TIP_WORKDESC009" : "TIP_WORKDESC001"}};
        rows.push_back(e);
    }
    rows.push_back({22, 2, 3, {{"difficulty", "Easy"}}});
    rows.push_back({23, 3, 3, {{"difficulty", "Medium"}}});
    rows.push_back({24, 7, 1, {{"difficulty", "Hard"}}});
    qvtest_writecatalogue(rows);
}

class QVEditorTest : public QVSessionRig {
protected:
    void OpenEditorScene()
    {
        qvEditorCatalogue();
        Open();
    }
    QVMenuStateExercisesList* OpenEditor(int32_t edited)
    {
        Cookies()->SetPropertyInt("SessionEdited", edited);
        editor = Show(new QVMenuStateExercisesList());
        return editor;
    }
    WGWidget* W(const std::string& name) { return editor->GetWidgetByName(name.c_str()); }
    WGWidget* Cell(int32_t k) { return W("ButtonIconExercise" + std::to_string(k < 5 ? 1 : 2) + std::to_string(k % 5)); }
    void Select(int32_t k) { ASSERT_EQ(Release(Cell(k)), 1); }
    void Group(int32_t g)
    {
        while (editor->GetGroup() != g) ASSERT_EQ(Release(W("ButtonGroupNext")), 1);
    }
    int32_t Add() { return Release(W("ButtonBoxAdd")); }
    int32_t Replace() { return Release(W("ButtonBoxReplace")); }
    int32_t Remove() { return Release(W("ButtonBoxSuppress")); }
    // The strip's ids: each exercise's id, "b" for a break.
    std::string Strip()
    {
        std::string out;
        for (int32_t i = 0; i < editor->GetEntryCount(); ++i) {
            const QVExercise* e = editor->GetEntry(i).m_pExercise;
            if (!out.empty()) out += " ";
            out += e->GetID() < 0 ? std::string("b") : std::to_string(e->GetID());
        }
        return out;
    }
    int32_t CurrentId()
    {
        const int32_t c = editor->GetCurrent();
        return c < 0 ? -1 : editor->GetEntry(c).m_pExercise->GetID();
    }

    QVMenuStateExercisesList* editor = nullptr;
};

std::string qvSpriteOf(WGImage* image)
{
    WGSprite* sprite = image ? image->GetSprite() : nullptr;
    return sprite ? sprite->GetName() : "";
}

}  // namespace

TEST(QVEditorFiles, TheCoachLoadsTheCycleUnlessTheNameIsAStretch)
{
    struct Row {
        const char* name;
        const char* file;
    } rows[] = {
        {"ARMS_BICEPS_CURL", "animations/FEMALE_ARMS_BICEPS_CURL_CYCLE.anm"},
        {"ARMS_STRETCH_TRICEPS", "animations/FEMALE_ARMS_STRETCH_TRICEPS.anm"},
        {"arms_stretch_triceps", "animations/FEMALE_arms_stretch_triceps.anm"},
        {"Neck_StReTcH_side", "animations/FEMALE_Neck_StReTcH_side.anm"},
        {"STRETCH_ONLY", "animations/FEMALE_STRETCH_ONLY_CYCLE.anm"},  // no "_" before it
        {"", "animations/FEMALE__CYCLE.anm"},
    };
    for (const Row& r : rows) {
        char out[512];
        QVMenuStateExercisesList::AnimationFile(out, r.name);
        EXPECT_STREQ(out, r.file) << r.name;
    }
}

TEST_F(QVEditorTest, TheCatalogueTabWrapsPagesAndDescribes)
{
    OpenEditorScene();
    ASSERT_NE(OpenEditor(-1), nullptr);
    // Group 0, page 1, cell 0 selected: exactly 10 exercises, no arrow.
    EXPECT_EQ(editor->GetGroup(), 0);
    EXPECT_EQ(editor->GetPageCount(), 10);
    EXPECT_EQ(editor->GetSelectedIndex(), 0);
    EXPECT_FALSE(W("ButtonBigArrowLeft")->IsEnabled());
    EXPECT_FALSE(W("ButtonBigArrowRight")->IsEnabled());
    EXPECT_STREQ(editor->GetAnimationFile(), "animations/FEMALE_ANIM1_CYCLE.anm");
    EXPECT_EQ(qvSpriteOf(editor->m_pMuscleIcon), "IconMuscleShoulder");

    // The groups wrap both ways.
    EXPECT_EQ(Release(W("ButtonGroupPrevious")), 1);
    EXPECT_EQ(editor->GetGroup(), 10);
    EXPECT_EQ(editor->GetPageCount(), 2);  // the two stretching exercises
    EXPECT_EQ(qvSpriteOf(editor->m_pMuscleIcon), "IconMuscleStretch");
    EXPECT_EQ(Release(W("ButtonGroupNext")), 1);
    EXPECT_EQ(editor->GetGroup(), 0);

    // 11 exercises: the right arrow; the second page shows one cell.
    EXPECT_EQ(Release(W("ButtonGroupNext")), 1);
    EXPECT_EQ(editor->GetGroup(), 1);
    EXPECT_FALSE(W("ButtonBigArrowLeft")->IsEnabled());
    EXPECT_TRUE(W("ButtonBigArrowRight")->IsEnabled());
    EXPECT_EQ(Release(W("ButtonBigArrowRight")), 1);
    EXPECT_EQ(editor->GetPageStart(), 10);
    EXPECT_EQ(editor->GetPageCount(), 1);
    EXPECT_EQ(editor->GetSelectedIndex(), 10);
    EXPECT_TRUE(W("ButtonBigArrowLeft")->IsEnabled());
    EXPECT_FALSE(W("ButtonBigArrowRight")->IsEnabled());
    EXPECT_TRUE(Cell(0)->IsEnabled());
    for (int32_t k = 1; k < kQVEditorCells; ++k) {
        EXPECT_FALSE(Cell(k)->IsEnabled()) << k;
        EXPECT_EQ(Cell(k)->GetColor().alpha, 0) << k;
    }
    // A page past the list is not shown.
    EXPECT_EQ(Release(W("ButtonBigArrowRight")), 1);
    EXPECT_EQ(editor->GetPageStart(), 10);
    // A group change goes back to the first page.
    EXPECT_EQ(Release(W("ButtonGroupPrevious")), 1);
    EXPECT_EQ(editor->GetPageStart(), 0);

    // The description: id 9's has its own id in German only.
    Select(8);
    EXPECT_STREQ(editor->m_pLabelDesc->m_szTextID, "TIP_WORKDESC009");
    zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_DE);
    Select(8);
    EXPECT_STREQ(editor->m_pLabelDesc->m_szTextID, "DE_WORKDESC009");
    Select(7);
    EXPECT_STREQ(editor->m_pLabelDesc->m_szTextID, "TIP_WORKDESC001");
    zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_EN);
    EXPECT_EQ(editor->GetSelectedIndex(), 7);
    EXPECT_EQ(qvSpriteOf(editor->m_aCellImages[7]), QVMenuEditor_Square(8 % 3, 1));
    EXPECT_EQ(qvSpriteOf(editor->m_aCellImages[8]), QVMenuEditor_Square(9 % 3, 0));
    // A cell outside 0..9 is ignored.
    EXPECT_EQ(Release(Cell(0), "10"), 1);
    EXPECT_EQ(editor->GetSelectedIndex(), 7);

    // An empty group hides every cell and keeps the selection; add and
    // replace then do nothing.
    EXPECT_EQ(Add(), 1);
    Group(2);
    EXPECT_EQ(editor->GetPageCount(), 0);
    EXPECT_EQ(editor->GetSelectedIndex(), 0);  // group 1's first, on the way
    EXPECT_EQ(editor->GetSelectedExercise(), nullptr);
    const std::string before = Strip();
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Replace(), 1);
    EXPECT_EQ(Strip(), before);
}

TEST_F(QVEditorTest, AStoredSessionLoadsWithItsBreaksAroundTheCurrentEntry)
{
    OpenEditorScene();
    AddSession("TWO", {1, 11});
    ASSERT_NE(OpenEditor(0), nullptr);
    ASSERT_EQ(Strip(), "1 b 11");
    EXPECT_EQ(editor->GetCurrent(), 0);
    const float x0 = kQVStripCurrentX;
    const float x1 = x0 + kQVStripEntryWidth + kQVStripGap;
    const float x2 = x1 + kQVStripBreakWidth + kQVStripGap;
    const float xs[3] = {x0, x1, x2};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(editor->GetEntry(i).m_pImage->GetX(), xs[i], 1e-4) << i;
        EXPECT_NEAR(editor->GetEntry(i).m_pButton->GetX(), xs[i], 1e-4) << i;
        EXPECT_NEAR(editor->GetEntry(i).m_pImage->GetY(), kQVStripY, 1e-4) << i;
    }
    // The strip's widgets update and draw with the screen (a break's button
    // is a bare one).
    for (int32_t i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(menu->GetCurrentState(), editor);
    EXPECT_FALSE(editor->GetEntry(1).m_pButton->IsEnabled());
    EXPECT_EQ(qvSpriteOf(editor->GetEntry(1).m_pImage), "SeparationBar");
    EXPECT_EQ(qvSpriteOf(editor->GetEntry(0).m_pImage), QVMenuEditor_Square(1 % 3, 1));
    EXPECT_EQ(qvSpriteOf(editor->GetEntry(2).m_pImage), QVMenuEditor_Square(11 % 3, 0));

    // Choosing the last entry slides the strip under it; a break's button
    // moves the choice to the exercise after it.
    EXPECT_EQ(Release(editor->GetEntry(2).m_pButton), 1);
    EXPECT_EQ(editor->GetCurrent(), 2);
    EXPECT_NEAR(editor->GetEntry(2).m_pImage->GetX(), kQVStripCurrentX, 1e-4);
    EXPECT_NEAR(editor->GetEntry(0).m_pImage->GetX(), kQVStripCurrentX - (x2 - x0), 1e-4);
    EXPECT_STREQ(editor->GetAnimationFile(), "animations/FEMALE_ANIM11_CYCLE.anm");
    editor->ChooseEntry(editor->GetEntry(0).m_pButton);
    editor->ChooseEntry(editor->GetEntry(1).m_pButton);
    EXPECT_EQ(editor->GetCurrent(), 2);

    // The coach stands alone and shows the current exercise; the editor's
    // end hides it.
    QVCoach* coach = menu->GetCoach();
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(editor->m_pCoach, coach);
    EXPECT_NE(coach->m_pActor->getdisplaystate(), 0);
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t)
        if (QVTrainee* trainee = menu->GetTrainee(eTraineeType(t))) {
            EXPECT_EQ(trainee->m_pActor->getdisplaystate(), 0);
        }
    editor->EndState();
    EXPECT_EQ(coach->m_pActor->getdisplaystate(), 0);

    // A stored id the catalogue lacks is skipped.
    QVCustomSession* session = Player()->GetIndexedCustomSession(0);
    session->m_aExercises[0] = 1;
    session->m_aExercises[1] = 140;
    session->m_aExercises[2] = 2;
    session->m_iExerciseCount = 3;
    ASSERT_NE(OpenEditor(0), nullptr);
    EXPECT_EQ(Strip(), "1 2");

    // An index the profile does not hold edits a new session.
    ASSERT_NE(OpenEditor(3), nullptr);
    EXPECT_EQ(Strip(), "");
    EXPECT_EQ(editor->GetCurrent(), -1);
}

TEST_F(QVEditorTest, EditsPutBreaksBetweenGroupsAndAfterFourOfAKind)
{
    OpenEditorScene();
    ASSERT_NE(OpenEditor(-1), nullptr);
    // Four of group 0: no break; a fifth follows one.
    for (int32_t k = 0; k < 4; ++k) {
        Select(k);
        ASSERT_EQ(Add(), 1);
    }
    EXPECT_EQ(Strip(), "1 2 3 4");
    EXPECT_EQ(CurrentId(), 4);
    Select(4);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Strip(), "1 2 3 4 b 5");
    EXPECT_EQ(CurrentId(), 5);
    EXPECT_NEAR(editor->GetEntry(editor->GetCurrent()).m_pImage->GetX(), kQVStripCurrentX, 1e-4);

    // Another group after it: a break between; the added entry follows the
    // current one and becomes current.
    Group(1);
    Select(0);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Strip(), "1 2 3 4 b 5 b 11");
    EXPECT_EQ(CurrentId(), 11);
    editor->ChooseEntry(editor->GetEntry(1).m_pButton);
    EXPECT_EQ(CurrentId(), 2);
    Select(1);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Strip(), "1 2 b 12 b 3 4 5 b 11");
    EXPECT_EQ(CurrentId(), 12);
    EXPECT_EQ(Replace(), 1);  // 12 by 12: no change
    Group(0);
    Select(9);
    EXPECT_EQ(Replace(), 1);
    EXPECT_EQ(Strip(), "1 2 10 3 b 4 5 b 11");
    EXPECT_EQ(CurrentId(), 10);

    // Removing: the next exercise becomes current, the one before for the
    // last.
    EXPECT_EQ(Remove(), 1);
    EXPECT_EQ(Strip(), "1 2 3 4 b 5 b 11");
    EXPECT_EQ(CurrentId(), 3);
    editor->ChooseEntry(editor->GetEntry(editor->GetEntryCount() - 1).m_pButton);
    EXPECT_EQ(Remove(), 1);
    EXPECT_EQ(Strip(), "1 2 3 4 b 5");
    EXPECT_EQ(CurrentId(), 5);

    // Two stretching exercises of different groups: no break.
    ASSERT_NE(OpenEditor(-1), nullptr);
    Group(10);
    Select(0);
    EXPECT_EQ(Add(), 1);
    Select(1);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Strip(), "22 23");
    EXPECT_EQ(Remove(), 1);
    EXPECT_EQ(Remove(), 1);
    EXPECT_EQ(Strip(), "");
    EXPECT_EQ(editor->GetCurrent(), -1);
    EXPECT_EQ(Remove(), 1);
    EXPECT_EQ(Strip(), "");
    // An edit outside 0..2 is ignored.
    EXPECT_EQ(Release(W("ButtonBoxAdd"), "3"), 1);
    EXPECT_EQ(Strip(), "");
}

TEST_F(QVEditorTest, FiftyExercisesTakeNoMoreButStillReplace)
{
    OpenEditorScene();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kQVStripMaxExercises; ++i) ids.push_back(1 + i % 10);
    AddSession("FULL", ids);
    ASSERT_NE(OpenEditor(0), nullptr);
    EXPECT_EQ(editor->GetEntryCount(), 50 + 12);
    Select(0);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(editor->GetEntryCount(), 62);
    Group(1);
    Select(0);
    EXPECT_EQ(Replace(), 1);
    EXPECT_EQ(CurrentId(), 11);
    EXPECT_EQ(Strip().substr(0, 8), "11 b 2 3");
    EXPECT_EQ(editor->m_iNbExercises, 50);
}

TEST_F(QVEditorTest, TotalsReadTheCountsAndTheEstimatedTime)
{
    OpenEditorScene();
    struct Row {
        std::vector<int32_t> ids;
        int32_t exercises, breaks;
        const char* exerciseWord;
        const char* breakWord;
        int32_t minutes, seconds;
    } rows[] = {
        {{1, 11, 2}, 3, 2, "CUSTOMSESSION0", "CUSTOMSESSION1", 1, 50},
        {{1}, 1, 0, "CUSTOMSESSION0a", "CUSTOMSESSION1b", 0, 30},
        {{1, 11}, 2, 1, "CUSTOMSESSION0", "CUSTOMSESSION1b", 1, 10},
        {{1, 2, 3, 4, 5}, 5, 1, "CUSTOMSESSION0", "CUSTOMSESSION1b", 2, 40},
        {{}, 0, 0, "CUSTOMSESSION0a", "CUSTOMSESSION1b", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ids.size());
        MakePlayer();
        AddSession("T", r.ids);
        ASSERT_NE(OpenEditor(0), nullptr);
        EXPECT_EQ(Narrow(editor->GetTotalsText()), std::to_string(r.exercises) + "\t" + Localised(r.exerciseWord) +
                                                       "\t" + std::to_string(r.breaks) + "\t" +
                                                       Localised(r.breakWord));
        EXPECT_EQ(Narrow(editor->GetDurationText()), Localised("TIMEESTIMATED") + "\t" + std::to_string(r.minutes) +
                                                         Localised("MN") + std::to_string(r.seconds));
        EXPECT_EQ(editor->m_pLabelNbExercises->GetText(), editor->GetTotalsText());
    }
}

TEST_F(QVEditorTest, ValidateStoresTheStripAndOpensTheNaming)
{
    OpenEditorScene();
    // A new session: appended with the next id, its index in
    // "SessionEdited".
    AddSession("LEGS", {1});
    ASSERT_NE(OpenEditor(-1), nullptr);
    Select(2);
    EXPECT_EQ(Add(), 1);
    Group(1);
    Select(3);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Release(W("3DButtonNext")), 1);
    ASSERT_EQ(Player()->GetCustomSessionCount(), 2);
    QVCustomSession* stored = Player()->GetIndexedCustomSession(1);
    EXPECT_EQ(stored->GetID(), 1);
    EXPECT_EQ(stored->GetExerciseCount(), 2);
    EXPECT_EQ(stored->m_aExercises[0], 3);
    EXPECT_EQ(stored->m_aExercises[1], 14);
    EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), 1);
    EXPECT_NE(Pending<QVMenuStateSetCustomSessionName>(), nullptr);
    menu->ChangeState(nullptr);

    // Editing keeps the title and the id.
    ASSERT_NE(OpenEditor(0), nullptr);
    Group(1);
    Select(0);
    EXPECT_EQ(Replace(), 1);
    EXPECT_EQ(Release(W("3DButtonNext")), 1);
    stored = Player()->GetIndexedCustomSession(0);
    EXPECT_STREQ(stored->GetTitle(), "LEGS");
    EXPECT_EQ(stored->GetID(), 0);
    EXPECT_EQ(stored->GetExerciseCount(), 1);
    EXPECT_EQ(stored->m_aExercises[0], 11);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 2);
    EXPECT_NE(Pending<QVMenuStateSetCustomSessionName>(), nullptr);
    menu->ChangeState(nullptr);

    // An empty strip stores nothing and says why.
    ASSERT_NE(OpenEditor(-1), nullptr);
    EXPECT_EQ(editor->GetPopup().GetState(), 0);
    EXPECT_EQ(Release(W("3DButtonNext")), 1);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 2);
    EXPECT_EQ(menu->GetPendingState(), nullptr);
    EXPECT_EQ(editor->GetPopup().GetState(), 1);
    EXPECT_EQ(Narrow(editor->GetPopup().GetText()), Localised("GUI_HELP_19a"));

    // At 10 sessions a new one is not stored.
    for (int32_t i = 2; i < 10; ++i) AddSession("X", {1});
    ASSERT_NE(OpenEditor(-1), nullptr);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Release(W("3DButtonNext")), 1);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 10);
    EXPECT_EQ(menu->GetPendingState(), nullptr);

    // Back: to the list when the profile has a session, else to
    // "BeforeEdit".
    EXPECT_EQ(Release(W("3DButtonPrevious")), 1);
    EXPECT_NE(Pending<QVMenuStateSessionList>(), nullptr);
    MakePlayer();
    ASSERT_NE(OpenEditor(-1), nullptr);
    Cookies()->SetPropertyString("BeforeEdit", "SessionList");
    menu->ChangeState(nullptr);
    EXPECT_EQ(Release(W("3DButtonPrevious")), 1);
}

// ---- the strip against a plain model --------------------------------------------

namespace {

struct QVStripModel {
    std::vector<QVExercise*> exercises;
    int32_t current = -1;  // an index into exercises

    // The entries the strip must show: exercise records and null for breaks.
    std::vector<QVExercise*> Entries() const
    {
        std::vector<QVExercise*> out;
        int32_t run = 0;
        for (size_t i = 0; i < exercises.size(); ++i) {
            QVExercise* e = exercises[i];
            if (i > 0) {
                QVExercise* p = exercises[i - 1];
                const bool groupChange = p->GetMuscleGroup() != e->GetMuscleGroup() &&
                                         !(p->GetType() == EXERCISE_STRETCHING && e->GetType() == EXERCISE_STRETCHING);
                const bool same = p->GetMuscleGroup() == e->GetMuscleGroup() && p->GetType() == e->GetType();
                if (groupChange || run == 4) {
                    out.push_back(nullptr);
                    run = 1;
                } else {
                    run = same ? run + 1 : 1;
                }
            } else {
                run = 1;
            }
            out.push_back(e);
        }
        return out;
    }

    // The name id of each break Entries() makes, in order, as the editor
    // names them: "Breakercise" + the name ids of the two exercises whose
    // test made it, joined by "#", worked out by inserting the breaks into
    // the list while it is walked (a group change after the exercise, a run
    // of four of one group and type after its fourth, taking the run's
    // first two).
    std::vector<std::string> BreakNames() const
    {
        struct Item {
            QVExercise* exercise;
            QVExercise* first;
            QVExercise* second;
        };
        std::vector<Item> items;
        for (QVExercise* e : exercises) items.push_back(Item{e, nullptr, nullptr});
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            QVExercise* e1 = items[i].exercise;
            QVExercise* e2 = items[i + 1].exercise;
            if (e1 && e2 && e1->GetMuscleGroup() != e2->GetMuscleGroup() &&
                !(e1->GetType() == EXERCISE_STRETCHING && e2->GetType() == EXERCISE_STRETCHING))
                items.insert(items.begin() + ptrdiff_t(i + 1), Item{nullptr, e1, e2});
            if (i + 4 < items.size()) {
                bool run = e1 != nullptr;
                for (size_t k = 0; k < 4 && run; ++k) {
                    QVExercise* e = items[i + k].exercise;
                    run = e && e->GetMuscleGroup() == e1->GetMuscleGroup() && e->GetType() == e1->GetType();
                }
                if (run) items.insert(items.begin() + ptrdiff_t(i + 4), Item{nullptr, e1, e2});
            }
        }
        std::vector<std::string> names;
        for (const Item& item : items)
            if (!item.exercise)
                names.push_back(std::string("Breakercise") + item.first->GetNameID() + "#" + item.second->GetNameID());
        return names;
    }
};

}  // namespace

TEST_F(QVEditorTest, TheStripMatchesAPlainModelOverRandomEdits)
{
    OpenEditorScene();
    ASSERT_NE(OpenEditor(-1), nullptr);
    QVStripModel model;
    std::mt19937 random(96);
    const int32_t groups[] = {0, 1, 7, 10};
    for (int32_t step = 0; step < 500 && !HasFailure(); ++step) {
        SCOPED_TRACE(step);
        const int32_t op = int32_t(random() % 10);
        if (op < 3) {
            // A catalogue exercise: a group of the test catalogue, a cell.
            const int32_t g = groups[random() % 4];
            Group(g);
            const int32_t k = int32_t(random() % uint32_t(editor->GetPageCount()));
            Select(k);
        } else if (op < 6) {
            QVExercise* chosen = editor->GetSelectedExercise();
            ASSERT_EQ(Add(), 1);
            if (chosen && int32_t(model.exercises.size()) < kQVStripMaxExercises) {
                model.exercises.insert(model.exercises.begin() + (model.current + 1), chosen);
                ++model.current;
            }
        } else if (op < 7) {
            QVExercise* chosen = editor->GetSelectedExercise();
            ASSERT_EQ(Replace(), 1);
            if (chosen && model.current >= 0) model.exercises[size_t(model.current)] = chosen;
        } else if (op < 8) {
            ASSERT_EQ(Remove(), 1);
            if (model.current >= 0) {
                model.exercises.erase(model.exercises.begin() + model.current);
                if (model.current >= int32_t(model.exercises.size())) model.current = int32_t(model.exercises.size()) - 1;
            }
        } else if (editor->GetEntryCount() > 0) {
            // A strip entry's button (a break's moves to the next exercise).
            const int32_t i = int32_t(random() % uint32_t(editor->GetEntryCount()));
            editor->ChooseEntry(editor->GetEntry(i).m_pButton);
            int32_t before = 0;
            for (int32_t j = 0; j < i; ++j)
                if (editor->GetEntry(j).m_pExercise->GetID() >= 0) ++before;
            // (the entries are read before the choice changes them: the
            // choice keeps every entry in place)
            model.current = before < int32_t(model.exercises.size()) ? before : int32_t(model.exercises.size()) - 1;
        }

        // The entries, the breaks, the current entry and the places.
        const std::vector<QVExercise*> expected = model.Entries();
        ASSERT_EQ(editor->GetEntryCount(), int32_t(expected.size()));
        // Each break named by the test that made it.
        const std::vector<std::string> names = model.BreakNames();
        for (int32_t i = 0, b = 0; i < editor->GetEntryCount(); ++i) {
            QVExercise* got = editor->GetEntry(i).m_pExercise;
            if (got->GetID() >= 0) continue;
            ASSERT_LT(b, int32_t(names.size()));
            ASSERT_EQ(std::string(got->GetNameID()), names[size_t(b++)]) << i;
        }
        int32_t currentEntry = -1;
        for (int32_t i = 0, n = 0; i < int32_t(expected.size()); ++i) {
            QVExercise* got = editor->GetEntry(i).m_pExercise;
            if (expected[size_t(i)]) {
                ASSERT_EQ(got, expected[size_t(i)]) << i;
                if (n++ == model.current) currentEntry = i;
            } else {
                ASSERT_EQ(got->GetID(), -1) << i;
                ASSERT_EQ(editor->GetEntry(i).m_pImage->GetWidth(), kQVStripBreakWidth);
            }
        }
        ASSERT_EQ(editor->GetCurrent(), currentEntry);
        if (currentEntry >= 0) {
            float x = kQVStripCurrentX;
            for (int32_t i = currentEntry; i < editor->GetEntryCount(); ++i) {
                ASSERT_NEAR(editor->GetEntry(i).m_pImage->GetX(), x, 1e-3) << i;
                x += editor->GetEntry(i).m_pImage->GetWidth() + kQVStripGap;
            }
            x = kQVStripCurrentX;
            for (int32_t i = currentEntry - 1; i >= 0; --i) {
                x -= editor->GetEntry(i).m_pImage->GetWidth() + kQVStripGap;
                ASSERT_NEAR(editor->GetEntry(i).m_pImage->GetX(), x, 1e-3) << i;
            }
        }
    }
}
