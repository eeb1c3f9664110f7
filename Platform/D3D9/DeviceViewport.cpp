// Viewport, scissor rectangle and user clip planes.

#include <algorithm>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"

namespace D3D9 {

// Makes the viewport and the scissor cover all of render target 0 with depth range 0..1, marking
// both for ApplyViewport and bumping fixupSerial_.
void Device::ResetViewportToTarget() {
  const Surface* target = state_.renderTargets[0];
  state_.viewport = D3DVIEWPORT9{0, 0, target->Width(), target->Height(), 0.0f, 1.0f};
  state_.scissor = RECT{0, 0, static_cast<LONG>(target->Width()), static_cast<LONG>(target->Height())};
  dirty_ |= kDirtyViewport | kDirtyScissor;
  ++fixupSerial_;
}

// Converts the viewport into an exclusive rectangle: X 10 with Width 100 gives left 10 and right
// 110.
RECT Device::ViewportRect() const {
  const D3DVIEWPORT9& v = state_.viewport;
  return RECT{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
              static_cast<LONG>(v.Y + v.Height)};
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  const D3DVIEWPORT9& v = *pViewport;
  const Surface* target = state_.renderTargets[0];
  // The sums are taken in 64 bits so that a large X plus Width cannot wrap past the check: X
  // 0xFFFFFFFF with Width 2 would be 1 in 32 bits.
  if (v.Width == 0 || v.Height == 0 || static_cast<uint64_t>(v.X) + v.Width > target->Width() ||
      static_cast<uint64_t>(v.Y) + v.Height > target->Height())
    return Refuse("SetViewport: the viewport leaves render target 0");
  // Written as a negation so that a NaN, which fails every comparison, is refused as well.
  if (!(v.MinZ >= 0.0f && v.MinZ <= 1.0f && v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
    return Refuse("SetViewport: depth range outside 0..1");
  state_.viewport = v;
  dirty_ |= kDirtyViewport;
  ++fixupSerial_;
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = state_.viewport;
  return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* pRect) {
  if (!pRect) return D3DERR_INVALIDCALL;
  // Stored without checks; ApplyViewport clamps an inverted extent to zero width or height.
  state_.scissor = *pRect;
  dirty_ |= kDirtyScissor;
  return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* pRect) {
  if (!pRect) return D3DERR_INVALIDCALL;
  *pRect = state_.scissor;
  return D3D_OK;
}

// Planes are in clip space, where the vertex program wrapper measures against them.
HRESULT Device::SetClipPlane(DWORD Index, const float* pPlane) {
  if (Index >= kMaxClipPlanes || !pPlane) return Refuse("SetClipPlane: index above 5 or no plane");
  for (int i = 0; i < 4; ++i) state_.clipPlanes[Index][i] = pPlane[i];
  // Bumped on every set, even with unchanged values, so anything comparing the serial sees a
  // change.
  ++clipPlanesSerial_;
  return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD Index, float* pPlane) {
  if (Index >= kMaxClipPlanes || !pPlane) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 4; ++i) pPlane[i] = state_.clipPlanes[Index][i];
  return D3D_OK;
}

// Targets store rows top first, so Direct3D's rectangles are OpenGL's as they stand.
void Device::ApplyViewport() {
  // Only dirty parts go to OpenGL, and both flags are cleared at the end, so a call with nothing
  // dirty issues no GL calls.
  if (dirty_ & kDirtyViewport) {
    const D3DVIEWPORT9& v = state_.viewport;
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
  }
  if (dirty_ & kDirtyScissor) {
    // The stored rectangle is applied only while D3DRS_SCISSORTESTENABLE is set; otherwise the
    // test is switched off and the rectangle kept for later.
    if (state_.renderStates[D3DRS_SCISSORTESTENABLE]) {
      const RECT& r = state_.scissor;
      glEnable(GL_SCISSOR_TEST);
      glScissor(r.left, r.top, std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
  dirty_ &= ~(kDirtyViewport | kDirtyScissor);
}

}  // namespace D3D9
