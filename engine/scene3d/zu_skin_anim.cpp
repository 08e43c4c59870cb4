// Skins: the animation table (see zu_skin.h).
#include "zu_skin.h"

#include "zu_obj3d_tracks.h"
#include "zu_scn3d.h"
#include "zu_scn3d_anim.h"
#include "zu_str.h"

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

// ---- STUB: replaced by the animation table ----
int32_t zu_skin_getnbanim(zu_tskin* skin) { return skin ? skin->nbanim : 0; }
int32_t zu_skin_getnamedanim(zu_tskin*, const char*) { return -1; }
char* zu_skin_getanimname(zu_tskin*, int32_t) { return nullptr; }
void zu_skin_setanimname(zu_tskin*, int32_t, const char*) {}
int32_t zu_skin_getanimstart(zu_tskin*, int32_t) { return 0; }
int32_t zu_skin_getanimsize(zu_tskin*, int32_t) { return 0; }
int32_t zu_skin_getanimevent(zu_tskin*, int32_t) { return 0; }
void zu_skin_setanimevent(zu_tskin*, int32_t, int32_t) {}
int32_t zu_skin_getanimblend(zu_tskin*, int32_t) { return 0; }
void zu_skin_setanimblend(zu_tskin*, int32_t, int32_t) {}
int32_t zu_skin_getanimblendanim(zu_tskin*, int32_t) { return -1; }
void zu_skin_setanimblendanim(zu_tskin*, int32_t, int32_t) {}
void zu_skin_insertanim(zu_tskin*, zu_tscn3d*, const char*) {}
void zu_skin_replaceanim(zu_tskin*, int32_t, zu_tscn3d*, const char*) {}
void zu_skin_deleteanim(zu_tskin*, int32_t) {}
void zu_skin_cloneanim(zu_tskin*, zu_tskin*) {}
void zu_skin_uncloneanim(zu_tskin*) {}
void zu_skin_optimizeanim(zu_tskin*, int32_t) {}
void zu_skin_recountanim(zu_tskin*) {}
