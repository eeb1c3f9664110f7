/*
 * Runs slide nodes headlessly for tests: a fixed adapter, a render owner and a slide manager whose
 * main camera is the tests' camera. Nodes are either drawn directly over given roots, layer by
 * layer, or run through the full manager frame, and the back buffer or a pick target is read into
 * PIXELS. StartRenderer or StartShow must run before any drawing.
 */
#include "support/NodeTestApp.h"

#include "Platform/D3D9/TestHooks.h"
#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/ManagerFrame.h"
#include "support/PackageWriter.h"
#include "support/RenderReadBack.h"
#include "support/TempFolder.h"
#include "support/TestNodes.h"

namespace TESTS {

void ResetNodeCounters()
{
    // The pick counter and the shared statistics go back to their starting values, so results
    // don't depend on tests that ran earlier.
    GAME::NODE::SetPickCounter(1);
    GAME::NODE_STATISTICS& statistics = GAME::NODE_STATISTICS::Get();
    statistics.Items = 0;
    statistics.DrawingItems = 0;
    statistics.DrawnItems = 0;
    statistics.Text.clear();
}

NODE_TEST_APP::NODE_TEST_APP() : Camera(Manager.Camera.Main)
{
    ResetNodeCounters();
    // The same adapter on every machine: a 1024 x 768 desktop.
    D3D9::AdapterOverrides overrides;
    overrides.desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    // The override stays in force for as long as this object holds it.
    adapter = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
    Renderer = std::make_unique<RENDER_OWNER>();
    Manager.SetApplication(this);
    // Script actions are forwarded to the manager's scenario recorder.
    Scripts.Recorder = [this](int kind, const std::string& slide, const std::string& function, int argument) {
        Manager.Scenario.RecordScenarioAction(kind, slide, function, argument);
    };

    PlaceTestCamera(Camera);
}

NODE_TEST_APP::~NODE_TEST_APP()
{
    // Kept nodes release their resources first, then the manager is deinitialised, and the
    // renderer is reset last.
    for (REF_PTR<GAME::NODE>& item : kept)
        item->ReleaseResources();
    kept.clear();
    Manager.Deinitialize();
    if (bFontsStarted)
        FONTSYSTEM::Shutdown();
    Renderer.reset();
}

bool NODE_TEST_APP::StartRenderer(int32_t width, int32_t height)
{
    WindowWidth = width;
    WindowHeight = height;
    // The aspect follows the window size: 640 x 480 gives 1.333.
    Camera.Aspect = static_cast<float>(width) / static_cast<float>(height);
    return Renderer->Initialize(RENDER_OWNER::HeadlessSettings(width, height));
}

bool NODE_TEST_APP::StartShow(int32_t width, int32_t height)
{
    if (!StartRenderer(width, height))
        return false;
    // Fonts are only initialised when no library exists yet, and the flag records this so the
    // destructor shuts down only fonts this app started.
    if (!FONTSYSTEM::Library) {
        FONTSYSTEM::Init();
        bFontsStarted = true;
    }
    Manager.Initialize();
    return true;
}

void NODE_TEST_APP::OpenPackage(const PACKAGE_WRITER& package)
{
    // Each call makes a new temporary folder and replaces the previous one. The package is saved
    // there as test.qsx and then opened through the render owner's root.
    packageFolder = std::make_unique<TEMP_FOLDER>();
    const std::string path = *packageFolder / "test.qsx";
    package.Save(path);
    Renderer->Root.OpenPackage(path);
}

void NODE_TEST_APP::UpdateFrame(const std::vector<GAME::NODE*>& roots, double step)
{
    // Time advances before the roots update, so they see the new time, with the identity as their
    // parent matrix.
    Advance(step);
    for (GAME::NODE* root : roots)
        root->Update(GEOMETRY::MATRIX::Identity, step, Time);
}

PIXELS NODE_TEST_APP::DrawFrame(const std::vector<GAME::NODE*>& roots, double step, uint32_t clearColor)
{
    UpdateFrame(roots, step);
    Camera.ApplyToRender();
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = clear.bClearDepth = true;
    clear.Color = clearColor;
    GetRenderInterface()->Clear(&clear);
    // Render collects the layers in use. Each layer is then drawn for every root before the next
    // layer starts.
    layers.Clear();
    for (GAME::NODE* root : roots)
        root->Render(1.0f, layers);
    for (const int32_t layer : layers)
        for (GAME::NODE* root : roots)
            root->RenderLayer(layer);
    return ReadPixels();
}

void NODE_TEST_APP::RunFrame(double step)
{
    Advance(step);
    RunManagerFrame(Manager, GetRenderInterface(), step, Time);
}

PIXELS NODE_TEST_APP::ReadPixels()
{
    // The back buffer is read at the window size.
    return {WindowWidth, WindowHeight, ReadBackBuffer(Renderer->D9())};
}

PIXELS NODE_TEST_APP::PickFrame(const std::vector<GAME::NODE*>& roots)
{
    RENDER::RENDER_INTERFACE* render = GetRenderInterface();
    const uint32_t width = static_cast<uint32_t>(WindowWidth), height = static_cast<uint32_t>(WindowHeight);
    RENDER::RENDER_TARGET* target = nullptr;
    // A temporary render target is created for each pick. Its texture reference and the target
    // itself are released once the pixels are read.
    render->CreateRenderTarget(target, width, height, true, false);
    Camera.ApplyToRender();
    target->Begin(0);
    layers.Clear();
    for (GAME::NODE* root : roots)
        root->RenderPick(layers);
    for (const int32_t layer : layers)
        for (GAME::NODE* root : roots)
            root->RenderPickLayer(layer);
    target->End();

    RENDER::TEXTURE2D* texture = nullptr;
    target->GetTexture(texture);
    PIXELS pixels{WindowWidth, WindowHeight, ReadTexture(render, texture)};
    ReleaseRef(texture);
    render->UnloadRenderTarget(target);
    return pixels;
}

void NODE_TEST_APP::ScreenPoint(const GEOMETRY::V3& point, int32_t& x, int32_t& y)
{
    float screen[2];
    Camera.ProjectToScreen(screen, WindowWidth, WindowHeight, point);
    // The casts truncate toward zero: a screen point (10.7, 3.2) reads pixel (10, 3).
    x = static_cast<int32_t>(screen[0]);
    y = static_cast<int32_t>(screen[1]);
}

uint32_t NODE_TEST_APP::PixelAt(const PIXELS& pixels, const GEOMETRY::V3& point)
{
    int32_t x = 0, y = 0;
    ScreenPoint(point, x, y);
    return pixels.At(x, y);
}

uint32_t NODE_TEST_APP::RgbAt(const PIXELS& pixels, const GEOMETRY::V3& point)
{
    // Drops the top byte: 0x80FF0000 gives 0xFF0000.
    return PixelAt(pixels, point) & 0xFFFFFFu;
}

TEST_QUAD_NODE* NODE_TEST_APP::AddQuad(GAME::NODE* parent, float size, uint32_t color, const GEOMETRY::V3& position,
                                       int32_t layer)
{
    REF_PTR<TEST_QUAD_NODE> quad = Make<TEST_QUAD_NODE>("quad", size, size, color);
    quad->SetPosition(position);
    quad->DrawLayer = layer;
    parent->Link(quad.get());
    return quad.get();
}

GAME::SLIDE_NODE* NODE_TEST_APP::SlideAtOrigin(const std::string& name, bool linked)
{
    GAME::SLIDE_NODE* slide = Manager.CreateSlide(name, GEOMETRY::V3(), linked, nullptr);
    // A linked slide is moved to (0, 4, 0). An unlinked one stays where it was created.
    if (linked)
        slide->SetPosition(GEOMETRY::V3(0, 4, 0));
    return slide;
}

void NODE_TEST_APP::Click(float x, float y)
{
    Manager.Input.OnLeftButtonDown(x, y);
    Manager.Input.OnLeftButtonUp(x, y);
    // The button down and up are only queued. The full frame that follows lets the manager's
    // pointer pass handle them.
    RunFrame();
}

} // namespace TESTS
