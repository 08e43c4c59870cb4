// datacheck: proves that every name the framework and the game look up on
// the disc resolves, reading the disc as the game does: the archive
// "Velvora2.dat" mounted from the disc root, every file opened with its
// engine reader.
//
// It checks the reference rows (framework/base/WGDiscNames.h) and follows the
// chains from the data:
// - each level configuration (a key file with a Directory or a LevelFile;
//   a row for every level or any level means those the tables name as key
//   files, and a row naming its level checks that level alone):
//   its level world (materials, and each textured material's cached
//   texture, which the renderer would otherwise build at run time), its lists of sprite sets (-> the set files,
//   their sprites, textures and cached textures), fonts (-> descriptions,
//   textures), bitmaps, sounds (-> the files under "sounds_wii/"), particles
//   (optional) and its shadow sprite;
// - each widget file: the classes, callbacks and their arguments (menu
//   states, mini games, popup texts), sprites, fonts, sounds and text ids of
//   its widgets;
// - the exercise catalogue (text ids, both sexes' animations), the advised
//   sets (exercise ids, every type and level), the musics (sounds), the
//   choreographies (animations, sounds, sprite sets and their sprites);
// - the entities' models (stored name, three levels of detail, anchors) and
//   the movies;
// - every text id in the English and German tables (their voices optional).
// Every archived file is also read with its reader, and the archive is held
// against the manifest beside it: its own hash and size, and each file's
// bytes inside it against the file's line ("damaged file", "damaged
// archive"; an archive that does not mount is "damaged archive" when it is
// there, "archive" when it is not).
//
// A missing name gives one line
//     <missing kind> "<name>" referred to by <file or table>
// among the failures, or among the notes when the row or the chain is
// optional (voices, particles).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "WGDiscNames.h"

namespace zu_datacheck {

struct Table {
    const char* label;  // the table's name, for the lines ("WGDiscNames_Framework")
    const WGDiscName* rows;
    int32_t count;
};

struct Report {
    std::vector<std::string> failures;
    std::vector<std::string> notes;
    int32_t filesread = 0;
};

struct Settings {
    std::filesystem::path disc;  // the disc root holding the archive
    std::filesystem::path work;  // where the localisation tool leaves its tables
    std::filesystem::path data;  // the text sources (locale sources when no table is found)
};

// The whole check. The host must be started; its disc root is set to the
// disc folder for the run and set back after. False (with a failure line)
// when the archive does not mount.
bool check(const Settings& settings, const std::vector<Table>& tables, Report* report);

// Reads one file with its engine reader (chosen by its folder and its
// extension); false with the reason when the reader refuses it.
bool readfile(const std::string& name, std::string* why);

// The framework's and the game's tables.
std::vector<Table> gametables();

}  // namespace zu_datacheck
