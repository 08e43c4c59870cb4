// Check fixture: a host header.
#pragma once
