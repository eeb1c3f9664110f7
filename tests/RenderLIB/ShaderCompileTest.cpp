// The eight HLSL programs compile under every feature-define set a shader-data block can
// produce, the vertex and pixel programs of one block always link, and the forbidden
// combinations stop with the compiler's message.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ShaderTestSupport.h"

namespace RenderTest {
namespace {

// One way a block can set one feature: what it adds to the vertex and to the pixel list.
struct Choice {
  // Defines this choice appends to the vertex program's list.
  Defines vertex;
  // Defines this choice appends to the pixel program's list.
  Defines pixel;
};
using Dimension = std::vector<Choice>;

// One program pair, the feature dimensions a block can set for it, and a filter for the pixel
// lists the sweep skips.
struct Family {
  const char* name;
  ShaderResource vertexResource;
  ShaderResource pixelResource;
  // A block takes exactly one Choice from each dimension, in this order, so the number of blocks
  // is the product of the dimension sizes.
  std::vector<Dimension> dimensions;
  // The pixel lists the program refuses on purpose (tested separately below).
  bool (*refusedPixel)(const Defines& pixel);
};

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

// Exact string match against any entry of the list.
bool Has(const Defines& defines, const char* name) {
  return std::find(defines.begin(), defines.end(), name) != defines.end();
}

// Opacity texture together with self-illumination texture is skipped in the sweep.
// ForbiddenDefines checks that it fails with its message.
bool StandardRefuses(const Defines& pixel) { return Has(pixel, "OPACITY_TEXTURE") && Has(pixel, "SELFILLUME_TEXTURE"); }

// The bump pixel program also refuses a gloss texture unless PHONG or REFLECTION2D is present.
bool StandardBumpRefuses(const Defines& pixel) {
  return StandardRefuses(pixel) || (Has(pixel, "GLOSS_TEXTURE") && !Has(pixel, "PHONG") && !Has(pixel, "REFLECTION2D"));
}

bool RefusesNothing(const Defines&) { return false; }

// The choice that leaves a feature off and adds nothing to either list.
const Choice kNone{{}, {}};

// Same define in both lists.
Choice Both(const char* name) { return {{name}, {name}}; }
// Define for the pixel program only.
Choice PixelOnly(const char* name) { return {{}, {name}}; }
// Define for the vertex program only.
Choice VertexOnly(const char* name) { return {{name}, {}}; }

// The standard lists, dimension by dimension in the order the block adds them.
std::vector<Dimension> StandardDimensions(bool withBumpKinds) {
  // LIGHTING is a dimension with one choice, so every standard list starts with it. Both textured
  // diffuse choices add TEXTURE to the vertex list, but only the first samples the texture. This
  // gives 1·3·3·3·2·2·2·2·2·3 = 2592 blocks, before refusals, for the non-bump family.
  std::vector<Dimension> dimensions = {
      {Both("LIGHTING")},
      {{{"TEXTURE"}, {"DIFFUSE_TEXTURE"}}, {{"TEXTURE"}, {"DIFFUSE_CONST"}}, PixelOnly("DIFFUSE_CONST")},
      {kNone, PixelOnly("OPACITY_TEXTURE"), PixelOnly("OPACITY_CONST")},
      {kNone, PixelOnly("SELFILLUME_TEXTURE"), PixelOnly("SELFILLUME_CONST")},
      {kNone, PixelOnly("GLOSS_TEXTURE")},
      {kNone, Both("REFLECTION2D")},
      {kNone, Both("PHONG")},
  };
  // A bump frame of another kind adds no define but still selects the bump programs.
  if (withBumpKinds) dimensions.push_back({Both("BUMP"), Both("BUMP_OBJECT_SPACE"), kNone});
  // Pushed after the optional bump dimension so that the lists keep the block's define order.
  dimensions.push_back({kNone, PixelOnly("RGB_MULTIPLIER")});
  dimensions.push_back({kNone, VertexOnly("DIFFUSE_TEX_MATRIX")});
  // The third choice adds MASK_TEX_MATRIX to the vertex list only; the pixel list gets
  // MASK_TEXTURE alone.
  dimensions.push_back({kNone, Both("MASK_TEXTURE"), {{"MASK_TEXTURE", "MASK_TEX_MATRIX"}, {"MASK_TEXTURE"}}});
  return dimensions;
}

// HUD gives 3·3·4 = 36 blocks and SELECTION gives 2·2 = 4. The bump family has one more dimension
// of three, so it gives 7776.
std::vector<Family> Families() {
  return {
      {"HUD",
       kVSHud,
       kPSHud,
       {{kNone, Both("MAIN_TEXTURE"), {{"MAIN_TEXTURE", "MAIN_TEX_MATRIX"}, {"MAIN_TEXTURE"}}},
        {kNone, Both("MASK_TEXTURE"), {{"MASK_TEXTURE", "MASK_TEX_MATRIX"}, {"MASK_TEXTURE"}}},
        // Modes 0, 1 to 3, 4 and 5.
        {VertexOnly("COLOR"),
         {{"COLOR", "LOCAL_SPACE"}, {}},
         {{"SELECTION", "LOCAL_SPACE"}, {"SELECTION"}},
         Both("SELECTION")}},
       RefusesNothing},
      {"SELECTION",
       kVSSelection,
       kPSSelection,
       {{kNone, Both("OPACITY_TEXTURE")}, {kNone, PixelOnly("TEST_PIXEL")}},
       RefusesNothing},
      {"STANDARD", kVSStandard, kPSStandard, StandardDimensions(false), StandardRefuses},
      {"STANDARD bump", kVSStandardBump, kPSStandardBump, StandardDimensions(true), StandardBumpRefuses},
  };
}

// Calls visit(vertex defines, pixel defines) for every combination of one choice per dimension.
template <typename Visit>
void ForEachCombination(const std::vector<Dimension>& dimensions, Visit visit) {
  // Works like an odometer: picked[d] is the chosen index in dimension d, and dimension 0 turns
  // fastest. For sizes {2, 3} the visits are (0,0) (1,0) (0,1) (1,1) (0,2) (1,2). The carry then
  // runs past the last dimension and the function returns. An empty dimension list gives one visit
  // with empty lists.
  std::vector<size_t> picked(dimensions.size(), 0);
  for (;;) {
    // Both lists are rebuilt for each combination, appending in dimension order.
    Defines vertex, pixel;
    for (size_t d = 0; d < dimensions.size(); ++d) {
      const Choice& choice = dimensions[d][picked[d]];
      vertex.insert(vertex.end(), choice.vertex.begin(), choice.vertex.end());
      pixel.insert(pixel.end(), choice.pixel.begin(), choice.pixel.end());
    }
    visit(vertex, pixel);
    size_t d = 0;
    while (d < dimensions.size() && ++picked[d] == dimensions[d].size()) picked[d++] = 0;
    if (d == dimensions.size()) return;
  }
}

// Compiles each distinct list once.
class CompileCache {
 public:
  // Caches compilations of one resource, keyed by the joined define list.
  explicit CompileCache(ShaderResource resource) : resource_(resource) {}
  // Compiles a list the first time it is seen and reuses the result after. The returned reference
  // stays valid because std::map does not move its elements on later inserts.
  const CompiledShader& Get(const Defines& defines) {
    auto found = compiled_.find(Joined(defines));
    if (found == compiled_.end()) found = compiled_.emplace(Joined(defines), CompileResource(resource_, defines)).first;
    return found->second;
  }
  // Number of distinct lists compiled so far.
  size_t size() const { return compiled_.size(); }

 private:
  ShaderResource resource_;
  std::map<std::string, CompiledShader> compiled_;
};

class EveryFamily : public ::testing::TestWithParam<Family> {};

TEST_P(EveryFamily, EveryBlockCompilesAndItsProgramsLink) {
  const Family& family = GetParam();
  // Separate caches, because many blocks share a vertex list or a pixel list.
  CompileCache vertexPrograms(family.vertexResource), pixelPrograms(family.pixelResource);
  // blocks counts only the combinations that were compiled and checked.
  int failures = 0, blocks = 0;
  ForEachCombination(family.dimensions, [&](const Defines& vertex, const Defines& pixel) {
    // After five failures the rest of the sweep is skipped, which limits time and output. Refused
    // pixel lists are not counted as blocks.
    if (failures >= 5 || family.refusedPixel(pixel)) return;
    ++blocks;
    const CompiledShader& vs = vertexPrograms.Get(vertex);
    const CompiledShader& ps = pixelPrograms.Get(pixel);
    // If either program fails to compile, both compiler messages are reported and the link check
    // is skipped.
    if (vs.result != D3D_OK || ps.result != D3D_OK) {
      ++failures;
      ADD_FAILURE() << NameOf(family.vertexResource) << " " << Joined(vertex) << ": " << vs.messages << "\n"
                    << NameOf(family.pixelResource) << " " << Joined(pixel) << ": " << ps.messages;
      return;
    }
    // Link check: every input the pixel program reads must appear among the vertex program's
    // outputs. Each missing input counts as one failure.
    const std::vector<std::string> written = VertexOutputs(vs);
    for (const std::string& input : PixelInputs(ps)) {
      if (std::find(written.begin(), written.end(), input) != written.end()) continue;
      ++failures;
      ADD_FAILURE() << NameOf(family.pixelResource) << " " << Joined(pixel) << " reads " << input << " that "
                    << NameOf(family.vertexResource) << " " << Joined(vertex) << " does not write";
    }
  });
  EXPECT_EQ(failures, 0);
  // Catches a family whose combinations were all refused or cut off.
  EXPECT_GT(blocks, 0);
  // Prints the block and program counts, showing how much the caches saved.
  std::cout << family.name << ": " << blocks << " blocks, " << vertexPrograms.size() << " vertex and "
            << pixelPrograms.size() << " pixel programs\n";
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryFamily, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<Family>& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so "STANDARD bump" becomes "STANDARD_bump".
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A forbidden list, the text its compile error must contain, and the define whose removal makes it
// compile.
struct Refusal {
  ShaderResource resource;
  Defines defines;
  const char* message;
  // The same list without the define that makes it forbidden compiles.
  const char* culprit;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << NameOf(refusal.resource) << " " << Joined(refusal.defines);
}

class ForbiddenDefines : public ::testing::TestWithParam<Refusal> {};

TEST_P(ForbiddenDefines, StopWithTheCompilersMessage) {
  const Refusal& refusal = GetParam();
  // The forbidden list must fail with E_FAIL, produce no code, and have the expected text
  // somewhere in its messages.
  const CompiledShader refused = CompileResource(refusal.resource, refusal.defines);
  EXPECT_EQ(refused.result, E_FAIL);
  EXPECT_FALSE(refused.code);
  EXPECT_NE(refused.messages.find(refusal.message), std::string::npos) << refused.messages;

  Defines allowed = refusal.defines;
  // culprit must be one of the defines, or find returns end and the erase is invalid. Only its
  // first occurrence is removed.
  allowed.erase(std::find(allowed.begin(), allowed.end(), refusal.culprit));
  const CompiledShader accepted = CompileResource(refusal.resource, allowed);
  EXPECT_EQ(accepted.result, D3D_OK) << accepted.messages;
}

// Messages shared by the standard and bump cases below.
const char* const kOpacityPair = "OPACITY_CONST and OPACITY_TEXTURE cannot be combined";
const char* const kSelfIllumePair = "SELFILLUME_CONST and SELFILLUME_TEXTURE cannot be combined";
const char* const kSharedAlpha = "OPACITY_TEXTURE and SELFILLUME_TEXTURE cannot share the alpha of the diffuse texture";

// The bump cases remove the other define of each pair than the standard cases do, so dropping
// either one is shown to compile.
INSTANTIATE_TEST_SUITE_P(
    Programs, ForbiddenDefines,
    ::testing::Values(Refusal{kPSStandard,
                              {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_TEXTURE", "OPACITY_CONST"},
                              kOpacityPair,
                              "OPACITY_CONST"},
                      Refusal{kPSStandard,
                              {"LIGHTING", "DIFFUSE_CONST", "SELFILLUME_TEXTURE", "SELFILLUME_CONST"},
                              kSelfIllumePair,
                              "SELFILLUME_CONST"},
                      // Alpha-channel use 1 with second alpha use 2.
                      Refusal{kPSStandard,
                              {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_TEXTURE", "SELFILLUME_TEXTURE"},
                              kSharedAlpha,
                              "SELFILLUME_TEXTURE"},
                      Refusal{kPSStandardBump,
                              {"LIGHTING", "DIFFUSE_TEXTURE", "OPACITY_TEXTURE", "OPACITY_CONST", "BUMP"},
                              kOpacityPair,
                              "OPACITY_TEXTURE"},
                      Refusal{kPSStandardBump,
                              {"LIGHTING", "DIFFUSE_CONST", "SELFILLUME_TEXTURE", "SELFILLUME_CONST", "BUMP"},
                              kSelfIllumePair,
                              "SELFILLUME_TEXTURE"},
                      Refusal{kPSStandardBump,
                              {"LIGHTING", "DIFFUSE_CONST", "OPACITY_TEXTURE", "SELFILLUME_TEXTURE", "BUMP"},
                              kSharedAlpha,
                              "OPACITY_TEXTURE"},
                      Refusal{kPSStandardBump,
                              {"LIGHTING", "DIFFUSE_TEXTURE", "GLOSS_TEXTURE", "BUMP"},
                              "GLOSS_TEXTURE needs PHONG or REFLECTION2D",
                              "GLOSS_TEXTURE"},
                      Refusal{kVSStandardBump,
                              {"LIGHTING", "TEXTURE", "BUMP", "BUMP_OBJECT_SPACE"},
                              "BUMP and BUMP_OBJECT_SPACE cannot be combined",
                              "BUMP"},
                      Refusal{kVSHud,
                              {"MAIN_TEX_MATRIX", "COLOR"},
                              "MAIN_TEX_MATRIX is set without MAIN_TEXTURE",
                              "MAIN_TEX_MATRIX"}));

// A gloss texture with a highlight or a reflection to modulate is allowed on the bump program.
TEST(ForbiddenDefines, GlossOnTheBumpProgramNeedsOnlyOneOfPhongAndReflection) {
  // Either partner alone is enough to make GLOSS_TEXTURE compile on the bump pixel program.
  for (const char* partner : {"PHONG", "REFLECTION2D"}) {
    const CompiledShader compiled =
        CompileResource(kPSStandardBump, {"LIGHTING", "DIFFUSE_TEXTURE", "GLOSS_TEXTURE", partner, "BUMP"});
    EXPECT_EQ(compiled.result, D3D_OK) << partner << ": " << compiled.messages;
  }
}

}  // namespace
}  // namespace RenderTest
