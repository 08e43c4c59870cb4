// The menu screen and its popup in the running menu scene, on 16 ms frames:
// A over a button heard only once the entry animation has ended, and on its
// release; B never; the waves side by side and wrapping by twice their
// width; the popup's widgets hidden at x 256, opened by a text id with its
// macro shown as A, open at the 29th frame with the text fading in, closed
// by a release on its button; no popup on a screen made outside the menu
// scene; an animator table grown with empty slots; the popup's bounded copy
// of a text.
#include <cmath>
#include <string>

#include "QVMenuScreen.h"
#include "QVPopup.h"
#include "QVState.h"
#include "WGLabel.h"
#include "WGMiniGame.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "qvmenu_rig.h"
#include "zu_testkeyfile.h"

namespace {

using QVMenuScreenRigTest = QVMenuRig;

// A menu state over the profile-or-guest screen file, whose help button
// ("LaunchPopup") slides in from the right.
class QVMenuScreenRigState : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    explicit QVMenuScreenRigState(int32_t waves = 1) : m_iWaves(waves) {}
    void InitState() override
    {
        QVMenuScreenDesc desc("MenuProbe", m_iWaves);
        created = Create(&desc);
        InitMove();
    }
    int32_t CreateButtons() override
    {
        if (AddWidgets("config/Screen/BeginChoice") == 0) return 0;
        help = FindWidget("ButtonHelp");
        return 1;
    }
    void InitMove()
    {
        if (!help) return;
        AddNbAnims(1);
        auto* anim = new WGWidgetAnimator();
        anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
        anim->SetAnimationSpeed(0.002f);
        anim->InsertWidget(help, ANIM_MOVE, zu_vector2d(256.0f, help->GetY()),
                           zu_vector2d(help->GetX(), help->GetY()), 1, 1);
        SetAnim(GetNbAnims() - 1, anim);
        anim->Start();
    }

    int32_t m_iWaves;
    int32_t created = -1;
    WGWidget* help = nullptr;
};

std::u16string qvMenuScreenCopy(const char16_t* in, int32_t units = kQVPopupTextUnits)
{
    std::u16string out(size_t(units), u'?');
    QVPopup::CopyWithMacro(out.data(), units, in, u"A");
    return std::u16string(out.c_str());
}

}  // namespace

TEST_F(QVMenuScreenRigTest, AIsHeardOnlyAfterTheEntryAnimationAndBNever)
{
    Open();
    auto* probe = Queue(new QVMenuScreenRigState());
    Frame();
    ASSERT_EQ(probe->created, 1);
    ASSERT_NE(probe->help, nullptr);
    EXPECT_EQ(Screens()->m_pCurrentScreen, probe);
    EXPECT_EQ(Screens()->GetIsGUIInputEnabled(), 0);
    ASSERT_EQ(probe->GetNbAnims(), 2);
    const QVPopup& popup = probe->GetPopup();

    // The button's place once it has arrived (x 118, y 220, 20 x 20).
    PointAt(128.0f, 230.0f);
    Frames(2);
    Hold(host::kButtonA);
    Frames(2);
    Release(host::kButtonA);
    Frames(2);
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);
    EXPECT_TRUE(probe->GetAnim(1)->IsAnimRunning());

    const int32_t waited = FramesUntil([&] { return Screens()->GetIsGUIInputEnabled() != 0; });
    EXPECT_GT(waited, 10);
    EXPECT_LT(waited, 40);
    EXPECT_FALSE(probe->GetAnim(1)->IsAnimRunning());
    Frames(2);

    // B: no press, no release reaches the callback.
    Hold(host::kButtonB);
    Frames(2);
    Release(host::kButtonB);
    Frames(2);
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);

    // A: the press selects, the release opens the popup.
    Hold(host::kButtonA);
    Frames(2);
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);
    Release(host::kButtonA);
    Frames(2);  // the remote is read at the end of a frame, the input at the next
    EXPECT_EQ(popup.GetState(), QV_POPUP_OPENING);
    EXPECT_EQ(std::u16string(popup.GetText()).substr(0, 14), u"With a profile");
}

TEST_F(QVMenuScreenRigTest, WavesLieSideBySideAndWrapByTwiceTheirWidth)
{
    Open();
    auto* probe = Queue(new QVMenuScreenRigState());
    Frame();
    ASSERT_EQ(probe->m_bWaves, 1);
    for (int32_t i = 0; i < QVMenuScreen::kWaveCount; ++i) {
        SCOPED_TRACE(i);
        WGWidget* a = probe->m_apWaves[i][0];
        WGWidget* b = probe->m_apWaves[i][1];
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::string(a->GetName()), "Wave" + std::to_string(i) + "a");
        // b one width to the left of a (or, for a wave to the left, already
        // wrapped round to its right).
        EXPECT_NEAR(std::fabs(a->GetX() - b->GetX()), a->GetWidth(), 1e-3);
    }
    EXPECT_FLOAT_EQ(QVMenuScreen::sc_aWavesSpeed[0], -0.01f);
    EXPECT_FLOAT_EQ(QVMenuScreen::sc_aWavesSpeed[1], 0.02f);
    EXPECT_FLOAT_EQ(QVMenuScreen::sc_aWavesSpeed[9], 0.1f);

    // Wave 1 (0.02 a ms) passes 256; wave 0 (-0.01) leaves on the left.
    WGWidget* right = probe->m_apWaves[1][0];
    WGWidget* left = probe->m_apWaves[0][1];
    const float width = right->GetWidth();
    right->SetX(255.9f);
    left->SetX(-left->GetWidth() + 0.1f);
    Frame();
    EXPECT_NEAR(right->GetX(), 255.9f + 0.32f - 2.0f * width, 1e-3);
    EXPECT_NEAR(left->GetX(), -left->GetWidth() + 0.1f - 0.16f + 2.0f * left->GetWidth(), 1e-3);
    // A wave still on the screen only moves.
    const float before = right->GetX();
    Frame();
    EXPECT_NEAR(right->GetX(), before + 0.32f, 1e-3);

    // Without the flag, no waves.
    auto* plain = Queue(new QVMenuScreenRigState(0));
    Frame();
    EXPECT_EQ(plain->m_bWaves, 0);
    EXPECT_EQ(plain->GetWidgetByName("Wave0a"), nullptr);
    EXPECT_EQ(plain->m_apWaves[0][0], nullptr);
}

TEST_F(QVMenuScreenRigTest, PopupOpensGrowsFadesInAndCloses)
{
    Open();
    auto* probe = Queue(new QVMenuScreenRigState());
    Frame();
    QVPopup& popup = probe->GetPopup();
    const float shown[] = {0.0f, 103.0f, 110.8f, 0.0f, 26.8f};
    for (int32_t w = 0; w < QV_POPUP_WIDGETS; ++w) {
        SCOPED_TRACE(w);
        WGWidget* widget = popup.GetWidget(w);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetScreen(), probe);
        EXPECT_FLOAT_EQ(widget->GetX(), 256.0f);
        EXPECT_EQ(widget->IsVisible(), 0);
        EXPECT_EQ(widget->IsEnabled(), 0);
    }
    // The popup's widgets come after the screen's own.
    const int32_t count = probe->m_pWidgetList->getnbcell();
    EXPECT_EQ(*(*probe->m_pWidgetList)[count - 1], popup.GetWidget(QV_POPUP_LABEL));

    EXPECT_EQ(probe->DisplayPopup("PUSHA"), 1);
    EXPECT_EQ(std::u16string(popup.GetText()), u"Press A to start");
    auto* label = dynamic_cast<WGLabel*>(popup.GetWidget(QV_POPUP_LABEL));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), popup.GetText());
    WGWidget* bubble = popup.GetWidget(QV_POPUP_BUBBLE);
    EXPECT_FLOAT_EQ(bubble->GetWidth(), 50.0f);
    EXPECT_FLOAT_EQ(bubble->GetHeight(), label->GetHeight() + 30.0f);
    EXPECT_FLOAT_EQ(bubble->GetY() + bubble->GetHeight(), 193.9f);
    EXPECT_NEAR(label->GetY() + label->GetHeight() / 2.0f, bubble->GetY() + bubble->GetHeight() / 2.0f, 1e-3);
    for (int32_t w = 0; w < QV_POPUP_WIDGETS; ++w) {
        EXPECT_FLOAT_EQ(popup.GetWidget(w)->GetX(), shown[w]) << w;
        EXPECT_EQ(popup.GetWidget(w)->IsVisible(), 1) << w;
        EXPECT_EQ(popup.GetWidget(w)->IsEnabled(), 1) << w;
    }

    // 0.4 units a millisecond from 50: above 230.4 at the 29th frame; the
    // text stays invisible until then.
    int32_t opened = 0;
    for (int32_t f = 1; f <= 40 && !opened; ++f) {
        EXPECT_EQ(label->GetColor().alpha, 0) << f;
        Frame();
        if (popup.GetState() == QV_POPUP_OPEN) opened = f;
    }
    EXPECT_EQ(opened, 29);
    EXPECT_NEAR(bubble->GetX(), 128.0f - bubble->GetWidth() / 2.0f, 1e-3);
    EXPECT_GT(bubble->GetWidth(), 230.4f);
    Frames(14);  // 0.2 s and a frame
    EXPECT_EQ(label->GetColor().alpha, 255);

    // A press on the popup's button does nothing; its release closes it at
    // the next update.
    WGWidget* button = popup.GetWidget(QV_POPUP_BUTTON);
    EXPECT_EQ(QVPopup::PopupEvent(button, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(popup.GetState(), QV_POPUP_OPEN);
    EXPECT_EQ(QVPopup::PopupEvent(button, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(popup.GetState(), QV_POPUP_CLOSING);
    Frame();
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);
    for (int32_t w = 0; w < QV_POPUP_WIDGETS; ++w) {
        EXPECT_FLOAT_EQ(popup.GetWidget(w)->GetX(), 256.0f) << w;
        EXPECT_EQ(popup.GetWidget(w)->IsVisible(), 0) << w;
        EXPECT_EQ(popup.GetWidget(w)->IsEnabled(), 0) << w;
    }
    // A release on no widget, or on a widget of no menu screen: nothing.
    WGWidget alone;
    EXPECT_EQ(QVPopup::PopupEvent(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(QVPopup::PopupEvent(&alone, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);

    // A release while it opens closes it too; an unknown id shows the
    // table's replacement text.
    probe->DisplayPopup("NO_SUCH_TEXT");
    EXPECT_EQ(std::u16string(popup.GetText()), u"cant find text from id NO_SUCH_TEXT");
    Frame();
    EXPECT_EQ(popup.GetState(), QV_POPUP_OPENING);
    QVPopup::PopupEvent(button, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr);
    Frame();
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);
}

// Outside the menu scene (a workout screen) a menu screen has no popup, and
// its update still runs the idle popup; a screen deleted before it was
// created has no animator table to walk.
TEST_F(QVMenuScreenRigTest, NoPopupOutsideTheMenuAndAGrowingTable)
{
    ASSERT_EQ(g_pMiniGame, nullptr);
    auto* never = new QVMenuScreenRigState();
    EXPECT_EQ(never->GetNbAnims(), 0);
    delete never;

    auto* screen = new QVMenuScreenRigState();
    QVMenuScreenDesc desc("Workout", 0);
    ASSERT_EQ(screen->Create(&desc), 1);
    for (int32_t w = 0; w < QV_POPUP_WIDGETS; ++w) EXPECT_EQ(screen->GetPopup().GetWidget(w), nullptr);
    EXPECT_EQ(screen->GetWidgetByName("ScreenPopupLabel"), nullptr);
    EXPECT_EQ(screen->Update(), 1);
    EXPECT_EQ(screen->GetPopup().GetState(), QV_POPUP_HIDDEN);

    // Slot 0 holds the empty animator; added slots are empty until filled,
    // and Update skips them.
    ASSERT_EQ(screen->GetNbAnims(), 1);
    ASSERT_NE(screen->GetAnim(0), nullptr);
    EXPECT_EQ(screen->GetAnim(0)->GetRecordCount(), 0);
    screen->AddNbAnims(3);
    ASSERT_EQ(screen->GetNbAnims(), 4);
    for (int32_t s = 1; s < 4; ++s) EXPECT_EQ(screen->GetAnim(s), nullptr);
    EXPECT_EQ(screen->Update(), 1);
    EXPECT_EQ(screen->SetAnim(2, new WGWidgetAnimator()), 1);
    EXPECT_EQ(screen->SetAnim(2, new WGWidgetAnimator()), 1);  // the first one deleted
    EXPECT_EQ(screen->SetAnim(4, nullptr), 0);
    EXPECT_EQ(screen->Update(), 1);

    // A widget the screen lacks is null and said once.
    EXPECT_EQ(screen->FindWidget("NoSuchWidget"), nullptr);
    EXPECT_TRUE(zu_test_logged("QVMenuScreen: no widget \"NoSuchWidget\" in screen \"Workout\""));
    delete screen;

    // The colours.
    EXPECT_EQ(QVMenuScreen::s_MenuFontColorBlue.green, 76);
    EXPECT_EQ(QVMenuScreen::s_MenuFontColorGreen.blue, 161);
    EXPECT_EQ(QVMenuScreen::s_MenuMealBreakfast.red, 128);
    EXPECT_EQ(QVMenuScreen::s_MenuMealLunch.green, 177);
    EXPECT_EQ(QVMenuScreen::s_MenuMealDinner.blue, 186);
    EXPECT_EQ(QVMenuScreen::s_MenuSkinColorWhite.green, 191);
    EXPECT_EQ(QVMenuScreen::s_MenuSkinColorYellow.blue, 185);
    EXPECT_EQ(QVMenuScreen::s_MenuSkinColorBlack.red, 79);
    EXPECT_EQ(QVMenuScreen::s_MenuSkinColorBlack.alpha, 255);
}

TEST(QVPopupText, MacrosBecomeAAndLongTextsAreCut)
{
    struct Row {
        const char16_t* in;
        const char16_t* out;
    } rows[] = {
        {u"Press %%BUTTON_A%% to start", u"Press A to start"},
        {u"No macro here", u"No macro here"},
        {u"%%X%%%%Y%%", u"AA"},
        {u"Half 50%% off", u"Half 50%% off"},            // an unclosed mark: the rest as it stands
        {u"a%%x%%b%%c", u"aAb%%c"},
        {u"%%", u"%%"},
        {u"", u""},
        {nullptr, u""},
    };
    for (const Row& r : rows) EXPECT_EQ(qvMenuScreenCopy(r.in), std::u16string(r.out));

    // 600 units keep 513 and the terminator; a macro past the cut adds
    // nothing, one at the cut is cut too.
    const std::u16string longText(600, u'x');
    EXPECT_EQ(qvMenuScreenCopy(longText.c_str()), std::u16string(513, u'x'));
    const std::u16string nearEnd = std::u16string(512, u'y') + u"%%M%%tail";
    EXPECT_EQ(qvMenuScreenCopy(nearEnd.c_str()), std::u16string(512, u'y') + u"A");
    const std::u16string unclosed = std::u16string(10, u'z') + u"%%" + std::u16string(600, u'w');
    EXPECT_EQ(qvMenuScreenCopy(unclosed.c_str()), std::u16string(10, u'z') + u"%%" + std::u16string(501, u'w'));
    // A small buffer.
    EXPECT_EQ(qvMenuScreenCopy(u"%%M%%bcd", 3), u"Ab");
    EXPECT_EQ(qvMenuScreenCopy(u"abc", 1), u"");
}
