// Level editor: the project field's assets imported into the edited level,
// the field's text copy in "project.cfg" and its help.
#include <string>
#include <vector>

#include "zu_baseed_internal.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_model.h"
#include "zu_report.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

// The two functions at the end of the file read and write this name. It is a bare file name, so it
// resolves against the current directory.
constexpr char asset_kProjectCfg[] = "project.cfg";

// Returns field 0 of the line. A null line or a failed zu_kos_getfield gives an empty string,
// which the text importer takes as a line to skip.
std::string asset_firstword(const char* line)
{
    char word[512] = {};
    if (!line || zu_kos_getfield(word, line, 0) < 0) return "";
    return word;
}

bool asset_same(const std::string& a, const char* b) { return zu_str_cmpcase(a.c_str(), b) == 0; }

// Fields count from 0, so for a bitmap value n = 0 is the name, 1 the file and 2 the force flag. A
// null value and a field that cannot be read both come back as "", so callers test for empty and
// need no separate error path.
std::string asset_field(const char* value, int32_t n)
{
    char out[512] = {};
    if (!value || zu_kos_getfield(out, value, n) < 0) return "";
    return out;
}

// One entry of the asset list: its text and the key it imports (-1 for
// "All assets" and "Textures").
struct asset_entry {
    std::string text;
    int32_t key;
};

// Borrows the level and the field for the length of one import and frees neither. The bool results
// of the import methods mean "no error reported": an entry that is skipped still gives true.
class asset_import {
public:
    asset_import(zu_tbase* level, zu_tfield* field) : level(level), field(field) {}

    // Builds the menu in field order behind two fixed entries. Their positions matter:
    // zu_baseed_projectimportasset treats index 0 as everything and index 1 as textures, so a new
    // fixed entry must be matched there. Each other entry carries the index of its key, which
    // holds only as long as the field's keys are not reordered.
    std::vector<asset_entry> list() const
    {
        std::vector<asset_entry> out = {{"All assets", -1}, {"Textures", -1}};
        const char* name = zu_base_getname(level);
        for (int32_t k = 0; k < zu_field_getnbkey(field); ++k) {
            const char* key = zu_field_getindexedkeyname(field, k);
            const char* value = zu_field_getindexedkeyvalue(field, k);
            // Only a world entry naming this level is offered, so all() inherits the filter and
            // cannot import another level's world.
            if (asset_same(key, "world") && zu_str_cmpcase(asset_field(value, 0).c_str(), name) == 0) {
                out.push_back({std::string("World:") + name, k});
            } else if (asset_same(key, "model")) {
                const std::string model = asset_field(value, 0);
                // The mark means different things for the two kinds: on a model, that an actor of
                // the level uses it; on a bitmap, that the level holds a bitmap of that name.
                out.push_back({"Model:" + model + (used(model) ? " (*)" : ""), k});
            } else if (asset_same(key, "bitmap")) {
                const std::string bitmap = asset_field(value, 0);
                out.push_back(
                    {"Bitmap:" + bitmap + (zu_base_getnamedbitmap(level, bitmap.c_str()) ? " (*)" : ""), k});
            }
        }
        return out;
    }

    // The forced models and bitmaps the level lacks.
    void forced()
    {
        const char* name = zu_base_getname(level);
        for (int32_t k = 0; k < zu_field_getnbkey(field); ++k) {
            const char* key = zu_field_getindexedkeyname(field, k);
            const char* value = zu_field_getindexedkeyvalue(field, k);
            if (asset_same(key, "model")) {
                // The flag is field 1 for a model but field 2 for a bitmap, whose field 1 is the
                // image file. With a level named "cave", a flag of "all" or "cave" forces the
                // asset and "town" does not.
                const std::string model = asset_field(value, 0), force = asset_field(value, 1);
                if (!zu_base_getnamedmodel(level, model.c_str()) && forces(force, name))
                    zu_base_insertmodel(level, model.c_str());
            } else if (asset_same(key, "bitmap")) {
                const std::string bitmap = asset_field(value, 0), force = asset_field(value, 2);
                if (!zu_base_getnamedbitmap(level, bitmap.c_str()) && forces(force, name)) {
                    // An 8 by 8 placeholder holds the name until bitmap() replaces it with the
                    // loaded image.
                    if (zu_tbitmap* b = zu_bitmap_create(bitmap.c_str(), 8, 8, 16)) zu_base_insertbitmap(level, b);
                }
            }
        }
    }

    // Every world, model and bitmap entry; false when an error ended it.
    bool all()
    {
        const std::vector<asset_entry> entries = list();
        // The key test must come first: the two fixed entries carry -1, which is no index into the
        // field.
        for (const asset_entry& e : entries)
            if (e.key >= 0 && asset_same(zu_field_getindexedkeyname(field, e.key), "world") && !world(e.key, false))
                return false;
        for (const asset_entry& e : entries)
            if (e.key >= 0 && asset_same(zu_field_getindexedkeyname(field, e.key), "model") && !model(e.key, false))
                return false;
        for (const asset_entry& e : entries)
            if (e.key >= 0 && asset_same(zu_field_getindexedkeyname(field, e.key), "bitmap") && !bitmap(e.key, false))
                return false;
        return true;
    }

    // Without a "texturedir" key nothing happens, and the caller still counts the import as good.
    void textures()
    {
        const char* folder = zu_field_getnamedkeyvalue(field, "texturedir");
        if (folder) zu_base_importtexture(level, folder);
    }

    // Imports a single chosen entry, passing alone = true so that a missing model or bitmap is
    // created rather than skipped. The key must be a real index; the caller handles the two -1
    // entries itself.
    bool one(int32_t key)
    {
        const char* name = zu_field_getindexedkeyname(field, key);
        if (asset_same(name, "world")) return world(key, true);
        if (asset_same(name, "model")) return model(key, true);
        if (asset_same(name, "bitmap")) return bitmap(key, true);
        return true;
    }

private:
    zu_tbase* level;
    zu_tfield* field;

    // An empty flag forces nothing, unless the level's own name is empty too.
    static bool forces(const std::string& force, const char* name)
    {
        return zu_str_cmpcase(force.c_str(), "all") == 0 || zu_str_cmpcase(force.c_str(), name) == 0;
    }
    // Walks the level's actors and compares model names, passing over actors without a model. It
    // runs once for each model entry whenever the list is built.
    bool used(const std::string& model) const
    {
        for (int32_t a = 0; a < zu_base_getnbactor(level); ++a) {
            zu_tmodel* m = zu_actor_getmodel(zu_base_getindexedactor(level, a));
            if (m && zu_str_cmpcase(zu_model_getname(m), model.c_str()) == 0) return true;
        }
        return false;
    }
    // Returns false in every case, so a caller can report and fail in one statement.
    static bool fielderror()
    {
        zu_report_printcolor("Field error found.", zu_color::kRed);
        zu_winbox_consol(-1, -1);
        return false;
    }
    // Returns false like fielderror(). The console flag lets world() print the message without the
    // closing zu_winbox_consol call.
    static bool notfound(const std::string& file, bool console = true)
    {
        zu_report_printcolor("Error, file not found:", zu_color::kRed);
        zu_winbox_printconsol(file.c_str());
        if (console) zu_winbox_consol(-1, -1);
        return false;
    }

    // The second argument is unnamed because a world is loaded the same way alone or in a full
    // run; it keeps the call in line with model() and bitmap().
    bool world(int32_t key, bool)
    {
        const char* value = zu_field_getindexedkeyvalue(field, key);
        const std::string file = asset_field(value, 1);
        if (file.empty()) return fielderror();
        // A file size of 0 skips the loader and leaves w null, so an absent or empty file and a
        // failed load share the error path below.
        zu_tworld3d* w = zu_file_getsize(file.c_str()) ? zu_world3d_load(file.c_str(), nullptr) : nullptr;
        zu_winbox_printconsol(file.c_str());
        if (!w) return notfound(file, false);
        zu_base_insertworld3d(level, w);
        return true;
    }

    // Reads a run of neighbouring keys, not just its own: the model, its skin directly after it,
    // then its animations. With the model at key 4, the skin must be at 5, and animations at 6 and
    // 7 are taken until key 8 has another name. Moving or separating these keys in the field
    // changes what is imported.
    bool model(int32_t key, bool alone)
    {
        const char* value = zu_field_getindexedkeyvalue(field, key);
        const std::string name = asset_field(value, 0);
        zu_tmodel* m = zu_base_getnamedmodel(level, name.c_str());
        if (!m) {
            // In a full run a model the level lacks is passed over without error; forced() has
            // already added the ones that must be there.
            if (!alone) return true;
            zu_base_insertmodel(level, name.c_str());
            // Looked up again by name, because the insertion's result is not used; if it is still
            // absent, the import ends without an error.
            m = zu_base_getnamedmodel(level, name.c_str());
            if (!m) return true;
        }
        zu_winbox_printconsol(name.c_str());
        // The bounds test guards the name lookup when the model is the field's last key.
        if (key + 1 >= zu_field_getnbkey(field) || !asset_same(zu_field_getindexedkeyname(field, key + 1), "skin"))
            return fielderror();
        // The whole value is the file name here, unlike the animation values, which are split into
        // fields.
        const std::string skinfile = zu_field_getindexedkeyvalue(field, key + 1);
        if (alone) zu_winbox_printconsol(skinfile.c_str());
        zu_tscn3d* skin = zu_file_getsize(skinfile.c_str()) ? zu_scn3d_load(skinfile.c_str()) : nullptr;
        // The old skin is still in place at this point, since the new one is inserted only after
        // it has loaded.
        if (!skin) return notfound(skinfile);
        zu_model_insertskin(level, m, skin);
        for (int32_t k = key + 2; k < zu_field_getnbkey(field); ++k) {
            // The first key that is not "anim" ends the run, so an animation placed after another
            // kind of key is not reached.
            if (!asset_same(zu_field_getindexedkeyname(field, k), "anim")) break;
            const char* anim = zu_field_getindexedkeyvalue(field, k);
            const std::string file = asset_field(anim, 0);
            if (alone) zu_winbox_printconsol(file.c_str());
            zu_tscn3d* scene = zu_file_getsize(file.c_str()) ? zu_scn3d_load(file.c_str()) : nullptr;
            // Stops at the first missing file; the skin and the animations inserted before it
            // remain.
            if (!scene) return notfound(file);
            zu_tskin* s = zu_model_getskin(m);
            // The count before the insertion is also the index the next animation will get. With 3
            // animations before and 4 after, the new one is index 3, which both before and count -
            // 1 give.
            const int32_t before = zu_skin_getnbanim(s);
            zu_model_insertanim(m, scene, asset_field(anim, 1).c_str());  // the scene is freed
            // Fetched again so that the count and the settings below use the skin the model holds
            // after the insertion.
            s = zu_model_getskin(m);
            const int32_t count = zu_skin_getnbanim(s);
            // Nothing was added, so there is no new animation to group or blend; the next key is
            // still tried.
            if (count <= before) continue;
            zu_model_insertgroupanim(m, asset_field(anim, 2).c_str(), count - 1);
            zu_skin_setanimblend(s, before, zu_str_dectoint(asset_field(anim, 3).c_str()));
            const std::string from = asset_field(anim, 4);
            // In a full run the blend source is set even when the field is empty; for a single
            // import an empty field leaves it untouched.
            if (!alone || !from.empty()) zu_skin_setanimblendanim(s, before, zu_skin_getnamedanim(s, from.c_str()));
        }
        return true;
    }

    // Replaces the level's bitmap of this name with the image from the file. The new image is
    // loaded before the old one is deleted, so a missing file leaves the existing bitmap as it
    // was.
    bool bitmap(int32_t key, bool alone)
    {
        const char* value = zu_field_getindexedkeyvalue(field, key);
        const std::string name = asset_field(value, 0);
        int32_t index = -1;
        // There is no break, so when several bitmaps share the name the last one is replaced.
        for (int32_t i = 0; i < zu_base_getnbbitmap(level); ++i)
            if (zu_str_cmpcase(zu_bitmap_getname(zu_base_getindexedbitmap(level, i)), name.c_str()) == 0) index = i;
        if (index < 0) {
            if (!alone) return true;
            zu_tbitmap* b = zu_bitmap_create(name.c_str(), 64, 64, 8);
            if (!b) return true;
            index = zu_base_insertbitmap(level, b);
            if (index < 0) return true;
        }
        zu_winbox_printconsol(name.c_str());
        const std::string file = asset_field(value, 1);
        zu_tbitmap* loaded = zu_file_getsize(file.c_str()) ? zu_bitmap_loadall(file.c_str()) : nullptr;
        if (!loaded) return notfound(file);
        // The loaded image must take the field's name, since later lookups, the list's mark and
        // the next import all find it by name.
        zu_bitmap_setname(loaded, name.c_str());
        zu_base_deletebitmap(level, index);
        zu_base_insertbitmap(level, loaded);
        return true;
    }
};

}  // namespace

// With a name it imports that one entry and returns; with null or "" it shows the menu again after
// each good import until the selection is cancelled or an import fails.
void zu_baseed_projectimportasset(const char* name)
{
    // Done before the level is even checked, and ahead of every file the import opens, because the
    // field's paths are relative to the project.
    zu_baseed_projectgotoworkingdirectory();
    zu_tbase* level = ptr_tbaseed.base;
    if (!level || !ptr_tbaseed.projectfield) return;
    asset_import import(level, ptr_tbaseed.projectfield);
    import.forced();
    const bool named = name && name[0];
    for (;;) {
        // Rebuilt on each round, because an import can add models or bitmaps and so change the
        // marks.
        const std::vector<asset_entry> entries = import.list();
        int32_t chosen = -1;
        if (named) {
            // The name must equal the whole entry text, prefix and mark included: when an actor
            // uses crate, "Model:crate (*)" matches and "Model:crate" does not.
            for (size_t i = 0; i < entries.size() && chosen < 0; ++i)
                if (zu_str_cmpcase(entries[i].text.c_str(), name) == 0) chosen = int32_t(i);
        } else {
            for (size_t i = 0; i < entries.size(); ++i) zu_winbox_addselect(int32_t(i), entries[i].text.c_str(), 0);
            int32_t id = 0;
            char text[ZU_BASEED_TEXTSIZE] = {};
            chosen = zu_winbox_select("Select asset", &id, text, -1, -1, 0);
        }
        // Covers a name that matched nothing as well as a cancelled menu.
        if (chosen < 0 || chosen >= int32_t(entries.size())) return;
        zu_winbox_printconsol("");
        zu_winbox_printconsol("Importing asset...");
        bool good = true;
        if (chosen == 0) good = import.all();
        else if (chosen == 1) import.textures();
        else good = import.one(entries[size_t(chosen)].key);
        if (named || !good) return;
    }
}

// Scans the document for blocks between "assetfield" and "endassetfield" and hands the lines
// inside, without the markers, to the project field. Text outside a block is ignored, so the block
// can sit among other text. The document stays the caller's.
void zu_baseed_importprojectfieldtext(zu_ttexteditor* document)
{
    zu_ttexteditor* collecting = nullptr;
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(document); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(document, &line, nullptr, nullptr, n);
        const std::string word = asset_firstword(line);
        // Blank lines are dropped even inside a block, so the spacing the exporter adds does not
        // reach the field.
        if (word.empty()) continue;
        if (asset_same(word, "assetfield")) {
            // A second opening marker before the end discards what was collected and starts
            // afresh.
            if (collecting) zu_winbox_texteditorfree(collecting);
            collecting = zu_winbox_texteditornew();
        } else if (asset_same(word, "endassetfield")) {
            if (!collecting) continue;
            // The field is created only once a block is complete, so a document without one leaves
            // a null project field null.
            if (!ptr_tbaseed.projectfield) ptr_tbaseed.projectfield = zu_field_new();
            zu_field_importfromtexteditor(ptr_tbaseed.projectfield, collecting);
            zu_winbox_texteditorfree(collecting);
            collecting = nullptr;
        } else if (collecting) {
            zu_winbox_texteditorinsertline(collecting, line, 0, -1, -1);
        }
    }
    // A block without its end marker is dropped, not imported in part.
    if (collecting) zu_winbox_texteditorfree(collecting);
}

// Writes the block that the importer above reads back. The caller owns the returned document and
// must free it, as zu_baseed_exportprojectfield does.
zu_ttexteditor* zu_baseed_exportprojectfieldtext()
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(doc, "assetfield", 0, -1, -1);
    zu_ttexteditor* lines = ptr_tbaseed.projectfield ? zu_field_exporttotexteditor(ptr_tbaseed.projectfield) : nullptr;
    std::string before;
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(lines); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(lines, &line, nullptr, nullptr, n);
        const std::string word = asset_firstword(line);
        // Each "model" gets a blank line so that its skin and animations read as one group. Only
        // "level0" opens the level group; "level1" and later follow without a gap.
        bool gap = asset_same(word, "cachedtexturedir") || asset_same(word, "level0") || asset_same(word, "model");
        // Worlds and bitmaps are spaced by run: for world, world, bitmap, bitmap, a blank goes
        // before the first world and the first bitmap only.
        if ((asset_same(word, "world") || asset_same(word, "bitmap")) && !asset_same(before, word.c_str())) gap = true;
        if (gap) zu_winbox_texteditorinsertline(doc, "", 0, -1, -1);
        zu_winbox_texteditorinsertline(doc, line ? line : "", 0, -1, -1);
        before = word;
    }
    if (lines) zu_winbox_texteditorfree(lines);
    zu_winbox_texteditorinsertline(doc, "endassetfield", 0, -1, -1);
    zu_winbox_texteditorinsertline(doc, "", 0, -1, -1);
    return doc;
}

// Does nothing without an open level, or when the file's size is 0, so the current project field
// is then kept.
void zu_baseed_importprojectfield()
{
    if (!ptr_tbaseed.base || zu_file_getsize(asset_kProjectCfg) == 0) return;
    zu_ttexteditor* doc = zu_winbox_texteditorloadtxt(asset_kProjectCfg);
    if (!doc) return;
    zu_baseed_importprojectfieldtext(doc);
    zu_winbox_texteditorfree(doc);
}

// With a level open but no project field, the file is still written, holding just the two markers.
void zu_baseed_exportprojectfield()
{
    if (!ptr_tbaseed.base) return;
    zu_ttexteditor* doc = zu_baseed_exportprojectfieldtext();
    zu_winbox_texteditorsavetxt(doc, asset_kProjectCfg);
    zu_winbox_texteditorfree(doc);
}

void zu_baseed_projectfieldassethelp()
{
    static const char* const kHelp[] = {
        "",
        "Field asset quick help.",
        "The information in the field must be the following:",
        "- kestrunedir(dirname) -> Location of Kestrune Zu install dir (relative to the project)",
        "- cachedtexturememory(flag) -> Enable texture memory cache",
        "- cachedtexturedir(dirname) -> Location of cached texture directory (relative to the project)",
        "- cachedtexturepalettedmask(flag) -> Paletted texture cache mask",
        "- cachedtextures3t1mask(flag) -> S3t1 texture cache mask",
        "- cachedtextures3t5mask(flag) -> S3t5 texture cache mask",
        "- cachedtexture16bitmask(flag) -> 16bit texture cache mask",
        "- cachedtexture12bitmask(flag) -> 12bit texture cache mask",
        "- cachedtexture15bitmask(flag) -> 15bit texture cache mask",
        "- cachedtexture24bitmask(flag) -> 24bit texture cache mask",
        "- cachedtexture32bitmask(flag) -> 32bit texture cache mask",
        "- autoloadconfig(flag) -> Automatic load and save configurations files (relative to the project, flag=0 for "
        "off, flag=1 for on)",
        "- level(n)(wldfile,wbrfile) -> Indexed levels, world3d and world builder (if needed) files location relative "
        "to the project",
        "- world(levelname,levelfile) -> World3d asset name and source file name relative to the project",
        "- texturedir(dirname) -> Location of texture",
        "- model(modelname,forceflag[all;basename],filename) -> Model name, forceflag and model file name",
        "- skin(skinfile) -> Skin model main source file relative to the project",
        "- anim(animfile,animname,groupanimname,animblend[0;3],forceblendanimname) -> Skin model animation source "
        "file relative to the project",
        "- bitmap(bitmapname,bitmapfile,forceflag[all;basename]) -> Bitmap name, file location and forceflag",
    };
    for (const char* line : kHelp) zu_winbox_printconsol(line);
    zu_winbox_consol(-1, -1);
}
