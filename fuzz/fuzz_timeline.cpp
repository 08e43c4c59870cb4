// The input timeline and the trace reader on arbitrary text; a timeline that
// loads is then applied whole against the host's remotes, HOME overlay and
// drive, and the remotes are read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_disc.h"
#include "host/host_home.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "zu_fuzzseeds.h"

// Both parsers get the same text and neither needs the other to succeed. The resets stand outside
// the if, so they also run after a timeline that failed to load.
int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // 1u << 20 is 1048576 bytes; an input of exactly that size is still parsed.
    if (size > (1u << 20)) return 0;
    // The input carries no terminating zero, so its length has to travel in the view.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::RemoteTrace trace;
    std::string error;
    host::traceParse(text, &trace, &error);
    // Trace names resolve inside a folder that holds nothing.
    if (host::timelineLoad(text, "fuzz-timeline-empty", &error)) {
        host::remoteInit();
        // No index can exceed these values, so no entry can lie beyond them.
        host::timelineApplyIndexed(UINT64_MAX, UINT64_MAX);
        // This is 2^63 - 1, which stays positive even when read as a signed 64-bit number.
        host::timelineApplyTime(UINT64_MAX / 2);
        host::RemoteSample samples[host::kRemoteQueue];
        for (int32_t ch = 0; ch < host::kRemoteChannels; ++ch) host::remoteRead(ch, samples, host::kRemoteQueue);
        host::homeCreate(host::HomeData{});
        host::homeCalc(nullptr, 0);
        host::homeDelete();
        host::discDriveStatus();
    }
    // The timeline's actions reach remotes, HOME, drive and system, so each of these has its own
    // reset here.
    host::timelineReset();
    host::remoteStateReset();
    host::homeReset();
    host::discAsyncReset();
    host::systemReset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // In turn: a timeline mixing f, t and p lines, a trace with a header row, and a timeline whose
    // trace name climbs out of its folder.
    const char* const texts[] = {
        "# a session\n"
        "f0 connect 1 nunchuk\n"
        "f2 hold 0 a b 1 2 plus minus home c z up down left right\n"
        "f3 release 0 all\n"
        "t100 press 1 a\n"
        "t150 pointer 0 0.5 -0.5 200\n"
        "t200 stick 1 0.25 -1\n"
        "t250 accel 0 0 -1 0\n"
        "t300 accel 0 x sine 0.5 400 0.1\n"
        "t300 accel 0 y square 1 100\n"
        "t300 nunaccel 1 z ramp 0 2 500\n"
        "p10 probe 0 -3\n"
        "p20 disconnect 0\n"
        "p30 connect 0 other\n"
        "f9 attach 1 none\n"
        "f9 motionplus 0 on\n"
        "t400 home menu\n"
        "t400 drive nodisc wrongdisc retry ready\n"
        "t500 reset\n"
        "t600 power\n",
        "ms,x,y,z\n0,0,-1,0\n10,0.5,-1,0.25\n20,1,-0.5,0\n",
        "f1 accel 0 trace ../outside.csv\n",
    };
    for (const char* t : texts) {
        const std::string_view s(t);
        seeds.emplace_back(s.begin(), s.end());
    }
}
