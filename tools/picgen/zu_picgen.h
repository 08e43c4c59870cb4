// picgen: the disc's sprite atlases and pictures.
//
// Sources (under DATA_DIR):
//   sprites/<folder>/<Set>.sprites    one sprite set each (the file's base name
//                                     is the set's name)
//   pictures/<folder>/*.pictures      level pictures (folders common and the
//                                     levels) and free pictures (folder free)
// <folder> is "common" (listed in every level), a level (Menu, Beach, Yacht,
// Loft1, Loft2, Flat, Dance: listed in that level only) or, for sprites,
// "bycode" (sets the game loads by name at run time, such as the dance
// choreographies' sets; listed in no level).
//
// Line form of both source kinds (blank lines and lines whose first visible
// character is '#' are skipped):
//
//   <Name> <width> <height> <style> <#RRGGBBAA> [<#RRGGBBAA> [<#RRGGBBAA>]] ["caption"]
//
//   Name       letters, digits, '_', '+' and '-', at most 63 characters; a
//              sprite's name is unique within its set (without regard to case)
//   width, height   pixels, 1 to 2046
//   style      what fills the rectangle (c1, c2, c3 = the colours in order; a
//              colour a style may take and the line omits is clear):
//                fill      c1 everywhere                                   1 colour
//                frame     border c1, inside c2 (clear when omitted)       1-2
//                round     rounded rectangle c1, edge c2 when given        1-2
//                disc      ellipse c1, rim c2 when given                   1-2
//                gradient  c1 at the top to c2 at the bottom               2
//                soft      ellipse c1 fading to clear at its edge          1
//                hstripes  three horizontal bands c1, c2, c3               3
//                vstripes  three vertical bands c1, c2, c3                 3
//                cross     field c1, off-centre cross c2, inner cross c3   2-3
//                plus      field c1, centred cross c2                      2
//                figure    a standing figure c1 on clear ground, its pose
//                          taken from the name                             1
//   colour     '#' and eight hex digits: red, green, blue, alpha
//   caption    optional text in double quotes (no quote inside), written
//              centred in black or white, whichever reads on c1; letters,
//              digits, space and - + . / % _ : ! ^ < > only
//
// What is written (DISC_DIR):
//   - every set: "config/SpriteSets/<Set>.cfgb" (TextureSize, Compressed 0,
//     ChildCountSprite, Sprite<i>Name, Sprite<i>Pos "x,y,width,height" in
//     pixels of the square atlas: the field tokenizer splits at commas), "bitmaps/<Set>.bpk" (the atlas) and
//     "textures_wii/<Set>.txc" (the texture cache file the renderer reads in
//     place of the picture when a level loads the set);
//   - every picture: "bitmaps/<Name>.bpk" and "textures_wii/<Name>.txc"; a
//     free picture is in no level's list (the game reads it whole, as the
//     trainees' kits, and the renderer then reads its cached texture), and
//     is kept at 16 bits when it has no alpha;
//   - every level's "levels/<Level>/SpriteSets.cfgb" (SPRITESET_PATH,
//     SPRITESET_EXT, SPRITESET_COUNT, then the sets as keys "1".."n": common
//     first, then the level's, each group in file-name order) and
//     "levels/<Level>/Bitmaps.cfgb" (BITMAP_PATH, BITMAP_EXT, BITMAP_COUNT,
//     "1".."n" the level pictures alike);
//   - the pictures drawn by the tool itself: the strap notices
//     "bitmaps/strapA_640x480_<lang>.bpk" and "bitmaps/strapB_640x480_<lang>.bpk"
//     for the ten language cells, the back end's "wii/strapa_<cell>.bpk" and
//     "wii/strapb_<cell>.bpk", the disc-wait icon "wii/dvdwaiting0.bpk" ..
//     "wii/dvdwaiting7.bpk", the loading frames "bitmaps/Loading_0.bpk" ..
//     "bitmaps/Loading_7.bpk" and "bitmaps/Loading_Background.bpk".
//
// Atlases: the sprites are placed on shelves, tallest first, with one clear
// pixel round every sprite (between two sprites and along the atlas's edges),
// in the smallest square power-of-two atlas (at least 8) that holds them; a set
// that needs more than the largest side the texture cache keeps
// (ZU_MATERIAL3D_MAXSIDE) is refused.
//
// Errors stop the tool with "<file>:<line>: <reason>": a line that does not
// read, an unknown style, a bad colour, a wrong number of colours for the
// style, a duplicate sprite in a set, a duplicate set name, a name (set,
// sprite, picture) that is the same as a set, font or picture name (base names
// are one name space on the disc; compared without regard to case), an
// unknown folder, and an atlas that does not fit.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "zu_picdraw.h"

struct zu_tbitmap;
struct zu_tfield;

namespace zu_disc {
class Tool;
}

namespace zu_picgen {

// A bad source: where and why.
struct SourceError : std::runtime_error {
    SourceError(std::string f, int l, const std::string& why) : std::runtime_error(why), file(std::move(f)), line(l) {}
    std::string file;
    int line;
};

// The seven levels, in the order the lists are written.
const std::vector<std::string>& levels();
// The fonts (their base names share the disc's name space).
const std::vector<std::string>& fonts();

// One line of a source: a sprite or a picture.
struct Item {
    std::string name;
    int32_t width = 0, height = 0;
    zu_picdraw::Shape shape = zu_picdraw::Shape::fill;
    std::vector<zu_picdraw::Colour> colours;
    std::string caption;
    std::string file;
    int line = 0;
    int32_t x = 0, y = 0;  // the place in the atlas (sprites)
};

// Reads a source's lines; throws SourceError.
std::vector<Item> parse(const std::string& file, const std::string& text);

struct SpriteSet {
    std::string name;
    std::string folder;  // "common", a level or "bycode"
    std::string file;
    std::vector<Item> sprites;
    int32_t texturesize = 0;
};

// Places the sprites (their x, y) and sets the atlas side; throws
// SourceError when they need more than `largest` (a power of two).
void pack(SpriteSet& set, int32_t largest);
// The atlas: a 32-bit bitmap named by the set, clear outside the sprites.
zu_tbitmap* drawatlas(const SpriteSet& set);
// A picture drawn from its line (32 bits).
zu_tbitmap* drawpicture(const Item& item);
// The set's key file.
zu_tfield* setfile(const SpriteSet& set);
// A level list: <prefix>_PATH, <prefix>_EXT, <prefix>_COUNT, then "1".."n".
zu_tfield* levellist(const std::string& prefix, const std::string& path, const std::string& ext,
                     const std::vector<std::string>& names);

// Everything the sources describe.
struct Sources {
    std::vector<SpriteSet> sets;
    std::vector<std::pair<std::string, Item>> pictures;  // folder, picture
};
// Reads every source through the reader (names relative to DATA_DIR, sorted)
// and checks the names; throws SourceError.
Sources read(const std::vector<std::string>& spritefiles, const std::vector<std::string>& picturefiles,
             const std::function<std::string(const std::string&)>& readsource);
// The sets and pictures a level lists.
std::vector<std::string> levelsets(const Sources& s, const std::string& level);
std::vector<std::string> levelpictures(const Sources& s, const std::string& level);

// The ten language cells of the strap notices, in the console's language order.
const std::vector<std::string>& straplanguages();
// The back end's strap cells (every cell it may ask for).
const std::vector<std::string>& strapcells();
// The tint of a language's notice.
zu_picdraw::Colour straptint(const std::string& language);

// Writes the whole disc share of picgen through the tool; throws SourceError.
void run(zu_disc::Tool& tool);

}  // namespace zu_picgen
