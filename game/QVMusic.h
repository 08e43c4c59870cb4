// One music of the catalogue (QVMusicManager.h): its file path, which is
// also its id, the sound name it is played under and its tempo in beats a
// minute. The setters copy at most 511 characters.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

// Bytes of a music's texts (at most 511 characters).
constexpr int32_t kQVMusicTextSize = 512;

class QVMusic : public WGAlloc {
public:
    QVMusic();

    void SetMusicFilePath(const char* path);
    char* GetMusicFilePath() { return m_szFilePath; }
    // The id: the file path.
    char* GetMusicID() { return m_szFilePath; }
    void SetMusicName(const char* name);
    char* GetMusicName() { return m_szName; }
    void SetMusicTempo(int32_t tempo) { m_iTempo = tempo; }
    int32_t GetMusicTempo() const { return m_iTempo; }

    // Fields, in declared order.
    char m_szFilePath[kQVMusicTextSize];
    char m_szName[kQVMusicTextSize];
    int32_t m_iTempo;
};
