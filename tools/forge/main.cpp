// Authors the sample scenes through the engine's own scene writers:
//   forge.scn      the textured scene (zu_forge_scene): materials, a welded
//                  box with keys, a morphing sphere, a camera track, face
//                  octrees and its render batch set
//   forgeanim.scn  the textured scene's animation alone, as the scene
//                  export writes it
//   terrain.scn    the benchmarks' 5,000-triangle terrain (zu_forge_terrain)
//   bench.scn      the frame benchmark's 200 spheres (zu_forge_bench)
//   anim.scn       the animated scene the main job plays (zu_forge_animscene)
//   forgeworld.wld the sample world of two baked rooms (zu_forge_world),
//                  with an empty user chunk
//   coach.mdl      the sample character's model (zu_forge_charactermodel),
//                  made through a level holding an empty world, into the
//                  models folder (--models, else OUTPUT_FOLDER)
//   walk.pt3d      the camera walk through the sample world
//                  (zu_forge_walkpath), a PT3D path, into the paths folder
//                  (--paths, else OUTPUT_FOLDER)
//   rooms.path     the path-finding graph over the sample world's rooms
//                  (zu_forge_roomsgraph, on the world as read back from its
//                  file), a PATH graph with its ways, into the paths folder
//   rooms.gnd      the ground generator's World mode settings with a floor
//                  plan (zu_forge_groundrooms), a GRND chunk, into the
//                  ground folder (--ground, else OUTPUT_FOLDER)
//   hill.gnd       its terrain settings with a hill (zu_forge_groundhill)
//   arena.bse      the test level "arena" (zu_forge_arena): a one-room world
//                  with a model, actors, lights, shadows, bundles, bitmaps,
//                  a path, a graph, event boxes and its code (the script
//                  classes of forge/arena, compiled and packed at build time
//                  by zu_forgecode), through the level writer (whose check
//                  drops the actor of a bad model index)
//   fountain.ptc, burst.ptc, drizzle.ptc
//                  the arena's emitters (zu_forge_particles.h), PEMI files
//                  through the emitter writer, into the particles folder
//                  (--particles, else OUTPUT_FOLDER)
//   legacy.ptc     an emitter file of the older tags (PTCL holding TRAN)
//   spark.bpk      the emitters' particle bitmap, through the bitmap writer
//
//   zu_forge [--models=FOLDER] [--paths=FOLDER] [--ground=FOLDER] [--particles=FOLDER] OUTPUT_FOLDER
//
// Each file is written into a memory file, read back through the engine's
// reader as a check, then written into OUTPUT_FOLDER (made when missing) by
// replacement. The scenes come from integer arithmetic and the engine's own
// tables, so the files are the same bytes on every build. Exit code 1 when a
// file could not be made or written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_forge_character.h"
#include "zu_forge_particles.h"
#include "zu_forge_scenes.h"
#include "zu_groundgenerator.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_particle.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_toolargs.h"
#include "zu_toolkit.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"

namespace {

// The scene's file made through the writer (or the animation export) in
// memory, read back as a check; empty when either fails.
std::string scenefile(zu_tscn3d* scene, const char* name, bool animation)
{
    if (!scene) return {};
    zu_filememory_directcreate(name);
    if (animation) zu_scn3d_exportanim(scene, name);
    else zu_scn3d_save(scene, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tscn3d* back = bytes.empty() ? nullptr : zu_scn3d_load(name);
    if (!back) bytes.clear();
    else zu_scn3d_free(back);
    zu_filememory_uninstall(name);
    return bytes;
}

// The world's file made through the WRLD writer (no user-chunk writer and no
// user data: an empty USER) in memory, read back as a check; empty when
// either fails.
std::string worldfile(zu_tworld3d* world, const char* name)
{
    if (!world) return {};
    zu_filememory_directcreate(name);
    zu_world3d_save(world, name, nullptr);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tworld3d* back = bytes.empty() ? nullptr : zu_world3d_load(name, nullptr);
    if (!back || back->nbsector != world->nbsector) bytes.clear();
    if (back) zu_world3d_free(back);
    zu_filememory_uninstall(name);
    return bytes;
}

// The path's file made through the PT3D writer in memory, read back as a
// check (its key count); empty when either fails.
std::string pathfile(zu_tpath* path, const char* name)
{
    if (!path) return {};
    zu_filememory_directcreate(name);
    zu_path_save(path, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tpath* back = bytes.empty() ? nullptr : zu_path_load(name);
    if (!back || zu_path_getnbkey(back) != zu_path_getnbkey(path)) bytes.clear();
    if (back) zu_path_free(back);
    zu_filememory_uninstall(name);
    return bytes;
}

// The graph's file made through the PATH writer in memory, read back as a
// check (its node count and built ways); empty when either fails.
std::string graphfile(zu_tpathfind* graph, const char* name)
{
    if (!graph) return {};
    zu_filememory_directcreate(name);
    zu_pathfind_save(graph, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tpathfind* back = bytes.empty() ? nullptr : zu_pathfind_load(name);
    if (!back || zu_pathfind_getnbnode(back) != zu_pathfind_getnbnode(graph) ||
        !(zu_pathfind_getflag(back) & ZU_PATHFIND_WAYBUILT))
        bytes.clear();
    if (back) zu_pathfind_free(back);
    zu_filememory_uninstall(name);
    return bytes;
}

// The ground generator's settings, as the builder leaves them, written as a
// GRND file in memory and read back as a check (a height picture of the
// same size and the flag); empty when either fails. The record is emptied.
std::string groundfile(bool made, const char* name)
{
    std::string bytes;
    zu_tbitmap* height = zu_groundgenerator_getbitmapheight();
    if (made && height) {
        const int32_t sizex = zu_bitmap_getsizex(height), flag = int32_t(zu_groundgenerator_getflag());
        zu_filememory_directcreate(name);
        zu_groundgenerator_save(name);
        bytes = zu_tool::memoryfile(name);
        zu_groundgenerator_free();
        zu_groundgenerator_setflag(0);
        if (!bytes.empty()) zu_groundgenerator_load(name);
        height = zu_groundgenerator_getbitmapheight();
        if (!height || zu_bitmap_getsizex(height) != sizex || int32_t(zu_groundgenerator_getflag()) != flag)
            bytes.clear();
        zu_filememory_uninstall(name);
    }
    zu_groundgenerator_free();
    return bytes;
}

// The model's file made through the MDEL writer in memory, read back into
// a second level as a check (its skin's levels and animations); empty when
// either fails.
std::string modelfile(zu_tmodel* model, const char* name)
{
    if (!model) return {};
    zu_filememory_directcreate(name);
    zu_model_save(model, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tbase* check = zu_base_new();
    zu_tmodel* back = bytes.empty() ? nullptr : zu_model_load(check, name);
    zu_tskin* skin = back ? zu_model_getskin(back) : nullptr;
    if (!skin || zu_skin_getnbanim(skin) != kForgeCharacterAnims || !zu_skin_getscn3d(skin, 2) ||
        zu_model_getnbgroupanim(back) != 2)
        bytes.clear();
    zu_base_free(check);
    zu_filememory_uninstall(name);
    return bytes;
}

// The level's file made through the level writer in memory, read back as a
// check (its tables' counts, the bad actor dropped, its code whole); empty
// when either fails. The level is freed.
std::string levelfile(zu_tbase* level, const char* name)
{
    if (!level) return {};
    zu_filememory_directcreate(name);
    zu_base_save(level, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tbase* back = bytes.empty() ? nullptr : zu_base_load(name);
    if (!back || zu_base_getnbmodel(back) != 1 || zu_base_getnbactor(back) != kForgeArenaActors - 1 ||
        zu_base_getnblight(back) != kForgeArenaLights || zu_base_getnbshadow(back) != kForgeArenaShadows ||
        zu_base_getnbbundle(back) != kForgeArenaBundles ||
        zu_base_getbundlecrunch(back, 0) != kForgeArenaBundleMethod || zu_base_getnbbitmap(back) != kForgeArenaBitmaps ||
        zu_base_getnbpath(back) != 1 || zu_base_getnbpathfind(back) != 1 ||
        zu_base_getnbeventbox(back) != kForgeArenaBoxes || back->kozsize <= 0 || back->kozsize != level->kozsize ||
        std::memcmp(back->koz, level->koz, size_t(level->kozsize)) != 0)
        bytes.clear();
    if (back) zu_base_free(back);
    zu_base_free(level);
    zu_filememory_uninstall(name);
    return bytes;
}

// The emitter's file bytes, read back through the emitter reader and saved
// again as a check (the same bytes); empty when either fails. want is what
// the file must read as (the emitter itself for a file the writer made).
std::string emitterfile(const std::vector<uint8_t>& bytes, zu_tparticleemitter* want, const char* name)
{
    std::string out(bytes.begin(), bytes.end());
    zu_tool::writememoryfile(name, out);
    zu_tparticleemitter* back = out.empty() ? nullptr : zu_particle_emitterload(name);
    zu_filememory_uninstall(name);
    if (!back || zu_forge_emitterfile(back) != zu_forge_emitterfile(want)) out.clear();
    zu_particle_emitterfree(back);
    return out;
}

// The particle bitmap's file through the BMPK writer, read back as a check
// (its size and depth); empty when either fails.
std::string bitmapfile(zu_tbitmap* bitmap, const char* name)
{
    if (!bitmap) return {};
    zu_filememory_directcreate(name);
    zu_bitmap_save(bitmap, name);
    std::string bytes = zu_tool::memoryfile(name);
    zu_tbitmap* back = bytes.empty() ? nullptr : zu_bitmap_load(name);
    if (!back || zu_bitmap_getsizex(back) != zu_bitmap_getsizex(bitmap) ||
        zu_bitmap_getsizey(back) != zu_bitmap_getsizey(bitmap) || zu_bitmap_getbitpixel(back) != 32)
        bytes.clear();
    if (back) zu_bitmap_free(back);
    zu_bitmap_free(bitmap);
    zu_filememory_uninstall(name);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_forge", "OUTPUT_FOLDER",
        "Writes the sample scenes forge.scn (the textured scene), forgeanim.scn (its animation),\n"
        "terrain.scn (the benchmarks' terrain), bench.scn (the frame benchmark's spheres), anim.scn\n"
        "(the main job's animated scene) and forgeworld.wld (the sample world) into OUTPUT_FOLDER;\n"
        "the sample character's model coach.mdl into the models folder; the camera walk walk.pt3d and\n"
        "the rooms' graph rooms.path into the paths folder; and the ground generator's settings\n"
        "rooms.gnd and hill.gnd into the ground folder; the test level arena.bse (with its compiled scripts)\n"
        "into OUTPUT_FOLDER; the arena's emitters fountain.ptc, burst.ptc and drizzle.ptc, the older emitter\n"
        "file legacy.ptc and the particle bitmap spark.bpk into the particles folder.",
        1,
        {{"--models", "FOLDER", "where coach.mdl goes (default: OUTPUT_FOLDER)"},
         {"--paths", "FOLDER", "where walk.pt3d and rooms.path go (default: OUTPUT_FOLDER)"},
         {"--ground", "FOLDER", "where rooms.gnd and hill.gnd go (default: OUTPUT_FOLDER)"},
         {"--particles", "FOLDER", "where the emitters and spark.bpk go (default: OUTPUT_FOLDER)"}}};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::filesystem::path folder = args.arguments[0];
    if (folder.empty()) zu_tool::toolrefuse(usage, "the output folder is empty");
    const std::string* modelsoption = args.option("--models");
    const std::filesystem::path models = modelsoption ? std::filesystem::path(*modelsoption) : folder;
    if (models.empty()) zu_tool::toolrefuse(usage, "the models folder is empty");
    const std::string* pathsoption = args.option("--paths");
    const std::filesystem::path paths = pathsoption ? std::filesystem::path(*pathsoption) : folder;
    if (paths.empty()) zu_tool::toolrefuse(usage, "the paths folder is empty");
    const std::string* groundoption = args.option("--ground");
    const std::filesystem::path grounds = groundoption ? std::filesystem::path(*groundoption) : folder;
    if (grounds.empty()) zu_tool::toolrefuse(usage, "the ground folder is empty");
    const std::string* particlesoption = args.option("--particles");
    const std::filesystem::path particles = particlesoption ? std::filesystem::path(*particlesoption) : folder;
    if (particles.empty()) zu_tool::toolrefuse(usage, "the particles folder is empty");

    zu_tool::starthost();
    zu_modules_reset();
    zu_modules_link();

    zu_tscn3d* scene = zu_forge_scene();
    const std::string forge = scenefile(scene, "forge.scn", false);
    const std::string anim = scenefile(scene, "forgeanim.scn", true);
    if (scene) zu_scn3d_free(scene);
    zu_tscn3d* terrain = zu_forge_terrain();
    const std::string ground = scenefile(terrain, "terrain.scn", false);
    if (terrain) zu_scn3d_free(terrain);
    zu_tscn3d* spheres = zu_forge_bench();
    const std::string bench = scenefile(spheres, "bench.scn", false);
    if (spheres) zu_scn3d_free(spheres);
    zu_tscn3d* animated = zu_forge_animscene();
    const std::string played = scenefile(animated, "anim.scn", false);
    if (animated) zu_scn3d_free(animated);
    zu_tworld3d* rooms = zu_forge_world();
    const std::string world = worldfile(rooms, "forgeworld.wld");
    if (rooms) zu_world3d_free(rooms);
    zu_tpath* walkpath = zu_forge_walkpath();
    const std::string walk = pathfile(walkpath, "walk.pt3d");
    if (walkpath) zu_path_free(walkpath);
    // The graph is linked against the world as the game reads it.
    std::string graph;
    if (!world.empty()) {
        zu_filememory_directinstall("forgeworld.wld", reinterpret_cast<const uint8_t*>(world.data()),
                                    int32_t(world.size()));
        zu_tworld3d* read = zu_world3d_load("forgeworld.wld", nullptr);
        zu_filememory_uninstall("forgeworld.wld");
        zu_tpathfind* roomsgraph = zu_forge_roomsgraph(read);
        graph = graphfile(roomsgraph, "rooms.path");
        if (roomsgraph) zu_pathfind_free(roomsgraph);
        if (read) zu_world3d_free(read);
    }
    const std::string plan = groundfile(zu_forge_groundrooms(), "rooms.gnd");
    const std::string hill = groundfile(zu_forge_groundhill(), "hill.gnd");
    zu_tbase* level = zu_base_new();
    const std::string coach = modelfile(zu_forge_charactermodel(level), kForgeCharacter.file);
    zu_base_free(level);
    const std::string arena = levelfile(zu_forge_arena(), kForgeArenaFile);
    std::string emitters[kForgeNbEmitter];
    bool emittersmade = true;
    for (int32_t i = 0; i < kForgeNbEmitter; ++i) {
        zu_tparticleemitter* e = kForgeEmitters[i].make();
        emitters[i] = emitterfile(zu_forge_emitterfile(e), e, kForgeEmitters[i].file);
        zu_particle_emitterfree(e);
        emittersmade = emittersmade && !emitters[i].empty();
    }
    zu_tparticleemitter* smoke = zu_forge_legacyemitter();
    const std::string legacy = emitterfile(zu_forge_legacyfile(), smoke, kForgeLegacyFile);
    zu_particle_emitterfree(smoke);
    const std::string spark = bitmapfile(zu_forge_particlebitmap(), kForgeParticleBitmapFile);

    bool good = !forge.empty() && !anim.empty() && !ground.empty() && !bench.empty() && !played.empty() &&
                !world.empty() && !coach.empty() && !walk.empty() && !graph.empty() && !plan.empty() &&
                !hill.empty() && !arena.empty() && emittersmade && !legacy.empty() && !spark.empty();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::create_directories(models, ec);
    std::filesystem::create_directories(paths, ec);
    std::filesystem::create_directories(grounds, ec);
    std::filesystem::create_directories(particles, ec);
    good = good && zu_tool::writereplacing(folder / "forge.scn", forge) &&
           zu_tool::writereplacing(folder / "forgeanim.scn", anim) &&
           zu_tool::writereplacing(folder / "terrain.scn", ground) &&
           zu_tool::writereplacing(folder / "bench.scn", bench) &&
           zu_tool::writereplacing(folder / "anim.scn", played) &&
           zu_tool::writereplacing(folder / "forgeworld.wld", world) &&
           zu_tool::writereplacing(models / kForgeCharacter.file, coach) &&
           zu_tool::writereplacing(paths / "walk.pt3d", walk) && zu_tool::writereplacing(paths / "rooms.path", graph) &&
           zu_tool::writereplacing(grounds / "rooms.gnd", plan) && zu_tool::writereplacing(grounds / "hill.gnd", hill) &&
           zu_tool::writereplacing(folder / kForgeArenaFile, arena) &&
           zu_tool::writereplacing(particles / kForgeLegacyFile, legacy) &&
           zu_tool::writereplacing(particles / kForgeParticleBitmapFile, spark);
    for (int32_t i = 0; i < kForgeNbEmitter; ++i)
        good = good && zu_tool::writereplacing(particles / kForgeEmitters[i].file, emitters[i]);
    zu_modules_reset();
    if (!good) {
        std::fprintf(stderr, "zu_forge: the sample scenes could not be made\n");
        return 1;
    }
    std::printf("zu_forge: forge.scn, %zu bytes; forgeanim.scn, %zu bytes; terrain.scn, %zu bytes; bench.scn, %zu bytes; "
                "anim.scn, %zu bytes; forgeworld.wld, %zu bytes; %s, %zu bytes; walk.pt3d, %zu bytes; "
                "rooms.path, %zu bytes; rooms.gnd, %zu bytes; hill.gnd, %zu bytes; %s, %zu bytes; "
                "%s, %s, %s, %zu bytes each; %s, %zu bytes; %s, %zu bytes\n",
                forge.size(), anim.size(), ground.size(), bench.size(), played.size(), world.size(),
                kForgeCharacter.file, coach.size(), walk.size(), graph.size(), plan.size(), hill.size(),
                kForgeArenaFile, arena.size(), kForgeFountainFile, kForgeBurstFile, kForgeDrizzleFile,
                emitters[0].size(), kForgeLegacyFile, legacy.size(), kForgeParticleBitmapFile, spark.size());
    return 0;
}
