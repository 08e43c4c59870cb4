// Scripts calling the twins of the 3D renderer, the render module, fonts,
// materials, lights, fog, shadows and the picture codecs: each answer (and
// each by-reference result) is the plain function's, null handles are
// refused with the module's source, and polygons drawn from a script reach
// the back end as those drawn from C++.
#include <cstring>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_fog.h"
#include "zu_font.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_shadow3d.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"

namespace {

// Assembles small scripts with zu_kosbuilder, runs them label by label and compares what they
// leave in script variables with the answers of the plain C++ functions. A script moves each
// answer out of its register ($d0 for ints, $f0 for floats, $a0 for addresses) into a variable,
// which the test reads after the run. Calls with a null handle sit under labels of their own, so
// that their answer and their refusal are checked apart from the main run. For drawing, the
// fixture records back-end calls and compares two recordings instead.
class Twins3d : public TwinTest {
protected:
    // The software road into the recording back end on a 256 x 256 screen.
    static void renderer() { zu_testrecord3d_setup(256, 256, 0x751 & ~0x40, 90); }

    // The copy is taken before the record is cleared, so each batch holds only what was drawn
    // since the last one and two batches can be compared from their first call.
    static std::vector<zu_trecord3dcall> takecalls()
    {
        std::vector<zu_trecord3dcall> calls = zu_testrecord3d_calls();
        zu_testrecord3d_clear();
        return calls;
    }

    // Two recordings match only if they have the same length and agree call by call, in order.
    static void expectsamecalls(const std::vector<zu_trecord3dcall>& a, const std::vector<zu_trecord3dcall>& b)
    {
        // A fatal check, because the loop indexes b by the size of a and would run past the end of
        // a shorter b. It leaves only this helper; the calling test goes on.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].material, b[i].material);
            EXPECT_EQ(0, std::memcmp(a[i].i, b[i].i, sizeof a[i].i));
            // The floats are compared by their bytes, not within a tolerance, so even 0.0 against
            // -0.0 counts as a difference. That is strict on purpose: equal arguments should take
            // the same road to the back end.
            EXPECT_EQ(0, std::memcmp(a[i].f, b[i].f, sizeof a[i].f));
        }
    }
};

TEST_F(Twins3d, RendererSettingsTestsAndCollision)
{
    renderer();
    // The welding size goes through its option key in the system field.
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "importer_weldingsize", "32", "");
    // The field has to be installed before the script runs, since the script's welding size is
    // looked for in this same object afterwards.
    zu_sys_setfield(field);
    zu_kosbuilder b("Eng3d");
    b.dimint("xmin").dimint("zmax").dimint("r").dimint("g").dimint("bl").dimint("inter").dimint("vis");
    b.dimint("boxvis").dimfloat("weld").dimfloat("px").dimfloat("py").dimfloat("pz");
    // These four start with a sphere's position and radius because the twin takes them by
    // reference and its results replace them.
    b.dimfloat("sx", 10.0f).dimfloat("sy", 20.0f).dimfloat("sz", 50.0f).dimfloat("sr", 4.0f);
    for (const char* n : {"b0", "b1", "b2", "b3", "b4", "b5"}) b.dimfloat(n);
    b.label("go");
    b.op("callcfunction", {"zu_eng3d_setclipping", "10", "200", "20", "180", "1000"});
    b.op("callcfunction", {"zu_eng3d_getclippingxmin"}).op("mov", {"xmin", "$d0"});
    b.op("callcfunction", {"zu_eng3d_getclippingzmax"}).op("mov", {"zmax", "$d0"});
    // One value above the byte range, one inside it and one below it: 300, 12 and -5 come back as
    // 255, 12 and 0, which shows the clamp at both ends.
    b.op("callcfunction", {"zu_eng3d_setbackgroundcolor", "300", "12", "-5"});
    b.op("callcfunction", {"zu_eng3d_getbackgroundcolor", "r", "g", "bl"});
    b.op("callcfunction", {"zu_eng3d_setweldingsize", "1.5"});
    b.op("callcfunction", {"zu_eng3d_getweldingsize"}).op("mov", {"weld", "$f0"});
    b.op("callcfunction", {"zu_eng3d_setcol3dpos", "1.5", "2.5", "-3.0"});
    b.op("callcfunction", {"zu_eng3d_getcol3dpos", "px", "py", "pz"});
    b.op("callcfunction", {"zu_eng3d_checkspheretosphereintersection", "0.0", "0.0", "0.0", "1.0", "0.5", "0.0",
                           "0.0", "0.25"});
    b.op("mov", {"inter", "$d0"});
    // The visibility twins: camera, matrix, then the shape.
    b.op("callcfunction", {"zu_eng3d_checkspherevisibility", "0.0", "0.0", "0.0", "0", "10.0", "20.0", "50.0",
                           "4.0"});
    b.op("mov", {"vis", "$d0"});
    b.op("callcfunction", {"zu_eng3d_getspherevisibilitymin", "0.0", "0.0", "0.0", "0", "sx", "sy", "sz", "sr"});
    b.op("callcfunction", {"zu_eng3d_checkboxvisibility", "0.0", "0.0", "0.0", "0", "0.0", "0.0", "40.0", "5.0",
                           "5.0", "5.0"});
    b.op("mov", {"boxvis", "$d0"});
    b.op("callcfunction", {"zu_eng3d_getboxvisibilitymax", "0.0", "0.0", "0.0", "0", "0.0", "0.0", "40.0", "5.0",
                           "5.0", "5.0", "b0", "b1", "b2", "b3", "b4", "b5"});
    b.op("end", {"0"});
    // Only the null first argument is given, so the refusal must come from that argument alone.
    // Ending with $d0 hands the call's answer to run(), which lets the test see that a refused
    // call answers 0.
    b.label("nulltransform").op("callcfunction", {"zu_eng3d_rotatepts2d", "0"}).op("end", {"$d0"});
    b.label("nullmaterial").op("callcfunction", {"zu_eng3d_screentomaterial", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    // Script and C++ share one renderer state, so the plain getter sees what the script set. The
    // literal 10 on the next check catches the case where both getters are wrong in the same way.
    EXPECT_EQ(intof(k, "xmin"), zu_eng3d_getclippingxmin());
    EXPECT_EQ(intof(k, "xmin"), 10);
    EXPECT_EQ(intof(k, "zmax"), zu_eng3d_getclippingzmax());
    EXPECT_EQ(intof(k, "r"), 255);
    EXPECT_EQ(intof(k, "g"), 12);
    EXPECT_EQ(intof(k, "bl"), 0);
    EXPECT_EQ(floatof(k, "weld"), 1.5f);
    // The key holds the size times 256 as text: 1.5 * 256 = 384. The starting value of 32 differs
    // from that, so the check proves that the setter wrote the key.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "importer_weldingsize"), "384");
    EXPECT_EQ(floatof(k, "px"), 1.5f);
    EXPECT_EQ(floatof(k, "py"), 2.5f);
    EXPECT_EQ(floatof(k, "pz"), -3.0f);
    EXPECT_EQ(intof(k, "inter"), zu_eng3d_checkspheretosphereintersection(0, 0, 0, 1, 0.5f, 0, 0, 0.25f));
    EXPECT_EQ(intof(k, "vis"), zu_eng3d_checkspherevisibility(nullptr, 0, 0, 0, 10, 20, 50, 4));
    float x = 10, y = 20, z = 50, radius = 4;
    // The argument orders differ: the plain function takes the matrix, the sphere and then the
    // camera, while the twin takes the camera, the matrix and then the sphere. The locals start
    // with the same 10, 20, 50 and 4 as the script's variables, so both calls begin alike.
    zu_eng3d_getspherevisibilitymin(nullptr, &x, &y, &z, &radius, 0, 0, 0);
    EXPECT_EQ(floatof(k, "sx"), x);
    EXPECT_EQ(floatof(k, "sy"), y);
    EXPECT_EQ(floatof(k, "sz"), z);
    EXPECT_EQ(floatof(k, "sr"), radius);
    EXPECT_EQ(intof(k, "boxvis"), zu_eng3d_checkboxvisibility(nullptr, 0, 0, 0, 0, 0, 40, 5, 5, 5));
    float box[6];
    // Here the plain function takes its six results straight after the matrix, before the camera
    // and the box, whereas the twin takes them last. Keep this in mind when changing either call.
    zu_eng3d_getboxvisibilitymax(nullptr, &box[0], &box[1], &box[2], &box[3], &box[4], &box[5], 0, 0, 0, 0, 0, 40, 5,
                                 5, 5);
    const char* names[] = {"b0", "b1", "b2", "b3", "b4", "b5"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(floatof(k, names[i]), box[i]) << names[i];
    EXPECT_EQ(run(k, "nulltransform"), 0);
    // Checked straight after its own run: the next refusal names the same module, so a later check
    // could not tell which of the two calls was refused.
    EXPECT_TRUE(refused("zu_eng3d"));
    EXPECT_EQ(run(k, "nullmaterial"), 0);
    EXPECT_TRUE(refused("zu_eng3d"));
    // Uninstall the field before freeing it. The welding size was written into this very object,
    // so the system works on it and not on a copy, and would otherwise be left pointing at freed
    // memory.
    zu_sys_setfield(nullptr);
    zu_field_free(field);
    zu_kos_free(k);
}

// One flat triangle and a fog layer drawn by a script reach the back end as
// the same calls made from C++.
TEST_F(Twins3d, ImmediateModeAndFogFromAScript)
{
    renderer();
    zu_kosbuilder b("Immediate");
    b.label("go");
    b.op("callcfunction", {"zu_eng3d_begin3d"});
    // The arguments from here to the end of the scene are repeated in the C++ calls below. A
    // change on one side needs the same change on the other, in the same order.
    b.op("callcfunction", {"zu_render_shader", "0", "0", "255", "200", "100", "50", "2"});
    b.op("callcfunction", {"zu_render_begin", "0"});
    b.op("callcfunction", {"zu_render_vertex", "10.0", "10.0", "5.0", "1.0", "1.0", "1.0"});
    b.op("callcfunction", {"zu_render_vertex", "100.0", "10.0", "5.0", "1.0", "1.0", "1.0"});
    b.op("callcfunction", {"zu_render_vertex", "10.0", "100.0", "5.0", "1.0", "1.0", "1.0"});
    b.op("callcfunction", {"zu_render_end"});
    b.op("callcfunction", {"zu_fog_display", "3", "60", "60", "100", "50", "10", "20", "30"});
    b.op("callcfunction", {"zu_eng3d_end3d"});
    b.op("end", {"0"});
    b.label("nullbox").op("callcfunction", {"zu_fog_displayboxx", "0", "0.0", "0.0", "10.0", "1.0", "1.0", "1.0",
                                            "4", "100", "1", "2", "3"});
    b.op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    // Drops whatever was recorded before the run, so that the script's batch starts at its own
    // first call.
    zu_testrecord3d_clear();
    run(k, "go");
    // Taking the script's calls also empties the record, so the C++ scene that follows is recorded
    // from nothing.
    const std::vector<zu_trecord3dcall> script = takecalls();
    zu_eng3d_begin3d();
    zu_render_shader(0, 0, 255, 200, 100, 50, 2);
    zu_render_begin(0);
    zu_render_vertex(10, 10, 5, 1, 1, 1);
    zu_render_vertex(100, 10, 5, 1, 1, 1);
    zu_render_vertex(10, 100, 5, 1, 1, 1);
    zu_render_end();
    zu_fog_display(3, 60, 60, 100, 50, 10, 20, 30);
    zu_eng3d_end3d();
    const std::vector<zu_trecord3dcall> native = takecalls();
    int32_t begins = 0;
    // The comparison adds 0 or 1 for each call. Counting the begins keeps the test from passing on
    // two empty recordings, which would also be equal: 1 triangle + 3 fog layers = 4.
    for (const zu_trecord3dcall& c : native) begins += c.kind == zu_trecord3dcall::BEGIN;
    EXPECT_EQ(begins, 4);  // the triangle and three fog layers
    expectsamecalls(script, native);
    EXPECT_EQ(run(k, "nullbox"), 0);
    EXPECT_TRUE(refused("zu_fog"));
    zu_kos_free(k);
}

TEST_F(Twins3d, Fonts)
{
    zu_font_install();
    zu_kosbuilder b("Fonts");
    b.dimvoid("sheet").dimvoid("font").dimvoid("byname").dimint("cell").dimint("width").dimint("lines").dimfloat("units");
    b.label("go");
    // The sheet fits the font made from it exactly: 128 / 8 = 16 cells in a row and 48 / 8 = 6
    // rows, which gives the 96 cells asked for below.
    b.op("callcfunction", {"zu_bitmap_create", "string::sheet", "128", "48", "32"}).op("mov", {"sheet", "$a0"});
    b.op("callcfunction", {"zu_font_new", "string::twinfont", "sheet", "0", "string::", "32", "96", "8", "8", "0.0",
                           "0.0", "16", "0"});
    b.op("mov", {"font", "$a0"});
    b.op("callcfunction", {"zu_font_getcharsizex", "font"}).op("mov", {"cell", "$d0"});
    b.op("callcfunction", {"zu_font_strgettextsize", "font", "string::hello world"}).op("mov", {"width", "$d0"});
    b.op("callcfunction", {"zu_font_strgetwrapnbline", "font", "string::hello world again", "48"});
    b.op("mov", {"lines", "$d0"});
    b.op("callcfunction", {"zu_font_pixeltoscreenx", "font", "4.0"}).op("mov", {"units", "$f0"});
    b.op("end", {"0"});
    // The font was created as "twinfont", so finding it under capitals shows that the lookup
    // ignores case. The label runs after "go", because the font must already exist.
    b.label("named").op("callcfunction", {"zu_font_getnamedfont", "string::TWINFONT"});
    b.op("mov", {"byname", "$a0"}).op("end", {"0"});
    b.label("nullfont").op("callcfunction", {"zu_font_getcharsizex", "0"}).op("end", {"$d0"});
    b.label("target0").op("callcfunction", {"zu_font_settarget", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    auto* font = static_cast<zu_tfont*>(voidof(k, "font"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(intof(k, "cell"), 8);
    EXPECT_EQ(intof(k, "width"), zu_font_strgettextsize(font, "hello world"));
    EXPECT_EQ(intof(k, "lines"), zu_font_strgetwrapnbline(font, "hello world again", 48));
    // Guards against both sides agreeing on an unwrapped text. At the full cell width of 8 the 17
    // characters take 136 pixels, far more than the 48 allowed, so there must be more than one
    // line.
    EXPECT_GT(intof(k, "lines"), 1);
    EXPECT_EQ(floatof(k, "units"), zu_font_pixeltoscreenx(font, 4.0f));
    run(k, "named");
    // The same address is expected, not merely an equal font: the lookup hands back the existing
    // object, so there is only one to free.
    EXPECT_EQ(voidof(k, "byname"), static_cast<void*>(font));
    EXPECT_EQ(run(k, "nullfont"), 0);
    EXPECT_TRUE(refused("zu_font"));
    // A target of 0 counts as a null handle; the target stays.
    void* before = zu_font_gettarget();
    EXPECT_EQ(run(k, "target0"), 0);
    EXPECT_TRUE(refused("zu_font"));
    EXPECT_EQ(zu_font_gettarget(), before);
    zu_font_free(font);
    zu_kos_free(k);
}

TEST_F(Twins3d, MaterialsAndTheirArrays)
{
    zu_kosbuilder b("Materials");
    b.dimvoid("m").dimint("speed").dimint("ax").dimint("ay").dimvoid("bm").dimint("count").dimvoid("array");
    b.dimvoid("element").dimint("index").dimvoid("bitmap").dimint("afterfree");
    b.label("go");
    b.op("callcfunction", {"zu_material3d_new"}).op("mov", {"m", "$a0"});
    b.op("callcfunction", {"zu_material3d_setanimationspeed", "m", "70000"});
    b.op("callcfunction", {"zu_material3d_getanimationspeed", "m"}).op("mov", {"speed", "$d0"});
    b.op("callcfunction", {"zu_material3d_setanimationsize", "m", "3", "9"});
    b.op("callcfunction", {"zu_material3d_getanimationsize", "m", "ax", "ay"});
    b.op("callcfunction", {"zu_bitmap_create", "string::tex", "16", "16", "32"}).op("mov", {"bm", "$a0"});
    // Both count and array are passed by reference and changed by the insert, so the calls that
    // follow must use these variables as it left them.
    b.op("callcfunction", {"zu_material3d_arrayinsert", "count", "array", "bm"});
    b.op("callcfunction", {"zu_material3d_arraygetmaterial", "count", "array", "0"}).op("mov", {"element", "$a0"});
    // Turns the address from the call before back into an index, so element 0 has to come back as
    // 0.
    b.op("callcfunction", {"zu_material3d_arraygetmaterialindex", "count", "array", "element"});
    b.op("mov", {"index", "$d0"});
    b.op("callcfunction", {"zu_material3d_arraygetbitmap", "count", "array", "0"}).op("mov", {"bitmap", "$a0"});
    b.op("end", {"0"});
    // Kept out of "go" so that the test can look into the array from C++ before it is released.
    b.label("free").op("callcfunction", {"zu_material3d_arrayfree", "count", "array"}).op("end", {"0"});
    b.label("nullref").op("callcfunction", {"zu_material3d_getref", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    auto* m = static_cast<zu_tmaterial3d*>(voidof(k, "m"));
    ASSERT_NE(m, nullptr);
    // The speed stops at 65535 and does not wrap: 70000 cut down to 16 bits would have been 4464.
    EXPECT_EQ(intof(k, "speed"), 65535);
    EXPECT_EQ(intof(k, "speed"), zu_material3d_getanimationspeed(m));
    EXPECT_EQ(intof(k, "ax"), 3);
    // The sizes 3 and 9 were set: the first is kept and the second is limited to 7.
    EXPECT_EQ(intof(k, "ay"), 7);
    // The array's count and block came back through arguments 0 and 1.
    EXPECT_EQ(intof(k, "count"), 1);
    auto* array = static_cast<zu_tmaterial3d*>(voidof(k, "array"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(voidof(k, "element"), static_cast<void*>(zu_material3d_arraygetmaterial(1, array, 0)));
    EXPECT_EQ(intof(k, "index"), 0);
    // The array refers to the bitmap it was given and makes no copy. The test therefore still has
    // that bitmap to free after the array is gone.
    EXPECT_EQ(voidof(k, "bitmap"), voidof(k, "bm"));
    run(k, "free");
    // The release writes through its references as well, leaving a count of 0 and a null block and
    // not a stale address.
    EXPECT_EQ(intof(k, "count"), 0);
    EXPECT_EQ(voidof(k, "array"), nullptr);
    EXPECT_EQ(run(k, "nullref"), 0);
    EXPECT_TRUE(refused("zu_material3d"));
    zu_bitmap_free(static_cast<zu_tbitmap*>(voidof(k, "bm")));
    zu_material3d_free(m);
    zu_kos_free(k);
}

TEST_F(Twins3d, LightsAndShadows)
{
    zu_kosbuilder b("Lights");
    b.dimvoid("l").dimfloat("x").dimfloat("y").dimfloat("z").dimfloat("radius").dimvoid("name");
    b.dimint("r").dimint("g").dimint("bl").dimint("a").dimfloat("precision");
    b.label("go");
    b.op("callcfunction", {"zu_light_new"}).op("mov", {"l", "$a0"});
    b.op("callcfunction", {"zu_light_setpos", "l", "1.5", "2.0", "-3.0"});
    b.op("callcfunction", {"zu_light_getpos", "l", "x", "y", "z"});
    b.op("callcfunction", {"zu_light_setradius", "l", "12.5"});
    b.op("callcfunction", {"zu_light_getradius", "l"}).op("mov", {"radius", "$f0"});
    b.op("callcfunction", {"zu_light_setname", "l", "string::lamp"});
    b.op("callcfunction", {"zu_light_getname", "l"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_light_setcolor", "l", "300", "10", "20"});
    b.op("callcfunction", {"zu_light_getcolor", "l", "r", "g", "bl"});
    b.op("end", {"0"});
    b.label("shadow");
    b.op("callcfunction", {"zu_shadow3d_setcolor", "400", "1", "2", "3"});
    b.op("callcfunction", {"zu_shadow3d_getcolor", "a", "r", "g", "bl"});
    b.op("callcfunction", {"zu_shadow3d_setprecision", "2.5"});
    b.op("callcfunction", {"zu_shadow3d_getprecision"}).op("mov", {"precision", "$f0"});
    b.op("end", {"0"});
    b.label("nulllight").op("callcfunction", {"zu_light_isenabled", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    auto* l = static_cast<zu_tlight*>(voidof(k, "l"));
    ASSERT_NE(l, nullptr);
    float x, y, z;
    zu_light_getpos(l, &x, &y, &z);
    EXPECT_EQ(floatof(k, "x"), x);
    EXPECT_EQ(floatof(k, "y"), y);
    EXPECT_EQ(floatof(k, "z"), z);
    EXPECT_EQ(floatof(k, "x"), 1.5f);
    EXPECT_EQ(floatof(k, "radius"), zu_light_getradius(l));
    // The name is read through the address the twin returned, so this must happen while the light
    // still exists.
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "name")), "lamp");
    int32_t r, g, bl;
    zu_light_getcolor(l, &r, &g, &bl);
    // Compared with the light's own answer only, so the test does not settle how the 300 given for
    // red is stored.
    EXPECT_EQ(intof(k, "r"), r);
    EXPECT_EQ(intof(k, "g"), g);
    EXPECT_EQ(intof(k, "bl"), bl);
    // This run reuses r, g and bl for the shadow's colour, so the light's colour has to be checked
    // before it.
    run(k, "shadow");
    int32_t sa, sr, sg, sb;
    zu_shadow3d_getcolor(&sa, &sr, &sg, &sb);
    EXPECT_EQ(intof(k, "a"), sa);
    // The alpha was set to 400 and is clamped to 255. Alpha comes first in both the setter and the
    // getter.
    EXPECT_EQ(intof(k, "a"), 255);
    EXPECT_EQ(intof(k, "r"), sr);
    EXPECT_EQ(intof(k, "bl"), sb);
    EXPECT_EQ(floatof(k, "precision"), 2.5f);
    EXPECT_EQ(run(k, "nulllight"), 0);
    EXPECT_TRUE(refused("zu_light"));
    zu_light_free(l);
    zu_kos_free(k);
}

// The codecs' twins: a zutc block written by a script decodes through the
// decoder twin with the length left out, a short length is refused, and the
// vector-quantiser table hands its colours back by reference.
TEST_F(Twins3d, PictureCodecs)
{
    zu_kosbuilder b("Codecs");
    // The buffer is declared before any other data, which puts it at the start of the script's
    // byte data, where the comparison below reads it.
    b.labeldatabyte("buf");
    // The encoder is given no buffer size, so the room must suffice beforehand: 2048 bytes against
    // 16 * 16 * 3 = 768 for the raw picture.
    for (int i = 0; i < 2048; ++i) b.databyte(0);
    b.dimvoid("src").dimvoid("dst").dimint("size").dimint("kind").dimint("decoded").dimint("short");
    b.dimvoid("table").dimint("nb").dimint("a").dimint("r").dimint("g").dimint("bl");
    b.label("go");
    b.op("callcfunction", {"zu_bitmap_create", "string::src", "16", "16", "24"}).op("mov", {"src", "$a0"});
    b.op("callcfunction", {"zu_bitmap_drawbox", "src", "0", "0", "8", "8", "255", "250", "10", "10", "0", "255",
                           "255", "255", "255"});
    b.op("callcfunction", {"zu_bitmap_getzutcsize", "src", "0"}).op("mov", {"size", "$d0"});
    b.op("callcfunction", {"zu_bitmap_converttozutc", "src", "buf", "0"}).op("mov", {"kind", "$d0"});
    b.op("callcfunction", {"zu_bitmap_create", "string::dst", "16", "16", "24"}).op("mov", {"dst", "$a0"});
    b.op("callcfunction", {"zu_bitmap_convertfromzutc", "dst", "buf", "0"}).op("mov", {"decoded", "$d0"});
    b.op("callcfunction", {"zu_bitmap_newvqtable", "2"}).op("mov", {"table", "$a0"});
    b.op("callcfunction", {"zu_bitmap_addvqblock", "table", "3"});
    b.op("callcfunction", {"zu_bitmap_getvqnbblock", "table"}).op("mov", {"nb", "$d0"});
    // Writes to block 1 of the 3 just added. The four colour values all differ, so a swapped
    // channel would show when they are read back.
    b.op("callcfunction", {"zu_bitmap_setvqcolor", "table", "1", "0", "1", "200", "10", "20", "30"});
    b.op("callcfunction", {"zu_bitmap_getvqcolor", "table", "1", "0", "1", "a", "r", "g", "bl"});
    // The table is gone once the script ends, and the variable still holds its old address.
    // Everything the test needs from it was moved to variables before this call.
    b.op("callcfunction", {"zu_bitmap_freevqtable", "table"});
    b.op("end", {"0"});
    b.label("short");
    // Uses the bitmap and the encoded block that "go" left behind, so it can only run after it.
    // The length of 4 is the optional last argument that "go" leaves out.
    b.op("callcfunction", {"zu_bitmap_convertfromzutc", "dst", "buf", "0", "4"}).op("end", {"$d0"});
    b.label("nullsize").op("callcfunction", {"zu_bitmap_getzutcsize", "0", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    auto* src = static_cast<zu_tbitmap*>(voidof(k, "src"));
    auto* dst = static_cast<zu_tbitmap*>(voidof(k, "dst"));
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(intof(k, "size"), zu_bitmap_getzutcsize(src, 0));
    EXPECT_EQ(intof(k, "kind"), 0);
    std::vector<uint8_t> block(static_cast<size_t>(zu_bitmap_getzutcsize(src, 0)));
    zu_bitmap_converttozutc(src, block.data(), 0);
    // The same bitmap is encoded again from C++, and the two blocks must agree byte for byte over
    // the size the codec reported.
    EXPECT_EQ(0, std::memcmp(k->bytedata, block.data(), block.size()));
    // The decoder twin without a length read the whole block.
    EXPECT_EQ(intof(k, "decoded"), 0);
    zu_tbitmap* mine = zu_bitmap_create("mine", 16, 16, 24);
    // The plain decoder is given the length explicitly. Its picture is then the reference for the
    // one the twin decoded without a length.
    EXPECT_EQ(zu_bitmap_convertfromzutc(mine, block.data(), 0, static_cast<int64_t>(block.size())), 0);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            int32_t a1, r1, g1, b1, a2, r2, g2, b2;
            zu_bitmap_getpixel(mine, x, y, &a1, &r1, &g1, &b1);
            zu_bitmap_getpixel(dst, x, y, &a2, &r2, &g2, &b2);
            EXPECT_EQ(r1, r2);
            EXPECT_EQ(g1, g2);
        }
    int32_t a, r, g, bl;
    zu_bitmap_getpixel(dst, 3, 3, &a, &r, &g, &bl);
    // Pixel (3, 3) lies in the box drawn with red 250, and the check leaves a margin below that
    // value. It also rules out two equally blank pictures passing the loop above.
    EXPECT_GT(r, 200);
    // A length shorter than the block is refused.
    EXPECT_EQ(run(k, "short"), -1);
    EXPECT_EQ(intof(k, "nb"), 3);
    EXPECT_EQ(intof(k, "a"), 200);
    EXPECT_EQ(intof(k, "r"), 10);
    EXPECT_EQ(intof(k, "g"), 20);
    EXPECT_EQ(intof(k, "bl"), 30);
    EXPECT_EQ(run(k, "nullsize"), 0);
    EXPECT_TRUE(refused("zu_bitmap"));
    zu_bitmap_free(mine);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
    zu_kos_free(k);
}

}  // namespace
