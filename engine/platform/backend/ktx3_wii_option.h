// Extension option ids of the console back end: the numbers that
// zu_driver_extgetint, zu_driver_extsetint, zu_driver_extsetvoid,
// zu_driver_extgetvoid and zu_driver_extrun take. The id spaces of the entry
// points overlap: a name says which entry point it belongs to.
#pragma once
#include <cstdint>

enum zu_edriveroption : int32_t {
    ZU_OPTION_RUMBLEOFF = 42,           // set int: rumble off for a channel
    ZU_OPTION_ERRORCLEARED = 45,        // set void: error-cleared callback
    ZU_OPTION_REMOTECOUNT = 47,         // set int: active remotes (-1 disconnects all)
    ZU_OPTION_SAVEERRORKIND = 53,       // get int: kind of the last save-data error
    ZU_OPTION_FLASHRESULT = 54,         // get int: result of the last flash call
    ZU_OPTION_SAVEERRORCALLBACK = 55,   // set void: save-data error callback
    ZU_OPTION_PARAMETERB = 56,          // set int: parameter B (file count)
    ZU_OPTION_PARAMETERA = 57,          // set int: parameter A (bytes); get int: the space check
    ZU_OPTION_BANNERTITLE = 58,         // set void: parameter A := banner title (UTF-16)
    ZU_OPTION_BANNERSUBTITLE = 59,      // set void: parameter B := banner subtitle (UTF-16)
    ZU_OPTION_BANNERICONS = 60,         // set int: save-banner icon count, 1..8
    ZU_OPTION_SAVEBANNER = 61,          // run: write the banner when none exists
    ZU_OPTION_CHECKBANNER = 62,         // run: check the banner, rewrite it when it differs
    ZU_OPTION_DELETESAVE = 63,          // set void: parameter A := save name; run: delete that save
    ZU_OPTION_DATAMANAGER = 64,         // run: leave for the console's data manager
    ZU_OPTION_SIMULATEDERROR = 78,      // set int: simulated error code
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
