// The coach log: what the exercise run (and the dance) fed to the coach's
// motion detector, one row per sample, so that the trace tool (tools/qvtrace)
// can write remote traces that answer it: the player's remote replaying a
// trace made from the log gives the run, at each of those samples, the
// values the trace form chose (the coach's own for a mimic).
//
// Text, one row a line, '#' starts a comment line, an optional first line of
// column names (kQVCoachLogColumns):
//
//   MS,FRAME,FIRST,SECOND
//
//   MS      the clock in milliseconds at the sample: the driver's fast timer
//           / 1000 (the host clock since the program started; the timeline's
//           tN counts the same milliseconds), never going back
//   FRAME   the coach animation frame sampled (not read by the tool)
//   FIRST   the detector's first value: the length of the hand acceleration
//           with gravity, (x, y + 9.81, z)
//   SECOND  its second value: |y|
//
// Numbers in decimal, the values with nine significant digits (exact for a
// float). A row per sample, in the order they were fed; a run that logs
// several exercises simply goes on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr const char* kQVCoachLogColumns = "MS,FRAME,FIRST,SECOND";
// The name the run gives its log in the work root.
inline constexpr const char* kQVCoachLogName = "qvcoach.csv";
// Bytes a row takes at most, its line feed and terminator included.
inline constexpr size_t kQVCoachLogRowMax = 96;

// Writes one row and its line feed into out; the length written (0 when the
// buffer is too small, which leaves an empty text).
inline size_t QVCoachLog_FormatRow(char* out, size_t size, uint32_t ms, int32_t frame, float first, float second)
{
    if (!out || size == 0) return 0;
    const int n = std::snprintf(out, size, "%u,%d,%.9g,%.9g\n", unsigned(ms), int(frame), double(first),
                                double(second));
    if (n < 0 || size_t(n) >= size) {
        out[0] = '\0';
        return 0;
    }
    return size_t(n);
}
