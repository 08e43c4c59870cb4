/*
 * Keeps a loading picture moving while the engine works, redrawn from the engine's own progress
 * reports. The load methods gather a background, an image sequence, messages and fonts; Start
 * turns the message ids into text and draws the first frame. After that each report reaches Draw
 * through the singleton, and Draw limits itself to one frame per redraw period until Stop.
 * Messages belong before Start, since only Start looks their text up.
 */
#include "WGLoadingScreen.h"

#include <string>

#include "WGDiscNames.h"
#include "WGLocales.h"
#include "WGMediaNames.h"
#include "WGUtils.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_font.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_string.h"
#include "zu_sys.h"
#include "zu_unicode.h"

namespace {

constexpr int32_t kLoadingScreenModeCopy = 0;
constexpr int32_t kLoadingScreenModeAlphaBlend = 10;
// Counts the closing zero, so at most 511 units of a text are kept; a message's buffer must hold
// this many.
constexpr int32_t kTextUnits = 512;

// The engine's progress reports reach the loading screen here.
void progressCallback(const char* text) { WGLoadingScreen::LoadingCallback(text); }

}  // namespace

WGLoadingScreen::WGLoadingScreen()
    : m_pImages(new zu_xarraytemplate<zu_bitmap*>()),
      m_pMessages(new zu_xarraytemplate<Message>()),
      m_iRedrawClock(kRedrawPeriod)
{
    zu_sys::setprogressbar(nullptr, 0, progressCallback);
}

WGLoadingScreen::~WGLoadingScreen()
{
    // The callback is unhooked before anything is freed, so that a progress report cannot draw
    // with resources already released.
    zu_sys::setprogressbar(nullptr, 0, nullptr);
    if (m_pBackground) m_pBackground->free();
    m_pBackground = nullptr;
    if (m_pMessages) {
        m_pMessages->removeall();
        m_pMessages->free();
        m_pMessages = nullptr;
    }
    if (m_pImages) {
        // The array holds only pointers, so each bitmap is freed before the array itself.
        const int32_t count = m_pImages->getnbcell();
        for (int32_t i = 0; i < count; ++i)
            if (zu_bitmap** image = (*m_pImages)[i]; image && *image) (*image)->free();
        m_pImages->removeall();
        m_pImages->free();
        m_pImages = nullptr;
    }
    for (zu_font*& font : m_apFonts) {
        if (font) font->free();
        font = nullptr;
    }
}

int32_t WGLoadingScreen::LoadBackground(const char* file)
{
    // An empty name counts as success and keeps the current background. A name that fails to load
    // answers 0 and leaves none, because the old one is freed first.
    if (!file || !file[0]) return 1;
    if (m_pBackground) m_pBackground->free();
    m_pBackground = WGUtils::LoadBitmap(file, nullptr, 1);
    if (!m_pBackground) return 0;
    m_pBackground->changesize(zu_screen::getsizex(), zu_screen::getsizey());
    return 1;
}

int32_t WGLoadingScreen::LoadText(const char* textId, float x, float y, Color color, int32_t wrapWidth,
                                  int32_t textOption)
{
    // Value-initialised, so the text is empty until Start fills it. A message added while the
    // screen runs stays blank until a Stop and a new Start.
    Message message{};
    message.m_pTextId = textId;
    message.m_fX = x;
    message.m_fY = y;
    message.m_Color = color;
    message.m_iWrapWidth = wrapWidth;
    message.m_iTextOption = textOption;
    m_pMessages->add(message);
    return 1;
}

int32_t WGLoadingScreen::LoadImages(const char* name, int32_t count)
{
    // Files are numbered from 0: name "dot" with count 3 asks for dot0.bpk, dot1.bpk and dot2.bpk.
    // The first name that is refused or fails to load ends the loop with 0, and the images already
    // added stay in the sequence.
    for (int32_t i = 0; i < count; ++i) {
        zu_string file(WGDisc::kBitmapFolder);
        file.append(name ? name : "");
        file.appenddec(i);
        file.append(".bpk");
        if (!WGMedia_IsDiscName(file.getstrbuffer())) return 0;
        zu_bitmap* image = zu_bitmap::load(file.getstrbuffer());
        if (!image) return 0;
        m_pImages->add(image);
    }
    return 1;
}

// Builds a font from two memory blocks by installing them as files for the time of the reads.
// Description and bitmap must both be read before the slot is touched, so a failure up to there
// leaves the old font in place.
int32_t WGLoadingScreen::LoadFont(const char* name, int32_t slot, int32_t symbolSpacing, void* bitmapData,
                                  int32_t bitmapSize, void* descriptionData, int32_t descriptionSize)
{
    if (!name || !name[0] || slot < 0 || slot >= kFontSlots) return 0;
    const std::string source = std::string(WGDisc::kFontFolder) + name + ".cfg";
    const std::string compiled = source + "b";
    if (compiled.size() > size_t(kWGMediaNameMax)) return 0;

    FontConfigData config{};
    zu_filememory::directinstall(compiled.c_str(), descriptionData, descriptionSize);
    const int32_t described = WGUtils::LoadFontData(&config, source.c_str());
    zu_filememory::directinstall(name, bitmapData, bitmapSize);
    zu_bitmap* bitmap = zu_bitmap::load(name);
    // Both names are uninstalled before the results are tested, so no failure path leaves the
    // caller's buffers installed.
    zu_filememory::uninstall(name);
    zu_filememory::uninstall(compiled.c_str());
    if (!bitmap) return 0;
    if (!described) {
        bitmap->free();
        return 0;
    }

    // From here the old font is gone: if newfont refuses, the slot stays empty.
    if (m_apFonts[slot]) m_apFonts[slot]->free();
    m_apFonts[slot] = nullptr;
    // Character sizes are in 256ths of the sheet, so they fit sheets of different resolutions: a
    // size of 32 on a sheet 512 pixels wide gives a 64-pixel cell.
    const int32_t cellWidth = zu_ftoi(float(config.iCharSizeX) * float(bitmap->getsizex()) / 256.0f);
    const int32_t cellHeight = zu_ftoi(float(config.iCharSizeY) * float(bitmap->getsizey()) / 256.0f);
    zu_font* font = zu_font::newfont(name, bitmap, nullptr, "", config.iStartChar, config.iNbChar, cellWidth,
                                     cellHeight, float(cellWidth), float(cellHeight), config.iNbCharX,
                                     config.iProportional != 0 ? 1 : 0);
    // The font owns its glyph sheet from now on; a refused font leaves it
    // to us.
    if (!font) {
        bitmap->free();
        return 0;
    }
    m_apFonts[slot] = font;
    // One spacing serves the whole screen, so the last font loaded sets it, whatever its slot.
    m_iSymbolSpacing = symbolSpacing;
    return 1;
}

void WGLoadingScreen::SetImagePosition(int32_t x, int32_t y)
{
    m_iImageX = x;
    m_iImageY = y;
}

int32_t WGLoadingScreen::Start()
{
    // Only a start from the stopped state looks the texts up again; a Start while running is just
    // another Draw, subject to the same time limit.
    if (!m_iRunning) {
        m_iRunning = 1;
        // A full clock lets the Draw below pass its time test at once.
        m_iRedrawClock = kRedrawPeriod;
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        const int32_t count = GetMessageCount();
        for (int32_t i = 0; i < count; ++i) {
            Message* message = GetMessage(i);
            // Cleared first, so an id without a text shows nothing instead of the text from an
            // earlier run.
            message->m_aText[0] = 0;
            const char16_t* text = locales ? locales->GetUnicodeFromID(message->m_pTextId) : nullptr;
            if (!text) continue;
            int32_t n = 0;
            while (n < kTextUnits - 1 && text[n]) {
                message->m_aText[n] = text[n];
                ++n;
            }
            message->m_aText[n] = 0;
            // Lower-cases all but the first character, so "LOADING" becomes "Loading"; a text of
            // one character has nothing to convert.
            if (n > 1) zu_unicode::lcase(message->m_aText + 1);
        }
    }
    return Draw("start");
}

void WGLoadingScreen::Stop() { m_iRunning = 0; }

// Answers 1 only when a frame was presented, 0 when stopped or too early. The report's text is not
// used.
int32_t WGLoadingScreen::Draw(const char*)
{
    if (!m_iRunning) return 0;
    m_iRedrawClock += zu_sys::gettimer();
    if (m_iRedrawClock < kRedrawPeriod) return 0;
    // Time beyond the period is dropped and not carried over, so a long gap between reports gives
    // one redraw, not several in a row.
    m_iRedrawClock = 0;

    if (m_pBackground) zu_screen::drawbitmap(0, -1, m_pBackground, kLoadingScreenModeCopy, 255, 255, 255, 255);
    const int32_t images = GetImageCount();
    if (m_iCurrentImage < images) {
        zu_bitmap** image = (*m_pImages)[m_iCurrentImage];
        if (image && *image)
            zu_screen::drawbitmap(m_iImageX, m_iImageY, *image, kLoadingScreenModeAlphaBlend, 255, 255, 255, 255);
    }
    // Messages are printed with the font in slot 0 alone; without it the pictures are still drawn.
    if (zu_font* font = m_apFonts[0]) {
        const int32_t count = GetMessageCount();
        for (int32_t i = 0; i < count; ++i) {
            const Message* m = GetMessage(i);
            font->setsymbolspacing(m_iSymbolSpacing);
            font->unicodeprintwrap(m->m_aText, m->m_fX, m->m_fY, m->m_Color.alpha, m->m_Color.red, m->m_Color.green,
                                   m->m_Color.blue, m->m_iWrapWidth, m->m_iTextOption);
        }
    }
    zu_screen::flush();
    ++m_iDrawCount;
    // The sequence advances per frame drawn, not by time: three images go 0, 1, 2, 0. The test
    // avoids a remainder by zero when there are none.
    if (images > 0) m_iCurrentImage = (m_iCurrentImage + 1) % images;
    return 1;
}

zu_font* WGLoadingScreen::GetFont(int32_t slot) { return slot >= 0 && slot < kFontSlots ? m_apFonts[slot] : nullptr; }

int32_t WGLoadingScreen::GetSymbolSpacing() { return m_iSymbolSpacing; }

int32_t WGLoadingScreen::LoadingCallback(const char* text)
{
    // Asks for the instance only if it exists, so a progress report never creates a loading
    // screen.
    if (WGLoadingScreen* screen = zu_singleton<WGLoadingScreen>::getinstanceifexists()) screen->Draw(text);
    return 0;
}

int32_t WGLoadingScreen::GetImageCount() { return m_pImages ? m_pImages->getnbcell() : 0; }

int32_t WGLoadingScreen::GetMessageCount() { return m_pMessages ? m_pMessages->getnbcell() : 0; }

WGLoadingScreen::Message* WGLoadingScreen::GetMessage(int32_t index)
{
    return m_pMessages ? (*m_pMessages)[index] : nullptr;
}
