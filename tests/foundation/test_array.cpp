/*
 * Exercises the growable-array functions, which work on a cell count and data pointer held by the
 * caller. Pair holds such a count and pointer and frees them at scope end, while the two
 * comparators feed the shared call counter that the sort test resets and reads. The early tests
 * fix exact results and refusals for insertion, deletion, copying, typed access and sorting. The
 * last one replays random insertions and deletions on a byte vector and compares both after each
 * step.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "zu_array.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

const char* const F = "test_array";

// The array functions update both members together, so a test that changes one by hand has to keep
// the other in step. The destructor also runs when an ASSERT leaves the test early.
struct Pair {
    int32_t count = 0;
    void* data = nullptr;
    // A count of 0 makes this call only clear the pointer, so a block still held at scope end
    // needs a nonzero count to be released.
    ~Pair() { zu_array_freedebug(&count, &data, F, __LINE__); }
    // Valid only for 4-byte cells, and only until the next call that may move the block, so the
    // tests fetch it anew each time.
    int32_t* ints() { return static_cast<int32_t*>(data); }
};

int32_t g_calls;
// The comparison is strict: equal values give 0, which tells the sort that the pair is already in
// order.
int32_t greater_int(void* a, void* b, void*)
{
    ++g_calls;
    return *static_cast<int32_t*>(a) > *static_cast<int32_t*>(b);
}

// The key is what gets sorted; the tag keeps the original position, so records with equal keys can
// still be told apart.
struct Rec {
    int32_t key;
    int32_t tag;
};
int32_t greater_key(void* a, void* b, void*)
{
    ++g_calls;
    return static_cast<Rec*>(a)->key > static_cast<Rec*>(b)->key;
}

class ArrayTest : public ZuTest {};

}  // namespace

TEST_F(ArrayTest, InsertionBoundsAndZeroFill)
{
    Pair p;
    void* first = zu_array_insertblockdebug(&p.count, &p.data, 4, 0, 3, F, __LINE__);
    ASSERT_NE(first, nullptr);
    // The return value is the address of the first new cell, which is the block itself when
    // inserting at index 0.
    EXPECT_EQ(first, p.data);
    EXPECT_EQ(p.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.ints()[i], 0);
    p.ints()[0] = 10, p.ints()[1] = 11, p.ints()[2] = 12;

    // Appending at index count works; one past it is refused without change.
    int32_t* end = static_cast<int32_t*>(zu_array_insertcelldebug(&p.count, &p.data, 4, 3, F, __LINE__));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(p.count, 4);
    // The address is kept to show that a refused call does not move the block either.
    void* before = p.data;
    // With four cells, index 4 would still append, so 5 is the first bad index. The other rows try
    // a negative index, then cell numbers and cell sizes of zero and below.
    struct { int32_t index, n, size; } refused[] = {{5, 1, 4}, {-1, 1, 4}, {0, 0, 4}, {0, -2, 4}, {0, 1, 0}, {0, 1, -4}};
    for (auto r : refused) {
        EXPECT_EQ(zu_array_insertblockdebug(&p.count, &p.data, r.size, r.index, r.n, F, __LINE__), nullptr)
            << r.index << " " << r.n << " " << r.size;
        EXPECT_EQ(p.count, 4);
        EXPECT_EQ(p.data, before);
    }
    // A byte size beyond 32 bits is refused instead of wrapping.
    EXPECT_EQ(zu_array_insertblockdebug(&p.count, &p.data, 1 << 20, 0, 1 << 12, F, __LINE__), nullptr);
    EXPECT_EQ(p.count, 4);

    // Insertion inside moves the tail up and zeroes the new cells.
    int32_t src[2] = {7, 8};
    // Two cells go in at index 1 of {10, 11, 12, 0}, so 11, 12 and 0 each move up by two places.
    int32_t* mid = static_cast<int32_t*>(zu_array_insertarraydebug(&p.count, &p.data, 4, 1, 2, src, F, __LINE__));
    ASSERT_NE(mid, nullptr);
    std::vector<int32_t> got(p.ints(), p.ints() + p.count);
    EXPECT_EQ(got, (std::vector<int32_t>{10, 7, 8, 11, 12, 0}));
    EXPECT_EQ(zu_array_insertarraydebug(&p.count, &p.data, 4, 0, 1, nullptr, F, __LINE__), nullptr);
}

// Cells inserted from the array itself are read before the buffer grows (and
// moves): in debug mode 1 a freed block reads as 0x88 bytes.
TEST_F(ArrayTest, InsertingPartOfTheArrayIntoItself)
{
    zu_lowmem_init(256 * 1024);
    // Set before the first allocation, so that a block given up during growth is overwritten and a
    // late read of it shows up as wrong values.
    zu_sys_setdebugmode(1);
    Pair p;
    for (int32_t v : {1, 2, 3, 4}) *static_cast<int32_t*>(zu_array_insertcelldebug(&p.count, &p.data, 4, p.count, F, __LINE__)) = v;
    // The source is cells 1 and 2 of the array itself, holding 2 and 3.
    ASSERT_NE(zu_array_insertarraydebug(&p.count, &p.data, 4, 4, 2, p.ints() + 1, F, __LINE__), nullptr);
    EXPECT_EQ(std::vector<int32_t>(p.ints(), p.ints() + p.count), (std::vector<int32_t>{1, 2, 3, 4, 2, 3}));
    // Here the source, cells 3 to 5 holding 4, 2, 3, also lies in the tail that moves up to make
    // room at the front.
    ASSERT_NE(zu_array_insertarraydebug(&p.count, &p.data, 4, 0, 3, p.ints() + 3, F, __LINE__), nullptr);
    EXPECT_EQ(std::vector<int32_t>(p.ints(), p.ints() + p.count), (std::vector<int32_t>{4, 2, 3, 1, 2, 3, 4, 2, 3}));
}

TEST_F(ArrayTest, DeletionShrinksAndReleases)
{
    Pair p;
    zu_array_createdebug(&p.count, &p.data, 4, 5, F, __LINE__);
    for (int i = 0; i < 5; ++i) p.ints()[i] = i;

    // Removing two cells at index 1 from 0, 1, 2, 3, 4 leaves 0, 3, 4.
    zu_array_deleteblockdebug(&p.count, &p.data, 4, 1, 2, F, __LINE__);
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.ints()[0], 0);
    EXPECT_EQ(p.ints()[1], 3);
    EXPECT_EQ(p.ints()[2], 4);

    // Out of range: no change.
    zu_array_deleteblockdebug(&p.count, &p.data, 4, 2, 2, F, __LINE__);
    zu_array_deleteblockdebug(&p.count, &p.data, 4, -1, 1, F, __LINE__);
    zu_array_deleteblockdebug(&p.count, &p.data, 4, 0, 0, F, __LINE__);
    EXPECT_EQ(p.count, 3);

    zu_array_deleteblockdebug(&p.count, &p.data, 4, 0, 2, F, __LINE__);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.ints()[0], 4);

    zu_array_deletecellenddebug(&p.count, &p.data, 4, F, __LINE__);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.data, nullptr);
    zu_array_deletecellenddebug(&p.count, &p.data, 4, F, __LINE__);
    EXPECT_EQ(p.count, 0);

    // With count 0 the free forgets the address without releasing it.
    int32_t local = 0;
    p.data = &local;
    zu_array_freedebug(&p.count, &p.data, F, __LINE__);
    EXPECT_EQ(p.data, nullptr);
}

TEST_F(ArrayTest, CreateCopyAndAquire)
{
    Pair p;
    EXPECT_EQ(zu_array_createdebug(&p.count, &p.data, 0, 3, F, __LINE__), nullptr);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.data, nullptr);

    int32_t src[3] = {4, 5, 6};
    ASSERT_NE(zu_array_copydebug(&p.count, &p.data, 4, 3, src, F, __LINE__), nullptr);
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(std::memcmp(p.data, src, sizeof src), 0);
    EXPECT_NE(p.data, static_cast<void*>(src));

    // This resizes the block to five cells and keeps its contents, but it is not given the count,
    // so the next line sets it by hand.
    zu_array_aquiredebug(5, &p.data, 4, F, __LINE__);
    p.count = 5;
    EXPECT_EQ(p.ints()[2], 6);

    // Acquiring zero cells clears the pointer without releasing the block. The address is saved
    // first so that the test can free it itself.
    void* held = p.data;
    zu_array_aquiredebug(0, &p.data, 4, F, __LINE__);
    EXPECT_EQ(p.data, nullptr);
    zu_mem_deallocdebug(held, F, __LINE__);
    p.count = 0;

    Pair q;
    zu_array_copydebug(&q.count, &q.data, 4, 3, nullptr, F, __LINE__);
    EXPECT_EQ(q.count, 0);
    EXPECT_EQ(q.data, nullptr);
}

TEST_F(ArrayTest, CellAddressesAndIndices)
{
    Pair p;
    zu_array_createdebug(&p.count, &p.data, 8, 4, F, __LINE__);
    auto* base = static_cast<uint8_t*>(p.data);
    // The address is base + index * size + offset, here 2 * 8 + 3 = 19.
    EXPECT_EQ(zu_array_getcell(p.count, p.data, 8, 2, 3), base + 19);
    EXPECT_EQ(zu_array_getcell(p.count, p.data, 8, 4, 0), nullptr);
    EXPECT_EQ(zu_array_getcell(p.count, p.data, 8, -1, 0), nullptr);
    EXPECT_EQ(zu_array_getcellfirst(p.count, p.data, 8, 1), base + 1);
    EXPECT_EQ(zu_array_getcellend(p.count, p.data, 8, 0), base + 24);
    EXPECT_EQ(zu_array_getcellfirst(0, nullptr, 8, 0), nullptr);
    // Byte 21 lies inside cell 2 (bytes 16 to 23); the offset within the cell is dropped.
    EXPECT_EQ(zu_array_getcellindex(p.count, p.data, 8, base + 21), 2);
    // Addresses before the block or just past its 32 bytes give 0, the same answer as for cell 0,
    // so a result of 0 does not prove membership.
    EXPECT_EQ(zu_array_getcellindex(p.count, p.data, 8, base - 1), 0);
    EXPECT_EQ(zu_array_getcellindex(p.count, p.data, 8, base + 32), 0);
    EXPECT_EQ(zu_array_getcellindex(p.count, p.data, 8, base + 24), 3);
}

TEST_F(ArrayTest, TypedCellAccess)
{
    Pair p;
    zu_array_createdebug(&p.count, &p.data, 16, 2, F, __LINE__);
    // The same byte reads back as 0xF0 = 240 unsigned and 240 - 256 = -16 signed.
    zu_array_setcellint8(p.count, p.data, 16, 1, 0, 0xF0);
    EXPECT_EQ(zu_array_getcellint8(p.count, p.data, 16, 1, 0), -16);
    EXPECT_EQ(zu_array_getcelluint8(p.count, p.data, 16, 1, 0), 0xF0);
    zu_array_setcellint16(p.count, p.data, 16, 1, 2, 0x8001);
    EXPECT_EQ(zu_array_getcellint16(p.count, p.data, 16, 1, 2), -32767);
    EXPECT_EQ(zu_array_getcelluint16(p.count, p.data, 16, 1, 2), 0x8001);
    // The value arrives as a float and is stored widened to a double, so the cell holds
    // double(0.1f) and not the closer double 0.1.
    zu_array_setcellfloat64(p.count, p.data, 16, 0, 8, 0.1f);
    double d;
    std::memcpy(&d, static_cast<uint8_t*>(p.data) + 8, sizeof d);
    EXPECT_EQ(d, double(0.1f));
    EXPECT_EQ(zu_array_getcellfloat64(p.count, p.data, 16, 0, 8), 0.1f);
    zu_array_setcelllong(p.count, p.data, 16, 0, 4, -5);
    EXPECT_EQ(zu_array_getcellint64(p.count, p.data, 16, 0, 4), -5);
    zu_array_setcellvoid(p.count, p.data, 16, 0, 0, &p);
    EXPECT_EQ(zu_array_getcellvoid(p.count, p.data, 16, 0, 0), &p);

    // Out of range: getters 0, setters write nothing.
    std::vector<uint8_t> before(static_cast<uint8_t*>(p.data), static_cast<uint8_t*>(p.data) + 32);
    zu_array_setcellint(p.count, p.data, 16, 2, 0, 99);
    zu_array_setcellfloat(p.count, p.data, 16, -1, 0, 1.0f);
    EXPECT_EQ(zu_array_getcellint32(p.count, p.data, 16, 2, 0), 0);
    EXPECT_EQ(zu_array_getcellfloat32(0, nullptr, 16, 0, 0), 0.0f);
    EXPECT_EQ(std::memcmp(before.data(), p.data, 32), 0);
}

TEST_F(ArrayTest, SortsCountCallsAndKeepEqualKeysInOrder)
{
    Pair p;
    int32_t src[3] = {3, 1, 2};
    zu_array_copydebug(&p.count, &p.data, 4, 3, src, F, __LINE__);
    // Room for one cell, handed to the sort without a value; it has to be at least as large as the
    // cell size.
    int32_t buf;
    g_calls = 0;
    zu_array_sort(p.count, p.data, 4, greater_int, &buf, nullptr);
    // Pins the number of comparisons, so another algorithm with the same sorted result could still
    // fail here.
    EXPECT_EQ(g_calls, 3);
    EXPECT_EQ(std::vector<int32_t>(p.ints(), p.ints() + 3), (std::vector<int32_t>{1, 2, 3}));

    // Random records against a stable sort; the exchange sort gives sorted
    // keys with exactly n(n-1)/2 calls.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // n runs from 0 to 39, so sorting an empty array with a null pointer is covered too.
        int n = int(rng() % 40);
        std::vector<Rec> model(n);
        // Only six different keys are drawn, so any round with more than six records is sure to
        // contain duplicates.
        for (int i = 0; i < n; ++i) model[i] = {int32_t(rng() % 6), i};
        Pair a, b;
        zu_array_copydebug(&a.count, &a.data, sizeof(Rec), n, model.data(), F, __LINE__);
        zu_array_copydebug(&b.count, &b.data, sizeof(Rec), n, model.data(), F, __LINE__);
        Rec rb;
        zu_array_sort(a.count, a.data, sizeof(Rec), greater_key, &rb, nullptr);
        // Reset here because the sort just above used the same comparator.
        g_calls = 0;
        zu_array_bubblesort(b.count, b.data, sizeof(Rec), greater_key, &rb, nullptr);
        EXPECT_EQ(g_calls, n * (n - 1) / 2);
        std::stable_sort(model.begin(), model.end(), [](const Rec& x, const Rec& y) { return x.key < y.key; });
        for (int i = 0; i < n; ++i) {
            auto* ra = static_cast<Rec*>(a.data) + i;
            auto* rbb = static_cast<Rec*>(b.data) + i;
            EXPECT_EQ(ra->key, model[i].key);
            // The tag is compared for the first sort only: the exchange sort may leave records
            // with equal keys in another order.
            EXPECT_EQ(ra->tag, model[i].tag);
            EXPECT_EQ(rbb->key, model[i].key);
        }
    }
}

TEST_F(ArrayTest, RandomisedAgainstVector)
{
    // Six bytes is neither a power of two nor a multiple of four, so code that assumes such cell
    // sizes would fail.
    const int32_t size = 6;
    for (int pass = 0; pass < 2; ++pass) {
        // The Pair of the first pass is gone by now, so no block lives across the change of
        // allocator.
        if (pass == 1) zu_lowmem_init(4u << 20);  // buffers from the general allocator over heaps
        std::mt19937 rng(12345 + pass);
        Pair p;
        std::vector<uint8_t> model;
        for (int step = 0; step < 3000; ++step) {
            int32_t u = p.count;
            switch (rng() % 4) {
            case 0:
            case 1: {
                // The index runs from -1 to u + 1, which takes in both refused neighbours of the
                // valid range 0 to u.
                int32_t i = int32_t(rng() % (u + 2)) - (rng() % 8 == 0 ? 1 : 0);
                int32_t n = int32_t(rng() % 5);
                std::vector<uint8_t> src(size_t(std::max(n, 0)) * size);
                for (auto& b : src) b = uint8_t(rng());
                void* c = zu_array_insertarraydebug(&p.count, &p.data, size, i, n, src.data(), F, __LINE__);
                bool ok = i >= 0 && i <= u && n >= 1;
                ASSERT_EQ(c != nullptr, ok);
                if (ok) model.insert(model.begin() + size_t(i) * size, src.begin(), src.end());
                break;
            }
            case 2: {
                int32_t i = int32_t(rng() % (u + 1));
                int32_t n = int32_t(rng() % 4);
                zu_array_deleteblockdebug(&p.count, &p.data, size, i, n, F, __LINE__);
                // A range past the end must change nothing: with u = 3, i = 2 and n = 2 the sum 4
                // exceeds 3, so the model stays as it is.
                if (u > 0 && n >= 1 && i + n <= u)
                    model.erase(model.begin() + size_t(i) * size, model.begin() + size_t(i + n) * size);
                break;
            }
            default:
                zu_array_deletecellenddebug(&p.count, &p.data, size, F, __LINE__);
                if (u > 0) model.erase(model.end() - size, model.end());
            }
            // Checked before the byte compare, so that the compare cannot run past the end of
            // either buffer.
            ASSERT_EQ(size_t(p.count) * size, model.size()) << step;
            // The pointer is null exactly when the count is 0, in both directions.
            ASSERT_EQ(p.count == 0, p.data == nullptr);
            if (p.count) {
                ASSERT_EQ(std::memcmp(p.data, model.data(), model.size()), 0) << step;
            }
        }
    }
}
