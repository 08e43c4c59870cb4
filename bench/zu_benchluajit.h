// LuaJIT's interpreter, its compiler turned off (as `luajit -joff` runs), for
// the script machine's peer benchmark. LuaJIT speaks the Lua 5.1 interface
// under the same names as the Lua 5.4 library that the benchmark links, so
// its library is opened at run time with its own symbols bound first
// (dlopen with RTLD_DEEPBIND) and reached only through this class, in a
// unit of its own (zu_benchluajit.cpp, which alone sees LuaJIT's headers).
#pragma once
#include <cstdint>
#include <string>

class ZuBenchLuaJit {
public:
    // Opens the library (its path given by the build) and loads the chunk,
    // which returns the program's function; ready() tells whether it worked.
    explicit ZuBenchLuaJit(const std::string& chunk);
    ~ZuBenchLuaJit();
    ZuBenchLuaJit(const ZuBenchLuaJit&) = delete;
    ZuBenchLuaJit& operator=(const ZuBenchLuaJit&) = delete;
    bool ready() const { return function_ >= 0; }
    // Calls the function; its numeric result as an integer (-1 on an error).
    int64_t call();
    // Why the library or the chunk did not load (empty when ready).
    const std::string& fault() const { return fault_; }

private:
    struct Api;
    Api* api_ = nullptr;
    void* state_ = nullptr;
    int function_ = -1;
    std::string fault_;
};
