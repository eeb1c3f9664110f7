// Shaders, their constant registers, and the uniforms of the linked program.

#include <array>
#include <cstring>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Shader.h"

namespace D3D9 {

// Builds the shader from the token stream; the constructor reports problems through error. A zero
// glShader() counts as failure: the object is released, and the call name plus error goes to
// Refuse, whose HRESULT is returned.
template <typename Shader, typename Interface>
HRESULT Device::CreateShader(const DWORD* function, Interface** shader, const char* call) {
  if (!function || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  MakeCurrent();
  std::string error;
  Shader* created = new Shader(this, function, &error);
  if (!created->glShader()) {
    created->Release();
    return Refuse(std::string(call) + ": " + error);
  }
  *shader = created;
  return D3D_OK;
}

HRESULT Device::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
  return CreateShader<VertexShader>(pFunction, ppShader, "CreateVertexShader");
}

HRESULT Device::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
  return CreateShader<PixelShader>(pFunction, ppShader, "CreatePixelShader");
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader) {
  VertexShader* shader = AsVertexShader(pShader);
  // A null shader passes this check and unbinds. A shader from another device is refused before
  // any state changes.
  if (shader && shader->device() != this) return Refuse("SetVertexShader: a shader of another device");
  CountStateCall(shader != state_.vertexShader);
  // Only an actual change forces a relink at the next draw. Rebind still runs either way to swap
  // the held pointer.
  if (shader != state_.vertexShader) dirty_ |= kDirtyProgram;
  Rebind(state_.vertexShader, shader);
  return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* pShader) {
  PixelShader* shader = AsPixelShader(pShader);
  if (shader && shader->device() != this) return Refuse("SetPixelShader: a shader of another device");
  CountStateCall(shader != state_.pixelShader);
  if (shader != state_.pixelShader) dirty_ |= kDirtyProgram;
  Rebind(state_.pixelShader, shader);
  return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  return HandOut<IDirect3DVertexShader9>(state_.vertexShader, ppShader);
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  return HandOut<IDirect3DPixelShader9>(state_.pixelShader, ppShader);
}

HRESULT Device::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  // Range checks belong to ConstantRegisters::Write and Read. A false result becomes
  // D3DERR_INVALIDCALL with no Refuse message.
  return state_.vertexConstants.Write(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
  return state_.vertexConstants.Read(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return state_.pixelConstants.Write(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
  return state_.pixelConstants.Read(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

bool Device::ApplyProgram() {
  // Relinks only when the program is dirty or nothing has been linked yet. A failed link leaves
  // kDirtyProgram set, so the next draw tries again.
  if (dirty_ & kDirtyProgram || !boundProgram_) {
    if (!state_.vertexShader || !state_.pixelShader) {
      Refuse("a draw needs a vertex and a pixel shader: the fixed-function pipeline is not available");
      return false;
    }
    std::string error;
    // Whether the alpha test is on is part of the cache key, together with both shaders.
    const bool alphaTest = state_.renderStates[D3DRS_ALPHATESTENABLE] != 0;
    LinkedProgram* program = programs_.Get(*state_.vertexShader, *state_.pixelShader, alphaTest, &error);
    if (!program) {
      Refuse(error);
      return false;
    }
    glUseProgram(program->program);
    boundProgram_ = program;
    dirty_ &= ~kDirtyProgram;
  }
  // Uniforms are checked on every draw, even without a relink, because constants may have changed
  // since.
  UploadUniforms(*boundProgram_);
  return true;
}

namespace {

// The program's registers that changed since it last received them, in one call.
void UploadRegisters(const ConstantRegisters& registers, ProgramRegisters& program) {
  // An equal serial means nothing changed since this program last received the registers.
  if (program.serial == registers.Serial()) return;
  UINT first = 0, end = 0;
  // Yields the half-open range [first, end) of changed registers within the program's count.
  registers.ChangedSince(program.serial, program.count, &first, &end);
  // Without consecutive locations, a sub-range cannot be addressed by offset, so the whole array
  // is sent. For example, registers 10 to 12 changed with a count of 32 gives 0 to 32.
  if (!program.consecutive && end > first) {
    first = 0;
    end = program.count;
  }
  // For example, first 4 and end 7 sends three vec4 values starting at location + 4.
  if (end > first)
    glUniform4fv(program.location + static_cast<GLint>(first), static_cast<GLsizei>(end - first),
                 registers.Values()[first].data());
  // The serial is recorded even when nothing was sent, so the next draw skips the comparison work.
  program.serial = registers.Serial();
}

}  // namespace

// Uniforms belong to a program, so each program remembers which values it holds.
void Device::UploadUniforms(LinkedProgram& program) {
  UploadRegisters(state_.vertexConstants, program.vertexRegisters);
  UploadRegisters(state_.pixelConstants, program.pixelRegisters);
  if (program.fixupSerial != fixupSerial_) {
    // Every target stores its rows top first, so the wrapper always flips (s = -1).
    const float flip = -1.0f;
    const D3DVIEWPORT9& v = state_.viewport;
    // With flip = -1 this sends (1/Width, 1/Height, -1, 0). For example, an 800 by 600 viewport
    // gives (0.00125, 0.001667, -1, 0).
    glUniform4f(program.posFixup, 1.0f / static_cast<float>(v.Width), -flip / static_cast<float>(v.Height), flip,
                0.0f);
    program.fixupSerial = fixupSerial_;
  }
  if (program.clipPlanesSerial != clipPlanesSerial_) {
    // llvmpipe keeps clipping against a distance the program writes after its GL_CLIP_DISTANCE
    // enable is gone, so a disabled plane is sent as (0, 0, 0, 0): a distance of 0 keeps everything.
    std::array<std::array<float, 4>, kMaxClipPlanes> planes{};
    // Bit i of the enable mask copies plane i. For example, mask 0b101 sends planes 0 and 2 and
    // zeroes the rest.
    for (UINT i = 0; i < kMaxClipPlanes; ++i)
      if (state_.renderStates[D3DRS_CLIPPLANEENABLE] & (1u << i)) planes[i] = state_.clipPlanes[i];
    glUniform4fv(program.clipPlanes, kMaxClipPlanes, planes[0].data());
    program.clipPlanesSerial = clipPlanesSerial_;
  }
  // Only the program with the alpha test has the uniform; the device binds it while the test is on.
  if (program.alphaTestSerial != alphaTestSerial_ && program.alphaTest >= 0) {
    const auto& rs = state_.renderStates;
    // The reference is cut to its low 8 bits, and the compare function goes over as its raw value.
    glUniform2i(program.alphaTest, static_cast<GLint>(rs[D3DRS_ALPHAFUNC]),
                static_cast<GLint>(rs[D3DRS_ALPHAREF] & 0xFF));
    program.alphaTestSerial = alphaTestSerial_;
  }
}

}  // namespace D3D9
