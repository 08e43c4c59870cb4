// The advised sets on arbitrary input: each input is a compiled key file read
// as "config/Exercises/AdvisedExercisesList". Checked: every count lies in
// 0..8, every set below a count is there and none past it, a draw answers a
// set exactly where the count is not 0, and a second load reads the same
// sets and counts.
// Then 60 days of a profile's planner and history on the sets read. The
// input's bytes, read from its last one backwards and mixed with their turn,
// choose the body and goal, then each day's actions (a planning check, a
// load, the planned workout, up to sixteen others) and how many days (0 to 3)
// the virtual clock moves on. Checked every day: the ring holds at most 200
// elements in day order, the cycle lies in 0..3, no pool holds more than its
// size, and each planned set is empty or one of the sets of its type.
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
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVProfile.h"
#include "WGLocales.h"
#include "host/host_calendar.h"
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

// The input's bytes from the last one backwards, again and again, each mixed
// with its turn so that a run of equal bytes (a file's padding) still varies
// the days.
struct FuzzAdvisedBytes {
    const uint8_t* data;
    size_t size;
    size_t read = 0;
    int Next()
    {
        const uint8_t turn = uint8_t(read * 151 + 89);
        const uint8_t byte = size ? data[size - 1 - read % size] : 0;
        ++read;
        return byte ^ turn;
    }
};

bool fuzzAdvisedSameSet(const AdvisedExercise& a, const AdvisedExercise& b)
{
    return a.m_uNumber == b.m_uNumber &&
           std::memcmp(a.m_aExerciseIds, b.m_aExerciseIds, sizeof a.m_aExerciseIds) == 0;
}

// Empty, or one of the sets of that type at some level.
bool fuzzAdvisedPlannedSetFits(QVAdvisedExercise* sets, int type, const AdvisedExercise& planned)
{
    if (fuzzAdvisedSameSet(planned, AdvisedExercise())) return true;
    for (int32_t l = 0; l < kQVAdvisedLevelCount; ++l)
        for (int32_t i = 0; i < sets->Count(eAdvisedType(type), eLevel(l)); ++i)
            if (fuzzAdvisedSameSet(planned, *sets->GetAdvExercise(eAdvisedType(type), eLevel(l), i))) return true;
    return false;
}

void fuzzAdvisedCheck(QVAdvisedExercise* sets, QVProfile& p)
{
    const int count = p.GetHistoryCount();
    if (count < 0 || count > kQVHistorySize || p.GetHistoryStart() >= kQVHistorySize) fuzzAdvisedFail("ring count");
    if ((count > 0 && !p.GetHistoryAt(count - 1)) || p.GetHistoryAt(count)) fuzzAdvisedFail("ring element");
    for (int i = 1; i < count; ++i)
        if (p.GetHistoryAt(i - 1)->m_oDate.Compare(p.GetHistoryAt(i)->m_oDate) > 0) fuzzAdvisedFail("ring order");
    if (p.GetPlanningCycle() < 0 || p.GetPlanningCycle() >= kQVPlanningCycle) fuzzAdvisedFail("cycle");
    if (p.m_oTypePool.GetCount() > p.m_oTypePool.GetSize()) fuzzAdvisedFail("type pool");
    for (const QVIntSet& pool : p.m_aSetPools)
        if (pool.GetCount() < 0 || pool.GetCount() > pool.GetSize()) fuzzAdvisedFail("set pool");
    for (int i = 0; i < kQVPlannedSets; ++i) {
        const int type = p.GetNextAdvExType(i);
        if (type < 0 || type >= kQVAdvisedTypeCount) fuzzAdvisedFail("planned type");
        if (!fuzzAdvisedPlannedSetFits(sets, type, *p.GetNextAdviseEx(i))) fuzzAdvisedFail("planned set");
    }
}

// The muscle group of a workout following an advised type (cardio 7, the
// stretches any group).
int fuzzAdvisedGroup(int type, int stretchGroup)
{
    if (type == 0) return 7;
    if (type >= 2 && type <= 8) return type - 2;
    if (type == 9 || type == 10) return type - 1;
    return stretchGroup;
}

// 60 days of planning and history over the sets read.
void fuzzAdvisedPlan(QVAdvisedExercise* sets, const uint8_t* data, size_t size)
{
    FuzzAdvisedBytes in{data, size};
    // The profile's named values and the languages its dates and defaults
    // ask for go with the input.
    const bool hadLocales = zu_singleton<WGLocales>::getinstanceifexists() != nullptr;
    const bool hadCookies = zu_singleton<QVCookieManager>::getinstanceifexists() != nullptr;
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    host::CalendarTime start{};
    start.year = 2011;
    start.month = 2;
    start.day = 14;
    start.hour = 12;
    int64_t now = host::calendarToTicks(start);
    if (!host::calendarSetNow(now)) fuzzAdvisedFail("start date");

    QVProfile p;
    p.Init();
    const int body = in.Next();
    p.m_iSports = uint8_t(body % 6);
    p.m_iAge = uint8_t(body & 0x40 ? 65 : 25);
    p.m_iGoal = (body >> 3) & 3;
    p.SetIsUsed(1);
    fuzzAdvisedCheck(sets, p);
    for (int day = 0; day < 60; ++day) {
        const int b = in.Next();
        // Late in the evening or early in the morning: calendar days, not spans.
        now += (b & 3) * host::kCalendarTicksPerDay;
        host::CalendarTime t = host::calendarFromTicks(now);
        t.hour = b & 0x80 ? 23 : 8;
        if (!host::calendarSetNow(t)) fuzzAdvisedFail("date");
        if (b & 4) p.CheckPlanning();
        if (b & 8) p.InitLoad();
        QVHistoryElement e;
        e.m_iDuration = uint8_t(10 + b % 50);
        e.m_iCalories = 7 * b;
        e.m_aClasses[b % kQVResultClasses] = 1;
        if (b & 0x10) {
            cookies->SetPropertyBool("FollowRecom", 1);
            p.SaveFitnessHistory(e, fuzzAdvisedGroup(p.GetNextAdvExType(b % kQVPlannedSets), b % 10));
        }
        // Up to sixteen more the same day: the ring fills and turns.
        if (b & 0x20) {
            cookies->SetPropertyBool("FollowRecom", 0);
            for (int n = in.Next(), k = 0; k <= n % 16; ++k) p.SaveFitnessHistory(e, (n >> 4) % 12 - 1);
        }
        fuzzAdvisedCheck(sets, p);
    }
    if (!hadCookies) zu_singleton<QVCookieManager>::deleteinstance();
    if (!hadLocales) zu_singleton<WGLocales>::deleteinstance();
    host::calendarReset();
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
