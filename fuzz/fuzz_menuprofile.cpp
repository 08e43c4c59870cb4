// The profile screens over saves from arbitrary bytes. The save file is the
// input's, read by the game's profile manager as at power-on (a record that
// fails its checks is reset, a file of another size replaced); one of the
// four slots (the guest's among them) becomes the current profile and its
// fields the cookies, as the menus hand them from screen to screen. Then a
// menu scene (no level loaded) runs, in turn, the screens that show a
// profile: the cards, the summary, the face and the outfit, the custom
// sessions' list, editor and naming, the history calendar, the nutrition
// advice and the day's advice from the plan; each for 30 frames of pointer
// places and presses of A and B. A state a callback queues runs in its
// place. The game's exception, which ends a run through the framework's
// dispatch, ends the input; anything else must come back, and no screen may
// read past a table.
//
// Input: byte 0 picks the slot (0 to 3), byte 1 is the edited session
// (signed, as the cookie "SessionEdited"), bytes 2 and 3 the save's length
// (little-endian), the save, then per frame the pointer's x and y (GUI
// units) and one byte of button states (2 bits each for A and B: idle,
// pressed, held, released). Seeds: saves with no profile (the guest) and with
// two players (sessions, workouts, the plan started), a session edited and
// one past the list.
#include <cstdint>
#include <string>
#include <vector>

#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVException.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "QVStateFactory.h"
#include "WGFramework.h"
#include "WGScreenManager.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_fuzzmenu.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kFramesPerScreen = 30;
constexpr size_t kHeader = 4;

// The screens that show the profile, by registered name, in the order run.
constexpr const char* kScreens[] = {"SelectProfile", "Summary",       "ChooseAvatar",         "ChooseClothes",
                                    "SessionList",   "ExercisesList", "SetCustomSessionName", "History",
                                    "Nutrition",     "Advice",        "ChooseExercise"};

void fuzzMenuProfileSetup()
{
    QVGame_link();
    zu_fuzz_ownroot(host::kFlashRoot);
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    zu_driver_reset();
    zu_sys::forcetimer(16.0f);
}

void fuzzMenuProfileEnd()
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    QVGame_reset();
    WGFramework_reset();
    zu_singleton_deleteall();
    zu_file_reset();
    zu_driver_reset();
    zu_sys::forcetimer(0.0f);
}

// The slot's profile made current and handed to the cookies, as the menus
// do before the screens that show it.
void fuzzMenuProfileCookies(int32_t slot, int32_t sessionEdited)
{
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(slot);
    if (QVProfile* profile = profiles->GetCurrentProfile()) profile->SaveToCookie();
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("SessionEdited", sessionEdited);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < kHeader) return 0;
    ZuFuzzBytes in(data, size);
    const int32_t slot = in.next() % 4;
    const int32_t sessionEdited = int8_t(in.next());
    size_t length = size_t(in.next()) | size_t(in.next()) << 8;
    if (length > size - kHeader) length = size - kHeader;
    for (size_t i = 0; i < length; ++i) in.next();

    fuzzMenuProfileSetup();
    if (length > 0) zu_file_memorycardsave(kQVSaveName, data + kHeader, int32_t(length), 0);
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->Init();
    profiles->LoadProfiles();
    zu_singleton<QVExerciseManager>::getinstance()->LoadExercises();
    zu_fuzz_menuregister();
    auto* menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    try {
        for (const char* name : kScreens) {
            fuzzMenuProfileCookies(slot, sessionEdited);
            QVState* state = zu_singleton<QVStateFactory>::getinstance()->GetState(name);
            if (!state) continue;
            menu->ChangeState(state);
            zu_fuzz_menuframes(in, menu, kFramesPerScreen);
        }
    } catch (const QVException&) {
        // The run would end here.
    }
    delete menu;
    fuzzMenuProfileEnd();
    return 0;
}

namespace {

std::vector<uint8_t> fuzzMenuProfileRecords(QVProfileManager* m)
{
    std::vector<uint8_t> out(size_t(QVSaveData::kSize));
    for (int slot = 0; slot < QVSaveData::kProfiles; ++slot)
        QVSaveData::WriteProfile(m->m_aProfiles[slot], out.data() + slot * kQVProfileRecordSize);
    return out;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The seeds' dates come from the virtual clock: the same bytes on every
    // run.
    host::Config c = host::config();
    c.virtualClock = true;
    c.quiet = true;
    host::setConfig(c);
    fuzzMenuProfileSetup();
    QVProfileManager* m = QVProfileManager::getinstance();
    m->Init();
    const std::vector<uint8_t> empty = fuzzMenuProfileRecords(m);
    // Two players: a name, sessions, workouts, the plan started.
    for (int slot = 0; slot < 2; ++slot) {
        QVProfile& p = m->m_aProfiles[slot];
        p.m_wName[0] = char16_t('A' + slot);
        p.m_wName[1] = u'N';
        p.m_iSex = slot;
        p.m_iAvatar = 2 - slot;
        p.m_iAge = uint8_t(28 + 20 * slot);
        p.m_iHeight = uint8_t(160 + 15 * slot);
        p.m_iWeight = uint8_t(55 + 20 * slot);
        p.m_iClothes = uint8_t(1 + 2 * slot);
        p.m_iGoal = slot;
        p.SetIsUsed(1);
        for (int s = 0; s < 1 + 5 * slot; ++s) {
            QVCustomSession session;
            session.Init(s);
            session.SetTitle(s % 2 ? "Legs" : "ARMS");
            for (int id : {3, 4, 5, 20, 21}) session.m_aExercises[session.m_iExerciseCount++] = id + s;
            p.InsertCustomSession(session);
        }
        for (int w = 0; w < 3 + 9 * slot; ++w) {
            QVHistoryElement e;
            e.m_iDuration = uint8_t(15 + w);
            e.m_iCalories = 90 * w;
            e.m_aClasses[4] = uint8_t(1 + w % 8);
            p.SaveFitnessHistory(e, w * 2);
        }
    }
    const std::vector<uint8_t> players = fuzzMenuProfileRecords(m);
    fuzzMenuProfileEnd();

    // Frames over the screen: the corners, the centre, the bottom row of
    // buttons, the cards and lists; A pressed and released, B now and then.
    const uint8_t places[][2] = {{128, 128}, {40, 110}, {128, 110}, {210, 110}, {30, 228},
                                 {220, 228}, {128, 60}, {128, 150}, {60, 80},   {190, 170}};
    const int32_t screens = int32_t(sizeof kScreens / sizeof kScreens[0]);
    std::vector<uint8_t> drive;
    for (int32_t f = 0; f < kFramesPerScreen * screens; ++f) {
        const uint8_t* p = places[size_t(f / 5) % (sizeof places / sizeof places[0])];
        drive.push_back(p[0]);
        drive.push_back(p[1]);
        const uint8_t a = uint8_t(f % 5 < 4 ? f % 5 : 0);  // idle, pressed, held, released
        const uint8_t b = uint8_t(f % 40 == 39 ? 1 : 0);
        drive.push_back(uint8_t(a | b << 2));
    }
    const struct {
        const std::vector<uint8_t>* save;
        uint8_t slot;
        int8_t edited;
    } rows[] = {{&empty, 3, -1}, {&players, 0, 0}, {&players, 1, 9}};
    for (const auto& r : rows) {
        std::vector<uint8_t> seed = {r.slot, uint8_t(r.edited), uint8_t(r.save->size() & 0xFF),
                                     uint8_t(r.save->size() >> 8)};
        seed.insert(seed.end(), r.save->begin(), r.save->end());
        seed.insert(seed.end(), drive.begin(), drive.end());
        seeds.push_back(seed);
    }
}
