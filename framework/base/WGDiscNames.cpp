#include "WGDiscNames.h"

#include <deque>
#include <string>
#include <vector>

namespace {

std::vector<WGDiscName> buildRows()
{
    std::vector<WGDiscName> rows;
    auto add = [&rows](WGDiscKind kind, const char* name, const char* where, int32_t flags = 0) {
        rows.push_back({kind, name, where, flags});
    };
    using K = WGDiscKind;

    // The application's settings and the movies played at start-up.
    add(K::KeyFile, WGDisc::kWiiGameConfig, nullptr);
    add(K::Key, WGDisc::kBuildGUIFromCfg, WGDisc::kWiiGameConfig);
    add(K::KeyFile, WGDisc::kMoviesConfig, nullptr);
    add(K::Key, WGDisc::kMovieCount, WGDisc::kMoviesConfig);

    // The start-up pictures: the first strap in every language cell; the
    // second is shown only when the game asks for two.
    for (const char* lang : WGDisc::kStrapLanguages) {
        add(K::File, WGDiscNames_Keep(std::string(WGDisc::kStrapA) + lang + ".bpk"), nullptr);
        add(K::File, WGDiscNames_Keep(std::string(WGDisc::kStrapB) + lang + ".bpk"), nullptr, kWGDiscOptional);
    }
    // The disc-wait icon's frames.
    for (int32_t i = 0; i < WGDisc::kDiscWaitingFrames; i++)
        add(K::File, WGDiscNames_Keep(std::string(WGDisc::kDiscWaiting) + std::to_string(i) + ".bpk"), nullptr);
    // The error screen's messages and the age text.
    for (const char* id : WGDisc::kErrorTextIds) add(K::TextId, id, nullptr);
    add(K::TextId, WGDisc::kYearsOld, nullptr);

    // The fonts every level lists, with their descriptions.
    for (const char* font : {WGDisc::kFontEnigmatic, WGDisc::kFontLucida, WGDisc::kFontCurrentDay}) {
        add(K::Font, font, nullptr);
        const char* file = WGDiscNames_Keep(std::string(WGDisc::kFontFolder) + font + ".cfg");
        add(K::KeyFile, file, nullptr);
        for (const char* key : WGDisc::kFontKeys) add(K::Key, key, file);
    }

    // The level's shadow: its sprite in a set every level lists.
    add(K::SpriteSet, WGDisc::kShadowSpriteSet, nullptr);
    add(K::Sprite, WGDisc::kShadowSprite, nullptr);

    // The widget classes the object factory knows, and the sounds of widgets
    // whose screen names none.
    for (const char* c : WGDisc::kWidgetClasses) add(K::WidgetClass, c, nullptr);
    for (const char* s : WGDisc::kWidgetSounds) add(K::Sound, s, nullptr);

    // The sample level, which the tests build: its keyboard's sprites (in
    // their set), its font and the sounds its keys play. It is no game level:
    // no KeyFile row names it, so the rows for every level leave it out.
    add(K::Key, WGDisc::kDirectory, WGDisc::kSampleLevel);
    add(K::SpriteSet, WGDisc::kKeyboardSpriteSet, WGDisc::kSampleLevel);
    for (const char* sprite : {WGDisc::kKeyboardKeyUnfocused, WGDisc::kKeyboardKeyFocused,
                               WGDisc::kKeyboardBigKeyUnfocused, WGDisc::kKeyboardBigKeyFocused,
                               WGDisc::kKeyboardSpacebarUnfocused, WGDisc::kKeyboardSpacebarFocused,
                               WGDisc::kKeyboardShift, WGDisc::kKeyboardBackspace})
        add(K::Sprite, sprite, WGDisc::kSampleLevel);
    add(K::Font, WGDisc::kFontEnigmatic, WGDisc::kSampleLevel);
    add(K::Sound, WGDisc::kWidgetSounds[2], WGDisc::kSampleLevel);  // KeyboardEnter
    add(K::Sound, WGDisc::kWidgetSounds[3], WGDisc::kSampleLevel);  // KeyboardClicked

    // The sample room, which the entity, effect and shadow tests load: its
    // world and lists (read whole by the level's checks), its shadow sprite,
    // its entity files' models, the coach's arm swing and its one emitter.
    // Like the sample level it is no game level (no KeyFile row names it).
    // tests/common/zu_wgroom.h holds the same names.
    {
        static constexpr const char* kRoom = "config/WGTest/WGRoom.cfg";
        add(K::Key, WGDisc::kLevelFile, kRoom);
        add(K::Key, WGDisc::kDirectory, kRoom);
        add(K::Key, WGDisc::kShadowSpriteKey, kRoom);
        add(K::SpriteSet, WGDisc::kShadowSpriteSet, kRoom);
        add(K::Sprite, WGDisc::kShadowSprite, kRoom);
        add(K::Font, WGDisc::kFontLucida, kRoom);
        for (const char* entity : {"config/WGTest/WGRoomCoach.cfg", "config/WGTest/WGRoomTrainee.cfg",
                                   "config/WGTest/WGRoomDumbbell.cfg"}) {
            add(K::KeyFile, entity, nullptr);
            add(K::Model, "Model", entity);
        }
        add(K::Animation, "animations/FEMALE_ARM_SWING.anm", nullptr);
        add(K::Animation, "FEMALE_STAND_WAIT", "config/WGTest/WGRoomCoach.cfg");
        add(K::File, WGDiscNames_Keep(std::string(WGDisc::kFxFolder) + "WGRoomDust" + WGDisc::kFxExtension), nullptr);
    }
    return rows;
}

}  // namespace

const WGDiscName* WGDiscNames_Framework(int32_t* count)
{
    static const std::vector<WGDiscName> rows = buildRows();
    *count = int32_t(rows.size());
    return rows.data();
}

const char* WGDiscNames_Keep(std::string text)
{
    static std::deque<std::string> pool;
    pool.push_back(std::move(text));
    return pool.back().c_str();
}
