// The importer's building operations in sequences decoded from the input
// (names from a small set, so that materials, bones, morph frames, parents
// and lights meet; numbers small), then the settings field brought into
// step and a level-0 conversion without targets: the scene must pass the
// scene's check with every face corner on a point of its object, and the
// importer and the scene are freed (the harness sees any block left).
#include <cstdint>
#include <vector>

#include "zu_field.h"
#include "zu_fuzzseeds.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_forest.h"
#include "zu_sys.h"

namespace {

// The trap stays in every build, where an assert would vanish under NDEBUG.
void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// A byte picks its entry modulo the 14 names, so 15 gives "wood" again. The seeds below hold these
// indices: inserting or reordering names changes what they build.
const char* const kNames[] = {"", "wood", "Wood", "arm", "hand", "mrph0_flag_0", "mrph0_flag_1", "mrph0_flag_2",
                              "sector_a", "gm_stone", "light_x", "mt_leaves", "nothing.tga", "maps/wood.tga"};
const char* const kRenders[] = {"", "gm", "flattrans", "xyz", "gm_wood", "gt", "GOURMAP", "m"};
// Limits operations, not bytes: one operation takes its opcode byte and often several more.
constexpr size_t kMaxOps = 160;

const char* name(ZuFuzzBytes& in) { return kNames[in.next() % (sizeof kNames / sizeof kNames[0])]; }
const char* render(ZuFuzzBytes& in) { return kRenders[in.next() % (sizeof kRenders / sizeof kRenders[0])]; }
// Eighths from a signed byte: 8 gives 1.0, 255 gives -0.125, and the range is -16 to 15.875.
float coord(ZuFuzzBytes& in) { return float(int8_t(in.next())) / 8.0f; }
// A signed byte, -128 to 127, so negative counts, colours and indices reach the importer too: 255
// gives -1.
int32_t small(ZuFuzzBytes& in) { return int32_t(int8_t(in.next())); }

// Decodes one operation: the first byte modulo 24 picks the case, which then reads its own
// operands. The length of an operation thus depends on its case, and a change to the operands of
// one shifts the meaning of every byte after it, in the seeds as well. The caller tests for the
// end only between operations, so the last one may ask for more bytes than are left.
void operate(zu_timporter3d* im, ZuFuzzBytes& in)
{
    switch (in.next() % 24) {
    case 0: zu_importer3d_materialinsert(im, name(in)); break;
    case 1: {
        // Read into locals because C++ leaves the order of evaluation of call arguments open; this
        // way the name byte always comes before the render byte.
        const char* t = name(in);
        const char* r = render(in);
        zu_importer3d_materialinsertchannel(im, nullptr, t, r, small(in), small(in), small(in), small(in));
        break;
    }
    case 2: zu_importer3d_objinsert(im, name(in), coord(in), coord(in), coord(in)); break;
    case 3: {
        const char* t = name(in);
        const char* r = render(in);
        zu_importer3d_objinsertchannel(im, t, r, small(in), small(in), small(in), small(in));
        break;
    }
    case 4: zu_importer3d_vertexinsert(im, coord(in), coord(in), coord(in)); break;
    case 5: zu_importer3d_vertexweight(im, small(in), name(in)); break;
    case 6: {
        const char* m = name(in);
        zu_importer3d_faceinsert(im, m, coord(in), coord(in), coord(in), coord(in), coord(in), coord(in), coord(in),
                                 coord(in), coord(in));
        break;
    }
    case 7: {
        // The remainder keeps the sign, so the indices run from -7 to 7: small ones that often
        // meet an inserted vertex, and negative ones that cannot be a valid position.
        const int32_t a = small(in) % 8, b = small(in) % 8, c = small(in) % 8;
        zu_importer3d_faceinsertindexed(im, a, b, c, name(in));
        break;
    }
    case 8: {
        // Weights and names alternate in the input. With five of them in locals the call itself
        // reads just one, which fixes the byte order: 8, 100, 3, 100, 4, 100, 3 weighs 100 on
        // "arm", 100 on "hand" and 100 on "arm".
        const int32_t w1 = small(in);
        const char* n1 = name(in);
        const int32_t w2 = small(in);
        const char* n2 = name(in);
        const int32_t w3 = small(in);
        zu_importer3d_faceweight(im, w1, n1, w2, n2, w3, name(in));
        break;
    }
    case 9: {
        // A braced list is evaluated left to right, so these four bytes are taken in order.
        const int32_t v[4] = {small(in), small(in), small(in), small(in)};
        const char* t = name(in);
        const char* r = render(in);
        zu_importer3d_faceinsertchannel(im, v[0], v[1], v[2], v[3], t, r, coord(in), coord(in), coord(in), coord(in),
                                        coord(in), coord(in));
        break;
    }
    case 10:
        zu_importer3d_facesetcolor(im, small(in), small(in), small(in), small(in), small(in), small(in), small(in),
                                   small(in), small(in));
        break;
    case 11: zu_importer3d_facesettwosided(im, in.next() & 1); break;
    case 12: zu_importer3d_faceseteffectchannel(im, small(in) % 5); break;
    case 13: zu_importer3d_objsetparent(im, name(in)); break;
    case 14: zu_importer3d_objsetempty(im, in.next() & 1); break;
    // The factor 64 widens the angles to -8192 up to 8128, in steps of 64.
    case 15: zu_importer3d_objinsertanimangle(im, small(in) * 64, small(in) * 64, small(in) * 64, coord(in), coord(in), coord(in)); break;
    case 16: zu_importer3d_lightinsert(im, name(in), small(in), small(in), small(in), coord(in), coord(in), coord(in), coord(in)); break;
    case 17: zu_importer3d_sceneinsertcameratarget(im, small(in), coord(in), coord(in), coord(in), coord(in), coord(in), coord(in)); break;
    case 18: zu_importer3d_scenesetpivotcenter(im, in.next() & 1); break;
    case 19: zu_importer3d_scenesetpreserveemptyobject(im, in.next() & 1); break;
    // The scale runs from 128 to 383, so it is never zero or negative.
    case 20: zu_importer3d_scenesetscale(im, 128 + in.next()); break;
    case 21: {
        // Each bit switches one setting on, so a single byte can combine them. Bits 32 and 64 read
        // one more byte each and bit 128 three, so a flag of 255 takes five further bytes.
        const uint8_t flag = in.next();
        if (flag & 1) zu_importer3d_objsetfacemap(im, 1);
        if (flag & 2) zu_importer3d_objsetcubemap(im, 1);
        if (flag & 4) zu_importer3d_objsetspheremap(im, 1);
        if (flag & 8) zu_importer3d_materialsetfacemap(im, 1);
        if (flag & 16) zu_importer3d_objsethidden(im, 1);
        if (flag & 32) zu_importer3d_objsetexplode(im, small(in));
        if (flag & 64) zu_importer3d_materialsetsmoothinggroup(im, small(in));
        if (flag & 128) zu_importer3d_materialsetanimtexture(im, small(in), small(in), small(in));
        break;
    }
    case 22: zu_importer3d_scenesetxyzcenter(im, in.next() & 1); break;
    // Only remainder 23 arrives here. The last four values are constants, so the input varies just
    // the first three.
    default: zu_importer3d_objinsertanimquatern(im, coord(in), coord(in), coord(in), 0, 0, 0, 1); break;
    }
}

}  // namespace

// Each input starts from a new importer and frees it at the end, so no run builds on the one
// before.
int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 2048) return 0;
    zu_timporter3d* im = zu_importer3d_new();
    require(im != nullptr);
    // Both settings are made before the operations, and no case of operate sets either, so the
    // input cannot choose another level.
    zu_importer3d_scenesetoptimizationlevel(im, 0);
    zu_importer3d_scenesetreleaselight(im, 0);
    ZuFuzzBytes in(data, size);
    // Stops at the end of the input or after kMaxOps operations, whichever comes first. An empty
    // input runs none and sends an importer with nothing inserted through the conversion.
    for (size_t n = 0; n < kMaxOps && !in.done(); ++n) operate(im, in);
    zu_importer3d_updatefield(im);
    require(zu_importer3d_getfield(im) != nullptr);
    zu_tscn3d* scene = zu_importer3d_convert(im);
    require(scene != nullptr);
    // The check passes by handing back the scene it was given; any other result stops the run.
    require(zu_scn3d_check(scene) == scene);
    for (int32_t o = 0; o < zu_scn3d_getnbobj3d(scene); ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        const int32_t nbpoint = zu_obj3d_getnbpoint(object);
        for (int32_t f = 0; f < zu_obj3d_getnbface(object); ++f)
            for (int32_t c = 0; c < zu_obj3d_getnbpointface(object, f); ++c) {
                const int32_t p = zu_obj3d_getpointfaceindex(object, f, c);
                // In an object without points no index can satisfy this, so it must have no face
                // corners either.
                require(p >= 0 && p < nbpoint);
            }
    }
    // The converted scene is freed separately from the importer that made it.
    zu_scn3d_free(scene);
    zu_importer3d_free(im);
    return 0;
}

// Each seed is a run of opcodes for operate with their operands. In the second, 0, 1 inserts the
// material "wood"; 1, 12, 1 and four times 255 add a channel of "nothing.tga" rendered "gm" with
// four values of -1; 2, 8, 0, 0, 0 inserts the object "sector_a" at zero; and each 6, 1 starts a
// face on "wood" with nine coordinates, where 8 stands for 1.0.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    seeds.push_back({});
    // A material with a channel, an object with two faces on it.
    seeds.push_back({0, 1, 1, 12, 1, 255, 255, 255, 255, 2, 8, 0, 0, 0, 6, 1, 0, 0, 0, 8, 0, 0, 0, 8, 0, 6, 1, 8, 0,
                     0, 8, 8, 0, 0, 8, 0});
    // A bone, a skinned face weighing on it and on its own object, keys.
    seeds.push_back({18, 1, 2, 3, 8, 0, 0, 23, 0, 0, 0, 2, 4, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 8, 100, 3, 100,
                     4, 100, 3, 15, 1, 2, 3, 0, 0, 0});
    // A morph set of three frames, a light, a camera target, an empty object.
    seeds.push_back({2, 5, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 2, 6, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 0, 0, 9, 0,
                     2, 7, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 0, 0, 10, 0, 21, 1, 16, 10, 255, 128, 0, 0, 8, 0, 32, 17, 5,
                     0, 0, 0, 0, 0, 80, 2, 3, 0, 0, 0, 14, 1, 19, 1});
}

size_t zu_fuzz_regresscuts() { return 8; }
