#include "support/ShaderPair.h"

#include <gtest/gtest.h>

#include "Platform/D3DX9/d3dx9.h"
#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

namespace {

// The byte code of one stage; null (and a test failure) when it does not compile.
ID3DXBuffer* Compile(const std::string& source, const char* profile)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr, nullptr,
                                             "main", profile, 0, &code, &errors, nullptr);
    EXPECT_EQ(result, D3D_OK) << profile << ": "
                              << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no message");
    if (errors)
        errors->Release();
    return code;
}

} // namespace

SHADER_PAIR::SHADER_PAIR(RENDER::D9RENDER* render, const std::string& vertexSource, const std::string& pixelSource)
    : render(render)
{
    if (ID3DXBuffer* code = Compile(vertexSource, "vs_2_0")) {
        EXPECT_EQ(render->pD3DDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                         &vertexShader),
                  D3D_OK);
        code->Release();
    }
    if (ID3DXBuffer* code = Compile(pixelSource, "ps_2_0")) {
        EXPECT_EQ(render->pD3DDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                        &pixelShader),
                  D3D_OK);
        code->Release();
    }
}

SHADER_PAIR::~SHADER_PAIR()
{
    // The caches hold no references: make them forget the shaders before they go.
    if (render->pCurrentVertexShader == vertexShader || render->pCurrentPixelShader == pixelShader) {
        render->SetVertexShaderCached(render->pCurrentDeclaration, nullptr);
        render->SetPixelShaderCached(nullptr);
    }
    if (vertexShader)
        vertexShader->Release();
    if (pixelShader)
        pixelShader->Release();
}

void SHADER_PAIR::Use(int32_t formatId)
{
    render->SetVertexShaderCached(render->GetVertexDeclaration(formatId), vertexShader);
    render->SetPixelShaderCached(pixelShader);
}

} // namespace TESTS
