#pragma once
// GL sampler objects by the values they carry. A unit whose Direct3D sampler states change is
// bound to the object of its new values, made the first time they occur, rather than having
// the parameters of its own object set again: one bind instead of nine parameter calls, each
// of which the driver validates and turns into a new sampler state of its own.

#include <epoxy/gl.h>

#include <array>
#include <map>

namespace D3D9 {

struct SamplerParameters {
  GLint wrapS = GL_REPEAT;
  GLint wrapT = GL_REPEAT;
  GLint wrapR = GL_REPEAT;
  GLint magFilter = GL_NEAREST;
  GLint minFilter = GL_NEAREST;
  std::array<GLfloat, 4> borderColor{};
  GLfloat lodBias = 0.0f;
  GLfloat minLod = 0.0f;
  GLfloat anisotropy = 0.0f;  // 0: the context has no anisotropic filtering

  bool operator<(const SamplerParameters& other) const;
};

class SamplerCache {
 public:
  SamplerCache() = default;
  ~SamplerCache() = default;  // the device clears it while its context is current
  SamplerCache(const SamplerCache&) = delete;
  SamplerCache& operator=(const SamplerCache&) = delete;

  // The object of these values; the device's context must be current.
  GLuint Get(const SamplerParameters& parameters);
  // Deletes every object (the context must be current).
  void Clear();

 private:
  // Direct3D programs use a handful of sampler states; past this many the objects are made
  // anew rather than kept without bound.
  static constexpr size_t kMaxObjects = 1024;
  std::map<SamplerParameters, GLuint> objects_;
};

}  // namespace D3D9
