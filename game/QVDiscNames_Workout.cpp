#include "QVDiscNames.h"

#include <string>
#include <vector>

// Its own namespace: the game's sources are also compiled as one unit.
namespace workout {
namespace {

// The six rooms' configurations (room ids 0 to 5; 5 is the dance room): the
// workout's sprites, font and sounds must be in every room's lists, since the
// fitness session runs in the dance room too.
constexpr const char* kRoomLevels[] = {"config/Workout/Beach.cfg", "config/Workout/Yacht.cfg",
                                       "config/Workout/Loft1.cfg", "config/Workout/Loft2.cfg",
                                       "config/Workout/Flat.cfg",  "config/Workout/Dance.cfg"};
constexpr const char* kDanceLevel = "config/Workout/Dance.cfg";

std::vector<WGDiscName> buildRows()
{
    std::vector<WGDiscName> rows;
    using K = WGDiscKind;
    auto add = [&rows](K kind, const char* name, const char* where) { rows.push_back({kind, name, where, 0}); };
    auto numbered = [](const char* prefix, int32_t i, const char* suffix = "") {
        return std::string(prefix) + std::to_string(i) + suffix;
    };
    auto widgets = [&add](const char* screen, auto& names) {
        for (const char* n : names) add(K::Widget, n, screen);
    };
    // A name every room's lists must hold.
    auto inrooms = [&add](K kind, const char* name) {
        for (const char* room : kRoomLevels) add(kind, name, room);
    };

    // The intro: the rooms' camera flights and the recommendation panel.
    for (const char* c : QVDisc::kRoomCameras) add(K::File, c, nullptr);
    add(K::Screen, QVDisc::kScreenStateIntro, nullptr);
    widgets(QVDisc::kScreenStateIntro, QVDisc::kIntroWidgets);

    // The run's display, pause menu, tip bubble and summary.
    const char* run = QVDisc::kScreenWorkoutRun;
    add(K::Screen, run, nullptr);
    for (const char* prefix : QVDisc::kRunTempoPrefixes)
        for (int32_t i = 0; i < QVDisc::kRunTempoCount; i++) add(K::Widget, WGDiscNames_Keep(numbered(prefix, i)), run);
    for (const char* prefix : QVDisc::kExerciseListPrefixes)
        for (int32_t i = 0; i < QVDisc::kExerciseListCount; i++)
            add(K::Widget, WGDiscNames_Keep(numbered(prefix, i)), run);
    for (int32_t i = 1; i <= QVDisc::kCaloryBubbleCount; i++)
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kCaloryBubblePrefix, i)), run);
    widgets(run, QVDisc::kRunWidgets);
    widgets(run, QVDisc::kPauseWidgets);
    widgets(run, QVDisc::kTipBubbleWidgets);
    widgets(run, QVDisc::kSummaryImages);
    widgets(run, QVDisc::kSummaryLabels);
    for (const char* prefix : QVDisc::kMuscleWorkedPrefixes)
        for (int32_t i = 0; i < QVDisc::kMuscleWorkedCount; i++)
            add(K::Widget, WGDiscNames_Keep(numbered(prefix, i)), run);

    // The dance's display, pause menu and results.
    const char* hud = QVDisc::kScreenDanceHud;
    add(K::Screen, hud, nullptr);
    for (const char* side : QVDisc::kDanceSides) {
        for (int32_t i = 1; i <= QVDisc::kDanceTempoCount; i++)
            add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kDanceTempoPrefix, i, side)), hud);
        for (int32_t i = 0; i < QVDisc::kDanceComboCount; i++)
            add(K::Widget,
                WGDiscNames_Keep(numbered(QVDisc::kDanceComboPrefix, i, QVDisc::kDanceComboInfix) + side), hud);
    }
    widgets(hud, QVDisc::kDanceWidgets);
    widgets(hud, QVDisc::kPauseWidgets);

    for (const char* c : QVDisc::kWorkoutWidgetClasses) add(K::WidgetClass, c, nullptr);
    for (const char* c : QVDisc::kWorkoutCallbacks) add(K::Callback, c, nullptr);

    // Sprites the code sets: the tip bubbles of the run (by tip colour) and
    // of the intro (blue), the exercise list, calorie bubbles, pause menu,
    // grades and the way out of the summary.
    for (const char* colour : QVDisc::kTipColours) {
        for (const char* part : QVDisc::kBubbleParts) inrooms(K::Sprite, WGDiscNames_Keep(std::string(part) + colour));
        for (const char* part : QVDisc::kBubbleTabParts)
            inrooms(K::Sprite, WGDiscNames_Keep(std::string(part) + colour));
        inrooms(K::Sprite, WGDiscNames_Keep(std::string(QVDisc::kBubblePointer) + colour));
    }
    for (const char* part : QVDisc::kBubbleParts)
        inrooms(K::Sprite, WGDiscNames_Keep(std::string(part) + QVDisc::kIntroBubbleColour));
    inrooms(K::Sprite, WGDiscNames_Keep(std::string(QVDisc::kBubblePointer) + QVDisc::kIntroBubbleColour));
    inrooms(K::Sprite, QVDisc::kIntroIcon);
    for (const char* s : QVDisc::kTipIcons) inrooms(K::Sprite, s);
    for (const char* s : QVDisc::kExerciseCellSprites) inrooms(K::Sprite, s);
    for (const char* s : QVDisc::kMuscleIcons) inrooms(K::Sprite, s);
    for (const char* s : QVDisc::kCalorySprites) inrooms(K::Sprite, s);
    for (const char* s : QVDisc::kRunPauseSprites) inrooms(K::Sprite, s);
    for (const char* s : QVDisc::kGradeSprites) inrooms(K::Sprite, s);
    inrooms(K::Sprite, QVDisc::kEndHintSprite);
    // The dance's own: its pause menu's looks, trophies and burgers (grades as above).
    for (const char* s : QVDisc::kDancePauseSprites) add(K::Sprite, s, kDanceLevel);
    for (const char* s : QVDisc::kTrophySprites) add(K::Sprite, s, kDanceLevel);
    for (const char* s : QVDisc::kBurgerSprites) add(K::Sprite, s, kDanceLevel);

    inrooms(K::Font, QVDisc::kWorkoutFont);
    for (const char* s : QVDisc::kWorkoutSounds) inrooms(K::Sound, s);
    add(K::Sound, QVDisc::kDanceNextMoveSound, kDanceLevel);

    for (const char* id : QVDisc::kWorkoutTextIds) add(K::TextId, id, nullptr);
    for (int32_t i = 1; i <= QVDisc::kHelloRelaxTipCount; i++) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        add(K::TextId, WGDiscNames_Keep(QVDisc::kHelloTipPrefix + n), nullptr);
        add(K::TextId, WGDiscNames_Keep(QVDisc::kRelaxTipPrefix + n), nullptr);
    }
    for (int32_t i = 1; i <= QVDisc::kRhythmTipCount; i++)
        add(K::TextId, WGDiscNames_Keep(numbered(QVDisc::kRhythmTipPrefix, i)), nullptr);
    for (int32_t n : QVDisc::kTabTitleNumbers)
        add(K::TextId, WGDiscNames_Keep(numbered(QVDisc::kTabTitlePrefix, n)), nullptr);
    return rows;
}

}  // namespace
}  // namespace workout

const WGDiscName* QVDiscNames_Workout(int32_t* count)
{
    static const std::vector<WGDiscName> rows = workout::buildRows();
    *count = int32_t(rows.size());
    return rows.data();
}
