// The start-up movies: the list's pairs played in order on the driver's heap,
// a list from data bounded by what it holds, and the renderer's recording back
// end kept over the renderer's removal while the movies play.
#include <string>

#include "WGMoviePlayer.h"
#include "wgmedia_rig.h"
#include "zu_eng3d.h"
#include "zu_filememory.h"
#include "zu_lowmem.h"
#include "zu_render.h"
#include "zu_testrecord3d.h"

namespace wgmovieplayertest {
namespace {


class WGMoviePlayerTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        p = new WGMoviePlayer();
    }
    void TearDown() override
    {
        delete p;
        p = nullptr;
        wgmediarig::MediaTest::TearDown();
    }
    WGMoviePlayer* p = nullptr;
};

TEST_F(WGMoviePlayerTest, PlaysTheListInOrder)
{
    zu_tlowmemheap* heap = zu_lowmem::getprimaryheap();
    const uint64_t frames = host::sinkFrameCount();
    p->PlayMoviesFromCFG("config/Movies.cfg");
    EXPECT_EQ(p->GetPlayedCount(), 2);
    // Both movies showed their pictures (2 s and 3 s of video).
    EXPECT_GT(host::sinkFrameCount(), frames + 60);
    EXPECT_EQ(zu_lowmem::getprimaryheap(), heap);
    // The movie read into memory is gone again.
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("movies/Logo.vid", &data, &size);
    EXPECT_EQ(data, nullptr);
    // No list: nothing.
    p->PlayMoviesFromCFG("config/NoMovies.cfg");
    EXPECT_EQ(p->GetPlayedCount(), 0);
}

// A list's count is bounded by the pairs it holds, and a name that leaves the
// disc is skipped.
TEST_F(WGMoviePlayerTest, ListFromDataIsBounded)
{
    const struct {
        const char* name;
        zu_test_keys keys;
        int32_t played;
    } cases[] = {
        {"wild count", {{"MOVIE_COUNT", "100000"}, {"A", "movies/Logo.vid"}, {"B", "0"}}, 1},
        {"half a pair", {{"MOVIE_COUNT", "2"}, {"A", "movies/Logo.vid"}, {"B", "0"}, {"C", "movies/Logo.vid"}}, 1},
        {"escape", {{"MOVIE_COUNT", "2"}, {"A", "../outside.vid"}, {"B", "1"}, {"C", "movies/Logo.vid"}, {"D", "1"}}, 1},
        {"no count", {{"A", "movies/Logo.vid"}, {"B", "0"}}, 0},
        {"negative", {{"MOVIE_COUNT", "-3"}, {"A", "movies/Logo.vid"}, {"B", "0"}}, 0},
    };
    for (const auto& c : cases) {
        zu_test_writekeyfile("config/Test.cfgb", c.keys);
        p->PlayMoviesFromCFG("config/Test.cfg");
        EXPECT_EQ(p->GetPlayedCount(), c.played) << c.name;
    }
}

// The application removes the renderer while the movies play and puts it
// back: a recording back end kept in the renderer is still there after.
TEST_F(WGMoviePlayerTest, RecorderOutlivesTheRenderersRemoval)
{
    zu_kestrune::installeng3d(592);
    zu_testrecord3d_keep();
    zu_sound::reset();
    zu_kestrune::uninstalleng3d();
    p->PlayMoviesFromCFG("config/Movies.cfg");
    zu_kestrune::installeng3d(592);
    zu_sound::init();
    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    zu_render_shader(0, 0, 255, 1, 2, 3, ZU_RENDER_FLAT);
    zu_render_sprite(128, 128, 10, 256, 256);
    zu_eng3d_end3d();
    EXPECT_GT(zu_testrecord3d_count(zu_trecord3dcall::VERTEX), 0);
    zu_kestrune::uninstalleng3d();
}

}  // namespace
}  // namespace wgmovieplayertest
