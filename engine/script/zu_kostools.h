// Script tool chain: loading scripts by name, gathering sources with their
// includes and imports, compiling, linking and packing them, data listings,
// the console command shell, the run-time error report and the debugger.
//
// State: one record (flag, error count, the gathered source, the console line
// counter), cleared by zu_kostools_install and zu_kostools_reset.
//
// Gathering a source (zu_kostools_readkos) follows "include" and "import"
// lines. Their names come from source text, so they are only opened through
// the file layer, which resolves every name inside the disc and work roots;
// gathering goes at most 32 files deep, and a file already being gathered is
// refused with a console line and one more error, so a source that includes
// itself comes to an end. Loading and compiling a ".kos" by name gather it
// this way, so its includes and imports reach the compiler. The gathering
// notes where each line comes from: when the text holds lines of several
// files, the compiler counts each line in its own file (in its reports and
// in the instructions' lines) and its reports name the file, as in
// 'Line:4 in "main.kos"'.
//
// Every failure is one console line, and one more in the error count where a
// caller reads it (zu_kostools_getnberrorfound); a missing include, import or
// link source is a warning only and is not counted. Compiled classes, headers
// and packs are written by replacement (the file layer writes a temporary and
// renames it when it is closed), so a failed write leaves the old file.
// The ".koc" pack password of the loader is the script machine's setting
// (zu_kos_setpackpassword); nothing here prints a password.
//
// Every header load goes through one function (zu_kostools_loadheader, the
// compiler's header reader). The standard header is embedded in the program
// (zu_kostools_ghz.h), made at build time from every binding registered.
//
// Upward calls go through the providers' import tables: the module table
// installs every module's bindings (zu_modulesimports.h), the kernel opens a
// file by its extension for the shell's "open" (zu_kestruneimports.h), the
// toolkit's windows answer for the debugger and the shell's interactive mode
// (zu_toolkitimports.h). An
// interface may answer before the window (zu_kostools_setdebugger): a test
// control for scripted answers, not a provider. Registrations outlive the
// resets.
#pragma once
#include <cstdint>

struct zu_tkos;

// ---- state ----
void zu_kostools_install();    // clears the record
void zu_kostools_uninstall();  // forgets the gathered source
void zu_kostools_reset();      // frees the gathered source, clears the record

// Installs every module's bindings into the class, in the tool chain's order
// of modules, then the tool chain's own. (zu_tkos*)1 stands for no class:
// every binding goes to the native callback list. Null does nothing.
void zu_kostools_ginstall(zu_tkos* klass);
// The tool chain's own 28 bindings (the module table's row).
void zu_kostools_ginstallown(zu_tkos* klass);
void zu_kostools_registerplugincallback();
// The order of modules zu_kostools_ginstall calls (75 names), and its count.
int32_t zu_kostools_getnbmoduleorder();
const char* zu_kostools_getmoduleorder(int32_t index);

// Loads a compiled file, or compiles a ".kos" source (extension compared
// without regard to case) with the standard header, and installs the
// bindings: the first class, or null.
zu_tkos* zu_kostools_loadkos(const char* name);
// Compiles the source with the standard header whatever its extension and
// installs the bindings into every class of its link group; null for an
// empty or missing file or a failed compilation.
zu_tkos* zu_kostools_compile(const char* name);

// One text line of an open file from *position up to end: LF ends it, CR is
// dropped, at most 511 bytes are read. 0, or -1 at the end or on a read error.
int32_t zu_kostools_readline(int32_t handle, int32_t end, char* buffer, int32_t* position);
// The source with its includes and imports as one text (lines ended by LF),
// allocated with zu_mem (the caller frees it); null and size 0 when the file
// is missing or empty. Also answers the buffer.
char* zu_kostools_readkos(const char* name, int32_t* size, char** buffer);
void zu_kostools_includekos(const char* name);
int32_t zu_kostools_includegph(const char* name);
void zu_kostools_loadstandardprecompiledheader();
void zu_kostools_precompilegph(const char* name);
void zu_kostools_compilekos(const char* name);
void zu_kostools_linkkox(const char* destination, const char* source);
void zu_kostools_printkoxmemory(const char* name);
int32_t zu_kostools_packkoz(const char* destination, const char* source);
int32_t zu_kostools_packkoc(const char* destination, const char* source, const char* password, int32_t cipher);
void zu_kostools_convertbintoc(const char* source, const char* destination, const char* name);
void zu_kostools_convertbintokos(const char* source, const char* destination, const char* name);
void zu_kostools_setflag(int32_t flag);  // also clears the error count
int32_t zu_kostools_getnberrorfound();
// Console lines; every eighth shows the console.
void zu_kostools_print(const char* text);
void zu_kostools_printint(const char* text, int32_t value);
void zu_kostools_printfloat(const char* text, float value);
void zu_kostools_printvoid(const char* text, const void* value);
int32_t zu_kostools_getconsolelinecounter();
// Size of the gathered source.
int32_t zu_kostools_getsourcesize();

// Loads a precompiled header into the compiler: non-zero on success.
int32_t zu_kostools_loadheader(const char* name);

// ---- shell ----
// Runs one shell line; an empty line starts interactive mode (the prompt on
// a text console, else the toolkit's console window).
void zu_kostools_command(const char* line);

// ---- run-time error report and debugger ----
// Prints the run-time error report for the script being run (the class and
// its source line, with the line's file for a class compiled from several
// files, the native source file and line) and asks the interpreter
// to stop before its next instruction.
void zu_kostools_error(const char* file, int32_t line);

// The debugger's answer to a stop at the instruction of the class:
// ZU_KOS_DEBUG_TRACEINTO, _TRACEOVER, _RUN or _TERMINATE. A registered
// interface answers first; else on a text console the listing is printed and
// the answer is "Run"; else the toolkit's debugger window.
int32_t zu_kostools_debugger(zu_tkos* klass, int32_t index);
// The text-mode debugger: the red title, the machine status and the listing
// of instructions index - 20 to index + 19; answers "Run".
int32_t zu_kostools_debuggertext(zu_tkos* klass, int32_t index);
// One listing line of the text-mode debugger (false outside the class).
bool zu_kostools_debuggerline(zu_tkos* klass, int32_t index, char* line);

// ---- registration (upper floors) ----
using zu_tkostoolsdebugger = int32_t (*)(zu_tkos* klass, int32_t index);
// The interface that answers for the debugger before anything else (null:
// none): a test's scripted answers.
void zu_kostools_setdebugger(zu_tkostoolsdebugger debugger);
