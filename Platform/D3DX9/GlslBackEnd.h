#pragma once
// SPIR-V to GLSL 330 through SPIRV-Cross, shaped for the Direct3D 9 device:
// - the global constants become one vec4 array, the stage's constant register file
//   (dx9_VSConst / dx9_PSConst), and are described for the constant table; as in Direct3D 9
//   each constant takes whole registers: those placed with register(cN) there, the others the
//   first free registers in declaration order;
// - samplers are named dx9_s<N> after their register(sN);
// - vertex inputs sit at the attribute slot of their semantic; values between the stages are
//   vec4 variables named dx9v_<SEMANTIC>, so the stages link by semantic as in Direct3D 9;
// - a wrapper main() around the program keeps Direct3D's conventions (see the .cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/HlslFrontEnd.h"

namespace D3DX9 {

// Fills everything of function but its version token. False with the reason in error.
bool TranslateSpirvToGlsl(const std::vector<uint32_t>& spirv, D3D9::ShaderStage stage,
                          const ExplicitRegisters& explicitRegisters, D3D9::ShaderFunction* function,
                          std::string* error);

}  // namespace D3DX9
