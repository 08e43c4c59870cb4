// The Kos script machine: compiled script classes, their chunk format
// (KOSX in ".kox" files, packed ".koz" and enciphered ".koc" packs), late
// binding to other classes and to native functions, and the interpreter with
// its stacks, variables, call arguments, result registers and snapshots.
//
// One machine per program. All classes, link groups, the global variable table
// (384 register variables $dN, $fN, $aN first, then the class variables), the
// call stack and the data stack live in the module's one state record.
// Everything is single-threaded; runs nest through native calls on the one
// thread and each leaves the stacks, the thread record and the plug-in
// argument flag as it found them.
//
// Value types: 0 int (signed 32-bit), 1 float (single precision), 2 address
// (the language's long and void). Floats become ints by truncation toward zero
// (NaN gives 0, out-of-range values saturate); ints become floats as signed
// integers.
//
// Deliberate differences of this 64-bit host from the console's 32-bit
// machine (each row is tested):
//
//   | what                                   | console         | this host                              |
//   |----------------------------------------|-----------------|----------------------------------------|
//   | operand address value, $a registers,   | 32-bit word     | pointer-width                          |
//   |   data-stack values, plug-in void slots |                 |                                        |
//   | variable value slot                     | value + a word  | one 8-byte slot holding any value      |
//   | data-stack entry                        | 12 bytes        | ZU_KOS_DATAENTRYSIZE (16) bytes        |
//   | int from address                        | the same bits   | the low 32 bits                        |
//   | address from int (and from float)       | the same bits   | sign-extended                          |
//   | float from address                      | signed word     | the low 32 bits taken as signed        |
//   | void in memory: peekvoid, pokevoid,     | 4 bytes         | ZU_KOS_VOIDSIZE (8) bytes              |
//   |   access code 3, sizeof::void           |                 |                                        |
//   | long and int64 in memory, sizeof::long  | 4 bytes         | 4 bytes (unchanged)                    |
//   | casttolong, the long accessors          | the word        | the low 32 bits (sign-extended in $a0) |
//   | peekvoid, addressof, casttovoid results | $a0 = the word  | $a0 the whole address, $d0 low 32 bits |
//   | address arithmetic, shifts (counts      | 32-bit word     | the whole address (shifts by 0 to 63)  |
//   |   modulo 64) and comparisons (signed)   |                 |                                        |
//   | base address of every peek and poke     | void or long    | always the whole address               |
//   | callcfunction of a long native          | return type 2   | return type 3 (a 32-bit result,         |
//   |                                         |                 |   sign-extended into $a0)              |
//   | KOSX operand address values             | as in memory    | 0, except numeric constants (their long |
//   |                                         |                 |   value); recomputed at binding        |
//   | KOSX int/float values of address kinds  | as in memory    | 0 (string literal, this, class refs)   |
//   |   (-3, -5, -6, -10, -16)                |                 |                                        |
//   | KOSX address variables and word cells   | the word        | the low word when the value fits in 32 |
//   |                                         |                 |   bits (sign- or zero-extended), else 0 |
//   | an address in a listing (disassemble)   | 8 hex digits    | 8 hex digits of its low 32 bits        |
//
// Files therefore hold no host address and are the same on every run.
//
// Pointers into the machine (the address of a variable's slot from addressof,
// a variable's address from zu_kos_execgetparamvoid) stay valid until the
// next load or free of a class, which may move the variable table.
//
// Compiled scripts touch raw memory: they are trusted code, loaded only from
// the roots the file layer confines names to. The ".koc" cipher is
// obfuscation, not protection; its password is a setting (built-in default,
// never printed).
//
// A class's source text is a text document of the toolkit, read and written
// through the document operations of the toolkit's import table
// (zu_field_gettext). While none are registered the source is not read,
// GSRC holds an empty ETXT chunk, the compiler keeps no source copy and frees
// no document, and zu_kos_compile compiles no source file.
//
// A class compiled from a text gathered from several files keeps the file of
// each instruction's line (in memory; files hold lines only), and the run-time
// reports name it with the line as the compiler's reports do:
// 'Line:4 in "lib.kos"', '  Error KOS line:4 in "lib.kos"'.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_ttexteditor;
struct zu_tstringarray;
struct zu_txarray;
struct zu_tkos;
struct zu_tkosinstruction;

// ---- constants ----------------------------------------------------------------

// Value types.
constexpr int32_t ZU_KOS_TYPE_INT = 0;
constexpr int32_t ZU_KOS_TYPE_FLOAT = 1;
constexpr int32_t ZU_KOS_TYPE_ADDRESS = 2;

// Operand kinds (0 or more: a global variable's index).
constexpr int32_t ZU_KOS_KIND_INT = -1;
constexpr int32_t ZU_KOS_KIND_FLOAT = -2;
constexpr int32_t ZU_KOS_KIND_ADDRESS = -3;
constexpr int32_t ZU_KOS_KIND_LABEL = -4;
constexpr int32_t ZU_KOS_KIND_STRING = -5;
constexpr int32_t ZU_KOS_KIND_THIS = -6;
constexpr int32_t ZU_KOS_KIND_WORDENTRY = -7;
constexpr int32_t ZU_KOS_KIND_STRINGENTRY = -8;
constexpr int32_t ZU_KOS_KIND_BYTEENTRY = -9;
constexpr int32_t ZU_KOS_KIND_CLASS = -10;
constexpr int32_t ZU_KOS_KIND_CLASSLABEL = -11;
constexpr int32_t ZU_KOS_KIND_CLASSSTRINGENTRY = -12;
constexpr int32_t ZU_KOS_KIND_CLASSWORDENTRY = -13;
constexpr int32_t ZU_KOS_KIND_CLASSBYTEENTRY = -14;
constexpr int32_t ZU_KOS_KIND_NATIVE = -15;
constexpr int32_t ZU_KOS_KIND_CALLCLASS = -16;
constexpr int32_t ZU_KOS_KIND_CALLLABEL = -17;

// Memory access codes of an operand (0: the operand itself).
constexpr int32_t ZU_KOS_ACCESS_NONE = 0;
constexpr int32_t ZU_KOS_ACCESS_INT = 1;
constexpr int32_t ZU_KOS_ACCESS_FLOAT = 2;
constexpr int32_t ZU_KOS_ACCESS_VOID = 3;
constexpr int32_t ZU_KOS_ACCESS_INT8 = 4;
constexpr int32_t ZU_KOS_ACCESS_UINT8 = 5;
constexpr int32_t ZU_KOS_ACCESS_INT16 = 6;
constexpr int32_t ZU_KOS_ACCESS_UINT16 = 7;
constexpr int32_t ZU_KOS_ACCESS_INT32 = 8;
constexpr int32_t ZU_KOS_ACCESS_UINT32 = 9;
constexpr int32_t ZU_KOS_ACCESS_INT64 = 10;
constexpr int32_t ZU_KOS_ACCESS_UINT64 = 11;
constexpr int32_t ZU_KOS_ACCESS_FLOAT32 = 12;
constexpr int32_t ZU_KOS_ACCESS_FLOAT64 = 13;

// Return types of a native call site (operand 0 of callcfunction).
constexpr int32_t ZU_KOS_RETURN_INT = 0;
constexpr int32_t ZU_KOS_RETURN_FLOAT = 1;
constexpr int32_t ZU_KOS_RETURN_VOID = 2;
constexpr int32_t ZU_KOS_RETURN_LONG = 3;  // 2 on the console, see the table above

// Class flags.
constexpr uint32_t ZU_KOS_FLAG_RESOLVED = 1;  // operand kinds are resolved
constexpr uint32_t ZU_KOS_FLAG_BOUND = 2;     // bound once

// Break modes and the debugger's answers.
constexpr int32_t ZU_KOS_BREAK_NONE = 0;
constexpr int32_t ZU_KOS_BREAK_STOP = 1;
constexpr int32_t ZU_KOS_BREAK_OVER = 2;
constexpr int32_t ZU_KOS_BREAK_POINT = 3;
constexpr int32_t ZU_KOS_DEBUG_TRACEINTO = 0;
constexpr int32_t ZU_KOS_DEBUG_TRACEOVER = -1;
constexpr int32_t ZU_KOS_DEBUG_RUN = -2;
constexpr int32_t ZU_KOS_DEBUG_TERMINATE = -3;

// Register variables: 128 triples $dN, $fN, $aN.
constexpr int32_t ZU_KOS_NBREGISTER = 128;
constexpr int32_t ZU_KOS_NBREGISTERVARIABLE = 3 * ZU_KOS_NBREGISTER;

// Text buffers filled by the machine (names, strings): 511 characters and a zero.
constexpr int32_t ZU_KOS_TEXTSIZE = 512;
// The string buffers of pushstring.
constexpr int32_t ZU_KOS_STRINGBUFFER = 512;
// Operands of one call instruction: the callee and up to 510 arguments.
constexpr int32_t ZU_KOS_MAXPARAM = 511;

// KOSX versions: below ZU_KOS_VERSION_MIN or above the engine version a class
// is refused; ZU_KOS_VERSION_MIN keeps its name in a fixed 512-byte field,
// later versions as a packed string.
constexpr int32_t ZU_KOS_VERSION_MIN = 6226;
constexpr int32_t ZU_KOS_VERSION_PACKEDNAME = 6227;

// Sizes that depend on the pointer width.
constexpr int32_t ZU_KOS_VOIDSIZE = int32_t(sizeof(void*));
constexpr int32_t ZU_KOS_LONGSIZE = 4;
constexpr int32_t ZU_KOS_SLOTSIZE = 8;  // a variable's value slot, a snapshot cell
constexpr int32_t ZU_KOS_WORDCELLSIZE = 8;
static_assert(ZU_KOS_VOIDSIZE <= ZU_KOS_SLOTSIZE);

// Largest stack capacity a class file may ask for; a larger one is damage.
constexpr int32_t ZU_KOS_MAXSTACK = 1 << 20;
// Packs inside packs are opened to this depth.
constexpr int32_t ZU_KOS_MAXPACKDEPTH = 8;

// ---- records ------------------------------------------------------------------

// One operand.
struct zu_tkosparam {
    int32_t symbol;     // index of its source text in the class's symbol names
    int32_t kind;       // ZU_KOS_KIND_* or a global variable's index
    int32_t intvalue;   // a constant's int value; a variable's value type; a native site's return type
    float floatvalue;   // a constant's float value
    uintptr_t address;  // a constant's address or long value; a variable's slot; the bound native function
    int32_t access;     // ZU_KOS_ACCESS_*
    int32_t offset;     // byte offset of a memory access
};

typedef int32_t (*zu_tkosexecute)(zu_tkosinstruction* instruction);

// One instruction.
struct zu_tkosinstruction {
    int32_t line;              // source line shown in messages
    int32_t documentline;      // 1-based line of the class's source text
    zu_tkosexecute execute;    // set when the class is bound, never stored
    int32_t opcode;            // row of the opcode table
    int32_t nbparam;
    zu_tkosparam* param;
    int32_t form;              // the interpreter's shortcut for the bound operands (0: none), never stored
    int32_t jump;              // the shortcut's jump target (an instruction index checked at binding), a run's
                               // length or a joined call's return index (the forms say which), never stored
    zu_tkosinstruction* to;    // the record of that target in the same array (null without one), never stored
};

struct zu_tkoslabel {
    int32_t index;  // instruction index
    int32_t line;   // source line
};

typedef void (*zu_tkosdeletecallback)(void* parent);

// A compiled class. The instruction array holds one more record than
// nbinstruction: a closing record that ends a run which steps past the last
// instruction.
struct zu_tkos {
    uint32_t flags;                       // ZU_KOS_FLAG_*
    void* parent;                         // the wrapping object (a zu_kos facade), or null
    zu_tkosdeletecallback deletecallback; // called with parent when the record is freed
    int32_t ref;                          // 0 for one holder; freed below 0
    char name[ZU_KOS_TEXTSIZE];
    int32_t nbvariable;
    int32_t* variable;                    // indices into the global variable table
    int32_t nblabel;
    zu_tkoslabel* label;
    zu_tstringarray* labelname;
    int32_t nbinstruction;
    zu_tkosinstruction* instruction;
    zu_tkosparam* paramblock;             // the operands of every instruction, or null
    void* paramchunks;                    // while compiling: the blocks the operands are cut from, or null
    zu_tstringarray* symbol;              // operand source texts: user value = instruction, user id = operand
    int32_t nbstringtable;
    int32_t* stringtable;                 // byte offsets into stringdata
    zu_tstringarray* stringtablename;
    int32_t nbstringdata;
    uint8_t* stringdata;
    int32_t nbwordtable;
    int32_t* wordtable;                   // cell indices into worddata
    zu_tstringarray* wordtablename;
    int32_t nbworddata;
    uint64_t* worddata;                   // 8-byte cells
    int32_t nbbytetable;
    int32_t* bytetable;                   // byte offsets into bytedata
    zu_tstringarray* bytetablename;
    int32_t nbbytedata;
    uint8_t* bytedata;
    zu_ttexteditor* source;               // the source text (the toolkit's text document), or null
    // Compiled from a text gathered from several files: the file of each run
    // of instructions (user value: the run's first instruction index), as
    // the compiler named it, so run-time reports name the file with the
    // line; null otherwise. Kept in memory only, never stored in a file.
    zu_tstringarray* sourcefile;
};

// The class keeps its owner under the name parent.
template <>
struct zu_owner_members<zu_tkos> {
    static constexpr auto owner = &zu_tkos::parent;
    static constexpr auto callback = &zu_tkos::deletecallback;
    static constexpr auto count = &zu_tkos::ref;
};

// One cell of the global variable table: the value type and an 8-byte slot
// (an int or a float in its low 32 bits, an address in the whole slot).
struct zu_tkosvariable {
    int32_t type;
    int32_t reserved;
    uint64_t slot;
};

// One data-stack entry.
struct zu_tkosdata {
    int32_t type;
    int32_t reserved;
    uint64_t value;
};
constexpr int32_t ZU_KOS_DATAENTRYSIZE = int32_t(sizeof(zu_tkosdata));

// A link group: the classes one zu_kos_loadchunck call loaded together.
struct zu_tkoslink {
    int32_t nbclass;
    zu_tkos** klass;
};

// ---- module --------------------------------------------------------------------

// Hands the lower floors the machine's import table (zu_kosimports.h): the
// native callback registry (argument mode, the plug-in table's argument
// readers, which the driver's current service table takes at once), the
// system's loading report and the frame profiler (its executed-instruction
// count).
void zu_kos_link();
// Clears the whole machine state.
void zu_kos_install();
// The classes stay; the class table is given back once it holds none.
void zu_kos_uninstall();
// Frees every class and the machine's tables: the program-start state.
void zu_kos_reset();

// The password of ".koc" packs: null or an empty text restores the built-in
// default. It is never printed.
void zu_kos_setpackpassword(const char* password);

// ---- class files -----------------------------------------------------------------

// Loads a ".kox", ".koz" or ".koc" file by content: the first class of the
// new link group, or null.
zu_tkos* zu_kos_load(const char* name);
// Reads every KOSX chunk of an open chunk file from start (inside the open
// parent chunk, or the file up to end) as one link group: its first class, or null.
zu_tkos* zu_kos_loadchunck(int32_t handle, int32_t end, int32_t start);
// Replaces the file by one KOSX chunk of the class.
void zu_kos_save(zu_tkos* klass, const char* name);
// Writes one KOSX chunk (an empty one for null); the chunk's close result.
int32_t zu_kos_savechunck(zu_tkos* klass, int32_t handle);
// Replaces the file by the KOSX chunks of every loaded class.
void zu_kos_saveall(const char* name);
void zu_kos_saveallchunck(int32_t handle);
// A compiled file (zu_kos_load) or, when the file is not one, a source text
// compiled into a class (zu_kos_precompile, zu_kos_finishprecompilation); null
// when neither gives a class. Compiling needs the registered text documents.
zu_tkos* zu_kos_compile(const char* name);
// Drops one reference; frees the class when none is left.
void zu_kos_free(zu_tkos* klass);
// Drops one reference of every member of the first link group holding the
// class and removes that group.
void zu_kos_freelink(zu_tkos* klass);
int32_t zu_kos_addref(zu_tkos* klass);
int32_t zu_kos_getref(zu_tkos* klass);
// Trades names for memory (see the module's notes): operand names other than
// string literals, compiler labels, table names and the source go.
void zu_kos_optimizememory(zu_tkos* klass);
void zu_kos_optimizememorylink(zu_tkos* klass);
void zu_kos_optimizememoryall();
void* zu_kos_getparentclass(zu_tkos* klass);
void zu_kos_setparentclass(zu_tkos* klass, void* parent, zu_tkosdeletecallback callback);

// ---- class registry ------------------------------------------------------------------

int32_t zu_kos_getnbclass();
zu_tkos* zu_kos_getindexedclass(int32_t n);
zu_tkos* zu_kos_getnamedclass(const char* name);
const char* zu_kos_getclassname(zu_tkos* klass);
// When a class runs: its name into the buffer and the class, the instruction
// index and its source line into the outputs that are not null.
void zu_kos_getcurrentclass(char* name, zu_tkos** klass, int32_t* index, int32_t* line);
// The file of the instruction's source line when the class was compiled from
// a text gathered from several files (its lines count in their own files);
// null otherwise, and for an index out of range.
const char* zu_kos_getsourcefile(zu_tkos* klass, int32_t index);
int32_t zu_kos_getnblink(zu_tkos* klass);
zu_tkos* zu_kos_getlink(zu_tkos* klass, int32_t m);
// The instruction index of the class's first label of that name, -1 if none.
int32_t zu_kos_getlabeladress(zu_tkos* klass, const char* name);
void zu_kos_setbreakpoint();
void zu_kos_resetnbexecutedinstruction();
uint32_t zu_kos_getnbexecutedinstruction();

// ---- compiler ---------------------------------------------------------------------------

// The source pass over a text document: every statement becomes instructions,
// labels or data of the class under compilation (a new one unless a pass
// left one unfinished). 1 when the whole source compiled without error, else
// 0 (at once for a null document). The compiler takes the document over:
// finishing frees it through the registered text documents.
int32_t zu_kos_precompile(zu_ttexteditor* document);
// Precompiled headers: loading appends a header's declarations to the
// compiler's tables (1, or 0 when the file holds no header, has a refused
// version or is damaged; the tables are then untouched); saving writes the
// declarations made since the source pass began by replacement (1, or 0 when
// the file could not be written whole; the old file then stays). Saving
// belongs between a source pass and finishing.
int32_t zu_kos_loadprecompiledheader(const char* name);
int32_t zu_kos_saveprecompiledheader(const char* name);
// Folds the class's labels, appends it to the loaded classes in a new link
// group, binds every class and frees the compiler's tables: the class, or
// null when there was none or an error was reported (the class is freed).
zu_tkos* zu_kos_finishprecompilation();
// Label folding: drops generated labels ("label@" names) that no operand
// names and folds generated labels of one instruction into the first.
void zu_kos_optimize(zu_tkos* klass);

// ---- listings ----------------------------------------------------------------------------

// One instruction as four texts of ZU_KOS_TEXTSIZE bytes (a null buffer is
// skipped): "index:line" and the first label pointing there; the keyword, or
// the callee with its bound return type for the three calls; the operands
// with their values; the source line where a new one starts. 0, or -1 when
// the index lies outside the class.
int32_t zu_kos_disassemble(zu_tkos* klass, int32_t index, char* address, char* instruction, char* operand,
                           char* source);
// Replaces the file (in the work root) by a listing of the whole class:
// "class", the variables as "dim", labels and instructions; nothing for a
// null class.
void zu_kos_disassembletofile(zu_tkos* klass, const char* name);

// ---- binding ----------------------------------------------------------------------------

// Binds every operand and every instruction's execute routine; sets both flags.
void zu_kos_compilesetreference(zu_tkos* klass);
// Gathers the operands of all instructions into one block.
zu_tkos* zu_kos_compilestockparam(zu_tkos* klass);
// Removes the class from the loaded-class list; with none left, checks and
// releases both stacks.
void zu_kos_deletecontainer(zu_tkos* klass);
// Prints message, "Line:" and line, then text when not null, in red.
void zu_kos_error(const char* message, const char* text, int32_t line);

typedef int32_t (*zu_tkosintfunction)();
typedef float (*zu_tkosfloatfunction)();
typedef int32_t (*zu_tkoslongfunction)();
typedef void* (*zu_tkosvoidfunction)();

// Bind a native function to every operand of the class whose text is name:
// 0 when one was bound, -1 when none was. A null class queues the function in
// the native callback list and answers -1.
int32_t zu_kos_registerintfunction(zu_tkos* klass, const char* name, zu_tkosintfunction function);
int32_t zu_kos_registerfloatfunction(zu_tkos* klass, const char* name, zu_tkosfloatfunction function);
int32_t zu_kos_registerlongfunction(zu_tkos* klass, const char* name, zu_tkoslongfunction function);
int32_t zu_kos_registervoidfunction(zu_tkos* klass, const char* name, zu_tkosvoidfunction function);

// Registers the script module's own bindings in the class (null: the native
// callback list).
void zu_kos_ginstall(zu_tkos* klass);

// ---- interpreter ----------------------------------------------------------------------

// Runs the class from the instruction index with $d0 = d, $f0 = f, $a0 = a:
// 0 when the run ended in order, -1 when refused or when its end found the
// stacks out of order.
int32_t zu_kos_execute(zu_tkos* klass, int32_t index, int32_t d, void* a, float f);
void zu_kos_displaystatus();

// Operand access under the machine's rules (constants, variables, access codes).
int32_t zu_kos_execgetparamtype(const zu_tkosparam* param);
int32_t zu_kos_execgetparamint(const zu_tkosparam* param);
float zu_kos_execgetparamfloat(const zu_tkosparam* param);
int32_t zu_kos_execgetparamlong(const zu_tkosparam* param);
void* zu_kos_execgetparamvoid(const zu_tkosparam* param);
void zu_kos_execsetparamint(zu_tkosparam* param, int32_t value);
void zu_kos_execsetparamfloat(zu_tkosparam* param, float value);
void zu_kos_execsetparamlong(zu_tkosparam* param, int32_t value);
void zu_kos_execsetparamvoid(zu_tkosparam* param, void* value);
void zu_kos_execputstack(zu_tkosdata* entry, const zu_tkosparam* param);

// ---- variables, arguments, snapshots, data stack -------------------------------------

int32_t zu_kos_getnbvariable();
const char* zu_kos_getvariablename(int32_t index);
int32_t zu_kos_getindexedvariabletype(int32_t index);
int32_t zu_kos_getvariableint(int32_t index);
float zu_kos_getvariablefloat(int32_t index);
void* zu_kos_getvariablevoid(int32_t index);
int32_t zu_kos_getvariabledresult();
float zu_kos_getvariablefresult();
void* zu_kos_getvariablearesult();

// Argument i of the current call (operand i + 1), or plug-in parameter slot i
// in plug-in argument mode. 0 or -1.
int32_t zu_kos_getargumentint(int32_t i, int32_t* out);
int32_t zu_kos_getargumentfloat(int32_t i, float* out);
int32_t zu_kos_getargumentlong(int32_t i, int32_t* out);
int32_t zu_kos_getargumentvoid(int32_t i, void** out);
int32_t zu_kos_getargumentstring(int32_t i, char* buffer);
int32_t zu_kos_getargumentstringonly(int32_t i, char* buffer);
int32_t zu_kos_setargumentint(int32_t i, int32_t value);
int32_t zu_kos_setargumentfloat(int32_t i, float value);
int32_t zu_kos_setargumentlong(int32_t i, int32_t value);
int32_t zu_kos_setargumentvoid(int32_t i, void* value);
// Copies 8 bytes into the value slot of a variable argument (no plug-in mode).
int32_t zu_kos_setargument(int32_t i, const void* value);
void zu_kos_pluginargumentbegin();
void zu_kos_pluginargumentend();
int32_t zu_kos_ispluginargument();

// Snapshots: 8 bytes per class variable, in the class's variable order.
int32_t zu_kos_getsizeclonedvar(zu_tkos* klass);
void zu_kos_clonevar(zu_tkos* klass, void* buffer);
void zu_kos_restoreclonedvar(zu_tkos* klass, const void* buffer);
int32_t zu_kos_getnamedclonedvar(zu_tkos* klass, const char* name);

// Data stack: -1 when no class is loaded, else 0.
int32_t zu_kos_pushint(int32_t value);
int32_t zu_kos_pushfloat(float value);
int32_t zu_kos_pushvoid(void* value);

// ---- class facade ----------------------------------------------------------------------

class zu_kos {
public:
    // Wraps the record and becomes its parent object: freeing the record
    // releases the facade; the facade never frees the record.
    explicit zu_kos(zu_tkos* record);
    static void deleteclass(void* object);
    zu_tkos* getbaseclass() { return record_; }
    static int32_t getfield(char* destination, const char* line, int32_t n);

private:
    zu_tkos* record_;
};
