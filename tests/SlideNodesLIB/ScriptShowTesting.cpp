/*
 * Helpers for script show tests. RedPlateModel builds a scene file of one red plate,
 * FatalAsScriptError turns a fatal report into a Lua error when a script thread is running and
 * into a thrown FatalError otherwise, and RegisterDeleteItem adds a DeleteItem global. Off-screen
 * lookup, world-to-pixel indexing and render target read-back serve the pixel checks, and
 * ExpectResultCounts compares sorted registry keys before and after each call, so a call that adds
 * or removes an item fails.
 */
#include "ScriptShowTesting.h"

#include <algorithm>
#include <cstdlib>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "support/RenderReadBack.h"
#include "support/SceneWriter.h"

namespace TESTS {

namespace {

int DeleteItem(lua_State* L)
{
    // The second script argument is passed first and the first second.
    GetScriptOwner(L)->GetSlideManager().DeleteSlideItem(SCRIPT::ReadString(L, 2), SCRIPT::ReadString(L, 1));
    return 0;
}

} // namespace

std::string RedPlateModel()
{
    REF_PTR<SLIM::XSHADER_BASE> material = TESTS::UnlitMaterial("Paint", "2XCLRDS||red.jpg");
    material->CullMode = 0;
    GEOMETRY::MATRIX facing = GEOMETRY::MATRIX::Identity;
    facing.SetRow(1, GEOMETRY::V3(0, 0, -1), 0);
    facing.SetRow(2, GEOMETRY::V3(0, 1, 0), 0);
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    root->Children.push_back(TESTS::Node(TESTS::PlateMesh("Plate", 1, 1, material), facing));
    const std::vector<uint8_t> scene = TESTS::SceneFileBytes(*root);
    return std::string(scene.begin(), scene.end());
}

[[noreturn]] void FatalAsScriptError(const char*, const char* message, const char*)
{
    // Raised inside a running script, the report becomes a Lua error prefixed "fatal report:",
    // which Run returns as its error text.
    lua_State* running = SCRIPT::GetRunningThread();
    if (running == nullptr)
        throw CORE::FatalError(message);
    luaL_error(running, "fatal report: %s", message);
    std::abort(); // luaL_error does not return
}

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
    // Screen coordinates are truncated toward zero and indexed row by row, as in RgbAt.
    return static_cast<size_t>(screen[1]) * SCRIPT_SHOW::SIZE + static_cast<size_t>(screen[0]);
}

std::vector<uint32_t> SCRIPT_SHOW_TEST::ReadTarget(const std::string& name)
{
    auto* target = OffScreen<GAME::RENDER_TARGET_NODE>(name);
    // A missing node, or one without a render target, gives an empty vector.
    if (!target || !target->HasRenderTarget())
        return {};
    RENDER::TEXTURE2D* texture = nullptr;
    target->pRenderTarget->GetTexture(texture);
    std::vector<uint32_t> pixels = ReadTexture(script.app.GetRenderInterface(), texture);
    // The texture is released once its pixels are copied.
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
    // Sorting makes the comparison independent of registry order, and the prefixes keep an item
    // and an off-screen item of the same name apart.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void SCRIPT_SHOW_TEST::ExpectResultCounts(const std::vector<std::pair<std::string, int>>& calls)
{
    const std::vector<std::string> before = RegistryKeys();
    for (const auto& [call, count] : calls) {
        // select('#') counts every returned value, including nils, and the registry must match its
        // state before the calls.
        ASSERT_EQ(script.Run("n = select('#', " + call + ")"), "") << call;
        EXPECT_EQ(script.Number("n"), count) << call;
        EXPECT_EQ(RegistryKeys(), before) << call;
    }
}

} // namespace TESTS
