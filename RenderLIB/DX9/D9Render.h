// RENDER::D9RENDER: the render interface on Direct3D 9. Its code is split by concern:
// D9Render.cpp (construction, destruction, viewport, clear and the shutdown check),
// D9RenderStart.cpp (loading Direct3D, display modes, probing, Initialize, Activate),
// D9PresentParameters.cpp (present parameters and depth format), D9DefaultStates.cpp and
// D9StateCache.cpp (the redundant-state caches, scene bracketing and filter modes),
// D9RenderTextures.cpp and D9RenderSurfaces.cpp (creating and unloading textures, render
// targets, off-screen and depth-stencil buffers), D9RenderBuffers.cpp (creating and unloading
// vertex and index buffers), D9RenderFrame.cpp (drawing, the end of the frame, camera and
// lights), D9RenderTargetSwitch.cpp (switching render targets), D9ClipPlanes.cpp (user clip
// planes), D9RenderShaders.cpp (shader objects, the program cache and the compile routine),
// D9RenderReset.cpp (device reset and resize), D9RenderShutdown.cpp (Deinitialize and the
// leak report), D9Screenshot.cpp (screenshots).
//
// Its members are public: the renderer's resources, shader programs and tests work on the
// device, the caches and the adapter data directly.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Platform/D3D9/d3d9.h"
#include "Platform/D3DX9/d3dx9math.h"
#include "Platform/D3DX9/d3dx9shader.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/D9ResourceList.h"
#include "RenderLIB/DX9/Quality.h"

namespace RENDER {

class D9_TEXTURE;
class D9_VERTEXBUFFER;
class D9_INDEXBUFFER;
class D9_DEPTH_STENCIL_BUFFER;
class D9_OFFSCREEN_BUFFER;
class D9_RENDER_TARGET;

// A compiled program of one stage: the device shader (the one of its stage, the other null)
// and the constant table that sets its constants by name. Both hold one reference.
struct SHADER_PROGRAM {
    IDirect3DVertexShader9* pVertexShader = nullptr;
    IDirect3DPixelShader9* pPixelShader = nullptr;
    ID3DXConstantTable* pConstants = nullptr;
};

// The compiled programs of one stage: by the resource compiled, then by the define key of the
// shader-data block. The resource is part of the key so that blocks whose keys agree but which
// are drawn from different sources (a material with a normal map and the same material
// without) never share a program.
using SHADER_PROGRAM_CACHE = std::map<int32_t, std::map<std::string, SHADER_PROGRAM>>;

// A draw item waiting for the presentation: its vertex buffer is locked again afterwards into
// the relock address, and the completion response is told.
struct RELOCK_ENTRY {
    VERTEXBUFFER* pVB = nullptr;
    void** ppRelock = nullptr;
    RENDER_VB_COMPLETE_RESP* pResponse = nullptr;
};

class D9RENDER : public RENDER_INTERFACE {
public:
    D9RENDER();
    ~D9RENDER() override;

    // Render interface
    void EnumerateDisplayModes(std::vector<DISPLAY_MODE>& modes, DISPLAY_MODE& current) override;
    bool Initialize(const VIDEO_SETTINGS* settings) override;
    void Deinitialize() override;
    void Clear(const CLEAR_COMMAND* command) override;
    void Flush() override;
    void EndFrame() override;
    bool ReadScreen(std::vector<uint32_t>& pixels, int32_t, int32_t) override;
    TEXTURE* CreateTexture(TEXTURE*& holder, const TEXTURE_DESC& desc) override;
    void RecreateTexture(TEXTURE*& texture, const TEXTURE_DESC& desc) override;
    TEXTURE2D* CreateDynamicTexture2D(TEXTURE2D*& holder, const TEXTURE_DESC& desc) override;
    VERTEXBUFFER* CreateVertexBuffer(const VB_DESC* desc) override;
    SHADER* GetShader(const SHADER_COMMAND* command) override;
    INDEXBUFFER* CreateIndexBuffer(const IB_DESC* desc) override;
    DEPTH_STENCIL_BUFFER* CreateDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& holder, uint32_t width,
                                                   uint32_t height) override;
    OFFSCREEN_BUFFER* CreateOffscreenBuffer(OFFSCREEN_BUFFER*& holder, uint32_t width, uint32_t height) override;
    RENDER_TARGET* CreateRenderTarget(RENDER_TARGET*& holder, uint32_t width, uint32_t height, bool alpha,
                                      bool antialiased) override;
    bool Draw(const DRAW_ITEM* item) override;
    void SetCamera(const GEOMETRY::MATRIX& view, const GEOMETRY::MATRIX& projection) override;
    void Submit(const DRAW_LIST* list) override;
    void SetAmbient(const float* rgb) override;
    void SetLights(const std::vector<LIGHT>& lights) override;
    void SetRenderTarget(const RENDER_TARGET_COMMAND* command) override;
    void SetPrimaryRenderTarget(const RENDER_TARGET_COMMAND* command) override;
    void UnloadTexture(TEXTURE*& texture) override;
    void UnloadTextures(std::vector<TEXTURE*>& textures) override;
    void UnloadVertexBuffer(VERTEXBUFFER*& buffer) override;
    void UnloadIndexBuffer(INDEXBUFFER*& buffer) override;
    void UnloadDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& buffer) override;
    void UnloadOffscreenBuffer(OFFSCREEN_BUFFER*& buffer) override;
    void UnloadRenderTarget(RENDER_TARGET*& target) override;
    void SetClipPlane(int32_t index, const float* plane) override;
    void SetClipPlaneFromPointNormal(int32_t index, const GEOMETRY::V3& point, const GEOMETRY::V3& normal) override;
    void SetClipPlaneFromPoints(int32_t index, const GEOMETRY::V3& a, const GEOMETRY::V3& b,
                                const GEOMETRY::V3& c) override;
    void DisableClipPlane(int32_t index) override;
    void Resize(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool SetShader(SHADER* shader) override;

    // Keeps the viewport in normalised device coordinates and sets the device viewport on
    // render target 0 from it, so that it follows every render-target switch.
    void SetViewport(const VIEWPORT& viewport);
    // Makes the surface render target `index` (0 or 1) and applies the kept viewport to it; the
    // surface the target already is only logs an error.
    void SetRenderTargetSurface(IDirect3DSurface9* surface, int32_t index);
    // Makes the world matrix of the next draws current, with its mirroring.
    void SetCurrentTransform(const GEOMETRY::MATRIX* world);

    // The end of the frame (D9RenderFrame.cpp)
    // Clears the back buffer while nothing has been cleared or drawn, logging each change.
    void ShowPersistingDisplay();
    // Present, and the recovery of a lost device.
    void PresentFrame();
    void ResetSamplersAfterPresent();
    // Locks the buffers of the draw items waiting for the presentation again and tells their
    // owners; the list is emptied.
    void RelockDrawnBuffers();
    // Drops the waiting draw items of a buffer that is being unloaded.
    void ForgetRelocks(const VERTEXBUFFER* buffer);

    // Clip planes (D9ClipPlanes.cpp): a world-space plane into clip space, normalised, then set.
    void SetWorldClipPlane(int32_t index, const D3DXPLANE& worldPlane);

    // Shader objects and programs (D9RenderShaders.cpp)
    // The program compiled from `resource` with the block's define list, from the cache under
    // the block's key; compiled and stored on the first request.
    const SHADER_PROGRAM& GetVertexProgram(int32_t resource, const std::string& key,
                                           const std::vector<std::string>& defines);
    const SHADER_PROGRAM& GetPixelProgram(int32_t resource, const std::string& key,
                                          const std::vector<std::string>& defines);
    // The compile routine: the program resource with the macro array (ended by {null, null}),
    // for "vs_2_0" or "ps_2_0". A failed compile stops the program with the compiler's message;
    // the messages of one that succeeded are logged.
    HRESULT CompileShaderSource(const D3DXMACRO* defines, int32_t resource, const char* profile, ID3DXBuffer** code,
                                ID3DXConstantTable** constants);
    void CompilePixelProgram(int32_t resource, const D3DXMACRO* defines, SHADER_PROGRAM& program);
    void CompileVertexProgram(int32_t resource, const D3DXMACRO* defines, SHADER_PROGRAM& program);
    // Compiles the programs of the items' quads and has the device ready them, before a frame
    // needs them (D9PreparePrograms.cpp).
    void PrepareHudPrograms();
    // No shader current, and the shader objects deleted.
    void DeleteShaderObjects();
    // Every compiled program released; both caches empty.
    void ReleaseShaderPrograms();

    // Device start (D9RenderStart.cpp)
    bool ProbeInterfaces();
    bool HardwareIsSuitable();
    bool ProbeDisplayModes();
    // The DisplayModes position of the settings' full-screen mode, -1 when there is none.
    int32_t FindDisplayMode();
    bool Activate(int32_t displayModeIndex, const QUALITY& request);
    void CreateDeviceAndSurfaces();
    // The back buffer and the depth-stencil surface of the device (guarded calls, the second
    // written as depthStencilCall in its failure), each checked for other holders; the back
    // buffer becomes render target 0.
    void TakeSwapChainSurfaces(const char* depthStencilCall);
    void ReadDeviceCaps();
    void ReleaseDevice();
    void ReleaseInterfaces();
    // Loads Direct3D into pD3D; false when there is none.
    bool LoadDirect3D(bool checkReferences);
    // Adapter limits and creation flags from Caps; withLog adds the description and the lights line.
    void ReadAdapterLimits(bool withLog);
    void CreateVertexDeclarations();
    void ReleaseVertexDeclarations();

    // Present parameters (D9PresentParameters.cpp)
    void BuildPresentParameters();
    D3DFORMAT ChooseDepthFormat(D3DFORMAT backBufferFormat, int32_t* stencilBits);
    bool CheckDepthFormat(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, D3DFORMAT depthFormat);
    bool CheckTextureFormat(D3DFORMAT adapterFormat, D3DFORMAT textureFormat);
    FORMAT_BITS FrameBufferBits();

    // Default states (D9DefaultStates.cpp)
    void SetDefaultStates();

    // Redundant-state caches (D9StateCache.cpp). A value reaches the device only when it is
    // not known yet or differs from the last one written; the caches never read the device.
    void SetRenderStateCached(D3DRENDERSTATETYPE state, DWORD value);
    void SetTextureStageStateCached(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void SetSamplerStateCached(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    void SetTextureCached(DWORD stage, IDirect3DBaseTexture9* texture);
    void SetStreamSourceCached(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride);
    void SetVertexShaderCached(IDirect3DVertexDeclaration9* declaration, IDirect3DVertexShader9* shader);
    void SetPixelShaderCached(IDirect3DPixelShader9* shader);
    void BindTexture(int32_t stage, TEXTURE* texture);
    void BeginSceneIfNeeded();
    void EndSceneIfBegun();
    // Around a device reset: the entries that hold device objects are forgotten, then every
    // known state is written to the device again.
    void ClearCachedDeviceObjects();
    void RestoreCachedStates();
    // Every entry unknown and no device object held: for a device that is new.
    void ForgetStateCaches();
    static D3DTEXTUREFILTERTYPE MagFilterOfMode(int32_t mode);
    static D3DTEXTUREFILTERTYPE MinFilterOfMode(int32_t mode);
    static D3DTEXTUREFILTERTYPE MipFilterOfMode(int32_t mode);

    // Resources (D9RenderTextures.cpp, D9RenderSurfaces.cpp; the shutdown check in D9Render.cpp)
    // "[R] White" and "[R] Black", 1 x 1, made by Initialize.
    void CreateDefaultTextures();
    // Resources that callers still hold when the renderer is destroyed must not reach it when
    // they go: they are told to forget it.
    void ForgetRegisteredResources();
    // Ends every unload operation: a renderer shutting down with resources still loaded
    // (state 6) finishes when the last registry list has emptied.
    void CheckShutdown();

    // The vertex declaration of a vertex-format id 1 to 28.
    IDirect3DVertexDeclaration9* GetVertexDeclaration(int32_t formatId) const;

    // Device reset and shutdown (D9RenderReset.cpp, D9RenderShutdown.cpp)
    // The reset after a lost device or a resize (reason "DEVICE_LOST", "WINDOW_RESIZE"):
    // releases the device objects of every registered resource, resets the device (waiting
    // while it is still lost) and restores the resources and the cached states. A resize
    // gives the new client rectangle, whose size the back buffer takes.
    void ResetDevice(const char* reason, const RECT* newClient = nullptr);
    void ReleaseUnmanagedResources();
    void RestoreUnmanagedResources();
    void WaitAndReset();
    // The leak report of Deinitialize: one line per registry list that is not empty.
    void ReportUnloaded();

    // Screenshots (D9Screenshot.cpp)
    // Writes the frame presented last, at the display mode's size, to the first free
    // "screenshots//ss%06d.tga" from ScreenshotNumber on.
    void SaveScreenshot();
    // An uncompressed 24-bit TARGA file, bottom row first, of 0xAARRGGBB pixels given top row first,
    // at path below the current folder (VFS::WriteFileBelow: folders made, never leaving it,
    // never through a link).
    static void WriteTarga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                           const std::string& path);
    // The number the next screenshot's search for a free name starts at, for the whole process.
    static int32_t ScreenshotNumber;
    // The last screenshot file name tried.
    static std::string ScreenshotName;

    // Device side
    IDirect3D9* pD3D = nullptr;  // held while probing and while the device lives
    UINT Adapter = D3DADAPTER_DEFAULT;
    D3DDEVTYPE DevType = D3DDEVTYPE_HAL;
    DWORD dwDeviceCreationFlags = 0;
    QUALITY AdapterLimits;
    FORMAT_BITS FrameBuffer;
    int32_t DisplayModeIndex = -1;  // into AdapterModes for full screen, -1 for a window
    DWORD VendorId = 0;
    DWORD DeviceId = 0;
    D3DCAPS9 Caps = {};
    std::vector<D3DDISPLAYMODE> AdapterModes;
    std::vector<DISPLAY_MODE> DisplayModes;  // record i has index i
    D3DPRESENT_PARAMETERS PresentationParameters = {};
    IDirect3DDevice9* pD3DDevice = nullptr;
    IDirect3DSurface9* pBackBuffer = nullptr;
    IDirect3DSurface9* pZStencil = nullptr;
    IDirect3DSurface9* pCurrentRenderTarget[2] = {nullptr, nullptr};
    IDirect3DVertexDeclaration9* pVertexDeclarations[28] = {};  // by vertex-format id - 1
    int32_t VertexShaderMajor = -1;
    int32_t PixelShaderMajor = -1;
    bool bTwoSidedStencil = false;
    // Reflections, depth of field, one pass, far reflections; only logged.
    bool bReflections = true;
    bool bDepthOfField = false;
    bool bOnePass = false;
    bool bFarReflections = false;

    // Frame
    const GEOMETRY::MATRIX* pCurrentTransform = nullptr;  // the shaders' "Transform_LTG"
    bool bMirroredTransform = false;  // the current transform's 3 x 3 part has a negative determinant
    std::vector<LIGHT> Lights;        // of the last SetLights
    int32_t MaxLights = 6;
    std::vector<RELOCK_ENTRY> RelockList;
    bool bDepthSurfaceReplaced = false;  // SetRenderTarget put another depth-stencil surface on the device
    // The enabled user clip planes, bit i for plane i. Kept here rather than read back from the
    // device: a pure device cannot answer GetRenderState.
    DWORD ClipPlaneMask = 0;

    // Shaders
    SHADER* pShaders[SHAD_TOTAL] = {};  // one per shader type, made on the first request
    SHADER* pCurrentShader = nullptr;
    SHADER_PROGRAM_CACHE PixelPrograms;
    SHADER_PROGRAM_CACHE VertexPrograms;
    uint64_t ProgramCompiles = 0;  // programs compiled so far, both stages
    std::vector<uint32_t> ScreenshotPixels;  // sized to the display mode before each capture

    // Registry of the device resources handed out, in creation order, carried across device
    // resets and reported at shutdown. Each object appends itself when it is made and leaves
    // its list at the latest when it is destroyed; the lists never own their objects.
    D9_RESOURCE_LIST<D9_TEXTURE> Textures;
    D9_RESOURCE_LIST<D9_VERTEXBUFFER> VertexBuffers;
    D9_RESOURCE_LIST<D9_INDEXBUFFER> IndexBuffers;
    D9_RESOURCE_LIST<D9_DEPTH_STENCIL_BUFFER> DepthStencilBuffers;
    D9_RESOURCE_LIST<D9_OFFSCREEN_BUFFER> OffscreenBuffers;
    D9_RESOURCE_LIST<D9_RENDER_TARGET> RenderTargets;
    REF_PTR<TEXTURE2D> pWhiteTexture;
    REF_PTR<TEXTURE2D> pBlackTexture;

    // Redundant-state caches
    static constexpr int kRenderStates = 256;
    static constexpr int kStages = 8;
    static constexpr int kStageStates = 32;
    static constexpr int kSamplerStates = 16;
    DWORD RenderStateValues[kRenderStates] = {};
    bool RenderStateKnown[kRenderStates] = {};
    DWORD TextureStageValues[kStages][kStageStates] = {};
    bool TextureStageKnown[kStages][kStageStates] = {};
    DWORD SamplerValues[kStages][kSamplerStates] = {};
    bool SamplerKnown[kStages][kSamplerStates] = {};
    IDirect3DBaseTexture9* pBoundTextures[kStages] = {};  // each holds a reference
    IDirect3DVertexBuffer9* pStream0 = nullptr;           // holds a reference
    UINT Stream0Stride = 0;
    IDirect3DVertexDeclaration9* pCurrentDeclaration = nullptr;  // no reference held
    IDirect3DVertexShader9* pCurrentVertexShader = nullptr;
    IDirect3DPixelShader9* pCurrentPixelShader = nullptr;
};

} // namespace RENDER
