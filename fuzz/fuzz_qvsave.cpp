// The game's save file on arbitrary content inside a sound save frame: the
// profile manager loads it (every record's fields checked, a failing record
// reset, any other size replaced), saves, and a fresh manager loads the new
// file: the three records must come back as the first load left them. The
// planner's pools are sized by the advised sets of the disc the build
// authors (ZU_DISC_DIR).
#include <vector>

#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"

namespace {

std::vector<uint8_t> fuzz_qvsave_records(QVProfileManager* m)
{
    std::vector<uint8_t> out(size_t(QVSaveData::kSize));
    for (int slot = 0; slot < QVSaveData::kProfiles; ++slot)
        QVSaveData::WriteProfile(m->m_aProfiles[slot], out.data() + slot * kQVProfileRecordSize);
    return out;
}

void fuzz_qvsave_setup()
{
    QVGame_link();
    zu_fuzz_ownroot(host::kFlashRoot);
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    zu_driver_reset();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    fuzz_qvsave_setup();
    if (size > 0) zu_file_memorycardsave(kQVSaveName, data, static_cast<int32_t>(size), 0);
    QVProfileManager* m = QVProfileManager::getinstance();
    m->Init();
    m->LoadProfiles();
    const std::vector<uint8_t> first = fuzz_qvsave_records(m);
    const int saved = m->SaveProfiles();
    QVProfileManager::deleteinstance();
    m = QVProfileManager::getinstance();
    m->Init();
    m->LoadProfiles();
    zu_fuzz_require(saved != 1 || fuzz_qvsave_records(m) == first, "fuzz_qvsave",
                    "a saved file loads other records than those saved");
    zu_singleton_deleteall();
    zu_driver_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The seeds' dates come from the virtual clock, as the inputs' do: the
    // same bytes on every run.
    host::Config c = host::config();
    c.virtualClock = true;
    c.quiet = true;
    host::setConfig(c);
    fuzz_qvsave_setup();
    QVProfileManager* m = QVProfileManager::getinstance();
    m->Init();
    seeds.push_back(fuzz_qvsave_records(m));  // three free slots
    // Two players: a name, sessions, workouts, the planner started.
    for (int slot = 0; slot < 2; ++slot) {
        QVProfile& p = m->m_aProfiles[slot];
        p.m_wName[0] = char16_t('A' + slot);
        p.m_iSex = slot;
        p.m_iAvatar = 2 - slot;
        p.m_iAge = uint8_t(28 + 20 * slot);
        p.SetIsUsed(1);
        QVCustomSession session;
        session.Init(0);
        session.SetTitle("Seed");
        for (int id : {3, 4, 5}) session.m_aExercises[session.m_iExerciseCount++] = id;
        p.InsertCustomSession(session);
        for (int w = 0; w < 3 + slot; ++w) {
            QVHistoryElement e;
            e.m_iDuration = uint8_t(15 + w);
            e.m_iCalories = 90 * w;
            e.m_aClasses[4] = uint8_t(1 + w);
            p.SaveFitnessHistory(e, w * 3);
        }
    }
    const std::vector<uint8_t> players = fuzz_qvsave_records(m);
    seeds.push_back(players);
    // One byte short and one too many.
    seeds.emplace_back(players.begin(), players.end() - 1);
    std::vector<uint8_t> longer = players;
    longer.push_back(0);
    seeds.push_back(longer);
    zu_singleton_deleteall();
    zu_driver_reset();
}
