// The owner, reference count and delete callback of the shared records that
// keep them (zu_owner.h), one row a record type through the operations its
// module gives: a reference added and released again keeps the record, the
// release below 0 runs the callback once with the owner, the count wraps at
// the top rather than overflowing, and a null record is no record.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_geom.h"
#include "zu_grapheditor.h"
#include "zu_liquid.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_octree_edit.h"
#include "zu_owner.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_physic.h"
#include "zu_player.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_sound.h"
#include "zu_stringarray.h"
#include "zu_testfixture.h"
#include "zu_weapon.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace {

class OwnersTest : public ZuTest {};

std::vector<void*> s_told;
void told(void* owner) { s_told.push_back(owner); }

// One record type's operations, on an untyped record.
struct Row {
    std::string name;
    std::function<void*()> make;
    std::function<void(void*)> release;
    std::function<void(void*)> addref;
    std::function<int32_t(void*)> getref;
    std::function<void(void*, void*)> setparentclass;  // the owner, with told as its callback
    std::function<void*(void*)> getparentclass;
    std::function<int32_t&(void*)> count;
    bool tells = true;  // the release below 0 runs the callback
};

template <class T, class Make, class Release, class Add, class Get, class Set, class Parent>
Row row(const char* name, Make make, Release release, Add addref, Get getref, Set set, Parent parent, bool tells = true)
{
    Row r;
    r.name = name;
    r.make = [make] { return static_cast<void*>(make()); };
    r.release = [release](void* p) { release(static_cast<T*>(p)); };
    r.addref = [addref](void* p) { addref(static_cast<T*>(p)); };
    r.getref = [getref](void* p) { return getref(static_cast<T*>(p)); };
    r.setparentclass = [set](void* p, void* owner) { set(static_cast<T*>(p), owner, &told); };
    r.getparentclass = [parent](void* p) { return parent(static_cast<T*>(p)); };
    r.count = [](void* p) -> int32_t& { return static_cast<T*>(p)->*zu_owner_members<T>::count; };
    r.tells = tells;
    return r;
}

// A record type whose module has no functions of its own for the four
// operations (the script twins bind zu_ownertwins).
template <class T, class C, class Make, class Release>
Row twinrow(const char* name, Make make, Release release)
{
    using Owner = zu_ownertwins<T, C>;
    return row<T>(name, make, release, &Owner::addref, &Owner::getref, &Owner::setparentclass, &Owner::getparentclass);
}

// A module whose functions all carry its name.
#define OWNED(module)                                                                                        \
    row<zu_t##module>(#module, zu_##module##_new, zu_##module##_free, zu_##module##_addref, zu_##module##_getref, \
                      zu_##module##_setparentclass, zu_##module##_getparentclass)

template <class T>
T* zeroed()
{
    return static_cast<T*>(zu_mem_clearallocdebug(sizeof(T), "test_owners", __LINE__));
}

std::vector<Row> rows()
{
    return {
        row<zu_txarray>("xarray", [] { return zu_xarray_newarraydebug(4, "test_owners", __LINE__); },
                        [](zu_txarray* x) { zu_xarray_freedebug(x, "test_owners", __LINE__); }, zu_xarray_addref,
                        zu_xarray_getref, zu_xarray_setparentclass, zu_xarray_getparentclass),
        OWNED(field),
        twinrow<zu_tstringarray, zu_tstringarraydeletecallback>("stringarray", zu_stringarray_new,
                                                                zu_stringarray_free),
        row<zu_tsound>("sound", [] { return zu_sound_create("owned", 22050, 0, 16); }, zu_sound_free, zu_sound_addref,
                       zu_owner_getref<zu_tsound>, zu_sound_setparentclass, zu_sound_getparentclass),
        // The render batch set keeps a callback beside its facade and never
        // calls it.
        row<zu_tgeom>(
            "geom", [] { return zu_geom_create(nullptr); }, zu_geom_free, zu_geom_addref, zu_geom_getref,
            [](zu_tgeom* g, void* owner, void (*callback)(void*)) {
                zu_geom_setparentclass(g, owner, reinterpret_cast<void*>(callback));
            },
            zu_geom_getparentclass, false),
        OWNED(scn3d),
        row<zu_toctree>("octree", zeroed<zu_toctree>, zu_octree_free, zu_octree_addref, zu_octree_getref,
                        zu_octree_setparentclass, zu_octree_getparentclass),
        row<zu_tmodel>("model", zu_model_new, [](zu_tmodel* m) { zu_model_free(m, nullptr); }, zu_model_addref,
                       zu_model_getref, zu_model_setparentclass, zu_model_getparentclass),
        OWNED(path),
        OWNED(pathfind),
        OWNED(physic),
        row<zu_tskin>("skin", zu_skin_new, [](zu_tskin* s) { zu_skin_free(nullptr, s); }, zu_skin_addref,
                      zu_skin_getref, zu_skin_setparentclass, zu_skin_getparentclass),
        row<zu_tworld3d>("world3d", [] { return zu_world3d_new("owned"); }, zu_world3d_free, zu_world3d_addref,
                         zu_world3d_getref, zu_world3d_setparentclass, zu_world3d_getparentclass),
        OWNED(actor),
        OWNED(base),
        OWNED(eventbox),
        OWNED(liquid),
        twinrow<zu_tautomat, zu_tautomatreleasecallback>("automat", zu_automat_new, zu_automat_free),
        twinrow<zu_tweapon, zu_tweaponreleasecallback>("weapon", zu_weapon_new, zu_weapon_free),
        twinrow<zu_tplayer, zu_tplayerreleasecallback>("player", zu_player_new, zu_player_free),
        OWNED(grapheditor),
    };
}

}  // namespace

TEST_F(OwnersTest, EveryRecordCountsReleasesAndTellsItsOwnerOnce)
{
    char owner[] = "owner";
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        s_told.clear();
        void* record = r.make();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(r.getref(record), 0);
        EXPECT_EQ(r.getparentclass(record), nullptr);
        r.setparentclass(record, owner);
        EXPECT_EQ(r.getparentclass(record), owner);

        r.addref(record);
        EXPECT_EQ(r.getref(record), 1);
        r.release(record);  // the other holder remains
        EXPECT_EQ(r.getref(record), 0);
        EXPECT_EQ(r.getparentclass(record), owner);
        EXPECT_TRUE(s_told.empty());

        r.count(record) = INT32_MAX;
        r.addref(record);
        EXPECT_EQ(r.getref(record), INT32_MIN);
        r.count(record) = 0;

        r.release(record);  // the last holder: destroyed
        EXPECT_EQ(s_told, r.tells ? std::vector<void*>{owner} : std::vector<void*>{});

        // A null record is no record.
        r.addref(nullptr);
        EXPECT_EQ(r.getref(nullptr), 0);
        EXPECT_EQ(r.getparentclass(nullptr), nullptr);
        r.setparentclass(nullptr, owner);
        r.release(nullptr);
        EXPECT_EQ(s_told.size(), r.tells ? 1u : 0u);
    }
}
