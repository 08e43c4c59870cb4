// The driver's numeric extension options: the seven entry points and every
// id of this console's back end (zu_driveroption.h). An id an entry point
// does not know answers 0, 0.0 or null, or does nothing.
//
// Channel-indexed options (40, 75, 77) read the channel from the system's
// external int 0 and answer 0 or null, or do nothing, for a channel outside
// 0 to 3; the rumble options (41, 42) hand their channel to the remotes,
// which ignore one outside 0 to 3.
//
// Parameter words A and B hold the last number or pointer written; a text is
// only read through the option that wrote it (the banner title and subtitle,
// the name of the save to delete), and a pointer read as a number counts 0.
//
// No program is ever run here: the MotionPlus video (set int 74) is asked of
// the host, which writes the request on the debug output and returns.
#include "host/host_remote.h"
#include "host/host_system.h"
#include "ktx3_wii.h"
#include "zu_driveroption.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kParameterA = 0;
constexpr int32_t kParameterB = 1;

zu_tcppdriverglobal& wii_option_g() { return ptr_tcppdriverglobal; }

// A parameter word set to a number.
void setparameter(int32_t word, int32_t value)
{
    wii_option_g().extparameter[word] = value;
    wii_option_g().extpointerid[word] = 0;
}

// A parameter word set to a pointer, with the option that gave it.
void setparameter(int32_t word, const void* pointer, int32_t id)
{
    wii_option_g().extparameter[word] = reinterpret_cast<intptr_t>(pointer);
    wii_option_g().extpointerid[word] = id;
}

// A parameter word as a number: 0 when it holds a pointer.
int32_t numberparameter(int32_t word)
{
    return wii_option_g().extpointerid[word] != 0 ? 0 : static_cast<int32_t>(wii_option_g().extparameter[word]);
}

// The channel of a channel-indexed option; -1 when out of range.
int32_t optionchannel()
{
    const int32_t ch = zu_sys_extgetvarint(0);
    return (ch >= 0 && ch < ZU_REMOTE_CHANNELS) ? ch : -1;
}

void setflag(uint32_t bit, bool on)
{
    zu_tcppdriverglobal& d = wii_option_g();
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
                                      (wii_option_g().flags & zu_cppdriver::flagWideVideo) ? "ASPECT_RATIO_AUTO"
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

const void* zu_cppdriver::extpointer(int32_t word, int32_t id)
{
    if (word < kParameterA || word > kParameterB || wii_option_g().extpointerid[word] != id) return nullptr;
    return reinterpret_cast<const void*>(wii_option_g().extparameter[word]);
}

void zu_cppdriver::setcapability_for_test(int32_t id, int32_t value)
{
    if (id < ZU_OPTION_FIRSTCAPABILITY || id > ZU_OPTION_LASTCAPABILITY) return;
    if (value) wii_option_g().capabilityoff &= ~(1u << id);
    else wii_option_g().capabilityoff |= 1u << id;
}

int32_t zu_cppdriver::extgetint(int32_t id)
{
    const zu_tcppdriverglobal& d = wii_option_g();
    if (id >= ZU_OPTION_FIRSTCAPABILITY && id <= ZU_OPTION_LASTCAPABILITY) return (d.capabilityoff >> id) & 1 ? 0 : 1;
    switch (id) {
        case ZU_OPTION_REMOTESAMPLES: {
            const int32_t ch = optionchannel();
            return ch < 0 ? 0 : d.samplecount[ch];
        }
        case ZU_OPTION_SAVEERRORKIND: return d.saveerrorkind;
        case ZU_OPTION_FLASHRESULT: return d.saveresult;
        case ZU_OPTION_PARAMETERA:
            return memorycardchecksize(numberparameter(kParameterA), numberparameter(kParameterB));
        case ZU_OPTION_LANGUAGE: return static_cast<uint8_t>(host::settingsLanguage());
        case ZU_OPTION_POINTERCAMERAS: return d.pointermask;
        case ZU_OPTION_WAITRETRACE: return (d.flags & flagWaitRetrace) ? 1 : 0;
        case ZU_OPTION_HOMEALLOWED: return (d.flags & flagHomeForbidden) ? 0 : 1;
        case ZU_OPTION_MOTIONPLUSVIDEO: return d.motionplusvideo;
        case ZU_OPTION_MOTIONPLUSSTATUS: return motionplusstatus();
        default: return 0;
    }
}

float zu_cppdriver::extgetfloat(int32_t) { return 0.0f; }

void* zu_cppdriver::extgetvoid(int32_t id)
{
    zu_tcppdriverglobal& d = wii_option_g();
    switch (id) {
        case ZU_OPTION_REMOTESAMPLES: {
            const int32_t ch = optionchannel();
            return ch < 0 ? nullptr : d.samples[ch];
        }
        case ZU_OPTION_MEM1HEAP: return d.mem1heap;
        case ZU_OPTION_MEM2HEAP: return d.mem2heap;
        default: return nullptr;
    }
}

void zu_cppdriver::extsetint(int32_t id, int32_t value)
{
    zu_tcppdriverglobal& d = wii_option_g();
    switch (id) {
        case ZU_OPTION_RUMBLEON: host::remoteControlMotor(value, true); break;
        case ZU_OPTION_RUMBLEOFF: host::remoteControlMotor(value, false); break;
        case ZU_OPTION_REMOTECOUNT:
            d.activeremotes = value;
            setflag(flagRemotesOff, value == -1);
            // Every channel at or above the count goes, the last one first.
            for (int32_t ch = ZU_REMOTE_CHANNELS - 1; ch >= 0; --ch)
                if (value < ch + 1) host::remoteDisconnect(ch);
            break;
        case ZU_OPTION_REPORTEDREMOTES: d.reportedremotes = value; break;
        case ZU_OPTION_ACTIVEREMOTESONLY: setflag(flagActiveRemotesOnly, value != 0); break;
        case ZU_OPTION_NUNCHUKREMOTES: d.nunchukremotes = value; break;
        case ZU_OPTION_PARAMETERB: setparameter(kParameterB, value); break;
        case ZU_OPTION_PARAMETERA: setparameter(kParameterA, value); break;
        case ZU_OPTION_BANNERICONS:
            d.nbbannericon = value < 1 ? 1 : value > bannerMaxIcons ? bannerMaxIcons : value;
            break;
        case ZU_OPTION_RESETPOWERSWITCH: d.resetpowerswitch = value; break;
        case ZU_OPTION_HOMEALLOWED: setflag(flagHomeForbidden, value == 0); break;
        case ZU_OPTION_HOMESAVEENTRY: setflag(flagHomeSaveEntry, value != 0); break;
        case ZU_OPTION_HOMEPRELOAD: preloadhomemenu(value); break;
        case ZU_OPTION_POINTERCAMERAS: setpointermask(value); break;
        case ZU_OPTION_STRAPSCREENS: displaysplashscreen(value); break;
        case ZU_OPTION_WIDEVIDEO: setflag(flagWideVideo, value != 0); break;
        case ZU_OPTION_WAITRETRACE: setflag(flagWaitRetrace, value != 0); break;
        case ZU_OPTION_MOTIONPLUSVIDEO: motionplusvideo(value); break;
        case ZU_OPTION_MOTIONPLUSMASK: setmotionplusmask(value); break;
        case ZU_OPTION_MOTIONPLUSCALIBRATION: calibratemotionplus(value); break;
        case ZU_OPTION_SIMULATEDERROR: d.simulatederror = value; break;
        default: break;
    }
}

void zu_cppdriver::extsetfloat(int32_t, float) {}

void zu_cppdriver::extsetvoid(int32_t id, void* pointer)
{
    zu_tcppdriverglobal& d = wii_option_g();
    switch (id) {
        case ZU_OPTION_ERRORCLEARED: d.disccleared = callback<zu_tdiscclearedcallback>(pointer); break;
        case ZU_OPTION_DISCERRORCALLBACK: d.discerrorcallback = callback<zu_tdiscerrorcallback>(pointer); break;
        case ZU_OPTION_INPUTHOOK: d.inputhook = callback<zu_tinputhook>(pointer); break;
        case ZU_OPTION_REMOTEERRORCALLBACK: d.remoteerror = callback<zu_tremoteerrorcallback>(pointer); break;
        case ZU_OPTION_SAVEERRORCALLBACK: d.saveerrorcallback = callback<zu_tsaveerrorcallback>(pointer); break;
        case ZU_OPTION_BANNERTITLE: setparameter(kParameterA, pointer, id); break;
        case ZU_OPTION_BANNERSUBTITLE: setparameter(kParameterB, pointer, id); break;
        case ZU_OPTION_DELETESAVE: setparameter(kParameterA, pointer, id); break;
        case ZU_OPTION_MOTIONPLUSVIDEO:
            d.motionplusvideo = motionplusvideostate(static_cast<const char*>(pointer));
            break;
        default: break;
    }
}

void zu_cppdriver::extrun(int32_t id)
{
    switch (id) {
        case ZU_OPTION_SAVEBANNER: memorycardsavebanner(0); break;
        case ZU_OPTION_CHECKBANNER: memorycardchecksavebanner(); break;
        case ZU_OPTION_DELETESAVE:
            // The name must have been given through this option: a number or
            // a banner title in A names nothing.
            if (wii_option_g().extpointerid[kParameterA] == ZU_OPTION_DELETESAVE)
                memorycarddeletesave(static_cast<const char*>(extpointer(kParameterA, ZU_OPTION_DELETESAVE)));
            break;
        case ZU_OPTION_DATAMANAGER: returntodatamanager();
        default: break;
    }
}
