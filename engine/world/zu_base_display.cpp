// Levels: end of display.
//
// Draws the level's dynamic part into the 3D frame that the start of display
// opened, then closes the world's pass: the frame's immediate lights with
// their halos and lens flares, the static projected shadows, every visible
// actor at its level of detail with its dynamic lighting, projected shadow
// and linked actors, the projectiles, the particles, and the "display3d" and
// "display2d" labels with the display callbacks.
//
// Halos and lens flares are sprites of the renderer's virtual screen, 256 x
// 256 units centred on (128, 128); a flare is nine sprites along the line
// from the flare's point through the middle, at the driver's near limit.
//
// Decisions of this module:
// - The plug-in callbacks the install finds are kept in the level as
//   callback handles (zu_tplugincallback); each runs with the level in
//   parameter slot 0 and, for the actor callbacks, the actor in slot 1.
// - An actor's projected shadow is cast once per shadow light and frame,
//   not once per rendered sector: the sector took no part in the
//   projection, so the repetition only drew the same shadow again.
// - A lens flare whose direction points behind the camera is not drawn (its
//   projection would land on the screen as if it were in front).
// - A dynamic light lying beyond its radius (but within the actor's reach)
//   adds nothing to the light sums of dynamic-light kinds 1 and 2: its
//   factor 1 - distance / radius is kept within 0 to 1, so no light darkens
//   an actor.
// - The walk down a chain of linked actors takes at most as many steps as
//   the level holds actors and projectiles, so that a damaged chain cannot
//   hold the frame.
// - With no world the level draws no lights, shadows or actors that need
//   one; a screen of no width or height gets no halos or flares.
#include "zu_base.h"
#include "zu_base_internal.h"

#include <cmath>

#include "zu_actor.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_kos.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_particle.h"
#include "zu_plugin.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_light.h"
#include "zu_screen.h"
#include "zu_shadow3d.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kBaseDisplaySource = "zu_base_display";

// Skin pass kinds (what each does belongs to the skin).
enum : int32_t {
    kPassShadow = 0,
    kPassLight = 1,
    kPassDisplay = 2,
    kPassDisplayDynamic = 3,
    kPassLinkedLight = 5,
    kPassLinkedDisplay = 6,
    kPassLinkedDisplayDynamic = 7,
    kPassLit = 8,
};

// Dynamic-light kinds of a model.
enum : int32_t {
    kLightEnvironment = 1,
    kLightAmbientFactor = 2,
    kLightDirectional = 3,
    kLightOmni = 4,
};

// The virtual screen of halos and flares, and the flare's far point.
constexpr float kVirtualSize = 256.0f;
constexpr float kVirtualMiddle = 128.0f;
constexpr float kFlareDistance = 327680.0f;
constexpr float kHaloMinScale = 0.125f;

struct FlareSprite {
    float along;  // the centre is M + along (P - M)
    float size;   // half size in flare radii; 0: the whole view
    int32_t red, green, blue;
    bool lensflare;  // the lens-flare material, else the halo's
};

constexpr FlareSprite kFlare[8] = {
    {1.5f, 0.25f, 32, 48, 32, false},  {1.0f, 1.0f, 255, 255, 255, true}, {0.75f, 0.5f, 32, 48, 32, false},
    {0.5f, 0.5f, 32, 32, 64, false},   {0.25f, 0.25f, 32, 32, 48, false}, {-0.25f, 0.5f, 32, 64, 32, false},
    {-0.5f, 0.5f, 48, 32, 32, false},  {-0.75f, 0.75f, 64, 32, 32, false},
};


// The level's callbacks: a handle found by name at install, or null.
int32_t base_display_runcallback(void* callback, void* first, void* second)
{
    auto* handle = static_cast<zu_tplugincallback*>(callback);
    if (!handle) return 0;
    zu_plugin_callbacksetvoidparameter(0, first);
    if (second) zu_plugin_callbacksetvoidparameter(1, second);
    return zu_plugin_callbackrunintfunction(handle);
}

void base_display_runlabel(zu_tkos* kos, int32_t label)
{
    if (kos && label >= 0) zu_kos_execute(kos, label, 0, nullptr, 0.0f);
}

// One of an actor's labels, between its own copy of the class's variables.
void runactorlabel(zu_tactor* actor, int32_t label)
{
    if (!actor->kos || label < 0) return;
    if (actor->clonedvar) zu_kos_restoreclonedvar(actor->kos, actor->clonedvar);
    zu_kos_execute(actor->kos, label, 0, nullptr, 0.0f);
    if (actor->clonedvar) zu_kos_clonevar(actor->kos, actor->clonedvar);
}

zu_tlight* firstlight(zu_tbase* level)
{
    return static_cast<zu_tlight*>(zu_xarray_getcellfirst(level->immediatelight, 0));
}
zu_tlight* nextlight(zu_tbase* level, zu_tlight* light)
{
    return static_cast<zu_tlight*>(zu_xarray_getnextcell(level->immediatelight, light));
}

bool enabled(const zu_tlight* light) { return !(light->flags & ZU_LIGHT_DISABLED); }

int32_t scaled(int32_t value, float factor) { return zu_ftoi(static_cast<float>(value) * factor); }

// What one frame's display shares between its steps.
struct Frame {
    zu_tbase* level;
    zu_tworld3d* world;
    const zu_tmatrix* matrix;  // the world's camera matrix
    float cam[3];
    bool shadows;       // shadows on and the display not locked
    bool wholesectors;  // a whole-sector shadow row exists
};

// ---- lights, halos, lens flares ----

// A point of the screen in pixels to the virtual screen; false without a
// screen.
bool tovirtual(float x, float y, float* u, float* v)
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    if (w <= 0 || h <= 0) return false;
    *u = x * kVirtualSize / static_cast<float>(w);
    *v = y * kVirtualSize / static_cast<float>(h);
    return true;
}

void drawhalo(const Frame& f, const zu_tlight* light)
{
    float scale = 1.0f;
    if (light->halodistance != 0.0f) {
        const float d = zu_math_getdistpoint(f.cam[0], f.cam[1], f.cam[2], light->posx, light->posy, light->posz);
        if (d < light->halodistance) {
            scale = d / light->halodistance;
            if (scale < kHaloMinScale) scale = kHaloMinScale;
        }
    }
    float x = light->posx, y = light->posy, z = light->posz;
    zu_math_convert3dtoscreen2d(f.cam[0], f.cam[1], f.cam[2], f.matrix, &x, &y, &z);
    float u, v;
    if (!tovirtual(x, y, &u, &v)) return;
    zu_render_shader(0, light->halomaterial, 255, scaled(light->red, scale), scaled(light->green, scale),
                     scaled(light->blue, scale), ZU_RENDER_MAPADD);
    zu_render_sprite(u, v, z, light->haloradius, light->haloradius);
}

void drawflare(const Frame& f, const zu_tbase* level, const zu_tlight* light)
{
    float dir[3], point[3];
    if (light->lensflareangle1 == 0 && light->lensflareangle2 == 0) {
        point[0] = light->posx, point[1] = light->posy, point[2] = light->posz;
        for (int32_t k = 0; k < 3; ++k) dir[k] = point[k] - f.cam[k];
    } else {
        zu_tmatrix turn;
        zu_math_angletomatrixyzx(&turn, light->lensflareangle1, light->lensflareangle2, 0);
        zu_math_matrixtransform3d(&turn, 0.0f, 0.0f, -kFlareDistance, &dir[0], &dir[1], &dir[2]);
        for (int32_t k = 0; k < 3; ++k) point[k] = f.cam[k] + dir[k];
    }
    // Hidden behind the world.
    if (zu_base_testcol3dcylinder(f.level, 0, f.cam[0], f.cam[1], f.cam[2], 1.0f, &point[0], &point[1], &point[2],
                                  nullptr, nullptr, nullptr, 1))
        return;
    zu_tmatrix camera;
    zu_math_angletomatrixxzy(&camera, level->cameraang[0], level->cameraang[1], level->cameraang[2]);
    float sx, sy, depth, w;
    zu_math_matrixtransform2d(&camera, dir[0], dir[1], dir[2], &sx, &sy, &depth, &w);
    if (!(depth > 0.0f)) return;  // behind the camera
    float u, v;
    if (!tovirtual(sx, sy, &u, &v)) return;
    const float e = 1.0f - std::sqrt(u * u + v * v) / kVirtualMiddle;
    if (!(e > 0.0f)) return;
    const float r = light->lensflareradius;
    const float z = zu_driver_getznearlimit();
    for (const FlareSprite& s : kFlare) {
        zu_render_shader(0, s.lensflare ? light->lensflarematerial : light->halomaterial, 255, scaled(s.red, e),
                         scaled(s.green, e), scaled(s.blue, e), ZU_RENDER_MAPADD);
        zu_render_sprite(kVirtualMiddle + s.along * u, kVirtualMiddle + s.along * v, z, s.size * r, s.size * r);
    }
    const float half = 0.5f * e;
    zu_render_shader(0, 0, 255, scaled(light->red, half), scaled(light->green, half), scaled(light->blue, half),
                     ZU_RENDER_FLATADD);
    zu_render_sprite(kVirtualMiddle, kVirtualMiddle, z, kVirtualSize, kVirtualSize);
}

void displaylights(const Frame& f)
{
    zu_tbase* level = f.level;
    const bool hardware = (zu_eng3d_getflag() & ZU_ENG3D_HARDWARE) != 0;
    for (zu_tlight* light = firstlight(level); light; light = nextlight(level, light)) {
        light->currentsector =
            zu_world3d_testsector(f.world, light->currentsector, light->posx, light->posy, light->posz);
        if (!enabled(light)) continue;
        if (light->flags & ZU_LIGHT_WORLD) {
            if (light->flags & ZU_LIGHT_AMBIENT) {
                zu_world3d_addambient(f.world, light->red, light->green, light->blue, light->posx, light->posy,
                                      light->posz, light->radius);
            } else {
                zu_world3d_addomni(f.world, light->red, light->green, light->blue, light->posx, light->posy,
                                   light->posz, light->radius);
                if (hardware)
                    zu_driver_render3daddstaticlight(light->red, light->green, light->blue, light->posx,
                                                     light->posy, light->posz, light->radius);
            }
        }
        if (!zu_world3d_issectorrendered(f.world, light->currentsector)) continue;
        if (light->lensflareradius < 1.0f) {
            if (light->haloradius >= 1.0f) drawhalo(f, light);
        } else {
            drawflare(f, level, light);
        }
    }
}

// ---- static shadows ----

void setshadow(const int32_t* color, int32_t render, int32_t material, float precision)
{
    zu_shadow3d_setcolor(color[0], color[1], color[2], color[3]);
    zu_shadow3d_setrender(render);
    zu_shadow3d_setmaterial(material);
    zu_shadow3d_setprecision(precision);
}

void rowdirection(const zu_tbaseshadow& row, float* x, float* y, float* z)
{
    zu_math_rotatepoint3d(0.0f, -1.0f, 0.0f, row.ang[0], row.ang[1], row.ang[2], x, y, z);
}

bool wholesector(const zu_tbaseshadow& row) { return row.scene && row.object == -1; }

void displaystaticshadows(const Frame& f)
{
    zu_tbase* level = f.level;
    for (int32_t i = 0; i < level->nbshadow; ++i) {
        const zu_tbaseshadow& row = level->ptrshadow[i];
        if (!row.scene || row.object < 0) continue;
        if (!zu_world3d_issectorrendered(f.world, row.sector)) continue;
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(row.scene, row.object);
        if (!object) continue;
        float c[3], o[3], h[3];
        zu_obj3d_getpos(object, &c[0], &c[1], &c[2]);
        zu_obj3d_getspherepos(object, &o[0], &o[1], &o[2]);
        for (int32_t k = 0; k < 3; ++k) c[k] += o[k];
        if (!(zu_math_getdistpoint(f.cam[0], f.cam[1], f.cam[2], c[0], c[1], c[2]) < row.distance)) continue;
        zu_obj3d_getsize(object, &h[0], &h[1], &h[2]);
        const float radius = 4.0f * zu_obj3d_getsphere(object);
        if (!zu_world3d_issphereboxvisible(f.world, row.sector, c[0], c[1], c[2], radius, 4.0f * h[0], 4.0f * h[1],
                                           4.0f * h[2]))
            continue;
        setshadow(row.color, row.render, row.material, row.precision);
        float n[3];
        rowdirection(row, &n[0], &n[1], &n[2]);
        for (zu_tlight* light = firstlight(level); light; light = nextlight(level, light)) {
            if (!enabled(light) || !(light->flags & ZU_LIGHT_SHADOW)) continue;
            zu_shadow3d_projectsrc(f.cam[0], f.cam[1], f.cam[2], f.matrix, row.object, row.scene, row.pos[0],
                                   row.pos[1], row.pos[2], n[0], n[1], n[2], light->posx, light->posy, light->posz,
                                   light->radius);
        }
    }
}

// ---- actors ----

bool animinrange(zu_tskin* skin, const zu_tactor* actor)
{
    const int32_t n = zu_skin_getnbanim(skin);
    return n == 0 || actor->currentanim < n;
}

// How one skin is posed: the actor whose skin it is and, for a linked actor,
// the parent that lends it position, angles, counters and the link.
struct Pose {
    zu_tactor* actor;   // the one drawn
    zu_tactor* source;  // position, angles, sector, counters (the parent when linked)
    zu_tskin* skin;
    int32_t lod;
    zu_tskin* parentskin;
    int32_t parentlod;
    zu_tobj3d* link;
};

void process(const Frame& f, const Pose& p, int32_t lod, int32_t kind)
{
    const zu_tactor* s = p.source;
    zu_skin_process(p.skin, f.level, lod, s->pos[0], s->pos[1], s->pos[2], s->ang[0], s->ang[1], s->ang[2],
                    s->custommatrix, p.parentskin, p.parentlod, p.link, static_cast<uint32_t>(s->lastcount),
                    static_cast<uint32_t>(s->blendanimcount), s->blendfactor, kind);
}

// Dynamic lighting of the pose's scene at its level of detail; the display
// pass kind that follows it.
int32_t displaylighting(const Frame& f, const Pose& p, int32_t kind, bool linked)
{
    const zu_tmodel* model = p.actor->model;
    const int32_t type = model->dynamiclighttype;
    if (type < kLightEnvironment || type > kLightOmni) return kind;
    const int32_t prepare = linked ? kPassLinkedLight : kPassLight;
    zu_tscn3d* scene = zu_skin_getscn3d(p.skin, p.lod);
    if (type == kLightDirectional || type == kLightOmni) {
        process(f, p, p.lod, prepare);
        kind = kPassLit;
    }
    const zu_tactor* s = p.source;
    const float reach = s->colheight > s->colradius ? s->colheight : s->colradius;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    zu_tbase* level = f.level;
    for (zu_tlight* light = firstlight(level); light; light = nextlight(level, light)) {
        if (!enabled(light) || light->radius == 0.0f || !(light->flags & ZU_LIGHT_ACTOR)) continue;
        if (!zu_world3d_issectorlinked(f.world, light->currentsector, s->currentsector)) continue;
        const float d = zu_math_getdistpoint(light->posx, light->posy, light->posz, s->pos[0], s->pos[1], s->pos[2]);
        if (!(d >= 0.0f && d < light->radius + reach)) continue;
        const bool ambient = (light->flags & ZU_LIGHT_AMBIENT) != 0;
        if (type == kLightDirectional || type == kLightOmni) {
            if (ambient) {
                zu_scn3d_addambientdst(scene, light->red, light->green, light->blue);
                continue;
            }
            float lx = light->posx, ly = light->posy, lz = light->posz;
            zu_math_projectpointtocamera3d(f.matrix, &lx, &ly, &lz, f.cam[0], f.cam[1], f.cam[2]);
            if (type == kLightDirectional) {
                float ax = s->pos[0], ay = s->pos[1], az = s->pos[2];
                zu_math_projectpointtocamera3d(f.matrix, &ax, &ay, &az, f.cam[0], f.cam[1], f.cam[2]);
                zu_scn3d_addparallelomnidst(scene, light->red, light->green, light->blue, ax, ay, az, lx, ly, lz,
                                            light->radius);
            } else {
                zu_scn3d_addomnidst(scene, light->red, light->green, light->blue, lx, ly, lz, light->radius);
            }
            continue;
        }
        float factor = 1.0f;
        if (!ambient) {
            factor = 1.0f - d / light->radius;
            if (factor > 1.0f) factor = 1.0f;
            if (factor < 0.0f) factor = 0.0f;
        }
        sum[0] += static_cast<float>(light->red) * factor / 255.0f;
        sum[1] += static_cast<float>(light->green) * factor / 255.0f;
        sum[2] += static_cast<float>(light->blue) * factor / 255.0f;
    }
    if (type == kLightEnvironment) {
        zu_scn3d_setenvlightcolor(scene, 255.0f * sum[0], 255.0f * sum[1], 255.0f * sum[2]);
    } else if (type == kLightAmbientFactor) {
        process(f, p, p.lod, prepare);
        zu_scn3d_mulambientdst(scene, zu_ftoi(255.0f * sum[0]), zu_ftoi(255.0f * sum[1]), zu_ftoi(255.0f * sum[2]));
        kind = kPassLit;
    }
    return kind;
}

// The projected shadow of the pose's coarsest level of detail, cast from
// every shadow light, once each.
void displayshadow(const Frame& f, const Pose& p)
{
    const zu_tactor* actor = p.actor;
    const zu_tactor* s = p.source;
    if (!f.shadows || !(actor->flag & ZU_ACTOR_SHADOW)) return;
    zu_tbase* level = f.level;
    if (!(s->cameradistance < level->globalshadowdistance)) return;
    const int32_t lod = zu_skin_getscn3d(p.skin, 2) ? 2 : (zu_skin_getscn3d(p.skin, 1) ? 1 : 0);
    zu_tscn3d* scene = zu_skin_getscn3d(p.skin, lod);
    if (!scene || s->currentsector == -1 || !zu_world3d_issectorrendered(f.world, s->currentsector)) return;
    process(f, p, lod, kPassShadow);
    const zu_tmodel* model = actor->model;
    float source[3] = {s->pos[0], s->pos[1], s->pos[2]};
    if (model->flag & ZU_MODEL_MIRRORCOLCYLINDER) source[1] -= model->colheight;
    for (zu_tlight* light = firstlight(level); light; light = nextlight(level, light)) {
        if (!enabled(light) || !(light->flags & ZU_LIGHT_SHADOW)) continue;
        if (!f.wholesectors) {
            setshadow(level->globalshadowcolor, level->globalshadowrender, level->globalshadowmaterial,
                      level->globalshadowprecision);
            zu_shadow3d_projectdst(f.cam[0], f.cam[1], f.cam[2], f.matrix, scene, source[0], source[1], source[2],
                                   s->groundnormal[0], s->groundnormal[1], s->groundnormal[2], light->posx,
                                   light->posy, light->posz, light->radius);
            continue;
        }
        for (int32_t i = 0; i < level->nbshadow; ++i) {
            const zu_tbaseshadow& row = level->ptrshadow[i];
            if (!wholesector(row) || row.sector != s->currentsector) continue;
            setshadow(row.color, row.render, row.material, row.precision);
            float n[3];
            rowdirection(row, &n[0], &n[1], &n[2]);
            zu_shadow3d_projectdst(f.cam[0], f.cam[1], f.cam[2], f.matrix, scene, row.pos[0], row.pos[1],
                                   row.pos[2], n[0], n[1], n[2], light->posx, light->posy, light->posz,
                                   light->radius);
        }
    }
}

// A non-zero answer of the actor display-begin callback turns the model's
// dynamic geometry on for good.
void beginactor(zu_tbase* level, zu_tactor* actor)
{
    if (base_display_runcallback(level->display3dactorbegincb, level, actor)) actor->model->flag |= ZU_MODEL_DYNAMICGEOM;
}

void endactor(zu_tbase* level, zu_tactor* actor) { base_display_runcallback(level->display3dactorendcb, level, actor); }

void displaylinked(const Frame& f, zu_tactor* parent, const Pose& parentpose, int32_t bound)
{
    zu_tbase* level = f.level;
    int32_t steps = 0;
    for (zu_tactor* a = parent->linknext; a && steps < bound; a = a->linknext, ++steps) {
        if (!(a->flag & ZU_ACTOR_DISPLAYED) || !a->model) continue;
        a->flag |= ZU_ACTOR_VISIBLE;
        a->cameradistance = parent->cameradistance;
        zu_tskin* skin = zu_model_getskin(a->model);
        if (a->autohidedistance != 0.0f && !(a->autohidedistance > a->cameradistance)) continue;
        if (!animinrange(skin, a)) continue;
        beginactor(level, a);
        const int32_t lod = zu_base_getskinlod(level, skin, parent->cameradistance);
        Pose p{a, parent, skin, lod, parentpose.skin, parentpose.lod, a->linkobj[parentpose.lod]};
        int32_t kind = (a->model->flag & ZU_MODEL_DYNAMICGEOM) ? kPassLinkedDisplayDynamic : kPassLinkedDisplay;
        kind = displaylighting(f, p, kind, true);
        process(f, p, lod, kind);
        displayshadow(f, p);
        endactor(level, a);
    }
}

// A free actor or a projectile: its camera distance and visibility, the
// display-begin callback, its lighting and display pass; true when it was
// drawn (the caller ends it).
bool displayfree(const Frame& f, zu_tactor* actor, Pose* pose)
{
    zu_tbase* level = f.level;
    actor->cameradistance =
        zu_math_getdistpoint(f.cam[0], f.cam[1], f.cam[2], actor->pos[0], actor->pos[1], actor->pos[2]);
    zu_tmodel* model = actor->model;
    if (!model) return false;
    if (model->customskin) return false;  // the plug-in's skin is not the level's to draw
    zu_actor_computevisibility(level, actor);
    zu_tskin* skin = zu_model_getskin(model);
    if (!(actor->flag & ZU_ACTOR_VISIBLE) || !animinrange(skin, actor)) return false;
    beginactor(level, actor);
    const int32_t lod = zu_base_getskinlod(level, skin, actor->cameradistance);
    *pose = Pose{actor, actor, skin, lod, nullptr, 0, nullptr};
    int32_t kind = (model->flag & ZU_MODEL_DYNAMICGEOM) ? kPassDisplayDynamic : kPassDisplay;
    kind = displaylighting(f, *pose, kind, false);
    process(f, *pose, lod, kind);
    return true;
}

void displayactors(const Frame& f)
{
    zu_tbase* level = f.level;
    const int32_t bound = level->nbactor + zu_xarray_getnbcell(level->projectile);
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        if (!actor || actor->linkparent) continue;
        Pose pose{};
        if (!displayfree(f, actor, &pose)) continue;
        displayshadow(f, pose);
        endactor(level, actor);
        displaylinked(f, actor, pose, bound);
    }
}

zu_tactor* firstprojectile(zu_tbase* level)
{
    return static_cast<zu_tactor*>(zu_xarray_getcellfirst(level->projectile, 0));
}
zu_tactor* nextprojectile(zu_tbase* level, zu_tactor* actor)
{
    return static_cast<zu_tactor*>(zu_xarray_getnextcell(level->projectile, actor));
}

}  // namespace

int32_t zu_base_getskinlod(zu_tbase* level, zu_tskin* skin, float distance)
{
    if (!level) return 0;
    if (zu_skin_getscn3d(skin, 2)) {
        if (distance >= level->distancelod2) return 2;
        return distance >= level->distancelod1 ? 1 : 0;
    }
    if (zu_skin_getscn3d(skin, 1)) return distance >= level->distancelod1 ? 1 : 0;
    return 0;
}

void zu_base_enddisplay(zu_tbase* level)
{
    if (!level) return;
    zu_profile_beginelementtime(ZU_PROFILE_BASE);
    zu_base_assertinstalled(level, kBaseDisplaySource, __LINE__);
    if (level->flag & ZU_BASE_DISPLAYCLOSED) {
        zu_sys_assert("Error, zu_base::startdisplay() was not called!", kBaseDisplaySource, __LINE__);
        zu_profile_endelementtime(ZU_PROFILE_BASE);
        return;
    }
    const bool locked = (level->flag & ZU_BASE_DISPLAYLOCKED) != 0;
    zu_tworld3d* world = level->world;
    zu_base_placecamera(level);
    base_display_runlabel(level->kos, level->labeldisplay3d);

    Frame f{};
    f.level = level;
    f.world = world;
    for (int32_t k = 0; k < 3; ++k) f.cam[k] = level->camerapos[k];
    f.matrix = zu_world3d_getmatrix(world);
    if (!locked && world) displaylights(f);

    const bool shadows = (level->flag & ZU_BASE_SHADOW) != 0;
    if (shadows) zu_shadow3d_setcollisionid(static_cast<int32_t>(level->globalshadowcollisionid));
    f.shadows = shadows && !locked && world;
    for (int32_t i = 0; i < level->nbshadow; ++i)
        if (wholesector(level->ptrshadow[i])) f.wholesectors = true;
    if (f.shadows) displaystaticshadows(f);

    if (!locked)
        for (int32_t i = 0; i < level->nbactor; ++i) {
            zu_tactor* actor = level->ptractor[i];
            if (!actor) continue;
            if (actor->autohidedistance == 0.0f || actor->autohidedistance > actor->cameradistance)
                runactorlabel(actor, actor->labeldisplay3d);
        }
    for (int32_t i = 0; i < level->nbactor; ++i)
        if (level->ptractor[i]) level->ptractor[i]->flag &= ~uint32_t(ZU_ACTOR_VISIBLE);
    if (!locked && world) displayactors(f);

    for (zu_tactor* p = firstprojectile(level); p; p = nextprojectile(level, p)) p->flag &= ~uint32_t(ZU_ACTOR_VISIBLE);
    if (!locked && world)
        for (zu_tactor* p = firstprojectile(level); p; p = nextprojectile(level, p)) {
            Pose pose{};
            if (displayfree(f, p, &pose)) endactor(level, p);
        }

    if (!locked) zu_particle_display(level);
    base_display_runcallback(level->display3dendcb, level, nullptr);
    zu_world3d_enddisplay(world, locked ? 0 : 1);
    if (level->immediatelight) zu_xarray_deletealldebug(level->immediatelight, kBaseDisplaySource, __LINE__);
    if (!(zu_eng3d_getflag() & ZU_ENG3D_HARDWARE)) {
        base_display_runlabel(level->kos, level->labeldisplay2d);
        base_display_runcallback(level->display2dcb, level, nullptr);
    }
    zu_profile_endelementtime(ZU_PROFILE_BASE);
}
