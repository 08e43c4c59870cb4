/*
 * Keeps a table of exercise sets by type and level, filled from an element tree when the object is
 * built and then served by index or at random. Each lookup goes through Count, which checks the
 * type and level, so the counts alone decide which slots can be reached. The pointers handed out
 * lead into the table itself: they end with the instance, and another load changes what they show.
 */
#include "QVAdvisedExercise.h"

#include <cstring>
#include <string>

#include "QVDiscNames.h"
#include "WGData.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"

void QVAdvisedExercise_ResetStatics() { zu_singleton<QVAdvisedExercise>::deleteinstance(); }

namespace {

// An attribute read as text and converted as a decimal number.
int32_t qvAdvisedAttribute(WGData* element, const char* name)
{
    char text[ZU_STR_SIZE];
    element->GetStringAttribute(name, text, -1);
    return zu_str::dectoint(text);
}

bool qvAdvisedInRange(int32_t type, int32_t level)
{
    return type >= 0 && type < kQVAdvisedTypeCount && level >= 0 && level < kQVAdvisedLevelCount;
}

}  // namespace

QVAdvisedExercise::QVAdvisedExercise()
{
    std::memset(m_aSets, 0, sizeof(m_aSets));
    std::memset(m_aCounts, 0, sizeof(m_aCounts));
    LoadExercisesSets();
}

QVAdvisedExercise::~QVAdvisedExercise() = default;

int32_t QVAdvisedExercise::LoadExercisesSets()
{
    // Ids from an earlier load stay in their slots; the zeroed counts put them out of reach.
    std::memset(m_aCounts, 0, sizeof(m_aCounts));
    for (auto& type : m_aSets)
        for (auto& level : type)
            for (AdvisedExercise& set : level) set.m_uNumber = 0;

    WGData* root = WGData::GetData(QVDisc::kAdvisedList);
    if (!root) return 0;
    // Kept apart from the counts, so a level element without sets also marks its type and level as
    // met.
    bool met[kQVAdvisedTypeCount][kQVAdvisedLevelCount] = {};
    int32_t result = 1;
    for (WGData* category = root->FirstChildElement("Category"); category && result;
         category = category->NextSiblingElement()) {
        const int32_t t = qvAdvisedAttribute(category, "type");
        // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails just
        // as 11 does.
        if (uint32_t(t) >= uint32_t(kQVAdvisedTypeCount)) {
            result = 0;
            break;
        }
        for (WGData* level = category->FirstChildElement("Level"); level; level = level->NextSiblingElement()) {
            const int32_t v = qvAdvisedAttribute(level, "difficulty");
            if (uint32_t(v) >= uint32_t(kQVAdvisedLevelCount)) {
                result = 0;
                // Leaves the level loop only; the category loop then ends on its own test of
                // result, and root is still deleted.
                break;
            }
            if (met[t][v]) {
                zu_report_print(("QVAdvisedExercise: type " + std::to_string(t) + " level " + std::to_string(v) +
                                 " met again, its sets skipped")
                                    .c_str());
                continue;
            }
            met[t][v] = true;
            int32_t k = 0;
            for (WGData* set = level->FirstChildElement("ExerciseSet"); set; set = set->NextSiblingElement(), ++k) {
                // Sets 0 to 7 fill the slots; at k = 8 loading stops before the count moves, so it
                // stays 8 and those sets remain usable.
                if (k >= kQVAdvisedMaxSets) {
                    result = 0;
                    break;
                }
                m_aCounts[t][v]++;
                AdvisedExercise& out = m_aSets[t][v][k];
                // Only the low byte is kept: a "num" of 300 is stored as 44.
                out.m_uNumber = uint8_t(qvAdvisedAttribute(set, "num") & 0xFF);
                out.m_aExerciseIds[0] = qvAdvisedAttribute(set, "exo0");
                out.m_aExerciseIds[1] = qvAdvisedAttribute(set, "exo1");
                out.m_aExerciseIds[2] = qvAdvisedAttribute(set, "exo2");
                out.m_aExerciseIds[3] = qvAdvisedAttribute(set, "exo3");
            }
            if (!result) break;
        }
    }
    delete root;
    return result;
}

AdvisedExercise* QVAdvisedExercise::GetRandomAdvExercise(eAdvisedType type, eLevel level)
{
    const int32_t n = Count(type, level);
    if (n <= 0) return nullptr;
    // With 8 sets the bounds are 0 and 7, the last filled slot; the early return keeps n - 1 from
    // going below 0.
    return &m_aSets[type][level][zu_sys::getsegmentrandom(0, n - 1)];
}

AdvisedExercise* QVAdvisedExercise::GetAdvExercise(eAdvisedType type, eLevel level, int32_t i)
{
    // An invalid type or level counts 0, so this test also rejects it before the table is indexed.
    if (i < 0 || i >= Count(type, level)) return nullptr;
    return &m_aSets[type][level][i];
}

int32_t QVAdvisedExercise::Count(eAdvisedType type, eLevel level) const
{
    return qvAdvisedInRange(type, level) ? m_aCounts[type][level] : 0;
}
