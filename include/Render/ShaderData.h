// Shader-data blocks: the parameter block every draw carries, saying how its geometry is
// shaded. Three kinds, one per shader family:
//   RENDER::SHADERDATA            the material of a 3D mesh (STANDARD programs)
//   RENDER::SHADERDATA_HUD        a 2D or screen-space quad (HUD programs)
//   RENDER::SELECTION_SHADERDATA  a 3D mesh drawn in its pick colour (SELECTION programs)
// A block turns its switches into two lists of feature-define names, one for the vertex and
// one for the pixel program, and into two key strings naming those lists; the programs are
// compiled once per key with the names as preprocessor symbols. Every change of a member
// that selects a define must be followed by BuildDefines. A block also dispatches its own
// drawing to the shader of its family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "ReferenceHelper.h"
#include "Render/OneFrame.h"
#include "Render/RenderInterface.h"
#include "Render/RenderTexture.h"

namespace RENDER {

class VBIB;
struct LIGHT_SET;

// The feature-define names, as the HLSL programs test them.
extern const std::string DEFINE_LIGHTING;
extern const std::string DEFINE_TEXTURE;
extern const std::string DEFINE_DIFFUSE_TEXTURE;
extern const std::string DEFINE_DIFFUSE_CONST;
extern const std::string DEFINE_OPACITY_TEXTURE;
extern const std::string DEFINE_OPACITY_CONST;
extern const std::string DEFINE_SELFILLUME_TEXTURE;
extern const std::string DEFINE_SELFILLUME_CONST;
extern const std::string DEFINE_GLOSS_TEXTURE;
extern const std::string DEFINE_REFLECTION2D;
extern const std::string DEFINE_PHONG;
extern const std::string DEFINE_BUMP;
extern const std::string DEFINE_BUMP_OBJECT_SPACE;
extern const std::string DEFINE_RGB_MULTIPLIER;
extern const std::string DEFINE_DIFFUSE_TEX_MATRIX;
extern const std::string DEFINE_MASK_TEXTURE;
extern const std::string DEFINE_MASK_TEX_MATRIX;
extern const std::string DEFINE_MAIN_TEXTURE;
extern const std::string DEFINE_MAIN_TEX_MATRIX;
extern const std::string DEFINE_COLOR;
extern const std::string DEFINE_SELECTION;
extern const std::string DEFINE_LOCAL_SPACE;
extern const std::string DEFINE_TEST_PIXEL;

class ASHADERDATA : public REFERENCEABLE {
public:
    ~ASHADERDATA() override;

    // The draws, each handed to the shader of the block's family (made current first) with
    // the block and the caller's arguments. The shader refuses the draws its family cannot
    // make; the HUD kind refuses all but Render itself.
    virtual void Render(RENDER_INTERFACE* render, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges);
    virtual void RenderVariant3() = 0;
    virtual void RenderVariant4(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d, void* e);
    virtual void RenderSkinned(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d);
    virtual void RenderVariant6(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d);
    // The material mesh's light set is not passed on to the shader.
    virtual void RenderMesh(RENDER_INTERFACE* render, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges,
                            LIGHT_SET* lights);
    // 1 STANDARD, 0 HUD, 5 SELECTION.
    virtual int32_t GetShaderType() = 0;
    // Copies this material into target (standard kind only).
    virtual void CopyTo(ASHADERDATA* target) = 0;
    // Rebuilds both define lists from the members, then the keys.
    virtual void BuildDefines() = 0;
    // Appends every define of each list, in order and without separator, to its key.
    virtual void BuildDefineKeys();
    virtual const std::string& GetName() = 0;
    // Gives the texture frames back (standard kind; the others hold none).
    virtual void ReleaseTextures() = 0;

    std::vector<std::string> VertexDefines;
    std::vector<std::string> PixelDefines;
    std::string VertexKey;
    std::string PixelKey;

protected:
    // The shader of the block's family, made current.
    SHADER* CurrentShader(RENDER_INTERFACE* render, int32_t param);
    // Empties the lists and starts both keys with the kind's prefix.
    void StartDefines(const std::string& prefix);
};

// The material of a 3D mesh, filled from a scene material by the scene loader.
class SHADERDATA : public ASHADERDATA {
public:
    SHADERDATA() = default;
    SHADERDATA(const SHADERDATA&) = delete;
    SHADERDATA& operator=(const SHADERDATA&) = delete;

    void RenderVariant3() override { CORE_ASSERT(0); }
    int32_t GetShaderType() override { return 1; }
    void CopyTo(ASHADERDATA* target) override;
    void BuildDefines() override;
    const std::string& GetName() override { return Name; }
    void ReleaseTextures() override;

    // Turns the mask-matrix flag (mask true) or the diffuse-matrix flag (mask false) on or off.
    void SetTexMatrixFlag(bool value, bool mask);
    // Replaces the mask texture (counted, may be null).
    void SetMaskTexture(TEXTURE* texture);

    std::string Name = "UNNAMED";
    float AmbientColor[3] = {};        // times the renderer's ambient into "AmbientColor"
    float DiffuseColor[3] = {};        // "DiffuseColor" when the diffuse colour is constant
    float SpecularColor[3] = {};       // times SpecularLevel into "SpecularColor"
    float MeshMultiplyColor[3] = {1.0f, 1.0f, 1.0f};
    float ItemMultiplyColor[3] = {1.0f, 1.0f, 1.0f};
    float Opacity = 1.0f;              // "OpacityConst"
    float SelfIllumination = 0.0f;     // "SelfIllumeConst"
    float SpecularLevel = 0.0f;
    float Glossiness = 0.0f;           // "ShineStrength"
    float ReflectionAmount = 0.0f;     // "ReflectionAmount"
    float ReservedFactor = 0.0f;       // copied, never read
    float OpacityMultiplier = 1.0f;    // "OpacityMultiplierConst"
    // The counted holders give their references back in reverse order of declaration: the mask
    // first, then the fifth, light map, bump, reflection and diffuse frames.
    REF_PTR<ONE_FRAME> pDiffuseFrame;     // diffuse texture and its alpha channel
    REF_PTR<ONE_FRAME> pReflectionFrame;  // sphere map
    REF_PTR<ONE_FRAME> pBumpFrame;        // normal map
    REF_PTR<ONE_FRAME> pLightMapFrame;    // kept, no program samples it
    REF_PTR<ONE_FRAME> pFifthFrame;       // kept
    int32_t Filter = 0;                // filter code 0 to 5 of the diffuse and mask textures
    int32_t AddressU = 1;              // 1 wrap, 3 clamp, 4 border, other wrap
    int32_t AddressV = 1;
    // How the diffuse texture's alpha is used: 0 none, 1 colour plus opacity, 2 opacity only,
    // 3 colour plus self-illumination, 4 self-illumination only, 5 colour plus gloss, 6 gloss only.
    int32_t AlphaChannelUse = 0;
    int32_t SecondAlphaUse = 0;        // 1 gloss, 2 self-illumination, 0 none
    int32_t BumpKind = 0;              // 0 tangent-space normal map, 1 object-space normal map
    int32_t AlphaReference = 0;
    int32_t ReservedWord = -777;       // copied, never read
    int32_t SourceBlend = 1;           // OpenGL blend-factor numbers
    int32_t DestinationBlend = 0;
    int32_t AlphaFunction = 7;         // compare code 0 to 7; 7 no alpha test
    int32_t DepthFunction = 3;         // compare code 0 to 7
    int32_t DepthWriteMode = 2;        // 2 or 3 write depth
    int32_t CullMode = 0;
    float ReservedFloats[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // copied, never read
    bool bTileDiffuseU = false;        // forced addressing: true wrap, false clamp
    bool bTileDiffuseV = false;
    bool bTileMaskU = false;
    bool bTileMaskV = false;
    bool bForceMaskTiling = true;      // the tile flags replace the mask's address modes
    bool bForceDiffuseTiling = true;
    bool bDiffuseMatrix = false;
    bool bMaskMatrix = false;
    float DiffuseTexMatrix[8] = {};    // "mMainTexMatrix"
    float MaskTexMatrix[8] = {};       // "mMaskTexMatrix"
    REF_PTR<TEXTURE> pMaskTexture;     // opacity mask
};

// A quad of an item or of a 2D page. The block takes no references on its textures: the
// item that owns it keeps them alive.
class SHADERDATA_HUD : public ASHADERDATA {
public:
    SHADERDATA_HUD() = default;

    // Fetches the HUD shader with the mode as parameter.
    void Render(RENDER_INTERFACE* render, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges) override;
    void RenderVariant3() override { CORE_ASSERT(0); }
    void RenderVariant4(RENDER_INTERFACE*, void*, void*, void*, void*, void*) override { CORE_ASSERT(0); }
    void RenderSkinned(RENDER_INTERFACE*, void*, void*, void*, void*) override { CORE_ASSERT(0); }
    void RenderVariant6(RENDER_INTERFACE*, void*, void*, void*, void*) override { CORE_ASSERT(0); }
    void RenderMesh(RENDER_INTERFACE*, VBIB*, const std::vector<PRIMITIVE_RANGE>&, LIGHT_SET*) override
    {
        CORE_ASSERT(0);
    }
    int32_t GetShaderType() override { return 0; }
    void CopyTo(ASHADERDATA*) override { CORE_ASSERT(0); }
    void BuildDefines() override;
    const std::string& GetName() override { return Name; }
    void ReleaseTextures() override {}

    int32_t MainAddressU = 1;          // 1 wrap, 3 clamp, 4 border, other wrap
    int32_t MainAddressV = 1;
    int32_t MaskAddressU = 1;
    int32_t MaskAddressV = 1;
    int32_t MainFilter = 5;            // filter codes 0 to 5
    int32_t MaskFilter = 5;
    int32_t SourceBlend = 0x302;       // source alpha
    int32_t DestinationBlend = 0x303;  // one minus source alpha
    int32_t DepthMode = 0;             // bit 0 test less-or-equal, bit 1 write
    // "mColor"; the pick colour in the selection modes. Every owner sets it before drawing.
    float Color[4] = {};
    std::string Name;
    uint32_t ItemWord = 0;             // the owning item's; not read here
    // 0 screen-space quad; 1 to 3 quad in local space; 4 selection in local space;
    // 5 selection in screen space.
    int32_t Mode = 0;
    TEXTURE* pMainTexture = nullptr;
    TEXTURE* pMaskTexture = nullptr;
    uint32_t ItemWords[2] = {};        // the owning item's; not read here
    bool bFog = false;                 // the owning item's; quads are drawn without fog
    bool bMainMatrix = false;
    bool bMaskMatrix = false;
    // The main texture lies one texel to a unit of the quads' plane y = 0, texel centres on whole
    // x and z (the glyph quads of texts); see D9_SHADER_HUD for what the renderer makes of it.
    bool bTexelPerUnit = false;
    float MainTexMatrix[8] = {};       // "mMainTexMatrix"
    float MaskTexMatrix[8] = {};       // "mMaskTexMatrix"
    int32_t CullMode = 0;
};

// A 3D mesh in its pick colour, built by the 3D item for its pick pass from the material.
class SELECTION_SHADERDATA : public ASHADERDATA {
public:
    SELECTION_SHADERDATA() = default;
    SELECTION_SHADERDATA(const SELECTION_SHADERDATA&) = delete;
    SELECTION_SHADERDATA& operator=(const SELECTION_SHADERDATA&) = delete;

    void RenderVariant3() override { CORE_ASSERT(0); }
    int32_t GetShaderType() override { return 5; }
    void CopyTo(ASHADERDATA*) override { CORE_ASSERT(0); }
    void BuildDefines() override;
    const std::string& GetName() override { return Name; }
    void ReleaseTextures() override {}

    std::string Name;
    float SelectionColor[3] = {};      // "SelectionColor", the item's pick colour
    REF_PTR<ONE_FRAME> pOpacityFrame;  // the material's diffuse frame when its alpha is opacity
    int32_t AddressU = 1;              // read only with an opacity frame
    int32_t AddressV = 1;
    int32_t DepthWriteMode = 0;
    int32_t CullMode = 0;
    int32_t AlphaFunction = 7;
    int32_t DepthFunction = 3;
    int32_t AlphaReference = 0;
};

} // namespace RENDER
