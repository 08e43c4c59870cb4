#include "QVDiscNames.h"

#include <string>
#include <vector>

namespace {

std::vector<WGDiscName> buildRows()
{
    std::vector<WGDiscName> rows;
    auto add = [&rows](WGDiscKind kind, const char* name, const char* where, int32_t flags = 0) {
        rows.push_back({kind, name, where, flags});
    };
    auto text = [](auto... parts) { return (std::string() + ... + std::string(parts)); };
    using K = WGDiscKind;

    // The seven levels: their configuration, its keys and the lists under
    // its Directory.
    std::vector<const char*> configs{QVDisc::kMenuConfig};
    for (const char* room : QVDisc::kRoomConfigs) configs.push_back(room);
    for (size_t l = 0; l < configs.size(); l++) {
        const char* cfg = configs[l];
        add(K::KeyFile, cfg, nullptr);
        for (const char* key : {WGDisc::kLevelFile, WGDisc::kDirectory, WGDisc::kFov, WGDisc::kShadowSpriteKey})
            add(K::Key, key, cfg);
        const std::string dir = text(QVDisc::kLevelFolder, QVDisc::kLevelNames[l], "/");
        add(K::File, WGDiscNames_Keep(text(QVDisc::kLevelFolder, QVDisc::kLevelNames[l], WGDisc::kLevelExtension)),
            nullptr);
        for (const char* list : {WGDisc::kSpriteSetsList, WGDisc::kFontsList, WGDisc::kBitmapsList, WGDisc::kSoundsList})
            add(K::KeyFile, WGDiscNames_Keep(dir + list), nullptr);
        add(K::KeyFile, WGDiscNames_Keep(dir + WGDisc::kParticlesList), nullptr, kWGDiscOptional);
    }

    // The rooms: ambience, shadow and clothes materials of their worlds. A
    // trainee dresses the plain clothes material when the world has one, so
    // the dance hall holds the dance clothes materials alone.
    for (int r = 0; r < 6; r++) {
        const char* cfg = QVDisc::kRoomConfigs[r];
        add(K::Sound, QVDisc::kAmbientSounds[r], cfg);
        add(K::Material, QVDisc::kShadowMaterial, cfg);
        if (r == QVDisc::kDanceRoom) continue;
        for (const char* m : QVDisc::kClothesMaterials) add(K::Material, m, cfg);
    }
    for (const char* m : QVDisc::kDanceClothesMaterials)
        add(K::Material, m, QVDisc::kRoomConfigs[QVDisc::kDanceRoom]);
    for (const char* s : QVDisc::kDanceSounds) add(K::Sound, s, QVDisc::kRoomConfigs[QVDisc::kDanceRoom]);

    // The loading screen.
    for (int32_t i = 0; i < QVDisc::kLoadingFrames; i++)
        add(K::File, WGDiscNames_Keep(text(WGDisc::kBitmapFolder, QVDisc::kLoadingImages, std::to_string(i), ".bpk")),
            nullptr);
    add(K::File, QVDisc::kLoadingBackground, nullptr);
    add(K::TextId, QVDisc::kLoadingText, nullptr);
    for (const char* id : QVDisc::kGoalTextIds) add(K::TextId, id, nullptr);
    for (const char* id : QVDisc::kMemoryTextIds) add(K::TextId, id, nullptr);
    add(K::TextId, QVDisc::kCalories, nullptr);

    // The entities: coach, trainees (three origins, two sexes, normal, mirror
    // and dance), dumbbells and the dance's starter.
    std::vector<const char*> entities{QVDisc::kCoachConfig, QVDisc::kCoachMirrorConfig, QVDisc::kCoachDanceConfig,
                                      QVDisc::kStarterConfig};
    for (const char* w : QVDisc::kWeightConfigs) entities.push_back(w);
    for (const char* origin : QVDisc::kTraineeOrigins)
        for (const char* sex : QVDisc::kTraineeSexes)
            for (const char* suffix : QVDisc::kTraineeSuffixes)
                entities.push_back(WGDiscNames_Keep(text(QVDisc::kTraineePrefix, origin, sex, suffix)));
    for (const char* e : entities) {
        add(K::KeyFile, e, nullptr);
        add(K::Key, QVDisc::kEntityName, e);
        add(K::Model, QVDisc::kEntityModel, e);
    }
    // Kit textures, both sexes, normal and dance, each with the renderer's
    // cached texture of the picture.
    for (const char* kit : QVDisc::kKitTextures) {
        const std::string prefix = kit;
        const std::string base = prefix.substr(prefix.rfind('/') + 1);
        for (int32_t k = 1; k <= QVDisc::kKitCount; k++) {
            add(K::File, WGDiscNames_Keep(text(kit, std::to_string(k), ".bpk")), nullptr);
            add(K::File,
                WGDiscNames_Keep(text(WGDisc::kTextureCacheFolder, base, std::to_string(k),
                                      WGDisc::kTextureCacheExtension)),
                nullptr);
        }
    }

    // The fixed animation files of the coach and the trainees.
    for (const char* a : QVDisc::kFemaleFixedAnimations)
        add(K::Animation, WGDiscNames_Keep(text(QVDisc::kFemaleAnimations, a, QVDisc::kAnimationExtension)), nullptr);
    for (const char* a : QVDisc::kMaleFixedAnimations)
        add(K::Animation, WGDiscNames_Keep(text(QVDisc::kMaleAnimations, a, QVDisc::kAnimationExtension)), nullptr);
    // The dance: starter, the fixed choreography animations, the camera.
    add(K::Animation, QVDisc::kStarterAnimation, nullptr);
    for (const char* a : QVDisc::kChoreAnimations) {
        add(K::Animation, WGDiscNames_Keep(text(QVDisc::kFemaleAnimations, a, QVDisc::kAnimationExtension)), nullptr);
        add(K::Animation, WGDiscNames_Keep(text(QVDisc::kMaleAnimations, a, QVDisc::kAnimationExtension)), nullptr);
    }
    add(K::File, QVDisc::kDanceCamera, nullptr);

    // The catalogues.
    add(K::KeyFile, QVDisc::kExercises, nullptr);
    add(K::Key, WGDiscNames_Keep(text("ChildCount", QVDisc::kExerciseElement)), QVDisc::kExercises);
    add(K::KeyFile, QVDisc::kAdvisedList, nullptr);
    add(K::Key, "ChildCountCategory", QVDisc::kAdvisedList);
    add(K::KeyFile, QVDisc::kMusicConfig, nullptr);
    add(K::Key, QVDisc::kMusicCount, QVDisc::kMusicConfig);
    add(K::KeyFile, QVDisc::kDanceChores, nullptr);
    add(K::Key, WGDiscNames_Keep(text("ChildCount", QVDisc::kChoreElement)), QVDisc::kDanceChores);

    // The profile card's class and every callback the game registers.
    add(K::WidgetClass, QVDisc::kProfileWidgetClass, nullptr);
    for (const char* c : QVDisc::kCallbacks) add(K::Callback, c, nullptr);
    return rows;
}

}  // namespace

const WGDiscName* QVDiscNames_Core(int32_t* count)
{
    static const std::vector<WGDiscName> rows = buildRows();
    *count = int32_t(rows.size());
    return rows.data();
}
