// Node graphs: the record, its element tables and operations (see the header).
#include "zu_grapheditor.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_grapheditorimports.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

// Given together with the line number to the debug variants of the allocation and array calls.
constexpr const char* kGrapheditorSource = "zu_grapheditor";
// Changes of links and nodes made through the module, of any graph: a search
// index built at another count is stale. It only grows (a reset keeps it),
// so an index built before a reset can never be taken for a current one.
uint64_t g_grapheditor_edits = 0;

// The count covers the whole module because functions such as zu_grapheditor_linksettargetnode
// receive no graph. An edit in one graph therefore makes the index of every other graph stale too,
// which costs a rebuild but never a wrong answer.
void grapheditor_edited() { ++g_grapheditor_edits; }

// Copies at most 511 characters and terminates; null gives an empty text.
void copytext(char* buffer, const char* text)
{
    // Clears the whole buffer first, so no remains of a longer old text stay behind the new one.
    // The source must therefore not lie inside the buffer.
    std::memset(buffer, 0, ZU_GRAPHEDITOR_TEXTSIZE);
    if (text == nullptr) return;
    const size_t n = strnlen(text, ZU_GRAPHEDITOR_TEXTSIZE - 1);
    std::memcpy(buffer, text, n);
}

// The one comparison used for names and types in this module, so all lookups agree on what counts
// as equal.
bool sametext(const char* a, const char* b) { return zu_str_cmpcase(a, b) == 0; }

// Fixes the component order for all stored colours: alpha, red, green, blue. Values are stored as
// given, without a range check.
void setcolor(int32_t* color, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    color[0] = alpha;
    color[1] = red;
    color[2] = green;
    color[3] = blue;
}

// Each output may be null, so a caller can ask for single components.
void getcolor(const int32_t* color, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    if (alpha) *alpha = color[0];
    if (red) *red = color[1];
    if (green) *green = color[2];
    if (blue) *blue = color[3];
}

// 300 becomes 255 and -5 becomes 0. Only the event colour setter uses it.
int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// An index a setter may store: -1 or a bitmap of the table.
bool validbitmap(const zu_tgrapheditor* graph, int32_t index) { return index >= -1 && index < graph->nbbitmap; }

// Makes no range check. Callers keep index between 0 and nbevent() - 1.
zu_tgrapheditorevent* eventat(zu_tgrapheditor* graph, int32_t index)
{
    return static_cast<zu_tgrapheditorevent*>(zu_xarray_getcell(graph->events, index, 0));
}

// A graph without an event array counts as having no events, so loops over events need no null
// test of their own.
int32_t nbevent(zu_tgrapheditor* graph) { return graph->events ? zu_xarray_getnbcell(graph->events) : 0; }

// Frees each link's field before the array, since the array holds the only pointers to them here.
// The node itself stays usable and empty.
void freelinks(zu_tgrapheditornode* node)
{
    // Counted even for a node without links. That can only cause an index rebuild that was not
    // needed.
    grapheditor_edited();
    for (int32_t i = 0; i < node->nblink; ++i) zu_field_free(node->links[i].field);
    void* data = node->links;
    // The array calls take the block through a void pointer variable, so typed tables go through a
    // local like this one throughout the module.
    zu_array_freedebug(&node->nblink, &data, kGrapheditorSource, __LINE__);
    node->links = nullptr;
    node->nblink = 0;
}

// Releases what the node points to and nulls the pointers. The node's cell in the table is left
// for the caller to remove.
void freenodecontents(zu_tgrapheditornode* node)
{
    freelinks(node);
    zu_field_free(node->field);
    node->field = nullptr;
}

// Applies the rule of a bitmap deletion at index to a stored index: the
// deleted one becomes -1, those above move down.
void renumber(int32_t* index, int32_t deleted)
{
    // With 2 deleted, a stored 1 stays, 2 becomes -1 and 5 becomes 4. An index of -1 lies below
    // any deleted one and stays.
    if (*index == deleted) *index = -1;
    else if (*index > deleted) *index -= 1;
}

// Every bitmap index of the graph through f.
template <class F>
void eachbitmapindex(zu_tgrapheditor* graph, F&& f)
{
    // Covers the background, the reference types, the nodes and the events. A new kind of element
    // that stores a bitmap index must be added here, or its indexes go wrong when a bitmap is
    // deleted.
    f(&graph->bitmap);
    for (int32_t i = 0; i < graph->nbref; ++i) f(&graph->refs[i].bitmap);
    for (int32_t i = 0; i < graph->nbnode; ++i) f(&graph->nodes[i].bitmap);
    const int32_t n = nbevent(graph);
    for (int32_t i = 0; i < n; ++i) f(&eventat(graph, i)->bitmap);
}

// Aligns the element's field with the type's field: the element ends with
// the type's keys in the type's order.
void alignfield(zu_tfield* element, zu_tfield* type)
{
    // Works from the front: once step k is done, the keys up to k match the type's. Whatever the
    // element has beyond the type's count is removed at the end.
    const int32_t count = zu_field_getnbkey(type);
    for (int32_t k = 0; k < count; ++k) {
        const char* name = zu_field_getindexedkeyname(type, k);
        const char* have = zu_field_getindexedkeyname(element, k);
        if (have && sametext(have, name)) {
            // The key is already in place: its value is kept and only the control is taken from
            // the type.
            zu_field_setindexedkeycontrol(element, k, zu_field_getindexedkeycontrol(type, k));
        } else if (zu_field_getnamedkeyvalue(element, name) == nullptr) {
            // The element lacks this key, so it is inserted at k with the type's value as its
            // starting value. The keys behind it move up by one.
            zu_field_insertindexedkey(element, k, name, zu_field_getindexedkeyvalue(type, k),
                                      zu_field_getindexedkeycontrol(type, k));
        } else {
            // The key stands further back. Those between are deleted until it arrives at k: with
            // type A,B and element X,A, k is 0 and j is 1, so X goes.
            const int32_t j = zu_field_getkeyindex(element, name);
            // Deletes at k each time, because the next key moves into that place.
            for (int32_t n = j - k; n > 0; --n) zu_field_deletekey(element, k);
        }
    }
    while (zu_field_getnbkey(element) > count) zu_field_deletekey(element, zu_field_getnbkey(element) - 1);
}

// Destroys a graph whose count went below 0 (or a partly read one).
void destroy(zu_tgrapheditor* graph)
{
    // Takes the graph apart from the inside: the contents of each table first, then the table, and
    // the graph's record last.
    if (graph->adjacency) zu_mem_deallocdebug(graph->adjacency, kGrapheditorSource, __LINE__);
    graph->adjacency = nullptr;
    for (int32_t i = 0; i < graph->nbref; ++i) zu_field_free(graph->refs[i].field);
    void* data = graph->refs;
    zu_array_freedebug(&graph->nbref, &data, kGrapheditorSource, __LINE__);
    // Starts the prefetching for the first nodes. The loop must then run forwards, since each step
    // reads ahead into nodes whose contents are not freed yet.
    zu_grapheditor_fetchahead(graph, -1);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_grapheditor_fetchahead(graph, i);
        freenodecontents(&graph->nodes[i]);
    }
    data = graph->nodes;
    zu_array_freedebug(&graph->nbnode, &data, kGrapheditorSource, __LINE__);
    for (int32_t i = 0; i < graph->nbbitmap; ++i) zu_bitmap_free(graph->bitmaps[i]);
    data = graph->bitmaps;
    zu_array_freedebug(&graph->nbbitmap, &data, kGrapheditorSource, __LINE__);
    // The event array can be null, when its allocation failed or the graph never got one.
    if (graph->events) {
        const int32_t n = nbevent(graph);
        for (int32_t i = 0; i < n; ++i) zu_field_free(eventat(graph, i)->field);
        zu_xarray_freedebug(graph->events, kGrapheditorSource, __LINE__);
    }
    // Has to run before the record is freed, because it is handed the graph.
    zu_owner_notify(graph);
    zu_mem_deallocdebug(graph, kGrapheditorSource, __LINE__);
}

// ---- fetching ahead (zu_grapheditor_fetchahead) ----

void fetchrange(const void* p, size_t n)
{
    const auto* c = static_cast<const char*>(p);
    // Touches the range in steps of 64 bytes, the usual cache line size. A prefetch is only a hint
    // and does not fault on a bad address.
    for (size_t at = 0; at < n; at += 64) __builtin_prefetch(c + at);
    // Catches the tail of a range that does not start on a line: 64 bytes that begin 60 bytes into
    // a line reach into a second one, which the loop alone would not fetch.
    if (n > 0) __builtin_prefetch(c + n - 1);
}

// A text's first characters (a text is short as a rule).
void fetchtext(const char* text) { __builtin_prefetch(text); }

// The lines of a field record the writer reads (not its keys).
void fetchfield(const zu_tfield* field)
{
    if (field == nullptr) return;
    // Fetches the record up to the first character of its name and then from nbkey to the end,
    // leaving out the bytes between.
    fetchrange(field, offsetof(zu_tfield, name) + 1);
    fetchrange(&field->nbkey, sizeof(zu_tfield) - offsetof(zu_tfield, nbkey));
}

// The keys of a field, at most the first few.
void fetchkeys(const zu_tfield* field)
{
    if (field == nullptr || field->key == nullptr) return;
    // Reads the field's own record, so this belongs one step after fetchfield has asked for it.
    // Four keys at most are fetched.
    const int32_t n = field->nbkey < 4 ? field->nbkey : 4;
    if (n > 0) fetchrange(field->key, size_t(n) * sizeof(zu_tfieldkey));
}

// First stage for a node: the starts of its two texts and everything from posx to the end, which
// includes the pointers the next stage follows.
void fetchnode(const zu_tgrapheditornode& node)
{
    fetchtext(node.name);
    fetchtext(node.type);
    fetchrange(&node.posx, sizeof(zu_tgrapheditornode) - offsetof(zu_tgrapheditornode, posx));
}

// Second stage: follows the node's pointers to its field record and its links. At most eight links
// are fetched, which bounds the work for a node with many.
void fetchnodeparts(const zu_tgrapheditornode& node)
{
    fetchfield(node.field);
    for (int32_t l = 0; l < node.nblink && l < 8; ++l) {
        const zu_tgrapheditorlink& link = node.links[l];
        fetchtext(link.name);
        fetchtext(link.type);
        fetchrange(&link.color, sizeof(zu_tgrapheditorlink) - offsetof(zu_tgrapheditorlink, color));
    }
}

// Third stage: goes through the field records that the second stage asked for, to the node's keys
// and the fields of its links.
void fetchnodeinner(const zu_tgrapheditornode& node)
{
    fetchkeys(node.field);
    for (int32_t l = 0; l < node.nblink && l < 8; ++l) fetchfield(node.links[l].field);
}

}  // namespace

void zu_grapheditor_fetchahead(const zu_tgrapheditor* graph, int32_t index)
{
    // The prefetches alone change nothing the compiler sees: without a mark
    // of its own it drops the calls whose answer nobody reads.
    __asm__ __volatile__("");
    // Meant to be called once with -1 before a walk over the nodes and then with each index in
    // turn. It changes nothing in the graph.
    if (graph == nullptr) return;
    const int32_t n = graph->nbnode;
    if (index < 0) {
        // Before the first node: the steps the nodes before it would have taken.
        for (int32_t i = 0; i < 3 && i < n; ++i) fetchnode(graph->nodes[i]);
        return;
    }
    // Three nodes are under way at once, each at a different stage. At index 0, node 3 gets its
    // record, node 2 its parts and node 1 its inner fields, so each stage reads memory that was
    // asked for one call earlier. The tests stop at the end of the table.
    if (index + 3 < n) fetchnode(graph->nodes[index + 3]);
    if (index + 2 < n) fetchnodeparts(graph->nodes[index + 2]);
    if (index + 1 < n) fetchnodeinner(graph->nodes[index + 1]);
}

// ---- object ----

zu_tgrapheditor* zu_grapheditor_new()
{
    // The record comes back cleared, so all tables start null with a count of 0. Only values that
    // must not be 0 are set below.
    auto* graph =
        static_cast<zu_tgrapheditor*>(zu_mem_clearallocdebug(sizeof(zu_tgrapheditor), kGrapheditorSource, __LINE__));
    if (graph == nullptr) return nullptr;
    setcolor(graph->color, 255, 255, 255, 255);
    // -1 stands for no bitmap; 0 would name the first one of the table.
    graph->bitmap = -1;
    // If this fails the graph is still returned: counting events then gives 0 and inserting one
    // does nothing.
    graph->events = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgrapheditorevent)), kGrapheditorSource, __LINE__);
    return graph;
}

void zu_grapheditor_free(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    // Gives up one reference. While zu_owner_release reports other holders, the graph stays as it
    // is.
    if (!zu_owner_release(graph)) return;
    destroy(graph);
}

void zu_grapheditor_addref(zu_tgrapheditor* graph) { zu_owner_addref(graph); }
int32_t zu_grapheditor_getref(zu_tgrapheditor* graph) { return zu_owner_getref(graph); }

zu_tgrapheditor* zu_grapheditor_copy(zu_tgrapheditor* graph)
{
    // Makes a deep copy: the record is copied flat, then each table is rebuilt with fields of its
    // own. No edit is counted, since the original is unchanged and the copy has no search index
    // yet.
    if (graph == nullptr) return nullptr;
    auto* copy = static_cast<zu_tgrapheditor*>(
        zu_mem_copyallocdebug(graph, sizeof(zu_tgrapheditor), kGrapheditorSource, __LINE__));
    if (copy == nullptr) return nullptr;
    // The flat copy also brought over the original's ownership state, which must not be shared.
    zu_owner_resetcopy(copy);
    // These still point at the original's tables. They are nulled before anything else is
    // allocated, so the copy never holds a pointer that the original frees.
    copy->refs = nullptr;
    copy->nodes = nullptr;
    copy->bitmaps = nullptr;
    copy->events = nullptr;
    copy->adjacency = nullptr;
    void* data = nullptr;
    if (graph->nbref > 0) {
        zu_array_copydebug(&copy->nbref, &data, int32_t(sizeof(zu_tgrapheditorref)), graph->nbref, graph->refs,
                           kGrapheditorSource, __LINE__);
        copy->refs = static_cast<zu_tgrapheditorref*>(data);
        // The array copy took over the field pointers as they were. Each is replaced by a copy,
        // otherwise both graphs would free the same field.
        for (int32_t i = 0; i < copy->nbref; ++i) copy->refs[i].field = zu_field_copy(graph->refs[i].field);
    } else {
        // The count came over with the flat copy, so it is set back to match the null table.
        copy->nbref = 0;
    }
    data = nullptr;
    if (graph->nbnode > 0) {
        zu_array_copydebug(&copy->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), graph->nbnode, graph->nodes,
                           kGrapheditorSource, __LINE__);
        copy->nodes = static_cast<zu_tgrapheditornode*>(data);
        for (int32_t i = 0; i < copy->nbnode; ++i) {
            zu_tgrapheditornode& node = copy->nodes[i];
            const zu_tgrapheditornode& from = graph->nodes[i];
            // Drops the original's links from the copied node before the new ones are allocated. A
            // node without links keeps null and 0.
            node.links = nullptr;
            node.nblink = 0;
            if (from.nblink > 0) {
                void* links = nullptr;
                zu_array_copydebug(&node.nblink, &links, int32_t(sizeof(zu_tgrapheditorlink)), from.nblink,
                                   from.links, kGrapheditorSource, __LINE__);
                node.links = static_cast<zu_tgrapheditorlink*>(links);
                // The same rule as for the types above: a copied link needs a field of its own.
                for (int32_t l = 0; l < node.nblink; ++l) node.links[l].field = zu_field_copy(from.links[l].field);
            }
            node.field = zu_field_copy(from.field);
        }
    } else {
        copy->nbnode = 0;
    }
    data = nullptr;
    if (graph->nbbitmap > 0) {
        zu_array_copydebug(&copy->nbbitmap, &data, int32_t(sizeof(zu_tbitmap*)), graph->nbbitmap, graph->bitmaps,
                           kGrapheditorSource, __LINE__);
        copy->bitmaps = static_cast<zu_tbitmap**>(data);
        // Each graph frees the bitmaps in its own table, so the copy needs its own hold on each of
        // them.
        for (int32_t i = 0; i < copy->nbbitmap; ++i) copy->bitmaps[i] = zu_bitmap_copy(graph->bitmaps[i]);
    } else {
        copy->nbbitmap = 0;
    }
    // A copy of a graph without an event array gets a new empty one, so events can be inserted
    // into it.
    copy->events = graph->events
                       ? zu_xarray_copydebug(graph->events, kGrapheditorSource, __LINE__)
                       : zu_xarray_newarraydebug(int32_t(sizeof(zu_tgrapheditorevent)), kGrapheditorSource, __LINE__);
    const int32_t n = nbevent(copy);
    // The copied cells still carry the original's field pointers until this loop replaces them.
    for (int32_t i = 0; i < n; ++i) eventat(copy, i)->field = zu_field_copy(eventat(graph, i)->field);
    return copy;
}

// Returns the graph's own buffer, not a copy. It is valid only as long as the graph is.
char* zu_grapheditor_getname(zu_tgrapheditor* graph) { return graph ? graph->name : nullptr; }

void zu_grapheditor_setname(zu_tgrapheditor* graph, const char* text)
{
    // A null text empties the name, and a long one is cut.
    if (graph) copytext(graph->name, text);
}

ZU_OWNER_PARENTCLASS(zu_grapheditor, zu_tgrapheditor, zu_tgrapheditorrelease)

int32_t zu_grapheditor_istinynode(zu_tgrapheditor* graph)
{
    // Answers exactly 1 or 0, whatever the position of the bit in flags.
    return graph && (graph->flags & ZU_GRAPHEDITOR_TINYNODE) ? 1 : 0;
}

void zu_grapheditor_settinynode(zu_tgrapheditor* graph, int32_t on)
{
    if (graph == nullptr) return;
    // Any value other than 0 turns the mode on. The other bits of flags are kept.
    if (on) graph->flags |= ZU_GRAPHEDITOR_TINYNODE;
    else graph->flags &= ~ZU_GRAPHEDITOR_TINYNODE;
}

int32_t zu_grapheditor_getglobalnodesizex(zu_tgrapheditor* graph)
{
    // Tiny nodes are square: the height function answers the same size. A null graph gets the
    // normal size, since it does not count as tiny.
    return zu_grapheditor_istinynode(graph) ? ZU_GRAPHEDITOR_TINYSIZE : ZU_GRAPHEDITOR_NODESIZEX;
}

int32_t zu_grapheditor_getglobalnodesizey(zu_tgrapheditor* graph)
{
    return zu_grapheditor_istinynode(graph) ? ZU_GRAPHEDITOR_TINYSIZE : ZU_GRAPHEDITOR_NODESIZEY;
}

void zu_grapheditor_updatereference(zu_tgrapheditor* graph)
{
    // Brings nodes and links back in line with the reference types, matched by type text. Elements
    // whose type has no reference stay unchanged, and targets are not touched, so no edit is
    // counted.
    if (graph == nullptr) return;
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tgrapheditornode& node = graph->nodes[i];
        for (int32_t r = 0; r < graph->nbref; ++r) {
            const zu_tgrapheditorref& ref = graph->refs[r];
            // The loop does not stop at a match. If two references carry the same type, both are
            // applied and the later one decides colour and bitmap.
            if (!sametext(ref.type, node.type)) continue;
            std::memcpy(node.color, ref.color, sizeof(node.color));
            node.bitmap = ref.bitmap;
            // Field values already at the type's position survive; see alignfield for the others.
            alignfield(node.field, ref.field);
        }
        for (int32_t l = 0; l < node.nblink; ++l) {
            zu_tgrapheditorlink& link = node.links[l];
            for (int32_t r = 0; r < graph->nbref; ++r) {
                const zu_tgrapheditorref& ref = graph->refs[r];
                if (!sametext(ref.type, link.type)) continue;
                // Links take over colour and field layout only, with no bitmap.
                std::memcpy(link.color, ref.color, sizeof(link.color));
                alignfield(link.field, ref.field);
            }
        }
    }
}

void zu_grapheditor_getbackgroundcolor(zu_tgrapheditor* graph, int32_t* alpha, int32_t* red, int32_t* green,
                                       int32_t* blue)
{
    // With a null graph the outputs keep what the caller had in them.
    if (graph) getcolor(graph->color, alpha, red, green, blue);
}

void zu_grapheditor_setbackgroundcolor(zu_tgrapheditor* graph, int32_t alpha, int32_t red, int32_t green,
                                       int32_t blue)
{
    if (graph) setcolor(graph->color, alpha, red, green, blue);
}

int32_t zu_grapheditor_getbackgroundbitmap(zu_tgrapheditor* graph) { return graph ? graph->bitmap : 0; }

void zu_grapheditor_setbackgroundbitmap(zu_tgrapheditor* graph, int32_t index)
{
    // An index outside the table is refused and the old one stays. -1 removes the background.
    if (graph && validbitmap(graph, index)) graph->bitmap = index;
}

// The search's index: the targets of node i's links, in their order, at
// target[first[i]] .. target[first[i + 1] - 1], in one block with the record;
// built from the node table at `nodes` of `nbnode` nodes when the module's
// change count stood at `edits`.
struct zu_tgrapheditoradjacency {
    // Value of the module's change count at the time of building. Any later edit makes the two
    // differ.
    uint64_t edits;
    // Only compared with the graph's table address to see whether the table was replaced; not used
    // to reach the nodes.
    const zu_tgrapheditornode* nodes;
    int32_t nbnode;
    // Total over all nodes, equal to first[nbnode].
    int32_t nblink;
    // The extra entry gives the last node an end as well. Nodes with 2, 0 and 3 links give 0, 2,
    // 2, 5, and the empty node has equal start and end.
    int32_t* first;   // nbnode + 1 entries
    // Lies directly behind first in the same block, so freeing the record frees both arrays.
    int32_t* target;  // nblink entries
};

namespace {

bool grapheditor_adjacencycurrent(const zu_tgrapheditor* graph)
{
    const zu_tgrapheditoradjacency* a = graph->adjacency;
    // The table's address and length are tested beside the count, so an index is not used for a
    // table that was swapped or resized.
    return a && a->edits == g_grapheditor_edits && a->nodes == graph->nodes && a->nbnode == graph->nbnode;
}

// The graph's index, built again from the records when it is stale; null
// when the heap cannot hold it (the search then reads the records).
const zu_tgrapheditoradjacency* grapheditor_adjacency(zu_tgrapheditor* graph)
{
    // A current index is reused, so repeated searches between edits pay for only one build.
    if (grapheditor_adjacencycurrent(graph)) return graph->adjacency;
    // The stale index goes first, and the pointer is nulled, so the early returns below leave the
    // graph without an index and not with a freed one.
    if (graph->adjacency) zu_mem_deallocdebug(graph->adjacency, kGrapheditorSource, __LINE__);
    graph->adjacency = nullptr;
    const int32_t n = graph->nbnode;
    const zu_tgrapheditornode* nodes = graph->nodes;
    uint64_t links = 0;
    for (int32_t i = 0; i < n; ++i) links += uint64_t(nodes[i].nblink > 0 ? nodes[i].nblink : 0);
    // Computed in 64 bits, so the sum cannot wrap before the limits are tested. For 3 nodes and 5
    // links it is the record plus 9 entries, 36 bytes.
    const uint64_t bytes = sizeof(zu_tgrapheditoradjacency) + sizeof(int32_t) * (uint64_t(n) + 1 + links);
    // Positions are 32-bit signed and the allocator takes a 32-bit size. A graph beyond either
    // limit gets no index.
    if (links > uint64_t(INT32_MAX) || bytes > uint64_t(UINT32_MAX)) return nullptr;
    auto* a = static_cast<zu_tgrapheditoradjacency*>(
        zu_mem_allocdebug(uint32_t(bytes), kGrapheditorSource, __LINE__));
    if (a == nullptr) return nullptr;
    a->edits = g_grapheditor_edits;
    a->nodes = nodes;
    a->nbnode = n;
    a->nblink = int32_t(links);
    // The entries start right behind the record, whose alignment is stricter than they need.
    a->first = reinterpret_cast<int32_t*>(a + 1);
    a->target = a->first + n + 1;
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        // A node's start is the number of links of all nodes before it.
        a->first[i] = at;
        const zu_tgrapheditorlink* l = nodes[i].links;
        for (int32_t k = 0; k < nodes[i].nblink; ++k) a->target[at++] = l[k].target;
    }
    // Closes the last node's range.
    a->first[n] = at;
    // Attached only once it is complete.
    graph->adjacency = a;
    return a;
}

}  // namespace

int32_t zu_grapheditor_checkadjacency(zu_tgrapheditor* graph)
{
    // A stale or absent index counts as correct, because a search would rebuild it before use.
    // Only an index that passes for current is compared with the records.
    if (graph == nullptr || !grapheditor_adjacencycurrent(graph)) return 1;
    const zu_tgrapheditoradjacency* a = graph->adjacency;
    for (int32_t i = 0; i < a->nbnode; ++i) {
        const zu_tgrapheditornode& node = graph->nodes[i];
        const int32_t nblink = node.nblink > 0 ? node.nblink : 0;
        // The counts must agree before the targets are compared, or the inner loop could read
        // beyond the node's range. The first difference answers 0.
        if (a->first[i + 1] - a->first[i] != nblink) return 0;
        for (int32_t k = 0; k < nblink; ++k)
            if (a->target[a->first[i] + k] != node.links[k].target) return 0;
    }
    return 1;
}

int32_t zu_grapheditor_nodeisparent(zu_tgrapheditor* graph, zu_tgrapheditornode* node, zu_tgrapheditornode* target)
{
    // Tells whether target can be reached from node by following links, directly or through other
    // nodes. The start counts as visited from the outset, so a node is not reported as its own
    // parent, even in a cycle.
    if (graph == nullptr || node == nullptr || target == nullptr || graph->nbnode <= 0) return 0;
    const int32_t count = graph->nbnode;
    zu_tgrapheditornode* const nodes = graph->nodes;
    const uint32_t n = uint32_t(count);
    // One visited mark per node and a stack of the indices of the nodes still
    // to search from: each node is pushed at most once.
    auto* visited = static_cast<uint8_t*>(zu_mem_clearallocdebug(n, kGrapheditorSource, __LINE__));
    // Needs no clearing, unlike the marks, since only entries below top are read.
    auto* stack = static_cast<int32_t*>(zu_mem_allocdebug(uint32_t(sizeof(int32_t)) * n, kGrapheditorSource, __LINE__));
    // Without memory the answer is 0, the same as for a target that is not reached. Whichever
    // block was obtained is returned.
    if (visited == nullptr || stack == nullptr) {
        if (visited) zu_mem_deallocdebug(visited, kGrapheditorSource, __LINE__);
        if (stack) zu_mem_deallocdebug(stack, kGrapheditorSource, __LINE__);
        return 0;
    }
    // The target's index (-1 when it is not a node of the table: then no
    // index reaches it).
    const int32_t slot = zu_grapheditor_getnodeindex(graph, target);
    // The index lookup answers 0 both for the first node and for a foreign pointer. Comparing the
    // address tells the two apart.
    const int32_t goal = target == &nodes[slot] ? slot : -1;
    // The start node's index (0 when it is not a node of the table).
    const int32_t start = zu_grapheditor_getnodeindex(graph, node);
    visited[start] = 1;
    uint32_t top = 0;
    // Pushes the unvisited targets among `nblink` ones; true at the target.
    // The counts are read into locals once: the byte marks could otherwise
    // alias them.
    auto visit = [&](int32_t t) {
        // The range test comes first because t indexes the marks. Links may hold targets outside
        // the table, and those are passed over here.
        if (t < 0 || t >= count || visited[t]) return false;
        // Tested before marking and pushing, so the search ends as soon as any link names the
        // target.
        if (t == goal) return true;
        // Marked when pushed, not when taken off. A node linked from several places thus enters
        // the stack once, and n entries are enough.
        visited[t] = 1;
        stack[top++] = t;
        return false;
    };
    // Follows the links stored in a node itself. Used when there is no index, or for a start node
    // that is not in the table.
    auto expandrecord = [&](const zu_tgrapheditornode* current) {
        const int32_t nblink = current->nblink;
        const zu_tgrapheditorlink* const links = current->links;
        for (int32_t l = 0; l < nblink; ++l)
            if (visit(links[l].target)) return true;
        return false;
    };
    bool answer = false;
    // The index stays with the graph after the search, ready for the next one.
    const zu_tgrapheditoradjacency* a = grapheditor_adjacency(graph);
    if (a && node == &nodes[start]) {
        const int32_t* const first = a->first;
        const int32_t* const targets = a->target;
        auto expand = [&](int32_t i) {
            // The node's targets lie between its own start and the start of the next node.
            const int32_t end = first[i + 1];
            for (int32_t k = first[i]; k < end; ++k)
                if (visit(targets[k])) return true;
            return false;
        };
        // The start's links come first, then the last pushed node is taken until the target is
        // found or the stack is empty. The order does not affect the answer, which is only yes or
        // no.
        answer = expand(start);
        while (!answer && top > 0) answer = expand(stack[--top]);
    } else if (a) {
        // A start outside the table: its own links, then the index.
        const int32_t* const first = a->first;
        const int32_t* const targets = a->target;
        answer = expandrecord(node);
        while (!answer && top > 0) {
            const int32_t i = stack[--top];
            for (int32_t k = first[i]; k < first[i + 1] && !answer; ++k) answer = visit(targets[k]);
        }
    } else {
        // The same walk over the records, slower but with the same answer, for when no index could
        // be built.
        answer = expandrecord(node);
        while (!answer && top > 0) answer = expandrecord(&nodes[stack[--top]]);
    }
    zu_mem_deallocdebug(stack, kGrapheditorSource, __LINE__);
    zu_mem_deallocdebug(visited, kGrapheditorSource, __LINE__);
    return answer ? 1 : 0;
}

// ---- reference types ----

void zu_grapheditor_insertref(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    // Appends a type at the end of the table. The call may hand back another block through data,
    // so pointers to types obtained earlier must be fetched again.
    void* data = graph->refs;
    auto* ref = static_cast<zu_tgrapheditorref*>(zu_array_insertcelldebug(
        &graph->nbref, &data, int32_t(sizeof(zu_tgrapheditorref)), graph->nbref, kGrapheditorSource, __LINE__));
    // Stored before the test for failure, so the graph keeps whatever block the call left.
    graph->refs = static_cast<zu_tgrapheditorref*>(data);
    if (ref == nullptr) return;
    // A new type starts without a bitmap and with an empty field of its own.
    ref->bitmap = -1;
    ref->field = zu_field_new();
}

void zu_grapheditor_deleteref(zu_tgrapheditor* graph, int32_t index)
{
    // Nodes and links of this type are left alone: they keep the colour, bitmap and field they
    // were given.
    if (graph == nullptr || index < 0 || index >= graph->nbref) return;
    // Freed first, since removing the cell loses the pointer to the field.
    zu_field_free(graph->refs[index].field);
    void* data = graph->refs;
    zu_array_deletecelldebug(&graph->nbref, &data, int32_t(sizeof(zu_tgrapheditorref)), index, kGrapheditorSource,
                             __LINE__);
    graph->refs = static_cast<zu_tgrapheditorref*>(data);
}

void zu_grapheditor_freeref(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    for (int32_t i = 0; i < graph->nbref; ++i) zu_field_free(graph->refs[i].field);
    void* data = graph->refs;
    zu_array_freedebug(&graph->nbref, &data, kGrapheditorSource, __LINE__);
    // Pointer and count go back to empty, so types can be inserted again.
    graph->refs = nullptr;
    graph->nbref = 0;
}

int32_t zu_grapheditor_getnbref(zu_tgrapheditor* graph) { return graph ? graph->nbref : 0; }

zu_tgrapheditorref* zu_grapheditor_getindexedref(zu_tgrapheditor* graph, int32_t index)
{
    // The pointer leads into the table itself, so changes through it take effect at once, and
    // inserting or deleting types can make it invalid.
    return graph && index >= 0 && index < graph->nbref ? &graph->refs[index] : nullptr;
}

zu_tgrapheditorref* zu_grapheditor_getnamedref(zu_tgrapheditor* graph, const char* type)
{
    // Searches from the front, so of two types with the same text the first is found.
    if (graph == nullptr || type == nullptr) return nullptr;
    for (int32_t i = 0; i < graph->nbref; ++i)
        if (sametext(graph->refs[i].type, type)) return &graph->refs[i];
    return nullptr;
}

int32_t zu_grapheditor_getrefindex(zu_tgrapheditor* graph, zu_tgrapheditorref* ref)
{
    // 0 is the answer for the first type and also for a type that is not in the table, so the
    // result alone does not prove a match.
    if (graph == nullptr || ref == nullptr) return 0;
    for (int32_t i = 0; i < graph->nbref; ++i)
        if (&graph->refs[i] == ref) return i;
    return 0;
}

char* zu_grapheditor_refgettype(zu_tgrapheditorref* ref) { return ref ? ref->type : nullptr; }

void zu_grapheditor_refsettype(zu_tgrapheditorref* ref, const char* text)
{
    if (ref) copytext(ref->type, text);
}

void zu_grapheditor_refgetcolor(zu_tgrapheditorref* ref, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    if (ref) getcolor(ref->color, alpha, red, green, blue);
}

void zu_grapheditor_refsetcolor(zu_tgrapheditorref* ref, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (ref) setcolor(ref->color, alpha, red, green, blue);
}

int32_t zu_grapheditor_refgetbitmap(zu_tgrapheditorref* ref) { return ref ? ref->bitmap : 0; }

void zu_grapheditor_refsetbitmap(zu_tgrapheditor* graph, zu_tgrapheditorref* ref, int32_t index)
{
    // The graph is needed only for the size of its bitmap table. An invalid index leaves the old
    // one in place.
    if (graph && ref && validbitmap(graph, index)) ref->bitmap = index;
}

zu_tfield* zu_grapheditor_refgetfield(zu_tgrapheditorref* ref) { return ref ? ref->field : nullptr; }

void zu_grapheditor_refsetfield(zu_tgrapheditorref* ref, zu_tfield* field)
{
    // The type takes over the field, which is later freed with it. The field it replaces is not
    // freed here.
    if (ref) ref->field = field;
}

// ---- nodes ----

void zu_grapheditor_insertnode(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    // Counted before the table changes, as the insert can move all nodes to another block.
    grapheditor_edited();
    void* data = graph->nodes;
    auto* node = static_cast<zu_tgrapheditornode*>(zu_array_insertcelldebug(
        &graph->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), graph->nbnode, kGrapheditorSource, __LINE__));
    graph->nodes = static_cast<zu_tgrapheditornode*>(data);
    if (node == nullptr) return;
    // The same starting state as a new type: no bitmap and an own empty field.
    node->bitmap = -1;
    node->field = zu_field_new();
}

void zu_grapheditor_deletenode(zu_tgrapheditor* graph, int32_t index)
{
    if (graph == nullptr || index < 0 || index >= graph->nbnode) return;
    // Deleting a node shifts the index of each node behind it, so the links of the whole graph are
    // corrected before the cell goes. Among 5 nodes with 2 deleted, links to 2 vanish, a target of
    // 4 becomes 3 and a target of 1 stays.
    grapheditor_edited();
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tgrapheditornode& node = graph->nodes[i];
        int32_t l = 0;
        while (l < node.nblink) {
            zu_tgrapheditorlink& link = node.links[l];
            if (link.target == index) {
                // The next link moves into place l, so l is not advanced. The link reference must
                // not be used after this call.
                zu_grapheditor_nodedeletelink(&node, l);
                continue;
            }
            // A target outside the table names no node and is left as it is.
            if (link.target > index && link.target < graph->nbnode) link.target -= 1;
            ++l;
        }
    }
    // Done while index still names the doomed node and nbnode still has its old value, on which
    // the target test above relies.
    freenodecontents(&graph->nodes[index]);
    void* data = graph->nodes;
    zu_array_deletecelldebug(&graph->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), index, kGrapheditorSource,
                             __LINE__);
    graph->nodes = static_cast<zu_tgrapheditornode*>(data);
}

void zu_grapheditor_freenode(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    grapheditor_edited();
    // The same read-ahead walk as in destroy: -1 first, then each index before its node is freed.
    zu_grapheditor_fetchahead(graph, -1);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_grapheditor_fetchahead(graph, i);
        freenodecontents(&graph->nodes[i]);
    }
    void* data = graph->nodes;
    zu_array_freedebug(&graph->nbnode, &data, kGrapheditorSource, __LINE__);
    // Leaves an empty table that zu_grapheditor_insertnode can fill again.
    graph->nodes = nullptr;
    graph->nbnode = 0;
}

int32_t zu_grapheditor_getnbnode(zu_tgrapheditor* graph) { return graph ? graph->nbnode : 0; }

zu_tgrapheditornode* zu_grapheditor_getindexednode(zu_tgrapheditor* graph, int32_t index)
{
    // Points into the table. Inserting or deleting nodes can move it, so the pointer should not be
    // kept across such calls.
    return graph && index >= 0 && index < graph->nbnode ? &graph->nodes[index] : nullptr;
}

zu_tgrapheditornode* zu_grapheditor_getnamednode(zu_tgrapheditor* graph, const char* name)
{
    // Names need not be unique; the first match is returned.
    if (graph == nullptr || name == nullptr) return nullptr;
    for (int32_t i = 0; i < graph->nbnode; ++i)
        if (sametext(graph->nodes[i].name, name)) return &graph->nodes[i];
    return nullptr;
}

int32_t zu_grapheditor_getnodeindex(zu_tgrapheditor* graph, zu_tgrapheditornode* node)
{
    if (graph == nullptr || node == nullptr || graph->nbnode <= 0) return 0;
    // The address compared with the table's range: one node of the table, or none.
    const auto at = reinterpret_cast<uintptr_t>(node);
    const auto first = reinterpret_cast<uintptr_t>(graph->nodes);
    const uintptr_t size = sizeof(zu_tgrapheditornode);
    // The remainder test refuses an address inside a node. Were a node 100 bytes long, a distance
    // of 300 would be index 3, while 250 would be refused. A refusal answers 0, like the first
    // node, and the cost does not grow with the table.
    if (at < first || at >= first + size * uintptr_t(graph->nbnode) || (at - first) % size != 0) return 0;
    return int32_t((at - first) / size);
}

char* zu_grapheditor_nodegetname(zu_tgrapheditornode* node) { return node ? node->name : nullptr; }

void zu_grapheditor_nodesetname(zu_tgrapheditornode* node, const char* text)
{
    if (node) copytext(node->name, text);
}

char* zu_grapheditor_nodegettype(zu_tgrapheditornode* node) { return node ? node->type : nullptr; }

void zu_grapheditor_nodesettype(zu_tgrapheditornode* node, const char* text)
{
    if (node) copytext(node->type, text);
}

void zu_grapheditor_nodegetpos(zu_tgrapheditornode* node, int32_t* x, int32_t* y)
{
    // A null node leaves the outputs untouched, and either output may be null.
    if (node == nullptr) return;
    if (x) *x = node->posx;
    if (y) *y = node->posy;
}

void zu_grapheditor_nodesetpos(zu_tgrapheditornode* node, int32_t x, int32_t y)
{
    if (node == nullptr) return;
    node->posx = x;
    node->posy = y;
}

void zu_grapheditor_nodegetcolor(zu_tgrapheditornode* node, int32_t* alpha, int32_t* red, int32_t* green,
                                 int32_t* blue)
{
    if (node) getcolor(node->color, alpha, red, green, blue);
}

void zu_grapheditor_nodesetcolor(zu_tgrapheditornode* node, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (node) setcolor(node->color, alpha, red, green, blue);
}

int32_t zu_grapheditor_nodegetbitmap(zu_tgrapheditornode* node) { return node ? node->bitmap : 0; }

void zu_grapheditor_nodesetbitmap(zu_tgrapheditor* graph, zu_tgrapheditornode* node, int32_t index)
{
    // Follows the same rule as the types: -1 or an index of the table, anything else is ignored.
    if (graph && node && validbitmap(graph, index)) node->bitmap = index;
}

zu_tfield* zu_grapheditor_nodegetfield(zu_tgrapheditornode* node) { return node ? node->field : nullptr; }

void zu_grapheditor_nodesetfield(zu_tgrapheditornode* node, zu_tfield* field)
{
    // Only the pointer is stored. The node frees this field with its other contents, so it must
    // not be given to a second element as well. The previous field is not freed here.
    if (node) node->field = field;
}

// ---- links ----

void zu_grapheditor_nodeinsertlink(zu_tgrapheditor* graph, zu_tgrapheditornode* node, int32_t target)
{
    // A link needs an existing target. Several links to the same node are accepted, and so are
    // cycles; a caller that wants none can ask zu_grapheditor_nodeisparent first.
    if (graph == nullptr || node == nullptr || target < 0 || target >= graph->nbnode) return;
    // A node cannot be linked to itself through this call.
    if (&graph->nodes[target] == node) return;
    // Placed after the refusals, so a rejected link does not make the search index stale.
    grapheditor_edited();
    void* data = node->links;
    auto* link = static_cast<zu_tgrapheditorlink*>(zu_array_insertcelldebug(
        &node->nblink, &data, int32_t(sizeof(zu_tgrapheditorlink)), node->nblink, kGrapheditorSource, __LINE__));
    node->links = static_cast<zu_tgrapheditorlink*>(data);
    if (link == nullptr) return;
    // A new link is opaque dark green, as is a new event.
    setcolor(link->color, 255, 0, 128, 0);
    link->field = zu_field_new();
    link->target = target;
}

void zu_grapheditor_nodedeletelink(zu_tgrapheditornode* node, int32_t index)
{
    // The links behind the deleted one move down by one, so their indexes and any pointers to them
    // change.
    if (node == nullptr || index < 0 || index >= node->nblink) return;
    grapheditor_edited();
    // The field must go before its cell, which holds the pointer.
    zu_field_free(node->links[index].field);
    void* data = node->links;
    zu_array_deletecelldebug(&node->nblink, &data, int32_t(sizeof(zu_tgrapheditorlink)), index, kGrapheditorSource,
                             __LINE__);
    node->links = static_cast<zu_tgrapheditorlink*>(data);
}

void zu_grapheditor_nodefreelink(zu_tgrapheditornode* node)
{
    if (node) freelinks(node);
}

int32_t zu_grapheditor_nodegetnblink(zu_tgrapheditornode* node) { return node ? node->nblink : 0; }

zu_tgrapheditorlink* zu_grapheditor_nodegetindexedlink(zu_tgrapheditornode* node, int32_t index)
{
    return node && index >= 0 && index < node->nblink ? &node->links[index] : nullptr;
}

zu_tgrapheditorlink* zu_grapheditor_nodegetnamedlink(zu_tgrapheditornode* node, const char* name)
{
    // Link names may repeat within a node; the first match is returned.
    if (node == nullptr || name == nullptr) return nullptr;
    for (int32_t i = 0; i < node->nblink; ++i)
        if (sametext(node->links[i].name, name)) return &node->links[i];
    return nullptr;
}

int32_t zu_grapheditor_nodegetlinkindex(zu_tgrapheditornode* node, zu_tgrapheditorlink* link)
{
    // As with the other index lookups, 0 means either the first link or none.
    if (node == nullptr || link == nullptr) return 0;
    for (int32_t i = 0; i < node->nblink; ++i)
        if (&node->links[i] == link) return i;
    return 0;
}

char* zu_grapheditor_linkgetname(zu_tgrapheditorlink* link) { return link ? link->name : nullptr; }

void zu_grapheditor_linksetname(zu_tgrapheditorlink* link, const char* text)
{
    if (link) copytext(link->name, text);
}

char* zu_grapheditor_linkgettype(zu_tgrapheditorlink* link) { return link ? link->type : nullptr; }

void zu_grapheditor_linksettype(zu_tgrapheditorlink* link, const char* text)
{
    if (link) copytext(link->type, text);
}

void zu_grapheditor_linkgetcolor(zu_tgrapheditorlink* link, int32_t* alpha, int32_t* red, int32_t* green,
                                 int32_t* blue)
{
    if (link) getcolor(link->color, alpha, red, green, blue);
}

void zu_grapheditor_linksetcolor(zu_tgrapheditorlink* link, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (link) setcolor(link->color, alpha, red, green, blue);
}

zu_tfield* zu_grapheditor_linkgetfield(zu_tgrapheditorlink* link) { return link ? link->field : nullptr; }

void zu_grapheditor_linksetfield(zu_tgrapheditorlink* link, zu_tfield* field)
{
    // Takes the field over like the node setter. No edit is counted, since the search index holds
    // targets only.
    if (link) link->field = field;
}

int32_t zu_grapheditor_linkgettargetnode(zu_tgrapheditorlink* link) { return link ? link->target : 0; }

void zu_grapheditor_linksettargetnode(zu_tgrapheditorlink* link, int32_t index)
{
    if (link == nullptr) return;
    // The index holds a copy of the target, so this change has to be counted.
    grapheditor_edited();
    // Stored unchecked, because no graph is at hand to check it against. Searches ignore a target
    // outside the table, and deleting a node leaves it alone.
    link->target = index;
}

// ---- bitmaps ----

void zu_grapheditor_insertbitmap(zu_tgrapheditor* graph, zu_tbitmap* bitmap)
{
    if (graph == nullptr || bitmap == nullptr) return;
    // Already in the table: it stays where it is, with its one reference.
    for (int32_t i = 0; i < graph->nbbitmap; ++i)
        if (graph->bitmaps[i] == bitmap) return;
    // A bitmap of the same name is replaced in place, so stored indexes stay valid and now show
    // the new bitmap.
    for (int32_t i = 0; i < graph->nbbitmap; ++i) {
        zu_tbitmap* old = graph->bitmaps[i];
        if (old && sametext(zu_bitmap_getname(old), zu_bitmap_getname(bitmap))) {
            // The search above has already ruled out that old is the bitmap being inserted, which
            // would otherwise be freed here and then stored.
            zu_bitmap_free(old);
            graph->bitmaps[i] = bitmap;
            return;
        }
    }
    void* data = graph->bitmaps;
    auto* cell = static_cast<zu_tbitmap**>(zu_array_insertcelldebug(
        &graph->nbbitmap, &data, int32_t(sizeof(zu_tbitmap*)), graph->nbbitmap, kGrapheditorSource, __LINE__));
    graph->bitmaps = static_cast<zu_tbitmap**>(data);
    // The table takes the pointer over without adding a reference, and frees it with the graph or
    // on deletion.
    if (cell) *cell = bitmap;
}

void zu_grapheditor_deletebitmap(zu_tgrapheditor* graph, int32_t index)
{
    if (graph == nullptr || index < 0 || index >= graph->nbbitmap) return;
    // Corrects the stored indexes together with the table. Elements that showed the deleted bitmap
    // are left with none.
    eachbitmapindex(graph, [index](int32_t* at) { renumber(at, index); });
    zu_bitmap_free(graph->bitmaps[index]);
    void* data = graph->bitmaps;
    zu_array_deletecelldebug(&graph->nbbitmap, &data, int32_t(sizeof(zu_tbitmap*)), index, kGrapheditorSource,
                             __LINE__);
    graph->bitmaps = static_cast<zu_tbitmap**>(data);
}

void zu_grapheditor_freebitmap(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    // With the table emptied no index can stay valid, so all of them are set to none.
    eachbitmapindex(graph, [](int32_t* at) { *at = -1; });
    for (int32_t i = 0; i < graph->nbbitmap; ++i) zu_bitmap_free(graph->bitmaps[i]);
    void* data = graph->bitmaps;
    zu_array_freedebug(&graph->nbbitmap, &data, kGrapheditorSource, __LINE__);
    graph->bitmaps = nullptr;
    graph->nbbitmap = 0;
}

int32_t zu_grapheditor_getnbbitmap(zu_tgrapheditor* graph) { return graph ? graph->nbbitmap : 0; }

zu_tbitmap* zu_grapheditor_getindexedbitmap(zu_tgrapheditor* graph, int32_t index)
{
    return graph && index >= 0 && index < graph->nbbitmap ? graph->bitmaps[index] : nullptr;
}

zu_tbitmap* zu_grapheditor_getnamedbitmap(zu_tgrapheditor* graph, const char* name)
{
    if (graph == nullptr || name == nullptr) return nullptr;
    // Empty cells are skipped before their name is asked for.
    for (int32_t i = 0; i < graph->nbbitmap; ++i)
        if (graph->bitmaps[i] && sametext(zu_bitmap_getname(graph->bitmaps[i]), name)) return graph->bitmaps[i];
    return nullptr;
}

int32_t zu_grapheditor_getbitmapindex(zu_tgrapheditor* graph, zu_tbitmap* bitmap)
{
    // Compares pointers, not names. 0 also stands for a bitmap that is not in the table.
    if (graph == nullptr || bitmap == nullptr) return 0;
    for (int32_t i = 0; i < graph->nbbitmap; ++i)
        if (graph->bitmaps[i] == bitmap) return i;
    return 0;
}

// ---- events ----

void zu_grapheditor_insertevent(zu_tgrapheditor* graph)
{
    // Events live in an array object of their own, unlike the other tables. Without it nothing can
    // be inserted.
    if (graph == nullptr || graph->events == nullptr) return;
    auto* event =
        static_cast<zu_tgrapheditorevent*>(zu_xarray_insertcellenddebug(graph->events, kGrapheditorSource, __LINE__));
    if (event == nullptr) return;
    // Gives a new event a visible size from the start instead of zero.
    event->sizex = 8;
    event->sizey = 8;
    setcolor(event->color, 255, 0, 128, 0);
    event->bitmap = -1;
    event->field = zu_field_new();
}

void zu_grapheditor_deleteevent(zu_tgrapheditor* graph, int32_t index)
{
    // This also covers a graph without an event array, whose count is 0.
    if (graph == nullptr || index < 0 || index >= nbevent(graph)) return;
    zu_field_free(eventat(graph, index)->field);
    zu_xarray_deletecelldebug(graph->events, index, kGrapheditorSource, __LINE__);
}

void zu_grapheditor_freeevent(zu_tgrapheditor* graph)
{
    if (graph == nullptr || graph->events == nullptr) return;
    const int32_t n = nbevent(graph);
    for (int32_t i = 0; i < n; ++i) zu_field_free(eventat(graph, i)->field);
    // Empties the array but keeps it, so new events can follow. Only destroying the graph frees
    // the array itself.
    zu_xarray_deletealldebug(graph->events, kGrapheditorSource, __LINE__);
}

int32_t zu_grapheditor_getnbevent(zu_tgrapheditor* graph) { return graph ? nbevent(graph) : 0; }

zu_tgrapheditorevent* zu_grapheditor_getindexedevent(zu_tgrapheditor* graph, int32_t index)
{
    // Answers null for an index outside the array, so eventat is reached only with a valid one.
    return graph && index >= 0 && index < nbevent(graph) ? eventat(graph, index) : nullptr;
}

zu_tgrapheditorevent* zu_grapheditor_getnamedevent(zu_tgrapheditor* graph, const char* name)
{
    // Returns the first event with this name, in the order of the array.
    if (graph == nullptr || name == nullptr) return nullptr;
    const int32_t n = nbevent(graph);
    for (int32_t i = 0; i < n; ++i)
        if (sametext(eventat(graph, i)->name, name)) return eventat(graph, i);
    return nullptr;
}

int32_t zu_grapheditor_geteventindex(zu_tgrapheditor* graph, zu_tgrapheditorevent* event)
{
    // The first event and an unknown one both answer 0.
    if (graph == nullptr || event == nullptr) return 0;
    const int32_t n = nbevent(graph);
    for (int32_t i = 0; i < n; ++i)
        if (eventat(graph, i) == event) return i;
    return 0;
}

char* zu_grapheditor_eventgetname(zu_tgrapheditorevent* event) { return event ? event->name : nullptr; }

void zu_grapheditor_eventsetname(zu_tgrapheditorevent* event, const char* text)
{
    if (event) copytext(event->name, text);
}

void zu_grapheditor_eventgetpos(zu_tgrapheditorevent* event, int32_t* x, int32_t* y)
{
    if (event == nullptr) return;
    if (x) *x = event->posx;
    if (y) *y = event->posy;
}

void zu_grapheditor_eventsetpos(zu_tgrapheditorevent* event, int32_t x, int32_t y)
{
    if (event == nullptr) return;
    event->posx = x;
    event->posy = y;
}

void zu_grapheditor_eventgetsize(zu_tgrapheditorevent* event, int32_t* x, int32_t* y)
{
    if (event == nullptr) return;
    if (x) *x = event->sizex;
    if (y) *y = event->sizey;
}

void zu_grapheditor_eventsetsize(zu_tgrapheditorevent* event, int32_t x, int32_t y)
{
    // Sizes are stored as given, so zero and negative values are kept.
    if (event == nullptr) return;
    event->sizex = x;
    event->sizey = y;
}

void zu_grapheditor_eventgetcolor(zu_tgrapheditorevent* event, int32_t* alpha, int32_t* red, int32_t* green,
                                  int32_t* blue)
{
    if (event) getcolor(event->color, alpha, red, green, blue);
}

void zu_grapheditor_eventsetcolor(zu_tgrapheditorevent* event, int32_t alpha, int32_t red, int32_t green,
                                  int32_t blue)
{
    // The one colour setter here that limits its components to 0..255: an alpha of 300 is stored
    // as 255.
    if (event) setcolor(event->color, clamp255(alpha), clamp255(red), clamp255(green), clamp255(blue));
}

int32_t zu_grapheditor_eventgetbitmap(zu_tgrapheditorevent* event) { return event ? event->bitmap : 0; }

void zu_grapheditor_eventsetbitmap(zu_tgrapheditor* graph, zu_tgrapheditorevent* event, int32_t index)
{
    // Pulls a bad index into range, where the setters for nodes, types and background refuse it.
    if (graph == nullptr || event == nullptr) return;
    if (index < -1) index = -1;
    // With 3 bitmaps, 7 becomes 2. With none, 0 becomes -1, so an empty table always ends in no
    // bitmap.
    if (index >= graph->nbbitmap) index = graph->nbbitmap - 1;
    event->bitmap = index;
}

zu_tfield* zu_grapheditor_eventgetfield(zu_tgrapheditorevent* event) { return event ? event->field : nullptr; }

void zu_grapheditor_eventsetfield(zu_tgrapheditorevent* event, zu_tfield* field)
{
    // Ownership passes as with the other field setters: the event's field is freed when the event
    // is deleted, and the earlier one is not freed here.
    if (event) event->field = field;
}

// ---- editor ----

void zu_grapheditor_reset() { zu_grapheditor_editorreset(); }

namespace {
// What the fields and the toolkit's field editor read of the graph module.
constexpr zu_tgrapheditorimports kGrapheditorImports = {.free = zu_grapheditor_free,
                                                        .copy = zu_grapheditor_copy,
                                                        .loadchunck = zu_grapheditor_loadchunck,
                                                        .savechunck = zu_grapheditor_savechunck,
                                                        .create = zu_grapheditor_new,
                                                        .launch = zu_grapheditor_launch,
                                                        .getnbnode = zu_grapheditor_getnbnode,
                                                        .getnbbitmap = zu_grapheditor_getnbbitmap,
                                                        .getnbref = zu_grapheditor_getnbref};
}  // namespace

// Hands over the table of this module's functions, so fields can hold graphs without calling the
// module directly. The table has static storage, so the pointer stays valid for the whole run.
void zu_grapheditor_link() { zu_grapheditorimports_set(&kGrapheditorImports); }
