// A widget showing a sequence of sprites at a fixed frame rate: one WGImage
// per frame, all sharing the animated image's box and colour.
//
// Built from flat screen files only: "FPS_<n>", "NbImabe_<n>" (the frame
// count, 0 to 30) and "Sprite_<n>_<j>" for each frame j.
//
// Decisions of this module:
// - A frame count above 30 (or below 0) does not fit the description: the
//   description is refused with a console line.
// - AddSprite grows the frames array by one entry per added frame.
// - Render with no frames draws nothing and returns 1.
#pragma once
#include <cstdint>

#include "WGWidget.h"
#include "zu_string.h"

class WGImage;

constexpr int32_t kWGAnimatedImageMaxFrames = 30;

class WGAnimatedImage : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;

        int32_t frameCount;  // 0 to 30
        zu_string frameSpriteNames[kWGAnimatedImageMaxFrames];
        float framesPerSecond;
    };

    WGAnimatedImage();

    ~WGAnimatedImage() override;
    int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index) override;
    using WGWidget::CreateDesc;
    int32_t Create(WGWidget::Desc* desc) override;
    void CopyFrom(WGWidget* source) override;
    int32_t Update() override;
    int32_t Render() override;
    void SetColor(Color color) override;
    void SetX(float x) override;
    void SetY(float y) override;
    void SetZ(float z) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    // Appends a frame showing the named sprite, in the animated image's box
    // and colour.
    virtual void AddSprite(const char* spriteName);

    int32_t GetFrameCount() const { return m_iFrameCount; }
    float GetCurrentFrame() const { return m_fCurrentFrame; }
    float GetFramesPerSecond() const { return m_fFPS; }
    // The image of frame j; null out of range.
    WGImage* GetFrame(int32_t j) const;

    // Fields, in declared order.
    WGImage** m_pFrames;  // m_iFrameCount entries, owned with the images
    float m_fCurrentFrame;
    float m_fFPS;
    int32_t m_iFrameCount;
};
