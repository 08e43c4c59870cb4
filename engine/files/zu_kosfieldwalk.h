// zu_kosfieldwalk.h: the field tokenizer's walk over a line (see
// zu_kosline.h for the fields and their codes). zu_kos_getfield passes over
// fields 0 to n - 1 and reads field n out; passing over field f ends where it
// ends whichever later field is asked for, so a caller that wants several
// fields of one line (the script compiler) keeps the walk and goes on from
// where it stopped.
#pragma once

#include <cstdint>

#include "zu_kosline.h"

template <class C> struct zu_tkostokenizer {
    const C* line;
    bool hashcomment;

    int32_t at(int32_t i) const
    {
        if (i >= ZU_KOS_LINEMAX) return 0;
        if constexpr (sizeof(C) == 1) return uint8_t(line[i]);
        else return uint16_t(line[i]);
    }
    // Whether a comment starts at i (outside quotes).
    bool comment(int32_t i) const
    {
        const int32_t c = at(i);
        if (c == ';' || (hashcomment && c == '#')) return true;
        if (c == '/') {
            const int32_t d = at(i + 1);
            return d == '/' || d == '*';
        }
        return false;
    }
};

template <class C> struct zu_tkosfieldwalk {
    zu_tkostokenizer<C> t;
    int32_t i = 0;
    bool paren = false;          // a '(' was met in field 0 (or in front of field 1)
    bool parenconsumed = false;  // the '(' in front of field 1 was passed over
    int32_t runcode = 0;         // the separators' code in front of the field reached

    // Passes over the run of separators in front of field f; false when the
    // field cannot exist.
    bool passrun(int32_t f)
    {
        bool comma = false, space = false;
        for (;;) {
            const int32_t c = t.at(i);
            if (c == ' ') {
                space = true;
                ++i;
            } else if (c == ',') {
                if (f == 0) return false;
                comma = true;
                ++i;
            } else if (f == 1 && c == '(' && !parenconsumed) {
                parenconsumed = true;
                paren = true;
                space = true;
                ++i;
            } else {
                break;
            }
        }
        if (t.at(i) == 0 || t.comment(i)) return false;
        runcode = comma ? 44 : (space ? 32 : 0);
        return true;
    }

    // Passes over field f (its separators passed); false at the end of the
    // line or at a comment.
    bool pass(int32_t f)
    {
        int32_t quote = 0;
        for (;;) {
            const int32_t c = t.at(i);
            if (c == 0) return false;
            if (quote != 0) {
                if (f == 0 && c == '(') paren = true;
                if (c == quote) {
                    if (t.at(i + 1) == quote) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    return true;  // a closing quote ends a field passed over
                }
                ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                ++i;
                continue;
            }
            if (t.comment(i)) return false;
            if (f == 0) {
                if (c == ' ' || c == ',') return true;
                if (c == '(') {
                    paren = true;
                    return true;
                }
            } else if (c == ',') {
                return true;
            }
            ++i;
        }
    }

    // Reads field n out from the walk's position (its separators passed)
    // into destination, which then holds what the tokenizer leaves there, and
    // its length into size; answers the field's code.
    int32_t read(C* destination, int32_t n, int32_t* size) const
    {
        int32_t k = i;
        int32_t length = 0;
        bool quoted = false;
        int32_t quote = 0;
        destination[0] = 0;
        *size = 0;
        auto append = [&](int32_t c) {
            if (length >= ZU_KOS_LINEMAX) return;
            destination[length++] = C(c);
            destination[length] = 0;
            *size = length;
        };
        auto code = [&]() { return runcode + (quoted ? 128 : 0); };
        for (;;) {
            const int32_t c = t.at(k);
            if (c == 0) break;
            if (quote != 0) {
                if (c == quote) {
                    if (t.at(k + 1) == quote) {
                        append(c);
                        k += 2;
                        continue;
                    }
                    quote = 0;
                    ++k;
                    continue;
                }
                append(c);
                ++k;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                quoted = true;
                ++k;
                continue;
            }
            // A comment ends the line for the tokenizer: the closing
            // parenthesis in front of it is handled as at the end of the text.
            if (t.comment(k)) break;
            if (n == 0) {
                if (c == ' ') return length == 0 ? -1 : code();
                if (c == ',' || c == '(') return code();
            } else {
                if (c == ',') return code();
                if (c == ' ') {
                    ++k;
                    continue;
                }
            }
            append(c);
            ++k;
        }
        if (quote != 0) return -1;
        if (paren && n >= 1) {
            if (length == 0) return -1;
            if (destination[length - 1] != C(')')) {
                destination[0] = 0;
                *size = 0;
                return -1;
            }
            destination[--length] = 0;
            *size = length;
            if (length == 0) return (quoted && (runcode == 44 || runcode == 32)) ? code() : -1;
        }
        return code();
    }
};
