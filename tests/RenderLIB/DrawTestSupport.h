// Drawing through a started headless renderer: textures and vertex buffers made through the
// render interface from CPU data, HUD quads and mesh geometry in the renderer's vertex formats,
// and the back buffer read back. What a test makes here belongs to the fixture and is given
// back before the renderer goes.
#pragma once

#include <cstdint>
#include <vector>

#include "HeadlessRender.h"
#include "Render/OneFrame.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderMeshes.h"
#include "Render/ShaderData.h"
#include "ShadingReference.h"

namespace TESTS {

// Vertex format 28: position, colour, main and mask coordinates.
struct HUD_VERTEX {
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};
constexpr int32_t kHudFormat = 28;

// Vertex format 19: position, normal, coordinates, tangent.
struct MESH_VERTEX {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[3];
};
constexpr int32_t kMeshFormat = 19;

// The pixel rectangle [left, right) x [top, bottom) of a width x height target as a triangle
// strip in clip space, texels mapped 1:1 (the "-0.5 pixel" shift), coordinates 0..1 on both pairs.
std::vector<HUD_VERTEX> PixelRect(float left, float top, float right, float bottom, int32_t width, int32_t height,
                                  float z = 0.5f, uint32_t color = 0xFFFFFFFF);
// A strip of the rectangle with these corners in the quad's own space, at z = 0.
std::vector<HUD_VERTEX> LocalRect(float left, float top, float right, float bottom, uint32_t color = 0xFFFFFFFF);

std::vector<MESH_VERTEX> ToMeshVertices(const std::vector<RenderTest::MeshVertex>& vertices);

GEOMETRY::MATRIX ToMatrix(const D3DXMATRIX& matrix);

class DRAW_TEST : public HEADLESS_RENDER_TEST, public RENDER::OWNER_APPLICATION {
protected:
    ~DRAW_TEST() override;

    // Starts the renderer with a back buffer of this size, clears it to `background` (colour,
    // depth 1) through the renderer, with an identity camera.
    void StartDrawing(int32_t width, int32_t height, uint32_t background = 0xFF000000);
    void TearDown() override;

    // OWNER_APPLICATION: the texture slots' owner.
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return Render(); }
    void ReleaseSectionTexture(RENDER::TEXTURE*) override {}

    // A managed A8R8G8B8 texture of one level holding the CPU texture's texels.
    RENDER::TEXTURE2D* UploadTexture(const RenderTest::CpuTexture& texture);
    // A texture slot holding the texture.
    RENDER::ONE_FRAME* MakeFrame(RENDER::TEXTURE* texture);
    // Keeps one reference on an object made for the test until the end of the test.
    template <class OBJECT>
    OBJECT* Keep(OBJECT* object)
    {
        references.push_back(TakeRef(object));
        return object;
    }
    // A write-once vertex buffer holding the vertices.
    template <class VERTEX>
    RENDER::VERTEXBUFFER* MakeVertexBuffer(int32_t format, const std::vector<VERTEX>& vertices)
    {
        return MakeVertexBufferOf(format, vertices.data(), vertices.size(), sizeof(VERTEX));
    }
    // A material mesh of the geometry drawn as one triangle list, in the material.
    RENDER::MATMESH* MakeMesh(RENDER::ASHADERDATA* material, const std::vector<MESH_VERTEX>& vertices);

    // One draw of the vertex buffer's strip of 4 vertices in the HUD block, world matrix world.
    bool DrawHud(RENDER::SHADERDATA_HUD* block, RENDER::VERTEXBUFFER* buffer,
                 const GEOMETRY::MATRIX* world = &GEOMETRY::MATRIX::Identity);
    // A HUD quad of these vertices drawn in the block.
    void DrawHudQuad(RENDER::SHADERDATA_HUD* block, const std::vector<HUD_VERTEX>& quad,
                     const GEOMETRY::MATRIX* world = &GEOMETRY::MATRIX::Identity);
    void Submit(RENDER::MATMESH* mesh, const GEOMETRY::MATRIX* world);

    // The back buffer, 0xAARRGGBB, rows top first.
    std::vector<uint32_t> ReadPixels() const;
    uint32_t PixelAt(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // The back buffer's pixels inside and outside a rectangle: every one must have its colour
    // (alpha not compared). Returns the first mismatch described, or "".
    std::string CheckRect(const std::vector<uint32_t>& pixels, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, uint32_t inside, uint32_t outside) const;

    // A HUD block of the mode, colour white, with its defines built.
    RENDER::SHADERDATA_HUD* NewHudBlock(int32_t mode = 0);

    int32_t width = 0;
    int32_t height = 0;

private:
    RENDER::VERTEXBUFFER* MakeVertexBufferOf(int32_t format, const void* vertices, size_t count, size_t stride);

    std::vector<RENDER::TEXTURE*> textures;          // one reference each
    std::vector<RENDER::VERTEXBUFFER*> buffers;      // loaded
    std::vector<REFERENCEABLE*> references;          // blocks, materials, frames and meshes
};

} // namespace TESTS
