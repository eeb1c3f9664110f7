/*
 * Turns decoded shader byte code into GL shader objects and keeps the tokens for GetFunction. Each
 * ShaderCode gets a serial at construction, and that serial keys its linked programs. The
 * alpha-test variant of a pixel shader is compiled lazily and cached beside the plain one, and
 * DeleteGlShader frees both.
 */
#include "Platform/D3D9/Shader.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {
namespace {

// Serials start at 1 and grow by one per shader, vertex and pixel alike, so no two shaders share
// one.
uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
  GLint length = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte is allocated, so &log[0] is valid when the log is empty. Building the result
  // from c_str drops the terminator and anything after it.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  getLog(object, length, nullptr, &log[0]);
  return log.c_str();
}

// The GL shader of the text, with the given lines added after its #version line; 0 with the
// reason in error when it does not compile.
GLuint CompileGlShader(GLenum stage, const std::string& text, const char* defines, std::string* error) {
  // GLSL requires #version first, so the defines go right after that line. Text without a leading
  // #version line, or whose #version line has no newline, gets the defines at the very start.
  const size_t versionEnd = text.compare(0, 8, "#version") == 0 ? text.find('\n') : std::string::npos;
  const size_t split = versionEnd == std::string::npos ? 0 : versionEnd + 1;
  const std::string version = text.substr(0, split);
  const char* sources[3] = {version.c_str(), defines, text.c_str() + split};
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 3, sources, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    *error = "the GL shader does not compile: " + GlShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string GlShaderLog(GLuint shader) { return InfoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string GlProgramLog(GLuint program) { return InfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

ShaderCode::ShaderCode(const DWORD* tokens, ShaderStage stage, std::string* error) : serial_(NextSerial()) {
  // The serial is taken even when decoding fails, and the tokens then stay empty.
  if (!DecodeShaderFunction(tokens, &function_, error)) return;
  if (function_.stage != stage) {
    *error = stage == ShaderStage::Vertex ? "pixel shader code given for a vertex shader"
                                          : "vertex shader code given for a pixel shader";
    return;
  }
  // Only the tokens up to and including the end token are kept; ShaderFunctionSize gives that
  // count in bytes.
  tokens_.assign(tokens, tokens + ShaderFunctionSize(tokens) / sizeof(DWORD));
  const GLenum glStage = stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
  glShader_ = CompileGlShader(glStage, function_.glsl, "", error);
}

GLuint ShaderCode::GlAlphaTestShader(std::string* error) {
  // Only a pixel shader whose plain version compiled gets the variant. A failed compile leaves 0,
  // and the compile is tried again on the next call.
  if (!glAlphaTestShader_ && glShader_ && function_.stage == ShaderStage::Pixel)
    glAlphaTestShader_ = CompileGlShader(GL_FRAGMENT_SHADER, function_.glsl, "#define DX9_ALPHA_TEST\n", error);
  return glAlphaTestShader_;
}

void ShaderCode::DeleteGlShader() {
  if (glShader_) glDeleteShader(glShader_);
  if (glAlphaTestShader_) glDeleteShader(glAlphaTestShader_);
  glShader_ = glAlphaTestShader_ = 0;
}

HRESULT ShaderCode::CopyFunction(void* data, UINT* size) const {
  // With data null only the size is reported, for the usual two-call pattern. A buffer smaller
  // than the tokens is refused, and size is left untouched.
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
