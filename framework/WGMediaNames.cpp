/*
 * Accepts a media name if it is not empty, not too long and passes the host's disc name check.
 */
#include "WGMediaNames.h"

#include <cstring>
#include <string>

#include "host/host_disc.h"
#include "zu_report.h"

bool WGMedia_IsDiscName(const char* name)
{
    // Refused without a report, unlike the two cases below.
    if (!name || !name[0]) return false;
    const size_t length = std::strlen(name);
    // A name of exactly kWGMediaNameMax characters still passes.
    if (length > size_t(kWGMediaNameMax)) {
        zu_report_print("WGMedia: name longer than 511 characters refused");
        return false;
    }
    if (!host::discNameIsSafe(name)) {
        zu_report_print((std::string("WGMedia: name outside the disc refused: ") + name).c_str());
        return false;
    }
    return true;
}
