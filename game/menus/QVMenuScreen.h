// The menus' screen: a framework screen (WGScreen) with a table of widget
// animator slots and a clock, the base of every menu state and of every
// workout state. A derived screen builds its widgets in CreateButtons and
// CreateLogos, which Create calls; the screen owns the animators stored in
// its slots.
//
// Create switches the GUI input off; Update switches it back on once no
// animator of the table runs, so a screen's entry animation is not
// interrupted by the pointer.
//
// STAND-IN until the menus are built: no pop-up and no wave decorations
// (the common widgets of "config/Screen/Screen" are added without them).
#pragma once
#include <cstdint>

#include "WGScreen.h"
#include "zu_xarray.h"

class WGWidgetAnimator;

class QVMenuScreen : public WGScreen {
public:
    // The screen part, no animator yet; the widgets' validate button
    // becomes A.
    QVMenuScreen();
    // Clears and deletes each animator of the table, frees the table, then
    // the screen part.
    ~QVMenuScreen() override;

    // GUI input off; the screen part (0 gives 0); with the description's int
    // set, the common widgets (0 when their file fails); the table of slots
    // with one animator in slot 0; CreateButtons, then CreateLogos (0 when
    // either answers 0); the screen made current and displayed; 1.
    int32_t Create(WGScreenDesc* desc) override;
    int32_t Render() override;
    // The screen part (0 gives 0); the clock advanced by the game speed x
    // the last frame; GUI input on once no animator runs; the animators
    // updated (0 gives 0); 1.
    int32_t Update() override;
    // Create nothing here and answer 1.
    virtual int32_t CreateButtons();
    virtual int32_t CreateLogos();

    // Grows the table by count empty slots (nothing for count <= 0); the
    // caller stores its animators there, which the screen then owns.
    void AddNbAnims(int32_t count);
    // The number of slots, and the animator of a slot (null when empty or
    // out of range).
    int32_t GetNbAnims() const;
    WGWidgetAnimator* GetAnim(int32_t slot);
    // Stores an animator in a slot (owned from here; one already there is
    // deleted first); 0 for a slot out of range.
    int32_t SetAnim(int32_t slot, WGWidgetAnimator* animator);

    // Fields, in declared order.
    zu_xarraytemplate<WGWidgetAnimator*>* m_pAnims;  // the slots; null before Create
    float m_fClock;                                  // milliseconds of game time since Create
};

// The common widgets every menu page shows.
inline constexpr const char* kQVMenuScreenCommonFile = "config/Screen/Screen";
