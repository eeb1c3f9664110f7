#pragma once
// The D3DX9 math the renderer uses for user clip planes: vectors, planes, matrices and four
// helpers. Vectors are rows: D3DXVec4Transform computes v * M.

#include "Platform/D3D9/D3D9Types.h"

struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() = default;
  D3DXVECTOR3(float vx, float vy, float vz) : D3DVECTOR{vx, vy, vz} {}
};

struct D3DXVECTOR4 {
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float vx, float vy, float vz, float vw) : x(vx), y(vy), z(vz), w(vw) {}
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  float x = 0, y = 0, z = 0, w = 0;
};

// The plane a*x + b*y + c*z + d*w = 0; points with a positive value are on its inner side.
struct D3DXPLANE {
  D3DXPLANE() = default;
  D3DXPLANE(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
  operator float*() { return &a; }
  operator const float*() const { return &a; }
  float a = 0, b = 0, c = 0, d = 0;
};

struct D3DXMATRIX : D3DMATRIX {
  D3DXMATRIX() : D3DMATRIX{} {}
  D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
             float m32, float m33, float m34, float m41, float m42, float m43, float m44)
      : D3DMATRIX{{{m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44}}} {}
  float& operator()(UINT row, UINT column) { return m[row][column]; }
  float operator()(UINT row, UINT column) const { return m[row][column]; }
  operator float*() { return &_11; }
  operator const float*() const { return &_11; }
};

// The plane through point with the given normal (not normalised).
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal);
// The plane through three points; its unit normal is (p2 - p1) x (p3 - p1), so the order of
// the points decides which side is inside.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3);
// Row vector times matrix.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM);
// Scales the plane so that its normal (a, b, c) has length 1; a plane without a normal
// becomes (0, 0, 0, 0).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP);
