// The importer's settings field from bytes: the input is stored as the field
// file beside a scene source and read by scenesetname into an importer
// holding a material and an object; the field and the importer are brought
// into step, then the settings dialog updates, rebuilds and quits on queued
// answers, and the field is brought into step again. Whatever the field
// held, the importer's texts stay terminated and the field keeps its three
// top keys.
#include <cstdint>
#include <cstring>
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_screen.h"
#include "zu_testpack.h"
#include "zu_winbox.h"

namespace {

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

zu_timporter3d* importer()
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialinsert(im, "wood");
    zu_importer3d_materialinsertchannel(im, nullptr, "wood.tga", "gm", 255, 128, 128, 128);
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    zu_importer3d_usefield(im, 1);
    zu_importer3d_scenesetname(im, "room", "fz.axa");
    return im;
}

void check(zu_timporter3d* im)
{
    require(terminated(im->name, sizeof im->name));
    require(terminated(im->targetfile, sizeof im->targetfile));
    require(terminated(im->targetworld3dfile, sizeof im->targetworld3dfile));
    const zu_timporter3dmaterial* m = zu_importer3d_getmaterial(im, 0);
    for (int32_t c = 0; c < ZU_IMPORTER3D_NBCHANNEL; ++c) {
        require(terminated(m->texture[c], sizeof m->texture[c]));
        require(terminated(m->render[c], sizeof m->render[c]));
    }
    zu_tfield* field = zu_importer3d_getfield(im);
    require(field != nullptr);
    for (const char* key : {"scene", "materials", "objects"}) require(zu_field_getnamedkeyfield(field, key) != nullptr);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    zu_fuzz_workfile("fz.fld", data, size);
    zu_timporter3d* im = importer();
    zu_importer3d_updatefield(im);
    check(im);
    zu_importer3d_free(im);

    zu_screen_insertmode(320, 240, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(320, 240, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    if (zu_test_installtoolkit() == 0) {
        im = importer();
        for (int32_t choice : {1, 2, 3}) zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, choice, "");
        zu_importer3d_editfield(im);
        check(im);
        zu_importer3d_free(im);
        zu_winbox_answerclear();
        zu_winbox_uninstall();
    }
    zu_winbox_reset();
    zu_screen_reset();
    zu_file_kill("fz.fld");
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The field a first bring-into-step writes, with a few values changed.
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialinsert(im, "wood");
    zu_importer3d_materialinsertchannel(im, nullptr, "wood.tga", "gm", 255, 128, 128, 128);
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    zu_importer3d_updatefield(im);
    zu_tfield* field = zu_importer3d_getfield(im);
    zu_tfield* scene = zu_field_getnamedkeyfield(field, "scene");
    zu_field_setnamedkeyvalue(scene, "welding", "0");
    zu_field_setnamedkeyvalue(scene, "center", "pivot");
    zu_field_setnamedkeyvalue(scene, "ambientlight", "255,10,20,30");
    zu_field_save(field, "seed.fld");
    int32_t n = 0;
    const int32_t handle = zu_file_openread("seed.fld", &n);
    if (handle >= 0) {
        std::vector<uint8_t> bytes(size_t(n), 0);
        if (zu_file_read(handle, bytes.data(), n) == n) seeds.push_back(bytes);
        zu_file_close(handle);
    }
    zu_file_kill("seed.fld");
    zu_importer3d_free(im);
    seeds.push_back({});
}
