/*
 * Builds the fonts of the current level's list, then measures and prints 16-bit text with them.
 * The constructor hands each listed name to InsertFont, which loads a description and passes it to
 * InsertFontWrapper to make the engine font and append its record. Calls by name first become an
 * index, and GetIndexedFont answers null for a bad one, on which its callers do nothing. Measuring
 * ends in MeasureFont, which tries its memo before the engine and leaves symbol spacing at 0.
 * Glyph size is state of the engine font, so it must be set before measuring or printing.
 */
#include "WGFont.h"

#include <algorithm>
#include <string>

#include "WGContext.h"
#include "WGDiscNames.h"
#include "WGLocales.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_font.h"
#include "zu_numeric.h"
#include "zu_vector.h"

namespace {

constexpr const char* kNoFontDefined = "No font defined";
constexpr const char* kFontExtension = ".cfg";

}  // namespace

WGFont::WGFont()
    : m_pFonts(new zu_xarraytemplate<IndexedFont>()), m_uMemoChanges(zu_font_getmeasurechanges()),
      m_uSpacingZeroAt(0), m_bSpacingZero(0)
{
    // The memo arrays have no initialiser, so they must be emptied before the first measure reads
    // a tag.
    ForgetMeasures();
    const char* directory = WGContext_GetDirectory();
    if (!directory) return;

    // The list is named from the level's Directory key: it must stay inside
    // the disc root and fit the engine's name buffers (a refused name reads as
    // a missing list).
    char list[kWGNameSize];
    zu_tfield* field = nullptr;
    if (WGUtils::JoinDiscName(list, {directory, "/", WGDisc::kFontsList}))
        field = WGUtils::CreateFieldFromFile(list);
    // A missing list or key reads as -1, which shows the message and then skips the loop below.
    int32_t count = WGUtils::GetIntFromField(field, WGDisc::kFontCount, -1);
    if (count <= 0) zu_driver::messagebox(kNoFontDefined);
    // The list cannot name more fonts than it has keys.
    const int32_t nbkey = field ? zu_field_getnbkey(field) : 0;
    if (count > nbkey) count = nbkey;
    // The list's keys run from 1 while registry indexes run from 0. A refused font takes no index:
    // if key 1 fails, the font of key 2 gets index 0.
    for (int32_t i = 1; i <= count; i++) {
        const char* name = WGUtils::GetStringFromField(field, std::to_string(i).c_str());
        InsertFont(name ? name : "");
    }
    if (field) zu_field_free(field);
}

WGFont::~WGFont()
{
    if (m_pFonts) {
        // The records hold plain pointers, so the engine fonts must be freed while the array still
        // exists to reach them.
        for (int32_t i = 0, n = m_pFonts->getnbcell(); i < n; i++) {
            IndexedFont* f = (*m_pFonts)[i];
            if (f->font) f->font->free();
        }
        m_pFonts->free();
    }
    m_pFonts = nullptr;
}

WGFont::IndexedFont* WGFont::GetIndexedFont(int32_t index)
{
    if (!m_pFonts || index < 0) return nullptr;
    // An array record holds its cells one after another (every label's
    // measure looks its font up).
    if (const zu_txarray* x = m_pFonts->ptr; x && x->type < 2)
        return index < x->nbcell ? static_cast<IndexedFont*>(x->data) + index : nullptr;
    // Only record types of 2 and above get here; their cells are reached through the array's own
    // lookup.
    if (index >= m_pFonts->getnbcell()) return nullptr;
    return (*m_pFonts)[index];
}

int32_t WGFont::InsertFont(const char* name)
{
    if (!name) return 0;
    // The description is named from data (the font list): inside the disc
    // root and within the engine's name buffers, else not registered.
    char file[kWGNameSize];
    if (!WGUtils::JoinDiscName(file, {WGDisc::kFontFolder, name, kFontExtension})) return 0;
    FontConfigData data{};
    if (!WGUtils::LoadFontData(&data, file)) return 0;
    return InsertFontWrapper(zu_string(name), data) != -1 ? 1 : 0;
}

int32_t WGFont::InsertFontWrapper(zu_string name, FontConfigData data)
{
    const int32_t type = data.iProportional ? ZU_FONT_MATERIALPROPORTIONAL : ZU_FONT_MATERIALFIXED;
    zu_base* base = WGContext_GetCurrentBase();
    zu_world3d* world = base ? base->getworld3d() : nullptr;
    zu_font* font = zu_font::newfont(name.getstrbuffer(), nullptr, world, name.getstrbuffer(), data.iStartChar,
                                     data.iNbChar, data.iCharSizeX, data.iCharSizeY, data.fScreenSizeX,
                                     data.fScreenSizeY, data.iNbCharX, type);
    if (!font) return -1;
    IndexedFont record;
    // The cell count before the add is the position the new record will take, so index and
    // position agree.
    record.index = m_pFonts->getnbcell();
    record.name.copy(name);
    record.defaultSizeX = data.fScreenSizeX;
    record.defaultSizeY = data.fScreenSizeY;
    record.font = font;
    m_pFonts->add(record);
    // This must follow the add, because the font is looked up by name in the registry. A size of 0
    // keeps the engine font's own space width.
    if (data.iSpaceSizeX != 0) SetFontSpaceSizeX(name, data.iSpaceSizeX);
    return record.index;
}

int32_t WGFont::GetFontIndex(zu_string name)
{
    for (int32_t i = 0, n = m_pFonts ? m_pFonts->getnbcell() : 0; i < n; i++)
        if ((*m_pFonts)[i]->name == name) return i;
    return -1;
}

std::pair<float, float> WGFont::GetDefaultScreenCharSize(int32_t index)
{
    IndexedFont* f = GetIndexedFont(index);
    if (!f) return {0.0f, 0.0f};
    return {f->defaultSizeX, f->defaultSizeY};
}

void WGFont::SetFontSize(zu_string name, float x, float y)
{
    // An unknown name gives index -1, which GetIndexedFont refuses, so nothing is set.
    SetFontSize(GetFontIndex(name), x, y);
}

void WGFont::SetFontSize(int32_t index, float x, float y)
{
    if (IndexedFont* f = GetIndexedFont(index)) f->font->setscreensize(x, y);
}

void WGFont::SetDefaultFontSize(int32_t index)
{
    if (IndexedFont* f = GetIndexedFont(index)) f->font->setscreensize(f->defaultSizeX, f->defaultSizeY);
}

void WGFont::SetDepth(int32_t index, float z)
{
    // The index only decides whether the call counts; the depth itself is set for all fonts at
    // once.
    if (GetIndexedFont(index)) zu_font::setdepth(z);
}

void WGFont::SetItalicOffset(float offset)
{
    zu_font::setitalicoffset(offset);
}

void WGFont::SetSymbolSpacing(int32_t pixels)
{
    const int32_t n = m_pFonts ? m_pFonts->getnbcell() : 0;
    if (n == 0) return;
    if (m_pFonts->gettype() < 2) {
        // An array record holds its cells one after another (every measure
        // sets every font twice: no search per cell).
        auto* fonts = static_cast<IndexedFont*>(m_pFonts->getcellfirst(0));
        if (!fonts) return;
        for (int32_t i = 0; i < n; i++) fonts[i].font->setsymbolspacing(pixels);
    } else {
        for (int32_t i = 0; i < n; i++) (*m_pFonts)[i]->font->setsymbolspacing(pixels);
    }
    if (pixels == 0) {
        // Read after the loop, so that the changes made by this call are already counted and only
        // later ones make the two counts differ.
        m_uSpacingZeroAt = zu_font_getspacingchanges();
        m_bSpacingZero = 1;
    }
}

void WGFont::SetFontSpaceSizeX(zu_string name, int32_t pixels)
{
    if (IndexedFont* f = GetIndexedFont(GetFontIndex(name))) f->font->setspacesizex(pixels);
}

float WGFont::GetUnicodeTextPixelSize(zu_string name, const char16_t* text, int32_t spacing)
{
    return GetUnicodeTextPixelSize(GetFontIndex(name), text, spacing);
}

int32_t WGFont::MemoSet(int32_t index, const char16_t* text, int32_t spacing, int32_t* length, uint32_t* hash)
{
    // FNV-1a of the key.
    uint32_t h = (2166136261u ^ uint32_t(index)) * 16777619u;
    h = (h ^ uint32_t(spacing)) * 16777619u;
    int32_t n = 0;
    for (; text[n]; ++n) {
        // A text of exactly 15 characters still fits. A sixteenth gives length -1, and the 0
        // returned is then only a harmless slot number.
        if (n == kWGFontMemoChars) {
            *length = -1;
            return 0;
        }
        h = (h ^ uint32_t(uint16_t(text[n]))) * 16777619u;
    }
    *length = n;
    *hash = h;
    // Folds the high half into the low bits, keeps 8 of them as the set number and scales to
    // slots: set 5 starts at slot 20 and ends at 23.
    return int32_t((h ^ (h >> 16)) & uint32_t(kMemoSets - 1)) * kMemoWays;
}

void WGFont::ForgetMeasures()
{
    // No lookup can match -1, since negative indexes never get past GetIndexedFont.
    for (MeasureMemo& m : m_aMemo) m.index = -1;
    for (uint32_t& tag : m_aMemoTags) tag = 0;
}

float WGFont::GetUnicodeTextPixelSize(int32_t index, const char16_t* text, int32_t spacing)
{
    IndexedFont* f = GetIndexedFont(index);
    return f ? MeasureFont(f, index, text, spacing) : 0.0f;
}

float WGFont::SetSizeAndMeasure(int32_t index, float x, float y, const char16_t* text, int32_t spacing)
{
    IndexedFont* f = GetIndexedFont(index);
    if (!f) return 0.0f;
    f->font->setscreensize(x, y);
    return MeasureFont(f, index, text, spacing);
}

float WGFont::MeasureFont(IndexedFont* f, int32_t index, const char16_t* text, int32_t spacing)
{
    if (!text) return 0.0f;

    // A change to any font's glyphs, spaces or links forgets every measure.
    const uint64_t changes = zu_font_getmeasurechanges();
    if (changes != m_uMemoChanges) {
        ForgetMeasures();
        m_uMemoChanges = changes;
    }
    int32_t length = -1;
    uint32_t hash = 0;
    const int32_t first = MemoSet(index, text, spacing, &length, &hash);
    MeasureMemo* set = m_aMemo + first;
    uint32_t* tags = m_aMemoTags + first;
    // The forced low bit keeps a real tag from equalling 0, the empty mark. Two hashes differing
    // only in that bit share a tag, so a tag match is just a hint and the full key is compared
    // below.
    const uint32_t tag = hash | 1u;
    int32_t way = 0;
    // Leaves way at the matching slot, or at kMemoWays when the key is not kept.
    for (; length >= 0 && way < kMemoWays; ++way) {
        if (tags[way] != tag) continue;
        const MeasureMemo& memo = set[way];
        if (memo.index != index || memo.spacing != spacing || memo.length != length) continue;
        int32_t n = 0;
        while (n < length && memo.text[n] == text[n]) ++n;
        if (n == length) break;
    }
    // Remembered, with every font's spacing still the 0 this registry set:
    // the full measure would set them to the spacing and back to 0 and count
    // the same pixels.
    if (length >= 0 && way < kMemoWays && m_bSpacingZero && m_uSpacingZeroAt == zu_font_getspacingchanges())
        return f->font->pixeltoscreenx(float(set[way].pixels));

    // Characters a font lacks may come from another: every font measures with
    // the same spacing.
    SetSymbolSpacing(spacing);
    // Measured in font pixels, which are turned into screen units at the glyph size set at that
    // moment.
    const int32_t pixels = f->font->unicodegettextsize(text);
    const float result = f->font->pixeltoscreenx(float(pixels));
    // Restores the spacing that the shortcut above relies on, so a repeat of this text can be
    // answered from the memo.
    SetSymbolSpacing(0);
    // Only a font without links measures every character itself. A key not
    // kept yet takes its set's first slot, the others moving one down (the
    // oldest goes).
    if (length >= 0 && zu_font_getnblinkedfont(f->font->getbaseclass()) == 0) {
        // A key already kept is rewritten in its own slot, so a set never holds it twice. For a
        // new key, slots 0 to 2 move to 1 to 3, copied from the end because the ranges overlap.
        if (way == kMemoWays) {
            std::move_backward(set, set + kMemoWays - 1, set + kMemoWays);
            std::move_backward(tags, tags + kMemoWays - 1, tags + kMemoWays);
            way = 0;
        }
        tags[way] = tag;
        MeasureMemo& memo = set[way];
        memo.index = index;
        memo.spacing = spacing;
        memo.length = length;
        // Pixels are kept, not the screen width, so the entry stays usable when the glyph size
        // changes.
        memo.pixels = pixels;
        std::copy(text, text + length, memo.text);
    }
    return result;
}

float WGFont::GetHeightText(int32_t index, const char16_t* text, float width)
{
    IndexedFont* f = GetIndexedFont(index);
    if (!f || !text) return 0.0f;
    const int32_t pixels = zu_ftoi(f->font->screentopixelx(width));
    const int32_t lines = f->font->unicodegetwrapnbline(text, pixels);
    // Three wrapped lines at a glyph height of 0.05 give 0.15.
    return f->font->getscreensizey() * float(lines);
}

zu_vector2d WGFont::GetTextDimension(zu_string name, zu_vector2d size, int32_t spacing, const char* textId,
                                     const char16_t* text)
{
    const char16_t* shown = text;
    if (!shown && textId) shown = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(textId);
    if (!shown) return zu_vector2d(0.0f, 0.0f);
    // The size must be set first, as the width is converted with it. With an unregistered name the
    // width is 0.0 but the height is still size.y.
    SetFontSize(name, size.x, size.y);
    return zu_vector2d(GetUnicodeTextPixelSize(name, shown, spacing), size.y);
}

void WGFont::PrintUnicode(const char16_t* text, float x, float y, Color color, int32_t index, float width,
                          AlignType align)
{
    IndexedFont* f = GetIndexedFont(index);
    if (!f || !text) return;
    const int32_t pixels = zu_ftoi(f->font->screentopixelx(width));
    // The alignment goes to the engine as its number, so the values of AlignType must stay as they
    // are.
    f->font->unicodeprintwrap(text, x, y, color.alpha, color.red, color.green, color.blue, pixels, int32_t(align));
}
