#pragma once
// Vertex and pixel shaders made from the byte code of our HLSL compiler
// (Platform/D3D9/ShaderCode.h): each holds its decoded function and its compiled GL shader.
// Programs pairing a vertex and a pixel shader are linked by the device (ProgramCache).

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "Platform/D3D9/DeviceChild.h"
#include "Platform/D3D9/ShaderCode.h"

namespace D3D9 {

// The GL compile or link log of a shader or program object.
std::string GlShaderLog(GLuint shader);
std::string GlProgramLog(GLuint program);

// Forgets the linked programs of a shader that is going away (defined with the device).
void ForgetShaderPrograms(Device* device, uint64_t shaderSerial);

class ShaderCode {
 public:
  const ShaderFunction& function() const { return function_; }
  GLuint glShader() const { return glShader_; }
  // The pixel program with the alpha test compiled in, made on first use (most draws run
  // without the test); 0 with the reason in error when it does not compile.
  GLuint GlAlphaTestShader(std::string* error);
  uint64_t serial() const { return serial_; }

 protected:
  // Decodes and compiles; on failure glShader() is 0 and error says why.
  ShaderCode(const DWORD* tokens, ShaderStage stage, std::string* error);
  void DeleteGlShader();
  HRESULT CopyFunction(void* data, UINT* size) const;

 private:
  ShaderFunction function_;
  std::vector<DWORD> tokens_;
  GLuint glShader_ = 0;
  GLuint glAlphaTestShader_ = 0;
  uint64_t serial_;
};

template <typename Interface>
class ShaderObject : public DeviceChild<Interface>, public ShaderCode {
 public:
  HRESULT GetFunction(void* pData, UINT* pSizeOfData) override { return CopyFunction(pData, pSizeOfData); }
  ~ShaderObject() override {
    MakeDeviceCurrent(this->device());
    ForgetShaderPrograms(this->device(), serial());
    DeleteGlShader();
  }

 protected:
  ShaderObject(Device* device, const DWORD* tokens, ShaderStage stage, std::string* error)
      : DeviceChild<Interface>(device, Ownership::kHandedOut), ShaderCode(tokens, stage, error) {}
};

class VertexShader final : public ShaderObject<IDirect3DVertexShader9> {
 public:
  VertexShader(Device* device, const DWORD* tokens, std::string* error)
      : ShaderObject(device, tokens, ShaderStage::Vertex, error) {}
};

class PixelShader final : public ShaderObject<IDirect3DPixelShader9> {
 public:
  PixelShader(Device* device, const DWORD* tokens, std::string* error)
      : ShaderObject(device, tokens, ShaderStage::Pixel, error) {}
};

inline VertexShader* AsVertexShader(IDirect3DVertexShader9* shader) { return static_cast<VertexShader*>(shader); }
inline PixelShader* AsPixelShader(IDirect3DPixelShader9* shader) { return static_cast<PixelShader*>(shader); }

}  // namespace D3D9
