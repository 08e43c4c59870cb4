// Fuzz target for the string modules: arbitrary bytes as texts, patterns and
// buffers for the number readers, searches, replacements and file-name parts,
// in 8 and 16 bits. Every buffer is an exactly-sized heap block, so any read
// or write outside it is caught.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zu_fuzzseeds.h"
#include "zu_str.h"
#include "zu_unicode.h"

namespace {

// A 0-terminated copy of a byte range in a block of exactly its size.
std::unique_ptr<char[]> text8(const uint8_t* p, size_t n)
{
    std::unique_ptr<char[]> t(new char[n + 1]);
    if (n) std::memcpy(t.get(), p, n);
    t[n] = 0;
    return t;
}

std::unique_ptr<char16_t[]> text16(const uint8_t* p, size_t n)
{
    size_t units = n / 2;
    std::unique_ptr<char16_t[]> t(new char16_t[units + 1]);
    for (size_t i = 0; i < units; ++i) t[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    t[units] = 0;
    return t;
}

// A buffer whose contents are the given bytes, unterminated when they fill it.
template <class U> std::unique_ptr<U[]> buffer(const U* t)
{
    std::unique_ptr<U[]> b(new U[ZU_STR_SIZE]);
    size_t i = 0;
    for (; i < size_t(ZU_STR_SIZE) && t[i] != 0; ++i) b[i] = t[i];
    if (i < size_t(ZU_STR_SIZE)) b[i] = 0;
    return b;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // The input is split at its first 0 byte into a text and a pattern.
    size_t cut = 0;
    while (cut < size && data[cut] != 0) ++cut;
    const uint8_t* rest = cut < size ? data + cut + 1 : data + size;
    size_t nrest = cut < size ? size - cut - 1 : 0;

    auto t = text8(data, cut);
    auto p = text8(rest, nrest);
    auto out = std::unique_ptr<char[]>(new char[ZU_STR_SIZE]);

    (void)zu_str_dectoint(t.get());
    (void)zu_str_dectofloat(t.get());
    (void)zu_str_getcrccase(t.get());
    (void)zu_str_cmpcase(t.get(), p.get());
    (void)zu_str_findcasewordonly(t.get(), p.get());
    zu_str_getfiledirectory(out.get(), t.get());
    zu_str_getfilename(out.get(), t.get());
    zu_str_getfileextension(out.get(), t.get());
    zu_str_middle(out.get(), t.get(), int32_t(nrest) - 3, int32_t(cut));
    {
        auto b = buffer(t.get());
        zu_str_replacewordonly(b.get(), p.get(), t.get());
        zu_str_replacecase(b.get(), p.get(), p.get());
        zu_str_append(b.get(), p.get());
        zu_str_appendfloat(b.get(), zu_str_dectofloat(p.get()));
        zu_str_appenddirseparator(b.get());
        zu_str_ltrim(b.get());
        zu_str_rtrim(b.get());
        auto w = std::unique_ptr<char16_t[]>(new char16_t[ZU_STR_SIZE]);
        zu_str_convertunicode(w.get(), b.get());
        zu_unicode_ucase(w.get());
    }

    auto wt = text16(data, size);
    auto wp = text16(rest, nrest);
    auto wout = std::unique_ptr<char16_t[]>(new char16_t[ZU_UNICODE_SIZE]);
    (void)zu_unicode_dectoint(wt.get());
    (void)zu_unicode_dectofloat(wt.get());
    (void)zu_unicode_findcasewordonly(wt.get(), wp.get());
    zu_unicode_getfilename(wout.get(), wt.get());
    zu_unicode_getfileextension(wout.get(), wt.get());
    zu_unicode_getfiledirectory(wout.get(), wt.get());
    {
        auto b = buffer(wt.get());
        zu_unicode_replacecasewordonly(b.get(), wp.get(), wt.get());
        zu_unicode_append(b.get(), wp.get());
        zu_unicode_convertstr(out.get(), b.get());
        zu_str_lcase(out.get());
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    auto add = [&](const std::string& a, const std::string& b) {
        std::vector<uint8_t> s(a.begin(), a.end());
        s.push_back(0);
        s.insert(s.end(), b.begin(), b.end());
        seeds.push_back(s);
    };
    char num[ZU_STR_SIZE];
    zu_str_floattodec(num, -1234.5f);
    add(num, "34");
    zu_str_inttohex(num, -2);
    add(num, "x");
    zu_str_inttobin(num, 37);
    zu_str_append(num, "e3");
    add(num, "e");
    add("-2.25e2", ".");
    add("1e2147483647", "1");
    add("dir/sub\\name.tar.gz", "name");
    add("cat concat Cat_1 cat", "CAT");
    add(std::string(600, 'a') + ".x", "aa");
}
