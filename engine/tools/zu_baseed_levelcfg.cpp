// Level editor: the level text file, the edited level's settings as lines
// of "keyword(value,value...)" in blocks per element, and its reader.
//
// Decisions of this file:
// - The file is named after the level's name without its directory parts,
//   followed by ".cfg", in the current directory.
// - Names are written between double quotes with every quote inside doubled,
//   which the field reader takes back as one quote.
// - The reader skips a "key" line whose index lies outside 0 to 65,535, a
//   "nodelink" line naming a node the graph lacks (either end), and the
//   lines of an actor block whose actor the level refuses to insert (until
//   its "endactor" or the next model or actor block).
#include <cstring>
#include <string>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_kosfieldwalk.h"
#include "zu_kosline.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"

namespace {

// The most key indices a path line may name.
constexpr int32_t levelcfg_kMaxKey = 65535;

// A null text gives an empty pair of quotes. The text a"b goes out as "a""b", so a quote inside a
// name does not end the value early.
std::string levelcfg_quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"') out += '"';
        out += *p;
    }
    return out + "\"";
}

std::string levelcfg_num(int32_t value) { return std::to_string(value); }

std::string levelcfg_flt(float value)
{
    // The buffer starts zeroed because the number is appended to whatever text it already holds.
    char buffer[64] = {};
    zu_str_appendfloat(buffer, value);
    return buffer;
}

// The file of the level: its name without directory parts, then ".cfg".
std::string levelcfg_cfgname(zu_tbase* level)
{
    // A level without a name gives an empty string here, so its file is called just ".cfg".
    std::string name = zu_base_getname(level) ? zu_base_getname(level) : "";
    // The cut is made after the last of the three separators. "maps/town" and "c:town" both give
    // "town.cfg", while an extension in the name is kept: "town.abc" becomes "town.abc.cfg".
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return name + ".cfg";
}

// Collects the level's text line by line in a document it owns. The destructor frees that document
// unless zu_baseed_exportleveltext has taken it out, which it does by copying the pointer and
// setting doc to null.
class levelcfg_writer {
public:
    levelcfg_writer() : doc(zu_winbox_texteditornew()) {}
    ~levelcfg_writer() { zu_winbox_texteditorfree(doc); }

    void line(const std::string& text)
    {
        // 511 characters and the terminator fill the 512-byte buffers that the reader copies
        // keywords and fields into.
        const std::string cut = text.size() > 511 ? text.substr(0, 511) : text;
        // The insert position is the current number of lines, so each line lands after the last
        // one and the document keeps the order of the calls.
        zu_winbox_texteditorinsertline(doc, cut.c_str(), 0, -1, zu_winbox_texteditorgetnbline(doc));
    }
    // Joins ready-made values with commas and no blanks: key("color", {"255", "0", "16"}) writes
    // color(255,0,16). Quoting and number formatting are the caller's work, so a name passed
    // without levelcfg_quoted would be split at its own commas.
    void key(const char* keyword, std::initializer_list<std::string> values)
    {
        std::string text = keyword;
        text += "(";
        bool first = true;
        for (const std::string& v : values) {
            if (!first) text += ",";
            text += v;
            first = false;
        }
        line(text + ")");
    }
    // Writes an element's field tree as a nested block. The kind becomes part of both keywords:
    // "model" gives beginmodelfield and endmodelfield, which fieldkey in the reader matches with
    // the same kind. An element without a tree writes nothing, and reading that text back leaves
    // the element's tree as it is.
    void field(const char* kind, zu_tfield* tree)
    {
        if (!tree) return;
        key((std::string("begin") + kind + "field").c_str(), {levelcfg_quoted(zu_field_getname(tree))});
        for (int32_t k = 0; k < zu_field_getnbkey(tree); ++k) {
            int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0;
            zu_field_getindexedkeycolor(tree, k, &c1, &c2, &c3, &c4);
            // The order is fixed by fieldkey, which reads field 1 as the key's name, 2 as its
            // value, 3 as its control, 4 as its id and 5 to 8 as the four colour numbers.
            key("field", {levelcfg_quoted(zu_field_getindexedkeyname(tree, k)), levelcfg_quoted(zu_field_getindexedkeyvalue(tree, k)),
                          levelcfg_quoted(zu_field_getindexedkeycontrol(tree, k)), levelcfg_num(zu_field_getindexedkeyid(tree, k)),
                          levelcfg_num(c1), levelcfg_num(c2), levelcfg_num(c3), levelcfg_num(c4)});
        }
        line(std::string("end") + kind + "field");
    }

    // Public so that the export function can take the document over.
    zu_ttexteditor* doc;
};

// One block per model, in index order. The name appears twice because the reader uses the begin
// line to find or create the model and the name line to set its name; the other element writers
// follow the same pattern.
void levelcfg_writemodels(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbmodel(level); ++i) {
        zu_tmodel* m = zu_base_getindexedmodel(level, i);
        float height = 0.0f, radius = 0.0f;
        zu_model_getcolcylinder(m, &height, &radius);
        // The blank line only separates the blocks for a human reader; apply passes over it
        // because it has no first field.
        w.line("");
        w.key("beginmodel", {levelcfg_quoted(zu_model_getname(m))});
        w.key("name", {levelcfg_quoted(zu_model_getname(m))});
        w.key("dynamiclighttype", {levelcfg_num(zu_model_getdynamiclighttype(m))});
        w.key("flagmirrorcolcylinder", {levelcfg_num(zu_model_getflagmirrorcolcylinder(m))});
        w.key("flagdynamiccollision", {levelcfg_num(zu_model_getflagdynamiccollision(m))});
        w.key("mass", {levelcfg_num(zu_model_getmass(m))});
        // Height comes before radius, the order in which modelkey hands the two numbers to
        // zu_model_setcolcylinder.
        w.key("colcylinder", {levelcfg_flt(height), levelcfg_flt(radius)});
        w.field("model", zu_model_getfield(m));
        w.line("endmodel");
    }
}

// Positions and angles come from the "first" getters, and the reader puts them back with the
// matching "first" setters.
void levelcfg_writeactors(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
        zu_tactor* a = zu_base_getindexedactor(level, i);
        float x, y, z;
        int32_t ax, ay, az;
        zu_actor_getfirstpos(a, &x, &y, &z);
        zu_actor_getfirstang(a, &ax, &ay, &az);
        w.line("");
        w.key("beginactor", {levelcfg_quoted(zu_actor_getname(a))});
        w.key("name", {levelcfg_quoted(zu_actor_getname(a))});
        // The model is written by name, not by index, so the link does not depend on the order of
        // the models in the level that reads the text.
        w.key("modelname", {levelcfg_quoted(zu_actor_getmodelname(level, a))});
        w.key("classname", {levelcfg_quoted(zu_actor_getclassname(a))});
        w.key("firstpos", {levelcfg_flt(x), levelcfg_flt(y), levelcfg_flt(z)});
        w.key("firstang", {levelcfg_num(ax), levelcfg_num(ay), levelcfg_num(az)});
        w.field("actor", zu_actor_getfield(a));
        w.line("endactor");
    }
}

// The flags are written as the numbers the getters return; the reader takes zero as off and every
// other value as on.
void levelcfg_writelights(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnblight(level); ++i) {
        zu_tlight* l = zu_base_getindexedlight(level, i);
        float x, y, z;
        int32_t r, g, b;
        zu_light_getfirstpos(l, &x, &y, &z);
        zu_light_getcolor(l, &r, &g, &b);
        w.line("");
        w.key("beginlight", {levelcfg_quoted(zu_light_getname(l))});
        w.key("name", {levelcfg_quoted(zu_light_getname(l))});
        w.key("enabled", {levelcfg_num(zu_light_isenabled(l))});
        w.key("projecttoworld", {levelcfg_num(zu_light_isworld(l))});
        w.key("projecttoactor", {levelcfg_num(zu_light_isactor(l))});
        w.key("projectshadow", {levelcfg_num(zu_light_isshadow(l))});
        w.key("firstpos", {levelcfg_flt(x), levelcfg_flt(y), levelcfg_flt(z)});
        w.key("radius", {levelcfg_flt(zu_light_getradius(l))});
        w.key("color", {levelcfg_num(r), levelcfg_num(g), levelcfg_num(b)});
        w.field("light", zu_light_getfield(l));
        w.line("endlight");
    }
}

// Shadows are reached by index and have no name of their own: the sector and object names together
// identify one, so both stand on the begin line.
void levelcfg_writeshadows(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbshadow(level); ++i) {
        char sector[512] = {}, object[512] = {};
        zu_base_getshadowname(level, i, sector, object);
        float x, y, z;
        int32_t ax, ay, az, c1, c2, c3, c4;
        zu_base_getshadowpos(level, i, &x, &y, &z);
        zu_base_getshadowang(level, i, &ax, &ay, &az);
        zu_base_getshadowcolor(level, i, &c1, &c2, &c3, &c4);
        w.line("");
        w.key("beginshadow", {levelcfg_quoted(sector), levelcfg_quoted(object)});
        w.key("target", {levelcfg_quoted(sector), levelcfg_quoted(object)});
        w.key("material", {levelcfg_quoted(zu_base_getshadowmaterialname(level, i))});
        w.key("render", {levelcfg_num(zu_base_getshadowrender(level, i))});
        w.key("pos", {levelcfg_flt(x), levelcfg_flt(y), levelcfg_flt(z)});
        w.key("ang", {levelcfg_num(ax), levelcfg_num(ay), levelcfg_num(az)});
        w.key("color", {levelcfg_num(c1), levelcfg_num(c2), levelcfg_num(c3), levelcfg_num(c4)});
        w.line("endshadow");
    }
}

void levelcfg_writebitmaps(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbbitmap(level); ++i) {
        zu_tmaterial3d* m = zu_base_getindexedbitmapmaterial3d(level, i);
        zu_tbitmap* b = zu_base_getindexedbitmap(level, i);
        // The block needs both parts, the name from the bitmap and the settings from the material,
        // so an entry lacking either is left out.
        if (!m || !b) continue;
        int32_t sx = 0, sy = 0;
        zu_material3d_getanimationsize(m, &sx, &sy);
        w.line("");
        w.key("beginbitmap", {levelcfg_quoted(zu_bitmap_getname(b))});
        w.key("name", {levelcfg_quoted(zu_bitmap_getname(b))});
        // The four animation types go out as separate flags. The reader switches the animation off
        // at the block's start and then turns on those whose value is not zero.
        w.key("animationtypeblock", {levelcfg_num(zu_material3d_isanimationtypeblock(m))});
        w.key("animationtypescroll", {levelcfg_num(zu_material3d_isanimationtypescroll(m))});
        w.key("animationtypewave", {levelcfg_num(zu_material3d_isanimationtypewave(m))});
        w.key("animationtypetexture", {levelcfg_num(zu_material3d_isanimationtypetexture(m))});
        w.key("animationspeed", {levelcfg_num(zu_material3d_getanimationspeed(m))});
        w.key("animationsize", {levelcfg_num(sx), levelcfg_num(sy)});
        w.key("mipmap", {levelcfg_num(zu_material3d_getmipmap(m))});
        w.key("filtering", {levelcfg_num(zu_material3d_getfiltering(m))});
        w.key("compression", {levelcfg_num(zu_material3d_getcompression(m))});
        w.key("dynamic", {levelcfg_num(zu_material3d_isdynamic(m))});
        w.line("endbitmap");
    }
}

void levelcfg_writepaths(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbpath(level); ++i) {
        zu_tpath* p = zu_base_getindexedpath(level, i);
        w.line("");
        w.key("beginpath", {levelcfg_quoted(zu_path_getname(p))});
        w.key("name", {levelcfg_quoted(zu_path_getname(p))});
        w.key("animationspeed", {levelcfg_num(zu_path_getanimationspeed(p))});
        // Keys are written upward from 0, and the reader depends on it: key 0 makes it drop the
        // path's old keys, and the later ones then extend the path one by one.
        for (int32_t k = 0; k < zu_path_getnbkey(p); ++k) {
            float x, y, z;
            int32_t ax, ay, az;
            zu_path_getkey(p, k, &x, &y, &z, &ax, &ay, &az);
            w.key("key", {levelcfg_num(k), levelcfg_flt(x), levelcfg_flt(y), levelcfg_flt(z), levelcfg_num(ax), levelcfg_num(ay), levelcfg_num(az)});
        }
        w.line("endpath");
    }
}

// All nodes of a graph are written before its first link. The reader looks up both ends of a link
// by name as soon as it meets the line, so a link placed before one of its nodes would be skipped.
void levelcfg_writegraphs(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbpathfind(level); ++i) {
        zu_tpathfind* g = zu_base_getindexedpathfind(level, i);
        w.line("");
        w.key("beginpathfind", {levelcfg_quoted(zu_pathfind_getname(g))});
        w.key("name", {levelcfg_quoted(zu_pathfind_getname(g))});
        const int32_t nodes = zu_pathfind_getnbnode(g);
        for (int32_t n = 0; n < nodes; ++n) {
            float x, y, z;
            zu_pathfind_getnodepos(g, n, &x, &y, &z);
            // This line selects the node in the reader; the id, position and radius lines below
            // carry no name and apply to the node selected last, so the four must stay together.
            w.key("node", {levelcfg_quoted(zu_pathfind_getnodename(g, n))});
            w.key("nodeid", {levelcfg_num(zu_pathfind_getnodeid(g, n))});
            w.line("nodepos(," + levelcfg_flt(x) + "," + levelcfg_flt(y) + "," + levelcfg_flt(z) + ")");
            w.key("noderadius", {levelcfg_flt(zu_pathfind_getnoderadius(g, n))});
        }
        for (int32_t n = 0; n < nodes; ++n) {
            for (int32_t k = 0; k < zu_pathfind_getnodenblink(g, n); ++k) {
                // The link holds the index of its target, which is turned into a name below so
                // that the text does not depend on node numbering.
                const int32_t to = zu_pathfind_getnodelink(g, n, k);
                w.key("nodelink", {levelcfg_quoted(zu_pathfind_getnodename(g, n)), levelcfg_quoted(zu_pathfind_getnodename(g, to)),
                                   levelcfg_quoted(levelcfg_flt(zu_pathfind_getnodelinkradius(g, n, k)).c_str())});
            }
        }
        w.line("endpathfind");
    }
}

void levelcfg_writeboxes(levelcfg_writer& w, zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
        zu_teventbox* b = zu_base_getindexedeventbox(level, i);
        float x, y, z, sx, sy, sz;
        int32_t ax, ay, az;
        zu_eventbox_getfirstpos(b, &x, &y, &z);
        zu_eventbox_getsize(b, &sx, &sy, &sz);
        zu_eventbox_getang(b, &ax, &ay, &az);
        w.line("");
        w.key("begineventbox", {levelcfg_quoted(zu_eventbox_getname(b))});
        w.key("name", {levelcfg_quoted(zu_eventbox_getname(b))});
        // This number is written between quotes, unlike the flags of the other elements; the
        // reader converts the text of the field in the same way.
        w.key("enabled", {levelcfg_quoted(levelcfg_num(zu_eventbox_isenabled(b)).c_str())});
        w.key("firstpos", {levelcfg_flt(x), levelcfg_flt(y), levelcfg_flt(z)});
        w.key("type", {levelcfg_num(zu_eventbox_gettype(b))});
        w.key("radius", {levelcfg_flt(zu_eventbox_getradius(b))});
        w.key("size", {levelcfg_flt(sx), levelcfg_flt(sy), levelcfg_flt(sz)});
        w.key("angle", {levelcfg_num(ax), levelcfg_num(ay), levelcfg_num(az)});
        // The id is written as a signed number and boxkey casts it back to unsigned, so the 32-bit
        // id 4294967295 appears in the text as -1.
        w.key("collisionid", {levelcfg_num(int32_t(zu_eventbox_getcollisionid(b)))});
        w.field("eventbox", zu_eventbox_getfield(b));
        w.line("endeventbox");
    }
}

// ---- the reader ----

class levelcfg_reader {
public:
    // The reader keeps the open element between lines and changes the level as each line arrives,
    // so lines applied before a block breaks off stay applied. The level is borrowed and must
    // outlive the reader.
    explicit levelcfg_reader(zu_tbase* level) : level(level) {}

    // Finds out what one line means from its keyword and the element now open. While an element is
    // open its key method gets the lines, apart from the begin keywords tested before it: with a
    // model open, "beginactor" goes to modelkey and has no effect, whereas "beginmodel" switches
    // to another model at once. The order of the tests below is therefore part of the behaviour.
    void apply(const char* line)
    {
        // The fields must be pointed at the new line first, since s, i and f all read from there.
        fields.take(line);
        const char* first = fields.text(0);
        if (fields.code(0) < 0 || !first[0]) return;
        // The keyword folded once (A-Z to a-z), then matched exactly against
        // the lower-case keywords: the case-blind compare's answer.
        int32_t k = 0;
        // A field's text and kw are both 512 bytes, so the keyword and its terminator fit.
        for (; first[k]; ++k) kw[k] = zu_str_foldname(first[k]);
        kw[k] = 0;
        // This stands before the dispatch because actor is null for a refused block. Without it,
        // lines such as "name" or "firstpos" would reach a light or another element that is still
        // open.
        if (skipactor) {
            if (is("endactor")) {
                skipactor = false;
                return;
            }
            // Other begin keywords do not end the skip: a "beginlight" met here is dropped along
            // with the rest.
            if (!is("beginmodel") && !is("beginactor")) return;
            skipactor = false;
        }
        if (is("beginmodel")) return beginmodel();
        if (model) return modelkey();
        if (is("beginactor")) return beginactor();
        if (actor) return actorkey();
        if (is("beginlight")) return beginlight();
        if (light) return lightkey();
        if (is("beginshadow")) return beginshadow();
        if (shadow >= 0) return shadowkey();
        if (is("beginbitmap")) return beginbitmap();
        if (material) return bitmapkey();
        // The keywords are compared whole, so "beginpathfind" does not match here although it
        // starts with "beginpath".
        if (is("beginpath")) return beginpath();
        if (path) return pathkey();
        if (is("beginpathfind")) return begingraph();
        if (graph) return graphkey();
        if (is("begineventbox")) return beginbox();
        if (box) return boxkey();
    }

private:
    zu_tbase* level;
    char kw[512] = {};  // the line's keyword, folded
    zu_baseedlinefields fields;
    zu_tmodel* model = nullptr;
    zu_tactor* actor = nullptr;
    bool skipactor = false;
    zu_tlight* light = nullptr;
    // An index, not a pointer, so -1 means that no shadow is open; 0 is a valid shadow.
    int32_t shadow = -1;
    zu_tmaterial3d* material = nullptr;
    zu_tpath* path = nullptr;
    zu_tpathfind* graph = nullptr;
    // The node that id, position and radius lines apply to, -1 until the graph block has named
    // one.
    int32_t node = -1;
    zu_teventbox* box = nullptr;
    // The field tree now open, null outside such a block. Models, actors, lights and event boxes
    // share it, which is why their begin methods clear it: a tree left open by an earlier block
    // would otherwise take the next element's lines.
    zu_tfield* field = nullptr;

    // keyword: lower case.
    bool is(const char* keyword) const { return std::strcmp(kw, keyword) == 0; }
    // Whether the keyword is prefix, kind and "field" (all lower case).
    bool isfield(const char* prefix, const char* kind) const
    {
        // Checks the three parts in place without building a string. For "beginmodelfield" with
        // "begin" and "model" the lengths are 5 and 5, and the rest from position 10 must be
        // exactly "field". A shorter keyword fails at its terminator in an earlier part, so the
        // later offsets are not reached.
        const size_t a = std::strlen(prefix), b = std::strlen(kind);
        return std::strncmp(kw, prefix, a) == 0 && std::strncmp(kw + a, kind, b) == 0 && std::strcmp(kw + a + b, "field") == 0;
    }
    // The pointer leads into the line's field storage and holds until the next line is taken.
    // Fields 0 to 11 have a buffer each, so a call may use s(1) and s(2) together.
    const char* s(int32_t n) { return fields.text(n); }
    int32_t i(int32_t n) { return zu_str_dectoint(s(n)); }
    float f(int32_t n) { return zu_str_dectofloat(s(n)); }

    // The field tree lines of an element: true when the line was one.
    bool fieldkey(const char* kind, zu_tfield* (*get)(void*), void (*set)(void*, zu_tfield*), void* element)
    {
        // An element without a tree gets a new one; an existing tree is kept and updated, so keys
        // the text does not mention stay.
        if (isfield("begin", kind)) {
            zu_tfield* tree = get(element);
            if (!tree) {
                tree = zu_field_new();
                set(element, tree);
                // The tree is asked for again after the set, so that the following lines go to the
                // one the element really holds.
                tree = get(element);
            }
            if (tree) zu_field_setname(tree, s(1));
            field = tree;
            return true;
        }
        // With no tree open the line is handed back, and the caller tries the element's own
        // keywords.
        if (!field) return false;
        if (isfield("end", kind)) {
            field = nullptr;
            return true;
        }
        if (is("field")) {
            const std::string name = s(1);
            // Looking the key up by name first means that reading the same text twice updates the
            // key instead of adding a second one.
            int32_t k = zu_field_getkeyindex(field, name.c_str());
            if (k < 0) k = zu_field_insertkey(field, name.c_str(), "", "");
            // A key that could not be inserted still counts as handled, so the line is dropped and
            // the tree stays open for the next.
            if (k < 0) return true;
            zu_field_setindexedkeyvalue(field, k, s(2));
            zu_field_setindexedkeycontrol(field, k, s(3));
            zu_field_setindexedkeyid(field, k, i(4));
            zu_field_setindexedkeycolor(field, k, i(5), i(6), i(7), i(8));
            return true;
        }
        // A line that is no field line is handed back even while a tree is open, so a "name" there
        // still renames the element. The element's end keyword is the exception, held back by
        // ends.
        return false;
    }
    // The element's end keyword, ignored while its field tree is open.
    bool ends(const char* keyword) const { return !field && is(keyword); }

    // Opens the model of that name, or appends a new one, so importing changes existing models in
    // place and adds the missing ones.
    void beginmodel()
    {
        field = nullptr;
        const std::string name = s(1);
        model = zu_base_getnamedmodel(level, name.c_str());
        if (!model) {
            zu_base_insertmodel(level, name.c_str());
            // The new model is fetched as the last in the list, which relies on the insert
            // appending at the end.
            model = zu_base_getindexedmodel(level, zu_base_getnbmodel(level) - 1);
        }
    }
    void modelkey()
    {
        if (fieldkey(
                "model", [](void* e) { return zu_model_getfield(static_cast<zu_tmodel*>(e)); },
                [](void* e, zu_tfield* t) { zu_model_setfield(static_cast<zu_tmodel*>(e), t); }, model))
            return;
        // Renaming does not disturb the block: the later lines go through the pointer and do not
        // look the name up again.
        if (is("name")) zu_model_setname(model, s(1));
        else if (is("dynamiclighttype")) zu_model_setdynamiclighttype(model, i(1));
        else if (is("flagmirrorcolcylinder")) {
            if (i(1)) zu_model_setflagmirrorcolcylinder(model);
            else zu_model_unsetflagmirrorcolcylinder(model);
        } else if (is("flagdynamiccollision")) {
            if (i(1)) zu_model_setflagdynamiccollision(model);
            else zu_model_unsetflagdynamiccollision(model);
        } else if (is("mass")) zu_model_setmass(model, i(1));
        else if (is("colcylinder")) zu_model_setcolcylinder(model, f(1), f(2));
        else if (ends("endmodel")) model = nullptr;
    }

    void beginactor()
    {
        field = nullptr;
        const std::string name = s(1);
        actor = zu_base_getnamedactor(level, name.c_str());
        if (actor) return;
        // Model 0, the origin and zero angles are starting values; the block's modelname, firstpos
        // and firstang lines replace them.
        const int32_t index = zu_base_insertactor(level, name.c_str(), 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        if (index < 0) {
            // The level refused it (no model 0): the block is skipped.
            skipactor = true;
            return;
        }
        actor = zu_base_getindexedactor(level, zu_base_getnbactor(level) - 1);
    }
    void actorkey()
    {
        if (fieldkey(
                "actor", [](void* e) { return zu_actor_getfield(static_cast<zu_tactor*>(e)); },
                [](void* e, zu_tfield* t) { zu_actor_setfield(static_cast<zu_tactor*>(e), t); }, actor))
            return;
        // The modelname line below passes the level along with the name, so the actor's model
        // should already be there when its block is read; the writer puts the models first for
        // this.
        if (is("name")) zu_actor_setname(actor, s(1));
        else if (is("modelname")) zu_actor_setmodelname(level, actor, s(1));
        else if (is("classname")) zu_actor_setclassname(actor, s(1));
        else if (is("firstpos")) zu_actor_setfirstpos(actor, f(1), f(2), f(3));
        else if (is("firstang")) zu_actor_setfirstang(actor, i(1), i(2), i(3));
        else if (ends("endactor")) actor = nullptr;
    }

    // Works like beginmodel: found by name, else appended and taken as the last light.
    void beginlight()
    {
        field = nullptr;
        const std::string name = s(1);
        light = zu_base_getnamedlight(level, name.c_str());
        if (!light) {
            zu_base_insertlight(level, name.c_str());
            light = zu_base_getindexedlight(level, zu_base_getnblight(level) - 1);
        }
    }
    void lightkey()
    {
        if (fieldkey(
                "light", [](void* e) { return zu_light_getfield(static_cast<zu_tlight*>(e)); },
                [](void* e, zu_tfield* t) { zu_light_setfield(static_cast<zu_tlight*>(e), t); }, light))
            return;
        if (is("name")) zu_light_setname(light, s(1));
        else if (is("enabled")) i(1) ? zu_light_enable(light) : zu_light_disable(light);
        else if (is("projecttoworld")) i(1) ? zu_light_setworld(light) : zu_light_unsetworld(light);
        else if (is("projecttoactor")) i(1) ? zu_light_setactor(light) : zu_light_unsetactor(light);
        else if (is("projectshadow")) i(1) ? zu_light_setshadow(light) : zu_light_unsetshadow(light);
        else if (is("firstpos")) zu_light_setfirstpos(light, f(1), f(2), f(3));
        else if (is("radius")) zu_light_setradius(light, f(1));
        else if (is("color")) zu_light_setcolor(light, i(1), i(2), i(3));
        else if (ends("endlight")) light = nullptr;
    }

    void beginshadow()
    {
        // The pair of names is the shadow's identity, so two shadows may share a sector or an
        // object as long as the other name differs.
        const std::string sector = s(1), object = s(2);
        shadow = zu_base_getshadowindex(level, sector.c_str(), object.c_str());
        if (shadow < 0) {
            zu_base_insertshadow(level, sector.c_str(), object.c_str());
            shadow = zu_base_getnbshadow(level) - 1;
        }
    }
    void shadowkey()
    {
        // This may change the pair that found the shadow. The index stays valid for the rest of
        // the block, because the reader removes no shadows.
        if (is("target")) zu_base_setshadowname(level, shadow, s(1), s(2));
        else if (is("material")) zu_base_setshadowmaterialname(level, shadow, s(1));
        else if (is("render")) zu_base_setshadowrender(level, shadow, i(1));
        else if (is("pos")) zu_base_setshadowpos(level, shadow, f(1), f(2), f(3));
        else if (is("ang")) zu_base_setshadowang(level, shadow, i(1), i(2), i(3));
        else if (is("color")) zu_base_setshadowcolor(level, shadow, i(1), i(2), i(3), i(4));
        else if (is("endshadow")) shadow = -1;
    }

    void beginbitmap()
    {
        const std::string name = s(1);
        material = zu_base_getnamedbitmapmaterial3d(level, name.c_str());
        if (!material) {
            // The text holds no picture and no size, so a bitmap the level lacks is created with
            // these fixed numbers and takes only its name and settings from the block.
            zu_tbitmap* b = zu_bitmap_create(name.c_str(), 256, 256, 16);
            const int32_t index = b ? zu_base_insertbitmap(level, b) : -1;
            // If the bitmap cannot be created or inserted, material stays null and the dispatch
            // sees no open bitmap for the block's lines.
            material = index >= 0 ? zu_base_getindexedbitmapmaterial3d(level, index) : nullptr;
        }
        // The type lines in bitmapkey only switch a type on. Without this reset, a material
        // already in the level would keep a type that the text gives as 0.
        if (material) zu_material3d_disableanimation(material);
    }
    void bitmapkey()
    {
        if (is("name")) {
            // The name belongs to the bitmap behind the material, so it is set there and left
            // alone when the material has none.
            if (zu_tbitmap* b = zu_material3d_getbitmap(material)) zu_bitmap_setname(b, s(1));
        } else if (is("animationtypeblock")) {
            if (i(1)) zu_material3d_setanimationtypeblock(material);
        } else if (is("animationtypescroll")) {
            if (i(1)) zu_material3d_setanimationtypescroll(material);
        } else if (is("animationtypewave")) {
            if (i(1)) zu_material3d_setanimationtypewave(material);
        } else if (is("animationtypetexture")) {
            if (i(1)) zu_material3d_setanimationtypetexture(material);
        } else if (is("animationspeed")) zu_material3d_setanimationspeed(material, i(1));
        else if (is("animationsize")) zu_material3d_setanimationsize(material, i(1), i(2));
        else if (is("mipmap")) zu_material3d_setmipmap(material, i(1));
        else if (is("filtering")) zu_material3d_setfiltering(material, i(1));
        else if (is("compression")) zu_material3d_setcompression(material, i(1));
        else if (is("dynamic")) zu_material3d_setdynamic(material, i(1));
        else if (is("endbitmap")) material = nullptr;
    }

    // A new path is put into the level before it gets its name; the pointer then serves the lines
    // up to "endpath".
    void beginpath()
    {
        const std::string name = s(1);
        path = zu_base_getnamedpath(level, name.c_str());
        if (!path) {
            path = zu_path_new();
            zu_base_insertpath(level, path);
            zu_path_setname(path, name.c_str());
        }
    }
    void pathkey()
    {
        if (is("name")) zu_path_setname(path, s(1));
        else if (is("animationspeed")) zu_path_setanimationspeed(path, i(1));
        else if (is("key")) {
            const int32_t k = i(1);
            // The upper limit also bounds the insert loop below, which would otherwise grow the
            // path to whatever number the line names.
            if (k < 0 || k > levelcfg_kMaxKey) return;
            // Key 0 starts the path afresh. When the level's path has 10 keys and the text has 4,
            // the 10 are deleted here and the path ends with 4; without this, keys 4 to 9 would
            // remain. Deleting from the last down keeps the remaining indices valid.
            if (k == 0)
                for (int32_t n = zu_path_getnbkey(path) - 1; n >= 0; --n) zu_path_deletekey(path, n);
            // Adds keys until index k exists, so gaps in the text are filled: with 1 key present
            // and k = 3, keys 1, 2 and 3 are inserted and the last one is set below.
            while (zu_path_getnbkey(path) <= k) {
                const int32_t before = zu_path_getnbkey(path);
                zu_path_insertkey(path, before);
                // An insert that adds nothing ends the line here; the loop would not finish
                // otherwise.
                if (zu_path_getnbkey(path) == before) return;
            }
            zu_path_setkey(path, k, f(2), f(3), f(4), i(5), i(6), i(7));
        } else if (is("endpath")) path = nullptr;
    }

    void begingraph()
    {
        const std::string name = s(1);
        graph = zu_base_getnamedpathfind(level, name.c_str());
        if (!graph) {
            graph = zu_pathfind_new();
            zu_base_insertpathfind(level, graph);
            zu_pathfind_setname(graph, name.c_str());
        }
        // An existing graph keeps its nodes but loses its links, so that the links in the text
        // replace the old ones instead of adding to them.
        zu_pathfind_unlinkall(graph);
        node = -1;
    }
    void graphkey()
    {
        if (is("name")) zu_pathfind_setname(graph, s(1));
        else if (is("node")) {
            const std::string name = s(1);
            // A node already in the graph is selected and updated; an unknown name appends one.
            // Either way it becomes the node the next lines describe.
            node = zu_pathfind_getnamednode(graph, name.c_str());
            if (node < 0) {
                zu_pathfind_insertnode(graph);
                node = zu_pathfind_getnbnode(graph) - 1;
                zu_pathfind_setnodename(graph, node, name.c_str());
            }
        } else if (is("nodeid")) {
            // A node detail met before the block's first "node" line has nothing to apply to and
            // is ignored, here and in the two branches below.
            if (node >= 0) zu_pathfind_setnodeid(graph, node, i(1));
        } else if (is("nodepos")) {
            if (node >= 0) zu_pathfind_setnodepos(graph, node, f(1), f(2), f(3));
        } else if (is("noderadius")) {
            if (node >= 0) zu_pathfind_setnoderadius(graph, node, f(1));
        } else if (is("nodelink")) {
            const int32_t from = zu_pathfind_getnamednode(graph, s(1));
            const int32_t to = zu_pathfind_getnamednode(graph, s(2));
            if (from >= 0 && to >= 0) zu_pathfind_linknode(graph, from, to, f(3));
        } else if (is("endpathfind")) {
            // Done once, at the end of the block, when all nodes and links are in place. A graph
            // block without its end line does not get this step.
            zu_pathfind_buildway(graph);
            graph = nullptr;
            node = -1;
        }
    }

    // Works like beginpath, with the shared field tree cleared as well because event boxes carry
    // one.
    void beginbox()
    {
        field = nullptr;
        const std::string name = s(1);
        box = zu_base_getnamedeventbox(level, name.c_str());
        if (!box) {
            box = zu_eventbox_new();
            zu_base_inserteventbox(level, box);
            zu_eventbox_setname(box, name.c_str());
        }
    }
    void boxkey()
    {
        if (fieldkey(
                "eventbox", [](void* e) { return zu_eventbox_getfield(static_cast<zu_teventbox*>(e)); },
                [](void* e, zu_tfield* t) { zu_eventbox_setfield(static_cast<zu_teventbox*>(e), t); }, box))
            return;
        if (is("name")) zu_eventbox_setname(box, s(1));
        else if (is("enabled")) i(1) ? zu_eventbox_enable(box) : zu_eventbox_disable(box);
        else if (is("firstpos")) zu_eventbox_setfirstpos(box, f(1), f(2), f(3));
        else if (is("type")) zu_eventbox_settype(box, i(1));
        else if (is("radius")) zu_eventbox_setradius(box, f(1));
        else if (is("size")) zu_eventbox_setsize(box, f(1), f(2), f(3));
        else if (is("angle")) zu_eventbox_setang(box, i(1), i(2), i(3));
        else if (is("collisionid")) zu_eventbox_setcollisionid(box, uint32_t(i(1)));
        else if (ends("endeventbox")) box = nullptr;
    }
};

}  // namespace

void zu_baseedlinefields::take(const char* line)
{
    // Only the pointer is kept, and nothing is read until a field is asked for, so a line the
    // reader ignores costs little more than its first field. A null line counts as empty.
    line_ = line ? line : "";
    known_ = 0;
    position_ = 0;
    open_ = line_[0] != 0;
    paren_ = false;
    parenconsumed_ = false;
}

// Fields known_ to n read out, the walk going on from where it stopped (as
// zu_kos_getfield's walk passes over each field before reading the next).
void zu_baseedlinefields::split(int32_t n)
{
    // The walker is a local object rebuilt from the saved position and parenthesis state, which
    // are stored back at the end. After field 0 is held, asking for field 3 reads 1, 2 and 3 and
    // sets known_ to 4.
    zu_tkosfieldwalk<char> w{{line_, true}, position_, paren_, parenconsumed_};
    for (int32_t k = known_; k <= n; ++k) {
        int32_t length = 0;
        code_[k] = -1;
        if (open_ && w.passrun(k)) {
            code_[k] = w.read(field_[k], k, &length);
            // Moving past the field also tells whether another may follow. Once open_ is false,
            // every later field of the line gets code -1 and an empty text without touching the
            // walker.
            open_ = w.pass(k);
        } else {
            open_ = false;
        }
        if (code_[k] < 0) field_[k][0] = 0;
    }
    known_ = n + 1;
    position_ = w.i;
    paren_ = w.paren;
    parenconsumed_ = w.parenconsumed;
}

const char* zu_baseedlinefields::text(int32_t n)
{
    // Fields outside 0 to 11 are read from the line's start each time into one shared buffer, so
    // the text of one such field is lost when the next is asked for.
    if (n < 0 || n >= kHeld) {
        if (zu_kos_getfield(far_, line_, n) < 0) far_[0] = 0;
        return far_;
    }
    if (n >= known_) split(n);
    return field_[n];
}

int32_t zu_baseedlinefields::code(int32_t n)
{
    // This also writes far_, so a text pointer obtained for another field outside the held range
    // changes with it.
    if (n < 0 || n >= kHeld) return zu_kos_getfield(far_, line_, n);
    if (n >= known_) split(n);
    return code_[n];
}

// Builds the whole text in memory and hands the document to the caller, who must free it.
zu_ttexteditor* zu_baseed_exportleveltext(zu_tbase* level)
{
    levelcfg_writer w;
    // The order matters to the reader: actors refer to models by name, and an actor's insert is
    // refused while the level has no model 0, so the models come first.
    levelcfg_writemodels(w, level);
    levelcfg_writeactors(w, level);
    levelcfg_writelights(w, level);
    levelcfg_writeshadows(w, level);
    levelcfg_writebitmaps(w, level);
    levelcfg_writepaths(w, level);
    levelcfg_writegraphs(w, level);
    levelcfg_writeboxes(w, level);
    zu_ttexteditor* doc = w.doc;
    // Cleared so that the writer's destructor does not free the document being returned.
    w.doc = nullptr;
    return doc;
}

// Updates the level in place: elements named in the text are changed or added, and those it does
// not mention stay. The document remains the caller's.
void zu_baseed_importleveltext(zu_tbase* level, zu_ttexteditor* document)
{
    // One reader serves all the lines, since the open element has to carry over from one line to
    // the next.
    levelcfg_reader r(level);
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(document); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(document, &line, nullptr, nullptr, n);
        if (line) r.apply(line);
    }
}

// Does nothing without an edited level. The file name comes from the level's present name, so
// after a rename the settings go to a different file.
void zu_baseed_exportlevel()
{
    zu_tbase* level = ptr_tbaseed.base;
    if (!level) return;
    zu_ttexteditor* doc = zu_baseed_exportleveltext(level);
    zu_winbox_texteditorsavetxt(doc, levelcfg_cfgname(level).c_str());
    zu_winbox_texteditorfree(doc);
}

void zu_baseed_importlevel()
{
    zu_tbase* level = ptr_tbaseed.base;
    if (!level) return;
    // The name is worked out before any line is applied, and the level must have the name it had
    // at export for the file to be found.
    zu_ttexteditor* doc = zu_winbox_texteditorloadtxt(levelcfg_cfgname(level).c_str());
    // Without a loaded document the level is left unchanged.
    if (!doc) return;
    zu_baseed_importleveltext(level, doc);
    zu_winbox_texteditorfree(doc);
}
