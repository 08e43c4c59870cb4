// Node graphs: the editor's five property dialogs (graph, reference type,
// node, link, event), each bound to the fields of its record: a change takes
// effect at once and the dialog ends when its window is closed.
//
// Whenever a record takes a copy of another record's field, the copy is made
// before the record's own field is released, so a field copied onto itself
// stays whole.
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_grapheditor_editor.h"
#include "zu_keyboard.h"
#include "zu_winbox.h"

namespace {

// Makes the backing bitmap first and then the window over it. If the window cannot be made, the
// bitmap is freed here, since no window exists to hold it, and the null goes back to the dialog,
// which must stop before adding controls.
zu_twbwindow* gdlg_window(const char* title, int32_t w, int32_t h)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(title, w, h, nullptr, zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                 zu_winbox_getcolor3());
    zu_twbwindow* win = zu_winbox_windowcreate(title, b, nullptr, 0, -1, -1);
    if (win == nullptr) zu_bitmap_free(b);
    return win;
}

// The one string is both the control's name and its caption, and the dialogs poll the button by
// that same string. Rewording a caption therefore means changing the matching
// zu_winbox_windowtestressource call too, or the button stops responding.
void gdlg_button(zu_twbwindow* w, const char* name, int32_t x, int32_t y)
{
    zu_winbox_windowcreatebuttonressource(w, name, name, nullptr, x, y, 0, 0, 0);
}

// The field replaced by a deep copy of the source's (copied first).
void gdlg_takefield(zu_tfield** slot, zu_tfield* source)
{
    zu_tfield* copy = zu_field_copy(source);
    zu_field_free(*slot);
    *slot = copy;
}

// The field editor on the slot's field; a field left with no key, graph or
// text is released and the slot emptied.
void gdlg_editfield(zu_tfield** slot, const char* title)
{
    // The editor needs a field to work on, so an empty slot gets a new one. If the user enters
    // nothing, the test further down releases it and the slot is null again.
    if (*slot == nullptr) *slot = zu_field_new();
    // The slot takes the pointer the editor returns, and a null return leaves the slot as it was.
    // Callers must read the field through the slot afterwards, not through a pointer taken before
    // the call.
    zu_tfield* edited = zu_winbox_field(*slot, title, nullptr, -1, -1);
    if (edited != nullptr) *slot = edited;
    // All three must be missing before the field goes: one with zero keys but with a graph or a
    // text is kept.
    if (*slot && zu_field_getnbkey(*slot) == 0 && zu_field_getgrapheditor(*slot) == nullptr &&
        zu_field_gettexteditor(*slot) == nullptr) {
        zu_field_free(*slot);
        *slot = nullptr;
    }
}

}  // namespace

// Entries are queued one by one with zu_winbox_addselect, and zu_winbox_select then shows them, so
// nothing else may queue entries in between. The result is checked against the table: with three
// bitmaps, 2 is returned as it is, while 3 or a negative result becomes -1. Callers can index with
// any result that is not negative.
int32_t zu_grapheditor_selectbitmap(zu_tgrapheditor* graph)
{
    for (int32_t i = 0; i < graph->nbbitmap; i++) zu_winbox_addselect(i, zu_bitmap_getname(graph->bitmaps[i]), 0);
    int32_t id = 0;
    char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    const int32_t at = zu_winbox_select("Select bitmap", &id, text, -1, -1, ZU_WINBOX_SELECTSORTED);
    return at >= 0 && at < graph->nbbitmap ? at : -1;
}

// Lists the references by type, as they have no other label here. It serves "Copy field" in the
// reference dialog and "Import" in the node and link dialogs, all of which do nothing on -1.
int32_t zu_grapheditor_selectref(zu_tgrapheditor* graph)
{
    for (int32_t i = 0; i < graph->nbref; i++) zu_winbox_addselect(i, graph->refs[i].type, 0);
    int32_t id = 0;
    char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    const int32_t at = zu_winbox_select("Select reference", &id, text, -1, -1, ZU_WINBOX_SELECTSORTED);
    return at >= 0 && at < graph->nbref ? at : -1;
}

// Used by "Copy" in the node dialog, and as the first of two choices by "Copy" in the link dialog.
int32_t zu_grapheditor_selectnode(zu_tgrapheditor* graph)
{
    for (int32_t i = 0; i < graph->nbnode; i++) zu_winbox_addselect(i, graph->nodes[i].name, 0);
    int32_t id = 0;
    char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    const int32_t at = zu_winbox_select("Select node", &id, text, -1, -1, ZU_WINBOX_SELECTSORTED);
    return at >= 0 && at < graph->nbnode ? at : -1;
}

// The index returned counts within this node's own links, so it means nothing without the node;
// the link dialog keeps both numbers together.
int32_t zu_grapheditor_selectlink(zu_tgrapheditornode* node)
{
    for (int32_t i = 0; i < node->nblink; i++) zu_winbox_addselect(i, node->links[i].name, 0);
    int32_t id = 0;
    char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    const int32_t at = zu_winbox_select("Select link", &id, text, -1, -1, ZU_WINBOX_SELECTSORTED);
    return at >= 0 && at < node->nblink ? at : -1;
}

// The controls are given the addresses of the graph's own members, so there is no apply step and
// no way to cancel: the graph must stay in place until the window is killed.
void zu_grapheditor_graphdialog(zu_tgrapheditor* graph)
{
    zu_twbwindow* w = gdlg_window("Property", 152, 42);
    if (w == nullptr) return;
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 2, 13, &graph->color[0], &graph->color[1],
                                         &graph->color[2], &graph->color[3], 0);
    gdlg_button(w, "Bitmap", 56, 12);
    gdlg_button(w, "Close", 125, 29);
    zu_winbox_windowcreatelineressource(w, "Line0", "", 2, 25, 149, 0);
    zu_winbox_windowcreatecharinputressource(w, "Grapheditorname", "Name", 2, 2, 32, graph->name, 0);
    // The checkbox works through an int32_t pointer, so the flags member must stay 32 bits wide.
    // The display tests ZU_GRAPHEDITOR_TINYNODE in this same word.
    auto* flags = reinterpret_cast<int32_t*>(&graph->flags);
    zu_winbox_windowcreatecheckboxressource(w, "Tinynode", "Tinynode", 112, 13, 1, 0, flags, 0);
    for (;;) {
        zu_keyboard_inkey();
        // A selection that ends without a choice stores -1, which replaces any earlier bitmap; the
        // display then draws no background bitmap.
        if (zu_winbox_windowtestressource(w, "Bitmap")) graph->bitmap = zu_grapheditor_selectbitmap(graph);
        // Tested before the window is drawn, so the button ends the dialog without another redraw.
        // The -1 test below is the other way out, and both lead to the kill after the loop.
        if (zu_winbox_windowtestressource(w, "Close")) break;
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}

void zu_grapheditor_refdialog(zu_tgrapheditor* graph, int32_t index)
{
    // The index comes from the caller and may be stale or -1. In that case no window opens and
    // zu_grapheditor_updatereference is not called either.
    if (index < 0 || index >= graph->nbref) return;
    zu_twbwindow* w = gdlg_window("Property", 300, 26);
    if (w == nullptr) return;
    // The table does not move while the dialog is open.
    zu_tgrapheditorref* ref = &graph->refs[index];
    gdlg_button(w, "Edit field", 254, 14);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 33, 14, &ref->color[0], &ref->color[1], &ref->color[2],
                                         &ref->color[3], 0);
    zu_winbox_windowcreatecharinputressource(w, "Type", "Type", 2, 2, 64, ref->type, 0);
    gdlg_button(w, "Copy field", 207, 14);
    gdlg_button(w, "Bitmap", 2, 14);
    for (;;) {
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtestressource(w, "Bitmap")) ref->bitmap = zu_grapheditor_selectbitmap(graph);
        // Only the field is taken over; type, colour and bitmap stay as they are. Choosing the
        // reference being edited, or nothing, changes nothing.
        if (zu_winbox_windowtestressource(w, "Copy field")) {
            const int32_t other = zu_grapheditor_selectref(graph);
            if (other >= 0 && other != index) gdlg_takefield(&ref->field, graph->refs[other].field);
        }
        // The address of the slot is passed, not the field, because the editor step may replace
        // the field or leave the slot null.
        if (zu_winbox_windowtestressource(w, "Edit field")) gdlg_editfield(&ref->field, "Edit field");
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    // Runs once, after the window is gone and the reference has its final values. The node and
    // link dialogs call it on every pass instead.
    zu_grapheditor_updatereference(graph);
}

void zu_grapheditor_nodedialog(zu_tgrapheditor* graph, int32_t index)
{
    if (index < 0 || index >= graph->nbnode) return;
    zu_twbwindow* w = gdlg_window("Property", 300, 38);
    if (w == nullptr) return;
    // This pointer, and the addresses of name, type and colour taken from it, are used until the
    // window is killed. Nothing run inside the loop may reallocate the node table.
    zu_tgrapheditornode* node = &graph->nodes[index];
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, node->name, 0);
    gdlg_button(w, "Field", 274, 26);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 33, 26, &node->color[0], &node->color[1],
                                         &node->color[2], &node->color[3], 0);
    zu_winbox_windowcreatecharinputressource(w, "Type", "Type", 2, 14, 64, node->type, 0);
    gdlg_button(w, "Import", 220, 26);
    gdlg_button(w, "Copy", 251, 26);
    gdlg_button(w, "Bitmap", 2, 26);
    for (;;) {
        // Comes before the drawing on each pass, so a type typed or imported in the previous pass
        // has gone through it before the window is shown again.
        zu_grapheditor_updatereference(graph);
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtestressource(w, "Bitmap")) node->bitmap = zu_grapheditor_selectbitmap(graph);
        // Importing gives the node the type, four colour values, bitmap and a field copy of its
        // own from the reference. The node keeps its name, and later edits to its field do not
        // touch the reference's.
        if (zu_winbox_windowtestressource(w, "Import")) {
            const int32_t r = zu_grapheditor_selectref(graph);
            if (r >= 0) {
                const zu_tgrapheditorref& ref = graph->refs[r];
                zu_grapheditor_nodesettype(node, ref.type);
                for (int32_t c = 0; c < 4; c++) node->color[c] = ref.color[c];
                node->bitmap = ref.bitmap;
                gdlg_takefield(&node->field, ref.field);
            }
        }
        if (zu_winbox_windowtestressource(w, "Copy")) {
            const int32_t n = zu_grapheditor_selectnode(graph);
            if (n >= 0) {
                const zu_tgrapheditornode& from = graph->nodes[n];
                // The user may pick the very node being edited. Its type would then be both source
                // and destination of the setter, so the call is skipped; the colour and bitmap
                // assignments are harmless on themselves.
                if (&from != node) zu_grapheditor_nodesettype(node, from.type);
                for (int32_t c = 0; c < 4; c++) node->color[c] = from.color[c];
                node->bitmap = from.bitmap;
                gdlg_takefield(&node->field, from.field);
            }
        }
        if (zu_winbox_windowtestressource(w, "Field")) gdlg_editfield(&node->field, "Field");
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}

void zu_grapheditor_linkdialog(zu_tgrapheditor* graph, int32_t nodeindex, int32_t linkindex)
{
    if (nodeindex < 0 || nodeindex >= graph->nbnode) return;
    // Must follow the node check, because it reads the link count out of nodes[nodeindex].
    if (linkindex < 0 || linkindex >= graph->nodes[nodeindex].nblink) return;
    zu_twbwindow* w = gdlg_window("Property", 300, 38);
    if (w == nullptr) return;
    zu_tgrapheditorlink* link = &graph->nodes[nodeindex].links[linkindex];
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, link->name, 0);
    gdlg_button(w, "Field", 274, 26);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 2, 26, &link->color[0], &link->color[1],
                                         &link->color[2], &link->color[3], 0);
    zu_winbox_windowcreatecharinputressource(w, "Type", "Type", 2, 14, 64, link->type, 0);
    gdlg_button(w, "Import", 220, 26);
    gdlg_button(w, "Copy", 251, 26);
    for (;;) {
        zu_grapheditor_updatereference(graph);
        zu_winbox_windowdisplay(w);
        // Works as in the node dialog, except that no bitmap is taken over.
        if (zu_winbox_windowtestressource(w, "Import")) {
            const int32_t r = zu_grapheditor_selectref(graph);
            if (r >= 0) {
                const zu_tgrapheditorref& ref = graph->refs[r];
                zu_grapheditor_linksettype(link, ref.type);
                for (int32_t c = 0; c < 4; c++) link->color[c] = ref.color[c];
                gdlg_takefield(&link->field, ref.field);
            }
        }
        if (zu_winbox_windowtestressource(w, "Copy")) {
            const int32_t n = zu_grapheditor_selectnode(graph);
            // The second list needs a node to take links from, so it is shown only when one was
            // chosen. With n = -1, l becomes -1 at once and nothing is copied.
            const int32_t l = n >= 0 ? zu_grapheditor_selectlink(&graph->nodes[n]) : -1;
            if (l >= 0) {
                const zu_tgrapheditorlink& from = graph->nodes[n].links[l];
                // Compares addresses rather than indices, which covers node and link number in one
                // test: equal link numbers in two different nodes are still different links.
                if (&from != link) zu_grapheditor_linksettype(link, from.type);
                for (int32_t c = 0; c < 4; c++) link->color[c] = from.color[c];
                gdlg_takefield(&link->field, from.field);
            }
        }
        if (zu_winbox_windowtestressource(w, "Field")) gdlg_editfield(&link->field, "Field");
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}

void zu_grapheditor_eventdialog(zu_tgrapheditor* graph, int32_t index)
{
    // Events are reached through a lookup, not by indexing an array, so the null result stands in
    // for the range check of the other dialogs. The record must stay where it is while the window
    // is open.
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, index);
    if (e == nullptr) return;
    zu_twbwindow* w = gdlg_window("Event property", 300, 38);
    if (w == nullptr) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, e->name, 0);
    gdlg_button(w, "Field", 34, 25);
    zu_winbox_windowcreatecolorressource(w, "Color", "Color", 2, 11, &e->color[0], &e->color[1], &e->color[2],
                                         &e->color[3], 0);
    gdlg_button(w, "Bitmap", 2, 25);
    // Positions may be negative, which lets an event start left of or above the plane's origin,
    // while the sizes below start at 0.
    zu_winbox_windowcreateintinputressource(w, "Posx", "Posx", 53, 11, 5, -65536, 65535, &e->posx, 0);
    zu_winbox_windowcreateintinputressource(w, "Posy", "Posy", 114, 11, 5, -65536, 65535, &e->posy, 0);
    zu_winbox_windowcreateintinputressource(w, "Sizex", "Sizex", 178, 11, 5, 0, 65535, &e->sizex, 0);
    zu_winbox_windowcreateintinputressource(w, "Sizey", "Sizey", 238, 11, 5, 0, 65535, &e->sizey, 0);
    gdlg_button(w, "Close", 274, 25);
    zu_winbox_windowcreatelineressource(w, "Line0", "", 2, 20, 297, 0);
    for (;;) {
        zu_keyboard_inkey();
        if (zu_winbox_windowtestressource(w, "Bitmap")) {
            e->bitmap = zu_grapheditor_selectbitmap(graph);
            // A newly chosen bitmap resets the event to the bitmap's own size: an event of 200 by
            // 100 given a 64 by 32 bitmap becomes 64 by 32. The user can still change the size
            // afterwards, and the display stretches the bitmap to it. With -1 the old size stays.
            if (e->bitmap >= 0) {
                e->sizex = zu_bitmap_getsizex(graph->bitmaps[e->bitmap]);
                e->sizey = zu_bitmap_getsizey(graph->bitmaps[e->bitmap]);
            }
        }
        if (zu_winbox_windowtestressource(w, "Field")) gdlg_editfield(&e->field, "Field");
        if (zu_winbox_windowtestressource(w, "Close")) break;
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}
