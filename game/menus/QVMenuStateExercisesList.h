// "ExercisesList" (screen "config/Screen/ExercicesList"): the editor of one
// custom session of the current profile. The upper half is the catalogue,
// one muscle group at a time (groups 0 to 9 and 10 for every stretching
// exercise), ten cells to a page; the selected exercise is described and
// the menu scene's coach demonstrates it. The lower half is the edited
// session, a strip of entries (QVMenuStateExercisesList_Strip.cpp): the
// exercises the player adds, replaces or removes, and the breaks the editor
// puts by itself between two muscle groups (not between two stretching
// exercises) and after every fourth exercise of one group and type when
// another entry follows. The strip is laid out around its current entry,
// which always sits at x 118.4. "ValidateSession" writes the strip into the
// profile and opens the naming screen "SetCustomSessionName".
//
// The named value "SessionEdited" tells which session is edited: a stored
// session's index, or a new session for -1 and for any index the profile
// does not hold.
//
// Decisions of this module:
// - A cell holds an exercise only when the catalogue has a record for its
//   id; a stored id the catalogue lacks is skipped when the strip loads.
// - With no catalogue exercise shown in the selected cell (an empty group),
//   add and replace do nothing.
// - "ValidateSession" stores nothing for a new session when the profile
//   already holds 10 sessions; the editor then stays.
// - The break records the strip makes are its own and are deleted with
//   their entries; exercise entries point into the catalogue.
// - A cell outside 0..9 and a strip edit outside 0..2 are ignored.
// - Laying the strip again keeps the current entry on the exercise it
//   stood for (an added exercise stays current; a current break gives way
//   to the exercise after it, or to the last one), whatever breaks move
//   before it; a break that still stands where the exercises call for it is
//   kept, and only the breaks that change are removed or made.
#pragma once
#include <cstdint>
#include <vector>

#include "QVCustomSession.h"
#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVCoach;
class QVExercise;
class WGButton;
class WGImage;
class WGLabel;
class WGWidget;

constexpr int32_t kQVEditorGroups = 11;
constexpr int32_t kQVEditorStretchGroup = 10;
constexpr int32_t kQVEditorCells = 10;
constexpr int32_t kQVEditorTextSize = 64;
constexpr int32_t kQVStripMaxExercises = kQVCustomSessionMaxExercises;
constexpr float kQVStripCurrentX = 118.4f;
constexpr float kQVStripY = 179.9f;
constexpr float kQVStripGap = 3.2f;
constexpr float kQVStripEntryWidth = 19.2f;
constexpr float kQVStripBreakWidth = 4.0f;
constexpr float kQVStripHeight = 23.3f;

class QVMenuStateExercisesList : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // One entry of the strip: its button, its image (the difficulty square
    // or the break bar) and its record (a break's id is -1).
    struct Entry {
        WGButton* m_pButton;
        WGImage* m_pImage;
        QVExercise* m_pExercise;
        bool m_bExercise;  // a record with an id of 0 or more, not a break
    };

    QVMenuStateExercisesList();
    // Deletes the break records; the widgets go with the screen.
    ~QVMenuStateExercisesList() override;

    void InitState() override;
    void UpdateState() override {}
    void EndState() override;
    // The widgets of "config/Screen/ExercicesList"; 0 when the file cannot
    // be added, else 1.
    int32_t CreateLogos() override;

    // The catalogue page of the current group from the page's first index.
    void InsertExercicesInTab();
    // Shows (hide 0) or hides (hide 1) one catalogue cell.
    void SetIconOnExerciseTab(int32_t cell, int32_t hide);
    // The coach demonstrates the animation of that base name.
    void SetCurrentAnimation(const char* name);
    // The file the coach's preview loads for an animation base name:
    // "animations/FEMALE_" + name + ".anm" when the name holds "_STRETCH_"
    // in any letter case, else + "_CYCLE.anm". out: 512 bytes.
    static void AnimationFile(char* out, const char* name);

    // The strip (QVMenuStateExercisesList_Strip.cpp).
    void LoadExercisesIfEdited();
    int32_t ReplaceExercisesInList();
    int32_t InsertBreak(int32_t position, const char* text);
    void UpdateAll();
    // The edits of "UpdateExercisesList" on release: 0 replace, 1 add,
    // 2 remove; 1 when the strip changed.
    int32_t EditStrip(int32_t edit);
    // The current entry becomes that of the button (nothing when the button
    // is not in the strip).
    void ChooseEntry(WGWidget* button);
    // Writes the strip into the profile and queues the naming screen.
    int32_t StoreSession();

    // The catalogue exercise in the selected cell of the page; null when
    // none is selected or the cell holds none.
    QVExercise* GetSelectedExercise();
    // The strip, for the tests and the layout.
    int32_t GetEntryCount() const { return int32_t(m_aEntries.size()); }
    const Entry& GetEntry(int32_t i) const { return m_aEntries[size_t(i)]; }
    int32_t GetCurrent() const { return m_iCurrent; }
    int32_t GetGroup() const { return m_iGroup; }
    int32_t GetPageStart() const { return m_iPageStart; }
    int32_t GetSelectedIndex() const { return m_iSelected; }
    int32_t GetPageCount() const { return m_iPageCount; }
    const char* GetAnimationFile() const { return m_szAnimFile; }
    const char16_t* GetTotalsText() const { return m_szNbExercises; }
    const char16_t* GetDurationText() const { return m_szDuree; }

    static QVMenuCallback SelectExerciceFromTable;
    static QVMenuCallback ChangeExerciseGroup;
    static QVMenuCallback GetNextExercisesFromTab;
    static QVMenuCallback BackCallback;
    static QVMenuCallback UpdateExercisesList;
    static QVMenuCallback ChangeCurrentUberIndex;
    static QVMenuCallback ValidateSession;

    // Fields, in declared order.
    const char* m_aGroupIcons[kQVEditorGroups];
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGLabel* m_pLabelDesc;
    WGLabel* m_pLabelNbExercises;
    char16_t m_szNbExercises[kQVEditorTextSize];
    WGLabel* m_pLabelDuree;
    char16_t m_szDuree[kQVEditorTextSize];
    WGButton* m_aCellButtons[kQVEditorCells];
    WGImage* m_aCellImages[kQVEditorCells];
    QVExercise* m_aPageExercises[kQVEditorCells];  // null where a cell holds none
    int32_t m_iPageCount;                           // cells the page shows
    int32_t m_iPageStart;
    int32_t m_iSelected;
    int32_t m_iGroup;
    WGWidget* m_pArrowLeft;
    WGWidget* m_pArrowRight;
    WGImage* m_pMuscleIcon;
    WGImage* m_pBoxReplace;
    WGImage* m_pBoxAdd;
    WGImage* m_pBoxSuppress;
    std::vector<Entry> m_aEntries;
    int32_t m_iCurrent;
    int32_t m_iNbExercises;
    int32_t m_iNbBreaks;
    QVCoach* m_pCoach;
    char m_szAnimName[512];
    char m_szAnimFile[512];
    int32_t m_iBreakImages;

private:
    // Strip helpers.
    void AddEntry(int32_t position, WGButton* button, WGImage* image, QVExercise* exercise);
    void RemoveEntry(int32_t position);
    void LookSquares();
    void PlaceEntries();
    void RebindEntries();
    std::vector<float> m_aPlaceX;  // PlaceEntries' x of each entry
};

// The group's list of catalogue ids (stretching: a new list, *owned set to
// 1, which the caller frees); null for a group outside 0..10.
QVIdList* QVMenuEditor_GroupList(int32_t group, int32_t* owned);
// The square sprite of a difficulty (0..2; others read as 0).
const char* QVMenuEditor_Square(int32_t difficulty, int32_t selected);
