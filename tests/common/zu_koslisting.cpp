/*
 * Turns a compiled script class into text lines that a test can compare with a golden listing.
 * zu_kos_listing walks the class in a fixed order: variables, instructions with the labels that
 * name them, then the string, word and byte tables and the data behind them. Each instruction's
 * operands pass through operand, which adds the prefixes, quotes and access suffixes to the stored
 * symbol text. The class itself is only read, but variable names and types come from the script
 * machine, so the class must still be loaded there. zu_kos_listingtext joins the compact form into
 * one string.
 */
#include "zu_koslisting.h"

#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_str.h"
#include "zu_stringarray.h"

namespace {

const char* suffix(int32_t access)
{
    // The position in this table is the access code, so the order must stay that of the machine's
    // codes: 1 gives ".int", 3 gives ".longvoid", 13 gives ".float64".
    static const char* const kSuffix[] = {"",        ".int",   ".float",  ".longvoid", ".int8",
                                          ".uint8",  ".int16", ".uint16", ".int32",    ".uint32",
                                          ".int64",  ".uint64", ".float32", ".float64"};
    // A code outside 0 to 13 gives no suffix instead of reading past the table, so such an operand
    // still lists with its offset: access 99 with offset 4 ends in ".4".
    return access >= 0 && access <= 13 ? kSuffix[access] : "";
}

// Names are kept in string arrays that run parallel to the tables they describe, so i is the same
// index as in the label or table entry.
std::string text(zu_tstringarray* names, int32_t i)
{
    const char* t = zu_stringarray_getstring(names, i);
    // Building a std::string from a null pointer is undefined, so a null result becomes an empty
    // name and the line is still written.
    return t ? t : "";
}

// Builds the text in steps whose order matters: the quotes go around the stored string text first,
// then the jump prefix goes in front, and the memory access comes last, after everything else.
std::string operand(const zu_tkos* k, const zu_tkosinstruction& ins, int32_t o)
{
    const zu_tkosparam& p = ins.param[o];
    std::string s = text(k->symbol, p.symbol);
    // The length test makes sure a full prefix is there before it is cut off. The prefix is
    // written back in lower case and the rest goes between quotes without escaping: string::abc
    // becomes string::"abc", and a bare prefix becomes string::"".
    if (s.size() >= 8 && zu_str_cmpcase(s.substr(0, 8).c_str(), "string::") == 0) s = "string::\"" + s.substr(8) + "\"";
    // goto and gosub have their target in any slot, while the conditional jumps hold it in operand
    // 2 after the two compared values: ifequ $d1,$d2,const::top. The range test relies on the
    // conditional opcodes having consecutive ids from IFEQU to IFNOTXOR.
    const bool jump = ins.opcode == ZU_KOS_OP_GOTO || ins.opcode == ZU_KOS_OP_GOSUB ||
                      (ins.opcode >= ZU_KOS_OP_IFEQU && ins.opcode <= ZU_KOS_OP_IFNOTXOR && o == 2);
    if (jump) s = "const::" + s;
    // The access code decides, not the offset: a field at offset 0 still prints as $a1.0.int,
    // while access 0 leaves the bare symbol whatever the offset holds.
    if (p.access != 0) s += "." + std::to_string(p.offset) + suffix(p.access);
    return s;
}

}  // namespace

// The order of the sections and of the entries inside them is part of the golden form, so a change
// here changes the expected text of the tests that compare listings.
std::vector<std::string> zu_kos_listing(const zu_tkos* k, bool compact)
{
    std::vector<std::string> out;
    // A null class, such as a failed load gives, lists as no lines at all, so callers need no
    // check of their own.
    if (!k) return out;
    if (!compact) {
        out.push_back(std::string("class ") + k->name);
        out.emplace_back();
    }
    for (int32_t v = 0; v < k->nbvariable; ++v) {
        // The class stores only indices into the machine's variable table; the name and the type
        // are looked up there.
        const int32_t i = k->variable[v];
        const int32_t type = zu_kos_getindexedvariabletype(i);
        // A type other than 0, 1 or 2 leaves the word empty, and the line then ends in its comma.
        const char* word = type == 0 ? "int" : type == 1 ? "float" : type == 2 ? "void" : "";
        const char* name = zu_kos_getvariablename(i);
        out.push_back(std::string("dim ") + (name ? name : "") + "," + word);
    }
    for (int32_t i = 0; i < k->nbinstruction; ++i) {
        // The whole label table is searched for each instruction because several labels may name
        // the same one; they then come out in table order, not sorted by name.
        for (int32_t l = 0; l < k->nblabel; ++l)
            if (k->label[l].index == i) out.push_back("label " + text(k->labelname, l));
        const zu_tkosinstruction& ins = k->instruction[i];
        // The id must be checked before it indexes the keyword table, since a class may carry any
        // raw opcode. An unknown one prints as "?" and its number, such as ?999.
        const bool known = ins.opcode >= 0 && ins.opcode < ZU_KOS_NBOPCODE;
        std::string line = known ? ptr_tkoscompiler[ins.opcode].keyword : "?" + std::to_string(ins.opcode);
        std::string operands;
        // An empty slot still gets its comma, which is why abs with one operand lists as "abs
        // $d1," with nothing after the comma.
        for (int32_t o = 0; o < ins.nbparam; ++o) operands += (o ? "," : "") + operand(k, ins, o);
        if (compact) {
            if (!operands.empty()) line += " " + operands;
        } else {
            line = "  " + line;
            // The two leading blanks count towards the 21 characters. The test keeps resize from
            // cutting a longer keyword. The separate blank added next puts the operands of a short
            // keyword at the 23rd character, and it stays as a trailing blank when there are none.
            if (line.size() < 21) line.resize(21, ' ');
            line += " " + operands;
        }
        out.push_back(line);
    }
    // Labels at or past the end of the code match no instruction in the loop above, so they are
    // added here, after the last instruction.
    for (int32_t l = 0; l < k->nblabel; ++l)
        if (k->label[l].index >= k->nbinstruction) out.push_back("label " + text(k->labelname, l));

    for (int32_t e = 0; e < k->nbstringtable; ++e) {
        const int32_t at = k->stringtable[e];
        // The text runs from the entry's offset to the first zero byte. An offset outside the
        // string data gives an empty text, but the offset itself is still printed, so the bad
        // entry shows in the listing.
        std::string t = at >= 0 && at < k->nbstringdata ? reinterpret_cast<const char*>(k->stringdata + at) : "";
        out.push_back("string " + text(k->stringtablename, e) + "," + std::to_string(at) + ",\"" + t + "\"");
    }
    for (int32_t e = 0; e < k->nbwordtable; ++e)
        out.push_back("word " + text(k->wordtablename, e) + "," + std::to_string(k->wordtable[e]));
    for (int32_t e = 0; e < k->nbbytetable; ++e)
        out.push_back("byte " + text(k->bytetablename, e) + "," + std::to_string(k->bytetable[e]));
    // A class without data cells gets no "words" line at all, rather than an empty one.
    if (k->nbworddata > 0) {
        std::string w = "words ";
        // Only the low 32 bits of a cell are shown, read as a signed int. A float cell therefore
        // appears as its bit pattern: 1.5 is 0x3FC00000 and prints as 1069547520.
        for (int32_t c = 0; c < k->nbworddata; ++c)
            w += (c ? "," : "") + std::to_string(int32_t(uint32_t(k->worddata[c])));
        out.push_back(w);
    }
    if (k->nbbytedata > 0) {
        std::string b = "bytes ";
        // The loop head has no step because both branches below move i on, one by the length of
        // the zero run and the other by a single byte.
        for (int32_t i = 0; i < k->nbbytedata;) {
            int32_t run = 0;
            while (i + run < k->nbbytedata && k->bytedata[i + run] == 0) ++run;
            // "bytes " is six characters long, so a longer string means a value has already been
            // written and a comma is due.
            if (b.size() > 6) b += ",";
            // Only runs of two or more zeros are shortened; a single zero takes the other branch
            // and prints as 0. A two-letter text filled up to 512 bytes thus reads 104,105,0*510.
            if (run > 1) {
                b += "0*" + std::to_string(run);
                i += run;
            } else {
                b += std::to_string(k->bytedata[i]);
                ++i;
            }
        }
        out.push_back(b);
    }
    return out;
}

std::string zu_kos_listingtext(const zu_tkos* klass)
{
    std::string s;
    // The last line gets its newline too, so an expected text must end in one; a null class gives
    // an empty string.
    for (const std::string& line : zu_kos_listing(klass, true)) s += line + "\n";
    return s;
}
