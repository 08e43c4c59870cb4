// The advice screen on the game's disc: the balloon's text for each rule of
// the plan (first connection whatever the plan, a rest day before an advice
// already followed, the previous and next advised types, the second planned
// type when the first repeats, "DEFAULT" for the types without a previous
// text and for damaged ones), the guest's screen, the move to the session
// choice, and where the two session buttons lead.
#include <string>

#include "QVMenuStateAdvice.h"
#include "QVMenuStateChooseWorkout.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateSessionList.h"
#include "WGExtensibleImage.h"
#include "qvmenuchoice_rig.h"

namespace {

using QVAdviceTest = QVChoiceRig;

// One plan and the balloon it should give. The test copies cycle, previous, done and the planned
// types into a profile, and first and second are looked up through Text() rather than compared as
// ids.
struct QVAdviceCase {
    const char* name;
    // The rows use 1 and 3 for rest days, 0 and 2 for training days.
    int32_t cycle;     // 1: a rest day
    int32_t previous;  // -1: first connection
    int32_t done;
    int32_t planned0, planned1;
    const char* first;   // text ids; second null for a single text
    const char* second;
};

}  // namespace

TEST_F(QVAdviceTest, BalloonFollowsThePlan)
{
    // The rows pin the order in which the rules win. A previous type of -1 beats both the rest day
    // and the done flag, and the rest day beats the done flag. Otherwise the previous type picks
    // the first text and the planned type the second: 3 then 4 gives ADV_A02 and ADV_B06. With 3
    // before and 3 planned first, planned1 (10) is used instead, giving ADV_B05.
    const QVAdviceCase cases[] = {
        {"first connection on a rest day", 1, -1, 1, 4, 5, "FIRSTTIMEA", "FIRSTTIMEB"},
        {"first connection on a training day", 0, -1, 0, 4, 5, "FIRSTTIMEA", "FIRSTTIMEB"},
        {"rest day, already done", 1, 3, 1, 4, 5, "SESSION_REST", nullptr},
        {"rest day", 3, 3, 0, 4, 5, "SESSION_REST", nullptr},
        {"already done", 0, 3, 1, 4, 5, "SESSION_ALREADY", nullptr},
        {"arms, then waist", 0, 3, 0, 4, 5, "ADV_A02", "ADV_B06"},
        {"first planned repeats: the second", 0, 3, 0, 3, 10, "ADV_A02", "ADV_B05"},
        {"cardio before", 0, 0, 0, 9, 5, "DEFAULT", "ADV_B04"},
        {"stretching before", 0, 1, 0, 0, 5, "DEFAULT", "ADV_B11"},
        {"shoulders before, stretching next", 2, 2, 0, 1, 5, "ADV_A01", "ADV_B10"},
        {"damaged types", 0, 42, 0, 11, 5, "DEFAULT", "DEFAULT"},
        {"negative planned type", 0, 10, 0, -7, 5, "ADV_A05", "DEFAULT"},
    };
    for (const QVAdviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The plan is complete before the screen is entered, since the balloon is checked straight
        // after entry with no callback in between.
        QVProfile* p = MakeProfile(c.cycle, c.previous);
        p->m_bTodayDone = c.done;
        p->m_aPlannedTypes[0] = c.planned0;
        p->m_aPlannedTypes[1] = c.planned1;
        auto* s = Enter(new QVMenuStateAdvice());
        ASSERT_NE(s->m_pAdviceBalloonLabel, nullptr);
        // Two advices share one label, joined by a tab; a rest day or a session already done has a
        // single text and no tab.
        const std::string expected = c.second ? Text(c.first) + "\t" + Text(c.second) : Text(c.first);
        EXPECT_EQ(LabelText(s->m_pAdviceBalloonLabel), expected);
        // Only the joined text is tied to the state's own m_wAdviceText; the single-text rows
        // leave that member unchecked.
        if (c.second) {
            EXPECT_EQ(dynamic_cast<WGLabel*>(s->m_pAdviceBalloonLabel)->GetText(), s->m_wAdviceText);
        }
        // The advice phase: the balloon, not the choice.
        for (WGWidget* w : {s->m_pAdviceBalloon, s->m_pAdviceBalloonPick, s->m_pAdviceBalloonLabel})
            EXPECT_EQ(w->IsVisible(), 1) << w->GetName();
        for (WGWidget* w : {s->m_pTypicalSessionButton, s->m_pCustomSessionButton, s->m_pBackgroundSessionChoice,
                            s->m_pBanner, s->m_pBannerLabel})
            EXPECT_EQ(w->IsVisible(), 0) << w->GetName();
        // The help button's user data is the id of its help text, so it has to change with the
        // phase: 14 during the advice, 37 during the choice.
        EXPECT_STREQ(static_cast<const char*>(s->m_pButtonHelp->GetUserData()), "GUI_HELP_14");
        WGWidget* label = s->m_pAdviceBalloonLabel;
        // The label is centred on a fixed height whatever its text: a label 40 high would need a Y
        // of 151.2.
        EXPECT_NEAR(label->GetY() + 0.5f * label->GetHeight(), 171.2f, 0.01f);
    }
    // Called directly to check the edges: type 10 still has a text on both sides in the rows
    // above, while 11 falls back to DEFAULT.
    EXPECT_STREQ(QVMenuStateAdvice::GetPrevAdviceId(0), "DEFAULT");
    EXPECT_STREQ(QVMenuStateAdvice::GetPrevAdviceId(11), "DEFAULT");
    EXPECT_STREQ(QVMenuStateAdvice::GetNextAdviceId(-1), "DEFAULT");
    EXPECT_EQ(Text("DEFAULT"), "");
}

TEST_F(QVAdviceTest, GuestGetsTheLeisureSessionAtOnce)
{
    MakeGuest();
    auto* s = Enter(new QVMenuStateAdvice());
    // No callback has run since entry, so the screen itself must skip the advice phase for a
    // guest.
    for (WGWidget* w : {s->m_pAdviceBalloon, s->m_pAdviceBalloonPick, s->m_pAdviceBalloonLabel})
        EXPECT_EQ(w->IsVisible(), 0) << w->GetName();
    for (WGWidget* w : {s->m_pTypicalSessionButton, s->m_pCustomSessionButton, s->m_pBackgroundSessionChoice,
                        s->m_pBanner, s->m_pBannerLabel})
        EXPECT_EQ(w->IsVisible(), 1) << w->GetName();
    EXPECT_STREQ(static_cast<const char*>(s->m_pButtonHelp->GetUserData()), "GUI_HELP_37");
    std::string banner = Text("GUESTSESSION");
    const size_t open = banner.find("%%");
    ASSERT_NE(open, std::string::npos);
    // The search resumes after the two opening percent signs, or it would find the same marker
    // again. The replaced span takes in both markers: in "Hi %%X%%!" open is 3 and close is 6, so
    // 5 characters go and "Hi A!" remains.
    const size_t close = banner.find("%%", open + 2);
    ASSERT_NE(close, std::string::npos);
    banner.replace(open, close + 2 - open, "A");
    EXPECT_EQ(LabelText(s->m_pBannerLabel), banner);
    auto* typical = dynamic_cast<WGExtensibleImage*>(s->m_pTypicalSessionButton);
    ASSERT_NE(typical, nullptr);
    EXPECT_EQ(Narrow(typical->GetText()), Text("LEISURESESSION"));
}

TEST_F(QVAdviceTest, NextShowsTheChoiceAndTheButtonsLeadOn)
{
    QVProfile* p = MakeProfile();
    auto* s = Enter(new QVMenuStateAdvice());
    // Read while the banner is still hidden: its text is set on entry, and the release below must
    // reveal it unchanged.
    const std::string bannerText = LabelText(s->m_pBannerLabel);
    // A press is accepted with 1 but leaves the phase alone; only the release moves on.
    EXPECT_EQ(qvChoiceCall(QVMenuStateAdvice::NextButtonCallback, s->m_pButtonHelp, WGEVENT_BUTTON_PRESSED, "0"), 1);
    EXPECT_EQ(s->m_pBanner->IsVisible(), 0);
    EXPECT_EQ(qvChoiceCall(QVMenuStateAdvice::NextButtonCallback, s->m_pButtonHelp, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_EQ(s->m_pAdviceBalloon->IsVisible(), 0);
    EXPECT_EQ(s->m_pBanner->IsVisible(), 1);
    EXPECT_EQ(s->m_pTypicalSessionButton->IsVisible(), 1);
    EXPECT_EQ(LabelText(s->m_pBannerLabel), bannerText);
    EXPECT_STREQ(static_cast<const char*>(s->m_pButtonHelp->GetUserData()), "GUI_HELP_37");

    // The bars take the pointer's look.
    auto pieces = [](WGWidget* bar) {
        auto* image = dynamic_cast<WGExtensibleImage*>(bar);
        std::string s;
        // Joins the sprite names of pieces 0, 1 and 2 with spaces, so one comparison covers both
        // the look and the order.
        for (int32_t i = 0; i < 3; ++i) s += (i ? " " : "") + SpriteOf(image->GetPiece(i));
        return s;
    };
    WGWidget* typical = s->m_pTypicalSessionButton;
    WGWidget* custom = s->m_pCustomSessionButton;
    qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, typical, WGEVENT_POINTER_ENTERED, "0");
    EXPECT_EQ(pieces(typical), "SessionButtonSelectedLeft SessionButtonSelectedMid SessionButtonSelectedRight");
    qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, custom, WGEVENT_POINTER_ENTERED, "1");
    // The custom bar is mirrored: piece 0 takes the reverted right end and piece 2 the reverted
    // left end.
    EXPECT_EQ(pieces(custom),
              "SessionButtonSelectedRevertRight SessionButtonSelectedMid SessionButtonSelectedRevertLeft");
    qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, typical, WGEVENT_POINTER_LEFT, "0");
    EXPECT_EQ(pieces(typical), "SessionButtonUnselectedLeft SessionButtonUnselectedMid SessionButtonUnselectedRight");
    qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, custom, WGEVENT_POINTER_LEFT, "1");
    EXPECT_EQ(pieces(custom),
              "SessionButtonUnselectedRevertRight SessionButtonUnselectedMid SessionButtonUnselectedRevertLeft");

    // Typical: the workout choice.
    EXPECT_EQ(qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, typical, WGEVENT_BUTTON_RELEASED, "0"), 1);
    // The release only queues the next state, so the test can keep using this screen's widgets for
    // the custom button.
    EXPECT_NE(dynamic_cast<QVMenuStateChooseWorkout*>(Pending()), nullptr);

    // Custom without a session: the editor, a new session.
    EXPECT_EQ(qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, custom, WGEVENT_BUTTON_RELEASED, "1"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateExercisesList*>(Pending()), nullptr);
    // -1 stands for a new session. The other two cookies name the screens that EditNext and
    // EditBack queue when the editor is left.
    EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), -1);
    EXPECT_STREQ(Cookies()->GetPropertyString("AfterEdit").getstrbuffer(), "ChooseRoom");
    EXPECT_STREQ(Cookies()->GetPropertyString("BeforeEdit").getstrbuffer(), "Advice");

    // With one: the list, "SessionEdited" untouched.
    Cookies()->SetPropertyInt("SessionEdited", 4);
    QVCustomSession session;
    session.Init(0);
    session.SetTitle("LEGS");
    // The session is added after the screen was entered, so the callback has to look at the
    // profile on the release, not rely on what it held at entry.
    ASSERT_EQ(p->InsertCustomSession(session), 0);
    // User data "2" takes the custom branch just as "1" did; what changes the destination is the
    // stored session.
    EXPECT_EQ(qvChoiceCall(QVMenuStateAdvice::TypeSeanceCallback, custom, WGEVENT_BUTTON_RELEASED, "2"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateSessionList*>(Pending()), nullptr);
    EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), 4);
}
