// One exercise of the catalogue (QVExerciseManager.h): its text ids, the base
// name of its animation files, its muscle group, type, difficulty, body
// position and the flags telling which extra animations exist.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"

// Muscle groups; the catalogue files groups 0-6, 8 and 9 by type, 7 in the
// cardio list, 11 (the fixed breaks, the default of a new record) in the
// break list, 10 and any other value in no list.
enum eMuscleGroup : int32_t {
    MUSCLE_SHOULDERS = 0,
    MUSCLE_ARMS = 1,
    MUSCLE_WAIST = 2,
    MUSCLE_CHEST = 3,
    MUSCLE_THIGHS = 4,
    MUSCLE_BUTTOCKS = 5,
    MUSCLE_ABDOMINALS = 6,
    MUSCLE_CARDIO = 7,
    MUSCLE_BACK = 8,
    MUSCLE_CALVES = 9,
    MUSCLE_NONE = 10,
    MUSCLE_BREAKS = 11,
};

// 0 and 1 are cyclic exercises; 2 the fixed breaks; 3 has no transitions.
enum eExerciseType : int32_t {
    EXERCISE_STRENGTHENING = 0,
    EXERCISE_CARDIO = 1,
    EXERCISE_BREAK = 2,
    EXERCISE_STRETCHING = 3,
};

enum ePosition : int32_t {
    POSITION_FLOOR = 0,
    POSITION_STANDING = 1,
    POSITION_STEPS = 2,
};

// Size of the animation name's buffer (at most 511 characters).
constexpr int32_t kQVAnimationFileSize = 512;

class QVExercise : public WGAlloc {
public:
    QVExercise();  // id 0, the defaults of Init
    // The id; every text id and the animation name empty, muscle group 11,
    // difficulty 0, no tutorial, standing. Type and transitions stay.
    void Init(int32_t id);

    int32_t GetID() const { return m_iID; }
    void SetNameID(const zu_string& id) { m_sNameID.copy(id); }
    char* GetNameID() { return m_sNameID.getstrbuffer(); }
    void SetDescription(const zu_string& id) { m_sDescription.copy(id); }
    // out: a buffer of 512 bytes.
    void GetDescription(char* out) const;
    void SetDidac(const zu_string& prefix) { m_sDidac.copy(prefix); }
    // Writes prefix + "_" + n into out (512 bytes) and returns 1 when the
    // localisation knows that text id, else 0.
    int32_t GetDidac(char* out, int32_t n) const;
    void SetIntro(const zu_string& id) { m_sIntro.copy(id); }
    void SetCheersID(const zu_string& id) { m_sCheersID.copy(id); }
    void GetCheersID(char* out) const;
    void SetCorrec(const zu_string& id) { m_sCorrec.copy(id); }
    void GetCorrecID(char* out) const;
    void SetTip(const zu_string& id) { m_sTip.copy(id); }
    void GetTipID(char* out) const;
    // A copy of at most 511 characters.
    void SetAnimationFile(const char* name);
    char* GetAnimationFile() { return m_szAnimationFile; }
    void SetMuscleGroup(eMuscleGroup group) { m_eMuscleGroup = group; }
    eMuscleGroup GetMuscleGroup() const { return m_eMuscleGroup; }
    void SetType(eExerciseType type) { m_eType = type; }
    eExerciseType GetType() const { return m_eType; }
    void SetPosition(ePosition position) { m_ePosition = position; }
    ePosition GetPosition() const { return m_ePosition; }
    bool GetHasMoving() const { return m_ePosition == POSITION_STEPS; }
    // "Easy" 0, "Medium" 1, "Hard" 2 in any letter case; any other text
    // leaves the difficulty as it is.
    void SetDifficulty(const char* word);
    int32_t GetDifficulty() const { return m_iDifficulty; }
    void SetHasTutorial(uint8_t has) { m_bHasTutorial = has; }
    uint8_t GetHasTutorial() const { return m_bHasTutorial; }
    void SetHasTransitions(uint8_t has) { m_bHasTransitions = has; }
    int32_t GetHasTransitions() const { return m_bHasTransitions; }

    // Fields, in declared order.
    int32_t m_iID;
    zu_string m_sNameID;
    zu_string m_sDescription;
    zu_string m_sDidac;
    zu_string m_sIntro;
    zu_string m_sCheersID;
    zu_string m_sCorrec;
    zu_string m_sTip;
    char m_szAnimationFile[kQVAnimationFileSize];
    eMuscleGroup m_eMuscleGroup;
    eExerciseType m_eType;
    int32_t m_iDifficulty;
    uint8_t m_bHasTutorial;
    ePosition m_ePosition;
    int32_t m_bHasTransitions;  // holds an 8-bit value
};
