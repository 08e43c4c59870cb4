// The forge's game data for the disc (step "forge"), through the engine's
// model, scene and level writers:
//   models/<Name>.mdl       each entity file's model (config/Workout and
//                           config/Menu), stored under the entity's Name
//   animations/*.anm        the animations the code names and those the
//                           catalogues hand over in WORK_DIR/catalogue/animations.txt
//                           ("<file> <keys>" a line, keys 0: the forge chooses)
//   cameras/Camera_*.scn    the workout's and the dance's camera flights
//   levels/<Level>.wld      the menu's and the six rooms' levels
// Every file is read back through its engine reader before it is kept.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "zu_base.h"
#include "zu_disctool.h"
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
constexpr int32_t kMaxKeys = 4000;

struct ModelRow {
    std::string name;
    ForgeGameKind kind;
    ForgeGameOrigin origin;
    std::string source;
    int32_t line;
};

// The entity sources, one model a file name; a file asked for under two
// names or as two kinds stops the step.
std::map<std::string, ModelRow> models(zu_disc::Tool& t)
{
    std::map<std::string, ModelRow> rows;
    for (const ForgeGameEntity& e : zu_forgegame_entities()) {
        const ForgeGameEntityKeys keys = zu_forgegame_entitykeys(t.readsource(e.source));
        if (keys.name.empty()) zu_disc::fail(e.source, 0, "no Name");
        if (keys.model.empty()) zu_disc::fail(e.source, 0, "no Model");
        const std::string& m = keys.model;
        if (m.rfind("models/", 0) != 0 || m.size() <= 11 || m.compare(m.size() - 4, 4, ".mdl") != 0)
            zu_disc::fail(e.source, keys.modelline, "the model \"" + m + "\" is not a models/<name>.mdl file");
        auto [it, added] = rows.emplace(m, ModelRow{keys.name, e.kind, e.origin, e.source, keys.modelline});
        if (!added && (it->second.name != keys.name || it->second.kind != e.kind || it->second.origin != e.origin))
            zu_disc::fail(e.source, keys.nameline,
                          "the model \"" + m + "\" is already made as \"" + it->second.name + "\" for " + it->second.source);
    }
    return rows;
}

// The model's file, read back into a new level: its stored name, three
// levels, the named parts and the waiting loop.
std::string checkmodel(const char* file, const ModelRow& row)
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

// The catalogues' animations: "<file> <keys>" lines; blank lines skipped.
std::map<std::string, int32_t> catalogueanims(const zu_disc::Tool& t)
{
    std::map<std::string, int32_t> anims;
    const std::filesystem::path path = t.workroot() / kCatalogueAnims;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::printf("forge: no %s yet: only the animations the code names\n", kCatalogueAnims);
        return anims;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = std::string("WORK_DIR/") + kCatalogueAnims;
    for (const auto& [number, raw] : zu_disc::lines(text.str())) {
        const std::string line = zu_disc::trim(raw);
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string file, extra;
        long keys = -1;
        fields >> file >> keys;
        if (!fields || (fields >> extra)) zu_disc::fail(where, number, "expected \"<animation file> <keys>\"");
        if (keys < 0 || keys == 1 || keys > kMaxKeys)
            zu_disc::fail(where, number, "the key count " + std::to_string(keys) + " is not 0 or 2 to " +
                                             std::to_string(kMaxKeys));
        if (zu_forgegame_animkeys(file) == 0)
            zu_disc::fail(where, number, "\"" + file + "\" is not an animations/FEMALE_ or animations/MALE_ .anm file");
        auto [it, added] = anims.emplace(file, int32_t(keys));
        if (!added && it->second != keys) {
            if (it->second != 0 && keys != 0) zu_disc::fail(where, number, "\"" + file + "\" listed with two key counts");
            if (keys != 0) it->second = int32_t(keys);
        }
    }
    return anims;
}

void run(zu_disc::Tool& t)
{
    zu_modules_reset();
    zu_modules_link();

    for (const auto& [file, row] : models(t)) {
        zu_tbase* level = zu_base_new();
        zu_tmodel* m = zu_forgegame_model(level, row.kind, row.origin, row.name.c_str());
        if (!m) zu_disc::fail(row.source, row.line, "the model \"" + file + "\" could not be made");
        t.writeengine(file, [m, &row](const char* memory) {
            zu_model_save(m, memory);
            const std::string problem = checkmodel(memory, row);
            if (!problem.empty()) zu_disc::fail(row.source, row.line, "the model written: " + problem);
        });
        zu_base_free(level);
    }

    std::map<std::string, int32_t> anims = catalogueanims(t);
    for (const std::string& file : zu_forgegame_fixedanims()) anims.emplace(file, 0);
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

    for (const ForgeGameLevel& l : zu_forgegame_levels()) {
        zu_tbase* level = zu_forgegame_level(l.name);
        if (!level) zu_disc::fail(t.name(), 0, std::string("the level \"") + l.file + "\" could not be made");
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
