// The exercise run's heads-up display, pause menu and session summary
// (QVWorkoutStateRun.h).
//
// The display comes from the run screen's file and is built once, by
// CreateLogos during InitState: every widget the state drives is looked up
// there, and a missing one throws QVException naming it (RequireWidget).
//
// Decisions of this module:
// - Muscle groups 10 and 11 have no icon: a list cell of such an exercise
//   hides its icon, and the summary shows no icon for either.
// - The history record takes the muscle group of the first exercise of the
//   session's sequence 2; without one (fewer than three sequences, or an
//   empty sequence 2) it is given group 11, which leaves the profile's
//   previous workout type as it was.
// - The summary's texts are cut to their 64 units: a long localised "MN" or
//   "CAL" loses its end, never overruns its buffer.
// - A calorie bubble is shown only when its sprite is loaded and is not
//   "EmptyField".
#include <cstdint>
#include <cstdio>

#include "QVDiscNames.h"
#include "QVExercise.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVSportsRoom.h"
#include "QVSportsRoomManager.h"
#include "QVMusicManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "WGApp.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGSprite.h"
#include "WGWidgetAnimator.h"
#include "zu_base_facade.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_singleton.h"
#include "zu_str.h"
#include "zu_sys.h"

// File-local names carry the module's prefix: the game's sources are also
// compiled as one unit.
namespace {

constexpr float kQVHudAnimSpeed = 0.001f;
// Sets how far outside its final place a sliding widget starts: one that ends at x 40 comes in
// from -216 on the left side or from 296 on the right.
constexpr float kQVHudSlide = 256.0f;
constexpr float kQVHudHoverSeconds = 0.2f;
// Calorie bubbles: first place, spacing, rise per frame, sway period.
constexpr float kQVHudBubbleTop = 224.0f;
// Bubble i starts 16 * i below the first place, so the bubbles cross that line one after another,
// 8 calls apart at a rise of 2 per call.
constexpr float kQVHudBubbleStep = 16.0f;
constexpr float kQVHudBubbleRise = 2.0f;
// Each 40 units of height advance the sine's argument by 8192.
constexpr float kQVHudBubblePeriod = 40.0f;

constexpr const char* kQVHudSlideLeft[] = {"MvCamBackgroundLeft", "MvCamBackgroundRight", "MvCamButton", "MvCamLabel"};
constexpr const char* kQVHudSlideRight[] = {"PauseBackgroundMid", "PauseBackgroundRight", "PauseButton", "PauseLabel"};
// Names the same four widgets as kQVHudSlideRight. DisplayEndHUD turns them on again as the exit
// hint after it has hidden the whole screen.
constexpr const char* kQVHudEndHint[] = {"PauseBackgroundMid", "PauseBackgroundRight", "PauseButton", "PauseLabel"};

// This sprite name stands for "nothing to show". DisplayImageBubbleCalory compares against it by
// name, so padding and test must keep using the same text.
constexpr const char* kQVHudEmpty = "EmptyField";

// The pause buttons' looks: left part, moving left part, moving right part,
// right part, text colour.
struct QVHudButtonLook {
    const char* left;
    const char* movingLeft;
    const char* movingRight;
    const char* right;
    Color text;
};
constexpr QVHudButtonLook kQVHudHovered = {"RevertOrangeRepeat", "OrangeFlag", "RevertOrangeFlag", "OrangeRepeat",
                                           {255, 0, 121, 255}};
constexpr QVHudButtonLook kQVHudLeft = {"RevertBlueRepeat", "BlueFlag", "RevertBlueFlag", "BlueRepeat",
                                        {18, 13, 17, 255}};

// The grade table: strictly above the percentage, the letter, the sign.
struct QVHudGrade {
    // Rows must stay in falling order of this limit, because Grade takes the first row the
    // percentage exceeds.
    float above;
    const char* letter;
    const char* sign;
};
// The row index also fixes the numeric grade, 8 minus the index: the first row gives 8, the
// seventh gives 2, and no match leaves 1. Adding or removing a row therefore changes the 8 needed
// in Grade.
constexpr QVHudGrade kQVHudGrades[] = {
    {90.0f, "BigS", "EmptyField"},   {80.0f, "BigA", "BigPLusGreen"}, {70.0f, "BigA", "EmptyField"},
    {60.0f, "BigB", "BigPlusYellow"}, {50.0f, "BigB", "EmptyField"},  {40.0f, "BigC", "BigPlusOrange"},
    {30.0f, "BigC", "EmptyField"},
};

// Returns null for a null widget or one whose screen is not this state, so the static button
// callbacks must test the result before using it.
QVWorkoutStateRun* qvhudState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVWorkoutStateRun*>(widget->GetScreen()) : nullptr;
}

void qvhudShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

// "prefix" + n.
const char* qvhudNumbered(char* out, size_t size, const char* prefix, int32_t n)
{
    // The result is the caller's own buffer, so a name lasts only until the next call with that
    // buffer. A name longer than the buffer is cut, not overrun.
    std::snprintf(out, size, "%s%d", prefix, n);
    return out;
}

WGLocales* qvhudLocales()
{
    return zu_singleton<WGLocales>::getinstance();
}

QVProfile* qvhudProfile()
{
    return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
}

// Pauses (1) or resumes (0) the session music and the room's ambient sound.
void qvhudPauseSounds(int32_t paused)
{
    // The sound manager is only asked for, not created. Without one the function leaves here, so
    // the voices are not touched either.
    WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstanceifexists();
    if (!sounds) return;
    if (QVMusic* music = zu_singleton<QVMusicManager>::getinstance()->GetCurrentMusic())
        if (const char* key = music->GetMusicFilePath()) sounds->SetSoundPaused(key, paused);
    if (QVSportsRoom* room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom())
        if (const char* ambient = room->GetAmbientSoundName()) sounds->SetSoundPaused(ambient, paused);
    if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists()) voices->PauseAll(paused);
}

}  // namespace

// ---- the display's rules ----

const char* QVWorkoutStateRun::MuscleIcon(int32_t group)
{
    // Both ends are checked because the group comes straight from exercise data. Null means "no
    // icon", and both SetExerciseIcon and DisplayEndHUD rely on it to skip such a group.
    return group >= 0 && group < kMuscleIconCount ? s_aMucleIcons[group] : nullptr;
}

const char* QVWorkoutStateRun::ExerciseIcon(const QVExercise* exercise)
{
    if (!exercise) return nullptr;
    // The order of tests matters: a negative id gets the relax icon whatever its type, and a
    // stretching exercise gets its own icon before its muscle group is considered.
    if (exercise->GetID() < 0) return "LittleRelaxIcon";
    if (exercise->GetType() == EXERCISE_STRETCHING) return "StretchIcon";
    return MuscleIcon(exercise->GetMuscleGroup());
}

int32_t QVWorkoutStateRun::CaloryBubbleSprites(int32_t amount, const char* sprites[kCaloryBubbles])
{
    // Each row splits a digit into the bubble values 20, 10, 5, 2 and 1, largest first. Amount 38
    // takes tens row 3 (20, 10) and units row 8 (5, 2, 1), which makes five sprites. Two plus
    // three is the largest number a pair of rows can give, so kCaloryBubbles must be at least 5.
    static const char* const kTens[][2] = {{nullptr, nullptr},
                                           {"BubbleCalory10", nullptr},
                                           {"BubbleCalory20", nullptr},
                                           {"BubbleCalory20", "BubbleCalory10"}};
    static const char* const kUnits[][3] = {
        {nullptr, nullptr, nullptr},
        {"BubbleCalory1", nullptr, nullptr},
        {"BubbleCalory2", nullptr, nullptr},
        {"BubbleCalory2", "BubbleCalory1", nullptr},
        {"BubbleCalory2", "BubbleCalory2", nullptr},
        {"BubbleCalory5", nullptr, nullptr},
        {"BubbleCalory5", "BubbleCalory1", nullptr},
        {"BubbleCalory5", "BubbleCalory2", nullptr},
        {"BubbleCalory5", "BubbleCalory2", "BubbleCalory1"},
        {"BubbleCalory5", "BubbleCalory2", "BubbleCalory2"},
    };
    const int32_t tens = amount / 10;
    const int32_t units = amount - 10 * tens;
    int32_t n = 0;
    if (tens >= 1 && tens <= 3)
        for (const char* s : kTens[tens])
            if (s) sprites[n++] = s;
    if (units >= 1 && units <= 9)
        for (const char* s : kUnits[units])
            if (s) sprites[n++] = s;
    // The count is taken before the padding, so the caller learns how many bubbles carry a value
    // while every slot of the array still holds a valid name. An amount of 0 returns 0 with all
    // slots padded.
    const int32_t filled = n;
    while (n < kCaloryBubbles) sprites[n++] = kQVHudEmpty;
    return filled;
}

int32_t QVWorkoutStateRun::Grade(int32_t good, int32_t evaluations, const char** letter, const char** sign)
{
    // These defaults are the lowest grade. They stand when there were no evaluations, which also
    // avoids a division by zero, and when the percentage is 30 or less.
    int32_t grade = 1;
    const char* l = "BigD";
    const char* s = kQVHudEmpty;
    if (evaluations > 0) {
        const float p = 100.0f * float(good) / float(evaluations);
        for (int32_t i = 0; i < int32_t(sizeof kQVHudGrades / sizeof kQVHudGrades[0]); ++i) {
            // The comparison is strict. With 17 good of 20 the percentage is 85, which fails 90
            // and passes 80, giving grade 7 and "BigA" with its sign. With 18 of 20 it is exactly
            // 90, which still fails the first row and gives 7 as well.
            if (p > kQVHudGrades[i].above) {
                grade = 8 - i;
                l = kQVHudGrades[i].letter;
                s = kQVHudGrades[i].sign;
                break;
            }
        }
    }
    if (letter) *letter = l;
    if (sign) *sign = s;
    return grade;
}

int32_t QVWorkoutStateRun::Tier(int32_t value)
{
    // The limits are inclusive, so 10 gives 1, 29 gives 2 and 30 gives 3. DisplayEndHUD uses the
    // same scale for minutes and for calories.
    return value >= 30 ? 3 : value >= 20 ? 2 : value >= 10 ? 1 : 0;
}

int32_t QVWorkoutStateRun::Regularity(int32_t good, int32_t evaluations)
{
    // Equality is tested first, so equal counts give 4, zero of zero included. The limits below
    // use integer division: for 30 evaluations they are 15, 7 and 6, so 10 good ones give 2 and 6
    // give 1.
    if (good == evaluations) return 4;
    if (good >= evaluations / 2) return 3;
    if (good >= evaluations / 4) return 2;
    if (good >= evaluations / 5) return 1;
    return 0;
}

void QVWorkoutStateRun::FormatSummaryText(char16_t* out, int32_t size, int32_t value, const char16_t* unit)
{
    // With no room even for the terminator nothing is written at all.
    if (!out || size <= 0) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    int32_t at = 0;
    // Drops a character once only the last unit is free, which keeps that unit for the terminator.
    // In a buffer of 5 units, 12 with the unit "MIN" becomes the two digits, a tab and "M".
    auto put = [&](char16_t c) {
        if (at < size - 1) out[at++] = c;
    };
    // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit
    // without a conversion.
    for (const char* p = digits; *p; ++p) put(char16_t(*p));
    put(u'\t');
    // A null unit is accepted and leaves just the number and the tab.
    for (const char16_t* p = unit; p && *p; ++p) put(*p);
    out[at] = 0;
}

// ---- building the display ----

int32_t QVWorkoutStateRun::CreateLogos()
{
    // This has to come first, since all the lookups below search the widgets it adds. On failure
    // the method returns 0 before any member is set.
    if (!AddWidgets(QVDisc::kScreenWorkoutRun)) return 0;
    // One buffer serves all the numbered names, so each name must be used up by its lookup before
    // the next one is built.
    char name[64];

    // Tempo, progress, counters and the exercise list.
    for (int32_t i = 0; i < kTempoCells; ++i) {
        m_apTempoCells[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "TempoCell", i));
        m_apTempoRightCells[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "TempoRightCell", i));
    }
    m_pProgressBar = RequireWidget("ProgressBar");
    m_fProgressBarWidth = m_pProgressBar->GetWidth();
    WGImage* bar = dynamic_cast<WGImage*>(m_pProgressBar);
    // Stays 0 when the bar is not an image or has no sprite, so code that divides by this width
    // must allow for 0.
    m_fProgressSpriteWidth = bar && bar->GetSprite() ? bar->GetSprite()->GetWidth() : 0.0f;
    m_pCaloryLabel = RequireWidgetAs<WGLabel>("CaloryLabel");
    m_pCaloryLabel->SetText(m_szCaloryText, 1, 0, -1.0f);
    m_pTimeLabel = RequireWidgetAs<WGLabel>("TimeWorkout");
    m_pTimeLabel->SetText(m_szTimeText, 1, 0, -1.0f);
    for (int32_t i = 0; i < kListCells; ++i) {
        m_apExListBackground[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "ExListBackground", i));
        m_apExList[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "ExList", i));
    }
    m_pCurrentExBackImage = RequireWidgetAs<WGImage>("CurrentExBackImage");
    m_pCurrentExImage = RequireWidgetAs<WGImage>("CurrentExImage");

    // Calorie bubbles and the pause menu, hidden.
    for (int32_t i = 0; i < kCaloryBubbles; ++i) {
        // The widget names count from 1 while the array counts from 0: m_apBubbleCalory[0] is the
        // widget whose name ends in 1.
        m_apBubbleCalory[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, QVDisc::kCaloryBubblePrefix, i + 1));
        m_apBubbleCalory[i]->SetVisible(0);
    }
    m_pPauseBackground = RequireWidget("PauseBackground");
    m_pLogoLeft = RequireWidget("LogoLeft");
    m_pLogoRight = RequireWidget("LogoRight");
    // Index 0 is the button back to the game and index 1 the button back to the menu.
    // OnPauseButton and its two callbacks depend on this order.
    for (int32_t b = 0; b < 2; ++b) {
        m_apLeftPartButton[b] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "LeftPartButton", b));
        m_apMovingLeftPartButton[b] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "MovingLeftPartButton", b));
        m_apPauseButton[b] = RequireWidgetAs<WGButton>(qvhudNumbered(name, sizeof name, "PauseButton", b));
        m_apMovingRightPartButton[b] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "MovingRightPartButton", b));
        m_apRightPartButton[b] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "RightPartButton", b));
    }
    // Must follow the lookups above: ShowPauseMenu skips null pointers, so a widget not yet found
    // would stay as it was instead of being hidden.
    ShowPauseMenu(0);
    // The two flags move 18 units apart from their resting places on hover, the left one from 54.8
    // to 36.8 and the right one from 166.4 to 184.4.
    m_fMovingLeftOutX = 36.8f;
    m_fMovingRightOutX = 184.4f;
    m_fMovingLeftBackX = 54.8f;
    m_fMovingRightBackX = 166.4f;

    // Entry slides on the screen's first animator.
    if (WGWidgetAnimator* slides = GetAnim(0)) {
        for (const char* n : kQVHudSlideLeft) {
            WGWidget* w = RequireWidget(n);
            // The widget's current position is the end of the slide, so it must still be at the
            // place the screen's file gave it when this runs.
            slides->InsertWidget(w, ANIM_MOVE, zu_vector2d(w->GetX() - kQVHudSlide, w->GetY()), w->GetPosition(), 1, 1);
        }
        for (const char* n : kQVHudSlideRight) {
            WGWidget* w = RequireWidget(n);
            slides->InsertWidget(w, ANIM_MOVE, zu_vector2d(w->GetX() + kQVHudSlide, w->GetY()), w->GetPosition(), 1, 1);
        }
        slides->SetAnimationSpeed(kQVHudAnimSpeed);
        slides->Start();
    }

    // Entry fades on an animator of their own, which the screen owns.
    AddNbAnims(1);
    WGWidgetAnimator* fades = new WGWidgetAnimator();
    // The new slot is the last one, hence the count minus one. Adding the slot first keeps
    // animator 0, which runs the slides, in its place.
    SetAnim(GetNbAnims() - 1, fades);
    fades->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    fades->SetAnimationSpeed(kQVHudAnimSpeed);
    auto fade = [fades](WGWidget* w) {
        // The alpha is cleared right away so that the widget cannot show at full strength before
        // the animator takes its first step.
        w->SetAlpha(0);
        fades->InsertWidget(w, ANIM_ALPHA, 0, 255);
    };
    fade(RequireWidget("ContainerLeft"));
    fade(m_pProgressBar);
    fade(RequireWidget("ProgressBarFrame"));
    for (int32_t i = 0; i < kTempoCells; ++i) {
        fade(m_apTempoCells[i]);
        fade(m_apTempoRightCells[i]);
    }
    fade(m_pCaloryLabel);
    fade(RequireWidget("ContainerRight"));
    for (int32_t i = 0; i < kListCells; ++i) {
        fade(m_apExListBackground[i]);
        fade(m_apExList[i]);
    }
    fade(m_pCurrentExBackImage);
    fade(m_pCurrentExImage);
    fade(m_pTimeLabel);
    for (const char* n : {"Fitness0Label", "Fitness3Label", "Fitness1Label", "Fitness2Label"}) fade(RequireWidget(n));
    fades->Start();

    // The tip bubble, hidden.
    m_pTipBubble = RequireWidgetAs<WGExtensibleImage>("TipBubble");
    m_pImageTabLeft = RequireWidgetAs<WGImage>("ImageTabLeft");
    m_pImageTabExtended = RequireWidgetAs<WGImage>("ImageTabExtended");
    m_pImageTabRight = RequireWidgetAs<WGImage>("ImageTabRight");
    m_pBubbleTabLabel = RequireWidgetAs<WGLabel>("BubbleTabLabel");
    m_pBubblePic = RequireWidgetAs<WGImage>("BubblePic");
    m_pIconBubble = RequireWidgetAs<WGImage>("IconBubble");
    m_pBubbleLabel = RequireWidgetAs<WGLabel>("BubbleLabel");
    // Called once all eight parts are known, because HideTipBubble also passes over null pointers
    // without complaint.
    HideTipBubble();

    // The summary, hidden.
    for (const char* n : QVDisc::kSummaryImages) {
        WGImage* image = RequireWidgetAs<WGImage>(n);
        // The list must already exist here. Images are appended and nothing is cleared, so
        // building the display a second time would enter them twice.
        m_pSummaryImages->add(image);
        image->SetVisible(0);
    }
    // The order of kSummaryLabels matters: DisplayEndHUD takes entry 2 as the large time and entry
    // 4 as the large calorie count.
    for (int32_t i = 0; i < kSummaryLabelCount; ++i) {
        m_apSummaryLabels[i] = RequireWidgetAs<WGLabel>(QVDisc::kSummaryLabels[i]);
        m_apSummaryLabels[i]->SetVisible(0);
    }
    m_pAlphaNote = RequireWidgetAs<WGImage>("AlphaNote");
    m_pNoteSymbol = RequireWidgetAs<WGImage>("NoteSymbol");
    m_pAlphaNote->SetVisible(0);
    m_pNoteSymbol->SetVisible(0);
    // The index here is a display slot, not a muscle group. DisplayEndHUD fills the slots from 0
    // and chooses each sprite by the groups worked.
    for (int32_t i = 0; i < kMuscleIconCount; ++i) {
        m_apMuscleWorked[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "MuscleWorked", i));
        m_apMuscleWorkedBg[i] = RequireWidgetAs<WGImage>(qvhudNumbered(name, sizeof name, "MuscleWorkedBg", i));
        m_apMuscleWorked[i]->SetVisible(0);
        m_apMuscleWorkedBg[i]->SetVisible(0);
    }

    // The debug line, empty.
    m_pDebugLabel = RequireWidgetAs<WGLabel>("DebugLabel");
    m_szDebugText[0] = 0;
    // Passes the label's own visibility back in, so emptying the text does not turn the debug line
    // on or off.
    m_pDebugLabel->SetText(m_szDebugText, m_pDebugLabel->IsVisible(), 0, -1.0f);
    return 1;
}

int32_t QVWorkoutStateRun::SetExerciseIcon(int32_t cell, QVExercise* exercise)
{
    // Returns 0 for a cell out of range or one without widgets. A null exercise is a valid request
    // for an empty cell and returns 1.
    if (cell < 0 || cell >= kListCells) return 0;
    WGImage* background = m_apExListBackground[cell];
    WGImage* icon = m_apExList[cell];
    if (!background || !icon) return 0;
    if (!exercise) {
        background->SetSprite("ExerciseEmptyCell");
        icon->SetVisible(0);
        return 1;
    }
    background->SetSprite("EasySquareSelected");
    const char* sprite = ExerciseIcon(exercise);
    if (sprite) icon->SetSprite(sprite);
    // An exercise without an icon keeps the selected background but hides the picture, since the
    // sprite from the cell's previous exercise is still set on it.
    icon->SetVisible(sprite ? 1 : 0);
    return 1;
}

// ---- calorie bubbles ----

int32_t QVWorkoutStateRun::DisplayImageBubbleCalory(int32_t amount)
{
    // An amount of -1 means "move only": the sprites of the earlier call stay and no sound plays.
    // Any other amount plays the sound and chooses new sprites, but does not reset the rise, which
    // is left to HideImageBubbleCalory.
    if (amount != -1) {
        if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists()) voices->PlaySoundStream("LostCalory");
        const char* sprites[kCaloryBubbles];
        CaloryBubbleSprites(amount, sprites);
        for (int32_t i = 0; i < kCaloryBubbles; ++i)
            if (m_apBubbleCalory[i]) m_apBubbleCalory[i]->SetSprite(sprites[i]);
    }
    for (int32_t i = 0; i < kCaloryBubbles; ++i) {
        WGImage* bubble = m_apBubbleCalory[i];
        if (!bubble) continue;
        // Computed afresh from the shared rise, so the bubbles keep their spacing. Bubble 2 starts
        // at 256 and, at 2 units per call, is first above 224 on the eighteenth call, at 222.
        const float y = kQVHudBubbleTop + kQVHudBubbleStep * float(i) - m_fBubbleCaloryRise;
        bubble->SetY(y);
        const int32_t r = zu_sys::getsegmentrandom(5, 10);
        const float sine = zu_math::getfsin(zu_ftoi(y * 8192.0f / kQVHudBubblePeriod));
        // The sway is added to the current X, in steps of at most 1 unit when the random factor is
        // 10. The sine follows the bubble's height, so bubbles at different heights sway out of
        // step.
        bubble->SetX(bubble->GetX() + 0.1f * float(r) * sine);
    }
    // Raised after the placing, so the first call puts the bubbles exactly at their starting
    // places.
    m_fBubbleCaloryRise += kQVHudBubbleRise;
    for (WGImage* bubble : m_apBubbleCalory) {
        // A bubble appears only once it is strictly above the first place; at 224 itself it is
        // left alone. This loop never hides one, so a bubble stays up until HideImageBubbleCalory
        // runs.
        if (!bubble || bubble->GetY() >= kQVHudBubbleTop) continue;
        WGSprite* sprite = bubble->GetSprite();
        if (sprite && zu_str_cmpcase(sprite->GetName(), kQVHudEmpty) != 0) bubble->SetVisible(1);
    }
    return 1;
}

void QVWorkoutStateRun::HideImageBubbleCalory(WGTimer*, void* userData)
{
    // The timer must have been given the run state as its user data; it is used without a null
    // test.
    QVWorkoutStateRun* state = static_cast<QVWorkoutStateRun*>(userData);
    for (WGImage* bubble : state->m_apBubbleCalory) qvhudShow(bubble, 0);
    // Returning the rise to 0 makes the next set of bubbles start from below the first place
    // again.
    state->m_fBubbleCaloryRise = 0.0f;
    state->m_bBubbleCaloryShown = 0;
}

// ---- the pause menu ----

void QVWorkoutStateRun::ShowPauseMenu(int32_t visible)
{
    WGWidget* widgets[kPauseWidgetCount] = {m_pPauseBackground, m_pLogoLeft, m_pLogoRight};
    for (int32_t b = 0; b < 2; ++b) {
        // Three fixed widgets come first, then five for each button: button 0 fills 3 to 7 and
        // button 1 fills 8 to 12. kPauseWidgetCount must therefore be 13; a larger value would
        // leave unset entries as null, which are skipped.
        widgets[3 + 5 * b] = m_apLeftPartButton[b];
        widgets[4 + 5 * b] = m_apMovingLeftPartButton[b];
        widgets[5 + 5 * b] = m_apPauseButton[b];
        widgets[6 + 5 * b] = m_apMovingRightPartButton[b];
        widgets[7 + 5 * b] = m_apRightPartButton[b];
    }
    for (WGWidget* w : widgets) qvhudShow(w, visible);
}

void QVWorkoutStateRun::DisplayPause()
{
    // A press of B pauses only while the workout timer runs and the summary is not up, so the end
    // screen cannot open this menu. The timer must exist by the time B can be pressed.
    if (!m_bPaused && zu_singleton<WGInput>::getinstance()->GetButtonState(0, WGInput::WII_BUTTON_B) ==
                          WGInput::BUTTON_PRESSED &&
        m_pWorkoutTimer->IsRunning() && !m_bSummaryShown)
        m_bPaused = 1;
    // All that follows depends on the flag alone, not on the press, and is applied again on each
    // call for as long as the flag is set.
    if (!m_bPaused) return;
    if (WGCursor* cursor = zu_singleton<WGCursor>::getinstanceifexists()) cursor->SetVisible(1, 0);
    if (g_pMiniGame) {
        g_pMiniGame->m_bPaused = 1;
        if (g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->lock();
    }
    // Speed 0 also holds back timers scaled by the game speed, so a pending coaching step waits
    // until the game resumes.
    if (g_pApp) g_pApp->ChangeSpeed(0.0f);
    qvhudPauseSounds(1);
    ShowPauseMenu(1);
}

void QVWorkoutStateRun::OnPauseButton(int32_t b, WGEventType event, WGInput::eButtons button)
{
    if (event == WGEVENT_POINTER_ENTERED || event == WGEVENT_POINTER_LEFT) {
        const bool in = event == WGEVENT_POINTER_ENTERED;
        // Hover changes only the looks and the flags; the choice itself is made on release further
        // down.
        const QVHudButtonLook& look = in ? kQVHudHovered : kQVHudLeft;
        if (m_apLeftPartButton[b]) m_apLeftPartButton[b]->SetSprite(look.left);
        if (m_apMovingLeftPartButton[b]) m_apMovingLeftPartButton[b]->SetSprite(look.movingLeft);
        if (m_apPauseButton[b]) m_apPauseButton[b]->SetTextColor(look.text);
        if (m_apMovingRightPartButton[b]) m_apMovingRightPartButton[b]->SetSprite(look.movingRight);
        if (m_apRightPartButton[b]) m_apRightPartButton[b]->SetSprite(look.right);
        // Entering again while the flags still move out does not restart
        // them; leaving always sends them back.
        WGImage* movingLeft = m_apMovingLeftPartButton[b];
        WGImage* movingRight = m_apMovingRightPartButton[b];
        // The left flag answers for both, as the two are started together. The sprites and text
        // colour have already been changed by this point.
        if (in && movingLeft && movingLeft->IsTranslating()) return;
        if (movingLeft)
            movingLeft->Translate(in ? m_fMovingLeftOutX : m_fMovingLeftBackX, movingLeft->GetY(), kQVHudHoverSeconds);
        if (movingRight)
            movingRight->Translate(in ? m_fMovingRightOutX : m_fMovingRightBackX, movingRight->GetY(),
                                   kQVHudHoverSeconds);
        return;
    }
    // Only the release of A chooses. Other events and buttons end here without effect, though the
    // callbacks still return 1.
    if (event != WGEVENT_BUTTON_RELEASED || button != WGInput::WII_BUTTON_A) return;
    if (b == 1) {
        Note("pause: back to the menu");
        // This path leaves the pause in place as far as this method goes: none of the resuming
        // steps below are run before LeaveWorkout.
        LeaveWorkout();
        return;
    }
    Note("pause: back to the game");
    // From here on each step undoes its partner in DisplayPause: cursor, mini-game flag and lock,
    // speed, sounds, flag and menu. A step added there needs its opposite here, or it outlasts the
    // pause.
    if (WGCursor* cursor = zu_singleton<WGCursor>::getinstanceifexists()) cursor->SetVisible(0, 0);
    if (g_pMiniGame) {
        g_pMiniGame->m_bPaused = 0;
        if (g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->unlock();
    }
    if (g_pApp) g_pApp->ChangeSpeed(1.0f);
    qvhudPauseSounds(0);
    // Without this the next call of DisplayPause would see the flag and pause the game again at
    // once.
    m_bPaused = 0;
    ShowPauseMenu(0);
}

int32_t QVWorkoutStateRun::OnBackGameButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void*)
{
    // The state is found through the widget's screen, not the user data. The 0 passed on must
    // match the button's index from CreateLogos.
    if (QVWorkoutStateRun* state = qvhudState(widget)) state->OnPauseButton(0, event, button);
    return 1;
}

int32_t QVWorkoutStateRun::OnBackMenuButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void*)
{
    if (QVWorkoutStateRun* state = qvhudState(widget)) state->OnPauseButton(1, event, button);
    return 1;
}

// ---- the summary ----

int32_t QVWorkoutStateRun::DisplayEndHUD()
{
    // 1, 2. The summary's pictures and labels over a cleared screen.
    m_bSummaryShown = 1;
    // Everything is hidden first and the summary's parts are then shown one by one; in the other
    // order this call would hide them too. The flag set just before already keeps DisplayPause
    // from starting a new pause.
    DisplayAllWidgets(0);
    for (int32_t i = 0; i < m_pSummaryImages->getnbcell(); ++i)
        if (WGImage** image = (*m_pSummaryImages)[i]) qvhudShow(*image, 1);
    const Color white = {255, 255, 255, 255};
    WGLabel* bigTime = m_apSummaryLabels[2];
    WGLabel* bigCalories = m_apSummaryLabels[4];
    if (bigTime) bigTime->SetColor(white);
    if (bigCalories) bigCalories->SetColor(white);
    for (WGLabel* label : m_apSummaryLabels) qvhudShow(label, 1);

    // 3. The muscles worked, one icon per group in the order met, shown
    // reversed.
    QVSessionManager* session = zu_singleton<QVSessionManager>::getinstance();
    int32_t groups[kMuscleIconCount];
    int32_t k = 0;
    // Sequence 0 is left out, and only the first exercise of each later sequence counts. Stopping
    // at kMuscleIconCount groups keeps the write below inside the array.
    for (int32_t s = 1; s < session->GetSequenceCount() && k < kMuscleIconCount; ++s) {
        QVSequence* sequence = session->GetSequenceByIndex(s);
        QVExercise* first = sequence && sequence->GetExerciseCnt() > 0 ? sequence->GetExerciseByIndex(0) : nullptr;
        if (!first) continue;
        const int32_t g = first->GetMuscleGroup();
        if (!MuscleIcon(g)) continue;
        bool seen = false;
        // A group already noted is not entered again, so groups met in the order 3, 7, 3, 1 are
        // kept as 3, 7, 1.
        for (int32_t i = 0; i < k; ++i) seen = seen || groups[i] == g;
        if (!seen) groups[k++] = g;
    }
    for (int32_t i = 0; i < k; ++i) {
        qvhudShow(m_apMuscleWorkedBg[i], 1);
        qvhudShow(m_apMuscleWorked[i], 1);
        // Reads the list from its end: for groups 3, 7, 1 slot 0 shows 1, slot 1 shows 7 and slot
        // 2 shows 3. The table can be indexed directly because MuscleIcon already accepted each
        // group.
        if (m_apMuscleWorked[i]) m_apMuscleWorked[i]->SetSprite(s_aMucleIcons[groups[k - 1 - i]]);
    }

    // 4. The grade.
    const char* letter = nullptr;
    const char* sign = nullptr;
    // Grade fills both names in every case, so the sprites set below are never null. The number
    // itself is kept for the history record.
    const int32_t grade = Grade(m_iGoodExerciseCount, m_iScoreEvaluationCount, &letter, &sign);
    if (m_pAlphaNote) {
        m_pAlphaNote->SetSprite(letter);
        m_pAlphaNote->SetVisible(1);
    }
    if (m_pNoteSymbol) {
        m_pNoteSymbol->SetSprite(sign);
        m_pNoteSymbol->SetVisible(1);
    }

    // 5. The way out: A.
    for (const char* n : kQVHudEndHint) qvhudShow(GetWidgetByName(const_cast<char*>(n)), 1);
    // This is the unnumbered "PauseButton" of the hint, not one of the pause menu's two numbered
    // buttons. The lookup does not throw, and a missing widget or one of another class is passed
    // over.
    if (WGImage* hint = dynamic_cast<WGImage*>(GetWidgetByName(const_cast<char*>("PauseButton")))) {
        hint->SetSprite(QVDisc::kEndHintSprite);
        hint->SetDimension(18.0f, 22.8f);
    }
    if (WGLabel* hint = dynamic_cast<WGLabel*>(GetWidgetByName(const_cast<char*>("PauseLabel"))))
        hint->SetText(qvhudLocales()->GetUnicodeFromID("PREVIOUS"), 1, 0, -1.0f);

    // 6. Time and calories.
    const int32_t minutes = zu_ftoi(m_pWorkoutTimer->GetElapsedTime()) / 60;
    FormatSummaryText(m_szSummaryTimeText, kSummaryTextSize, minutes, qvhudLocales()->GetUnicodeFromID("MN"));
    FormatSummaryText(m_szSummaryCaloryText, kSummaryTextSize, m_iCalories, qvhudLocales()->GetUnicodeFromID("CAL"));
    if (bigTime) bigTime->SetText(m_szSummaryTimeText, 1, 1, -1.0f);
    if (bigCalories) bigCalories->SetText(m_szSummaryCaloryText, 1, 1, -1.0f);

    // 7. The camera faces the trainee.
    QVProfile* profile = qvhudProfile();
    if (QVWorkout* workout = GetWorkout()) {
        // Without a profile the other camera setting is used, so the view is set whenever there is
        // a workout.
        if (profile && profile->GetSex() == 1) {
            workout->m_vCameraPosition = zu_vector3d(273.35f, -152.71f, 420.86f);
            workout->m_iCameraAngle[0] = -106;
            workout->m_iCameraAngle[1] = -9859;
        } else {
            workout->m_vCameraPosition = zu_vector3d(287.84f, -172.83f, 447.68f);
            workout->m_iCameraAngle[0] = -131;
            workout->m_iCameraAngle[1] = -9609;
        }
        workout->m_iCameraAngle[2] = 0;
    }

    // 8. The history record.
    QVHistoryElement element;
    // The field is one byte, so the value is clamped before the cast: 300 minutes are stored as
    // 255, where a bare cast would leave 44. The class below is worked out from the unclamped
    // minutes.
    element.m_iDuration = uint8_t(minutes < 0 ? 0 : minutes > 255 ? 255 : minutes);
    element.m_iCalories = m_iCalories;
    element.m_aClasses[0] = uint8_t(Tier(minutes));
    element.m_aClasses[1] = uint8_t(Tier(m_iCalories));
    element.m_aClasses[2] = 0;
    element.m_aClasses[3] = uint8_t(Regularity(m_iGoodExerciseCount, m_iScoreEvaluationCount));
    element.m_aClasses[4] = uint8_t(grade);
    Note("grade %d (%d good of %d evaluations): %d min, %d cal, classes %d %d %d %d %d", grade, m_iGoodExerciseCount,
         m_iScoreEvaluationCount, minutes, m_iCalories, element.m_aClasses[0], element.m_aClasses[1],
         element.m_aClasses[2], element.m_aClasses[3], element.m_aClasses[4]);

    // 9. Written into a profile in use, with the group of sequence 2.
    if (profile && profile->GetIsUsed()) {
        // The count is checked before index 2 is asked for. Indices start at 0, so this is the
        // third sequence, and it needs at least three to exist.
        QVSequence* third = session->GetSequenceCount() > 2 ? session->GetSequenceByIndex(2) : nullptr;
        QVExercise* first = third && third->GetExerciseCnt() > 0 ? third->GetExerciseByIndex(0) : nullptr;
        const int32_t group = first ? first->GetMuscleGroup() : MUSCLE_BREAKS;
        profile->SaveFitnessHistory(element, group);
        Note("history written (group %d)", group);
    }
    return 1;
}
