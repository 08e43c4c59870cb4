// The compiler's shared routines: virtual lines, operand counts, name
// expansion, operand classification and appending instructions.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "zu_field.h"
#include "zu_kos_internal.h"
#include "zu_kosfieldwalk.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosLineSource = "zu_kos_compile";
// Line buffers on the stack and the cells of the macro line and define value arrays share this
// size, so a text keeps its room as it moves between them.
constexpr int32_t kKosLine = ZU_KOS_TEXTSIZE;

zu_tkoscompilerstate& kos_line_state() { return ptr_tkos.compiler; }

bool kos_line_isdigit(char c) { return c >= '0' && c <= '9'; }

// The characters that make an operand an expression.
bool isoperator(char c) { return c != 0 && std::strchr("!%&()*+-/<=>[]^{|}~", c) != nullptr; }

// Quoted text gets no special treatment, so an operator inside a string counts too. Callers that
// accept strings test for the string:: prefix themselves.
bool kos_line_hasoperator(const char* text)
{
    for (; *text; ++text)
        if (isoperator(*text)) return true;
    return false;
}

// A numeric literal: an optional minus, then a digit (or a point and a digit),
// and no operator character after it.
bool isnumber(const char* text)
{
    // Only a leading minus is skipped: "-.5" is tested as ".5" and passes, while "-5-3" still has
    // a minus after the first one and is no number. "1e-5" fails the same way.
    const char* t = text[0] == '-' ? text + 1 : text;
    if (!kos_line_isdigit(t[0]) && !(t[0] == '.' && kos_line_isdigit(t[1]))) return false;
    return !kos_line_hasoperator(t);
}

using Name = zu_tkoslookupname;

// The name carries its own CRC, so one name tried against several tables is hashed at most once.
int32_t lookupname(zu_tstringarray* names, Name& name) { return koslookupname(names, name); }

// Declared ahead because classification needs it, while its body rests on the label index further
// down.
int32_t labellookup(zu_tkos* klass, Name& name);

// ---- name expansion ----------------------------------------------------------------------

enum class Expansion { full, narrow, local };

bool isfunction(Name& name) { return lookupname(kos_line_state().functionnames, name) >= 0; }

// A local whose name differs from its register: its record, or null.
zu_tkoslocal* findlocal(const char* name)
{
    zu_txarray* locals = kos_line_state().locals;
    const int32_t n = zu_xarray_getnbcell(locals);
    for (int32_t i = 0; i < n; ++i) {
        auto* l = static_cast<zu_tkoslocal*>(zu_xarray_getcell(locals, i, 0));
        // A local that is its own register is passed over. Replacing it by itself would change
        // nothing and keep resolvepart turning until the substitution limit. Where several records
        // match, the first in the array wins.
        if (kossamecase(l->name, name) && !kossamecase(l->name, l->reg)) return l;
    }
    return nullptr;
}

// The pointer and by-reference spellings of the value types.
bool respell(char* text)
{
    // Each row is a spelling and its replacement. No replacement starts with r or p, so respelling
    // a result again leaves it alone.
    static const char* const kTable[][2] = {
        {"rint", "int"},   {"rfloat", "float"}, {"rlong", "long"}, {"rvoid", "void"}, {"rstring", "string"},
        {"pint", "void"},  {"pfloat", "void"},  {"plong", "void"}, {"pvoid", "void"}, {"pstring", "void"},
    };
    // Every spelling starts with r or p: most names are through at once.
    const char lead = char(text[0] | 0x20);
    // Setting bit 0x20 above folds 'R' (0x52) to 'r' (0x72), in step with the comparison below,
    // which ignores case as well.
    if (lead != 'r' && lead != 'p') return false;
    for (const auto& row : kTable) {
        if (!kossamecase(text, row[0])) continue;
        zu_str_copy(text, row[1]);
        return true;
    }
    return false;
}

// K::member on a class type K becomes K_member.
bool classprefix(char* text)
{
    const char* colons = std::strstr(text, "::");
    // A text that begins with the colons has no class part to look up and is left as it is.
    if (!colons || colons == text) return false;
    char prefix[kKosLine];
    zu_str_copy(prefix, text);
    prefix[colons - text] = 0;
    if (koslookup(kos_line_state().classtypenames, prefix) < 0) return false;
    char joined[kKosLine];
    // The colons pointer looks into text, so the result is built in a buffer of its own before
    // text is overwritten.
    kosjoin(joined, prefix, "_", colons + 2);
    zu_str_copy(text, joined);
    return true;
}

// Besides the report this raises errorflag, the one lasting sign of the limit: resolvepart keeps
// the text it had reached and its return value only tells whether something changed.
void reportlimit(const char* name)
{
    char message[kKosLine];
    kosjoin(message, "Error: Too many substitutions, name expansion stopped: ", name);
    zu_tkoscompilerstate& c = kos_line_state();
    zu_kos_error(message, c.currentline ? c.currentline : name, c.sourceline);
    c.errorflag = 1;
}

// Resolves one part of a name in place; true when anything changed it.
bool resolvepart(zu_tkos* klass, char* text, bool first, Expansion mode)
{
    zu_tkoscompilerstate& c = kos_line_state();
    char original[kKosLine];
    zu_str_copy(original, text);
    bool changed = false;
    // Each turn makes one substitution and starts over with the new text, so a define may lead to
    // another define, a class prefix or a local. The count ends circles such as A defined as B and
    // B defined as A.
    for (int32_t count = 0;; ++count) {
        if (count >= ZU_KOS_MAXSUBSTITUTION) {
            reportlimit(original);
            break;
        }
        // Local mode touches nothing but register names. It goes round again because a register's
        // text may itself be the name of another local.
        if (mode == Expansion::local) {
            zu_tkoslocal* l = findlocal(text);
            if (!l) break;
            zu_str_copy(text, l->reg);
            // Counts the uses of the local, here and in the full expansion below.
            ++l->use;
            changed = true;
            continue;
        }
        // The text as it stands at this turn (a turn that changes it ends).
        Name key(text);
        // In narrow mode a function name stands as written, even when a define has the same name.
        // The test must come before the define lookup to have that effect.
        if (mode == Expansion::narrow && isfunction(key)) break;
        if (const int32_t d = lookupname(c.definenames, key); d >= 0) {
            zu_str_copy(text, static_cast<const char*>(zu_xarray_getcell(c.definevalues, d, 0)));
            changed = true;
            continue;
        }
        // A registered function spelled K::member keeps its colons; only other names are joined
        // with an underscore. The turn ends after the change because key's CRC belongs to the old
        // text.
        if (std::strstr(text, "::") && !isfunction(key) && classprefix(text)) {
            changed = true;
            continue;
        }
        // Narrow mode stops after defines and class prefixes, so type names, sizes, field offsets
        // and locals stay readable as names. The respelling of value types is made up for after
        // the loop.
        if (mode == Expansion::narrow) break;
        // This result and the three lookups after it are final: they return at once instead of
        // taking another turn.
        if (respell(text)) return true;
        if (lookupname(c.typenames, key) >= 0) {
            zu_str_copy(text, "void");
            return true;
        }
        // The size names run parallel to the types array, so index t in one is type t in the
        // other. The operand becomes the size in decimal, such as "24" for a type of size 24.
        if (const int32_t t = lookupname(c.typesizenames, key); t >= 0) {
            const zu_tkostype* type = kostype(t);
            zu_str_inttodec(text, type ? type->size : 0);
            return true;
        }
        // A field name standing alone becomes its offset in decimal. Behind a dot it must remain a
        // name, because classification and kosrecordoperand look the member up by name there.
        if (first) {
            if (const int32_t f = lookupname(c.fieldnames, key); f >= 0) {
                const zu_tkosfield* field = kosfieldof(f);
                zu_str_inttodec(text, field ? field->offset : 0);
                return true;
            }
        }
        if (zu_tkoslocal* l = findlocal(text)) {
            zu_str_copy(text, l->reg);
            ++l->use;
            changed = true;
            continue;
        }
        // The class name goes through another turn, so it is subject to defines like any other
        // text. Without a class the word is left alone.
        if (kossamecase(text, "classname") && klass) {
            zu_str_copy(text, klass->name);
            changed = true;
            continue;
        }
        break;
    }
    if (mode == Expansion::narrow && respell(text)) changed = true;
    return changed;
}

int32_t expand(zu_tkos* klass, char* name, Expansion mode)
{
    if (!name) return 0;
    char* dot = nullptr;
    // The dot in a number like 1.5 or inside string text does not separate a member, so such
    // operands are resolved whole. Local mode also matches the whole name.
    if (mode != Expansion::local && !kos_line_isdigit(name[0]) && !kosstartscase(name, "string::"))
        dot = std::strchr(name, '.');
    if (!dot) return resolvepart(klass, name, true, mode) ? 1 : 0;
    char first[kKosLine];
    char second[kKosLine];
    zu_str_copy(first, name);
    // For "p.x" the dot is at index 1, which leaves "p" in first and "x" in second. Any further
    // dots stay in second.
    first[dot - name] = 0;
    zu_str_copy(second, dot + 1);
    // Both parts are resolved before the results are combined. Written as one || expression, the
    // second would be skipped whenever the first had changed.
    const bool a = resolvepart(klass, first, true, mode);
    const bool b = resolvepart(klass, second, false, mode);
    // When the joined name does not fit, name holds the cut text, and errorflag marks the compile
    // as failed while the return value still tells only of a change.
    if (!kosjoin(name, first, ".", second)) {
        zu_tkoscompilerstate& c = kos_line_state();
        koscompiletoolong(c.currentline ? c.currentline : name, c.sourceline);
        c.errorflag = 1;
    }
    return (a || b) ? 1 : 0;
}

// ---- virtual lines ---------------------------------------------------------------------

// Cuts a line at its first single colon (the rest becomes a macro line),
// drops a leading or trailing single colon, comments and tabs. The line is
// worked on in place in raw, a buffer of kKosLine bytes of the caller's: as a
// copy of it cut to 511 characters and then, past a leading colon, cut again.
void splitline(char* raw, char* out)
{
    char* t = raw;
    // A leading "::" is part of a name, so only a single colon is skipped.
    if (t[0] == ':' && t[1] != ':') ++t;
    // The bound shrinks by the colon skipped above, so the terminator written at t[n] lands at the
    // latest in the last byte of raw.
    int32_t n = int32_t(strnlen(t, size_t(kKosLine - 1 - (t - raw))));
    t[n] = 0;
    // "x:" loses its colon and "x::" keeps both. The length test makes t[n - 2] a valid character
    // to look at.
    if (n >= 2 && t[n - 1] == ':' && t[n - 2] != ':') t[--n] = 0;

    int32_t length = 0;
    int32_t split = -1;
    char quote = 0;
    bool comment = false;
    // Quote and comment states start afresh for each line. Reading t[i + 1] is in range at the
    // last character, because t[n] holds the terminator.
    for (int32_t i = 0; i < n && i < ZU_KOS_LINEMAX; ++i) {
        char ch = t[i] == '\t' ? ' ' : t[i];
        if (quote) {
            // Only the kind of quote that opened the string closes it, so the apostrophe in "it's"
            // is plain text, and comment marks and colons inside quotes are kept.
            if (ch == quote) quote = 0;
        } else if (comment) {
            if (ch == '*' && t[i + 1] == '/') {
                comment = false;
                ++i;
            }
            continue;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ';' || (ch == '/' && (t[i + 1] == '/' || t[i + 1] == '*'))) {
            comment = true;
            continue;
        } else if (ch == ':' && split < 0 && t[i + 1] != ':' && (i == 0 || t[i - 1] != ':')) {
            split = length;
        }
        out[length++] = ch;
    }
    out[length] = 0;
    if (split < 0) return;
    // The rest is split again when it is read back: "a:b:c" gives a and pushes "b:c", which later
    // gives b and pushes c.
    zu_kos_compilepushmacroinstruction(out + split + 1);
    out[split] = 0;
}

// A document line as stored, for string blocks.
int32_t rawline(zu_ttexteditor* document, char* line, int32_t* position)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    line[0] = 0;
    // The end of the document and a bad position both give -1 with an empty line, and the position
    // does not move.
    if (!documents || !document || *position < 0 || *position >= documents->getnbline(document)) return -1;
    char* text = nullptr;
    documents->getline(document, &text, nullptr, nullptr, *position);
    ++*position;
    // The text is taken without splitting at colons or dropping comments, since inside a string
    // block those characters are content.
    zu_str_copy(line, text);
    return 0;
}

// ---- operands ----------------------------------------------------------------------------

// Removes a leading "const::".
void dropconst(char* text)
{
    // The prefix is 7 characters long, and the + 1 moves the terminator too. Source and target
    // overlap, hence memmove.
    if (kosstartscase(text, "const::")) std::memmove(text, text + 7, std::strlen(text + 7) + 1);
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

int32_t koscompileerror(const char* message, const char* line, int32_t linenumber)
{
    // The constant 0 is the failure result of zu_kos_compileaddinstruction, so it can report and
    // return in one statement.
    zu_kos_error(message, line, linenumber);
    return 0;
}

// The tail brings its own punctuation: keyword "x" with tail ", invalid argument" reads "Error:
// 'x', invalid argument".
int32_t koscompilefail(const char* keyword, const char* tail, const char* line, int32_t linenumber)
{
    char message[kKosLine];
    kosjoin(message, "Error: '", keyword, "'", tail);
    return koscompileerror(message, line, linenumber);
}

// True means that the line has exactly n arguments, separated as they should be. Otherwise the
// error has been reported by the time this returns.
bool koscount(const char* line, int32_t n, const char* keyword, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, n) == 0) return true;
    koscompilefail(keyword, ", invalid argument", line, linenumber);
    return false;
}

int32_t koscompiletoolong(const char* line, int32_t linenumber)
{
    return koscompileerror("Error: Line too long, more than 511 characters", line, linenumber);
}

// Joins up to five parts, skipping null ones, and returns false when the text had to be cut. The
// buffer needs ZU_KOS_LINEMAX + 1 bytes and must not overlap a part, because it is written while
// the parts are read.
bool kosjoin(char* buffer, const char* a, const char* b, const char* c, const char* d, const char* e)
{
    int32_t n = 0;
    bool fits = true;
    for (const char* part : {a, b, c, d, e}) {
        if (!part) continue;
        for (; *part; ++part) {
            if (n >= ZU_KOS_LINEMAX) {
                fits = false;
                // Leaves only this part. A later part finds n at the limit too, so the buffer
                // keeps a plain prefix of the full text. A text of exactly ZU_KOS_LINEMAX
                // characters still fits.
                break;
            }
            buffer[n++] = *part;
        }
    }
    buffer[n] = 0;
    return fits;
}

namespace {

// Takes the cache's fields from its line (shorter than ZU_KOS_LINEMAX) up
// to field n, the walk going on from where the last call left it.
void splitfields(zu_tkosfieldcache& f, int32_t n)
{
    // Rebuilds the walk from the saved position and parenthesis state. Callers pass n below
    // ZU_KOS_CACHEDFIELDS, which bounds the arrays filled here.
    zu_tkosfieldwalk<char> w{{f.line, true}, f.position, f.paren, f.parenconsumed};
    bool open = f.open;
    // The walk goes forward only: with fields 0 and 1 known, asking for 4 also takes 2 and 3. Each
    // gets an empty text and code -1 first, which is what a field past the line's end keeps.
    for (int32_t k = f.known; k <= n; ++k) {
        int32_t length = 0;
        f.field[k][0] = 0;
        f.code[k] = -1;
        if (open && w.passrun(k)) {
            f.code[k] = w.read(f.field[k], k, &length);
            open = w.pass(k);
        } else {
            open = false;
        }
        f.length[k] = length;
    }
    f.known = n + 1;
    f.position = w.i;
    f.paren = w.paren;
    f.parenconsumed = w.parenconsumed;
    // Once the line has run out this stays false, so later calls just fill in empty fields without
    // walking again.
    f.open = open;
}

// The cache holding the line's fields (taken anew when the line is not the
// one it holds), or null for a line of ZU_KOS_LINEMAX characters or more.
zu_tkosfieldcache* cachedline(const char* line)
{
    // One line is held at a time and recognised by its text, not its address, so a caller's reused
    // buffer with new contents is taken anew. A negative size means that nothing is held.
    zu_tkosfieldcache& f = kos_line_state().fields;
    // The same text up to and with the held line's terminator is the same line.
    if (f.size >= 0 && std::strncmp(f.line, line, size_t(f.size) + 1) == 0) return &f;
    // The search stops at the limit, and a line that long leaves the held one untouched.
    const auto size = int32_t(strnlen(line, ZU_KOS_LINEMAX));
    if (size >= ZU_KOS_LINEMAX) return nullptr;
    std::memcpy(f.line, line, size_t(size));
    f.line[size] = 0;
    f.size = size;
    f.known = 0;
    f.position = 0;
    // An empty line starts out closed, so its fields all come back with code -1.
    f.open = size > 0;
    f.paren = false;
    f.parenconsumed = false;
    return &f;
}

// The codes of a line's fields, as kosgetfield gives them, without their
// texts.
struct FieldCodes {
    const char* line;
    // Points at the one cache in the compiler state. The codes are those of this line only as long
    // as no other line goes through cachedline, so an object must not be kept across such a call.
    zu_tkosfieldcache* f;
    explicit FieldCodes(const char* text) : line(text), f(text ? cachedline(text) : nullptr) {}
    int32_t operator()(int32_t n) const
    {
        // Without a cached line, or for a far field, the field is parsed from the start and its
        // text thrown away.
        if (!f || n >= ZU_KOS_CACHEDFIELDS) {
            char field[kKosLine];
            return zu_kos_getfield(field, line, n);
        }
        if (n >= f->known) splitfields(*f, n);
        return f->code[n];
    }
};

}  // namespace

// Gives the code of field n and copies its text to buffer; the code is negative when the line has
// no such field. Asking for the fields of one line in turn costs a single walk over it.
int32_t kosgetfield(char* buffer, const char* line, int32_t n)
{
    // Long lines, far fields and the null cases are taken apart as written.
    if (!buffer || !line || n < 0 || n >= ZU_KOS_CACHEDFIELDS) return zu_kos_getfield(buffer, line, n);
    zu_tkosfieldcache* f = cachedline(line);
    if (!f) return zu_kos_getfield(buffer, line, n);
    if (n >= f->known) splitfields(*f, n);
    // The stored length leaves out the terminator, which the + 1 takes along.
    std::memcpy(buffer, f->field[n], size_t(f->length[n]) + 1);
    return f->code[n];
}

// Promises an empty text for a missing field, whatever the parser left in buffer, so callers may
// use the text without looking at the code. The buffer must not be null.
int32_t kosfield(char* buffer, const char* line, int32_t n)
{
    const int32_t code = kosgetfield(buffer, line, n);
    if (code < 0) buffer[0] = 0;
    return code;
}

bool kosstartscase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        // The test for the end of text makes a text shorter than the prefix fail before anything
        // past its terminator is read. An empty prefix matches any text.
        if (!a || a != b) return false;
    }
    return true;
}

bool kossamecase(const char* a, const char* b) { return zu_str_cmpcase(a, b) == 0; }

int32_t koslookup(zu_tstringarray* names, const char* name)
{
    return names && name ? zu_stringarray_getstringindex(names, name) : -1;
}

// Computed on first need and then kept, so the text must not change during the life of the name.
// The cast gives the signed form in which table entries hold their CRC.
int32_t zu_tkoslookupname::hash()
{
    if (!known) {
        crc = int32_t(zu_str_getcrccase(text));
        known = true;
    }
    return crc;
}

int32_t koslookupname(zu_tstringarray* names, zu_tkoslookupname& name)
{
    // An empty table is answered before the CRC is computed. Plain tables are searched by the text
    // itself, so they do not need it either.
    if (!names || !name.text || zu_stringarray_getnbstring(names) == 0) return -1;
    if (names->flags & ZU_STRINGARRAY_PLAIN) return zu_stringarray_getstringindex(names, name.text);
    return zu_stringarray_getstringindexcrc(names, name.text, name.hash());
}

// Makes the table on first use and stores it through the reference, so the owner's field is filled
// for later calls.
zu_tstringarray* kosnames(zu_tstringarray*& names)
{
    if (!names) names = zu_stringarray_new();
    return names;
}

// The size counts only when the array is created; an existing array keeps the cell size it has.
zu_txarray* koscells(zu_txarray*& cells, int32_t size)
{
    if (!cells) cells = zu_xarray_newfastarraydebug(size, kKosLineSource, __LINE__);
    return cells;
}

// Returns the value's cell itself and not a copy, or null for a name that is not defined.
const char* kosdefinevalue(const char* name)
{
    zu_tkoscompilerstate& c = kos_line_state();
    const int32_t i = koslookup(c.definenames, name);
    if (i < 0) return nullptr;
    return static_cast<const char*>(zu_xarray_getcell(c.definevalues, i, 0));
}

void kosadddefine(const char* name, const char* value)
{
    zu_tkoscompilerstate& c = kos_line_state();
    if (!c.definenames) c.definenames = zu_stringarray_new();
    if (!c.definevalues) c.definevalues = zu_xarray_newfastarraydebug(kKosLine, kKosLineSource, __LINE__);
    // The value goes in before the name. If no cell can be had, nothing is added, and index i
    // keeps meaning the same define in both arrays.
    auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(c.definevalues, kKosLineSource, __LINE__));
    if (!cell) return;
    zu_str_copy(cell, value);
    zu_stringarray_insertstring(c.definenames, name);
}

zu_tkostype* kostype(int32_t index)
{
    return static_cast<zu_tkostype*>(zu_xarray_getcell(kos_line_state().types, index, 0));
}

// A field name carries its type's index as user value and its place in that type as user id: 3 and
// 2 mean field 2 of type 3. Null comes back when the type is not there.
zu_tkosfield* kosfieldof(int32_t fieldname)
{
    zu_tkoscompilerstate& c = kos_line_state();
    const zu_tkostype* type = kostype(zu_stringarray_getuservalue(c.fieldnames, fieldname));
    if (!type) return nullptr;
    return static_cast<zu_tkosfield*>(zu_xarray_getcell(type->field, zu_stringarray_getuserid(c.fieldnames, fieldname), 0));
}

// The line and its number serve only for the report. A text that does not fit is not pushed at
// all, so no cut instruction gets compiled.
bool kospushmacro(const char* line, int32_t linenumber, const char* a, const char* b, const char* c, const char* d)
{
    char text[kKosLine];
    if (!kosjoin(text, a, b, c, d)) {
        koscompiletoolong(line, linenumber);
        return false;
    }
    zu_kos_compilepushmacroinstruction(text);
    return true;
}

bool kosgrowblock(void** block, int32_t* cap, int32_t need, int32_t cellsize)
{
    if (need <= *cap) return true;
    // A class never grows past a quarter of the address range of its counts.
    constexpr int64_t kLimit = int64_t(1) << 28;
    // Reckoned in 64 bits, since doubling or multiplying by the cell size could overflow 32. A
    // full block of 16 asked for 17 cells grows to 32, and the first growth gives at least 16.
    int64_t room = int64_t(*cap) * 2;
    if (room < 16) room = 16;
    if (room < need) room = need;
    // The limit is in bytes: with cells of 64 bytes it allows 4194304 of them. A need beyond that
    // fails before the block is touched.
    if (room * cellsize > kLimit) room = kLimit / cellsize;
    if (room < need) return false;
    // The heap manager stops the program on a block it cannot give: the
    // growth is asked for first, and without room the class stays as it is.
    if (!zu_mem_canalloc(uint32_t(room * cellsize))) {
        // When the generous size cannot be had, exactly the needed size is tried before giving up.
        room = need;
        if (!zu_mem_canalloc(uint32_t(room * cellsize))) return false;
    }
    void* grown = zu_mem_reallocdebug(*block, uint32_t(room * cellsize), kKosLineSource, __LINE__);
    if (!grown) return false;
    // The new cells start out zeroed. This must come before the capacity is updated, because the
    // old capacity marks where they begin.
    std::memset(static_cast<uint8_t*>(grown) + int64_t(*cap) * cellsize, 0, size_t((room - *cap) * cellsize));
    *block = grown;
    *cap = int32_t(room);
    return true;
}

// Tells whether a field can serve as a new name. It must be unknown after the narrow expansion,
// and the full expansion must not turn it into anything else, as it would a field name or a local.
// The first refusal leaves name unset; the last comparison leaves it expanded.
bool kosnewname(zu_tkos* klass, const char* field, char* name)
{
    char narrow[kKosLine];
    zu_str_copy(narrow, field);
    zu_kos_compilecheckdefine(klass, narrow);
    if (zu_kos_compilecheckreference(klass, narrow, 0) != ZU_KOS_REF_UNDEFINED) return false;
    zu_str_copy(name, field);
    zu_kos_compilecheckalldefine(klass, name);
    return kossamecase(name, narrow);
}

// ---- virtual lines and operand counts -------------------------------------------------------

int32_t zu_kos_compilereadvirtualline(zu_ttexteditor* document, char* line, int32_t* position)
{
    if (!line) return -1;
    line[0] = 0;
    zu_tkoscompilerstate& c = kos_line_state();
    char raw[kKosLine];
    int32_t result = 0;
    // Macro lines come before the document, newest first, so a caller that pushes several must
    // push them in reverse order of execution. The result is 1 for such a line, 0 for one from the
    // document and -1 when there is none.
    if (const int32_t n = zu_xarray_getnbcell(c.macrolines); n > 0) {
        zu_str_copy(raw, static_cast<const char*>(zu_xarray_getcell(c.macrolines, n - 1, 0)));
        // The text has been copied out by now, and the cell must go before splitline runs, since
        // that may push the rest of the line onto the same array.
        zu_xarray_deletecelldebug(c.macrolines, n - 1, kKosLineSource, __LINE__);
        result = 1;
    } else {
        if (!position) return -1;
        // Only document lines are taken raw here; a pending macro line is still split even inside
        // a string block.
        if (c.stringblockdepth > 0) return rawline(document, line, position);
        if (zu_kos_readwbtexteditorline(document, raw, position) < 0) return -1;
    }
    splitline(raw, line);
    return result;
}

// The text is copied into the array, so the caller may change its buffer at once, as splitline
// does.
void zu_kos_compilepushmacroinstruction(const char* line)
{
    zu_tkoscompilerstate& c = kos_line_state();
    if (!c.macrolines) c.macrolines = zu_xarray_newfastarraydebug(kKosLine, kKosLineSource, __LINE__);
    auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(c.macrolines, kKosLineSource, __LINE__));
    if (cell) zu_str_copy(cell, line);
}

int32_t zu_kos_compilegetnbparaminstruction(const char* line)
{
    const FieldCodes code(line);
    if (code(0) < 0) return 0;
    int32_t n = 0;
    for (int32_t i = 1; i <= ZU_KOS_MAXFIELD; ++i) {
        const int32_t c = code(i);
        if (c < 0) break;
        // The low seven bits of a code must be 32, a space, for the first argument and 44, a
        // comma, for each later one. Codes 32, 44, 44 count as 3, while 32, 32 gives -1. A line
        // without field 0 counts as 0.
        if ((c & 127) != (i == 1 ? 32 : 44)) return -1;
        ++n;
    }
    return n;
}

int32_t zu_kos_compilecheckinstruction(const char* line, int32_t n)
{
    const FieldCodes code(line);
    if (code(0) < 0) return -1;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t c = code(i);
        if (c < 0 || (c & 127) != (i == 1 ? 32 : 44)) return -1;
    }
    // One field past the wanted count must be missing, or the line has too many arguments. For n =
    // 0 this is the only test after field 0.
    return code(n + 1) < 0 ? 0 : -1;
}

// ---- name expansion and classification ----------------------------------------------------

int32_t zu_kos_compilecheckalldefine(zu_tkos* klass, char* name) { return expand(klass, name, Expansion::full); }

// Replaces defines, class prefixes and value type spellings, but leaves function names, type
// names, sizes, fields and locals as written.
int32_t zu_kos_compilecheckdefine(zu_tkos* klass, char* name) { return expand(klass, name, Expansion::narrow); }

// Replaces a local by its register and nothing else; the class plays no part in this mode.
int32_t zu_kos_compilechecklocal(zu_tkos* klass, char* name) { return expand(klass, name, Expansion::local); }

// Classifies an operand without changing it. A name may stand in several tables, so the order of
// the tests decides which meaning wins. Mode 1 adds the class's own variables and the constants.
int32_t zu_kos_compilecheckreference(zu_tkos* klass, const char* text, int32_t mode)
{
    if (!text || !text[0]) return ZU_KOS_REF_OTHER;
    // "12" is an integer and "1.5" a float. "-3" does not start with a digit and ends up as OTHER
    // through its minus, which still keeps it from being undefined.
    if (kos_line_isdigit(text[0])) return std::strchr(text, '.') ? ZU_KOS_REF_FLOAT : ZU_KOS_REF_INT;
    if (kos_line_hasoperator(text)) return ZU_KOS_REF_OTHER;
    zu_tkoscompilerstate& c = kos_line_state();
    char name[kKosLine];
    zu_str_copy(name, text);
    // The tables are asked about the part before the dot; the member is judged at the end, from
    // the uncut text.
    if (char* dot = std::strchr(name, '.')) *dot = 0;

    // The name's CRC is computed once for all the tables it is looked up in.
    Name key(name);
    // A lambda, so that each early return settles only the base name and the member check below
    // still runs.
    auto decide = [&]() -> int32_t {
        if (klass) {
            const int32_t l = labellookup(klass, key);
            if (l >= 0 && l < klass->nblabel) return ZU_KOS_REF_INT;
        }
        if (const int32_t f = lookupname(c.functionnames, key); f >= 0) {
            const auto* record = static_cast<const zu_tkosfunction*>(zu_xarray_getcell(c.functions, f, 0));
            // A script function does not settle the matter here; its name goes on through the
            // later tables.
            if (record && record->kind != ZU_KOS_FUNCTION_SCRIPT) return ZU_KOS_REF_ADDRESS;
        }
        if (klass && (lookupname(klass->stringtablename, key) >= 0 || lookupname(klass->wordtablename, key) >= 0 ||
                      lookupname(klass->bytetablename, key) >= 0))
            return ZU_KOS_REF_ADDRESS;
        if (lookupname(c.keywords, key) >= 0) return ZU_KOS_REF_OTHER;
        const int32_t nlocal = zu_xarray_getnbcell(c.locals);
        for (int32_t i = 0; i < nlocal; ++i) {
            const auto* l = static_cast<const zu_tkoslocal*>(zu_xarray_getcell(c.locals, i, 0));
            if (!kossamecase(l->name, name)) continue;
            // A local of a class type is reported as ZU_KOS_REF_TYPE plus the type's index. If its
            // type matches nothing here, the loop goes on and the later tables get their turn.
            if (const int32_t t = koslookup(c.typenames, l->type); t >= 0) return ZU_KOS_REF_TYPE + t;
            if (kossamecase(l->type, "int")) return ZU_KOS_REF_INT;
            if (kossamecase(l->type, "float")) return ZU_KOS_REF_FLOAT;
            if (kossamecase(l->type, "long") || kossamecase(l->type, "void") || kossamecase(l->type, "string"))
                return ZU_KOS_REF_ADDRESS;
        }
        int32_t v = lookupname(ptr_tkos.variablename, key);
        // A variable of the class may be written without its prefix: in class Foo, "x" is tried
        // again as "Foo::x". The plain name has precedence.
        if (v < 0 && mode == 1 && klass) {
            char full[kKosLine];
            if (kosjoin(full, klass->name, "::", name)) v = koslookup(ptr_tkos.variablename, full);
        }
        if (v >= 0 && v < ptr_tkos.nbvariable) {
            const int32_t t = ptr_tkos.variable[v].type;
            // Types other than the three basic ones are turned into reference codes by adding 1,
            // as for the constants below.
            return t == ZU_KOS_TYPE_INT ? ZU_KOS_REF_INT
                 : t == ZU_KOS_TYPE_FLOAT ? ZU_KOS_REF_FLOAT
                 : t == ZU_KOS_TYPE_ADDRESS ? ZU_KOS_REF_ADDRESS
                                            : t + 1;
        }
        if (kosstartscase(name, "const::")) return ZU_KOS_REF_OTHER;
        if (mode == 1) {
            if (const int32_t k = lookupname(c.constnames, key); k >= 0) {
                const int32_t t = zu_stringarray_getuservalue(c.constnames, k);
                return t == 0 ? ZU_KOS_REF_INT : t == 1 ? ZU_KOS_REF_FLOAT : t == 2 ? ZU_KOS_REF_ADDRESS : t + 1;
            }
        }
        if (kosstartscase(text, "string::")) return ZU_KOS_REF_ADDRESS;
        if (kossamecase(name, "this")) return ZU_KOS_REF_ADDRESS;
        if (lookupname(c.typenames, key) >= 0) return ZU_KOS_REF_ADDRESS;
        if (lookupname(c.typesizenames, key) >= 0 || lookupname(c.fieldnames, key) >= 0) return ZU_KOS_REF_INT;
        return ZU_KOS_REF_UNDEFINED;
    };
    const int32_t kind = decide();
    // An unknown base stays unknown whatever its member, and a dot inside string text is no member
    // access.
    if (kind == ZU_KOS_REF_UNDEFINED || kosstartscase(text, "string::")) return kind;
    const char* dot = std::strchr(text, '.');
    if (!dot) return kind;
    const int32_t f = koslookup(c.fieldnames, dot + 1);
    // An unknown member makes the whole operand undefined, even when the base name is known.
    if (f < 0) return ZU_KOS_REF_UNDEFINED;
    const zu_tkosfield* field = kosfieldof(f);
    const int32_t access = field ? field->access : 0;
    // Tested ahead of the embedded range, so 12 and 13 give a float wherever that range begins.
    if (access == 2 || access == 12 || access == 13) return ZU_KOS_REF_FLOAT;
    if (access == 3) return ZU_KOS_REF_ADDRESS;
    if (access >= ZU_KOS_ACCESS_EMBEDDED) return access - 10;
    return ZU_KOS_REF_INT;
}

// ---- appending instructions ------------------------------------------------------------------

bool kosexpandoperand(zu_tkos* klass, const char* written, char* text)
{
    zu_str_copy(text, written);
    const int32_t substituted = zu_kos_compilecheckalldefine(klass, text);
    const int32_t kind = zu_kos_compilecheckreference(klass, text, 1);
    // A substitution may leave a text that the tables do not know, so an undefined text is refused
    // only when the expansion changed nothing.
    if (!substituted && kind == ZU_KOS_REF_UNDEFINED) return false;
    // An expression left in a plain operand would bind as the constant 0.
    if (kos_line_hasoperator(text) && !isnumber(text) && !kosstartscase(text, "string::") &&
        !kosstartscase(text, "const::"))
        return false;
    return true;
}

// Enters the operand as a symbol of the class and fills its parameter cell. The text is changed on
// the way: it loses a const:: prefix and a known member, whose access and offset go into the cell.
void kosrecordoperand(zu_tkos* klass, int32_t instruction, int32_t index, char* text, zu_tkosparam* param)
{
    dropconst(text);
    int32_t access = 0;
    int32_t offset = 0;
    // Numbers and strings may hold dots of their own. For the rest, the text is cut only when a
    // field of that name exists, so "-1.5" normally stays whole.
    if (!kos_line_isdigit(text[0]) && !kosstartscase(text, "string::")) {
        if (char* dot = std::strchr(text, '.')) {
            if (const int32_t f = koslookup(kos_line_state().fieldnames, dot + 1); f >= 0) {
                if (const zu_tkosfield* field = kosfieldof(f)) {
                    access = field->access >= ZU_KOS_ACCESS_EMBEDDED ? ZU_KOS_ACCESS_VOID : field->access;
                    offset = field->offset;
                }
                *dot = 0;
            }
        }
    }
    if (!klass->symbol) klass->symbol = zu_stringarray_new();
    const int32_t s = kosinsertsymbol(klass, text);
    // The user value and id lead from the symbol back to its instruction and operand position, so
    // the cell can be found from the symbol alone.
    zu_stringarray_setuservalue(klass->symbol, s, instruction);
    zu_stringarray_setuserid(klass->symbol, s, index);
    *param = zu_tkosparam{s, ZU_KOS_KIND_INT, 0, 0.0f, 0, access, offset};
}

// ---- indexes of large name tables --------------------------------------------------------

namespace {

// Below this many entries a table's own buckets are short enough.
constexpr int32_t kIndexFrom = 4096;

// The multiplication is unsigned so that it may wrap, and it spreads neighbouring CRCs over the
// slots. The mask stands in for a remainder, which works only because the slot count is a power of
// two.
uint32_t slotof(int32_t crc, int32_t mask) { return (uint32_t(crc) * 0x9E3779B1u >> 7) & uint32_t(mask); }

const zu_tstringarrayentry* entryof(zu_tstringarray* table, int32_t i)
{
    return static_cast<const zu_tstringarrayentry*>(zu_xarray_getcell(table->entries, i, 0));
}

// Plain tables are left out because a slot is matched by CRC and a comparison that ignores case.
bool indexable(const zu_tstringarray* table)
{
    return table && !(table->flags & ZU_STRINGARRAY_PLAIN) && zu_xarray_getnbcell(table->entries) >= kIndexFrom;
}

bool follows(const zu_tkosnameindex& x, zu_tstringarray* table)
{
    // The count shows up entries added behind the index's back. A lookup then falls back to the
    // table's own search, and the next insertion rebuilds the index.
    return x.slots && x.table == table && x.count == zu_stringarray_getnbstring(table);
}

// The slot holding the text (CRC given), or the empty slot where it goes.
int32_t findslot(const zu_tkosnameindex& x, zu_tstringarray* table, const char* text, int32_t crc)
{
    const int32_t mask = x.nbslot - 1;
    // Walks on from the hashed slot, wrapping at the end. It stops only at a match or an empty
    // slot, so the index must never be allowed to fill up.
    for (uint32_t s = slotof(crc, mask);; s = (s + 1) & uint32_t(mask)) {
        const int32_t* slot = x.slots + 2 * s;
        // A slot is a pair of CRC and entry index. Emptiness is read from the index, since 0 is a
        // possible CRC.
        if (slot[1] < 0) return int32_t(s);
        // Different texts can share a CRC, so the text is compared as well.
        if (slot[0] == crc && zu_str_cmpcase(text, zu_stringarray_getstring(table, slot[1])) == 0) return int32_t(s);
    }
}

void freeindex(zu_tkosnameindex& x)
{
    if (x.slots) zu_mem_deallocdebug(x.slots, kKosLineSource, __LINE__);
    x = zu_tkosnameindex{};
}

// A new index with room for twice the table's texts and more, holding the
// first entry of every text; false without memory (no index then).
bool buildindex(zu_tkosnameindex& x, zu_tstringarray* table)
{
    freeindex(x);
    const int32_t n = zu_stringarray_getnbstring(table);
    int32_t texts = 0;
    for (int32_t i = 0; i < n; ++i) texts += entryof(table, i)->prevdup == -1 ? 1 : 0;
    // Leaves room for growth: 4096 different texts are reckoned as 6144, which asks for 12290
    // slots and gets 16384. The next rebuild then comes at 8192 texts.
    texts += texts / 2;
    int32_t slots = 1 << 12;
    while (slots < texts * 2 + 2 && slots < (1 << 28)) slots <<= 1;
    const auto bytes = uint32_t(slots) * 8u;
    if (!zu_mem_canalloc(bytes)) return false;
    x.slots = static_cast<int32_t*>(zu_mem_allocdebug(bytes, kKosLineSource, __LINE__));
    if (!x.slots) return false;
    for (int32_t s = 0; s < slots; ++s) {
        x.slots[2 * s] = 0;
        x.slots[2 * s + 1] = -1;
    }
    x.nbslot = slots;
    for (int32_t i = 0; i < n; ++i) {
        const zu_tstringarrayentry* e = entryof(table, i);
        // Repeats of a text are skipped, so a slot leads to the first entry, and a lookup gives
        // that one.
        if (e->prevdup != -1) continue;
        int32_t* slot = x.slots + 2 * findslot(x, table, zu_stringarray_getstring(table, i), e->crc);
        if (slot[1] >= 0) continue;
        slot[0] = e->crc;
        slot[1] = i;
        ++x.texts;
    }
    x.table = table;
    x.count = n;
    return true;
}

// Brings the index up to a large table (afresh when it follows another
// table or the table changed past it) and makes room for one more text.
bool follow(zu_tkosnameindex& x, zu_tstringarray* table)
{
    if (!indexable(table)) return false;
    // A half-full index is rebuilt larger, which keeps the probing short and an empty slot at hand
    // for findslot.
    if (follows(x, table) && x.texts * 2 < x.nbslot) return true;
    if (buildindex(x, table)) return true;
    freeindex(x);
    return false;
}

int32_t indexedinsert(zu_tkosnameindex& x, zu_tstringarray* table, const char* text)
{
    if (!table || !text || !follow(x, table)) return zu_stringarray_insertstring(table, text);
    // Cut to the size a table keeps before hashing, so that the CRC and comparisons are those of
    // the stored text.
    char t[ZU_STR_SIZE];
    zu_str_copy(t, text);
    const auto crc = int32_t(zu_str_getcrccase(t));
    int32_t* slot = x.slots + 2 * findslot(x, table, t, crc);
    // The slot tells the table the first entry with this text, or -1 for a new one, which saves
    // the table a search of its own.
    const int32_t s = zu_stringarray_insertknowncrcstring(table, t, slot[1], crc);
    // Only a new text takes the slot; a repeat leaves it pointing at the first entry, and a failed
    // insertion leaves it empty.
    if (s >= 0 && slot[1] < 0) {
        slot[0] = crc;
        slot[1] = s;
        ++x.texts;
    }
    // Repeats count too. Without this the index would look outdated and be rebuilt on the next
    // insertion.
    x.count = zu_stringarray_getnbstring(table);
    return s;
}

int32_t indexedlookup(const zu_tkosnameindex& x, zu_tstringarray* table, Name& name)
{
    // A text longer than a table keeps is looked up as written.
    if (!table || !name.text || !follows(x, table) || zu_str_getsize(name.text) >= ZU_STR_SIZE)
        return lookupname(table, name);
    // An empty slot holds -1, which is also the answer for a text that is not there.
    return x.slots[2 * findslot(x, table, name.text, name.hash()) + 1];
}

int32_t indexedlookup(const zu_tkosnameindex& x, zu_tstringarray* table, const char* text)
{
    Name name(text);
    return indexedlookup(x, table, name);
}

}  // namespace

namespace {

int32_t labellookup(zu_tkos* klass, Name& name)
{
    return klass ? indexedlookup(kos_line_state().labelindex, klass->labelname, name) : -1;
}

}  // namespace

// The indexes belong to the compiler state and know their table only by address and count, so they
// must not outlive it. After this call lookups use the tables' own search.
void kosfreesymbolindex()
{
    freeindex(kos_line_state().symbolindex);
    freeindex(kos_line_state().labelindex);
}

// Lookups never build an index, so this prepares one before a run of them. For a table below
// kIndexFrom entries it does nothing.
void kosindexsymbols(zu_tkos* klass)
{
    if (klass) follow(kos_line_state().symbolindex, klass->symbol);
}

void kosindexlabels(zu_tkos* klass)
{
    if (klass) follow(kos_line_state().labelindex, klass->labelname);
}

int32_t kossymbollookup(zu_tkos* klass, const char* text)
{
    return klass ? indexedlookup(kos_line_state().symbolindex, klass->symbol, text) : -1;
}

// Returns the entry's index, which kosrecordoperand uses to attach user data. Unlike the lookups,
// this needs a class that is not null.
int32_t kosinsertsymbol(zu_tkos* klass, const char* text)
{
    return indexedinsert(kos_line_state().symbolindex, klass->symbol, text);
}

int32_t kosinsertlabelname(zu_tkos* klass, const char* name)
{
    return indexedinsert(kos_line_state().labelindex, klass->labelname, name);
}

int32_t koslabellookup(zu_tkos* klass, const char* name)
{
    return klass ? indexedlookup(kos_line_state().labelindex, klass->labelname, name) : -1;
}

// ---- operand blocks ------------------------------------------------------------------------

namespace {

// The head of one block of operands; its cells follow it. The blocks of a
// class are chained from the newest, which the next runs are cut from.
struct ParamChunk {
    ParamChunk* next;
    int32_t used;
    int32_t cap;
};
// The cells begin right behind the head, so its size must keep them aligned.
static_assert(sizeof(ParamChunk) % alignof(zu_tkosparam) == 0);

// The first block of a class is small (most classes are); each next one is
// twice as large, up to a few thousand cells.
constexpr int32_t kFirstChunk = 64;
constexpr int32_t kLargestChunk = 4096;

zu_tkosparam* cellsof(ParamChunk* chunk) { return reinterpret_cast<zu_tkosparam*>(chunk + 1); }

uint32_t chunkbytes(int32_t cells) { return uint32_t(sizeof(ParamChunk) + size_t(cells) * sizeof(zu_tkosparam)); }

}  // namespace

// Cuts n zeroed cells from the newest block, or gives null for a bad count or without memory. Runs
// are not freed one by one; they last until kosfreeparamchunks.
zu_tkosparam* kosnewparams(zu_tkos* klass, int32_t n)
{
    if (!klass || n <= 0 || n > (1 << 20)) return nullptr;
    auto* chunk = static_cast<ParamChunk*>(klass->paramchunks);
    // What is left of a block too short for the run stays unused: with 60 of 64 cells taken, a run
    // of 8 starts a new block of 128.
    if (!chunk || chunk->cap - chunk->used < n) {
        int32_t cap = chunk ? std::min(chunk->cap * 2, kLargestChunk) : kFirstChunk;
        // A run longer than the usual block size gets a block of exactly its length.
        if (cap < n) cap = n;
        // The heap manager stops the program on a block it cannot give.
        if (!zu_mem_canalloc(chunkbytes(cap))) {
            cap = n;
            if (!zu_mem_canalloc(chunkbytes(cap))) return nullptr;
        }
        auto* fresh = static_cast<ParamChunk*>(zu_mem_allocdebug(chunkbytes(cap), kKosLineSource, __LINE__));
        if (!fresh) return nullptr;
        fresh->next = chunk;
        fresh->used = 0;
        fresh->cap = cap;
        klass->paramchunks = chunk = fresh;
    }
    zu_tkosparam* run = cellsof(chunk) + chunk->used;
    chunk->used += n;
    std::memset(static_cast<void*>(run), 0, size_t(n) * sizeof(zu_tkosparam));
    return run;
}

zu_tkosparam* kosgrowparams(zu_tkos* klass, zu_tkosparam* run, int32_t have, int32_t need)
{
    if (!klass || need <= have) return run;
    if (!run) have = 0;
    auto* chunk = static_cast<ParamChunk*>(klass->paramchunks);
    // The newest run grows in place while its block has room.
    if (run && chunk && run + have == cellsof(chunk) + chunk->used && chunk->cap - chunk->used >= need - have) {
        // Only the run cut last ends where the free cells begin, so only that one can be extended
        // where it stands.
        std::memset(static_cast<void*>(run + have), 0, size_t(need - have) * sizeof(zu_tkosparam));
        chunk->used += need - have;
        return run;
    }
    zu_tkosparam* grown = kosnewparams(klass, need);
    // The cells past the copied ones are already zero from kosnewparams. The old run stays in its
    // block, so if null is returned the caller still has it intact.
    if (grown && have > 0) std::memcpy(static_cast<void*>(grown), run, size_t(have) * sizeof(zu_tkosparam));
    return grown;
}

void kosfreeparamchunks(zu_tkos* klass)
{
    if (!klass) return;
    for (auto* chunk = static_cast<ParamChunk*>(klass->paramchunks); chunk;) {
        // The link is read before its block is freed. Every run cut from these blocks is invalid
        // afterwards, including those that instructions point to.
        ParamChunk* next = chunk->next;
        zu_mem_deallocdebug(chunk, kKosLineSource, __LINE__);
        chunk = next;
    }
    klass->paramchunks = nullptr;
}

namespace {

// A class compiled from several files notes the file of each run of its
// instructions, for the run-time reports.
void notesourcefile(zu_tkos* klass, int32_t index, const char* file)
{
    if (!klass->sourcefile) klass->sourcefile = zu_stringarray_new();
    zu_tstringarray* runs = klass->sourcefile;
    if (!runs) return;
    const int32_t n = zu_stringarray_getnbstring(runs);
    // Compared with the last run only, so going back to an earlier file opens a new run: A at 0, B
    // at 10, then A again at 20.
    if (n > 0 && std::strcmp(zu_stringarray_getstring(runs, n - 1), file) == 0) return;
    const int32_t at = zu_stringarray_insertstring(runs, file);
    if (at >= 0) zu_stringarray_setuservalue(runs, at, index);
}

}  // namespace

zu_tkosinstruction* kosappendinstruction(zu_tkos* klass, int32_t id, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_line_state();
    void* block = klass->instruction;
    // Room is asked for two cells, the new instruction and the cleared one kept behind it. The
    // capacity is in the compiler state, so it must be that of this class's block.
    if (!kosgrowblock(&block, &c.capinstruction, klass->nbinstruction + 2, int32_t(sizeof(zu_tkosinstruction)))) {
        koscompileerror("Error: Out of memory, too many instructions", line, linenumber);
        return nullptr;
    }
    // The block may have moved, so instruction pointers taken before this call must not be used
    // after it.
    klass->instruction = static_cast<zu_tkosinstruction*>(block);
    zu_tkosinstruction* ins = klass->instruction + klass->nbinstruction++;
    *ins = zu_tkosinstruction{};
    // The line noted in the instruction comes from the compiler state; the linenumber argument is
    // only for the error report.
    ins->line = c.sourceline;
    ins->documentline = c.linecounter;
    ins->opcode = id;
    // Keeps an empty instruction behind the last one; the next append overwrites it.
    klass->instruction[klass->nbinstruction] = zu_tkosinstruction{};
    if (c.origins && c.sourcefile) notesourcefile(klass, klass->nbinstruction - 1, c.sourcefile);
    return ins;
}

int32_t zu_kos_compileaddinstruction(zu_tkos* klass, const char* line, int32_t id, int32_t n, int32_t linenumber)
{
    if (!klass || !line) return 0;
    if (n < 0) n = 0;
    if (n > ZU_KOS_MAXFIELD) n = ZU_KOS_MAXFIELD;
    zu_tkosinstruction* ins = kosappendinstruction(klass, id, line, linenumber);
    if (!ins) return 0;
    if (n == 0) return 1;
    zu_tkosparam* params = kosnewparams(klass, n);
    // The instruction has been appended already and stays in the class without operands; the 0
    // returned tells the caller of the failure.
    if (!params) return koscompileerror("Error: Out of memory", line, linenumber);
    ins->param = params;
    ins->nbparam = n;
    const int32_t index = klass->nbinstruction - 1;
    int32_t result = 1;
    for (int32_t i = 0; i < n; ++i) {
        char written[kKosLine];
        char text[kKosLine];
        // Field 0 is the instruction word, so operand i is field i + 1. A missing field gives an
        // empty text.
        kosfield(written, line, i + 1);
        if (!kosexpandoperand(klass, written, text)) {
            char message[kKosLine];
            kosjoin(message, "Error: Argument undefined: ", written);
            koscompileerror(message, line, linenumber);
            // The loop goes on after an error, so one pass reports all undefined operands of the
            // line, and each parameter cell is still filled in.
            result = 0;
        }
        kosrecordoperand(klass, index, i, text, params + i);
    }
    return result;
}
