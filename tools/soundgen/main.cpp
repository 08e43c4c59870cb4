// soundgen: every named sound of data/sounds and of the catalogue's musics,
// as SOUN files holding DSP-ADPCM images under "sounds_wii/", and each
// level's sound list "levels/<Level>/Sounds.cfgb" (zu_soundgen.h).
#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "adpcm_encoder.h"
#include "zu_disctool.h"
#include "zu_soundgen.h"

namespace {

// A sound with where it came from. Its place in the list of all sounds is its identity from here
// on: the entries, samples and images are kept in the same order and found by the same index.
struct Source {
    std::string folder;  // "common", "rooms", a level, or "" for the catalogue's musics
    std::string file;    // where it was read, for the faults
    zu_soundgensound sound;
};

// A file that cannot be opened gives an empty string and sets found to false; the caller decides
// whether that matters.
std::string readwork(const zu_disc::Tool& t, const std::string& name, bool* found)
{
    std::ifstream in(t.workroot() / name, std::ios::binary);
    *found = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv)
{
    return zu_disc::runtool(
        argc, argv, "soundgen", "Writes every named sound and each level's sound list.", {},
        [](zu_disc::Tool& t, const auto&) {
            std::vector<Source> all;
            for (const std::string& name : t.sources("sounds", ".sounds")) {
                // data/sounds/<folder>/<file>.sounds
                const size_t slash = name.find('/'), second = name.find('/', slash + 1);
                // For "sounds/rooms/a.sounds" the slashes are at 6 and 12, so the folder is the 5
                // characters from 7, "rooms". Without a second slash the folder stays empty and is
                // refused below, as is a deeper path.
                const std::string folder = second == std::string::npos ? "" : name.substr(slash + 1, second - slash - 1);
                const std::string path = t.datapath(name).string();
                if (folder.empty() || name.find('/', second + 1) != std::string::npos)
                    zu_disc::fail(path, 0, "a sound list lies in data/sounds/<level, rooms or common>/");
                std::vector<zu_soundgensound> rows;
                zu_soundgenerror error;
                if (!zu_soundgen_parse(t.readsource(name), folder, &rows, &error))
                    zu_disc::fail(path, error.line, error.reason);
                for (auto& r : rows) all.push_back({folder, path, r});
            }
            bool found = false;
            const std::string musics = readwork(t, "catalogue/sounds.txt", &found);
            const std::string musicsfile = (t.workroot() / "catalogue/sounds.txt").string();
            // The catalogue is optional: without it only the sounds of data/sounds are made.
            if (found) {
                std::vector<zu_soundgensound> rows;
                zu_soundgenerror error;
                if (!zu_soundgen_parsecatalogue(musics, &rows, &error))
                    zu_disc::fail(musicsfile, error.line, error.reason);
                // The empty folder marks a catalogue row; zu_soundgen_lists then chooses its
                // levels by the style instead of the folder.
                for (auto& r : rows) all.push_back({"", musicsfile, r});
            }

            // Each level's list; a name twice in one list is refused.
            std::vector<zu_soundgenentry> entries;
            // Built in the order of all, so that the culprit index zu_soundgen_lists gives back
            // also finds the file to name in the fault.
            for (const Source& s : all) entries.push_back({s.folder, s.sound});
            std::map<std::string, std::vector<std::pair<std::string, std::string>>> lists;
            size_t culprit = 0;
            zu_soundgenerror error;
            if (!zu_soundgen_lists(entries, &lists, &culprit, &error))
                zu_disc::fail(all[culprit].file, error.line, error.reason);
            // Every room's level carries its ambience.
            const std::string rooms = readwork(t, "catalogue/rooms.txt", &found);
            if (found) {
                std::istringstream in(rooms);
                std::string id, room, ambient;
                int line = 0;
                // Words are taken in threes, and line counts those triples.
                while (in >> id >> room >> ambient) {
                    ++line;
                    const auto it = lists.find(room);
                    bool present = false;
                    // A room without a list fails like a missing sound. The ambience must match
                    // the name's exact case, although the lists treat names that differ only in
                    // case as duplicates.
                    if (it != lists.end())
                        for (const auto& [name, file] : it->second) present = present || name == ambient;
                    if (!present)
                        zu_disc::fail((t.workroot() / "catalogue/rooms.txt").string(), line,
                                      "the level " + room + " has no sound \"" + ambient + "\"");
                }
            }

            // The samples, made one after another with the sound module; the
            // images, encoded on two threads; the files, in order.
            std::vector<std::vector<int16_t>> pcm(all.size());
            for (size_t i = 0; i < all.size(); ++i) pcm[i] = zu_soundgen_make(all[i].sound);
            // Sized before the threads start, so each thread fills elements of its own and the
            // vector never moves under them. The samples are complete by then and are only read.
            std::vector<std::vector<uint8_t>> images(all.size());
            std::atomic<size_t> next{0};
            auto encode = [&] {
                // The atomic counter hands each index to one thread. With 3 sounds, 0, 1 and 2 are
                // given out once each, then each thread draws a number past the end and stops.
                for (size_t i; (i = next++) < all.size();)
                    images[i] = adpcmEncode(pcm[i].data(), pcm[i].size(), uint32_t(ZU_SOUNDGEN_RATE),
                                            zu_soundgen_loops(all[i].sound), 0);
            };
            std::thread helper(encode);
            // This thread encodes too; the join must come before the images are read.
            encode();
            helper.join();
            for (size_t i = 0; i < all.size(); ++i) {
                const std::string bytes = zu_soundgen_image(all[i].sound.name, images[i]);
                if (bytes.empty()) zu_disc::fail(all[i].file, all[i].sound.line, "the sound could not be encoded");
                // Sounds of the voice language folders are written here as well, though no level's
                // list holds them.
                t.write("sounds_wii/" + all[i].sound.file, bytes);
            }
            // The map has a key for each known level, so a level without sounds still gets a list,
            // with a count of 0.
            for (const auto& [level, list] : lists)
                t.write("levels/" + level + "/Sounds.cfgb", zu_soundgen_levellist(list));
        });
}
