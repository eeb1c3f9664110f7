// Carrying the registered resources across a device reset: after a lost device, and when the
// window's client area changes size.

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"
#include "RenderLIB/DX9/D9DepthStencilBuffer.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9OffscreenBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9RenderTarget.h"
#include "RenderLIB/DX9/D9Texture.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {

namespace {

constexpr DWORD kResetRetryMilliseconds = 100;

template <class LIST, class ACTION>
void ForEach(LIST& list, ACTION action)
{
    for (auto* resource : list)
        action(*resource);
}

} // namespace

void D9RENDER::ResetDevice(const char* reason, const RECT* newClient)
{
    LOG_ERROR("Perform reset [%s]\n", reason);
    EndSceneIfBegun();
    ForEach(VertexBuffers, [](D9_VERTEXBUFFER& buffer) { buffer.WaitForUnlock(true); });
    ForEach(IndexBuffers, [](D9_INDEXBUFFER& buffer) { buffer.WaitForUnlock(true); });
    ClearCachedDeviceObjects();

    LOG_INFO("\n%s RECOVER\n{\n", reason);
    LOG_INFO("  d9: preparing to Reset()...\n");
    LOG_INFO("    d9: releasing all unmanaged resources...\n");
    ReleaseUnmanagedResources();
    LOG_INFO("    d9: releasing BackBuffer etc...\n");
    CORE_ASSERT(pCurrentRenderTarget[0] == pBackBuffer);
    ReleaseRef(pCurrentRenderTarget[0]);
    ReleaseRef(pCurrentRenderTarget[1]);
    ReleaseRef(pZStencil);
    ReleaseRef(pBackBuffer);

    LOG_INFO("  d9: performing Reset()...\n");
    BuildPresentParameters();
    if (newClient) {
        PresentationParameters.BackBufferWidth = static_cast<UINT>(newClient->right - newClient->left);
        PresentationParameters.BackBufferHeight = static_cast<UINT>(newClient->bottom - newClient->top);
    }
    if (pD3DDevice->Reset(&PresentationParameters) == D3DERR_DEVICELOST) {
        WaitAndReset();
        LOG_INFO("  d9: Reset() is OK...\n");
    }

    LOG_INFO("    d9: restoring BackBuffer...\n");
    TakeSwapChainSurfaces("pD3DDevice->GetDepthStencilSurface( &pZStencilA )");

    RestoreUnmanagedResources();
    LOG_INFO("    d9: restoring the stateblock...\n");
    RestoreCachedStates();
    LOG_INFO("  d9: device appears to be fully functional\n");
    LOG_INFO("}\n\n");
}

// Direct3D refuses a Reset while any default-pool object is alive: every registered resource
// lets its device objects go. Compiled shaders and vertex declarations survive a reset.
void D9RENDER::ReleaseUnmanagedResources()
{
    ForEach(Textures, [](D9_TEXTURE& texture) { texture.OnLostDevice(); });
    ForEach(VertexBuffers, [](D9_VERTEXBUFFER& buffer) { buffer.ReleaseDeviceObject(); });
    ForEach(IndexBuffers, [](D9_INDEXBUFFER& buffer) { buffer.ReleaseDeviceObject(); });
    ForEach(DepthStencilBuffers, [](D9_DEPTH_STENCIL_BUFFER& buffer) { buffer.OnLostDevice(); });
    ForEach(OffscreenBuffers, [](D9_OFFSCREEN_BUFFER& buffer) { buffer.OnLostDevice(); });
    ForEach(RenderTargets, [](D9_RENDER_TARGET& target) { target.OnLostDevice(); });
    // The device forgets its shaders: the next draw makes its shader current again.
    pCurrentVertexShader = nullptr;
    pCurrentPixelShader = nullptr;
    pCurrentShader = nullptr;
}

void D9RENDER::RestoreUnmanagedResources()
{
    ForEach(Textures, [](D9_TEXTURE& texture) { texture.OnResetDevice(); });
    LOG_INFO("    d9: restoring all unmanaged resources...\n");
    ForEach(VertexBuffers, [](D9_VERTEXBUFFER& buffer) { buffer.CreateDeviceObject(); });
    ForEach(IndexBuffers, [](D9_INDEXBUFFER& buffer) { buffer.CreateDeviceObject(); });
    ForEach(DepthStencilBuffers, [](D9_DEPTH_STENCIL_BUFFER& buffer) { buffer.OnResetDevice(); });
    ForEach(OffscreenBuffers, [](D9_OFFSCREEN_BUFFER& buffer) { buffer.OnResetDevice(); });
    ForEach(RenderTargets, [](D9_RENDER_TARGET& target) { target.OnResetDevice(); });
}

// The device is still lost: it can be reset only once it says so, however long that takes.
// The GUI thread does nothing else meanwhile.
void D9RENDER::WaitAndReset()
{
    for (;;) {
        while (pD3DDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET)
            Sleep(kResetRetryMilliseconds);
        if (SUCCEEDED(pD3DDevice->Reset(&PresentationParameters)))
            return;
        Sleep(kResetRetryMilliseconds);
    }
}

// A minimised window has a client area of 0 x 0, which no back buffer can have: the device is
// left as it is and the window rectangle keeps the last real size, so that restoring the
// window to that size needs no reset either.
void D9RENDER::Resize(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (State == RENDER_STATE_CREATED)
        return;
    if (pCurrentRenderTarget[0] != pBackBuffer)
        SetRenderTargetSurface(pBackBuffer, 0);
    if (pCurrentRenderTarget[1])
        SetRenderTargetSurface(nullptr, 1);
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    if (width <= 0 || height <= 0)
        return;
    if (pBackBuffer) {
        CORE_ASSERT(pZStencil);
        const int32_t oldWidth = WindowRect.right - WindowRect.left;
        const int32_t oldHeight = WindowRect.bottom - WindowRect.top;
        if (width != oldWidth || height != oldHeight) {
            LOG_INFO("d9: window resized: old (%d x %d), new (%d x %d)\n", oldWidth, oldHeight, width, height);
            const RECT newClient = {left, top, right, bottom};
            ResetDevice("WINDOW_RESIZE", &newClient);
        }
    }
    CORE_ASSERT(pCurrentRenderTarget[0] == pBackBuffer);
    SetViewport(Viewport);
    WindowRect = {left, top, right, bottom};
    FrameBuffer = FrameBufferBits();
}

} // namespace RENDER
