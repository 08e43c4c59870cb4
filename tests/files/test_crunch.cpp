#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

using Bytes = std::vector<uint8_t>;

namespace {

Bytes random_bytes(size_t n, uint32_t seed)
{
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<uint8_t>(x >> 7);
    }
    return b;
}

Bytes text_bytes(size_t n)
{
    static const char* words[] = {"the ", "engine ", "packs ", "data ", "and ", "unpacks ", "it ", "again, ",
                                  "level ", "actor ", "sound\n", "of ", "a ", "frame "};
    Bytes b;
    uint32_t x = 7;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        const char* w = words[(x >> 16) % 14];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

Bytes run_bytes(size_t n)
{
    Bytes b;
    uint32_t x = 3;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        b.insert(b.end(), 1 + (x >> 16) % 300, static_cast<uint8_t>(x >> 24));
    }
    b.resize(n);
    return b;
}

Bytes pack(const Bytes& in, int32_t method, int32_t history = 0)
{
    Bytes out(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(in.size()))));
    int32_t size = static_cast<int32_t>(in.size()) - history;
    EXPECT_EQ(zu_crunch_pack(in.data(), nullptr, out.data(), history, &size, method), 0);
    out.resize(static_cast<size_t>(size));
    return out;
}

// Unpacks into a buffer of exactly n bytes (after the history); answers the
// decoder's result and the bytes it consumed.
int32_t unpack(const Bytes& packed, int32_t method, Bytes& out, int32_t n, int32_t* consumed = nullptr,
               const Bytes& history = {})
{
    out = history;
    out.resize(history.size() + static_cast<size_t>(n));
    const uint8_t* s = packed.data();
    uint8_t* d = out.data() + history.size();
    const int32_t r = zu_crunch_unpack(&s, &d, n, method, static_cast<int32_t>(packed.size()),
                                       static_cast<int32_t>(history.size()));
    if (consumed) *consumed = static_cast<int32_t>(s - packed.data());
    if (r == 0) {
        EXPECT_EQ(d, out.data() + out.size());
    } else {
        EXPECT_EQ(s, packed.data());
    }
    return r;
}

}  // namespace

class CrunchTest : public ZuTest {};

TEST_F(CrunchTest, GetSize) { EXPECT_EQ(zu_crunch_getsize(100), 65736); }

TEST_F(CrunchTest, EveryMethodRoundTripsEveryKindOfInput)
{
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"one byte", Bytes{0x5A}},
        {"two bytes", Bytes{0x5A, 0x5A}},
        {"random", random_bytes(5000, 1)},
        {"text", text_bytes(20000)},
        {"runs", run_bytes(20000)},
        {"zeros", Bytes(70000, 0)},
        {"all values", [] {
             Bytes b;
             for (int i = 0; i < 512; ++i) b.push_back(static_cast<uint8_t>(i * 7));
             return b;
         }()},
    };
    for (const auto& [name, in] : inputs) {
        for (int32_t m = 0; m <= 6; ++m) {
            SCOPED_TRACE(std::string(name) + " method " + std::to_string(m));
            const Bytes packed = pack(in, m);
            Bytes out;
            int32_t used = 0;
            ASSERT_EQ(unpack(packed, m, out, static_cast<int32_t>(in.size()), &used), 0);
            EXPECT_EQ(used, static_cast<int32_t>(packed.size()));
            EXPECT_EQ(out, in);
        }
    }
}

TEST_F(CrunchTest, EmptyInputPacksToNothing)
{
    uint8_t src = 1;
    uint8_t dst[8] = {};
    for (int32_t m = 1; m <= 6; ++m) {
        int32_t size = 0;
        EXPECT_EQ(zu_crunch_pack(&src, nullptr, dst, 0, &size, m), 0);
        EXPECT_EQ(size, 0);
        const uint8_t* s = &src;
        uint8_t* d = dst;
        EXPECT_EQ(zu_crunch_unpack(&s, &d, 0, m, 0), 0);
        EXPECT_EQ(s, &src);
        EXPECT_EQ(d, dst);
    }
}

TEST_F(CrunchTest, RunLengthTokens)
{
    EXPECT_EQ(pack(Bytes(4, 0x41), 1), (Bytes{0x80, 0x41, 0x02, 0x41}));
    EXPECT_EQ(pack(Bytes(300, 0x07), 1), (Bytes{0x80, 0x07, 0x7F, 0x07, 0x7F, 0x07, 0x2A, 0x07}));
    // 128 bytes without equal neighbours: one literal run; the 129th byte starts a new token.
    Bytes alt;
    for (int i = 0; i < 129; ++i) alt.push_back(static_cast<uint8_t>(i & 1 ? 0xAA : 0x55));
    const Bytes p = pack(alt, 1);
    ASSERT_EQ(p.size(), 131u);
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[129], 0x80);
    EXPECT_EQ(p[130], 0x55);
}

TEST_F(CrunchTest, LzMatchForms)
{
    // A repeat at distance 256 takes the two-byte form with distance byte FF.
    Bytes in;
    for (int i = 0; i < 256; ++i) in.push_back(static_cast<uint8_t>(i));
    Bytes twice = in;
    twice.insert(twice.end(), in.begin(), in.end());
    Bytes expect{0x7F};
    expect.insert(expect.end(), in.begin(), in.begin() + 128);
    expect.push_back(0x7F);
    expect.insert(expect.end(), in.begin() + 128, in.end());
    for (int i = 0; i < 4; ++i) expect.insert(expect.end(), {0xFF, 0xFF});
    EXPECT_EQ(pack(twice, 3), expect);

    // At distance 257 the three-byte form with the bytes 01 00.
    Bytes s257 = in;
    s257.push_back(0);
    Bytes rep = s257;
    rep.insert(rep.end(), s257.begin(), s257.end());
    const Bytes p = pack(rep, 3);
    ASSERT_GE(p.size(), 264u);
    EXPECT_EQ(Bytes(p.begin() + 258, p.begin() + 264), (Bytes{0x00, 0x00, 0xBF, 0x01, 0x00, 0xBF}));
}

TEST_F(CrunchTest, LzLongRepeatUsesThreeByteMatchesOfAtMost64)
{
    Bytes half = random_bytes(1000, 9);
    Bytes in = half;
    in.insert(in.end(), half.begin(), half.end());
    const Bytes p = pack(in, 3);
    // Walk the tokens: after the literals of the first half only matches at 1000.
    size_t i = 0;
    int32_t out = 0;
    int32_t matches = 0;
    while (i < p.size()) {
        const uint8_t t = p[i];
        if (t < 0x80) {
            i += 1 + t + 1u;
            out += t + 1;
            continue;
        }
        ASSERT_GE(out, 1000);
        ASSERT_LT(t, 0xC0);
        EXPECT_EQ(p[i + 1], 0x03);
        EXPECT_EQ(p[i + 2], 0xE7);
        out += (t & 0x3F) + 1;
        ++matches;
        i += 3;
    }
    EXPECT_EQ(out, 2000);
    EXPECT_GE(matches, 16);
}

TEST_F(CrunchTest, LzShortMatchAfter124Literals)
{
    // Distinct bytes, then the first two again: a two-byte match at a short
    // distance is taken only once 124 literals are pending.
    for (int k : {123, 124}) {
        Bytes in;
        for (int i = 0; i < k; ++i) in.push_back(static_cast<uint8_t>(i));
        in.insert(in.end(), {0, 1, 200});
        const Bytes p = pack(in, 3);
        if (k == 124) {
            ASSERT_EQ(p.size(), 1u + 124 + 2 + 2);
            EXPECT_EQ(p[0], 123);
            EXPECT_EQ(p[125], 0xC1);
            EXPECT_EQ(p[126], 123);
            EXPECT_EQ(p[127], 0x00);
        } else {
            ASSERT_EQ(p.size(), 1u + 126);
            EXPECT_EQ(p[0], 125);
        }
    }
}

TEST_F(CrunchTest, LzAmongFullLengthMatchesTheOldestWins)
{
    // All zeros: every 64-byte match reaches back to the oldest position.
    const Bytes p = pack(Bytes(1000, 0), 3);
    // 00 00, then C0|63 00 (distance 1), then C0|63 40 (distance 65) ...
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 8), (Bytes{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x40, 0xFF, 0x80}));
}

// A short input whose pairs of bytes all differ is written as literals
// without the match search: the same tokens as the search gives, for inputs
// on both sides of every condition (length around 64, a pair seen twice, a
// history before the input) and for every method built on the LZ tokens.
TEST_F(CrunchTest, ShortTextsWithoutRepeatsPackAsTheSearchPacksThem)
{
    uint32_t x = 99;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (int round = 0; round < 600; ++round) {
        const size_t n = 1 + next() % 80;
        Bytes in(n);
        const uint32_t kind = next() % 4;
        for (size_t i = 0; i < n; ++i) {
            if (kind == 0) in[i] = uint8_t(i * 37 + round);        // every pair different
            else if (kind == 1) in[i] = uint8_t('a' + next() % 26);  // now and then a pair twice
            else if (kind == 2) in[i] = uint8_t('a' + next() % 3);   // many repeats
            else in[i] = uint8_t(next());
        }
        if (kind == 3 && n > 2) in[n - 1] = 0;  // a text and its terminator
        const int32_t history = n > 8 && next() % 5 == 0 ? int32_t(next() % 8) : 0;
        for (int32_t method : {3, 5, 6}) {
            const Bytes direct = pack(in, method, history);
            zu_crunch_plainliterals_for_test(1);
            const Bytes searched = pack(in, method, history);
            zu_crunch_plainliterals_for_test(0);
            ASSERT_EQ(direct, searched) << "round " << round << " method " << method << " length " << n;
            Bytes out;
            const Bytes before(in.begin(), in.begin() + history);
            ASSERT_EQ(unpack(direct, method, out, int32_t(n) - history, nullptr, before), 0);
            EXPECT_EQ(out, in);
        }
    }
}

TEST_F(CrunchTest, HuffmanTreeIsTheEnginesOwnConstruction)
{
    // A A A B: the zero leaves chain up, then B and A pair with the last
    // lighter leaves (not the classic pairing of the two lightest).
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    ASSERT_NE(st, nullptr);
    st->nodes[0x41].weight = 3;
    st->nodes[0x42].weight = 1;
    EXPECT_EQ(zu_crunch_pack4_buildtree(st), 510);
    EXPECT_EQ(st->nodecount, 511);
    auto children = [&](int n) { return std::make_pair(st->nodes[n].child0, st->nodes[n].child1); };
    EXPECT_EQ(children(256), std::make_pair(0, 1));
    EXPECT_EQ(children(320), std::make_pair(0xFF, 0x41));
    EXPECT_EQ(children(321), std::make_pair(0xFE, 0x42));
    EXPECT_EQ(children(509), std::make_pair(508, 321));
    EXPECT_EQ(children(510), std::make_pair(509, 320));
    zu_crunch_endunpack4(st);

    // The stream: marker, tree of 17 + 255 * 18 bits, then 11 11 11 011.
    const Bytes p = pack(Bytes{0x41, 0x41, 0x41, 0x42}, 4);
    ASSERT_EQ(p.size(), 578u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 3), (Bytes{0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(p[577], 0xFB);
    EXPECT_EQ(p[576] & 1, 1);
}

TEST_F(CrunchTest, HuffmanOfOneRepeatedValueSendsTheWholeTree)
{
    const Bytes p = pack(Bytes(800, 0x41), 4);
    // 0x41 has the two-branch code 11: 4607 + 1600 bits.
    EXPECT_EQ(p.size(), 1u + (4607 + 1600 + 7) / 8);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 3), (Bytes{0xFF, 0xFF, 0x7F}));
}

TEST_F(CrunchTest, FrequencyFormIsRead)
{
    // Counts: value 0x41 three times (8-bit width), 0x42 once; everything
    // else absent. The tree is rebuilt with the construction, so the codes
    // are those of the tree-form test: 11 11 11 011. (The helper writes the
    // older method 2 form: a token count, dropped here, before the counts.)
    Bytes stream = zu_test_oldmethod2(0, {1, 1, 1, 1, 1, 1, 0, 1, 1});
    stream.erase(stream.begin(), stream.begin() + 4);
    ASSERT_NE(stream[0], 0xFF);
    Bytes out;
    int32_t used = 0;
    ASSERT_EQ(unpack(stream, 4, out, 4, &used), 0);
    EXPECT_EQ(out, (Bytes{0x41, 0x41, 0x41, 0x42}));
    EXPECT_EQ(used, static_cast<int32_t>(stream.size()));
}

// The older form of method 2: a token count, then the run-length tokens in the
// frequency form. The tokens are decoded as they come, so a count far beyond
// what the bits hold needs no block of its size: the stream is refused.
TEST_F(CrunchTest, OlderMethod2FormHoldsNothingButItsOutput)
{
    // Tokens 0x41 0x42: a run of 66 bytes 0x42 (codes 11 011).
    Bytes out;
    ASSERT_EQ(unpack(zu_test_oldmethod2(2, {1, 1, 0, 1, 1}), 2, out, 66), 0);
    EXPECT_EQ(out, Bytes(66, 0x42));
    // The two tokens cannot make one byte more.
    EXPECT_EQ(unpack(zu_test_oldmethod2(2, {1, 1, 0, 1, 1}), 2, out, 67), -1);
    // 8 MiB declared with 16 million tokens behind a few bytes: refused, and
    // no work block of twice the output was asked for (the tests' heap holds
    // 16 MiB; that block alone would have stopped the program).
    EXPECT_EQ(unpack(zu_test_oldmethod2(16000000, {1, 1, 0, 1, 1}), 2, out, 8 << 20), -1);
}

TEST_F(CrunchTest, BestOfPicksSmallestAndFallsBackToCopy)
{
    const Bytes rnd = random_bytes(3000, 5);
    const Bytes p = pack(rnd, 6);
    ASSERT_EQ(p.size(), rnd.size() + 1);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(Bytes(p.begin() + 1, p.end()), rnd);
    // 41 41 41 41: methods 1 and 3 both give 4 bytes; the lower number stays.
    EXPECT_EQ(pack(Bytes(4, 0x41), 6), (Bytes{0x01, 0x80, 0x41, 0x02, 0x41}));
    // Text goes to a Huffman or LZ method.
    const Bytes t = pack(text_bytes(8000), 6);
    EXPECT_GE(t[0], 2);
    EXPECT_LT(t.size(), 4000u);
}

TEST_F(CrunchTest, HistoryLetsMatchesReachBack)
{
    const Bytes hist = text_bytes(3000);
    Bytes in = hist;
    in.insert(in.end(), hist.begin() + 100, hist.begin() + 2100);
    for (int32_t m : {3, 5, 6, 1, 4}) {
        SCOPED_TRACE(m);
        const Bytes p = pack(in, m, 3000);
        Bytes out;
        const bool lz = m == 3 || m == 5 || m == 6;
        if (!lz) {
            // The other methods ignore the history and pack the first bytes.
            ASSERT_EQ(unpack(p, m, out, 2000), 0);
            EXPECT_EQ(out, Bytes(in.begin(), in.begin() + 2000));
            continue;
        }
        ASSERT_EQ(unpack(p, m, out, 2000, nullptr, hist), 0);
        EXPECT_EQ(Bytes(out.begin() + 3000, out.end()), Bytes(in.begin() + 3000, in.end()));
        // Without the history the matches reach before the output: refused.
        if (m != 6 || p[0] == 3 || p[0] == 5) {
            EXPECT_EQ(unpack(p, m, out, 2000), -1);
        }
    }
}

TEST_F(CrunchTest, BestOfWithHistoryPacksTheBytesAfterIt)
{
    // Runs after a history of random bytes: method 1 wins the trials and must
    // pack the bytes after the history.
    Bytes in = random_bytes(500, 3);
    const Bytes runs(4000, 0x33);
    in.insert(in.end(), runs.begin(), runs.end());
    const Bytes p = pack(in, 6, 500);
    Bytes out;
    ASSERT_EQ(unpack(p, 6, out, 4000, nullptr, Bytes(in.begin(), in.begin() + 500)), 0);
    EXPECT_EQ(Bytes(out.begin() + 500, out.end()), runs);
}

TEST_F(CrunchTest, ChainedBlocksUnpackBackToBack)
{
    const Bytes a = run_bytes(700);
    const Bytes b = text_bytes(900);
    Bytes both = pack(a, 1);
    const size_t first = both.size();
    const Bytes pb = pack(b, 1);
    both.insert(both.end(), pb.begin(), pb.end());
    Bytes out(1600);
    const uint8_t* s = both.data();
    uint8_t* d = out.data();
    ASSERT_EQ(zu_crunch_unpack(&s, &d, 700, 1, static_cast<int32_t>(both.size())), 0);
    EXPECT_EQ(s, both.data() + first);
    ASSERT_EQ(zu_crunch_unpack(&s, &d, 900, 1, static_cast<int32_t>(both.data() + both.size() - s)), 0);
    EXPECT_EQ(s, both.data() + both.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 700), a);
    EXPECT_EQ(Bytes(out.begin() + 700, out.end()), b);
}

TEST_F(CrunchTest, UnknownMethodDoesNothing)
{
    Bytes in{1, 2, 3};
    Bytes out(3, 9);
    const uint8_t* s = in.data();
    uint8_t* d = out.data();
    EXPECT_EQ(zu_crunch_unpack(&s, &d, 3, 7, 3), -1);
    EXPECT_EQ(s, in.data());
    EXPECT_EQ(d, out.data());
    EXPECT_EQ(out, Bytes(3, 9));
    int32_t size = 3;
    EXPECT_EQ(zu_crunch_pack(in.data(), nullptr, out.data(), 0, &size, -1), -1);
    EXPECT_EQ(size, 3);
}

TEST_F(CrunchTest, KeptDecodingStateServesManyBuffers)
{
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->nodecount, 256);
    for (uint32_t seed = 0; seed < 3; ++seed) {
        const Bytes in = seed == 1 ? run_bytes(3000) : text_bytes(3000 + seed);
        for (int32_t m : {2, 4, 5, 6}) {
            const Bytes p = pack(in, m);
            Bytes out(in.size());
            const uint8_t* s = p.data();
            uint8_t* d = out.data();
            const int32_t n = static_cast<int32_t>(in.size());
            const int32_t ps = static_cast<int32_t>(p.size());
            int32_t r = -1;
            if (m == 2) r = zu_crunch_fastunpack2(st, nullptr, &s, &d, n, ps);
            if (m == 4) r = zu_crunch_fastunpack4(st, &s, &d, n, ps);
            if (m == 5) r = zu_crunch_fastunpack5(st, &s, &d, n, ps);
            if (m == 6) r = zu_crunch_fastunpack6(st, &s, &d, n, ps);
            ASSERT_EQ(r, 0);
            EXPECT_EQ(out, in);
        }
    }
    zu_crunch_endunpack4(st);
    zu_crunch_endunpack4(nullptr);
}

TEST_F(CrunchTest, DamagedStreamsAreRefused)
{
    const Bytes in = text_bytes(4000);
    for (int32_t m = 1; m <= 6; ++m) {
        SCOPED_TRACE(m);
        const Bytes p = pack(in, m);
        Bytes out;
        // Truncated anywhere: refused (or, for a cut in trailing padding, complete).
        for (size_t cut : {size_t(0), size_t(1), p.size() / 2, p.size() - 1}) {
            Bytes t(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(unpack(t, m, out, 4000), -1) << cut;
        }
        // An output larger than the tokens describe runs out of input (the
        // Huffman methods may find a symbol in the padding bits).
        if (m == 1 || m == 3) {
            EXPECT_EQ(unpack(p, m, out, 4001), -1);
        }
        // Flipped bytes never crash; whatever decodes has the right size.
        for (size_t i = 0; i < p.size(); i += 1 + p.size() / 40) {
            Bytes f = p;
            f[i] ^= 0x5A;
            (void)unpack(f, m, out, 4000);
        }
    }
    host::debugClear();
    Bytes out;
    EXPECT_EQ(unpack(Bytes{0x09, 0x80, 0x00}, 6, out, 2), -1);  // method byte 9
    EXPECT_FALSE(host::debugLines().empty());
    EXPECT_EQ(unpack(Bytes{0x00, 0x41, 0xC5, 0x01}, 3, out, 8), -1);  // distance 2 at position 1
    EXPECT_EQ(unpack(Bytes{0x05, 0x41}, 1, out, 3), -1);  // run of 6 into 3 bytes
}

TEST_F(CrunchTest, HuffmanTreeDamageIsCaught)
{
    const Bytes p = pack(text_bytes(500), 4);
    // A child number past the node count (the count is 255 internal nodes:
    // 511 is out of range) and a tree whose root is its own child.
    auto setbits = [](Bytes& b, size_t bitpos, int n, uint32_t v) {
        for (int i = 0; i < n; ++i) {
            const size_t at = bitpos + static_cast<size_t>(i);
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (at % 8));
            if ((v >> (n - 1 - i)) & 1) b[at / 8] |= mask;
            else b[at / 8] &= static_cast<uint8_t>(~mask);
        }
    };
    Bytes out;
    Bytes bad = p;
    setbits(bad, 8 + 17, 9, 511);  // child 0 of node 256
    EXPECT_EQ(unpack(bad, 4, out, 500), -1);
    Bytes loop = p;
    const size_t root_node = 8 + 17 + (510 - 256) * 18;
    setbits(loop, root_node, 9, 510);  // child 0 of the root is the root
    setbits(loop, root_node + 9, 9, 510);
    EXPECT_EQ(unpack(loop, 4, out, 500), -1);
}

// The Huffman decoders' symbol tables against the walk bit by bit: on random
// inputs of every kind (skewed, flat, deep trees) packed by methods 2, 4, 5
// and 6, and on the same streams damaged, both give the same answer, the same
// bytes and the same bytes consumed.
TEST_F(CrunchTest, HuffmanTablesMatchTheBitByBitWalk)
{
    uint32_t x = 4242;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (int round = 0; round < 120; ++round) {
        const size_t n = 1 + next() % 6000;
        Bytes in(n);
        const uint32_t kind = next() % 4;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t r = next();
            if (kind == 0) in[i] = uint8_t(r);                                 // flat
            else if (kind == 1) in[i] = uint8_t(r % 5 == 0 ? r >> 8 : r % 3);  // skewed
            else if (kind == 2) in[i] = uint8_t(__builtin_ctz(r | 0x80000));   // deep tree
            else in[i] = i > 8 && r % 4 ? in[i - 1 - r % 8] : uint8_t(r >> 5);  // repeats
        }
        const int32_t method = int32_t((Bytes{2, 4, 5, 6})[next() % 4]);
        Bytes packed(size_t(zu_crunch_getsize(int32_t(n))) + 16);
        int32_t size = int32_t(n);
        ASSERT_EQ(zu_crunch_pack(in.data(), nullptr, packed.data(), 0, &size, method), 0);
        for (int damage = 0; damage < 4; ++damage) {
            Bytes stream(packed.begin(), packed.begin() + size);
            int32_t avail = size;
            if (damage == 1) stream[next() % stream.size()] ^= uint8_t(1u << (next() % 8));
            if (damage == 2) avail = int32_t(next() % uint32_t(size));
            if (damage == 3)
                for (int k = 0; k < 8; ++k) stream[next() % stream.size()] = uint8_t(next());
            int32_t answer[2];
            Bytes out[2];
            ptrdiff_t consumed[2];
            for (int plain = 0; plain < 2; ++plain) {
                zu_crunch_plainhuffman_for_test(plain);
                out[plain].assign(n, 0xA5);
                const uint8_t* s = stream.data();
                uint8_t* d = out[plain].data();
                answer[plain] = zu_crunch_unpack(&s, &d, int32_t(n), method, avail);
                consumed[plain] = s - stream.data();
            }
            zu_crunch_plainhuffman_for_test(0);
            ASSERT_EQ(answer[0], answer[1]) << "round " << round << " method " << method << " damage " << damage;
            ASSERT_EQ(consumed[0], consumed[1]) << "round " << round << " method " << method << " damage " << damage;
            ASSERT_EQ(out[0], out[1]) << "round " << round << " method " << method << " damage " << damage;
            if (damage == 0) {
                ASSERT_EQ(answer[0], 0);
                ASSERT_EQ(out[0], in);
            }
        }
    }
}

namespace {

// A stream written bit by bit, each byte from its top bit down.
struct BitsOut {
    Bytes b;
    int64_t used = 0;
    void put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (used % 8 == 0) b.push_back(0);
            if ((v >> i) & 1) b.back() = static_cast<uint8_t>(b.back() | (0x80 >> (used % 8)));
            ++used;
        }
    }
};

// Hand-made Huffman trees, as the tree form writes them (child numbers per
// inner node 256 up), of the shapes the table of cases names.
enum TreeShape { kRandomTree, kChain, kShared, kLooped, kLeafRoot, kFrequencies };

struct Tree {
    int32_t root = 0;
    std::vector<int32_t> child0, child1;  // of nodes 256 + i
};

Tree make_tree(TreeShape shape, uint32_t& x)
{
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    Tree t;
    const int32_t inner = shape == kChain ? 255 : 1 + int32_t(next() % 255);
    t.child0.assign(size_t(inner), 0);
    t.child1.assign(size_t(inner), 0);
    // Node numbers in a random order; order[k] is the k-th node made, parents
    // before their children.
    std::vector<int32_t> order(static_cast<size_t>(inner));
    for (int32_t i = 0; i < inner; ++i) order[size_t(i)] = 256 + i;
    for (int32_t i = inner - 1; i > 0; --i) std::swap(order[size_t(i)], order[next() % uint32_t(i + 1)]);
    if (shape == kChain) {
        // Codes of 1 to 255 branches: 1...10.
        for (int32_t k = 0; k < inner; ++k) {
            const int32_t nd = order[size_t(k)] - 256;
            t.child0[size_t(nd)] = int32_t(next() % 256);
            t.child1[size_t(nd)] = k + 1 < inner ? order[size_t(k + 1)] : int32_t(next() % 256);
        }
        t.root = order[0];
        return t;
    }
    // A random full tree: each node splits the inner nodes left below it.
    int32_t made = 0;
    auto build = [&](auto& self, int32_t count) -> int32_t {
        if (count == 0) return int32_t(next() % 256);
        const int32_t me = order[size_t(made++)];
        const int32_t left = int32_t(next() % uint32_t(count));
        const int32_t c0 = self(self, left);
        const int32_t c1 = self(self, count - 1 - left);
        t.child0[size_t(me - 256)] = c0;
        t.child1[size_t(me - 256)] = c1;
        return me;
    };
    t.root = build(build, inner);
    if (shape == kShared) {
        // Some children point at another inner node made later: no cycle.
        for (int32_t k = 0; k < 1 + inner / 8; ++k) {
            const int32_t from = int32_t(next() % uint32_t(inner));
            const int32_t to = from + 1 + int32_t(next() % uint32_t(inner - from));
            if (to >= inner) continue;
            auto& c = next() % 2 ? t.child0 : t.child1;
            c[size_t(order[size_t(from)] - 256)] = order[size_t(to)];
        }
    }
    if (shape == kLooped) {
        // One child leads back to the root.
        auto& c = next() % 2 ? t.child0 : t.child1;
        c[size_t(order[next() % uint32_t(inner)] - 256)] = t.root;
    }
    if (shape == kLeafRoot) t.root = int32_t(next() % 256);
    return t;
}

// The tree form (marker, root, inner count, children) or, for kFrequencies,
// the frequency form with weights of every size (some deep trees), then
// random code bits with ones of the given density in 1/64.
Bytes make_stream(TreeShape shape, uint32_t& x, int density, size_t codebytes)
{
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    BitsOut o;
    if (shape == kFrequencies) {
        for (int v = 0; v < 256; ++v) {
            const bool present = next() % 4 != 0;
            o.put(present, 1);
            if (!present) continue;
            const uint32_t width = next() % 4;
            uint32_t w = next();
            if (next() % 3 == 0) w = 1u << (next() % 24);  // far apart: long codes
            o.put(width, 2);
            o.put(w & (width == 3 ? 0xFFFFFFFFu : (1u << (8 * (width + 1))) - 1), int(8 * (width + 1)));
        }
    } else {
        const Tree t = make_tree(shape, x);
        o.b.push_back(0xFF);
        o.used = 8;
        o.put(uint32_t(t.root), 9);
        o.put(uint32_t(t.child0.size()), 8);
        for (size_t i = 0; i < t.child0.size(); ++i) {
            o.put(uint32_t(t.child0[i]), 9);
            o.put(uint32_t(t.child1[i]), 9);
        }
    }
    for (size_t i = 0; i < codebytes * 8; ++i) o.put(uint32_t(next() % 64) < uint32_t(density) ? 1 : 0, 1);
    return o.b;
}

}  // namespace

// Hand-made streams against the walk bit by bit: trees of random shape, a
// chain with codes of up to 255 branches (several subtables deep), inner
// nodes shared by two parents, cycles, a leaf for a root, and the frequency
// form with weights far apart; the codes random bits of several densities,
// for methods 2 (both forms), 4 and 5 (with history), cut anywhere. Both
// paths give the same answer, the same bytes (up to a refusal), consume the
// same bytes and print the same refusal; the tables serve every tree without
// a cycle.
TEST_F(CrunchTest, HandMadeTreesDecodeAsTheWalkDoes)
{
    struct Case {
        const char* name;
        TreeShape shape;
        int density;  // ones among 64 code bits
        int32_t most; // output bytes
        bool tables;  // decoded through the tables
    };
    const Case cases[] = {
        {"random tree", kRandomTree, 32, 3000, true},
        {"random tree, mostly ones", kRandomTree, 56, 3000, true},
        {"chain", kChain, 32, 3000, true},
        {"chain, long codes", kChain, 60, 1000, true},
        {"chain, longest codes", kChain, 63, 100, true},
        {"shared nodes", kShared, 40, 3000, true},
        {"leaf for a root", kLeafRoot, 32, 3000, true},
        {"frequencies", kFrequencies, 32, 3000, true},
        {"frequencies, mostly ones", kFrequencies, 58, 3000, true},
        {"loops", kLooped, 48, 3000, false},
    };
    uint32_t x = 1313;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t tabled = 0, decoded = 0;
        for (int round = 0; round < 24; ++round) {
            const int32_t method = int32_t((Bytes{2, 4, 5})[next() % 3]);
            const int32_t n = 1 + int32_t(next() % uint32_t(c.most));
            Bytes stream = make_stream(c.shape, x, c.density, 1 + next() % 4000);
            if (method == 2) {
                // The token count (read by the older form only).
                const uint32_t tokens = 1 + next() % uint32_t(2 * n);
                stream.insert(stream.begin(), {uint8_t(tokens), uint8_t(tokens >> 8), 0, 0});
            }
            const int32_t history = method == 5 ? 64 : 0;
            for (int cut = 0; cut < 3; ++cut) {
                const int32_t avail = cut == 0 ? int32_t(stream.size()) : int32_t(next() % stream.size());
                int32_t answer[2];
                Bytes out[2];
                ptrdiff_t consumed[2];
                std::vector<std::string> lines[2];
                for (int plain = 0; plain < 2; ++plain) {
                    zu_crunch_plainhuffman_for_test(plain);
                    host::debugClear();
                    out[plain].assign(size_t(history + n), 0xA5);
                    for (int32_t i = 0; i < history; ++i) out[plain][size_t(i)] = uint8_t(i * 7);
                    const int32_t before = zu_crunch_tablestreams_for_test();
                    const uint8_t* s = stream.data();
                    uint8_t* d = out[plain].data() + history;
                    answer[plain] = zu_crunch_unpack(&s, &d, n, method, avail, history);
                    consumed[plain] = s - stream.data();
                    lines[plain] = host::debugLines();
                    if (!plain) tabled += zu_crunch_tablestreams_for_test() - before;
                    else EXPECT_EQ(zu_crunch_tablestreams_for_test(), before);
                }
                zu_crunch_plainhuffman_for_test(0);
                ASSERT_EQ(answer[0], answer[1]) << "round " << round << " method " << method << " cut " << cut;
                ASSERT_EQ(consumed[0], consumed[1]) << "round " << round << " method " << method << " cut " << cut;
                ASSERT_EQ(out[0], out[1]) << "round " << round << " method " << method << " cut " << cut;
                ASSERT_EQ(lines[0], lines[1]) << "round " << round << " method " << method << " cut " << cut;
                decoded += answer[0] == 0;
            }
        }
        // Every shape without a cycle decodes some streams whole, through
        // the tables; a tree with a cycle is walked.
        if (c.tables) {
            EXPECT_GT(decoded, 0);
            EXPECT_GT(tabled, 0);
        } else {
            EXPECT_EQ(tabled, 0);
        }
    }
}

// Method 2 through the tables against the walk on its own kind of data:
// records of small numbers and zero runs (short literal stretches between
// runs), the same with rare values of long codes inside the literals and as
// run values, and long literal stretches; every stream cut at many places
// near its end (where the token loop hands over to the checked road) and
// damaged. Both roads give the same answer, bytes and consumption.
TEST_F(CrunchTest, Method2TokenLoopDecodesAsTheWalkDoes)
{
    uint32_t x = 2718;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        for (int round = 0; round < 6; ++round) {
            // The rare values need enough input to reach codes longer than the
            // top table; the stretches of every length enough for many batches.
            size_t n = 200 + next() % 5000 + (kind == 1 ? 20000 : 0) + (kind == 3 ? 30000 + next() % 30000 : 0);
            if (kind == 4) n = 1024 + next() % 3000;
            Bytes in;
            while (in.size() < n) {
                const uint32_t r = next();
                if (kind == 4) {
                    // Short lines padded with zeros: a few bytes of codes in all.
                    for (uint32_t k = 0; k < 1 + r % 12; ++k) in.push_back(uint8_t('a' + next() % 26));
                    in.insert(in.end(), 100 + (r >> 8) % 400, 0);
                    continue;
                }
                if (kind == 3) {
                    // Literal stretches and runs of every length a token holds
                    // and longer, values of codes short and long.
                    for (uint32_t k = 0; k < 1 + r % 150; ++k) in.push_back(uint8_t(__builtin_ctz(next() | 0x10000) * 5));
                    const uint32_t run = (r >> 8) % 4 == 0 ? 3 + (r >> 10) % 250 : 3 + (r >> 10) % 14;
                    in.insert(in.end(), run, uint8_t(__builtin_ctz(next() | 0x10000)));
                    continue;
                }
                if (kind == 2) {
                    // Long stretches without runs, values of every length.
                    for (uint32_t k = 0; k < 40 + r % 200; ++k) in.push_back(uint8_t(next() % (1 + r % 256)));
                    continue;
                }
                const uint32_t v = r & 0x3FF;
                in.push_back(uint8_t(v));
                in.push_back(uint8_t(v >> 8));
                in.insert(in.end(), 2 + (r >> 12) % 6, 0);
                // Values ever rarer (codes longer than the top table), as
                // literals and as run values.
                if (kind == 1 && r % 4 == 0) in.push_back(uint8_t(0xC0 + __builtin_ctz(next() | 0x100000)));
                if (kind == 1 && r % 8 == 1) in.insert(in.end(), 3 + r % 9, uint8_t(0xE0 + __builtin_ctz(next() | 0x100000)));
            }
            in.resize(n);
            const Bytes packed = pack(in, 2);
            for (int trial = 0; trial < 28; ++trial) {
                Bytes stream = packed;
                int32_t avail = int32_t(stream.size());
                if (trial > 0 && trial < 16) avail -= int32_t(next() % std::min<size_t>(stream.size(), 24));
                if (trial >= 16 && trial < 24) stream[8 + next() % (stream.size() - 8)] ^= uint8_t(1u << (next() % 8));
                // Cut anywhere: the bits run out far from the output's end.
                if (trial >= 24) avail = 8 + int32_t(next() % (stream.size() - 8));
                // Exactly the bytes offered, so that a read past them is caught.
                stream = Bytes(stream.begin(), stream.begin() + avail);
                int32_t answer[2];
                Bytes out[2];
                ptrdiff_t consumed[2];
                for (int plain = 0; plain < 2; ++plain) {
                    zu_crunch_plainhuffman_for_test(plain);
                    out[plain].assign(n, 0xA5);
                    const uint8_t* s = stream.data();
                    uint8_t* d = out[plain].data();
                    answer[plain] = zu_crunch_unpack(&s, &d, int32_t(n), 2, avail);
                    consumed[plain] = s - stream.data();
                }
                zu_crunch_plainhuffman_for_test(0);
                ASSERT_EQ(answer[0], answer[1]) << "round " << round << " trial " << trial;
                ASSERT_EQ(consumed[0], consumed[1]) << "round " << round << " trial " << trial;
                ASSERT_EQ(out[0], out[1]) << "round " << round << " trial " << trial;
                if (trial == 0) {
                    ASSERT_EQ(answer[0], 0);
                    ASSERT_EQ(out[0], in);
                }
            }
        }
    }
}

namespace {

// Words, numbers and punctuation of uneven frequency, like a script or a
// localisation table.
Bytes mixed_bytes(size_t n)
{
    static const char* words[] = {"the ",     "engine ", "packs ",  "data ",   "and ",    "unpacks ",
                                  "it ",      "again, ", "level ",  "actor ",  "sound\n", "of ",
                                  "a ",       "frame ",  "Kestrel ", "timeline ", "0.25 ", "{\n"};
    Bytes b;
    uint32_t x = 99;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        const uint32_t r = (x >> 16) & 1023;
        if (r < 40) {
            const std::string num = std::to_string((x >> 4) % 100000) + " ";
            b.insert(b.end(), num.begin(), num.end());
        } else {
            // Squared: the first words far more often than the last.
            const uint32_t k = (r * r) >> 16;
            const char* w = words[k % 18];
            b.insert(b.end(), w, w + std::strlen(w));
        }
    }
    b.resize(n);
    return b;
}

// Three bytes a period, the first two always the same: more earlier
// positions share the leading pair than the match search walks.
Bytes pairs_bytes(size_t n)
{
    Bytes b(n);
    uint32_t x = 5;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        b[i] = i % 3 == 0 ? 'a' : i % 3 == 1 ? 'b' : static_cast<uint8_t>('0' + ((x >> 16) % 10));
    }
    return b;
}

uint64_t fnv64(const Bytes& b)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t v : b) h = (h ^ v) * 0x100000001B3ull;
    return h;
}

// The LZ packer as first written: for every position the walk over all
// earlier positions with the same two leading bytes (nearest first, at most
// 4,096, within the 64 KiB window), 64-byte matches through classes of equal
// strings. Packs in[h..] after the history in[0..h).
Bytes plain_lzpack(const Bytes& in, int32_t h)
{
    constexpr int32_t kWindow = 65536, kMax = 64, kWalk = 4096;
    const uint8_t* s = in.data();
    const int32_t end = static_cast<int32_t>(in.size());
    // Oldest earlier position in the window with the same next 64 bytes.
    std::vector<int32_t> oldest(static_cast<size_t>(std::max(end - kMax + 1, 0)));
    {
        std::vector<int32_t> nextsame(oldest.size(), -1);
        std::unordered_map<std::string_view, int32_t> lastof;
        std::vector<int32_t> before(oldest.size(), -1);
        for (int32_t q = 0; q < static_cast<int32_t>(oldest.size()); ++q) {
            const std::string_view key(reinterpret_cast<const char*>(s + q), kMax);
            auto it = lastof.find(key);
            int32_t found = it != lastof.end() && it->second >= q - kWindow ? it->second : -1;
            lastof[key] = q;
            if (found < 0) {
                oldest[q] = q;
            } else {
                nextsame[found] = q;
                int32_t o = oldest[found];
                while (o < q - kWindow) o = nextsame[o];
                oldest[q] = o;
            }
        }
    }
    std::vector<int32_t> prev(static_cast<size_t>(end), -1), last(65536, -1);
    for (int32_t p = 0; p + 1 < end; ++p) {
        const int32_t key = (s[p] << 8) | s[p + 1];
        prev[p] = last[key];
        last[key] = p;
    }
    auto search = [&](int32_t p, int32_t& m, int32_t& q) {
        m = 0;
        q = -1;
        if (p + 1 >= end) return;
        const int32_t lo = std::max(0, p - kWindow), cap = std::min(kMax, end - p);
        if (cap == kMax && oldest[p] < p) {
            m = kMax;
            q = oldest[p];
            return;
        }
        int32_t steps = 0;
        for (int32_t c = prev[p]; c >= lo && steps < kWalk; c = prev[c], ++steps) {
            if (m > 0 && s[c + m] != s[p + m]) continue;
            int32_t len = 2;
            while (len < cap && s[c + len] == s[p + len]) ++len;
            if (len > m) {
                m = len;
                q = c;
                // Nothing longer is left (and the test above would read
                // past the input's end).
                if (m == cap) break;
            }
        }
    };
    Bytes d;
    int32_t i = h;
    while (i < end) {
        int32_t lit = 0, m = 0, dist = 0;
        for (int32_t p = i; p < end; ++p) {
            int32_t len, q;
            search(p, len, q);
            if (len > 0) {
                const int32_t dd = p - q;
                if (dd <= 256 ? (len > 2 || (len > 1 && lit >= 124)) : (len > 3 || (len > 2 && lit >= 125))) {
                    m = len;
                    dist = dd;
                    break;
                }
            }
            if (++lit == 128) break;
        }
        if (lit > 0) {
            d.push_back(static_cast<uint8_t>(lit - 1));
            d.insert(d.end(), s + i, s + i + lit);
            i += lit;
        }
        if (m > 0) {
            if (dist <= 256) {
                d.push_back(static_cast<uint8_t>((m - 1) | 0xC0));
                d.push_back(static_cast<uint8_t>(dist - 1));
            } else {
                d.push_back(static_cast<uint8_t>((m - 1) | 0x80));
                d.push_back(static_cast<uint8_t>((dist - 1) >> 8));
                d.push_back(static_cast<uint8_t>((dist - 1) & 0xFF));
            }
            i += m;
        }
    }
    return d;
}

// Stretches of one kind after another: text, random bytes, runs, pair-heavy
// bytes, so that pairs of leading bytes come and go in the window.
Bytes stretches_bytes(size_t n, uint32_t seed)
{
    Bytes b;
    uint32_t x = seed;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        const size_t len = 2000 + (x >> 12) % 30000;
        Bytes part;
        switch ((x >> 8) % 4) {
        case 0: part = mixed_bytes(len); break;
        case 1: part = random_bytes(len, x); break;
        case 2: part = run_bytes(len); break;
        default: part = pairs_bytes(len); break;
        }
        b.insert(b.end(), part.begin(), part.end());
    }
    b.resize(n);
    return b;
}

}  // namespace

// The packer's search against the walk as first written, on inputs where
// frequent pairs of leading bytes come and go and the walk's 4,096 positions
// fall short of the window.
TEST_F(CrunchTest, LzPackMatchesThePlainWalk)
{
    struct Case {
        const char* name;
        Bytes in;
        int32_t history;
    };
    const Case cases[] = {
        // Long enough for the window to pass a rare pair long after its last use.
        {"stretches", stretches_bytes(600000, 7), 0},
        {"stretches after history", stretches_bytes(160000, 2), 70000},
        {"pairs then text", [] {
             Bytes b = pairs_bytes(30000);
             const Bytes t = mixed_bytes(40000);
             b.insert(b.end(), t.begin(), t.end());
             const Bytes p = pairs_bytes(30000);
             b.insert(b.end(), p.begin(), p.end());
             return b;
         }(), 0},
        {"short", random_bytes(70, 3), 0},
    };
    for (const Case& c : cases) {
        const Bytes want = plain_lzpack(c.in, c.history);
        EXPECT_EQ(pack(c.in, 3, c.history), want) << c.name;
    }
}

// The LZ packer's output is part of the stored files: the same input packs to
// the same bytes, whatever the match finder does inside.
TEST_F(CrunchTest, LzPackedBytesStayTheSame)
{
    struct Case {
        const char* name;
        Bytes in;
        int32_t method, history;
        size_t size;
        uint64_t hash;
    };
    const Case cases[] = {
        {"text", text_bytes(200000), 3, 0, 35533, 0x62679D88ECD127B9ull},
        {"mixed", mixed_bytes(250000), 3, 0, 52927, 0x9875522F0B5A9FF8ull},
        {"random", random_bytes(100000, 11), 3, 0, 100780, 0x47DDB2E846E76F40ull},
        {"runs", run_bytes(200000), 3, 0, 10332, 0x2F2C8105E13B1E7Eull},
        {"pairs", pairs_bytes(150000), 3, 0, 38283, 0xA4F7883644BA49E0ull},
        {"mixed after history", mixed_bytes(200000), 3, 65536, 27796, 0x394AE106F736B79Bull},
        {"mixed, LZ and Huffman", mixed_bytes(150000), 5, 0, 31359, 0x94334A67130C5098ull},
    };
    for (const Case& c : cases) {
        const Bytes packed = pack(c.in, c.method, c.history);
        EXPECT_EQ(packed.size(), c.size) << c.name;
        EXPECT_EQ(fnv64(packed), c.hash) << c.name;
        Bytes back;
        const Bytes history(c.in.begin(), c.in.begin() + c.history);
        ASSERT_EQ(unpack(packed, c.method, back, static_cast<int32_t>(c.in.size()) - c.history, nullptr, history), 0)
            << c.name;
        EXPECT_EQ(back, c.in) << c.name;
    }
}

// The packer's work tables are sized to its input: the short texts a field
// file writes by the thousand, inputs on both sides of the size where the
// pair tables switch to the whole key space, and long ones past the window
// pack to the bytes of the walk as first written.
TEST_F(CrunchTest, LzPackOfEverySizeMatchesThePlainWalk)
{
    struct Case {
        std::string name;
        Bytes in;
        int32_t history;
    };
    std::vector<Case> cases = {
        {"one byte", Bytes{'x'}, 0},
        {"two equal bytes", Bytes{'x', 'x'}, 0},
        {"one byte after history", Bytes{'a', 'b', 'a'}, 2},
        {"64 KiB random", random_bytes(65536, 21), 0},
        {"runs", run_bytes(40000), 0},
        {"over 64 KiB of text", text_bytes(140000), 0},
        {"over 64 KiB of pairs", pairs_bytes(100000), 0},
        // More positions share a leading pair than the walk visits.
        {"pairs below the whole key space", pairs_bytes(20000), 0},
        {"pairs after history", pairs_bytes(12000), 9000},
        {"just below the whole key space", mixed_bytes(32767), 0},
        {"at the whole key space", mixed_bytes(32768), 0},
        {"every pair once", [] {
             Bytes b;
             for (int32_t k = 0; k < 65536; ++k) {
                 b.push_back(static_cast<uint8_t>(k >> 8));
                 b.push_back(static_cast<uint8_t>(k));
             }
             b.resize(30000);
             return b;
         }(), 0},
    };
    for (size_t n : {3, 4, 5, 7, 8, 9, 16, 31, 63, 64, 65, 100, 129, 200, 500, 1000, 4097}) {
        cases.push_back({"text of " + std::to_string(n), mixed_bytes(n), 0});
        cases.push_back({"random of " + std::to_string(n), random_bytes(n, static_cast<uint32_t>(n)), 0});
        cases.push_back({"runs of " + std::to_string(n), run_bytes(n), 0});
    }
    for (const Case& c : cases) {
        const Bytes want = plain_lzpack(c.in, c.history);
        EXPECT_EQ(pack(c.in, 3, c.history), want) << c.name;
    }
}

namespace {

// Random bytes with, every 126 bytes, a pair repeated from 100 bytes back:
// 124 literals and a two-byte match, the tokens that take the most bytes
// per byte packed.
Bytes literals_then_pairs(size_t n)
{
    Bytes b = random_bytes(n, 17);
    for (size_t i = 124; i + 2 <= n; i += 126) {
        b[i] = b[i - 100];
        b[i + 1] = b[i - 99];
    }
    return b;
}

// Random bytes in which strings of 64 to 80 bytes come back from near and
// from far, across one and two windows of 64 KiB: classes of equal 64-byte
// strings that reach through the rings of the long-match search.
Bytes far_repeats(size_t n)
{
    Bytes b = random_bytes(n, 23);
    uint32_t x = 41;
    for (size_t i = 200; i + 80 <= n; i += 90) {
        x = x * 1103515245u + 12345u;
        static const size_t back[] = {65, 300, 4000, 65470, 65536, 65600, 131000, 131072, 140000};
        const size_t from = back[(x >> 16) % 9];
        if (from > i) continue;
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(i - from),
                  b.begin() + static_cast<std::ptrdiff_t>(i - from + 64 + (x >> 8) % 17),
                  b.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return b;
}

}  // namespace

// The packers' work blocks are sized to the input: the blocks of run-length
// and LZ tokens to the most bytes those can take, the rings of the long-match
// search to one and two windows of positions (a position is one 64-byte
// string). Inputs on both sides of those sizes pack to the bytes they always
// packed to with each method that uses them, and unpack to themselves.
TEST_F(CrunchTest, PackedBytesOnBothSidesOfTheWorkBlockSizesStayTheSame)
{
    struct Case {
        Bytes in;
        int32_t method, history;
        size_t size;
        uint64_t hash;
    };
    // One window of positions and one more, two windows and one more.
    constexpr size_t kOneWindow = 65536 + 63, kTwoWindows = 131072 + 63;
    const Case cases[] = {
        {literals_then_pairs(125), 2, 0, 694, 0x12DD6BFB898706C2ull},
        {literals_then_pairs(126), 3, 0, 127, 0x7ADA50A5DA7A933Cull},
        {literals_then_pairs(127), 5, 0, 695, 0xBDCD1385E0792E12ull},
        {literals_then_pairs(252), 6, 0, 253, 0x20D2A398E78AB430ull},
        {literals_then_pairs(253), 3, 0, 256, 0xB3BB6A965A1DA6BDull},
        {literals_then_pairs(5000), 2, 0, 5656, 0xEB395A7B3DF03B3Full},
        {literals_then_pairs(5000), 5, 0, 5816, 0x8C9B46FC7BB1EBB0ull},
        {literals_then_pairs(20000), 6, 100, 19901, 0xE48FFC7534EB933Dull},
        {random_bytes(128, 5), 3, 0, 129, 0x71ACC4E7B91C4A69ull},
        {random_bytes(129, 5), 2, 0, 700, 0x678BC78715686114ull},
        {random_bytes(3000, 6), 5, 0, 3700, 0x80EC04275D153B35ull},
        {far_repeats(kOneWindow - 1), 3, 0, 50698, 0x6AE0B8FD6B67B164ull},
        {far_repeats(kOneWindow), 3, 0, 50699, 0x43B3929CEBBFACA4ull},
        {far_repeats(kOneWindow + 1), 6, 0, 50701, 0x51954D259D0EEF46ull},
        {far_repeats(kTwoWindows - 1), 3, 0, 87467, 0x58B34A1F5879F0BAull},
        {far_repeats(kTwoWindows), 5, 0, 88358, 0x8352D37AED855F55ull},
        {far_repeats(kTwoWindows + 1), 3, 0, 87469, 0x6FC3BF12D9E7DF69ull},
        {far_repeats(kTwoWindows + 1), 6, 70000, 34625, 0x1478B33AF3B86176ull},
        {far_repeats(300000), 3, 0, 165547, 0xB1BADD800C2C8303ull},
        {far_repeats(300000), 6, 40000, 134277, 0x7547C9AD73142990ull},
    };
    for (const Case& c : cases) {
        const std::string name = "method " + std::to_string(c.method) + ", " + std::to_string(c.in.size()) +
                                 " bytes after " + std::to_string(c.history);
        const Bytes packed = pack(c.in, c.method, c.history);
        EXPECT_EQ(packed.size(), c.size) << name;
        EXPECT_EQ(fnv64(packed), c.hash) << name;
        Bytes back;
        const Bytes history(c.in.begin(), c.in.begin() + c.history);
        ASSERT_EQ(unpack(packed, c.method, back, static_cast<int32_t>(c.in.size()) - c.history, nullptr, history), 0)
            << name;
        EXPECT_EQ(back, c.in) << name;
    }
}

// Method 6 is the smallest of methods 1 to 5 packed alone (the first of equal
// sizes; a copy when none is smaller than the input), behind its number.
TEST_F(CrunchTest, BestOfIsTheSmallestSinglePacking)
{
    struct Case {
        std::string name;
        Bytes in;
        int32_t history;
    };
    std::vector<Case> cases = {
        {"one byte", Bytes{'x'}, 0},
        {"text after history", mixed_bytes(3000), 1000},
        {"over 64 KiB of text", text_bytes(100000), 0},
    };
    for (size_t n : {2, 5, 17, 64, 300, 5000}) {
        cases.push_back({"text of " + std::to_string(n), mixed_bytes(n), 0});
        cases.push_back({"random of " + std::to_string(n), random_bytes(n, static_cast<uint32_t>(n)), 0});
        cases.push_back({"runs of " + std::to_string(n), run_bytes(n), 0});
    }
    for (const Case& c : cases) {
        const Bytes after(c.in.begin() + c.history, c.in.end());
        Bytes want = after;
        want.insert(want.begin(), 0);
        for (int32_t m = 1; m <= 5; ++m) {
            const bool lz = m == 3 || m == 5;
            Bytes one = lz ? pack(c.in, m, c.history) : pack(after, m);
            if (one.size() < want.size() - 1 || (want[0] == 0 && one.size() == want.size() - 1)) {
                one.insert(one.begin(), static_cast<uint8_t>(m));
                want = one;
            }
        }
        EXPECT_EQ(pack(c.in, 6, c.history), want) << c.name;
    }
}

namespace {

// The tree construction as first written: the list walked for both searches
// of every step. The engine's construction must give the same nodes, every
// field of them, for any weights.
int32_t plain_buildtree(zu_tcrunchunpack4* st)
{
    zu_tcrunchnode* nd = st->nodes;
    for (int32_t i = 0; i < 256; ++i) {
        nd[i].value = i;
        nd[i].parent = -1;
        nd[i].prev = i - 1;
        nd[i].next = i < 255 ? i + 1 : -1;
    }
    int32_t first = 0, count = 256;
    int32_t next = st->nodecount < 256 ? 256 : st->nodecount;
    while (count > 1 && next < ZU_CRUNCH_NODES) {
        const int32_t second = nd[first].next;
        bool lighter = false;
        for (int32_t k = nd[first].next; k >= 0 && !lighter; k = nd[k].next) lighter = nd[k].weight < nd[first].weight;
        const int32_t b = lighter ? first : second;
        int32_t a = -1;
        for (int32_t k = first; k >= 0; k = nd[k].next)
            if (nd[k].weight < nd[b].weight) a = k;
        if (a < 0) a = first;
        zu_tcrunchnode& n = nd[next];
        n.value = -1;
        n.weight = static_cast<int32_t>(static_cast<uint32_t>(nd[a].weight) + static_cast<uint32_t>(nd[b].weight));
        n.child0 = a;
        n.child1 = b;
        n.parent = -1;
        n.prev = nd[a].prev;
        n.next = nd[a].next;
        if (n.prev >= 0) nd[n.prev].next = next;
        else first = next;
        if (n.next >= 0) nd[n.next].prev = next;
        nd[a].parent = next;
        nd[b].parent = next;
        if (nd[b].prev >= 0) nd[nd[b].prev].next = nd[b].next;
        else first = nd[b].next;
        if (nd[b].next >= 0) nd[nd[b].next].prev = nd[b].prev;
        ++next;
        --count;
    }
    st->nodecount = next;
    return first;
}

}  // namespace

TEST_F(CrunchTest, HuffmanTreeMatchesThePlainListConstruction)
{
    // Weights of every shape: a few values present among zeros (a short
    // block), all present, all equal, runs of equal weights, negative ones
    // and sums that wrap (a damaged count table), the extreme values.
    struct Case {
        const char* name;
        int32_t present;  // in 256ths
        uint32_t range;   // weights drawn below it (0: all the same)
        int32_t offset;
    };
    const Case cases[] = {
        {"few present", 12, 1000, 0},  {"half present", 128, 50, 0},    {"all present", 256, 100000, 0},
        {"all equal", 256, 0, 7},      {"few distinct", 256, 3, 0},      {"negative", 256, 2000, -1000},
        {"wrapping", 256, 0xFFFFFFFFu, 0}, {"only zeros", 0, 1, 0},     {"one present", 1, 100, 1},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            zu_tcrunchunpack4* ours = zu_crunch_startunpack4();
            zu_tcrunchunpack4* plain = zu_crunch_startunpack4();
            ASSERT_TRUE(ours && plain);
            uint32_t x = seed * 2654435761u + 17;
            auto draw = [&] {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                return x;
            };
            for (int32_t v = 0; v < 256; ++v) {
                int32_t w = 0;
                if (int32_t(draw() % 256) < c.present) {
                    const uint32_t r = c.range == 0 ? 0 : c.range == 0xFFFFFFFFu ? draw() : draw() % c.range;
                    w = static_cast<int32_t>(r + static_cast<uint32_t>(c.offset));
                }
                if (seed == 6 && v % 17 == 0) w = v % 2 ? INT32_MAX : INT32_MIN;
                ours->nodes[v].weight = plain->nodes[v].weight = w;
            }
            const std::string name = std::string(c.name) + ", seed " + std::to_string(seed);
            EXPECT_EQ(zu_crunch_pack4_buildtree(ours), plain_buildtree(plain)) << name;
            EXPECT_EQ(ours->nodecount, plain->nodecount) << name;
            for (int32_t i = 0; i < ZU_CRUNCH_NODES; ++i) {
                const zu_tcrunchnode &a = ours->nodes[i], &b = plain->nodes[i];
                EXPECT_TRUE(a.value == b.value && a.weight == b.weight && a.child0 == b.child0 && a.child1 == b.child1 &&
                            a.parent == b.parent && a.prev == b.prev && a.next == b.next)
                    << name << ", node " << i;
            }
            zu_crunch_endunpack4(ours);
            zu_crunch_endunpack4(plain);
        }
    }
}

// Small blocks through the Huffman packers (methods 2, 4, 5 and the best of
// all, 6) give the bytes the packer gave when its codes were walked up leaf
// by leaf and its tree built along the list: text, random bytes and runs of
// 64 bytes to 4 KiB (size -1: refused).
TEST_F(CrunchTest, SmallBlocksPackToTheRecordedBytes)
{
    struct Case {
        size_t n;
        int32_t kind, method, size;
        uint64_t hash;
    };
    const Case cases[] = {
        {64, 0, 2, 620, 0x0EE258117FE94499ull},
        {64, 0, 4, 615, 0x2726B476D9C55CD9ull},
        {64, 0, 5, 609, 0x53D57A2C82988775ull},
        {64, 0, 6, 47, 0xC91FA887FF4AA716ull},
        {64, 1, 2, 637, 0xD0AE04FB3E592E1Cull},
        {64, 1, 4, 632, 0x392540EBC8F33670ull},
        {64, 1, 5, 633, 0x714419C4F0D974ADull},
        {64, 1, 6, 65, 0xC3713586F535F602ull},
        {64, 2, 2, 583, 0x05533660DD438BE7ull},
        {64, 2, 4, 593, 0x065A91C14F618EB3ull},
        {64, 2, 5, 579, 0xF98BBC74AFB9FBB6ull},
        {64, 2, 6, 5, 0xE54556DAED95FBD6ull},
        {100, 0, 2, 644, 0x5601100E8767B0FDull},
        {100, 0, 4, 639, 0xFA5A655454B40ECBull},
        {100, 0, 5, 626, 0x59F935ED897D2512ull},
        {100, 0, 6, 64, 0xB921B14D0F487E12ull},
        {100, 1, 2, 673, 0x8A9E08262A621958ull},
        {100, 1, 4, 667, 0xDC4E0326B2DE94DAull},
        {100, 1, 5, 669, 0xB326D5D63FA9EA91ull},
        {100, 1, 6, 101, 0xE027F0A54E834D7Full},
        {100, 2, 2, 583, 0xF1966DDDE20D3B3Bull},
        {100, 2, 4, 602, 0x73C801B769013AB2ull},
        {100, 2, 5, 579, 0xFE55E7BA26B21442ull},
        {100, 2, 6, 5, 0xE62B76DAEE58AD52ull},
        {300, 0, 2, 750, 0x9EF659DAC681FD61ull},
        {300, 0, 4, 744, 0xEEEE05EF72A7646Dull},
        {300, 0, 5, 681, 0x5837F7CE4F279941ull},
        {300, 0, 6, 136, 0x25084F543583C0D3ull},
        {300, 1, 2, 875, 0xA92EB8CF1E7A07B5ull},
        {300, 1, 4, 861, 0x7EF49FFD4EBFC83Bull},
        {300, 1, 5, 864, 0x6E27A0FC8EFAF3FCull},
        {300, 1, 6, 301, 0x6CAE71E9F3357B8Bull},
        {300, 2, 2, 585, 0xAB10809B45E3DAE3ull},
        {300, 2, 4, 667, 0xBBE24436637C74D8ull},
        {300, 2, 5, 582, 0x16463A9DAB77D194ull},
        {300, 2, 6, 9, 0xCBFF2E160D82C4A6ull},
        {1000, 0, 2, 1153, 0x641B7435B5F011E3ull},
        {1000, 0, 4, 1187, 0x72E3D4F7C6BC430Cull},
        {1000, 0, 5, 880, 0x85F398A477711E5Aull},
        {1000, 0, 6, 357, 0xBA47331745499F5Full},
        {1000, 1, 2, 1572, 0xE94AB7A365BC111Aull},
        {1000, 1, 4, 1570, 0x398AD4D01DEE5415ull},
        {1000, 1, 5, 1570, 0xBDF6C4BBB08D1B56ull},
        {1000, 1, 6, 1001, 0x3D15B8CC065E11D4ull},
        {1000, 2, 2, 592, 0x0CFDC85B331FBFB5ull},
        {1000, 2, 4, 952, 0xBB76094AEAD7A71Bull},
        {1000, 2, 5, 596, 0xD7E140E0DA48AEA4ull},
        {1000, 2, 6, 23, 0xAAC68FEA12BF2857ull},
        {4096, 0, 2, 2938, 0xC76521AD03899D3Bull},
        {4096, 0, 4, 2917, 0x35CD860AADC2BCCCull},
        {4096, 0, 5, 1682, 0x5B82E4A8F500ADA3ull},
        {4096, 0, 6, 1214, 0xDB9669E0326DDE1Aull},
        {4096, 1, 2, 4758, 0x89C02561B0E561F1ull},
        {4096, 1, 4, 4685, 0x84EBCC65921BA888ull},
        {4096, 1, 5, 4714, 0x0860D27EF273D829ull},
        {4096, 1, 6, 4097, 0x877809AA8113D9FDull},
        {4096, 2, 2, 648, 0x796189315B24E298ull},
        {4096, 2, 4, 3033, 0x67480D50E5B06CEAull},
        {4096, 2, 5, 684, 0xC7D28280CC02889Bull},
        {4096, 2, 6, 93, 0xDD73B5E6C9B207A9ull},
    };
    for (const Case& c : cases) {
        const Bytes in = c.kind == 0 ? mixed_bytes(c.n) : c.kind == 1 ? random_bytes(c.n, uint32_t(c.n)) : run_bytes(c.n);
        Bytes out(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(c.n))));
        int32_t size = static_cast<int32_t>(c.n);
        if (zu_crunch_pack(in.data(), nullptr, out.data(), 0, &size, c.method) != 0) size = -1;
        out.resize(size_t(std::max(size, 0)));
        const std::string name = "method " + std::to_string(c.method) + ", kind " + std::to_string(c.kind) + ", " +
                                 std::to_string(c.n) + " bytes";
        EXPECT_EQ(size, c.size) << name;
        EXPECT_EQ(fnv64(out), c.hash) << name;
        if (size < 0) continue;
        Bytes back;
        ASSERT_EQ(unpack(out, c.method, back, static_cast<int32_t>(c.n)), 0) << name;
        EXPECT_EQ(back, in) << name;
    }
}
