#include "Platform/D3D9/ProgramCache.h"

#include <algorithm>

namespace D3D9 {
namespace {

bool CheckSemantics(const ShaderFunction& vertex, const ShaderFunction& pixel, std::string* error) {
  for (const std::string& input : pixel.inputs) {
    if (std::find(vertex.outputs.begin(), vertex.outputs.end(), input) == vertex.outputs.end()) {
      *error = "the pixel shader reads " + input + ", which the vertex shader does not write";
      return false;
    }
  }
  return true;
}

std::unique_ptr<LinkedProgram> Link(const VertexShader& vertex, const PixelShader& pixel, std::string* error) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex.glShader());
  glAttachShader(program, pixel.glShader());
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    *error = "the shaders do not link: " + GlProgramLog(program);
    glDeleteProgram(program);
    return nullptr;
  }
  auto result = std::make_unique<LinkedProgram>();
  result->program = program;
  result->vertexConstants = glGetUniformLocation(program, "dx9_VSConst");
  result->pixelConstants = glGetUniformLocation(program, "dx9_PSConst");
  result->posFixup = glGetUniformLocation(program, "dx9_PosFixup");
  result->clipPlanes = glGetUniformLocation(program, "dx9_ClipPlane");
  result->alphaTest = glGetUniformLocation(program, "dx9_AlphaTest");
  result->vertexRegisters = vertex.function().registerCount;
  result->pixelRegisters = pixel.function().registerCount;
  result->samplers = pixel.function().samplers;
  // Samplers read the texture unit of their register(sN), once and for all.
  glUseProgram(program);
  for (const ShaderSampler& sampler : result->samplers) {
    const std::string name = "dx9_s" + std::to_string(sampler.unit);
    glUniform1i(glGetUniformLocation(program, name.c_str()), static_cast<GLint>(sampler.unit));
  }
  return result;
}

}  // namespace

ProgramCache::~ProgramCache() { Clear(); }

LinkedProgram* ProgramCache::Get(const VertexShader& vertex, const PixelShader& pixel, std::string* error) {
  const auto key = std::make_pair(vertex.serial(), pixel.serial());
  auto found = programs_.find(key);
  if (found != programs_.end()) return found->second.get();
  if (!CheckSemantics(vertex.function(), pixel.function(), error)) return nullptr;
  std::unique_ptr<LinkedProgram> linked = Link(vertex, pixel, error);
  if (!linked) return nullptr;
  return programs_.emplace(key, std::move(linked)).first->second.get();
}

void ProgramCache::Forget(uint64_t shaderSerial) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first == shaderSerial || it->first.second == shaderSerial) {
      glDeleteProgram(it->second->program);
      it = programs_.erase(it);
    } else {
      ++it;
    }
  }
}

void ProgramCache::Clear() {
  for (auto& entry : programs_) glDeleteProgram(entry.second->program);
  programs_.clear();
}

}  // namespace D3D9
