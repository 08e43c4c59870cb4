/*
 * Turns bytes from a file, a memory block or a text document into terminated lines, one line per
 * call, and picks single fields out of such a line. The loops in readfile, readmemory and the
 * document reader feed characters to zu_tkosline, which decides what is stored, what is dropped
 * and when the line ends; the public functions mostly choose a character width and a comment mode.
 * Nothing survives between calls except the caller's position, so reading a whole text means
 * passing the same position variable back until the answer is -1.
 */
#include "zu_kosline.h"

#include "zu_file.h"
#include "zu_field.h"
#include "zu_kosfieldwalk.h"

namespace {

// How a reader treats comments.
enum class zu_tkoscomment {
    none,       // raw readers: nothing removed, carriage returns dropped
    semicolon,  // ';' to the end of the line
    full,       // ';', '#', "//", "/*" ... "*/"
    fullnohash, // the same with '#' as an ordinary character
};

// The line being built by one reader call.
template <class C> struct zu_tkosline {
    // Owned by the caller, with room for 512 characters: 511 stored ones and the terminator.
    C* buffer;
    zu_tkoscomment mode;
    int32_t length = 0;
    int32_t taken = 0;     // characters taken in this call, dropped ones included
    int32_t quote = 0;     // the open quote character, 0 outside quotes
    int32_t previous = 0;  // the character taken just before (after tab conversion)
    // True while characters are being dropped. It lives only as long as this object, so a comment
    // can't reach the next call.
    bool comment = false;

    // The terminator is written at once, so a line that stores nothing still reads as an empty
    // string.
    zu_tkosline(C* b, zu_tkoscomment m) : buffer(b), mode(m) { buffer[0] = 0; }

    // Zero is skipped because it would cut the string short. The length test keeps index 511 for
    // the terminator, which is rewritten after each stored character.
    void append(int32_t c)
    {
        if (c == 0 || length >= ZU_KOS_LINEMAX) return;
        buffer[length++] = C(c);
        buffer[length] = 0;
    }

    // Takes one character; false when it ended the line (a line feed).
    bool take(int32_t c)
    {
        ++taken;
        if (c == 10) return false;
        if (c == 9) c = 32;
        if (c == 13) {
            if (mode != zu_tkoscomment::none) comment = true;
            previous = c;
            return true;
        }
        if (mode == zu_tkoscomment::none) {
            append(c);
            previous = c;
            return true;
        }
        // The quote state is updated before the comment tests, so a closing quote already counts
        // as outside and a comment may start right after it. In "a;b";c the first semicolon is
        // stored and the second starts a comment.
        if (quote == 0) {
            if (c == '"' || c == '\'') quote = c;
        } else if (c == quote) {
            quote = 0;
        }
        if (mode == zu_tkoscomment::semicolon) {
            if (quote == 0 && c == ';') comment = true;
            if (!comment) append(c);
            previous = c;
            return true;
        }
        bool store = true;
        int32_t next = c;
        if (quote == 0) {
            if (comment) {
                if (c == '/' && previous == '*') {
                    comment = false;
                    store = false;
                    next = 0;  // this slash is nobody's previous character
                }
            } else if (c == ';' || (c == '#' && mode == zu_tkoscomment::full)) {
                comment = true;
            } else if ((c == '/' || c == '*') && previous == '/') {
                comment = true;
                // The first slash was stored before the second character showed it to be a comment
                // start. For x//y the buffer goes from x/ back to x.
                if (length > 0 && buffer[length - 1] == C('/')) buffer[--length] = 0;
            }
        }
        if (store && !comment) append(c);
        previous = next;
        return true;
    }

    // Counts characters taken, not stored, so dropped ones use up the limit too. A line of exactly
    // 511 characters stops here with its line feed unread, and the next call returns that line
    // feed as an empty line.
    bool full() const { return taken >= ZU_KOS_LINEMAX; }
};

template <class C>
int32_t readmemory(const uint8_t* bytes, int32_t end, C* buffer, int32_t* position, zu_tkoscomment mode)
{
    if (buffer == nullptr) return -1;
    // Emptied before the other checks, so each later -1 leaves an empty string. The position is
    // written only on success.
    buffer[0] = 0;
    if (position == nullptr || bytes == nullptr) return -1;
    int32_t pos = *position;
    if (pos < 0) return -1;
    zu_tkosline<C> line(buffer, mode);
    if constexpr (sizeof(C) == 1) {
        if (pos >= end) return -1;
        for (;;) {
            const int32_t c = bytes[pos];
            ++pos;
            // take has to run first, because it stores the character; the end and length tests
            // then decide whether another one may be read.
            if (!line.take(c) || pos >= end || line.full()) break;
        }
    } else {
        // Characters are indexed by position / 2 against end / 2: a lone byte
        // at the end is never read.
        if (pos / 2 >= end / 2) return -1;
        for (;;) {
            // An odd position is rounded down to its unit: position 3 reads bytes 2 and 3, then
            // moves to 5. With an end of 7 only units 0 to 2 exist, and byte 6 is left alone.
            const int32_t index = pos / 2;
            const int32_t c = bytes[2 * index] | (bytes[2 * index + 1] << 8);
            pos += 2;
            if (!line.take(c) || pos / 2 >= end / 2 || line.full()) break;
        }
    }
    *position = pos;
    return 0;
}

template <class C>
int32_t readfile(int32_t handle, int32_t end, C* buffer, int32_t* position, zu_tkoscomment mode)
{
    if (buffer == nullptr) return -1;
    buffer[0] = 0;
    if (position == nullptr) return -1;
    int32_t pos = *position;
    constexpr int32_t unit = int32_t(sizeof(C));
    // A unit must fit whole before the end: a lone byte there is no character.
    if (pos < 0 || pos > end - unit) return -1;
    // Seeking on each call makes the caller's position the only one that counts, so the handle may
    // be used for other reads between two lines.
    zu_file_seek(handle, pos, ZU_FILE_SEEK_START);
    zu_tkosline<C> line(buffer, mode);
    for (;;) {
        int32_t c = 0;
        int32_t got = 0;
        if constexpr (unit == 1) got = zu_file_readuint8(handle, &c);
        else got = zu_file_readuint16(handle, &c);
        pos += unit;
        // A read that delivers less than a whole character fails like one
        // that sets the error status (the file layer clamps reads at the end).
        if (zu_file_error != 0 || got != unit) {
            *position = pos;
            // Characters already gathered are discarded, so a line broken off by a failed read
            // isn't delivered in part. The position has still moved past the failed unit.
            buffer[0] = 0;
            return -1;
        }
        if (!line.take(c) || pos > end - unit || line.full()) break;
    }
    *position = pos;
    return 0;
}

// ---- field tokenizer ----

template <class C> int32_t getfield(C* destination, const C* source, int32_t n, bool hashcomment)
{
    if (destination == nullptr) return -1;
    // Cleared before anything can fail, so a field that isn't there leaves an empty string. The
    // localisation loader relies on this for its optional columns.
    destination[0] = 0;
    if (source == nullptr || n < 0) return -1;
    zu_tkosfieldwalk<C> walk{{source, hashcomment}};
    // An empty line has no field at all, not even field 0.
    if (walk.t.at(0) == 0) return -1;
    // Fields can't be indexed directly; each earlier one is walked over, separators first. For n =
    // 2 the calls are passrun(0), pass(0), passrun(1), pass(1), passrun(2), then read.
    for (int32_t f = 0; f < n; ++f)
        if (!walk.passrun(f) || !walk.pass(f)) return -1;
    if (!walk.passrun(n)) return -1;
    int32_t size = 0;
    return walk.read(destination, n, &size);
}

}  // namespace

int32_t zu_kos_readrawline(int32_t handle, int32_t end, char* buffer, int32_t* position)
{
    // The buffer's type selects the template: char reads single bytes, char16_t reads two-byte
    // units.
    return readfile(handle, end, buffer, position, zu_tkoscomment::none);
}

int32_t zu_kos_readline(int32_t handle, int32_t end, char* buffer, int32_t* position)
{
    return readfile(handle, end, buffer, position, zu_tkoscomment::full);
}

int32_t zu_kos_unicodereadrawline(int32_t handle, int32_t end, char16_t* buffer, int32_t* position)
{
    return readfile(handle, end, buffer, position, zu_tkoscomment::none);
}

int32_t zu_kos_unicodereadline(int32_t handle, int32_t end, char16_t* buffer, int32_t* position)
{
    // Must agree with zu_kos_unicodegetfield, which passes false for hashcomment; otherwise a '#'
    // kept by one would be cut off by the other.
    return readfile(handle, end, buffer, position, zu_tkoscomment::fullnohash);
}

int32_t zu_kos_readvirtualrawline(const void* address, int32_t end, char* buffer, int32_t* position)
{
    return readmemory(static_cast<const uint8_t*>(address), end, buffer, position, zu_tkoscomment::none);
}

int32_t zu_kos_readvirtualline(const void* address, int32_t end, char* buffer, int32_t* position)
{
    return readmemory(static_cast<const uint8_t*>(address), end, buffer, position, zu_tkoscomment::semicolon);
}

int32_t zu_kos_readbufferline(const void* address, int32_t end, char* buffer, int32_t* position)
{
    return readmemory(static_cast<const uint8_t*>(address), end, buffer, position, zu_tkoscomment::full);
}

int32_t zu_kos_unicodereadvirtualrawline(const void* address, int32_t end, char16_t* buffer, int32_t* position)
{
    return readmemory(static_cast<const uint8_t*>(address), end, buffer, position, zu_tkoscomment::none);
}

int32_t zu_kos_unicodereadvirtualline(const void* address, int32_t end, char16_t* buffer, int32_t* position)
{
    return readmemory(static_cast<const uint8_t*>(address), end, buffer, position, zu_tkoscomment::semicolon);
}

int32_t zu_kos_readwbtexteditorline(zu_ttexteditor* document, char* buffer, int32_t* lineindex)
{
    if (buffer == nullptr) return -1;
    buffer[0] = 0;
    if (document == nullptr || lineindex == nullptr) return -1;
    int32_t index = *lineindex;
    const zu_tfieldtext* documents = zu_field_gettext();
    if (documents == nullptr || index < 0 || index >= documents->getnbline(document)) return -1;
    char* text = nullptr;
    // The index moves on even when the document hands back no text, so such a line reads as empty
    // and a caller's loop still advances.
    documents->getline(document, &text, nullptr, nullptr, index);
    *lineindex = index + 1;
    if (text == nullptr) return 0;
    zu_tkosline<char> line(buffer, zu_tkoscomment::full);
    // The position counts lines, so text beyond the first 511 characters isn't returned by a later
    // call, unlike in the byte readers.
    for (int32_t i = 0; i < ZU_KOS_LINEMAX; ++i) {
        // The cast keeps character codes above 127 positive where char is signed.
        const int32_t c = uint8_t(text[i]);
        if (c == 0 || !line.take(c)) break;
    }
    return 0;
}

int32_t zu_kos_getfield(char* destination, const char* line, int32_t n)
{
    return getfield(destination, line, n, true);
}

int32_t zu_kos_unicodegetfield(char16_t* destination, const char16_t* line, int32_t n)
{
    return getfield(destination, line, n, false);
}
