// The scene converter, each side timed in every iteration beside a plain
// reference of the same work (counter ratio_plain):
// - BM_ReadAxa: a 100,000-face scene script read into an importer (without
//   converting it) beside a plain line splitter that cuts the same lines at
//   "(", "," and ")" and parses the same numbers with strtol / strtof;
//   target 2x.
// - BM_ReadObj: the same mesh as an OBJ file read into an importer beside
//   the plain splitter cutting at blanks and "/"; target 2x.
// - BM_ExportAxa: a scene of 10 spheres written as a script (into a memory
//   file) beside a plain formatter writing the same lines with snprintf from
//   the same accessors; target 1.5x.
// - BM_RoomImport: the data build's import of the game's rooms, each scene
//   script under data/scenes converted into its level as the forge makes it
//   (read from its file untimed); the time of all rooms and of one on
//   average, no reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_converter3d.h"
#include "zu_base.h"
#include "zu_converter3d_internal.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forgegame.h"
#include "zu_importer3d.h"
#include "zu_modules.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"

namespace {

constexpr int32_t kFaces = 100000;
constexpr int32_t kColumns = 250;  // a grid of 250 x 200 squares, two triangles each

void setup()
{
    zu_bench_configurehost(uint64_t(1024) << 20);
    static const bool done = [] {
        zu_modules_reset();
        zu_modules_link();
        return true;
    }();
    (void)done;
}

// The grid's point of column x, row y.
void gridpoint(int32_t x, int32_t y, float* p)
{
    p[0] = float(x) * 16.0f;
    p[1] = float(y) * 16.0f;
    p[2] = float((x * 7 + y * 3) % 11);
}

const std::string& axatext()
{
    static const std::string text = [] {
        std::string t = "axa_start()\n\nscene()\nscene_welding(1)\nmaterial(\"grid\")\n"
                        "material_channel(\"grid.tga\",\"gm_texture\",255,255,255,255)\n\n"
                        "object(\"grid\",0.00000,0.00000,0.00000)\n";
        const int32_t rows = kFaces / 2 / kColumns;
        char line[512];
        for (int32_t y = 0; y <= rows; ++y)
            for (int32_t x = 0; x <= kColumns; ++x) {
                float p[3];
                gridpoint(x, y, p);
                std::snprintf(line, sizeof line, "vertex(%.5f,%.5f,%.5f)\n", p[0], p[1], p[2]);
                t += line;
            }
        for (int32_t f = 0; f < kFaces; ++f) {
            const int32_t square = f / 2, x = square % kColumns, y = square / kColumns;
            const int32_t a = y * (kColumns + 1) + x, b = a + 1, c = a + kColumns + 2, d = a + kColumns + 1;
            const int32_t i1 = (f & 1) ? c : b, i2 = (f & 1) ? d : c;
            std::snprintf(line, sizeof line,
                          "face_indexed(%d,%d,%d,\"grid\")\nface_color(255,255,255,255,255,255,255,255,255)\n"
                          "face_channel(0.00000,0.00000,256.00000,0.00000,256.00000,256.00000,255,255,255,255,"
                          "\"grid\",\"gourmap\")\nface_twosided(0)\n",
                          a, i1, i2);
            t += line;
        }
        t += "\naxa_end()\n";
        return t;
    }();
    return text;
}

const std::string& objtext()
{
    static const std::string text = [] {
        std::string t = "#grid\n";
        const int32_t rows = kFaces / 2 / kColumns;
        char line[512];
        for (int32_t y = 0; y <= rows; ++y)
            for (int32_t x = 0; x <= kColumns; ++x) {
                float p[3];
                gridpoint(x, y, p);
                std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", p[0], p[2], -p[1]);
                t += line;
            }
        t += "vt 0 0\nvt 1 0\nvt 1 1\ng grid\nusemtl grid\n";
        for (int32_t f = 0; f < kFaces; ++f) {
            const int32_t square = f / 2, x = square % kColumns, y = square / kColumns;
            const int32_t a = y * (kColumns + 1) + x, b = a + 1, c = a + kColumns + 2, d = a + kColumns + 1;
            const int32_t i1 = (f & 1) ? c : b, i2 = (f & 1) ? d : c;
            std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3\n", a + 1, i1 + 1, i2 + 1);
            t += line;
        }
        return t;
    }();
    return text;
}

// The plain splitter: each line cut at its separators, every field parsed as
// an integer or a float (a quoted field kept as text); the sum is returned so
// that nothing is left out.
double plainsplit(const std::string& text, const char* separators, bool floats)
{
    double sum = 0;
    const char* s = text.c_str();
    const char* end = s + text.size();
    char field[512];
    while (s < end) {
        const char* eol = static_cast<const char*>(std::memchr(s, '\n', size_t(end - s)));
        if (!eol) eol = end;
        int32_t n = 0;
        for (const char* p = s;; ++p) {
            if (p == eol || std::strchr(separators, *p)) {
                field[n] = 0;
                if (n > 0 && field[0] != '"') sum += floats ? double(std::strtof(field, nullptr)) : double(std::strtol(field, nullptr, 10));
                else sum += n;
                n = 0;
                if (p == eol) break;
                continue;
            }
            if (n < 511) field[n++] = *p;
        }
        s = eol + 1;
    }
    return sum;
}

// One reader timed beside the plain splitter on the same text, installed as
// a memory file of that name.
template <class Reader>
void readbeside(benchmark::State& state, const char* name, const std::string& text, const char* separators,
                Reader read)
{
    zu_filememory_directinstall(name, text.data(), int32_t(text.size()));
    double sink = 0;
    zu_bench_compare(
        state, "ratio_plain",
        [&] {
            zu_timporter3d* i = read(name);
            if (!i) std::abort();
            zu_importer3d_free(i);
        },
        [&] { sink += plainsplit(text, separators, true); });
    benchmark::DoNotOptimize(sink);
    zu_filememory_uninstall(name);
}

void BM_ReadAxa(benchmark::State& state)
{
    setup();
    readbeside(state, "bench.axa", axatext(), "(,)", zu_converter3d_preimportaxa);
}
BENCHMARK(BM_ReadAxa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadObj(benchmark::State& state)
{
    setup();
    readbeside(state, "bench.obj", objtext(), " /", zu_converter3d_readobj);
}
BENCHMARK(BM_ReadObj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain formatter: the writer's lines for points and faces, formatted
// with snprintf from the same accessors into one string.
size_t plainformat(zu_tscn3d* scene)
{
    std::string out;
    char line[512];
    for (int32_t o = 0; o < zu_scn3d_getnbobj3d(scene); ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        std::snprintf(line, sizeof line, "object(\"%s\",0.00000,0.00000,0.00000)\n", zu_obj3d_getname(object));
        out += line;
        for (int32_t p = 0; p < zu_obj3d_getnbpoint(object); ++p) {
            float x = 0, y = 0, z = 0;
            zu_obj3d_getpointsrc3d(object, p, &x, &y, &z);
            std::snprintf(line, sizeof line, "vertex(%.5f,%.5f,%.5f)\n", double(x), double(y), double(z));
            out += line;
        }
        for (int32_t f = 0; f < zu_obj3d_getnbface(object); ++f) {
            const int32_t n = zu_obj3d_getnbpointface(object, f);
            for (int32_t k = 0; k + 2 < n; ++k) {
                const int32_t c[3] = {0, k + 1, k + 2};
                std::snprintf(line, sizeof line, "face_indexed(%d,%d,%d,\"%s\")\n",
                              zu_obj3d_getpointfaceindex(object, f, c[0]), zu_obj3d_getpointfaceindex(object, f, c[1]),
                              zu_obj3d_getpointfaceindex(object, f, c[2]), "Nullmaterial");
                out += line;
                int32_t col[3][4];
                for (int32_t i = 0; i < 3; ++i)
                    zu_obj3d_getpointfacecolor(object, f, c[i], &col[i][0], &col[i][1], &col[i][2], &col[i][3]);
                std::snprintf(line, sizeof line, "face_color(%d,%d,%d,%d,%d,%d,%d,%d,%d)\n", col[0][1], col[0][2],
                              col[0][3], col[1][1], col[1][2], col[1][3], col[2][1], col[2][2], col[2][3]);
                out += line;
                for (int32_t ch = 0; ch < zu_obj3d_getfacenbchannel(object, f); ++ch) {
                    float uv[6];
                    for (int32_t i = 0; i < 3; ++i)
                        zu_obj3d_getpointfacecoordmap(object, f, ch, c[i], &uv[2 * i], &uv[2 * i + 1]);
                    int32_t b[4];
                    zu_obj3d_getfacecolor(object, f, ch, &b[0], &b[1], &b[2], &b[3]);
                    std::snprintf(line, sizeof line,
                                  "face_channel(%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%d,%d,%d,%d,\"%s\",\"%s\")\n",
                                  double(uv[0]), double(uv[1]), double(uv[2]), double(uv[3]), double(uv[4]),
                                  double(uv[5]), b[0], b[1], b[2], b[3], "", "gourmap");
                    out += line;
                }
                out += (zu_obj3d_getfaceflag(object, f) & 1u) ? "face_twosided(1)\n" : "face_twosided(0)\n";
            }
        }
    }
    return out.size();
}

void BM_ExportAxa(benchmark::State& state)
{
    setup();
    zu_tscn3d* scene = zu_scn3d_new();
    for (int32_t i = 0; i < 10; ++i) {
        const std::string name = "ball" + std::to_string(i);
        zu_scn3d_createsphere(scene, name.c_str(), 32, 0, 19, 255, 200, 200, 200, float(i) * 100.0f, 0, 0, 40.0f);
    }
    zu_filememory_directinstall("out.axa", "", 0);
    size_t sink = 0;
    zu_bench_compare(
        state, "ratio_plain", [&] { zu_converter3d_exportaxa(scene, "out.axa"); },
        [&] { sink += plainformat(scene); });
    benchmark::DoNotOptimize(sink);
    zu_filememory_uninstall("out.axa");
    zu_scn3d_free(scene);
}
BENCHMARK(BM_ExportAxa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The rooms' scripts as the data build reads them.
struct RoomScript {
    std::string name, text;
};
std::vector<RoomScript> roomscripts()
{
    std::vector<ForgeGameLevel> levels = zu_forgegame_levels();
    levels.push_back(zu_forgegame_roomlevel());
    std::vector<RoomScript> rows;
    for (const ForgeGameLevel& l : levels) {
        std::ifstream in(std::string(ZU_DATA_DIR) + "/" + zu_forgegame_levelscript(l.name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        rows.push_back({l.name, text.str()});
    }
    return rows;
}

void BM_RoomImport(benchmark::State& state)
{
    setup();
    const std::vector<RoomScript> rooms = roomscripts();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const RoomScript& r : rooms) {
            zu_tbase* level = zu_forgegame_level(r.name.c_str(), r.text);
            if (!level) {
                state.SkipWithError(("the room " + r.name + " could not be imported").c_str());
                return;
            }
            zu_base_free(level);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
    }
    const double runs = double(state.iterations());
    state.counters["rooms"] = double(rooms.size());
    state.counters["ms_all_rooms"] = 1000.0 * seconds / runs;
    state.counters["ms_per_room"] = 1000.0 * seconds / runs / double(rooms.size());
}
BENCHMARK(BM_RoomImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
