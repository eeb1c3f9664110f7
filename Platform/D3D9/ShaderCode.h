#pragma once
// The shader byte code our HLSL compiler (D3DX9) produces and CreateVertexShader /
// CreatePixelShader consume. It keeps the token framing of Direct3D 9 shader code, so
// D3DXGetShaderVersion and D3DXGetShaderSize work on it, and carries its payload in comment
// tokens:
//
//   DWORD 0        version token: 0xFFFE0000 | major << 8 | minor (vertex), 0xFFFF.... (pixel)
//   comments       0x0000FFFE | n << 16, then n DWORDs: a FOURCC tag and up to n-1 DWORDs of
//                  the tagged chunk; a chunk too long for one comment continues in the next
//                  comment with the same tag
//   DWORD last     end token 0x0000FFFF
//
// Chunks (bytes, little-endian, strings as u32 length + bytes, padded with zeros to whole
// DWORDs; each chunk starts with its u32 byte length):
//   'GLSL' the program: u32 layout version (1), u32 stage (0 vertex, 1 pixel), string GLSL 330
//          source, u32 count of vec4 constant registers, samplers (u32 count, then u32 unit and
//          u32 texture type each), inputs (u32 count, then semantic names), outputs (same).
//   'CTAB' the constant table: u32 count, then per constant its name and eleven u32 fields in
//          the order of ShaderConstantInfo below.

#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace D3D9 {

enum class ShaderStage : DWORD { Vertex = 0, Pixel = 1 };

// Texture types of samplers, the values of D3DXPARAMETER_TYPE.
enum ShaderSamplerType : DWORD {
  kSampler1D = 11,
  kSampler2D = 12,
  kSampler3D = 13,
  kSamplerCube = 14,
};

struct ShaderSampler {
  DWORD unit = 0;  // the N of register(sN)
  DWORD type = kSampler2D;
};

// One constant of the program, in the terms of D3DXCONSTANT_DESC, plus where its values lie.
struct ShaderConstantInfo {
  std::string name;
  DWORD registerSet = 0;  // D3DXREGISTER_SET: 2 float4, 3 sampler
  DWORD registerIndex = 0;
  DWORD registerCount = 0;
  DWORD parameterClass = 0;  // D3DXPARAMETER_CLASS
  DWORD parameterType = 0;   // D3DXPARAMETER_TYPE
  DWORD rows = 1;
  DWORD columns = 1;
  DWORD elements = 1;
  DWORD firstComponent = 0;         // component of the first register that holds the first value
  DWORD elementRegisterStride = 1;  // registers from one array element to the next
};

struct ShaderFunction {
  ShaderStage stage = ShaderStage::Vertex;
  DWORD version = 0;  // the version token
  std::string glsl;
  DWORD registerCount = 0;
  std::vector<ShaderSampler> samplers;
  // Vertex program: the semantics of its attributes; pixel program: the semantics it reads.
  std::vector<std::string> inputs;
  // Vertex program: the semantics it writes for the pixel program.
  std::vector<std::string> outputs;
  std::vector<ShaderConstantInfo> constants;
};

std::vector<DWORD> EncodeShaderFunction(const ShaderFunction& function);

// False with the reason in error when the tokens are not a function written by
// EncodeShaderFunction. The tokens are read up to the end token only.
bool DecodeShaderFunction(const DWORD* tokens, ShaderFunction* function, std::string* error);

// Byte size up to and including the end token; 0 when no end token is found in reach.
UINT ShaderFunctionSize(const DWORD* tokens);

}  // namespace D3D9
