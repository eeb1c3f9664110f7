// The slide manager's life cycle, item registration, caches and responders.

#include "SlideNodesLIB/Manager/SlideManager.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderObject.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"
#include "vfs/Root.h"
#include "vfs/Streams.h"

namespace GAME {
namespace {


// An item that scripts made but never linked hangs under no slide, so no slide gives its
// resources back.
bool IsUnlinkedItem(const NODE& item)
{
    return !item.GetParent() && item.Type != NODE_TYPE_SLIDE;
}

// Unlinked items give their resources back here, before the registry lets them go.
void ReleaseUnlinkedItems(const SLIDE_REGISTRIES::NODES_HASH& items)
{
    std::vector<REF_PTR<NODE>> unlinked;
    for (const auto& entry : items)
        if (entry.second && IsUnlinkedItem(*entry.second))
            unlinked.push_back(entry.second);
    for (const REF_PTR<NODE>& item : unlinked)
        item->ReleaseResources();
}

} // namespace

SLIDEMANAGER::SLIDEMANAGER() : Input(bLoading, Timers.IdleTimer) {}

// Members go in the reverse of their order; the pick registry, first of them, outlives every item.
SLIDEMANAGER::~SLIDEMANAGER()
{
    Selection.UnloadSelectionTarget();
}

void SLIDEMANAGER::SetApplication(NODE_OWNER* application)
{
    pApplication = application;
    Camera.SetApplication(application);
    Input.SetApplication(application);
    Timers.SetApplication(application);
    Scenario.SetApplication(application);
    Lights.SetApplication(application);
    Selection.SetApplication(application);
    TextTables.SetFileSystemRoot(application ? &application->GetFileSystemRoot() : nullptr);
}

// --- Initialize and Deinitialize ------------------------------------------------------------------

void SLIDEMANAGER::Initialize()
{
    if (!XmlPlatform)
        XmlPlatform = std::make_unique<XML::XML_PLATFORM_SCOPE>();
    EnvNode.reset(new DUMMY_NODE("env_node", pApplication));
    Selection.CreateSelectionTarget(SELECTION_TARGET::GetSelectionSurfHeight());
    StatisticsSlide.reset(new SLIDE_NODE("node_statistic", GEOMETRY::V3(), pApplication, NODE_TYPE_SLIDE));
    CreateStatisticsText();
    StatisticsSlide->ActivateAll();
}

// Red, 36 pixels, 2000 in front of the camera and 350 above its axis, left and top aligned.
void SLIDEMANAGER::CreateStatisticsText()
{
    const float red[3] = {1.0f, 0.0f, 0.0f};
    StatisticsText.reset(new TEXT_NODE("text", "Arial", "Regular", false, false, 36.0f, 0.0f, 0.0f, HALIGN_CENTER,
                                       VALIGN_CENTER, red, 0.0f, 0.0f, pApplication));
    StatisticsText->SetPosition(GEOMETRY::V3(0.0f, 2000.0f, 350.0f));
    StatisticsText->SetAlignment(HALIGN_LEFT);
    StatisticsText->SetVerticalAlignment(VALIGN_TOP);
    StatisticsText->SetText(NODE_STATISTICS::Get().Text);
    StatisticsSlide->Link(StatisticsText.get());
}

void SLIDEMANAGER::ReleaseSlides()
{
    const SLIDE_LIST::ENTRIES linked = CameraLinkedSlides.TakeAll();
    const SLIDE_LIST::ENTRIES slides = Slides.TakeAll();
    for (const REF_PTR<SLIDE_NODE>& slide : linked)
        slide->ReleaseResources();
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->ReleaseResources();
}

// Every top the manager keeps lets go of its items before the last reach check, while the renderer
// still lives: whatever only a top held goes here, and gives its textures and targets back to it.
void SLIDEMANAGER::Deinitialize()
{
    StopScenario(false);
    DropRenderTargetRequests();
    StatisticsText.reset();
    if (const REF_PTR<SLIDE_NODE> statistics = std::move(StatisticsSlide))
        statistics->ReleaseResources();
    UnloadEnvObject();

    Values.ClearNumberVars();
    ReleaseUnlinkedItems(Registries.Items());
    Registries.ClearItems();

    if (const REF_PTR<NODE> env = std::move(EnvNode))
        env->ReleaseResources();

    // Texts give their fonts back as their slides release them.
    FontCache.clear();
    ReleaseSlides();

    SLIDE_REGISTRIES::OFFSCREEN_HASH offscreen = Registries.TakeOffScreenItems();
    for (auto& entry : offscreen)
        entry.second->ReleaseResources();
    offscreen.clear();

    ScriptCache.clear();
    Timers.ClearTimers();
    DelayedActivationTask.reset();
    Camera.Reset();
    Input.Reset();

    Lights.Reset();
    CurrentSlideNumber = -1;
    bDelayedActivation = bDelayedActivationChanged = false;
    NavigationMethod = 0;
    InfoSlidesCount = 0;
    pCreateSlideResponder = nullptr;
    pAppResponder = nullptr;
    BackColor = 0;

    // What only held itself (an unlinked image that is its own source) goes with the rest.
    ReleaseUnreachedItems();

    Selection.UnloadSelectionTarget();
    if (pApplication)
        pApplication->GetTextureSection().Clear();
}

// --- Slides and items ----------------------------------------------------------------------------

bool SLIDEMANAGER::IsCameraLinkedSlide(const std::string& name) const
{
    return CameraLinkedSlides.Find(name) != nullptr;
}

SLIDE_NODE* SLIDEMANAGER::FindSlide(const std::string& name) const
{
    SLIDE_NODE* slide = Slides.Find(name);
    return slide ? slide : CameraLinkedSlides.Find(name);
}

NODE* SLIDEMANAGER::GetRootItem(NODE* item)
{
    for (size_t steps = 0; item && item->GetParent() && steps < TREE_WALK_LEVEL::MAX_WALK_DEPTH; ++steps)
        item = item->GetParent();
    return item;
}

void SLIDEMANAGER::RegisterItem(NODE* item, const std::string& slide, const std::string& name)
{
    Registries.StoreItem(item, slide, name); // what the key held is a reach candidate now
}

void SLIDEMANAGER::RegisterOffScreenItem(NODE_OFFSCREEN* item, const std::string& key)
{
    Registries.StoreOffScreenItem(item, key);
}

void SLIDEMANAGER::AddItem(NODE* item, const std::string& slide, const std::string& name)
{
    Registries.AddItem(item, slide, name);
}

void SLIDEMANAGER::AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name)
{
    Registries.AddOffScreenItem(item, slide, name);
}

void SLIDEMANAGER::DestroyTransparencyGroup(const std::string& slide, const NODE_OFFSCREEN* item)
{
    Registries.EraseOffScreenItem(slide, item);
}

std::string SLIDEMANAGER::UniqueItemName(const std::string& slide, const std::string& name)
{
    return Registries.UniqueItemName(slide, name);
}

void SLIDEMANAGER::AddRenderAllSlidesRequest(RENDER_TARGET_NODE* target)
{
    RenderTargetRequests.push_back({REF_PTR<RENDER_TARGET_NODE>(target), std::string()});
}

void SLIDEMANAGER::AddRenderSlideRequest(RENDER_TARGET_NODE* target, const std::string& slide)
{
    RenderTargetRequests.push_back({REF_PTR<RENDER_TARGET_NODE>(target), slide});
}

// --- Caches --------------------------------------------------------------------------------------

VFS::CHAR_ISTREAM* SLIDEMANAGER::GetScriptData(const std::string& name)
{
    REF_PTR<VFS::DATA_ISTREAM>& cached = ScriptCache[name];
    if (!cached) {
        VFS::DATA_ISTREAM* stream = pApplication->GetFileSystemRoot().OpenStream(name);
        cached.reset(stream);
        stream->Release(); // the reference OpenStream gave; the cache keeps its own
    }
    return TakeRef(cached.get());
}

FONT* SLIDEMANAGER::GetFont(const std::string& family, const std::string& style, int setting1, int setting2, float size)
{
    for (const REF_PTR<FONT>& font : FontCache)
        if (font->Matches(family, style, setting1 != 0, setting2 != 0, size))
            return font.get();
    // A font draws its glyphs from an atlas of the renderer, and the faces it opens come from the
    // font system that starts with it.
    pApplication->RequireRenderer();
    FontCache.emplace_back(new FONT(family, style, setting1 != 0, setting2 != 0, size, pApplication));
    return FontCache.back().get();
}

// --- Responders -----------------------------------------------------------------------------------

void SLIDEMANAGER::SetResponders(CREATE_SLIDE_RESPONSE* createSlide, APP_RESPONSE* application)
{
    pCreateSlideResponder = createSlide;
    pAppResponder = application;
}

void SLIDEMANAGER::Exit()
{
    if (pAppResponder)
        pAppResponder->Exit();
}

void SLIDEMANAGER::BeginSlideCreation(const std::string& slide)
{
    if (pCreateSlideResponder)
        pCreateSlideResponder->OnCreateSlideBegin(slide);
}

void SLIDEMANAGER::EndSlideCreation()
{
    if (pCreateSlideResponder)
        pCreateSlideResponder->OnCreateSlideEnd();
}

void SLIDEMANAGER::SetSlidesLoadCount(int count)
{
    if (pCreateSlideResponder)
        pCreateSlideResponder->OnSetSlidesLoadCount(count);
}

} // namespace GAME
