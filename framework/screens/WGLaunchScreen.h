// The start-up reminder screen: three black frames, picture A fading in over
// half a second, pictures A and B alternating every 5.01 s when there are
// two, and a half-second fade-out at the end of 21 s (or 0.5 s after an
// accepted button press). It draws straight into the 2D frame buffer and
// presents one frame per Update; the application's start-up loop calls
// Update until it answers non-zero.
//
// Headless, the loop counts its frames as the driver's modal rounds (the
// host's watchdog), so a run whose clock never moves cannot spin for ever.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

class WGTimer;
class zu_bitmap;
class zu_drivermodal;

class WGLaunchScreen : public WGAlloc {
public:
    WGLaunchScreen();
    virtual ~WGLaunchScreen();

    void LoadBackgrounds(const char* resolution, int32_t twoPictures);
    int32_t CreateAndStartTimer();
    int32_t Update();
    void ButtonPressed();

    static void NintendoTimerEndCallback(WGTimer* timer, void* data);
    static void NintendoChangeScreenTimerEndCallback(WGTimer* timer, void* data);

    // The language code of the pictures' names for a console language
    // (driver option 65): "jp", "en", "ge", ... ; "en" for any other value.
    static const char* GetLanguageCode(int32_t language);

    zu_bitmap* GetPictureA() { return m_pPictureA; }
    zu_bitmap* GetPictureB() { return m_pPictureB; }
    zu_bitmap* GetShownPicture() { return m_pShownPicture; }
    WGTimer* GetLaunchTimer() { return m_pLaunchTimer; }
    WGTimer* GetChangeScreenTimer() { return m_pChangeScreenTimer; }
    int32_t IsFinished() const { return m_iFinished; }
    int32_t IsShowingA() const { return m_iShowingA; }

    static constexpr float kLaunchTime = 21.0f;
    static constexpr float kChangeScreenTime = 5.01f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr int32_t kBlackFrames = 3;

private:
    zu_bitmap* m_pPictureA;
    zu_bitmap* m_pPictureB;
    zu_bitmap* m_pShownPicture;
    WGTimer* m_pLaunchTimer;
    WGTimer* m_pChangeScreenTimer;
    int32_t m_iFrameCount;
    int32_t m_iFinished;
    int32_t m_iShowingA;
    int32_t m_iTwoPictures;
    zu_drivermodal* m_pWatchdog;
};
