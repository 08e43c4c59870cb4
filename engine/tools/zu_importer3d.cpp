// The importer's record: creation from the engine options, release, the
// texture loader and the settings field with its dialog.
#include <cstring>
#include <iterator>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_importer3d_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// Builds the importer record from the engine options, releases it, loads its textures and keeps
// its settings in step with a field that the user can edit. The exchange runs key by key: a key
// already in the field overwrites the record, and a missing key is inserted with the record's
// current value and an edit control. zu_importer3d_updatefield applies this to the scene, then to
// the materials and objects by name. zu_importer3d_editfield wraps it in a dialog loop, then
// updates once more and saves. The record owns the field, so replacing, rebuilding or releasing
// frees it.
constexpr char importer3d_kControlBool[] = "bool";
constexpr char importer3d_kControlId[] = "id";
constexpr char importer3d_kControlColor[] = "color";
constexpr char importer3d_kControlRender[] =
    "list(f,ft,fa,fs,fu,g,gt,ga,gs,gu,m,mt,ma,ms,mu,mh,gm,gma,gmt,gms,gmu,gmh,bt)";
// Value given to keys that only hold a sub-field: the two containers and each material or object
// in them. The "scene" key differs: its value is the importer's name.
constexpr char importer3d_kSubField[] = "field>";

// importer3d_centername picks from this table by position, and importer3d_setcenter compares with
// the same words, so the two functions and the table must change together.
const char* const importer3d_kCenterNames[] = {"no", "xyz", "y", "pivot"};
// The position is the value stored in texturecompression, so the order must follow the
// ZU_IMPORTER3D_RGB to ZU_IMPORTER3D_VQ constants: "zutc" is at 2, which is ZU_IMPORTER3D_ZUTC.
const char* const importer3d_kCompressionNames[] = {"rgb", "paletted", "zutc", "dct", "vq"};

int32_t importer3d_optionint(zu_tfield* options, const char* key) { return zu_field_getnamedkeyint(options, key, -1); }

// A null text counts as empty, so callers can pass a field value without testing it first.
bool importer3d_sametext(const char* a, const char* b) { return zu_str_cmpcase(a ? a : "", b ? b : "") == 0; }

// Sets at most one of the three flags and clears the others: "y" gives 0, 1, 0. Any other text,
// "no" and null included, clears all three.
void importer3d_setcenter(zu_timporter3d* importer, const char* value)
{
    importer->xyzcenter = importer3d_sametext(value, "xyz") ? 1 : 0;
    importer->ycenter = importer3d_sametext(value, "y") ? 1 : 0;
    importer->pivotcenter = importer3d_sametext(value, "pivot") ? 1 : 0;
}

// The inverse of importer3d_setcenter. If several flags are set, xyz wins over y and y over pivot,
// because the field has room for one word only.
const char* importer3d_centername(const zu_timporter3d* importer)
{
    if (importer->xyzcenter) return importer3d_kCenterNames[1];
    if (importer->ycenter) return importer3d_kCenterNames[2];
    if (importer->pivotcenter) return importer3d_kCenterNames[3];
    return importer3d_kCenterNames[0];
}

// The size is that of one cell in bytes. __LINE__ is taken here, so every list made through this
// helper carries the same debug position.
zu_txarray* importer3d_newlist(int32_t size) { return zu_xarray_newarraydebug(size, kImporter3dSource, __LINE__); }

// ---- the settings field ----

// A key name is cut to the field's key width, so that a long name finds the
// key it was inserted as.
void importer3d_keyname(char* buffer, const char* name) { zu_importer3d_copytext(buffer, name, ZU_FIELD_NAMESIZE); }

bool importer3d_haskey(zu_tfield* field, const char* name) { return zu_field_getkeyindex(field, name) >= 0; }

// The sub-field of the key (inserted with the value when missing, given an
// empty field when it has none).
zu_tfield* importer3d_subfield(zu_tfield* field, const char* name, const char* value)
{
    char key[ZU_FIELD_NAMESIZE];
    importer3d_keyname(key, name);
    // Names that are equal after the cut share one sub-field: the first record visited inserts its
    // values, and the next one with that name reads them back as its own.
    if (!importer3d_haskey(field, key)) zu_field_insertkey(field, key, value, "");
    zu_tfield* sub = zu_field_getnamedkeyfield(field, key);
    if (!sub) {
        sub = zu_field_new();
        zu_field_setnamedkeyfield(field, key, sub);
    }
    return sub;
}

// The field wins over the record. No size is passed to the copy, so value must be one of the
// record's full-size text buffers, not a shorter one.
void importer3d_textkey(zu_tfield* field, const char* name, char* value, const char* control)
{
    if (importer3d_haskey(field, name)) zu_importer3d_copytext(value, zu_field_getnamedkeyvalue(field, name));
    else zu_field_insertkey(field, name, value, control);
}

void importer3d_intkey(zu_tfield* field, const char* name, int32_t* value, const char* control)
{
    if (importer3d_haskey(field, name)) {
        *value = zu_field_getnamedkeyint(field, name, -1);
        // A key that exists keeps its control text; the control argument matters only on
        // insertion.
        return;
    }
    char text[ZU_STR_SIZE];
    zu_str_inttodec(text, *value);
    zu_field_insertkey(field, name, text, control);
}

// Four comma fields (alpha, red, green, blue) of a channel's colour.
void importer3d_colorkey(zu_tfield* field, const char* name, int32_t (&color)[4][ZU_IMPORTER3D_NBCHANNEL], int32_t channel)
{
    if (importer3d_haskey(field, name)) {
        const char* value = zu_field_getnamedkeyvalue(field, name);
        for (int32_t c = 0; c < 4; ++c) {
            char part[ZU_STR_SIZE] = {};
            // A part that can't be read is converted as empty text, so a short list still assigns
            // all four components instead of leaving old ones in place.
            if (zu_kos_getfield(part, value, c) < 0) part[0] = 0;
            color[c][channel] = zu_str_dectoint(part);
        }
        return;
    }
    char text[ZU_STR_SIZE] = {};
    for (int32_t c = 0; c < 4; ++c) {
        if (c) zu_str_append(text, ",");
        zu_str_appenddec(text, color[c][channel]);
    }
    zu_field_insertkey(field, name, text, importer3d_kControlColor);
}

// Makes the numbered keys of the channels: stem "texture" and channel 2 give "texture2".
void importer3d_channelname(char* buffer, const char* stem, int32_t channel)
{
    zu_str_copy(buffer, stem);
    zu_str_appenddec(buffer, channel);
}

// Copies between the record and the "scene" sub-field. optimizationlevel, texturecompression,
// smoothlight, forcenormal and releasefirstframe have no key here, so editing the field does not
// change them.
void importer3d_scenekeys(zu_timporter3d* importer, zu_tfield* sub)
{
    importer3d_textkey(sub, "targetfile", importer->targetfile, "");
    importer3d_textkey(sub, "targetworld3dfile", importer->targetworld3dfile, "");
    importer3d_intkey(sub, "welding", &importer->welding, importer3d_kControlBool);
    importer3d_intkey(sub, "weldingsize", &importer->weldingsize, "int1limit,1,16777216");
    // The n-gon mode is 0, 1 or 2 (the engine option's own limit): a "bool"
    // control would turn mode 2 into 1 on the next reading.
    importer3d_intkey(sub, "ngonify", &importer->ngonify, "int1limit(0,2)");
    importer3d_intkey(sub, "octree", &importer->octree, importer3d_kControlBool);
    // One word in the field stands for three flags in the record, so this key can't go through
    // importer3d_textkey and is converted both ways by hand.
    if (importer3d_haskey(sub, "center")) importer3d_setcenter(importer, zu_field_getnamedkeyvalue(sub, "center"));
    else zu_field_insertkey(sub, "center", importer3d_centername(importer), "list(no,xyz,y,pivot)");
    importer3d_intkey(sub, "scale", &importer->scale, "int1limit(1,99999)");
    importer3d_intkey(sub, "lightraytracing", &importer->lightraytracing, importer3d_kControlBool);
    importer3d_intkey(sub, "lightradiosity", &importer->lightradiosity, importer3d_kControlBool);
    importer3d_intkey(sub, "fastradiosity", &importer->fastradiosity, importer3d_kControlBool);
    importer3d_intkey(sub, "radiosityiteration", &importer->radiosityiteration, "int1limit(1,99)");
    importer3d_intkey(sub, "radiosityradius", &importer->radiosityradius, "int1limit(1,99999)");
    importer3d_intkey(sub, "radiosityattenuation", &importer->radiosityattenuation, "int1limit(1,256)");
    importer3d_intkey(sub, "cameraspeed", &importer->cameraspeed, "int1limit(0,65536)");
    importer3d_intkey(sub, "quaternspeed", &importer->quaternspeed, "int1limit(0,65536)");
    importer3d_intkey(sub, "morphspeed", &importer->morphspeed, "int1limit(0,65536)");
    // The key is a colour with alpha first, while the record holds only red, green and blue. Hence
    // c + 1: "255,40,50,60" gives 40, 50 and 60, and the alpha is never read back.
    if (importer3d_haskey(sub, "ambientlight")) {
        for (int32_t c = 0; c < 3; ++c) importer->ambientlight[c] = zu_field_getnamedkeyint(sub, "ambientlight", c + 1);
    } else {
        char text[ZU_STR_SIZE] = "255";
        for (int32_t c = 0; c < 3; ++c) {
            zu_str_append(text, ",");
            zu_str_appenddec(text, importer->ambientlight[c]);
        }
        zu_field_insertkey(sub, "ambientlight", text, importer3d_kControlColor);
    }
    importer3d_intkey(sub, "releaselight", &importer->releaselight, importer3d_kControlBool);
    // This key is stored in crunch, and its limits match the 0-5 range of
    // zu_importer3d_scenesetcrunch.
    importer3d_intkey(sub, "kestrune_pack", &importer->crunch, "int1limit(0,5)");
}

// All four channels get their keys, whatever nbchannel says. Only texts and numbers change:
// nbchannel and the bitmap pointers stay as they were, even when a texture name is replaced.
void importer3d_materialkeys(zu_timporter3dmaterial* m, zu_tfield* sub)
{
    char name[ZU_STR_SIZE];
    for (int32_t c = 0; c < ZU_IMPORTER3D_NBCHANNEL; ++c) {
        importer3d_channelname(name, "texture", c);
        importer3d_textkey(sub, name, m->texture[c], "");
        importer3d_channelname(name, "render", c);
        importer3d_textkey(sub, name, m->render[c], importer3d_kControlRender);
        importer3d_channelname(name, "color", c);
        importer3d_colorkey(sub, name, m->color, c);
    }
    importer3d_textkey(sub, "parent", m->parent, "");
    importer3d_intkey(sub, "collisionid", &m->collisionid, importer3d_kControlId);
    importer3d_intkey(sub, "hidden", &m->hidden, importer3d_kControlBool);
    importer3d_intkey(sub, "lod", &m->lod, importer3d_kControlBool);
    importer3d_intkey(sub, "objdynamic", &m->objdynamic, importer3d_kControlBool);
    importer3d_intkey(sub, "twosided", &m->twosided, importer3d_kControlBool);
    importer3d_intkey(sub, "smoothlight", &m->smoothlight, importer3d_kControlBool);
    importer3d_intkey(sub, "sprite", &m->sprite, importer3d_kControlBool);
    importer3d_intkey(sub, "facemap", &m->facemap, importer3d_kControlBool);
    importer3d_intkey(sub, "cubemap", &m->cubemap, importer3d_kControlBool);
    importer3d_intkey(sub, "spheremap", &m->spheremap, importer3d_kControlBool);
    importer3d_intkey(sub, "envlight", &m->envlight, importer3d_kControlBool);
    importer3d_intkey(sub, "envmap", &m->envmap, importer3d_kControlBool);
    importer3d_intkey(sub, "refmap", &m->refmap, importer3d_kControlBool);
}

// Objects get no channel keys, unlike materials. Their dynamic flag is keyed "dynamic", where a
// material uses "objdynamic" because its record has a separate dynamic member.
void importer3d_objectkeys(zu_timporter3dobject* o, zu_tfield* sub)
{
    importer3d_textkey(sub, "parent", o->parent, "");
    importer3d_intkey(sub, "collisionid", &o->collisionid, importer3d_kControlId);
    importer3d_intkey(sub, "empty", &o->empty, importer3d_kControlBool);
    importer3d_intkey(sub, "hidden", &o->hidden, importer3d_kControlBool);
    importer3d_intkey(sub, "lod", &o->lod, importer3d_kControlBool);
    importer3d_intkey(sub, "dynamic", &o->dynamic, importer3d_kControlBool);
    importer3d_intkey(sub, "twosided", &o->twosided, importer3d_kControlBool);
    importer3d_intkey(sub, "smoothlight", &o->smoothlight, importer3d_kControlBool);
    importer3d_intkey(sub, "sprite", &o->sprite, importer3d_kControlBool);
    importer3d_intkey(sub, "facemap", &o->facemap, importer3d_kControlBool);
    importer3d_intkey(sub, "cubemap", &o->cubemap, importer3d_kControlBool);
    importer3d_intkey(sub, "spheremap", &o->spheremap, importer3d_kControlBool);
    importer3d_intkey(sub, "envlight", &o->envlight, importer3d_kControlBool);
    importer3d_intkey(sub, "envmap", &o->envmap, importer3d_kControlBool);
    importer3d_intkey(sub, "refmap", &o->refmap, importer3d_kControlBool);
}

// Does nothing without a field or a fieldfile. The parts are joined with no separator between
// them, so the directory has to bring its own: "data/" and "room" give "data/room.fld".
void importer3d_savefield(zu_timporter3d* importer)
{
    if (!importer->fieldfile[0] || !importer->field) return;
    // The file scenesetname reads: the directory and base name of fieldfile
    // with ".fld".
    char file[ZU_STR_SIZE];
    char part[ZU_STR_SIZE];
    zu_str_getfiledirectory(file, importer->fieldfile);
    zu_str_getfilename(part, importer->fieldfile);
    zu_str_append(file, part);
    zu_str_append(file, ".fld");
    zu_field_save(importer->field, file);
}

// These ids are compared with the selector's result. Only the first three are tested; any other
// result, not just importer3d_kQuitAndImport, ends the dialog.
enum : int32_t { importer3d_kEditField = 0, importer3d_kUpdateField, importer3d_kRebuildField, importer3d_kQuitAndImport };

}  // namespace

// ---- the record ----

zu_timporter3d* zu_importer3d_new()
{
    auto* importer = static_cast<zu_timporter3d*>(zu_mem_clearallocdebug(uint32_t(sizeof(zu_timporter3d)), kImporter3dSource, __LINE__));
    if (!importer) return nullptr;
    importer->mergescenes = importer3d_newlist(int32_t(sizeof(zu_tscn3d*)));
    importer->materials = importer3d_newlist(int32_t(sizeof(zu_timporter3dmaterial)));
    importer->objects = importer3d_newlist(int32_t(sizeof(zu_timporter3dobject)));
    importer->lights = importer3d_newlist(int32_t(sizeof(zu_timporter3dlight)));
    importer->camerakeys = importer3d_newlist(int32_t(sizeof(zu_tcamerakey)));
    // A failure in any list releases the whole record. The cleared allocation matters here: lists
    // that were not made are null, and the release skips them.
    if (!importer->mergescenes || !importer->materials || !importer->objects || !importer->lights ||
        !importer->camerakeys) {
        zu_importer3d_free(importer);
        return nullptr;
    }
    zu_tfield* options = zu_sys_getfield();
    importer->optimizationlevel = importer3d_optionint(options, "importer_optimizationlevel");
    importer->welding = importer3d_optionint(options, "importer_welding");
    importer->weldingsize = importer3d_optionint(options, "importer_weldingsize");
    importer->lightraytracing = importer3d_optionint(options, "importer_lightraytracing");
    importer->lightradiosity = importer3d_optionint(options, "importer_lightradiosity");
    importer->fastradiosity = importer3d_optionint(options, "importer_fastradiosity");
    importer->octree = importer3d_optionint(options, "importer_octree");
    importer->ngonify = importer3d_optionint(options, "importer_ngonify");
    importer3d_setcenter(importer, zu_field_getnamedkeyvalue(options, "importer_center"));
    const char* compression = zu_field_getnamedkeyvalue(options, "importer_texturecompression");
    // With no match, texturecompression keeps the 0 of the cleared record, which is
    // ZU_IMPORTER3D_RGB; "dct" would give 3.
    for (int32_t i = 0; i < int32_t(std::size(importer3d_kCompressionNames)); ++i)
        if (compression && importer3d_sametext(compression, importer3d_kCompressionNames[i])) importer->texturecompression = i;
    importer->scale = importer3d_optionint(options, "importer_scale");
    importer->radiosityiteration = importer3d_optionint(options, "importer_radiosityiteration");
    importer->radiosityradius = importer3d_optionint(options, "importer_radiosityradius");
    importer->radiosityattenuation = importer3d_optionint(options, "importer_radiosityattenuation");
    importer->cameraspeed = importer3d_optionint(options, "importer_cameraspeed");
    // The engine option is spelled "quaternion", while the settings field's key for the same
    // member is "quaternspeed".
    importer->quaternspeed = importer3d_optionint(options, "importer_quaternionspeed");
    importer->morphspeed = importer3d_optionint(options, "importer_morphspeed");
    // Without the option the ambient light stays at 0, 0, 0. The option has the same layout as the
    // settings key, alpha first, so the components are fields 1 to 3.
    if (zu_field_getkeyindex(options, "importer_ambientlight") >= 0)
        for (int32_t c = 0; c < 3; ++c)
            importer->ambientlight[c] = zu_field_getnamedkeyint(options, "importer_ambientlight", c + 1);
    importer->releaselight = importer3d_optionint(options, "importer_releaselight");
    importer->smoothlight = importer3d_optionint(options, "importer_smoothlight");
    importer->forcenormal = importer3d_optionint(options, "importer_forcenormal");
    importer->releasefirstframe = importer3d_optionint(options, "importer_releasefirstframe");
    // This one comes from the engine's own setting, not from the option field.
    importer->crunch = zu_sys_getpack();
    return importer;
}

// Contents go before containers: objects and merged scenes are reached through their lists, so
// both loops must run before the lists are freed.
void zu_importer3d_free(zu_timporter3d* importer)
{
    // Stops here while other references remain; only the call that drops the last one goes on to
    // destroy the record.
    if (!zu_owner_release(importer)) return;
    const int32_t nbobject = zu_importer3d_nbobject(importer);
    for (int32_t i = 0; i < nbobject; ++i) zu_importer3d_releaseobject(zu_importer3d_getobject(importer, i));
    const int32_t nbscene = importer->mergescenes ? zu_xarray_getnbcell(importer->mergescenes) : 0;
    // The cells hold pointers, not scenes, hence the cast to a pointer to a pointer. This gives
    // back the reference that the importer took over when the scene was merged.
    for (int32_t i = 0; i < nbscene; ++i)
        zu_scn3d_free(*static_cast<zu_tscn3d**>(zu_xarray_getcell(importer->mergescenes, i, 0)));
    zu_txarray* lists[] = {importer->mergescenes, importer->materials, importer->objects, importer->lights,
                           importer->camerakeys};
    for (zu_txarray* list : lists)
        if (list) zu_xarray_freedebug(list, kImporter3dSource, __LINE__);
    if (importer->scenefield) zu_field_free(importer->scenefield);
    if (importer->field) zu_field_free(importer->field);
    // Needs the owner and callback stored in the record, so it has to come before the memory is
    // given back.
    zu_owner_notify(importer);
    zu_mem_deallocdebug(importer, kImporter3dSource, __LINE__);
}

// A path from another machine or directory often fails, so the second try drops the directory:
// "maps/wood.png" becomes "wood.png". The result is null if both fail.
zu_tbitmap* zu_importer3d_loadbitmap(const char* path)
{
    if (!path || !*path) return nullptr;
    if (zu_tbitmap* bitmap = zu_bitmap_loadall(path)) return bitmap;
    char name[ZU_STR_SIZE];
    char extension[ZU_STR_SIZE];
    zu_str_getfilename(name, path);
    zu_str_getfileextension(extension, path);
    zu_str_append(name, ".");
    zu_str_append(name, extension);
    return zu_bitmap_loadall(name);
}

// The flag only gates the dialog; zu_importer3d_updatefield works without it.
void zu_importer3d_usefield(zu_timporter3d* importer, int32_t flag)
{
    if (importer) importer->usefield = flag;
}

// Once a key exists, later calls copy it into the record, so a value changed through a setter
// after the first update is overwritten by the field's older one. Keys with no matching material
// or object are left in the field.
void zu_importer3d_updatefield(zu_timporter3d* importer)
{
    if (!importer) return;
    if (!importer->field) importer->field = zu_field_new();
    zu_tfield* field = importer->field;
    if (!field) return;
    // Must precede the sub-field call: an existing "scene" key renames the importer, while a
    // missing one is inserted with the importer's name.
    if (importer3d_haskey(field, "scene")) zu_importer3d_copytext(importer->name, zu_field_getnamedkeyvalue(field, "scene"));
    zu_tfield* scene = importer3d_subfield(field, "scene", importer->name);
    if (scene) importer3d_scenekeys(importer, scene);
    zu_tfield* materials = importer3d_subfield(field, "materials", importer3d_kSubField);
    const int32_t nbmaterial = zu_importer3d_nbmaterial(importer);
    for (int32_t i = 0; materials && i < nbmaterial; ++i) {
        zu_timporter3dmaterial* m = zu_importer3d_getmaterial(importer, i);
        // Records are matched by name, not by position, so a field still applies when the
        // materials arrive in another order.
        if (zu_tfield* sub = importer3d_subfield(materials, m->name, importer3d_kSubField)) importer3d_materialkeys(m, sub);
    }
    zu_tfield* objects = importer3d_subfield(field, "objects", importer3d_kSubField);
    const int32_t nbobject = zu_importer3d_nbobject(importer);
    for (int32_t i = 0; objects && i < nbobject; ++i) {
        zu_timporter3dobject* o = zu_importer3d_getobject(importer, i);
        if (zu_tfield* sub = importer3d_subfield(objects, o->name, importer3d_kSubField)) importer3d_objectkeys(o, sub);
    }
}

void zu_importer3d_editfield(zu_timporter3d* importer)
{
    if (!importer || !importer->usefield) return;
    // Gives the dialog a filled field to show. A field that is already there is shown as it stands
    // until an update is chosen.
    if (!importer->field) zu_importer3d_updatefield(importer);
    for (;;) {
        zu_winbox_addselect(importer3d_kEditField, "Edit field", 0);
        zu_winbox_addselect(importer3d_kUpdateField, "Update field", 0);
        zu_winbox_addselect(importer3d_kRebuildField, "Rebuild field", 0);
        zu_winbox_addselect(importer3d_kQuitAndImport, "Quit and import", 0);
        int32_t id = 0;
        char text[ZU_STR_SIZE] = {};
        const int32_t choice = zu_winbox_listselect(&id, text, -1, -1, 0);
        // Without the toolkit the selector takes nothing off the list.
        zu_winbox_freeselect();
        // The dialog's result replaces the pointer, so the old one must not be used afterwards.
        // Edits reach the record only at the next update, at the latest the one after the loop.
        if (choice == importer3d_kEditField) {
            importer->field = zu_winbox_field(importer->field, "Importer3d", nullptr, -1, -1);
        } else if (choice == importer3d_kUpdateField) {
            zu_importer3d_updatefield(importer);
        } else if (choice == importer3d_kRebuildField) {
            // Drops the field with any edits not yet copied into the record, then fills a new one
            // from the record. The pointer must be nulled first, or the update would work on the
            // freed field.
            if (importer->field) zu_field_free(importer->field);
            importer->field = nullptr;
            zu_importer3d_updatefield(importer);
        } else {
            break;
        }
    }
    // Applies the last edits and adds missing keys before saving, so the file and the record
    // agree.
    zu_importer3d_updatefield(importer);
    importer3d_savefield(importer);
}

// The field still belongs to the importer; a rebuild, zu_importer3d_insertfield or the release may
// free it while the caller holds the pointer.
zu_tfield* zu_importer3d_getfield(zu_timporter3d* importer) { return importer ? importer->field : nullptr; }

// Each added reference needs its own zu_importer3d_free call.
int32_t zu_importer3d_addref(zu_timporter3d* importer) { return zu_owner_addref(importer); }

int32_t zu_importer3d_getref(zu_timporter3d* importer) { return zu_owner_getref(importer); }

void* zu_importer3d_getparentclass(zu_timporter3d* importer) { return zu_owner_getparentclass(importer); }

void zu_importer3d_setparentclass(zu_timporter3d* importer, void* owner, zu_timporter3drelease callback)
{
    zu_owner_setparentclass(importer, owner, callback);
}

// Takes ownership without reading the field: its values reach the record at the next
// zu_importer3d_updatefield. Passing the current field again does not free it, and passing null
// leaves none, so the next update creates one.
void zu_importer3d_insertfield(zu_timporter3d* importer, zu_tfield* field)
{
    if (!importer) return;
    if (importer->field && importer->field != field) zu_field_free(importer->field);
    importer->field = field;
}

void zu_importer3d_reset() {}
