// The forge's game data for the disc (step "forge"), through the engine's
// model, scene and level writers:
//   models/<Name>.mdl       each entity file's model (config/Workout and
//                           config/Menu), stored under the entity's Name
//   animations/*.anm        the animations the code names and those the
//                           catalogues hand over in WORK_DIR/catalogue/animations.txt
//                           ("<file> <keys>" a line, keys 0: the forge chooses)
//   cameras/Camera_*.scn    the workout's and the dance's camera flights
//   levels/<Level>.wld      the menu's and the six rooms' levels, and the
//                           framework's sample room's (levels/WGRoom.wld),
//                           each room imported from its scene script
//                           (DATA_DIR/scenes/<Level>.axa)
//   Fx/WGRoomDust.fld       the framework's sample room's emitter descriptor
//   textures_wii/<name>.txc the renderer's cached texture of each material
//                           of these models and levels, but for the shadow's
//                           and the trainees' clothes (the sprite set
//                           "Shadow" and the kits give those)
// Every file is read back through its engine reader before it is kept.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_forgegame.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_world3d.h"

namespace {

constexpr const char* kCatalogueAnims = "catalogue/animations.txt";

// The model's file, read back into a new level: its stored name, three
// levels, the named parts and the waiting loop.
std::string checkmodel(const char* file, const ForgeGameModelRow& row)
{
    zu_tbase* level = zu_base_new();
    zu_tmodel* m = zu_model_load(level, file);
    zu_tskin* skin = m ? zu_model_getskin(m) : nullptr;
    std::string problem;
    if (!m || !skin) problem = "it does not read back";
    else if (std::string(zu_model_getname(m)) != row.name) problem = "its stored name is not " + row.name;
    for (int32_t l = 0; problem.empty() && l < kForgeGameLods; ++l)
        if (!zu_skin_getscn3d(skin, l)) problem = "a level of detail is missing";
    if (problem.empty() && zu_forgegame_modelanim(row.kind)) {
        for (const char* part : {kForgeGameLeftHand, kForgeGameRightHand, kForgeGameMouthLeft, kForgeGameMouthRight})
            if (!zu_scn3d_getnamedobj3d(zu_skin_getscn3d(skin, 0), part)) problem = std::string("no ") + part;
        if (zu_skin_getnamedanim(skin, zu_forgegame_modelanim(row.kind)) < 0) problem = "no waiting loop";
    }
    zu_base_free(level);
    return problem;
}

// The catalogues' animations, when their step has handed them over.
std::map<std::string, int32_t> catalogueanims(const zu_disc::Tool& t)
{
    const std::filesystem::path path = t.workroot() / kCatalogueAnims;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::printf("forge: no %s yet: only the animations the code names\n", kCatalogueAnims);
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return zu_forgegame_readanims(text.str(), std::string("WORK_DIR/") + kCatalogueAnims);
}

std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The renderer's cached texture of each of the forge's own materials, once a
// name ("textures_wii/<name>.txc", the cache the game reads).
void textures(zu_disc::Tool& t, std::set<std::string>& done, zu_tscn3d* scene)
{
    for (int32_t i = 0; scene && i < scene->nbmaterial; ++i) {
        zu_tbitmap* b = scene->material[i].bitmap;
        if (!b || !zu_forgegame_ownstexture(b->name) || !done.insert(upper(b->name)).second) continue;
        t.writetexture(b->name, b);
    }
}

void run(zu_disc::Tool& t)
{
    std::set<std::string> cached;
    zu_modules_reset();
    zu_modules_link();

    for (const auto& [file, row] : zu_forgegame_modelrows([&t](const char* source) { return t.readsource(source); })) {
        zu_tbase* level = zu_base_new();
        zu_tmodel* m = zu_forgegame_model(level, row.kind, row.origin, row.name.c_str());
        if (!m) zu_disc::fail(row.source, row.line, "the model \"" + file + "\" could not be made");
        for (int32_t l = 0; l < kForgeGameLods; ++l) textures(t, cached, zu_skin_getscn3d(zu_model_getskin(m), l));
        t.writeengine(file, [m, &row](const char* memory) {
            zu_model_save(m, memory);
            const std::string problem = checkmodel(memory, row);
            if (!problem.empty()) zu_disc::fail(row.source, row.line, "the model written: " + problem);
        });
        zu_base_free(level);
    }

    // The code's own files, unless the catalogues list them already (names
    // on the disc match without regard to case).
    std::map<std::string, int32_t> anims = catalogueanims(t);
    std::set<std::string> listed;
    for (const auto& [file, keys] : anims) listed.insert(upper(file));
    for (const std::string& file : zu_forgegame_fixedanims())
        if (listed.insert(upper(file)).second) anims.emplace(file, 0);
    for (const auto& [file, keys] : anims) {
        zu_tscn3d* s = zu_forgegame_anim(file, keys);
        if (!s) zu_disc::fail(t.name(), 0, "the animation \"" + file + "\" could not be made");
        const int32_t want = s->nbkeymax;
        t.writeengine(file, [s, want, &file](const char* memory) {
            zu_scn3d_exportanim(s, memory);
            zu_tscn3d* back = zu_scn3d_load(memory);
            const bool good = back && back->nbkeymax == want;
            if (back) zu_scn3d_free(back);
            if (!good) zu_disc::fail("forge", 0, "the animation \"" + file + "\" does not read back");
        });
        zu_scn3d_free(s);
    }

    for (const ForgeGameCamera& c : zu_forgegame_cameras()) {
        zu_tscn3d* s = zu_forgegame_camera(c.file);
        if (!s) zu_disc::fail(t.name(), 0, std::string("the camera \"") + c.file + "\" could not be made");
        t.writeengine(c.file, [s, &c](const char* memory) {
            zu_scn3d_save(s, memory);
            zu_tscn3d* back = zu_scn3d_load(memory);
            const bool good = back && back->nbcamerakey == c.keys;
            if (back) zu_scn3d_free(back);
            if (!good) zu_disc::fail("forge", 0, std::string("the camera \"") + c.file + "\" does not read back");
        });
        zu_scn3d_free(s);
    }

    {
        zu_tfield* fx = zu_forgegame_roomfx();
        if (!fx) zu_disc::fail(t.name(), 0, std::string("the emitter \"") + kForgeGameRoomFx + "\" could not be made");
        const int32_t want = zu_field_getnbkey(fx);
        t.writeengine(kForgeGameRoomFx, [fx, want](const char* memory) {
            zu_field_save(fx, memory);
            zu_tfield* back = zu_field_load(memory);
            const bool good = back && zu_field_getnbkey(back) == want;
            if (back) zu_field_free(back);
            if (!good) zu_disc::fail("forge", 0, std::string("the emitter \"") + kForgeGameRoomFx + "\" does not read back");
        });
        zu_field_free(fx);
    }

    std::vector<ForgeGameLevel> levels = zu_forgegame_levels();
    levels.push_back(zu_forgegame_roomlevel());
    for (const ForgeGameLevel& l : levels) {
        const std::string script = zu_forgegame_levelscript(l.name);
        zu_tbase* level = zu_forgegame_level(l.name, t.readsource(script));
        if (!level) zu_disc::fail(script, 0, std::string("the level \"") + l.file + "\" could not be made from it");
        for (int32_t i = 0; i < level->world->nbsector; ++i) textures(t, cached, level->world->sector[i].scn3d);
        t.writeengine(l.file, [level, &l](const char* memory) {
            zu_base_save(level, memory);
            zu_tbase* back = zu_base_load(memory);
            bool good = back && back->world && zu_base_getnblight(back) == 1;
            for (const std::string& name : zu_forgegame_levelmaterials(l.name))
                good = good && zu_world3d_getnamedmaterial3d(back->world, name.c_str()) != nullptr;
            if (back) zu_base_free(back);
            if (!good) zu_disc::fail("forge", 0, std::string("the level \"") + l.file + "\" does not read back whole");
        });
        zu_base_free(level);
    }
    zu_modules_reset();
}

}  // namespace

int main(int argc, char** argv)
{
    return zu_disc::runtool(argc, argv, "forge",
                            "Makes the game's models, animations, camera flights and levels on the disc.", {},
                            [](zu_disc::Tool& t, const auto&) { run(t); });
}
