// Test-only builder of compiled script classes.
//
// Until the script compiler exists, tests describe a class here (labels,
// instructions with their operands' source texts, constant strings, data
// words and bytes, class variables) and get it as the script machine itself
// writes it: the builder makes the class in the machine the way the compiler
// does (operands named, then bound), writes it through the KOSX writer and
// frees it again, leaving the machine as it was. load() then reads the bytes
// back through the real loader.
//
// Plain C++ over the engine only (no test framework): the fuzz targets use it
// for their seeds too.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct zu_tkos;

// One operand: its source text, optionally a memory access (code, offset).
struct zu_kosoperand {
    std::string text;
    int32_t access = 0;
    int32_t offset = 0;
    zu_kosoperand(const char* t) : text(t) {}
    zu_kosoperand(std::string t) : text(std::move(t)) {}
    zu_kosoperand(std::string t, int32_t a, int32_t o) : text(std::move(t)), access(a), offset(o) {}
};

class zu_kosbuilder {
public:
    explicit zu_kosbuilder(std::string name);

    // A label naming the next instruction.
    zu_kosbuilder& label(const std::string& name);
    // An instruction by keyword, or by raw opcode id (any value, for damaged
    // classes). abs and sqrt get their empty second slot when given one operand.
    zu_kosbuilder& op(const std::string& keyword, std::initializer_list<zu_kosoperand> operands = {});
    zu_kosbuilder& op(const std::string& keyword, const std::vector<zu_kosoperand>& operands);
    zu_kosbuilder& rawop(int32_t opcode, const std::vector<zu_kosoperand>& operands);
    // One case of a twin table under the label: n := 77 and got := $a0, the
    // call of the twin with its arguments, then the result kept in got (an
    // address) or n, and end 0. The class declares got and n.
    zu_kosbuilder& twincase(const std::string& name, const char* twin, const std::vector<zu_kosoperand>& args,
                            bool address);
    // The source line of the last instruction.
    zu_kosbuilder& line(int32_t line);

    // A class variable (the name without the class prefix).
    zu_kosbuilder& dimint(const std::string& name, int32_t value = 0);
    zu_kosbuilder& dimfloat(const std::string& name, float value = 0.0f);
    zu_kosbuilder& dimvoid(const std::string& name, int32_t value = 0);

    // Named constant strings, data words (8-byte cells) and data bytes.
    zu_kosbuilder& conststring(const std::string& name, const std::string& text);
    zu_kosbuilder& labeldata(const std::string& name);
    zu_kosbuilder& dataint(int32_t value);
    zu_kosbuilder& datafloat(float value);
    zu_kosbuilder& labeldatabyte(const std::string& name);
    zu_kosbuilder& databyte(int32_t value);
    zu_kosbuilder& datastring(const std::string& text);

    // Writes no symbol names (no KYWT chunk).
    zu_kosbuilder& nosymbols();

    // One KOSX chunk of the class, written by the machine's writer.
    std::vector<uint8_t> kosx() const;
    // A memory file of that name holding the chunk (replacing any).
    void save(const std::string& file) const;
    // Saves to a temporary memory file and loads it: the loaded class or null.
    zu_tkos* load() const;

    // The opcode id of a keyword (-1 when unknown).
    static int32_t opcode(const std::string& keyword);

private:
    struct Instruction {
        int32_t opcode;
        int32_t line;
        std::vector<zu_kosoperand> operands;
    };
    struct Variable {
        std::string name;
        int32_t type;
        uint64_t slot;
    };
    struct Entry {
        std::string name;
        int32_t value;
    };
    std::string name_;
    std::vector<Entry> labels_;
    std::vector<Instruction> code_;
    std::vector<Variable> variables_;
    std::vector<Entry> strings_;
    std::string stringdata_;
    std::vector<Entry> words_;
    std::vector<uint32_t> worddata_;
    std::vector<Entry> bytes_;
    std::vector<uint8_t> bytedata_;
    bool symbols_ = true;
};

// ---- chunk bytes ---------------------------------------------------------------

// Little-endian words and chunks, as the chunk files lay them out.
std::vector<uint8_t> zu_kos_le32(int32_t value);
std::vector<uint8_t> zu_kos_chunk(const char* tag, const std::vector<uint8_t>& payload);
// The payload of the nth child of that tag in a KOSX chunk (empty when absent).
std::vector<uint8_t> zu_kos_child(const std::vector<uint8_t>& kosx, const char* tag, int nth = 0);
// The KOSX chunk with the payload of the nth child of that tag replaced.
std::vector<uint8_t> zu_kos_replacechild(const std::vector<uint8_t>& kosx, const char* tag,
                                         const std::vector<uint8_t>& payload, int nth = 0);
// The KOSX chunk with operand 0 of its first instruction stored as the number
// value (kind -1 with its int, float and long words), as a damaged or hand-made
// file may hold a call site.
std::vector<uint8_t> zu_kos_numberoperand(const std::vector<uint8_t>& kosx, int32_t value);
// The KOSX chunk without the nth child of that tag.
std::vector<uint8_t> zu_kos_removechild(const std::vector<uint8_t>& kosx, const char* tag, int nth = 0);
// Writes bytes as a memory file of that name (replacing any).
void zu_kos_putmemoryfile(const std::string& file, const std::vector<uint8_t>& bytes);
