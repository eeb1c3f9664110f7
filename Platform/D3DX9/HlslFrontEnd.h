#pragma once
// HLSL to SPIR-V through glslang (kept out of every other file: its headers are heavy).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/ShaderCode.h"

namespace D3DX9 {

struct HlslSource {
  std::string text;
  std::string name;      // shown in messages
  std::string preamble;  // "#define NAME VALUE" lines placed before the text
  std::string entryPoint;
  D3D9::ShaderStage stage = D3D9::ShaderStage::Vertex;
};

// False on a compile error; messages holds the compiler's text either way (warnings too).
bool CompileHlslToSpirv(const HlslSource& source, std::vector<uint32_t>* spirv, std::string* messages);

}  // namespace D3DX9
