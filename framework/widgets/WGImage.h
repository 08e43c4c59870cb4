// A widget showing one sprite stretched over its box, optionally turned by a
// fixed angle about the box centre or laid on its side.
//
// The sprite belongs to its sprite set (WGSpriteSetManager); the image only
// points at it. An image whose sprite is not loaded draws the sprite
// "EmptySprite" when a loaded set has one (and keeps it until SetSprite
// changes it), else nothing.
//
// Keys: element "Image" (spriteName, vertical, angle); flat screen files
// "SpriteName_<n>".
#pragma once
#include <cstdint>
#include <typeinfo>

#include "WGWidget.h"
#include "zu_string.h"

class WGSprite;

class WGImage : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;

        zu_string spriteName;  // looked up in the sprite-set manager
        int32_t vertical;      // 1: the sprite laid on its side
        float angle;           // degrees, about the box centre
    };

    WGImage();

    ~WGImage() override;
    int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index) override;
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;
    int32_t Create(WGWidget::Desc* desc) override;
    void CopyFrom(WGWidget* source) override;
    int32_t Update() override;
    int32_t Render() override;
    int32_t OnEvent(WGEventType event, WGInput::eButtons button) override;
    void SetColor(Color color) override;

    // Looks the name up again unless the current sprite's name equals it
    // without regard to case; null when no loaded set has it.
    void SetSprite(zu_string name);
    // The same, but the current sprite is kept only when its name equals the
    // given one exactly (case counts). A null name clears the sprite.
    void SetSprite(const char* name);
    // Replaces the sprite only when the image has one and the pointer is not
    // null.
    void SetSprite(WGSprite* sprite);
    WGSprite* GetSprite() const { return m_pSprite; }

    int32_t IsVertical() const { return m_bVertical; }
    float GetAngle() const { return m_fAngle; }

    // Fields, in declared order.
    WGSprite* m_pSprite;
    int32_t m_bVertical;
    float m_fAngle;
};

// Whether the widget's class is the widget itself or the plain image, whose
// placing setters (SetX, SetY, SetZ, SetWidth, SetHeight, SetColor, MoveTo,
// SetDimension) store the value and do nothing more: a caller that places
// many widgets each frame may then write the fields itself, in the setters'
// order, and skip the virtual calls. Any class derived from them answers no.
inline bool WGImage_PlacesByFields(const WGWidget* w)
{
    const std::type_info& t = typeid(*w);
    // The same type record answers at once (the usual case: one program);
    // the comparison of names stays for records of other modules.
    if (&t == &typeid(WGImage) || &t == &typeid(WGWidget)) return true;
    return t == typeid(WGImage) || t == typeid(WGWidget);
}
