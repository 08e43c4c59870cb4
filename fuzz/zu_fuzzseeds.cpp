/*
 * Wraps each fuzz input in a balance check: the bytes the engine holds are read before and after
 * the target runs, and a difference aborts the process. Host settings are switched once, on the
 * first input and ahead of the first reading. The other functions serve the targets: temporary
 * root folders kept in one static table until exit, a work file written into such a folder, a rule
 * check that traps, collected script bindings and a sample event box.
 */
#include "zu_fuzzseeds.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_os.h"
#include "zu_driverbackend.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_kosbinder.h"
#include "zu_lowmem.h"

// Weak, so a target's own definition replaces this at link time and a target without one still
// links.
__attribute__((weak)) void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>&) {}
__attribute__((weak)) size_t zu_fuzz_regresscuts() { return 0; }

namespace {

void setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    host::Config c = host::config();
    c.driverHeapFromArena = false;
    c.virtualClock = true;
    c.quiet = true;
    host::setConfig(c);
    host::setHaltAborts(true);
}

// Bytes the engine holds: the driver's blocks (the C heap's budget less what
// it could still give) and the heap manager's, when it runs.
uint64_t held()
{
    // With an arena of 1000 bytes, 900 still allocatable and 40 used in the heap manager, this
    // gives 100 + 40 = 140.
    uint64_t n = host::config().arena1Size - zu_driver_memgetallocatable(16);
    if (zu_lowmem_getnbheap() > 0) n += zu_lowmem_getused();
    return n;
}

std::filesystem::path s_roots[3];

void removeroots()
{
    // Errors go into ec because an exception leaving an exit handler would terminate the process.
    std::error_code ec;
    for (const auto& p : s_roots)
        if (!p.empty()) std::filesystem::remove_all(p, ec);
}

}  // namespace

std::filesystem::path zu_fuzz_ownroot(int root)
{
    if (root < 0 || root > 2) return {};
    std::filesystem::path& p = s_roots[root];
    if (p.empty()) {
        static bool registered = false;
        if (!registered) std::atexit(removeroots);
        registered = true;
        std::error_code ec;
        // Process id and root number keep parallel runs apart: process 4321 with root 1 gets
        // zu_fuzz_4321_1.
        p = std::filesystem::temp_directory_path(ec) /
            ("zu_fuzz_" + std::to_string(::getpid()) + "_" + std::to_string(root));
        std::filesystem::create_directories(p, ec);
    }
    // Set on every call, not just the first, since the root may have been pointed elsewhere in
    // between.
    host::setRootPath(static_cast<host::Root>(root), p.string());
    return p;
}

void zu_fuzz_require(bool ok, const char* target, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", target, what);
    __builtin_trap();
}

void zu_fuzz_workfile(const char* name, const uint8_t* data, size_t size)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the caller goes on.
    std::ofstream(zu_fuzz_ownroot(host::kWorkRoot) / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setup();
    const uint64_t before = held();
    zu_fuzz_target(data, size);
    const uint64_t after = held();
    if (after != before) {
        std::fprintf(stderr, "fuzz: the engine held %llu bytes before the input and %llu after it\n",
                     static_cast<unsigned long long>(before), static_cast<unsigned long long>(after));
        std::abort();
    }
    return 0;
}

std::vector<zu_tkosbinding> zu_fuzz_bindingrows(std::initializer_list<void (*)(zu_tkos*)> ginstalls)
{
    // The observer captures nothing and reaches the local rows through this static.
    static std::vector<zu_tkosbinding>* sink = nullptr;
    std::vector<zu_tkosbinding> rows;
    sink = &rows;
    zu_kos_setbindingobserver([](const zu_tkosbinding* row) { sink->push_back(*row); });
    for (void (*ginstall)(zu_tkos*) : ginstalls) ginstall(nullptr);
    // The observer goes first, so that no row can arrive once sink is null.
    zu_kos_setbindingobserver(nullptr);
    sink = nullptr;
    return rows;
}

zu_teventbox* zu_fuzz_sampleeventbox()
{
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setname(box, "door");
    zu_eventbox_enable(box);
    box->flag |= 0x40;
    zu_eventbox_settype(box, 1);
    zu_eventbox_setcollisionid(box, 0x80000005u);
    zu_eventbox_setfirstpos(box, 10.5f, -20.0f, 300.25f);
    zu_eventbox_setsize(box, 16.0f, 32.0f, 8.0f);
    zu_eventbox_setang(box, 8192, -4096, 123456);
    zu_tfield* field = zu_field_new();
    zu_field_setname(field, "door settings");
    zu_field_insertkey(field, "key0", "0", "int1");
    zu_field_insertkey(field, "key1", "7", "int1");
    zu_field_insertkey(field, "key2", "14", "int1");
    zu_eventbox_setfield(box, field);
    return box;
}
