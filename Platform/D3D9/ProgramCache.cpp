/*
 * Links vertex and pixel shader pairs into GL programs on first use and keeps them keyed by both
 * shader serials and the alpha test flag. Get checks that the pair's semantics meet, picks the
 * plain or alpha-test pixel shader, links, then reads the uniform locations and register file
 * sizes the device uploads through. Forget and Clear delete GL programs, so the device's context
 * must be current. Refused pairs are not stored, so the next Get checks them again.
 */
#include "Platform/D3D9/ProgramCache.h"

#include <algorithm>

namespace D3D9 {
namespace {

// Each pixel input must appear by name among the vertex outputs, and extra vertex outputs are
// allowed; the first missing input is named in error.
bool CheckSemantics(const ShaderFunction& vertex, const ShaderFunction& pixel, std::string* error) {
  for (const std::string& input : pixel.inputs) {
    if (std::find(vertex.outputs.begin(), vertex.outputs.end(), input) == vertex.outputs.end()) {
      *error = "the pixel shader reads " + input + ", which the vertex shader does not write";
      return false;
    }
  }
  return true;
}

// The register file as the linked program has it: the compiler may drop registers past the
// last one the code reads.
ProgramRegisters RegistersOf(GLuint program, const char* name, UINT declared) {
  // A program that does not use the file keeps location -1 and count 0, which the caller can test.
  ProgramRegisters registers;
  registers.location = glGetUniformLocation(program, name);
  GLuint index = GL_INVALID_INDEX;
  glGetUniformIndices(program, 1, &name, &index);
  if (registers.location < 0 || index == GL_INVALID_INDEX) return registers;
  GLint active = 0;
  glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &active);
  // count is the smaller of the declared registers and the active array size GL reports; with 32
  // declared and an active size of 10, count is 10.
  registers.count = std::min(declared, static_cast<UINT>(std::max(active, 0)));
  if (registers.count == 0) return registers;
  // The file is consecutive when the last element sits count - 1 locations past the first; with
  // count 10, dx9_VSConst[9] must be at location + 9.
  const std::string last = std::string(name) + "[" + std::to_string(registers.count - 1) + "]";
  registers.consecutive = glGetUniformLocation(program, last.c_str()) ==
                          registers.location + static_cast<GLint>(registers.count - 1);
  return registers;
}

std::unique_ptr<LinkedProgram> Link(const VertexShader& vertex, const PixelShader& pixel, GLuint pixelShader,
                                    std::string* error) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex.glShader());
  glAttachShader(program, pixelShader);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // A program that fails to link is deleted at once, so no GL object outlives the refusal.
  if (!linked) {
    *error = "the shaders do not link: " + GlProgramLog(program);
    glDeleteProgram(program);
    return nullptr;
  }
  auto result = std::make_unique<LinkedProgram>();
  result->program = program;
  result->vertexRegisters = RegistersOf(program, "dx9_VSConst", vertex.function().registerCount);
  result->pixelRegisters = RegistersOf(program, "dx9_PSConst", pixel.function().registerCount);
  result->posFixup = glGetUniformLocation(program, "dx9_PosFixup");
  result->clipPlanes = glGetUniformLocation(program, "dx9_ClipPlane");
  result->alphaTest = glGetUniformLocation(program, "dx9_AlphaTest");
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

LinkedProgram* ProgramCache::Get(const VertexShader& vertex, PixelShader& pixel, bool alphaTest, std::string* error) {
  // The same pair can have two entries, one with the alpha test and one without.
  const auto key = std::make_tuple(vertex.serial(), pixel.serial(), alphaTest);
  auto found = programs_.find(key);
  if (found != programs_.end()) return found->second.get();
  if (!CheckSemantics(vertex.function(), pixel.function(), error)) return nullptr;
  // The alpha-test pixel shader is compiled the first time it is needed; a failed compile returns
  // 0 with error set, and nothing is cached.
  const GLuint pixelShader = alphaTest ? pixel.GlAlphaTestShader(error) : pixel.glShader();
  if (!pixelShader) return nullptr;
  std::unique_ptr<LinkedProgram> linked = Link(vertex, pixel, pixelShader, error);
  if (!linked) return nullptr;
  return programs_.emplace(key, std::move(linked)).first->second.get();
}

void ProgramCache::Forget(uint64_t shaderSerial) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    // A shader serial may sit in either position, so both are compared. erase returns the next
    // iterator, which keeps the walk valid.
    if (std::get<0>(it->first) == shaderSerial || std::get<1>(it->first) == shaderSerial) {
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
