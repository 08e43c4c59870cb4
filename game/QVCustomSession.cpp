/*
 * Holds a player's session as catalogue ids and rebuilds the playable list from them on demand.
 * CreateSequence reduces a list to its ids, dropping breaks, and GetExerciseArray looks the ids up
 * again and works out where breaks belong.
 */
#include "QVCustomSession.h"

#include <cstring>

#include "QVSequence.h"

QVCustomSession::QVCustomSession()
{
    // The id slots past the count are saved with the record: a session made
    // on the stack or inside another object starts with them all 0.
    std::memset(m_aExercises, 0, sizeof(m_aExercises));
    Init(-1);
}

void QVCustomSession::Init(int32_t id)
{
    m_iID = id;
    ReInit();
}

void QVCustomSession::ReInit()
{
    // The id slots keep their old contents; the zero count alone marks them unused.
    m_iExerciseCount = 0;
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
}

void QVCustomSession::SetTitle(const char* text)
{
    int32_t n = 0;
    if (text)
        for (; n < kQVCustomSessionTitleSize - 1 && text[n]; ++n) m_szTitle[n] = text[n];
    // A null text gives an empty title, and n is at most 63, so the terminator fits.
    m_szTitle[n] = 0;
}

int32_t QVCustomSession::UsedCount() const
{
    if (m_iExerciseCount < 0) return 0;
    return m_iExerciseCount > kQVCustomSessionMaxExercises ? kQVCustomSessionMaxExercises : m_iExerciseCount;
}

int32_t QVCustomSession::CreateSequence(QVExerciseList* exercises)
{
    m_iExerciseCount = 0;
    const int32_t n = exercises ? exercises->getnbcell() : 0;
    for (int32_t i = 0; i < n && m_iExerciseCount < kQVCustomSessionMaxExercises; ++i) {
        QVExercise* e = *(*exercises)[i];
        if (e && e->GetID() >= 0) m_aExercises[m_iExerciseCount++] = e->GetID();
    }
    return 1;
}

QVExerciseList* QVCustomSession::GetExerciseArray()
{
    QVExerciseList* out = new QVExerciseList();
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    if (!catalogue) return out;
    const int32_t n = UsedCount();
    int32_t group = 0;
    int32_t run = 0;
    bool started = false;
    for (int32_t i = 0; i < n; ++i) {
        QVExercise* e = catalogue->GetExerciseByIndex(m_aExercises[i]);
        if (!e) continue;
        // The first record found sets the group, so no break opens the list.
        if (!started) {
            group = e->GetMuscleGroup();
            started = true;
        }
        // Six exercises of one group, then one of another, give four exercises, a break, two
        // exercises, a break and the last one.
        if (e->GetMuscleGroup() == group && run != kQVSequenceSize) {
            out->add(e);
            ++run;
        } else {
            // The break is that of the group just finished, so group changes only after this
            // look-up.
            if (QVExercise* pause = catalogue->GetBreakExercise(eMuscleGroup(group))) out->add(pause);
            out->add(e);
            run = 1;
            group = e->GetMuscleGroup();
        }
    }
    return out;
}

QVIdList* QVCustomSession::GetExercisesIndexArray()
{
    QVIdList* out = new QVIdList();
    const int32_t n = UsedCount();
    // Ids are not looked up here, so one without a record is still listed, unlike in
    // GetExerciseArray.
    for (int32_t i = 0; i < n; ++i) out->add(m_aExercises[i]);
    return out;
}

void QVCustomSession::Copy(const QVCustomSession& other)
{
    m_iID = other.m_iID;
    m_iExerciseCount = other.m_iExerciseCount;
    std::memcpy(m_szTitle, other.m_szTitle, sizeof(m_szTitle));
    std::memcpy(m_aExercises, other.m_aExercises, sizeof(m_aExercises));
}
