// Font records, the font list, metrics and the handle class.
#include <cstdio>
#include <cstring>
#include <new>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_font.h"
#include "zu_font_private.h"
#include "zu_fontimports.h"
#include "zu_material3dimports.h"
#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_report.h"
#include "zu_world3dimports.h"
#include "zu_xarray.h"

namespace {

// All module state lives in this one record. While its fonts list is null, zu_font_new creates
// nothing and the lookups by index, name or successor return null.
zu_tglobalfont s_globalfont;

// The materials' texture kind of 32 bits per pixel, which a material font's
// sheet is measured from.
constexpr int32_t kTexture32 = 7;

void font_sayerror(const char* what)
{
    // snprintf cuts a longer message to 159 characters plus the terminating zero, so the fixed
    // buffer cannot overflow.
    char line[160];
    std::snprintf(line, sizeof line, "zu_font_new() error: %s", what);
    zu_report_printcolor(line, zu_color::kRed);
}

// Copies at most ZU_FONT_NAMESIZE - 1 bytes and always terminates, so a longer name is silently
// cut. A null src gives an empty name. dst must have room for ZU_FONT_NAMESIZE bytes.
void font_copyname(char* dst, const char* src)
{
    size_t n = 0;
    if (src)
        while (n < ZU_FONT_NAMESIZE - 1 && src[n]) n++;
    std::memcpy(dst, src ? src : "", n);
    dst[n] = 0;
}

int32_t font_lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Compares without regard to ASCII case; bytes outside A to Z must match exactly. The end test
// comes after the inequality test, so a zero in x means both strings ended together, and "Arc"
// does not match "Arcade".
bool samename(const char* a, const char* b)
{
    for (;; a++, b++) {
        const int32_t x = font_lower(static_cast<uint8_t>(*a)), y = font_lower(static_cast<uint8_t>(*b));
        if (x != y) return false;
        if (!x) return true;
    }
}

// First cell of the linked font array, or null when the font has none. Pair it with nblinked,
// which is 0 in the same case, so a loop over the count never touches the null pointer.
zu_tfont** linked(zu_tfont* font)
{
    return font && font->linkedfonts ? static_cast<zu_tfont**>(zu_xarray_getptrcell(font->linkedfonts)) : nullptr;
}

int32_t nblinked(zu_tfont* font) { return font && font->linkedfonts ? zu_xarray_getnbcell(font->linkedfonts) : 0; }

// Releases what a record holds (not the record itself).
void releaserecord(zu_tfont* font)
{
    // Only the two bitmap types own their bitmap, which is therefore freed with the record. A
    // material font refers to its material by index and has no bitmap to release here.
    if (font->type == ZU_FONT_FIXED || font->type == ZU_FONT_PROPORTIONAL) zu_bitmap_free(font->bitmap);
    font->bitmap = nullptr;
    zu_xarray_freedebug(font->glyphs, ZU_FONT_SRC, __LINE__);
    zu_xarray_freedebug(font->linkedfonts, ZU_FONT_SRC, __LINE__);
    font->glyphs = nullptr;
    font->linkedfonts = nullptr;
}

// Alpha of a sheet pixel; 0 outside the sheet.
int32_t inkat(zu_tbitmap* sheet, int64_t x, int64_t y)
{
    // The bounds are tested on the 64-bit values, before the casts below narrow them. Glyphs whose
    // cell lies partly or wholly beyond the sheet thus read as empty instead of wrapping to a
    // wrong pixel.
    if (x < 0 || y < 0 || x >= zu_bitmap_getsizex(sheet) || y >= zu_bitmap_getsizey(sheet)) return 0;
    int32_t a = 0;
    zu_bitmap_getpixel(sheet, static_cast<int32_t>(x), static_cast<int32_t>(y), &a, nullptr, nullptr, nullptr);
    return a;
}

// A column counts as inked from alpha 16 upwards, so a fainter fringe around a glyph does not
// widen it. The scan stops at the first such pixel.
bool inkedcolumn(zu_tbitmap* sheet, int64_t x, int64_t y, int32_t height)
{
    for (int32_t k = 0; k < height; k++)
        if (inkat(sheet, x, y + k) >= 16) return true;
    return false;
}

// Left edge and width of every glyph of a proportional font, from its sheet.
void measure(zu_tfont* font, zu_tbitmap* sheet)
{
    auto* g = static_cast<zu_tfontglyph*>(zu_xarray_getptrcell(font->glyphs));
    const int32_t cw = font->charsizex, ch = font->charsizey;
    // The cells per row come from the sheet's real width, not from nbcharx. With no sheet, or one
    // narrower than a cell, this is 0 and every glyph is treated as empty.
    const int32_t columns = sheet ? zu_bitmap_getsizex(sheet) / cw : 0;
    for (int32_t i = 0; i < font->nbchar; i++) {
        int32_t start = 0, end = -1;
        if (columns > 0) {
            // Top left corner of cell i, counted row by row. With a 256 pixel wide sheet and 16 x
            // 16 cells there are 16 columns, so glyph 35 is in column 3 of row 2, at (48, 32). The
            // products are 64-bit because a large nbchar could exceed 32 bits.
            const int64_t ox = int64_t(i % columns) * cw, oy = int64_t(i / columns) * ch;
            for (int32_t x = 0; x < cw; x++)
                if (inkedcolumn(sheet, ox + x, oy, ch)) {
                    // First inked column from the left. end is set as well, which marks the glyph
                    // as not empty for the scan from the right.
                    start = x;
                    end = x;
                    break;
                }
            // The scan from the right cannot run past start, since that column is known to be
            // inked. A glyph one column wide ends with end equal to start.
            if (end >= 0)
                for (int32_t x = cw - 1; x >= start; x--)
                    if (inkedcolumn(sheet, ox + x, oy, ch)) {
                        end = x;
                        break;
                    }
        }
        int32_t width;
        // An empty cell has start 0, so it gets the full space width.
        if (end < 0) width = font->spacesizex - start;
        else width = end + (font->type == ZU_FONT_MATERIALPROPORTIONAL ? 2 : 1) - start;
        // The extra column must not reach into the neighbouring cell: with 16 pixel cells and ink
        // in columns 10 to 15, a material font's width of 7 is cut back to 6. Start plus width
        // never exceeds the cell after this.
        if (int64_t(start) + width > cw) width = cw - start;
        g[i] = {start, width};
    }
}

}  // namespace

// The functions below reach the state through this pointer instead of naming s_globalfont.
zu_tglobalfont* ptr_tglobalfont = &s_globalfont;

namespace {
// The change counts: outside the record, never reset (a reset bringing an
// older count back would let a reader take a changed font for the one it
// measured).
uint64_t s_measurechanges = 0;
// Counted apart from the measurements, because symbol spacing leaves the glyph edges and widths
// alone. Only zu_font_setsymbolspacing raises it.
uint64_t s_spacingchanges = 0;
}  // namespace

// Readers keep the value they measured under and measure again once it differs. Several functions
// raise it before checking their arguments, so a change in the count means that something may have
// changed, not that it did.
uint64_t zu_font_getmeasurechanges() { return s_measurechanges; }
uint64_t zu_font_getspacingchanges() { return s_spacingchanges; }

// --- module ---

void zu_font_install()
{
    ++s_measurechanges;
    zu_tglobalfont& s = *ptr_tglobalfont;
    // Installing twice drops the fonts and effects of the first installation before a new list is
    // made.
    if (s.fonts) zu_font_uninstall();
    s.fonts = zu_xarray_newdynamicfreelistdebug(sizeof(zu_tfont), ZU_FONT_SRC, __LINE__);
    s.target = ZU_FONT_TARGETSCREEN;
    s.italicoffset = 0.0f;
    s.effectenabled = 0;
    s.effects = nullptr;
    s.nbeffect = 0;
    // The near limit is read once here; a later change of it reaches the fonts only through
    // zu_font_setdepth.
    s.depth = zu_driver_getznearlimit();
}

void zu_font_uninstall()
{
    ++s_measurechanges;
    zu_tglobalfont& s = *ptr_tglobalfont;
    zu_mem_deallocdebug(s.effects, ZU_FONT_SRC, __LINE__);
    // releaserecord frees what a record holds but leaves its cell in the list, so stepping on from
    // f still works. The list itself goes only after the loop.
    if (s.fonts)
        for (auto* f = static_cast<zu_tfont*>(zu_xarray_getcellfirst(s.fonts, 0)); f;
             f = static_cast<zu_tfont*>(zu_xarray_getnextcell(s.fonts, f)))
            releaserecord(f);
    zu_xarray_freedebug(s.fonts, ZU_FONT_SRC, __LINE__);
    // Target, depth and the effect fields return to their defaults along with the list pointer, so
    // zu_font_install has to run before fonts can be created again.
    s = zu_tglobalfont{};
}

// Leaves the module uninstalled: the font list is gone, not merely emptied.
void zu_font_reset() { zu_font_uninstall(); }

namespace {
// What the localizer prints its subtitles with.
constexpr zu_tfontimports kFontImports = {.unicodeprintwrap = zu_font_unicodeprintwrap};
}  // namespace

// Hands over the address of a table with static storage, so the pointer stays valid for the whole
// run.
void zu_font_link() { zu_fontimports_set(&kFontImports); }

// --- records ---

zu_tfont* zu_font_new(const char* name, zu_tbitmap* bitmap, zu_tworld3d* world, const char* materialname,
                      int32_t startchar, int32_t nbchar, int32_t charsizex, int32_t charsizey, float screensizex,
                      float screensizey, int32_t nbcharx, int32_t type)
{
    zu_tglobalfont& s = *ptr_tglobalfont;
    if (!s.fonts) return nullptr;
    ++s_measurechanges;
    // This range test and the material test below rely on the order of the type constants: the
    // fixed and proportional bitmap types first, the two material types after them.
    if (type < ZU_FONT_FIXED || type > ZU_FONT_MATERIALPROPORTIONAL) {
        font_sayerror("unknown font type");
        return nullptr;
    }
    if (charsizex <= 0 || charsizey <= 0 || nbcharx <= 0 || nbchar < 0) {
        font_sayerror("a cell size or a count is out of range");
        return nullptr;
    }
    const bool material = type >= ZU_FONT_MATERIALFIXED;
    zu_tmaterial3d* m = nullptr;
    const zu_tworld3dimports* worlds = zu_world3dimports_get();
    if (!material && !bitmap) return nullptr;
    // A material font needs a world, a material name and the lookup import, and the name must be
    // found. All this is settled before a cell is inserted, so these failures leave nothing to
    // undo.
    if (material) {
        if (!world || !materialname || !worlds->getnamedmaterial3d) return nullptr;
        m = worlds->getnamedmaterial3d(world, materialname);
        if (!m) return nullptr;
    }
    auto* f = static_cast<zu_tfont*>(zu_xarray_insertcellenddebug(s.fonts, ZU_FONT_SRC, __LINE__));
    if (!f) return nullptr;
    font_copyname(f->name, name);
    f->type = type;
    // Proportional fonts start with a space of half a cell, rounded down: 8 for a 16 pixel cell, 7
    // for 15. This must be set before measure runs, which gives empty glyphs the same width.
    const bool proportional = type == ZU_FONT_PROPORTIONAL || type == ZU_FONT_MATERIALPROPORTIONAL;
    f->spacesizex = proportional ? charsizex / 2 : charsizex;
    f->spacesizey = charsizey;
    f->bitmap = bitmap;
    if (material && worlds->getmaterial3dindex) f->materialindex = worlds->getmaterial3dindex(world, m);
    f->startchar = startchar;
    f->nbchar = nbchar;
    f->charsizex = charsizex;
    f->charsizey = charsizey;
    // A bitmap font's screen size equals its cell, so the pixel and screen conversions leave
    // values unchanged. Only material fonts take the caller's size.
    f->screensizex = material ? screensizex : static_cast<float>(charsizex);
    f->screensizey = material ? screensizey : static_cast<float>(charsizey);
    f->nbcharx = nbcharx;
    f->separator = ZU_FONT_SEPARATOR;
    f->symbolspacing = 0;
    f->linkedfonts = nullptr;

    // The sheet measured: the glyph bitmap, or a copy of the material's
    // texture at 256 x 256.
    zu_tbitmap* sheet = material ? nullptr : bitmap;
    const zu_tmaterial3dimports* textures = zu_material3dimports_get();
    if (material && textures->getcachedtextureinfo && textures->getcachedtexture) {
        int32_t alpha = 0, size = 0;
        textures->getcachedtextureinfo(m, &alpha, &size);
        sheet = size > 0 ? textures->getcachedtexture(m, kTexture32, size) : nullptr;
        // Cells are measured in pixels of a square sheet of ZU_FONT_SHEETSIZE, so a texture of
        // another size is scaled first. Otherwise the cell corners computed in measure would fall
        // in the wrong places.
        if (sheet && size != ZU_FONT_SHEETSIZE) zu_bitmap_changesize(sheet, ZU_FONT_SHEETSIZE, ZU_FONT_SHEETSIZE);
    }

    f->glyphs = zu_xarray_newarraydebug(sizeof(zu_tfontglyph), ZU_FONT_SRC, __LINE__);
    // A font with no characters is valid: its glyph array exists but stays empty, and no block is
    // inserted.
    if (!f->glyphs || (nbchar > 0 && !zu_xarray_insertblockdebug(f->glyphs, 0, nbchar, ZU_FONT_SRC, __LINE__))) {
        font_sayerror("out of memory");
        if (material) zu_bitmap_free(sheet);
        f->bitmap = nullptr;  // the caller keeps its bitmap
        releaserecord(f);
        // The cell goes last, after its contents, so that a half-built font cannot be found
        // through the list.
        zu_xarray_deletecurrentcelldebug(s.fonts, f, ZU_FONT_SRC, __LINE__);
        return nullptr;
    }
    if (proportional) {
        measure(f, sheet);
    } else {
        auto* g = static_cast<zu_tfontglyph*>(zu_xarray_getptrcell(f->glyphs));
        // In a fixed font each glyph fills its whole cell, so the sheet is not examined.
        for (int32_t i = 0; i < nbchar; i++) g[i] = {0, charsizex};
    }
    // A material's sheet is a temporary copy that has served its purpose. For a bitmap font, sheet
    // is the record's own bitmap and must stay.
    if (material) zu_bitmap_free(sheet);
    return f;
}

void zu_font_free(zu_tfont* font)
{
    ++s_measurechanges;
    // The rest runs only when zu_owner_release reports that the record is to go; otherwise the
    // font stays intact and linked.
    if (!zu_owner_release(font)) return;
    releaserecord(font);
    zu_owner_notify(font);
    // Linked from other fonts: those links go too.
    zu_tglobalfont& s = *ptr_tglobalfont;
    if (!s.fonts) return;
    // The record's cell is kept until this walk is over, since the walk passes over it too.
    // Unlinking compares pointers only and does not read the contents already released. Without
    // it, other fonts would keep pointers to a deleted cell.
    for (auto* f = static_cast<zu_tfont*>(zu_xarray_getcellfirst(s.fonts, 0)); f;
         f = static_cast<zu_tfont*>(zu_xarray_getnextcell(s.fonts, f)))
        if (f != font) zu_font_unlinkfont(f, font);
    zu_xarray_deletecurrentcelldebug(s.fonts, font, ZU_FONT_SRC, __LINE__);
}

// zu_font_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_font, zu_tfont, zu_tfontdeletecallback)

// --- the font list and linked fonts ---

int32_t zu_font_getnbfont() { return ptr_tglobalfont->fonts ? zu_xarray_getnbcell(ptr_tglobalfont->fonts) : 0; }

// Walks the list from its start, so the cost grows with the index. An index past the end gives
// null.
zu_tfont* zu_font_getindexedfont(int32_t index)
{
    zu_txarray* list = ptr_tglobalfont->fonts;
    if (!list || index < 0) return nullptr;
    auto* f = static_cast<zu_tfont*>(zu_xarray_getcellfirst(list, 0));
    while (f && index > 0) {
        f = static_cast<zu_tfont*>(zu_xarray_getnextcell(list, f));
        index--;
    }
    return f;
}

// Ignores ASCII case. zu_font_new does not refuse duplicate names, so the first match in list
// order wins.
zu_tfont* zu_font_getnamedfont(const char* name)
{
    zu_txarray* list = ptr_tglobalfont->fonts;
    if (!list || !name) return nullptr;
    for (auto* f = static_cast<zu_tfont*>(zu_xarray_getcellfirst(list, 0)); f;
         f = static_cast<zu_tfont*>(zu_xarray_getnextcell(list, f)))
        if (samename(f->name, name)) return f;
    return nullptr;
}

// Together with zu_font_getindexedfont(0) this walks the whole list. Fetch the successor before
// freeing a font, because freeing can delete the cell the walk stands on.
zu_tfont* zu_font_getnextfont(zu_tfont* font)
{
    if (!font || !ptr_tglobalfont->fonts) return nullptr;
    return static_cast<zu_tfont*>(zu_xarray_getnextcell(ptr_tglobalfont->fonts, font));
}

// The link goes one way, from font to other, and is a plain pointer that takes no reference;
// zu_font_free removes it when other is deleted. Linking a font to itself or a second time has no
// effect.
void zu_font_linkfont(zu_tfont* font, zu_tfont* other)
{
    ++s_measurechanges;
    if (!font || !other || font == other) return;
    zu_tfont** l = linked(font);
    for (int32_t i = 0; i < nblinked(font); i++)
        if (l[i] == other) return;
    if (!font->linkedfonts) font->linkedfonts = zu_xarray_newarraydebug(sizeof(zu_tfont*), ZU_FONT_SRC, __LINE__);
    auto* cell = static_cast<zu_tfont**>(zu_xarray_insertcellenddebug(font->linkedfonts, ZU_FONT_SRC, __LINE__));
    if (cell) *cell = other;
}

void zu_font_unlinkfont(zu_tfont* font, zu_tfont* other)
{
    ++s_measurechanges;
    if (!font || !other) return;
    zu_tfont** l = linked(font);
    for (int32_t i = 0; i < nblinked(font); i++)
        if (l[i] == other) {
            zu_xarray_deletecelldebug(font->linkedfonts, i, ZU_FONT_SRC, __LINE__);
            break;
        }
    // The array is freed with its last link, and a later zu_font_linkfont creates it anew.
    if (font->linkedfonts && nblinked(font) == 0) {
        zu_xarray_freedebug(font->linkedfonts, ZU_FONT_SRC, __LINE__);
        font->linkedfonts = nullptr;
    }
}

int32_t zu_font_getnblinkedfont(zu_tfont* font) { return nblinked(font); }

zu_tfont* zu_font_getlinkedfont(zu_tfont* font, int32_t index)
{
    if (index < 0 || index >= nblinked(font)) return nullptr;
    return linked(font)[index];
}

// --- fields ---

char* zu_font_getfontname(zu_tfont* font) { return font ? font->name : nullptr; }
void zu_font_setfontname(zu_tfont* font, const char* name)
{
    if (font) font_copyname(font->name, name);
}
int32_t zu_font_gettype(zu_tfont* font) { return font ? font->type : 0; }
zu_tbitmap* zu_font_getbitmap(zu_tfont* font) { return font ? font->bitmap : nullptr; }
// Only the pointer changes: the previous bitmap is not freed and the glyphs are not measured
// again. For the two bitmap types the new bitmap is freed with the record.
void zu_font_setbitmap(zu_tfont* font, zu_tbitmap* bitmap)
{
    if (font) font->bitmap = bitmap;
}
int32_t zu_font_getmaterial(zu_tfont* font) { return font ? font->materialindex : 0; }
int32_t zu_font_getmaterialindex(zu_tfont* font) { return zu_font_getmaterial(font); }
void zu_font_setmaterial(zu_tfont* font, int32_t index)
{
    if (font) font->materialindex = index;
}
void* zu_font_gettarget() { return ptr_tglobalfont->target; }
void zu_font_settarget(void* target) { ptr_tglobalfont->target = target; }
int32_t zu_font_getstartchar(zu_tfont* font) { return font ? font->startchar : 0; }
int32_t zu_font_getnbchar(zu_tfont* font) { return font ? font->nbchar : 0; }
int32_t zu_font_getcharsizex(zu_tfont* font) { return font ? font->charsizex : 0; }
int32_t zu_font_getcharsizey(zu_tfont* font) { return font ? font->charsizey : 0; }
int32_t zu_font_getnbcharx(zu_tfont* font) { return font ? font->nbcharx : 0; }
float zu_font_getscreensizex(zu_tfont* font) { return font ? font->screensizex : 0.0f; }
float zu_font_getscreensizey(zu_tfont* font) { return font ? font->screensizey : 0.0f; }

void zu_font_setscreensize(zu_tfont* font, float width, float height)
{
    // Bitmap fonts ignore this, which keeps their screen size equal to their cell.
    if (!font || font->type < ZU_FONT_MATERIALFIXED) return;
    font->screensizex = width;
    font->screensizey = height;
}

// With a 16 pixel cell shown 0.5 units wide, 8 pixels become 8 * 0.5 / 16 = 0.25 units.
// zu_font_screentopixelx is the inverse and turns 0.25 back into 8. Each returns 0 when its
// divisor is 0.
float zu_font_pixeltoscreenx(zu_tfont* font, float pixels)
{
    if (!font || font->charsizex == 0) return 0.0f;
    return pixels * font->screensizex / static_cast<float>(font->charsizex);
}
float zu_font_pixeltoscreeny(zu_tfont* font, float pixels)
{
    if (!font || font->charsizey == 0) return 0.0f;
    return pixels * font->screensizey / static_cast<float>(font->charsizey);
}
float zu_font_screentopixelx(zu_tfont* font, float units)
{
    if (!font || font->screensizex == 0.0f) return 0.0f;
    return units * static_cast<float>(font->charsizex) / font->screensizex;
}
float zu_font_screentopixely(zu_tfont* font, float units)
{
    if (!font || font->screensizey == 0.0f) return 0.0f;
    return units * static_cast<float>(font->charsizey) / font->screensizey;
}

int32_t zu_font_getproportionnalstartx(zu_tfont* font, int32_t character)
{
    const zu_tfontglyph* g = character == 32 ? nullptr : zu_font_glyph(font, character);
    return g ? g->startx : 0;
}

// The start is kept within 0 to charsizex - 1 and the width cut to what is left of the cell: in a
// 16 pixel cell, moving an 8 wide glyph to 12 leaves 4. Moving it back does not restore the width.
void zu_font_setproportionnalstartx(zu_tfont* font, int32_t character, int32_t x)
{
    ++s_measurechanges;
    zu_tfontglyph* g = zu_font_glyph(font, character);
    if (!g) return;
    const int32_t cw = font->charsizex;
    if (x > cw - 1) x = cw - 1;
    if (x < 0) x = 0;
    g->startx = x;
    if (int64_t(g->startx) + g->sizex > cw) g->sizex = cw - g->startx;
}

// The space, and a character for which zu_font_glyph gives nothing, take the font's space width,
// even if the sheet has a glyph for character 32.
int32_t zu_font_getproportionnalsizex(zu_tfont* font, int32_t character)
{
    if (!font) return 0;
    const zu_tfontglyph* g = character == 32 ? nullptr : zu_font_glyph(font, character);
    return g ? g->sizex : font->spacesizex;
}

void zu_font_setproportionnalsizex(zu_tfont* font, int32_t character, int32_t width)
{
    ++s_measurechanges;
    if (!font) return;
    // For character 32 the space width is what the getter reports, so it is set first. A glyph for
    // 32, if there is one, is then updated as well.
    if (character == 32) zu_font_setspacesizex(font, width);
    zu_tfontglyph* g = zu_font_glyph(font, character);
    if (!g) return;
    // In a 16 pixel cell with start 5, a width of 20 becomes 11. The sum is 64-bit so that a huge
    // width cannot overflow before it is cut.
    if (int64_t(g->startx) + width > font->charsizex) width = font->charsizex - g->startx;
    if (width < 0) width = 0;
    g->sizex = width;
}

int32_t zu_font_getspacesizex(zu_tfont* font) { return font ? font->spacesizex : 0; }
void zu_font_setspacesizex(zu_tfont* font, int32_t width)
{
    ++s_measurechanges;
    if (!font) return;
    if (width > font->charsizex) width = font->charsizex;
    if (width < 0) width = 0;
    font->spacesizex = width;
}
int32_t zu_font_getspacesizey(zu_tfont* font) { return font ? font->spacesizey : 0; }
void zu_font_setspacesizey(zu_tfont* font, int32_t height)
{
    if (font) font->spacesizey = height < 0 ? 0 : height;
}
int32_t zu_font_getseparator(zu_tfont* font) { return font ? font->separator : 0; }
void zu_font_setseparator(zu_tfont* font, int32_t character)
{
    if (font) font->separator = character;
}
float zu_font_getdepth() { return ptr_tglobalfont->depth; }
void zu_font_setdepth(float depth) { ptr_tglobalfont->depth = depth; }
float zu_font_getitalicoffset() { return ptr_tglobalfont->italicoffset; }
void zu_font_setitalicoffset(float offset) { ptr_tglobalfont->italicoffset = offset; }
int32_t zu_font_getsymbolspacing(zu_tfont* font) { return font ? font->symbolspacing : 0; }
void zu_font_setsymbolspacing(zu_tfont* font, int32_t pixels)
{
    // Setting the same value again does not raise the count, so readers need not lay out their
    // text anew.
    if (!font || font->symbolspacing == pixels) return;
    font->symbolspacing = pixels;
    ++s_spacingchanges;
}

// --- effect table ---

int32_t zu_font_geteffecttablesize() { return ptr_tglobalfont->effects ? ptr_tglobalfont->nbeffect : 0; }

// Replaces the table rather than resizing it: old entries are lost, new ones start zeroed, and
// effects are switched off until zu_font_enableeffecttable is called again. The count is held
// between 0 and ZU_FONT_MAXEFFECT.
void zu_font_seteffecttablesize(int32_t count)
{
    zu_tglobalfont& s = *ptr_tglobalfont;
    s.effectenabled = 0;
    if (count > ZU_FONT_MAXEFFECT) count = ZU_FONT_MAXEFFECT;
    if (count < 0) count = 0;
    zu_mem_deallocdebug(s.effects, ZU_FONT_SRC, __LINE__);
    s.effects = nullptr;
    s.nbeffect = 0;
    if (count == 0) return;
    s.effects = static_cast<zu_tfonteffect*>(
        zu_mem_clearallocdebug(static_cast<uint32_t>(count * sizeof(zu_tfonteffect)), ZU_FONT_SRC, __LINE__));
    // The count is set only once the memory exists, so a failed allocation leaves the same state
    // as an empty table.
    if (s.effects) s.nbeffect = count;
}

void zu_font_enableeffecttable()
{
    // Has no effect without a table, so the flag is never raised here while effects is null.
    if (ptr_tglobalfont->effects) ptr_tglobalfont->effectenabled = 1;
}
void zu_font_disableeffecttable() { ptr_tglobalfont->effectenabled = 0; }

void zu_font_seteffecttablecell(int32_t index, float offsety, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                                float italicoffset)
{
    zu_tglobalfont& s = *ptr_tglobalfont;
    if (!s.effects || index < 0 || index >= s.nbeffect) return;
    s.effects[index] = {offsety, alpha, red, green, blue, italicoffset};
}

// --- handle class ---

zu_font::zu_font(zu_tfont* record) : font(record)
{
    zu_font_setparentclass(record, this, &zu_font::deleteclass);
}

// The handle was built by placement new in memory from zu_mem_clearallocdebug, so the destructor
// is called by hand and the memory returned to the same allocator; a plain delete would not match.
void zu_font::deleteclass(void* handle)
{
    if (!handle) return;
    static_cast<zu_font*>(handle)->~zu_font();
    zu_mem_deallocdebug(handle, "zu_font_cpp", __LINE__);
}

zu_font* zu_font::newfont(const char* name, zu_bitmap* bitmap, zu_world3d* world, const char* materialname,
                          int32_t startchar, int32_t nbchar, int32_t charsizex, int32_t charsizey, float screensizex,
                          float screensizey, int32_t nbcharx, int32_t type)
{
    const zu_tworld3dimports* worlds = zu_world3dimports_get();
    // Without a world or the import this stays null, and zu_font_new then turns down the material
    // types. Bitmap fonts do not need it.
    zu_tworld3d* w = world && worlds->getbaseclass ? worlds->getbaseclass(world) : nullptr;
    zu_tfont* record = zu_font_new(name, bitmap ? bitmap->getbaseclass() : nullptr, w, materialname, startchar,
                                   nbchar, charsizex, charsizey, screensizex, screensizey, nbcharx, type);
    if (!record) return nullptr;
    void* mem = zu_mem_clearallocdebug(sizeof(zu_font), "zu_font_cpp", __LINE__);
    if (!mem) {
        // Without a handle the new record would have no user, so it is given back through
        // zu_font_free.
        zu_font_free(record);
        return nullptr;
    }
    return new (mem) zu_font(record);
}
