// User clip planes 0 to 5. Planes reach the device in clip space; the world-space forms are
// carried there by the clip-plane transform of the last SetCamera. The mask of enabled planes
// is the renderer's own record, written to the device through the render-state cache, so that
// a device reset restores it with the other states.

#include "Core/NewBug/NewBug.h"
#include "Platform/D3DX9/d3dx9math.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"

namespace RENDER {
namespace {

constexpr int32_t kClipPlanes = 6;

DWORD PlaneBit(int32_t index)
{
    if (index < 0 || index >= kClipPlanes)
        CORE_ASSERT(0);
    return 1u << index;
}

D3DXVECTOR3 ToD3DX(const GEOMETRY::V3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// The plane to the device, then its bit into the mask. `call` names the call in the failure report.
void WriteClipPlane(D9RENDER& render, int32_t index, const float* plane, const char* call)
{
    const DWORD bit = PlaneBit(index);
    GuardCall(render.pD3DDevice->SetClipPlane(static_cast<DWORD>(index), plane), call);
    render.ClipPlaneMask |= bit;
    render.SetRenderStateCached(D3DRS_CLIPPLANEENABLE, render.ClipPlaneMask);
}

} // namespace

void D9RENDER::SetClipPlane(int32_t index, const float* plane)
{
    WriteClipPlane(*this, index, plane, "pD3DDevice->SetClipPlane( idx, &plane.x)");
}

void D9RENDER::SetClipPlaneFromPointNormal(int32_t index, const GEOMETRY::V3& point, const GEOMETRY::V3& normal)
{
    const D3DXVECTOR3 p = ToD3DX(point);
    const D3DXVECTOR3 n = ToD3DX(normal);
    D3DXPLANE worldPlane;
    D3DXPlaneFromPointNormal(&worldPlane, &p, &n);
    SetWorldClipPlane(index, worldPlane);
}

void D9RENDER::SetClipPlaneFromPoints(int32_t index, const GEOMETRY::V3& a, const GEOMETRY::V3& b,
                                      const GEOMETRY::V3& c)
{
    const D3DXVECTOR3 pa = ToD3DX(a);
    const D3DXVECTOR3 pb = ToD3DX(b);
    const D3DXVECTOR3 pc = ToD3DX(c);
    D3DXPLANE worldPlane;
    D3DXPlaneFromPoints(&worldPlane, &pa, &pb, &pc);
    SetWorldClipPlane(index, worldPlane);
}

void D9RENDER::SetWorldClipPlane(int32_t index, const D3DXPLANE& worldPlane)
{
    const D3DXMATRIX transform = ToD3DXMatrix(ClipPlaneTransform);
    const D3DXVECTOR4 world(worldPlane.a, worldPlane.b, worldPlane.c, worldPlane.d);
    D3DXVECTOR4 clip;
    D3DXVec4Transform(&clip, &world, &transform);
    const D3DXPLANE unnormalised(clip.x, clip.y, clip.z, clip.w);
    D3DXPLANE clipPlane;
    D3DXPlaneNormalize(&clipPlane, &unnormalised);
    WriteClipPlane(*this, index, clipPlane, "pD3DDevice->SetClipPlane( idx, clipPlane)");
}

void D9RENDER::DisableClipPlane(int32_t index)
{
    ClipPlaneMask &= ~PlaneBit(index);
    SetRenderStateCached(D3DRS_CLIPPLANEENABLE, ClipPlaneMask);
}

} // namespace RENDER
