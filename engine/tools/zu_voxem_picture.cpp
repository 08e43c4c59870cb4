// The paint tool's operations on the whole picture and on files: new
// picture, canvas and resampled sizes, load, save and save as, view and
// picture scrolling, and the media viewer (see zu_voxem.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_plugin.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_syslog.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

// The index of a row is the level passed to zu_bitmap_crunch, so the rows must stay in order, and
// their number must match the loop and the range check in voxempicture_write.
const char* const zu_voxem_crunchlevels[12] = {
    "Crunch level 0", "Crunch level 1", "Crunch level 2",           "Crunch level 3",
    "Crunch level 4", "Crunch level 5", "Crunch level 6 (default)", "Crunch level 7",
    "Crunch level 8", "Crunch level 9", "Crunch level 10",          "Crunch level 11"};

namespace {

// The depth dialog accepts any number from 8 to 32, so values such as 17 have to be sorted out
// afterwards.
bool voxempicture_validdepth(int32_t depth)
{
    return depth == 8 || depth == 12 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// The three size dialogs, from the given values.
void voxempicture_asksize(const char* what, int32_t* w, int32_t* h, int32_t* depth)
{
    // Holds the caller's word plus the longest suffix, " bit per pixel" with 14 characters, so the
    // word must be short.
    char title[64];
    zu_str_copy(title, what);
    zu_str_append(title, " size x");
    zu_winbox_modify(title, w, 1, ZU_VOXEM_MAXSIZE, -1, -1);
    zu_str_copy(title, what);
    zu_str_append(title, " size y");
    zu_winbox_modify(title, h, 1, ZU_VOXEM_MAXSIZE, -1, -1);
    zu_str_copy(title, what);
    zu_str_append(title, " bit per pixel");
    zu_winbox_modify(title, depth, 8, 32, -1, -1);
}

// A size the bitmap module could not give (its allocator refused): the
// bitmap is as it was; says so.
void voxempicture_checksize(zu_tbitmap* b, int32_t w, int32_t h, const char* who)
{
    // The size calls are used without a result, so a refused size shows only in a comparison of
    // the real size with the requested one.
    if (zu_bitmap_getsizex(b) != w || zu_bitmap_getsizey(b) != h) zu_report_outofmemory(who);
}

// Writes the bitmap under the name by its extension; ".bpk" asks the packing
// level first and packs a copy.
void voxempicture_write(zu_tbitmap* bitmap, const char* name)
{
    char extension[ZU_STR_SIZE] = {};
    zu_str_getfileextension(extension, name);
    // Other extensions need no packing level, so the bitmap is written directly, without a copy.
    if (!zu_str_samename(extension, "bpk")) {
        zu_bitmap_saveall(bitmap, name);
        return;
    }
    // Packing changes the bitmap it is given. Working on a copy leaves the picture in the tool
    // unpacked and ready for drawing.
    zu_tbitmap* copy = zu_bitmap_copy(bitmap);
    if (!copy) {
        zu_report_outofmemory("zu_voxem_save");
        return;
    }
    for (int32_t i = 0; i < 12; ++i) zu_winbox_addselect(i, zu_voxem_crunchlevels[i], 0);
    int32_t id = 0;
    char text[ZU_STR_SIZE] = {};
    int32_t level = zu_winbox_listselect(&id, text, -1, -1, 0);
    // A choice outside the list does not stop the save. The level then comes from the system
    // setting.
    if (level < 0 || level > 11) level = zu_sys_getpack();
    zu_bitmap_crunch(copy, level);
    zu_bitmap_saveall(copy, name);
    zu_bitmap_free(copy);
}

// Waits until the left button of pointer 0 is up.
void voxempicture_release()
{
    while (zu_mouse_getleftbutton(0) != 0) zu_mouse_displaydynamic();
}

// Rotates the rows' bytes (each row rotated by dx pixels, then the rows by
// dy), with wrap-around: no pixel is lost.
void voxempicture_rotate(zu_tbitmap* b, int32_t dx, int32_t dy)
{
    // The bytes are moved directly below, so the bitmap must be unpacked first. The caller must
    // keep dx between 1 - w and w - 1, and dy likewise for h, or the unsigned shifts would point
    // outside the data.
    zu_bitmap_crunch(b, 0);
    uint8_t* p = zu_bitmap_getpicture(b);
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    if (!p || w < 1 || h < 1) return;
    // The size of a single pixel in bytes. Whole pixels are moved, so the same code serves every
    // depth.
    const size_t bpp = size_t(zu_bitmap_calculatepixelsize(1, 1, zu_bitmap_getbitpixel(b)));
    const size_t row = bpp * size_t(w);
    if (dx != 0)
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* r = p + row * size_t(y);
            // std::rotate brings the byte at the shift to the front, which is a move to the left,
            // so a move right by dx becomes one left by w - dx. With w 10, dx 3 and 3 bytes per
            // pixel the shift is 21: pixel 7 lands in column 0 and pixel 0 in column 3. For dx -3
            // the shift is 9 and pixel 3 comes first.
            const size_t shift = dx < 0 ? size_t(-dx) * bpp : size_t(w - dx) * bpp;
            std::rotate(r, r + shift, r + row);
        }
    if (dy != 0) {
        // The same with whole rows as the unit: with h 10 and dy 2, row 8 becomes the top row.
        const size_t shift = dy < 0 ? size_t(-dy) * row : size_t(h - dy) * row;
        std::rotate(p, p + shift, p + row * size_t(h));
    }
}

}  // namespace

void zu_voxem_newpicture()
{
    if (!zu_voxem_isopen()) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_voxem_recordundo();
    // The new bitmap is made before anything is given up, so on failure the old picture and its
    // file name remain.
    zu_tbitmap* picture = zu_bitmap_create("Voxem", zu_screen_getsizex(), zu_screen_getsizey(), 24);
    if (!picture) {
        zu_report_outofmemory("zu_voxem_newpicture");
        return;
    }
    // A new picture has no file yet. With the empty name the next zu_voxem_save asks for one
    // instead of writing over the previous picture's file.
    v.filename[0] = 0;
    zu_bitmap_free(v.picture);
    v.picture = picture;
    int32_t w = zu_bitmap_getsizex(picture), h = zu_bitmap_getsizey(picture), depth = 24;
    // The dialogs start from the screen size and 24 bits, the values the new bitmap already has.
    voxempicture_asksize("Bitmap", &w, &h, &depth);
    zu_bitmap_setsize(v.picture, w, h);
    voxempicture_checksize(v.picture, w, h, "zu_voxem_newpicture");
    // An unsupported depth such as 20 is ignored and the picture stays at 24 bits.
    if (voxempicture_validdepth(depth)) zu_bitmap_convert(v.picture, depth);
}

namespace {
// Shared body of the two size commands. They differ only in the call that applies the size:
// zu_bitmap_changesize resamples the image, zu_bitmap_setsize changes the canvas. The undo copy
// precedes the dialogs, and the depth is converted last, on the resized bitmap.
void voxempicture_resize(bool resample)
{
    if (!zu_voxem_isopen()) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_voxem_recordundo();
    int32_t w = zu_bitmap_getsizex(v.picture), h = zu_bitmap_getsizey(v.picture);
    int32_t depth = zu_bitmap_getbitpixel(v.picture);
    voxempicture_asksize("Bitmap", &w, &h, &depth);
    const char* who = resample ? "zu_voxem_changesize" : "zu_voxem_setsize";
    if (resample) zu_bitmap_changesize(v.picture, w, h);
    else zu_bitmap_setsize(v.picture, w, h);
    voxempicture_checksize(v.picture, w, h, who);
    zu_bitmap_convert(v.picture, depth);
}
}  // namespace

void zu_voxem_setsize() { voxempicture_resize(false); }
void zu_voxem_changesize() { voxempicture_resize(true); }

zu_tbitmap* zu_voxem_load()
{
    char extensions[ZU_STR_SIZE];
    zu_str_copy(extensions, "bpk,bpq,tga,bmp,dds,gif,iff,lbm,pcx,txc");
    // Loader plugins add their own extensions to the built-in list, so the dialog offers their
    // files too.
    zu_plugin_appendextensions(extensions, "zu_bitmap_extensionload", 1);
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Load picture", extensions, path, -1, -1);
    // The path starts empty and stays so when nothing is chosen, and the null result tells the
    // caller to keep what it has.
    if (!path[0]) return nullptr;
    // While the tool is open, the chosen path becomes the file that zu_voxem_save writes to
    // without asking.
    if (zu_voxem_isopen()) zu_str_copy(ptr_tvoxem->filename, path);
    return zu_bitmap_loadall(path);
}

void zu_voxem_save(zu_tbitmap* bitmap)
{
    if (!bitmap || !zu_voxem_isopen()) return;
    const char* name = ptr_tvoxem->filename;
    // Saving in place needs a remembered name and a file with content behind it. Otherwise the
    // user is asked for a name.
    if (!name[0] || zu_file_getsize(name) == 0) {
        zu_voxem_saveas(bitmap);
        return;
    }
    // The backup must come before the write, which replaces the old content.
    zu_file_backup(name);
    voxempicture_write(bitmap, name);
}

void zu_voxem_saveas(zu_tbitmap* bitmap)
{
    if (!bitmap || !zu_voxem_isopen()) return;
    char extensions[ZU_STR_SIZE];
    zu_str_copy(extensions, "bpk,bpq,txc,tga,gif");
    zu_plugin_appendextensions(extensions, "zu_bitmap_extensionsave", 2);
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Save picture", extensions, path, -1, -1);
    // A cancelled dialog returns before the name is stored, so the remembered file stays the same.
    if (!path[0]) return;
    zu_str_copy(ptr_tvoxem->filename, path);
    voxempicture_write(bitmap, path);
}

void zu_voxem_shiftview()
{
    if (!zu_voxem_isopen()) return;
    // The click that started the command may still be held. Without this wait it would count as
    // the first drag.
    voxempicture_release();
    for (;;) {
        zu_voxem_display();
        zu_mouse_displaydynamic();
        if (zu_mouse_getleftbutton(0) != 0) {
            // The movement is subtracted so that the picture follows the pointer: with viewx 100
            // and a movement of 5 to the right, viewx becomes 95.
            ptr_tvoxem->viewx = zu_wrapsub(ptr_tvoxem->viewx, zu_mouse_getdeltax(0));
            ptr_tvoxem->viewy = zu_wrapsub(ptr_tvoxem->viewy, zu_mouse_getdeltay(0));
        } else if (zu_mouse_getrightbutton(0) == 1) {
            break;
        }
    }
}

void zu_voxem_shiftpicture()
{
    if (!zu_voxem_isopen()) return;
    // One copy before the loop, so a single undo takes back all the drags of this command.
    zu_voxem_recordundo();
    voxempicture_release();
    for (;;) {
        zu_voxem_display();
        zu_mouse_displaydynamic();
        if (zu_mouse_getleftbutton(0) != 0) {
            zu_tbitmap* p = ptr_tvoxem->picture;
            const int32_t w = zu_bitmap_getsizex(p), h = zu_bitmap_getsizey(p);
            int32_t dx = zu_mouse_getdeltax(0), dy = zu_mouse_getdeltay(0);
            // Keeps the movement inside the range voxempicture_rotate requires. With w 100, a
            // movement of 130 becomes 99 and one of -100 becomes -99.
            if (dx <= -w) dx = 1 - w;
            if (dx >= w) dx = w - 1;
            if (dy <= -h) dy = 1 - h;
            if (dy >= h) dy = h - 1;
            zu_mouse_setdeltax(0, dx);
            zu_mouse_setdeltay(0, dy);
            // Each frame rotates the result of the frame before, so the small movements add up to
            // the whole drag.
            voxempicture_rotate(p, dx, dy);
        } else if (zu_mouse_getrightbutton(0) == 1) {
            break;
        }
    }
}

namespace {

// The wait before a video plays: until none of the player's skip inputs is
// held.
bool voxempicture_skipheld(int32_t key)
{
    // Both the key just read and the held state of the same three keys count, so the wait also
    // lasts while a key is down without a new key being read.
    if (key == 27 || key == 32 || key == 13) return true;
    if (zu_keyboard_getkey(27) || zu_keyboard_getkey(32) || zu_keyboard_getkey(13)) return true;
    if (zu_joystick_getbutton(0, 0) || zu_joystick_getbutton(0, 1)) return true;
    return zu_mouse_getleftbutton(0) != 0 || zu_mouse_getrightbutton(0) != 0;
}

}  // namespace

// A small window with its own loop: it selects a file and shows it either as a still picture or as
// a video. Its fields point at the local variables path, kind and flags, which therefore have to
// live until the window is killed.
void zu_voxem_viewpict()
{
    zu_tbitmap* background = zu_winbox_windowcreatebitmap("Media viewer", 204, 71, nullptr, zu_winbox_getcolor1(),
                                                           zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Media viewer", background, nullptr, 0, -1, -1);
    if (!w) return;
    char path[ZU_STR_SIZE] = {};
    int32_t kind = 0, flags = 0;
    // flags is handed to the video player only, while kind decides which branch the "View" button
    // takes.
    zu_winbox_windowcreatecheckboxressource(w, "Normal", "Normal", 5, 5, 0, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Zoomed", "Zoomed", 5, 15, 4, 0, &flags, 0);
    zu_winbox_windowcreatecheckboxressource(w, "View as picture", "View as picture", 125, 5, 0, 0, &kind, 0);
    zu_winbox_windowcreatecheckboxressource(w, "View as video", "View as video", 125, 15, 0, 1, &kind, 0);
    zu_winbox_windowcreategroupboxressource(w, "Groupbox1", "", 2, 2, 197, 21, 0);
    zu_winbox_windowcreatelineressource(w, "Line0", "", 2, 30, 202, 0);
    zu_winbox_windowcreatelineressource(w, "Line1", "", 2, 52, 202, 0);
    zu_winbox_windowcreatebuttonressource(w, "Select", "Select", nullptr, 2, 37, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "File", "", 33, 38, 36, path, 0);
    zu_winbox_windowcreatebuttonressource(w, "View", "View", nullptr, 2, 59, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 174, 59, 0, 0, 0);
    for (;;) {
        if (zu_winbox_windowtestressource(w, "Select"))
            zu_winbox_fileselect("Select bitmap file", "vid,bpk,bpq,tga,iff,pcx,bmp,dds,*", path, -1, -1);
        // With no file selected the button does nothing.
        if (zu_winbox_windowtestressource(w, "View") && path[0]) {
            if (kind == 0) {
                zu_tbitmap* b = zu_bitmap_load(path);
                if (b) {
                    // The picture is stretched to the full screen size without regard to its
                    // proportions. This bitmap is a temporary one, so the picture in the tool is
                    // not touched.
                    zu_bitmap_changesize(b, zu_screen_getsizex(), zu_screen_getsizey());
                    zu_screen_drawbitmap(0, 0, b, 0, 255, 255, 255, 255);
                    zu_mouse_display();
                    zu_bitmap_free(b);
                }
            } else {
                // The click on "View" is itself one of the skip inputs. Without waiting for its
                // release the video could end as soon as it starts.
                for (;;) {
                    zu_screen_flush();
                    if (!voxempicture_skipheld(zu_keyboard_inkey())) break;
                }
                zu_voxem_viewvideo(path, "", 0, 0, flags);
            }
        }
        if (zu_winbox_windowtestressource(w, "Cancel")) break;
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}
