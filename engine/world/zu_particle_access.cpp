// The particles' and emitters' field accessors that scripts reach (see
// zu_particle.h). A null particle or emitter changes nothing; its getters
// answer 0 and write 0 into their outputs.
#include <cstring>

#include "zu_particle.h"

namespace {

// Copies n values into the outputs that are given (0 for a null source).
template <class T>
void getone(const T* from, int32_t i, T* out)
{
    // The null source is tested before from[i] is read, so a null record costs no access; T{} is
    // then 0, 0.0f or a null pointer, depending on T. A null out is skipped, which lets a script
    // ask for just one of several values.
    if (out) *out = from ? from[i] : T{};
}

// T comes from the source alone, and each output must then convert to T*, so an int32_t output for
// a float source does not compile. There is no bounds check: the caller may not pass more outputs
// than the source has elements.
template <class T, class... Out>
void getn(const T* from, Out*... out)
{
    // The comma fold runs left to right, so i follows the argument order: with outputs x, y, z
    // they receive from[0], from[1] and from[2]. A skipped null output still uses up its index, so
    // the ones after it keep their own element.
    int32_t i = 0;
    (getone<T>(from, i++, out), ...);
}

// Unlike getn, this has no null test, so callers check the record first. The array needs at least
// as many elements as there are values.
template <class T, class... V>
void setn(T* to, V... values)
{
    // The order matters as in getn: the first value goes to to[0], the next to to[1], and so on.
    int32_t i = 0;
    ((to[i++] = values), ...);
}

// The field of a record, or 0 for a null one.
template <class R, class T>
T fieldof(const R* record, T R::*field)
{
    // The result is a copy of the member, so this works for scalars and pointers but not for array
    // members, which cannot be returned by value. Those go through getn instead.
    return record ? record->*field : T{};
}

// T is deduced from the member pointer and from the value, and both must agree. A double passed
// for a float field is therefore a compile error, not a silent conversion.
template <class R, class T>
void setfield(R* record, T R::*field, T value)
{
    if (record) record->*field = value;
}

// A name field: at most its size - 1 characters, always terminated.
void particle_access_copyname(char (&to)[512], const char* name)
{
    // The scan stops after 511 characters, so a longer name is cut, not rejected: 600 characters
    // give n = 511, "abc" gives n = 3. The array reference parameter keeps sizeof(to) at 512; a
    // plain pointer would yield the pointer's size.
    const size_t n = strnlen(name, sizeof(to) - 1);
    std::memcpy(to, name, n);
    // n is at most 511, so the terminator stays inside the field. Bytes behind it keep their old
    // content: "ab" written over "smoke" leaves "ke" after the zero, so compare names as strings
    // and not as 512-byte blocks.
    to[n] = 0;
}

}  // namespace

// ---- particles ----

uint32_t zu_particle_getflag(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::flags); }
// This answers the stored pointer itself, not a copy of the model; a null particle and a particle
// without a model both give null.
zu_tmodel* zu_particle_getmodel(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::model); }
int32_t zu_particle_getmaterial(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::material); }
// Mode 0 is a valid render mode, so an answer of 0 does not tell a null particle from one that
// uses mode 0.
int32_t zu_particle_getrender(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::render); }

void zu_particle_getcoordmap(zu_tparticle* particle, float* mapu, float* mapv, float* sizemap)
{
    // The particle keeps these as three separate members, so they are gathered into a local array
    // that getn can walk. For a null particle fieldof has already turned them into zeros.
    const float map[3] = {fieldof(particle, &zu_tparticle::mapu), fieldof(particle, &zu_tparticle::mapv),
                          fieldof(particle, &zu_tparticle::sizemap)};
    getn(map, mapu, mapv, sizemap);
}

void zu_particle_getpos(zu_tparticle* particle, float* x, float* y, float* z)
{
    // The conditional has type float* even when it yields null, so getn can still deduce its type
    // and write 0 into the outputs. A bare nullptr argument would not compile.
    getn(particle ? particle->position : nullptr, x, y, z);
}

void zu_particle_getang(zu_tparticle* particle, float* x, float* y, float* z)
{
    getn(particle ? particle->angle : nullptr, x, y, z);
}

void zu_particle_getglobalcolor(zu_tparticle* particle, int32_t* red, int32_t* green, int32_t* blue)
{
    getn(particle ? particle->globalcolor : nullptr, red, green, blue);
}

void zu_particle_getcolor(zu_tparticle* particle, float* alpha, float* red, float* green, float* blue,
                          float* alpharate, float* redrate, float* greenrate, float* bluerate)
{
    // Starting from zeros gives a null particle its eight zero answers without a branch of its
    // own.
    float v[8] = {};
    if (particle) {
        const zu_tparticle& p = *particle;
        v[0] = p.color[0];
        // The loop starts at 1 because element 0 is alpha, which is answered without a fade. With
        // red at 200 and colorfade at 0.25 the caller sees 50; the stored colour stays 200.
        for (int32_t i = 1; i < 4; ++i) v[i] = p.color[i] * p.colorfade;
        // Of the four rates only this one is scaled: -0.1 per ms with alphafade at 0.5 is answered
        // as -0.05.
        v[4] = p.colorrate[0] * p.alphafade;
        for (int32_t i = 1; i < 4; ++i) v[4 + i] = p.colorrate[i];
    }
    // The layout of v must match this argument order: 0-3 are alpha, red, green, blue, and 4-7
    // their rates in the same order.
    getn(v, alpha, red, green, blue, alpharate, redrate, greenrate, bluerate);
}

void zu_particle_getscale(zu_tparticle* particle, float* scale, float* reserved, float* scalerate)
{
    const float v[3] = {fieldof(particle, &zu_tparticle::scale), fieldof(particle, &zu_tparticle::reserved1),
                        fieldof(particle, &zu_tparticle::scalerate)};
    getn(v, scale, reserved, scalerate);
}

void zu_particle_getvector(zu_tparticle* particle, float* x, float* y, float* z)
{
    getn(particle ? particle->vector : nullptr, x, y, z);
}

void zu_particle_getrotation(zu_tparticle* particle, float* x, float* y, float* z, float* reservedx,
                             float* reservedy, float* reservedz)
{
    getn(particle ? particle->rotation : nullptr, x, y, z);
    // The reserved floats are an array of their own, so a second call is needed and its index
    // starts again at 0.
    getn(particle ? particle->reserved2 : nullptr, reservedx, reservedy, reservedz);
}

float zu_particle_getground(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::ground); }
// A null particle answers 0, the same value that stands for an unlimited life, so callers that
// care must test the pointer themselves.
int32_t zu_particle_getlifecount(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::lifecount); }
float zu_particle_getmaxspeed(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::maxspeed); }
float zu_particle_getstarty(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::starty); }

void zu_particle_getgravity(zu_tparticle* particle, float* speed, float* factor, int32_t* time)
{
    const float v[2] = {fieldof(particle, &zu_tparticle::gravityspeed),
                        fieldof(particle, &zu_tparticle::gravityfactor)};
    // One getn call handles one element type, so the two floats go here and the int32_t time gets
    // its own call below.
    getn(v, speed, factor);
    const int32_t t = fieldof(particle, &zu_tparticle::gravitytime);
    // The address of t serves as a one-element array, which reuses getn's skipping of a null
    // output.
    getn(&t, time);
}

int32_t zu_particle_getcount(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::count); }

void zu_particle_changepos(zu_tparticle* particle, float x, float y, float z)
{
    // Only the three coordinates change. The particle's sector and starty keep their values, so a
    // move into another sector is not recorded here.
    if (particle) setn(particle->position, x, y, z);
}

void zu_particle_changeang(zu_tparticle* particle, float x, float y, float z)
{
    // Angles are stored as given, without wrapping to one turn: 10000 stays 10000 and does not
    // become 1808.
    if (particle) setn(particle->angle, x, y, z);
}

// The scale rate is left alone, so this replaces the current scale but not the change per ms set
// at launch.
void zu_particle_changescale(zu_tparticle* particle, float scale) { setfield(particle, &zu_tparticle::scale, scale); }

void* zu_particle_getuserpointer(zu_tparticle* particle) { return fieldof(particle, &zu_tparticle::userpointer); }

void zu_particle_setuserpointer(zu_tparticle* particle, void* pointer)
{
    // Only the address is stored. A pointer held before is overwritten without being released, so
    // whoever set it remains its owner.
    setfield(particle, &zu_tparticle::userpointer, pointer);
}

// ---- emitters ----

using emitter_t = zu_tparticleemitter;

void zu_particle_emittergetpos(emitter_t* e, float* x, float* y, float* z) { getn(e ? e->pos : nullptr, x, y, z); }
void zu_particle_emittersetpos(emitter_t* e, float x, float y, float z)
{
    // The emitter's sector is a separate field that this does not update.
    if (e) setn(e->pos, x, y, z);
}

void zu_particle_emittergetang(emitter_t* e, float* x, float* y, float* z) { getn(e ? e->ang : nullptr, x, y, z); }
void zu_particle_emittersetang(emitter_t* e, float x, float y, float z)
{
    if (e) setn(e->ang, x, y, z);
}

int32_t zu_particle_emittergetlocktocamera(emitter_t* e) { return fieldof(e, &emitter_t::locktocamera); }
// The emitter keeps its switches as separate integers, not as the flag bits of a particle. The
// value is not reduced to 0 or 1: a stored 5 is read back as 5.
void zu_particle_emittersetlocktocamera(emitter_t* e, int32_t v) { setfield(e, &emitter_t::locktocamera, v); }
float zu_particle_emittergetcameraheight(emitter_t* e) { return fieldof(e, &emitter_t::cameraheight); }
void zu_particle_emittersetcameraheight(emitter_t* e, float v) { setfield(e, &emitter_t::cameraheight, v); }
int32_t zu_particle_emittergetcollision(emitter_t* e) { return fieldof(e, &emitter_t::collision); }
void zu_particle_emittersetcollision(emitter_t* e, int32_t v) { setfield(e, &emitter_t::collision, v); }
int32_t zu_particle_emittergetgravity(emitter_t* e) { return fieldof(e, &emitter_t::gravity); }
void zu_particle_emittersetgravity(emitter_t* e, int32_t v) { setfield(e, &emitter_t::gravity, v); }
int32_t zu_particle_emittergetrandomdirection(emitter_t* e) { return fieldof(e, &emitter_t::randomdirection); }
void zu_particle_emittersetrandomdirection(emitter_t* e, int32_t v) { setfield(e, &emitter_t::randomdirection, v); }
int32_t zu_particle_emittergetrandomang(emitter_t* e) { return fieldof(e, &emitter_t::randomang); }
void zu_particle_emittersetrandomang(emitter_t* e, int32_t v) { setfield(e, &emitter_t::randomang, v); }
int32_t zu_particle_emittergetrandomscale(emitter_t* e) { return fieldof(e, &emitter_t::randomscale); }
void zu_particle_emittersetrandomscale(emitter_t* e, int32_t v) { setfield(e, &emitter_t::randomscale, v); }
int32_t zu_particle_emittergetrandomvector(emitter_t* e) { return fieldof(e, &emitter_t::randomvector); }
void zu_particle_emittersetrandomvector(emitter_t* e, int32_t v) { setfield(e, &emitter_t::randomvector, v); }
int32_t zu_particle_emittergetrandomrotation(emitter_t* e) { return fieldof(e, &emitter_t::randomrotation); }
void zu_particle_emittersetrandomrotation(emitter_t* e, int32_t v) { setfield(e, &emitter_t::randomrotation, v); }
int32_t zu_particle_emittergetlockangx(emitter_t* e) { return fieldof(e, &emitter_t::lockangx); }
void zu_particle_emittersetlockangx(emitter_t* e, int32_t v) { setfield(e, &emitter_t::lockangx, v); }
int32_t zu_particle_emittergetlockangy(emitter_t* e) { return fieldof(e, &emitter_t::lockangy); }
void zu_particle_emittersetlockangy(emitter_t* e, int32_t v) { setfield(e, &emitter_t::lockangy, v); }
int32_t zu_particle_emittergetlockangz(emitter_t* e) { return fieldof(e, &emitter_t::lockangz); }
void zu_particle_emittersetlockangz(emitter_t* e, int32_t v) { setfield(e, &emitter_t::lockangz, v); }
int32_t zu_particle_emittergetlifecount(emitter_t* e) { return fieldof(e, &emitter_t::lifecount); }
// This field is distinct from the emitter's life further down; setting one does not alter the
// other. Negative values are kept here.
void zu_particle_emittersetlifecount(emitter_t* e, int32_t v) { setfield(e, &emitter_t::lifecount, v); }
float zu_particle_emittergetmaxspeed(emitter_t* e) { return fieldof(e, &emitter_t::maxspeed); }
void zu_particle_emittersetmaxspeed(emitter_t* e, float v) { setfield(e, &emitter_t::maxspeed, v); }

// Writing through this address changes the emitter directly, and the address is valid only as long
// as the emitter exists.
char* zu_particle_emittergetmodelname(emitter_t* e) { return e ? e->modelname : nullptr; }
void zu_particle_emittersetmodelname(emitter_t* e, const char* name)
{
    // Both tests are needed, since strnlen may not be given a null pointer. Changing the name
    // loads nothing: the model pointer stays as it was until it is set separately.
    if (e && name) particle_access_copyname(e->modelname, name);
}

zu_tmodel* zu_particle_emittergetmodel(emitter_t* e) { return fieldof(e, &emitter_t::model); }
// The former model is not freed and modelname is not adjusted, so the caller keeps the name and
// the pointer in step.
void zu_particle_emittersetmodel(emitter_t* e, zu_tmodel* model) { setfield(e, &emitter_t::model, model); }

char* zu_particle_emittergetmaterialname(emitter_t* e) { return e ? e->materialname : nullptr; }
void zu_particle_emittersetmaterialname(emitter_t* e, const char* name)
{
    // The material number is not looked up from the new name; it has its own setter.
    if (e && name) particle_access_copyname(e->materialname, name);
}

int32_t zu_particle_emittergetmaterial(emitter_t* e) { return fieldof(e, &emitter_t::material); }
void zu_particle_emittersetmaterial(emitter_t* e, int32_t v) { setfield(e, &emitter_t::material, v); }
zu_tbitmap* zu_particle_emittergetbitmap(emitter_t* e) { return fieldof(e, &emitter_t::bitmap); }
// The old bitmap pointer is simply replaced, so a caller that owns that bitmap must get it first
// if it still has to free it.
void zu_particle_emittersetbitmap(emitter_t* e, zu_tbitmap* bitmap) { setfield(e, &emitter_t::bitmap, bitmap); }
int32_t zu_particle_emittergetrender(emitter_t* e) { return fieldof(e, &emitter_t::render); }
// The range of 0-25 is not enforced here; a value of 30 is stored as 30.
void zu_particle_emittersetrender(emitter_t* e, int32_t v) { setfield(e, &emitter_t::render, v); }

// The emitter holds u and v as an array and has a separate accessor for sizemap, whereas the
// particle's getter answers all three together.
void zu_particle_emittergetcoordmap(emitter_t* e, float* u, float* v) { getn(e ? e->coordmap : nullptr, u, v); }
void zu_particle_emittersetcoordmap(emitter_t* e, float u, float v)
{
    if (e) setn(e->coordmap, u, v);
}

float zu_particle_emittergetsizemap(emitter_t* e) { return fieldof(e, &emitter_t::sizemap); }
void zu_particle_emittersetsizemap(emitter_t* e, float v) { setfield(e, &emitter_t::sizemap, v); }
float zu_particle_emittergetsize(emitter_t* e) { return fieldof(e, &emitter_t::size); }
void zu_particle_emittersetsize(emitter_t* e, float v) { setfield(e, &emitter_t::size, v); }
int32_t zu_particle_emittergetperiod(emitter_t* e) { return fieldof(e, &emitter_t::period); }
// Both 0 and -20 are stored as 1, and the getter then answers 1, not the value that was passed.
void zu_particle_emittersetperiod(emitter_t* e, int32_t v) { setfield(e, &emitter_t::period, v < 1 ? 1 : v); }

void zu_particle_emittergetboxsize(emitter_t* e, float* x, float* y, float* z)
{
    getn(e ? e->boxsize : nullptr, x, y, z);
}
void zu_particle_emittersetboxsize(emitter_t* e, float x, float y, float z)
{
    if (e) setn(e->boxsize, x, y, z);
}

int32_t zu_particle_emittergetlife(emitter_t* e) { return fieldof(e, &emitter_t::life); }
void zu_particle_emittersetlife(emitter_t* e, int32_t v) { setfield(e, &emitter_t::life, v); }
int32_t zu_particle_emittergetpause(emitter_t* e) { return fieldof(e, &emitter_t::pause); }
// Neither this nor the life setter touches periodtimer or lifetimer, so a cycle under way keeps
// its elapsed time; zu_particle_emitterrestart zeroes them.
void zu_particle_emittersetpause(emitter_t* e, int32_t v) { setfield(e, &emitter_t::pause, v); }

void zu_particle_emittergetvector(emitter_t* e, float* x, float* y, float* z)
{
    getn(e ? e->vector : nullptr, x, y, z);
}
void zu_particle_emittersetvector(emitter_t* e, float x, float y, float z)
{
    if (e) setn(e->vector, x, y, z);
}

void zu_particle_emittergetrotation(emitter_t* e, float* x, float* y, float* z)
{
    getn(e ? e->rotation : nullptr, x, y, z);
}
void zu_particle_emittersetrotation(emitter_t* e, float x, float y, float z)
{
    if (e) setn(e->rotation, x, y, z);
}

void zu_particle_emittergetglobalcolor(emitter_t* e, int32_t* red, int32_t* green, int32_t* blue)
{
    getn(e ? e->globalcolor : nullptr, red, green, blue);
}
void zu_particle_emittersetglobalcolor(emitter_t* e, int32_t red, int32_t green, int32_t blue)
{
    // The components are not clamped to 0-255: a red of 300 is stored as 300.
    if (e) setn(e->globalcolor, red, green, blue);
}

// The record keeps colour time, alpha time; scripts see alpha time first.
void zu_particle_emittergetstartcolortime(emitter_t* e, int32_t* alphatime, int32_t* colortime)
{
    // The elements are read in reverse so that getn can hand them out in argument order: a record
    // of {300, 500} answers alpha time 500 and colour time 300.
    const int32_t v[2] = {e ? e->startcolortime[1] : 0, e ? e->startcolortime[0] : 0};
    getn(v, alphatime, colortime);
}
void zu_particle_emittersetstartcolortime(emitter_t* e, int32_t alphatime, int32_t colortime)
{
    // The arguments are swapped here to mirror the getter: alpha time 500 and colour time 300 are
    // stored as {300, 500}. Changing the order in only one of the two would exchange the times on
    // a round trip.
    if (e) setn(e->startcolortime, colortime, alphatime);
}

void zu_particle_emittergetstartcolor(emitter_t* e, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    // Emitter colours are integers while a particle's are floats, so the outputs here are int32_t,
    // with alpha first as in the particle.
    getn(e ? e->startcolor : nullptr, alpha, red, green, blue);
}
void zu_particle_emittersetstartcolor(emitter_t* e, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (e) setn(e->startcolor, alpha, red, green, blue);
}

void zu_particle_emittergetendcolor(emitter_t* e, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    getn(e ? e->endcolor : nullptr, alpha, red, green, blue);
}
void zu_particle_emittersetendcolor(emitter_t* e, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    // This stores the end values themselves, not rates. Particles copy their parameters at launch,
    // so a change here does not reach those already launched.
    if (e) setn(e->endcolor, alpha, red, green, blue);
}

float zu_particle_emittergetstartscale(emitter_t* e) { return fieldof(e, &emitter_t::startscale); }
void zu_particle_emittersetstartscale(emitter_t* e, float v) { setfield(e, &emitter_t::startscale, v); }
float zu_particle_emittergetendscale(emitter_t* e) { return fieldof(e, &emitter_t::endscale); }
// Like the end colour, this is an end value and not a rate, so it can be set before or after the
// start scale.
void zu_particle_emittersetendscale(emitter_t* e, float v) { setfield(e, &emitter_t::endscale, v); }
float zu_particle_emittergetgravityspeed(emitter_t* e) { return fieldof(e, &emitter_t::gravityspeed); }
void zu_particle_emittersetgravityspeed(emitter_t* e, float v) { setfield(e, &emitter_t::gravityspeed, v); }
float zu_particle_emittergetgravityfactor(emitter_t* e) { return fieldof(e, &emitter_t::gravityfactor); }
void zu_particle_emittersetgravityfactor(emitter_t* e, float v) { setfield(e, &emitter_t::gravityfactor, v); }
float zu_particle_emittergetgravityground(emitter_t* e) { return fieldof(e, &emitter_t::gravityground); }
void zu_particle_emittersetgravityground(emitter_t* e, float v) { setfield(e, &emitter_t::gravityground, v); }
int32_t zu_particle_emittergetnbparticle(emitter_t* e) { return fieldof(e, &emitter_t::nbparticle); }
// ZU_PARTICLE_EMITMAXCOUNT limits counts that are loaded, not those set here: 100000 is kept as
// given.
void zu_particle_emittersetnbparticle(emitter_t* e, int32_t v) { setfield(e, &emitter_t::nbparticle, v); }
float zu_particle_emittergetdistancemax(emitter_t* e) { return fieldof(e, &emitter_t::distancemax); }
void zu_particle_emittersetdistancemax(emitter_t* e, float v) { setfield(e, &emitter_t::distancemax, v); }
