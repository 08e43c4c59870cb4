// The video player: shows an open stream on the 2D screen at its frame rate,
// centred at its own size or zoomed to the whole screen, with the stream's
// own sound through the driver's double buffer or a separate sound file on a
// voice whose play position sets the pace.
//
// Decisions of this source:
// - A stream whose own sound the double buffer refused and that has no
//   pictures (no frame bitmap or no frame rate) gets no player: nothing
//   could be shown or timed.
// - The voice's play position counts two units per sample frame whatever the
//   sound's channels, so the audio time is 1000 x (p >> 1) / rate. A separate
//   sound with a rate below 1 cannot time anything: the frame timer paces.
// - The frame timer needs a frame rate of at least 1; a slower stream is
//   never due on it. Rates above 1000 frames a second count 1 ms a frame.
// - The modal run also ends when a read finds no picture (a negative
//   answer), and its passes without a new frame count as the driver's modal
//   rounds (the host's watchdog), started again by every new frame.
// - Frames are copied and zoomed without a byte swap (see zu_videostream.h).
#include <climits>
#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_videostream.h"

namespace {

constexpr const char* kVideostreamPlayerSource = "zu_videostream_player";
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;

bool isskipkey(int32_t key) { return key == kKeyEscape || key == kKeySpace || key == kKeyEnter; }

bool isdown(int32_t state) { return state == ZU_JOYSTICK_PRESSED || state == ZU_JOYSTICK_HELD; }

// A key typed or held, a button of the first joystick or of the mouse down.
bool skipinput()
{
    const bool typed = isskipkey(zu_keyboard_inkey());
    const bool held = zu_keyboard_getkey(kKeyEscape) != 0 || zu_keyboard_getkey(kKeySpace) != 0 ||
                      zu_keyboard_getkey(kKeyEnter) != 0;
    const bool joystick = isdown(zu_joystick_getbutton(0, 0)) || isdown(zu_joystick_getbutton(0, 1));
    const bool mouse = zu_mouse_getleftbutton(0) != 0 || zu_mouse_getrightbutton(0) != 0;
    return typed || held || joystick || mouse;
}

int32_t clamp32(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

bool haspictures(const zu_tvideostream* s) { return s->bitmap && s->framepersecond >= 1; }

// Copies (or zooms) the frame bitmap into the screen buffer.
void drawframe(const zu_tvideoplayer* p)
{
    const zu_tbitmap* b = p->stream->bitmap;
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    const int32_t sw = zu_screen_getsizex();
    const int32_t sh = zu_screen_getsizey();
    if (!b || !b->picture || b->bitpixel != 16 || b->crunch != 0 || !screen || sw < 1 || sh < 1) return;
    if (zu_screen_getbitpixel() != 16) return;
    const int32_t fw = b->sizex;
    const int32_t fh = b->sizey;
    if (fw < 1 || fh < 1) return;
    if (p->flags & ZU_VIDEOPLAYER_ZOOM) {
        zu_dsp_boxzoom16(b->picture, fw, fh, screen, sw, sh);
        return;
    }
    // Per axis: a larger screen places the frame in its middle, a larger
    // frame gives up its middle part.
    const int32_t w = fw < sw ? fw : sw;
    const int32_t h = fh < sh ? fh : sh;
    const int32_t dx = sw > fw ? (sw - fw) >> 1 : 0;
    const int32_t dy = sh > fh ? (sh - fh) >> 1 : 0;
    const int32_t sx = fw > sw ? (fw - sw) >> 1 : 0;
    const int32_t sy = fh > sh ? (fh - sh) >> 1 : 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* from = b->picture + 2 * (size_t(sy + y) * size_t(fw) + size_t(sx));
        uint8_t* to = screen + 2 * (size_t(dy + y) * size_t(sw) + size_t(dx));
        std::memcpy(to, from, 2 * size_t(w));
    }
}

// Voice synchronisation: 1 when the voice says the next frame is due, 0
// when it is not yet, -1 when the voice cannot pace (no position yet, no
// rate): the other pacing then applies.
int32_t voicedue(zu_tvideoplayer* p)
{
    zu_tvideostream* s = p->stream;
    if (s->playervoice == -1 || !s->sound) return -1;
    const int32_t pos = zu_sound_getpos(s->playervoice);
    if (pos <= 0) return -1;
    const int32_t rate = zu_sound_getfreq(s->sound);
    if (rate < 1 || s->framepersecond < 1) return -1;
    const int64_t audio = int64_t(1000.0 * double(pos >> 1) / double(rate));
    const int64_t due = int64_t(s->currentframe) * 1000 / s->framepersecond;
    p->time = clamp32(due);
    return due >= audio ? 0 : 1;
}

// 1 when the frame timer says a frame is due.
bool timerdue(zu_tvideoplayer* p)
{
    const int32_t fps = p->stream->framepersecond;
    p->time = clamp32(int64_t(p->time) + zu_sys_gettimer());
    if (fps < 1) return false;
    int32_t d = 1000 / fps;
    if (d < 1) d = 1;
    if (p->time < d) return false;
    p->time %= d;
    return true;
}

// One step: 1 a frame was read, 0 none was due, -1 the read found no picture.
int32_t step(zu_tvideoplayer* p)
{
    zu_tvideostream* s = p->stream;
    const int32_t voice = voicedue(p);
    if (voice == 0) return 0;
    if (voice < 0) {
        if (s->soundfrequency != 0 && s->sound && s->playervoice == -1 && zu_driver_issoundenabled()) {
            if (zu_driver_soundwritedoublebuffer(zu_sound_getbuffer(s->sound), 255, 0) == 0) return 0;
        } else if (!timerdue(p)) {
            return 0;
        }
    }
    if (zu_videostream_read(s) < 0) return -1;
    if (p->flags & ZU_VIDEOPLAYER_DRAW) drawframe(p);
    return 1;
}

}  // namespace

zu_tvideoplayer* zu_videostream_newplayer(zu_tvideostream* stream, int32_t flags)
{
    if (!stream || (!stream->bitmap && !stream->sound)) return nullptr;
    auto* p = static_cast<zu_tvideoplayer*>(
        zu_mem_clearallocdebug(sizeof(zu_tvideoplayer), kVideostreamPlayerSource, __LINE__));
    if (!p) return nullptr;
    p->stream = stream;
    p->flags = flags;
    stream->playervoice = -1;
    const int32_t sw = zu_screen_getsizex();
    const int32_t sh = zu_screen_getsizey();
    const int32_t fw = stream->bitmap ? stream->bitmap->sizex : stream->sizex;
    const int32_t fh = stream->bitmap ? stream->bitmap->sizey : stream->sizey;
    if (stream->bitmap) {
        if (fw == sw && fh == sh) p->flags &= ~ZU_VIDEOPLAYER_ZOOM;
        else if (fw > sw || fh > sh) p->flags |= ZU_VIDEOPLAYER_ZOOM;
    }
    if (!(p->flags & ZU_VIDEOPLAYER_ZOOM)) {
        p->left = (sw - fw) >> 1;
        p->top = (sh - fh) >> 1;
    }
    if (stream->sound) {
        zu_tsound* sound = stream->sound;
        if (zu_driver_soundinitdoublebuffer(zu_sound_getbuffer(sound), zu_sound_getfreq(sound),
                                            zu_sound_getstereo(sound), zu_sound_getsize(sound), 255, 0) == -1) {
            stream->soundfrequency = 0;
            zu_sound_free(sound);
            stream->sound = nullptr;
            if (!haspictures(stream)) {
                zu_mem_deallocdebug(p, kVideostreamPlayerSource, __LINE__);
                return nullptr;
            }
        }
    }
    if (!stream->sound && stream->framepersecond >= 1) p->time = 1000 / stream->framepersecond;
    return p;
}

void zu_videostream_setplayeraudiostream(zu_tvideoplayer* player, const char* filename)
{
    if (!player) return;
    if (!filename) filename = "";
    std::strncpy(player->audioname, filename, ZU_VIDEOSTREAM_NAMESIZE - 1);
    player->audioname[ZU_VIDEOSTREAM_NAMESIZE - 1] = 0;
}

int32_t zu_videostream_streamplayer(zu_tvideoplayer* player)
{
    if (!player || !player->stream) return 0;
    return step(player) > 0 ? 1 : 0;
}

void zu_videostream_runplayer(zu_tvideoplayer* player)
{
    if (!player || !player->stream) return;
    zu_tvideostream* s = player->stream;
    const bool skippable = !(player->flags & ZU_VIDEOPLAYER_NOSKIP);
    bool held = skippable && skipinput();

    s->playervoice = -1;
    if (s->soundfrequency == 0 && !s->sound) {
        char name[ZU_VIDEOSTREAM_NAMESIZE + 8];
        if (player->audioname[0]) std::snprintf(name, sizeof name, "%s", player->audioname);
        else std::snprintf(name, sizeof name, "%s.snd", s->name);
        zu_tsound* sound = zu_sound_load(name);
        if (sound) {
            player->time = 0;
            s->sound = sound;
            s->playervoice = zu_sound_playvoice2d(sound, 255, 256, 0, 2);
            if (s->playervoice == -1) {
                zu_sound_free(sound);
                s->sound = nullptr;
            }
        }
    }

    zu_drivermodal watchdog("zu_videostream_runplayer");
    for (;;) {
        const int32_t r = step(player);
        if (r < 0) break;
        if (r > 0) {
            zu_screen_flush();
            watchdog = zu_drivermodal("zu_videostream_runplayer");
        } else {
            zu_driver_readinput();
            watchdog.round();
        }
        zu_sound_mixer();
        if (int64_t(s->currentframe) >= int64_t(s->nbframe) - 1) break;
        if (skippable) {
            const bool now = skipinput();
            if (!now && held) break;
            held = now;
        }
    }

    if (s->playervoice != -1) {
        // The voice stops before its samples go.
        zu_sound_stop(s->playervoice);
        zu_sound_free(s->sound);
        s->sound = nullptr;
        s->playervoice = -1;
    }
}

void zu_videostream_freeplayer(zu_tvideoplayer* player)
{
    if (!player) return;
    if (player->stream && player->stream->sound) zu_driver_soundresetdoublebuffer();
    zu_mem_deallocdebug(player, kVideostreamPlayerSource, __LINE__);
}
