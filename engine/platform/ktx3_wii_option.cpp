// The driver's numeric extension options: the seven entry points and every
// id of this console's back end. An id an entry point does not know answers
// 0, 0.0 or null, or does nothing.
//
// Channel-indexed options (40, 75, 77) read the channel from the system's
// external int 0 and answer 0 or null, or do nothing, for a channel outside
// 0 to 3; the rumble options (41, 42) hand their channel to the remotes,
// which ignore one outside 0 to 3.
//
// No program is ever run here: the MotionPlus video (set int 74) is asked of
// the host, which writes the request on the debug output and returns.
#include "host/host_remote.h"
#include "host/host_system.h"
#include "ktx3_wii.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kMaxBannerIcons = 8;

zu_tcppdriverglobal& g() { return ptr_tcppdriverglobal; }

// The channel of a channel-indexed option; -1 when out of range.
int32_t optionchannel()
{
    const int32_t ch = zu_sys_extgetvarint(0);
    return (ch >= 0 && ch < ZU_REMOTE_CHANNELS) ? ch : -1;
}

void setflag(uint32_t bit, bool on)
{
    zu_tcppdriverglobal& d = g();
    d.flags = on ? (d.flags | bit) : (d.flags & ~bit);
}

template <typename F>
F callback(void* pointer)
{
    return reinterpret_cast<F>(pointer);
}

// The console's MotionPlus video: not again once shown, unless asked.
void motionplusvideo(int32_t value)
{
    const bool played = host::settingsMotionPlusMoviePlayed();
    if (value == 0 && played) return;
    const char* const arguments[3] = {played ? "MPLS_GLOBALNORMAL" : "MPLS_GLOBALFIRST", "",
                                      (g().flags & zu_cppdriver::flagWideVideo) ? "ASPECT_RATIO_AUTO"
                                                                                : "ASPECT_RATIO_4_3"};
    host::osLaunch("/sys/mpls_movie/player.dol", arguments, 3);
}

// The MotionPlus video state from the launch arguments.
int32_t motionplusvideostate(const char* text)
{
    const auto* first = static_cast<const char*>(zu_sys_extgetvarvoid(0));
    if (!first || !text) return 0;
    if (zu_str_cmp(first, "MPLS_GLOBALFIRST") == 0) return 1;
    if (zu_str_cmp(text, "MPLS_FIRST") == 0) return 2;
    if (zu_str_cmp(text, "MPLS_NORMAL") == 0) return 3;
    return 0;
}

}  // namespace

int32_t zu_cppdriver::extgetint(int32_t id)
{
    const zu_tcppdriverglobal& d = g();
    if (id >= 1 && id <= 10) return 1;
    switch (id) {
        case 40: {
            const int32_t ch = optionchannel();
            return ch < 0 ? 0 : d.samplecount[ch];
        }
        case 65: return static_cast<uint8_t>(host::settingsLanguage());
        case 70: return d.pointermask;
        case 73: return (d.flags & flagWaitRetrace) ? 1 : 0;
        case 74: return d.motionplusvideo;
        case 75: return motionplusstatus();
        default: return 0;
    }
}

float zu_cppdriver::extgetfloat(int32_t) { return 0.0f; }

void* zu_cppdriver::extgetvoid(int32_t id)
{
    zu_tcppdriverglobal& d = g();
    switch (id) {
        case 40: {
            const int32_t ch = optionchannel();
            return ch < 0 ? nullptr : d.samples[ch];
        }
        case 43: return d.mem1heap;
        case 44: return d.mem2heap;
        default: return nullptr;
    }
}

void zu_cppdriver::extsetint(int32_t id, int32_t value)
{
    zu_tcppdriverglobal& d = g();
    switch (id) {
        case 41: host::remoteControlMotor(value, true); break;
        case 42: host::remoteControlMotor(value, false); break;
        case 47:
            d.activeremotes = value;
            setflag(flagRemotesOff, value == -1);
            // Every channel at or above the count goes, the last one first.
            for (int32_t ch = ZU_REMOTE_CHANNELS - 1; ch >= 0; --ch)
                if (value < ch + 1) host::remoteDisconnect(ch);
            break;
        case 48: d.reportedremotes = value; break;
        case 49: setflag(flagActiveRemotesOnly, value != 0); break;
        case 50: d.nunchukremotes = value; break;
        case 60: d.nbbannericon = value < 1 ? 1 : value > kMaxBannerIcons ? kMaxBannerIcons : value; break;
        case 66: d.resetpowerswitch = value; break;
        case 67: setflag(flagHomeForbidden, value == 0); break;
        case 68: setflag(flagHomeSaveEntry, value != 0); break;
        case 69: preloadhomemenu(value); break;
        case 70: setpointermask(value); break;
        case 71: displaysplashscreen(value); break;
        case 72: setflag(flagWideVideo, value != 0); break;
        case 73: setflag(flagWaitRetrace, value != 0); break;
        case 74: motionplusvideo(value); break;
        case 76: setmotionplusmask(value); break;
        case 77: calibratemotionplus(value); break;
        case 78: d.simulatederror = value; break;
        default: break;
    }
}

void zu_cppdriver::extsetfloat(int32_t, float) {}

void zu_cppdriver::extsetvoid(int32_t id, void* pointer)
{
    zu_tcppdriverglobal& d = g();
    switch (id) {
        case 45: d.disccleared = callback<zu_tdiscclearedcallback>(pointer); break;
        case 46: d.discerrorcallback = callback<zu_tdiscerrorcallback>(pointer); break;
        case 51: d.inputhook = callback<zu_tinputhook>(pointer); break;
        case 52: d.remoteerror = callback<zu_tremoteerrorcallback>(pointer); break;
        case 58: d.extparameter[0] = reinterpret_cast<intptr_t>(pointer); break;
        case 59: d.extparameter[1] = reinterpret_cast<intptr_t>(pointer); break;
        case 74: d.motionplusvideo = motionplusvideostate(static_cast<const char*>(pointer)); break;
        default: break;
    }
}

void zu_cppdriver::extrun(int32_t) {}
