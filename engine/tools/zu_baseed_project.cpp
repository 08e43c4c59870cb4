// Level editor: opening, saving, closing and freeing the project, its field
// and its working directory.
//
// The driver's current directory always reads "/", so the editor keeps the
// directory it last entered itself (from the top of the roots, "/" at the
// start) and takes that as "the current directory" wherever it needs one.
#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

// The directory the editor entered last, from the top of the roots.
std::string& project_entered()
{
    static std::string directory = "/";
    return directory;
}

// The name's directory parts joined onto the base directory: "." parts
// dropped, ".." going up one level and never above the top.
std::string project_joined(const std::string& base, const char* name)
{
    std::vector<std::string> parts;
    auto split = [&](const char* text) {
        std::string part;
        for (const char* p = text;; ++p) {
            if (*p == '/' || *p == '\\' || *p == 0) {
                if (part == "..") {
                    if (!parts.empty()) parts.pop_back();
                } else if (!part.empty() && part != ".") {
                    parts.push_back(part);
                }
                part.clear();
                if (*p == 0) break;
            } else {
                part += *p;
            }
        }
    };
    if (name[0] != '/' && name[0] != '\\') split(base.c_str());
    split(name);
    std::string out = "/";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// Saves with the read-only retry: a save that does not replace the file asks
// the request again on Ok and stops on Cancel.
template <class Save> void project_retried(const char* request, Save save)
{
    while (!save()) {
        if (zu_winbox_request(request, -1, -1) != 0) break;
    }
}

}  // namespace

int32_t zu_baseed_enterdirectory(const char* directory)
{
    if (!directory || !directory[0]) return -1;
    const std::string target = project_joined(project_entered(), directory);
    if (zu_driver_setcurrentdirectory(target.c_str()) != 0) return -1;
    project_entered() = target;
    return 0;
}

const char* zu_baseed_currentdirectory() { return project_entered().c_str(); }

void zu_baseed_resetdirectory() { project_entered() = "/"; }

void zu_baseed_freeprojectrecords()
{
    if (ptr_tbaseed.pchdata) zu_mem_deallocdebug(ptr_tbaseed.pchdata, kBaseedSource, __LINE__);
    ptr_tbaseed.pchdata = nullptr;
    ptr_tbaseed.pchsize = 0;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
        if (b.texteditor) zu_winbox_texteditorfree(b.texteditor);
        if (b.object) zu_mem_deallocdebug(b.object, kBaseedSource, __LINE__);
    }
    zu_array_freedebug(&ptr_tbaseed.nbbasic, reinterpret_cast<void**>(&ptr_tbaseed.basic), kBaseedSource, __LINE__);
    ptr_tbaseed.nbbasic = 0;
    ptr_tbaseed.basic = nullptr;
    if (ptr_tbaseed.projectfield) zu_field_free(ptr_tbaseed.projectfield);
    ptr_tbaseed.projectfield = nullptr;
}

void zu_baseed_wipepassword()
{
    volatile char* p = ptr_tbaseed.password;
    for (int32_t i = 0; i < ZU_BASEED_TEXTSIZE; ++i) p[i] = 0;
}

void zu_baseed_freeproject()
{
    zu_baseed_freeprojectrecords();
    zu_baseed_freehelpermodel();
    ptr_tbaseed.basefilename[0] = 0;
    zu_baseed_wipepassword();
    zu_baseed_freebase();
    ptr_tbaseed.workingdirectory[0] = 0;
    zu_material3d_setcachedtexturememory(0);
    zu_material3d_setcachedtexturedirectory("");
}

void zu_baseed_closeproject()
{
    if (ptr_tbaseed.projectfield && zu_winbox_request("Do you want to save your project and level?", -1, -1) == 0)
        zu_baseed_saveprojectfile();
    zu_baseed_freeproject();
}

void zu_baseed_projectgotoworkingdirectory()
{
    if (ptr_tbaseed.workingdirectory[0]) zu_baseed_enterdirectory(ptr_tbaseed.workingdirectory);
}

void zu_baseed_projectsetworkingdirectory(const char* directory)
{
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, directory);
}

const char* zu_baseed_projectgetworkingdirectory() { return ptr_tbaseed.workingdirectory; }

void zu_baseed_projectselectworkingdirectory()
{
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Set working directory", "*", name, -1, -1);
    // The selector walks the file layer's directories; the chosen name itself
    // is not used, the folder it lies in becomes the working directory.
    if (name[0]) {
        std::string folder = name;
        const size_t slash = folder.find_last_of("/\\");
        if (slash != std::string::npos) zu_baseed_enterdirectory(folder.substr(0, slash).c_str());
    }
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, zu_baseed_currentdirectory());
}

zu_tfield* zu_baseed_projectgetfield() { return ptr_tbaseed.projectfield; }

void zu_baseed_projectsetfield(zu_tfield* field) { ptr_tbaseed.projectfield = field; }

void zu_baseed_projecteditfield()
{
    if (!ptr_tbaseed.projectfield) ptr_tbaseed.projectfield = zu_field_new();
    zu_tfield* field = zu_winbox_field(ptr_tbaseed.projectfield, "Project field", nullptr, -1, -1);
    if (field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) && !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    ptr_tbaseed.projectfield = field;
}

zu_tbase* zu_baseed_loadprojectfile(zu_tbase* level)
{
    zu_tbase* result = level == ptr_tbaseed.base ? nullptr : level;
    zu_baseed_closeproject();
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Load project", "prj", name, -1, -1);
    if (!name[0]) return result;
    // The project's folder becomes current: the names the project holds are
    // relative to it.
    std::string file = name;
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) {
        if (zu_baseed_enterdirectory(file.substr(0, slash).c_str()) != 0) return result;
        file = file.substr(slash + 1);
    }
    result = zu_baseed_loadproject(result, file.c_str());
    zu_baseed_copyname(ptr_tbaseed.projectfilename, file.c_str());
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, zu_baseed_currentdirectory());
    if (!ptr_tbaseed.projectfield) return ptr_tbaseed.base;
    int32_t count = 0;
    char key[32];
    for (;; ++count) {
        snprintf(key, sizeof key, "level%d", count);
        const char* value = zu_field_getnamedkeyvalue(ptr_tbaseed.projectfield, key);
        if (!value) break;
        zu_winbox_addselect(count, value, 0);
    }
    int32_t id = 0;
    char chosen[ZU_BASEED_TEXTSIZE] = {};
    const int32_t entry = zu_winbox_select("Select level", &id, chosen, -1, -1, 0);
    if (entry < 0 || entry >= count) return ptr_tbaseed.base;
    snprintf(key, sizeof key, "level%d", entry);
    const char* value = zu_field_getnamedkeyvalue(ptr_tbaseed.projectfield, key);
    char levelfile[ZU_BASEED_TEXTSIZE] = {};
    char helper[ZU_BASEED_TEXTSIZE] = {};
    zu_kos_getfield(levelfile, value, 0);
    zu_kos_getfield(helper, value, 1);
    zu_baseed_freebase();
    zu_baseed_copyname(ptr_tbaseed.basefilename, levelfile);
    if (levelfile[0]) ptr_tbaseed.base = zu_base_load(levelfile);
    if (helper[0]) {
        zu_baseed_freehelpermodel();
        ptr_tbaseed.helpermodel = zu_scn3d_load(helper);
    }
    if (zu_baseed_projectkeyint("autoloadconfig") != 0) {
        zu_baseed_importprojectfield();
        zu_baseed_importlevel();
    }
    return ptr_tbaseed.base;
}

void zu_baseed_saveasprojectfile()
{
    zu_baseed_projectgotoworkingdirectory();
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Save project", "prj", name, -1, -1);
    if (!name[0]) return;
    std::string file = name;
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) {
        if (zu_baseed_enterdirectory(file.substr(0, slash).c_str()) != 0) return;
        file = file.substr(slash + 1);
    }
    zu_baseed_saveproject(file.c_str());
    zu_baseed_copyname(ptr_tbaseed.projectfilename, file.c_str());
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, zu_baseed_currentdirectory());
}

void zu_baseed_saveprojectfile()
{
    zu_baseed_projectgotoworkingdirectory();
    // The files are written beside the old ones and replace them only when
    // complete; a file that cannot be replaced (read only) asks to retry.
    if (ptr_tbaseed.projectfilename[0] && zu_file_getsize(ptr_tbaseed.projectfilename) != 0) {
        zu_file_backup(ptr_tbaseed.projectfilename);
        project_retried("Project is read only, do you want to retry?",
                [] { return zu_baseed_writeproject(ptr_tbaseed.projectfilename) == 0; });
    } else {
        zu_baseed_saveasprojectfile();
    }
    // Without a level there is no level file to write.
    if (ptr_tbaseed.base && ptr_tbaseed.basefilename[0]) {
        if (zu_file_getsize(ptr_tbaseed.basefilename) != 0) zu_file_backup(ptr_tbaseed.basefilename);
        project_retried("Base is read only, do you want to retry?", [] {
            zu_file_error = 0;
            zu_base_save(ptr_tbaseed.base, ptr_tbaseed.basefilename);
            return zu_file_error == 0;
        });
    }
    if (zu_baseed_projectkeyint("autoloadconfig") != 0) {
        zu_baseed_exportprojectfield();
        zu_baseed_exportlevel();
    }
}

int32_t zu_baseed_projectkeyint(const char* key)
{
    return ptr_tbaseed.projectfield ? zu_field_getnamedkeyint(ptr_tbaseed.projectfield, key, 0) : 0;
}
