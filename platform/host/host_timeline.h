// Host input timeline: a script of input events replayed against the number
// of frames presented, the clock and the remote probes, so that a whole
// session (buttons, pointer, motion, remotes coming and going, the HOME
// overlay's choice, the disc drive, reset and power, the request to quit)
// replays exactly; the keyboard and the pointer's wheel too.
// The program reads it from --input FILE (host_config.h); tests load text.
//
// Format: text, one event per line; '#' starts a comment, blank lines are
// skipped, words are separated by blanks.
//
//   WHEN COMMAND ARGUMENTS...
//
// WHEN
//   fN   once N frames have been presented (f0: at once)
//   tN   once the clock reaches N milliseconds
//   pN   at the Nth remote probe of the run (counted over every channel)
//
// COMMAND (CH is a channel 0 to 3; X, Y, V are numbers; MS milliseconds)
//   connect CH [none|nunchuk|other]   a remote answers on the channel
//   disconnect CH                     it goes away (probe -1)
//   attach CH none|nunchuk|other      the attachment changes
//   motionplus CH on|off              a MotionPlus is attached or taken off
//   probe CH CODE                     the probe answers CODE (-128..127; 0 ready)
//   hold CH BUTTON...                 buttons held from now on
//   release CH BUTTON...|all          buttons let go
//   press CH BUTTON...                held until the channel's next read
//   pointer CH X Y [MS]               the aim (-1..1) glides there in MS
//   stick CH X Y                      the Nunchuk stick (-1..1)
//   accel CH X Y Z                    the acceleration, constant (in g)
//   accel CH AXIS GENERATOR           one axis (x, y or z, or v: the vertical
//                                     acceleration, 1 at rest) follows a generator:
//       const V | sine AMP PERIOD [OFFSET] | square AMP PERIOD [OFFSET] |
//       ramp FROM TO MS               (PERIOD in milliseconds, above 0)
//   accel CH trace FILE               all three follow a recorded trace
//   nunaccel ...                      the same for the Nunchuk's acceleration
//                                     (no vertical)
//   home game|menu|restart|0..3       the HOME overlay's choice
//   drive STATE...                    the next drive status queries answer these
//       states in order (ready, busy, nodisc, wrongdisc, retry, fatal)
//   reset | power                     the console's button is pressed
//   quit                              the program is asked to end (host_system.h,
//                                     requestQuit): a road ends with it
//   key KEY...                        keys typed, in order: each key read of the
//                                     driver takes one (host_keyboard.h)
//   keydown KEY...                    keys held from now on (the engine's key table)
//   keyup KEY...|all                  keys let go
//   wheel CH N                        the pointer's wheel turns by N
//                                     (-32768..32767) in the channel's next step
//
// KEY: one printable character stands for itself (a, +, 1), a name for its
// code (backspace 8, tab 9, enter 13, esc 27, space 32, hash 35, delete
// 127), a number of two digits or more for that code (1..255: 09, 27).
//
// BUTTON: a b 1 2 plus minus home c z up down left right.
//
// A trace is a CSV file of rows "MS,X,Y,Z" (milliseconds from the moment the
// event applies, ascending, and the acceleration in g with gravity), or of
// rows "MS,X,Y,Z,V" that also give the vertical acceleration (every row the
// same width), with an optional first line of column names and '#' comments. Its name resolves
// inside the timeline's folder: absolute names, ".." and links that lead out
// are refused.
//
// Events of one kind of WHEN apply in the order of their index, events with
// the same index in file order. At each advance of the input service
// (host_remote.h) the due frame-indexed events apply first, then the due
// probe-indexed ones, then the time-indexed ones, each dated to its own time.
//
// A malformed timeline (or trace) is refused whole, with a message naming the
// line, and the timeline in force stays as it was.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/host_remote.h"

namespace host {

// Largest timeline and trace files read, and most events and trace rows.
constexpr uint64_t kTimelineMaxBytes = 16u << 20;
constexpr size_t kTimelineMaxEvents = 1000000;
constexpr size_t kTraceMaxRows = 1000000;

// Replaces the timeline in force with the text; traces resolve inside folder.
bool timelineLoad(std::string_view text, const std::filesystem::path& folder, std::string* error);
// The same from a file (a host path, as the roots are given).
bool timelineLoadFile(const std::string& path, std::string* error);
// Parses trace rows.
bool traceParse(std::string_view csv, RemoteTrace* out, std::string* error);

// Applies the due events (the input service calls these).
void timelineApplyIndexed(uint64_t frames, uint64_t probes);
void timelineApplyTime(uint64_t ms);

size_t timelineEventCount();
size_t timelinePendingCount();

void timelineReset();

// Modal loops that wait for input count their rounds here. A round after the
// first that presented no frame since the one before lets a millisecond pass (the
// virtual clock moves, the real one sleeps), as a loop spinning on the
// console waits in time. Headless, input that is not in the timeline never
// comes: past the configured number of rounds (watchdog, 20000 by default)
// the run ends through the halt hook (kHaltWatchdog) with a message naming
// the loop, instead of hanging.
//
// modalRound is one round of such a count kept by the caller (the driver
// port's modal rounds): frames holds the frames presented at the round
// before (sinkFrameCount when the count starts), rounds the rounds so far.
void modalRound(const char* loop, uint64_t* frames, uint64_t* rounds);

class ModalWatchdog {
public:
    explicit ModalWatchdog(const char* loop);
    void round() { modalRound(m_loop, &m_frames, &m_rounds); }
    uint64_t rounds() const { return m_rounds; }

private:
    const char* m_loop;
    uint64_t m_frames;
    uint64_t m_rounds = 0;
};

}  // namespace host
