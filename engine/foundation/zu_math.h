// The engine's math library.
//
// Angles are 32-bit integers with 8192 units per turn (2048 a quarter turn);
// sines, cosines, tangents and the inverse functions come from constant
// lookup tables instead of a floating-point library, so results are the same
// on every host. Everything is single precision (the build has
// -ffp-contract=off); float to int conversions go through zu_ftoi, and the
// "root" of lengths is the driver's approximate square root zu_driver_sqrt
// wherever the results depend on it.
//
// Records:
//   zu_tmatrix   3x3 rotation, nine floats in row order (cell = 3 row + col);
//                points are column vectors: x' = m0 x + m1 y + m2 z ...
//   zu_tquatern  position x, y, z and rotation quaternion x, y, z, w.
//   4x4 matrix   sixteen floats in row order, passed as float*; the upper-left
//                block is a zu_tmatrix-style rotation, cells 12..14 the position.
//   vector and transform objects: small heap records handled by pointer.
//
// Tables: generated once, before main, by the rules written beside each one
// (values rounded to six decimals, inverse tables truncated or rounded as
// noted); nothing in the engine reads them from a static initialiser.
//
// Renderer values: the screen projections read the 3D renderer's projection
// factor, projection centre and clip rectangle. The renderer sits above this
// layer, so it hands them over while it is installed (zu_eng3dimports.h);
// without it every value reads 0, as in the renderer's state before
// installation. The reset drops the registration.
//
// Operations given a null matrix or record do nothing (a getter returns 0);
// output records may be the same as inputs for the products.
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- records

struct zu_tmatrix {
    float m[9];
};

struct zu_tquatern {
    float posx, posy, posz;
    float angx, angy, angz, angw;
};

struct zu_tvector2 { float x, y; };
struct zu_tvector3 { float x, y, z; };
struct zu_tvector4 { float x, y, z, w; };
struct zu_tivector2 { int32_t x, y; };
struct zu_tivector3 { int32_t x, y, z; };
struct zu_tivector4 { int32_t x, y, z, w; };

// A position followed by a 3x3 matrix: twelve floats.
struct zu_ttransform {
    zu_tvector3 position;
    zu_tmatrix matrix;
};

// ---------------------------------------------------------------- tables

constexpr int32_t ZU_MATH_ANGLES = 8192;          // units per turn
constexpr int32_t ZU_MATH_ANGLEMASK = 8191;

extern const float (&zu_math_fsin)[8192];   // sin(2 pi i / 8192)
extern const float (&zu_math_fcos)[8192];   // cos(2 pi i / 8192)
extern const float (&zu_math_ftan)[4096];   // tan of angle i - 2048
extern const int32_t (&zu_math_arcsin)[4097];   // asin((i - 2048) / 2048), truncated
extern const int32_t (&zu_math_arccos)[4097];   // acos((i - 2048) / 2048), truncated
extern const int32_t (&zu_math_arctan1)[2049];  // atan(i / 2048), rounded
extern const int32_t (&zu_math_arctan2)[1025];  // atan(i / 64), truncated
extern const int32_t (&zu_math_arctan3)[257];   // atan(4 i), truncated
extern const float (&zu_math_sqrt0)[257];   // sqrt(i)
extern const float (&zu_math_sqrt1)[257];   // 16 sqrt(i)
extern const float (&zu_math_sqrt2)[257];   // 256 sqrt(i)
extern const float (&zu_math_sqrt3)[257];   // 4096 sqrt(i)

// ---------------------------------------------------------------- renderer view

// What the projections read of the 3D renderer.
struct zu_tmathview {
    float factor;              // projection factor
    float centrex, centrey;    // projection centre
    int32_t xmin, xmax, ymin, ymax;  // clip rectangle, inclusive edges
};
void zu_math_getview(zu_tmathview* view);
void zu_math_reset();

// ---------------------------------------------------------------- angles, scalars

float zu_math_getfsin(int32_t angle);
float zu_math_getfcos(int32_t angle);
float zu_math_getftan(int32_t angle);

int32_t zu_math_getarctan(float t);
int32_t zu_math_getarctan2(float y, float x);
int32_t zu_math_getarcsin(float s);
int32_t zu_math_getarccos(float c);

float zu_math_fastmodulo(float a, float b);
float zu_math_fastsqrt(float x);
int32_t zu_math_isqrt(int32_t n);
float zu_math_fabsolute(float x);
int32_t zu_math_iabsolute(int32_t n);
float zu_math_angtodeg(int32_t angle);
int32_t zu_math_degtoang(float degrees);
float zu_math_angtorad(int32_t angle);
int32_t zu_math_radtoang(float radians);
float zu_math_degtorad(float degrees);
float zu_math_radtodeg(float radians);
int32_t zu_math_convertanimationtofps(int32_t rate);
int32_t zu_math_convertfpstoanimation(int32_t fps);

void zu_math_prepinterpolang(int32_t* a, int32_t* b);
int32_t zu_math_fitpos(float px, float py, float pz, int32_t ax, int32_t ay, int32_t az, float d,
                       float* outx, float* outy, float* outz);
void zu_math_invertcamera2d(float camx, float camy, float camz, int32_t ax, int32_t ay, int32_t az,
                            float* x, float* y, float* z);
int32_t zu_math_convert2d(float* x, float* y, float* z);
int32_t zu_math_invertconvert2d(float* x, float* y, float* z);

// ---------------------------------------------------------------- 3x3 matrices

zu_tmatrix* zu_math_matrixnew();
void zu_math_matrixfree(zu_tmatrix* m);
zu_tmatrix* zu_math_matrixsetidentity(zu_tmatrix* m);
void zu_math_matrixsetscale(zu_tmatrix* m, float sx, float sy, float sz);
float zu_math_matrixgetcell(const zu_tmatrix* m, int32_t cell);
void zu_math_matrixsetcell(zu_tmatrix* m, int32_t cell, float v);
void zu_math_matrixcopy(const zu_tmatrix* src, zu_tmatrix* dst);
// out = b . a
void zu_math_matrixmul(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out);
// out = m . R(-angle) about one axis
void zu_math_matrixrotatex(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle);
void zu_math_matrixrotatey(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle);
void zu_math_matrixrotatez(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle);
void zu_math_matrixtranspos(zu_tmatrix* m);

// Angle arguments are always x, y, z whatever the order in the name.
zu_tmatrix* zu_math_angletomatrixxzy(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az);
zu_tmatrix* zu_math_angletomatrixyzx(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az);
zu_tmatrix* zu_math_angletomatrixzxy(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az);
void zu_math_matrixtoanglexzy(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az);
void zu_math_matrixtoangleyzx(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az);
void zu_math_matrixtoanglezxy(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az);

void zu_math_matrixinvert(zu_tmatrix* m);
void zu_math_matrixnormalize(zu_tmatrix* m);
const zu_tmatrix* zu_math_matrixinterpol(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out, float t);

void zu_math_matrixtransform3d(const zu_tmatrix* m, float x, float y, float z, float* ox, float* oy, float* oz);
void zu_math_matrixtransform2d(const zu_tmatrix* m, float x, float y, float z, float* sx, float* sy, float* depth,
                               float* w);
void zu_math_convert3dtoscreen2d(float camx, float camy, float camz, const zu_tmatrix* m, float* x, float* y,
                                 float* z);

// ---------------------------------------------------------------- quaternions

zu_tquatern* zu_math_quaternnew();
void zu_math_quaternfree(zu_tquatern* q);
void zu_math_quaterncopy(const zu_tquatern* src, zu_tquatern* dst);
void zu_math_quaternsetpos(zu_tquatern* q, float x, float y, float z);
void zu_math_quaterngetpos(const zu_tquatern* q, float* x, float* y, float* z);
void zu_math_quaternsetang(zu_tquatern* q, float x, float y, float z, float w);
void zu_math_quaterngetang(const zu_tquatern* q, float* x, float* y, float* z, float* w);
// out's rotation = a (x) b; out's position is kept.
const zu_tquatern* zu_math_quaternmul(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out);
void zu_math_quaterninvert(zu_tquatern* q);
void zu_math_quaterninterpol(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out, float t);
// Rotation slots x, y, z hold integer angles; a's and b's slots are rewritten.
void zu_math_quaterninterpolposang(zu_tquatern* a, zu_tquatern* b, zu_tquatern* out, float t);
void zu_math_quaternnormalize(zu_tquatern* q);
// Writes the transpose of the quaternion's rotation matrix (callers rely on it).
const zu_tquatern* zu_math_quaterntomatrix(const zu_tquatern* q, zu_tmatrix* m);
// Reads m as the (untransposed) rotation matrix.
void zu_math_matrixtoquatern(const zu_tmatrix* m, zu_tquatern* q);
zu_tquatern* zu_math_angletoquatern(zu_tquatern* q, int32_t ax, int32_t ay, int32_t az);
void zu_math_quaterntoangle(const zu_tquatern* q, int32_t* ax, int32_t* ay, int32_t* az);
void zu_math_vectortoquatern(zu_tquatern* q, float vx, float vy, float vz, int32_t angle);
void zu_math_quaterntovector(const zu_tquatern* q, float* vx, float* vy, float* vz, int32_t* angle);

// ---------------------------------------------------------------- 4x4 matrices

float* zu_math_matrix4new();
void zu_math_matrix4free(float* m);
float* zu_math_matrix4setidentity(float* m);
void zu_math_matrix4setscale(float* m, float sx, float sy, float sz);
float zu_math_matrix4getcell(const float* m, int32_t cell);
void zu_math_matrix4setcell(float* m, int32_t cell, float v);
void zu_math_matrix4copy(const float* src, float* dst);
void zu_math_setmatrix4pos(float* m, float x, float y, float z);
void zu_math_getmatrix4pos(const float* m, float* x, float* y, float* z);
// out = b . a
const float* zu_math_matrix4mul(const float* a, const float* b, float* out);
void zu_math_matrix4rotatex(const float* m, float* out, int32_t angle);
void zu_math_matrix4rotatey(const float* m, float* out, int32_t angle);
void zu_math_matrix4rotatez(const float* m, float* out, int32_t angle);
void zu_math_translatematrix4(const float* m, float* out, float tx, float ty, float tz);
float* zu_math_angletomatrix4xzy(float* m, int32_t ax, int32_t ay, int32_t az);
float* zu_math_angletomatrix4yzx(float* m, int32_t ax, int32_t ay, int32_t az);
float* zu_math_angletomatrix4zxy(float* m, int32_t ax, int32_t ay, int32_t az);
void zu_math_matrix4toanglexzy(const float* m, int32_t* ax, int32_t* ay, int32_t* az);
void zu_math_matrix4toangleyzx(const float* m, int32_t* ax, int32_t* ay, int32_t* az);
void zu_math_matrix4toanglezxy(const float* m, int32_t* ax, int32_t* ay, int32_t* az);
float* zu_math_matrix4transpos(float* m);
void zu_math_matrix4invert(float* m);
void zu_math_matrix4normalize(float* m);
void zu_math_matrix4interpol(const float* a, const float* b, float* out, float t);
void zu_math_matrix4transform3d(const float* m, float x, float y, float z, float* ox, float* oy, float* oz);
void zu_math_matrix4transform2d(const float* m, float x, float y, float z, float* sx, float* sy, float* depth,
                                float* w);
const zu_tquatern* zu_math_quaterntomatrix4(const zu_tquatern* q, float* m);
void zu_math_matrix4toquatern(const float* m, zu_tquatern* q);
void zu_math_matrix4tomatrix(const float* m4, float* x, float* y, float* z, zu_tmatrix* m3);
void zu_math_matrixtomatrix4(float x, float y, float z, const zu_tmatrix* m3, float* m4);

// ---------------------------------------------------------------- vector objects
//
// Copies go second into first (v = w); every operation does nothing on a null
// handle, and getters then return 0.

#define ZU_MATH_DECLAREVECTOR(NAME, TYPE, SCALAR)                          \
    TYPE* zu_math_##NAME##new();                                           \
    void zu_math_##NAME##free(TYPE* v);                                    \
    void zu_math_##NAME##copy(TYPE* v, const TYPE* w);                     \
    void zu_math_##NAME##normalize(TYPE* v);                               \
    SCALAR zu_math_##NAME##getsquaresize(const TYPE* v);                   \
    SCALAR zu_math_##NAME##getsize(const TYPE* v);                         \
    void zu_math_##NAME##add(TYPE* v, SCALAR a);                           \
    void zu_math_##NAME##sub(TYPE* v, SCALAR a);                           \
    void zu_math_##NAME##mul(TYPE* v, SCALAR a);                           \
    void zu_math_##NAME##div(TYPE* v, SCALAR a);                           \
    void zu_math_##NAME##addvector(TYPE* v, const TYPE* w);                \
    void zu_math_##NAME##subvector(TYPE* v, const TYPE* w);                \
    void zu_math_##NAME##mulvector(TYPE* v, const TYPE* w);                \
    void zu_math_##NAME##divvector(TYPE* v, const TYPE* w);                \
    SCALAR zu_math_##NAME##getx(const TYPE* v);                            \
    SCALAR zu_math_##NAME##gety(const TYPE* v);                            \
    void zu_math_##NAME##setx(TYPE* v, SCALAR a);                          \
    void zu_math_##NAME##sety(TYPE* v, SCALAR a);

ZU_MATH_DECLAREVECTOR(vector2, zu_tvector2, float)
ZU_MATH_DECLAREVECTOR(vector3, zu_tvector3, float)
ZU_MATH_DECLAREVECTOR(vector4, zu_tvector4, float)
ZU_MATH_DECLAREVECTOR(ivector2, zu_tivector2, int32_t)
ZU_MATH_DECLAREVECTOR(ivector3, zu_tivector3, int32_t)
ZU_MATH_DECLAREVECTOR(ivector4, zu_tivector4, int32_t)
#undef ZU_MATH_DECLAREVECTOR

float zu_math_vector3getz(const zu_tvector3* v);
void zu_math_vector3setz(zu_tvector3* v, float a);
float zu_math_vector4getz(const zu_tvector4* v);
void zu_math_vector4setz(zu_tvector4* v, float a);
float zu_math_vector4getw(const zu_tvector4* v);
void zu_math_vector4setw(zu_tvector4* v, float a);
int32_t zu_math_ivector3getz(const zu_tivector3* v);
void zu_math_ivector3setz(zu_tivector3* v, int32_t a);
int32_t zu_math_ivector4getz(const zu_tivector4* v);
void zu_math_ivector4setz(zu_tivector4* v, int32_t a);
int32_t zu_math_ivector4getw(const zu_tivector4* v);
void zu_math_ivector4setw(zu_tivector4* v, int32_t a);

void zu_math_vector2get(const zu_tvector2* v, float* x, float* y);
void zu_math_vector2set(zu_tvector2* v, float x, float y);
void zu_math_vector3get(const zu_tvector3* v, float* x, float* y, float* z);
void zu_math_vector3set(zu_tvector3* v, float x, float y, float z);
void zu_math_vector4get(const zu_tvector4* v, float* x, float* y, float* z, float* w);
void zu_math_vector4set(zu_tvector4* v, float x, float y, float z, float w);
void zu_math_ivector2get(const zu_tivector2* v, int32_t* x, int32_t* y);
void zu_math_ivector2set(zu_tivector2* v, int32_t x, int32_t y);
void zu_math_ivector3get(const zu_tivector3* v, int32_t* x, int32_t* y, int32_t* z);
void zu_math_ivector3set(zu_tivector3* v, int32_t x, int32_t y, int32_t z);
void zu_math_ivector4get(const zu_tivector4* v, int32_t* x, int32_t* y, int32_t* z, int32_t* w);
void zu_math_ivector4set(zu_tivector4* v, int32_t x, int32_t y, int32_t z, int32_t w);

zu_ttransform* zu_math_transformnew();
void zu_math_transformfree(zu_ttransform* t);
void zu_math_transformcopy(zu_ttransform* t, const zu_ttransform* u);
zu_tvector3* zu_math_transformgetvector3(zu_ttransform* t);
zu_tmatrix* zu_math_transformgetmatrix(zu_ttransform* t);
void zu_math_transformsetvector3(zu_ttransform* t, const zu_tvector3* v);
// Copies the transform's matrix OUT into m (t is left unchanged).
void zu_math_transformsetmatrix(const zu_ttransform* t, zu_tmatrix* m);

// ---------------------------------------------------------------- geometry
//
// Direction convention: pitch p and heading h describe the unit direction
// (sin h cos p, -sin p, -cos h cos p); heading 0 looks along -z, 2048 along +x.

int32_t zu_math_getargument(float x, float y);
void zu_math_vectortoangle(float x1, float y1, float z1, float x2, float y2, float z2, int32_t* pitch,
                           int32_t* heading);
int32_t zu_math_normaltoangle(float nx, float ny, float nz, int32_t* a, int32_t heading, int32_t* b);
void zu_math_getangletovector(int32_t pitch, int32_t heading, float* x, float* y, float* z);
void zu_math_getangdelta(float x1, float y1, float z1, float x2, float y2, float z2, int32_t* pitch,
                         int32_t* heading);

void zu_math_normalizevector(float* x, float* y, float* z);
void zu_math_rotatepoint3d(float x, float y, float z, int32_t ax, int32_t ay, int32_t az, float* ox, float* oy,
                           float* oz);
void zu_math_getcrossproduct(float* nx, float* ny, float* nz, float x0, float y0, float z0, float x1, float y1,
                             float z1, float x2, float y2, float z2);
float zu_math_getscalarproduct(float ax, float ay, float az, float bx, float by, float bz);

void zu_math_getsplinecoef(int32_t n, const float* y, float* b, float* c, float* d);
void zu_math_getspline(int32_t n, const int32_t* x, const float* y, int32_t count, float* out);
float zu_math_getgravity(float p, float v, int32_t* t, float g, int32_t step);
void zu_math_getrebound(float* vx, float* vy, float* vz, float nx, float ny, float nz);

void zu_math_facerefmap(float* u0, float* v0, float* u1, float* v1, float* u2, float* v2, float ex, float ey,
                        float ez, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                        float z2);

float zu_math_getdistpoint(float x1, float y1, float z1, float x2, float y2, float z2);
float zu_math_getdistpointline(float px, float py, float pz, float ax, float ay, float az, float bx, float by,
                               float bz);
float zu_math_getdistpointsegment(float px, float py, float pz, float ax, float ay, float az, float bx, float by,
                                  float bz);
float zu_math_getdistline(float ax1, float ay1, float az1, float bx1, float by1, float bz1, float ax2, float ay2,
                          float az2, float bx2, float by2, float bz2);
float zu_math_getdistsegment(float ax1, float ay1, float az1, float bx1, float by1, float bz1, float ax2,
                             float ay2, float az2, float bx2, float by2, float bz2);

void zu_math_projectpointtocamera3d(const zu_tmatrix* m, float* x, float* y, float* z, float camx, float camy,
                                    float camz);
void zu_math_projectpointtocamera2d(const zu_tmatrix* m, float* x, float* y, float* z, float camx, float camy,
                                    float camz);
float zu_math_projectpointtosegment(float* x, float* y, float* z, float ax, float ay, float az, float bx,
                                    float by, float bz);
float zu_math_projectlinetoplane(float* x, float* y, float* z, float lx, float ly, float lz, float qx, float qy,
                                 float qz, float nx, float ny, float nz);
void zu_math_projectpointtoplane(float* x, float* y, float* z, float qx, float qy, float qz, float nx, float ny,
                                 float nz);
void zu_math_projectlinetoline(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2, float ax1,
                               float ay1, float az1, float ax2, float ay2, float az2);
void zu_math_projectsegmenttosegment(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2, float ax1,
                                     float ay1, float az1, float ax2, float ay2, float az2);

// ---------------------------------------------------------------- classes

// A 3x3 matrix object; it is exactly one zu_tmatrix.
class zu_matrix3 {
public:
    zu_matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);
    ~zu_matrix3() {}
    zu_tmatrix* getmatrix() { return &matrix; }
    operator zu_tmatrix*() { return &matrix; }
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

private:
    zu_tmatrix matrix;
};

// Static facade for the framework and the game.
class zu_math {
public:
    static float getfcos(int32_t a) { return zu_math_getfcos(a); }
    static float getfsin(int32_t a) { return zu_math_getfsin(a); }
    static int32_t getarccos(float c) { return zu_math_getarccos(c); }
    static float fastmodulo(float a, float b) { return zu_math_fastmodulo(a, b); }
    static float fastsqrt(float x) { return zu_math_fastsqrt(x); }
    static float fabsolute(float x) { return zu_math_fabsolute(x); }
    static int32_t iabsolute(int32_t n) { return zu_math_iabsolute(n); }
    static float angtodeg(int32_t a) { return zu_math_angtodeg(a); }
    static int32_t degtoang(float d) { return zu_math_degtoang(d); }
    static zu_tmatrix* matrixnew() { return zu_math_matrixnew(); }
    static zu_tmatrix* matrixsetidentity(zu_tmatrix* m) { return zu_math_matrixsetidentity(m); }
    static void matrixfree(zu_tmatrix* m) { zu_math_matrixfree(m); }
    static float matrixgetcell(zu_tmatrix* m, int32_t cell) { return zu_math_matrixgetcell(m, cell); }
    static void matrixsetcell(zu_tmatrix* m, int32_t cell, float v) { zu_math_matrixsetcell(m, cell, v); }
    static void matrixcopy(zu_tmatrix* src, zu_tmatrix* dst) { zu_math_matrixcopy(src, dst); }
    static zu_tmatrix* angletomatrixyzx(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az)
    {
        return zu_math_angletomatrixyzx(m, ax, ay, az);
    }
    static const zu_tmatrix* matrixinterpol(zu_tmatrix* a, zu_tmatrix* b, zu_tmatrix* out, float t)
    {
        return zu_math_matrixinterpol(a, b, out, t);
    }
    static void matrixtransform3d(zu_tmatrix* m, float x, float y, float z, float* ox, float* oy, float* oz)
    {
        zu_math_matrixtransform3d(m, x, y, z, ox, oy, oz);
    }
    static zu_tquatern* quaternnew() { return zu_math_quaternnew(); }
    static void quaternfree(zu_tquatern* q) { zu_math_quaternfree(q); }
    static const zu_tquatern* quaterntomatrix(zu_tquatern* q, zu_tmatrix* m) { return zu_math_quaterntomatrix(q, m); }
    static zu_tquatern* angletoquatern(zu_tquatern* q, int32_t ax, int32_t ay, int32_t az)
    {
        return zu_math_angletoquatern(q, ax, ay, az);
    }
    static void rotatepoint3d(float x, float y, float z, int32_t ax, int32_t ay, int32_t az, float* ox, float* oy,
                              float* oz)
    {
        zu_math_rotatepoint3d(x, y, z, ax, ay, az, ox, oy, oz);
    }
};
