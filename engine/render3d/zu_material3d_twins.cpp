// Script twins of the materials, their arrays and the texture cache. A null
// material is a script error answered with 0; generatetexture takes a null
// bitmap (the material's own is used). The array twins take the array's
// count and pointer as by-reference arguments 0 and 1 and write both back.
// getanimationsize, getcachedtextureinfo and getinfotxc write their two
// results into by-reference arguments 1 and 2.
#include "zu_material3d_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_material3d.h"

namespace {

// The module name that every entry of the table below hands to the binder. All entries share this
// one array, so the materials and the texture cache are registered under a single source name.
constexpr char kMaterial3dTwinsSource[] = "zu_material3d";

// An adapter for the binder. zu_material3d_arraygetmaterial takes the count and the pointer by
// value, while the scripts' array convention passes both by reference; taking addresses here lets
// this twin use the same 0b11 mask as the other array twins.
zu_tmaterial3d* arraygetmaterial(int32_t* count, zu_tmaterial3d** materials, int32_t index)
{
    // Count and pointer are only read, so what is written back to the script's two variables
    // equals what came in. The index is handed on as it is, with no check of its own here.
    return zu_material3d_arraygetmaterial(*count, *materials, index);
}

// In the masks bit n stands for argument n, counted from 0. So .byref = 0b11 marks arguments 0 and
// 1, the array's count and pointer, and .byref = 0b110 marks arguments 1 and 2, the two results
// behind the material or name. The .open mask lists arguments that may be null without a script
// error: 0b10 is the bitmap of generatetexture, whose parameters are material, bitmap, kind and
// size, and 0b100 is argument 2 of arraygetmaterialindex. A parameter added or moved in one of
// these functions shifts its bits, so the mask must change with the signature.
const zu_tkosbinding kMaterial3dTwinsBindings[] = {
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_ginstall),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getparentclass),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setparentclass),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_new),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_create),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_load),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_loadchunck),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_save),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_savechunck),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_free),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_addref),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getref),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_copy),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_merge),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_check),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_checkbitmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getbitmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setbitmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_gethandle3dindex),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_sethandle3dindex),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_gethandle3d),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_sethandle3d),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_render3dloadmaterial),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_render3dunloadmaterial),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_generatetexture, .open = 0b10),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_getcachedtextureinfo, .byref = 0b110),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getcachedtexture),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getcachedtexturedirectory),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setcachedtexturedirectory),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getcachedtexturedirectorymipmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setcachedtexturedirectorymipmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getcachedtexturedirectorymask),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setcachedtexturedirectorymask),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_iscachedtexturememory),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setcachedtexturememory),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_getinfotxc, .byref = 0b110),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_loadtxc),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_generatetxc),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_disableanimation),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isanimationenabled),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationtypeblock),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isanimationtypeblock),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationtypescroll),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isanimationtypescroll),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationtypewave),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isanimationtypewave),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationtypetexture),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isanimationtypetexture),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getanimationspeed),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationspeed),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_getanimationsize, .byref = 0b110),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setanimationsize),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getmipmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setmipmap),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getfiltering),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setfiltering),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_getcompression),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setcompression),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_isdynamic),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_setdynamic),
    ZU_KOSBIND(kMaterial3dTwinsSource, zu_material3d_edit),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arraygetbitmap, .byref = 0b11),
    ZU_KOSBINDAS(kMaterial3dTwinsSource, "zu_material3d_arraygetmaterial", arraygetmaterial, .byref = 0b11),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arraygetmaterialindex, .byref = 0b11, .open = 0b100),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arrayinsert, .byref = 0b11),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arrayinsertreference, .byref = 0b11),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arrayfree, .byref = 0b11),
    ZU_KOSBINDWITH(kMaterial3dTwinsSource, zu_material3d_arrayfreereference, .byref = 0b11),
};
// Checked while compiling: adding or dropping an entry stops the build until the number is changed
// as well, so a twin cannot vanish from the table unnoticed. It proves only the count; a wrong
// mask or a doubled entry paired with a lost one would still pass.
static_assert(std::size(kMaterial3dTwinsBindings) == 68);

}  // namespace

// Hands the whole table to the binder in one call; nothing is computed or kept here. The function
// is also an entry of its own table, so a script can call it to register the twins in a class.
void zu_material3d_ginstall(zu_tkos* klass)
{
    // The length comes from the table itself and follows any change to it. The table has static
    // storage, so its entries stay valid after this call returns.
    zu_kos_registerbindings(klass, kMaterial3dTwinsBindings, std::size(kMaterial3dTwinsBindings));
}
