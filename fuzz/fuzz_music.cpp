// The music catalogue on arbitrary input: each input is a compiled key file
// read as "config/Music/Music.cfg". Checked: the two lists hold every entry
// read, the training list exactly the paths holding the mark, the texts stay
// within 511 characters; nothing selected gives the first training music (or
// none without one); every training index is selected or refused at and past
// the count with the selection kept; every other music's sound name and every
// training music's id selects a music of that key, the other musics first;
// at most one index is set at a time; play and stop answer as the current
// music exists; a second read gives the same lists.
// Seeds: the disc's catalogue (ZU_DISC_DIR) and small catalogues of the shapes
// the tests use.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMusicManager.h"
#include "WGSoundManager.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kFuzzMusicFile = "config/Music/Music.cfgb";

void fuzzMusicFail(const char* what)
{
    std::fprintf(stderr, "fuzz_music: %s\n", what);
    std::abort();
}

QVMusic* fuzzMusicOther(QVMusicManager* m, int32_t i)
{
    QVMusic** cell = (*m->m_pMusics)[i];
    return cell ? *cell : nullptr;
}

// At most one index set, each inside its list, and the current music the
// one they name.
void fuzzMusicSelection(QVMusicManager* m)
{
    const int32_t other = m->m_iCurrentMusic;
    const int32_t training = m->m_iCurrentTrainingMusic;
    if (other != -1 && training != -1) fuzzMusicFail("two selections");
    if (other < -1 || other >= m->m_pMusics->getnbcell()) fuzzMusicFail("other index");
    if (training < -1 || training >= m->GetNbMusicsTraining()) fuzzMusicFail("training index");
    QVMusic* current = m->GetCurrentMusic();
    if (other != -1) {
        if (current != fuzzMusicOther(m, other) || m->GetCurrentMusicID() != other) fuzzMusicFail("other current");
    } else if (m->GetNbMusicsTraining() == 0) {
        if (current || m->GetCurrentMusicID() != -1) fuzzMusicFail("current without musics");
    } else {
        const int32_t expected = training == -1 ? 0 : training;
        if (current != m->GetTrainingMusic(expected) || m->GetCurrentMusicID() != expected)
            fuzzMusicFail("training current");
    }
    if (m->PlayCurrentMusic() != (m->GetCurrentMusic() ? 1 : 0)) fuzzMusicFail("play");
    m->StopCurrentMusic();
}

std::vector<std::string> fuzzMusicPaths(QVMusicList* list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->getnbcell(); ++i) {
        QVMusic* music = *(*list)[i];
        out.push_back(std::string(music->GetMusicFilePath()) + '\n' + music->GetMusicName() + '\n' +
                      std::to_string(music->GetMusicTempo()));
    }
    return out;
}

void fuzzMusicCheck(QVMusicManager* m)
{
    const int32_t nTraining = m->GetNbMusicsTraining();
    const int32_t nOther = m->m_pMusics->getnbcell();
    if (nTraining + nOther != m->m_iNbMusics) fuzzMusicFail("entries read");
    for (int32_t i = 0; i < nTraining; ++i) {
        QVMusic* t = m->GetTrainingMusic(i);
        if (!t || zu_str_findcase(t->GetMusicID(), QVDisc::kTrainingMark) < 0) fuzzMusicFail("training entry");
        if (zu_str_getsize(t->GetMusicName()) > ZU_STR_MAXLEN) fuzzMusicFail("name length");
    }
    for (int32_t i = 0; i < nOther; ++i) {
        QVMusic* o = fuzzMusicOther(m, i);
        if (!o || zu_str_findcase(o->GetMusicFilePath(), QVDisc::kTrainingMark) >= 0) fuzzMusicFail("other entry");
    }
    if (m->GetTrainingMusic(-1) || m->GetTrainingMusic(nTraining)) fuzzMusicFail("training past the list");

    // Nothing selected yet.
    if (m->GetCurrentMusicID() != -1) fuzzMusicFail("first selection");
    fuzzMusicSelection(m);

    for (int32_t i = -3; i <= nTraining + 1; ++i) {
        const int32_t before[2] = {m->m_iCurrentMusic, m->m_iCurrentTrainingMusic};
        bool thrown = false;
        try {
            if (m->SetCurrentTrainingMusic(i) != 1) fuzzMusicFail("training selection result");
        } catch (const QVException&) {
            thrown = true;
        }
        if (thrown != (i >= nTraining)) fuzzMusicFail("training selection refused");
        if (thrown && (m->m_iCurrentMusic != before[0] || m->m_iCurrentTrainingMusic != before[1]))
            fuzzMusicFail("refused selection changed");
        fuzzMusicSelection(m);
    }
    for (int32_t i = 0; i < nOther; ++i) {
        const char* name = fuzzMusicOther(m, i)->GetMusicName();
        if (m->SetCurrentMusic(name) != 1 || m->m_iCurrentMusic < 0 || m->m_iCurrentMusic > i ||
            !zu_str_samename(m->GetCurrentMusic()->GetMusicName(), name))
            fuzzMusicFail("other by name");
        fuzzMusicSelection(m);
    }
    for (int32_t i = 0; i < nTraining; ++i) {
        const char* id = m->GetTrainingMusic(i)->GetMusicID();
        if (m->SetCurrentMusic(id) != 1) fuzzMusicFail("training by id");
        if (m->m_iCurrentMusic == -1) {
            if (m->m_iCurrentTrainingMusic > i || !zu_str_samename(m->GetCurrentMusic()->GetMusicID(), id))
                fuzzMusicFail("training by id selected");
        } else if (!zu_str_samename(m->GetCurrentMusic()->GetMusicName(), id)) {
            fuzzMusicFail("name before id");
        }
        fuzzMusicSelection(m);
    }

    const std::vector<std::string> training = fuzzMusicPaths(m->m_pTrainingMusics);
    const std::vector<std::string> other = fuzzMusicPaths(m->m_pMusics);
    m->Init();
    if (fuzzMusicPaths(m->m_pTrainingMusics) != training || fuzzMusicPaths(m->m_pMusics) != other)
        fuzzMusicFail("second read differs");
    if (m->m_iCurrentMusic != -1 || m->m_iCurrentTrainingMusic != -1) fuzzMusicFail("second read selection");
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall(kFuzzMusicFile, data, int32_t(size));
    if (QVMusicManager* m = zu_singleton<QVMusicManager>::getinstance()) fuzzMusicCheck(m);
    zu_singleton<QVMusicManager>::deleteinstance();
    zu_singleton<WGSoundManager>::deleteinstance();
    zu_filememory_uninstall(kFuzzMusicFile);
    zu_file_reset();
    return 0;
}

namespace {

using FuzzMusicKeys = std::vector<std::pair<std::string, std::string>>;

// A catalogue of (path, name) entries with a given count.
FuzzMusicKeys fuzzMusicCatalogue(const std::string& count, const std::vector<std::pair<std::string, std::string>>& musics)
{
    FuzzMusicKeys keys = {{QVDisc::kMusicCount, count}};
    for (size_t i = 0; i < musics.size(); ++i) {
        const std::string n = std::to_string(i);
        keys.push_back({QVDisc::kMusicPathPrefix + n, musics[i].first});
        keys.push_back({QVDisc::kMusicNamePrefix + n, musics[i].second});
        keys.push_back({QVDisc::kMusicTempoPrefix + n, std::to_string(100 + i)});
    }
    return keys;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const std::vector<std::pair<std::string, std::string>> mixed = {
        {"music/training01.snd", "Morning"}, {"loops/a", "Dance01_Loop"}, {"music/TRAINING02.snd", "Noon"},
        {"loops/b", "music/training02.SND"}, {"Training03", "Night"},     {"loops/c", "dance01_loop"}};
    seeds.push_back(zu_fuzz_keyfile(fuzzMusicCatalogue("6", mixed)));
    // A count beyond the keys, and one of 0.
    seeds.push_back(zu_fuzz_keyfile(fuzzMusicCatalogue("2147483647", mixed)));
    seeds.push_back(zu_fuzz_keyfile(fuzzMusicCatalogue("0", mixed)));
    // Other musics only.
    seeds.push_back(zu_fuzz_keyfile(fuzzMusicCatalogue("2", {{"loops/a", "A_Loop"}, {"loops/b", "B_Loop"}})));
#ifdef ZU_DISC_DIR
    std::ifstream disc(std::string(ZU_DISC_DIR) + "/" + kFuzzMusicFile, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(disc)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) seeds.push_back(bytes);
#endif
    zu_file_reset();
}
