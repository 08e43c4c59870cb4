// The profile manager and the save file "velvra2": the record's bytes at
// their offsets inside the save frame, a full round trip, the flash's
// statuses as error codes, a damaged file kept raw and replaced, records that
// fail their checks, and the whole road from the creation screens' values to
// a second run that loads what the first saved.
#include <cstring>
#include <string>
#include <vector>

#include "QVException.h"
#include "QVSessionManager.h"
#include "qvprofile_rig.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr size_t kQVSaveTestFrame = ZU_FILE_SAVEHEADER;  // the content's place in the file

class QVSaveTest : public QVProfileRig {
protected:
    // Equal records; the first difference is printed.
    static bool SameRecord(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "records differ at byte " << i << ": " << int(a[i]) << " and " << int(b[i]);
                return false;
            }
        return a.size() == b.size();
    }

    static QVProfileManager* Manager() { return QVProfileManager::getinstance(); }

    // A fresh manager, as the next run of the game makes it.
    static QVProfileManager* NextRun()
    {
        QVProfileManager::deleteinstance();
        QVProfileManager* m = QVProfileManager::getinstance();
        m->Init();
        return m;
    }

    // A player in every field, as the game fills one.
    static void Fill(QVProfile& p, const char16_t* name, int seed)
    {
        p.Init();
        for (int i = 0; i < kQVNameUnits; ++i) p.m_wName[i] = 0;
        for (int i = 0; name[i] && i < kQVNameUnits - 1; ++i) p.m_wName[i] = name[i];
        p.m_iSex = seed % 2;
        p.m_iAvatar = seed % 3;
        p.m_iAge = uint8_t(30 + seed);
        p.m_iHeight = uint8_t(160 + seed);
        p.m_iWeight = uint8_t(55 + seed);
        p.m_iClothes = uint8_t(2 + seed % 3);
        p.m_iSports = uint8_t(seed % 6);
        p.m_iGoal = QVProfile::CalculateGoal(p.m_iHeight, p.m_iWeight, p.m_iSports, p.m_iAge);
        p.SetLanguage(eLanguage(seed % 11));
        p.m_bCameraAuto = 1;
        p.SetCameraPosition(seed % 9);
        p.SetIsUsed(1);
        for (int s = 0; s < 2 + seed % 3; ++s) {
            QVCustomSession session;
            session.Init(s);
            session.SetTitle(("Session " + std::to_string(s)).c_str());
            for (int k = 0; k < 3 + s; ++k) session.m_aExercises[session.m_iExerciseCount++] = 10 + k + s;
            p.InsertCustomSession(session);
        }
        for (int w = 0; w < 5 + seed; ++w) {
            QVHistoryElement e;
            e.m_iDuration = uint8_t(20 + w);
            e.m_iCalories = 100 * w + seed;
            e.m_aClasses[0] = uint8_t(w % 4);
            e.m_aClasses[3] = uint8_t(w % 5);
            e.m_aClasses[4] = uint8_t(1 + w % 8);
            p.SaveFitnessHistory(e, w % 10);
        }
    }

    static std::vector<uint8_t> Content(QVProfileManager* m)
    {
        std::vector<uint8_t> out;
        for (int slot = 0; slot < 3; ++slot) {
            const std::vector<uint8_t> r = Record(m->m_aProfiles[slot]);
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    }

    // Stores content in a save frame as the game writes it.
    static void StoreContent(const std::vector<uint8_t>& content)
    {
        ASSERT_EQ(zu_file::memorycardsave(kQVSaveName, content.data(), int32_t(content.size()), 0), ZU_SAVE_DONE);
    }
};

TEST_F(QVSaveTest, TheRecordsLieAtTheirOffsetsInTheFrame)
{
    QVProfileManager* m = Manager();
    m->Init();
    QVProfile& p = m->m_aProfiles[1];
    Fill(p, u"Zo\u00e9", 1);
    ASSERT_EQ(m->SaveProfiles(), 1);
    const std::vector<uint8_t> file = FlashFile("velvra2.sav");
    ASSERT_EQ(file.size(), 49004u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SAVE");
    EXPECT_EQ(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24, 48984);  // unpacked size
    EXPECT_EQ(file[12] | file[13] << 8 | file[14] << 16 | file[15] << 24, 0);    // method 0
    EXPECT_EQ(file[16] | file[17] << 8 | file[18] << 16 | file[19] << 24, 48984);

    const size_t r = kQVSaveTestFrame + 16328;  // slot 1
    EXPECT_EQ(Be32(file, r + 0), 1u);           // used
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + long(r + 4), file.begin() + long(r + 12)),
              (std::vector<uint8_t>{0, 'Z', 0, 'o', 0, 0xE9, 0, 0}));
    EXPECT_EQ(Be32(file, r + 24), 1u);    // sex
    EXPECT_EQ(Be32(file, r + 28), 1u);    // avatar
    EXPECT_EQ(Be32(file, r + 32), uint32_t(p.m_iGoal));
    EXPECT_EQ(file[r + 36], 31);          // age
    EXPECT_EQ(file[r + 37], 161);         // height
    EXPECT_EQ(file[r + 38], 56);          // weight
    EXPECT_EQ(file[r + 39], 3);           // clothes
    EXPECT_EQ(Be32(file, r + 40), 1u);    // language
    EXPECT_EQ(Be32(file, r + 44), 1u);    // automatic camera
    EXPECT_EQ(Be32(file, r + 48), 1u);    // camera chosen
    EXPECT_EQ(Be32(file, r + 52), 1u);    // camera position
    EXPECT_EQ(file[r + 56], 1);           // sports
    EXPECT_EQ(file[r + 57] | file[r + 58] | file[r + 59], 0);
    // Custom session 1: id, count, title, ids.
    const size_t s1 = r + 60 + 272;
    EXPECT_EQ(Be32(file, s1 + 0), 1u);
    EXPECT_EQ(Be32(file, s1 + 4), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[s1 + 8])), "Session 1");
    EXPECT_EQ(Be32(file, s1 + 72), 11u);
    EXPECT_EQ(Be32(file, s1 + 72 + 12), 14u);
    EXPECT_EQ(Be32(file, r + 60 + 3 * 272), 0xFFFFFFFFu);  // a session never given an id
    EXPECT_EQ(file[r + 2780], 3);                          // three sessions
    // History element 5 (in order from slot 0): flag, date, minutes, calories, classes.
    const size_t h5 = r + 2784 + 5 * 64;
    EXPECT_EQ(file[h5], 0);
    EXPECT_EQ(Be32(file, h5 + 4), 0u);  // the date's type word
    EXPECT_EQ(Be32(file, h5 + 4 + 4 + 3 * 4), 14u);    // day
    EXPECT_EQ(Be32(file, h5 + 4 + 4 + 4 * 4), 2u);     // month (March)
    EXPECT_EQ(Be32(file, h5 + 4 + 4 + 5 * 4), 2011u);  // year
    EXPECT_EQ(file[h5 + 48], 25);
    EXPECT_EQ(Be32(file, h5 + 52), 501u);
    EXPECT_EQ((std::vector<uint8_t>(file.begin() + long(h5 + 56), file.begin() + long(h5 + 64))),
              (std::vector<uint8_t>{1, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(file[r + 15584], 0);  // ring start
    EXPECT_EQ(file[r + 15585], 6);  // ring count
    EXPECT_EQ(Be32(file, r + 15588 + 4 + 5 * 4), 2011u);  // creation year
    EXPECT_EQ(Be32(file, r + 15632 + 4 + 3 * 4), 14u);   // planning day
    EXPECT_EQ(Be32(file, r + 15676), uint32_t(p.m_iPlanningCycle));
    EXPECT_EQ(Be32(file, r + 15680), uint32_t(p.m_bTodayDone));
    EXPECT_EQ(Be32(file, r + 15684), uint32_t(p.m_iPreviousType));
    EXPECT_EQ(Be32(file, r + 15688), 0u);  // the type pool's type word
    EXPECT_EQ(Be32(file, r + 15688 + 4), 9u);
    EXPECT_EQ(Be32(file, r + 15688 + 8), uint32_t(p.m_oTypePool.GetCount()));
    EXPECT_EQ(Be32(file, r + 15688 + 12), p.m_oTypePool.m_uMask);
    const QVIntSet& pool32 = p.m_aSetPools[32];  // type 10, level 2
    EXPECT_EQ(Be32(file, r + 15704 + 32 * 16 + 4), uint32_t(pool32.GetSize()));
    EXPECT_EQ(Be32(file, r + 15704 + 32 * 16 + 12), pool32.m_uMask);
    const AdvisedExercise& set3 = p.m_aPlannedSets[3];
    EXPECT_EQ(file[r + 16232 + 3 * 20], set3.m_uNumber);
    EXPECT_EQ(Be32(file, r + 16232 + 3 * 20 + 4 + 3 * 4), uint32_t(set3.m_aExerciseIds[3]));
    EXPECT_EQ(Be32(file, r + 16312 + 3 * 4), uint32_t(p.m_aPlannedTypes[3]));
    // Slot 2 follows, free; the content ends there.
    EXPECT_EQ(Be32(file, kQVSaveTestFrame + 2 * 16328), 0u);
    EXPECT_EQ(Be32(file, kQVSaveTestFrame + 2 * 16328 + 24), 1u);  // Init's sex
}

TEST_F(QVSaveTest, ARoundTripGivesTheSameRecords)
{
    QVProfileManager* m = Manager();
    m->Init();
    Fill(m->m_aProfiles[0], u"Anna", 0);
    Fill(m->m_aProfiles[2], u"Carl", 4);
    m->m_aProfiles[2].m_aHistory[150].m_iCalories = 77;  // outside the ring: kept
    ASSERT_EQ(m->SaveProfiles(), 1);
    EXPECT_EQ(m->GetSaveErrorCode(), 0);
    const std::vector<uint8_t> saved = Content(m);

    QVProfileManager* next = NextRun();
    Fill(next->m_aProfiles[3], u"Guest", 2);
    next->m_iSaveError = 2;
    const std::vector<uint8_t> guest = Record(next->m_aProfiles[3]);
    ASSERT_EQ(next->LoadProfiles(), 1);
    EXPECT_EQ(Content(next), saved);
    EXPECT_EQ(Record(next->m_aProfiles[3]), guest);  // the guest is left alone
    EXPECT_EQ(next->GetSaveErrorCode(), 2);          // and so is the code
    EXPECT_EQ(ConsoleLines("QVProfileManager"), 0);
    EXPECT_TRUE(FlashFile("velvra2d.sav").empty());

    // The current slot: in range only; GetProfile throws outside.
    EXPECT_EQ(next->SetCurrentProfile(2), 1);
    EXPECT_EQ(next->GetCurrentProfile(), &next->m_aProfiles[2]);
    EXPECT_EQ(next->SetCurrentProfile(4), 0);
    EXPECT_EQ(next->GetCurrentProfileIndex(), 2);
    EXPECT_THROW(next->GetProfile(4), QVException);
    EXPECT_EQ(next->GetProfile(3), &next->m_aProfiles[3]);
}

TEST_F(QVSaveTest, FilesOfAnotherSizeAreKeptAndReplaced)
{
    for (int32_t size : {48983, 48985}) {
        SCOPED_TRACE(size);
        host::flashDelete(host::FlashDir::kHome, "velvra2d.sav");
        std::vector<uint8_t> content(size_t(size), 0x5A);
        StoreContent(content);
        const std::vector<uint8_t> stored = FlashFile("velvra2.sav");
        QVProfileManager* m = NextRun();
        EXPECT_EQ(m->LoadProfiles(), 1);
        EXPECT_EQ(m->GetSaveErrorCode(), 0);
        EXPECT_EQ(FlashFile("velvra2d.sav"), stored);  // kept raw
        // A new file of three empty profiles.
        void* data = nullptr;
        int32_t n = 0;
        ASSERT_EQ(zu_file::memorycardload(kQVSaveName, &data, &n), ZU_SAVE_DONE);
        ASSERT_EQ(n, 48984);
        QVProfile empty;
        empty.Init();
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(data) + slot * 16328, Record(empty).data(), 16328), 0);
            EXPECT_EQ(m->m_aProfiles[slot].GetIsUsed(), 0);
        }
        zu_mem_deallocdebug(data, "test", __LINE__);
    }
}

TEST_F(QVSaveTest, ADamagedByteIsKeptAndAFreshSaveWritten)
{
    QVProfileManager* m = Manager();
    m->Init();
    Fill(m->m_aProfiles[1], u"Dora", 2);
    ASSERT_EQ(m->SaveProfiles(), 1);
    std::vector<uint8_t> file = FlashFile("velvra2.sav");
    file[kQVSaveTestFrame + 16328 + 36] ^= 0x40;  // the age of slot 1
    WriteFlashFile("velvra2.sav", file);

    QVProfileManager* next = NextRun();
    EXPECT_EQ(next->LoadProfiles(), 1);
    EXPECT_EQ(next->GetSaveErrorCode(), 0);
    EXPECT_EQ(FlashFile("velvra2d.sav"), file);
    EXPECT_EQ(next->m_aProfiles[1].GetIsUsed(), 0);
    EXPECT_EQ(ConsoleLines("kept as \"velvra2d\""), 1);
    // The new file loads as three free slots.
    QVProfileManager* third = NextRun();
    EXPECT_EQ(third->LoadProfiles(), 1);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(third->m_aProfiles[slot].GetIsUsed(), 0);

    // A copy that can not be written: the damaged file stays, nothing new.
    WriteFlashFile("velvra2.sav", file);
    host::flashDelete(host::FlashDir::kHome, "velvra2d.sav");
    host::flashSetCapacity(host::flashUsedBlocks(), 64);
    QVProfileManager* fourth = NextRun();
    EXPECT_EQ(fourth->LoadProfiles(), 0);
    EXPECT_EQ(fourth->GetSaveErrorCode(), 1);
    EXPECT_EQ(FlashFile("velvra2.sav"), file);
    EXPECT_TRUE(FlashFile("velvra2d.sav").empty());
}

TEST_F(QVSaveTest, FlashStatusesGiveTheErrorCodes)
{
    const struct {
        const char* what;
        uint32_t blocks, entries;    // the flash's capacity
        host::FlashOp op;
        int32_t result;              // injected on every call of op (0: none)
        int code;
    } rows[] = {
        {"no free blocks", 1, 64, host::FlashOp::kCount, 0, 1},
        {"no free files", 2048, 1, host::FlashOp::kCount, 0, 2},
        {"authentication failure", 2048, 64, host::FlashOp::kOpen, host::kFlashAuthentication, 3},
        {"uncorrectable data", 2048, 64, host::FlashOp::kOpen, host::kFlashEccCrit, 3},
        {"another flash error", 2048, 64, host::FlashOp::kOpen, host::kFlashAccess, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        host::flashDelete(host::FlashDir::kHome, "velvra2.sav");
        host::flashDelete(host::FlashDir::kHome, "banner.bin");
        QVProfileManager* m = NextRun();
        Fill(m->m_aProfiles[0], u"Eve", 1);
        host::flashSetCapacity(r.blocks, r.entries);
        if (r.result) host::flashInject(r.op, r.result, true);
        // The save fails with the code; a refused write with no known status
        // answers 0 all the same.
        EXPECT_EQ(m->SaveProfiles(), 0);
        EXPECT_EQ(m->GetSaveErrorCode(), r.code);
        EXPECT_TRUE(FlashFile("velvra2.sav").empty());
        // The load of a missing file writes a new one, which fails alike
        // (the damaged-data statuses stop it at the banner's check).
        m->m_iSaveError = 0;
        const int loaded = m->LoadProfiles();
        EXPECT_EQ(m->GetSaveErrorCode(), r.code);
        EXPECT_EQ(loaded, r.code == 3 ? 1 : 0);
        EXPECT_EQ(m->m_aProfiles[0].GetIsUsed(), 0);
        host::flashClearFaults();
        host::flashSetCapacity(host::kFlashDefaultBlocks, host::kFlashDefaultEntries);
    }
    // With room again, the save goes through and clears the code.
    QVProfileManager* m = Manager();
    m->m_iSaveError = 3;
    EXPECT_EQ(m->SaveProfiles(), 1);
    EXPECT_EQ(m->GetSaveErrorCode(), 0);
}

TEST_F(QVSaveTest, CraftedRecordsResetOnlyTheirSlot)
{
    QVProfileManager* m = Manager();
    m->Init();
    Fill(m->m_aProfiles[0], u"Ada", 0);
    Fill(m->m_aProfiles[1], u"Ben", 1);
    Fill(m->m_aProfiles[2], u"Cy", 2);
    const std::vector<uint8_t> good = Content(m);
    QVProfile fresh;
    fresh.Init();
    const std::vector<uint8_t> reset = Record(fresh);

    auto be32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
    };
    const size_t h0 = 2784;  // the first history element (in the ring)
    // Width 4 or 1: that value big-endian; 0: the whole text at "at" (10
    // units or 64 bytes) filled without a terminator.
    const struct {
        const char* field;
        size_t at;
        uint32_t value;
        int width;
    } rows[] = {
        {"used flag", 0, 2, 4},
        {"name", 4, 0x41, 0},
        {"sex", 24, 2, 4},
        {"avatar", 28, 3, 4},
        {"goal", 32, 0xFFFFFFFF, 4},
        {"language", 40, 11, 4},
        {"automatic camera flag", 44, 2, 4},
        {"camera position", 52, 9, 4},
        {"custom session", 60 + 4, 51, 4},                  // exercise count
        {"custom session", 60, 0xFFFFFFFE, 4},              // id -2
        {"custom session", 60 + 72, 151, 4},                // an id past the catalogue
        {"custom session", 60 + 72, 0, 4},                  // id 0
        {"custom session", 60 + 8, 'x', 0},                 // the title
        {"custom session count", 2780, 11, 1},
        {"history recommended flag", h0, 2, 1},
        {"history date", h0 + 4 + 4 + 4 * 4, 12, 4},        // month 12
        {"history date", h0 + 4 + 4 + 3 * 4, 31, 4},        // 31 March is a Thursday, not a Monday
        {"history calories", h0 + 52, 0x80000000, 4},
        {"history result classes", h0 + 56 + 2, 1, 1},
        {"history result classes", h0 + 56 + 4, 9, 1},
        {"history ring start", 15584, 200, 1},
        {"history ring count", 15585, 201, 1},
        {"creation date", 15588 + 4 + 5 * 4, 2100, 4},
        {"planning date", 15632 + 4 + 2 * 4, 24, 4},
        {"planning cycle", 15676, 4, 4},
        {"today's advice flag", 15680, 2, 4},
        {"previous advised type", 15684, 11, 4},
        {"previous advised type", 15684, 0xFFFFFFFE, 4},
        {"type pool", 15688 + 4, 65, 4},                    // size
        {"type pool", 15688 + 8, 0x7FFFFFFF, 4},            // a count unlike the mask's
        {"set pools", 15704 + 16 * 5 + 12, 0x80000000, 4},  // a member at or above the size
        {"planned set exercise ids", 16232 + 4, 151, 4},
        {"planned types", 16312 + 8, 11, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " at " + std::to_string(r.at));
        std::vector<uint8_t> content = good;
        const size_t at = 16328 + r.at;  // slot 1
        if (r.width == 4) be32(content, at, r.value);
        else if (r.width == 1) content[at] = uint8_t(r.value);
        else if (r.at == 4)
            for (size_t u = 0; u < 10; ++u) content[at + 2 * u] = 0, content[at + 2 * u + 1] = uint8_t(r.value);
        else std::memset(&content[at], int(r.value), 64);
        StoreContent(content);
        const size_t before = host::debugLines().size();
        QVProfileManager* next = NextRun();
        EXPECT_EQ(next->LoadProfiles(), 1);
        EXPECT_TRUE(SameRecord(Record(next->m_aProfiles[1]), reset));
        EXPECT_EQ(Record(next->m_aProfiles[0]), std::vector<uint8_t>(good.begin(), good.begin() + 16328));
        EXPECT_EQ(Record(next->m_aProfiles[2]), std::vector<uint8_t>(good.begin() + 2 * 16328, good.end()));
        const std::vector<std::string> lines = host::debugLines();
        ASSERT_GT(lines.size(), before);
        EXPECT_NE(lines.back().find("slot 1: field \"" + std::string(r.field) + "\""), std::string::npos)
            << lines.back();
        EXPECT_TRUE(FlashFile("velvra2d.sav").empty());
    }

    // Type words are never read: any value loads, and the save writes 0.
    std::vector<uint8_t> words = good;
    for (size_t at : {size_t(2784 + 4), size_t(15588), size_t(15632), size_t(15688), size_t(15704 + 16 * 7)})
        be32(words, at, 0xDEADBEEF);
    StoreContent(words);
    QVProfileManager* next = NextRun();
    EXPECT_EQ(next->LoadProfiles(), 1);
    EXPECT_EQ(Content(next), good);

    // A profile in use whose pools are sized unlike the disc's sets gets
    // them sized anew and filled; a free one keeps them.
    std::vector<uint8_t> pools = good;
    be32(pools, 15704 + 4, 0);       // slot 0, type 0 level 0: size 0
    be32(pools, 15704 + 8, 0);
    be32(pools, 15704 + 12, 0);
    StoreContent(pools);
    next = NextRun();
    EXPECT_EQ(next->LoadProfiles(), 1);
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    const QVIntSet& pool = next->m_aProfiles[0].m_aSetPools[0];
    EXPECT_EQ(pool.GetSize(), sets->Count(eAdvisedType(0), eLevel(0)));
    EXPECT_EQ(pool.GetCount(), pool.GetSize());
}

// The road of a player: the creation screens' values, the profile in use,
// the day's planned sets made into a session, a finished workout, the save;
// the next run loads the same records and draws the same sets.
TEST_F(QVSaveTest, ModelOfAPlayersRoad)
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", u"Mona");
    cookies->SetPropertyInt("Height", 165);
    cookies->SetPropertyInt("Weight", 58);
    cookies->SetPropertyInt("Sex", 1);
    cookies->SetPropertyInt("Age", 34);
    cookies->SetPropertyInt("Avatar", 2);
    cookies->SetPropertyInt("Clothes", 3);
    cookies->SetPropertyInt("Sports", 4);
    cookies->SetPropertyInt("Goal", QVProfile::CalculateGoal(165, 58, 4, 34));

    QVProfileManager* m = Manager();
    m->Init();
    ASSERT_EQ(m->LoadProfiles(), 1);  // the first run: a fresh file
    QVProfile* p = m->GetProfile(1);
    p->LoadFromCookie();
    p->SetLanguage(LANGUAGE_IT);
    p->SetIsUsed(1);
    ASSERT_EQ(m->SetCurrentProfile(1), 1);

    // The day's planned sets make the session.
    zu_xarraytemplate<int32_t> ids;
    for (int i = 0; i < 4; ++i)
        for (int32_t id : p->GetNextAdviseEx(i)->m_aExerciseIds) ids.add(id);
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    ASSERT_EQ(sessions->CreateSessionFromExercisesList(&ids), 1);
    ASSERT_GT(sessions->GetSequenceCount(), 2);
    const QVExercise* first = sessions->GetSequenceByIndex(2)->GetFirstExercise();
    ASSERT_NE(first, nullptr);
    QVCustomSession custom;
    custom.Init(p->GetCustomSessionCount());
    custom.SetTitle("Planned");
    for (int32_t i = 0; i < ids.getnbcell(); ++i) custom.m_aExercises[custom.m_iExerciseCount++] = *ids[i];
    EXPECT_EQ(p->InsertCustomSession(custom), 0);

    cookies->SetPropertyBool("FollowRecom", 1);
    QVHistoryElement done;
    done.m_iDuration = 32;
    done.m_iCalories = 240;
    done.m_aClasses[0] = 3;
    done.m_aClasses[1] = 2;
    done.m_aClasses[3] = 4;
    done.m_aClasses[4] = 7;
    p->SaveFitnessHistory(done, first->GetMuscleGroup());
    EXPECT_EQ(p->GetHistoryCount(), 1);
    EXPECT_EQ(p->HasDoneTodayRecom(), 1);
    ASSERT_EQ(m->SaveProfiles(), 1);
    const std::vector<uint8_t> saved = Content(m);
    QVProfile kept = *p;

    QVProfileManager* next = NextRun();
    ASSERT_EQ(next->LoadProfiles(), 1);
    EXPECT_EQ(Content(next), saved);
    QVProfile* loaded = next->GetProfile(1);
    EXPECT_EQ(std::u16string(loaded->GetName()), u"Mona");
    EXPECT_EQ(loaded->GetHistoryAt(0)->m_bRecommended, 1);
    EXPECT_EQ(loaded->GetIndexedCustomSession(0)->m_iExerciseCount, 16);

    // The same draws from here on, in both.
    for (int round = 0; round < 3; ++round) {
        zu_sys::initrandom(11 + round);
        kept.SelectPlannedSession();
        zu_sys::initrandom(11 + round);
        loaded->SelectPlannedSession();
        EXPECT_EQ(Record(*loaded), Record(kept)) << "round " << round;
    }
}

}  // namespace
