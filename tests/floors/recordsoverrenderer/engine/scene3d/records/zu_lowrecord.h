// Check fixture: a scene record header (a lower floor for the renderer: allowed).
#pragma once
