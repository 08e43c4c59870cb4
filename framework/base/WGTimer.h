// The framework's countdown in seconds.
//
// Every timer is in the application's timer list from its construction to
// its destruction, and the application advances them all once per frame in
// creation order, optionally scaled by the game speed. A timer calls its
// during callback on each frame it advanced without ending, and its end
// callback on the frame it ends; a looping one starts again at once.
// A callback may restart, stop, reinitialise or delete its own timer: the
// update does not touch the timer after calling it (the debug display's line
// of that frame is printed from copies taken before the call).
//
// Every field is set by the constructors, so a timer that is a member or a
// local starts as one made with new.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"

class WGTimer;
typedef void (*WGTimerCallback)(WGTimer* timer, void* userData);

class WGTimer : public WGAlloc {
public:
    WGTimer();
    WGTimer(float duration, int loop, const char* name, int debugDisplay, WGTimerCallback duringCallback,
            void* duringUserData, WGTimerCallback endCallback, void* endUserData);
    ~WGTimer();

    void Init(float duration, int loop, int followGameSpeed, const char* name, int debugDisplay,
              WGTimerCallback duringCallback, void* duringUserData, WGTimerCallback endCallback,
              void* endUserData);
    void Start();
    void Stop();
    void Reset();
    void Restart();
    void SetPaused(int paused);
    void Update();

    float GetRemainingTime() const { return m_fRemainingTime; }
    float GetElapsedTime() const { return m_fElapsedTime; }
    float GetDuration() const { return m_fDuration; }
    int IsRunning() const { return m_iRunning; }
    int IsPaused() const { return m_iPaused; }
    void SetName(const char* name);
    void SetSpeedFactor(float factor) { m_fSpeedFactor = factor; }

    int m_iPaused;
    int m_iRunning;
    float m_fRemainingTime;
    float m_fElapsedTime;
    WGTimerCallback m_pDuringCallback;
    void* m_pDuringUserData;
    WGTimerCallback m_pEndCallback;
    void* m_pEndUserData;
    float m_fDuration;
    int m_iLoop;
    int m_iFollowGameSpeed;
    float m_fSpeedFactor;
    zu_string m_sName;
    int m_iDebugDisplay;
};

// WGTimer keeps no globals or class statics; kept for the framework's reset.
void WGTimer_ResetStatics();
