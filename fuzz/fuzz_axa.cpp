// Scene scripts from bytes: read into an importer, its settings field
// brought into step, converted at optimisation level 0 without target files,
// the scene written as a script again and that script read back.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zu_converter3d.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_importer3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_material.h"
#include "zu_bitmap.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall("fuzz.axa", data, int32_t(size));
    zu_timporter3d* importer = zu_converter3d_preimportaxa("fuzz.axa");
    if (importer) {
        zu_importer3d_updatefield(importer);
        zu_importer3d_scenesetoptimizationlevel(importer, 0);
        importer->targetfile[0] = 0;
        importer->targetworld3dfile[0] = 0;
        zu_tscn3d* scene = zu_importer3d_convert(importer);
        zu_importer3d_free(importer);
        if (scene) {
            zu_converter3d_exportaxa(scene, "again.axa");
            zu_timporter3d* again = zu_converter3d_preimportaxa("again.axa");
            // What the writer wrote always starts a script.
            if (again == nullptr) std::abort();
            zu_importer3d_free(again);
            zu_scn3d_free(scene);
        }
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* const texts[] = {
        "axa_start()\nscene()\nscene_welding(1)\nscene_weldingsize(256)\nmaterial('wood')\n"
        "material_channel('wood.tga','gm_texture',255,255,255,255)\nmaterial_animblock(1,256,2,2)\n"
        "object('o',1,2,3)\nobject_collisionid(0x10)\nvertex(0,0,0)\nvertex(100,0,0)\nvertex(0,100,0)\n"
        "face_indexed(0,1,2,'wood')\nface_color(1,2,3,4,5,6,7,8,9)\n"
        "face_channel(0,0,256,0,0,256,255,255,255,255,'wood','gourmap')\nface_twosided(1)\n"
        "light('lamp',0,0,50,200,255,200,100)\naxa_end()\n",
        "AXA_START\n\tScene_Welding 0\nmaterial(\"a\"\"b\") // c\nobject(x)\n"
        "face(0,0,0,1,0,0,0,1,0,,,,a\"b)\nvertex_weight(50,x)\nface_weight(1,x,2,x,3,x)\n"
        "object_animquatern(0,0,0,0,0,0,1)\nobject_animmatrix(0,0,0,1,0,0,0,1,0,0,0,1)\nobject_animangle(0,0,0,1,2,3)\n"
        "scene_insertcameraangle(0,0,0,1.9,-1.9,2)\nscene_insertcameratarget(0,0,0,0,0,10,5)\n"
        "scene_insertcameraquatern(0,0,0,0,0,0,1)\n",
    };
    for (const char* t : texts) seeds.emplace_back(t, t + std::char_traits<char>::length(t));
    // The writer's own script of a small scene.
    zu_tscn3d* scene = zu_scn3d_new();
    zu_scn3d_createbox(scene, "box", 0, 19, 255, 200, 100, 50, 10, 20, 30, 40, 50, 60);
    zu_scn3d_createsphere(scene, "ball", 6, 0, 2, 255, 10, 20, 30, 200, 0, 0, 30);
    zu_scn3d_insertmaterial3d(scene, zu_bitmap_create("stone", 8, 8, 16), 0);
    zu_converter3d_exportaxa(scene, "seed.axa");
    zu_scn3d_free(scene);
    seeds.push_back(zu_fuzz_readbytes("seed.axa"));
    zu_file_reset();
    // The disc's room scripts, in the order of their names.
    std::vector<std::filesystem::path> rooms;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(ZU_FUZZ_AXASCENES, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".axa") rooms.push_back(it->path());
    std::sort(rooms.begin(), rooms.end());
    for (const std::filesystem::path& room : rooms) {
        std::ifstream in(room, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

// Every input runs a conversion: a few cuts and flips of each seed.
size_t zu_fuzz_regresscuts() { return 6; }
