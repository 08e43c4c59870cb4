// Level editor: the build of the project's script sources into the level's
// script pack, and the recompile propagation through includes.
//
// Decisions of this file:
// - A source already on the chain of includes being examined (an include
//   cycle) answers its present recompile bit instead of being examined again.
// - Every memory file the build installs (the sources by name and the
//   temporary ones) is removed before it returns, also after errors.
#include <cstring>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_wbtexteditor.h"

namespace {

// Like zu_baseed_getnamedbasic, but gives the index, because the callers need the record's flags.
// Records without a document are not found, so a valid result has a text to read.
int32_t build_find(const char* name)
{
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_ttexteditor* doc = ptr_tbaseed.basic[i].texteditor;
        if (doc && zu_str_cmpcase(zu_winbox_texteditorgetname(doc), name) == 0) return i;
    }
    return -1;
}

// Sets the recompile bit on a source when it is needed and returns it as 1 or 0. If A includes B
// and B includes C, a marked C marks B, and B then marks A. The chain holds only the path from the
// first source to this one.
int32_t build_dependency(int32_t index, std::vector<int32_t>& chain)
{
    zu_tbaseedbasic& b = ptr_tbaseed.basic[index];
    for (int32_t on : chain)
        if (on == index) return b.flag & ZU_BASEED_BASICRECOMPILE ? 1 : 0;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        const int32_t f = ptr_tbaseed.basic[i].flag;
        // One marked precompiled header source is enough to mark this source, with or without an
        // include line, since the compiled header is loaded for every source that is compiled.
        if ((f & ZU_BASEED_BASICPCH) && (f & ZU_BASEED_BASICRECOMPILE)) {
            b.flag |= ZU_BASEED_BASICRECOMPILE;
            break;
        }
    }
    chain.push_back(index);
    const int32_t lines = zu_winbox_texteditorgetnbline(b.texteditor);
    for (int32_t n = 0; n < lines; ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(ptr_tbaseed.basic[index].texteditor, &line, nullptr, nullptr, n);
        char word[512] = {}, target[512] = {};
        // Field 0 must be the word include and field 1 names the source; a negative result means
        // the field could not be read. Lines that do not fit are skipped.
        if (!line || zu_kos_getfield(word, line, 0) < 0 || zu_str_cmpcase(word, "include") != 0) continue;
        if (zu_kos_getfield(target, line, 1) < 0 || !target[0]) continue;
        const int32_t other = build_find(target);
        // The scan goes on even when this source is already marked, so that the sources it
        // includes get their own bits updated too. A target that is not a project source is
        // ignored.
        if (other >= 0 && build_dependency(other, chain))
            ptr_tbaseed.basic[index].flag |= ZU_BASEED_BASICRECOMPILE;
    }
    // Removed again so that a source included along two separate paths is examined on both and not
    // taken for a cycle.
    chain.pop_back();
    return ptr_tbaseed.basic[index].flag & ZU_BASEED_BASICRECOMPILE ? 1 : 0;
}

// A new temporary memory file's name.
std::string build_temp()
{
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_sys_getfiletmp(name);
    return name;
}

// Unlike build_temp, which only picks a name, this also creates the memory file, so the caller has
// to uninstall it.
std::string build_create()
{
    const std::string name = build_temp();
    zu_filememory_directcreate(name.c_str());
    return name;
}

// A copy of a memory file's bytes (null and 0 when it is empty).
void* build_copy(const std::string& name, int32_t* size)
{
    void* data = nullptr;
    int32_t length = 0;
    // The buffer belongs to the memory file, which the build uninstalls soon after; the copy is
    // what can stay in a record or a level.
    zu_filememory_getbuffer(name.c_str(), &data, &length);
    *size = 0;
    if (!data || length <= 0 || !zu_mem_canalloc(uint32_t(length))) return nullptr;
    void* copy = zu_mem_allocdebug(uint32_t(length), kBaseedSource, __LINE__);
    if (!copy) return nullptr;
    std::memcpy(copy, data, size_t(length));
    *size = length;
    return copy;
}

// The length starts at 0, so a memory file without content counts as empty.
int32_t build_size(const std::string& name)
{
    void* data = nullptr;
    int32_t length = 0;
    zu_filememory_getbuffer(name.c_str(), &data, &length);
    return length;
}

// The linker takes file names, so stored object code is installed under a temporary name just for
// this call.
void build_link(const std::string& target, const void* object, int32_t size)
{
    const std::string file = build_temp();
    zu_filememory_directinstall(file.c_str(), object, size);
    zu_kostools_linkkox(target.c_str(), file.c_str());
    zu_filememory_uninstall(file.c_str());
}

// Reads the error count kept by the kos tools, so an error in one stage also stops the later
// stages that test it.
bool build_errors() { return zu_kostools_getnberrorfound() != 0; }

}  // namespace

// A null or unknown name gives 0, the same as a source that needs no recompile. The call may set
// bits on the source and on those it includes.
int32_t zu_baseed_compilebasicdependency(const char* name)
{
    const int32_t index = name ? build_find(name) : -1;
    if (index < 0) return 0;
    std::vector<int32_t> chain;
    return build_dependency(index, chain);
}

// Runs in stages: import, dependency marking, headers, compiling and linking into t2, packing into
// t4. An error skips the later stages and leaves the level's present pack alone. A null level
// still compiles, but the pack is then dropped.
void zu_baseed_compilebasic(zu_tbase* level)
{
    zu_tbaseed& e = ptr_tbaseed;
    zu_kostools_print("");
    zu_kostools_print("Importing autosave basic...");
    // Must come before the imports, which open the sources' file names as they are stored.
    zu_baseed_projectgotoworkingdirectory();
    for (int32_t i = 0; i < e.nbbasic; ++i)
        if (e.basic[i].flag & ZU_BASEED_BASICAUTOSAVE) zu_baseed_basicimportone(i);

    // Every source as a memory file of its name, for the compiler's includes.
    std::vector<std::string> installed;
    for (int32_t i = 0; i < e.nbbasic; ++i) {
        zu_ttexteditor* doc = e.basic[i].texteditor;
        if (!doc) continue;
        const std::string name = zu_winbox_texteditorgetname(doc);
        // The imports above are complete by now, so a changed autosave file already carries its
        // bit and can mark the sources that include it.
        zu_baseed_compilebasicdependency(name.c_str());
        char* buffer = nullptr;
        int32_t size = 0;
        zu_winbox_texteditorconverttobuffer(doc, &buffer, &size);
        zu_winbox_texteditorcrunch(doc, 2);
        zu_filememory_directinstall(name.c_str(), buffer ? buffer : "", buffer ? size : 0);
        if (buffer) zu_mem_deallocdebug(buffer, kBaseedSource, __LINE__);
        installed.push_back(name);
    }

    zu_kostools_print("");
    zu_kostools_print("Precompiling headers...");
    zu_kostools_setflag(0);
    bool included = false;
    for (int32_t i = 0; i < e.nbbasic; ++i) {
        const zu_tbaseedbasic& b = e.basic[i];
        if (!(b.flag & ZU_BASEED_BASICPCH) || !b.texteditor) continue;
        // When a compiled header is kept from an earlier build, only marked header sources are
        // included; with none kept, all of them are.
        if (e.pchsize != 0 && !(b.flag & ZU_BASEED_BASICRECOMPILE)) continue;
        zu_kostools_includekos(zu_winbox_texteditorgetname(b.texteditor));
        included = true;
    }
    const std::string t1 = build_create();
    if (included) {
        if (e.pchdata) zu_mem_deallocdebug(e.pchdata, kBaseedSource, __LINE__);
        e.pchdata = nullptr;
        // The kept header is dropped before the new one is made. If nothing can be copied from t1,
        // the size stays 0 and the next build includes every header source again.
        e.pchsize = 0;
        zu_kostools_precompilegph(t1.c_str());
        int32_t size = 0;
        e.pchdata = build_copy(t1, &size);
        e.pchsize = size;
    } else if (e.pchsize > 0 && e.pchdata) {
        // No header source needed work, so the kept header is written into t1, and the compile
        // stage finds it there just like a fresh one.
        const int32_t file = zu_file_open(t1.c_str(), nullptr, ZU_FILE_WRITE);
        if (file >= 0) {
            zu_file_write(file, e.pchdata, e.pchsize);
            zu_file_close(file);
        }
    }
    // After an error the bits stay set, so the next build takes up the same header sources again.
    if (!build_errors())
        for (int32_t i = 0; i < e.nbbasic; ++i)
            if (e.basic[i].flag & ZU_BASEED_BASICPCH) e.basic[i].flag &= ~ZU_BASEED_BASICRECOMPILE;

    const std::string t2 = build_temp();
    // Only a name exists for t2 so far; this records whether the memory file was created and must
    // be removed on the error path.
    bool created2 = false;
    if (!build_errors()) {
        zu_kostools_print("");
        zu_kostools_print("Compiling basic...");
        const bool header = build_size(t1) > 0;
        zu_kostools_setflag(header ? 1 : 0);
        zu_filememory_directcreate(t2.c_str());
        created2 = true;
        const char* levelname = level ? zu_base_getname(level) : nullptr;
        for (int32_t i = 0; i < e.nbbasic; ++i) {
            zu_tbaseedbasic& b = e.basic[i];
            // An empty level name means the source goes into every level. With a null level only
            // those sources are built.
            const bool belongs = !b.level[0] || (levelname && zu_str_cmpcase(b.level, levelname) == 0);
            if (!belongs || !b.texteditor) continue;
            // A source with a kox name brings ready object code, so its text is not compiled; it
            // reaches the link through the else branch.
            const bool compiled = (b.flag & ZU_BASEED_BASICCOMPILE) && !b.koxname[0];
            // Compiles when marked or when no object code is kept yet. An unmarked source with
            // kept code is linked from that code instead.
            if (compiled && ((b.flag & ZU_BASEED_BASICRECOMPILE) || !b.object)) {
                if (header) {
                    zu_kostools_loadstandardprecompiledheader();
                    zu_kostools_includegph(t1.c_str());
                }
                zu_kostools_includekos(zu_winbox_texteditorgetname(b.texteditor));
                // Leaves the loop with this source's bit still set, as it is cleared only after a
                // successful compile; the next build tries it again.
                if (build_errors()) break;
                const std::string t3 = build_create();
                zu_kostools_compilekos(t3.c_str());
                if (build_errors()) {
                    zu_filememory_uninstall(t3.c_str());
                    break;
                }
                b.flag &= ~ZU_BASEED_BASICRECOMPILE;
                zu_kostools_linkkox(t2.c_str(), t3.c_str());
                int32_t size = 0;
                // The object code is copied out of t3 before it is uninstalled, so later builds
                // can link this source without compiling it.
                void* code = build_copy(t3, &size);
                if (b.object) zu_mem_deallocdebug(b.object, kBaseedSource, __LINE__);
                b.object = code;
                b.objectsize = size;
                zu_filememory_uninstall(t3.c_str());
            } else if (b.object && b.objectsize > 0) {
                build_link(t2, b.object, b.objectsize);
            }
        }
    }
    // Comes before the error test, so both ways out remove the installed sources.
    for (const std::string& name : installed) zu_filememory_uninstall(name.c_str());

    if (build_errors()) {
        if (created2) zu_filememory_uninstall(t2.c_str());
        zu_filememory_uninstall(t1.c_str());
        zu_kostools_print("Errors found.");
        return;
    }
    const std::string t4 = build_create();
    // The pack method is a global setting, so the present one is saved and put back right after
    // packing.
    const int32_t method = zu_sys_getpack();
    zu_sys_setpack(5);
    zu_kostools_packkoz(t4.c_str(), t2.c_str());
    zu_sys_setpack(method);
    zu_filememory_uninstall(t2.c_str());
    zu_filememory_uninstall(t1.c_str());
    if (level) {
        int32_t size = 0;
        void* pack = build_copy(t4, &size);
        zu_base_setkoz(level, 0, nullptr);  // the old pack is freed
        // If no pack could be copied, the level is left without one instead of keeping the old.
        // Otherwise the pack is handed to the level and is not freed here.
        if (pack) zu_base_setkoz(level, size, pack);
    }
    zu_filememory_uninstall(t4.c_str());
    for (int32_t i = 0; i < e.nbbasic; ++i) e.basic[i].flag &= ~ZU_BASEED_BASICRECOMPILE;
    zu_kostools_print("Operations done.");
}

void zu_baseed_recompileallbasic(zu_tbase* level)
{
    // Marks the header sources too, so the precompiled header is rebuilt along with the object
    // code instead of being reused.
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) ptr_tbaseed.basic[i].flag |= ZU_BASEED_BASICRECOMPILE;
    zu_baseed_compilebasic(level);
}
