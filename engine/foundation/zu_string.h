// zu_string: the value class for text of the framework and the game.
//
// One object holds either an 8-bit text (mode 0) or a 16-bit text (mode 1) in
// its own 1,024-byte buffer: in 8-bit mode the first 512 bytes form an 8-bit
// text buffer (at most 511 characters), in 16-bit mode the whole buffer is a
// 16-bit text buffer (at most 511 units). The buffer is the first field, so
// the object's address is the address of its text.
//
// Every member works in the object's own mode and first brings the other
// operand into that mode: 8-bit to 16-bit widens each byte to the unit of the
// same value, 16-bit to 8-bit keeps the low byte of each unit (a unit whose
// low byte is 0 ends the text). Assignment and copy keep the mode of the
// object assigned to; the copy constructor takes the mode of its source; the
// only mode switch is converttounicode (8-bit to 16-bit, never back).
// Equality (== and !=) ignores ASCII case; cmp and find do not.
//
// All text work goes through the facades zu_str and zu_unicode. Objects made
// with new are allocated and freed through the general allocator under the
// source name "zu_string_hpp".
#pragma once
#include <cstddef>
#include <cstdint>

class zu_string {
public:
    zu_string();
    zu_string(const zu_string* other);
    zu_string(const zu_string& other);
    zu_string(const char* text);
    ~zu_string() = default;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void copy(const zu_string* other);
    void copy(const zu_string& other);
    void copy(const char* text);
    void clear();
    int32_t getsize() const;
    void append(const zu_string* other);
    void append(const zu_string& other);
    void append(const char* text);
    void append(int32_t value);
    void appenddec(int32_t value);
    int32_t cmp(const zu_string* other) const;      // 0 equal, -1 otherwise
    int32_t cmpcase(const zu_string* other) const;  // 0, 1 (this sorts after), -1
    int32_t find(const zu_string* other) const;     // index or -1
    int32_t isunicode() const { return m_mode; }
    void converttounicode();
    char* getstrbuffer() { return reinterpret_cast<char*>(m_buffer); }
    const char* getstrbuffer() const { return reinterpret_cast<const char*>(m_buffer); }
    char16_t* getunicodebuffer() { return m_buffer; }
    const char16_t* getunicodebuffer() const { return m_buffer; }

    bool operator==(const zu_string& other) const;
    bool operator==(const char* text) const;
    bool operator==(int32_t value) const;
    bool operator!=(const zu_string& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(int32_t value) const { return !(*this == value); }

    zu_string& operator=(const zu_string& other);
    zu_string& operator=(const char* text);
    zu_string& operator=(int32_t value);
    zu_string& operator+=(const zu_string& other);
    zu_string& operator+=(const char* text);
    zu_string& operator+=(int32_t value);
    zu_string operator+(const char* text) const;

    static constexpr int32_t kMode8 = 0;
    static constexpr int32_t kMode16 = 1;

private:
    // Puts the other text into tmp in this object's mode, or gives the other
    // object itself when it already is in this mode.
    const zu_string* inmode(const zu_string* other, zu_string* tmp) const;

    char16_t m_buffer[512];  // 1,024 bytes: 8-bit text in its first 512, or 16-bit text
    int32_t m_mode;          // kMode8 or kMode16
};
