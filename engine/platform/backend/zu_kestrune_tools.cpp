// Engine kernel: the interactive tools (load or run a script, pack or unpack
// a file, extract or attach an archive).
#include <cstdio>
#include <cstring>
#include <string>

#include "zu_crypt.h"
#include "zu_file.h"
#include "zu_filevirtual.h"
#include "zu_kestrune_internal.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

void refused(const char* name)
{
    const std::string line = std::string("zu_kestrune: refused to write \"") + (name ? name : "") +
                             "\": only a plain file name is written, inside the work folder";
    zu_winbox_printcolorconsol(line.c_str(), zu_color::kRed);
}

bool hasextension(const char* name, const char* extension)
{
    const char* dot = std::strrchr(name, '.');
    return dot && zu_str_samename(dot + 1, extension);
}

// The whole file in a new block of the general allocator: null when missing,
// empty or unreadable.
void* readwhole(const char* name, int32_t* size)
{
    *size = 0;
    int32_t n = 0;
    const int32_t handle = zu_file_openread(name, &n);
    if (handle < 0) return nullptr;
    void* data = zu_mem_allocdebug(uint32_t(n), "zu_kestrune", __LINE__);
    const bool good = data && zu_file_read(handle, data, n) == n;
    zu_file_close(handle);
    if (!good) {
        if (data) zu_mem_deallocdebug(data, "zu_kestrune", __LINE__);
        return nullptr;
    }
    *size = n;
    return data;
}

// Writes the bytes as a new file (the old one replaced when it is closed).
bool writewhole(const char* name, const void* data, int32_t size)
{
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return false;
    const bool good = size == 0 || zu_file_write(handle, data, size) == size;
    zu_file_close(handle);
    return good;
}

}  // namespace

int32_t zu_kestrune_safebasename(const char* name, char* out)
{
    out[0] = 0;
    if (!name || !name[0]) return 0;
    // A drive prefix, an absolute path or a ".." part leaves the work folder.
    if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return 0;
    const char* base = name;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            const size_t n = size_t(p - part);
            if (n == 2 && part[0] == '.' && part[1] == '.') return 0;
            if (*p == 0) break;
            part = p + 1;
            base = part;
        }
    }
    if (!base[0] || std::strcmp(base, ".") == 0 || std::strlen(base) >= 512) return 0;
    std::snprintf(out, 512, "%s", base);
    return 1;
}

zu_tkos* zu_kestrune_loadkos()
{
    char name[512] = {};
    if (!zu_kestrunedialog::file("Load Kos", "kos,kox,koz", name)) return nullptr;
    if (hasextension(name, "kos")) {
        // A missing source is passed over before the compiler, whose failure
        // opens the console.
        if (zu_file_getsize(name) == 0) return nullptr;
        zu_tkos* k = zu_kostools_compile(name);
        if (!k) zu_winbox_consol(-1, -1);
        return k;
    }
    zu_tkos* k = zu_kos_load(name);
    if (k) zu_kostools_ginstall(k);
    return k;
}

void zu_kestrune_runkos(const char* label, int32_t* d, float* f, void** a)
{
    char name[512] = {};
    if (!zu_kestrunedialog::file("Load Kos", "kos,kox,koz", name)) return;
    if (zu_file_getsize(name) == 0) return;
    zu_tkos* k = zu_kostools_loadkos(name);
    if (k) {
        zu_kestrune_runlabel(k, label ? label : "", d ? *d : 0, a ? *a : nullptr, f ? *f : 0.0f);
        if (d) *d = zu_kos_getvariabledresult();
        if (f) *f = zu_kos_getvariablefresult();
        if (a) *a = zu_kos_getvariablearesult();
        zu_kos_freelink(k);
        zu_winbox_printconsol("Operations done.");
    } else {
        zu_winbox_printconsol("Errors found!");
    }
    zu_winbox_consol(-1, -1);
}

void zu_kestrune_packfile()
{
    char source[512] = {}, target[512] = {}, password[512] = {};
    if (!zu_kestrunedialog::file("Select file to pack", "*", source)) return;
    if (!zu_kestrunedialog::file("Select target pack", "pak,*", target)) return;
    char targetname[512];
    if (!zu_kestrune_safebasename(target, targetname)) {
        refused(target);
        return;
    }
    std::vector<std::string> levels;
    for (int32_t i = 0; i <= 6; ++i) levels.push_back("Crunch level " + std::to_string(i));
    const int32_t level = zu_kestrunedialog::select("Select crunch level", levels);
    if (level < 0) return;
    int32_t size = 0;
    void* data = readwhole(source, &size);
    if (!data) return;
    if (!zu_kestrunedialog::password("Password", password)) {
        zu_mem_deallocdebug(data, "zu_kestrune", __LINE__);
        return;
    }
    const int32_t method = zu_kestrunedialog::select("Select crypt method", {"None", "Public key", "Private key"});
    if (method < 0) {
        zu_mem_deallocdebug(data, "zu_kestrune", __LINE__);
        return;
    }
    zu_packfile_save(targetname, source, data, level, size, password, method);
    zu_mem_deallocdebug(data, "zu_kestrune", __LINE__);
    if (method == 2) {
        // The key derived from the password is what a reader of the pack
        // needs, so it is shown; it deciphers the pack, so it goes to the
        // screen only, never to the log file. The password is never shown.
        std::string key(std::strlen(password) + 1, '\0');
        zu_crypt_generatepublickey(password, key.data(), method);
        std::string line = "Public key used: \"" + std::string(key.c_str()) + "\"";
        std::memset(key.data(), 0, key.size());
        zu_report_printdirect(line.c_str(), zu_color::kBlack);
        std::memset(line.data(), 0, line.size());
        zu_winbox_consol(-1, -1);
    }
    std::memset(password, 0, sizeof password);
}

void zu_kestrune_unpackfile()
{
    char source[512] = {}, password[512] = {};
    if (!zu_kestrunedialog::file("Select pack source", "pak,*", source)) return;
    if (!zu_kestrunedialog::password("Password", password)) return;
    char inner[512] = {};
    void* data = nullptr;
    int size = 0;
    zu_packfile_load(source, inner, &data, &size, password);
    std::memset(password, 0, sizeof password);
    if (!data) return;
    // The name comes from the pack: only its base name is written, in the
    // work folder.
    char name[512];
    if (zu_kestrune_safebasename(inner, name))
        writewhole(name, data, size);
    else
        refused(inner);
    zu_mem_deallocdebug(data, "zu_packfile", __LINE__);
}

void zu_kestrune_extractfilevirtual()
{
    char source[512] = {};
    if (!zu_kestrunedialog::file("Select resource", "dsk,dat,*", source)) return;
    // An archive attached to another file is found from its trailer; a plain
    // one starts at 0.
    zu_tfilevirtual* archive = hasextension(source, "dat") ? nullptr : zu_filevirtual_insert(source, -1);
    if (!archive) archive = zu_filevirtual_insert(source, 0);
    if (!archive) return;
    // Copies of the names: writing files does not change the list, but the
    // archive is unmounted at the end.
    std::vector<std::string> entries;
    for (int32_t i = 0; i < zu_filevirtual_getnbfile(archive); ++i)
        if (const char* entry = zu_filevirtual_getfilename(archive, i)) entries.push_back(entry);
    std::vector<std::pair<std::string, std::string>> copies;
    for (const std::string& entry : entries) {
        char name[512];
        if (!zu_kestrune_safebasename(entry.c_str(), name)) {
            refused(entry.c_str());
            continue;
        }
        int32_t size = 0;
        void* data = readwhole(entry.c_str(), &size);
        // Written after the archive is unmounted, so that the archive's own
        // entry does not answer for the new file's name.
        std::string bytes;
        if (data) {
            bytes.assign(static_cast<const char*>(data), size_t(size));
            zu_mem_deallocdebug(data, "zu_kestrune", __LINE__);
        }
        copies.emplace_back(name, bytes);
    }
    zu_filevirtual_delete(archive);
    for (const auto& [name, bytes] : copies) {
        const std::string line = "Extracting " + name;
        zu_winbox_printconsol(line.c_str());
        writewhole(name.c_str(), bytes.data(), int32_t(bytes.size()));
    }
}

void zu_kestrune_attachfilevirtual()
{
    char archive[512] = {}, target[512] = {};
    if (!zu_kestrunedialog::file("Select ressource", "dsk,dat", archive)) return;
    if (!zu_kestrunedialog::file("Select target", "*", target)) return;
    char name[512];
    if (!zu_kestrune_safebasename(target, name)) {
        refused(target);
        return;
    }
    zu_filevirtual_attach(archive, name);
}
