/*
 * Loads the music catalogue into two lists of owned entries, keeps one selection as a pair of
 * indexes, and turns that selection into the text by which the sound manager starts and stops it.
 * Construction runs Init, so the lists exist before anything can be selected. Play and stop both
 * go through CurrentKey, which reads the lists, so a stop has to come before the entries are
 * freed.
 */
#include "QVMusicManager.h"

#include "QVDiscNames.h"
#include "QVException.h"
#include "WGSoundManager.h"
#include "WGUtils.h"
#include "zu_field.h"
#include "zu_sound_facade.h"
#include "zu_str.h"

void QVMusicManager_ResetStatics() { zu_singleton<QVMusicManager>::deleteinstance(); }

namespace {

// prefix + i, in a buffer of ZU_STR_SIZE bytes.
void qvMusicKey(char* out, const char* prefix, int32_t i)
{
    zu_str_copy(out, prefix);
    zu_str_appenddec(out, i);
}

// The range check also covers the index -1 and a null list, so callers pass a selection unchecked
// and get null for none.
QVMusic* qvMusicAt(QVMusicList* list, int32_t i)
{
    if (!list || i < 0 || i >= list->getnbcell()) return nullptr;
    QVMusic** cell = (*list)[i];
    return cell ? *cell : nullptr;
}

}  // namespace

QVMusicManager::QVMusicManager()
    : m_pMusics(nullptr), m_pTrainingMusics(nullptr), m_iCurrentMusic(-1), m_iCurrentTrainingMusic(-1),
      m_iNbMusics(0)
{
    Init();
}

QVMusicManager::~QVMusicManager()
{
    // Must precede FreeMusics: the key is looked up in the lists and points into the entry's own
    // buffer.
    StopCurrentMusic();
    FreeMusics();
}

void QVMusicManager::FreeMusics()
{
    // Walks the addresses of the two members so that each is nulled after its release; a second
    // call then finds nothing to free.
    for (QVMusicList** list : {&m_pMusics, &m_pTrainingMusics}) {
        if (!*list) continue;
        for (int32_t i = 0, n = (*list)->getnbcell(); i < n; ++i) delete qvMusicAt(*list, i);
        (*list)->free();
        *list = nullptr;
    }
    m_iNbMusics = 0;
}

void QVMusicManager::Init()
{
    FreeMusics();
    m_pMusics = new QVMusicList();
    m_pTrainingMusics = new QVMusicList();
    if (zu_tfield* field = WGUtils::CreateFieldFromFile(QVDisc::kMusicConfig)) {
        const int32_t count = WGUtils::GetIntFromField(field, QVDisc::kMusicCount, -1);
        char key[ZU_STR_SIZE];
        // The count is bounded by the keys present: the first index without
        // a path ends the list.
        for (int32_t i = 0; i < count; ++i) {
            qvMusicKey(key, QVDisc::kMusicPathPrefix, i);
            const char* path = WGUtils::GetStringFromField(field, key);
            // With a count of 5 and paths for 0, 1 and 3, the walk ends at 2: two entries are kept
            // and 3 is never reached.
            if (!path) break;
            QVMusic* music = new QVMusic();
            music->SetMusicFilePath(path);
            qvMusicKey(key, QVDisc::kMusicNamePrefix, i);
            music->SetMusicName(WGUtils::GetStringFromField(field, key));
            qvMusicKey(key, QVDisc::kMusicTempoPrefix, i);
            music->SetMusicTempo(WGUtils::GetIntFromField(field, key, -1));
            // A match at position 0 counts too. Each entry goes into exactly one list, so
            // FreeMusics deletes it once.
            if (zu_str_findcase(music->GetMusicFilePath(), QVDisc::kTrainingMark) >= 0)
                m_pTrainingMusics->add(music);
            else
                m_pMusics->add(music);
            ++m_iNbMusics;
        }
        // The setters copied the texts, so no entry points into the field.
        zu_field_free(field);
    }
    m_iCurrentMusic = -1;
    m_iCurrentTrainingMusic = -1;
    zu_sound::setstreamblocksize(0);
}

int32_t QVMusicManager::GetNbMusicsTraining() { return m_pTrainingMusics ? m_pTrainingMusics->getnbcell() : 0; }

QVMusic* QVMusicManager::GetTrainingMusic(int32_t i) { return qvMusicAt(m_pTrainingMusics, i); }

int32_t QVMusicManager::SetCurrentTrainingMusic(int32_t i)
{
    // Checked before any write, which keeps the old selection on a throw. With 3 training musics,
    // 2 is accepted, 3 throws and -5 is stored as -1.
    if (i >= GetNbMusicsTraining())
        throw QVException("Invalid music is used in 'SetCurrentMusic()", "BCMusicManager.cpp", 84);
    // -1 is no selection (the first training music is then taken); below it
    // means the same.
    m_iCurrentTrainingMusic = i < -1 ? -1 : i;
    m_iCurrentMusic = -1;
    return 1;
}

int32_t QVMusicManager::SetCurrentMusic(const char* key)
{
    if (!key) return 0;
    for (int32_t i = 0, n = m_pMusics ? m_pMusics->getnbcell() : 0; i < n; ++i) {
        QVMusic* music = qvMusicAt(m_pMusics, i);
        if (music && zu_str_samename(music->GetMusicName(), key)) {
            m_iCurrentMusic = i;
            m_iCurrentTrainingMusic = -1;
            return 1;
        }
    }
    for (int32_t i = 0, n = GetNbMusicsTraining(); i < n; ++i) {
        QVMusic* music = qvMusicAt(m_pTrainingMusics, i);
        if (music && zu_str_samename(music->GetMusicID(), key)) {
            m_iCurrentTrainingMusic = i;
            m_iCurrentMusic = -1;
            return 1;
        }
    }
    return 0;
}

// Not a plain getter: with nothing selected it stores training index 0, which later calls then
// see.
QVMusic* QVMusicManager::GetCurrentMusic()
{
    if (m_iCurrentMusic != -1) return qvMusicAt(m_pMusics, m_iCurrentMusic);
    // Nothing selected: the first training music, when there is one.
    if (m_iCurrentTrainingMusic == -1 && GetNbMusicsTraining() > 0) m_iCurrentTrainingMusic = 0;
    return qvMusicAt(m_pTrainingMusics, m_iCurrentTrainingMusic);
}

// The number does not tell which list it belongs to, and no default is chosen here: it can be -1
// before a GetCurrentMusic call and 0 after it.
int32_t QVMusicManager::GetCurrentMusicID()
{
    return m_iCurrentMusic != -1 ? m_iCurrentMusic : m_iCurrentTrainingMusic;
}

const char* QVMusicManager::CurrentKey()
{
    if (m_iCurrentMusic != -1) {
        QVMusic* music = qvMusicAt(m_pMusics, m_iCurrentMusic);
        return music ? music->GetMusicName() : nullptr;
    }
    QVMusic* music = GetCurrentMusic();
    return music ? music->GetMusicID() : nullptr;
}

int32_t QVMusicManager::PlayCurrentMusic()
{
    const char* key = CurrentKey();
    if (!key) return 0;
    zu_singleton<WGSoundManager>::getinstance()->PlaySound(key, 1, 0, 1.0f, nullptr, 0.0f);
    return 1;
}

void QVMusicManager::StopCurrentMusic()
{
    // With nothing selected this picks the first training music, so a stop can change the
    // selection too. Without a key the sample cache is left alone.
    const char* key = CurrentKey();
    if (!key) return;
    // Without a sound manager nothing of the level plays.
    if (WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstanceifexists()) sounds->StopSound(key);
    zu_sound::uncacheall();
}
