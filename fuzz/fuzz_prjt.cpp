// The level editor's project file reader on arbitrary files. A project that
// loads is written again and read back: the second reading must hold what
// the first one did. Damage must leave no project open and no chunk open.
#include <cstdlib>
#include <string>
#include <vector>

#include "zu_baseed.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_wbtexteditor.h"

namespace {

// Both names are files held in memory; the input and the rewritten project stay apart, so saving
// never touches what was loaded.
constexpr const char* kName = "fuzz.prj";
constexpr const char* kOut = "fuzz.out";

// The bytes are copied into a vector the caller owns, because the callers uninstall the file right
// afterwards. A null buffer gives an empty vector.
std::vector<uint8_t> bytesof(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    const auto* b = static_cast<const uint8_t*>(data);
    return b ? std::vector<uint8_t>(b, b + size) : std::vector<uint8_t>();
}

// What the open project holds, comparable.
std::string held()
{
    const zu_tbaseed* r = zu_baseed_getrecord();
    // The size is written even when the data is null, so a record of size 64 without data gives
    // "64:" and still differs from an empty one, "0:".
    std::string out = std::to_string(r->pchsize) + ":";
    out.append(static_cast<const char*>(r->pchdata ? r->pchdata : ""), size_t(r->pchdata ? r->pchsize : 0));
    // A field with no keys ("|field 0") stays distinct from no field at all. Keys follow in index
    // order, so a changed order counts as a difference too.
    out += r->projectfield ? "|field " + std::to_string(zu_field_getnbkey(r->projectfield)) : "|no field";
    if (r->projectfield)
        for (int32_t k = 0; k < zu_field_getnbkey(r->projectfield); ++k)
            out += std::string(";") + zu_field_getindexedkeyname(r->projectfield, k) + "=" +
                   zu_field_getindexedkeyvalue(r->projectfield, k);
    for (int32_t i = 0; i < r->nbbasic; ++i) {
        const zu_tbaseedbasic& b = r->basic[i];
        out += std::string("\n") + b.level + "|" + b.koxname + "|" + b.location + "|" + std::to_string(b.flag) + "|" +
               std::to_string(b.cursorline) + "," + std::to_string(b.cursorcolumn) + "|";
        if (b.texteditor) {
            out += zu_winbox_texteditorgetname(b.texteditor);
            // Each line gets a leading "/", so an empty line still shows; a null line reads the
            // same as an empty one.
            for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(b.texteditor); ++n) {
                char* line = nullptr;
                zu_winbox_texteditorgetline(b.texteditor, &line, nullptr, nullptr, n);
                out += std::string("/") + (line ? line : "");
            }
        }
        out += "|" + std::to_string(b.objectsize) + ":";
        // Appending by length keeps zero bytes inside the object, which a plain string append
        // would cut off.
        out.append(static_cast<const char*>(b.object ? b.object : ""), size_t(b.object ? b.objectsize : 0));
    }
    return out;
}

void check() { if (ptr_tfilechunck.stack != nullptr) std::abort(); }

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_baseed_install();
    zu_filememory_directinstall(kName, data, int32_t(size));
    // Nothing here branches on whether the load worked: a refused file goes through the same save
    // and second reading, with whatever the record then holds.
    zu_baseed_loadproject(nullptr, kName);
    check();
    const std::string first = held();
    zu_filememory_directcreate(kOut);
    zu_baseed_saveproject(kOut);
    // The first project goes before the second load, so that what is compared below comes from the
    // written file. The string in first is a copy and outlives it.
    zu_baseed_freeproject();
    zu_baseed_loadproject(nullptr, kOut);
    check();
    if (held() != first) std::abort();
    zu_baseed_freeproject();
    zu_filememory_uninstall(kOut);
    zu_filememory_uninstall(kName);
    zu_baseed_uninstall();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Projects written by the editor's own writer: empty, and one with a
    // field, a header image and two sources.
    zu_baseed_install();
    zu_filememory_directcreate(kOut);
    zu_baseed_saveproject(kOut);
    seeds.push_back(bytesof(kOut));
    // Removed so that the second seed starts from a newly created output file.
    zu_filememory_uninstall(kOut);
    // A reference to the live record, so nbbasic and basic read through it below follow each
    // insertion.
    zu_tbaseed& r = const_cast<zu_tbaseed&>(*zu_baseed_getrecord());
    r.projectfield = zu_field_new();
    zu_field_insertkey(r.projectfield, "level0", "levels/level01.bse", "string");
    r.pchsize = 64;
    r.pchdata = zu_mem_allocdebug(64, "fuzz", __LINE__);
    // The pattern 0, 1, 2, 0 starts with a zero byte, so a header image handled as text would come
    // back cut.
    for (int32_t i = 0; i < 64; ++i) static_cast<uint8_t*>(r.pchdata)[i] = uint8_t(i % 3);
    for (const char* name : {"basic/a.koh", "basic/a.kos"}) {
        zu_baseed_insertbasic();
        // The new entry is the last one, so it is looked up after the insertion and again on each
        // pass.
        zu_tbaseedbasic& b = r.basic[r.nbbasic - 1];
        zu_winbox_texteditorsetname(b.texteditor, name);
        zu_winbox_texteditorinsertline(b.texteditor, "class a", -1, -1, -1);
        b.flag = 5;
        b.level[0] = 'l';
        b.objectsize = 8;
        b.object = zu_mem_allocdebug(8, "fuzz", __LINE__);
        for (int32_t i = 0; i < 8; ++i) static_cast<uint8_t*>(b.object)[i] = uint8_t(i);
    }
    zu_filememory_directcreate(kOut);
    zu_baseed_saveproject(kOut);
    seeds.push_back(bytesof(kOut));
    zu_filememory_uninstall(kOut);
    zu_baseed_freeproject();
    zu_baseed_uninstall();
}
