#pragma once
// Shader semantics ("TEXCOORD3", "COLOR0", ...) as Direct3D 9 links them: vertex inputs meet
// vertex declaration elements by usage and index, vertex outputs meet pixel inputs by name.
// Shared by the HLSL compiler (D3DX9), which names and places the program's inputs, and by
// the device, which feeds the vertex attributes.

#include <string>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

struct Semantic {
  BYTE usage = 0;  // D3DDECLUSAGE
  BYTE index = 0;
};

// Reads "TEXCOORD3", "texcoord3", "COLOR" (index 0), "SV_Position" (POSITION 0).
bool ParseSemantic(const std::string& text, Semantic* out);

// The canonical name: usage in capitals and the index, "TEXCOORD3".
std::string SemanticName(Semantic semantic);

// The GL vertex attribute that carries a vertex input of this usage and index, or -1.
// POSITION0 0, BLENDWEIGHT0 1, BLENDINDICES0 2, NORMAL0 3, COLOR0/1 4/5, TANGENT0 6,
// BINORMAL0 7, TEXCOORD0-7 8-15.
int AttributeSlot(Semantic semantic);

// Name of the GLSL variable between the stages: "dx9v_TEXCOORD3".
std::string VaryingName(Semantic semantic);

}  // namespace D3D9
