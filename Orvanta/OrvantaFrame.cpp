// The presentation application's device start, loading screen and frames.

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/Orvanta.h"
#include "Render/RenderBuffers.h"
#include "Render/RenderSurfaces.h"
#include "Render/RenderTexture.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Nodes/ScreenQuad.h"
#include "SlideNodesLIB/Script/ScriptHost.h"

namespace GAME {
namespace {

// Vertex format 2: position, colour, texture coordinates.
struct QUAD_VERTEX {
    float x, y, z;
    uint32_t Color;
    float u, v;
};
static_assert(sizeof(QUAD_VERTEX) == 24, "vertex format 2 has 24 bytes");

constexpr uint32_t QUAD_FORMAT = 2;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr int32_t BLEND_SRC_ALPHA = 0x302;
constexpr int32_t BLEND_ONE_MINUS_SRC_ALPHA = 0x303;
const char StartScript[] = "scripts\\init.lua";

// The strip order of every quad: top left, bottom left, top right, bottom right.
void WriteQuad(void* target, float x0, float y0, float x1, float y1)
{
    QUAD_VERTEX* vertices = static_cast<QUAD_VERTEX*>(target);
    vertices[0] = {x0, y1, 0.0f, OPAQUE_WHITE, 0.0f, 0.0f};
    vertices[1] = {x0, y0, 0.0f, OPAQUE_WHITE, 0.0f, 1.0f};
    vertices[2] = {x1, y1, 0.0f, OPAQUE_WHITE, 1.0f, 0.0f};
    vertices[3] = {x1, y0, 0.0f, OPAQUE_WHITE, 1.0f, 1.0f};
}

RENDER::VERTEXBUFFER* CreateQuad(RENDER::RENDER_INTERFACE* render, uint32_t access)
{
    RENDER::VB_DESC desc;
    desc.Format = QUAD_FORMAT;
    desc.MaxVertices = 4;
    desc.Access = access;
    return render->CreateVertexBuffer(&desc);
}

// A quad written once, covering x0..x1, y0..y1.
RENDER::VERTEXBUFFER* CreateFixedQuad(RENDER::RENDER_INTERFACE* render, float x0, float y0, float x1, float y1)
{
    RENDER::VERTEXBUFFER* quad = CreateQuad(render, 0);
    if (quad) {
        WriteQuad(quad->LockOverwrite(0, 4, 0), x0, y0, x1, y1);
        quad->Unlock();
    }
    return quad;
}

void ClearTarget(RENDER::RENDER_INTERFACE* render, uint32_t color)
{
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
    clear.Color = color;
    clear.Depth = 1.0f;
    render->Clear(&clear);
}

} // namespace

void ORVANTA::Initialize()
{
    FONTSYSTEM::Init();
    GAME_APPLICATION::Initialize();
    // The application base carries on without a renderer, but a show has nothing to draw with
    // then, and its first picture would meet a device that does not exist.
    if (pRender->State != RENDER::RENDER_STATE_RUNNING)
        FATAL("Cannot start the renderer: the show cannot be drawn");
    if (CmdLineSettings.bVideo)
        pPreviewQuad = CreateFixedQuad(pRender, -1.0f, -1.0f, 1.0f, 1.0f);
    CreateLoadingScreen();
    SetVideoFrameStep();
    SlideManager.bLoading = true;
    StartSlides();
    if (CmdLineSettings.bVideo)
        CreateVideoObjects();
    LOG_INFO("ORVANTA: Initialize done\n");
}

void ORVANTA::StartSlides()
{
    SlideManager.Initialize();
    SlideManager.Camera.InitializeCamera(fCameraAspect, fCameraFov);
}

// The texture section stops the program on a picture it cannot read, so a loading-screen picture
// the package lacks is asked for first: without it the texture stays null and its size 0 x 0,
// and its quad draws nothing.
void ORVANTA::LoadLoadingPicture(RENDER::TEXTURE*& texture, const char* name, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (Root.DoesInternalFileExist(name) || Root.DoesDiskFileExist(name))
        TextureSection.LoadTexture(texture, name, "", &width, &height);
    else
        LOG_INFO("ORVANTA: no %s in the presentation\n", name);
}

void ORVANTA::CreateLoadingScreen()
{
    const float W = float(GetWindowWidth()), H = float(GetWindowHeight());
    if (!pSplashTexture) {
        uint32_t iw = 0, ih = 0;
        LoadLoadingPicture(pSplashTexture.Holder(), "Splash.jpg", iw, ih);
        const float x0 = 1.0f / W - float(iw) / W, y0 = 1.0f / H - float(ih) / H;
        pSplashQuad = CreateFixedQuad(pRender, x0, y0, x0 + 2.0f * float(iw) / W, y0 + 2.0f * float(ih) / H);
    }
    if (!pLoadBarBgTexture) {
        uint32_t bw = 0, bh = 0;
        LoadLoadingPicture(pLoadBarBgTexture.Holder(), "LoadbarBG.jpg", bw, bh);
        fLoadBarWidth = 2.0f * float(bw) / W;
        fLoadBarHeight = 2.0f * float(bh) / H;
        fLoadBarX = 1.0f / W - fLoadBarWidth / 2.0f;
        fLoadBarY = 1.0f / H - (fLoadBarHeight / 2.0f + 92.0f / H);
        pLoadBarBgQuad =
            CreateFixedQuad(pRender, fLoadBarX, fLoadBarY, fLoadBarX + fLoadBarWidth, fLoadBarY + fLoadBarHeight);
    }
    if (!pLoadBarTexture) {
        uint32_t width = 0, height = 0;
        LoadLoadingPicture(pLoadBarTexture.Holder(), "Loadbar.jpg", width, height);
        pLoadBarQuad = CreateQuad(pRender, 1);
    }
}

void ORVANTA::CreateVideoObjects()
{
    if (!RENDER::CanMakeTexture(*pRender, CmdLineSettings.nVideoWidth, CmdLineSettings.nVideoHeight)) {
        VideoFailure =
            STRING::Format("video: target: %d x %d is above the largest texture side %d", CmdLineSettings.nVideoWidth,
                           CmdLineSettings.nVideoHeight, RENDER::LargestTextureSide(*pRender));
        LOG_ERROR("%s\n", VideoFailure.c_str());
        Close();
        return;
    }
    const uint32_t width = uint32_t(CmdLineSettings.nVideoWidth), height = uint32_t(CmdLineSettings.nVideoHeight);
    pRender->CreateRenderTarget(pVideoTarget.Holder(), width, height, false, true);
    pRender->CreateOffscreenBuffer(pCaptureBuffer.Holder(), width, height);
    if (pVideoCreator && !pVideoCreator->Begin()) {
        // Nothing can be written: the show closes at once instead of running for nothing.
        Close();
    }
}

std::string ORVANTA::GetVideoFailure() const
{
    if (!VideoFailure.empty())
        return VideoFailure;
    return pVideoCreator && pVideoCreator->HasFailed() ? pVideoCreator->GetFailure() : "";
}

void ORVANTA::ReleaseVideoObjects()
{
    // A video that failed ends the program with status 1 and is not kept: a short video, or one
    // with a gap where a frame failed, would replace an earlier one of the name.
    if (pVideoCreator && GetVideoFailure().empty())
        pVideoCreator->Finalize();
    else if (pVideoCreator)
        pVideoCreator->Discard();
    if (pVideoTarget && pVideoTarget->GetRefs() == 1 && pRender)
        pRender->UnloadRenderTarget(pVideoTarget.Holder());
    pVideoTarget.reset();
    if (pCaptureBuffer && pRender)
        pRender->UnloadOffscreenBuffer(pCaptureBuffer.Holder());
    pCaptureBuffer.reset();
    if (pPreviewQuad && pRender)
        pRender->UnloadVertexBuffer(pPreviewQuad);
    pPreviewQuad = nullptr;
}

void ORVANTA::FrameHook(double step, double time)
{
    if (SlideManager.bLoading)
        LoadingFrame();
    else
        RunningFrame(step, time);
    GAME_APPLICATION::FrameHook(step, time);
}

void ORVANTA::LoadingFrame()
{
    ClearTarget(pRender, 0);
    WriteLoadBar();
    DrawLoadingQuads();
    if (nLoadStep == 0) {
        SlideManager.TextTables.Load();
        FONTSYSTEM::LoadPackageFonts(Root);
    }
    // The splash is up by now: the items' programs are made here, not at the show's first frame.
    if (nLoadStep == 1) {
        if (auto* direct3d = dynamic_cast<RENDER::D9RENDER*>(pRender))
            direct3d->PrepareHudPrograms();
    }
    if (pScriptState)
        CallScriptInitialize(pScriptState, StartScript, nLoadStep);
    // The loading draws no slides, so no frame's check follows: what the engine let go during the
    // step, and what the step's script calls met held, is looked at here.
    SlideManager.ReleaseUnreachedItems();
    if (++nLoadStep >= LOAD_STEPS)
        EndLoading();
}

void ORVANTA::WriteLoadBar()
{
    if (!pLoadBarQuad)
        return;
    const float w = fLoadBarWidth * float(nLoadStep) * 0.01f;
    void* vertices = pLoadBarQuad->LockOverwrite(0, 4, 0);
    WriteQuad(vertices, fLoadBarX, fLoadBarY, fLoadBarX + w, fLoadBarY + fLoadBarHeight);
    pLoadBarQuad->Unlock();
}

void ORVANTA::DrawLoadingQuads()
{
    DrawQuad(pSplashQuad, pSplashTexture.get());
    DrawQuad(pLoadBarBgQuad, pLoadBarBgTexture.get());
    DrawQuad(pLoadBarQuad, pLoadBarTexture.get());
}

void ORVANTA::DrawQuad(RENDER::VERTEXBUFFER* quad, RENDER::TEXTURE* texture)
{
    GAME::SCREEN_QUAD request;
    request.pBuffer = quad;
    request.pTexture = texture;
    request.SourceBlend = BLEND_SRC_ALPHA;
    request.DestinationBlend = BLEND_ONE_MINUS_SRC_ALPHA;
    DrawScreenQuad(this, request);
}

void ORVANTA::EndLoading()
{
    ReleaseLoadingScreen();
    SlideManager.bLoading = false;
    nLoadStep = 0;
    SetVideoFrameStep();
}

// A video advances the show's clock by exactly one video frame a frame, from the first loading
// frame on: were the loading frames timed by the real clock, the show would stand wherever the
// machine's speed left it when its first video frame is drawn, and no two exports would agree.
// Interactive play keeps the real clock while it loads. Nothing else sets the step of a video:
// a script's requests are refused (IsSteppingByVideoFrames), and the speed factor only scales the
// real clock's steps.
void ORVANTA::SetVideoFrameStep()
{
    if (!IsSteppingByVideoFrames())
        return;
    SetFixedFPSEnable(true);
    SetFixedFrameTime(1.0f / float(CmdLineSettings.nVideoFps));
}

bool ORVANTA::IsSteppingByVideoFrames() const
{
    return CmdLineSettings.bVideo && CmdLineSettings.nVideoFps > 0;
}

void ORVANTA::RunningFrame(double step, double time)
{
    const bool videoFrame = CmdLineSettings.bVideo && pVideoTarget.get();
    if (videoFrame)
        pVideoTarget->Begin(SlideManager.BackColor);
    const float sunColor[4] = {SlideManager.Lights.SunColor.r, SlideManager.Lights.SunColor.g,
                               SlideManager.Lights.SunColor.b, SlideManager.Lights.SunColor.a};
    Lights.clear();
    Lights.push_back(RENDER::MakeSunLight(sunColor, SlideManager.Lights.SunDir));
    pRender->SetLights(Lights);
    const float ambient[3] = {SlideManager.Lights.AmbientColor.r, SlideManager.Lights.AmbientColor.g,
                              SlideManager.Lights.AmbientColor.b};
    pRender->SetAmbient(ambient);
    LightRegistry.Update();
    SlideManager.ProcessKeyEvents();
    SlideManager.Camera.Main.ApplyToRender();
    SlideManager.Camera.Main.UpdateFrustum();
    SlideManager.Update(step, time);
    SlideManager.RenderPickPass();
    ClearTarget(pRender, SlideManager.BackColor);
    SlideManager.RenderEnvObject(time);
    SlideManager.Render();
    SlideManager.ProcessMouseEvents();
    if (videoFrame && pCaptureBuffer)
        CaptureVideoFrame();
}

void ORVANTA::CaptureVideoFrame()
{
    pVideoTarget->End();
    RENDER::TEXTURE2D* texture = nullptr;
    pVideoTarget->GetTexture(texture);
    pCaptureBuffer->CaptureFrom(texture);
    if (pVideoCreator) {
        const void* pixels = pCaptureBuffer->Lock();
        if (pixels && !pVideoCreator->WriteFrame(pixels) && pVideoCreator->HasFailed())
            Close();
        pCaptureBuffer->Unlock();
    }
    // The window shows what is exported: a device copy where the renderer can make one, which
    // costs a software rasteriser far less than shading a quad over the whole window.
    if (!pVideoTarget->CopyToBackBuffer())
        DrawQuad(pPreviewQuad, texture);
    ReleaseRef(texture);
}

} // namespace GAME
