// Skins: record, release, copy, check, installation and levels of detail
// (see zu_skin.h).
#include "zu_skin.h"

#include <cmath>
#include <cstring>

#include "zu_array.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_mem.h"
#include "zu_obj3d_tracks.h"
#include "zu_report.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_weld.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kSkinSource = "zu_skin";

bool skin_validlevel(int32_t level) { return level >= 0 && level < ZU_SKIN_NBLOD; }

// The name prefixes that sort an imported scene's objects into levels, by
// level and role (part, welded part, morphing part).
enum : int32_t { kPart = 0, kWelded = 1, kMorphing = 2, kNbRole = 3 };
constexpr int32_t kPrefixSize = 6;
constexpr const char* kPrefix[ZU_SKIN_NBLOD][kNbRole] = {
    {"lvod0_", "weld0_", "mrph0_"},
    {"lvod1_", "weld1_", "mrph1_"},
    {"lvod2_", "weld2_", "mrph2_"},
};
constexpr const char* kDepthKey = "importer_skindepth";
// The renderer does not weld wider than this.
constexpr float kMaxWeldingSize = 256.0f;

bool skin_hasprefix(const char* name, const char* prefix)
{
    for (int32_t i = 0; i < kPrefixSize; ++i)
        if (zu_str_foldname(name[i]) != prefix[i]) return false;  // a shorter name stops at its zero
    return true;
}

// The role of the name's prefix at the level, or -1.
int32_t prefixrole(const char* name, int32_t level)
{
    for (int32_t r = 0; r < kNbRole; ++r)
        if (skin_hasprefix(name, kPrefix[level][r])) return r;
    return -1;
}

bool anyprefix(zu_tscn3d* s, int32_t level)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (prefixrole(s->obj3d[i].name, level) >= 0) return true;
    return false;
}

// The name with its six-character prefix replaced (null: removed).
void replaceprefix(zu_tobj3d* o, const char* prefix)
{
    char name[sizeof o->name + kPrefixSize];
    name[0] = 0;
    if (prefix) std::memcpy(name, prefix, kPrefixSize + 1);
    std::strcat(name, o->name + kPrefixSize);
    zu_obj3d_setname(o, name);
}

int32_t skin_facecount(zu_tscn3d* s)
{
    int64_t n = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) n += s->obj3d[i].nbface;
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// The diagonal of the box of the scene's finite points (0 when there are
// none): points that are not finite never weld, so a welding size past it
// cannot join anything more.
float finitediagonal(zu_tscn3d* s)
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        const float pos[3] = {o.posx, o.posy, o.posz};
        for (int32_t p = 0; p < o.nbpoint; ++p) {
            float v[3];
            bool finite = true;
            for (int32_t k = 0; k < 3; ++k) {
                v[k] = o.point[3 * p + k] + pos[k];
                finite = finite && std::isfinite(v[k]);
            }
            if (!finite) continue;
            for (int32_t k = 0; k < 3; ++k) {
                if (!any || v[k] < lo[k]) lo[k] = v[k];
                if (!any || v[k] > hi[k]) hi[k] = v[k];
            }
            any = true;
        }
    }
    const double dx = double(hi[0]) - lo[0], dy = double(hi[1]) - lo[1], dz = double(hi[2]) - lo[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return d > kMaxWeldingSize ? kMaxWeldingSize : static_cast<float>(d);
}

// Welds the copy at least once, then again with the size one larger each
// pass, until it holds at most target faces. It stops early, with a console
// line, once the size has passed the diagonal of the scene's finite points
// or the renderer's largest size: no pass can join more after that. The
// size reached is answered (the next copy goes on from it).
float weldto(zu_tscn3d* copy, int32_t target, float size, float diagonal)
{
    for (;;) {
        zu_eng3d_setweldingsize(size);
        zu_scn3d_weld(copy);
        if (skin_facecount(copy) <= target) return size;
        if (size > diagonal || size + 1.0f > kMaxWeldingSize) {
            zu_report_printcolor("zu_skin_generatelod() warning, the faces cannot be welded down any further!",
                                 zu_color::kRed);
            return size;
        }
        size += 1.0f;
    }
}

// A copy of the scene whose level-0 prefixes name the level instead.
zu_tscn3d* levelcopy(zu_tscn3d* s, int32_t level)
{
    zu_tscn3d* c = zu_scn3d_copy(s);
    for (int32_t i = 0; c && i < c->nbobj3d; ++i) {
        const int32_t r = prefixrole(c->obj3d[i].name, 0);
        if (r >= 0) replaceprefix(&c->obj3d[i], kPrefix[level][r]);
    }
    return c;
}

// A copy keeping only the objects of the level's prefixes; null when none is
// left.
zu_tscn3d* splitcopy(zu_tscn3d* s, int32_t level)
{
    zu_tscn3d* c = zu_scn3d_copy(s);
    if (!c) return nullptr;
    for (int32_t i = c->nbobj3d - 1; i >= 0; --i)
        if (i < c->nbobj3d && prefixrole(c->obj3d[i].name, level) < 0) zu_scn3d_deleteobj3d(c, i);
    if (c->nbobj3d > 0) return c;
    zu_scn3d_free(c);
    return nullptr;
}

// Every skin that borrows this one's tracks gives them back.
void givebackborrowers(zu_tskin* skin)
{
    while (skin->nbborrower > 0) {
        const int32_t before = skin->nbborrower;
        zu_skin_uncloneanim(skin->borrower[before - 1]);
        if (skin->nbborrower == before) --skin->nbborrower;  // never loop on a stale row
    }
    zu_array_freedebug(&skin->nbborrower, reinterpret_cast<void**>(&skin->borrower), kSkinSource, __LINE__);
}

// Objects of the scene that borrow keys another scene's objects still own
// give them back (those keys are about to be freed).
void returnborrowed(zu_tscn3d* borrower, zu_tscn3d* owner)
{
    if (!borrower || !owner) return;
    for (int32_t i = 0; i < borrower->nbobj3d; ++i) {
        zu_tobj3d& o = borrower->obj3d[i];
        if (!o.quaternkeyborrowed || !o.quaternkey) continue;
        for (int32_t k = 0; k < owner->nbobj3d; ++k)
            if (owner->obj3d[k].quaternkey == o.quaternkey && !owner->obj3d[k].quaternkeyborrowed) {
                zu_obj3d_returnquaternanim(&o);
                break;
            }
    }
}

// Deletes the level's scene through the world and frees its welds; the
// entry is left empty.
void droplevel(zu_tworld3d* world, zu_tskin* skin, int32_t level)
{
    zu_skin_freeweld(skin, level);
    if (skin->scn3d[level]) zu_world3d_deletescn3d(world, skin->scn3d[level]);
    skin->scn3d[level] = nullptr;
    skin->registered &= ~(1u << level);
}

// Attaches the scene as the level: unused materials purged, registered with
// the world.
void attachlevel(zu_tworld3d* world, zu_tskin* skin, int32_t level, zu_tscn3d* s)
{
    zu_scn3d_purgematerial3d(s);
    zu_world3d_insertscn3d(world, s);
    skin->scn3d[level] = s;
    skin->registered |= 1u << level;
}

}  // namespace

// ---- record ----

zu_tskin* zu_skin_new()
{
    return static_cast<zu_tskin*>(zu_mem_clearallocdebug(sizeof(zu_tskin), kSkinSource, __LINE__));
}

void zu_skin_freeweld(zu_tskin* skin, int32_t level)
{
    if (!skin || !skin_validlevel(level)) return;
    for (int32_t i = 0; i < skin->nbweld[level]; ++i)
        if (skin->weld[level][i].links) zu_xarray_freedebug(skin->weld[level][i].links, kSkinSource, __LINE__);
    zu_array_freedebug(&skin->nbweld[level], reinterpret_cast<void**>(&skin->weld[level]), kSkinSource, __LINE__);
}

void zu_skin_freeanimtable(zu_tskin* skin)
{
    if (skin) zu_array_freedebug(&skin->nbanim, reinterpret_cast<void**>(&skin->anim), kSkinSource, __LINE__);
}

void zu_skin_free(zu_tworld3d* world, zu_tskin* skin)
{
    if (!skin) return;
    if (!zu_owner_release(skin)) return;
    // Every skin that borrows this one's tracks gets them back first.
    givebackborrowers(skin);
    if (skin->flag & ZU_SKIN_CLONED) zu_skin_uncloneanim(skin);
    zu_skin_freeanimtable(skin);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_skin_freeweld(skin, level);
        zu_tscn3d* scene = skin->scn3d[level];
        if (!scene) continue;
        // Without a world, a scene no world holds (a copy's) is the skin's
        // own; a registered one stays with its world's bitmaps.
        if (world)
            zu_world3d_deletescn3d(world, scene);
        else if (!(skin->registered & (1u << level)))
            zu_scn3d_free(scene);
        skin->scn3d[level] = nullptr;
    }
    zu_owner_notify(skin);
    zu_mem_deallocdebug(skin, kSkinSource, __LINE__);
}

// zu_skin_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_skin, zu_tskin, zu_tskindeletecallback)

zu_tscn3d* zu_skin_getscn3d(zu_tskin* skin, int32_t level)
{
    return skin && skin_validlevel(level) ? skin->scn3d[level] : nullptr;
}

// ---- copy and check ----

zu_tskin* zu_skin_copy(zu_tskin* skin)
{
    if (!skin) return nullptr;
    zu_tskin* c = zu_skin_new();
    if (!c) return nullptr;
    c->flag = skin->flag;
    bool ok = true;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* src = skin->scn3d[level];
        if (!src) continue;
        c->scn3d[level] = zu_scn3d_copy(src);
        ok = ok && c->scn3d[level];
        const int32_t n = skin->nbweld[level];
        if (n <= 0) continue;
        if (!zu_array_copydebug(&c->nbweld[level], reinterpret_cast<void**>(&c->weld[level]), sizeof(zu_tskinweld), n,
                                skin->weld[level], kSkinSource, __LINE__)) {
            ok = false;
            continue;
        }
        for (int32_t i = 0; i < n; ++i) {
            zu_txarray*& links = c->weld[level][i].links;
            if (links) links = zu_xarray_copydebug(links, kSkinSource, __LINE__);
            ok = ok && (links || !skin->weld[level][i].links);
        }
    }
    if (skin->nbanim > 0)
        ok = zu_array_copydebug(&c->nbanim, reinterpret_cast<void**>(&c->anim), sizeof(zu_tskinanim), skin->nbanim,
                                skin->anim, kSkinSource, __LINE__) &&
             ok;
    // A copy that shares another skin's animations joins its borrowers.
    zu_tskin* lender = (skin->flag & ZU_SKIN_CLONED) ? skin->lender : nullptr;
    if (ok && lender) {
        auto* cell = static_cast<zu_tskin**>(zu_array_insertcelldebug(
            &lender->nbborrower, reinterpret_cast<void**>(&lender->borrower), sizeof(zu_tskin*), lender->nbborrower,
            kSkinSource, __LINE__));
        if (cell) {
            *cell = c;
            c->lender = lender;
        }
        ok = cell != nullptr;
    }
    if (!ok) {
        zu_report_outofmemory("zu_skin_copy");
        c->flag = 0;
        zu_skin_free(nullptr, c);  // nothing registered: the copies go with it
        return nullptr;
    }
    // The scene copies own duplicates of every track. Tracks the source
    // borrows are borrowed again: from the same lender for a skin that
    // shares another's animations, while levels 1 and 2 of an installed
    // skin, whose lending is the installation's, are left without keys as
    // in a skin not installed.
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* src = skin->scn3d[level];
        zu_tscn3d* dst = c->scn3d[level];
        if (!src || !dst || src->nbobj3d != dst->nbobj3d) continue;
        for (int32_t i = 0; i < dst->nbobj3d; ++i) {
            if (!src->obj3d[i].quaternkeyborrowed) continue;
            if (lender)
                zu_obj3d_lendquaternanim(&dst->obj3d[i], &src->obj3d[i]);
            else if (level > 0)
                zu_obj3d_returnquaternanim(&dst->obj3d[i]);
        }
        zu_scn3d_updatenbmaxanim(dst);
    }
    return c;
}

void zu_skin_check(zu_tskin* skin)
{
    if (!skin || !skin->scn3d[0]) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = skin->scn3d[level];
        if (!s) continue;
        zu_scn3d_check(s);
        auto clamp = [](int32_t v, int32_t count) { return v < 0 || count <= 0 ? 0 : (v >= count ? count - 1 : v); };
        for (int32_t i = 0; i < skin->nbweld[level]; ++i) {
            zu_tskinweld& w = skin->weld[level][i];
            w.srcobj3d = clamp(w.srcobj3d, s->nbobj3d);
            w.dstobj3d = clamp(w.dstobj3d, s->nbobj3d);
            if (!w.links) continue;
            const int32_t nbsrc = s->nbobj3d > 0 ? s->obj3d[w.srcobj3d].nbpoint : 0;
            const int32_t nbdst = s->nbobj3d > 0 ? s->obj3d[w.dstobj3d].nbpoint : 0;
            for (int32_t k = 0; k < zu_xarray_getnbcell(w.links); ++k) {
                auto* link = static_cast<zu_tskinweldlink*>(zu_xarray_getcell(w.links, k, 0));
                link->srcvertex = clamp(link->srcvertex, nbsrc);
                link->dstvertex = clamp(link->dstvertex, nbdst);
            }
        }
    }
}

// ---- installation ----

void zu_skin_install(zu_tworld3d* world, zu_tskin* skin)
{
    if (!world || !skin) return;
    zu_skin_clonelodanim(skin);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) zu_world3d_installskin(world, skin, level);
}

void zu_skin_uninstall(zu_tworld3d* world, zu_tskin* skin)
{
    if (!world || !skin) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) zu_world3d_uninstallskin(world, skin, level);
    for (int32_t level = 1; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = skin->scn3d[level];
        if (!s) continue;
        for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_returnquaternanim(&s->obj3d[i]);
        zu_scn3d_updatenbmaxanim(s);
    }
}

// ---- levels of detail ----

void zu_skin_setscn3d(zu_tworld3d* world, zu_tskin* skin, zu_tscn3d* scene)
{
    if (!scene) return;
    if (!world || !skin || skin->scn3d[0]) {
        zu_scn3d_free(scene);  // taken all the same: nothing else holds it
        return;
    }
    if (!anyprefix(scene, 0)) {
        attachlevel(world, skin, 0, scene);
        zu_scn3d_freeanim(scene);
        return;
    }
    zu_tscn3d* copy[ZU_SKIN_NBLOD];
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) copy[level] = splitcopy(scene, level);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        if (copy[level] && (level == 0 || skin->scn3d[level - 1]))
            attachlevel(world, skin, level, copy[level]);
        else if (copy[level])
            zu_scn3d_free(copy[level]);
    }
    zu_scn3d_free(scene);
    const int32_t depth = zu_field_getnamedkeyint(zu_sys_getfield(), kDepthKey, 0);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = skin->scn3d[level];
        if (!s) continue;
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            if (skin_hasprefix(s->obj3d[i].name, kPrefix[level][kWelded])) zu_skin_makeweld(skin, level, i, depth);
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            if (prefixrole(s->obj3d[i].name, level) >= 0) replaceprefix(&s->obj3d[i], nullptr);
        zu_scn3d_freeanim(s);
    }
}

void zu_skin_freescn3d(zu_tworld3d* world, zu_tskin* skin)
{
    if (!world || !skin || !skin->scn3d[0]) return;
    // Skins borrowing these tracks give them back before the keys go.
    givebackborrowers(skin);
    zu_skin_freeanimtable(skin);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) droplevel(world, skin, level);
}

void zu_skin_generatelod(zu_tskin* skin, zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!scene) return;
    if (!skin || !world) {
        zu_scn3d_free(scene);
        return;
    }
    if (anyprefix(scene, 1) || anyprefix(scene, 2)) {
        zu_skin_setscn3d(world, skin, scene);
        return;
    }
    // Every object becomes a level-0 one: a name without a level-0 prefix
    // is kept whole behind the part prefix; welded and morphing parts keep
    // theirs.
    const int32_t total = skin_facecount(scene);
    for (int32_t i = 0; i < scene->nbobj3d; ++i) {
        zu_tobj3d& o = scene->obj3d[i];
        if (prefixrole(o.name, 0) >= 0) continue;
        char name[sizeof o.name + kPrefixSize];
        std::memcpy(name, kPrefix[0][kPart], kPrefixSize + 1);
        std::strcat(name, o.name);
        zu_obj3d_setname(&o, name);
    }
    zu_tscn3d* one = levelcopy(scene, 1);
    zu_tscn3d* two = levelcopy(scene, 2);
    const float saved = zu_eng3d_getweldingsize();
    const float diagonal = finitediagonal(scene);
    float size = 1.0f;
    if (one) size = weldto(one, total / 2, size, diagonal);
    if (two) weldto(two, total / 4, size, diagonal);
    zu_eng3d_setweldingsize(saved);
    if (one) zu_scn3d_mergescn3d(scene, one);
    if (two) zu_scn3d_mergescn3d(scene, two);
    zu_scn3d_free(one);
    zu_scn3d_free(two);
    zu_skin_setscn3d(world, skin, scene);
}

void zu_skin_freelod(zu_tworld3d* world, zu_tskin* skin, int32_t level)
{
    if (!world || !skin || !skin->scn3d[0] || !skin_validlevel(level) || !skin->scn3d[level]) return;
    if (level == 0 && !skin->scn3d[1]) {
        zu_skin_freescn3d(world, skin);
        return;
    }
    if (level == 0) {
        // The tracks move up to level 1, ownership and all. Higher levels and
        // skins that borrowed keys no level-1 object took give those back
        // before they are freed.
        zu_tscn3d* top = skin->scn3d[0];
        zu_tscn3d* next = skin->scn3d[1];
        for (int32_t i = 0; i < top->nbobj3d; ++i)
            for (int32_t k = 0; k < next->nbobj3d; ++k)
                if (zu_str_cmpcase(top->obj3d[i].name, next->obj3d[k].name) == 0) {
                    zu_obj3d_givequaternanim(&next->obj3d[k], &top->obj3d[i]);
                    break;
                }
        for (int32_t l = 1; l < ZU_SKIN_NBLOD; ++l) {
            returnborrowed(skin->scn3d[l], top);
            if (skin->scn3d[l]) zu_scn3d_updatenbmaxanim(skin->scn3d[l]);
        }
        for (int32_t b = 0; b < skin->nbborrower; ++b)
            for (int32_t l = 0; skin->borrower[b] && l < ZU_SKIN_NBLOD; ++l) {
                zu_tscn3d* s = skin->borrower[b]->scn3d[l];
                returnborrowed(s, top);
                if (s) zu_scn3d_updatenbmaxanim(s);
            }
        zu_scn3d_updatenbmaxanim(top);
    }
    droplevel(world, skin, level);
    for (int32_t l = level; l + 1 < ZU_SKIN_NBLOD; ++l) {
        const uint32_t bit = 1u << l, above = 1u << (l + 1);
        skin->scn3d[l] = skin->scn3d[l + 1];
        skin->nbweld[l] = skin->nbweld[l + 1];
        skin->weld[l] = skin->weld[l + 1];
        skin->registered = (skin->registered & ~bit) | ((skin->registered & above) ? bit : 0u);
    }
    const int32_t topl = ZU_SKIN_NBLOD - 1;
    skin->scn3d[topl] = nullptr;
    skin->nbweld[topl] = 0;
    skin->weld[topl] = nullptr;
    skin->registered &= ~(1u << topl);
}
