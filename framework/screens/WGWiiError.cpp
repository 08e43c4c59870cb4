/*
 * Turns the driver's error codes into localised messages on screen. The constructor registers four
 * static callbacks with the driver and fetches the message texts; after that the driver calls in
 * with a code, a lookup maps it to a message index or -1, and PrintMessage draws the text and
 * presents the frame. The callbacks that draw find the screen through its singleton and do nothing
 * when there is none. Text appears only if the loading screen singleton exists and has a font in
 * slot 0, and the waiting icon only after LoadAnimatedIcon.
 */
#include "WGWiiError.h"

#include "WGDiscNames.h"
#include "WGLoadingScreen.h"
#include "WGLocales.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_font.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_string.h"

namespace {

// The driver's options of the error loops.
constexpr int32_t kOptionErrorCleared = 45;
constexpr int32_t kOptionDiscError = 46;
constexpr int32_t kOptionRemoteError = 52;
constexpr int32_t kOptionFlashResult = 54;
constexpr int32_t kOptionFlashError = 55;

// Disc states shown.
constexpr int32_t kDiscFatal = -1;
constexpr int32_t kDiscReading = 2;
constexpr int32_t kDiscNoDisc = 4;
constexpr int32_t kDiscWrongDisc = 6;
constexpr int32_t kDiscRetry = 11;

constexpr int32_t kWiiErrorModeCopy = 0;
constexpr int32_t kModeAlphaTest = 8;
// The waiting icon's frame changes every this many calls.
constexpr int32_t kCallsPerIconFrame = 4;
constexpr int32_t kPrintCentred = 1;

template <class F>
void* callback(F function)
{
    // The driver's option takes a plain pointer, so the signature is lost here: each option's
    // function must be one the driver calls with exactly the arguments it declares.
    return reinterpret_cast<void*>(function);
}

}  // namespace

// Belongs to the class, not to one screen, so a newly created screen carries on the icon's
// animation from where the last one left it.
int32_t WGWiiError::s_iDiscWaitCounter = 0;

void WGWiiError_ResetStatics() { WGWiiError::s_iDiscWaitCounter = 0; }

WGWiiError::WGWiiError()
{
    zu_driver::extsetvoid(kOptionErrorCleared, callback(&WGWiiError::clearerrorcallback));
    zu_driver::extsetvoid(kOptionDiscError, callback(&WGWiiError::dvderrorcallback));
    zu_driver::extsetvoid(kOptionRemoteError, callback(&WGWiiError::paderrorcallback));
    zu_driver::extsetvoid(kOptionFlashError, callback(&WGWiiError::nanderrorcallback));
    SetDefaultMessages();
}

WGWiiError::~WGWiiError()
{
    // Every callback registered goes, the flash one too: the driver must not
    // call into a deleted screen.
    zu_driver::extsetvoid(kOptionErrorCleared, nullptr);
    zu_driver::extsetvoid(kOptionDiscError, nullptr);
    zu_driver::extsetvoid(kOptionRemoteError, nullptr);
    zu_driver::extsetvoid(kOptionFlashError, nullptr);
    if (m_pBackground) m_pBackground->free();
    m_pBackground = nullptr;
    for (zu_bitmap*& frame : m_apIconFrames) {
        if (frame) frame->free();
        frame = nullptr;
    }
}

const char* WGWiiError::GetMessageId(int32_t message)
{
    return message >= 0 && message < MSG_COUNT ? WGDisc::kErrorTextIds[message] : nullptr;
}

void WGWiiError::SetDefaultMessages()
{
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    // Only pointers are kept, so the locale's texts must outlive their use here. Without locales
    // every entry becomes null and PrintMessage draws no text.
    for (int32_t i = 0; i < MSG_COUNT; ++i) m_apMessages[i] = locales ? locales->GetUnicodeFromID(GetMessageId(i)) : nullptr;
}

const char16_t* WGWiiError::GetMessage(int32_t message)
{
    return message >= 0 && message < MSG_COUNT ? m_apMessages[message] : nullptr;
}

void WGWiiError::LoadAnimatedIcon()
{
    for (int32_t i = 0; i < kIconFrames; ++i) {
        // Makes a second call possible: each old bitmap is freed just before its replacement is
        // loaded.
        if (m_apIconFrames[i]) m_apIconFrames[i]->free();
        zu_string name(WGDisc::kDiscWaiting);
        name.appenddec(i);
        name.append(".bpk");
        m_apIconFrames[i] = zu_bitmap::load(name.getstrbuffer());
    }
}

zu_bitmap* WGWiiError::GetIconFrame(int32_t frame)
{
    return frame >= 0 && frame < kIconFrames ? m_apIconFrames[frame] : nullptr;
}

// One call presents one frame, even with no font or no text, because the flush at the end is
// unconditional. A caller that has already drawn something passes 0 for clear to keep it.
void WGWiiError::PrintMessage(const char16_t* text, int32_t clear)
{
    if (clear) zu_screen::clear();
    if (m_pBackground) zu_screen::drawbitmap(0, -1, m_pBackground, kWiiErrorModeCopy, 255, 255, 255, 255);
    WGLoadingScreen* loading = zu_singleton<WGLoadingScreen>::getinstanceifexists();
    zu_font* font = loading ? loading->GetFont(0) : nullptr;
    if (font && text) {
        font->setsymbolspacing(loading->GetSymbolSpacing());
        const int32_t width = zu_screen::getsizex();
        const int32_t height = zu_screen::getsizey();
        // The text may fill two thirds of the screen width, converted to the font's pixels because
        // the wrapping works in those: a width of 640 gives 640 * 2 / 3 = 426 before the
        // conversion.
        const int32_t wrap = zu_ftoi(font->screentopixelx(float(width * 2 / 3)));
        const int32_t lines = font->unicodegetwrapnbline(text, wrap);
        // The wrapped line count is needed before the text can be centred vertically: with a
        // screen height of 480 and three lines of 20, the block is 60 high and starts at 240 - 30
        // = 210.
        const float textHeight = float(lines) * font->getscreensizey();
        font->unicodeprintwrap(text, float(width / 2), float(height / 2) - textHeight / 2.0f, 255, 255, 255, 255,
                               wrap, kPrintCentred);
    }
    zu_screen::flush();
}

void WGWiiError::ShowMessage(int32_t message) { PrintMessage(GetMessage(message), 1); }

void WGWiiError::DrawDiscWaiting()
{
    zu_screen::clear();
    // The division holds each frame for four calls and the remainder loops over the eight frames:
    // counts 0 to 3 give frame 0, count 31 gives frame 7 and count 32 gives frame 0 again.
    const int32_t frame = (s_iDiscWaitCounter / kCallsPerIconFrame) % kIconFrames;
    if (zu_bitmap* icon = m_apIconFrames[frame]) {
        const int32_t x = (zu_screen::getsizex() - icon->getsizex()) / 2;
        const int32_t y = zu_screen::getsizey() * 3 / 4;
        zu_screen::drawbitmap(x, y, icon, kModeAlphaTest, 255, 255, 255, 255);
    }
    // The screen was cleared above, so clear is 0 here. This call also flushes, so anything else
    // meant for this frame has to be drawn before it.
    PrintMessage(GetMessage(MSG_DVD_NODISC), 0);
    ++s_iDiscWaitCounter;
}

int32_t WGWiiError::GetDvdMessage(int32_t state)
{
    switch (state) {
        case kDiscFatal: return MSG_DVD_FATAL;
        // dvderrorcallback handles the reading state before it asks for a message, so this case
        // serves only other callers of the lookup.
        case kDiscReading:
        case kDiscNoDisc: return MSG_DVD_NODISC;
        case kDiscWrongDisc: return MSG_DVD_WRONGDISC;
        case kDiscRetry: return MSG_DVD_RETRY;
        default: return -1;
    }
}

int32_t WGWiiError::GetPadMessage(int32_t error)
{
    switch (error) {
        case -1: return MSG_PAD_NOCONTROLLER;
        case -3: return MSG_PAD_TRANSFER;
        case -4: return MSG_PAD_INVALID;
        case -7: return MSG_PAD_CORRUPT;
        case -16: return MSG_PAD_NUNCHUK;
        default: return -1;
    }
}

int32_t WGWiiError::GetNandMessage(int32_t status)
{
    switch (status) {
        case -4: return MSG_NAND_08;
        case -64: return MSG_NAND_12;
        default: return -1;
    }
}

void WGWiiError::clearerrorcallback() {}

void WGWiiError::dvderrorcallback(int32_t state)
{
    WGWiiError* screen = zu_singleton<WGWiiError>::getinstanceifexists();
    if (!screen) return;
    if (state == kDiscReading) {
        screen->DrawDiscWaiting();
        return;
    }
    const int32_t message = GetDvdMessage(state);
    if (message >= 0) screen->ShowMessage(message);
}

void WGWiiError::paderrorcallback(int32_t error)
{
    WGWiiError* screen = zu_singleton<WGWiiError>::getinstanceifexists();
    const int32_t message = GetPadMessage(error);
    if (screen && message >= 0) screen->ShowMessage(message);
}

void WGWiiError::nanderrorcallback()
{
    WGWiiError* screen = zu_singleton<WGWiiError>::getinstanceifexists();
    // The driver passes no argument to this callback, so the status is read back from its flash
    // result option: -64, for example, shows MSG_NAND_12.
    const int32_t message = GetNandMessage(zu_driver::extgetint(kOptionFlashResult));
    if (screen && message >= 0) screen->ShowMessage(message);
}
