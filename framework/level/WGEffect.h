// WGEffect: the base of an effect that the effect manager updates and draws
// each frame. It has no data and its two operations do nothing; the game's
// effects derive from it. The manager deletes its effects through this base.
#pragma once
#include "WGAlloc.h"

class WGEffect : public WGAlloc {
public:
    virtual void Update() {}
    virtual void Render() {}
    virtual ~WGEffect() = default;
};
