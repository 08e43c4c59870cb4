// The trace tool's forms: from a coach log (game/QVCoachLog.h) to remote
// traces for the host's input timeline ("accel CH trace FILE", rows
// "MS,X,Y,Z,V") that give the run, at each sample it logged, the remote
// values a form chooses.
//
// What the run reads from the remote at a sample: first = 10 x the mean
// length of the acceleration of the frame's remote samples, second =
// |10 x the mean of (y + 0.981 x vertical)|. A row that carries the pair
// (first, second) is therefore x = |first| / 10, y = 0, z = 0, vertical =
// (second / 10) / 0.981: its length is first / 10 and its vertical measure
// second / 10.
//
// Forms, sample k of the log (n samples) given:
//   mimic      the coach's own pair k;
//   delayedN   the pair k - N (the first pair before the N-th sample): the
//              player N coach frames late;
//   still      the remote at rest, (0, -1, 0), vertical 1, throughout;
//   tremor     the remote at rest shaken by 0.03 g: y = -(1 + 0.03) on even
//              samples, -(1 - 0.03) on odd ones, vertical 1;
//   double     the pair (2k) mod n: the movement at twice its tempo.
//
// Times. The row of sample k starts 1 ms after sample k - 1's time (the
// first row at 0, holding before it too) and holds through sample k's,
// every time moved back by the lead: the remote samples the run reads at a
// frame were taken a frame earlier (the framework reads them after the mini
// game's update, so the run sees those of the frame before), and back by the
// origin, the clock's milliseconds at which the timeline's
// trace event applies ("t0 accel 0 trace FILE": origin 0). Times below 0
// are 0. The exercise run's first sample is the exception: taken in the
// frame that starts the run, it reads the remote samples of that frame
// itself (the remote is read anew within that frame), where the row of
// sample 1 already holds: the mimic gives it the coach's second pair (the
// forms' scores do not depend on it).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvtrace {

// Milliseconds between a sample the run takes and the newest remote sample it
// reads then: one frame of the virtual clock's 16 ms (the road's frames).
constexpr uint32_t kDefaultLead = 16;
// The tremor's amplitude, in g.
constexpr float kTremor = 0.03f;
// The factor of the vertical in the run's vertical measure.
constexpr float kVerticalFactor = 0.981f;
// Largest coach value a log may hold: its row stays within the timeline's
// 1000 g.
constexpr float kMaxCoachValue = 9000.0f;
// Most coach frames a delayed form may lag.
constexpr int32_t kMaxDelay = 1000;

struct CoachSample {
    uint32_t ms;
    int32_t frame;
    float first;
    float second;
};

struct TraceRow {
    uint32_t ms;
    float x, y, z, v;
};

enum class FormKind { kMimic, kDelayed, kStill, kTremor, kDouble };

struct Form {
    FormKind kind = FormKind::kMimic;
    int32_t delay = 0;  // coach frames, kDelayed only
};

// Reads a coach log; false with the reason (and the line) when it is
// malformed: a row that is not four numbers, a value beyond kMaxCoachValue,
// a time going back, no row.
bool parseCoachLog(std::string_view text, std::vector<CoachSample>* out, std::string* error);
// "mimic", "delayedN" (N 1 to kMaxDelay), "still", "tremor", "double".
bool parseForm(std::string_view name, Form* out);

// The remote row that carries the pair (its time 0).
TraceRow carry(float first, float second);
// What the run reads from a remote whose samples all hold the row.
void readBack(const TraceRow& row, float* first, float* second);

// The trace of the form for the log, one row per sample (none for an empty
// log: the still form alone then still gives its one row).
std::vector<TraceRow> makeTrace(const std::vector<CoachSample>& log, const Form& form, uint32_t origin,
                                uint32_t lead);
// The rows as the timeline reads them: a line of column names, then
// "MS,X,Y,Z,V" rows, the values with nine significant digits.
std::string writeTrace(const std::vector<TraceRow>& rows);

}  // namespace qvtrace
