/*
 * Decides whether a media name may reach the file layer, refusing an empty name silently and an
 * overlong or out-of-disc one with a console message.
 */
#include "WGMediaNames.h"

#include <cstring>
#include <string>

#include "zu_driver.h"
#include "zu_report.h"

bool WGMedia_IsDiscName(const char* name)
{
    if (!name || !name[0]) return false;
    const size_t length = std::strlen(name);
    if (length > size_t(kWGMediaNameMax)) {
        zu_report_print("WGMedia: name longer than 511 characters refused");
        return false;
    }
    if (!zu_driver_filenameissafe(name)) {
        zu_report_print((std::string("WGMedia: name outside the disc refused: ") + name).c_str());
        return false;
    }
    return true;
}
