// The script compiler on arbitrary source text: the input's lines become a
// text document that goes through the source pass and finishing. A class
// that results is freed again, never run (compiled scripts may touch any
// address). The seeds are the compiler's conformance table and a few sources
// that push its limits (long lines, expansion loops, deep nesting).
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_fuzzseeds.h"
#include "zu_kos.h"
#include "zu_kossamples.h"
#include "zu_kossource.h"
#include "zu_sys.h"

// The compiler keeps its tables from one compilation to the next; the
// machine is installed for every input and reset after it, so that the
// harness finds the engine holding what it held before.
int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    host::setDebugEcho(false);
    zu_kos_install();
    // Every other input keeps a source copy, as in debug mode.
    zu_sys_setdebugmode(size & 1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    zu_tkos* klass = zu_kos_compiletext(text);
    if (klass) zu_kos_free(klass);
    zu_sys_setdebugmode(0);
    zu_kos_reset();
    host::debugClear();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    auto add = [&](const std::string& s) { seeds.emplace_back(s.begin(), s.end()); };
    for (size_t i = 0; i < zu_kosnbsample; ++i) add(zu_kossamples[i].source);
    add("define a,b\ndefine b,a.a\nmov $d1,a\n");
    add("class " + std::string(505, 'c') + "\n");
    add(std::string(600, ':') + "nop\n" + std::string(300, '"') + "\n");
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "ifdef x" + std::to_string(i) + "\n{\ngroup g\n";
    add(deep + "stringblock s\n" + std::string(511, '"') + "\n");
    add("type a,nothing\ndim f,40000\ndim g,2000000000\ndim h,2000000000\nendtype\nenum 2147483647\ndim e,1\ndim z,1\n"
        "endenum\nmov $d1,sizeof::a\n");
    add("template t,x\ntemplate u,y\nendtemplate x\n");
}
