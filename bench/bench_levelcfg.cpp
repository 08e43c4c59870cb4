// The level editor's level text file and its project build, each timed in
// every iteration beside the plain work a user would write for the same
// output (counter ratio_plain).
//
// BM_LevelText: a level of 500 actors (each with a field of two keys), 200
// lights, 50 paths of 100 keys, 10 graphs of 200 nodes (each linked both
// ways to the nearest two on either side) and 100 event boxes (each with a field of two keys) exported as
// the level text file (zu_baseed_exportleveltext) and the document imported
// into a new level holding the model (zu_baseed_importleveltext). Beside it:
// a plain formatter writing the same lines from the same accessors with
// snprintf and the engine's number writer into one string, and a plain field
// splitter taking each line apart again into its keyword and fields (quotes
// undone). Checked before timing: the formatter's lines are the document's,
// the splitter's fields are the script line reader's (zu_kos_getfield) for
// every line, and the imported level exports the same document again. At
// most 3 is the aim. The argument is the graph count: /10 is the level
// above; /0 the same level without its graphs, whose way tables (built by
// the reader at each graph's end) take most of the import's time.
// BM_LevelTextWays: /10 with the plain side also building the graphs' way
// tables through the engine's builder after its splitter (see below).
//
// BM_LevelBuild: the build of a project's 62 standard sources (the sources
// the project's update adds, as a created project holds them: 30 modules'
// header and program, then init.koh and init.kos), each given generated
// code: the headers are precompiled, each program compiled with the header
// image and linked, the whole packed into the level's pack
// (zu_baseed_recompileallbasic). Beside it: the script tool chain's own calls
// in the same order on the same sources installed as memory files (the
// headers included and precompiled, each program compiled with the image and
// linked, the linked code packed), the pack's bytes checked equal before
// timing. At most 1.3 is the aim.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_light.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_testpack.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_testdocument.h"

namespace {

void setup()
{
    static bool done = [] {
        zu_bench_configurehost(uint64_t(512) << 20);
        zu_modules_reset();
        zu_modules_link();
        zu_bench_screen(640, 528);
        zu_test_installtoolkit();
        zu_baseed_install();
        zu_kos_install();
        zu_kostools_install();
        return true;
    }();
    (void)done;
}

// ---- the level text file ----

constexpr int32_t kActors = 500, kLights = 200, kPaths = 50, kKeys = 100, kGraphs = 10, kNodes = 200, kBoxes = 100;

zu_tfield* twokeys(int32_t i)
{
    zu_tfield* f = zu_field_new();
    zu_field_setname(f, "props");
    zu_field_insertkey(f, "speed", std::to_string(i % 17).c_str(), "int");
    zu_field_insertkey(f, "label", ("item " + std::to_string(i)).c_str(), "string");
    return f;
}

// A value near v whose text reads back as itself: the file's number writer
// and reader round some values by a unit in the last digit, so a value is
// taken through them until its text stays.
float stable(float v)
{
    char text[64] = {}, again[64] = {};
    for (int32_t i = 0; i < 16; ++i) {
        text[0] = again[0] = 0;
        zu_str_floattodec(text, v);
        const float w = zu_str_dectofloat(text);
        zu_str_floattodec(again, w);
        if (std::strcmp(text, again) == 0) return w;
        v = w;
    }
    return 0.0f;
}

zu_tbase* biglevel(int32_t graphs)
{
    zu_tbase* level = zu_base_new();
    zu_base_setname(level, "bench");
    const int32_t m = zu_base_insertmodel(level, "soldier");
    zu_model_setcolcylinder(zu_base_getindexedmodel(level, m), 100.0f, 30.0f);
    zu_model_setfield(zu_base_getindexedmodel(level, m), twokeys(0));
    char name[64];
    for (int32_t i = 0; i < kActors; ++i) {
        std::snprintf(name, sizeof name, "guard%d", i);
        zu_base_insertactor(level, name, m, stable(float(i) * 2.0f), -2.0f, stable(float(i % 50) * 100.0f), i % 7, 90, 0);
        zu_tactor* a = zu_base_getindexedactor(level, zu_base_getnbactor(level) - 1);
        zu_actor_setclassname(a, "guardclass");
        zu_actor_setfield(a, twokeys(i));
    }
    for (int32_t i = 0; i < kLights; ++i) {
        std::snprintf(name, sizeof name, "lamp%d", i);
        zu_base_insertlight(level, name);
        zu_tlight* l = zu_base_getindexedlight(level, zu_base_getnblight(level) - 1);
        zu_light_setfirstpos(l, stable(float(i) * 4.0f), 250.0f, stable(-float(i)));
        zu_light_setradius(l, stable(256.0f + float(i)));
        zu_light_setcolor(l, i % 256, 128, 255 - i % 256);
    }
    for (int32_t i = 0; i < kPaths; ++i) {
        zu_tpath* p = zu_path_new();
        std::snprintf(name, sizeof name, "patrol%d", i);
        zu_path_setname(p, name);
        zu_path_setanimationspeed(p, 10 + i);
        for (int32_t k = 0; k < kKeys; ++k) {
            zu_path_insertkey(p, k);
            zu_path_setkey(p, k, stable(float(k) * 10.0f), stable(float(i)), 5.0f, k, 0, i);
        }
        zu_base_insertpath(level, p);
    }
    for (int32_t i = 0; i < graphs; ++i) {
        zu_tpathfind* g = zu_pathfind_new();
        std::snprintf(name, sizeof name, "graph%d", i);
        zu_pathfind_setname(g, name);
        for (int32_t n = 0; n < kNodes; ++n) {
            zu_pathfind_insertnode(g);
            std::snprintf(name, sizeof name, "n%d", n);
            zu_pathfind_setnodename(g, n, name);
            zu_pathfind_setnodeid(g, n, n + 1);
            zu_pathfind_setnodepos(g, n, stable(float(n) * 64.0f), 0.0f, stable(float(i) * 32.0f));
            zu_pathfind_setnoderadius(g, n, 16.0f);
        }
        for (int32_t n = 0; n < kNodes; ++n)
            for (int32_t d = -2; d <= 2; ++d)
                if (d != 0 && n + d >= 0 && n + d < kNodes) zu_pathfind_linknode(g, n, n + d, 40.0f);
        zu_base_insertpathfind(level, g);
    }
    for (int32_t i = 0; i < kBoxes; ++i) {
        zu_teventbox* b = zu_eventbox_new();
        std::snprintf(name, sizeof name, "box%d", i);
        zu_eventbox_setname(b, name);
        zu_eventbox_setfirstpos(b, stable(float(i) * 8.0f), 0.0f, 1.0f);
        zu_eventbox_setsize(b, 10.0f, 20.0f, 30.0f);
        zu_eventbox_setcollisionid(b, uint32_t(i));
        zu_eventbox_setfield(b, twokeys(i));
        zu_base_inserteventbox(level, b);
    }
    return level;
}

// A level holding the model the actors name, for the import.
zu_tbase* emptylevel()
{
    zu_tbase* level = zu_base_new();
    zu_base_setname(level, "bench");
    zu_base_insertmodel(level, "soldier");
    return level;
}


// The plain formatter: the same lines into one string, one "\n" after each.
class Formatter {
public:
    std::string text;

    void line(const char* s)
    {
        text += s;
        text += '\n';
    }
    void quoted(const char* s)
    {
        text += '"';
        for (const char* p = s ? s : ""; *p; ++p) {
            if (*p == '"') text += '"';
            text += *p;
        }
        text += '"';
    }
    void num(int32_t v)
    {
        char b[16];
        text.append(b, size_t(std::snprintf(b, sizeof b, "%d", v)));
    }
    void flt(float v)
    {
        char b[64] = {};
        zu_str_floattodec(b, v);
        text += b;
    }
    void open(const char* keyword)
    {
        text += keyword;
        text += '(';
    }
    void close() { text += ")\n"; }
    void comma() { text += ','; }
    void keyq(const char* keyword, const char* value)
    {
        open(keyword);
        quoted(value);
        close();
    }
    void keyn(const char* keyword, int32_t value)
    {
        open(keyword);
        num(value);
        close();
    }
    void keyf(const char* keyword, float value)
    {
        open(keyword);
        flt(value);
        close();
    }
    void keyf3(const char* keyword, float x, float y, float z)
    {
        open(keyword);
        flt(x), comma(), flt(y), comma(), flt(z);
        close();
    }
    void keyn3(const char* keyword, int32_t x, int32_t y, int32_t z)
    {
        open(keyword);
        num(x), comma(), num(y), comma(), num(z);
        close();
    }
    void field(const char* kind, zu_tfield* tree)
    {
        if (!tree) return;
        char keyword[64];
        std::snprintf(keyword, sizeof keyword, "begin%sfield", kind);
        keyq(keyword, zu_field_getname(tree));
        for (int32_t k = 0; k < zu_field_getnbkey(tree); ++k) {
            int32_t c[4] = {};
            zu_field_getindexedkeycolor(tree, k, &c[0], &c[1], &c[2], &c[3]);
            open("field");
            quoted(zu_field_getindexedkeyname(tree, k)), comma();
            quoted(zu_field_getindexedkeyvalue(tree, k)), comma();
            quoted(zu_field_getindexedkeycontrol(tree, k)), comma();
            num(zu_field_getindexedkeyid(tree, k));
            for (int32_t v : c) comma(), num(v);
            close();
        }
        std::snprintf(keyword, sizeof keyword, "end%sfield", kind);
        line(keyword);
    }

    void level(zu_tbase* level)
    {
        text.clear();
        for (int32_t i = 0; i < zu_base_getnbmodel(level); ++i) {
            zu_tmodel* m = zu_base_getindexedmodel(level, i);
            float h = 0.0f, r = 0.0f;
            zu_model_getcolcylinder(m, &h, &r);
            line("");
            keyq("beginmodel", zu_model_getname(m));
            keyq("name", zu_model_getname(m));
            keyn("dynamiclighttype", zu_model_getdynamiclighttype(m));
            keyn("flagmirrorcolcylinder", zu_model_getflagmirrorcolcylinder(m));
            keyn("flagdynamiccollision", zu_model_getflagdynamiccollision(m));
            keyn("mass", zu_model_getmass(m));
            open("colcylinder"), flt(h), comma(), flt(r), close();
            field("model", zu_model_getfield(m));
            line("endmodel");
        }
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
            zu_tactor* a = zu_base_getindexedactor(level, i);
            float x, y, z;
            int32_t ax, ay, az;
            zu_actor_getfirstpos(a, &x, &y, &z);
            zu_actor_getfirstang(a, &ax, &ay, &az);
            line("");
            keyq("beginactor", zu_actor_getname(a));
            keyq("name", zu_actor_getname(a));
            keyq("modelname", zu_actor_getmodelname(level, a));
            keyq("classname", zu_actor_getclassname(a));
            keyf3("firstpos", x, y, z);
            keyn3("firstang", ax, ay, az);
            field("actor", zu_actor_getfield(a));
            line("endactor");
        }
        for (int32_t i = 0; i < zu_base_getnblight(level); ++i) {
            zu_tlight* l = zu_base_getindexedlight(level, i);
            float x, y, z;
            int32_t r, g, b;
            zu_light_getfirstpos(l, &x, &y, &z);
            zu_light_getcolor(l, &r, &g, &b);
            line("");
            keyq("beginlight", zu_light_getname(l));
            keyq("name", zu_light_getname(l));
            keyn("enabled", zu_light_isenabled(l));
            keyn("projecttoworld", zu_light_isworld(l));
            keyn("projecttoactor", zu_light_isactor(l));
            keyn("projectshadow", zu_light_isshadow(l));
            keyf3("firstpos", x, y, z);
            keyf("radius", zu_light_getradius(l));
            keyn3("color", r, g, b);
            field("light", zu_light_getfield(l));
            line("endlight");
        }
        for (int32_t i = 0; i < zu_base_getnbpath(level); ++i) {
            zu_tpath* p = zu_base_getindexedpath(level, i);
            line("");
            keyq("beginpath", zu_path_getname(p));
            keyq("name", zu_path_getname(p));
            keyn("animationspeed", zu_path_getanimationspeed(p));
            for (int32_t k = 0; k < zu_path_getnbkey(p); ++k) {
                float x, y, z;
                int32_t ax, ay, az;
                zu_path_getkey(p, k, &x, &y, &z, &ax, &ay, &az);
                open("key");
                num(k), comma(), flt(x), comma(), flt(y), comma(), flt(z), comma();
                num(ax), comma(), num(ay), comma(), num(az);
                close();
            }
            line("endpath");
        }
        for (int32_t i = 0; i < zu_base_getnbpathfind(level); ++i) {
            zu_tpathfind* g = zu_base_getindexedpathfind(level, i);
            line("");
            keyq("beginpathfind", zu_pathfind_getname(g));
            keyq("name", zu_pathfind_getname(g));
            const int32_t nodes = zu_pathfind_getnbnode(g);
            for (int32_t n = 0; n < nodes; ++n) {
                float x, y, z;
                zu_pathfind_getnodepos(g, n, &x, &y, &z);
                keyq("node", zu_pathfind_getnodename(g, n));
                keyn("nodeid", zu_pathfind_getnodeid(g, n));
                open("nodepos"), comma(), flt(x), comma(), flt(y), comma(), flt(z), close();
                keyf("noderadius", zu_pathfind_getnoderadius(g, n));
            }
            for (int32_t n = 0; n < nodes; ++n)
                for (int32_t k = 0; k < zu_pathfind_getnodenblink(g, n); ++k) {
                    char radius[64] = {};
                    zu_str_floattodec(radius, zu_pathfind_getnodelinkradius(g, n, k));
                    open("nodelink");
                    quoted(zu_pathfind_getnodename(g, n)), comma();
                    quoted(zu_pathfind_getnodename(g, zu_pathfind_getnodelink(g, n, k))), comma();
                    quoted(radius);
                    close();
                }
            line("endpathfind");
        }
        for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
            zu_teventbox* b = zu_base_getindexedeventbox(level, i);
            float x, y, z, sx, sy, sz;
            int32_t ax, ay, az;
            zu_eventbox_getfirstpos(b, &x, &y, &z);
            zu_eventbox_getsize(b, &sx, &sy, &sz);
            zu_eventbox_getang(b, &ax, &ay, &az);
            line("");
            keyq("begineventbox", zu_eventbox_getname(b));
            keyq("name", zu_eventbox_getname(b));
            char enabled[16];
            std::snprintf(enabled, sizeof enabled, "%d", zu_eventbox_isenabled(b));
            keyq("enabled", enabled);
            keyf3("firstpos", x, y, z);
            keyn("type", zu_eventbox_gettype(b));
            keyf("radius", zu_eventbox_getradius(b));
            keyf3("size", sx, sy, sz);
            keyn3("angle", ax, ay, az);
            keyn("collisionid", int32_t(zu_eventbox_getcollisionid(b)));
            field("eventbox", zu_eventbox_getfield(b));
            line("endeventbox");
        }
    }
};

// The plain splitter: a line's keyword and fields, cut at blanks, "(", ","
// and ")" outside quotes (runs of them as one), a quoted field's doubled
// quotes made one.
void split(const char* p, const char* end, std::vector<std::string>& fields)
{
    fields.clear();
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == '(' || c == ',' || c == ')'; };
    while (p < end) {
        while (p < end && separator(*p)) ++p;
        if (p >= end) break;
        std::string& f = fields.emplace_back();
        if (*p == '"') {
            ++p;
            while (p < end) {
                if (*p == '"') {
                    if (p + 1 < end && p[1] == '"') {
                        f += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                f += *p++;
            }
        } else {
            const char* start = p;
            while (p < end && !separator(*p)) ++p;
            f.assign(start, size_t(p - start));
        }
    }
}

size_t splitall(const std::string& text, std::vector<std::string>& fields)
{
    size_t total = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        split(text.data() + at, text.data() + end, fields);
        for (const std::string& f : fields) total += f.size() + 1;
        at = end + 1;
    }
    return total;
}

void BM_LevelText(benchmark::State& state)
{
    setup();
    zu_tbase* level = biglevel(int32_t(state.range(0)));
    zu_tbase* target = nullptr;
    zu_ttexteditor* doc = nullptr;
    // Checks: the formatter's lines, the splitter's fields, the import.
    doc = zu_baseed_exportleveltext(level);
    const std::vector<std::string> lines = zu_test_doclines(doc);
    Formatter plain;
    plain.level(level);
    std::string joined;
    for (const std::string& l : lines) joined += l + "\n";
    bool same = joined == plain.text;
    if (!same) {
        size_t k = 0;
        while (k < joined.size() && k < plain.text.size() && joined[k] == plain.text[k]) ++k;
        std::fprintf(stderr, "formatter differs at %zu: [%s] [%s]\n", k, joined.substr(k > 40 ? k - 40 : 0, 80).c_str(),
                     plain.text.substr(k > 40 ? k - 40 : 0, 80).c_str());
    }
    std::vector<std::string> fields;
    for (size_t i = 0; same && i < lines.size(); ++i) {
        split(lines[i].data(), lines[i].data() + lines[i].size(), fields);
        char value[512];
        for (int32_t n = 0; same && n <= int32_t(fields.size()); ++n) {
            const int32_t got = zu_kos_getfield(value, lines[i].c_str(), n);
            if (n < int32_t(fields.size())) same = got >= 0 && fields[size_t(n)] == value;
            else same = got < 0 || !value[0];
            if (!same) std::fprintf(stderr, "line %zu field %d: [%s] [%s]\n", i, n, lines[i].c_str(), value);
        }
    }
    target = emptylevel();
    zu_baseed_importleveltext(target, doc);
    zu_winbox_texteditorfree(doc);
    doc = zu_baseed_exportleveltext(target);
    if (same && zu_test_doclines(doc) != lines) {
        const std::vector<std::string> again = zu_test_doclines(doc);
        std::fprintf(stderr, "the import exports %zu lines, not %zu\n", again.size(), lines.size());
        for (size_t i = 0; i < again.size() && i < lines.size(); ++i)
            if (again[i] != lines[i]) {
                std::fprintf(stderr, "line %zu: [%s] [%s]\n", i, again[i].c_str(), lines[i].c_str());
                break;
            }
        same = false;
    }
    zu_winbox_texteditorfree(doc);
    if (!same) {
        std::fprintf(stderr, "bench_levelcfg: the level text and its plain form differ\n");
        std::abort();
    }
    size_t split = 0;
    zu_bench_compare_prepared(
        state, "ratio_plain",
        [&] {
            if (target) zu_base_free(target);
            target = emptylevel();
        },
        [&] {
            zu_ttexteditor* d = zu_baseed_exportleveltext(level);
            zu_baseed_importleveltext(target, d);
            zu_winbox_texteditorfree(d);
            benchmark::ClobberMemory();
        },
        [&] {
            plain.level(level);
            split = splitall(plain.text, fields);
            benchmark::DoNotOptimize(split);
        });
    state.counters["target_ratio_plain_max"] = 3.0;
    state.counters["lines"] = double(lines.size());
    zu_base_free(target);
    zu_base_free(level);
}
BENCHMARK(BM_LevelText)->Arg(kGraphs)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain splitter's lines made graphs as a plain reader of the same text
// would (nodes by name, their positions and radii, the links), each graph's
// way tables built at its end through the engine's own builder
// (zu_pathfind_buildway), as the level's reader builds them; the graphs into
// built.
size_t splitways(const std::string& text, std::vector<std::string>& fields, std::vector<zu_tpathfind*>& built)
{
    size_t total = 0;
    zu_tpathfind* graph = nullptr;
    std::unordered_map<std::string, int32_t> nodes;
    int32_t node = -1;
    // The engine's number reader, the twin of the number writer the formatter
    // uses: a C library reader may read a written value a unit in the last
    // digit away, and the tables would differ.
    auto number = [&](size_t n) { return n < fields.size() ? zu_str_dectofloat(fields[n].c_str()) : 0.0f; };
    auto named = [&](size_t n) {
        if (n >= fields.size()) return -1;
        const auto at = nodes.find(fields[n]);
        return at == nodes.end() ? -1 : at->second;
    };
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        split(text.data() + at, text.data() + end, fields);
        at = end + 1;
        for (const std::string& f : fields) total += f.size() + 1;
        if (fields.empty()) continue;
        const std::string& kw = fields[0];
        if (kw == "beginpathfind") {
            graph = zu_pathfind_new();
            built.push_back(graph);
            nodes.clear();
            node = -1;
        } else if (!graph) {
            continue;
        } else if (kw == "node" && fields.size() > 1) {
            zu_pathfind_insertnode(graph);
            node = zu_pathfind_getnbnode(graph) - 1;
            zu_pathfind_setnodename(graph, node, fields[1].c_str());
            nodes.emplace(fields[1], node);
        } else if (kw == "nodepos" && node >= 0) {
            zu_pathfind_setnodepos(graph, node, number(1), number(2), number(3));
        } else if (kw == "noderadius" && node >= 0) {
            zu_pathfind_setnoderadius(graph, node, number(1));
        } else if (kw == "nodelink") {
            const int32_t from = named(1), to = named(2);
            if (from >= 0 && to >= 0) zu_pathfind_linknode(graph, from, to, number(3));
        } else if (kw == "endpathfind") {
            zu_pathfind_buildway(graph);
            graph = nullptr;
        }
    }
    return total;
}

// Whether two graphs' way tables answer alike for every ordered pair.
bool sameways(zu_tpathfind* a, zu_tpathfind* b)
{
    const int32_t n = zu_pathfind_getnbnode(a);
    if (zu_pathfind_getnbnode(b) != n) return false;
    for (int32_t from = 0; from < n; ++from)
        for (int32_t to = 0; to < n; ++to) {
            int32_t na = 0, nb = 0;
            float ra = 0, rb = 0, da = 0, db = 0;
            const int32_t wa = zu_pathfind_getnodeway(a, from, to, &na, &ra, &da);
            const int32_t wb = zu_pathfind_getnodeway(b, from, to, &nb, &rb, &db);
            if (wa != wb || na != nb || ra != rb || da != db) {
                std::fprintf(stderr, "the way from node %d to %d differs\n", from, to);
                return false;
            }
        }
    return true;
}

// BM_LevelText/10 again with the plain side building the same way tables: its
// splitter's lines made graphs and each graph's ways built by the engine's
// builder. The builder's randomised walks are what the text fixes (the same
// draws give the same tables), so both sides start each iteration from the
// same generator seed; the tables are checked equal before timing. This
// shows the text work's share once the ways both sides must build are on
// both sides.
void BM_LevelTextWays(benchmark::State& state)
{
    setup();
    zu_tbase* level = biglevel(int32_t(state.range(0)));
    zu_tbase* target = nullptr;
    Formatter plain;
    std::vector<std::string> fields;
    std::vector<zu_tpathfind*> built;
    constexpr int32_t kSeed = 1234;
    auto prepare = [&] {
        if (target) zu_base_free(target);
        target = emptylevel();
        for (zu_tpathfind* g : built) zu_pathfind_free(g);
        built.clear();
        zu_sys_initrandom(kSeed);
    };
    auto work = [&] {
        zu_ttexteditor* d = zu_baseed_exportleveltext(level);
        zu_baseed_importleveltext(target, d);
        zu_winbox_texteditorfree(d);
        benchmark::ClobberMemory();
    };
    size_t split = 0;
    auto reference = [&] {
        plain.level(level);
        split = splitways(plain.text, fields, built);
        benchmark::DoNotOptimize(split);
    };
    // Check: the plain graphs' tables are the imported level's.
    prepare();
    work();
    zu_sys_initrandom(kSeed);
    reference();
    bool same = int32_t(built.size()) == zu_base_getnbpathfind(target);
    for (size_t i = 0; same && i < built.size(); ++i) same = sameways(zu_base_getindexedpathfind(target, int32_t(i)), built[i]);
    if (!same) {
        std::fprintf(stderr, "bench_levelcfg: the plain reader's way tables differ from the import's\n");
        std::abort();
    }
    zu_bench_compare_eachprepared(state, "ratio_plain", prepare, work, reference);
    state.counters["target_ratio_plain_max"] = 3.0;
    prepare();
    for (zu_tpathfind* g : built) zu_pathfind_free(g);
    zu_base_free(target);
    zu_base_free(level);
}
BENCHMARK(BM_LevelTextWays)->Arg(kGraphs)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the project build ----

// The standard sources' code: each header a few constants, each program a
// class of variables and labels of arithmetic, moves and jumps.
std::string headertext(int32_t m)
{
    std::string s;
    for (int32_t k = 0; k < 20; ++k)
        s += "define K" + std::to_string(m) + "_" + std::to_string(k) + "," + std::to_string(m * 100 + k) + "\n";
    return s;
}

std::string programtext(const std::string& klass, int32_t m)
{
    std::string s = "class " + klass + "\n";
    for (int32_t v = 0; v < 10; ++v) s += "dim v" + std::to_string(v) + ",int\n";
    for (int32_t b = 0; b < 25; ++b) {
        const std::string n = std::to_string(b);
        s += "label l" + n + "\n";
        s += "mov $d1,K" + std::to_string(m) + "_" + std::to_string(b % 20) + "\n";
        s += "add v" + std::to_string(b % 10) + ",$d1\n";
        s += "mul $d2,3 : sub $d2,$d1\n";
        s += "ifgreat $d1,v" + std::to_string((b + 3) % 10) + ",const::l" + std::to_string(b + 1) + "\n";
        s += "iflow $d2,100,l" + n + "\n";
    }
    s += "label l25\nend 0\n";
    return s;
}

struct Source {
    std::string name, text;
    bool header;
};

zu_ttexteditor* document(const std::string& name, const std::string& text)
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(doc, name.c_str());
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        zu_winbox_texteditorinsertline(doc, text.substr(at, end - at).c_str(), 0, -1, -1);
        at = end + 1;
    }
    return doc;
}

// The project's standard sources, as its update adds them, given code: the
// headers precompiled, the programs compiled; nothing imported from files.
std::vector<Source> makeproject()
{
    zu_baseed_freeprojectrecords();
    ptr_tbaseed.projectfield = zu_field_new();
    zu_baseed_projectupdate();
    std::vector<Source> out;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
        const std::string name = zu_winbox_texteditorgetname(b.texteditor);
        const bool header = name.size() > 4 && name.compare(name.size() - 4, 4, ".koh") == 0;
        std::string klass = name.substr(0, name.size() - 4);
        const size_t slash = klass.find_last_of('/');
        if (slash != std::string::npos) klass = klass.substr(slash + 1);
        const std::string text = header ? headertext(i / 2) : programtext(klass, i / 2);
        zu_winbox_texteditorfree(b.texteditor);
        b.texteditor = document(name, text);
        b.location[0] = 0;
        b.koxname[0] = 0;
        b.level[0] = 0;
        b.flag = header ? ZU_BASEED_BASICPCH : ZU_BASEED_BASICCOMPILE;
        out.push_back({name, text, header});
    }
    return out;
}

std::string bytesof(const std::string& file)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(file.c_str(), &data, &size);
    return data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
}

std::string tempname()
{
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_sys_getfiletmp(name);
    return name;
}

// The tool chain's own calls: the sources installed by name, the headers
// precompiled, each program compiled with the image and linked, the linked
// code packed with method 5. The pack's bytes.
std::string plainbuild(const std::vector<Source>& sources)
{
    for (const Source& s : sources) zu_filememory_directinstall(s.name.c_str(), s.text.data(), int32_t(s.text.size()));
    zu_kostools_setflag(0);
    for (const Source& s : sources)
        if (s.header) zu_kostools_includekos(s.name.c_str());
    const std::string image = tempname();
    zu_filememory_directcreate(image.c_str());
    zu_kostools_precompilegph(image.c_str());
    zu_kostools_setflag(1);
    const std::string linked = tempname();
    zu_filememory_directcreate(linked.c_str());
    for (const Source& s : sources) {
        if (s.header) continue;
        zu_kostools_loadstandardprecompiledheader();
        zu_kostools_includegph(image.c_str());
        zu_kostools_includekos(s.name.c_str());
        const std::string object = tempname();
        zu_filememory_directcreate(object.c_str());
        zu_kostools_compilekos(object.c_str());
        zu_kostools_linkkox(linked.c_str(), object.c_str());
        zu_filememory_uninstall(object.c_str());
    }
    const std::string pack = tempname();
    zu_filememory_directcreate(pack.c_str());
    const int32_t method = zu_sys_getpack();
    zu_sys_setpack(5);
    zu_kostools_packkoz(pack.c_str(), linked.c_str());
    zu_sys_setpack(method);
    std::string out = bytesof(pack);
    for (const std::string& f : {pack, linked, image}) zu_filememory_uninstall(f.c_str());
    for (const Source& s : sources) zu_filememory_uninstall(s.name.c_str());
    return out;
}

std::string levelpack(zu_tbase* level)
{
    int32_t size = 0;
    void* code = nullptr;
    zu_base_getkoz(level, &size, &code);
    return code && size > 0 ? std::string(static_cast<const char*>(code), size_t(size)) : std::string();
}

void BM_LevelBuild(benchmark::State& state)
{
    setup();
    const std::vector<Source> sources = makeproject();
    zu_tbase* level = emptylevel();
    // The temporary files' numbers, which the linked code names, start
    // alike on both sides for the check.
    zu_sys_reset();
    zu_baseed_recompileallbasic(level);
    const int32_t errors = zu_kostools_getnberrorfound();
    const std::string built = levelpack(level);
    zu_sys_reset();
    const std::string plain = plainbuild(sources);
    const int32_t plainerrors = zu_kostools_getnberrorfound();
    if (sources.size() != 62 || errors != 0 || plainerrors != 0 || built.empty() || built != plain) {
        std::fprintf(stderr, "bench_levelcfg: the build and the tool chain differ (%zu sources, errors %d/%d, %zu/%zu bytes)\n",
                     sources.size(), errors, plainerrors, built.size(), plain.size());
        std::abort();
    }
    std::string out;
    zu_bench_compare(
        state, "ratio_plain",
        [&] {
            zu_baseed_recompileallbasic(level);
            benchmark::ClobberMemory();
        },
        [&] {
            out = plainbuild(sources);
            benchmark::DoNotOptimize(out.data());
        });
    state.counters["target_ratio_plain_max"] = 1.3;
    state.counters["pack_bytes"] = double(built.size());
    zu_base_free(level);
}
BENCHMARK(BM_LevelBuild)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
