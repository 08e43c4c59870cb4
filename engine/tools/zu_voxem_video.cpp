// The paint tool's movie player entry, video information and video maker
// (see zu_voxem.h).
//
// Host note: the sound module's init releases a state it already holds, so a
// movie started while sounds are cached leaks nothing; the reset at the end
// drops them all the same.
#include <cstring>
#include <iterator>
#include <string>

#include "zu_bitmap.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_plugin.h"
#include "zu_screen.h"
#include "zu_kosbinder.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_videostream.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace {

// Plays a movie until its player ends, prints a chosen movie's properties to the console, and runs
// a dialog that re-encodes one movie into another. Each of these creates a video stream, opens it,
// uses it and frees it. The maker keeps its settings in one struct that the dialog's fields edit
// in place; "Generate" passes it to the converter, which reads the source frame by frame, hands
// picture and sound to the destination stream and writes them. "View" plays the output through the
// same player entry. The only state kept between calls is the pointer to the open dialog.
constexpr char kVoxemVideoSource[] = "zu_voxem";
constexpr int32_t kNameMax = 511;

// The directory part of the path followed by its file name up to the first
// '.', cut at 511 characters.
std::string streamname(const char* path)
{
    // Each buffer has room for the whole path and its terminator, which relies on neither part
    // being longer than the path. The c_str() calls below drop the zero bytes left over.
    const size_t size = std::strlen(path) + 1;
    std::string directory(size, '\0');
    std::string file(size, '\0');
    zu_str_getfiledirectory(directory.data(), path);
    zu_str_getfilename(file.data(), path);
    std::string name = std::string(directory.c_str()) + file.c_str();
    if (name.size() > size_t(kNameMax)) name.resize(kNameMax);
    return name;
}

void printvalue(const char* label, int32_t value)
{
    char number[32] = {};
    zu_str_inttodec(number, value);
    zu_winbox_printconsol((std::string(label) + number).c_str());
}

// The order matters: the zu_gvoxem_ functions below call rows 0 and 1 by index, so a new row
// belongs at the end.
const zu_tkosbinding kVideoBindings[] = {
    ZU_KOSBIND(kVoxemVideoSource, zu_voxem_viewvideo),
    ZU_KOSBIND(kVoxemVideoSource, zu_voxem_printvideoinfo),
};

}  // namespace

// Returns once the player has finished running. Null names are taken as empty strings, the two
// unnamed integers are ignored, and the draw flag is added to whatever flags the caller gives.
void zu_voxem_viewvideo(const char* filename, const char* soundname, int32_t, int32_t, int32_t flags)
{
    const char* path = filename ? filename : "";
    zu_sound_init();
    zu_tvideostream* stream = zu_videostream_new();
    zu_videostream_open(stream, path, ZU_VIDEOSTREAM_READ);
    zu_videostream_setname(stream, streamname(path).c_str());
    zu_tvideoplayer* player = zu_videostream_newplayer(stream, flags | ZU_VIDEOPLAYER_DRAW);
    zu_videostream_setplayeraudiostream(player, soundname ? soundname : "");
    zu_videostream_runplayer(player);
    // The player was made from the stream, so it is freed before the stream is closed and freed.
    zu_videostream_freeplayer(player);
    zu_videostream_close(stream);
    zu_videostream_free(stream);
    zu_sound_reset();
}

void zu_voxem_printvideoinfo()
{
    char path[512] = {};
    zu_winbox_fileselect("Select video", "vid,avi,bpk,bpq,tga,bmp,dds,gif,iff,lbm,pcx", path, -1, -1);
    // The buffer starts zeroed, so a first byte that is still zero means that no file was chosen.
    if (!path[0]) return;
    zu_tvideostream* stream = zu_videostream_new();
    // Any result but 1 counts as a failed open, here and in the maker; the stream is then freed
    // without a close.
    if (zu_videostream_open(stream, path, ZU_VIDEOSTREAM_READ) != 1) {
        zu_videostream_free(stream);
        return;
    }
    // Picture and sound are each optional: where the pointer is null, the values that depend on it
    // are printed as 0.
    zu_tbitmap* bitmap = zu_videostream_getbitmap(stream);
    zu_tsound* sound = zu_videostream_getsound(stream);
    zu_winbox_printconsol("");
    zu_winbox_printconsol("Video informations:");
    zu_winbox_printconsol((std::string("Name: ") + zu_videostream_getname(stream)).c_str());
    printvalue("Nbframe: ", zu_videostream_getnbframe(stream));
    printvalue("Framepersecond: ", zu_videostream_getframepersecond(stream));
    printvalue("Sizex: ", bitmap ? zu_bitmap_getsizex(bitmap) : 0);
    printvalue("Sizey: ", bitmap ? zu_bitmap_getsizey(bitmap) : 0);
    printvalue("Frequency: ", sound ? zu_sound_getfreq(sound) : 0);
    printvalue("Stereo: ", sound ? zu_sound_getstereo(sound) : 0);
    zu_videostream_close(stream);
    zu_videostream_free(stream);
    zu_winbox_consol(-1, -1);
}

int32_t zu_gvoxem_viewvideo() { return kVideoBindings[0].intfunction(); }
int32_t zu_gvoxem_printvideoinfo() { return kVideoBindings[1].intfunction(); }

const zu_tkosbinding* zu_voxem_videobindings(size_t* count)
{
    if (count) *count = std::size(kVideoBindings);
    return kVideoBindings;
}

// ---- the video maker -------------------------------------------------------

namespace {

constexpr char kVideoMakerTitle[] = "Create video";
constexpr char kVideoMakerCrunching[] = "Crunching video...";
constexpr char kVideoExtensions[] = "vid,avi,bpk,bpq,tga,bmp,dds,gif,iff,lbm,pcx,txc";

// The dialog's input fields hold pointers into this struct, so it must outlive the window. A
// frequency of 0, or a 0 in either size, makes the converter take the source's own.
struct zu_tvideomaker {
    int32_t crunch = 11;
    int32_t quantization = 1;
    int32_t fps = 15;
    int32_t budget = 26;  // units of 1024 bytes; 0: none
    int32_t sizex = 0;
    int32_t sizey = 0;
    int32_t frequency = 0;
    int32_t start = 0;
    int32_t end = 0;
    char input[ZU_STR_SIZE] = {};
    char output[ZU_STR_SIZE] = {};
};

// A standard sample rate for the one typed.
int32_t videomaker_snapfrequency(int32_t f)
{
    // Rounds down to a listed rate: 12000 gives 11025. Below 8000 the answer is 0, which the
    // converter reads as keeping the source's frequency.
    if (f < 8000) return 0;
    if (f < 11025) return 8000;
    if (f < 16000) return 11025;
    if (f < 22050) return 16000;
    if (f < 44100) return 22050;
    return 44100;
}

// One of the player's skip inputs is read or held.
bool videomaker_skipheld()
{
    for (int32_t key : {27, 32, 13})
        if (zu_keyboard_getkey(key)) return true;
    return zu_joystick_getbutton(0, 0) || zu_joystick_getbutton(0, 1) || zu_mouse_getbutton(0, 0) ||
           zu_mouse_getbutton(0, 1);
}

// Converts the source into the destination; false when the destination did
// not open (the dialog then closes).
bool videomaker_generate(const zu_tvideomaker& m)
{
    // Writing over the file being read would destroy the source frame by frame.
    if (m.input[0] && std::strcmp(m.input, m.output) == 0) {
        zu_winbox_printconsol("Create video: the output is the input file; nothing written.");
        return true;
    }
    zu_tvideostream* source = zu_videostream_new();
    zu_videostream_setframepersecond(source, m.fps);
    if (zu_videostream_open(source, m.input, ZU_VIDEOSTREAM_READ) != 1) {
        zu_videostream_free(source);
        // True only tells the dialog to go on, not that a file was written; a source that does not
        // open leaves the user free to choose another.
        return true;
    }
    zu_tvideostream* dest = zu_videostream_new();
    // The destination's settings are all made before it is opened for writing; a new setting
    // belongs above that open too.
    zu_videostream_setvideocrunch(dest, m.crunch);
    zu_videostream_setsoundcrunch(dest, 4);
    zu_videostream_setquantization(dest, m.quantization);
    // The default of 26 becomes 26624 bytes. The dialog's limit of 9999 gives 10238976, well
    // inside 32 bits.
    zu_videostream_setmaxsizeperframe(dest, m.budget * 1024);
    if (zu_tbitmap* b = zu_videostream_getbitmap(source)) {
        zu_videostream_setframepersecond(dest, m.fps);
        // Both sizes must be given: 320 by 0 falls back to the source's width and height instead
        // of mixing the two.
        const bool sized = m.sizex != 0 && m.sizey != 0;
        zu_videostream_setsizex(dest, sized ? m.sizex : zu_bitmap_getsizex(b));
        zu_videostream_setsizey(dest, sized ? m.sizey : zu_bitmap_getsizey(b));
    }
    if (zu_tsound* s = zu_videostream_getsound(source)) {
        zu_videostream_setsoundfrequency(dest, m.frequency ? m.frequency : zu_sound_getfreq(s));
        zu_videostream_setsoundstereo(dest, zu_sound_getstereo(s));
    }
    if (zu_videostream_open(dest, m.output, ZU_VIDEOSTREAM_WRITE) != 1) {
        // The source is open at this point and needs its close; the destination never opened and
        // is only freed.
        zu_videostream_close(source);
        zu_videostream_free(source);
        zu_videostream_free(dest);
        return false;
    }
    zu_twbwindow* progress = zu_winbox_installprogress(-1, -1);
    if (progress) {
        // Puts the window in the lower right corner, 2 pixels from both edges: one 200 wide on a
        // screen 800 wide starts at 598.
        zu_winbox_windowsetpos(progress, zu_screen_getsizex() - zu_winbox_windowgetsizex(progress) - 2,
                               zu_screen_getsizey() - zu_winbox_windowgetsizey(progress) - 2);
        zu_winbox_windowrefresh(progress);
    }
    zu_winbox_progress(progress, kVideoMakerCrunching, 0, 0);
    const int32_t count = zu_videostream_getnbframe(source);
    for (int32_t i = 0; i < count; ++i) {
        // The bar runs from 0 to 256, so frame 150 of 300 gives 128. The product is taken in 64
        // bits because 256 * i would overflow 32 bits from frame 8388608 on.
        zu_winbox_progress(progress, kVideoMakerCrunching, 0, int32_t((256LL * i) / count));
        const int32_t read = zu_videostream_read(source);
        // A negative read always ends the conversion; a read of 0 is accepted for the first frame
        // only.
        if (read < 0 || (i > 0 && read <= 0)) break;
        if (zu_tbitmap* b = zu_videostream_getbitmap(source)) zu_videostream_setbitmap(dest, b);
        if (zu_tsound* s = zu_videostream_getsound(source)) zu_videostream_setsound(dest, s);
        zu_videostream_write(dest);
        // Drawn from the destination after the write, so the screen shows the bitmap that stream
        // holds and not the source's.
        if (zu_tbitmap* b = zu_videostream_getbitmap(dest)) zu_screen_drawbitmap(0, 0, b, 0, 255, 255, 255, 255);
        // Key 27 stops early but still goes through the closing steps below, as after the last
        // frame, and the dialog stays open.
        if (zu_keyboard_inkey() == 27) break;
    }
    zu_winbox_progress(progress, kVideoMakerCrunching, 0, 256);
    zu_winbox_uninstallprogress(progress);
    zu_videostream_close(source);
    zu_videostream_free(source);
    zu_videostream_close(dest);
    zu_videostream_free(dest);
    zu_winbox_printconsol("Press Ok to finish.");
    zu_winbox_consol(-1, -1);
    return true;
}

// Set once the window exists and cleared before it is killed, so zu_voxem_videodialog() does not
// hand out a dead window.
zu_twbwindow* g_videodialog = nullptr;

void videomaker_fileselect(const char* title, char* path)
{
    // The plugins' extensions are appended to the list, so it is built in a local buffer and the
    // constant stays as it is.
    char extensions[ZU_STR_SIZE];
    zu_str_copy(extensions, kVideoExtensions);
    zu_plugin_appendextensions(extensions, "zu_bitmap_extensionload", 1);
    zu_winbox_fileselect(title, extensions, path, -1, -1);
}

}  // namespace

void zu_voxem_createvideo()
{
    zu_tvideomaker m;
    zu_tbitmap* background = zu_winbox_windowcreatebitmap(kVideoMakerTitle, 204, 137, nullptr, 1, 2, 3);
    zu_twbwindow* w = zu_winbox_windowcreate(kVideoMakerTitle, background, nullptr, 0, -1, -1);
    // Without a window nothing else refers to the background here, so it is freed before leaving.
    if (!w) {
        zu_bitmap_free(background);
        return;
    }
    g_videodialog = w;
    // The name serves as both label and key: the loop below finds the field by the same string, so
    // the two spellings must match exactly. Input goes through the pointer straight into m.
    auto intfield = [w](const char* name, int32_t x, int32_t y, int32_t digits, int32_t max, int32_t* value) {
        zu_winbox_windowcreateintinputressource(w, name, name, x, y, digits, 0, max, value, 0);
    };
    auto button = [w](const char* name, const char* label, int32_t x, int32_t y) {
        zu_winbox_windowcreatebuttonressource(w, name, label, nullptr, x, y, 0, 0, 0);
    };
    intfield("Quantization", 1, 14, 4, 100, &m.quantization);
    intfield("Frame per second", 1, 26, 4, 999, &m.fps);
    intfield("Ko max per frame", 1, 38, 4, 9999, &m.budget);
    intfield("Size x", 1, 50, 4, 4096, &m.sizex);
    intfield("Size y", 1, 62, 4, 4096, &m.sizey);
    // Speeds are in units of 1024 bytes per second, so that dividing by the frame rate gives a
    // budget per frame.
    static const struct {
        const char* name;
        int32_t speed;
    } kPresets[] = {{"CD-Rom  1x", 100}, {"CD-Rom  2x", 200}, {"CD-Rom  4x", 400},
                    {"CD-Rom  6x", 600}, {"CD-Rom  8x", 800}, {"CD-Rom 12x", 1200}};
    for (int32_t i = 0; i < 6; ++i) button(kPresets[i].name, kPresets[i].name, 158, 60 + 13 * i);
    intfield("Crunch", 1, 2, 4, 11, &m.crunch);
    button("Unlimited ", "Unlimited ", 158, 47);
    intfield("Start frame", 1, 87, 6, 2147483647, &m.start);
    intfield("End frame", 1, 99, 6, 2147483647, &m.end);
    zu_winbox_windowcreatecharinputressource(w, "Inputentry", "", 0, 111, 24, m.input, 0);
    zu_winbox_windowcreatecharinputressource(w, "Outputentry", "", 0, 125, 24, m.output, 0);
    button("Input", "Input ", 104, 111);
    button("Output", "Output", 104, 125);
    button("Generate", "Generate", 166, 2);
    button("Abort", " Abort  ", 166, 15);
    intfield("Sound frequency", 1, 75, 4, 44100, &m.frequency);
    button("View", "  View  ", 166, 28);

    // Each pass handles the resources that were used, then displays the window and tests it. The
    // loop ends on "Abort", on a destination that did not open, or on a nonzero window test.
    while (true) {
        if (zu_winbox_windowtestressource(w, "Start frame") && m.start > m.end) m.start = m.end;
        if (zu_winbox_windowtestressource(w, "End frame") && m.start > m.end) m.end = m.start;
        if (zu_winbox_windowtestressource(w, "Unlimited ")) {
            m.budget = 0;
            zu_winbox_windowrefresh(w);
        }
        // The division drops the remainder: "CD-Rom  2x" at 15 frames per second gives 200 / 15 =
        // 13, or 13312 bytes per frame. The refresh makes the budget field show the new value.
        for (const auto& preset : kPresets)
            if (zu_winbox_windowtestressource(w, preset.name)) {
                // At 0 frames per second there is no rate to divide by: the budget stays.
                if (m.fps > 0) m.budget = preset.speed / m.fps;
                zu_winbox_windowrefresh(w);
            }
        if (zu_winbox_windowtestressource(w, "Input")) videomaker_fileselect("Select input", m.input);
        if (zu_winbox_windowtestressource(w, "Output")) videomaker_fileselect("Select output", m.output);
        if (zu_winbox_windowtestressource(w, "Generate") && !videomaker_generate(m)) break;
        if (zu_winbox_windowtestressource(w, "Abort")) break;
        // The click or key that pressed "View" is also one of the player's skip inputs, so the
        // loop waits for its release; otherwise the movie could end as soon as it starts.
        if (zu_winbox_windowtestressource(w, "View")) {
            while (videomaker_skipheld()) zu_screen_flush();
            zu_voxem_viewvideo(m.output, "", 0, 0, ZU_VIDEOPLAYER_ZOOM);
        }
        if (zu_winbox_windowtestressource(w, "Sound frequency")) m.frequency = videomaker_snapfrequency(m.frequency);
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) != 0) break;
    }
    g_videodialog = nullptr;
    zu_winbox_windowkill(w);
}

zu_twbwindow* zu_voxem_videodialog() { return g_videodialog; }
