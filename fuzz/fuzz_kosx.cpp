// The compiled class reader on arbitrary files (".kox", or a ".koz" pack of
// one), followed by the binding the loader does and a bounded run of every
// class that loaded.
//
// Compiled scripts are trusted code that may touch any address, so only
// classes that cannot are run: none with memory reads or writes (the peek and
// poke families, operands with a memory access) or calls into other classes.
// Native call sites stay unbound (nothing is registered, and a number in a
// site is never taken for a function) and do nothing. Each run goes through
// the debug loop, whose debugger stands in for a step limit: it lets kSteps
// instructions run and then terminates the run.
#include <cstring>
#include <vector>

#include "host/host_config.h"
#include "host/host_debug.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_kostools.h"
#include "zu_packfile.h"
#include "zu_sys.h"

namespace {

constexpr const char* kName = "fuzz.kox";
constexpr int32_t kSteps = 2000;
constexpr int32_t kOpCallKos = 0x05;
constexpr int32_t kOpFirstMemory = 0x30;
constexpr int32_t kOpLastMemory = 0x47;

int32_t s_steps = 0;

int32_t steplimit(zu_tkos*, int32_t)
{
    return ++s_steps < kSteps ? ZU_KOS_DEBUG_TRACEINTO : ZU_KOS_DEBUG_TERMINATE;
}

bool runnable(const zu_tkos* k)
{
    for (int32_t i = 0; i < k->nbinstruction; ++i) {
        const zu_tkosinstruction& ins = k->instruction[i];
        if (ins.opcode == kOpCallKos || (ins.opcode >= kOpFirstMemory && ins.opcode <= kOpLastMemory)) return false;
        for (int32_t o = 0; o < ins.nbparam; ++o)
            if (ins.param[o].access >= 1 && ins.param[o].access <= 13) return false;
    }
    return true;
}

// Packs may declare up to 16 MiB, which their unpacking (and a pack inside a
// pack) allocates several times over: the driver's C heap (the harness's) has
// a budget well above the console's arena here.
void hostsetup()
{
    static bool done = false;
    if (done) return;
    done = true;
    host::Config c = host::config();
    c.arena1Size = 512ull << 20;
    host::setConfig(c);
}

void setup()
{
    hostsetup();
    zu_kos_reset();
    zu_kos_install();
    zu_kostools_setdebugger(&steplimit);
    zu_sys_setdebugmode(1);
}

void teardown()
{
    zu_kos_reset();
    zu_kostools_setdebugger(nullptr);
    zu_sys_setdebugmode(0);
    zu_filechunck_reset();
    host::debugClear();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    setup();
    zu_filememory_directinstall(kName, data, int32_t(size));
    zu_tkos* first = zu_kos_load(kName);
    zu_filememory_uninstall(kName);
    if (first) {
        for (int32_t c = 0; c < zu_kos_getnbclass(); ++c) {
            zu_tkos* k = zu_kos_getindexedclass(c);
            if (!runnable(k)) continue;
            // From the start and from every label.
            for (int32_t l = -1; l < k->nblabel && l < 8; ++l) {
                s_steps = 0;
                zu_kos_setbreakpoint();
                zu_kos_execute(k, l < 0 ? 0 : k->label[l].index, 1, nullptr, 1.0f);
            }
        }
    }
    teardown();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    hostsetup();
    zu_kos_install();
    zu_kosbuilder loop("Loop");
    loop.dimint("i").dimint("sum").dimfloat("f", 0.5f);
    loop.label("start").op("add", {"sum", "i"}).op("mul", {"f", "1.5"}).op("add", {"i", "1"});
    loop.op("iflow", {"i", "100", "start"}).op("end", {"sum"});
    seeds.push_back(loop.kosx());

    zu_kosbuilder calls("Calls");
    calls.dimint("a").dimvoid("s").conststring("text", "hello").labeldata("w").dataint(3).datafloat(1.5f);
    calls.labeldatabyte("b").datastring("bytes");
    calls.label("main").op("callfunction", {"f", "1", "2.5", "string::x"}).op("gosub", {"g"}).op("end", {"a"});
    calls.label("f").op("pop", {"s"}).op("pop", {"a"}).op("pop", {"a"}).op("return", {"a"});
    calls.label("g").op("pushreg", {"3"}).op("setreg", {"3", "text"}).op("popreg", {"3"}).op("pushstring", {"s"});
    calls.op("popstring").op("sar", {"a", "w"}).op("div", {"a", "0"}).op("callcfunction", {"native", "a"}).op("ret");
    seeds.push_back(calls.kosx());

    // Two classes linked to each other, one of them in the oldest form.
    std::vector<uint8_t> pair = zu_kosbuilder("Caller").op("callkosfunction", {"Callee", "Callee::run"}).op("ret").kosx();
    std::vector<uint8_t> field(512, 0);
    std::memcpy(field.data(), "Callee", 6);
    const std::vector<uint8_t> callee = zu_kos_replacechild(
        zu_kos_replacechild(zu_kosbuilder("Callee").label("run").op("end", {"7"}).kosx(), "VERS", zu_kos_le32(6226)),
        "CLAS", field);
    pair.insert(pair.end(), callee.begin(), callee.end());
    seeds.push_back(pair);

    // Native call sites named by a number: as compiled, and as a file storing
    // the number's words in the site. Neither calls anything.
    const std::vector<uint8_t> number = zu_kosbuilder("CallNumber").op("callcfunction", {"1094795585"}).kosx();
    seeds.push_back(number);
    seeds.push_back(zu_kos_numberoperand(number, 0x41414141));

    // A plain pack of the loop.
    const std::vector<uint8_t>& plain = seeds.front();
    zu_filememory_directcreate("seed.koz");
    zu_packfile_save("seed.koz", "loop.kox", plain.data(), 3, int(plain.size()), "", 0);
    void* packed = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer("seed.koz", &packed, &n);
    if (packed) seeds.emplace_back(static_cast<uint8_t*>(packed), static_cast<uint8_t*>(packed) + n);
    zu_filememory_uninstall("seed.koz");
    teardown();
}
