/*
 * Compiles the renderer's HLSL program resources with feature defines, reads back the stage
 * semantics from the compiled byte code, and builds vertex/pixel program pairs on a device.
 * CompileResource picks the profile from the resource number. BuildResourceProgram compiles both
 * stages, puts the resource name and define list in front of any failure message, and passes both
 * results to PlatformTest::CreateProgram. ProgramTest::SetUp has to run before a test uses device_
 * or declaration_.
 */
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include "Platform/D3D9/ShaderCode.h"

namespace RenderTest {

namespace {

// Missing or undecodable byte code is recorded as a nonfatal failure, so the test keeps running
// and the caller gets the function exactly as decoding left it.
D3D9::ShaderFunction Decoded(const CompiledShader& compiled) {
  D3D9::ShaderFunction function;
  std::string error;
  EXPECT_TRUE(compiled.code) << "no byte code";
  if (compiled.code) {
    EXPECT_TRUE(
        D3D9::DecodeShaderFunction(static_cast<const DWORD*>(compiled.code->GetBufferPointer()), &function, &error))
        << error;
  }
  return function;
}

}  // namespace

const char* ProfileOf(ShaderResource resource) {
  // Only the four vertex resources are listed here, so every other value, even one outside the
  // enum, gets the pixel profile.
  switch (resource) {
    case kVSStandard:
    case kVSStandardBump:
    case kVSSelection:
    case kVSHud:
      return "vs_2_0";
    default:
      return "ps_2_0";
  }
}

const char* NameOf(ShaderResource resource) {
  switch (resource) {
    case kPSStandard:
      return "PSStandard";
    case kVSStandard:
      return "VSStandard";
    case kPSStandardBump:
      return "PSStandardBump";
    case kVSStandardBump:
      return "VSStandardBump";
    case kPSSelection:
      return "PSSelection";
    case kVSSelection:
      return "VSSelection";
    case kPSHud:
      return "PSHud";
    case kVSHud:
      return "VSHud";
  }
  // Reached only for a value that is not one of the eight enumerators.
  return "?";
}

CompiledShader CompileResource(ShaderResource resource, const Defines& defines) {
  return PlatformTest::CompileWithDefines(
      defines, [&](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constants) {
        // MAKEINTRESOURCEA turns the enum's resource number into a resource identifier, and the
        // profile follows ProfileOf, so a vertex resource compiles as vs_2_0.
        return D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(resource), macros, nullptr, "main",
                                              ProfileOf(resource), 0, code, errors, constants);
      });
}

std::vector<std::string> PixelInputs(const CompiledShader& pixel) { return Decoded(pixel).inputs; }

std::vector<std::string> VertexOutputs(const CompiledShader& vertex) { return Decoded(vertex).outputs; }

void ProgramTest::SetUp() {
  std::string why;
  device_ = PlatformTest::CreateHeadlessDevice(size_, size_, &why, D3DFMT_A8R8G8B8);
  // A fatal assertion in SetUp stops Google Test from running the test body, so no test runs
  // without a device.
  ASSERT_TRUE(device_) << why;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  // elements_ must end with D3DDECL_END, because CreateVertexDeclaration reads entries up to that
  // terminator.
  ASSERT_EQ(device_->CreateVertexDeclaration(elements_, &declaration), D3D_OK);
  declaration_.reset(declaration);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

Program BuildResourceProgram(IDirect3DDevice9* device, ShaderResource vertexResource, const Defines& vertexDefines,
                             ShaderResource pixelResource, const Defines& pixelDefines) {
  CompiledShader vertex = CompileResource(vertexResource, vertexDefines);
  CompiledShader pixel = CompileResource(pixelResource, pixelDefines);
  // Example: a failing kPSStandard built with defines {LIGHTING, PHONG} gets messages beginning
  // with "PSStandard {LIGHTING PHONG}: ".
  if (FAILED(vertex.result))
    vertex.messages = NameOf(vertexResource) + (" " + Joined(vertexDefines)) + ": " + vertex.messages;
  if (FAILED(pixel.result))
    pixel.messages = NameOf(pixelResource) + (" " + Joined(pixelDefines)) + ": " + pixel.messages;
  return PlatformTest::CreateProgram(device, std::move(vertex), std::move(pixel));
}

std::string Joined(const Defines& defines) {
  std::string text = "{";
  // A space goes in only when the text already holds more than the opening brace, so no defines
  // give "{}" and two give "{A B}".
  for (const std::string& name : defines) text += (text.size() > 1 ? " " : "") + name;
  return text + "}";
}

}  // namespace RenderTest
