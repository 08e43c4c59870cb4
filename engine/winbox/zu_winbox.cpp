#include "zu_winbox.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_dsp.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kLines = zu_winboxlayout::kConsoleLines;
constexpr int32_t kColumns = zu_winboxlayout::kConsoleColumns;

// Set while a text is being appended to the log file: a line printed from
// inside the file layer (its own error report) must not reopen the log.
bool s_inlog = false;

// Starts a new history line in the given colour.
void newline(uint16_t color)
{
    char* text = ptr_twinbox.consoletext;
    uint16_t* colors = ptr_twinbox.consolecolors;
    zu_dsp_move(text + kColumns, text, (kLines - 1) * kColumns);
    zu_dsp_move(colors + 1, colors, (kLines - 1) * static_cast<int32_t>(sizeof(uint16_t)));
    std::memset(text + (kLines - 1) * kColumns, 0, kColumns);
    colors[kLines - 1] = color;
}

void tohistory(const char* text, uint16_t color)
{
    if (!zu_winbox_isinstalled() || !ptr_twinbox.consoletext || !ptr_twinbox.consolecolors) return;
    const int32_t n = zu_str_getsize(text);
    if (n == 0) {
        newline(color);
        return;
    }
    char* last = ptr_twinbox.consoletext + (kLines - 1) * kColumns;
    int32_t column = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (column % kColumns == 0) {
            newline(color);
            column = 0;
        }
        const char c = text[i];
        if (c == '\n') column = 0;
        else if (c != '\r') last[column++] = c;
    }
}

void tolog(const char* text)
{
    if (!zu_sys_islogenabled() || s_inlog) return;
    s_inlog = true;
    // Opened and closed for every text, so the log is whole up to the last
    // line even when the engine stops abruptly. A log that cannot be opened
    // is skipped (the file layer ignores the invalid handle).
    // The caller's file error state is left as it was.
    const int32_t error = zu_file_error;
    int32_t handle = -1;
    zu_file_open("console.log", &handle, 0);
    zu_file_seek(handle, 0, 2);
    zu_file_write(handle, text, zu_str_getsize(text));
    zu_file_write(handle, "\n", 1);
    zu_file_close(handle);
    zu_file_error = error;
    s_inlog = false;
}

}  // namespace

void zu_winbox_printdirectconsol(const char* text, uint16_t color)
{
    if (!text) text = "";
    // The debug output gets the whole text whether or not the toolkit is installed.
    zu_driver_printconsol(text);
    tohistory(text, color);
}

void zu_winbox_printconsol(const char* text)
{
    zu_winbox_printdirectconsol(text, 0);
    tolog(text ? text : "");
}

void zu_winbox_printcolorconsol(const char* text, uint16_t color)
{
    zu_winbox_printdirectconsol(text, color);
    tolog(text ? text : "");
}

int32_t zu_winbox_getconsolnbline() { return kLines; }

void zu_winbox_getconsolline(int32_t index, char* buffer, int32_t* color)
{
    const bool there = static_cast<uint32_t>(index) < static_cast<uint32_t>(kLines) && ptr_twinbox.consoletext &&
                       ptr_twinbox.consolecolors;
    if (buffer) {
        if (there) std::memcpy(buffer, ptr_twinbox.consoletext + index * kColumns, kColumns);
        buffer[there ? kColumns : 0] = 0;
    }
    if (color) *color = there ? ptr_twinbox.consolecolors[index] : 0;
}

// STAND-IN: headless, there is nothing to show and the press is taken at once.
void zu_winbox_directconsol() {}

void zu_winbox_resetconsole() { s_inlog = false; }
