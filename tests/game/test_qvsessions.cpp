// Sessions: the shape the builder gives a list of ids (warm-up, runs of at
// most four, the pauses after them, the cooling-down), the walk across
// sequences, and the custom sessions' expansion with breaks and back.
#include <new>
#include <set>
#include <string>
#include <vector>

#include "QVCustomSession.h"
#include "QVExerciseManager.h"
#include "QVSessionManager.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"

namespace {

using QVShape = std::vector<std::vector<int32_t>>;

// Cardio 1-8; arms 10-14 and their stretch 15; chest 20-22 and 23; shoulders
// 30 and 31; thighs 40 and 41; back 50 and 51; waist 60 without a stretch.
std::vector<QVTestExercise> qvSessionCatalogue(int32_t cardio = 8)
{
    std::vector<QVTestExercise> c;
    for (int32_t i = 1; i <= cardio; ++i) c.push_back({i, MUSCLE_CARDIO, EXERCISE_CARDIO});
    for (int32_t i = 10; i <= 14; ++i) c.push_back({i, MUSCLE_ARMS, EXERCISE_STRENGTHENING});
    c.push_back({15, MUSCLE_ARMS, EXERCISE_STRETCHING});
    for (int32_t i = 20; i <= 22; ++i) c.push_back({i, MUSCLE_CHEST, EXERCISE_STRENGTHENING});
    c.push_back({23, MUSCLE_CHEST, EXERCISE_STRETCHING});
    c.push_back({30, MUSCLE_SHOULDERS, EXERCISE_STRENGTHENING});
    c.push_back({31, MUSCLE_SHOULDERS, EXERCISE_STRETCHING});
    c.push_back({40, MUSCLE_THIGHS, EXERCISE_STRENGTHENING});
    c.push_back({41, MUSCLE_THIGHS, EXERCISE_STRETCHING});
    c.push_back({50, MUSCLE_BACK, EXERCISE_STRENGTHENING});
    c.push_back({51, MUSCLE_BACK, EXERCISE_STRETCHING});
    c.push_back({60, MUSCLE_WAIST, EXERCISE_STRENGTHENING});
    return c;
}

QVIdList* qvSessionList(const std::vector<int32_t>& ids)
{
    auto* l = new QVIdList();
    for (int32_t id : ids) l->add(id);
    return l;
}

std::vector<int32_t> qvSequenceIds(QVSequence* s)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < s->GetExerciseCnt(); ++i) out.push_back(s->GetExerciseByIndex(i)->GetID());
    return out;
}

class QVSessionTest : public QVTest {
protected:
    void SetUp() override
    {
        QVTest::SetUp();
        qvtest_writecatalogue(qvSessionCatalogue());
    }

    QVSessionManager* build(const std::vector<int32_t>& ids)
    {
        QVSessionManager* s = zu_singleton<QVSessionManager>::getinstance();
        QVIdList* list = qvSessionList(ids);
        EXPECT_EQ(s->CreateSessionFromExercisesList(list), 1);
        list->free();
        return s;
    }

    // Sequence 0 is three different cardio exercises; the others as given.
    static void expectShape(QVSessionManager* s, const QVShape& after)
    {
        ASSERT_EQ(s->GetSequenceCount(), int32_t(after.size()) + 1);
        const std::vector<int32_t> warm = qvSequenceIds(s->GetSequenceByIndex(0));
        ASSERT_EQ(warm.size(), 3u);
        EXPECT_EQ(std::set<int32_t>(warm.begin(), warm.end()).size(), 3u);
        for (int32_t id : warm) EXPECT_TRUE(id >= 1 && id <= 8) << id;
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(qvSequenceIds(s->GetSequenceByIndex(int32_t(i) + 1)), after[i]) << "sequence " << i + 1;
    }
};

TEST_F(QVSessionTest, ShapesOfBuiltSessions)
{
    struct Row {
        const char* what;
        std::vector<int32_t> ids;
        QVShape after;  // sequences 1 onwards
    } rows[] = {
        {"five arms", {10, 11, 12, 13, 14}, {{-4}, {10, 11, 12, 13}, {-4}, {14}, {-4}, {15}}},
        {"2 arms 2 chest 1 arms", {10, 11, 20, 21, 12}, {{-4}, {10, 11}, {-4}, {20, 21}, {-1}, {12}, {-4}, {15, 23, 15}}},
        {"eight cardio", {1, 2, 3, 4, 5, 6, 7, 8}, {{-4}, {1, 2, 3, 4}, {-4}, {5, 6, 7, 8}, {-4}}},
        {"only stretches", {15, 23, 23}, {{-4}, {15}, {-4}, {23, 23}, {-1}}},
        {"five groups",
         {10, 20, 30, 40, 50},
         {{-4}, {10}, {-4}, {20}, {-1}, {30}, {-3}, {40}, {-5}, {50}, {-6}, {15, 23, 31, 41}, {51}}},
        {"empty list", {}, {{-4}, {-4}}},
        // Ids without a record are skipped; a group without a stretch gets
        // none (and no empty cooling-down).
        {"unknown ids", {99, 10, 0, 11, 151}, {{-4}, {10, 11}, {-4}, {15}}},
        {"waist without a stretch", {60}, {{-4}, {60}, {-6}}},
        {"waist then arms", {60, 10}, {{-4}, {60}, {-6}, {10}, {-4}, {15}}},
        // Cardio first: no cooling-down even for the groups after it.
        {"cardio first", {1, 10}, {{-4}, {1}, {-4}, {10}, {-4}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVSessionManager* s = build(r.ids);
        expectShape(s, r.after);
        EXPECT_EQ(s->GetCurrentSequenceIndex(), 0);
        // Pause sequences are the ones holding one break.
        for (int32_t i = 1; i < s->GetSequenceCount(); ++i) {
            QVSequence* q = s->GetSequenceByIndex(i);
            EXPECT_EQ(q->IsPauseSequence(), q->GetExerciseCnt() == 1 && q->GetExerciseByIndex(0)->GetID() < 0) << i;
        }
    }
}

// A catalogue of two cardio exercises: the warm-up takes both, in list order.
TEST_F(QVSessionTest, TwoCardioIdsMakeTheWarmUp)
{
    zu_test_resetall();
    qvtest_writecatalogue(qvSessionCatalogue(2));
    QVSessionManager* s = build({10});
    ASSERT_EQ(s->GetSequenceCount(), 5);
    EXPECT_EQ(qvSequenceIds(s->GetSequenceByIndex(0)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(qvSequenceIds(s->GetSequenceByIndex(4)), (std::vector<int32_t>{15}));
}

// The walk: exercise i across sequences, next and previous across sequence
// ends without moving an index, and indices past the list.
TEST_F(QVSessionTest, WalkAcrossSequences)
{
    QVSessionManager* s = build({10, 11, 12, 13, 14});  // 7 sequences, 12 exercises
    struct Ieme {
        int32_t i;
        int32_t id;  // 0 for null
    } iemes[] = {{3, -4}, {4, 10}, {7, 13}, {8, -4}, {9, 14}, {10, -4}, {11, 15}, {12, 0}, {-1, 0}, {1000, 0}};
    for (const Ieme& r : iemes) {
        QVExercise* e = s->GetIemeExercise(r.i);
        EXPECT_EQ(e ? e->GetID() : 0, r.id) << r.i;
    }

    struct Step {
        int32_t sequence, exercise;  // the current indices
        int32_t beforeExercise;      // sequence - 1's current exercise index
        int32_t next, previous;      // ids, 0 for null
    } steps[] = {
        {0, 0, 0, 0, 0},   // (next: warm-up's second, random; checked below)
        {2, 3, 0, -4, 12}, // last of a run: the pause after it
        {2, 0, 0, 11, -4}, // first of a run: the pause before it
        {4, 0, 2, -4, 0},  // sequence 3 holds one: its current index 2 answers null
        {6, 0, 0, 0, -4},  // the last exercise of the last sequence
        {7, 0, 0, 0, 0},   // past the list
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.sequence * 10 + st.exercise);
        s->SetCurrentSequenceIndex(st.sequence);
        if (QVSequence* q = s->GetCurrentSequence()) q->SetCurrentExerciseIndex(st.exercise);
        if (QVSequence* b = s->GetSequenceByIndex(st.sequence - 1)) b->SetCurrentExerciseIndex(st.beforeExercise);
        QVExercise* next = s->GetNextExercise();
        QVExercise* previous = s->GetPreviousExercise();
        if (st.sequence != 0) {
            EXPECT_EQ(next ? next->GetID() : 0, st.next);
        }
        EXPECT_EQ(previous ? previous->GetID() : 0, st.previous);
        EXPECT_EQ(s->GetCurrentSequenceIndex(), st.sequence);
        if (QVSequence* q = s->GetCurrentSequence()) {
            EXPECT_EQ(q->GetCurrentExerciseIndex(), st.exercise);
        }
    }
    // Exercise 0 of sequence 4 answers sequence 3's exercise at its own index.
    s->SetCurrentSequenceIndex(3);
    s->GetCurrentSequence()->SetCurrentExerciseIndex(0);
    s->GetSequenceByIndex(2)->SetCurrentExerciseIndex(2);
    EXPECT_EQ(s->GetPreviousExercise()->GetID(), 12);
    EXPECT_EQ(s->GetSequenceByIndex(7), nullptr);
    EXPECT_EQ(s->GetSequenceByIndex(-1), nullptr);
    EXPECT_EQ(s->DeleteAllSequences(), 1);
    EXPECT_EQ(s->GetSequenceCount(), 0);
    EXPECT_EQ(s->GetCurrentSequence(), nullptr);
    EXPECT_EQ(s->GetNextExercise(), nullptr);
    EXPECT_EQ(s->GetIemeExercise(0), nullptr);
}

// One sequence on its own: pause test, the index limit, the ends.
TEST_F(QVSessionTest, SequenceAlone)
{
    QVExerciseManager* m = zu_singleton<QVExerciseManager>::getinstance();
    QVSequence empty;
    EXPECT_TRUE(empty.IsPauseSequence());
    EXPECT_EQ(empty.GetCurrentExercise(), nullptr);
    EXPECT_EQ(empty.GetFirstExercise(), nullptr);
    EXPECT_EQ(empty.GetNextExercise(), nullptr);

    QVSequence one;
    one.InsertExercise(m->GetExerciseByIndex(10));
    EXPECT_FALSE(one.IsPauseSequence());
    QVSequence pause;
    pause.InsertExercise(m->GetBreakExercise(MUSCLE_ARMS));
    EXPECT_TRUE(pause.IsPauseSequence());

    QVSequence full;
    for (int32_t id : {10, 11, 12, 13, 14}) full.InsertExercise(m->GetExerciseByIndex(id));
    full.InsertExercise(nullptr);
    EXPECT_TRUE(full.IsFilled());
    EXPECT_EQ(qvSequenceIds(&full), (std::vector<int32_t>{10, 11, 12, 13}));
    full.SetCurrentExerciseIndex(2);
    full.SetCurrentExerciseIndex(4);
    EXPECT_EQ(full.GetCurrentExerciseIndex(), 2);
    EXPECT_EQ(full.GetNextExercise()->GetID(), 13);
    EXPECT_EQ(full.GetPreviousExercise()->GetID(), 11);
    full.SetCurrentExerciseIndex(3);
    EXPECT_EQ(full.GetNextExercise(), nullptr);
    // A current index past the count answers null.
    one.SetCurrentExerciseIndex(2);
    EXPECT_EQ(one.GetCurrentExercise(), nullptr);
    EXPECT_EQ(one.GetPreviousExercise(), nullptr);
}

// Custom sessions: the expansion with breaks and the way back.
TEST_F(QVSessionTest, CustomSessionExpandsAndShrinks)
{
    QVExerciseManager* m = zu_singleton<QVExerciseManager>::getinstance();
    struct Row {
        const char* what;
        std::vector<int32_t> ids;       // stored through CreateSequence
        std::vector<int32_t> expanded;  // GetExerciseArray's ids
    } rows[] = {
        {"five arms", {10, 11, 12, 13, 14}, {10, 11, 12, 13, -4, 14}},
        {"arms chest arms", {10, 20, 21, 11}, {10, -4, 20, 21, -1, 11}},
        {"one", {30}, {30}},
        {"none", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVCustomSession c;
        EXPECT_EQ(c.GetID(), -1);
        c.Init(2);
        c.SetTitle("Morning");
        auto* in = new QVExerciseList();
        for (int32_t id : r.ids) in->add(m->GetExerciseByIndex(id));
        EXPECT_EQ(c.CreateSequence(in), 1);
        in->free();
        QVExerciseList* out = c.GetExerciseArray();
        std::vector<int32_t> got;
        for (int32_t i = 0; i < out->getnbcell(); ++i) got.push_back((*(*out)[i])->GetID());
        EXPECT_EQ(got, r.expanded);
        // Back through CreateSequence: the breaks drop out.
        QVCustomSession again;
        again.Init(3);
        again.CreateSequence(out);
        out->free();
        QVIdList* ids = again.GetExercisesIndexArray();
        std::vector<int32_t> back;
        for (int32_t i = 0; i < ids->getnbcell(); ++i) back.push_back(*(*ids)[i]);
        ids->free();
        EXPECT_EQ(back, r.ids);
        EXPECT_STREQ(c.GetTitle(), "Morning");
        EXPECT_EQ(c.GetID(), 2);
    }
}

// The custom session's limits: an empty list keeps the title, 50 ids at most,
// 63 bytes of title, breaks and null entries dropped, ReInit and Copy.
TEST_F(QVSessionTest, CustomSessionLimits)
{
    QVExerciseManager* m = zu_singleton<QVExerciseManager>::getinstance();
    QVCustomSession c;
    c.Init(0);
    c.SetTitle("Legs");
    auto* list = new QVExerciseList();
    EXPECT_EQ(c.CreateSequence(list), 1);
    EXPECT_EQ(c.GetExerciseCount(), 0);
    EXPECT_STREQ(c.GetTitle(), "Legs");

    for (int32_t i = 0; i < 60; ++i) list->add(m->GetExerciseByIndex(i % 2 ? 10 : -4));
    list->add(nullptr);
    for (int32_t i = 0; i < 60; ++i) list->add(m->GetExerciseByIndex(20));
    c.CreateSequence(list);
    list->free();
    EXPECT_EQ(c.GetExerciseCount(), kQVCustomSessionMaxExercises);
    EXPECT_EQ(c.m_aExercises[0], 10);
    EXPECT_EQ(c.m_aExercises[29], 10);
    EXPECT_EQ(c.m_aExercises[30], 20);

    const std::string longTitle(100, 't');
    c.SetTitle(longTitle.c_str());
    EXPECT_EQ(std::string(c.GetTitle()), longTitle.substr(0, 63));

    QVCustomSession copy;
    copy.Copy(c);
    EXPECT_EQ(copy.GetID(), 0);
    EXPECT_EQ(copy.GetExerciseCount(), 50);
    EXPECT_STREQ(copy.GetTitle(), c.GetTitle());
    EXPECT_EQ(copy.m_aExercises[49], 20);
    copy.ReInit();
    EXPECT_EQ(copy.GetID(), 0);
    EXPECT_EQ(copy.GetExerciseCount(), 0);
    EXPECT_STREQ(copy.GetTitle(), "");

    // A count out of range (a record from elsewhere) reads as 0 or 50.
    c.m_iExerciseCount = 1000;
    QVIdList* ids = c.GetExercisesIndexArray();
    EXPECT_EQ(ids->getnbcell(), 50);
    ids->free();
    c.m_iExerciseCount = -5;
    QVExerciseList* none = c.GetExerciseArray();
    EXPECT_EQ(none->getnbcell(), 0);
    none->free();
}

// A session made in place over used memory (on the stack, inside another
// record) starts with every id slot 0: the slots past the count are saved.
TEST_F(QVSessionTest, CustomSessionStartsWithEveryIdSlotClear)
{
    alignas(QVCustomSession) unsigned char place[sizeof(QVCustomSession)];
    for (unsigned char& b : place) b = 0xA5;
    QVCustomSession* c = ::new (static_cast<void*>(place)) QVCustomSession();
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_EQ(c->GetExerciseCount(), 0);
    EXPECT_STREQ(c->GetTitle(), "");
    for (int32_t i = 0; i < kQVCustomSessionMaxExercises; ++i) EXPECT_EQ(c->m_aExercises[i], 0) << i;
    c->~QVCustomSession();
}

}  // namespace
