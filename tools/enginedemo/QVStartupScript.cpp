// The engine showcase's start-up script: its source is put into a memory file and
// compiled by name with the tool chain's standard header
// (zu_kostools_compile), which declares every binding the script calls; each
// frame runs it from its label "frame" with the frame number in $d0. It draws
// a panel of rising bars on the screen through the screen's bindings and ends
// with the count of bars it drew. (Script expressions are computed strictly
// from left to right.)
#include "QVStartupScript.h"

#include <cstring>

#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kostools.h"

namespace {

constexpr const char* kName = "startup.kos";

constexpr const char* kSource =
    "class startup\n"
    "dim tick,int\n"
    "dim i,int\n"
    "dim x,int\n"
    "dim y,int\n"
    "dim height,int\n"
    "dim shade,int\n"
    "dim other,int\n"
    "dim boxes,int\n"
    "label frame\n"
    "    mov tick,$d0\n"
    "    mov boxes,0\n"
    "    zu_screen_drawbox 140,336,150,100,255,20,24,40,0,255,255,255,255\n"
    "    for i,0,>=,5,1\n"
    "        x = i * 24 + 148\n"
    "        y = tick + i * 7 % 30 + 356\n"
    "        height = 436 - y\n"
    "        shade = i * 38 + 60\n"
    "        other = 255 - shade\n"
    "        zu_screen_drawbox x,y,18,height,255,shade,200,other,0,255,255,255,255\n"
    "        boxes = boxes + 1\n"
    "    next\n"
    "    zu_screen_drawline 140,436,290,436,255,255,255,255,0,255,255,255,255\n"
    "    end boxes\n";

}  // namespace

zu_tkos* QVCompileStartupScript()
{
    zu_kos_install();
    zu_kostools_install();
    zu_filememory_directinstall(kName, kSource, int32_t(std::strlen(kSource)));
    zu_tkos* script = zu_kostools_compile(kName);
    zu_filememory_uninstall(kName);
    return script;
}

int QVRunStartupScript(zu_tkos* script, int frame)
{
    if (!script) return 0;
    zu_kos_execute(script, zu_kos_getlabeladress(script, "frame"), frame, nullptr, 0.0f);
    return zu_kos_getvariabledresult();
}

void QVFreeStartupScript(zu_tkos* script)
{
    if (script) zu_kos_freelink(script);
    // The machine's uninstall keeps its tables (variables, stacks, the class
    // registry); the program installed it, so it takes them down here.
    zu_kos_reset();
    zu_kostools_reset();
}
