/*
 * Compiles a pass-through vertex and pixel shader pair through D3DX, creates both shaders on the
 * renderer's device and binds them through the renderer's cached setters, so its record of the
 * bound shaders matches the device. The constructor compiles and creates the shaders, and Use
 * binds them with a format's declaration. The destructor clears the caches if they still point at
 * these shaders, then releases them.
 */
#include "support/ColorProgram.h"

#include <gtest/gtest.h>

#include "Platform/D3DX9/d3dx9.h"
#include "RenderLIB/DX9/D9Render.h"

namespace TESTS {

namespace {

const char kVertexSource[] = R"(
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; };
VS_OUT main(float3 pos : POSITION0, float4 color : COLOR0)
{
    VS_OUT o;
    o.pos = float4(pos, 1.0);
    o.color = color;
    return o;
}
)";

const char kPixelSource[] = R"(
float4 main(float4 color : COLOR0) : COLOR0 { return color; }
)";

// The byte code of one stage; null (and a test failure) when it does not compile.
ID3DXBuffer* Compile(const char* source, size_t length, const char* profile)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Passes no macros and no include handler, with main as the entry point; when D3DX returns an
    // error buffer, its text goes into the failure message before the buffer is released.
    const HRESULT result = D3DXCompileShader(source, static_cast<UINT>(length), nullptr, nullptr, "main", profile, 0,
                                             &code, &errors, nullptr);
    EXPECT_EQ(result, D3D_OK) << profile << ": "
                              << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no message");
    if (errors)
        errors->Release();
    return code;
}

} // namespace

COLOR_PROGRAM::COLOR_PROGRAM(RENDER::D9RENDER* render) : render(render)
{
    // Subtracting one leaves the literal's terminating zero out of the length handed to the
    // compiler.
    ID3DXBuffer* vertexCode = Compile(kVertexSource, sizeof(kVertexSource) - 1, "vs_2_0");
    ID3DXBuffer* pixelCode = Compile(kPixelSource, sizeof(kPixelSource) - 1, "ps_2_0");
    if (vertexCode) {
        EXPECT_EQ(render->pD3DDevice->CreateVertexShader(static_cast<const DWORD*>(vertexCode->GetBufferPointer()),
                                                         &vertexShader),
                  D3D_OK);
        vertexCode->Release();
    }
    if (pixelCode) {
        EXPECT_EQ(render->pD3DDevice->CreatePixelShader(static_cast<const DWORD*>(pixelCode->GetBufferPointer()),
                                                        &pixelShader),
                  D3D_OK);
        pixelCode->Release();
    }
}

COLOR_PROGRAM::~COLOR_PROGRAM()
{
    // The caches hold no references: make them forget the shaders before they go.
    if (render->pCurrentVertexShader == vertexShader || render->pCurrentPixelShader == pixelShader) {
        // Clears both caches when either one names a shader of this program, keeping the current
        // declaration so only the shader binding changes.
        render->SetVertexShaderCached(render->pCurrentDeclaration, nullptr);
        render->SetPixelShaderCached(nullptr);
    }
    if (vertexShader)
        vertexShader->Release();
    if (pixelShader)
        pixelShader->Release();
}

void COLOR_PROGRAM::Use(int32_t formatId)
{
    render->SetVertexShaderCached(render->GetVertexDeclaration(formatId), vertexShader);
    render->SetPixelShaderCached(pixelShader);
}

} // namespace TESTS
