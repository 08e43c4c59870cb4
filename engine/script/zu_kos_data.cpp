// The compile routines of the directives that put named things into the
// class without emitting instructions: labels, constant strings, data cells,
// byte data and data strings; the line counter and groups.
#include <bit>
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

// Stores the labels, strings and raw data of a kos class while its source is compiled. The
// routines test the operands of a line, substitute defines where an operand is a value, and append
// to growable arrays owned by the class, while the capacities of those arrays sit in the shared
// compiler state in ptr_tkos. A data or byte label takes the size its block has when the label
// line is compiled, so it must stand before the data it names. Groups and the line counter touch
// just the compiler state.
constexpr const char* kKosDataSource = "zu_kos_compile";
constexpr int32_t kKosDataLine = ZU_KOS_TEXTSIZE;

zu_tkoscompilerstate& kos_data_state() { return ptr_tkos.compiler; }

int32_t outofmemory(const char* line, int32_t linenumber)
{
    return koscompileerror("Error: Out of memory, class too large", line, linenumber);
}

// Field 1 of a one-operand line, after the new-name test.
bool newname(zu_tkos* klass, const char* line, char* name)
{
    char field[kKosDataLine];
    kosfield(field, line, 1);
    return kosnewname(klass, field, name);
}

// Appends a name and its value to one of the class's tables.
bool addentry(int32_t*& values, int32_t& count, int32_t& cap, zu_tstringarray*& names, const char* name, int32_t value)
{
    // Room is made before anything is written, so a failed growth leaves both tables as they were.
    // One value and one name go in per call, which keeps the two tables the same length.
    if (!kosgrow(values, cap, count + 1)) return false;
    if (!names) names = zu_stringarray_new();
    values[count++] = value;
    zu_stringarray_insertstring(names, name);
    return true;
}

// Appends bytes to a byte block of the class (zero bytes for a null source).
bool addbytes(uint8_t*& data, int32_t& size, int32_t& cap, const void* bytes, int32_t n)
{
    // The sum is taken in 64 bits because it could overflow int32_t: a size of 2147483000 plus
    // 1000 gives 2147484000, which is above INT32_MAX and is refused before anything grows.
    if (int64_t(size) + n > INT32_MAX || !kosgrow(data, cap, size + n)) return false;
    if (bytes) std::memcpy(data + size, bytes, size_t(n));
    else std::memset(data + size, 0, size_t(n));
    size += n;
    return true;
}

// A name-table directive: one operand that passes the new-name test.
int32_t named(zu_tkos* klass, const char* line, int32_t linenumber, const char* keyword, const char* nameerror,
              char* name)
{
    if (!koscount(line, 1, keyword, linenumber)) return 0;
    if (!newname(klass, line, name)) return koscompilefail(keyword, nameerror, line, linenumber);
    return 1;
}

// A label of the data or byte table: its name and the current size of the
// data it names.
int32_t tablelabel(zu_tkos* klass, const char* line, int32_t linenumber, const char* keyword, int32_t*& values,
                   int32_t& count, int32_t& cap, zu_tstringarray*& names, int32_t value)
{
    char name[kKosDataLine];
    if (!named(klass, line, linenumber, keyword, ", data_name error", name)) return 0;
    if (!addentry(values, count, cap, names, name, value)) return outofmemory(line, linenumber);
    return 1;
}

// The data families: every value of the line, substituted, stored by store
// (false when out of room); then the separators are checked.
int32_t datavalues(zu_tkos* klass, const char* line, int32_t linenumber, const char* keyword,
                   bool (*store)(zu_tkos* klass, const char* text))
{
    int32_t n = 0;
    // Fields are read until one is missing: "dataint 5,6" stores fields 1 and 2, stops at field 3
    // and leaves n at 2.
    for (int32_t f = 1; f <= ZU_KOS_MAXFIELD; ++f) {
        char text[kKosDataLine];
        if (zu_kos_getfield(text, line, f) < 0) break;
        zu_kos_compilecheckalldefine(klass, text);
        if (!store(klass, text)) return outofmemory(line, linenumber);
        ++n;
    }
    // The check runs after the values are stored, with the number found as the expected count. A
    // line refused here has already added its cells.
    return koscount(line, n, keyword, linenumber) ? 1 : 0;
}

// One 8-byte data cell holding the value in its first four bytes.
bool storecell(zu_tkos* klass, uint32_t value)
{
    if (!kosgrow(klass->worddata, kos_data_state().capworddata, klass->nbworddata + 1)) return false;
    // The 32-bit value is widened without its sign, so the upper half of the cell is zero:
    // "dataint -1" stores 4294967295, not a 64-bit -1.
    klass->worddata[klass->nbworddata++] = uint64_t(value);
    return true;
}

bool storeint(zu_tkos* klass, const char* text) { return storecell(klass, uint32_t(zu_str_dectoint(text))); }
// The cell gets the bit pattern of the float, not its value converted to an integer: 1.0 is stored
// as 0x3F800000.
bool storefloat(zu_tkos* klass, const char* text) { return storecell(klass, std::bit_cast<uint32_t>(zu_str_dectofloat(text))); }
bool storelong(zu_tkos* klass, const char* text) { return storecell(klass, uint32_t(zu_str_dectolong(text))); }
bool storebyte(zu_tkos* klass, const char* text)
{
    // Just the low eight bits are kept, so 256 is stored as 0 and -1 as 255.
    const auto byte = uint8_t(zu_str_dectoint(text));
    return addbytes(klass->bytedata, klass->nbbytedata, kos_data_state().capbytedata, &byte, 1);
}

}  // namespace

int32_t zu_kos_compilelabel(zu_tkos* klass, const char* line, int32_t linenumber)
{
    char name[kKosDataLine];
    if (!named(klass, line, linenumber, "label", ", label_name error", name)) return 0;
    // Nor may it take a class variable's name: operands find labels first,
    // so the variable would read as the label's index.
    char variable[kKosDataLine];
    if (kosjoin(variable, klass->name, "::", name) && koslookup(ptr_tkos.variablename, variable) >= 0)
        return koscompilefail("label", ", label_name error", line, linenumber);
    zu_tkoscompilerstate& c = kos_data_state();
    if (!kosgrow(klass->label, c.caplabel, klass->nblabel + 1)) return outofmemory(line, linenumber);
    if (!klass->labelname) klass->labelname = zu_stringarray_new();
    // The label takes the current instruction count, which is the index of the next instruction to
    // be emitted. Two labels in a row therefore share one index, and a label after the last
    // instruction has an index equal to the count.
    klass->label[klass->nblabel++] = zu_tkoslabel{klass->nbinstruction, linenumber};
    kosinsertlabelname(klass, name);
    return 1;
}

int32_t zu_kos_compileconststring(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "conststring", linenumber)) return 0;
    char name[kKosDataLine];
    if (!newname(klass, line, name)) return koscompileerror("Error: 'conststring', string_name error", line, linenumber);
    zu_tkoscompilerstate& c = kos_data_state();
    char text[kKosDataLine];
    kosfield(text, line, 2);
    zu_kos_compilecheckalldefine(klass, text);
    // The offset is read before addbytes moves the end of the block. In an empty class "abc" gets
    // offset 0 and takes four bytes with its terminator, so the next string starts at 4.
    const int32_t offset = klass->nbstringdata;
    if (!addentry(klass->stringtable, klass->nbstringtable, c.capstringtable, klass->stringtablename, name, offset) ||
        !addbytes(klass->stringdata, klass->nbstringdata, c.capstringdata, text, zu_str_getsize(text) + 1))
        return outofmemory(line, linenumber);
    return 1;
}

int32_t zu_kos_compilelabeldata(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // The label counts 8-byte cells, not bytes: after "dataint 1,2,3" in an empty class its value
    // is 3, which is byte 24.
    return tablelabel(klass, line, linenumber, "labeldata", klass->wordtable, klass->nbwordtable,
                      kos_data_state().capwordtable, klass->wordtablename, klass->nbworddata);
}

int32_t zu_kos_compilelabeldatabyte(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // Here the label is a byte offset, since each databyte value takes one byte and each
    // datastring a whole ZU_KOS_STRINGBUFFER.
    return tablelabel(klass, line, linenumber, "labeldatabyte", klass->bytetable, klass->nbbytetable,
                      kos_data_state().capbytetable, klass->bytetablename, klass->nbbytedata);
}

int32_t zu_kos_compiledataint(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return datavalues(klass, line, linenumber, "dataint", &storeint);
}

int32_t zu_kos_compiledatafloat(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return datavalues(klass, line, linenumber, "datafloat", &storefloat);
}

int32_t zu_kos_compiledatalong(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return datavalues(klass, line, linenumber, "datalong", &storelong);
}

int32_t zu_kos_compiledatavoid(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // Shares storelong with datalong, so both directives lay out the same cells.
    return datavalues(klass, line, linenumber, "datavoid", &storelong);
}

int32_t zu_kos_compiledatabyte(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return datavalues(klass, line, linenumber, "databyte", &storebyte);
}

int32_t zu_kos_compiledatastring(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "datastring", linenumber)) return 0;
    char text[kKosDataLine];
    kosfield(text, line, 1);
    zu_kos_compilecheckalldefine(klass, text);
    // A leading "string::" is eight characters long and is skipped, so "string::hello" stores
    // "hello". Text without the prefix is stored whole.
    const char* body = kosstartscase(text, "string::") ? text + 8 : text;
    zu_tkoscompilerstate& c = kos_data_state();
    const int32_t at = klass->nbbytedata;
    // A zeroed buffer of fixed size is reserved whatever the length of the text, so the bytes
    // behind a shorter text stay zero and end it.
    if (!addbytes(klass->bytedata, klass->nbbytedata, c.capbytedata, nullptr, ZU_KOS_STRINGBUFFER))
        return outofmemory(line, linenumber);
    // The target is worked out from bytedata after the growth, because growing can move the block.
    // The offset in at stays valid where an earlier pointer would not.
    std::memcpy(klass->bytedata + at, body, size_t(zu_str_getsize(body)));
    return 1;
}

int32_t zu_kos_compilestringblock(zu_tkos*, const char* line, int32_t linenumber)
{
    return koscompileerror("Error: 'stringblock', internal error", line, linenumber);
}

int32_t zu_kos_compileendstringblock(zu_tkos*, const char* line, int32_t linenumber)
{
    return koscompileerror("Error: 'endstringblock', internal error", line, linenumber);
}

int32_t zu_kos_compileresetlinecounter(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "resetlinecounter", linenumber)) return 0;
    char text[kKosDataLine];
    kosfield(text, line, 1);
    zu_kos_compilecheckalldefine(klass, text);
    // Later reports that use sourceline count from this value. The operand was substituted first,
    // so it may be the name of a define.
    kos_data_state().sourceline = zu_str_dectoint(text);
    return 1;
}

int32_t zu_kos_compilegroup(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "group", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_data_state();
    char name[kKosDataLine];
    kosfield(name, line, 1);
    zu_kos_compilecheckalldefine(klass, name);
    // The stack is created by the first group line, with cells as large as a line buffer so that a
    // name read into one fits.
    if (!c.groupstack) c.groupstack = zu_xarray_newfastarraydebug(kKosDataLine, kKosDataSource, __LINE__);
    auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(c.groupstack, kKosDataSource, __LINE__));
    if (cell) zu_str_copy(cell, name);
    return 1;
}

int32_t zu_kos_compileendgroup(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "endgroup", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_data_state();
    const int32_t n = zu_xarray_getnbcell(c.groupstack);
    if (n == 0) return koscompileerror("Error: 'endgroup', without 'group'", line, linenumber);
    // An endgroup carries no name, so it closes the group opened last: after groups a and b, the
    // first endgroup removes b.
    zu_xarray_deletecelldebug(c.groupstack, n - 1, kKosDataSource, __LINE__);
    return 1;
}
