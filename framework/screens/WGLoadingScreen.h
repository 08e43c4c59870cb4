// The loading screen: a background, an animated picture and localised
// messages drawn straight into the 2D frame buffer while a level loads. It is
// the engine's load-progress callback, and every key-file read and loading
// step of a mini game calls Draw; Draw redraws at most every 100 ms of frame
// time while the screen runs (between Start and Stop) and advances the
// animation one picture per redraw.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGColor.h"
#include "zu_xarray.h"

class zu_bitmap;
class zu_font;

class WGLoadingScreen : public WGAlloc {
public:
    struct Message {
        const char* m_pTextId;
        char16_t m_aText[512];
        float m_fX;
        float m_fY;
        Color m_Color;
        int32_t m_iWrapWidth;
        int32_t m_iTextOption;
    };

    static constexpr int32_t kFontSlots = 5;
    static constexpr int32_t kRedrawPeriod = 100;  // milliseconds

    WGLoadingScreen();
    virtual ~WGLoadingScreen();
    virtual int32_t LoadBackground(const char* file);
    virtual int32_t LoadText(const char* textId, float x, float y, Color color, int32_t wrapWidth,
                             int32_t textOption);
    virtual int32_t LoadImages(const char* name, int32_t count);
    virtual int32_t LoadFont(const char* name, int32_t slot, int32_t symbolSpacing, void* bitmapData,
                             int32_t bitmapSize, void* descriptionData, int32_t descriptionSize);
    virtual void SetImagePosition(int32_t x, int32_t y);
    virtual int32_t Start();
    virtual void Stop();
    virtual int32_t Draw(const char* text);
    virtual zu_font* GetFont(int32_t slot);
    virtual int32_t GetSymbolSpacing();

    // The engine's load-progress callback: the singleton's Draw.
    static int32_t LoadingCallback(const char* text);

    int32_t IsRunning() const { return m_iRunning; }
    int32_t GetImageCount();
    int32_t GetCurrentImage() const { return m_iCurrentImage; }
    int32_t GetMessageCount();
    Message* GetMessage(int32_t index);
    zu_bitmap* GetBackground() { return m_pBackground; }
    // The number of frames Draw has presented (for the tests).
    int32_t GetDrawCount() const { return m_iDrawCount; }

private:
    zu_xarraytemplate<zu_bitmap*>* m_pImages;
    int32_t m_iCurrentImage;
    int32_t m_iImageX;
    int32_t m_iImageY;
    zu_bitmap* m_pBackground;
    zu_xarraytemplate<Message>* m_pMessages;
    zu_font* m_apFonts[kFontSlots];
    int32_t m_iSymbolSpacing;
    int32_t m_iRedrawClock;
    int32_t m_iRunning;
    int32_t m_iDrawCount;
};
