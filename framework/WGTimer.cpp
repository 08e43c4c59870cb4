/*
 * A timer's settings, times, callbacks and run state. Init leaves it stopped with the full
 * duration remaining; Start and Stop switch it without touching the times, while Reset and Restart
 * rewind it.
 */
#include "WGTimer.h"

#include "zu_sys.h"
#include "zu_xarray.h"

// The application's timer list and game speed (the application's, once it
// is merged in).
namespace {

zu_xarraytemplate<WGTimer*>* WGTimerList() { return nullptr; }
bool WGTimerAppExists() { return false; }
float WGTimerGameSpeed() { return 1.0f; }

}  // namespace

WGTimer::WGTimer()
{
    m_fSpeedFactor = 1.0f;
    m_iFollowGameSpeed = 1;
}

WGTimer::WGTimer(float duration, int loop, const char* name, int debugDisplay, WGTimerCallback duringCallback,
                 void* duringUserData, WGTimerCallback endCallback, void* endUserData)
{
    m_fSpeedFactor = 1.0f;
    m_fDuration = duration;
    // The time left starts at the full duration: 2.5 gives 2.5.
    m_fRemainingTime = duration;
    m_iLoop = loop;
    m_sName = name ? name : "";
    m_iDebugDisplay = debugDisplay;
    m_pDuringCallback = duringCallback;
    m_pDuringUserData = duringUserData;
    m_pEndCallback = endCallback;
    m_pEndUserData = endUserData;
}

WGTimer::~WGTimer() {}

void WGTimer::Init(float duration, int loop, int followGameSpeed, const char* name, int debugDisplay,
                   WGTimerCallback duringCallback, void* duringUserData, WGTimerCallback endCallback,
                   void* endUserData)
{
    // Prepares an existing timer for another use, clearing the flags and times a former run left.
    // The speed factor is not touched, so a changed one survives.
    m_fDuration = duration;
    m_iLoop = loop;
    m_iFollowGameSpeed = followGameSpeed;
    m_sName = name ? name : "";
    m_iDebugDisplay = debugDisplay;
    m_pDuringCallback = duringCallback;
    m_pDuringUserData = duringUserData;
    m_pEndCallback = endCallback;
    m_pEndUserData = endUserData;
    m_iRunning = 0;
    m_iPaused = 0;
    m_fRemainingTime = duration;
    m_fElapsedTime = 0.0f;
}

void WGTimer::Start()
{
    // Goes on from the time already left: a timer stopped with 3 of 5 remaining still has 3. A
    // pause is lifted too.
    m_iRunning = 1;
    m_iPaused = 0;
}

void WGTimer::Stop()
{
    m_iRunning = 0;
    m_iPaused = 0;
}

void WGTimer::Reset()
{
    m_iRunning = 0;
    m_fRemainingTime = m_fDuration;
    m_fElapsedTime = 0.0f;
    m_iPaused = 0;
}

void WGTimer::Restart()
{
    // Reset must come first, as it clears m_iRunning; the other order would leave the timer
    // stopped.
    Reset();
    m_iRunning = 1;
}

void WGTimer::SetPaused(int paused)
{
    // A stopped timer ignores this call, so it cannot be started in a paused state; Start clears
    // the flag as well.
    if (m_iRunning) m_iPaused = paused;
}

void WGTimer::SetName(const char* name) { m_sName = name ? name : ""; }

void WGTimer::Update() {}

void WGTimer_ResetStatics() {}
