// The options menu, the language and camera options, the button help and
// the credits on the menu level: the entries' speeds and the lit entry's
// ornaments (one missing from the screen file), the release that opens a
// screen; the flags' looks, the language applied only when the screen ends
// and refused user data; the camera chosen on the press and saved in the
// profile; the credits' line styles, their scroll speed, the hidden waves
// and the way back to the options.
#include <cctype>
#include <cstdint>
#include <string>

#include "QVMenuStateCredits.h"
#include "QVMenuStateOptionButton.h"
#include "QVMenuStateOptionCamera.h"
#include "QVMenuStateOptionChoice.h"
#include "QVMenuStateOptionLanguage.h"
#include "WGExtensibleImage.h"
#include "WGWidgetAnimator.h"
#include "qvmenuhist_rig.h"
#include "zu_field.h"
#include "zu_testkeyfile.h"

namespace {

using QVMenuOptionsTest = QVMenuHistRig;

int32_t qvOptCall(QVMenuCallback* callback, WGWidget* widget, WGEventType event, const char* user)
{
    return callback(widget, event, WGInput::WII_BUTTON_A, const_cast<char*>(user));
}

}  // namespace

// The entries slide in from the right at four speeds, the first fastest,
// with the back button and the title; no entry is lit at first.
TEST_F(QVMenuOptionsTest, EntriesArriveAtFourSpeeds)
{
    QVMenuStateOptionChoice* o = Open(new QVMenuStateOptionChoice());
    ASSERT_EQ(o->GetNbAnims(), 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        WGWidgetAnimator* a = o->GetAnim(i + 1);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->m_fSpeed, 0.0018f - 0.0002f * float(i));
        EXPECT_EQ(a->IsAnimRunning(), 1);
        ASSERT_GE(a->GetRecordCount(), 1);
        EXPECT_EQ(a->GetRecord(0)->m_pWidget, o->m_pEntries[i]);
        EXPECT_FLOAT_EQ(a->GetRecord(0)->m_vFromPos.x, 256.0f);
        EXPECT_EQ(a->GetRecordCount(), i == 0 ? 3 : 1);
        WGExtensibleImage* lit = Find<WGExtensibleImage>(o, "Options" + std::to_string(i) + "Focused");
        ASSERT_NE(lit, nullptr);
        EXPECT_EQ(lit->GetPiece(1)->GetColor().alpha, 0);
    }
    WGWidgetAnimator* first = o->GetAnim(1);
    EXPECT_EQ(first->GetRecord(1)->m_pWidget, o->m_pPrevious);
    EXPECT_FLOAT_EQ(first->GetRecord(1)->m_vFromPos.x, -o->m_pPrevious->GetWidth());
    EXPECT_EQ(first->GetRecord(2)->m_pWidget, o->m_pTitle);
    EXPECT_FLOAT_EQ(first->GetRecord(2)->m_vFromPos.y, -o->m_pTitle->GetHeight());
    // The later entries are still on their way when the first has arrived.
    int frames = 0;
    while (o->GetAnim(1)->IsAnimRunning() && frames < 1000) {
        o->Update();
        ++frames;
    }
    EXPECT_EQ(o->GetAnim(4)->IsAnimRunning(), 1);
    EXPECT_FLOAT_EQ(o->m_pEntries[0]->GetX(), 36.0f);
}

// Entering an entry lights it and slides its ornaments in over 0.4 s;
// leaving slides them out; the release opens the named screen, a name no
// screen has answers 0.
TEST_F(QVMenuOptionsTest, OrnamentsAndRelease)
{
    QVMenuStateOptionChoice* o = Open(new QVMenuStateOptionChoice());
    WGExtensibleImage* lit = Find<WGExtensibleImage>(o, "Options1Focused");
    ASSERT_NE(lit, nullptr);
    const struct {
        const char* suffix;
        float in, out;
    } ornaments[] = {{"LeftImage", 13.2f, -23.6f}, {"LeftIcon", 17.2f, -19.6f}, {"RightImage", 219.2f, 280.0f},
                     {"RightIcon", 223.2f, 284.0f}};
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_POINTER_ENTERED, "OptionCamera"), 1);
    EXPECT_EQ(lit->GetPiece(1)->GetColor().alpha, 255);
    for (const auto& orn : ornaments) {
        WGWidget* w = Find(o, std::string("Options1Focused") + orn.suffix);
        ASSERT_NE(w, nullptr) << orn.suffix;
        EXPECT_EQ(w->IsTranslating(), 1) << orn.suffix;
        EXPECT_FLOAT_EQ(w->m_vTranslateTarget.x, orn.in) << orn.suffix;
    }
    // 0.4 s of 16 ms frames bring them there.
    for (int f = 0; f < 26; ++f) o->Update();
    EXPECT_FLOAT_EQ(Find(o, "Options1FocusedLeftImage")->GetX(), 13.2f);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_POINTER_LEFT, "OptionCamera"), 1);
    EXPECT_EQ(lit->GetPiece(1)->GetColor().alpha, 0);
    for (const auto& orn : ornaments)
        EXPECT_FLOAT_EQ(Find(o, std::string("Options1Focused") + orn.suffix)->m_vTranslateTarget.x, orn.out);

    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_BUTTON_RELEASED, "OptionCamera"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateOptionCamera*>(scene->GetPendingState()), nullptr);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_BUTTON_RELEASED, "NoSuchScreen"), 0);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, nullptr, WGEVENT_POINTER_ENTERED, "x"), 1);
}

// A screen file without one ornament: the entry still lights and the other
// three slide.
TEST_F(QVMenuOptionsTest, MissingOrnamentIsSkipped)
{
    zu_test_writescreenwithout("Options", "Options2FocusedLeftIcon");
    QVMenuStateOptionChoice* o = Open(new QVMenuStateOptionChoice());
    WGExtensibleImage* lit = Find<WGExtensibleImage>(o, "Options2Focused");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(Find(o, "Options2FocusedLeftIcon"), nullptr);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_POINTER_ENTERED, "Credits"), 1);
    EXPECT_EQ(lit->GetPiece(1)->GetColor().alpha, 255);
    EXPECT_FLOAT_EQ(Find(o, "Options2FocusedRightIcon")->m_vTranslateTarget.x, 223.2f);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionChoice::OptionsChoiceCallback, lit, WGEVENT_POINTER_LEFT, "Credits"), 1);
}

// The flags: the current language's marked on opening; a hovered flag is
// marked too while the pointer is over it; a release on Spanish marks it
// but the texts change only when the screen ends, which also stores it in
// the profile. User data other than 0 to 10 changes nothing.
TEST_F(QVMenuOptionsTest, LanguageAppliedOnLeaving)
{
    QVProfile* p = UseProfile();
    p->SetLanguage(LANGUAGE_EN);
    QVMenuStateOptionLanguage* l = Open(new QVMenuStateOptionLanguage());
    ASSERT_NE(l->m_pFlags[10], nullptr);
    EXPECT_EQ(l->m_eChosen, LANGUAGE_EN);
    const float w = l->m_fFlagWidth;
    ASSERT_GT(w, 0.0f);
    auto marked = [&](int i) { return l->m_pFlags[i]->GetColor().red == 255; };
    auto target = [&](int i) { return l->m_pFlags[i]->m_vScaleTarget.x; };
    for (int i = 0; i < LANGUAGE_COUNT; ++i) {
        EXPECT_EQ(marked(i), i == LANGUAGE_EN) << i;
        EXPECT_FLOAT_EQ(target(i), i == LANGUAGE_EN ? w * 1.23f : w) << i;
    }
    WGWidget* es = l->m_pFlags[LANGUAGE_ES];
    qvOptCall(QVMenuStateOptionLanguage::SetLanguage, es, WGEVENT_POINTER_ENTERED, "3");
    EXPECT_TRUE(marked(LANGUAGE_ES));
    EXPECT_TRUE(marked(LANGUAGE_EN));
    qvOptCall(QVMenuStateOptionLanguage::SetLanguage, es, WGEVENT_POINTER_LEFT, "3");
    EXPECT_FALSE(marked(LANGUAGE_ES));
    EXPECT_FLOAT_EQ(target(LANGUAGE_ES), w);

    for (const char* user : {"-1", "11", "99", "x", ""})
        EXPECT_EQ(qvOptCall(QVMenuStateOptionLanguage::SetLanguage, es, WGEVENT_BUTTON_RELEASED, user), 1) << user;
    EXPECT_EQ(l->m_eChosen, LANGUAGE_EN);

    qvOptCall(QVMenuStateOptionLanguage::SetLanguage, es, WGEVENT_BUTTON_RELEASED, "3");
    EXPECT_EQ(l->m_eChosen, LANGUAGE_ES);
    EXPECT_TRUE(marked(LANGUAGE_ES));
    EXPECT_FALSE(marked(LANGUAGE_EN));
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    EXPECT_EQ(locales->GetCurrentLanguage(), LANGUAGE_EN);
    EXPECT_EQ(p->GetLanguage(), LANGUAGE_EN);

    // Leaving: the next screen comes up in Spanish.
    QVMenuStateOptionChoice* next = Open(new QVMenuStateOptionChoice());
    EXPECT_EQ(locales->GetCurrentLanguage(), LANGUAGE_ES);
    EXPECT_EQ(p->GetLanguage(), LANGUAGE_ES);
    EXPECT_EQ(scene->GetCurrentState(), next);
}

// Camera: the profile's position 4 shows only its highlight; pressing the
// seventh moves the highlight and stores 7 at once; a release does nothing;
// a position of 9 shows none; the back button's press queues the options.
TEST_F(QVMenuOptionsTest, CameraChosenOnThePress)
{
    QVProfile* p = UseProfile();
    p->SetCameraPosition(4);
    QVMenuStateOptionCamera* c = Open(new QVMenuStateOptionCamera());
    auto alpha = [&](int i) { return Find(c, "CameraFilter" + std::to_string(i) + "Selected")->GetColor().alpha; };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(alpha(i), i == 4 ? 255 : 0) << i;
    // The back button's entry from fixed points.
    WGWidgetAnimator* a = c->GetAnim(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRecord(0)->m_pWidget, c->m_pPrevious);
    EXPECT_FLOAT_EQ(a->GetRecord(0)->m_vFromPos.x, -56.0f);
    EXPECT_FLOAT_EQ(a->GetRecord(0)->m_vToPos.x, 15.4f);
    EXPECT_FLOAT_EQ(a->GetRecord(0)->m_vToPos.y, 217.3f);

    WGWidget* seventh = Find(c, "CameraFilter7Selected");
    EXPECT_EQ(qvOptCall(QVMenuStateOptionCamera::OnCameraButtonCallBack, seventh, WGEVENT_BUTTON_RELEASED, "7"), 1);
    EXPECT_EQ(p->GetCameraPosition(), 4);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionCamera::OnCameraButtonCallBack, seventh, WGEVENT_BUTTON_PRESSED, "7"), 1);
    EXPECT_EQ(p->GetCameraPosition(), 7);
    EXPECT_EQ(p->IsCameraPositionSet(), 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(alpha(i), i == 7 ? 255 : 0) << i;
    // Another widget only hides the highlights.
    qvOptCall(QVMenuStateOptionCamera::OnCameraButtonCallBack, c->m_pPrevious, WGEVENT_BUTTON_PRESSED, "0");
    for (int i = 0; i < 9; ++i) EXPECT_EQ(alpha(i), 0) << i;
    EXPECT_EQ(p->GetCameraPosition(), 7);

    EXPECT_EQ(qvOptCall(QVMenuStateOptionCamera::OnReturnCamButtonCallBack, c->m_pPrevious, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_EQ(scene->GetPendingState(), nullptr);
    EXPECT_EQ(qvOptCall(QVMenuStateOptionCamera::OnReturnCamButtonCallBack, c->m_pPrevious, WGEVENT_BUTTON_PRESSED, "0"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateOptionChoice*>(scene->GetPendingState()), nullptr);

    // Position 9: no highlight.
    Close();
    p->m_iCameraPosition = 9;
    c = Open(new QVMenuStateOptionCamera());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(alpha(i), 0) << i;
}

// The button help is its screen file.
TEST_F(QVMenuOptionsTest, ButtonHelpShowsItsScreen)
{
    QVMenuStateOptionButton* b = Open(new QVMenuStateOptionButton());
    EXPECT_NE(Find(b, "ButtonHelpLabel0"), nullptr);
    EXPECT_NE(Find(b, "3DButtonPrevious"), nullptr);
}

// Credits: line 1 plain, line 2 in the "s" style 8 units lower, the "t"
// line used only when neither other form exists; 0.04 units a millisecond
// (6.9 s from 256 to -20); waves hidden; the options queued when the last
// line has gone.
TEST_F(QVMenuOptionsTest, CreditsScroll)
{
    QVMenuStateCredits* c = Open(new QVMenuStateCredits());
    for (int i = 0; i < 10; ++i)
        for (const char* half : {"a", "b"}) {
            WGWidget* wave = Find(c, "Wave" + std::to_string(i) + half);
            ASSERT_NE(wave, nullptr) << i << half;
            EXPECT_EQ(wave->IsVisible(), 0) << i << half;
        }
    // The first update ran with the switch: line 1 is up by one frame.
    ASSERT_EQ(c->m_iLine, 1);
    WGLabel* first = c->m_pLabels[0];
    EXPECT_EQ(first->IsVisible(), 1);
    EXPECT_FLOAT_EQ(first->GetY(), 256.0f - 0.64f);
    EXPECT_EQ(std::string(first->GetFontName()), "Font_Enigmatic");
    EXPECT_EQ(Text(first), English("CREDITS_1"));
    for (int i = 1; i < kQVCreditsLabels; ++i) EXPECT_EQ(c->m_pLabels[i]->IsVisible(), 0);

    // Line 2 ("s") once line 1 has risen to 235: 33 frames of 0.64.
    int frames = 1;
    while (c->m_iLine == 1 && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 33);
    WGLabel* second = c->m_pLabels[1];
    EXPECT_EQ(second->IsVisible(), 1);
    EXPECT_FLOAT_EQ(second->GetY(), 264.0f);
    EXPECT_EQ(std::string(second->GetFontName()), "Font_Lucida");
    EXPECT_EQ(second->GetColor().red, 255);
    EXPECT_EQ(Text(second), English("CREDITS_2s"));

    // The last line ("t": line 11 has no other form) starts 15 units low.
    int lastLine = 0;
    auto step = [&] {
        Step();
        ++frames;
        if (lastLine == 0 && c->m_iLastLabel >= 0 && c->m_iLine == 11) {
            WGLabel* t = c->m_pLabels[c->m_iLastLabel];
            EXPECT_EQ(Text(t), English("CREDITS_11t"));
            EXPECT_FLOAT_EQ(t->GetY(), 256.0f + 15.0f);
            EXPECT_EQ(std::string(t->GetFontName()), "Font_Lucida");
            lastLine = 11;
        }
    };
    // Line 1 leaves after 6.9 s: hidden at the frame that takes it above -20.
    while (first->IsVisible() && frames < 1000) step();
    EXPECT_EQ(frames, 432);
    // Then every line to the end.
    while (!scene->GetPendingState() && frames < 5000) step();
    EXPECT_EQ(lastLine, 11);
    EXPECT_EQ(c->m_iLine, 12);
    EXPECT_NE(dynamic_cast<QVMenuStateOptionChoice*>(scene->GetPendingState()), nullptr);
    for (WGLabel* l : c->m_pLabels) EXPECT_EQ(l->IsVisible(), 0);
}

// The camera and the language chosen on these screens reach the save file:
// saved, the slots reset, loaded again.
TEST_F(QVMenuOptionsTest, CameraAndLanguageKeptInTheSave)
{
    QVProfile* p = UseProfile();
    QVMenuStateOptionCamera* c = Open(new QVMenuStateOptionCamera());
    qvOptCall(QVMenuStateOptionCamera::OnCameraButtonCallBack, Find(c, "CameraFilter7Selected"), WGEVENT_BUTTON_PRESSED,
              "7");
    QVMenuStateOptionLanguage* l = Open(new QVMenuStateOptionLanguage());
    qvOptCall(QVMenuStateOptionLanguage::SetLanguage, l->m_pFlags[LANGUAGE_DE], WGEVENT_BUTTON_RELEASED, "2");
    Open(new QVMenuStateOptionChoice());
    EXPECT_EQ(p->GetLanguage(), LANGUAGE_DE);

    ASSERT_EQ(Profiles()->SaveProfiles(), 1);
    Profiles()->InitAllProfiles();
    EXPECT_EQ(Profiles()->GetProfile(0)->GetIsUsed(), 0);
    ASSERT_EQ(Profiles()->LoadProfiles(), 1);
    QVProfile* loaded = Profiles()->GetProfile(0);
    EXPECT_EQ(loaded->GetCameraPosition(), 7);
    EXPECT_EQ(loaded->IsCameraPositionSet(), 1);
    EXPECT_EQ(loaded->GetLanguage(), LANGUAGE_DE);
}
