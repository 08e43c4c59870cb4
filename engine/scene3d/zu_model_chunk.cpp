// Models: the MDEL chunk, loading and saving by file name (see zu_model.h).
//
// MDEL holds VERS, NAME (packed string), FLAG, DYNL (dynamic light type),
// CYLD (radius, height, mass), SKIN (empty for a model without skin), GANI
// (group count; per group the name, the entry count and the entries) and
// FIEL (the property field, empty when none).
//
// Decisions of this module:
// - The group and entry counts are checked against the bytes GANI holds
//   before anything is allocated. A count that does not fit, or a SKIN chunk
//   the skin reader refuses, is damage: "zu_model_loadchunk() error: [<tag>]
//   damaged in [MDEL]!" (or "not loaded" for SKIN); the model is freed and
//   taken out of the level's table again, and every chunk opened is closed.
// - Entries are checked against the skin's animation rows as they are read:
//   an entry outside 0 .. row count - 1 is dropped, and so is a group left
//   without entries (a model without skin keeps no group).
// - The mass is clamped to 0..255 as zu_model_setmass does.
// - The skin's scenes are registered with the level's world only once the
//   model has been read, so that a refused model leaves the world as it was.
// - An empty FIEL chunk (what the writer stores for no field) reads as no
//   field; a damaged one leaves the model without field (the field reader
//   prints its line).
// - Saves by file name write through the file layer's replace mode: the old
//   file stays until the new one is complete.
#include <climits>
#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_baseimports.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_report.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kModelChunkSource = "zu_model";
constexpr const char* kModelChunkLoader = "zu_model_loadchunk";
// The level's reader, whose texts the missing NAME and GANI lines keep.
constexpr const char* kLevelLoader = "zu_base_loadchunk";
constexpr int32_t kModelChunkInt = 4;
constexpr int32_t kModelChunkPackedMin = 4;  // the two sizes of a packed string

void freegroups(zu_tmodel* model)
{
    for (int32_t g = 0; g < model->nbgroupanim; ++g)
        zu_array_freedebug(&model->groupanim[g].nbanim, reinterpret_cast<void**>(&model->groupanim[g].anim),
                           kModelChunkSource, __LINE__);
    zu_array_freedebug(&model->nbgroupanim, reinterpret_cast<void**>(&model->groupanim), kModelChunkSource, __LINE__);
}

class model_chunk_reader : zu_tchunkcursor {
public:
    model_chunk_reader(zu_tbase* level, int32_t file, int32_t limit) : zu_tchunkcursor(file, limit), level(level) {}
    ~model_chunk_reader() { dropgroups(); }
    zu_tmodel* read(int32_t start);

private:
    zu_tbase* level;
    int32_t version = 0;
    zu_tmodel* model = nullptr;
    bool inserted = false;
    std::vector<zu_tmodelgroupanim> groups;  // read and kept, entries owned

    bool damaged(const char* tag)
    {
        zu_report_chunkdamaged(kModelChunkLoader, tag, "MDEL");
        return false;
    }
    void dropgroups()
    {
        for (zu_tmodelgroupanim& g : groups)
            zu_array_freedebug(&g.nbanim, reinterpret_cast<void**>(&g.anim), kModelChunkSource, __LINE__);
        groups.clear();
    }
    zu_tmodel* fail()
    {
        while (opened > 0) close();
        dropgroups();
        if (model) {
            freegroups(model);
            // The skin's scenes are not registered yet: they are its own.
            if (model->skin) {
                model->skin->ref = 0;
                zu_skin_free(nullptr, model->skin);
                model->skin = nullptr;
            }
            if (inserted) zu_baseimports_removemodel(level, model);
            model->ref = 0;
            zu_model_free(model, zu_baseimports_getworld(level));
            model = nullptr;
        }
        return nullptr;
    }
    bool readname(char* text);
    bool readstring(char* text, int64_t* left, const char* tag);
    void readvalues();
    bool readskin();
    bool readgroups(int32_t body);
};

// A name as the version stores it: a fixed 512-byte field, or a packed string.
bool model_chunk_reader::readstring(char* text, int64_t* left, const char* tag)
{
    if (version < ZU_MODEL_VERSIONPACKEDNAME) {
        if (*left < ZU_FILECHUNCK_STRINGSIZE) return damaged(tag);
        zu_filechunck_readstring(file, text);
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
        *left -= ZU_FILECHUNCK_STRINGSIZE;
        return true;
    }
    if (*left < kModelChunkPackedMin) return damaged(tag);
    const int32_t used = zu_filechunck_readpackedstring(file, text);
    if (used > *left) return damaged(tag);
    *left -= used;
    return true;
}

bool model_chunk_reader::readname(char* text)
{
    int32_t body = 0;
    if (open("NAME", 0, &body) < 0) {
        zu_report_chunknotfound(kLevelLoader, "NAME", "MDEL");
        zu_winbox_consol(-1, -1);
        return false;
    }
    if (version < ZU_MODEL_VERSIONPACKEDNAME) {
        const int32_t n = body < ZU_FILECHUNCK_STRINGSIZE ? body : ZU_FILECHUNCK_STRINGSIZE;
        if (n > 0) zu_filechunck_read(file, text, n);
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
    } else if (body > 0) {
        int64_t left = body;
        if (!readstring(text, &left, "NAME")) return false;
    }
    close();
    return true;
}

void model_chunk_reader::readvalues()
{
    int32_t body = 0;
    if (open("FLAG", 0, &body) >= 0) {
        if (body >= kModelChunkInt) model->flag = uint32_t(readint());
        close();
    }
    if (open("DYNL", 0, &body) >= 0) {
        if (body >= kModelChunkInt) model->dynamiclighttype = readint();
        close();
    }
    if (open("CYLD", 0, &body) >= 0) {
        if (body >= kModelChunkInt) zu_filechunck_readfloat(file, &model->colradius);
        if (body >= 2 * kModelChunkInt) zu_filechunck_readfloat(file, &model->colheight);
        if (version >= ZU_MODEL_VERSIONMASS && body >= 3 * kModelChunkInt) zu_model_setmass(model, readint());
        close();
    }
}

// Without a world the skin is not read (its scenes would have no world).
bool model_chunk_reader::readskin()
{
    if (!zu_baseimports_getworld(level)) return true;
    int32_t refused = 0;
    model->skin = zu_skin_readchunck(file, limit, 0, &refused);
    if (!refused) return true;
    zu_report_chunknotloaded(kModelChunkLoader, "SKIN", "MDEL");
    return false;
}

bool model_chunk_reader::readgroups(int32_t body)
{
    int64_t left = int64_t(body) - kModelChunkInt;
    const int32_t n = body >= kModelChunkInt ? readint() : 0;
    const int64_t row =
        (version < ZU_MODEL_VERSIONPACKEDNAME ? ZU_FILECHUNCK_STRINGSIZE : kModelChunkPackedMin) + kModelChunkInt;
    if (left < 0 || n < 0 || int64_t(n) * row > left) return damaged("GANI");
    const int32_t nbanim = zu_skin_getnbanim(model->skin);
    std::vector<int32_t> entries;
    for (int32_t g = 0; g < n; ++g) {
        zu_tmodelgroupanim group{};
        if (!readstring(group.name, &left, "GANI")) return false;
        if (left < kModelChunkInt) return damaged("GANI");
        left -= kModelChunkInt;
        const int32_t m = readint();
        if (m < 0 || int64_t(m) * kModelChunkInt > left) return damaged("GANI");
        left -= int64_t(m) * kModelChunkInt;
        entries.clear();
        for (int32_t k = 0; k < m; ++k) {
            const int32_t anim = readint();
            if (anim >= 0 && anim < nbanim) entries.push_back(anim);
        }
        // Choosing from an empty group would divide by zero.
        if (entries.empty()) continue;
        if (!zu_array_copydebug(&group.nbanim, reinterpret_cast<void**>(&group.anim), kModelChunkInt,
                                int32_t(entries.size()), entries.data(), kModelChunkSource, __LINE__))
            return false;
        groups.push_back(group);
    }
    if (groups.empty()) return true;
    const int64_t bytes = int64_t(groups.size()) * int64_t(sizeof(zu_tmodelgroupanim));
    if (bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes)))
        return zu_report_toolarge(false, kModelChunkLoader, bytes);
    if (!zu_array_copydebug(&model->nbgroupanim, reinterpret_cast<void**>(&model->groupanim),
                            int32_t(sizeof(zu_tmodelgroupanim)), int32_t(groups.size()), groups.data(),
                            kModelChunkSource, __LINE__))
        return false;
    groups.clear();  // the model's rows own the entries now
    return true;
}

zu_tmodel* model_chunk_reader::read(int32_t start)
{
    if (!level) return nullptr;
    if (zu_baseimports_getflag(level) & ZU_BASE_INSTALLED)
        zu_sys_assert("Error, base is allready installed!", kModelChunkSource, __LINE__);
    if (open("MDEL", start) < 0) return zu_report_chunknotfound(nullptr, kModelChunkLoader, "MDEL");
    int32_t body = 0;
    if (open("VERS", 0, &body) >= 0) {
        if (body >= kModelChunkInt) version = readint();
        close();
    }
    char name[ZU_FILECHUNCK_STRINGSIZE];
    std::memset(name, 0, sizeof name);
    if (!readname(name)) return fail();
    model = zu_model_new();
    if (!model) return fail();
    inserted = zu_baseimports_insertmodel(level, model) != 0;
    zu_model_setname(model, name);
    readvalues();
    if (!readskin()) return fail();
    if (open("GANI", 0, &body) < 0) {
        zu_report_chunknotfound(kLevelLoader, "GANI", "MDEL");
        zu_winbox_consol(-1, -1);
        return fail();
    }
    if (!readgroups(body)) return fail();
    close();
    if (open("FIEL", 0, &body) >= 0) {
        close();
        if (body > 0) model->field = zu_field_loadchunck(file, limit, 0);
    }
    close();
    zu_skin_registerscn3d(zu_baseimports_getworld(level), model->skin);
    zu_tmodel* out = model;
    model = nullptr;
    return out;
}

}  // namespace

zu_tmodel* zu_model_loadchunck(zu_tbase* level, int32_t file, int32_t limit, int32_t start)
{
    model_chunk_reader in(level, file, limit);
    return in.read(start);
}

zu_tmodel* zu_model_load(zu_tbase* level, const char* name)
{
    if (!level || !name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    zu_tmodel* model = zu_model_loadchunck(level, file, size, 0);
    zu_file_close(file);
    return model;
}

int32_t zu_model_savechunck(zu_tmodel* model, int32_t file)
{
    if (!model) return 0;
    zu_filechunck_openwrite(file, "MDEL");
    zu_filechunck_openwrite(file, "VERS");
    zu_filechunck_writeint(file, zu_version::kNumber);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, model->name);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "FLAG");
    zu_filechunck_writeint(file, int32_t(model->flag));
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "DYNL");
    zu_filechunck_writeint(file, model->dynamiclighttype);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "CYLD");
    zu_filechunck_writefloat(file, model->colradius);
    zu_filechunck_writefloat(file, model->colheight);
    zu_filechunck_writeint(file, model->mass);
    zu_filechunck_close(file);
    zu_skin_savechunck(model->skin, file);
    zu_filechunck_openwrite(file, "GANI");
    const int32_t n = model->groupanim ? model->nbgroupanim : 0;
    zu_filechunck_writeint(file, n);
    for (int32_t g = 0; g < n; ++g) {
        const zu_tmodelgroupanim& group = model->groupanim[g];
        const int32_t m = group.anim ? group.nbanim : 0;
        zu_filechunck_writepackedstring(file, group.name);
        zu_filechunck_writeint(file, m);
        for (int32_t k = 0; k < m; ++k) zu_filechunck_writeint(file, group.anim[k]);
    }
    zu_filechunck_close(file);
    zu_field_savechunck(model->field, file);
    zu_filechunck_close(file);
    return 0;
}

void zu_model_save(zu_tmodel* model, const char* name)
{
    if (!model || !name) return;
    // Written beside the old file and put in its place when complete.
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_model_savechunck(model, file);
    zu_file_close(file);
}
