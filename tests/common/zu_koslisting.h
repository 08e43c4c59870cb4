// Test-side listing of a compiled script class, the golden form of the
// compiler's tests.
//
// The lines follow the script machine's listing of a class to a file: the
// class line and an empty line, one "dim" line per class variable (full name,
// type word), then per instruction its labels ("label " and the name) and
// the instruction line (two blanks, the keyword filled to 21 characters, a
// blank, the operands separated by commas; "string::" operands with their
// text in double quotes, jump targets with "const::" in front, a memory
// access as "." + offset + the access suffix). Without the source comments.
//
// The compact form drops the class line and the empty line and writes an
// instruction as its keyword, one blank and its operands. Both forms then
// add the class's tables, which the machine's listing leaves out:
//   string name,offset,"text"     one per string-table entry
//   word name,cell                one per data-table entry
//   byte name,offset              one per byte-table entry
//   words v,v,...                 the data cells (the int in their first 4 bytes)
//   bytes b,b,...                 the byte data, a run of n > 1 zero bytes as 0*n
// Plain C++ over the engine (no test framework), for the fuzz target too.
#pragma once
#include <string>
#include <vector>

struct zu_tkos;

std::vector<std::string> zu_kos_listing(const zu_tkos* klass, bool compact);
// The compact listing as one text, lines ended by "\n".
std::string zu_kos_listingtext(const zu_tkos* klass);
