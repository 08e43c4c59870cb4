// catgen: the catalogue table's rules, what each exercise asks of the
// animations, the choreographies' movements and the refused rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "zu_catgen.h"

namespace {

// Checks the catalogue generator on the table in the disc's data: parsed() reads and parses it,
// and the lists and sources printed from the result are taken apart again as text and held against
// one another and against the locale files. The last test goes the other way, adding a row to the
// table's text or dropping some, and expects the parser to refuse it. The tests share no state,
// since each reads its files anew. A file that does not open reads as empty text, so it shows up
// as a failed parse or a missing id.
std::string readfile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string table() { return readfile(std::string(ZU_DISC_DATA_DIR) + "/catalogue/catalogue.cat"); }

// A refused table is reported with EXPECT because ASSERT cannot leave a function that returns a
// value. The test then goes on with whatever the catalogue holds, so the first failure printed is
// the one to look at.
zu_catgencatalogue parsed()
{
    zu_catgencatalogue c;
    zu_catgenerror e;
    EXPECT_TRUE(zu_catgen_parse(table(), &c, &e)) << "line " << e.line << ": " << e.reason;
    return c;
}

// Reads the generator's list back as pairs of a file name and a frame count, split at white space,
// so a name with a space in it would end the loop early. The caller's map, when given, receives
// the count of each file.
std::set<std::string> animationfiles(const zu_catgencatalogue& c, std::map<std::string, int>* frames = nullptr)
{
    std::set<std::string> files;
    std::istringstream in(zu_catgen_animationlist(c));
    std::string file;
    int n = 0;
    while (in >> file >> n) {
        EXPECT_TRUE(files.insert(file).second) << file << " listed twice";
        if (frames) (*frames)[file] = n;
    }
    return files;
}

// The ids of a locale source: the text before the first comma of each entry.
std::set<std::string> localeids(const std::string& language)
{
    std::set<std::string> ids;
    std::istringstream in(readfile(std::string(ZU_DISC_DATA_DIR) + "/locales/" + language + "/catalogue.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        // An entry without a comma gives its whole line as the id, because find answers npos and
        // substr then takes everything.
        ids.insert(line.substr(0, line.find(',')));
    }
    return ids;
}

}  // namespace

TEST(Catgen, TableKeepsTheCatalogueRules)
{
    const zu_catgencatalogue c = parsed();
    std::set<int> ids;
    int cardio = 0;
    for (const auto& e : c.exercises) {
        // Ids may have gaps and come in any order; only the range and the uniqueness are kept
        // here.
        EXPECT_TRUE(e.id >= 1 && e.id <= 144) << e.id;
        EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " twice";
        EXPECT_NE(e.group, 10) << "group 10 has no icon";
        cardio += e.group == 7;
    }
    EXPECT_GE(cardio, 3);
    // The cooling-down takes each group's first entry that is not
    // strengthening: it must be a stretch.
    for (int g : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
        // Groups 7 (cardio) and 10 (no icon) are left out of this loop. For the others the order
        // of the rows matters: a row of type 1 placed before a group's first stretch is picked
        // here and fails, although the group does have a stretch further down.
        const zu_catgenexercise* first = nullptr;
        for (const auto& e : c.exercises)
            if (e.group == g && e.type != 0 && !first) first = &e;
        ASSERT_NE(first, nullptr) << "group " << g;
        EXPECT_EQ(first->type, 3) << "group " << g;
    }
    // One counter for each advised type and level, 33 in all. The array is indexed straight from
    // the parsed rows, which leans on the parser refusing a type of 11 or more.
    int counts[11][3] = {};
    for (const auto& a : c.advised) ++counts[a.type][a.level];
    for (int t = 0; t < 11; ++t)
        for (int l = 0; l < 3; ++l) EXPECT_TRUE(counts[t][l] >= 1 && counts[t][l] <= 8) << t << "/" << l;
    EXPECT_EQ(c.trainings.size(), 10u);
    EXPECT_EQ(c.chores.size(), 12u);
    EXPECT_EQ(c.rooms.size(), 6u);
}

TEST(Catgen, EveryExerciseNamesItsAnimationsForBothSexes)
{
    const zu_catgencatalogue c = parsed();
    std::map<std::string, int> frames;
    const std::set<std::string> files = animationfiles(c, &frames);
    // Answers true only when both the female and the male file of the base name are listed, so a
    // movement made for one sex alone counts as absent.
    auto has = [&](const std::string& base) {
        return files.count("animations/FEMALE_" + base + ".anm") && files.count("animations/MALE_" + base + ".anm");
    };
    bool moving = false;
    for (const auto& e : c.exercises) {
        SCOPED_TRACE(e.anim);
        // Types 0 and 1 are played as a loop with a way in and a way out, so they need _CYCLE, _IN
        // and _OUT and must not have the bare name. A stretch is the reverse: the bare name and
        // none of the three. Comparing with EXPECT_EQ catches surplus files as well as missing
        // ones.
        const bool cyclic = e.type == 0 || e.type == 1;
        EXPECT_EQ(has(e.anim + "_CYCLE"), cyclic);
        EXPECT_EQ(has(e.anim), !cyclic);
        EXPECT_EQ(has(e.anim + "_IN"), cyclic);   // every type but stretching has transitions
        EXPECT_EQ(has(e.anim + "_OUT"), cyclic);
        EXPECT_EQ(has(e.anim + "_DIDAC"), e.tuto == 1);
        // The session editor previews "<A>.anm" for a name holding
        // "_STRETCH_", else "<A>_CYCLE.anm": the file it opens exists.
        const bool stretchname = e.anim.find("_STRETCH_") != std::string::npos;
        // This ties the name to the type. A stretch whose name lacks "_STRETCH_" would be looked
        // for as "<A>_CYCLE.anm", which the checks above say it does not have.
        EXPECT_TRUE(files.count("animations/FEMALE_" + e.anim + (stretchname ? "" : "_CYCLE") + ".anm"));
        moving = moving || e.position == 2;
    }
    ASSERT_TRUE(moving);
    for (const char* a : {"STEP_IN", "STEP_OUT", "STAND_RENFO_DEBOUT_02", "STRETCH_PECTO",
                          "RENFO_PAUSE_RELACHERDOS_IN", "CHORE_INTRO_CHORE", "CHORE_OUTRO_JOUEUR_2"})
        EXPECT_TRUE(has(a)) << a;
    for (const auto& ch : c.chores) {
        // An animation that is not in the list reads as 0 frames through operator[], so it fails
        // here as a wrong length.
        EXPECT_EQ(frames["animations/FEMALE_" + ch.anim + ".anm"], ch.frames) << ch.name;
        EXPECT_TRUE(has(ch.intro)) << ch.name;
    }
    // The coach's intro dance outlasts the music intro at 6.24 keys a second.
    EXPECT_GT((frames["animations/FEMALE_CHORE_INTRO_CHORE.anm"] - 1) / 6.24, zu_catgen_beatseconds(16));
}

TEST(Catgen, ChoreographyMovementsTileTheDanceAndMusicsMatchTheSounds)
{
    const zu_catgencatalogue c = parsed();
    // The lengths stay text, so the comparisons below are of the printed digits and need no
    // tolerance.
    std::map<std::string, std::string> seconds;  // sound -> length text
    std::istringstream sounds(zu_catgen_soundlist(c));
    std::string name, file, kind, length;
    while (sounds >> name >> file >> kind >> length) seconds[name] = length;
    const std::string chores = zu_catgen_choresource(c);
    for (const auto& ch : c.chores) {
        SCOPED_TRACE(ch.name);
        // Each movement must start where the one before it stopped, the first at 0 and the last
        // ending at the dance's frame count. For 220 frames, 0 to 100 and 100 to 220 pass, while 0
        // to 100 and 101 to 220 fail at the second start.
        int expect = 0;
        for (int j = 0; j < ch.moves; ++j) {
            int start = 0, stop = 0;
            zu_catgen_movement(ch, j, &start, &stop);
            EXPECT_EQ(start, expect);
            EXPECT_GT(stop, start);
            expect = stop;
        }
        EXPECT_EQ(expect, ch.frames);
        EXPECT_EQ(zu_catgen_hologram(ch, 3), ch.holo + "_3");
        // The choreography's lengths are the lengths of the sounds made.
        for (const char* part : {"Intro", "Loop", "Extro"})
            EXPECT_NE(chores.find("lengthMusic" + std::string(part) + " = " + seconds[ch.music + "_" + part]),
                      std::string::npos)
                << part;
    }
    // A dance loop is found by name and paused by path: the same text.
    const std::string music = zu_catgen_musicsource(c);
    // The count is the 10 training musics and the 12 dances. Numbering starts at 0 and the
    // trainings come first, so they take 0 to 9 and the first dance loop is number 10.
    EXPECT_NE(music.find("MusicCount = 22\n"), std::string::npos);
    EXPECT_NE(music.find("Music10 = Dance01_Loop\nName10 = \"Dance01_Loop\"\nTempo10 = 126\n"), std::string::npos);
    for (const auto& m : c.trainings) {
        EXPECT_NE(m.path.find("training"), std::string::npos);
        // A training sound is listed under its path, not under a short name, so the path is the
        // key here.
        EXPECT_EQ(seconds[m.path], zu_catgen_secondstext(m.seconds));
    }
    EXPECT_EQ(seconds["Dance01_Loop"], "19.047619");  // forty beats at 126 a minute
}

TEST(Catgen, EveryTextIdIsInEnglishAndGerman)
{
    const zu_catgencatalogue c = parsed();
    const std::set<std::string> en = localeids("EN"), de = localeids("DE");
    for (const std::string& id : zu_catgen_textids(c)) {
        // The same limit of 15 characters that the parser sets on a row's ids, checked here on the
        // complete ids, after the generator has put them together.
        EXPECT_LE(id.size(), 15u) << id;
        EXPECT_TRUE(en.count(id)) << id << " missing in EN";
        EXPECT_TRUE(de.count(id)) << id << " missing in DE";
    }
    EXPECT_TRUE(de.count("DE_WORKDESC009"));
}

// A bad row stops the table at its line with the reason.
TEST(Catgen, BadRowsAreRefusedWithTheirLine)
{
    struct Case {
        const char* row;        // appended to the table ("" for none)
        const char* replace;    // a row of the table to drop first ("" for none)
        bool appendedline;      // the fault names the appended row's line (else 0: a whole-table rule)
        const char* reason;
    };
    // A row has to get past the other rules to reach the one it is meant for. The two chore rows
    // show it: the first has 4 intro beats and stops there, the second has 16 and so gets as far
    // as its overlong music name.
    const Case cases[] = {
        {"exercise 1 0 0 1 0 Easy SHOULDER_X DIDAC900 1 D C C T I", "", true, "exercise id 1 appears twice"},
        {"exercise 145 0 0 1 0 Easy SHOULDER_X DIDAC900 1 D C C T I", "", true, "outside 1..144"},
        {"exercise 140 10 0 1 0 Easy SHOULDER_X DIDAC900 1 D C C T I", "", true, "muscle group 10"},
        {"exercise 140 0 2 1 0 Easy SHOULDER_X DIDAC900 1 D C C T I", "", true, "is not 0, 1 or 3"},
        {"exercise 140 7 0 1 0 Easy CARDIO_X DIDAC900 1 D C C T I", "", true, "cardio exercises"},
        {"exercise 140 0 0 1 0 Simple SHOULDER_X DIDAC900 1 D C C T I", "", true, "difficulty"},
        {"exercise 140 0 3 1 0 Easy SHOULDER_X DIDAC900 1 D C C T I", "", true, "_STRETCH_"},
        {"exercise 140 0 0 1 1 Easy SHOULDER_X DIDAC900 0 D C C T I", "", true, "didactic lines"},
        {"exercise 140 0 0 1 0 Easy SHOULDER_X DIDAC900 1 TIP_DESCRIPTION1 C C T I", "", true, "longer than 15"},
        {"exercise 140 0 0 1 0 Easy SHOULDER_X DIDAC_PREFIX01 1 D C C T I", "", true, "longer than 13"},
        {"exercise 140 0 0 1 0 Easy SHOULDER_X DIDAC900 1 D C C T", "", true, "takes 14 values"},
        {"advised 2 0 99 1 2 3 73", "", true, "does not suit advised type 2"},
        {"advised 11 0 99 1 2 3 4", "", true, "advised type 11"},
        {"advised 2 0 99 1 2 3 141", "", true, "unknown exercise id 141"},
        {"training music/warmup.snd 60 Warm Up", "", true, "lacks \"training\""},
        {"training music/training11.snd 60 Extra", "", false, "10 training musics"},
        {"chore Chore13 Chore13 Holo_13 A13 I13 Dance13 120 4 40 8 10", "", true, "intro beats 4"},
        {"chore Chore13 Chore13 Holo_13 A13 I13 Dance_With_A_Very_Long_Name 120 16 40 8 10", "", true, "leaves no room"},
        {"room 6 Gym AmbientGym", "", true, "room id 6"},
        {"room 2 Attic AmbientAttic", "", true, "is Loft1"},
        {"sound Welcome", "", true, "unknown row"},
        {"", "room 4 Flat AmbientFlat", false, "room 4 (Flat) is missing"},
        {"", "advised  1 2 ", false, "no advised set for type 1 level 2"},
    };
    const std::string base = table();
    int baselines = 0;
    // Counting line ends gives the number of the last line, so an appended row stands on baselines
    // + 1. This needs the table to end with a newline; without one the row would join the last
    // line.
    for (char ch : base) baselines += ch == '\n';
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.row) + k.replace);
        std::string text = base;
        if (*k.replace) {
            // Drop every row that starts so.
            std::istringstream in(base);
            std::string line, kept;
            int dropped = 0;
            while (std::getline(in, line)) {
                // The match is on the start of the line, spacing included, so the text in the case
                // must be spaced as in the table. One prefix may drop several rows, as it must for
                // an advised set, where any row left would still satisfy the rule.
                if (line.rfind(k.replace, 0) == 0) {
                    ++dropped;
                    // A comment takes the row's place, so the lines after it keep their numbers.
                    line = "# dropped";
                }
                kept += line + "\n";
            }
            // If the prefix no longer matches, the case would hand the parser an unchanged table,
            // so the test stops here instead of failing further on for an unclear reason.
            ASSERT_GT(dropped, 0);
            text = kept;
        }
        text += std::string(k.row) + "\n";
        zu_catgenerror e;
        // The catalogue pointer may be null when only the verdict and the error are wanted.
        ASSERT_FALSE(zu_catgen_parse(text, nullptr, &e));
        EXPECT_NE(e.reason.find(k.reason), std::string::npos) << e.reason;
        if (k.appendedline) EXPECT_EQ(e.line, baselines + 1);
        else EXPECT_EQ(e.line, 0);
    }
}
