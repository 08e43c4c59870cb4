// The sound editor: a modal window that shows one sound's waveform, applies
// the module's file, codec and editing operations to it, plays it with a
// live oscilloscope and plays lists of sound files (file commands in
// zu_sound_editor_files.cpp).
//
// Decisions:
// - The editor takes one reference to a sound it is given (the caller keeps
//   its own) and drops it when the sound is replaced and when it ends.
// - The driver counts a voice's position in two units per sample frame,
//   mono or stereo: the play cursor and the oscilloscope read the frame at
//   position >> 1, wrapped into the sound for a looping voice (whose driver
//   position runs on past the sound's end) and held at the end for a voice
//   played once, so the cursor stays inside the graph.
// - The oscilloscope's search for a rising edge stops at the sound's end or
//   where its step no longer moves it.
// - "Option" and the "Plugin" commands belong to the kernel, an upper floor
//   (zu_kestruneimports.h); without its rows they do nothing.
#include <cstdio>
#include <initializer_list>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_kestruneimports.h"
#include "zu_keyboard.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kTitle = "Sound editor";
constexpr const char* kQuit = "Do you want to quit sound editor?";
constexpr const char* kRunPlaylist = "Warning, this will delete the current sound, do you want to run playlist?";
constexpr const char* kFilter = "snd,wav";
constexpr int32_t kEscape = 27;

// The menu, titles and items in order.
struct MenuTitle {
    const char* title;
    std::initializer_list<const char*> items;
};
const MenuTitle kMenu[] = {
    {"File", {"New", "Load", "Save", "Save as", "Set name", "Option", ZU_WINBOX_MENUSEPARATOR, "Quit"}},
    {"Edit",
     {"Clear", "Play", "Loop", "Output", "Frequency", "Convert", "Volume", "Normalize", "Insert samp", "Delete samp",
      "Gen sinus", "Gen square", "Append sound", "Mix sound", "Smooth", "Smooth more", "Remove silence"}},
    {"Playlst", {"Edit", "Run"}},
    {"Plugin", {"Load", "Close", "Launch"}},
};

// The buttons and the menu items they stand for.
struct Button {
    const char* name;
    int32_t x;
    const char* title;
    const char* item;
};
const Button kButtons[] = {
    {"New", 2, "File", "New"},    {"Clear", 21, "Edit", "Clear"}, {"Load", 48, "File", "Load"},
    {"Save", 71, "File", "Save"}, {"Play", 94, "Edit", "Play"},   {"Loop", 117, "Edit", "Loop"},
};

struct Editor {
    zu_twbwindow* window = nullptr;
    zu_tsound* sound = nullptr;
    int32_t volume = 255;
    int32_t pitch = 256;
    int32_t panning = 0;
    zu_ttexteditor* playlist = nullptr;
    char info[512] = {};
};

// The editor running now, for zu_soundinternal::runningeditor.
Editor* g_running = nullptr;
zu_soundinternal::editorview g_view;

zu_tsound* newsound() { return zu_sound_create("Sound", 11050, 0, 500); }

void replace(Editor& e, zu_tsound* sound)
{
    if (e.sound) zu_sound_free(e.sound);
    e.sound = sound;
}

int32_t sound_editor_frames(const zu_tsound* s) { return s && s->size > 0 ? s->size >> (s->stereo + 1) : 0; }

// ---- drawing ----

void infotext(Editor& e)
{
    char number[32];
    zu_str_copy(e.info, zu_sound_getname(e.sound));
    zu_str_append(e.info, ": ");
    std::snprintf(number, sizeof number, "%d", zu_sound_getfreq(e.sound));
    zu_str_append(e.info, number);
    zu_str_append(e.info, " Hz ");
    zu_str_append(e.info, zu_sound_getstereo(e.sound) ? "stereo " : "mono ");
    std::snprintf(number, sizeof number, "%d", zu_sound_getnbsample(e.sound));
    zu_str_append(e.info, number);
    zu_str_append(e.info, " samples ");
    std::snprintf(number, sizeof number, "%d", zu_sound_getsize(e.sound));
    zu_str_append(e.info, number);
    zu_str_append(e.info, " bytes ");
}

// One channel's trace: a green bar per column from the lowest to the highest
// value met since the last bar, around the axis at row axis.
void trace(zu_tbitmap* b, int32_t x0, int32_t y0, zu_tsound* s, bool right, int32_t shift, int32_t axis)
{
    const int32_t n = sound_editor_frames(s);
    int32_t low = 0, high = 0, last = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t l, r;
        zu_sound_getsample(s, i, &l, &r);
        const int32_t v = (right ? r : l) >> shift;
        if (v < low) low = v;
        if (v > high) high = v;
        const int32_t column = zu_ftoi(511.0f * float(i) / float(n));
        if (column != last) {
            zu_bitmap_drawbox(b, x0 + column + 2, y0 + axis + low, 1, high - low, 255, 0, 128, 0, 0, 255, 255, 255,
                              255);
            low = high = 0;
            last = column;
        }
    }
    zu_bitmap_drawbox(b, x0 + 2, y0 + axis, 512, 1, 255, 0, 0, 0, 0, 255, 255, 255, 255);
}

void waveform(Editor& e)
{
    zu_tbitmap* b = zu_winbox_windowgetbitmap(e.window);
    if (!b) return;
    const int32_t gx = zu_winbox_windowgetposxressource(e.window, "Graph");
    const int32_t gy = zu_winbox_windowgetposyressource(e.window, "Graph");
    zu_bitmap_drawbox(b, gx + 2, gy + 2, 512, 128, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    for (const char* scope : {"Left", "Right"})
        zu_bitmap_drawbox(b, zu_winbox_windowgetposxressource(e.window, scope) + 2,
                          zu_winbox_windowgetposyressource(e.window, scope) + 2, 256, 128, 255, 0, 0, 64, 0, 255, 255,
                          255, 255);
    if (zu_sound_getstereo(e.sound)) {
        trace(b, gx, gy, e.sound, false, 10, 34);
        trace(b, gx, gy, e.sound, true, 10, 98);
    } else {
        trace(b, gx, gy, e.sound, false, 9, 66);
    }
}

void redraw(Editor& e)
{
    infotext(e);
    waveform(e);
}

// The window with the scopes' centre lines.
void display(Editor& e)
{
    zu_winbox_windowdisplay(e.window);
    for (const char* scope : {"Left", "Right"})
        zu_screen_drawbox(zu_winbox_windowgetrealposxressource(e.window, scope) + 2,
                          zu_winbox_windowgetrealposyressource(e.window, scope) + 66, 256, 1, 255, 255, 255, 255, 0,
                          255, 255, 255, 255);
}

// ---- playing ----

// The frame a voice has reached (see the decisions above): wrapped into the
// sound for a looping voice, held at its end for one played once.
int32_t playedframe(int32_t voice, int32_t n, bool looping)
{
    const int32_t frame = zu_driver_soundgetpos(voice) >> 1;
    if (n <= 0 || frame < 0) return 0;
    if (looping) return frame % n;
    return frame < n ? frame : n;
}

// The values of frame t, shifted as the scopes draw them.
void scopevalues(zu_tsound* s, float t, int32_t* left, int32_t* right)
{
    zu_sound_getsample(s, zu_ftoi(t), left, right);
    *left >>= 9;
    *right >>= 9;
}

void oscilloscope(Editor& e, int32_t current, int32_t* previous)
{
    const int32_t n = sound_editor_frames(e.sound);
    if (*previous > current) *previous = 0;
    const int32_t count = current - *previous;
    float step = float(count) / 256.0f;
    if (step == 0.0f) step = 1.0f;
    float t = float(*previous);
    int32_t l, r;
    // The trace starts at a rising edge of the left channel.
    auto advance = [&](bool positive) {
        for (;;) {
            scopevalues(e.sound, t, &l, &r);
            if (positive ? l <= 0 : l >= 0) return;
            const float next = t + step;
            if (next >= float(n) || next == t) return;
            t = next;
        }
    };
    advance(true);
    advance(false);
    scopevalues(e.sound, t, &l, &r);
    const int32_t lx = zu_winbox_windowgetrealposxressource(e.window, "Left") + 4;
    const int32_t ly = zu_winbox_windowgetrealposyressource(e.window, "Left") + 68;
    const int32_t rx = zu_winbox_windowgetrealposxressource(e.window, "Right") + 4;
    const int32_t ry = zu_winbox_windowgetrealposyressource(e.window, "Right") + 68;
    for (int32_t x = 0; x <= 254; ++x) {
        int32_t nl, nr;
        scopevalues(e.sound, t, &nl, &nr);
        zu_screen_drawline(float(lx + x), float(ly + l), float(lx + x + 1), float(ly + nl), 255, 255, 255, 255, 0, 255,
                           255, 255, 255);
        zu_screen_drawline(float(rx + x), float(ry + r), float(rx + x + 1), float(ry + nr), 255, 255, 255, 255, 0, 255,
                           255, 255, 255);
        l = nl;
        r = nr;
        t += step;
    }
    *previous = current;
}

void cursor(Editor& e, int32_t frame)
{
    const int32_t n = sound_editor_frames(e.sound);
    const int32_t length = n > 0 ? int32_t(int64_t(512) * frame / n) : 0;
    if (length <= 0) return;
    const int32_t x = zu_winbox_windowgetrealposxressource(e.window, "Graph") + 2;
    const int32_t y = zu_winbox_windowgetrealposyressource(e.window, "Graph");
    if (zu_sound_getstereo(e.sound)) {
        zu_screen_drawbox(x, y + 34, length, 1, 255, 255, 0, 0, 0, 255, 255, 255, 255);
        zu_screen_drawbox(x, y + 98, length, 1, 255, 255, 0, 0, 0, 255, 255, 255, 255);
    } else {
        zu_screen_drawbox(x, y + 66, length, 1, 255, 255, 0, 0, 0, 255, 255, 255, 255);
    }
}

// Plays the sound with the moving cursor and the oscilloscope until the
// voice ends or Escape is pressed, then stops it and resets the module.
void play(Editor& e, int32_t flags)
{
    zu_sound_init();
    const int32_t voice = zu_driver_soundplay(e.sound, e.volume, e.pitch, e.panning, flags);
    int32_t previous = 0;
    zu_drivermodal watchdog("zu_sound_editor play");
    while (zu_driver_soundgetstate(voice) == 1) {
        watchdog.round();
        display(e);
        const int32_t frame = playedframe(voice, sound_editor_frames(e.sound), (flags & ZU_SOUND_LOOP) != 0);
        cursor(e, frame);
        oscilloscope(e, frame, &previous);
        zu_sound_mixer();
        zu_screen_flush();
        zu_keyboard_inkey();
        if (zu_keyboard_getlastkey() == kEscape) break;
    }
    zu_driver_soundstop(voice);
    zu_sound_reset();
}

void runplaylist(Editor& e)
{
    zu_sound_init();
    const int32_t lines = zu_winbox_texteditorgetnbline(e.playlist);
    for (int32_t i = 0; i < lines && zu_keyboard_getlastkey() != kEscape; ++i) {
        char* text = nullptr;
        zu_winbox_texteditorgetline(e.playlist, &text, nullptr, nullptr, i);
        char name[ZU_STR_SIZE];
        zu_str_copy(name, text);
        replace(e, nullptr);
        zu_tsound* loaded = zu_sound_loadall(name);
        if (!loaded) {
            e.sound = newsound();
            break;
        }
        e.sound = loaded;
        zu_sound_crunch(e.sound, 0);
        redraw(e);
        play(e, ZU_SOUND_KEEP);
    }
    zu_sound_reset();
}

// ---- commands ----

int32_t ask(const char* title, int32_t value, int32_t low, int32_t high)
{
    zu_winbox_modify(title, &value, low, high, -1, -1);
    return value;
}

float askfloat(const char* title, float value, float low, float high)
{
    zu_winbox_floatmodify(title, &value, -1, -1, low, high);
    return value;
}

// The sound the user picks to add, or null.
zu_tsound* pick()
{
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Select sound to append", kFilter, path, -1, -1);
    return path[0] ? zu_sound_loadall(path) : nullptr;
}

void append(Editor& e)
{
    zu_tsound* other = pick();
    if (!other) return;
    const int32_t offset = ask("Offset", 0, 0, sound_editor_frames(e.sound));
    zu_sound_crunch(e.sound, 0);
    zu_sound_crunch(other, 0);
    zu_sound_appendsound(e.sound, other, offset << (zu_sound_getstereo(e.sound) + 1));
    zu_sound_free(other);
}

void mix(Editor& e)
{
    zu_tsound* other = pick();
    if (!other) return;
    zu_sound_mixsound(e.sound, other);
    zu_sound_free(other);
}

void generate(Editor& e, bool square)
{
    const int32_t frequency = ask("Frequency", 0, 1, 48000);
    const int32_t volume = ask("Volume", 0, 0, 32767);
    if (square) zu_sound_generatesquare(e.sound, float(frequency), float(volume));
    else zu_sound_generatesinus(e.sound, float(frequency), float(volume));
}

void sound_editor_setname(Editor& e)
{
    char name[ZU_STR_SIZE];
    zu_str_copy(name, zu_sound_getname(e.sound));
    zu_winbox_stringmodify("Sound name", name, -1, -1);
    zu_sound_setname(e.sound, name);
}

void editplaylist(Editor& e)
{
    if (!e.playlist) e.playlist = zu_winbox_texteditornew();
    zu_winbox_texteditor("Playslist editor", &e.playlist, -1, -1, -1, -1, 0);
}

// Carries out the command of menu item (title, item); false to end the editor.
bool command(Editor& e, const char* title, const char* item)
{
    auto is = [&](const char* t, const char* i) { return zu_str_samename(title, t) && zu_str_samename(item, i); };
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    zu_tsound* s = e.sound;
    if (is("File", "New")) {
        replace(e, newsound());
        zu_sound_getglobal()->editorname[0] = 0;
    } else if (is("File", "Load")) {
        if (zu_tsound* loaded = zu_sound_editorload()) {
            replace(e, loaded);
            zu_sound_crunch(e.sound, 0);
        }
    } else if (is("File", "Save")) {
        zu_sound_editorsave(s);
    } else if (is("File", "Save as")) {
        zu_sound_editorsaveas(s);
    } else if (is("File", "Set name")) {
        sound_editor_setname(e);
    } else if (is("File", "Option")) {
        if (kernel->optioneditor) kernel->optioneditor();
    } else if (is("File", "Quit")) {
        if (zu_winbox_request(kQuit, -1, -1) == 0) return false;
    } else if (is("Edit", "Clear")) {
        zu_sound_clear(s);
    } else if (is("Edit", "Play")) {
        play(e, ZU_SOUND_KEEP);
    } else if (is("Edit", "Loop")) {
        play(e, ZU_SOUND_LOOP);
    } else if (is("Edit", "Output")) {
        e.volume = ask("Volume", e.volume, 0, 255);
        e.pitch = ask("Pitch", e.pitch, 0, 8192);
        e.panning = ask("Panning", e.panning, -255, 255);
    } else if (is("Edit", "Frequency")) {
        zu_sound_setfreq(s, ask("Set frequency", zu_sound_getfreq(s), 1, 48000));
    } else if (is("Edit", "Convert")) {
        const int32_t frequency = ask("Frequency", zu_sound_getfreq(s), 1, 48000);
        const int32_t stereo = ask("Stereo", zu_sound_getstereo(s), 0, 1);
        zu_sound_convert(s, frequency, stereo);
    } else if (is("Edit", "Volume")) {
        zu_sound_changevolume(s, askfloat("Volume factor", 1.0f, 0.01f, 100.0f));
    } else if (is("Edit", "Normalize")) {
        zu_sound_normalize(s, zu_ftoi(32767.0f * askfloat("Normalize factor", 125.0f, 1.0f, 200.0f)));
    } else if (is("Edit", "Insert samp")) {
        const int32_t offset = ask("Offset", 0, 0, zu_sound_getnbsample(s));
        zu_sound_insertsample(s, offset, ask("Size", 1, 0, 2147483647));
    } else if (is("Edit", "Delete samp")) {
        const int32_t offset = ask("Offset", 0, 0, zu_sound_getnbsample(s));
        zu_sound_deletesample(s, offset, ask("Size", 1, 0, zu_sound_getnbsample(s) - offset + 1));
    } else if (is("Edit", "Gen sinus")) {
        generate(e, false);
    } else if (is("Edit", "Gen square")) {
        generate(e, true);
    } else if (is("Edit", "Append sound")) {
        append(e);
    } else if (is("Edit", "Mix sound")) {
        mix(e);
    } else if (is("Edit", "Smooth")) {
        zu_sound_smooth(s);
    } else if (is("Edit", "Smooth more")) {
        zu_sound_smoothmore(s);
    } else if (is("Edit", "Remove silence")) {
        zu_sound_removesilence(s);
    } else if (is("Playlst", "Edit")) {
        editplaylist(e);
    } else if (is("Playlst", "Run")) {
        if (e.playlist && zu_winbox_request(kRunPlaylist, -1, -1) == 0) runplaylist(e);
    } else if (is("Plugin", "Load")) {
        if (kernel->pluginload) kernel->pluginload();
    } else if (is("Plugin", "Close")) {
        if (kernel->pluginclose) kernel->pluginclose();
    } else if (is("Plugin", "Launch")) {
        if (kernel->pluginlaunch) kernel->pluginlaunch(nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

zu_twbwindow* openwindow(Editor& e)
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    if (!menu) return nullptr;
    for (const MenuTitle& t : kMenu)
        for (const char* item : t.items) zu_winbox_addmenu(menu, t.title, item);
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(kTitle, 267, 163, menu, zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                 zu_winbox_getcolor3());
    zu_twbwindow* w = b ? zu_winbox_windowcreate(kTitle, b, menu, 0, -1, -1) : nullptr;
    if (!w) {
        if (b) zu_bitmap_free(b);
        zu_winbox_freemenu(menu);
        return nullptr;
    }
    zu_winbox_windowcreatewhiteboxressource(w, "Graph", "", 4, 10, 256, 64, 0);
    zu_winbox_windowcreateblackboxressource(w, "Left", "", 2, 79, 128, 64, 0);
    zu_winbox_windowcreateblackboxressource(w, "Right", "", 135, 79, 128, 64, 0);
    zu_winbox_windowcreatecharinputressource(w, "Info", "Info", 2, 148, 60, e.info, 0);
    for (const Button& button : kButtons)
        zu_winbox_windowcreatebuttonressource(w, button.name, button.name, nullptr, button.x, 160, 0, 0, 0);
    return w;
}

}  // namespace

const zu_soundinternal::editorview* zu_soundinternal::runningeditor()
{
    if (!g_running) return nullptr;
    g_view = {g_running->window, g_running->sound, g_running->info};
    return &g_view;
}

int32_t zu_sound_editor(zu_tsound* sound)
{
    Editor e;
    zu_sound_getglobal()->editorname[0] = 0;
    if (sound) zu_sound_addref(sound);
    e.sound = sound ? sound : newsound();
    if (!e.sound) return 0;
    zu_sound_crunch(e.sound, 0);
    e.window = openwindow(e);
    if (!e.window) {
        replace(e, nullptr);
        return 0;
    }
    // Registered while the loop runs (also when a halt unwinds it).
    struct Running {
        Editor* outer = g_running;
        explicit Running(Editor* editor) { g_running = editor; }
        ~Running() { g_running = outer; }
    } running(&e);
    int32_t event = 0;
    for (;;) {
        redraw(e);
        display(e);
        // The command chosen at the last pass: a menu item or a button.
        const char* title = nullptr;
        const char* item = nullptr;
        if (event > 0 && e.window->menu && event / 256 < e.window->menu->nbtitle) {
            const zu_twinboxmenutitle& t = e.window->menu->title[event / 256];
            const int32_t index = event % 256 - 1;
            if (index >= 0 && index < t.nbitem) {
                title = kMenu[event / 256].title;
                item = t.item[index];
            }
        }
        for (const Button& button : kButtons) {
            if (zu_winbox_windowtestressource(e.window, button.name) && !title) {
                title = button.title;
                item = button.item;
            }
        }
        if (title) {
            event = 0;
            const bool goon = command(e, title, item);
            zu_keyboard_setlastkey(0);
            if (!goon) break;
            continue;
        }
        event = zu_winbox_windowtest(e.window, nullptr, nullptr);
        if (event == -1) {
            event = 0;
            if (zu_winbox_request(kQuit, -1, -1) == 0) break;
        }
    }
    if (e.playlist) zu_winbox_texteditorfree(e.playlist);
    replace(e, nullptr);
    zu_winbox_windowkill(e.window);
    return 0;
}
