// Widget controllers built from arbitrary controller keys of a flat screen
// file, then run: each input's key source text follows a fixed screen (two
// images, "Box" and "Bar", and the controller entry 3 at (100, 50, 10));
// the file is compiled, the screen built, and the controller runs 100 frames
// as each of the three run types (play once, loop, back and forth) before
// every screen is deleted. Keys the text repeats override the fixed ones.
//
// Input: byte 0 the frame length in milliseconds (0 to 255), byte 1 the game
// speed in tenths (the frame length is scaled by it), then the key source text of the controller's keys
// (Controller_3_...). Seeds: two segments on two widgets, a name matching no
// widget, counts past the keys present, and a negative time factor.
#include <cstdint>
#include <string>
#include <vector>

#include "WGImage.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidgetController.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzzwg.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kFile = "fuzz/controller.cfgb";
constexpr const char* kName = "fuzz/controller.cfg";  // + "b"
constexpr int32_t kFrames = 100;
constexpr size_t kMaxText = 64u << 10;

constexpr const char* kScreen =
    "SCREEN_NAME = FuzzController\n"
    "WIDGET_COUNT = 3\n"
    "Type_1 = Image\nName_1 = Box\nPosition_1 = 10,10,20\nDimension_1 = 20,20\n"
    "Type_2 = Image\nName_2 = Bar\nPosition_2 = 40,10,20\nDimension_2 = 60,8\n"
    "Type_3 = Controller\nName_3 = Mover\nPosition_3 = 100,50,10\n";

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > kMaxText) return 0;
    const float ms = float(data[0]);
    const float speed = float(data[1]) / 10.0f;
    const std::string text = std::string(kScreen) + std::string(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string file = zu_fuzz_wgcompile(text);
    if (file.empty()) return 0;

    zu_filememory_directinstall(kFile, reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    for (int32_t type = 0; type <= 2; ++type) {
        WGScreen* screen = manager->CreateOneScreenFromCFG(kName);
        if (!screen) break;
        for (int32_t i = 0; screen->m_pControllerList && i < screen->m_pControllerList->getnbcell(); ++i)
            if (WGWidgetController** c = (*screen->m_pControllerList)[i]) (*c)->m_iType = type;
        for (int32_t f = 0; f < kFrames; ++f) {
            zu_sys::forcetimer(ms * speed);  // the frame as the game speed scales it
            screen->Update();
            screen->Render();
        }
        manager->DeleteAllScreens();
    }
    zu_fuzz_wgend(kFile);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* texts[] = {
        // Two widgets, two segments each of position, size and colour.
        "Controller_3_WidgetCount = 2\nController_3_Type = 2\nController_3_TimeFactor = 0.5\n"
        "Controller_3_Name_1 = Box\nController_3_CubikCount_1 = 2\n"
        "Controller_3_1_Position_1 = 0,0,0,10,0,0,20,10,0,30,30,0\n"
        "Controller_3_1_Dimension_1 = 20,20,30,30,40,40,50,50\n"
        "Controller_3_1_Color_1 = 255,255,255,0,255,255,255,0,255,255,255,255,255,255,255,255\n"
        "Controller_3_1_Position_2 = 30,30,0,40,40,0,50,50,0,60,60,0\n"
        "Controller_3_1_Dimension_2 = 50,50,40,40,30,30,20,20\n"
        "Controller_3_1_Color_2 = 255,255,255,255,255,0,0,255,0,255,0,255,0,0,255,255\n"
        "Controller_3_Name_2 = Bar\nController_3_CubikCount_2 = 1\n"
        "Controller_3_2_Position_1 = -50,0,1,-25,0,1,25,0,1,50,0,1\n",
        // A name matching no widget, a widget named twice, no colour keys.
        "Controller_3_WidgetCount = 3\nController_3_TimeFactor = 2\n"
        "Controller_3_Name_1 = Nobody\nController_3_CubikCount_1 = 4\n"
        "Controller_3_Name_2 = Box\nController_3_CubikCount_2 = 1\n"
        "Controller_3_2_Position_1 = 0,0,0,0,0,0,0,0,0,5,5,5\n"
        "Controller_3_Name_3 = Box\nController_3_CubikCount_3 = 1\n"
        "Controller_3_3_Dimension_1 = 1,1,2,2,3,3,4,4\n",
        // Counts past the keys present; a negative time factor.
        "Controller_3_WidgetCount = 2000000000\nController_3_TimeFactor = -3.5\nController_3_Type = 1\n"
        "Controller_3_Name_1 = Bar\nController_3_CubikCount_1 = 2147483647\n"
        "Controller_3_1_Color_7 = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n",
    };
    const uint8_t frames[][2] = {{16, 10}, {100, 10}, {250, 40}};
    for (size_t t = 0; t < sizeof texts / sizeof texts[0]; ++t) {
        const std::string s = texts[t];
        std::vector<uint8_t> seed = {frames[t][0], frames[t][1]};
        seed.insert(seed.end(), s.begin(), s.end());
        seeds.push_back(seed);
    }
}
