// Items for tests of the item base and of whatever walks item trees.
//
// TESTS::TEST_NODE draws nothing; it writes its name into a shared log whenever a pass asks it to
// draw ("name") or to draw its pick colour ("pick name"), so pass orders can be compared as text.
// Its type id is chosen by the test, its width and height are settable, and its Update reports
// the drawing contract's readiness as bHasContent says.
//
// TESTS::TEST_QUAD_NODE is a drawing item: a width x height quad in its x-z plane, centred on its
// origin, in one colour (vertex format 2, a HUD block for colour and one for the pick colour),
// following the item base's drawing contract. It needs a started renderer.
//
// TESTS::KEY_NODE is a dummy that writes every key event it receives into a shared log ("name
// down 65", "name up 65", "name char 97") before passing it on, so the order in which key events
// reach items can be compared as text.
//
//   auto quad = app.Make<TESTS::TEST_QUAD_NODE>("q", 2.0f, 1.0f, 0xFFFF0000u);
//   quad->SetPosition({0, 0, 0.5f});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/NodeSelection.h"

namespace RENDER {
class SHADERDATA_HUD;
}

namespace TESTS {

class TEST_NODE : public GAME::NODESELECTION {
public:
    TEST_NODE(const std::string& name, int32_t type, GAME::NODE_OWNER* owner);

    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    void DrawSelf() override;
    void DrawPickSelf() override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void CreateInstance(REF_PTR<GAME::NODE>& out) override;
    void CopyFrom(GAME::NODE* source, GAME::NODE* newParent, const std::string& newName,
                  const std::string& copySlideName) override;
    void AcceptSelf(GAME::NODE_VISITOR& visitor) override;

    float Width = 0.0f;
    float Height = 0.0f;
    bool bHasContent = true;
    std::vector<std::string>* pDrawLog = nullptr; // not owned; may be null
};

class TEST_QUAD_NODE : public GAME::NODE {
public:
    TEST_QUAD_NODE(const std::string& name, float width, float height, uint32_t color, GAME::NODE_OWNER* owner);
    ~TEST_QUAD_NODE() override;

    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    void DrawSelf() override;
    void DrawPickSelf() override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void ReleaseResources() override;
    void CreateInstance(REF_PTR<GAME::NODE>& out) override;
    void AcceptSelf(GAME::NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;

    float Width;
    float Height;
    uint32_t Color; // 0xAARRGGBB of the vertices

private:
    void BuildGeometry();

    RENDER::VERTEXBUFFER* pBuffer = nullptr;
    RENDER::SHADERDATA_HUD* pColourBlock; // counted
    RENDER::SHADERDATA_HUD* pPickBlock;   // counted
    RENDER::DRAW_ITEM ColourRequest;
    RENDER::DRAW_ITEM PickRequest;
};

class KEY_NODE : public GAME::DUMMY_NODE {
public:
    KEY_NODE(const std::string& name, std::vector<std::string>* log, GAME::NODE_OWNER* owner);

    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    void OnChar(int32_t character) override;

private:
    void Record(const char* what, int32_t code);

    std::vector<std::string>* pLog; // not owned
};

} // namespace TESTS
