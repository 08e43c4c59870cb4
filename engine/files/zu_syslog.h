// The system services' file half: what they do through the file layer and
// the field trees, one floor above the rest of them (zu_sys.h).
//
// - The console log file: while the log switch is on, every logged console
//   line is appended with a line feed to "console.log" in the file layer's
//   current directory. The file is opened and closed for every line; a log
//   that cannot be opened is skipped. A line printed while a line is being
//   written (the file layer's own report) does not reopen the log, and the
//   caller's zu_file_error is left as it was.
// - The log switch kept in the system field under kestrune_logfile.
// - The default pack method in the system field under kestrune_pack.
// - The class facade's zu_sys::getfield (zu_sys.h): the system field's handle.
#pragma once
#include <cstdint>

// The default compression method: the whole value of the key "kestrune_pack"
// read as an int; 0 without a system field or without that key.
int32_t zu_sys_getpack();
// Stores the decimal method as the value of "kestrune_pack" (its control
// applied); nothing without a system field or without that key.
void zu_sys_setpack(int32_t method);
// Deletes "console.log" in the file layer's current directory.
void zu_sys_clearlog();

// Sets the system log's import table (zu_syslogimports.h): the log file of the
// report sink and the log switch's field key of the system services.
void zu_syslog_link();
void zu_syslog_reset();
