/*
 * Builds a workout session as a list of sequences and walks through it.
 * CreateSessionFromExercisesList throws away the old session and lays out a warm-up, the listed
 * exercises in runs of one muscle group with a break after each run, and closing stretches. The
 * manager owns the sequences through the pointers in m_pSequences. The next and previous getters
 * start from the current sequence and its own index, and move neither.
 */
#include "QVSessionManager.h"

void QVSessionManager_ResetStatics() { zu_singleton<QVSessionManager>::deleteinstance(); }

QVSessionManager::QVSessionManager() : m_iCurrentSequence(0), m_pSequences(new zu_xarraytemplate<QVSequence*>()) {}

QVSessionManager::~QVSessionManager()
{
    DeleteAllSequences();
    if (m_pSequences) m_pSequences->free();
    m_pSequences = nullptr;
}

int32_t QVSessionManager::DeleteAllSequences()
{
    if (m_pSequences) {
        const int32_t n = m_pSequences->getnbcell();
        // The array holds plain pointers, so each sequence must be deleted before removeall drops
        // the last reference to it.
        for (int32_t i = 0; i < n; ++i) delete *(*m_pSequences)[i];
        m_pSequences->removeall();
    }
    // The old index could lie beyond the end of the next session.
    m_iCurrentSequence = 0;
    return 1;
}

QVSequence* QVSessionManager::AppendSequence()
{
    QVSequence* s = new QVSequence;
    m_pSequences->add(s);
    return s;
}

int32_t QVSessionManager::CreateSessionFromExercisesList(QVIdList* ids)
{
    DeleteAllSequences();
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    if (!catalogue) return 1;

    // The groups the cooling-down stretches, in the order the list works them.
    QVIdList* groups = new QVIdList();

    AppendSequence()->ChooseWarmUpExercises();
    // A break gets a sequence to itself, which is the form IsPauseSequence recognises.
    AppendSequence()->InsertExercise(catalogue->GetBreakExercise(MUSCLE_CARDIO));

    int32_t prev = MUSCLE_BREAKS;  // no group yet
    int32_t run = 0;
    bool started = false;  // a run holds an exercise
    const int32_t n = ids ? ids->getnbcell() : 0;
    for (int32_t i = 0; i < n; ++i) {
        QVExercise* e = catalogue->GetExerciseByIndex(*(*ids)[i]);
        if (!e) continue;
        const int32_t g = e->GetMuscleGroup();
        // A new run starts when the group changes or the sequence is full. Five exercises of one
        // group give a sequence of four, a break, a sequence of one and the final break.
        if (g != prev || run == kQVSequenceSize) {
            // A run split only because it was full does not add its group again. A group that
            // returns after another one is added again and gets a second stretch.
            if (e->GetType() != EXERCISE_STRETCHING && g != prev) groups->add(g);
            // The break belongs to the group just finished, hence prev and not g. The first run
            // has none, as the warm-up's break already precedes it.
            if (started) AppendSequence()->InsertExercise(catalogue->GetBreakExercise(eMuscleGroup(prev)));
            AppendSequence();
            run = 0;
        }
        (*(*m_pSequences)[m_pSequences->getnbcell() - 1])->InsertExercise(e);
        started = true;
        prev = g;
        ++run;
    }
    AppendSequence()->InsertExercise(catalogue->GetBreakExercise(eMuscleGroup(prev)));

    const int32_t ng = groups->getnbcell();
    // No cooling down when the first group noted is cardio.
    if (ng > 0 && *(*groups)[0] != MUSCLE_CARDIO) {
        QVSequence* cooling = nullptr;  // made with its first stretch
        for (int32_t k = 0; k < ng; ++k) {
            const int32_t h = *(*groups)[k];
            QVIdList* stretches = h == MUSCLE_CARDIO
                                      ? catalogue->GetCardioArray()
                                      : catalogue->GetExerciseArrayByGroupAndType(eMuscleGroup(h), EXERCISE_STRETCHING);
            QVExercise* stretch = stretches && stretches->getnbcell() > 0
                                      ? catalogue->GetExerciseByIndex(*(*stretches)[0])
                                      : nullptr;
            if (!stretch) continue;  // a group without a stretch
            // Made only once there is a stretch to hold, so no empty sequence is left behind; a
            // fifth stretch opens another one.
            if (!cooling || cooling->IsFilled()) cooling = AppendSequence();
            cooling->InsertExercise(stretch);
        }
    }
    groups->free();
    return 1;
}

int32_t QVSessionManager::GetSequenceCount() { return m_pSequences ? m_pSequences->getnbcell() : 0; }

QVSequence* QVSessionManager::GetSequenceByIndex(int32_t i)
{
    if (!m_pSequences || i < 0 || i >= m_pSequences->getnbcell()) return nullptr;
    return *(*m_pSequences)[i];
}

QVSequence* QVSessionManager::GetCurrentSequence() { return GetSequenceByIndex(m_iCurrentSequence); }

int32_t QVSessionManager::SetCurrentSequenceIndex(int32_t i)
{
    // Stored unchecked; an index outside the list makes GetCurrentSequence return null.
    m_iCurrentSequence = i;
    return 1;
}

QVExercise* QVSessionManager::GetNextExercise()
{
    QVSequence* current = GetCurrentSequence();
    if (!current) return nullptr;
    if (QVExercise* e = current->GetNextExercise()) return e;
    // Past the end of a sequence comes the first entry of the following one, which may be a break.
    if (m_iCurrentSequence < GetSequenceCount() - 1) return GetSequenceByIndex(m_iCurrentSequence + 1)->GetFirstExercise();
    return nullptr;
}

QVExercise* QVSessionManager::GetPreviousExercise()
{
    QVSequence* current = GetCurrentSequence();
    if (!current) return nullptr;
    if (QVExercise* e = current->GetPreviousExercise()) return e;
    // Gives the exercise at the earlier sequence's own current index, not necessarily its last.
    if (m_iCurrentSequence > 0) return GetSequenceByIndex(m_iCurrentSequence - 1)->GetCurrentExercise();
    return nullptr;
}

QVExercise* QVSessionManager::GetIemeExercise(int32_t i)
{
    if (i < 0) return nullptr;
    const int32_t n = GetSequenceCount();
    for (int32_t k = 0; k < n; ++k) {
        QVSequence* s = GetSequenceByIndex(k);
        const int32_t count = s->GetExerciseCnt();
        if (i < count) return s->GetExerciseByIndex(i);
        // Makes i relative to the next sequence. With counts 3, 1 and 4, i = 5 becomes 2, then 1:
        // the second exercise of the third sequence. Breaks are counted too.
        i -= count;
    }
    return nullptr;
}
