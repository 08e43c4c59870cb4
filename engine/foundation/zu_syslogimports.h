// The system log's import table: what the ground floor reaches of the system
// log (zu_syslog, on the files floor).
//
// The report sink writes the logged printers' lines to the log file through
// it, and the system services tell it when the log switch kept in the system
// field turns. The system log's link step (zu_syslog_link) sets the table
// once; the registration outlives the modules' resets.
//
// Every row is null unless the system log fills it; a reader calls a row only
// when it is there and otherwise does what is written beside the row.
//
// Adding an upward need of the system log: a row here and its entry in the
// system log's table (zu_syslog.cpp).
#pragma once
#include <cstdint>

struct zu_tsyslogimports {
    // Appends a printed line to "console.log" (while the log switch is on);
    // null: nothing.
    void (*log)(const char* text) = nullptr;
    // The log switch turned on (1) or off (0); null: nothing.
    void (*logswitch)(int32_t on) = nullptr;
};

// Registers the system log's table (null removes it).
void zu_syslogimports_set(const zu_tsyslogimports* table);
// The registered table; never null: an all-null table while none is set.
const zu_tsyslogimports* zu_syslogimports_get();
