/*
 * Runs the common life of a menu screen: its widgets, the drifting waves, the entry animations and
 * the popup. Create loads the widgets, sets up the animator table, calls the hooks for buttons and
 * logos, displays the screen and adds the popup last. The animator table ties the parts together:
 * the entry helpers append to it, Update steps it, and the destructor deletes what it holds.
 * Create switches GUI input off and Update switches it on again once no animator runs, so input
 * waits for the entry animations to end.
 */
#include "QVMenuScreen.h"

#include <string>

#include "QVMenu.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

// The empty animator of slot 0: linear, at the menus' speed.
constexpr float kQVMenuScreenAnimSpeed = 0.002f;
// GUI units across the screen.
constexpr float kQVMenuScreenWidth = 256.0f;

WGScreenManager* qvMenuScreenManager() { return zu_singleton<WGScreenManager>::getinstance(); }

// "QVMenuScreen: no widget "<name>" in screen "<screen>"".
void qvMenuScreenSayMissing(const WGScreen* screen, const char* name, const char* prefix)
{
    std::string line = "QVMenuScreen: no widget \"";
    // A prefix is joined to the name with "#", so prefix "Box" and name "Title" are reported as
    // "Box#Title".
    if (prefix && *prefix) line += std::string(prefix) + "#";
    line += name ? name : "";
    line += "\" in screen \"";
    line += screen ? screen->m_sName.getstrbuffer() : "";
    line += "\"";
    zu_report_print(line.c_str());
}

// One step of a wave half: moved by its speed, and round by twice its width
// once it has left the screen on the side it runs to.
void qvMenuScreenMoveWave(WGWidget* half, float speed)
{
    if (!half) return;
    // The step is scaled by the timer, so the drift follows elapsed time and not the number of
    // updates.
    float x = half->GetX() + speed * static_cast<float>(zu_sys::gettimer());
    const float width = half->GetWidth();
    // The jump is two widths because the two halves follow each other: with a width of 256, a half
    // moving right that reaches 257 goes to -255, and one moving left that reaches -257 goes to
    // 255.
    if (x > kQVMenuScreenWidth && speed > 0.0f)
        x -= 2.0f * width;
    else if (x + width < 0.0f && speed < 0.0f)
        x += 2.0f * width;
    half->SetX(x);
}

}  // namespace

const Color QVMenuScreen::s_MenuFontColorBlue = {12, 76, 105, 255};
const Color QVMenuScreen::s_MenuFontColorGreen = {48, 194, 161, 255};
const Color QVMenuScreen::s_MenuMealBreakfast = {128, 209, 46, 255};
const Color QVMenuScreen::s_MenuMealLunch = {248, 177, 43, 255};
const Color QVMenuScreen::s_MenuMealDinner = {88, 108, 186, 255};
const Color QVMenuScreen::s_MenuSkinColorWhite = {234, 191, 145, 255};
const Color QVMenuScreen::s_MenuSkinColorYellow = {255, 238, 185, 255};
const Color QVMenuScreen::s_MenuSkinColorBlack = {79, 49, 32, 255};

// The sign gives the direction, negative to the left. Both halves of a wave use the same entry,
// which keeps them joined.
const float QVMenuScreen::sc_aWavesSpeed[QVMenuScreen::kWaveCount] = {-0.01f, 0.02f,  0.03f, -0.04f, -0.05f,
                                                                      0.06f,  -0.07f, 0.08f, -0.09f, 0.1f};

QVMenuScreenDesc::QVMenuScreenDesc(const char* name, int32_t waves) : WGScreenDesc()
{
    if (name) m_sName = name;
    m_iUserValue = waves;
}

QVMenuScreen::QVMenuScreen() : WGScreen(), m_Popup(), m_pAnims(nullptr), m_bWaves(0), m_apWaves{}
{
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
}

QVMenuScreen::~QVMenuScreen()
{
    // A screen deleted before it was created has no table.
    if (m_pAnims) {
        // The screen owns the animators in its table. Slots reserved by AddNbAnims may still be
        // null, hence the test on the cell's content.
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
    // Input stays off until an Update finds no animator running.
    qvMenuScreenManager()->SetIsGUIInputEnabled(0);
    if (WGScreen::Create(desc) == 0) return 0;

    m_bWaves = desc ? desc->m_iUserValue : 0;
    if (m_bWaves) {
        // The common file holds the wave widgets, so it must be loaded before they are looked up
        // by name.
        if (AddWidgets(kQVMenuScreenCommonFile) == 0) return 0;
        static const char kHalves[2] = {'a', 'b'};
        for (int32_t i = 0; i < kWaveCount; ++i) {
            for (int32_t h = 0; h < 2; ++h) {
                // Wave 3 with half 1 gives "Wave3b". The index is written as one character, so
                // this naming works for at most ten waves.
                const char name[] = {'W', 'a', 'v', 'e', char('0' + i), kHalves[h], 0};
                m_apWaves[i][h] = FindWidget(name);
            }
            // The two halves of a wave side by side.
            if (WGWidget* b = m_apWaves[i][1]) b->SetX(b->GetX() - b->GetWidth());
        }
    }

    // The table is set up before the hooks below, so the entry animations they add come after slot
    // 0.
    if (!m_pAnims) {
        m_pAnims = new zu_xarraytemplate<WGWidgetAnimator*>();
        auto* first = new WGWidgetAnimator();
        first->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
        first->SetAnimationSpeed(kQVMenuScreenAnimSpeed);
        m_pAnims->add(first);
    }

    // A 0 from either hook ends Create before the screen is displayed.
    if (CreateButtons() == 0) return 0;
    if (CreateLogos() == 0) return 0;

    // Display makes current the first screen of this name, and two screens
    // may share one (a screen queued again while its ended run still
    // lives): this one is named current itself, before and after.
    qvMenuScreenManager()->m_pCurrentScreen = this;
    Display();
    qvMenuScreenManager()->m_pCurrentScreen = this;

    // The popup's widgets come after all others, so that it lies over them;
    // only the menu scene shows popups.
    if (QVMenu::Current()) m_Popup.Create(*this);
    return 1;
}

int32_t QVMenuScreen::Render() { return WGScreen::Render(); }

int32_t QVMenuScreen::Update()
{
    if (WGScreen::Update() == 0) return 0;

    const int32_t n = GetNbAnims();
    WGScreenManager* manager = qvMenuScreenManager();
    if (!manager->GetIsGUIInputEnabled()) {
        // This test runs before the animators are stepped, so input comes back in the Update after
        // the one in which the last animation ended.
        int32_t running = 0;
        for (int32_t i = 0; i < n && !running; ++i)
            if (WGWidgetAnimator* anim = GetAnim(i); anim && anim->IsAnimRunning()) running = 1;
        if (!running) manager->SetIsGUIInputEnabled(1);
    }
    // An animator that answers 0 ends the whole update with 0: the later animators, the waves and
    // the popup are not stepped.
    for (int32_t i = 0; i < n; ++i)
        if (WGWidgetAnimator* anim = GetAnim(i); anim && anim->Update() == 0) return 0;

    if (m_bWaves) {
        for (int32_t i = 0; i < kWaveCount; ++i) {
            qvMenuScreenMoveWave(m_apWaves[i][0], sc_aWavesSpeed[i]);
            qvMenuScreenMoveWave(m_apWaves[i][1], sc_aWavesSpeed[i]);
        }
    }
    m_Popup.Update();
    return 1;
}

// The default hooks add nothing and answer 1, so that Create carries on.
int32_t QVMenuScreen::CreateButtons() { return 1; }

int32_t QVMenuScreen::CreateLogos() { return 1; }

void QVMenuScreen::AddNbAnims(int32_t count)
{
    if (count <= 0) return;
    if (!m_pAnims) m_pAnims = new zu_xarraytemplate<WGWidgetAnimator*>();
    // New slots start out null; GetAnim then gives null for them, and Update passes over them
    // until SetAnim fills them.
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
    // On 1 the table owns the animator; on 0 it was not stored and remains the caller's.
    if (!m_pAnims || slot < 0 || slot >= m_pAnims->getnbcell()) return 0;
    WGWidgetAnimator** cell = (*m_pAnims)[slot];
    if (!cell) return 0;
    // The old animator is deleted unless it is the very one being set, which would otherwise leave
    // a dangling pointer in the slot. Passing null empties the slot.
    if (*cell && *cell != animator) {
        (*cell)->Clear();
        delete *cell;
    }
    *cell = animator;
    return 1;
}

namespace {

void qvMenuScreenSlideFrom(WGWidgetAnimator* animator, WGWidget* widget, float x, float y)
{
    // The widget's present position is the end of the move, so it must already stand at its final
    // place when the slide is built.
    if (widget) animator->InsertWidget(widget, ANIM_MOVE, zu_vector2d(x, y), widget->GetPosition(), 1, 1);
}

WGWidgetAnimator* qvMenuScreenEntryAnimator(float speed)
{
    auto* animator = new WGWidgetAnimator();
    animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    animator->SetAnimationSpeed(speed);
    return animator;
}

}  // namespace

WGWidgetAnimator* QVMenuScreen::AddEntrySlide(float speed, WGWidget* previous, WGWidget* next, WGWidget* help,
                                              WGWidget* title)
{
    // The slot is added first, so the last index is the new one: a table of one cell grows to two
    // and the slide goes into slot 1.
    AddNbAnims(1);
    WGWidgetAnimator* slide = qvMenuScreenEntryAnimator(speed);
    // Each widget starts just outside its edge: a previous button 40 wide starts at x -40, the
    // next button at x 256, the help at y 256, and a title 30 high at y -30. A null widget is left
    // out.
    if (previous) qvMenuScreenSlideFrom(slide, previous, -previous->GetWidth(), previous->GetY());
    if (next) qvMenuScreenSlideFrom(slide, next, 256.0f, next->GetY());
    if (help) qvMenuScreenSlideFrom(slide, help, help->GetX(), 256.0f);
    if (title) qvMenuScreenSlideFrom(slide, title, title->GetX(), -title->GetHeight());
    SetAnim(GetNbAnims() - 1, slide);
    slide->Start();
    return slide;
}

WGWidgetAnimator* QVMenuScreen::AddEntryFade(float speed, WGWidget* const* widgets, int32_t count)
{
    AddNbAnims(1);
    WGWidgetAnimator* fade = qvMenuScreenEntryAnimator(speed);
    for (int32_t i = 0; widgets && i < count; ++i)
        if (widgets[i]) fade->InsertWidget(widgets[i], ANIM_ALPHA, 0, 255);
    // The table takes ownership here, so the pointer returned is for further set-up and must not
    // be deleted by the caller.
    SetAnim(GetNbAnims() - 1, fade);
    fade->Start();
    return fade;
}

int32_t QVMenuScreen::DisplayPopup(const char* textId) { return m_Popup.Display(textId); }

WGWidget* QVMenuScreen::FindWidget(const char* name, const char* prefix)
{
    // A null name is reported like an unknown one. The report does not stop the screen, so callers
    // have to cope with a null widget.
    WGWidget* widget = name ? GetWidgetByName(name, prefix) : nullptr;
    if (!widget) qvMenuScreenSayMissing(this, name, prefix);
    return widget;
}
