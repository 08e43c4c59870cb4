// Engine kernel: the engine tree window (the editing screen's tree of what
// the level editor holds, the console strip and one rendering of the level).
//
// The tree lists the project's script texts, the level's actors and the
// world's materials from the records built so far, and the scene's name,
// materials and objects through the scene's own operations. The level's name, world, models, lights, shadows,
// bundles, bitmaps, event boxes, paths and graphs, and the world's sectors,
// portals and occluders, come with the level and world modules; until then
// their kind nodes list nothing. A full redraw draws one editor frame of the
// edited level (else world, else scene) between the renderer's and the
// sound's install and removal; inside an editor loop, which has them and the
// editing display up already, on those.
#include <string>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_kestrune_internal.h"
#include "zu_material3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_world3d.h"

namespace {

using Lines = std::vector<std::pair<std::string, int32_t>>;

// Null and empty names both become "No name", so callers may pass an unchecked pointer.
const char* orname(const char* name) { return name && name[0] ? name : "No name"; }

// A node line shows its own state: "- " when its flag is expanded, "+ " when closed. The 1 stored
// beside the text marks it as a node for the drawing and for zu_kestrune_gettreeline. The flag
// indexes the expand array unchecked, so it must be one of the ZU_KESTRUNE_TREE_ values.
void node(Lines& lines, const char* indent, const char* name, int32_t flag)
{
    const int32_t* expand = zu_kestrune_record().tree.expand;
    lines.emplace_back(std::string(indent) + (expand[flag] ? "- " : "+ ") + name, 1);
}

// The 0 marks a leaf, which is drawn in the element colour and has no expand flag.
void element(Lines& lines, const std::string& text) { lines.emplace_back(text, 0); }

bool open(int32_t flag) { return zu_kestrune_record().tree.expand[flag] != 0; }

// A null row array lists nothing, whatever the count says; a material without a bitmap still gets
// its "No name" line, so lines and materials stay one to one.
void materials(Lines& lines, int32_t count, zu_tmaterial3d* rows)
{
    for (int32_t i = 0; i < count && rows; ++i)
        element(lines, std::string("    ") + orname(rows[i].bitmap ? zu_bitmap_getname(rows[i].bitmap) : nullptr));
}

// Rebuilds the whole list from the current expand flags, top to bottom. Contents are added only
// under an open node, so a closed parent hides its children while their own flags keep their
// values: with Project closed and Basic open, only "+ Project" is listed for that branch.
Lines walk()
{
    Lines lines;
    zu_tbase* base = zu_baseed_getptrbase();
    zu_tworld3d* world = zu_baseed_getptrworld3d();
    zu_tscn3d* scene = zu_baseed_getptrscn3d();

    node(lines, "", "Project", ZU_KESTRUNE_TREE_PROJECT);
    if (open(ZU_KESTRUNE_TREE_PROJECT)) {
        node(lines, "  ", "Basic", ZU_KESTRUNE_TREE_BASIC);
        if (open(ZU_KESTRUNE_TREE_BASIC))
            for (int32_t i = 0; i < zu_baseed_getnbbasic(); ++i)
                element(lines, std::string("    ") + orname(zu_winbox_texteditorgetname(zu_baseed_getindexedbasic(i))));
    }

    node(lines, "", "Base", ZU_KESTRUNE_TREE_BASE);
    if (open(ZU_KESTRUNE_TREE_BASE)) {
        // The order is tied to the flag values: entry k belongs to ZU_KESTRUNE_TREE_BASENAME + k,
        // so "Actor", entry 7, must match the eighth flag. A kind inserted here needs the same
        // place among the flags, and the loop's 15 raised.
        static constexpr const char* kKinds[] = {"Name",   "Material", "Sector",  "Object", "Portal",
                                                 "Occluder", "Model",  "Actor",   "Light",  "Shadow",
                                                 "Bundle", "Bitmap",   "Eventbox", "Path",  "Pathfind"};
        for (int32_t k = 0; k < 15; ++k) {
            const int32_t flag = ZU_KESTRUNE_TREE_BASENAME + k;
            node(lines, "  ", kKinds[k], flag);
            // The kind node is already listed at this point; a missing level only leaves it
            // without contents.
            if (!open(flag) || !base) continue;
            if (flag == ZU_KESTRUNE_TREE_BASENAME) element(lines, std::string("    ") + orname(nullptr));
            if (flag == ZU_KESTRUNE_TREE_BASEACTOR)
                for (int32_t i = 0; i < zu_base_getnbactor(base); ++i)
                    element(lines, std::string("    ") + orname(nullptr) + "(" + orname(nullptr) + ")");
        }
    }

    node(lines, "", "World", ZU_KESTRUNE_TREE_WORLD);
    if (open(ZU_KESTRUNE_TREE_WORLD)) {
        static constexpr const char* kKinds[] = {"Name", "Material", "Sector", "Object", "Portal", "Occluder"};
        // Same pairing as for the level: flags run consecutively from ZU_KESTRUNE_TREE_WORLDNAME
        // in the order of kKinds.
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t flag = ZU_KESTRUNE_TREE_WORLDNAME + k;
            node(lines, "  ", kKinds[k], flag);
            if (!open(flag) || !world) continue;
            if (flag == ZU_KESTRUNE_TREE_WORLDNAME) element(lines, std::string("    ") + orname(world->name));
            if (flag == ZU_KESTRUNE_TREE_WORLDMATERIAL) materials(lines, world->nbmaterial, world->material);
        }
    }

    node(lines, "", "Scene", ZU_KESTRUNE_TREE_SCENE);
    if (open(ZU_KESTRUNE_TREE_SCENE)) {
        static constexpr const char* kKinds[] = {"Name", "Material", "Object"};
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t flag = ZU_KESTRUNE_TREE_SCENENAME + k;
            node(lines, "  ", kKinds[k], flag);
            if (!open(flag) || !scene) continue;
            if (flag == ZU_KESTRUNE_TREE_SCENENAME) element(lines, std::string("    ") + orname(zu_scn3d_getname(scene)));
            if (flag == ZU_KESTRUNE_TREE_SCENEMATERIAL)
                for (int32_t i = 0; i < zu_scn3d_getnbmaterial3d(scene); ++i) {
                    zu_tbitmap* bitmap = zu_material3d_getbitmap(zu_scn3d_getindexedmaterial3d(scene, i));
                    element(lines, std::string("    ") + orname(bitmap ? zu_bitmap_getname(bitmap) : nullptr));
                }
            if (flag == ZU_KESTRUNE_TREE_SCENEOBJECT)
                for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
                    const char* name = zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, i));
                    // Unlike the other names, an empty one is not replaced: the line is then just
                    // the indent.
                    element(lines, std::string("    ") + (name ? name : ""));
                }
        }
    }
    return lines;
}

}  // namespace

// Points into the kernel's record, so changes made through it show at the next
// zu_kestrune_display.
zu_tkestrunetree* zu_kestrune_gettree() { return &zu_kestrune_record().tree; }

int32_t zu_kestrune_gettreenbline() { return int32_t(zu_kestrune_record().treelines.size()); }

// Out of range answers null and leaves isnode untouched. The text belongs to the stored lines and
// is valid only until a later drawing replaces them.
const char* zu_kestrune_gettreeline(int32_t index, int32_t* isnode)
{
    const auto& lines = zu_kestrune_record().treelines;
    if (index < 0 || index >= int32_t(lines.size())) return nullptr;
    if (isnode) *isnode = lines[size_t(index)].second;
    return lines[size_t(index)].first.c_str();
}

// With flag 0 only the tree and the console strip are redrawn; any other value adds the menu
// before them and a rendered frame after them.
void zu_kestrune_display(int32_t flag)
{
    zu_tkestrunetree& tree = zu_kestrune_record().tree;
    if (flag && tree.menu) zu_winbox_drawmenu(tree.menu);

    // In view mode 2 this block is skipped, so nbline and the stored tree lines keep the values of
    // the previous drawing.
    if (zu_field_getnamedkeyint(zu_sys_getfield(), "kestrune_viewmode", -1) != 2) {
        int32_t originx = 8, originy = 2, visible = 0;
        if (tree.treewindow) {
            zu_winbox_windowdisplay(tree.treewindow);
            originx += zu_winbox_windowgetrealposxressource(tree.treewindow, "Tree");
            originy += zu_winbox_windowgetrealposyressource(tree.treewindow, "Tree");
            // Rows are 12 pixels high and only whole ones count: a height of 200 gives 16. Without
            // a tree window it stays 0, so nothing is printed, yet the lines are still rebuilt and
            // stored.
            visible = zu_winbox_windowgetsizeyressource(tree.treewindow, "Tree") / 12;
        }
        // The width in characters doubles with each step: shift 0 gives 16, shift 2 gives 64. A
        // shift outside 0 to 15 falls back to 16, which keeps the shift within what an int32_t can
        // hold.
        const int32_t width = tree.widthshift >= 0 && tree.widthshift < 16 ? 16 << tree.widthshift : 16;
        const int32_t element = zu_bitmap_pixelconvert24to16(0, 64, 128);
        Lines lines = walk();
        for (int32_t i = 0; i < int32_t(lines.size()); ++i) {
            if (i < tree.firstline || i >= tree.firstline + visible) continue;
            const std::string& text = lines[size_t(i)].first;
            // Horizontal scrolling drops the first offsetx characters: an offset of 4 turns "
            // Rock" into "Rock". A negative offset, or one at or past the end, leaves an empty
            // text.
            std::string shown =
                tree.offsetx >= 0 && int32_t(text.size()) > tree.offsetx ? text.substr(size_t(tree.offsetx)) : "";
            if (int32_t(shown.size()) > width) shown.resize(size_t(width));
            zu_winbox_printfont(shown.c_str(), originx, originy + (i - tree.firstline) * 12, 1,
                                lines[size_t(i)].second ? 0 : element);
        }
        // The count must be taken before the move below, which gives the list away.
        tree.nbline = int32_t(lines.size());
        zu_kestrune_record().treelines = std::move(lines);

        if (tree.consolewindow) {
            zu_winbox_windowdisplay(tree.consolewindow);
            const int32_t x = zu_winbox_windowgetposxressource(tree.consolewindow, "Text") + 4;
            const int32_t y = zu_winbox_windowgetposyressource(tree.consolewindow, "Text") + 4;
            // Eight pixels a character: a width of 336 gives (336 - 16) / 8 + 1 = 41 columns.
            const int32_t columns = (zu_winbox_windowgetsizexressource(tree.consolewindow, "Text") - 16) / 8 + 1;
            for (int32_t i = 0; i < 5; ++i) {
                char text[512] = {};
                int32_t color = 0;
                zu_winbox_getconsolline(495 + i, text, &color);
                // The bounds keep the cutting zero inside the 512-byte buffer; with a column count
                // outside them the text is printed uncut.
                if (columns >= 0 && columns < 512) text[columns] = 0;
                zu_winbox_windowprint(tree.consolewindow, text, x, y + i * 12, 1, color);
            }
        }
    }

    if (flag) {
        // Inside an editor loop the renderer and the editing display are
        // already up: the frame is drawn on them, not installed again.
        const bool renderer = !zu_eng3d_isinstalled();
        // Both states are read once, before anything is installed, so that the removals below undo
        // exactly what this call put up and leave an editor loop's own set-up in place.
        const bool shown = zu_baseed_geteditmode() == ZU_BASEED_EDITDISPLAY;
        if (renderer) {
            zu_kestrune_installeng3d(0);
            zu_sound_init();
        }
        zu_tbase* level = zu_baseed_getptrbase();
        if (!shown) zu_baseed_installdisplay(level);
        zu_baseed_display(level);
        if (!shown) zu_baseed_uninstalldisplay(level);
        // Taken down in reverse order: the editing display first, then the sound, and the renderer
        // last.
        if (renderer) {
            zu_sound_reset();
            zu_kestrune_uninstalleng3d();
        }
    }
}
