// Shader-data blocks: the define lists and keys of the three kinds (and that the programs
// compile under them), copies, texture hand-back, and the dispatch to the shader families.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RecordingRenderer.h"
#include "Render/OneFrame.h"
#include "Render/ShaderData.h"
#include "ShaderTestSupport.h"
#include "support/FatalCapture.h"

namespace RenderTest {
namespace {

using RENDER::ASHADERDATA;
using RENDER::ONE_FRAME;
using RENDER::SELECTION_SHADERDATA;
using RENDER::SHADERDATA;
using RENDER::SHADERDATA_HUD;

// Makes the frames and textures the blocks of a test refer to, and gives its own
// references back at the end.
class Materials {
public:
    // Drops the one reference Texture() took for each texture it handed out.
    ~Materials()
    {
        for (RENDER::TEXTURE* texture : textures_)
            texture->Release();
    }
    // A frame for a block's holder to keep.
    REF_PTR<ONE_FRAME> Frame() { return new ONE_FRAME(&owner); }
    // A frame the test holds on to and releases itself (count 1).
    ONE_FRAME* HeldFrame() { return TakeRef(new ONE_FRAME(&owner)); }
    // A texture the test holds on to (count 1 before anyone else takes it).
    RENDER::TEXTURE* Texture()
    {
        // The texture stays in textures_ so that the destructor can release it. Tests count this
        // reference in their GetRefs checks.
        textures_.push_back(TakeRef<RENDER::TEXTURE>(new TEST_TEXTURE));
        return textures_.back();
    }

    // Every frame made here is given this owner. Tests read its Forgotten list and its
    // Renderer.Unloaded list to see which textures were handed back.
    RECORDING_OWNER owner;

private:
    std::vector<RENDER::TEXTURE*> textures_;
};

// One block kind and setup, with the vertex and pixel lists BuildDefines must produce.
struct DefinesCase {
    const char* name;
    std::function<ASHADERDATA*(Materials&)> make;  // a new block, defines not yet built
    Defines vertex;
    Defines pixel;
    // If set, the pixel program must fail with this text and the vertex program must still
    // compile.
    const char* refusal = nullptr;  // the compile error of a forbidden combination
};

void PrintTo(const DefinesCase& c, std::ostream* out) { *out << c.name; }

// Captures setUp by value so that the returned maker outlives this call. The new block goes back
// as a raw pointer, and the test takes its reference.
std::function<ASHADERDATA*(Materials&)> Standard(std::function<void(SHADERDATA&, Materials&)> setUp)
{
    return [setUp](Materials& materials) {
        SHADERDATA* data = new SHADERDATA;
        setUp(*data, materials);
        return data;
    };
}

std::function<ASHADERDATA*(Materials&)> Hud(std::function<void(SHADERDATA_HUD&, Materials&)> setUp)
{
    return [setUp](Materials& materials) {
        SHADERDATA_HUD* data = new SHADERDATA_HUD;
        setUp(*data, materials);
        return data;
    };
}

std::function<ASHADERDATA*(Materials&)> Selection(std::function<void(SELECTION_SHADERDATA&, Materials&)> setUp)
{
    return [setUp](Materials& materials) {
        SELECTION_SHADERDATA* data = new SELECTION_SHADERDATA;
        setUp(*data, materials);
        return data;
    };
}

// Kind 0 gives BUMP, kind 1 gives BUMP_OBJECT_SPACE, and kind 2 gives neither define, as the cases
// below expect.
void BumpFrame(SHADERDATA& d, Materials& m, int kind)
{
    d.pBumpFrame = m.Frame();
    d.BumpKind = kind;
}

// Each threshold case pairs the exact value, which adds no define, with the next float toward the
// other side, which does.
const DefinesCase kCases[] = {
    {"PlainMaterial", Standard([](SHADERDATA&, Materials&) {}), {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"OpacityAtTheThresholdIsOpaque", Standard([](SHADERDATA& d, Materials&) { d.Opacity = 0.98823524f; }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"OpacityJustBelowTheThreshold",
     Standard([](SHADERDATA& d, Materials&) { d.Opacity = std::nextafter(0.98823524f, 0.0f); }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST", "OPACITY_CONST"}},
    {"SelfIlluminationAtTheThresholdIsNone",
     Standard([](SHADERDATA& d, Materials&) { d.SelfIllumination = 0.011764706f; }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"SelfIlluminationJustAboveTheThreshold",
     Standard([](SHADERDATA& d, Materials&) { d.SelfIllumination = std::nextafter(0.011764706f, 1.0f); }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST", "SELFILLUME_CONST"}},
    {"AlphaIsColourAndOpacity",
     Standard([](SHADERDATA& d, Materials& m) {
         d.pDiffuseFrame = m.Frame();
         d.AlphaChannelUse = 1;
         d.Opacity = 0.5f;  // the texture's alpha wins over the constant
     }),
     {"LIGHTING", "TEXTURE"}, {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_TEXTURE"}},
    {"AlphaIsOpacityOnly",
     Standard([](SHADERDATA& d, Materials& m) {
         d.pDiffuseFrame = m.Frame();
         // Use 2 keeps TEXTURE in the vertex list, but the pixel list takes its colour from
         // DIFFUSE_CONST and only the opacity from the texture.
         d.AlphaChannelUse = 2;
     }),
     {"LIGHTING", "TEXTURE"}, {"LIGHTING", "DIFFUSE_CONST", "OPACITY_TEXTURE"}},
    {"GlossOnlyAndSecondAlphaSelfIllumination",
     Standard([](SHADERDATA& d, Materials& m) {
         d.pDiffuseFrame = m.Frame();
         // Use 6 with second use 2 must give SELFILLUME_TEXTURE and GLOSS_TEXTURE. A
         // self-illumination value of 0.5 then adds no SELFILLUME_CONST.
         d.AlphaChannelUse = 6;
         d.SecondAlphaUse = 2;
         d.SelfIllumination = 0.5f;
     }),
     {"LIGHTING", "TEXTURE"}, {"LIGHTING", "DIFFUSE_CONST", "SELFILLUME_TEXTURE", "GLOSS_TEXTURE"}},
    {"OpacityAndSelfIlluminationShareTheAlpha",
     Standard([](SHADERDATA& d, Materials& m) {
         // BuildDefines still produces this pair; the pixel compile is expected to fail with the
         // message below.
         d.pDiffuseFrame = m.Frame();
         d.AlphaChannelUse = 1;
         d.SecondAlphaUse = 2;
     }),
     {"LIGHTING", "TEXTURE"}, {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_TEXTURE", "SELFILLUME_TEXTURE"},
     "OPACITY_TEXTURE and SELFILLUME_TEXTURE cannot share the alpha of the diffuse texture"},
    {"Phong",
     Standard([](SHADERDATA& d, Materials&) {
         // Small specular values still turn on PHONG in both lists.
         d.SpecularLevel = 0.06f;
         d.Glossiness = 0.06f;
         d.SpecularColor[1] = -0.05f;
     }),
     {"LIGHTING", "PHONG"}, {"LIGHTING", "DIFFUSE_CONST", "PHONG"}},
    {"PhongNeedsASpecularColour",
     Standard([](SHADERDATA& d, Materials&) {
         // With every channel of the specular colour at -0.049, PHONG stays off even at level and
         // glossiness 1.
         d.SpecularLevel = 1.0f;
         d.Glossiness = 1.0f;
         d.SpecularColor[0] = d.SpecularColor[1] = d.SpecularColor[2] = -0.049f;
     }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"TangentSpaceNormalMap", Standard([](SHADERDATA& d, Materials& m) { BumpFrame(d, m, 0); }),
     {"LIGHTING", "BUMP"}, {"LIGHTING", "DIFFUSE_CONST", "BUMP"}},
    {"ObjectSpaceNormalMap", Standard([](SHADERDATA& d, Materials& m) { BumpFrame(d, m, 1); }),
     {"LIGHTING", "BUMP_OBJECT_SPACE"}, {"LIGHTING", "DIFFUSE_CONST", "BUMP_OBJECT_SPACE"}},
    {"NormalMapOfAnotherKind", Standard([](SHADERDATA& d, Materials& m) { BumpFrame(d, m, 2); }), {"LIGHTING"},
     {"LIGHTING", "DIFFUSE_CONST"}},
    {"MultipliersThatCancel",
     Standard([](SHADERDATA& d, Materials&) {
         // Red is multiplied 0.5 × 2.0 = 1, so no RGB_MULTIPLIER is expected.
         d.MeshMultiplyColor[0] = 0.5f;
         d.ItemMultiplyColor[0] = 2.0f;
     }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"MultiplierTint", Standard([](SHADERDATA& d, Materials&) { d.ItemMultiplyColor[2] = 0.9f; }), {"LIGHTING"},
     {"LIGHTING", "DIFFUSE_CONST", "RGB_MULTIPLIER"}},
    {"DiffuseMatrixOnTheNormalMap",
     Standard([](SHADERDATA& d, Materials& m) {
         BumpFrame(d, m, 0);
         // A normal map alone is enough for the diffuse matrix flag to add DIFFUSE_TEX_MATRIX to
         // the vertex list.
         d.bDiffuseMatrix = true;
     }),
     {"LIGHTING", "BUMP", "DIFFUSE_TEX_MATRIX"}, {"LIGHTING", "DIFFUSE_CONST", "BUMP"}},
    {"DiffuseMatrixWithoutTextures", Standard([](SHADERDATA& d, Materials&) { d.bDiffuseMatrix = true; }),
     {"LIGHTING"}, {"LIGHTING", "DIFFUSE_CONST"}},
    {"MaskMatrixWithoutMask", Standard([](SHADERDATA& d, Materials&) { d.bMaskMatrix = true; }), {"LIGHTING"},
     {"LIGHTING", "DIFFUSE_CONST"}},
    {"EveryFeatureInOrder",
     Standard([](SHADERDATA& d, Materials& m) {
         // Turns every standard feature on, so the expected lists fix the order of all defines at
         // once.
         d.pDiffuseFrame = m.Frame();
         d.AlphaChannelUse = 5;
         d.Opacity = 0.5f;
         d.SelfIllumination = 0.5f;
         d.pReflectionFrame = m.Frame();
         d.SpecularLevel = d.Glossiness = 1.0f;
         d.SpecularColor[2] = 1.0f;
         BumpFrame(d, m, 0);
         d.MeshMultiplyColor[1] = 0.5f;
         d.bDiffuseMatrix = d.bMaskMatrix = true;
         d.pMaskTexture = m.Texture();
     }),
     {"LIGHTING", "TEXTURE", "REFLECTION2D", "PHONG", "BUMP", "DIFFUSE_TEX_MATRIX", "MASK_TEXTURE", "MASK_TEX_MATRIX"},
     {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_CONST", "SELFILLUME_CONST", "GLOSS_TEXTURE", "REFLECTION2D", "PHONG",
      "BUMP", "RGB_MULTIPLIER", "MASK_TEXTURE"}},
    {"HudPlainQuad", Hud([](SHADERDATA_HUD&, Materials&) {}), {"COLOR"}, {}},
    {"HudTexturesAndMatricesInLocalSpace",
     Hud([](SHADERDATA_HUD& d, Materials& m) {
         d.pMainTexture = m.Texture();
         d.pMaskTexture = m.Texture();
         d.bMainMatrix = d.bMaskMatrix = true;
         // Mode 2 adds COLOR and LOCAL_SPACE to the vertex list.
         d.Mode = 2;
     }),
     {"MAIN_TEXTURE", "MASK_TEXTURE", "MAIN_TEX_MATRIX", "MASK_TEX_MATRIX", "COLOR", "LOCAL_SPACE"},
     {"MAIN_TEXTURE", "MASK_TEXTURE"}},
    {"HudMatricesWithoutTextures",
     Hud([](SHADERDATA_HUD& d, Materials&) {
         d.bMainMatrix = d.bMaskMatrix = true;
         // Matrix flags add nothing without their textures.
         d.Mode = 3;
     }),
     {"COLOR", "LOCAL_SPACE"}, {}},
    {"HudSelectionInLocalSpace", Hud([](SHADERDATA_HUD& d, Materials&) { d.Mode = 4; }),
     {"SELECTION", "LOCAL_SPACE"}, {"SELECTION"}},
    {"HudSelectionOnScreen",
     Hud([](SHADERDATA_HUD& d, Materials& m) {
         d.Mode = 5;
         d.pMainTexture = m.Texture();
     }),
     {"MAIN_TEXTURE", "SELECTION"}, {"MAIN_TEXTURE", "SELECTION"}},
    {"SelectionWithoutAlpha", Selection([](SELECTION_SHADERDATA&, Materials&) {}), {}, {}},
    {"SelectionWithOpacityAndAlphaTest",
     Selection([](SELECTION_SHADERDATA& d, Materials& m) {
         d.pOpacityFrame = m.Frame();
         // AlphaFunction 4 with an opacity frame adds TEST_PIXEL to the pixel list.
         d.AlphaFunction = 4;
     }),
     {"OPACITY_TEXTURE"}, {"OPACITY_TEXTURE", "TEST_PIXEL"}},
    {"SelectionAlphaTestWithoutOpacity", Selection([](SELECTION_SHADERDATA& d, Materials&) { d.AlphaFunction = 0; }),
     {}, {"TEST_PIXEL"}},
};

// Prefix followed by the names with no separator. For example, "SHADERDATA" with {"LIGHTING"}
// gives "SHADERDATALIGHTING".
std::string Concatenated(const char* prefix, const Defines& names)
{
    std::string key = prefix;
    for (const std::string& name : names)
        key += name;
    return key;
}

// The programs of the block's family: the bump pair for a material with a normal map.
void ProgramsOf(ASHADERDATA* data, ShaderResource* vertex, ShaderResource* pixel, const char** prefix)
{
    // Type 0 is the HUD and 5 is the selection. Any other type is cast to SHADERDATA, so a new
    // kind would need its own case here.
    switch (data->GetShaderType()) {
    case 0: *vertex = kVSHud, *pixel = kPSHud, *prefix = "SHADERDATAHUD"; return;
    case 5: *vertex = kVSSelection, *pixel = kPSSelection, *prefix = "SHADERDATA_SELECTION"; return;
    default:
        const bool bump = static_cast<SHADERDATA*>(data)->pBumpFrame != nullptr;
        *vertex = bump ? kVSStandardBump : kVSStandard;
        *pixel = bump ? kPSStandardBump : kPSStandard;
        *prefix = "SHADERDATA";
    }
}

class ShaderDataDefines : public ::testing::TestWithParam<DefinesCase> {};

TEST_P(ShaderDataDefines, ListsKeysAndPrograms)
{
    Materials materials;
    // The test takes the one reference and drops it at the end. A failed EXPECT does not return
    // early, so the Release always runs.
    ASHADERDATA* data = TakeRef(GetParam().make(materials));
    data->BuildDefines();
    EXPECT_EQ(data->VertexDefines, GetParam().vertex);
    EXPECT_EQ(data->PixelDefines, GetParam().pixel);
    ShaderResource vertex, pixel;
    const char* prefix;
    ProgramsOf(data, &vertex, &pixel, &prefix);
    EXPECT_EQ(data->VertexKey, Concatenated(prefix, GetParam().vertex));
    EXPECT_EQ(data->PixelKey, Concatenated(prefix, GetParam().pixel));

    // A second build starts afresh.
    data->BuildDefines();
    EXPECT_EQ(data->PixelKey, Concatenated(prefix, GetParam().pixel));

    const CompiledShader vs = CompileResource(vertex, data->VertexDefines);
    const CompiledShader ps = CompileResource(pixel, data->PixelDefines);
    EXPECT_EQ(vs.result, D3D_OK) << vs.messages;
    // Refused cases still need the vertex program to compile.
    if (GetParam().refusal) {
        EXPECT_EQ(ps.result, E_FAIL);
        EXPECT_NE(ps.messages.find(GetParam().refusal), std::string::npos) << ps.messages;
    } else {
        EXPECT_EQ(ps.result, D3D_OK) << ps.messages;
    }
    data->Release();
}

INSTANTIATE_TEST_SUITE_P(Blocks, ShaderDataDefines, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DefinesCase>& info) { return std::string(info.param.name); });

TEST(ShaderData, NewBlocksStartAsTheirConstructorsSay)
{
    SHADERDATA material;
    EXPECT_EQ(material.GetName(), "UNNAMED");
    EXPECT_EQ(material.GetShaderType(), 1);
    EXPECT_EQ(material.ReservedWord, -777);
    EXPECT_EQ(material.OpacityMultiplier, 1.0f);
    EXPECT_TRUE(material.bForceDiffuseTiling && material.bForceMaskTiling);
    EXPECT_EQ(material.ReservedFloats[0], 1.0f);
    EXPECT_EQ(material.ItemMultiplyColor[2], 1.0f);
    EXPECT_TRUE(material.VertexKey.empty() && material.VertexDefines.empty());

    SHADERDATA_HUD hud;
    EXPECT_EQ(hud.GetShaderType(), 0);
    EXPECT_EQ(hud.GetName(), "");
    EXPECT_EQ(hud.MainAddressU, 1);
    EXPECT_EQ(hud.MaskAddressV, 1);
    EXPECT_EQ(hud.MainFilter, 5);
    EXPECT_EQ(hud.MaskFilter, 5);
    EXPECT_EQ(hud.SourceBlend, 0x302);
    EXPECT_EQ(hud.DestinationBlend, 0x303);
    EXPECT_EQ(hud.DepthMode, 0);
    EXPECT_EQ(hud.Mode, 0);
    EXPECT_FALSE(hud.bFog || hud.bMainMatrix || hud.bMaskMatrix);
    // A block made on the stack starts with no references.
    EXPECT_EQ(hud.GetRefs(), 0u);

    SELECTION_SHADERDATA selection;
    EXPECT_EQ(selection.GetShaderType(), 5);
    EXPECT_EQ(selection.pOpacityFrame, nullptr);
    EXPECT_EQ(selection.SelectionColor[0], 0.0f);
}

// A copy shares frames and mask, takes the matrices and names its own lists in its keys.
TEST(ShaderData, CopyToSharesFramesAndRebuildsTheKeys)
{
    Materials materials;
    SHADERDATA source;
    source.Name = "brass";
    source.pDiffuseFrame = materials.Frame();
    source.pBumpFrame = materials.Frame();
    source.SetMaskTexture(materials.Texture());
    source.bDiffuseMatrix = source.bMaskMatrix = true;
    source.DiffuseTexMatrix[6] = 0.25f;
    source.MaskTexMatrix[1] = -1.0f;
    source.Glossiness = 0.7f;
    source.BuildDefines();

    // A new block, not yet held by anyone, as the mesh copy makes it.
    SHADERDATA* copy = new SHADERDATA;
    copy->pDiffuseFrame = materials.Frame();  // replaced by the source's
    // The extra reference keeps the old frame alive after CopyTo drops the copy's hold, so its
    // count can be checked.
    ONE_FRAME* replaced = TakeRef(copy->pDiffuseFrame.get());
    source.CopyTo(copy);
    copy->AddRef();
    EXPECT_EQ(copy->Name, "brass");
    EXPECT_EQ(copy->Glossiness, 0.7f);
    EXPECT_EQ(copy->pDiffuseFrame, source.pDiffuseFrame);
    // The source and the copy each hold the shared frame once.
    EXPECT_EQ(source.pDiffuseFrame->GetRefs(), 2u);
    // Only the test's reference is left, which shows that CopyTo released the copy's old frame.
    EXPECT_EQ(replaced->GetRefs(), 1u);
    EXPECT_EQ(copy->pMaskTexture, source.pMaskTexture);
    EXPECT_EQ(copy->VertexDefines, source.VertexDefines);
    EXPECT_EQ(copy->VertexKey, source.VertexKey);
    EXPECT_EQ(copy->PixelKey, source.PixelKey);
    EXPECT_EQ(copy->DiffuseTexMatrix[6], 0.25f);
    EXPECT_EQ(copy->MaskTexMatrix[1], -1.0f);
    EXPECT_EQ(copy->GetRefs(), 1u);
    // Releasing the copy's only reference brings the shared frame back to the source's single
    // hold, as the next check shows.
    copy->Release();
    replaced->Release();
    EXPECT_EQ(source.pDiffuseFrame->GetRefs(), 1u);

    // Onto itself: nothing changes, nothing is lost.
    const std::string key = source.PixelKey;
    // Copying onto itself must not release a frame it then reads, so the bump frame keeps its
    // count of 1.
    source.CopyTo(&source);
    EXPECT_EQ(source.PixelKey, key);
    EXPECT_EQ(source.Name, "brass");
    EXPECT_EQ(source.pBumpFrame->GetRefs(), 1u);
}

TEST(ShaderData, MaskAndMatrixSettersRebuildTheDefines)
{
    Materials materials;
    SHADERDATA material;
    RENDER::TEXTURE* mask = materials.Texture();
    material.SetMaskTexture(mask);
    // Two references: the one from Materials and the one the material took.
    EXPECT_EQ(mask->GetRefs(), 2u);
    EXPECT_EQ(material.PixelKey, "SHADERDATALIGHTINGDIFFUSE_CONSTMASK_TEXTURE");
    material.SetTexMatrixFlag(true, true);
    EXPECT_EQ(material.VertexKey, "SHADERDATALIGHTINGMASK_TEXTUREMASK_TEX_MATRIX");
    // Setting the same mask must keep the count at 2.
    material.SetMaskTexture(mask);  // the same texture again stays alive
    EXPECT_EQ(mask->GetRefs(), 2u);
    // Releasing the mask drops MASK_TEXTURE and MASK_TEX_MATRIX, even though the matrix flag stays
    // set.
    material.SetMaskTexture(nullptr);
    EXPECT_EQ(mask->GetRefs(), 1u);
    EXPECT_EQ(material.VertexKey, "SHADERDATALIGHTING");
}

// Frames give their textures back when nothing else holds them; the mask stays.
TEST(ShaderData, ReleaseTexturesGivesBackTexturesOnlyTheFramesHold)
{
    Materials materials;
    SHADERDATA material;
    // Made outside Materials, so after the Release below the frame holds its only reference.
    RENDER::TEXTURE* onlyFramed = TakeRef<RENDER::TEXTURE>(new TEST_TEXTURE);
    RENDER::TEXTURE* shared = materials.Texture();
    RENDER::TEXTURE* mask = materials.Texture();
    material.pDiffuseFrame = materials.Frame();
    material.pDiffuseFrame->SetTexture(onlyFramed);
    onlyFramed->Release();  // now held by the frame alone
    material.pReflectionFrame = materials.Frame();
    material.pReflectionFrame->SetTexture(shared);
    material.SetMaskTexture(mask);
    // Clears both frames. Only onlyFramed, with no other holder, is forgotten and unloaded. shared
    // goes back to Materials' single reference. The mask is left as it was.
    material.ReleaseTextures();
    EXPECT_EQ(material.pDiffuseFrame, nullptr);
    EXPECT_EQ(material.pReflectionFrame, nullptr);
    EXPECT_EQ(materials.owner.Forgotten, std::vector<RENDER::TEXTURE*>{onlyFramed});
    EXPECT_EQ(materials.owner.Renderer.Unloaded, std::vector<RENDER::TEXTURE*>{onlyFramed});
    EXPECT_EQ(shared->GetRefs(), 1u);
    EXPECT_EQ(material.pMaskTexture, mask);
    EXPECT_EQ(mask->GetRefs(), 2u);
}

TEST(ShaderData, DestructorsReleaseWhatTheBlocksHold)
{
    Materials materials;
    ONE_FRAME* frame = materials.HeldFrame();
    RENDER::TEXTURE* mask = materials.Texture();
    {
        SHADERDATA material;
        material.pLightMapFrame = frame;
        material.SetMaskTexture(mask);
        SELECTION_SHADERDATA selection;
        selection.pOpacityFrame = frame;
        // Three references: the test's, the material's and the selection's.
        EXPECT_EQ(frame->GetRefs(), 3u);
    }
    // Both destructors released their hold on the frame, and the material also released its mask.
    EXPECT_EQ(frame->GetRefs(), 1u);
    EXPECT_EQ(mask->GetRefs(), 1u);
    frame->Release();
}

// Each block fetches the shader of its family (the HUD block with its mode), makes it
// current and hands itself and the caller's arguments on.
TEST(ShaderData, DrawsGoToTheShaderOfTheFamily)
{
    RECORDING_RENDERER renderer;
    std::vector<RENDER::PRIMITIVE_RANGE> ranges(2);
    // Pointer values used only to check that they reach the shader unchanged.
    auto* buffer = reinterpret_cast<RENDER::VERTEXBUFFER*>(0x1000);
    auto* geometry = reinterpret_cast<RENDER::VBIB*>(0x2000);

    SHADERDATA_HUD hud;
    hud.Mode = 3;
    hud.Render(&renderer, buffer, ranges);
    SHADERDATA material;
    material.RenderMesh(&renderer, geometry, ranges, nullptr);
    material.RenderSkinned(&renderer, nullptr, nullptr, nullptr, nullptr);
    SELECTION_SHADERDATA selection;
    selection.RenderMesh(&renderer, geometry, ranges, nullptr);
    selection.RenderVariant4(&renderer, nullptr, nullptr, nullptr, nullptr, nullptr);
    selection.RenderVariant6(&renderer, nullptr, nullptr, nullptr, nullptr);

    // One shader request per call, in call order. Index 3 is the selection's RenderMesh.
    ASSERT_EQ(renderer.ShaderRequests.size(), 6u);
    EXPECT_EQ(renderer.ShaderRequests[0].Type, 0);
    EXPECT_EQ(renderer.ShaderRequests[0].Param, 3);
    EXPECT_EQ(renderer.ShaderRequests[1].Type, 1);
    EXPECT_EQ(renderer.ShaderRequests[1].Param, 0);
    EXPECT_EQ(renderer.ShaderRequests[3].Type, 5);
    EXPECT_EQ(renderer.ShadersSet.size(), 6u);
    // renderer.Shaders is indexed by shader type, so the HUD's shader is at 0, the standard one at
    // 1 and the selection one at 5.
    EXPECT_EQ(renderer.ShadersSet[0], renderer.Shaders[0].get());

    const auto& hudCalls = renderer.Shaders[0]->Calls;
    ASSERT_EQ(hudCalls.size(), 1u);
    EXPECT_EQ(hudCalls[0].operation, "Render");
    EXPECT_EQ(hudCalls[0].data, &hud);
    EXPECT_EQ(hudCalls[0].target, buffer);
    EXPECT_EQ(hudCalls[0].ranges, 2u);
    const auto& standardCalls = renderer.Shaders[1]->Calls;
    ASSERT_EQ(standardCalls.size(), 2u);
    EXPECT_EQ(standardCalls[0].operation, "RenderMesh");
    EXPECT_EQ(standardCalls[0].target, geometry);
    EXPECT_EQ(standardCalls[1].operation, "RenderSkinned");
    const auto& selectionCalls = renderer.Shaders[5]->Calls;
    ASSERT_EQ(selectionCalls.size(), 3u);
    EXPECT_EQ(selectionCalls[0].data, &selection);
    // The selection block's RenderVariant4 and RenderVariant6 reach its shader as RenderVariant9
    // and RenderVariant10.
    EXPECT_EQ(selectionCalls[1].operation, "RenderVariant9");
    EXPECT_EQ(selectionCalls[2].operation, "RenderVariant10");
}

// The operations a kind does not support stop the program, reported at the kinds' header.
TEST(ShaderData, UnsupportedOperationsAreFatal)
{
    RECORDING_RENDERER renderer;
    SHADERDATA_HUD hud;
    SHADERDATA material;
    SELECTION_SHADERDATA selection;
    // Each action must stop with a fatal report whose text is "Assertion failed (0)" and whose
    // source names ShaderData.h. None of them may request a shader.
    const std::vector<std::function<void()>> refused = {
        [&] { hud.RenderSkinned(&renderer, nullptr, nullptr, nullptr, nullptr); },
        [&] { hud.RenderMesh(&renderer, nullptr, {}, nullptr); },
        [&] { hud.RenderVariant4(&renderer, nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { hud.CopyTo(&material); },
        [&] { material.RenderVariant3(); },
        [&] { selection.CopyTo(&material); },
    };
    for (const auto& action : refused) {
        const TESTS::FATAL_REPORT report = TESTS::ExpectFatalReport(action);
        EXPECT_EQ(report.message, "Assertion failed (0)");
        EXPECT_NE(report.source.find("ShaderData.h"), std::string::npos) << report.source;
    }
    EXPECT_TRUE(renderer.ShaderRequests.empty());
}

// Texture slots ------------------------------------------------------------------------------

TEST(OneFrame, ReplacingATextureOnlyTheFrameHoldsGivesItBack)
{
    Materials materials;
    ONE_FRAME* frame = materials.HeldFrame();
    RENDER::TEXTURE* first = TakeRef<RENDER::TEXTURE>(new TEST_TEXTURE);
    RENDER::TEXTURE* second = materials.Texture();
    // first is then held by the frame alone, so replacing it must forget and unload it.
    frame->SetTexture(first);
    first->Release();
    frame->SetTexture(second);
    EXPECT_EQ(materials.owner.Forgotten, std::vector<RENDER::TEXTURE*>{first});
    EXPECT_EQ(materials.owner.Renderer.Unloaded, std::vector<RENDER::TEXTURE*>{first});
    EXPECT_EQ(frame->GetTexture(), second);
    // Two references: the one from Materials and the frame's.
    EXPECT_EQ(second->GetRefs(), 2u);

    // Held elsewhere too (by the texture section's caller): replaced, not unloaded.
    frame->SetTexture(nullptr);
    EXPECT_EQ(second->GetRefs(), 1u);
    EXPECT_EQ(materials.owner.Renderer.Unloaded.size(), 1u);
    frame->Release();
}

// Setting the texture the frame already holds must not unload it.
TEST(OneFrame, SettingTheSameTextureChangesNothing)
{
    Materials materials;
    ONE_FRAME* frame = materials.HeldFrame();
    RENDER::TEXTURE* texture = TakeRef<RENDER::TEXTURE>(new TEST_TEXTURE);
    frame->SetTexture(texture);
    texture->Release();
    // Setting the texture it already holds must leave the count at 1 and unload nothing.
    frame->SetTexture(texture);
    EXPECT_EQ(frame->GetTexture(), texture);
    EXPECT_EQ(texture->GetRefs(), 1u);
    EXPECT_TRUE(materials.owner.Renderer.Unloaded.empty());
    frame->Release();
}

TEST(OneFrame, SetTexturesReplacesTheListAndShowsItsFirstTexture)
{
    Materials materials;
    ONE_FRAME* frame = materials.HeldFrame();
    RENDER::TEXTURE* lonely = TakeRef<RENDER::TEXTURE>(new TEST_TEXTURE);
    RENDER::TEXTURE* kept = materials.Texture();
    frame->SetTextures({lonely, kept});
    lonely->Release();
    EXPECT_EQ(frame->GetTexture(), lonely);
    // The frame holds lonely twice, once in its list and once as the current texture.
    EXPECT_EQ(lonely->GetRefs(), 2u);  // list and current

    RENDER::TEXTURE* next = materials.Texture();
    // Replacing the list drops both of lonely's references, which unloads it. kept goes back to 1
    // and next reaches 3: Materials, the list and the current texture.
    frame->SetTextures({next});
    EXPECT_EQ(materials.owner.Renderer.Unloaded, std::vector<RENDER::TEXTURE*>{lonely});
    EXPECT_EQ(kept->GetRefs(), 1u);
    EXPECT_EQ(frame->GetTexture(), next);
    EXPECT_EQ(next->GetRefs(), 3u);
    // An empty list clears the current texture and releases next's two frame references.
    frame->SetTextures({});
    EXPECT_EQ(frame->GetTexture(), nullptr);
    EXPECT_EQ(next->GetRefs(), 1u);
    frame->Release();
}

} // namespace
} // namespace RenderTest
