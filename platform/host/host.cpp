#include "host/host.h"

namespace host {

void resetAll() {}

}  // namespace host
