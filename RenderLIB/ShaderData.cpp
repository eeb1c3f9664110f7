/*
 * Shader data chooses the program for a material. Each kind builds vertex and pixel define lists
 * from its settings, and each key is the kind's prefix followed by the names in list order.
 * Rendering asks the render interface for the shader of this data's type, makes it current and
 * passes the data and geometry to it. SHADERDATA can also copy itself into an instance material
 * and release its frame textures. The HUD kind passes its Mode as the shader parameter, and the
 * selection kind uses only opacity and alpha-test defines.
 */
#include "Render/ShaderData.h"

#include <cmath>

#include "Render/OneFrame.h"
#include "Render/Shader.h"

namespace RENDER {

// These texts are concatenated into the keys, so changing one changes every key that uses it.
const std::string DEFINE_LIGHTING = "LIGHTING";
const std::string DEFINE_TEXTURE = "TEXTURE";
const std::string DEFINE_DIFFUSE_TEXTURE = "DIFFUSE_TEXTURE";
const std::string DEFINE_DIFFUSE_CONST = "DIFFUSE_CONST";
const std::string DEFINE_OPACITY_TEXTURE = "OPACITY_TEXTURE";
const std::string DEFINE_OPACITY_CONST = "OPACITY_CONST";
const std::string DEFINE_SELFILLUME_TEXTURE = "SELFILLUME_TEXTURE";
const std::string DEFINE_SELFILLUME_CONST = "SELFILLUME_CONST";
const std::string DEFINE_GLOSS_TEXTURE = "GLOSS_TEXTURE";
const std::string DEFINE_REFLECTION2D = "REFLECTION2D";
const std::string DEFINE_PHONG = "PHONG";
const std::string DEFINE_BUMP = "BUMP";
const std::string DEFINE_BUMP_OBJECT_SPACE = "BUMP_OBJECT_SPACE";
const std::string DEFINE_RGB_MULTIPLIER = "RGB_MULTIPLIER";
const std::string DEFINE_DIFFUSE_TEX_MATRIX = "DIFFUSE_TEX_MATRIX";
const std::string DEFINE_MASK_TEXTURE = "MASK_TEXTURE";
const std::string DEFINE_MASK_TEX_MATRIX = "MASK_TEX_MATRIX";
const std::string DEFINE_MAIN_TEXTURE = "MAIN_TEXTURE";
const std::string DEFINE_MAIN_TEX_MATRIX = "MAIN_TEX_MATRIX";
const std::string DEFINE_COLOR = "COLOR";
const std::string DEFINE_SELECTION = "SELECTION";
const std::string DEFINE_LOCAL_SPACE = "LOCAL_SPACE";
const std::string DEFINE_TEST_PIXEL = "TEST_PIXEL";

namespace {

// Opacity below 252/255 and self-illumination above 3/255 are visible; the thresholds are the
// floats the materials were authored against.
constexpr float kOpaque = 0.98823524f;
constexpr float kNoSelfIllumination = 0.011764706f;
// PHONG needs a level and a glossiness above this and at least one specular channel at or above
// it.
constexpr float kSpecularThreshold = 0.05f;
// A combined colour multiplier within this distance of 1 counts as none.
constexpr float kMultiplierThreshold = 0.05f;

// The array sizes are fixed at compile time, so arrays of different lengths do not compile.
template <size_t N>
void CopyArray(float (&to)[N], const float (&from)[N])
{
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i];
}

void AddToBoth(ASHADERDATA* data, const std::string& name)
{
    data->VertexDefines.push_back(name);
    data->PixelDefines.push_back(name);
}

} // namespace

ASHADERDATA::~ASHADERDATA() = default;

// Names are appended with no separator and nothing is cleared first, so the keys must start from
// StartDefines or be set by the caller. Example: prefix SHADERDATA with LIGHTING and TEXTURE gives
// SHADERDATALIGHTINGTEXTURE.
void ASHADERDATA::BuildDefineKeys()
{
    for (const std::string& name : VertexDefines)
        VertexKey += name;
    for (const std::string& name : PixelDefines)
        PixelKey += name;
}

void ASHADERDATA::StartDefines(const std::string& prefix)
{
    VertexDefines.clear();
    PixelDefines.clear();
    VertexKey = prefix;
    PixelKey = prefix;
}

// The shader is looked up and made current on every render call.
SHADER* ASHADERDATA::CurrentShader(RENDER_INTERFACE* render, int32_t param)
{
    SHADER* shader = render->GetShaderOfType(GetShaderType(), param);
    render->SetShader(shader);
    return shader;
}

void ASHADERDATA::Render(RENDER_INTERFACE* render, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    // The standard kinds always ask for parameter 0.
    CurrentShader(render, 0)->Render(this, buffer, ranges);
}

void ASHADERDATA::RenderVariant4(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d, void* e)
{
    CurrentShader(render, 0)->RenderVariant9(this, a, b, c, d, e);
}

void ASHADERDATA::RenderSkinned(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d)
{
    CurrentShader(render, 0)->RenderSkinned(this, a, b, c, d);
}

void ASHADERDATA::RenderVariant6(RENDER_INTERFACE* render, void* a, void* b, void* c, void* d)
{
    CurrentShader(render, 0)->RenderVariant10(this, a, b, c, d);
}

void ASHADERDATA::RenderMesh(RENDER_INTERFACE* render, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges,
                             LIGHT_SET*)
{
    CurrentShader(render, 0)->RenderMesh(this, geometry, ranges);
}

// Standard kind -------------------------------------------------------------------------------

// The order of the steps fixes the order of the names, and so the keys.
void SHADERDATA::BuildDefines()
{
    // Example: AlphaChannelUse 1 with a diffuse frame gives pixel DIFFUSE_TEXTURE and
    // OPACITY_TEXTURE and vertex TEXTURE; a low Opacity then adds nothing, because the texture
    // alpha wins.
    StartDefines("SHADERDATA");
    AddToBoth(this, DEFINE_LIGHTING);

    const bool alphaIsOpacity = AlphaChannelUse == 1 || AlphaChannelUse == 2;
    const bool alphaIsSelfIllumination = AlphaChannelUse == 3 || AlphaChannelUse == 4 || SecondAlphaUse == 2;
    const bool alphaIsGloss = AlphaChannelUse == 5 || AlphaChannelUse == 6 || SecondAlphaUse == 1;
    // Uses 2, 4 and 6 give DIFFUSE_CONST even when a diffuse frame exists; the vertex list still
    // gets TEXTURE.
    const bool diffuseColourFromTexture =
        AlphaChannelUse == 0 || AlphaChannelUse == 1 || AlphaChannelUse == 3 || AlphaChannelUse == 5;
    if (pDiffuseFrame) {
        PixelDefines.push_back(diffuseColourFromTexture ? DEFINE_DIFFUSE_TEXTURE : DEFINE_DIFFUSE_CONST);
        VertexDefines.push_back(DEFINE_TEXTURE);
    } else {
        PixelDefines.push_back(DEFINE_DIFFUSE_CONST);
    }

    // An alpha use of 1 or 2 adds OPACITY_TEXTURE even without a diffuse frame, and no TEXTURE
    // vertex define is added then.
    if (alphaIsOpacity)
        PixelDefines.push_back(DEFINE_OPACITY_TEXTURE);
    else if (Opacity < kOpaque)
        PixelDefines.push_back(DEFINE_OPACITY_CONST);

    // As with opacity, the texture-driven define takes precedence over the constant one.
    if (alphaIsSelfIllumination)
        PixelDefines.push_back(DEFINE_SELFILLUME_TEXTURE);
    else if (SelfIllumination > kNoSelfIllumination)
        PixelDefines.push_back(DEFINE_SELFILLUME_CONST);

    if (alphaIsGloss)
        PixelDefines.push_back(DEFINE_GLOSS_TEXTURE);

    if (pReflectionFrame)
        AddToBoth(this, DEFINE_REFLECTION2D);

    // Example: SpecularLevel 0.3 and Glossiness 0.2 with colour (0, 0, 0.04) add no PHONG, since
    // no channel reaches 0.05.
    const bool specularColour = std::fabs(SpecularColor[0]) >= kSpecularThreshold ||
                                std::fabs(SpecularColor[1]) >= kSpecularThreshold ||
                                std::fabs(SpecularColor[2]) >= kSpecularThreshold;
    if (SpecularLevel > kSpecularThreshold && Glossiness > kSpecularThreshold && specularColour)
        AddToBoth(this, DEFINE_PHONG);

    // A normal map of another kind adds nothing and is drawn with the bump programs anyway.
    if (pBumpFrame && BumpKind == 0)
        AddToBoth(this, DEFINE_BUMP);
    else if (pBumpFrame && BumpKind == 1)
        AddToBoth(this, DEFINE_BUMP_OBJECT_SPACE);

    // Example: mesh 0.5 times item 2.0 is 1.0, so there is no multiplier; 0.9 times 1.0 is off by
    // 0.1 and adds RGB_MULTIPLIER once, thanks to the break.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(MeshMultiplyColor[i] * ItemMultiplyColor[i] - 1.0f) >= kMultiplierThreshold) {
            PixelDefines.push_back(DEFINE_RGB_MULTIPLIER);
            break;
        }
    }

    // A bump frame alone is enough for the diffuse matrix define.
    if ((pDiffuseFrame || pBumpFrame) && bDiffuseMatrix)
        VertexDefines.push_back(DEFINE_DIFFUSE_TEX_MATRIX);

    if (pMaskTexture) {
        AddToBoth(this, DEFINE_MASK_TEXTURE);
        if (bMaskMatrix)
            VertexDefines.push_back(DEFINE_MASK_TEX_MATRIX);
    }
    BuildDefineKeys();
}

// Each setter rebuilds the lists and keys at once, so the key always matches the flags.
void SHADERDATA::SetTexMatrixFlag(bool value, bool mask)
{
    (mask ? bMaskMatrix : bDiffuseMatrix) = value;
    BuildDefines();
}

void SHADERDATA::SetMaskTexture(TEXTURE* texture)
{
    // A null texture drops the mask defines on rebuild.
    pMaskTexture.reset(texture);
    BuildDefines();
}

// Frames and the mask are shared with the copy, not duplicated. The copy also takes the
// texture matrices and names its own lists in its keys, so that it finds its programs.
// No counted reference is taken on the target for the copy: a target nobody holds yet
// (count 0) would be deleted by the release at the end.
void SHADERDATA::CopyTo(ASHADERDATA* target)
{
    // The target must be SHADERDATA; only the assertion checks this.
    SHADERDATA* copy = dynamic_cast<SHADERDATA*>(target);
    CORE_ASSERT(copy);
    if (copy != this)
        copy->Name = Name;
    CopyArray(copy->AmbientColor, AmbientColor);
    CopyArray(copy->DiffuseColor, DiffuseColor);
    CopyArray(copy->SpecularColor, SpecularColor);
    copy->Opacity = Opacity;
    copy->SelfIllumination = SelfIllumination;
    copy->SpecularLevel = SpecularLevel;
    copy->Glossiness = Glossiness;
    copy->ReflectionAmount = ReflectionAmount;
    copy->ReservedFactor = ReservedFactor;
    copy->OpacityMultiplier = OpacityMultiplier;
    copy->pDiffuseFrame = pDiffuseFrame;
    copy->pReflectionFrame = pReflectionFrame;
    copy->pBumpFrame = pBumpFrame;
    copy->pLightMapFrame = pLightMapFrame;
    copy->pFifthFrame = pFifthFrame;
    copy->Filter = Filter;
    copy->AddressU = AddressU;
    copy->AddressV = AddressV;
    copy->AlphaReference = AlphaReference;
    copy->ReservedWord = ReservedWord;
    copy->SourceBlend = SourceBlend;
    copy->DestinationBlend = DestinationBlend;
    copy->AlphaFunction = AlphaFunction;
    copy->DepthFunction = DepthFunction;
    copy->DepthWriteMode = DepthWriteMode;
    copy->CullMode = CullMode;
    CopyArray(copy->ReservedFloats, ReservedFloats);
    copy->AlphaChannelUse = AlphaChannelUse;
    copy->SecondAlphaUse = SecondAlphaUse;
    copy->BumpKind = BumpKind;
    CopyArray(copy->MeshMultiplyColor, MeshMultiplyColor);
    CopyArray(copy->ItemMultiplyColor, ItemMultiplyColor);
    // The lists are copied as they are rather than rebuilt from the copied settings.
    copy->VertexDefines = VertexDefines;
    copy->PixelDefines = PixelDefines;
    copy->pMaskTexture = pMaskTexture;
    copy->bTileDiffuseU = bTileDiffuseU;
    copy->bTileDiffuseV = bTileDiffuseV;
    copy->bTileMaskU = bTileMaskU;
    copy->bTileMaskV = bTileMaskV;
    copy->bForceMaskTiling = bForceMaskTiling;
    copy->bForceDiffuseTiling = bForceDiffuseTiling;
    copy->bDiffuseMatrix = bDiffuseMatrix;
    copy->bMaskMatrix = bMaskMatrix;
    CopyArray(copy->DiffuseTexMatrix, DiffuseTexMatrix);
    CopyArray(copy->MaskTexMatrix, MaskTexMatrix);
    copy->VertexKey = "SHADERDATA";
    copy->PixelKey = "SHADERDATA";
    copy->BuildDefineKeys();
}

void SHADERDATA::ReleaseTextures()
{
    // SetTexture(nullptr) gives the frame's texture back and unloads it when no other holder
    // remains. Frames shared with instance copies lose their texture for those copies too.
    for (REF_PTR<ONE_FRAME>* frame : {&pDiffuseFrame, &pReflectionFrame, &pBumpFrame, &pLightMapFrame, &pFifthFrame}) {
        if (!*frame)
            continue;
        (*frame)->SetTexture(nullptr);
        frame->reset();
    }
}

// HUD kind ------------------------------------------------------------------------------------

void SHADERDATA_HUD::Render(RENDER_INTERFACE* render, VERTEXBUFFER* buffer,
                            const std::vector<PRIMITIVE_RANGE>& ranges)
{
    // Mode is passed as the shader parameter, so each mode can get its own program.
    CurrentShader(render, Mode)->Render(this, buffer, ranges);
}

// Example: Mode 0 adds COLOR only, Mode 1 adds COLOR and LOCAL_SPACE, Mode 4 adds SELECTION and
// LOCAL_SPACE, and Mode 5 adds SELECTION alone.
void SHADERDATA_HUD::BuildDefines()
{
    StartDefines("SHADERDATAHUD");
    if (pMainTexture)
        AddToBoth(this, DEFINE_MAIN_TEXTURE);
    if (pMaskTexture)
        AddToBoth(this, DEFINE_MASK_TEXTURE);
    // A matrix define is added only when its texture is also present.
    if (bMainMatrix && pMainTexture)
        VertexDefines.push_back(DEFINE_MAIN_TEX_MATRIX);
    if (bMaskMatrix && pMaskTexture)
        VertexDefines.push_back(DEFINE_MASK_TEX_MATRIX);
    if (Mode == 4 || Mode == 5)
        AddToBoth(this, DEFINE_SELECTION);
    else
        VertexDefines.push_back(DEFINE_COLOR);
    if (Mode != 0 && Mode != 5)
        VertexDefines.push_back(DEFINE_LOCAL_SPACE);
    BuildDefineKeys();
}

// Selection kind ------------------------------------------------------------------------------

void SELECTION_SHADERDATA::BuildDefines()
{
    // Example: with no opacity frame and AlphaFunction 7, both keys are just the prefix.
    StartDefines("SHADERDATA_SELECTION");
    if (pOpacityFrame)
        AddToBoth(this, DEFINE_OPACITY_TEXTURE);
    if (AlphaFunction != 7)
        PixelDefines.push_back(DEFINE_TEST_PIXEL);
    BuildDefineKeys();
}

} // namespace RENDER
