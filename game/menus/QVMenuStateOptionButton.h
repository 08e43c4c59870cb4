// "OptionButton": a still page showing how the remote's buttons are used;
// everything on it, the way back included, comes from its screen file.
#pragma once
#include <cstdint>

#include "QVMenuScreen.h"
#include "QVState.h"

class QVMenuStateOptionButton : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateOptionButton();
    ~QVMenuStateOptionButton() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateLogos() override;
};
