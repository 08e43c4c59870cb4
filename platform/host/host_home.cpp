/*
 * Runs one overlay at a time out of a single static record, which creation fills, stepping reads
 * to decide on an ending, and drawing reads to paint over the captured frame. A choice queued
 * beforehand or by the input timeline waits in that record until a step consumes it. A step that
 * ends with a choice does not close the overlay: it keeps stepping and drawing until homeDelete.
 */
#include "host/host_home.h"

#include <vector>

#include "host/host_video.h"

namespace host {

namespace {

struct HomeState {
    bool open = false;
    bool initialised = false;
    bool adjust = false;
    bool soundUp = false;
    bool blackOut = false;
    // Queued choice, -1 for none. homeCreate leaves it alone, so a choice queued while nothing is
    // open ends the first step of the next overlay.
    int32_t pending = -1;
    int32_t selected = -1;
    uint64_t steps = 0;
    uint64_t opened = 0;
    uint64_t soundUpdates = 0;
    int32_t remotesSeen = 0;
    HomeData data{};
    // The frame under the overlay: RGB bytes.
    std::vector<uint8_t> under;
    int32_t underWidth = 0;
    int32_t underHeight = 0;
};
HomeState s_home;

// Each channel must already be within 0 to 255: nothing is masked, so a blue of 256 would come out
// as green 1.
uint32_t argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// The bars' labels, in the choices' order, and the 5 x 7 glyphs of their
// letters (one row a byte, the leftmost pixel in bit 4).
constexpr const char* kLabels[3] = {"BACK TO THE GAME", "SYSTEM MENU", "RESTART"};
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};
// A letter missing from the table also gives null and leaves a blank gap in the label, so new
// label text may need new glyphs.
const uint8_t* glyphRows(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g.rows;
    return nullptr;  // a space
}

// A label centred in the box (x, y, width, height), in white: its glyphs
// doubled where it fits so, else at their size; none where it does not fit.
void drawLabel(const char* text, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int32_t n = 0;
    while (text[n]) ++n;
    // A character takes 6 columns, less the gap after the last one. The 16 characters of "BACK TO
    // THE GAME" need 190 x 14 pixels at scale 2 and 95 x 7 at scale 1.
    int32_t scale = 2;
    while (scale > 0 && (n * 6 * scale - scale > width || 7 * scale > height)) --scale;
    if (scale == 0) return;
    const int32_t left = x + (width - (n * 6 * scale - scale)) / 2;
    const int32_t top = y + (height - 7 * scale) / 2;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* rows = glyphRows(text[i]);
        if (!rows) continue;
        // Dividing by scale repeats each glyph pixel scale times in both directions.
        for (int32_t r = 0; r < 7 * scale; ++r)
            for (int32_t c = 0; c < 5 * scale; ++c)
                if (rows[r / scale] & (0x10 >> (c / scale)))
                    gfxPokeArgb(left + i * 6 * scale + c, top + r, argb(255, 255, 255));
    }
}

}  // namespace

void homeCreate(const HomeData& data)
{
    s_home.open = true;
    s_home.initialised = false;
    s_home.blackOut = false;
    s_home.selected = -1;
    s_home.steps = 0;
    s_home.soundUpdates = 0;
    s_home.remotesSeen = 0;
    s_home.data = data;
    ++s_home.opened;
    s_home.under = sinkLastFrame();
    // Without a captured frame both sizes are 0, so the bounds test in homeDraw fails for every
    // pixel and the empty buffer is not read.
    s_home.underWidth = s_home.under.empty() ? 0 : sinkWidth();
    s_home.underHeight = s_home.under.empty() ? 0 : sinkHeight();
}

void homeInit()
{
    if (s_home.open) s_home.initialised = true;
}

void homeSetAdjust(bool on) { s_home.adjust = on; }

// Only the size counts: 0 leaves the sound down, and then homeUpdateSound counts nothing.
void homeCreateSound(const void*, void*, uint32_t size) { s_home.soundUp = size > 0; }

void homeUpdateSound()
{
    if (s_home.soundUp) ++s_home.soundUpdates;
}

int32_t homeCalc(const HomeController* controllers, int32_t count)
{
    if (!s_home.open) return kHomeStillOpen;
    ++s_home.steps;
    s_home.remotesSeen = 0;
    for (int32_t i = 0; controllers && i < count; ++i) s_home.remotesSeen += controllers[i].sample != nullptr;
    // Must come before pending is read, or a choice due now would end the overlay one step late.
    inputAdvance();
    // A black-out wins over a queued choice, and a queued choice over the default.
    if (s_home.blackOut) s_home.selected = kHomeRestart;
    else if (s_home.pending >= 0) s_home.selected = s_home.pending;
    else if (s_home.steps >= kHomeDefaultSteps) s_home.selected = kHomeBackToGame;
    else return kHomeStillOpen;
    // Reached only by a step that ended. It also drops a choice that a black-out overrode, so that
    // it cannot end the next overlay.
    s_home.pending = -1;
    return s_home.selected;
}

void homeDraw()
{
    if (!s_home.open) return;
    const int32_t w = gfxEfbWidth(), h = gfxEfbHeight();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t r = 0, g = 0, b = 48;
            if (x < s_home.underWidth && y < s_home.underHeight) {
                const uint8_t* p = s_home.under.data() + (size_t(y) * size_t(s_home.underWidth) + size_t(x)) * 3;
                // Halving keeps the panel readable over the frame: white (255, 255, 255) becomes
                // (127, 127, 175).
                r = p[0] / 2u;
                g = p[1] / 2u;
                b = p[2] / 2u + 48u;
                if (b > 255) b = 255;
            }
            gfxPokeArgb(x, y, argb(r, g, b));
        }
    }
    // The panel and its three choice bars.
    const int32_t px = w / 4, py = h / 4, pw = w / 2, ph = h / 2;
    for (int32_t y = py; y < py + ph; ++y)
        for (int32_t x = px; x < px + pw; ++x) gfxPokeArgb(x, y, argb(200, 200, 216));
    for (int32_t bar = 0; bar < 3; ++bar) {
        // For a 640 x 480 buffer the panel is 320 x 240 at (160, 120), and the bars start at y
        // 150, 210 and 270, each 30 high.
        const int32_t by = py + ph / 8 + bar * (ph / 4);
        for (int32_t y = by; y < by + ph / 8; ++y)
            for (int32_t x = px + pw / 8; x < px + pw - pw / 8; ++x)
                gfxPokeArgb(x, y, bar == 0 ? argb(40, 120, 232) : argb(96, 96, 112));
        drawLabel(kLabels[bar], px + pw / 8, by, pw - pw / 4, ph / 8);
    }
}

int32_t homeSelectedButton() { return s_home.selected; }

// The selected button, the counters and the data record stay readable afterwards. Sound has its
// own teardown.
void homeDelete()
{
    s_home.open = false;
    s_home.initialised = false;
    s_home.blackOut = false;
    s_home.under.clear();
    s_home.underWidth = s_home.underHeight = 0;
}

void homeDeleteSound() { s_home.soundUp = false; }

void homeStartBlackOut()
{
    if (s_home.open) s_home.blackOut = true;
}

// A later call replaces an earlier one, and a negative value withdraws it. Other values are passed
// on unchecked, so 3 is returned as 3.
void homeChoose(int32_t choice) { s_home.pending = choice < 0 ? -1 : choice; }
bool homeIsOpen() { return s_home.open; }
bool homeSoundIsUp() { return s_home.soundUp; }
bool homeAdjust() { return s_home.adjust; }
bool homeInitialised() { return s_home.initialised; }
uint64_t homeSteps() { return s_home.steps; }
uint64_t homeOpenCount() { return s_home.opened; }
uint64_t homeSoundUpdates() { return s_home.soundUpdates; }
// Refers to the live record, so the next homeCreate or homeReset changes what the caller sees.
const HomeData& homeData() { return s_home.data; }
int32_t homeRemotesSeen() { return s_home.remotesSeen; }

void homeReset() { s_home = HomeState{}; }

}  // namespace host
