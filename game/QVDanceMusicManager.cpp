/*
 * Builds a dance catalogue from an element tree, then answers queries about one chosen
 * choreography and the movement that holds a given frame. LoadChoresFromXML turns the elements
 * into owned Chore records with their Movement lists, scaling the file's frames once so that
 * lookups compare plain integers. SetCurrentChore must come first, then ChangeCurrentMove with the
 * frame; the two leave a move id and a list index for the other queries to read. Move queries go
 * by id, which several movements can share, while hologram and sprite queries go by list index.
 */
#include "QVDanceMusicManager.h"

#include <cstdio>

#include "QVDiscNames.h"
#include "WGData.h"
#include "WGMiniGame.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_report.h"
#include "zu_str.h"

void QVDanceMusicManager_ResetStatics() { zu_singleton<QVDanceMusicManager>::deleteinstance(); }

// ---- Chore ----

Chore::Chore()
    : m_iLength(0), m_fLengthMusicIntro(0.0f), m_fLengthMusicLoop(0.0f), m_fLengthMusicExtro(0.0f),
      m_pMovements(new QVMovementList())
{
}

Chore::~Chore()
{
    if (!m_pMovements) return;
    for (int32_t i = 0, n = m_pMovements->getnbcell(); i < n; ++i) delete GetMovement(i);
    m_pMovements->free();
    m_pMovements = nullptr;
}

Movement* Chore::GetMovement(int32_t i)
{
    if (!m_pMovements || i < 0 || i >= m_pMovements->getnbcell()) return nullptr;
    Movement** cell = (*m_pMovements)[i];
    return cell ? *cell : nullptr;
}

// ---- the catalogue ----

namespace {

// Wrap-around difference and sum of frames.
int32_t qvDanceSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t qvDanceAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

void qvDanceSkipped(const char* what, const char* chore, int32_t index)
{
    char line[ZU_STR_SIZE + 128];
    // A negative index marks a failure of the whole choreography; movement numbers start at 0. The
    // name is capped at 400 characters to leave room for the reason.
    if (index < 0)
        std::snprintf(line, sizeof(line), "QVDanceMusicManager: choreography '%.400s' skipped: %s", chore, what);
    else
        std::snprintf(line, sizeof(line), "QVDanceMusicManager: movement %d of '%.400s' skipped: %s", int(index),
                      chore, what);
    zu_report_print(line);
}

// Reads one "Movement" element into a new record; null (with a console
// line) when it cannot be scaled.
Movement* qvDanceReadMovement(WGData* e, int32_t length, int32_t lengthAnim, const char* chore, int32_t index)
{
    const int32_t id = e->GetIntAttribute("idMove", -1);
    const int32_t start = e->GetIntAttribute("start", -1);
    const int32_t stop = e->GetIntAttribute("stop", -1);
    // Equal start and stop pass this test, but the scaled range is then empty, so
    // ChangeCurrentMove never selects such a movement.
    if (stop < start) {
        qvDanceSkipped("its stop lies before its start", chore, index);
        return nullptr;
    }
    int32_t startFrame = 0;
    int32_t stopFrame = 0;
    if (!QVDanceMusicManager::ScaleFrame(start, length, lengthAnim, &startFrame) ||
        !QVDanceMusicManager::ScaleFrame(stop, length, lengthAnim, &stopFrame)) {
        qvDanceSkipped("its frame times length does not fit 32 bits", chore, index);
        return nullptr;
    }
    char text[ZU_STR_SIZE];
    e->GetStringAttribute("hologramSprite", text, -1);
    Movement* m = new Movement();
    m->m_iIdMove = id;
    m->m_iStartFrame = startFrame;
    m->m_iStop = stop;
    m->m_iStopFrame = stopFrame;
    m->m_iFileLength = qvDanceSub(stop, start);
    // Taken from the two rounded ends rather than by scaling the file length, so it matches the
    // range that ChangeCurrentMove tests. With length 300 and lengthanim 400, 10 to 20 becomes 8
    // to 15: 7 frames, whereas scaling the 10 alone gives 8.
    m->m_iNbFrame = qvDanceSub(stopFrame, startFrame);
    m->m_sHologramSprite.copy(text);
    return m;
}

// Reads one "Choregraphy" element into a new record; null (with a console
// line) when its frames cannot be scaled.
Chore* qvDanceReadChore(WGData* e)
{
    char text[ZU_STR_SIZE];
    const int32_t length = e->GetIntAttribute("length", -1);
    const int32_t lengthAnim = e->GetIntAttribute("lengthanim", -1);
    e->GetStringAttribute("name", text, -1);
    if (lengthAnim <= 0) {
        qvDanceSkipped("its lengthanim is 0 or below", text, -1);
        return nullptr;
    }
    Chore* c = new Chore();
    c->m_sName.copy(text);
    // The buffer is reused for each text, so a value must be copied out before the next read; the
    // movement messages take the name from m_sName for that reason.
    e->GetStringAttribute("anim", text, -1);
    c->m_sAnim.copy(text);
    e->GetStringAttribute("spriteset", text, -1);
    c->m_sSpriteSet.copy(text);
    e->GetStringAttribute("spriteset2", text, -1);
    c->m_sSpriteSet2.copy(text);
    e->GetStringAttribute("animIntro", text, -1);
    c->m_sAnimIntro.copy(text);
    e->GetStringAttribute("music", text, -1);
    c->m_sMusic.copy(text);
    c->m_iLength = length;
    c->m_fLengthMusicIntro = e->GetFloatAttribute("lengthMusicIntro", -1);
    c->m_fLengthMusicLoop = e->GetFloatAttribute("lengthMusicLoop", -1);
    c->m_fLengthMusicExtro = e->GetFloatAttribute("lengthMusicExtro", -1);

    // Counts skipped elements too, so a console line gives the position in the file. The list
    // closes the gap, so later movements get lower list indices than that.
    int32_t index = 0;
    for (WGData* m = e->FirstChildElement(QVDisc::kMovementElement); m; m = m->NextSiblingElement(), ++index)
        if (Movement* movement = qvDanceReadMovement(m, length, lengthAnim, c->m_sName.getstrbuffer(), index))
            c->m_pMovements->add(movement);
    return c;
}

const char* const kQVDanceEmpty = "";

}  // namespace

int32_t QVDanceMusicManager::ScaleFrame(int32_t v, int32_t L, int32_t A, int32_t* out)
{
    if (A <= 0) return 0;
    const int64_t product = int64_t(v) * int64_t(L);
    // The 64-bit product is exact, so overflow is caught before narrowing: 100000 x 30000 =
    // 3000000000 exceeds 2147483647 and is refused.
    if (product > INT32_MAX || product < INT32_MIN) return 0;
    // q fits: |product / A| <= |product|.
    const int32_t q = int32_t(product / A);
    // With v 10, L 300 and A 400, q is 7 and f is 7.5, so the result is 8. With v -10, q is -7 and
    // f - q is -0.5, so it stays -7.
    const float f = float(v) * float(L) / float(A);
    // q + 1 cannot wrap: q is INT32_MAX only for A = 1, where f - q is 0.
    *out = f - float(q) >= 0.5f ? q + 1 : q;
    return 1;
}

QVDanceMusicManager::QVDanceMusicManager()
    : m_iCurrentChore(-1), m_iCurrentMove(0), m_iCurrentMovement(0), m_pChores(new QVChoreList())
{
    LoadChoresFromXML(QVDisc::kDanceChoresName);
}

QVDanceMusicManager::~QVDanceMusicManager()
{
    if (!m_pChores) return;
    for (int32_t i = 0, n = m_pChores->getnbcell(); i < n; ++i) delete GetChore(i);
    m_pChores->free();
    m_pChores = nullptr;
}

int32_t QVDanceMusicManager::LoadChoresFromXML(const char* name)
{
    char file[kWGNameSize];
    if (!name || !WGUtils::JoinDiscName(file, {QVDisc::kWorkoutFolder, name})) return 0;
    WGData* root = WGData::GetData(file);
    if (!root) return 0;
    if (!m_pChores) m_pChores = new QVChoreList();
    // Records are appended to what is already loaded, so existing indices stay valid and loading
    // the same name twice duplicates its entries.
    for (WGData* e = root->FirstChildElement(QVDisc::kChoreElement); e; e = e->NextSiblingElement())
        if (Chore* chore = qvDanceReadChore(e)) m_pChores->add(chore);
    delete root;
    return 1;
}

Chore* QVDanceMusicManager::GetChore(int32_t i)
{
    if (!m_pChores || i < 0 || i >= m_pChores->getnbcell()) return nullptr;
    Chore** cell = (*m_pChores)[i];
    return cell ? *cell : nullptr;
}

int32_t QVDanceMusicManager::SetCurrentChore(int32_t i)
{
    if (!GetChore(i)) return 0;
    m_iCurrentChore = i;
    // The old movement index refers to the previous choreography's list, so it is reset until
    // ChangeCurrentMove runs again.
    m_iCurrentMove = 0;
    m_iCurrentMovement = 0;
    return 1;
}

const char* QVDanceMusicManager::GetCurrentChoreAnimation()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_sAnim.getstrbuffer() : kQVDanceEmpty;
}

const char* QVDanceMusicManager::GetCurrentChoreIntroAnimation()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_sAnimIntro.getstrbuffer() : kQVDanceEmpty;
}

const char* QVDanceMusicManager::GetCurrentChoreMusic()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_sMusic.getstrbuffer() : kQVDanceEmpty;
}

float QVDanceMusicManager::GetLengthCurrentChoreMusicIntro()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_fLengthMusicIntro : 0.0f;
}

float QVDanceMusicManager::GetLengthCurrentChoreMusicLoop()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_fLengthMusicLoop : 0.0f;
}

int32_t QVDanceMusicManager::GetCurrentChoreNbFrame()
{
    Chore* c = GetCurrentChore();
    return c ? c->m_iLength : 0;
}

int32_t QVDanceMusicManager::ChangeCurrentMove(int32_t frame)
{
    m_iCurrentMove = 0;
    m_iCurrentMovement = 0;
    Chore* c = GetCurrentChore();
    if (!c) return 1;
    for (int32_t i = 0, n = c->GetNbMovements(); i < n; ++i) {
        Movement* m = c->GetMovement(i);
        // The exclusive stop gives a shared boundary to the later movement: with ranges 0 to 8 and
        // 8 to 15, frame 8 picks the second. Stopping at the first match lets the earlier list
        // entry win an overlap.
        if (m && m->m_iStartFrame <= frame && frame < m->m_iStopFrame) {
            m_iCurrentMove = m->m_iIdMove;
            m_iCurrentMovement = i;
            break;
        }
    }
    return 1;
}

int32_t QVDanceMusicManager::IsDancingForReal()
{
    Chore* c = GetCurrentChore();
    if (!c || m_iCurrentMove == 0) return 0;
    // Compares the id with a count: with 6 movements, ids 1 to 4 give 1 while 0 and 5 give 0.
    return m_iCurrentMove < c->GetNbMovements() - 1 ? 1 : 0;
}

int32_t QVDanceMusicManager::GetNumLastMoveInChore()
{
    Chore* c = GetCurrentChore();
    return c ? c->GetNbMovements() - 1 : 0;
}

int32_t QVDanceMusicManager::GetCurrentMoveNbFrame()
{
    Chore* c = GetCurrentChore();
    int32_t sum = 0;
    for (int32_t i = 0, n = c ? c->GetNbMovements() : 0; i < n; ++i) {
        Movement* m = c->GetMovement(i);
        // Matching movements count wherever they stand in the list: lengths 7 and 9 with the same
        // id give 16.
        if (m && m->m_iIdMove == m_iCurrentMove) sum = qvDanceAdd(sum, m->m_iNbFrame);
    }
    return sum;
}

int32_t QVDanceMusicManager::GetCurrentMoveStartFrame()
{
    Chore* c = GetCurrentChore();
    const int32_t n = c ? c->GetNbMovements() : 0;
    if (n == 0) return 0;
    // The last start is both the fallback and the bound to beat. For ids 0, 1, 1, 2 starting at 0,
    // 8, 15, 30, current id 1 lowers 30 to 8 and keeps it past 15.
    int32_t start = c->GetMovement(n - 1)->m_iStartFrame;
    for (int32_t i = 1; i < n; ++i) {
        Movement* m = c->GetMovement(i);
        if (m && m->m_iIdMove == m_iCurrentMove && m->m_iStartFrame < start) start = m->m_iStartFrame;
    }
    return start;
}

Movement* QVDanceMusicManager::CurrentMovement()
{
    Chore* c = GetCurrentChore();
    // Index 0 also means that no frame matched, so the hologram queries then describe the first
    // movement.
    return c ? c->GetMovement(m_iCurrentMovement) : nullptr;
}

int32_t QVDanceMusicManager::GetCurrentHoloMoveStartFrame()
{
    Movement* m = CurrentMovement();
    return m ? m->m_iStartFrame : 0;
}

int32_t QVDanceMusicManager::GetCurrentHoloMoveNbFrame()
{
    Movement* m = CurrentMovement();
    return m ? m->m_iNbFrame : 0;
}

const char* QVDanceMusicManager::GetCurrentMoveSprite()
{
    Movement* m = CurrentMovement();
    return m ? m->m_sHologramSprite.getstrbuffer() : kQVDanceEmpty;
}

const char* QVDanceMusicManager::GetNextMoveSprite()
{
    Chore* c = GetCurrentChore();
    const int32_t n = c ? c->GetNbMovements() : 0;
    if (n == 0) return kQVDanceEmpty;
    // With 5 movements, index 4 wraps to 0.
    Movement* m = c->GetMovement(m_iCurrentMovement + 1 < n ? m_iCurrentMovement + 1 : 0);
    return m ? m->m_sHologramSprite.getstrbuffer() : kQVDanceEmpty;
}

int32_t QVDanceMusicManager::LoadCorrespondingSpriteSet()
{
    Chore* c = GetCurrentChore();
    if (!c) return 0;
    zu_base* level = g_pMiniGame ? g_pMiniGame->m_pBase : nullptr;
    WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstance();
    sets->LoadSpriteSet(c->m_sSpriteSet.getstrbuffer(), level);
    // The result says only that a choreography is current; what the loads return is not consulted.
    if (c->m_sSpriteSet2.getsize() > 0) sets->LoadSpriteSet(c->m_sSpriteSet2.getstrbuffer(), level);
    return 1;
}
