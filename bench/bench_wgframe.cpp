// The framework's costs beside what they stand on, each in one run.
//
// BM_WGFrame: 1,000 frames of the application's frame loop (the mini game's
// update, the framework's update with 200 running timers, 16 named sounds
// playing, the two streamed voices and the cursor, the level's management,
// the render of the mini game and the screens, the flush) over the menu
// level of the game's disc, beside the bare level loop a program without
// the framework would write over the same installed level (start of
// management, end of management, flush). At most 1.3 is the aim.
//
// BM_WGCatalogue: the exercise catalogue ("config/Exercises/Exercises")
// read through the element view (WGData / WGFieldData: every "Exercise"
// element's attributes), beside direct look-ups of the same keys in the
// field tree ("ChildCountExercise", then "Exercise<i><attribute>"), both
// loading the file. At most 1.5 is the aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGData.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGTimer.h"
#include "host/host_config.h"
#include "zu_base_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace {

constexpr int32_t kFrames = 1000;
constexpr int32_t kTimers = 200;
constexpr int32_t kSounds = 16;

// The game's disc, 16 ms frames on the virtual clock, the driver and a
// screen: once for the whole program.
void startEngine()
{
    zu_bench_wgstartengine();
}

void timerEnd(WGTimer*, void* count) { ++*static_cast<int64_t*>(count); }

void BM_WGFrame(benchmark::State& state)
{
    startEngine();
    // Without the services made after the install: they come on first use.
    ZuBenchWGSession session = zu_bench_wgstartgame("config/Menu/Menu.cfg", false);
    WGMiniGame* game = session.game;
    ZuBenchWGApp* app = session.app;
    zu_base* level = game->m_pBase;

    int64_t timerEnds = 0;
    std::vector<WGTimer*> timers;
    for (int32_t i = 0; i < kTimers; ++i) {
        auto* t = new WGTimer();
        t->Init(0.25f + 0.01f * float(i % 50), 1, 1, const_cast<char*>("BenchTimer"), 0, nullptr, nullptr, timerEnd,
                &timerEnds);
        t->Start();
        timers.push_back(t);
    }
    WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
    const int32_t named = sounds->GetSoundCount();
    int32_t playing = 0;
    for (int32_t i = 0; i < named && playing < kSounds; ++i) {
        WGSoundData* s = sounds->GetSound(i);
        if (!s) continue;
        sounds->PlaySound(s->m_sName.getstrbuffer(), 1, 1, 1.0f, nullptr, float(i * 16));
        ++playing;
    }
    WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstance();
    if (named > 0) {
        voices->PlaySoundStream(sounds->GetSound(0)->m_sName.getstrbuffer());
        voices->PlayVoiceStream("NAMEEXO1", nullptr);
    }

    auto frames = [&] {
        for (int32_t f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(zu_bench_wgframe(app, game));
    };
    auto bare = [&] {
        for (int32_t f = 0; f < kFrames; ++f) {
            level->startmanage();
            level->endmanage();
            benchmark::DoNotOptimize(level->flush());
        }
    };
    zu_bench_compare(state, "ratio_bare", frames, bare);
    state.counters["timers"] = double(kTimers);
    state.counters["sounds"] = double(playing);
    state.counters["timerends"] = double(timerEnds);

    for (WGTimer* t : timers) delete t;
    zu_bench_wgendgame(session);
}
BENCHMARK(BM_WGFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The attributes of an "Exercise" element: texts, then ints.
constexpr const char* kTextAttributes[] = {"descexo",   "didac",     "introexo", "correcexo",
                                           "tipsexo",   "cheersexo", "animName", "difficulty"};
constexpr const char* kIntAttributes[] = {"id", "group", "type", "position", "hasTuto"};

void BM_WGCatalogue(benchmark::State& state)
{
    startEngine();
    int64_t viewSum = 0, directSum = 0, viewElements = 0, directElements = 0;
    char text[512];
    auto view = [&] {
        viewSum = viewElements = 0;
        WGData* root = WGData::GetData("config/Exercises/Exercises");
        for (WGData* e = root ? root->FirstChildElement("Exercise") : nullptr; e; e = e->NextSiblingElement()) {
            ++viewElements;
            for (const char* a : kIntAttributes) viewSum += e->GetIntAttribute(a, -1);
            for (const char* a : kTextAttributes) {
                e->GetStringAttribute(a, text, -1);
                viewSum += int64_t(std::strlen(text));
            }
        }
        delete root;
    };
    auto direct = [&] {
        directSum = directElements = 0;
        zu_tfield* field = zu_field_load("config/Exercises/Exercises.cfgb");
        const int32_t count = zu_field_getnamedkeyint(field, "ChildCountExercise", -1);
        char key[512];
        for (int32_t i = 0; i < count; ++i) {
            ++directElements;
            for (const char* a : kIntAttributes) {
                std::snprintf(key, sizeof key, "Exercise%d%s", i, a);
                directSum += zu_field_getnamedkeyint(field, key, -1);
            }
            for (const char* a : kTextAttributes) {
                std::snprintf(key, sizeof key, "Exercise%d%s", i, a);
                const char* value = zu_field_getnamedkeyvalue(field, key);
                std::strncpy(text, value ? value : "", sizeof text - 1);
                text[sizeof text - 1] = 0;
                directSum += int64_t(std::strlen(text));
            }
        }
        if (field) zu_field_free(field);
    };
    zu_bench_compare(state, "ratio_direct", view, direct);
    // Both sides read the same elements and the same values (the last run of
    // each).
    state.counters["elements"] = double(directElements);
    state.counters["same"] = viewSum == directSum && viewElements == directElements ? 1 : 0;
}
BENCHMARK(BM_WGCatalogue)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
