#include "ScriptShowTesting.h"

#include <algorithm>
#include <lua.hpp>

#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "support/RenderReadBack.h"
#include "support/ShowFrame.h"

namespace TESTS {

SCRIPT_SHOW_TEST::SCRIPT_SHOW_TEST(const SCRIPT_FILES& files, int side_) : script(files), side(side_)
{
    script.app.VideoSettings.nWidth = side;
    script.app.VideoSettings.nHeight = side;
    script.app.Initialize();
    Manager().InitializeCamera(1.0f, 90.0f);
    Manager().SetCameraPosition(GEOMETRY::V3(0.0f, -4.0f, 0.0f));
}

SCRIPT_SHOW_TEST::~SCRIPT_SHOW_TEST()
{
    Manager().Deinitialize();
    script.app.Deinitialize();
}

namespace {

int DeleteItem(lua_State* L)
{
    GetScriptOwner(L)->GetSlideManager().DeleteSlideItem(SCRIPT::ReadString(L, 2), SCRIPT::ReadString(L, 1));
    return 0;
}

} // namespace

void SCRIPT_SHOW_TEST::RegisterDeleteItem()
{
    lua_register(script.L, "DeleteItem", DeleteItem);
}

void SCRIPT_SHOW_TEST::Run(const std::string& text)
{
    ASSERT_EQ(script.Run(text), "") << text;
}

GAME::SLIDEMANAGER& SCRIPT_SHOW_TEST::Manager()
{
    return script.app.SlideManager;
}

GAME::NODE* SCRIPT_SHOW_TEST::FindItem(const std::string& key)
{
    const auto found = Manager().NodesHash.find(key);
    return found == Manager().NodesHash.end() ? nullptr : found->second.get();
}

GAME::NODE_OFFSCREEN* SCRIPT_SHOW_TEST::FindOffScreen(const std::string& key)
{
    const auto found = Manager().NodesHashOffScreen.find(key);
    return found == Manager().NodesHashOffScreen.end() ? nullptr : found->second.get();
}

void SCRIPT_SHOW_TEST::RunFrame(double step)
{
    script.app.dAnimationTime += step;
    RunShowFrame(Manager(), script.app.GetRenderInterface(), step, script.app.dAnimationTime);
}

size_t SCRIPT_SHOW_TEST::PixelIndex(float x, float z)
{
    float screen[2];
    Manager().MainCamera.ProjectToScreen(screen, side, side, GEOMETRY::V3(x, 0.0f, z));
    return static_cast<size_t>(screen[1]) * static_cast<size_t>(side) + static_cast<size_t>(screen[0]);
}

uint32_t SCRIPT_SHOW_TEST::ColorAt(float x, float z)
{
    const std::vector<uint32_t> pixels =
        ReadBackBuffer(dynamic_cast<RENDER::D9RENDER*>(script.app.GetRenderInterface()));
    return pixels.at(PixelIndex(x, z)) & 0xFFFFFFu;
}

std::vector<uint32_t> SCRIPT_SHOW_TEST::ReadTarget(const std::string& name)
{
    auto* target = OffScreen<GAME::RENDER_TARGET_NODE>(name);
    if (!target || !target->HasRenderTarget())
        return {};
    RENDER::TEXTURE2D* texture = nullptr;
    target->pRenderTarget->GetTexture(texture);
    std::vector<uint32_t> pixels = ReadTexture(script.app.GetRenderInterface(), texture);
    ReleaseRef(texture);
    return pixels;
}

std::vector<std::string> SCRIPT_SHOW_TEST::RegistryKeys()
{
    std::vector<std::string> keys;
    for (const auto& entry : Manager().NodesHash)
        keys.push_back("item " + entry.first);
    for (const auto& entry : Manager().NodesHashOffScreen)
        keys.push_back("off-screen " + entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void SCRIPT_SHOW_TEST::ExpectResultCounts(const std::vector<std::pair<std::string, int>>& calls)
{
    const std::vector<std::string> before = RegistryKeys();
    for (const auto& [call, count] : calls) {
        ASSERT_EQ(script.Run("n = select('#', " + call + ")"), "") << call;
        EXPECT_EQ(script.Number("n"), count) << call;
        EXPECT_EQ(RegistryKeys(), before) << call;
    }
}

} // namespace TESTS
