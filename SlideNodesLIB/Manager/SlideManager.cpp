// The slide manager's life cycle, item registration, named values, caches, responders and
// selection target.

#include "SlideNodesLIB/Manager/SlideManager.h"

#include <algorithm>
#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "Render/RenderObject.h"
#include "Render/RenderSurfaces.h"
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

// The selection surface's height for the whole process.
int selectionSurfaceHeight = 200;

// An item that scripts made but never linked hangs under no slide, so no slide gives its
// resources back.
bool IsUnlinkedItem(const NODE& item)
{
    return !item.GetParent() && item.Type != NODE_TYPE_SLIDE;
}

bool HasChildren(const NODE& item)
{
    const auto present = [](const REF_PTR<NODE>& child) { return bool(child); };
    return std::any_of(item.Children.begin(), item.Children.end(), present);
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
    UnloadSelectionTarget();
}

void SLIDEMANAGER::SetApplication(NODE_OWNER* application)
{
    pApplication = application;
    Camera.SetApplication(application);
    Input.SetApplication(application);
    Timers.SetApplication(application);
    Scenario.SetApplication(application);
    Lights.SetApplication(application);
    TextTables.SetFileSystemRoot(application ? &application->GetFileSystemRoot() : nullptr);
}

// --- Initialize and Deinitialize ------------------------------------------------------------------

void SLIDEMANAGER::Initialize()
{
    if (!XmlPlatform)
        XmlPlatform = std::make_unique<XML::XML_PLATFORM_SCOPE>();
    EnvNode.reset(new DUMMY_NODE("env_node", pApplication));
    CreateSelectionTarget(selectionSurfaceHeight);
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
    std::vector<REF_PTR<SLIDE_NODE>> linked, slides;
    linked.swap(CameraLinkedSlides);
    slides.swap(Slides);
    for (const REF_PTR<SLIDE_NODE>& slide : linked)
        slide->ReleaseResources();
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->ReleaseResources();
}

void SLIDEMANAGER::Deinitialize()
{
    StopScenario(false);
    StatisticsText.reset();
    if (const REF_PTR<SLIDE_NODE> statistics = std::move(StatisticsSlide))
        statistics->ReleaseResources();
    UnloadEnvObject();

    NumberVars.clear();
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

    UnloadSelectionTarget();
    if (pApplication)
        pApplication->GetTextureSection().Clear();
}

// --- Slides and items ----------------------------------------------------------------------------

SLIDE_NODE* SLIDEMANAGER::FindSlideIn(const std::vector<REF_PTR<SLIDE_NODE>>& list, const std::string& name) const
{
    for (const REF_PTR<SLIDE_NODE>& slide : list)
        if (slide->GetName() == name)
            return slide.get();
    return nullptr;
}

bool SLIDEMANAGER::IsCameraLinkedSlide(const std::string& name) const
{
    return FindSlideIn(CameraLinkedSlides, name) != nullptr;
}

SLIDE_NODE* SLIDEMANAGER::FindSlide(const std::string& name) const
{
    SLIDE_NODE* slide = FindSlideIn(Slides, name);
    return slide ? slide : FindSlideIn(CameraLinkedSlides, name);
}

NODE* SLIDEMANAGER::GetRootItem(NODE* item)
{
    while (item && item->GetParent())
        item = item->GetParent();
    return item;
}

void SLIDEMANAGER::RegisterItem(NODE* item, const std::string& slide, const std::string& name)
{
    const REF_PTR<NODE> replaced = Registries.StoreItem(item, slide, name); // released after the entry holds the item
    // An unlinked item that nothing else holds and that has no children can no longer be drawn:
    // it gives its resources back now. Otherwise whoever still holds it may still draw it.
    if (replaced && replaced.get() != item && IsUnlinkedItem(*replaced) && replaced->GetRefs() == 1 &&
        !HasChildren(*replaced))
        replaced->ReleaseResources();
}

void SLIDEMANAGER::AddItem(NODE* item, const std::string& slide, const std::string& name)
{
    Registries.AddItem(item, slide, name);
}

void SLIDEMANAGER::AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name)
{
    Registries.AddOffScreenItem(item, slide, name);
}

void SLIDEMANAGER::DestroyTransparencyGroup(const std::string& slide, const std::string& name)
{
    Registries.EraseOffScreenItem(slide, name);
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

// --- Named values and caches ----------------------------------------------------------------------

void SLIDEMANAGER::CreateNumberVar(const std::string& name, float value)
{
    NumberVars.emplace(name, value);
}

void SLIDEMANAGER::SetNumberVar(const std::string& name, float value)
{
    const auto found = NumberVars.find(name);
    if (found != NumberVars.end())
        found->second = value;
}

float SLIDEMANAGER::GetNumberVar(const std::string& name) const
{
    const auto found = NumberVars.find(name);
    return found == NumberVars.end() ? 0.0f : found->second;
}

void SLIDEMANAGER::DeleteNumberVar(const std::string& name)
{
    NumberVars.erase(name);
}

const std::string& SLIDEMANAGER::GetCommonUserData(const std::string& key) const
{
    static const std::string empty;
    const auto found = CommonUserData.find(key);
    return found == CommonUserData.end() ? empty : found->second;
}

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

// --- Selection target -----------------------------------------------------------------------------

void SLIDEMANAGER::SetSelectionSurfHeight(int height)
{
    selectionSurfaceHeight = height;
}

int SLIDEMANAGER::GetSelectionSurfHeight()
{
    return selectionSurfaceHeight;
}

void SLIDEMANAGER::UnloadSelectionTarget()
{
    SelectionWidth = SelectionHeight = 0;
    if (pSelectionTarget == nullptr && pSelectionBuffer == nullptr)
        return;
    RENDER::RENDER_INTERFACE* render = pApplication ? pApplication->GetRenderInterface() : nullptr;
    if (pSelectionTarget) {
        if (pSelectionTarget->GetRefs() == 1 && render) {
            pApplication->GetTextureSection().ReleaseTexture(pSelectionTarget.get());
            render->UnloadTexture(pSelectionTarget.Holder());
        }
        pSelectionTarget.reset();
    }
    if (pSelectionBuffer) {
        if (render)
            render->UnloadOffscreenBuffer(pSelectionBuffer.Holder());
        pSelectionBuffer.reset();
    }
}

void SLIDEMANAGER::CreateSelectionTarget(int height)
{
    UnloadSelectionTarget();
    RENDER::RENDER_INTERFACE* render = pApplication ? pApplication->GetRenderInterface() : nullptr;
    if (render == nullptr)
        return;
    const int32_t largest = LargestTextureSide(*render);
    const int32_t h = std::clamp(height, 1, largest);
    const float windowWidth = static_cast<float>(pApplication->GetWindowWidth());
    const float windowHeight = static_cast<float>(std::max(pApplication->GetWindowHeight(), 1));
    const float width = windowWidth / windowHeight * static_cast<float>(h);
    // Compared as floats first: a huge or non-finite width never reaches an integer conversion.
    const int32_t w = width >= static_cast<float>(largest) ? largest : width >= 1.0f ? static_cast<int32_t>(width) : 1;
    render->CreateOffscreenBuffer(pSelectionBuffer.Holder(), static_cast<uint32_t>(w), static_cast<uint32_t>(h));

    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = 7; // X8R8G8B8
    desc.Usage = 0;
    desc.Edge = static_cast<uint32_t>(-1);
    desc.Width = static_cast<uint32_t>(w);
    desc.Height = static_cast<uint32_t>(h);
    desc.Levels = 1;
    desc.Depth = static_cast<uint32_t>(-1);
    desc.RenderTarget = true;
    desc.Name = "select";
    render->CreateTexture(pSelectionTarget.Holder(), desc);
    SelectionWidth = w;
    SelectionHeight = h;
}

// The buffer's own size places the pixel, clamped into it: a window resized after the target was
// made, or a position outside -1 to 1, still reads a pixel of the image.
uint32_t SLIDEMANAGER::GetPickColor(float x, float y)
{
    if (pSelectionBuffer == nullptr || SelectionWidth <= 0 || SelectionHeight <= 0)
        return 0xFF000000u;
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0xFF000000u;
    const float w = static_cast<float>(SelectionWidth), h = static_cast<float>(SelectionHeight);
    const float rowF = std::clamp(h - (y + 1.0f) * 0.5f * h, 0.0f, h - 1.0f);
    const float columnF = std::clamp((x + 1.0f) * 0.5f * w, 0.0f, w - 1.0f);
    const size_t index = static_cast<size_t>(rowF) * static_cast<size_t>(SelectionWidth) + static_cast<size_t>(columnF);
    const auto* pixels = static_cast<const uint32_t*>(pSelectionBuffer->Lock());
    const uint32_t color = pixels ? (pixels[index] | 0xFF000000u) : 0u;
    pSelectionBuffer->Unlock();
    return color;
}

} // namespace GAME
