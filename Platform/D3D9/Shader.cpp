#include "Platform/D3D9/Shader.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {
namespace {

uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
  GLint length = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  getLog(object, length, nullptr, &log[0]);
  return log.c_str();
}

}  // namespace

std::string GlShaderLog(GLuint shader) { return InfoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string GlProgramLog(GLuint program) { return InfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

ShaderCode::ShaderCode(const DWORD* tokens, ShaderStage stage, std::string* error) : serial_(NextSerial()) {
  if (!DecodeShaderFunction(tokens, &function_, error)) return;
  if (function_.stage != stage) {
    *error = stage == ShaderStage::Vertex ? "pixel shader code given for a vertex shader"
                                          : "vertex shader code given for a pixel shader";
    return;
  }
  tokens_.assign(tokens, tokens + ShaderFunctionSize(tokens) / sizeof(DWORD));
  const GLuint shader = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* source = function_.glsl.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    *error = "the GL shader does not compile: " + GlShaderLog(shader);
    glDeleteShader(shader);
    return;
  }
  glShader_ = shader;
}

void ShaderCode::DeleteGlShader() {
  if (glShader_) glDeleteShader(glShader_);
  glShader_ = 0;
}

HRESULT ShaderCode::CopyFunction(void* data, UINT* size) const {
  if (!size) return D3DERR_INVALIDCALL;
  const UINT bytes = static_cast<UINT>(tokens_.size() * sizeof(DWORD));
  if (data) {
    if (*size < bytes) return D3DERR_INVALIDCALL;
    std::memcpy(data, tokens_.data(), bytes);
  }
  *size = bytes;
  return D3D_OK;
}

}  // namespace D3D9
