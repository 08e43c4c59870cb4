// The dance catalogue: the choreographies of "config/Workout/DanseChore" (an
// element tree of "Choregraphy" elements with "Movement" children), the
// current choreography and the current movement along the coach's dance
// animation.
//
// A choreography names the dance animation (one pass of "length" frames), the
// dancers' intro animation, the music base name (played as base + "_Intro",
// "_Loop" and "_Extro"), the lengths of those three parts in seconds and the
// sprite sets that hold the movements' hologram sprites. A movement gives its
// move id (several movements may share one; 0 and the last id, the number of
// movements minus one, are not danced for real), its hologram sprite and its
// start and stop frames on the timeline of an animation of "lengthanim"
// frames, scaled to the choreography's "length":
//   q = (v x L) / A in 32-bit integers (truncated toward zero), f = v x L / A
//   in single precision; the scaled frame is q + 1 when f - q >= 0.5, else q.
// A choreography whose "lengthanim" is 0 or below cannot be scaled and is
// skipped; so is a movement whose stop lies before its start or whose v x L
// does not fit 32 bits. Each skip leaves a console line; the rest loads.
// Texts longer than 511 characters are cut.
//
// ChangeCurrentMove makes current the first movement, in list order, whose
// scaled start <= frame < scaled stop (the stop is exclusive); when none
// holds the frame, move id and movement index are 0.
//
// Every query but those of the selection reads the current choreography;
// without one (none chosen yet, or the catalogue is empty) the numbers
// answer 0 and the texts are empty. Differences and sums of frames wrap in
// 32 bits.
//
// One instance (zu_singleton<QVDanceMusicManager>), made by main with the
// other managers or by its first user.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_string.h"
#include "zu_xarray.h"

class Movement : public WGAlloc {
public:
    Movement() : m_iIdMove(0), m_iStartFrame(0), m_iStop(0), m_iStopFrame(0), m_iFileLength(0), m_iNbFrame(0) {}

    // Fields, in declared order.
    int32_t m_iIdMove;        // "idMove"
    int32_t m_iStartFrame;    // "start", scaled
    int32_t m_iStop;          // "stop", as in the file
    int32_t m_iStopFrame;     // "stop", scaled
    int32_t m_iFileLength;    // "stop" - "start", as in the file
    int32_t m_iNbFrame;       // m_iStopFrame - m_iStartFrame
    zu_string m_sHologramSprite;  // "hologramSprite"
};

using QVMovementList = zu_xarraytemplate<Movement*>;

class Chore : public WGAlloc {
public:
    // Empty texts, length 0, the three music lengths 0.0, no movement.
    Chore();
    // Deletes the movements and their list.
    ~Chore();

    int32_t GetNbMovements() { return m_pMovements ? m_pMovements->getnbcell() : 0; }
    // Movement i, or null when out of range.
    Movement* GetMovement(int32_t i);

    // Fields, in declared order.
    zu_string m_sName;            // "name"
    int32_t m_iLength;            // "length": frames of one pass of the dance animation
    zu_string m_sSpriteSet;       // "spriteset"
    zu_string m_sSpriteSet2;      // "spriteset2", may be empty
    zu_string m_sAnim;            // "anim"
    zu_string m_sAnimIntro;       // "animIntro"
    zu_string m_sMusic;           // "music"
    float m_fLengthMusicIntro;    // "lengthMusicIntro", seconds
    float m_fLengthMusicLoop;     // "lengthMusicLoop"
    float m_fLengthMusicExtro;    // "lengthMusicExtro"
    QVMovementList* m_pMovements; // owned, with the movements
};

using QVChoreList = zu_xarraytemplate<Chore*>;

class QVDanceMusicManager : public zu_singleton<QVDanceMusicManager>, public WGAlloc {
public:
    // No choreography, move and movement 0, then LoadChoresFromXML("DanseChore").
    QVDanceMusicManager();
    // Deletes every choreography and the list.
    virtual ~QVDanceMusicManager();

    // Appends the choreographies of "config/Workout/" + name: 0 when the
    // file cannot be read (or its name leaves the disc root), else 1.
    int32_t LoadChoresFromXML(const char* name);
    // For 0 <= i < the number of choreographies: current choreography i, move
    // id and movement 0, returns 1. Otherwise 0 and nothing changes.
    int32_t SetCurrentChore(int32_t i);
    int32_t GetNbChores() { return m_pChores ? m_pChores->getnbcell() : 0; }
    // Choreography i, or null when out of range.
    Chore* GetChore(int32_t i);
    // The current choreography, or null.
    Chore* GetCurrentChore() { return GetChore(m_iCurrentChore); }

    const char* GetCurrentChoreAnimation();
    const char* GetCurrentChoreIntroAnimation();
    const char* GetCurrentChoreMusic();
    float GetLengthCurrentChoreMusicIntro();
    float GetLengthCurrentChoreMusicLoop();
    // The choreography's "length".
    int32_t GetCurrentChoreNbFrame();

    // The movement holding the frame becomes current (see above); returns 1.
    int32_t ChangeCurrentMove(int32_t frame);
    // The current move id.
    int32_t GetCurrentMoveIndex() { return m_iCurrentMove; }
    // 1 while the move id is neither 0 nor the last id (or above), else 0.
    int32_t IsDancingForReal();
    // The number of movements minus one.
    int32_t GetNumLastMoveInChore();
    // The sum of the scaled lengths of every movement of the current move id.
    int32_t GetCurrentMoveNbFrame();
    // The smallest scaled start among the movements from the second one on
    // that have the current move id, starting from the last movement's start
    // (the first movement is never examined).
    int32_t GetCurrentMoveStartFrame();
    // The current movement's scaled start and scaled length.
    int32_t GetCurrentHoloMoveStartFrame();
    int32_t GetCurrentHoloMoveNbFrame();
    // The hologram sprite of the current movement, and of the next one in the
    // list (the first after the last).
    const char* GetCurrentMoveSprite();
    const char* GetNextMoveSprite();
    // Loads the choreography's sprite set, then its second one unless empty,
    // into the current mini game's level (the sprite-set manager): 1, or 0
    // without a current choreography.
    int32_t LoadCorrespondingSpriteSet();

    // Fields, in declared order.
    int32_t m_iCurrentChore;     // -1 until one is chosen
    int32_t m_iCurrentMove;      // move id of the current movement
    int32_t m_iCurrentMovement;  // index of the current movement
    QVChoreList* m_pChores;      // owned, with the choreographies

    // The scaling of a file frame v from an animation of A frames to one of L
    // (above). 0 with *out unchanged when A is 0 or below or v x L does not
    // fit 32 bits.
    static int32_t ScaleFrame(int32_t v, int32_t L, int32_t A, int32_t* out);

private:
    Movement* CurrentMovement();
};

// Puts the catalogue back to program start (the single instance deleted).
void QVDanceMusicManager_ResetStatics();
