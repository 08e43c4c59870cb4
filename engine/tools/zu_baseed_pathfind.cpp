// Level editor: the path-finding graph tools without a dialog: insert,
// delete, load, save, rename, node delete, the link and unlink loops and the
// graph module's automatic tools.
#include <cstdio>
#include <cstring>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_pathfind.h"
#include "zu_winbox.h"

namespace baseed_pathfind {

constexpr char kPathfindFiles[] = "pfd";
constexpr int32_t kPathfindLinkRadius = 50;

// The level's graph names, sorted: the graph's index, -1 when cancelled.
int32_t pathfind_choose(zu_tbase* level)
{
    for (int32_t i = 0, n = zu_base_getnbpathfind(level); i < n; ++i)
        zu_winbox_addselect(i, zu_pathfind_getname(zu_base_getindexedpathfind(level, i)), 0);
    return zu_winbox_select("Select pathfind", nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
}

// -1 picks the graph; the graph, or null.
zu_tpathfind* pathfind_resolve(zu_tbase* level, int32_t index)
{
    if (!level) return nullptr;
    if (index == -1) index = pathfind_choose(level);
    return index >= 0 && index < zu_base_getnbpathfind(level) ? zu_base_getindexedpathfind(level, index) : nullptr;
}

// The graph's node names, sorted: the node's index, -1 when cancelled.
int32_t pathfind_choosenode(zu_tpathfind* graph, const char* title)
{
    for (int32_t i = 0, n = zu_pathfind_getnbnode(graph); i < n; ++i)
        zu_winbox_addselect(i, zu_pathfind_getnodename(graph, i), 0);
    const int32_t node = zu_winbox_select(title, nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
    return node >= 0 && node < zu_pathfind_getnbnode(graph) ? node : -1;
}

// The node's link targets by name, in link order: the target's index, -1
// when cancelled.
int32_t pathfind_choosetarget(zu_tpathfind* graph, int32_t node)
{
    const int32_t n = zu_pathfind_getnodenblink(graph, node);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t target = zu_pathfind_getnodelink(graph, node, k);
        zu_winbox_addselect(target, zu_pathfind_getnodename(graph, target), 0);
    }
    const int32_t k = zu_winbox_select("Select target node to unlink", nullptr, nullptr, -1, -1, 0);
    return k >= 0 && k < n ? zu_pathfind_getnodelink(graph, node, k) : -1;
}

// The unlink loops: one direction or both.
void pathfind_unlink(zu_tbase* level, int32_t index, bool both)
{
    zu_tpathfind* graph = pathfind_resolve(level, index);
    if (!graph) return;
    for (;;) {
        const int32_t parent = pathfind_choosenode(graph, "Select parent node to unlink");
        if (parent < 0) return;
        const int32_t target = pathfind_choosetarget(graph, parent);
        if (target < 0) return;
        zu_pathfind_unlinknode(graph, parent, target);
        if (both) zu_pathfind_unlinknode(graph, target, parent);
    }
}

}  // namespace baseed_pathfind

int32_t zu_baseed_pathfindinsert(zu_tbase* level)
{
    if (!level) return -1;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_stringmodify("Pathfind name", name, -1, -1);
    zu_tpathfind* graph = zu_pathfind_new();
    if (!graph) return -1;
    zu_pathfind_setname(graph, name);
    const int32_t index = zu_base_insertpathfind(level, graph);
    if (index < 0) zu_pathfind_free(graph);
    return index;
}

void zu_baseed_pathfinddelete(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_pathfind::pathfind_choose(level);
    if (index != -1) zu_base_deletepathfind(level, index);
}

void zu_baseed_pathfindload(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Load pathfind", baseed_pathfind::kPathfindFiles, file, -1, -1);
    if (!file[0]) return;
    zu_tpathfind* graph = zu_pathfind_load(file);
    if (graph && zu_base_insertpathfind(level, graph) < 0) zu_pathfind_free(graph);
}

void zu_baseed_pathfindsave(zu_tbase* level, int32_t index, const char* name)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save pathfind", baseed_pathfind::kPathfindFiles, file, -1, -1);
    if (file[0]) zu_pathfind_save(graph, file);
}

void zu_baseed_pathfindrename(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_pathfind_getname(graph));
    zu_winbox_stringmodify("Pathfind name", name, -1, -1);
    zu_pathfind_setname(graph, name);
}

void zu_baseed_pathfinddeletenode(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    for (;;) {
        const int32_t node = baseed_pathfind::pathfind_choosenode(graph, "Select node to delete");
        if (node < 0) return;
        zu_pathfind_deletenode(graph, node);
    }
}

void zu_baseed_pathfindlinknode(zu_tbase* level, int32_t index)
{
    using namespace baseed_pathfind;
    zu_tpathfind* graph = pathfind_resolve(level, index);
    if (!graph) return;
    for (;;) {
        const int32_t parent = pathfind_choosenode(graph, "Select parent node");
        if (parent < 0) return;
        const int32_t target = pathfind_choosenode(graph, "Select target node to link");
        if (target < 0) return;
        if (target == parent) continue;  // a link to itself is refused
        int32_t radius = kPathfindLinkRadius;
        zu_winbox_modify("Link radius", &radius, 1, 32767, -1, -1);
        zu_pathfind_linknode(graph, parent, target, float(radius));
        zu_pathfind_linknode(graph, target, parent, float(radius));
    }
}

void zu_baseed_pathfindunlinksinglenode(zu_tbase* level, int32_t index)
{
    baseed_pathfind::pathfind_unlink(level, index, false);
}

void zu_baseed_pathfindunlinknode(zu_tbase* level, int32_t index)
{
    baseed_pathfind::pathfind_unlink(level, index, true);
}

void zu_baseed_pathfindunlinkall(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_unlinkall(graph);
}

void zu_baseed_pathfindtessellate(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    uint32_t mask = 1;
    zu_winbox_idmodify("Collision id", &mask, -1, -1);
    zu_pathfind_tessellate(graph, zu_base_getworld3d(level), mask);
}

void zu_baseed_pathfindautolink(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    int32_t radius = baseed_pathfind::kPathfindLinkRadius;
    zu_winbox_modify("Link radius", &radius, 1, 32767, -1, -1);
    uint32_t mask = 1;
    zu_winbox_idmodify("Collision id", &mask, -1, -1);
    zu_pathfind_autolink(graph, zu_base_getworld3d(level), float(radius), mask);
}

void zu_baseed_pathfindcleanup(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_cleanup(graph);
}

void zu_baseed_pathfindbuildway(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_buildway(graph);
}
