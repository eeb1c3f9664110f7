// Scenes, presentation, the front buffer, device loss and Reset.

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/PresentParameters.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/GLContext.h"
#include "Platform/Win32/Window.h"

namespace D3D9 {

void SimulateDeviceLoss(IDirect3DDevice9* device, UINT stillLostAnswers) {
  AsDevice(device)->SimulateDeviceLoss(stillLostAnswers);
}

int DefaultPoolResourceCount(IDirect3DDevice9* device) { return AsDevice(device)->DefaultPoolResources(); }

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

HWND Device::DeviceWindow() const { return params_.hDeviceWindow ? params_.hDeviceWindow : creation_.hFocusWindow; }

// The front buffer holds the frame presented last, at the back buffer's size and format
// (single-sampled). With the discard and flip swap effects the back buffer may hold anything
// after Present, so the two storages simply trade places; otherwise (or to resolve samples)
// the frame is copied.
void Device::KeepFrontBuffer() {
  const TextureStorage& back = backBuffer_->storage();
  if (!frontBuffer_ || frontBuffer_->desc().width != back.desc().width ||
      frontBuffer_->desc().height != back.desc().height || frontBuffer_->desc().format != back.desc().format) {
    TextureDesc desc = back.desc();
    desc.multiSample = D3DMULTISAMPLE_NONE;
    desc.multiSampleQuality = 0;
    frontBuffer_.reset();
    if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &frontBuffer_))) return;
  }
  if (back.samples() == 0 && params_.SwapEffect != D3DSWAPEFFECT_COPY) {
    backBuffer_->ExchangeStorage(&frontBuffer_);
    dirty_ |= kDirtyFramebuffer;
    return;
  }
  const RECT whole{0, 0, static_cast<LONG>(back.desc().width), static_cast<LONG>(back.desc().height)};
  Blit(back, backBuffer_->subresource(), whole, *frontBuffer_, 0, whole, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The frame goes to the window upside down: its rows are stored top first, the window's
// default framebuffer bottom first. A headless device has nothing to show.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
  if (loss_ == Loss::kAtNextPresent) loss_ = Loss::kLost;
  if (loss_ == Loss::kLost) return D3DERR_DEVICELOST;
  MakeCurrent();
  KeepFrontBuffer();
  if (!context_->HasWindow() || !frontBuffer_) {
    glFlush();
    return D3D_OK;
  }
  int width = 0, height = 0;
  context_->GetDrawableSize(&width, &height);
  const GLint sourceWidth = static_cast<GLint>(frontBuffer_->desc().width);
  const GLint sourceHeight = static_cast<GLint>(frontBuffer_->desc().height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
  frontBuffer_->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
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

// The front buffer as A8R8G8B8 words; other formats are converted by a copy on the GPU.
bool Device::ReadFrontBuffer(std::vector<BYTE>* frame) {
  TextureStorage* source = frontBuffer_.get();
  std::unique_ptr<TextureStorage> converted;
  if (!SameLayout(source->desc().format, D3DFMT_A8R8G8B8)) {
    TextureDesc desc = source->desc();
    desc.format = D3DFMT_A8R8G8B8;
    desc.lockable = false;
    if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &converted))) return false;
    const RECT whole{0, 0, static_cast<LONG>(desc.width), static_cast<LONG>(desc.height)};
    Blit(*source, 0, whole, *converted, 0, whole, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = converted.get();
  }
  frame->resize(source->SubresourceBytes(0));
  source->ReadLevel(0, frame->data());
  return true;
}

// A screen-sized capture, as on Direct3D 9: the frame presented last at the window's place on
// the screen (at the top left without a window), black elsewhere.
HRESULT Device::GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) {
  if (iSwapChain != 0 || !pDestSurface) return D3DERR_INVALIDCALL;
  Surface* destination = AsSurface(pDestSurface);
  if (destination->device() != this) return Refuse("GetFrontBufferData: a surface of another device");
  BYTE* memory = destination->storage().SystemMemory(destination->subresource());
  if (!memory || destination->Format() != D3DFMT_A8R8G8B8)
    return Refuse("GetFrontBufferData: the destination must be an A8R8G8B8 surface in system memory");
  const int64_t screenWidth = destination->Width(), screenHeight = destination->Height();
  for (int64_t i = 0; i < screenWidth * screenHeight; ++i) {
    const DWORD black = 0xFF000000;
    std::memcpy(memory + i * 4, &black, 4);
  }
  if (!frontBuffer_) return D3D_OK;
  MakeCurrent();
  std::vector<BYTE> frame;
  if (!ReadFrontBuffer(&frame)) return D3D_OK;
  POINT origin{0, 0};
  if (context_->HasWindow()) ClientToScreen(DeviceWindow(), &origin);
  const int64_t width = frontBuffer_->desc().width, height = frontBuffer_->desc().height;
  const int64_t firstColumn = std::max<int64_t>(0, -origin.x);
  const int64_t lastColumn = std::min<int64_t>(width, screenWidth - origin.x);
  for (int64_t y = 0; y < height && firstColumn < lastColumn; ++y) {
    const int64_t screenY = origin.y + y;
    if (screenY < 0 || screenY >= screenHeight) continue;
    std::memcpy(memory + (screenY * screenWidth + origin.x + firstColumn) * 4, frame.data() + (y * width + firstColumn) * 4,
                static_cast<size_t>(lastColumn - firstColumn) * 4);
  }
  return D3D_OK;
}

void Device::SimulateDeviceLoss(UINT stillLostAnswers) {
  if (loss_ == Loss::kNone) loss_ = Loss::kAtNextPresent;
  stillLostAnswers_ = stillLostAnswers;
}

// OpenGL never loses its device; only the test hook does.
HRESULT Device::TestCooperativeLevel() {
  if (loss_ != Loss::kLost) return D3D_OK;
  if (stillLostAnswers_ > 0) {
    --stillLostAnswers_;
    return D3DERR_DEVICELOST;
  }
  return D3DERR_DEVICENOTRESET;
}

std::string Device::ResetBlocker() const {
  if (defaultPoolResources_ > 0)
    return std::to_string(defaultPoolResources_) + " default-pool resources are still alive";
  if (backBuffer_->PublicReferences()) return "the back buffer is still held";
  if (autoDepthStencil_ && autoDepthStencil_->PublicReferences())
    return "the automatic depth-stencil surface is still held";
  return std::string();
}

// A new swap chain for the new parameters; when it cannot be made, the old one is made again
// so that the device always has a back buffer.
HRESULT Device::ResetSwapChain(D3DPRESENT_PARAMETERS* requested) {
  D3DPRESENT_PARAMETERS params = *requested;
  // The OpenGL context stays on the window it was made for.
  params.hDeviceWindow = params_.hDeviceWindow;
  std::string why;
  const HRESULT checked = CheckPresentParameters(&params, DeviceWindow(), &why);
  if (FAILED(checked)) {
    Refuse("Reset: " + why);
    return checked;
  }
  const std::string blocker = ResetBlocker();
  if (!blocker.empty()) return Refuse("Reset: " + blocker);
  if (!SwitchDisplay(params)) {
    Refuse("Reset: the display refuses the full-screen mode");
    return D3DERR_NOTAVAILABLE;
  }
  const D3DPRESENT_PARAMETERS previous = params_;
  ReleaseSwapChainSurfaces();
  params_ = params;
  const HRESULT result = CreateSwapChainSurfaces();
  if (FAILED(result)) {
    ReleaseSwapChainSurfaces();
    params_ = previous;
    CreateSwapChainSurfaces();
    return result;
  }
  context_->SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  *requested = params_;
  return D3D_OK;
}

// As Direct3D 9: every state returns to its default and every bound object is let go (which
// may destroy default-pool resources the application released while they were bound). A
// refused Reset leaves the device lost until a Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  if (!pPresentationParameters) return D3DERR_INVALIDCALL;
  if (loss_ == Loss::kLost && stillLostAnswers_ > 0) return D3DERR_DEVICELOST;
  MakeCurrent();
  ReleaseState();
  const HRESULT result = ResetSwapChain(pPresentationParameters);
  RestoreDefaultState();
  inScene_ = false;
  loss_ = SUCCEEDED(result) ? Loss::kNone : Loss::kLost;
  return result;
}

}  // namespace D3D9
