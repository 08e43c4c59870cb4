// String operations on full-size buffers, beside the C library's nearest
// equivalents (which have no 511-character cut and no case-free whole-word
// search) as a reference: copies of three lengths, searches over several
// texts with the pattern early, late, nowhere and at once.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "zu_str.h"

namespace {

// Texts of several lengths and kinds, the pattern at several places.
const char kProse[] =
    "The engine keeps its strings in fixed buffers of 512 bytes; every copy, append and search stops at "
    "the buffer's end, so a text read from a damaged file can never run past it. Names of files, of "
    "script classes and of materials are compared without case; the console prints what the player typed.";

struct Search {
    std::string text;
    const char* pattern;
};

const std::vector<Search>& searches()
{
    static const std::vector<Search> s = [] {
        std::vector<Search> v;
        v.push_back({std::string(480, 'a') + " needle tail", "needle"});        // 0: at the end of a run
        v.push_back({kProse, "buffers"});                                       // 1: early in prose
        v.push_back({kProse, "materials"});                                     // 2: late in prose
        v.push_back({kProse, "missing"});                                       // 3: nowhere
        v.push_back({std::string("needle ") + std::string(400, 'n'), "needle"});  // 4: at once
        v.push_back({"short text with a word", "word"});                        // 5: short text
        return v;
    }();
    return s;
}

const std::vector<std::string>& copytexts()
{
    static const std::vector<std::string> t = {"file.txt", std::string(kProse).substr(0, 100), std::string(kProse).substr(0, 480)};
    return t;
}

void BM_StrCopyAppend(benchmark::State& st)
{
    const std::string& text = copytexts()[size_t(st.range(0))];
    char b[ZU_STR_SIZE];
    for (auto _ : st) {
        zu_str_copy(b, text.c_str());
        zu_str_append(b, "0123456789");
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StrCopyAppend)->Arg(0)->Arg(1)->Arg(2);

void BM_LibcCopyAppend(benchmark::State& st)
{
    const std::string& text = copytexts()[size_t(st.range(0))];
    char b[ZU_STR_SIZE];
    for (auto _ : st) {
        std::strncpy(b, text.c_str(), sizeof b - 1);
        b[sizeof b - 1] = 0;
        std::strncat(b, "0123456789", sizeof b - 1 - std::strlen(b));
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibcCopyAppend)->Arg(0)->Arg(1)->Arg(2);

void BM_StrFind(benchmark::State& st)
{
    const Search& s = searches()[size_t(st.range(0))];
    const char* expect = std::strstr(s.text.c_str(), s.pattern);
    if (zu_str_find(s.text.c_str(), s.pattern) != (expect ? int32_t(expect - s.text.c_str()) : -1)) {
        st.SkipWithError("zu_str_find disagrees with strstr");
        return;
    }
    for (auto _ : st) benchmark::DoNotOptimize(zu_str_find(s.text.c_str(), s.pattern));
}
BENCHMARK(BM_StrFind)->DenseRange(0, 5);

void BM_StrFindCaseWordOnly(benchmark::State& st)
{
    const Search& s = searches()[size_t(st.range(0))];
    std::string upper = s.pattern;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (auto _ : st) benchmark::DoNotOptimize(zu_str_findcasewordonly(s.text.c_str(), upper.c_str()));
}
BENCHMARK(BM_StrFindCaseWordOnly)->DenseRange(0, 5);

void BM_LibcStrstr(benchmark::State& st)
{
    const Search& s = searches()[size_t(st.range(0))];
    for (auto _ : st) benchmark::DoNotOptimize(std::strstr(s.text.c_str(), s.pattern));
}
BENCHMARK(BM_LibcStrstr)->DenseRange(0, 5);

void BM_StrNumbers(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    int32_t v = 0;
    for (auto _ : st) {
        zu_str_inttodec(b, v++);
        benchmark::DoNotOptimize(zu_str_dectoint(b));
        zu_str_floattodec(b, 1234.5678f);
        benchmark::DoNotOptimize(zu_str_dectofloat(b));
    }
}
BENCHMARK(BM_StrNumbers);

void BM_LibcNumbers(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    int32_t v = 0;
    for (auto _ : st) {
        std::snprintf(b, sizeof b, "%d", v++);
        benchmark::DoNotOptimize(std::strtol(b, nullptr, 10));
        std::snprintf(b, sizeof b, "%.5f", 1234.5678f);
        benchmark::DoNotOptimize(std::strtof(b, nullptr));
    }
}
BENCHMARK(BM_LibcNumbers);

}  // namespace
