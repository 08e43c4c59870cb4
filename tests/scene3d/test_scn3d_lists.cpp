// A scene's material list, object list, bounds and object forest: the
// renumbering of what refers to rows by index.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_field.h"
#include "host/host_config.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_render.h"

namespace {

// Edits small hand-built scenes and checks that indices naming a material or object row still name
// the right one after rows are inserted, deleted, purged, linked or sorted. The fixture helpers
// copy raw arrays into vectors, so a whole list is compared in one assertion. Rows are read again
// through the scene after an edit, because their positions shift. The callbacks write into one
// shared list, which a test clears just before the call it watches. Further tests cover bounds,
// faces built from the immediate polygon, hierarchical animation keys and the memory a deletion
// gives back.
class Scn3dListTest : public Scn3dTest {
protected:
    static zu_tbitmap* bitmap(const char* name) { return zu_bitmap_create(name, 8, 8, 24); }
    static std::vector<int32_t> slots(const zu_tobj3d* o, int32_t f)
    {
        return {o->face[f].material[0], o->face[f].material[1], o->face[f].material[2], o->face[f].material[3]};
    }
    // A pair of pointers cannot be two int32_t elements, so the braces select the range
    // constructor and copy the list. A count of zero gives an empty vector.
    static std::vector<int32_t> roots(const zu_tscn3d* s) { return {s->root, s->root + s->nbroot}; }
    static std::vector<int32_t> children(const zu_tobj3d* o) { return {o->child, o->child + o->nbchild}; }
    static std::vector<std::string> names(const zu_tscn3d* s)
    {
        std::vector<std::string> n;
        for (int32_t i = 0; i < s->nbobj3d; ++i) n.emplace_back(s->obj3d[i].name);
        return n;
    }
};

// Tags received by the two callbacks below, in call order. A tag is a small integer stored in the
// facade pointer, so it may be cast back but must not be dereferenced.
std::vector<int32_t> listdropped;
void listmaterialfacade(void* f, zu_tmaterial3d*) { listdropped.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(f))); }
void listfacade(void* f) { listdropped.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(f))); }

// ---------------------------------------------------------------- materials

TEST_F(Scn3dListTest, InsertMatchesNamesWithoutCase)
{
    zu_tscn3d* s = scene();
    EXPECT_EQ(zu_scn3d_insertmaterial3d(s, bitmap("Wall"), 1), 0);
    EXPECT_EQ(zu_scn3d_insertmaterial3d(s, bitmap("floor"), 1), 1);
    // The facade sits on row 1 while the next insertion matches row 0. The single tag 5 expected
    // below therefore shows that changing one row's bitmap also calls back the facade of another
    // row.
    zu_material3d_setparentclass(&s->material[1], reinterpret_cast<void*>(5), listmaterialfacade);
    listdropped.clear();
    zu_tbitmap* again = bitmap("WALL");
    EXPECT_EQ(zu_scn3d_insertmaterial3d(s, again, 0), 0);  // the old bitmap released
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(s), 2);
    EXPECT_EQ(s->material[0].bitmap, again);
    EXPECT_EQ(zu_material3d_getcompression(&s->material[0]), 0);
    EXPECT_EQ(listdropped, std::vector<int32_t>{5});
    EXPECT_EQ(zu_scn3d_insertmaterial3d(nullptr, bitmap("x"), 1), 0);  // released
    // A refused insertion returns 0, which is also the index of the first row, so the return value
    // alone does not reveal the refusal.
    EXPECT_EQ(zu_scn3d_insertmaterial3d(s, nullptr, 1), 0);
    EXPECT_EQ(zu_scn3d_getnamedmaterial3d(s, "FLOOR"), &s->material[1]);
    EXPECT_EQ(zu_scn3d_getnamedmaterial3d(s, "ceiling"), nullptr);
    EXPECT_EQ(zu_scn3d_getmaterial3dindex(s, &s->material[1]), 1);
    // Valid indices are 0 and 1 here; an index equal to the count already gives null.
    EXPECT_EQ(zu_scn3d_getindexedmaterial3d(s, 2), nullptr);
    zu_scn3d_replacematerial3d(s, bitmap("stone"), 1);
    EXPECT_STREQ(s->material[1].bitmap->name, "stone");
    zu_scn3d_replacematerial3d(s, bitmap("lost"), 7);  // released
}

TEST_F(Scn3dListTest, DeleteAndPurgeRenumberFacesAndFrameLinks)
{
    // Slots above the deleted row drop by one, so 2 becomes 1. A slot on deleted row 0 stays 0 and
    // thereby names the former row 1. The purge keeps the used rows 0 and 2 of four, so slot 2
    // becomes 1. That case must stay last, because the checks after the loop read the scene
    // created last.
    const struct {
        const char* what;
        int32_t count;
        std::vector<int32_t> faceslots;
        bool purge;
        int32_t deleted;
        std::vector<int32_t> after;
        int32_t count_after;
    } cases[] = {
        {"delete 0 of 3 (face on 0)", 3, {0, 0, 0, 0}, false, 0, {0, 0, 0, 0}, 2},
        {"delete 0 of 3 (face on 1)", 3, {1, 1, 1, 1}, false, 0, {0, 0, 0, 0}, 2},
        {"delete 0 of 3 (face on 2)", 3, {2, 2, 2, 2}, false, 0, {1, 1, 1, 1}, 2},
        {"purge 2, 0, 0, 0 of 4", 4, {2, 0, 0, 0}, true, -1, {1, 0, 0, 0}, 2},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        for (int32_t i = 0; i < c.count; ++i) zu_scn3d_insertmaterial3d(s, bitmap(("m" + std::to_string(i)).c_str()), 1);
        zu_tobj3d* o = object(s, "o", 3);
        zu_obj3d_insertface(o, 0, 1, 2);
        // All four slots are overwritten, so the expected result does not depend on what a new
        // face starts with.
        for (int32_t k = 0; k < 4; ++k) o->face[0].material[k] = c.faceslots[static_cast<size_t>(k)];
        if (c.purge)
            zu_scn3d_purgematerial3d(s);
        else
            zu_scn3d_deletematerial3d(s, c.deleted);
        EXPECT_EQ(slots(o, 0), c.after) << c.what;
        EXPECT_EQ(s->nbmaterial, c.count_after) << c.what;
    }
    // Purging keeps materials 0 and 2 (named m0 and m2).
    zu_tscn3d* s = scenes.back();
    EXPECT_STREQ(s->material[0].bitmap->name, "m0");
    EXPECT_STREQ(s->material[1].bitmap->name, "m2");

    // Animated frames no face uses are kept; their next-frame links follow
    // the rows, and a link to a deleted row becomes -1.
    zu_tscn3d* a = scene();
    for (int32_t i = 0; i < 5; ++i) zu_scn3d_insertmaterial3d(a, bitmap(("f" + std::to_string(i)).c_str()), 1);
    for (int32_t i : {1, 3, 4}) zu_material3d_setanimationtypetexture(&a->material[i]);
    // The three animated rows form a ring, 1 to 3 to 4 and back to 1. Once rows 0 and 2 are gone
    // they sit at 0, 1 and 2, so the ring must read 1, 2, 0.
    a->material[1].nextframe = 3;
    a->material[3].nextframe = 4;
    a->material[4].nextframe = 1;
    // Row 0 is not animated, so its link to row 2 protects neither of them from the purge.
    a->material[0].nextframe = 2;
    zu_scn3d_purgematerial3d(a);  // 0 and 2 go (no face)
    ASSERT_EQ(a->nbmaterial, 3);
    EXPECT_EQ(a->material[0].nextframe, 1);  // f1 -> f3
    EXPECT_EQ(a->material[1].nextframe, 2);  // f3 -> f4
    EXPECT_EQ(a->material[2].nextframe, 0);  // f4 -> f1
    // Removes f3 from the middle of the ring. f1 pointed at it and gets -1, while f4 moves down to
    // row 1 and its link to row 0 needs no change.
    zu_scn3d_deletematerial3d(a, 1);
    EXPECT_EQ(a->material[0].nextframe, -1);
    EXPECT_EQ(a->material[1].nextframe, 0);
}

// ---------------------------------------------------------------- objects and bounds

TEST_F(Scn3dListTest, InsertAndDeleteObjectsRenumber)
{
    zu_tscn3d* s = scene();
    object(s, "a");
    object(s, "b");
    EXPECT_EQ(roots(s), (std::vector<int32_t>{0, 1}));
    object(s, "c");
    // Makes the chain a, b, c, so that deleting the middle object has to hand c over to a as well
    // as move c from row 2 to row 1.
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_linkobj3d(s, 2, 1);
    for (int32_t i = 0; i < 3; ++i)
        zu_obj3d_setparentclass(&s->obj3d[i], reinterpret_cast<void*>(static_cast<intptr_t>(10 + i)), listfacade);
    zu_obj3d_insertcustommatrix(&s->obj3d[1]);  // released with the object
    listdropped.clear();
    zu_scn3d_deleteobj3d(s, 1);
    // One deletion is expected to make three callbacks. Only their number is checked, which leaves
    // the order of the tags 10, 11 and 12 open.
    EXPECT_EQ(listdropped.size(), 3u);
    EXPECT_EQ(names(s), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(roots(s), std::vector<int32_t>{0});
    EXPECT_EQ(children(&s->obj3d[0]), std::vector<int32_t>{1});
    EXPECT_EQ(s->obj3d[1].parent, 0);
    EXPECT_EQ(forestfault(s), "");

    // Deleting a root lowers the greater roots; the last object empties both lists.
    zu_tscn3d* t = scene();
    for (const char* n : {"r0", "r1", "r2"}) object(t, n);
    zu_scn3d_deleteobj3d(t, 0);
    EXPECT_EQ(roots(t), (std::vector<int32_t>{0, 1}));
    // Only two rows remain, so index 5 is out of range and must change nothing; the two deletions
    // after it then empty the scene exactly.
    zu_scn3d_deleteobj3d(t, 5);
    zu_scn3d_deleteobj3d(t, 0);
    zu_scn3d_deleteobj3d(t, 0);
    EXPECT_EQ(t->nbobj3d, 0);
    EXPECT_EQ(t->nbroot, 0);
    EXPECT_EQ(t->obj3d, nullptr);
}

TEST_F(Scn3dListTest, FacesFromTheImmediatePolygon)
{
    zu_tscn3d* s = scene();
    object(s, "o");
    // One value per texture channel. Only the first entries differ from zero, and the second face
    // passes its values as plain arguments instead.
    const int32_t m[4] = {3, 0, 0, 0}, a[4] = {255, 0, 0, 0}, r[4] = {1, 0, 0, 0}, g[4] = {2, 0, 0, 0},
                  b[4] = {3, 0, 0, 0}, rm[4] = {13, 0, 0, 0};
    zu_render_begin(2);
    zu_render_vertex(0, 0, 0, 10, 20, 30);
    zu_render_vertex(1, 0, 0, 10, 20, 30);
    // The vertices remain readable after the abort, and the face insertion takes its corners from
    // this last polygon. That is why the begin, vertex and abort calls must come before it.
    zu_render_abort();
    zu_scn3d_insertobj3dface(s, 0, 1, 0, 1, m, a, r, g, b, rm, 1);  // two vertices: nothing
    EXPECT_EQ(s->obj3d[0].nbface, 0);
    zu_render_begin(2);
    for (int32_t i = 0; i < 4; ++i) {
        zu_render_vertex(static_cast<float>(i), 1, 2, 10.7f, 20, 300);
        // Two calls per vertex fill channel 0 and then channel 1. Vertex 2 thus gets u = 5 * 2 =
        // 10 in channel 0 and v = 8 in channel 1.
        zu_render_mapchannel(5.0f * i, 6);
        zu_render_mapchannel(7, 8);
    }
    zu_render_abort();
    zu_scn3d_insertobj3dface(s, 0, 2, 1, 4, m, a, r, g, b, rm, 1);
    // Uses the same stored polygon a second time. Points are appended rather than shared, so two
    // faces of four corners give 8 points, and the second face starts at corner 4.
    zu_scn3d_insertobj3dsimpleface(s, 0, 0, 1, 2, 255, 1, 2, 3, 7, 0);
    zu_tobj3d* o = &s->obj3d[0];
    ASSERT_EQ(o->nbface, 2);
    EXPECT_EQ(o->nbpoint, 8);
    EXPECT_EQ(o->face[0].flag, 1u);
    EXPECT_EQ(o->face[0].nbcorner, 4);
    EXPECT_EQ(o->face[0].nbchannel, 2);
    EXPECT_EQ(o->face[0].render[0], 13);
    EXPECT_EQ(o->face[1].firstcorner, 4u);
    EXPECT_EQ(o->face[1].material[0], 2);
    EXPECT_EQ(o->corner[2].u[0], 10.0f);
    EXPECT_EQ(o->corner[2].v[1], 8.0f);
    EXPECT_EQ(o->corner[5].point, 5u);
    // Colours are converted to bytes by dropping the fraction, 10.7 to 10, and by keeping the low
    // eight bits, so 300 becomes 44 and is not limited to 255.
    EXPECT_EQ(o->corner[1].baked[1], 10);
    EXPECT_EQ(o->corner[1].lit[3], 300 & 255);
    EXPECT_NE(o->destpoint, nullptr);
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
}

TEST_F(Scn3dListTest, SceneBoxLeavesHiddenObjectsOut)
{
    zu_tscn3d* s = scene();
    // Starting from ones makes it visible that a scene without objects writes zeros to all six
    // outputs.
    float b[6] = {1, 1, 1, 1, 1, 1};
    zu_scn3d_calculatebox(s, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (float v : b) EXPECT_EQ(v, 0.0f);
    zu_scn3d_insertobj3d(s, "a", 10, 0, 0);
    zu_obj3d_insertpoint(&s->obj3d[0], 0, -1, 2);
    // The object stands at x = 10, so its points at 0 and 10 span 10 to 20 in the scene. The y and
    // z ranges stay as given because the other two position values are 0.
    zu_obj3d_insertpoint(&s->obj3d[0], 10, 3, 4);
    zu_scn3d_insertobj3d(s, "hidden", 100, 0, 0);
    zu_obj3d_insertpoint(&s->obj3d[1], 0, 50, 0);
    zu_obj3d_hide(&s->obj3d[1]);
    // A visible object without points must not count either; otherwise its position would pull the
    // minimum x down to -100.
    zu_scn3d_insertobj3d(s, "empty", -100, 0, 0);
    zu_scn3d_calculatebox(s, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    const float want[6] = {10, 20, -1, 3, 2, 4};
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(b[k], want[k]) << k;
    float x, y, z, r;
    // The sphere is centred on the box, (10 + 20) / 2 = 15 and (-1 + 3) / 2 = 1, and its radius is
    // half the diagonal of the sides 10, 4 and 2.
    zu_scn3d_calculatesphere(s, &x, &y, &z, &r);
    EXPECT_EQ(x, 15.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(r, 0.5f * zu_driver_sqrt(100.0f + 16.0f + 4.0f));  // the engine's root
}

// ---------------------------------------------------------------- forest

TEST_F(Scn3dListTest, LinkRefusesCyclesAndMovesChildren)
{
    zu_tscn3d* s = scene();
    for (const char* n : {"a", "b", "c", "d"}) object(s, n);
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_linkobj3d(s, 2, 1);
    zu_scn3d_linkobj3d(s, 0, 2);  // under its own grandchild: refused
    zu_scn3d_linkobj3d(s, 0, 0);
    // Row 9 does not exist. Like the two refused links before it, this one must leave object 0 a
    // root.
    zu_scn3d_linkobj3d(s, 0, 9);
    EXPECT_EQ(s->obj3d[0].parent, -1);
    // The second index is looked for among all ancestors of the first, not just its direct parent.
    // An object is not its own ancestor.
    EXPECT_EQ(zu_scn3d_isparentobj3d(s, 2, 0), 1);
    EXPECT_EQ(zu_scn3d_isparentobj3d(s, 0, 2), 0);
    EXPECT_EQ(zu_scn3d_isparentobj3d(s, 2, 2), 0);
    zu_scn3d_linkobj3d(s, 3, 0);
    zu_scn3d_linkobj3d(s, 2, 0);  // moved to the end of the new parent's list
    EXPECT_EQ(children(&s->obj3d[0]), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(children(&s->obj3d[1]), std::vector<int32_t>{});
    // A parent of -1 detaches the object and appends it to the root list, giving 0 and then 1.
    zu_scn3d_linkobj3d(s, 1, -1);
    EXPECT_EQ(roots(s), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(forestfault(s), "");
    // Parent -1 selects the root list. A position past its end answers 0, while an invalid parent
    // or a negative position answers -1, so callers have to compare against the child count first.
    EXPECT_EQ(zu_scn3d_getobj3dchild(s, -1, 2), 0);
    EXPECT_EQ(zu_scn3d_getobj3dchild(s, -1, 1), 1);
    EXPECT_EQ(zu_scn3d_getobj3dchild(s, -2, 0), -1);
    EXPECT_EQ(zu_scn3d_getobj3dchild(s, 0, -1), -1);
    EXPECT_EQ(zu_scn3d_getobj3dnbchild(s, -1), 2);
    EXPECT_EQ(zu_scn3d_getobj3dnbchild(s, 4), 0);
    EXPECT_EQ(zu_scn3d_getobj3dparent(s, 9), -1);
    zu_tscn3d* other = scene();
    zu_tobj3d* stranger = object(other, "x");
    // An object belonging to another scene also answers 0, the same as the first row.
    EXPECT_EQ(zu_scn3d_getobj3dindex(s, stranger), 0);
    EXPECT_EQ(zu_scn3d_getobj3dindex(s, &s->obj3d[3]), 3);
    EXPECT_EQ(zu_scn3d_getnamedobj3d(s, "C"), &s->obj3d[2]);

    // A damaged forest (a loop of parents): the walks end.
    s->obj3d[1].parent = 2;
    s->obj3d[2].parent = 1;
    // Following parents from object 1 alternates between 1 and 2 and never meets 3, so the walk
    // needs a bound of its own to return.
    EXPECT_EQ(zu_scn3d_isparentobj3d(s, 1, 3), 0);
    int32_t n = 0;
    int32_t* list = zu_scn3d_getpreorder(s, &n);
    // The traversal may list fewer objects than the scene holds, since the loop cannot be reached
    // from a root, but never more than its four rows.
    EXPECT_LE(n, 4);
    zu_scn3d_freepreorder(list);
}

// Takes the position first and the rotation after it with the scalar part last, so a final
// argument of 1 after three zeros means no rotation.
zu_tquaternkey key(float x, float y, float z, float ax, float ay, float az, float aw)
{
    return {x, y, z, ax, ay, az, aw};
}

TEST_F(Scn3dListTest, HalfTurnKeyConversionAndBack)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* p = object(s, "parent");
    zu_tobj3d* c = object(s, "child");
    // Both rows are fetched again once the last object exists, because adding an object may move
    // the array that an earlier pointer refers to.
    p = &s->obj3d[0];
    c = &s->obj3d[1];
    zu_scn3d_linkobj3d(s, 1, 0);
    const zu_tquaternkey pk = key(10, 0, 0, 0, 1, 0, 0);  // half a turn about y
    const zu_tquaternkey ck = key(12, 0, 0, 0, 0, 0, 1);
    zu_array_copydebug(&p->nbquaternkey, reinterpret_cast<void**>(&p->quaternkey), sizeof pk, 1, &pk, "t", __LINE__);
    zu_array_copydebug(&c->nbquaternkey, reinterpret_cast<void**>(&c->quaternkey), sizeof ck, 1, &ck, "t", __LINE__);
    zu_scn3d_hierarchyanim(s, 1);
    EXPECT_EQ(zu_scn3d_isanimhierarchised(s), 1);
    // The child lies 2 beyond its parent, 12 - 10, and undoing the half turn about y flips that
    // offset to -2.
    EXPECT_NEAR(c->quaternkey[0].posx, -2.0f, 1e-5f);
    EXPECT_NEAR(c->quaternkey[0].posy, 0.0f, 1e-5f);
    zu_scn3d_hierarchyanim(s, 1);  // converts once
    EXPECT_NEAR(c->quaternkey[0].posx, -2.0f, 1e-5f);
    zu_scn3d_hierarchyanim(s, 0);
    EXPECT_NEAR(c->quaternkey[0].posx, 12.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so only the size of the scalar
    // part is compared.
    EXPECT_NEAR(std::fabs(c->quaternkey[0].angw), 1.0f, 1e-5f);
    EXPECT_EQ(zu_scn3d_isanimhierarchised(s), 0);
}

TEST_F(Scn3dListTest, FourKeysUnderTwo)
{
    zu_tscn3d* s = scene();
    object(s, "parent");
    object(s, "child");
    zu_tobj3d* p = &s->obj3d[0];
    zu_tobj3d* c = &s->obj3d[1];
    zu_scn3d_linkobj3d(s, 1, 0);
    const zu_tquaternkey pk[2] = {key(1, 0, 0, 0, 0, 0, 1), key(2, 0, 0, 0, 0, 0, 1)};
    const zu_tquaternkey ck[4] = {key(3, 1, 0, 0, 0, 0, 1), key(4, 1, 0, 0, 0, 0, 1), key(5, 1, 0, 0, 0, 0, 1),
                                  key(6, 1, 0, 0, 0, 0, 1)};
    zu_array_copydebug(&p->nbquaternkey, reinterpret_cast<void**>(&p->quaternkey), sizeof pk[0], 2, pk, "t", __LINE__);
    zu_array_copydebug(&c->nbquaternkey, reinterpret_cast<void**>(&c->quaternkey), sizeof ck[0], 4, ck, "t", __LINE__);
    // Keys are paired by index: 3 - 1 = 2 and 4 - 2 = 2. Child keys 2 and 3 have no partner in the
    // parent.
    zu_scn3d_hierarchyquatern(s);
    EXPECT_EQ(c->quaternkey[0].posx, 2.0f);
    EXPECT_EQ(c->quaternkey[1].posx, 2.0f);
    for (int32_t k = 2; k < 4; ++k) {
        // An all-zero parent key: the position stays, the rotation becomes zeros.
        EXPECT_EQ(c->quaternkey[k].posx, 3.0f + k);
        EXPECT_EQ(c->quaternkey[k].posy, 1.0f);
        EXPECT_EQ(std::fabs(c->quaternkey[k].angw) + std::fabs(c->quaternkey[k].angx), 0.0f);
    }
}

TEST_F(Scn3dListTest, SortRenumbersTheForestByName)
{
    zu_tscn3d* s = scene();
    const struct {
        const char* name;
        int32_t material, render;
    } rows[] = {{"two-five", 2, 5}, {"one-nine", 1, 9}, {"empty", -1, -1}, {"one-three", 1, 3}};
    for (const auto& r : rows) {
        zu_tobj3d* o = object(s, r.name, 3);
        // Leaves this object without faces, so it has no material or mode to be sorted by.
        if (r.material < 0) continue;
        zu_obj3d_insertface(o, 0, 1, 2);
        o->face[0].material[0] = r.material;
        o->face[0].render[0] = static_cast<uint8_t>(r.render);
    }
    // Links the rows into one chain, two-five, one-nine, one-three, empty, which differs from the
    // sorted order and so forces parents and child lists to be renumbered.
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_linkobj3d(s, 3, 1);
    zu_scn3d_linkobj3d(s, 2, 3);
    // Describes a parent by name because its index is expected to change during the sort; a root
    // gives "-".
    auto parentname = [&](int32_t i) {
        return s->obj3d[i].parent < 0 ? std::string("-") : std::string(s->obj3d[s->obj3d[i].parent].name);
    };
    std::vector<std::pair<std::string, std::string>> before;
    for (int32_t i = 0; i < s->nbobj3d; ++i) before.emplace_back(s->obj3d[i].name, parentname(i));
    zu_scn3d_sortobj3d(s);
    std::vector<std::pair<std::string, std::string>> after;
    for (int32_t i = 0; i < s->nbobj3d; ++i) after.emplace_back(s->obj3d[i].name, parentname(i));
    // Sorting both lists removes the row order from the comparison, leaving only who is whose
    // parent.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(forestfault(s), "");
    EXPECT_STREQ(s->obj3d[s->root[0]].name, "two-five");
    // The objects with faces end in material and mode order.
    std::vector<std::string> order;
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (s->obj3d[i].nbface) order.emplace_back(s->obj3d[i].name);
    // Material is compared before mode: 1 with 3, 1 with 9, then 2 with 5. Where the object
    // without faces ends up is left open.
    EXPECT_EQ(order, (std::vector<std::string>{"one-three", "one-nine", "two-five"}));
    for (int32_t i = 0; i < s->nbobj3d; ++i) EXPECT_EQ(s->obj3d[i].scene, s);
}

TEST_F(Scn3dListTest, CustomMatrixType)
{
    zu_tscn3d* s = scene();
    const struct {
        int32_t type;
        uint32_t flag;
    } rows[] = {{32, 0x20}, {64, 0x40}, {0, 0}, {96, 0}};
    for (const auto& r : rows) {
        // Starts with both type bits and the unrelated bit 0x1 set. Each call must clear 0x20 and
        // 0x40 before setting its own; 96 names both together, is not accepted as a type and
        // leaves them clear.
        s->flag = 0x61;
        zu_scn3d_setcustommatrixtype(s, r.type);
        EXPECT_EQ(s->flag, 0x1u | r.flag) << r.type;
    }
}

}  // namespace

namespace {

// Bytes the engine's allocator holds now.
uint64_t heldbytes() { return host::config().arena1Size - zu_driver_memgetallocatable(16); }

TEST_F(Scn3dListTest, DeletingAnObjectReleasesItsCustomMatrix)
{
    zu_tscn3d* s = scene();
    object(s, "keep", 3);
    // Taken while one object already exists, so the difference measured later belongs to the
    // second object alone.
    const uint64_t before = heldbytes();
    zu_tobj3d* o = object(s, "lip", 4);
    polygon(o, {0, 1, 2, 3});
    zu_obj3d_insertcustommatrix(o);
    // The object takes over the field, and deleting the object has to free it together with the
    // points, faces and matrix.
    zu_obj3d_setfield(o, zu_field_new());
    // Confirms that the counter sees these allocations; without it the equality below could hold
    // for no reason.
    EXPECT_GT(heldbytes(), before);
    zu_scn3d_deleteobj3d(s, 1);
    EXPECT_EQ(heldbytes(), before);
}

}  // namespace
