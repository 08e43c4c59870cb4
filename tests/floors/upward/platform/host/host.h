// Check fixture: a host header (a lower floor: allowed).
#pragma once
