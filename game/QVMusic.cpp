#include "QVMusic.h"

#include "zu_str.h"

QVMusic::QVMusic() : m_iTempo(0)
{
    m_szFilePath[0] = 0;
    m_szName[0] = 0;
}

// zu_str_copy cuts at 511 characters and empties the buffer for a null text.
void QVMusic::SetMusicFilePath(const char* path) { zu_str_copy(m_szFilePath, path); }

void QVMusic::SetMusicName(const char* name) { zu_str_copy(m_szName, name); }
