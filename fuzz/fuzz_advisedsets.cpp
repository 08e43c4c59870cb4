// The advised sets on arbitrary input: each input is a compiled key file read
// as "config/Exercises/AdvisedExercisesList". Checked: every count lies in
// 0..8, every set below a count is there and none past it, a draw answers a
// set exactly where the count is not 0, and a second load reads the same
// sets and counts.
// The sets feed the profile's advice planner, which draws them day after day
// into its history: fuzzAdvisedPlan below is where 60 days of planning and
// history run on what was read, once the planner exists.
// Seeds: the disc's list (ZU_DISC_DIR) and small lists of the shapes the tests
// use (a repeated pair, a ninth set, a type out of range).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVAdvisedExercise.h"
#include "QVDiscNames.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

void fuzzAdvisedFail(const char* what)
{
    std::fprintf(stderr, "fuzz_advisedsets: %s\n", what);
    std::abort();
}

// The planner's days over the sets read: none until the planner is built.
void fuzzAdvisedPlan(QVAdvisedExercise* sets, const uint8_t* data, size_t size)
{
    (void)sets;
    (void)data;
    (void)size;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::string name = std::string(QVDisc::kAdvisedList) + ".cfgb";
    zu_filememory_directinstall(name.c_str(), data, int32_t(size));
    zu_sys_initrandom(0);

    if (QVAdvisedExercise* a = zu_singleton<QVAdvisedExercise>::getinstance()) {
        for (int32_t t = -1; t <= kQVAdvisedTypeCount; ++t)
            for (int32_t l = -1; l <= kQVAdvisedLevelCount; ++l) {
                const eAdvisedType type = eAdvisedType(t);
                const eLevel level = eLevel(l);
                const int32_t n = a->Count(type, level);
                if (n < 0 || n > kQVAdvisedMaxSets) fuzzAdvisedFail("count");
                for (int32_t i = 0; i < n; ++i)
                    if (!a->GetAdvExercise(type, level, i)) fuzzAdvisedFail("set below the count");
                if (a->GetAdvExercise(type, level, n) || a->GetAdvExercise(type, level, -1))
                    fuzzAdvisedFail("set past the count");
                if ((a->GetRandomAdvExercise(type, level) != nullptr) != (n > 0)) fuzzAdvisedFail("draw");
            }
        std::vector<uint8_t> sets(sizeof(a->m_aSets)), counts(sizeof(a->m_aCounts));
        std::memcpy(sets.data(), a->m_aSets, sets.size());
        std::memcpy(counts.data(), a->m_aCounts, counts.size());
        a->LoadExercisesSets();
        if (std::memcmp(sets.data(), a->m_aSets, sets.size()) || std::memcmp(counts.data(), a->m_aCounts, counts.size()))
            fuzzAdvisedFail("second load differs");
        fuzzAdvisedPlan(a, data, size);
    }
    zu_singleton<QVAdvisedExercise>::deleteinstance();
    zu_filememory_uninstall(name.c_str());
    zu_file_reset();
    return 0;
}

namespace {

using FuzzAdvisedKeys = std::vector<std::pair<std::string, std::string>>;

// Categories of (type, levels of (difficulty, sets)).
FuzzAdvisedKeys fuzzAdvisedList(const std::vector<std::pair<const char*, std::vector<std::pair<const char*, int>>>>& list)
{
    FuzzAdvisedKeys keys = {{"ChildCountCategory", std::to_string(list.size())}};
    for (size_t c = 0; c < list.size(); ++c) {
        const std::string cp = "Category" + std::to_string(c);
        keys.push_back({cp + "type", list[c].first});
        keys.push_back({cp + "ChildCountLevel", std::to_string(list[c].second.size())});
        for (size_t l = 0; l < list[c].second.size(); ++l) {
            const std::string lp = cp + "Level" + std::to_string(l);
            keys.push_back({lp + "difficulty", list[c].second[l].first});
            keys.push_back({lp + "ChildCountExerciseSet", std::to_string(list[c].second[l].second)});
            for (int s = 0; s < list[c].second[l].second; ++s) {
                const std::string sp = lp + "ExerciseSet" + std::to_string(s);
                keys.push_back({sp + "num", std::to_string(300 + s)});
                for (int x = 0; x < 4; ++x) keys.push_back({sp + "exo" + std::to_string(x), std::to_string(10 * s + x)});
            }
        }
    }
    return keys;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    seeds.push_back(zu_fuzz_keyfile(fuzzAdvisedList({{"0", {{"0", 3}, {"1", 2}, {"2", 1}}}, {"5", {{"1", 0}}}})));
    seeds.push_back(zu_fuzz_keyfile(fuzzAdvisedList({{"7", {{"1", 2}}}, {"7", {{"1", 1}, {"0", 1}}}})));
    seeds.push_back(zu_fuzz_keyfile(fuzzAdvisedList({{"4", {{"0", 9}}}, {"6", {{"0", 1}}}})));
    seeds.push_back(zu_fuzz_keyfile(fuzzAdvisedList({{"10", {{"2", 1}, {"3", 1}}}, {"11", {{"0", 1}}}})));
#ifdef ZU_DISC_DIR
    std::ifstream disc(std::string(ZU_DISC_DIR) + "/" + QVDisc::kAdvisedList + ".cfgb", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(disc)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) seeds.push_back(bytes);
#endif
    zu_file_reset();
}
