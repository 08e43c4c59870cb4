// The coach's lip synchronisation: while the voice player says a recorded
// line (SoundVoiceBegin to SoundVoiceEnd), the two mouth objects of the
// coach's model (":MouthLeft", ":MouthRight" in its level-of-detail 0 scene)
// turn by small random rotations through their custom matrices, blending from
// the pose they hold to a new target every 40 ms of game time (0.025 of the
// blend a millisecond of the frame time times the game speed, so a speed of 0
// freezes the mouth); when the line ends the next target is identity and the
// mouth closes.
//
// A target is drawn as three integers r1, r2, r3 in [0, 256]; the left
// corner turns by the engine angles of (-5 + 5 r1 / 256, -10 + 10 r2 / 256,
// -10 + 20 r3 / 256) degrees, the right one by (0, half the second, 0).
//
// Before InitScn has found both mouth objects (and in every scene where the
// coach is not bound: the dance, the menus) Update does nothing.
#pragma once
#include <cstdint>

#include "WGSoundVoice.h"

class WGEntity;
class zu_obj3d;
struct zu_tmatrix;
struct zu_tquatern;

class QVLipSynch : public ISoundVoiceListener {
public:
    // The blend added per millisecond of scaled frame time.
    static constexpr float kBlendPerMs = 0.025f;

    QVLipSynch();
    void SoundVoiceBegin() override;
    void SoundVoiceEnd() override;
    ~QVLipSynch() override;

    // Binds to the entity's mouth objects (custom matrices inserted and set to
    // identity, the blend's start and target too, so the mouth rests until
    // the next target); 1, or 0 when its model, skin, level-0 scene or either
    // object is missing.
    int32_t InitScn(WGEntity* entity);
    // One frame of mouth movement; 1.
    int32_t Update();
    // Chooses the next pose (from the current one); 1.
    int32_t NewTarget();

    // The engine angles of a target for the draws r1, r2, r3 (each 0 to 256):
    // the left corner's three, and the right corner's second.
    static void TargetAngles(int32_t r1, int32_t r2, int32_t r3, int32_t left[3], int32_t* rightY);

    // Fields, in declared order.
    zu_obj3d* m_pMouthLeft;
    zu_tmatrix* m_pLeftFrom;
    zu_tmatrix* m_pLeftTo;
    zu_obj3d* m_pMouthRight;
    zu_tmatrix* m_pRightFrom;
    zu_tmatrix* m_pRightTo;
    float m_fBlend;
    int32_t m_bSpeaking;
    zu_tmatrix* m_pTargetLeft;
    zu_tmatrix* m_pTargetRight;
    zu_tquatern* m_pQuat;
};
