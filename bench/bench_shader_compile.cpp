// HLSL compilation through the D3DX9 stand-in: one vertex and one pixel program with feature
// defines per iteration, after a first compile has paid the compiler's one-time set-up.

#include <benchmark/benchmark.h>

#include <string>

#include "Platform/D3DX9/d3dx9.h"

namespace {

// With LOCAL_SPACE the vertex program multiplies the position by mWorldViewProjection. With
// MAIN_TEX_MATRIX it turns uv about mMainTexMatrix[0].zw by the 2 x 2 rows in the .xy halves, then
// adds mMainTexMatrix[1].zw. Without either define, both pass through.
const char* kVertexSource = R"(
float4x4 mWorldViewProjection;
float4 mMainTexMatrix[2];
float4 mColor;
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUT o;
#ifdef LOCAL_SPACE
    o.pos = mul(pos, mWorldViewProjection);
#else
    o.pos = pos;
#endif
#ifdef MAIN_TEX_MATRIX
    float2 r = uv - mMainTexMatrix[0].zw;
    o.uv = float2(dot(r, mMainTexMatrix[0].xy) + mMainTexMatrix[1].z, dot(r, mMainTexMatrix[1].xy) + mMainTexMatrix[1].w);
#else
    o.uv = uv;
#endif
    o.color = color * mColor;
    return o;
}
)";

// MAIN_TEXTURE multiplies the whole colour by sMain; MASK_TEXTURE multiplies only the alpha, by
// sMask's alpha.
const char* kPixelSource = R"(
sampler2D sMain : register(s0);
sampler2D sMask : register(s1);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    float4 result = color;
#ifdef MAIN_TEXTURE
    result *= tex2D(sMain, uv);
#endif
#ifdef MASK_TEXTURE
    result.a *= tex2D(sMask, uv).a;
#endif
    return result;
}
)";

// Returns only whether the compile succeeded. Whichever of the three out buffers the call filled
// is released, so iterations build up no objects.
bool CompileOne(const char* source, const char* profile, const D3DXMACRO* defines) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* constants = nullptr;
  const HRESULT result = D3DXCompileShader(source, static_cast<UINT>(std::char_traits<char>::length(source)), defines,
                                           nullptr, "main", profile, 0, &code, &errors, &constants);
  for (IUnknown* object : {static_cast<IUnknown*>(code), static_cast<IUnknown*>(errors),
                           static_cast<IUnknown*>(constants)})
    if (object) object->Release();
  return SUCCEEDED(result);
}

void BM_CompileVertexAndPixelPair(benchmark::State& state) {
  // One list serves both programs, since each tests only its own names. The {nullptr, nullptr}
  // entry ends the list, as D3DX requires.
  const D3DXMACRO defines[] = {{"LOCAL_SPACE", nullptr}, {"MAIN_TEX_MATRIX", nullptr}, {"MAIN_TEXTURE", nullptr},
                               {"MASK_TEXTURE", nullptr}, {nullptr, nullptr}};
  // This untimed pair pays the compiler's set-up, and a failing program ends the benchmark before
  // any compile is timed.
  if (!CompileOne(kVertexSource, "vs_2_0", defines) || !CompileOne(kPixelSource, "ps_2_0", defines)) {
    state.SkipWithError("the programs do not compile");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileOne(kVertexSource, "vs_2_0", defines));
    benchmark::DoNotOptimize(CompileOne(kPixelSource, "ps_2_0", defines));
  }
  // One item is one vertex and pixel pair.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompileVertexAndPixelPair)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
