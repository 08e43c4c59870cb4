// Check fixture: the context header of the framework's lowest floor (a lower
// floor for the application: allowed).
#pragma once
