/*
 * Gathers debug text into a bounded ring of lines, echoes it on request, and serves line input to
 * a text console. Every function works on the shared s_debug: debugWrite collects characters in
 * partial and moves them into lines at each line feed, and debugError borrows that path with the
 * echo held off.
 */
#include "host/host_debug.h"

#include <cstdio>
#include <deque>
#include <string>

namespace host {

namespace {
constexpr size_t kRingLines = 4096;
struct DebugState {
    std::deque<std::string> lines;
    std::string partial;
    bool echo = true;
    bool textConsole = false;
    // Stays set once the queue is empty, so a finished script reads as end of input instead of
    // falling back to stdin.
    bool scripted = false;
    std::deque<std::string> input;  // the scripted console lines
} s_debug;

// One line of standard input without its line end; false at its end.
bool readStdin(std::string* line)
{
    line->clear();
    char chunk[512];
    bool any = false;
    // A line longer than the chunk arrives in pieces, joined until the line feed or the end of
    // input.
    while (std::fgets(chunk, sizeof chunk, stdin)) {
        any = true;
        *line += chunk;
        if (!line->empty() && line->back() == '\n') break;
    }
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    return any;
}
}  // namespace

void debugWrite(const char* text)
{
    if (!text) return;
    if (s_debug.echo) std::fputs(text, s_debug.textConsole ? stdout : stderr);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            s_debug.lines.push_back(std::move(s_debug.partial));
            // A moved-from string has an unspecified value, so it is emptied explicitly.
            s_debug.partial.clear();
            if (s_debug.lines.size() > kRingLines) s_debug.lines.pop_front();
        } else {
            s_debug.partial.push_back(*p);
        }
    }
}

void debugError(const char* text)
{
    if (!text) text = "";
    const bool echo = s_debug.echo;
    // The text goes to stderr directly below; with the echo on it would appear twice.
    s_debug.echo = false;
    debugWrite(text);
    debugWrite("\n");
    s_debug.echo = echo;
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
}

std::vector<std::string> debugLines() { return {s_debug.lines.begin(), s_debug.lines.end()}; }

void debugClear()
{
    s_debug.lines.clear();
    s_debug.partial.clear();
}

void setDebugEcho(bool on) { s_debug.echo = on; }

void debugReset()
{
    debugClear();
    s_debug.echo = true;
    s_debug.textConsole = false;
    s_debug.scripted = false;
    s_debug.input.clear();
}

void setTextConsole(bool on) { s_debug.textConsole = on; }
bool textConsole() { return s_debug.textConsole; }

bool textConsoleReadLine(const char* prompt, std::string* line)
{
    if (!line) return false;
    line->clear();
    if (!s_debug.textConsole) return false;
    for (;;) {
        std::fputs(prompt ? prompt : "", stdout);
        std::fflush(stdout);
        if (s_debug.scripted && !s_debug.input.empty()) {
            *line = std::move(s_debug.input.front());
            s_debug.input.pop_front();
        } else if (s_debug.scripted || !readStdin(line)) {
            // Ends the prompt's line, so that later output starts on a fresh one.
            std::fputs("\n", stdout);
            std::fflush(stdout);
            return false;
        }
        if (!line->empty()) return true;
    }
}

void textConsoleScriptInput(const std::vector<std::string>& lines)
{
    s_debug.scripted = true;
    s_debug.input.insert(s_debug.input.end(), lines.begin(), lines.end());
}

}  // namespace host
