// The STANDARD programs (300 to 303) drawn on the device with their constants set by name,
// compared at interior pixels with the CPU evaluation of the same formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ShaderTestSupport.h"
#include "ShadingReference.h"

namespace RenderTest {
namespace {

// Side of the square render target in pixels, passed to CompareStandardDraw as the image size, so
// the draw and the comparison agree on the image size.
constexpr int kSize = 64;

// One STANDARD draw: its define lists, constants, textures and placement.
struct StandardScene {
  Defines vertexDefines;
  Defines pixelDefines;
  // Picks the bump vertex and pixel sources and the four-stage texture binding in Draw; the BUMP
  // define must still be added to both lists, as the bump tests do.
  bool bump = false;
  // Drawn as a plain triangle list: Draw passes size() / 3 as the primitive count, so the vertex
  // count should be a multiple of three.
  std::vector<MeshVertex> mesh;
  SceneMatrices matrices;
  StandardConstants constants;
  CpuTexture diffuse, reflection, mask, normalMap;  // used when the defines ask for them
};

// Opaque texel whose red rises with x and green with y in steps of 15 from 8, so over a 16-wide
// texture x = 15 gives 15 * 15 + 8 = 233 and the value never leaves its byte; blue is the same in
// every texel.
uint32_t Gradient(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 15 + 8) << 16 | (y * 15 + 8) << 8 | 0x60; }

// Used both for the view matrix and for CameraPosition, so the eye the pixel programs receive is
// the one the camera looks from.
Float3 kEye{0.4f, 0.6f, -3.0f};

// The sun from the upper left, the camera in front, a sphere or a tilted quad at the origin.
StandardScene BaseScene(bool sphere) {
  StandardScene scene;
  // Only LIGHTING plus a constant diffuse colour; each feature's setUp adds to or replaces these
  // lists afterwards.
  scene.vertexDefines = {"LIGHTING"};
  scene.pixelDefines = {"LIGHTING", "DIFFUSE_CONST"};
  scene.mesh = sphere ? SphereMesh(24, 12) : QuadMesh();
  scene.matrices.world = sphere ? Multiply(RotationY(0.7f), Translation(0.1f, -0.05f, 0.2f))
                                : Multiply(Multiply(RotationX(0.35f), RotationY(-0.5f)), Translation(0, 0, 0.3f));
  scene.matrices.view = LookAtLH(kEye, {0, 0, 0}, {0, 1, 0});
  scene.matrices.projection = PerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f);
  StandardConstants& k = scene.constants;
  k.AmbientColor = {0.15f, 0.1f, 0.2f};
  k.SunColor = {0.9f, 0.85f, 0.7f};
  // Passed to the pixel program as given, so it is normalised here rather than there.
  k.SunDir = Normalize({0.6f, -0.5f, 0.7f});
  k.DiffuseColor = {0.8f, 0.55f, 0.3f};
  k.CameraPosition = kEye;
  scene.diffuse = MakeTexture(16, 16, Gradient);
  // Red and green are x * 8 and y * 8, so the 32-texel width peaks at 31 * 8 = 248 and stays
  // inside a byte.
  scene.reflection =
      MakeTexture(32, 32, [](uint32_t x, uint32_t y) { return 0xFF000000u | x * 8 << 16 | y * 8 << 8 | 0x40; });
  scene.mask = MakeTexture(16, 16, [](uint32_t x, uint32_t y) { return (x * 16 + y * 4) << 24 | 0xFFFFFF; });
  // Every texel holds the same value, which the bump test treats as a flat normal that leaves the
  // mesh normal unchanged.
  scene.normalMap = MakeTexture(4, 4, [](uint32_t, uint32_t) { return 0xFF8080FFu; });
  return scene;
}

class StandardProgramTest : public ProgramTest {
 protected:
  StandardProgramTest() : ProgramTest(kSize, kMeshElements) {}

  // Draws the scene alone into a cleared target and returns the read-back pixels.
  std::vector<uint32_t> Draw(const StandardScene& scene) {
    // The bump flag chooses both shader sources; the define lists choose the variant compiled from
    // each.
    Program program =
        BuildResourceProgram(device_.get(), scene.bump ? kVSStandardBump : kVSStandard, scene.vertexDefines,
                             scene.bump ? kPSStandardBump : kPSStandard, scene.pixelDefines);
    // An empty result means a shader failed to build; the tests catch it through the size or
    // emptiness of what Draw returns.
    if (!program.vertexShader || !program.pixelShader) return {};
    PlatformTest::UseProgram(device_.get(), program, declaration_.get());
    SetConstants(program, scene);
    // Keeps every created texture alive until Draw returns, after the draw and the read-back.
    std::vector<ComPtr<IDirect3DTexture9>> textures;
    const CpuTexture* bound[] = {&scene.diffuse, &scene.reflection, &scene.mask};
    // The bump binding puts the normal map at stage 1 and moves reflection and mask up one stage;
    // every texture is bound whether or not the defines read it.
    const CpuTexture* boundBump[] = {&scene.diffuse, &scene.normalMap, &scene.reflection, &scene.mask};
    const int count = scene.bump ? 4 : 3;
    for (int stage = 0; stage < count; ++stage) {
      const CpuTexture& texture = *(scene.bump ? boundBump : bound)[stage];
      textures.push_back(PlatformTest::CreateFilledTexture(
          device_.get(), texture.width, texture.height,
          [&](UINT x, UINT y) { return texture.texels[static_cast<size_t>(y) * texture.width + x]; }));
      device_->SetTexture(stage, textures.back().get());
      // Linear filtering with clamped addressing on each stage, so coordinates outside 0..1 repeat
      // the edge texels instead of wrapping.
      device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
      device_->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
      device_->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
      device_->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    // No culling, so the tilted quad is drawn whichever way its winding faces the camera.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Colour cleared to 0 and depth to 1.0, so pixels the mesh misses stay 0 and the first surface
    // drawn passes the LESSEQUAL test.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(scene.mesh.size() / 3), scene.mesh.data(),
                                       sizeof(MeshVertex)),
              D3D_OK)
        << PlatformTest::LastDeviceError(device_.get());
    return PlatformTest::ReadBackBuffer(device_.get());
  }

  // Every constant the draw routine sets, by name; the program ignores those it lacks.
  void SetConstants(const Program& program, const StandardScene& scene) {
    IDirect3DDevice9* device = device_.get();
    ID3DXConstantTable* vs = program.vertexConstants.get();
    ID3DXConstantTable* ps = program.pixelConstants.get();
    const SceneMatrices& m = scene.matrices;
    const StandardConstants& k = scene.constants;
    // Both products are computed once from the scene matrices and kept in locals so their
    // addresses can be passed below.
    const D3DXMATRIX worldViewProjection = m.WorldViewProjection(), worldView = m.WorldView();
    // ASSERT_EQ in this void helper returns from it at the first failure, leaving the later
    // constants unset; Draw still goes on, but the fatal failure fails the test.
    ASSERT_EQ(vs->SetMatrix(device, "mWorldViewProjection", &worldViewProjection), D3D_OK);
    ASSERT_EQ(vs->SetMatrix(device, "mWorld", &m.world), D3D_OK);
    ASSERT_EQ(vs->SetMatrix(device, "mWorldView", &worldView), D3D_OK);
    // Each texture matrix goes as eight floats, the layout the feature entries fill with
    // std::copy.
    ASSERT_EQ(vs->SetFloatArray(device, "mMainTexMatrix", k.mMainTexMatrix, 8), D3D_OK);
    ASSERT_EQ(vs->SetFloatArray(device, "mMaskTexMatrix", k.mMaskTexMatrix, 8), D3D_OK);
    // Three-component values are padded with w = 0 into the float4 that SetVector takes.
    const D3DXVECTOR4 sunDir(k.SunDir.x, k.SunDir.y, k.SunDir.z, 0);
    const D3DXVECTOR4 specular(k.SpecularColor.x, k.SpecularColor.y, k.SpecularColor.z, 0);
    const D3DXVECTOR4 camera(k.CameraPosition.x, k.CameraPosition.y, k.CameraPosition.z, 0);
    // The colour triples are sent as three consecutive floats read from the x member onwards.
    ASSERT_EQ(ps->SetFloatArray(device, "SunColor", &k.SunColor.x, 3), D3D_OK);
    ASSERT_EQ(ps->SetVector(device, "SunDir", &sunDir), D3D_OK);
    ASSERT_EQ(ps->SetFloatArray(device, "AmbientColor", &k.AmbientColor.x, 3), D3D_OK);
    ASSERT_EQ(ps->SetFloat(device, "OpacityMultiplierConst", k.OpacityMultiplierConst), D3D_OK);
    ASSERT_EQ(ps->SetFloatArray(device, "DiffuseColor", &k.DiffuseColor.x, 3), D3D_OK);
    ASSERT_EQ(ps->SetFloat(device, "OpacityConst", k.OpacityConst), D3D_OK);
    ASSERT_EQ(ps->SetFloat(device, "SelfIllumeConst", k.SelfIllumeConst), D3D_OK);
    ASSERT_EQ(ps->SetFloat(device, "ReflectionAmount", k.ReflectionAmount), D3D_OK);
    ASSERT_EQ(ps->SetFloatArray(device, "RGBMultiplier", &k.RGBMultiplier.x, 3), D3D_OK);
    ASSERT_EQ(ps->SetVector(device, "SpecularColor", &specular), D3D_OK);
    ASSERT_EQ(ps->SetFloat(device, "ShineStrength", k.ShineStrength), D3D_OK);
    ASSERT_EQ(ps->SetVector(device, "CameraPosition", &camera), D3D_OK);
    ASSERT_EQ(ps->SetMatrix(device, "mView", &m.view), D3D_OK);
  }

  // The CPU evaluation at every fourth interior pixel; returns how many were compared.
  int CompareWithReference(const StandardScene& scene, const std::vector<uint32_t>& pixels, int tolerance) {
    // Built from the same define lists the programs were compiled with, so the reference evaluates
    // the same terms the shaders do.
    const StandardFeatures features = StandardFeatures::FromDefines(scene.vertexDefines, scene.pixelDefines);
    // Given in StandardTextures' own order, which does not follow the stage order Draw binds.
    const StandardTextures textures{&scene.diffuse, &scene.reflection, &scene.mask, &scene.normalMap};
    std::vector<std::string> mismatches;
    const int compared = CompareStandardDraw(features, scene.constants, scene.matrices, scene.mesh, textures,
                                             scene.bump, pixels, kSize, tolerance, &mismatches);
    // At most five mismatch messages are raised as failures to keep the log short; the compared
    // count is returned either way.
    for (size_t i = 0; i < mismatches.size() && i < 5; ++i) ADD_FAILURE() << mismatches[i];
    return compared;
  }
};

// One parameter of StandardFeatureTest: its name for the test suffix and printout, the mesh
// BaseScene builds, and the edits applied after it.
struct Feature {
  const char* name;
  bool sphere;
  std::function<void(StandardScene*)> setUp;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Feature& feature, std::ostream* out) { *out << feature.name; }

// Appends in the given order; a name already in the list is added again, not merged.
void Add(Defines* list, std::initializer_list<const char*> names) {
  list->insert(list->end(), names.begin(), names.end());
}

// Replaces DIFFUSE_CONST by the diffuse texture.
void UseDiffuseTexture(StandardScene* scene) {
  scene->pixelDefines = {"LIGHTING", "DIFFUSE_TEXTURE"};
  // Both lists are overwritten, dropping anything added earlier, which is why every feature calls
  // this before adding its own defines.
  scene->vertexDefines = {"LIGHTING", "TEXTURE"};
}

// Each entry runs through both StandardFeatureTest tests, starting from BaseScene and edited by
// its setUp.
const Feature kFeatures[] = {
    {"DiffuseConstant", true, [](StandardScene*) {}},
    {"DiffuseTexture", false, UseDiffuseTexture},
    {"DiffuseTextureThroughItsMatrix", false,
     [](StandardScene* s) {
       UseDiffuseTexture(s);
       Add(&s->vertexDefines, {"DIFFUSE_TEX_MATRIX"});
       // Eight floats, filling the two rows SetConstants sends for mMainTexMatrix.
       const float matrix[8] = {0.5f, 0.25f, 0.5f, 0.5f, -0.25f, 0.75f, 0.4f, 0.6f};
       std::copy(matrix, matrix + 8, s->constants.mMainTexMatrix);
     }},
    {"OpacityConstant", false,
     [](StandardScene* s) {
       Add(&s->pixelDefines, {"OPACITY_CONST"});
       s->constants.OpacityConst = 0.4f;
       s->constants.OpacityMultiplierConst = 0.75f;
     }},
    {"OpacityFromTheTextureAlpha", false,
     [](StandardScene* s) {
       UseDiffuseTexture(s);
       Add(&s->pixelDefines, {"OPACITY_TEXTURE"});
       // Alpha x * 16 + y runs from 0 to 15 * 16 + 15 = 255, so each texel has its own opacity
       // within one byte while the colour stays Gradient.
       s->diffuse =
           MakeTexture(16, 16, [](uint32_t x, uint32_t y) { return (x * 16 + y) << 24 | (Gradient(x, y) & 0xFFFFFF); });
     }},
    {"Phong", true,
     [](StandardScene* s) {
       Add(&s->vertexDefines, {"PHONG"});
       Add(&s->pixelDefines, {"PHONG"});
       s->constants.SpecularColor = {0.6f, 0.5f, 0.4f};
       s->constants.ShineStrength = 6.0f;
     }},
    {"GlossTextureScalesHighlightAndReflection", true,
     [](StandardScene* s) {
       UseDiffuseTexture(s);
       Add(&s->vertexDefines, {"REFLECTION2D", "PHONG"});
       Add(&s->pixelDefines, {"GLOSS_TEXTURE", "REFLECTION2D", "PHONG"});
       s->constants.SpecularColor = {0.5f, 0.5f, 0.5f};
       s->constants.ShineStrength = 4.0f;
       s->constants.ReflectionAmount = 0.5f;
       // Alpha falls from 255 at x = 0 to 255 - 15 * 12 = 75 at x = 15, so the alpha the
       // GLOSS_TEXTURE variant reads varies across the quad.
       s->diffuse = MakeTexture(
           16, 16, [](uint32_t x, uint32_t y) { return (255 - x * 12) << 24 | (Gradient(x, y) & 0xFFFFFF); });
     }},
    {"SelfIlluminationConstant", true,
     [](StandardScene* s) {
       Add(&s->pixelDefines, {"SELFILLUME_CONST"});
       s->constants.SelfIllumeConst = 0.35f;
     }},
    {"SelfIlluminationFromTheTextureAlpha", false,
     [](StandardScene* s) {
       UseDiffuseTexture(s);
       Add(&s->pixelDefines, {"SELFILLUME_TEXTURE"});
       s->diffuse =
           MakeTexture(16, 16, [](uint32_t x, uint32_t y) { return (y * 16) << 24 | (Gradient(x, y) & 0xFFFFFF); });
     }},
    {"SphereMapReflection", true,
     [](StandardScene* s) {
       Add(&s->vertexDefines, {"REFLECTION2D"});
       Add(&s->pixelDefines, {"REFLECTION2D"});
       s->constants.ReflectionAmount = 0.7f;
     }},
    {"RgbMultiplier", true,
     [](StandardScene* s) {
       Add(&s->pixelDefines, {"RGB_MULTIPLIER"});
       s->constants.RGBMultiplier = {0.5f, 1.0f, 0.25f};
     }},
    {"MaskThroughItsMatrix", false,
     [](StandardScene* s) {
       Add(&s->pixelDefines, {"MASK_TEXTURE"});
       Add(&s->vertexDefines, {"MASK_TEXTURE", "MASK_TEX_MATRIX"});
       // A quarter turn about the centre.
       const float matrix[8] = {0, 1, 0.5f, 0.5f, -1, 0, 0.5f, 0.5f};
       std::copy(matrix, matrix + 8, s->constants.mMaskTexMatrix);
     }},
};

class StandardFeatureTest : public StandardProgramTest, public ::testing::WithParamInterface<Feature> {};

TEST_P(StandardFeatureTest, MatchesTheCpuEvaluation) {
  StandardScene scene = BaseScene(GetParam().sphere);
  // setUp runs after BaseScene so it can override the base defines and constants.
  GetParam().setUp(&scene);
  const std::vector<uint32_t> pixels = Draw(scene);
  // Empty pixels mean a program failed to build, after which nothing else can be checked.
  ASSERT_FALSE(pixels.empty());
  // At least 30 sampled pixels must have been compared, so a draw that covered too little of the
  // target fails even with no mismatch.
  EXPECT_GE(CompareWithReference(scene, pixels, 1), 30);
}

// A flat normal map gives back the mesh normal, so the bump programs light every feature as
// the plain ones do; only the sphere-map coordinates differ, computed per pixel instead of
// per vertex.
TEST_P(StandardFeatureTest, BumpProgramsWithAFlatNormalMapLightLikeThePlainOnes) {
  StandardScene scene = BaseScene(GetParam().sphere);
  GetParam().setUp(&scene);
  const std::vector<uint32_t> plain = Draw(scene);
  // The same scene switched to the bump sources and BUMP defines; Draw now binds four stages with
  // the flat normal map at stage 1.
  scene.bump = true;
  scene.vertexDefines.push_back("BUMP");
  scene.pixelDefines.push_back("BUMP");
  const std::vector<uint32_t> bump = Draw(scene);
  ASSERT_EQ(bump.size(), plain.size());
  // The bump image must match the reference built from the bump features, independently of the
  // plain image.
  EXPECT_GE(CompareWithReference(scene, bump, 1), 30);
  const StandardFeatures features = StandardFeatures::FromDefines(scene.vertexDefines, scene.pixelDefines);
  // With reflection the plain and bump images are expected to differ, so only the reference check
  // above applies.
  if (features.reflection) return;
  // The flat texel 0x8080FF leans the normal by 1/255 towards tangent and binormal; a sharp
  // highlight magnifies that into a few levels.
  const int tolerance = features.phong ? 3 : 1;
  int differing = 0;
  for (size_t i = 0; i < plain.size(); ++i)
    if (!CompareColor(bump[i], TexelColor(plain[i]), tolerance).empty()) ++differing;
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Features, StandardFeatureTest, ::testing::ValuesIn(kFeatures),
                         [](const ::testing::TestParamInfo<Feature>& info) { return std::string(info.param.name); });

// A normal map that tilts the normal, read in tangent space (BUMP) and in object space
// (BUMP_OBJECT_SPACE), with a highlight that shows the tilt.
struct NormalMapCase {
  const char* name;
  // Added to both define lists; it also chooses the blue value of the normal-map texels below.
  const char* define;
  bool sphere;
};

void PrintTo(const NormalMapCase& c, std::ostream* out) { *out << c.name; }

class NormalMapTest : public StandardProgramTest, public ::testing::WithParamInterface<NormalMapCase> {};

TEST_P(NormalMapTest, TiltedNormalsMatchTheCpuEvaluation) {
  StandardScene scene = BaseScene(GetParam().sphere);
  scene.bump = true;
  Add(&scene.vertexDefines, {"PHONG", GetParam().define});
  Add(&scene.pixelDefines, {"PHONG", GetParam().define});
  scene.constants.SpecularColor = {0.5f, 0.6f, 0.4f};
  scene.constants.ShineStrength = 5.0f;
  // Object-space texels hold the quad's own normal (0, 0, -1) leaning towards +x and +y.
  const bool objectSpace = std::string(GetParam().define) == "BUMP_OBJECT_SPACE";
  scene.normalMap = MakeTexture(8, 8, [&](uint32_t x, uint32_t y) {
    const uint32_t blue = objectSpace ? 40 : 215;
    // Over the 8 by 8 map red rises from 100 to 100 + 7 * 12 = 184 and green from 90 to 90 + 7 *
    // 14 = 188, so neighbouring texels tilt the normal differently.
    return 0xFF000000u | (100 + x * 12) << 16 | (90 + y * 14) << 8 | blue;
  });
  const std::vector<uint32_t> pixels = Draw(scene);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GE(CompareWithReference(scene, pixels, 1), 30);

  // Control: the same map read the other way lights the mesh differently.
  StandardScene other = scene;
  std::replace(other.vertexDefines.begin(), other.vertexDefines.end(), std::string(GetParam().define),
               std::string(objectSpace ? "BUMP" : "BUMP_OBJECT_SPACE"));
  int differing = 0;
  const std::vector<uint32_t> otherPixels = Draw(other);
  for (size_t i = 0; i < pixels.size(); ++i)
    if (!CompareColor(pixels[i], TexelColor(otherPixels[i]), 4).empty()) ++differing;
  // More than 100 of the 64 * 64 = 4096 pixels must differ for the two readings to count as
  // distinct.
  EXPECT_GT(differing, 100);
}

// Tangent space is tried on both meshes, object space on the quad only.
INSTANTIATE_TEST_SUITE_P(Kinds, NormalMapTest,
                         ::testing::Values(NormalMapCase{"TangentSpaceQuad", "BUMP", false},
                                           NormalMapCase{"TangentSpaceSphere", "BUMP", true},
                                           NormalMapCase{"ObjectSpaceQuad", "BUMP_OBJECT_SPACE", false}),
                         [](const ::testing::TestParamInfo<NormalMapCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace RenderTest
