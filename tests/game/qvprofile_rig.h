// Helpers of the profile and save tests: the game's disc (its advised sets
// fill the planner's pools), a started driver (the flash store, the console
// language), "now" on the calendar, and a profile's record as bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSaveData.h"
#include "host/host_calendar.h"
#include "host/host_debug.h"
#include "host/host_flash.h"
#include "qvtest_fixture.h"
#include "zu_driver.h"

class QVProfileRig : public QVDiscTest {
protected:
    void SetUp() override
    {
        QVDiscTest::SetUp();
        zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
        SetNow(2011, 3, 14, 12, 0);
    }

    // Local time (the zone is 0) moves to that moment.
    static void SetNow(int year, int month, int day, int hour, int minute)
    {
        host::CalendarTime t{};
        t.year = year;
        t.month = month - 1;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        ASSERT_TRUE(host::calendarSetNow(t));
    }

    static std::vector<uint8_t> Record(const QVProfile& profile)
    {
        std::vector<uint8_t> bytes(kQVProfileRecordSize);
        QVSaveData::WriteProfile(profile, bytes.data());
        return bytes;
    }

    // A stored flash file's bytes (empty when there is none).
    static std::vector<uint8_t> FlashFile(const char* name)
    {
        const std::filesystem::path path = host::flashHostPath(host::FlashDir::kHome, name);
        if (path.empty()) return {};
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteFlashFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = host::flashHostPath(host::FlashDir::kHome, name);
        ASSERT_FALSE(path.empty());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }

    // Console lines holding the text.
    static int ConsoleLines(const std::string& text)
    {
        int n = 0;
        for (const std::string& l : host::debugLines()) n += l.find(text) != std::string::npos;
        return n;
    }

    static uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
    {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    }
};
