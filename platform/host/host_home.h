// Host HOME overlay: stands in for the console's HOME menu.
//
// The console back end creates it with its data record (the menu's files,
// already read, and its work memory), gives it a sound archive, steps it
// once per frame with the remotes' newest samples, lets it draw into the
// embedded frame buffer and, once a step has ended it, asks which button
// ended it. The files' contents are not interpreted.
//
// Headless and deterministic: an open overlay answers "still open" until a
// choice comes from the input timeline or a test (0 back to the game, 1 the
// system menu, 2 or 3 a restart); when nothing chooses, its 120th step goes
// back to the game, so that no run waits for ever. A black-out (the reset
// button pressed while the menu is shown) ends it with a restart at the next
// step. Each step first advances the input service (host_remote.h), so that
// the timeline's events due by then apply.
//
// Drawing: the frame that was last presented when the overlay was created,
// darkened to half and tinted blue, under a panel with a bar for each of the
// three choices, labelled in white: "BACK TO THE GAME" (highlighted),
// "SYSTEM MENU" and "RESTART". Without a frame to show, the background is
// dark blue.
//
// Refused: a step, draw or choice query while no overlay is open answers
// "still open" (-1), draws nothing, answers -1.
#pragma once
#include <cstdint>

#include "host/host_remote.h"

namespace host {

constexpr int32_t kHomeStillOpen = -1;
constexpr uint64_t kHomeDefaultSteps = 120;

// Choices.
constexpr int32_t kHomeBackToGame = 0;
constexpr int32_t kHomeSystemMenu = 1;
constexpr int32_t kHomeRestart = 2;

// The back end's data record.
struct HomeData {
    const void* layout;    // menu layout archive
    const void* speaker;   // remote-speaker sounds
    const void* messages;  // menu texts
    const void* config;    // menu configuration
    void* work;            // work memory
    int32_t region;        // 0 to 6
    uint32_t configSize;
    uint32_t workSize;
    float frameFactor;     // frame-time factor of the TV format
    float adjustX, adjustY;
};

// One remote as the overlay sees it: its newest sample (null: no remote).
struct HomeController {
    const RemoteSample* sample;
    uint8_t type;
    float x, y;
};

void homeCreate(const HomeData& data);
void homeInit();
void homeSetAdjust(bool on);
void homeCreateSound(const void* archive, void* work, uint32_t size);
void homeUpdateSound();
// One step: kHomeStillOpen, or the choice that ended the overlay.
int32_t homeCalc(const HomeController* controllers, int32_t count);
void homeDraw();
// The choice that ended the overlay (-1 before one).
int32_t homeSelectedButton();
void homeDelete();
void homeDeleteSound();
void homeStartBlackOut();

// ---- test control and observation ----

// The next step of an open overlay, or of the next one created, ends with
// this choice.
void homeChoose(int32_t choice);
bool homeIsOpen();
bool homeSoundIsUp();
bool homeAdjust();
bool homeInitialised();
uint64_t homeSteps();         // steps of the overlay open now or last
uint64_t homeOpenCount();     // overlays created since the reset
uint64_t homeSoundUpdates();  // sound updates of the overlay open now or last
const HomeData& homeData();   // the record of the last overlay created
// Remotes present (non-null sample) in the last step.
int32_t homeRemotesSeen();

void homeReset();

}  // namespace host
