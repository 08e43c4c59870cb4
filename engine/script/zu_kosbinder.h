// Script bindings generated from the plain function's C++ signature.
//
// A script twin takes no parameters: it reads argument i of the script call
// (or plug-in parameter slot i) by index, calls the plain function and hands
// back its result. zu_kosbinder<Source, Line, &function>::twin is that twin:
//   - int-like parameters are read with zu_kos_getargumentint, float ones with
//     zu_kos_getargumentfloat, every pointer with zu_kos_getargumentvoid;
//   - a pointer to a class type is a handle: when one reads as null the twin
//     reports the script error with Source and Line (zu_kostools_error),
//     calls nothing and answers 0;
//   - the result kind follows the return type: float gives a float twin, a
//     pointer an address twin, anything else (void gives 0) an int twin. A
//     pointer therefore never travels through an int result.
// Each module registers its twins from one table of rows:
//
//   static constexpr char kSource[] = "zu_bitmap";
//   const zu_tkosbinding kBindings[] = {
//       ZU_KOSBIND(kSource, zu_bitmap_new),
//       zu_kosbindingrow("zu_bitmap_gettwin", &handwrittentwin),
//   };
//   zu_kos_registerbindings(klass, kBindings, std::size(kBindings));
#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zu_kos.h"
#include "zu_kostools.h"

// One row of a registration table: the name scripts call and the twin, of
// the kind that result says (ZU_KOS_RETURN_*).
struct zu_tkosbinding {
    const char* name;
    int32_t result;
    zu_tkosintfunction intfunction;
    zu_tkosfloatfunction floatfunction;
    zu_tkosvoidfunction voidfunction;
};

// Registers every row in the class (null: the native callback list).
void zu_kos_registerbindings(zu_tkos* klass, const zu_tkosbinding* table, size_t n);

// Rows for hand-written twins, by the twin's own type.
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosintfunction f)
{
    return {name, ZU_KOS_RETURN_INT, f, nullptr, nullptr};
}
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosfloatfunction f)
{
    return {name, ZU_KOS_RETURN_FLOAT, nullptr, f, nullptr};
}
constexpr zu_tkosbinding zu_kosbindingrow(const char* name, zu_tkosvoidfunction f)
{
    return {name, ZU_KOS_RETURN_VOID, nullptr, nullptr, f};
}
// A twin whose int result is the language's long.
constexpr zu_tkosbinding zu_kosbindinglongrow(const char* name, zu_tkoslongfunction f)
{
    return {name, ZU_KOS_RETURN_LONG, f, nullptr, nullptr};
}

namespace zu_kosbinding {

template <class T>
constexpr bool ishandle = std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
T read(int32_t i)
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

template <class T>
bool present(const T& value)
{
    if constexpr (ishandle<T>) return value != nullptr;
    else return true;
}

template <class R>
using twinresult = std::conditional_t<std::is_floating_point_v<R>, float,
                                      std::conditional_t<std::is_pointer_v<R>, void*, int32_t>>;

template <class R>
constexpr int32_t resultkind = std::is_floating_point_v<R> ? ZU_KOS_RETURN_FLOAT
                               : std::is_pointer_v<R>      ? ZU_KOS_RETURN_VOID
                                                           : ZU_KOS_RETURN_INT;

}  // namespace zu_kosbinding

template <const char* Source, int32_t Line, auto F>
struct zu_kosbinder;

template <const char* Source, int32_t Line, class R, class... A, R (*F)(A...)>
struct zu_kosbinder<Source, Line, F> {
    using result = zu_kosbinding::twinresult<R>;
    static constexpr int32_t kind = zu_kosbinding::resultkind<R>;

    static result twin() { return call(std::index_sequence_for<A...>{}); }

    static constexpr zu_tkosbinding row(const char* name, int32_t as = kind)
    {
        if constexpr (kind == ZU_KOS_RETURN_FLOAT) return {name, as, nullptr, &twin, nullptr};
        else if constexpr (kind == ZU_KOS_RETURN_VOID) return {name, as, nullptr, nullptr, &twin};
        else return {name, as, &twin, nullptr, nullptr};
    }

private:
    template <size_t... I>
    static result call(std::index_sequence<I...>)
    {
        // Braced initialisation reads the arguments in order.
        std::tuple<std::remove_cvref_t<A>...> args{zu_kosbinding::read<std::remove_cvref_t<A>>(int32_t(I))...};
        if (!(zu_kosbinding::present(std::get<I>(args)) && ...)) {
            zu_kostools_error(Source, Line);
            return result{};
        }
        if constexpr (std::is_void_v<R>) {
            F(std::get<I>(args)...);
            return 0;
        } else if constexpr (std::is_pointer_v<R>) {
            return const_cast<void*>(static_cast<const volatile void*>(F(std::get<I>(args)...)));
        } else {
            return static_cast<result>(F(std::get<I>(args)...));
        }
    }
};

// A row binding the plain function under its own name.
#define ZU_KOSBIND(source, function) zu_kosbinder<source, __LINE__, &function>::row(#function)
// The same for a function whose int result is the language's long.
#define ZU_KOSBINDLONG(source, function) zu_kosbinder<source, __LINE__, &function>::row(#function, ZU_KOS_RETURN_LONG)
