/*
 * Checks the matrix, vector and quaternion classes against hand-worked numbers and against each
 * other, so that their shared conventions stay fixed. Most tests fill a table of named cases, run
 * one operation per row and compare the result through ExpectNear or ExpectMatrixNear, which put
 * the case name in the failure message. The conventions pinned here are row-major storage,
 * column-vector points with the translation in elements 3, 7 and 11, and counter-clockwise
 * positive angles. A change to one of them shows up in several tests at once, because quaternions,
 * Euler angles and axis rotations are compared through the same matrices.
 */
#include "Lib3D/MathConstants.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Quat.h"
#include "Lib3D/Vector2d.h"
#include "Lib3D/Vector3d.h"
#include "app/AppLog.h"
#include "game/MemoryFile.h"
#include "game/Random.h"
#include "support/LogCapture.h"
#include "tools/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr float kTol = 1e-5f;

// A tolerance of 0 demands equal components. Callers pass 0 where two routes must give the same
// floats, and a small value where trigonometry or rounding comes in.
void ExpectNear(const Vector3d& got, const Vector3d& want, float tol, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

void ExpectMatrixNear(const Matrix& got, const Matrix& want, float tol, const std::string& what)
{
    // The index runs along rows, so a failure at element i lies in row i / 4, column i % 4;
    // element 7, for example, is the y translation.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], tol) << what << " element " << i;
}

// Takes the values row by row, as a matrix is written on paper. Exactly sixteen are needed: the
// loop stores whatever it is given and does not check the count.
Matrix FromRows(std::initializer_list<float> values)
{
    Matrix m;
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

Vector3d Apply(const Matrix& m, const Vector3d& p)
{
    // TransformVector overwrites its argument, so the point is copied into an array first and p
    // stays as it was. The translation is included, unlike in RotateVector.
    float v[3] = {p.x, p.y, p.z};
    m.TransformVector(v);
    return Vector3d(v[0], v[1], v[2]);
}

// A general affine matrix: rotation, non-uniform scale and translation.
Matrix SomeAffine()
{
    Matrix m;
    // The order matters. RotXYZ sets the whole matrix, so it has to come first; Scale then
    // multiplies on the right, so a point is scaled before it is rotated; SetTranslation writes
    // its three elements last, so neither of the others alters them.
    m.RotXYZ(0.3f, -0.7f, 1.1f);
    m.Scale(2.f, 0.5f, 3.f);
    m.SetTranslation(10.f, -20.f, 5.f);
    return m;
}

// --- Matrix construction ---

struct PointCase
{
    const char* name;
    // Receives a matrix with leftover contents and must set it up completely, since the loop below
    // checks the bottom row as well as the moved point.
    std::function<void(Matrix&)> build;
    Vector3d in;
    Vector3d out;
};

TEST(MatrixTest, BuiltMatricesMoveColumnVectorPoints)
{
    // The inputs are chosen so that a wrong direction or order changes the answer. In the x-then-y
    // case (0,1,0) goes to (0,0,1) and then to (1,0,0); rotating about y first would end at
    // (0,0,1). The LookAt cases fix a view space that looks down -z: from an eye at (0,0,10) the
    // origin lands at (0,0,-10).
    const PointCase cases[] = {
        {"DefRotateX turns y into z", [](Matrix& m) { m.DefRotateX(kHalfPi); }, {0, 1, 0}, {0, 0, 1}},
        {"DefRotateY turns z into x", [](Matrix& m) { m.DefRotateY(kHalfPi); }, {0, 0, 1}, {1, 0, 0}},
        {"DefRotateZ turns x into y", [](Matrix& m) { m.DefRotateZ(kHalfPi); }, {1, 0, 0}, {0, 1, 0}},
        {"DefRotateX_XPose turns the other way",
         [](Matrix& m) { m.DefRotateX_XPose(kHalfPi); },
         {0, 1, 0},
         {0, 0, -1}},
        {"DefRotateY_XPose turns the other way",
         [](Matrix& m) { m.DefRotateY_XPose(kHalfPi); },
         {0, 0, 1},
         {-1, 0, 0}},
        {"DefRot about z",
         [](Matrix& m)
         {
             Vector3d z(0, 0, 1);
             m.DefRot(z, kHalfPi);
         },
         {1, 0, 0},
         {0, 1, 0}},
        {"DefRot about the diagonal cycles the axes",
         [](Matrix& m)
         {
             // A third of a turn about (1,1,1) carries x to y, y to z and z to x, so the expected
             // result is exact and a reversed angle would give z instead.
             Vector3d d = Vector3d(1, 1, 1).Normalized();
             m.DefRot(d, 2.f * kPi / 3.f);
         },
         {1, 0, 0},
         {0, 1, 0}},
        {"RotXYZ rotates about x first, then y",
         [](Matrix& m) { m.RotXYZ(kHalfPi, kHalfPi, 0); },
         {0, 1, 0},
         {1, 0, 0}},
        {"RotXYZ rotates about z last",
         [](Matrix& m) { m.RotXYZ(kHalfPi, 0, kHalfPi); },
         {1, 0, 0},
         {0, 1, 0}},
        {"DefTranslate", [](Matrix& m) { m.DefTranslate(1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"DefScale", [](Matrix& m) { m.DefScale(2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
        {"SetQuaternion of a quarter turn about z",
         [](Matrix& m) { m.SetQuaternion(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)); },
         {1, 0, 0},
         {0, 1, 0}},
        {"Init makes the axes columns",
         [](Matrix& m)
         {
             // The three arrays become columns 0, 1 and 2, so (1,2,3) maps to 1*(0,1,0) +
             // 2*(-1,0,0) + 3*(0,0,1) = (-2,1,3). Storing them as rows would give (2,-1,3).
             float x[3] = {0, 1, 0}, y[3] = {-1, 0, 0}, z[3] = {0, 0, 1};
             m.Init(x, y, z);
         },
         {1, 2, 3},
         {-2, 1, 3}},
        {"LookAt puts the target straight ahead",
         [](Matrix& m) { m.LookAt(0, 0, 10, 0, 0, 0, 0, 1, 0); },
         {0, 0, 0},
         {0, 0, -10}},
        {"LookAt with z up: +y is to the right seen from +x",
         [](Matrix& m) { m.LookAt(10, 0, 0, 0, 0, 0, 0, 0, 1); },
         {0, 5, 0},
         {5, 0, -10}},
        {"LoadFromODE scales the position to cm",
         [](Matrix& m)
         {
             // The rotation comes as three rows of four floats whose fourth entry must be skipped;
             // the 99s would spoil the result if they were read. Point (1,0,0) picks the first
             // column (1,4,7), and the position times 100 adds (10,20,30), giving (11,24,37).
             const float rot[12] = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99};
             const float pos[3] = {0.1f, 0.2f, 0.3f};
             m.LoadFromODE(rot, pos);
         },
         {1, 0, 0},
         {11, 24, 37}},
    };
    for (const PointCase& c : cases)
    {
        Matrix m;
        m.Zero();
        m.m[12] = m.m[13] = m.m[14] = 42.f; // every builder overwrites the bottom row
        c.build(m);
        ExpectNear(Apply(m, c.in), c.out, 1e-4f, c.name);
        // Apply returns only x, y and z, so the bottom row needs its own checks: a builder that
        // left it alone would still hold 42 in element 12.
        EXPECT_EQ(m.m[12], 0.f) << c.name;
        EXPECT_EQ(m.m[15], 1.f) << c.name;
    }
}

// Compares whole matrices rather than moved points, because the depth and divisor rows of a
// projection would not show in a transformed x, y, z.
struct ProjectionCase
{
    const char* name;
    std::function<void(Matrix&)> build;
    Matrix want;
};

TEST(MatrixTest, ProjectionsHaveTheirElements)
{
    const float t50 = 2.1445069f; // 1 / tan(25 degrees)
    // SetOrtho takes the vertical pair before the horizontal one: (0, 320, 0, 480) gives 2/480 in
    // x and -2/320 in y. Its depth factor is -1/(far-near), so with 1 and 5 a z of -1 maps to 0.25
    // - 1.25 = -1 and a z of -5 maps to 0. In the light perspective 90 degrees gives a cotangent
    // of 1, so x is 3/2 and y is 3.
    const ProjectionCase cases[] = {
        {"perspective", [](Matrix& m) { m.SetPerspective(50, 1.5f, 32, 2000); },
         FromRows({t50 / 1.5f, 0, 0, 0, 0, t50, 0, 0, 0, 0, 2032.f / -1968.f, 2.f * 2000 * 32 / -1968.f, 0, 0,
                   -1, 0})},
        {"screen ortho", [](Matrix& m) { m.SetOrtho(0, 320, 0, 480, 0, 1); },
         FromRows({2.f / 480, 0, 0, -1, 0, -2.f / 320, 0, 1, 0, 0, -1, -1, 0, 0, 0, 1})},
        {"ortho scales depth by 1", [](Matrix& m) { m.SetOrtho(10, -10, -20, 20, 1, 5); },
         FromRows({0.05f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.25f, -1.25f, 0, 0, 0, 1})},
        {"light perspective", [](Matrix& m) { m.SetLightPerspective(90, 2, 3, 0.5f); },
         FromRows({1.5f, 0, -0.5f, 0, 0, 3, -0.5f, 0, 0, 0, -1, 0, 0, 0, 0, 0})},
        {"light ortho", [](Matrix& m) { m.SetLightOrtho(2, 4, 8, 0.5f); },
         FromRows({2, 0, 0, 0.5f, 0, 4, 0, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0})},
    };
    for (const ProjectionCase& c : cases)
    {
        Matrix m;
        // Starting from identity leaves a 1 in element 15, which the perspective and both light
        // projections have to clear, as their expected matrices end in 0.
        m.LoadIdentity();
        c.build(m);
        ExpectMatrixNear(m, c.want, 1e-5f, c.name);
    }
}

// Screen y grows downwards while clip y grows upwards, hence the flipped sign: y = 0 gives 1 and y
// = 320 gives -2 + 1 = -1. In x, 480 gives 2 - 1 = 1.
TEST(MatrixTest, ScreenOrthoMapsTheCornersOfTheScreen)
{
    Matrix m;
    m.SetOrtho(0, 320, 0, 480, 0, 1);
    float topLeft[4] = {0, 0, 0, 1}, bottomRight[4] = {480, 320, 0, 1};
    m.TransformVector4(topLeft);
    m.TransformVector4(bottomRight);
    EXPECT_FLOAT_EQ(topLeft[0], -1.f);
    EXPECT_FLOAT_EQ(topLeft[1], 1.f);
    EXPECT_FLOAT_EQ(bottomRight[0], 1.f);
    EXPECT_FLOAT_EQ(bottomRight[1], -1.f);
}

TEST(MatrixTest, SetTranslationTouchesOnlyTheTranslation)
{
    Matrix m = SomeAffine();
    const Matrix before = m;
    m.SetTranslation(1, 2, 3);
    for (int i = 0; i < 16; ++i)
    {
        if (i == 3 || i == 7 || i == 11)
            continue;
        // Compared exactly, since the other thirteen elements must be left alone and not
        // recomputed.
        EXPECT_EQ(m.m[i], before.m[i]) << i;
    }
    EXPECT_EQ(m.m[3], 1.f);
    EXPECT_EQ(m.m[7], 2.f);
    EXPECT_EQ(m.m[11], 3.f);
}

// --- combination ---

TEST(MatrixTest, MultAppliesTheArgumentFirstAndPreMultLast)
{
    Matrix t, r;
    t.DefTranslate(1, 0, 0);
    r.DefRotateZ(kHalfPi);

    Matrix post = t;
    post.Mult(&r); // t x r: rotate, then translate
    // The quarter turn takes (1,0,0) to (0,1,0), then the translation adds 1 to x, giving (1,1,0).
    ExpectNear(Apply(post, {1, 0, 0}), {1, 1, 0}, kTol, "Mult");

    Matrix pre = t;
    pre.PreMult(&r); // r x t: translate, then rotate
    // The translation moves (1,0,0) to (2,0,0) first, and the quarter turn then swings it to
    // (0,2,0).
    ExpectNear(Apply(pre, {1, 0, 0}), {0, 2, 0}, kTol, "PreMult");

    Matrix set;
    set.SetMult(&t, &r);
    ExpectMatrixNear(set, post, 0.f, "SetMult");
    set.SetMult(&set, &set); // aliasing is safe
    // The reference square is built from two separate matrices, so a SetMult that overwrote its
    // inputs while still reading them would differ from it.
    Matrix squared = post;
    squared.Mult(&post);
    ExpectMatrixNear(set, squared, kTol, "SetMult with itself");
}

TEST(MatrixTest, EditingShortcutsPostMultiply)
{
    // The base holds rotation, uneven scale and translation, so multiplying on the wrong side
    // gives a different matrix; an identity base would hide the mistake.
    const Matrix base = SomeAffine();
    struct Case
    {
        const char* name;
        std::function<void(Matrix&)> edit;
        std::function<void(Matrix&)> def;
    };
    const Case cases[] = {
        {"Translate", [](Matrix& m) { m.Translate(1, 2, 3); }, [](Matrix& m) { m.DefTranslate(1, 2, 3); }},
        {"Scale", [](Matrix& m) { m.Scale(2, 3, 4); }, [](Matrix& m) { m.DefScale(2, 3, 4); }},
        {"RotateX", [](Matrix& m) { m.RotateX(0.4f); }, [](Matrix& m) { m.DefRotateX(0.4f); }},
        {"RotateY", [](Matrix& m) { m.RotateY(0.4f); }, [](Matrix& m) { m.DefRotateY(0.4f); }},
        {"RotateZ", [](Matrix& m) { m.RotateZ(0.4f); }, [](Matrix& m) { m.DefRotateZ(0.4f); }},
        {"RotateX_XPosed", [](Matrix& m) { m.RotateX_XPosed(0.4f); },
         [](Matrix& m) { m.DefRotateX_XPose(0.4f); }},
    };
    for (const Case& c : cases)
    {
        Matrix edited = base;
        c.edit(edited);
        // The reference is base x def, with the matching Def builder supplying the right-hand
        // factor. This ties each in-place edit to its builder: changing the sign or order in one
        // means changing the other.
        Matrix def, want = base;
        c.def(def);
        want.Mult(&def);
        ExpectMatrixNear(edited, want, kTol, c.name);
    }
}

TEST(MatrixTest, InverseUndoesTheMatrix)
{
    Matrix t;
    t.DefTranslate(1, 2, 3);
    Matrix want;
    want.DefTranslate(-1, -2, -3);
    ExpectMatrixNear(t.Inverse(), want, kTol, "translation");

    Matrix m = SomeAffine();
    Matrix inv = m.Inverse();
    Matrix product = m;
    product.Mult(&inv);
    Matrix identity;
    identity.LoadIdentity();
    ExpectMatrixNear(product, identity, 1e-5f, "M x inverse");

    // Normals need the inverse transpose to stay perpendicular to their surface under uneven
    // scale. Zero tolerance requires InverseXPose to give the same floats as Inverse followed by
    // Transpose.
    ExpectMatrixNear(m.InverseXPose(), inv.Transpose(), 0.f, "normal matrix");
}

TEST(MatrixTest, DetIJIsTheMinorWithoutRowAndColumn)
{
    Matrix s;
    s.DefScale(2, 3, 4);
    EXPECT_FLOAT_EQ(s.DetIJ(3, 3), 24.f);
    EXPECT_FLOAT_EQ(s.DetIJ(0, 0), 12.f);
    // Removing row 0 and column 1 leaves a first row of zeros, so the determinant vanishes.
    EXPECT_FLOAT_EQ(s.DetIJ(0, 1), 0.f);
    const Matrix m = FromRows({1, 2, 3, 4, 0, 1, 4, 5, 5, 6, 0, 7, 8, 9, 10, 1});
    EXPECT_FLOAT_EQ(m.DetIJ(3, 3), 1.f); // rows (1 2 3) (0 1 4) (5 6 0)
    // The value is 0 - 50 + 4 * (45 - 48) = -62, the plain minor. DetIJ does not apply the
    // alternating cofactor sign, which would make this 62, so a caller that needs cofactors must
    // add it.
    EXPECT_FLOAT_EQ(m.DetIJ(0, 3), 0 * (6 * 10 - 0 * 9) - 1 * (5 * 10 - 0 * 8) + 4 * (5 * 9 - 6 * 8));
}

TEST(MatrixTest, PartialEditsKeepTheRest)
{
    const Matrix src = SomeAffine();
    Matrix m;
    m.DefTranslate(7, 8, 9);
    // Only the upper-left 3x3 block is replaced; the translation 7, 8, 9 and the bottom row have
    // to survive this call and the ones that follow.
    m.LoadScaled_33(&src, 2.f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(m.at(r, c), 2.f * src.at(r, c));
    EXPECT_EQ(m.m[3], 7.f);
    EXPECT_EQ(m.m[15], 1.f);

    m.Load_33(&src);
    EXPECT_EQ(m.m[5], src.m[5]);
    // Scales the 3x3 block without touching the translation, so element 11 is still 9 and not 27.
    m.UniformScale(3.f);
    EXPECT_FLOAT_EQ(m.m[5], 3.f * src.m[5]);
    EXPECT_EQ(m.m[11], 9.f);

    Matrix blend;
    // SetWeighted overwrites the target and AddWeighted accumulates into it, so the Set call must
    // come first. The weights 0.25 + 0.75 sum to 1 and give the source back.
    blend.SetWeighted(&src, 0.25f);
    blend.AddWeighted(&src, 0.75f);
    ExpectMatrixNear(blend, src, 1e-5f, "weighted blend");

    Matrix rows = src;
    // Clears the bottom row and keeps the translation. Make2x4 goes one row further and clears the
    // third row too, leaving the first two as they were.
    rows.Make3x4();
    EXPECT_EQ(rows.m[15], 0.f);
    EXPECT_EQ(rows.m[11], src.m[11]);
    rows.Make2x4();
    EXPECT_EQ(rows.m[8], 0.f);
    EXPECT_EQ(rows.m[7], src.m[7]);
}

TEST(MatrixTest, VectorFormsAgree)
{
    const Matrix m = SomeAffine();
    float p[3] = {1, 2, 3};
    m.TransformVector(p);
    // A w of 1 makes the four-component form add the translation, so it must agree with
    // TransformVector; the direction further down uses w = 0 to drop it.
    float p4[4] = {1, 2, 3, 1}, out4[4];
    m.TransformVector4(out4, p4);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(p[i], out4[i]);
    EXPECT_FLOAT_EQ(out4[3], 1.f);

    // Rotation forms ignore the translation.
    float d[4] = {1, 2, 3, 0};
    m.TransformVector4(d);
    Vector3d in(1, 2, 3), out;
    m.RotateVector(&in, &out);
    ExpectNear(out, {d[0], d[1], d[2]}, kTol, "RotateVector(in, out)");
    // The one-argument form overwrites its vector, so this must follow the two-argument call that
    // still needs the original input.
    m.RotateVector(&in);
    ExpectNear(in, out, 0.f, "RotateVector(v)");
    float f[3] = {1, 2, 3}, fo[3];
    m.RotateVector(f, fo);
    m.RotateVector(f);
    ExpectNear({fo[0], fo[1], fo[2]}, out, 0.f, "RotateVector(float*, float*)");
    ExpectNear({f[0], f[1], f[2]}, out, 0.f, "RotateVector(float*)");
}

// --- quaternions and Euler angles ---

TEST(MatrixTest, QuaternionSurvivesTheMatrix)
{
    // Each case has w >= 0, the sign that comes back. The last two have a small w, cos 1.25 =
    // 0.315 and cos 1.5 = 0.071, where recovering x, y and z by dividing by w would be least
    // accurate.
    const Quat cases[] = {
        Quat(0, 0, 0, 1),
        Quat(Vector3d(1, 0, 0), 0.5f),
        Quat(Vector3d(0, 1, 0), -2.f),
        Quat(Vector3d(1, -2, 3), 2.5f),
        Quat(Vector3d(-0.2f, 0.3f, -1), 3.f),
    };
    for (const Quat& q : cases)
    {
        Matrix m;
        m.SetQuaternion(q.x, q.y, q.z, q.w);
        Quat back;
        m.GetQuaternion(back);
        EXPECT_NEAR(back.x, q.x, 1e-5f);
        EXPECT_NEAR(back.y, q.y, 1e-5f);
        EXPECT_NEAR(back.z, q.z, 1e-5f);
        EXPECT_NEAR(back.w, q.w, 1e-5f);
    }
    // The same rotation with w < 0 comes back as the equivalent -q.
    const Quat neg(-0.5f, -0.5f, -0.5f, -0.5f);
    Matrix m;
    m.SetQuaternion(neg.x, neg.y, neg.z, neg.w);
    Quat back;
    m.GetQuaternion(back);
    EXPECT_NEAR(back.x, 0.5f, 1e-5f);
    EXPECT_NEAR(back.w, 0.5f, 1e-5f);
}

// Ties together three ways of turning a vector: the quaternion's matrix, the axis-angle matrix and
// Quat::rotate. A flipped sign or transposed matrix in only one of them breaks an agreement here.
TEST(MatrixTest, QuaternionMatrixMatchesAxisRotation)
{
    Vector3d axis = Vector3d(1, 2, -1).Normalized();
    const Quat q(axis, 1.2f);
    Matrix fromQ, fromAxis;
    fromQ.SetQuaternion(q.x, q.y, q.z, q.w);
    fromAxis.DefRot(axis, 1.2f);
    ExpectMatrixNear(fromQ, fromAxis, 1e-5f, "SetQuaternion vs DefRot");

    Vector3d v(3, -1, 2), rotated;
    fromAxis.RotateVector(&v, &rotated);
    ExpectNear(q.rotate(v), rotated, 1e-4f, "Quat::rotate vs matrix");
}

// The returned angles may legitimately differ from those put in, so both sets are stored: a
// rotating order lists them in reverse, and a locked pose has no unique answer.
struct EulerCase
{
    const char* name;
    int order;
    float a, b, c; // the angles put in
    // Composes the matrix from elementary rotations with the first angle applied first, which puts
    // it rightmost in the product.
    Matrix (*build)(float, float, float);
    float wa, wb, wc; // the angles expected back
};

Matrix StaticXYZ(float a, float b, float c) // Rz(c) Ry(b) Rx(a)
{
    Matrix m;
    m.RotXYZ(a, b, c);
    return m;
}

Matrix StaticXYX(float a, float b, float c) // Rx(c) Ry(b) Rx(a)
{
    Matrix m, ry, rx;
    m.DefRotateX(c);
    ry.DefRotateY(b);
    rx.DefRotateX(a);
    m.Mult(&ry);
    m.Mult(&rx);
    return m;
}

Matrix StaticXZY(float a, float b, float c) // Ry(c) Rz(b) Rx(a)
{
    Matrix m, rz, rx;
    m.DefRotateY(c);
    rz.DefRotateZ(b);
    rx.DefRotateX(a);
    m.Mult(&rz);
    m.Mult(&rx);
    return m;
}

TEST(MatrixTest, EulerAnglesComeBackForEachOrderKind)
{
    // Order codes: bit 0 rotating frame, bit 1 repetition, bit 2 odd parity,
    // bits 3-4 the first axis.
    const EulerCase cases[] = {
        {"static XYZ", 0, 0.3f, -0.4f, 1.2f, StaticXYZ, 0.3f, -0.4f, 1.2f},
        {"rotating ZYX swaps first and last", 1, 0.3f, -0.4f, 1.2f, StaticXYZ, 1.2f, -0.4f, 0.3f},
        {"static XYX (repeated axis)", 2, 0.5f, 0.7f, -0.9f, StaticXYX, 0.5f, 0.7f, -0.9f},
        {"static XZY (odd parity)", 4, 0.2f, 0.6f, -1.1f, StaticXZY, 0.2f, 0.6f, -1.1f},
        {"static XYZ locked at b = pi/2", 0, 0.f, kHalfPi, 0.8f, StaticXYZ, -0.8f, kHalfPi, 0.f},
    };
    // In the locked case b = pi/2 makes the first and last axes coincide, so only a - c is
    // determined. Here 0 - 0.8 = -0.8, and the extraction sets c to 0 and puts the whole turn into
    // a.
    for (const EulerCase& c : cases)
    {
        const Matrix m = c.build(c.a, c.b, c.c);
        // The value 9 matches no expected angle, so an output that was never written fails.
        float a = 9, b = 9, cc = 9;
        m.GetEulerAngles(a, b, cc, c.order);
        EXPECT_NEAR(a, c.wa, 1e-3f) << c.name;
        EXPECT_NEAR(b, c.wb, 1e-3f) << c.name;
        EXPECT_NEAR(cc, c.wc, 1e-3f) << c.name;
    }
}

// --- Vector3d ---

TEST(Vector3dTest, NormalizeGuardsNearZeroVectors)
{
    struct Case
    {
        Vector3d in;
        Vector3d out;
    };
    // Very short vectors are not brought to unit length: 1e-6 comes out as 1e-12, its square, and
    // zero stays zero without a division. A length of 2e-5 is already normalized in the usual way.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {1e-12f, 0, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2e-5f, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        Vector3d v = c.in;
        v.Normalize();
        // The x tolerance scales with the expected value, because a flat 1e-6 could not tell 1e-12
        // from 0.
        EXPECT_NEAR(v.x, c.out.x, 1e-15f + 1e-6f * std::fabs(c.out.x));
        EXPECT_NEAR(v.y, c.out.y, 1e-6f);
        EXPECT_NEAR(v.z, c.out.z, 1e-6f);
    }
    EXPECT_GT(Vector3d(1e-6f, 0, 0).Normalized().x, 0.999f); // no guard there
}

TEST(Vector3dTest, SmallOperations)
{
    // L1Norm returns the largest absolute component, not the sum: (-3,2,1) gives 3 where a sum
    // would give 6.
    EXPECT_EQ(Vector3d(-3, 2, 1).L1Norm(), 3.f);
    EXPECT_EQ(Vector3d(1, -7, 5).L1Norm(), 7.f);
    // The y values of 100 must not count: 1*3 + 2*4 = 11.
    EXPECT_EQ(Vector3d::DotXZ({1, 100, 2}, {3, 100, 4}), 11.f);
    EXPECT_FLOAT_EQ(Vector3d::DistanceBetween({1, 2, 3}, {4, 6, 3}), 5.f);
    Vector3d c;
    c.CrossProduct({1, 0, 0}, {0, 1, 0});
    ExpectNear(c, {0, 0, 1}, 0.f, "x cross y");
    c.CrossProduct(c, {1, 0, 0}); // the result may be an argument
    ExpectNear(c, {0, 1, 0}, 0.f, "z cross x");
    ExpectNear(Vector3d(Vector2d(4, 5)), {4, 5, 0}, 0.f, "from Vector2d");
}

TEST(Vector3dTest, InitFromRotIsTheRotatedYAxis)
{
    struct Case
    {
        float x, y, z;
        Vector3d want;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 1, 0}},
        {0, 0, kHalfPi, {-1, 0, 0}},
        {kHalfPi, 0, 0, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        Vector3d v;
        v.InitFromRot(c.x, c.y, c.z);
        ExpectNear(v, c.want, 1e-6f, "InitFromRot");
    }
}

TEST(Vector3dTest, PointLineDistanceIsSignedInTheXYPlane)
{
    const Vector3d a(0, 0, 0), b(10, 0, 0);
    // The 2D cross product divided by the length is (10*3 - 0*5) / 10 = 3, positive to the left of
    // a towards b. The z of 99 plays no part.
    EXPECT_FLOAT_EQ(Vector3d::PointLineDistance(a, b, {5, 3, 99}), 3.f);
    EXPECT_FLOAT_EQ(Vector3d::PointLineDistance(a, b, {5, -3, 0}), -3.f);
    // The divisor is the 3D length of b - a.
    EXPECT_FLOAT_EQ(Vector3d::PointLineDistance({0, 0, 0}, {3, 0, 4}, {0, 5, 0}), 3.f * 5.f / 5.f);
}

TEST(Vector3dTest, DivisionByZeroLogsAFailedCheck)
{
    testsupport::LogCapture log;
    const Vector3d half = Vector3d(2, -4, 6) / 2.f;
    ExpectNear(half, {1, -2, 3}, 0.f, "divide by 2");
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 0);

    const Vector3d inf = Vector3d(1, -2, 3) / 0.f;
    // One failed check is logged for the whole division, not one per component, and the division
    // still goes ahead, so the result carries signed infinities.
    EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 1);
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
    EXPECT_TRUE(std::isinf(inf.z));
}

TEST(Vector3dTest, LoadReadsThreeLittleEndianFloats)
{
    tools::ByteWriter w;
    w.F32(1.5f);
    w.F32(-2.25f);
    w.F32(1e6f);
    // A fourth float follows the vector, so the position of 12 afterwards shows that Load consumed
    // just its three.
    w.F32(7.f);
    MemoryFile file(w.Data());
    Vector3d v;
    v.Load(&file);
    ExpectNear(v, {1.5f, -2.25f, 1e6f}, 0.f, "loaded");
    EXPECT_EQ(file.ftell(), 12u);
    EXPECT_FALSE(file.HasShortRead());

    tools::ByteWriter shortData;
    shortData.F32(3.f);
    shortData.F32(4.f);
    MemoryFile truncated(shortData.Data());
    // v still holds 1e6 in z from the first load, so the expected 0 shows that a component missing
    // from the data is overwritten, not left stale.
    v.Load(&truncated);
    ExpectNear(v, {3, 4, 0}, 0.f, "truncated");
    EXPECT_TRUE(truncated.HasShortRead());
}

TEST(Vector3dTest, SetRandDrawsEachComponentFromTheGeneralStream)
{
    setRand(1234);
    // Seeds the other stream differently. SetRand must draw from the one seeded by setRand, which
    // is seeded again below so that the same draws can be replayed.
    setRandInGame(99);
    Vector3d v;
    v.SetRand(-5.f, 5.f);
    setRand(1234);
    // Separate declarators are evaluated from left to right, which fixes the draw order as x, y,
    // z. Passing the three calls as function arguments would leave the order open.
    const float x = getRand(-5.f, 5.f), y = getRand(-5.f, 5.f), z = getRand(-5.f, 5.f);
    ExpectNear(v, {x, y, z}, 0.f, "three draws");
    EXPECT_FALSE(v.x == v.y && v.y == v.z);
    for (float c : {v.x, v.y, v.z})
    {
        EXPECT_GE(c, -5.f);
        EXPECT_LE(c, 5.f);
    }
}

// --- Vector2d ---

TEST(Vector2dTest, SegIntersect)
{
    struct Case
    {
        const char* name;
        Vector2d p1, p2, q1, q2;
        bool hit;
        Vector2d at;
    };
    // Segments are closed, so touching at an end counts as a hit. Parallel ones never do, even
    // when they lie on one line and overlap. In the last two cases the infinite lines meet at
    // (5,5), but that point lies outside one of the segments.
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"touching at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, {10, 0}},
        {"T-junction at the middle of q", {5, 5}, {5, 0}, {0, 0}, {10, 0}, true, {5, 0}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
        {"collinear", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, {}},
        {"lines cross beyond p", {0, 0}, {1, 1}, {0, 10}, {10, 0}, false, {}},
        {"lines cross beyond q", {0, 0}, {10, 10}, {0, 10}, {1, 9}, false, {}},
    };
    for (const Case& c : cases)
    {
        // The marker values show that a miss leaves the output point unchanged.
        Vector2d out(-77, -77);
        EXPECT_EQ(Vector2d::SegIntersect(c.p1, c.p2, c.q1, c.q2, out), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_NEAR(out.x, c.at.x, 1e-4f) << c.name;
            EXPECT_NEAR(out.y, c.at.y, 1e-4f) << c.name;
        }
        else
        {
            EXPECT_EQ(out, Vector2d(-77, -77)) << c.name;
        }
    }
}

TEST(Vector2dTest, AnglesRotationAndSmallOperations)
{
    EXPECT_FLOAT_EQ(Vector2d::Cross({1, 0}, {0, 1}), 1.f);
    EXPECT_NEAR(Vector2d::AngleBetween({1, 0}, {0, 1}), kHalfPi, 1e-6f);
    // The angle is signed, from the first vector to the second, so swapping the arguments negates
    // it. Opposite vectors give +pi.
    EXPECT_NEAR(Vector2d::AngleBetween({0, 1}, {1, 0}), -kHalfPi, 1e-6f);
    EXPECT_NEAR(Vector2d::AngleBetween({1, 0}, {-1, 0}), kPi, 1e-6f);

    Vector2d v(1, 0);
    // Works in place, so the translation below starts from (0,1) and ends at (2,4).
    Vector2d::RotateAsPoint(v, kHalfPi);
    EXPECT_NEAR(v.x, 0.f, 1e-6f);
    EXPECT_NEAR(v.y, 1.f, 1e-6f);
    Vector2d::Translate(v, Vector2d(2, 3));
    EXPECT_NEAR(v.x, 2.f, 1e-6f);
    EXPECT_NEAR(v.y, 4.f, 1e-6f);

    Vector2d a(3, 4), b(-1, 2);
    a.Swap(b);
    EXPECT_EQ(a, Vector2d(-1, 2));
    EXPECT_EQ(b, Vector2d(3, 4));
    b.Normalize();
    // After the swap b is (3,4) with length 5, hence 3/5.
    EXPECT_FLOAT_EQ(b.x, 0.6f);
    Vector2d tiny(2e-6f, 0);
    tiny.Normalize();
    // Short 2D vectors follow the same rule as 3D ones: 2e-6 times its own length is 4e-12.
    EXPECT_NEAR(tiny.x, 4e-12f, 1e-15f);
}

// --- Quat ---

TEST(QuatTest, HamiltonProductAndConjugate)
{
    // The constructor takes x, y, z, w with the scalar last, so each unit has its 1 in the
    // matching slot.
    const Quat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    struct Case
    {
        const char* name;
        Quat got;
        Quat want;
    };
    // The product does not commute, so i j and j i pin both signs. A vector operand acts as a
    // quaternion with w = 0, which is why (1,0,0) times j gives k.
    const Case cases[] = {
        {"i j = k", i * j, k},
        {"j i = -k", j * i, Quat(0, 0, -1, 0)},
        {"j k = i", j * k, i},
        {"i i = -1", i * i, Quat(0, 0, 0, -1)},
        {"conjugate", ~Quat(1, 2, 3, 4), Quat(-1, -2, -3, 4)},
        {"quat times vector", Quat(0, 0, 0, 2) * Vector3d(1, 2, 3), Quat(2, 4, 6, 0)},
        {"vector times quat", Vector3d(1, 0, 0) * j, k},
        {"division", Quat(2, 4, 6, 8) / 2.f, Quat(1, 2, 3, 4)},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.got.x, c.want.x) << c.name;
        EXPECT_FLOAT_EQ(c.got.y, c.want.y) << c.name;
        EXPECT_FLOAT_EQ(c.got.z, c.want.z) << c.name;
        EXPECT_FLOAT_EQ(c.got.w, c.want.w) << c.name;
    }
    EXPECT_FLOAT_EQ(Quat(1, 2, 2, 4).Module(), 5.f);
    // A default quaternion is all zeros rather than the identity rotation, which would need w = 1.
    const Quat zero;
    EXPECT_EQ(zero.x + zero.y + zero.z + zero.w, 0.f);
}

TEST(QuatTest, AxisAngleRotatesCounterClockwise)
{
    const Quat q(Vector3d(0, 0, 5), kHalfPi); // the axis need not be unit length
    // The constructor divides out the axis length of 5; otherwise the module would not be 1.
    EXPECT_NEAR(q.Module(), 1.f, 1e-6f);
    ExpectNear(q.rotate(Vector3d(1, 0, 0)), {0, 1, 0}, 1e-6f, "rotate vector");
    // Rotating a quaternion with w = 0 acts like rotating its vector part: x turns into y and w
    // stays 0.
    const Quat p = q.rotate(Quat(1, 0, 0, 0));
    EXPECT_NEAR(p.y, 1.f, 1e-6f);
    EXPECT_NEAR(p.w, 0.f, 1e-6f);
}

} // namespace
