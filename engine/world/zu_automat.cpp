// The automaton record, its binding and release, and the families (see
// zu_automat.h).
//
// Decisions:
// - Slot 38 (turn right) is looked up as "turnright"; it falls back to slot
//   2 like "turnleft".
// - Binding a null actor changes nothing. Rebinding clears the link of the
//   actor left behind when it still points at this automaton, so that no
//   actor keeps a link to an automaton that drives another one.
// - Releasing an automaton leaves the family matrix alone: the matrix is
//   shared by every automaton and is freed by the level's stop and by the
//   module's reset. The release clears every reference to the released
//   record held by the installed level: the targets of its actors'
//   automatons and the holder of their weapons.
// - The armed test reads the current weapon only when its index lies within
//   the weapon array.
// - A family that cannot be allocated is not inserted (-1; the matrix stays).
#include "zu_automat.h"

#include <cstring>

#include "zu_actor.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_player.h"
#include "zu_weapon.h"

namespace {
constexpr const char* kAutomatSource = "zu_automat";

zu_tglobalautomat g_automat_global{};

// The group table: the name looked up in the model and the slot whose group
// a missing name takes (-1: none). Slot 19 is looked up before slot 18.
struct Slot {
    const char* name;
    int32_t fallback;
};
constexpr Slot kSlots[ZU_AUTOMAT_NBGROUP] = {
    {"wait", -1},                  // 0
    {"waitweapon", 0},             // 1
    {"walk", 0},                   // 2
    {"walkdown", 2},               // 3
    {"walkleft", 2},               // 4
    {"walkright", 2},              // 5
    {"walkupleft", 2},             // 6
    {"walkdownleft", 3},           // 7
    {"walkupright", 2},            // 8
    {"walkdownright", 3},          // 9
    {"walkweapon", 2},             // 10
    {"walkdownweapon", 10},        // 11
    {"walkleftweapon", 10},        // 12
    {"walkrightweapon", 10},       // 13
    {"walkupleftweapon", 10},      // 14
    {"walkdownleftweapon", 11},    // 15
    {"walkuprightweapon", 10},     // 16
    {"walkdownrightweapon", 11},   // 17
    {"jumpstart", 19},             // 18
    {"jump", 0},                   // 19
    {"jumpend", 19},               // 20
    {"run", 2},                    // 21
    {"rundown", 21},               // 22
    {"runleft", 21},               // 23
    {"runright", 21},              // 24
    {"runupleft", 21},             // 25
    {"rundownleft", 22},           // 26
    {"runupright", 21},            // 27
    {"rundownright", 22},          // 28
    {"runweapon", 21},             // 29
    {"rundownweapon", 29},         // 30
    {"runleftweapon", 29},         // 31
    {"runrightweapon", 29},        // 32
    {"runupleftweapon", 29},       // 33
    {"rundownleftweapon", 30},     // 34
    {"runuprightweapon", 29},      // 35
    {"rundownrightweapon", 30},    // 36
    {"turnleft", 2},               // 37
    {"turnright", 2},              // 38
    {"turnleftweapon", 10},        // 39
    {"turnrightweapon", 10},       // 40
    {"fight", 2},                  // 41
    {"protect", 0},                // 42
    {"hit", 0},                    // 43
    {"crawl", 0},                  // 44
    {"crawldown", 44},             // 45
    {"crawlleft", 44},             // 46
    {"crawlright", 44},            // 47
    {"crawlupleft", 44},           // 48
    {"crawldownleft", 45},         // 49
    {"crawlupright", 44},          // 50
    {"crawldownright", 45},        // 51
    {"crawlwait", 0},              // 52
    {"crawlweapon", 44},           // 53
    {"crawldownweapon", 45},       // 54
    {"crawlleftweapon", 46},       // 55
    {"crawlrightweapon", 47},      // 56
    {"crawlupleftweapon", 48},     // 57
    {"crawldownleftweapon", 49},   // 58
    {"crawluprightweapon", 50},    // 59
    {"crawldownrightweapon", 51},  // 60
    {"crawlwaitweapon", 52},       // 61
    {"swim", 0},                   // 62
    {"death", 0},                  // 63
    {"dead", 0},                   // 64
};

void automat_storehandlers()
{
    static constexpr zu_tautomatstatehandler kStates[ZU_AUTOMAT_NBSTATE] = {
        zu_automat_managesleep,       zu_automat_managewait,           zu_automat_managewalk,
        zu_automat_manageturnwalk,    zu_automat_managejump,           zu_automat_managerun,
        zu_automat_manageturnrun,     zu_automat_managerunpathfind,    zu_automat_manageturnrunpathfind,
        zu_automat_managefight,       zu_automat_managefire,           zu_automat_manageprotect,
        zu_automat_managehit,         zu_automat_managedeath,          zu_automat_managedead,
        zu_automat_manageswim,
    };
    static constexpr zu_tautomatmessagehandler kMessages[ZU_AUTOMAT_NBMESSAGE] = {
        zu_automat_managemessagedisable,     zu_automat_managemessagesleep,
        zu_automat_managemessagewait,        zu_automat_managemessageanim,
        zu_automat_managemessagekilllife,    zu_automat_managemessagesettarget,
        zu_automat_managemessagemovetoactor, zu_automat_managemessagemovetopos,
        zu_automat_managemessagefollowpath,  zu_automat_managemessageturntoang,
        zu_automat_managemessageturntoactor, zu_automat_managemessagefire,
    };
    std::memcpy(g_automat_global.state, kStates, sizeof kStates);
    std::memcpy(g_automat_global.message, kMessages, sizeof kMessages);
}

void fillgroups(zu_tautomat* automat, zu_tmodel* model)
{
    auto lookup = [&](int32_t slot) {
        const int32_t g = zu_model_getnamedgroupanim(model, kSlots[slot].name);
        const int32_t fallback = kSlots[slot].fallback;
        automat->groupanim[slot] = g >= 0 || fallback < 0 ? g : automat->groupanim[fallback];
    };
    for (int32_t slot = 0; slot < ZU_AUTOMAT_NBGROUP; ++slot) {
        if (slot == 18) lookup(19);
        else if (slot == 19) lookup(18);
        else lookup(slot);
    }
}

// Every reference the installed level's automatons and weapons hold to the
// record, cleared.
void forget(zu_tautomat* gone)
{
    zu_tbase* level = zu_automat_level();
    if (!level) return;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        zu_tautomat* other = actor ? actor->automat : nullptr;
        if (!other || other == gone) continue;
        if (other->target == gone) other->target = nullptr;
        for (int32_t w = 0; other->weapon && w < other->nbweapon; ++w)
            if (other->weapon[w] && other->weapon[w]->automat == gone) other->weapon[w]->automat = nullptr;
    }
}
}  // namespace

zu_tglobalautomat* zu_automat_getglobal() { return &g_automat_global; }

zu_tautomat* zu_automat_new()
{
    automat_storehandlers();
    auto* automat = static_cast<zu_tautomat*>(zu_mem_clearallocdebug(sizeof(zu_tautomat), kAutomatSource, __LINE__));
    if (!automat) return nullptr;
    automat->firstlife = 255.0f;
    automat->life = 255.0f;
    automat->targetdistance = 1000.0f;
    automat->targetrange = 1000.0f;
    automat->headheight = -180.0f;
    automat->headstandardheight = 180.0f;
    automat->headcrawlheight = 40.0f;
    automat->visibilityradius = 1.0f;
    automat->runlimit = 32768.0f;
    automat->power = 10.0f;
    automat->colsphere = 40.0f;
    automat->colcylinder = 10.0f;
    automat->colposition = -80.0f;
    automat->distancetargetfight = 200.0f;
    automat->distancetargetdetectmin = 200.0f;
    automat->distancetargetdetectmax = 2000.0f;
    automat->visionanglemax = 1536;
    automat->distancetargetlost = 5000.0f;
    automat->fireanglemax = 256;
    automat->soundvolume = 255;
    automat->soundpitch = 256;
    automat->sounddistance = 2000.0f;
    return automat;
}

void zu_automat_setptractor(zu_tautomat* automat, zu_tactor* actor)
{
    if (!automat || !actor) return;
    if (automat->actor && automat->actor != actor && automat->actor->automat == automat)
        automat->actor->automat = nullptr;
    // The actor's previous automaton loses its actor and the actor's
    // reference (one more reference kept by a script keeps it alive).
    if (zu_tautomat* previous = actor->automat; previous && previous != automat) {
        previous->actor = nullptr;
        actor->automat = nullptr;
        zu_automat_free(previous);
    }
    automat->actor = actor;
    actor->automat = automat;
    for (int32_t i = 0; i < 3; ++i) automat->ang[i] = automat->wantedang[i] = actor->ang[i];
    fillgroups(automat, actor->model);
    automat->state = ZU_AUTOMAT_SLEEP;
    automat->nextgroup = zu_automat_idlegroup(automat);
}

void zu_automat_free(zu_tautomat* automat)
{
    if (!automat) return;
    if (!zu_owner_release(automat)) return;
    zu_automat_freeweapon(automat);
    zu_player_free(automat->player);
    automat->player = nullptr;
    if (automat->actor && automat->actor->automat == automat) automat->actor->automat = nullptr;
    zu_owner_detach(automat);
    forget(automat);
    zu_mem_deallocdebug(automat, kAutomatSource, __LINE__);
}

void zu_automat_freeweapon(zu_tautomat* automat)
{
    if (!automat) return;
    zu_tweapon** weapons = automat->weapon;
    const int32_t count = automat->nbweapon;
    automat->weapon = nullptr;
    automat->nbweapon = 0;
    for (int32_t i = 0; weapons && i < count; ++i) zu_weapon_free(weapons[i]);
    if (weapons) zu_mem_deallocdebug(weapons, kAutomatSource, __LINE__);
}

zu_tplayer* zu_automat_getptrplayer(zu_tautomat* automat) { return automat ? automat->player : nullptr; }

void zu_automat_disable(zu_tautomat* automat)
{
    if (automat) automat->flags &= ~uint32_t(ZU_AUTOMAT_ENABLED);
}

int32_t zu_automat_insertfamily()
{
    const int32_t n = g_automat_global.nbfamily;
    const uint32_t words = uint32_t(n) + 1u;
    // The grown matrix is made whole before it replaces the old one.
    auto** rows = static_cast<int32_t**>(zu_mem_clearallocdebug(words * sizeof(int32_t*), kAutomatSource, __LINE__));
    if (!rows) return -1;
    for (uint32_t r = 0; r < words; ++r) {
        rows[r] = static_cast<int32_t*>(zu_mem_clearallocdebug(words * sizeof(int32_t), kAutomatSource, __LINE__));
        if (!rows[r]) {
            for (uint32_t k = 0; k < r; ++k) zu_mem_deallocdebug(rows[k], kAutomatSource, __LINE__);
            zu_mem_deallocdebug(rows, kAutomatSource, __LINE__);
            return -1;
        }
        if (int32_t(r) < n) std::memcpy(rows[r], g_automat_global.family[r], size_t(n) * sizeof(int32_t));
    }
    zu_automat_freefamily();
    g_automat_global.family = rows;
    g_automat_global.nbfamily = n + 1;
    return n;
}

void zu_automat_freefamily()
{
    for (int32_t r = 0; g_automat_global.family && r < g_automat_global.nbfamily; ++r)
        zu_mem_deallocdebug(g_automat_global.family[r], kAutomatSource, __LINE__);
    if (g_automat_global.family) zu_mem_deallocdebug(g_automat_global.family, kAutomatSource, __LINE__);
    g_automat_global.family = nullptr;
    g_automat_global.nbfamily = 0;
}

int32_t zu_automat_getfamilyflag(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= g_automat_global.nbfamily || b >= g_automat_global.nbfamily || !g_automat_global.family)
        return 0;
    return g_automat_global.family[a][b];
}

void zu_automat_setfamilyflag(int32_t a, int32_t b, int32_t value)
{
    if (a < 0 || b < 0 || a >= g_automat_global.nbfamily || b >= g_automat_global.nbfamily || !g_automat_global.family)
        return;
    g_automat_global.family[a][b] = value;
}

int32_t zu_automat_isarmed(zu_tautomat* automat)
{
    if (!automat || automat->nbweapon == 0 || automat->currentweapon == -1 || !automat->weapon) return 0;
    const int32_t w = automat->currentweapon;
    if (w < 0 || w >= automat->nbweapon || !automat->weapon[w]) return 0;
    return automat->weapon[w]->nbproj != 0 ? 1 : 0;
}

float zu_automat_getcolsphere(zu_tautomat* automat) { return automat ? automat->colsphere : 0.0f; }
float zu_automat_getcolposition(zu_tautomat* automat) { return automat ? automat->colposition : 0.0f; }
float zu_automat_getsounddistance(zu_tautomat* automat) { return automat ? automat->sounddistance : 0.0f; }

void zu_automat_reset()
{
    zu_automat_freefamily();
    g_automat_global = zu_tglobalautomat{};
}
