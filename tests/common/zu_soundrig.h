// Helpers of the playback tests: a started driver with the sound module
// initialised, SOUN files holding a playable image (the sample data's
// DSP-ADPCM sine: 0.5 s at 32,000 Hz) as memory files or on the test disc,
// and the module's cache cells.
#pragma once
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_voice.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_filememory.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace soundrig {

inline void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

inline void tag(std::vector<uint8_t>& b, const char* t, uint32_t length)
{
    b.insert(b.end(), t, t + 4);
    put32(b, length + 8);
}

// A SOUN file at level 0 (mono) whose samples are the bytes given (an odd
// byte padded with a zero).
inline std::vector<uint8_t> soun(int32_t frequency, std::vector<uint8_t> data)
{
    if (data.size() & 1) data.push_back(0);
    std::vector<uint8_t> body;
    const struct {
        const char* tag;
        uint32_t value;
    } ints[] = {{"VERS", 8194}, {"PACK", 0}, {"FREQ", uint32_t(frequency)}, {"STER", 0},
                {"SIZE", uint32_t(data.size())}, {"CSZE", uint32_t(data.size())}};
    for (const auto& i : ints) {
        tag(body, i.tag, 4);
        put32(body, i.value);
    }
    tag(body, "SAMP", uint32_t(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    tag(file, "SOUN", uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline std::vector<uint8_t> sineimage()
{
    return zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
}

// A level-0 record over the image, as the module holds sounds.
inline zu_tsound* sinesound(const char* name = "sine", int32_t frequency = 32000)
{
    const std::vector<uint8_t> image = sineimage();
    zu_tsound* s = zu_sound_create(name, frequency, 0, int32_t(image.size() + 1) / 2);
    if (s) std::memcpy(zu_sound_getbuffer(s), image.data(), image.size());
    return s;
}

inline void memoryfile(const char* name, const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
}

inline void discfile(const char* name, const std::vector<uint8_t>& bytes)
{
    zu_test_writehostfile(zu_test_tmpdir() / "disc" / name, bytes);
}

inline bool memoryfileexists(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    return data != nullptr;
}

inline zu_tsoundcachecell* cell(int32_t index)
{
    return static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(zu_sound_getglobal()->cache, index, 0));
}

inline int32_t nbcell() { return zu_sound_getcachesize(); }

// The cell holding that name (case folded as the module does), or -1.
inline int32_t cached(const char* name)
{
    for (int32_t i = 0; i < nbcell(); ++i) {
        if (!cell(i)->sound) continue;
        const char* a = cell(i)->name;
        const char* b = name;
        while (*a && std::tolower(uint8_t(*a)) == std::tolower(uint8_t(*b))) ++a, ++b;
        if (!*a && !*b) return i;
    }
    return -1;
}

// Puts a sound straight into a cell, with an age.
inline void fill(int32_t index, const char* name, int32_t age, zu_tsound* sound)
{
    zu_tsoundcachecell* c = cell(index);
    std::memset(c->name, 0, sizeof c->name);
    std::strncpy(c->name, name, sizeof c->name - 1);
    c->sound = sound;
    c->age = age;
}

// Counts the records destroyed (their release callback).
inline int g_released = 0;
inline void countrelease(void*) { ++g_released; }
inline zu_tsound* counted(const char* name)
{
    zu_tsound* s = sinesound(name);
    zu_sound_setparentclass(s, s, countrelease);
    return s;
}

// Asynchronous reads done block by block, one block per poll: the file
// layer's form for a driver without transfers of its own. The console's own
// transfers (the plain reads) still complete: an idle drive answers -1
// instead of ready. The module table's link at the next reset registers the
// console's back end again.
inline zu_tdriverbackend g_blockbackend;
inline int32_t (*g_consoleready)() = nullptr;
inline void blockreads()
{
    g_blockbackend = *zu_driver_getbackend();
    g_consoleready = g_blockbackend.fileisasyncready;
    g_blockbackend.fileisasyncready = []() -> int32_t {
        const int32_t ready = g_consoleready ? g_consoleready() : 1;
        return ready == 1 ? -1 : ready;
    };
    zu_driver_setbackend(&g_blockbackend);
}

class SoundRig : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        g_released = 0;
        ASSERT_NE(zu_driver_start(nullptr, 1048576, nullptr), nullptr);
        zu_sound_init();
    }
};

}  // namespace soundrig
