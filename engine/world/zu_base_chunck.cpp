// Levels on disc: the BASE chunk inside a world file's USER chunk, and
// levels by file name (see zu_base.h).
//
// BASE (old tag GAME) holds, found by tag wherever they stand: VERS, NAME,
// FIEL (old KINF), MDEL, ACTR (old CHRT, CTUR), ITEM (old), LIGH, SHAD, BUND,
// BITM, PT3D, PATH, EVTB and KOSX. A table chunk holds an int32 count and
// then its items as child chunks; the parts of one item are found by
// scanning forward from the end of the part found before, so an absent
// optional part leaves the scan where it was. Names are packed strings from
// version 6227 on, fixed 512-byte fields below.
//
// Decisions of this module:
// - A read that fails (a damaged chunk, a missing required part, an element
//   reader's refusal) releases the level read so far and clears the world's
//   user pointer, so the world never keeps a released level and
//   zu_base_load frees the world and answers null. Every exit restores the
//   primary heap and closes the chunks this reader opened.
// - Every table count is checked against its chunk's bytes (at least one
//   chunk header per item) and against the memory its records take before
//   anything is allocated; a table holding
//   fewer items than its count is damaged (a model item alone is skipped
//   with its warning). Fixed sub-chunks shorter than their contents are
//   damaged. Fixed names are terminated, packed names never pass 512 bytes.
// - KOSX: the size is not negative and lies inside the chunk. BUND: the size
//   is not negative, the method is 0 to 6, the packed size lies inside DATA,
//   and a packed block is unpacked once on reading (bounded by its packed
//   bytes and by the size) so that a block that does not give exactly its
//   size is refused before the level keeps it.
// - Old inline models: group and entry counts are checked against GANI's
//   bytes; entries outside the skin's animations are dropped (as the model
//   reader drops them). The skin is read without the world and registered
//   once it was read whole.
// - The writer leaves out an actor whose model index is outside the model
//   table (the check deletes it first; the writer does not trust it).
// - The children of a table chunk are indexed by tag once when it is
//   opened, so that finding a part from the scan costs a lookup, not a walk
//   over the siblings behind it: a table of many items with missing parts
//   reads in n log n.
// - The console lines of the model errors keep their "zu_base_loadchunk"
//   spelling, the others "zu_base_loadchunck".
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_report.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kBaseChunckSource = "zu_base";
constexpr const char* kBaseChunckLoader = "zu_base_loadchunck";
constexpr const char* kModelLoader = "zu_base_loadchunk";
constexpr int32_t kInt = 4;
constexpr int32_t kPackedMin = 4;  // the two sizes of a packed string
constexpr int32_t kOldGroupName = 256;
// The driver's heaps (its pointer options): models, then everything else.
constexpr int32_t kHeapModels = 43;
constexpr int32_t kHeapLevel = 44;
constexpr int32_t kMaxMethod = 6;
// What one record takes beside its own bytes (block header, rounding, its
// cell in the table), for the memory check of a table's count.
constexpr size_t kRecordSlack = 64;

// The primary heap switched to one of the driver's heaps, the remembered one
// back at the end of the scope (nothing while the driver has no such heap).
class heapscope {
public:
    heapscope() : previous(zu_lowmem_getprimaryheap()) {}
    ~heapscope()
    {
        if (switched) zu_lowmem_setprimaryheap(previous);
    }
    heapscope(const heapscope&) = delete;
    heapscope& operator=(const heapscope&) = delete;
    void select(int32_t option)
    {
        void* heap = zu_driver_extgetvoid(option);
        if (!heap) return;
        zu_lowmem_setprimaryheap(heap);
        switched = true;
    }

private:
    void* previous;
    bool switched = false;
};

void warning(const char* text) { zu_report_printcolor(text, zu_color::kDarkRed); }

void copybounded(char* out, size_t size, const char* text)
{
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Releases a level read in part; its world is left to the caller. Whatever
// went through the world (models' skins, bitmap materials) leaves it while
// the level still names it.
void releaselevel(zu_tbase* level)
{
    level->ref = 0;
    zu_base_freebitmap(level);
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_model_free(level->ptrmodel[i], level->world);
    zu_array_freedebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), kBaseChunckSource, __LINE__);
    level->world = nullptr;
    zu_base_free(level);
}

// Whether n bytes can be had (a console line when not).
bool canalloc(int64_t bytes)
{
    if (bytes >= 0 && bytes <= INT32_MAX && zu_mem_canalloc(uint32_t(bytes))) return true;
    zu_report_toolarge(kBaseChunckLoader, bytes);
    return false;
}

// The children of the open table chunk by tag (case folded), each with its
// offset relative to the table's body.
class childindex {
public:
    void build(int32_t file, int32_t bodystart, int32_t bodyend, int32_t first)
    {
        rows.clear();
        int32_t at = bodystart + first;
        uint8_t header[ZU_FILECHUNCK_HEADER];
        while (int64_t(at) + ZU_FILECHUNCK_HEADER <= bodyend) {
            zu_filechunck_seek(file, at, ZU_FILE_SEEK_START);
            zu_filechunck_read(file, header, ZU_FILECHUNCK_HEADER);
            const int64_t size = int64_t(uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                                         uint32_t(header[7]) << 24);
            // The chunk layer refuses such a chunk and everything behind it.
            if (size < ZU_FILECHUNCK_HEADER || at + size > bodyend) break;
            rows.emplace_back(fold(reinterpret_cast<const char*>(header)), at - bodystart);
            at += int32_t(size);
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const row& a, const row& b) { return a.first < b.first; });
    }
    // The offset of the first child with the tag at or after offset, -1.
    int32_t find(const char* tag, int32_t offset) const
    {
        const row key(fold(tag), offset);
        const auto it = std::lower_bound(rows.begin(), rows.end(), key);
        return it != rows.end() && it->first == key.first ? it->second : -1;
    }

private:
    using row = std::pair<uint32_t, int32_t>;
    std::vector<row> rows;
    static uint32_t fold(const char* tag)
    {
        uint32_t word = 0;
        for (int32_t i = 0; i < 4; ++i) {
            uint8_t c = uint8_t(tag[i]);
            if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
            word = word << 8 | c;
        }
        return word;
    }
};

// ----------------------------------------------------------------- reader

class base_chunck_reader : zu_tchunkcursor {
public:
    base_chunck_reader(zu_tworld3d* world, int32_t file, int32_t limit) : zu_tchunkcursor(file, limit), world(world) {}
    int32_t read(int32_t offset);

private:
    zu_tworld3d* world;
    zu_tbase* level = nullptr;
    int32_t version = ZU_BASE_VERSIONOLD;
    heapscope heap;
    childindex children;  // of the open table

    int32_t fail()
    {
        while (opened > 0) close();
        if (level) {
            releaselevel(level);
            level = nullptr;
            zu_world3d_setuserptr(world, nullptr);
        }
        return -1;
    }
    bool damaged(const char* tag, const char* parent)
    {
        zu_report_chunkdamaged(kBaseChunckLoader, tag, parent);
        return false;
    }
    // The model errors: their line, the console shown, the read ended.
    bool modelerror(const char* tag)
    {
        zu_report_chunknotfound(kModelLoader, tag, "MDEL");
        zu_winbox_consol(-1, -1);
        return false;
    }
    // Opens the part found from the scan; true when it is there (then open).
    bool part(const char* tag, int32_t scan, int32_t* body)
    {
        const int32_t at = children.find(tag, scan);
        return at >= 0 && open(tag, at, body) >= 0;
    }
    // Closes the part and moves the scan past it.
    void endpart(int32_t* scan) { *scan = close(); }
    // Opens the table chunk and reads its count, checked against its bytes
    // and against the memory its records of that size take: 1 open, 0
    // absent, -1 damaged or too large (a line).
    int32_t table(const char* tag, int32_t* count, size_t record);
    // A name string filling the open part of body bytes.
    bool readname(char* text, int32_t body, const char* tag, const char* parent);
    bool readpacked(char* text, int64_t* left, const char* tag, const char* parent);
    bool readints(int32_t* values, int32_t n, int32_t body, const char* tag, const char* parent);
    bool readfloats(float* values, int32_t n, int32_t body, const char* tag, const char* parent);
    // FIEL at the scan, else KINF; null when neither (or an empty one).
    zu_tfield* readfield(int32_t* scan, bool* old);
    // The item chunk found from the scan: where it starts (*at) and ends;
    // -1 when there is none.
    int32_t itemend(const char* tag, int32_t scan, int32_t* at = nullptr);

    bool readmodels();
    bool readinlinemodel(int32_t* scan);
    bool readgroups(zu_tmodel* model, int32_t body);
    // 1 read, 0 absent, -1 failed.
    int32_t readactors(const char* tag, bool bsiz);
    bool readactor(zu_tactor* actor, int32_t* scan, bool bsiz, const char* parent);
    bool readlights();
    bool readshadows();
    bool readbundles();
    bool readbundle(zu_tbasebundle* bundle, int32_t* scan);
    bool readbitmaps();
    bool readpaths();
    bool readpathfinds();
    bool readeventboxes();
    bool readcode();
};

int32_t base_chunck_reader::table(const char* tag, int32_t* count, size_t record)
{
    int32_t body = 0;
    const int32_t start = open(tag, 0, &body);
    if (start < 0) return 0;
    int32_t n = 0;
    if (body >= kInt) n = readint();
    // Each item takes one chunk header at least.
    if (body < kInt || n < 0 || int64_t(n) * ZU_FILECHUNCK_HEADER > body - kInt) {
        damaged(tag, "BASE");
        return -1;
    }
    if (!canalloc(int64_t(n) * int64_t(record + kRecordSlack))) return -1;
    *count = n;
    children.build(file, start + ZU_FILECHUNCK_HEADER, start + ZU_FILECHUNCK_HEADER + body, kInt);
    return 1;
}

bool base_chunck_reader::readpacked(char* text, int64_t* left, const char* tag, const char* parent)
{
    if (*left < kPackedMin) return damaged(tag, parent);
    const int32_t used = zu_filechunck_readpackedstring(file, text);
    text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
    if (used < kPackedMin || used > *left) return damaged(tag, parent);
    *left -= used;
    return true;
}

bool base_chunck_reader::readname(char* text, int32_t body, const char* tag, const char* parent)
{
    std::memset(text, 0, ZU_FILECHUNCK_STRINGSIZE);
    if (version < ZU_BASE_VERSIONPACKEDNAME) {
        const int32_t n = body < ZU_FILECHUNCK_STRINGSIZE ? body : ZU_FILECHUNCK_STRINGSIZE;
        if (n > 0) zu_filechunck_read(file, text, n);
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
        return true;
    }
    int64_t left = body;
    return readpacked(text, &left, tag, parent);
}

bool base_chunck_reader::readints(int32_t* values, int32_t n, int32_t body, const char* tag, const char* parent)
{
    if (body < n * kInt) return damaged(tag, parent);
    for (int32_t i = 0; i < n; ++i) values[i] = readint();
    return true;
}

bool base_chunck_reader::readfloats(float* values, int32_t n, int32_t body, const char* tag, const char* parent)
{
    if (body < n * kInt) return damaged(tag, parent);
    for (int32_t i = 0; i < n; ++i) zu_filechunck_readfloat(file, &values[i]);
    return true;
}

zu_tfield* base_chunck_reader::readfield(int32_t* scan, bool* old)
{
    int32_t body = 0;
    *old = false;
    int32_t at = children.find("FIEL", *scan);
    if (at < 0) {
        at = children.find("KINF", *scan);
        if (at < 0) return nullptr;
        *old = true;
    }
    if (open(*old ? "KINF" : "FIEL", at, &body) < 0) return nullptr;
    const int32_t end = close();
    // The field reader finds the same chunk (FIEL first, then KINF).
    zu_tfield* field = body > 0 ? zu_field_loadchunck(file, limit, at) : nullptr;
    *scan = end;
    return field;
}

int32_t base_chunck_reader::itemend(const char* tag, int32_t scan, int32_t* at)
{
    const int32_t start = children.find(tag, scan);
    if (start < 0 || open(tag, start) < 0) return -1;
    if (at) *at = start;
    return close();
}

// ---- models

bool base_chunck_reader::readgroups(zu_tmodel* model, int32_t body)
{
    const int64_t namesize = version < ZU_BASE_VERSIONGANINAME ? kOldGroupName : ZU_FILECHUNCK_STRINGSIZE;
    int64_t left = int64_t(body) - kInt;
    const int32_t n = body >= kInt ? readint() : 0;
    if (left < 0 || n < 0 || int64_t(n) * (namesize + kInt) > left) return damaged("GANI", "MDEL");
    char name[ZU_FILECHUNCK_STRINGSIZE];
    for (int32_t g = 0; g < n; ++g) {
        std::memset(name, 0, sizeof name);
        if (left < namesize + kInt) return damaged("GANI", "MDEL");
        zu_filechunck_read(file, name, int32_t(namesize));
        name[namesize - 1] = 0;
        left -= namesize + kInt;
        const int32_t m = readint();
        if (m < 0 || int64_t(m) * kInt > left) return damaged("GANI", "MDEL");
        left -= int64_t(m) * kInt;
        for (int32_t k = 0; k < m; ++k) zu_model_insertgroupanim(model, name, readint());
    }
    return true;
}

bool base_chunck_reader::readinlinemodel(int32_t* scan)
{
    int32_t body = 0;
    if (!part("NAME", *scan, &body)) return modelerror("NAME");
    char name[ZU_FILECHUNCK_STRINGSIZE];
    if (!readname(name, body, "NAME", "MDEL")) return false;
    endpart(scan);
    zu_tmodel* model = zu_model_new();
    if (!model) return false;
    auto* cell = static_cast<zu_tmodel**>(
        zu_array_insertcelldebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), sizeof(zu_tmodel*),
                                 level->nbmodel, kBaseChunckSource, __LINE__));
    if (!cell) {
        zu_model_free(model, nullptr);
        return false;
    }
    *cell = model;
    zu_model_setname(model, name);
    if (part("FLAG", *scan, &body)) {
        int32_t v = 0;
        if (!readints(&v, 1, body, "FLAG", "MDEL")) return false;
        auto flag = uint32_t(v);
        if (version < ZU_BASE_VERSIONMODELFLAG) {
            if (flag & 0x8u) flag = (flag & ~0x8u) | 0x4u;
        } else if (version < ZU_BASE_VERSIONMODELFLAG2) {
            if (flag & 0x2u) flag = (flag & ~0x2u) | 0x4u;
        }
        flag &= ~0x2u;
        model->dynamiclighttype = (flag & 0x1u) ? 1 : 0;
        model->flag = flag >> 1;
        endpart(scan);
    }
    if (part("CYLD", *scan, &body)) {
        float v[2];
        if (!readfloats(v, 2, body, "CYLD", "MDEL")) return false;
        model->colradius = v[0];
        model->colheight = v[1];
        endpart(scan);
    }
    int32_t at = 0;
    int32_t end = itemend("SKIN", *scan, &at);
    if (end < 0) end = itemend("WMDL", *scan, &at);
    if (end >= 0) {
        int32_t refused = 0;
        model->skin = zu_skin_readchunck(file, limit, at, &refused);
        if (refused) {
            zu_report_chunknotloaded(kBaseChunckLoader, "SKIN", "MDEL");
            return false;
        }
        zu_skin_registerscn3d(world, model->skin);
        *scan = end;
    }
    if (part("GANI", *scan, &body)) {
        if (!readgroups(model, body)) return false;
        endpart(scan);
    } else if (version >= ZU_BASE_VERSIONGANI) {
        return modelerror("GANI");
    }
    bool old = false;
    model->field = readfield(scan, &old);
    return true;
}

bool base_chunck_reader::readmodels()
{
    heap.select(kHeapModels);
    int32_t n = 0;
    const int32_t found = table("MDEL", &n, sizeof(zu_tmodel));
    if (found < 0) return false;
    if (found == 0) {
        warning("zu_base_loadchunk() warning: [MDEL] not found!");
    } else {
        int32_t scan = kInt;
        for (int32_t i = 0; i < n; ++i) {
            if (version < ZU_BASE_VERSIONMODELCHUNK) {
                if (!readinlinemodel(&scan)) return false;
                continue;
            }
            int32_t at = 0;
            const int32_t end = itemend("MDEL", scan, &at);
            if (end < 0) {
                warning("zu_base_loadchunk() warning: [MDEL] not found!");
                continue;
            }
            if (!zu_model_loadchunck(level, file, limit, at)) return false;
            scan = end;
        }
        close();
    }
    heap.select(kHeapLevel);
    return true;
}

// ---- actors

bool base_chunck_reader::readactor(zu_tactor* actor, int32_t* scan, bool bsiz, const char* parent)
{
    int32_t body = 0;
    char text[ZU_FILECHUNCK_STRINGSIZE];
    if (part("NAME", *scan, &body)) {
        if (!readname(text, body, "NAME", parent)) return false;
        zu_str_copy(actor->name, text);
        endpart(scan);
    }
    if (part("CLAS", *scan, &body)) {
        if (!readname(text, body, "CLAS", parent)) return false;
        zu_str_copy(actor->classname, text);
        endpart(scan);
    }
    if (part("MDEL", *scan, &body)) {
        if (!readints(&actor->modelindex, 1, body, "MDEL", parent)) return false;
        const int32_t m = actor->modelindex;
        actor->model = m >= 0 && m < level->nbmodel ? level->ptrmodel[m] : nullptr;
        endpart(scan);
    }
    if (part("POS_", *scan, &body)) {
        if (!readfloats(actor->firstpos, 3, body, "POS_", parent)) return false;
        endpart(scan);
    }
    if (part("ANG_", *scan, &body)) {
        if (!readints(actor->firstang, 3, body, "ANG_", parent)) return false;
        endpart(scan);
    }
    if (bsiz && part("BSIZ", *scan, &body)) {
        if (!readfloats(actor->boundingsize, 4, body, "BSIZ", parent)) return false;
        endpart(scan);
    }
    bool old = false;
    actor->field = readfield(scan, &old);
    zu_tfield* f = actor->field;
    if (old && f && f->nbkey > 0 && zu_str_cmpcase(f->key[0].name, "gameed_field") == 0) {
        char value[ZU_FIELD_VALUESIZE];
        copybounded(value, sizeof value, f->key[0].value);
        zu_field_renamekey(f, 0, "baseed_field", value, "");
    }
    return true;
}

int32_t base_chunck_reader::readactors(const char* tag, bool bsiz)
{
    int32_t n = 0;
    const int32_t found = table(tag, &n, sizeof(zu_tactor));
    if (found <= 0) return found;
    zu_base_actortablechanged(level);
    if (n > 0) {
        if (!canalloc((int64_t(level->nbactor) + n) * int64_t(sizeof(zu_tactor*)))) return -1;
        if (!zu_array_insertblockdebug(&level->nbactor, reinterpret_cast<void**>(&level->ptractor),
                                       sizeof(zu_tactor*), level->nbactor, n, kBaseChunckSource, __LINE__))
            return -1;
    }
    const int32_t first = level->nbactor - n;
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        zu_tactor* actor = zu_actor_new();
        if (!actor) return -1;
        level->ptractor[first + i] = actor;
        if (!readactor(actor, &scan, bsiz, tag)) return -1;
    }
    close();
    return 1;
}

// ---- lights

bool base_chunck_reader::readlights()
{
    int32_t n = 0;
    const int32_t found = table("LIGH", &n, sizeof(zu_tlight));
    if (found <= 0) return found == 0;
    if (n > 0) {
        if (!canalloc(int64_t(n) * int64_t(sizeof(zu_tlight*)))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&level->nblight, &data, sizeof(zu_tlight*), n, kBaseChunckSource, __LINE__))
            return false;
        level->ptrlight = static_cast<zu_tlight**>(data);
    }
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        if (version >= ZU_BASE_VERSIONLIGHTCHUNK) {
            int32_t at = 0;
            const int32_t end = itemend("LIGH", scan, &at);
            if (end < 0) return damaged("LIGH", "BASE");
            if (!(level->ptrlight[i] = zu_light_loadchunck(file, limit, at))) return false;
            scan = end;
            continue;
        }
        zu_tlight* light = zu_light_new();
        if (!light) return false;
        level->ptrlight[i] = light;
        int32_t body = 0;
        if (part("NAME", scan, &body)) {
            char text[ZU_FILECHUNCK_STRINGSIZE];
            if (!readname(text, body, "NAME", "LIGH")) return false;
            zu_light_setname(light, text);
            endpart(&scan);
        }
        if (part("FLAG", scan, &body)) {
            int32_t flag = 0;
            if (!readints(&flag, 1, body, "FLAG", "LIGH")) return false;
            if (version < ZU_BASE_VERSIONLIGHTFLAG) flag = (flag & 1) + (flag & 28) * 2;
            light->flags = flag;
            endpart(&scan);
        }
        if (part("POS_", scan, &body)) {
            float p[3];
            if (!readfloats(p, 3, body, "POS_", "LIGH")) return false;
            zu_light_setfirstpos(light, p[0], p[1], p[2]);
            endpart(&scan);
        }
        if (part("RADS", scan, &body)) {
            float r = 0.0f;
            if (!readfloats(&r, 1, body, "RADS", "LIGH")) return false;
            light->radius = r;
            endpart(&scan);
        }
        if (part("COLO", scan, &body)) {
            int32_t c[3];
            if (!readints(c, 3, body, "COLO", "LIGH")) return false;
            light->red = c[0];
            light->green = c[1];
            light->blue = c[2];
            endpart(&scan);
        }
        bool old = false;
        light->field = readfield(&scan, &old);
    }
    close();
    return true;
}

// ---- shadows

bool base_chunck_reader::readshadows()
{
    int32_t n = 0;
    const int32_t found = table("SHAD", &n, sizeof(zu_tbaseshadow));
    if (found <= 0) return found == 0;
    if (n > 0) {
        if (!canalloc(int64_t(n) * int64_t(sizeof(zu_tbaseshadow)))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&level->nbshadow, &data, sizeof(zu_tbaseshadow), n, kBaseChunckSource, __LINE__))
            return false;
        level->ptrshadow = static_cast<zu_tbaseshadow*>(data);
    }
    int32_t scan = kInt;
    char text[ZU_FILECHUNCK_STRINGSIZE];
    for (int32_t i = 0; i < n; ++i) {
        zu_tbaseshadow& s = level->ptrshadow[i];
        s.render = 2;
        s.object = -1;
        s.precision = 0.0f;
        int32_t body = 0;
        const struct {
            const char* tag;
            char* out;
        } names[] = {{"SECT", s.sectorname}, {"SOBJ", s.objectname}, {"MATE", s.materialname}};
        for (const auto& name : names)
            if (part(name.tag, scan, &body)) {
                if (!readname(text, body, name.tag, "SHAD")) return false;
                zu_str_copy(name.out, text);
                endpart(&scan);
            }
        if (part("REND", scan, &body)) {
            if (!readints(&s.render, 1, body, "REND", "SHAD")) return false;
            endpart(&scan);
        }
        if (part("SPOS", scan, &body)) {
            if (!readfloats(s.pos, 3, body, "SPOS", "SHAD")) return false;
            endpart(&scan);
        }
        if (part("SANG", scan, &body)) {
            if (!readints(s.ang, 3, body, "SANG", "SHAD")) return false;
            endpart(&scan);
        }
        if (part("COLO", scan, &body)) {
            if (!readints(s.color, 4, body, "COLO", "SHAD")) return false;
            endpart(&scan);
        }
        const char* distance = version >= ZU_BASE_VERSIONPACKEDNAME ? "DLOD" : "ZLIM";
        if (part(distance, scan, &body)) {
            if (!readfloats(&s.distance, 1, body, distance, "SHAD")) return false;
            endpart(&scan);
        }
    }
    close();
    return true;
}

// ---- bundles

bool base_chunck_reader::readbundle(zu_tbasebundle* bundle, int32_t* scan)
{
    int32_t body = 0;
    char text[ZU_FILECHUNCK_STRINGSIZE];
    if (part("NAME", *scan, &body)) {
        int64_t left = body;
        if (!readpacked(text, &left, "NAME", "BUND")) return false;
        copybounded(bundle->name, sizeof bundle->name, text);
        if (!readpacked(text, &left, "NAME", "BUND")) return false;
        copybounded(bundle->type, sizeof bundle->type, text);
        endpart(scan);
    }
    if (part("SIZE", *scan, &body)) {
        if (!readints(&bundle->size, 1, body, "SIZE", "BUND")) return false;
        if (bundle->size < 0) return damaged("SIZE", "BUND");
        endpart(scan);
    }
    if (part("CRUN", *scan, &body)) {
        int32_t v[2];
        if (!readints(v, 2, body, "CRUN", "BUND")) return false;
        if (v[0] < 0 || v[0] > kMaxMethod || (v[0] != 0 && v[1] <= 0)) return damaged("CRUN", "BUND");
        bundle->crunch = v[0];
        bundle->crunchsize = v[0] ? v[1] : 0;
        endpart(scan);
    }
    if (bundle->size == 0) {
        bundle->crunch = 0;
        bundle->crunchsize = 0;
    }
    const int32_t stored = bundle->crunch ? bundle->crunchsize : bundle->size;
    if (stored == 0) {
        // An empty bundle may still carry its (empty) DATA part.
        if (part("DATA", *scan, &body)) endpart(scan);
        return true;
    }
    if (!part("DATA", *scan, &body)) return damaged("DATA", "BUND");
    if (stored > body) return damaged("DATA", "BUND");
    if (!canalloc(stored)) return false;
    bundle->data = zu_mem_allocdebug(uint32_t(stored), kBaseChunckSource, __LINE__);
    if (!bundle->data) return false;
    zu_filechunck_read(file, bundle->data, stored);
    endpart(scan);
    if (bundle->crunch == 0) return true;
    // The packed block must give exactly its size.
    if (!canalloc(bundle->size)) return false;
    auto* check = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(bundle->size), kBaseChunckSource, __LINE__));
    if (!check) return false;
    const auto* source = static_cast<const uint8_t*>(bundle->data);
    uint8_t* destination = check;
    const int32_t result =
        zu_crunch_unpack(&source, &destination, bundle->size, bundle->crunch, bundle->crunchsize);
    const bool whole = result == 0 && destination - check == bundle->size;
    zu_mem_deallocdebug(check, kBaseChunckSource, __LINE__);
    if (!whole) return damaged("DATA", "BUND");
    return true;
}

bool base_chunck_reader::readbundles()
{
    int32_t n = 0;
    const int32_t found = table("BUND", &n, sizeof(zu_tbasebundle));
    if (found <= 0) return found == 0;
    if (n > 0) {
        level->bundle = zu_xarray_newarraydebug(sizeof(zu_tbasebundle), kBaseChunckSource, __LINE__);
        if (!level->bundle) return false;
    }
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        auto* bundle =
            static_cast<zu_tbasebundle*>(zu_xarray_insertcellenddebug(level->bundle, kBaseChunckSource, __LINE__));
        if (!bundle) return false;
        if (!readbundle(bundle, &scan)) return false;
    }
    close();
    return true;
}

// ---- bitmaps, paths, graphs, event boxes

bool base_chunck_reader::readbitmaps()
{
    int32_t n = 0;
    const int32_t found = table("BITM", &n, sizeof(zu_tmaterial3d));
    if (found <= 0) return found == 0;
    if (n > 0) {
        if (!canalloc(int64_t(n) * int64_t(sizeof(zu_tmaterial3d*)))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&level->nbbitmap, &data, sizeof(zu_tmaterial3d*), n, kBaseChunckSource, __LINE__))
            return false;
        level->ptrbitmap = static_cast<zu_tmaterial3d**>(data);
    }
    const bool material = version >= ZU_BASE_VERSIONMATERIAL;
    const char* tag = material ? "MATE" : "BMPK";
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = 0;
        const int32_t end = itemend(tag, scan, &at);
        if (end < 0) return damaged(tag, "BITM");
        zu_tmaterial3d* m = nullptr;
        if (material) {
            m = zu_material3d_loadchunck(file, limit, at);
        } else if (zu_tbitmap* bitmap = zu_bitmap_loadchunck(file, limit, at)) {
            m = zu_material3d_new();
            if (m) zu_material3d_setbitmap(m, bitmap);
            else zu_bitmap_free(bitmap);
        }
        if (!m) return false;
        level->ptrbitmap[i] = m;
        zu_world3d_insertmaterial3d(world, m);
        scan = end;
    }
    close();
    return true;
}

bool base_chunck_reader::readpaths()
{
    int32_t n = 0;
    const int32_t found = table("PT3D", &n, sizeof(zu_tpath));
    if (found <= 0) return found == 0;
    if (n > 0) {
        if (!canalloc(int64_t(n) * int64_t(sizeof(zu_tpath*)))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&level->nbpath, &data, sizeof(zu_tpath*), n, kBaseChunckSource, __LINE__))
            return false;
        level->ptrpath = static_cast<zu_tpath**>(data);
    }
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = 0;
        const int32_t end = itemend("PT3D", scan, &at);
        if (end < 0) return damaged("PT3D", "PT3D");
        if (!(level->ptrpath[i] = zu_path_loadchunck(file, limit, at))) return false;
        scan = end;
    }
    close();
    return true;
}

bool base_chunck_reader::readpathfinds()
{
    int32_t n = 0;
    const int32_t found = table("PATH", &n, sizeof(zu_tpathfind));
    if (found <= 0) return found == 0;
    if (n > 0) {
        if (!canalloc(int64_t(n) * int64_t(sizeof(zu_tpathfind*)))) return false;
        void* data = nullptr;
        if (!zu_array_createdebug(&level->nbpathfind, &data, sizeof(zu_tpathfind*), n, kBaseChunckSource, __LINE__))
            return false;
        level->ptrpathfind = static_cast<zu_tpathfind**>(data);
    }
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = 0;
        const int32_t end = itemend("PATH", scan, &at);
        if (end < 0) return damaged("PATH", "PATH");
        if (!(level->ptrpathfind[i] = zu_pathfind_loadchunck(file, limit, at))) return false;
        scan = end;
    }
    close();
    return true;
}

bool base_chunck_reader::readeventboxes()
{
    int32_t n = 0;
    const int32_t found = table("EVTB", &n, sizeof(zu_teventbox));
    if (found <= 0) return found == 0;
    // The list is made whenever the table is there, even empty.
    level->eventbox = zu_xarray_newarraydebug(sizeof(zu_teventbox*), kBaseChunckSource, __LINE__);
    if (!level->eventbox) return false;
    int32_t scan = kInt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = 0;
        const int32_t end = itemend("EVTB", scan, &at);
        if (end < 0) return damaged("EVTB", "EVTB");
        zu_teventbox* box = zu_eventbox_loadchunck(file, limit, at);
        if (!box) return false;
        auto* cell =
            static_cast<zu_teventbox**>(zu_xarray_insertcellenddebug(level->eventbox, kBaseChunckSource, __LINE__));
        if (!cell) {
            zu_eventbox_free(box);
            return false;
        }
        *cell = box;
        scan = end;
    }
    close();
    return true;
}

bool base_chunck_reader::readcode()
{
    int32_t body = 0;
    if (open("KOSX", 0, &body) < 0) return true;
    const int32_t size = body >= kInt ? readint() : -1;
    if (size < 0 || size > body - kInt) return damaged("KOSX", "BASE");
    if (size > 0) {
        if (!canalloc(size)) return false;
        level->koz = zu_mem_allocdebug(uint32_t(size), kBaseChunckSource, __LINE__);
        if (!level->koz) return false;
        level->kozsize = size;
        zu_filechunck_read(file, level->koz, size);
    }
    close();
    return true;
}

int32_t base_chunck_reader::read(int32_t offset)
{
    zu_sys_setprogressbarsequence(1);
    zu_sys_launchprogressbar("Loading base...");
    heap.select(kHeapLevel);
    int32_t body = 0;
    int32_t start = open("BASE", offset, &body);
    if (start < 0) start = open("GAME", offset, &body);
    if (start < 0) {
        zu_report_chunknotfound(kBaseChunckLoader, "BASE");
        return -1;
    }
    children.build(file, start + ZU_FILECHUNCK_HEADER, start + ZU_FILECHUNCK_HEADER + body, 0);
    if (open("VERS", 0, &body) >= 0) {
        if (body < kInt) {
            damaged("VERS", "BASE");
            return fail();
        }
        version = readint();
        close();
    } else {
        version = ZU_BASE_VERSIONOLD;
        warning("zu_base_loadchunck() warning: obsolete version found, resave file!");
    }
    level = static_cast<zu_tbase*>(zu_mem_clearallocdebug(sizeof(zu_tbase), kBaseChunckSource, __LINE__));
    if (!level) return fail();
    level->world = world;
    zu_world3d_setuserptr(world, level);
    if (open("NAME", 0, &body) >= 0) {
        char text[ZU_FILECHUNCK_STRINGSIZE];
        if (!readname(text, body, "NAME", "BASE")) return fail();
        zu_str_copy(level->name, text);
        close();
    }
    int32_t scan = 0;
    bool old = false;
    level->field = readfield(&scan, &old);

    zu_sys_launchprogressbar("Loading base models...");
    if (!readmodels()) return fail();
    zu_sys_setprogressbarsequence(2);
    zu_sys_launchprogressbar("Loading base actors...");
    // The old tags are tried only while none before them is there.
    int32_t actors = 0;
    for (const char* tag : {"ACTR", "CHRT", "CTUR"}) {
        actors = readactors(tag, true);
        if (actors < 0) return fail();
        if (actors > 0) break;
    }
    if (version < ZU_BASE_VERSIONMODELCHUNK && readactors("ITEM", false) < 0) return fail();
    zu_sys_launchprogressbar("Loading base lights...");
    if (!readlights()) return fail();
    zu_sys_launchprogressbar("Loading base shadows...");
    if (!readshadows()) return fail();
    zu_sys_launchprogressbar("Loading base bundles...");
    if (!readbundles()) return fail();
    zu_sys_launchprogressbar("Loading base bitmaps...");
    if (!readbitmaps()) return fail();
    zu_sys_launchprogressbar("Loading base paths...");
    if (!readpaths()) return fail();
    zu_sys_launchprogressbar("Loading base pathfinds...");
    if (!readpathfinds()) return fail();
    zu_sys_launchprogressbar("Loading base eventboxes...");
    if (!readeventboxes()) return fail();
    zu_sys_launchprogressbar("Loading base Kos classes...");
    if (!readcode()) return fail();
    close();
    level = nullptr;
    return 0;
}

// ----------------------------------------------------------------- writer

void writepacked(int32_t file, const char* tag, const char* text)
{
    zu_filechunck_openwrite(file, tag);
    zu_filechunck_writepackedstring(file, text);
    zu_filechunck_close(file);
}

void base_chunck_writeints(int32_t file, const char* tag, const int32_t* values, int32_t n)
{
    zu_filechunck_openwrite(file, tag);
    for (int32_t i = 0; i < n; ++i) zu_filechunck_writeint(file, values[i]);
    zu_filechunck_close(file);
}

void base_chunck_writefloats(int32_t file, const char* tag, const float* values, int32_t n)
{
    zu_filechunck_openwrite(file, tag);
    for (int32_t i = 0; i < n; ++i) zu_filechunck_writefloat(file, values[i]);
    zu_filechunck_close(file);
}

bool haslevelmodel(zu_tbase* level, zu_tactor* actor)
{
    return actor && actor->modelindex >= 0 && actor->modelindex < level->nbmodel;
}

void writeactors(zu_tbase* level, int32_t file)
{
    zu_filechunck_openwrite(file, "ACTR");
    int32_t n = 0;
    for (int32_t i = 0; i < level->nbactor; ++i) n += haslevelmodel(level, level->ptractor[i]) ? 1 : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* a = level->ptractor[i];
        if (!haslevelmodel(level, a)) continue;
        writepacked(file, "NAME", a->name);
        writepacked(file, "CLAS", a->classname);
        base_chunck_writeints(file, "MDEL", &a->modelindex, 1);
        base_chunck_writefloats(file, "POS_", a->firstpos, 3);
        base_chunck_writeints(file, "ANG_", a->firstang, 3);
        base_chunck_writefloats(file, "BSIZ", a->boundingsize, 4);
        zu_field_savechunck(a->field, file);
    }
    zu_filechunck_close(file);
}

void writeshadows(zu_tbase* level, int32_t file)
{
    zu_filechunck_openwrite(file, "SHAD");
    const int32_t n = level->ptrshadow ? level->nbshadow : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < n; ++i) {
        const zu_tbaseshadow& s = level->ptrshadow[i];
        writepacked(file, "SECT", s.sectorname);
        writepacked(file, "SOBJ", s.objectname);
        writepacked(file, "MATE", s.materialname);
        base_chunck_writeints(file, "REND", &s.render, 1);
        base_chunck_writefloats(file, "SPOS", s.pos, 3);
        base_chunck_writeints(file, "SANG", s.ang, 3);
        base_chunck_writeints(file, "COLO", s.color, 4);
        base_chunck_writefloats(file, "DLOD", &s.distance, 1);
    }
    zu_filechunck_close(file);
}

void writebundles(zu_tbase* level, int32_t file)
{
    zu_filechunck_openwrite(file, "BUND");
    const int32_t n = level->bundle ? zu_xarray_getnbcell(level->bundle) : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t i = 0; i < n; ++i) {
        const auto* b = static_cast<const zu_tbasebundle*>(zu_xarray_getcell(level->bundle, i, 0));
        zu_filechunck_openwrite(file, "NAME");
        zu_filechunck_writepackedstring(file, b->name);
        zu_filechunck_writepackedstring(file, b->type);
        zu_filechunck_close(file);
        base_chunck_writeints(file, "SIZE", &b->size, 1);
        const int32_t crun[2] = {b->crunch, b->crunch ? b->crunchsize : 0};
        base_chunck_writeints(file, "CRUN", crun, 2);
        zu_filechunck_openwrite(file, "DATA");
        const int32_t stored = b->crunch ? b->crunchsize : b->size;
        if (b->data && stored > 0) zu_filechunck_write(file, b->data, stored);
        zu_filechunck_close(file);
    }
    zu_filechunck_close(file);
}

}  // namespace

int32_t zu_base_loadchunck(zu_tworld3d* world, int32_t file, int32_t limit, int32_t offset)
{
    if (!world) return -1;
    base_chunck_reader in(world, file, limit);
    return in.read(offset);
}

int32_t zu_base_savechunck(zu_tworld3d* world, int32_t file)
{
    auto* level = static_cast<zu_tbase*>(zu_world3d_getuserptr(world));
    if (!level) return 0;
    zu_base_assertnotinstalled(level, kBaseChunckSource, __LINE__);  // the write goes on
    zu_base_check(level);
    zu_filechunck_openwrite(file, "BASE");
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    writepacked(file, "NAME", level->name);
    zu_field_savechunck(level->field, file);
    zu_filechunck_openwrite(file, "MDEL");
    const int32_t nbmodel = level->ptrmodel ? level->nbmodel : 0;
    zu_filechunck_writeint(file, nbmodel);
    for (int32_t i = 0; i < nbmodel; ++i) zu_model_savechunck(level->ptrmodel[i], file);
    zu_filechunck_close(file);
    writeactors(level, file);
    zu_filechunck_openwrite(file, "LIGH");
    const int32_t nblight = level->ptrlight ? level->nblight : 0;
    zu_filechunck_writeint(file, nblight);
    for (int32_t i = 0; i < nblight; ++i) zu_light_savechunck(level->ptrlight[i], file);
    zu_filechunck_close(file);
    writeshadows(level, file);
    writebundles(level, file);
    zu_filechunck_openwrite(file, "BITM");
    const int32_t nbbitmap = level->ptrbitmap ? level->nbbitmap : 0;
    zu_filechunck_writeint(file, nbbitmap);
    for (int32_t i = 0; i < nbbitmap; ++i) zu_material3d_savechunck(level->ptrbitmap[i], file);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "PT3D");
    const int32_t nbpath = level->ptrpath ? level->nbpath : 0;
    zu_filechunck_writeint(file, nbpath);
    for (int32_t i = 0; i < nbpath; ++i) zu_path_savechunck(level->ptrpath[i], file);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "PATH");
    const int32_t nbpathfind = level->ptrpathfind ? level->nbpathfind : 0;
    zu_filechunck_writeint(file, nbpathfind);
    for (int32_t i = 0; i < nbpathfind; ++i) zu_pathfind_savechunck(level->ptrpathfind[i], file);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "EVTB");
    const int32_t nbbox = level->eventbox ? zu_xarray_getnbcell(level->eventbox) : 0;
    zu_filechunck_writeint(file, nbbox);
    for (int32_t i = 0; i < nbbox; ++i)
        zu_eventbox_savechunck(static_cast<zu_teventbox*>(zu_xarray_getcellvoid(level->eventbox, i, 0)), file);
    zu_filechunck_close(file);
    if (level->koz && level->kozsize > 0) {
        zu_filechunck_openwrite(file, "KOSX");
        zu_filechunck_writeint(file, level->kozsize);
        zu_filechunck_write(file, level->koz, level->kozsize);
        zu_filechunck_close(file);
    }
    return zu_filechunck_close(file);
}

zu_tbase* zu_base_load(const char* name)
{
    if (!name) return nullptr;
    // The file is opened (and a file of the drive read whole) before the
    // level's heap is chosen: only the level's records go there.
    int32_t size = 0;
    const int32_t file = zu_file_openreadheld(name, &size, ZU_WORLD3D_HELDLOAD);
    if (file < 0) return nullptr;
    zu_tworld3d* world = nullptr;
    {
        heapscope heap;
        heap.select(kHeapLevel);
        world = zu_world3d_loadopen(file, size, name, zu_base_loadchunck);
    }
    zu_file_closeheld(file);
    if (!world) return nullptr;
    auto* level = static_cast<zu_tbase*>(zu_world3d_getuserptr(world));
    if (!level) {
        zu_world3d_free(world);
        return nullptr;
    }
    return level;
}

void zu_base_save(zu_tbase* level, const char* name)
{
    if (!level || !level->world || !name) return;
    zu_base_assertnotinstalled(level, kBaseChunckSource, __LINE__);  // the save goes on
    zu_world3d_setuserptr(level->world, level);
    zu_world3d_save(level->world, name, zu_base_savechunck);
}
