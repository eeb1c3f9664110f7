#pragma once
// IDirect3DDevice9 over an OpenGL 3.3 core context.
//
// The back buffer and its depth-stencil surface are textures drawn through one framebuffer
// object and blitted to the window at Present; every target stores its rows top first, so
// read-backs and render-target textures need no flipping (the vertex program wrapper flips).
// Application state lives in one DeviceState and reaches GL at the next draw, group by group,
// when it changed. The code is split by concern: Device.cpp (creation, queries),
// DevicePresent.cpp (scenes, Present, device loss and Reset), DeviceResources.cpp (Create*),
// DeviceSurfaces.cpp (copies between surfaces), DeviceRenderTargets.cpp (targets, Clear), DeviceViewport.cpp
// (viewport, scissor, clip planes), DeviceStates.cpp (render, sampler and texture states),
// DeviceShaders.cpp (shaders and constants), DeviceDraw.cpp (streams and draws).

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9Interfaces.h"
#include "Platform/D3D9/DeviceChild.h"
#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/ProgramCache.h"
#include "Platform/D3D9/SamplerCache.h"

namespace Win32 {
class GLContext;
}

namespace D3D9 {

class TextureStorage;
struct TextureDesc;

// Whoever makes another GL context current calls this, so that the next device call makes
// its own context current again.
void ForgetCurrentDevice();

struct TextureDesc;

class Device final : public ComObject<IDirect3DDevice9> {
 public:
  // A window (device window, else focus window) gives an SDL2 context; no window at all gives
  // a headless EGL context, for which the back buffer size must be given.
  static HRESULT Create(IDirect3D9* parent, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
  ~Device() override;

  // Device, presentation, loss
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT EvictManagedResources() override;
  HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
  HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  UINT GetNumberOfSwapChains() override { return 1; }
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const void* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                        IDirect3DSurface9** ppBackBuffer) override;
  HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) override;

  // Resources
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture,
                              HANDLE* pSharedHandle) override;
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                             IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
  HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                             DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                    HANDLE* pSharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
  HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                        IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
  HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                      const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override;
  HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) override;

  // Render targets
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;

  // Frame
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
  HRESULT SetScissorRect(const RECT* pRect) override;
  HRESULT GetScissorRect(RECT* pRect) override;
  HRESULT SetClipPlane(DWORD Index, const float* pPlane) override;
  HRESULT GetClipPlane(DWORD Index, float* pPlane) override;

  // States
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;

  // Geometry and drawing
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                               UINT NumVertices, UINT startIndex, UINT primCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                          UINT VertexStreamZeroStride) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                  IDirect3DVertexDeclaration9** ppDecl) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                          UINT Stride) override;
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                          UINT* pStride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;

  // Shaders and constants
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;

  // For the objects of this layer and for tests.
  void MakeCurrent();
  void ForgetShader(uint64_t shaderSerial);
  // Why the last refused call was refused; also written to the standard error stream.
  const std::string& LastError() const { return lastError_; }
  // Device loss as Direct3D 9 reports it, for tests (TestHooks.h): the next Present answers
  // D3DERR_DEVICELOST; TestCooperativeLevel then answers D3DERR_DEVICELOST stillLostAnswers
  // times and D3DERR_DEVICENOTRESET after that, until a Reset succeeds.
  void SimulateDeviceLoss(UINT stillLostAnswers);
  void CountDefaultPoolResource(int change) { defaultPoolResources_ += change; }
  int DefaultPoolResources() const { return defaultPoolResources_; }

  // How many state calls reached the device (Set*State, SetTexture, SetStreamSource,
  // SetVertexDeclaration, Set*Shader) and how many of them changed a value, which OpenGL then
  // receives at the next draw. Tests of the callers' redundant-state filtering read them.
  struct CallCounts {
    uint64_t stateCalls = 0;
    uint64_t stateChanges = 0;
  };
  const CallCounts& Calls() const { return calls_; }

 private:
  // GL state groups that changed since the last draw.
  enum Dirty : uint32_t {
    kDirtyFramebuffer = 1u << 0,
    kDirtyViewport = 1u << 1,
    kDirtyScissor = 1u << 2,
    kDirtyBlend = 1u << 3,
    kDirtyDepth = 1u << 4,
    kDirtyStencil = 1u << 5,
    kDirtyRaster = 1u << 6,
    kDirtyColorMask = 1u << 7,
    kDirtyClipEnable = 1u << 8,
    kDirtyVertexInput = 1u << 9,
    kDirtyProgram = 1u << 10,
    kDirtyAll = 0xFFFFFFFFu,
  };

  Device(IDirect3D9* parent, std::unique_ptr<Win32::GLContext> context, const D3DPRESENT_PARAMETERS& params,
         const D3DDEVICE_CREATION_PARAMETERS& creation);
  HRESULT Initialise();
  // Records why a call is refused and returns D3DERR_INVALIDCALL.
  HRESULT Refuse(const std::string& why);
  // Makes the storage of a new texture or surface, recording why when it is refused.
  HRESULT CreateStorage(const char* call, const TextureDesc& desc, std::unique_ptr<TextureStorage>* storage);
  // A texture or surface (the layer's class Made) over new storage for the caller
  // (DeviceResources.cpp).
  template <typename Made, typename Interface>
  HRESULT CreateResource(const char* call, const TextureDesc& desc, Interface** made, HANDLE* sharedHandle);
  // Takes the display into or out of full screen for new present parameters (Reset).
  bool SwitchDisplay(const D3DPRESENT_PARAMETERS& params);
  // For calls the layer does not offer yet: records it and returns D3DERR_NOTAVAILABLE.
  HRESULT NotAvailable(const char* call);
  void ReleaseState();
  // Default states, the swap chain's surfaces bound, and every GL state group marked dirty.
  void RestoreDefaultState();

  // DevicePresent.cpp
  // Keeps the frame being presented for GetFrontBufferData.
  void KeepFrontBuffer();
  bool ReadFrontBuffer(std::vector<BYTE>* frame);
  // Why a Reset cannot run now; empty when it can.
  std::string ResetBlocker() const;
  HRESULT ResetSwapChain(D3DPRESENT_PARAMETERS* requested);
  HWND DeviceWindow() const;

  // DeviceSurfaces.cpp
  // Copies a rectangle between GPU storages with glBlitFramebuffer; a multisampled source that
  // OpenGL cannot resolve in the same step (scaled, or another format) is resolved first.
  void Blit(const TextureStorage& source, UINT sourceSubresource, const RECT& from, const TextureStorage& destination,
            UINT destinationSubresource, const RECT& to, GLbitfield mask, GLenum filter);
  void BlitOnce(const TextureStorage& source, UINT sourceSubresource, const RECT& from,
                const TextureStorage& destination, UINT destinationSubresource, const RECT& to, GLbitfield mask,
                GLenum filter);

  // DeviceRenderTargets.cpp
  HRESULT CreateSwapChainSurfaces();
  void ReleaseSwapChainSurfaces();
  void BindRenderTarget(UINT index, Surface* surface);
  void BindDepthStencil(Surface* surface);
  bool ApplyFramebuffer();

  // DeviceViewport.cpp
  void ResetViewportToTarget();
  void ApplyViewport();
  RECT ViewportRect() const;

  // DeviceStates.cpp
  void MarkRenderStateDirty(D3DRENDERSTATETYPE state);
  void ApplyRenderStates();
  void ApplyBlend();
  void ApplyDepth();
  void ApplyStencil();
  void ApplyRaster();
  void ApplyTextures();
  void ApplySampler(UINT unit);

  // DeviceShaders.cpp
  bool ApplyProgram();
  void UploadUniforms(LinkedProgram& program);

  // DeviceDraw.cpp
  bool PrepareDraw();
  void ApplyVertexInput();
  // True when every stream the declaration reads holds the vertices first .. first + count - 1.
  bool StreamsHold(uint64_t firstVertex, uint64_t vertexCount);

  // Hands a held object to a caller with a new reference (null stays null).
  template <typename Interface>
  static HRESULT HandOut(Interface* object, Interface** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = object;
    if (object) object->AddRef();
    return D3D_OK;
  }

  // Makes a shader of the given code, or refuses with the reason.
  template <typename Shader, typename Interface>
  HRESULT CreateShader(const DWORD* function, Interface** shader, const char* call);

  template <typename T>
  static void Rebind(T*& slot, T* object) {
    if (slot == object) return;
    if (object) object->AddRefPrivate();
    if (slot) slot->ReleasePrivate();
    slot = object;
  }

  IDirect3D9* parent_;
  std::unique_ptr<Win32::GLContext> context_;
  D3DPRESENT_PARAMETERS params_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  Surface* backBuffer_ = nullptr;        // held privately
  Surface* autoDepthStencil_ = nullptr;  // held privately, null without one
  DeviceState state_;
  ProgramCache programs_;
  LinkedProgram* boundProgram_ = nullptr;
  GLuint drawFramebuffer_ = 0;
  GLuint readFramebuffer_ = 0;
  GLuint vertexArray_ = 0;
  SamplerCache samplerObjects_;
  GLuint boundSamplers_[kMaxSamplers] = {};  // 0 until a draw binds the unit's object
  GLuint userPointerBuffer_ = 0;  // DrawPrimitiveUP's vertices
  UINT userPointerStride_ = 0;    // non-zero while DrawPrimitiveUP feeds stream 0
  // The blend values GL last received, so that a change of one blend state sends only the
  // calls whose values differ (ApplyBlend). They start as a new context's; only ApplyBlend sets
  // blending on the device's context.
  struct SentBlend {
    bool enabled = false;
    std::array<GLenum, 4> factors{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};  // colour source, destination; alpha's
    std::array<GLenum, 2> equations{GL_FUNC_ADD, GL_FUNC_ADD};        // colour, alpha
    std::array<GLfloat, 4> color{};
  };
  SentBlend sentBlend_;
  uint32_t dirty_ = kDirtyAll;
  uint32_t dirtySamplers_ = 0xFFFF;  // one bit per sampler unit
  uint32_t dirtyTextures_ = 0xFFFF;
  bool framebufferComplete_ = false;
  // Serials of uniform inputs; a program uploads what changed since its last draw (the constant
  // registers keep their own, in DeviceState).
  uint64_t fixupSerial_ = 1;
  uint64_t clipPlanesSerial_ = 1;
  uint64_t alphaTestSerial_ = 1;
  bool inScene_ = false;
  std::string lastError_;
  // Device loss (DevicePresent.cpp).
  enum class Loss { kNone, kAtNextPresent, kLost };
  Loss loss_ = Loss::kNone;
  UINT stillLostAnswers_ = 0;
  int defaultPoolResources_ = 0;
  std::unique_ptr<TextureStorage> frontBuffer_;  // the frame presented last
  GLuint copyFramebuffer_ = 0;                   // the draw side of surface copies
  HWND fullscreenWindow_ = nullptr;  // the window this device switched to full screen
  CallCounts calls_;
  // Counts one state call; changed says whether it changed the device's value.
  void CountStateCall(bool changed) {
    ++calls_.stateCalls;
    if (changed) ++calls_.stateChanges;
  }
};

inline Device* AsDevice(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

}  // namespace D3D9
