/*
 * Keeps the application object reachable through g_pApp, which the constructor sets, together with
 * its speed factors and a list of timer pointers.
 */
#include "WGApp.h"

WGApp* g_pApp = nullptr;

void WGApp_ResetStatics() { g_pApp = nullptr; }

WGApp::WGApp()
{
    g_pApp = this;
    m_fGameSpeed = 1.0f;
    m_fAnimationTimeFactor = 1.0f;
    m_pTimerList = new zu_xarraytemplate<WGTimer*>();
}

WGApp::~WGApp()
{
    if (m_pTimerList) m_pTimerList->free();
    m_pTimerList = nullptr;
    // Clears the global only when it still names this object, so destroying an older application
    // leaves a newer one registered.
    if (g_pApp == this) g_pApp = nullptr;
}

void WGApp::AfterGameLoad() {}
void WGApp::AfterGameInstall() {}
void WGApp::AfterGameUninstall() {}
void WGApp::LaunchMiniGame() {}
void WGApp::Update() {}
void WGApp::Render() {}
void WGApp::StartManage() {}
void WGApp::EndManage() {}
int32_t WGApp::Flush() { return 0; }
void WGApp::NintendoRecommandations(int32_t) {}
void WGApp::PlayVideos() {}
void WGApp::ChangeSpeed(float speed) { m_fGameSpeed = speed; }
void WGApp::LoadAllFromBase(int32_t on) { m_bLoadAllFromBase = on; }
void WGApp::InstallEngineServices() {}

void WGApp::AddTimer(WGTimer* timer)
{
    if (m_pTimerList && timer) m_pTimerList->add(timer);
}

void WGApp::RemoveTimer(WGTimer* timer)
{
    if (!m_pTimerList) return;
    // Walks from the last cell down, so a removal does not shift cells still to be visited. A
    // timer added twice loses both entries.
    for (int32_t i = m_pTimerList->getnbcell() - 1; i >= 0; --i)
        if (*(*m_pTimerList)[i] == timer) m_pTimerList->remove(i);
}
