// The Direct3D vertex declaration of each vertex format (Render/VertexFormats.h).
#pragma once

#include <cstdint>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {

// The D3DDECL_END-terminated elements of a format id 1 to 28; any other id is the fatal
// assertion "0". Formats 17 and 21 are declared unlike their records: weights and indices
// swap offsets, and format 17 reads its weights as four bytes in a 60-byte layout.
const D3DVERTEXELEMENT9* VertexDeclarationOf(int32_t id);

} // namespace RENDER
