// The automaton's path-finding states and steps (see zu_automat.h).
//
// A chasing automaton blocked by a wall that cannot see its target walks its
// graph from node to node: the path node is the node it leaves (or, while
// the path start flag is set, the first node it heads for), the path goal
// node the node nearest to the target. The waypoint of a frame is worked out
// again each frame from these two; it is reached when the segment the actor
// moved this frame passes within the waypoint's radius, so a fast actor that
// passes a node within one frame still reaches it. A graph without a way
// between the two nodes gives waypoint -1, which lies at the origin with
// radius 0.0: the automaton heads there until a re-plan, a sighting or the
// loss of its target ends path-finding.
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_math.h"
#include "zu_pathfind.h"

namespace {

// The heading from the actor towards the graph's node (the origin for -1).
int32_t automat_path_headingtonode(zu_tautomat* automat, zu_tpathfind* graph, int32_t node)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_pathfind_getnodepos(graph, node, &x, &y, &z);
    return zu_automat_headingto(automat, x, z);
}

// The probability test t > rnd >> k.
bool draw(int32_t t, int32_t k) { return t > (zu_automat_rnd() >> k); }

// Steps 1 to 7 shared by the two states, with the frame's waypoint; false
// when the handler ends there.
bool follow(zu_tautomat* automat, int32_t* waypointout)
{
    zu_tpathfind* graph = automat->pathfind;
    if (!graph) {
        automat->state = ZU_AUTOMAT_RUN;
        return false;
    }
    zu_tautomat* target = automat->target;
    if (!target) {
        automat->state = ZU_AUTOMAT_WAIT;
        return false;
    }
    automat->nextgroup = zu_automat_directionalgroup(automat, zu_automat_running(automat));
    if (automat->flags & ZU_AUTOMAT_AGRESSIVE) {
        const bool near = automat->targetdistance < automat->distancetargetfight;
        if (near) automat->state = ZU_AUTOMAT_FIGHT;
        if ((automat->flags & ZU_AUTOMAT_FIREWHENRUN) || near) zu_automat_aimshot(automat, automat->ang[2], 4);
    }
    float radius = 0.0f;
    const int32_t waypoint = zu_automat_waypoint(automat, graph, &radius);
    *waypointout = waypoint;
    zu_tactor* a = automat->actor;
    if (automat->targetdistance < automat->distancetargetdetectmax &&
        zu_actor_checkactorvisible(a, target->actor, 0, a ? a->colid : 0, 2, automat->distancetargetdetectmin,
                                   automat->distancetargetdetectmax, automat->headheight, target->headheight,
                                   automat->visibilityradius) == 1) {
        automat->state = ZU_AUTOMAT_RUN;  // the target is in sight
        return false;
    }
    zu_automat_forward(automat, zu_automat_pacespeed(automat));
    if (zu_automat_reached(automat, graph, waypoint, radius)) {
        if (waypoint == automat->pathgoalnode) {
            automat->state = ZU_AUTOMAT_RUN;
            return false;
        }
        if (automat->flags & ZU_AUTOMAT_PATHSTART)
            automat->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
        else
            automat->pathnode = waypoint;
        automat->wantedang[1] = automat_path_headingtonode(automat, graph, zu_automat_nextnode(automat, graph));
        automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
    }
    return true;
}

// The state's plan: from the actor (lifted by the collision position) to
// the target (lifted by its own), bounded by the target distance.
int32_t targetplan(zu_tautomat* automat)
{
    zu_tactor* a = automat->actor;
    zu_tactor* b = automat->target ? automat->target->actor : nullptr;
    if (!a || !b) return 0;
    return zu_automat_pathplan(automat, automat->pathfind, b->pos[0], b->pos[1] + automat->target->colposition,
                               b->pos[2], a->pos[0], a->pos[1] + automat->colposition, a->pos[2],
                               automat->targetdistance);
}

}  // namespace

// ---- steps ----

int32_t zu_automat_pathplan(zu_tautomat* automat, zu_tpathfind* graph, float goalx, float goaly, float goalz,
                            float startx, float starty, float startz, float bound)
{
    if (!automat || !automat->actor || !graph) return 0;
    const uint32_t mask = automat->actor->colid;
    float radius = 0.0f, goaldistance = 0.0f, startdistance = 0.0f;
    automat->pathgoalnode = zu_pathfind_findnode2d(graph, nullptr, goalx, goaly, goalz, mask, &radius, &goaldistance);
    if (automat->pathgoalnode == -1) return 0;
    automat->pathnode = zu_pathfind_findnode2d(graph, nullptr, startx, starty, startz, mask, &radius, &startdistance);
    if (automat->pathnode == -1) return 0;
    if (automat->pathnode == automat->pathgoalnode) return 0;
    return startdistance + goaldistance < bound ? 1 : 0;
}

int32_t zu_automat_waypoint(zu_tautomat* automat, zu_tpathfind* graph, float* radius)
{
    const int32_t waypoint = !automat                                ? -1
                             : (automat->flags & ZU_AUTOMAT_PATHSTART) ? automat->pathnode
                                                                       : zu_automat_nextnode(automat, graph);
    const float r = zu_pathfind_getnoderadius(graph, waypoint);
    if (radius) *radius = r;
    return waypoint;
}

int32_t zu_automat_reached(zu_tautomat* automat, zu_tpathfind* graph, int32_t waypoint, float radius)
{
    if (!automat || !automat->actor) return 0;
    const zu_tactor* a = automat->actor;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_pathfind_getnodepos(graph, waypoint, &x, &y, &z);
    return zu_math_getdistpointsegment(x, y, z, a->prevpos[0], a->prevpos[1], a->prevpos[2], a->pos[0], a->pos[1],
                                       a->pos[2]) <= radius
               ? 1
               : 0;
}

int32_t zu_automat_nextnode(zu_tautomat* automat, zu_tpathfind* graph)
{
    if (!automat) return -1;
    int32_t next = -1;
    zu_pathfind_getnodeway(graph, automat->pathnode, automat->pathgoalnode, &next, nullptr, nullptr);
    return next;
}

// ---- states ----

void zu_automat_managerunpathfind(zu_tautomat* automat)
{
    int32_t waypoint = -1;
    if (!follow(automat, &waypoint)) return;
    zu_tpathfind* graph = automat->pathfind;
    const int32_t t = zu_automat_frametime();
    if (zu_actor_getlastcollision(automat->actor)) {
        if (draw(t, 20)) {
            if (targetplan(automat)) {
                automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
                automat->flags |= ZU_AUTOMAT_PATHSTART;
                automat->wantedang[1] = automat_path_headingtonode(automat, graph, automat->pathnode);
                return;
            }
        } else if (draw(t, 20)) {
            automat->wantedang[1] = zu_automat_rnd() & 8191;
            automat->flags |= ZU_AUTOMAT_PATHSTART;
            automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
            return;
        } else if (draw(t, 20)) {
            automat->wantedang[1] = automat_path_headingtonode(automat, graph, waypoint);
            automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
        }
    }
    if (draw(t, 17)) zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDRUNTALK);
    if (draw(t, 26)) {
        automat->wantedang[1] = automat_path_headingtonode(automat, graph, waypoint);
        automat->state = ZU_AUTOMAT_TURNRUNPATHFIND;
    }
}

void zu_automat_manageturnrunpathfind(zu_tautomat* automat)
{
    int32_t waypoint = -1;
    if (!follow(automat, &waypoint)) return;
    if (zu_automat_turnstep(automat) == 1) {
        automat->ang[1] = automat->wantedang[1];
        automat->state = ZU_AUTOMAT_RUNPATHFIND;
    }
}
