#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include "Platform/D3D9/ShaderCode.h"

namespace RenderTest {

namespace {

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
  return "?";
}

CompiledShader CompileResource(ShaderResource resource, const Defines& defines) {
  std::vector<D3DXMACRO> macros;
  for (const std::string& name : defines) macros.push_back({name.c_str(), nullptr});
  macros.push_back({nullptr, nullptr});
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* constants = nullptr;
  CompiledShader compiled;
  compiled.result = D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(resource), macros.data(), nullptr, "main",
                                                   ProfileOf(resource), 0, &code, &errors, &constants);
  compiled.code.reset(code);
  compiled.constants.reset(constants);
  if (errors) {
    compiled.messages = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  return compiled;
}

std::vector<std::string> PixelInputs(const CompiledShader& pixel) { return Decoded(pixel).inputs; }

std::vector<std::string> VertexOutputs(const CompiledShader& vertex) { return Decoded(vertex).outputs; }

Program BuildResourceProgram(IDirect3DDevice9* device, ShaderResource vertexResource, const Defines& vertexDefines,
                             ShaderResource pixelResource, const Defines& pixelDefines) {
  CompiledShader vertex = CompileResource(vertexResource, vertexDefines);
  CompiledShader pixel = CompileResource(pixelResource, pixelDefines);
  if (FAILED(vertex.result))
    vertex.messages = NameOf(vertexResource) + (" " + Joined(vertexDefines)) + ": " + vertex.messages;
  if (FAILED(pixel.result))
    pixel.messages = NameOf(pixelResource) + (" " + Joined(pixelDefines)) + ": " + pixel.messages;
  return PlatformTest::CreateProgram(device, std::move(vertex), std::move(pixel));
}

std::string Joined(const Defines& defines) {
  std::string text = "{";
  for (const std::string& name : defines) text += (text.size() > 1 ? " " : "") + name;
  return text + "}";
}

}  // namespace RenderTest
