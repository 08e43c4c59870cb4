// The save and load screen: it stands in front of every access to the save
// file. It shows "ACCESMEM" over the waves, and once that message has been
// drawn it loads the profiles (loading mode, after power-on) or saves them
// (saving mode, after a workout or a change of the saved data) half a second
// later, in a timer callback, while the message stays on screen. Three
// seconds after it appeared, the next screen follows: the one the cookie
// "Memory" names (1 the title, 2 the custom session list, 3 the profile
// manager, any other value the main menu), made by its registered name; the
// cookie then reads 0. After a failed load or save the profile manager's
// error code picks a message and the one button instead (1 "NAND_02" and
// 2 "NAND_03" with "NAND_OP1": leave for the console's data management; 3
// "NAND_07" with "NAND_OP2": reset every profile and save again), set again
// every three seconds while the error lasts.
//
// Not registered by name: the menu scene and the screens that change saved
// data make it directly, set its mode and its save-first flag, and queue it.
//
// Decisions of this module:
// - EndState stops the three timers: an ended screen stays alive until the
//   switch after the next one, and its message timer would otherwise go on
//   choosing a next screen (or resetting the cookie) behind the screen that
//   replaced it, as after the reset-and-save button.
// - A widget the screen file lacks is reported once on the console and left
//   alone; the screen goes on without it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGExtensibleImage;
class WGLabel;
class WGTimer;
class WGWidget;

class QVMenuStateMemory : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The modes the creator sets.
    static constexpr int32_t kModeLoad = 1;
    static constexpr int32_t kModeSave = 2;

    // Both bases and the three timers (message 3 s, load and save 0.5 s,
    // one-shot, scaled by the game speed); no mode, no work, the render
    // pending.
    QVMenuStateMemory();
    // The three timers, then the screen and the state.
    ~QVMenuStateMemory() override;

    // The screen "MenuMemory" with waves; "ACCESMEM" fitted and centred on
    // y = 124.6; the message timer started; the button hidden.
    void InitState() override;
    // Once the message has been drawn: loading mode resets the profiles and
    // selects the guest (a refusal is tried again at the next frame), then
    // the save timer (save-first flag, which it clears) or the load timer
    // starts.
    void UpdateState() override;
    // Stops the timers (see above).
    void EndState() override;
    // Draws the screen; the first drawing lets the work start.
    int32_t Render() override;
    // "config/Screen/Memory": the banner, the label and the button (hidden);
    // 0 when the file cannot be read.
    int32_t CreateButtons() override;

    // Timer end callbacks; the user data is the state.
    static void EndBeforeLoadTimerCallback(WGTimer* timer, void* user);
    static void EndBeforeSaveTimerCallback(WGTimer* timer, void* user);
    static void EndPopupTimerCallback(WGTimer* timer, void* user);

    // "SaveButton": the error button. Pointer in and out change its
    // colours; a press of A leaves for the data management (codes 1, 2) or
    // resets the profiles and queues a new saving screen (code 3).
    static QVMenuCallback SaveButtonCallback;

    // The registered name of the screen after a successful load or save for
    // a value of the cookie "Memory".
    static const char* GetNextStateName(int32_t memory);

    // Fields, in declared order.
    int32_t m_iMode;
    int32_t m_bSaveFirst;
    WGLabel* m_pLabel;
    WGWidget* m_pBanner;
    WGExtensibleImage* m_pButton;
    WGTimer* m_pPopupTimer;
    int32_t m_bRenderPending;
    int32_t m_bWorkPending;
    WGTimer* m_pLoadTimer;
    WGTimer* m_pSaveTimer;

private:
    // The label shows the text id, fitted and centred on its line.
    void ShowMessage(const char* id);
};
