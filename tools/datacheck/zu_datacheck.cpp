/*
 * Resolves the names in the tables and key files against the game archive and reports those that
 * lead nowhere. check points the host at the disc folder, mounts the archive and runs a Checker.
 * That compares the archive with its manifest, loads the levels, goes through the rows and the
 * game's lists, and last opens each archived file with its reader. Key files, sprite sets and
 * loaded worlds are cached in the Checker and shared by these steps. Their order matters: levels
 * and class names are gathered before the rows, and text ids are collected on the way and looked
 * up near the end.
 */
#include "zu_datacheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "QVDiscNames.h"
#include "zu_disctool.h"
#include "host/host.h"
#include "host/host_config.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kosline.h"
#include "zu_localizer.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_packfile.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_sound.h"
#include "zu_videostream.h"
#include "zu_world3d.h"

namespace fs = std::filesystem;

namespace zu_datacheck {

namespace {

// The cast keeps tolower within its range: a negative char other than EOF would be undefined
// behaviour there.
std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endswith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == lower(tail);
}

bool contains(const std::string& s, const std::string& part) { return lower(s).find(lower(part)) != std::string::npos; }

std::string extension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot in a folder name is no extension: "a.b/c" gives nothing, while "a.b/c.CFGB" gives
    // ".cfgb", in lower case and with its dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return lower(name.substr(dot));
}

// Drops the folder and the last extension only: "fx/a.b.bpk" gives "a.b". Backslashes and colons
// separate too.
std::string basename(const std::string& path)
{
    size_t slash = path.find_last_of("/\\:");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Keeps the separator at the end, so a file name can be appended directly: "levels/gym.cfg" gives
// "levels/". A bare name gives an empty string.
std::string folder(const std::string& path)
{
    size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A key file's disc name: "X.cfg" is read as "X.cfgb", an element tree's
// name "X" as "X.cfgb".
std::string keyfilename(const std::string& name)
{
    // A name that is already converted comes back unchanged, so callers may pass either form and
    // the result may be passed again.
    if (endswith(name, ".cfgb")) return name;
    if (endswith(name, ".cfg")) return name + "b";
    return name + ".cfgb";
}

// A name as the element reader copies it: the value's first field.
std::string firstfield(const std::string& value)
{
    std::string v = value;
    size_t b = v.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    v = v.substr(b);
    // Inside quotes, blanks and commas belong to the name: "Big Font", 3 gives Big Font, while Big
    // Font, 3 without quotes gives Big. A quote that is not closed takes the rest of the value.
    if (!v.empty() && v[0] == '"') {
        size_t e = v.find('"', 1);
        return v.substr(1, e == std::string::npos ? std::string::npos : e - 1);
    }
    size_t e = v.find_first_of(" \t,");
    return e == std::string::npos ? v : v.substr(0, e);
}

std::string trimmed(const std::string& value)
{
    size_t b = value.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = value.find_last_not_of(" \t");
    return value.substr(b, e - b + 1);
}

// ---- a key file, read once ----
struct Keys {
    bool present = false;
    std::vector<std::pair<std::string, std::string>> rows;  // in file order
    // Filled with emplace, so of two rows with the same name the first is the one found. The row
    // numbers also tell checkmovies where a key stands in the file.
    std::map<std::string, size_t> index;                     // lower-case name -> first row

    bool has(const std::string& key) const { return index.count(lower(key)) != 0; }
    // A key that is absent and a key with an empty value both give an empty string; has tells them
    // apart.
    std::string value(const std::string& key) const
    {
        auto it = index.find(lower(key));
        return it == index.end() ? std::string() : rows[it->second].second;
    }
    std::string name(const std::string& key) const { return firstfield(value(key)); }
    // Absent, blank and non-numeric values all give 0, so a loop over a missing count simply does
    // not run.
    int integer(const std::string& key) const
    {
        std::string v = trimmed(value(key));
        return v.empty() ? 0 : std::atoi(v.c_str());
    }
    float number(const std::string& key) const
    {
        std::string v = trimmed(value(key));
        return v.empty() ? 0.0f : float(std::atof(v.c_str()));
    }
};

// What one level configuration makes available by name. The world is borrowed from the Checker's
// worlds map, which frees it.
struct Level {
    std::string config;  // the configuration's name as the code passes it
    std::set<std::string> sets, sprites, fonts, sounds;  // lower case
    zu_tworld3d* world = nullptr;                         // its level world's, when it has one
};

// The video reader answers whether the stream opens.
bool readvideo(const std::string& name)
{
    zu_tvideostream* stream = zu_videostream_new();
    bool ok = zu_videostream_open(stream, name.c_str(), ZU_VIDEOSTREAM_READ) > 0;
    // Only a stream that opened is closed, but the object itself is freed either way.
    if (ok) zu_videostream_close(stream);
    zu_videostream_free(stream);
    return ok;
}

// One run over one disc. It keeps a reference to the settings and a pointer to the report, so both
// must outlive it, and it owns the loaded worlds. Call mount first, run only if that succeeded,
// and then unmount.
class Checker {
public:
    Checker(const Settings& s, Report* r) : settings(s), report(r) {}
    ~Checker()
    {
        for (auto& [name, world] : worlds)
            if (world) zu_base_free(world);
    }

    bool mount()
    {
        zu_filevirtual_install();
        archive = zu_filevirtual_insert(QVDisc::kArchive, 0);
        if (!archive) {
            // An archive that is there but does not mount is damaged, not missing.
            std::error_code ec;
            const bool present = fs::exists(settings.disc / QVDisc::kArchive, ec);
            fail(present ? "damaged archive" : "archive", QVDisc::kArchive, settings.disc.string());
            return false;
        }
        // The names are stored in lower case, and exists lowers what it is asked for, so lookups
        // do not regard case.
        for (int32_t i = 0; i < zu_filevirtual_getnbfile(archive); i++)
            archived.insert(lower(zu_filevirtual_getfilename(archive, i)));
        return true;
    }
    // check calls this after a failed mount too; archive is then null and nothing is deleted.
    // Clearing it also makes a second call do nothing.
    void unmount()
    {
        if (archive) zu_filevirtual_delete(archive);
        archive = nullptr;
    }

    void run(const std::vector<Table>& tables);

private:
    const Settings& settings;
    Report* report;
    zu_tfilevirtual* archive = nullptr;
    std::set<std::string> archived;  // lower case
    std::map<std::string, Keys> keyfiles;
    std::map<std::string, zu_tbase*> worlds;
    std::vector<Level> levels;
    // "Every level" means the levels the tables name as key files, the first
    // ones loaded; a level loaded later for a row that names it (a sample
    // level, say) is checked for that row only, whatever the rows' order.
    size_t namedlevels = 0;
    std::map<std::string, std::set<std::string>> setsprites;  // set (lower) -> its sprites (lower)
    std::set<std::string> classes, callbacks;                 // lower case
    std::map<std::string, std::pair<std::string, bool>> textids;  // id -> (first referrer, optional)
    std::set<std::string> said;

    // All findings pass through here. The finished text is the key for duplicates, so a sprite
    // used by twenty widgets of one screen gives one line, while the same sprite missing in two
    // screens gives two.
    void line(bool optional, const std::string& kind, const std::string& name, const std::string& by)
    {
        std::string text = kind + " \"" + name + "\" referred to by " + by;
        if (!said.insert(text).second) return;
        (optional ? report->notes : report->failures).push_back(text);
    }
    void fail(const std::string& kind, const std::string& name, const std::string& by) { line(false, kind, name, by); }

    bool exists(const std::string& name) const { return archived.count(lower(name)) != 0; }
    // Returns whether the file is there, so a caller can skip checks that would need its content.
    bool needfile(const std::string& name, const std::string& by, bool optional = false)
    {
        if (exists(name)) return true;
        line(optional, "file", name, by);
        return false;
    }

    const Keys& keys(const std::string& name);
    Level* level(const std::string& config);
    // Asks whether a level has been loaded and, unlike loadlevel, never loads one.
    const Level* findlevel(const std::string& config) const
    {
        for (const Level& l : levels)
            if (lower(l.config) == lower(config)) return &l;
        return nullptr;
    }
    bool islevel(const std::string& name)
    {
        // Either key is enough: a configuration may name a folder of lists, a level world, or
        // both.
        const Keys& k = keys(name);
        return k.present && (k.has(WGDisc::kDirectory) || k.has(WGDisc::kLevelFile));
    }

    void loadlevel(const std::string& config);
    void loadset(Level& l, const std::string& set, const std::string& by);
    void needinlevel(const std::string& kind, const std::string& name, const char* where, const std::string& by,
                     bool optional);
    void checkrow(const WGDiscName& row, const std::string& table);
    void checkscreen(const std::string& screen, const char* where, bool optional, const std::string& table);
    void checkmodel(const std::string& entity, const std::string& key, bool optional, const std::string& table);
    void checkexercises();
    void checkadvised(const std::set<int>& ids);
    void checkmusics();
    void checkchores();
    void checkmovies();
    void checktextids();
    void readall();
    void checkmanifest();
    // Notes the id only; checktextids looks it up later in each language. emplace keeps the first
    // referrer, so an id used by many screens is reported under one of them. An empty id refers to
    // nothing.
    void needtext(const std::string& id, const std::string& by, bool optional = false)
    {
        if (id.empty()) return;
        textids.emplace(id, std::make_pair(by, optional));
    }
    void needanimation(const std::string& file, const std::string& by) { needfile(file, by); }
    // Filled by checkexercises before it calls checkadvised, which tests the advised exercises
    // against it.
    std::set<int> exerciseids;
    // Filled by checkmusics and read by checkchores, so the first has to run before the second.
    std::set<std::string> musicnames;  // lower case
};

// Reads a key file on first use and caches it under its lower-case disc name. A file that is
// absent or unreadable is cached too, with present false and no rows, so it is not tried again.
// Returned references stay valid while later calls add files, because std::map does not move its
// entries.
const Keys& Checker::keys(const std::string& name)
{
    const std::string file = keyfilename(name);
    auto it = keyfiles.find(lower(file));
    if (it != keyfiles.end()) return it->second;
    Keys k;
    if (exists(file)) {
        zu_tfield* field = zu_field_load(file.c_str());
        if (field) {
            k.present = true;
            for (int32_t i = 0; i < zu_field_getnbkey(field); i++) {
                k.rows.emplace_back(zu_field_getindexedkeyname(field, i), zu_field_getindexedkeyvalue(field, i));
                k.index.emplace(lower(k.rows.back().first), k.rows.size() - 1);
            }
            zu_field_free(field);
        }
    }
    return keyfiles.emplace(lower(file), std::move(k)).first->second;
}

// Null when the level was not loaded. The pointer leads into a vector, so the next level that
// loadlevel adds can invalidate it.
Level* Checker::level(const std::string& config)
{
    for (Level& l : levels)
        if (lower(l.config) == lower(config)) return &l;
    return nullptr;
}

// Adds a set's sprites to the level. The set's own files and rectangles are checked on its first
// load only; later levels take the cached names. A set that is missing is cached with no sprites,
// so it is reported once, under its first referrer.
void Checker::loadset(Level& l, const std::string& set, const std::string& by)
{
    // Entered even when the set's file turns out to be missing: that gets a line of its own below,
    // and rows naming the set do not repeat it.
    l.sets.insert(lower(set));
    auto known = setsprites.find(lower(set));
    if (known == setsprites.end()) {
        std::set<std::string> sprites;
        const std::string file = keyfilename(std::string(WGDisc::kSpriteSetFolder) + set);
        const Keys& k = keys(file);
        if (!k.present) {
            fail("sprite set", set, by);
        } else {
            const int size = k.integer(WGDisc::kTextureSize);
            // With a size of 0 no rectangle fits, so each named sprite gets a rectangle line as
            // well.
            if (size <= 0) fail("key", WGDisc::kTextureSize, file);
            const int count = k.integer(std::string("ChildCount") + WGDisc::kSpriteElement);
            for (int i = 0; i < count; i++) {
                const std::string prefix = std::string(WGDisc::kSpriteElement) + std::to_string(i);
                const std::string name = k.name(prefix + "Name");
                if (name.empty()) {
                    fail("key", prefix + "Name", file);
                    continue;
                }
                // Entered before the rectangle is tested, so a bad rectangle is not also reported
                // as a missing sprite by the screens that use it.
                sprites.insert(lower(name));
                // The rectangle's four elements as the game reads them:
                // the field tokenizer's fields, split at commas.
                const std::string pos = k.value(prefix + "Pos");
                // A field that cannot be read keeps its -1 and clears whole, so a rectangle with
                // three values is refused.
                float r[4] = {-1, -1, -1, -1};
                bool whole = true;
                for (int e = 0; e < 4; e++) {
                    char field[512];
                    if (zu_kos_getfield(field, pos.c_str(), e) == -1) whole = false;
                    else r[e] = float(std::atof(field));
                }
                // The rectangle must lie inside the square texture and have an area. With a size
                // of 256, the value 200,0,64,32 fails because 200 + 64 is 264, while 192,0,64,32
                // ends exactly at the edge and passes.
                const float x = r[0], y = r[1], w = r[2], h = r[3];
                if (!whole || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > float(size) || y + h > float(size))
                    fail("sprite rectangle", name, file);
            }
            needfile(std::string(WGDisc::kBitmapFolder) + set + ".bpk", file);
            needfile(std::string(WGDisc::kTextureCacheFolder) + set + WGDisc::kTextureCacheExtension, file);
        }
        known = setsprites.emplace(lower(set), std::move(sprites)).first;
    }
    l.sprites.insert(known->second.begin(), known->second.end());
}

// Loads a level once and checks all that its configuration names: the world, then the lists of
// sprite sets, fonts, bitmaps, sounds and particles in its folder, then the shadow sprite. What it
// finds is kept in the Level for needinlevel.
void Checker::loadlevel(const std::string& config)
{
    if (level(config)) return;
    // Entered before anything is read, so level finds the entry afterwards even if the
    // configuration file is missing; needinlevel relies on that.
    levels.push_back(Level{config, {}, {}, {}, {}, nullptr});
    const std::string cfgfile = keyfilename(config);
    const Keys k = keys(config);  // a copy: later reads add to the cache
    // Taken after the push_back and used to the end of the function. This holds because nothing
    // called from here adds another level.
    Level& l = levels.back();

    // The level world, rebuilt as the folder + the base name + ".wld".
    const std::string levelfile = k.name(WGDisc::kLevelFile);
    if (!levelfile.empty()) {
        const std::string world = folder(levelfile) + basename(levelfile) + WGDisc::kLevelExtension;
        // Levels that name one world share it: it is read once.
        const auto read = worlds.find(lower(world));
        if (read != worlds.end()) {
            l.world = read->second->world;
        } else if (needfile(world, cfgfile)) {
            zu_tbase* base = zu_base_load(world.c_str());
            // A world that does not load is not put in the cache, so a second level naming it
            // tries again and is reported under its own file. The level then has no world, and its
            // material lookups fail.
            if (!base) {
                fail("readable level", world, cfgfile);
            } else {
                worlds[lower(world)] = base;
                l.world = base->world;
                // Each textured material's cached texture: the renderer
                // builds and writes one the disc lacks at run time.
                if (zu_tworld3d* w = base->world)
                    for (int32_t m = 0; m < w->nbmaterial; m++)
                        if (zu_tbitmap* b = w->material[m].bitmap) {
                            std::string name = zu_bitmap_getname(b);
                            // Without a separator find_last_of gives npos, and npos + 1 wraps to
                            // 0, so the whole name is kept.
                            name = name.substr(name.find_last_of("/\\:") + 1);
                            if (!name.empty())
                                needfile(std::string(WGDisc::kTextureCacheFolder) + name +
                                             WGDisc::kTextureCacheExtension,
                                         world);
                        }
            }
        }
    }
    const std::string dir = k.name(WGDisc::kDirectory);
    // Without a folder there are no lists to read. The level then offers no sprites, fonts or
    // sounds, and its shadow key is not looked at either.
    if (dir.empty()) return;
    const std::string base = dir + "/";

    // Sprite sets.
    const std::string setsfile = keyfilename(base + WGDisc::kSpriteSetsList);
    const Keys sets = keys(setsfile);
    if (!sets.present) {
        fail("key file", setsfile, cfgfile);
    } else {
        // These two keys may be left out; only a key that is there but blank is a failure.
        for (const char* key : {WGDisc::kSpriteSetPath, WGDisc::kSpriteSetExt})
            if (sets.has(key) && trimmed(sets.value(key)).empty()) fail("key", key, setsfile);
        // The numbered lists count from 1, unlike the element trees, whose children count from 0.
        for (int i = 1; i <= sets.integer(WGDisc::kSpriteSetCount); i++) {
            const std::string set = sets.name(std::to_string(i));
            if (set.empty())
                fail("key", std::to_string(i), setsfile);
            else
                loadset(l, set, setsfile);
        }
    }
    // Fonts: their descriptions and textures (named like the font).
    const std::string fontsfile = keyfilename(base + WGDisc::kFontsList);
    const Keys fonts = keys(fontsfile);
    if (!fonts.present) {
        fail("key file", fontsfile, cfgfile);
    } else {
        // At least one font is required. A missing count reads as 0 and so fails here as well.
        if (fonts.integer(WGDisc::kFontCount) < 1) fail("key", WGDisc::kFontCount, fontsfile);
        for (int i = 1; i <= fonts.integer(WGDisc::kFontCount); i++) {
            const std::string font = fonts.name(std::to_string(i));
            if (font.empty()) {
                fail("key", std::to_string(i), fontsfile);
                continue;
            }
            // Entered before its files are checked, so a missing description is reported once here
            // and not again by each screen that uses the font.
            l.fonts.insert(lower(font));
            const std::string desc = keyfilename(std::string(WGDisc::kFontFolder) + font + ".cfg");
            // Without its description the font's other files are not looked for, which leaves one
            // line for the font.
            if (!needfile(desc, fontsfile)) continue;
            // The list may give a path and an extension of its own for the description; that file
            // is then needed besides the one in the font folder.
            if (fonts.has(WGDisc::kFontPath) || fonts.has(WGDisc::kFontExt))
                needfile(keyfilename(fonts.name(WGDisc::kFontPath) + font + fonts.name(WGDisc::kFontExt)), fontsfile);
            if (fonts.has(WGDisc::kBitmapPath) || fonts.has(WGDisc::kBitmapExt))
                needfile(fonts.name(WGDisc::kBitmapPath) + font + fonts.name(WGDisc::kBitmapExt), fontsfile);
            needfile(std::string(WGDisc::kTextureCacheFolder) + font + WGDisc::kTextureCacheExtension, fontsfile);
        }
    }
    // Bitmaps.
    const std::string bitmapsfile = keyfilename(base + WGDisc::kBitmapsList);
    const Keys bitmaps = keys(bitmapsfile);
    if (!bitmaps.present) {
        fail("key file", bitmapsfile, cfgfile);
    } else {
        for (int i = 1; i <= bitmaps.integer(WGDisc::kBitmapCount); i++) {
            // The name goes between the list's own path and extension. The cached texture is
            // looked up by base name only, without that path.
            const std::string name = bitmaps.name(std::to_string(i));
            const std::string file = bitmaps.name(WGDisc::kBitmapPath) + name + bitmaps.name(WGDisc::kBitmapExt);
            needfile(file, bitmapsfile);
            needfile(std::string(WGDisc::kTextureCacheFolder) + basename(file) + WGDisc::kTextureCacheExtension,
                     bitmapsfile);
        }
    }
    // Sounds (an element tree): each named sound plays one of its files.
    const std::string soundsfile = keyfilename(base + WGDisc::kSoundsList);
    const Keys sounds = keys(soundsfile);
    if (!sounds.present) {
        fail("key file", soundsfile, cfgfile);
    } else {
        const std::string s = WGDisc::kSoundElement;
        for (int i = 0; i < sounds.integer("ChildCount" + s); i++) {
            const std::string prefix = s + std::to_string(i);
            const std::string name = sounds.name(prefix + "name");
            if (name.empty()) {
                fail("key", prefix + "name", soundsfile);
                continue;
            }
            const int files = sounds.integer(prefix + "ChildCount" + WGDisc::kFileElement);
            if (sounds.number(prefix + "volume") <= 0.0f) fail("key", prefix + "volume", soundsfile);
            if (files < 1) fail("sound file", name, soundsfile);
            // The sound counts as present only if it has files and all of them exist. With one of
            // three missing, it is left out of the level, and the screens and rows that name it
            // are reported too.
            bool playable = files >= 1;
            for (int j = 0; j < files; j++) {
                const std::string file = sounds.name(prefix + WGDisc::kFileElement + std::to_string(j) + "name");
                if (!needfile(WGDisc::kSoundFolder + file, soundsfile)) playable = false;
            }
            if (playable) l.sounds.insert(lower(name));
        }
    }
    // Particles (optional): each emitter's descriptor.
    const std::string particlesfile = keyfilename(base + WGDisc::kParticlesList);
    const Keys particles = keys(particlesfile);
    if (!particles.present) {
        // A missing particle list and missing emitter files give notes, not failures.
        line(true, "key file", particlesfile, cfgfile);
    } else {
        for (int i = 1; i <= particles.integer(WGDisc::kParticlesCount); i++)
            needfile(std::string(WGDisc::kFxFolder) + particles.name(std::to_string(i)) + WGDisc::kFxExtension,
                     particlesfile, true);
    }
    // The shadow sprite (empty: the default name).
    if (k.has(WGDisc::kShadowSpriteKey)) {
        // The default applies when the key is there without a value. A configuration without the
        // key asks for no shadow sprite.
        std::string shadow = k.name(WGDisc::kShadowSpriteKey);
        if (shadow.empty()) shadow = WGDisc::kShadowSprite;
        if (!l.sprites.count(lower(shadow))) fail("sprite", shadow, cfgfile);
    }
}

// A sprite, set, font or sound in the level of that configuration (null:
// every level; "*": any level).
void Checker::needinlevel(const std::string& kind, const std::string& name, const char* where, const std::string& by,
                          bool optional)
{
    // Whether one level has the name. Names are compared in lower case, apart from materials,
    // which the level's world looks up by the name as given. A kind not listed here is taken for a
    // sound.
    auto holds = [&](const Level& l) {
        if (kind == "material") return l.world && zu_world3d_getnamedmaterial3d(l.world, name.c_str());
        const std::set<std::string>* names = kind == "sprite"       ? &l.sprites
                                             : kind == "sprite set" ? &l.sets
                                             : kind == "font"       ? &l.fonts
                                                                    : &l.sounds;
        return names->count(lower(name)) != 0;
    };
    if (where && std::strcmp(where, "*") != 0) {
        // Loads the level first if no earlier row did. It lands beyond namedlevels, so it does not
        // change what "every level" means for other rows.
        loadlevel(where);
        if (!holds(*level(where))) line(optional, kind, name, by);
        return;
    }
    bool any = false, all = true;
    for (size_t i = 0; i < namedlevels; i++) {
        const bool h = holds(levels[i]);
        any = any || h;
        all = all && h;
    }
    // Take three named levels with the sprite in two of them: with a null where, all is false and
    // a line is written; with "*", any is true and none is. With no named levels the name counts
    // as missing either way.
    if (namedlevels == 0 || (where ? !any : !all)) line(optional, kind, name, by);
}

// Sends one table row to the check for its kind. The referrer is the key file in where if there is
// one, otherwise the table's label, so a line points at the place that has to be corrected.
void Checker::checkrow(const WGDiscName& row, const std::string& table)
{
    const bool optional = (row.flags & kWGDiscOptional) != 0;
    const std::string name = row.name ? row.name : "";
    const std::string by = row.where ? keyfilename(row.where) : table;
    switch (row.kind) {
    case WGDiscKind::File:
        needfile(name, table, optional);
        break;
    case WGDiscKind::KeyFile:
        // Tests for the file only; its content is read by the kinds that need it and by readall.
        if (!exists(keyfilename(name))) line(optional, "key file", keyfilename(name), table);
        break;
    case WGDiscKind::Key: {
        const Keys& k = keys(row.where ? row.where : "");
        if (!k.present)
            line(optional, "key file", by, table);
        else if (!k.has(name))
            line(optional, "key", name, by);
        break;
    }
    case WGDiscKind::Screen:
        checkscreen(name, row.where, optional, table);
        break;
    case WGDiscKind::Widget:
        break;  // checked with the screens (checkwidgets)
    case WGDiscKind::WidgetClass:
    case WGDiscKind::Callback:
        break;  // the known names, gathered before
    case WGDiscKind::SpriteSet:
        needinlevel("sprite set", name, row.where, row.where ? by : table, optional);
        break;
    case WGDiscKind::Sprite:
        needinlevel("sprite", name, row.where, row.where ? by : table, optional);
        break;
    case WGDiscKind::Font:
        needinlevel("font", name, row.where, row.where ? by : table, optional);
        break;
    case WGDiscKind::Sound:
        needinlevel("sound", name, row.where, row.where ? by : table, optional);
        break;
    case WGDiscKind::Material:
        needinlevel("material", name, row.where, row.where ? by : table, optional);
        break;
    case WGDiscKind::TextId:
        needtext(name, table, optional);
        break;
    case WGDiscKind::Animation:
        // A name with another extension, or with none, is not a file name and is passed over.
        if (extension(name) == ".anm" || extension(name) == ".scn") needfile(name, row.where ? by : table, optional);
        break;
    case WGDiscKind::Model:
        // The row holds the entity in where and the key that gives the model's path in name, hence
        // the swapped order.
        if (row.where) checkmodel(row.where, name, optional, table);
        break;
    }
}

// A widget file: every object's class, its widget's callback and argument,
// and the sprites, fonts, sounds and text ids of its parts.
void Checker::checkscreen(const std::string& screen, const char* where, bool optional, const std::string& table)
{
    const std::string file = keyfilename(screen);
    const Keys& k = keys(screen);
    if (!k.present) {
        line(optional, "screen", file, table);
        return;
    }
    // A screen that is not tied to a level passes if any named level has the sprite, font or
    // sound.
    const char* levelwhere = where ? where : "*";
    std::map<int, std::map<std::string, std::string>> objects;  // index -> attribute (lower) -> value
    const std::string object = lower(WGDisc::kObjectElement);
    // Groups the flat rows by object number. For Object2Widget0Name, the text after "object" is
    // 2widget0name: the index is 2, e stops at the 0, a stands behind it, and the attribute is
    // stored as widget:name.
    for (const auto& [key, value] : k.rows) {
        std::string rest = lower(key);
        if (rest.compare(0, object.size(), object) != 0) continue;
        rest = rest.substr(object.size());
        size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) digits++;
        // A key that begins with the element's name but has no number after it is not a part of an
        // object.
        if (digits == 0) continue;
        const int index = std::atoi(rest.substr(0, digits).c_str());
        rest = rest.substr(digits);
        if (rest == lower(WGDisc::kClassName)) {
            objects[index]["classname"] = firstfield(value);
            continue;
        }
        // Counts of child elements have the same shape as attributes when they are nested, so they
        // are dropped before the split.
        if (rest.compare(0, 10, "childcount") == 0) continue;
        // <element><j><attribute>
        size_t e = 0;
        while (e < rest.size() && !std::isdigit(static_cast<unsigned char>(rest[e]))) e++;
        size_t a = e;
        while (a < rest.size() && std::isdigit(static_cast<unsigned char>(rest[a]))) a++;
        // Needs all three parts: an element name, its number and an attribute. An attribute of the
        // object itself, such as one without a number, is passed over.
        if (e == 0 || a == e || a == rest.size()) continue;
        objects[index][rest.substr(0, e) + ":" + rest.substr(a)] = firstfield(value);
    }
    if (!k.has(std::string("ChildCount") + WGDisc::kObjectElement)) fail("key", "ChildCountObject", file);
    static const std::set<std::string> spriteattributes = {
        "leftimage",      "middleimage",  "rightimage",      "midleftimage",  "midcenterimage",
        "midrightimage",  "btmleftimage", "btmcenterimage",  "btmrightimage"};
    std::set<std::string> states, minigames;
    for (const char* s : QVDisc::kStateNames) states.insert(lower(s));
    for (const char* m : QVDisc::kMiniGames) minigames.insert(lower(m));
    // The screen builder refuses a file that names one widget twice.
    std::set<std::string> names;
    // Names are compared exactly here, case included, and objects without a name do not clash.
    for (const auto& [index, attributes] : objects) {
        auto named = attributes.find("widget:name");
        if (named != attributes.end() && !named->second.empty() && !names.insert(named->second).second)
            fail("single widget", named->second, file);
    }
    for (const auto& [index, attributes] : objects) {
        auto cls = attributes.find("classname");
        // An object without a class is reported with an empty name, on the same line as one whose
        // class is unknown.
        if (cls == attributes.end() || !classes.count(lower(cls->second)))
            fail("widget class", cls == attributes.end() ? std::string() : cls->second, file);
        std::string callback, argument;
        for (const auto& [what, value] : attributes) {
            if (what == "classname" || value.empty()) continue;
            // Cuts the element name off, so widget:callback becomes callback and the tests below
            // hold for any kind of part.
            const std::string attribute = what.substr(what.find(':') + 1);
            if (attribute == "callback") {
                callback = value;
                if (!callbacks.count(lower(value))) fail("callback", value, file);
            } else if (attribute == "arg") {
                argument = value;
            } else if (attribute == "font") {
                needinlevel("font", value, levelwhere, file, false);
            } else if (attribute == "id") {
                needtext(value, file);
            } else if (endswith(attribute, "spritename") || spriteattributes.count(attribute)) {
                needinlevel("sprite", value, levelwhere, file, false);
            } else if (endswith(attribute, "sound")) {
                needinlevel("sound", value, levelwhere, file, false);
            }
        }
        // Checked after the loop, because what the argument means depends on the callback, and
        // both must have been read. Depending on the callback it names a menu state, a mini game
        // or a text id; for other callbacks it is not checked.
        const std::string c = lower(callback);
        if (c == "changemenuscreen" || c == "optionschoicecallback") {
            if (!states.count(lower(argument))) fail("menu state", argument, file);
        } else if (c == "launchminigame") {
            if (!minigames.count(lower(argument))) fail("mini game", argument, file);
        } else if (c == "launchpopup") {
            if (argument.empty())
                fail("text id", argument, file);
            else
                needtext(argument, file);
        }
    }
}

// An entity's model: read from its file when the key names a ".mdl", stored
// under the entity's Name, with three levels of detail and the anchors of
// its character.
void Checker::checkmodel(const std::string& entity, const std::string& key, bool optional,
                         const std::string& table)
{
    const std::string file = keyfilename(entity);
    const Keys& k = keys(entity);
    if (!k.present) {
        line(optional, "key file", file, table);
        return;
    }
    const std::string path = k.name(key);
    if (path.empty()) {
        line(optional, "key", key, file);
        return;
    }
    // A value that is not a ".mdl" path has no file to check, which is not a failure.
    if (!contains(path, ".mdl") || !needfile(path, file, optional)) return;
    // The model is loaded into a base made for this check, and freeing that base at the end is the
    // only clean-up on both paths.
    zu_tbase* holder = zu_base_new();
    zu_tmodel* model = zu_model_load(holder, path.c_str());
    if (!model) {
        line(optional, "readable model", path, file);
    } else {
        const std::string name = k.name(QVDisc::kEntityName);
        // The comparison does not regard case, and an entity without a name is reported as a
        // missing key instead.
        if (name.empty()) line(optional, "key", QVDisc::kEntityName, file);
        else if (lower(model->name) != lower(name)) line(optional, "model named", name, path);
        int lods = 0;
        for (int i = 0; i < ZU_SKIN_NBLOD && model->skin; i++)
            if (model->skin->scn3d[i]) lods++;
        // Three levels of detail are expected. With the first two present the line names number 3;
        // a model without a skin has none, and the line names number 1.
        if (lods < 3) line(optional, "level of detail", std::to_string(lods + 1), path);
        std::vector<const char*> anchors;
        // Judged by the file name without its folder. A Coach needs the hand and the mouth
        // anchors, a Trainee the hand anchors alone, and other entities none.
        const std::string base = basename(entity);
        if (contains(base, "Coach") || contains(base, "Trainee"))
            anchors.insert(anchors.end(), std::begin(QVDisc::kHandAnchors), std::end(QVDisc::kHandAnchors));
        if (contains(base, "Coach"))
            anchors.insert(anchors.end(), std::begin(QVDisc::kMouthAnchors), std::end(QVDisc::kMouthAnchors));
        zu_tscn3d* lod0 = model->skin ? model->skin->scn3d[0] : nullptr;
        for (const char* anchor : anchors) {
            bool found = false;
            // An anchor may be any part of an object's name, with case regarded. Only the first
            // level of detail is searched; without it all anchors are reported.
            for (int32_t o = 0; lod0 && o < lod0->nbobj3d && !found; o++)
                found = std::strstr(lod0->obj3d[o].name, anchor) != nullptr;
            if (!found) line(optional, "model object", anchor, path);
        }
    }
    zu_base_free(holder);
}

void Checker::checkexercises()
{
    const std::string file = keyfilename(QVDisc::kExercises);
    const Keys k = keys(QVDisc::kExercises);
    if (!k.present) return;  // the row names the missing file
    const std::string e = QVDisc::kExerciseElement;
    // Each exercise needs its name text, its spoken texts and its animations for both prefixes.
    // The ids are collected on the way for the advised list.
    for (int i = 0; i < k.integer("ChildCount" + e); i++) {
        const std::string p = e + std::to_string(i);
        const int id = k.integer(p + "id");
        exerciseids.insert(id);
        needtext(QVDisc::kExerciseNamePrefix + std::to_string(id), file);
        for (const char* key : {"descexo", "introexo", "tipsexo", "cheersexo"}) needtext(k.name(p + key), file);
        const std::string correction = k.name(p + "correcexo");
        // The word default stands in place of a text id and is not looked up; an empty value is
        // dropped by needtext.
        if (lower(correction) != "default") needtext(correction, file);
        const int type = k.integer(p + "type");
        // Only the low byte counts, so a value of 256 reads as no tutorial.
        const int tutorial = k.integer(p + "hasTuto") & 0xFF;
        if (tutorial) needtext(k.name(p + "didac") + "_0", file);
        const std::string f = k.name(p + "animName");
        if (f.empty()) {
            fail("key", p + "animName", file);
            continue;
        }
        for (const char* prefix : {QVDisc::kFemaleAnimations, QVDisc::kMaleAnimations}) {
            const std::string a = std::string(prefix) + f;
            // Types 0 and 1 have "_CYCLE" in the main file's name, and type 3 has no "_IN" and
            // "_OUT" files. So a type 0 exercise needs three files for each prefix, six in all,
            // and one more with a tutorial, while type 3 without a tutorial needs two.
            needanimation(a + (type == 0 || type == 1 ? "_CYCLE" : "") + QVDisc::kAnimationExtension, file);
            if (type != 3) {
                needanimation(a + "_IN" + QVDisc::kAnimationExtension, file);
                needanimation(a + "_OUT" + QVDisc::kAnimationExtension, file);
            }
        }
        if (tutorial) needanimation(std::string(QVDisc::kFemaleAnimations) + f + "_DIDAC" + QVDisc::kAnimationExtension, file);
    }
    // Comes after the loop, when the set of ids is complete. When the exercise file is missing,
    // the advised list is not checked at all.
    checkadvised(exerciseids);
}

void Checker::checkadvised(const std::set<int>& ids)
{
    const std::string file = keyfilename(QVDisc::kAdvisedList);
    const Keys& k = keys(QVDisc::kAdvisedList);
    if (!k.present) return;
    std::set<std::pair<int, int>> pairs;
    for (int c = 0; c < k.integer("ChildCountCategory"); c++) {
        const std::string cp = "Category" + std::to_string(c);
        const int type = std::atoi(k.name(cp + "type").c_str());
        for (int l = 0; l < k.integer(cp + "ChildCountLevel"); l++) {
            const std::string lp = cp + "Level" + std::to_string(l);
            const int difficulty = std::atoi(k.name(lp + "difficulty").c_str());
            const int sets = k.integer(lp + "ChildCountExerciseSet");
            // A pair of type and difficulty counts as covered only with 1 to 8 sets. With 0 or 9
            // sets it is left out and reported by the loop at the end.
            if (sets >= 1 && sets <= 8) pairs.insert({type, difficulty});
            for (int s = 0; s < sets; s++)
                for (int x = 0; x < 4; x++) {
                    // Each set holds four exercises, numbered from 0: the last one of the third
                    // set gives a key such as Category0Level1ExerciseSet2exo3. An empty value
                    // fails as well as an unknown id.
                    const std::string key = lp + "ExerciseSet" + std::to_string(s) + "exo" + std::to_string(x);
                    const std::string value = k.name(key);
                    if (value.empty() || !ids.count(std::atoi(value.c_str()))) fail("exercise", value, file);
                }
        }
    }
    // Walks the full grid of types and levels, so a combination that the file does not mention at
    // all is found too.
    for (int t = 0; t < QVDisc::kAdvisedTypes; t++)
        for (int l = 0; l < QVDisc::kAdvisedLevels; l++)
            if (!pairs.count({t, l}))
                fail("advised sets", "type " + std::to_string(t) + " level " + std::to_string(l), file);
}

// Reads the numbered music list from 0. Music whose path has the training mark is looked up as a
// sound by its path in every named level; other music is looked up by its name in the dance room
// alone.
void Checker::checkmusics()
{
    const std::string file = keyfilename(QVDisc::kMusicConfig);
    const Keys k = keys(QVDisc::kMusicConfig);
    if (!k.present) return;
    const char* dance = QVDisc::kRoomConfigs[QVDisc::kDanceRoom];
    for (int i = 0; i < k.integer(QVDisc::kMusicCount); i++) {
        const std::string path = k.name("Music" + std::to_string(i));
        const std::string name = k.name("Name" + std::to_string(i));
        if (path.empty()) fail("key", "Music" + std::to_string(i), file);
        // Kept in lower case for checkchores, which looks for each dance's "_Loop" entry here.
        musicnames.insert(lower(name));
        if (contains(path, QVDisc::kTrainingMark))
            needinlevel("sound", path, nullptr, file, false);  // played in every room and in the menu
        else if (!name.empty() && findlevel(dance))
            needinlevel("sound", name, dance, file, false);
    }
}

void Checker::checkchores()
{
    const std::string file = keyfilename(QVDisc::kDanceChores);
    const Keys k = keys(QVDisc::kDanceChores);
    if (!k.present) return;
    const char* dance = QVDisc::kRoomConfigs[QVDisc::kDanceRoom];
    const std::string c = QVDisc::kChoreElement;
    // Each dance needs two animations for both prefixes, a positive length, its music parts and
    // the sprites of its movements.
    for (int i = 0; i < k.integer("ChildCount" + c); i++) {
        const std::string p = c + std::to_string(i);
        for (const char* key : {"anim", "animIntro"}) {
            const std::string a = k.name(p + key);
            if (a.empty()) {
                fail("key", p + key, file);
                continue;
            }
            for (const char* prefix : {QVDisc::kFemaleAnimations, QVDisc::kMaleAnimations})
                needanimation(prefix + a + QVDisc::kAnimationExtension, file);
        }
        if (k.integer(p + "lengthanim") <= 0) fail("key", p + "lengthanim", file);
        const std::string music = k.name(p + "music");
        if (music.empty()) {
            fail("key", p + "music", file);
        } else {
            // Sounds are checked only if the dance room was loaded; needinlevel would otherwise
            // load it on the spot.
            if (findlevel(dance))
                for (const char* part : QVDisc::kChoreMusicParts) needinlevel("sound", music + part, dance, file, false);
            // Skipped when the music configuration is missing, as the name list would then be
            // empty and each dance would be reported for one missing file.
            if (keys(QVDisc::kMusicConfig).present && !musicnames.count(lower(music + "_Loop")))
                fail("music", music + "_Loop", file);
        }
        std::set<std::string> sprites;
        for (const char* key : {"spriteset", "spriteset2"}) {
            const std::string set = k.name(p + key);
            if (set.empty()) continue;
            // A level that is never put in the list, used to run loadset with its file checks and
            // its cache. The sprites of both sets are merged, and a movement may use one from
            // either.
            Level scratch;
            loadset(scratch, set, file);
            sprites.insert(scratch.sprites.begin(), scratch.sprites.end());
        }
        for (int m = 0; m < k.integer(p + "ChildCountMovement"); m++) {
            const std::string sprite = k.name(p + "Movement" + std::to_string(m) + "hologramSprite");
            if (!sprite.empty() && !sprites.count(lower(sprite))) fail("sprite", sprite, file);
        }
    }
}

// The movies: after MOVIE_COUNT, two keys each (file, memory flag), in order.
void Checker::checkmovies()
{
    const std::string file = keyfilename(WGDisc::kMoviesConfig);
    const Keys& k = keys(WGDisc::kMoviesConfig);
    if (!k.present || !k.has(WGDisc::kMovieCount)) return;
    // The entries are found by their place after the count and not by name. With the count in row
    // 0, movie 2 is at row 1 + 2 * 2 = 5 and its flag at row 6.
    const size_t first = k.index.at(lower(WGDisc::kMovieCount)) + 1;
    for (int i = 0; i < k.integer(WGDisc::kMovieCount); i++) {
        const size_t at = first + 2 * size_t(i);
        if (at + 1 >= k.rows.size()) {  // the file and its flag
            fail("movie", std::to_string(i), file);
            continue;
        }
        const std::string movie = firstfield(k.rows[at].second);
        // The reader is tried only if the file is there, so a missing movie gives one line and not
        // two.
        if (needfile(movie, file) && !readvideo(movie)) fail("readable movie", movie, file);
    }
}

// ---- the localisation tables ----

// The bytes of a table as the localisation tool leaves it: a packed file, a
// C++ source holding the packed bytes as an array, or the table itself.
std::string tablebytes(const fs::path& path, const std::string& array)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    // Looks for the array by its declaration, such as "uint8_t locales_EN[". A file without it is
    // taken as it is, whether packed or plain.
    const std::string mark = "uint8_t " + array + "[";
    size_t at = bytes.find(mark);
    if (at != std::string::npos) {
        // The first opening and closing brace after the declaration bound the numbers. Without
        // both, the result is empty and the caller goes on to the next file.
        size_t open = bytes.find('{', at), close = bytes.find('}', at);
        if (open == std::string::npos || close == std::string::npos) return {};
        std::string out;
        std::istringstream numbers(bytes.substr(open + 1, close - open - 1));
        for (std::string n; std::getline(numbers, n, ',');)
            if (!trimmed(n).empty()) out.push_back(char(std::atoi(n.c_str())));
        return out;
    }
    return bytes;
}

// The ids of one language: its table from the work or the disc folder, else
// its text sources. Null when none is found.
bool languageids(const Settings& settings, const std::string& code, std::map<std::string, std::string>* ids)
{
    const std::string array = "locales_" + code;
    // The work folder comes first, so a table found there is used before the one on the disc.
    for (const fs::path& root : {settings.work, settings.disc}) {
        std::error_code ec;
        if (root.empty() || !fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // Matches the name without its extension and without regard to case, so a source file,
            // a packed file and a plain table are all candidates, in any subfolder.
            if (!it->is_regular_file() || lower(it->path().stem().string()) != lower(array)) continue;
            std::string bytes = tablebytes(it->path(), array);
            if (bytes.empty()) continue;
            const char* memory = "datacheck.locale";
            zu_filememory_directinstall(memory, bytes.data(), int32_t(bytes.size()));
            // A packed table is unpacked first and installed again under the same memory name,
            // which is why the packed one is uninstalled before that.
            if (bytes.compare(0, 4, "PAKF") == 0) {
                void* data = nullptr;
                int size = 0;
                zu_packfile_load(memory, nullptr, &data, &size, "");
                zu_filememory_uninstall(memory);
                if (!data || size <= 0) continue;
                zu_filememory_directinstall(memory, data, size);
                zu_mem_deallocdebug(data, "zu_packfile", 0);
            }
            zu_localizer_install();
            zu_localizer_load(memory);
            zu_filememory_uninstall(memory);
            for (int32_t i = 0; i < zu_localizer_getnbid(); i++) {
                const char* sound = zu_localizer_getsound(i);
                // The id and the sound name are copied into the map, so nothing in it depends on
                // the localizer, which is uninstalled right after. A sound that is null becomes an
                // empty string, meaning no voice.
                ids->emplace(lower(zu_localizer_getidname(i)), sound ? sound : "");
            }
            zu_localizer_uninstall();
            return true;
        }
    }
    // The text sources: "ID, "sound", "text", time" a line.
    std::error_code ec;
    const fs::path sources = settings.data / "locales" / code;
    if (settings.data.empty() || !fs::is_directory(sources, ec)) return false;
    for (const auto& entry : fs::directory_iterator(sources, ec)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        for (std::string text; std::getline(in, text);) {
            std::string t = trimmed(text);
            if (t.empty() || t.compare(0, 2, "//") == 0) continue;
            size_t comma = t.find(',');
            // For the line ID_OK, "ok_voice", "Fine", 2 the id is ID_OK and the sound ok_voice.
            // Without a comma, substr takes the whole line as the id.
            std::string id = trimmed(t.substr(0, comma));
            std::string sound;
            if (comma != std::string::npos) sound = firstfield(t.substr(comma + 1));
            ids->emplace(lower(id), sound);
        }
    }
    return true;
}

// Looks up the ids that the earlier checks collected, once for each language. A language without
// any table or text source gives one failure instead of a line for each id.
void Checker::checktextids()
{
    for (const char* code : {"EN", "DE"}) {
        std::map<std::string, std::string> ids;
        if (!languageids(settings, code, &ids)) {
            fail("locale table", std::string("locales_") + code, "the text ids");
            continue;
        }
        for (const auto& [id, referrer] : textids) {
            auto it = ids.find(lower(id));
            if (it == ids.end()) {
                // The name passed on closes and reopens the quotes that line puts around it, so
                // the text reads: text id "ID_OK" in "EN" referred to by the first referrer.
                line(referrer.second, "text id", id + "\" in \"" + code, referrer.first);
                continue;
            }
            if (!it->second.empty()) {
                const std::string voice = std::string(WGDisc::kSoundFolder) + code + "/" + it->second +
                                          WGDisc::kVoiceExtension;
                // A missing voice file is a note only, even when the text id itself is required.
                if (!exists(voice)) line(true, "voice", voice, "text id \"" + id + "\"");
            }
        }
    }
}

// Every archived file with its reader.
void Checker::readall()
{
    for (int32_t i = 0; i < zu_filevirtual_getnbfile(archive); i++) {
        const std::string name = zu_filevirtual_getfilename(archive, i);
        std::string why;
        if (!readfile(name, &why)) fail("readable file", name, std::string(QVDisc::kArchive) + " (" + why + ")");
        // Counts the files tried, including those whose reader refused them.
        report->filesread++;
    }
}

// The archive against the manifest discpack wrote beside it: the archive's
// own hash and size, then each file's bytes inside it (the archive stores
// them as they are) against its line; a file the manifest names that the
// archive lacks is missing. A damaged byte anywhere fails here even where a
// reader would still take the file.
void Checker::checkmanifest()
{
    const std::string by = std::string(zu_disc::kManifest);
    std::ifstream manifest(settings.disc / zu_disc::kManifest, std::ios::binary);
    if (!manifest) {
        fail("file", zu_disc::kManifest, settings.disc.string());
        return;
    }
    std::ifstream in(settings.disc / QVDisc::kArchive, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    // The whole archive is held in memory, so that the files inside it can be cut out by offset
    // and length.
    const std::string bytes = whole.str();
    for (std::string l; std::getline(manifest, l);) {
        std::istringstream fields(l);
        std::string hash, name;
        size_t size = 0;
        // A line is a hash, a size and a name. The name is the rest of the line after the blanks,
        // so it may contain spaces itself.
        if (!(fields >> hash >> size) || !std::getline(fields >> std::ws, name) || name.empty()) {
            fail("manifest line", l, by);
            continue;
        }
        // The archive's own line is checked against the whole file; it is not an entry inside the
        // archive.
        if (name == QVDisc::kArchive) {
            if (bytes.size() != size || zu_disc::Tool::hash(bytes) != hash) fail("damaged archive", name, by);
            continue;
        }
        const int32_t index = zu_filevirtual_getnamedfile(archive, name.c_str());
        if (index < 0) {
            fail("file", name, by);
            continue;
        }
        const int64_t offset = zu_filevirtual_getfileoffset(archive, index);
        const int64_t length = zu_filevirtual_getfilesize(archive, index);
        // The bounds come before the hash, because substr throws when the offset lies beyond the
        // end. In an archive of 1000 bytes, an entry at 900 with a length of 200 ends at 1100 and
        // is reported without being hashed.
        if (offset < 0 || length < 0 || uint64_t(offset + length) > bytes.size() || uint64_t(length) != size ||
            zu_disc::Tool::hash(bytes.substr(size_t(offset), size_t(length))) != hash)
            fail("damaged file", name, std::string(QVDisc::kArchive) + " (" + by + ")");
    }
}

// The order carries data from step to step: class and callback names are needed by the screens,
// music names by the dances, and checktextids must follow each check that calls needtext.
void Checker::run(const std::vector<Table>& tables)
{
    checkmanifest();
    for (const Table& t : tables)
        for (int32_t i = 0; i < t.count; i++) {
            const WGDiscName& r = t.rows[i];
            if (r.kind == WGDiscKind::WidgetClass && r.name) classes.insert(lower(r.name));
            if (r.kind == WGDiscKind::Callback && r.name) callbacks.insert(lower(r.name));
        }
    // The levels: every key file of the tables that names a level.
    for (const Table& t : tables)
        for (int32_t i = 0; i < t.count; i++)
            if (t.rows[i].kind == WGDiscKind::KeyFile && t.rows[i].name && islevel(t.rows[i].name))
                loadlevel(t.rows[i].name);
    // Fixed before the first row is checked, because a row can load further levels through
    // needinlevel.
    namedlevels = levels.size();
    for (const Table& t : tables)
        for (int32_t i = 0; i < t.count; i++) checkrow(t.rows[i], t.label);
    // Widgets by name, exactly, in the screen they are looked up in.
    std::map<std::string, std::set<std::string>> widgets;  // screen file (lower) -> widget names
    for (const Table& t : tables)
        for (int32_t i = 0; i < t.count; i++) {
            const WGDiscName& r = t.rows[i];
            if (r.kind != WGDiscKind::Widget || !r.name || !r.where) continue;
            const std::string file = keyfilename(r.where);
            auto known = widgets.find(lower(file));
            if (known == widgets.end()) {
                std::set<std::string> names;
                for (const auto& [key, value] : keys(r.where).rows) {
                    // Takes the name of each object's first widget, from keys such as
                    // object3widget0name. The names keep their case, as they are compared exactly.
                    const std::string k = lower(key);
                    if (k.compare(0, 6, "object") == 0 && endswith(k, "widget0name")) names.insert(firstfield(value));
                }
                known = widgets.emplace(lower(file), std::move(names)).first;
            }
            // A widget of a file loaded with a prefix is named prefix + "#" + its name.
            std::string wanted = r.name;
            // For popup#Ok the name searched for is Ok, the part after the last "#"; the report
            // still shows the full name.
            if (wanted.find('#') != std::string::npos) wanted = wanted.substr(wanted.rfind('#') + 1);
            if (!known->second.count(wanted)) line((r.flags & kWGDiscOptional) != 0, "widget", r.name, file);
        }
    checkexercises();
    checkmusics();
    checkchores();
    checkmovies();
    checktextids();
    readall();
}

}  // namespace

// Opens one archived file with the reader that its extension or folder calls for. Each branch sets
// its reason beforehand and a success clears it at the end, so why must not be null.
bool readfile(const std::string& name, std::string* why)
{
    const std::string ext = extension(name);
    const std::string lowname = lower(name);
    bool ok = true;
    if (ext == ".cfgb" || ext == ".fld") {
        zu_tfield* f = zu_field_load(name.c_str());
        ok = f != nullptr;
        zu_field_free(f);
        *why = "not a field tree";
    } else if (ext == ".bpk") {
        zu_tbitmap* b = zu_bitmap_load(name.c_str());
        ok = b != nullptr;
        if (b) zu_bitmap_free(b);
        *why = "not a bitmap";
    } else if (ext == ".txc") {
        int32_t alpha = 0, size = 0;
        ok = zu_material3d_getinfotxc(name.c_str(), &alpha, &size) != 0;
        *why = "not a cached texture";
    } else if (lowname.compare(0, std::strlen(WGDisc::kSoundFolder), lower(WGDisc::kSoundFolder)) == 0) {
        zu_tsound* s = zu_sound_load(name.c_str());
        ok = s != nullptr;
        if (s) zu_sound_free(s);
        *why = "not a sound";
    } else if (ext == ".anm" || ext == ".scn") {
        zu_tscn3d* s = zu_scn3d_load(name.c_str());
        ok = s != nullptr;
        if (s) zu_scn3d_free(s);
        *why = "not a scene";
    } else if (ext == ".mdl") {
        zu_tbase* holder = zu_base_new();
        // The model belongs to the temporary base, so only that is freed.
        ok = zu_model_load(holder, name.c_str()) != nullptr;
        zu_base_free(holder);
        *why = "not a model";
    } else if (ext == ".wld") {
        zu_tbase* level = zu_base_load(name.c_str());
        ok = level != nullptr;
        if (level) zu_base_free(level);
        *why = "not a level world";
    } else if (ext == ".vid") {
        ok = readvideo(name);
        *why = "not a movie";
    } else {
        // Files of other kinds have no reader here; they pass if they are not empty.
        ok = zu_file_getsize(name.c_str()) > 0;
        *why = "empty";
    }
    if (ok) why->clear();
    return ok;
}

bool check(const Settings& settings, const std::vector<Table>& tables, Report* report)
{
    // The host's configuration is global. Only the disc root is changed for the check, and the
    // saved copy is put back before returning.
    const host::Config before = host::config();
    host::Config config = before;
    config.discRoot = settings.disc.string();
    host::setConfig(config);
    bool mounted = false;
    {
        // Lives in a scope of its own, so that its destructor frees the loaded worlds while the
        // host still points at this disc.
        Checker checker(settings, report);
        mounted = checker.mount();
        // Without a mounted archive there is nothing to look names up in; the report then holds
        // the one line that mount wrote.
        if (mounted) checker.run(tables);
        checker.unmount();
    }
    host::setConfig(before);
    return mounted;
}

// The labels are what the report shows as the referrer of a row that names no key file.
std::vector<Table> gametables()
{
    int32_t framework = 0, game = 0;
    const WGDiscName* f = WGDiscNames_Framework(&framework);
    const WGDiscName* g = QVDiscNames_Game(&game);
    return {{"WGDiscNames_Framework", f, framework}, {"QVDiscNames_Game", g, game}};
}

}  // namespace zu_datacheck
