// What the math module's screen projections read of the 3D renderer
// (zu_eng3d), a module above it: the projection factor, the projection centre
// and the clip rectangle.
//
// Unlike the tables handed down at the link step, this one lives as long as
// the renderer is up: the renderer registers it at its install and removes it
// at its uninstall and reset (the math module's reset removes it too), so
// that an uninstalled renderer's values are never read. While it is not
// registered, or for a null row, the failure value written beside the row is
// answered.
//
// Adding an upward need of the renderer that lives with its install: a row
// here and its entry in the renderer's table.
#pragma once

struct zu_tmathview;

struct zu_teng3dimports {
    // Fills the view with the renderer's values (failure: every value 0, as in
    // the renderer's state before installation).
    void (*view)(zu_tmathview* view) = nullptr;
};

// Registers the renderer's table (null removes it).
void zu_eng3dimports_set(const zu_teng3dimports* table);
// The registered table; never null (every row null while none is registered).
const zu_teng3dimports* zu_eng3dimports_get();
