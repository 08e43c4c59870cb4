/*
 * Stores and hands back the data of one exercise record. Init puts fields to their defaults, the
 * setters then overwrite them, and the text getters write into a buffer the caller supplies,
 * leaving a null one alone.
 */
#include "QVExercise.h"

#include "WGLocales.h"
#include "zu_singleton.h"
#include "zu_str.h"

QVExercise::QVExercise() { Init(0); }

void QVExercise::Init(int32_t id)
{
    m_iID = id;
    m_sNameID.clear();
    m_sDescription.clear();
    m_sDidac.clear();
    m_sIntro.clear();
    m_sCheersID.clear();
    m_sCorrec.clear();
    m_sTip.clear();
    m_szAnimationFile[0] = 0;
    m_eMuscleGroup = MUSCLE_BREAKS;
    m_iDifficulty = 0;
    m_bHasTutorial = 0;
    m_ePosition = POSITION_STANDING;
}

void QVExercise::GetDescription(char* out) const
{
    if (out) zu_str::copy(out, m_sDescription.getstrbuffer());
}

int32_t QVExercise::GetDidac(char* out, int32_t n) const
{
    // With the prefix "abc" and n 3 this builds "abc_3"; out keeps that text even when the result
    // is 0.
    if (!out) return 0;
    zu_str::copy(out, m_sDidac.getstrbuffer());
    zu_str::append(out, "_");
    char number[ZU_STR_SIZE];
    zu_str::inttodec(number, n);
    zu_str::append(out, number);
    // Without the localisation no text id is known.
    WGLocales* locales = zu_singleton<WGLocales>::getinstanceifexists();
    return locales ? locales->IsValidID(out) : 0;
}

void QVExercise::GetCheersID(char* out) const
{
    if (out) zu_str::copy(out, m_sCheersID.getstrbuffer());
}

void QVExercise::GetCorrecID(char* out) const
{
    if (out) zu_str::copy(out, m_sCorrec.getstrbuffer());
}

void QVExercise::GetTipID(char* out) const
{
    if (out) zu_str::copy(out, m_sTip.getstrbuffer());
}

void QVExercise::SetAnimationFile(const char* name)
{
    // n outlives the loop because it also places the terminator: a null name leaves it 0 and
    // empties the field, a 600-character name stops it at 511, the last byte.
    int32_t n = 0;
    if (name)
        for (; n < kQVAnimationFileSize - 1 && name[n]; ++n) m_szAnimationFile[n] = name[n];
    m_szAnimationFile[n] = 0;
}

void QVExercise::SetDifficulty(const char* word)
{
    if (!word) return;
    // A word's index is the value stored, so the order matters.
    static const char* const kQVExerciseDifficulties[] = {"Easy", "Medium", "Hard"};
    for (int32_t i = 0; i < 3; ++i)
        if (zu_str::cmpcase(word, kQVExerciseDifficulties[i]) == 0) m_iDifficulty = i;
}
