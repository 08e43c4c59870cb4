/*
 * Builds a small class image in memory from chained calls, and edits such images chunk by chunk.
 * The chained calls only collect instructions, labels, variables and data in vectors; kosx() turns
 * them into a zu_tkos, runs the engine's own compile steps on it, saves it to a memory file and
 * returns the bytes. load() passes those bytes through the engine's loader. The free functions at
 * the end take the bytes of an image and return a changed copy, finding each child by tag and
 * keeping the outer size in step.
 */
#include "zu_kosbuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_mem.h"
#include "zu_stringarray.h"

namespace {

constexpr const char* kSource = "zu_kosbuilder";
// One name serves every kosx() call, so two calls must not overlap; each drops the file before and
// after its use.
constexpr const char* kTemporary = "zu_kosbuilder.kox";
// The compiler makes both stacks at least this long before it compiles.
constexpr int32_t kCompilerStack = 256;

// Zero bytes give null, so an empty table has no storage. kosx() counts on the memory coming back
// cleared: it never writes the last byte of the class name.
void* block(size_t bytes) { return bytes ? zu_mem_clearallocdebug(uint32_t(bytes), kSource, __LINE__) : nullptr; }

zu_tstringarray* names(const std::vector<std::string>& texts)
{
    zu_tstringarray* a = zu_stringarray_new();
    for (const std::string& t : texts) zu_stringarray_insertstring(a, t.c_str());
    return a;
}

// Copies the bytes out, so the result outlives the dropmemoryfiles() that follows in kosx(). A
// name that is not found gives an empty vector.
std::vector<uint8_t> readmemoryfile(const std::string& file)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(file.c_str(), &data, &size);
    const auto* b = static_cast<const uint8_t*>(data);
    return b ? std::vector<uint8_t>(b, b + size) : std::vector<uint8_t>{};
}

// Uninstalls until the lookup finds nothing, since one name may be installed more than once. The
// pointer is reset each round so that an old value cannot pass for a find.
void dropmemoryfiles(const std::string& file)
{
    for (;;) {
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(file.c_str(), &data, &size);
        if (!data) return;
        zu_filememory_uninstall(file.c_str());
    }
}

// Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int. FF FF FF FF reads as -1, which findchild()
// rejects as a size.
int32_t le(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

bool sametag(const uint8_t* p, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        char a = char(p[i]), b = tag[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The child at [start, end) of the nth child of that tag, or false.
bool findchild(const std::vector<uint8_t>& kosx, const char* tag, int nth, size_t* start, size_t* end)
{
    // The first child follows the outer chunk's own tag and size, four bytes each.
    size_t p = 8;
    while (p + 8 <= kosx.size()) {
        const int32_t size = le(kosx.data() + p + 4);
        // A size counts its own 8-byte header. Anything smaller is refused, as a size of 0 would
        // keep the walk on the same spot for ever; a child reaching past the end stops the search
        // too.
        if (size < 8 || p + size_t(size) > kosx.size()) return false;
        // The count goes down only when the tag matches, so nth numbers the children of that tag
        // alone, from 0.
        if (sametag(kosx.data() + p, tag) && nth-- == 0) {
            *start = p;
            *end = p + size_t(size);
            return true;
        }
        p += size_t(size);
    }
    return false;
}

// The outer size at bytes 4 to 7 covers the whole image, header included. Callers come here only
// after findchild() succeeded, so those bytes exist.
std::vector<uint8_t> resized(std::vector<uint8_t> kosx)
{
    const std::vector<uint8_t> n = zu_kos_le32(int32_t(kosx.size()));
    std::copy(n.begin(), n.end(), kosx.begin() + 4);
    return kosx;
}

}  // namespace

zu_kosbuilder::zu_kosbuilder(std::string name) : name_(std::move(name)) {}

// Emits one labelled test case of five instructions. The caller must declare the variables n and
// got. With address set, got receives $a0 after the call and n stays 77; otherwise n receives $d0
// and got keeps the $a0 from before the call.
zu_kosbuilder& zu_kosbuilder::twincase(const std::string& name, const char* twin,
                                       const std::vector<zu_kosoperand>& args, bool address)
{
    std::vector<zu_kosoperand> operands = {twin};
    operands.insert(operands.end(), args.begin(), args.end());
    label(name).op("mov", {"n", "77"}).op("mov", {"got", "$a0"});
    op("callcfunction", operands);
    return op("mov", {address ? "got" : "n", address ? "$a0" : "$d0"}).op("end", {"0"});
}

zu_kosbuilder& zu_kosbuilder::label(const std::string& name)
{
    // The value is the index of the next instruction: 0 before any op, 5 after a single
    // twincase().
    labels_.push_back({name, int32_t(code_.size())});
    return *this;
}

// An unknown keyword gives -1, which op() hands on as the opcode.
int32_t zu_kosbuilder::opcode(const std::string& keyword)
{
    for (int32_t i = 0; i < ZU_KOS_NBINSTRUCTIONOPCODE; ++i)
        if (keyword == ptr_tkoscompiler[i].keyword) return ptr_tkoscompiler[i].id;
    return -1;
}

zu_kosbuilder& zu_kosbuilder::op(const std::string& keyword, std::initializer_list<zu_kosoperand> operands)
{
    return op(keyword, std::vector<zu_kosoperand>(operands));
}

zu_kosbuilder& zu_kosbuilder::op(const std::string& keyword, const std::vector<zu_kosoperand>& operands)
{
    std::vector<zu_kosoperand> list = operands;
    // A lone operand of abs or sqrt is padded to two, so the instruction's nbparam becomes 2.
    if ((keyword == "abs" || keyword == "sqrt") && list.size() == 1) list.emplace_back("");
    return rawop(opcode(keyword), list);
}

zu_kosbuilder& zu_kosbuilder::rawop(int32_t opcode, const std::vector<zu_kosoperand>& operands)
{
    code_.push_back({opcode, int32_t(code_.size()) + 1, operands});
    return *this;
}

// Renumbers the latest instruction only, so it must follow its op(); with no instruction yet it
// does nothing.
zu_kosbuilder& zu_kosbuilder::line(int32_t line)
{
    if (!code_.empty()) code_.back().line = line;
    return *this;
}

zu_kosbuilder& zu_kosbuilder::dimint(const std::string& name, int32_t value)
{
    // Going through uint32_t leaves the upper half of the slot zero: -1 becomes
    // 0x00000000FFFFFFFF.
    variables_.push_back({name, ZU_KOS_TYPE_INT, uint64_t(uint32_t(value))});
    return *this;
}

zu_kosbuilder& zu_kosbuilder::dimfloat(const std::string& name, float value)
{
    // The slot holds the float's bit pattern, not a converted number: 1.0f is stored as
    // 0x3F800000.
    variables_.push_back({name, ZU_KOS_TYPE_FLOAT, uint64_t(std::bit_cast<uint32_t>(value))});
    return *this;
}

zu_kosbuilder& zu_kosbuilder::dimvoid(const std::string& name, int32_t value)
{
    // Unlike dimint(), this extends the sign over the whole slot, so -1 fills all 64 bits.
    variables_.push_back({name, ZU_KOS_TYPE_ADDRESS, uint64_t(int64_t(value))});
    return *this;
}

zu_kosbuilder& zu_kosbuilder::conststring(const std::string& name, const std::string& text)
{
    // The entry is a byte offset taken before the text is appended. "ab" and then "c" get 0 and 3,
    // the terminator counting as a byte.
    strings_.push_back({name, int32_t(stringdata_.size())});
    stringdata_ += text;
    stringdata_.push_back('\0');
    return *this;
}

zu_kosbuilder& zu_kosbuilder::labeldata(const std::string& name)
{
    // Counts words, not bytes: after two dataint() calls the next label is 2.
    words_.push_back({name, int32_t(worddata_.size())});
    return *this;
}

zu_kosbuilder& zu_kosbuilder::dataint(int32_t value)
{
    worddata_.push_back(uint32_t(value));
    return *this;
}

zu_kosbuilder& zu_kosbuilder::datafloat(float value)
{
    worddata_.push_back(std::bit_cast<uint32_t>(value));
    return *this;
}

zu_kosbuilder& zu_kosbuilder::labeldatabyte(const std::string& name)
{
    bytes_.push_back({name, int32_t(bytedata_.size())});
    return *this;
}

zu_kosbuilder& zu_kosbuilder::databyte(int32_t value)
{
    // Keeps the low eight bits: 256 is stored as 0 and -1 as 255.
    bytedata_.push_back(uint8_t(value));
    return *this;
}

zu_kosbuilder& zu_kosbuilder::datastring(const std::string& text)
{
    bytedata_.insert(bytedata_.end(), text.begin(), text.end());
    bytedata_.push_back(0);
    return *this;
}

zu_kosbuilder& zu_kosbuilder::nosymbols()
{
    symbols_ = false;
    return *this;
}

std::vector<uint8_t> zu_kosbuilder::kosx() const
{
    // The class as the compiler makes it: named operands, not yet bound.
    koscreateregisters();
    kossetstackcap(kCompilerStack);
    kossetdatacap(kCompilerStack);
    auto* k = static_cast<zu_tkos*>(block(sizeof(zu_tkos)));
    std::strncpy(k->name, name_.c_str(), ZU_KOS_TEXTSIZE - 1);

    std::vector<std::string> labelnames;
    k->nblabel = int32_t(labels_.size());
    k->label = static_cast<zu_tkoslabel*>(block(labels_.size() * sizeof(zu_tkoslabel)));
    for (size_t i = 0; i < labels_.size(); ++i) {
        k->label[i] = {labels_[i].value, 0};
        labelnames.push_back(labels_[i].name);
    }
    k->labelname = names(labelnames);

    k->symbol = zu_stringarray_new();
    k->nbinstruction = int32_t(code_.size());
    // The extra record keeps the block from being null when there is no code, and gives a label
    // set after the last instruction a slot to point at.
    k->instruction = static_cast<zu_tkosinstruction*>(block((code_.size() + 1) * sizeof(zu_tkosinstruction)));
    for (size_t i = 0; i < code_.size(); ++i) {
        zu_tkosinstruction& ins = k->instruction[i];
        ins.line = code_[i].line;
        ins.documentline = code_[i].line;
        ins.opcode = code_[i].opcode;
        ins.nbparam = int32_t(code_[i].operands.size());
        ins.param = static_cast<zu_tkosparam*>(block(code_[i].operands.size() * sizeof(zu_tkosparam)));
        for (size_t o = 0; o < code_[i].operands.size(); ++o) {
            const zu_kosoperand& src = code_[i].operands[o];
            const int32_t s = zu_stringarray_insertstring(k->symbol, src.text.c_str());
            // Each symbol records where it is used: the instruction index as its value, the
            // operand's position as its id.
            zu_stringarray_setuservalue(k->symbol, s, int32_t(i));
            zu_stringarray_setuserid(k->symbol, s, int32_t(o));
            // Only the symbol index, access and offset carry information here; the kind and
            // numbers are starting values.
            ins.param[o] = zu_tkosparam{s, ZU_KOS_KIND_INT, 0, 0.0f, 0, src.access, src.offset};
        }
    }

    auto table = [](const std::vector<Entry>& entries, int32_t* count, int32_t** values, zu_tstringarray** n) {
        std::vector<std::string> texts;
        *count = int32_t(entries.size());
        *values = static_cast<int32_t*>(block(entries.size() * 4));
        for (size_t i = 0; i < entries.size(); ++i) {
            (*values)[i] = entries[i].value;
            texts.push_back(entries[i].name);
        }
        *n = names(texts);
    };
    table(strings_, &k->nbstringtable, &k->stringtable, &k->stringtablename);
    k->nbstringdata = int32_t(stringdata_.size());
    k->stringdata = static_cast<uint8_t*>(block(stringdata_.size()));
    // The guard matters because block() gives null for no bytes, and memcpy must not be given a
    // null pointer even for a length of 0.
    if (!stringdata_.empty()) std::memcpy(k->stringdata, stringdata_.data(), stringdata_.size());
    table(words_, &k->nbwordtable, &k->wordtable, &k->wordtablename);
    k->nbworddata = int32_t(worddata_.size());
    k->worddata = static_cast<uint64_t*>(block(worddata_.size() * 8));
    // Each 32-bit word takes a 64-bit slot, zero-extended: dataint(-1) is stored as
    // 0x00000000FFFFFFFF.
    for (size_t i = 0; i < worddata_.size(); ++i) k->worddata[i] = worddata_[i];
    table(bytes_, &k->nbbytetable, &k->bytetable, &k->bytetablename);
    k->nbbytedata = int32_t(bytedata_.size());
    k->bytedata = static_cast<uint8_t*>(block(bytedata_.size()));
    if (!bytedata_.empty()) std::memcpy(k->bytedata, bytedata_.data(), bytedata_.size());

    k->nbvariable = int32_t(variables_.size());
    k->variable = static_cast<int32_t*>(block(variables_.size() * 4));
    for (size_t i = 0; i < variables_.size(); ++i) {
        // The class name in front keeps equally named variables of differently named classes
        // apart.
        const std::string full = name_ + "::" + variables_[i].name;
        k->variable[i] = kosaddvariable(full.c_str(), variables_[i].type, variables_[i].slot);
    }

    kosappendclass(k);
    zu_kos_compilestockparam(k);
    zu_kos_compilesetreference(k);
    // Symbols go only after the compile calls, since the operands name their symbols by index
    // until then. The null keeps the save and the free below off the released array.
    if (!symbols_) {
        zu_stringarray_free(k->symbol);
        k->symbol = nullptr;
    }

    dropmemoryfiles(kTemporary);
    zu_filememory_directcreate(kTemporary);
    int32_t handle = -1;
    // If the open fails nothing is saved, but the temporary file and the class are still released.
    if (zu_file_open(kTemporary, &handle, 2) >= 0 && handle >= 0) {
        zu_kos_savechunck(k, handle);
        zu_file_close(handle);
    }
    std::vector<uint8_t> bytes = readmemoryfile(kTemporary);
    dropmemoryfiles(kTemporary);
    zu_kos_free(k);
    return bytes;
}

void zu_kosbuilder::save(const std::string& file) const { zu_kos_putmemoryfile(file, kosx()); }

zu_tkos* zu_kosbuilder::load() const
{
    const std::string file = "zu_kosbuilder_" + name_ + ".kox";
    save(file);
    zu_tkos* k = zu_kos_load(file.c_str());
    // The memory file goes whether or not the load succeeded; the class is handed to the caller
    // and not freed here.
    dropmemoryfiles(file);
    return k;
}

std::vector<uint8_t> zu_kos_le32(int32_t value)
{
    // Shifts put the low byte first whatever the machine's byte order: 258 gives 02 01 00 00.
    const auto u = uint32_t(value);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

std::vector<uint8_t> zu_kos_chunk(const char* tag, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(tag, tag + 4);
    // An empty payload gives a size of 8, the smallest findchild() accepts. The tag must have at
    // least four characters.
    const std::vector<uint8_t> size = zu_kos_le32(int32_t(payload.size()) + 8);
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> zu_kos_child(const std::vector<uint8_t>& kosx, const char* tag, int nth)
{
    size_t start = 0, end = 0;
    // A missing child and a child with an empty payload both come back empty.
    if (!findchild(kosx, tag, nth, &start, &end)) return {};
    return std::vector<uint8_t>(kosx.begin() + std::ptrdiff_t(start + 8), kosx.begin() + std::ptrdiff_t(end));
}

std::vector<uint8_t> zu_kos_replacechild(const std::vector<uint8_t>& kosx, const char* tag,
                                         const std::vector<uint8_t>& payload, int nth)
{
    size_t start = 0, end = 0;
    // Without such a child the image comes back unchanged. The new payload may differ in length: 4
    // bytes in place of 12 shorten the image by 8, which resized() writes into the outer size.
    if (!findchild(kosx, tag, nth, &start, &end)) return kosx;
    std::vector<uint8_t> out(kosx.begin(), kosx.begin() + std::ptrdiff_t(start));
    const std::vector<uint8_t> child = zu_kos_chunk(tag, payload);
    out.insert(out.end(), child.begin(), child.end());
    out.insert(out.end(), kosx.begin() + std::ptrdiff_t(end), kosx.end());
    return resized(out);
}

std::vector<uint8_t> zu_kos_numberoperand(const std::vector<uint8_t>& kosx, int32_t value)
{
    std::vector<uint8_t> body = zu_kos_child(kosx, "KYWD");
    // The first record: line, document line, opcode, operand count, then the
    // operands' symbol, kind, int, float, long, access and offset words.
    constexpr size_t kOperand = 16;
    // The first operand spans bytes 16 to 35, so the body needs 36 bytes; a shorter one leaves the
    // image as it was.
    if (body.size() < kOperand + 20) return kosx;
    // Overwrites kind, int, float and long from byte 20 on and leaves the symbol at 16 alone. A
    // value of 2 writes -1, 2, 0x40000000 and 2. The first instruction must have an operand, as
    // its count is not read.
    const int32_t words[4] = {-1, value, std::bit_cast<int32_t>(float(value)), value};
    for (size_t w = 0; w < 4; ++w) {
        const std::vector<uint8_t> le = zu_kos_le32(words[w]);
        std::copy(le.begin(), le.end(), body.begin() + std::ptrdiff_t(kOperand + 4 + 4 * w));
    }
    return zu_kos_replacechild(kosx, "KYWD", body);
}

// Later children of the same tag move down by one, so removing several means asking for nth 0
// again.
std::vector<uint8_t> zu_kos_removechild(const std::vector<uint8_t>& kosx, const char* tag, int nth)
{
    size_t start = 0, end = 0;
    if (!findchild(kosx, tag, nth, &start, &end)) return kosx;
    std::vector<uint8_t> out(kosx.begin(), kosx.begin() + std::ptrdiff_t(start));
    out.insert(out.end(), kosx.begin() + std::ptrdiff_t(end), kosx.end());
    return resized(out);
}

void zu_kos_putmemoryfile(const std::string& file, const std::vector<uint8_t>& bytes)
{
    // Earlier files of that name go first, so a lookup cannot find an old image.
    dropmemoryfiles(file);
    zu_filememory_directinstall(file.c_str(), bytes.data(), int32_t(bytes.size()));
}
