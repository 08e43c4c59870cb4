// Listings of compiled classes: one instruction as four texts (the
// debugger's columns) and a whole class as a source-like text file.
//
// Values of operands are written by their kind: a variable's current value by
// its type, an int-like constant in decimal, a float with five decimals and
// every address as "0x" and eight lower-case hexadecimal digits, its low 32
// bits (the machine's int from an address).
#include <iterator>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_kos_internal.h"
#include "zu_str.h"
#include "zu_stringarray.h"

namespace {

// Access-code suffixes of both listings, by access code.
constexpr const char* kSuffix[] = {
    "",       ".int",   ".float",  ".longvoid", ".int8",   ".uint8",   ".int16",
    ".uint16", ".int32", ".uint32", ".int64",    ".uint64", ".float32", ".float64",
};

// Where a label line's source comment starts.
constexpr int32_t kLabelColumn = 57;
// Where an instruction's operands start (after one more space).
constexpr int32_t kKeywordColumn = 21;

// An access code outside the table gives an empty suffix, so a listing still prints the operand
// instead of reading past the array.
const char* suffix(int32_t access) { return access >= 0 && access < int32_t(std::size(kSuffix)) ? kSuffix[access] : ""; }

const char* kos_list_keyword(int32_t opcode)
{
    // The opcode is used directly as the row number of the opcode table; a number outside it gives
    // an empty keyword.
    return opcode >= 0 && opcode < ZU_KOS_NBOPCODE ? ptr_tkoscompiler[opcode].keyword : "";
}

// "." + offset + suffix when the operand reads memory.
void appendaccess(char* buffer, const zu_tkosparam& p)
{
    if (p.access == ZU_KOS_ACCESS_NONE) return;
    // An operand at offset 8 with the int suffix reads ".8.int" behind its symbol.
    zu_str_append(buffer, ".");
    zu_str_appenddec(buffer, p.offset);
    zu_str_append(buffer, suffix(p.access));
}

void kos_list_appendaddress(char* buffer, uintptr_t a)
{
    // Only the low word survives the conversion: address 0x123456789 is listed as "0x23456789".
    // Two addresses 4 GB apart therefore look the same in a listing.
    char hex[ZU_KOS_TEXTSIZE];
    zu_str_longtohex(hex, kosintofaddress(a));
    zu_str_append(buffer, hex);
}

void appendfloat(char* buffer, float f)
{
    char text[ZU_KOS_TEXTSIZE];
    zu_str_floattodec(text, f);
    zu_str_append(buffer, text);
}

// The operand's value in brackets.
void kos_list_appendvalue(char* buffer, const zu_tkosparam& p)
{
    zu_str_append(buffer, "(");
    // A kind of 0 or more is a variable's number in the machine's table, and the value is the one
    // its slot holds now, so the text changes as the script runs. A number past the table, or a
    // type not handled here, leaves empty brackets "()".
    if (p.kind >= 0) {
        if (p.kind < ptr_tkos.nbvariable) {
            const zu_tkosvariable& v = ptr_tkos.variable[p.kind];
            switch (v.type) {
            case ZU_KOS_TYPE_INT: zu_str_appenddec(buffer, kosslotint(v.slot)); break;
            case ZU_KOS_TYPE_FLOAT: appendfloat(buffer, kosslotfloat(v.slot)); break;
            case ZU_KOS_TYPE_ADDRESS: kos_list_appendaddress(buffer, uintptr_t(v.slot)); break;
            default: break;
            }
        }
    } else if (p.kind == ZU_KOS_KIND_CALLLABEL || p.kind == ZU_KOS_KIND_CLASSLABEL || p.kind == ZU_KOS_KIND_LABEL ||
               p.kind == ZU_KOS_KIND_INT || p.kind < ZU_KOS_KIND_CALLLABEL) {
        // Labels and int constants share this branch with every kind numerically below the call
        // label. The order of the tests matters: whatever is neither int-like nor a float falls
        // through to the address form.
        zu_str_appenddec(buffer, p.intvalue);
    } else if (p.kind == ZU_KOS_KIND_FLOAT) {
        appendfloat(buffer, p.floatvalue);
    } else {
        kos_list_appendaddress(buffer, p.address);
    }
    zu_str_append(buffer, ")");
}

// Line (1-based) of the class's source document, or null when the class keeps
// no source or the document cannot give it.
const char* sourceline(const zu_tkos* klass, int32_t line)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (!klass->source || !documents || !documents->getline || !documents->getnbline) return nullptr;
    if (line < 1 || line > documents->getnbline(klass->source)) return nullptr;
    char* text = nullptr;
    documents->getline(klass->source, &text, nullptr, nullptr, line - 1);
    return text;
}

const char* skipblanks(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// This is only the first gate. sourceline checks more and can still return null afterwards, so
// callers have to handle a missing text.
bool keepssource(const zu_tkos* klass) { return klass->source != nullptr && zu_field_gettext() != nullptr; }

// Whether instruction i starts a new line of the source document.
bool newsourceline(const zu_tkos* klass, int32_t i)
{
    return i == 0 || klass->instruction[i].documentline != klass->instruction[i - 1].documentline;
}

void settext(char* buffer, const char* text)
{
    // Each output buffer of zu_kos_disassemble is optional; a null one is skipped here so that the
    // caller needs no tests.
    if (buffer) zu_str_copy(buffer, text);
}

// ---- the file listing ----------------------------------------------------------

// Writes the pieces of one line, counting its columns.
class Line {
public:
    // The handle is borrowed: Line neither opens nor closes it, and zu_kos_disassembletofile
    // closes it after the last line.
    explicit Line(int32_t handle) : handle_(handle) {}
    void put(const char* text)
    {
        const int32_t n = static_cast<int32_t>(std::strlen(text));
        zu_file_write(handle_, text, n);
        column_ += n;
    }
    void putdec(int32_t v)
    {
        char text[ZU_KOS_TEXTSIZE];
        zu_str_inttodec(text, v);
        put(text);
    }
    void padto(int32_t column)
    {
        while (column_ < column) put(" ");
    }
    void end()
    {
        zu_file_write(handle_, "\n", 1);
        column_ = 0;
    }

private:
    int32_t handle_;
    // Characters written since the last end(); put must see all text of a line except the newline,
    // or padto misplaces the columns.
    int32_t column_ = 0;
};

void putcomment(Line& l, const char* text)
{
    l.put(" //");
    // Without a source text the line still gets its bare " //".
    if (text) l.put(skipblanks(text));
}

// An operand as the file listing writes it.
void putoperand(Line& l, const zu_tkos* klass, const zu_tkosinstruction& ins, int32_t o)
{
    const zu_tkosparam& p = ins.param[o];
    const char* t = kossymbol(klass, &p);
    // Marks the operands that name a place in the code: those of goto and gosub, and operand 2 of
    // a conditional jump. The range test needs the opcodes from IFEQU to IFNOTXOR to stay
    // contiguous.
    const bool target = ins.opcode == ZU_KOS_OP_GOTO || ins.opcode == ZU_KOS_OP_GOSUB ||
                        (ins.opcode >= ZU_KOS_OP_IFEQU && ins.opcode <= ZU_KOS_OP_IFNOTXOR && o == 2);
    // The prefix is 8 characters long and matched in any case: string::hello is written as
    // string::"hello", with the prefix in lower case.
    if (zu_str_getsize(t) >= 8 && zu_str_findcase(t, "string::") == 0) {
        l.put("string::\"");
        l.put(t + 8);
        l.put("\"");
    } else {
        if (target) l.put("const::");
        l.put(t);
    }
    if (p.access != ZU_KOS_ACCESS_NONE) {
        l.put(".");
        l.putdec(p.offset);
        l.put(suffix(p.access));
    }
}

}  // namespace

int32_t zu_kos_disassemble(zu_tkos* klass, int32_t index, char* address, char* instruction, char* operand,
                           char* source)
{
    // All four texts are emptied first, so every way out leaves valid strings, including the
    // source column of an instruction that does not start a new source line.
    settext(address, "");
    settext(instruction, "");
    settext(operand, "");
    settext(source, "");
    char text[ZU_KOS_TEXTSIZE];
    zu_str_inttodec(text, index);
    if (!klass || index < 0 || index >= klass->nbinstruction) {
        zu_str_append(text, ":0");
        settext(address, text);
        settext(instruction, "(out of code)");
        return -1;
    }
    const zu_tkosinstruction& ins = klass->instruction[index];
    zu_str_append(text, ":");
    zu_str_appenddec(text, ins.line);
    for (int32_t l = 0; l < klass->nblabel; ++l) {
        if (klass->label[l].index != index) continue;
        zu_str_append(text, " ");
        zu_str_append(text, zu_stringarray_getstring(klass->labelname, l));
        break;
    }
    settext(address, text);

    int32_t first = 0;
    // A call shows its target in the instruction column in place of the keyword: symbol, access
    // and the int value in brackets. The operand column then starts behind it, at operand 2 for
    // callkosfunction and at operand 1 for the other two.
    if (ins.opcode == ZU_KOS_OP_CALLFUNCTION || ins.opcode == ZU_KOS_OP_CALLKOSFUNCTION ||
        ins.opcode == ZU_KOS_OP_CALLCFUNCTION) {
        text[0] = 0;
        if (ins.nbparam > 0) {
            zu_str_copy(text, kossymbol(klass, ins.param));
            appendaccess(text, ins.param[0]);
            zu_str_append(text, "(");
            zu_str_appenddec(text, ins.param[0].intvalue);
            zu_str_append(text, ")");
        }
        first = ins.opcode == ZU_KOS_OP_CALLKOSFUNCTION ? 2 : 1;
    } else {
        zu_str_copy(text, kos_list_keyword(ins.opcode));
    }
    settext(instruction, text);

    text[0] = 0;
    for (int32_t o = first; o < ins.nbparam; ++o) {
        if (o > first) zu_str_append(text, ",");
        zu_str_append(text, kossymbol(klass, ins.param + o));
        appendaccess(text, ins.param[o]);
        kos_list_appendvalue(text, ins.param[o]);
    }
    settext(operand, text);

    if (keepssource(klass) && newsourceline(klass, index)) {
        const char* line = sourceline(klass, ins.documentline);
        settext(source, line ? line : "");
    }
    return 0;
}

void zu_kos_disassembletofile(zu_tkos* klass, const char* name)
{
    if (!klass || !name) return;
    // The old file is removed before the open, so when the open fails no earlier listing remains
    // to be taken for the new one. The failure itself is not reported to the caller.
    zu_file_kill(name);
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return;
    Line l(handle);
    const bool source = keepssource(klass);

    l.put("class ");
    l.put(klass->name);
    l.end();
    l.end();

    for (int32_t v = 0; v < klass->nbvariable; ++v) {
        const int32_t g = klass->variable[v];
        // A class keeps numbers into the machine's variable table; a number outside the table is
        // left out of the listing.
        if (g < 0 || g >= ptr_tkos.nbvariable) continue;
        l.put("dim ");
        l.put(zu_kos_getvariablename(g));
        l.put(",");
        switch (ptr_tkos.variable[g].type) {
        case ZU_KOS_TYPE_INT: l.put("int"); break;
        case ZU_KOS_TYPE_FLOAT: l.put("float"); break;
        case ZU_KOS_TYPE_ADDRESS: l.put("void"); break;
        default: break;
        }
        l.end();
    }

    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        for (int32_t b = 0; b < klass->nblabel; ++b) {
            if (klass->label[b].index != i) continue;
            l.put("label ");
            l.put(zu_stringarray_getstring(klass->labelname, b));
            if (source) {
                l.padto(kLabelColumn);
                putcomment(l, sourceline(klass, klass->label[b].line));
            }
            l.end();
        }
        const zu_tkosinstruction& ins = klass->instruction[i];
        l.put("  ");
        l.put(kos_list_keyword(ins.opcode));
        // "  mov" fills 5 columns, so 16 blanks and the extra space follow. A keyword of 19
        // letters or more gets no padding, and the extra space alone separates it from its
        // operands.
        l.padto(kKeywordColumn);
        l.put(" ");
        for (int32_t o = 0; o < ins.nbparam; ++o) {
            if (o > 0) l.put(",");
            putoperand(l, klass, ins, o);
        }
        if (source && newsourceline(klass, i)) putcomment(l, sourceline(klass, ins.documentline));
        l.end();
    }
    zu_file_close(handle);
}
