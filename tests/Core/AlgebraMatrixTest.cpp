/*
 * Checks the PIII_ALGEBRA routine table against double-precision reference products, including
 * calls where the output is one of the inputs, and checks the inverses it computes. It also checks
 * the MATRIX builders under the row-vector convention, where a point times the matrix gives the
 * transformed point and row 3 carries the translation. A last test checks the terms
 * ComputeViewVolumeTerms derives.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/Geometry/ViewVolume.h"

namespace {

using GEOMETRY::MATRIX;
using GEOMETRY::V3;

// Dereferences PIII_ALGEBRA::pTable without a check, so it must point at a table before any test
// here runs.
const PIII_ALGEBRA& Algebra() { return *PIII_ALGEBRA::pTable; }

// Compares all 16 elements; a tolerance of 0 demands exact equality.
void ExpectMatrixNear(const MATRIX& actual, const MATRIX& expected, float tolerance,
                      const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance)
                << what << " at [" << r << "][" << c << "]";
}

// The first three columns may differ by 1e-6, but the fourth column must equal w exactly.
void ExpectRowNear(const MATRIX& m, int row, const V3& xyz, float w, const std::string& what)
{
    EXPECT_NEAR(m[row][0], xyz.x, 1e-6f) << what << " row " << row;
    EXPECT_NEAR(m[row][1], xyz.y, 1e-6f) << what << " row " << row;
    EXPECT_NEAR(m[row][2], xyz.z, 1e-6f) << what << " row " << row;
    EXPECT_EQ(m[row][3], w) << what << " row " << row;
}

// Two non-symmetric, non-commuting matrices with translations and a full fourth column, so that
// every slot's handling of row 3 and column 3 shows.
const MATRIX A(1, 2, 3, 4, 5, 6, 7, 8, 2, 0, 1, 3, -1, 4, 2, 1);
const MATRIX B(0.5f, -1, 2, 0.25f, 3, 1, -2, 1, 1, 1, 4, -1, 7, -3, 5, 2);

// Reference products in double precision.
MATRIX Reference(const MATRIX& a, const MATRIX& b, int size, const MATRIX& rest)
{
    MATRIX o = rest;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            double sum = 0;
            for (int k = 0; k < size; ++k)
                sum += double(a[r][k]) * b[k][c];
            o[r][c] = float(sum);
        }
    return o;
}
MATRIX Full(const MATRIX& a, const MATRIX& b) { return Reference(a, b, 4, MATRIX()); }
// Passing a as rest keeps a's row 3 and column 3 around the 3 by 3 product.
MATRIX Upper3x3(const MATRIX& a, const MATRIX& b) { return Reference(a, b, 3, a); }
// Takes the full product but puts back a's fourth column, so o[0][3] stays A[0][3] = 4.
MATRIX Affine(const MATRIX& a, const MATRIX& b)
{
    MATRIX o = Full(a, b);
    for (int r = 0; r < 4; ++r)
        o[r][3] = a[r][3];
    return o;
}

struct ProductCase {
    const char* name;
    // A pointer to one routine slot in the table, so the same checks run on each slot.
    PIII_ALGEBRA::PRODUCT PIII_ALGEBRA::*slot;
    MATRIX (*expected)(const MATRIX&, const MATRIX&);
};

TEST(AlgebraTable, ProductsMatchTheReferenceWhateverTheOutputAliases)
{
    const ProductCase cases[] = {
        {"Multiply", &PIII_ALGEBRA::Multiply, Full},
        {"Multiply3x3", &PIII_ALGEBRA::Multiply3x3, Upper3x3},
        {"MultiplyAffine", &PIII_ALGEBRA::MultiplyAffine, Affine},
    };
    for (const ProductCase& c : cases) {
        const auto routine = Algebra().*c.slot;
        MATRIX o;
        routine(A, B, o);
        ExpectMatrixNear(o, c.expected(A, B), 1e-4f, std::string(c.name) + " separate");

        // Each routine must give the reference result even when its output is the first input, the
        // second input, or both inputs at once; a is reset before each call because the previous
        // call wrote into it.
        MATRIX a = A, b = B;
        routine(a, b, a);
        ExpectMatrixNear(a, c.expected(A, B), 1e-4f, std::string(c.name) + " into a");
        a = A;
        routine(a, b, b);
        ExpectMatrixNear(b, c.expected(A, B), 1e-4f, std::string(c.name) + " into b");
        a = A;
        routine(a, a, a);
        ExpectMatrixNear(a, c.expected(A, A), 1e-4f, std::string(c.name) + " a x a into a");
    }
}

// Uses std::function so an expected result can be a plain reference function or a lambda that
// swaps or restricts the operands.
struct InPlaceCase {
    const char* name;
    PIII_ALGEBRA::PRODUCT_IN_PLACE PIII_ALGEBRA::*slot;
    std::function<MATRIX(const MATRIX&, const MATRIX&)> expected;
};

TEST(AlgebraTable, InPlaceProductsMatchTheReferenceAlsoWithOneOperand)
{
    const InPlaceCase cases[] = {
        {"MultiplyInPlace", &PIII_ALGEBRA::MultiplyInPlace, Full},
        {"PreMultiplyInPlace", &PIII_ALGEBRA::PreMultiplyInPlace,
         [](const MATRIX& a, const MATRIX& b) { return Full(b, a); }},
        {"Multiply3x3InPlace", &PIII_ALGEBRA::Multiply3x3InPlace, Upper3x3},
        {"PreMultiply3x3InPlace", &PIII_ALGEBRA::PreMultiply3x3InPlace,
         [](const MATRIX& a, const MATRIX& b) { return Reference(b, a, 3, a); }},
    };
    for (const InPlaceCase& c : cases) {
        const auto routine = Algebra().*c.slot;
        MATRIX a = A;
        // The routine replaces its first operand: the Multiply forms give a times B, and the
        // PreMultiply forms give B times a.
        routine(a, B);
        ExpectMatrixNear(a, c.expected(A, B), 1e-4f, c.name);
        a = A;
        routine(a, a);
        ExpectMatrixNear(a, c.expected(A, A), 1e-4f, std::string(c.name) + " with itself");
    }
    // The two orders really differ for these operands.
    EXPECT_NE(Full(A, B)[0][0], Full(B, A)[0][0]);
}

TEST(AlgebraTable, IdentityLeavesTheOtherOperand)
{
    MATRIX o;
    // Exact equality is demanded because every product with the identity adds only zero terms.
    Algebra().Multiply(A, MATRIX::Identity, o);
    ExpectMatrixNear(o, A, 0.0f, "A x I");
    Algebra().Multiply(MATRIX::Identity, B, o);
    ExpectMatrixNear(o, B, 0.0f, "I x B");
}

TEST(AlgebraTable, ProductOperatorLeavesItsOperandsAlone)
{
    const MATRIX a = A;
    const MATRIX product = a * B;
    ExpectMatrixNear(product, Full(A, B), 1e-4f, "A * B");
    ExpectMatrixNear(a, A, 0.0f, "A after the product");
}

MATRIX Perspective()
{
    // A left-handed projection: not affine, its fourth column is (0, 0, 1, 0).
    return MATRIX(1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.1001f, 0);
}

// Rotations, a non-uniform scale and a translation chained in row-vector order: affine and
// invertible, but not orthogonal, so its inverse is not just a transpose.
MATRIX Placement()
{
    MATRIX m, step;
    m.RotationX(0.3f);
    m = m * step.RotationY(-1.1f) * step.Scale(V3(2, 0.5f, 3)) * step.Translation(V3(5, -2, 9));
    return m;
}

TEST(AlgebraTable, InverseTimesMatrixIsTheIdentity)
{
    const std::pair<const char*, MATRIX> cases[] = {
        {"general", A},
        {"placement", Placement()},
        {"perspective", Perspective()},
    };
    for (const auto& [name, m] : cases) {
        MATRIX inverse;
        // Invert must leave its source unchanged, and the in-place and aliased forms must match
        // the separate result exactly.
        MATRIX source = m;
        Algebra().Invert(source, inverse);
        ExpectMatrixNear(source, m, 0.0f, std::string(name) + " source of Invert");
        ExpectMatrixNear(m * inverse, MATRIX::Identity, 1e-5f, std::string(name) + " M x inv(M)");
        ExpectMatrixNear(inverse * m, MATRIX::Identity, 1e-5f, std::string(name) + " inv(M) x M");

        MATRIX inPlace = m;
        Algebra().InvertInPlace(inPlace);
        ExpectMatrixNear(inPlace, inverse, 0.0f, std::string(name) + " InvertInPlace");
        MATRIX aliased = m;
        Algebra().Invert(aliased, aliased);
        ExpectMatrixNear(aliased, inverse, 0.0f, std::string(name) + " Invert into itself");
    }
}

TEST(AlgebraTable, SingularMatrixGivesNonFiniteElementsWithoutAnError)
{
    MATRIX m = A;
    // Row 2 becomes twice row 0, w included, so the determinant is zero.
    m.SetRow(2, m.GetRow(0) * 2.0f, m[0][3] * 2.0f);  // two dependent rows
    Algebra().InvertInPlace(m);
    bool allFinite = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            allFinite = allFinite && std::isfinite(m[r][c]);
    // At least one element must be infinite or NaN, since the routine signals singularity no other
    // way.
    EXPECT_FALSE(allFinite);
}

TEST(MatrixBuilders, RotationsFollowRowVectors)
{
    // Under row vectors a quarter turn about x takes y to z, about y takes z to x, and about z
    // takes x to y; row 3 must stay (0, 0, 0, 1).
    const float quarter = float(M_PI / 2);
    const struct {
        const char* name;
        MATRIX matrix;
        V3 from, to;
    } cases[] = {
        {"RotationX", MATRIX().RotationX(quarter), V3(0, 1, 0), V3(0, 0, 1)},
        {"RotationY", MATRIX().RotationY(quarter), V3(0, 0, 1), V3(1, 0, 0)},
        {"RotationZ", MATRIX().RotationZ(quarter), V3(1, 0, 0), V3(0, 1, 0)},
    };
    for (const auto& c : cases) {
        const V3 p = c.matrix.TransformPoint(c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-6f) << c.name;
        EXPECT_NEAR(p.y, c.to.y, 1e-6f) << c.name;
        EXPECT_NEAR(p.z, c.to.z, 1e-6f) << c.name;
        ExpectRowNear(c.matrix, 3, V3(0, 0, 0), 1.0f, c.name);
    }
}

TEST(MatrixBuilders, FromQuaternionFollowsTheFormulaWithoutNormalising)
{
    const float q[4] = {1, 2, 3, 4};
    MATRIX m;
    m.FromQuaternion(q);
    // The components are x, y, z, w in that order: element [0][0] is 1 - 2(2·2 + 3·3) = -25, and
    // [0][1] uses 1·2 - 3·4. The quaternion has length sqrt(30), so the result is not a rotation.
    ExpectMatrixNear(m, MATRIX(1 - 2 * (4 + 9), 2 * (2 - 12), 2 * (3 + 8), 0,
                               2 * (2 + 12), 1 - 2 * (1 + 9), 2 * (6 - 4), 0,
                               2 * (3 - 8), 2 * (6 + 4), 1 - 2 * (1 + 4), 0,
                               0, 0, 0, 1),
                     0.0f, "FromQuaternion(1, 2, 3, 4)");
}

TEST(MatrixBuilders, ScaleAndTranslationPlaceAPoint)
{
    MATRIX scale, translation;
    scale.Scale(V3(2, 3, 4));
    translation.Translation(V3(10, 20, 30));
    // With row vectors the scale applies first: (1, 1, 1) becomes (2, 3, 4), then the translation
    // adds (10, 20, 30). TransformVector ignores the translation row.
    const V3 p = (scale * translation).TransformPoint(V3(1, 1, 1));
    EXPECT_EQ(p, V3(12, 23, 34));
    EXPECT_EQ(translation.TransformVector(V3(1, 1, 1)), V3(1, 1, 1));
}

TEST(MatrixBuilders, ComposePRSWithUnitScaleIsTheRotationPlusPosition)
{
    // (1, 2, 3, 4) divided by sqrt(30), a unit quaternion; the default SCALE_RECORD acts as unit
    // scale here.
    const float r[4] = {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f};
    GEOMETRY::SCALE_RECORD unit;
    MATRIX composed, expected;
    composed.ComposePRS(unit, r, V3(4, 5, 6));
    expected.FromQuaternion(r);
    expected.SetRow(3, V3(4, 5, 6), 1.0f);
    ExpectMatrixNear(composed, expected, 1e-6f, "unit scale");
}

TEST(MatrixBuilders, ComposePRSScalesAlongTheTurnedAxes)
{
    // Scale axes turned a quarter about z: a scale of 2 along the turned x axis stretches y.
    const float h = float(std::sqrt(0.5));
    GEOMETRY::SCALE_RECORD scale;
    scale.s = V3(2, 1, 1);
    // (0, 0, h, h) is a quarter turn about z, so the scale axes' x lies along y, and the expected
    // stretch of 2 is along y before the rotation r, a quarter turn about x.
    const float axes[4] = {0, 0, h, h};
    std::copy(axes, axes + 4, scale.a);
    const float r[4] = {h, 0, 0, h};

    MATRIX composed, rotation, stretch, expected;
    composed.ComposePRS(scale, r, V3(1, 2, 3));
    expected = stretch.Scale(V3(1, 2, 1)) * rotation.FromQuaternion(r);
    expected.SetRow(3, V3(1, 2, 3), 1.0f);
    ExpectMatrixNear(composed, expected, 1e-6f, "turned scale axes");
}

// Row 1 is the normalised direction, row 2 the up axis, row 0 row 1 cross row 2, and row 3 the
// position; for instance (0, 0, 1) cross (0, 1, 0) gives (-1, 0, 0). A zero up takes y, and a zero
// direction gives the identity rows.
TEST(MatrixBuilders, FromDirectionUpRows)
{
    const struct {
        const char* name;
        V3 d, u;
        V3 row0, row1, row2;
    } cases[] = {
        {"forward along z", V3(0, 0, 2), V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(0, 1, 0)},
        // Direction parallel to up: x, the axis least along d, stands in for up.
        {"along up", V3(0, 3, 0), V3(0, 1, 0), V3(0, 0, -1), V3(0, 1, 0), V3(1, 0, 0)},
        {"against up", V3(0, -1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, -1, 0), V3(1, 0, 0)},
        {"zero up", V3(1, 0, 0), V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0)},
        {"zero direction", V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        MATRIX m;
        m.FromDirectionUp(c.d, c.u, V3(7, 8, 9));
        ExpectRowNear(m, 0, c.row0, 0.0f, c.name);
        ExpectRowNear(m, 1, c.row1, 0.0f, c.name);
        ExpectRowNear(m, 2, c.row2, 0.0f, c.name);
        ExpectRowNear(m, 3, V3(7, 8, 9), 1.0f, c.name);
    }
}

TEST(ViewVolume, DerivedTerms)
{
    GEOMETRY::VIEW_VOLUME volume;
    volume.NearHalfWidth = 0.5f;
    volume.NearHalfHeight = 0.25f;
    volume.NearDistance = 2.0f;
    volume.FarDistance = 100.0f;
    ComputeViewVolumeTerms(volume);
    // Ratio is far over near: 100 / 2 = 50.
    EXPECT_FLOAT_EQ(volume.Ratio, 50.0f);
    EXPECT_FLOAT_EQ(volume.K1, -100.0f);
    EXPECT_FLOAT_EQ(volume.K2, -50.0f);
    // Pins the layout at 19 floats with no padding or extra members.
    static_assert(sizeof(GEOMETRY::VIEW_VOLUME) == 19 * sizeof(float));
}

} // namespace
