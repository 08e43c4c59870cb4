// The command line of the project's tools, read the same way by every one:
//
// - "--help" (or "-h") prints the usage on standard output and ends the tool
//   with exit code 0; "--version" prints "<program> (<engine name and
//   version>)" and ends it the same way;
// - an unknown option, an option without its value, or too few or too many
//   arguments print the reason and the usage on the error output and end the
//   tool with exit code 2 (kExitUsage), before it writes anything;
// - "--" ends the options, so a folder whose name begins with "-" can still
//   be given after it.
//
// Options take their value after "=" (--loop=1000). A tool that refuses a
// value itself (a number out of range) ends the same way through
// toolrefuse. This file needs nothing but the standard library, so that
// every tool compiles it in, those that link only the host layer too.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace zu_tool {

constexpr int kExitUsage = 2;

struct ToolOption {
    const char* name;   // "--loop"
    const char* value;  // how the usage names its value: "SAMPLE"
    const char* what;   // one line for the usage
};

struct ToolUsage {
    const char* program;    // "zu_packbuilder"
    const char* arguments;  // "OUTPUT_FOLDER"
    const char* what;       // what the tool does: lines of the usage
    int count;              // how many arguments it takes
    std::vector<ToolOption> options = {};
};

struct ToolArguments {
    std::vector<std::string> arguments;
    // Every option given, in order, with its value.
    std::vector<std::pair<std::string, std::string>> options;
    // The value of the option's last use, or null when it was not given.
    const std::string* option(const char* name) const;
};

// The usage text --help prints.
std::string toolhelp(const ToolUsage& usage);
// Reads the command line as above; returns only when it is a run.
ToolArguments toolarguments(int argc, const char* const* argv, const ToolUsage& usage);
// Prints "<program>: <reason>" and the usage on the error output, then ends
// the tool with kExitUsage.
[[noreturn]] void toolrefuse(const ToolUsage& usage, const std::string& reason);

}  // namespace zu_tool
