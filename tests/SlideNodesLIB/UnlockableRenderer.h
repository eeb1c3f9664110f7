// Stand-ins for the tests of items whose vertex buffers cannot be written (line, timeline, image):
// an app whose renderer hands out vertex buffers that cannot be locked, and counts the buffers it
// is given back and the draws it is asked for. The renderer goes before the app's base releases
// its items: a test releases the items it made itself.
#pragma once

#include <memory>
#include <vector>

#include "RenderLIB/RecordingRenderer.h"
#include "support/NodeTestApp.h"

namespace TESTS {

class UNLOCKABLE_BUFFER : public RENDER::VERTEXBUFFER {
public:
    int32_t GetFormat() override { return 2; }
    int32_t GetMaxVertices() override { return 0; }
    void* LockOverwriteNoFlush(int32_t, int32_t, int32_t) override { return nullptr; }
    void* LockOverwrite(int32_t, int32_t, int32_t) override { return nullptr; }
    void* LockNoOverwrite(int32_t, int32_t, int32_t) override { return nullptr; }
    void* LockRead(int32_t, int32_t, int32_t) override { return nullptr; }
    void Unlock() override {}
};

class UNLOCKABLE_RENDERER : public RenderTest::RECORDING_RENDERER {
public:
    RENDER::VERTEXBUFFER* CreateVertexBuffer(const RENDER::VB_DESC*) override
    {
        Made.push_back(std::make_unique<UNLOCKABLE_BUFFER>());
        return Made.back().get();
    }
    void UnloadVertexBuffer(RENDER::VERTEXBUFFER*& buffer) override
    {
        ++Unloaded;
        buffer = nullptr;
    }
    bool Draw(const RENDER::DRAW_ITEM*) override
    {
        ++Draws;
        return true;
    }

    std::vector<std::unique_ptr<UNLOCKABLE_BUFFER>> Made;
    int Unloaded = 0;
    int Draws = 0;
};

class UNLOCKABLE_APP : public NODE_TEST_APP {
public:
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return &Renderer; }

    UNLOCKABLE_RENDERER Renderer;
};

} // namespace TESTS
