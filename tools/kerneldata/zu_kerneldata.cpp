// Authors the standalone engine's sample files with the engine's own
// compiler and archive builder:
//   kestrunezu.dsk  the configuration archive: "kestrune.fld" (a few options
//                   away from their defaults, out of their order) and the
//                   start-up script compiled as "init.kox"
//   plugin.kox      the sample plug-in script, compiled
//   init.kos        the start-up script's source, as it is
//   <name>.kos      every other script of the folder (the scripts the game's
//                   program opens, ./scripts/run.sh kernel/<name>.kos), as
//                   it is, once it has compiled
// The sources are the .kos files beside this tool.
//
//   zu_kerneldata SOURCE_FOLDER OUTPUT_FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kos.h"
#include "zu_modules.h"
#include "zu_toolargs.h"
#include "zu_toolkit.h"

namespace {

// Compiles the source into a compiled class file in memory.
bool compile(const std::string& source, const char* sourcename, const char* classname)
{
    zu_tool::writememoryfile(sourcename, source);
    const size_t seen = host::debugLines().size();
    zu_tkos* k = zu_kos_compile(sourcename);
    if (!k) {
        // The compiler's report (its console lines) says why.
        std::fprintf(stderr, "zu_kerneldata: %s: it does not compile\n", sourcename);
        const std::vector<std::string> lines = host::debugLines();
        for (size_t i = seen; i < lines.size(); ++i) std::fprintf(stderr, "%s\n", lines[i].c_str());
        return false;
    }
    zu_filememory_directcreate(classname);
    zu_kos_save(k, classname);
    zu_kos_freelink(k);
    return !zu_tool::memoryfile(classname).empty();
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_kerneldata", "SOURCE_FOLDER OUTPUT_FOLDER",
        "Compiles init.kos and plugin.kos of SOURCE_FOLDER and writes the standalone engine's configuration\n"
        "archive kestrunezu.dsk, plugin.kox and init.kos into OUTPUT_FOLDER, with every other script of\n"
        "SOURCE_FOLDER once it has compiled.",
        2};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::filesystem::path sources = args.arguments[0], folder = args.arguments[1];
    std::string init, plugin;
    if (!zu_tool::readwhole(sources / "init.kos", &init) || !zu_tool::readwhole(sources / "plugin.kos", &plugin)) {
        std::fprintf(stderr, "zu_kerneldata: the script sources could not be read\n");
        return 1;
    }

    zu_tool::starthost();
    zu_modules_reset();
    zu_modules_link();

    bool good = compile(init, "init.kos", "init.kox") && compile(plugin, "plugin.kos", "plugin.kox");
    // The other scripts, in name order: each must compile.
    std::vector<std::pair<std::string, std::string>> scripts;
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(sources, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".kos" || name == "init.kos" || name == "plugin.kos") continue;
            std::string text;
            if (!zu_tool::readwhole(entry.path(), &text)) {
                std::fprintf(stderr, "zu_kerneldata: %s could not be read\n", name.c_str());
                good = false;
                continue;
            }
            scripts.emplace_back(name, text);
        }
        std::sort(scripts.begin(), scripts.end());
    }
    for (const auto& [name, text] : scripts)
        good = good && compile(text, name.c_str(), (name.substr(0, name.size() - 4) + ".kox").c_str());

    // The options: a start-up screen, the field of view moved to the front,
    // the log file off.
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "render_fov", "1024", "int1limit(256,3000)");
    zu_field_insertkey(field, "kestrune_startupscreen", "640,480,16,\"\"", "string");
    zu_field_insertkey(field, "kestrune_logfile", "0", "bool");
    zu_filememory_directcreate("kestrune.fld");
    zu_field_save(field, "kestrune.fld");
    zu_field_free(field);
    good = good && !zu_tool::memoryfile("kestrune.fld").empty();

    zu_filememory_directcreate("kestrunezu.dsk");
    good = good && zu_filevirtual_createopen("kestrunezu.dsk") == 0;
    good = good && zu_filevirtual_createaddfile("kestrune.fld", "kestrune.fld") == 0;
    good = good && zu_filevirtual_createaddfile("init.kox", "init.kox") == 0;
    good = zu_filevirtual_createclose() == 0 && good;
    const std::string archive = zu_tool::memoryfile("kestrunezu.dsk");
    const std::string compiledplugin = zu_tool::memoryfile("plugin.kox");
    good = good && !archive.empty();

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (good) {
        good = zu_tool::writereplacing(folder / "kestrunezu.dsk", archive) &&
               zu_tool::writereplacing(folder / "plugin.kox", compiledplugin) && zu_tool::writereplacing(folder / "init.kos", init);
        for (const auto& [name, text] : scripts) good = good && zu_tool::writereplacing(folder / name, text);
    }
    zu_modules_reset();
    if (!good) {
        std::fprintf(stderr, "zu_kerneldata: the standalone files could not be made\n");
        return 1;
    }
    std::printf("zu_kerneldata: kestrunezu.dsk, %zu bytes; plugin.kox, %zu bytes\n", archive.size(),
                compiledplugin.size());
    return 0;
}
