#include "Platform/D3D9/Adapter.h"

#include <epoxy/gl.h>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Format.h"
#include "Platform/Win32/GLContext.h"
#include "Platform/Win32/Window.h"

namespace D3D9 {
namespace {

GlLimits& Limits() {
  static GlLimits limits;
  return limits;
}

bool& LimitsRead() {
  static bool read = false;
  return read;
}

constexpr DWORD kAllCompares = 0xFF;
constexpr DWORD kAllBlends = 0x3FFF;

}  // namespace

void ReadGlLimits() {
  if (LimitsRead()) return;
  GlLimits& limits = Limits();
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  limits.maxTextureSize = static_cast<UINT>(value);
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
  limits.maxRenderTargets = static_cast<UINT>(std::min(value, 4));
  limits.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    limits.maxAnisotropy = anisotropy;
  }
  limits.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  limits.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  LimitsRead() = true;
}

const GlLimits& AdapterLimits() {
  if (!LimitsRead()) {
    std::string error;
    std::unique_ptr<Win32::GLContext> probe = Win32::GLContext::CreateHeadless(&error);
    if (probe) ReadGlLimits();
    probe.reset();
    // The probe took the thread's context from whichever device had it.
    ForgetCurrentDevice();
  }
  return Limits();
}

void FillAdapterCaps(D3DCAPS9* caps) {
  const GlLimits& limits = AdapterLimits();
  *caps = D3DCAPS9{};
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->AdapterOrdinal = 0;
  caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANMANAGERESOURCE;
  caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                  D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                  D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                  D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION |
                  D3DDEVCAPS_PUREDEVICE;
  caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                            D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_BLENDOP |
                            D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_SEPARATEALPHABLEND |
                            D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
  caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS |
                     D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS |
                     (limits.maxAnisotropy > 1.0f ? D3DPRASTERCAPS_ANISOTROPY : 0);
  caps->ZCmpCaps = caps->AlphaCmpCaps = kAllCompares;
  caps->SrcBlendCaps = caps->DestBlendCaps = kAllBlends;
  caps->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                      D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  caps->TextureFilterCaps = caps->CubeTextureFilterCaps =
      D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
      D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
      (limits.maxAnisotropy > 1.0f ? D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC : 0);
  caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                             D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  caps->MaxTextureWidth = caps->MaxTextureHeight = limits.maxTextureSize;
  caps->MaxTextureRepeat = 8192;
  caps->MaxTextureAspectRatio = limits.maxTextureSize;
  caps->MaxAnisotropy = static_cast<DWORD>(limits.maxAnisotropy);
  caps->MaxVertexW = 1e10f;
  caps->StencilCaps = 0x1FF;  // every operation, two-sided
  caps->MaxTextureBlendStages = 8;
  caps->MaxSimultaneousTextures = 8;
  caps->MaxActiveLights = 8;
  caps->MaxUserClipPlanes = 6;
  caps->MaxPointSize = 256.0f;
  caps->MaxPrimitiveCount = 0x7FFFFF;
  caps->MaxVertexIndex = 0x7FFFFF;
  caps->MaxStreams = 16;
  caps->MaxStreamStride = 508;
  caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps->MaxVertexShaderConst = 256;
  caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
  caps->PixelShader1xMaxValue = 65504.0f;
  caps->DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
  caps->NumberOfAdaptersInGroup = 1;
  caps->DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                    D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
  caps->NumSimultaneousRTs = limits.maxRenderTargets;
  caps->VS20Caps = {0, 24, 32, 4};
  caps->PS20Caps = {0, 24, 32, 4, 512};
  caps->MaxVShaderInstructionsExecuted = 65535;
  caps->MaxPShaderInstructionsExecuted = 65535;
  caps->MaxVertexShader30InstructionSlots = 32768;
  caps->MaxPixelShader30InstructionSlots = 32768;
}

HRESULT CheckAdapterFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
  const FormatInfo* info = LookupFormat(format);
  if (!info || !info->internalFormat) return D3DERR_NOTAVAILABLE;
  if (info->compressed && !AdapterLimits().s3tc) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && !info->renderTarget) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_DEPTHSTENCIL) && !info->depth) return D3DERR_NOTAVAILABLE;
  if (!(usage & D3DUSAGE_DEPTHSTENCIL) && info->depth) return D3DERR_NOTAVAILABLE;
  if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_SURFACE && type != D3DRTYPE_CUBETEXTURE)
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

D3DDISPLAYMODE DesktopDisplayMode() {
  D3DDISPLAYMODE mode{1024, 768, 60, D3DFMT_X8R8G8B8};
  Win32::DisplayMode desktop;
  if (Win32::GetDesktopDisplayMode(&desktop) && desktop.width > 0 && desktop.height > 0) {
    mode.Width = static_cast<UINT>(desktop.width);
    mode.Height = static_cast<UINT>(desktop.height);
    mode.RefreshRate = static_cast<UINT>(desktop.refreshRate);
  }
  return mode;
}

}  // namespace D3D9
