#include "GameLIB/GameApplication.h"

#include "Core/NewBug/NewBug.h"
#include "Core/Timer.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"

namespace GAME {
namespace {

GAME_APPLICATION::RENDERER_FACTORY rendererFactory = nullptr;

} // namespace

GAME_APPLICATION::RENDERER_FACTORY GAME_APPLICATION::SetRendererFactory(RENDERER_FACTORY factory)
{
    const RENDERER_FACTORY previous = rendererFactory;
    rendererFactory = factory;
    return previous;
}

GAME_APPLICATION::GAME_APPLICATION()
{
    InitTimer();
    TextureSection.SetOwner(this);
    SlideManager.SetApplication(this);
    CreateRender();
    pRender->EnumerateDisplayModes(DisplayModes, CurrentDisplayMode);
}

GAME_APPLICATION::~GAME_APPLICATION()
{
    // A window that never opened (or never closed) leaves the renderer here; Deinitialize has
    // already deleted it otherwise. The slide manager's items and targets go before it, and also
    // after a Deinitialize: what a script made once the window had closed goes with them (none of
    // it holds the renderer's objects, which scripts are refused then).
    SlideManager.Deinitialize();
    delete pRender;
    pRender = nullptr;
}

void GAME_APPLICATION::CreateRender()
{
    if (pRender)
        return;
    ResetClock();
    pRender = rendererFactory ? rendererFactory() : RENDER::CreateRenderer();
    CORE_ASSERT(pRender);
}

void GAME_APPLICATION::AttachScriptState(lua_State* L)
{
    pScriptState = L;
    ScriptHost.SetState(L);
    if (L)
        SetScriptOwner(L, this);
}

void GAME_APPLICATION::Initialize()
{
    LOG_INFO("GAME : Initialize\n");
    if (!pRender->Initialize(&VideoSettings))
        LOG_ERROR("Failed to init Render\n");
    Render2D.Initialize(this, nPageCount, uint32_t(nPageSize));
    TextureSection.GetTextureDatabase().OpenTextureDatabase(Root);
}

// The slide manager's items and targets hold renderer objects: they go first, as in the destructor.
void GAME_APPLICATION::Deinitialize()
{
    SlideManager.Deinitialize();
    ReleaseRenderer();
}

void GAME_APPLICATION::ReleaseRenderer()
{
    LOG_INFO("GAME : Deinitialize\n");
    TextureSection.Clear();
    Render2D.Stop();
    pRender->Deinitialize();
    delete pRender;
    pRender = nullptr;
}

void GAME_APPLICATION::RefuseScriptWithoutRenderer() const
{
    if (pRender == nullptr)
        SCRIPT::RefuseWithoutRenderer("it needs the renderer, which went when the show's window closed");
    SCRIPT::RefuseWithoutRenderer("it needs the renderer, which starts with the show's window: from "
                                  "\"scripts\\init.lua\" on, not in \"scripts\\videosettings.lua\"");
}

int GAME_APPLICATION::GetWindowWidth()
{
    if (IsRendererRunning())
        return pRender->WindowRect.right - pRender->WindowRect.left;
    return VideoSettings.nWidth;
}

int GAME_APPLICATION::GetWindowHeight()
{
    if (IsRendererRunning())
        return pRender->WindowRect.bottom - pRender->WindowRect.top;
    return VideoSettings.nHeight;
}

} // namespace GAME
