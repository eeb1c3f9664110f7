#pragma once
// GL programs linked from a vertex and a pixel shader, one per pair and alpha test (on or
// off: the pixel shader is compiled with and without it), made on first draw.
// The pair links by semantic: every value the pixel shader reads must be written by the
// vertex shader, else the draw is refused with a message naming the missing semantic.

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/D3D9/Shader.h"

namespace D3D9 {

// A program's copy of one stage's register file (dx9_VSConst or dx9_PSConst).
struct ProgramRegisters {
  GLint location = -1;
  UINT count = 0;  // registers the program reads
  // Whether register r lies at location + r, so that a range can be sent alone; otherwise the
  // whole file is sent.
  bool consecutive = false;
  uint64_t serial = 0;  // of the device's registers when they were last sent
};

struct LinkedProgram {
  GLuint program = 0;
  ProgramRegisters vertexRegisters;
  ProgramRegisters pixelRegisters;
  GLint posFixup = -1;
  GLint clipPlanes = -1;
  GLint alphaTest = -1;
  std::vector<ShaderSampler> samplers;
  // What was last uploaded to this program's other uniforms (serials of the device's state).
  uint64_t fixupSerial = 0;
  uint64_t clipPlanesSerial = 0;
  uint64_t alphaTestSerial = 0;
};

class ProgramCache {
 public:
  ProgramCache() = default;
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program of the pair, linked on first use; null with the reason in error. Binding it is
  // the caller's work.
  LinkedProgram* Get(const VertexShader& vertex, PixelShader& pixel, bool alphaTest, std::string* error);
  // Drops every program that uses the shader (its context must be current).
  void Forget(uint64_t shaderSerial);
  void Clear();

 private:
  // Keyed by the vertex and the pixel shader's serials and the alpha test.
  std::map<std::tuple<uint64_t, uint64_t, bool>, std::unique_ptr<LinkedProgram>> programs_;
};

}  // namespace D3D9
