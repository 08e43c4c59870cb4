// LuaJIT's interpreter opened at run time (see zu_benchluajit.h).
#include "zu_benchluajit.h"

#include <dlfcn.h>

extern "C" {
#include <luajit-2.1/lauxlib.h>
#include <luajit-2.1/lua.h>
#include <luajit-2.1/luajit.h>
#include <luajit-2.1/lualib.h>
}

// The library's functions the benchmark calls, typed from its own headers.
struct ZuBenchLuaJit::Api {
    void* library = nullptr;
    decltype(&luaL_newstate) newstate = nullptr;
    decltype(&luaL_openlibs) openlibs = nullptr;
    decltype(&luaL_loadstring) loadstring = nullptr;
    decltype(&luaL_ref) ref = nullptr;
    decltype(&lua_pcall) pcall = nullptr;
    decltype(&lua_rawgeti) rawgeti = nullptr;
    decltype(&lua_tonumber) tonumber = nullptr;
    decltype(&lua_settop) settop = nullptr;
    decltype(&lua_close) close = nullptr;
    decltype(&luaJIT_setmode) setmode = nullptr;

    template <class F>
    bool find(F& f, const char* name)
    {
        // The pointer type comes from the field passed in, so each address is cast to the
        // signature the library's header declares; a missing name gives null.
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }
    bool open()
    {
        // RTLD_NOW resolves every symbol here, so an unresolved one fails the open instead of a
        // later call; RTLD_LOCAL keeps the library's Lua names out of other libraries' lookups.
        library = dlopen(ZU_LUAJIT_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        // Stops at the first name not found, leaving the later pointers null, so nothing may be
        // called through them after a false result.
        return library && find(newstate, "luaL_newstate") && find(openlibs, "luaL_openlibs") &&
               find(loadstring, "luaL_loadstring") && find(ref, "luaL_ref") && find(pcall, "lua_pcall") &&
               find(rawgeti, "lua_rawgeti") && find(tonumber, "lua_tonumber") && find(settop, "lua_settop") &&
               find(close, "lua_close") && find(setmode, "luaJIT_setmode");
    }
};

ZuBenchLuaJit::ZuBenchLuaJit(const std::string& chunk) : api_(new Api)
{
    if (!api_->open()) {
        const char* why = dlerror();
        fault_ = std::string("LuaJIT's library did not open: ") + (why ? why : ZU_LUAJIT_LIBRARY);
        return;
    }
    lua_State* l = api_->newstate();
    // Stored before the checks below, so the destructor closes the state even when a later step
    // fails.
    state_ = l;
    if (!l) {
        fault_ = "LuaJIT made no state";
        return;
    }
    api_->openlibs(l);
    // The whole engine off: every function runs in the interpreter.
    if (!api_->setmode(l, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF)) {
        fault_ = "LuaJIT's compiler did not turn off";
        return;
    }
    if (api_->loadstring(l, chunk.c_str()) != 0 || api_->pcall(l, 0, 1, 0) != 0) {
        fault_ = "the LuaJIT chunk did not load";
        return;
    }
    // Pops the chunk's result and keeps it in the registry, out of the collector's reach; a nil
    // result gives LUA_REFNIL (-1), so ready() stays false.
    function_ = api_->ref(l, LUA_REGISTRYINDEX);
    if (function_ < 0) fault_ = "the LuaJIT chunk returned no function";
}

ZuBenchLuaJit::~ZuBenchLuaJit()
{
    // The state goes first, as lua_close is code inside the library that dlclose may unmap.
    if (state_) api_->close(static_cast<lua_State*>(state_));
    if (api_->library) dlclose(api_->library);
    delete api_;
}

int64_t ZuBenchLuaJit::call()
{
    lua_State* l = static_cast<lua_State*>(state_);
    api_->rawgeti(l, LUA_REGISTRYINDEX, function_);
    if (api_->pcall(l, 0, 1, 0) != 0) {
        // Pops the error message, so repeated calls leave the stack at the same height.
        api_->settop(l, -2);
        return -1;
    }
    // The conversion drops the fraction: 2.9 becomes 2.
    const int64_t r = int64_t(api_->tonumber(l, -1));
    api_->settop(l, -2);
    return r;
}
