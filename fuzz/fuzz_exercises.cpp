// The exercise catalogue and the sessions built on it, on arbitrary input.
// An input is a length (4 bytes, the first the lowest), that many bytes of a
// compiled key file read as the catalogue ("config/Exercises/Exercises"),
// then a stream of bytes that drives the rest: lists of ids (drawn among the
// catalogue's ids and anywhere else) built into sessions and walked, and
// custom sessions made from those records, expanded with their breaks and
// stored back. Checked on the way: a sequence holds at most four exercises,
// the session's exercises number what its sequences count, a custom session
// gives back the ids it holds through its expansion.
// Seeds: the disc's catalogue (ZU_DISC_DIR) and small catalogues of the
// shapes the tests use.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVCustomSession.h"
#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "QVSessionManager.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kFuzzExercisesFile = "config/Exercises/Exercises.cfgb";
constexpr int32_t kFuzzExercisesLists = 6;
constexpr int32_t kFuzzExercisesMaxIds = 80;

void fuzzExercisesFail(const char* what)
{
    std::fprintf(stderr, "fuzz_exercises: %s\n", what);
    std::abort();
}

// An id: one of the catalogue's slots, a break, or anything.
int32_t fuzzExercisesId(ZuFuzzBytes& in)
{
    const uint8_t kind = in.next();
    if (kind < 160) return int32_t(kind % 151);
    if (kind < 220) return -int32_t(1 + kind % 6);
    return in.int32();
}

void fuzzExercisesSession(QVSessionManager* sessions, QVIdList* ids)
{
    sessions->CreateSessionFromExercisesList(ids);
    int32_t total = 0;
    const int32_t n = sessions->GetSequenceCount();
    for (int32_t i = 0; i < n; ++i) {
        QVSequence* s = sessions->GetSequenceByIndex(i);
        if (!s || s->GetExerciseCnt() < 0 || s->GetExerciseCnt() > kQVSequenceSize) fuzzExercisesFail("sequence count");
        total += s->GetExerciseCnt();
    }
    for (int32_t i = 0; i < total; ++i)
        if (!sessions->GetIemeExercise(i)) fuzzExercisesFail("exercise of the session missing");
    if (sessions->GetIemeExercise(total)) fuzzExercisesFail("exercise past the session");
    // The walk across every position and one past the end.
    for (int32_t i = 0; i <= n; ++i) {
        sessions->SetCurrentSequenceIndex(i);
        for (int32_t k = 0; k < kQVSequenceSize; ++k) {
            if (QVSequence* s = sessions->GetCurrentSequence()) s->SetCurrentExerciseIndex(k);
            sessions->GetNextExercise();
            sessions->GetPreviousExercise();
            if (QVSequence* s = sessions->GetCurrentSequence()) s->GetCurrentExercise();
        }
    }
}

// A file exercise in the slot of a break (id 150 takes Break1's) is the
// break its groups take: its expansion then holds an exercise CreateSequence
// keeps, and the way back is longer. The check holds for the six breaks.
bool fuzzExercisesOwnBreaks(QVExerciseManager* catalogue)
{
    for (int32_t id = -1; id >= -kQVExerciseFixedBreaks; --id) {
        QVExercise* e = catalogue->GetExerciseByIndex(id);
        if (!e || e->GetID() != id) return false;
    }
    return true;
}

void fuzzExercisesCustom(QVExerciseManager* catalogue, QVIdList* ids)
{
    auto* records = new QVExerciseList();
    for (int32_t i = 0; i < ids->getnbcell(); ++i) records->add(catalogue->GetExerciseByIndex(*(*ids)[i]));
    QVCustomSession custom;
    custom.Init(0);
    custom.CreateSequence(records);
    records->free();
    QVExerciseList* expanded = custom.GetExerciseArray();
    QVCustomSession back;
    back.Init(1);
    back.CreateSequence(expanded);
    expanded->free();
    if (!fuzzExercisesOwnBreaks(catalogue)) return;
    if (back.GetExerciseCount() != custom.GetExerciseCount()) fuzzExercisesFail("custom session count");
    for (int32_t i = 0; i < custom.GetExerciseCount(); ++i)
        if (back.m_aExercises[i] != custom.m_aExercises[i]) fuzzExercisesFail("custom session ids");
    QVIdList* used = back.GetExercisesIndexArray();
    if (used->getnbcell() != back.GetExerciseCount()) fuzzExercisesFail("custom session index list");
    used->free();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;  // the disc's catalogue is some 300 KiB
    ZuFuzzBytes head(data, size);
    const uint32_t claimed = uint32_t(head.int32());
    const size_t rest = size > 4 ? size - 4 : 0;
    const size_t keyBytes = rest ? claimed % (rest + 1) : 0;
    zu_filememory_directinstall(kFuzzExercisesFile, data + (size > 4 ? 4 : size), int32_t(keyBytes));
    zu_sys_initrandom(0);

    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    if (catalogue && sessions) {
        // Every id the table answers is its record's own, or shares its slot.
        for (int32_t id = -kQVExerciseSlots; id <= kQVExerciseSlots; ++id)
            if (QVExercise* e = catalogue->GetExerciseByIndex(id))
                if (QVExerciseManager::SlotOf(e->GetID()) != QVExerciseManager::SlotOf(id)) fuzzExercisesFail("slot");
        QVIdList* stretches = catalogue->GetStretchExercises();
        stretches->free();

        const size_t used = (size > 4 ? 4 : size) + keyBytes;
        ZuFuzzBytes in(data + used, size - used);
        for (int32_t list = 0; list < kFuzzExercisesLists && !in.done(); ++list) {
            auto* ids = new QVIdList();
            const int32_t n = in.next() % kFuzzExercisesMaxIds;
            for (int32_t i = 0; i < n; ++i) ids->add(fuzzExercisesId(in));
            fuzzExercisesSession(sessions, ids);
            fuzzExercisesCustom(catalogue, ids);
            ids->free();
        }
    }
    zu_singleton<QVSessionManager>::deleteinstance();
    zu_singleton<QVExerciseManager>::deleteinstance();
    zu_filememory_uninstall(kFuzzExercisesFile);
    zu_file_reset();
    return 0;
}

namespace {

// The seed: the length, the key file, then the id stream.
std::vector<uint8_t> fuzzExercisesSeed(const std::vector<uint8_t>& keyFile, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> seed;
    const uint32_t n = uint32_t(keyFile.size());
    for (int32_t k = 0; k < 4; ++k) seed.push_back(uint8_t(n >> (8 * k)));
    seed.insert(seed.end(), keyFile.begin(), keyFile.end());
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Lists: five arms, arms and chest, eight cardio, stretches, ids anywhere.
    const std::vector<uint8_t> stream = {5,  10, 11, 12, 13, 14, 5, 10, 11, 20, 21, 12, 8, 1, 2, 3, 4, 5, 6, 7, 8,
                                         3,  15, 23, 23, 6, 230, 0x96, 0, 0, 0, 0, 200, 60, 151};
    // A small catalogue of every group and type, with ids at the table's edges.
    std::vector<std::pair<std::string, std::string>> small = {{"ChildCountExercise", "16"}};
    const int32_t rows[16][3] = {{1, 7, 1},   {2, 7, 1},  {3, 7, 3},   {10, 1, 0}, {11, 1, 0}, {12, 1, 0},
                                 {15, 1, 3},  {20, 3, 0}, {23, 3, 3},  {30, 0, 0}, {60, 2, 0}, {150, 5, 0},
                                 {0, 4, 0},   {151, 4, 3}, {-20, 8, 3}, {131, 9, 0}};
    for (int32_t i = 0; i < 16; ++i) {
        const std::string p = "Exercise" + std::to_string(i);
        small.push_back({p + "id", std::to_string(rows[i][0])});
        small.push_back({p + "group", std::to_string(rows[i][1])});
        small.push_back({p + "type", std::to_string(rows[i][2])});
        small.push_back({p + "animName", "ANIM" + std::to_string(i)});
        small.push_back({p + "difficulty", i % 2 ? "hARD" : "Medium"});
        small.push_back({p + "hasTuto", i % 3 ? "1" : "256"});
    }
    seeds.push_back(fuzzExercisesSeed(zu_fuzz_keyfile(small), stream));
    // Two cardio exercises only, and a count beyond the keys.
    seeds.push_back(fuzzExercisesSeed(zu_fuzz_keyfile({{"ChildCountExercise", "9"},
                                                             {"Exercise0id", "1"},
                                                             {"Exercise0group", "7"},
                                                             {"Exercise1id", "2"},
                                                             {"Exercise1group", "7"},
                                                             {"Exercise2id", "3"},
                                                             {"Exercise2group", "1"}}),
                                      stream));
    // No catalogue at all: the breaks alone.
    seeds.push_back(fuzzExercisesSeed({}, stream));
#ifdef ZU_DISC_DIR
    std::ifstream disc(std::string(ZU_DISC_DIR) + "/" + QVDisc::kExercises + ".cfgb", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(disc)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) seeds.push_back(fuzzExercisesSeed(bytes, stream));
#endif
    zu_file_reset();
}
