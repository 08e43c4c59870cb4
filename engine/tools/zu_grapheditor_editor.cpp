// Node graphs: the editor's graph files. The editor's one global record
// keeps the name of the file last loaded or saved, shared by every run of
// the editor and by the script functions.
#include <cstring>

#include "zu_file.h"
#include "zu_grapheditor.h"
#include "zu_str.h"
#include "zu_winbox.h"

namespace {

struct zu_tglobalgrapheditor {
    char filename[ZU_GRAPHEDITOR_TEXTSIZE];
};

zu_tglobalgrapheditor ptr_tglobalgrapheditor;

// Writes the graph as the file's one GRPH chunk; the old file is replaced
// only when the new one is complete.
void gedit_writegraph(zu_tgrapheditor* graph, const char* name)
{
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return;
    zu_grapheditor_savechunck(graph, handle);
    zu_file_close(handle);
}

}  // namespace

const char* zu_grapheditor_getfilename() { return ptr_tglobalgrapheditor.filename; }

void zu_grapheditor_setfilename(const char* name) { zu_str_copy(ptr_tglobalgrapheditor.filename, name); }

zu_tgrapheditor* zu_grapheditor_editorload()
{
    char path[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    zu_winbox_fileselect("Load graph", "grp", path, -1, -1);
    if (path[0] == 0) return nullptr;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(path, &size);
    if (handle < 0) return nullptr;
    zu_tgrapheditor* graph = zu_grapheditor_loadchunck(handle, size, 0);
    zu_file_close(handle);
    // The name is the editor's only once it holds the file's graph.
    if (graph) zu_str_copy(ptr_tglobalgrapheditor.filename, path);
    return graph;
}

int32_t zu_grapheditor_editorsave(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return 0;
    const char* name = ptr_tglobalgrapheditor.filename;
    if (name[0] == 0 || zu_file_getsize(name) <= 0) return zu_grapheditor_editorsaveas(graph);
    zu_file_backup(name);
    gedit_writegraph(graph, name);
    return 0;
}

int32_t zu_grapheditor_editorsaveas(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return 0;
    char path[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    zu_winbox_fileselect("Save graph", "grp", path, -1, -1);
    if (path[0] == 0) return 0;
    gedit_writegraph(graph, path);
    zu_str_copy(ptr_tglobalgrapheditor.filename, path);
    return 0;
}

void zu_grapheditor_editorreset() { ptr_tglobalgrapheditor.filename[0] = 0; }
