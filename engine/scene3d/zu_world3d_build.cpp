// Worlds: the empty world, the build from one authored scene and the
// conversion back to one scene (see zu_world3d_build.h).
#include "zu_world3d_build.h"

#include <cmath>
#include <string>
#include <vector>

#include "zu_driver.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kWorld3dBuildSource = "zu_world3d";
constexpr const char* kSector = "sector_";
constexpr const char* kPortal = "portal_";
constexpr const char* kOccluder = "occluder_";
constexpr const char* kAntiportal = "antiportal_";
constexpr const char* kLight = "light_";
constexpr const char* kNullSector = "sector_null";
constexpr float kEmptyWorldSize = 32767.0f;

// The name begins with the prefix, without regard to case.
bool named(const zu_tobj3d* o, const char* prefix)
{
    // A name shorter than the prefix fails at its own terminating zero, so the loop does not read
    // past the end of the name. "SECTOR_hall" matches "sector_", while plain "sector" stops at the
    // missing underscore.
    for (int32_t i = 0; prefix[i]; ++i)
        if (zu_str_foldname(o->name[i]) != zu_str_foldname(prefix[i])) return false;
    return true;
}

void print(const std::string& text) { zu_winbox_printconsol(text.c_str()); }

void printshow(const std::string& text)
{
    print(text);
    zu_winbox_showconsol(-1, -1);
}

// The sphere position is an offset from the object's position, so the two are added: posx 10 with
// sphposx 2 gives a centre at 12. Placement uses this centre, whereas portals are matched on the
// bare position.
void centreof(const zu_tobj3d* o, float c[3])
{
    c[0] = o->posx + o->sphposx;
    c[1] = o->posy + o->sphposy;
    c[2] = o->posz + o->sphposz;
}

// Gives object n the six outward faces of a cube of half size h round its
// position, welded, face-mapped and hidden.
void makenullhull(zu_tscn3d* s, int32_t n, float h)
{
    const float P = h, N = -h;
    // The corners are relative to the object and run counter-clockwise as seen from outside, two
    // quads to each axis. Reversing the order of one quad would turn that face inward, and a hull
    // has to face outward.
    const float quads[6][4][3] = {
        {{P, P, P}, {N, P, P}, {N, N, P}, {P, N, P}}, {{P, P, N}, {P, N, N}, {N, N, N}, {N, P, N}},
        {{P, P, P}, {P, P, N}, {N, P, N}, {N, P, P}}, {{P, N, P}, {N, N, P}, {N, N, N}, {P, N, N}},
        {{P, P, P}, {P, N, P}, {P, N, N}, {P, P, N}}, {{N, P, P}, {N, P, N}, {N, N, N}, {N, N, P}},
    };
    // The insert call takes no corners as arguments. They reach it through the render calls just
    // before it, so each quad has to be begun, filled and ended before its face is inserted.
    for (const auto& q : quads) {
        zu_render_shader(0, 0, 0, 0, 0, 0, 2);
        zu_render_begin(1);
        for (const auto& c : q) {
            zu_render_vertex(c[0], c[1], c[2], 0.0f, 0.0f, 0.0f);
            zu_render_mapchannel(0.0f, 0.0f);
        }
        zu_render_abort();
        zu_scn3d_insertobj3dsimpleface(s, n, 3, 1, 0, 0, 0, 0, 0, 2, 0);
    }
    zu_tobj3d* o = &s->obj3d[n];
    // Each quad brings four corners of its own, 24 in all for the 8 corners of the cube, so
    // welding waits until all six faces are in.
    zu_obj3d_weld(o);
    zu_obj3d_facemap(o, -1);
    zu_obj3d_hide(o);
}

// Appends the object "sector_null" at (x, y, z) as the null hull; its index,
// or -1 when it could not be made.
int32_t insertnullhull(zu_tscn3d* s, float x, float y, float z, float h)
{
    // The count before the insertion is the index the new object will have. A count that did not
    // grow by one afterwards means that nothing was added, and no hull is made.
    const int32_t n = s->nbobj3d;
    zu_scn3d_insertobj3d(s, kNullSector, x, y, z);
    if (s->nbobj3d != n + 1) return -1;
    makenullhull(s, n, h);
    return n;
}

bool anysectorroot(zu_tscn3d* s)
{
    // Looks at roots only: a "sector_" object further down in the tree does not count, and the
    // scene is then still wrapped in a null hull.
    for (int32_t r = 0; r < s->nbroot; ++r)
        if (named(&s->obj3d[s->root[r]], kSector)) return true;
    return false;
}

// Step: no root is a sector hull: one hull round everything, parent of every root.
void wrapinnullsector(zu_tscn3d* s)
{
    float x, y, z, r;
    // Measured before the hull exists, so that the hull does not count towards its own size. The
    // radius becomes the half size of the cube: with radius 50 the faces lie 50 from the centre
    // and just enclose the sphere.
    zu_scn3d_calculatesphere(s, &x, &y, &z, &r);
    const int32_t hull = insertnullhull(s, x, y, z, r);
    if (hull < 0) return;
    // A linked object leaves the root list, so the next one is fetched afresh from row 0, or from
    // row 1 when row 0 is the hull. The guard ends the loop after one pass per object even if a
    // link does not shorten the list.
    for (int32_t guard = s->nbobj3d; s->nbroot > 1 && guard > 0; --guard) {
        const int32_t other = s->root[0] != hull ? s->root[0] : s->root[1];
        zu_scn3d_linkobj3d(s, other, hull);
    }
}

// Step: every root that is no hull goes into the first hull that holds its
// centre, else into the hull whose centre is nearest; without hulls it goes.
void placeroots(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d;) {
        zu_tobj3d* o = &s->obj3d[i];
        if (o->parent != -1 || named(o, kSector)) {
            ++i;
            continue;
        }
        float c[3];
        centreof(o, c);
        int32_t into = -1, nearest = -1;
        float best = 0.0f;
        // One pass serves both rules: it stops at the first hull holding the centre and meanwhile
        // remembers the nearest. Squared distances are enough to compare; hulls 3 and 5 away give
        // 9 and 25, and the first wins.
        for (int32_t j = 0; j < s->nbobj3d && into < 0; ++j) {
            zu_tobj3d* h = &s->obj3d[j];
            if (!named(h, kSector)) continue;
            if (zu_obj3d_testcol3dinsidesrc(h, 0, c[0], c[1], c[2], c[0], c[1], c[2])) into = j;
            float hc[3];
            centreof(h, hc);
            const float dx = hc[0] - c[0], dy = hc[1] - c[1], dz = hc[2] - c[2];
            const float d = dx * dx + dy * dy + dz * dz;
            if (nearest < 0 || d < best) nearest = j, best = d;
        }
        if (into < 0) into = nearest;
        if (into < 0) {
            // Reached only when the scene has no "sector_" object at all. The index stays where it
            // is, because the deletion moves the next object into this row.
            zu_scn3d_deleteobj3d(s, i);
            continue;
        }
        zu_scn3d_linkobj3d(s, i, into);
        ++i;
    }
}

// Step: the copy of the scene that holds root r and its descendants only.
zu_tscn3d* cutsector(zu_tscn3d* source, int32_t r, zu_twbwindow* w)
{
    // Cutting works on a full copy, so the source keeps its rows and the root indices gathered by
    // buildsectors stay valid for the following sectors. Index r is used in both scenes, which
    // relies on the copy keeping the row order.
    zu_tscn3d* s = zu_scn3d_copy(source);
    if (!s) return nullptr;
    zu_scn3d_setname(s, source->obj3d[r].name);
    const int32_t total = s->nbobj3d;
    int32_t examined = 0, shown = 0;
    for (int32_t j = 0; j < s->nbobj3d;) {
        const bool keep = j == r || zu_scn3d_isparentobj3d(s, j, r) != 0;
        if (keep) {
            ++j;
        } else {
            zu_scn3d_deleteobj3d(s, j);
            // Deleting a row below the root moves the root down by one, so r has to follow: with
            // the root at 5, deleting row 2 makes it 4. Otherwise the later tests would compare
            // against the wrong object.
            if (j < r) --r;
        }
        ++examined;
        // Progress runs to 256 and is measured against the count before any deletion, since
        // nbobj3d shrinks during the loop. After 30 of 120 objects it stands at 64, and the window
        // is only updated when the number changes.
        const int32_t done = total > 0 ? examined * 256 / total : 256;
        if (done != shown) {
            shown = done;
            zu_winbox_progress(w, "Building sector...", 2, done);
        }
    }
    return s;
}

void buildsectors(zu_tworld3d* world, zu_tscn3d* s)
{
    std::vector<int32_t> roots;
    for (int32_t r = 0; r < s->nbroot; ++r)
        if (named(&s->obj3d[s->root[r]], kSector)) roots.push_back(s->root[r]);
    for (int32_t r : roots) {
        printshow(std::string("Sector found: ") + s->obj3d[r].name);
        zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
        zu_winbox_progress(w, "Creating sector...", 2, 0);
        zu_tscn3d* sector = cutsector(s, r, w);
        zu_winbox_progress(w, "Creating sector...", 2, 256);
        if (sector) {
            for (int32_t i = 0; i < sector->nbobj3d; ++i)
                if (named(&sector->obj3d[i], kSector)) zu_scn3d_unlinkobj3d(sector, i);
            zu_scn3d_check(sector);
            zu_scn3d_sortobj3d(sector);
            zu_world3d_insertsector(world, sector);
        }
        zu_winbox_uninstallprogress(w);
    }
}

// The array is made with the first occluder. A sector without any keeps a null pointer, which the
// world writer counts as zero rows.
void appendoccluder(zu_tsector* sector, const zu_toccluder& cell)
{
    if (!sector->occluder)
        sector->occluder = zu_xarray_newarraydebug(sizeof(zu_toccluder), kWorld3dBuildSource, __LINE__);
    auto* c = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(sector->occluder, kWorld3dBuildSource, __LINE__));
    if (c) *c = cell;
}

void buildoccluders(zu_tworld3d* world)
{
    for (int32_t si = 0; si < world->nbsector; ++si) {
        zu_tsector* sector = &world->sector[si];
        zu_tscn3d* s = sector->scn3d;
        print("Building occluders sector: " + std::to_string(si));
        for (int32_t i = 0; i < s->nbobj3d;) {
            zu_tobj3d* o = &s->obj3d[i];
            const bool sphere = named(o, kOccluder), box = named(o, kAntiportal);
            if (!sphere && !box) {
                ++i;
                continue;
            }
            printshow(o->name);
            zu_toccluder cell{};
            if (sphere) {
                cell.type = ZU_OCCLUDER_SPHERE;
                zu_obj3d_getpos(o, &cell.posx, &cell.posy, &cell.posz);
                cell.radius = zu_obj3d_getsphere(o);
                // A sphere fills its three sizes with the radius, just as the chunk reader does
                // for old rows that carry no sizes.
                cell.sizex = cell.sizey = cell.sizez = cell.radius;
            } else {
                float b[6];
                zu_obj3d_calculatebox(o, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
                cell.type = ZU_OCCLUDER_BOX;
                // The box comes as pairs of lower and upper limits per axis, giving a centre and
                // half sizes: x from 2 to 10 becomes posx 6 and sizex 4. Half sizes 3, 4 and 12
                // give a radius of 13.
                cell.posx = (b[0] + b[1]) * 0.5f;
                cell.posy = (b[2] + b[3]) * 0.5f;
                cell.posz = (b[4] + b[5]) * 0.5f;
                cell.sizex = (b[1] - b[0]) * 0.5f;
                cell.sizey = (b[3] - b[2]) * 0.5f;
                cell.sizez = (b[5] - b[4]) * 0.5f;
                // The true length: the bounding sphere must hold the box.
                cell.radius = std::sqrt(cell.sizex * cell.sizex + cell.sizey * cell.sizey + cell.sizez * cell.sizez);
            }
            appendoccluder(sector, cell);
            // The cell already holds all that is needed, so the object can go. The index is not
            // advanced, as the next object now stands in this row.
            zu_scn3d_deleteobj3d(s, i);
        }
        zu_scn3d_check(s);
        zu_scn3d_sortobj3d(s);
    }
}

// Each "portal_" object is paired with the nearest one in any other sector, measured between
// object positions. No distance limit applies, so the two sides of an opening have to stand closer
// to each other than to other portals. Both sectors search for themselves, which gives each side
// its own row.
void buildportals(zu_tworld3d* world)
{
    for (int32_t si = 0; si < world->nbsector; ++si) {
        zu_tsector* sector = &world->sector[si];
        zu_tscn3d* s = sector->scn3d;
        print("Building portals sector: " + std::to_string(si));
        for (int32_t j = 0; j < s->nbobj3d; ++j) {
            zu_tobj3d* p = &s->obj3d[j];
            if (!named(p, kPortal)) continue;
            int32_t found = -1;
            float best = 0.0f;
            for (int32_t ti = 0; ti < world->nbsector; ++ti) {
                zu_tscn3d* t = world->sector[ti].scn3d;
                if (ti == si || !t) continue;
                for (int32_t k = 0; k < t->nbobj3d; ++k) {
                    const zu_tobj3d* q = &t->obj3d[k];
                    if (!named(q, kPortal)) continue;
                    const float dx = q->posx - p->posx, dy = q->posy - p->posy, dz = q->posz - p->posz;
                    const float d = dx * dx + dy * dy + dz * dz;
                    if (found < 0 || d < best) found = ti, best = d;
                }
            }
            // The row stores the number of the other sector together with the index of this
            // sector's own portal object, not the object it was matched with. A second opening to
            // the same sector adds no row.
            if (found >= 0) zu_world3d_linksector(sector, found, j);
        }
        // A world with a single sector always gets this warning, since there is no other sector to
        // match.
        if (sector->nbportal == 0) {
            const std::string line = "zu_world3d_build() warning: no portal found in sector: " + std::to_string(si);
            zu_winbox_printcolorconsol(line.c_str(), zu_color::kDarkRed);
            zu_winbox_showconsol(-1, -1);
        }
        zu_scn3d_check(s);
        zu_scn3d_sortobj3d(s);
    }
}

}  // namespace

zu_tworld3d* zu_world3d_createemptyworld3d()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, kNullSector);
    insertnullhull(s, 0.0f, 0.0f, 0.0f, kEmptyWorldSize);
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    zu_scn3d_sortobj3d(s);
    zu_tworld3d* world = zu_world3d_new("Emptyworld");
    if (!world) {
        // The scene belongs to this function until it is inserted into a world, so a failed world
        // has to free it here.
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_world3d_insertsector(world, s);
    return world;
}

// Runs the steps in a fixed order: clean the scene, gather every root under a hull, cut one scene
// per hull, then add occluders, portals and octrees. The scene is freed even when no world could
// be made, so the caller must not use it after the call.
zu_tworld3d* zu_world3d_build(const char* name, zu_tscn3d* s)
{
    if (!s) return nullptr;
    zu_tworld3d* world = zu_world3d_new(name);
    if (!world) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_deleteoctree(s);
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    // Lights go before the hull steps, so they neither widen the sphere of a null hull nor get
    // placed in a sector.
    for (int32_t i = 0; i < s->nbobj3d;) {
        if (named(&s->obj3d[i], kLight))
            zu_scn3d_deleteobj3d(s, i);
        else
            ++i;
    }
    print("");
    print("Building level");
    print("--------------");
    zu_winbox_showconsol(-1, -1);
    printshow("Building sectors...");
    if (!anysectorroot(s)) wrapinnullsector(s);
    placeroots(s);
    buildsectors(world, s);
    zu_scn3d_free(s);
    // Occluders come before portals because they delete objects, while a portal row stores an
    // object index that a later deletion would shift.
    buildoccluders(world);
    buildportals(world);
    printshow("Building octree...");
    // The octree items refer to objects by index, so the octrees wait until the deletions and
    // sorting above are finished.
    zu_world3d_insertoctree(world);
    printshow("Checking world...");
    zu_world3d_check(world);
    return world;
}

zu_tscn3d* zu_world3d_converttoscn3d(zu_tworld3d* world)
{
    if (!world || world->nbsector <= 0) return nullptr;
    const char* text = "Converting world3d to scn3d...";
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, text, 2, 0);
    zu_tscn3d* result = zu_scn3d_copy(world->sector[0].scn3d);
    const int32_t n = world->nbsector;
    // The copy of sector 0 counts as the first share done. With four sectors the bar starts from
    // 64 and moves through 128 and 192 to 256.
    int32_t shown = 256 / n;
    for (int32_t i = 1; i < n && result; ++i) {
        // Only scenes are merged, and from copies, so the world keeps its own; portals and
        // occluders are not carried over. If the first copy failed, the loop is skipped, but the
        // progress window is still removed.
        zu_tscn3d* part = zu_scn3d_copy(world->sector[i].scn3d);
        zu_scn3d_mergescn3d(result, part);
        zu_scn3d_free(part);
        const int32_t done = (i + 1) * 256 / n;
        if (done != shown) zu_winbox_progress(w, text, 2, shown = done);
    }
    zu_winbox_progress(w, text, 2, 256);
    zu_winbox_uninstallprogress(w);
    return result;
}
