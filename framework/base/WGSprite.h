// A sprite: a named rectangle of a sprite set's texture.
//
// Texture space: 256 units span the whole texture in each direction, whatever
// its size in pixels; the rectangle's values are the texture coordinates
// handed to the renderer. The texture name is the name of the set the sprite
// belongs to, which is also the name of the level material holding its
// texture.
//
// Drawing a sprite (every user follows this): the material is the current
// mini game's material of the sprite's texture name (0 when the level has
// none); shader (channel 0, material, alpha, red, green, blue, render mode)
// with the widget's colour; one quad whose corners map, in order, to (x, y),
// (x, y + height), (x + width, y + height), (x + width, y).
#pragma once
#include "WGAlloc.h"
#include "zu_string.h"

class WGSprite : public WGAlloc {
public:
    WGSprite();

    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    // Stores the value only; the next draw of every widget showing the sprite
    // sees it.
    void SetX(float x) { m_fX = x; }
    void SetY(float y) { m_fY = y; }
    void SetWidth(float width) { m_fWidth = width; }
    void SetHeight(float height) { m_fHeight = height; }

    const char* GetName() const { return m_sName.getstrbuffer(); }
    const char* GetTextureName() const { return m_sTextureName.getstrbuffer(); }
    void SetName(const zu_string& name);
    void SetTextureName(const zu_string& name);

private:
    zu_string m_sName;         // unique in its set, compared without regard to case
    float m_fX;                // left edge, texture space
    float m_fY;                // top edge
    float m_fHeight;
    float m_fWidth;
    zu_string m_sTextureName;  // the set's name, also its material's
};
