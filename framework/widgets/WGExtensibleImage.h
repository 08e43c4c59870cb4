// A frame that stretches to any size without distorting its corners: a bar
// (left cap, stretching middle, right cap) or, squared, a panel (four corners,
// four stretching edges, a stretching centre). Each piece is a WGImage with
// its own sprite; an optional label lies centred on the middle piece, one
// depth unit in front of the pieces.
//
// The pieces and the label are laid out at creation and on every Update, so
// moves and size changes reach them on the next frame. A bar without
// keepwidth takes the width of its text plus its two caps.
//
// SetColor colours the pieces only: the frame's own colour and its text's
// stay. SetAlpha reaches the pieces and the text, not the frame.
//
// Decisions of this module:
// - A bar without a label and without keepwidth keeps its own width, as with
//   keepwidth.
// - Create stores the description's colour as the frame's own (SetColor
//   cannot), and the pieces start with it.
#pragma once
#include <cstdint>

#include "WGColor.h"
#include "WGWidget.h"
#include "zu_string.h"

class WGImage;
class WGLabel;

class WGExtensibleImage : public WGWidget {
public:
    // Pieces, in the order of m_pImages.
    enum Piece : int32_t {
        eUpLeft = 0,
        eUpCenter,
        eUpRight,
        eMidLeft,
        eMidCenter,
        eMidRight,
        eBtmLeft,
        eBtmCenter,
        eBtmRight,
        ePieceCount
    };

    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;

        zu_string leftImage;    // left cap, or the top-left corner when squared
        zu_string middleImage;  // middle, or the top edge
        zu_string rightImage;   // right cap, or the top-right corner
        zu_string midLeftImage;
        zu_string midCenterImage;
        zu_string midRightImage;
        zu_string btmLeftImage;
        zu_string btmCenterImage;
        zu_string btmRightImage;
        float partSize[2];  // width and height of every piece at creation
        zu_string font;
        float fontSize[2];
        zu_string textId;
        int32_t symbolSpacing;
        int32_t shadow;
        int32_t multiline;
        int32_t squared;  // 1: nine pieces, 0: three
        Color textColor;  // 255, 255, 255, 255
        int32_t notext;   // 1: no label
        int32_t alignment;  // WGFont::AlignType, 1
        int32_t keepwidth;  // 1: a bar keeps its width
    };

    WGExtensibleImage();

    ~WGExtensibleImage() override;
    using WGWidget::CreateDesc;
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;
    int32_t Create(WGWidget::Desc* desc) override;
    int32_t Update() override;
    int32_t Render() override;
    // The colour of every piece in use; its own and the label's stay.
    void SetColor(Color color) override;
    void SetVisible(int32_t visible) override;
    void SetWidth(float width) override;
    // The alpha of every piece in use and of the label; its own colour stays.
    virtual void SetAlpha(int32_t alpha);
    // The label's text; null without a label.
    virtual const char16_t* GetText();
    virtual void SetText(const char16_t* text);
    // Lays out the pieces and the label; 1.
    virtual int32_t UpdateChildren();

    void SetTextFromID(const char* id);

    WGLabel* GetLabel() const { return m_pLabel; }
    WGImage* GetPiece(int32_t piece) const
    {
        return piece >= 0 && piece < ePieceCount ? m_pImages[piece] : nullptr;
    }
    int32_t IsSquared() const { return m_bSquared; }

    // Fields, in declared order.
    WGLabel* m_pLabel;
    int32_t m_bSquared;
    int32_t m_bNoText;
    WGImage* m_pImages[ePieceCount];
    float m_fPartSize[2];
    int32_t m_bKeepWidth;
};
