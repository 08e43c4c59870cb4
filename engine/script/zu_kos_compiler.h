// The script compiler's private state and the routines its source files share.
//
// The compiler turns a Kos source text into one compiled class of the script
// machine. Its state is a part of the machine's one record (ptr_tkos.compiler):
// the declaration tables (defines, constants, templates, functions, types and
// their fields, class types, class variables), the open blocks, the pending
// macro lines, the line counters and the error flag. A source pass fills it
// (zu_kos_precompile), finishing hands the class to the machine and frees
// every table (zu_kos_finishprecompilation); a machine reset does the same.
//
// Lines are 512-byte buffers: 511 characters and a zero. Every routine that
// builds a line from parts checks that the result fits and reports an error
// instead of cutting silently.
//
// Compile routines, one per row of the opcode table, take the class under
// compilation, the line (keyword first) and the line number to report; they
// answer 1 when the line is accepted and 0 after reporting an error as three
// red console lines: the message, "Line:" and the number, the line.
//
// Checks this compiler makes so that nothing is compiled silently wrong:
//   - an operand that is still an expression after expansion (an operator
//     character in it, and not a number, a "string::" text or a "const::"
//     name) is reported as undefined instead of binding as the constant 0;
//   - a line built from parts that would pass 511 characters is reported;
//     expanding one name stops after 65536 substitutions with a report;
//   - at finishing, an operand naming a generated label ("label@" and a
//     number) that no line defined is reported instead of jumping to 0;
//   - a source pass that adds class variables binds the loaded classes
//     again, since the variable table may have moved under them; a pass
//     that follows an unfinished one frees the earlier document.
//
// In memory the tables are the engine's own containers: string arrays for
// every name table (lookups ignore case; the user value and id carry what the
// table says), growable arrays of fixed cells for the records, the stacks and
// the 512-byte texts.
#pragma once
#include <cstdint>

#include "zu_kos.h"

struct zu_tstringarray;
struct zu_txarray;
struct zu_ttexteditor;

// ---- records ---------------------------------------------------------------

// A declared template: the declaration line, its parameter count and its body
// (512-byte lines, the first being "template " and the name).
struct zu_tkostemplate {
    char* declaration;
    int32_t nbparam;
    zu_txarray* body;
};

// Kinds of declared functions.
constexpr int32_t ZU_KOS_FUNCTION_SCRIPT = 0;      // declarefunction
constexpr int32_t ZU_KOS_FUNCTION_KOS = 1;         // declarekosfunction
constexpr int32_t ZU_KOS_FUNCTION_EXTERN = 2;      // declareexternfunction
constexpr int32_t ZU_KOS_FUNCTION_KOSEXTERN = 3;   // declarekosexternfunction

// A declared function: kind, declaration line, parameters as pairs of ints
// (value kind 1 int, 2 float, 3 address; type index or -1).
struct zu_tkosfunction {
    int32_t kind;
    char* declaration;
    int32_t nbparam;
    int32_t* param;
};

// A parameter or local of the function being defined.
struct zu_tkoslocal {
    char name[512];
    char reg[512];   // a register name such as $d64
    char type[512];  // "int", "float", "long", "void", "string" or a type name
    int32_t use;     // raised each time the name is replaced by its register
};

// A field of a declared type: its name's index in the field names, the
// memory access kind, size and byte offset.
struct zu_tkosfield {
    int32_t name;
    int32_t access;
    int32_t size;
    int32_t offset;
};
// Access kinds from this value on are an embedded value of type (kind - 14).
constexpr int32_t ZU_KOS_ACCESS_EMBEDDED = 14;

struct zu_tkostype {
    int32_t size;
    zu_txarray* field;  // zu_tkosfield cells
};

// An open if-then block and an open select block.
struct zu_tkosifblock {
    int32_t falselabel;
    int32_t endlabel;
};
struct zu_tkosselect {
    int32_t nbcase;  // -1 after "default"
    int32_t type;
    int32_t endlabel;
};

// Local registers of a function start at this number in every bank.
constexpr int32_t ZU_KOS_FIRSTLOCALREGISTER = 64;
// Substitutions made when one name is expanded.
constexpr int32_t ZU_KOS_MAXSUBSTITUTION = 65536;
// Operands read from one line.
constexpr int32_t ZU_KOS_MAXFIELD = 511;

// Where a run of lines of a source text gathered from several files comes
// from: the text's line (1-based) that begins the run, the file and the
// run's first line in that file.
struct zu_tkossourceorigin {
    int32_t documentline;
    int32_t line;
    const char* file;
};

// ---- state -------------------------------------------------------------------

// An index of a large name table's texts, kept by the compiler beside the
// table's own 1024 buckets (whose chains grow with the table): open
// addressing, two int32 a slot (CRC, first entry holding the text), valid for
// the table and the count it was last brought up to. It sees inserts made
// through it; whoever replaces texts in the table frees it first.
struct zu_tkosnameindex {
    int32_t* slots = nullptr;
    int32_t nbslot = 0;
    int32_t texts = 0;
    int32_t count = 0;
    const zu_tstringarray* table = nullptr;
};

// The first fields of the last line taken apart by the compiler's own
// routines (the operand count, then each operand reads the same line): the
// line as it was, and each field and code zu_kos_getfield gives for it, taken
// in one walk over the line as far as the fields asked for.
constexpr int32_t ZU_KOS_CACHEDFIELDS = 8;
struct zu_tkosfieldcache {
    int32_t size = -1;    // the line's length, -1 for none
    int32_t known = 0;    // fields 0 to known - 1 are held
    // Where the tokenizer's walk over the line stands once the held fields
    // are passed over (see kosgetfield).
    int32_t position = 0;
    bool open = false;    // a next field may exist
    bool paren = false;
    bool parenconsumed = false;
    char line[ZU_KOS_TEXTSIZE] = {};
    int32_t code[ZU_KOS_CACHEDFIELDS] = {};
    int32_t length[ZU_KOS_CACHEDFIELDS] = {};
    char field[ZU_KOS_CACHEDFIELDS][ZU_KOS_TEXTSIZE] = {};
};

struct zu_tkoscompilerstate {
    zu_tkos* compiledclass = nullptr;
    zu_ttexteditor* sourcetext = nullptr;
    int32_t sourceposition = 0;
    int32_t sourceline = 0;
    int32_t linecounter = 0;
    int32_t skipping = 0;
    int32_t skipdepth = 0;
    int32_t conditionaldepth = 0;
    int32_t stringblockdepth = 0;
    int32_t definemark = 0;
    zu_tstringarray* definenames = nullptr;
    zu_txarray* definevalues = nullptr;  // 512-byte texts
    int32_t constmark = 0;
    zu_tstringarray* constnames = nullptr;  // user value: the value type
    int32_t enumopen = 0;
    int32_t enumvalue = 0;
    zu_txarray* macrolines = nullptr;  // 512-byte texts, the top last
    int32_t templatemark = 0;
    zu_txarray* templates = nullptr;  // zu_tkostemplate
    zu_tstringarray* templatenames = nullptr;
    int32_t functionmark = 0;
    zu_txarray* functions = nullptr;  // zu_tkosfunction
    zu_tstringarray* functionnames = nullptr;
    int32_t currentfunction = -1;
    int32_t returnflags = 0;
    zu_txarray* locals = nullptr;  // zu_tkoslocal
    int32_t nextlocalint = ZU_KOS_FIRSTLOCALREGISTER;
    int32_t nextlocalfloat = ZU_KOS_FIRSTLOCALREGISTER;
    int32_t nextlocaladdress = ZU_KOS_FIRSTLOCALREGISTER;
    int32_t localstrings = 0;
    int32_t nextregister = 0;
    int32_t errorflag = 0;
    int32_t labelcounter = 0;
    int32_t bracedepth = 0;
    zu_txarray* forstack = nullptr;     // int32_t
    zu_txarray* ifstack = nullptr;      // zu_tkosifblock
    zu_txarray* selectstack = nullptr;  // zu_tkosselect
    zu_txarray* whilestack = nullptr;   // int32_t
    zu_txarray* dostack = nullptr;      // int32_t
    zu_txarray* groupstack = nullptr;   // 512-byte names
    int32_t typemark = 0;
    zu_txarray* types = nullptr;  // zu_tkostype
    zu_tstringarray* typenames = nullptr;
    zu_tstringarray* typesizenames = nullptr;
    zu_tstringarray* fieldnames = nullptr;  // user value: type index, user id: field index
    int32_t currenttype = -1;
    int32_t classtypemark = 0;
    zu_tstringarray* classtypenames = nullptr;
    zu_tstringarray* classtypeclasses = nullptr;
    int32_t classvariablemark = 0;
    zu_tstringarray* classvariables = nullptr;  // user value: class-type index
    zu_tstringarray* keywords = nullptr;

    // This implementation's own: the line being compiled (for the reports of
    // the name expansion), and the room of the class's growing blocks.
    const char* currentline = nullptr;
    // The origins of the source text's lines, in text order, when the caller
    // gathered it from several files (the caller keeps them), and the file of
    // the line being compiled: source lines then count in their own files
    // and the reports name the file.
    const zu_tkossourceorigin* origins = nullptr;
    int32_t nborigin = 0;
    const char* sourcefile = nullptr;
    // Template expansions made for the source line templateline.
    int32_t templateline = -1;
    int32_t templateuses = 0;
    int32_t capinstruction = 0;
    int32_t caplabel = 0;
    int32_t capvariable = 0;
    int32_t capstringtable = 0;
    int32_t capstringdata = 0;
    int32_t capwordtable = 0;
    int32_t capworddata = 0;
    int32_t capbytetable = 0;
    int32_t capbytedata = 0;
    // Indexes of the operand name table and the label names while a large
    // class compiles (kosinsertsymbol, kosinsertlabelname).
    zu_tkosfieldcache fields;
    zu_tkosnameindex symbolindex;
    zu_tkosnameindex labelindex;
};

// Frees every table and the class under compilation: the state a machine
// reset leaves.
void koscompilerreset();

// Adds an operand text to the class's operand name table (as
// zu_stringarray_insertstring); a large table is indexed by the compiler so
// that a new text does not walk its bucket. The entry's index, -1 without
// memory.
int32_t kosinsertsymbol(zu_tkos* klass, const char* text);
// Frees the indexes of the operand name table and the label names.
void kosfreesymbolindex();
// Label names added and looked up through their index.
int32_t kosinsertlabelname(zu_tkos* klass, const char* name);
int32_t koslabellookup(zu_tkos* klass, const char* name);
// Indexes a large operand name table (or label name table) afresh unless
// the index follows it.
void kosindexsymbols(zu_tkos* klass);
void kosindexlabels(zu_tkos* klass);
// zu_stringarray_getstringindex on the operand name table, through the index
// when it follows the table. The index does not see texts replaced in the
// table: whoever replaces them frees it first.
int32_t kossymbollookup(zu_tkos* klass, const char* text);

// ---- the routines every part of the compiler shares ---------------------------

typedef int32_t (*zu_tkoscompile)(zu_tkos* klass, const char* line, int32_t linenumber);

int32_t zu_kos_compilereadvirtualline(zu_ttexteditor* document, char* line, int32_t* position);
void zu_kos_compilepushmacroinstruction(const char* line);
int32_t zu_kos_compilegetnbparaminstruction(const char* line);
int32_t zu_kos_compilecheckinstruction(const char* line, int32_t n);
int32_t zu_kos_compilecheckalldefine(zu_tkos* klass, char* name);
int32_t zu_kos_compilecheckdefine(zu_tkos* klass, char* name);
int32_t zu_kos_compilechecklocal(zu_tkos* klass, char* name);
int32_t zu_kos_compilecheckreference(zu_tkos* klass, const char* text, int32_t mode);
int32_t zu_kos_compileaddinstruction(zu_tkos* klass, const char* line, int32_t id, int32_t n, int32_t linenumber);

// Operand kinds of zu_kos_compilecheckreference.
constexpr int32_t ZU_KOS_REF_UNDEFINED = -1;
constexpr int32_t ZU_KOS_REF_OTHER = 0;
constexpr int32_t ZU_KOS_REF_INT = 1;
constexpr int32_t ZU_KOS_REF_FLOAT = 2;
constexpr int32_t ZU_KOS_REF_ADDRESS = 3;
constexpr int32_t ZU_KOS_REF_TYPE = 4;  // 4 + type index

// ---- helpers of the compile routines ---------------------------------------------

// The three-line error report; sets the error flag; answers 0.
int32_t koscompileerror(const char* message, const char* line, int32_t linenumber);
// "Error: '" + keyword + "'" + tail, reported as above; answers 0.
int32_t koscompilefail(const char* keyword, const char* tail, const char* line, int32_t linenumber);
// True when the line has exactly n operands; otherwise reports
// "Error: '" + keyword + "', invalid argument" and answers false.
bool koscount(const char* line, int32_t n, const char* keyword, int32_t linenumber);
// The report of a line that would not fit in 511 characters; answers 0.
int32_t koscompiletoolong(const char* line, int32_t linenumber);
// Joins the parts into a 512-byte buffer; false (the buffer cut) when they do
// not fit.
bool kosjoin(char* buffer, const char* a, const char* b = nullptr, const char* c = nullptr,
             const char* d = nullptr, const char* e = nullptr);
// Field n of the line (an empty text when it is missing): its separator code.
int32_t kosfield(char* buffer, const char* line, int32_t n);
// True when text begins with prefix, without regard to case.
bool kosstartscase(const char* text, const char* prefix);
bool kossamecase(const char* a, const char* b);
// The new-name test of the declaring directives: the field's narrow
// expansion names nothing yet and its full expansion is the same name. On
// success the fully expanded name is in name.
bool kosnewname(zu_tkos* klass, const char* field, char* name);
// zu_kos_getfield through the field cache: the same field text and code.
int32_t kosgetfield(char* buffer, const char* line, int32_t n);
// Lookups in a name table (-1 when the table is missing or the name absent).
int32_t koslookup(zu_tstringarray* names, const char* name);
// A name looked up in several tables: its case-blind CRC (zu_str_getcrccase)
// is computed on the first hashed look-up and kept, where each look-up of
// the tables' own computes it again. The text must not change meanwhile.
struct zu_tkoslookupname {
    const char* text;
    int32_t crc = 0;
    bool known = false;
    explicit zu_tkoslookupname(const char* t) : text(t) {}
    int32_t hash();
};
// koslookup through the kept CRC: the very answer of
// zu_stringarray_getstringindex (the first entry holding the text, -1).
int32_t koslookupname(zu_tstringarray* names, zu_tkoslookupname& name);
// A table created on its first use: a name table, or a growable array of
// cells of that size; answers the table.
zu_tstringarray* kosnames(zu_tstringarray*& names);
zu_txarray* koscells(zu_txarray*& cells, int32_t size);
// A name in the define table: its value, or null.
const char* kosdefinevalue(const char* name);
// Appends a define (the tables are created when missing).
void kosadddefine(const char* name, const char* value);
// The type record of an index, and the field record of a field-name entry.
zu_tkostype* kostype(int32_t index);
zu_tkosfield* kosfieldof(int32_t fieldname);
// Macro lines: pushes a built line; false (after a report) when it would not fit.
bool kospushmacro(const char* line, int32_t linenumber, const char* a, const char* b = nullptr,
                  const char* c = nullptr, const char* d = nullptr);
// Grows a block of the class under compilation to hold need cells (the room
// in *cap); false when the size is out of reach.
bool kosgrowblock(void** block, int32_t* cap, int32_t need, int32_t cellsize);
template <class T> bool kosgrow(T*& block, int32_t& cap, int32_t need)
{
    void* b = block;
    if (!kosgrowblock(&b, &cap, need, int32_t(sizeof(T)))) return false;
    block = static_cast<T*>(b);
    return true;
}
// Operands: expands one as written into text (false when it names nothing,
// or is an expression that would bind as the constant 0); records it as
// operand index of an instruction (a leading "const::" dropped, a type
// field turned into its access code and offset).
bool kosexpandoperand(zu_tkos* klass, const char* written, char* text);
void kosrecordoperand(zu_tkos* klass, int32_t instruction, int32_t index, char* text, zu_tkosparam* param);
// Operands of the class under compilation: n cleared cells cut from the
// class's operand blocks (one heap block holds a few thousand), null without
// memory. kosgrowparams makes room for need cells in a run of have (its
// cells kept, the new ones cleared; the run may move). kosfreeparamchunks
// gives back the blocks of a class whose operands no longer lie there.
zu_tkosparam* kosnewparams(zu_tkos* klass, int32_t n);
zu_tkosparam* kosgrowparams(zu_tkos* klass, zu_tkosparam* run, int32_t have, int32_t need);
void kosfreeparamchunks(zu_tkos* klass);
// Appends an instruction record without operands; null after a report.
zu_tkosinstruction* kosappendinstruction(zu_tkos* klass, int32_t id, const char* line, int32_t linenumber);
// Source lines read by a routine that reads the source itself (the template
// body): counted and copied to the class's source like the driver's.
void kosnotesourceline(const char* line);
// The origins of the next source text's lines (none: null, 0); they stay
// until set again or the machine is reset.
void kossetsourceorigins(const zu_tkossourceorigin* origins, int32_t count);
// The origin of a line of the source text (1-based), or null.
const zu_tkossourceorigin* kossourceorigin(int32_t documentline);

// ---- the compile routines ---------------------------------------------------------

// The executable instructions, in opcode order.
#define ZU_KOSCOMPILEDECL(k) int32_t zu_kos_compile##k(zu_tkos* klass, const char* line, int32_t linenumber);
ZU_KOSCOMPILEDECL(rem)
ZU_KOSCOMPILEDECL(nop)
ZU_KOSCOMPILEDECL(goto)
ZU_KOSCOMPILEDECL(gosub)
ZU_KOSCOMPILEDECL(callfunction)
ZU_KOSCOMPILEDECL(callkosfunction)
ZU_KOSCOMPILEDECL(pushreg)
ZU_KOSCOMPILEDECL(popreg)
ZU_KOSCOMPILEDECL(setreg)
ZU_KOSCOMPILEDECL(return)
ZU_KOSCOMPILEDECL(ret)
ZU_KOSCOMPILEDECL(end)
ZU_KOSCOMPILEDECL(breakpoint)
ZU_KOSCOMPILEDECL(getstackpointer)
ZU_KOSCOMPILEDECL(push)
ZU_KOSCOMPILEDECL(pop)
ZU_KOSCOMPILEDECL(pushstring)
ZU_KOSCOMPILEDECL(popstring)
ZU_KOSCOMPILEDECL(get)
ZU_KOSCOMPILEDECL(put)
ZU_KOSCOMPILEDECL(mov)
ZU_KOSCOMPILEDECL(xchg)
int32_t zu_kos_compilenot(zu_tkos* klass, const char* line, int32_t linenumber);
int32_t zu_kos_compileor(zu_tkos* klass, const char* line, int32_t linenumber);
int32_t zu_kos_compileand(zu_tkos* klass, const char* line, int32_t linenumber);
int32_t zu_kos_compilexor(zu_tkos* klass, const char* line, int32_t linenumber);
ZU_KOSCOMPILEDECL(neg)
ZU_KOSCOMPILEDECL(add)
ZU_KOSCOMPILEDECL(sub)
ZU_KOSCOMPILEDECL(mul)
ZU_KOSCOMPILEDECL(div)
ZU_KOSCOMPILEDECL(mod)
ZU_KOSCOMPILEDECL(abs)
ZU_KOSCOMPILEDECL(sqrt)
ZU_KOSCOMPILEDECL(sal)
ZU_KOSCOMPILEDECL(sar)
ZU_KOSCOMPILEDECL(ifequ)
ZU_KOSCOMPILEDECL(ifnotequ)
ZU_KOSCOMPILEDECL(ifgreat)
ZU_KOSCOMPILEDECL(ifgreatequ)
ZU_KOSCOMPILEDECL(iflow)
ZU_KOSCOMPILEDECL(iflowequ)
ZU_KOSCOMPILEDECL(ifor)
ZU_KOSCOMPILEDECL(ifnotor)
ZU_KOSCOMPILEDECL(ifand)
ZU_KOSCOMPILEDECL(ifnotand)
ZU_KOSCOMPILEDECL(ifxor)
ZU_KOSCOMPILEDECL(ifnotxor)
ZU_KOSCOMPILEDECL(peekint8)
ZU_KOSCOMPILEDECL(peekuint8)
ZU_KOSCOMPILEDECL(peekint16)
ZU_KOSCOMPILEDECL(peekuint16)
ZU_KOSCOMPILEDECL(peekint32)
ZU_KOSCOMPILEDECL(peekuint32)
ZU_KOSCOMPILEDECL(peekint64)
ZU_KOSCOMPILEDECL(peekuint64)
ZU_KOSCOMPILEDECL(peekfloat32)
ZU_KOSCOMPILEDECL(peekfloat64)
ZU_KOSCOMPILEDECL(peekint)
ZU_KOSCOMPILEDECL(peekfloat)
ZU_KOSCOMPILEDECL(peeklong)
ZU_KOSCOMPILEDECL(peekvoid)
ZU_KOSCOMPILEDECL(pokeint8)
ZU_KOSCOMPILEDECL(pokeint16)
ZU_KOSCOMPILEDECL(pokeint32)
ZU_KOSCOMPILEDECL(pokeint64)
ZU_KOSCOMPILEDECL(pokefloat32)
ZU_KOSCOMPILEDECL(pokefloat64)
ZU_KOSCOMPILEDECL(pokeint)
ZU_KOSCOMPILEDECL(pokefloat)
ZU_KOSCOMPILEDECL(pokelong)
ZU_KOSCOMPILEDECL(pokevoid)
ZU_KOSCOMPILEDECL(addressof)
ZU_KOSCOMPILEDECL(casttoint)
ZU_KOSCOMPILEDECL(casttofloat)
ZU_KOSCOMPILEDECL(casttolong)
ZU_KOSCOMPILEDECL(casttovoid)
ZU_KOSCOMPILEDECL(callcfunction)

// Labels, data, string blocks, line numbers and groups.
ZU_KOSCOMPILEDECL(resetlinecounter)
ZU_KOSCOMPILEDECL(group)
ZU_KOSCOMPILEDECL(endgroup)
ZU_KOSCOMPILEDECL(label)
ZU_KOSCOMPILEDECL(conststring)
ZU_KOSCOMPILEDECL(labeldata)
ZU_KOSCOMPILEDECL(dataint)
ZU_KOSCOMPILEDECL(datafloat)
ZU_KOSCOMPILEDECL(datalong)
ZU_KOSCOMPILEDECL(datavoid)
ZU_KOSCOMPILEDECL(labeldatabyte)
ZU_KOSCOMPILEDECL(databyte)
ZU_KOSCOMPILEDECL(datastring)
ZU_KOSCOMPILEDECL(stringblock)
ZU_KOSCOMPILEDECL(endstringblock)

// Definitions, types, templates, the class name, inclusion guards.
ZU_KOSCOMPILEDECL(define)
ZU_KOSCOMPILEDECL(undefine)
ZU_KOSCOMPILEDECL(const)
ZU_KOSCOMPILEDECL(enum)
ZU_KOSCOMPILEDECL(endenum)
ZU_KOSCOMPILEDECL(typedef)
ZU_KOSCOMPILEDECL(type)
ZU_KOSCOMPILEDECL(endtype)
ZU_KOSCOMPILEDECL(template)
ZU_KOSCOMPILEDECL(endtemplate)
ZU_KOSCOMPILEDECL(ifdef)
ZU_KOSCOMPILEDECL(ifndef)
ZU_KOSCOMPILEDECL(elsedef)
ZU_KOSCOMPILEDECL(enddef)
ZU_KOSCOMPILEDECL(class)
ZU_KOSCOMPILEDECL(include)
ZU_KOSCOMPILEDECL(import)
ZU_KOSCOMPILEDECL(dim)

// Class types and braces.
ZU_KOSCOMPILEDECL(classtype)
ZU_KOSCOMPILEDECL(useclass)
int32_t zu_kos_compilesymbol_openbracket(zu_tkos* klass, const char* line, int32_t linenumber);
int32_t zu_kos_compilesymbol_closebracket(zu_tkos* klass, const char* line, int32_t linenumber);

// Function declarations and definitions (zu_kos_function.cpp); conditional
// statements, select and loops (zu_kos_flow.cpp).
ZU_KOSCOMPILEDECL(declarefunction)
ZU_KOSCOMPILEDECL(function)
ZU_KOSCOMPILEDECL(endfunction)
ZU_KOSCOMPILEDECL(declarekosfunction)
ZU_KOSCOMPILEDECL(declareexternfunction)
ZU_KOSCOMPILEDECL(declarekosexternfunction)
ZU_KOSCOMPILEDECL(if)
ZU_KOSCOMPILEDECL(if2)
ZU_KOSCOMPILEDECL(if3)
ZU_KOSCOMPILEDECL(if4)
ZU_KOSCOMPILEDECL(if5)
ZU_KOSCOMPILEDECL(if6)
ZU_KOSCOMPILEDECL(if7)
ZU_KOSCOMPILEDECL(if8)
ZU_KOSCOMPILEDECL(ifequ_then)
ZU_KOSCOMPILEDECL(ifnotequ_then)
ZU_KOSCOMPILEDECL(ifgreat_then)
ZU_KOSCOMPILEDECL(ifgreatequ_then)
ZU_KOSCOMPILEDECL(iflow_then)
ZU_KOSCOMPILEDECL(iflowequ_then)
ZU_KOSCOMPILEDECL(ifor_then)
ZU_KOSCOMPILEDECL(ifnotor_then)
ZU_KOSCOMPILEDECL(ifand_then)
ZU_KOSCOMPILEDECL(ifnotand_then)
ZU_KOSCOMPILEDECL(ifxor_then)
ZU_KOSCOMPILEDECL(ifnotxor_then)
ZU_KOSCOMPILEDECL(elseif)
ZU_KOSCOMPILEDECL(elseif2)
ZU_KOSCOMPILEDECL(elseif3)
ZU_KOSCOMPILEDECL(elseif4)
ZU_KOSCOMPILEDECL(elseif5)
ZU_KOSCOMPILEDECL(elseif6)
ZU_KOSCOMPILEDECL(elseif7)
ZU_KOSCOMPILEDECL(elseif8)
ZU_KOSCOMPILEDECL(elseifequ_then)
ZU_KOSCOMPILEDECL(elseifnotequ_then)
ZU_KOSCOMPILEDECL(elseifgreat_then)
ZU_KOSCOMPILEDECL(elseifgreatequ_then)
ZU_KOSCOMPILEDECL(elseiflow_then)
ZU_KOSCOMPILEDECL(elseiflowequ_then)
ZU_KOSCOMPILEDECL(elseifor_then)
ZU_KOSCOMPILEDECL(elseifnotor_then)
ZU_KOSCOMPILEDECL(elseifand_then)
ZU_KOSCOMPILEDECL(elseifnotand_then)
ZU_KOSCOMPILEDECL(elseifxor_then)
ZU_KOSCOMPILEDECL(elseifnotxor_then)
ZU_KOSCOMPILEDECL(else)
ZU_KOSCOMPILEDECL(endif)
ZU_KOSCOMPILEDECL(select)
ZU_KOSCOMPILEDECL(case)
ZU_KOSCOMPILEDECL(default)
ZU_KOSCOMPILEDECL(endselect)
ZU_KOSCOMPILEDECL(for)
ZU_KOSCOMPILEDECL(next)
ZU_KOSCOMPILEDECL(while)
ZU_KOSCOMPILEDECL(wend)
ZU_KOSCOMPILEDECL(do)
ZU_KOSCOMPILEDECL(loopwhile)
ZU_KOSCOMPILEDECL(break)
ZU_KOSCOMPILEDECL(continue)
#undef ZU_KOSCOMPILEDECL

// The statement analysis and the uses of templates and declared functions.
int32_t zu_kos_lexical(zu_tkos* klass, char* line);
int32_t zu_kos_compileautofunction(zu_tkos* klass, const char* line, int32_t linenumber);
// Symbol n of a statement (0), or -1 when the line has no symbol n.
int32_t zu_kos_lexicalgetsymbol(char* output, const char* line, int32_t n);
// Element n of a statement (0), or -1; a text that ends inside a group sets
// the error flag.
int32_t zu_kos_lexicalgetexpression(char* output, const char* line, int32_t n);
// Member calls on class variables rewritten in place.
void zu_kos_precompileclasstype(char* line);
// Compiles an expression of value type type: the lines computing it are
// appended to lines (512-byte cells), the operand holding it goes to result.
void zu_kos_lexicalprocess(zu_tkos* klass, char* result, const char* expression, int32_t type, zu_txarray* lines);
// Value types (0 int, 1 float, 2 address) of a name, of a function's result
// and of a function's parameter; -1 when there is none.
int32_t zu_kos_gettype(zu_tkos* klass, const char* name);
int32_t zu_kos_getfunctiontype(zu_tkos* klass, const char* name);
int32_t zu_kos_getfunctionparamtype(zu_tkos* klass, const char* name, int32_t index);
// "dim" of a local of the function being defined (type 0 int, 1 float,
// 2 address; isstring for a string local).
int32_t kosdimlocal(zu_tkos* klass, const char* line, int32_t linenumber, int32_t type, bool isstring);

// The control-flow side of the statement analysis (zu_kos_flow.cpp). A
// parenthesised for or case, expanded completely onto the macro lines: -1,
// or 0 after a report that leaves the error flag alone. The lines that go in
// front of an analysed while (its head label) or elseif (the close of the
// previous branch) are written to out (room for two): their count.
int32_t zu_kos_lexicalfor(zu_tkos* klass, const char* line);
int32_t zu_kos_lexicalcase(zu_tkos* klass, const char* line);
int32_t zu_kos_lexicalhead(zu_tkos* klass, const char* keyword, char (*out)[ZU_KOS_TEXTSIZE]);
