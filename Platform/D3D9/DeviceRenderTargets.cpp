// Render targets, the depth-stencil surface, the framebuffer they form, and Clear.

#include <algorithm>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GLTranslate.h"
#include "Platform/D3D9/Surface.h"

namespace D3D9 {
namespace {

// Clamps right and bottom so that a rectangle with no overlap gets zero size. Example: {0,0,10,10}
// and {20,0,30,10} give {20,0,20,10}, which Clear skips.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (result.right < result.left) result.right = result.left;
  if (result.bottom < result.top) result.bottom = result.top;
  return result;
}

}  // namespace

// Expects both swap-chain surfaces to be released and null, as ReleaseSwapChainSurfaces leaves
// them. The depth surface reuses the back buffer's size and multisampling.
HRESULT Device::CreateSwapChainSurfaces() {
  TextureDesc desc = SurfaceDesc(params_.BackBufferWidth, params_.BackBufferHeight, params_.BackBufferFormat,
                                 D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                 (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
  desc.multiSample = params_.MultiSampleType;
  desc.multiSampleQuality = params_.MultiSampleQuality;
  std::unique_ptr<TextureStorage> storage;
  HRESULT result = CreateStorage("the back buffer", desc, &storage);
  if (FAILED(result)) return result;
  // kKeptByDevice gives the surface one private reference and no public one, and
  // ReleaseSwapChainSurfaces drops that reference.
  backBuffer_ = new Surface(this, Ownership::kKeptByDevice, std::move(storage));
  if (!params_.EnableAutoDepthStencil) return D3D_OK;
  desc.format = params_.AutoDepthStencilFormat;
  desc.usage = D3DUSAGE_DEPTHSTENCIL;
  desc.lockable = false;
  result = CreateStorage("the automatic depth-stencil surface", desc, &storage);
  // If only the depth surface fails, the back buffer stays made; ResetSwapChain releases both
  // surfaces before retrying.
  if (FAILED(result)) return result;
  autoDepthStencil_ = new Surface(this, Ownership::kKeptByDevice, std::move(storage));
  return D3D_OK;
}

void Device::ReleaseSwapChainSurfaces() {
  if (backBuffer_) backBuffer_->ReleasePrivate();
  if (autoDepthStencil_) autoDepthStencil_->ReleasePrivate();
  backBuffer_ = nullptr;
  autoDepthStencil_ = nullptr;
}

// The index is not checked here; SetRenderTarget checks it first.
void Device::BindRenderTarget(UINT index, Surface* surface) {
  Rebind(state_.renderTargets[index], surface);
  dirty_ |= kDirtyFramebuffer;
}

void Device::BindDepthStencil(Surface* surface) {
  Rebind(state_.depthStencil, surface);
  dirty_ |= kDirtyFramebuffer;
}

HRESULT Device::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
  if (RenderTargetIndex >= AdapterLimits().maxRenderTargets)
    return Refuse("SetRenderTarget: index " + std::to_string(RenderTargetIndex) + " out of range");
  Surface* surface = AsSurface(pRenderTarget);
  // Target 0 must stay set, because ApplyFramebuffer reads its size without a null check.
  if (!surface && RenderTargetIndex == 0) return Refuse("SetRenderTarget: render target 0 cannot be removed");
  if (surface && (surface->device() != this || !surface->IsRenderTarget()))
    return Refuse("SetRenderTarget: not a render target of this device");
  BindRenderTarget(RenderTargetIndex, surface);
  // As in Direct3D 9, a new target 0 brings a viewport and scissor rectangle covering it.
  if (RenderTargetIndex == 0) ResetViewportToTarget();
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
  if (!ppRenderTarget || RenderTargetIndex >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
  HandOut<IDirect3DSurface9>(state_.renderTargets[RenderTargetIndex], ppRenderTarget);
  // An empty slot leaves the output null and is reported as D3DERR_NOTFOUND.
  return *ppRenderTarget ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
  Surface* surface = AsSurface(pNewZStencil);
  if (surface && (surface->device() != this || !surface->IsDepthStencil()))
    return Refuse("SetDepthStencilSurface: not a depth-stencil surface of this device");
  BindDepthStencil(surface);
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
  if (!ppZStencilSurface) return D3DERR_INVALIDCALL;
  HandOut<IDirect3DSurface9>(state_.depthStencil, ppZStencilSurface);
  return *ppZStencilSurface ? D3D_OK : D3DERR_NOTFOUND;
}

bool Device::ApplyFramebuffer() {
  // When nothing has changed, the cached completeness is returned without querying GL.
  if (!(dirty_ & kDirtyFramebuffer)) return framebufferComplete_;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  GLenum drawBuffers[kMaxRenderTargets];
  // Every attachment point is rewritten, and empty slots are detached and given GL_NONE as their
  // draw buffer.
  for (UINT i = 0; i < kMaxRenderTargets; ++i) {
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
    Surface* target = state_.renderTargets[i];
    if (target)
      target->storage().Attach(GL_FRAMEBUFFER, attachment, target->subresource());
    else
      glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    drawBuffers[i] = target ? attachment : GL_NONE;
  }
  glDrawBuffers(kMaxRenderTargets, drawBuffers);
  // The depth points are detached first, so a surface left out below does not stay attached from
  // an earlier bind.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  // Direct3D needs a depth-stencil surface at least as large as target 0, with its sample
  // count; OpenGL would shrink every draw and clear to the smaller surface, or refuse the mix.
  // Such a surface is left out: colour work goes on as on Direct3D hardware, depth work is
  // undefined there anyway.
  Surface* depth = state_.depthStencil;
  const Surface* target = state_.renderTargets[0];
  // Example: an 800x600 target 0 with a 640x480 depth surface, or with a different sample count,
  // leaves depth out.
  if (depth && (depth->Width() < target->Width() || depth->Height() < target->Height() ||
                depth->storage().samples() != target->storage().samples()))
    depth = nullptr;
  if (depth) {
    const GLenum attachment = depth->storage().format().stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    depth->storage().Attach(GL_FRAMEBUFFER, attachment, depth->subresource());
  }
  framebufferComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  dirty_ &= ~kDirtyFramebuffer;
  return framebufferComplete_;
}

// Clear covers the viewport (and the scissor rectangle when the scissor test is on), or the
// given rectangles within it. It writes every channel whatever the write masks say.
HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  if (Count && !pRects) return Refuse("Clear: rectangles counted but not given");
  const Surface* depth = state_.depthStencil;
  if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
    return Refuse("Clear: depth or stencil asked without a depth-stencil surface");
  // depth is non-null here because the previous check refused depth or stencil flags without a
  // surface.
  if ((Flags & D3DCLEAR_STENCIL) && depth->storage().format().stencilBits == 0)
    return Refuse("Clear: stencil asked on a depth format without stencil");
  MakeCurrent();
  if (!ApplyFramebuffer()) return Refuse("Clear: the render targets do not form a complete framebuffer");

  GLbitfield mask = 0;
  if (Flags & D3DCLEAR_TARGET) {
    const std::array<GLfloat, 4> color = GlColor(Color);
    glClearColor(color[0], color[1], color[2], color[3]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (Flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(std::clamp(Z, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (Flags & D3DCLEAR_STENCIL) {
    glClearStencil(static_cast<GLint>(Stencil & 0xFF));
    glStencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // The forced masks and scissor overwrite the application's state, so those states are marked
  // dirty and are applied again before the next draw.
  dirty_ |= kDirtyColorMask | kDirtyDepth | kDirtyStencil | kDirtyScissor;
  if (!mask) return D3D_OK;

  RECT area = ViewportRect();
  if (state_.renderStates[D3DRS_SCISSORTESTENABLE]) area = Intersect(area, state_.scissor);
  glEnable(GL_SCISSOR_TEST);
  // Zero rectangles means one pass over the whole area; otherwise each rectangle is clipped to the
  // area, and any empty result is skipped.
  for (DWORD i = 0; i < std::max<DWORD>(Count, 1); ++i) {
    const RECT part = Count ? Intersect(area, RECT{pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2}) : area;
    if (part.right <= part.left || part.bottom <= part.top) continue;
    // Targets store their rows top first, so Direct3D's y is OpenGL's y.
    glScissor(part.left, part.top, part.right - part.left, part.bottom - part.top);
    glClear(mask);
  }
  return D3D_OK;
}

}  // namespace D3D9
