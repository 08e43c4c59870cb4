/*
 * Builds, fills and edits one player's record. Init gives a slot its defaults, and SaveToCookie
 * and LoadFromCookie move nine identity and body fields to and from the named-value store. Marking
 * the profile used starts its planner, which reads the body fields and the goal, so those are to
 * be set first. Custom sessions stay packed from slot 0, so their count doubles as the next free
 * index.
 */
#include "QVProfile.h"

#include <cstdio>

#include "QVDiscNames.h"
#include "QVException.h"
#include "QVTrainee.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVProfileSource = "QVProfile";

// The named-value store's keys of a profile, in the order they are written.
constexpr const char* kQVProfileKeyName = "Name";
constexpr const char* kQVProfileKeyHeight = "Height";
constexpr const char* kQVProfileKeyWeight = "Weight";
constexpr const char* kQVProfileKeySex = "Sex";
constexpr const char* kQVProfileKeyAge = "Age";
constexpr const char* kQVProfileKeyAvatar = "Avatar";
constexpr const char* kQVProfileKeyClothes = "Clothes";
constexpr const char* kQVProfileKeySports = "Sports";
constexpr const char* kQVProfileKeyGoal = "Goal";

// The body-mass index in single precision; 0 for a height of 0.
float QVProfileBodyIndex(int height, int weight)
{
    // Height is in centimetres: 170 and 65 give 65 / (1.7 * 1.7), about 22.5.
    const float metres = float(height) / 100.0f;
    const float square = metres * metres;
    return square > 0.0f ? float(weight) / square : 0.0f;
}

// Copies a wide text into the name field, cut at its last unit.
void QVProfileCopyName(char16_t* name, const char16_t* text)
{
    int32_t i = 0;
    for (; text && i < kQVNameUnits - 1 && text[i] != 0; ++i) name[i] = text[i];
    // Clears the rest up to the last unit, so the name is terminated whatever the text, and a null
    // text gives an empty name.
    for (; i < kQVNameUnits; ++i) name[i] = 0;
}

// Tests against the ten slots, not the count, so the indexed operations also reach slots past the
// last inserted session.
bool QVProfileSessionIndex(int i) { return i >= 0 && i < kQVCustomSessions; }

}  // namespace

QVHistoryElement::QVHistoryElement() : m_bRecommended(0), m_iDuration(0), m_iCalories(0), m_aClasses{} {}

QVProfile::QVProfile()
    : m_bUsed(0),
      m_wName{},
      m_iSex(0),
      m_iAvatar(0),
      m_iGoal(0),
      m_iAge(0),
      m_iHeight(0),
      m_iWeight(0),
      m_iClothes(1),
      m_eLanguage(LANGUAGE_FR),
      m_bCameraAuto(0),
      m_bCameraPositionSet(0),
      m_iCameraPosition(0),
      m_iSports(0),
      m_iCustomSessionCount(0),
      m_iHistoryStart(0),
      m_iHistoryCount(0),
      m_iPlanningCycle(0),
      m_bTodayDone(0),
      m_iPreviousType(0),
      m_aPlannedSets{},
      m_aPlannedTypes{}
{
}

// Leaves the avatar, the camera position, the creation date and the planner's fields as they are,
// so a full reset needs a newly built profile assigned first, as the manager's ResetSlot does. The
// history is emptied through its start and count; its elements stay in place.
void QVProfile::Init()
{
    m_bUsed = 0;
    QVProfileCopyName(m_wName, nullptr);
    m_iAge = 25;
    m_iHeight = 170;
    m_iWeight = 65;
    m_iSex = 1;
    m_bCameraPositionSet = 0;
    m_iSports = 2;
    m_iClothes = 1;
    m_iCustomSessionCount = 0;
    m_eLanguage = zu_singleton<WGLocales>::getinstance()->GetDefaultLanguage();
    for (QVCustomSession& session : m_aCustomSessions) session.ReInit();
    m_iHistoryStart = 0;
    m_iHistoryCount = 0;
    m_iGoal = 2;
}

void QVProfile::SetIsUsed(int used)
{
    const int32_t was = m_bUsed;
    m_bUsed = used ? 1 : 0;
    // Only the change from unused to used starts the plan and dates the creation; setting the flag
    // again on a used profile keeps both.
    if (m_bUsed && !was) {
        InitPlanning();
        m_oCreationDate = WGDate();
    }
}

eLanguage QVProfile::GetLanguage() const
{
    if (m_bUsed) return m_eLanguage;
    return zu_singleton<WGLocales>::getinstance()->GetDefaultLanguage();
}

void QVProfile::SetCameraPosition(int position)
{
    // The record holds positions 0 to 8 only.
    if (position < 0 || position >= kQVCameraPositions) return;
    m_iCameraPosition = position;
    m_bCameraPositionSet = 1;
}

// Sports, body index and age each give one vote to a level. Level 2 needs two votes, level 0 needs
// two as well, and the rest, such as one vote for each level, is 1. Example: 170 cm, 65 kg, sports
// 2, age 25 vote 0, 2, 2 and give 2; sports 3 and age 65 instead vote 1, 2, 0 and give 1.
int QVProfile::CalculateLevel(int height, int weight, int sports, int age)
{
    int counters[3] = {0, 0, 0};  // levels 0, 1, 2
    if (sports > 4) ++counters[2];
    else if (sports > 2) ++counters[1];
    else ++counters[0];
    const float index = QVProfileBodyIndex(height, weight);
    if (index >= 18.5f && index <= 25.0f) ++counters[2];
    else if (index >= 16.5f && index <= 30.0f) ++counters[1];
    else ++counters[0];
    if (age >= 18 && age <= 40) ++counters[2];
    else if (age >= 41 && age <= 60) ++counters[1];
    else ++counters[0];
    if (counters[2] > counters[1] && counters[2] > counters[0]) return 2;
    if (counters[2] + counters[1] > counters[0]) return 1;
    return 0;
}

// The result is what PlanKindFromDays reads as the goal: 0 cardio, 1 muscle, 2 stretching.
// Example: 170 cm and 80 kg give an index of about 27.7; sports 3 and age 30 make the votes 1, 1,
// 2, so level 1 and goal 0.
int QVProfile::CalculateGoal(int height, int weight, int sports, int age)
{
    const float index = QVProfileBodyIndex(height, weight);
    const int level = CalculateLevel(height, weight, sports, age);
    if (index > 30.0f) return 0;
    if (index > 25.0f) return level == 0 ? 2 : level == 1 ? 0 : 1;
    if (index > 20.0f) return level == 0 ? 2 : 1;
    if (index > 15.0f) return level == 2 ? 1 : 2;
    return 2;
}

void QVProfile::SaveToCookie() const
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode(kQVProfileKeyName, m_wName);
    cookies->SetPropertyInt(kQVProfileKeyHeight, m_iHeight);
    cookies->SetPropertyInt(kQVProfileKeyWeight, m_iWeight);
    cookies->SetPropertyInt(kQVProfileKeySex, m_iSex);
    cookies->SetPropertyInt(kQVProfileKeyAge, m_iAge);
    cookies->SetPropertyInt(kQVProfileKeyAvatar, m_iAvatar);
    cookies->SetPropertyInt(kQVProfileKeyClothes, m_iClothes);
    cookies->SetPropertyInt(kQVProfileKeySports, m_iSports);
    cookies->SetPropertyInt(kQVProfileKeyGoal, m_iGoal);
}

void QVProfile::LoadFromCookie()
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    QVProfileCopyName(m_wName, cookies->GetPropertyUnicode(kQVProfileKeyName));
    // The byte fields keep the low eight bits of the stored number, so 300 would come back as 44.
    m_iHeight = uint8_t(cookies->GetPropertyInt(kQVProfileKeyHeight));
    m_iWeight = uint8_t(cookies->GetPropertyInt(kQVProfileKeyWeight));
    m_iSex = cookies->GetPropertyInt(kQVProfileKeySex);
    m_iAge = uint8_t(cookies->GetPropertyInt(kQVProfileKeyAge));
    m_iAvatar = cookies->GetPropertyInt(kQVProfileKeyAvatar);
    m_iClothes = uint8_t(cookies->GetPropertyInt(kQVProfileKeyClothes));
    m_iSports = uint8_t(cookies->GetPropertyInt(kQVProfileKeySports));
    m_iGoal = cookies->GetPropertyInt(kQVProfileKeyGoal);
}

QVTrainee* QVProfile::CreateTrainee(int variant) const
{
    constexpr int32_t origins = int32_t(sizeof QVDisc::kTraineeOrigins / sizeof QVDisc::kTraineeOrigins[0]);
    // Both values index the name tables below, so they are tested first. The variant must be 0, 1
    // or 2, as the three callers pass it.
    if ((m_iSex != 0 && m_iSex != 1) || m_iAvatar < 0 || m_iAvatar >= origins)
        throw QVException(kQVExceptionNoEntity, kQVProfileSource, __LINE__);
    char file[128];
    std::snprintf(file, sizeof file, "%s%s%s%s", QVDisc::kTraineePrefix, QVDisc::kTraineeOrigins[m_iAvatar],
                  QVDisc::kTraineeSexes[m_iSex], QVDisc::kTraineeSuffixes[variant]);
    return m_iSex == 0 ? QVTraineeMan::Create(file, nullptr, -1) : QVTraineeWoman::Create(file, nullptr, -1);
}

QVTrainee* QVProfile::CreateEntity() const { return CreateTrainee(0); }
QVTrainee* QVProfile::CreateEntityMirror() const { return CreateTrainee(1); }
QVTrainee* QVProfile::CreateEntityDance() const { return CreateTrainee(2); }

int QVProfile::InsertCustomSession(const QVCustomSession& session)
{
    if (m_iCustomSessionCount >= kQVCustomSessions) return -1;
    const int index = m_iCustomSessionCount;
    m_aCustomSessions[index].Copy(session);
    ++m_iCustomSessionCount;
    return index;
}

// The pointer leads into the profile's own array: after DeleteIndexedCustomSession it shows
// whatever session moved into that slot.
QVCustomSession* QVProfile::GetIndexedCustomSession(int i)
{
    return QVProfileSessionIndex(i) ? &m_aCustomSessions[i] : nullptr;
}

int QVProfile::SetIndexedSessionTitle(const char* title, int i)
{
    if (!QVProfileSessionIndex(i)) return 0;
    m_aCustomSessions[i].SetTitle(title);
    return 1;
}

int QVProfile::ReInitIndexedSession(int i)
{
    if (!QVProfileSessionIndex(i)) return 0;
    m_aCustomSessions[i].ReInit();
    return 1;
}

int QVProfile::IndexedCustomSessionCreateSequence(int i, QVExerciseList* exercises)
{
    if (!QVProfileSessionIndex(i)) return 0;
    m_aCustomSessions[i].CreateSequence(exercises);
    return 1;
}

int QVProfile::DeleteIndexedCustomSession(int i)
{
    if (!QVProfileSessionIndex(i)) return 0;
    for (int k = i; k < kQVCustomSessions - 1; ++k) {
        QVCustomSession& next = m_aCustomSessions[k + 1];
        // An empty title marks a free slot, which is reset instead of copied. With titles A, B, C
        // in slots 0 to 2, deleting 0 leaves B and C in 0 and 1 and slot 2 reset.
        if (next.GetTitle()[0] != '\0') m_aCustomSessions[k].Copy(next);
        else m_aCustomSessions[k].ReInit();
    }
    m_aCustomSessions[kQVCustomSessions - 1].ReInit();
    // The count is an unsigned byte and would wrap from 0 to 255.
    if (m_iCustomSessionCount > 0) --m_iCustomSessionCount;
    return 1;
}

void QVProfile_ResetStatics() {}
