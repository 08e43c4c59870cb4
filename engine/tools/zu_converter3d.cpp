// The scene converter: the scene script reader, the path rule and the
// script twins (see zu_converter3d.h).
#include "zu_converter3d.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "zu_converter3d_internal.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_importer3d.h"
#include "zu_kosbinder.h"
#include "zu_kosline.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"

namespace {

// ---- keywords ----

enum class converter3d_kind : uint8_t {
    // Rows of this kind carry their own importer setter in the table, so one case serves them all;
    // every other kind has its own case in converter3d_run.
    option,
    start,
    end,
    scene,
    targetfile,
    targetworld,
    ambient,
    merge,
    cameraangle,
    cameratarget,
    cameraquatern,
    material,
    materialchannel,
    materialparent,
    animblock,
    animscroll,
    animwave,
    animtexture,
    object,
    objectchannel,
    objectparent,
    objectquatern,
    objectmatrix,
    objectangle,
    vertex,
    vertexweight,
    face,
    faceindexed,
    faceweight,
    facecolor,
    facechannel,
    light,
};

using converter3d_option = void (*)(zu_timporter3d*, int32_t);

// Ties a script keyword to the way its line is run. The option pointer is set exactly when kind is
// option; converter3d_run calls it without a null test, so an option row must name its setter.
struct converter3d_keyword {
    const char* name;
    converter3d_kind kind;
    converter3d_option option;
};

using C3K = converter3d_kind;

// Names must be in lower case, because axaline folds the keyword it reads and the look-up then
// compares bytes exactly. The order of the rows is free, since the look-up goes through a sorted
// list of pointers, but each name may stand here once.
const converter3d_keyword kConverter3dKeywords[] = {
    // calls with structured arguments
    {"axa_start", C3K::start, nullptr},
    {"axa_end", C3K::end, nullptr},
    {"scene", C3K::scene, nullptr},
    {"scene_targetfile", C3K::targetfile, nullptr},
    {"scene_targetworld3dfile", C3K::targetworld, nullptr},
    {"scene_ambientlight", C3K::ambient, nullptr},
    {"scene_mergescene", C3K::merge, nullptr},
    {"scene_insertcameraangle", C3K::cameraangle, nullptr},
    {"scene_insertcameratarget", C3K::cameratarget, nullptr},
    {"scene_insertcameraquatern", C3K::cameraquatern, nullptr},
    {"material", C3K::material, nullptr},
    {"material_channel", C3K::materialchannel, nullptr},
    {"material_parent", C3K::materialparent, nullptr},
    {"material_animblock", C3K::animblock, nullptr},
    {"material_animscroll", C3K::animscroll, nullptr},
    {"material_animwave", C3K::animwave, nullptr},
    {"material_animtexture", C3K::animtexture, nullptr},
    {"object", C3K::object, nullptr},
    {"object_insertchannel", C3K::objectchannel, nullptr},
    {"object_parent", C3K::objectparent, nullptr},
    {"object_animquatern", C3K::objectquatern, nullptr},
    {"object_animmatrix", C3K::objectmatrix, nullptr},
    {"object_animangle", C3K::objectangle, nullptr},
    {"vertex", C3K::vertex, nullptr},
    {"vertex_weight", C3K::vertexweight, nullptr},
    {"face", C3K::face, nullptr},
    {"face_indexed", C3K::faceindexed, nullptr},
    {"face_weight", C3K::faceweight, nullptr},
    {"face_color", C3K::facecolor, nullptr},
    {"face_channel", C3K::facechannel, nullptr},
    {"light", C3K::light, nullptr},
    // scene options
    {"scene_usefield", C3K::option, zu_importer3d_usefield},
    {"scene_optimizationlevel", C3K::option, zu_importer3d_scenesetoptimizationlevel},
    {"scene_welding", C3K::option, zu_importer3d_scenesetwelding},
    {"scene_ngonify", C3K::option, zu_importer3d_scenesetngonify},
    {"scene_octree", C3K::option, zu_importer3d_scenesetoctree},
    {"scene_weldingsize", C3K::option, zu_importer3d_scenesetweldingsize},
    {"scene_xyzcenter", C3K::option, zu_importer3d_scenesetxyzcenter},
    {"scene_ycenter", C3K::option, zu_importer3d_scenesetycenter},
    {"scene_pivotcenter", C3K::option, zu_importer3d_scenesetpivotcenter},
    {"scene_texturecompression", C3K::option, zu_importer3d_scenesettexturecompression},
    {"scene_lightraytracing", C3K::option, zu_importer3d_scenesetlightraytracing},
    {"scene_lightradiosity", C3K::option, zu_importer3d_scenesetlightradiosity},
    {"scene_fastradiosity", C3K::option, zu_importer3d_scenesetfastradiosity},
    {"scene_scale", C3K::option, zu_importer3d_scenesetscale},
    // (the keyword keeps the spelling of the scripts that use it)
    {"scene_radiosityitreration", C3K::option, zu_importer3d_scenesetradiosityiteration},
    {"scene_radiosityradius", C3K::option, zu_importer3d_scenesetradiosityradius},
    {"scene_radiosityattenuation", C3K::option, zu_importer3d_scenesetradiosityattenuation},
    {"scene_cameraspeed", C3K::option, zu_importer3d_scenesetcameraspeed},
    {"scene_quaternspeed", C3K::option, zu_importer3d_scenesetquaternspeed},
    {"scene_morphspeed", C3K::option, zu_importer3d_scenesetmorphspeed},
    {"scene_releaselight", C3K::option, zu_importer3d_scenesetreleaselight},
    {"scene_smoothlight", C3K::option, zu_importer3d_scenesetsmoothlight},
    {"scene_forcenormal", C3K::option, zu_importer3d_scenesetforcenormal},
    {"scene_preserveemptyobject", C3K::option, zu_importer3d_scenesetpreserveemptyobject},
    {"scene_releasefirstframe", C3K::option, zu_importer3d_scenesetreleasefirstframe},
    {"scene_crunch", C3K::option, zu_importer3d_scenesetcrunch},
    {"scene_hierarchisedanimation", C3K::option, zu_importer3d_scenesethierarchisedanimation},
    // material options
    {"material_collisionid", C3K::option, zu_importer3d_materialsetcollisionid},
    {"material_hidden", C3K::option, zu_importer3d_materialsethidden},
    {"material_lod", C3K::option, zu_importer3d_materialsetlod},
    {"material_objdynamic", C3K::option, zu_importer3d_materialsetobjdynamic},
    {"material_zlimit", C3K::option, zu_importer3d_materialsetzlimit},
    {"material_twosided", C3K::option, zu_importer3d_materialsettwosided},
    {"material_effectchannel", C3K::option, zu_importer3d_materialseteffectchannel},
    {"material_smoothinggroup", C3K::option, zu_importer3d_materialsetsmoothinggroup},
    {"material_smoothlight", C3K::option, zu_importer3d_materialsetsmoothlight},
    {"material_simplelight", C3K::option, zu_importer3d_materialsetsimplelight},
    {"material_sprite", C3K::option, zu_importer3d_materialsetsprite},
    {"material_facemap", C3K::option, zu_importer3d_materialsetfacemap},
    {"material_cubemap", C3K::option, zu_importer3d_materialsetcubemap},
    {"material_spheremap", C3K::option, zu_importer3d_materialsetspheremap},
    {"material_forcenormal", C3K::option, zu_importer3d_materialsetforcenormal},
    {"material_envlight", C3K::option, zu_importer3d_materialsetenvlight},
    {"material_envmap", C3K::option, zu_importer3d_materialsetenvmap},
    {"material_refmap", C3K::option, zu_importer3d_materialsetrefmap},
    {"material_absmap", C3K::option, zu_importer3d_materialsetabsmap},
    {"material_embossbumpmap", C3K::option, zu_importer3d_materialsetembossbumpmap},
    {"material_mipmap", C3K::option, zu_importer3d_materialsetmipmap},
    {"material_filtering", C3K::option, zu_importer3d_materialsetfiltering},
    {"material_compression", C3K::option, zu_importer3d_materialsetcompression},
    {"material_dynamic", C3K::option, zu_importer3d_materialsetdynamic},
    // object options
    {"object_collisionid", C3K::option, zu_importer3d_objsetcollisionid},
    {"object_empty", C3K::option, zu_importer3d_objsetempty},
    {"object_hidden", C3K::option, zu_importer3d_objsethidden},
    {"object_lod", C3K::option, zu_importer3d_objsetlod},
    {"object_dynamic", C3K::option, zu_importer3d_objsetdynamic},
    {"object_zlimit", C3K::option, zu_importer3d_objsetzlimit},
    {"object_explode", C3K::option, zu_importer3d_objsetexplode},
    {"object_twosided", C3K::option, zu_importer3d_objsettwosided},
    {"object_effectchannel", C3K::option, zu_importer3d_objseteffectchannel},
    {"object_smoothlight", C3K::option, zu_importer3d_objsetsmoothlight},
    {"object_simplelight", C3K::option, zu_importer3d_objsetsimplelight},
    {"object_sprite", C3K::option, zu_importer3d_objsetsprite},
    {"object_facemap", C3K::option, zu_importer3d_objsetfacemap},
    {"object_cubemap", C3K::option, zu_importer3d_objsetcubemap},
    {"object_spheremap", C3K::option, zu_importer3d_objsetspheremap},
    {"object_forcenormal", C3K::option, zu_importer3d_objsetforcenormal},
    {"object_envlight", C3K::option, zu_importer3d_objsetenvlight},
    {"object_envmap", C3K::option, zu_importer3d_objsetenvmap},
    {"object_refmap", C3K::option, zu_importer3d_objsetrefmap},
    {"object_absmap", C3K::option, zu_importer3d_objsetabsmap},
    {"object_embossbumpmap", C3K::option, zu_importer3d_objsetembossbumpmap},
    // face options
    {"face_twosided", C3K::option, zu_importer3d_facesettwosided},
    {"face_effectchannel", C3K::option, zu_importer3d_faceseteffectchannel},
    {"face_smoothinggroup", C3K::option, zu_importer3d_facesetsmoothinggroup},
};
// The 31 structured calls match the enum values other than option, and 75 rows are plain options.
// A new row must change the matching number here, or the build stops.
static_assert(std::size(kConverter3dKeywords) == 31 + 75);

// The keywords sorted by name, for the look-up of every line.
struct converter3d_sorted {
    // Pointers into the static table, so that sorting moves them and leaves the table in its
    // grouped order.
    const converter3d_keyword* rows[std::size(kConverter3dKeywords)];
    converter3d_sorted()
    {
        for (size_t i = 0; i < std::size(kConverter3dKeywords); ++i) rows[i] = &kConverter3dKeywords[i];
        // The sort uses the same strcmp order as the binary search in converter3d_find; changing
        // one without the other would make names unfindable.
        std::sort(std::begin(rows), std::end(rows),
                  [](const converter3d_keyword* a, const converter3d_keyword* b) { return std::strcmp(a->name, b->name) < 0; });
    }
};

// Finds a keyword's row by binary search over the 106 sorted names; null means that the keyword is
// unknown. The keyword must already be folded to lower case.
const converter3d_keyword* converter3d_find(const char* keyword)
{
    // Built on the first call and kept, so the sort runs once for the whole program.
    static const converter3d_sorted sorted;
    const auto* first = std::begin(sorted.rows);
    const auto* last = std::end(sorted.rows);
    const auto* it = std::lower_bound(first, last, keyword, [](const converter3d_keyword* row, const char* key) {
        return std::strcmp(row->name, key) < 0;
    });
    // lower_bound gives the first row that is not below the keyword, which may be another name:
    // "scene_x" lands on "scene_xyzcenter". The equality test turns such a near hit into null.
    return (it != last && std::strcmp((*it)->name, keyword) == 0) ? *it : nullptr;
}

// ---- one line's arguments ----

struct converter3d_args {
    // Borrowed, not copied: the split line must outlive this view, and its texts change when the
    // line is split again.
    const zu_tconverter3dline* line;
    // An argument that is not written comes back as "", so the number readers below get an empty
    // text rather than a null pointer.
    const char* text(int32_t n) const { return zu_converter3d_axaarg(line, n); }
    int32_t integer(int32_t n) const { return zu_str_dectoint(text(n)); }
    float real(int32_t n) const { return zu_str_dectofloat(text(n)); }
    // Reads a float and then converts it, for the whole-number arguments of the camera angle and
    // camera target calls.
    int32_t truncated(int32_t n) const { return zu_ftoi(real(n)); }
};

// Runs one line on the importer.
void converter3d_run(zu_timporter3d* importer, const converter3d_keyword& keyword, const converter3d_args& a,
                     const char* path)
{
    // The number of arguments is not checked here: missing ones reach the importer as the readings
    // of "", and surplus ones are ignored. Several importer operations take their parameters in
    // another order than the script writes them, so the argument numbers below are not in
    // sequence.
    switch (keyword.kind) {
    case C3K::option: keyword.option(importer, a.integer(1)); break;
    case C3K::start:
    // Nothing to do: zu_converter3d_preimportaxa handles both keywords itself and does not pass
    // them on.
    case C3K::end: break;
    case C3K::scene: {
        // The scene is named after the script's own path; arguments written on the "scene" line
        // are not read.
        char name[512];
        zu_str_getfilename(name, path);
        zu_importer3d_scenesetname(importer, name, path);
        break;
    }
    // (the importer refuses target paths outside the roots itself)
    case C3K::targetfile: zu_importer3d_scenesettargetfile(importer, a.text(1)); break;
    case C3K::targetworld: zu_importer3d_scenesettargetworld3dfile(importer, a.text(1)); break;
    case C3K::ambient: zu_importer3d_scenesetambientlight(importer, a.integer(1), a.integer(2), a.integer(3)); break;
    case C3K::merge:
        // The path rule is applied before the load, and the message names the script reader as the
        // operation. A refused path or a scene that does not load leaves the importer untouched,
        // and reading goes on with the next line.
        if (zu_converter3d_pathallowed("zu_converter3d_preimportaxa", a.text(1))) {
            zu_tscn3d* scene = zu_scn3d_load(a.text(1));
            if (scene) zu_importer3d_scenemergescene(importer, scene);
        }
        break;
    case C3K::cameraangle:
        // The script writes the three floats first and the three whole numbers after them; the
        // importer takes the whole numbers first.
        zu_importer3d_sceneinsertcameraangle(importer, a.truncated(4), a.truncated(5), a.truncated(6), a.real(1),
                                             a.real(2), a.real(3));
        break;
    case C3K::cameratarget:
        // The script's seventh and last argument becomes the importer's first value.
        zu_importer3d_sceneinsertcameratarget(importer, a.truncated(7), a.real(1), a.real(2), a.real(3), a.real(4),
                                              a.real(5), a.real(6));
        break;
    case C3K::cameraquatern:
        zu_importer3d_sceneinsertcameraquatern(importer, a.real(1), a.real(2), a.real(3), a.real(4), a.real(5),
                                               a.real(6), a.real(7));
        break;
    case C3K::material: zu_importer3d_materialinsert(importer, a.text(1)); break;
    case C3K::materialchannel:
        zu_importer3d_materialinsertchannel(importer, nullptr, a.text(1), a.text(2), a.integer(3), a.integer(4),
                                            a.integer(5), a.integer(6));
        break;
    case C3K::materialparent: zu_importer3d_materialsetparent(importer, a.text(1)); break;
    case C3K::animblock:
    case C3K::animscroll:
    case C3K::animwave:
    case C3K::animtexture: {
        // Only the text "0" switches the animation off.
        if (std::strcmp(a.text(1), "0") == 0) break;
        // The four animations share this layout: argument 1 is the switch, 2 to 4 are the values.
        // As the switch is compared as text, "00" or a missing argument 1 still sets the
        // animation.
        const int32_t speed = a.integer(2), sizex = a.integer(3), sizey = a.integer(4);
        if (keyword.kind == C3K::animblock) zu_importer3d_materialsetanimblock(importer, speed, sizex, sizey);
        else if (keyword.kind == C3K::animscroll) zu_importer3d_materialsetanimscroll(importer, speed, sizex, sizey);
        else if (keyword.kind == C3K::animwave) zu_importer3d_materialsetanimwave(importer, speed, sizex, sizey);
        else zu_importer3d_materialsetanimtexture(importer, speed, sizex, sizey);
        break;
    }
    case C3K::object: zu_importer3d_objinsert(importer, a.text(1), a.real(2), a.real(3), a.real(4)); break;
    case C3K::objectchannel:
        zu_importer3d_objinsertchannel(importer, a.text(1), a.text(2), a.integer(3), a.integer(4), a.integer(5),
                                       a.integer(6));
        break;
    case C3K::objectparent: zu_importer3d_objsetparent(importer, a.text(1)); break;
    case C3K::objectquatern:
        zu_importer3d_objinsertanimquatern(importer, a.real(1), a.real(2), a.real(3), a.real(4), a.real(5), a.real(6),
                                           a.real(7));
        break;
    case C3K::objectmatrix:
        zu_importer3d_objinsertanimmatrix(importer, a.real(1), a.real(2), a.real(3), a.real(4), a.real(5), a.real(6),
                                          a.real(7), a.real(8), a.real(9), a.real(10), a.real(11), a.real(12));
        break;
    case C3K::objectangle:
        // The same swap as for the camera angle: arguments 4 to 6 go in front of 1 to 3, but here
        // they are read directly as integers.
        zu_importer3d_objinsertanimangle(importer, a.integer(4), a.integer(5), a.integer(6), a.real(1), a.real(2),
                                         a.real(3));
        break;
    case C3K::vertex: zu_importer3d_vertexinsert(importer, a.real(1), a.real(2), a.real(3)); break;
    case C3K::vertexweight: zu_importer3d_vertexweight(importer, a.integer(1), a.text(2)); break;
    case C3K::face:
        // The material name stands last in the script, as argument 13, behind the nine corner
        // coordinates. Arguments 10 to 12 are not read.
        zu_importer3d_faceinsert(importer, a.text(13), a.real(1), a.real(2), a.real(3), a.real(4), a.real(5), a.real(6),
                                 a.real(7), a.real(8), a.real(9));
        break;
    case C3K::faceindexed:
        zu_importer3d_faceinsertindexed(importer, a.integer(1), a.integer(2), a.integer(3), a.text(4));
        break;
    case C3K::faceweight:
        // Three pairs of a number and a text, taken in the order they are written.
        zu_importer3d_faceweight(importer, a.integer(1), a.text(2), a.integer(3), a.text(4), a.integer(5), a.text(6));
        break;
    case C3K::facecolor:
        zu_importer3d_facesetcolor(importer, a.integer(1), a.integer(2), a.integer(3), a.integer(4), a.integer(5),
                                   a.integer(6), a.integer(7), a.integer(8), a.integer(9));
        break;
    case C3K::facechannel:
        // The script writes the six floats first, then four integers and two texts; the importer
        // wants the floats last.
        zu_importer3d_faceinsertchannel(importer, a.integer(7), a.integer(8), a.integer(9), a.integer(10), a.text(11),
                                        a.text(12), a.real(1), a.real(2), a.real(3), a.real(4), a.real(5), a.real(6));
        break;
    case C3K::light:
        // Arguments 6 to 8 move in front of the floats 2 to 5.
        zu_importer3d_lightinsert(importer, a.text(1), a.integer(6), a.integer(7), a.integer(8), a.real(2), a.real(3),
                                  a.real(4), a.real(5));
        break;
    }
}

// Tells whether a comment starts at position i. It knows nothing of quotes, so the caller must ask
// only outside them. A single "/" followed by another character is ordinary text, which keeps
// "maps/wood.tga" whole.
bool converter3d_comment(const char* line, int32_t i, int32_t (*at)(const char*, int32_t))
{
    const int32_t c = at(line, i);
    if (c == ';' || c == '#') return true;
    if (c == '/') {
        // Looking one character ahead is in bounds: the character at i is "/", so i + 1 is at most
        // the terminator, and at gives 0 beyond the line limit.
        const int32_t d = at(line, i + 1);
        return d == '/' || d == '*';
    }
    return false;
}

// Reads 0 from ZU_KOS_LINEMAX on, so an overlong line simply ends there. The cast keeps bytes
// above 127 positive. It does not notice an earlier terminator, so callers must stop at the first
// 0.
int32_t converter3d_at(const char* line, int32_t i) { return i < ZU_KOS_LINEMAX ? uint8_t(line[i]) : 0; }

// ---- script twins ----

constexpr char kConverter3dSource[] = "zu_converter3d";

const zu_tkosbinding kConverter3dBindings[] = {
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_ginstall),
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_preimportaxa),
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_importaxa),
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_exportaxa),
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_importobj),
    ZU_KOSBIND(kConverter3dSource, zu_converter3d_exportobj),
};
// Guards the number of script operations: adding or removing a binding means changing this count
// too.
static_assert(std::size(kConverter3dBindings) == 6);

}  // namespace

// Splits the line in one pass over the index i: first the keyword, then one turn of the outer loop
// per argument. The arguments are packed into out->text one after another, each closed by a zero,
// with start holding their offsets. "vertex(1, 2.5)" gives the keyword "vertex", text "1" and
// "2.5", start 0, 2, 6 and nbarg 2.
bool zu_converter3d_axaline(zu_tconverter3dline* out, const char* line)
{
    // Cleared before any return, so that after a false result the line has an empty keyword and no
    // arguments instead of those of the line before.
    out->keyword[0] = 0;
    out->nbarg = 0;
    out->start[0] = 0;
    out->text[0] = 0;
    if (line == nullptr) return false;
    auto at = [line](int32_t i) { return converter3d_at(line, i); };
    auto comment = [line](int32_t i) { return converter3d_comment(line, i, converter3d_at); };
    int32_t i = 0;
    while (at(i) == ' ') ++i;
    int32_t k = 0;
    for (;;) {
        const int32_t c = at(i);
        // The character that ends the keyword is not consumed: the argument loop has to see the
        // "(" itself to know that a closing ")" is due.
        if (c == 0 || c == '(' || c == ' ' || c == ',' || comment(i)) break;
        out->keyword[k++] = zu_str_foldname(char(c));
        ++i;
    }
    out->keyword[k] = 0;
    // Besides blank and comment lines, this also drops a line whose first character after the
    // blanks is "(" or ",".
    if (k == 0) return false;

    // Set once the opening "(" has been passed; it decides whether the last argument must end with
    // ")".
    bool paren = false;
    bool first = true;
    int32_t used = 0;  // characters of text in use
    constexpr int32_t kText = int32_t(sizeof out->text);
    for (;;) {
        // The separators in front of the argument: blanks, commas, and once,
        // in front of the first, the "(".
        for (;;) {
            const int32_t c = at(i);
            if (c == ' ' || c == ',') {
                ++i;
            } else if (first && !paren && c == '(') {
                // One "(" at most is taken as punctuation. A second one, or one in front of a
                // later argument, becomes part of the argument's text.
                paren = true;
                ++i;
            } else {
                break;
            }
        }
        first = false;
        // Reaching either limit ends the reading and drops the rest of the line; the arguments
        // split so far stay valid.
        if (at(i) == 0 || comment(i) || out->nbarg >= ZU_CONVERTER3D_MAXARG || used >= kText - 1) break;
        const int32_t begin = used;
        out->start[out->nbarg] = int16_t(begin);
        auto append = [&](int32_t c) {
            // Characters beyond the buffer are dropped, which keeps the last byte free for the
            // argument's terminator.
            if (used < kText - 1) out->text[used++] = char(c);
        };
        // Holds the quote character that opened the current quoted stretch, or 0 outside quotes.
        // Inside, commas, blanks, comment marks and the other kind of quote are plain text.
        int32_t quote = 0;
        bool lineend = false;
        for (;;) {
            const int32_t c = at(i);
            if (c == 0) {
                // Also reached inside a quote that is not closed: the argument then runs to the
                // end of the line. An argument ended by a comma or a comment leaves this false and
                // keeps its last character.
                lineend = true;
                break;
            }
            if (quote != 0) {
                if (c == quote) {
                    // A doubled quote gives one and stays inside: 'it''s' reads as it's. Testing
                    // the next character must come before closing the quote, or the text would
                    // lose it.
                    if (at(i + 1) == quote) {
                        append(c);
                        i += 2;
                        continue;
                    }
                    // Closing a quote does not end the argument, so what follows up to the comma
                    // is joined on: 'a'b reads as ab.
                    quote = 0;
                    ++i;
                    continue;
                }
                append(c);
                ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                ++i;
                continue;
            }
            // The index stays on the comma or comment mark, for the separator loop and the test at
            // the end of the outer loop to see.
            if (c == ',' || comment(i)) break;
            if (c != ' ') append(c);
            ++i;
        }
        // The argument that runs to the end of a "keyword(" line loses its
        // ")"; without one it reads empty.
        if (lineend && paren) {
            // The ")" was stored like any other character and is taken off here. For "axa_start()"
            // this leaves one empty argument, so nbarg is 1, not 0.
            if (used > begin && out->text[used - 1] == ')') --used;
            else used = begin;
        }
        out->text[used++] = 0;
        out->nbarg++;
        if (at(i) == 0 || comment(i)) break;
    }
    // One offset more than there are arguments, marking the end of the used text; this is why
    // start has ZU_CONVERTER3D_MAXARG + 1 entries.
    out->start[out->nbarg] = int16_t(used);
    return true;
}

// Gives a pointer into the line's own text, never null; it holds until the line is split again or
// goes away.
const char* zu_converter3d_axaarg(const zu_tconverter3dline* line, int32_t n)
{
    if (line == nullptr || n < 1 || n > line->nbarg) return "";
    return line->text + line->start[n - 1];
}

// Judges a converted copy of the name, while the message shows the name as the caller wrote it.
// The caller's text is not changed, and function only serves to name the operation in the message.
bool zu_converter3d_pathallowed(const char* function, const char* name)
{
    if (name == nullptr || name[0] == 0) return false;
    char path[512];
    zu_str_copy(path, name);
    zu_driver_convertnametofilesystem(path);
    if (zu_driver_filenameissafe(path)) return true;
    std::string text = function;
    text += "() error: path refused: ";
    text += name;
    zu_report_printcolor(text.c_str(), zu_color::kRed);
    return false;
}

// Reads the whole file into bytes; false when it is missing or empty.
bool zu_converter3d_loadtext(const char* function, const char* name, std::vector<uint8_t>* bytes)
{
    // Emptied first, so that every failure below leaves no bytes of an earlier file behind.
    bytes->clear();
    if (!zu_converter3d_pathallowed(function, name)) return false;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return false;
    bytes->resize(static_cast<size_t>(size));
    const int32_t got = zu_file_read(handle, bytes->data(), size);
    zu_file_close(handle);
    // A short read counts as a failure: if the file reports 100 bytes and 60 arrive, the buffer is
    // emptied and the last line returns false, just as for an empty file.
    if (got != size) bytes->clear();
    return !bytes->empty();
}

// Runs the script line by line, with the importer pointer as its state: null until "axa_start" has
// been seen, and all later operations go to that one object. A line that cannot be used is skipped
// and does not stop the reading.
zu_timporter3d* zu_converter3d_preimportaxa(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!zu_converter3d_loadtext("zu_converter3d_preimportaxa", name, &bytes)) return nullptr;
    const int32_t size = static_cast<int32_t>(bytes.size());
    zu_timporter3d* importer = nullptr;
    int32_t position = 0;
    char raw[512];
    zu_tconverter3dline line;
    // The reader moves position on itself; a result other than 0 ends the loop.
    while (zu_kos_readvirtualrawline(bytes.data(), size, raw, &position) == 0) {
        if (!zu_converter3d_axaline(&line, raw)) continue;
        const converter3d_keyword* keyword = converter3d_find(line.keyword);
        if (keyword == nullptr) continue;
        if (keyword->kind == C3K::start) {
            // A repeated "axa_start" keeps the importer and what it already holds, rather than
            // beginning a new scene.
            if (importer == nullptr) importer = zu_importer3d_new();
            continue;
        }
        // Tested before the importer is, so an "axa_end" in front of any "axa_start" stops the
        // reading too, and the result is null.
        if (keyword->kind == C3K::end) break;
        // Known keywords in front of "axa_start" have no importer to act on and are dropped.
        if (importer == nullptr) continue;
        // The arguments point into line, which the next turn overwrites, so they hold just for
        // this call.
        converter3d_run(importer, *keyword, converter3d_args{&line}, name);
    }
    return importer;
}

zu_tscn3d* zu_converter3d_importaxa(const char* name)
{
    zu_timporter3d* importer = zu_converter3d_preimportaxa(name);
    if (importer == nullptr) return nullptr;
    zu_tscn3d* scene = zu_importer3d_convert(importer);
    // The importer is released whether or not the conversion gave a scene; a null from it is
    // handed on to the caller.
    zu_importer3d_free(importer);
    return scene;
}

void zu_converter3d_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kConverter3dBindings, std::size(kConverter3dBindings));
}
