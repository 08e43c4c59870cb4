// Script twins of the worlds (see zu_world3d_twins.h).
//
// Twins whose script order differs from the operation's are bound to small
// adapters below: setcamera takes the position before the angles; the
// collision tests take the start and radius first and answer the resolved
// point and the normal in arguments 6 to 11; getcamera, getuserdata,
// getsectorlastportalparam and getoccludersize answer through their
// by-reference arguments. The flag, portal and occluder twins are script
// only and work on the record here.
//
// The file twins take the user chunk's reader or writer as an address. A
// script has no native callback of its own to give, so only 0 (the user data
// read or written as raw bytes) is taken; any other address is refused with a
// console line and the call answers 0.
#include "zu_world3d_twins.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "zu_kosbinder.h"
#include "zu_obj3d_edit.h"
#include "zu_report.h"
#include "zu_scn3d.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"

namespace {

// Gives scripts the world operations through one binding table, and prints a world's status on the
// console. A script call enters through its row in the table and goes either straight to the
// operation or to an adapter, which reorders arguments, turns away a callback address, or reads
// and writes the world record itself. The adapters keep no state of their own: what they change
// stays in the world passed to them, so calls affect each other only through that record.
// zu_world3d_ginstall hands the table to the binder, and the status report reads the same record
// directly.
constexpr char kWorld3dTwinsSource[] = "zu_world3d";

// ---- files: no callback address from a script ----

bool nocallback(const char* function, void* callback)
{
    // No callback is the accepted case and passes without output. The function argument is the
    // name the script called, not the adapter's, because it is printed in the message.
    if (!callback) return true;
    // The longest name passed here has 21 characters, which makes a line of 57, well inside the
    // buffer; snprintf would cut a longer one.
    char text[160];
    std::snprintf(text, sizeof text, "%s() error: not a user chunk callback!", function);
    zu_report_printcolor(text, zu_color::kDarkRed);
    return false;
}

// The check runs before the file is touched, so a refused reader answers null with nothing loaded.
// Past the check the reader can only be null, hence the literal nullptr handed on.
zu_tworld3d* load(const char* name, void* reader)
{
    return nocallback("zu_world3d_load", reader) ? zu_world3d_load(name, nullptr) : nullptr;
}

zu_tworld3d* world3d_twins_loadchunck(int32_t file, int32_t limit, int32_t offset, void* reader)
{
    return nocallback("zu_world3d_loadchunck", reader) ? zu_world3d_loadchunck(file, limit, offset, nullptr) : nullptr;
}

// There is no result to tell a script that the save was refused: the console line is the only
// sign, and zu_world3d_save is not called.
void save(zu_tworld3d* w, const char* name, void* writer)
{
    if (nocallback("zu_world3d_save", writer)) zu_world3d_save(w, name, nullptr);
}

int32_t savechunck(zu_tworld3d* w, int32_t file, void* writer)
{
    return nocallback("zu_world3d_savechunck", writer) ? zu_world3d_savechunck(w, file, nullptr) : 0;
}

// ---- script-only twins ----

int32_t getflagstaticgeom(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_NOSTATICGEOM) ? 0 : 1; }
// The record holds the negative bit, so the answer is inverted: a clear bit gives 1. A flag word
// of 0 therefore reads as geometry on.
int32_t getflagdynamicgeom(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_NODYNAMICGEOM) ? 0 : 1; }
// Not inverted, unlike its neighbours: the twin's own name carries the "no", so a set bit gives 1.
int32_t getflagnosubsector(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_NOSUBSECTOR) ? 1 : 0; }
int32_t ismaterialsortenabled(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_NOMATERIALSORT) ? 0 : 1; }
int32_t ismaterial3dinstalled(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_MATERIALINSTALLED) ? 1 : 0; }
int32_t isinstalled(zu_tworld3d* w) { return (w->flag & ZU_WORLD3D_INSTALLED) ? 1 : 0; }

// Touches only the given bit, so the installed marks kept in the same flag word survive a change
// of option. With a flag of 6 and a bit of 2, clearing leaves 4 and setting leaves 6.
void world3d_twins_setflag(zu_tworld3d* w, uint32_t bit, bool on)
{
    if (on) w->flag |= bit;
    else w->flag &= ~bit;
}

// A value of 0 sets the "no ..." bit, any other value clears it.
void setflagstaticgeom(zu_tworld3d* w, int32_t v) { world3d_twins_setflag(w, ZU_WORLD3D_NOSTATICGEOM, v == 0); }
// Mirrors the getter: 0 sets the bit and reads back as 0, while 5 or -1 clears it and reads back
// as 1.
void setflagdynamicgeom(zu_tworld3d* w, int32_t v) { world3d_twins_setflag(w, ZU_WORLD3D_NODYNAMICGEOM, v == 0); }
// Only the flag changes here; no sort is started or undone by the call.
void enablematerialsort(zu_tworld3d* w, int32_t v) { world3d_twins_setflag(w, ZU_WORLD3D_NOMATERIALSORT, v == 0); }
// 1 sets the bit, any other value clears it.
void setflagnosubsector(zu_tworld3d* w, int32_t v) { world3d_twins_setflag(w, ZU_WORLD3D_NOSUBSECTOR, v == 1); }

// The common lookup of the portal twins below: it turns two script indices into a record, or null
// when either names nothing. The address points into the sector's own array, so callers use it at
// once and don't keep it.
zu_tportal* portalat(zu_tworld3d* w, int32_t sector, int32_t portal)
{
    zu_tsector* s = zu_world3d_getindexedsector(w, sector);
    // The sector must be tested first, since its portal count is read from it. With 3 portals the
    // indices 0 to 2 pass, while -1 and 3 answer null.
    if (!s || portal < 0 || portal >= s->nbportal) return nullptr;
    return &s->portal[portal];
}

// Searches from portal 0 upwards, so when two portals share a name the lower index is answered; -1
// means no match.
int32_t getnamedportal(zu_tworld3d* w, int32_t sector, const char* name)
{
    int32_t n = zu_world3d_getnbportal(w, sector);
    for (int32_t i = 0; i < n; ++i) {
        const char* p = zu_world3d_getportalname(w, sector, i);
        // The null test must come before the comparison, so that a portal without a name is passed
        // over rather than compared.
        if (p && zu_str_cmpcase(p, name) == 0) return i;
    }
    return -1;
}

int32_t getportallink(zu_tworld3d* w, int32_t sector, int32_t portal)
{
    zu_tportal* p = portalat(w, sector, portal);
    // An absent portal answers 0, which is also the index of the first sector. A script that needs
    // to tell them apart checks its index against zu_world3d_getnbportal first.
    return p ? p->target : 0;
}

// Locks one record only: a portal leading back from the target sector is a record of its own and
// keeps its state. The lock doesn't change zu_world3d_issectorlinked, which counts locked portals
// too.
void lockportal(zu_tworld3d* w, int32_t sector, int32_t portal)
{
    if (zu_tportal* p = portalat(w, sector, portal)) p->flag |= ZU_PORTAL_LOCKED;
}

void unlockportal(zu_tworld3d* w, int32_t sector, int32_t portal)
{
    // The cast makes the complement an unsigned 32-bit mask, so every other bit of the portal's
    // flag is kept.
    if (zu_tportal* p = portalat(w, sector, portal)) p->flag &= ~uint32_t(ZU_PORTAL_LOCKED);
}

int32_t isportallocked(zu_tworld3d* w, int32_t sector, int32_t portal)
{
    zu_tportal* p = portalat(w, sector, portal);
    // An absent portal answers 0, the same as an unlocked one.
    return p && (p->flag & ZU_PORTAL_LOCKED) ? 1 : 0;
}

float getoccluderradius(zu_tworld3d* w, int32_t sector, int32_t occluder)
{
    zu_toccluder* o = zu_world3d_getoccluder(w, sector, occluder);
    return o ? o->radius : 0.0f;
}

// All three variables are written in either case, so a script never keeps sizes from an earlier
// call when the occluder doesn't exist. The occluder's type isn't looked at.
void getoccludersize(zu_tworld3d* w, int32_t sector, int32_t occluder, float* x, float* y, float* z)
{
    zu_toccluder* o = zu_world3d_getoccluder(w, sector, occluder);
    *x = o ? o->sizex : 0.0f;
    *y = o ? o->sizey : 0.0f;
    *z = o ? o->sizez : 0.0f;
}

// Answers the clip sphere that the visibility tests read. A radius of 0 can mean a sector that
// doesn't exist or one drawn unclipped, as those tests take it, so the radius alone doesn't tell
// which.
void getsectorlastportalparam(zu_tworld3d* w, int32_t sector, float* x, float* y, float* z, float* radius)
{
    zu_tsector* s = zu_world3d_getindexedsector(w, sector);
    *x = s ? s->clipx : 0.0f;
    *y = s ? s->clipy : 0.0f;
    *z = s ? s->clipz : 0.0f;
    *radius = s ? s->clipradius : 0.0f;
}

void world3d_twins_setcamera(zu_tworld3d* w, float x, float y, float z, int32_t ax, int32_t ay, int32_t az)
{
    // The order matters and the compiler won't guard it: integers and floats convert to each
    // other, so swapping angles and position would still build.
    zu_world3d_setcamera(w, ax, ay, az, x, y, z);
}

// getuserdata answers the size and the block's address.
void getuserdata(zu_tworld3d* w, int32_t* size, void** pointer) { zu_world3d_getuserdata(w, size, pointer); }

void setname(zu_tworld3d* w, const char* name) { zu_world3d_setname(w, name); }

// The parameter positions are part of the binding: counted from 0 with the world first, the six
// results stand at 6 to 11, which is what the row's byref mask names. Moving a parameter means
// changing that mask.
int32_t testcol3dcylinder(zu_tworld3d* w, int32_t mask, float sx, float sy, float sz, float radius, float* x,
                          float* y, float* z, float* nx, float* ny, float* nz)
{
    // The script's signed mask keeps its bit pattern in the cast: -1 becomes a mask with all 32
    // bits set.
    return zu_world3d_testcol3dcylinder(w, static_cast<uint32_t>(mask), x, y, z, nx, ny, nz, sx, sy, sz, radius);
}

int32_t testcol3dsphere(zu_tworld3d* w, int32_t mask, float x, float y, float z, float radius, float* ox, float* oy,
                        float* oz, float* nx, float* ny, float* nz)
{
    // The operation wants the six result addresses before the centre. They share one type, so a
    // swap of point and normal would go unnoticed by the compiler.
    return zu_world3d_testcol3dsphere(w, static_cast<uint32_t>(mask), ox, oy, oz, nx, ny, nz, x, y, z, radius);
}

void enddisplay(zu_tworld3d* w, int32_t draw) { zu_world3d_enddisplay(w, draw); }

// Builds a byref mask with one bit for each argument from first to last, both included. The last
// must not exceed 31, the top bit of the mask; a first above the last gives 0.
constexpr uint32_t world3d_twins_bits(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    // For 3 to 5 this collects 8, 16 and 32, giving 56; for 6 to 11 it gives 4032.
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}

// The AS rows pair a script name with an adapter; the others bind the operation under its own
// name. Masks count arguments from 0, the world being 0: getuserdata answers through 1 and 2,
// getoccluderpos through 3 to 5 after the world, sector and occluder.
const zu_tkosbinding kWorld3dTwinsBindings[] = {
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_ginstall),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getparentclass),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_setparentclass),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_addref),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getref),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_new),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_load", load),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_loadchunck", world3d_twins_loadchunck),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_save", save),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_savechunck", savechunck),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_free),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_addref),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getref),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_createemptyworld3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_insertoctree),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_deleteoctree),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_generategeom),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_insertscn3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_deletescn3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_updatescn3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_insertsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_deletesector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnbsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getindexedsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnamedsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getsectorindex),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getsectorscn3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_linksector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_unlinksector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_testsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getcurrentsector),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_issectorrendered),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_issectorlinked),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_issphereboxvisible),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_issphereboxsectorvisible),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_issphereboxoccludervisible),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_build),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_converttoscn3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_check),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getflagstaticgeom", getflagstaticgeom),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_setflagstaticgeom", setflagstaticgeom),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getflagdynamicgeom", getflagdynamicgeom),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_setflagdynamicgeom", setflagdynamicgeom),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getflagnosubsector", getflagnosubsector),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_setflagnosubsector", setflagnosubsector),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_ismaterialsortenabled", ismaterialsortenabled),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_enablematerialsort", enablematerialsort),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_install),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_uninstall),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_sortmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_installmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_uninstallmaterial3d),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_ismaterial3dinstalled", ismaterial3dinstalled),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_isinstalled", isinstalled),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_installskin),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_uninstallskin),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_startdisplay),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_enddisplay", enddisplay),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_addambient),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_addomni),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_printstatus),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_testcol3dcylinder", testcol3dcylinder,
                 .byref = world3d_twins_bits(6, 11)),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_testcol3dsphere", testcol3dsphere,
                 .byref = world3d_twins_bits(6, 11)),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getuserptr),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_setuserptr),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getuserdata", getuserdata, .byref = world3d_twins_bits(1, 2)),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_setuserdata),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_freeuserdata),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getname),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_setname", setname, .open = 1),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getmatrix),
    ZU_KOSBINDWITH(kWorld3dTwinsSource, zu_world3d_getcamera, .byref = world3d_twins_bits(1, 6)),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_setcamera", world3d_twins_setcamera),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_purgematerial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_insertmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_deletematerial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_updatematerial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnbmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getindexedmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnamedmaterial3d),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnamedmaterial3dindex),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getmaterial3dindex),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getsectorlastportalparam", getsectorlastportalparam,
                 .byref = world3d_twins_bits(2, 5)),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnbportal),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getnamedportal", getnamedportal),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getportalname),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getportallink", getportallink),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_lockportal", lockportal),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_unlockportal", unlockportal),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_isportallocked", isportallocked),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getnboccluder),
    ZU_KOSBIND(kWorld3dTwinsSource, zu_world3d_getoccludertype),
    ZU_KOSBINDWITH(kWorld3dTwinsSource, zu_world3d_getoccluderpos, .byref = world3d_twins_bits(3, 5)),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getoccludersize", getoccludersize, .byref = world3d_twins_bits(3, 5)),
    ZU_KOSBINDAS(kWorld3dTwinsSource, "zu_world3d_getoccluderradius", getoccluderradius),
};

void world3d_twins_line(const std::string& text)
{
    zu_winbox_printconsol(text.c_str());
    zu_winbox_showconsol(-1, -1);
}

// Takes 64 bits so that the summed totals and the plain 32-bit counts go through the same
// formatting.
std::string world3d_twins_figure(const char* label, int64_t n) { return std::string(label) + std::to_string(n); }

}  // namespace

void zu_world3d_ginstall(zu_tkos* klass)
{
    // The count is taken from the table itself, so a row added above is registered with no number
    // to update.
    zu_kos_registerbindings(klass, kWorld3dTwinsBindings, std::size(kWorld3dTwinsBindings));
}

void zu_world3d_printstatus(zu_tworld3d* w)
{
    if (!w) {
        world3d_twins_line("No world3d in memory");
        return;
    }
    // The sums run over all sectors and are finished before anything is printed. A scene held by
    // two sectors is counted twice.
    int64_t objects = 0, faces = 0, triangles = 0, points = 0;
    for (int32_t i = 0; i < w->nbsector; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        // A sector without a scene adds nothing to the totals, but still gets its line in the list
        // below, with an empty name.
        if (!s) continue;
        objects += s->nbobj3d;
        for (int32_t k = 0; k < s->nbobj3d; ++k) {
            zu_tobj3d* o = &s->obj3d[k];
            faces += zu_obj3d_getnbface(o);
            triangles += zu_obj3d_getnbtriangle(o);
            points += zu_obj3d_getnbpoint(o);
        }
    }
    // The heading is printed without showing the console; the first world3d_twins_line after it
    // does that.
    zu_winbox_printconsol("");
    zu_winbox_printconsol("World3d status");
    zu_winbox_printconsol("--------------");
    world3d_twins_line(std::string("World3d name:") + w->name);
    // The number is the world's material count, whatever the label says.
    world3d_twins_line(world3d_twins_figure("Nb textures:", w->nbmaterial));
    world3d_twins_line(world3d_twins_figure("Total objects:", objects));
    world3d_twins_line(world3d_twins_figure("Total faces:", faces));
    world3d_twins_line(world3d_twins_figure("Total triangles:", triangles));
    world3d_twins_line(world3d_twins_figure("Total vertexs:", points));
    world3d_twins_line(world3d_twins_figure("Nb sector:", w->nbsector));
    for (int32_t i = 0; i < w->nbsector; ++i) {
        const zu_tsector& s = w->sector[i];
        // Sector 2 with a scene named hall, whose only portal has object 5 and target 3, prints "
        // world3dsector 2 hall link: 5/3 ".
        std::string text = "  world3dsector " + std::to_string(i) + " " + (s.scn3d ? s.scn3d->name : "") + " link: ";
        // Each portal gives its object index, then its target sector. Locked portals are listed
        // like the others, and a sector without portals ends after "link: ".
        for (int32_t p = 0; p < s.nbportal; ++p)
            text += std::to_string(s.portal[p].obj3d) + "/" + std::to_string(s.portal[p].target) + " ";
        world3d_twins_line(text);
    }
}
