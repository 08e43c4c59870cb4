// Extension option ids of the console back end: the numbers that
// zu_driver_extgetint, zu_driver_extgetfloat, zu_driver_extgetvoid,
// zu_driver_extsetint, zu_driver_extsetfloat, zu_driver_extsetvoid and
// zu_driver_extrun take. The id spaces of the entry points overlap: a name
// says which entry points it belongs to. They are the port's, so that the
// back end (ktx3_wii_option.cpp) that answers them and the framework and the
// game that ask them read the same numbers; so is the remote sample record
// that option 40 hands over.
//
// Channel-indexed options read the channel from the system's external int 0.
// Parameter words A and B are pointer-wide: a number or a text pointer.
#pragma once
#include <cstdint>

// The most samples of a channel that option 40 hands over (the remotes'
// queue: the newest 16).
constexpr int32_t ZU_REMOTE_SAMPLES = 16;

// One sample of a remote channel, as option 40 hands them over (newest
// first). Masks carry the remote's button bits; aims, moves and sticks run
// from -1 to 1, accelerations are in g with gravity. The connection check
// writes its result into the newest sample's err (0: the remote may be used)
// and devType.
struct zu_tremotesample {
    uint32_t hold;     // buttons held
    uint32_t trigger;  // buttons newly pressed
    uint32_t release;  // buttons newly released
    float accX, accY, accZ;
    float accValue;      // length of the acceleration
    float posX, posY;    // pointer aim
    float moveX, moveY;  // change of the aim since the sample before
    uint8_t devType;     // 0 the remote alone, 1 with a Nunchuk, 2 with another
                         // attachment, 253 nothing (the check leaves 1 or 253)
    int8_t err;
    float stickX, stickY;             // Nunchuk stick (0 without one)
    float nunAccX, nunAccY, nunAccZ;  // Nunchuk acceleration (0 without one)
    float mplsDir[3][3];              // MotionPlus direction (identity while on, else 0)
    float mplsAccX, mplsAccY, mplsAccZ;  // MotionPlus acceleration (the remote's while on)
    // Vertical acceleration: the part of gravity seen along the remote's
    // length axis when it is level, 1 with the remote level at rest.
    float accVertical;
};

enum zu_edriveroption : int32_t {
    ZU_OPTION_FIRSTCAPABILITY = 1,        // get int 1..10: the capability is present (1)
    ZU_OPTION_LASTCAPABILITY = 10,
    ZU_OPTION_REMOTESAMPLES = 40,         // get int: samples the last check read (channel);
                                          // get void: those samples, newest first
    ZU_OPTION_RUMBLEON = 41,              // set int: rumble on for the channel given
    ZU_OPTION_RUMBLEOFF = 42,             // set int: rumble off for the channel given
    ZU_OPTION_MEM1HEAP = 43,              // get void: the engine's MEM1 heap
    ZU_OPTION_MEM2HEAP = 44,              // get void: the engine's MEM2 heap
    ZU_OPTION_ERRORCLEARED = 45,          // set void: error-cleared callback
    ZU_OPTION_DISCERRORCALLBACK = 46,     // set void: disc error callback
    ZU_OPTION_REMOTECOUNT = 47,           // set int: active remotes (-1 disconnects all)
    ZU_OPTION_REPORTEDREMOTES = 48,       // set int: faults of channels from it on are not shown
    ZU_OPTION_ACTIVEREMOTESONLY = 49,     // set int: read only the active remotes (flag)
    ZU_OPTION_NUNCHUKREMOTES = 50,        // set int: channels below it need a Nunchuk
    ZU_OPTION_INPUTHOOK = 51,             // set void: input hook replacing the remote step
    ZU_OPTION_REMOTEERRORCALLBACK = 52,   // set void: remote error callback
    ZU_OPTION_SAVEERRORKIND = 53,         // get int: kind of the last save-data error
    ZU_OPTION_FLASHRESULT = 54,           // get int: result of the last flash call
    ZU_OPTION_SAVEERRORCALLBACK = 55,     // set void: save-data error callback
    ZU_OPTION_PARAMETERB = 56,            // set int: parameter B (file count)
    ZU_OPTION_PARAMETERA = 57,            // set int: parameter A (bytes); get int: the space check
    ZU_OPTION_BANNERTITLE = 58,           // set void: parameter A := banner title (UTF-16)
    ZU_OPTION_BANNERSUBTITLE = 59,        // set void: parameter B := banner subtitle (UTF-16)
    ZU_OPTION_BANNERICONS = 60,           // set int: save-banner icon count, 1..8
    ZU_OPTION_SAVEBANNER = 61,            // run: write the banner when none exists
    ZU_OPTION_CHECKBANNER = 62,           // run: check the banner, rewrite it when it differs
    ZU_OPTION_DELETESAVE = 63,            // set void: parameter A := save name; run: delete that save
    ZU_OPTION_DATAMANAGER = 64,           // run: leave for the console's data manager
    ZU_OPTION_LANGUAGE = 65,              // get int: the console's language setting 0..9
    ZU_OPTION_RESETPOWERSWITCH = 66,      // set int: the reset and power buttons act (flag)
    ZU_OPTION_HOMEALLOWED = 67,           // get / set int: 0 forbids the HOME menu
    ZU_OPTION_HOMESAVEENTRY = 68,         // set int: the HOME menu warns of unsaved progress (flag)
    ZU_OPTION_HOMEPRELOAD = 69,           // set int: preload (non-zero) or release the HOME files
    ZU_OPTION_POINTERCAMERAS = 70,        // get / set int: pointer cameras on (bit per channel)
    ZU_OPTION_STRAPSCREENS = 71,          // set int: show the strap screens of a mode 0..3
    ZU_OPTION_WIDEVIDEO = 72,             // set int: wide-screen video (flag)
    ZU_OPTION_WAITRETRACE = 73,           // get / set int: wait for the retrace after a flush (flag)
    ZU_OPTION_MOTIONPLUSVIDEO = 74,       // set int: show the MotionPlus video (1: also again);
                                          // set void: its state from a launch argument; get int: that state
    ZU_OPTION_MOTIONPLUSSTATUS = 75,      // get int: MotionPlus of the channel on (1), off (0), absent (-1)
    ZU_OPTION_MOTIONPLUSMASK = 76,        // set int: MotionPlus on (bit per channel)
    ZU_OPTION_MOTIONPLUSCALIBRATION = 77, // set int: calibration step 0 start, 1 poll, 2 stop (channel)
    ZU_OPTION_SIMULATEDERROR = 78,        // set int: simulated error code
};

// Simulated error codes of the save data (set int 78).
enum zu_esavesimulatederror : int32_t {
    ZU_SIMULATE_FLASHCORRUPT = 10,     // kind 2, result -4
    ZU_SIMULATE_FLASHUNKNOWN = 11,     // kind 2, result -64
    ZU_SIMULATE_FLASHAUTH = 12,        // kind 2, result -15
    ZU_SIMULATE_FLASHECC = 13,         // kind 2, result -5
    ZU_SIMULATE_NOFREEBLOCKS = 14,     // space check: no free blocks
    ZU_SIMULATE_NOFREEFILES = 15,      // space check: no free files
    ZU_SIMULATE_NOFREESPACE = 16,      // space check: neither
    ZU_SIMULATE_NOSAVE = 17,           // load: no save
    ZU_SIMULATE_FLASHALLOC = 18,       // kind 2, result -2
    ZU_SIMULATE_EMPTYSAVE = 19,        // load: a zeroed 4-byte save
    ZU_SIMULATE_SHORTBANNER = 20,      // banner check: the banner counts one byte short
};
