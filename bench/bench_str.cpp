// String operations on full-size buffers, each timed in every iteration
// beside what a user of the C library would write (ratio_ref): copies and
// appends of three lengths beside strnlen + memcpy with the same 511-character
// cut, searches over several texts with the pattern early, late, nowhere and
// at once beside strstr (which has no case-free whole-word search), numbers
// beside snprintf and strtol / strtof.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_benchcompare.h"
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

// Each side repeats its operation this many times in a timed call: one
// operation takes some nanoseconds, a reading of the clock a hundred.
constexpr int32_t kRepeats = 1000;

template <class W, class R>
void compare(benchmark::State& st, W work, R reference)
{
    zu_bench_compare(
        st, "ratio_ref",
        [&] {
            for (int32_t i = 0; i < kRepeats; ++i) work();
        },
        [&] {
            for (int32_t i = 0; i < kRepeats; ++i) reference();
        });
    st.SetItemsProcessed(int64_t(st.iterations()) * kRepeats);
}

// What a user of the C library writes for a copy and an append with the
// engine's cut (at most 511 characters and a terminator in a 512-byte
// buffer): measure, copy, terminate. strncpy and strncat would be slower
// references, strncpy padding the buffer with zeros.
void libccopy(char* d, const char* s)
{
    const size_t n = strnlen(s, ZU_STR_SIZE - 1);
    std::memcpy(d, s, n);
    d[n] = 0;
}

void libcappend(char* d, const char* s)
{
    const size_t n = strnlen(d, ZU_STR_SIZE - 1);
    const size_t m = strnlen(s, ZU_STR_SIZE - 1 - n);
    std::memcpy(d + n, s, m);
    d[n + m] = 0;
}

// The copy and append beside the C library's, both results checked alike.
void BM_StrCopyAppend(benchmark::State& st)
{
    const std::string& text = copytexts()[size_t(st.range(0))];
    static const char kTail[] = "0123456789";
    const char* t = text.c_str();
    const char* tail = kTail;
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(tail);  // no side measures the tail at compile time
    char b[ZU_STR_SIZE], c[ZU_STR_SIZE];
    auto ours = [&] {
        zu_str_copy(b, t);
        zu_str_append(b, tail);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    };
    auto libc = [&] {
        libccopy(c, t);
        libcappend(c, tail);
        benchmark::DoNotOptimize(c);
        benchmark::ClobberMemory();
    };
    ours();
    libc();
    if (std::strcmp(b, c) != 0) {
        st.SkipWithError("zu_str_copy and zu_str_append disagree with strnlen + memcpy");
        return;
    }
    compare(st, ours, libc);
}
BENCHMARK(BM_StrCopyAppend)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

void BM_StrFind(benchmark::State& st)
{
    const Search& s = searches()[size_t(st.range(0))];
    const char* expect = std::strstr(s.text.c_str(), s.pattern);
    if (zu_str_find(s.text.c_str(), s.pattern) != (expect ? int32_t(expect - s.text.c_str()) : -1)) {
        st.SkipWithError("zu_str_find disagrees with strstr");
        return;
    }
    compare(
        st, [&] { benchmark::DoNotOptimize(zu_str_find(s.text.c_str(), s.pattern)); },
        [&] { benchmark::DoNotOptimize(std::strstr(s.text.c_str(), s.pattern)); });
}
BENCHMARK(BM_StrFind)->DenseRange(0, 5)->UseManualTime();

// The case-free whole-word search beside strstr's exact one.
void BM_StrFindCaseWordOnly(benchmark::State& st)
{
    const Search& s = searches()[size_t(st.range(0))];
    std::string upper = s.pattern;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    compare(
        st, [&] { benchmark::DoNotOptimize(zu_str_findcasewordonly(s.text.c_str(), upper.c_str())); },
        [&] { benchmark::DoNotOptimize(std::strstr(s.text.c_str(), s.pattern)); });
}
BENCHMARK(BM_StrFindCaseWordOnly)->DenseRange(0, 5)->UseManualTime();

void BM_StrNumbers(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    int32_t v = 0, w = 0;
    compare(
        st,
        [&] {
            zu_str_inttodec(b, v++);
            benchmark::DoNotOptimize(zu_str_dectoint(b));
            zu_str_floattodec(b, 1234.5678f);
            benchmark::DoNotOptimize(zu_str_dectofloat(b));
        },
        [&] {
            std::snprintf(b, sizeof b, "%d", w++);
            benchmark::DoNotOptimize(std::strtol(b, nullptr, 10));
            std::snprintf(b, sizeof b, "%.5f", 1234.5678f);
            benchmark::DoNotOptimize(std::strtof(b, nullptr));
        });
}
BENCHMARK(BM_StrNumbers)->UseManualTime();

}  // namespace
