/*
 * Loads the exercise catalogue and answers lookups on it. AddExercise puts a record's pointer in
 * the slot table, which owns it, and its id in at most one list, chosen by muscle group and type.
 * The lists carry ids only, so a reader turns an entry into a record with GetExerciseByIndex. The
 * constructor makes the lists and clears the table before loading, because filing needs both.
 */
#include "QVExerciseManager.h"

#include <string>

#include "QVDiscNames.h"
#include "WGData.h"
#include "zu_report.h"
#include "zu_str.h"

void QVExerciseManager_ResetStatics() { zu_singleton<QVExerciseManager>::deleteinstance(); }

namespace {

// The index of a group's lists, or -1 for the groups without them.
int32_t qvExerciseGroupIndex(int32_t group)
{
    // List order differs from the enum's: calves (9) sit at index 2 and waist (2) at index 3, so a
    // group value must pass through here before it indexes m_aGroupArrays.
    switch (group) {
    case MUSCLE_SHOULDERS: return 0;
    case MUSCLE_ARMS: return 1;
    case MUSCLE_CALVES: return 2;
    case MUSCLE_WAIST: return 3;
    case MUSCLE_CHEST: return 4;
    case MUSCLE_THIGHS: return 5;
    case MUSCLE_BUTTOCKS: return 6;
    case MUSCLE_ABDOMINALS: return 7;
    case MUSCLE_BACK: return 8;
    default: return -1;
    }
}

void qvExerciseFreeList(QVIdList*& list)
{
    // The pointer comes by reference and is nulled, so a second call on it does nothing.
    if (list) list->free();
    list = nullptr;
}

}  // namespace

QVExerciseManager::ExerciseArrays::ExerciseArrays()
{
    m_pArrays[0] = new QVIdList();
    m_pArrays[1] = new QVIdList();
}

QVExerciseManager::ExerciseArrays::~ExerciseArrays()
{
    qvExerciseFreeList(m_pArrays[0]);
    qvExerciseFreeList(m_pArrays[1]);
}

QVExerciseManager::QVExerciseManager() : m_pCardioArray(new QVIdList()), m_pBreakArray(new QVIdList())
{
    // AddExercise takes a non-null slot as occupied, so the table must be cleared before the load.
    for (QVExercise*& e : m_apExercises) e = nullptr;
    LoadExercises();
}

QVExerciseManager::~QVExerciseManager()
{
    qvExerciseFreeList(m_pCardioArray);
    qvExerciseFreeList(m_pBreakArray);
    for (QVExercise*& e : m_apExercises) {
        delete e;
        e = nullptr;
    }
    // The groups' lists go with m_aGroupArrays.
}

int32_t QVExerciseManager::SlotOf(int32_t id)
{
    if (id >= 1 && id <= kQVExerciseMaxId) return id;
    // Id -1 gives slot 150 and id -150 gives slot 1, so slot 0 is never handed out.
    if (id >= -kQVExerciseMaxId && id <= -1) return id + kQVExerciseSlots;
    return -1;
}

namespace {

// One "Exercise" element (the view standing on it) into a new record.
QVExercise* qvExerciseReadElement(WGData* element)
{
    if (!element) return nullptr;
    char text[ZU_STR_SIZE];
    QVExercise* e = new QVExercise;
    const int32_t id = element->GetIntAttribute("id", -1);
    // Init comes before the setters because it would wipe what they stored.
    e->Init(id);
    zu_string name(QVDisc::kExerciseNamePrefix);
    name.appenddec(id);
    e->SetNameID(name);

    element->GetStringAttribute("descexo", text, -1);
    e->SetDescription(zu_string(text));
    element->GetStringAttribute("didac", text, -1);
    e->SetDidac(zu_string(text));
    element->GetStringAttribute("introexo", text, -1);
    e->SetIntro(zu_string(text));
    element->GetStringAttribute("correcexo", text, -1);
    e->SetCorrec(zu_string(text));
    element->GetStringAttribute("tipsexo", text, -1);
    e->SetTip(zu_string(text));
    element->GetStringAttribute("cheersexo", text, -1);
    e->SetCheersID(zu_string(text));
    element->GetStringAttribute("animName", text, -1);
    e->SetAnimationFile(text);

    e->SetMuscleGroup(eMuscleGroup(element->GetIntAttribute("group", -1)));
    const int32_t type = element->GetIntAttribute("type", -1);
    // Derived from the type, not read from the file: type 3 gives 0, every other value gives 1.
    e->SetHasTransitions(type != EXERCISE_STRETCHING ? 1 : 0);
    e->SetType(eExerciseType(type));
    e->SetPosition(ePosition(element->GetIntAttribute("position", -1)));
    e->SetHasTutorial(uint8_t(element->GetIntAttribute("hasTuto", -1) & 0xFF));
    element->GetStringAttribute("difficulty", text, -1);
    // Text that matches no difficulty word leaves the 0 set by Init.
    e->SetDifficulty(text);
    return e;
}

}  // namespace

void QVExerciseManager::LoadExercises()
{
    // The root belongs to this function and is deleted only after the walk, since the elements are
    // reached through it.
    if (WGData* root = WGData::GetData(QVDisc::kExercises)) {
        for (WGData* element = root->FirstChildElement(QVDisc::kExerciseElement); element;
             element = element->NextSiblingElement()) {
            QVExercise* e = qvExerciseReadElement(element);
            if (!AddExercise(e)) delete e;  // a taken or missing slot: dropped
        }
        delete root;
    }

    // i = 0 makes id -1, "Break1" and the first break animation; i = 5 makes id -6 and "Break6".
    // The file is loaded first, so an exercise of the file with id 150 would keep the slot that id
    // -1 maps to, and that break would be dropped.
    for (int32_t i = 0; i < kQVExerciseFixedBreaks; ++i) {
        QVExercise* e = new QVExercise;
        e->Init(-(i + 1));
        zu_string name("Break");
        name.appenddec(i + 1);
        e->SetNameID(name);
        e->SetAnimationFile(QVDisc::kBreakAnimations[i]);
        e->SetMuscleGroup(MUSCLE_BREAKS);
        e->SetPosition(POSITION_STANDING);
        e->SetType(EXERCISE_BREAK);
        e->SetHasTransitions(0);
        e->SetHasTutorial(0);
        if (!AddExercise(e)) delete e;
    }
}

int32_t QVExerciseManager::AddExercise(QVExercise* exercise)
{
    if (!exercise) return 0;
    const int32_t id = exercise->GetID();
    const int32_t slot = SlotOf(id);
    if (slot < 0) {
        zu_report_print(("QVExerciseManager: exercise id " + std::to_string(id) +
                         " outside -150..150 or 0, not filed")
                            .c_str());
        return 0;
    }
    // Both refusals come before any list is touched, so an id whose record was turned away is not
    // added to a list.
    if (m_apExercises[slot]) return 0;

    // Type matters only for the groups with an index; cardio and breaks go to their single list
    // whatever their type. A record of group 10 enters no list but is still found by id.
    const int32_t group = exercise->GetMuscleGroup();
    const int32_t index = qvExerciseGroupIndex(group);
    if (index >= 0)
        m_aGroupArrays[index].m_pArrays[exercise->GetType() == EXERCISE_STRENGTHENING ? 0 : 1]->add(id);
    else if (group == MUSCLE_CARDIO)
        m_pCardioArray->add(id);
    else if (group == MUSCLE_BREAKS)
        m_pBreakArray->add(id);
    m_apExercises[slot] = exercise;
    return 1;
}

QVIdList* QVExerciseManager::GetExerciseArrayByGroupAndType(eMuscleGroup group, eExerciseType type, int32_t)
{
    const int32_t index = qvExerciseGroupIndex(group);
    if (index < 0) return nullptr;
    // The list stays the manager's, which frees it on destruction; the caller must not free it.
    return m_aGroupArrays[index].m_pArrays[type == EXERCISE_STRENGTHENING ? 0 : 1];
}

QVIdList* QVExerciseManager::GetStretchExercises()
{
    QVIdList* out = new QVIdList();
    for (int32_t group = MUSCLE_SHOULDERS; group <= MUSCLE_CALVES; ++group) {
        // Cardio has no index: without this skip the -1 from qvExerciseGroupIndex would be used to
        // reach before the first array.
        if (group == MUSCLE_CARDIO) continue;
        QVIdList* list = m_aGroupArrays[qvExerciseGroupIndex(group)].m_pArrays[1];
        const int32_t n = list->getnbcell();
        for (int32_t i = 0; i < n; ++i) out->add(*(*list)[i]);
    }
    return out;
}

QVExercise* QVExerciseManager::GetExerciseByIndex(int32_t id)
{
    const int32_t slot = SlotOf(id);
    return slot < 0 ? nullptr : m_apExercises[slot];
}

QVExercise* QVExerciseManager::GetBreakExercise(eMuscleGroup group)
{
    // -4 is the answer for arms and cardio too, which have no case of their own.
    int32_t breakId = -4;
    switch (group) {
    case MUSCLE_SHOULDERS: breakId = -3; break;
    case MUSCLE_WAIST:
    case MUSCLE_ABDOMINALS:
    case MUSCLE_BACK: breakId = -6; break;
    case MUSCLE_CHEST: breakId = -1; break;
    case MUSCLE_THIGHS:
    case MUSCLE_BUTTOCKS:
    case MUSCLE_CALVES: breakId = -5; break;
    default: break;
    }
    return GetExerciseByIndex(breakId);
}
