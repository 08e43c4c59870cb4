/*
 * Counts a duration down in seconds and reports through two callbacks, one for the frames in
 * between and one for the end. Construction enters the timer in the context's list by its address
 * and destruction takes it out. A new or freshly initialised timer is stopped; Start or Restart
 * sets it going, and Update then moves the remaining and the elapsed time by the same step.
 */
#include "WGTimer.h"

#include "WGContext.h"
#include "WGDebug.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

void WGTimerPrint(const zu_string& name, float remaining, float duration)
{
    zu_singleton<WGDebug>::getinstance()->Print("Timer \"%s\": %f / %f", name.getstrbuffer(),
                                                 double(remaining < 0.0f ? 0.0f : remaining), double(duration));
}

}  // namespace

// Follows the game speed until Init says otherwise, unlike the constructor below. The duration is
// 0 here, so a timer started without Init ends on its first update.
WGTimer::WGTimer()
    : m_iPaused(0),
      m_iRunning(0),
      m_fRemainingTime(0.0f),
      m_fElapsedTime(0.0f),
      m_pDuringCallback(nullptr),
      m_pDuringUserData(nullptr),
      m_pEndCallback(nullptr),
      m_pEndUserData(nullptr),
      m_fDuration(0.0f),
      m_iLoop(0),
      m_iFollowGameSpeed(1),
      m_fSpeedFactor(1.0f),
      m_iDebugDisplay(0)
{
    WGContext_AddTimer(this);
}

WGTimer::WGTimer(float duration, int loop, const char* name, int debugDisplay, WGTimerCallback duringCallback,
                 void* duringUserData, WGTimerCallback endCallback, void* endUserData)
    : m_iPaused(0),
      m_iRunning(0),
      m_fRemainingTime(duration),
      m_fElapsedTime(0.0f),
      m_pDuringCallback(duringCallback),
      m_pDuringUserData(duringUserData),
      m_pEndCallback(endCallback),
      m_pEndUserData(endUserData),
      m_fDuration(duration),
      m_iLoop(loop),
      m_iFollowGameSpeed(0),
      m_fSpeedFactor(1.0f),
      m_sName(name ? name : ""),
      m_iDebugDisplay(debugDisplay)
{
    WGContext_AddTimer(this);
}

WGTimer::~WGTimer()
{
    WGContext_RemoveTimer(this);
}

void WGTimer::Init(float duration, int loop, int followGameSpeed, const char* name, int debugDisplay,
                   WGTimerCallback duringCallback, void* duringUserData, WGTimerCallback endCallback,
                   void* endUserData)
{
    // m_fSpeedFactor is not among the values set here: a factor given earlier with SetSpeedFactor
    // stays in force.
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
    // The times are left alone, so after Stop the countdown goes on from where it was. After a
    // timer has run out the remaining time is 0, and Start alone makes the next update end it
    // again; Restart gives it the full duration.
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
    Reset();
    m_iRunning = 1;
}

void WGTimer::SetPaused(int paused)
{
    // A stopped timer ignores the call, so a pause cannot be prepared before Start.
    if (m_iRunning) m_iPaused = paused;
}

void WGTimer::SetName(const char* name) { m_sName = name ? name : ""; }

void WGTimer::Update()
{
    if (!WGContext_HasApp()) return;
    if (m_iRunning == 1 && m_iPaused == 0) {
        const float speed = WGContext_GetGameSpeed();
        const float ms = float(zu_sys::gettimer());
        float d = 0.0f;
        // The timer value counts as milliseconds. With 16 ms, a factor of 1 and a game speed of
        // 0.5, a following timer loses 0.008 s and the other kind 0.016 s. A game speed of 0 holds
        // both kinds still, though the during callback is still called.
        if (m_iFollowGameSpeed == 1) d = m_fSpeedFactor * (speed * ms) / 1000.0f;
        else if (speed != 0.0f) d = m_fSpeedFactor * ms / 1000.0f;
        m_fRemainingTime -= d;
        m_fElapsedTime += d;
        // The callback is only chosen here and called once the state is settled, so a Restart or
        // Stop made inside it is not overwritten.
        WGTimerCallback callback = nullptr;
        void* userData = nullptr;
        if (m_fRemainingTime <= 0.0f) {
            m_fRemainingTime = 0.0f;
            m_fElapsedTime = m_fDuration;
            // Only the value 1 loops. Time past the end is dropped: with 0.010 s left and a step
            // of 0.016 s, the next round still begins at the full duration.
            if (m_iLoop == 1) {
                m_iRunning = 1;
                m_fRemainingTime = m_fDuration;
                m_fElapsedTime = 0.0f;
                m_iPaused = 0;
            } else {
                m_iRunning = 0;
            }
            callback = m_pEndCallback;
            userData = m_pEndUserData;
        } else {
            callback = m_pDuringCallback;
            userData = m_pDuringUserData;
        }
        if (callback) {
            // The callback may delete this timer: the debug line is printed
            // from copies, and nothing of the timer is touched afterwards.
            if (m_iDebugDisplay == 1) {
                const zu_string name(m_sName);
                const float remaining = m_fRemainingTime;
                const float duration = m_fDuration;
                callback(this, userData);
                WGTimerPrint(name, remaining, duration);
            } else {
                callback(this, userData);
            }
            return;
        }
    }
    // Reached when no callback was called, which includes stopped and paused timers: they print
    // their line too.
    if (m_iDebugDisplay == 1) WGTimerPrint(m_sName, m_fRemainingTime, m_fDuration);
}

void WGTimer_ResetStatics() {}
