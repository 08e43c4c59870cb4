// The game's one exception type, thrown by value on a programming error (an
// index out of range, a profile without a valid avatar) and caught by the
// program around its main loop. The texts are not owned: game code throws
// it with literals (the message, the throwing source's name such as
// "QVProfile") and the line.
#pragma once
#include <cstdint>

// The message of a character that cannot be made (a profile without a valid
// avatar, a workout whose coach or trainee was not created).
constexpr const char* kQVExceptionNoEntity = "Couldn't find a valid entity to create ! ";

class QVException {
public:
    explicit QVException(const char* message) : m_pMessage(message ? message : ""), m_pFile(""), m_iLine(-1) {}
    QVException(const char* message, const char* file, int line)
        : m_pMessage(message ? message : ""), m_pFile(file ? file : ""), m_iLine(line)
    {
    }
    ~QVException() {}

    // Shows nothing: the program shuts down after catching it.
    void Report() {}

    const char* m_pMessage;
    const char* m_pFile;
    const char* m_pTypeTag = "QVException";
    int32_t m_iLine;
};
