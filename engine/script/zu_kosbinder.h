// Script bindings generated from the plain function's C++ signature.
//
// A script twin takes no parameters: it reads argument i of the script call
// (or plug-in parameter slot i) by index, calls the plain function and hands
// back its result. zu_kosbinder<Source, Line, &function, options>::twin is
// that twin:
//   - int-like parameters are read with zu_kos_getargumentint, float ones with
//     zu_kos_getargumentfloat, every pointer with zu_kos_getargumentvoid,
//     except const char*, a text: it is read with zu_kos_getargumentstring
//     into a text buffer of the twin (at most 511 characters);
//   - a pointer to a class type is a handle: when one reads as null the twin
//     reports the script error with Source and Line (zu_kostools_error),
//     calls nothing and answers its failure value;
//   - the result kind follows the return type: float gives a float twin, a
//     pointer an address twin, anything else (void gives 0) an int twin. A
//     pointer therefore never travels through an int result.
// The options (zu_kosbindoptions) say what the signature cannot: the int
// failure value of a refused call, parameters passed by reference (read,
// passed as the address of the twin's copy, written back after the call),
// pointers that are checked although they are no handle (a script's text
// buffer), handles that may be null, const char* read as an address, and
// plain functions whose last two parameters are the caller's source name and
// line: the twin passes the running class's name + ".kos" and its line.
//
// Each module registers its twins from one table of rows:
//
//   static constexpr char kSource[] = "zu_bitmap";
//   const zu_tkosbinding kBindings[] = {
//       ZU_KOSBIND(kSource, zu_bitmap_new),
//       ZU_KOSBINDWITH(kSource, zu_bitmap_getsizex, .fail = -1),
//       ZU_KOSBINDAS(kSource, "zu_bitmap_alloc", zu_bitmap_allocdebug, .sourced = true),
//       zu_kosbindingrow("zu_bitmap_gettwin", &handwrittentwin),
//   };
//   zu_kos_registerbindings(klass, kBindings, std::size(kBindings));
#pragma once
#include <cstddef>
#include <climits>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zu_kos.h"
#include "zu_kostools.h"

// One row of a registration table: the name scripts call and the twin, of
// the kind that result says (ZU_KOS_RETURN_*), and the script types of its
// arguments, one letter each: 'i' int, 'f' float, 's' a text, 'a' an address
// (the standard header declares the binding with them).
struct zu_tkosbinding {
    const char* name;
    int32_t result;
    zu_tkosintfunction intfunction;
    zu_tkosfloatfunction floatfunction;
    zu_tkosvoidfunction voidfunction;
    const char* params = "";
};

// Registers every row in the class (null: the native callback list).
void zu_kos_registerbindings(zu_tkos* klass, const zu_tkosbinding* table, size_t n);

// Sees every row registered from now on (null: none); the standard header's
// builder and the tests walk the registered bindings with it.
using zu_tkosbindingobserver = void (*)(const zu_tkosbinding* row);
void zu_kos_setbindingobserver(zu_tkosbindingobserver observer);

// Rows for hand-written twins, by the twin's own type, with the script types
// of the arguments the twin reads.
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosintfunction f, const char* params = "")
{
    return {name, ZU_KOS_RETURN_INT, f, nullptr, nullptr, params};
}
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosfloatfunction f, const char* params = "")
{
    return {name, ZU_KOS_RETURN_FLOAT, nullptr, f, nullptr, params};
}
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosvoidfunction f, const char* params = "")
{
    return {name, ZU_KOS_RETURN_VOID, nullptr, nullptr, f, params};
}
// A twin whose int result is the language's long.
constexpr zu_tkosbinding zu_kosbindinglongrow(const char* name, zu_tkoslongfunction f, const char* params = "")
{
    return {name, ZU_KOS_RETURN_LONG, f, nullptr, nullptr, params};
}

// What a twin does beyond its signature. Bit i of a mask stands for parameter i.
constexpr int32_t ZU_KOSBIND_SAMEFAIL = INT32_MIN;
struct zu_kosbindoptions {
    int32_t fail = 0;          // the int result of a refused call (address twins give null)
    int32_t faillater = ZU_KOSBIND_SAMEFAIL;  // the same when a parameter after the first is refused
    int32_t failfloat = 0;     // the float result of a refused call (a whole number)
    uint32_t byref = 0;        // T* parameters the script passes by reference
    uint32_t keep = 0;         // by-reference parameters only read, never written back
    uint32_t check = 0;        // further pointers refused when null (text buffers, by-reference handles)
    uint32_t open = 0;         // handles that may be null (passed on unchecked)
    uint32_t address = 0;      // const char* parameters read as an address, not as a text
    bool sourced = false;      // the last two parameters are the caller's source name and line
    int32_t result = -1;       // ZU_KOS_RETURN_LONG for a long twin; -1: from the return type
};

// The caller's source name and line that a sourced twin passes on: the
// running class's name + ".kos" and its current line (for a class compiled
// from several files, the file that line is in).
struct zu_kossourceplace {
    char file[ZU_KOS_TEXTSIZE + 8];
    int32_t line;
};
void zu_kos_getsourceplace(zu_kossourceplace* place);

// Argument readers of hand-written twins: argument i as an int, a float, the
// language's long or an address (0 when it cannot be read).
inline int32_t zu_kosargint(int32_t i)
{
    int32_t v = 0;
    zu_kos_getargumentint(i, &v);
    return v;
}
inline float zu_kosargfloat(int32_t i)
{
    float v = 0.0f;
    zu_kos_getargumentfloat(i, &v);
    return v;
}
inline int32_t zu_kosarglong(int32_t i)
{
    int32_t v = 0;
    zu_kos_getargumentlong(i, &v);
    return v;
}
inline void* zu_kosargvoid(int32_t i)
{
    void* v = nullptr;
    zu_kos_getargumentvoid(i, &v);
    return v;
}
template <class T>
T* zu_kosarg(int32_t i)
{
    return static_cast<T*>(zu_kosargvoid(i));
}

namespace zu_kosbinding {

template <class T>
constexpr bool ishandle = std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>;

constexpr bool bit(uint32_t mask, size_t i) { return i < 32 && ((mask >> i) & 1u) != 0; }

// A text argument: the copy the twin reads it into.
struct text {
    char buffer[ZU_KOS_TEXTSIZE];
};

template <class T>
T readvalue(int32_t i)
{
    if constexpr (std::is_floating_point_v<T>) {
        float v = 0.0f;
        zu_kos_getargumentfloat(i, &v);
        return static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        int32_t v = 0;
        zu_kos_getargumentint(i, &v);
        return static_cast<T>(v);
    } else {
        static_assert(std::is_pointer_v<T>, "a script argument is an int, a float or an address");
        void* v = nullptr;
        zu_kos_getargumentvoid(i, &v);
        return reinterpret_cast<T>(v);
    }
}

// Any pointer (object or function) as the address a script holds.
template <class T>
void* toaddress(T value)
{
    if constexpr (std::is_function_v<std::remove_pointer_t<T>>) return reinterpret_cast<void*>(value);
    else return const_cast<void*>(static_cast<const volatile void*>(value));
}

template <class T>
void writevalue(int32_t i, const T& value)
{
    if constexpr (std::is_floating_point_v<T>) zu_kos_setargumentfloat(i, static_cast<float>(value));
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) zu_kos_setargumentint(i, static_cast<int32_t>(value));
    else zu_kos_setargumentvoid(i, toaddress(value));
}

// How parameter I of type T is kept in the twin: a text, the value behind a
// by-reference pointer, or the value itself.
enum class form { value, text, byref };

template <class T, size_t I, zu_kosbindoptions O>
constexpr form formof()
{
    if (bit(O.byref, I)) return form::byref;
    if constexpr (std::is_same_v<T, const char*>)
        if (!bit(O.address, I)) return form::text;
    return form::value;
}

template <class T, size_t I, zu_kosbindoptions O>
using storage = std::conditional_t<formof<T, I, O>() == form::text, text,
                                   std::conditional_t<formof<T, I, O>() == form::byref,
                                                      std::remove_cv_t<std::remove_pointer_t<T>>, T>>;

template <class T, size_t I, zu_kosbindoptions O>
storage<T, I, O> read()
{
    if constexpr (formof<T, I, O>() == form::text) {
        text t;
        t.buffer[0] = 0;
        zu_kos_getargumentstring(int32_t(I), t.buffer);
        return t;
    } else if constexpr (formof<T, I, O>() == form::byref) {
        static_assert(std::is_pointer_v<T>, "a by-reference parameter is a pointer");
        return readvalue<storage<T, I, O>>(int32_t(I));
    } else {
        return readvalue<T>(int32_t(I));
    }
}

template <class T, size_t I, zu_kosbindoptions O>
bool present(const storage<T, I, O>& value)
{
    if constexpr (formof<T, I, O>() == form::value && std::is_pointer_v<T>) {
        const bool checked = (ishandle<T> && !bit(O.open, I)) || bit(O.check, I);
        return !checked || value != nullptr;
    } else if constexpr (formof<T, I, O>() == form::byref && std::is_pointer_v<storage<T, I, O>>) {
        // A by-reference pointer is checked only when asked (an empty list head may be null).
        return !bit(O.check, I) || value != nullptr;
    } else {
        return true;
    }
}

template <class T, size_t I, zu_kosbindoptions O>
T pass(storage<T, I, O>& value)
{
    if constexpr (formof<T, I, O>() == form::text) return value.buffer;
    else if constexpr (formof<T, I, O>() == form::byref) return &value;
    else return value;
}

template <class T, size_t I, zu_kosbindoptions O>
void writeback(const storage<T, I, O>& value)
{
    if constexpr (formof<T, I, O>() == form::byref)
        if (!bit(O.keep, I)) writevalue(int32_t(I), value);
}

// The script type of parameter I, one letter (see zu_tkosbinding).
template <class T, size_t I, zu_kosbindoptions O>
constexpr char letterof()
{
    if constexpr (formof<T, I, O>() == form::text) {
        return 's';
    } else {
        using V = std::conditional_t<formof<T, I, O>() == form::byref, std::remove_cv_t<std::remove_pointer_t<T>>, T>;
        if constexpr (std::is_floating_point_v<V>) return 'f';
        else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return 'i';
        else return 'a';
    }
}

template <size_t N>
struct letters {
    char text[N + 1];
};
// The letters of the parameters I of the tuple's types.
template <zu_kosbindoptions O, class Tuple, size_t... I>
constexpr letters<sizeof...(I)> spell(std::index_sequence<I...>)
{
    return {{letterof<std::remove_cv_t<std::tuple_element_t<I, Tuple>>, I, O>()..., 0}};
}

template <class R>
using twinresult = std::conditional_t<std::is_floating_point_v<R>, float,
                                      std::conditional_t<std::is_pointer_v<R>, void*, int32_t>>;

template <class R>
constexpr int32_t resultkind = std::is_floating_point_v<R> ? ZU_KOS_RETURN_FLOAT
                               : std::is_pointer_v<R>      ? ZU_KOS_RETURN_VOID
                                                           : ZU_KOS_RETURN_INT;

}  // namespace zu_kosbinding

template <const char* Source, int32_t Line, auto F, zu_kosbindoptions O = zu_kosbindoptions{}>
struct zu_kosbinder;

template <const char* Source, int32_t Line, class R, class... P, R (*F)(P...), zu_kosbindoptions O>
struct zu_kosbinder<Source, Line, F, O> {
    using result = zu_kosbinding::twinresult<R>;
    static constexpr int32_t kind = zu_kosbinding::resultkind<R>;
    static_assert(O.result < 0 || (O.result == ZU_KOS_RETURN_LONG && kind == ZU_KOS_RETURN_INT),
                  "only an int twin may be registered as a long one");

    static result twin()
    {
        if constexpr (O.sourced) {
            static_assert(sizeof...(P) >= 2, "a sourced function ends with a source name and a line");
            return call(std::make_index_sequence<sizeof...(P) - 2>{});
        } else {
            return call(std::index_sequence_for<P...>{});
        }
    }

    static constexpr zu_tkosbinding row(const char* name)
    {
        if constexpr (kind == ZU_KOS_RETURN_FLOAT) return {name, kind, nullptr, &twin, nullptr, params.text};
        else if constexpr (kind == ZU_KOS_RETURN_VOID) return {name, kind, nullptr, nullptr, &twin, params.text};
        else return {name, O.result < 0 ? kind : O.result, &twin, nullptr, nullptr, params.text};
    }

private:
    template <size_t I>
    using param = std::tuple_element_t<I, std::tuple<P...>>;

    // The arguments a script passes: a sourced function's last two are the twin's.
    static constexpr size_t kArguments = O.sourced ? sizeof...(P) - 2 : sizeof...(P);
    static constexpr zu_kosbinding::letters<kArguments> params =
        zu_kosbinding::spell<O, std::tuple<P...>>(std::make_index_sequence<kArguments>{});
    template <size_t I>
    using stored = zu_kosbinding::storage<std::remove_cv_t<param<I>>, I, O>;

    // The failure value when parameter index was refused.
    static result refused(size_t index)
    {
        if constexpr (kind == ZU_KOS_RETURN_INT)
            return result(index > 0 && O.faillater != ZU_KOSBIND_SAMEFAIL ? O.faillater : O.fail);
        else if constexpr (kind == ZU_KOS_RETURN_FLOAT) return static_cast<float>(O.failfloat);
        else return result{};
    }

    template <size_t... I>
    static result call(std::index_sequence<I...>)
    {
        using namespace zu_kosbinding;
        // Braced initialisation reads the arguments in order.
        std::tuple<stored<I>...> args{read<std::remove_cv_t<param<I>>, I, O>()...};
        const bool ok[] = {present<std::remove_cv_t<param<I>>, I, O>(std::get<I>(args))..., true};
        size_t bad = 0;
        while (bad < sizeof...(I) && ok[bad]) ++bad;
        if (bad < sizeof...(I)) {
            zu_kostools_error(Source, Line);
            return refused(bad);
        }
        result r{};
        if constexpr (O.sourced) {
            zu_kossourceplace place;
            zu_kos_getsourceplace(&place);
            r = invoke(pass<std::remove_cv_t<param<I>>, I, O>(std::get<I>(args))..., place.file, place.line);
        } else {
            r = invoke(pass<std::remove_cv_t<param<I>>, I, O>(std::get<I>(args))...);
        }
        (writeback<std::remove_cv_t<param<I>>, I, O>(std::get<I>(args)), ...);
        return r;
    }

    template <class... A>
    static result invoke(A&&... a)
    {
        if constexpr (std::is_void_v<R>) {
            F(std::forward<A>(a)...);
            return 0;
        } else if constexpr (std::is_pointer_v<R>) {
            return zu_kosbinding::toaddress(F(std::forward<A>(a)...));
        } else {
            return static_cast<result>(F(std::forward<A>(a)...));
        }
    }
};

// A row binding the plain function under its own name.
#define ZU_KOSBIND(source, function) zu_kosbinder<source, __LINE__, &function>::row(#function)
// The same for a function whose int result is the language's long.
#define ZU_KOSBINDLONG(source, function) \
    zu_kosbinder<source, __LINE__, &function, zu_kosbindoptions{.result = ZU_KOS_RETURN_LONG}>::row(#function)
// Under its own name, with options (designated initialisers of zu_kosbindoptions).
#define ZU_KOSBINDWITH(source, function, ...) \
    zu_kosbinder<source, __LINE__, &function, zu_kosbindoptions{__VA_ARGS__}>::row(#function)
// Under another name (a debug form bound under the plain name), with options.
#define ZU_KOSBINDAS(source, name, function, ...) \
    zu_kosbinder<source, __LINE__, &function, zu_kosbindoptions{__VA_ARGS__}>::row(name)
