#pragma once
// Helpers for the tests of the renderer's HLSL programs: compiling them from the program's
// resources with feature defines, the stage semantics of the result, and device programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DeviceTestSupport.h"

namespace RenderTest {

using PlatformTest::CompiledShader;
using PlatformTest::ComPtr;
using PlatformTest::Program;

// The resource numbers of the eight programs.
enum ShaderResource : int {
  kPSStandard = 300,
  kVSStandard = 301,
  kPSStandardBump = 302,
  kVSStandardBump = 303,
  kPSSelection = 317,
  kVSSelection = 318,
  kPSHud = 320,
  kVSHud = 322,
};

// "vs_2_0" or "ps_2_0" for a program resource.
const char* ProfileOf(ShaderResource resource);
const char* NameOf(ShaderResource resource);

using Defines = std::vector<std::string>;

// Compiles a program resource as the renderer does: D3DXCompileShaderFromResourceA, entry
// "main", one macro without value per define.
CompiledShader CompileResource(ShaderResource resource, const Defines& defines);

// The semantics a compiled program reads (pixel program) or writes for the pixel program
// (vertex program), as "TEXCOORD0".
std::vector<std::string> PixelInputs(const CompiledShader& pixel);
std::vector<std::string> VertexOutputs(const CompiledShader& vertex);

// Both programs compiled and created on the device; fails the test on error.
Program BuildResourceProgram(IDirect3DDevice9* device, ShaderResource vertexResource, const Defines& vertexDefines,
                             ShaderResource pixelResource, const Defines& pixelDefines);

// Fixture of the program tests: a headless size x size device with an A8R8G8B8 back buffer
// (alpha reads back), cleared to zero colour and depth 1, and one vertex declaration.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest(UINT size, const D3DVERTEXELEMENT9* elements) : size_(size), elements_(elements) {}
  void SetUp() override;

  UINT size_;
  const D3DVERTEXELEMENT9* elements_;
  ComPtr<IDirect3DDevice9> device_;
  ComPtr<IDirect3DVertexDeclaration9> declaration_;
};

std::string Joined(const Defines& defines);

}  // namespace RenderTest
