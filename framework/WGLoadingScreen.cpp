/*
 * Loading screen state behind small accessors: an image position, a running flag, a symbol spacing
 * and a fixed array of font slots.
 */
#include "WGLoadingScreen.h"

// The redraw clock begins at a full period, not at zero.
WGLoadingScreen::WGLoadingScreen() : m_iRedrawClock(kRedrawPeriod) {}
WGLoadingScreen::~WGLoadingScreen() {}
int32_t WGLoadingScreen::LoadBackground(const char*) { return 0; }
int32_t WGLoadingScreen::LoadText(const char*, float, float, Color, int32_t, int32_t) { return 1; }
int32_t WGLoadingScreen::LoadImages(const char*, int32_t) { return 0; }
int32_t WGLoadingScreen::LoadFont(const char*, int32_t, int32_t, void*, int32_t, void*, int32_t) { return 0; }
void WGLoadingScreen::SetImagePosition(int32_t x, int32_t y) { m_iImageX = x; m_iImageY = y; }
int32_t WGLoadingScreen::Start() { return 0; }
// Clears the running flag alone; the image position and the fonts stay as they were.
void WGLoadingScreen::Stop() { m_iRunning = 0; }
int32_t WGLoadingScreen::Draw(const char*) { return 0; }
// Slots run from 0 to kFontSlots - 1. A slot of -1 or kFontSlots gives null instead of a read
// outside the array.
zu_font* WGLoadingScreen::GetFont(int32_t slot) { return slot >= 0 && slot < kFontSlots ? m_apFonts[slot] : nullptr; }
int32_t WGLoadingScreen::GetSymbolSpacing() { return m_iSymbolSpacing; }
int32_t WGLoadingScreen::LoadingCallback(const char*) { return 0; }
int32_t WGLoadingScreen::GetImageCount() { return 0; }
int32_t WGLoadingScreen::GetMessageCount() { return 0; }
WGLoadingScreen::Message* WGLoadingScreen::GetMessage(int32_t) { return nullptr; }
