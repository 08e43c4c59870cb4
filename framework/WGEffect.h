// STAND-IN: WGEffect, the base of an effect the effect manager updates and
// draws each frame. It has no data; the two operations do nothing here (the
// game's effects derive from it).
#pragma once
#include "WGAlloc.h"

class WGEffect : public WGAlloc {
public:
    virtual void Update() {}
    virtual void Render() {}
    // After the two operations: the manager deletes its effects through this
    // base.
    virtual ~WGEffect() = default;
};
