// Level editor: the texture editor window over the level's world textures
// (thumbnails, their material dialogs, statistics, import and export of
// them all, the script plug-ins) and one texture edited in the paint tool.
#include <cstdio>
#include <cstring>
#include <string>

#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_keyboard.h"
#include "zu_kestruneimports.h"
#include "zu_material3d.h"
#include "zu_report.h"
#include "zu_voxem.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_world3d.h"

namespace baseed_texture {

// Shows a level's world textures in a window of eight thumbnails that scrolls over the material
// list, and moves textures between the level and picture files. The window loop polls once per
// round and acts on a menu choice in the next one, calling the import, export, statistic and
// plug-in functions. Import and export share the format list and the rule that turns a bitmap's
// name into a file name, so exported files are found again from the same directory. Editing one
// texture works on a copy, which is merged back after the user agrees.
constexpr int32_t kBoxes = 8;
// Four columns by two rows give the eight boxes. Box k lies in column k % 4 and row k / 4, so
// kBoxes has to stay the product of the two lengths.
constexpr int32_t kBoxX[4] = {2, 71, 140, 209};
constexpr int32_t kBoxY[2] = {10, 97};

struct Format {
    const char* entry;
    const char* extension;
};
// The dialog's row number indexes this table, so rows can be added or moved here without touching
// texture_format().
constexpr Format kFormats[] = {{"Bpk - Voxem file format", ".bpk"},
                               {"Bpq - Old Voxem 4 file format", ".bpq"},
                               {"Tga - Targa file format", ".tga"},
                               {"Gif - Compuserve file format", ".gif"}};

// The result is null for a material without a bitmap, which callers have to test.
zu_tbitmap* texture_bitmap(zu_tworld3d* world, int32_t i)
{
    return zu_material3d_getbitmap(zu_world3d_getindexedmaterial3d(world, i));
}

// The format list: the chosen extension, or null when cancelled.
const char* texture_format(const char* title)
{
    for (const Format& f : kFormats) zu_winbox_addselect(0, f.entry, 0);
    const int32_t picked = zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
    // A cancel or a number outside the table gives null, on which both callers stop before
    // changing anything.
    return picked >= 0 && picked < int32_t(sizeof kFormats / sizeof kFormats[0]) ? kFormats[picked].extension
                                                                                 : nullptr;
}

// The directory the user moves to stays the current one; the file picked,
// if any, is not used.
void texture_directory()
{
    char path[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select directory", "*", path, -1, -1);
}

void texture_print(const char* label, int64_t value)
{
    char line[ZU_BASEED_TEXTSIZE];
    std::snprintf(line, sizeof line, "%s%lld", label, static_cast<long long>(value));
    zu_winbox_printconsol(line);
}

}  // namespace baseed_texture

void zu_baseed_textureexportall(zu_tworld3d* world)
{
    using namespace baseed_texture;
    const char* extension = texture_format("Select picture format to export");
    if (!extension) return;
    texture_directory();
    // Saves into the current directory, which the dialog above may have moved. Materials without a
    // bitmap write no file.
    for (int32_t i = 0, n = zu_world3d_getnbmaterial3d(world); i < n; ++i) {
        zu_tbitmap* b = texture_bitmap(world, i);
        if (!b) continue;
        const std::string name = zu_baseed_texturefilename(zu_bitmap_getname(b), extension);
        zu_bitmap_saveall(b, name.c_str());
    }
}

namespace baseed_texture {

void texture_warning(const std::string& path)
{
    zu_report_printcolor(("Warning, texture not found: " + path).c_str(), zu_color::kRed);
}

}  // namespace baseed_texture

// Handles the world's materials first and then the level's own bitmaps. A file that is not found
// gives a red warning and leaves that texture as it was, so a directory with just some of the
// files is enough.
void zu_baseed_textureimportall(zu_tbase* level, zu_tworld3d* world)
{
    using namespace baseed_texture;
    const char* extension = texture_format("Select picture format to import");
    if (!extension) return;
    texture_directory();
    zu_twbwindow* progress = zu_winbox_installprogress(-1, -1);
    zu_winbox_printconsol("Importing textures...");
    const int32_t n = zu_world3d_getnbmaterial3d(world);
    for (int32_t i = 0; i < n; ++i) {
        zu_tmaterial3d* m = zu_world3d_getindexedmaterial3d(world, i);
        zu_tbitmap* b = zu_material3d_getbitmap(m);
        if (!b) continue;
        const std::string path = zu_baseed_texturefilename(zu_bitmap_getname(b), extension);
        if (zu_tbitmap* loaded = zu_bitmap_loadall(path.c_str())) {
            zu_winbox_printconsol(path.c_str());
            // The picture is merged into the existing bitmap, so pointers to that bitmap stay
            // valid. The loaded one is then surplus and freed, and the material is checked against
            // the changed contents.
            zu_bitmap_merge(b, loaded);
            zu_bitmap_free(loaded);
            zu_material3d_check(m);
        } else {
            texture_warning(path);
        }
        // Progress runs to 256: with eight materials the first gives 32 and the last 256. An empty
        // list never reaches the division. Materials skipped above do not report, hence the
        // closing call after the loop.
        if (progress) zu_winbox_progress(progress, "Importing world3d textures...", 0, (i + 1) * 256 / n);
    }
    if (progress) zu_winbox_progress(progress, "Importing world3d textures...", 0, 256);
    const int32_t nb = zu_base_getnbbitmap(level);
    for (int32_t i = 0; i < nb; ++i) {
        zu_tmaterial3d* m = zu_base_getindexedbitmapmaterial3d(level, i);
        zu_tbitmap* b = zu_material3d_getbitmap(m);
        if (!m || !b) continue;
        const std::string path = zu_baseed_texturefilename(zu_bitmap_getname(b), extension);
        if (zu_tbitmap* loaded = zu_bitmap_loadall(path.c_str())) {
            zu_winbox_printconsol(path.c_str());
            // Unlike in the world pass, the bitmap is replaced and not merged. The old one is
            // freed and the material takes the loaded one, which must not be freed here. The file
            // name was built earlier because it is read from the old bitmap.
            zu_bitmap_free(b);
            zu_material3d_setbitmap(m, loaded);
        } else {
            texture_warning(path);
        }
        if (progress) zu_winbox_progress(progress, "Importing base textures...", 0, (i + 1) * 256 / nb);
    }
    if (progress) {
        zu_winbox_progress(progress, "Importing base textures...", 0, 256);
        zu_winbox_uninstallprogress(progress);
    }
}

namespace baseed_texture {

// An entry that the kernel's table lacks makes the menu item do nothing.
void texture_plugin(int32_t which)
{
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    if (which == 0 && kernel->pluginload) kernel->pluginload();
    if (which == 1 && kernel->pluginclose) kernel->pluginclose();
    if (which == 2 && kernel->pluginlaunch) kernel->pluginlaunch("", nullptr, nullptr, nullptr);
}

// The box's thumbnail and its three lines.
void texture_thumbnail(zu_twbwindow* w, int32_t k, zu_tbitmap* b)
{
    // Drawing uses twice the units in which the boxes are created, so a box of 64 covers 128
    // pixels. Box 6 is in column 2 and row 1, which gives x = 280 and y = 194.
    const int32_t x = kBoxX[k % 4] * 2, y = kBoxY[k / 4] * 2;
    if (zu_tbitmap* copy = zu_bitmap_copy(b)) {
        // The crunch is changed on a copy, so that showing a texture does not alter the level's
        // own. If the copy fails, the text lines are still printed.
        zu_bitmap_crunch(copy, 0);
        zu_winbox_windowdrawbitmapzoom(w, x + 2, y + 2, 128, 128, 0, 0, zu_bitmap_getsizex(copy),
                                       zu_bitmap_getsizey(copy), copy, 0);
        zu_bitmap_free(copy);
    }
    const int32_t colour = zu_winbox_getcolor4();
    const char* name = zu_bitmap_getname(b);
    zu_winbox_windowprint(w, name ? name : "", x, y + 136, 2, colour);
    zu_winbox_windowprint(w, zu_baseed_textureproperties(b).c_str(), x, y + 148, 2, colour);
    char size[32];
    std::snprintf(size, sizeof size, "%d", zu_bitmap_getsize(b) + 1536);
    zu_winbox_windowprint(w, size, x, y + 160, 2, colour);
}

}  // namespace baseed_texture

// Keeps what follows the last slash, backslash or colon and appends the extension: "walls\brick"
// with ".tga" gives "brick.tga". An extension already in the name is not removed, and names that
// differ just in their directory lead to the same file. Null arguments count as empty.
std::string zu_baseed_texturefilename(const char* bitmapname, const char* extension)
{
    const char* name = bitmapname ? bitmapname : "";
    const char* part = name;
    for (const char* c = name; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') part = c + 1;
    return std::string(part) + (extension ? extension : "");
}

// Gives width, height, bits per pixel and crunch, then the alpha state, as in "256*128*8*0*rgb".
std::string zu_baseed_textureproperties(zu_tbitmap* b)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d*%d*%d*%d*%s", zu_bitmap_getsizex(b), zu_bitmap_getsizey(b),
                  zu_bitmap_getbitpixel(b), zu_bitmap_getcrunch(b), zu_bitmap_isalphapresentfast(b) ? "argb" : "rgb");
    return text;
}

// Adds up what the textures would take in each format, from their dimensions. A 256*256 texture
// has an area of 65536, so it counts 33792 bytes at 4 bits, 65600 at 8, 131072 at 16 and 262144 at
// 32, and in s3tc 32768, or 65536 with alpha.
void zu_baseed_texturestatistic(zu_tworld3d* world)
{
    int64_t system = 0, v4 = 0, v8 = 0, v16 = 0, s3tc = 0, v32 = 0;
    const int32_t n = zu_world3d_getnbmaterial3d(world);
    for (int32_t i = 0; i < n; ++i) {
        zu_tbitmap* b = baseed_texture::texture_bitmap(world, i);
        if (!b) continue;
        // One side is widened before the multiplication, so the area and the sums are computed in
        // 64 bits.
        const int64_t area = int64_t(zu_bitmap_getsizex(b)) * zu_bitmap_getsizey(b);
        system += int64_t(zu_bitmap_getsize(b)) + 1536;
        v4 += area / 2 + 1024;
        v8 += area + 64;
        v16 += area * 2;
        s3tc += zu_bitmap_isalphapresentfast(b) ? area : area / 2;
        v32 += area * 4;
    }
    using baseed_texture::texture_print;
    // This is the number of materials, including those without a bitmap that the sums leave out.
    texture_print("Number of textures: ", n);
    texture_print("Texture size in system memory: ", system);
    texture_print("Texture size 4 bits in video memory: ", v4);
    texture_print("Texture size 8 bits in video memory: ", v8);
    texture_print("Texture size 16 bits in video memory: ", v16);
    texture_print("Texture size s3tc in video memory: ", s3tc);
    texture_print("Texture size 32 bits in video memory: ", v32);
    zu_winbox_consol(-1, -1);
}

void zu_baseed_textureeditor(zu_tbase* level)
{
    using namespace baseed_texture;
    zu_tworld3d* world = level ? zu_base_getworld3d(level) : nullptr;
    if (!world || zu_world3d_getnbmaterial3d(world) <= 0) return;
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    for (const char* item : {"Import all", "Export all", "Statistic", "--------------", "Exit"})
        zu_winbox_addmenu(menu, "File", item);
    for (const char* item : {"Load", "Close", "Launch"}) zu_winbox_addmenu(menu, "Plugin", item);
    // The order of the codes is fixed by the chain of tests in the loop, so a new menu item needs
    // a place in both.
    const int32_t codes[7] = {zu_winbox_getmenu(menu, "File", "Import all"), zu_winbox_getmenu(menu, "File", "Export all"),
                              zu_winbox_getmenu(menu, "File", "Statistic"),  zu_winbox_getmenu(menu, "File", "Exit"),
                              zu_winbox_getmenu(menu, "Plugin", "Load"),     zu_winbox_getmenu(menu, "Plugin", "Close"),
                              zu_winbox_getmenu(menu, "Plugin", "Launch")};
    zu_tbitmap* skin = zu_winbox_windowcreatebitmap("Texture editor", 289, 174, menu, zu_winbox_getcolor1(),
                                                    zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = skin ? zu_winbox_windowcreate("Texture editor", skin, menu, 0, -1, -1) : nullptr;
    if (!w) {
        // When the window cannot be made, the skin and the menu still belong to this function and
        // are freed here.
        if (skin) zu_bitmap_free(skin);
        zu_winbox_freemenu(menu);
        return;
    }
    char names[kBoxes][8];
    for (int32_t k = 0; k < kBoxes; ++k) std::snprintf(names[k], sizeof names[k], "Text%d", int(k));
    // The lower row is created from right to left, but each box takes its name and place from k,
    // so box numbers still match the thumbnails.
    for (int32_t k : {0, 1, 2, 3, 7, 6, 5, 4})
        zu_winbox_windowcreateboxressource(w, names[k], "", kBoxX[k % 4], kBoxY[k / 4], 64, 64, 0);
    // The scroller is given the addresses of these variables, so they must live as long as the
    // window. Updating count each round lets the scroller follow a changed material list, and
    // first is the material shown in box 0.
    int32_t zero = 0, count = zu_world3d_getnbmaterial3d(world), first = 0, inertia = 0;
    zu_winbox_windowcreatevscrollerressource(w, "Name", "", 278, 10, &zero, &count, 4, &first, &inertia, 0);
    int32_t polled = 0;
    for (;;) {
        count = zu_world3d_getnbmaterial3d(world);
        // Zero means that nothing was chosen in the last round. The first round starts with it, so
        // the window is drawn before any command runs.
        if (polled != 0) {
            if (polled == codes[0]) zu_baseed_textureimportall(level, world);
            else if (polled == codes[1]) zu_baseed_textureexportall(world);
            else if (polled == codes[2]) zu_baseed_texturestatistic(world);
            else if (polled == codes[3]) break;
            else if (polled == codes[4]) texture_plugin(0);
            else if (polled == codes[5]) texture_plugin(1);
            else if (polled == codes[6]) texture_plugin(2);
        }
        for (int32_t k = 0; k < kBoxes; ++k)
            if (zu_winbox_windowtestressource(w, names[k])) {
                // Box k stands for material first + k, so with first at 4 box 2 opens material 6.
                // Boxes past the end of the list do nothing.
                if (first + k < count) zu_material3d_edit(zu_world3d_getindexedmaterial3d(world, first + k));
                break;
            }
        zu_winbox_windowdisplay(w);
        // The thumbnails are drawn after the window, which would otherwise paint over them.
        for (int32_t k = 0; k < kBoxes; ++k)
            if (first + k >= 0 && first + k < count)
                if (zu_tbitmap* b = texture_bitmap(world, first + k)) texture_thumbnail(w, k, b);
        zu_keyboard_inkey();
        polled = zu_winbox_windowtest(w, nullptr, nullptr);
        if (polled == -1) break;
    }
    zu_winbox_windowkill(w);
}

// An index of -1 asks the user for the texture; any other value is used directly and ignored when
// out of range.
void zu_baseed_edittexture(zu_tbase* level, int32_t index)
{
    zu_tworld3d* world = level ? zu_base_getworld3d(level) : nullptr;
    if (!world) return;
    const int32_t n = zu_world3d_getnbmaterial3d(world);
    if (index == -1) {
        for (int32_t i = 0; i < n; ++i) {
            zu_tbitmap* b = baseed_texture::texture_bitmap(world, i);
            const char* name = b ? zu_bitmap_getname(b) : nullptr;
            // Materials without a bitmap are listed with an empty name, so that the entry numbers
            // stay equal to the material indices.
            zu_winbox_addselect(i, name ? name : "", 0);
        }
        index = zu_winbox_select("Select texture", nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
    }
    if (index < 0 || index >= n) return;
    zu_tbitmap* b = baseed_texture::texture_bitmap(world, index);
    if (!b) return;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_bitmap_getname(b));
    // The paint tool gets a copy, so the level's texture stays unchanged until the user agrees to
    // save. After that call this function deals with the returned bitmap and no longer with the
    // copy.
    zu_tbitmap* copy = zu_bitmap_copy(b);
    if (!copy) return;
    zu_bitmap_setname(copy, name);
    zu_tbitmap* edited = zu_voxem_main(copy);
    if (!edited) return;
    if (zu_winbox_request("Do you want to save your modifications?", -1, -1) == 0) {
        // Merging keeps the level's bitmap object in place for the materials that refer to it. The
        // saved name is set again afterwards, so a name changed in the paint tool does not reach
        // the level.
        zu_bitmap_merge(b, edited);
        zu_bitmap_setname(b, name);
    }
    zu_bitmap_free(edited);
}
