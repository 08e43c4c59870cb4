// The game's records beside what they stand on, each in one run.
//
// BM_QVSaveLoad: the profile manager's save and load of three full profiles
// (every custom session filled, 200 workouts in each history, the planner
// running): the records written field by field into the save file "velvra2"
// (its frame and the banner's check) and read back with every field checked,
// beside writing and reading the same 49,004 bytes (the stored file) through
// the flash store. At most 1.3 is the aim.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "host/host_config.h"
#include "zu_benchcompare.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"

namespace {

// The game's disc (the advised sets), the virtual clock, a flash root of its
// own and the driver: once for the whole program.
void QVBenchSaveStart()
{
    static bool done = false;
    if (done) return;
    done = true;
    QVGame_link();
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.discRoot = ZU_DISC_DIR;
    static const std::filesystem::path flash =
        std::filesystem::temp_directory_path() / ("zu_bench_qvrecords_" + std::to_string(::getpid()));
    std::filesystem::create_directories(flash);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(flash, ec);
    });
    c.flashRoot = flash.string();
    host::setConfig(c);
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
}

// Three players with every record full.
void QVBenchSaveFill(QVProfileManager* m)
{
    m->Init();
    for (int slot = 0; slot < 3; ++slot) {
        QVProfile& p = m->m_aProfiles[slot];
        for (int i = 0; i < kQVNameUnits - 1; ++i) p.m_wName[i] = char16_t('a' + i + slot);
        p.m_iSex = slot % 2;
        p.m_iAvatar = slot;
        p.SetIsUsed(1);
        for (int s = 0; s < kQVCustomSessions; ++s) {
            QVCustomSession session;  // its unused id slots are saved too
        std::memset(session.m_aExercises, 0, sizeof session.m_aExercises);
            session.Init(s);
            session.SetTitle("A custom session of fifty exercises, the longest the editor makes");
            for (int k = 0; k < 50; ++k) session.m_aExercises[session.m_iExerciseCount++] = 1 + (k * 7 + s) % 144;
            p.InsertCustomSession(session);
        }
        for (int w = 0; w < kQVHistorySize; ++w) {
            QVHistoryElement e;
            e.m_iDuration = uint8_t(w % 90);
            e.m_iCalories = w * 13;
            e.m_aClasses[4] = uint8_t(1 + w % 8);
            p.SaveFitnessHistory(e, w % 10);
        }
    }
}

void BM_QVSaveLoad(benchmark::State& state)
{
    QVBenchSaveStart();
    QVProfileManager* m = QVProfileManager::getinstance();
    QVBenchSaveFill(m);
    std::vector<uint8_t> records(size_t(QVSaveData::kSize));
    for (int slot = 0; slot < 3; ++slot)
        QVSaveData::WriteProfile(m->m_aProfiles[slot], records.data() + slot * kQVProfileRecordSize);

    // The stored file, as the flash store holds it.
    if (m->SaveProfiles() != 1) {
        state.SkipWithError("the save was not written");
        return;
    }
    void* stored = nullptr;
    int32_t storedSize = 0;
    if (zu_driver_memorycardload(kQVSaveName, &stored, &storedSize) != 0 || storedSize != 49004) {
        state.SkipWithError("the stored file is not 49,004 bytes");
        return;
    }
    const std::vector<uint8_t> file(static_cast<uint8_t*>(stored), static_cast<uint8_t*>(stored) + storedSize);
    zu_mem_deallocdebug(stored, "bench", __LINE__);

    // The load gives back the records saved.
    m->LoadProfiles();
    std::vector<uint8_t> back(records.size());
    for (int slot = 0; slot < 3; ++slot)
        QVSaveData::WriteProfile(m->m_aProfiles[slot], back.data() + slot * kQVProfileRecordSize);
    if (back != records || m->GetSaveErrorCode() != 0) {
        state.SkipWithError("the load did not give back the records saved");
        return;
    }

    int64_t sum = 0;
    zu_bench_compare(
        state, "ratio_flash",
        [&] {
            sum += m->SaveProfiles();
            sum += m->LoadProfiles();
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            sum += zu_driver_memorycardsave("qvbench", file.data(), int32_t(file.size()));
            void* data = nullptr;
            int32_t size = 0;
            sum += zu_driver_memorycardload("qvbench", &data, &size);
            if (data) zu_mem_deallocdebug(data, "bench", __LINE__);
            benchmark::DoNotOptimize(sum);
        });
    QVGame_reset();
}

BENCHMARK(BM_QVSaveLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
