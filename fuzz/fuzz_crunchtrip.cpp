// Round trips of every packer through its decoders, and the decoders with a
// state kept by the caller against the plain ones.
//
// The input's first byte picks a history length and a codec threshold; the
// rest is the data. Every method 0 to 6 packs it (3, 5 and 6 with the history
// before it) and must unpack to the same bytes with the plain decoder and,
// for 2, 4, 5 and 6, with a kept state used twice; the block codecs 10 and 11
// pack it as a 16-bit picture and must unpack. Then the data is taken as a
// packed stream of each method: the plain decoder and the caller-state
// decoder must give the same answer and the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_crunch.h"
#include "zu_fuzzseeds.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void wrong(const char* what, int32_t method)
{
    std::fprintf(stderr, "fuzz_crunchtrip: %s (method %d)\n", what, method);
    std::abort();
}

int32_t fastunpack(int32_t method, zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps,
                   int32_t history)
{
    switch (method) {
    case 2: return zu_crunch_fastunpack2(st, nullptr, s, d, n, ps);
    case 4: return zu_crunch_fastunpack4(st, s, d, n, ps);
    case 5: return zu_crunch_fastunpack5(st, s, d, n, ps, history);
    default: return zu_crunch_fastunpack6(st, s, d, n, ps, history);
    }
}

void roundtrip(const Bytes& all, int32_t history, int32_t method)
{
    const bool lz = method == 3 || method == 5 || method == 6;
    const int32_t h = lz ? history : 0;
    const auto n = int32_t(all.size()) - h;
    Bytes packed(size_t(zu_crunch_getsize(n)));
    int32_t size = n;
    if (zu_crunch_pack(all.data(), nullptr, packed.data(), h, &size, method) != 0) return;  // a refused input
    packed.resize(size_t(size));
    Bytes out(all.begin(), all.begin() + h);
    out.resize(all.size(), 0);
    const uint8_t* s = packed.data();
    uint8_t* d = out.data() + h;
    if (zu_crunch_unpack(&s, &d, n, method, size, h) != 0) wrong("a packed stream does not unpack", method);
    if (out != all || s != packed.data() + size) wrong("the round trip changed the data", method);
    if (method != 2 && method != 4 && method != 5 && method != 6) return;
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    for (int pass = 0; pass < 2; ++pass) {
        std::fill(out.begin() + h, out.end(), 0);
        s = packed.data();
        d = out.data() + h;
        if (fastunpack(method, st, &s, &d, n, size, h) != 0 || out != all)
            wrong("the caller-state decoder differs", method);
    }
    zu_crunch_endunpack4(st);
}

void codecs(const uint8_t* data, size_t size, int32_t t)
{
    const int32_t w = 8 * (1 + data[0] % 4), h = 8;
    if (size < size_t(2 * w * h)) return;
    std::vector<uint16_t> picture(size_t(w * h)), previous(size_t(w * h), 0);
    std::memcpy(picture.data(), data, picture.size() * 2);
    for (int32_t eleven = 0; eleven < 2; ++eleven) {
        Bytes packed(size_t(zu_crunch_getsize(2 * w * h)));
        int32_t n = 1;
        const int32_t r = eleven ? zu_crunch_pack11(picture.data(), previous.data(), packed.data(), w, h, &n, t)
                                 : zu_crunch_pack10(picture.data(), previous.data(), packed.data(), w, h, &n, t);
        if (r != 0) continue;
        std::vector<uint16_t> out(size_t(w * h)), fast(size_t(w * h));
        const uint8_t* s = packed.data();
        uint16_t* d = out.data();
        const int32_t got = eleven ? zu_crunch_unpack11(&s, previous.data(), &d, w, h, n)
                                   : zu_crunch_unpack10(&s, previous.data(), &d, w, h, n);
        if (got != 0) wrong("a packed picture does not unpack", eleven ? 11 : 10);
        if (!eleven) continue;
        zu_tcrunchunpack4* st = zu_crunch_startunpack4();
        s = packed.data();
        d = fast.data();
        if (zu_crunch_fastunpack11(st, nullptr, &s, previous.data(), &d, w, h, n) != 0 || fast != out)
            wrong("the caller-state decoder differs", 11);
        zu_crunch_endunpack4(st);
    }
}

// The data as a packed stream: both decoders agree.
void agree(const Bytes& stream, int32_t n, int32_t method)
{
    Bytes plain(size_t(n) + 1, 0xA5), fast(size_t(n) + 1, 0xA5);
    const uint8_t* s1 = stream.data();
    const uint8_t* s2 = stream.data();
    uint8_t* d1 = plain.data();
    uint8_t* d2 = fast.data();
    const auto ps = int32_t(stream.size());
    const int32_t r1 = zu_crunch_unpack(&s1, &d1, n, method, ps);
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    const int32_t r2 = fastunpack(method, st, &s2, &d2, n, ps, 0);
    zu_crunch_endunpack4(st);
    if (r1 != r2 || (r1 == 0 && (plain != fast || s1 != s2))) wrong("the two decoders disagree", method);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    const Bytes all(data + 1, data + size);
    const int32_t history = int32_t(all.size()) * data[0] / 512;
    for (int32_t method = 0; method <= 6; ++method) roundtrip(all, history, method);
    codecs(data + 1, size - 1, data[0] % 40);
    const int32_t n = int32_t(all.size()) * (1 + data[0] % 8);
    for (int32_t method : {2, 4, 5, 6}) agree(all, n, method);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (uint8_t first : {0, 128, 255}) {
        Bytes text(1, first);
        const char* words = "the packed data is unpacked again, the packed data ";
        for (size_t i = 0; i < 1200; ++i) text.push_back(uint8_t(words[i % std::strlen(words)] + (i / 400)));
        seeds.push_back(text);
    }
    Bytes runs = {7};
    for (int i = 0; i < 600; ++i) runs.push_back(uint8_t(i / 50));
    seeds.push_back(runs);
}
