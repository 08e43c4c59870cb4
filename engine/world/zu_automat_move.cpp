// The automaton's move and follow-path messages (see zu_automat.h).
//
// The two moves (to an actor, to a point) steer by themselves: they go
// straight for the destination, turn away from walls at random and switch
// to a path-finding graph (the message's, else the automaton's) when it
// offers a shorter detour. Their progress lives in slots of the message;
// the phase is 0 going straight, 1 turning before going straight again, 2
// following the graph, 3 turning on the graph. While a move keeps control
// the actor is held 0.1 below its ground height (y grows downwards), so
// that the frame step's fall test never starts a fall.
//
// Slots of movetoactor: 0 destination actor, 1 arrival distance, 2 group
// (-1 automatic), 3 graph (null: the automaton's), 4 time-out (ms, 0 none),
// 5 flags (1 run, 2 fire at the target on the way), 6 phase, 7 planned,
// 8 elapsed (written). Movetopos holds the destination point in slots 0-2
// and the same fields from slot 3 on. Followpath: 0 path, 1 group, 2 flags,
// 3 the path's play counter (written).
//
// Decisions: a movetoactor message without its destination actor is
// removed with a console line (the automaton's state is left as it is); the
// elapsed time and the play counter add in wrap-around arithmetic.
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_path.h"
#include "zu_pathfind.h"

namespace {

// Slots of a move after its destination (movetoactor: from 1, movetopos:
// from 3).
enum : int32_t { kArrival, kGroup, kGraph, kTimeout, kAutomatMoveFlags, kPhase, kPlanned, kElapsed };
constexpr int32_t kActorFields = 1;
constexpr int32_t kPosFields = 3;
// Move and follow-path flags.
constexpr int32_t kAutomatMoveRun = 1;
constexpr int32_t kFire = 2;
// Phases of a move.
enum : int32_t { kStraight, kTurn, kGraphWalk, kGraphTurn };
// Slots of followpath.
enum : int32_t { kPath, kPathGroup, kPathFlags, kPathCounter };

// How far below its ground the actor is held during a move.
constexpr float kHold = 0.1f;

void hold(zu_tactor* actor) { actor->pos[1] = actor->colpos[1] + kHold; }

// A chance of t in 2^(31 - k) this frame.
bool automat_move_chance(int32_t t, int32_t k) { return t > (zu_automat_rnd() >> k); }

int32_t automat_move_headingtonode(zu_tautomat* automat, zu_tpathfind* graph, int32_t node)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_pathfind_getnodepos(graph, node, &x, &y, &z);
    return zu_automat_headingto(automat, x, z);
}

// The move's own path plan: from the actor's position towards D, bounded
// by the straight distance d.
bool plan(zu_tautomat* automat, zu_tpathfind* graph, const float* d, float distance)
{
    const float* p = automat->actor->pos;
    return zu_automat_pathplan(automat, graph, d[0], d[1], d[2], p[0], p[1], p[2], distance) != 0;
}

// A found plan: the first node is the path node, heading for it.
void startgraph(zu_tautomat* automat, zu_tpathfind* graph)
{
    automat->flags |= ZU_AUTOMAT_PATHSTART;
    automat->wantedang[1] = automat_move_headingtonode(automat, graph, automat->pathnode);
}

// The waypoint reached (not the goal): the next leg of the way.
void nextleg(zu_tautomat* automat, zu_tpathfind* graph, int32_t waypoint)
{
    if (automat->flags & ZU_AUTOMAT_PATHSTART)
        automat->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
    else
        automat->pathnode = waypoint;
    automat->wantedang[1] = automat_move_headingtonode(automat, graph, zu_automat_nextnode(automat, graph));
}

// The steering of a phase; answers the phase of the next frame.
int32_t steer(zu_tautomat* automat, zu_tpathfind* graph, const float* d, float distance, int32_t phase, float speed)
{
    zu_tactor* actor = automat->actor;
    const int32_t t = zu_automat_frametime();
    const bool blocked = actor->flag & ZU_ACTOR_HIT;
    switch (phase) {
    case kStraight:
        zu_automat_forward(automat, speed);
        if (blocked) {
            hold(actor);
            if (automat_move_chance(t, 20)) {
                if (graph && plan(automat, graph, d, distance)) {
                    startgraph(automat, graph);
                    return kGraphWalk;
                }
            } else if (automat_move_chance(t, 20)) {
                automat->wantedang[1] = zu_automat_rnd() & 8191;
                return kTurn;
            }
        }
        if (automat_move_chance(t, 23)) {
            automat->wantedang[1] = zu_automat_headingto(automat, d[0], d[2]);
            phase = kTurn;
        }
        hold(actor);
        return phase;
    case kTurn:
        zu_automat_forward(automat, speed);
        hold(actor);
        return zu_automat_turnstep(automat) == 1 ? kStraight : kTurn;
    case kGraphWalk: {
        float radius = 0.0f;
        const int32_t waypoint = zu_automat_waypoint(automat, graph, &radius);
        zu_automat_forward(automat, speed);
        if (zu_automat_reached(automat, graph, waypoint, radius)) {
            if (waypoint == automat->pathgoalnode) return kStraight;
            nextleg(automat, graph, waypoint);
            return kGraphTurn;
        }
        if (blocked) {
            hold(actor);
            if (automat_move_chance(t, 20)) {
                if (!plan(automat, graph, d, distance)) return kStraight;
                startgraph(automat, graph);
                return kGraphWalk;
            }
            if (automat_move_chance(t, 20)) {
                automat->wantedang[1] = zu_automat_rnd() & 8191;
                automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
                automat->flags |= ZU_AUTOMAT_PATHSTART;
                return kGraphTurn;
            }
            if (automat_move_chance(t, 20)) {
                automat->wantedang[1] = automat_move_headingtonode(automat, graph, waypoint);
                return kGraphTurn;
            }
        }
        if (automat_move_chance(t, 26)) {
            automat->wantedang[1] = automat_move_headingtonode(automat, graph, waypoint);
            return kGraphTurn;
        }
        return kGraphWalk;
    }
    case kGraphTurn: {
        float radius = 0.0f;
        const int32_t waypoint = zu_automat_waypoint(automat, graph, &radius);
        zu_automat_forward(automat, speed);
        hold(actor);
        if (zu_automat_reached(automat, graph, waypoint, radius)) {
            if (waypoint == automat->pathgoalnode) return kGraphTurn;
            nextleg(automat, graph, waypoint);
            automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
        }
        if (zu_automat_turnstep(automat) == 1) {
            automat->ang[1] = automat->wantedang[1];
            return kGraphWalk;
        }
        return kGraphTurn;
    }
    default:
        return phase;
    }
}

// The move towards D; s is the first slot after the destination.
int32_t automat_move_move(zu_tautomat* automat, zu_tactormessage* message, const float* d, int32_t s)
{
    zu_tactor* actor = automat->actor;
    const float dx = d[0] - actor->pos[0], dy = d[1] - actor->pos[1], dz = d[2] - actor->pos[2];
    const float distance = zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= zu_actor_readmessagefloat(message, s + kArrival)) return zu_automat_finishmessage(automat);

    const int32_t timeout = zu_actor_readmessageint(message, s + kTimeout);
    if (timeout != 0) {
        const int32_t elapsed = zu_wrapadd(zu_actor_readmessageint(message, s + kElapsed), zu_automat_frametime());
        if (elapsed >= timeout) return zu_automat_finishmessage(automat);
        zu_actor_writemessageint(message, s + kElapsed, elapsed);
    }

    const int32_t flags = zu_actor_readmessageint(message, s + kAutomatMoveFlags);
    const int32_t group = zu_actor_readmessageint(message, s + kGroup);
    zu_automat_setnextgroupanim(
        automat, group != -1 ? group : zu_automat_directionalgroup(automat, (flags & kAutomatMoveRun) != 0));

    auto* graph = static_cast<zu_tpathfind*>(zu_actor_readmessagevoid(message, s + kGraph));
    if (!graph) graph = automat->pathfind;
    int32_t phase = zu_actor_readmessageint(message, s + kPhase);
    if (!graph && phase > kTurn) phase = kStraight;
    if (graph && zu_actor_readmessageint(message, s + kPlanned) == 0) {
        zu_actor_writemessageint(message, s + kPlanned, 1);
        if (plan(automat, graph, d, distance)) {
            phase = kGraphTurn;
            startgraph(automat, graph);
        }
    }

    if ((flags & kFire) && automat->target) zu_automat_aimshot(automat, automat->ang[2], 2);

    const float speed = (flags & kAutomatMoveRun) ? automat->speedrun : automat->speedwalk;
    zu_actor_writemessageint(message, s + kPhase, steer(automat, graph, d, distance, phase, speed));
    return 1;
}

}  // namespace

int32_t zu_automat_managemessagemovetoactor(zu_tautomat* automat, zu_tactormessage* message)
{
    auto* destination = static_cast<zu_tactor*>(zu_actor_readmessagevoid(message, 0));
    if (!destination) {
        zu_automat_droppedmessage(automat,
                                  "zu_automat_managemessagemovetoactor() error: no destination actor, message dropped!");
        return 0;
    }
    const float d[3] = {destination->pos[0], destination->pos[1], destination->pos[2]};
    return automat_move_move(automat, message, d, kActorFields);
}

int32_t zu_automat_managemessagemovetopos(zu_tautomat* automat, zu_tactormessage* message)
{
    const float d[3] = {zu_actor_readmessagefloat(message, 0), zu_actor_readmessagefloat(message, 1),
                        zu_actor_readmessagefloat(message, 2)};
    return automat_move_move(automat, message, d, kPosFields);
}

int32_t zu_automat_managemessagefollowpath(zu_tautomat* automat, zu_tactormessage* message)
{
    auto* path = static_cast<zu_tpath*>(zu_actor_readmessagevoid(message, kPath));
    if (!path) return zu_automat_finishmessage(automat);
    const int32_t flags = zu_actor_readmessageint(message, kPathFlags);
    const int32_t group = zu_actor_readmessageint(message, kPathGroup);
    zu_automat_setnextgroupanim(
        automat, group != -1 ? group : zu_automat_directionalgroup(automat, (flags & kAutomatMoveRun) != 0));
    if ((flags & kFire) && automat->target) zu_automat_aimshot(automat, automat->ang[2], 2);

    const int32_t counter = zu_actor_readmessageint(message, kPathCounter);
    float p0[3], p1[3];
    int32_t unused[3];
    zu_path_setcount(path, counter);
    zu_path_getcurrentkey(path, &p0[0], &p0[1], &p0[2], &unused[0], &unused[1], &unused[2]);
    const int32_t next = zu_wrapadd(counter, zu_automat_frametime());
    if (next > zu_path_getmaxcount(path, 0)) return zu_automat_finishmessage(automat);
    zu_path_setcount(path, next);
    zu_path_getcurrentkey(path, &p1[0], &p1[1], &p1[2], &unused[0], &unused[1], &unused[2]);

    zu_tactor* actor = automat->actor;
    zu_actor_getang(actor, &automat->wantedang[0], &automat->wantedang[1], &automat->wantedang[2]);
    int32_t pitch = 0;
    zu_math_vectortoangle(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], &pitch, &automat->wantedang[1]);
    zu_actor_setpos(actor, p1[0], p1[1], p1[2]);
    zu_actor_resetpos(actor);
    zu_automat_turnstep(automat);
    zu_actor_writemessageint(message, kPathCounter, next);
    return 1;
}
