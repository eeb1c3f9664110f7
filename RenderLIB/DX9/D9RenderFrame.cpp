// Inside a frame: drawing material meshes and draw items as they come, camera, ambient colour
// and lights, and the end of the frame with the presentation.

#include <algorithm>
#include <cstring>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderMeshes.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

float Determinant3x3(const GEOMETRY::MATRIX& m)
{
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) +
           m.m[0][1] * (m.m[1][2] * m.m[2][0] - m.m[1][0] * m.m[2][2]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// Direct3D takes float sampler states as the bits of the float.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

GEOMETRY::MATRIX Transposed(const GEOMETRY::MATRIX& m)
{
    GEOMETRY::MATRIX t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t.m[row][column] = m.m[column][row];
    return t;
}

} // namespace

void D9RENDER::SetCurrentTransform(const GEOMETRY::MATRIX* world)
{
    pCurrentTransform = world;
    bMirroredTransform = world && Determinant3x3(*world) < 0.0f;
}

void D9RENDER::Submit(const DRAW_LIST* list)
{
    bPersistingDisplay = false;
    for (MATMESH* mesh : list->Meshes) {
        SetCurrentTransform(list->pMatrix);
        // A mesh whose material has gone (unloaded) has nothing left to draw with.
        if (!mesh || !mesh->pMaterial)
            continue;
        mesh->pMaterial->RenderMesh(this, mesh->pGeometry.get(), mesh->Ranges, &mesh->Lights);
    }
}

// A draw item of a streaming buffer gives its lock up for the draw; the buffer is locked again
// for it after the presentation, when the device no longer reads it.
bool D9RENDER::Draw(const DRAW_ITEM* item)
{
    bPersistingDisplay = false;
    SetCurrentTransform(item->pMatrix);
    if (item->ppRelock) {
        *item->ppRelock = nullptr;
        item->pVB->Unlock();
    }
    item->pShaderData->Render(this, item->pVB, item->Ranges);
    if (!item->ppRelock)
        return true;
    RelockList.push_back({item->pVB, item->ppRelock, item->pResponse});
    return false;
}

void D9RENDER::SetCamera(const GEOMETRY::MATRIX& view, const GEOMETRY::MATRIX& projection)
{
    Flush();
    View = view;
    Projection = projection;
    // A plane is a row vector that transforms with the inverse transpose of the point transform.
    PIII_ALGEBRA::pTable->Invert(Transposed(view * projection), ClipPlaneTransform);
}

void D9RENDER::SetAmbient(const float* rgb)
{
    Flush();
    std::copy(rgb, rgb + 3, Ambient);
}

void D9RENDER::SetLights(const std::vector<LIGHT>& lights)
{
    Flush();
    const size_t kept = std::min(lights.size(), static_cast<size_t>(std::max(MaxLights, 0)));
    Lights.assign(lights.begin(), lights.begin() + static_cast<std::ptrdiff_t>(kept));
    if (!Lights.empty())
        SunLight = Lights.front();
}

void D9RENDER::EndFrame()
{
    Flush();
    ShowPersistingDisplay();
    SetViewport(VIEWPORT());
    pCurrentTransform = nullptr;
    EndSceneIfBegun();
    CORE_ASSERT(pCurrentRenderTarget[0] == pBackBuffer);
    if (bScreenshotRequested) {
        SaveScreenshot();
        bScreenshotRequested = false;
    }
    PresentFrame();
    ResetSamplersAfterPresent();
    RelockDrawnBuffers();
}

// Until anything is cleared or drawn the back buffer holds nothing of ours: it is shown black.
void D9RENDER::ShowPersistingDisplay()
{
    if (bPersistingDisplay != bPersistingDisplayLogged) {
        LOG_INFO("d9: Persisting display is %s\n", bPersistingDisplay ? "ON" : "OFF");
        bPersistingDisplayLogged = bPersistingDisplay;
    }
    if (!bPersistingDisplay)
        return;
    DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    if (StencilBits > 0)
        flags |= D3DCLEAR_STENCIL;
    pD3DDevice->Clear(0, nullptr, flags, 0, 1.0f, 0);
}

// A lost device is reset here when it is ready for it; while it is still lost the frame is
// simply not shown, and the next presentation asks again.
void D9RENDER::PresentFrame()
{
    if (pD3DDevice->Present(nullptr, nullptr, nullptr, nullptr) != D3DERR_DEVICELOST)
        return;
    const HRESULT cooperative = pD3DDevice->TestCooperativeLevel();
    if (cooperative == D3DERR_DEVICENOTRESET) {
        ResetDevice("DEVICE_LOST");
        GuardCall(pD3DDevice->Present(nullptr, nullptr, nullptr, nullptr), "pD3DDevice->Present(NULL,NULL,NULL,NULL)");
    } else if (cooperative == D3D_OK) {
        LOG_ERROR("d9: Present() returned DEVICELOST, but TestCooperativeLevel() returned OK\n");
    }
}

void D9RENDER::ResetSamplersAfterPresent()
{
    SetRenderStateCached(D3DRS_FILLMODE, D3DFILL_SOLID);
    SamplerAnisotropy = static_cast<int32_t>(Caps.MaxAnisotropy / 2);
    for (DWORD sampler = 0; sampler < kStages; ++sampler)
        SetSamplerStateCached(sampler, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(SamplerAnisotropy));
    for (DWORD sampler = 0; sampler < kStages; ++sampler)
        SetSamplerStateCached(sampler, D3DSAMP_MIPMAPLODBIAS, FloatBits(static_cast<float>(MipLodBias)));
}

// Several draws of one buffer share its relock address: the first entry locks, the others find
// the address filled. The list is taken first, so that a response that draws again starts the
// next frame's list.
void D9RENDER::RelockDrawnBuffers()
{
    std::vector<RELOCK_ENTRY> drawn;
    drawn.swap(RelockList);
    for (const RELOCK_ENTRY& entry : drawn) {
        if (!*entry.ppRelock)
            *entry.ppRelock = entry.pVB->LockOverwrite(0, entry.pVB->GetMaxVertices(), 0);
        if (entry.pResponse)
            entry.pResponse->OnVBComplete();
    }
}

// A buffer unloaded before the presentation is not locked again, and its draws are not
// reported complete: nothing is left to complete.
void D9RENDER::ForgetRelocks(const VERTEXBUFFER* buffer)
{
    RelockList.erase(std::remove_if(RelockList.begin(), RelockList.end(),
                                    [buffer](const RELOCK_ENTRY& entry) { return entry.pVB == buffer; }),
                     RelockList.end());
}

} // namespace RENDER
