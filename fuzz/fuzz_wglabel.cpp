// Labels on arbitrary texts, ids and settings. An input is one length byte
// n, n bytes of settings (read as tagged values: font, sizes, width,
// spacing, alignment, fade, shadow, animation type and time, frames...),
// then an id up to the first zero byte and a 16-bit text after it; both any
// length. The game's English table is the current language, so ids of the
// disc read their texts (line breaks and macros among them) and others read
// as missing. The label is created from the id or the text, laid out, and
// driven over frames with its timers started: updates, prints into the
// recording back end, retexting, refonting, resizing, moves and resizes,
// each of the six animations (and types outside them). After every frame
// its alpha must lie within 0 to 255.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "WGFont.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "kestrune_locales.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_font.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"

namespace {

constexpr const char* kTarget = "fuzz_wglabel";
constexpr size_t kMaxInput = 64u << 10;
constexpr size_t kMaxText = 2048;
constexpr int32_t kMaxFrames = 48;

const float kFloats[] = {0.0f, -1.0f, 0.5f, 0.3f, 3.0f, 5.0f, 1e-30f, 1e30f, -0.0f, INFINITY, -INFINITY, NAN, 1e-45f,
                         255.0f, 1000.0f};
const int32_t kInts[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 92, 255, 256, 1 << 20, INT32_MAX, INT32_MIN};

// The settings, in input order.
struct Settings {
    uint8_t flags;        // see below
    uint8_t font;         // 0 and 1 the registered font, 2 one not registered
    int32_t alignment;
    int32_t animType;
    float animTime;
    float sizeX, sizeY;
    float width;
    int32_t spacing;
    float italic;
    float displayTime;
    float factorX, factorY;
    float fadeSpeed;
    int32_t frames;
    int32_t frameMs;
    float targetX, targetY, seconds;
};

enum : uint8_t {
    kMultiline = 1,
    kShadow = 2,
    kFade = 4,
    kFromId = 8,      // the description names the id (else the text)
    kRetext = 16,     // SetText / SetTextFromID halfway
    kScale = 32,      // a resize to the target
    kTranslate = 64,  // a move to the target
    kHide = 128,      // hidden halfway (fades out)
};

Settings readSettings(ZuFuzzBytes& b)
{
    Settings s{};
    const size_t nf = sizeof(kFloats) / sizeof(kFloats[0]), ni = sizeof(kInts) / sizeof(kInts[0]);
    s.flags = b.next();
    s.font = uint8_t(b.next() % 3);
    s.alignment = b.tagged(kInts, ni);
    s.animType = b.tagged(kInts, ni);
    s.animTime = b.tagged(kFloats, nf);
    s.sizeX = b.tagged(kFloats, nf);
    s.sizeY = b.tagged(kFloats, nf);
    s.width = b.tagged(kFloats, nf);
    s.spacing = b.tagged(kInts, ni);
    s.italic = b.tagged(kFloats, nf);
    s.displayTime = b.tagged(kFloats, nf);
    s.factorX = b.tagged(kFloats, nf);
    s.factorY = b.tagged(kFloats, nf);
    s.fadeSpeed = b.tagged(kFloats, nf);
    s.frames = b.next() % (kMaxFrames + 1);
    s.frameMs = b.next() % 100;
    s.targetX = b.tagged(kFloats, nf);
    s.targetY = b.tagged(kFloats, nf);
    s.seconds = b.tagged(kFloats, nf);
    return s;
}

// A timer's step as the application's walk gives it (game speed 1.0): the
// target runs without an application, so it advances the label's timers
// itself.
void advance(WGTimer* t, float seconds)
{
    if (!t || !t->m_iRunning || t->m_iPaused) return;
    t->m_fRemainingTime -= seconds;
    t->m_fElapsedTime += seconds;
    if (t->m_fRemainingTime <= 0.0f) {
        t->m_fRemainingTime = 0.0f;
        t->m_fElapsedTime = t->m_fDuration;
        if (t->m_iLoop == 1) {
            t->m_fRemainingTime = t->m_fDuration;
            t->m_fElapsedTime = 0.0f;
        } else {
            t->m_iRunning = 0;
        }
    }
}

void check(const WGLabel& l)
{
    zu_fuzz_require(l.GetColor().alpha >= 0 && l.GetColor().alpha <= 255, kTarget, "alpha outside 0 to 255");
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > kMaxInput) return 0;
    static const uint8_t kNone[1] = {0};
    if (size == 0) {
        data = kNone;
        size = 1;
    }
    const size_t settingsSize = data[0] < size - 1 ? data[0] : size - 1;
    ZuFuzzBytes head(data + 1, settingsSize);
    const Settings s = readSettings(head);
    const uint8_t* payload = data + 1 + settingsSize;
    const size_t payloadSize = size - 1 - settingsSize;
    const uint8_t* zero =
        payloadSize ? static_cast<const uint8_t*>(std::memchr(payload, 0, payloadSize)) : nullptr;
    const std::string id(reinterpret_cast<const char*>(payload), zero ? size_t(zero - payload) : payloadSize);
    std::u16string text;
    if (zero)
        for (const uint8_t* p = zero + 1; p + 1 < payload + payloadSize && text.size() < kMaxText; p += 2)
            if (const char16_t c = char16_t(p[0] | (p[1] << 8))) text.push_back(c);

    // The fonts' level and the renderer that records their prints.
    zu_font_install();
    zu_base* level = zu_base::newbase();
    zu_fuzz_require(level != nullptr, kTarget, "no level");
    // The font's material at the size fonts measure their sheets at.
    zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create("Title", 256, 256, 32));
    g_pCurrentBase = level;
    zu_testrecord3d_setup(128, 128, 0, 1024);
    WGFont* fonts = zu_singleton<WGFont>::getinstance();
    fonts->InsertFontWrapper("Title", FontConfigData{32, 96, 12, 16, 3.0f, 5.0f, 16, 0, 0});

    WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    locales->SetLanguage(LANGUAGE_EN);
    zu_sys::forcetimer(float(s.frameMs));

    // Texts with macros as a screen fills them in.
    char16_t filled[kWGTextSize];
    WGLocales::ReplaceMacro(filled, text.c_str(), u"A");

    {
        WGLabel label;
        WGLabel::Desc d;
        d.name = "FuzzLabel";
        d.x = 40.0f;
        d.y = 60.0f;
        d.width = s.width;
        d.fontName = s.font == 0 ? "Title" : (s.font == 1 ? "title" : "Nobody");
        if (s.flags & kFromId)
            d.textId = id.c_str();
        else
            d.text = text.c_str();
        d.fade = (s.flags & kFade) ? 1 : 0;
        d.displayTime = s.displayTime;
        d.fadeSpeed = std::fabs(s.fadeSpeed);  // a rate of alpha units (no file sets it)
        d.alignment = s.alignment;
        d.fontSizeX = s.sizeX;
        d.fontSizeY = s.sizeY;
        d.multiline = (s.flags & kMultiline) ? 1 : 0;
        d.italicOffset = s.italic;
        d.symbolSpacing = s.spacing;
        d.shadow = (s.flags & kShadow) ? 1 : 0;
        d.animType = s.animType;
        d.animTime = s.animTime;
        d.animFactorX = s.factorX;
        d.animFactorY = s.factorY;

        if (label.Create(&d)) {
            label.ActiveTimers(1);
            if (s.flags & kScale) label.Scale(zu_vector2d(s.targetX, s.targetY), s.seconds);
            if (s.flags & kTranslate) label.Translate(zu_vector2d(s.targetX, s.targetY), s.seconds);
            for (int32_t f = 0; f < s.frames; ++f) {
                advance(label.m_pDisplayTimer, float(s.frameMs) / 1000.0f);
                advance(label.m_pAnimTimer, float(s.frameMs) / 1000.0f);
                label.Update();
                zu_eng3d_begin3d();
                label.Render();
                zu_eng3d_end3d();
                zu_testrecord3d_clear();
                check(label);
                label.IsUnderPosition(zu_vector2d(label.GetX() + label.GetWidth(), label.GetY()));
                if (f == s.frames / 2) {
                    if (s.flags & kRetext) {
                        label.SetText(filled, 1, d.fade, s.displayTime);
                        label.SetTextFromID(id.c_str(), 1, d.fade, s.displayTime);
                        label.SetFontName(s.font == 2 ? "Title" : "Nobody");
                        label.SetFontSize(zu_vector2d(s.targetX, s.targetY));
                        label.Resize(zu_vector2d(s.sizeX, s.sizeY));
                        label.AdaptWidthAndHeight();
                    }
                    if (s.flags & kHide) label.SetVisible(0);
                }
            }
            WGLabel copy;
            copy.CopyFrom(&label);
            copy.AdaptWidthAndHeight();
        }
    }

    zu_sys::forcetimer(0.0f);
    zu_singleton_deleteall();
    WGLocales_ResetStatics();
    g_pCurrentBase = nullptr;
    level->free();
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
    zu_font_uninstall();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    struct Seed {
        uint8_t flags, font;
        int32_t alignment, animType;
        float animTime, sizeX, sizeY, width;
        int32_t spacing;
        float displayTime;
        int32_t frames;
        const char* id;
        const char16_t* text;
    };
    // Ids and texts of the disc's English table: line breaks, macros, long
    // texts; and ids the table does not hold, one longer than a label keeps.
    const Seed table[] = {
        {kFromId | kMultiline | kShadow | kFade, 1, 0, 1, 0.3f, 8.0f, 10.0f, 100.0f, 2, 0.5f, 40, "ERDVDFAT", nullptr},
        {kFromId | kMultiline | kRetext | kScale, 0, 3, 2, 0.4f, 6.0f, 8.0f, 120.0f, 0, 2.0f, 30, "HELP_SELPROF",
         nullptr},
        {kFromId | kTranslate, 0, 2, 3, 0.0f, 3.0f, 5.0f, 1.0f, 0, -1.0f, 20, "NAND_02", nullptr},
        {kRetext | kHide | kFade, 1, 0, 4, 0.5f, 8.0f, 10.0f, 1.0f, 1, -1.0f, 40,
         "AN_ID_OF_FORTY_CHARACTERS_XXXXXXXXXXXXXX", u"Arm circles"},
        {kMultiline | kRetext, 2, 1, 5, 0.3f, 8.0f, 10.0f, 80.0f, 0, 1.0f, 24, "PUSHA",
         u"Press %%BUTTON_A%% to start\\second line\\\\after an empty one"},
        {kFromId | kMultiline, 1, 0, 6, 0.3f, 8.0f, 10.0f, 50.0f, 0, -1.0f, 30, "GUI_HELP_32", nullptr},
    };
    for (const Seed& e : table) {
        ZuFuzzTagWriter w;
        w.byte(e.flags);
        w.byte(e.font);
        w.integer(e.alignment);
        w.integer(e.animType);
        w.real(e.animTime);
        w.real(e.sizeX);
        w.real(e.sizeY);
        w.real(e.width);
        w.integer(e.spacing);
        w.real(0.0f);  // italic
        w.real(e.displayTime);
        w.real(1.0f);
        w.real(1.0f);
        w.real(5.0f);
        w.byte(e.frames);
        w.byte(16);
        w.real(6.0f);
        w.real(10.0f);
        w.real(0.25f);
        std::vector<uint8_t> in;
        in.push_back(uint8_t(w.out.size()));
        in.insert(in.end(), w.out.begin(), w.out.end());
        in.insert(in.end(), e.id, e.id + std::strlen(e.id));
        in.push_back(0);
        for (const char16_t* t = e.text; t && *t; ++t) {
            in.push_back(uint8_t(*t & 0xff));
            in.push_back(uint8_t(*t >> 8));
        }
        seeds.push_back(in);
    }
}
