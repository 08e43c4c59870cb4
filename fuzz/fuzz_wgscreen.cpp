// Screens built from arbitrary screen files, then driven: each input holds a
// screen file, element form (the widget file AddWidgets reads) or flat form
// (the keys CreateOneScreenFromCFG reads), either as the compiled key file's
// bytes or as a key source compiled first, followed by 30 frames of pointer
// places and button states of the first remote. The screen is displayed,
// each frame runs the input pass, the screen's update and its drawing, then
// the screen is hidden and every screen deleted. The eight widget classes of
// the factory and the sample screen's callbacks are registered, so that the
// files reach every kind of widget and their events reach callbacks (one of
// which ends the input pass on a press).
//
// Input: byte 0 (bit 0: flat form; bit 1: the file is key source text; bit
// 2: the validating button is A, else the start value that no press
// matches; bit 3: the element form's names take a prefix), bytes 1 and 2 the file's length (little-endian), the file, then
// per frame: a pointer byte pair (or, after a marker byte 255, two raw
// floats), two bytes of button states (2 bits each for A, B and the cross
// key, the rest idle) and one byte whose value 0 turns the GUI input off (1
// on again). Seeds: the disc's sample screens (the first in both forms, the
// form and the motion screens) in both encodings.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGInput.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzzwg.h"
#include "zu_singleton.h"
#include "zu_wgsample.h"

namespace {

constexpr const char* kFile = "fuzz/screen.cfgb";
constexpr const char* kElementName = "fuzz/screen";      // + ".cfgb"
constexpr const char* kFlatName = "fuzz/screen.cfg";     // + "b"
constexpr int32_t kFrames = 30;
constexpr size_t kMaxFile = 64u << 10;

constexpr uint8_t kFlat = 1;
constexpr uint8_t kSource = 2;
constexpr uint8_t kValidA = 4;

// Buttons the frames drive, two bits each.
constexpr int kDriven[] = {WGInput::WII_BUTTON_A, WGInput::WII_BUTTON_B, WGInput::WII_BUTTON_UP,
                           WGInput::WII_BUTTON_DOWN, WGInput::WII_BUTTON_LEFT, WGInput::WII_BUTTON_RIGHT,
                           WGInput::WII_BUTTON_1, WGInput::WII_BUTTON_2};


void frames(ZuFuzzBytes& in, WGScreen* screen)
{
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    for (int32_t f = 0; f < kFrames; ++f) {
        const uint8_t x = in.next();
        if (x == 255) {
            cursor->m_vPosition[0].x = in.bits();
            cursor->m_vPosition[0].y = in.bits();
        } else {
            cursor->m_vPosition[0].x = float(x);
            cursor->m_vPosition[0].y = float(in.next());
        }
        const uint32_t states = uint32_t(in.next()) | uint32_t(in.next()) << 8;
        for (int& s : input->m_aInputStates[0].m_aButtonStates) s = WGInput::BUTTON_IDLE;
        for (size_t b = 0; b < sizeof kDriven / sizeof kDriven[0]; ++b)
            input->m_aInputStates[0].m_aButtonStates[kDriven[b] - WGInput::kFirstButton] = int((states >> (2 * b)) & 3);
        const uint8_t gui = in.next();
        if (gui <= 1) manager->SetIsGUIInputEnabled(gui);
        manager->UpdateGUIInput();
        screen->Update();
        screen->Render();
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    ZuFuzzBytes in(data, size);
    const uint8_t mode = in.next();
    size_t length = size_t(in.next()) | size_t(in.next()) << 8;
    const size_t header = 3;
    if (size < header) return 0;
    if (length > size - header) length = size - header;
    if (length > kMaxFile) return 0;
    std::string file;
    if (mode & kSource)
        file = zu_fuzz_wgcompile(std::string(reinterpret_cast<const char*>(data + header), length));
    else
        file.assign(reinterpret_cast<const char*>(data + header), length);
    for (size_t i = 0; i < length; ++i) in.next();

    zu_filememory_directinstall(kFile, reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
    WGApp_RegisterWidgetClasses();
    wgSampleRegisterCallbacks();
    WGWidget::m_eValidButton = (mode & kValidA) ? WGInput::WII_BUTTON_A : static_cast<WGInput::eButtons>(95);
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();

    WGScreen* screen = nullptr;
    if (mode & kFlat) {
        screen = manager->CreateOneScreenFromCFG(kFlatName);
    } else {
        screen = new WGScreen();
        WGScreenDesc desc;
        desc.m_sName = "Fuzz";
        screen->Create(&desc);
        screen->AddWidgets(kElementName, (mode & 8) ? "P" : nullptr);
    }
    if (screen) {
        screen->Display();
        frames(in, screen);
        screen->Hide();
    }
    zu_fuzz_wgend(kFile);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The frames every seed carries: onto each button of the sample, A and
    // B pressed and held over them, GUI input off and on, a drag, and away.
    std::vector<uint8_t> drive;
    const uint8_t places[][2] = {{128, 240}, {68, 64}, {188, 64}, {190, 64}, {128, 100}, {180, 200},
                                 {190, 210}, {128, 244}, {68, 64}, {68, 64}, {120, 96}, {200, 200}};
    for (int32_t f = 0; f < kFrames; ++f) {
        const uint8_t* p = places[size_t(f) % (sizeof places / sizeof places[0])];
        drive.push_back(p[0]);
        drive.push_back(p[1]);
        const uint8_t a = uint8_t(f % 4);          // idle, pressed, held, released
        const uint8_t b = uint8_t((f / 2) % 4);
        drive.push_back(uint8_t(a | b << 2));
        drive.push_back(0);
        drive.push_back(f == 10 ? 0 : (f == 12 ? 1 : 2));
    }
    const struct {
        const char* source;
        uint8_t flat;
    } files[] = {{ZU_FUZZ_WGTEST "/WGTestScreen.cfgs", 0},
                 {ZU_FUZZ_WGTEST "/WGTestFlat.cfgs", kFlat},
                 {ZU_FUZZ_WGTEST "/WGTestForm.cfgs", 0},
                 {ZU_FUZZ_WGTEST "/WGTestMotion.cfgs", kFlat}};
    for (const auto& [source, flat] : files) {
        std::ifstream text(source, std::ios::binary);
        const std::string s((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        const std::string compiled = zu_fuzz_wgcompile(s);
        for (int32_t form = 0; form < 2; ++form) {
            const std::string& body = form ? s : compiled;
            if (body.empty() || body.size() > 0xFFFF) continue;
            std::vector<uint8_t> seed = {uint8_t(flat | (form ? kSource : 0) | kValidA), uint8_t(body.size() & 0xFF),
                                         uint8_t(body.size() >> 8)};
            seed.insert(seed.end(), body.begin(), body.end());
            seed.insert(seed.end(), drive.begin(), drive.end());
            seeds.push_back(seed);
        }
    }
}
