/*
 * Plays a row of sprites as an animation by owning one WGImage per frame and rendering the one at
 * the current position. CreateDesc reads the frame rate, count and sprite names from a field and
 * Create turns them into images; AddSprite and CopyFrom also build the array. Update advances
 * m_fCurrentFrame, a fractional frame index, and Render truncates it to choose the image. The
 * position, size and colour setters pass their value on to the frames, which draw with their own
 * copies. m_iFrameCount must match the length of m_pFrames, because the loops over the frames rely
 * on it.
 */
#include "WGAnimatedImage.h"

#include <cstdio>

#include "WGImage.h"
#include "WGUtils.h"
#include "zu_driver.h"

namespace {

// A new array of n frame pointers, all null; null for n at or below 0.
WGImage** NewFrameArray(int32_t n) { return n > 0 ? new WGImage*[size_t(n)]() : nullptr; }

}  // namespace

WGAnimatedImage::Desc::Desc() : frameCount(0), framesPerSecond(0.0f) {}
WGAnimatedImage::Desc::~Desc() {}

WGAnimatedImage::WGAnimatedImage() : m_pFrames(nullptr), m_fCurrentFrame(0.0f), m_fFPS(0.0f), m_iFrameCount(0) {}

WGAnimatedImage::~WGAnimatedImage()
{
    if (m_pFrames) {
        for (int32_t j = 0; j < m_iFrameCount; ++j) delete m_pFrames[j];
        delete[] m_pFrames;
        m_pFrames = nullptr;
    }
    m_iFrameCount = 0;
}

int32_t WGAnimatedImage::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    if (!WGWidget::CreateDesc(desc, field, index)) return 0;
    // The cast is unchecked: desc has to be a WGAnimatedImage::Desc, not just the base
    // description.
    WGAnimatedImage::Desc* d = static_cast<WGAnimatedImage::Desc*>(desc);
    char key[64];
    std::snprintf(key, sizeof(key), "FPS_%d", int(index));
    d->framesPerSecond = WGUtils::GetFloatFromField(field, key, -1);
    // The key's spelling is part of the screen file format and has to stay as it is.
    std::snprintf(key, sizeof(key), "NbImabe_%d", int(index));
    const int32_t count = WGUtils::GetIntFromField(field, key, -1);
    // Tested before any name is stored, since a count of 31 would write past the end of
    // frameSpriteNames. Zero is accepted and gives an animation without frames.
    if (count < 0 || count > kWGAnimatedImageMaxFrames) {
        // The description holds at most 30 frame names.
        char line[160];
        std::snprintf(line, sizeof(line), "WGAnimatedImage: %s refused: %d frames (0 to %d)",
                      d->name.getstrbuffer(), int(count), int(kWGAnimatedImageMaxFrames));
        zu_driver::printconsol(line);
        return 0;
    }
    d->frameCount = count;
    for (int32_t j = 0; j < count; ++j) {
        std::snprintf(key, sizeof(key), "Sprite_%d_%d", int(index), int(j));
        const char* name = WGUtils::GetStringFromField(field, key);
        d->frameSpriteNames[j] = name ? name : "";
    }
    return 1;
}

int32_t WGAnimatedImage::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    WGAnimatedImage::Desc* d = static_cast<WGAnimatedImage::Desc*>(desc);
    // A description built in code is bounded the same way as one read.
    if (d->frameCount < 0 || d->frameCount > kWGAnimatedImageMaxFrames) return 0;
    m_iFrameCount = d->frameCount;
    m_fFPS = d->framesPerSecond;
    m_pFrames = NewFrameArray(m_iFrameCount);
    for (int32_t j = 0; j < m_iFrameCount; ++j) {
        WGImage::Desc frame;
        // Each image is named after the widget plus its index, so a widget called star gets star0,
        // star1 and so on.
        frame.name = d->name;
        frame.name.appenddec(j);
        frame.SetBoxFrom(*d);
        frame.spriteName = d->frameSpriteNames[j];
        WGImage* image = new WGImage();
        image->Create(&frame);  // a frame that fails stays, showing what it can
        m_pFrames[j] = image;
    }
    return 1;
}

// A deep copy: each widget owns its own images, so either can be deleted first. The source must be
// a WGAnimatedImage. The playback position is not copied.
void WGAnimatedImage::CopyFrom(WGWidget* source)
{
    WGWidget::CopyFrom(source);
    WGAnimatedImage* other = static_cast<WGAnimatedImage*>(source);
    // Without this test, copying a widget onto itself would delete the very frames it is about to
    // read.
    if (other == this) return;
    if (m_pFrames) {
        for (int32_t j = 0; j < m_iFrameCount; ++j) delete m_pFrames[j];
        delete[] m_pFrames;
    }
    // The deletes above still needed the old count, so it is replaced only now.
    m_iFrameCount = other->m_iFrameCount;
    m_fFPS = other->m_fFPS;
    m_pFrames = NewFrameArray(m_iFrameCount);
    for (int32_t j = 0; j < m_iFrameCount; ++j) {
        m_pFrames[j] = new WGImage();
        if (other->m_pFrames[j]) m_pFrames[j]->CopyFrom(other->m_pFrames[j]);
    }
}

// Frames per second times milliseconds over 1000 gives frames: at 10 FPS a step of 50 ms adds 0.5,
// so each picture lasts two updates.
int32_t WGAnimatedImage::Update()
{
    // The sequence only: the widget's own moves and fades do not run here.
    m_fCurrentFrame += m_fFPS * WGWidget_FrameMilliseconds() / 1000.0f;
    // The wrap goes to exactly 0 and drops the excess: with 8 frames, a position of 8.4 becomes
    // 0.0, not 0.4.
    if (m_fCurrentFrame >= float(m_iFrameCount)) m_fCurrentFrame = 0.0f;
    return 1;
}

int32_t WGAnimatedImage::Render()
{
    WGWidget::Render();
    // A frame rate from data may be negative or not a number: such a
    // position names no frame.
    if (!m_pFrames || !(m_fCurrentFrame >= 0.0f && m_fCurrentFrame < float(m_iFrameCount))) return 1;
    // Truncation keeps a frame up for its whole unit: positions from 2.0 to just below 3.0 show
    // frame 2.
    const int32_t j = int32_t(m_fCurrentFrame);
    if (j >= m_iFrameCount || !m_pFrames[j]) return 1;
    m_pFrames[j]->Render();
    return 1;
}

void WGAnimatedImage::SetColor(Color color)
{
    WGWidget::SetColor(color);
    // Hidden frames are changed too, so the colour stays the same when the animation moves on.
    // Without frames the count is 0 and the array is not touched.
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetColor(color);
}

void WGAnimatedImage::SetX(float x)
{
    WGWidget::SetX(x);
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetX(x);
}

void WGAnimatedImage::SetY(float y)
{
    WGWidget::SetY(y);
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetY(y);
}

void WGAnimatedImage::SetZ(float z)
{
    WGWidget::SetZ(z);
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetZ(z);
}

void WGAnimatedImage::SetWidth(float width)
{
    WGWidget::SetWidth(width);
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetWidth(width);
}

void WGAnimatedImage::SetHeight(float height)
{
    WGWidget::SetHeight(height);
    for (int32_t j = 0; j < m_iFrameCount; ++j)
        if (m_pFrames[j]) m_pFrames[j]->SetHeight(height);
}

// Takes the box and colour from the widget's present fields, so a frame added after SetX or
// SetColor matches the others. The limit of 30 belongs to the description's array and is not
// applied here.
void WGAnimatedImage::AddSprite(const char* spriteName)
{
    WGImage::Desc frame;
    frame.name = m_sName;
    // The old count is the new frame's index, which continues the numbering of Create: with three
    // frames the suffix is 3.
    frame.name.appenddec(m_iFrameCount);
    frame.x = m_fX;
    frame.y = m_fY;
    frame.z = m_fZ;
    frame.width = m_fWidth;
    frame.height = m_fHeight;
    frame.color = m_Color;
    frame.spriteName = spriteName ? spriteName : "";
    WGImage* image = new WGImage();
    image->Create(&frame);

    // The array grows by one entry.
    WGImage** frames = NewFrameArray(m_iFrameCount + 1);
    for (int32_t j = 0; j < m_iFrameCount; ++j) frames[j] = m_pFrames[j];
    frames[m_iFrameCount] = image;
    // Only the old pointer array goes, since its images now belong to the new one. For the first
    // frame it is null, which delete[] accepts.
    delete[] m_pFrames;
    m_pFrames = frames;
    ++m_iFrameCount;
}

WGImage* WGAnimatedImage::GetFrame(int32_t j) const
{
    return m_pFrames && j >= 0 && j < m_iFrameCount ? m_pFrames[j] : nullptr;
}
