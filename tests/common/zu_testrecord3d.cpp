/*
 * Logs each back-end call of the renderer into one list, in order of arrival, and reads that list
 * back as raw calls, polygons or counts. The recorder functions only append; grouping is done anew
 * on each query. The log grows across frames until it is cleared.
 */
#include "zu_testrecord3d.h"

#include "zu_eng3d.h"
#include "zu_screen.h"

namespace {

std::vector<zu_trecord3dcall> s_calls;

zu_trecord3dcall call(zu_trecord3dcall::Kind kind)
{
    // Zeroed first, so the fields a kind doesn't use read as 0 or null.
    zu_trecord3dcall c{};
    c.kind = kind;
    return c;
}

void start() { s_calls.push_back(call(zu_trecord3dcall::START)); }
void stop() { s_calls.push_back(call(zu_trecord3dcall::STOP)); }

void shader(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t extra)
{
    zu_trecord3dcall c = call(zu_trecord3dcall::SHADER);
    c.material = material;
    c.i[0] = alpha;
    c.i[1] = mode;
    c.i[2] = extra;
    s_calls.push_back(c);
}

void begin(int32_t count)
{
    zu_trecord3dcall c = call(zu_trecord3dcall::BEGIN);
    c.i[0] = count;
    s_calls.push_back(c);
}

void vertex(float x, float y, float z, float red, float green, float blue, float u, float v)
{
    zu_trecord3dcall c = call(zu_trecord3dcall::VERTEX);
    const float f[8] = {x, y, z, red, green, blue, u, v};
    for (int32_t i = 0; i < 8; ++i) c.f[i] = f[i];
    s_calls.push_back(c);
}

void end() { s_calls.push_back(call(zu_trecord3dcall::END)); }
void flush() { s_calls.push_back(call(zu_trecord3dcall::FLUSH)); }
void clearscreen() { s_calls.push_back(call(zu_trecord3dcall::CLEARSCREEN)); }

// Filled by position: the order must match the members of the back-end table.
const zu_teng3dbackend kRecorder = {start, stop, shader, begin, vertex, end, flush, clearscreen};

}  // namespace

void zu_testrecord3d_install() { zu_eng3d_setbackendtable(&kRecorder); }
void zu_testrecord3d_keep() { zu_eng3d_keepbackendtable(&kRecorder); }

void zu_testrecord3d_setup(int32_t width, int32_t height, int32_t flags, int32_t facebudget)
{
    zu_screen_insertmode(width, height, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(width, height, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    zu_eng3d_install(flags, facebudget);
    // Comes after the install, since the recorders go into the table of an installed renderer.
    zu_testrecord3d_install();
}

// Refers to the live log: later calls or a clear change what the caller sees, so copy it to keep
// it.
const std::vector<zu_trecord3dcall>& zu_testrecord3d_calls() { return s_calls; }

std::vector<zu_trecord3dpoly> zu_testrecord3d_polygons()
{
    std::vector<zu_trecord3dpoly> out;
    zu_trecord3dpoly cur{};
    for (const zu_trecord3dcall& c : s_calls) {
        switch (c.kind) {
        case zu_trecord3dcall::SHADER:
            // A new shader drops the previous state. A begin without one clears only the vertices,
            // so two polygons after one shader both carry its material, alpha and mode.
            cur = zu_trecord3dpoly{};
            cur.material = c.material;
            cur.alpha = c.i[0];
            cur.mode = c.i[1];
            cur.extra = c.i[2];
            break;
        case zu_trecord3dcall::BEGIN:
            cur.count = c.i[0];
            cur.v.clear();
            break;
        case zu_trecord3dcall::VERTEX:
            cur.v.emplace_back(c.f, c.f + 8);
            break;
        case zu_trecord3dcall::END:
            // Stores a copy at the end call; a polygon never ended is left out.
            out.push_back(cur);
            break;
        default:
            break;
        }
    }
    return out;
}

int32_t zu_testrecord3d_count(zu_trecord3dcall::Kind kind)
{
    int32_t n = 0;
    for (const zu_trecord3dcall& c : s_calls) n += c.kind == kind;
    return n;
}

void zu_testrecord3d_clear()
{
    s_calls.clear();
    // Clearing alone keeps the capacity; this asks for the memory back too.
    s_calls.shrink_to_fit();
}
