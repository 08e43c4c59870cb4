/*
 * Keeps a message on screen while the profiles are loaded or saved, then picks what follows.
 * InitState starts the message timer; the first Render raises m_bWorkPending, on which UpdateState
 * starts one of two short timers whose callbacks call the profile manager. When the message time
 * ends, its callback reads the manager's error code and either queues the next state or shows an
 * error with a button. The creator has to set m_iMode before the state runs.
 */
#include "QVMenuStateMemory.h"

#include "QVCookieManager.h"
#include "QVProfileManager.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGColor.h"
#include "WGExtensibleImage.h"
#include "WGLabel.h"
#include "WGTimer.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVMemoryScreen = "MenuMemory";
constexpr const char* kQVMemoryFile = "config/Screen/Memory";
constexpr const char* kQVMemoryCookie = "Memory";
constexpr const char* kQVMemoryAccess = "ACCESMEM";

constexpr float kQVMemoryMessageTime = 3.0f;
// Has to stay below the message time, because the popup callback reads the error code when that
// time ends.
constexpr float kQVMemoryWorkDelay = 0.5f;
// The line the message is centred on.
constexpr float kQVMemoryLabelCentre = 124.6f;

// The error codes' message and button texts (index: the code).
struct QVMemoryError {
    const char* message;
    const char* button;
};
// Code 0 means no error and has no texts. A new code needs its row at the matching index, since
// the popup callback accepts 1 up to the last row.
constexpr QVMemoryError kQVMemoryErrors[] = {
    {nullptr, nullptr},
    {"NAND_02", "NAND_OP1"},
    {"NAND_03", "NAND_OP1"},
    {"NAND_07", "NAND_OP2"},
};
constexpr int32_t kQVMemoryErrorCount = int32_t(sizeof kQVMemoryErrors / sizeof kQVMemoryErrors[0]);

// The button's colours: the pointer over it, and at rest.
constexpr Color kQVMemoryButtonOver = {0, 138, 193, 255};
constexpr Color kQVMemoryButtonOverText = {255, 255, 255, 255};
constexpr Color kQVMemoryButtonRest = {255, 255, 255, 255};
constexpr Color kQVMemoryButtonRestText = {120, 160, 180, 255};

QVProfileManager* qvMemoryProfiles() { return zu_singleton<QVProfileManager>::getinstance(); }

QVCookieManager* qvMemoryCookies() { return zu_singleton<QVCookieManager>::getinstance(); }

void qvMemoryButtonColours(WGExtensibleImage* button, Color colour, Color text)
{
    if (!button) return;
    button->SetColor(colour);
    if (WGLabel* label = button->GetLabel()) label->SetColor(text);
}

}  // namespace

QVMenuStateMemory::QVMenuStateMemory()
    : QVState(), QVMenuScreen(), m_iMode(0), m_bSaveFirst(0), m_pLabel(nullptr), m_pBanner(nullptr),
      m_pButton(nullptr), m_pPopupTimer(new WGTimer()), m_bRenderPending(1), m_bWorkPending(0),
      m_pLoadTimer(new WGTimer()), m_pSaveTimer(new WGTimer())
{
    m_pPopupTimer->Init(kQVMemoryMessageTime, 0, 1, "", 0, nullptr, nullptr, &EndPopupTimerCallback, this);
    m_pLoadTimer->Init(kQVMemoryWorkDelay, 0, 1, "", 0, nullptr, nullptr, &EndBeforeLoadTimerCallback, this);
    m_pSaveTimer->Init(kQVMemoryWorkDelay, 0, 1, "", 0, nullptr, nullptr, &EndBeforeSaveTimerCallback, this);
}

QVMenuStateMemory::~QVMenuStateMemory()
{
    delete m_pPopupTimer;
    delete m_pLoadTimer;
    delete m_pSaveTimer;
    m_pPopupTimer = m_pLoadTimer = m_pSaveTimer = nullptr;
}

const char* QVMenuStateMemory::GetNextStateName(int32_t memory)
{
    switch (memory) {
    case 1: return "WelcomeScreen";
    case 2: return "SessionList";
    case 3: return "ProfileManager";
    // Covers 0 too, the value EndPopupTimerCallback leaves in the cookie once it has chosen a
    // screen.
    default: return "WelcomeChoice";
    }
}

int32_t QVMenuStateMemory::CreateButtons()
{
    if (AddWidgets(kQVMemoryFile, nullptr) == 0) return 0;
    m_pBanner = FindWidget("MemoryBanner");
    m_pLabel = dynamic_cast<WGLabel*>(FindWidget("MemoryLabel"));
    m_pButton = dynamic_cast<WGExtensibleImage*>(FindWidget("MemoryButton"));
    if (m_pButton) m_pButton->SetVisible(0);
    return 1;
}

void QVMenuStateMemory::ShowMessage(const char* id)
{
    if (!m_pLabel) return;
    m_pLabel->SetTextFromID(id, 1, 0, -1.0f);
    m_pLabel->AdaptWidthAndHeight();
    // Needs the height that AdaptWidthAndHeight has just fitted: a label 40 high goes to 124.6 -
    // 20 = 104.6.
    m_pLabel->SetY(kQVMemoryLabelCentre - m_pLabel->GetHeight() * 0.5f);
}

void QVMenuStateMemory::InitState()
{
    QVMenuScreenDesc desc(kQVMemoryScreen, 1);
    Create(&desc);
    ShowMessage(kQVMemoryAccess);
    m_pPopupTimer->Restart();
    if (m_pButton) m_pButton->SetVisible(0);
}

int32_t QVMenuStateMemory::Render()
{
    const int32_t drawn = QVMenuScreen::Render();
    // True for the first drawing alone, as the flag starts at 1 and is not raised again here; the
    // work therefore cannot begin before the message has been drawn.
    if (m_bRenderPending == 1) {
        m_bRenderPending = 0;
        m_bWorkPending = 1;
    }
    return drawn;
}

void QVMenuStateMemory::UpdateState()
{
    if (!m_bWorkPending) return;
    // A refusal leaves m_bWorkPending at 1, so the next call tries again. Saving mode skips Init
    // and goes straight to the timers.
    if (m_iMode == kModeLoad && qvMemoryProfiles()->Init() == 0) return;
    if (m_bSaveFirst) {
        m_pSaveTimer->Restart();
        m_bSaveFirst = 0;
    } else {
        m_pLoadTimer->Restart();
    }
    m_bWorkPending = 0;
}

void QVMenuStateMemory::EndState()
{
    m_pPopupTimer->Stop();
    m_pLoadTimer->Stop();
    m_pSaveTimer->Stop();
}

void QVMenuStateMemory::EndBeforeLoadTimerCallback(WGTimer*, void*) { qvMemoryProfiles()->LoadProfiles(); }

void QVMenuStateMemory::EndBeforeSaveTimerCallback(WGTimer*, void*) { qvMemoryProfiles()->SaveProfiles(); }

void QVMenuStateMemory::EndPopupTimerCallback(WGTimer*, void* user)
{
    // Must name the same type as the pointer given to Init: with two base classes, casting the
    // void pointer to a base could yield a wrong address.
    auto* self = static_cast<QVMenuStateMemory*>(user);
    if (!self) return;
    const int32_t code = qvMemoryProfiles()->GetSaveErrorCode();
    if (code == 0) {
        if (self->m_iMode != kModeLoad && self->m_iMode != kModeSave) return;
        QVStateMachine* machine = self->GetMachine();
        QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstanceifexists();
        if (!machine || !factory) return;
        QVCookieManager* cookies = qvMemoryCookies();
        if (QVState* next = factory->GetState(GetNextStateName(cookies->GetPropertyInt(kQVMemoryCookie))))
            machine->ChangeState(next);
        // Cleared after the value has been used, so a later visit that sets no cookie leads to the
        // default screen. It is cleared even if the factory returned no state.
        cookies->SetPropertyInt(kQVMemoryCookie, 0);
        return;
    }
    if (code < 1 || code >= kQVMemoryErrorCount) return;
    const QVMemoryError& error = kQVMemoryErrors[code];
    self->ShowMessage(error.message);
    // The timer is one-shot, so this restart is what makes the code be read again; once it reads
    // 0, the next screen follows without a press.
    self->m_pPopupTimer->Restart();
    if (WGExtensibleImage* button = self->m_pButton) {
        button->SetTextFromID(error.button);
        button->SetVisible(1);
        button->UpdateChildren();
        button->HCenterTo(static_cast<WGWidget*>(nullptr));
    }
}

int32_t QVMenuStateMemory::SaveButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    auto* button = dynamic_cast<WGExtensibleImage*>(widget);
    switch (event) {
    case WGEVENT_POINTER_ENTERED: qvMemoryButtonColours(button, kQVMemoryButtonOver, kQVMemoryButtonOverText); break;
    case WGEVENT_POINTER_LEFT: qvMemoryButtonColours(button, kQVMemoryButtonRest, kQVMemoryButtonRestText); break;
    case WGEVENT_BUTTON_PRESSED: {
        const int32_t code = qvMemoryProfiles()->GetSaveErrorCode();
        if (code == 1 || code == 2) {
            zu_driver_extrun(ZU_OPTION_DATAMANAGER);
        } else if (code == 3) {
            qvMemoryProfiles()->InitAllProfiles();
            // Screen and state are two bases of the same object, so this casts across from one to
            // the other and gives null for a screen that is no QVState.
            QVState* state = widget ? dynamic_cast<QVState*>(widget->GetScreen()) : nullptr;
            if (!state || !state->GetMachine()) return 0;
            auto* again = new QVMenuStateMemory();
            again->m_iMode = kModeSave;
            // Sends the new state's UpdateState to the save timer; with 0 it would start the load
            // timer, even in saving mode.
            again->m_bSaveFirst = 1;
            state->GetMachine()->ChangeState(again);
        }
        break;
    }
    default: break;
    }
    return 1;
}
