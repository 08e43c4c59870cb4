/*
 * Drives the catalogue half of a session editor: a grid of ten cells pages through the exercises
 * of one group while a coach model plays the selected one. The callbacks are static, so they find
 * their state through the widget's screen, change the group, page or selection held there and have
 * the grid redrawn. InsertExercicesInTab is the centre of this: it fills the cells, then sends the
 * first one a made-up button release, so an automatic selection takes the same path as a click.
 * InitState needs the widgets first, then the coach and camera, then the stored strip, and fills
 * the grid last.
 */
#include "QVMenuStateExercisesList.h"

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVExercise.h"
#include "QVExerciseManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenu.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuUserData.h"
#include "QVTrainee.h"
#include "WGApp.h"
#include "WGButton.h"
#include "WGCamera.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGWidgetAnimator.h"
#include "zu_actor_facade.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kQVEditorScreenName = "ExercicesList";
constexpr const char* kQVEditorScreenFile = "config/Screen/ExercicesList";
constexpr float kQVEditorAnimSpeed = 0.002f;
constexpr float kQVEditorAnimFactor = 4.0f;

// Indexed by group number, as is the sprite table below. Both must keep the order of the groups,
// with stretching last at index 10.
constexpr const char* kQVEditorIcons[kQVEditorGroups] = {
    "EpaulesIcon", "BrasIcon", "TailleIcon", "PoitrineIcon", "CuissesIcon", "FessiersIcon",
    "AbdosIcon",   "CardioIcon", "DosIcon",  "MolletsIcon",  "StretchIcon"};
constexpr const char* kQVEditorMuscleSprites[kQVEditorGroups] = {
    "IconMuscleShoulder", "IconMuscleArms",   "IconMuscleOblique", "IconMusclePectoral",
    "IconMuscleThigh",    "IconMuscleBum",    "IconMuscleAbdominal", "IconMuscleCardio",
    "IconMuscleBack",     "IconMuscleCalfs",  "IconMuscleStretch"};

constexpr Color kQVEditorWhite = {255, 255, 255, 255};
constexpr Color kQVEditorTint = {7, 81, 101, 255};
constexpr Color kQVEditorHover = {0, 139, 196, 255};

// The coach's camera in the editor (engine angles, 8192 a turn).
constexpr float kQVEditorCameraPos[3] = {-53.7174f, -172.8311f, -1490.5721f};
// At 8192 to a turn these are about -5.5 degrees around X and 186 degrees around Y, so the camera
// is turned roughly half way round.
constexpr int32_t kQVEditorCameraAngles[3] = {-125, 4235, 0};

constexpr const char* kQVEditorWaitAnim = "FEMALE_STAND_WAIT";
// This animation is also the fallback of SetCurrentAnimation when the file of an exercise cannot
// be inserted.
constexpr const char* kQVEditorReadyFile = "animations/FEMALE_STAND_RENFO_DEBOUT.anm";
constexpr const char* kQVEditorReadyAnim = "STAND_RENFO_DEBOUT";

// The German description of one exercise has its own id.
constexpr const char* kQVEditorGermanSource = "TIP_WORKDESC009";
constexpr const char* kQVEditorGermanId = "DE_WORKDESC009";

// Gives null for a null widget or one on another kind of screen; the callbacks then do nothing and
// return 1.
QVMenuStateExercisesList* qvEditorState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateExercisesList*>(widget->GetScreen()) : nullptr;
}

QVExerciseManager* qvEditorCatalogue() { return zu_singleton<QVExerciseManager>::getinstance(); }

// Resetting the image to white also removes the hover colour a cell may carry. The button colour
// tells the cells apart: white for the selected one, the tint for the others.
void qvEditorCellLook(WGButton* button, WGImage* image, const char* square, Color buttonColor)
{
    if (image) {
        image->SetSprite(square);
        image->SetColor(kQVEditorWhite);
    }
    if (button) button->SetColor(buttonColor);
}

void qvEditorPlay(QVCoach* coach, const char* anim)
{
    if (coach) coach->PlayAnim(const_cast<char*>(anim), nullptr);
}

void qvEditorShowCoach(QVCoach* coach, int32_t visible) { QVMenu::SetEntityDisplayed(coach, visible); }

// The menu scene's coach, from the scene that runs the state; null when the
// state runs elsewhere.
QVCoach* qvEditorCoach(QVState* state)
{
    QVMenu* menu = QVMenu::FromState(state);
    return menu ? menu->GetCoach() : nullptr;
}

// The six trainees of the menu scene are hidden while the coach shows.
void qvEditorHideTrainees(QVState* state)
{
    QVMenu::HideTrainees(QVMenu::FromState(state));
}

}  // namespace

QVIdList* QVMenuEditor_GroupList(int32_t group, int32_t* owned)
{
    // Set before any return, so the caller can test it even when the result is null.
    if (owned) *owned = 0;
    QVExerciseManager* catalogue = qvEditorCatalogue();
    if (group == MUSCLE_CARDIO) return catalogue->GetCardioArray();
    // Stretching gathers its own list and so must be caught before the general lookup at the end,
    // which asks for strengthening exercises only.
    if (group == kQVEditorStretchGroup) {
        if (owned) *owned = 1;
        return catalogue->GetStretchExercises();
    }
    if (group < 0 || group > kQVEditorStretchGroup) return nullptr;
    return catalogue->GetExerciseArrayByGroupAndType(eMuscleGroup(group), EXERCISE_STRENGTHENING);
}

const char* QVMenuEditor_Square(int32_t difficulty, int32_t selected)
{
    static constexpr const char* kSquares[3][2] = {{"EasySquareUnselected", "EasySquareSelected"},
                                                   {"MediumSquareUnselected", "MediumSquareSelected"},
                                                   {"HardSquareUnselected", "HardSquareSelected"}};
    if (difficulty < 0 || difficulty > 2) difficulty = 0;
    // Any nonzero selected picks the second column: difficulty 1 with selected 1 gives
    // "MediumSquareSelected".
    return kSquares[difficulty][selected ? 1 : 0];
}

QVMenuStateExercisesList::QVMenuStateExercisesList()
    : QVState(),
      QVMenuScreen(),
      m_aGroupIcons{},
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pLabelDesc(nullptr),
      m_pLabelNbExercises(nullptr),
      m_szNbExercises{},
      m_pLabelDuree(nullptr),
      m_szDuree{},
      m_aCellButtons{},
      m_aCellImages{},
      m_aPageExercises{},
      m_iPageCount(0),
      m_iPageStart(0),
      m_iSelected(-1),
      m_iGroup(0),
      m_pArrowLeft(nullptr),
      m_pArrowRight(nullptr),
      m_pMuscleIcon(nullptr),
      m_pBoxReplace(nullptr),
      m_pBoxAdd(nullptr),
      m_pBoxSuppress(nullptr),
      m_aEntries(),
      m_iCurrent(-1),
      m_iNbExercises(0),
      m_iNbBreaks(0),
      m_pCoach(nullptr),
      m_szAnimName{},
      m_szAnimFile{},
      m_iBreakImages(0)
{
    for (int32_t g = 0; g < kQVEditorGroups; ++g) m_aGroupIcons[g] = kQVEditorIcons[g];
}

QVMenuStateExercisesList::~QVMenuStateExercisesList()
{
    // The sign of the id marks ownership: a negative one is a break made by the strip, while the
    // others belong to the catalogue and must outlive this state.
    for (Entry& entry : m_aEntries)
        if (entry.m_pExercise && entry.m_pExercise->GetID() < 0) delete entry.m_pExercise;
    m_aEntries.clear();
}

void QVMenuStateExercisesList::InitState()
{
    QVMenuScreenDesc desc(kQVEditorScreenName, 1);
    Create(&desc);

    // Has to follow Create, because these three pointers are null until CreateLogos has looked
    // them up.
    AddEntrySlide(kQVEditorAnimSpeed, m_pPrevious, m_pNext, m_pHelp, nullptr);

    zu_singleton<QVCookieManager>::getinstance()->SetPropertyBool("FollowRecom", 0);

    // The coach alone in front of a fixed camera.
    m_pCoach = qvEditorCoach(this);
    // The coach is null when the state runs outside the menu scene. The editor still works then,
    // only without a demonstration.
    if (m_pCoach) {
        m_pCoach->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
        qvEditorPlay(m_pCoach, kQVEditorWaitAnim);
        qvEditorShowCoach(m_pCoach, 1);
        if (m_pCoach->m_pActor) m_pCoach->m_pActor->disableblendanim();
        m_pCoach->SetOptimizeAnimFactor(kQVEditorAnimFactor);
        m_pCoach->InitModel();
        // Inserted under its name before it is played, and not deleted by SetCurrentAnimation,
        // which removes only the animation named in m_szAnimName.
        m_pCoach->InsertAnimation(const_cast<char*>(kQVEditorReadyFile), const_cast<char*>(kQVEditorReadyAnim));
        qvEditorPlay(m_pCoach, kQVEditorReadyAnim);
    }
    qvEditorHideTrainees(this);
    if (g_pMiniGame && g_pMiniGame->m_pCamera) {
        WGCamera* camera = g_pMiniGame->m_pCamera;
        camera->m_vPosition = zu_vector3d(kQVEditorCameraPos[0], kQVEditorCameraPos[1], kQVEditorCameraPos[2]);
        camera->m_iAngleX = kQVEditorCameraAngles[0];
        camera->m_iAngleY = kQVEditorCameraAngles[1];
        camera->m_iAngleZ = kQVEditorCameraAngles[2];
    }

    // The strip is loaded first because filling the grid ends in UpdateAll, which works on the
    // strip's entries.
    LoadExercisesIfEdited();
    InsertExercicesInTab();
}

void QVMenuStateExercisesList::EndState()
{
    if (!m_pCoach) return;
    // Playback stops before the animation is deleted, so the coach is not left playing one that is
    // gone.
    m_pCoach->StopAnim();
    if (m_szAnimName[0]) m_pCoach->DeleteAnimation(m_szAnimName);
    // The empty name tells a later SetCurrentAnimation that there is no earlier animation to
    // delete.
    m_szAnimName[0] = 0;
    m_pCoach->ClearAllAnimCallbacks();
    qvEditorShowCoach(m_pCoach, 0);
}

int32_t QVMenuStateExercisesList::CreateLogos()
{
    if (AddWidgets(kQVEditorScreenFile) == 0) return 0;
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("ButtonHelp");
    // The names end in a row, 1 or 2, and a column from 0 to 4: cell 3 is "ButtonIconExercise13"
    // and cell 7 is "ButtonIconExercise22". A widget that is absent or of another type leaves a
    // null pointer, which the users of these two arrays test for.
    for (int32_t k = 0; k < kQVEditorCells; ++k) {
        char button[64];
        char image[64];
        zu_str::copy(button, "ButtonIconExercise");
        zu_str::copy(image, "ImageIconExercise");
        zu_str::appenddec(button, k < 5 ? 1 : 2);
        zu_str::appenddec(image, k < 5 ? 1 : 2);
        zu_str::appenddec(button, k % 5);
        zu_str::appenddec(image, k % 5);
        m_aCellButtons[k] = dynamic_cast<WGButton*>(FindWidget(button));
        m_aCellImages[k] = dynamic_cast<WGImage*>(FindWidget(image));
    }
    m_pLabelDesc = dynamic_cast<WGLabel*>(FindWidget("LabelDescExercise"));
    m_pLabelNbExercises = dynamic_cast<WGLabel*>(FindWidget("LabelDescNbExercises"));
    m_pLabelDuree = dynamic_cast<WGLabel*>(FindWidget("LabelDescDuree"));
    m_pArrowLeft = FindWidget("ButtonBigArrowLeft");
    m_pArrowRight = FindWidget("ButtonBigArrowRight");
    m_pMuscleIcon = dynamic_cast<WGImage*>(FindWidget("MuscleIconImage"));
    m_pBoxReplace = dynamic_cast<WGImage*>(FindWidget("ImageBoxReplace"));
    m_pBoxAdd = dynamic_cast<WGImage*>(FindWidget("ImageBoxAdd"));
    m_pBoxSuppress = dynamic_cast<WGImage*>(FindWidget("ImageBoxSuppress"));
    return 1;
}

void QVMenuStateExercisesList::InsertExercicesInTab()
{
    int32_t owned = 0;
    QVIdList* ids = QVMenuEditor_GroupList(m_iGroup, &owned);
    const int32_t n = ids ? ids->getnbcell() : 0;
    const int32_t start = m_iPageStart;
    // Cuts the last page short. With 23 ids and a start of 20 the end is 23, so three cells are
    // filled and seven hidden; the left arrow is enabled and the right one is not, as 23 is not
    // above 30.
    const int32_t end = start + kQVEditorCells < n ? start + kQVEditorCells : n;

    if (m_pMuscleIcon) m_pMuscleIcon->SetSprite(kQVEditorMuscleSprites[m_iGroup]);

    for (int32_t k = 0; k < kQVEditorCells; ++k) m_aPageExercises[k] = nullptr;
    m_iPageCount = end > start ? end - start : 0;
    QVExerciseManager* catalogue = qvEditorCatalogue();
    for (int32_t k = 0; k < kQVEditorCells; ++k) {
        QVExercise* exercise = nullptr;
        if (k < m_iPageCount) {
            // An id without a catalogue record leaves an empty cell in the middle of the page.
            // m_iPageCount still counts it, so code that walks the page must test the pointer as
            // well as the count.
            const int32_t* id = (*ids)[start + k];
            exercise = id ? catalogue->GetExerciseByIndex(*id) : nullptr;
        }
        m_aPageExercises[k] = exercise;
        if (exercise) {
            // Must come before the square is set below, since it puts the easy square on the image
            // whatever the difficulty.
            SetIconOnExerciseTab(k, 0);
            if (m_aCellButtons[k]) m_aCellButtons[k]->SetEnabled(1);
            if (m_aCellImages[k]) m_aCellImages[k]->SetSprite(QVMenuEditor_Square(exercise->GetDifficulty(), 0));
        } else {
            SetIconOnExerciseTab(k, 1);
            if (m_aCellButtons[k]) m_aCellButtons[k]->SetEnabled(0);
        }
    }
    if (m_pArrowLeft) m_pArrowLeft->SetEnabled(start != 0);
    if (m_pArrowRight) m_pArrowRight->SetEnabled(n > start + kQVEditorCells);
    // Only the stretching list is the caller's to free, and only here, after the last read of ids
    // and of the count taken from it.
    if (owned && ids) ids->free();

    // The string "0" is the cell number in the form the callback expects from a widget. If the
    // cell holds no exercise the callback returns early and the former selection index stays; in
    // an empty group GetSelectedExercise still gives null, because the page count is 0.
    if (m_aCellButtons[0]) SelectExerciceFromTable(m_aCellButtons[0], WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                   const_cast<char*>("0"));
    UpdateAll();
}

void QVMenuStateExercisesList::SetIconOnExerciseTab(int32_t cell, int32_t hide)
{
    if (cell < 0 || cell >= kQVEditorCells) return;
    WGButton* button = m_aCellButtons[cell];
    WGImage* image = m_aCellImages[cell];
    WGImage* buttonImage = button ? button->GetImage() : nullptr;
    // Hiding works through alpha alone and leaves the button able to react, so
    // InsertExercicesInTab disables it too.
    if (hide) {
        if (image) image->SetAlpha(0);
        if (button) button->SetAlpha(0);
        if (buttonImage) buttonImage->SetAlpha(0);
        return;
    }
    const char* icon = m_aGroupIcons[m_iGroup];
    if (buttonImage) buttonImage->SetSprite(icon);
    // The same icon goes to each state in this range, so that focus or disabling does not swap the
    // picture. The loop relies on the state values being consecutive.
    if (button)
        for (int32_t s = WIDGET_UNFOCUSED; s <= WIDGET_DISABLED; ++s) button->SetSprite(icon, WidgetState(s));
    if (image) image->SetAlpha(255);
    if (button) button->SetAlpha(255);
    if (buttonImage) buttonImage->SetAlpha(255);
    if (button) button->SetColor(kQVEditorTint);
    if (buttonImage) buttonImage->SetColor(kQVEditorTint);
    if (image) {
        image->SetSprite("EasySquareUnselected");
        image->SetColor(kQVEditorWhite);
    }
}

QVExercise* QVMenuStateExercisesList::GetSelectedExercise()
{
    if (m_iSelected < 0) return nullptr;
    // m_iSelected is an index into the group's whole list, not a cell: 13 stands for cell 3 of the
    // second page. The remainder is enough because pages start at multiples of ten.
    const int32_t cell = m_iSelected % kQVEditorCells;
    return cell < m_iPageCount ? m_aPageExercises[cell] : nullptr;
}

void QVMenuStateExercisesList::AnimationFile(char* out, const char* name)
{
    zu_str::copy(out, "animations/FEMALE_");
    zu_str::append(out, name);
    // For example "SQUAT" becomes "animations/FEMALE_SQUAT_CYCLE.anm", while "LEG_STRETCH_A"
    // becomes "animations/FEMALE_LEG_STRETCH_A.anm".
    zu_str::append(out, zu_str::findcase(name ? name : "", "_STRETCH_") >= 0 ? ".anm" : "_CYCLE.anm");
}

void QVMenuStateExercisesList::SetCurrentAnimation(const char* name)
{
    // The coach is hidden during the change and shown again at the end, so the swap between two
    // animations is not seen.
    qvEditorShowCoach(m_pCoach, 0);
    // Deletes the previous preview while m_szAnimName still holds its name, so it must come before
    // the copy below. Previews would otherwise pile up on the coach as the player browses.
    if (m_pCoach && m_szAnimName[0]) m_pCoach->DeleteAnimation(m_szAnimName);
    zu_str::copy(m_szAnimName, name);
    AnimationFile(m_szAnimFile, name);
    if (m_pCoach) {
        if (m_pCoach->InsertAnimation(m_szAnimFile, m_szAnimName)) qvEditorPlay(m_pCoach, m_szAnimName);
        else qvEditorPlay(m_pCoach, kQVEditorReadyAnim);
    }
    qvEditorShowCoach(m_pCoach, 1);
}

int32_t QVMenuStateExercisesList::SelectExerciceFromTable(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                          void* user)
{
    QVMenuStateExercisesList* state = qvEditorState(widget);
    int32_t k = 0;
    // The user data carries the cell number. Anything outside 0 to 9, and any cell without an
    // exercise, is ignored, so the cases below can use page[k] without a test.
    if (!state || !QVMenuUserData_InRange(user, 0, kQVEditorCells - 1, &k)) return 1;
    if (k >= state->m_iPageCount || !state->m_aPageExercises[k]) return 1;
    // Stays -1 while nothing is selected, which matches no cell in the comparisons below.
    const int32_t selectedCell = state->m_iSelected >= 0 ? state->m_iSelected % kQVEditorCells : -1;
    WGButton** buttons = state->m_aCellButtons;
    WGImage** images = state->m_aCellImages;
    QVExercise** page = state->m_aPageExercises;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        for (int32_t c = 0; c < state->m_iPageCount; ++c)
            if (c != k && c != selectedCell && page[c] && images[c])
                images[c]->SetSprite(QVMenuEditor_Square(page[c]->GetDifficulty(), 0));
        // Without a selection the hovered cell borrows the selected square. Once there is one,
        // that square is reserved for it, and another cell under the pointer only has its image
        // coloured.
        if (state->m_iSelected == -1) {
            if (images[k]) images[k]->SetSprite(QVMenuEditor_Square(page[k]->GetDifficulty(), 1));
        } else if (k != selectedCell) {
            if (images[k]) images[k]->SetColor(kQVEditorHover);
        }
        if (buttons[k]) buttons[k]->SetColor(kQVEditorWhite);
        break;
    case WGEVENT_POINTER_LEFT:
        // Restores the cell just left together with the others and spares the selected one, so no
        // hover colour stays behind.
        for (int32_t c = 0; c < state->m_iPageCount; ++c)
            if (c != selectedCell && page[c])
                qvEditorCellLook(buttons[c], images[c], QVMenuEditor_Square(page[c]->GetDifficulty(), 0), kQVEditorTint);
        break;
    case WGEVENT_BUTTON_RELEASED: {
        QVExercise* exercise = page[k];
        char description[512];
        // What comes back is used as a text id, not as the text itself, which is why the German
        // case can simply swap it for another id.
        exercise->GetDescription(description);
        if (zu_singleton<WGLocales>::getinstance()->GetCurrentLanguage() == LANGUAGE_DE &&
            zu_str::cmp(description, kQVEditorGermanSource) == 0)
            zu_str::copy(description, kQVEditorGermanId);
        if (state->m_pLabelDesc) state->m_pLabelDesc->SetTextFromID(description, 1, 1, -1.0f);
        state->SetCurrentAnimation(exercise->GetAnimationFile());
        // Stored as a list index: cell 3 on the page that starts at 20 gives 23.
        state->m_iSelected = state->m_iPageStart + k;
        // The cell selected before is among these, so it loses its selected square and white
        // button here, before the new one is drawn.
        for (int32_t c = 0; c < state->m_iPageCount; ++c)
            if (c != k && page[c])
                qvEditorCellLook(buttons[c], images[c], QVMenuEditor_Square(page[c]->GetDifficulty(), 0), kQVEditorTint);
        qvEditorCellLook(buttons[k], images[k], QVMenuEditor_Square(exercise->GetDifficulty(), 1), kQVEditorWhite);
        break;
    }
    default:
        break;
    }
    return 1;
}

int32_t QVMenuStateExercisesList::ChangeExerciseGroup(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                      void* user)
{
    QVMenuStateExercisesList* state = qvEditorState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    const int32_t step = QVMenuUserData_Int(user) == 0 ? -1 : 1;
    // Adding the number of groups keeps the remainder from going negative: back from 0 gives (0 -
    // 1 + 11) % 11 = 10, and forward from 10 gives 22 % 11 = 0.
    state->m_iGroup = (state->m_iGroup + step + kQVEditorGroups) % kQVEditorGroups;
    // The old start belongs to another list and could lie past the end of the new one, so it is
    // reset before the refill.
    state->m_iPageStart = 0;
    state->InsertExercicesInTab();
    zu_singleton<WGSoundManager>::getinstance()->PlaySound("SelectGM", 0, 0, 1.0f);
    return 1;
}

int32_t QVMenuStateExercisesList::GetNextExercisesFromTab(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                          void* user)
{
    QVMenuStateExercisesList* state = qvEditorState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    const int32_t start = state->m_iPageStart + (QVMenuUserData_Int(user) != 0 ? kQVEditorCells : -kQVEditorCells);
    int32_t owned = 0;
    // Fetched only for its length, and freed at once if owned; InsertExercicesInTab gets the list
    // again for itself.
    QVIdList* ids = QVMenuEditor_GroupList(state->m_iGroup, &owned);
    const int32_t n = ids ? ids->getnbcell() : 0;
    if (owned && ids) ids->free();
    // The arrows' enabling keeps the page in the list; a page outside it is
    // not shown.
    if (start < 0 || start >= n) return 1;
    state->m_iPageStart = start;
    // Clears the selected and hover looks of the old page, also on cells the new page will hide.
    for (int32_t c = 0; c < kQVEditorCells; ++c)
        qvEditorCellLook(state->m_aCellButtons[c], state->m_aCellImages[c], "EasySquareUnselected", kQVEditorTint);
    state->InsertExercicesInTab();
    return 1;
}

int32_t QVMenuStateExercisesList::BackCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                               void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    // With at least one session there is a list to return to, and its screen name takes the place
    // of the user data. With none the list is passed over and EditBack gets the event unchanged.
    if (QVMenuStateSessionList::SessionCount() > 0)
        return ChangeMenuScreen(widget, event, button, const_cast<char*>("SessionList"));
    return EditBack(widget, event, button, user);
}
