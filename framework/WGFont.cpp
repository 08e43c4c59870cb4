/*
 * Owns a list of indexed fonts and releases them with it. GetIndexedFont is the checked way to a
 * record, and the lookups, measures and setters answer fixed values or do nothing.
 */
#include "WGFont.h"

#include "zu_font.h"

WGFont::WGFont() : m_pFonts(new zu_xarraytemplate<IndexedFont>()) {}

WGFont::~WGFont()
{
    // Each font is freed before the list, because the records that point to the fonts live in the
    // list's own cells.
    if (m_pFonts) {
        for (int32_t i = 0, n = m_pFonts->getnbcell(); i < n; i++) {
            IndexedFont* f = (*m_pFonts)[i];
            if (f->font) f->font->free();
        }
        m_pFonts->free();
    }
    m_pFonts = nullptr;
}

// Any index outside the list gives null, including the -1 that GetFontIndex answers for a name.
// The result points into the list, so it must not be kept beyond the list's life.
WGFont::IndexedFont* WGFont::GetIndexedFont(int32_t index)
{
    if (!m_pFonts || index < 0 || index >= m_pFonts->getnbcell()) return nullptr;
    return (*m_pFonts)[index];
}

int32_t WGFont::InsertFont(const char* name)
{
    return 0;
}

int32_t WGFont::GetFontIndex(zu_string name)
{
    return -1;
}

std::pair<float, float> WGFont::GetDefaultScreenCharSize(int32_t index)
{
    return {0.0f, 0.0f};
}

void WGFont::SetFontSize(zu_string name, float x, float y) {}
void WGFont::SetFontSize(int32_t index, float x, float y) {}
void WGFont::SetDefaultFontSize(int32_t index) {}
void WGFont::SetDepth(int32_t index, float z) {}
void WGFont::SetItalicOffset(float offset) {}
void WGFont::SetSymbolSpacing(int32_t pixels) {}
void WGFont::SetFontSpaceSizeX(zu_string name, int32_t pixels) {}

float WGFont::GetUnicodeTextPixelSize(zu_string name, const char16_t* text, int32_t spacing)
{
    return 0.0f;
}

float WGFont::GetUnicodeTextPixelSize(int32_t index, const char16_t* text, int32_t spacing)
{
    return 0.0f;
}

float WGFont::GetHeightText(int32_t index, const char16_t* text, float width)
{
    return 0.0f;
}

void WGFont::PrintUnicode(const char16_t* text, float x, float y, Color color, int32_t index, float width,
                          AlignType align)
{
}
