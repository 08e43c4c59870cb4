// Scene and object records: lifecycle, accessors, attributes and flags, and
// the table of the records' host differences.
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_field.h"
#include "host/host_config.h"
#include "zu_driverbackend.h"
#include "zu_math.h"

namespace {

// Pins down the behaviour of scene and object records through their public functions, reading the
// raw fields where the layout or a flag bit matters. A test typically takes a scene from scene(),
// adds objects with object(), calls a setter and compares both the getter and the stored value.
// Null records and out-of-range values are tried beside ordinary ones. The destruction test also
// registers the two callbacks below, whose shared log shows the order in which parents are told.
class Scn3dRecordTest : public Scn3dTest {};

// Shared by both callbacks and not reset between tests, so a test that compares it must clear it
// first.
std::vector<std::string> recordcalls;
// The pointer is only printed as a number and not dereferenced, so a test can pass a small
// integer: 7 is logged as "scene:7".
void recordscenefacade(void* f) { recordcalls.push_back("scene:" + std::to_string(reinterpret_cast<uintptr_t>(f))); }
void recordfacade(void* f) { recordcalls.push_back("object:" + std::to_string(reinterpret_cast<uintptr_t>(f))); }

// ---------------------------------------------------------------- host differences

TEST_F(Scn3dRecordTest, HostDifferencesOfTheRecords)
{
    zu_tscn3d* s = scene();
    // Standard layout, the name first: getname answers the record itself.
    static_assert(std::is_standard_layout_v<zu_tscn3d> && std::is_standard_layout_v<zu_tobj3d>);
    static_assert(offsetof(zu_tscn3d, name) == 0 && offsetof(zu_tobj3d, name) == 0);
    EXPECT_EQ(static_cast<void*>(zu_scn3d_getname(s)), static_cast<void*>(s));
    // The corner row: unsigned point index, u[4] followed by v[4].
    static_assert(std::is_same_v<decltype(zu_tobj3dpointface::point), uint32_t>);
    static_assert(offsetof(zu_tobj3dpointface, v) == offsetof(zu_tobj3dpointface, u) + 4 * sizeof(float));
    // The anim counter copy is unsigned, as the scene counter.
    static_assert(std::is_same_v<decltype(zu_tobj3d::animcounter), uint32_t>);
    static_assert(std::is_same_v<decltype(zu_tscn3d::counter), uint32_t>);
    // Octree cells and the driver's handles are pointer-wide.
    static_assert(sizeof(zu_toctreecell::pointer) == sizeof(void*));
    static_assert(sizeof(zu_tscn3d::staticgeom) == sizeof(void*) && sizeof(zu_tscn3d::dynamicgeom) == sizeof(void*));
    int32_t handle = 0;
    zu_scn3d_setstaticgeomhandle(s, &handle);
    zu_scn3d_setdynamicgeomhandle(s, &recordcalls);
    EXPECT_EQ(zu_scn3d_getstaticgeomhandle(s), &handle);
    EXPECT_EQ(zu_scn3d_getdynamicgeomhandle(s), &recordcalls);
    // Bits the renderer reads: fast geometry, level of detail, displayed.
    zu_tobj3d* o = object(s, "o");
    zu_obj3d_setfastgeom(o);
    // The whole word can be compared because a fresh object starts with flag 0; the
    // level-of-detail check below must mask, since this bit is still set by then.
    EXPECT_EQ(o->flag, 0x800000u);
    zu_obj3d_setlod(o, 1);
    EXPECT_EQ(o->flag & 0x200u, 0x200u);
    o->flag |= 0x20000;
    EXPECT_EQ(zu_obj3d_isdisplay(o), 1);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(Scn3dRecordTest, ReferencesAndDestructionOrder)
{
    zu_tscn3d* s = zu_scn3d_new();
    // The count holds extra references only: it starts at 0, addref makes it 1, the first free
    // takes it back to 0 and returns the scene, and the next free destroys it.
    EXPECT_EQ(zu_scn3d_getref(s), 0);
    EXPECT_EQ(zu_scn3d_addref(s), 1);
    EXPECT_EQ(zu_scn3d_free(s), s);  // lives on
    EXPECT_EQ(zu_scn3d_getref(s), 0);
    recordcalls.clear();
    object(s, "a");
    object(s, "b");
    // Indexing the scene's array after both inserts avoids relying on the first object staying at
    // its address when the second is added.
    zu_obj3d_setparentclass(&s->obj3d[0], reinterpret_cast<void*>(11), recordfacade);
    zu_obj3d_setparentclass(&s->obj3d[1], reinterpret_cast<void*>(12), recordfacade);
    // The matrix and the field tree give destruction further owned blocks to release, beyond the
    // records themselves.
    zu_obj3d_insertcustommatrix(&s->obj3d[0]);
    zu_scn3d_setfield(s, zu_field_new());
    zu_scn3d_setparentclass(s, reinterpret_cast<void*>(7), recordscenefacade);
    zu_scn3d_free(s);  // destroyed: the sanitizers see every block released
    // Objects report in index order and the scene last.
    EXPECT_EQ(recordcalls, (std::vector<std::string>{"object:11", "object:12", "scene:7"}));
    EXPECT_EQ(zu_scn3d_free(nullptr), nullptr);
    zu_scn3d_free(zu_scn3d_new());  // an empty scene
}

TEST_F(Scn3dRecordTest, SetFieldReleasesThePreviousTree)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "o");
    // Arena size less what can still be allocated gives the memory in use, so equal readings at
    // two points mean that everything taken in between was given back.
    const uint64_t before = host::config().arena1Size - zu_driver_memgetallocatable(16);
    zu_tfield* a = zu_field_new();
    zu_scn3d_setfield(s, a);
    const uint64_t one = host::config().arena1Size - zu_driver_memgetallocatable(16);
    zu_tfield* b = zu_field_new();
    // Setting the tree already held must not release it, or the scene would keep a dangling
    // pointer.
    zu_scn3d_setfield(s, a);  // the same tree stays
    EXPECT_EQ(zu_scn3d_getfield(s), a);
    zu_scn3d_setfield(s, b);  // a released
    EXPECT_EQ(zu_scn3d_getfield(s), b);
    // Both trees are new and empty, so holding only b costs what holding only a did; a higher
    // reading would mean a was leaked.
    EXPECT_EQ(host::config().arena1Size - zu_driver_memgetallocatable(16), one);
    zu_scn3d_setfield(s, nullptr);
    EXPECT_EQ(host::config().arena1Size - zu_driver_memgetallocatable(16), before);
    zu_tfield* c = zu_field_new();
    zu_obj3d_setfield(o, c);
    zu_obj3d_setfield(o, c);
    zu_obj3d_setfield(o, zu_field_new());
    // The replacement is allocated as the call's argument, while c is still held, so it cannot
    // happen to get c's address.
    EXPECT_NE(zu_obj3d_getfield(o), c);
    zu_obj3d_setfield(o, nullptr);
    EXPECT_EQ(zu_obj3d_getfield(o), nullptr);
}

// ---------------------------------------------------------------- scene accessors

TEST_F(Scn3dRecordTest, SceneAccessors)
{
    zu_tscn3d* s = scene();
    // setflag leaves the hierarchy bit as it was, whichever way the argument has it: 0 keeps 0x1,
    // 0x1c gives 0x1d, and with the bit clear 0x3 stores only 0x2.
    s->flag = ZU_SCN3D_HIERARCHY;
    zu_scn3d_setflag(s, 0);
    EXPECT_EQ(zu_scn3d_getflag(s), 0x1u);
    zu_scn3d_setflag(s, 0x1c);
    EXPECT_EQ(zu_scn3d_getflag(s), 0x1du);
    s->flag = 0;
    zu_scn3d_setflag(s, 0x3);
    EXPECT_EQ(zu_scn3d_getflag(s), 0x2u);

    zu_scn3d_setcameraspeed(s, 3);
    zu_scn3d_setcameracount(s, 2);
    // Speeds are 16.16 fixed point and both directions round down: 2 x 65536 / 3 = 43690, and back
    // 43690 x 3 / 65536 = 1, so a count set as 2 reads as 1.
    EXPECT_EQ(zu_scn3d_getcount(s), 43690u);
    EXPECT_EQ(zu_scn3d_getcameracount(s), 1u);
    // A zero speed cannot be divided by; the scene counter becomes 0 instead.
    zu_scn3d_setmorphspeed(s, 0);
    zu_scn3d_setmorphcount(s, 5);
    EXPECT_EQ(zu_scn3d_getcount(s), 0u);
    zu_scn3d_setcount(s, 0xffffffffu);
    zu_scn3d_addcount(s, 2);  // wraps
    EXPECT_EQ(zu_scn3d_getcount(s), 1u);
    zu_scn3d_setquaternspeed(s, 0x10000);
    zu_scn3d_setcount(s, 0x30000);
    EXPECT_EQ(zu_scn3d_getquaterncount(s), 0u);  // 0x30000 x 0x10000 wraps to 0
    // At speed 0x10000, which is 1.0, the counter and the quaternion count are equal.
    zu_scn3d_setquaterncount(s, 7);
    EXPECT_EQ(zu_scn3d_getcount(s), 7u);

    std::string longname(600, 'n');
    zu_scn3d_setname(s, longname.c_str());
    EXPECT_EQ(std::strlen(zu_scn3d_getname(s)), 511u);
    EXPECT_EQ(zu_scn3d_getmatrix1(s), &s->cameramatrix);
    EXPECT_EQ(zu_scn3d_getmatrix2(s), &s->scenematrix);
    EXPECT_EQ(zu_scn3d_getgeom(nullptr), nullptr);
}

// ---------------------------------------------------------------- objects

TEST_F(Scn3dRecordTest, AFreshObjectAndItsName)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "fresh");
    EXPECT_EQ(o->nbpoint, 0);
    EXPECT_EQ(o->nbface, 0);
    EXPECT_EQ(o->nbquaternkey, 0);
    EXPECT_EQ(o->flag, 0u);
    EXPECT_EQ(o->collisionid, 0u);
    EXPECT_EQ(o->zlimit, 0);
    EXPECT_EQ(o->parent, -1);
    EXPECT_EQ(o->scene, s);
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");

    const std::string name63(63, 'a');
    // Inputs of 63, 64 and 563 characters cover the exact fit, one too many and far too many; all
    // must store the same 63.
    for (const std::string& in : {name63, name63 + "b", name63 + std::string(500, 'c')}) {
        zu_obj3d_setname(o, in.c_str());
        EXPECT_EQ(std::string(zu_obj3d_getname(o)), name63);
    }
    zu_obj3d_setname(o, nullptr);
    EXPECT_STREQ(zu_obj3d_getname(o), "");
    EXPECT_EQ(zu_obj3d_getname(nullptr), nullptr);
}

TEST_F(Scn3dRecordTest, AttributesAndCustomMatrix)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "o");
    // Limits of 16 or less, negatives included, are stored as 0, so 17 is the smallest that is
    // kept.
    const struct {
        int32_t in, stored;
    } zlimits[] = {{16, 0}, {17, 17}, {-5, 0}, {0, 0}, {100000, 100000}};
    for (const auto& c : zlimits) {
        zu_obj3d_setzlimit(o, c.in);
        EXPECT_EQ(zu_obj3d_getzlimit(o), c.stored) << c.in;
    }
    zu_obj3d_insertcustommatrix(o);
    zu_tmatrix* m = zu_obj3d_getcustommatrix(o);
    ASSERT_NE(m, nullptr);
    // A new custom matrix is all zeros, not an identity.
    for (float v : m->m) EXPECT_EQ(v, 0.0f);
    // A marker value: the second insert must neither replace the matrix nor clear it.
    m->m[4] = 5.0f;
    zu_obj3d_insertcustommatrix(o);
    EXPECT_EQ(zu_obj3d_getcustommatrix(o), m);
    EXPECT_EQ(m->m[4], 5.0f);
    zu_obj3d_deletecustommatrix(o);
    EXPECT_EQ(zu_obj3d_getcustommatrix(o), nullptr);
    zu_obj3d_deletecustommatrix(o);

    zu_obj3d_setcollisionid(o, 0x80000001u);
    EXPECT_EQ(zu_obj3d_getcollisionid(o), 0x80000001u);
    // Starting from 1 shows that a null object makes getpos write zeros rather than leave the
    // outputs alone.
    float x = 1, y = 1, z = 1;
    zu_obj3d_getpos(nullptr, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    EXPECT_EQ(zu_obj3d_getsphere(nullptr), 0.0f);
}

TEST_F(Scn3dRecordTest, FlagOperationsTouchTheirBitOnly)
{
    using T = int32_t (*)(zu_tobj3d*);
    using F = void (*)(zu_tobj3d*);
    const struct {
        uint32_t bit;
        T test;
        F set, clear;
    } rows[] = {
        {0x1, zu_obj3d_issprite, zu_obj3d_setsprite, zu_obj3d_resetsprite},
        {0x2, zu_obj3d_ishided, zu_obj3d_hide, zu_obj3d_unhide},
        {0x8, zu_obj3d_getenvlight, zu_obj3d_setenvlight, zu_obj3d_unsetenvlight},
        {0x10, zu_obj3d_getenvmap, zu_obj3d_setenvmap, zu_obj3d_unsetenvmap},
        {0x20, zu_obj3d_getrefmap, zu_obj3d_setrefmap, zu_obj3d_unsetrefmap},
        {0x40, zu_obj3d_getabsmap, zu_obj3d_setabsmap, zu_obj3d_unsetabsmap},
        {0x80, zu_obj3d_getsmoothlight, zu_obj3d_setsmoothlight, zu_obj3d_unsetsmoothlight},
        {0x100, zu_obj3d_getsimplelight, zu_obj3d_setsimplelight, zu_obj3d_unsetsimplelight},
        {0x800, zu_obj3d_getembossbumpmap, zu_obj3d_setembossbumpmap, zu_obj3d_unsetembossbumpmap},
        {0x200000, zu_obj3d_isstaticgeom, zu_obj3d_setstaticgeom, zu_obj3d_unsetstaticgeom},
        {0x400000, zu_obj3d_isdynamicgeom, zu_obj3d_setdynamicgeom, zu_obj3d_unsetdynamicgeom},
        {0x800000, zu_obj3d_isfastgeom, zu_obj3d_setfastgeom, zu_obj3d_unsetfastgeom},
        {0x80000000u, zu_obj3d_ismarker, zu_obj3d_setmarker, zu_obj3d_resetmarker},
    };
    zu_tobj3d* o = object(scene(), "o");
    // An empty word exposes a setter that turns on extra bits, a full one a clearer that removes
    // too many: clearing 0x8 from 0xffffffff must leave 0xfffffff7.
    for (uint32_t others : {0u, 0xffffffffu}) {
        for (const auto& r : rows) {
            o->flag = others;
            r.set(o);
            EXPECT_EQ(o->flag, others | r.bit);
            // Testers answer exactly 1, not the masked bit, which for 0x80000000 would be negative
            // as an int32_t.
            EXPECT_EQ(r.test(o), 1);
            r.clear(o);
            EXPECT_EQ(o->flag, others & ~r.bit);
            EXPECT_EQ(r.test(o), 0);
            EXPECT_EQ(r.test(nullptr), 0);
            r.set(nullptr);
        }
    }
    o->flag = 0;
    zu_obj3d_setforcenormal(o, 0);
    // The flag reads 1 although 0 was passed, unlike setlod and setdynamic below, where 0 clears.
    EXPECT_EQ(zu_obj3d_getforcenormal(o), 1);
    // Any nonzero value, even a negative one, turns the flag on; 0 comes last so that it has a set
    // bit to clear.
    for (int32_t on : {1, -7, 0}) {
        zu_obj3d_setlod(o, on);
        EXPECT_EQ(zu_obj3d_getlod(o), on ? 1 : 0);
        zu_obj3d_setdynamic(o, on);
        EXPECT_EQ(zu_obj3d_getdynamic(o), on ? 1 : 0);
    }
    const T frame[] = {zu_obj3d_isdisplay, zu_obj3d_isdynamiclightset, zu_obj3d_isresetdynamiclightset,
                       zu_obj3d_isdynamicuvset};
    const uint32_t bits[] = {0x20000, 0x40000, 0x80000, 0x100000};
    for (int32_t i = 0; i < 4; ++i) {
        o->flag = bits[i];
        EXPECT_EQ(frame[i](o), 1);
        // With every bit but its own set, a tester that looked at a neighbouring bit would answer
        // 1.
        o->flag = ~bits[i];
        EXPECT_EQ(frame[i](o), 0);
    }
}

TEST_F(Scn3dRecordTest, ObjectBoxTakesTheMorphPoints)
{
    zu_tobj3d* o = object(scene(), "o");
    float b[6];
    zu_obj3d_calculatebox(o, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    // An object without points gives a box of zeros, not leftover search limits.
    for (float v : b) EXPECT_EQ(v, 0.0f);
    o->posx = 10;
    zu_obj3d_insertpoint(o, 1, 2, 3);
    zu_obj3d_insertpoint(o, -1, 0, 1);
    const float morph[6] = {5, 2, 3, -1, -4, 1};
    // Two points of 12 bytes, three floats each: one morph target holding a position for each of
    // the object's two points.
    zu_array_copydebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12, 2, morph, "test", __LINE__);
    o->nbmorph = 1;
    zu_obj3d_calculatebox(o, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    // Order is min and max of x, then y, then z, with the object's position added. x runs from -1
    // + 10 = 9 to 5 + 10 = 15, where the base points alone would stop at 11; the low y of -4 also
    // comes from the morph points.
    const float want[6] = {9, 15, -4, 2, 1, 3};
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(b[k], want[k]) << k;
}

}  // namespace
