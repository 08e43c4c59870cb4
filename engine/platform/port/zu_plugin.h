// Native callbacks and extern plug-ins.
//
// The registry keeps named native functions (a function with no arguments
// and a typed result) and the sixteen shared parameter slots through which
// engine code hands them their arguments. A callback's handle is the address
// of its cell; it stays valid until the cell is deleted or the list freed.
//
// Names match when their first characters are identical and the whole names
// are equal with A-Z folded to lower case.
//
// While a callback runs, the script machine reads call arguments from the
// parameter slots (plug-in argument mode). The script machine sits above this
// module: its link step hands down its argument mode and its argument readers
// (zu_kosimports.h); the registration outlives the registry's uninstall.
// While none is registered a run switches no mode and the service tables
// carry null readers.
//
// Extern libraries are opened through the driver's library operations, which
// open nothing on this system: no library is ever listed.
#pragma once
#include <cstdint>

struct zu_texternplugin;

struct zu_tplugincallback {
    char* name;            // heap copy owned by the cell; may be null
    void* function;        // int32_t (*)(), float (*)() or void* (*)()
    zu_tplugincallback* next;
    zu_tplugincallback* previous;
};

using zu_tpluginintfunction = int32_t (*)();
using zu_tpluginfloatfunction = float (*)();
using zu_tpluginvoidfunction = void* (*)();

void zu_plugin_install();
void zu_plugin_uninstall();

// Parameter slots 0 to 15; other indexes are ignored (getters give 0).
int32_t zu_plugin_callbackgetintparameter(int32_t index);
void zu_plugin_callbacksetintparameter(int32_t index, int32_t value);
float zu_plugin_callbackgetfloatparameter(int32_t index);
void zu_plugin_callbacksetfloatparameter(int32_t index, float value);
int32_t zu_plugin_callbackgetlongparameter(int32_t index);
void zu_plugin_callbacksetlongparameter(int32_t index, int32_t value);
void* zu_plugin_callbackgetvoidparameter(int32_t index);
void zu_plugin_callbacksetvoidparameter(int32_t index, void* value);

zu_tplugincallback* zu_plugin_callbackinsert(const char* name, void* function, int32_t alwaysnew);
void zu_plugin_callbackdelete(zu_tplugincallback* handle);
void zu_plugin_callbackfree();
int32_t zu_plugin_callbackgetnbfunction();
// name out: an engine text buffer (512 bytes); function out may be null.
zu_tplugincallback* zu_plugin_callbackgetindexedfunction(int32_t index, char* name, void** function);
zu_tplugincallback* zu_plugin_callbackgetnextfunction(zu_tplugincallback* handle, char* name, void** function);
zu_tplugincallback* zu_plugin_callbackgetlastfunction(zu_tplugincallback* handle, char* name, void** function);
zu_tplugincallback* zu_plugin_callbackgetnamedfunction(const char* name);
// Plug-in file formats: the callbacks registered under callback (names
// compared with A-Z folded) that handle one file extension. Each, in list
// order after from (from the first when from is null), runs as a pointer
// function with slots 0 to textslot - 1 null and slot textslot a 512-byte
// text buffer, into which it writes the extension it handles; the first whose
// extension equals extension (A-Z folded) is answered, null when none is
// left. The caller then runs it with its own slots, and goes on from it when
// it gives nothing.
zu_tplugincallback* zu_plugin_findextensioncallback(const char* callback, const char* extension, int32_t textslot,
                                                    zu_tplugincallback* from);
// A file selector's list of the plug-ins' extensions: for every callback
// registered under callback, in list order, "," and the extension it writes
// (run as above) are appended to list (ZU_STR_SIZE bytes).
void zu_plugin_appendextensions(char* list, const char* callback, int32_t textslot);

int32_t zu_plugin_callbackrunintfunction(zu_tplugincallback* handle);
float zu_plugin_callbackrunfloatfunction(zu_tplugincallback* handle);
void* zu_plugin_callbackrunvoidfunction(zu_tplugincallback* handle);

// 0: no extern library can be opened here.
void* zu_plugin_installlibrary(const char* filename);
void* zu_plugin_uninstalllibrary(void* handle);

// The driver's current service table takes the script machine's registered
// argument readers (zu_kosimports.h; null words while none is registered):
// the script machine's link step runs it after registering its table.
void zu_plugin_updatereaders();
// Fills a service table: the library handle, then the 24 entry points.
void zu_plugin_filltable(zu_texternplugin* table, void* library);
