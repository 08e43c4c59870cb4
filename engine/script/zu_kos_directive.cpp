// The compile routines of the directives that declare names: defines,
// typed constants, enumerations, types and their fields, templates, the
// class name, class types and braces, the guard rows of conditional
// compilation and inclusion, and "dim" in its enum, type and global forms.
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

// Records the names a kos source declares, so that later lines can be resolved against them. The
// routines share the compiler state in ptr_tkos, where names sit in string arrays and the matching
// records or values are reached by the same index or by a number attached to the name. Blocks are
// tracked there too: an enum or type line opens a state that its end line closes, and a dim line
// in between becomes a constant or a field instead of a variable. Class types tie names to
// classes, and a template takes its body straight from the source text.
constexpr const char* kKosDirectiveSource = "zu_kos_compile";
constexpr int32_t kKosDirectiveLine = ZU_KOS_TEXTSIZE;

zu_tkoscompilerstate& kos_directive_state() { return ptr_tkos.compiler; }

bool kos_directive_isdigit(char c) { return c >= '0' && c <= '9'; }

// Field n after the narrow or the full expansion.
void narrowfield(zu_tkos* klass, char* text, const char* line, int32_t n)
{
    // The expansion is done in place, so text must be a full line buffer and not one cut to the
    // length of the field.
    kosfield(text, line, n);
    zu_kos_compilecheckdefine(klass, text);
}

void fullfield(zu_tkos* klass, char* text, const char* line, int32_t n)
{
    kosfield(text, line, n);
    zu_kos_compilecheckalldefine(klass, text);
}

// Binds a name to the class type at that index of the class-type tables.
void addclassvariable(const char* name, int32_t classtype)
{
    // No duplicate test is made here. A caller that wants to rebind an existing name has to look
    // it up first, as zu_kos_compileuseclass does.
    zu_tstringarray* a = kosnames(kos_directive_state().classvariables);
    zu_stringarray_setuservalue(a, zu_stringarray_insertstring(a, name), classtype);
}

// Appends a type record with its names: its index, or -1 after a report.
int32_t addtype(const char* name, int32_t size, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_directive_state();
    char sizename[kKosDirectiveLine];
    // The "sizeof::" name is built before anything is inserted, so a name that is too long leaves
    // the type tables unchanged.
    if (!kosjoin(sizename, "sizeof::", name)) {
        koscompiletoolong(line, linenumber);
        return -1;
    }
    auto* type = static_cast<zu_tkostype*>(
        zu_xarray_insertcellenddebug(koscells(c.types, sizeof(zu_tkostype)), kKosDirectiveSource, __LINE__));
    if (!type) {
        koscompileerror("Error: Out of memory", line, linenumber);
        return -1;
    }
    type->size = size;
    type->field = zu_xarray_newfastarraydebug(sizeof(zu_tkosfield), kKosDirectiveSource, __LINE__);
    zu_stringarray_insertstring(kosnames(c.typenames), name);
    zu_stringarray_insertstring(kosnames(c.typesizenames), sizename);
    // Each successful call adds one record, one name and one size name, so a single index reaches
    // the same type in each table. Inserting into just one of them would make lookups by name
    // return the wrong record.
    return zu_xarray_getnbcell(c.types) - 1;
}

// Appends a field to a type at its current size: false after a report.
bool addfield(int32_t typeindex, const char* name, int32_t access, int32_t size, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_directive_state();
    zu_tkostype* type = kostype(typeindex);
    char sizename[kKosDirectiveLine];
    char value[kKosDirectiveLine];
    if (!type || !kosjoin(sizename, "sizeof::", name)) {
        koscompiletoolong(line, linenumber);
        return false;
    }
    auto* field = static_cast<zu_tkosfield*>(zu_xarray_insertcellenddebug(type->field, kKosDirectiveSource, __LINE__));
    if (!field) {
        koscompileerror("Error: Out of memory", line, linenumber);
        return false;
    }
    const int32_t index = zu_xarray_getnbcell(type->field) - 1;
    zu_tstringarray* fields = kosnames(c.fieldnames);
    // Field names of all types share one table. The user value holds the type that owns the field
    // and the user id its position in that type, which tells apart equal entries and leads back to
    // the record.
    const int32_t entry = zu_stringarray_insertstring(fields, name);
    zu_stringarray_setuservalue(fields, entry, typeindex);
    zu_stringarray_setuserid(fields, entry, index);
    *field = zu_tkosfield{entry, access, size, type->size};
    // The field has just taken the old size as its offset, and the type grows by the field's size
    // with no padding: an int followed by a long gives offsets 0 and 4 and a size of 12. Adding
    // before the record is filled would shift every offset.
    type->size = zu_wrapadd(type->size, size);
    zu_str_inttodec(value, size);
    // Makes the size available to source lines as a define, so a field "x" of type int yields
    // "sizeof::x" with the value 4.
    kosadddefine(sizename, value);
    return true;
}

// The access kind and size of a field's type text (after narrow expansion);
// false when the text is no type.
bool fieldtype(const char* text, int32_t* access, int32_t* size)
{
    static const struct {
        const char* name;
        int32_t access;
        int32_t size;
    } kTable[] = {
        {"int", ZU_KOS_ACCESS_INT, 4},         {"float", ZU_KOS_ACCESS_FLOAT, 4},
        {"long", ZU_KOS_ACCESS_VOID, 8},       {"void", ZU_KOS_ACCESS_VOID, 8},
        {"string", ZU_KOS_ACCESS_VOID, 512},   {"int8", ZU_KOS_ACCESS_INT8, 1},
        {"uint8", ZU_KOS_ACCESS_UINT8, 1},     {"int16", ZU_KOS_ACCESS_INT16, 2},
        {"uint16", ZU_KOS_ACCESS_UINT16, 2},   {"int32", ZU_KOS_ACCESS_INT32, 4},
        {"uint32", ZU_KOS_ACCESS_UINT32, 4},   {"int64", ZU_KOS_ACCESS_INT64, 8},
        {"uint64", ZU_KOS_ACCESS_UINT64, 8},   {"float32", ZU_KOS_ACCESS_FLOAT32, 4},
        {"float64", ZU_KOS_ACCESS_FLOAT64, 8},
    };
    // Built-in names are tried first, then declared types, then a plain number. The two outputs
    // are written only when the text is accepted.
    for (const auto& row : kTable) {
        if (!kossamecase(text, row.name)) continue;
        *access = row.access;
        *size = row.size;
        return true;
    }
    // The type index is carried inside the access value as an addition to ZU_KOS_ACCESS_EMBEDDED.
    // The field takes 8 bytes however large the named type is.
    if (const int32_t t = koslookup(kos_directive_state().typenames, text); t >= 0) {
        *access = ZU_KOS_ACCESS_EMBEDDED + t;
        *size = 8;
        return true;
    }
    if (!kos_directive_isdigit(text[0])) return false;
    // A number is a size in bytes and the access kind follows from it: "1" gives UINT8, "2" and
    // "3" give UINT16, and "16" gives INT with a size of 16.
    const int32_t n = zu_str_dectoint(text);
    *access = n <= 1 ? ZU_KOS_ACCESS_UINT8 : n <= 3 ? ZU_KOS_ACCESS_UINT16 : ZU_KOS_ACCESS_INT;
    *size = n;
    return true;
}

constexpr const char* kDimType = "Error: 'dim', invalid argument 2, must be a valid type.";

int32_t dimenum(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_directive_state();
    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'dim', name error", line, linenumber);
    if (koslookup(c.definenames, name) >= 0) return koscompileerror("Error: 'dim' name allready defined", line, linenumber);
    char value[kKosDirectiveLine];
    // The name receives the counter as it stands, and the operand then moves the counter for the
    // next name. After "enum 10", the lines "dim a,4" and "dim b,1" give a the value 10 and b the
    // value 14, and leave the counter at 15.
    zu_str_inttodec(value, c.enumvalue);
    kosadddefine(name, value);
    char size[kKosDirectiveLine];
    fullfield(klass, size, line, 2);
    // The first character must be a digit, so a negative step is refused.
    if (!kos_directive_isdigit(size[0])) return koscompileerror(kDimType, line, linenumber);
    c.enumvalue = zu_wrapadd(c.enumvalue, zu_str_dectoint(size));
    return 1;
}

int32_t dimfield(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_directive_state();
    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'dim', name error.", line, linenumber);
    char type[kKosDirectiveLine];
    narrowfield(klass, type, line, 2);
    int32_t access = 0;
    int32_t size = 0;
    if (!fieldtype(type, &access, &size)) return koscompileerror(kDimType, line, linenumber);
    // addfield has already reported its own failure, so nothing more is reported here.
    if (!addfield(c.currenttype, name, access, size, line, linenumber)) return 0;
    // When the field's type belongs to a class type, the field name is bound to it as well, the
    // same link that useclass sets up by hand.
    if (const int32_t k = koslookup(c.classtypeclasses, type); k >= 0) addclassvariable(name, k);
    return 1;
}

int32_t dimvariable(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_directive_state();
    char kind[kKosDirectiveLine];
    // The fully expanded operand must come down to one of five basic words. The same operand is
    // read again further down with the narrow expansion, to see whether the line named a declared
    // type or a class type.
    fullfield(klass, kind, line, 2);
    const bool isstring = kossamecase(kind, "string");
    int32_t type = -1;
    if (kossamecase(kind, "int")) type = ZU_KOS_TYPE_INT;
    else if (kossamecase(kind, "float")) type = ZU_KOS_TYPE_FLOAT;
    else if (kossamecase(kind, "long") || kossamecase(kind, "void")) type = ZU_KOS_TYPE_ADDRESS;
    else if (!isstring) return koscompileerror(kDimType, line, linenumber);
    // Inside a function the variable is handed over here, so the class tables below are not
    // touched. A string is passed as an address together with its flag, because type is still -1
    // for it.
    if (c.currentfunction != -1) return kosdimlocal(klass, line, linenumber, isstring ? ZU_KOS_TYPE_ADDRESS : type, isstring);

    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (isstring) {
        if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'dim', name error.", line, linenumber);
        // Both arrays get their room before either is changed, so a failure cannot leave a table
        // entry without its buffer.
        if (!kosgrow(klass->stringtable, c.capstringtable, klass->nbstringtable + 1) ||
            !kosgrow(klass->stringdata, c.capstringdata, klass->nbstringdata + ZU_KOS_STRINGBUFFER))
            return koscompileerror("Error: Out of memory, class too large", line, linenumber);
        // The entry is the offset of the buffer, taken before nbstringdata moves past it. Unlike
        // conststring, which stores just its text and a terminator, this reserves a full zeroed
        // ZU_KOS_STRINGBUFFER, so the variable starts as an empty string.
        klass->stringtable[klass->nbstringtable++] = klass->nbstringdata;
        zu_stringarray_insertstring(kosnames(klass->stringtablename), name);
        std::memset(klass->stringdata + klass->nbstringdata, 0, ZU_KOS_STRINGBUFFER);
        klass->nbstringdata += ZU_KOS_STRINGBUFFER;
    } else {
        char own[kKosDirectiveLine];
        char full[kKosDirectiveLine];
        zu_str_copy(own, field);
        zu_kos_compilecheckalldefine(klass, own);
        // A class variable is registered as "class::name", the same form zu_kos_compilelabel looks
        // up to keep labels off variable names. It takes the class name in force at this line, so
        // the class line has to come first.
        if (!kosjoin(full, klass->name, "::", own)) return koscompiletoolong(line, linenumber);
        if (!kosnewname(klass, full, name)) return koscompileerror("Error: 'dim', name error.", line, linenumber);
        char declared[kKosDirectiveLine];
        narrowfield(klass, declared, line, 2);
        // A declared type replaces the basic kind by 3 plus its index, so the first declared type
        // gives 3 and the third gives 5. zu_kos_compileconst numbers declared types the same way.
        if (const int32_t t = koslookup(c.typenames, declared); t >= 0) type = 3 + t;
        // Room in the class is made before the variable is registered, so a failed growth does not
        // leave a registered variable that the class has no entry for.
        if (!kosgrow(klass->variable, c.capvariable, klass->nbvariable + 1))
            return koscompileerror("Error: Out of memory, class too large", line, linenumber);
        const int32_t v = kosaddvariable(name, type, 0);
        if (v < 0) return koscompileerror("Error: Out of memory", line, linenumber);
        klass->variable[klass->nbvariable++] = v;
    }
    char declared[kKosDirectiveLine];
    narrowfield(klass, declared, line, 2);
    if (const int32_t k = koslookup(c.classtypeclasses, declared); k >= 0) {
        char own[kKosDirectiveLine];
        zu_str_copy(own, field);
        zu_kos_compilecheckalldefine(klass, own);
        // The binding uses the short name without the class prefix, unlike the variable itself.
        addclassvariable(own, k);
    }
    return 1;
}

int32_t guard(const char* line, int32_t linenumber, const char* keyword)
{
    return koscompilefail(keyword, ", internal error", line, linenumber);
}

}  // namespace

// ---- defines and constants ------------------------------------------------------------------

int32_t zu_kos_compiledefine(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "define", linenumber)) return 0;
    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'define', define_name error", line, linenumber);
    // A second define of the same name is refused rather than replacing the first. The source has
    // to undefine the name before it can be given a new value.
    if (koslookup(kos_directive_state().definenames, name) >= 0)
        return koscompileerror("Error: 'define', define_name allready defined", line, linenumber);
    char value[kKosDirectiveLine];
    // The value is expanded now and stored as the result, so after "define a,5" a line "define
    // b,a" stores 5, and a later change to a does not reach b.
    fullfield(klass, value, line, 2);
    kosadddefine(name, value);
    return 1;
}

int32_t zu_kos_compileundefine(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "undefine", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    char name[kKosDirectiveLine];
    // The name is taken as written. Expanding it would put the define's value in its place, and
    // the lookup would then search for that value.
    kosfield(name, line, 1);
    const int32_t i = koslookup(c.definenames, name);
    if (i < 0) return koscompileerror("Error: 'undefine', define_name not defined", line, linenumber);
    zu_stringarray_deletestring(c.definenames, i);
    // Names and values are matched by index, so both entries must go together. Removing just one
    // would shift each later define onto a neighbour's value.
    zu_xarray_deletecelldebug(c.definevalues, i, kKosDirectiveSource, __LINE__);
    return 1;
}

int32_t zu_kos_compileconst(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "const", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    char written[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(written, line, 1);
    zu_str_copy(name, written);
    zu_kos_compilecheckalldefine(klass, name);
    if (koslookup(c.constnames, name) >= 0) return koscompileerror("Error: 'const', const_name error", line, linenumber);
    // This test needs the name as written, because the expanded copy of a defined name already
    // holds its value and would not be found among the defines.
    if (koslookup(c.definenames, written) >= 0)
        return koscompileerror("Error: 'const', const_name allready defined", line, linenumber);
    zu_tstringarray* constants = kosnames(c.constnames);
    const int32_t entry = zu_stringarray_insertstring(constants, name);
    char type[kKosDirectiveLine];
    narrowfield(klass, type, line, 2);
    char local[kKosDirectiveLine];
    zu_str_copy(local, type);
    // The local expansion works on a copy, since the class-type lookup below still needs the text
    // as it was before.
    zu_kos_compilechecklocal(klass, local);
    // -1 marks an unknown type until a branch sets it. int and const give 0, float gives 1, the
    // address-like words long, void and string give 2, and declared types start at 3.
    int32_t value = -1;
    if (kossamecase(local, "const") || kossamecase(local, "int")) value = 0;
    else if (kossamecase(local, "float")) value = 1;
    else if (kossamecase(local, "long") || kossamecase(local, "void") || kossamecase(local, "string")) value = 2;
    else if (const int32_t t = koslookup(c.typenames, local); t >= 0) {
        value = 3 + t;
        if (const int32_t k = koslookup(c.classtypeclasses, type); k >= 0) {
            char own[kKosDirectiveLine];
            narrowfield(klass, own, line, 1);
            addclassvariable(own, k);
        }
    }
    if (value < 0) return koscompileerror("Error: 'const', const_type invalid", line, linenumber);
    zu_stringarray_setuservalue(constants, entry, value);
    return 1;
}

// ---- enumerations and types -------------------------------------------------------------------

int32_t zu_kos_compileenum(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "enum", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    // The state holds a single counter and a single open flag, so a nested enum would overwrite
    // the outer one's counter.
    if (c.enumopen) return koscompileerror("Error: 'enum', can not be used in an 'enum'", line, linenumber);
    char value[kKosDirectiveLine];
    fullfield(klass, value, line, 1);
    c.enumvalue = zu_str_dectoint(value);
    c.enumopen = 1;
    return 1;
}

int32_t zu_kos_compileendenum(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "endenum", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    if (!c.enumopen) return koscompileerror("Error: 'endenum', used without 'enum'", line, linenumber);
    c.enumopen = 0;
    return 1;
}

int32_t zu_kos_compiletypedef(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "typedef", linenumber)) return 0;
    if (kos_directive_state().currenttype != -1)
        return koscompileerror("Error: 'typedef', can not be used in an other 'type'.", line, linenumber);
    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'typedef', type_name error", line, linenumber);
    // A typedef is a type of 8 bytes without fields. It does not become the current type, so it
    // needs no endtype.
    return addtype(name, 8, line, linenumber) >= 0 ? 1 : 0;
}

int32_t zu_kos_compiletype(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "type", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    if (c.currenttype != -1)
        return koscompileerror("Error: 'type', can not be used in an other 'type'.", line, linenumber);
    char field[kKosDirectiveLine];
    char name[kKosDirectiveLine];
    kosfield(field, line, 1);
    if (!kosnewname(klass, field, name)) return koscompileerror("Error: 'type', type_name error", line, linenumber);
    const int32_t index = addtype(name, 0, line, linenumber);
    if (index < 0) return 0;
    // From here on dim lines add fields to this type. It is set before the parent is looked up, so
    // the type stays open even when the parent name is refused.
    c.currenttype = index;
    char parent[kKosDirectiveLine];
    narrowfield(klass, parent, line, 2);
    if (kossamecase(parent, "nothing")) return 1;
    const int32_t p = koslookup(c.typenames, parent);
    if (p < 0) return koscompileerror("Error: 'type', inherited_name error", line, linenumber);
    char parentfield[kKosDirectiveLine];
    if (!kosjoin(parentfield, name, "_@parent")) return koscompiletoolong(line, linenumber);
    const zu_tkostype* from = kostype(p);
    // Inheritance is a single field at offset 0 that is as large as the parent. With a parent of
    // 12 bytes the first own field starts at 12, and the parent's fields keep their offsets inside
    // the child.
    return addfield(index, parentfield, ZU_KOS_ACCESS_VOID, from ? from->size : 0, line, linenumber) ? 1 : 0;
}

int32_t zu_kos_compileendtype(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "endtype", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    if (c.currenttype == -1) return koscompileerror("Error: 'endtype', used without 'type'.", line, linenumber);
    // A type that ends with no bytes is given 8, the size a typedef has, so a finished type does
    // not keep a size of 0.
    if (zu_tkostype* type = kostype(c.currenttype); type && type->size == 0) type->size = 8;
    c.currenttype = -1;
    return 1;
}

// ---- templates ---------------------------------------------------------------------------------

int32_t zu_kos_compiletemplate(zu_tkos* klass, const char* line, int32_t linenumber)
{
    const int32_t count = zu_kos_compilegetnbparaminstruction(line);
    if (count < 2) return koscompileerror("Error: 'template', invalid argument", line, linenumber);
    zu_tkoscompilerstate& c = kos_directive_state();
    auto* record = static_cast<zu_tkostemplate*>(
        zu_xarray_insertcellenddebug(koscells(c.templates, sizeof(zu_tkostemplate)), kKosDirectiveSource, __LINE__));
    if (!record) return koscompileerror("Error: Out of memory", line, linenumber);
    const int32_t index = zu_xarray_getnbcell(c.templates) - 1;
    const int32_t length = zu_str_getsize(line);
    // One byte more than the text is allocated and cleared, so the copy below needs no terminator
    // of its own.
    record->declaration =
        static_cast<char*>(zu_mem_clearallocdebug(uint32_t(length + 1), kKosDirectiveSource, __LINE__));
    if (record->declaration) std::memcpy(record->declaration, line, size_t(length));
    char first[kKosDirectiveLine];
    narrowfield(klass, first, line, 2);
    // The count includes the template's name: "template t,x,y" has three operands and two
    // parameters, while "template t,nothing" has none.
    record->nbparam = kossamecase(first, "nothing") ? 0 : count - 1;
    record->body = zu_xarray_newfastarraydebug(kKosDirectiveLine, kKosDirectiveSource, __LINE__);
    char name[kKosDirectiveLine];
    fullfield(klass, name, line, 1);
    zu_stringarray_insertstring(kosnames(c.templatenames), name);

    // The body is read here, line by line, up to the matching endtemplate.
    auto append = [&](const char* text) {
        // The record is fetched again by its index on each call, so the lambda does not depend on
        // an address inside an array that can grow.
        const zu_tkostemplate* t = static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, index, 0));
        auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(t->body, kKosDirectiveSource, __LINE__));
        if (cell) zu_str_copy(cell, text);
    };
    char header[kKosDirectiveLine];
    kosfield(first, line, 1);
    if (!kosjoin(header, "template ", first)) return koscompiletoolong(line, linenumber);
    append(header);
    int32_t depth = 1;
    for (;;) {
        char body[kKosDirectiveLine];
        // Reading moves c.sourceposition, so once this routine returns, compilation goes on behind
        // the matching endtemplate and the body is not compiled as ordinary lines.
        const int32_t read = zu_kos_compilereadvirtualline(c.sourcetext, body, &c.sourceposition);
        if (read < 0)
            return koscompileerror("Error: 'template', 'endtemplate' instruction missing", line, c.sourceline);
        if (read == 0) kosnotesourceline(body);
        char keyword[kKosDirectiveLine];
        // Just the keyword is expanded, to recognise nested templates. The line itself is stored
        // as it was read, so its defines are not resolved at this point.
        fullfield(klass, keyword, body, 0);
        if (kossamecase(keyword, "template")) {
            ++depth;
        } else if (kossamecase(keyword, "endtemplate")) {
            if (zu_kos_compilecheckinstruction(body, 0) != 0)
                return koscompileerror("Error: 'endtemplate', invalid argument", body, c.sourceline);
            // Depth starts at 1 for this template. With one nested template it goes 1, 2, 1, 0:
            // the inner endtemplate is stored as part of the body, the outer one ends the loop and
            // is not.
            if (--depth == 0) return 1;
        }
        append(body);
    }
}

int32_t zu_kos_compileendtemplate(zu_tkos*, const char* line, int32_t linenumber)
{
    // A matching endtemplate is consumed by the loop in zu_kos_compiletemplate, so one that
    // arrives here has no open template.
    return koscompileerror("Error: 'endtemplate', 'template' instruction missing", line, linenumber);
}

// ---- guard rows ----------------------------------------------------------------------------------

int32_t zu_kos_compileifdef(zu_tkos*, const char* line, int32_t linenumber) { return guard(line, linenumber, "ifdef"); }
int32_t zu_kos_compileifndef(zu_tkos*, const char* line, int32_t linenumber) { return guard(line, linenumber, "ifndef"); }
int32_t zu_kos_compileelsedef(zu_tkos*, const char* line, int32_t linenumber) { return guard(line, linenumber, "elsedef"); }
int32_t zu_kos_compileenddef(zu_tkos*, const char* line, int32_t linenumber) { return guard(line, linenumber, "enddef"); }

int32_t zu_kos_compileinclude(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "include", linenumber)) return 0;
    return 1;
}

int32_t zu_kos_compileimport(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "import", linenumber)) return 0;
    return 1;
}

// ---- the class name ------------------------------------------------------------------------------

int32_t zu_kos_compileclass(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "class", linenumber)) return 0;
    char name[kKosDirectiveLine];
    kosfield(name, line, 1);
    // The name is tested as written against the classes in memory, then expanded and compared with
    // the current name of this class.
    if (zu_kos_getnamedclass(name))
        return koscompileerror("Error: 'class', an other class with same name allready in memory.", line, linenumber);
    zu_kos_compilecheckalldefine(klass, name);
    if (kossamecase(name, klass->name)) return koscompileerror("Error: 'class', class allready defined.", line, linenumber);
    char self[kKosDirectiveLine];
    // For a class foo the line is "define foo::self,this". It is built before klass->name changes,
    // so a name that is too long leaves the old one in place.
    if (!kosjoin(self, "define ", name, "::self,this")) return koscompiletoolong(line, linenumber);
    zu_str_copy(klass->name, name);
    zu_kos_compilepushmacroinstruction(self);
    return 1;
}

// ---- class types and braces ------------------------------------------------------------------------

int32_t zu_kos_compileclasstype(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "classtype", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    char name[kKosDirectiveLine];
    char type[kKosDirectiveLine];
    narrowfield(klass, name, line, 1);
    narrowfield(klass, type, line, 2);
    // Name and class go into two arrays at the same index. useclass searches the first, while
    // const and dim search the second, and both use the index found as the class type.
    zu_stringarray_insertstring(kosnames(c.classtypenames), name);
    zu_stringarray_insertstring(kosnames(c.classtypeclasses), type);
    return 1;
}

int32_t zu_kos_compileuseclass(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 2, "useclass", linenumber)) return 0;
    zu_tkoscompilerstate& c = kos_directive_state();
    char type[kKosDirectiveLine];
    narrowfield(klass, type, line, 2);
    const int32_t k = koslookup(c.classtypenames, type);
    if (k < 0) return koscompileerror("Error: 'useclass', classtype not found", line, linenumber);
    char name[kKosDirectiveLine];
    narrowfield(klass, name, line, 1);
    // An existing binding is changed in place, so a later useclass for the same name wins instead
    // of adding a second entry.
    if (const int32_t v = koslookup(c.classvariables, name); v >= 0) zu_stringarray_setuservalue(c.classvariables, v, k);
    else addclassvariable(name, k);
    return 1;
}

int32_t zu_kos_compilesymbol_openbracket(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "{", linenumber)) return 0;
    ++kos_directive_state().bracedepth;
    return 1;
}

int32_t zu_kos_compilesymbol_closebracket(zu_tkos*, const char* line, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, 0) != 0)
        return koscompileerror("Error: }', invalid argument", line, linenumber);
    zu_tkoscompilerstate& c = kos_directive_state();
    if (c.bracedepth == 0) return koscompileerror("Error: '}', without '{'", line, linenumber);
    --c.bracedepth;
    return 1;
}

// ---- dim ----------------------------------------------------------------------------------------------

int32_t zu_kos_compiledim(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, 2) != 0)
        return koscompileerror("Error: 'dim', invalid argument.", line, linenumber);
    zu_tkoscompilerstate& c = kos_directive_state();
    // Within a function the low bit of returnflags ends the part where dim is allowed. With
    // currentfunction at -1 the flag is ignored.
    if (c.currentfunction != -1 && (c.returnflags & 1))
        return koscompileerror("Error: 'dim', must be used at the begining of a function.", line, linenumber);
    // The order decides what a dim means when blocks overlap. An enum may be opened inside a type,
    // and until its endenum the dim lines define constants and the type does not grow.
    if (c.enumopen) return dimenum(klass, line, linenumber);
    if (c.currenttype != -1) return dimfield(klass, line, linenumber);
    return dimvariable(klass, line, linenumber);
}
