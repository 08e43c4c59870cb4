// The game's records beside what a program without the framework would write,
// each in one run.
//
// BM_QVCatalogue: the disc's exercise catalogue read through WGData's element
// view (QVExerciseManager: every attribute of every "Exercise" element looked
// up by name, the records filed in their lists and table, then the catalogue
// deleted) beside one walk of the same compiled key file's field tree in key
// order, each key's element number and attribute name split from its name,
// filling the same QVExercise records (then deleted). Both read the file from
// the disc through the file layer. The records are compared field by field
// before timing. Target: at most 2x (ratio_walk at most 2.0).
//
// BM_QVSaveLoad: the profile manager's save and load of three full profiles
// (every custom session filled, 200 workouts in each history, the planner
// running): the records written field by field into the save file "velvra2"
// (its frame and the banner's check) and read back with every field checked,
// beside writing and reading the same 49,004 bytes (the stored file) through
// the flash store. Target: at most 1.3x (ratio_flash at most 1.3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "host/host_disc.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

// The attributes a catalogue element holds, in the walk's order of tests.
enum QVBenchAttr { kId, kDesc, kDidac, kIntro, kCorrec, kTips, kCheers, kAnim, kGroup, kType, kPosition, kTuto, kDifficulty };
constexpr const char* kQVBenchAttrs[] = {"id",        "descexo",   "didac", "introexo", "correcexo",
                                         "tipsexo",   "cheersexo", "animName", "group", "type",
                                         "position",  "hasTuto",   "difficulty"};

// The walk: the key file's tree once, in key order, into records by element.
std::vector<QVExercise*> walkCatalogue()
{
    std::vector<QVExercise*> records;
    const std::string file = std::string(QVDisc::kExercises) + ".cfgb";
    int32_t size = 0;
    const int32_t handle = zu_file::openread(file.c_str(), &size);
    if (handle < 0) return records;
    zu_tfield* tree = zu_field_loadchunck(handle, size, 0);
    zu_file::close(handle);
    if (!tree) return records;
    const int32_t count = zu_field_getnamedkeyint(tree, "ChildCountExercise", -1);
    records.assign(size_t(count > 0 ? count : 0), nullptr);
    const size_t prefix = std::strlen(QVDisc::kExerciseElement);
    char text[ZU_STR_SIZE];
    const int32_t n = zu_field_getnbkey(tree);
    for (int32_t k = 0; k < n; ++k) {
        const char* name = zu_field_getindexedkeyname(tree, k);
        if (!name || std::strncmp(name, QVDisc::kExerciseElement, prefix) != 0) continue;
        const char* p = name + prefix;
        int32_t index = 0;
        if (*p < '0' || *p > '9') continue;
        while (*p >= '0' && *p <= '9') index = index * 10 + (*p++ - '0');
        if (index >= count) continue;
        QVExercise*& e = records[size_t(index)];
        if (!e) {
            e = new QVExercise;
            // What a missing attribute reads.
            e->SetMuscleGroup(eMuscleGroup(0));
            e->SetPosition(ePosition(0));
            e->SetType(eExerciseType(0));
            e->SetHasTransitions(1);
        }
        int32_t attr = 0;
        while (attr <= kDifficulty && zu_str_cmpcase(p, kQVBenchAttrs[attr]) != 0) ++attr;
        if (attr > kDifficulty) continue;
        const char* value = zu_field_getindexedkeyvalue(tree, k);
        if (!value || zu_kos_getfield(text, value, 0) < 0) text[0] = 0;
        switch (attr) {
        case kId: e->m_iID = zu_field_getindexedkeyint(tree, k, -1); break;
        case kDesc: e->m_sDescription.copy(text); break;
        case kDidac: e->m_sDidac.copy(text); break;
        case kIntro: e->m_sIntro.copy(text); break;
        case kCorrec: e->m_sCorrec.copy(text); break;
        case kTips: e->m_sTip.copy(text); break;
        case kCheers: e->m_sCheersID.copy(text); break;
        case kAnim: e->SetAnimationFile(text); break;
        case kGroup: e->SetMuscleGroup(eMuscleGroup(zu_field_getindexedkeyint(tree, k, -1))); break;
        case kType: {
            const int32_t type = zu_field_getindexedkeyint(tree, k, -1);
            e->SetType(eExerciseType(type));
            e->SetHasTransitions(type != EXERCISE_STRETCHING ? 1 : 0);
            break;
        }
        case kPosition: e->SetPosition(ePosition(zu_field_getindexedkeyint(tree, k, -1))); break;
        case kTuto: e->SetHasTutorial(uint8_t(zu_field_getindexedkeyint(tree, k, -1) & 0xFF)); break;
        case kDifficulty: e->SetDifficulty(text); break;
        default: break;
        }
    }
    zu_field_free(tree);
    for (QVExercise* e : records)
        if (e) {
            zu_string nameId(QVDisc::kExerciseNamePrefix);
            nameId.appenddec(e->m_iID);
            e->SetNameID(nameId);
        }
    return records;
}

void freeRecords(std::vector<QVExercise*>& records)
{
    for (QVExercise* e : records) delete e;
    records.clear();
}

bool sameRecord(QVExercise* a, QVExercise* b)
{
    return a && b && a->m_iID == b->m_iID && a->m_sNameID == b->m_sNameID &&
           std::strcmp(a->m_sDescription.getstrbuffer(), b->m_sDescription.getstrbuffer()) == 0 &&
           std::strcmp(a->m_sDidac.getstrbuffer(), b->m_sDidac.getstrbuffer()) == 0 &&
           std::strcmp(a->m_sIntro.getstrbuffer(), b->m_sIntro.getstrbuffer()) == 0 &&
           std::strcmp(a->m_sCorrec.getstrbuffer(), b->m_sCorrec.getstrbuffer()) == 0 &&
           std::strcmp(a->m_sTip.getstrbuffer(), b->m_sTip.getstrbuffer()) == 0 &&
           std::strcmp(a->m_sCheersID.getstrbuffer(), b->m_sCheersID.getstrbuffer()) == 0 &&
           std::strcmp(a->m_szAnimationFile, b->m_szAnimationFile) == 0 && a->m_eMuscleGroup == b->m_eMuscleGroup &&
           a->m_eType == b->m_eType && a->m_iDifficulty == b->m_iDifficulty && a->m_bHasTutorial == b->m_bHasTutorial &&
           a->m_ePosition == b->m_ePosition && a->m_bHasTransitions == b->m_bHasTransitions;
}

// Every walked record equals the catalogue's record of its id; the catalogue
// holds nothing else but the six breaks.
bool sameCatalogue()
{
    std::vector<QVExercise*> walked = walkCatalogue();
    QVExerciseManager* m = zu_singleton<QVExerciseManager>::getinstance();
    bool same = !walked.empty();
    int32_t filed = 0;
    for (int32_t id = -kQVExerciseMaxId; id <= kQVExerciseMaxId; ++id)
        if (id != 0 && m->GetExerciseByIndex(id) && m->GetExerciseByIndex(id)->GetID() == id) ++filed;
    for (QVExercise* e : walked) same = same && sameRecord(e, m->GetExerciseByIndex(e ? e->m_iID : 0));
    same = same && filed == int32_t(walked.size()) + kQVExerciseFixedBreaks;
    zu_singleton<QVExerciseManager>::deleteinstance();
    freeRecords(walked);
    return same;
}

void BM_QVCatalogue(benchmark::State& state)
{
    zu_bench_wgstartengine();
    if (!sameCatalogue()) {
        state.SkipWithError("the walk's records differ from the catalogue's");
        return;
    }
    std::vector<QVExercise*> walked;
    zu_bench_compare(
        state, "ratio_walk",
        [] {
            benchmark::DoNotOptimize(zu_singleton<QVExerciseManager>::getinstance());
            zu_singleton<QVExerciseManager>::deleteinstance();
        },
        [&walked] {
            walked = walkCatalogue();
            benchmark::DoNotOptimize(walked.data());
            freeRecords(walked);
        });
}
BENCHMARK(BM_QVCatalogue)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The engine as the catalogue's row starts it (the game's disc: the advised
// sets), the game's row, and a flash root of its own: once for the program.
void QVBenchSaveStart()
{
    static bool done = false;
    if (done) return;
    done = true;
    zu_bench_wgstartengine();
    QVGame_link();
    zu_bench_wgownflash("qvrecords");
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
            QVCustomSession session;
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
