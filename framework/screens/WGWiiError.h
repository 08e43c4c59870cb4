// The platform error screens. The driver's modal error loops (disc, remote,
// flash memory) call the callbacks registered here once per loop frame; each
// draws its localised message over the background with the loading screen's
// first font and presents the frame. A disc being read (state 2) shows the
// waiting icon, one of eight frames advancing every fourth call.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

class zu_bitmap;

class WGWiiError : public WGAlloc {
public:
    enum eMessages {
        MSG_DVD_FATAL = 0,
        MSG_DVD_NODISC,
        MSG_DVD_WRONGDISC,
        MSG_DVD_RETRY,
        MSG_PAD_NOCONTROLLER,
        MSG_PAD_TRANSFER,
        MSG_PAD_INVALID,
        MSG_PAD_CORRUPT,
        MSG_PAD_NUNCHUK,
        MSG_NAND_02,
        MSG_NAND_03,
        MSG_NAND_08,
        MSG_NAND_12,
        MSG_COUNT
    };
    static constexpr int32_t kIconFrames = 8;

    WGWiiError();
    virtual ~WGWiiError();

    void SetDefaultMessages();
    void LoadAnimatedIcon();
    void PrintMessage(const char16_t* text, int32_t clear);

    static void clearerrorcallback();
    static void dvderrorcallback(int32_t state);
    static void paderrorcallback(int32_t error);
    static void nanderrorcallback();

    // The message a disc state, remote error or flash status shows; -1 for a
    // value that shows nothing.
    static int32_t GetDvdMessage(int32_t state);
    static int32_t GetPadMessage(int32_t error);
    static int32_t GetNandMessage(int32_t status);
    // The text id of message i (null out of range).
    static const char* GetMessageId(int32_t message);

    const char16_t* GetMessage(int32_t message);
    zu_bitmap* GetIconFrame(int32_t frame);
    zu_bitmap* GetBackground() { return m_pBackground; }
    static int32_t GetDiscWaitCounter() { return s_iDiscWaitCounter; }

private:
    void ShowMessage(int32_t message);
    void DrawDiscWaiting();

    zu_bitmap* m_pBackground;
    zu_bitmap* m_apIconFrames[kIconFrames];
    const char16_t* m_apMessages[MSG_COUNT];

    static int32_t s_iDiscWaitCounter;
    friend void WGWiiError_ResetStatics();
};

// Back to the program-start value of the class-wide disc-wait counter.
void WGWiiError_ResetStatics();
