#include "ScriptShowTesting.h"

#include <algorithm>
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "support/RenderReadBack.h"

namespace TESTS {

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

GAME::NODE_OFFSCREEN* SCRIPT_SHOW_TEST::FindOffScreen(const std::string& key)
{
    const auto found = Manager().Registries.OffScreenItems().find(key);
    return found == Manager().Registries.OffScreenItems().end() ? nullptr : found->second.get();
}

size_t SCRIPT_SHOW_TEST::PixelIndex(float x, float z)
{
    float screen[2];
    Manager().Camera.Main.ProjectToScreen(screen, SCRIPT_SHOW::SIZE, SCRIPT_SHOW::SIZE, GEOMETRY::V3(x, 0.0f, z));
    return static_cast<size_t>(screen[1]) * SCRIPT_SHOW::SIZE + static_cast<size_t>(screen[0]);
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
    for (const auto& entry : Manager().Registries.Items())
        keys.push_back("item " + entry.first);
    for (const auto& entry : Manager().Registries.OffScreenItems())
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
