// qvsave: creates, dumps and checks the game's save file "velvra2" in a
// flash folder (the host's flash root: the file is home/velvra2.sav).
//
//   create  writes a save as the game does: slot 0 and slot 1 in use (a
//           name, a body, a custom session, a few workouts in the history
//           and the planner started with the disc's advised sets), slot 2
//           free; a file already there is replaced.
//   dump    prints the frame's sizes and every slot's fields, each record
//           read as the game reads it (a record that fails its checks is
//           printed with the field that failed).
//   check   reads the save as the game does, without changing it: exit code
//           0 when the frame and the three records are sound, 1 otherwise
//           (a missing file, a damaged frame, a content of another size or a
//           record that the game would reset), with one line per finding.
//
// The run is headless on the virtual clock; --date sets "now" (the dates
// that create writes), --disc the game's disc (its advised sets fill the
// planner's pools).
#include <cstdio>
#include <filesystem>
#include <string>
#include <cstring>
#include <vector>

#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "host/host.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_singleton.h"
#include "zu_toolargs.h"

namespace {

std::string narrow(const char16_t* text)
{
    std::string out;
    for (int i = 0; text[i] && i < kQVNameUnits; ++i) out += text[i] < 128 ? char(text[i]) : '?';
    return out;
}

std::string date(const WGDate& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.m_Time.year, d.m_Time.month + 1,
                  d.m_Time.day, d.m_Time.hour, d.m_Time.minute, d.m_Time.second);
    return text;
}

void setName(QVProfile& p, const char* name)
{
    int i = 0;
    for (; name[i] && i < kQVNameUnits - 1; ++i) p.m_wName[i] = char16_t(name[i]);
    for (; i < kQVNameUnits; ++i) p.m_wName[i] = 0;
}

// A player as the creation screens leave one, then a session and workouts.
void makePlayer(QVProfile& p, const char* name, int sex, int avatar, int age, int height, int weight, int sports,
                int workouts)
{
    p.Init();
    setName(p, name);
    p.m_iSex = sex;
    p.m_iAvatar = avatar;
    p.m_iAge = uint8_t(age);
    p.m_iHeight = uint8_t(height);
    p.m_iWeight = uint8_t(weight);
    p.m_iSports = uint8_t(sports);
    p.m_iGoal = QVProfile::CalculateGoal(height, weight, sports, age);
    p.SetLanguage(LANGUAGE_EN);
    p.SetIsUsed(1);
    QVCustomSession session;
    session.Init(p.GetCustomSessionCount());
    session.SetTitle("Morning");
    for (int id : {12, 13, 40, 41, 42}) session.m_aExercises[session.m_iExerciseCount++] = id;
    p.InsertCustomSession(session);
    for (int i = 0; i < workouts; ++i) {
        QVHistoryElement element;
        element.m_iDuration = uint8_t(20 + 5 * i);
        element.m_iCalories = 150 + 40 * i;
        element.m_aClasses[0] = 2;
        element.m_aClasses[1] = 2;
        element.m_aClasses[3] = 3;
        element.m_aClasses[4] = uint8_t(5 + i % 3);
        p.SaveFitnessHistory(element, i % 10);
    }
}

int create()
{
    QVProfileManager* manager = QVProfileManager::getinstance();
    manager->Init();
    makePlayer(manager->m_aProfiles[0], "Alice", 1, 0, 31, 168, 60, 3, 3);
    makePlayer(manager->m_aProfiles[1], "Bruno", 0, 2, 45, 181, 92, 1, 1);
    const int saved = manager->SaveProfiles();
    std::printf("qvsave: %s (error code %d)\n", saved ? "save written" : "the save was not written",
                manager->GetSaveErrorCode());
    return saved ? 0 : 1;
}

void dumpProfile(int slot, const QVProfile& p)
{
    std::printf("slot %d: %s\n", slot, p.m_bUsed ? "in use" : "free");
    std::printf("  name \"%s\", sex %d, avatar %d, goal %d, age %d, height %d, weight %d, clothes %d, sports %d\n",
                narrow(p.m_wName).c_str(), p.m_iSex, p.m_iAvatar, p.m_iGoal, p.m_iAge, p.m_iHeight, p.m_iWeight,
                p.m_iClothes, p.m_iSports);
    std::printf("  language %d, camera auto %d, chosen %d, position %d\n", int(p.m_eLanguage), p.m_bCameraAuto,
                p.m_bCameraPositionSet, p.m_iCameraPosition);
    std::printf("  custom sessions %d\n", p.m_iCustomSessionCount);
    for (int i = 0; i < p.m_iCustomSessionCount && i < kQVCustomSessions; ++i) {
        const QVCustomSession& s = p.m_aCustomSessions[i];
        std::printf("    %d: id %d, \"%s\", %d exercises:", i, s.m_iID, s.m_szTitle, s.m_iExerciseCount);
        for (int k = 0; k < s.m_iExerciseCount; ++k) std::printf(" %d", s.m_aExercises[k]);
        std::printf("\n");
    }
    std::printf("  history: start %d, count %d\n", p.m_iHistoryStart, p.m_iHistoryCount);
    for (int i = 0; i < p.GetHistoryCount(); ++i) {
        const QVHistoryElement* e = p.GetHistoryAt(i);
        std::printf("    %s: %d min, %d cal, advised %d, classes %d %d %d %d %d\n", date(e->m_oDate).c_str(),
                    e->m_iDuration, e->m_iCalories, e->m_bRecommended, e->m_aClasses[0], e->m_aClasses[1],
                    e->m_aClasses[2], e->m_aClasses[3], e->m_aClasses[4]);
    }
    std::printf("  created %s, planned %s, cycle %d, done %d, previous type %d\n", date(p.m_oCreationDate).c_str(),
                date(p.m_oPlanningDate).c_str(), p.m_iPlanningCycle, p.m_bTodayDone, p.m_iPreviousType);
    std::printf("  planned sets:");
    for (int i = 0; i < kQVPlannedSets; ++i) {
        const AdvisedExercise& a = p.m_aPlannedSets[i];
        std::printf(" [type %d, set %d: %d %d %d %d]", p.m_aPlannedTypes[i], a.m_uNumber, a.m_aExerciseIds[0],
                    a.m_aExerciseIds[1], a.m_aExerciseIds[2], a.m_aExerciseIds[3]);
    }
    std::printf("\n");
}

// Reads the save's content; prints why when there is none to read.
bool readContent(std::vector<uint8_t>* content)
{
    void* data = nullptr;
    int32_t size = 0;
    const int32_t r = zu_file::memorycardload(kQVSaveName, &data, &size);
    if (r != ZU_SAVE_DONE) {
        const char* why = r == ZU_SAVE_NONE      ? "no save (or not a SAVE frame)"
                          : r == ZU_SAVE_DAMAGED ? "the frame is damaged"
                                                 : "the flash could not be read";
        std::printf("qvsave: \"%s\": %s\n", kQVSaveName, why);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    content->assign(bytes, bytes + size);
    zu_mem_deallocdebug(data, "qvsave", __LINE__);
    std::printf("qvsave: \"%s\": frame of %d bytes, content of %d bytes\n", kQVSaveName,
                size + ZU_FILE_SAVEHEADER, size);
    if (size != QVSaveData::kSize) {
        std::printf("qvsave: the content is not %d bytes: the game replaces this save\n", QVSaveData::kSize);
        return false;
    }
    return true;
}

int dumpOrCheck(bool dump)
{
    std::vector<uint8_t> content;
    if (!readContent(&content)) return 1;
    int failures = 0;
    for (int slot = 0; slot < QVSaveData::kProfiles; ++slot) {
        QVProfile profile;
        const char* failed = QVSaveData::ReadProfile(content.data() + slot * kQVProfileRecordSize, profile);
        if (failed) {
            ++failures;
            std::printf("slot %d: field \"%s\" is not valid: the game resets this profile\n", slot, failed);
        } else if (dump) {
            dumpProfile(slot, profile);
        } else {
            std::printf("slot %d: sound (%s)\n", slot, profile.m_bUsed ? "in use" : "free");
        }
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "qvsave",
        "COMMAND FLASH_FOLDER",
        "Creates, dumps or checks the game's save file \"velvra2\" in FLASH_FOLDER (the flash root):\n"
        "  create  writes a save of two players and a free slot (replacing the file)\n"
        "  dump    prints every slot's fields\n"
        "  check   exit code 0 when the game would load every slot as it is, 1 otherwise",
        2,
        {{"--disc", "FOLDER", "the game's disc, whose advised sets fill the planner (default: none)"},
         {"--date", "YYYY-MM-DD[THH:MM[:SS]]", "now, in UTC (default 2011-01-01T12:00:00)"}}};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::string& command = args.arguments[0];
    const std::string& flash = args.arguments[1];
    if (command != "create" && command != "dump" && command != "check")
        zu_tool::toolrefuse(usage, "unknown command " + command);
    if (flash.empty()) zu_tool::toolrefuse(usage, "the flash folder is empty");
    const std::string* disc = args.option("--disc");
    const std::string* now = args.option("--date");

    std::error_code error;
    if (command == "create") std::filesystem::create_directories(flash, error);
    std::vector<std::string> hostArgs = {argv[0], "--flash-root=" + flash, "--clock=virtual", "--quiet"};
    if (disc) hostArgs.push_back("--disc-root=" + *disc);
    if (now) hostArgs.push_back("--date=" + *now);
    std::vector<const char*> hostArgv;
    for (const std::string& a : hostArgs) hostArgv.push_back(a.c_str());
    host::start(int(hostArgv.size()), hostArgv.data());
    QVGame_link();
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));

    int code;
    if (command == "create") code = create();
    else code = dumpOrCheck(command == "dump");

    // The singletons go; the driver's stop would end the program with 0
    // whatever the command found, so the tool ends on its own code.
    QVGame_reset();
    std::fflush(stdout);
    return code;
}
