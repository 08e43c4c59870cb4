// Levels: install, start, stop, uninstall and restart. See zu_base.h, the
// section of this file, for the decisions taken here.
#include "zu_base.h"
#include "zu_base_internal.h"

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_baseedimports.h"
#include "zu_driver.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_light.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_packfile.h"
#include "zu_particle.h"
#include "zu_physic.h"
#include "zu_plugin.h"
#include "zu_report.h"
#include "zu_scn3d.h"
#include "zu_scn3d_forest.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kBaseInstallSource = "zu_base_install";

// The named memory files the script code passes through.
constexpr const char* kCodeFile = "base.koz";
constexpr const char* kPackFile = "base.pak";
constexpr const char* kImageFile = "base.kox";

// Install passes: the first and 256 more while anything asks again.
constexpr int32_t kInstallPasses = 257;

// The driver's integer option that lets skin levels without welds take
// the scene's static form.
constexpr int32_t kDriverStaticSkins = 5;

// Loading progress: a new phase with its first text.
void base_install_progress(int32_t phase, const char* text)
{
    zu_sys_setprogressbarsequence(phase);
    zu_sys_launchprogressbar(text);
}

// A system field key read as an int; an absent key (or field) reads 0.
int32_t systemkey(const char* name) { return zu_field_getnamedkeyint(zu_sys_getfield(), name, -1); }

// The level editor edits with fast rendering: the level's code stays out.
bool fastediting()
{
    return zu_baseedimports_geteditmode() != 0 && systemkey("baseeditor_fastrendering") != 0;
}

// Runs the plug-in callback of that name with the level in slot 0 (and the
// pass in slot 1 when given); its result, 0 when none is registered.
int32_t base_install_runcallback(const char* name, zu_tbase* level, int32_t pass = -1)
{
    zu_tplugincallback* callback = zu_plugin_callbackgetnamedfunction(name);
    if (!callback) return 0;
    zu_plugin_callbacksetvoidparameter(0, level);
    if (pass >= 0) zu_plugin_callbacksetintparameter(1, pass);
    return zu_plugin_callbackrunintfunction(callback);
}

// A label the machine will run: one of the class's instructions. Arguments
// are pushed only for a run that happens, so a missing label leaves nothing
// on the data stack.
bool base_install_runnable(zu_tkos* klass, int32_t label)
{
    return klass && label >= 0 && label < klass->nbinstruction;
}

void base_install_runlabel(zu_tkos* klass, int32_t label) { zu_kos_execute(klass, label, 0, nullptr, 0.0f); }

void runlabelwith(zu_tkos* klass, int32_t label, void* object)
{
    zu_kos_pushvoid(object);
    base_install_runlabel(klass, label);
}

void runinstall(zu_tkos* klass, int32_t label, int32_t pass, void* object)
{
    zu_kos_pushint(pass);
    zu_kos_pushvoid(object);
    base_install_runlabel(klass, label);
}

// The seven labels an actor or the level class keeps, -1 for a missing one.
struct labels {
    int32_t install, uninstall, manage, display2d, display3d, memorycardload, memorycardsave;
};

labels labelsof(zu_tkos* klass)
{
    auto at = [klass](const char* name) { return klass ? zu_kos_getlabeladress(klass, name) : -1; };
    return {at("install"),   at("uninstall"),      at("manage"),         at("display2d"),
            at("display3d"), at("memorycardload"), at("memorycardsave")};
}

// The level and an actor keep the class and its labels in fields of the
// same names.
template <class Owner>
void setlabels(Owner* owner, zu_tkos* klass)
{
    const labels l = labelsof(klass);
    owner->kos = klass;
    owner->labelinstall = l.install;
    owner->labeluninstall = l.uninstall;
    owner->labelmanage = l.manage;
    owner->labeldisplay2d = l.display2d;
    owner->labeldisplay3d = l.display3d;
    owner->labelmemorycardload = l.memorycardload;
    owner->labelmemorycardsave = l.memorycardsave;
}

// The level's code gave no class: the level goes on without it.
void notloaded() { zu_report_printcolor("Error, base script code not loaded!", zu_color::kRed); }

// Loads one code image through a named memory file, which goes again
// whatever the loader makes of it: the first class of the new link group,
// or null (said on the console).
zu_tkos* loadthrough(const char* name, const void* data, int32_t size)
{
    zu_filememory_directinstall(name, data, size);
    zu_tkos* link = zu_kos_load(name);
    zu_filememory_uninstall(name);
    if (!link) notloaded();
    return link;
}

// The index of the world material of that bitmap name; 0 for an empty name
// or none.
int32_t materialindex(zu_tworld3d* world, const char* name)
{
    if (!name || !name[0]) return 0;
    const int32_t index = zu_world3d_getnamedmaterial3dindex(world, name);
    return index < 0 ? 0 : index;
}

void resetactor(zu_tbase* level, zu_tactor* a)
{
    a->flag = uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_BLENDANIM;
    a->kos = nullptr;
    a->model = zu_base_getindexedmodel(level, a->modelindex);
    float height = 0.0f, radius = 0.0f;
    zu_model_getcolcylinder(a->model, &height, &radius);
    a->colheight = height;
    a->colradius = radius;
    a->colid = 0;
    a->linkparent = nullptr;
    for (zu_tobj3d*& object : a->linkobj) object = nullptr;
    a->linknext = nullptr;
    a->physic = nullptr;
    a->automat = nullptr;
    a->nextanim = 0;
    a->currentanim = 0;
    a->blendfactor = 1.0f;
    a->currentsector = -1;
    a->clonedvar = nullptr;
    a->nbmessage = 0;
    a->message = nullptr;
    a->lastmessage = nullptr;
    a->soundstate = 0;
    a->lastcount = zu_base_startcount(level, a->model, a->currentanim);
    a->animcount = a->lastcount;
    a->timefactor = 256;
    for (int32_t k = 0; k < 3; ++k) {
        a->pos[k] = a->prevpos[k] = a->colpos[k] = a->firstpos[k];
        a->ang[k] = a->firstang[k];
    }
    a->groundnormal[0] = 0.0f;
    a->groundnormal[1] = -1.0f;
    a->groundnormal[2] = 0.0f;
}

void resetlight(zu_tworld3d* world, zu_tlight* light)
{
    if (!light) return;
    zu_light_setpos(light, light->firstposx, light->firstposy, light->firstposz);
    light->currentsector = -1;
    light->animstate = 0;
    light->halomaterial = materialindex(world, light->haloname);
    light->lensflarematerial = materialindex(world, light->lensflarename);
}

void resolveshadow(zu_tworld3d* world, zu_tbaseshadow* shadow)
{
    zu_tsector* sector = zu_world3d_getnamedsector(world, shadow->sectorname);
    if (!sector) return;  // keeps its values
    shadow->scene = zu_world3d_getsectorscn3d(sector);
    shadow->sector = zu_world3d_getsectorindex(world, sector);
    zu_tobj3d* object = shadow->objectname[0] ? zu_scn3d_getnamedobj3d(shadow->scene, shadow->objectname) : nullptr;
    if (object) {
        shadow->object = zu_scn3d_getobj3dindex(shadow->scene, object);
    } else {
        shadow->object = -1;
        if (shadow->objectname[0]) shadow->scene = nullptr;
    }
    shadow->material = materialindex(world, shadow->materialname);
}

// The classes the level's code brought and every class loaded: the level
// class, the actors' classes and the projectile snapshot size.
int32_t bindclasses(zu_tbase* level)
{
    level->message = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tactormessage)), kBaseInstallSource, __LINE__);
    setlabels(level, nullptr);
    for (int32_t i = 0; i < level->nbactor; ++i)
        if (zu_tactor* a = level->ptractor[i]) setlabels(a, nullptr);
    int32_t snapshot = 0;
    const int32_t n = zu_kos_getnbclass();
    for (int32_t c = 0; c < n; ++c) {
        zu_tkos* klass = zu_kos_getindexedclass(c);
        if (!klass) continue;
        if (zu_kos_getlabeladress(klass, "base::classprojectile") >= 0) {
            const int32_t size = zu_kos_getsizeclonedvar(klass);
            if (size > snapshot) snapshot = size;
        }
        const char* name = zu_kos_getclassname(klass);
        if (zu_str_samename(name, "base")) setlabels(level, klass);
        for (int32_t i = 0; i < level->nbactor; ++i) {
            zu_tactor* a = level->ptractor[i];
            if (a && zu_str_samename(a->classname, name)) setlabels(a, klass);
        }
    }
    return snapshot;
}

// The install passes: every script that asked for another pass runs again,
// 257 passes at most.
void installpasses(zu_tbase* level)
{
    int32_t callbackresult = 0;
    for (int32_t pass = 0; pass < kInstallPasses; ++pass) {
        int32_t result = 0;
        if (pass == 0 || callbackresult) {
            callbackresult = base_install_runcallback("zu_base_installcb", level, pass);
            result |= callbackresult;
        }
        if (base_install_runnable(level->kos, level->labelinstall) && (pass == 0 || level->kosresult)) {
            runinstall(level->kos, level->labelinstall, pass, level);
            level->kosresult = zu_kos_getvariabledresult();
            result |= level->kosresult;
        }
        // A script may add actors: the table is read again at every step.
        for (int32_t i = 0; i < level->nbactor; ++i) {
            zu_tactor* a = level->ptractor[i];
            if (!a || !base_install_runnable(a->kos, a->labelinstall) || (pass != 0 && !a->kosresult)) continue;
            if (a->clonedvar) zu_kos_restoreclonedvar(a->kos, a->clonedvar);
            runinstall(a->kos, a->labelinstall, pass, a);
            a->kosresult = zu_kos_getvariabledresult();
            result |= a->kosresult;
            if (a->clonedvar) zu_kos_clonevar(a->kos, a->clonedvar);
        }
        if (!result) return;
    }
    zu_kostools_error(kBaseInstallSource, __LINE__);
}

void freelist(zu_txarray** list)
{
    if (*list) zu_xarray_freedebug(*list, kBaseInstallSource, __LINE__);
    *list = nullptr;
}

// The projectiles left at stop: uninstalled (unless their deletion did it
// already), their facades released, their cells given back.
void stopprojectiles(zu_tbase* level)
{
    zu_txarray* list = level->projectile;
    for (void* cell = zu_xarray_getcellfirst(list, 0); cell;) {
        void* next = zu_xarray_getnextcell(list, cell);
        auto* p = static_cast<zu_tactor*>(cell);
        zu_actor_freemessage(p, -1);
        if (p->kos && !(p->flag & ZU_ACTOR_DELETE)) {
            if (p->clonedvar) zu_kos_restoreclonedvar(p->kos, p->clonedvar);
            if (base_install_runnable(p->kos, p->labeluninstall)) base_install_runlabel(p->kos, p->labeluninstall);
        }
        zu_base_releaseprojectile(level, p);
        cell = next;
    }
}

// The lists start makes and stop frees.
void freeruntime(zu_tbase* level)
{
    freelist(&level->message);
    freelist(&level->projectile);
    freelist(&level->projectilevar);
}

}  // namespace

void zu_base_install(zu_tbase* level)
{
    if (!level) return;
    // Installing an installed level again would start over the lists and
    // the script link it holds: reported, nothing done.
    if (level->flag & ZU_BASE_INSTALLED) {
        zu_sys_assert("Error, base is allready installed!", kBaseInstallSource, __LINE__);
        return;
    }
    // Another current level is reported; this one becomes current all the same.
    if (main_tbase) zu_sys_assert("Error, base is allready installed!", kBaseInstallSource, __LINE__);
    main_tbase = level;
    zu_localizer_setlevel(level);

    base_install_runcallback("zu_base_preinstallcb", level);

    base_install_progress(3, "Installing base classes...");
    if (!fastediting()) {
        if (level->koz && level->kozsize > 0) level->koslink = loadthrough(kCodeFile, level->koz, level->kozsize);
        const int32_t n = zu_kos_getnblink(level->koslink);
        for (int32_t m = 0; m < n; ++m) zu_kostools_ginstall(zu_kos_getlink(level->koslink, m));
        const int32_t count = zu_kos_getnbclass();
        for (int32_t c = 0; c < count; ++c) {
            zu_tkos* klass = zu_kos_getindexedclass(c);
            if (!klass || !zu_str_samename(zu_kos_getclassname(klass), "base")) continue;
            const int32_t label = zu_kos_getlabeladress(klass, "preinstall");
            if (base_install_runnable(klass, label)) runlabelwith(klass, label, level);
        }
    }

    level->managecb = zu_plugin_callbackgetnamedfunction("zu_base_managecb");
    level->display2dcb = zu_plugin_callbackgetnamedfunction("zu_base_display2dcb");
    level->display3dbegincb = zu_plugin_callbackgetnamedfunction("zu_base_display3dbegincb");
    level->display3dendcb = zu_plugin_callbackgetnamedfunction("zu_base_basedisplay3dendcb");
    level->display3dactorbegincb = zu_plugin_callbackgetnamedfunction("zu_base_display3dactorbegincb");
    level->display3dactorendcb = zu_plugin_callbackgetnamedfunction("zu_base_display3dactorendcb");
    level->skininitanimcb = zu_plugin_callbackgetnamedfunction("zu_skin_initanimcb");
    level->skinupdateanimcb = zu_plugin_callbackgetnamedfunction("zu_skin_updateanimcb");

    base_install_progress(4, "Installing base bitmaps...");
    for (int32_t i = 0; i < level->nbbitmap; ++i) zu_world3d_updatematerial3d(level->world, level->ptrbitmap[i]);

    zu_sys_launchprogressbar("Installing world3d...");
    zu_world3d_install(level->world);

    base_install_progress(5, "Installing base models...");
    const bool staticskins = zu_driver_extgetint(kDriverStaticSkins) != 0;
    int32_t shown = 0;
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        if (10 * i / level->nbmodel >= shown && shown < 10) {
            zu_sys_launchprogressbar("Installing skins...");
            ++shown;
        }
        // The scene module's bits 0x4, 0x8 and 0x10, and 0x2.
        zu_tskin* skin = zu_base_walkskinscenes(level->ptrmodel[i], staticskins, [](zu_tscn3d* scene, uint32_t flag) {
            zu_scn3d_setflag(scene, flag | ZU_SCN3D_SCENEMATRIX);
        });
        if (!skin) continue;
        zu_skin_install(level->world, skin);
        // The model's place in the table is its index (zu_base_getmodelindex):
        // the record keeps no copy of it.
    }

    base_install_progress(6, "Installing materials...");
    zu_world3d_installmaterial3d(level->world);

    zu_physic_install(level);
    zu_base_start(level);
    level->flag |= ZU_BASE_INSTALLED;
}

void zu_base_start(zu_tbase* level)
{
    if (!level) return;
    base_install_progress(7, "Installing base...");
    zu_sys_launchprogressbar("Installing base parameters...");
    level->flag = systemkey("render_shadow") != 0 ? uint32_t(ZU_BASE_SHADOW) : 0u;
    level->timer = 0;
    level->camerasector = -1;
    level->distancelod1 = ZU_BASE_DISTANCELOD1;
    level->distancelod2 = ZU_BASE_DISTANCELOD2;
    level->globalshadowcolor[0] = 255;
    level->globalshadowcolor[1] = 128;
    level->globalshadowcolor[2] = 128;
    level->globalshadowcolor[3] = 128;
    level->globalshadowrender = 2;
    level->globalshadowmaterial = 0;
    level->globalshadowcollisionid = 1;
    level->globalshadowprecision = ZU_BASE_SHADOWPRECISION;
    level->globalshadowdistance = ZU_BASE_SHADOWDISTANCE;
    for (int32_t k = 0; k < 3; ++k) {
        level->camerapos[k] = 0.0f;
        level->cameraang[k] = 0;
    }

    zu_sys_launchprogressbar("Installing base actors...");
    for (int32_t i = 0; i < level->nbactor; ++i)
        if (zu_tactor* a = level->ptractor[i]) resetactor(level, a);

    zu_sys_launchprogressbar("Installing base lights...");
    for (int32_t i = 0; i < level->nblight; ++i) resetlight(level->world, level->ptrlight[i]);

    zu_sys_launchprogressbar("Installing base shadows...");
    for (int32_t i = 0; i < level->nbshadow; ++i) resolveshadow(level->world, &level->ptrshadow[i]);

    zu_sys_launchprogressbar("Installing base eventboxes...");
    const int32_t boxes = zu_base_getnbeventbox(level);
    for (int32_t i = 0; i < boxes; ++i) {
        zu_teventbox* box = zu_base_getindexedeventbox(level, i);
        if (!box) continue;
        for (int32_t k = 0; k < 3; ++k) box->pos[k] = box->firstpos[k];
        box->currentsector = -1;
        zu_eventbox_enable(box);
    }

    zu_sys_launchprogressbar("Installing base Kos classes...");
    const int32_t snapshot = bindclasses(level);

    zu_sys_launchprogressbar("Installing base projectiles...");
    level->projectile = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tactor)), kBaseInstallSource, __LINE__);
    // Cells of 0 bytes are no list: no projectile then keeps a snapshot.
    level->projectilevar = snapshot > 0 ? zu_xarray_newfreelistdebug(snapshot, kBaseInstallSource, __LINE__) : nullptr;

    zu_sys_launchprogressbar("Installing base particles...");
    zu_particle_install();
    level->immediatelight = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tlight)), kBaseInstallSource, __LINE__);

    zu_sys_launchprogressbar("Executing base Kos classes...");
    installpasses(level);

    base_install_progress(8, "Base install finished...");
}

void zu_base_stop(zu_tbase* level)
{
    if (!level) return;
    base_install_runcallback("zu_base_uninstallcb", level);
    if (base_install_runnable(level->kos, level->labeluninstall))
        base_install_runlabel(level->kos, level->labeluninstall);
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* a = level->ptractor[i];
        if (!a) continue;
        zu_actor_freemessage(a, -1);
        if (a->kos) {
            if (a->clonedvar) zu_kos_restoreclonedvar(a->kos, a->clonedvar);
            if (base_install_runnable(a->kos, a->labeluninstall)) base_install_runlabel(a->kos, a->labeluninstall);
            a->kos = nullptr;
        }
        if (a->clonedvar) zu_mem_deallocdebug(a->clonedvar, kBaseInstallSource, __LINE__);
        a->clonedvar = nullptr;
        zu_tphysic* physic = a->physic;
        a->physic = nullptr;
        zu_physic_free(physic);
        zu_automat_free(a->automat);
        a->automat = nullptr;
        zu_actor_deletecustommatrix(a);
    }
    // The families the level's automatons shared.
    zu_automat_freefamily();
    stopprojectiles(level);
    freeruntime(level);
    zu_particle_uninstall();
    freelist(&level->immediatelight);
}

void zu_base_uninstall(zu_tbase* level)
{
    if (!level) return;
    // The frame under way, or a level that is not installed, still holds or
    // never had what uninstalling releases: reported, nothing done.
    if (level->flag & ZU_BASE_MANAGING) {
        zu_sys_assert("Error, base is managing!", kBaseInstallSource, __LINE__);
        return;
    }
    if (zu_base_assertinstalled(level, kBaseInstallSource, __LINE__)) return;
    level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    zu_base_stop(level);
    if (zu_physic_getlevel() == level) zu_physic_uninstall();
    zu_world3d_uninstallmaterial3d(level->world);
    zu_world3d_uninstall(level->world);
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_skin_uninstall(level->world, zu_model_getskin(level->ptrmodel[i]));
    base_install_runcallback("zu_base_postuninstallcb", level);
    if (level->kos) {
        const int32_t label = zu_kos_getlabeladress(level->kos, "postuninstall");
        if (base_install_runnable(level->kos, label)) runlabelwith(level->kos, label, level);
    }
    if (level->koslink) zu_kos_freelink(level->koslink);
    level->koslink = nullptr;
    level->kos = nullptr;
    // A level installed over this one stays current.
    if (main_tbase == level) {
        zu_localizer_setlevel(nullptr);
        main_tbase = nullptr;
    }
}

void zu_base_restart(zu_tbase* level)
{
    if (!level) return;
    if (zu_base_assertinstalled(level, kBaseInstallSource, __LINE__)) return;
    zu_base_stop(level);
    if (level->koslink) zu_kos_freelink(level->koslink);
    level->koslink = nullptr;
    level->kos = nullptr;
    if (!fastediting()) {
        if (level->koz && level->kozsize > 0) {
            void* image = nullptr;
            int32_t size = 0;
            zu_filememory_directinstall(kPackFile, level->koz, level->kozsize);
            zu_packfile_load(kPackFile, nullptr, &image, &size, "");
            zu_filememory_uninstall(kPackFile);
            if (image && size > 0) level->koslink = loadthrough(kImageFile, image, size);
            else notloaded();
            if (image) zu_mem_deallocdebug(image, kBaseInstallSource, __LINE__);
        }
        const int32_t count = zu_kos_getnbclass();
        for (int32_t c = 0; c < count; ++c) zu_kostools_ginstall(zu_kos_getindexedclass(c));
    }
    zu_base_start(level);
    level->flag |= ZU_BASE_INSTALLED;
}

void zu_base_releaseinstalled()
{
    zu_tbase* level = main_tbase;
    main_tbase = nullptr;
    if (!level || !(level->flag & ZU_BASE_INSTALLED)) return;
    level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    freeruntime(level);
    freelist(&level->immediatelight);
    if (level->koslink) zu_kos_freelink(level->koslink);
    level->koslink = nullptr;
    level->kos = nullptr;
}
