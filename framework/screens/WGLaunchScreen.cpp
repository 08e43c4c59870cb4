/*
 * Runs a timed sequence of full-screen pictures, with two timers feeding one per-frame Update. The
 * launch timer's elapsed and remaining times choose between fade-in, steady display and fade-out,
 * while the change timer's end callback swaps the shown picture in between. LoadBackgrounds and
 * CreateAndStartTimer come before the first Update, which answers non-zero once the launch timer's
 * end callback has set the finished flag.
 */
#include "WGLaunchScreen.h"

#include "WGContext.h"
#include "WGDiscNames.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_string.h"

namespace {

// 2D blend modes of the screen's bitmap drawing.
constexpr int32_t kModeModulate = 1;
constexpr int32_t kLaunchScreenModeAlphaBlend = 10;
constexpr int32_t kConsoleLanguageOption = 65;
constexpr const char* kPictureA = "bitmaps/strapA_";
constexpr const char* kPictureB = "bitmaps/strapB_";

// A start-up picture fitted to the screen; null when it does not load.
zu_bitmap* loadPicture(const char* prefix, const char* resolution)
{
    // Resolution "640" with language code "en" gives bitmaps/strapA_640_en.bpk.
    zu_string name(prefix);
    name.append(resolution);
    name.append("_");
    name.append(WGLaunchScreen::GetLanguageCode(zu_driver::extgetint(kConsoleLanguageOption)));
    name.append(".bpk");
    zu_bitmap* picture = WGUtils::LoadBitmap(name.getstrbuffer(), nullptr, 1);
    if (picture) picture->changesize(zu_screen::getsizex(), zu_screen::getsizey());
    return picture;
}

// A null picture draws nothing, so the frame stays as cleared. The level goes equally into the
// last three arguments, which darkens the picture without tinting it.
void draw(zu_bitmap* picture, int32_t mode, int32_t level)
{
    if (picture) zu_screen::drawbitmap(0, 0, picture, mode, 255, level, level, level);
}

// The brightness of a fade: 255 over the whole fade time.
int32_t fadeLevel(float seconds)
{
    // At 0.1 s the level is 255 * 0.1 / 0.5 = 51. The clamp below covers times outside the fade,
    // such as a remaining time that has dropped under zero.
    const int32_t level = zu_ftoi(255.0f * seconds / WGLaunchScreen::kFadeTime);
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

}  // namespace

const char* WGLaunchScreen::GetLanguageCode(int32_t language)
{
    constexpr int32_t count = int32_t(sizeof(WGDisc::kStrapLanguages) / sizeof(WGDisc::kStrapLanguages[0]));
    return language >= 0 && language < count ? WGDisc::kStrapLanguages[language] : "en";
}

WGLaunchScreen::WGLaunchScreen() : m_iShowingA(0), m_iTwoPictures(1)
{
    const float speed = WGContext_GetGameSpeed();
    // Game speed 2 gives factor 0.5; a zero or negative speed falls back to 1, which also avoids
    // dividing by zero.
    const float factor = speed > 0.0f ? 1.0f / speed : 1.0f;
    m_pLaunchTimer = new WGTimer();
    m_pLaunchTimer->SetSpeedFactor(factor);
    m_pChangeScreenTimer = new WGTimer();
    m_pChangeScreenTimer->SetSpeedFactor(factor);
    m_pWatchdog = new zu_drivermodal("WGLaunchScreen");
}

WGLaunchScreen::~WGLaunchScreen()
{
    delete m_pLaunchTimer;
    delete m_pChangeScreenTimer;
    m_pLaunchTimer = m_pChangeScreenTimer = nullptr;
    if (m_pPictureA) m_pPictureA->free();
    if (m_pPictureB) m_pPictureB->free();
    // The shown picture is an alias of A or B, so it is cleared but not freed itself.
    m_pPictureA = m_pPictureB = m_pShownPicture = nullptr;
    delete m_pWatchdog;
    m_pWatchdog = nullptr;
}

void WGLaunchScreen::LoadBackgrounds(const char* resolution, int32_t twoPictures)
{
    m_iTwoPictures = twoPictures;
    if (!resolution) return;
    m_pPictureA = loadPicture(kPictureA, resolution);
    // B is tried only after A has loaded, so B is never loaded without A.
    if (m_pPictureA && m_iTwoPictures) m_pPictureB = loadPicture(kPictureB, resolution);
}

int32_t WGLaunchScreen::CreateAndStartTimer()
{
    m_pLaunchTimer->Init(kLaunchTime, 0, 0, "LaunchTimer", 0, nullptr, nullptr, NintendoTimerEndCallback, this);
    m_pLaunchTimer->Start();
    // This timer is set up but not started: Update starts it once the fade-in is over. Both timers
    // carry this screen as callback data, so it has to outlive them.
    m_pChangeScreenTimer->Init(kChangeScreenTime, 1, 0, "ChangeScreenTimer", 0, nullptr, nullptr,
                               NintendoChangeScreenTimerEndCallback, this);
    m_iFrameCount = 0;
    return 1;
}

int32_t WGLaunchScreen::Update()
{
    zu_screen::clear();
    if (m_iFrameCount < kBlackFrames) {
        // The black frames call Start but not the timer's Update, so the fade-in begins only after
        // them.
        m_pLaunchTimer->Start();
        ++m_iFrameCount;
    } else {
        m_pLaunchTimer->Update();
        if (m_pChangeScreenTimer->IsRunning()) m_pChangeScreenTimer->Update();
        const float elapsed = m_pLaunchTimer->GetElapsedTime();
        const float remaining = m_pLaunchTimer->GetRemainingTime();
        if (elapsed <= kFadeTime) {
            draw(m_pPictureA, kModeModulate, fadeLevel(elapsed));
            m_pShownPicture = m_pPictureA;
            m_iShowingA = 1;
        } else if (remaining <= kFadeTime) {
            // Stopping the swaps keeps one picture, whichever was showing, through the whole
            // fade-out.
            if (m_pChangeScreenTimer->IsRunning()) m_pChangeScreenTimer->Stop();
            draw(m_pShownPicture, kModeModulate, fadeLevel(remaining));
        } else {
            // The swaps start after the 0.5 s fade-in, so a fourth could come no sooner than 0.5 +
            // 4 * 5.01 = 20.54 s, when the fade-out, due at 20.5 s, has already stopped them.
            if (!m_pChangeScreenTimer->IsRunning()) m_pChangeScreenTimer->Start();
            draw(m_pShownPicture, kLaunchScreenModeAlphaBlend, 255);
        }
    }
    zu_screen::flush();
    // Headless, a clock that never moves would keep the screen for ever.
    if (m_pWatchdog) m_pWatchdog->round();
    return m_iFinished;
}

void WGLaunchScreen::ButtonPressed()
{
    // Both times are moved together because Update tests elapsed first: 20.5 s keeps it out of the
    // fade-in branch, and 0.5 s remaining leads it into the fade-out.
    m_pLaunchTimer->m_fRemainingTime = kFadeTime;
    m_pLaunchTimer->m_fElapsedTime = kLaunchTime - kFadeTime;
    m_pChangeScreenTimer->Stop();
}

void WGLaunchScreen::NintendoTimerEndCallback(WGTimer* timer, void* data)
{
    auto* screen = static_cast<WGLaunchScreen*>(data);
    if (screen) screen->m_iFinished = 1;
    if (timer) timer->Stop();
}

void WGLaunchScreen::NintendoChangeScreenTimerEndCallback(WGTimer*, void* data)
{
    auto* screen = static_cast<WGLaunchScreen*>(data);
    if (!screen) return;
    // With two pictures the flag flips on each call, A to B and back; with one, the else branch
    // picks A again.
    if (screen->m_iShowingA && screen->m_iTwoPictures) {
        screen->m_iShowingA = 0;
        screen->m_pShownPicture = screen->m_pPictureB;
    } else {
        screen->m_iShowingA = 1;
        screen->m_pShownPicture = screen->m_pPictureA;
    }
}
