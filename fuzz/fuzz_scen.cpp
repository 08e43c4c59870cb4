// The SCEN reader on arbitrary files: whatever loads is repaired, copied
// and saved; the saved file must read back equal to the repaired scene, and
// the copy must equal it too. The repaired scene is then installed and shown
// for one frame on each road of the renderer into the recording back end. Seeds are scenes built by the engine and laid
// out by the old-row writer at versions across every gate, with materials,
// a hierarchy, keys, morph targets, normals, octrees, field trees and render
// batches nested inside.
#include <cstring>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_geom_build.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_render.h"
#include "zu_scnoldwriter.h"
#include "zu_screen.h"
#include "zu_testrecord3d.h"

namespace {

constexpr const char* kName = "fuzz.scn";
constexpr const char* kOut = "fuzz.out";

std::vector<uint8_t> saved(zu_tscn3d* s)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_scn3d_savechunck(s, h); });
}

zu_tscn3d* loaded(const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tscn3d* s = zu_scn3d_load(kName);
    zu_filememory_uninstall(kName);
    return s;
}

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

bool samebytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// Every stored field (floats bit for bit), the depth words left out; the
// render batches too unless the second is a copy, which has none.
void requireequal(zu_tscn3d* a, zu_tscn3d* b, bool samegeom)
{
    require(std::strcmp(a->name, b->name) == 0);
    require(a->flag == b->flag && a->nbkeymax == b->nbkeymax && a->cameraspeed == b->cameraspeed &&
            a->quaternspeed == b->quaternspeed && a->morphspeed == b->morphspeed);
    require(a->nbmaterial == b->nbmaterial);
    for (int32_t i = 0; i < a->nbmaterial; ++i) {
        const zu_tmaterial3d &x = a->material[i], &y = b->material[i];
        require(x.animtype == y.animtype && x.flags == y.flags && x.animspeed == y.animspeed &&
                x.blocksizex == y.blocksizex && x.blocksizey == y.blocksizey);
        require((x.bitmap == nullptr) == (y.bitmap == nullptr));
        if (x.bitmap) require(std::strcmp(zu_bitmap_getname(x.bitmap), zu_bitmap_getname(y.bitmap)) == 0);
    }
    require(a->nbobj3d == b->nbobj3d && a->nbroot == b->nbroot);
    if (samegeom) {
        require((a->geom == nullptr) == (b->geom == nullptr));
        require(zu_geom_getnbmesh(a->geom) == zu_geom_getnbmesh(b->geom));
    }
    require(samebytes(a->root, b->root, sizeof(int32_t) * size_t(a->nbroot)));
    require(a->nbcamerakey == b->nbcamerakey);
    require(samebytes(a->camerakey, b->camerakey, sizeof(zu_tcamerakey) * size_t(a->nbcamerakey)));
    for (int32_t i = 0; i < a->nbobj3d; ++i) {
        const zu_tobj3d &x = a->obj3d[i], &y = b->obj3d[i];
        require(std::strcmp(x.name, y.name) == 0 && x.flag == y.flag && x.parent == y.parent &&
                x.nbchild == y.nbchild && x.collisionid == y.collisionid && x.zlimit == y.zlimit);
        require(samebytes(x.child, y.child, sizeof(int32_t) * size_t(x.nbchild)));
        const float fx[] = {x.posx, x.posy, x.posz, x.sphposx, x.sphposy, x.sphposz, x.sphradius, x.sizex, x.sizey, x.sizez};
        const float fy[] = {y.posx, y.posy, y.posz, y.sphposx, y.sphposy, y.sphposz, y.sphradius, y.sizex, y.sizey, y.sizez};
        require(samebytes(fx, fy, sizeof fx));
        require(x.nbpoint == y.nbpoint && x.nbnormal == y.nbnormal && x.nbface == y.nbface &&
                x.nbcorner == y.nbcorner && x.nbquaternkey == y.nbquaternkey && x.nbmorph == y.nbmorph &&
                x.nbmorphpoint == y.nbmorphpoint && x.nbmorphnormal == y.nbmorphnormal);
        require(samebytes(x.point, y.point, 12 * size_t(x.nbpoint)));
        require(samebytes(x.normal, y.normal, 12 * size_t(x.nbnormal)));
        require(samebytes(x.corner, y.corner, sizeof(zu_tobj3dpointface) * size_t(x.nbcorner)));
        require(samebytes(x.quaternkey, y.quaternkey, sizeof(zu_tquaternkey) * size_t(x.nbquaternkey)));
        require(samebytes(x.morphpoint, y.morphpoint, 12 * size_t(x.nbmorphpoint)));
        require(samebytes(x.morphnormal, y.morphnormal, 12 * size_t(x.nbmorphnormal)));
        for (int32_t f = 0; f < x.nbface; ++f) {
            zu_tobj3dface p = x.face[f], q = y.face[f];
            p.depth = q.depth = 0;
            require(std::memcmp(&p, &q, sizeof p) == 0);
        }
        require(x.octree.nbnode == y.octree.nbnode && x.octree.nblevel == y.octree.nblevel &&
                x.octree.nbexclude == y.octree.nbexclude);
        require((x.field == nullptr) == (y.field == nullptr));
    }
}

// A scene built through the engine: two materials, a parent and two
// children of quads, keys on one, morph targets and normals on another, a
// camera track, octrees, a field tree and render batches.
zu_tscn3d* makescene(uint32_t seed)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_setname(s, "seed");
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("checker", 8, 8, 24), 1);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("gradient", 16, 8, 24), 1);
    s->material[1].animtype = ZU_MATERIAL3D_ANIMSCROLL;
    s->material[1].animspeed = 300;
    for (int32_t n = 0; n < 3; ++n) {
        const std::string name = "part" + std::to_string(n);
        zu_scn3d_insertobj3d(s, name.c_str(), float(n), 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        const int32_t w = 1 + int32_t((seed >> n) % 3), h = 1 + n % 2;
        for (int32_t y = 0; y <= h; ++y)
            for (int32_t x = 0; x <= w; ++x) zu_obj3d_insertpoint(o, float(x), float(y), float((x + y + n) % 2));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t p = y * (w + 1) + x;
                zu_obj3d_insertface(o, p, p + 1, p + w + 2);
                zu_obj3d_insertface(o, p, p + w + 2, p + w + 1);
                const int32_t f = o->nbface - 1;
                zu_obj3d_setfacematerial(o, f, 0, (x + y) % 2);
                zu_obj3d_setfacerender(o, f, 0, 2 + (x + n) % 20);
                zu_obj3d_setfacecolor(o, f, 0, 200, x * 40, y * 60, 90);
            }
        zu_obj3d_setfacenbchannel(o, 0, 2);
        zu_obj3d_setfacesmoothinggroup(o, 0, 3);
    }
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_linkobj3d(s, 2, 0);
    s->flag |= ZU_SCN3D_HIERARCHY;
    s->quaternspeed = 2;
    s->morphspeed = 3;
    s->cameraspeed = 1;
    zu_tobj3d* keyed = &s->obj3d[1];
    for (int32_t k = 0; k < 3; ++k) {
        const zu_tquaternkey key{float(k), 1, 2, 0, 0, float(k) * 0.25f, 1};
        zu_obj3d_insertquaternanim(keyed, k, &key);
    }
    zu_tobj3d* morphed = &s->obj3d[2];
    zu_obj3d_setenvlight(morphed);
    zu_obj3d_insertmorphanim(morphed, 0);
    zu_obj3d_insertmorphanim(morphed, 1);
    for (int32_t i = 0; i < morphed->nbmorphpoint * 3; ++i) morphed->morphpoint[i] = float(i % 7) * 0.5f;
    zu_tfield* field = zu_field_new();
    zu_field_setnamedkeyint(field, "seed", int32_t(seed));
    zu_obj3d_setfield(&s->obj3d[0], field);
    zu_scn3d_insertcameraanimangle(s, 0, 0, 1, -5, 0, 0, 0);
    zu_scn3d_insertcameraanimangle(s, 1, 2, 1, -5, 100, 2048, 0);
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    zu_scn3d_setgeom(s, zu_geom_new(s, 1 + int32_t(seed % 4)));
    return s;
}

// Installs the scene, draws one frame (with the camera of its track) on the
// camera-space road and on the screen-space road, and uninstalls it.
void show(zu_tscn3d* s)
{
    for (int32_t flags : {0x751, 0x751 & ~0x40}) {
        zu_testrecord3d_setup(64, 48, flags, 90);
        zu_scn3d_install(s);
        zu_eng3d_begin3d();
        zu_scn3d_display(s);
        zu_scn3d_transform2d(s);
        zu_scn3d_displaytransform(s);
        zu_eng3d_end3d();
        zu_eng3d_flush();
        zu_scn3d_uninstall(s);
        zu_eng3d_uninstall();
        zu_eng3d_reset();
        zu_render_reset();
        zu_screen_reset();
        zu_testrecord3d_clear();
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    zu_tscn3d* s = loaded(std::vector<uint8_t>(data, data + size));
    if (s) {
        zu_scn3d_check(s);
        zu_tscn3d* copy = zu_scn3d_copy(s);
        const std::vector<uint8_t> bytes = saved(s);
        zu_tscn3d* back = loaded(bytes);
        require(back != nullptr);
        requireequal(s, back, true);
        if (copy) {
            requireequal(s, copy, false);
            zu_scn3d_free(copy);
        }
        zu_scn3d_free(back);
        show(s);
        zu_scn3d_free(s);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Engine-built scenes written in every old row layout and render table,
    // some with packed blocks; the current version by the engine's own
    // writer. (Each input that loads is saved: every packed string of a save
    // costs the packer's work buffers, so the seeds are few.)
    const int32_t versions[] = {4096, 4614, 5200, 5975, 6245};
    uint32_t seed = 1;
    for (int32_t version : versions) {
        zu_tscn3d* s = makescene(seed++);
        scnold::Scene d = scnold::describe(s, version);
        d.pack = version % 3 == 0 ? 3 : 0;
        seeds.push_back(scnold::write(d));
        zu_scn3d_free(s);
    }
    zu_tscn3d* s = makescene(7);
    seeds.push_back(saved(s));
    zu_scn3d_free(s);
    // No PACK (method 2), and an empty scene.
    scnold::Scene d = scnold::scene(6231, {scnold::triangle("a"), scnold::triangle("b")});
    d.pack = 2;
    d.leaveout = {"PACK"};
    seeds.push_back(scnold::write(d));
    seeds.push_back(saved(nullptr));
    zu_file_reset();
}
