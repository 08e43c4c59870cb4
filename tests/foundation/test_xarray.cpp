/*
 * Tests a growable cell container that comes in three kinds: type 0 and type 1 keep their cells in
 * one contiguous buffer with spare room at the end, and type 2 links cells that stay in place
 * inside blocks. Most calls take a record plus an index or a cell address, so many tests run the
 * same steps over several kinds. The early tests pin down capacity, block, reference and copy
 * rules one at a time; a long random run then compares whole records with a standard-library
 * model. The last tests cover the typed handle class, which owns a record and is released through
 * the record's delete callback.
 */
#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

using namespace zu_memlayout;

namespace {

const char* const F = "test_xarray";

// Frees the record at the end of a test unless the test did it.
struct Rec {
    // A test that frees the record itself must set this to null, or the destructor would free it a
    // second time. For the same reason a Rec must not be copied.
    zu_txarray* x;
    explicit Rec(zu_txarray* r) : x(r) {}
    ~Rec()
    {
        if (x) zu_xarray_freedebug(x, F, __LINE__);
    }
    zu_txarray* operator->() { return x; }
    // Lets a Rec be passed straight to the functions that take a record pointer.
    operator zu_txarray*() { return x; }
};

int32_t blocks_on(zu_txarraynode* head)
{
    int32_t n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

// An empty range counts as filled, so a check over zero spare cells passes without proving
// anything.
bool all_fill(const void* p, size_t n)
{
    auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == kXarrayFill; });
}

int32_t g_calls;
// Nonzero means that a must come after b. Equal keys give 0 and so are not exchanged, which the
// stability check in the sort test relies on.
int32_t greater_first_int(void* a, void* b, void*)
{
    ++g_calls;
    return *static_cast<int32_t*>(a) > *static_cast<int32_t*>(b);
}
// Reports each pair as already in order, so a sort that trusts its callback must leave the cells
// as they are.
int32_t never(void*, void*, void*)
{
    ++g_calls;
    return 0;
}

class XarrayTest : public ZuTest {};

// Appends n cells one at a time; returns the capacities seen after each append.
std::vector<int32_t> append_caps(zu_txarray* x, int n)
{
    std::vector<int32_t> caps;
    for (int i = 0; i < n; ++i) {
        zu_xarray_insertcellenddebug(x, F, __LINE__);
        caps.push_back(x->nbcellmax);
    }
    return caps;
}

}  // namespace

TEST_F(XarrayTest, CreationRulesAndNullRecords)
{
    // Free-list cells are rounded up to 16 bytes: 5 becomes 16, 100 becomes 112 and 2049 becomes
    // 2064. Up to a stored size of 2048 a block holds as many cells as fit into kXarrayBlockBytes;
    // above that the number per block is fixed.
    struct Case { int32_t size; int32_t stored; int32_t perblock; } cases[] = {
        {5, 16, kXarrayBlockBytes / 16},
        {16, 16, kXarrayBlockBytes / 16},
        {100, 112, kXarrayBlockBytes / 112},
        {2048, 2048, kXarrayBlockBytes / 2048},
        {2049, 2064, kXarrayLargeBlockCells},
        {4096, 4096, kXarrayLargeBlockCells},
    };
    for (auto c : cases) {
        Rec fl(zu_xarray_newfreelistdebug(c.size, F, __LINE__));
        ASSERT_NE(fl.x, nullptr);
        EXPECT_EQ(zu_xarray_gettype(fl), 2u);
        EXPECT_EQ(zu_xarray_getsize(fl), c.stored) << c.size;
        EXPECT_EQ(fl->nbcellperblock, c.perblock) << c.size;
        Rec dyn(zu_xarray_newdynamicfreelistdebug(c.size, F, __LINE__));
        EXPECT_EQ(zu_xarray_getsize(dyn), c.stored);
        // The dynamic variant uses the same number of cells per block whatever the cell size, and
        // reports the same type as a plain free list.
        EXPECT_EQ(dyn->nbcellperblock, kXarrayDynamicBlockCells);
        EXPECT_EQ(dyn->usedblocks, nullptr);  // nothing allocated at creation
    }
    Rec arr(zu_xarray_newarraydebug(5, F, __LINE__));
    EXPECT_EQ(zu_xarray_getsize(arr), 5);  // array cells keep their size
    EXPECT_EQ(zu_xarray_getptrcell(arr), nullptr);
    Rec fast(zu_xarray_newfastarraydebug(3, F, __LINE__));
    EXPECT_EQ(zu_xarray_gettype(fast), 1u);

    // A cell size of zero or less is refused by each of the constructors.
    EXPECT_EQ(zu_xarray_newarraydebug(0, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_newfastarraydebug(-1, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_newfreelistdebug(0, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_newdynamicfreelistdebug(0, F, __LINE__), nullptr);

    // A null record gives null or 0 everywhere.
    EXPECT_EQ(zu_xarray_getnbcell(nullptr), 0);
    EXPECT_EQ(zu_xarray_insertcellenddebug(nullptr, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_insertblockdebug(nullptr, 0, 3, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_getcell(nullptr, 0, 0), nullptr);
    EXPECT_EQ(zu_xarray_getcellint(nullptr, 0, 0), 0);
    EXPECT_EQ(zu_xarray_copydebug(nullptr, F, __LINE__), nullptr);
    zu_xarray_setcellint(nullptr, 0, 0, 1);
    zu_xarray_deletecelldebug(nullptr, 0, F, __LINE__);
    zu_xarray_freedebug(nullptr, F, __LINE__);
}

TEST_F(XarrayTest, ArraySlackRule)
{
    Rec a(zu_xarray_newarraydebug(4, F, __LINE__));
    // The slack is one spare cell per 16 in use, worked out when the buffer has to grow. The cap
    // of 32 is first reached at 512 cells, well within 2000 appends.
    auto caps = append_caps(a, 2000);
    EXPECT_EQ(caps[0], 1);    // slack of 1 is 0
    EXPECT_EQ(caps[14], 15);  // count 15: still no slack
    EXPECT_EQ(caps[15], 17);  // count 16: one spare cell
    int32_t maxspare = 0;
    for (size_t i = 0; i < caps.size(); ++i) maxspare = std::max(maxspare, caps[i] - int32_t(i + 1));
    EXPECT_EQ(maxspare, kXarraySlackCap);
    // Offset 4 in the last 4-byte cell is the first byte behind it, so the check covers exactly
    // the spare cells.
    EXPECT_TRUE(all_fill(zu_xarray_getcell(a, 1999, 4), size_t(a->nbcellmax - 2000) * 4));

    // With the allocator's free lists off, kind 0 keeps up to 256 spare cells.
    zu_mem_nofreelist();
    Rec n(zu_xarray_newarraydebug(4, F, __LINE__));
    // At one spare cell per 16, a slack of 256 needs 4096 cells, which is why this run appends
    // 6000 instead of 2000.
    caps = append_caps(n, 6000);
    maxspare = 0;
    for (size_t i = 0; i < caps.size(); ++i) maxspare = std::max(maxspare, caps[i] - int32_t(i + 1));
    EXPECT_EQ(maxspare, kXarraySlackCapNoFreeList);
    zu_xarray_deleteblockdebug(n, 0, 5000, F, __LINE__);
    // Deleting 5000 of 6000 cells leaves far more than the cap, and the buffer then shrinks to the
    // exact count, with no new slack.
    EXPECT_EQ(n->nbcellmax, 1000);  // more than 256 spare: shrunk
    // The switch is global, so it has to be turned back on before the arrays below are tested.
    zu_mem_usefreelist();

    // Fast array: uncapped slack; 1599 in one go reserves nothing, the next
    // append brings the count to 1600 and reserves 100.
    Rec f(zu_xarray_newfastarraydebug(4, F, __LINE__));
    // The slack for 1599 cells would be 99, less than the 1599 being inserted, so no spare room is
    // added. The single append that follows is smaller than its slack of 100, so the capacity
    // becomes 1600 + 100.
    ASSERT_NE(zu_xarray_insertblockdebug(f, 0, 1599, F, __LINE__), nullptr);
    EXPECT_EQ(f->nbcellmax, 1599);
    zu_xarray_insertcellenddebug(f, F, __LINE__);
    EXPECT_EQ(f->nbcellmax, 1700);

    // A large insertion gets no spare cells: 8 + 40 = 48 has slack 3 < 40.
    Rec g(zu_xarray_newarraydebug(4, F, __LINE__));
    zu_xarray_insertblockdebug(g, 0, 8, F, __LINE__);
    ASSERT_EQ(g->nbcellmax, 8);
    zu_xarray_insertblockdebug(g, 4, 40, F, __LINE__);
    EXPECT_EQ(g->nbcell, 48);
    EXPECT_EQ(g->nbcellmax, 48);
    // Inserting one inside a full buffer: exact growth, then the slack at the end.
    int32_t* c = static_cast<int32_t*>(zu_xarray_insertcelldebug(g, 10, F, __LINE__));
    ASSERT_NE(c, nullptr);
    // Inserted cells are zero-filled, even when existing cells had to move up to make room.
    EXPECT_EQ(*c, 0);
    EXPECT_EQ(g->nbcell, 49);
    // The slack for 49 cells is 49 / 16 = 3, and it lies behind the last cell, not next to the
    // inserted one.
    EXPECT_EQ(g->nbcellmax, 49 + 3);
    EXPECT_TRUE(all_fill(zu_xarray_getcellend(g, 4), 3 * 4));
}

TEST_F(XarrayTest, ArrayShrinkAndDeleteAll)
{
    for (uint32_t kind : {0u, 1u}) {
        Rec a(kind == 0 ? zu_xarray_newarraydebug(4, F, __LINE__) : zu_xarray_newfastarraydebug(4, F, __LINE__));
        zu_xarray_insertblockdebug(a, 0, 100, F, __LINE__);
        for (int i = 0; i < 100; ++i) zu_xarray_setcellint(a, i, 0, i);
        // Cells 10 to 41 go, so the old cell 42 moves down to index 10. The count is 68, and the
        // 32 spare cells are just within the cap.
        zu_xarray_deleteblockdebug(a, 10, kXarraySlackCap, F, __LINE__);
        EXPECT_EQ(a->nbcellmax, 100) << kind;  // 32 spare cells: kept
        EXPECT_EQ(zu_xarray_getcellint(a, 10, 0), 10 + kXarraySlackCap);
        EXPECT_TRUE(all_fill(zu_xarray_getcellend(a, 4), kXarraySlackCap * 4));
        // One more deletion leaves 67 cells and 33 spare. Kind 0 then gives the excess back, while
        // kind 1 keeps its buffer until it is purged.
        zu_xarray_deletecelldebug(a, 0, F, __LINE__);
        EXPECT_EQ(a->nbcellmax, kind == 0 ? 67 : 100) << kind;  // 33 spare: kind 0 shrinks
        EXPECT_EQ(zu_xarray_getcellint(a, 0, 0), 1);

        zu_xarray_deletealldebug(a, F, __LINE__);
        EXPECT_EQ(zu_xarray_getnbcell(a), 0);
        // Deleting everything releases the buffer of kind 0 at once; kind 1 keeps it, filled,
        // ready for new cells.
        if (kind == 0) {
            EXPECT_EQ(a->data, nullptr);
        } else {
            ASSERT_NE(a->data, nullptr);
            EXPECT_TRUE(all_fill(a->data, size_t(a->nbcellmax) * 4));
            zu_xarray_purgedebug(a, F, __LINE__);
            EXPECT_EQ(a->data, nullptr);
        }
    }
}

TEST_F(XarrayTest, FreeListBlocksAndSlotReuse)
{
    Rec fl(zu_xarray_newfreelistdebug(20, F, __LINE__));
    void* a = zu_xarray_insertcellenddebug(fl, F, __LINE__);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % kXarrayCellAlign, 0u);
    EXPECT_EQ(blocks_on(fl->usedblocks), 1);
    EXPECT_EQ(blocks_on(fl->emptyblocks), 0);
    // A block moves from the used list to the empty list when its last cell goes, and its memory
    // stays for reuse, which is why the next insertion returns the same address.
    zu_xarray_deletecurrentcelldebug(fl, a, F, __LINE__);
    EXPECT_EQ(blocks_on(fl->usedblocks), 0);
    EXPECT_EQ(blocks_on(fl->emptyblocks), 1);
    EXPECT_EQ(zu_xarray_insertcellenddebug(fl, F, __LINE__), a);  // freed slot first

    void* b = zu_xarray_insertcellenddebug(fl, F, __LINE__);
    void* c = zu_xarray_insertcellenddebug(fl, F, __LINE__);
    // Freed slots are reused in last-in, first-out order: b goes first and c second, so c comes
    // back before b.
    zu_xarray_deletecurrentcelldebug(fl, b, F, __LINE__);
    zu_xarray_deletecurrentcelldebug(fl, c, F, __LINE__);
    EXPECT_EQ(zu_xarray_insertcellfirstdebug(fl, F, __LINE__), c);  // most recently freed
    EXPECT_EQ(zu_xarray_insertcellfirstdebug(fl, F, __LINE__), b);

    // Purging keeps blocks with cells in use; empty blocks go.
    zu_xarray_deletealldebug(fl, F, __LINE__);
    EXPECT_EQ(blocks_on(fl->emptyblocks), 1);
    zu_xarray_purgedebug(fl, F, __LINE__);
    EXPECT_EQ(blocks_on(fl->emptyblocks), 0);
    // The free slots lay inside the released block, so the list of free cells must be empty too;
    // otherwise the next insertion would use released memory.
    EXPECT_EQ(fl->freecells, nullptr);

    // A dynamic free list makes a new block every 16 cells.
    Rec dyn(zu_xarray_newdynamicfreelistdebug(128, F, __LINE__));
    // Seventeen insertions fill one block of 16 and force a second.
    for (int i = 0; i < kXarrayDynamicBlockCells + 1; ++i) zu_xarray_insertcelldebug(dyn, 0, F, __LINE__);
    EXPECT_EQ(blocks_on(dyn->usedblocks), 2);
}

TEST_F(XarrayTest, FreeListIndexInsertion)
{
    Rec fl(zu_xarray_newfreelistdebug(4, F, __LINE__));
    // On a free list this call inserts before the cell at the index. An empty list has no such
    // cell and accepts any index; with one cell present, index 1 is already refused.
    EXPECT_NE(zu_xarray_insertcelldebug(fl, 7, F, __LINE__), nullptr);  // empty: any index
    EXPECT_EQ(zu_xarray_insertcelldebug(fl, 2, F, __LINE__), nullptr);  // past the end
    EXPECT_EQ(zu_xarray_insertcelldebug(fl, 1, F, __LINE__), nullptr);  // names no cell
    EXPECT_EQ(zu_xarray_insertlastcurrentcelldebug(fl, nullptr, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(fl), 1);

    Rec e(zu_xarray_newfreelistdebug(4, F, __LINE__));
    void* first = zu_xarray_insertblockdebug(e, 0, 3, F, __LINE__);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(e), 3);
    EXPECT_EQ(first, zu_xarray_getcell(e, 0, 0));
    EXPECT_EQ(zu_xarray_getptrcell(e), first);
    for (int i = 0; i < 3; ++i) zu_xarray_setcellint(e, i, 0, i);
    // The new cells go in front of the cell at index 1 and are zero-filled, so 0, 1, 2 becomes 0,
    // 0, 0, 1, 2, where the first 0 is the old cell. Block insertion differs from single insertion
    // in that it accepts an index equal to the count, as the random run shows.
    void* mid = zu_xarray_insertblockdebug(e, 1, 2, F, __LINE__);
    EXPECT_EQ(mid, zu_xarray_getcell(e, 1, 0));
    std::vector<int32_t> got;
    for (int i = 0; i < zu_xarray_getnbcell(e); ++i) got.push_back(zu_xarray_getcellint(e, i, 0));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 0, 0, 1, 2}));
    EXPECT_EQ(zu_xarray_insertblockdebug(e, 6, 1, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_insertblockdebug(e, 0, 0, F, __LINE__), nullptr);
}

TEST_F(XarrayTest, CellAndRecordReferences)
{
    Rec fl(zu_xarray_newfreelistdebug(8, F, __LINE__));
    zu_xarray_insertblockdebug(fl, 0, 3, F, __LINE__);
    void* c = zu_xarray_getcell(fl, 1, 0);
    EXPECT_EQ(zu_xarray_getref(fl), 3);  // one per cell in use
    EXPECT_EQ(zu_xarray_currentcelladdref(fl, c), 1);
    // The record counts cells in use plus extra references on cells, here 3 + 1 = 4.
    EXPECT_EQ(zu_xarray_getref(fl), 4);
    // With an extra reference on the cell, deletion only takes that reference back: the cell keeps
    // its address and index. The next deletion removes it.
    zu_xarray_deletecelldebug(fl, 1, F, __LINE__);
    EXPECT_EQ(zu_xarray_getcell(fl, 1, 0), c);  // survives, same place
    EXPECT_EQ(zu_xarray_getcellindex(fl, c), 1);
    EXPECT_EQ(zu_xarray_currentcellgetref(fl, c), 0);
    zu_xarray_deletecurrentcelldebug(fl, c, F, __LINE__);
    EXPECT_EQ(zu_xarray_getnbcell(fl), 2);
    EXPECT_EQ(zu_xarray_getref(fl), 2);
    // A second deletion of the same address is ignored.
    zu_xarray_deletecurrentcelldebug(fl, c, F, __LINE__);
    // Repeating the deletion must not lower the counts again or put the slot on the free list
    // twice.
    EXPECT_EQ(zu_xarray_getnbcell(fl), 2);
    EXPECT_EQ(zu_xarray_getref(fl), 2);

    // Arrays have no cell references.
    Rec a(zu_xarray_newarraydebug(4, F, __LINE__));
    void* ac = zu_xarray_insertcellenddebug(a, F, __LINE__);
    // On an array the call returns 0 and leaves the record's own reference count unchanged.
    EXPECT_EQ(zu_xarray_currentcelladdref(a, ac), 0);
    EXPECT_EQ(zu_xarray_getref(a), 0);
}

namespace {
int32_t g_deleted;
void* g_owner;
// The counter shows how often the callback ran and the pointer whom it ran for. Tests must zero
// the counter first, since it is shared by the whole group.
void on_delete(void* owner)
{
    ++g_deleted;
    g_owner = owner;
}
}  // namespace

TEST_F(XarrayTest, FreeDropsOneReferenceAndCallsTheOwnerOnce)
{
    int owner = 0;
    for (uint32_t kind : {0u, 1u, 2u}) {
        zu_txarray* x = kind == 0   ? zu_xarray_newarraydebug(4, F, __LINE__)
                        : kind == 1 ? zu_xarray_newfastarraydebug(4, F, __LINE__)
                                    : zu_xarray_newfreelistdebug(4, F, __LINE__);
        zu_xarray_setparentclass(x, &owner, on_delete);
        EXPECT_EQ(zu_xarray_getparentclass(x), &owner);
        zu_xarray_insertblockdebug(x, 0, 5, F, __LINE__);
        // The free list already counts its five cells, so one more reference makes 6, while the
        // arrays go from 0 to 1.
        EXPECT_EQ(zu_xarray_addref(x), kind == 2 ? 6 : 1);
        g_deleted = 0;
        // The first call empties the record and gives up the extra reference without destroying
        // it, so x may still be read. The second call destroys it and runs the callback.
        zu_xarray_freedebug(x, F, __LINE__);
        EXPECT_EQ(g_deleted, 0);
        EXPECT_EQ(zu_xarray_getnbcell(x), 0);  // emptied but kept
        EXPECT_EQ(x->data, nullptr);
        zu_xarray_freedebug(x, F, __LINE__);
        EXPECT_EQ(g_deleted, 1) << kind;
        EXPECT_EQ(g_owner, &owner);
    }
    // No owner: no callback.
    zu_txarray* x = zu_xarray_newarraydebug(4, F, __LINE__);
    // A callback without an owner is not run, so clearing the owner is enough to silence it.
    zu_xarray_setparentclass(x, nullptr, on_delete);
    g_deleted = 0;
    zu_xarray_freedebug(x, F, __LINE__);
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(XarrayTest, FreeKeepsARecordWithReferencedCells)
{
    zu_txarray* x = zu_xarray_newfreelistdebug(4, F, __LINE__);
    void* c = zu_xarray_insertcellenddebug(x, F, __LINE__);
    zu_xarray_insertcellenddebug(x, F, __LINE__);
    zu_xarray_currentcelladdref(x, c);
    // The unreferenced cell goes at once. The referenced one loses its extra reference but stays,
    // and it keeps the record alive.
    zu_xarray_freedebug(x, F, __LINE__);
    EXPECT_EQ(zu_xarray_getnbcell(x), 1);
    EXPECT_EQ(zu_xarray_getcell(x, 0, 0), c);
    // The cell has no extra reference any more, so this removes it and leaves the record empty for
    // the final free.
    zu_xarray_deletecurrentcelldebug(x, c, F, __LINE__);
    zu_xarray_freedebug(x, F, __LINE__);  // destroyed now (the sanitizer sees no leak)
}

TEST_F(XarrayTest, DebugModeFillsDeletedCells)
{
    Rec fl(zu_xarray_newfreelistdebug(32, F, __LINE__));
    // This cell keeps the block in use while the second one is deleted. The memory of a deleted
    // cell stays with its block, so it can still be read below.
    zu_xarray_insertcellenddebug(fl, F, __LINE__);
    void* c = zu_xarray_insertcellenddebug(fl, F, __LINE__);
    // With debug mode off, deletion must leave the cell without a full fill pattern; with it on,
    // all 32 bytes must carry the pattern.
    zu_sys_setdebugmode(0);
    zu_xarray_deletecurrentcelldebug(fl, c, F, __LINE__);
    EXPECT_FALSE(all_fill(c, 32));
    c = zu_xarray_insertcellenddebug(fl, F, __LINE__);
    zu_sys_setdebugmode(1);
    zu_xarray_deletecurrentcelldebug(fl, c, F, __LINE__);
    EXPECT_TRUE(all_fill(c, 32));
}

TEST_F(XarrayTest, Copies)
{
    Rec a(zu_xarray_newarraydebug(4, F, __LINE__));
    // The index equals the current count when setcellint runs, so that call does nothing; the
    // value is stored in the cell appended after it.
    for (int i = 0; i < 20; ++i) zu_xarray_setcellint(a, i, 0, 0), *static_cast<int32_t*>(zu_xarray_insertcellenddebug(a, F, __LINE__)) = i;
    Rec ca(zu_xarray_copydebug(a, F, __LINE__));
    // An array is copied as type 1 whatever its own kind, here from type 0, with the same
    // capacity. Growing by appends, 20 cells end up in a buffer of 21, so the comparison covers
    // one spare cell.
    EXPECT_EQ(zu_xarray_gettype(ca), 1u);
    EXPECT_EQ(ca->nbcellmax, a->nbcellmax);
    EXPECT_EQ(ca->nbcell, 20);
    EXPECT_EQ(std::memcmp(ca->data, a->data, size_t(a->nbcellmax) * 4), 0);  // spare cells included

    Rec empty(zu_xarray_newarraydebug(4, F, __LINE__));
    Rec ce(zu_xarray_copydebug(empty, F, __LINE__));
    EXPECT_EQ(zu_xarray_getnbcell(ce), 0);

    Rec dyn(zu_xarray_newdynamicfreelistdebug(4, F, __LINE__));
    for (int i = 0; i < 5; ++i) zu_xarray_setcellint(dyn, 0, 0, 0), *static_cast<int32_t*>(zu_xarray_insertcellenddebug(dyn, F, __LINE__)) = i * 3;
    // The extra reference belongs to the source cell alone; the loop below expects 0 for each
    // copied cell.
    zu_xarray_currentcelladdref(dyn, zu_xarray_getcell(dyn, 2, 0));
    Rec cd(zu_xarray_copydebug(dyn, F, __LINE__));
    EXPECT_EQ(zu_xarray_gettype(cd), 2u);
    EXPECT_EQ(cd->nbcellperblock, kXarrayBlockBytes / kXarrayCellAlign);  // free-list rule, not dynamic
    ASSERT_EQ(zu_xarray_getnbcell(cd), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(zu_xarray_getcellint(cd, i, 0), i * 3);
        EXPECT_EQ(zu_xarray_currentcellgetref(cd, zu_xarray_getcell(cd, i, 0)), 0);
    }
    // Takes back the reference added above. If it stayed, the free at the end of the test would
    // keep the record alive instead of destroying it.
    zu_xarray_deletecelldebug(dyn, 2, F, __LINE__);
}

TEST_F(XarrayTest, InsertAnotherRecord)
{
    auto fill = [](zu_txarray* x, std::vector<int32_t> v) {
        for (int32_t i : v) *static_cast<int32_t*>(zu_xarray_insertcellenddebug(x, F, __LINE__)) = i;
    };
    // Walks from cell to cell instead of by index, so one helper serves buffers and linked blocks
    // alike and also tests the links.
    auto contents = [](zu_txarray* x) {
        std::vector<int32_t> v;
        for (void* c = zu_xarray_getcellfirst(x, 0); c; c = zu_xarray_getnextcell(x, c)) v.push_back(*static_cast<int32_t*>(c));
        return v;
    };
    // Array into array: exact growth, the spare cells move up with the tail.
    Rec a(zu_xarray_newarraydebug(4, F, __LINE__));
    Rec b(zu_xarray_newfastarraydebug(4, F, __LINE__));
    fill(a, {1, 2, 3});
    fill(b, {7, 8});
    // Three cells have no slack, so the spare count is 0 here and the buffer must grow from 3
    // cells to exactly 5.
    int32_t spare = a->nbcellmax - a->nbcell;
    void* r = zu_xarray_insertxarraydebug(a, 1, b, F, __LINE__);
    EXPECT_EQ(r, zu_xarray_getcell(a, 1, 0));
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 7, 8, 2, 3}));
    EXPECT_EQ(a->nbcellmax - a->nbcell, spare);

    // Free list into array and array into free list: copies, result null.
    Rec fl(zu_xarray_newfreelistdebug(4, F, __LINE__));
    fill(fl, {5, 6});
    // A null result is no sign of failure when the kinds differ: the cells are copied all the
    // same, so the contents have to be compared. The stored cell sizes may differ too, 4 bytes in
    // the array and 16 in the free list.
    EXPECT_EQ(zu_xarray_insertxarraydebug(a, 5, fl, F, __LINE__), nullptr);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 7, 8, 2, 3, 5, 6}));
    EXPECT_EQ(zu_xarray_insertxarraydebug(fl, 1, b, F, __LINE__), nullptr);
    EXPECT_EQ(contents(fl), (std::vector<int32_t>{5, 7, 8, 6}));

    // A record into itself reads its cells as they were.
    zu_xarray_insertxarraydebug(b, 1, b, F, __LINE__);
    EXPECT_EQ(contents(b), (std::vector<int32_t>{7, 7, 8, 8}));
    zu_xarray_insertxarraydebug(fl, 0, fl, F, __LINE__);
    EXPECT_EQ(contents(fl), (std::vector<int32_t>{5, 7, 8, 6, 5, 7, 8, 6}));

    // Two arrays of different cell sizes and bad indices are refused.
    Rec wide(zu_xarray_newarraydebug(8, F, __LINE__));
    zu_xarray_insertcellenddebug(wide, F, __LINE__);
    EXPECT_EQ(zu_xarray_insertxarraydebug(a, 0, wide, F, __LINE__), nullptr);
    // The array holds 7 cells, so index 7 would append and 8 is the first one out of range.
    EXPECT_EQ(zu_xarray_insertxarraydebug(a, 8, b, F, __LINE__), nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(a), 7);
}

TEST_F(XarrayTest, CellQueries)
{
    for (uint32_t kind : {0u, 2u}) {
        Rec x(kind == 0 ? zu_xarray_newarraydebug(8, F, __LINE__) : zu_xarray_newfreelistdebug(8, F, __LINE__));
        zu_xarray_insertblockdebug(x, 0, 3, F, __LINE__);
        uint8_t* c0 = static_cast<uint8_t*>(zu_xarray_getcell(x, 0, 0));
        void* c1 = zu_xarray_getcell(x, 1, 0);
        void* c2 = zu_xarray_getcell(x, 2, 0);
        EXPECT_EQ(zu_xarray_getcellfirst(x, 2), c0 + 2);
        EXPECT_EQ(zu_xarray_getcellend(x, 0), c2);
        EXPECT_EQ(zu_xarray_getnextcell(x, c0), c1);
        // Here "last" means the previous cell, so the first cell has none and gives null.
        EXPECT_EQ(zu_xarray_getlastcell(x, c2), c1);
        EXPECT_EQ(zu_xarray_getlastcell(x, c0), nullptr);
        EXPECT_EQ(zu_xarray_getnextcell(x, c2), nullptr);
        EXPECT_EQ(zu_xarray_getcellindex(x, c2), 2);
        int32_t local = 0;
        // An address outside the record gives 0, the same answer as for the first cell, so a
        // caller cannot tell the two apart from the result.
        EXPECT_EQ(zu_xarray_getcellindex(x, &local), 0);
        EXPECT_EQ(zu_xarray_getcell(x, 3, 0), nullptr);
        // Offset 6 is the last place where two bytes fit into an 8-byte cell. The bits of -2 read
        // back as 0xFFFE when taken as unsigned.
        zu_xarray_setcellint16(x, 1, 6, -2);
        EXPECT_EQ(zu_xarray_getcellint16(x, 1, 6), -2);
        EXPECT_EQ(zu_xarray_getcelluint16(x, 1, 6), 0xFFFE);
        zu_xarray_setcellvoid(x, 2, 0, &local);
        EXPECT_EQ(zu_xarray_getcellvoid(x, 2, 0), &local);
        // Index 5 is past the three cells, so the write is dropped and the read gives 0.
        zu_xarray_setcellfloat(x, 5, 0, 1.5f);
        EXPECT_EQ(zu_xarray_getcellfloat(x, 5, 0), 0.0f);
    }
    // An address before an array's buffer is no cell of it.
    Rec a(zu_xarray_newarraydebug(8, F, __LINE__));
    zu_xarray_insertblockdebug(a, 0, 2, F, __LINE__);
    // Three bytes before the buffer is a telling distance: signed division gives -3 / 8 = 0, the
    // index of the first cell. The address must therefore be checked against the start of the
    // buffer before any division.
    auto* before = static_cast<uint8_t*>(a->data) - 3;
    zu_xarray_deletecurrentcelldebug(a, before, F, __LINE__);
    EXPECT_EQ(zu_xarray_getnbcell(a), 2);
    EXPECT_EQ(zu_xarray_insertnextcurrentcelldebug(a, before, F, __LINE__), nullptr);
}

TEST_F(XarrayTest, SortsOnEveryKind)
{
    std::mt19937 rng(99);
    for (uint32_t kind : {0u, 1u, 2u}) {
        for (int round = 0; round < 10; ++round) {
            Rec x(kind == 0   ? zu_xarray_newarraydebug(8, F, __LINE__)
                  : kind == 1 ? zu_xarray_newfastarraydebug(8, F, __LINE__)
                              : zu_xarray_newfreelistdebug(8, F, __LINE__));
            // The record is copied while still empty, and both then receive the same cells, so the
            // two sorts start from equal input. For kind 0 the copy is of type 1.
            Rec y(zu_xarray_copydebug(x, F, __LINE__));
            int n = int(rng() % 30);
            std::vector<std::pair<int32_t, int32_t>> model;
            for (int i = 0; i < n; ++i) {
                // Five possible keys for up to 29 cells make duplicates common, and the second
                // integer records the order of insertion, so a sort that swaps equal keys is
                // caught.
                int32_t key = int32_t(rng() % 5);
                for (zu_txarray* r : {x.x, y.x}) {
                    auto* c = static_cast<int32_t*>(zu_xarray_insertcellenddebug(r, F, __LINE__));
                    c[0] = key;
                    c[1] = i;
                }
                model.push_back({key, i});
            }
            std::vector<void*> addresses;
            for (int i = 0; i < n; ++i) addresses.push_back(zu_xarray_getcell(x, i, 0));
            // The scratch cell needs the stored size, not the requested one: a free list made for
            // 8 bytes has cells of 16.
            std::vector<uint8_t> buf(size_t(zu_xarray_getsize(x)));  // one cell
            g_calls = 0;
            zu_xarray_sort(x, greater_first_int, buf.data(), nullptr);
            // The plain sort may stop comparing early but not exceed the number of pairs; the
            // bubble sort must make exactly that many calls, for instance 45 for 10 cells.
            EXPECT_LE(g_calls, n * (n - 1) / 2);
            g_calls = 0;
            zu_xarray_bubblesort(y, greater_first_int, buf.data(), nullptr);
            EXPECT_EQ(g_calls, n * (n - 1) / 2);
            std::stable_sort(model.begin(), model.end(), [](auto& p, auto& q) { return p.first < q.first; });
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(zu_xarray_getcellint(x, i, 0), model[i].first);
                EXPECT_EQ(zu_xarray_getcellint(x, i, 4), model[i].second);  // stable
                EXPECT_EQ(zu_xarray_getcellint(y, i, 0), model[i].first);
                if (kind == 2) { EXPECT_EQ(zu_xarray_getcell(x, i, 0), addresses[i]); }  // contents move, cells do not
            }
        }
    }
    // Fewer than two cells: no call; a callback that never objects changes nothing.
    Rec one(zu_xarray_newfreelistdebug(4, F, __LINE__));
    zu_xarray_insertcellenddebug(one, F, __LINE__);
    // Large enough for both records below: 4-byte free-list cells are stored in 16 bytes, and the
    // array cells stay at 4.
    alignas(16) uint8_t buf[kXarrayCellAlign];
    g_calls = 0;
    zu_xarray_sort(one, greater_first_int, buf, nullptr);
    zu_xarray_sort(nullptr, greater_first_int, buf, nullptr);
    EXPECT_EQ(g_calls, 0);
    Rec three(zu_xarray_newarraydebug(4, F, __LINE__));
    for (int32_t v : {3, 1, 2}) *static_cast<int32_t*>(zu_xarray_insertcellenddebug(three, F, __LINE__)) = v;
    zu_xarray_sort(three, never, buf, nullptr);
    EXPECT_EQ(zu_xarray_getcellint(three, 0, 0), 3);
    EXPECT_EQ(zu_xarray_getcellint(three, 2, 0), 2);
}

// Every kind against a model: a std::vector of cell values for the arrays, a
// std::list of (value, address) for free lists, whose cell addresses must not
// change while the cell lives.
// Runs once on driver memory and once over an initialised heap manager, where
// array buffers come from the allocator's size classes (free lists themselves).
TEST_F(XarrayTest, RandomisedAgainstModel)
{
    const int32_t size = 12;
    // Passes 0 to 2 run the three kinds before the heap manager is initialised and passes 3 to 5
    // run them after it. The seed depends on the pass, so both halves see different sequences of
    // operations.
    for (int pass = 0; pass < 6; ++pass) {
        uint32_t kind = uint32_t(pass % 3);
        if (pass == 3) zu_lowmem_init(8u << 20);
        std::mt19937 rng(1000 + pass);
        Rec x(kind == 0   ? zu_xarray_newarraydebug(size, F, __LINE__)
              : kind == 1 ? zu_xarray_newfastarraydebug(size, F, __LINE__)
                          : zu_xarray_newdynamicfreelistdebug(size, F, __LINE__));
        std::vector<int32_t> model;
        std::vector<void*> where;  // free lists: address of each cell
        int32_t next = 1;
        // Stores three values derived from one number, so a cell that is moved only in part shows
        // up in the final check, and enters the cell into both models. The vectors must stay the
        // same length and order.
        auto put = [&](void* c, size_t at, int32_t v) {
            auto* p = static_cast<int32_t*>(c);
            p[0] = v, p[1] = ~v, p[2] = v * 7;
            model.insert(model.begin() + at, v);
            where.insert(where.begin() + at, c);
        };
        for (int step = 0; step < 3000; ++step) {
            int32_t u = int32_t(model.size());
            int op = int(rng() % 9);
            if (op == 0 || op == 1) {
                // The index may equal the count, which appends for each of the kinds.
                int32_t i = int32_t(rng() % (u + 1));
                int32_t n = 1 + int32_t(rng() % 4);
                void* c = zu_xarray_insertblockdebug(x, i, n, F, __LINE__);
                ASSERT_NE(c, nullptr);
                for (int32_t k = 0; k < n; ++k) {
                    void* ck = zu_xarray_getcell(x, i + k, 0);
                    EXPECT_EQ(zu_xarray_getcellint(x, i + k, 0), 0);  // zero-filled
                    if (k == 0) { EXPECT_EQ(ck, c); }
                    put(ck, size_t(i + k), next++);
                }
            } else if (op == 2) {
                // The range runs from -1 to the count, so it covers an invalid index on both sides
                // of the cells.
                int32_t i = int32_t(rng() % (u + 2)) - 1;
                void* c = zu_xarray_insertcelldebug(x, i, F, __LINE__);
                // On a free list the index must name an existing cell unless the list is empty; an
                // array also takes the index just past the end.
                bool ok = kind == 2 ? (u == 0 || (i >= 0 && i < u)) : (i >= 0 && i <= u);
                ASSERT_EQ(c != nullptr, ok) << kind << " " << i << " " << u;
                // An empty free list accepts even -1, and the new cell is then at position 0, so
                // the model must not use the index as it is.
                if (ok) put(c, size_t(u == 0 ? 0 : i), next++);
            } else if (op == 3 && u > 0) {
                int32_t i = int32_t(rng() % u);
                bool after = rng() % 2;
                void* cur = zu_xarray_getcell(x, i, 0);
                void* c = after ? zu_xarray_insertnextcurrentcelldebug(x, cur, F, __LINE__)
                                : zu_xarray_insertlastcurrentcelldebug(x, cur, F, __LINE__);
                ASSERT_NE(c, nullptr);
                put(c, size_t(i + (after ? 1 : 0)), next++);
            } else if (op == 4) {
                void* c = zu_xarray_insertcellenddebug(x, F, __LINE__);
                put(c, size_t(u), next++);
            } else if (op == 5 || op == 6) {
                int32_t i = int32_t(rng() % (u + 1));
                int32_t n = int32_t(rng() % 5);
                zu_xarray_deleteblockdebug(x, i, n, F, __LINE__);
                // A range that runs past the end is ignored as a whole, not cut short: with 3
                // cells, deleting 2 from index 2 changes nothing.
                if (n >= 1 && i + n <= u) {
                    model.erase(model.begin() + i, model.begin() + i + n);
                    where.erase(where.begin() + i, where.begin() + i + n);
                }
            } else if (op == 7 && u > 0) {
                int32_t i = int32_t(rng() % u);
                zu_xarray_deletecurrentcelldebug(x, zu_xarray_getcell(x, i, 0), F, __LINE__);
                model.erase(model.begin() + i);
                where.erase(where.begin() + i);
            } else if (op == 8) {
                if (rng() % 20 == 0) {
                    zu_xarray_deletealldebug(x, F, __LINE__);
                    model.clear();
                    where.clear();
                } else {
                    zu_xarray_deletecellenddebug(x, F, __LINE__);
                    if (u > 0) model.pop_back(), where.pop_back();
                }
                // Purging may release unused memory but must not change the cells, so the model is
                // not touched.
                if (rng() % 10 == 0) zu_xarray_purgedebug(x, F, __LINE__);
            }
            if (step % 250 == 249) {
                // A copy holds the same cells; a sort orders values, moving
                // contents only (free-list addresses stay with their positions).
                zu_txarray* c = zu_xarray_copydebug(x, F, __LINE__);
                ASSERT_EQ(zu_xarray_getnbcell(c), int32_t(model.size()));
                for (int32_t i = 0; i < int32_t(model.size()); ++i) ASSERT_EQ(zu_xarray_getcellint(c, i, 0), model[i]);
                zu_xarray_freedebug(c, F, __LINE__);
                std::vector<uint8_t> buf(size_t(zu_xarray_getsize(x)));
                zu_xarray_sort(x, greater_first_int, buf.data(), nullptr);
                // The values come from a running counter and are distinct, so an unstable sort
                // gives the same order. The address list is left alone, because sorting does not
                // move free-list cells.
                std::sort(model.begin(), model.end());
            }
            // Check the whole record against the model.
            ASSERT_EQ(zu_xarray_getnbcell(x), int32_t(model.size())) << kind << " step " << step;
            int32_t k = 0;
            // Following the next links checks the chain itself; the count afterwards catches a
            // walk that ends too soon.
            for (void* c = zu_xarray_getcellfirst(x, 0); c; c = zu_xarray_getnextcell(x, c), ++k) {
                ASSERT_LT(k, int32_t(model.size()));
                auto* p = static_cast<int32_t*>(c);
                ASSERT_EQ(p[0], model[k]) << kind << " step " << step << " cell " << k;
                ASSERT_EQ(p[1], ~model[k]);
                ASSERT_EQ(p[2], model[k] * 7);
                if (kind == 2) { ASSERT_EQ(c, where[k]) << "free-list cell moved"; }
            }
            ASSERT_EQ(k, int32_t(model.size()));
            // Spare room must always carry the fill pattern. Kind 0 must also respect the slack
            // cap, which does not apply to kind 1.
            if (kind < 2) {
                int32_t spare = x->nbcellmax - x->nbcell;
                ASSERT_GE(spare, 0);
                if (kind == 0) { ASSERT_LE(spare, kXarraySlackCap); }
                if (spare > 0) { ASSERT_TRUE(all_fill(static_cast<uint8_t*>(x->data) + size_t(x->nbcell) * size, size_t(spare) * size)); }
                if (kind == 0 && model.empty() && spare == 0) { ASSERT_EQ(x->data, nullptr); }
            } else {
                // This run adds no extra references, so the record's count must equal the number
                // of cells; a difference means an insertion or deletion lost track.
                ASSERT_EQ(zu_xarray_getref(x), int32_t(model.size()));
            }
        }
        // The owner's delete callback runs once when the record goes.
        int owner = 0;
        zu_xarray_setparentclass(x, &owner, on_delete);
        g_deleted = 0;
        zu_xarray_freedebug(x, F, __LINE__);
        // The record is gone, so the pointer is cleared to keep the Rec destructor from freeing it
        // again.
        x.x = nullptr;
        EXPECT_EQ(g_deleted, 1);
    }
}

// --- handle class and typed lists ---

namespace {
int32_t g_destroyed;
// Counts destructor calls, temporaries included, so a test has to reset the counter after it has
// filled a list.
struct Counted {
    int32_t value;
    ~Counted() { ++g_destroyed; }
};

// Takes the place of the handle's usual callback: it counts the call and still passes the handle
// on to deleteclass, so that the handle is released.
template <class T>
void count_and_delete(void* handle)
{
    ++g_deleted;
    zu_xarraytemplate<T>::deleteclass(handle);
}
}  // namespace

TEST_F(XarrayTest, TypedListOverAnArray)
{
    auto* list = new zu_xarraytemplate<Counted>;
    ASSERT_NE(list->ptr, nullptr);
    EXPECT_EQ(list->gettype(), 0u);
    // The record names the handle as its owner, and that link lets freeing the record delete the
    // handle as well. The test therefore needs no delete of its own.
    EXPECT_EQ(zu_xarray_getparentclass(list->ptr), list);
    for (int32_t i = 0; i < 5; ++i) {
        Counted c{i * 10};
        list->add(c);
    }
    // Each local value in the loop was destroyed at the end of its pass, so counting starts here,
    // after the list is filled.
    g_destroyed = 0;
    EXPECT_EQ(list->getnbcell(), 5);
    EXPECT_EQ((*list)[4]->value, 40);  // appended: last is last
    EXPECT_EQ((*list)[5], nullptr);
    list->remove(1);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ((*list)[1]->value, 20);
    list->removeall();
    // One destruction came from remove and four from the cells that were left.
    EXPECT_EQ(g_destroyed, 5);
    EXPECT_EQ(list->getnbcell(), 0);

    // free releases record and handle, calling the delete callback once.
    zu_xarray_setparentclass(list->ptr, list, count_and_delete<Counted>);
    g_deleted = 0;
    list->free();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(XarrayTest, TypedListOverAFreeListPutsValuesFirst)
{
    auto* list = new zu_xarraytemplate<int32_t>;
    zu_txarray* arr = list->ptr;
    // The old record must lose its owner before it is freed; otherwise its callback would delete
    // the handle while the test is still using it.
    zu_xarray_setparentclass(arr, nullptr, nullptr);
    zu_xarray_freedebug(arr, F, __LINE__);
    list->ptr = zu_xarray_newfreelistdebug(sizeof(int32_t), F, __LINE__);
    // The replacement record needs the same owner and callback as the first, or list->free would
    // leave the handle behind.
    zu_xarray_setparentclass(list->ptr, list, zu_xarraytemplate<int32_t>::deleteclass);
    for (int32_t v : {1, 2, 3}) list->add(v);
    // On a free list add inserts at the front, so 1, 2, 3 is read back as 3, 2, 1, and
    // deletecellend then removes the 1.
    EXPECT_EQ(*(*list)[0], 3);
    EXPECT_EQ(*(*list)[2], 1);
    list->deletecellend();
    EXPECT_EQ(list->getnbcell(), 2);
    list->free();
}
