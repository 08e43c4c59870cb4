// The game's test fixture: a ZuTest whose module table carries the game's
// row (QVGame_link), so that the reset between cases deletes every game
// single instance and puts every game static back; key files written into
// the work root (read before the disc) stand in for the disc's catalogues.
// QVDiscTest reads the disc the build authors (ZU_DISC_DIR).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "QVGame.h"
#include "host/host_config.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"

class QVTest : public ZuTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        ZuTest::SetUp();
    }
};

class QVDiscTest : public QVTest {
protected:
    void SetUp() override
    {
        QVTest::SetUp();
        host::Config c = host::config();
        c.discRoot = ZU_DISC_DIR;
        host::setConfig(c);
    }
};

// One exercise of a catalogue written by a test: its keys beside "Exercise<i>".
struct QVTestExercise {
    int32_t id;
    int32_t group;
    int32_t type;
    // Extra attributes (name, value), or keys left out when named with a
    // leading '-' ("-type" writes no type).
    std::vector<std::pair<std::string, std::string>> extra = {};
};

// "config/Exercises/Exercises.cfgb" in the work root with these exercises.
inline void qvtest_writecatalogue(const std::vector<QVTestExercise>& exercises)
{
    zu_test_keys keys = {{"ChildCountExercise", std::to_string(exercises.size())}};
    for (size_t i = 0; i < exercises.size(); ++i) {
        const QVTestExercise& e = exercises[i];
        const std::string p = "Exercise" + std::to_string(i);
        auto skipped = [&](const char* key) {
            for (const auto& [k, v] : e.extra)
                if (k == std::string("-") + key) return true;
            return false;
        };
        if (!skipped("id")) keys.push_back({p + "id", std::to_string(e.id)});
        if (!skipped("group")) keys.push_back({p + "group", std::to_string(e.group)});
        if (!skipped("type")) keys.push_back({p + "type", std::to_string(e.type)});
        keys.push_back({p + "animName", "ANIM" + std::to_string(e.id)});
        for (const auto& [k, v] : e.extra)
            if (k[0] != '-') keys.push_back({p + k, v});
    }
    zu_test_writekeyfile("config/Exercises/Exercises.cfgb", keys);
}
