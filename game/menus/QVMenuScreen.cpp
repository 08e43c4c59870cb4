#include "QVMenuScreen.h"

#include "WGApp.h"
#include "WGInput.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

WGScreenManager* qvMenuScreenManager() { return zu_singleton<WGScreenManager>::getinstance(); }

}  // namespace

QVMenuScreen::QVMenuScreen() : WGScreen(), m_pAnims(nullptr), m_fClock(0.0f)
{
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
}

QVMenuScreen::~QVMenuScreen()
{
    if (m_pAnims) {
        const int32_t n = m_pAnims->getnbcell();
        for (int32_t i = 0; i < n; ++i) {
            WGWidgetAnimator** cell = (*m_pAnims)[i];
            if (cell && *cell) {
                (*cell)->Clear();
                delete *cell;
                *cell = nullptr;
            }
        }
        m_pAnims->free();
        m_pAnims = nullptr;
    }
}

int32_t QVMenuScreen::Create(WGScreenDesc* desc)
{
    qvMenuScreenManager()->SetIsGUIInputEnabled(0);
    if (WGScreen::Create(desc) == 0) return 0;
    if (desc && desc->m_iUserValue != 0 && AddWidgets(kQVMenuScreenCommonFile) == 0) return 0;
    if (!m_pAnims) {
        m_pAnims = new zu_xarraytemplate<WGWidgetAnimator*>();
        m_pAnims->add(new WGWidgetAnimator());
    }
    if (CreateButtons() == 0) return 0;
    if (CreateLogos() == 0) return 0;
    Display();
    // The manager finds a screen by name; two screens may share one (two
    // runs of the same phase), so this one is named current itself.
    qvMenuScreenManager()->m_pCurrentScreen = this;
    return 1;
}

int32_t QVMenuScreen::Render() { return WGScreen::Render(); }

int32_t QVMenuScreen::Update()
{
    if (WGScreen::Update() == 0) return 0;
    const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
    m_fClock += speed * static_cast<float>(zu_sys::gettimer());
    const int32_t n = m_pAnims ? m_pAnims->getnbcell() : 0;
    int32_t running = 0;
    for (int32_t i = 0; i < n; ++i)
        if (WGWidgetAnimator* anim = GetAnim(i); anim && anim->IsAnimRunning()) running = 1;
    if (!running) qvMenuScreenManager()->SetIsGUIInputEnabled(1);
    for (int32_t i = 0; i < n; ++i)
        if (WGWidgetAnimator* anim = GetAnim(i); anim && anim->Update() == 0) return 0;
    return 1;
}

int32_t QVMenuScreen::CreateButtons() { return 1; }

int32_t QVMenuScreen::CreateLogos() { return 1; }

void QVMenuScreen::AddNbAnims(int32_t count)
{
    if (count <= 0) return;
    if (!m_pAnims) m_pAnims = new zu_xarraytemplate<WGWidgetAnimator*>();
    for (int32_t i = 0; i < count; ++i) m_pAnims->add(nullptr);
}

int32_t QVMenuScreen::GetNbAnims() const { return m_pAnims ? m_pAnims->getnbcell() : 0; }

WGWidgetAnimator* QVMenuScreen::GetAnim(int32_t slot)
{
    if (!m_pAnims || slot < 0 || slot >= m_pAnims->getnbcell()) return nullptr;
    WGWidgetAnimator** cell = (*m_pAnims)[slot];
    return cell ? *cell : nullptr;
}

int32_t QVMenuScreen::SetAnim(int32_t slot, WGWidgetAnimator* animator)
{
    if (!m_pAnims || slot < 0 || slot >= m_pAnims->getnbcell()) return 0;
    WGWidgetAnimator** cell = (*m_pAnims)[slot];
    if (!cell) return 0;
    if (*cell && *cell != animator) delete *cell;
    *cell = animator;
    return 1;
}
