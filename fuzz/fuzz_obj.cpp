// Wavefront OBJ files from bytes, with and without a scene script beside
// them: imported, the scene exported as OBJ and that file imported again.
// Layout of an input: the OBJ text; when it holds a zero byte, what follows
// the first one is the script named like the file with ".axa" added.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_primitive.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    const uint8_t* zero = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t objsize = zero ? size_t(zero - data) : size;
    zu_filememory_directinstall("fuzz.obj", data, int32_t(objsize));
    if (zero) zu_filememory_directinstall("fuzz.obj.axa", zero + 1, int32_t(size - objsize - 1));
    zu_tscn3d* scene = zu_converter3d_importobj("fuzz.obj");
    if (scene) {
        zu_converter3d_exportobj(scene, "again.obj");
        zu_tscn3d* again = zu_converter3d_importobj("again.obj");
        if (again) zu_scn3d_free(again);
        zu_scn3d_free(scene);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    auto add = [&](const std::string& text) { seeds.emplace_back(text.begin(), text.end()); };
    const std::string cube = "# a cube\nmtllib cube.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
                             "v 1 1 1\nv 0 1 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\ng cube\nusemtl wood\n"
                             "f 1/1/1 2/2/1 3/3/1 4/4/1\nf 5//1 6//1 7//1\nf -3/-3 -2/-2 -1/-1\nusemtl stone\n"
                             "f 10 1 2\ng empty\ng\nusemtl wood\nf 1 2 3\n";
    add(cube);
    add(cube + std::string(1, '\0') + "axa_start()\nscene_welding(0)\nmaterial(wood)\nmaterial_twosided(1)\n");
    add("f 1 2 3\nv 1.5e2 0 0\nv 1,5 2 3\nf 1 2 3\n");
    // The writer's own file of a small scene.
    zu_tscn3d* scene = zu_scn3d_new();
    zu_scn3d_createbox(scene, "box", 0, 19, 255, 200, 100, 50, 10, 20, 30, 40, 50, 60);
    zu_scn3d_createbox(scene, "box2", 0, 2, 255, 200, 100, 50, 200, 20, 30, 40, 50, 60);
    zu_scn3d_insertmaterial3d(scene, zu_bitmap_create("stone", 8, 8, 16), 0);
    zu_converter3d_exportobj(scene, "seed.obj");
    zu_scn3d_free(scene);
    seeds.push_back(zu_fuzz_readbytes("seed.obj"));
    zu_file_reset();
}

// Every input runs a conversion: a few cuts and flips of each seed.
size_t zu_fuzz_regresscuts() { return 6; }
