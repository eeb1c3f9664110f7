// Render, sampler and texture stage states, and the textures bound to the samplers.
// Every state is recorded and returned by its Get call; those with an OpenGL meaning reach
// GL at the next draw.

#include <algorithm>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GLTranslate.h"
#include "Platform/D3D9/Texture.h"

namespace D3D9 {

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  if (State >= kRenderStateCount) return Refuse("SetRenderState: unknown state " + std::to_string(State));
  CountStateCall(state_.renderStates[State] != Value);
  if (state_.renderStates[State] == Value) return D3D_OK;
  state_.renderStates[State] = Value;
  MarkRenderStateDirty(State);
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  if (State >= kRenderStateCount || !pValue) return D3DERR_INVALIDCALL;
  *pValue = state_.renderStates[State];
  return D3D_OK;
}

void Device::MarkRenderStateDirty(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case D3DRS_BLENDFACTOR: dirty_ |= kDirtyBlend; break;
    case D3DRS_ZENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_ZWRITEENABLE: dirty_ |= kDirtyDepth; break;
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC: dirty_ |= kDirtyStencil; break;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SLOPESCALEDEPTHBIAS:
    case D3DRS_DITHERENABLE: dirty_ |= kDirtyRaster; break;
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3: dirty_ |= kDirtyColorMask; break;
    case D3DRS_CLIPPLANEENABLE:
      dirty_ |= kDirtyClipEnable;
      ++clipPlanesSerial_;  // the planes a program receives depend on the mask
      break;
    case D3DRS_SCISSORTESTENABLE: dirty_ |= kDirtyScissor; break;
    case D3DRS_ALPHATESTENABLE:
      dirty_ |= kDirtyProgram;  // the pixel shader is linked with or without the test
      ++alphaTestSerial_;
      break;
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHAREF: ++alphaTestSerial_; break;
    default: break;
  }
}

namespace {

// Source times one plus destination times zero: the blend writes what the program wrote.
bool Replaces(DWORD source, DWORD destination, DWORD operation) {
  return source == D3DBLEND_ONE && destination == D3DBLEND_ZERO && operation == D3DBLENDOP_ADD;
}

}  // namespace

// A blend that only replaces is left off: the picture is the same, and the rasteriser then
// need not read the target back for every pixel.
void Device::ApplyBlend() {
  const auto& rs = state_.renderStates;
  const bool replaces = Replaces(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP]) &&
                        (!rs[D3DRS_SEPARATEALPHABLENDENABLE] ||
                         Replaces(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], rs[D3DRS_BLENDOPALPHA]));
  if (!rs[D3DRS_ALPHABLENDENABLE] || replaces) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  GLenum source = GlBlendFactor(rs[D3DRS_SRCBLEND]);
  GLenum destination = GlBlendFactor(rs[D3DRS_DESTBLEND]);
  // The "both" factors set the source and the destination factor at once.
  if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
    source = GL_SRC_ALPHA;
    destination = GL_ONE_MINUS_SRC_ALPHA;
  } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
    source = GL_ONE_MINUS_SRC_ALPHA;
    destination = GL_SRC_ALPHA;
  }
  if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
    glBlendFuncSeparate(source, destination, GlBlendFactor(rs[D3DRS_SRCBLENDALPHA]),
                        GlBlendFactor(rs[D3DRS_DESTBLENDALPHA]));
    glBlendEquationSeparate(GlBlendOp(rs[D3DRS_BLENDOP]), GlBlendOp(rs[D3DRS_BLENDOPALPHA]));
  } else {
    glBlendFunc(source, destination);
    glBlendEquation(GlBlendOp(rs[D3DRS_BLENDOP]));
  }
  const std::array<GLfloat, 4> factor = GlColor(rs[D3DRS_BLENDFACTOR]);
  glBlendColor(factor[0], factor[1], factor[2], factor[3]);
}

void Device::ApplyDepth() {
  const auto& rs = state_.renderStates;
  // A test that always passes and writes nothing changes nothing (the stencil test sees it pass
  // either way); without it the driver leaves the depth buffer alone.
  const bool idle = rs[D3DRS_ZFUNC] == D3DCMP_ALWAYS && !rs[D3DRS_ZWRITEENABLE];
  if (rs[D3DRS_ZENABLE] == D3DZB_FALSE || idle) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCompareFunc(rs[D3DRS_ZFUNC]));
  }
  glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
}

// OpenGL's front faces are Direct3D's clockwise ones (see ApplyRaster), so the ordinary
// stencil states go to the front and the counter-clockwise ones to the back.
void Device::ApplyStencil() {
  const auto& rs = state_.renderStates;
  if (!rs[D3DRS_STENCILENABLE]) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  const GLint reference = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
  const GLuint mask = rs[D3DRS_STENCILMASK];
  const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
  const D3DRENDERSTATETYPE back[4] = {
      twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC, twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL,
      twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL, twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS};
  glStencilFuncSeparate(GL_FRONT, GlCompareFunc(rs[D3DRS_STENCILFUNC]), reference, mask);
  glStencilOpSeparate(GL_FRONT, GlStencilOp(rs[D3DRS_STENCILFAIL]), GlStencilOp(rs[D3DRS_STENCILZFAIL]),
                      GlStencilOp(rs[D3DRS_STENCILPASS]));
  glStencilFuncSeparate(GL_BACK, GlCompareFunc(rs[back[0]]), reference, mask);
  glStencilOpSeparate(GL_BACK, GlStencilOp(rs[back[1]]), GlStencilOp(rs[back[2]]), GlStencilOp(rs[back[3]]));
  glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
}

// Targets are drawn upside down (rows top first), which turns Direct3D's clockwise triangles
// into OpenGL's counter-clockwise ones: GL_CCW is the front face, and Direct3D's front.
void Device::ApplyRaster() {
  const auto& rs = state_.renderStates;
  glFrontFace(GL_CCW);
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
  }
  const DWORD fill = rs[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  const float bias = BitsToFloat(rs[D3DRS_DEPTHBIAS]);
  const float slope = BitsToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
  if (bias != 0.0f || slope != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Direct3D adds the bias to the depth; OpenGL counts it in steps of a 24-bit buffer.
    glPolygonOffset(slope, bias * 16777215.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (rs[D3DRS_DITHERENABLE])
    glEnable(GL_DITHER);
  else
    glDisable(GL_DITHER);
}

void Device::ApplyRenderStates() {
  const auto& rs = state_.renderStates;
  if (dirty_ & kDirtyBlend) ApplyBlend();
  if (dirty_ & kDirtyDepth) ApplyDepth();
  if (dirty_ & kDirtyStencil) ApplyStencil();
  if (dirty_ & kDirtyRaster) ApplyRaster();
  if (dirty_ & kDirtyColorMask) {
    const D3DRENDERSTATETYPE masks[kMaxRenderTargets] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                         D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    for (UINT i = 0; i < kMaxRenderTargets; ++i) {
      const DWORD mask = rs[masks[i]];
      glColorMaski(i, (mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                   (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
  }
  if (dirty_ & kDirtyClipEnable) {
    for (UINT i = 0; i < kMaxClipPlanes; ++i) {
      if (rs[D3DRS_CLIPPLANEENABLE] & (1u << i))
        glEnable(GL_CLIP_DISTANCE0 + i);
      else
        glDisable(GL_CLIP_DISTANCE0 + i);
    }
  }
  dirty_ &= ~(kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster | kDirtyColorMask | kDirtyClipEnable);
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
  if (!ppTexture || Stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
  BaseTexture* texture = state_.textures[Stage];
  *ppTexture = texture ? texture->AsInterface() : nullptr;
  if (texture) texture->AddRefPublic();
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  if (Stage >= kMaxSamplers) return Refuse("SetTexture: stage " + std::to_string(Stage) + " is not a pixel sampler");
  BaseTexture* texture = AsBaseTexture(pTexture);
  if (pTexture && (!texture || texture->owner() != this)) return Refuse("SetTexture: not a texture of this device");
  if (texture && !texture->storage().OnGpu()) return Refuse("SetTexture: a system-memory texture cannot be sampled");
  CountStateCall(state_.textures[Stage] != texture);
  if (state_.textures[Stage] == texture) return D3D_OK;
  Rebind(state_.textures[Stage], texture);
  dirtyTextures_ |= 1u << Stage;
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
  if (Stage >= kTextureStages || Type >= kTextureStageStateCount || !pValue) return D3DERR_INVALIDCALL;
  *pValue = state_.textureStageStates[Stage][Type];
  return D3D_OK;
}

// Programs do all the shading here; the fixed-function stage states are only recorded.
HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
  if (Stage >= kTextureStages || Type == 0 || Type >= kTextureStageStateCount)
    return Refuse("SetTextureStageState: stage or state out of range");
  CountStateCall(state_.textureStageStates[Stage][Type] != Value);
  state_.textureStageStates[Stage][Type] = Value;
  return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
  if (Sampler >= kMaxSamplers || Type >= kSamplerStateCount || !pValue) return D3DERR_INVALIDCALL;
  *pValue = state_.samplerStates[Sampler][Type];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  if (Sampler >= kMaxSamplers || Type == 0 || Type >= kSamplerStateCount)
    return Refuse("SetSamplerState: sampler or state out of range");
  CountStateCall(state_.samplerStates[Sampler][Type] != Value);
  if (state_.samplerStates[Sampler][Type] == Value) return D3D_OK;
  state_.samplerStates[Sampler][Type] = Value;
  dirtySamplers_ |= 1u << Sampler;
  return D3D_OK;
}

// Each unit is bound to the GL sampler object of its Direct3D sampler states, so textures carry
// none and one texture may be sampled two ways at once.
void Device::ApplySampler(UINT unit) {
  const auto& ss = state_.samplerStates[unit];
  SamplerParameters parameters;
  parameters.wrapS = GlAddressMode(ss[D3DSAMP_ADDRESSU]);
  parameters.wrapT = GlAddressMode(ss[D3DSAMP_ADDRESSV]);
  parameters.wrapR = GlAddressMode(ss[D3DSAMP_ADDRESSW]);
  parameters.magFilter = GlMagFilter(ss[D3DSAMP_MAGFILTER]);
  parameters.minFilter = GlMinFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER]);
  parameters.borderColor = GlColor(ss[D3DSAMP_BORDERCOLOR]);
  parameters.lodBias = BitsToFloat(ss[D3DSAMP_MIPMAPLODBIAS]);
  // MAXMIPLEVEL names the largest level that may be sampled.
  parameters.minLod = static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]);
  const float limit = AdapterLimits().maxAnisotropy;
  if (limit > 1.0f) {
    const bool anisotropic =
        ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    parameters.anisotropy =
        anisotropic ? std::clamp(static_cast<float>(ss[D3DSAMP_MAXANISOTROPY]), 1.0f, limit) : 1.0f;
  }
  const GLuint sampler = samplerObjects_.Get(parameters);
  if (boundSamplers_[unit] == sampler) return;
  glBindSampler(unit, sampler);
  boundSamplers_[unit] = sampler;
}

void Device::ApplyTextures() {
  for (UINT unit = 0; dirtySamplers_ >> unit; ++unit)
    if (dirtySamplers_ & (1u << unit)) ApplySampler(unit);
  dirtySamplers_ = 0;
  for (UINT unit = 0; dirtyTextures_ >> unit; ++unit) {
    if (!(dirtyTextures_ & (1u << unit))) continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    if (const BaseTexture* texture = state_.textures[unit]) {
      glBindTexture(texture->storage().glTarget(), texture->storage().glTexture());
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
      glBindTexture(GL_TEXTURE_3D, 0);
    }
  }
  dirtyTextures_ = 0;
}

}  // namespace D3D9
