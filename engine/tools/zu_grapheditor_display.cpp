// Node graphs: the full-screen display of one graph (background, events,
// links with their arrows and labels, nodes), drawn into the 2D frame buffer
// under the editor's 12-row menu strip. Nothing is flushed: the caller shows
// the frame.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_grapheditor.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_xarray.h"

namespace {

// The plane is drawn this many rows below the screen's top.
constexpr int32_t gdisp_kPlaneTop = ZU_GRAPHEDITOR_PLANETOP;
// Names and types are cut to this many characters.
constexpr int32_t gdisp_kNameCut = 30;

// Halving as the display does it: an arithmetic shift, toward minus infinity.
int32_t gdisp_halve(int32_t v) { return int32_t(uint32_t(v) >> 1 | (uint32_t(v) & 0x80000000u)); }

// Turns an index outside the table, such as the -1 the dialogs store when nothing is chosen, into
// null. The callers take null to mean "no bitmap" and draw a plain box or nothing.
zu_tbitmap* gdisp_bitmapat(const zu_tgrapheditor* graph, int32_t index)
{
    if (index < 0 || index >= graph->nbbitmap || graph->bitmaps == nullptr) return nullptr;
    return graph->bitmaps[index];
}

// Works on a local copy so that the record's text stays whole. A name of 40 characters prints its
// first 30; the buffer needs room for those and the ending zero, so ZU_GRAPHEDITOR_TEXTSIZE must
// stay above gdisp_kNameCut.
void gdisp_printcut(const char* text, int32_t x, int32_t y, int32_t color)
{
    char buffer[ZU_GRAPHEDITOR_TEXTSIZE];
    size_t n = strnlen(text, gdisp_kNameCut);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    zu_winbox_printfont(buffer, x, y, 0, color);
}

// c[0] is not read: 255 is passed in its place, so a link's first colour value has no effect on
// its line.
void gdisp_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t* c)
{
    zu_screen_drawline(float(x1), float(y1), float(x2), float(y2), 255, c[1], c[2], c[3], 0, 255, 255, 255, 255);
}

void gdisp_drawevents(const zu_tgrapheditor* graph)
{
    if (graph->events == nullptr) return;
    static constexpr int32_t kFrame[4] = {255, 0, 128, 0};
    // Events are painted in the container's order, so where two overlap the later one covers the
    // earlier.
    for (void* cell = zu_xarray_getcellfirst(graph->events, 0); cell;
         cell = zu_xarray_getnextcell(graph->events, cell)) {
        const auto* e = static_cast<const zu_tgrapheditorevent*>(cell);
        const int32_t x = e->posx, y = e->posy + gdisp_kPlaneTop;
        // Without a bitmap the event is a box in its colour; with one, the whole bitmap is
        // stretched to the event's size and the colour is passed along. Unlike links and nodes,
        // events do use color[0].
        if (zu_tbitmap* b = gdisp_bitmapat(graph, e->bitmap); b == nullptr)
            zu_screen_drawbox(x, y, e->sizex, e->sizey, e->color[0], e->color[1], e->color[2], e->color[3], 10, 255,
                              255, 255, 255);
        else
            zu_screen_drawbitmapzoom(x, y, e->sizex, e->sizey, 0, 0, b->sizex, b->sizey, b, 11, e->color[0],
                                     e->color[1], e->color[2], e->color[3]);
        gdisp_line(x, y, x + e->sizex, y, kFrame);
        gdisp_line(x + e->sizex, y, x + e->sizex, y + e->sizey, kFrame);
        gdisp_line(x + e->sizex, y + e->sizey, x, y + e->sizey, kFrame);
        gdisp_line(x, y + e->sizey, x, y, kFrame);
        // The name is placed at the middle of the event: posx 10 and sizex 101 give 10 + 50 = 60.
        zu_winbox_printfont(e->name, e->posx + gdisp_halve(e->sizex), e->posy + gdisp_halve(e->sizey) + gdisp_kPlaneTop, 0,
                            zu_winbox_getcolor3());
    }
}

void gdisp_drawlinks(const zu_tgrapheditor* graph, bool tiny)
{
    // Half the node's size, added to both ends, makes the lines run from centre to centre in
    // either node size.
    const int32_t w = (tiny ? ZU_GRAPHEDITOR_TINYSIZE : ZU_GRAPHEDITOR_NODESIZEX) / 2;
    const int32_t h = (tiny ? ZU_GRAPHEDITOR_TINYSIZE : ZU_GRAPHEDITOR_NODESIZEY) / 2;
    for (int32_t i = 0; i < graph->nbnode; i++) {
        const zu_tgrapheditornode& node = graph->nodes[i];
        for (int32_t k = 0; k < node.nblink && node.links; k++) {
            const zu_tgrapheditorlink& link = node.links[k];
            // A target outside the node table is no target.
            if (link.target < 0 || link.target >= graph->nbnode) continue;
            const zu_tgrapheditornode& target = graph->nodes[link.target];
            gdisp_line(node.posx + w, node.posy + h + gdisp_kPlaneTop, target.posx + w, target.posy + h + gdisp_kPlaneTop, link.color);
            if (tiny) continue;
            // The vector points from the target back to the node, the way the arrow's strokes must
            // run from its tip.
            float dx = float(node.posx) - float(target.posx);
            float dy = float(node.posy) - float(target.posy);
            const float l = zu_driver_sqrt(dx * dx + dy * dy);
            // Two nodes on the same spot, or a node linked to itself, give length 0. The zero
            // vector avoids the division and shrinks both strokes to a point.
            if (l != 0.0f) {
                dx /= l;
                dy /= l;
            } else {
                dx = dy = 0.0f;
            }
            // The sum is made in unsigned arithmetic because signed overflow is undefined, and is
            // then halved with its sign: positions -3 and 0 give -2.
            const int32_t hx = gdisp_halve(int32_t(uint32_t(node.posx) + uint32_t(target.posx)));
            const int32_t hy = gdisp_halve(int32_t(uint32_t(node.posy) + uint32_t(target.posy)));
            // The arrow's tip is the midpoint of the two node positions plus a fixed offset: nodes
            // at (0, 0) and (200, 100) give (164, 78). The offsets are literals and do not follow
            // the node size constants.
            const float mx = float(hx + 64), my = float(hy + 28);
            // The two strokes are the back vector turned 45 degrees to either side. For a target
            // straight to the right, dx = -1 and dy = 0, so they end at (mx - 5, my + 5) and (mx -
            // 5, my - 5), and the arrow points right.
            zu_screen_drawline(mx, my, mx + 5.0f * (dx + dy), my + 5.0f * (dy - dx), 255, link.color[1],
                               link.color[2], link.color[3], 0, 255, 255, 255, 255);
            zu_screen_drawline(mx, my, mx + 5.0f * (dx - dy), my + 5.0f * (dy + dx), 255, link.color[1],
                               link.color[2], link.color[3], 0, 255, 255, 255, 255);
            zu_winbox_printfont(link.name, hx + 74, hy + 28, 0, zu_winbox_getcolor0());
        }
    }
}

void gdisp_drawnodes(const zu_tgrapheditor* graph, bool tiny)
{
    for (int32_t i = 0; i < graph->nbnode; i++) {
        const zu_tgrapheditornode& n = graph->nodes[i];
        const int32_t y = n.posy + gdisp_kPlaneTop;
        if (zu_tbitmap* b = gdisp_bitmapat(graph, n.bitmap); b == nullptr) {
            if (tiny) {
                zu_screen_drawbox(n.posx, y, ZU_GRAPHEDITOR_TINYSIZE, ZU_GRAPHEDITOR_TINYSIZE, 255, n.color[1],
                                  n.color[2], n.color[3], 0, 255, 255, 255, 255);
            } else {
                zu_screen_drawbox(n.posx, y, ZU_GRAPHEDITOR_NODESIZEX, ZU_GRAPHEDITOR_NODESIZEY, 255, n.color[1],
                                  n.color[2], n.color[3], 0, 255, 255, 255, 255);
                // The white strip covers rows 17 to 30 of the node and lies behind the type,
                // printed from row 20; the name at row 6 stays on the node's own colour.
                zu_screen_drawbox(n.posx + 1, y + 17, ZU_GRAPHEDITOR_NODESIZEX - 2, 14, 255, 255, 255, 255, 0, 255,
                                  255, 255, 255);
            }
        } else {
            zu_screen_drawbitmapzoom(n.posx, y, ZU_GRAPHEDITOR_NODESIZEX, ZU_GRAPHEDITOR_NODESIZEY, 0, 0, b->sizex,
                                     b->sizey, b, 11, 255, n.color[1], n.color[2], n.color[3]);
        }
        if (tiny) continue;
        gdisp_printcut(n.name, n.posx + 2, y + 6, zu_winbox_getcolor4());
        gdisp_printcut(n.type, n.posx + 2, y + 20, zu_winbox_getcolor0());
    }
}

}  // namespace

// The order of the calls is the stacking order: background, events, links, nodes. Nodes must come
// last because link lines run to the node centres and the boxes cover their ends.
void zu_grapheditor_display(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return;
    const bool tiny = (graph->flags & ZU_GRAPHEDITOR_TINYNODE) != 0;
    // Fills the whole screen, the menu strip's rows included, so the strip has to be drawn after
    // this call. The background bitmap starts below it.
    zu_screen_drawbox(0, 0, zu_screen_getsizex(), zu_screen_getsizey(), 255, graph->color[1], graph->color[2],
                      graph->color[3], 0, 255, 255, 255, 255);
    if (zu_tbitmap* b = gdisp_bitmapat(graph, graph->bitmap)) zu_screen_drawbitmap(0, gdisp_kPlaneTop, b, 0, 255, 255, 255, 255);
    gdisp_drawevents(graph);
    gdisp_drawlinks(graph, tiny);
    gdisp_drawnodes(graph, tiny);
}
