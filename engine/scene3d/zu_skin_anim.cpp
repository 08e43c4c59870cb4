// Skins: the animation table (see zu_skin.h).
//
// The rows name stretches of the level-0 key tracks, end to end: row 0
// starts at key 0 and every row starts where the one before it ends.
//
// Decisions of this file:
// - Tracks follow their lender. Whenever an operation here changes a skin's
//   level-0 tracks, the levels 1 and 2 that borrow them (an installed skin)
//   borrow them again, and every skin that shares this one's animations
//   takes its tracks and table again; so no borrower keeps keys that were
//   moved or freed under it. A borrower's own edits make its tracks its own
//   copies (the lender's keys never move under them); the lender's next
//   edit hands it the shared tracks and table again.
// - An animation scene whose keys the level-0 scene refuses (no keys, or a
//   camera track of another length) adds or changes no row: a row always
//   names keys that are in the tracks.
#include "zu_skin.h"

#include <cstdint>
#include <cstring>

#include "zu_array.h"
#include "zu_obj3d_tracks.h"
#include "zu_report.h"
#include "zu_scn3d.h"
#include "zu_scn3d_anim.h"
#include "zu_str.h"

namespace {

constexpr const char* kSkinAnimSource = "zu_skin";
constexpr int32_t kRow = static_cast<int32_t>(sizeof(zu_tskinanim));
constexpr int32_t kSkinCell = static_cast<int32_t>(sizeof(zu_tskin*));

void** skin_anim_raw(zu_tskinanim*& p) { return reinterpret_cast<void**>(&p); }
void** skin_anim_raw(zu_tskin**& p) { return reinterpret_cast<void**>(&p); }

bool skin_anim_validrow(const zu_tskin* skin, int32_t n) { return skin && n >= 0 && n < skin->nbanim; }

// The first six characters equal the prefix without regard to case.
bool skin_anim_hasprefix(const char* name, const char* prefix)
{
    for (int32_t i = 0; i < 6; ++i)
        if (name[i] == 0 || zu_str_foldname(name[i]) != zu_str_foldname(prefix[i])) return false;
    return true;
}

void dropprefix(char* name)
{
    const size_t rest = strnlen(name + 6, ZU_OBJ3D_NAMESIZE - 7);
    std::memmove(name, name + 6, rest);
    name[rest] = 0;
}

// Takes the level-0 prefixes off the animation scene's object names; with a
// level-0 scene given, its key speeds say which track kind plays (a part or
// welded part: the rotations; a morphing part: the morph targets).
void dropprefixes(zu_tscn3d* scene, zu_tscn3d* top)
{
    for (int32_t i = 0; i < scene->nbobj3d; ++i) {
        char* name = scene->obj3d[i].name;
        if (skin_anim_hasprefix(name, "lvod0_") || skin_anim_hasprefix(name, "weld0_")) {
            dropprefix(name);
            if (top) top->morphspeed = 0;
        } else if (skin_anim_hasprefix(name, "mrph0_")) {
            dropprefix(name);
            if (top) top->quaternspeed = 0;
        }
    }
}

// What zu_scn3d_insertanim refuses (and reports): no keys, or a camera track
// whose length is not the scene's.
bool refused(const zu_tscn3d* scene)
{
    return scene->nbkeymax == 0 || (scene->nbcamerakey != 0 && scene->nbcamerakey != scene->nbkeymax);
}

// Key i - 1 of a track of width-float rows becomes the mean of keys i - 1
// and i, or takes key i when the row's count is odd and k is its last step.
void merge(float* rows, int32_t width, int32_t i, int32_t k, int32_t count)
{
    float* a = rows + static_cast<int64_t>(i - 1) * width;
    const float* b = rows + static_cast<int64_t>(i) * width;
    const bool last = (count & 1) != 0 && k == count - 1;
    for (int32_t c = 0; c < width; ++c) a[c] = last ? b[c] : (a[c] + b[c]) * 0.5f;
}

void addborrower(zu_tskin* lender, zu_tskin* borrower)
{
    for (int32_t i = 0; i < lender->nbborrower; ++i)
        if (lender->borrower[i] == borrower) return;
    zu_array_insertarraydebug(&lender->nbborrower, skin_anim_raw(lender->borrower), kSkinCell, lender->nbborrower, 1,
                              &borrower, kSkinAnimSource, __LINE__);
}

void removeborrower(zu_tskin* lender, zu_tskin* borrower)
{
    for (int32_t i = 0; i < lender->nbborrower; ++i)
        if (lender->borrower[i] == borrower) {
            zu_array_deletecelldebug(&lender->nbborrower, skin_anim_raw(lender->borrower), kSkinCell, i,
                                     kSkinAnimSource, __LINE__);
            return;
        }
}

// Every level of the target borrows the source's level-0 tracks, object by
// object by name; unmatched source objects are reported when loud.
void lendtracks(zu_tskin* source, zu_tskin* target, bool loud)
{
    zu_tscn3d* top = source->scn3d[0];
    if (!top) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = target->scn3d[level];
        if (!s) continue;
        for (int32_t k = 0; k < top->nbobj3d; ++k) {
            int32_t match = -1;
            for (int32_t i = 0; i < s->nbobj3d && match < 0; ++i)
                if (zu_str_cmpcase(s->obj3d[i].name, top->obj3d[k].name) == 0) match = i;
            if (match >= 0) {
                zu_obj3d_lendquaternanim(&s->obj3d[match], &top->obj3d[k]);
            } else if (loud) {
                zu_report_print("zu_skin_cloneanim() warning: object animation not found:");
                zu_report_print(top->obj3d[k].name);
            }
        }
        zu_scn3d_updatenbmaxanim(s);
    }
}

void copytable(zu_tskin* source, zu_tskin* target)
{
    zu_skin_freeanimtable(target);
    zu_array_copydebug(&target->nbanim, skin_anim_raw(target->anim), kRow, source->nbanim, source->anim,
                       kSkinAnimSource, __LINE__);
}

// The skins that share this one's animations take its tracks and table
// again (and theirs in turn).
void relendborrowers(zu_tskin* skin)
{
    for (int32_t b = 0; b < skin->nbborrower; ++b) {
        zu_tskin* borrower = skin->borrower[b];
        lendtracks(skin, borrower, false);
        copytable(skin, borrower);
        relendborrowers(borrower);
    }
}

// After an edit of the level-0 tracks: levels that borrowed them borrow
// them again, and so do the skins sharing them.
void relend(zu_tskin* skin)
{
    bool lodborrows = false;
    for (int32_t level = 1; level < ZU_SKIN_NBLOD && !lodborrows; ++level) {
        const zu_tscn3d* s = skin->scn3d[level];
        for (int32_t i = 0; s && i < s->nbobj3d && !lodborrows; ++i) lodborrows = s->obj3d[i].quaternkeyborrowed != 0;
    }
    if (lodborrows) zu_skin_clonelodanim(skin);
    relendborrowers(skin);
}

}  // namespace

// Levels 1 and 2 borrow the level-0 key tracks: each object takes the track
// of the level-0 object of the same name (first match, case-blind); objects
// without a match keep theirs.
void zu_skin_clonelodanim(zu_tskin* skin)
{
    if (!skin || !skin->scn3d[0]) return;
    zu_tscn3d* top = skin->scn3d[0];
    for (int32_t level = 1; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = skin->scn3d[level];
        if (!s) continue;
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            for (int32_t k = 0; k < top->nbobj3d; ++k)
                if (zu_str_cmpcase(s->obj3d[i].name, top->obj3d[k].name) == 0) {
                    zu_obj3d_lendquaternanim(&s->obj3d[i], &top->obj3d[k]);
                    break;
                }
        zu_scn3d_updatenbmaxanim(s);
    }
}

// ---- rows ----

int32_t zu_skin_getnbanim(zu_tskin* skin) { return skin ? skin->nbanim : 0; }

int32_t zu_skin_getnamedanim(zu_tskin* skin, const char* name)
{
    if (!skin || !name) return -1;
    for (int32_t n = 0; n < skin->nbanim; ++n)
        if (zu_str_cmpcase(skin->anim[n].name, name) == 0) return n;
    return -1;
}

char* zu_skin_getanimname(zu_tskin* skin, int32_t n)
{
    return skin_anim_validrow(skin, n) ? skin->anim[n].name : nullptr;
}

void zu_skin_setanimname(zu_tskin* skin, int32_t n, const char* name)
{
    if (skin_anim_validrow(skin, n)) zu_str_copy(skin->anim[n].name, name);
}

int32_t zu_skin_getanimstart(zu_tskin* skin, int32_t n)
{
    return skin_anim_validrow(skin, n) ? skin->anim[n].start : 0;
}
int32_t zu_skin_getanimsize(zu_tskin* skin, int32_t n) { return skin_anim_validrow(skin, n) ? skin->anim[n].size : 0; }
int32_t zu_skin_getanimevent(zu_tskin* skin, int32_t n)
{
    return skin_anim_validrow(skin, n) ? skin->anim[n].event : 0;
}

void zu_skin_setanimevent(zu_tskin* skin, int32_t n, int32_t key)
{
    if (skin_anim_validrow(skin, n) && key >= 0 && key < skin->anim[n].size) skin->anim[n].event = key;
}

int32_t zu_skin_getanimblend(zu_tskin* skin, int32_t n)
{
    return skin_anim_validrow(skin, n) ? skin->anim[n].blend : 0;
}

void zu_skin_setanimblend(zu_tskin* skin, int32_t n, int32_t mode)
{
    if (skin_anim_validrow(skin, n)) skin->anim[n].blend = mode;
}

int32_t zu_skin_getanimblendanim(zu_tskin* skin, int32_t n)
{
    return skin_anim_validrow(skin, n) ? skin->anim[n].blendanim : -1;
}

void zu_skin_setanimblendanim(zu_tskin* skin, int32_t n, int32_t m)
{
    if (skin_anim_validrow(skin, n)) skin->anim[n].blendanim = m >= -1 && m < skin->nbanim ? m : -1;
}

void zu_skin_recountanim(zu_tskin* skin)
{
    if (!skin) return;
    int32_t start = 0;
    for (int32_t n = 0; n < skin->nbanim; ++n) {
        skin->anim[n].start = start;
        start = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(skin->anim[n].size));
    }
}

// ---- editing ----

void zu_skin_insertanim(zu_tskin* skin, zu_tscn3d* scene, const char* name)
{
    if (!skin || !skin->scn3d[0] || !scene) return;
    zu_tscn3d* top = skin->scn3d[0];
    dropprefixes(scene, top);
    if (scene->nbkeymax < 2)
        zu_report_printcolor("zu_skin_insertanim() warning, animation must have two frames or more!", zu_color::kRed);
    const bool refuse = refused(scene);
    const int32_t size = scene->nbkeymax;
    zu_scn3d_insertanim(top, top->nbkeymax, scene);
    if (refuse) return;
    zu_tskinanim row{};
    zu_str_copy(row.name, name);
    row.blend = 0;
    row.blendanim = -1;
    row.size = size;
    row.event = size / 2;
    zu_array_insertarraydebug(&skin->nbanim, skin_anim_raw(skin->anim), kRow, skin->nbanim, 1, &row, kSkinAnimSource,
                              __LINE__);
    zu_skin_recountanim(skin);
    relend(skin);
}

void zu_skin_replaceanim(zu_tskin* skin, int32_t n, zu_tscn3d* scene, const char* name)
{
    if (!skin || !scene || !skin_anim_validrow(skin, n)) return;
    zu_tscn3d* top = skin->scn3d[0];
    if (top) dropprefixes(scene, nullptr);
    zu_tskinanim& row = skin->anim[n];
    if (refused(scene)) {
        // Reported by the insertion, which changes nothing; the row keeps
        // its keys.
        zu_scn3d_insertanim(top, row.start, scene);
        return;
    }
    zu_scn3d_deleteanim(top, row.start, row.size);
    zu_scn3d_insertanim(top, row.start, scene);
    zu_str_copy(row.name, name);
    row.size = scene->nbkeymax;
    row.event = row.size / 2;
    zu_skin_recountanim(skin);
    relend(skin);
}

void zu_skin_deleteanim(zu_tskin* skin, int32_t n)
{
    if (!skin_anim_validrow(skin, n)) return;
    zu_scn3d_deleteanim(skin->scn3d[0], skin->anim[n].start, skin->anim[n].size);
    zu_array_deletecelldebug(&skin->nbanim, skin_anim_raw(skin->anim), kRow, n, kSkinAnimSource, __LINE__);
    for (int32_t k = 0; k < skin->nbanim; ++k) {
        int32_t& from = skin->anim[k].blendanim;
        if (from == n)
            from = -1;
        else if (from > n)
            --from;
    }
    zu_skin_recountanim(skin);
    relend(skin);
}

void zu_skin_optimizeanim(zu_tskin* skin, int32_t n)
{
    if (!skin_anim_validrow(skin, n) || skin->anim[n].size < 3 || !skin->scn3d[0]) return;
    zu_tscn3d* top = skin->scn3d[0];
    zu_tskinanim& row = skin->anim[n];
    // A row read from a file may point outside the tracks' index range.
    if (row.start < 0 || row.start > INT32_MAX - row.size) return;
    const int32_t half = row.size / 2;
    row.event /= 2;
    constexpr int32_t kKeyFloats = static_cast<int32_t>(sizeof(zu_tquaternkey) / sizeof(float));
    constexpr int32_t kCamFloats = static_cast<int32_t>(sizeof(zu_tcamerakey) / sizeof(float));
    for (int32_t k = 1; k <= half; ++k) {
        const int32_t i = row.start + k;
        const int32_t count = row.size;
        if (k != 1) {
            if (i < top->nbcamerakey) merge(&top->camerakey[0].posx, kCamFloats, i, k, count);
            for (int32_t o = 0; o < top->nbobj3d; ++o) {
                zu_tobj3d& obj = top->obj3d[o];
                // A borrowed track becomes the object's own before it changes.
                if (i < obj.nbquaternkey && zu_obj3d_ownquaternanim(&obj))
                    merge(&obj.quaternkey[0].posx, kKeyFloats, i, k, count);
                if (obj.nbmorph > i && obj.nbpoint > 0) {
                    const int64_t cells = static_cast<int64_t>(i + 1) * obj.nbpoint;
                    if (cells <= obj.nbmorphpoint) merge(obj.morphpoint, 3 * obj.nbpoint, i, k, count);
                    if (cells <= obj.nbmorphnormal) merge(obj.morphnormal, 3 * obj.nbpoint, i, k, count);
                }
            }
        }
        zu_scn3d_deleteanim(top, i, 1);
        --row.size;
    }
    zu_skin_recountanim(skin);
    relend(skin);
}

// ---- sharing ----

void zu_skin_cloneanim(zu_tskin* source, zu_tskin* target)
{
    if (!source || !target || source == target) return;
    if ((source->flag | target->flag) & ZU_SKIN_CLONED) return;
    while (target->nbanim > 0) zu_skin_deleteanim(target, 0);
    lendtracks(source, target, true);
    copytable(source, target);
    target->flag |= ZU_SKIN_CLONED;
    target->lender = source;
    addborrower(source, target);
    relendborrowers(target);
}

void zu_skin_uncloneanim(zu_tskin* skin)
{
    if (!skin || !(skin->flag & ZU_SKIN_CLONED)) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = skin->scn3d[level];
        if (!s) continue;
        for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_returnquaternanim(&s->obj3d[i]);
        zu_scn3d_updatenbmaxanim(s);
    }
    zu_skin_freeanimtable(skin);
    skin->flag &= ~static_cast<uint32_t>(ZU_SKIN_CLONED);
    if (skin->lender) removeborrower(skin->lender, skin);
    skin->lender = nullptr;
    relendborrowers(skin);
}
