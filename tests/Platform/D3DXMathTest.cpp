/*
 * Checks D3DX plane and vector helpers, and the HRESULT names from DXGetErrorString9A, against
 * hand-worked results. ExpectPlane compares each coefficient within 1e-6.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/D3DX9/d3dx9.h"

namespace {

void ExpectPlane(const D3DXPLANE& plane, float a, float b, float c, float d) {
  EXPECT_NEAR(plane.a, a, 1e-6f);
  EXPECT_NEAR(plane.b, b, 1e-6f);
  EXPECT_NEAR(plane.c, c, 1e-6f);
  EXPECT_NEAR(plane.d, d, 1e-6f);
}

TEST(D3DXMath, PlaneFromPointNormalKeepsTheNormalAsGiven) {
  const D3DXVECTOR3 point(1, 2, 3), normal(0, 2, 0);
  D3DXPLANE plane;
  EXPECT_EQ(D3DXPlaneFromPointNormal(&plane, &point, &normal), &plane);
  // d is -dot(point, normal) = -(2 * 2) = -4, and the normal (0, 2, 0) is kept unnormalized.
  ExpectPlane(plane, 0, 2, 0, -4);
}

// Counter-clockwise and clockwise orders of the same points give opposite planes.
TEST(D3DXMath, PlaneFromPointsFollowsTheWinding) {
  const D3DXVECTOR3 a(0, 0, 5), b(2, 0, 5), c(0, 3, 5);
  D3DXPLANE forward, backward;
  D3DXPlaneFromPoints(&forward, &a, &b, &c);
  D3DXPlaneFromPoints(&backward, &a, &c, &b);
  // (b - a) x (c - a) = (2, 0, 0) x (0, 3, 0) = (0, 0, 6), normalized to (0, 0, 1); the points lie
  // at z = 5, so d = -5.
  ExpectPlane(forward, 0, 0, 1, -5);
  ExpectPlane(backward, 0, 0, -1, 5);
}

TEST(D3DXMath, Vec4TransformTakesRowVectors) {
  // The translation sits in the fourth row, which works only for a row vector times the matrix:
  // (1, 2, 3, 1) becomes (11, 22, 33, 1).
  const D3DXMATRIX translate(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
  D3DXVECTOR4 v(1, 2, 3, 1);
  D3DXVec4Transform(&v, &v, &translate);  // in place
  EXPECT_EQ(v.x, 11);
  EXPECT_EQ(v.y, 22);
  EXPECT_EQ(v.z, 33);
  EXPECT_EQ(v.w, 1);
}

TEST(D3DXMath, PlaneNormalizeScalesByTheNormalLength) {
  const D3DXPLANE plane(0, 3, 4, 10);
  D3DXPLANE unit;
  D3DXPlaneNormalize(&unit, &plane);
  // The normal length is sqrt(9 + 16) = 5, and all four coefficients, d included, are divided by
  // it.
  ExpectPlane(unit, 0, 0.6f, 0.8f, 2);
  const D3DXPLANE flat(0, 0, 0, 5);
  D3DXPlaneNormalize(&unit, &flat);
  // A zero-length normal gives an all-zero plane, d included, not a division by zero.
  ExpectPlane(unit, 0, 0, 0, 0);
}

TEST(DxErr, NamesTheResultsTheRendererReports) {
  const std::pair<HRESULT, const char*> names[] = {
      {D3D_OK, "D3D_OK"},
      {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
      {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
      {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
      {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
      {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
      {static_cast<HRESULT>(0x88760868u), "D3DERR_DEVICELOST"},
      {static_cast<HRESULT>(0x12345678), "Unknown"},
  };
  // A code with no known name gives "Unknown".
  for (const auto& [code, name] : names) EXPECT_STREQ(DXGetErrorString9A(code), name);
}

}  // namespace
