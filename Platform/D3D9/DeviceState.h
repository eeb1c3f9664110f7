#pragma once
// Everything the application sets on a device, in one plain structure, with Direct3D 9's
// default values. Objects in it are held privately by the device (DeviceState does not count).

#include <array>

#include "Platform/D3D9/ConstantRegisters.h"
#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

class BaseTexture;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;

constexpr UINT kMaxSamplers = 16;
constexpr UINT kMaxStreams = 16;
constexpr UINT kMaxRenderTargets = 4;
constexpr UINT kMaxClipPlanes = 6;
constexpr UINT kVertexRegisters = 256;
constexpr UINT kPixelRegisters = 224;
constexpr UINT kRenderStateCount = D3DRS_BLENDOPALPHA + 1;
constexpr UINT kSamplerStateCount = D3DSAMP_DMAPOFFSET + 1;
constexpr UINT kTextureStages = 8;
constexpr UINT kTextureStageStateCount = D3DTSS_CONSTANT + 1;

struct StreamSource {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

struct DeviceState {
  std::array<DWORD, kRenderStateCount> renderStates{};
  std::array<std::array<DWORD, kSamplerStateCount>, kMaxSamplers> samplerStates{};
  std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStages> textureStageStates{};
  std::array<BaseTexture*, kMaxSamplers> textures{};
  std::array<StreamSource, kMaxStreams> streams{};
  IndexBuffer* indices = nullptr;
  VertexDeclaration* declaration = nullptr;
  VertexShader* vertexShader = nullptr;
  PixelShader* pixelShader = nullptr;
  ConstantRegisters vertexConstants{kVertexRegisters};
  ConstantRegisters pixelConstants{kPixelRegisters};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  std::array<std::array<float, 4>, kMaxClipPlanes> clipPlanes{};
  std::array<Surface*, kMaxRenderTargets> renderTargets{};
  Surface* depthStencil = nullptr;
};

// Direct3D 9's defaults for render, sampler and texture stage states.
void SetDefaultStates(DeviceState* state, bool hasDepthStencil);

// The float bits of a DWORD state value (FOGSTART, POINTSIZE, ...).
DWORD FloatBits(float value);
float BitsToFloat(DWORD value);

}  // namespace D3D9
