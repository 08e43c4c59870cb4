// The level editor's scene tools on arbitrary scene files: what the scene
// reader loads becomes the editor's scene, and a sequence of the selection,
// object and mesh tools drawn from the input's hash runs on it with the
// answers of their lists, value dialogs, requests, colour picker and console
// queued for the toolkit's responder (no tool here opens a window of its
// own: "Create box" and "Create sphere" wait for the pointer, their tests
// click them). After each tool the selection's cells and the current object
// name objects of the scene, every face's corners and materials lie inside
// their tables and every parent link inside the scene; the scene's check
// then runs (it may drop what a tool emptied, after which the selection is
// started afresh). The seed is the forge's textured scene; the regression also
// runs the scene reader's corpus (fuzz/corpus/scen).
#include <cstdio>
#include <cstring>
#include <vector>

#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzztoolkit.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kName = "fz.scn";
constexpr int32_t kAnswers = 8;  // the responder's queue per dialog
constexpr int32_t kMaxOps = 24;
constexpr int32_t kMaxObjects = 512;  // larger scenes are only read

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// A small generator seeded by the input's hash (FNV-1a).
struct Draw {
    uint64_t state;
    explicit Draw(const uint8_t* data, size_t size)
    {
        state = 1469598103934665603ull;
        for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ull;
    }
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

// The answers of one tool: list picks (then cancels), numbers, requests,
// colours and the console closed.
void queue(Draw& d, int32_t objects)
{
    zu_winbox_answerclear();
    const int32_t picks = int32_t(d.next() % 4);
    for (int32_t i = 0; i < kAnswers; ++i)
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT,
                              i < picks ? int32_t(d.next() % uint32_t(objects + 3)) - 1 : -1, "");
    for (int32_t i = 0; i < kAnswers; ++i) {
        const uint32_t b = d.next();
        char text[16];
        std::snprintf(text, sizeof text, "%d", int32_t(b % 300) - 20);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, (b & 0x400) ? -1 : 0, text);
    }
    for (int32_t i = 0; i < kAnswers; ++i)
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, (d.next() & 1) ? -1 : 0, "");
    for (int32_t i = 0; i < kAnswers; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%u,%u,%u,%u", d.next() % 256, d.next() % 256, d.next() % 256,
                      d.next() % 256);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, (d.next() & 3) == 0 ? -1 : 0, text);
    }
    for (int32_t i = 0; i < kAnswers; ++i) zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
}

using Tool = void (*)(zu_tscn3d*);
const Tool kTools[] = {
    zu_baseed_scn3dobj3dselectcurrent,  zu_baseed_scn3dobj3dselect,        zu_baseed_scn3dobj3dunselect,
    zu_baseed_scn3dobj3dselecthierarchy, zu_baseed_scn3dobj3dunselecthierarchy, zu_baseed_scn3dobj3dselectall,
    zu_baseed_scn3dobj3dselectnone,     zu_baseed_scn3dobj3dselectinvert,  zu_baseed_scn3dobj3dselectvisible,
    zu_baseed_scn3dobj3dselecthided,    zu_baseed_scn3dobj3dlink,          zu_baseed_scn3dobj3ddelete,
    zu_baseed_scn3dobj3dsetshader,      zu_baseed_scn3dobj3dhide,          zu_baseed_scn3dobj3dunhide,
    zu_baseed_scn3dobj3dfacemap,        zu_baseed_scn3dobj3dcubemap,       zu_baseed_scn3dobj3dspheremap,
    zu_baseed_scn3dobj3dsetcollisionid, zu_baseed_scn3dscale,              zu_baseed_scn3dweld,
    zu_baseed_scn3doptimizeface,        zu_baseed_scn3dinsertoctree,       zu_baseed_scn3ddeleteoctree,
    zu_baseed_scn3daddambient,          zu_baseed_scn3dmulambient,         zu_baseed_scn3dsmoothlight,
    zu_baseed_scn3dclearlight,          zu_baseed_scn3dtrianglify,         zu_baseed_scn3dngonify,
    zu_baseed_scn3dprintstatus,
};
constexpr uint32_t kNbTools = uint32_t(sizeof kTools / sizeof kTools[0]);

// What a tool leaves must hold together.
void holds(zu_tscn3d* s)
{
    const int32_t n = s->nbobj3d;
    for (int32_t i = 0, c = zu_baseed_selcount(); i < c; ++i) {
        const int32_t o = zu_baseed_selget(i);
        require(o >= 0 && o < n);
    }
    require(zu_baseed_getrecord()->scn3dcurrent >= -1 && zu_baseed_getrecord()->scn3dcurrent < (n > 0 ? n : 1));
    for (int32_t i = 0; i < n; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        require(o.parent >= -1 && o.parent < n && o.parent != i);
        for (int32_t f = 0; f < o.nbface; ++f) {
            const zu_tobj3dface& face = o.face[f];
            require(uint64_t(face.firstcorner) + face.nbcorner <= uint64_t(o.nbcorner));
            for (int32_t c = 0; c < face.nbcorner; ++c)
                require(o.corner[face.firstcorner + uint32_t(c)].point < uint32_t(o.nbpoint));
            for (int32_t ch = 0; ch < face.nbchannel && ch < 4; ++ch)
                require(s->nbmaterial == 0 || (face.material[ch] >= 0 && face.material[ch] < s->nbmaterial));
        }
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    if (!zu_fuzz_opentoolkit()) return 0;
    zu_baseed_install();
    zu_filememory_directinstall(kName, data, int32_t(size));
    zu_tscn3d* scene = zu_scn3d_load(kName);
    zu_filememory_uninstall(kName);
    if (scene && scene->nbobj3d <= kMaxObjects) {
        zu_scn3d_check(scene);
        zu_baseed_setptrscn3d(scene);
        Draw d(data, size);
        const int32_t ops = int32_t(d.next() % uint32_t(kMaxOps + 1));
        for (int32_t n = 0; n < ops; ++n) {
            const Tool tool = kTools[d.next() % kNbTools];
            queue(d, scene->nbobj3d);
            tool(scene);
            zu_winbox_answerclear();
            holds(scene);
            const int32_t before = scene->nbobj3d;
            zu_scn3d_check(scene);
            if (scene->nbobj3d != before) zu_baseed_setptrscn3d(scene);  // the check dropped objects
            holds(scene);
        }
        zu_baseed_setptrscn3d(nullptr);
    }
    if (scene) zu_scn3d_free(scene);
    zu_baseed_uninstall();
    zu_fuzz_closetoolkit();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The forge's textured scene, written by the engine's writer; its hash
    // draws its own tools.
    if (zu_tscn3d* s = zu_forge_scene()) {
        seeds.push_back(zu_fuzz_written("fz.out", [&](int32_t h) { zu_scn3d_savechunck(s, h); }));
        zu_scn3d_free(s);
    }
    zu_file_reset();
}

// Each variant reads a whole scene and runs its tools: a few cuts and flips
// of each seed.
size_t zu_fuzz_regresscuts() { return 4; }
