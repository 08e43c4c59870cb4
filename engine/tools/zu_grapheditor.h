// Node graphs: reference types, nodes, links, events and bitmaps, a diagram
// that a field tree may carry as a whole (zu_field_getgrapheditor).
//
// The record and its five element tables (zu_grapheditor.cpp), the GRPH chunk
// reader and writer and the load and save by name (zu_grapheditor_chunck.cpp).
//
// Decisions of this module:
// - Every element carries its own field tree, owned by the graph; the field
//   setters only store the pointer. The graph owns one reference to each
//   bitmap of its table.
// - zu_grapheditor_insertbitmap with a bitmap already in the table leaves it
//   where it is: releasing it first, as a replace by name would, would free
//   the picture the table keeps.
// - zu_grapheditor_linksettargetnode stores its index unchecked; node
//   deletion and the reachability search treat a target outside
//   0..nbnode-1 as no target.
// - zu_grapheditor_nodeisparent keeps its own stack of nodes, so a long chain
//   cannot overflow the call stack.
// - The search runs over a compact adjacency index the graph keeps beside its
//   records (the link targets of every node in one block, node by node),
//   instead of reading each node's and link's record with their texts. The
//   first search builds it from the records in one pass; every change of the
//   links through this module's functions (a link inserted, deleted, freed or
//   retargeted, a node inserted, deleted or freed) makes it stale, and so
//   does a node table replaced or resized behind the module's back (its
//   address and count are kept with the index): the next search builds it
//   again. Writing a link's target or a node's link table directly, not
//   through the module, is not seen. A copy or a loaded graph starts
//   without one.
// - The GRPH reader bounds each element count (REFR, NODE, LINK, BITM, EVEN)
//   by the chunk's body bytes / 8 and refuses the chunk beyond it (or when the
//   heap cannot hold the table); a negative count gives an empty table. It drops a link whose target names no node of
//   the graph and turns a bitmap index outside -1..nbbitmap-1 into -1 (so a
//   GRPH without BACK and without bitmaps has background bitmap -1). Texts are
//   cut at 511 characters and terminated. Fields nested in the graph share the
//   field tree's nesting limit (ZU_FIELD_MAXDEPTH). A refused GRPH gives null,
//   the console line "zu_grapheditor_loadchunck() error: [GRPH] not found!"
//   and leaves no chunk open; inside a field, the field loads without it.
// - zu_grapheditor_save writes through the file layer's replace mode, so a
//   save that fails keeps the old file.
//
// - The display (zu_grapheditor_display.cpp) treats a link whose target
//   lies outside 0..nbnode-1 as no link, as the search does.
// - The script twins (zu_grapheditor_twins.cpp): setparentclass takes as its
//   release only null or a function registered as a native callback (any
//   other address is a script error), since native code calls it.
// - The editor's file operations (zu_grapheditor_editor.cpp) share one file
//   name for the whole program; a save over an existing file copies it to
//   ".bak" first and writes through the file layer's replace mode.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tfield;
struct zu_tbitmap;
struct zu_txarray;
struct zu_tgrapheditoradjacency;  // the reachability search's index (zu_grapheditor.cpp)

// Text buffers of the graph: 511 characters and the terminator.
constexpr int32_t ZU_GRAPHEDITOR_TEXTSIZE = 512;
// Bit 0 of flags: tiny nodes.
constexpr uint32_t ZU_GRAPHEDITOR_TINYNODE = 1;
// The global node size, normal and tiny.
constexpr int32_t ZU_GRAPHEDITOR_NODESIZEX = 128;
constexpr int32_t ZU_GRAPHEDITOR_NODESIZEY = 32;
constexpr int32_t ZU_GRAPHEDITOR_TINYSIZE = 4;
// The first version whose GRPH texts (other than the event names, always
// packed) are packed strings; older ones hold fixed 512-byte fields.
constexpr int32_t ZU_GRAPHEDITOR_PACKEDVERSION = 6227;

using zu_tgrapheditorrelease = void (*)(void* owner);

// Colours: alpha, red, green, blue.
struct zu_tgrapheditorref {
    char type[ZU_GRAPHEDITOR_TEXTSIZE];
    int32_t color[4];
    int32_t bitmap;
    zu_tfield* field;
};

struct zu_tgrapheditorlink {
    char name[ZU_GRAPHEDITOR_TEXTSIZE];
    char type[ZU_GRAPHEDITOR_TEXTSIZE];
    int32_t color[4];
    zu_tfield* field;
    int32_t target;  // index in the graph's nodes
};

struct zu_tgrapheditornode {
    char name[ZU_GRAPHEDITOR_TEXTSIZE];
    char type[ZU_GRAPHEDITOR_TEXTSIZE];
    int32_t posx;
    int32_t posy;
    int32_t color[4];
    int32_t bitmap;
    zu_tfield* field;
    int32_t nblink;
    zu_tgrapheditorlink* links;
};

struct zu_tgrapheditorevent {
    char name[ZU_GRAPHEDITOR_TEXTSIZE];
    int32_t posx;
    int32_t posy;
    int32_t sizex;
    int32_t sizey;
    int32_t color[4];
    int32_t bitmap;
    zu_tfield* field;
};

struct zu_tgrapheditor {
    char name[ZU_GRAPHEDITOR_TEXTSIZE];
    void* parentclass;
    zu_tgrapheditorrelease parentfree;
    int32_t refcount;  // destroyed when a free brings it below 0
    uint32_t flags;
    int32_t color[4];
    int32_t bitmap;
    int32_t nbref;
    zu_tgrapheditorref* refs;
    int32_t nbnode;
    zu_tgrapheditornode* nodes;
    int32_t nbbitmap;
    zu_tbitmap** bitmaps;
    zu_txarray* events;  // array kind 0 of zu_tgrapheditorevent
    zu_tgrapheditoradjacency* adjacency;  // the search's index, null until a search builds it
};

// The graph names its owner parentclass, its release parentfree and its count
// refcount.
ZU_OWNER_MEMBERS(zu_tgrapheditor, parentclass, parentfree, refcount)

// ---- object ----
zu_tgrapheditor* zu_grapheditor_new();
void zu_grapheditor_free(zu_tgrapheditor* graph);
void zu_grapheditor_addref(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getref(zu_tgrapheditor* graph);
zu_tgrapheditor* zu_grapheditor_copy(zu_tgrapheditor* graph);  // deep; null for null
char* zu_grapheditor_getname(zu_tgrapheditor* graph);
void zu_grapheditor_setname(zu_tgrapheditor* graph, const char* text);
void* zu_grapheditor_getparentclass(zu_tgrapheditor* graph);
void zu_grapheditor_setparentclass(zu_tgrapheditor* graph, void* owner, zu_tgrapheditorrelease release);
int32_t zu_grapheditor_istinynode(zu_tgrapheditor* graph);
void zu_grapheditor_settinynode(zu_tgrapheditor* graph, int32_t on);
int32_t zu_grapheditor_getglobalnodesizex(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getglobalnodesizey(zu_tgrapheditor* graph);
void zu_grapheditor_updatereference(zu_tgrapheditor* graph);
void zu_grapheditor_getbackgroundcolor(zu_tgrapheditor* graph, int32_t* alpha, int32_t* red, int32_t* green,
                                       int32_t* blue);
void zu_grapheditor_setbackgroundcolor(zu_tgrapheditor* graph, int32_t alpha, int32_t red, int32_t green,
                                       int32_t blue);
int32_t zu_grapheditor_getbackgroundbitmap(zu_tgrapheditor* graph);
void zu_grapheditor_setbackgroundbitmap(zu_tgrapheditor* graph, int32_t index);
int32_t zu_grapheditor_nodeisparent(zu_tgrapheditor* graph, zu_tgrapheditornode* node, zu_tgrapheditornode* target);
// 1 when the graph's search index, if it has an up-to-date one, lists for
// every node exactly the targets of its links in their order; 0 when it
// differs from the records (for tests).
int32_t zu_grapheditor_checkadjacency(zu_tgrapheditor* graph);
// For a pass over the node table that reads a few lines of each node, of its
// field, keys and links (the writer, the destruction): the records of a graph
// read or built earlier are long gone from the processor's caches, and each
// line asked for only when it is read costs a full trip to memory. Called
// before node index is handled (and with -1 before the first), it asks for
// the lines of the nodes ahead in three steps, so that every pointer it
// follows lies in a line asked for one node earlier: the own lines of node
// index + 3, the field's and links' of index + 2, the keys' and links'
// fields' of index + 1. Changes nothing.
void zu_grapheditor_fetchahead(const zu_tgrapheditor* graph, int32_t index);

// ---- reference types ----
void zu_grapheditor_insertref(zu_tgrapheditor* graph);
void zu_grapheditor_deleteref(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_freeref(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbref(zu_tgrapheditor* graph);
zu_tgrapheditorref* zu_grapheditor_getindexedref(zu_tgrapheditor* graph, int32_t index);
zu_tgrapheditorref* zu_grapheditor_getnamedref(zu_tgrapheditor* graph, const char* type);
int32_t zu_grapheditor_getrefindex(zu_tgrapheditor* graph, zu_tgrapheditorref* ref);
char* zu_grapheditor_refgettype(zu_tgrapheditorref* ref);
void zu_grapheditor_refsettype(zu_tgrapheditorref* ref, const char* text);
void zu_grapheditor_refgetcolor(zu_tgrapheditorref* ref, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_grapheditor_refsetcolor(zu_tgrapheditorref* ref, int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_grapheditor_refgetbitmap(zu_tgrapheditorref* ref);
void zu_grapheditor_refsetbitmap(zu_tgrapheditor* graph, zu_tgrapheditorref* ref, int32_t index);
zu_tfield* zu_grapheditor_refgetfield(zu_tgrapheditorref* ref);
void zu_grapheditor_refsetfield(zu_tgrapheditorref* ref, zu_tfield* field);

// ---- nodes ----
void zu_grapheditor_insertnode(zu_tgrapheditor* graph);
void zu_grapheditor_deletenode(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_freenode(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbnode(zu_tgrapheditor* graph);
zu_tgrapheditornode* zu_grapheditor_getindexednode(zu_tgrapheditor* graph, int32_t index);
zu_tgrapheditornode* zu_grapheditor_getnamednode(zu_tgrapheditor* graph, const char* name);
int32_t zu_grapheditor_getnodeindex(zu_tgrapheditor* graph, zu_tgrapheditornode* node);
char* zu_grapheditor_nodegetname(zu_tgrapheditornode* node);
void zu_grapheditor_nodesetname(zu_tgrapheditornode* node, const char* text);
char* zu_grapheditor_nodegettype(zu_tgrapheditornode* node);
void zu_grapheditor_nodesettype(zu_tgrapheditornode* node, const char* text);
void zu_grapheditor_nodegetpos(zu_tgrapheditornode* node, int32_t* x, int32_t* y);
void zu_grapheditor_nodesetpos(zu_tgrapheditornode* node, int32_t x, int32_t y);
void zu_grapheditor_nodegetcolor(zu_tgrapheditornode* node, int32_t* alpha, int32_t* red, int32_t* green,
                                 int32_t* blue);
void zu_grapheditor_nodesetcolor(zu_tgrapheditornode* node, int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_grapheditor_nodegetbitmap(zu_tgrapheditornode* node);
void zu_grapheditor_nodesetbitmap(zu_tgrapheditor* graph, zu_tgrapheditornode* node, int32_t index);
zu_tfield* zu_grapheditor_nodegetfield(zu_tgrapheditornode* node);
void zu_grapheditor_nodesetfield(zu_tgrapheditornode* node, zu_tfield* field);

// ---- links (held by the node they leave) ----
void zu_grapheditor_nodeinsertlink(zu_tgrapheditor* graph, zu_tgrapheditornode* node, int32_t target);
void zu_grapheditor_nodedeletelink(zu_tgrapheditornode* node, int32_t index);
void zu_grapheditor_nodefreelink(zu_tgrapheditornode* node);
int32_t zu_grapheditor_nodegetnblink(zu_tgrapheditornode* node);
zu_tgrapheditorlink* zu_grapheditor_nodegetindexedlink(zu_tgrapheditornode* node, int32_t index);
zu_tgrapheditorlink* zu_grapheditor_nodegetnamedlink(zu_tgrapheditornode* node, const char* name);
int32_t zu_grapheditor_nodegetlinkindex(zu_tgrapheditornode* node, zu_tgrapheditorlink* link);
char* zu_grapheditor_linkgetname(zu_tgrapheditorlink* link);
void zu_grapheditor_linksetname(zu_tgrapheditorlink* link, const char* text);
char* zu_grapheditor_linkgettype(zu_tgrapheditorlink* link);
void zu_grapheditor_linksettype(zu_tgrapheditorlink* link, const char* text);
void zu_grapheditor_linkgetcolor(zu_tgrapheditorlink* link, int32_t* alpha, int32_t* red, int32_t* green,
                                 int32_t* blue);
void zu_grapheditor_linksetcolor(zu_tgrapheditorlink* link, int32_t alpha, int32_t red, int32_t green, int32_t blue);
zu_tfield* zu_grapheditor_linkgetfield(zu_tgrapheditorlink* link);
void zu_grapheditor_linksetfield(zu_tgrapheditorlink* link, zu_tfield* field);
int32_t zu_grapheditor_linkgettargetnode(zu_tgrapheditorlink* link);
void zu_grapheditor_linksettargetnode(zu_tgrapheditorlink* link, int32_t index);  // unchecked

// ---- bitmaps ----
void zu_grapheditor_insertbitmap(zu_tgrapheditor* graph, zu_tbitmap* bitmap);
void zu_grapheditor_deletebitmap(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_freebitmap(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbbitmap(zu_tgrapheditor* graph);
zu_tbitmap* zu_grapheditor_getindexedbitmap(zu_tgrapheditor* graph, int32_t index);
zu_tbitmap* zu_grapheditor_getnamedbitmap(zu_tgrapheditor* graph, const char* name);
int32_t zu_grapheditor_getbitmapindex(zu_tgrapheditor* graph, zu_tbitmap* bitmap);

// ---- events ----
void zu_grapheditor_insertevent(zu_tgrapheditor* graph);
void zu_grapheditor_deleteevent(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_freeevent(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbevent(zu_tgrapheditor* graph);
zu_tgrapheditorevent* zu_grapheditor_getindexedevent(zu_tgrapheditor* graph, int32_t index);
zu_tgrapheditorevent* zu_grapheditor_getnamedevent(zu_tgrapheditor* graph, const char* name);
int32_t zu_grapheditor_geteventindex(zu_tgrapheditor* graph, zu_tgrapheditorevent* event);
char* zu_grapheditor_eventgetname(zu_tgrapheditorevent* event);
void zu_grapheditor_eventsetname(zu_tgrapheditorevent* event, const char* text);
void zu_grapheditor_eventgetpos(zu_tgrapheditorevent* event, int32_t* x, int32_t* y);
void zu_grapheditor_eventsetpos(zu_tgrapheditorevent* event, int32_t x, int32_t y);
void zu_grapheditor_eventgetsize(zu_tgrapheditorevent* event, int32_t* x, int32_t* y);
void zu_grapheditor_eventsetsize(zu_tgrapheditorevent* event, int32_t x, int32_t y);
void zu_grapheditor_eventgetcolor(zu_tgrapheditorevent* event, int32_t* alpha, int32_t* red, int32_t* green,
                                  int32_t* blue);
// Each component clamped to 0..255.
void zu_grapheditor_eventsetcolor(zu_tgrapheditorevent* event, int32_t alpha, int32_t red, int32_t green,
                                  int32_t blue);
int32_t zu_grapheditor_eventgetbitmap(zu_tgrapheditorevent* event);
// Clamped to -1..nbbitmap-1.
void zu_grapheditor_eventsetbitmap(zu_tgrapheditor* graph, zu_tgrapheditorevent* event, int32_t index);
zu_tfield* zu_grapheditor_eventgetfield(zu_tgrapheditorevent* event);
void zu_grapheditor_eventsetfield(zu_tgrapheditorevent* event, zu_tfield* field);

// ---- GRPH chunks and graph files (zu_grapheditor_chunck.cpp) ----
// The graph of the GRPH chunk found from the offset; null when the chunk
// holds no graph (silently) or is missing or refused (with a console line).
zu_tgrapheditor* zu_grapheditor_loadchunck(int32_t handle, int32_t limit, int32_t offset);
// Writes the graph as a GRPH chunk (an empty one for null) and answers its
// length, header included. Bitmaps are packed in place with the system's
// default method.
int32_t zu_grapheditor_savechunck(zu_tgrapheditor* graph, int32_t handle);
// A graph file's graph; null for a missing or empty file (silently).
zu_tgrapheditor* zu_grapheditor_load(const char* name);
// Replaces the file with the graph's GRPH chunk; answers 0.
int32_t zu_grapheditor_save(zu_tgrapheditor* graph, const char* name);

// ---- display (zu_grapheditor_display.cpp) ----
// Rows at the screen's top left to the editor's menu bar: plane point (x, y)
// is drawn at screen (x, y + ZU_GRAPHEDITOR_PLANETOP).
constexpr int32_t ZU_GRAPHEDITOR_PLANETOP = 12;
// Draws the graph over the whole screen (null: nothing); does not flush.
void zu_grapheditor_display(zu_tgrapheditor* graph);

// ---- script twins (zu_grapheditor_twins.cpp) ----
struct zu_tkos;
// Registers the module's 102 script functions in the class (null: the native
// callback list); answers what the last registration answers.
int32_t zu_grapheditor_ginstall(zu_tkos* klass);

// ---- editor files (zu_grapheditor_editor.cpp) ----
// The graph file the editor last loaded or saved ("" when none).
const char* zu_grapheditor_getfilename();
void zu_grapheditor_setfilename(const char* name);
// Empties the file name (the module's reset).
void zu_grapheditor_editorreset();
// Asks for a ".grp" file ("Load graph") and reads its graph: null when
// cancelled, missing, empty or without a graph. The name is remembered once
// a graph is read from it.
zu_tgrapheditor* zu_grapheditor_editorload();
// Writes the graph into the remembered file (after its ".bak" copy), or asks
// for a name as zu_grapheditor_editorsaveas when there is none.
int32_t zu_grapheditor_editorsave(zu_tgrapheditor* graph);
// Asks for a name ("Save graph") and writes the graph there; no backup.
int32_t zu_grapheditor_editorsaveas(zu_tgrapheditor* graph);

// ---- editor (zu_grapheditor_launch.cpp, zu_grapheditor_dialogs.cpp) ----
// Runs the full-screen node-graph editor on the graph (null: a new one)
// until "Exit" is confirmed; answers the graph to keep, which may be another
// object than the one given (the one given is then freed). With an answer
// queued for ZU_WINBOX_DIALOG_GRAPH it returns at once: the graph given, or
// the one read from the answer's file name.
zu_tgrapheditor* zu_grapheditor_launch(zu_tgrapheditor* graph);

// Hands down the graphs to the field trees that carry them and the editor to
// the toolkit's field editor (zu_grapheditorimports.h).
void zu_grapheditor_link();

void zu_grapheditor_reset();
