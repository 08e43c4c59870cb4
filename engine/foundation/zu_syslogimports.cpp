// The registered table of zu_syslogimports.h.
#include "zu_syslogimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(syslog)
