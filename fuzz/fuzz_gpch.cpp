// The precompiled header reader on arbitrary files, followed by a short
// source pass that uses what was loaded (defines, types and fields, class
// types through a class variable). The seeds are headers saved by the
// writer from declaration sources, and hand-made headers of every older
// layout the reader still accepts.
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_gpchfixture.h"
#include "zu_kos.h"
#include "zu_kossource.h"

namespace {

constexpr const char* kName = "fuzz.gph";

// Uses of the names the seeds declare, and a member call on a class variable.
constexpr const char* kUses =
    "mov $d1,hdefine\nmov $d2,sizeof::htype\nmov $d3,hy\nmov $d4,$a1.hy\nmov $d5,answer\n"
    "label hclass_go\ngoto hclass::go\n";

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    host::setDebugEcho(false);
    zu_kos_install();
    zu_filememory_directinstall(kName, data, int32_t(size));
    if (zu_kos_loadprecompiledheader(kName)) {
        zu_tkos* klass = zu_kos_compiletext(kUses);
        if (klass) zu_kos_free(klass);
    }
    zu_filememory_uninstall(kName);
    zu_kos_reset();
    host::debugClear();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    host::setDebugEcho(false);
    const char* sources[] = {
        "",
        "define answer,42\nconst limit,float\ntype point,nothing\ndim px,int\ndim py,int\nendtype\n"
        "template twice,x\nadd x,x\nendtemplate\nclasstype player,playerobj\nuseclass pl,player\n",
        "type a,nothing\ndim f,int8\ndim g,string\nendtype\ntype b,a\ndim h,float\nendtype\nconst k,b\n",
    };
    for (const char* source : sources) {
        zu_kos_install();
        zu_kos_precompile(zu_kos_document(source));
        zu_kos_saveprecompiledheader("seed.gph");
        zu_tkos* klass = zu_kos_finishprecompilation();
        if (klass) zu_kos_free(klass);
        const int32_t n = zu_file_getsize("seed.gph");
        std::vector<uint8_t> bytes(size_t(n > 0 ? n : 0));
        int32_t handle = -1;
        if (n > 0 && zu_file_open("seed.gph", &handle, 1) >= 0 && handle >= 0) {
            zu_file_read(handle, bytes.data(), n);
            zu_file_close(handle);
            seeds.push_back(bytes);
        }
        zu_file_kill("seed.gph");
        zu_kos_reset();
    }
    for (int32_t version : {5715, 5969, 5970, 5971, 5973, 8194}) {
        const std::string h = zu_gpch::header(version);
        seeds.emplace_back(h.begin(), h.end());
    }
    host::debugClear();
}
