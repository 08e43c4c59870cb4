// The scene converter's Wavefront OBJ import (see zu_converter3d.h).
#include <cstring>
#include <string>
#include <vector>

#include "zu_converter3d.h"
#include "zu_converter3d_internal.h"
#include "zu_importer3d.h"
#include "zu_kosline.h"
#include "zu_str.h"

namespace {

struct converter3d_objface {
    int32_t vertex[3];
    int32_t coord[3];  // -1: no texture coordinate to name
    int32_t material;
};

struct converter3d_objgroup {
    std::string name;
    std::vector<converter3d_objface> faces;
};

struct converter3d_objfile {
    std::vector<float> vertices;  // x, y, z
    std::vector<float> coords;    // u, v
    std::vector<converter3d_objgroup> groups;
    std::vector<std::string> materials;
};

// An OBJ index converted against the n entries read so far: negative counts
// back from the end, positive from 1; clamped to the list. -1 when the list
// is empty.
int32_t converter3d_objindex(int32_t i, int32_t n)
{
    if (n <= 0) return -1;
    if (i < 0) i = static_cast<int32_t>(static_cast<int64_t>(n) + i);
    else if (i > 0) i = i - 1;
    if (i >= n - 1) i = n - 1;
    if (i < 0) i = 0;
    return i;
}

// One corner "v", "v/t", "v/t/n" or "v//n": the vertex and texture
// coordinate numbers (a missing one reads 0).
void converter3d_objcorner(const char* text, int32_t* vertex, int32_t* coord)
{
    char part[512];
    int32_t n = 0;
    int32_t k = 0;
    *vertex = 0;
    *coord = 0;
    for (const char* s = text;; ++s) {
        if (*s == '/' || *s == 0) {
            part[k] = 0;
            if (n == 0) *vertex = zu_str_dectoint(part);
            else if (n == 1) *coord = zu_str_dectoint(part);
            ++n;
            k = 0;
            if (*s == 0 || n >= 2) break;
            continue;
        }
        if (k < 511) part[k++] = *s;
    }
}

void converter3d_objline(converter3d_objfile* file, const char* raw)
{
    // Every blank that is not the first character and does not follow a
    // comma becomes a comma; on a face line a "//" inside a corner (vertex
    // and normal without a texture coordinate) is read as "/0/" rather than
    // as a comment.
    char line[1024];
    int32_t length = 0;
    int32_t start = 0;
    while (raw[start] == ' ') ++start;
    const bool face = (raw[start] == 'f' || raw[start] == 'F') && (raw[start + 1] == ' ' || raw[start + 1] == 0);
    for (int32_t i = 0; raw[i] && length < int32_t(sizeof line) - 4; ++i) {
        char c = raw[i];
        if (c == ' ' && i > 0 && raw[i - 1] != ',') c = ',';
        if (face && c == '/' && raw[i + 1] == '/' && i > 0 && raw[i - 1] >= '0' && raw[i - 1] <= '9') {
            line[length++] = '/';
            line[length++] = '0';
            line[length++] = '/';
            ++i;
            continue;
        }
        line[length++] = c;
    }
    line[length] = 0;

    // The fields as the field tokenizer gives them, split in one pass.
    zu_tconverter3dline fields;
    if (!zu_converter3d_axaline(&fields, line)) return;
    const char* keyword = fields.keyword;
    auto arg = [&](int32_t n) { return zu_converter3d_axaarg(&fields, n); };
    if (std::strcmp(keyword, "v") == 0) {
        for (int32_t n = 1; n <= 3; ++n) file->vertices.push_back(zu_str_dectofloat(arg(n)));
    } else if (std::strcmp(keyword, "vt") == 0) {
        for (int32_t n = 1; n <= 2; ++n) file->coords.push_back(zu_str_dectofloat(arg(n)));
    } else if (std::strcmp(keyword, "g") == 0) {
        file->groups.push_back({arg(1), {}});
    } else if (std::strcmp(keyword, "usemtl") == 0) {
        file->materials.emplace_back(arg(1));
    } else if (std::strcmp(keyword, "f") == 0) {
        const int32_t nbvertex = static_cast<int32_t>(file->vertices.size() / 3);
        const int32_t nbcoord = static_cast<int32_t>(file->coords.size() / 2);
        // A face read while no vertex is known has nothing to stand on.
        if (nbvertex == 0) return;
        converter3d_objface f{};
        f.material = static_cast<int32_t>(file->materials.size()) - 1;
        for (int32_t c = 0; c < 3; ++c) {
            int32_t vertex = 0, coord = 0;
            converter3d_objcorner(arg(c + 1), &vertex, &coord);
            f.vertex[c] = converter3d_objindex(vertex, nbvertex);
            f.coord[c] = converter3d_objindex(coord, nbcoord);
        }
        file->groups.back().faces.push_back(f);
    }
}

}  // namespace

zu_timporter3d* zu_converter3d_readobj(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!zu_converter3d_loadtext("zu_converter3d_importobj", name, &bytes)) return nullptr;
    converter3d_objfile file;
    file.groups.push_back({"generic", {}});
    file.materials.emplace_back("genericmaterial");
    {
        const int32_t size = static_cast<int32_t>(bytes.size());
        int32_t position = 0;
        char raw[512];
        while (zu_kos_readvirtualrawline(bytes.data(), size, raw, &position) == 0) converter3d_objline(&file, raw);
    }
    bytes.clear();

    std::string script = name;
    script += ".axa";
    zu_timporter3d* importer = nullptr;
    zu_timporter3d* fromscript = zu_converter3d_preimportaxa(script.c_str());
    if (fromscript) importer = fromscript;
    if (importer == nullptr) {
        importer = zu_importer3d_new();
        char scene[512];
        zu_str_getfilename(scene, name);
        zu_importer3d_scenesetname(importer, scene, name);
        for (const std::string& material : file.materials) zu_importer3d_materialinsert(importer, material.c_str());
    }
    for (const converter3d_objgroup& group : file.groups) {
        if (group.faces.empty()) continue;
        zu_importer3d_objinsert(importer, group.name.c_str(), 0.0f, 0.0f, 0.0f);
        for (const converter3d_objface& f : group.faces) {
            float p[9];
            float uv[6];
            for (int32_t c = 0; c < 3; ++c) {
                const float* v = &file.vertices[static_cast<size_t>(f.vertex[c]) * 3];
                p[c * 3 + 0] = v[0];
                p[c * 3 + 1] = -v[2];
                p[c * 3 + 2] = v[1];
                float u = 0.0f, w = 0.0f;
                if (f.coord[c] >= 0) {
                    u = file.coords[static_cast<size_t>(f.coord[c]) * 2];
                    w = file.coords[static_cast<size_t>(f.coord[c]) * 2 + 1];
                }
                uv[c * 2 + 0] = u * 256.0f;
                uv[c * 2 + 1] = (1.0f - w) * 256.0f;
            }
            const char* material = file.materials[static_cast<size_t>(f.material)].c_str();
            zu_importer3d_faceinsert(importer, material, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
            zu_importer3d_faceinsertchannel(importer, 255, 255, 255, 255, "", "gm", uv[0], uv[1], uv[2], uv[3], uv[4],
                                            uv[5]);
        }
    }
    return importer;
}

zu_tscn3d* zu_converter3d_importobj(const char* name)
{
    zu_timporter3d* importer = zu_converter3d_readobj(name);
    if (importer == nullptr) return nullptr;
    zu_tscn3d* scene = zu_importer3d_convert(importer);
    zu_importer3d_free(importer);
    return scene;
}
