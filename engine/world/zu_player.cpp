// The player record, its table, the frame step and the message pump (see
// zu_player.h).
//
// Decisions beyond the header's:
// - The inertia is the per-millisecond recurrence itself, in single
//   precision (each product formed, then divided, then the impulse added),
//   as the automaton's ground states integrate it.
// - Float products become integers only through zu_ftoi; angles add in
//   wrap-around arithmetic.
#include "zu_player.h"

#include <cstring>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_player_internal.h"
#include "zu_report.h"
#include "zu_sound.h"

namespace {
constexpr const char* kPlayerSource = "zu_player";

zu_tglobalplayer g_player_global{};

// The killlife message's slots.
enum : int32_t { kPlayerKillAttacker = 0, kPlayerKillDamage = 1, kPlayerKillHit = 2 };
// The automaton's group slot played by a hit.
constexpr int32_t kSlotHit = 43;

constexpr int32_t kSoundVolume = 255;
constexpr int32_t kSoundPitch = 256;
constexpr float kSoundRange = 2000.0f;

void player_storehandlers()
{
    static constexpr zu_tplayerstatehandler kStates[ZU_PLAYER_NBSTATE] = {
        zu_player_managestandard, zu_player_managejumpstart, zu_player_managejump, zu_player_managejumpend,
        zu_player_managefight,    zu_player_managehit,       zu_player_managedeath, zu_player_managedead,
    };
    // Followpath (kind 8) has no handler here.
    static constexpr zu_tplayermessagehandler kMessages[ZU_AUTOMAT_NBMESSAGE] = {
        zu_player_managemessagedisable,      zu_automat_managemessagesleep,
        zu_automat_managemessagewait,        zu_automat_managemessageanim,
        zu_player_managemessagekilllife,     zu_automat_managemessagesettarget,
        zu_automat_managemessagemovetoactor, zu_automat_managemessagemovetopos,
        nullptr,                             zu_automat_managemessageturntoang,
        zu_automat_managemessageturntoactor, zu_automat_managemessagefire,
    };
    static_assert(sizeof kMessages == sizeof g_player_global.message);
    std::memcpy(g_player_global.state, kStates, sizeof kStates);
    for (int32_t i = 0; i < ZU_AUTOMAT_NBMESSAGE; ++i)
        if (i != ZU_AUTOMAT_MSGFOLLOWPATH) g_player_global.message[i] = kMessages[i];
}

int32_t player_messagekey() { return zu_automat_getglobal()->messageid; }

// Step 3: ground contact, or the start of a fall.
void ground(zu_tplayer* p, zu_tautomat* m, zu_tactor* a)
{
    if (m->life > 0.0f) {
        if (p->state == ZU_PLAYER_JUMPSTART || p->state == ZU_PLAYER_JUMP) return;
        if (a->pos[1] < a->colpos[1] + m->colposition) {
            p->state = ZU_PLAYER_JUMP;
            m->jumpstart = a->pos[1];
            m->jumpspeed = 0.0f;
            m->jumpclock = 0;
        } else {
            a->pos[1] = a->colpos[1];
        }
    } else {
        a->pos[1] = a->colpos[1];
    }
}

// Steps 6 to 10: inertia, the move, the collision test, the ground tilt and
// the actor's angles.
void player_move(zu_tautomat* m, zu_tactor* a)
{
    zu_automat_groundmove(m, a, zu_automat_frametime(), &m->ang[0], &m->ang[2]);
    for (int32_t i = 0; i < 3; ++i) a->ang[i] = m->ang[i];
}

// The message at the head of the queue, when it is one of the automaton's.
zu_tactormessage* nextmessage(zu_tactor* a, int32_t* id, int32_t* priority)
{
    int32_t key = -1;
    zu_tactormessage* message = zu_actor_getnextmessage(a, id, priority, &key);
    return message && key == player_messagekey() ? message : nullptr;
}

void dropped(zu_tactor* a)
{
    zu_actor_popmessage(a, player_messagekey());
    zu_report_printcolor("zu_player_managemessage() error: message without handler dropped!", zu_color::kDarkRed);
}

}  // namespace

// ---------------------------------------------------------------- shared

zu_tactor* zu_player_driven(zu_tplayer* player, zu_tautomat** automat)
{
    *automat = nullptr;
    zu_tactor* a = player ? player->actor : nullptr;
    zu_tautomat* m = a ? a->automat : nullptr;
    if (!m || m->actor != a) return nullptr;
    *automat = m;
    return a;
}

void zu_player_playsound(zu_tautomat* automat, zu_tactor* actor, int32_t sound)
{
    zu_tbase* level = zu_automat_level();
    if (!level || !automat || !actor || sound < 0 || sound >= ZU_AUTOMAT_NBSOUND) return;
    zu_sound_play3d(automat->sound[sound], level->camerapos[0], level->camerapos[1], level->camerapos[2],
                    level->cameraang[0], level->cameraang[1], level->cameraang[2], actor->pos[0], actor->pos[1],
                    actor->pos[2], kSoundVolume, kSoundPitch, kSoundRange, 0);
}

// ---------------------------------------------------------------- record

zu_tglobalplayer* zu_player_getglobal() { return &g_player_global; }

zu_tplayer* zu_player_new()
{
    player_storehandlers();
    return static_cast<zu_tplayer*>(zu_mem_clearallocdebug(sizeof(zu_tplayer), kPlayerSource, __LINE__));
}

void zu_player_free(zu_tplayer* player)
{
    if (!player) return;
    if (!zu_owner_release(player)) return;
    zu_owner_detach(player);
    if (g_player_global.current == player) g_player_global.current = nullptr;
    zu_mem_deallocdebug(player, kPlayerSource, __LINE__);
}

void zu_player_setactor(zu_tplayer* player, zu_tactor* actor)
{
    if (!player || !actor || !actor->automat) return;
    // The automaton left behind keeps no link to the player.
    zu_tactor* before = player->actor;
    if (before && before != actor && before->automat && before->automat->player == player)
        before->automat->player = nullptr;
    player->actor = actor;
    actor->automat->player = player;
}

uint32_t zu_player_getflag(zu_tplayer* player) { return player ? player->flags : 0u; }

void zu_player_reset() { g_player_global = zu_tglobalplayer{}; }

// ---------------------------------------------------------------- frame step

void zu_player_manage(zu_tplayer* p)
{
    zu_tautomat* m = nullptr;
    zu_tactor* a = zu_player_driven(p, &m);
    // 1.
    if (!a || (p->flags & ZU_PLAYER_DISABLED)) return;
    // 2.
    p->flags = 0;
    const int32_t* k = p->key;
    if (k[ZU_PLAYER_KEYUP] || k[ZU_PLAYER_KEYDOWN] || k[ZU_PLAYER_KEYLEFT] || k[ZU_PLAYER_KEYRIGHT])
        p->flags |= ZU_PLAYER_MOVING;
    if (k[ZU_PLAYER_KEYRUN]) p->flags |= ZU_PLAYER_RUNNING;
    if (k[ZU_PLAYER_KEYCRAWL]) p->flags |= ZU_PLAYER_CRAWLING;
    // 3.
    ground(p, m, a);
    // 4.
    if (!(m->life > 0.0f) && p->state != ZU_PLAYER_DEAD) p->state = ZU_PLAYER_DEATH;
    // 5. A message, else the state's handler.
    if (zu_player_managemessage(p)) {
        zu_automat_updategroupanim(m);
    } else if (p->state >= 0 && p->state < ZU_PLAYER_NBSTATE) {
        if (zu_tplayerstatehandler handler = g_player_global.state[p->state]) handler(p);
    }
    zu_automat_updategroupanim(m);
    // 6 to 10. A handler may have let go of the actor (a message's script).
    if (zu_player_driven(p, &m) == a) player_move(m, a);
}

// ---------------------------------------------------------------- messages

int32_t zu_player_managemessage(zu_tplayer* player)
{
    zu_tautomat* m = nullptr;
    zu_tactor* a = zu_player_driven(player, &m);
    if (!a) return 0;
    g_player_global.current = player;
    int32_t id = 0, priority = 0;
    int32_t taken = 0;
    for (zu_tactormessage* message = nextmessage(a, &id, &priority); message;
         message = nextmessage(a, &id, &priority)) {
        zu_tplayermessagehandler handler =
            uint32_t(id) < uint32_t(ZU_AUTOMAT_NBMESSAGE) ? g_player_global.message[id] : nullptr;
        if (!handler) {
            dropped(a);
        } else if (m->life > 0.0f || priority == 0) {
            if (handler(m, message)) {
                taken = 1;
                break;
            }
            // A handler that answers 0 has finished its message; one left
            // at the head is taken out, so that the pump always ends.
            int32_t i = 0, p = 0;
            if (nextmessage(a, &i, &p) == message) zu_actor_popmessage(a, player_messagekey());
        } else {
            zu_actor_popmessage(a, player_messagekey());  // dead: only priority 0 is still handled
        }
        // A handler's script may have let go of the actor or the automaton.
        if (zu_player_driven(player, &m) != a) break;
    }
    g_player_global.current = nullptr;
    return taken;
}

int32_t zu_player_managemessagedisable(zu_tautomat* automat, zu_tactormessage*)
{
    if (!automat) return 0;
    if (zu_tplayer* p = g_player_global.current) p->flags |= ZU_PLAYER_DISABLED;
    zu_automat_disable(automat);
    zu_actor_popmessage(automat->actor, player_messagekey());
    return 0;
}

int32_t zu_player_managemessagekilllife(zu_tautomat* automat, zu_tactormessage* message)
{
    if (!automat) return 0;
    zu_tactor* a = automat->actor;
    (void)zu_actor_readmessagevoid(message, kPlayerKillAttacker);
    const float damage = zu_actor_readmessagefloat(message, kPlayerKillDamage);
    const int32_t hit = zu_actor_readmessageint(message, kPlayerKillHit);
    zu_actor_popmessage(a, player_messagekey());
    automat->life -= damage;
    if (!(automat->life > 0.0f)) {
        automat->life = -1.0f;
        zu_player_playsound(automat, a, ZU_AUTOMAT_SOUNDDEAD);
    } else if (hit) {
        zu_tplayer* p = g_player_global.current;
        if (p && p->state != ZU_PLAYER_FIGHT) {
            p->state = ZU_PLAYER_HIT;
            zu_automat_setnextgroupanim(automat, zu_automat_slotgroup(automat, kSlotHit));
        }
        zu_player_playsound(automat, a, ZU_AUTOMAT_SOUNDHIT);
    }
    return 0;
}
