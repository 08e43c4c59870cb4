// The trace tool's forms (qvtrace_forms.h).
#include "qvtrace_forms.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qvtrace {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so a log with CRLF line ends reads the
// same as one with LF. The result is a view into the caller's text and lives no longer than it.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Accepts a token only when strtoll consumes all of it and the value lies in lo..hi, both ends
// included; `out` is left alone on failure. The copy supplies the terminating zero that strtoll
// needs and a view lacks.
bool parseInt(std::string_view s, int64_t lo, int64_t hi, int64_t* out)
{
    if (s.empty() || s.size() > 20) return false;
    const std::string text(s);
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so a stale value would refuse a
    // good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The finite test refuses the "nan" and "inf" spellings strtod accepts, and also overflow, which
// strtod returns as infinity.
bool parseValue(std::string_view s, float* out)
{
    if (s.empty() || s.size() > 64) return false;
    const std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > kMaxCoachValue) return false;
    *out = float(v);
    return true;
}

}  // namespace

// Rows collect in a local vector and move to `out` only once the whole log has read, so a failure
// leaves the caller's vector as it was.
bool parseCoachLog(std::string_view text, std::vector<CoachSample>* out, std::string* error)
{
    std::vector<CoachSample> rows;
    size_t lineNo = 0;
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> f;
        // Empty fields are kept: "5,1,,2" gives four fields and fails on the empty third, rather
        // than shifting the values.
        for (size_t i = 0;;) {
            const size_t comma = line.find(',', i);
            f.push_back(trim(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
            if (comma == std::string_view::npos) break;
            i = comma + 1;
        }
        // Column names are accepted only on the first line that is neither blank nor a comment;
        // later, such a line is an error.
        const bool names = first && f.size() == 4 && !f[0].empty() &&
                           ((f[0][0] >= 'A' && f[0][0] <= 'Z') || (f[0][0] >= 'a' && f[0][0] <= 'z'));
        first = false;
        if (names) continue;
        CoachSample s{};
        int64_t ms = 0, frame = 0;
        if (f.size() != 4 || !parseInt(f[0], 0, UINT32_MAX, &ms) || !parseInt(f[1], INT32_MIN, INT32_MAX, &frame) ||
            !parseValue(f[2], &s.first) || !parseValue(f[3], &s.second)) {
            if (error) *error = "line " + std::to_string(lineNo) + ": MS,FRAME,FIRST,SECOND expected";
            return false;
        }
        s.ms = uint32_t(ms);
        s.frame = int32_t(frame);
        // Equal times pass; only a step backwards is refused.
        if (!rows.empty() && s.ms < rows.back().ms) {
            if (error) *error = "line " + std::to_string(lineNo) + ": times must not go back";
            return false;
        }
        rows.push_back(s);
    }
    if (rows.empty()) {
        if (error) *error = "no rows";
        return false;
    }
    *out = std::move(rows);
    return true;
}

bool parseForm(std::string_view name, Form* out)
{
    Form f;
    if (name == "mimic") {
        f.kind = FormKind::kMimic;
    } else if (name == "still") {
        f.kind = FormKind::kStill;
    } else if (name == "tremor") {
        f.kind = FormKind::kTremor;
    } else if (name == "double") {
        f.kind = FormKind::kDouble;
    } else if (name.substr(0, 7) == "delayed") {
        int64_t n = 0;
        const std::string_view digits = name.substr(7);
        // Refuses signs and spaces, which strtoll would let through: "delayed+3" fails here. A
        // bare "delayed" passes this loop and is refused by parseInt as empty.
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        if (!parseInt(digits, 1, kMaxDelay, &n)) return false;
        f.kind = FormKind::kDelayed;
        f.delay = int32_t(n);
    } else {
        return false;
    }
    *out = f;
    return true;
}

// The inverse of readBack. With y at 0, x alone sets the length and v alone sets the second value:
// first = 20 gives x = 2, read back as 10 * 2 = 20. Signs are lost on the way back, since readBack
// yields magnitudes.
TraceRow carry(float first, float second)
{
    return TraceRow{0, std::fabs(first) / 10.0f, 0.0f, 0.0f, float(double(second) / 10.0 / double(kVerticalFactor))};
}

void readBack(const TraceRow& row, float* first, float* second)
{
    // As the host measures a sample and the framework averages it.
    const float length = float(std::sqrt(double(row.x) * row.x + double(row.y) * row.y + double(row.z) * row.z));
    *first = 10.0f * length;
    *second = std::fabs(10.0f * (row.y + kVerticalFactor * row.v));
}

// Gives one row per logged sample, in log order; the form picks the values and the log's times
// place the row.
std::vector<TraceRow> makeTrace(const std::vector<CoachSample>& log, const Form& form, uint32_t origin, uint32_t lead)
{
    std::vector<TraceRow> rows;
    const size_t n = log.size();
    // With no samples there are no times to follow: a still remote gets a single row at 0, the
    // other forms get none.
    if (n == 0) {
        if (form.kind == FormKind::kStill) rows.push_back(TraceRow{0, 0.0f, -1.0f, 0.0f, 1.0f});
        return rows;
    }
    rows.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        TraceRow r{};
        switch (form.kind) {
            case FormKind::kMimic: r = carry(log[k].first, log[k].second); break;
            case FormKind::kDelayed: {
                const size_t d = size_t(form.delay > 0 ? form.delay : 0);
                // Until d samples have passed, the first one is held: with d = 3, rows 0 to 3 use
                // sample 0 and row 5 uses sample 2.
                const CoachSample& s = log[k >= d ? k - d : 0];
                r = carry(s.first, s.second);
                break;
            }
            case FormKind::kStill: r = TraceRow{0, 0.0f, -1.0f, 0.0f, 1.0f}; break;
            case FormKind::kTremor: r = TraceRow{0, 0.0f, (k % 2 == 0) ? -(1.0f + kTremor) : -(1.0f - kTremor), 0.0f, 1.0f}; break;
            case FormKind::kDouble: {
                // Takes every second sample and wraps at the end: for n = 5 the order is 0, 2, 4,
                // 1, 3.
                const CoachSample& s = log[(2 * k) % n];
                r = carry(s.first, s.second);
                break;
            }
        }
        // From just after the sample before, moved back by the lead and the
        // origin; never below 0 nor before the row before.
        int64_t t = 0;
        // Signed 64-bit arithmetic lets the result go below 0 for the clamp: a previous sample at
        // 100 with lead 16 and origin 0 gives 85, one at 5 gives -10 and so 0.
        if (k > 0) t = int64_t(log[k - 1].ms) + 1 - int64_t(lead) - int64_t(origin);
        if (t < 0) t = 0;
        if (!rows.empty() && t < int64_t(rows.back().ms)) t = rows.back().ms;
        r.ms = uint32_t(t);
        rows.push_back(r);
    }
    return rows;
}

// Nine significant digits are enough for a float to read back as exactly the same value.
std::string writeTrace(const std::vector<TraceRow>& rows)
{
    std::string out = "MS,X,Y,Z,V\n";
    char line[160];
    for (const TraceRow& r : rows) {
        std::snprintf(line, sizeof line, "%u,%.9g,%.9g,%.9g,%.9g\n", unsigned(r.ms), double(r.x), double(r.y),
                      double(r.z), double(r.v));
        out += line;
    }
    return out;
}

}  // namespace qvtrace
