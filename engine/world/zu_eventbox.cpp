// Event boxes: the record, its lifecycle and accessors, EVTB chunks and files
// of their own (see zu_eventbox.h).
//
// Decisions:
// - the radius of a box is the driver's approximate square root of its
//   half sizes' squares (zu_driver_sqrt: exact for powers of 4, up to about
//   6 % high elsewhere), and setradius's half sizes the same root of r*r / 3;
//   the reader takes stored sizes and radius as they are;
// - setfield keeps the box the owner of one tree: the tree held before is
//   released unless it is the one given;
// - the EVTB reader checks each fixed sub-chunk against its content (VERS,
//   FLAG, TYPE, CLID, RADS 4 bytes, POS_, SIZE, ANGL 12, the older fixed
//   name 512, a packed name its 4-byte head and packed bytes inside the
//   chunk); a shorter one is damage: null, one console line
//   "zu_eventbox_loadchunck() error: [<tag>] damaged in [EVTB]!", no chunk
//   of the reader left open and nothing allocated. The name always ends with
//   its terminator. The property field is whatever zu_field_loadchunck makes
//   of FIEL (null for an empty or refused chunk);
// - a missing EVTB chunk is the one error the Part names: the dark red line
//   "zu_eventbox_loadchunck() error: [EVTB] not found!";
// - saves write the new file beside the old one and replace it when done
//   (the file layer's replace mode): a failed save keeps the old file.
#include "zu_eventbox.h"

#include <cstring>
#include <type_traits>

#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_version.h"

namespace chunk = zu_render3dchunk;

namespace {

constexpr const char* kEventboxSource = "zu_eventbox";
constexpr const char* kEventboxLoader = "zu_eventbox_loadchunck";
constexpr const char* kChunk = "EVTB";
constexpr int32_t kEventboxNameSize = static_cast<int32_t>(sizeof(zu_teventbox::name));
static_assert(kEventboxNameSize == ZU_FILECHUNCK_STRINGSIZE, "the name takes the chunk layer's string fields whole");

// Copies at most kEventboxNameSize - 1 characters and terminates.
void eventbox_copyname(char* to, const char* from)
{
    size_t n = 0;
    if (from)
        while (n < size_t(kEventboxNameSize - 1) && from[n]) ++n;
    if (n > 0) std::memcpy(to, from, n);
    to[n] = 0;
}

void eventbox_release(zu_teventbox* box)
{
    if (box->field) zu_field_free(box->field);
    box->field = nullptr;
    zu_mem_deallocdebug(box, kEventboxSource, __LINE__);
}

class eventbox_reader {
public:
    eventbox_reader(int32_t file, int32_t limit) : cursor(file, limit) {}
    zu_teventbox* read(int32_t offset);

private:
    zu_tchunkcursor cursor;
    zu_teventbox* box = nullptr;
    int32_t version = 0;
    int32_t after = 0;  // where the fixed sub-chunks end (the field is looked for from here)

    zu_teventbox* fail()
    {
        while (cursor.opened > 0) cursor.close();
        if (box) eventbox_release(box);
        box = nullptr;
        return nullptr;
    }
    zu_teventbox* damaged(const char* tag)
    {
        zu_report_chunkdamaged(kEventboxLoader, tag, kChunk);
        return fail();
    }
    // The n int32 or float32 values of a fixed sub-chunk: 1 read (and its
    // end noted in after), 0 missing (nothing written), -1 too short.
    template <class T>
    int32_t values(const char* tag, T* out, int32_t n)
    {
        static_assert(sizeof(T) == 4);
        int32_t body = 0;
        if (cursor.open(tag, 0, &body) < 0) return 0;
        const bool whole = body >= 4 * n;
        for (int32_t i = 0; whole && i < n; ++i) {
            if constexpr (std::is_floating_point_v<T>) zu_filechunck_readfloat(cursor.file, out + i);
            else zu_filechunck_readint(cursor.file, out + i);
        }
        const int32_t end = cursor.close();
        if (!whole) return -1;
        after = end;
        return 1;
    }
    bool readname();
};

// NAME: the fixed 512-byte field before the packed strings' version, a
// packed string from it on; a missing NAME leaves the name empty.
bool eventbox_reader::readname()
{
    int32_t body = 0;
    if (cursor.open("NAME", 0, &body) < 0) return true;
    bool ok = false;
    if (version < ZU_EVENTBOX_VERSIONPACKEDNAME) {
        ok = body >= kEventboxNameSize;
        if (ok) zu_filechunck_readstring(cursor.file, box->name);
    } else {
        ok = body >= 4 && zu_filechunck_readpackedstring(cursor.file, box->name) <= body;
    }
    cursor.close();
    box->name[kEventboxNameSize - 1] = 0;
    if (!ok) box->name[0] = 0;
    return ok;
}

zu_teventbox* eventbox_reader::read(int32_t offset)
{
    if (cursor.open(kChunk, offset) < 0) return zu_report_chunknotfound(nullptr, kEventboxLoader, kChunk);
    if (values("VERS", &version, 1) < 0) return damaged("VERS");
    box = static_cast<zu_teventbox*>(zu_mem_clearallocdebug(sizeof(zu_teventbox), kEventboxSource, __LINE__));
    if (!box) return fail();
    box->currentsector = -1;
    if (!readname()) return damaged("NAME");
    // The field tree is looked for behind the last fixed sub-chunk present
    // (from the call's own offset when there is none).
    after = offset;
    if (values("FLAG", &box->flag, 1) < 0) return damaged("FLAG");
    if (values("POS_", box->firstpos, 3) < 0) return damaged("POS_");
    if (values("TYPE", &box->type, 1) < 0) return damaged("TYPE");
    if (values("CLID", &box->colid, 1) < 0) return damaged("CLID");
    if (values("SIZE", box->size, 3) < 0) return damaged("SIZE");
    if (values("RADS", &box->radius, 1) < 0) return damaged("RADS");
    if (version >= ZU_EVENTBOX_VERSIONANGLE && values("ANGL", box->ang, 3) < 0) return damaged("ANGL");
    if (cursor.open("FIEL", 0) >= 0) {
        cursor.close();
        box->field = zu_field_loadchunck(cursor.file, cursor.limit, after);
    }
    cursor.close();
    zu_teventbox* done = box;
    box = nullptr;
    return done;
}

void eventbox_writefloats(int32_t file, const char* tag, const float* v, int32_t n)
{
    zu_filechunck_openwrite(file, tag);
    for (int32_t i = 0; i < n; ++i) zu_filechunck_writefloat(file, v[i]);
    zu_filechunck_close(file);
}

void eventbox_writeints(int32_t file, const char* tag, const int32_t* v, int32_t n)
{
    zu_filechunck_openwrite(file, tag);
    for (int32_t i = 0; i < n; ++i) zu_filechunck_writeint(file, v[i]);
    zu_filechunck_close(file);
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------

zu_teventbox* zu_eventbox_new()
{
    auto* box = static_cast<zu_teventbox*>(zu_mem_clearallocdebug(sizeof(zu_teventbox), kEventboxSource, __LINE__));
    if (!box) return nullptr;
    eventbox_copyname(box->name, "No_name");
    zu_eventbox_setsize(box, 100.0f, 100.0f, 100.0f);
    box->currentsector = -1;
    return box;
}

void zu_eventbox_free(zu_teventbox* box)
{
    if (!box) return;
    if (!zu_owner_release(box)) return;
    if (box->field) zu_field_free(box->field);
    box->field = nullptr;
    zu_owner_notify(box);
    zu_mem_deallocdebug(box, kEventboxSource, __LINE__);
}


zu_teventbox* zu_eventbox_copy(zu_teventbox* box)
{
    if (!box) return nullptr;
    auto* copy = static_cast<zu_teventbox*>(zu_mem_allocdebug(sizeof(zu_teventbox), kEventboxSource, __LINE__));
    if (!copy) return nullptr;
    std::memcpy(copy, box, sizeof(zu_teventbox));
    zu_owner_resetcopy(copy);
    copy->field = nullptr;
    if (box->field) {
        copy->field = zu_field_copy(box->field);
        if (!copy->field) {
            zu_mem_deallocdebug(copy, kEventboxSource, __LINE__);
            return nullptr;
        }
    }
    return copy;
}

// zu_eventbox_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_OPERATIONS(zu_eventbox, zu_teventbox, zu_teventboxreleasecallback)

// ---- properties ---------------------------------------------------------------

const char* zu_eventbox_getname(zu_teventbox* box) { return box ? box->name : nullptr; }

void zu_eventbox_setname(zu_teventbox* box, const char* name)
{
    if (box) eventbox_copyname(box->name, name);
}

zu_tfield* zu_eventbox_getfield(zu_teventbox* box) { return box ? box->field : nullptr; }

void zu_eventbox_setfield(zu_teventbox* box, zu_tfield* field)
{
    if (!box) return;
    if (box->field && box->field != field) zu_field_free(box->field);
    box->field = field;
}

void zu_eventbox_enable(zu_teventbox* box)
{
    if (box) box->flag |= ZU_EVENTBOX_ENABLED;
}

void zu_eventbox_disable(zu_teventbox* box)
{
    if (box) box->flag &= ~uint32_t(ZU_EVENTBOX_ENABLED);
}

int32_t zu_eventbox_isenabled(zu_teventbox* box) { return box && (box->flag & ZU_EVENTBOX_ENABLED) ? 1 : 0; }
int32_t zu_eventbox_gettype(zu_teventbox* box) { return box ? box->type : 0; }

void zu_eventbox_settype(zu_teventbox* box, int32_t type)
{
    if (box) box->type = type;
}

uint32_t zu_eventbox_getcollisionid(zu_teventbox* box) { return box ? box->colid : 0; }

void zu_eventbox_setcollisionid(zu_teventbox* box, uint32_t mask)
{
    if (box) box->colid = mask;
}

int32_t zu_eventbox_getcurrentsector(zu_teventbox* box) { return box ? box->currentsector : -1; }

// ---- geometry -----------------------------------------------------------------

namespace {

template <class T>
void eventbox_get3(const T* from, T* x, T* y, T* z)
{
    if (x) *x = from ? from[0] : T{};
    if (y) *y = from ? from[1] : T{};
    if (z) *z = from ? from[2] : T{};
}

template <class T>
void eventbox_set3(T* to, T x, T y, T z)
{
    to[0] = x;
    to[1] = y;
    to[2] = z;
}

}  // namespace

void zu_eventbox_getfirstpos(zu_teventbox* box, float* x, float* y, float* z)
{
    eventbox_get3(box ? box->firstpos : nullptr, x, y, z);
}

void zu_eventbox_setfirstpos(zu_teventbox* box, float x, float y, float z)
{
    if (!box) return;
    eventbox_set3(box->firstpos, x, y, z);
    eventbox_set3(box->pos, x, y, z);
}

void zu_eventbox_getpos(zu_teventbox* box, float* x, float* y, float* z)
{
    eventbox_get3(box ? box->pos : nullptr, x, y, z);
}

void zu_eventbox_setpos(zu_teventbox* box, float x, float y, float z)
{
    if (box) eventbox_set3(box->pos, x, y, z);
}

void zu_eventbox_getsize(zu_teventbox* box, float* x, float* y, float* z)
{
    eventbox_get3(box ? box->size : nullptr, x, y, z);
}

void zu_eventbox_setsize(zu_teventbox* box, float x, float y, float z)
{
    if (!box) return;
    eventbox_set3(box->size, x < 0.0f ? 0.0f : x, y < 0.0f ? 0.0f : y, z < 0.0f ? 0.0f : z);
    const float* s = box->size;
    box->radius = zu_driver_sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
}

float zu_eventbox_getradius(zu_teventbox* box) { return box ? box->radius : 0.0f; }

void zu_eventbox_setradius(zu_teventbox* box, float radius)
{
    if (!box) return;
    const float r = radius < 0.0f ? 0.0f : radius;
    box->radius = r;
    const float half = zu_driver_sqrt(r * r / 3.0f);
    eventbox_set3(box->size, half, half, half);
}

void zu_eventbox_getang(zu_teventbox* box, int32_t* x, int32_t* y, int32_t* z)
{
    eventbox_get3(box ? box->ang : nullptr, x, y, z);
}

void zu_eventbox_setang(zu_teventbox* box, int32_t x, int32_t y, int32_t z)
{
    if (box) eventbox_set3(box->ang, x, y, z);
}

// ---- files --------------------------------------------------------------------

zu_teventbox* zu_eventbox_loadchunck(int32_t file, int32_t limit, int32_t offset)
{
    eventbox_reader in(file, limit);
    return in.read(offset);
}

int32_t zu_eventbox_savechunck(zu_teventbox* box, int32_t file)
{
    zu_filechunck_openwrite(file, kChunk);
    if (box) {
        chunk::writeint(file, "VERS", zu_version::kNumber);
        zu_filechunck_openwrite(file, "NAME");
        zu_filechunck_writepackedstring(file, box->name);
        zu_filechunck_close(file);
        chunk::writeint(file, "FLAG", static_cast<int32_t>(box->flag));
        eventbox_writefloats(file, "POS_", box->firstpos, 3);
        chunk::writeint(file, "TYPE", box->type);
        chunk::writeint(file, "CLID", static_cast<int32_t>(box->colid));
        eventbox_writefloats(file, "SIZE", box->size, 3);
        eventbox_writefloats(file, "RADS", &box->radius, 1);
        eventbox_writeints(file, "ANGL", box->ang, 3);
        // An empty FIEL when the box has no field.
        zu_field_savechunck(box->field, file);
    }
    zu_filechunck_close(file);
    return 0;
}

zu_teventbox* zu_eventbox_load(const char* name) { return chunk::loadfile(name, zu_eventbox_loadchunck); }

void zu_eventbox_save(zu_teventbox* box, const char* name) { chunk::savefile(box, name, zu_eventbox_savechunck); }
