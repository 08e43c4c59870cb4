// Script twins of the levels: the bindings from one table, in the module's
// registration order.
//
// Every twin whose first argument is a level (the chunk twins: a world)
// refuses a null one with the script error named "zu_base" and its own line
// and answers 0 (null for an address, 0.0 for a float); so does the merge
// for a null source. Outputs come back through by-reference arguments: the
// camera, shadow and colour getters, getkoz (the size into argument 1, the
// code's address into argument 2), setcameratarget (angles x and y into 7
// and 8) and setcamerafollow (the camera position into 1 to 3).
//
// Element handles in argument 1: insertbitmap, insertpath and the index-of
// twins of models, actors, lights, bitmaps and paths refuse a null one like a
// null level; getbitmapmaterial3dindex, getpathfindindex and
// geteventboxindex answer 0 for it without a report. The other element
// arguments pass null on to their operation, which ignores it: the world of
// insertworld3d, the field of setfield, the template light of
// launchimmediatelight, the graph of insertpathfind and the box of
// inserteventbox (whose -1 the script then gets).
//
// Written here: addref (whose twin answers 0, not the count) and the two
// collision tests, whose script arguments overlap: the flags come in the
// argument that then receives the first output after the end point (the
// cylinder: normal x in 9) or the centre (the sphere: centre x in 6).
#include <iterator>

#include "zu_base.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kBaseTwinsSource[] = "zu_base";

constexpr uint32_t base_twins_bits(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}
constexpr uint32_t kBaseTwinsSecond = 1u << 1;

void addref(zu_tbase* level) { zu_base_addref(level); }

// The outputs of a collision test, written back into arguments 6 to 11.
void writeresult(const float (&out)[6])
{
    for (int32_t i = 0; i < 6; ++i) zu_kos_setargumentfloat(6 + i, out[i]);
}

// 0 level, 1 mask, 2-4 start, 5 radius, 6-8 end, 9 flags; the clipped end
// into 6-8, the normal into 9-11.
int32_t testcol3dcylinder()
{
    auto* level = zu_kosarg<zu_tbase>(0);
    if (!level) {
        zu_kostools_error(kBaseTwinsSource, __LINE__);
        return 0;
    }
    const auto mask = static_cast<uint32_t>(zu_kosargint(1));
    const float startx = zu_kosargfloat(2), starty = zu_kosargfloat(3), startz = zu_kosargfloat(4);
    const float radius = zu_kosargfloat(5);
    float out[6] = {zu_kosargfloat(6), zu_kosargfloat(7), zu_kosargfloat(8), 0.0f, 0.0f, 0.0f};
    const int32_t flag = zu_kosargint(9);
    const int32_t hit = zu_base_testcol3dcylinder(level, mask, startx, starty, startz, radius, &out[0], &out[1],
                                                  &out[2], &out[3], &out[4], &out[5], flag);
    writeresult(out);
    return hit;
}

// 0 level, 1 mask, 2-4 centre, 5 radius, 6 flags; the corrected centre into
// 6-8, the normal into 9-11.
int32_t testcol3dsphere()
{
    auto* level = zu_kosarg<zu_tbase>(0);
    if (!level) {
        zu_kostools_error(kBaseTwinsSource, __LINE__);
        return 0;
    }
    const auto mask = static_cast<uint32_t>(zu_kosargint(1));
    const float centrex = zu_kosargfloat(2), centrey = zu_kosargfloat(3), centrez = zu_kosargfloat(4);
    const float radius = zu_kosargfloat(5);
    const int32_t flag = zu_kosargint(6);
    float out[6] = {centrex, centrey, centrez, 0.0f, 0.0f, 0.0f};
    const int32_t hit = zu_base_testcol3dsphere(level, mask, centrex, centrey, centrez, radius, &out[0], &out[1],
                                                &out[2], &out[3], &out[4], &out[5], flag);
    writeresult(out);
    return hit;
}

const zu_tkosbinding kBaseTwinsBindings[] = {
    ZU_KOSBIND(kBaseTwinsSource, zu_base_ginstall),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_new),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_load),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_loadchunck),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_save),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_savechunck),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_free),
    ZU_KOSBINDAS(kBaseTwinsSource, "zu_base_addref", addref),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getref),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_check),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_merge),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getparentclass),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setparentclass),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_insertworld3d, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_purgeworld3d),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getkoz, .byref = base_twins_bits(1, 2)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setkoz),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_importtexture),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_optimizeanim),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_optimizetexture),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_generategeom),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_install),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_uninstall),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getinstalledbase),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_restart),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_manage),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_startmanage),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_endmanage),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_startdisplay),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_enddisplay),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_flush),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_forcemanageautomat),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_forcedisplay),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_isinstalled),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_ismanaging),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_loadsequence),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_savesequence),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getworld3d),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getfield),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_setfield, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setflagquit),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getblendmode),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setblendmode),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_lock),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_unlock),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getlock),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_lockdisplay),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_unlockdisplay),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getlockdisplay),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getcamerapos, .byref = base_twins_bits(1, 3)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setcamerapos),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getcameraang, .byref = base_twins_bits(1, 3)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setcameraang),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getcamerasector),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_movecamera),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_setcameratarget, .byref = base_twins_bits(7, 8)),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_setcamerafollow, .byref = base_twins_bits(1, 3)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertmodel),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletemodel),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbmodel),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedmodel),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedmodel),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getmodelindex),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deleteactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_copyactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedactor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getactorindex),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getprojectilexarray),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertlight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletelight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freelight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnblight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedlight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedlight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getlightindex),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_optimizelight),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_scalelight),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_launchimmediatelight, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getimmediatelightxarray),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertshadow),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deleteshadow),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freeshadow),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbshadow),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getshadowname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getshadowindex),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getshadowmaterialname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowmaterialname),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getshadowrender),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowrender),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getshadowpos, .byref = base_twins_bits(2, 4)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowpos),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getshadowang, .byref = base_twins_bits(2, 4)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowang),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getshadowcolor, .byref = base_twins_bits(2, 5)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowcolor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getshadowdistance),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setshadowdistance),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertbundle),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletebundle),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freebundle),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbbundle),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbundlename),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setbundlename),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbundletype),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setbundletype),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbundlesize),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbundlepointer),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setbundledata),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbundlecrunch),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_crunchbundle),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertbitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletebitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freebitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbbitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedbitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedbitmap),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getbitmapindex),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedbitmapmaterial3d),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedbitmapmaterial3d),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getbitmapmaterial3dindex, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_insertpath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletepath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_copypath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freepath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbpath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedpath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedpath),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getpathindex),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_insertpathfind, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deletepathfind),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freepathfind),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbpathfind),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedpathfind),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedpathfind),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getpathfindindex, .open = kBaseTwinsSecond),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_inserteventbox, .open = kBaseTwinsSecond),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_deleteeventbox),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_freeeventbox),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnbeventbox),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getindexedeventbox),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getnamedeventbox),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_geteventboxindex, .open = kBaseTwinsSecond),
    zu_kosbindingrow("zu_base_testcol3dcylinder", &testcol3dcylinder, "aifffffffiff"),
    zu_kosbindingrow("zu_base_testcol3dsphere", &testcol3dsphere, "aiffffifffff"),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getdistancelod1),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setdistancelod1),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getdistancelod2),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setdistancelod2),
    ZU_KOSBINDWITH(kBaseTwinsSource, zu_base_getglobalshadowcolor, .byref = base_twins_bits(1, 4)),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowcolor),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getglobalshadowrender),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowrender),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getglobalshadowmaterial),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowmaterial),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getglobalshadowcollisionid),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowcollisionid),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getglobalshadowprecision),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowprecision),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_getglobalshadowdistance),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_setglobalshadowdistance),
    ZU_KOSBIND(kBaseTwinsSource, zu_base_printstatus),
};
static_assert(std::size(kBaseTwinsBindings) == 167);

}  // namespace

void zu_base_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kBaseTwinsBindings, std::size(kBaseTwinsBindings));
}
