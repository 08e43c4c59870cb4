// The menus' tests on the real frame loop: the framework's fixture (the
// game's disc, a started driver, 16 ms frames) with the game's row, the
// English texts, the fonts, remote 0 connected and the game's application,
// whose menu scene a scripted player (qvplayer_rig.h) drives. The console's
// lines are watched for red ones (the colour of errors) while a test runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "QVWorkout.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "host/host_remote.h"
#include "kestrune_locales.h"
#include "qvplayer_rig.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_toolkitimports.h"
#include "zu_wgfixture.h"

class QVMenuStartRig : public WGTest {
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
        host::remoteConnect(0, host::Attachment::kNone);
        zu_driver::extsetint(kQVOptionRequiredRemotes, 1);
        // The console's lines and their colours.
        s_rig = this;
        m_imports = *zu_toolkitimports_get();
        m_previous = m_imports.history;
        m_imports.history = &QVMenuStartRig::History;
        zu_toolkitimports_set(&m_imports);
    }
    void TearDown() override
    {
        m_imports.history = m_previous;
        zu_toolkitimports_set(&m_imports);
        s_rig = nullptr;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // One run of the menu scene: from its load until its level ends.
    void RunMenu()
    {
        app->m_iMode = QV_MODE_MENU;
        app->LaunchMiniGame();
    }

    // A player's step that ends the menu scene after the frame (its level
    // quits; the mode word stays the menu's).
    static void EndMenu(QVPlayer& player)
    {
        player.Do([] {
            if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->setflagquit(0);
        });
    }

    template <class T>
    static T* State()
    {
        return dynamic_cast<T*>(QVPlayer::CurrentState());
    }

    static std::u16string Text(const char* id)
    {
        const char16_t* text = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id);
        return text ? std::u16string(text) : std::u16string();
    }
    static std::u16string LabelText(WGWidget* widget)
    {
        auto* label = dynamic_cast<WGLabel*>(widget);
        return label && label->GetText() ? std::u16string(label->GetText()) : std::u16string();
    }

    static QVProfileManager* Profiles() { return zu_singleton<QVProfileManager>::getinstance(); }
    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }

    // A used profile in slot 0 (a woman of 30), made current.
    static void MakePlayer()
    {
        QVCookieManager* cookies = Cookies();
        cookies->SetPropertyUnicode("Name", u"ANNA");
        cookies->SetPropertyInt("Sex", 1);
        cookies->SetPropertyInt("Age", 30);
        cookies->SetPropertyInt("Height", 170);
        cookies->SetPropertyInt("Weight", 60);
        cookies->SetPropertyInt("Sports", 2);
        cookies->SetPropertyInt("Avatar", 0);
        cookies->SetPropertyInt("Clothes", 1);
        cookies->SetPropertyInt("Goal", 1);
        Profiles()->SetCurrentProfile(0);
        QVProfile* player = Profiles()->GetCurrentProfile();
        player->LoadFromCookie();
        player->SetIsUsed(1);
    }

    // The console's red lines since the test began.
    const std::vector<std::string>& RedLines() const { return m_red; }

    QVApplication* app = nullptr;

private:
    static void History(const char* text, uint16_t color)
    {
        if (s_rig) {
            if (color == zu_color::kRed) s_rig->m_red.push_back(text ? text : "");
            if (s_rig->m_previous) s_rig->m_previous(text, color);
        }
    }
    static inline QVMenuStartRig* s_rig = nullptr;
    zu_ttoolkitimports m_imports;
    void (*m_previous)(const char*, uint16_t) = nullptr;
    std::vector<std::string> m_red;
};
