// Particles: one module-wide pool of flat particle records and one set of
// launch parameters. A caller sets the parameters (setflag first: setcolor
// and setscale turn end values into rates with the life stored then), then
// launches a count; every particle takes a randomised copy and lives on its
// own, moved and aged by manage and drawn by display once a frame. Emitters
// are stored recipes (PEMI chunks, files "*.ptc") that launch in timed
// cycles; the editor designs them with a live 2D preview.
//
// Units: time in ms (zu_sys_gettimer), angles in 8192 steps a turn, colour
// components 0-255, rates per ms. Launch, manage and display do nothing
// while the module is not installed (launch answers -1 then).
#pragma once
#include <cstdint>

struct zu_tbase;
struct zu_tbitmap;
struct zu_tkos;
struct zu_tmatrix;
struct zu_tmodel;
struct zu_txarray;

// Launch flags (the same bits are kept in every particle).
enum : uint32_t {
    ZU_PARTICLE_COLLISION = 0x001,        // bounces on its ground height
    ZU_PARTICLE_GRAVITY = 0x002,          // vertical motion follows the gravity curve
    ZU_PARTICLE_RANDOMDIRECTION = 0x004,  // randomised launch vector
    ZU_PARTICLE_RANDOMANG = 0x008,        // random start angles
    ZU_PARTICLE_RANDOMSCALE = 0x010,      // start scale a random fraction of the given one
    ZU_PARTICLE_RANDOMVECTOR = 0x020,     // a random displacement every frame
    ZU_PARTICLE_RANDOMROTATION = 0x040,   // random rotation speeds (-4..3)
    ZU_PARTICLE_LOCKANGX = 0x080,         // angle x from the level camera each frame
    ZU_PARTICLE_LOCKANGY = 0x100,
    ZU_PARTICLE_LOCKANGZ = 0x200,
    ZU_PARTICLE_LOCKTOCAMERA = 0x400,  // set by emitters that follow the camera; read by nobody
};

// The number of render modes (0-25) that particles draw with.
constexpr int32_t ZU_PARTICLE_NBRENDER = 26;

// The launch parameters: one instance, zero at program start.
struct zu_tglobalparticle {
    uint32_t flags;
    int32_t life;  // ms, 0 unlimited, never negative
    float position[3];
    int32_t sector;  // -1 for none
    float angle[3];
    float box[3];  // half sizes of the start box
    float vector[3];
    float rotation[3];
    int32_t globalcolor[3];  // red, green, blue tint
    float colorfade;         // start of the colour fade-in fraction: 1.0 or 0.0
    float colorfaderate;
    float alphafade;
    float alphafaderate;
    float color[4];      // alpha, red, green, blue
    float colorrate[4];  // per ms
    float scale;
    float scalerate;
    zu_tmodel* model;
    int32_t material;
    zu_tbitmap* bitmap;
    int32_t render;
    float mapu, mapv;
    float sizemap;
    float size;
    float maxspeed;
    float gravityspeed;
    float gravityfactor;
    float ground;
    zu_tmatrix* matrix1;  // billboard orientation of the squares
    zu_tmatrix* matrix2;
    zu_txarray* pool;  // free list of zu_tparticle cells
    float znear, zfar;  // z window of the level-less manage and display
};

// One pool cell (handed out zero-filled).
struct zu_tparticle {
    uint32_t flags;
    int32_t sector;
    zu_tmodel* model;
    int32_t material;
    zu_tbitmap* bitmap;
    int32_t render;
    float mapu, mapv, sizemap, size;
    float position[3];
    float angle[3];
    int32_t globalcolor[3];
    float colorfade, colorfaderate;
    float alphafade, alphafaderate;
    float color[4];  // alpha, red, green, blue
    float colorrate[4];
    float scale;
    float reserved1;  // always 0
    float scalerate;
    float vector[3];  // distance per ms
    float rotation[3];
    float reserved2[3];  // always 0
    float ground;
    int32_t lifecount;  // ms, 0 unlimited
    float maxspeed;
    float starty;
    float gravityspeed;
    float gravityfactor;
    int32_t gravitytime;
    int32_t count;      // age in ms
    void* userpointer;  // free for scripts; null at launch
};

// The launch parameters' record (tests and the editor read it).
zu_tglobalparticle* zu_particle_getglobal();

// ---- pool and launch (zu_particle.cpp) ----
// Makes both work matrices and the pool; answers the pool. The launch
// parameters and the z window stay as they are.
zu_txarray* zu_particle_install();
// Frees the pool with every particle, then both matrices; all three null.
void zu_particle_uninstall();
// The installed pool, null when none.
zu_txarray* zu_particle_getpool();
void zu_particle_setdefaultparam();
// A negative life is stored as 0.
void zu_particle_setflag(int32_t flags, int32_t life, float maxspeed);
void zu_particle_setinstance(zu_tmodel* model, int32_t material, zu_tbitmap* bitmap, int32_t render, float mapu,
                             float mapv, float sizemap, float size);
void zu_particle_setpos(int32_t sector, float x, float y, float z);
void zu_particle_setang(float x, float y, float z);
void zu_particle_setemitersize(float x, float y, float z);
void zu_particle_setvector(float x, float y, float z);
void zu_particle_setrotation(float x, float y, float z);
void zu_particle_setglobalcolor(int32_t red, int32_t green, int32_t blue);
// 0 gives no fade-in (start 1.0, rate 0), t gives start 0.0 and rate 1/t.
void zu_particle_setstartcolor(int32_t alphatime, int32_t colortime);
// Rates are (end - start) / life with the life stored now, 0 when it is 0.
void zu_particle_setcolor(float starta, float startr, float startg, float startb, float enda, float endr,
                          float endg, float endb);
void zu_particle_setscale(float start, float end);
void zu_particle_setgravity(float speed, float factor, float ground);
// Launches count particles in front of the pool's first cell; 0, or -1 for a
// negative count or no pool (nothing launched). The level is not used.
int32_t zu_particle_launch(zu_tbase* level, int32_t count);
// Returns a live cell of the pool; anything else is ignored with a console line.
void zu_particle_delete(zu_tparticle* particle);
void zu_particle_deleteall();
// near is raised to at least 0, far to at least near.
void zu_particle_setzlimit(float znear, float zfar);
void zu_particle_getzlimit(float* znear, float* zfar);

// ---- manage and display (zu_particle_display.cpp) ----
// One step of every particle; the level may be null (z window, no locks).
void zu_particle_manage(zu_tbase* level);
// Draws every particle: with a level in 3D through the immediate-mode
// renderer and the skins, without one as 2D rotozoomed bitmaps.
void zu_particle_display(zu_tbase* level);
// The 2D draw mode of a render mode, -1 outside 0-25.
int32_t zu_particle_getdrawmode(int32_t render);

// ---- emitters (zu_particle_emitter.cpp) ----
struct zu_tparticleemitter {
    int32_t locktocamera;
    float cameraheight;
    int32_t collision;
    int32_t gravity;
    int32_t randomdirection;
    int32_t randomang;
    int32_t randomscale;
    int32_t randomvector;
    int32_t randomrotation;
    int32_t lockangx;
    int32_t lockangy;
    int32_t lockangz;
    int32_t lifecount;
    float maxspeed;
    char modelname[512];
    zu_tmodel* model;
    char materialname[512];
    int32_t material;
    zu_tbitmap* bitmap;
    int32_t render;
    float coordmap[2];
    float sizemap;
    float size;
    int32_t period;
    float boxsize[3];
    int32_t life;
    int32_t pause;
    float vector[3];
    float rotation[3];
    int32_t globalcolor[3];
    int32_t startcolortime[2];  // colour time, then alpha time
    int32_t startcolor[4];      // alpha, red, green, blue
    int32_t endcolor[4];
    float startscale;
    float endscale;
    float gravityspeed;
    float gravityfactor;
    float gravityground;
    int32_t nbparticle;
    float distancemax;
    float pos[3];
    int32_t sector;
    float ang[3];
    int32_t periodtimer;
    int32_t lifetimer;
};

// The EMIT payload's size in bytes.
constexpr int32_t ZU_PARTICLE_EMITSIZE = 1256;
// The largest particle count a loaded emitter keeps (counts read are clamped
// to 0..this).
constexpr int32_t ZU_PARTICLE_EMITMAXCOUNT = 65536;

zu_tparticleemitter* zu_particle_emitternew();
void zu_particle_emitterfree(zu_tparticleemitter* emitter);
// A byte copy, references and timers included; null for null.
zu_tparticleemitter* zu_particle_emittercopy(zu_tparticleemitter* emitter);
// Finds PEMI (else PTCL) within the limit from the offset and reads EMIT
// (else TRAN) into a new emitter: null when there is none, null with a
// console line when EMIT is shorter than its payload; all zeros without
// EMIT. model, material, bitmap and the timers are 0. The caller's open
// chunks stay open.
zu_tparticleemitter* zu_particle_emitterloadchunck(int32_t file, int32_t limit, int32_t offset);
// PEMI with VERS and EMIT; an empty PEMI for null. Answers what closing PEMI answers.
int32_t zu_particle_emittersavechunck(zu_tparticleemitter* emitter, int32_t file);
// By name, through the file layer's roots; null for a missing or empty file.
zu_tparticleemitter* zu_particle_emitterload(const char* name);
// Replaces the file of that name when the new one is whole; nothing for null.
void zu_particle_emittersave(zu_tparticleemitter* emitter, const char* name);
// One frame: cycle, nearness, period (below 1 taken as 1), visibility, then
// the launch parameters and a launch of nbparticle. Nothing for null.
void zu_particle_emittermanage(zu_tparticleemitter* emitter, zu_tbase* level);
// Zeroes both timers.
void zu_particle_emitterrestart(zu_tparticleemitter* emitter);

// ---- the editor (zu_particle_editor.cpp) ----
// Modal: runs until the user leaves and answers the emitter being edited
// (possibly another record than the one given, which it may have freed),
// without a bitmap (the editor frees its bitmaps). It installs the pool for
// its run and leaves the module uninstalled. Answers the emitter given at
// once while the window toolkit is not installed.
zu_tparticleemitter* zu_particle_editor(zu_tparticleemitter* emitter);

// ---- script accessors (zu_particle_access.cpp) ----
// A particle is a pool cell (got through the pool's container). Every
// accessor does nothing for a null particle or emitter; a getter then
// answers 0 and writes 0 into its outputs (a null output is skipped).
uint32_t zu_particle_getflag(zu_tparticle* particle);
zu_tmodel* zu_particle_getmodel(zu_tparticle* particle);
int32_t zu_particle_getmaterial(zu_tparticle* particle);
int32_t zu_particle_getrender(zu_tparticle* particle);
void zu_particle_getcoordmap(zu_tparticle* particle, float* mapu, float* mapv, float* sizemap);
void zu_particle_getpos(zu_tparticle* particle, float* x, float* y, float* z);
void zu_particle_getang(zu_tparticle* particle, float* x, float* y, float* z);
void zu_particle_getglobalcolor(zu_tparticle* particle, int32_t* red, int32_t* green, int32_t* blue);
// Alpha; red, green, blue times the colour fade; the alpha rate times the
// alpha fade; the red, green and blue rates.
void zu_particle_getcolor(zu_tparticle* particle, float* alpha, float* red, float* green, float* blue,
                          float* alpharate, float* redrate, float* greenrate, float* bluerate);
// The scale, the reserved float (0) and the scale rate.
void zu_particle_getscale(zu_tparticle* particle, float* scale, float* reserved, float* scalerate);
void zu_particle_getvector(zu_tparticle* particle, float* x, float* y, float* z);
// The rotation speeds, then the three reserved floats (0).
void zu_particle_getrotation(zu_tparticle* particle, float* x, float* y, float* z, float* reservedx,
                             float* reservedy, float* reservedz);
float zu_particle_getground(zu_tparticle* particle);
// The life in ms (0 unlimited).
int32_t zu_particle_getlifecount(zu_tparticle* particle);
float zu_particle_getmaxspeed(zu_tparticle* particle);
float zu_particle_getstarty(zu_tparticle* particle);
void zu_particle_getgravity(zu_tparticle* particle, float* speed, float* factor, int32_t* time);
// The age in ms.
int32_t zu_particle_getcount(zu_tparticle* particle);
void zu_particle_changepos(zu_tparticle* particle, float x, float y, float z);
void zu_particle_changeang(zu_tparticle* particle, float x, float y, float z);
void zu_particle_changescale(zu_tparticle* particle, float scale);
void* zu_particle_getuserpointer(zu_tparticle* particle);
void zu_particle_setuserpointer(zu_tparticle* particle, void* pointer);

// The emitter's fields, a getter and a setter each; setters store the
// values unchanged except the period (below 1 stored as 1) and the names
// (copied up to 511 characters and terminated; a null name changes nothing).
void zu_particle_emittergetpos(zu_tparticleemitter* emitter, float* x, float* y, float* z);
void zu_particle_emittersetpos(zu_tparticleemitter* emitter, float x, float y, float z);
void zu_particle_emittergetang(zu_tparticleemitter* emitter, float* x, float* y, float* z);
void zu_particle_emittersetang(zu_tparticleemitter* emitter, float x, float y, float z);
int32_t zu_particle_emittergetlocktocamera(zu_tparticleemitter* emitter);
void zu_particle_emittersetlocktocamera(zu_tparticleemitter* emitter, int32_t value);
float zu_particle_emittergetcameraheight(zu_tparticleemitter* emitter);
void zu_particle_emittersetcameraheight(zu_tparticleemitter* emitter, float value);
int32_t zu_particle_emittergetcollision(zu_tparticleemitter* emitter);
void zu_particle_emittersetcollision(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetgravity(zu_tparticleemitter* emitter);
void zu_particle_emittersetgravity(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetrandomdirection(zu_tparticleemitter* emitter);
void zu_particle_emittersetrandomdirection(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetrandomang(zu_tparticleemitter* emitter);
void zu_particle_emittersetrandomang(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetrandomscale(zu_tparticleemitter* emitter);
void zu_particle_emittersetrandomscale(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetrandomvector(zu_tparticleemitter* emitter);
void zu_particle_emittersetrandomvector(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetrandomrotation(zu_tparticleemitter* emitter);
void zu_particle_emittersetrandomrotation(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetlockangx(zu_tparticleemitter* emitter);
void zu_particle_emittersetlockangx(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetlockangy(zu_tparticleemitter* emitter);
void zu_particle_emittersetlockangy(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetlockangz(zu_tparticleemitter* emitter);
void zu_particle_emittersetlockangz(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetlifecount(zu_tparticleemitter* emitter);
void zu_particle_emittersetlifecount(zu_tparticleemitter* emitter, int32_t value);
float zu_particle_emittergetmaxspeed(zu_tparticleemitter* emitter);
void zu_particle_emittersetmaxspeed(zu_tparticleemitter* emitter, float value);
// The name's address inside the emitter.
char* zu_particle_emittergetmodelname(zu_tparticleemitter* emitter);
void zu_particle_emittersetmodelname(zu_tparticleemitter* emitter, const char* name);
zu_tmodel* zu_particle_emittergetmodel(zu_tparticleemitter* emitter);
void zu_particle_emittersetmodel(zu_tparticleemitter* emitter, zu_tmodel* model);
char* zu_particle_emittergetmaterialname(zu_tparticleemitter* emitter);
void zu_particle_emittersetmaterialname(zu_tparticleemitter* emitter, const char* name);
int32_t zu_particle_emittergetmaterial(zu_tparticleemitter* emitter);
void zu_particle_emittersetmaterial(zu_tparticleemitter* emitter, int32_t value);
zu_tbitmap* zu_particle_emittergetbitmap(zu_tparticleemitter* emitter);
void zu_particle_emittersetbitmap(zu_tparticleemitter* emitter, zu_tbitmap* bitmap);
int32_t zu_particle_emittergetrender(zu_tparticleemitter* emitter);
void zu_particle_emittersetrender(zu_tparticleemitter* emitter, int32_t value);
void zu_particle_emittergetcoordmap(zu_tparticleemitter* emitter, float* u, float* v);
void zu_particle_emittersetcoordmap(zu_tparticleemitter* emitter, float u, float v);
float zu_particle_emittergetsizemap(zu_tparticleemitter* emitter);
void zu_particle_emittersetsizemap(zu_tparticleemitter* emitter, float value);
float zu_particle_emittergetsize(zu_tparticleemitter* emitter);
void zu_particle_emittersetsize(zu_tparticleemitter* emitter, float value);
int32_t zu_particle_emittergetperiod(zu_tparticleemitter* emitter);
void zu_particle_emittersetperiod(zu_tparticleemitter* emitter, int32_t value);
void zu_particle_emittergetboxsize(zu_tparticleemitter* emitter, float* x, float* y, float* z);
void zu_particle_emittersetboxsize(zu_tparticleemitter* emitter, float x, float y, float z);
int32_t zu_particle_emittergetlife(zu_tparticleemitter* emitter);
void zu_particle_emittersetlife(zu_tparticleemitter* emitter, int32_t value);
int32_t zu_particle_emittergetpause(zu_tparticleemitter* emitter);
void zu_particle_emittersetpause(zu_tparticleemitter* emitter, int32_t value);
void zu_particle_emittergetvector(zu_tparticleemitter* emitter, float* x, float* y, float* z);
void zu_particle_emittersetvector(zu_tparticleemitter* emitter, float x, float y, float z);
void zu_particle_emittergetrotation(zu_tparticleemitter* emitter, float* x, float* y, float* z);
void zu_particle_emittersetrotation(zu_tparticleemitter* emitter, float x, float y, float z);
void zu_particle_emittergetglobalcolor(zu_tparticleemitter* emitter, int32_t* red, int32_t* green, int32_t* blue);
void zu_particle_emittersetglobalcolor(zu_tparticleemitter* emitter, int32_t red, int32_t green, int32_t blue);
// Alpha time first, then colour time (the record keeps colour time first).
void zu_particle_emittergetstartcolortime(zu_tparticleemitter* emitter, int32_t* alphatime, int32_t* colortime);
void zu_particle_emittersetstartcolortime(zu_tparticleemitter* emitter, int32_t alphatime, int32_t colortime);
void zu_particle_emittergetstartcolor(zu_tparticleemitter* emitter, int32_t* alpha, int32_t* red, int32_t* green,
                                      int32_t* blue);
void zu_particle_emittersetstartcolor(zu_tparticleemitter* emitter, int32_t alpha, int32_t red, int32_t green,
                                      int32_t blue);
void zu_particle_emittergetendcolor(zu_tparticleemitter* emitter, int32_t* alpha, int32_t* red, int32_t* green,
                                    int32_t* blue);
void zu_particle_emittersetendcolor(zu_tparticleemitter* emitter, int32_t alpha, int32_t red, int32_t green,
                                    int32_t blue);
float zu_particle_emittergetstartscale(zu_tparticleemitter* emitter);
void zu_particle_emittersetstartscale(zu_tparticleemitter* emitter, float value);
float zu_particle_emittergetendscale(zu_tparticleemitter* emitter);
void zu_particle_emittersetendscale(zu_tparticleemitter* emitter, float value);
float zu_particle_emittergetgravityspeed(zu_tparticleemitter* emitter);
void zu_particle_emittersetgravityspeed(zu_tparticleemitter* emitter, float value);
float zu_particle_emittergetgravityfactor(zu_tparticleemitter* emitter);
void zu_particle_emittersetgravityfactor(zu_tparticleemitter* emitter, float value);
float zu_particle_emittergetgravityground(zu_tparticleemitter* emitter);
void zu_particle_emittersetgravityground(zu_tparticleemitter* emitter, float value);
int32_t zu_particle_emittergetnbparticle(zu_tparticleemitter* emitter);
void zu_particle_emittersetnbparticle(zu_tparticleemitter* emitter, int32_t value);
float zu_particle_emittergetdistancemax(zu_tparticleemitter* emitter);
void zu_particle_emittersetdistancemax(zu_tparticleemitter* emitter, float value);

// ---- script registration (zu_particle_twins.cpp) ----
// Registers the module's twins in the class (null: the native callback
// list), in the module's order.
void zu_particle_ginstall(zu_tkos* klass);

// Frees a pool and work matrices left installed and zeroes the launch
// parameters and the z window.
void zu_particle_reset();
