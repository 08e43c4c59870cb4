// soundgen: a music's length, rate and beat, the loop flag of the images, a
// level's sound list read back, the refused lines and the levels' lists made
// from the repository's sources.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "host/host_adpcm.h"
#include "zu_catgen.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_sound.h"
#include "zu_soundgen.h"

namespace {

// Binary mode keeps the bytes as stored, with no newline conversion. A path that cannot be opened
// gives an empty string rather than an exception.
std::string readfile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A SOUN file read back through the sound module, from a memory file.
zu_tsound* loadsoun(const std::string& bytes)
{
    // The same name has to serve for the install, the load and the uninstall. The memory file is
    // removed again before the return, so it exists only while bytes is alive and the next call
    // can reuse the name. The caller frees the sound with zu_sound_free.
    const char* name = "soundgentest.snd";
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
    zu_tsound* s = zu_sound_load(name);
    zu_filememory_uninstall(name);
    return s;
}

// Root mean square of count samples starting at from, used as a measure of loudness. The caller
// keeps from + count within pcm and count above zero. The sum is a double because one full-scale
// sample already adds about 2^30.
double rms(const std::vector<int16_t>& pcm, int32_t from, int32_t count)
{
    double sum = 0.0;
    for (int32_t i = from; i < from + count; ++i) sum += double(pcm[size_t(i)]) * pcm[size_t(i)];
    return std::sqrt(sum / count);
}

// Sample index of beat k at 126 beats a minute and 16,000 samples a second. Adding 63, half of
// 126, rounds to the nearest sample: beat 1 is 960063 / 126 = 7619 and beat 2 is 15238. The
// product is taken in 64 bits, as 32 would overflow from k = 2237 on.
int32_t beat(int k) { return int32_t((int64_t(k) * 16000 * 60 + 63) / 126); }

// Goes through the catalogue parser instead of filling the struct by hand, so the tests get a row
// as the parser makes it. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value; if no row came out, at(0) throws.
zu_soundgensound musicrow(double seconds)
{
    std::vector<zu_soundgensound> rows;
    zu_soundgenerror e;
    const std::string line = "music/training01.snd music/training01.snd music " + std::to_string(seconds) + "\n";
    EXPECT_TRUE(zu_soundgen_parsecatalogue(line, &rows, &e)) << e.reason;
    return rows.at(0);
}

}  // namespace

TEST(Soundgen, MusicHasItsLengthRateAndAudibleBeats)
{
    const zu_soundgensound m = musicrow(4.0);
    const std::vector<int16_t> pcm = zu_soundgen_make(m);
    // 4 seconds at 16,000 samples a second. This must stop the test on failure, as the windows
    // below index pcm without a bounds check.
    ASSERT_EQ(pcm.size(), 64000u);
    // A kick on every beat from the first sample: the tenth of a second after
    // a beat is louder than the tenth before it.
    for (int k = 1; k < 8; ++k) {
        SCOPED_TRACE(k);
        // A window is 1,600 samples, a tenth of a second. For beat 1 it compares samples 7619 to
        // 9218 with samples 6019 to 7618.
        EXPECT_GT(rms(pcm, beat(k), 1600), 1.5 * rms(pcm, beat(k) - 1600, 1600));
    }
    // Beat 0 has no samples before it, so the opening is compared with the quiet stretch that ends
    // at beat 1.
    EXPECT_GT(rms(pcm, 0, 1600), 1.5 * rms(pcm, beat(1) - 1600, 1600));

    // Saved: a level-0 mono sound at 16 kHz holding the image of every
    // sample, looped from the start; the driver's position then advances
    // 32,000 a second (frequency / 500 a millisecond).
    zu_tsound* s = loadsoun(zu_soundgen_soun("music/training01.snd", pcm, zu_soundgen_loops(m)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zu_sound_getfreq(s), 16000);
    EXPECT_EQ(zu_sound_getstereo(s), 0);
    EXPECT_EQ(zu_sound_getcrunch(s), 0);
    // The division is done in integers: 16000 / 500 = 32 a millisecond, then 32,000 a second.
    EXPECT_EQ(zu_sound_getfreq(s) / 500 * 1000, 32000);
    host::AdpcmHeader h;
    // The sound's buffer starts with the ADPCM header; the coded data follows it directly.
    ASSERT_TRUE(host::adpcmReadHeader(static_cast<const uint8_t*>(zu_sound_getbuffer(s)),
                                      size_t(zu_sound_getsize(s)), &h));
    EXPECT_EQ(h.sampleCount, 64000u);
    EXPECT_EQ(h.sampleRate, 16000u);
    EXPECT_EQ(h.loopFlag, 1);
    // The header keeps the loop start as a nibble address, not as a sample index, so the expected
    // value for sample 0 goes through the same conversion.
    EXPECT_EQ(h.loopStart, host::adpcmSampleToNibble(0));
    // Decoded back, the beats are still there.
    std::vector<int16_t> back(64000);
    // The decoder takes the two previous samples by pointer. They start from the header's values,
    // in copies, so that h stays as it was read.
    int16_t h1 = h.history1, h2 = h.history2;
    const auto* data = static_cast<const uint8_t*>(zu_sound_getbuffer(s)) + host::kAdpcmHeaderSize;
    ASSERT_EQ(host::adpcmDecode(data, size_t(zu_sound_getsize(s)) - host::kAdpcmHeaderSize, h.coefficients, 0, 64000,
                                &h1, &h2, back.data()),
              64000u);
    // ADPCM loses detail, so the decoded samples are compared by loudness and not one by one with
    // pcm.
    EXPECT_GT(rms(back, beat(2), 1600), 1.5 * rms(back, beat(2) - 1600, 1600));
    zu_sound_free(s);
}

TEST(Soundgen, LoopsAreFlaggedAndJinglesAreNot)
{
    std::vector<zu_soundgensound> rows;
    zu_soundgenerror e;
    // One loop and two jingles, each in a different style, so that the flag is seen to follow the
    // kind of the row.
    ASSERT_TRUE(zu_soundgen_parse("Surf loop 0.5 wash 2\nDing jingle 0.3 chime 880\nTick jingle 0.05 click 1500\n",
                                  "Beach", &rows, &e))
        << e.reason;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.file, "Beach/" + r.name + ".snd");
        const std::vector<int16_t> pcm = zu_soundgen_make(r);
        // Rounded, since a product such as 0.3 * 16000 may land just beside the whole number in
        // floating point. The three rows give 8000, 4800 and 800 samples.
        EXPECT_EQ(pcm.size(), size_t(std::llround(r.seconds * 16000)));
        zu_tsound* s = loadsoun(zu_soundgen_soun(r.name, pcm, zu_soundgen_loops(r)));
        ASSERT_NE(s, nullptr);
        host::AdpcmHeader h;
        ASSERT_TRUE(host::adpcmReadHeader(static_cast<const uint8_t*>(zu_sound_getbuffer(s)),
                                          size_t(zu_sound_getsize(s)), &h));
        // Surf must carry the flag; Ding and Tick must not.
        EXPECT_EQ(h.loopFlag, r.kind == "loop" ? 1 : 0);
        EXPECT_EQ(h.sampleCount, pcm.size());
        zu_sound_free(s);
    }
}

TEST(Soundgen, LevelListReadsBackAsTheElementTree)
{
    // Each pair is the sound's name, then its file. They differ in the first entry, so a mix-up of
    // the two would show.
    const std::string bytes = zu_soundgen_levellist({{"Welcome", "rooms/Welcome.snd"},
                                                     {"music/training01.snd", "music/training01.snd"}});
    const char* name = "Sounds.cfgb";
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
    zu_tfield* f = zu_field_load(name);
    // Uninstalled before the null check, so that a failed load does not leave the file installed
    // for later tests.
    zu_filememory_uninstall(name);
    ASSERT_NE(f, nullptr);
    // Keys spell the path through the tree: element, index, then the attribute or a child count.
    // The default of -1 tells a missing key from a stored value.
    EXPECT_EQ(zu_field_getnamedkeyint(f, "ChildCountSound", -1), 2);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(f, "Sound0name"), "Welcome");
    EXPECT_FLOAT_EQ(zu_field_getnamedkeyfloat(f, "Sound0volume", -1), 1.0f);
    EXPECT_EQ(zu_field_getnamedkeyint(f, "Sound1ChildCountFile", -1), 1);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(f, "Sound1name"), "music/training01.snd");
    // Written in lower case, unlike the keys above, so the lookup must not depend on case. It
    // reaches one level deeper: file 0 of sound 1.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(f, "sound1file0name"), "music/training01.snd");
    zu_field_free(f);
}

TEST(Soundgen, BadLinesAreRefusedWithTheirLine)
{
    // The line counts from 1; 0 means the error belongs to the folder and not to a line. The
    // reason is only a fragment that the message must contain.
    struct Case {
        const char* folder;
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"Beach", "A jingle 1 chime\n", 1, "takes a name"},
        {"Beach", "# ok\nA jingle 1 chime 440\nA-B jingle 1 chime 440\n", 3, "bad sound name"},
        {"Beach", "A_name_that_is_longer_than_31_chars jingle 1 chime 440\n", 1, "bad sound name"},
        {"Beach", "A once 1 chime 440\n", 1, "not jingle or loop"},
        {"Beach", "A jingle 0 chime 440\n", 1, "bad length"},
        {"Beach", "A jingle 61 chime 440\n", 1, "bad length"},
        {"Beach", "A jingle 1 song 440\n", 1, "unknown style"},
        {"Beach", "A jingle 1 chime 9000\n", 1, "bad pitch"},
        {"Beach", "A jingle 1 chime 440\nA loop 1 hum 60\n", 2, "appears twice"},
        {"Attic", "A jingle 1 chime 440\n", 0, "neither a level"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        zu_soundgenerror e;
        // No rows are wanted, so null is passed for them; the error must be filled in all the
        // same.
        ASSERT_FALSE(zu_soundgen_parse(k.text, k.folder, nullptr, &e));
        EXPECT_EQ(e.line, k.line);
        EXPECT_NE(e.reason.find(k.reason), std::string::npos) << e.reason;
    }
    zu_soundgenerror e;
    // Compare the line in musicrow, which is accepted: here the kind is jingle and the name is not
    // the file's path. The next refused line has a path that climbs out of its folder.
    EXPECT_FALSE(zu_soundgen_parsecatalogue("Disco_Loop dance/Disco_Loop.snd jingle 3\n", nullptr, &e));
    EXPECT_EQ(e.line, 1);
    EXPECT_FALSE(zu_soundgen_parsecatalogue("../x.snd ../x.snd music 3\n", nullptr, &e));
    // One name in two lists of one level.
    std::vector<zu_soundgenentry> twice = {{"common", {}}, {"Dance", {}}};
    // Only the fields the clash needs are set. The names differ in case alone and must still
    // collide, and they come from different folders: the common sounds share a list with the Dance
    // sounds.
    twice[0].sound.name = "Click";
    twice[1].sound.name = "CLICK";
    twice[1].sound.line = 7;
    // 99 is no index of the two entries, so the check below passes only if the call wrote the
    // culprit.
    size_t culprit = 99;
    EXPECT_FALSE(zu_soundgen_lists(twice, nullptr, &culprit, &e));
    EXPECT_EQ(culprit, 1u);
    EXPECT_EQ(e.line, 7);
    EXPECT_NE(e.reason.find("already in the level"), std::string::npos) << e.reason;
}

// The repository's sources and catalogue give every level the sounds the
// game plays there.
TEST(Soundgen, EveryLevelListsTheSoundsItPlays)
{
    const std::filesystem::path data = ZU_DISC_DATA_DIR;
    std::vector<zu_soundgenentry> entries;
    // Every folder under sounds is read, and its name is handed to the parser as the level, common
    // or voice folder. The order of the files is unspecified, which the sets compared below do not
    // mind.
    for (const auto& folder : std::filesystem::directory_iterator(data / "sounds"))
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            std::vector<zu_soundgensound> rows;
            zu_soundgenerror e;
            const std::string name = folder.path().filename().string();
            ASSERT_TRUE(zu_soundgen_parse(readfile(file.path()), name, &rows, &e))
                << file.path() << ":" << e.line << ": " << e.reason;
            for (auto& r : rows) entries.push_back({name, r});
        }
    zu_catgencatalogue c;
    zu_catgenerror ce;
    ASSERT_TRUE(zu_catgen_parse(readfile(data / "catalogue/catalogue.cat"), &c, &ce)) << ce.reason;
    std::vector<zu_soundgensound> musics;
    zu_soundgenerror e;
    // The catalogue's musics arrive as text that the catalogue generator writes and the sound
    // parser reads, so this also checks that the two agree on the format.
    ASSERT_TRUE(zu_soundgen_parsecatalogue(zu_catgen_soundlist(c), &musics, &e)) << e.reason;
    // Musics belong to no folder, hence the empty name. The training musics among them are
    // expected in every level below.
    for (auto& m : musics) entries.push_back({"", m});
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> lists;
    ASSERT_TRUE(zu_soundgen_lists(entries, &lists, nullptr, &e)) << e.reason;

    // Indexing the map adds an empty list for a level that is not there, so such a level shows up
    // as missing names and not as an exception.
    auto names = [&](const std::string& level) {
        std::set<std::string> out;
        for (const auto& [name, file] : lists[level]) out.insert(name);
        return out;
    };
    std::vector<std::string> everywhere = {"MenuButtonEnter", "MenuButtonClicked"};
    for (const auto& m : c.trainings) everywhere.push_back(m.path);
    std::vector<std::string> menu = {"Ambient", "Welcome", "SelectGM", "LaunchDance", "LaunchFitness"};
    std::vector<std::string> room = {"Welcome", "Desc", "Correction", "OK", "Cheers", "LostCalory", "Bip_Exercice"};
    std::vector<std::string> dance = {"PauseIn", "PauseOut", "CountDown", "CountGo", "PerfectMove", "OKMove",
                                      "BadMove", "NextMove"};
    // Each chore adds three names, its music with _Intro, _Loop and _Extro, and these must be in
    // Dance and nowhere else.
    for (const auto& ch : c.chores)
        for (const char* part : {"_Intro", "_Loop", "_Extro"}) dance.push_back(ch.music + part);
    for (const char* level : zu_soundgen_levels) {
        SCOPED_TRACE(level);
        const std::set<std::string> have = names(level);
        const std::string l = level;
        for (const auto& n : everywhere) EXPECT_TRUE(have.count(n)) << n;
        // A set's count is 0 or 1, so comparing it with the condition checks both ways: the name
        // is present where it belongs and absent elsewhere. Welcome is the exception that every
        // level has, here and in the room names.
        for (const auto& n : menu) EXPECT_EQ(have.count(n), size_t(l == "Menu" || n == "Welcome")) << n;
        for (const auto& n : room) EXPECT_EQ(have.count(n), size_t(l != "Menu" || n == "Welcome")) << n;
        for (const auto& n : dance) EXPECT_EQ(have.count(n), size_t(l == "Dance")) << n;
        if (l != "Menu") {
            // Outside the menu the ambient sound carries the level's name, as in AmbientDance.
            EXPECT_TRUE(have.count("Ambient" + l));
        }
    }
    // A dance loop is a music played by its name: a sound of that name.
    EXPECT_TRUE(names("Dance").count(c.chores[0].music + "_Loop"));
}

// A voice language's lines: files under the language's voice folder, in no
// level's list; a spoken line is syllables with pauses between them.
TEST(Soundgen, VoiceLinesAreSpokenAndListedNowhere)
{
    std::vector<zu_soundgensound> rows;
    zu_soundgenerror e;
    ASSERT_TRUE(zu_soundgen_parse("TIP_HELLO001 jingle 2.0 speech 220\n", "EN", &rows, &e)) << e.reason;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].file, "EN/TIP_HELLO001.snd");
    // The same style is refused under PT, so the folder is what fails here.
    EXPECT_FALSE(zu_soundgen_parse("A jingle 1 speech 220\n", "PT", nullptr, &e));

    std::map<std::string, std::vector<std::pair<std::string, std::string>>> lists;
    ASSERT_TRUE(zu_soundgen_lists({{"EN", rows[0]}}, &lists, nullptr, &e)) << e.reason;
    for (const auto& [level, list] : lists) EXPECT_TRUE(list.empty()) << level;

    const std::vector<int16_t> pcm = zu_soundgen_make(rows[0]);
    ASSERT_EQ(pcm.size(), 32000u);
    // 10 ms windows: loud ones (syllables) and silent ones (pauses)
    // alternate several times.
    int changes = 0;
    bool loud = false;
    // 160 samples are 10 ms, so the 32,000 samples give 200 windows. The condition keeps the last
    // window inside pcm.
    for (int32_t at = 0; at + 160 <= int32_t(pcm.size()); at += 160) {
        const bool now = rms(pcm, at, 160) > 500.0;
        if (now != loud) ++changes;
        loud = now;
    }
    // A syllable makes two changes, one going in and one coming out, so 12 stand for about six
    // syllables.
    EXPECT_GE(changes, 12);
}

// Every voice sound a voiced language's texts name is authored in that
// language's voice folder; the languages without a folder of texts hold the
// English table, so their voice folders hold the English names.
TEST(Soundgen, EveryVoiceSoundOfTheTextsIsAuthored)
{
    const std::filesystem::path data = ZU_DISC_DATA_DIR;
    auto voicesOf = [&](const std::string& lang) {
        std::set<std::string> names;
        const std::filesystem::path folder = data / "sounds" / lang;
        // A missing folder gives an empty set, so each wanted name is reported as missing; the
        // directory iterator would throw instead.
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            std::vector<zu_soundgensound> rows;
            zu_soundgenerror e;
            EXPECT_TRUE(zu_soundgen_parse(readfile(file.path()), lang, &rows, &e)) << e.reason;
            for (const auto& r : rows) names.insert(r.name);
        }
        return names;
    };
    auto soundsOf = [&](const std::string& lang) {
        std::set<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(data / "locales" / lang)) {
            std::istringstream in(readfile(file.path()));
            std::string line;
            while (std::getline(in, line)) {
                // The name is the quoted string after a comma and a space. In {1, "ABC"}, the
                // match is at 2, the name starts at 2 + 3 = 5 and the closing quote is at 8, which
                // gives 3 characters.
                const size_t open = line.find(", \"");
                // Searching backwards from position 0 can only match at the start, so this skips
                // lines that begin with a comment sign.
                if (line.rfind("//", 0) == 0 || open == std::string::npos) continue;
                const size_t close = line.find('"', open + 3);
                // An empty string closes right at open + 3 and names no sound, so it is left out.
                if (close != std::string::npos && close > open + 3) names.insert(line.substr(open + 3, close - open - 3));
            }
        }
        return names;
    };
    int named = 0;
    for (const char* lang : zu_soundgen_voicelanguages) {
        SCOPED_TRACE(lang);
        const bool own = std::filesystem::exists(data / "locales" / lang);
        // A language without its own texts is held to the English names, but they are looked up in
        // its own voice folder.
        const std::set<std::string> wanted = soundsOf(own ? lang : "EN");
        const std::set<std::string> have = voicesOf(lang);
        for (const auto& n : wanted) EXPECT_TRUE(have.count(n)) << n;
        named += int(wanted.size());
    }
    EXPECT_GE(named, 40);  // the welcome lines of EN, DE, ES and IT at least
}
