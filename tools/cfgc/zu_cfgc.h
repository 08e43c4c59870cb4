// The key-file compiler's library: nested key sources in, the flat ordered
// keys of a compiled key file (".cfgb", a FIEL field tree) out.
//
// Source text, one statement a line:
//     # a comment to the end of the line (outside quotes)
//     Key = value                  the value is the rest of the line, trimmed
//     Key = "text, # kept"         quotes keep the text as it is (inside
//                                  them a backslash before " or another
//                                  backslash stands for that character)
//     Name {                       an element named Name: its body runs up to
//         Attribute = value        the matching "}" on a line of its own
//         Child {                  (a child element: its own body, and
//         }                        "}" again on a line of its own)
//         Leaf { Key = value }     (a whole element on one line: empty,
//     }                            or with one attribute)
// A name is one word: no white space, no control character and none of
// = { } " #.
//
// Flattening (the element-tree key scheme the framework reads back): an
// element has a key prefix P (empty for the file's root). Its attribute A is
// the key P + A. Its children named N are counted by the key
// P + "ChildCount" + N, written where its first child N opens and holding the
// number of them; child number i (from 0) has the prefix P + N + i. So the
// root's attribute A is "A", the root's third Object reads "classname" from
// "Object2classname", and that Object's children named Anim are counted by
// "Object2ChildCountAnim". Child names are counted without regard to case,
// as the reader looks their count up.
//
// Keys are written in source order. A source is refused, with its file, its
// line and the reason, for: a key name over 63 characters or a value over
// 127 (the field's buffers), a key given twice (names compare without regard
// to case, as the field's lookup does), a "}" that closes no element, an
// element still open at the end, a line that is none of the statements, an
// unclosed quote or text after a closing quote, a NUL byte.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct zu_tfield;

// The field's buffers, terminator excluded.
constexpr size_t ZU_CFGC_MAXNAME = 63;
constexpr size_t ZU_CFGC_MAXVALUE = 127;

struct zu_cfgckey {
    std::string name;
    std::string value;
    int line = 0;  // the source line that made the key
};

struct zu_cfgcerror {
    std::string file;
    int line = 0;
    std::string reason;
    // "file:line: reason", as the tool prints it.
    std::string text() const { return file + ":" + std::to_string(line) + ": " + reason; }
};

struct zu_cfgcresult {
    bool ok = false;
    std::vector<zu_cfgckey> keys;  // in file order; empty when !ok
    zu_cfgcerror error;            // when !ok
};

// Parses and flattens one source; `filename` names it in the error.
zu_cfgcresult zu_cfgc_parse(const std::string& text, const std::string& filename);

// The keys as a flat source (one "Key = "value"" line each, values quoted),
// which parses back to the same keys.
std::string zu_cfgc_print(const std::vector<zu_cfgckey>& keys);

// A new field holding the keys in order (the caller frees it). Needs the
// engine's modules started.
zu_tfield* zu_cfgc_makefield(const std::vector<zu_cfgckey>& keys);

// The compiled file's bytes: the keys' field saved through the field writer
// (a named memory file), read back with zu_field_load and compared key by
// key. Empty, with the reason in *why, when that fails. Needs the engine's
// modules started.
std::string zu_cfgc_compile(const std::vector<zu_cfgckey>& keys, std::string* why);

// The compiled file's disc name for a source name relative to its root
// ("config/WiiGame.cfgs" -> "config/WiiGame.cfgb"); empty when the name is
// not a relative ".cfgs" name that stays inside its root.
std::string zu_cfgc_discname(const std::string& sourcename);

// One source to compile.
struct zu_cfgcsource {
    std::string shown;               // the name errors give ("data/cfg/...", "WORK_DIR/cfg/...")
    std::filesystem::path path;      // the file, resolved inside its root
    std::string discname;            // "<disc path>.cfgb"
};

struct zu_cfgcsources {
    bool ok = false;
    std::vector<zu_cfgcsource> sources;  // sorted by disc name
    zu_cfgcerror error;
};

// The sources of both roots: DATA_DIR/cfg and WORK_DIR/cfg (either may be
// missing). Refused: a source whose real place (links followed) is outside
// its root, and a disc name given twice (without regard to case, as the host
// and the archive match names), whether in one root or in both.
zu_cfgcsources zu_cfgc_collect(const std::filesystem::path& dataroot, const std::filesystem::path& workroot);
