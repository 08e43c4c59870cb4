// The WRLD reader and writer (see zu_world3d_chunk.h).
#include "zu_world3d_chunk.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_octree_build.h"
#include "zu_octree_chunk.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_report.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_octree.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_winbox.h"
#include "zu_world3d_build.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kWorld3dChunkSource = "zu_world3d";
constexpr const char* kWorld3dChunkLoader = "zu_world3d_loadchunck";
// Bytes of one portal in the file: two 32-bit integers, the target and the object index.
constexpr int32_t kPortalRow = 8;
// A name taken from the path keeps at most this many characters.
constexpr size_t kPathName = 15;

// ----------------------------------------------------------------- reader

// Whether n rows of that size can be had (a console line when not).
bool world3d_chunk_canalloc(int32_t n, size_t size)
{
    // The product is formed in 64 bits and refused above INT32_MAX before it is narrowed.
    // 200000000 rows of 20 bytes make 4000000000, which a 32-bit signed product could not hold.
    const int64_t bytes = int64_t(n) * int64_t(size);
    if (bytes <= INT32_MAX && zu_mem_canalloc(uint32_t(bytes))) return true;
    return zu_report_toolarge(false, kWorld3dChunkLoader, bytes);
}

// A missing SECT is no failure: the writer leaves the chunk out for a world without sectors, and
// such a world loads empty.
void sectorwarning()
{
    std::string text = kWorld3dChunkLoader;
    text += "() warning: [sector] not found!";
    zu_report_printcolor(text.c_str(), zu_color::kDarkRed);
}

// Reads one world through nested chunks: open() enters a chunk, close() leaves it, and offsets
// count from the body of the open parent. The world under construction belongs to the reader until
// read() hands it out, so a step that fails just returns false and leaves the cleanup to fail().
class world3d_chunk_reader : zu_tchunkcursor {
public:
    world3d_chunk_reader(int32_t file, int32_t limit, zu_tworld3dloadcallback user)
        : zu_tchunkcursor(file, limit), user(user)
    {
    }
    zu_tworld3d* read(int32_t offset);

private:
    zu_tworld3dloadcallback user;
    // Stays 0 when the file has no VERS, and that value then goes through the version gates below.
    int32_t version = 0;
    // Null until NAME has been found, so fail() can also be called before there is a world to
    // free.
    zu_tworld3d* w = nullptr;

    // Where the chunk with the tag ends (relative to the open parent's body),
    // -1 when it is missing.
    int32_t find(const char* tag, int32_t offset)
    {
        // A missing chunk opens nothing and therefore must not be closed. For one that is found,
        // close() yields its end, and the cursor is back in the parent for the next search.
        if (open(tag, offset) < 0) return -1;
        return close();
    }
    zu_tworld3d* fail()
    {
        while (opened > 0) close();
        if (w) {
            w->ref = 0;
            zu_world3d_free(w);
            w = nullptr;
        }
        return nullptr;
    }
    bool damaged(const char* tag, const char* parent)
    {
        zu_report_chunkdamaged(kWorld3dChunkLoader, tag, parent);
        return false;
    }
    void readname();
    bool readsectors();
    bool readsector(int32_t index, int32_t* offset);
    bool readportals(zu_tsector& sector, int32_t index, int32_t offset);
    bool readoccluders(zu_tsector& sector, int32_t offset);
    bool readuser();
    void upgrade();
};

// Older files hold the name as plain characters, newer ones as a packed string. The chunk is known
// to exist, because read() looks for it first. The buffer starts zeroed, so a short or empty body
// still gives a terminated name.
void world3d_chunk_reader::readname()
{
    char text[ZU_FILECHUNCK_STRINGSIZE];
    std::memset(text, 0, sizeof text);
    int32_t body = 0;
    open("NAME", 0, &body);
    if (version < ZU_WORLD3D_VERSIONPACKEDNAME) {
        // A body longer than the buffer is read only as far as the buffer goes.
        const int32_t n = body < ZU_FILECHUNCK_STRINGSIZE ? body : ZU_FILECHUNCK_STRINGSIZE;
        if (n > 0) zu_filechunck_read(file, text, n);
    } else if (body >= 4) {
        zu_filechunck_readpackedstring(file, text);
    }
    close();
    // Cuts the name to ZU_WORLD3D_NAMESIZE - 1 characters before it is copied into the world.
    text[ZU_WORLD3D_NAMESIZE - 1] = 0;
    zu_str_copy(w->name, text);
}

// The count and the row pointer are both passed by address and may change, so a reference to a
// portal row must not be used after this call.
void removeportal(zu_tsector& sector, int32_t index)
{
    zu_array_deletecelldebug(&sector.nbportal, reinterpret_cast<void**>(&sector.portal),
                             static_cast<int32_t>(sizeof(zu_tportal)), index, kWorld3dChunkSource, __LINE__);
}

bool world3d_chunk_reader::readportals(zu_tsector& sector, int32_t index, int32_t offset)
{
    // This is already the full number of sectors, as readsectors() creates all rows before it
    // reads the first. A portal may therefore name a sector that is still to be loaded.
    const int32_t count = w->nbsector;
    int32_t body = 0;
    open("PORT", offset, &body);  // found there by the caller
    int32_t n = 0;
    if (body >= 4) zu_filechunck_readint(file, &n);
    // The rows must fit in the body behind the 4-byte count. A body of 28 bytes has room for 3
    // portals of 8 bytes; a count of 4 would need 32 bytes where 24 remain and is reported as
    // damage.
    if (body < 4 || n < 0 || int64_t(n) * kPortalRow > body - 4) return damaged("PORT", "SECT");
    if (n > 0) {
        if (!world3d_chunk_canalloc(n, sizeof(zu_tportal))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&sector.nbportal, &data, static_cast<int32_t>(sizeof(zu_tportal)), n,
                                  kWorld3dChunkSource, __LINE__))
            return false;
        sector.portal = static_cast<zu_tportal*>(data);
    }
    for (int32_t i = 0; i < n; ++i) {
        zu_filechunck_readint(file, &sector.portal[i].target);
        zu_filechunck_readint(file, &sector.portal[i].obj3d);
    }
    close();
    // The display indexes the target sector and the portal object every
    // frame: a portal naming either out of range goes now.
    for (int32_t i = 0; i < sector.nbportal;) {
        const zu_tportal& p = sector.portal[i];
        const bool target = p.target >= 0 && p.target < count;
        // This test needs the sector's scene, which is why readsector() loads SCEN before the
        // portals.
        const bool object = p.obj3d >= 0 && p.obj3d < sector.scn3d->nbobj3d;
        if (target && object) {
            ++i;
            continue;
        }
        const std::string text = "zu_world3d_check(): Invalid portal removed in sector: " + std::to_string(index);
        // The line is red when the target exists and only the object index is bad, and plain when
        // the target itself is out of range.
        if (target) zu_winbox_printcolorconsol(text.c_str(), zu_color::kDarkRed);
        else zu_winbox_printconsol(text.c_str());
        // The index stays put, because the following portal moves into this row.
        removeportal(sector, i);
    }
    return true;
}

bool world3d_chunk_reader::readoccluders(zu_tsector& sector, int32_t offset)
{
    int32_t body = 0;
    open("OCDR", offset, &body);  // found there by the caller
    // Old rows hold just a position and a radius; newer ones start with a type and end with three
    // sizes. The row size chosen here serves both the bounds check and the choice of layout below.
    const int32_t row = version < ZU_WORLD3D_VERSIONBOXOCCLUDER ? ZU_WORLD3D_OLDOCCLUDERROW : ZU_WORLD3D_OCCLUDERROW;
    int32_t n = 0;
    if (body >= 4) zu_filechunck_readint(file, &n);
    if (body < 4 || n < 0 || int64_t(n) * row > body - 4) return damaged("OCDR", "SECT");
    if (n > 0) {
        if (!world3d_chunk_canalloc(n, sizeof(zu_toccluder))) return false;
        // Made only when there are rows, so a sector without occluders keeps a null array.
        sector.occluder =
            zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_toccluder)), kWorld3dChunkSource, __LINE__);
        if (!sector.occluder || !zu_xarray_insertblockdebug(sector.occluder, 0, n, kWorld3dChunkSource, __LINE__))
            return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        auto* o = static_cast<zu_toccluder*>(zu_xarray_getcell(sector.occluder, i, 0));
        if (row == ZU_WORLD3D_OCCLUDERROW) {
            zu_filechunck_readint(file, &o->type);
            // The fields have to be read in the order in which writesector() writes them.
            for (float* f : {&o->posx, &o->posy, &o->posz, &o->radius, &o->sizex, &o->sizey, &o->sizez})
                zu_filechunck_readfloat(file, f);
        } else {
            for (float* f : {&o->posx, &o->posy, &o->posz, &o->radius}) zu_filechunck_readfloat(file, f);
            // Rows without a type are spheres, and their sizes take the radius, the same form that
            // buildoccluders() gives a new sphere.
            o->type = ZU_OCCLUDER_SPHERE;
            o->sizex = o->sizey = o->sizez = o->radius;
        }
    }
    close();
    return true;
}

// Sector index of the world's rows; *offset is where its SCEN is sought
// inside SECT and becomes the end of the last chunk it found.
bool world3d_chunk_reader::readsector(int32_t index, int32_t* offset)
{
    zu_sys_launchprogressbar("Loading sector...");
    zu_tsector& sector = w->sector[index];
    int32_t next = find("SCEN", *offset);
    if (next < 0) {
        zu_report_chunknotfound(kWorld3dChunkLoader, "SCEN", "SECT");
        zu_winbox_consol(-1, -1);
        return false;
    }
    // The loader gets the start of the search, not the end found above, because it opens the SCEN
    // chunk itself.
    sector.scn3d = zu_scn3d_loadchunck(file, limit, *offset);
    if (!sector.scn3d) return zu_report_chunknotloaded(false, kWorld3dChunkLoader, "SCEN", "SECT");
    zu_world3d_insertscn3d(w, sector.scn3d);
    // OTRE and PORT are both sought from here, so PORT is found whether or not an octree was read
    // before it.
    const int32_t afterscene = next;
    if (version >= ZU_WORLD3D_VERSIONOCTREE) {
        const int32_t end = find("OTRE", afterscene);
        if (end >= 0) {
            // An octree that cannot be loaded does not stop the sector; reading goes on behind its
            // chunk.
            if (zu_toctree* t = zu_octree_loadchunck(file, limit, afterscene)) {
                // The tree is copied by value into the sector row and only the outer block is
                // freed. Whatever the tree points to now belongs to the sector.
                sector.octree = *t;
                zu_mem_deallocdebug(t, kWorld3dChunkSource, __LINE__);
            }
            next = end;
        }
    }
    // OCDR is sought behind PORT when there is one, otherwise right behind the scene.
    int32_t occluders = afterscene;
    const int32_t port = find("PORT", afterscene);
    if (port < 0) {
        zu_report_chunkoptional(kWorld3dChunkLoader, "PORT", "SECT");
    } else {
        if (!readportals(sector, index, afterscene)) return false;
        occluders = port;
        // Keeps the furthest end seen, which is where the next sector begins. With SCEN ending at
        // 900, OTRE at 1200, PORT at 1240 and OCDR at 1300, the next SCEN is sought from 1300.
        if (port > next) next = port;
    }
    const int32_t ocdr = find("OCDR", occluders);
    if (ocdr >= 0) {
        if (!readoccluders(sector, occluders)) return false;
        if (ocdr > next) next = ocdr;
    }
    *offset = next;
    return true;
}

bool world3d_chunk_reader::readsectors()
{
    int32_t body = 0;
    if (open("SECT", 0, &body) < 0) {
        sectorwarning();
        return true;
    }
    int32_t n = 0;
    if (body >= 4) zu_filechunck_readint(file, &n);
    // Each sector takes one chunk header at least.
    if (body < 4 || n < 0 || int64_t(n) * ZU_FILECHUNCK_HEADER > body - 4) return damaged("SECT", "WRLD");
    if (n > 0) {
        if (!world3d_chunk_canalloc(n, sizeof(zu_tsector))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&w->nbsector, &data, static_cast<int32_t>(sizeof(zu_tsector)), n, kWorld3dChunkSource,
                                  __LINE__))
            return false;
        w->sector = static_cast<zu_tsector*>(data);
    }
    // Skips the sector count. Each readsector() call then moves the offset behind its own chunks,
    // so the sectors have to be read in order.
    int32_t offset = 4;
    for (int32_t i = 0; i < n; ++i)
        if (!readsector(i, &offset)) return false;
    close();
    return true;
}

bool world3d_chunk_reader::readuser()
{
    int32_t body = 0;
    if (open("USER", 0, &body) < 0) return true;
    // With a callback, the caller reads the body itself while USER is still open, and no raw block
    // is stored. Without one, the bytes are kept as they are, and an empty body leaves no user
    // data.
    if (user) {
        user(w, file, limit, 0);
    } else if (body > 0) {
        if (!zu_mem_canalloc(uint32_t(body))) return zu_report_toolarge(false, kWorld3dChunkLoader, body);
        void* block = zu_mem_allocdebug(uint32_t(body), kWorld3dChunkSource, __LINE__);
        if (!block) return false;
        // The block is handed to the world before it is filled, so a short read needs no free of
        // its own: fail() releases the world.
        zu_world3d_setuserdata(w, body, block);
        if (zu_filechunck_read(file, block, body) != body) return damaged("USER", "WRLD");
    }
    close();
    return true;
}

// The gates of older files, after WRLD is closed. Sorting the objects (and
// building the object octrees sorts them too) moves them: each portal then
// follows its object by name.
void world3d_chunk_reader::upgrade()
{
    if (version < ZU_WORLD3D_VERSIONOCTREEXYZ) {
        std::vector<std::vector<std::string>> names(size_t(w->nbsector));
        for (int32_t i = 0; i < w->nbsector; ++i) {
            zu_tsector& sector = w->sector[i];
            for (int32_t p = 0; p < sector.nbportal; ++p)
                names[size_t(i)].emplace_back(sector.scn3d->obj3d[sector.portal[p].obj3d].name);
            if (version < ZU_WORLD3D_VERSIONOCTREE) zu_scn3d_sortobj3d(sector.scn3d);
        }
        // Replaces the octrees of every sector, including any just loaded from a file of this age.
        zu_world3d_insertoctree(w);
        for (int32_t i = 0; i < w->nbsector; ++i) {
            zu_tsector& sector = w->sector[i];
            zu_tscn3d* s = sector.scn3d;
            for (int32_t p = 0; p < sector.nbportal; ++p) {
                int32_t& k = sector.portal[p].obj3d;
                const char* name = names[size_t(i)][size_t(p)].c_str();
                // A portal whose object kept its row is left alone. If "portal_a" moved from row 7
                // to row 3, the name no longer matches at 7 and the index becomes 3. A name that
                // is not found leaves the index unchanged.
                if (k >= 0 && k < s->nbobj3d && zu_str_cmpcase(s->obj3d[k].name, name) == 0) continue;
                if (zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, name)) k = zu_scn3d_getobj3dindex(s, o);
            }
        }
    }
    // Done for files of every version: a loaded octree knows its items by index and needs their
    // addresses in this scene. It comes last, since sorting moves the rows those addresses point
    // to.
    for (int32_t i = 0; i < w->nbsector; ++i)
        zu_octree_updatepointer(&w->sector[i].octree, zu_world3d_updateoctreecallback, w->sector[i].scn3d);
}

// Goes through WRLD in the order VERS, NAME, SECT, USER, because the version decides how the later
// chunks are laid out. VERS, SECT and USER may be missing, but without NAME the load fails. Only a
// world that has passed every step, upgrade included, is returned.
zu_tworld3d* world3d_chunk_reader::read(int32_t offset)
{
    zu_sys_setprogressbarsequence(0);
    zu_sys_launchprogressbar("Loading world3d...");
    if (open("WRLD", offset) < 0) return zu_report_chunknotfound(nullptr, kWorld3dChunkLoader, "WRLD");
    int32_t body = 0;
    if (open("VERS", 0, &body) >= 0) {
        if (body >= 4) zu_filechunck_readint(file, &version);
        close();
    }
    if (find("NAME", 0) < 0) {
        zu_report_chunknotfound(kWorld3dChunkLoader, "NAME", "WRLD");
        return fail();
    }
    w = zu_world3d_new("");
    if (!w) return fail();
    readname();
    if (!readsectors() || !readuser()) return fail();
    close();
    upgrade();
    // Gives up the reader's hold on the world, which from here on belongs to the caller.
    zu_tworld3d* world = w;
    w = nullptr;
    return world;
}

// ----------------------------------------------------------------- writer

void writesector(zu_tsector& sector, int32_t file)
{
    zu_scn3d_savechunck(sector.scn3d, file);
    zu_octree_savechunck(&sector.octree, file);
    zu_filechunck_openwrite(file, "PORT");
    const int32_t nbportal = sector.portal ? sector.nbportal : 0;
    zu_filechunck_writeint(file, nbportal);
    for (int32_t p = 0; p < nbportal; ++p) {
        zu_filechunck_writeint(file, sector.portal[p].target);
        zu_filechunck_writeint(file, sector.portal[p].obj3d);
    }
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "OCDR");
    const int32_t nboccluder = sector.occluder ? zu_xarray_getnbcell(sector.occluder) : 0;
    zu_filechunck_writeint(file, nboccluder);
    for (int32_t i = 0; i < nboccluder; ++i) {
        const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(sector.occluder, i, 0));
        zu_filechunck_writeint(file, o->type);
        for (float f : {o->posx, o->posy, o->posz, o->radius, o->sizex, o->sizey, o->sizez})
            zu_filechunck_writefloat(file, f);
    }
    zu_filechunck_close(file);
}

}  // namespace

zu_tworld3d* zu_world3d_loadchunck(int32_t file, int32_t limit, int32_t offset, zu_tworld3dloadcallback callback)
{
    world3d_chunk_reader in(file, limit, callback);
    return in.read(offset);
}

zu_tworld3d* zu_world3d_loadopen(int32_t file, int32_t size, const char* name, zu_tworld3dloadcallback callback)
{
    zu_tworld3d* w = zu_world3d_loadchunck(file, size, 0, callback);
    // The path is used only when the file carries an empty name. It is cut from the front, folders
    // included: "levels/castle_gate.wld" gives "levels/castle_g".
    if (w && w->name[0] == 0 && name) {
        const std::string path(name);
        zu_world3d_setname(w, path.substr(0, kPathName).c_str());
    }
    return w;
}

zu_tworld3d* zu_world3d_load(const char* name, zu_tworld3dloadcallback callback)
{
    if (!name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openreadheld(name, &size, ZU_WORLD3D_HELDLOAD);
    if (file < 0) return nullptr;
    zu_tworld3d* w = zu_world3d_loadopen(file, size, name, callback);
    // Reached after a failed load as well, so the file is closed in either case.
    zu_file_closeheld(file);
    return w;
}

int32_t zu_world3d_savechunck(zu_tworld3d* w, int32_t file, zu_tworld3dsavecallback writer)
{
    if (!w) return 0;
    zu_filechunck_openwrite(file, "WRLD");
    // The version has to go in with the data: the reader relies on it to expect a packed name, an
    // octree and the long occluder rows.
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, w->name);
    zu_filechunck_close(file);
    // A count without a row array is treated as no sectors. SECT is then left out, and the reader
    // answers with its warning.
    const int32_t nbsector = w->sector ? w->nbsector : 0;
    if (nbsector > 0) {
        zu_filechunck_openwrite(file, "SECT");
        zu_filechunck_writeint(file, nbsector);
        for (int32_t i = 0; i < nbsector; ++i) writesector(w->sector[i], file);
        zu_filechunck_close(file);
    }
    zu_filechunck_openwrite(file, "USER");
    // The callback takes the place of the raw user data, so the two are not both written. USER
    // itself is written even when there is nothing to put in it.
    if (writer) writer(w, file);
    else if (w->userdata && w->userdatasize > 0) zu_filechunck_write(file, w->userdata, w->userdatasize);
    zu_filechunck_close(file);
    return zu_filechunck_close(file);
}

void zu_world3d_save(zu_tworld3d* w, const char* name, zu_tworld3dsavecallback writer)
{
    if (!w || !name) return;
    // Written beside the old file and put in its place when complete.
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_world3d_savechunck(w, file, writer);
    zu_file_close(file);
}
