// GEOMETRY::MATRIX, the 4x4 single-precision matrix of the renderer's conventions: row vectors
// (a point p transforms as p x M), the translation in row 3, and products that read left to
// right (A x B applies A first). Element [r][c] is float r x 4 + c.
//
// Products and inverses of whole matrices go through the PIII_ALGEBRA routine table
// ("Core/Geometry/PIIIAlgebra.h"); the builders below fill a whole matrix and return it.
#pragma once

#include "Core/Geometry/V3.h"

namespace GEOMETRY {

// The scale part of a keyframed transform: a scale along three axes and the orientation of those
// axes as a quaternion (x, y, z, w).
struct SCALE_RECORD {
    V3 s = V3(1.0f, 1.0f, 1.0f);
    float a[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct MATRIX {
    float m[4][4] = {};

    constexpr MATRIX() = default;
    constexpr MATRIX(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                     float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                     float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    // this x b, computed on a copy through the table's MultiplyInPlace; this is unchanged.
    MATRIX operator*(const MATRIX& b) const;

    // The first three elements of a row (row 3 is the translation).
    V3 GetRow(int row) const { return V3(m[row][0], m[row][1], m[row][2]); }
    void SetRow(int row, const V3& v, float w)
    {
        m[row][0] = v.x;
        m[row][1] = v.y;
        m[row][2] = v.z;
        m[row][3] = w;
    }

    // p x M for a point (w = 1) and for a direction (w = 0); no perspective division.
    V3 TransformPoint(const V3& p) const;
    V3 TransformVector(const V3& v) const;
    // (p, 1) x M divided by the w it gives: a point through a projection.
    V3 TransformProjected(const V3& p) const;

    // Builders: each overwrites the whole matrix.
    MATRIX& SetIdentity();
    // The rotation of quaternion q = (x, y, z, w), used as given (not normalised first).
    MATRIX& FromQuaternion(const float q[4]);
    MATRIX& RotationX(float angle);
    MATRIX& RotationY(float angle);
    MATRIX& RotationZ(float angle);
    MATRIX& Scale(const V3& s);
    MATRIX& Translation(const V3& t);
    // Q(a) x Scale(s) x inverse(Q(a)) x Q(r) x Translation(p) with Q = FromQuaternion.
    MATRIX& ComposePRS(const SCALE_RECORD& scale, const float r[4], const V3& p);
    // Row 0 = normalise(d x u), row 1 = normalise(d), row 2 = row 0 x row 1, row 3 = (p, 1).
    // When d is parallel to u (or either is zero) the cross product has no direction; the rows
    // are then built with the coordinate axis along which d is smallest standing in for u, and a
    // zero d gives the identity rotation.
    MATRIX& FromDirectionUp(const V3& d, const V3& u, const V3& p);
    // Rotation rows looking along `forward`: row 0 = normalise(up x forward), row 2 =
    // normalise(forward), row 1 = row 2 x row 0; column 3 of those rows 0 and m33 = 1; row 3 (the
    // position) is kept. A zero vector, or a forward parallel to up, gives no row 0: the rotation
    // rows are then left as they were.
    MATRIX& LookDirection(const V3& forward, const V3& up);

    static const MATRIX Identity;

private:
    MATRIX& PlaneRotation(int i, int j, float c, float s);
};

inline constexpr MATRIX MATRIX::Identity(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);

} // namespace GEOMETRY
