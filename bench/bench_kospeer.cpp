// The script machine beside the Lua 5.4 interpreter, on the same three
// programs, each written in both languages and timed side by side in every
// iteration (ours, then Lua's, in the thread's processor time). The counter
// "vs_lua" is our time / Lua's time. Lua runs in this process through its C
// library; each program is compiled once (both sides) outside the timing, and
// every run's result is checked (a wrong result fails the benchmark).
//
//   ForLoop    an integer for loop of 10^7 steps adding the counter to a sum
//              (our integers are 32-bit and wrap; Lua's are 64-bit: each side
//              is checked against its own sum)
//   Fib        recursive fib(27): 317,810 calls
//   FloatLoop  10^6 floats computed (x * 1.5 + 0.25) and stored, into a
//              memory block on our side and into a table's array part on Lua's
//              (a table made empty by the function, grown as it is filled)
//   FloatLoopSized  the same, Lua's table sized once: made with room for the
//              10^6 values by lua_createtable from C (Lua 5.4 has no
//              table.create, and a constructor of 10^6 fields would be a
//              chunk of megabytes), before timing, and handed to every run,
//              as our side is handed its memory block; the first and last
//              values are cleared before each run, so a run that stored
//              nothing fails its check (no target yet)
//
// The same three programs also run beside LuaJIT's interpreter with its
// compiler off (as `luajit -joff`): the rows ForLoopJit, FibJit and
// FloatLoopJit, counter "vs_luajit" (our time / LuaJIT's), no target yet.
// LuaJIT's library is opened at run time (zu_benchluajit.h); the rows are
// built only where it is found.
//
// Each has a twin "...Mode1": the same program run by our machine in debug
// mode 1 (the kernel's default, in which the main program and compil run)
// beside the same run in mode 0, both checked; the counter "mode1_vs_mode0"
// is the mode-1 time / the mode-0 time (at most 1.3 is the aim).
//
// The targets are counters that scripts/benchtable.py checks and shows:
// vs_lua at most 1.0 for ForLoop and Fib and 0.5 for FloatLoop
// (target_vs_lua_max), mode1_vs_mode0 at most 1.3.
//
// Built only when Lua's library is found (scripts/bench.sh installs both).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "zu_benchcompare.h"
#ifdef ZU_LUAJIT_LIBRARY
#include "zu_benchluajit.h"
#endif
#include "zu_kos.h"
#include "zu_kossource.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kForSteps = 10000000;
constexpr int32_t kFib = 27;
constexpr int32_t kFibResult = 196418;
constexpr int32_t kFloats = 1000000;

// A Lua state holding one compiled chunk that returns the program's function.
struct Lua {
    lua_State* state = nullptr;
    int function = LUA_NOREF;
    explicit Lua(const std::string& chunk)
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        if (luaL_loadstring(state, chunk.c_str()) != LUA_OK || lua_pcall(state, 0, 1, 0) != LUA_OK) return;
        function = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    ~Lua() { lua_close(state); }
    bool ready() const { return function != LUA_NOREF && function != LUA_REFNIL; }
    // Calls the function; its integer result (or -1 on an error).
    int64_t call()
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, function);
        if (lua_pcall(state, 0, 1, 0) != LUA_OK) {
            lua_pop(state, 1);
            return -1;
        }
        const int64_t r = lua_isinteger(state, -1) ? lua_tointeger(state, -1) : int64_t(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return r;
    }
};

// A machine with one compiled class for the length of a benchmark.
struct Machine {
    zu_tkos* klass = nullptr;
    int32_t start = -1;
    explicit Machine(const std::string& source)
    {
        zu_kos_install();
        klass = zu_kos_compiletext(source);
        if (klass) start = zu_kos_getlabeladress(klass, "start");
    }
    ~Machine()
    {
        if (klass) zu_kos_free(klass);
        zu_kos_reset();
    }
    bool ready() const { return klass && start >= 0; }
    int32_t run(void* a = nullptr)
    {
        if (zu_kos_execute(klass, start, 0, a, 0.0f) != 0) return INT32_MIN;
        return zu_kos_getvariabledresult();
    }
};

template <class P, class O, class L>
void compare(benchmark::State& state, const char* counter, Machine& ours, P& lua, O runours, L runlua)
{
    if (!ours.ready()) {
        state.SkipWithError("the script program did not compile");
        return;
    }
    if (!lua.ready()) {
        state.SkipWithError("the Lua program did not load");
        return;
    }
    bool right = true;
    zu_bench_compare(
        state, counter, [&] { right = runours() && right; }, [&] { right = runlua() && right; });
    if (!right) state.SkipWithError("a wrong result");
}

// Our run in debug mode 1 beside the same run in mode 0.
template <class O>
void comparemodes(benchmark::State& state, Machine& ours, O runours)
{
    if (!ours.ready()) {
        state.SkipWithError("the script program did not compile");
        return;
    }
    bool right = true;
    zu_bench_compare(
        state, "mode1_vs_mode0",
        [&] {
            zu_sys_setdebugmode(1);
            right = runours() && right;
            zu_sys_setdebugmode(0);
        },
        [&] { right = runours() && right; });
    zu_sys_setdebugmode(0);
    state.counters["target_mode1_vs_mode0_max"] = 1.3;
    if (!right) state.SkipWithError("a wrong result");
}

std::string forsource()
{
    return "dim i,int\ndim sum,int\n"
           "label start\n"
           "mov sum,0\n"
           "for(i,0,<," + std::to_string(kForSteps) + ",1)\n"
           "  add sum,i\n"
           "next\n"
           "end sum\n";
}

std::string forlua()
{
    return "return function()\n"
           "  local sum = 0\n"
           "  for i = 0, " + std::to_string(kForSteps - 1) + " do sum = sum + i end\n"
           "  return sum\n"
           "end\n";
}

int32_t forloopsum()
{
    const int64_t exact = int64_t(kForSteps) * (kForSteps - 1) / 2;
    return int32_t(uint32_t(uint64_t(exact)));
}

template <class P>
void forloop(benchmark::State& state, const char* counter)
{
    Machine ours(forsource());
    P lua(forlua());
    const int64_t exact = int64_t(kForSteps) * (kForSteps - 1) / 2;
    const int32_t wrapped = forloopsum();
    compare(state, counter, ours, lua, [&] { return ours.run() == wrapped; }, [&] { return lua.call() == exact; });
}

void BM_ForLoop(benchmark::State& state)
{
    forloop<Lua>(state, "vs_lua");
    state.counters["target_vs_lua_max"] = 1.0;
}
BENCHMARK(BM_ForLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ForLoopMode1(benchmark::State& state)
{
    Machine ours(forsource());
    comparemodes(state, ours, [&] { return ours.run() == forloopsum(); });
}
BENCHMARK(BM_ForLoopMode1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string fibsource()
{
    return "declarefunction int,fib,int,n\n"
           "dim result,int\n"
           "label start\n"
           "  result = fib(" + std::to_string(kFib) + ")\n"
           "  end result\n"
           "function fib,n\n"
           "  dim r,int\n"
           "  iflow n,2,const::fib_leaf\n"
           "  r = fib(n - 1) + fib(n - 2)\n"
           "  return r\n"
           "label fib_leaf\n"
           "  return n\n"
           "endfunction\n";
}

std::string fiblua()
{
    return "local function fib(n)\n"
           "  if n < 2 then return n end\n"
           "  return fib(n - 1) + fib(n - 2)\n"
           "end\n"
           "return function() return fib(" + std::to_string(kFib) + ") end\n";
}

template <class P>
void fib(benchmark::State& state, const char* counter)
{
    Machine ours(fibsource());
    P lua(fiblua());
    compare(state, counter, ours, lua, [&] { return ours.run() == kFibResult; },
            [&] { return lua.call() == kFibResult; });
}

void BM_Fib(benchmark::State& state)
{
    fib<Lua>(state, "vs_lua");
    state.counters["target_vs_lua_max"] = 1.0;
}
BENCHMARK(BM_Fib)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FibMode1(benchmark::State& state)
{
    Machine ours(fibsource());
    comparemodes(state, ours, [&] { return ours.run() == kFibResult; });
}
BENCHMARK(BM_FibMode1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The values both sides store: x * 1.5 + 0.25 for x = 0, 1, ... in single
// precision on our side (exact in both precisions at these sizes).
float expected(int32_t i) { return float(i) * 1.5f + 0.25f; }

std::string floatsource()
{
    return "dim i,int\ndim x,float\ndim y,float\ndim p,void\n"
           "label start\n"
           "mov p,$a0\n"
           "mov x,0.0\n"
           "for(i,0,<," + std::to_string(kFloats) + ",1)\n"
           "  mov y,x\n"
           "  mul y,1.5\n"
           "  add y,0.25\n"
           "  pokefloat32 p,0,y\n"
           "  add p,4\n"
           "  add x,1.0\n"
           "next\n"
           "end i\n";
}

// Runs the float program into the block; true when its result and the
// values stored are right.
bool runfloats(Machine& ours, std::vector<float>& block)
{
    block[0] = block[kFloats - 1] = -1.0f;
    if (ours.run(block.data()) != kFloats) return false;
    for (int32_t i : {0, 1, kFloats / 2, kFloats - 1})
        if (block[size_t(i)] != expected(i)) return false;
    return true;
}

template <class P>
void floatloop(benchmark::State& state, const char* counter)
{
    Machine ours(floatsource());
    P lua("return function()\n"
            "  local t = {}\n"
            "  local x = 0.0\n"
            "  for i = 1, " + std::to_string(kFloats) + " do\n"
            "    t[i] = x * 1.5 + 0.25\n"
            "    x = x + 1.0\n"
            "  end\n"
            "  local ok = 1\n"
            "  if t[1] ~= 0.25 or t[#t] ~= " + std::to_string(kFloats - 1) + " * 1.5 + 0.25 or #t ~= " +
            std::to_string(kFloats) + " then ok = 0 end\n"
            "  return ok\n"
            "end\n");
    std::vector<float> block(kFloats);
    compare(state, counter, ours, lua, [&] { return runfloats(ours, block); }, [&] { return lua.call() == 1; });
}
void BM_FloatLoop(benchmark::State& state)
{
    floatloop<Lua>(state, "vs_lua");
    state.counters["target_vs_lua_max"] = 0.5;
}
BENCHMARK(BM_FloatLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A Lua state holding the float program's function of one table and the
// table, made once with room for every value (lua_createtable).
struct LuaSized {
    lua_State* state = nullptr;
    int function = LUA_NOREF, table = LUA_NOREF;
    explicit LuaSized(const std::string& chunk)
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        if (luaL_loadstring(state, chunk.c_str()) != LUA_OK || lua_pcall(state, 0, 1, 0) != LUA_OK) return;
        function = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_createtable(state, kFloats, 0);
        table = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    ~LuaSized() { lua_close(state); }
    bool ready() const { return function != LUA_NOREF && function != LUA_REFNIL && table != LUA_NOREF; }
    // The first and last values cleared, then the function called with the
    // table; its integer result (or -1 on an error).
    int64_t call()
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, table);
        lua_pushnil(state);
        lua_rawseti(state, -2, 1);
        lua_pushnil(state);
        lua_rawseti(state, -2, kFloats);
        lua_pop(state, 1);
        lua_rawgeti(state, LUA_REGISTRYINDEX, function);
        lua_rawgeti(state, LUA_REGISTRYINDEX, table);
        if (lua_pcall(state, 1, 1, 0) != LUA_OK) {
            lua_pop(state, 1);
            return -1;
        }
        const int64_t r = lua_isinteger(state, -1) ? lua_tointeger(state, -1) : int64_t(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return r;
    }
};

void BM_FloatLoopSized(benchmark::State& state)
{
    Machine ours(floatsource());
    LuaSized lua("return function(t)\n"
                 "  local x = 0.0\n"
                 "  for i = 1, " + std::to_string(kFloats) + " do\n"
                 "    t[i] = x * 1.5 + 0.25\n"
                 "    x = x + 1.0\n"
                 "  end\n"
                 "  local ok = 1\n"
                 "  if t[1] ~= 0.25 or t[" + std::to_string(kFloats) + "] ~= " + std::to_string(kFloats - 1) +
                 " * 1.5 + 0.25 or #t ~= " + std::to_string(kFloats) + " then ok = 0 end\n"
                 "  return ok\n"
                 "end\n");
    std::vector<float> block(kFloats);
    compare(state, "vs_lua", ours, lua, [&] { return runfloats(ours, block); }, [&] { return lua.call() == 1; });
}
BENCHMARK(BM_FloatLoopSized)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FloatLoopMode1(benchmark::State& state)
{
    Machine ours(floatsource());
    std::vector<float> block(kFloats);
    comparemodes(state, ours, [&] { return runfloats(ours, block); });
}
BENCHMARK(BM_FloatLoopMode1)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef ZU_LUAJIT_LIBRARY
// LuaJIT's interpreter, as a Lua state: a library or chunk that did not load
// fails the benchmark with its reason.
struct LuaJit : ZuBenchLuaJit {
    using ZuBenchLuaJit::ZuBenchLuaJit;
};

void BM_ForLoopJit(benchmark::State& state) { forloop<LuaJit>(state, "vs_luajit"); }
BENCHMARK(BM_ForLoopJit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_FibJit(benchmark::State& state) { fib<LuaJit>(state, "vs_luajit"); }
BENCHMARK(BM_FibJit)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_FloatLoopJit(benchmark::State& state) { floatloop<LuaJit>(state, "vs_luajit"); }
BENCHMARK(BM_FloatLoopJit)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
