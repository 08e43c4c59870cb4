// Vector and transform objects.
#include "zu_math.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "zu_driver.h"
#include "zu_math_internal.h"
#include "zu_mem.h"
#include "zu_numeric.h"

using namespace zu_math_internal;

// ---------------------------------------------------------------- vector objects

namespace {

// Copies a vector into an array so that the templates below can loop over its components without
// knowing field names. V must consist of nothing but S fields, since the count comes from the
// sizes: 12 bytes of float give three.
template <class V, class S>
struct Comps {
    static constexpr int n = sizeof(V) / sizeof(S);
    S c[n];
    explicit Comps(const V* v) { std::memcpy(c, v, sizeof c); }
    // Changes made in c reach the vector only through this call, so an early return before it
    // leaves the vector as it was.
    void store(V* v) const { std::memcpy(v, c, sizeof c); }
};

// No constructor runs on the block, so V has to be a plain data type. Release it with vfree, which
// uses the matching allocator call.
template <class V>
V* vnew()
{
    return static_cast<V*>(zu_mem_clearallocdebug(sizeof(V), kMathSource, __LINE__));
}

template <class V>
void vfree(V* v)
{
    if (v) zu_mem_deallocdebug(v, kMathSource, __LINE__);
}

// The destination comes first here. Overlapping or identical records are fine, and a null on
// either side makes the call do nothing.
template <class V>
void vcopy(V* v, const V* w)
{
    if (v && w) std::memmove(v, w, sizeof(V));
}

// Does not test v, so callers must do that first. Integer sums wrap at 32 bits: a single component
// of 50000 squares to 2500000000 and comes out as -1794967296, so large integer vectors yield
// meaningless sizes.
template <class V, class S>
S sumsquares(const V* v)
{
    Comps<V, S> a(v);
    S s = 0;
    for (int i = 0; i < a.n; ++i) {
        if constexpr (std::is_same_v<S, float>) s += a.c[i] * a.c[i];
        else s = zu_wrapadd(s, zu_wrapmul(a.c[i], a.c[i]));
    }
    return s;
}

// A null vector counts as having size zero, as it does in vsize.
template <class V, class S>
S vsquaresize(const V* v)
{
    return v ? sumsquares<V, S>(v) : S(0);
}

template <class V, class S>
S vsize(const V* v)
{
    if (!v) return S(0);
    S s = sumsquares<V, S>(v);
    // 0 and 1 are their own square roots, so the driver call is skipped for them.
    if constexpr (std::is_same_v<S, float>) return (s == 0.0f || s == 1.0f) ? s : zu_driver_sqrt(s);
    else return zu_math_isqrt(s);
}

// Float vectors are scaled to unit length. Integer vectors are divided by their whole-number
// length, which loses nearly all detail: (5, 0) becomes (1, 0), but (3, 4) has length 5 and
// becomes (0, 0).
template <class V, class S>
void vnormalize(V* v)
{
    if (!v) return;
    S s = sumsquares<V, S>(v);
    Comps<V, S> a(v);
    if constexpr (std::is_same_v<S, float>) {
        // Returning early leaves a zero vector at zero instead of dividing by its length.
        if (s == 0.0f || s == 1.0f) return;
        float f = 1.0f / zu_driver_sqrt(s);
        for (float& c : a.c) c *= f;
    } else {
        int32_t n = zu_math_isqrt(s);
        // A zero root cannot be used as a divisor, so the components stay unchanged.
        if (n == 0) return;
        for (int32_t& c : a.c) c = zu_div(c, n);
    }
    a.store(v);
}

enum class Op { add, sub, mul, div };

// Handles one component for both vscalar and vvector. Integer arithmetic goes through the wrapping
// helpers because signed overflow is undefined in C++; float division by zero is left to the
// floating-point rules.
template <class S>
S apply(Op op, S x, S y)
{
    if constexpr (std::is_same_v<S, float>) {
        switch (op) {
        case Op::add: return x + y;
        case Op::sub: return x - y;
        case Op::mul: return x * y;
        case Op::div: return x / y;
        }
    } else {
        switch (op) {
        case Op::add: return zu_wrapadd(x, y);
        case Op::sub: return zu_wrapsub(x, y);
        case Op::mul: return zu_wrapmul(x, y);
        case Op::div: return y == 0 ? x : zu_div(x, y);  // a zero divisor skips the component
        }
    }
    // Reached only if op holds a value outside the enumeration; the component then passes through
    // unchanged.
    return x;
}

// Applies the same scalar to each component, so add and sub shift all of them by a.
template <class V, class S>
void vscalar(V* v, Op op, S a)
{
    if (!v) return;
    Comps<V, S> c(v);
    if constexpr (std::is_same_v<S, float>) {
        // Float division takes one reciprocal and multiplies by it, so the last bit can differ
        // from dividing each component, as vvector does.
        if (op == Op::div) {
            float f = 1.0f / a;
            for (float& x : c.c) x *= f;
            c.store(v);
            return;
        }
    } else {
        // Dividing an integer vector by zero leaves it whole, matching the rule in apply.
        if (op == Op::div && a == 0) return;
    }
    for (S& x : c.c) x = apply(op, x, a);
    c.store(v);
}

// Works component by component, so mul is neither a dot nor a cross product. For integers (10, 7)
// divided by (2, 0) gives (5, 7), as the zero divisor skips only its own component. Both operands
// are copied first, so v and w may be the same vector.
template <class V, class S>
void vvector(V* v, Op op, const V* w)
{
    if (!v || !w) return;
    Comps<V, S> a(v);
    Comps<V, S> b(w);
    for (int i = 0; i < a.n; ++i) a.c[i] = apply(op, a.c[i], b.c[i]);
    a.store(v);
}

}  // namespace

// Generates the public functions shared by the vector types. The names are pasted together, so a
// text search for zu_math_ivector3addvector will not find its definition here. Only x and y
// accessors are included, because the two-component types have no further fields.
#define ZU_MATH_DEFINEVECTOR(NAME, TYPE, SCALAR)                                                     \
    TYPE* zu_math_##NAME##new() { return vnew<TYPE>(); }                                             \
    void zu_math_##NAME##free(TYPE* v) { vfree(v); }                                                 \
    void zu_math_##NAME##copy(TYPE* v, const TYPE* w) { vcopy(v, w); }                               \
    void zu_math_##NAME##normalize(TYPE* v) { vnormalize<TYPE, SCALAR>(v); }                         \
    SCALAR zu_math_##NAME##getsquaresize(const TYPE* v) { return vsquaresize<TYPE, SCALAR>(v); }     \
    SCALAR zu_math_##NAME##getsize(const TYPE* v) { return vsize<TYPE, SCALAR>(v); }                 \
    void zu_math_##NAME##add(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::add, a); }            \
    void zu_math_##NAME##sub(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::sub, a); }            \
    void zu_math_##NAME##mul(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::mul, a); }            \
    void zu_math_##NAME##div(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::div, a); }            \
    void zu_math_##NAME##addvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::add, w); } \
    void zu_math_##NAME##subvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::sub, w); } \
    void zu_math_##NAME##mulvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::mul, w); } \
    void zu_math_##NAME##divvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::div, w); } \
    SCALAR zu_math_##NAME##getx(const TYPE* v) { return v ? v->x : SCALAR(0); }                      \
    SCALAR zu_math_##NAME##gety(const TYPE* v) { return v ? v->y : SCALAR(0); }                      \
    void zu_math_##NAME##setx(TYPE* v, SCALAR a)                                                     \
    {                                                                                                \
        if (v) v->x = a;                                                                             \
    }                                                                                                \
    void zu_math_##NAME##sety(TYPE* v, SCALAR a)                                                     \
    {                                                                                                \
        if (v) v->y = a;                                                                             \
    }

// SCALAR must be the field type of TYPE: it selects float or wrapping integer arithmetic and
// determines the component count.
ZU_MATH_DEFINEVECTOR(vector2, zu_tvector2, float)
ZU_MATH_DEFINEVECTOR(vector3, zu_tvector3, float)
ZU_MATH_DEFINEVECTOR(vector4, zu_tvector4, float)
ZU_MATH_DEFINEVECTOR(ivector2, zu_tivector2, int32_t)
ZU_MATH_DEFINEVECTOR(ivector3, zu_tivector3, int32_t)
ZU_MATH_DEFINEVECTOR(ivector4, zu_tivector4, int32_t)
#undef ZU_MATH_DEFINEVECTOR

float zu_math_vector3getz(const zu_tvector3* v) { return v ? v->z : 0.0f; }
// The z and w accessors are written out by hand for the types that have those fields. They follow
// the macro's rule: a null vector reads as 0 and ignores writes.
void zu_math_vector3setz(zu_tvector3* v, float a)
{
    if (v) v->z = a;
}
float zu_math_vector4getz(const zu_tvector4* v) { return v ? v->z : 0.0f; }
void zu_math_vector4setz(zu_tvector4* v, float a)
{
    if (v) v->z = a;
}
float zu_math_vector4getw(const zu_tvector4* v) { return v ? v->w : 0.0f; }
void zu_math_vector4setw(zu_tvector4* v, float a)
{
    if (v) v->w = a;
}
int32_t zu_math_ivector3getz(const zu_tivector3* v) { return v ? v->z : 0; }
void zu_math_ivector3setz(zu_tivector3* v, int32_t a)
{
    if (v) v->z = a;
}
int32_t zu_math_ivector4getz(const zu_tivector4* v) { return v ? v->z : 0; }
void zu_math_ivector4setz(zu_tivector4* v, int32_t a)
{
    if (v) v->z = a;
}
int32_t zu_math_ivector4getw(const zu_tivector4* v) { return v ? v->w : 0; }
void zu_math_ivector4setw(zu_tivector4* v, int32_t a)
{
    if (v) v->w = a;
}

// Unlike the single-component getters, which return 0 for null, the get functions leave the
// outputs unwritten when v is null. Callers that may pass null should initialize their variables
// first. The output pointers must be valid whenever v is.
void zu_math_vector2get(const zu_tvector2* v, float* x, float* y)
{
    if (v) *x = v->x, *y = v->y;
}
// The set functions replace the whole record with a brace-initialized one, so the arguments depend
// on the fields being declared in the order x, y, z, w.
void zu_math_vector2set(zu_tvector2* v, float x, float y)
{
    if (v) *v = zu_tvector2{x, y};
}
void zu_math_vector3get(const zu_tvector3* v, float* x, float* y, float* z)
{
    if (v) *x = v->x, *y = v->y, *z = v->z;
}
void zu_math_vector3set(zu_tvector3* v, float x, float y, float z)
{
    if (v) *v = zu_tvector3{x, y, z};
}
void zu_math_vector4get(const zu_tvector4* v, float* x, float* y, float* z, float* w)
{
    if (v) *x = v->x, *y = v->y, *z = v->z, *w = v->w;
}
void zu_math_vector4set(zu_tvector4* v, float x, float y, float z, float w)
{
    if (v) *v = zu_tvector4{x, y, z, w};
}
void zu_math_ivector2get(const zu_tivector2* v, int32_t* x, int32_t* y)
{
    if (v) *x = v->x, *y = v->y;
}
void zu_math_ivector2set(zu_tivector2* v, int32_t x, int32_t y)
{
    if (v) *v = zu_tivector2{x, y};
}
void zu_math_ivector3get(const zu_tivector3* v, int32_t* x, int32_t* y, int32_t* z)
{
    if (v) *x = v->x, *y = v->y, *z = v->z;
}
void zu_math_ivector3set(zu_tivector3* v, int32_t x, int32_t y, int32_t z)
{
    if (v) *v = zu_tivector3{x, y, z};
}
void zu_math_ivector4get(const zu_tivector4* v, int32_t* x, int32_t* y, int32_t* z, int32_t* w)
{
    if (v) *x = v->x, *y = v->y, *z = v->z, *w = v->w;
}
void zu_math_ivector4set(zu_tivector4* v, int32_t x, int32_t y, int32_t z, int32_t w)
{
    if (v) *v = zu_tivector4{x, y, z, w};
}

zu_ttransform* zu_math_transformnew() { return vnew<zu_ttransform>(); }
void zu_math_transformfree(zu_ttransform* t) { vfree(t); }
void zu_math_transformcopy(zu_ttransform* t, const zu_ttransform* u) { vcopy(t, u); }
// Returns a pointer into the transform, not a copy: writing through it changes t. It dies with t
// and must not be freed on its own. The matrix getter works the same way.
zu_tvector3* zu_math_transformgetvector3(zu_ttransform* t) { return t ? &t->position : nullptr; }
zu_tmatrix* zu_math_transformgetmatrix(zu_ttransform* t) { return t ? &t->matrix : nullptr; }

// Stores a copy of v, so later changes to v do not affect the transform.
void zu_math_transformsetvector3(zu_ttransform* t, const zu_tvector3* v)
{
    if (t && v) t->position = *v;
}

// Data flows out of the transform here: its matrix is copied into m, and t is const and stays
// unchanged.
void zu_math_transformsetmatrix(const zu_ttransform* t, zu_tmatrix* m)
{
    if (t && m) *m = t->matrix;
}

// The copies move whole records by size. These checks stop the build if a new field or padding
// changes a layout: the transform's three position floats leave nine for the matrix, and the
// quaternion has three for position and four for rotation.
static_assert(sizeof(zu_ttransform) == 12 * sizeof(float), "a transform is twelve floats");
static_assert(sizeof(zu_tquatern) == 7 * sizeof(float), "a quaternion record is seven floats");
