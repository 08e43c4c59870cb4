// The music catalogue ("config/Music/Music.cfg", a flat key file:
// "MusicCount", then "Music<i>" the path, "Name<i>" the sound name and
// "Tempo<i>" the tempo of each entry) and the one current selection.
//
// Entries whose path holds "training" (in any letter case) are the training
// musics, the others (the dance loops among them) the other musics; each
// list keeps file order. A training music is played under its path, another
// under its sound name: that text is the current music's key, which play and
// stop hand to the sound manager.
//
// The count is bounded by the keys present: the walk stops at the first
// index without a "Music<i>" key (a missing count, or one of 0 or below,
// reads no entry); a missing "Name<i>" reads as an empty name, a missing
// "Tempo<i>" as 0.
//
// Selection: at most one of the two indexes is not -1. With neither set, the
// current music is the first training music (selected by the asking); with
// no training music either there is none: GetCurrentMusic answers null,
// GetCurrentMusicID -1, and play and stop do nothing. A training index below
// -1 counts as -1 (no selection).
//
// One instance (zu_singleton<QVMusicManager>), made by main with the other
// managers or by its first user.
#pragma once
#include <cstdint>

#include "QVMusic.h"
#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_xarray.h"

using QVMusicList = zu_xarraytemplate<QVMusic*>;

class QVMusicManager : public zu_singleton<QVMusicManager>, public WGAlloc {
public:
    // Reads the catalogue (Init).
    QVMusicManager();
    // Stops the current music as StopCurrentMusic does, then deletes every
    // entry and both lists.
    virtual ~QVMusicManager();

    // Reads the catalogue, dropping what an earlier call read; both indexes
    // -1 after it. Also sets the sound module's background-load block size
    // to 0 (sounds load whole when first played).
    void Init();

    int32_t GetNbMusicsTraining();
    // Training music i; null when i is negative or not below the count.
    QVMusic* GetTrainingMusic(int32_t i);
    // Selects training music i (the other index -1) and returns 1; an i not
    // below the number of training musics throws QVException and keeps the
    // selection.
    int32_t SetCurrentTrainingMusic(int32_t i);
    // The first other music whose sound name equals key (without regard to
    // case), else the first training music whose id equals it: selected,
    // 1. Otherwise 0 and nothing changes.
    int32_t SetCurrentMusic(const char* key);
    QVMusic* GetCurrentMusic();
    // The other index when it is not -1, else the training index.
    int32_t GetCurrentMusicID();
    // Plays the current music's key in a loop through the sound manager:
    // 1, or 0 when there is no current music.
    int32_t PlayCurrentMusic();
    // Stops the key's sound, then drops every cached sound sample.
    void StopCurrentMusic();
    // The name the sound manager plays the current music under: the sound
    // name of an other music, the path of a training music (the training
    // index set to 0 when neither is selected); null when there is none.
    const char* GetCurrentMusicKey() { return CurrentKey(); }

    // Fields, in declared order.
    QVMusicList* m_pMusics;          // the other musics, in file order (owned)
    QVMusicList* m_pTrainingMusics;  // the training musics, in file order (owned)
    int32_t m_iCurrentMusic;         // index among the other musics, -1: none
    int32_t m_iCurrentTrainingMusic; // index among the training musics, -1: none
    int32_t m_iNbMusics;             // entries read (the count bounded by the keys present)

private:
    // The key of the current music (the training index set to 0 when
    // neither is selected); null when there is none.
    const char* CurrentKey();
    void FreeMusics();
};

// Puts the catalogue back to program start (the single instance deleted).
void QVMusicManager_ResetStatics();
