// The game's records beside what a program without the framework would write.
//
// BM_QVCatalogue: the disc's exercise catalogue read through WGData's element
// view (QVExerciseManager: every attribute of every "Exercise" element looked
// up by name, the records filed in their lists and table, then the catalogue
// deleted) beside one walk of the same compiled key file's field tree in key
// order, each key's element number and attribute name split from its name,
// filling the same QVExercise records (then deleted). Both read the file from
// the disc through the file layer. The records are compared field by field
// before timing. Target: at most 2x (ratio_walk at most 2.0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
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

}  // namespace
