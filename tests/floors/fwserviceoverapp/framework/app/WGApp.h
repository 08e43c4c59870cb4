// Check fixture: the application's header, on the framework's top floor.
#pragma once
#include "WGContext.h"
