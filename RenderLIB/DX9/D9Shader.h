// The Direct3D 9 shader families the render interface hands out (GetShader): RENDER::D9_SHADER,
// their common base, and its kinds
//   D9_SHADER_HUD             quads of items and 2D pages (programs 322 / 320)      Render
//   D9_SHADER_STANDARD        lit, textured 3D meshes (301 / 300, bump 303 / 302)   RenderMesh
//   D9_SHADER_STANDARD_SKIN   the skinned variant; draws nothing of its own
//   D9_SHADER_SELECTION       3D meshes in their pick colour (318 / 317)            RenderMesh
//   D9_SHADER_SELECTION_SKIN  the skinned variant; draws nothing of its own
// A draw a family cannot make is the fatal assertion "0". Each draw picks its programs from the
// renderer's program cache by the block's define keys, writes its states and constants, and
// draws; every state goes through the renderer's caches.
#pragma once

#include <cstdint>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "Platform/D3DX9/d3dx9.h"
#include "Render/Shader.h"

namespace RENDER {

class D9RENDER;
class SHADERDATA;
class SHADERDATA_HUD;
class SELECTION_SHADERDATA;
struct SHADER_PROGRAM;

// The program resources.
enum SHADER_RESOURCE : int32_t {
    RES_PS_STANDARD = 300,
    RES_VS_STANDARD = 301,
    RES_PS_STANDARD_BUMP = 302,
    RES_VS_STANDARD_BUMP = 303,
    RES_PS_SELECTION = 317,
    RES_VS_SELECTION = 318,
    RES_PS_HUD = 320,
    RES_VS_HUD = 322,
};

// Translation tables from the materials' numbers to Direct3D.
// OpenGL blend-factor numbers (1, 0x300 to 0x308); any other value, 0 among them, is zero.
D3DBLEND BlendOfFactor(int32_t factor);
// Compare codes 0 (never) to 7 (always). A code outside them has no meaning of its own and
// compares as 7, always.
int32_t ValidCompareCode(int32_t code);
D3DCMPFUNC CompareOfCode(int32_t code);
// Address modes 1 wrap, 3 clamp, 4 border; any other value wraps.
D3DTEXTUREADDRESS AddressOfMode(int32_t mode);
// A block's cull mode as drawn: swapped (1 <-> 2, other non-zero values 1) unless the world
// matrix mirrors, then 1 culls counter-clockwise, 2 clockwise, anything else nothing.
D3DCULL CullOfMode(int32_t cullMode, bool mirrored);
// The same matrix for the constant tables.
D3DXMATRIX ToD3DXMatrix(const GEOMETRY::MATRIX& matrix);

class D9_SHADER : public SHADER {
public:
    D9_SHADER(D9RENDER* render, int32_t param) : pRender(render), Param(param) {}

    int32_t GetParam() override { return Param; }
    void OnCreated() override {}
    void SetTransform(const GEOMETRY::MATRIX* world) override;
    void OnTransformChanged(const GEOMETRY::MATRIX*) override {}
    void RenderVariant9(ASHADERDATA*, void*, void*, void*, void*, void*) override;
    void RenderVariant10(ASHADERDATA*, void*, void*, void*, void*) override;
    void RenderSkinned(ASHADERDATA*, void*, void*, void*, void*) override;
    void RenderMesh(ASHADERDATA*, VBIB*, const std::vector<PRIMITIVE_RANGE>&) override;
    void Render(ASHADERDATA*, VERTEXBUFFER*, const std::vector<PRIMITIVE_RANGE>&) override;

    D9RENDER* pRender;
    int32_t Param;
    GEOMETRY::MATRIX World = GEOMETRY::MATRIX::Identity;  // of the last SetTransform

protected:
    // world x view x projection, row vectors.
    D3DXMATRIX WorldViewProjection() const;
    void SetCullMode(int32_t cullMode);
    // The texture on a sampler with its address modes and filters; a mip filter of
    // kKeepMipFilter leaves the sampler's one as it is.
    void SetSampler(int32_t sampler, TEXTURE* texture, D3DTEXTUREADDRESS addressU, D3DTEXTUREADDRESS addressV,
                    D3DTEXTUREFILTERTYPE mag, D3DTEXTUREFILTERTYPE min, D3DTEXTUREFILTERTYPE mip);
    // Alpha function 7 (no test): the alpha test off and blending as asked. Any other: the
    // alpha test with that compare and the reference clamped to 0..255, and no blending.
    // Returns whether blending is on.
    bool SetAlphaStates(int32_t alphaFunction, int32_t reference, bool blendWithoutTest, D3DBLEND source,
                        D3DBLEND destination);
    // The depth compare; depth is written only without blending and with write mode 2 or 3.
    void SetDepthStates(int32_t depthFunction, int32_t depthWriteMode, bool blending);
    // Blending on with the blend factors, or off.
    void SetBlending(bool on, D3DBLEND source = D3DBLEND_ONE, D3DBLEND destination = D3DBLEND_ZERO);
    // Declaration of the geometry's vertex format and both programs, then the ranges: indexed
    // when the geometry has an index buffer.
    void DrawGeometry(VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges, const SHADER_PROGRAM& vertex,
                      const SHADER_PROGRAM& pixel);
    void SetPrograms(VERTEXBUFFER* buffer, const SHADER_PROGRAM& vertex, const SHADER_PROGRAM& pixel);

    static constexpr D3DTEXTUREFILTERTYPE kKeepMipFilter = static_cast<D3DTEXTUREFILTERTYPE>(-1);
};

class D9_SHADER_HUD : public D9_SHADER {
public:
    explicit D9_SHADER_HUD(D9RENDER* render) : D9_SHADER(render, 0) {}
    int32_t GetType() override { return SHAD_HUD; }
    void Render(ASHADERDATA* data, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges) override;

private:
    void SetStates(const SHADERDATA_HUD& block);
    void SetTexturesAndConstants(const SHADERDATA_HUD& block, const SHADER_PROGRAM& vertex,
                                 const SHADER_PROGRAM& pixel);
    void SetHudSampler(int32_t sampler, TEXTURE* texture, int32_t addressU, int32_t addressV, int32_t filter);
    // Whether every pixel of the block's quads samples its main texture at a texel centre.
    bool SamplesTexelCentres(const SHADERDATA_HUD& block) const;
};

class D9_SHADER_STANDARD : public D9_SHADER {
public:
    D9_SHADER_STANDARD(D9RENDER* render, int32_t param) : D9_SHADER(render, param) {}
    int32_t GetType() override { return SHAD_STANDARD; }
    void RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges) override;

private:
    void SetStates(const SHADERDATA& block);
    void SetVertexConstants(const SHADERDATA& block, const SHADER_PROGRAM& vertex, const SHADER_PROGRAM& pixel);
    void SetPixelConstants(const SHADERDATA& block, const SHADER_PROGRAM& pixel);
};

class D9_SHADER_STANDARD_SKIN : public D9_SHADER_STANDARD {
public:
    D9_SHADER_STANDARD_SKIN(D9RENDER* render, int32_t param) : D9_SHADER_STANDARD(render, param) {}
    int32_t GetType() override { return SHAD_STANDARD_SKIN; }
    // Skinned meshes are drawn by the software-skinning path; this one has nothing to do.
    void RenderSkinned(ASHADERDATA*, void*, void*, void*, void*) override {}
    void RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges) override;
};

class D9_SHADER_SELECTION : public D9_SHADER {
public:
    D9_SHADER_SELECTION(D9RENDER* render, int32_t param) : D9_SHADER(render, param) {}
    int32_t GetType() override { return SHAD_SELECTION; }
    void RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges) override;

private:
    void SetStates(const SELECTION_SHADERDATA& block);
};

class D9_SHADER_SELECTION_SKIN : public D9_SHADER_SELECTION {
public:
    D9_SHADER_SELECTION_SKIN(D9RENDER* render, int32_t param) : D9_SHADER_SELECTION(render, param) {}
    int32_t GetType() override { return SHAD_SELECTION_SKIN; }
    void RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges) override;
};

} // namespace RENDER
