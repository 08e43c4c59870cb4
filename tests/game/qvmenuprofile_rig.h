// The profile screens' tests: the framework's fixture (the game's disc, a
// started driver, 16 ms frames) with the game's row, the application (its
// constructor registers the menus' widget class, callbacks and states), the
// English texts, and a menu scene whose level (the sprite sets and fonts of
// "config/Menu/Menu.cfg") is loaded without its characters. A test queues a
// state on the scene's machine, runs frames and calls the screen's callbacks
// with its widgets, as the input pass would.
#pragma once
#include <cstdint>
#include <string>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuScreen.h"
#include "QVProfileManager.h"
#include "QVState.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSprite.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "kestrune_locales.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

// A state that shows nothing: switching to it ends the current screen (its
// EndState writes its named values).
class QVMenuRigIdleState : public QVState {
};

class QVMenuProfileRig : public WGTest {
public:
    static std::string Narrow(const char16_t* wide)
    {
        std::string s;
        for (; wide && *wide; ++wide) s += *wide < 128 ? char(*wide) : '?';
        return s;
    }
    // The sprite an image shows ("" for none), the text a label shows.
    static std::string SpriteOf(WGWidget* w)
    {
        WGImage* image = dynamic_cast<WGImage*>(w);
        return image && image->GetSprite() ? image->GetSprite()->GetName() : "";
    }
    static std::string LabelText(WGWidget* w)
    {
        WGLabel* label = dynamic_cast<WGLabel*>(w);
        return label ? Narrow(label->GetText()) : "";
    }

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
        // Four fresh profiles, the guest current, as at power-on.
        Profiles()->Init();
        menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
        // The scene's level, sprites and fonts; not its characters.
        menu->WGMiniGame::Load();
        app->AfterGameLoad();
        menu->WGMiniGame::Install();
        menu->WGMiniGame::Start();
    }
    void TearDown() override
    {
        if (menu) {
            menu->WGMiniGame::Uninstall();
            delete menu;
            menu = nullptr;
            app->AfterGameUninstall();
        }
        zu_font_uninstall();
        WGTest::TearDown();
    }

    static QVProfileManager* Profiles() { return zu_singleton<QVProfileManager>::getinstance(); }
    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    static int32_t GuiInput() { return zu_singleton<WGScreenManager>::getinstance()->GetIsGUIInputEnabled(); }

    // One frame of the application's loop over the scene; nothing is drawn
    // (these tests look at the widgets, and drawing costs most of a frame).
    void Frame()
    {
        menu->QVStateMachine::Update();
        menu->WGMiniGame::Update();
        app->Update();
        app->StartManage();
        app->EndManage();
        app->Flush();
        // A scripted player (qvplayer_rig.h) takes its steps on this.
        WGFramework_log("frame", "presented");
        ++frames;
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) Frame();
    }
    // Frames until the condition holds (at most limit); the frames run.
    template <class F>
    int32_t FramesUntil(F done, int32_t limit = 600)
    {
        int32_t n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Ends the current state.
    void Leave()
    {
        menu->ChangeState(new QVMenuRigIdleState());
        Frame();
    }
    // Frames until the newest animator of the screen has stopped.
    void Settle(QVMenuScreen* screen)
    {
        FramesUntil([screen] {
            WGWidgetAnimator* a = screen->GetAnim(screen->GetNbAnims() - 1);
            return !a || !a->IsAnimRunning();
        });
    }
    // Queues the state and makes it current; with settle set, runs its entry
    // animation out (the GUI input back on).
    template <class T>
    T* Open(T* state, bool settle = true)
    {
        menu->ChangeState(state);
        Frame();
        if (settle) FramesUntil([] { return GuiInput() != 0; });
        return state;
    }

    // A used profile in a slot.
    void MakeProfile(int32_t slot, const char16_t* name, int32_t sex, int32_t avatar, int32_t goal)
    {
        QVCookieManager* c = Cookies();
        c->SetPropertyUnicode("Name", name);
        c->SetPropertyInt("Sex", sex);
        c->SetPropertyInt("Avatar", avatar);
        c->SetPropertyInt("Goal", goal);
        c->SetPropertyInt("Age", 30);
        c->SetPropertyInt("Height", 170);
        c->SetPropertyInt("Weight", 65);
        c->SetPropertyInt("Clothes", 1);
        c->SetPropertyInt("Sports", 2);
        QVProfile* p = Profiles()->GetProfile(slot);
        p->LoadFromCookie();
        p->SetIsUsed(1);
    }

    QVApplication* app = nullptr;
    QVMenu* menu = nullptr;
    int32_t frames = 0;
};
