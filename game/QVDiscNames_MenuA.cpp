/*
 * Builds the table of names the menu code relies on: configuration files, animations, sounds,
 * screens, widgets, classes, callbacks, sprites and text ids. Each row pairs a kind and a name
 * with the place it belongs to, which is a screen for widgets, the menu level's configuration for
 * sounds and sprites, and null for the rest. QVDiscNames_MenuA fills the table on its first call
 * through buildRows, then hands out the same array with its length. Fixed names come straight from
 * the QVDisc lists, while numbered ones are composed in loops whose bounds come from QVDisc too.
 */
#include "QVDiscNames.h"

#include <string>
#include <vector>

// Its own namespace: the game's sources are also compiled as one unit.
namespace menua {
namespace {

// The menu level's configuration: its lists hold the menu's sprites and sounds.
constexpr const char* kMenuLevel = "config/Menu/Menu.cfg";

// Rows stand in the order of the add calls, and nothing here filters out duplicates.
std::vector<WGDiscName> buildRows()
{
    std::vector<WGDiscName> rows;
    using K = WGDiscKind;
    // The flags are 0 in every row, so none of these names carries kWGDiscOptional.
    auto add = [&rows](K kind, const char* name, const char* where) { rows.push_back({kind, name, where, 0}); };
    // Joins prefix, plain decimal index and suffix without padding, so index 3 with no suffix
    // gives the prefix followed by "3". The result is a temporary std::string while add takes a
    // const char*, which is why composed names pass through WGDiscNames_Keep first.
    auto numbered = [](const char* prefix, int32_t i, const char* suffix = "") {
        return std::string(prefix) + std::to_string(i) + suffix;
    };
    // Taking names by reference keeps an array's length, so one lambda serves lists of different
    // sizes and a name added to a list gets its row without a change here.
    auto widgets = [&add](const char* screen, auto& names) {
        for (const char* n : names) add(K::Widget, n, screen);
    };

    // The menu scene: its level, its characters, their animations and sounds.
    add(K::KeyFile, kMenuLevel, nullptr);
    add(K::KeyFile, QVDisc::kMenuCoachConfig, nullptr);
    for (const char* t : QVDisc::kMenuTraineeConfigs) add(K::KeyFile, t, nullptr);
    for (const char* a : QVDisc::kMenuAnimationFiles) add(K::Animation, a, nullptr);
    add(K::Sound, QVDisc::kMenuAmbientSound, kMenuLevel);
    add(K::Sound, QVDisc::kWelcomeSound, kMenuLevel);

    // The screens and every widget the code finds in them.
    for (const char* s :
         {QVDisc::kScreenCommon, QVDisc::kScreenPopup, QVDisc::kScreenMemory, QVDisc::kScreenWelcome,
          QVDisc::kScreenWelcomeChoice, QVDisc::kScreenBeginChoice, QVDisc::kScreenProfileCard,
          QVDisc::kScreenSelectProfile, QVDisc::kScreenProfileManager, QVDisc::kScreenSummary,
          QVDisc::kScreenSetName, QVDisc::kScreenSetAge, QVDisc::kScreenSetIMC, QVDisc::kScreenSports,
          QVDisc::kScreenSuggestion})
        add(K::Screen, s, nullptr);

    for (int32_t i = 0; i < QVDisc::kWaveCount; i++)
        for (const char* half : QVDisc::kWaveHalves)
            add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kWavePrefix, i, half)), QVDisc::kScreenCommon);
    widgets(QVDisc::kScreenPopup, QVDisc::kPopupWidgets);
    widgets(QVDisc::kScreenMemory, QVDisc::kMemoryWidgets);
    widgets(QVDisc::kScreenWelcome, QVDisc::kWelcomeWidgets);
    // The choices that follow count from 1 up to and including kChoiceCount; the other numbered
    // widgets in this function start at 0.
    widgets(QVDisc::kScreenWelcomeChoice, QVDisc::kWelcomeChoiceWidgets);
    for (int32_t n = 1; n <= QVDisc::kChoiceCount; n++)
        for (const char* part : QVDisc::kChoiceParts)
            add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kChoicePrefix, n, part)), QVDisc::kScreenWelcomeChoice);
    widgets(QVDisc::kScreenBeginChoice, QVDisc::kBeginChoiceWidgets);
    widgets(QVDisc::kScreenProfileCard, QVDisc::kProfileCardParts);
    widgets(QVDisc::kScreenSelectProfile, QVDisc::kSelectProfileWidgets);
    for (int32_t i = 0; i < QVDisc::kProfileCardCount; i++)
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kProfileCardPrefix, i)), QVDisc::kScreenSelectProfile);
    widgets(QVDisc::kScreenProfileManager, QVDisc::kProfileManagerWidgets);
    for (int32_t i = 0; i < QVDisc::kManageProfileCount; i++) {
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kManageProfilePrefix, i)), QVDisc::kScreenProfileManager);
        // The focus name is itself the prefix of the ornaments' names, so it is built once per
        // profile. The string is local to this pass of the loop, hence the separate
        // WGDiscNames_Keep for each name made from it.
        const std::string focus = numbered(QVDisc::kManageProfilePrefix, i, QVDisc::kManageProfileFocus);
        add(K::Widget, WGDiscNames_Keep(focus), QVDisc::kScreenProfileManager);
        for (const char* o : QVDisc::kManageProfileOrnaments)
            add(K::Widget, WGDiscNames_Keep(focus + o), QVDisc::kScreenProfileManager);
    }
    widgets(QVDisc::kScreenSummary, QVDisc::kSummaryWidgets);
    widgets(QVDisc::kScreenSetName, QVDisc::kSetNameWidgets);
    widgets(QVDisc::kScreenSetAge, QVDisc::kSetAgeWidgets);
    for (int32_t i = 0; i < QVDisc::kYearsLabelCount; i++)
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kYearsLabelPrefix, i)), QVDisc::kScreenSetAge);
    widgets(QVDisc::kScreenSetIMC, QVDisc::kSetIMCWidgets);
    for (int32_t i = 0; i < QVDisc::kMetersCount; i++)
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kMetersPrefix, i)), QVDisc::kScreenSetIMC);
    for (int32_t i = 0; i < QVDisc::kKgCount; i++)
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kKgPrefix, i)), QVDisc::kScreenSetIMC);
    widgets(QVDisc::kScreenSports, QVDisc::kSportsWidgets);
    // Box and answer share one index and one count, so each pass adds a pair of rows.
    for (int32_t i = 0; i < QVDisc::kSportsAnswerCount; i++) {
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kSportsBoxPrefix, i)), QVDisc::kScreenSports);
        add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kSportsAnswerPrefix, i)), QVDisc::kScreenSports);
    }
    widgets(QVDisc::kScreenSuggestion, QVDisc::kSuggestionWidgets);
    for (int32_t i = 0; i < QVDisc::kGoalCount; i++)
        for (const char* part : QVDisc::kGoalParts)
            add(K::Widget, WGDiscNames_Keep(numbered(QVDisc::kGoalPrefix, i, part)), QVDisc::kScreenSuggestion);

    // Classes and callbacks the screens name.
    for (const char* c : QVDisc::kMenuWidgetClasses) add(K::WidgetClass, c, nullptr);
    for (const char* c : QVDisc::kMenuACallbacks) add(K::Callback, c, nullptr);

    // Sprites the code sets, from the menu level's sets.
    for (const char* s : QVDisc::kHeadSprites) add(K::Sprite, s, kMenuLevel);
    for (const char* s : QVDisc::kSessionButtonSprites) add(K::Sprite, s, kMenuLevel);
    for (const char* s : QVDisc::kProfileCardSprites) add(K::Sprite, s, kMenuLevel);
    for (const char* s : QVDisc::kGripSprites) add(K::Sprite, s, kMenuLevel);
    for (const char* s : QVDisc::kAvatarSprites) add(K::Sprite, s, kMenuLevel);

    for (const char* id : QVDisc::kMenuATextIds) add(K::TextId, id, nullptr);
    return rows;
}

}  // namespace
}  // namespace menua

const WGDiscName* QVDiscNames_MenuA(int32_t* count)
{
    // Built once, on the first call, and left unchanged afterwards, so the returned pointer stays
    // valid for later calls.
    static const std::vector<WGDiscName> rows = menua::buildRows();
    *count = int32_t(rows.size());
    return rows.data();
}
