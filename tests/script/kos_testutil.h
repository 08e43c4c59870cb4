// Shared helpers of the script machine tests.
#pragma once
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_testfixture.h"

// Every script test starts with the machine installed.
class KosTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_kos_install();
        host::debugClear();
    }
};

// Console lines printed since the last clear.
inline std::vector<std::string> kos_lines() { return host::debugLines(); }

inline bool kos_printed(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l == text) return true;
    return false;
}

// The index of a class variable by its own name (-1 when absent).
inline int32_t kos_var(zu_tkos* k, const std::string& name)
{
    const int32_t n = zu_kos_getnbvariable();
    const std::string full = std::string(zu_kos_getclassname(k)) + "::" + name;
    for (int32_t i = 0; i < n; ++i)
        if (full == zu_kos_getvariablename(i)) return i;
    return -1;
}

inline int32_t kos_int(zu_tkos* k, const std::string& name) { return zu_kos_getvariableint(kos_var(k, name)); }
inline float kos_float(zu_tkos* k, const std::string& name) { return zu_kos_getvariablefloat(kos_var(k, name)); }
inline void* kos_void(zu_tkos* k, const std::string& name) { return zu_kos_getvariablevoid(kos_var(k, name)); }

// Runs the class from a label (instruction 0 when empty).
inline int32_t kos_run(zu_tkos* k, const std::string& label = "", int32_t d = 0, void* a = nullptr, float f = 0.0f)
{
    const int32_t index = label.empty() ? 0 : zu_kos_getlabeladress(k, label.c_str());
    return zu_kos_execute(k, index, d, a, f);
}
