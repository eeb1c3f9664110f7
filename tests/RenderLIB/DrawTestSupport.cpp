/*
 * Helpers for draw tests: the free functions turn quads, mesh vertices and matrices into the
 * renderer's HUD vertex, mesh vertex and matrix types, and DRAW_TEST draws with them on a back
 * buffer of a chosen size. StartDrawing must run first, since it sets the width and height that
 * ReadPixels and CheckRect rely on, an identity camera and a cleared screen. Every texture and
 * vertex buffer the fixture creates is recorded and given back in TearDown, together with the
 * released references. Draws go through Render()->Draw or Submit, and ReadPixels ends any open
 * scene before it reads the screen back.
 */
#include "DrawTestSupport.h"

#include <cstring>
#include <sstream>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/VertexFormats.h"
#include "support/DeviceTestSupport.h"

namespace TESTS {

std::vector<HUD_VERTEX> PixelRect(float left, float top, float right, float bottom, int32_t width, int32_t height,
                                  float z, uint32_t color)
{
    std::vector<HUD_VERTEX> quad;
    const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
    // PixelQuad's output is copied, with its u and v written into both texture coordinate sets.
    for (const PlatformTest::QuadVertex& v : PlatformTest::PixelQuad(left, top, right, bottom, w, h, z, color))
        quad.push_back({v.x, v.y, v.z, v.color, v.u, v.v, v.u, v.v});
    return quad;
}

std::vector<HUD_VERTEX> LocalRect(float left, float top, float right, float bottom, uint32_t color)
{
    // The corners go top-left, top-right, bottom-left, bottom-right, the order a four-vertex
    // triangle strip needs, so DrawHud draws two triangles; both uv sets run 0..1.
    return {{left, top, 0.0f, color, 0, 0, 0, 0},
            {right, top, 0.0f, color, 1, 0, 1, 0},
            {left, bottom, 0.0f, color, 0, 1, 0, 1},
            {right, bottom, 0.0f, color, 1, 1, 1, 1}};
}

std::vector<MESH_VERTEX> ToMeshVertices(const std::vector<RenderTest::MeshVertex>& vertices)
{
    std::vector<MESH_VERTEX> converted;
    for (const RenderTest::MeshVertex& v : vertices)
        converted.push_back({{v.position.x, v.position.y, v.position.z},
                             {v.normal.x, v.normal.y, v.normal.z},
                             {v.uv.x, v.uv.y},
                             {v.tangent.x, v.tangent.y, v.tangent.z}});
    return converted;
}

GEOMETRY::MATRIX ToMatrix(const D3DXMATRIX& matrix)
{
    GEOMETRY::MATRIX converted;
    // The bytes are copied element for element, with no transposing, so both matrix types must
    // store their 16 floats in the same order.
    std::memcpy(converted.m, matrix.m, sizeof(converted.m));
    return converted;
}

DRAW_TEST::~DRAW_TEST() = default;

void DRAW_TEST::StartDrawing(int32_t backBufferWidth, int32_t backBufferHeight, uint32_t background)
{
    width = backBufferWidth;
    height = backBufferHeight;
    Start(width, height);
    // If Start fails fatally, nothing further is done, so no call is made on a renderer that was
    // never set up.
    if (HasFatalFailure())
        return;
    Render()->SetCamera(GEOMETRY::MATRIX::Identity, GEOMETRY::MATRIX::Identity);
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = true;
    clear.bClearDepth = true;
    clear.Color = background;
    Render()->Clear(&clear);
}

void DRAW_TEST::TearDown()
{
    if (!owner)
        return;
    // References are released newest first, then textures and buffers are unloaded through
    // reference loop variables, and each list is emptied so a second TearDown finds nothing left.
    for (auto it = references.rbegin(); it != references.rend(); ++it)
        (*it)->Release();
    references.clear();
    for (RENDER::TEXTURE*& texture : textures)
        Render()->UnloadTexture(texture);
    textures.clear();
    for (RENDER::VERTEXBUFFER*& buffer : buffers)
        Render()->UnloadVertexBuffer(buffer);
    buffers.clear();
}

RENDER::TEXTURE2D* DRAW_TEST::UploadTexture(const RenderTest::CpuTexture& texture)
{
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = RENDER::TFMT_A8R8G8B8;
    desc.Width = texture.width;
    desc.Height = texture.height;
    desc.Levels = 1;
    desc.Name = "draw test";
    RENDER::TEXTURE* made = nullptr;
    Render()->CreateTexture(made, desc);
    // The cast yields null when creation failed or the texture is not 2D; the failure is recorded
    // and null returned before any upload.
    auto* texture2D = dynamic_cast<RENDER::TEXTURE2D*>(made);
    EXPECT_TRUE(texture2D) << "no texture";
    if (!texture2D)
        return nullptr;
    textures.push_back(made);
    // The pitch is width times 4 bytes per A8R8G8B8 texel; for example, width 3 gives 12.
    texture2D->SetLevelData(0, static_cast<int32_t>(texture.width), static_cast<int32_t>(texture.height),
                            static_cast<int32_t>(texture.width * 4), texture.texels.data());
    return texture2D;
}

RENDER::ONE_FRAME* DRAW_TEST::MakeFrame(RENDER::TEXTURE* texture)
{
    RENDER::ONE_FRAME* frame = Keep(new RENDER::ONE_FRAME(this));
    frame->SetTexture(texture);
    return frame;
}

RENDER::VERTEXBUFFER* DRAW_TEST::MakeVertexBufferOf(int32_t format, const void* vertices, size_t count, size_t stride)
{
    RENDER::VB_DESC desc;
    desc.Format = static_cast<uint32_t>(format);
    desc.MaxVertices = static_cast<uint32_t>(count);
    desc.Access = RENDER::RAT_WRITEONCE;
    RENDER::VERTEXBUFFER* buffer = Render()->CreateVertexBuffer(&desc);
    // The caller's stride has to match the format's stride, or the memcpy below would copy the
    // wrong number of bytes.
    EXPECT_EQ(static_cast<size_t>(RENDER::GetVertexStride(format)), stride);
    void* data = buffer->LockOverwrite(0, static_cast<int32_t>(count), 0);
    std::memcpy(data, vertices, count * stride);
    buffer->Unlock();
    buffers.push_back(buffer);
    return buffer;
}

RENDER::MATMESH* DRAW_TEST::MakeMesh(RENDER::ASHADERDATA* material, const std::vector<MESH_VERTEX>& vertices)
{
    RENDER::MATMESH* mesh = Keep(new RENDER::MATMESH());
    mesh->pMaterial.reset(material);
    RENDER::VBIB* geometry = new RENDER::VBIB(Render());
    mesh->pGeometry.reset(geometry);
    // The geometry gives its buffer back itself.
    geometry->pVB = MakeVertexBuffer(kMeshFormat, vertices);
    // The buffer that MakeVertexBuffer recorded is removed from the list so TearDown does not
    // unload it a second time.
    buffers.pop_back();
    // A single triangle-list range covers every vertex; for example, 6 vertices give 2 triangles.
    mesh->Ranges.push_back({RENDER::PRIM_TRIANGLELIST, 0, static_cast<uint32_t>(vertices.size())});
    return mesh;
}

bool DRAW_TEST::DrawHud(RENDER::SHADERDATA_HUD* block, RENDER::VERTEXBUFFER* buffer, const GEOMETRY::MATRIX* world)
{
    const RENDER::DRAW_ITEM item(block, world, buffer, {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}}, nullptr, nullptr);
    return Render()->Draw(&item);
}

void DRAW_TEST::DrawHudQuad(RENDER::SHADERDATA_HUD* block, const std::vector<HUD_VERTEX>& quad,
                            const GEOMETRY::MATRIX* world)
{
    // The new buffer stays in the fixture's list and is only unloaded in TearDown.
    EXPECT_TRUE(DrawHud(block, MakeVertexBuffer(kHudFormat, quad), world));
}

void DRAW_TEST::Submit(RENDER::MATMESH* mesh, const GEOMETRY::MATRIX* world)
{
    RENDER::DRAW_LIST list;
    list.pMatrix = world;
    list.Meshes.push_back(mesh);
    Render()->Submit(&list);
}

std::vector<uint32_t> DRAW_TEST::ReadPixels() const
{
    // The buffer is sized in size_t, so width times height is computed without int overflow.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The scene is ended before ReadScreen so that the read sees every draw issued so far.
    Render()->EndSceneIfBegun();
    EXPECT_TRUE(Render()->ReadScreen(pixels, 0, 0));
    return pixels;
}

std::string DRAW_TEST::CheckRect(const std::vector<uint32_t>& pixels, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, uint32_t inside, uint32_t outside) const
{
    // Alpha is masked off on both sides and right and bottom are exclusive, so for example a rect
    // of 0,0,2,2 covers x and y 0..1. The first mismatch is returned, with its coordinates in
    // decimal and its colours in hex.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool in = x >= left && x < right && y >= top && y < bottom;
            const uint32_t expected = (in ? inside : outside) & 0xFFFFFF;
            const uint32_t actual = PixelAt(pixels, x, y) & 0xFFFFFF;
            if (actual != expected) {
                std::ostringstream text;
                text << std::hex << "pixel " << std::dec << x << "," << y << std::hex << " is " << actual
                     << ", expected " << expected;
                return text.str();
            }
        }
    }
    // An empty string means every pixel matched.
    return "";
}

RENDER::SHADERDATA_HUD* DRAW_TEST::NewHudBlock(int32_t mode)
{
    RENDER::SHADERDATA_HUD* block = Keep(new RENDER::SHADERDATA_HUD());
    // Mode and Color are set before BuildDefines, so the defines are built from them; Color starts
    // at 1.0 in every channel.
    block->Mode = mode;
    for (float& channel : block->Color)
        channel = 1.0f;
    block->BuildDefines();
    return block;
}

} // namespace TESTS
