// RENDER::SHADER: a shader family as the render interface hands it out (GetShader,
// GetShaderOfType) and as the shader-data blocks call it. Its Direct3D 9 implementations
// (HUD, STANDARD, STANDARD_SKIN, SELECTION, SELECTION_SKIN) live in RenderLIB/DX9.
#pragma once

#include <cstdint>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "Render/RenderInterface.h"

namespace RENDER {

class VBIB;

// The shader types of SHADER_COMMAND (below SHAD_TOTAL).
enum SHADER_TYPE : int32_t {
    SHAD_HUD = 0,
    SHAD_STANDARD = 1,
    SHAD_STANDARD_SKIN = 2,
    SHAD_SELECTION = 5,
    SHAD_SELECTION_SKIN = 6,
};

// A shader family as the render interface and the shader-data blocks use it. The arguments of
// the skinned and variant draws are opaque: no part of the system passes any through them.
class SHADER {
public:
    virtual int32_t GetType() = 0;
    // The parameter of the command that created the shader (0 for HUD).
    virtual int32_t GetParam() = 0;
    // Called once by the render interface after it created the shader.
    virtual void OnCreated() = 0;

    // --- The world matrix of the next draws ---
    virtual void SetTransform(const GEOMETRY::MATRIX* world) = 0;
    virtual void OnTransformChanged(const GEOMETRY::MATRIX* world) = 0;

    // --- Drawing ---
    // A material mesh's geometry (vertex buffer and optional index buffer) in its material.
    virtual void RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges) = 0;
    // A vertex buffer in a HUD block.
    virtual void Render(ASHADERDATA* data, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges) = 0;
    virtual void RenderSkinned(ASHADERDATA* data, void*, void*, void*, void*) = 0;
    virtual void RenderVariant9(ASHADERDATA* data, void*, void*, void*, void*, void*) = 0;
    virtual void RenderVariant10(ASHADERDATA* data, void*, void*, void*, void*) = 0;

    virtual ~SHADER() = default;
};

} // namespace RENDER
