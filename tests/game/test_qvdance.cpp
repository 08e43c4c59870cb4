// The dance catalogue: choreographies and movements read from their file,
// the frames scaled to the dance animation, the current move along the
// frames and the queries the dance reads of it, the sprite sets loaded, the
// files that cannot be scaled; the disc's choreographies.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "WGSpriteSetManager.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"
#include "zu_testkeyfile.h"

namespace {

// Start and stop are in the file's animation frames, before scaling, and the stop is exclusive: 0
// to 10 covers frames 0 to 9. Ids may repeat, and movements with the same id form one move.
struct QVTestMove {
    int32_t id, start, stop;
    std::string sprite;
};

// The movements are written on the scale of lengthAnim and read back on the scale of length, so
// with 450 and 600 a written frame 100 becomes 75. Rows that give both the same value keep their
// frames unchanged.
struct QVTestChore {
    std::string name;
    int32_t length, lengthAnim;
    std::vector<QVTestMove> moves;
    // Each key is appended to the choreography's prefix as it stands, so it has to be the exact
    // attribute name. The default lets a row leave this member out.
    zu_test_keys extra = {};  // more attributes of the choreography
};

// "config/Workout/DanseChore.cfgb" in the work root.
void qvDanceWriteFile(const std::vector<QVTestChore>& chores)
{
    // The element tree is flattened into key names: each level adds its element name and index, as
    // in "Choregraphy0Movement1start", and the parent holds a ChildCount key per element name. The
    // spelling "Choregraphy" belongs to the format and must stay.
    zu_test_keys keys = {{"ChildCountChoregraphy", std::to_string(chores.size())}};
    for (size_t c = 0; c < chores.size(); ++c) {
        const QVTestChore& ch = chores[c];
        const std::string p = "Choregraphy" + std::to_string(c);
        keys.push_back({p + "name", ch.name});
        keys.push_back({p + "length", std::to_string(ch.length)});
        keys.push_back({p + "lengthanim", std::to_string(ch.lengthAnim)});
        for (const auto& [k, v] : ch.extra) keys.push_back({p + k, v});
        // Written even when there are no movements, which gives an explicit count of 0.
        keys.push_back({p + "ChildCountMovement", std::to_string(ch.moves.size())});
        for (size_t m = 0; m < ch.moves.size(); ++m) {
            const std::string q = p + "Movement" + std::to_string(m);
            keys.push_back({q + "idMove", std::to_string(ch.moves[m].id)});
            keys.push_back({q + "start", std::to_string(ch.moves[m].start)});
            keys.push_back({q + "stop", std::to_string(ch.moves[m].stop)});
            keys.push_back({q + "hologramSprite", ch.moves[m].sprite});
        }
    }
    zu_test_writekeyfile("config/Workout/DanseChore.cfgb", keys);
}

// Ids 0, 1, 2 over 30 frames.
const QVTestChore kQVDanceThree = {"Three", 30, 30, {{0, 0, 10, "H0"}, {1, 10, 20, "H1"}, {2, 20, 30, "H2"}}};
// Id 1 twice, over 40 and 60 frames, between ids 0 and 2.
const QVTestChore kQVDanceShared = {
    "Shared", 120, 120, {{0, 0, 10, "S0"}, {1, 10, 50, "S1a"}, {1, 50, 110, "S1b"}, {2, 110, 120, "S2"}}};

class QVDanceCatalogueTest : public QVTest {
protected:
    // The file has to be written before getinstance, because the manager reads its catalogue when
    // it is created. An instance that already exists would keep its old catalogue, so the caller
    // resets first.
    QVDanceMusicManager* load(const std::vector<QVTestChore>& chores)
    {
        qvDanceWriteFile(chores);
        return zu_singleton<QVDanceMusicManager>::getinstance();
    }
};

TEST_F(QVDanceCatalogueTest, CatalogueEdgeCases)
{
    using Check = std::function<void(QVDanceMusicManager*)>;
    // A check returns void because ASSERT_ macros return from the function they stand in. A failed
    // ASSERT_ therefore ends only that row's lambda, and the loop goes on with the next row. An
    // empty file list means that no file is written.
    struct Row {
        const char* what;
        std::vector<QVTestChore> file;
        Check check;
    } rows[] = {
        {"ids 0, 1, 2",
         {kQVDanceThree},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             // This is the id of the last movement, not a count: three movements with ids 0 to 2
             // give 2.
             EXPECT_EQ(m->GetNumLastMoveInChore(), 2);
             // Id 0 and the last id do not count as danced. Frame 5 falls in id 0 and frame 25 in
             // id 2, the last, so only frame 15 with id 1 gives 1.
             const int32_t expected[][3] = {{5, 0, 0}, {15, 1, 1}, {25, 2, 0}};  // frame, id, for real
             for (const auto& e : expected) {
                 EXPECT_EQ(m->ChangeCurrentMove(e[0]), 1);
                 EXPECT_EQ(m->GetCurrentMoveIndex(), e[1]) << e[0];
                 EXPECT_EQ(m->IsDancingForReal(), e[2]) << e[0];
             }
         }},
        {"one id over 40 and 60 frames",
         {kQVDanceShared},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             // The move queries join all movements of the id, 40 + 60 = 100 frames from frame 10.
             // The holo queries see only the current movement: frame 49 lies in 10 to 50 (40
             // frames), while frame 50 enters 50 to 110 (60 frames).
             const int32_t expected[][4] = {{10, 40, 10, 1}, {49, 40, 10, 1}, {50, 60, 50, 2}, {109, 60, 50, 2}};
             for (const auto& e : expected) {  // frame, holo length, holo start, movement
                 SCOPED_TRACE(e[0]);
                 m->ChangeCurrentMove(e[0]);
                 EXPECT_EQ(m->GetCurrentMoveIndex(), 1);
                 // This is the position in the movement list, which tells apart the two movements
                 // that share id 1.
                 EXPECT_EQ(m->m_iCurrentMovement, e[3]);
                 EXPECT_EQ(m->GetCurrentMoveNbFrame(), 100);
                 EXPECT_EQ(m->GetCurrentMoveStartFrame(), 10);
                 EXPECT_EQ(m->GetCurrentHoloMoveNbFrame(), e[1]);
                 EXPECT_EQ(m->GetCurrentHoloMoveStartFrame(), e[2]);
             }
         }},
        {"the sprite after the last",
         {kQVDanceThree},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             const char* expected[][2] = {{"H0", "H1"}, {"H1", "H2"}, {"H2", "H0"}};
             for (int32_t i = 0; i < 3; ++i) {
                 // 10 * i is the start frame of movement i, so each movement is visited once. At
                 // the last one the next sprite wraps round to the first.
                 m->ChangeCurrentMove(10 * i);
                 EXPECT_STREQ(m->GetCurrentMoveSprite(), expected[i][0]);
                 EXPECT_STREQ(m->GetNextMoveSprite(), expected[i][1]);
             }
         }},
        {"the exclusive stop, frames outside every movement",
         {kQVDanceThree},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             m->ChangeCurrentMove(9);
             EXPECT_EQ(m->m_iCurrentMovement, 0);
             m->ChangeCurrentMove(10);  // movement 0's stop, movement 1's start
             EXPECT_EQ(m->m_iCurrentMovement, 1);
             EXPECT_EQ(m->GetCurrentMoveIndex(), 1);
             // 30 is the last movement's exclusive stop, so it already lies outside, like the
             // negative and extreme values.
             for (int32_t frame : {30, -1, INT_MIN, INT_MAX}) {
                 // Moves to movement 2 first, so that the fall back to movement 0 is a visible
                 // change and not a leftover state.
                 m->ChangeCurrentMove(20);
                 EXPECT_EQ(m->ChangeCurrentMove(frame), 1);
                 EXPECT_EQ(m->GetCurrentMoveIndex(), 0) << frame;
                 EXPECT_EQ(m->m_iCurrentMovement, 0) << frame;
                 EXPECT_STREQ(m->GetCurrentMoveSprite(), "H0");
             }
         }},
        {"the start of a move never reads the first movement",
         {{"Starts", 40, 40, {{1, 0, 10, "A"}, {2, 10, 20, "B"}, {1, 20, 30, "C"}, {3, 30, 40, "D"}}}},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             m->ChangeCurrentMove(5);
             EXPECT_EQ(m->GetCurrentMoveIndex(), 1);
             // Id 1 stands at 0 to 10 and at 20 to 30. The search for the start skips movement 0,
             // so the answer is 20 and not 0.
             EXPECT_EQ(m->GetCurrentMoveStartFrame(), 20);
             // The length does count movement 0: 10 + 10 = 20. It is a sum of movements, not the
             // span from first start to last stop, which would be 30.
             EXPECT_EQ(m->GetCurrentMoveNbFrame(), 20);
             // Id 2 from the second movement on: its own start.
             m->ChangeCurrentMove(15);
             EXPECT_EQ(m->GetCurrentMoveStartFrame(), 10);
             // No id 0 anywhere: the last movement's start.
             m->ChangeCurrentMove(100);
             // Frame 100 is past the last stop, so the move index becomes 0 although movement 0
             // has id 1. With index 1 the answer would be 20, as for frame 5.
             EXPECT_EQ(m->GetCurrentMoveStartFrame(), 30);
         }},
        {"100 and 101 scaled to 75 and 76",
         {{"Scaled", 450, 600, {{1, 100, 101, "X"}, {2, 101, 600, "Y"}}}},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             Movement* a = m->GetCurrentChore()->GetMovement(0);
             // 100 * 450 / 600 is exactly 75, while 101 gives 75.75 and rounds to 76.
             EXPECT_EQ(a->m_iStartFrame, 75);
             EXPECT_EQ(a->m_iStopFrame, 76);
             // The stop as written in the file is kept next to the scaled one, and m_iFileLength
             // is the unscaled difference, 101 - 100.
             EXPECT_EQ(a->m_iStop, 101);
             EXPECT_EQ(a->m_iFileLength, 1);
             EXPECT_EQ(a->m_iNbFrame, 1);
             Movement* b = m->GetCurrentChore()->GetMovement(1);
             // The shared boundary 101 scales to 76 both as a stop and as a start, so neighbouring
             // movements still meet without a gap or an overlap. The length is then 450 - 76 =
             // 374.
             EXPECT_EQ(b->m_iStartFrame, 76);
             EXPECT_EQ(b->m_iStopFrame, 450);
             EXPECT_EQ(b->m_iNbFrame, 374);
             EXPECT_EQ(m->GetCurrentChoreNbFrame(), 450);
             // Frames passed in are on the scaled axis: 75 is the first frame of id 1, though the
             // file says 100.
             m->ChangeCurrentMove(75);
             EXPECT_EQ(m->GetCurrentMoveIndex(), 1);
         }},
        {"no second set",
         {{"One", 10, 10, {}, {{"spriteset", "SetA"}}}, {"Two", 10, 10, {}, {{"spriteset", "SetA"}, {"spriteset2", "SetB"}}}},
         [](QVDanceMusicManager* m) {
             WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstance();
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             // A choreography without a second set still reports 1, and SetB stays unloaded until
             // the choreography that names it is selected and loaded.
             EXPECT_EQ(m->LoadCorrespondingSpriteSet(), 1);
             EXPECT_NE(sets->GetSpriteSet("SetA"), nullptr);
             EXPECT_EQ(sets->GetSpriteSet("SetB"), nullptr);
             EXPECT_NE(sets->GetSprite("HoloA"), nullptr);
             ASSERT_EQ(m->SetCurrentChore(1), 1);
             EXPECT_EQ(m->LoadCorrespondingSpriteSet(), 1);
             EXPECT_NE(sets->GetSpriteSet("SetB"), nullptr);
             EXPECT_NE(sets->GetSprite("HoloB"), nullptr);
         }},
        {"names that leave the disc root",
         {{"Out", 10, 10, {}, {{"spriteset", "../../SetA"}, {"spriteset2", "/SetB"}}}},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             // The result is 1 even though the sprite is not there afterwards, so the return value
             // alone does not tell that a set was loaded.
             EXPECT_EQ(m->LoadCorrespondingSpriteSet(), 1);
             EXPECT_EQ(zu_singleton<WGSpriteSetManager>::getinstance()->GetSprite("HoloA"), nullptr);
             // A refused name returns 0 and leaves the catalogue as it was, neither emptied nor
             // extended.
             EXPECT_EQ(m->LoadChoresFromXML("../Workout/DanseChore"), 0);
             EXPECT_EQ(m->LoadChoresFromXML(nullptr), 0);
             EXPECT_EQ(m->GetNbChores(), 1);
         }},
        {"the choreography's texts and lengths",
         {{"Texts", 10, 10, {{0, 0, 10, "Sprite"}},
           {{"anim", "DANCE"}, {"animIntro", "INTRO"}, {"music", "Dance07"},
            {"lengthMusicIntro", "7.5"}, {"lengthMusicLoop", "19.25"}, {"lengthMusicExtro", "3.75"}}}},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             EXPECT_STREQ(m->GetCurrentChoreAnimation(), "DANCE");
             EXPECT_STREQ(m->GetCurrentChoreIntroAnimation(), "INTRO");
             EXPECT_STREQ(m->GetCurrentChoreMusic(), "Dance07");
             EXPECT_STREQ(m->GetCurrentMoveSprite(), "Sprite");
             EXPECT_FLOAT_EQ(m->GetLengthCurrentChoreMusicIntro(), 7.5f);
             EXPECT_FLOAT_EQ(m->GetLengthCurrentChoreMusicLoop(), 19.25f);
             EXPECT_FLOAT_EQ(m->GetCurrentChore()->m_fLengthMusicExtro, 3.75f);
             EXPECT_STREQ(m->GetCurrentChore()->m_sName.getstrbuffer(), "Texts");
         }},
        {"invalid files: what cannot be scaled is skipped, the rest loads",
         {{"Zero", 10, 0, {{0, 0, 10, "Z"}}},
          {"Negative", 10, -5, {{0, 0, 10, "N"}}},
          {"Good",
           100,
           100,
           {{0, 0, 10, "G0"}, {1, 30, 20, "Back"}, {2, 10, 40000000, "Huge"}, {3, 10, 20, "G3"}}},
          {"Last", 10, 10, {}}},
         [](QVDanceMusicManager* m) {
             // Skipped entries leave no holes: of four choreographies written, "Good" moves from
             // index 2 to 0 and "Last" from 3 to 1.
             ASSERT_EQ(m->GetNbChores(), 2);
             EXPECT_STREQ(m->GetChore(0)->m_sName.getstrbuffer(), "Good");
             EXPECT_STREQ(m->GetChore(1)->m_sName.getstrbuffer(), "Last");
             Chore* good = m->GetChore(0);
             // "Back" stops before it starts. "Huge" needs 40000000 * 100, which exceeds the
             // 32-bit range. The movement written at position 3 is then found at 1.
             ASSERT_EQ(good->GetNbMovements(), 2);
             EXPECT_STREQ(good->GetMovement(0)->m_sHologramSprite.getstrbuffer(), "G0");
             EXPECT_STREQ(good->GetMovement(1)->m_sHologramSprite.getstrbuffer(), "G3");
             EXPECT_TRUE(zu_test_logged("'Zero' skipped"));
             EXPECT_TRUE(zu_test_logged("'Negative' skipped"));
             // The log counts positions in the file, so the second skipped movement is still
             // number 2.
             EXPECT_TRUE(zu_test_logged("movement 1 of 'Good' skipped"));
             EXPECT_TRUE(zu_test_logged("movement 2 of 'Good' skipped"));
             // No movement: the last id is -1 and nothing is danced.
             ASSERT_EQ(m->SetCurrentChore(1), 1);
             m->ChangeCurrentMove(0);
             EXPECT_EQ(m->GetNumLastMoveInChore(), -1);
             EXPECT_EQ(m->IsDancingForReal(), 0);
             EXPECT_EQ(m->GetCurrentMoveStartFrame(), 0);
             EXPECT_STREQ(m->GetCurrentMoveSprite(), "");
             EXPECT_STREQ(m->GetNextMoveSprite(), "");
         }},
        {"no file: every choreography refused, every query empty",
         {},
         [](QVDanceMusicManager* m) {
             EXPECT_EQ(m->GetNbChores(), 0);
             // With an empty catalogue even index 0 is refused, and the selection stays at -1.
             for (int32_t i : {0, -1, 1}) EXPECT_EQ(m->SetCurrentChore(i), 0);
             EXPECT_EQ(m->m_iCurrentChore, -1);
             EXPECT_EQ(m->ChangeCurrentMove(5), 1);
             EXPECT_EQ(m->GetCurrentMoveIndex(), 0);
             EXPECT_EQ(m->IsDancingForReal(), 0);
             // Without a selected choreography this is 0, unlike the -1 of a selected choreography
             // that has no movements.
             EXPECT_EQ(m->GetNumLastMoveInChore(), 0);
             EXPECT_EQ(m->GetCurrentMoveNbFrame(), 0);
             EXPECT_EQ(m->GetCurrentMoveStartFrame(), 0);
             EXPECT_EQ(m->GetCurrentHoloMoveStartFrame(), 0);
             EXPECT_EQ(m->GetCurrentHoloMoveNbFrame(), 0);
             EXPECT_EQ(m->GetCurrentChoreNbFrame(), 0);
             EXPECT_EQ(m->GetLengthCurrentChoreMusicIntro(), 0.0f);
             EXPECT_EQ(m->GetLengthCurrentChoreMusicLoop(), 0.0f);
             EXPECT_STREQ(m->GetCurrentChoreAnimation(), "");
             EXPECT_STREQ(m->GetCurrentChoreIntroAnimation(), "");
             EXPECT_STREQ(m->GetCurrentChoreMusic(), "");
             EXPECT_STREQ(m->GetCurrentMoveSprite(), "");
             EXPECT_STREQ(m->GetNextMoveSprite(), "");
             EXPECT_EQ(m->LoadCorrespondingSpriteSet(), 0);
             EXPECT_EQ(m->LoadChoresFromXML("Nothing"), 0);
         }},
        {"a refused index keeps the selection",
         {kQVDanceThree, kQVDanceShared},
         [](QVDanceMusicManager* m) {
             ASSERT_EQ(m->SetCurrentChore(1), 1);
             // Frame 60 lies in 50 to 110, movement 2, so a refused index that reset the movement
             // would be noticed below.
             m->ChangeCurrentMove(60);
             for (int32_t i : {2, -1, INT_MIN}) EXPECT_EQ(m->SetCurrentChore(i), 0);
             EXPECT_EQ(m->m_iCurrentChore, 1);
             EXPECT_EQ(m->m_iCurrentMovement, 2);
             // A new choice starts on move 0.
             ASSERT_EQ(m->SetCurrentChore(0), 1);
             EXPECT_EQ(m->GetCurrentMoveIndex(), 0);
             EXPECT_EQ(m->m_iCurrentMovement, 0);
         }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs a fresh manager, since getinstance would otherwise hand back the previous
        // row's catalogue. The sprite sets are written again after the reset.
        zu_test_resetall();
        zu_test_writespriteset("SetA", {{"HoloA", "0,0,16,16"}});
        zu_test_writespriteset("SetB", {{"HoloB", "0,0,16,16"}});
        // An empty row bypasses load, which would write a file with a count of 0 instead of
        // leaving the file out.
        QVDanceMusicManager* m = r.file.empty() ? zu_singleton<QVDanceMusicManager>::getinstance() : load(r.file);
        ASSERT_NE(m, nullptr);
        r.check(m);
    }
}

// The scaling of a frame: rounding half up from the truncated quotient, and
// the values it refuses.
TEST_F(QVDanceCatalogueTest, FrameScaling)
{
    struct Row {
        // The value is v * L / A. The quotient is truncated toward zero and goes up by one only
        // when the remainder is at least half of A, so 75.75 gives 76, but -75.75 gives -75 and
        // -0.5 gives 0. A must be positive and the product must fit in 32 bits: 46340 * 46340 =
        // 2147395600 passes, while 70000 * 70000 and INT_MIN * -1 are refused.
        int32_t v, L, A;
        // In the refused rows scaled is only a filler and is not compared.
        int32_t ok, scaled;
    } rows[] = {
        {100, 450, 600, 1, 75},
        {101, 450, 600, 1, 76},
        {2, 1, 4, 1, 1},    // 0.5 rounds up
        {1, 1, 4, 1, 0},    // 0.25 down
        {-101, 450, 600, 1, -75},
        {-2, 1, 4, 1, 0},
        {0, 450, 600, 1, 0},
        {INT_MAX, 1, 1, 1, INT_MAX},
        {INT_MIN, 1, 1, 1, INT_MIN},
        {46340, 46340, 46341, 1, 46339},
        {1, 10, 0, 0, 0},
        {1, 10, -600, 0, 0},
        {70000, 70000, 600, 0, 0},
        {INT_MIN, -1, 1, 0, 0},
        {-70000, 70000, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.v) + " x " + std::to_string(r.L) + " / " + std::to_string(r.A));
        // A marker that no row yields as a result: a refused call has to leave the output
        // untouched.
        int32_t out = -12345;
        EXPECT_EQ(QVDanceMusicManager::ScaleFrame(r.v, r.L, r.A, &out), r.ok);
        EXPECT_EQ(out, r.ok ? r.scaled : -12345);
    }
}

// Runs on the disc's own catalogue, so the test checks relations between values and no fixed
// frames or names.
class QVDanceDiscTest : public QVDiscTest {};

// The disc's choreographies: each one's movements tile its animation with
// ids in order, the first and the last are not danced, and every hologram
// sprite lies in the choreography's sprite sets.
TEST_F(QVDanceDiscTest, DiscChoreographies)
{
    QVDanceMusicManager* m = zu_singleton<QVDanceMusicManager>::getinstance();
    // Without this an empty catalogue would skip the loop and pass.
    ASSERT_GE(m->GetNbChores(), 1);
    WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstance();
    for (int32_t c = 0; c < m->GetNbChores(); ++c) {
        ASSERT_EQ(m->SetCurrentChore(c), 1);
        SCOPED_TRACE(m->GetCurrentChore()->m_sName.getstrbuffer());
        // Has to come before the frame loop, which looks up each hologram sprite by name in the
        // loaded sets.
        EXPECT_EQ(m->LoadCorrespondingSpriteSet(), 1);
        EXPECT_NE(m->GetCurrentChoreAnimation()[0], 0);
        EXPECT_NE(m->GetCurrentChoreIntroAnimation()[0], 0);
        EXPECT_NE(m->GetCurrentChoreMusic()[0], 0);
        EXPECT_GT(m->GetLengthCurrentChoreMusicLoop(), 0.0f);
        const int32_t last = m->GetNumLastMoveInChore();
        // At least 2, so that an id exists between the first and the last, one that is really
        // danced.
        ASSERT_GE(last, 2);
        int32_t previous = 0;
        for (int32_t frame = 0; frame < m->GetCurrentChoreNbFrame(); ++frame) {
            m->ChangeCurrentMove(frame);
            const int32_t id = m->GetCurrentMoveIndex();
            // The id may only stay or rise by one. A gap between later movements would drop it to
            // 0 and fail here, as would a skipped id.
            EXPECT_TRUE(id == previous || id == previous + 1) << frame;
            EXPECT_EQ(m->IsDancingForReal(), id != 0 && id != last ? 1 : 0) << frame;
            EXPECT_NE(sets->GetSprite(m->GetCurrentMoveSprite()), nullptr) << m->GetCurrentMoveSprite();
            previous = id;
        }
        // The walk ends on the last id, so the movements reach the final frame of the
        // choreography.
        EXPECT_EQ(previous, last);
    }
}

}  // namespace
