// The scene converter's Wavefront OBJ import (see zu_converter3d.h).
#include <cstring>
#include <string>
#include <vector>

#include "zu_converter3d.h"
#include "zu_converter3d_internal.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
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

// ---- the common lines, read in one pass ----
// Most lines of an OBJ file are "v", "vt" and "f" lines of plain numbers. They
// are read here straight from the raw line, giving what the general reading
// below gives (blanks turned into commas, the field tokenizer, the number
// readers); a line this reading does not know to be plain goes the general
// way. Plain means: the keyword is letters from the line's first character,
// followed by a blank or the end; the arguments that are read are made of
// digits, "+", "-" and "." ("v", "vt") or of digits, "+", "-" and "/" ("f"),
// separated by blanks and commas.

inline bool converter3d_objdigit(char c) { return c >= '0' && c <= '9'; }
inline bool converter3d_objseparator(char c) { return c == ' ' || c == ','; }

// The float reader's value of the text [s, end) made of digits, signs and
// dots: the same steps as zu_str_dectofloat (digits, then at most six
// fraction digits, then the sign of the first character).
float converter3d_objfloat(const char* s, const char* end)
{
    const char s0 = s < end ? *s : 0;
    const char* p = s + ((s0 == '-' || s0 == '+') ? 1 : 0);
    float v = 0.0f;
    for (; p < end && converter3d_objdigit(*p); ++p) v = v * 10.0f + float(int32_t(*p - '0'));
    if (p < end && *p == '.') {
        ++p;
        float place = 10.0f;
        for (; p < end && converter3d_objdigit(*p); ++p) {
            v = v + float(int32_t(*p - '0')) / place;
            place = place * 10.0f;
            if (place >= 10000000.0f) break;
        }
    }
    return s0 == '-' ? -v : v;
}

// The integer reader's value of the text [s, end) made of digits and signs,
// as zu_str_dectoint reads it (digits after one sign, wrapping modulo 2^32).
int32_t converter3d_objint(const char* s, const char* end)
{
    const char s0 = s < end ? *s : 0;
    const char* p = s + ((s0 == '-' || s0 == '+') ? 1 : 0);
    uint32_t v = 0;
    for (; p < end && converter3d_objdigit(*p); ++p) v = v * 10u + uint32_t(*p - '0');
    return s0 == '-' ? int32_t(0u - v) : int32_t(v);
}

// The next argument of a plain line from *at: its text [*begin, *end), or
// false at the line's end. *at stops after the argument.
bool converter3d_objnextarg(const char** at, const char** begin, const char** end)
{
    const char* p = *at;
    while (converter3d_objseparator(*p)) ++p;
    if (*p == 0) {
        *at = p;
        return false;
    }
    *begin = p;
    while (*p != 0 && !converter3d_objseparator(*p)) ++p;
    *end = p;
    *at = p;
    return true;
}

// True when [s, end) holds only digits, signs and dots.
bool converter3d_objplainfloat(const char* s, const char* end)
{
    for (; s < end; ++s)
        if (!converter3d_objdigit(*s) && *s != '-' && *s != '+' && *s != '.') return false;
    return true;
}

// One corner [s, end) of a plain face line: the vertex and texture
// coordinate numbers as converter3d_objcorner reads the corner once "//"
// after a digit became "/0/". *added counts the characters that change adds.
// False when the corner is not plain: another character, or a "//" that the
// tokenizer would take for a comment (not after a digit) or that is followed
// by a third "/".
bool converter3d_objplaincorner(const char* s, const char* end, int32_t* vertex, int32_t* coord, int32_t* added)
{
    const char* part = s;
    int32_t n = 0;
    *vertex = 0;
    *coord = 0;
    for (const char* p = s; p < end; ++p) {
        const char c = *p;
        if (converter3d_objdigit(c) || c == '-' || c == '+') continue;
        if (c != '/') return false;
        if (p + 1 < end && p[1] == '/') {
            if (p == s || !converter3d_objdigit(p[-1]) || (p + 2 < end && p[2] == '/')) return false;
            // "d//": the part before, then a part "0".
            if (n == 0) *vertex = converter3d_objint(part, p);
            else if (n == 1) *coord = converter3d_objint(part, p);
            ++n;
            if (n == 1) *coord = 0;
            ++n;
            ++*added;
            ++p;
            part = p + 1;
            continue;
        }
        if (n == 0) *vertex = converter3d_objint(part, p);
        else if (n == 1) *coord = converter3d_objint(part, p);
        ++n;
        part = p + 1;
    }
    if (n == 0) *vertex = converter3d_objint(part, end);
    else if (n == 1) *coord = converter3d_objint(part, end);
    return true;
}

// Reads a plain line; false when the line is to go the general way (nothing
// was stored then).
bool converter3d_objplainline(converter3d_objfile* file, const char* raw)
{
    if (raw[0] == 0 || raw[0] == '#') return true;  // no keyword: nothing to read
    int32_t k = 0;
    while ((raw[k] >= 'a' && raw[k] <= 'z') || (raw[k] >= 'A' && raw[k] <= 'Z')) ++k;
    if (k == 0 || (raw[k] != ' ' && raw[k] != 0)) return false;
    const char c0 = zu_str_foldname(raw[0]);
    const char c1 = k > 1 ? zu_str_foldname(raw[1]) : 0;
    const bool vertex = k == 1 && c0 == 'v';
    const bool coord = k == 2 && c0 == 'v' && c1 == 't';
    const bool face = k == 1 && c0 == 'f';
    if (!vertex && !coord && !face) {
        // "g" and "usemtl" go the general way; other keywords are not read.
        if (k == 1 && c0 == 'g') return false;
        if (k == 6 && zu_str_cmpcase(std::string(raw, 6).c_str(), "usemtl") == 0) return false;
        return true;
    }
    const char* at = raw + k;
    if (face) {
        int32_t corners[3][2] = {};
        int32_t added = 0;
        for (int32_t c = 0; c < 3; ++c) {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!converter3d_objnextarg(&at, &begin, &end)) break;
            if (!converter3d_objplaincorner(begin, end, &corners[c][0], &corners[c][1], &added)) return false;
        }
        // The general reading reads 511 characters of the changed line.
        if ((at - raw) + added >= ZU_KOS_LINEMAX) return false;
        const int32_t nbvertex = static_cast<int32_t>(file->vertices.size() / 3);
        const int32_t nbcoord = static_cast<int32_t>(file->coords.size() / 2);
        if (nbvertex == 0) return true;
        converter3d_objface f{};
        f.material = static_cast<int32_t>(file->materials.size()) - 1;
        for (int32_t c = 0; c < 3; ++c) {
            f.vertex[c] = converter3d_objindex(corners[c][0], nbvertex);
            f.coord[c] = converter3d_objindex(corners[c][1], nbcoord);
        }
        file->groups.back().faces.push_back(f);
        return true;
    }
    const int32_t count = vertex ? 3 : 2;
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t n = 0; n < count; ++n) {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!converter3d_objnextarg(&at, &begin, &end)) break;
        if (!converter3d_objplainfloat(begin, end)) return false;
        values[n] = converter3d_objfloat(begin, end);
    }
    std::vector<float>& list = vertex ? file->vertices : file->coords;
    list.insert(list.end(), values, values + count);
    return true;
}

// The general reading of one line.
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

namespace {

zu_timporter3d* converter3d_readobj(const char* name, bool general)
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
        while (zu_kos_readvirtualrawline(bytes.data(), size, raw, &position) == 0)
            if (general || !converter3d_objplainline(&file, raw)) converter3d_objline(&file, raw);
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
        // Three vertices per face: the lists grow once.
        const int32_t nbface = static_cast<int32_t>(group.faces.size());
        if (nbface < INT32_MAX / 3) zu_importer3d_objreserve(importer, nbface * 3, nbface);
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

}  // namespace

zu_timporter3d* zu_converter3d_readobj(const char* name) { return converter3d_readobj(name, false); }

zu_timporter3d* zu_converter3d_readobjgeneral(const char* name) { return converter3d_readobj(name, true); }

zu_tscn3d* zu_converter3d_importobj(const char* name)
{
    zu_timporter3d* importer = zu_converter3d_readobj(name);
    if (importer == nullptr) return nullptr;
    zu_tscn3d* scene = zu_importer3d_convert(importer);
    zu_importer3d_free(importer);
    return scene;
}
