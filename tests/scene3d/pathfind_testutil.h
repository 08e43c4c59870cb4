// PATH chunks written by hand for the graph tests and the PATH fuzz target:
// every layout of the node records by version, counts that may lie, and an
// OTRE over the nodes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "octree_testutil.h"
#include "zu_chunkbytes.h"
#include "zu_filechunck.h"
#include "zu_pathfind.h"
#include "zu_version.h"

namespace pathfindtest {

using namespace chunkbytes;

struct node {
    std::string name;
    int32_t index = 0;
    int32_t id = 0;
    float x = 0, y = 0, z = 0, radius = 10;
    int32_t sector = 0;
    std::vector<std::pair<int32_t, float>> links;  // target, radius
    std::vector<int32_t> ways;                     // next of each row; radius 1, distance 2 x next
    int32_t linkcount = -1;                        // the count stored, when not the true one
    int32_t waycount = -1;
};

struct file {
    int32_t version = zu_version::kNumber;
    bool path = true, vers = true, name = true, flag = true, nodes = true;
    std::string graphname = "graph";
    uint32_t flags = 0;
    std::vector<node> rows;
    int32_t nodecount = -1;  // the count stored, when not the true one
    Bytes otre;              // appended inside PATH when not empty
};

// A packed string as the engine writes it (without a chunk header).
inline Bytes packed(const std::string& text)
{
    Bytes b = written([&](int32_t h) {
        zu_filechunck_openwrite(h, "TEXT");
        zu_filechunck_writepackedstring(h, text.c_str());
        zu_filechunck_close(h);
    });
    return Bytes(b.begin() + ZU_FILECHUNCK_HEADER, b.end());
}

// A string field of size bytes: the text's bytes, zeros after (cut to size).
inline Bytes field(const std::string& text, size_t size)
{
    Bytes b(size, 0);
    for (size_t i = 0; i < text.size() && i < size; ++i) b[i] = static_cast<uint8_t>(text[i]);
    return b;
}

inline Bytes name(const std::string& text, int32_t version, size_t old)
{
    if (version >= ZU_PATHFIND_VERSIONPACKEDNAME) return packed(text);
    return field(text, version >= ZU_PATHFIND_VERSIONSTRINGNAME ? ZU_FILECHUNCK_STRINGSIZE : old);
}

inline Bytes bytes(const file& f)
{
    Bytes body;
    if (f.vers) body = cat({body, intchunk("VERS", f.version)});
    if (f.name) body = cat({body, chunk("NAME", name(f.graphname, f.version, ZU_FILECHUNCK_STRINGSIZE))});
    if (f.flag) body = cat({body, intchunk("FLAG", static_cast<int32_t>(f.flags))});
    if (f.nodes) {
        Bytes b;
        put32(b, uint32_t(f.nodecount >= 0 || f.nodecount < -1 ? f.nodecount : int32_t(f.rows.size())));
        for (const node& n : f.rows) {
            b = cat({b, name(n.name, f.version, ZU_PATHFIND_OLDNAMESIZE)});
            if (f.version >= ZU_PATHFIND_VERSIONINDEX) put32(b, uint32_t(n.index));
            put32(b, uint32_t(n.id));
            for (float v : {n.x, n.y, n.z, n.radius}) putfloat(b, v);
            put32(b, uint32_t(n.sector));
            put32(b, uint32_t(n.linkcount != -1 ? n.linkcount : int32_t(n.links.size())));
            for (const auto& [target, radius] : n.links) {
                put32(b, uint32_t(target));
                putfloat(b, radius);
            }
            put32(b, uint32_t(n.waycount != -1 ? n.waycount : int32_t(n.ways.size())));
            for (int32_t next : n.ways) {
                put32(b, uint32_t(next));
                putfloat(b, 1.0f);
                putfloat(b, 2.0f * float(next));
            }
        }
        body = cat({body, chunk("NODE", b)});
    }
    if (!f.otre.empty()) body = cat({body, f.otre});
    return f.path ? chunk("PATH", body) : chunk("PATX", body);
}

// An OTRE of one root row holding the items.
inline Bytes roototre(const std::vector<int32_t>& items)
{
    return octreetest::otre(zu_version::kNumber, 1, {{0, {0, 0, 0}, {1000, 1000, 1000}, 1800, {}, items}}, {});
}

// A line of n nodes 100 apart along x, linked both ways to their
// neighbours; with ways, each row's next the neighbour toward the target,
// bit 0 set and an OTRE over all nodes.
inline file line(int32_t n, bool ways)
{
    file f;
    std::vector<int32_t> items;
    for (int32_t i = 0; i < n; ++i) {
        node r;
        r.name = "node" + std::to_string(i);
        r.index = i;
        r.id = 100 + i;
        r.x = 100.0f * float(i);
        r.y = 5.0f;
        r.z = -float(i);
        r.radius = 20.0f + float(i);
        r.sector = i % 2;
        if (i > 0) r.links.push_back({i - 1, 30.0f});
        if (i + 1 < n) r.links.push_back({i + 1, 40.0f});
        if (ways)
            for (int32_t t = 0; t < n; ++t) r.ways.push_back(t == i ? -1 : (t < i ? i - 1 : i + 1));
        f.rows.push_back(r);
        items.push_back(i);
    }
    if (ways) {
        f.flags = ZU_PATHFIND_WAYBUILT;
        f.otre = roototre(items);
    }
    return f;
}

}  // namespace pathfindtest
