/*
 * Creates, initialises and tears down the device, and answers its plain queries. Create checks the
 * arguments, makes a GL context for a window (or a headless one), switches the display when full
 * screen is asked for, and then runs Initialise. Initialise builds the GL objects, the swap chain
 * surfaces and the default state. A thread-local pointer records whose context is current, so
 * MakeCurrent switches contexts only when another device, or ForgetCurrentDevice, has changed it.
 * The destructor keeps a strict order: it makes its context current, lets go of bound objects,
 * deletes the GL objects, drops the context, restores the display and releases the parent.
 */
#include "Platform/D3D9/Device.h"

#include <cstdio>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/PresentParameters.h"
#include "Platform/D3D9/Shader.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/Texture.h"
#include "Platform/D3D9/VertexDeclaration.h"
#include "Platform/Win32/GLContext.h"
#include "Platform/Win32/Window.h"

namespace D3D9 {
namespace {

// The device whose context is current on this thread.
thread_local Device* currentDevice = nullptr;

// A full-screen device on a window switches the display; a headless one only takes the mode's
// size for its back buffer.
bool EnterFullscreen(HWND window, const D3DPRESENT_PARAMETERS& params) {
  // Windowed devices and devices without a window change no display mode, and both count as
  // success.
  if (params.Windowed || !window) return true;
  D3DDISPLAYMODE mode;
  if (!FindFullscreenMode(params, &mode)) return false;
  // Only D3DFMT_X8R8G8B8 asks for 32 bits; any other mode format is sent as 16.
  Win32::DisplayMode wanted{static_cast<int>(mode.Width), static_cast<int>(mode.Height),
                            static_cast<int>(mode.RefreshRate), mode.Format == D3DFMT_X8R8G8B8 ? 32 : 16};
  return Win32::SetWindowFullscreen(window, &wanted);
}

}  // namespace

// With the pointer cleared, the next Device::MakeCurrent really calls its context's MakeCurrent.
void ForgetCurrentDevice() { currentDevice = nullptr; }

// Free forwarders, each calling the Device member for the same job.
void AddRefDevice(Device* device) { device->AddRef(); }
void ReleaseDevice(Device* device) { device->Release(); }
// A plain upcast that takes no reference.
IDirect3DDevice9* DeviceInterface(Device* device) { return device; }
void MakeDeviceCurrent(Device* device) { device->MakeCurrent(); }
void CountDefaultPoolResource(Device* device, int change) { device->CountDefaultPoolResource(change); }
void ForgetShaderPrograms(Device* device, uint64_t shaderSerial) { device->ForgetShader(shaderSerial); }

HRESULT Device::Create(IDirect3D9* parent, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  // The two null checks come before *device is written. From this point on, every failure leaves
  // *device null.
  if (!params || !device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  // Only the hardware device type is offered; every other type answers D3DERR_NOTAVAILABLE.
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // The device window takes precedence over the focus window. With both null, the headless path is
  // taken; a handle that is not a live window is refused.
  const HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
  if (window && !IsWindow(window)) return D3DERR_INVALIDCALL;
  std::string error;
  // On failure the reason is printed and the check's own HRESULT is returned unchanged.
  const HRESULT checked = CheckPresentParameters(params, window, &error);
  if (FAILED(checked)) {
    std::fprintf(stderr, "d3d9: CreateDevice: %s\n", error.c_str());
    return checked;
  }

  // The context is made before any full-screen switch, so a context failure leaves the display
  // untouched.
  std::unique_ptr<Win32::GLContext> context =
      window ? Win32::GLContext::CreateForWindow(window, &error) : Win32::GLContext::CreateHeadless(&error);
  if (!context) {
    std::fprintf(stderr, "d3d9: cannot create the device: %s\n", error.c_str());
    return D3DERR_NOTAVAILABLE;
  }
  // Returning here destroys the unique_ptr and with it the new context.
  if (!EnterFullscreen(window, *params)) {
    std::fprintf(stderr, "d3d9: CreateDevice: the display refuses the full-screen mode\n");
    return D3DERR_NOTAVAILABLE;
  }
  // Cleared so that the next MakeCurrent of any device goes to its own context.
  ForgetCurrentDevice();
  ReadGlLimits();
  // Records the focus window as passed, not the window chosen above, and always the default
  // adapter.
  const D3DDEVICE_CREATION_PARAMETERS creation{D3DADAPTER_DEFAULT, type, focusWindow, behaviorFlags};
  Device* created = new Device(parent, std::move(context), *params, creation);
  // Recorded only for full-screen devices. It stays null for a headless one, so the destructor
  // restores a display only when one was switched.
  if (!params->Windowed) created->fullscreenWindow_ = window;
  const HRESULT result = created->Initialise();
  if (FAILED(result)) {
    // A failed Initialise hands the object back through Release, and *device stays null.
    created->Release();
    return result;
  }
  *device = created;
  return D3D_OK;
}

bool Device::SwitchDisplay(const D3DPRESENT_PARAMETERS& params) {
  // The return value is false only when the display refuses the full-screen mode; leaving full
  // screen always succeeds.
  const HWND window = DeviceWindow();
  if (!params.Windowed) {
    if (!EnterFullscreen(window, params)) return false;
    if (window) fullscreenWindow_ = window;
    return true;
  }
  // Restores the window that this device switched, then forgets it so the destructor does not
  // restore it a second time.
  if (fullscreenWindow_) Win32::SetWindowFullscreen(fullscreenWindow_, nullptr);
  fullscreenWindow_ = nullptr;
  return true;
}

Device::Device(IDirect3D9* parent, std::unique_ptr<Win32::GLContext> context, const D3DPRESENT_PARAMETERS& params,
               const D3DDEVICE_CREATION_PARAMETERS& creation)
    : parent_(parent), context_(std::move(context)), params_(params), creation_(creation) {
  // Balanced by the Release at the end of the destructor, so the Direct3D object outlives its
  // device.
  parent_->AddRef();
}

HRESULT Device::Initialise() {
  // Every GL call below goes to the current context, so this device's context is made current
  // first.
  MakeCurrent();
  glGenFramebuffers(1, &drawFramebuffer_);
  glGenFramebuffers(1, &readFramebuffer_);
  glGenFramebuffers(1, &copyFramebuffer_);
  glGenVertexArrays(1, &vertexArray_);
  // Bound once for the device's life; a core-profile context cannot draw without a bound vertex
  // array.
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &userPointerBuffer_);
  // GL_FRAMEBUFFER binds the draw framebuffer as both draw and read target.
  glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  // Direct3D has no dithering unless asked; pick colours must read back exactly.
  glDisable(GL_DITHER);
  // D3DPRESENT_INTERVAL_IMMEDIATE turns vsync off (interval 0); every other interval value gives
  // 1.
  context_->SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  // The swap chain surfaces must exist before RestoreDefaultState, because it binds backBuffer_
  // and autoDepthStencil_.
  const HRESULT surfaces = CreateSwapChainSurfaces();
  if (FAILED(surfaces)) return surfaces;
  RestoreDefaultState();
  return D3D_OK;
}

void Device::RestoreDefaultState() {
  // The default depth states depend on whether an automatic depth-stencil surface exists.
  SetDefaultStates(&state_, autoDepthStencil_ != nullptr);
  BindRenderTarget(0, backBuffer_);
  BindDepthStencil(autoDepthStencil_);
  ResetViewportToTarget();
  // Everything is marked dirty, so the next draw sends every state group; 0xFFFF covers 16 sampler
  // and texture units.
  dirty_ = kDirtyAll;
  dirtySamplers_ = dirtyTextures_ = 0xFFFF;
  // Bumping the serials makes every program upload these uniforms again at its next draw.
  ++alphaTestSerial_;
  ++clipPlanesSerial_;  // Reset turns the clip planes off; programs must see that
}

// Every bound object is held privately; letting go of them may destroy them, and their
// destructors need this context.
void Device::ReleaseState() {
  // Rebinding to null drops the private hold and empties the slot; this may destroy the object.
  for (auto& texture : state_.textures) Rebind<BaseTexture>(texture, nullptr);
  for (auto& stream : state_.streams) Rebind<VertexBuffer>(stream.buffer, nullptr);
  Rebind<IndexBuffer>(state_.indices, nullptr);
  Rebind<VertexDeclaration>(state_.declaration, nullptr);
  Rebind<VertexShader>(state_.vertexShader, nullptr);
  Rebind<PixelShader>(state_.pixelShader, nullptr);
  for (auto& target : state_.renderTargets) Rebind<Surface>(target, nullptr);
  Rebind<Surface>(state_.depthStencil, nullptr);
}

Device::~Device() {
  // The context is made current first, because releasing bound objects and deleting GL names need
  // this context.
  MakeCurrent();
  ReleaseState();
  programs_.Clear();
  ReleaseSwapChainSurfaces();
  frontBuffer_.reset();
  glDeleteBuffers(1, &userPointerBuffer_);
  samplerObjects_.Clear();
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteFramebuffers(1, &copyFramebuffer_);
  glDeleteFramebuffers(1, &readFramebuffer_);
  glDeleteFramebuffers(1, &drawFramebuffer_);
  // Dropped only after every GL object above has been deleted.
  context_.reset();
  // Cleared so that a later device allocated at the same address is not taken as already current.
  if (currentDevice == this) currentDevice = nullptr;
  if (fullscreenWindow_) Win32::SetWindowFullscreen(fullscreenWindow_, nullptr);
  parent_->Release();
}

void Device::MakeCurrent() {
  // Skips the context switch when this device is already current.
  if (currentDevice == this) return;
  context_->MakeCurrent();
  currentDevice = this;
}

void Device::ForgetShader(uint64_t shaderSerial) {
  MakeCurrent();
  programs_.Forget(shaderSerial);
  // The cached program may be among those just forgotten, so it is cleared and the next draw binds
  // a program again.
  boundProgram_ = nullptr;
}

// Keeps the reason for LastError, prints it, and answers D3DERR_INVALIDCALL.
HRESULT Device::Refuse(const std::string& why) {
  lastError_ = why;
  std::fprintf(stderr, "d3d9: %s\n", why.c_str());
  return D3DERR_INVALIDCALL;
}

HRESULT Device::NotAvailable(const char* call) {
  lastError_ = std::string(call) + " is not available on this device yet";
  std::fprintf(stderr, "d3d9: %s\n", lastError_.c_str());
  return D3DERR_NOTAVAILABLE;
}

UINT Device::GetAvailableTextureMem() { return AvailableTextureMemory(); }

// Does nothing and reports success.
HRESULT Device::EvictManagedResources() { return D3D_OK; }

// The caller receives the parent with a new reference.
HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9) { return HandOut(parent_, ppD3D9); }

HRESULT Device::GetDeviceCaps(D3DCAPS9* pCaps) {
  if (!pCaps) return D3DERR_INVALIDCALL;
  FillAdapterCaps(pCaps);
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
  // Only swap chain 0 exists.
  if (iSwapChain != 0 || !pMode) return D3DERR_INVALIDCALL;
  // A full-screen device shows its own mode, a windowed one the desktop's.
  if (params_.Windowed || !FindFullscreenMode(params_, pMode)) *pMode = DesktopDisplayMode();
  return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
  if (!pParameters) return D3DERR_INVALIDCALL;
  *pParameters = creation_;
  return D3D_OK;
}

}  // namespace D3D9
