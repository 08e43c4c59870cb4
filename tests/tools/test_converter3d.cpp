// The scene converter: scene scripts read into importers line by line (the
// line rules, the keyword tables and their argument readings), scenes
// written as scripts and OBJ files, OBJ files read into importers, and the
// round trips through the importer's conversion.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_converter3d_internal.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_importer3d.h"
#include "zu_kestrune.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_primitive.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace converter3dtest {

// Every test runs under the engine option field the kernel makes (the
// importer's defaults among its keys).
class Converter3d : public ZuTest {
protected:
    // The field left from before is freed and its pointer cleared before
    // zu_kestrune_updateoption() runs, so a test starts from freshly made options and not from
    // keys that an earlier test changed.
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        zu_kestrune_updateoption();
    }
    // Importers and scenes go first, while the option field still exists; the field pointer is
    // then cleared so that the base class does not meet a freed one. Whatever is in the two lists
    // is freed here, so a test that registers an object must not free it itself.
    void TearDown() override
    {
        for (zu_timporter3d* i : importers) zu_importer3d_free(i);
        for (zu_tscn3d* s : scenes) zu_scn3d_free(s);
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        ZuTest::TearDown();
    }
    // Installs the text as a file held in memory, which the readers then open by name like a file
    // on disk. The size is the byte count without the closing zero. Several tests install under
    // one name again and count on the latest text being read.
    static void put(const char* name, const std::string& text)
    {
        zu_filememory_directinstall(name, text.data(), int32_t(text.size()));
    }
    // Gives back the whole file as bytes, line ends untouched. A file that cannot be opened reads
    // as an empty string, so a caller cannot tell it from an empty file.
    static std::string read(const char* name)
    {
        std::string text;
        int32_t size = 0;
        const int32_t handle = zu_file_openread(name, &size);
        if (handle < 0) return text;
        text.resize(size_t(size));
        zu_file_read(handle, text.data(), size);
        zu_file_close(handle);
        return text;
    }
    // Cuts at line feeds alone: a carriage return stays in its line, blank lines are kept, and a
    // final line feed adds no extra entry. "a\n\nb\n" and "a\n\nb" both give "a", "", "b".
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    // Reads the script text through the reader.
    zu_timporter3d* script(const std::string& text, const char* name = "t.axa")
    {
        put(name, text);
        zu_timporter3d* i = zu_converter3d_preimportaxa(name);
        // TearDown() frees what is registered here. A null result, which some tests ask for, is
        // passed on without being registered.
        if (i) importers.push_back(i);
        return i;
    }
    // Installs the OBJ text and reads it into an importer, stopping before the conversion to a
    // scene. The importer belongs to the fixture, as in script().
    zu_timporter3d* obj(const std::string& text, const char* name = "t.obj")
    {
        put(name, text);
        zu_timporter3d* i = zu_converter3d_readobj(name);
        if (i) importers.push_back(i);
        return i;
    }
    // Hands a scene to the fixture for freeing and returns it, so a creating call can be wrapped
    // in place. Null passes through, and the test can assert on it afterwards.
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
    // The cast is unchecked: T has to be the record type that the list was made with.
    template <class T> static T* cell(zu_txarray* list, int32_t i)
    {
        return static_cast<T*>(zu_xarray_getcell(list, i, 0));
    }
    // A list that was not created counts as empty, so tests can ask for a count without checking
    // the pointer first.
    static int32_t count(zu_txarray* list) { return list ? zu_xarray_getnbcell(list) : 0; }
    static zu_timporter3dmaterial* material(zu_timporter3d* i, int32_t n)
    {
        return cell<zu_timporter3dmaterial>(i->materials, n);
    }
    static zu_timporter3dobject* object(zu_timporter3d* i, int32_t n)
    {
        return cell<zu_timporter3dobject>(i->objects, n);
    }
    static zu_timporter3dvertex* vertex(zu_timporter3dobject* o, int32_t n)
    {
        return cell<zu_timporter3dvertex>(o->vertices, n);
    }
    static zu_timporter3dface* face(zu_timporter3dobject* o, int32_t n) { return cell<zu_timporter3dface>(o->faces, n); }
    static std::array<float, 3> at(zu_timporter3dobject* o, int32_t n)
    {
        const zu_timporter3dvertex* v = vertex(o, n);
        return {v->x, v->y, v->z};
    }
    // The positions of a face's three corners.
    static std::array<std::array<float, 3>, 3> corners(zu_timporter3dobject* o, int32_t f)
    {
        // The corners hold indices into the object's own vertex list. Going through them lets a
        // test compare positions without depending on how the vertices are numbered or shared.
        const zu_timporter3dface* face3 = face(o, f);
        return {at(o, face3->corners[0].vertex), at(o, face3->corners[1].vertex), at(o, face3->corners[2].vertex)};
    }
    // Names come in list order with repeats kept, since the order is what the faces' material
    // numbers refer to.
    static std::vector<std::string> materialnames(zu_timporter3d* i)
    {
        std::vector<std::string> out;
        for (int32_t n = 0; n < count(i->materials); ++n) out.emplace_back(material(i, n)->name);
        return out;
    }
    // A scene of boxes named b0, b1 ... on material 0.
    zu_tscn3d* boxes(int32_t n)
    {
        // The boxes stand 300 apart along x (0, 300, 600 for three) so that they do not touch. The
        // fixture owns the scene, and callers can pass the result straight to an exporter.
        zu_tscn3d* scene = keep(zu_scn3d_new());
        for (int32_t i = 0; i < n; ++i) {
            const std::string name = "b" + std::to_string(i);
            zu_scn3d_createbox(scene, name.c_str(), 0, 2, 255, 200, 200, 200, 300.0f * float(i), 0.0f, 0.0f, 50.0f,
                               50.0f, 50.0f);
        }
        return scene;
    }
    // Puts a new material with its own small bitmap into the scene and returns its index, the
    // number that zu_obj3d_setfacematerial() takes.
    static int32_t material(zu_tscn3d* scene, const char* bitmap)
    {
        return zu_scn3d_insertmaterial3d(scene, zu_bitmap_create(bitmap, 8, 8, 16), 0);
    }
    // A second material whose bitmap has the same name as the first's.
    static int32_t twin(zu_tscn3d* scene, const char* bitmap)
    {
        // The bitmap is made under a name of its own and renamed once the material is in the
        // scene. That leaves two separate materials, with two bitmaps, that share one name.
        const int32_t n = material(scene, (std::string(bitmap) + "_twin").c_str());
        zu_bitmap_setname(zu_material3d_getbitmap(zu_scn3d_getindexedmaterial3d(scene, n)), bitmap);
        return n;
    }
    // Looks for the reader's whole message, compared exactly, among the captured debug lines.
    // Callers clear the capture first, or a line from an earlier call could satisfy the check. The
    // exporters print their own function names, so their messages are not found here.
    static bool refused(const char* path)
    {
        const std::string line = std::string("zu_converter3d_preimportaxa() error: path refused: ") + path;
        for (const std::string& l : host::debugLines())
            if (l == line) return true;
        return false;
    }

    // Both lists own their entries until TearDown().
    std::vector<zu_timporter3d*> importers;
    std::vector<zu_tscn3d*> scenes;
};

using P3 = std::array<float, 3>;

// ---- the line rules ----

TEST_F(Converter3d, LinesSplitIntoKeywordAndArguments)
{
    struct Case {
        const char* line;
        const char* keyword;
        std::vector<std::string> args;
    };
    const std::string longtext(600, 'x');
    // Blanks outside quotes vanish ("1 2" reads as "12"), and an empty unquoted argument is
    // dropped while '' is kept as an empty one. After an opening bracket the line's last character
    // is taken for the closing one: "vertex(1,2,3" loses its 3, and a comment behind the bracket
    // leaves the ")" in the last argument, as in "wood)". A doubled quote inside quotes stands for
    // one.
    const Case cases[] = {
        {"AXA_START()", "axa_start", {""}},
        {"Scene_Welding(1)", "scene_welding", {"1"}},
        {"scene_welding 1", "scene_welding", {"1"}},
        {"vertex(1,,3)", "vertex", {"1", "3"}},
        {"vertex( 1 , 2 , 3 )", "vertex", {"1", "2", "3"}},
        {"  vertex 1,2,3", "vertex", {"1", "2", "3"}},
        {"vertex (1,2,3)", "vertex", {"1", "2", "3"}},
        {"vertex(1 2,3)", "vertex", {"12", "3"}},
        {"vertex(1,2,3", "vertex", {"1", "2", ""}},
        {"vertex(1,2,3)   ", "vertex", {"1", "2", "3"}},
        {"material('wood') // oak", "material", {"wood)"}},
        {"material('wood')    ", "material", {"wood"}},
        {"material(\"a\"\"b\")", "material", {"a\"b"}},
        {"material('it''s')", "material", {"it's"}},
        {"material(a b)", "material", {"ab"}},
        {"material('a, b; c // d')", "material", {"a, b; c // d"}},
        {"material_channel('',gm,1) # note", "material_channel", {"", "gm", "1)"}},
        {"light(a,1,2) ; x,y", "light", {"a", "1", "2)"}},
        {"face_indexed(0,1,2,'') /* c */", "face_indexed", {"0", "1", "2", ")"}},
    };
    for (const Case& c : cases) {
        zu_tconverter3dline line;
        ASSERT_TRUE(zu_converter3d_axaline(&line, c.line)) << c.line;
        EXPECT_STREQ(line.keyword, c.keyword) << c.line;
        std::vector<std::string> args;
        // Arguments are numbered from 1, up to and including nbarg.
        for (int32_t n = 1; n <= line.nbarg; ++n) args.emplace_back(zu_converter3d_axaarg(&line, n));
        EXPECT_EQ(args, c.args) << c.line;
        // Asking for one argument too many gives an empty string and not null. Readings of short
        // lines rest on this, because the empty text then counts as 0.
        EXPECT_STREQ(zu_converter3d_axaarg(&line, line.nbarg + 1), "");
    }
    zu_tconverter3dline line;
    for (const char* none : {"", "    ", "# comment", "// comment", "; x(1)", "/* x */ vertex(1)"})
        EXPECT_FALSE(zu_converter3d_axaline(&line, none)) << none;
}

// The reader makes its importer at "axa_start", so a script without that line gives null however
// good its other lines are.
TEST_F(Converter3d, AScriptNeedsItsStartAndEndsAtItsEnd)
{
    // Missing, empty, without "axa_start", refused.
    EXPECT_EQ(zu_converter3d_preimportaxa("missing.axa"), nullptr);
    EXPECT_EQ(script(""), nullptr);
    EXPECT_EQ(script("scene_welding(1)\nmaterial(a)\n", "nostart.axa"), nullptr);
    // Clearing the capture ties the message checked below to this one call.
    host::debugClear();
    EXPECT_EQ(zu_converter3d_preimportaxa("../t.axa"), nullptr);
    EXPECT_TRUE(refused("../t.axa"));

    // Keywords in any case, a second start keeps the first importer, lines
    // before the start and after the end change nothing, unknown keywords
    // and comments are ignored.
    zu_timporter3d* i = script("material(before)\n"
                               "AXA_START()\n"
                               "Scene_Welding(7)\n"
                               "SCENE_OCTREE 0\n"
                               "scene_radiosityitreration(9)\n"
                               "scene_crunch(9)\n"
                               "material(wood)\r\n"
                               "\tmaterial_twosided(1)\n"
                               "axa_start()\n"
                               "nonsense(1,2,3)\n"
                               "# material(commented)\n"
                               "material_x(1)\n"
                               "axa_end()\n"
                               "material(after)\n"
                               "axa_start()\n");
    // The second "axa_start" comes after material(wood); the material still being there shows that
    // the importer was not made anew. The \r before the line feed does not become part of the
    // name, and a leading tab does not hide a keyword.
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->welding, 7);
    EXPECT_EQ(i->octree, 0);
    // The keyword is spelled "scene_radiosityitreration" in scripts, and the script writer uses
    // the same spelling. Changing it on one side alone would lose the value on a round trip.
    EXPECT_EQ(i->radiosityiteration, 9);
    EXPECT_EQ(i->crunch, 5);
    EXPECT_EQ(materialnames(i), (std::vector<std::string>{"wood"}));
    EXPECT_EQ(material(i, 0)->twosided, 1);
}

TEST_F(Converter3d, ArgumentsReadAsTheTablesSay)
{
    // Lines act on the latest thing before them: material lines on the last material, object and
    // vertex lines on the last object, face lines on the last face. The order of this text
    // therefore decides which record each check below looks at.
    std::string text = "axa_start()\n"
                       "scene_insertcameraangle(0,0,0,1.9,-1.9,2)\n"
                       "scene_insertcameraangle(1.5,2,3)\n"
                       "scene_ambientlight(300,-5,7)\n"
                       "material(m0)\nmaterial_animblock(0,256,0,0)\n"
                       "material(m1)\nmaterial_animblock(1,256,2,2)\n"
                       "material(m2)\nmaterial_animblock(00,256,2,2)\n"
                       "material(m3)\nmaterial_channel('wood.tga','gm_texture',255,300,-5,7)\nmaterial_collisionid(0x10)\n"
                       "object('o',1,2,3)\n"
                       "object_collisionid(0x10)\n"
                       "object_zlimit(-40)\n"
                       "vertex(1,,3)\n"
                       "vertex( 1 , 2 , 3 )\n"
                       "vertex 1,2,3\n"
                       "vertex(1,2,3\n"
                       "vertex(1 2,3,1.5e1)\n";
    // A 600-byte line reads as 511 bytes and then 89.
    std::string longline = "vertex(4,5,6)";
    // Blanks pad the first call to exactly 511 bytes, so the second call begins where the reader
    // starts its next piece. If the reader took one byte more, the "v" would go with the first
    // piece and "ertex" would be left as the keyword.
    longline.resize(511, ' ');
    longline += "vertex(7,8,9)";
    longline.resize(600, ' ');
    text += longline + "\n";
    // Objects p and q come after these face lines, so the faces and all the vertices above belong
    // to object o.
    text += "face_indexed(0,1,3,'m1')\n"
            "face_indexed(0,1,2,'M1')\n"
            "face_color(300,-5,1,2,3,4,5,6,7)\n"
            "face_channel(1,2,3,4,5,6,255,1,2,3,'maps/wood.tga','gm_texture')\n"
            "face_twosided(1)\n"
            "object('p',0,0,0)\nobject_collisionid(~0)\n"
            "object('q',0,0,0)\nobject_collisionid(1.9)\n"
            "light('lamp',0,0,0,0,255,255,255)\n"
            "light('lamp2',1,2,3,10,300,-5,7)\n";
    zu_timporter3d* i = script(text);
    ASSERT_NE(i, nullptr);

    ASSERT_EQ(count(i->camerakeys), 2);
    // Camera angles are read as whole numbers, cut toward zero: 1.9 gives 1 and -1.9 gives -1.
    const auto* key = cell<zu_tcamerakey>(i->camerakeys, 0);
    EXPECT_EQ(std::make_tuple(key->angx, key->angy, key->angz), std::make_tuple(1.0f, -1.0f, 2.0f));
    key = cell<zu_tcamerakey>(i->camerakeys, 1);
    // Positions keep their fraction. This line gave three arguments, so the angles read as 0.
    EXPECT_EQ(std::make_tuple(key->posx, key->posy, key->posz, key->angx), std::make_tuple(1.5f, 2.0f, 3.0f, 0.0f));
    // Colours are held to 0..255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(std::make_tuple(i->ambientlight[0], i->ambientlight[1], i->ambientlight[2]), std::make_tuple(255, 0, 7));

    ASSERT_EQ(count(i->materials), 4);
    EXPECT_EQ(material(i, 0)->animblock, 0);
    EXPECT_EQ(std::make_tuple(material(i, 1)->animblock, material(i, 1)->animspeed, material(i, 1)->animsizex,
                              material(i, 1)->animsizey),
              std::make_tuple(1, 256, 2, 2));
    // "00" switches the block on although its number is 0, while the plain "0" of the first
    // material leaves it off. The switch goes by the text of the argument and not by its value.
    EXPECT_EQ(material(i, 2)->animblock, 1);
    const zu_timporter3dmaterial* m3 = material(i, 3);
    EXPECT_EQ(m3->nbchannel, 1);
    // The script says "gm_texture" and the record holds "gm". The four numbers after it are the
    // channel's colour, clamped like the others: 255, 300, -5, 7 are stored as 255, 255, 0, 7.
    EXPECT_STREQ(m3->texture[0], "wood.tga");
    EXPECT_STREQ(m3->render[0], "gm");
    EXPECT_EQ(std::make_tuple(m3->color[0][0], m3->color[1][0], m3->color[2][0], m3->color[3][0]),
              std::make_tuple(255, 255, 0, 7));
    EXPECT_EQ(m3->collisionid, 16);

    ASSERT_EQ(count(i->objects), 3);
    zu_timporter3dobject* o = object(i, 0);
    EXPECT_STREQ(o->name, "o");
    EXPECT_EQ(std::make_tuple(o->pivotx, o->pivoty, o->pivotz), std::make_tuple(1.0f, 2.0f, 3.0f));
    // Collision ids take more than decimal digits: 0x10 reads as 16, ~0 as -1, and 1.9 is cut to
    // 1.
    EXPECT_EQ(o->collisionid, 16);
    EXPECT_EQ(o->zlimit, -40);
    EXPECT_EQ(object(i, 1)->collisionid, -1);
    EXPECT_EQ(object(i, 2)->collisionid, 1);
    // The points follow the "vertex" lines in order. In "vertex(1,,3)" the empty argument is
    // dropped, so 3 moves to y and z reads 0. The unclosed "vertex(1,2,3" loses its 3 in the same
    // way as above and gives z = 0. In the fifth, "1 2" joins to 12 and 1.5e1 is 15. The last two
    // come from the one long line.
    std::vector<P3> points;
    for (int32_t n = 0; n < count(o->vertices); ++n) points.push_back(at(o, n));
    EXPECT_EQ(points, (std::vector<P3>{{1, 3, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 0}, {12, 3, 15}, {4, 5, 6}, {7, 8, 9}}));

    // face_indexed 0, 1, 3 on seven vertices is a face; the one naming M1
    // takes material 1 (names compared without regard to case).
    ASSERT_EQ(count(o->faces), 2);
    // The colour, channel and two-sided lines followed the second "face_indexed", so the second
    // face carries their values.
    const zu_timporter3dface* f = face(o, 1);
    EXPECT_EQ(f->material, 1);
    // Nine values make three corners of red, green and blue: (300, -5, 1) is stored as (255, 0,
    // 1), then (2, 3, 4) and (5, 6, 7).
    EXPECT_EQ(std::make_tuple(f->corners[0].red, f->corners[0].green, f->corners[0].blue, f->corners[2].blue),
              std::make_tuple(255, 0, 1, 7));
    ASSERT_EQ(f->nbchannel, 1);
    // The first six numbers of "face_channel" are u and v for corners 0, 1 and 2 in turn; the next
    // four are the channel's colour.
    EXPECT_EQ(std::make_tuple(f->corners[0].u[0], f->corners[0].v[0], f->corners[2].u[0], f->corners[2].v[0]),
              std::make_tuple(1.0f, 2.0f, 5.0f, 6.0f));
    // The folder is taken off the texture's path: "maps/wood.tga" is kept as "wood.tga".
    EXPECT_STREQ(f->texture[0], "wood.tga");
    EXPECT_STREQ(f->render[0], "gm");
    EXPECT_EQ(std::make_tuple(f->color[0][0], f->color[1][0], f->color[2][0], f->color[3][0]),
              std::make_tuple(255, 1, 2, 3));
    EXPECT_EQ(f->twosided, 1);

    // A light of radius 0 adds nothing; colours are clamped.
    ASSERT_EQ(count(i->lights), 1);
    const auto* light = cell<zu_timporter3dlight>(i->lights, 0);
    EXPECT_STREQ(light->name, "lamp2");
    EXPECT_EQ(std::make_tuple(light->x, light->y, light->z, light->radius), std::make_tuple(1.0f, 2.0f, 3.0f, 10.0f));
    EXPECT_EQ(std::make_tuple(light->red, light->green, light->blue), std::make_tuple(255, 0, 7));
}

// Valid indices here are 0 to 2, so "face_indexed(0,1,3)" is dropped whole, without clamping, and
// the lines after it have to cope with there being no face yet.
TEST_F(Converter3d, FaceIndexedOnThreeVerticesIgnoresIndexThree)
{
    zu_timporter3d* i = script("axa_start()\nmaterial(wood)\nobject(o,0,0,0)\nvertex(0,0,0)\nvertex(1,0,0)\n"
                               "vertex(0,1,0)\nface_indexed(0,1,3,'wood')\nface_weight(1,a,2,b,3,c)\n"
                               "face(0,0,0,1,0,0,0,0,1,0,0,0,'wood')\n");
    ASSERT_NE(i, nullptr);
    zu_timporter3dobject* o = object(i, 0);
    // Only the "face" line adds a face (on three new vertices); the weight
    // line before it had no face to act on.
    ASSERT_EQ(count(o->faces), 1);
    // Three vertices come from the "vertex" lines and three more from "face", which adds its own
    // points and does not look for equal ones.
    EXPECT_EQ(count(o->vertices), 6);
    // The third corner is (0, 0, 1) while the third "vertex" line gave (0, 1, 0), so this also
    // shows that the face uses its new points.
    EXPECT_EQ(corners(o, 0), (std::array<P3, 3>{P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 0, 1}}));
    EXPECT_EQ(face(o, 0)->material, 0);
    // The weight line must not mark the object as weighted when it changed nothing.
    EXPECT_EQ(o->flags & ZU_IMPORTER3D_WEIGHTED, 0u);
}

TEST_F(Converter3d, TheSceneLineNamesTheSceneAfterTheScript)
{
    // The name loses its folder and everything from the first dot on. Cutting at the last dot
    // would give "box.old".
    zu_timporter3d* i = script("axa_start()\nscene()\n", "models/box.old.axa");
    ASSERT_NE(i, nullptr);
    EXPECT_STREQ(i->name, "box");
}

TEST_F(Converter3d, UseFieldActsOnlyBeforeTheSceneLine)
{
    // The settings are saved under the script's own name with the ending .fld, which is where the
    // reader finds them for room.axa.
    zu_tfield* settings = zu_field_new();
    zu_field_insertkey(settings, "welding", "0", "bool");
    zu_field_save(settings, "room.fld");
    zu_field_free(settings);
    zu_timporter3d* before = script("axa_start()\nscene_usefield(1)\nscene()\n", "room.axa");
    ASSERT_NE(before, nullptr);
    // "scene()" is the line that loads the field, and it does so if "scene_usefield(1)" has been
    // read by then. With the two lines swapped the switch comes too late and the field stays null.
    EXPECT_NE(before->field, nullptr);
    zu_timporter3d* after = script("axa_start()\nscene()\nscene_usefield(1)\n", "room.axa");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->field, nullptr);
}

TEST_F(Converter3d, MergedScenesAndTargetsStayInsideTheRoots)
{
    zu_tscn3d* two = boxes(2);
    // The scene to merge has to exist as a file before the script is read, because the reader
    // loads it at the "scene_mergescene" line.
    zu_scn3d_save(two, "two.scn");
    host::debugClear();
    zu_timporter3d* i = script("axa_start()\n"
                               "scene_mergescene('two.scn')\n"
                               "scene_mergescene('none.scn')\n"
                               "scene_mergescene('../two.scn')\n"
                               "scene_targetfile('out.scn')\n");
    ASSERT_NE(i, nullptr);
    // Of the three merge lines one counts: none.scn does not exist, and the path leading upward is
    // refused with a message.
    EXPECT_EQ(count(i->mergescenes), 1);
    EXPECT_TRUE(refused("../two.scn"));
    EXPECT_STREQ(i->targetfile, "out.scn");
    // Before the start nothing loads (so nothing is left unowned).
    EXPECT_EQ(script("scene_mergescene('two.scn')\n", "late.axa"), nullptr);
}

// ---- the script writer ----

TEST_F(Converter3d, AnEmptySceneGivesItsFixedLines)
{
    // Written over a longer script: the file is replaced, nothing of the
    // old one is left behind.
    zu_converter3d_exportaxa(boxes(3), "empty.axa");
    // The first script has to be much longer than the thirty lines that replace it, or a leftover
    // tail would not show.
    ASSERT_GT(zu_file_getsize("empty.axa"), 4000);
    zu_converter3d_exportaxa(keep(zu_scn3d_new()), "empty.axa");
    // Every option is written out even where it has its default value, in this fixed order. A new
    // option line in the writer has to be added here at the same place.
    const std::vector<std::string> want = {
        "axa_start()", "", "scene()", "scene_usefield(0)", "scene_welding(1)", "scene_ngonify(2)",
        "scene_octree(1)", "scene_weldingsize(256)", "scene_xyzcenter(1)", "scene_ycenter(0)",
        "scene_pivotcenter(0)", "scene_texturecompression(1)", "scene_lightraytracing(1)",
        "scene_lightradiosity(0)", "scene_fastradiosity(1)", "scene_scale(256)", "scene_radiosityitreration(1)",
        "scene_radiosityradius(4)", "scene_radiosityattenuation(32)", "scene_cameraspeed(256)",
        "scene_quaternspeed(256)", "scene_morphspeed(256)", "scene_ambientlight(0,0,0)", "scene_releaselight(1)",
        "scene_smoothlight(1)", "scene_forcenormal(0)", "scene_preserveemptyobject(0)",
        "scene_releasefirstframe(0)", "", "axa_end()"};
    const std::string text = read("empty.axa");
    EXPECT_EQ(lines(text), want);
    // lines() gives the same list with and without a final line feed, so that one is checked on
    // the raw text.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // A null scene writes nothing; a path outside the roots is refused.
    zu_converter3d_exportaxa(nullptr, "null.axa");
    // No file of this name was made, and its size is then reported as 0.
    EXPECT_EQ(zu_file_getsize("null.axa"), 0);
    host::debugClear();
    zu_converter3d_exportaxa(boxes(1), "../out.axa");
    zu_converter3d_exportobj(boxes(1), "/out.obj");
    // The messages are counted, not just looked for, so a refusal that printed twice would fail as
    // well.
    const std::vector<std::string> printed = host::debugLines();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "zu_converter3d_exportaxa() error: path refused: ../out.axa"), 1);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "zu_converter3d_exportobj() error: path refused: /out.obj"), 1);
}

TEST_F(Converter3d, MaterialsObjectsAndFacesAreWrittenAsCalls)
{
    zu_tscn3d* scene = boxes(1);
    // The box's own material has index 0, so stone, its twin and "gone" follow as 1, 2 and 3.
    const int32_t stone = material(scene, "stone");
    twin(scene, "stone");
    const int32_t gone = material(scene, "gone");
    // A material whose bitmap is gone.
    zu_tmaterial3d* bare = zu_scn3d_getindexedmaterial3d(scene, gone);
    // The pointer is cleared along with the freeing, so neither the writer nor the later freeing
    // of the scene follows it.
    zu_bitmap_free(bare->bitmap);
    bare->bitmap = nullptr;
    ASSERT_EQ(zu_scn3d_getnbmaterial3d(scene), 4);  // the box's own, stone twice, the bare one
    zu_tobj3d* box = zu_scn3d_getindexedobj3d(scene, 0);
    zu_obj3d_setname(box, "say \"hi\"");
    zu_obj3d_setcollisionid(box, 5);
    box->zlimit = -40;  // below what the setter stores: the sign must still be written
    zu_obj3d_setlod(box, 1);
    zu_obj3d_setfaceflag(box, 0, 1);
    zu_obj3d_setfacematerial(box, 0, 0, gone);  // a material without a bitmap
    // The scene holds materials 0 to 3, so the writer has to cope with a face whose material
    // number points past the list.
    zu_obj3d_setfacematerial(box, 1, 0, 7);     // no such material
    zu_obj3d_setfacematerial(box, 2, 0, stone);
    zu_obj3d_setpointfacecolor(box, 0, 0, 255, 1, 2, 3);
    zu_converter3d_exportaxa(scene, "box.axa");
    const std::vector<std::string> l = lines(read("box.axa"));
    // Gives the line's position, or l.size() when it is absent. The positions are used as indices
    // below, which is why each is first asserted to be less than the size.
    auto find = [&](const std::string& line) { return std::find(l.begin(), l.end(), line) - l.begin(); };
    // rfind(prefix, 0) looks at position 0 alone, so this counts the lines that begin with the
    // prefix.
    auto countof = [&](const std::string& prefix) {
        return std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };

    // Two materials on one bitmap are both written under its name; the one
    // without a bitmap as "Nullmaterial" with no texture file; 29 lines each.
    EXPECT_EQ(countof("material(\"stone\")"), 2);
    EXPECT_EQ(countof("material_channel(\"stone.tga\",\"gm_texture\",255,255,255,255)"), 2);
    const ptrdiff_t nullmaterial = find("material(\"Nullmaterial\")");
    ASSERT_LT(nullmaterial, ptrdiff_t(l.size()));
    EXPECT_EQ(l[size_t(nullmaterial + 1)], "material_channel(\"\",\"gm_texture\",255,255,255,255)");
    // The block is the "material(" line and 28 lines after it, so offset 28 is its last line.
    EXPECT_EQ(l[size_t(nullmaterial + 28)], "material_animscroll(0,256,0,0)");
    // The underscore keeps the "material(" lines out of the count: 4 materials with 28 lines each
    // make 112.
    EXPECT_EQ(countof("material_"), 4 * 28);

    // The object: its name with the quote doubled, its pivot, collision id
    // in hexadecimal, a negative z limit, its flags.
    const ptrdiff_t at = find("object(\"say \"\"hi\"\"\",0.00000,0.00000,0.00000)");
    ASSERT_LT(at, ptrdiff_t(l.size()));
    // The "object(" line and the 21 that follow it. The checks below go by position, so a line
    // added to the writer's object block shifts these numbers.
    const std::vector<std::string> objectlines(l.begin() + at, l.begin() + at + 22);
    EXPECT_EQ(objectlines[1], "object_parent(\"\")");
    // The id is written with eight hexadecimal digits, a form the reader accepts, as the 0x10 case
    // shows.
    EXPECT_EQ(objectlines[2], "object_collisionid(0x00000005)");
    EXPECT_EQ(objectlines[4], "object_hidden(0)");
    EXPECT_EQ(objectlines[5], "object_lod(1)");
    EXPECT_EQ(objectlines[7], "object_zlimit(-40)");
    EXPECT_EQ(objectlines[21], "object_embossbumpmap(0)");
    EXPECT_EQ(countof("vertex("), zu_obj3d_getnbpoint(box));

    // Each face as its fan of triangles: face_indexed, face_color, one line
    // per channel, face_twosided.
    int32_t triangles = 0;
    // A face of n corners is cut into n - 2 triangles: the four-cornered faces of a box give two
    // each.
    for (int32_t f = 0; f < zu_obj3d_getnbface(box); ++f) triangles += zu_obj3d_getnbpointface(box, f) - 2;
    EXPECT_EQ(countof("face_indexed("), triangles);
    EXPECT_EQ(countof("face_color("), triangles);
    EXPECT_EQ(countof("face_twosided("), triangles);
    // The first triangle of a fan takes corners 0, 1 and 2 of the face, written as the object's
    // own point numbers.
    const ptrdiff_t first = find("face_indexed(" + std::to_string(zu_obj3d_getpointfaceindex(box, 0, 0)) + "," +
                                 std::to_string(zu_obj3d_getpointfaceindex(box, 0, 1)) + "," +
                                 std::to_string(zu_obj3d_getpointfaceindex(box, 0, 2)) + ",\"Nullmaterial\")");
    ASSERT_LT(first, ptrdiff_t(l.size()));
    ASSERT_EQ(zu_obj3d_getnbpointface(box, 0), 4);
    const int32_t channels = zu_obj3d_getfacenbchannel(box, 0);
    // Corner 0 was given 255, 1, 2, 3; the line starts with 1, 2, 3, so the 255 is not written.
    // Three corners of three values leave eight commas.
    EXPECT_EQ(l[size_t(first + 1)].rfind("face_color(1,2,3,", 0), 0u);
    EXPECT_EQ(std::count(l[size_t(first + 1)].begin(), l[size_t(first + 1)].end(), ','), 8);
    if (channels > 0) {
        EXPECT_EQ(l[size_t(first + 2)].rfind("face_channel(", 0), 0u);
    }
    // Behind "face_indexed" and "face_color" come the channel lines, so "face_twosided" stands at
    // offset 2 + channels and the next triangle at 3 + channels. With one channel these are 3 and
    // 4.
    EXPECT_EQ(l[size_t(first + 2 + channels)], "face_twosided(1)");
    // The second triangle keeps corner 0 and moves on to corners 2 and 3.
    EXPECT_EQ(l[size_t(first + 3 + channels)],
              "face_indexed(" + std::to_string(zu_obj3d_getpointfaceindex(box, 0, 0)) + "," +
                  std::to_string(zu_obj3d_getpointfaceindex(box, 0, 2)) + "," +
                  std::to_string(zu_obj3d_getpointfaceindex(box, 0, 3)) + ",\"Nullmaterial\")");
    EXPECT_EQ(l.back(), "axa_end()");
}

// ---- OBJ files ----

TEST_F(Converter3d, ObjFacesTakeTheirFirstThreeCornersByTheIndexRules)
{
    // With the engine's axes these become (0, 0, 0), (1, 0, 0), (0, 0, 1) and (0, -1, 0), so each
    // of the four can be told apart in the results.
    const std::string four = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    struct Case {
        const char* what;
        std::string text;
        std::array<P3, 3> corners;  // engine coordinates: x, -z, y
    };
    // A negative index counts back from the last vertex: -3 of four is the second one. An index
    // past the end takes the last vertex, so 10 reads as 4. A comma separates numbers, so "v 1,5 2
    // 3" is x 1, y 5, z 2 with the 3 left over, which turns into (1, -2, 5).
    const Case cases[] = {
        {"four corners", four + "f 1 2 3 4\n", {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 0, 1}}},
        {"negative", four + "f -3 -2 -1\n", {P3{1, 0, 0}, P3{0, 0, 1}, P3{0, -1, 0}}},
        {"past the end", four + "f 10 1 2\n", {P3{0, -1, 0}, P3{0, 0, 0}, P3{1, 0, 0}}},
        {"with normals", four + "f 1/1/1 2/2/2 3/3/3\n", {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 0, 1}}},
        {"vertex//normal", four + "f 2//2 3//3 4//4\n", {P3{1, 0, 0}, P3{0, 0, 1}, P3{0, -1, 0}}},
        {"comma", "v 1,5 2 3\nf 1 1 1\n", {P3{1, -2, 5}, P3{1, -2, 5}, P3{1, -2, 5}}},
        {"exponent", "v 1.5e2 0 0\nf 1 1 1\n", {P3{150, 0, 0}, P3{150, 0, 0}, P3{150, 0, 0}}},
    };
    for (const Case& c : cases) {
        zu_timporter3d* i = obj(c.text, (std::string(c.what) + ".obj").c_str());
        ASSERT_NE(i, nullptr) << c.what;
        ASSERT_EQ(count(i->objects), 1) << c.what;
        zu_timporter3dobject* o = object(i, 0);
        // Faces that come before a "g" line go to an object named "generic".
        EXPECT_STREQ(o->name, "generic") << c.what;
        ASSERT_EQ(count(o->faces), 1) << c.what;
        EXPECT_EQ(corners(o, 0), c.corners) << c.what;
    }
}

TEST_F(Converter3d, ObjTextureCoordinatesGroupsAndMaterials)
{
    zu_timporter3d* i = obj("f 1 1 1\n"  // no vertex yet: skipped
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                            "f 1 2 3\n"  // no texture coordinate: (0, 0)
                            "vt 0.25 0.5\nvt 0.5 1\nvt 1 0\n"
                            "usemtl wood\n"
                            "f -3/-3 -2/-2 -1/-1\n"
                            "g empty\n"
                            "g second extra\n"
                            "usemtl stone\nusemtl wood\n"
                            "f 1/1/1 2/2/2 3/3/3\n"
                            "f 1//1 2//2 3//3\n");
    ASSERT_NE(i, nullptr);
    // Each "usemtl" line adds a record, even for a name already there. The faces before the first
    // one use "genericmaterial", which is why that stands at 0.
    EXPECT_EQ(materialnames(i), (std::vector<std::string>{"genericmaterial", "wood", "stone", "wood"}));
    // "g empty" gets no faces, and so no object is made for it.
    ASSERT_EQ(count(i->objects), 2);
    zu_timporter3dobject* generic = object(i, 0);
    EXPECT_STREQ(generic->name, "generic");
    ASSERT_EQ(count(generic->faces), 2);
    const zu_timporter3dface* f0 = face(generic, 0);
    EXPECT_EQ(f0->material, 0);
    ASSERT_EQ(f0->nbchannel, 1);
    EXPECT_STREQ(f0->render[0], "gm");
    // Texture coordinates are stored as u * 256 and (1 - v) * 256, so the missing pair (0, 0)
    // turns into (0, 256).
    EXPECT_EQ(std::make_tuple(f0->corners[0].u[0], f0->corners[0].v[0]), std::make_tuple(0.0f, 256.0f));
    const zu_timporter3dface* f1 = face(generic, 1);
    EXPECT_EQ(f1->material, 1);
    // By the same rule (0.25, 0.5) gives (64, 128), (0.5, 1) gives (128, 0) and (1, 0) gives (256,
    // 256).
    EXPECT_EQ(std::make_tuple(f1->corners[0].u[0], f1->corners[0].v[0], f1->corners[1].u[0], f1->corners[1].v[0],
                              f1->corners[2].u[0], f1->corners[2].v[0]),
              std::make_tuple(64.0f, 128.0f, 128.0f, 0.0f, 256.0f, 256.0f));
    zu_timporter3dobject* second = object(i, 1);
    // The group's name is the first argument; "extra" is ignored.
    EXPECT_STREQ(second->name, "second");
    ASSERT_EQ(count(second->faces), 2);
    // The last "usemtl" names wood again: the first material of that name.
    EXPECT_EQ(face(second, 0)->material, 1);
    // "a//n" has no texture coordinate: the first one is used.
    EXPECT_EQ(std::make_tuple(face(second, 1)->corners[1].u[0], face(second, 1)->corners[1].v[0]),
              std::make_tuple(64.0f, 128.0f));
    EXPECT_EQ(corners(second, 1), (std::array<P3, 3>{P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 0, 1}}));
}

// ---- the one-pass reading of plain lines against the general reading ----

// A random OBJ text: plain lines of every form mixed with lines that only the
// general reading takes (exponents, comments, quotes, "//" forms, signs,
// leading blanks, odd separators, long lines), so that both the one-pass
// reading and its way back to the general one are exercised.
std::string randomobj(std::mt19937& random)
{
    // A number from 0 to n - 1; n must be above 0. All choices come from the caller's generator,
    // so its seed decides the whole text and a failing round can be repeated.
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    // A length of 0 gives an empty string, which lets the number forms below produce "12." or a
    // lone "-".
    auto digits = [&](int32_t n) {
        std::string d;
        for (int32_t i = 0; i < n; ++i) d += char('0' + pick(10));
        return d;
    };
    // Entries are repeated to make them more frequent: three of the seven give no sign. The picks
    // further down use the array lengths as literal numbers (7, 20, 11, 22), so adding an entry
    // means changing the matching pick.
    static const char* const kSigns[] = {"", "", "", "-", "+", "~", "--"};
    static const char* const kOdd[] = {"e5", "E-3", "e+40", "e", "#c", ";x", "/*", "//", "/", "\"2\"", "'",
                                       "(", ")", "x", "0x1f", "0b101", "\xc3\xa9", "*", "\t", "\r"};
    auto number = [&] {
        std::string t = kSigns[pick(7)];
        // Half of the forms are plain decimals or whole numbers. The rest are a leading point, 20
        // to 49 digits before the point, two points, a minus in the middle, a long run of zeros
        // after the point, and a decimal with an odd ending.
        const int32_t form = pick(12);
        if (form < 4) t += digits(1 + pick(4)) + "." + digits(pick(9));
        else if (form < 6) t += digits(1 + pick(3));
        else if (form == 6) t += "." + digits(1 + pick(7));
        else if (form == 7) t += digits(20 + pick(30)) + "." + digits(pick(5));
        else if (form == 8) t += digits(1 + pick(3)) + "." + digits(pick(3)) + "." + digits(pick(3));
        else if (form == 9) t += digits(pick(3)) + "-" + digits(pick(3));
        else if (form == 10) t += "0." + std::string(size_t(pick(40)), '0') + digits(1 + pick(3));
        else t += digits(1 + pick(4)) + "." + digits(1 + pick(6)) + kOdd[pick(20)];
        return t;
    };
    auto index = [&] {
        std::string t = kSigns[pick(7)];
        // Mostly one or two digits, so that many indices hit an existing vertex and others, 0
        // among them, do not. Ten digits and more can overflow a 32-bit number.
        const int32_t form = pick(10);
        if (form < 7) t += digits(1 + pick(2));
        else if (form == 7) t += digits(10 + pick(12));
        else if (form == 8) t += digits(1 + pick(2)) + "." + digits(1);
        else t += kOdd[pick(20)];
        return t;
    };
    auto corner = [&] {
        // The usual forms (a, a/b, a/b/c, a//c) take ten of the fourteen cases; the others
        // misplace or repeat the slashes.
        const int32_t form = pick(14);
        switch (form) {
        case 0: case 1: case 2: return index();
        case 3: case 4: case 5: return index() + "/" + index();
        case 6: case 7: return index() + "/" + index() + "/" + index();
        case 8: case 9: return index() + "//" + index();
        case 10: return index() + "///" + index();
        case 11: return "//" + index();
        case 12: return "/" + index() + "/";
        default: return index() + "/";
        }
    };
    auto separator = [&] {
        // Single blanks are the most frequent, and ",," puts an empty argument in between.
        static const char* const kSeparators[] = {" ", " ", " ", " ", "  ", ",", ", ", " ,", "\t", ",,", " , "};
        return std::string(kSeparators[pick(11)]);
    };
    // The order matters: positions 8 to 11 are taken as face lines and 12 to 15 as name lines
    // further down. The last six are keywords that are no vertex, texture, face, group or material
    // line, some beginning with the same letters.
    static const char* const kKeywords[] = {"v", "v", "v", "V", "vt", "vt", "VT", "vT", "f", "f", "f", "F",
                                            "g", "G", "usemtl", "USEMTL", "vn", "o", "s", "mtllib", "vp", "fo"};
    std::string text;
    const int32_t nblines = 300 + pick(300);
    for (int32_t l = 0; l < nblines; ++l) {
        std::string line;
        // One line in ten gets something in front of its keyword, and "#" turns the line into a
        // comment.
        const int32_t lead = pick(40);
        if (lead == 0) line = " ";
        else if (lead == 1) line = "  ";
        else if (lead == 2) line = "\t";
        else if (lead == 3) line = "#";
        const int32_t which = pick(22);
        std::string keyword = kKeywords[which];
        // Now and then a character is stuck to the keyword without a separator, which tests where
        // the keyword ends.
        const int32_t odd = pick(40);
        if (odd == 0) keyword += ",";
        else if (odd == 1) keyword += "(";
        else if (odd == 2) keyword += "#";
        else if (odd == 3) keyword += "x";
        line += keyword;
        const bool face = which >= 8 && which <= 11;
        const bool name = which >= 12 && which <= 15;
        // Zero to five arguments, so lines with too few and too many values both turn up.
        int32_t nbarg = pick(6);
        if (pick(60) == 0) nbarg = 100 + pick(100);  // a line near or over the reader's 511 characters
        for (int32_t a = 0; a < nbarg; ++a) {
            line += separator();
            if (face) line += corner();
            else if (name) line += pick(3) == 0 ? number() : "m" + std::to_string(pick(4));
            else line += number();
        }
        if (pick(8) == 0) line += separator();
        if (pick(20) == 0) line += " # comment";
        line += pick(10) == 0 ? "\r\n" : "\n";
        text += line;
    }
    // Takes off the line feed alone; when the last line ended in "\r\n", the carriage return stays
    // at the end of the text.
    if (pick(2) == 0) text.pop_back();  // no line feed at the end
    return text;
}

// Compares every record of two importers; the text names the first
// difference.
std::string importerdifference(zu_timporter3d* a, zu_timporter3d* b)
{
    auto count = [](zu_txarray* list) { return list ? zu_xarray_getnbcell(list) : 0; };
    // Two null texts are equal, but null and an empty text are not. The null test comes first so
    // that strcmp() is not given a null.
    auto texts = [](const char* x, const char* y) { return (x == nullptr) == (y == nullptr) && (!x || std::strcmp(x, y) == 0); };
    if (count(a->materials) != count(b->materials)) return "material count";
    // The record is compared byte by byte, so both readings have to leave the same bytes even in
    // the parts that no test reads by name.
    for (int32_t m = 0; m < count(a->materials); ++m)
        if (std::memcmp(zu_xarray_getcell(a->materials, m, 0), zu_xarray_getcell(b->materials, m, 0),
                        sizeof(zu_timporter3dmaterial)) != 0)
            return "material " + std::to_string(m);
    if (count(a->objects) != count(b->objects)) return "object count";
    for (int32_t n = 0; n < count(a->objects); ++n) {
        const auto* oa = static_cast<zu_timporter3dobject*>(zu_xarray_getcell(a->objects, n, 0));
        const auto* ob = static_cast<zu_timporter3dobject*>(zu_xarray_getcell(b->objects, n, 0));
        const std::string where = "object " + std::to_string(n);
        if (std::strcmp(oa->name, ob->name) != 0) return where + " name";
        if (count(oa->vertices) != count(ob->vertices)) return where + " vertex count";
        for (int32_t v = 0; v < count(oa->vertices); ++v) {
            const auto* va = static_cast<zu_timporter3dvertex*>(zu_xarray_getcell(oa->vertices, v, 0));
            const auto* vb = static_cast<zu_timporter3dvertex*>(zu_xarray_getcell(ob->vertices, v, 0));
            // Positions are compared by their bits, so 0 and -0 count as different. OBJ lines set
            // no weights, and a vertex that has some on either side is reported too.
            if (std::memcmp(va, vb, sizeof(float) * 3) != 0 || va->nbweight || vb->nbweight)
                return where + " vertex " + std::to_string(v);
        }
        if (count(oa->faces) != count(ob->faces)) return where + " face count";
        for (int32_t f = 0; f < count(oa->faces); ++f) {
            // These are copies, so that the text pointers can be cleared below without touching
            // the importers.
            auto fa = *static_cast<zu_timporter3dface*>(zu_xarray_getcell(oa->faces, f, 0));
            auto fb = *static_cast<zu_timporter3dface*>(zu_xarray_getcell(ob->faces, f, 0));
            for (int32_t c = 0; c < ZU_IMPORTER3D_NBCHANNEL; ++c) {
                if (!texts(fa.render[c], fb.render[c]) || !texts(fa.texture[c], fb.texture[c]))
                    return where + " face " + std::to_string(f) + " texts";
                // The texts are compared by content above. Their addresses may differ between two
                // importers, so they are cleared before the rest of the face is compared as bytes.
                fa.render[c] = fb.render[c] = nullptr;
                fa.texture[c] = fb.texture[c] = nullptr;
            }
            if (std::memcmp(&fa, &fb, sizeof fa) != 0) return where + " face " + std::to_string(f);
        }
    }
    // An empty text means that no difference was found.
    return "";
}

TEST_F(Converter3d, PlainObjLinesReadInOnePassGiveTheGeneralReadingsRecords)
{
    // The seed is fixed, so each run goes through the same texts.
    std::mt19937 random(20261217);
    int32_t faces = 0, vertices = 0;
    // First, faces whose third corner ends by the reader's 511th character
    // once each "//" has become "/0/" (its last digit then cut or not).
    std::vector<std::string> fixed;
    for (int32_t length = 500; length <= 514; ++length) {
        std::string line = "f 2//2 3//3 ";
        // The start is 12 characters long, and zeros fill the line up to the wanted length with
        // "4" as its last character. The two "//" add one character each, so at length 509 the 4
        // is the 511th character and from 510 on it lies beyond. The corner then changes from
        // vertex 4 to index 0, which a reader without the same limit would miss.
        line += std::string(size_t(length - int32_t(line.size()) - 1), '0') + "4";
        fixed.push_back("v 1 2 3\nv 4 5 6\nv 7 8 9\nv 1 1 1\nvt 0.5 0.5\nvt 1 1\nvt 0 0\n" + line + "\n");
    }
    // The fixed lines take the first 15 rounds, and 150 random texts follow.
    for (int32_t round = 0; round < 150 + int32_t(fixed.size()); ++round) {
        const std::string text = round < int32_t(fixed.size()) ? fixed[size_t(round)] : randomobj(random);
        put("random.obj", text);
        zu_timporter3d* fast = zu_converter3d_readobj("random.obj");
        // Reads the same file with the general line reading alone; its records are the measure for
        // the quick one.
        zu_timporter3d* general = zu_converter3d_readobjgeneral("random.obj");
        ASSERT_NE(fast, nullptr);
        ASSERT_NE(general, nullptr);
        const std::string difference = importerdifference(fast, general);
        for (int32_t n = 0; n < count(fast->objects); ++n) {
            faces += count(object(fast, n)->faces);
            vertices += count(object(fast, n)->vertices);
        }
        // These two are not registered with the fixture. They are freed before the assertion on
        // the difference, because a failed ASSERT leaves the test at once; the difference and the
        // counts were taken before that.
        zu_importer3d_free(fast);
        zu_importer3d_free(general);
        ASSERT_EQ(difference, "") << "round " << round << ":\n" << text;
    }
    // The rounds held faces enough to have compared something.
    EXPECT_GT(faces, 5000);
    EXPECT_GT(vertices, 15000);
}

TEST_F(Converter3d, PlainObjNumbersReadAsTheNumberReadersReadThem)
{
    // Each vertex value of a plain line against zu_str_dectofloat on its text,
    // each face index against zu_str_dectoint (through the index rules).
    std::mt19937 random(7);
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    std::vector<std::string> values;
    // Edge values: signs and points without digits, numbers at and past a float's range, and text
    // that stops being a number halfway. 16777217 is 2^24 + 1, the first whole number a float
    // cannot hold, so it shows how the reading rounds.
    static const char* const kFixed[] = {"0", "-0", "+0", ".", "-", "+", "-.", "0.000000", "1.0000001", "123456789",
                                         "16777217", "0.1", "0.3", "3.4028235e38", "99999999999999999999999999999999999999999",
                                         "1.9999999", "0.0000005", "0.00000049", "7.", ".5", "-.5", "5-3", "1.2.3"};
    for (const char* f : kFixed) values.emplace_back(f);
    // One to twelve digits, in three of four cases a point and up to nine more; about a third are
    // negative.
    for (int32_t n = 0; n < 20000; ++n) {
        std::string t = pick(3) == 0 ? "-" : "";
        for (int32_t d = pick(12); d >= 0; --d) t += char('0' + pick(10));
        if (pick(4) != 0) {
            t += ".";
            for (int32_t d = pick(10); d > 0; --d) t += char('0' + pick(10));
        }
        values.push_back(t);
    }
    std::string text;
    // The value stands first and last on its line, so it is read once with a blank behind it and
    // once with the line feed.
    for (const std::string& v : values) text += "v " + v + " 0 " + v + "\n";
    // Only the vertices that faces use reach the importer: one face per value.
    for (size_t n = 0; n < values.size(); ++n) text += "f " + std::to_string(n + 1) + " 1 1\n";
    zu_timporter3d* i = obj(text, "numbers.obj");
    ASSERT_NE(i, nullptr);
    zu_timporter3dobject* o = object(i, 0);
    ASSERT_EQ(count(o->faces), int32_t(values.size()));
    for (size_t n = 0; n < values.size(); ++n) {
        const float want = zu_str_dectofloat(values[n].c_str());
        const P3 got = at(o, face(o, int32_t(n))->corners[0].vertex);
        // x comes back as x; the OBJ z as the engine's -y.
        const float x = got[0], z = -got[1];
        // Compared by bits, so that a lost minus on "-0" or a difference in the last place is
        // caught; == would let the first pass.
        ASSERT_EQ(std::memcmp(&x, &want, sizeof want), 0) << values[n];
        ASSERT_EQ(std::memcmp(&z, &want, sizeof want), 0) << values[n];
    }
}

TEST_F(Converter3d, AScriptBesideTheObjFileGivesItsOptionsAndMaterials)
{
    // The script is found by adding .axa to the whole file name, the .obj included.
    put("crate.obj.axa", "axa_start()\nscene_welding(0)\nmaterial(crate)\nmaterial_twosided(1)\n");
    zu_timporter3d* i = obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl crate\nf 1 2 3\n", "crate.obj");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->welding, 0);
    // With a script its materials are used as they are: "usemtl crate" finds the one there, and
    // neither "genericmaterial" nor a second "crate" is added.
    EXPECT_EQ(materialnames(i), (std::vector<std::string>{"crate"}));
    EXPECT_EQ(face(object(i, 0), 0)->material, 0);
    // A face that takes a material marks it as used.
    EXPECT_EQ(material(i, 0)->used, 1);
    // Without the script the OBJ's names become the materials.
    zu_timporter3d* plain = obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl crate\nf 1 2 3\n", "plain.obj");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(materialnames(plain), (std::vector<std::string>{"genericmaterial", "crate"}));
    EXPECT_STREQ(plain->name, "plain");
    // The reader and the full import both answer null for a file that is not there.
    EXPECT_EQ(zu_converter3d_readobj("none.obj"), nullptr);
    EXPECT_EQ(zu_converter3d_importobj("none.obj"), nullptr);
}

TEST_F(Converter3d, TheObjWriterNumbersAcrossObjects)
{
    zu_tscn3d* scene = keep(zu_scn3d_new());
    zu_scn3d_createbox(scene, "a", 0, 2, 255, 200, 200, 200, 0, 0, 0, 10, 10, 10);
    zu_scn3d_createbox(scene, "b", 0, 2, 255, 200, 200, 200, 100, 0, 0, 10, 10, 10);
    const int32_t wood = material(scene, "wood");
    const int32_t second = twin(scene, "wood");
    zu_tobj3d* a = zu_scn3d_getindexedobj3d(scene, 0);
    zu_tobj3d* b = zu_scn3d_getindexedobj3d(scene, 1);
    // Each box is given one material throughout, and the two materials share the name "wood", so
    // the output has to tell them apart by number and not by name.
    for (int32_t f = 0; f < zu_obj3d_getnbface(a); ++f) zu_obj3d_setfacematerial(a, f, 0, wood);
    for (int32_t f = 0; f < zu_obj3d_getnbface(b); ++f) zu_obj3d_setfacematerial(b, f, 0, second);
    // 64 / 256 is 0.25 and 1 - 128 / 256 is 0.5, the pair that is looked for in the file below.
    zu_obj3d_setpointfacecoordmap(a, 0, 0, 0, 64.0f, 128.0f);
    zu_converter3d_exportobj(scene, "two.obj");
    const std::vector<std::string> l = lines(read("two.obj"));
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "#File generated by Kestrune Zu");
    EXPECT_EQ(l[1], "#Kestrune engine 8194");
    EXPECT_EQ(l[2], "");
    auto countof = [&](const std::string& prefix) {
        return std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(countof("mtllib wood.mtl"), 2);
    const int32_t pa = zu_obj3d_getnbpoint(a), pb = zu_obj3d_getnbpoint(b);
    // The blank after "v" keeps the "vt" lines out of the count.
    EXPECT_EQ(countof("v "), pa + pb);
    // The first face's first corner: u / 256 and 1 - v / 256.
    EXPECT_EQ(countof("vt 0.25000 0.50000"), 1);
    EXPECT_EQ(countof("g a"), 1);
    EXPECT_EQ(countof("usemtl wood"), 2);  // material 0, then material 1
    // Every "f" of the second object names vertices pa + 1 .. pa + pb.
    const auto g = std::find(l.begin(), l.end(), "g b");
    ASSERT_NE(g, l.end());
    // Vertex numbers run on through the whole file and do not start again at a new object. If both
    // boxes had 8 points, b's faces would use 9 to 16.
    std::set<int32_t> numbers;
    for (auto it = g; it != l.end(); ++it) {
        if (it->rfind("f ", 0) != 0) continue;
        int32_t v[3], t[3];
        // All six numbers must be read, so each corner has to be written as vertex/texture and
        // each face as a triangle.
        ASSERT_EQ(std::sscanf(it->c_str(), "f %d/%d %d/%d %d/%d", &v[0], &t[0], &v[1], &t[1], &v[2], &t[2]), 6);
        numbers.insert(v, v + 3);
    }
    // The set is sorted: its first entry is the lowest number used and its last the highest.
    EXPECT_EQ(*numbers.begin(), pa + 1);
    EXPECT_EQ(*numbers.rbegin(), pa + pb);
    zu_converter3d_exportobj(nullptr, "null.obj");
    EXPECT_EQ(zu_file_getsize("null.obj"), 0);
}

TEST_F(Converter3d, ObjExportAndImportUndoEachOther)
{
    zu_tscn3d* scene = keep(zu_scn3d_new());
    material(scene, "wood");
    // The box stands away from the origin, so the test fails if the export leaves out the object's
    // position.
    zu_scn3d_createbox(scene, "a", 0, 2, 255, 200, 200, 200, 10, 20, 30, 5, 6, 7);
    zu_tobj3d* a = zu_scn3d_getindexedobj3d(scene, 0);
    // Corner 1 gets coordinates of its own, so that corners in the wrong order would be noticed.
    zu_obj3d_setpointfacecoordmap(a, 0, 0, 1, 32.0f, 200.0f);
    zu_converter3d_exportobj(scene, "a.obj");
    zu_timporter3d* i = zu_converter3d_readobj("a.obj");
    ASSERT_NE(i, nullptr);
    importers.push_back(i);
    ASSERT_EQ(count(i->objects), 1);
    zu_timporter3dobject* o = object(i, 0);
    EXPECT_STREQ(o->name, "a");
    // The first triangle of the first face: world points and coordinates back.
    float x = 0, y = 0, z = 0;
    zu_obj3d_getpos(a, &x, &y, &z);
    // Nothing is converted here, so the importer's first face is still the first triangle of the
    // box's first face, and corner k is the same on both sides.
    const auto c = corners(o, 0);
    for (int32_t k = 0; k < 3; ++k) {
        float px = 0, py = 0, pz = 0;
        zu_obj3d_getpointsrc3d(a, zu_obj3d_getpointfaceindex(a, 0, k), &px, &py, &pz);
        // Positions have to come back exactly.
        EXPECT_EQ(c[size_t(k)], (P3{px + x, py + y, pz + z})) << k;
        float u = 0, v = 0;
        zu_obj3d_getpointfacecoordmap(a, 0, 0, k, &u, &v);
        // The coordinates went through u / 256 with five decimals. Rounding there is at most
        // 0.000005, or about 0.0013 after multiplying by 256, well within the 0.01 allowed.
        EXPECT_NEAR(face(o, 0)->corners[k].u[0], u, 0.01f) << k;
        EXPECT_NEAR(face(o, 0)->corners[k].v[0], v, 0.01f) << k;
    }
}

// ---- round trips through the conversion ----

// The world points of each object (as a set: the conversion welds equal
// points) and the surface its faces cover, taken over their fans of
// triangles: the area vector (the sum of the triangles' normals
// scaled by their areas), which does not change when the conversion joins
// triangles into polygons again and cuts them along other diagonals.
struct Shape {
    std::string name;
    // In sixteenths of a unit, as whole numbers, so that small float differences do not make two
    // points of one.
    std::set<std::array<int32_t, 3>> points;
    double area = 0;
    // For a closed body this sums to about zero, since opposite sides cancel. That is why the
    // plain area is kept beside it.
    std::array<double, 3> vector = {0, 0, 0};
};

// Measures each object in scene order. expectsame() pairs the results by position, so a conversion
// that reordered objects would fail there.
std::vector<Shape> shapes(zu_tscn3d* scene)
{
    std::vector<Shape> out;
    // Rounds to the nearest sixteenth: 2.5 becomes 40.
    auto round = [](float v) { return int32_t(std::lround(v * 16.0f)); };
    for (int32_t n = 0; n < zu_scn3d_getnbobj3d(scene); ++n) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, n);
        Shape s;
        s.name = zu_obj3d_getname(o);
        float x = 0, y = 0, z = 0;
        zu_obj3d_getpos(o, &x, &y, &z);
        auto world = [&](int32_t p) {
            float px = 0, py = 0, pz = 0;
            zu_obj3d_getpointsrc3d(o, p, &px, &py, &pz);
            return std::array<double, 3>{double(px + x), double(py + y), double(pz + z)};
        };
        for (int32_t p = 0; p < zu_obj3d_getnbpoint(o); ++p) {
            const auto w = world(p);
            s.points.insert({round(float(w[0])), round(float(w[1])), round(float(w[2]))});
        }
        for (int32_t f = 0; f < zu_obj3d_getnbface(o); ++f) {
            const int32_t corners = zu_obj3d_getnbpointface(o, f);
            // The fan around corner 0, the same cut the exporters use. A face with fewer than
            // three corners gives no triangle.
            for (int32_t k = 0; k + 2 < corners; ++k) {
                const auto a = world(zu_obj3d_getpointfaceindex(o, f, 0));
                const auto b = world(zu_obj3d_getpointfaceindex(o, f, k + 1));
                const auto c = world(zu_obj3d_getpointfaceindex(o, f, k + 2));
                const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                // The cross product of two sides is as long as twice the triangle's area. Half its
                // length goes into the area, and half of the product itself, direction included,
                // into the vector.
                const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                s.area += 0.5 * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
                for (int32_t i = 0; i < 3; ++i) s.vector[size_t(i)] += 0.5 * cross[i];
            }
        }
        out.push_back(s);
    }
    return out;
}

void expectsame(const std::vector<Shape>& got, const std::vector<Shape>& want, const char* how)
{
    // A failed ASSERT ends this function and not the test that called it; it keeps the loop from
    // indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << how;
    for (size_t n = 0; n < want.size(); ++n) {
        SCOPED_TRACE(std::string(how) + " " + want[n].name);
        EXPECT_EQ(got[n].name, want[n].name);
        EXPECT_EQ(got[n].points, want[n].points);
        // The unsigned area too: a polygon folded over itself would have its
        // fan count part of the surface twice.
        EXPECT_NEAR(got[n].area, want[n].area, 1e-3 * want[n].area + 1.0);
        // The margin comes from the area and not from the vector, which may be near zero. An area
        // of 10000 allows a difference of 11.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[n].vector[i], want[n].vector[i], 1e-3 * want[n].area + 1.0);
    }
}

TEST_F(Converter3d, TheForgeSceneComesBackAsScriptAndAsObj)
{
    zu_tscn3d* scene = keep(zu_forge_scene());
    ASSERT_NE(scene, nullptr);
    // Measured before the exports, so the results are held against the scene as it was made.
    const std::vector<Shape> want = shapes(scene);
    zu_converter3d_exportaxa(scene, "forge.axa");
    zu_converter3d_exportobj(scene, "forge.obj");
    // Unlike the pre-import calls, this one runs the whole conversion and gives back a scene.
    zu_tscn3d* fromaxa = keep(zu_converter3d_importaxa("forge.axa"));
    ASSERT_NE(fromaxa, nullptr);
    expectsame(shapes(fromaxa), want, "axa");
    zu_tscn3d* fromobj = keep(zu_converter3d_importobj("forge.obj"));
    ASSERT_NE(fromobj, nullptr);
    expectsame(shapes(fromobj), want, "obj");
}

TEST_F(Converter3d, AnObjWithItsScriptConvertsWithTheScriptsOptions)
{
    // A square of 100 by 100 in two triangles, 5000 each. It lies flat in the OBJ's z = 0, so in
    // engine axes its normal runs along y.
    const std::string obj = "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 100 100 0\ng plate\nusemtl crate\nf 1 2 3\nf 2 4 3\n";
    put("plate.obj", obj);
    zu_tscn3d* plain = keep(zu_converter3d_importobj("plate.obj"));
    ASSERT_NE(plain, nullptr);
    put("big.obj", obj);
    // The plain import uses scale 256, so 512 doubles the lengths. Centring is switched off as
    // well, which does not disturb the comparison because the area vector does not depend on where
    // the object stands.
    put("big.obj.axa", "axa_start()\nscene_scale(512)\nscene_xyzcenter(0)\nmaterial(crate)\n");
    zu_tscn3d* big = keep(zu_converter3d_importobj("big.obj"));
    ASSERT_NE(big, nullptr);
    const std::vector<Shape> a = shapes(plain), b = shapes(big);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].name, "plate");
    EXPECT_EQ(b[0].name, "plate");
    // Twice the size: the area vector four times as long.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(b[0].vector[i], 4.0 * a[0].vector[i], 1.0);
    // Guards the comparison above: with two vectors near zero, four times nothing would pass.
    EXPECT_GT(std::abs(a[0].vector[1]), 1000.0);
}

}  // namespace converter3dtest
