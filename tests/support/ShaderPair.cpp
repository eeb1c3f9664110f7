/*
 * Owns a vertex and pixel program compiled in the constructor and binds it through the renderer's
 * cached setters in Use. On destruction it clears both cached stages if either one still points at
 * this pair's shaders, so the caches never keep a pointer to freed shaders.
 */
#include "support/ShaderPair.h"

#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

SHADER_PAIR::SHADER_PAIR(RENDER::D9RENDER* render, const std::string& vertexSource, const std::string& pixelSource)
    : render(render), program(PlatformTest::BuildProgram(render->pD3DDevice, vertexSource, pixelSource))
{
}

SHADER_PAIR::~SHADER_PAIR()
{
    // The caches hold no references: make them forget the shaders before they go.
    if (render->pCurrentVertexShader == program.vertexShader.get() ||
        render->pCurrentPixelShader == program.pixelShader.get()) {
        // Both stages are cleared together, and the current declaration is kept, even when only
        // one of them belonged to this pair.
        render->SetVertexShaderCached(render->pCurrentDeclaration, nullptr);
        render->SetPixelShaderCached(nullptr);
    }
}

void SHADER_PAIR::Use(int32_t formatId)
{
    render->SetVertexShaderCached(render->GetVertexDeclaration(formatId), program.vertexShader.get());
    render->SetPixelShaderCached(program.pixelShader.get());
}

} // namespace TESTS
