#pragma once
// HLSL to SPIR-V through glslang (kept out of every other file: its headers are heavy).

#include <cstdint>
#include <map>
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

// The global constants that the program places itself with register(cN): name -> N.
using ExplicitRegisters = std::map<std::string, uint32_t>;

// False on a compile error; messages holds the compiler's text either way (warnings too).
// explicitRegisters receives the constants placed with register(cN): the SPIR-V gives every
// constant an offset and no longer tells which of them the program chose.
bool CompileHlslToSpirv(const HlslSource& source, std::vector<uint32_t>* spirv, std::string* messages,
                        ExplicitRegisters* explicitRegisters);

}  // namespace D3DX9
