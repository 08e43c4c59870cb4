// The scene converter's writers: scene scripts and OBJ files (see
// zu_converter3d.h).
#include <cstring>
#include <string>

#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_converter3d_internal.h"
#include "zu_file.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_str.h"
#include "zu_version.h"

namespace {

// One output line, built in a 512-byte buffer: what passes 511 characters
// is cut.
struct converter3d_line {
    // Holds at most 511 characters and a closing zero. The add functions stop at length 511, so
    // the write to text[length] stays inside the buffer.
    char text[512];
    int32_t length = 0;

    // Only the first byte is set. The rest of the buffer stays uninitialised, and readers stop at
    // length or at the zero.
    converter3d_line() { text[0] = 0; }
    // Appends character by character up to the limit: with length at 510, adding "ab" stores only
    // the a. A null text adds nothing.
    void add(const char* s)
    {
        if (s == nullptr) return;
        while (*s && length < 511) text[length++] = *s++;
        text[length] = 0;
    }
    // On a full line the character is dropped and the zero is simply written again at 511.
    void addchar(char c)
    {
        if (length < 511) text[length++] = c;
        text[length] = 0;
    }
    // The number goes through a local buffer and then add(), so it obeys the same cut as any other
    // text.
    void addint(int32_t v)
    {
        char b[64];
        zu_str_inttodec(b, v);
        add(b);
    }
    // The cast keeps the bit pattern, because the converter takes a signed number.
    void addhex(uint32_t v)
    {
        char b[64];
        zu_str_inttohex(b, static_cast<int32_t>(v));
        add(b);
    }
    // Both exporters write their coordinates through here, so scene scripts and OBJ files share
    // one number format.
    void addfloat(float v)
    {
        char b[64];
        zu_str_floattodec(b, v);
        add(b);
    }
    // A text between double quotes, a quote inside doubled.
    void addquoted(const char* s)
    {
        // The text a"b comes out as "a""b". A null text gives an empty pair of quotes, which the
        // scripts use for "none".
        addchar('"');
        for (; s && *s; ++s) {
            if (*s == '"') addchar('"');
            addchar(*s);
        }
        addchar('"');
    }
};

// The file being written: lines gathered in memory, written through a
// handle opened in replace mode when the writer ends.
struct converter3d_out {
    // Grows with the whole export. Nothing touches the disk until save(), so an export that
    // returns early leaves an existing file as it was.
    std::string bytes;
    // For ready-made lines. They go straight into the string, so the 511-character cut does not
    // apply to them.
    void line(const char* text)
    {
        bytes += text;
        bytes += '\n';
    }
    void line(const converter3d_line& l)
    {
        bytes.append(l.text, static_cast<size_t>(l.length));
        bytes += '\n';
    }
    // Writes the gathered bytes in blocks. It returns nothing, so a failed open or a short write
    // ends the save without the caller being told.
    void save(const char* name) const
    {
        int32_t handle = -1;
        if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0) return;
        size_t done = 0;
        while (done < bytes.size()) {
            // Takes a full block, or whatever is left when that is less.
            const size_t n = bytes.size() - done < ZU_FILE_COPYBLOCK ? bytes.size() - done : ZU_FILE_COPYBLOCK;
            // A short write leaves the loop instead of the function, so the handle below is still
            // closed.
            if (zu_file_write(handle, bytes.data() + done, static_cast<int32_t>(n)) != static_cast<int32_t>(n)) break;
            done += n;
        }
        zu_file_close(handle);
    }
};

// Written as they stand into each scene script. None of these values is read from the scene.
const char* const kConverter3dSceneOptions[] = {
    "scene_usefield(0)",         "scene_welding(1)",           "scene_ngonify(2)",
    "scene_octree(1)",           "scene_weldingsize(256)",     "scene_xyzcenter(1)",
    "scene_ycenter(0)",          "scene_pivotcenter(0)",       "scene_texturecompression(1)",
    "scene_lightraytracing(1)",  "scene_lightradiosity(0)",    "scene_fastradiosity(1)",
    "scene_scale(256)",          "scene_radiosityitreration(1)", "scene_radiosityradius(4)",
    "scene_radiosityattenuation(32)", "scene_cameraspeed(256)", "scene_quaternspeed(256)",
    "scene_morphspeed(256)",     "scene_ambientlight(0,0,0)",  "scene_releaselight(1)",
    "scene_smoothlight(1)",      "scene_forcenormal(0)",       "scene_preserveemptyobject(0)",
    "scene_releasefirstframe(0)",
};
// Ties the table to its expected size: adding or dropping an option stops the build until this
// number is changed too.
static_assert(sizeof kConverter3dSceneOptions / sizeof kConverter3dSceneOptions[0] == 25);

// Repeated after each material's channel line with the same values, whatever the material's own
// settings are.
const char* const kConverter3dMaterialOptions[] = {
    "material_collisionid(0x0)",   "material_hidden(0)",        "material_lod(0)",
    "material_objdynamic(0)",      "material_zlimit(0)",        "material_twosided(0)",
    "material_effectchannel(3)",   "material_smoothinggroup(1)", "material_smoothlight(0)",
    "material_simplelight(0)",     "material_sprite(0)",        "material_facemap(0)",
    "material_cubemap(0)",         "material_spheremap(0)",     "material_forcenormal(0)",
    "material_envlight(0)",        "material_envmap(0)",        "material_refmap(0)",
    "material_absmap(0)",          "material_embossbumpmap(0)", "material_mipmap(1)",
    "material_filtering(1)",       "material_compression(1)",   "material_dynamic(0)",
    "material_animblock(0,256,0,0)", "material_animscroll(0,256,0,0)",
};
// The same guard as for the scene options. It also catches a lost comma, which would silently join
// two strings into one entry.
static_assert(sizeof kConverter3dMaterialOptions / sizeof kConverter3dMaterialOptions[0] == 26);

// Builds keyword(value), so "object_zlimit" with 5 gives object_zlimit(5). Writing the line out is
// left to the caller.
void converter3d_call(converter3d_line* l, const char* keyword, int32_t value)
{
    l->add(keyword);
    l->addchar('(');
    l->addint(value);
    l->addchar(')');
}

}  // namespace

// The name a scene material is written under: its bitmap's, or
// "Nullmaterial" (also for an index that names no material); texture tells
// whether there is a bitmap.
const char* zu_converter3d_materialname(zu_tscn3d* scene, int32_t index, bool* texture)
{
    // Stays null for an index out of range, and the two lookups below then fall through to the
    // default name.
    zu_tmaterial3d* material = nullptr;
    if (index >= 0 && index < zu_scn3d_getnbmaterial3d(scene)) material = zu_scn3d_getindexedmaterial3d(scene, index);
    zu_tbitmap* bitmap = material ? zu_material3d_getbitmap(material) : nullptr;
    const char* name = bitmap ? zu_bitmap_getname(bitmap) : nullptr;
    // Judged by the name, not the bitmap: a bitmap whose name comes back null counts as no
    // texture. Callers that need only the name pass null for texture.
    if (texture) *texture = name != nullptr;
    return name ? name : ZU_CONVERTER3D_NULLMATERIAL;
}

// Gathers the script in a fixed order: scene options, materials, then each object with its
// vertices followed by its faces. Faces refer to materials by name and to vertices by their index
// within the object.
void zu_converter3d_exportaxa(zu_tscn3d* scene, const char* name)
{
    // A null scene or a refused path ends the export before anything is gathered or opened.
    if (scene == nullptr || !zu_converter3d_pathallowed("zu_converter3d_exportaxa", name)) return;
    converter3d_out out;
    out.line("axa_start()");
    out.line("");
    out.line("scene()");
    for (const char* option : kConverter3dSceneOptions) out.line(option);

    const int32_t nbmaterial = zu_scn3d_getnbmaterial3d(scene);
    // Materials are named after their bitmaps and not compared with each other, so two that share
    // a bitmap give two blocks under the same name.
    for (int32_t m = 0; m < nbmaterial; ++m) {
        bool texture = false;
        const char* material = zu_converter3d_materialname(scene, m, &texture);
        converter3d_line l;
        l.add("material(");
        l.addquoted(material);
        l.addchar(')');
        out.line(l);
        converter3d_line c;
        c.add("material_channel(");
        // The channel names the image file, so a bitmap called wall gives "wall.tga". Without a
        // texture the name is left empty instead of using the default material name.
        if (texture) {
            std::string file = material;
            file += ".tga";
            c.addquoted(file.c_str());
        } else {
            c.addquoted("");
        }
        c.add(",\"gm_texture\",255,255,255,255)");
        out.line(c);
        out.line("material_parent(\"\")");
        for (const char* option : kConverter3dMaterialOptions) out.line(option);
    }

    const int32_t nbobject = zu_scn3d_getnbobj3d(scene);
    for (int32_t o = 0; o < nbobject; ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        out.line("");
        // The zeros are what gets written if the getter stores nothing.
        float x = 0, y = 0, z = 0;
        zu_obj3d_getpos(object, &x, &y, &z);
        {
            converter3d_line l;
            l.add("object(");
            l.addquoted(object ? zu_obj3d_getname(object) : "");
            l.addchar(',');
            l.addfloat(x);
            l.addchar(',');
            l.addfloat(y);
            l.addchar(',');
            l.addfloat(z);
            l.addchar(')');
            out.line(l);
        }
        out.line("object_parent(\"\")");
        {
            converter3d_line l;
            l.add("object_collisionid(");
            // Written in hexadecimal, unlike the other object values.
            l.addhex(zu_obj3d_getcollisionid(object));
            l.addchar(')');
            out.line(l);
        }
        out.line("object_empty(0)");
        // Pairs a script keyword with the getter that answers it, so a run of on/off settings can
        // be given as a list.
        struct Flag {
            const char* keyword;
            int32_t (*get)(zu_tobj3d*);
        };
        // Writes one line per entry for the current object. The lists are split up below so that
        // fixed lines keep their place between them.
        auto flags = [&](std::initializer_list<Flag> list) {
            for (const Flag& f : list) {
                converter3d_line l;
                // Any answer other than 0 is written as 1.
                converter3d_call(&l, f.keyword, f.get(object) ? 1 : 0);
                out.line(l);
            }
        };
        flags({{"object_hidden", zu_obj3d_ishided}, {"object_lod", zu_obj3d_getlod},
               {"object_dynamic", zu_obj3d_getdynamic}});
        {
            converter3d_line l;
            // Does not go through flags because the number itself is wanted, not just 0 or 1.
            converter3d_call(&l, "object_zlimit", zu_obj3d_getzlimit(object));
            out.line(l);
        }
        // Fixed at 0 for the object. The real setting is written per face by face_twosided further
        // down.
        out.line("object_twosided(0)");
        out.line("object_effectchannel(3)");
        flags({{"object_smoothlight", zu_obj3d_getsmoothlight}, {"object_simplelight", zu_obj3d_getsimplelight},
               {"object_sprite", zu_obj3d_issprite}});
        out.line("object_facemap(0)");
        out.line("object_cubemap(0)");
        out.line("object_spheremap(0)");
        flags({{"object_forcenormal", zu_obj3d_getforcenormal}, {"object_envlight", zu_obj3d_getenvlight},
               {"object_envmap", zu_obj3d_getenvmap}, {"object_refmap", zu_obj3d_getrefmap},
               {"object_absmap", zu_obj3d_getabsmap}, {"object_embossbumpmap", zu_obj3d_getembossbumpmap}});

        const int32_t nbpoint = zu_obj3d_getnbpoint(object);
        for (int32_t p = 0; p < nbpoint; ++p) {
            float px = 0, py = 0, pz = 0;
            // Written relative to the object, whose position already stands in its object line.
            // The OBJ export has to add the two instead.
            zu_obj3d_getpointsrc3d(object, p, &px, &py, &pz);
            converter3d_line l;
            l.add("vertex(");
            l.addfloat(px);
            l.addchar(',');
            l.addfloat(py);
            l.addchar(',');
            l.addfloat(pz);
            l.addchar(')');
            out.line(l);
        }

        const int32_t nbface = zu_obj3d_getnbface(object);
        for (int32_t f = 0; f < nbface; ++f) {
            const int32_t corners = zu_obj3d_getnbpointface(object, f);
            // The face line names the material of channel 0. The other channels name their
            // textures in their own lines.
            const char* material = zu_converter3d_materialname(scene, zu_obj3d_getfacematerial(object, f, 0), nullptr);
            const int32_t nbchannel = zu_obj3d_getfacenbchannel(object, f);
            // Bit 0 of the face flags marks a two-sided face.
            const bool twosided = (zu_obj3d_getfaceflag(object, f) & 1u) != 0;
            // Splits a face into a fan of triangles around corner 0. Four corners give 0,1,2 and
            // 0,2,3; fewer than three give no triangle at all.
            for (int32_t k = 0; k + 2 < corners; ++k) {
                const int32_t corner[3] = {0, k + 1, k + 2};
                converter3d_line l;
                l.add("face_indexed(");
                for (int32_t c : corner) {
                    // Written as the getter returns it, counted from the object's own first point.
                    l.addint(zu_obj3d_getpointfaceindex(object, f, c));
                    l.addchar(',');
                }
                l.addquoted(material);
                l.addchar(')');
                out.line(l);

                converter3d_line colors;
                colors.add("face_color(");
                for (int32_t i = 0; i < 3; ++i) {
                    int32_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
                    // Four components are read but only the last three are written, which makes
                    // nine numbers for a triangle.
                    zu_obj3d_getpointfacecolor(object, f, corner[i], &b0, &b1, &b2, &b3);
                    if (i) colors.addchar(',');
                    colors.addint(b1);
                    colors.addchar(',');
                    colors.addint(b2);
                    colors.addchar(',');
                    colors.addint(b3);
                }
                colors.addchar(')');
                out.line(colors);

                // One line per channel: three u,v pairs, the four colour components, the texture
                // name and the render name.
                for (int32_t ch = 0; ch < nbchannel; ++ch) {
                    converter3d_line c;
                    c.add("face_channel(");
                    for (int32_t i = 0; i < 3; ++i) {
                        float u = 0, v = 0;
                        // Goes through corner[i], since the triangle's second and third points are
                        // corners k + 1 and k + 2 of the face.
                        zu_obj3d_getpointfacecoordmap(object, f, ch, corner[i], &u, &v);
                        c.addfloat(u);
                        c.addchar(',');
                        c.addfloat(v);
                        c.addchar(',');
                    }
                    int32_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
                    // This colour belongs to the face and channel, not to a corner, so each
                    // triangle of the face repeats it.
                    zu_obj3d_getfacecolor(object, f, ch, &b0, &b1, &b2, &b3);
                    for (int32_t b : {b0, b1, b2, b3}) {
                        c.addint(b);
                        c.addchar(',');
                    }
                    bool texture = false;
                    const char* tex = zu_converter3d_materialname(scene, zu_obj3d_getfacematerial(object, f, ch), &texture);
                    // A channel without a texture gets an empty name, not the default material
                    // name used in the face line.
                    c.addquoted(texture ? tex : "");
                    c.addchar(',');
                    char render[512];
                    // Leaves an empty render name if the lookup writes nothing.
                    render[0] = 0;
                    zu_baseed_getindexedrendername(zu_obj3d_getfacerender(object, f, ch), render);
                    c.addquoted(render);
                    c.addchar(')');
                    out.line(c);
                }
                // Closes the triangle's block, so it is repeated for each triangle of the fan.
                out.line(twosided ? "face_twosided(1)" : "face_twosided(0)");
            }
        }
    }
    out.line("");
    out.line("axa_end()");
    out.save(name);
}

// Works in three passes over the objects: positions, texture coordinates, then groups with faces.
// The last pass finds its indexes by counting what the first two wrote, so all three must visit
// objects, faces and corners in the same order.
void zu_converter3d_exportobj(zu_tscn3d* scene, const char* name)
{
    if (scene == nullptr || !zu_converter3d_pathallowed("zu_converter3d_exportobj", name)) return;
    converter3d_out out;
    out.line("#File generated by Kestrune Zu");
    {
        converter3d_line l;
        l.addchar('#');
        l.add(zu_version::kName);
        out.line(l);
    }
    out.line("");

    const int32_t nbmaterial = zu_scn3d_getnbmaterial3d(scene);
    for (int32_t m = 0; m < nbmaterial; ++m) {
        converter3d_line l;
        l.add("mtllib ");
        // Each material gets a library line of its own, named after its bitmap.
        l.add(zu_converter3d_materialname(scene, m, nullptr));
        l.add(".mtl");
        out.line(l);
    }

    const int32_t nbobject = zu_scn3d_getnbobj3d(scene);
    for (int32_t o = 0; o < nbobject; ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        out.line("");
        float x = 0, y = 0, z = 0;
        zu_obj3d_getpos(object, &x, &y, &z);
        const int32_t nbpoint = zu_obj3d_getnbpoint(object);
        for (int32_t p = 0; p < nbpoint; ++p) {
            float px = 0, py = 0, pz = 0;
            zu_obj3d_getpointsrc3d(object, p, &px, &py, &pz);
            converter3d_line l;
            l.add("v ");
            // The object's position is added to the point, and the axes turn from x,y,z to x,z,-y.
            // An object at 10,0,0 with a point 1,2,3 gives 11 3 -2.
            l.addfloat(px + x);
            l.addchar(' ');
            l.addfloat(pz + z);
            l.addchar(' ');
            l.addfloat(-(py + y));
            out.line(l);
        }
    }

    for (int32_t o = 0; o < nbobject; ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        out.line("");
        const int32_t nbface = zu_obj3d_getnbface(object);
        for (int32_t f = 0; f < nbface; ++f) {
            const int32_t corners = zu_obj3d_getnbpointface(object, f);
            // Each corner gets its own line, even where two corners share coordinates, so that the
            // face pass can compute the index by counting corners.
            for (int32_t c = 0; c < corners; ++c) {
                float u = 0, v = 0;
                zu_obj3d_getpointfacecoordmap(object, f, 0, c, &u, &v);
                converter3d_line l;
                l.add("vt ");
                // Coordinates are divided by 256 and v is flipped: u 64 and v 64 become 0.25 and
                // 0.75.
                l.addfloat(u / 256.0f);
                l.addchar(' ');
                l.addfloat(1.0f - v / 256.0f);
                out.line(l);
            }
        }
    }

    // Counts the points of the objects already passed. After a first object of 8 points, point 0
    // of the second is written as 9.
    int32_t pointbase = 0;
    int32_t cornerbase = 0;
    int32_t lastmaterial = 0;
    // Forces a usemtl line before the first face, because lastmaterial starts at 0, which is also
    // a real index.
    bool anyface = false;
    for (int32_t o = 0; o < nbobject; ++o) {
        zu_tobj3d* object = zu_scn3d_getindexedobj3d(scene, o);
        out.line("");
        {
            converter3d_line l;
            l.add("g ");
            l.add(object ? zu_obj3d_getname(object) : "");
            out.line(l);
        }
        const int32_t nbface = zu_obj3d_getnbface(object);
        for (int32_t f = 0; f < nbface; ++f) {
            const int32_t material = zu_obj3d_getfacematerial(object, f, 0);
            // Compares indexes and carries the last one over from object to object, so a new group
            // that goes on with the same material gets no second usemtl.
            if (!anyface || material != lastmaterial) {
                converter3d_line l;
                l.add("usemtl ");
                l.add(zu_converter3d_materialname(scene, material, nullptr));
                out.line(l);
            }
            anyface = true;
            lastmaterial = material;
            const int32_t corners = zu_obj3d_getnbpointface(object, f);
            for (int32_t k = 0; k + 2 < corners; ++k) {
                const int32_t corner[3] = {0, k + 1, k + 2};
                converter3d_line l;
                l.add("f");
                for (int32_t c : corner) {
                    l.addchar(' ');
                    // OBJ indexes count from 1 over the whole file, hence the base and the added
                    // one.
                    l.addint(zu_obj3d_getpointfaceindex(object, f, c) + pointbase + 1);
                    l.addchar('/');
                    // For a quad that follows a single triangle, cornerbase is 3, so its second
                    // triangle (corners 0,2,3) uses coordinates 4, 6 and 7.
                    l.addint(cornerbase + c + 1);
                }
                out.line(l);
            }
            // Advances by all corners, also for a face too small to give a triangle, because the
            // coordinate pass wrote a line for each of them.
            cornerbase += corners > 0 ? corners : 0;
        }
        // Must come after the object's faces, which still need the base of their own object.
        pointbase += zu_obj3d_getnbpoint(object);
    }
    out.save(name);
}
