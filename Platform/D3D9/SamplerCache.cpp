/*
 * Shares GL sampler objects between texture units by their parameter values, through a std::map
 * keyed by SamplerParameters with its operator<.
 */
#include "Platform/D3D9/SamplerCache.h"

#include <tuple>

namespace D3D9 {

bool SamplerParameters::operator<(const SamplerParameters& other) const {
  // Compares all nine fields lexicographically, so two parameter sets share a key only when every
  // field is equal. A new field must be added here as well, or sets with different values would
  // share one object.
  auto tied = [](const SamplerParameters& p) {
    return std::tie(p.wrapS, p.wrapT, p.wrapR, p.magFilter, p.minFilter, p.borderColor, p.lodBias, p.minLod,
                    p.anisotropy);
  };
  return tied(*this) < tied(other);
}

GLuint SamplerCache::Get(const SamplerParameters& parameters) {
  const auto found = objects_.find(parameters);
  if (found != objects_.end()) return found->second;
  // At the cap every object is deleted and the cache starts empty, so a name returned earlier is
  // good only until a later Get fills the cache.
  if (objects_.size() >= kMaxObjects) Clear();
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, parameters.wrapS);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, parameters.wrapT);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, parameters.wrapR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, parameters.magFilter);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, parameters.minFilter);
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, parameters.borderColor.data());
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, parameters.lodBias);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, parameters.minLod);
  // An anisotropy of 0 leaves the parameter unset, for contexts that lack anisotropic filtering.
  if (parameters.anisotropy > 0.0f) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, parameters.anisotropy);
  objects_.emplace(parameters, sampler);
  return sampler;
}

void SamplerCache::Clear() {
  for (const auto& entry : objects_) glDeleteSamplers(1, &entry.second);
  objects_.clear();
}

}  // namespace D3D9
