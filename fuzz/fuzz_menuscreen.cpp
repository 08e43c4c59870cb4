// The menu screens built from arbitrary screen files. A menu scene (no
// level loaded) runs one menu state whose screen file (or the waves' or the
// popup's, which every menu screen adds) is the input's, installed as a
// memory file over the disc's; then 120 frames of pointer places and
// presses of A and B run the state, the GUI input pass, the screen's update
// (entry animations, waves, popup) and its drawing. A state still standing
// in for its screen (no menu screen yet) gives way to a bare menu screen
// that adds the same file, so that the file is read and driven either way.
// The game's exception, which ends a run through the framework's dispatch,
// ends the input; anything else must come back.
//
// Input: byte 0 picks the screen (the rows below), bytes 1 and 2 the file's
// length (little-endian), the file (a compiled key file of the element
// form), then per frame the pointer's x and y (GUI units) and one byte of
// button states (2 bits each for A and B: idle, pressed, held, released).
// Seeds: each row's file from the disc the build authors, with frames that
// point at the screen's corners and centre and press A and B; the run's
// file also without one of its widgets.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVException.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuScreen.h"
#include "QVMenuStateMemory.h"
#include "QVDiscNames.h"
#include "QVStateFactory.h"
#include "QVWorkoutStateRun.h"
#include "WGFramework.h"
#include "WGScreenManager.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzmenu.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kFrames = 120;
constexpr size_t kMaxFile = 64u << 10;

// A screen file and the state that reads it: a registered name, "" for the
// save screen, "*Run" for the exercise run, null for a bare menu screen (the
// waves' and the popup's files come with every menu screen).
struct FuzzMenuScreenRow {
    const char* file;
    const char* state;
};
constexpr FuzzMenuScreenRow kRows[] = {
    {QVDisc::kScreenCommon, nullptr},
    {QVDisc::kScreenPopup, nullptr},
    {QVDisc::kScreenMemory, ""},
    {QVDisc::kScreenWelcome, "WelcomeScreen"},
    {QVDisc::kScreenWelcomeChoice, "WelcomeChoice"},
    {QVDisc::kScreenBeginChoice, "BeginChoice"},
    {QVDisc::kScreenProfileManager, "ProfileManager"},
    {QVDisc::kScreenSelectProfile, "SelectProfile"},
    {QVDisc::kScreenProfileCard, "SelectProfile"},
    {QVDisc::kScreenSummary, "Summary"},
    {QVDisc::kScreenSetName, "SetName"},
    {QVDisc::kScreenSetAge, "SetAge"},
    {QVDisc::kScreenSetIMC, "SetIMC"},
    {QVDisc::kScreenSports, "Sports"},
    {QVDisc::kScreenSuggestion, "Suggestion"},
    {QVDisc::kScreenChooseAvatar, "ChooseAvatar"},
    {QVDisc::kScreenChooseClothes, "ChooseClothes"},
    {QVDisc::kScreenOptions, "Options"},
    {QVDisc::kScreenOptionLanguage, "OptionLanguage"},
    {QVDisc::kScreenOptionCamera, "OptionCamera"},
    {QVDisc::kScreenOptionButton, "OptionButton"},
    {QVDisc::kScreenCredits, "Credits"},
    {QVDisc::kScreenAdvice, "Advice"},
    {QVDisc::kScreenChooseWorkout, "ChooseWorkout"},
    {QVDisc::kScreenChooseExercise, "ChooseExercise"},
    {QVDisc::kScreenChooseRoom, "ChooseRoom"},
    {QVDisc::kScreenChooseChore, "ChooseChore"},
    {QVDisc::kScreenSessionList, "SessionList"},
    {QVDisc::kScreenExercicesList, "ExercisesList"},
    {QVDisc::kScreenSetCustomSessionName, "SetCustomSessionName"},
    {QVDisc::kScreenHistory, "History"},
    {QVDisc::kScreenNutrition, "Nutrition"},
    {QVDisc::kScreenMusicRoom, "MusicRoom"},
    // The exercise run's display (the workout's run state, here without its
    // workout): a file that lacks a widget the run drives ends the input
    // with the game's exception naming it.
    {QVDisc::kScreenWorkoutRun, "*Run"},
};
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

// A bare menu state: the waves, the file, the popup.
class FuzzMenuScreenState : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;
    explicit FuzzMenuScreenState(const char* file) : m_pFile(file) {}
    void InitState() override
    {
        QVMenuScreenDesc desc("FuzzMenuScreen", 1);
        Create(&desc);
    }
    int32_t CreateButtons() override { return AddWidgets(m_pFile); }
    const char* m_pFile;
};

// The row's state, or a bare menu screen where the state is no menu screen.
QVState* fuzzMenuScreenState(const FuzzMenuScreenRow& row)
{
    QVState* state = nullptr;
    if (row.state && std::string(row.state) == "*Run") return new QVWorkoutStateRun();
    if (row.state && !row.state[0]) {
        auto* memory = new QVMenuStateMemory();
        memory->m_iMode = 1;
        state = memory;
    } else if (row.state) {
        state = zu_singleton<QVStateFactory>::getinstance()->GetState(row.state);
    }
    if (state && dynamic_cast<QVMenuScreen*>(state)) return state;
    delete state;
    return new FuzzMenuScreenState(row.file);
}

void fuzzMenuScreenSetup()
{
    QVGame_link();
    zu_fuzz_ownroot(host::kFlashRoot);
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    zu_sys::forcetimer(16.0f);
}

void fuzzMenuScreenEnd(const std::string& file)
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    zu_filememory_uninstall(file.c_str());
    QVGame_reset();
    WGFramework_reset();
    zu_singleton_deleteall();
    zu_file_reset();
    zu_sys::forcetimer(0.0f);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    constexpr size_t header = 3;
    if (size < header) return 0;
    ZuFuzzBytes in(data, size);
    const FuzzMenuScreenRow& row = kRows[in.next() % kRowCount];
    size_t length = size_t(in.next()) | size_t(in.next()) << 8;
    if (length > size - header) length = size - header;
    if (length > kMaxFile) return 0;
    for (size_t i = 0; i < length; ++i) in.next();

    fuzzMenuScreenSetup();
    const std::string file = std::string(row.file) + ".cfgb";
    zu_filememory_directinstall(file.c_str(), data + header, int32_t(length));
    zu_fuzz_menuregister();
    auto* menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    try {
        menu->ChangeState(fuzzMenuScreenState(row));
        zu_fuzz_menuframes(in, menu, kFrames);
    } catch (const QVException&) {
        // The run would end here.
    }
    delete menu;
    fuzzMenuScreenEnd(file);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Frames over the screen: the corners, the centre, the bottom row of
    // buttons; A pressed and released, B now and then.
    const uint8_t places[][2] = {{128, 128}, {10, 10}, {246, 10}, {128, 230}, {30, 228}, {220, 228},
                                 {128, 90},  {128, 150}, {60, 100}, {190, 170}};
    std::vector<uint8_t> drive;
    for (int32_t f = 0; f < kFrames; ++f) {
        const uint8_t* p = places[size_t(f / 6) % (sizeof places / sizeof places[0])];
        drive.push_back(p[0]);
        drive.push_back(p[1]);
        const uint8_t a = uint8_t(f % 6 < 4 ? f % 6 : 0);  // idle, pressed, held, released
        const uint8_t b = uint8_t(f % 30 == 29 ? 1 : 0);
        drive.push_back(uint8_t(a | b << 2));
    }
    for (size_t r = 0; r < kRowCount; ++r) {
        std::ifstream in(std::string(ZU_DISC_DIR) + "/" + kRows[r].file + ".cfgb", std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.empty() || file.size() > kMaxFile) continue;
        std::vector<uint8_t> seed = {uint8_t(r), uint8_t(file.size() & 0xFF), uint8_t(file.size() >> 8)};
        seed.insert(seed.end(), file.begin(), file.end());
        seed.insert(seed.end(), drive.begin(), drive.end());
        seeds.push_back(seed);
        // The run's file with its "ProgressBar" renamed.
        if (std::string(kRows[r].file) != QVDisc::kScreenWorkoutRun) continue;
        const std::string name = std::string("ProgressBar") + '\0';
        const size_t at = file.find(name);
        if (at == std::string::npos) continue;
        seed[3 + at + name.size() - 2] = '~';
        seeds.push_back(seed);
    }
}
