// Material meshes drawn through the renderer's Submit: the STANDARD family against the CPU
// evaluation of its programs, the program cache with and without a normal map, compile
// failures, the render states a material asks for, and the SELECTION family's pick colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DrawTestSupport.h"
#include "RenderLIB/DX9/D9Shader.h"
#include "support/FatalCapture.h"

namespace TESTS {
namespace {

using namespace RenderTest;

// The render target is kSize by kSize pixels; CompareStandardDraw and the pick loop use the same
// value for width and height.
constexpr int32_t kSize = 64;
// One eye position feeds both the view matrix and `constants.CameraPosition`, so the CPU highlight
// is computed from the camera the renderer draws with.
const Float3 kEye{0.4f, 0.6f, -3.0f};

// Opaque texel whose red rises with x and green with y, blue fixed; on the 16 by 16 texture x = 15
// gives 15 * 15 + 8 = 233, so neither channel spills into the next byte.
uint32_t Gradient(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 15 + 8) << 16 | (y * 15 + 8) << 8 | 0x60; }

// The sun from the upper left, the camera in front of a tilted quad, and a material lit by
// both; the CPU side of the same scene in `matrices` and `constants`.
class MeshDrawTest : public DRAW_TEST {
protected:
    // StartDrawing comes first because every later Render() call needs the drawing target it sets
    // up.
    void SetUp() override
    {
        StartDrawing(kSize, kSize);
        // The quad is rotated about two axes and pushed back, so the sun's angle and the highlight
        // vary across its pixels instead of lighting it evenly.
        matrices.world = Multiply(Multiply(RotationX(0.35f), RotationY(-0.5f)), Translation(0, 0, 0.3f));
        matrices.view = LookAtLH(kEye, {0, 0, 0}, {0, 1, 0});
        matrices.projection = PerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f);
        // Submit takes the world matrix by address, so the renderer's copy is kept as a member
        // that outlives every draw in the test.
        world = ToMatrix(matrices.world);
        Render()->SetCamera(ToMatrix(matrices.view), ToMatrix(matrices.projection));

        const float ambient[3] = {0.3f, 0.2f, 0.4f};
        Render()->SetAmbient(ambient);
        RENDER::LIGHT sun;
        sun.Type = RENDER::LIGHT_DIRECTIONAL;
        const float color[4] = {0.9f, 0.85f, 0.7f, 1.0f};
        std::copy(color, color + 4, sun.Color);
        // Normalized once, so the light handed to SetLights and the CPU's `SunDir` are the same
        // unit vector.
        const Float3 direction = Normalize({0.6f, -0.5f, 0.7f});
        sun.Position[0] = direction.x;
        sun.Position[1] = direction.y;
        sun.Position[2] = direction.z;
        sun.Position[3] = 15.0f;
        Render()->SetLights({sun});

        // The expected ambient term is the renderer ambient times the material's 0.5 from
        // NewMaterial, e.g. red 0.3 * 0.5 = 0.15.
        constants.AmbientColor = {0.3f * 0.5f, 0.2f * 0.5f, 0.4f * 0.5f};
        constants.SunColor = {color[0], color[1], color[2]};
        constants.SunDir = direction;
        constants.CameraPosition = kEye;
        // The CPU keeps this vertex list for its evaluation; each draw converts the same list with
        // ToMeshVertices, so both sides see identical geometry.
        mesh = QuadMesh();
    }

    // A material lit by the sun, its ambient colour half the renderer's.
    RENDER::SHADERDATA* NewMaterial()
    {
        RENDER::SHADERDATA* material = Keep(new RENDER::SHADERDATA());
        for (float& channel : material->AmbientColor)
            channel = 0.5f;
        const float diffuse[3] = {0.8f, 0.55f, 0.3f};
        std::copy(diffuse, diffuse + 3, material->DiffuseColor);
        // Each new material resets the CPU diffuse constant, keeping `constants` in step with the
        // material last made.
        constants.DiffuseColor = {diffuse[0], diffuse[1], diffuse[2]};
        // Defines are built here for the plain material; every caller that edits fields afterwards
        // calls BuildDefines again before drawing.
        material->BuildDefines();
        return material;
    }

    // Clears colour and depth first so the read-back frame holds this one quad over an empty
    // background, then returns what ReadPixels gives back.
    std::vector<uint32_t> DrawAlone(RENDER::SHADERDATA* material)
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        Render()->Clear(&clear);
        Submit(MakeMesh(material, ToMeshVertices(mesh)), &world);
        return ReadPixels();
    }

    void ExpectTheCpuEvaluation(RENDER::SHADERDATA* material, const std::vector<uint32_t>& pixels,
                                const StandardTextures& textures)
    {
        // The features come from the material's own defines, so the CPU follows whatever program
        // variant BuildDefines chose, not the one the test meant to ask for.
        const StandardFeatures features =
            StandardFeatures::FromDefines(material->VertexDefines, material->PixelDefines);
        std::vector<std::string> mismatches;
        // The bump flag passed here is whether a normal map is attached, which is true even for
        // bump kinds that add no define.
        const int compared = CompareStandardDraw(features, constants, matrices, mesh, textures,
                                                 material->pBumpFrame != nullptr, pixels, kSize, 2, &mismatches, false);
        // Requiring at least 30 compared pixels stops a quad that missed the target from passing
        // with nothing compared.
        EXPECT_GE(compared, 30);
        // Only the first five mismatches are reported, so one wrong term does not flood the
        // output.
        for (size_t i = 0; i < mismatches.size() && i < 5; ++i)
            ADD_FAILURE() << mismatches[i];
    }

    // CPU-side transforms; `world` below is the renderer-side copy of `matrices.world`.
    SceneMatrices matrices;
    StandardConstants constants;
    std::vector<MeshVertex> mesh;
    GEOMETRY::MATRIX world;
};

// Diffuse texture, ambient, the sun and a Phong highlight, with every constant taken from the
// material, the camera, SetAmbient and SetLights.
TEST_F(MeshDrawTest, ASunLitTexturedQuadMatchesTheCpuEvaluation)
{
    RENDER::SHADERDATA* material = NewMaterial();
    const CpuTexture diffuse = MakeTexture(16, 16, Gradient);
    material->pDiffuseFrame = MakeFrame(UploadTexture(diffuse));
    material->Filter = 1;  // linear magnification
    const float specular[3] = {0.7f, 0.6f, 0.5f};
    std::copy(specular, specular + 3, material->SpecularColor);
    material->SpecularLevel = 0.8f;
    material->Glossiness = 12.0f;
    // Rebuilt after the texture and specular fields are set, since the defines asserted next
    // depend on them.
    material->BuildDefines();
    // Asserting the variant first makes a later pixel mismatch point at the program's arithmetic,
    // not at a different feature set.
    ASSERT_EQ(material->PixelDefines, (std::vector<std::string>{"LIGHTING", "DIFFUSE_TEXTURE", "PHONG"}));
    // The expected specular colour is SpecularColor scaled by SpecularLevel, e.g. red 0.7 * 0.8 =
    // 0.56, and the shine exponent is the glossiness itself.
    constants.SpecularColor = {0.7f * 0.8f, 0.6f * 0.8f, 0.5f * 0.8f};
    constants.ShineStrength = 12.0f;

    // The CPU copy of the diffuse texture is passed so the evaluation can sample the same texels
    // the renderer uploaded.
    ExpectTheCpuEvaluation(material, DrawAlone(material), {&diffuse});
}

TEST_F(MeshDrawTest, ADiffuseConstantWithOpacityBlendsAsTheCpuEvaluation)
{
    RENDER::SHADERDATA* material = NewMaterial();
    material->Opacity = 0.4f;
    material->OpacityMultiplier = 0.75f;
    material->BuildDefines();
    ASSERT_EQ(material->PixelDefines, (std::vector<std::string>{"LIGHTING", "DIFFUSE_CONST", "OPACITY_CONST"}));
    constants.OpacityConst = 0.4f;
    constants.OpacityMultiplierConst = 0.75f;
    const std::vector<uint32_t> pixels = DrawAlone(material);

    // Blended over black: the colour times its alpha.
    const StandardFeatures features = StandardFeatures::FromDefines(material->VertexDefines, material->PixelDefines);
    // Effective alpha 0.4 * 0.75 = 0.3.
    const float alpha = 0.4f * 0.75f;
    // With no specular term the lit colour is linear in the ambient and sun colours, so scaling
    // both by alpha gives the colour times alpha over a black clear, e.g. sun red 0.9 * 0.3 =
    // 0.27.
    StandardConstants opaque = constants;
    opaque.AmbientColor = constants.AmbientColor * alpha;
    opaque.SunColor = constants.SunColor * alpha;
    std::vector<std::string> mismatches;
    EXPECT_GE(CompareStandardDraw(features, opaque, matrices, mesh, {}, false, pixels, kSize, 2, &mismatches, false),
              30);
    for (size_t i = 0; i < mismatches.size() && i < 5; ++i)
        ADD_FAILURE() << mismatches[i];
}

// A normal map of a kind that adds no define leaves the material with the keys of the same
// material without one; it is still drawn with the bump programs, compiled for it alone. A
// flat normal map lights as the plain programs do.
TEST_F(MeshDrawTest, BumpAndPlainMaterialsNeverShareAProgram)
{
    // The flat normal map named in the comment above; it is uploaded once and shared by both bump
    // kinds.
    const CpuTexture flat = MakeTexture(4, 4, [](uint32_t, uint32_t) { return 0xFF8080FFu; });
    RENDER::ONE_FRAME* normalMap = MakeFrame(UploadTexture(flat));
    RENDER::SHADERDATA* plain = NewMaterial();
    const std::vector<uint32_t> plainPixels = DrawAlone(plain);
    ExpectTheCpuEvaluation(plain, plainPixels, {});

    // Kind 2 is the one expected to leave the vertex key equal to the plain material's; kind 0
    // changes it.
    for (int32_t kind : {2, 0}) {
        SCOPED_TRACE(kind);
        RENDER::SHADERDATA* bumped = NewMaterial();
        bumped->pBumpFrame = normalMap;
        bumped->BumpKind = kind;
        bumped->BuildDefines();
        EXPECT_EQ(bumped->VertexKey == plain->VertexKey, kind == 2);
        // Two compiles per kind, one vertex and one pixel program, even when the key matches a
        // plain program already cached, so bump programs are looked up in their own table.
        const uint64_t before = Render()->ProgramCompiles;
        const std::vector<uint32_t> bumpPixels = DrawAlone(bumped);
        EXPECT_EQ(Render()->ProgramCompiles - before, 2u);
        EXPECT_EQ(Render()->VertexPrograms[RENDER::RES_VS_STANDARD_BUMP].count(bumped->VertexKey), 1u);
        EXPECT_EQ(Render()->PixelPrograms[RENDER::RES_PS_STANDARD_BUMP].count(bumped->PixelKey), 1u);
        // A bump pixel counts as differing when it lies outside tolerance 2 of the plain pixel; at
        // most kSize (64 of 4096) may do so.
        int differing = 0;
        for (size_t i = 0; i < plainPixels.size(); ++i)
            if (!CompareColor(bumpPixels[i], TexelColor(plainPixels[i]), 2, false).empty())
                ++differing;
        EXPECT_LE(differing, kSize) << "pixels lit otherwise than by the plain programs";
    }
    // The plain vertex program is still cached after both bump draws, so compiling the bump
    // variants did not replace it.
    EXPECT_EQ(Render()->VertexPrograms[RENDER::RES_VS_STANDARD].count(plain->VertexKey), 1u);
}

TEST_F(MeshDrawTest, AForbiddenDefinePairStopsWithTheCompilersMessage)
{
    RENDER::SHADERDATA* material = NewMaterial();
    material->pDiffuseFrame = MakeFrame(UploadTexture(MakeTexture(2, 2, Gradient)));
    material->AlphaChannelUse = 1;  // opacity ...
    material->SecondAlphaUse = 2;   // ... and self-illumination from the same alpha
    material->BuildDefines();
    RENDER::MATMESH* quad = MakeMesh(material, ToMeshVertices(mesh));
    // ExpectFatal runs the Submit and returns the fatal message it raised; the test expects that
    // message to carry the compiler's text naming the clashing defines.
    const std::string message = ExpectFatal([&] { Submit(quad, &world); });
    EXPECT_NE(message.find("OPACITY_TEXTURE and SELFILLUME_TEXTURE"), std::string::npos) << message;
}

// The render states a material's alpha, blend, depth and opacity settings turn into.
TEST_F(MeshDrawTest, MaterialsSetTheirRenderStates)
{
    struct CASE {
        const char* What;
        std::function<void(RENDER::SHADERDATA*)> Edit;
        DWORD AlphaTest, AlphaFunction, AlphaReference, Blend, SourceBlend, DestinationBlend, DepthFunction, DepthWrite;
    };
    // Sentinel meaning "not checked" for states a case leaves unspecified.
    const DWORD keep = 0xFFFFFFFF;
    const CASE cases[] = {
        {"opaque", [](RENDER::SHADERDATA*) {}, FALSE, keep, keep, FALSE, keep, keep, D3DCMP_LESSEQUAL, TRUE},
        {"blended pair",
         [](RENDER::SHADERDATA* m) {
             // The case expects these codes to come out as D3DBLEND_SRCALPHA and
             // D3DBLEND_INVSRCALPHA, with blending on and depth writes off.
             m->SourceBlend = 0x302;
             m->DestinationBlend = 0x303;
         },
         FALSE, keep, keep, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_LESSEQUAL, FALSE},
        {"alpha test against a clamped reference",
         [](RENDER::SHADERDATA* m) {
             // Code 4 is expected as D3DCMP_GREATER (5), one above the code, and the reference 300
             // is clamped to 255; a source blend alone leaves blending off.
             m->AlphaFunction = 4;
             m->AlphaReference = 300;
             m->SourceBlend = 0x302;
         },
         TRUE, D3DCMP_GREATER, 255, FALSE, keep, keep, D3DCMP_LESSEQUAL, TRUE},
        {"compare codes above 7 as 7",
         [](RENDER::SHADERDATA* m) {
             // Both codes clamp to 7, which becomes D3DCMP_ALWAYS (8) for depth and leaves alpha
             // testing off.
             m->AlphaFunction = 9;
             m->DepthFunction = 12;
         },
         FALSE, keep, keep, FALSE, keep, keep, D3DCMP_ALWAYS, TRUE},
        {"no depth write mode",
         [](RENDER::SHADERDATA* m) {
             // Depth-write mode 1 turns depth writes off; depth code 1 becomes D3DCMP_LESS (2).
             m->DepthWriteMode = 1;
             m->DepthFunction = 1;
         },
         FALSE, keep, keep, FALSE, keep, keep, D3DCMP_LESS, FALSE},
        {"faded by the opacity multiplier",
         [](RENDER::SHADERDATA* m) {
             // An opacity multiplier below 1 alone is expected to turn blending on and depth
             // writes off, as the explicit blend pair does.
             m->OpacityMultiplier = 0.5f;
             m->AlphaFunction = 2;
         },
         FALSE, keep, keep, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_LESSEQUAL, FALSE},
    };
    // Each case gets a fresh material and is checked against the state values the renderer holds
    // right after its Submit.
    for (const CASE& c : cases) {
        RENDER::SHADERDATA* material = NewMaterial();
        c.Edit(material);
        material->BuildDefines();
        Submit(MakeMesh(material, ToMeshVertices(mesh)), &world);
        const DWORD* states = Render()->RenderStateValues;
        EXPECT_EQ(states[D3DRS_ALPHATESTENABLE], c.AlphaTest) << c.What;
        if (c.AlphaFunction != keep) {
            EXPECT_EQ(states[D3DRS_ALPHAFUNC], c.AlphaFunction) << c.What;
        }
        if (c.AlphaReference != keep) {
            EXPECT_EQ(states[D3DRS_ALPHAREF], c.AlphaReference) << c.What;
        }
        EXPECT_EQ(states[D3DRS_ALPHABLENDENABLE], c.Blend) << c.What;
        if (c.SourceBlend != keep) {
            EXPECT_EQ(states[D3DRS_SRCBLEND], c.SourceBlend) << c.What;
        }
        if (c.DestinationBlend != keep) {
            EXPECT_EQ(states[D3DRS_DESTBLEND], c.DestinationBlend) << c.What;
        }
        EXPECT_EQ(states[D3DRS_ZFUNC], c.DepthFunction) << c.What;
        EXPECT_EQ(states[D3DRS_ZWRITEENABLE], c.DepthWrite) << c.What;
    }
}

// The pick pass: the pick colour exactly, whole pixels in or out by the opacity texture's
// alpha when the material tests alpha, nothing at all when its reference is out of reach.
TEST_F(MeshDrawTest, TheSelectionColourReadsBackExactly)
{
    // With identity view and projection the world-space vertices are clip coordinates, which lets
    // `clip` below predict coverage directly.
    Render()->SetCamera(GEOMETRY::MATRIX::Identity, GEOMETRY::MATRIX::Identity);
    GEOMETRY::MATRIX half;
    // The quad is shrunk to 0.53 of its size in x and y; `clip` applies the same factor by hand so
    // FindPixel agrees with the draw.
    half.Scale(GEOMETRY::V3(0.53f, 0.53f, 1.0f));
    const std::vector<MeshVertex> quad = QuadMesh();
    std::vector<Float4> clip;
    for (const MeshVertex& vertex : quad)
        clip.push_back({vertex.position.x * 0.53f, vertex.position.y * 0.53f, 0, 1});
    // Alpha just above 0.01 in the left half of the texture, just below it in the right half.
    RENDER::ONE_FRAME* opacity = MakeFrame(UploadTexture(
        MakeTexture(16, 16, [](uint32_t x, uint32_t) { return x < 8 ? 0x03FFFFFFu : 0x02FFFFFFu; })));
    struct CASE {
        const char* What;
        bool Opacity;
        int32_t AlphaFunction, AlphaReference;
        bool LeftHalf, RightHalf;
    };
    const CASE cases[] = {
        {"no alpha test", false, 7, 0, true, true},
        {"alpha greater than 0", true, 4, 0, true, false},
        {"alpha greater than 300, tested against 255", true, 4, 300, false, false},
    };
    for (const CASE& c : cases) {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        Render()->Clear(&clear);
        RENDER::SELECTION_SHADERDATA* pick = Keep(new RENDER::SELECTION_SHADERDATA());
        // Each channel is an exact multiple of 1/255, so a correct pick pass reads back exactly
        // 0x123456.
        const float color[3] = {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f};
        std::copy(color, color + 3, pick->SelectionColor);
        pick->pOpacityFrame = c.Opacity ? opacity : nullptr;
        pick->AddressU = pick->AddressV = 3;
        pick->AlphaFunction = c.AlphaFunction;
        pick->AlphaReference = c.AlphaReference;
        pick->DepthWriteMode = 2;
        pick->BuildDefines();
        Submit(MakeMesh(pick, ToMeshVertices(quad)), &half);
        const std::vector<uint32_t> pixels = ReadPixels();
        int wrong = 0;
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                // The texture's two halves meet on the middle column.
                if (std::abs(x - kSize / 2) <= 1)
                    continue;
                PixelHit hit;
                const bool covered = FindPixel(clip, x, y, kSize, kSize, &hit);
                const bool left = x < kSize / 2;
                const bool picked = covered && (left ? c.LeftHalf : c.RightHalf);
                // Alpha is masked off; a covered and picked pixel must be exactly the pick colour,
                // and every other pixel must remain the cleared black.
                if ((PixelAt(pixels, x, y) & 0xFFFFFF) != (picked ? 0x123456u : 0u))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.What;
    }
}

} // namespace
} // namespace TESTS
