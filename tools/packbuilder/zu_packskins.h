// The toolkit's skins, cursor and logo and the engine's splash picture,
// drawn procedurally in the toolkit's theme colours.
#pragma once
#include <string>
#include <vector>

struct zu_tbitmap;

namespace packbuilder {

struct Picture {
    std::string entry;   // name inside the pack
    zu_tbitmap* bitmap;  // owned by the caller
};

// Appends every skin, the cursor, the logo and the splash picture.
void addskins(std::vector<Picture>& pictures);

}  // namespace packbuilder
