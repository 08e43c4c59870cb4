// The engine showcase's start-up script: a Kos source compiled at start with the
// tool chain's standard header, run once per frame to draw its part of the
// test picture through the engine's bindings.
#pragma once

struct zu_tkos;

// Compiles the start-up script from its source; null when it does not
// compile (the compiler prints why).
zu_tkos* QVCompileStartupScript();
// Runs it for the frame (0 on): its result, the number of boxes it drew.
int QVRunStartupScript(zu_tkos* script, int frame);
void QVFreeStartupScript(zu_tkos* script);
