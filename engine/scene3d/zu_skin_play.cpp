// Skins: playback arithmetic and per-frame processing (see zu_skin.h).
//
// Counters are 16.16 scene counters; the key speed is the level-0 scene's
// quaternion key speed, or its morph key speed when that is 0. Positions
// inside zu_skin_updateanim are in 1/256 keys, computed in unsigned 32-bit
// arithmetic and compared as signed values.
//
// Decisions of this file:
// - zu_skin_process reads the level's flag word and world through the
//   level's import table. A mode that reads the world's camera (1 to 7) does
//   nothing when the level has no world, and the parented modes (4 to 7) do
//   nothing without a parent object. Modes 0 and 8 need neither.
// - The parented scene-space mode (4) transforms with the identity camera
//   matrix whether or not it blends, so its points stay in one frame.
#include "zu_skin.h"

#include "zu_baseimports.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_play.h"
#include "zu_world3d.h"

namespace {

// Tests the table and the row only; callers must have checked skin for null first.
bool skin_play_validrow(const zu_tskin* skin, int32_t n) { return skin->anim && n >= 0 && n < skin->nbanim; }

// The level-0 key speed (16.16 multiplier); 0 when both speeds are 0.
uint32_t keyspeed(const zu_tscn3d* scene)
{
    // Returned unsigned so that the callers' products wrap instead of overflowing a signed int.
    return scene->quaternspeed != 0 ? static_cast<uint32_t>(scene->quaternspeed)
                                    : static_cast<uint32_t>(scene->morphspeed);
}

// The placement matrix of the angles (8192 steps a turn).
zu_tmatrix anglematrix(int32_t ax, int32_t ay, int32_t az)
{
    // The mask folds any angle into one turn, negative ones included: -1 reads entry 8191 and 8192
    // reads entry 0.
    const float cx = zu_math_fcos[ax & 8191], sx = zu_math_fsin[ax & 8191];
    const float cy = zu_math_fcos[ay & 8191], sy = zu_math_fsin[ay & 8191];
    const float cz = zu_math_fcos[az & 8191], sz = zu_math_fsin[az & 8191];
    zu_tmatrix m{};
    m.m[0] = cz * cy;
    m.m[1] = cy * cx * sz + sx * sy;
    m.m[2] = cy * sx * sz - cx * sy;
    m.m[3] = -sz;
    m.m[4] = cx * cz;
    m.m[5] = sx * cz;
    m.m[6] = cz * sy;
    m.m[7] = sy * cx * sz - sx * cy;
    m.m[8] = sy * sx * sz + cx * cy;
    return m;
}

// An unknown blend mode ranks 0, the same as no blending.
int32_t blendrank(int32_t mode) { return mode == 3 ? 3 : mode == 2 ? 2 : mode == 1 ? 1 : 0; }

}  // namespace

// Inverts the counter-to-key product to find the counter at which the row starts. With start 10
// and speed 32768 it gives 655360 / 32768 = 20. The division rounds down, so the position may fall
// just short of the start key; zu_skin_updateanim then clamps it there.
uint32_t zu_skin_initanim(zu_tskin* skin, int32_t n)
{
    if (!skin || !skin->scn3d[0] || !skin_play_validrow(skin, n)) return 0;
    const uint32_t speed = keyspeed(skin->scn3d[0]);
    if (speed == 0) return 0;
    return (static_cast<uint32_t>(skin->anim[n].start) << 16) / speed;
}

// Turns the current and previous counters into key positions, keeps the current one inside row n
// and returns the wrap and event flags. An invalid n plays row 0. The counter is rewritten only
// when the position had to be moved.
int32_t zu_skin_updateanim(zu_tskin* skin, int32_t n, uint32_t previous, uint32_t* counter)
{
    if (!skin || !counter || !skin->scn3d[0] || !skin->anim || skin->nbanim <= 0) return 0;
    if (!skin_play_validrow(skin, n)) n = 0;
    const zu_tskinanim& a = skin->anim[n];
    const uint32_t speed = keyspeed(skin->scn3d[0]);
    int32_t pos = 0, prev = 0;
    if (speed != 0) {
        // The shift leaves at most 24 bits, so both positions are non-negative after the cast.
        pos = static_cast<int32_t>((*counter * speed) >> 8);
        prev = static_cast<int32_t>((previous * speed) >> 8);
    }
    const int32_t start = static_cast<int32_t>(static_cast<uint32_t>(a.start) << 8);
    // The loop spans size - 1 keys, so reaching the last key already counts as the wrap. A size of
    // 1 gives 0 and a size of 0 gives a negative span; both send the position back to start below.
    const int32_t last = static_cast<int32_t>(static_cast<uint32_t>(a.size - 1) << 8);
    const int32_t event = static_cast<int32_t>(static_cast<uint32_t>(start) + (static_cast<uint32_t>(a.event) << 8));
    const int32_t end = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(last));
    int32_t result = 0;
    bool changed = false;
    // A counter before the row jumps to its start without raising a flag.
    if (pos < start) {
        pos = start;
        changed = true;
    } else if (pos >= end) {
        result = ZU_SKIN_WRAP;
        if (last > 0) {
            // The overshoot is carried into the next round. With start 10 and size 11, start and
            // last are both 2560; position 5376 (key 21) is 2816 over, leaves 256 and lands on
            // 2816, key 11.
            const uint32_t over = static_cast<uint32_t>(pos) - static_cast<uint32_t>(start);
            pos = static_cast<int32_t>(static_cast<uint32_t>(start) + over % static_cast<uint32_t>(last));
        } else {
            pos = start;
        }
        // After a wrap the event is judged by the new position alone, so an event on the first key
        // is reported with every wrap.
        if (pos >= event) result |= ZU_SKIN_EVENT;
        changed = true;
    } else if (prev < event && pos >= event) {
        result = ZU_SKIN_EVENT;
    }
    // Converting back rounds down, so a counter that was not moved is left exact. Zero speed has
    // no inverse and gives 0.
    if (changed) *counter = speed != 0 ? (static_cast<uint32_t>(pos) << 8) / speed : 0;
    return result;
}

// The stronger blend mode of the two rows decides, in either order: modes 1 and 3 give 1.0. An
// invalid row gives 0, no blend.
float zu_skin_initanimblend(zu_tskin* skin, int32_t a, int32_t b)
{
    if (!skin || !skin_play_validrow(skin, a) || !skin_play_validrow(skin, b)) return 0.0f;
    const int32_t ra = blendrank(skin->anim[a].blend), rb = blendrank(skin->anim[b].blend);
    const int32_t r = ra > rb ? ra : rb;
    return r == 3 ? 1.0f : r == 2 ? 0.75f : r == 1 ? 0.5f : 0.0f;
}

// Picks the row to blend from: the next row's own choice if it has one, else the current row. An
// invalid row on either side returns next itself.
int32_t zu_skin_initanimblendanim(zu_tskin* skin, int32_t current, int32_t next)
{
    if (!skin || !skin_play_validrow(skin, current) || !skin_play_validrow(skin, next)) return next;
    const int32_t from = skin->anim[next].blendanim;
    return from != -1 ? from : current;
}

// Places the level's scene, transforms its points, blends them when weight is below 1, applies the
// welds and, for the display modes, draws. The cases below return early when no welds or display
// remain to be done.
void zu_skin_process(zu_tskin* skin, zu_tbase* level, int32_t lod, float x, float y, float z, int32_t ax,
                     int32_t ay, int32_t az, zu_tmatrix* custommatrix, zu_tskin*, int32_t, zu_tobj3d* parent,
                     uint32_t counter, uint32_t blendcounter, float weight, int32_t mode)
{
    if (!skin || !level || lod < 0 || lod >= ZU_SKIN_NBLOD) return;
    zu_tscn3d* s = skin->scn3d[lod];
    if (!s) return;
    // Runs only the display step that otherwise ends modes 2 and 6; it comes before the world
    // check because it needs no placement.
    if (mode == 8) {
        zu_scn3d_displaytransform(s);
        return;
    }
    const bool parented = mode >= 4 && mode <= 7;
    if (parented && !parent) return;
    const zu_tworld3d* w = zu_baseimports_getworld(level);
    // The placement helpers below read the camera through w without testing it; mode 0 takes the
    // one path that never touches w.
    if (mode >= 1 && mode <= 7 && !w) return;
    const int32_t kind = (zu_baseimports_getflag(level) & ZU_BASE_SKINBLEND) ? ZU_SCN3D_UPDATEOBJ3DBLEND
                                                                           : ZU_SCN3D_UPDATEOBJ3DPOINTS;
    const bool welds = skin->nbweld[lod] > 0;

    // Placement: the angles (after the custom matrix), or the parent object.
    zu_tmatrix placement = anglematrix(ax, ay, az);
    if (custommatrix) {
        // Copied because placement is both an operand and the destination of the product.
        const zu_tmatrix angles = placement;
        zu_math_matrixmul(custommatrix, &angles, &placement);
    }
    // Settings of the screen and scene-space transforms.
    auto own = [&](uint32_t c, bool screen) {
        s->counter = c;
        if (screen) {
            // The camera is expressed relative to the skin: camera x 100 and skin x 30 give 70.
            // The scene-space case below is the same with the camera at the origin.
            s->camposx = w->camposx - x, s->camposy = w->camposy - y, s->camposz = w->camposz - z;
            s->cameramatrix = w->cameramatrix;
        } else {
            s->camposx = -x, s->camposy = -y, s->camposz = -z;
            zu_math_matrixsetidentity(&s->cameramatrix);
        }
        s->scenematrix = placement;
    };
    // Here x, y and z are an offset from the parent: camera 100, offset 10 and parent 50 give 40.
    // The angles and custom matrix are not used, as the parent's matrix takes their place.
    auto onparent = [&](uint32_t c, bool screen) {
        s->counter = c;
        s->camposx = w->camposx - x - parent->absposx;
        s->camposy = w->camposy - y - parent->absposy;
        s->camposz = w->camposz - z - parent->absposz;
        if (screen)
            s->cameramatrix = w->cameramatrix;
        else
            zu_math_matrixsetidentity(&s->cameramatrix);
        s->scenematrix = parent->absmatrix;
    };

    if (weight >= 1.0f) {
        switch (mode) {
        case 2:
        case 3:
            own(counter, true);
            // With nothing to do between transform and display, one call does both. Welds must
            // move the points in between, so they need the split path; mode 3 forces it, then
            // continues as mode 2.
            if (mode == 2 && !welds && !custommatrix) {
                zu_scn3d_display(s);
                return;
            }
            zu_scn3d_transform2d(s);
            mode = 2;
            break;
        case 1:
            own(counter, true);
            zu_scn3d_transform2d(s);
            if (!welds) return;
            break;
        case 0:
            own(counter, false);
            zu_scn3d_transform3d(s);
            if (!welds) return;
            break;
        case 6:
        case 7:
            onparent(counter, true);
            if (mode == 6 && !welds && !custommatrix) {
                zu_scn3d_display(s);
                return;
            }
            zu_scn3d_transform2d(s);
            mode = 6;
            break;
        case 5:
            onparent(counter, true);
            zu_scn3d_transform2d(s);
            if (!welds) return;
            break;
        case 4:
            onparent(counter, false);
            zu_scn3d_transform3d(s);
            if (!welds) return;
            break;
        default:
            break;
        }
    } else {
        // There is no single-call path below full weight, so the forced variants merge with their
        // plain modes.
        if (mode == 3) mode = 2;
        if (mode == 7) mode = 6;
        switch (mode) {
        case 1:
        case 2:
            // The scene is first transformed at the blend counter, then its counter is switched
            // before the blend call, which receives the blend counter separately. Placement and
            // camera stay as set for both steps.
            own(blendcounter, true);
            zu_scn3d_transform2d(s);
            s->counter = counter;
            zu_scn3d_blend2d(s, blendcounter, kind, weight);
            break;
        case 0:
            own(blendcounter, false);
            zu_scn3d_transform3d(s);
            s->counter = counter;
            zu_scn3d_blend3d(s, blendcounter, kind, weight);
            break;
        case 5:
        case 6:
            // Parented skins do not blend.
            onparent(counter, true);
            zu_scn3d_transform2d(s);
            break;
        case 4:
            onparent(counter, false);
            zu_scn3d_transform3d(s);
            break;
        default:
            break;
        }
    }
    // Welds need transformed points and must come before the display to be seen. The flag is true
    // for the screen-space modes; 3 and 7 have become 2 and 6 by now, and 0 and 4 weld in scene
    // space.
    zu_skin_applyweld(skin, lod, mode == 1 || mode == 2 || mode == 5 || mode == 6);
    if (mode == 2 || mode == 6) zu_scn3d_displaytransform(s);
}
