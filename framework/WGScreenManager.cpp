/*
 * Keeps the list of screens and runs the current one each frame. Screens join from
 * WGScreen::Create and leave through Unregister in their destructor, so the list must hold live
 * screens. Update and Render serve the cursor first, then the current screen if it is displayed.
 */
#include "WGScreenManager.h"

#include "WGCursor.h"
#include "WGDiscNames.h"
#include "WGScreen.h"
#include "WGUtils.h"
#include "zu_field.h"
#include "zu_singleton.h"

WGScreenManager::WGScreenManager()
    : m_pCurrentScreen(nullptr), m_bBuildFromCfg(0), m_vPreviousCursorPosition(128.0f, 128.0f),
      m_vCurrentCursorPosition(128.0f, 128.0f), m_pHoveredWidget(nullptr), m_bGUIInputEnabled(1)
{
    m_pScreenList = new zu_xarraytemplate<WGScreen*>();
    zu_tfield* config = WGUtils::CreateFieldFromFile(WGDisc::kWiiGameConfig);
    // A null config is fine here: GetIntFromField answers 0 for it, so only the free below needs a
    // test.
    m_bBuildFromCfg = WGUtils::GetIntFromField(config, WGDisc::kBuildGUIFromCfg, -1);
    if (config) zu_field_free(config);
}

WGScreenManager::~WGScreenManager()
{
    if (m_pScreenList) m_pScreenList->free();
    m_pScreenList = nullptr;
}

int32_t WGScreenManager::AddScreen(WGScreen* screen)
{
    if (!m_pScreenList) return 0;
    for (int32_t i = 0; i < m_pScreenList->getnbcell(); ++i)
        if (*(*m_pScreenList)[i] == screen) return 1;
    m_pScreenList->add(screen);
    return 1;
}

void WGScreenManager::Unregister(WGScreen* screen)
{
    // The hovered widget might belong to the leaving screen, so it is forgotten whichever screen
    // leaves.
    m_pHoveredWidget = nullptr;
    if (!m_pScreenList) return;
    // Runs backwards so that a removal can shift only cells already checked: removing cell 2 of 4
    // moves old cell 3, which has been seen.
    for (int32_t i = m_pScreenList->getnbcell() - 1; i >= 0; --i)
        if (*(*m_pScreenList)[i] == screen) m_pScreenList->remove(i);
    if (m_pCurrentScreen == screen) m_pCurrentScreen = nullptr;
}

WGScreen* WGScreenManager::GetScreen(zu_string name)
{
    if (!m_pScreenList) return nullptr;
    for (int32_t i = 0; i < m_pScreenList->getnbcell(); ++i) {
        WGScreen* s = *(*m_pScreenList)[i];
        // Null cells are skipped, and cmp answers 0 for equal names.
        if (s && s->m_sName.cmp(&name) == 0) return s;
    }
    return nullptr;
}

void WGScreenManager::DeleteAllScreens()
{
    while (m_pScreenList && m_pScreenList->getnbcell() > 0) {
        // Cell 0 is taken each round because deleting a screen removes its cell: the destructor
        // calls Unregister on the singleton manager, which must be this object. Three screens thus
        // give counts 3, 2, 1, 0. A null cell has no destructor to do this and is removed by hand.
        WGScreen* s = *(*m_pScreenList)[0];
        if (s)
            delete s;
        else
            m_pScreenList->remove(0);
    }
    m_pCurrentScreen = nullptr;
}

void WGScreenManager::CreateScreensFromCFG(const char*) {}
WGScreen* WGScreenManager::CreateOneScreenFromCFG(const char*) { return nullptr; }

void WGScreenManager::Update()
{
    zu_singleton<WGCursor>::getinstance()->Update();
    if (m_pCurrentScreen && m_pCurrentScreen->IsDisplayed()) m_pCurrentScreen->Update();
}

int32_t WGScreenManager::Render()
{
    zu_singleton<WGCursor>::getinstance()->Render();
    // The answer 0 means no screen was drawn; the cursor already was.
    if (!m_pCurrentScreen || !m_pCurrentScreen->IsDisplayed()) return 0;
    m_pCurrentScreen->Render();
    return 1;
}

// No widgets yet: the pass follows the first remote's cursor and dispatches
// nothing.
int32_t WGScreenManager::UpdateGUIInput()
{
    // With input disabled both stored cursor positions keep their last values.
    if (!m_bGUIInputEnabled) return 1;
    const zu_tvector2 position = zu_singleton<WGCursor>::getinstance()->GetPosition(0);
    m_vCurrentCursorPosition = zu_vector2d(position.x, position.y);
    m_vPreviousCursorPosition = m_vCurrentCursorPosition;
    return 1;
}

int32_t WGScreenManager::OnEvent(WGEventType, WGInput::eButtons)
{
    m_pHoveredWidget = nullptr;
    return 1;
}
