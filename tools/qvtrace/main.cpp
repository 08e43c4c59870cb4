// qvtrace: writes a remote trace for the host's input timeline from a coach
// log that the exercise run (or the dance) wrote (game/QVCoachLog.h): the
// player's remote replaying it gives the run, at each logged sample, the
// values of the form chosen (qvtrace_forms.h): the coach's own (mimic), the
// coach's some frames late (delayedN), a remote at rest (still), a remote
// shaken by 0.03 g (tremor), the movement at twice its tempo (double).
//
//   qvtrace [--form=NAME] [--origin=MS] [--lead=MS] COACH_LOG TRACE
//
// The trace is written to a temporary name and renamed into place.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qvtrace_forms.h"
#include "zu_toolargs.h"

namespace {

const zu_tool::ToolUsage kUsage = {
    "qvtrace",
    "COACH_LOG TRACE",
    "Writes a remote trace (MS,X,Y,Z,V rows for the timeline's \"accel CH trace\") from the\n"
    "coach log a run wrote (MS,FRAME,FIRST,SECOND rows): the remote then gives the run the\n"
    "values of the form at each logged sample.",
    2,
    {
        {"--form", "NAME", "mimic (default), delayedN (N coach frames late), still, tremor, double"},
        {"--origin", "MS", "the clock's milliseconds when the trace event applies (default 0: t0)"},
        {"--lead", "MS", "how long before a sample the remote samples it reads were taken (default 16, a frame)"},
    },
};

uint32_t millis(const zu_tool::ToolArguments& args, const char* name, uint32_t fallback)
{
    const std::string* v = args.option(name);
    if (!v) return fallback;
    if (v->empty() || v->size() > 9 || v->find_first_not_of("0123456789") != std::string::npos)
        zu_tool::toolrefuse(kUsage, std::string(name) + " takes milliseconds: " + *v);
    return uint32_t(std::stoul(*v));
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, kUsage);
    qvtrace::Form form;
    if (const std::string* name = args.option("--form"); name && !qvtrace::parseForm(*name, &form))
        zu_tool::toolrefuse(kUsage, "unknown form " + *name);
    const uint32_t origin = millis(args, "--origin", 0);
    const uint32_t lead = millis(args, "--lead", qvtrace::kDefaultLead);

    std::ifstream in(args.arguments[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qvtrace: cannot read %s\n", args.arguments[0].c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<qvtrace::CoachSample> log;
    std::string error;
    if (!qvtrace::parseCoachLog(text.str(), &log, &error)) {
        std::fprintf(stderr, "qvtrace: %s: %s\n", args.arguments[0].c_str(), error.c_str());
        return 1;
    }
    const std::string trace = qvtrace::writeTrace(qvtrace::makeTrace(log, form, origin, lead));
    const std::filesystem::path target = args.arguments[1];
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << trace;
        if (!out.flush()) {
            std::fprintf(stderr, "qvtrace: cannot write %s\n", temporary.string().c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        std::fprintf(stderr, "qvtrace: cannot write %s\n", target.string().c_str());
        return 1;
    }
    std::printf("qvtrace: %zu samples, %s\n", log.size(), target.string().c_str());
    return 0;
}
