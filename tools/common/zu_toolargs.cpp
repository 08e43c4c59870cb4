/*
 * Parses a tool's command line against a table of its options and builds the usage text from the
 * same table. toolarguments either returns a complete result or ends the process: with 0 for help
 * and version, through toolrefuse for a bad command line. Values stay strings, which the caller
 * fetches with option.
 */
#include "zu_toolargs.h"

// The engine's name and version (a header of constants only).
#include "../../engine/foundation/zu_version.h"

#include <cstdio>
#include <cstdlib>

namespace zu_tool {

const std::string* ToolArguments::option(const char* name) const
{
    const std::string* found = nullptr;
    // Goes on after a match, so of --loop=1 --loop=2 the second is found. The returned pointer
    // leads into options and lasts no longer than that entry.
    for (const auto& [key, value] : options)
        if (key == name) found = &value;
    return found;
}

std::string toolhelp(const ToolUsage& usage)
{
    std::string t = std::string("Usage: ") + usage.program;
    for (const auto& o : usage.options) t += std::string(" [") + o.name + "=" + o.value + "]";
    if (usage.arguments && *usage.arguments) t += std::string(" ") + usage.arguments;
    t += "\n";
    if (usage.what && *usage.what) t += std::string(usage.what) + "\n";
    t += "Options:\n";
    for (const auto& o : usage.options) t += std::string("  ") + o.name + "=" + o.value + "\n      " + o.what + "\n";
    t += "  --help, -h\n      this text\n";
    t += "Exit code 2 for an unknown option or a wrong number of arguments.\n";
    return t;
}

void toolrefuse(const ToolUsage& usage, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n%s", usage.program, reason.c_str(), toolhelp(usage).c_str());
    std::exit(kExitUsage);
}

ToolArguments toolarguments(int argc, const char* const* argv, const ToolUsage& usage)
{
    ToolArguments r;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        // A single "-" and an empty string count as arguments, as does everything after "--".
        if (!options || a.size() < 2 || a[0] != '-') {
            r.arguments.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        // Acted on where it stands, so an unknown option further left is refused before the help
        // is reached.
        if (a == "--help" || a == "-h") {
            std::fputs(toolhelp(usage).c_str(), stdout);
            std::fflush(stdout);
            std::exit(0);
        }
        if (a == "--version") {
            std::printf("%s (%s)\n", usage.program, zu_version::kName);
            std::fflush(stdout);
            std::exit(0);
        }
        // Splits at the first "=", so --name=a=b has the value a=b. Without one, the whole word is
        // the key.
        const size_t eq = a.find('=');
        const std::string key = a.substr(0, eq);
        const ToolOption* known = nullptr;
        for (const auto& o : usage.options)
            if (key == o.name) known = &o;
        // toolrefuse does not return, so known is set from here on.
        if (!known) toolrefuse(usage, "unknown option " + key);
        if (eq == std::string::npos || eq + 1 == a.size())
            toolrefuse(usage, "option " + key + " needs a value (" + key + "=" + known->value + ")");
        r.options.emplace_back(key, a.substr(eq + 1));
    }
    const int given = static_cast<int>(r.arguments.size());
    if (given < usage.count)
        toolrefuse(usage, std::string("missing argument: ") + usage.arguments + " (" + std::to_string(usage.count) +
                              " needed, " + std::to_string(given) + " given)");
    // The argument named is the first one too many: with a count of 1 and the arguments a b c it
    // is b.
    if (given > usage.count)
        toolrefuse(usage, "too many arguments (" + std::to_string(usage.count) + " needed, " + std::to_string(given) +
                              " given): " + r.arguments[size_t(usage.count)]);
    return r;
}

}  // namespace zu_tool
