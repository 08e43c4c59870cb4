/*
 * Builds a stretchable frame out of three or nine image widgets and an optional label, all owned
 * by the frame. CreateDesc reads the description, Create makes the children from it, and
 * UpdateChildren gives them their places and sizes, once at the end of Create and again in each
 * Update. The layout reads sizes back from pieces it has just set, so its statements depend on
 * their order. Children that were not made stay null, which the other methods test before they
 * forward a call.
 */
#include "WGExtensibleImage.h"

#include "WGData.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGUtils.h"

namespace {

// In the order of Piece, as Create uses one index for the suffix, the sprite and the slot in
// m_pImages.
const char* const kPieceSuffix[WGExtensibleImage::ePieceCount] = {
    "#imageUpLeft",  "#imageUpCenter",  "#imageUpRight",  "#imageMidLeft", "#imageMidCenter",
    "#imageMidRight", "#imageBtmLeft", "#imageBtmCenter", "#imageBtmRight",
};

void ReadText(WGData* element, const char* name, zu_string* out)
{
    char text[kWGNameSize];
    element->GetStringAttribute(name, text, -1);
    *out = text;
}

}  // namespace

WGExtensibleImage::Desc::Desc()
    : partSize{0.0f, 0.0f}, fontSize{0.0f, 0.0f}, symbolSpacing(0), shadow(0), multiline(0), squared(0),
      textColor{255, 255, 255, 255}, notext(0), alignment(1), keepwidth(0)
{
}
WGExtensibleImage::Desc::~Desc() {}

// All nine slots start as null. The destructor and the loops over the pieces rely on it, since a
// bar fills just the first three.
WGExtensibleImage::WGExtensibleImage()
    : m_pLabel(nullptr), m_bSquared(0), m_bNoText(0), m_pImages{}, m_fPartSize{0.0f, 0.0f}, m_bKeepWidth(0)
{
}

WGExtensibleImage::~WGExtensibleImage()
{
    for (WGImage*& piece : m_pImages) {
        delete piece;
        piece = nullptr;
    }
    delete m_pLabel;
    m_pLabel = nullptr;
}

int32_t WGExtensibleImage::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!WGWidget::CreateDesc(desc, element)) return 0;
    WGData* e = element->FirstChildElement("ExtensibleImage");
    if (!e) return 0;
    WGExtensibleImage::Desc* d = static_cast<WGExtensibleImage::Desc*>(desc);
    d->squared = e->GetBoolAttribute("squared", -1);
    d->notext = e->GetBoolAttribute("notext", -1);
    ReadText(e, "leftImage", &d->leftImage);
    ReadText(e, "middleImage", &d->middleImage);
    ReadText(e, "rightImage", &d->rightImage);
    // The one attribute holds both sizes: component 0 is the width and component 1 the height.
    d->partSize[0] = e->GetFloatAttribute("imageWidth", 0);
    d->partSize[1] = e->GetFloatAttribute("imageWidth", 1);
    d->keepwidth = e->GetBoolAttribute("keepwidth", -1);
    // Needs squared to have been read above. For a bar these six names stay as the description's
    // constructor left them, and Create does not use them.
    if (d->squared == 1) {
        ReadText(e, "midLeftImage", &d->midLeftImage);
        ReadText(e, "midCenterImage", &d->midCenterImage);
        ReadText(e, "midRightImage", &d->midRightImage);
        ReadText(e, "btmLeftImage", &d->btmLeftImage);
        ReadText(e, "btmCenterImage", &d->btmCenterImage);
        ReadText(e, "btmRightImage", &d->btmRightImage);
    }
    ReadText(e, "font", &d->font);
    d->fontSize[0] = e->GetFloatAttribute("fontSize", 0);
    d->fontSize[1] = e->GetFloatAttribute("fontSize", 1);
    ReadText(e, "id", &d->textId);
    d->symbolSpacing = e->GetIntAttribute("symbolSpacing", -1);
    d->shadow = e->GetBoolAttribute("shadow", -1);
    d->multiline = e->GetBoolAttribute("multiline", -1);
    d->textColor.red = e->GetIntAttribute("textColor", 0);
    d->textColor.green = e->GetIntAttribute("textColor", 1);
    d->textColor.blue = e->GetIntAttribute("textColor", 2);
    d->textColor.alpha = e->GetIntAttribute("textColor", 3);
    d->alignment = e->GetIntAttribute("alignment", -1);
    return 1;
}

int32_t WGExtensibleImage::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    WGExtensibleImage::Desc* d = static_cast<WGExtensibleImage::Desc*>(desc);
    // SetColor of this class leaves the frame's own colour alone, so the
    // widget's Create could not store it: the description's colour is the
    // frame's, from which the pieces start.
    m_Color = d->color;
    m_InitialColor = d->color;
    m_fPartSize[0] = d->partSize[0];
    m_fPartSize[1] = d->partSize[1];
    m_bSquared = d->squared;
    m_bNoText = d->notext;
    m_bKeepWidth = d->keepwidth;

    // The order has to match Piece, because the loop below picks the sprite by the piece's index.
    const zu_string* sprites[ePieceCount] = {
        &d->leftImage,    &d->middleImage,    &d->rightImage,   &d->midLeftImage, &d->midCenterImage,
        &d->midRightImage, &d->btmLeftImage, &d->btmCenterImage, &d->btmRightImage,
    };
    // One description serves all the pieces; the loop changes just the name and the sprite. They
    // all start at the frame's corner with the part size, and UpdateChildren spreads them out
    // afterwards.
    WGImage::Desc piece;
    piece.x = m_fX;
    piece.y = m_fY;
    piece.z = m_fZ;
    piece.width = m_fPartSize[0];
    piece.height = m_fPartSize[1];
    piece.color = m_Color;
    const int32_t count = m_bSquared == 1 ? ePieceCount : 3;
    for (int32_t k = 0; k < count; ++k) {
        // A frame named "Panel" gets pieces named "Panel#imageUpLeft", "Panel#imageUpCenter" and
        // so on.
        piece.name = m_sName;
        piece.name += kPieceSuffix[k];
        piece.spriteName = *sprites[k];
        // Stored before its Create runs, so that after a failure the destructor still finds and
        // deletes the piece.
        m_pImages[k] = new WGImage();
        if (!m_pImages[k]->Create(&piece)) return 0;
    }

    // Any value other than 0 leaves m_pLabel null; the text methods then do nothing, and GetText
    // returns null.
    if (m_bNoText == 0) {
        WGLabel::Desc label;
        label.name = m_sName;
        label.name += "#label";
        label.textId = d->textId;
        label.fontName = d->font;
        label.fontSizeX = d->fontSize[0];
        label.fontSizeY = d->fontSize[1];
        label.color = d->textColor;
        label.multiline = d->multiline;
        label.alignment = d->alignment;
        label.symbolSpacing = d->symbolSpacing;
        label.shadow = d->shadow;
        m_pLabel = new WGLabel();
        if (!m_pLabel->Create(&label)) return 0;
    }

    return UpdateChildren() ? 1 : 0;
}

int32_t WGExtensibleImage::Update()
{
    if (!WGWidget::Update()) return 0;
    // Lays out first, so that the pieces and the label update with this frame's positions and
    // sizes.
    UpdateChildren();
    for (WGImage* piece : m_pImages)
        if (piece && !piece->Update()) return 0;
    if (m_pLabel && !m_pLabel->Update()) return 0;
    return 1;
}

int32_t WGExtensibleImage::Render()
{
    if (!WGWidget::Render()) return 0;
    // The pieces are drawn before the label. The first child that fails ends the pass, and the
    // ones after it are not drawn.
    for (WGImage* piece : m_pImages)
        if (piece && !piece->Render()) return 0;
    if (m_pLabel && !m_pLabel->Render()) return 0;
    return 1;
}

int32_t WGExtensibleImage::UpdateChildren()
{
    WGImage** p = m_pImages;
    const float x = m_fX, y = m_fY, z = m_fZ;

    if (m_bSquared == 1) {
        // The layout needs all nine pieces. If one is missing, nothing is moved, the label
        // included, and the result is still 1.
        for (int32_t k = 0; k < ePieceCount; ++k)
            if (!p[k]) return 1;
        const float W = m_fWidth, H = m_fHeight;
        WGImage *TL = p[eUpLeft], *TC = p[eUpCenter], *TR = p[eUpRight];
        WGImage *ML = p[eMidLeft], *MC = p[eMidCenter], *MR = p[eMidRight];
        WGImage *LL = p[eBtmLeft], *LC = p[eBtmCenter], *LR = p[eBtmRight];
        // The corners keep the top-left corner's size; edges and centre stretch.
        TL->SetPosition(zu_vector3d(x, y, z));
        TL->SetDimension(TL->GetWidth(), TL->GetHeight());
        // Each piece is sized before a neighbour reads its width or height. With a frame of 200 by
        // 100 and corners of 16 by 16, the top edge is 200 - 32 = 168 wide, the right column
        // starts at x + 16 + 168 = x + 184, the centre is 168 by 68, and the bottom row starts at
        // y + 16 + 68 = y + 84.
        TC->SetPosition(zu_vector3d(x + TL->GetWidth(), y, z));
        TC->SetDimension(W - 2.0f * TL->GetWidth(), TL->GetHeight());
        TR->SetPosition(zu_vector3d(x + TL->GetWidth() + TC->GetWidth(), y, z));
        TR->SetDimension(TL->GetWidth(), TL->GetHeight());
        ML->SetPosition(zu_vector3d(x, y + TL->GetHeight(), z));
        ML->SetDimension(TL->GetWidth(), H - 2.0f * TL->GetHeight());
        MC->SetPosition(zu_vector3d(x + TL->GetWidth(), y + TL->GetHeight(), z));
        MC->SetDimension(W - 2.0f * TL->GetWidth(), H - 2.0f * TL->GetHeight());
        MR->SetPosition(zu_vector3d(x + ML->GetWidth() + MC->GetWidth(), y + TR->GetHeight(), z));
        MR->SetDimension(TR->GetWidth(), H - 2.0f * TL->GetHeight());
        LL->SetPosition(zu_vector3d(x, y + TL->GetHeight() + ML->GetHeight(), z));
        LL->SetDimension(TL->GetWidth(), TL->GetHeight());
        LC->SetPosition(zu_vector3d(x + LL->GetWidth(), y + TC->GetHeight() + MC->GetHeight(), z));
        LC->SetDimension(MC->GetWidth(), LL->GetHeight());
        LR->SetPosition(zu_vector3d(x + LL->GetWidth() + LC->GetWidth(), y + TR->GetHeight() + MR->GetHeight(), z));
        LR->SetDimension(TR->GetWidth(), LL->GetHeight());
    } else {
        WGImage *L = p[eUpLeft], *M = p[eUpCenter], *R = p[eUpRight];
        if (!L || !M || !R) return 1;
        L->SetPosition(zu_vector3d(x, y, z));
        // The frame's own width: its text's plus the two caps, unless it keeps
        // its width. Without a label there is no text width to take, so the
        // frame keeps its own.
        if (m_bKeepWidth == 1 || !m_pLabel)
            SetDimension(m_fWidth, m_fHeight);
        else
            SetDimension(m_pLabel->GetWidth() + L->GetWidth() + R->GetWidth(), m_fHeight);
        // Read after the SetDimension above, which may have changed the frame's width.
        const float W = m_fWidth, H = m_fHeight;
        L->SetDimension(L->GetWidth(), H);
        // The caps keep their widths and take the frame's height; the middle gets the rest. With
        // caps of 10 and a text of 90, the frame is 110 wide, the middle starts at x + 10 with a
        // width of 90, and the right cap starts at x + 100.
        M->SetPosition(zu_vector3d(x + L->GetWidth(), y, z));
        M->SetDimension(W - L->GetWidth() - R->GetWidth(), H);
        R->SetPosition(zu_vector3d(x + W - R->GetWidth(), y, z));
        R->SetDimension(R->GetWidth(), H);
    }

    if (m_pLabel) {
        // On the middle piece, one depth unit in front of the pieces.
        WGImage* middle = p[eUpCenter];
        // In a bar fitted to its text, the middle is as wide as the label already was, so this
        // does not make the frame grow from one update to the next.
        m_pLabel->SetWidth(middle->GetWidth());
        // Centred on the height of the whole frame, also when squared, where the middle piece is
        // the top edge: a frame of 40 and a label of 16 give y + 12.
        const float ly = y + (m_fHeight - m_pLabel->GetHeight()) * 0.5f;
        // Alignment 3 places the label at the middle piece's left edge, any other at its centre:
        // for a piece at 10 with a width of 90, that is 10 or 55.
        const float lx = m_pLabel->m_iAlignment == 3 ? middle->GetX() : middle->GetX() + middle->GetWidth() * 0.5f;
        m_pLabel->SetPosition(zu_vector3d(lx, ly, z - 1.0f));
    }
    return 1;
}

void WGExtensibleImage::SetColor(Color color)
{
    // Does nothing while no piece exists, which makes a call before the pieces are created
    // harmless.
    for (WGImage* piece : m_pImages)
        if (piece) piece->SetColor(color);
}

void WGExtensibleImage::SetVisible(int32_t visible)
{
    WGWidget::SetVisible(visible);
    // The top-left piece is the first child Create makes, so without it there is no other child to
    // pass the flag to.
    if (!m_pImages[eUpLeft]) return;
    for (WGImage* piece : m_pImages)
        if (piece) piece->SetVisible(visible);
    if (m_pLabel) m_pLabel->SetVisible(visible);
}

// Refits the middle and right pieces at once instead of waiting for the next Update; the label
// follows at the next layout. In a bar that has a label and does not keep its width, that layout
// replaces the width set here with the text's width plus the caps.
void WGExtensibleImage::SetWidth(float width)
{
    WGWidget::SetWidth(width);
    const int32_t rows = m_bSquared == 1 ? 3 : 1;
    for (int32_t r = 0; r < rows; ++r) {
        // Row r holds the pieces 3r to 3r + 2, so the bottom row of a squared frame is 6, 7 and 8.
        WGImage* left = m_pImages[3 * r];
        WGImage* middle = m_pImages[3 * r + 1];
        WGImage* right = m_pImages[3 * r + 2];
        if (!left || !middle || !right) continue;
        // For a width of 200 and side pieces of 16, the middle becomes 168 and the right piece
        // moves to m_fX + 184.
        middle->SetWidth(width - left->GetWidth() - right->GetWidth());
        right->SetX(m_fX + left->GetWidth() + middle->GetWidth());
    }
}

void WGExtensibleImage::SetAlpha(int32_t alpha)
{
    // The qualified call runs the base widget's SetAlpha directly, without virtual dispatch to the
    // child's class.
    for (WGImage* piece : m_pImages)
        if (piece) piece->WGWidget::SetAlpha(alpha);
    if (m_pLabel) m_pLabel->WGWidget::SetAlpha(alpha);
}

const char16_t* WGExtensibleImage::GetText() { return m_pLabel ? m_pLabel->GetText() : nullptr; }

void WGExtensibleImage::SetText(const char16_t* text)
{
    // Without a label the text is dropped. In a bar that does not keep its width, the width the
    // label then reports reaches the frame at the next layout.
    if (m_pLabel) m_pLabel->SetText(text, 1, 0, -1.0f);
}

void WGExtensibleImage::SetTextFromID(const char* id)
{
    // Like SetText, this has no effect on a frame created without a label.
    if (m_pLabel) m_pLabel->SetTextFromID(id, 1, 0, -1.0f);
}
