// The registry of the current level's fonts.
//
// Each font is an engine font whose glyphs are cells of the texture of the
// level material of the font's name; the registry makes them from one
// description per font ("config/Font/<font>.cfg"), numbers them from 0 in
// registration order, keeps each one's default on-screen glyph size, and
// measures and prints 16-bit text with them. The glyph size belongs to the
// shared engine font: a user sets the size it wants just before it measures
// or prints. The print depth and the italic offset are shared by all fonts.
//
// Every operation taking an index does nothing (or answers 0.0) for an index
// outside the registry.
//
// Decisions of this module:
// - The font list's count (FONT_COUNT) is bounded by the keys the list holds.
// - A font name comes from data: "config/Font/" + name + ".cfg" must be a
//   name the disc accepts (no "..", no absolute or drive path) of at most 511
//   characters, else the font is not registered.
// - A description the reader refuses (see WGUtils::LoadFontData) leaves the
//   font unregistered; a description whose engine font cannot be made gives
//   -1 from InsertFontWrapper.
// - One-line measures of short texts (at most kWGFontMemoChars characters)
//   with a font that links no other are remembered by font, spacing and
//   characters (the text's own, not its address: callers rewrite their
//   buffers in place). A remembered width is answered only while the engine
//   reports no change to any font's glyphs, spaces, links or set (its
//   measure change count) and no symbol spacing changed since this registry
//   last set every font's spacing to 0: the fonts then are as the measure
//   left them, so the answer and the state after it are the full measure's.
#pragma once
#include <cstdint>
#include <utility>

#include "WGAlloc.h"
#include "WGColor.h"
#include "zu_singleton.h"
#include "zu_string.h"
#include "zu_xarray.h"

struct FontConfigData;
struct zu_vector2d;
class zu_font;

// Characters of the longest text whose one-line measure is remembered.
constexpr int32_t kWGFontMemoChars = 15;

class WGFont : public zu_singleton<WGFont>, public WGAlloc {
public:
    // Alignment of printed lines relative to the x position.
    enum AlignType : int32_t {
        eAlignLeft = 0,     // lines start at x
        eAlignCenter = 1,   // lines are centred on x
        eAlignRight = 2,    // lines end at x
        eAlignJustify = 3,  // start at x, spaces widened to fill the width
                            // (not the last line nor one a line break ends)
    };

    struct IndexedFont {
        int32_t index;        // position in the registry, from 0
        zu_string name;       // compared without regard to case
        float defaultSizeX;   // on-screen glyph width of the description
        float defaultSizeY;   // on-screen glyph height
        zu_font* font;        // owned
    };

    // Builds the registry from the current mini game's font list; with no
    // current mini game it stays empty.
    WGFont();
    // Frees every engine font and the array.
    virtual ~WGFont();

    // 1 when the font was described and created, else 0.
    int32_t InsertFont(const char* name);
    // The new font's index, or -1 when the engine font cannot be made.
    int32_t InsertFontWrapper(zu_string name, FontConfigData data);
    // The index of the first font of that name (without regard to case), or -1.
    int32_t GetFontIndex(zu_string name);
    // The default glyph size (x, y); (0.0, 0.0) for an index not registered.
    std::pair<float, float> GetDefaultScreenCharSize(int32_t index);

    void SetFontSize(zu_string name, float x, float y);
    void SetFontSize(int32_t index, float x, float y);
    void SetDefaultFontSize(int32_t index);
    // The depth of all printing; an index not registered sets nothing.
    void SetDepth(int32_t index, float z);
    void SetItalicOffset(float offset);
    // Extra pixels after each character, for every font.
    void SetSymbolSpacing(int32_t pixels);
    // The width of a space of the named font; a name not registered is ignored.
    void SetFontSpaceSizeX(zu_string name, int32_t pixels);

    // Width of the text on one line in screen units at the font's current
    // glyph size, each character spacing pixels wider; 0.0 for a null text or
    // a font not registered. Every font's spacing is 0 afterwards.
    float GetUnicodeTextPixelSize(zu_string name, const char16_t* text, int32_t spacing);
    float GetUnicodeTextPixelSize(int32_t index, const char16_t* text, int32_t spacing);
    // SetFontSize(index, x, y) then GetUnicodeTextPixelSize(index, text,
    // spacing), the font found once.
    float SetSizeAndMeasure(int32_t index, float x, float y, const char16_t* text, int32_t spacing);
    // Height in screen units of the text wrapped to the width.
    float GetHeightText(int32_t index, const char16_t* text, float width);
    // (width, size y) of the text at the glyph size; the wide text when given,
    // else the localised text of the id; (0.0, 0.0) when both are null. Leaves
    // the font at that glyph size.
    zu_vector2d GetTextDimension(zu_string name, zu_vector2d size, int32_t spacing, const char* textId,
                                 const char16_t* text);
    // Prints the text wrapped to the width from (x, y) downward.
    void PrintUnicode(const char16_t* text, float x, float y, Color color, int32_t index, float width,
                      AlignType align);

private:
    // A remembered one-line measure in font pixels.
    struct MeasureMemo {
        int32_t index;  // -1: empty
        int32_t spacing;
        int32_t pixels;
        int32_t length;
        char16_t text[kWGFontMemoChars];
    };
    // Slots in sets of kMemoWays by the key's hash: a screen's hundred or so
    // texts rarely need more than one set's ways (one slot a key made texts
    // that shared it push each other out at every call).
    static constexpr int32_t kMemoSets = 256;  // a power of 2
    static constexpr int32_t kMemoWays = 4;
    static constexpr int32_t kMemoSlots = kMemoSets * kMemoWays;

    IndexedFont* GetIndexedFont(int32_t index);
    // GetUnicodeTextPixelSize of a registered font.
    float MeasureFont(IndexedFont* f, int32_t index, const char16_t* text, int32_t spacing);
    // The first of the kMemoWays slots of a measure's key (its hash in
    // *hash); length -1 when the text is too long to remember.
    int32_t MemoSet(int32_t index, const char16_t* text, int32_t spacing, int32_t* length, uint32_t* hash);
    // Every slot empty.
    void ForgetMeasures();

    zu_xarraytemplate<IndexedFont>* m_pFonts;  // in registration order
    MeasureMemo m_aMemo[kMemoSlots];
    // Each slot's key hash with its low bit set (0: empty), read before the
    // slot: a set's tags share one line, and only a matching slot is read.
    uint32_t m_aMemoTags[kMemoSlots];
    uint64_t m_uMemoChanges;    // the engine's measure change count the memo holds for
    uint64_t m_uSpacingZeroAt;  // the spacing change count when every font was last set to 0
    int32_t m_bSpacingZero;     // 0 until every font's spacing was set to 0 once
};
