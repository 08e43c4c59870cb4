// The host layer: our own stand-in for the console's platform services.
// Headless and deterministic by default; every service has a test-control side
// and a reset().
#pragma once

namespace host {

// Returns every host service to its start state.
void resetAll();

}  // namespace host
