// discpack: the disc's archive and its manifest of hashes (zu_discpack.h).
#include <sstream>

#include "zu_discpack.h"
#include "zu_disctool.h"

// The return value comes from runtool, which writes discpack's own list after the lambda returns;
// a failure inside it exits first.
int main(int argc, char** argv)
{
    return zu_disc::runtool(
        argc, argv, "discpack",
        "Packs every file the earlier disc tools listed into \"Velvora2.dat\" in DISC_DIR and writes "
        "\"manifest.txt\" (hash, size and name of each file, the archive last).",
        {{"--steps", "LIST", "the steps whose lists are packed, comma-separated (default: every disc step)"}},
        [](zu_disc::Tool& tool, const std::vector<std::pair<std::string, std::string>>& options) {
            std::vector<std::string> steps(zu_discpack::kSteps, zu_discpack::kSteps + zu_discpack::kStepCount);
            for (const auto& [name, value] : options) {
                if (name != "--steps") continue;
                // A given list replaces the default steps instead of adding to them, and a later
                // --steps replaces an earlier one. Empty pieces are dropped, so "locgen,,cfgc"
                // gives two steps.
                steps.clear();
                std::istringstream list(value);
                for (std::string step; std::getline(list, step, ',');)
                    if (!step.empty()) steps.push_back(step);
            }
            zu_discpack::run(tool, steps);
        });
}
