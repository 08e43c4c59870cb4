// What the lower floors read of the paint tool (zu_voxem), a module of the
// tools above them: the material property dialog's "Edit texture", the
// ground generator's preview boxes, the particle editor's pictures and the
// source editor's "Bitmap" menu (its "Edit" paints, its "Insert" loads).
//
// The paint tool hands this table down at its link step (zu_voxem_link);
// registrations outlive the modules' resets. Every row is null unless the
// paint tool fills it, and a null row answers the failure value written
// beside it.
//
// Adding an upward need of the paint tool: a row here and its entry in the
// paint tool's table.
#pragma once

struct zu_tbitmap;

struct zu_tvoxemimports {
    // Takes the material's bitmap and answers the bitmap to keep (failure:
    // "Edit texture" does nothing, the bitmap stays).
    zu_tbitmap* (*paint)(zu_tbitmap* bitmap) = nullptr;
    // Asks the user for a picture file and answers it loaded (failure: null,
    // as a cancelled selector).
    zu_tbitmap* (*load)() = nullptr;
};

// Registers the paint tool's table (null removes it).
void zu_voxemimports_set(const zu_tvoxemimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tvoxemimports* zu_voxemimports_get();
