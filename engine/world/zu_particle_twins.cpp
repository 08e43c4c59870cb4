// Script twins of the particles: the bindings from one table, in the
// module's registration order.
//
// Every twin whose first argument is an object (a level, a particle, an
// emitter, a script class) refuses a null one with the script error named
// "zu_particle" and its own line and answers 0 (null for an address, 0.0
// for a float). So launch, manage, display and getxarray refuse a null level
// (scripts cannot run the level-less mode), and the editor a null emitter.
// emittercopy answers null for a null emitter without a report; the model
// and bitmap of setinstance and of the emitter setters, and the level of
// emittermanage, may be null.
//
// Outputs come back through by-reference arguments: getzlimit's near and
// far in arguments 0 and 1, the particle and emitter getters of several
// values in arguments 1, 2, ... in the order of their operation.
//
// Scripts give setpos as x, y, z, sector (the operation takes the sector
// first); getxarray takes a level that it does not otherwise use. install
// answers the pool, an address.
#include <iterator>

#include "zu_kosbinder.h"
#include "zu_particle.h"

namespace {

constexpr char kParticleTwinsSource[] = "zu_particle";

constexpr uint32_t particle_twins_bits(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}
constexpr uint32_t kFirst = 1u << 0;
constexpr uint32_t kParticleTwinsSecond = 1u << 1;
constexpr uint32_t kParticleTwinsThree = particle_twins_bits(1, 3);

void setpos(float x, float y, float z, int32_t sector) { zu_particle_setpos(sector, x, y, z); }

zu_txarray* getxarray(zu_tbase*) { return zu_particle_getpool(); }

// One row per emitter field: the getter of one value, then the setter.
#define ZU_PARTICLE_FIELD(field)                                     \
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterget##field), \
        ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterset##field)
// The same for a getter of several values into arguments 1 to last.
#define ZU_PARTICLE_FIELDS(field, last)                                                    \
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_emitterget##field, .byref = particle_twins_bits(1, last)), \
        ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterset##field)

const zu_tkosbinding kParticleTwinsBindings[] = {
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_ginstall),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_install),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_uninstall),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setdefaultparam),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setflag),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_setinstance, .open = kFirst | (1u << 2)),
    ZU_KOSBINDAS(kParticleTwinsSource, "zu_particle_setpos", setpos),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setang),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setemitersize),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setvector),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setrotation),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setglobalcolor),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setstartcolor),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setcolor),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setscale),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setgravity),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_launch),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_delete),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_deleteall),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getzlimit, .byref = particle_twins_bits(0, 1)),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setzlimit),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_manage),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_display),
    ZU_KOSBINDAS(kParticleTwinsSource, "zu_particle_getxarray", getxarray),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getflag),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getmodel),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getmaterial),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getrender),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getcoordmap, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getpos, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getang, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getglobalcolor, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getcolor, .byref = particle_twins_bits(1, 8)),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getscale, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getvector, .byref = kParticleTwinsThree),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getrotation, .byref = particle_twins_bits(1, 6)),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getground),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getlifecount),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getmaxspeed),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getstarty),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_getgravity, .byref = kParticleTwinsThree),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getcount),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_changepos),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_changeang),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_changescale),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_getuserpointer),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_setuserpointer),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitternew),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterfree),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterload),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterloadchunck),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emittersave),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emittersavechunck),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_emittercopy, .open = kFirst),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_emittermanage, .open = kParticleTwinsSecond),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emitterrestart),
    ZU_PARTICLE_FIELDS(pos, 3),
    ZU_PARTICLE_FIELDS(ang, 3),
    ZU_PARTICLE_FIELD(locktocamera),
    ZU_PARTICLE_FIELD(cameraheight),
    ZU_PARTICLE_FIELD(collision),
    ZU_PARTICLE_FIELD(gravity),
    ZU_PARTICLE_FIELD(randomdirection),
    ZU_PARTICLE_FIELD(randomang),
    ZU_PARTICLE_FIELD(randomscale),
    ZU_PARTICLE_FIELD(randomvector),
    ZU_PARTICLE_FIELD(randomrotation),
    ZU_PARTICLE_FIELD(lockangx),
    ZU_PARTICLE_FIELD(lockangy),
    ZU_PARTICLE_FIELD(lockangz),
    ZU_PARTICLE_FIELD(lifecount),
    ZU_PARTICLE_FIELD(maxspeed),
    ZU_PARTICLE_FIELD(modelname),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emittergetmodel),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_emittersetmodel, .open = kParticleTwinsSecond),
    ZU_PARTICLE_FIELD(materialname),
    ZU_PARTICLE_FIELD(material),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_emittergetbitmap),
    ZU_KOSBINDWITH(kParticleTwinsSource, zu_particle_emittersetbitmap, .open = kParticleTwinsSecond),
    ZU_PARTICLE_FIELD(render),
    ZU_PARTICLE_FIELDS(coordmap, 2),
    ZU_PARTICLE_FIELD(sizemap),
    ZU_PARTICLE_FIELD(size),
    ZU_PARTICLE_FIELD(period),
    ZU_PARTICLE_FIELDS(boxsize, 3),
    ZU_PARTICLE_FIELD(life),
    ZU_PARTICLE_FIELD(pause),
    ZU_PARTICLE_FIELDS(vector, 3),
    ZU_PARTICLE_FIELDS(rotation, 3),
    ZU_PARTICLE_FIELDS(globalcolor, 3),
    ZU_PARTICLE_FIELDS(startcolortime, 2),
    ZU_PARTICLE_FIELDS(startcolor, 4),
    ZU_PARTICLE_FIELDS(endcolor, 4),
    ZU_PARTICLE_FIELD(startscale),
    ZU_PARTICLE_FIELD(endscale),
    ZU_PARTICLE_FIELD(gravityspeed),
    ZU_PARTICLE_FIELD(gravityfactor),
    ZU_PARTICLE_FIELD(gravityground),
    ZU_PARTICLE_FIELD(nbparticle),
    ZU_PARTICLE_FIELD(distancemax),
    ZU_KOSBIND(kParticleTwinsSource, zu_particle_editor),
};
static_assert(std::size(kParticleTwinsBindings) == 141);

#undef ZU_PARTICLE_FIELD
#undef ZU_PARTICLE_FIELDS

}  // namespace

void zu_particle_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kParticleTwinsBindings, std::size(kParticleTwinsBindings));
}
