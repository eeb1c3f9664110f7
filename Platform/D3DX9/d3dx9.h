#pragma once
// D3DX9 over glslang and SPIRV-Cross: what the system's renderer includes.

#include "Platform/D3D9/d3d9.h"
#include "Platform/D3DX9/d3dx9math.h"
#include "Platform/D3DX9/d3dx9shader.h"
#include "Platform/D3DX9/dxerr9.h"
