// Compiles the arena level's script classes (tools/forge/arena/*.kos) with
// the engine's own compiler and writes them, packed, as a C++ source holding
// the level's code (zu_forge_arenacode.h), which the forge's library builds
// into the arena:
//
//   - each source in the order of kForgeArenaClasses is compiled into one
//     class and written as one KOSX chunk by the class writer;
//   - the chunks, one after the other, are the image a level's code unpacks
//     to ("base.kox", which the script machine reads as one link group);
//   - the image is packed by the packed-file writer (PAKF, method 6, no
//     cipher) under that name: the bytes of the level's code;
//   - as a check, the pack is read back both ways a level reads its code: as
//     a class file by content (zu_kos_load) and unpacked first
//     (zu_packfile_load, then zu_kos_load of the image); each must give the
//     classes in order.
//
// The sources call no function of the standard header: their native calls
// name the functions as they are ("const::"), bound when the level binds
// its classes. The files are the same bytes on every build.
//
//   zu_forgecode SOURCE_FOLDER OUTPUT_SOURCE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_kos.h"
#include "zu_mem.h"
#include "zu_modules.h"
#include "zu_packfile.h"
#include "zu_str.h"
#include "zu_toolargs.h"
#include "zu_toolkit.h"

namespace {

constexpr const char* kImage = "base.kox";
constexpr const char* kPack = "base.koz";
constexpr int kPackMethod = 6;

// The console lines the compiler printed, on the error output.
void showreport()
{
    for (const std::string& line : host::debugLines()) std::fprintf(stderr, "  %s\n", line.c_str());
}

// One source compiled into one KOSX chunk; empty when it does not compile
// into a class of the expected name.
std::string compiled(const std::string& source, const std::string& classname)
{
    const std::string sourcename = classname + ".kos", classfile = classname + ".kox";
    zu_tool::writememoryfile(sourcename.c_str(), source);
    zu_tkos* k = zu_kos_compile(sourcename.c_str());
    zu_filememory_uninstall(sourcename.c_str());
    if (!k) return {};
    std::string bytes;
    if (zu_str_samename(zu_kos_getclassname(k), classname.c_str())) {
        zu_filememory_directcreate(classfile.c_str());
        zu_kos_save(k, classfile.c_str());
        bytes = zu_tool::memoryfile(classfile.c_str());
        zu_filememory_uninstall(classfile.c_str());
    }
    zu_kos_freelink(k);
    return bytes;
}

// Whether the link group of the first class holds the arena's classes in
// order; the group is released.
bool arenagroup(zu_tkos* first)
{
    if (!first) return false;
    bool good = zu_kos_getnblink(first) == kForgeArenaNbClass;
    for (int32_t i = 0; good && i < kForgeArenaNbClass; ++i)
        good = zu_str_samename(zu_kos_getclassname(zu_kos_getlink(first, i)), kForgeArenaClasses[i]);
    zu_kos_freelink(first);
    return good;
}

// Both ways a level reads its code.
bool readsback(const std::string& pack)
{
    zu_filememory_directinstall(kPack, pack.data(), int32_t(pack.size()));
    const bool direct = arenagroup(zu_kos_load(kPack));
    void* image = nullptr;
    int size = 0;
    zu_packfile_load(kPack, nullptr, &image, &size, "");
    zu_filememory_uninstall(kPack);
    bool unpacked = false;
    if (image && size > 0) {
        zu_filememory_directinstall(kImage, image, size);
        unpacked = arenagroup(zu_kos_load(kImage));
        zu_filememory_uninstall(kImage);
    }
    if (image) zu_mem_deallocdebug(image, "zu_forgecode", __LINE__);
    return direct && unpacked;
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_forgecode", "SOURCE_FOLDER OUTPUT_SOURCE",
        "Compiles the arena level's script classes (base.kos, heroclass.kos, guardclass.kos and bullet.kos\n"
        "of SOURCE_FOLDER) and writes them, packed, as the C++ source OUTPUT_SOURCE (zu_forge_arenacode.h).",
        2};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::filesystem::path sources = args.arguments[0], output = args.arguments[1];
    if (output.empty()) zu_tool::toolrefuse(usage, "the output source is empty");
    std::vector<std::string> texts;
    for (const char* name : kForgeArenaClasses) {
        std::string text;
        if (!zu_tool::readwhole(sources / (std::string(name) + ".kos"), &text)) {
            std::fprintf(stderr, "zu_forgecode: %s.kos could not be read\n", name);
            return 1;
        }
        texts.push_back(std::move(text));
    }

    zu_tool::starthost();
    zu_modules_reset();
    zu_modules_link();

    std::string image;
    bool good = true;
    for (int32_t i = 0; good && i < kForgeArenaNbClass; ++i) {
        host::debugClear();
        const std::string chunk = compiled(texts[size_t(i)], kForgeArenaClasses[i]);
        if (chunk.empty()) {
            std::fprintf(stderr, "zu_forgecode: %s.kos did not compile into its class\n", kForgeArenaClasses[i]);
            showreport();
            good = false;
        }
        image += chunk;
    }
    std::string pack;
    if (good) {
        zu_filememory_directcreate(kPack);
        good = zu_packfile_save(kPack, kImage, image.data(), kPackMethod, int32_t(image.size()), "", 0) == 0;
        pack = zu_tool::memoryfile(kPack);
        zu_filememory_uninstall(kPack);
        good = good && !pack.empty() && readsback(pack);
        if (!good) std::fprintf(stderr, "zu_forgecode: the packed code does not read back\n");
    }
    zu_modules_reset();
    if (!good) return 1;

    const std::string source = zu_tool::bytesource(
        "The arena level's script classes, packed: made by zu_forgecode from tools/forge/arena.",
        "zu_forge_arenacode.h", "zu_forge_arenacode", "zu_forge_arenacodesize",
        reinterpret_cast<const uint8_t*>(pack.data()), pack.size());
    std::error_code ec;
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ec);
    if (!zu_tool::writereplacing(output, source)) {
        std::fprintf(stderr, "zu_forgecode: %s could not be written\n", output.string().c_str());
        return 1;
    }
    std::printf("zu_forgecode: %d classes, %zu bytes packed from %zu\n", int(kForgeArenaNbClass), pack.size(),
                image.size());
    return 0;
}
