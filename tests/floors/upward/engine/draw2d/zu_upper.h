// Check fixture: a header of the draw2d floor.
#pragma once
