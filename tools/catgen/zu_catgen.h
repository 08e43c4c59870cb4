// catgen: the game's catalogues from one table (data/catalogue/*.cat).
//
// The table is plain text, one row a line; "#" starts a comment to the end of
// the line; empty lines are skipped. Tokens are separated by blanks. Rows:
//
//   exercise ID GROUP TYPE POSITION TUTO DIFFICULTY ANIM DIDAC LINES DESC CHEERS CORREC TIPS INTRO
//       ID 1..144, unique. GROUP 0 shoulders, 1 arms, 2 waist, 3 chest,
//       4 thighs, 5 buttocks, 6 abdominals, 7 cardio, 8 back, 9 calves.
//       TYPE 0 strengthening, 1 cardio (group 7, and group 7 only), 3
//       stretching (breaks, type 2, are the program's own). POSITION 0 floor,
//       1 standing, 2 standing with steps. TUTO 0 or 1 (a demonstration
//       exists). DIFFICULTY Easy, Medium or Hard. ANIM the animation base
//       name (capitals, digits, "_"); a stretching name holds "_STRETCH_",
//       no other does (the session editor previews by that rule). DIDAC the
//       prefix of the didactic text ids, LINES their count (ids DIDAC_0 ..
//       DIDAC_<LINES-1>; at least 1 with TUTO 1). DESC, CHEERS, CORREC, TIPS,
//       INTRO text ids (CORREC may be DEFAULT: the tip is shown instead).
//       Text ids are at most 15 characters, a didactic prefix at most 13.
//   advised TYPE LEVEL NUM EXO0 EXO1 EXO2 EXO3
//       A set of four exercises advised for TYPE 0 cardio, 1 stretching,
//       2..10 the groups 0, 1, 2, 3, 4, 5, 6, 8, 9 (strengthening, the
//       first of the set of that group) at LEVEL 0..2; NUM 0..255. Every
//       type and level pair has 1 to 8 sets.
//   training PATH SECONDS TITLE...
//       A training music: PATH (holds "training"; it is also the music's
//       sound name and its file under "sounds_wii/"), its length, and the
//       title the music room shows (the rest of the line). Ten of them.
//   chore NAME SET HOLO ANIM INTRO MUSIC FRAMES INTROBEATS LOOPBEATS EXTROBEATS MOVES
//       A choreography: its sprite set SET holds the hologram sprites
//       "<HOLO>_<j>" of movements j = 0..MOVES-1, which tile the FRAMES
//       frames of the dance animation ANIM evenly (movement j has the id j;
//       the first and the last are not danced). INTRO is the dancers' intro
//       animation. MUSIC names three sounds, MUSIC_Intro, MUSIC_Loop and
//       MUSIC_Extro, of the given lengths in beats at 126 beats a minute;
//       MUSIC_Loop is also a music of the catalogue (path equal to name).
//       Twelve of them.
//   room ID NAME AMBIENT
//       Room ID 0..5 (Beach, Yacht, Loft1, Loft2, Flat, Dance), whose level
//       "levels/<NAME>" plays the loop AMBIENT.
//
// What catgen makes from the table (nested sources for cfgc in WORK_DIR/cfg,
// hand-over lists in WORK_DIR/catalogue):
//   cfg/config/Exercises/Exercises.cfgs              the exercise catalogue
//   cfg/config/Exercises/AdvisedExercisesList.cfgs   the advised sets
//   cfg/config/Music/Music.cfgs                      the music catalogue (flat)
//   cfg/config/Workout/DanseChore.cfgs               the choreographies
//   catalogue/animations.txt   "<animation file> <frames>" (0: the forge chooses)
//   catalogue/sounds.txt       "<sound name> <file under sounds_wii/> <music|loop|jingle> <seconds>"
//   catalogue/rooms.txt        "<id> <room> <ambient sound>"
#pragma once
#include <string>
#include <vector>

constexpr int ZU_CATGEN_TEMPO = 126;        // beats a minute of every music
constexpr int ZU_CATGEN_MAXID = 144;        // highest exercise id of the file
constexpr int ZU_CATGEN_TRAININGS = 10;     // training musics (the music room's rows)
constexpr int ZU_CATGEN_CHORES = 12;        // choreographies (the choice screen's buttons)
constexpr int ZU_CATGEN_ROOMS = 6;
constexpr int ZU_CATGEN_MAXSETS = 8;        // sets per advised type and level
constexpr int ZU_CATGEN_TEXTID = 15;        // longest text id
constexpr int ZU_CATGEN_SOUNDNAME = 31;     // longest sound name

struct zu_catgenexercise {
    int line = 0;
    int id = 0, group = 0, type = 0, position = 1, tuto = 0;
    std::string difficulty, anim, didac;
    int didaclines = 0;
    std::string desc, cheers, correc, tips, intro;
};

struct zu_catgenadvised {
    int line = 0;
    int type = 0, level = 0, num = 0;
    int exo[4] = {};
};

struct zu_catgentraining {
    int line = 0;
    std::string path, title;
    double seconds = 0.0;
};

struct zu_catgenchore {
    int line = 0;
    std::string name, set, holo, anim, intro, music;
    int frames = 0, introbeats = 0, loopbeats = 0, extrobeats = 0, moves = 0;
};

struct zu_catgenroom {
    int line = 0;
    int id = 0;
    std::string name, ambient;
};

struct zu_catgencatalogue {
    std::vector<zu_catgenexercise> exercises;
    std::vector<zu_catgenadvised> advised;
    std::vector<zu_catgentraining> trainings;
    std::vector<zu_catgenchore> chores;
    std::vector<zu_catgenroom> rooms;
};

// Where a table is wrong: its line (0 for a rule of the whole table, given
// with the line of the row it names when there is one) and why.
struct zu_catgenerror {
    int line = 0;
    std::string reason;
};

// Reads the table and checks every row and every rule of the whole
// catalogue; false with the first fault.
bool zu_catgen_parse(const std::string& text, zu_catgencatalogue* out, zu_catgenerror* error);

// Seconds of a number of beats at the catalogue's tempo, and that length as
// the text the catalogue and the hand-over list give (six decimals).
double zu_catgen_beatseconds(int beats);
std::string zu_catgen_secondstext(double seconds);

// Movement j of a choreography: frames [start, stop).
void zu_catgen_movement(const zu_catgenchore& chore, int j, int* start, int* stop);
std::string zu_catgen_hologram(const zu_catgenchore& chore, int j);

// The nested sources and hand-over lists (formats above).
std::string zu_catgen_exercisesource(const zu_catgencatalogue& c);
std::string zu_catgen_advisedsource(const zu_catgencatalogue& c);
std::string zu_catgen_musicsource(const zu_catgencatalogue& c);
std::string zu_catgen_choresource(const zu_catgencatalogue& c);
std::string zu_catgen_animationlist(const zu_catgencatalogue& c);
std::string zu_catgen_soundlist(const zu_catgencatalogue& c);
std::string zu_catgen_roomlist(const zu_catgencatalogue& c);

// Every text id the catalogue names (names "NAMEEXO<id>", descriptions,
// didactic lines, cheers, corrections other than DEFAULT, tips, intros, and
// the break names "Break1".."Break6"), sorted, once each.
std::vector<std::string> zu_catgen_textids(const zu_catgencatalogue& c);
