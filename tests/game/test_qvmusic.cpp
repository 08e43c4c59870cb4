// The music catalogue: the split into training and other musics, the count
// bounded by the keys present, the selections and the ids they give, the key
// that play and stop hand to the sound manager; the disc's catalogue.
#include <functional>
#include <string>
#include <vector>

#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMusicManager.h"
#include "WGSoundManager.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"
#include "zu_testfiles.h"
#include "zu_testkeyfile.h"

namespace {

// Drives the music manager through small catalogues written to disk, then through the disc's own.
// A table row gives the key file's contents and a check; the file is written first and the manager
// asked for after it, because the checks expect the musics to be loaded without a call to Init.
// The checks then follow two selection indices, one for training musics and one for the others, of
// which at most one is set. The later cases load sounds under chosen names to see which key
// reaches the sound manager, and end by deleting the manager while its music plays.
struct QVTestMusic {
    std::string path;
    std::string name;
    int32_t tempo;
};

// "config/Music/Music.cfgb" in the work root: the count (none when empty),
// then the three keys of each entry.
void qvMusicWriteCatalogue(const std::string& count, const std::vector<QVTestMusic>& musics)
{
    zu_test_keys keys;
    // The count is written as given and not taken from musics, so a row can make the two disagree,
    // as with "0" or "2147483647" over five entries.
    if (!count.empty()) keys.push_back({"MusicCount", count});
    for (size_t i = 0; i < musics.size(); ++i) {
        // The number is the entry's place in the whole file, whichever list it ends in: the mixed
        // list's second training music is entry 2 and writes Music2, Name2 and Tempo2.
        const std::string n = std::to_string(i);
        keys.push_back({"Music" + n, musics[i].path});
        keys.push_back({"Name" + n, musics[i].name});
        keys.push_back({"Tempo" + n, std::to_string(musics[i].tempo)});
    }
    zu_test_writekeyfile("config/Music/Music.cfgb", keys);
}

std::vector<std::string> qvMusicPaths(QVMusicList* list)
{
    std::vector<std::string> out;
    // A cell holds a pointer to a music and operator[] gives the cell's address, hence the two
    // dereferences. A null list gives an empty vector, the same as a list without cells.
    for (int32_t i = 0; list && i < list->getnbcell(); ++i) out.push_back((*(*list)[i])->GetMusicFilePath());
    return out;
}

// Three training musics and two others; "loops/b" is named as the second
// training music's id.
const std::vector<QVTestMusic> kQVMusicMixed = {
    {"music/training01.snd", "Morning", 120}, {"loops/a", "Dance01_Loop", 126},
    {"music/TRAINING02.snd", "Noon", 130},    {"loops/b", "music/training02.SND", 90},
    {"Training03", "Night", 140},
};

void qvMusicExpectThrow(QVMusicManager* m, int32_t i)
{
    try {
        m->SetCurrentTrainingMusic(i);
        // Reached when the call returns normally. The failure is not fatal, so the caller goes on
        // with its remaining checks.
        ADD_FAILURE() << "no exception for " << i;
    } catch (const QVException& e) {
        // Message, file and line are compared as exact values carried by the exception, so a
        // change to one of them where it is thrown has to be made here too.
        EXPECT_STREQ(e.m_pMessage, "Invalid music is used in 'SetCurrentMusic()");
        EXPECT_STREQ(e.m_pFile, "BCMusicManager.cpp");
        EXPECT_EQ(e.m_iLine, 84);
    }
}

// GoogleTest names the suite after the fixture class, so an empty class is enough to group these
// cases under their own name.
class QVMusicTest : public QVTest {};

TEST_F(QVMusicTest, CatalogueEdgeCases)
{
    struct Row {
        const char* what;
        // Kept as text so that a row can leave the key out, or give a negative or huge number.
        std::string count;
        std::vector<QVTestMusic> file;
        std::function<void(QVMusicManager*)> check;
    } rows[] = {
        {"count 0",
         "0",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             // Five entries are in the file, but the count of 0 keeps them out of both lists.
             // Index 0 is then already past the end and gives null.
             EXPECT_EQ(m->GetNbMusicsTraining(), 0);
             EXPECT_EQ(m->m_pMusics->getnbcell(), 0);
             EXPECT_EQ(m->m_iNbMusics, 0);
             EXPECT_EQ(m->GetTrainingMusic(0), nullptr);
         }},
        {"no count, and a negative one",
         "",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             EXPECT_EQ(m->GetNbMusicsTraining(), 0);
             EXPECT_EQ(m->m_pMusics->getnbcell(), 0);
             // The same manager reads the rewritten file through Init, with no reset between the
             // two halves.
             qvMusicWriteCatalogue("-3", kQVMusicMixed);
             m->Init();
             EXPECT_EQ(m->GetNbMusicsTraining(), 0);
             EXPECT_EQ(m->m_pMusics->getnbcell(), 0);
         }},
        {"\"training\" in any case",
         "5",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             EXPECT_EQ(qvMusicPaths(m->m_pTrainingMusics),
                       (std::vector<std::string>{"music/training01.snd", "music/TRAINING02.snd", "Training03"}));
             // The path decides the list, not the name: "loops/b" stays here although its name
             // contains "training". File order is kept within both lists.
             EXPECT_EQ(qvMusicPaths(m->m_pMusics), (std::vector<std::string>{"loops/a", "loops/b"}));
             EXPECT_EQ(m->m_iNbMusics, 5);
             QVMusic* t = m->GetTrainingMusic(1);
             // A failed ASSERT returns from this lambda alone, so the rows after it still run.
             ASSERT_NE(t, nullptr);
             EXPECT_STREQ(t->GetMusicID(), "music/TRAINING02.snd");
             EXPECT_STREQ(t->GetMusicName(), "Noon");
             EXPECT_EQ(t->GetMusicTempo(), 130);
             EXPECT_EQ(m->GetTrainingMusic(-1), nullptr);
             // Three training musics have indices 0 to 2, so 3 is the first one out of range.
             EXPECT_EQ(m->GetTrainingMusic(3), nullptr);
             // Loading selects nothing: both indices start at -1.
             EXPECT_EQ(m->m_iCurrentMusic, -1);
             EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
         }},
        {"a count beyond the keys: bounded by them",
         "2147483647",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             // Reading stops at Music5, the first key that is absent, which leaves 3 training
             // musics and 2 others.
             EXPECT_EQ(m->GetNbMusicsTraining(), 3);
             EXPECT_EQ(m->m_pMusics->getnbcell(), 2);
             EXPECT_EQ(m->m_iNbMusics, 5);
         }},
        {"a missing path ends the list; a missing name reads empty",
         "4",
         {},
         [](QVMusicManager* m) {
             // Written by hand because the helper gives an entry its three keys together. Music2
             // is absent, so reading ends after two entries and Music3 is not reached, although
             // the count of 4 covers it.
             zu_test_writekeyfile("config/Music/Music.cfgb", {{"MusicCount", "4"},
                                                              {"Music0", "training0"},
                                                              {"Music1", "loop1"},
                                                              {"Name1", "L1"},
                                                              {"Music3", "training3"}});
             m->Init();
             EXPECT_EQ(qvMusicPaths(m->m_pTrainingMusics), (std::vector<std::string>{"training0"}));
             EXPECT_EQ(qvMusicPaths(m->m_pMusics), (std::vector<std::string>{"loop1"}));
             EXPECT_STREQ(m->GetTrainingMusic(0)->GetMusicName(), "");
             EXPECT_EQ(m->GetTrainingMusic(0)->GetMusicTempo(), 0);
         }},
        {"selections and ids",
         "5",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             EXPECT_EQ(m->SetCurrentMusic("dance01_loop"), 1);
             // The id is an index within the selected music's own list: "loops/a" is entry 1 of
             // the file but 0 among the other musics.
             EXPECT_EQ(m->GetCurrentMusicID(), 0);
             EXPECT_STREQ(m->GetCurrentMusic()->GetMusicFilePath(), "loops/a");
             EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
             EXPECT_EQ(m->SetCurrentTrainingMusic(2), 1);
             EXPECT_EQ(m->GetCurrentMusicID(), 2);
             EXPECT_EQ(m->GetCurrentMusic(), m->GetTrainingMusic(2));
             // Selecting in one list clears the other's index, so the id is not ambiguous.
             EXPECT_EQ(m->m_iCurrentMusic, -1);
             // A training music by its id, in any case.
             EXPECT_EQ(m->SetCurrentMusic("TRAINING03"), 1);
             EXPECT_EQ(m->GetCurrentMusicID(), 2);
             EXPECT_EQ(m->SetCurrentMusic("music/training01.snd"), 1);
             EXPECT_EQ(m->GetCurrentMusicID(), 0);
             // An unknown key (a training music's sound name among them)
             // keeps the selection.
             EXPECT_EQ(m->SetCurrentMusic("Morning"), 0);
             EXPECT_EQ(m->SetCurrentMusic(""), 0);
             EXPECT_EQ(m->SetCurrentMusic(nullptr), 0);
             EXPECT_EQ(m->GetCurrentMusicID(), 0);
             EXPECT_EQ(m->GetCurrentMusic(), m->GetTrainingMusic(0));
         }},
        {"nothing selected: training music 0",
         "5",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             // The id has to be read first: GetCurrentMusic falls back to training music 0 and
             // also selects it, after which the id is 0.
             EXPECT_EQ(m->GetCurrentMusicID(), -1);
             EXPECT_EQ(m->GetCurrentMusic(), m->GetTrainingMusic(0));
             EXPECT_EQ(m->GetCurrentMusicID(), 0);
             // -1 and every index below it are no selection.
             for (int32_t i : {-1, -2, INT32_MIN}) {
                 // GetCurrentMusic has just selected training music 0, before the loop and at the
                 // end of a pass, so a negative index is seen to clear a real selection. INT32_MIN
                 // is stored as -1 too.
                 EXPECT_EQ(m->SetCurrentTrainingMusic(i), 1);
                 EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
                 EXPECT_EQ(m->GetCurrentMusic(), m->GetTrainingMusic(0));
             }
         }},
        {"name before id",
         "5",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             // Ignoring case, this text is both the name of "loops/b" and the id of training music
             // 1. The names of the other musics win, which gives index 1 in that list.
             EXPECT_EQ(m->SetCurrentMusic("MUSIC/TRAINING02.snd"), 1);
             EXPECT_EQ(m->m_iCurrentMusic, 1);
             EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
             EXPECT_STREQ(m->GetCurrentMusic()->GetMusicFilePath(), "loops/b");
         }},
        {"index equal to the count",
         "5",
         kQVMusicMixed,
         [](QVMusicManager* m) {
             EXPECT_EQ(m->SetCurrentMusic("Dance01_Loop"), 1);
             qvMusicExpectThrow(m, 3);
             qvMusicExpectThrow(m, INT32_MAX);
             // The refused calls leave the earlier selection in place: the index is checked before
             // either list's selection changes.
             EXPECT_EQ(m->m_iCurrentMusic, 0);
             EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
             EXPECT_EQ(m->SetCurrentTrainingMusic(2), 1);
             EXPECT_EQ(m->GetCurrentMusic(), m->GetTrainingMusic(2));
         }},
        {"empty training list",
         "2",
         {{"loops/a", "A_Loop", 100}, {"loops/b", "B_Loop", 100}},
         [](QVMusicManager* m) {
             EXPECT_EQ(m->GetNbMusicsTraining(), 0);
             // With no training music there is nothing to fall back to, so the current music is
             // null and the id stays -1.
             EXPECT_EQ(m->GetCurrentMusic(), nullptr);
             EXPECT_EQ(m->GetCurrentMusicID(), -1);
             EXPECT_EQ(m->PlayCurrentMusic(), 0);
             m->StopCurrentMusic();
             // Playing nothing makes no sound manager.
             EXPECT_EQ(zu_singleton<WGSoundManager>::getinstanceifexists(), nullptr);
             // The count is 0, so even index 0 equals it and throws.
             qvMusicExpectThrow(m, 0);
             EXPECT_EQ(m->SetCurrentMusic("b_loop"), 1);
             EXPECT_STREQ(m->GetCurrentMusic()->GetMusicName(), "B_Loop");
             EXPECT_EQ(m->GetCurrentMusicID(), 1);
         }},
        {"no catalogue file",
         "",
         {},
         [](QVMusicManager* m) {
             EXPECT_EQ(m->GetNbMusicsTraining(), 0);
             EXPECT_EQ(m->GetCurrentMusic(), nullptr);
             // A missing file leaves the lists empty and is reported in the log under its path.
             EXPECT_TRUE(zu_test_logged("config/Music/Music.cfgb"));
         }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        zu_test_resetall();
        // A row with neither count nor musics writes no file at all; one with musics but no count
        // still writes their keys.
        if (!r.file.empty() || !r.count.empty()) qvMusicWriteCatalogue(r.count, r.file);
        QVMusicManager* m = zu_singleton<QVMusicManager>::getinstance();
        ASSERT_NE(m, nullptr);
        r.check(m);
    }
}

// A music's setters copy at most 511 characters (a null text empties).
TEST_F(QVMusicTest, TextsBounded)
{
    QVMusic music;
    // 608 characters, with "training" starting at 600, beyond the cut, so what remains is 511
    // times 'p'.
    const std::string path = std::string(600, 'p') + "training";
    music.SetMusicFilePath(path.c_str());
    music.SetMusicName(std::string(700, 'n').c_str());
    EXPECT_EQ(std::string(music.GetMusicFilePath()), std::string(511, 'p'));
    EXPECT_EQ(std::string(music.GetMusicID()), std::string(511, 'p'));
    EXPECT_EQ(std::string(music.GetMusicName()), std::string(511, 'n'));
    music.SetMusicName(nullptr);
    EXPECT_STREQ(music.GetMusicName(), "");
    EXPECT_EQ(music.GetMusicTempo(), 0);
}

// Play and stop hand the current music's key to the sound manager: a
// training music's path, another music's sound name; deleting the catalogue
// stops it too.
TEST_F(QVMusicTest, PlayAndStopTheKey)
{
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "sounds_wii" / "test" / "m.snd", zu_test_pattern(64, 1));
    // The three sounds share one file and differ by name alone. "Morning" is the title of the
    // first training music and would start playing if the title were handed over in place of the
    // path.
    zu_test_writekeyfile("levels/Music/Sounds.cfgb", {{"ChildCountSound", "3"},
                                                      {"Sound0name", "music/training01.snd"},
                                                      {"Sound0ChildCountFile", "1"},
                                                      {"Sound0File0name", "test/m.snd"},
                                                      {"Sound1name", "Dance01_Loop"},
                                                      {"Sound1ChildCountFile", "1"},
                                                      {"Sound1File0name", "test/m.snd"},
                                                      {"Sound2name", "Morning"},
                                                      {"Sound2ChildCountFile", "1"},
                                                      {"Sound2File0name", "test/m.snd"}});
    qvMusicWriteCatalogue("5", kQVMusicMixed);
    WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
    // The name is passed without the ".cfgb" the file was written with.
    sounds->LoadSoundsFromFile("levels/Music/Sounds");
    ASSERT_EQ(sounds->GetSoundCount(), 3);
    QVMusicManager* m = zu_singleton<QVMusicManager>::getinstance();

    struct Row {
        const char* what;
        std::function<void()> select;
        const char* key;
    } rows[] = {
        {"nothing selected: the first training music's path", [] {}, "music/training01.snd"},
        {"an other music: its sound name", [m] { m->SetCurrentMusic("dance01_loop"); }, "Dance01_Loop"},
        {"a training music by index", [m] { m->SetCurrentTrainingMusic(0); }, "music/training01.snd"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.select();
        EXPECT_EQ(m->PlayCurrentMusic(), 1);
        for (const char* name : {"music/training01.snd", "Dance01_Loop", "Morning"}) {
            WGSoundData* s = sounds->GetSoundData(name);
            const bool played = std::string(name) == r.key;
            EXPECT_EQ(sounds->IsPlaying(name), played ? 1 : 0) << name;
            // In the second row the training music, looped in the first, must read 0 again, so its
            // loop flag may not outlast the stop.
            EXPECT_EQ(s->m_iLoop, played ? 1 : 0) << name;
        }
        m->StopCurrentMusic();
        EXPECT_EQ(sounds->IsPlaying(r.key), 0);
    }
    // Stopping keeps the selection, so the last row's training music 0 starts again and is playing
    // when the manager is deleted.
    EXPECT_EQ(m->PlayCurrentMusic(), 1);
    EXPECT_EQ(sounds->IsPlaying("music/training01.snd"), 1);
    zu_singleton<QVMusicManager>::deleteinstance();
    EXPECT_EQ(sounds->IsPlaying("music/training01.snd"), 0);
}

class QVMusicDiscTest : public QVDiscTest {};

// The disc's catalogue: its training musics with their titles and tempo, and
// the loop of every choreography among the other musics.
TEST_F(QVMusicDiscTest, DiscCatalogue)
{
    QVMusicManager* m = zu_singleton<QVMusicManager>::getinstance();
    // At least one music is required, or the loop below would pass without checking anything.
    ASSERT_GE(m->GetNbMusicsTraining(), 1);
    for (int32_t i = 0; i < m->GetNbMusicsTraining(); ++i) {
        QVMusic* t = m->GetTrainingMusic(i);
        EXPECT_NE(t->GetMusicName()[0], 0);
        EXPECT_GT(t->GetMusicTempo(), 0);
    }
    QVDanceMusicManager* dances = zu_singleton<QVDanceMusicManager>::getinstance();
    ASSERT_GE(dances->GetNbChores(), 1);
    for (int32_t c = 0; c < dances->GetNbChores(); ++c) {
        // A choreography's music name plus "_Loop" is the sound name looked up: "Dance01" would
        // give "Dance01_Loop".
        const std::string loop = std::string(dances->GetChore(c)->m_sMusic.getstrbuffer()) + "_Loop";
        SCOPED_TRACE(loop);
        EXPECT_EQ(m->SetCurrentMusic(loop.c_str()), 1);
        // SetCurrentMusic also returns 1 for a training music's id; -1 here shows that the loop
        // was found among the other musics.
        EXPECT_EQ(m->m_iCurrentTrainingMusic, -1);
        EXPECT_GT(m->GetCurrentMusic()->GetMusicTempo(), 0);
    }
}

}  // namespace
