// zu_string: the value class for text, over the zu_str and zu_unicode facades.
#include "zu_string.h"

#include <cstddef>
#include <new>
#include <type_traits>

#include "zu_mem.h"
#include "zu_str.h"
#include "zu_unicode.h"

// Dispatches text operations on the object's mode: the 8-bit case goes to zu_str, the 16-bit case
// to zu_unicode, both on the same buffer. Operations that take a second zu_string pass it through
// inmode, which gives back the operand itself or a converted temporary, so the facade call sees
// two texts of one width. The operators are thin layers over copy, append and cmpcase. The mode
// must be right before text is written, because copy picks its conversion from it.
static_assert(std::is_standard_layout_v<zu_string>, "the text buffer leads the object");
// 512 units of 2 bytes plus the 4-byte mode give 1,028 with no padding; another field or a virtual
// function would change the size.
static_assert(sizeof(zu_string) == 1028, "1,024-byte buffer and the mode");

zu_string::zu_string() : m_mode(kMode8)
{
    getstrbuffer()[0] = 0;
}

// A null source gives an empty 8-bit text. Otherwise the mode is taken over first, so copy finds
// equal modes and converts nothing.
zu_string::zu_string(const zu_string* other) : m_mode(other ? other->m_mode : kMode8)
{
    getstrbuffer()[0] = 0;
    if (other) copy(other);
}

zu_string::zu_string(const zu_string& other) : m_mode(other.m_mode)
{
    copy(&other);
}

zu_string::zu_string(const char* text) : m_mode(kMode8)
{
    zu_str::copy(getstrbuffer(), text);
}

void* zu_string::operator new(size_t size)
{
    void* p = zu_mem_allocdebug(uint32_t(size), "zu_string_hpp", __LINE__);
    if (!p) throw std::bad_alloc();
    return p;
}

void zu_string::operator delete(void* p)
{
    zu_mem_deallocdebug(p, "zu_string_hpp", __LINE__);
}

// The target's mode stays and decides the conversion; null empties the text. Narrowing loses data:
// the unit 0x0141 arrives in an 8-bit target as 0x41.
void zu_string::copy(const zu_string* other)
{
    if (!other) {
        clear();
        return;
    }
    if (m_mode == kMode16) {
        if (other->m_mode == kMode16)
            zu_unicode::copy(m_buffer, other->m_buffer);
        else
            zu_str::convertunicode(m_buffer, other->getstrbuffer());
    } else {
        if (other->m_mode == kMode16)
            zu_unicode::convertstr(getstrbuffer(), other->m_buffer);
        else
            zu_str::copy(getstrbuffer(), other->getstrbuffer());
    }
}

void zu_string::copy(const zu_string& other) { copy(&other); }

void zu_string::copy(const char* text)
{
    if (m_mode == kMode16) {
        if (text)
            zu_str::convertunicode(m_buffer, text);
        else
            zu_unicode::clear(m_buffer);
    } else {
        zu_str::copy(getstrbuffer(), text);
    }
}

void zu_string::clear()
{
    if (m_mode == kMode16)
        zu_unicode::clear(m_buffer);
    else
        zu_str::clear(getstrbuffer());
}

int32_t zu_string::getsize() const
{
    return m_mode == kMode16 ? zu_unicode::getsize(m_buffer) : zu_str::getsize(getstrbuffer());
}

// The result may point at tmp, so the caller keeps tmp alive as long as it uses the result. The
// operand itself is never changed.
const zu_string* zu_string::inmode(const zu_string* other, zu_string* tmp) const
{
    if (other->m_mode == m_mode) return other;
    // Must come before the copy, which converts to the mode it finds in tmp.
    tmp->m_mode = m_mode;
    tmp->copy(other);
    return tmp;
}

void zu_string::append(const zu_string* other)
{
    if (!other) return;
    zu_string tmp;
    const zu_string* o = inmode(other, &tmp);
    if (m_mode == kMode16)
        zu_unicode::append(m_buffer, o->m_buffer);
    else
        zu_str::append(getstrbuffer(), o->getstrbuffer());
}

void zu_string::append(const zu_string& other) { append(&other); }

void zu_string::append(const char* text)
{
    if (m_mode == kMode8) {
        zu_str::append(getstrbuffer(), text);
        return;
    }
    if (!text) return;
    zu_string tmp;
    // Switched while still empty, so the copy below widens text straight into tmp and the final
    // append needs no further conversion.
    tmp.converttounicode();
    tmp.copy(text);
    append(&tmp);
}

void zu_string::append(int32_t value) { appenddec(value); }

void zu_string::appenddec(int32_t value)
{
    if (m_mode == kMode16)
        zu_unicode::appenddec(m_buffer, value);
    else
        zu_str::appenddec(getstrbuffer(), value);
}

int32_t zu_string::cmp(const zu_string* other) const
{
    // Null counts as different, with the same -1 that an unequal text gives.
    if (!other) return -1;
    zu_string tmp;
    const zu_string* o = inmode(other, &tmp);
    return m_mode == kMode16 ? zu_unicode::cmp(m_buffer, o->m_buffer) : zu_str::cmp(getstrbuffer(), o->getstrbuffer());
}

// The left object sets the width of the comparison, so with mixed modes swapping the operands can
// change the result: an 8-bit left side sees the narrowed units of the right.
int32_t zu_string::cmpcase(const zu_string* other) const
{
    if (!other) return -1;
    zu_string tmp;
    const zu_string* o = inmode(other, &tmp);
    return m_mode == kMode16 ? zu_unicode::cmpcase(m_buffer, o->m_buffer)
                             : zu_str::cmpcase(getstrbuffer(), o->getstrbuffer());
}

int32_t zu_string::find(const zu_string* other) const
{
    if (!other) return -1;
    zu_string tmp;
    const zu_string* o = inmode(other, &tmp);
    return m_mode == kMode16 ? zu_unicode::find(m_buffer, o->m_buffer) : zu_str::find(getstrbuffer(), o->getstrbuffer());
}

void zu_string::converttounicode()
{
    if (m_mode == kMode16) return;
    // The 8-bit text and its widened form share the buffer: widen from a copy.
    char tmp[ZU_STR_SIZE];
    // Widening in place would write unit 0 over bytes 0 and 1, destroying the second character
    // before it is read.
    zu_str::copy(tmp, getstrbuffer());
    zu_str::convertunicode(m_buffer, tmp);
    m_mode = kMode16;
}

bool zu_string::operator==(const zu_string& other) const { return cmpcase(&other) == 0; }

bool zu_string::operator==(const char* text) const
{
    zu_string tmp(text);
    return *this == tmp;
}

// Compares as text, not as a number: the value is written out in 8-bit form, and the comparison
// widens it if this object is 16-bit.
bool zu_string::operator==(int32_t value) const
{
    zu_string tmp;
    zu_str::inttodec(tmp.getstrbuffer(), value);
    return *this == tmp;
}

zu_string& zu_string::operator=(const zu_string& other)
{
    copy(&other);
    return *this;
}

zu_string& zu_string::operator=(const char* text)
{
    copy(text);
    return *this;
}

zu_string& zu_string::operator=(int32_t value)
{
    // Built in a local 8-bit buffer because this object may be 16-bit; copy then widens it where
    // needed.
    char tmp[ZU_STR_SIZE];
    zu_str::inttodec(tmp, value);
    copy(tmp);
    return *this;
}

zu_string& zu_string::operator+=(const zu_string& other)
{
    append(&other);
    return *this;
}

zu_string& zu_string::operator+=(const char* text)
{
    append(text);
    return *this;
}

zu_string& zu_string::operator+=(int32_t value)
{
    appenddec(value);
    return *this;
}

zu_string zu_string::operator+(const char* text) const
{
    // The pointer constructor takes over this object's mode, so the sum has the mode of its left
    // operand.
    zu_string result(this);
    result.append(text);
    return result;
}
