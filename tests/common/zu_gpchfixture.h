// Hand-made precompiled headers: the GPCH layout of any version, written
// byte by byte, so that the reader's version gates and its checks can be
// fed headers the writer never makes. Plain C++ (no test framework).
#pragma once
#include <cstdint>
#include <string>

namespace zu_gpch {

// What a fixture header may get wrong.
enum class Damage {
    none,
    countpastchunk,   // DEFI claims more defines than its chunk holds
    longtext,         // a text of 513 bytes
    emptytext,        // a text length of 0
    unterminated,     // a text whose last byte is not 0
    negativecount,    // TYPE count -1
    consttype,        // a constant of a type index past the tables
    classvariable,    // a class variable of a class-type index past the tables
    paramtype,        // a parameter of a type index past the tables
    functionkind,     // a function kind of 7
    fieldaccess,      // a field embedding a type past the tables
    shortversion,     // VERS holds 2 bytes
    cutshort,         // the file ends inside GPCH
};

inline std::string le(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(uint32_t(v) >> (8 * i));
    return s;
}

inline std::string text(const std::string& t) { return le(int32_t(t.size() + 1)) + t + '\0'; }

inline std::string chunk(const char* tag, const std::string& body)
{
    return std::string(tag, 4) + le(int32_t(body.size() + 8)) + body;
}

// A header of that version declaring one of each kind, named with the
// prefix: define P"define" = "7"; template P"template" (one parameter, two
// body lines); constant P"const" of the header's type; a kos function
// P"function" with an int parameter and one of the header's type; type
// P"type" (size 8, fields P"x" at 0 and P"y" at 4, ints); class type
// P"class" of class P"object" (from version 5971) and the class variable
// P"variable" bound to it. Type and class-type indices are those the header
// gets when it is loaded after `types` types and `classtypes` class types.
inline std::string header(int32_t version, const std::string& p = "h", Damage d = Damage::none, int32_t types = 0,
                          int32_t classtypes = 0)
{
    std::string body;
    body += chunk("VERS", d == Damage::shortversion ? std::string("\x02\x20", 2) : le(version));
    std::string defi = le(d == Damage::countpastchunk ? 1000 : 1) + text(p + "define") + text("7");
    if (d == Damage::longtext) defi = le(1) + le(513) + std::string(512, 'a') + '\0' + text("7");
    if (d == Damage::emptytext) defi = le(1) + le(0) + text("7");
    if (d == Damage::unterminated) defi = le(1) + le(3) + "abc" + text("7");
    body += chunk("DEFI", defi);
    body += chunk("TMPL", le(1) + text(p + "template") + text("template " + p + "template,x") + le(1) + le(2) +
                              text("template " + p + "template") + text("add x,x"));
    body += chunk("CONS", le(1) + text(p + "const") + le(d == Damage::consttype ? 3 + types + 1 : 3 + types));
    body += chunk("FUNC", le(1) + le(d == Damage::functionkind ? 7 : 1) + text(p + "function") +
                              text("declarekosfunction int," + p + "function,int," + p + "type") + le(2) + le(1) +
                              le(-1) + le(3) + le(d == Damage::paramtype ? types + 5 : types));
    std::string type = text(p + "type") + le(8);
    if (version < 5973) type += le(99);
    type += le(2);
    const int32_t access = d == Damage::fieldaccess ? 14 + types + 1 : 3;
    for (const char* f : {"x", "y"}) {
        type += text(p + f);
        if (version < 5970) type += text("int");
        type += le(access) + le(4) + le(f[0] == 'x' ? 0 : 4);
    }
    body += chunk("TYPE", (d == Damage::negativecount ? le(-1) : le(1)) + type);
    body += chunk("CLST", le(1) + text(p + "class") + text(p + "object"));
    // Before 5971 the class types are not read, so nothing may point at them.
    if (version >= 5971)
        body += chunk("CLSL", le(1) + text(p + "variable") +
                                  le(d == Damage::classvariable ? classtypes + 1 : classtypes));
    else
        body += chunk("CLSL", le(0));
    std::string file = chunk("GPCH", body);
    if (d == Damage::cutshort) file.resize(file.size() / 2);
    return file;
}

}  // namespace zu_gpch
