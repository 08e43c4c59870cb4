// Plays one entry animation for a group of widgets: each widget added is
// moved between two points, resized between two sizes, faded between two
// alpha values, or turned and carried around a centre point, all driven by
// one shared progress value that runs from 0 to 1 at a set speed (progress
// per millisecond), linearly or along a sine ease.
//
// The menus set the progress type and speed, insert their widgets, Start,
// call Update every frame and poll IsAnimRunning to know when the group has
// arrived.
//
// Time: the linear progress runs on the frame's milliseconds times the
// application's game speed (so it stands still while the game is paused);
// the sine progress runs on the frame's milliseconds times the animation
// time factor, and keeps going in a pause.
//
// Decisions of this module:
// - A speed of 0.0 never ends a linear run; a sine run with the phase at
//   its start value 0 begins half-way (0.5). Start resets neither the
//   progress nor the phase.
// - A rotation record that turns its picture (m_bTurn) does so only when its
//   widget is a WGImage; any other widget's picture is left alone instead of
//   being written through as an image.
// - The records are made by the animator, side by side in blocks of its
//   own, and released by Clear and the destructor; a record a caller made
//   with new and put in the list is deleted there, as the list's records
//   always were. A caller never deletes a record itself.
// - A record looks its widget's class up once, and again when m_pWidget is
//   set to another widget.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class WGWidget;
class WGWidgetAnimator;

// What a record animates; any value above 2 is a rotation.
enum eAnimType : int32_t {
    ANIM_MOVE = 0,
    ANIM_SIZE = 1,
    ANIM_ALPHA = 2,
    ANIM_ROTATION = 3,
};

// How the shared progress runs; any other value leaves it where it is.
enum eAnimProgressType : int32_t {
    ANIM_PROGRESS_LINEAR = 0,
    ANIM_PROGRESS_SINE = 1,
};

// Called when a run ends, with the animator, 0 and the end user data.
typedef int32_t (*WGAnimatorEndCallback)(WGWidgetAnimator* animator, int32_t value, void* userData);

class WGWidgetAnimator : public WGAlloc {
public:
    // One animated widget; created zeroed except for the two alphas (255).
    struct AnimatedWidget : public WGAlloc {
        AnimatedWidget();

        WGWidget* m_pWidget;
        eAnimType m_eType;
        zu_vector2d m_vFromPos;
        zu_vector2d m_vToPos;
        zu_vector2d m_vFromSize;
        zu_vector2d m_vToSize;
        zu_vector2d m_vPivot;    // centre of a rotation's circle
        int32_t m_iAngle;        // engine angle units: the rotation reached
        int32_t m_iTotalAngle;   // engine angle units: the rotation at the end
        float m_fStartAngle;     // degrees
        int32_t m_bOrbit;        // carry the widget around m_vPivot
        int32_t m_bTurn;         // turn the widget's picture
        int32_t m_iFromAlpha;
        int32_t m_iToAlpha;
        // Kept by UpdateWidgets from frame to frame (a new record knows
        // nothing yet); with them the record fills two cache lines.
        // What m_pWidget's class allows (kept for the widget m_pClassOf
        // and looked up again when m_pWidget changes: a widget's class is
        // fixed for its life), and whether the orbit below is known.
        const WGWidget* m_pClassOf;
        int32_t m_iKnown;
        // The orbit's start turn and radius as last worked out, with the
        // bits of what they were worked out from (the widget's first place
        // and size, the pivot, two floats a word; the start angle): worked
        // out again when one of these changed.
        int32_t m_iOrbitTurn;
        uint64_t m_aOrbitFrom[3];
        uint32_t m_iOrbitFromStart;
        float m_fOrbitRadius;
    };

    WGWidgetAnimator();
    ~WGWidgetAnimator();

    // Adds a record (1). Movement: from and to positions, and the
    // animator's axis flags become animateX and animateY. Size: from and to
    // sizes. Other types store only the widget and the type. A widget whose
    // name equals (case counts) one already in the list adds nothing (1). A
    // null widget adds nothing and changes no flag (0).
    int32_t InsertWidget(WGWidget* widget, eAnimType type, zu_vector2d from, zu_vector2d to, int32_t animateX,
                         int32_t animateY);
    // Adds a record with the from and to alphas (1); positions and sizes
    // stay 0. Same name rule; a null widget adds nothing (0).
    int32_t InsertWidget(WGWidget* widget, eAnimType type, int32_t from, int32_t to);

    void SetAnimationProgressType(eAnimProgressType type) { m_eProgressType = type; }
    void SetAnimationSpeed(float speed) { m_fSpeed = speed; }
    // Runs forward from where the progress stands.
    void Start();
    // One forward step when running, else one backward step when reverting,
    // else nothing. Always 1.
    int32_t Update();
    int32_t IsAnimRunning() const;
    // Deletes every record; the animator stays usable.
    void Clear();

    int32_t GetRecordCount() { return m_pWidgets->getnbcell(); }
    // Record i of the list (null out of range). The records belong to the
    // animator: Clear and the destructor release them.
    AnimatedWidget* GetRecord(int32_t i);

    // Fields, in declared order.
    zu_xarraytemplate<AnimatedWidget*>* m_pWidgets;  // owned records, in insertion order
    float m_fSpeed;     // progress per millisecond
    float m_fProgress;  // 0 to 1
    float m_fPhase;     // sine phase, engine angle units, -2048 to 2048
    int32_t m_bRunning;
    int32_t m_bReverting;
    eAnimProgressType m_eProgressType;
    WGAnimatorEndCallback m_pEndCallback;
    void* m_pEndUserData;
    int32_t m_bAnimateX;
    int32_t m_bAnimateY;
    int32_t m_bLoop;

private:
    // A new record, made in the animator's blocks of records.
    AnimatedWidget* NewRecord();
    // Whether the record lies in one of the animator's blocks.
    bool OwnsRecord(const AnimatedWidget* record) const;
    int32_t HasWidgetNamed(const char* name);
    void UpdateCursor();
    void UpdateCursorRevert();
    void EndRun();
    void UpdateWidgets();

    // The records are made side by side, a block of the framework's heap
    // at a time, so that a frame reads them in order: the last block made
    // (each starts with the address of the one made before it) and the
    // room left in it. Released by Clear.
    void* m_pRecordBlocks;
    int32_t m_iRecordsLeft;
};
