#include "Core/Geometry/Matrix.h"

#include <cmath>

#include "Core/Geometry/PIIIAlgebra.h"

namespace GEOMETRY {

MATRIX MATRIX::operator*(const MATRIX& b) const
{
    MATRIX product = *this;
    PIII_ALGEBRA::pTable->MultiplyInPlace(product, b);
    return product;
}

V3 MATRIX::TransformPoint(const V3& p) const
{
    return V3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
              p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
              p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
}

V3 MATRIX::TransformVector(const V3& v) const
{
    return V3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
              v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
              v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}

V3 MATRIX::TransformProjected(const V3& p) const
{
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    const V3 r = TransformPoint(p);
    return V3(r.x / w, r.y / w, r.z / w);
}

MATRIX& MATRIX::SetIdentity()
{
    *this = Identity;
    return *this;
}

MATRIX& MATRIX::FromQuaternion(const float q[4])
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    *this = MATRIX(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0,
                   2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0,
                   2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0,
                   0, 0, 0, 1);
    return *this;
}

// Identity with the rotation by (c, s) in the plane of axes i and j: row i gets c at i and s at j,
// row j gets -s at i and c at j.
MATRIX& MATRIX::PlaneRotation(int i, int j, float c, float s)
{
    SetIdentity();
    m[i][i] = c;
    m[i][j] = s;
    m[j][i] = -s;
    m[j][j] = c;
    return *this;
}

MATRIX& MATRIX::RotationX(float angle)
{
    return PlaneRotation(1, 2, std::cos(angle), std::sin(angle));
}

MATRIX& MATRIX::RotationY(float angle)
{
    return PlaneRotation(0, 2, std::cos(angle), -std::sin(angle));
}

MATRIX& MATRIX::RotationZ(float angle)
{
    return PlaneRotation(0, 1, std::cos(angle), std::sin(angle));
}

MATRIX& MATRIX::Scale(const V3& s)
{
    SetIdentity();
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return *this;
}

MATRIX& MATRIX::Translation(const V3& t)
{
    SetIdentity();
    SetRow(3, t, 1.0f);
    return *this;
}

MATRIX& MATRIX::ComposePRS(const SCALE_RECORD& scale, const float r[4], const V3& p)
{
    const PIII_ALGEBRA& algebra = *PIII_ALGEBRA::pTable;
    MATRIX step;

    FromQuaternion(scale.a);
    algebra.MultiplyInPlace(*this, step.Scale(scale.s));
    step.FromQuaternion(scale.a);
    algebra.InvertInPlace(step);
    algebra.MultiplyInPlace(*this, step);
    algebra.MultiplyInPlace(*this, step.FromQuaternion(r));
    algebra.MultiplyInPlace(*this, step.Translation(p));
    return *this;
}

namespace {

// The unit axis along which d has its smallest component (x first on ties): the stand-in up
// vector when the given one is parallel to d, never parallel to d itself.
V3 LeastAlignedAxis(const V3& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax <= ay && ax <= az)
        return V3(1.0f, 0.0f, 0.0f);
    if (ay <= az)
        return V3(0.0f, 1.0f, 0.0f);
    return V3(0.0f, 0.0f, 1.0f);
}

// True when the cross product of d and u has no usable direction: the angle between them is
// below about 1e-6 radians, or one of them is zero.
bool NearlyParallel(const V3& d, const V3& u, const V3& cross)
{
    return !(Dot(cross, cross) > 1e-12f * Dot(d, d) * Dot(u, u));
}

} // namespace

MATRIX& MATRIX::FromDirectionUp(const V3& d, const V3& u, const V3& p)
{
    // A zero direction (or one so short that its square underflows) names no axis at all.
    if (Dot(d, d) == 0.0f) {
        SetIdentity();
        SetRow(3, p, 1.0f);
        return *this;
    }
    V3 side = Cross(d, u);
    if (NearlyParallel(d, u, side))
        side = Cross(d, LeastAlignedAxis(d));

    const V3 row0 = Normalize(side);
    const V3 row1 = Normalize(d);
    SetRow(0, row0, 0.0f);
    SetRow(1, row1, 0.0f);
    SetRow(2, Cross(row0, row1), 0.0f);
    SetRow(3, p, 1.0f);
    return *this;
}

MATRIX& MATRIX::LookDirection(const V3& forward, const V3& up)
{
    const V3 right = Cross(up, forward);
    if (NearlyParallel(forward, up, right))
        return *this;
    const V3 row0 = Normalize(right);
    const V3 row2 = Normalize(forward);
    SetRow(0, row0, 0.0f);
    SetRow(2, row2, 0.0f);
    SetRow(1, Cross(row2, row0), 0.0f);
    m[3][3] = 1.0f;
    return *this;
}

} // namespace GEOMETRY
