/*
 * Turns the sprite and picture lists into the bitmaps, texture files and level lists that the disc
 * holds. run() drives it: read() parses the sources and checks names across them, then each set
 * goes through pack(), setfile() and drawatlas(), and each picture through drawpicture(). The
 * level lists follow from the checked sources, while the strap, waiting and loading pictures come
 * from tables and constants here. pack() has to come before anything that uses a set's positions
 * or texture size. Mistakes in the sources are thrown as SourceError with file and line.
 */
#include "zu_picgen.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "zu_bitmap.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_material3d.h"

namespace zu_picgen {

using zu_picdraw::Colour;
using zu_picdraw::Shape;

namespace {

// With the clear pixel that pack() wants on either side, the largest sprite needs 2048.
constexpr int32_t kMaxItemSide = 2046;
constexpr size_t kMaxName = 63;
constexpr int32_t kPack = 6;  // pictures are stored packed with method 6

struct StyleInfo {
    const char* name;
    Shape shape;
    int32_t fewest, most;  // colours it takes
};
// Every entry asks for at least one colour, and drawitem depends on that when it reads the first
// one. A new shape needs an entry here before a source can name it.
constexpr StyleInfo kStyles[] = {
    {"fill", Shape::fill, 1, 1},         {"frame", Shape::frame, 1, 2},       {"round", Shape::round, 1, 2},
    {"disc", Shape::disc, 1, 2},         {"gradient", Shape::gradient, 2, 2}, {"soft", Shape::soft, 1, 1},
    {"hstripes", Shape::hstripes, 3, 3}, {"vstripes", Shape::vstripes, 3, 3}, {"cross", Shape::cross, 2, 3},
    {"plus", Shape::plus, 2, 2},         {"figure", Shape::figure, 1, 1},
};

std::string lower(std::string s)
{
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names of sets and pictures become file names on the disc, so slashes, dots and spaces are
// refused along with empty names.
bool validname(const std::string& s)
{
    if (s.empty() || s.size() > kMaxName) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '+' && c != '-') return false;
    return true;
}

bool readint(const std::string& s, int32_t* out)
{
    // Six digits at most keep the value below a million, so the sum cannot overflow. Signs are
    // refused in the loop, and *out is written only on success.
    if (s.empty() || s.size() > 6) return false;
    int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

bool readcolour(const std::string& s, Colour* out)
{
    // Alpha is not optional: the text is # and exactly eight hex digits. "#FFA02880" gives 255,
    // 160, 40, 128.
    if (s.size() != 9 || s[0] != '#') return false;
    int32_t v[4];
    for (int k = 0; k < 4; ++k) {
        int32_t byte = 0;
        for (int d = 0; d < 2; ++d) {
            const char c = char(std::tolower(static_cast<unsigned char>(s[size_t(1 + 2 * k + d)])));
            int32_t n;
            if (c >= '0' && c <= '9') n = c - '0';
            else if (c >= 'a' && c <= 'f') n = c - 'a' + 10;
            else return false;
            byte = byte * 16 + n;
        }
        v[k] = byte;
    }
    *out = {v[0], v[1], v[2], v[3]};
    return true;
}

// The picture's pose seed: a hash of its name.
uint32_t seedof(const std::string& name)
{
    // This is 32-bit FNV-1a. The last step folds higher bits into the low ones, which are the bits
    // the figure's pose is taken from. The name's case counts, and the same name gives the same
    // pose in every run.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h ^ (h >> 15);
}

void drawitem(zu_tbitmap* b, const Item& it, int32_t x, int32_t y)
{
    zu_picdraw::shape(b, x, y, it.width, it.height, it.shape, it.colours.data(), int32_t(it.colours.size()),
                      seedof(it.name));
    // The ink is chosen against the first colour, which exists because parse() refuses a style
    // without colours.
    if (!it.caption.empty())
        zu_picdraw::caption(b, x, y, it.width, it.height, it.caption, zu_picdraw::inkon(it.colours[0]));
}

zu_tbitmap* clearbitmap(const std::string& name, int32_t w, int32_t h)
{
    zu_tbitmap* b = zu_bitmap_create(name.c_str(), w, h, 32);
    // Alpha 0 everywhere is what the space between the sprites of an atlas keeps, since only the
    // items' own rectangles are drawn later.
    if (b) zu_bitmap_drawbox(b, 0, 0, w, h, 0, 0, 0, 0, 0, 255, 255, 255, 255);
    return b;
}

std::string basename(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "sprites/Menu/X.sprites" gives "X", while "A.b.sprites" gives
    // "A.b", which validname then refuses for its dot.
    const size_t dot = b.rfind('.');
    return dot == std::string::npos ? b : b.substr(0, dot);
}

// The folder a source lies in directly under its root ("sprites/Menu/X.sprites" -> "Menu").
std::string folderof(const std::string& path, int* depth)
{
    // Splits at each slash and reports the number of parts, so that read() can insist on exactly
    // three: root, folder and file. A path with fewer parts has no folder.
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        const size_t slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    *depth = int(parts.size());
    return parts.size() >= 3 ? parts[1] : std::string();
}

void addfield(zu_tfield* f, const std::string& key, const std::string& value)
{
    zu_field_insertkey(f, key.c_str(), value.c_str(), "");
}

}  // namespace

// These names serve twice: as source folders that read() accepts, compared with case, and as the
// folders under levels/ that run() writes to.
const std::vector<std::string>& levels()
{
    static const std::vector<std::string> k = {"Menu", "Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};
    return k;
}

// read() reserves these, so no set, sprite or picture can take a font's name.
const std::vector<std::string>& fonts()
{
    static const std::vector<std::string> k = {"Font_Enigmatic", "Font_Lucida", "Font_CurrentDay"};
    return k;
}

// Reads one item per line and stops at the first mistake by throwing, so a returned list is
// complete and valid. Items stay in file order, which later decides the sprites' numbers in the
// set file.
std::vector<Item> parse(const std::string& file, const std::string& text)
{
    std::vector<Item> items;
    // Covers this file alone. Names shared between files are the business of read().
    std::map<std::string, int> seen;  // lower-case name -> line
    for (const auto& [number, raw] : zu_disc::lines(text)) {
        const std::string line = zu_disc::trim(raw);
        // A # opens a comment only at the start of the line; further on it begins a colour.
        if (line.empty() || line[0] == '#') continue;
        // Words up to the caption, then the caption in quotes.
        std::vector<std::string> words;
        std::string caption;
        bool hascaption = false;
        size_t at = 0;
        while (at < line.size()) {
            if (line[at] == ' ' || line[at] == '\t') {
                ++at;
                continue;
            }
            // Reached only when something other than blanks follows the closing quote, so the
            // caption has to be the last thing on its line.
            if (hascaption) throw SourceError(file, number, "text after the caption");
            if (line[at] == '"') {
                const size_t end = line.find('"', at + 1);
                if (end == std::string::npos) throw SourceError(file, number, "the caption's quote is not closed");
                caption = line.substr(at + 1, end - at - 1);
                hascaption = true;
                at = end + 1;
                continue;
            }
            // A quote ends a word too, so a caption may follow the last colour without a space.
            size_t end = line.find_first_of(" \t\"", at);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(at, end - at));
            at = end;
        }
        if (words.size() < 5)
            throw SourceError(file, number,
                              "expected <name> <width> <height> <style> <#RRGGBBAA> [colours] [\"caption\"]");
        Item it;
        it.file = file;
        it.line = number;
        it.name = words[0];
        if (!validname(it.name))
            throw SourceError(file, number,
                              "bad name \"" + it.name + "\" (letters, digits, _ + - and at most 63 characters)");
        // The sizes are read first and the ranges tested after, so a failed read never lets an
        // unset number be compared.
        if (!readint(words[1], &it.width) || !readint(words[2], &it.height) || it.width < 1 || it.height < 1 ||
            it.width > kMaxItemSide || it.height > kMaxItemSide)
            throw SourceError(file, number, "bad size " + words[1] + " x " + words[2] + " (1 to 2046 pixels)");
        const StyleInfo* style = nullptr;
        for (const StyleInfo& s : kStyles)
            if (words[3] == s.name) style = &s;
        if (!style) throw SourceError(file, number, "unknown style \"" + words[3] + "\"");
        it.shape = style->shape;
        // Everything from the fifth word on has to be a colour, so a stray word is reported as a
        // bad colour.
        for (size_t k = 4; k < words.size(); ++k) {
            Colour c;
            if (!readcolour(words[k], &c))
                throw SourceError(file, number, "bad colour \"" + words[k] + "\" (#RRGGBBAA)");
            it.colours.push_back(c);
        }
        const int32_t n = int32_t(it.colours.size());
        // shape() would draw a missing colour as clear without complaint, so the count is enforced
        // here: "gradient" with one colour is refused, "cross" takes two or three.
        if (n < style->fewest || n > style->most)
            throw SourceError(file, number,
                              "the style " + std::string(style->name) + " takes " + std::to_string(style->fewest) +
                                  (style->most != style->fewest ? " to " + std::to_string(style->most) : "") +
                                  " colours, not " + std::to_string(n));
        for (char c : caption)
            if (!zu_picdraw::hasglyph(c))
                throw SourceError(file, number, std::string("the caption cannot show '") + c + "'");
        it.caption = caption;
        // Names differing only in case count as the same, here and in read().
        const std::string key = lower(it.name);
        if (auto f = seen.find(key); f != seen.end())
            throw SourceError(file, number,
                              "duplicate name \"" + it.name + "\" (first on line " + std::to_string(f->second) + ")");
        seen[key] = number;
        items.push_back(std::move(it));
    }
    return items;
}

// Gives every sprite its place and the set its texture size, using the smallest side that works.
// If even the largest side is too small it throws and leaves the set's positions as they were.
void pack(SpriteSet& set, int32_t largest)
{
    // Indices are sorted instead of the sprites, because setfile() numbers the sprites in file
    // order.
    std::vector<size_t> order(set.sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first, then widest, then in file order: the same sources give the same atlas.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Item& p = set.sprites[a];
        const Item& q = set.sprites[b];
        if (p.height != q.height) return p.height > q.height;
        return p.width > q.width;
    });
    // Shelves with a clear pixel before every sprite and after the last, on
    // both axes: a sprite occupies (w + 1) x (h + 1) from (1, 1).
    auto place = [&](int32_t side, bool commit, size_t* failed) {
        int32_t x = 1, y = 1, shelf = 0;
        for (size_t i : order) {
            const Item& s = set.sprites[i];
            // A sprite too large even for an empty atlas fails at once; starting a new shelf could
            // not help it.
            if (s.width + 2 > side || s.height + 2 > side) {
                *failed = i;
                return false;
            }
            // Starts a new shelf. At side 64, two sprites of 30 x 20 land at x = 1 and 32 and
            // leave x at 63; a third of 20 x 10 would pass the edge and goes to x = 1, y = 1 + 20
            // + 1 = 22.
            if (x + s.width + 1 > side) {
                y += shelf + 1;
                x = 1;
                shelf = 0;
            }
            if (y + s.height + 1 > side) {
                *failed = i;
                return false;
            }
            if (commit) {
                set.sprites[i].x = x;
                set.sprites[i].y = y;
            }
            x += s.width + 1;
            // With the tallest sprites placed first, the first one on a shelf fixes its height.
            shelf = std::max(shelf, s.height);
        }
        return true;
    };
    size_t failed = 0;
    for (int32_t side = ZU_MATERIAL3D_MINSIDE; side <= largest; side *= 2) {
        // The first pass only tests, and the second repeats the same steps and stores the
        // positions, so a side that fails leaves no half-made layout. A set without sprites passes
        // at the smallest side.
        if (place(side, false, &failed)) {
            place(side, true, &failed);
            set.texturesize = side;
            return;
        }
    }
    // The index comes from the last and largest side tried, so the error points to the line of the
    // sprite that found no room there.
    const Item& s = set.sprites[failed];
    throw SourceError(s.file, s.line,
                      "the atlas of the set \"" + set.name + "\" does not fit in " + std::to_string(largest) + " x " +
                          std::to_string(largest) + " pixels");
}

// Needs pack() first, for the texture size and the positions. The caller frees the bitmap.
zu_tbitmap* drawatlas(const SpriteSet& set)
{
    zu_tbitmap* b = clearbitmap(set.name, set.texturesize, set.texturesize);
    if (!b) return nullptr;
    for (const Item& s : set.sprites) drawitem(b, s, s.x, s.y);
    return b;
}

zu_tbitmap* drawpicture(const Item& item)
{
    zu_tbitmap* b = clearbitmap(item.name, item.width, item.height);
    if (b) drawitem(b, item, 0, 0);
    return b;
}

// Also needs pack() first. Sprites count from 0, so the first one, at 30 x 20 pixels, gets
// Sprite0Name and a Sprite0Pos of "1,1,30,20". The returned field belongs to the caller, and
// writefield frees it.
zu_tfield* setfile(const SpriteSet& set)
{
    zu_tfield* f = zu_field_new();
    zu_field_setname(f, set.name.c_str());
    addfield(f, "TextureSize", std::to_string(set.texturesize));
    addfield(f, "Compressed", "0");
    addfield(f, "ChildCountSprite", std::to_string(set.sprites.size()));
    for (size_t i = 0; i < set.sprites.size(); ++i) {
        const Item& s = set.sprites[i];
        const std::string key = "Sprite" + std::to_string(i);
        addfield(f, key + "Name", s.name);
        addfield(f, key + "Pos",
                 std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.width) + "," +
                     std::to_string(s.height));
    }
    return f;
}

zu_tfield* levellist(const std::string& prefix, const std::string& path, const std::string& ext,
                     const std::vector<std::string>& names)
{
    zu_tfield* f = zu_field_new();
    addfield(f, prefix + "_PATH", path);
    addfield(f, prefix + "_EXT", ext);
    addfield(f, prefix + "_COUNT", std::to_string(names.size()));
    // Entries count from 1 here, unlike the sprites in a set file. A level with no names still
    // gets its path, extension and a count of 0.
    for (size_t i = 0; i < names.size(); ++i) addfield(f, std::to_string(i + 1), names[i]);
    return f;
}

// Checks run from general to particular: reserved names, then sets, then sprites, then pictures.
// Loading goes through readsource, so this function touches no files itself. The first conflict
// throws and nothing is returned.
Sources read(const std::vector<std::string>& spritefiles, const std::vector<std::string>& picturefiles,
             const std::function<std::string(const std::string&)>& readsource)
{
    Sources out;
    const std::vector<std::string>& lv = levels();
    auto levelfolder = [&](const std::string& f) {
        return f == "common" || std::find(lv.begin(), lv.end(), f) != lv.end();
    };
    // Every base name on the disc: lower case -> where it was first named.
    std::map<std::string, std::string> names;
    for (const std::string& font : fonts()) names[lower(font)] = "the font " + font;
    // Atlases and pictures both end up in bitmaps/ under their names, so a repeated name would
    // overwrite a file. emplace leaves an existing entry alone, which is why f->second still
    // describes the first holder.
    auto claim = [&](const std::string& name, const std::string& what, const std::string& file, int line) {
        auto [f, fresh] = names.emplace(lower(name), what + " in " + file + ":" + std::to_string(line));
        if (!fresh) throw SourceError(file, line, "the name \"" + name + "\" is already used by " + f->second);
    };
    // The tool's own pictures come first.
    for (const std::string& l : straplanguages()) {
        names[lower("strapA_640x480_" + l)] = "a strap picture";
        names[lower("strapB_640x480_" + l)] = "a strap picture";
    }
    for (int i = 0; i < 8; ++i) names[lower("Loading_" + std::to_string(i))] = "a loading picture";
    names[lower("Loading_Background")] = "the loading background";

    for (const std::string& file : spritefiles) {
        int depth = 0;
        const std::string folder = folderof(file, &depth);
        // The folder "bycode" is accepted, but levelsets() matches only "common" and the level
        // itself, so its sets appear in no level's list.
        if (depth != 3 || !(levelfolder(folder) || folder == "bycode"))
            throw SourceError(file, 0, "a sprite set lies in sprites/common, sprites/<level> or sprites/bycode");
        SpriteSet set;
        set.name = basename(file);
        set.folder = folder;
        set.file = file;
        if (!validname(set.name)) throw SourceError(file, 0, "bad set name \"" + set.name + "\"");
        // claim() would refuse this as well; the loop comes first to name the other set's file.
        for (const SpriteSet& other : out.sets)
            if (lower(other.name) == lower(set.name))
                throw SourceError(file, 0, "duplicate set \"" + set.name + "\" (also " + other.file + ")");
        claim(set.name, "the set " + set.name, file, 0);
        set.sprites = parse(file, readsource(file));
        out.sets.push_back(std::move(set));
    }
    // Waits until every set is claimed, so a sprite in the first file is also checked against the
    // last set's name. Sprites are not claimed themselves, so two sets may hold sprites of the
    // same name.
    for (const SpriteSet& set : out.sets)
        for (const Item& s : set.sprites) {
            auto f = names.find(lower(s.name));
            if (f != names.end())
                throw SourceError(s.file, s.line, "the sprite \"" + s.name + "\" has the name of " + f->second);
        }
    for (const std::string& file : picturefiles) {
        int depth = 0;
        const std::string folder = folderof(file, &depth);
        // "free" does for pictures what "bycode" does for sets: they are written to the disc but
        // listed for no level.
        if (depth != 3 || !(levelfolder(folder) || folder == "free"))
            throw SourceError(file, 0, "a picture list lies in pictures/common, pictures/<level> or pictures/free");
        for (Item& it : parse(file, readsource(file))) {
            // The name has to be claimed before the move below takes it out of the item.
            claim(it.name, "the picture " + it.name, file, it.line);
            out.pictures.emplace_back(folder, std::move(it));
        }
    }
    // Since sprite names never entered the map, pictures are compared with them directly. The
    // error goes to the picture's line and mentions where the sprite is.
    for (const SpriteSet& set : out.sets)
        for (const Item& s : set.sprites)
            for (const auto& [folder, p] : out.pictures)
                if (lower(p.name) == lower(s.name))
                    throw SourceError(p.file, p.line, "the picture \"" + p.name + "\" has the name of the sprite in " +
                                                          s.file + ":" + std::to_string(s.line));
    return out;
}

std::vector<std::string> levelsets(const Sources& s, const std::string& level)
{
    std::vector<std::string> out;
    // Two passes put the common sets before the level's own; within each pass the order is that of
    // the sources.
    for (const char* group : {"common", ""})
        for (const SpriteSet& set : s.sets)
            if (set.folder == (group[0] ? std::string(group) : level)) out.push_back(set.name);
    return out;
}

std::vector<std::string> levelpictures(const Sources& s, const std::string& level)
{
    std::vector<std::string> out;
    // Same order as in levelsets(): common pictures first, then the level's.
    for (const char* group : {"common", ""})
        for (const auto& [folder, p] : s.pictures)
            if (folder == (group[0] ? std::string(group) : level)) out.push_back(p.name);
    return out;
}

// The order is tied to the table of tints in straptint(), which is read by position, so a language
// added here needs a tint at the same place there.
const std::vector<std::string>& straplanguages()
{
    static const std::vector<std::string> k = {"jp", "en", "ge", "fr", "sp", "it", "du", "cn", "tw", "kr"};
    return k;
}

// Each cell names two files under wii/, one for each strap picture. A new cell also wants an entry
// in celltint(), or it takes the English tint.
const std::vector<std::string>& strapcells()
{
    static const std::vector<std::string> k = {
        "japanese",     "english",      "german",       "french",      "spanish",     "italian",
        "dutch",        "chinese",      "korean",       "usenglish",   "usfrench",    "usspanish",
        "mp_japanese",  "mp_english",   "mp_german",    "mp_french",   "mp_spanish",  "mp_italian",
        "mp_dutch",     "mp_chinese",   "mp_korean",    "mp_usenglish", "mp_usfrench", "mp_usspanish"};
    return k;
}

Colour straptint(const std::string& language)
{
    const std::vector<std::string>& l = straplanguages();
    // An unlisted language gives the list's length, 10, and so falls through to the last line's
    // tint, which equals the English one. "ge" gives 2 and the grey {60, 60, 60}.
    const size_t i = size_t(std::find(l.begin(), l.end(), language) - l.begin());
    static const Colour kTints[] = {{170, 40, 60, 255}, {40, 90, 170, 255},  {60, 60, 60, 255},  {40, 60, 150, 255},
                                    {190, 120, 20, 255}, {30, 130, 70, 255}, {200, 90, 20, 255}, {160, 30, 30, 255},
                                    {30, 110, 140, 255}, {90, 50, 140, 255}};
    return i < 10 ? kTints[i] : Colour{40, 90, 170, 255};
}

namespace {

// The back end's cells keep the tints they always had; the others take the
// tint of their language.
Colour celltint(const std::string& cell)
{
    // These four are matched by their full names before the prefix is removed; otherwise
    // "mp_english" would end up with the plain English tint.
    if (cell == "english") return {40, 90, 170, 255};
    if (cell == "usenglish") return {170, 50, 50, 255};
    if (cell == "mp_english") return {40, 140, 90, 255};
    if (cell == "mp_usenglish") return {150, 110, 30, 255};
    // "mp_french" becomes "french", then "fr", and takes {40, 60, 150}. The US French and US
    // Spanish cells share the tints of French and Spanish.
    const std::string plain = cell.rfind("mp_", 0) == 0 ? cell.substr(3) : cell;
    static const std::pair<const char*, const char*> kLanguage[] = {
        {"japanese", "jp"}, {"german", "ge"},    {"french", "fr"},   {"spanish", "sp"},   {"italian", "it"},
        {"dutch", "du"},    {"chinese", "cn"},   {"korean", "kr"},   {"usfrench", "fr"},  {"usspanish", "sp"}};
    for (const auto& [c, l] : kLanguage)
        if (plain == c) return straptint(l);
    return straptint("en");
}

void writebitmap(zu_disc::Tool& tool, const std::string& discname, zu_tbitmap* b)
{
    // Packing is applied to b itself, which is why run() makes the texture from a picture before
    // calling this. The bitmap stays the caller's to free.
    zu_bitmap_crunch(b, kPack);
    tool.writeengine(discname, [&](const char* m) { zu_bitmap_save(b, m); });
}

// The texture cache file as the game's renderer is set to read it.
void writetexture(zu_disc::Tool& tool, const std::string& base, zu_tbitmap* b) { tool.writetexture(base, b); }

// Takes over the field and frees it after saving, so callers can pass a freshly built one and must
// not use it again.
void writefield(zu_disc::Tool& tool, const std::string& discname, zu_tfield* f)
{
    tool.writeengine(discname, [&](const char* m) { zu_field_save(f, m); });
    zu_field_free(f);
}

// The disc-wait icon: eight dots on a ring, the lit one going round.
zu_tbitmap* waiticon(int32_t frame)
{
    constexpr int32_t kSide = 48;
    zu_tbitmap* b = clearbitmap("dvdwaiting" + std::to_string(frame), kSide, kSide);
    // Top left corners of 8 x 8 dots, clockwise from the top; the farthest ends at 46, inside the
    // 48-pixel side.
    static const int32_t kDot[8][2] = {{20, 2}, {33, 7}, {38, 20}, {33, 33}, {20, 38}, {7, 33}, {2, 20}, {7, 7}};
    for (int32_t d = 0; d < 8; ++d) {
        // Adding 8 keeps the remainder from going negative: frame 2 and dot 7 give 3, a dot lit
        // three frames ago.
        const int32_t age = (frame - d + 8) % 8;  // 0 = lit now
        // Older dots lose green and blue, so they turn from white towards red: age 3 is {255, 195,
        // 171}. Ages 6 and 7 are fully transparent, which leaves a gap ahead of the lit dot.
        const Colour c{255, 255 - age * 20, 255 - age * 28, age < 6 ? 255 : 0};
        zu_picdraw::shape(b, kDot[d][0], kDot[d][1], 8, 8, Shape::disc, &c, 1);
    }
    return b;
}

// A loading frame: a row of eight blocks filling one more each frame.
zu_tbitmap* loadingframe(int32_t frame)
{
    zu_tbitmap* b = clearbitmap("Loading_" + std::to_string(frame), 128, 32);
    for (int32_t k = 0; k < 8; ++k) {
        const Colour lit{250, 160, 40, 255}, dim{255, 255, 255, 110};
        // Frame 0 already lights one block and frame 7 lights all eight.
        const Colour c = k <= frame ? lit : dim;
        // Blocks are 12 wide at steps of 15; the last one ends at 4 + 105 + 12 = 121, within the
        // 128.
        zu_picdraw::shape(b, 4 + k * 15, 8, 12, 16, Shape::round, &c, 1);
    }
    return b;
}

zu_tbitmap* loadingbackground()
{
    zu_tbitmap* b = zu_bitmap_create("Loading_Background", 640, 528, 32);
    const Colour sky[2] = {{30, 60, 120, 255}, {200, 120, 160, 255}};
    zu_picdraw::shape(b, 0, 0, 640, 528, Shape::gradient, sky, 2);
    const Colour band{255, 255, 255, 60};
    zu_picdraw::shape(b, 0, 370, 640, 64, Shape::fill, &band, 1);
    // Conversion comes last, so the gradient and the band are both drawn at 32 bits.
    zu_bitmap_convert(b, 16);
    return b;
}

}  // namespace

void run(zu_disc::Tool& tool)
{
    // All sources are read and checked before the first file is written, so a mistake that read()
    // finds leaves the output untouched. A set that does not fit is found only in the loop below,
    // when earlier sets are already written.
    const Sources s = read(tool.sources("sprites", ".sprites"), tool.sources("pictures", ".pictures"),
                           [&](const std::string& name) { return tool.readsource(name); });
    // A copy, because pack() writes positions into the set while s stays constant.
    for (SpriteSet set : s.sets) {
        pack(set, ZU_MATERIAL3D_MAXSIDE);
        writefield(tool, "config/SpriteSets/" + set.name + ".cfgb", setfile(set));
        zu_tbitmap* atlas = drawatlas(set);
        // The texture comes before writebitmap, which packs the atlas in place.
        writetexture(tool, set.name, atlas);
        writebitmap(tool, "bitmaps/" + set.name + ".bpk", atlas);
        zu_bitmap_free(atlas);
    }
    for (const auto& [folder, item] : s.pictures) {
        zu_tbitmap* b = drawpicture(item);
        // A free picture is kept at 16 bits when it has no alpha; its cached
        // texture is made from the picture as the disc holds it.
        if (folder == "free" && !zu_bitmap_isalphapresent(b)) zu_bitmap_convert(b, 16);
        writetexture(tool, item.name, b);
        writebitmap(tool, "bitmaps/" + item.name + ".bpk", b);
        zu_bitmap_free(b);
    }
    // Every level gets both lists, whether or not it has sources of its own, because the common
    // entries belong to all of them.
    for (const std::string& level : levels()) {
        writefield(tool, "levels/" + level + "/SpriteSets.cfgb",
                   levellist("SPRITESET", "config/SpriteSets/", ".cfg", levelsets(s, level)));
        writefield(tool, "levels/" + level + "/Bitmaps.cfgb",
                   levellist("BITMAP", "bitmaps/", ".bpk", levelpictures(s, level)));
    }
    for (const std::string& lang : straplanguages()) {
        for (int picture = 0; picture < 2; ++picture) {
            const std::string name = std::string("bitmaps/strap") + (picture == 0 ? "A" : "B") + "_640x480_" + lang +
                                     ".bpk";
            // The second argument pair turns picture 1 into the tight strap, and the language code
            // doubles as the caption on the title bar.
            zu_tbitmap* b = zu_picdraw::strap(name.c_str(), 640, 480, picture == 1, straptint(lang), lang);
            writebitmap(tool, name, b);
            zu_bitmap_free(b);
        }
    }
    // Two pictures for each of 24 cells, at the 160 x 132 of the notice's own grid, so no
    // coordinate is rounded.
    for (const std::string& cell : strapcells()) {
        for (int picture = 0; picture < 2; ++picture) {
            const std::string name = std::string("wii/strap") + (picture == 0 ? "a_" : "b_") + cell + ".bpk";
            zu_tbitmap* b = zu_picdraw::strap(name.c_str(), 160, 132, picture == 1, celltint(cell), "");
            writebitmap(tool, name, b);
            zu_bitmap_free(b);
        }
    }
    // Both animations have eight frames, so one loop writes them. Only the Loading_ names are
    // reserved in read(), since the waiting icons go to wii/, away from the sources' pictures.
    for (int32_t i = 0; i < 8; ++i) {
        zu_tbitmap* w = waiticon(i);
        writebitmap(tool, "wii/dvdwaiting" + std::to_string(i) + ".bpk", w);
        zu_bitmap_free(w);
        zu_tbitmap* l = loadingframe(i);
        writebitmap(tool, "bitmaps/Loading_" + std::to_string(i) + ".bpk", l);
        zu_bitmap_free(l);
    }
    zu_tbitmap* back = loadingbackground();
    writebitmap(tool, "bitmaps/Loading_Background.bpk", back);
    zu_bitmap_free(back);
}

}  // namespace zu_picgen
