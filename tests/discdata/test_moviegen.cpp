// The start-up movies: the movie list's order, the pictures' lines, and a
// small movie and its sound as the player reads them.
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_moviegen.h"
#include "zu_sound.h"
#include "zu_testfixture.h"
#include "zu_videostream.h"

namespace test_moviegen {

class MoviegenTest : public ZuTest {};

// Parses a list and hands on its keys in file order with their line numbers. A parse error is
// recorded with EXPECT, so the keys are returned even then and the calling test goes on.
std::vector<zu_cfgckey> keys(const std::string& text)
{
    zu_cfgcresult r = zu_cfgc_parse(text, "Movies.cfgs");
    EXPECT_TRUE(r.ok) << r.error.text();
    return r.keys;
}

TEST_F(MoviegenTest, TheListGivesTheFilesInKeyOrder)
{
    std::vector<zu_cfgckey> files;
    zu_cfgcerror error;
    // Whatever the keys' names, the two keys after MOVIE_COUNT belong to the first movie.
    ASSERT_TRUE(zu_moviegen_listed(keys("Note = x\nmovie_count = 2\nZ = b.vid\nA = 1\nB = a.vid\nC = 0\n"),
                                   "Movies.cfgs", &files, &error));
    // The count key is found without regard to case and the Note before it is skipped. The pairs
    // are then Z with A, and B with C, so b.vid comes before a.vid.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].value, "b.vid");
    EXPECT_EQ(files[1].value, "a.vid");
    EXPECT_EQ(files[1].line, 5);

    // Without a count key there is no line to blame, so the error gives 0. A list that is too
    // short is reported at the count's line: a count of 2 needs four keys after it, and here only
    // three follow.
    const struct {
        const char* text;
        int line;
        const char* reason;
    } bad[] = {
        {"A = 1\n", 0, "no MOVIE_COUNT key"},
        {"MOVIE_COUNT = 2\nM = a.vid\nF = 1\nN = b.vid\n", 1, "needs a file and a memory flag"},
        {"\nMOVIE_COUNT = two\n", 2, "is not a count"},
        {"MOVIE_COUNT = -1\n", 1, "is not a count"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(zu_moviegen_listed(keys(c.text), "Movies.cfgs", &files, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST_F(MoviegenTest, PictureLines)
{
    std::vector<zu_moviegenmovie> movies;
    zu_cfgcerror error;
    ASSERT_TRUE(zu_moviegen_parse("# pictures\n\nmovies/Logo.vid 320 240 3   # small\nmovies/Intro.vid 640 528 4\n",
                                  "movies.txt", &movies, &error));
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(movies[1].file, "movies/Intro.vid");
    EXPECT_EQ(movies[1].width, 640);
    EXPECT_EQ(movies[1].height, 528);
    EXPECT_EQ(movies[1].seconds, 4);
    EXPECT_EQ(movies[1].line, 4);

    // Both ends of the ranges are tried: 0 and 2048 for the picture's sides, 11 for the seconds. A
    // number with too many digits is refused as not being a whole number, not as out of range, and
    // "32x" is not read as 32.
    const struct {
        const char* text;
        int line;
        const char* reason;
    } bad[] = {
        {"movies/a.vid 320 240\n", 1, "expected"},
        {"movies/a.avi 320 240 3\n", 1, "is not a \".vid\" file"},
        {"movies/a.vid 320 0 3\n", 1, "outside 1..1024"},
        {"movies/a.vid 2048 240 3\n", 1, "outside 1..1024"},
        {"movies/a.vid 320 240 99999999999\n", 1, "is not a whole number"},
        {"movies/a.vid 320 240 11\n", 1, "outside 1..10"},
        {"movies/a.vid 32x 240 1\n", 1, "is not a whole number"},
        {"movies/a.vid 32 24 1\nmovies/a.vid 32 24 2\n", 2, "given twice (first on line 1)"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(zu_moviegen_parse(c.text, "movies.txt", &movies, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
    EXPECT_EQ(zu_moviegen_soundname("movies/Logo.vid"), "movies/Logo.snd");
    // The dot belongs to the folder's name, so it is not taken for an extension and ".snd" is
    // added at the end.
    EXPECT_EQ(zu_moviegen_soundname("movies.d/Logo"), "movies.d/Logo.snd");
}

TEST_F(MoviegenTest, AMovieAndItsSoundReadBack)
{
    // 48 x 40 pixels for one second, so the number of frames equals ZU_MOVIEGEN_FPS.
    const zu_moviegenmovie m{"movies/Small.vid", 48, 40, 1, 1};
    const std::string video = zu_moviegen_video(m);
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(zu_moviegen_video(m), video);  // the same bytes every time

    zu_filememory_directinstall("Small.vid", video.data(), int32_t(video.size()));
    zu_tvideostream* s = zu_videostream_new();
    ASSERT_EQ(zu_videostream_open(s, "Small.vid", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(zu_videostream_getnbframe(s), ZU_MOVIEGEN_FPS);
    EXPECT_EQ(zu_videostream_getframepersecond(s), ZU_MOVIEGEN_FPS);
    // Every frame differs from the one before.
    std::string last;
    for (int32_t f = 0; f < ZU_MOVIEGEN_FPS; ++f) {
        // The read returns the number of the frame it has just delivered, counted from 0.
        ASSERT_EQ(zu_videostream_read(s), f);
        zu_tbitmap* b = zu_videostream_getbitmap(s);
        // Two bytes a pixel, 48 * 40 * 2 = 3840 in all. They are copied into a string so that the
        // comparison does not depend on the bitmap after the next read. As last starts empty,
        // frame 0 passes.
        const std::string frame(reinterpret_cast<const char*>(zu_bitmap_getpicture(b)), size_t(48 * 40 * 2));
        EXPECT_NE(frame, last) << "frame " << f;
        last = frame;
    }
    zu_videostream_close(s);
    zu_videostream_free(s);
    // The stream is closed and freed before the file it was opened on is uninstalled; the sound
    // below keeps to the same order.
    zu_filememory_uninstall("Small.vid");

    const std::string sound = zu_moviegen_sound(m);
    ASSERT_FALSE(sound.empty());
    zu_filememory_directinstall("Small.snd", sound.data(), int32_t(sound.size()));
    zu_tsound* back = zu_sound_load("Small.snd");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_sound_getfreq(back), ZU_MOVIEGEN_SOUNDRATE);
    EXPECT_EQ(zu_sound_getstereo(back), 0);
    zu_sound_free(back);
    zu_filememory_uninstall("Small.snd");
}

}  // namespace test_moviegen
