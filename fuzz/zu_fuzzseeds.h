// The fuzz targets' shared harness.
//
// Every fuzz_<name>.cpp defines zu_fuzz_target, which runs one input, and may
// define zu_fuzz_seeds, which builds its seed corpus in memory with the
// engine's own writers. The harness (zu_fuzzseeds.cpp) is libFuzzer's entry
// point around zu_fuzz_target, in the fuzz binaries and in the regression
// runners alike:
//   - the host runs headless and quiet on the virtual clock, and the driver
//     takes its blocks from the C heap, so the sanitizers see every block;
//   - a platform stop (the halt hook) aborts the process after printing its
//     reason, so that the fuzzer keeps the input that led there;
//   - after every input the blocks the engine holds (the driver's, and the
//     heap manager's when it runs) must be what they were before the input:
//     otherwise the harness prints both figures and aborts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

// One input; answers 0 (libFuzzer's convention).
int zu_fuzz_target(const uint8_t* data, size_t size);

// A folder of this process for one of the host's roots (host::Root), made on
// the first call and removed at exit; the root is set to it.
std::filesystem::path zu_fuzz_ownroot(int root);
// Writes the bytes as the host file of that name in this process's work root
// (above), which the file layer then reads as a driver file.
void zu_fuzz_workfile(const char* name, const uint8_t* data, size_t size);

// A target may define this (strong symbol) to build its seeds in memory with
// the engine's own writers; the default defines no seeds.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds);
// Optional: how many truncations (and as many byte flips) of each seed the
// regression runs; 0 (the default) takes the harness's own count. A target
// whose every input runs a whole program names a few.
size_t zu_fuzz_regresscuts();

struct zu_tkos;
struct zu_tkosbinding;
// The rows the modules' script registrations hand the binding observer, in
// the order of the calls and of each module's table: each registration is
// called with a null class, so its twins also go into the native callback
// list (zu_plugin_callbackfree empties it).
std::vector<zu_tkosbinding> zu_fuzz_bindingrows(std::initializer_list<void (*)(zu_tkos*)> ginstalls);

struct zu_teventbox;
// The event box of the level tests' door: every stored value apart from its
// default and a field of three keys; the caller frees it.
zu_teventbox* zu_fuzz_sampleeventbox();

// An input read as a stream of values: past its end every byte reads 0.
class ZuFuzzBytes {
public:
    ZuFuzzBytes(const uint8_t* data, size_t size) : d(data), n(size) {}
    uint8_t next() { return i < n ? d[i++] : 0; }
    bool done() const { return i >= n; }
    // Four bytes, the first the lowest.
    int32_t int32()
    {
        uint32_t v = 0;
        for (int32_t k = 0; k < 4; ++k) v |= uint32_t(next()) << (8 * k);
        return static_cast<int32_t>(v);
    }
    // Four bytes as a float's bits: any float, infinities and NaNs among them.
    float bits()
    {
        const uint32_t v = static_cast<uint32_t>(int32());
        float f;
        static_assert(sizeof f == sizeof v);
        __builtin_memcpy(&f, &v, sizeof f);
        return f;
    }

    // A tagged value: a tag byte below 200 gives tag - 100, 200 to 239 one
    // of the specials (by tag - 200, round), from 240 the next four bytes
    // (an integer, or a float's bits).
    int32_t tagged(const int32_t* specials, size_t count)
    {
        const uint8_t tag = next();
        if (tag < 200) return int32_t(tag) - 100;
        if (tag < 240) return specials[size_t(tag - 200) % count];
        return int32();
    }
    float tagged(const float* specials, size_t count)
    {
        const uint8_t tag = next();
        if (tag < 200) return static_cast<float>(int32_t(tag) - 100);
        if (tag < 240) return specials[size_t(tag - 200) % count];
        return bits();
    }

private:
    const uint8_t* d;
    size_t n;
    size_t i = 0;
};

// Writes inputs for the tagged reads above (seeds): small whole values as
// their tag, everything else after tag 240.
struct ZuFuzzTagWriter {
    std::vector<uint8_t> out;

    void byte(int32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void integer(int32_t v)
    {
        if (v >= -100 && v < 100) return byte(v + 100);
        byte(240);
        for (int32_t k = 0; k < 4; ++k) byte(int32_t(uint32_t(v) >> (8 * k)) & 0xff);
    }
    void real(float f)
    {
        if (f == static_cast<float>(static_cast<int32_t>(f)) && f >= -100.0f && f < 100.0f && !__builtin_signbit(f))
            return byte(static_cast<int32_t>(f) + 100);
        uint32_t v;
        __builtin_memcpy(&v, &f, sizeof v);
        byte(240);
        for (int32_t k = 0; k < 4; ++k) byte(int32_t(v >> (8 * k)) & 0xff);
    }
};

// Stops the process when a rule does not hold, naming the target and the
// rule (the fuzzer keeps the input that led there).
void zu_fuzz_require(bool ok, const char* target, const char* what);
