// datacheck: every name the code looks up, resolved through the archive
// (zu_datacheck.h). Exit 1 when a name that is not optional is missing,
// unless --report-only.
#include <cstdio>
#include <cstdlib>

#include "zu_datacheck.h"
#include "zu_disctool.h"

// The callback builds one report text, prints it and hands it to writework before it decides on
// the exit code, so that a failing run leaves its report behind.
int main(int argc, char** argv)
{
    return zu_disc::runtool(
        argc, argv, "datacheck",
        "Mounts \"Velvora2.dat\" from DISC_DIR as the game does and proves that every name the framework and "
        "the game look up resolves: one line per missing name, exit code 1 when any is missing.",
        {{"--report-only", "0|1", "1: report the missing names but end well (while the disc is incomplete)"}},
        [](zu_disc::Tool& tool, const std::vector<std::pair<std::string, std::string>>& options) {
            // The last use of the option wins, and any value other than 0 switches it on.
            bool reportonly = false;
            for (const auto& [name, value] : options)
                if (name == "--report-only") reportonly = value != "0";
            zu_datacheck::Settings settings{tool.discroot(), tool.workroot(), tool.dataroot()};
            zu_datacheck::Report report;
            // A failed mount puts a failure line in the report too, so the text says why nothing
            // else was checked.
            const bool mounted = zu_datacheck::check(settings, zu_datacheck::gametables(), &report);
            std::string text;
            for (const std::string& line : report.failures) text += line + "\n";
            for (const std::string& line : report.notes) text += "note: " + line + "\n";
            text += std::to_string(report.failures.size()) + " missing, " + std::to_string(report.notes.size()) +
                    " optional missing, " + std::to_string(report.filesread) + " files read\n";
            std::fputs(text.c_str(), stdout);
            tool.writework("datacheck.txt", text);
            // Optional names end up in notes and do not count here. With report-only the callback
            // returns normally, even when the archive did not mount.
            if ((!mounted || !report.failures.empty()) && !reportonly) {
                std::fflush(stdout);
                std::exit(zu_disc::kExitSource);
            }
        });
}
