/*
 * Plane and vector helpers. Planes come from a point and a normal with d = -(point · normal). The
 * three-point version builds the unit cross product of two edges and hands it to the
 * point-and-normal version. Vectors are transformed as rows times a matrix, and a plane is
 * normalised by the length of its (a, b, c).
 */
#include <cmath>

#include "Platform/D3DX9/d3dx9math.h"

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal) {
  pOut->a = pNormal->x;
  pOut->b = pNormal->y;
  pOut->c = pNormal->z;
  // Point (0,0,5) with normal (0,0,1) gives d = -5, the plane z - 5 = 0.
  pOut->d = -(pPoint->x * pNormal->x + pPoint->y * pNormal->y + pPoint->z * pNormal->z);
  return pOut;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3) {
  const float e1x = pV2->x - pV1->x, e1y = pV2->y - pV1->y, e1z = pV2->z - pV1->z;
  const float e2x = pV3->x - pV1->x, e2y = pV3->y - pV1->y, e2z = pV3->z - pV1->z;
  // Cross product of the two edges. For (0,0,0), (1,0,0) and (0,1,0), the edges (1,0,0) and
  // (0,1,0) give (0,0,1).
  D3DXVECTOR3 normal(e1y * e2z - e1z * e2y, e1z * e2x - e1x * e2z, e1x * e2y - e1y * e2x);
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // Collinear or equal points give a zero normal, left as it is, so the result is the plane
  // (0,0,0,0).
  if (length != 0.0f) {
    normal.x /= length;
    normal.y /= length;
    normal.z /= length;
  }
  const D3DXVECTOR3 point = *pV1;
  return D3DXPlaneFromPointNormal(pOut, &point, &normal);
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM) {
  const D3DXVECTOR4 v = *pV;  // pOut may be pV
  // Output component j is v dotted with column j of the matrix.
  const auto& m = pM->m;
  pOut->x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0];
  pOut->y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1];
  pOut->z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2];
  pOut->w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3];
  return pOut;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
  // The copy lets pOut be the same plane as pP.
  const D3DXPLANE p = *pP;
  const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  if (length == 0.0f) {
    *pOut = D3DXPLANE(0, 0, 0, 0);
    return pOut;
  }
  *pOut = D3DXPLANE(p.a / length, p.b / length, p.c / length, p.d / length);
  return pOut;
}
