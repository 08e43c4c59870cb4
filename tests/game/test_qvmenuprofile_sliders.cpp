// The age and sex screen and the height and weight screen on the game's
// disc: a fresh profile's knobs (25 years and the woman in front; 1m70 and
// 65 kg), the plus and minus presses at the ends of the tracks (a table),
// the sex knob snapping from 130 and 110, the arrows (the down arrow while
// the woman is chosen only collapses them), leaving with Previous storing
// what the screen shows, the graduations, and the value texts cut to their
// buffers.
#include <string>

#include "QVMenuFormat.h"
#include "QVMenuStateSetAge.h"
#include "QVMenuStateSetIMC.h"
#include "QVMenuStateSetName.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSliderButton.h"
#include "WGSprite.h"
#include "zu_driver.h"
#include "qvmenuprofile_rig.h"

namespace {

using QVMenuSlidersTest = QVMenuProfileRig;

// The steps are writable arrays because the callbacks are handed them as plain char pointers,
// which a string literal does not convert to. The tables below also compare them by address, so a
// row must name one of these arrays and not an equal text.
char kQVSlidersPlus[] = "1";
char kQVSlidersMinus[] = "-1";
char kQVSlidersUp[] = "1";
char kQVSlidersDown[] = "-1";

// Opens the age screen twice with different stored values, first a woman of 25 and then a man with
// age 0, and reads the knobs, texts and avatars straight after opening. The values must be stored
// before Open, since the screen starts from them.
TEST_F(QVMenuSlidersTest, FreshProfileOnTwentyFiveWithTheWomanInFront)
{
    Cookies()->SetPropertyInt("Age", 25);
    Cookies()->SetPropertyInt("Sex", 1);
    auto* state = Open(new QVMenuStateSetAge());
    ASSERT_NE(state->m_Age.slider, nullptr);
    ASSERT_NE(state->m_pSexSlider, nullptr);
    EXPECT_EQ(state->GetAge(), 25);
    EXPECT_EQ(Narrow(state->GetAgeText()), "25\tyears old");
    EXPECT_EQ(state->m_Age.slider->GetText(), state->GetAgeText());
    // The grip is a widget of its own, drawn one unit above its slider. The later tests repeat
    // this check after moves, to show that the two never drift apart.
    EXPECT_FLOAT_EQ(state->m_Age.grip->GetY(), state->m_Age.slider->GetY() - 1.0f);
    // Y grows downwards and the sex track has two rest positions: 156 at the bottom for the woman
    // and 101 at the top for the man, with the grip at 155 and 100.
    EXPECT_FLOAT_EQ(state->m_pSexSlider->GetY(), 156.0f);
    EXPECT_FLOAT_EQ(state->m_pSexGrip->GetY(), 155.0f);
    EXPECT_EQ(state->IsWoman(), 1);
    EXPECT_EQ(Narrow(state->m_pSexSlider->GetText()), "Woman");

    // The woman stands in front at full size, the man behind at 67 %.
    WGWidget* woman = state->m_pAvatarWoman;
    WGWidget* man = state->m_pAvatarMan;
    ASSERT_NE(woman, nullptr);
    ASSERT_NE(man, nullptr);
    // A smaller Z is nearer the viewer, so the chosen avatar must have the lower value.
    EXPECT_LT(woman->GetZIndex(), man->GetZIndex());
    EXPECT_FLOAT_EQ(woman->GetZIndex(), zu_driver::getznearlimit() + 5.0f);
    EXPECT_FLOAT_EQ(woman->GetWidth(), state->m_vWomanSize.x);
    EXPECT_NEAR(man->GetWidth(), 0.67f * state->m_vManSize.x, 1e-4f);
    // The middle of the woman's bottom edge on the ellipse at 135 degrees.
    EXPECT_NEAR(woman->GetX() + woman->GetWidth() / 2.0f, 120.0f - 16.5f * 0.70710678f, 1e-3f);
    // The ellipse has its centre at (120, 170.7) and radii 16.5 and 9.5. At 135 degrees the cosine
    // is -0.7071 and the sine 0.7071, which puts the point at about (108.33, 177.42). The Y is
    // that of the feet, hence the height added to the top edge.
    EXPECT_NEAR(woman->GetY() + woman->GetHeight(), 170.7f + 9.5f * 0.70710678f, 1e-3f);

    // A man and no age: the knob where the screen file put it.
    Leave();
    // Set after the first screen has been left: a screen stores its own age and sex on leaving,
    // and could otherwise overwrite these two.
    Cookies()->SetPropertyInt("Sex", 0);
    Cookies()->SetPropertyInt("Age", 0);
    auto* other = Open(new QVMenuStateSetAge());
    EXPECT_FLOAT_EQ(other->m_pSexSlider->GetY(), 101.0f);
    EXPECT_FLOAT_EQ(other->m_pSexGrip->GetY(), 100.0f);
    EXPECT_EQ(other->IsWoman(), 0);
    EXPECT_EQ(Narrow(other->m_pSexSlider->GetText()), "Man");
    EXPECT_LT(other->m_pAvatarMan->GetZIndex(), other->m_pAvatarWoman->GetZIndex());
}

// The age track runs from 5 to 80. A press at an end changes nothing (80 plus 1 stays 80), while
// one unit inside it the press still reaches the end (79 to 80, 6 to 5).
TEST_F(QVMenuSlidersTest, AgePlusAndMinusStopAtTheEnds)
{
    struct Row {
        int32_t age;
        char* step;
        int32_t expected;
    } rows[] = {{80, kQVSlidersPlus, 80}, {5, kQVSlidersMinus, 5}, {25, kQVSlidersPlus, 26}, {25, kQVSlidersMinus, 24}, {79, kQVSlidersPlus, 80}, {6, kQVSlidersMinus, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.age) + " " + r.step);
        Leave();
        Cookies()->SetPropertyInt("Age", r.age);
        auto* state = Open(new QVMenuStateSetAge(), false);
        WGWidget* button = r.step == kQVSlidersPlus ? state->m_Age.plus : state->m_Age.minus;
        ASSERT_NE(button, nullptr);
        // Read before any press, so a wrong result further down comes from the step and not from
        // the way the stored age was turned into a knob position.
        EXPECT_EQ(state->GetAge(), r.age);
        // A release does nothing; each press one step.
        QVMenuStateSetAge::AgeButtonPlusMinusCallback(button, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, r.step);
        EXPECT_EQ(state->GetAge(), r.age);
        EXPECT_EQ(QVMenuStateSetAge::AgeButtonPlusMinusCallback(button, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                                r.step),
                  1);
        // The age and the grip are checked before a frame has run: both must follow within the
        // callback itself. The text is compared after the frame.
        EXPECT_EQ(state->GetAge(), r.expected);
        EXPECT_FLOAT_EQ(state->m_Age.grip->GetY(), state->m_Age.slider->GetY() - 1.0f);
        Frame();
        EXPECT_EQ(Narrow(state->GetAgeText()), std::to_string(r.expected) + "\tyears old");
    }
}

// Hovering a step button shows that button's wave alone, and hovering a knob swaps the sprite of
// its grip. The age grip uses the "Revert" pair of sprites and the sex grip the plain one, so the
// names expected differ.
TEST_F(QVMenuSlidersTest, HoverShowsTheWaveAndTheGrip)
{
    auto* state = Open(new QVMenuStateSetAge());
    QVMenuStateSetAge::AgeButtonPlusMinusCallback(state->m_Age.minus, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A,
                                                  kQVSlidersMinus);
    EXPECT_TRUE(state->m_Age.minusWave->IsVisible());
    EXPECT_FALSE(state->m_Age.plusWave->IsVisible());
    QVMenuStateSetAge::AgeButtonPlusMinusCallback(state->m_Age.minus, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A,
                                                  kQVSlidersMinus);
    EXPECT_FALSE(state->m_Age.minusWave->IsVisible());
    QVMenuStateSetAge::AgeButtonCallback(state->m_Age.slider, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(SpriteOf(state->m_Age.grip), "RevertGraduatedGripButtonFocused");
    QVMenuStateSetAge::AgeButtonCallback(state->m_Age.slider, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(SpriteOf(state->m_Age.grip), "RevertGraduatedGripButtonUnfocused");
    QVMenuStateSetAge::SexButtonCallback(state->m_pSexSlider, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(SpriteOf(state->m_pSexGrip), "GraduatedGripButtonFocused");
}

TEST_F(QVMenuSlidersTest, ReleasedSexKnobSnapsToTheNearerEnd)
{
    // The middle of the track is (101 + 156) / 2 = 128.5. A knob let go at 130 is 26 from the
    // woman's end and 29 from the man's, so it goes down to 156; at 110 it is 9 from the man's end
    // and goes up to 101.
    struct Row {
        float y;
        float rest;
        int32_t woman;
        const char* text;
    } rows[] = {{130.0f, 156.0f, 1, "Woman"}, {110.0f, 101.0f, 0, "Man"}, {154.0f, 156.0f, 1, "Woman"},
                {102.0f, 101.0f, 0, "Man"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        Leave();
        // The screen starts with the opposite sex, so the expected one can only come from the snap
        // and not from the stored value.
        Cookies()->SetPropertyInt("Sex", r.woman ? 0 : 1);
        auto* state = Open(new QVMenuStateSetAge());
        // The number of animators already there is taken as the base, so the checks do not depend
        // on how many the screen creates on opening.
        const int32_t anims = state->GetNbAnims();
        // Moving the knob directly, with no pointer holding it, leaves it between its ends as a
        // release would. The next frame notices this and starts the snap.
        state->m_pSexSlider->SetY(r.y);
        Frame();
        // One new animator; the knob cannot be taken meanwhile.
        EXPECT_EQ(state->GetNbAnims(), anims + 1);
        EXPECT_EQ(state->IsWoman(), r.woman);
        EXPECT_EQ(Narrow(state->m_pSexSlider->GetText()), r.text);
        Settle(state);
        EXPECT_FLOAT_EQ(state->m_pSexSlider->GetY(), r.rest);
        EXPECT_FLOAT_EQ(state->m_pSexGrip->GetY(), r.rest - 1.0f);
        Frames(3);
        // The count stays one above the base after the knob has arrived: a knob at rest must not
        // start another snap on each frame.
        EXPECT_EQ(state->GetNbAnims(), anims + 1);
        EXPECT_TRUE(state->m_pSexSlider->IsEnabled());
    }
}

// Up means the man and down the woman, as the ends of the track lie. An arrow pointing to the sex
// already chosen starts no animator; the other one changes the sex and sends the knob across.
TEST_F(QVMenuSlidersTest, ArrowsChangeTheSexOnlyTowardsTheOther)
{
    Cookies()->SetPropertyInt("Sex", 1);
    auto* state = Open(new QVMenuStateSetAge());
    const int32_t anims = state->GetNbAnims();
    ASSERT_NE(state->m_pSexDown, nullptr);

    // The down arrow while the woman is chosen: no change, the arrows
    // collapse onto the knob and fade out, the waves hidden.
    QVMenuStateSetAge::SexButtonUpDownCallback(state->m_pSexDown, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, kQVSlidersDown);
    EXPECT_TRUE(state->m_pSexDownWave->IsVisible());
    // (The arrows out beside the knob, as while the pointer is near.)
    state->m_pSexUp->StopTranslate();
    // With the knob at 156 the arrows stand at 136 and 176, which gives the collapse a distance to
    // cover. The translation under way is stopped first, or it would go on moving the arrow from
    // where it is put.
    state->m_pSexUp->SetY(state->m_pSexSlider->GetY() - 20.0f);
    state->m_pSexDown->SetY(state->m_pSexSlider->GetY() + 20.0f);
    EXPECT_EQ(QVMenuStateSetAge::SexButtonUpDownCallback(state->m_pSexDown, WGEVENT_BUTTON_PRESSED,
                                                         WGInput::WII_BUTTON_A, kQVSlidersDown),
              1);
    EXPECT_EQ(state->GetNbAnims(), anims);
    EXPECT_EQ(state->IsWoman(), 1);
    EXPECT_TRUE(state->m_pSexUp->IsTranslating());
    // Both arrows head for the knob's own Y, from above and from below.
    EXPECT_FLOAT_EQ(state->m_pSexUp->m_vTranslateTarget.y, 156.0f);
    EXPECT_FLOAT_EQ(state->m_pSexDown->m_vTranslateTarget.y, 156.0f);
    EXPECT_TRUE(state->m_pSexDown->IsFading());
    EXPECT_FALSE(state->m_pSexDownWave->IsVisible());
    EXPECT_FALSE(state->m_pSexUpWave->IsVisible());

    // The up arrow: the man, one more animator, the knob at 101.
    EXPECT_EQ(QVMenuStateSetAge::SexButtonUpDownCallback(state->m_pSexUp, WGEVENT_BUTTON_PRESSED,
                                                         WGInput::WII_BUTTON_A, kQVSlidersUp),
              1);
    EXPECT_EQ(state->GetNbAnims(), anims + 1);
    // The sex and its text change with the press; the knob only catches up over the following
    // frames.
    EXPECT_EQ(state->IsWoman(), 0);
    EXPECT_EQ(Narrow(state->m_pSexSlider->GetText()), "Man");
    // While the knob moves, the arrows do nothing.
    Frame();
    // The step passed is the one towards the woman, who is not chosen now. The unchanged count
    // therefore means that the press was ignored, not that it had nothing to change.
    EXPECT_EQ(QVMenuStateSetAge::SexButtonUpDownCallback(state->m_pSexUp, WGEVENT_BUTTON_PRESSED,
                                                         WGInput::WII_BUTTON_A, kQVSlidersDown),
              1);
    EXPECT_EQ(state->GetNbAnims(), anims + 1);
    Settle(state);
    EXPECT_FLOAT_EQ(state->m_pSexSlider->GetY(), 101.0f);
    EXPECT_FLOAT_EQ(state->m_pSexGrip->GetY(), 100.0f);
    // The avatars get twenty more frames to trade places before their depths are compared.
    Frames(20);
    EXPECT_LT(state->m_pAvatarMan->GetZIndex(), state->m_pAvatarWoman->GetZIndex());
}

TEST_F(QVMenuSlidersTest, PreviousStoresWhatTheScreenShows)
{
    Cookies()->SetPropertyInt("Age", 25);
    Cookies()->SetPropertyInt("Sex", 1);
    auto* state = Open(new QVMenuStateSetAge());
    QVMenuStateSetAge::AgeButtonPlusMinusCallback(state->m_Age.plus, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, kQVSlidersPlus);
    QVMenuStateSetAge::SexButtonUpDownCallback(state->m_pSexUp, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, kQVSlidersUp);
    Settle(state);
    // Nothing is stored before the screen is left.
    EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 25);
    WGWidget* previous = state->m_pPrevious;
    ASSERT_NE(previous, nullptr);
    // The press goes through the callback and user data the screen itself gave the button, so the
    // wiring is tested along with the function.
    ASSERT_NE(previous->m_pCallback, nullptr);
    EXPECT_EQ(previous->m_pCallback(previous, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, previous->GetUserData()), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateSetName*>(menu->GetPendingState()), nullptr);
    // The callback only leaves a pending state. The frame carries out the change, and by its end
    // the screen being left has stored 25 + 1 = 26 and the man.
    Frame();
    EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 26);
    EXPECT_EQ(Cookies()->GetPropertyInt("Sex"), 0);
}

TEST_F(QVMenuSlidersTest, AgeGraduations)
{
    auto* state = Open(new QVMenuStateSetAge());
    // The scale starts at 5, the lowest age, and goes on in tens from 10. The list needs an entry
    // for each of the kGraduationCount graduations, since the loop indexes it by that count.
    const char* expected[] = {"5", "10", "20", "30", "40", "50", "60", "70", "80"};
    for (int32_t i = 0; i < QVMenuStateSetAge::kGraduationCount; ++i) {
        const std::string text = std::string(expected[i]) + "\tyears old";
        EXPECT_EQ(Narrow(state->GetGraduationText(i)), text);
        EXPECT_EQ(LabelText(state->GetWidgetByName(("YearsLabel" + std::to_string(i)).c_str(), nullptr)), text);
    }
}

TEST_F(QVMenuSlidersTest, ValueTextsAreCutToTheirBuffers)
{
    // The units include the closing zero: 6 units hold five characters, "25\tye", and 1 unit holds
    // the empty text. Heights are in centimetres, split into metres and two digits, so 205 gives
    // "2m05" and 80 gives "0m80".
    struct Row {
        int32_t units;
        int32_t kind;  // 0 age, 1 height, 2 weight
        int32_t value;
        const char* text;
    } rows[] = {
        {64, 0, 25, "25\tyears old"}, {6, 0, 25, "25\tye"},  {3, 0, 100, "10"},   {1, 0, 7, ""},
        {64, 1, 170, "1m70"},         {64, 1, 175, "1m75"},   {64, 1, 80, "0m80"}, {64, 1, 205, "2m05"},
        {3, 1, 170, "1m"},            {64, 2, 65, "65\tkg"},  {4, 2, 160, "160"},
    };
    for (const Row& r : rows) {
        // Larger than the biggest buffer size in the table, 64, so that the unit just past the
        // stated size can be read and still belongs to the array.
        char16_t text[70];
        for (char16_t& c : text) c = u'#';
        if (r.kind == 0) QVMenuFormat_Age(text, r.units, r.value);
        if (r.kind == 1) QVMenuFormat_Height(text, r.units, r.value);
        if (r.kind == 2) QVMenuFormat_Weight(text, r.units, r.value);
        EXPECT_EQ(Narrow(text), r.text) << r.units << " " << r.value;
        // Nothing is written past the buffer.
        EXPECT_EQ(text[r.units], u'#');
    }
}

TEST_F(QVMenuSlidersTest, HeightAndWeightOfAFreshProfile)
{
    Cookies()->SetPropertyInt("Height", 170);
    Cookies()->SetPropertyInt("Weight", 65);
    Cookies()->SetPropertyInt("Sex", 1);
    auto* state = Open(new QVMenuStateSetIMC());
    EXPECT_EQ(state->GetHeightValue(), 170);
    EXPECT_EQ(state->GetWeightValue(), 65);
    EXPECT_EQ(Narrow(state->GetHeightText()), "1m70");
    EXPECT_EQ(Narrow(state->GetWeightText()), "65\tkg");
    EXPECT_EQ(state->m_Height.slider->GetText(), state->GetHeightText());
    EXPECT_FLOAT_EQ(state->m_Weight.grip->GetY(), state->m_Weight.slider->GetY() - 1.0f);
    EXPECT_EQ(SpriteOf(state->m_pAvatar), "WomanAvatar");
    EXPECT_FALSE(state->m_Height.plusWave->IsVisible() && state->m_Weight.minusWave->IsVisible());

    // Heights are marked every 20 cm from 80 to 240 and weights every 30 kg from 40 to 160. The
    // first and last marks are the ends at which the plus and minus buttons stop.
    const char* meters[] = {"0m80", "1m00", "1m20", "1m40", "1m60", "1m80", "2m00", "2m20", "2m40"};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(LabelText(state->GetWidgetByName(("Meters" + std::to_string(i)).c_str(), nullptr)), meters[i]);
    const char* kilos[] = {"40\tkg", "70\tkg", "100\tkg", "130\tkg", "160\tkg"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(LabelText(state->GetWidgetByName(("Kg" + std::to_string(i)).c_str(), nullptr)), kilos[i]);

    Cookies()->SetPropertyInt("Sex", 0);
    EXPECT_EQ(SpriteOf(Open(new QVMenuStateSetIMC())->m_pAvatar), "ManAvatar");
}

TEST_F(QVMenuSlidersTest, HeightAndWeightStopAtTheEnds)
{
    // A step of 0 leaves that button alone, which shows that pressing one slider does not move the
    // other. The first three rows press at the ends (160 kg, 80 cm, then 240 cm with 40 kg); the
    // last two move by one unit, twice onto an end.
    struct Row {
        int32_t height, weight;
        int32_t heightStep, weightStep;
        int32_t heightAfter, weightAfter;
    } rows[] = {
        {170, 160, 0, 1, 170, 160},  {80, 65, -1, 0, 80, 65},  {240, 40, 1, -1, 240, 40},
        {170, 65, 1, -1, 171, 64},   {81, 159, -1, 1, 80, 160},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.height) + " " + std::to_string(r.weight));
        // The previous row ended by changing to the name screen and running a frame, so its values
        // are already stored and cannot overwrite these.
        Cookies()->SetPropertyInt("Height", r.height);
        Cookies()->SetPropertyInt("Weight", r.weight);
        auto* state = Open(new QVMenuStateSetIMC(), false);
        EXPECT_EQ(state->GetHeightValue(), r.height);
        EXPECT_EQ(state->GetWeightValue(), r.weight);
        if (r.heightStep) {
            WGWidget* b = r.heightStep > 0 ? state->m_Height.plus : state->m_Height.minus;
            // The release comes first and must not count: if it did, 170 would end at 172 instead
            // of 171.
            QVMenuStateSetIMC::HeightButtonPlusMinusCallback(b, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                             r.heightStep > 0 ? kQVSlidersPlus : kQVSlidersMinus);
            QVMenuStateSetIMC::HeightButtonPlusMinusCallback(b, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                             r.heightStep > 0 ? kQVSlidersPlus : kQVSlidersMinus);
        }
        if (r.weightStep) {
            WGWidget* b = r.weightStep > 0 ? state->m_Weight.plus : state->m_Weight.minus;
            QVMenuStateSetIMC::WeightButtonPlusMinusCallback(b, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                             r.weightStep > 0 ? kQVSlidersPlus : kQVSlidersMinus);
        }
        EXPECT_EQ(state->GetHeightValue(), r.heightAfter);
        EXPECT_EQ(state->GetWeightValue(), r.weightAfter);
        EXPECT_FLOAT_EQ(state->m_Height.grip->GetY(), state->m_Height.slider->GetY() - 1.0f);

        // Leaving stores what the screen shows.
        menu->ChangeState(new QVMenuStateSetName());
        // ChangeState only asks for the new screen; the values are stored once this frame has made
        // the change.
        Frame();
        EXPECT_EQ(Cookies()->GetPropertyInt("Height"), r.heightAfter);
        EXPECT_EQ(Cookies()->GetPropertyInt("Weight"), r.weightAfter);
    }
}

TEST_F(QVMenuSlidersTest, ArrowsComeOutNearThePointerAndCaptionsJumpAway)
{
    // 235 is close to the top of the track, 240, where the caption would get in the knob's way; 65
    // kg gives the second half of the test an ordinary knob.
    Cookies()->SetPropertyInt("Height", 235);
    Cookies()->SetPropertyInt("Weight", 65);
    auto* state = Open(new QVMenuStateSetIMC());
    // The height knob near the top: its caption has jumped down the track.
    WGWidget* image = state->m_Height.captionImage;
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->GetY(), 170.0f);
    // The caption's text keeps its place 3 units below the top of its image, so the two must have
    // jumped together.
    EXPECT_FLOAT_EQ(state->m_Height.caption->GetY() - image->GetY(), 3.0f);

    // Away from the pointer the buttons rest on the knob, faded out.
    const float knobY = state->m_Weight.slider->GetY();
    Frames(20);
    EXPECT_NEAR(state->m_Weight.plus->GetY(), knobY, 1e-3f);
    // The fade is given a small margin instead of an exact 0, as the position above is given a
    // tolerance.
    EXPECT_LE(state->m_Weight.plus->GetColor().alpha, 5);
}

}  // namespace
