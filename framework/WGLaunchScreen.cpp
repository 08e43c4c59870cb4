/*
 * Launch screen whose state here is the two-pictures flag: it starts at 1, and LoadBackgrounds
 * overwrites it with the caller's value as given.
 */
#include "WGLaunchScreen.h"

WGLaunchScreen::WGLaunchScreen() : m_iTwoPictures(1) {}
WGLaunchScreen::~WGLaunchScreen() {}
void WGLaunchScreen::LoadBackgrounds(const char*, int32_t twoPictures) { m_iTwoPictures = twoPictures; }
int32_t WGLaunchScreen::CreateAndStartTimer() { return 1; }
int32_t WGLaunchScreen::Update() { return 1; }
void WGLaunchScreen::ButtonPressed() {}
void WGLaunchScreen::NintendoTimerEndCallback(WGTimer*, void*) {}
void WGLaunchScreen::NintendoChangeScreenTimerEndCallback(WGTimer*, void*) {}
// Points to a string literal, so callers must not free or write it.
const char* WGLaunchScreen::GetLanguageCode(int32_t) { return "en"; }
