// The rig of the screens on the way into a workout or a dance: the
// framework's fixture (the game's disc, a started driver, 16 ms frames) with
// the game's row, the application (its tables registered), the English
// texts, and a small scene over the menu level ("config/Menu/Menu.cfg": its
// sprites, fonts and sounds) that runs the menu states as the menu scene
// does. A test queues one state, switches to it, then calls its callbacks on
// its widgets directly; frames run only where time matters.
#pragma once
#include <cstdint>
#include <string>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVState.h"
#include "QVStateMachine.h"
#include "WGButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGSprite.h"
#include "WGInput.h"
#include "host/host_remote.h"
#include "kestrune_locales.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_sound.h"
#include "zu_wgfixture.h"

// The menu level with a machine of menu states, as the menu scene holds it.
class QVChoiceScene : public WGMiniGame, public QVStateMachine {
public:
    QVChoiceScene() : WGMiniGame(PLAYER_CONF_DEFAULT), QVStateMachine() { m_sConfigFile = QVDisc::kMenuConfig; }
    int32_t Update() override
    {
        QVStateMachine::Update();
        return WGMiniGame::Update();
    }
};

class QVChoiceRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        zu_font_install();
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        app = zu_singleton<QVApplication>::getinstance();
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
        scene = new QVChoiceScene();
        scene->Load();
        app->AfterGameLoad();
        scene->Install();
        app->AfterGameInstall();
        scene->Start();
    }
    void TearDown() override
    {
        if (scene) {
            scene->Uninstall();
            delete scene;
            scene = nullptr;
            app->AfterGameUninstall();
        }
        zu_singleton<QVApplication>::deleteinstance();
        app = nullptr;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // Queues the state and switches to it (its InitState runs); the state.
    template <class T>
    T* Enter(T* state)
    {
        scene->ChangeState(state);
        scene->QVStateMachine::Update();
        return state;
    }
    // One frame of the application's loop without the level's management,
    // which draws the level (the dearest part of a frame): the sound mixer
    // it runs is run here, then the frame is flushed.
    void Frame()
    {
        scene->Update();
        app->Update();
        zu_sound_mixer();
        app->Flush();
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) Frame();
    }
    // Frames until the input sees remote 1 as the host has it (a remote that
    // is gone counts as gone once its fault has lasted 2 s); the frames run.
    int32_t SettleSecondRemote()
    {
        const int32_t want = host::remoteConnected(1) ? 1 : 0;
        int32_t n = 0;
        while ((zu_singleton<WGInput>::getinstance()->IsWiimoteConnected(1) > 0 ? 1 : 0) != want && n < 300) {
            Frame();
            ++n;
        }
        return n;
    }
    // Whether a state asked the level to quit, and the flag cleared.
    bool QuitAsked() const { return (scene->m_pBase->getbaseclass()->flag & ZU_BASE_QUIT) != 0; }
    void ClearQuit() { scene->m_pBase->getbaseclass()->flag &= ~uint32_t(ZU_BASE_QUIT); }
    // The state's frame alone (the level's frame would take the quit flag
    // the state sets).
    void StateFrame() { scene->QVStateMachine::Update(); }
    // The state the machine switches to at the next frame (null for none).
    QVState* Pending() const { return scene->GetPendingState(); }

    // A saved profile in slot 0, current: a woman of 25, 170 cm, 65 kg,
    // sports 2 (level 1), goal 2; its plan on cycle position `cycle` (0
    // strengthening today, 1 and 3 rest, 2 the goal's kind) with today's
    // advice not yet done, and a previous advised type (-1: none yet).
    QVProfile* MakeProfile(int32_t cycle = 0, int32_t previous = 3)
    {
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->SetCurrentProfile(0);
        QVProfile* p = profiles->GetCurrentProfile();
        p->Init();
        p->SetIsUsed(1);
        p->m_iSex = 1;
        p->m_iAge = 25;
        p->m_iHeight = 170;
        p->m_iWeight = 65;
        p->m_iSports = 2;
        p->m_iGoal = 2;
        p->m_iPlanningCycle = cycle;
        p->m_bTodayDone = 0;
        p->m_iPreviousType = previous;
        return p;
    }
    // The guest's slot, current.
    QVProfile* MakeGuest()
    {
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->SetCurrentProfile(3);
        QVProfile* p = profiles->GetCurrentProfile();
        p->Init();
        return p;
    }

public:
    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }

    static std::string Narrow(const char16_t* text)
    {
        std::string s;
        for (; text && *text; ++text) s += *text < 128 ? char(*text) : '?';
        return s;
    }
    // The English text of an id.
    static std::string Text(const char* id) { return Narrow(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id)); }
    static std::string LabelText(WGWidget* w)
    {
        auto* label = dynamic_cast<WGLabel*>(w);
        return label ? Narrow(label->GetText()) : std::string("<no label>");
    }
    static std::string SpriteOf(WGWidget* w)
    {
        auto* image = dynamic_cast<WGImage*>(w);
        return image && image->GetSprite() ? std::string(image->GetSprite()->GetName()) : std::string("<none>");
    }
    // A widget's alpha; a bar's is its pieces'.
    static int32_t AlphaOf(WGWidget* w)
    {
        if (auto* bar = dynamic_cast<WGExtensibleImage*>(w)) return bar->GetPiece(0) ? bar->GetPiece(0)->GetColor().alpha : -1;
        return w ? w->GetColor().alpha : -1;
    }
    static bool SameColor(const Color& a, int32_t r, int32_t g, int32_t b, int32_t alpha)
    {
        return a.red == r && a.green == g && a.blue == b && a.alpha == alpha;
    }

protected:
    QVApplication* app = nullptr;
    QVChoiceScene* scene = nullptr;
};

// A callback called as the framework calls it, with the user data text.
template <class F>
int32_t qvChoiceCall(F callback, WGWidget* widget, WGEventType event, const char* user)
{
    return callback(widget, event, WGInput::WII_BUTTON_A, const_cast<char*>(user));
}
