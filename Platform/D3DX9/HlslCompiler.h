#pragma once
// The compile routine behind D3DXCompileShader: HLSL with feature defines to the device's byte
// code, through glslang (HlslFrontEnd) and SPIRV-Cross (GlslBackEnd).

#include <string>
#include <utility>
#include <vector>

#include "Platform/D3D9/ShaderCode.h"

namespace D3DX9 {

struct HlslCompileRequest {
  std::string source;
  std::string sourceName;
  std::vector<std::pair<std::string, std::string>> defines;  // name, value ("" means 1)
  std::string entryPoint;
  std::string profile;
  bool rowMajorMatrices = false;
};

struct HlslCompileResult {
  bool ok = false;
  std::string messages;  // the compiler's errors, or its warnings after a success
  D3D9::ShaderFunction function;
};

HlslCompileResult CompileHlsl(const HlslCompileRequest& request);

// "vs_2_0" -> vertex, version token 0xFFFE0200. False for an unknown profile.
bool ParseShaderProfile(const std::string& profile, D3D9::ShaderStage* stage, DWORD* versionToken);

}  // namespace D3DX9
