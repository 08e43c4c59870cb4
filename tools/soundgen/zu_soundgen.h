// soundgen: every sound the game plays by name, and each level's sound list.
//
// Sources: data/sounds/<folder>/*.sounds, where the folder names the levels
// whose lists carry its sounds: "common" (every level), "rooms" (the six
// workout rooms: Beach, Yacht, Loft1, Loft2, Flat, Dance) or one level (Menu,
// Beach, Yacht, Loft1, Loft2, Flat, Dance); or a voice language (FR, EN, DE,
// ES, IT: the languages the game registers with voices), whose sounds are the
// coach's spoken lines, streamed by the voice player under the name a text
// id's "voice sound" gives (data/locales) and in no level's list. One sound a
// line; "#" starts a comment; empty lines are skipped:
//
//   NAME KIND SECONDS STYLE HZ
//
//   NAME     the name the code plays (letters, digits, "_"; at most 31)
//   KIND     jingle (plays once) or loop (its sample loops from the start)
//   SECONDS  its length, 0.05 to 60
//   STYLE    what it sounds like, around the pitch HZ (20 to 8000):
//              chime  three rising notes        fall   three falling notes
//              beep   one plain tone            click  a short tick
//              count  a tenth of a second's tone, then silence (a sound the
//                     code replays while it is not playing ticks once a length)
//              buzz   two low rough pulses      wash   surf or wind (HZ: swells a loop)
//              hum    a room's low drone        pulse  a soft beat at 126 a minute
//              speech syllables of a voiced tone about HZ with pauses (a spoken line)
//
// The file of a sound is "sounds_wii/<folder>/<NAME>.snd". A name twice in
// one level's list is refused.
//
// The catalogue's musics come from catgen's hand-over list
// (WORK_DIR/catalogue/sounds.txt, "<name> <file> <music|loop|jingle>
// <seconds>"): the training musics ("music") go into every level's list, the
// dance sounds (a choreography's intro, loop and extro) into the Dance level's.
// The rooms' list (WORK_DIR/catalogue/rooms.txt, "<id> <room> <ambient>")
// says which loop each room's level must carry.
//
// Every sound is 16,000 samples a second, mono (the driver's position then
// advances 32,000 a second), built with the sound module's operations; a
// music keeps 126 beats a minute with a beat on its first sample. Each is
// encoded as a DSP-ADPCM image (looped from the start for a loop or a music)
// and saved as SOUN. Each level's list "levels/<Level>/Sounds.cfgb" is the
// element tree ChildCountSound, Sound<i>name, Sound<i>volume (1.0),
// Sound<i>ChildCountFile (1), Sound<i>File0name.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int32_t ZU_SOUNDGEN_RATE = 16000;
constexpr int32_t ZU_SOUNDGEN_TEMPO = 126;
constexpr int32_t ZU_SOUNDGEN_NAMESIZE = 31;

// The seven levels, the menu first.
extern const char* const zu_soundgen_levels[7];
// The voice languages, whose folders hold spoken lines.
extern const char* const zu_soundgen_voicelanguages[5];
bool zu_soundgen_isvoicefolder(const std::string& folder);

struct zu_soundgensound {
    int line = 0;
    std::string name;
    std::string kind;   // jingle, loop or music
    double seconds = 0.0;
    std::string style;  // a style of the table above, or music, danceintro, danceloop, danceextro
    int hz = 0;
    std::string file;   // under "sounds_wii/"
    int variant = 0;    // which music of its kind (pitch and pattern)
};

struct zu_soundgenerror {
    int line = 0;
    std::string reason;
};

// A .sounds source of the folder; false with the first bad line.
bool zu_soundgen_parse(const std::string& text, const std::string& folder, std::vector<zu_soundgensound>* out,
                       zu_soundgenerror* error);
// catgen's hand-over list of musics.
bool zu_soundgen_parsecatalogue(const std::string& text, std::vector<zu_soundgensound>* out,
                                zu_soundgenerror* error);
// Whether a folder's sounds go into the level's list.
bool zu_soundgen_folderholds(const std::string& folder, const std::string& level);

// The sound's samples (16-bit, mono, ZU_SOUNDGEN_RATE), round(seconds x rate)
// of them, made with the sound module's operations.
std::vector<int16_t> zu_soundgen_make(const zu_soundgensound& sound);
// The SOUN file of the samples: a level-0 mono sound holding their DSP-ADPCM
// image, looped from the start when loop. Empty when the encoder refuses.
std::string zu_soundgen_soun(const std::string& name, const std::vector<int16_t>& pcm, bool loop);
// The SOUN file of an image already encoded.
std::string zu_soundgen_image(const std::string& name, const std::vector<uint8_t>& image);
bool zu_soundgen_loops(const zu_soundgensound& sound);

// A sound and the folder it came from ("" for the catalogue's musics).
struct zu_soundgenentry {
    std::string folder;
    zu_soundgensound sound;
};
// Each level's list, in the order of the entries: (name, file) pairs. A name
// twice in one level's list stops it: false, *culprit the entry's index and
// *error its line and the reason.
bool zu_soundgen_lists(const std::vector<zu_soundgenentry>& entries,
                       std::map<std::string, std::vector<std::pair<std::string, std::string>>>* lists,
                       size_t* culprit, zu_soundgenerror* error);

// A level's list (FIEL bytes) of (name, file under "sounds_wii/") pairs.
std::string zu_soundgen_levellist(const std::vector<std::pair<std::string, std::string>>& sounds);
