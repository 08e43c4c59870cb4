// The engine showcase's level: the forge's test level "arena" read from the disc,
// "scenes/arena.bse" (a room with a hero and two guards on the cube model,
// lights with a halo and a lens flare, shadows, and its own scripts: the
// level class counting its frames and running a fountain of particles read
// from "particles/fountain.ptc" and a pool of rippling water; the hero
// driven by a player whose input words its script writes: it turns, runs
// into a wall, slides along it, runs out through the door and walks back
// in, jumps and strikes at the guards, and fires a bullet every 20th frame
// while it lives; the guards' automatons waking when it is back, hunting
// it, shooting it and beating it to death), installed as the current level
// and run through the level's own frame loop over the whole screen on the
// software road.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

struct zu_tbase;

class QVArena : public WGAlloc {
public:
    // The frames the showcase gives the level: its loop stops sooner when the
    // level asks to quit.
    // Enough for the hero's walk out through the door and back, its jump and
    // its fight, and for the guards to wake, hunt it and kill it.
    static constexpr int32_t kFrames = 300;

    QVArena();

    // Reads the level from the disc, installs the renderer on the software
    // road with the whole screen as its clip box, and installs the level (its
    // code loaded and bound, its install passes run). False, with nothing
    // left installed, when the file is missing or does not read. Needs the
    // screen mode.
    bool Install();

    // Runs the level's frames, at most the count given: each frame places the
    // camera at the back of the room looking toward the opening, then the
    // level's own frame (management, end of display and flush, which presents
    // the screen) runs, until the flush answers a quit or the count is
    // reached. Answers the frames run (0 when the level is not installed).
    int32_t Run(int32_t frames);

    // The level's frame counter (its class's variable "frames"), and the
    // bullets the hero fired; -1 when not installed.
    int32_t GetLevelFrames() const;
    int32_t GetShots() const;
    // The frames on which the wall stopped the hero's move, and the times its
    // move entered the door box; -1 when not installed.
    int32_t GetHeroWallHits() const;
    int32_t GetHeroDoorHits() const;
    // The shots the guards' weapon fired, and 1 when the hero's player lies
    // dead (0 otherwise); -1 when not installed.
    int32_t GetGuardShots() const;
    int32_t IsHeroDead() const;
    // The jumps and the strikes (fights) the hero's player started; -1 when
    // not installed.
    int32_t GetHeroJumps() const;
    int32_t GetHeroStrikes() const;
    // The points of the level's pool; -1 when not installed or without a pool.
    int32_t GetPoolPoints() const;
    // The particles alive; -1 when not installed.
    int32_t GetParticles() const;

    // Uninstalls and frees the level and takes the renderer down.
    void Uninstall();

private:
    // An int class variable of the hero's code; -1 when there is none.
    int32_t GetHeroInt(const char* name) const;

    zu_tbase* m_pLevel;  // owned from Install to Uninstall
};
