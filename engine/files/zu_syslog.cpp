#include "zu_syslog.h"

#include "zu_field.h"
#include "zu_file.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslogimports.h"

namespace {

constexpr const char* kPackKey = "kestrune_pack";

// Set while a text is being appended to the log file: a line printed from
// inside the file layer (its own error report) must not reopen the log.
bool s_inlog = false;

void tolog(const char* text)
{
    if (!zu_sys_islogenabled() || s_inlog) return;
    s_inlog = true;
    // Opened and closed for every text, so the log is whole up to the last
    // line even when the engine stops abruptly. A log that cannot be opened
    // is skipped (the file layer ignores the invalid handle).
    // The caller's file error state is left as it was.
    const int32_t error = zu_file_error;
    int32_t handle = -1;
    zu_file_open("console.log", &handle, ZU_FILE_WRITE);
    zu_file_seek(handle, 0, ZU_FILE_SEEK_END);
    zu_file_write(handle, text, zu_str_getsize(text));
    zu_file_write(handle, "\n", 1);
    zu_file_close(handle);
    zu_file_error = error;
    s_inlog = false;
}

void logswitch(int32_t on) { zu_field_setnamedkeyvalue(zu_sys_getfield(), "kestrune_logfile", on ? "1" : "0"); }

}  // namespace

zu_field* zu_sys::getfield()
{
    zu_tfield* field = zu_sys_getfield();
    if (!field) return nullptr;
    if (void* owner = zu_field_getparentclass(field)) return static_cast<zu_field*>(owner);
    return new zu_field(field);
}

int32_t zu_sys_getpack() { return zu_field_getnamedkeyint(zu_sys_getfield(), kPackKey, -1); }

void zu_sys_setpack(int32_t method) { zu_field_setnamedkeyint(zu_sys_getfield(), kPackKey, method); }

void zu_sys_clearlog() { zu_file_kill("console.log"); }

namespace {
constexpr zu_tsyslogimports kImports = {.log = tolog, .logswitch = logswitch};
}  // namespace

void zu_syslog_link() { zu_syslogimports_set(&kImports); }

void zu_syslog_reset() { s_inlog = false; }
