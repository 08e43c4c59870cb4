// The console command shell of the tool chain. See zu_kostools.h.
//
// Names given to cd, ls, mkdir, rmdir, mk, rm and open go through the file
// layer, which resolves them inside the disc and work roots and refuses any
// other. exec and run go to the driver's operations, which start no program.
// In interactive mode on a text console an empty answer to the prompt ends
// the mode (a headless console answers nothing, which would wait forever);
// outside text-console mode the toolkit's console window takes the lines
// (its import-table row; without it the full-screen console is shown).
#include <cctype>
#include <cstring>
#include <string>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kestruneimports.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_toolkitimports.h"
#include "zu_version.h"

namespace {

constexpr int32_t kColumn = 59;

const char* const kHelp[] = {
    "Usage",
    "-----",
    "Usage 1: compil -> Enter interactive mode.",
    "Usage 2: compil filename.kos -> Execute a Kos file.",
    "Usage 3: compil command -> Execute a command.",
    "",
    "Commands",
    "--------",
    "help -> This help.",
    "exit -> Exit interactive mode.",
    "echo \"Text\" -> Print a text.",
    "uname -> Print Kestrune Zu version.",
    "pwd -> Print current directory.",
    "cd \"dirname\" -> Change current directory.",
    "ls -> Print current directory.",
    "mkdir \"dirname\" -> Create a new directory.",
    "rmdir \"dirname\" -> Delete a directory.",
    "mk \"filename\" -> Create a new empty file.",
    "rm \"filename\" -> Delete a file.",
    "exec \"filename\",\"arguments\" -> Execute an executable process without waiting it.",
    "run \"filename\",\"arguments\" -> Run an executable process and wait while not terminated.",
    "open \"filename\" -> Open and process a file.",
    "other -> Execute an Kestrune Zu Kos command.",
};

bool is(const char* field, const char* command)
{
    for (; *field && *command; ++field, ++command)
        if (std::tolower(static_cast<unsigned char>(*field)) != *command) return false;
    return *field == *command;
}

void listing(const char* name, const std::string& tail)
{
    std::string line = std::string(name) + " ";
    if (line.size() < size_t(kColumn)) line.append(size_t(kColumn) - line.size(), ' ');
    line += tail;
    zu_report_print(line.c_str());
}

void ls()
{
    char name[ZU_KOS_TEXTSIZE] = "";
    for (zu_file_getfirstvolume(name); name[0]; zu_file_getnextvolume(name)) listing(name, "<vol>");
    zu_file_closegetvolume();
    for (zu_file_getfirstdirectory(name); name[0]; zu_file_getnextdirectory(name)) listing(name, "<dir>");
    zu_file_closegetdirectory();
    for (zu_file_getfirstfile(name); name[0]; zu_file_getnextfile(name))
        listing(name, std::to_string(zu_file_getsize(name)));
    zu_file_closegetfile();
}

std::string hexword(int32_t value)
{
    char buffer[32] = "";
    zu_str_appendhex(buffer, value);  // "0x" and eight digits
    return buffer;
}

// A line that is no command: compiled as Kos source and run from its start.
void runline(const char* line)
{
    char name[ZU_KOS_TEXTSIZE] = "";
    zu_sys_getfiletmp(name);
    std::string text = std::string(line) + "\n";
    zu_filememory_directinstall(name, text.data(), int32_t(text.size()));
    zu_tkos* klass = zu_kostools_compile(name);
    zu_filememory_uninstall(name);
    if (!klass) return;
    zu_kos_execute(klass, 0, 0, nullptr, 0.0f);
    zu_kos_freelink(klass);
}

void run(const char* line)
{
    char command[ZU_KOS_TEXTSIZE] = "";
    char first[ZU_KOS_TEXTSIZE] = "";
    char second[ZU_KOS_TEXTSIZE] = "";
    zu_kos_getfield(command, line, 0);
    zu_kos_getfield(first, line, 1);
    zu_kos_getfield(second, line, 2);
    if (is(command, "help")) {
        for (const char* text : kHelp) zu_report_print(text);
    } else if (is(command, "echo")) {
        zu_report_print(first);
    } else if (is(command, "uname")) {
        zu_report_print(zu_version::kName);
        zu_report_print((std::string("Machine name: ") + zu_driver_getmachinename()).c_str());
        char serial[ZU_KOS_TEXTSIZE] = "";
        zu_driver_gethardwareserial(serial);
        zu_report_print((std::string("Hardware id: ") + serial).c_str());
        int32_t date = 0;
        int32_t time = 0;
        zu_driver_getdate(&date, &time);
        zu_report_print(("Date: " + hexword(date)).c_str());
        zu_report_print(("Time: " + hexword(time)).c_str());
    } else if (is(command, "pwd")) {
        char volume[ZU_KOS_TEXTSIZE] = "";
        char directory[ZU_KOS_TEXTSIZE] = "";
        zu_file_getcurrentvolume(volume);
        zu_file_getcurrentdirectory(directory);
        zu_report_print((std::string(volume) + ":" + directory).c_str());
    } else if (is(command, "cd")) {
        zu_file_setcurrentdirectory(first);
    } else if (is(command, "ls")) {
        ls();
    } else if (is(command, "mkdir")) {
        if (zu_file_createdirectory(first) != 0)
            zu_report_printcolor((std::string("mkdir: cannot create \"") + first + "\"").c_str(), zu_color::kRed);
    } else if (is(command, "rmdir")) {
        if (zu_file_deletedirectory(first) != 0)
            zu_report_printcolor((std::string("rmdir: cannot remove \"") + first + "\"").c_str(), zu_color::kRed);
    } else if (is(command, "mk")) {
        int32_t handle = -1;
        if (zu_file_open(first, &handle, ZU_FILE_REPLACE) >= 0 && handle >= 0 && zu_file_close(handle) == 0)
            return;
        zu_report_printcolor((std::string("mk: cannot create \"") + first + "\"").c_str(), zu_color::kRed);
    } else if (is(command, "rm")) {
        zu_file_kill(first);
    } else if (is(command, "exec")) {
        zu_driver_execute(first, second);
    } else if (is(command, "run")) {
        zu_driver_run(first, second);
    } else if (is(command, "open")) {
        if (const auto open = zu_kestruneimports_get()->open) open(first);
    } else if (!is(command, "exit")) {
        runline(line);
    }
}

}  // namespace

void zu_kostools_command(const char* line)
{
    char buffer[ZU_KOS_TEXTSIZE] = "";
    // A longer line is cut to the work buffer.
    if (line) std::strncat(buffer, line, ZU_KOS_TEXTSIZE - 1);
    bool interactive = buffer[0] == 0;
    for (;;) {
        char command[ZU_KOS_TEXTSIZE] = "";
        zu_kos_getfield(command, buffer, 0);
        if (is(command, "exit")) interactive = false;
        if (buffer[0]) run(buffer);
        if (!interactive) return;
        if (!zu_driver_isconsolemode()) {
            // The toolkit's console window reads the lines from here on.
            if (const auto window = zu_toolkitimports_get()->consolewindow)
                window(-1, -1);
            else
                zu_report_showconsole();
            return;
        }
        buffer[0] = 0;
        zu_driver_inputconsol("> ", buffer);
        if (!buffer[0]) return;
    }
}
