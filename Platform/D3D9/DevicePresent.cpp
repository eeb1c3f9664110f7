// Scenes, presentation and the swap chain's back buffer.

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/Win32/GLContext.h"

namespace D3D9 {

HRESULT Device::BeginScene() {
  if (inScene_) return Refuse("BeginScene inside a scene");
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return Refuse("EndScene without BeginScene");
  inScene_ = false;
  return D3D_OK;
}

// The back buffer goes to the window upside down: its rows are stored top first, the
// window's default framebuffer bottom first. A headless device has nothing to show.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
  MakeCurrent();
  if (!context_->HasWindow()) {
    glFlush();
    return D3D_OK;
  }
  int width = 0, height = 0;
  context_->GetDrawableSize(&width, &height);
  const GLint sourceWidth = static_cast<GLint>(backBuffer_->Width());
  const GLint sourceHeight = static_cast<GLint>(backBuffer_->Height());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
  backBuffer_->storage().Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, backBuffer_->subresource());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  const bool sameSize = width == sourceWidth && height == sourceHeight;
  glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  context_->SwapBuffers();
  glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  dirty_ |= kDirtyScissor;
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                              IDirect3DSurface9** ppBackBuffer) {
  if (!ppBackBuffer) return D3DERR_INVALIDCALL;
  *ppBackBuffer = nullptr;
  if (iSwapChain != 0 || iBackBuffer != 0 || Type != D3DBACKBUFFER_TYPE_MONO)
    return Refuse("GetBackBuffer: the device has one swap chain with one mono back buffer");
  return HandOut<IDirect3DSurface9>(backBuffer_, ppBackBuffer);
}

HRESULT Device::GetFrontBufferData(UINT, IDirect3DSurface9*) { return NotAvailable("GetFrontBufferData"); }

HRESULT Device::Reset(D3DPRESENT_PARAMETERS*) { return NotAvailable("Reset"); }

}  // namespace D3D9
