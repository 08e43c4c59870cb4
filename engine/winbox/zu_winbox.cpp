// Window toolkit: the console history and printers, and the link step (see
// zu_winbox.h). The state record and installation are in zu_winbox_state.cpp.
#include "zu_winbox.h"

#include <cstring>

#include "zu_dsp.h"
#include "zu_field.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_toolkitimports.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Keeps the console history as a fixed block of rows whose newest line is always the last, and
// hands the toolkit's functions to lower layers. Text enters through zu_winbox_tohistory, which
// splits it into rows and shifts the block once per row; zu_winbox_getconsolline reads rows back.
// The printers only forward to the report sink, which reaches the history through the table that
// zu_winbox_link registers.
constexpr int32_t kWinboxLines = zu_winboxlayout::kConsoleLines;
constexpr int32_t kWinboxColumns = zu_winboxlayout::kConsoleColumns;

// Starts a new history line in the given colour.
void newline(uint16_t color)
{
    char* text = ptr_twinbox.consoletext;
    uint16_t* colors = ptr_twinbox.consolecolors;
    // The source comes first and the destination second, the reverse of memmove; 499 * 70 = 34930
    // bytes move and the oldest row is overwritten.
    zu_dsp_move(text + kWinboxColumns, text, (kWinboxLines - 1) * kWinboxColumns);
    zu_dsp_move(colors + 1, colors, (kWinboxLines - 1) * static_cast<int32_t>(sizeof(uint16_t)));
    // Zeroing the row is what ends a short line, since zu_winbox_tohistory writes no terminator.
    std::memset(text + (kWinboxLines - 1) * kWinboxColumns, 0, kWinboxColumns);
    colors[kWinboxLines - 1] = color;
}

}  // namespace

void zu_winbox_tohistory(const char* text, uint16_t color)
{
    if (!zu_winbox_isinstalled() || !ptr_twinbox.consoletext || !ptr_twinbox.consolecolors) return;
    const int32_t n = zu_str_getsize(text);
    if (n == 0) {
        newline(color);
        return;
    }
    char* last = ptr_twinbox.consoletext + (kWinboxLines - 1) * kWinboxColumns;
    int32_t column = 0;
    for (int32_t i = 0; i < n; ++i) {
        // A row is opened only when another character arrives, so "a\n" makes one row, while
        // "a\n\nb" makes three with an empty one between. Resetting the column at 70 keeps the
        // write below inside the last row.
        if (column % kWinboxColumns == 0) {
            newline(color);
            column = 0;
        }
        const char c = text[i];
        if (c == '\n') column = 0;
        else if (c != '\r') last[column++] = c;
    }
}

// The console printers are the report sink's, under the names scripts know.
void zu_winbox_printdirectconsol(const char* text, uint16_t color) { zu_report_printdirect(text, color); }
void zu_winbox_printconsol(const char* text) { zu_report_print(text); }
void zu_winbox_printcolorconsol(const char* text, uint16_t color) { zu_report_printcolor(text, color); }

int32_t zu_winbox_getconsolnbline() { return kWinboxLines; }

void zu_winbox_getconsolline(int32_t index, char* buffer, int32_t* color)
{
    const bool there = static_cast<uint32_t>(index) < static_cast<uint32_t>(kWinboxLines) && ptr_twinbox.consoletext &&
                       ptr_twinbox.consolecolors;
    if (buffer) {
        if (there) std::memcpy(buffer, ptr_twinbox.consoletext + index * kWinboxColumns, kWinboxColumns);
        // Byte 70 closes a full row, which is stored without a terminator; with no row to copy
        // only byte 0 is written.
        buffer[there ? kWinboxColumns : 0] = 0;
    }
    if (color) *color = there ? ptr_twinbox.consolecolors[index] : 0;
}

namespace {
// Filled by position, so the order must follow the members of zu_tfieldtext.
constexpr zu_tfieldtext kDocuments = {zu_winbox_texteditornew,        zu_winbox_texteditorfree,
                                      zu_winbox_texteditorcopy,       zu_winbox_texteditorgetnbline,
                                      zu_winbox_texteditorgetline,    zu_winbox_texteditorinsertline,
                                      zu_winbox_texteditorloadchunck, zu_winbox_texteditorsavechunck};
const zu_tfieldtext* textdocuments() { return &kDocuments; }
constexpr zu_ttoolkitimports kImports = {
    .history = zu_winbox_tohistory,
    .consoleview = zu_winbox_reportview,
    .consolewindow = zu_winbox_consol,
    .printfont = zu_winbox_printfont,
    .getcolor4 = zu_winbox_getcolor4,
    .documents = textdocuments,
    .fontquery = zu_winbox_fontquery,
    .debuggerwindow = zu_winbox_kosdebugger,
};
}  // namespace

// The table has static storage, so the registered pointer stays valid for the whole run.
void zu_winbox_link() { zu_toolkitimports_set(&kImports); }
