// The edited session's strip of the session editor: loading a stored
// session, the breaks, the layout around the current entry, the totals and
// the storing into the profile.
#include <cstring>
#include <string>
#include <vector>

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVException.h"
#include "QVExercise.h"
#include "QVExerciseManager.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSpriteSetManager.h"
#include "zu_driver.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

// Keeps a row of entries in m_aEntries, each an exercise or a break with its button and image, and
// the index of the chosen one in m_iCurrent. The static callbacks at the end find the screen from
// the widget and pass the work to EditStrip, ChooseEntry or StoreSession. An edit changes the
// entries first; UpdateAll then has ReplaceExercisesInList work out the breaks again, follow the
// current exercise and place the row, and counts the totals last. The "SessionEdited" property
// decides whether loading fills the strip and whether storing inserts a session or rewrites one.
constexpr const char* kQVStripSource = "QVMenuStateExercisesList_Strip.cpp";
constexpr const char* kQVStripAddMessage = "Exception 'QVMenuScreen::AddWidget()'";
constexpr const char* kQVStripImageMessage = "Exception in 'WGImage::Create()' !";
constexpr const char* kQVStripButtonMessage = "Exception in 'WGButton::Create()' !";

constexpr Color kQVStripWhite = {255, 255, 255, 255};
constexpr Color kQVStripTint = {7, 81, 101, 255};
// Distances beyond the driver's near limit: an entry's button lies one unit closer to it than the
// entry's image, at the same x and y.
constexpr float kQVStripImageDepth = 6.0f;
constexpr float kQVStripButtonDepth = 5.0f;

// Seconds of an exercise and of a break in the estimated duration.
constexpr int32_t kQVStripExerciseSeconds = 30;
constexpr int32_t kQVStripBreakSeconds = 10;

constexpr const char* kQVStripReadyAnim = "STAND_RENFO_DEBOUT";

// Gives null for a null widget and for one whose screen is of another class, so each callback has
// to test the result before using it.
QVMenuStateExercisesList* qvStripState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateExercisesList*>(widget->GetScreen()) : nullptr;
}

// A negative id marks a break: qvStripBreakRecord makes its records with -1, and RemoveEntry
// relies on the same sign to know which records it must delete.
bool qvStripIsExercise(const QVExercise* exercise) { return exercise && exercise->GetID() >= 0; }

QVProfile* qvStripProfile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

// The edited index: a session the profile holds, or -1 for a new one.
int32_t qvStripEdited()
{
    const int32_t edited = zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt("SessionEdited");
    // The property may hold an index past the sessions the profile has now; with 3 sessions, 0 to
    // 2 pass and 3 becomes -1, which callers treat as a new session.
    return edited >= 0 && edited < QVMenuStateSessionList::SessionCount() ? edited : -1;
}

// When the screen refuses the widget it is deleted before the throw, so a caller must not touch
// the pointer after an exception.
void qvStripAddToScreen(QVMenuScreen* screen, WGWidget* widget)
{
    if (screen->AddWidget(widget) == 0) {
        delete widget;
        throw QVException(kQVStripAddMessage, kQVStripSource, __LINE__);
    }
}

// Takes over a newly allocated widget in the same way: if Create returns 0 the widget is deleted
// and the exception carries the caller's message.
void qvStripCreate(WGWidget* widget, WGWidget::Desc* desc, const char* message)
{
    if (widget->Create(desc) == 0) {
        delete widget;
        throw QVException(message, kQVStripSource, __LINE__);
    }
}

// A new break record of the name id.
QVExercise* qvStripBreakRecord(const char* nameId)
{
    auto* record = new QVExercise();
    record->Init(-1);
    record->SetNameID(zu_string(nameId));
    return record;
}

// The disabled, never created button that stands for a break.
WGButton* qvStripBreakButton(const char* name)
{
    auto* button = new WGButton();
    button->SetName(name);
    button->SetEnabled(0);
    return button;
}

WGImage* qvStripBreakImage(const char* name)
{
    WGImage::Desc desc;
    desc.name = name;
    desc.width = kQVStripBreakWidth;
    desc.height = kQVStripHeight;
    desc.color = kQVStripWhite;
    desc.spriteName = "SeparationBar";
    auto* image = new WGImage();
    qvStripCreate(image, &desc, kQVStripImageMessage);
    return image;
}

}  // namespace

// Clamps the position instead of refusing it: on a strip of 4 entries, -2 inserts at 0 and 9
// appends at 4. The exercise flag is settled here once, and the later loops read it instead of the
// record. m_iCurrent is not shifted, so the caller has to keep it in step.
void QVMenuStateExercisesList::AddEntry(int32_t position, WGButton* button, WGImage* image, QVExercise* exercise)
{
    if (position < 0) position = 0;
    if (position > GetEntryCount()) position = GetEntryCount();
    m_aEntries.insert(m_aEntries.begin() + position, Entry{button, image, exercise, qvStripIsExercise(exercise)});
}

// Ignores a position outside the strip. Like AddEntry it leaves m_iCurrent alone, so the index may
// afterwards name the following entry or lie one past the end.
void QVMenuStateExercisesList::RemoveEntry(int32_t position)
{
    if (position < 0 || position >= GetEntryCount()) return;
    // Copied rather than referenced, because the erase below would leave a reference pointing at
    // the next entry or past the end.
    Entry entry = m_aEntries[size_t(position)];
    m_aEntries.erase(m_aEntries.begin() + position);
    // The strip deletes a widget itself only when RemoveWidget answers 0; otherwise it must not
    // touch the pointer again.
    if (entry.m_pButton && RemoveWidget(entry.m_pButton, 1) == 0) delete entry.m_pButton;
    if (entry.m_pImage && RemoveWidget(entry.m_pImage, 1) == 0) delete entry.m_pImage;
    // Only break records belong to the strip. An exercise with an id of 0 or more is shared with
    // its source and must outlive the entry.
    if (entry.m_pExercise && entry.m_pExercise->GetID() < 0) delete entry.m_pExercise;
}

void QVMenuStateExercisesList::LoadExercisesIfEdited()
{
    const int32_t edited = qvStripEdited();
    // Reset before the early returns, so a new session, or one that can't be read, starts with no
    // current entry.
    m_iCurrent = -1;
    if (edited < 0) return;
    QVCustomSession* session = qvStripProfile()->GetIndexedCustomSession(edited);
    if (!session) return;
    QVExerciseList* list = session->GetExerciseArray();
    if (!list) return;
    const int32_t n = list->getnbcell();
    for (int32_t i = 0; i < n; ++i) {
        QVExercise** cell = (*list)[i];
        QVExercise* exercise = cell ? *cell : nullptr;
        if (!exercise) continue;
        // The entry count serves as the index, not i, because null cells are skipped: with cells
        // A, null, B the entries and their names are numbered 0 and 1.
        const int32_t at = GetEntryCount();
        char name[512];
        if (exercise->GetID() < 0) {
            zu_str::copy(name, "SeparationBtn#");
            zu_str::appenddec(name, at);
            WGButton* button = qvStripBreakButton(name);
            qvStripAddToScreen(this, button);
            zu_str::copy(name, "Separation#");
            zu_str::appenddec(name, at);
            WGImage* image = qvStripBreakImage(name);
            qvStripAddToScreen(this, image);
            zu_str::copy(name, "Breakercise#");
            zu_str::appenddec(name, at);
            // The stored break record is not reused; the strip makes one of its own that
            // RemoveEntry may delete. Its name id carries a number instead of a pair of exercises,
            // so the layout at the end of the load normally replaces it with a break named after
            // its pair.
            AddEntry(at, button, image, qvStripBreakRecord(name));
            continue;
        }
        const int32_t group = exercise->GetMuscleGroup();
        // Stretching takes its own icon whatever the muscle group. For the other types a group
        // outside 0 to kQVEditorGroups - 1 falls back to icon 0, which keeps the array index in
        // range.
        const char* icon = exercise->GetType() == EXERCISE_STRETCHING ? m_aGroupIcons[kQVEditorStretchGroup]
                           : group >= 0 && group < kQVEditorGroups ? m_aGroupIcons[group]
                                                                    : m_aGroupIcons[0];
        WGButton::Desc buttonDesc;
        zu_str::copy(name, "ButtonLoadedFromEdit");
        zu_str::appenddec(name, at);
        zu_str::append(name, "#List");
        buttonDesc.name = name;
        buttonDesc.width = kQVStripEntryWidth;
        buttonDesc.height = kQVStripHeight;
        buttonDesc.color = kQVStripWhite;
        buttonDesc.font = "Font_Enigmatic";
        buttonDesc.id = "DEFAULT";
        buttonDesc.unfocusedSprite = icon;
        buttonDesc.focusedSprite = icon;
        buttonDesc.activatedSprite = icon;
        buttonDesc.disabledSprite = icon;
        auto* button = new WGButton();
        qvStripCreate(button, &buttonDesc, kQVStripButtonMessage);
        button->SetWidgetCallBack(&QVMenuStateExercisesList::ChangeCurrentUberIndex, this);
        qvStripAddToScreen(this, button);

        WGImage::Desc imageDesc;
        zu_str::copy(name, "ImageLoadedFromEdit");
        zu_str::appenddec(name, at);
        zu_str::append(name, "#List");
        imageDesc.name = name;
        imageDesc.width = kQVStripEntryWidth;
        imageDesc.height = kQVStripHeight;
        imageDesc.color = kQVStripWhite;
        imageDesc.spriteName = "EasySquareUnselected";
        auto* image = new WGImage();
        qvStripCreate(image, &imageDesc, kQVStripImageMessage);
        qvStripAddToScreen(this, image);
        // The entry keeps the session's own exercise pointer, not a copy.
        AddEntry(at, button, image, exercise);
    }
    list->free();
    // Entry 0 may be a break here; ReplaceExercisesInList then moves the current index on to the
    // first exercise.
    m_iCurrent = GetEntryCount() > 0 ? 0 : -1;
    // Must come before the layout: this sets the buttons' tint and plain square sprites, which
    // ReplaceExercisesInList then overwrites with the sprites for each difficulty.
    LookSquares();
    ReplaceExercisesInList();
}

// Every exercise entry but the current one unselected and tinted; the
// current one, when it is an exercise, selected and white.
void QVMenuStateExercisesList::LookSquares()
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        Entry& entry = m_aEntries[size_t(i)];
        if (!entry.m_bExercise) continue;
        const bool current = i == m_iCurrent;
        if (entry.m_pImage) {
            entry.m_pImage->SetSprite(current ? "EasySquareSelected" : "EasySquareUnselected");
            entry.m_pImage->SetColor(kQVStripWhite);
        }
        if (entry.m_pButton) entry.m_pButton->SetColor(current ? kQVStripWhite : kQVStripTint);
    }
}

// The text is the pair of name ids from Want::Text. It has to end up in the record's name id
// exactly as Want::Names expects it, or the next layout would throw this break away and build it
// again.
int32_t QVMenuStateExercisesList::InsertBreak(int32_t position, const char* text)
{
    char name[512];
    zu_str::copy(name, "SeparationBtn#");
    zu_str::appenddec(name, position);
    WGButton* button = qvStripBreakButton(name);
    qvStripAddToScreen(this, button);

    zu_str::copy(name, "Separation");
    zu_str::append(name, text);
    zu_str::append(name, "#");
    // A running counter rather than the position keeps image names distinct, since the same pair
    // of exercises can call for a break at more than one place.
    zu_str::appenddec(name, m_iBreakImages++);
    WGImage* image = qvStripBreakImage(name);
    qvStripAddToScreen(this, image);

    zu_str::copy(name, "Breakercise");
    zu_str::append(name, text);
    AddEntry(position, button, image, qvStripBreakRecord(name));
    return 1;
}

// Rebuilds the breaks, the current index, the positions and the squares from the exercises and
// their order. Breaks that still fit are kept with their widgets, so repeating the call on an
// unchanged strip adds and removes nothing.
int32_t QVMenuStateExercisesList::ReplaceExercisesInList()
{
    // The current entry is followed through the re-laying by the exercise it
    // stands for: its own, or on a break the one after it, or the last one
    // when it lies past the strip.
    const int32_t before = GetEntryCount();
    int32_t target = -1;
    if (m_iCurrent >= 0) {
        int32_t exercisesBefore = 0;
        int32_t exercises = 0;
        for (int32_t i = 0; i < before; ++i) {
            if (!m_aEntries[size_t(i)].m_bExercise) continue;
            if (i < m_iCurrent) ++exercisesBefore;
            ++exercises;
        }
        // Counted in exercises, because entry indices shift as breaks come and go. For E0, break,
        // E1 with the break current, one exercise lies before it out of two, so the target is 1,
        // which is E1. With no exercises at all the target is -1 and nothing becomes current.
        target = m_iCurrent >= before || exercisesBefore >= exercises ? exercises - 1 : exercisesBefore;
    }

    // 1. The breaks the exercises call for, worked out on the exercises
    // alone: a break between two muscle groups (not between two stretching
    // exercises), and after four exercises of one group and type when
    // another entry follows. Each break carries the two entries whose test
    // made it: its name id is "Breakercise" + their name ids joined by "#".
    // A run of four takes the run's first two (its break comes first, and
    // no group break follows it); a group change the two around it.
    // The break wanted after each exercise (none after the last).
    struct Want {
        bool wanted;
        QVExercise* first;
        QVExercise* second;
        // Whether a break's name id is the one this break would take.
        bool Names(const char* id) const
        {
            if (!id) return false;
            const char* parts[4] = {"Breakercise", first ? first->GetNameID() : "", "#",
                                    second ? second->GetNameID() : ""};
            for (const char* part : parts) {
                const size_t n = std::strlen(part);
                if (std::strncmp(id, part, n) != 0) return false;
                // Moving on by n can't pass the terminator, as the n characters just compared
                // equal were all nonzero.
                id += n;
            }
            // The id must also end here, or a longer name id that merely starts with this pair
            // would count as a match.
            return *id == 0;
        }
        // The text InsertBreak takes: the pair's name ids joined by "#".
        std::string Text() const
        {
            return std::string(first ? first->GetNameID() : "") + "#" + (second ? second->GetNameID() : "");
        }
    };
    std::vector<Want> wanted;
    wanted.reserve(m_aEntries.size());
    {
        QVExercise* previous = nullptr;
        QVExercise* runFirst = nullptr;
        QVExercise* runSecond = nullptr;
        int32_t run = 0;
        for (const Entry& entry : m_aEntries) {
            if (!entry.m_bExercise) continue;
            QVExercise* e = entry.m_pExercise;
            if (previous) {
                // A change between two groups asks for a break unless both exercises are
                // stretching, so stretches of different groups follow each other without one.
                const bool change = previous->GetMuscleGroup() != e->GetMuscleGroup() &&
                                    !(previous->GetType() == EXERCISE_STRETCHING && e->GetType() == EXERCISE_STRETCHING);
                if (run == 4 || change) {
                    // The exercise e has no slot yet, so back() is the slot after the previous
                    // one. For five alike, E0 to E4, the run reaches 4 at E3; at E4 slot 3 gets a
                    // break named after E0 and E1, and E4 starts a new run. If the group changes
                    // at that point too, there is still just one break.
                    wanted.back() = run == 4 ? Want{true, runFirst, runSecond} : Want{true, previous, e};
                    run = 0;
                } else if (previous->GetMuscleGroup() != e->GetMuscleGroup() || previous->GetType() != e->GetType()) {
                    // A change of type within a group, or of group between two stretches, restarts
                    // the count without asking for a break.
                    run = 0;
                }
            }
            if (++run == 1) runFirst = e;
            else if (run == 2) runSecond = e;
            wanted.push_back(Want{false, nullptr, nullptr});
            previous = e;
        }
    }

    // 2. The strip's breaks brought to that: a break that stands where one is
    // wanted, made by the same test, stays; every other one goes; the
    // missing ones are inserted.
    const int32_t exercises = int32_t(wanted.size());
    std::vector<bool> kept(wanted.size(), false);
    std::vector<int32_t> removed;
    // Here j is the index of the last exercise passed, so a break met now stands in gap j. It is
    // -1 before the first exercise, and the test of inside must come before j is used as an index.
    for (int32_t i = 0, j = -1; i < GetEntryCount(); ++i) {
        QVExercise* e = m_aEntries[size_t(i)].m_pExercise;
        if (m_aEntries[size_t(i)].m_bExercise) {
            ++j;
            continue;
        }
        const bool inside = j >= 0 && j < exercises - 1;
        // The kept flag lets only one break stay in each gap; a second one with the same name id
        // is removed.
        if (inside && !kept[size_t(j)] && wanted[size_t(j)].wanted && e && wanted[size_t(j)].Names(e->GetNameID()))
            kept[size_t(j)] = true;
        else
            removed.push_back(i);
    }
    // Removed from the back so that the positions still to come stay valid: with 1 and 4 listed,
    // taking out 1 first would move the other break to 3.
    for (size_t k = removed.size(); k > 0; --k) RemoveEntry(removed[k - 1]);
    for (int32_t i = 0, j = -1; i < GetEntryCount(); ++i) {
        if (!m_aEntries[size_t(i)].m_bExercise) continue;
        ++j;
        if (j == 0 || kept[size_t(j - 1)] || !wanted[size_t(j - 1)].wanted) continue;
        // The break goes in at the index of the exercise that follows the gap, which pushes that
        // exercise to i + 1.
        InsertBreak(i, wanted[size_t(j - 1)].Text().c_str());
        // Steps over the exercise just pushed back. Without it the loop would meet the same
        // exercise again, count it twice in j and read the wrong gaps from there on.
        ++i;
    }

    // 3. The current entry: the exercise followed above, never a break.
    const int32_t count = GetEntryCount();
    m_iCurrent = -1;
    for (int32_t i = 0, n = 0; i < count && target >= 0; ++i) {
        if (!m_aEntries[size_t(i)].m_bExercise) continue;
        if (n++ == target) {
            m_iCurrent = i;
            break;
        }
    }

    PlaceEntries();

    // 5. The squares tell each exercise's difficulty. A square already
    // showing the sprite its name finds is left as it is (setting it again
    // would find that same sprite).
    WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstanceifexists();
    const char* names[3] = {};
    WGSprite* sprites[3] = {};
    for (int32_t i = 0; i < count; ++i) {
        Entry& entry = m_aEntries[size_t(i)];
        if (!entry.m_bExercise || !entry.m_pImage) continue;
        int32_t difficulty = entry.m_pExercise->GetDifficulty();
        // A difficulty outside 0 to 2 is shown as 0, which also keeps the index inside the two
        // small arrays.
        if (difficulty < 0 || difficulty > 2) difficulty = 0;
        if (!names[difficulty]) {
            names[difficulty] = QVMenuEditor_Square(difficulty, 0);
            sprites[difficulty] = sets ? sets->GetSprite(names[difficulty]) : nullptr;
        }
        if (sprites[difficulty] && entry.m_pImage->GetSprite() == sprites[difficulty]) continue;
        entry.m_pImage->SetSprite(names[difficulty]);
    }
    // Done after the loop, which has just given every exercise square, the current one included,
    // its unselected sprite.
    if (m_iCurrent >= 0) {
        Entry& entry = m_aEntries[size_t(m_iCurrent)];
        if (entry.m_bExercise && entry.m_pImage)
            entry.m_pImage->SetSprite(QVMenuEditor_Square(entry.m_pExercise->GetDifficulty(), 1));
    }
    return 1;
}

// Each entry after the one before it (its image's width and 3.2 apart), the
// current one at x 118.4.
void QVMenuStateExercisesList::PlaceEntries()
{
    // Without a current entry there is nothing to align the row on, so the widgets stay where they
    // are.
    if (m_iCurrent < 0) return;
    const float near = zu_driver::getznearlimit();
    // Each entry's x from the strip's start, its image's width read once.
    const int32_t count = GetEntryCount();
    m_aPlaceX.resize(size_t(count));
    float x = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        m_aPlaceX[size_t(i)] = x;
        WGImage* image = m_aEntries[size_t(i)].m_pImage;
        x += (image ? image->GetWidth() : 0.0f) + kQVStripGap;
    }
    // Subtracting the current entry's offset slides the whole row. With images 20 wide the offsets
    // are 0, 23.2 and 46.4; if entry 1 is current the three land at 95.2, 118.4 and 141.6.
    const float currentX = m_iCurrent < count ? m_aPlaceX[size_t(m_iCurrent)] : 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        Entry& entry = m_aEntries[size_t(i)];
        const float at = kQVStripCurrentX + m_aPlaceX[size_t(i)] - currentX;
        if (entry.m_pImage) entry.m_pImage->SetPosition(zu_vector3d(at, kQVStripY, near + kQVStripImageDepth));
        if (entry.m_pButton) entry.m_pButton->SetPosition(zu_vector3d(at, kQVStripY, near + kQVStripButtonDepth));
    }
}

// The copies made in EditStrip are given no strip callback there, so this call is what makes them
// answer a click through ChangeCurrentUberIndex.
void QVMenuStateExercisesList::RebindEntries()
{
    for (Entry& entry : m_aEntries)
        if (entry.m_pButton) entry.m_pButton->SetWidgetCallBack(&QVMenuStateExercisesList::ChangeCurrentUberIndex, this);
}

void QVMenuStateExercisesList::UpdateAll()
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        Entry& entry = m_aEntries[size_t(i)];
        if (i == m_iCurrent || !entry.m_bExercise) continue;
        if (entry.m_pImage) {
            // The layout below gives every square its difficulty's sprite.
            if (m_iCurrent < 0) entry.m_pImage->SetSprite("EasySquareUnselected");
            entry.m_pImage->SetColor(kQVStripWhite);
        }
        if (entry.m_pButton) entry.m_pButton->SetColor(kQVStripTint);
    }
    // Has to run before the counting below, since it may add or remove breaks and both the break
    // total and the duration depend on them.
    if (m_iCurrent >= 0) ReplaceExercisesInList();

    int32_t exercises = 0;
    int32_t breaks = 0;
    for (const Entry& entry : m_aEntries) {
        if (entry.m_bExercise) ++exercises;
        else ++breaks;
    }
    m_iNbExercises = exercises;
    m_iNbBreaks = breaks;
    // Five exercises and one break give 5 * 30 + 10 = 160 seconds, shown as 2 minutes and 40.
    const int32_t seconds = kQVStripExerciseSeconds * exercises + kQVStripBreakSeconds * breaks;
    const int32_t minutes = seconds / 60;

    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    // The text helpers append, so the buffer is emptied first or each update would grow the
    // previous text.
    m_szNbExercises[0] = 0;
    QVWideText_AppendDecimal(m_szNbExercises, kQVEditorTextSize, exercises);
    QVWideText_Append(m_szNbExercises, kQVEditorTextSize, u"\t");
    // A count of 0 or 1 takes the first text id, 2 or more the second; the breaks below follow the
    // same rule.
    QVWideText_Append(m_szNbExercises, kQVEditorTextSize,
                      locales->GetUnicodeFromID(exercises < 2 ? "CUSTOMSESSION0a" : "CUSTOMSESSION0"));
    QVWideText_Append(m_szNbExercises, kQVEditorTextSize, u"\t");
    QVWideText_AppendDecimal(m_szNbExercises, kQVEditorTextSize, breaks);
    QVWideText_Append(m_szNbExercises, kQVEditorTextSize, u"\t");
    QVWideText_Append(m_szNbExercises, kQVEditorTextSize,
                      locales->GetUnicodeFromID(breaks < 2 ? "CUSTOMSESSION1b" : "CUSTOMSESSION1"));
    if (m_pLabelNbExercises) m_pLabelNbExercises->SetText(m_szNbExercises, 1, 0, -1.0f);

    m_szDuree[0] = 0;
    QVWideText_Append(m_szDuree, kQVEditorTextSize, locales->GetUnicodeFromID("TIMEESTIMATED"));
    QVWideText_Append(m_szDuree, kQVEditorTextSize, u"\t");
    QVWideText_AppendDecimal(m_szDuree, kQVEditorTextSize, minutes);
    QVWideText_Append(m_szDuree, kQVEditorTextSize, locales->GetUnicodeFromID("MN"));
    QVWideText_AppendDecimal(m_szDuree, kQVEditorTextSize, seconds - 60 * minutes);
    if (m_pLabelDuree) m_pLabelDuree->SetText(m_szDuree, 1, 0, -1.0f);
}

// Returns 0 with the strip untouched when the edit can't be done, and 1 once the strip has been
// laid out and counted again.
int32_t QVMenuStateExercisesList::EditStrip(int32_t edit)
{
    QVExercise* chosen = GetSelectedExercise();
    // The selection runs over all exercises while the buttons exist for one page only, so the
    // remainder gives the cell; -1 means nothing is selected.
    const int32_t cell = m_iSelected >= 0 ? m_iSelected % kQVEditorCells : -1;
    WGButton* cellButton = cell >= 0 ? m_aCellButtons[cell] : nullptr;
    WGImage* cellImage = cell >= 0 ? m_aCellImages[cell] : nullptr;
    // A copy of the selected cell's button and image at a place of the strip.
    auto insertCopy = [&](int32_t position) {
        char name[512];
        auto* button = new WGButton();
        button->CopyFrom(cellButton);
        zu_str::copy(name, cellButton->GetName());
        zu_str::appenddec(name, position);
        zu_str::append(name, "#List");
        button->SetName(name);
        qvStripAddToScreen(this, button);
        auto* image = new WGImage();
        image->CopyFrom(cellImage);
        zu_str::copy(name, cellImage->GetName());
        zu_str::appenddec(name, position);
        zu_str::append(name, "#List");
        image->SetName(name);
        qvStripAddToScreen(this, image);
        AddEntry(position, button, image, chosen);
    };

    switch (edit) {
    case 0:  // replace
        if (m_iCurrent < 0 || !chosen || !cellButton || !cellImage) return 0;
        RemoveEntry(m_iCurrent);
        // The copy takes the place just freed, so the current index stays right without being
        // changed.
        insertCopy(m_iCurrent);
        break;
    case 1: {  // add
        if (!chosen || !cellButton || !cellImage) return 0;
        int32_t exercises = 0;
        for (const Entry& entry : m_aEntries)
            if (entry.m_bExercise) ++exercises;
        // The limit counts exercises only; breaks take no share of it.
        if (exercises >= kQVStripMaxExercises) return 0;
        // The new entry goes right after the current one and becomes current. On an empty strip -1
        // becomes 0.
        ++m_iCurrent;
        insertCopy(m_iCurrent);
        break;
    }
    case 2:  // remove
        if (m_iCurrent < 0 || m_iCurrent >= GetEntryCount()) return 0;
        RemoveEntry(m_iCurrent);
        // Removing the last entry steps back by one, and emptying the strip gives -1. For E0,
        // break, E1 without E1, index 2 becomes 1, the break; the layout then drops that break and
        // settles on E0.
        if (m_iCurrent == GetEntryCount()) m_iCurrent = GetEntryCount() - 1;
        if (m_pCoach) m_pCoach->PlayAnim(const_cast<char*>(kQVStripReadyAnim), nullptr);
        break;
    default:
        return 0;
    }
    RebindEntries();
    UpdateAll();
    return 1;
}

// If no entry has this button the current index stays as it was. The layout comes last because
// LookSquares puts plain sprites on the squares, and only the layout gives them back their
// difficulty.
void QVMenuStateExercisesList::ChooseEntry(WGWidget* button)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        if (m_aEntries[size_t(i)].m_pButton == button) m_iCurrent = i;
    LookSquares();
    if (m_iCurrent >= 0 && m_iCurrent < GetEntryCount()) {
        QVExercise* exercise = m_aEntries[size_t(m_iCurrent)].m_pExercise;
        if (qvStripIsExercise(exercise)) SetCurrentAnimation(exercise->GetAnimationFile());
    }
    ReplaceExercisesInList();
}

int32_t QVMenuStateExercisesList::StoreSession()
{
    // Breaks are left out of this list. It is a temporary holder of pointers and is freed on every
    // path once the session has been made from it.
    auto* exercises = new QVExerciseList();
    for (const Entry& entry : m_aEntries)
        if (entry.m_bExercise) exercises->add(entry.m_pExercise);
    QVProfile* profile = qvStripProfile();
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    const int32_t edited = qvStripEdited();
    if (edited < 0) {
        // A profile holds at most 10 sessions: a new one past them is not kept.
        const int32_t count = QVMenuStateSessionList::SessionCount();
        if (count >= kQVCustomSessions) {
            exercises->free();
            return 1;
        }
        QVCustomSession session;
        session.Init(count);
        session.CreateSequence(exercises);
        const int32_t index = profile->InsertCustomSession(session);
        exercises->free();
        if (index < 0) return 1;
        // Remembering the new index makes a later store rewrite this session instead of inserting
        // another one.
        cookies->SetPropertyInt("SessionEdited", index);
    } else {
        char title[kQVCustomSessionTitleSize];
        zu_str::copy(title, "");
        if (QVCustomSession* session = profile->GetIndexedCustomSession(edited)) {
            const char* stored = session->GetTitle();
            int32_t n = 0;
            for (; n < kQVCustomSessionTitleSize - 1 && stored[n]; ++n) title[n] = stored[n];
            // The loop stops at kQVCustomSessionTitleSize - 1, so there is always room for the
            // terminator; a longer title is cut.
            title[n] = 0;
        }
        // The title was copied out beforehand because it is set again after the session is
        // reinitialised; the sequence is then built from the new exercises.
        profile->ReInitIndexedSession(edited);
        profile->SetIndexedSessionTitle(title, edited);
        profile->IndexedCustomSessionCreateSequence(edited, exercises);
        exercises->free();
    }
    QVStateMachine* machine = GetMachine();
    if (!machine) return 0;
    QVState* naming = zu_singleton<QVStateFactory>::getinstance()->GetState("SetCustomSessionName");
    if (!naming) return 0;
    machine->ChangeState(naming);
    return 1;
}

int32_t QVMenuStateExercisesList::UpdateExercisesList(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                      void* user)
{
    QVMenuStateExercisesList* state = qvStripState(widget);
    int32_t edit = 0;
    // The user value picks the edit: 0 to 2 stand for replace, add and remove, in the order of
    // both the boxes array and the cases of EditStrip. Any other value is ignored.
    if (!state || !QVMenuUserData_InRange(user, 0, 2, &edit)) return 1;
    WGImage* boxes[3] = {state->m_pBoxReplace, state->m_pBoxAdd, state->m_pBoxSuppress};
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        // All boxes go back to green first, so only one is blue even if the pointer enters a box
        // before the leave event of another arrives.
        for (WGImage* box : boxes)
            if (box) box->SetSprite("LittleStrippedButtonGreen");
        if (boxes[edit]) boxes[edit]->SetSprite("LittleStrippedButtonBlue");
        break;
    case WGEVENT_POINTER_LEFT:
        for (WGImage* box : boxes)
            if (box) box->SetSprite("LittleStrippedButtonGreen");
        break;
    case WGEVENT_BUTTON_RELEASED:
        state->EditStrip(edit);
        break;
    default:
        break;
    }
    return 1;
}

// Reacts to the release only and hands the clicked widget to ChooseEntry, which finds the entry by
// comparing button pointers.
int32_t QVMenuStateExercisesList::ChangeCurrentUberIndex(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                         void*)
{
    QVMenuStateExercisesList* state = qvStripState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    state->ChooseEntry(widget);
    return 1;
}

int32_t QVMenuStateExercisesList::ValidateSession(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateExercisesList* state = qvStripState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    // An empty strip is never stored: the user gets a popup and stays on this screen.
    if (state->GetEntryCount() == 0) {
        QVMenuSession_Popup(state, "GUI_HELP_19a");
        return 1;
    }
    return state->StoreSession();
}
