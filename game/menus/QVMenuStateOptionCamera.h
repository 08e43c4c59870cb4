// "OptionCamera": the nine camera positions from which the workout shows
// the room. The highlight widgets "CameraFilter<i>Selected" (i = 0 to 8)
// are the positions' buttons: shown (alpha 255) for the chosen position,
// hidden (alpha 0, still taking the pointer) for the others. A press, not a
// release, chooses: the position is written into the current profile at
// once. A profile's position of 9 or more shows no highlight. The back
// button's press queues the options menu.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

class QVMenuStateOptionCamera : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateOptionCamera();
    ~QVMenuStateOptionCamera() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateButtons() override;
    int32_t CreateLogos() override;

    // Shows the highlight of one position (0 to 8), or hides them all (-1).
    void ShowHighlight(int32_t position);

    static QVMenuCallback OnCameraButtonCallBack;
    static QVMenuCallback OnReturnCamButtonCallBack;

    // Fields, in declared order.
    WGWidget* m_pPrevious;  // "3DButtonPrevious"
};
