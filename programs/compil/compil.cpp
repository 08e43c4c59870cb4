// compil: the script shell on a terminal. It starts the engine on the host
// (the driver, then the kernel embedded: every module installed, the toolkit
// from the built-in pack, headless) with the host's text console on, so the
// driver runs in text-console mode, the console's lines go to stdout and its
// line input reads standard input:
//
//   compil              interactive mode: each line typed goes to the shell
//                       (its "help" lists the commands) until "exit" or the
//                       end of the input
//   compil FILE.kos     compiles the file with the tool chain's standard
//                       header and runs it from its first instruction
//   compil COMMAND...   runs one shell line (the arguments joined by spaces)
//
// Host options come first (--help lists them). The disc and work roots are
// the current folder unless an option or the environment names them: names
// are relative to it and stay inside it, as the file layer resolves them.
// A line that is no shell command is Kos source, compiled and run as the
// shell does it, but here a line or a file that does not compile ends the
// program with exit code 1, and so does a missing file or a run that ends
// out of order (the reason on stderr); 2 is a refused option, 0 success.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kestrune.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_sys.h"
#include "zu_version.h"

namespace {

constexpr int kFailed = 1;

// The shell's own commands; any other line is Kos source.
constexpr const char* kShellCommands[] = {"exit", "help", "echo", "uname", "pwd",  "cd",   "ls",
                                          "mkdir", "rmdir", "mk", "rm",    "exec", "run", "open"};

const char* const kUsage =
    "Usage 1: compil -> Enter interactive mode.\n"
    "Usage 2: compil filename.kos -> Execute a Kos file.\n"
    "Usage 3: compil command -> Execute a command.\n"
    "Host options come first; names are relative to the disc and work roots, the current folder by default.\n"
    "Exit code 0 on success, 1 when a file is missing, does not compile or its run fails, 2 for a refused option.\n\n";

int fail(const std::string& reason)
{
    std::fflush(stdout);
    host::debugError(("compil: " + reason).c_str());
    return kFailed;
}

bool endswith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char a = text[text.size() - n + i];
        if ((a >= 'A' && a <= 'Z' ? char(a + 32) : a) != tail[i]) return false;
    }
    return true;
}

bool isshellcommand(const std::string& line)
{
    char first[ZU_KOS_TEXTSIZE] = "";
    zu_kos_getfield(first, line.c_str(), 0);
    for (const char* command : kShellCommands)
        if (strcasecmp(first, command) == 0) return true;
    return false;
}

// Compiles the source of the named file with the standard header and runs
// it from its first instruction.
int compileandrun(const char* name, const std::string& shown)
{
    zu_tkos* klass = zu_kostools_compile(name);
    if (!klass) return fail(shown + ": it does not compile");
    const int32_t result = zu_kos_execute(klass, 0, 0, nullptr, 0.0f);
    zu_kos_freelink(klass);
    if (result != 0) return fail(shown + ": its run ended out of order");
    return 0;
}

int runfile(const std::string& name)
{
    // Opened as it is, so that an empty file is told from a missing one.
    const int32_t handle = zu_file_open(name.c_str(), nullptr, ZU_FILE_READ);
    if (handle < 0) return fail(name + ": no such file in the disc or work root");
    const int32_t size = zu_file_getfilesize(handle);
    zu_file_close(handle);
    if (size <= 0) return fail(name + ": the file is empty: there is nothing to compile");
    return compileandrun(name.c_str(), name);
}

int runcommand(const std::string& line)
{
    if (isshellcommand(line)) {
        zu_kostools_command(line.c_str());
        return 0;
    }
    // As the shell runs it: the line in a temporary memory file.
    char name[ZU_KOS_TEXTSIZE] = "";
    zu_sys_getfiletmp(name);
    const std::string text = line + "\n";
    zu_filememory_directinstall(name, text.data(), int32_t(text.size()));
    const int result = compileandrun(name, "\"" + line + "\"");
    zu_filememory_uninstall(name);
    return result;
}

int run(const std::vector<std::string>& rest)
{
    if (rest.empty()) {
        zu_kostools_command("");
        return 0;
    }
    if (rest.size() == 1 && endswith(rest[0], ".kos")) return runfile(rest[0]);
    std::string line;
    for (const auto& word : rest) line += (line.empty() ? "" : " ") + word;
    return runcommand(line);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(host::helpText("compil").c_str(), stdout);
            return 0;
        }
    }
    // The current folder is both roots unless the user names others.
    setenv("ZU_DISC_ROOT", ".", 0);
    setenv("ZU_WORK_ROOT", ".", 0);
    const std::vector<std::string> rest = host::start(argc, argv, zu_version::kName);
    host::setTextConsole(true);
    // The orderly stop and every other platform stop come back here, so that
    // the program ends with its own code.
    host::setHaltThrows(true);
    int code = 0;
    try {
        zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
        if (zu_kestrune_install(ZU_KESTRUNE_EMBEDDED) != 1) {
            code = fail("the engine did not start");
        } else {
            zu_kos_install();
            zu_kostools_install();
            code = run(rest);
            // The machine's uninstall keeps its tables: the program installed
            // it, so it takes them down.
            zu_kos_reset();
            zu_kostools_reset();
        }
        zu_kestrune_uninstall();
        zu_driver_stop(zu_driver_getexternplugin());
    } catch (const host::HaltError& e) {
        if (e.code != host::kHaltStop) {
            std::fflush(stdout);
            std::fprintf(stderr, "halt %d: %s\n", e.code, e.what());
            code = e.code;
        } else if (host::outputFailed() && code == 0) {
            code = host::kHaltOutput;
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
