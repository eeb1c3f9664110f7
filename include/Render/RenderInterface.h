// RENDER::RENDER_INTERFACE: the one abstract renderer every other part of the system draws
// through, with the records passed through it. Its single implementation is the Direct3D 9
// renderer (RenderLIB/DX9), made by CreateRenderer.
//
// Resources come from the create operations and go back through the matching unload
// operation. "Holder" arguments are the caller's pointers: a create operation writes the new
// reference (the caller's count) into the holder and also returns it; an unload operation clears it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"
#include "Render/RenderBuffers.h"
#include "Render/RenderLight.h"
#include "Render/RenderSurfaces.h"
#include "Render/RenderTexture.h"
#include "Render/VideoSettings.h"

namespace RENDER {

class ASHADERDATA;
class MATMESH;
class SHADER;

// Direct3D primitive-type numbers.
enum PRIMITIVE_TYPE : uint32_t {
    PRIM_POINTLIST = 1,
    PRIM_LINELIST = 2,
    PRIM_LINESTRIP = 4,
    PRIM_TRIANGLELIST = 5,
    PRIM_TRIANGLESTRIP = 6,
    PRIM_TRIANGLEFAN = 7,
};

struct PRIMITIVE_RANGE {
    uint32_t Type = 0;   // PRIMITIVE_TYPE
    uint32_t Start = 0;  // first vertex or index
    uint32_t Count = 0;
};

// Called after the next presentation for a draw item that asked for a relock.
class RENDER_VB_COMPLETE_RESP {
public:
    virtual void OnVBComplete() = 0;
    virtual ~RENDER_VB_COMPLETE_RESP() = default;
};

// An immediate draw of ranges of a vertex buffer (RenderLIB/Render2D/DrawItem.cpp). The item
// holds its own reference on the shader data.
struct DRAW_ITEM {
    // Out of line: the shader data's holder needs the complete type.
    DRAW_ITEM();
    // Takes a reference on the shader data and copies the ranges.
    DRAW_ITEM(ASHADERDATA* shaderData, const GEOMETRY::MATRIX* matrix, VERTEXBUFFER* vb,
              const std::vector<PRIMITIVE_RANGE>& ranges, void** relock, RENDER_VB_COMPLETE_RESP* response);
    DRAW_ITEM(const DRAW_ITEM& item);
    DRAW_ITEM& operator=(const DRAW_ITEM&) = delete;
    // Releases the shader data.
    ~DRAW_ITEM();
    // Makes this item a copy of `item` (a new reference, copied ranges) carrying `flag`; the
    // reference this item held before is released.
    void CopyConstruct(const DRAW_ITEM& item, uint8_t flag);

    REF_PTR<ASHADERDATA> pShaderData;
    const GEOMETRY::MATRIX* pMatrix = nullptr;      // kept alive by the caller until Draw returns
    VERTEXBUFFER* pVB = nullptr;
    std::vector<PRIMITIVE_RANGE> Ranges;
    void** ppRelock = nullptr;                      // may be null
    RENDER_VB_COMPLETE_RESP* pResponse = nullptr;   // may be null
    uint8_t Flag = 0;                               // 1 on the copies the 2D pages hand to Draw
};

struct DRAW_LIST {
    const GEOMETRY::MATRIX* pMatrix = nullptr;
    std::vector<MATMESH*> Meshes;
};

struct CLEAR_COMMAND {
    bool bClearDepth = false;
    bool bClearColor = false;
    bool bClearStencil = false;
    float Depth = 1.0f;
    uint32_t Color = 0;  // 0xAARRGGBB
    uint32_t Stencil = 0;
};

struct DISPLAY_MODE {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t RefreshRate = 0;  // Hz
    int32_t Index = -1;       // index in the adapter's mode list; -1 for the current desktop mode
};

// In normalised device coordinates: x and y from -1 to 1, y up.
struct VIEWPORT {
    float Left = -1.0f;
    float Bottom = -1.0f;
    float MinZ = 0.0f;
    float Right = 1.0f;
    float Top = 1.0f;
    float MaxZ = 1.0f;
};

enum TEXTURE_TYPE : uint32_t {
    TEXTURE_TYPE_2D = 2,
    TEXTURE_TYPE_VOLUME = 3,
    TEXTURE_TYPE_CUBE = 12,
};

struct TEXTURE_DESC {
    uint32_t Type = TEXTURE_TYPE_2D;
    uint32_t Format = 0;  // RENDER::TFMT
    uint32_t Usage = 0;   // 1: dynamic texture kept in system memory; any other value: managed
    uint32_t Edge = 0;    // cube side
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Levels = 0;
    uint32_t Depth = 0;   // volume
    bool RenderTarget = false;
    std::string Name;     // for messages and the leak report
};

struct VB_DESC {
    uint32_t Format = 0;       // vertex-format id (Render/VertexFormats.h)
    uint32_t MaxVertices = 0;
    uint32_t Access = 0;       // access type (RENDER_ACCESS_TYPE)
    void** ppLockTarget = nullptr;  // receives the data pointer of a first write lock of the whole buffer
};

struct IB_DESC {
    uint32_t IndexFormat = 0;  // INDEX_FORMAT: 1 for 16-bit indices, 2 for 32-bit indices
    uint32_t MaxIndices = 0;
    uint32_t Access = 0;
    void** ppLockTarget = nullptr;
};

constexpr int32_t SHAD_TOTAL = 9;

struct SHADER_COMMAND {
    int32_t Type = 0;  // below SHAD_TOTAL
    int32_t Param = 0;
};

struct RENDER_TARGET_COMMAND {
    // Not held: the command is only read during the switch, so the caller keeps both alive.
    TEXTURE* pTexture = nullptr;                   // must answer CanBeSetAsRenderTarget
    DEPTH_STENCIL_BUFFER* pDepthStencil = nullptr; // null keeps the current depth surface
};

enum RENDER_STATE : int32_t {
    RENDER_STATE_CREATED = 0,
    RENDER_STATE_RUNNING = 2,
    RENDER_STATE_FINISHED = 4,
    RENDER_STATE_SHUTTING_DOWN = 6,  // shut down with resources still loaded
};

class RENDER_INTERFACE {
public:
    RENDER_INTERFACE();

    // --- The device ---
    virtual void EnumerateDisplayModes(std::vector<DISPLAY_MODE>& modes, DISPLAY_MODE& current) = 0;
    virtual bool Initialize(const VIDEO_SETTINGS* settings) = 0;
    virtual void Deinitialize() = 0;
    // Only the width and height of the new client rectangle matter.
    virtual void Resize(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;

    // --- The frame ---
    virtual void Clear(const CLEAR_COMMAND* command) = 0;
    virtual void Flush() = 0;
    virtual void EndFrame() = 0;
    // pixels must hold the back buffer's width x height words; the other two are not read.
    virtual bool ReadScreen(std::vector<uint32_t>& pixels, int32_t, int32_t) = 0;

    // --- Resources, each created and given back in pairs ---
    virtual TEXTURE* CreateTexture(TEXTURE*& holder, const TEXTURE_DESC& desc) = 0;
    virtual void RecreateTexture(TEXTURE*& texture, const TEXTURE_DESC& desc) = 0;
    virtual TEXTURE2D* CreateDynamicTexture2D(TEXTURE2D*& holder, const TEXTURE_DESC& desc) = 0;
    virtual void UnloadTexture(TEXTURE*& texture) = 0;
    virtual void UnloadTextures(std::vector<TEXTURE*>& textures) = 0;
    virtual VERTEXBUFFER* CreateVertexBuffer(const VB_DESC* desc) = 0;
    virtual void UnloadVertexBuffer(VERTEXBUFFER*& buffer) = 0;
    virtual INDEXBUFFER* CreateIndexBuffer(const IB_DESC* desc) = 0;
    virtual void UnloadIndexBuffer(INDEXBUFFER*& buffer) = 0;
    virtual DEPTH_STENCIL_BUFFER* CreateDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& holder, uint32_t width,
                                                           uint32_t height) = 0;
    virtual void UnloadDepthStencilBuffer(DEPTH_STENCIL_BUFFER*& buffer) = 0;
    virtual OFFSCREEN_BUFFER* CreateOffscreenBuffer(OFFSCREEN_BUFFER*& holder, uint32_t width, uint32_t height) = 0;
    virtual void UnloadOffscreenBuffer(OFFSCREEN_BUFFER*& buffer) = 0;
    virtual RENDER_TARGET* CreateRenderTarget(RENDER_TARGET*& holder, uint32_t width, uint32_t height, bool alpha,
                                              bool antialiased) = 0;
    virtual void UnloadRenderTarget(RENDER_TARGET*& target) = 0;

    // --- Shaders ---
    virtual SHADER* GetShader(const SHADER_COMMAND* command) = 0;
    virtual SHADER* GetShaderOfType(int32_t type, int32_t param);
    // True when the current shader changed.
    virtual bool SetShader(SHADER* shader) = 0;

    // --- Where drawing goes ---
    virtual void SetRenderTarget(const RENDER_TARGET_COMMAND* command) = 0;
    virtual void SetPrimaryRenderTarget(const RENDER_TARGET_COMMAND* command) = 0;

    // --- Camera, lights and clip planes ---
    virtual void SetCamera(const GEOMETRY::MATRIX& view, const GEOMETRY::MATRIX& projection) = 0;
    virtual void SetAmbient(const float* rgb) = 0;
    virtual void SetLights(const std::vector<LIGHT>& lights) = 0;
    // The plane (a, b, c, d) is given in clip space.
    virtual void SetClipPlane(int32_t index, const float* plane) = 0;
    virtual void SetClipPlaneFromPointNormal(int32_t index, const GEOMETRY::V3& point, const GEOMETRY::V3& normal) = 0;
    virtual void SetClipPlaneFromPoints(int32_t index, const GEOMETRY::V3& a, const GEOMETRY::V3& b,
                                        const GEOMETRY::V3& c) = 0;
    virtual void DisableClipPlane(int32_t index) = 0;

    // --- Drawing ---
    // True when the vertex buffer is free again at return.
    virtual bool Draw(const DRAW_ITEM* item) = 0;
    virtual void Submit(const DRAW_LIST* list) = 0;

    virtual ~RENDER_INTERFACE();

    RENDER_INTERFACE(const RENDER_INTERFACE&) = delete;
    RENDER_INTERFACE& operator=(const RENDER_INTERFACE&) = delete;

    // State shared by the implementation and the shaders.
    VIDEO_SETTINGS VideoSettings;          // the copy taken by Initialize
    bool bPureDevice = false;
    bool bSceneBegun = false;
    bool bPersistingDisplay = true;        // nothing cleared or drawn yet
    bool bPersistingDisplayLogged = false;
    VIEWPORT Viewport;
    std::string AdapterDescription;
    int32_t MaxActiveLights = 0;
    int32_t MaxTextureSide = 0;
    int32_t MaxVertexCount = 0;            // vertices the device can index (its MaxVertexIndex + 1)
    int32_t StencilBits = 0;
    int32_t SamplerAnisotropy = 4;         // written to all eight samplers after each presentation
    int32_t MipLodBias = 0;
    int32_t Antialiasing = 0;              // 0 when the adapter refuses the multisample type
    LIGHT SunLight;
    GEOMETRY::MATRIX Projection = GEOMETRY::MATRIX::Identity;
    GEOMETRY::MATRIX View = GEOMETRY::MATRIX::Identity;
    GEOMETRY::MATRIX ClipPlaneTransform;   // world-space planes to clip space
    RECT WindowRect = {0, 0, 0, 0};        // its size is the back buffer's
    float Ambient[3] = {0.0f, 0.0f, 0.0f};
    int32_t State = RENDER_STATE_CREATED;
    bool bScreenshotRequested = false;
};

// Makes the Direct3D 9 renderer; null when it cannot be allocated. Deleted through the
// interface's destructor.
RENDER_INTERFACE* CreateRenderer();

// --- What the renderer can make ---
// Items that size a texture or a vertex buffer from what a script or a file asks for ask these
// first, and refuse with an error line of their own what the renderer cannot make: the renderer
// stops the program on a size its classes do not take, and a buffer the device refuses is fatal.

// The 2D texture classes take sides of at most this many texels.
constexpr int32_t TEXTURE2D_SIDE_LIMIT = 8192;

// The largest side of a 2D texture or render target: the device's (MaxTextureSide, from its caps
// at start) and never above TEXTURE2D_SIDE_LIMIT; that limit alone while the device has not said.
int32_t LargestTextureSide(const RENDER_INTERFACE& render);
// True when a 2D texture or render target of width x height texels can be made: both sides from 1
// to LargestTextureSide.
bool CanMakeTexture(const RENDER_INTERFACE& render, int64_t width, int64_t height);
// The most vertices a vertex buffer may hold: as many as the device can index (MaxVertexCount,
// from its caps at start); as many as the renderer's 32-bit counts take while the device has not said.
int64_t LargestVertexCount(const RENDER_INTERFACE& render);
// True when a vertex buffer of `vertices` vertices of the vertex format can be made: from 1 to
// LargestVertexCount, in no more bytes than a Direct3D length holds.
bool CanMakeVertexBuffer(const RENDER_INTERFACE& render, uint32_t format, int64_t vertices);

} // namespace RENDER
