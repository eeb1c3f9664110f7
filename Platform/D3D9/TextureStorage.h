#pragma once
// The storage behind textures and surfaces, shared by every kind: an OpenGL texture of
// one or six faces and its levels, or plain memory for the system-memory pool. Locks hand out
// a packed copy of a level (pitch = packed row size) that Unlock uploads.
// Every GL call here needs the owning device's context current.

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/Format.h"

namespace D3D9 {

struct TextureDesc {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;  // TEXTURE, CUBETEXTURE or SURFACE
  UINT width = 0;
  UINT height = 0;
  UINT levels = 1;  // 0: the whole chain down to 1 x 1
  D3DFORMAT format = D3DFMT_UNKNOWN;
  DWORD usage = 0;
  D3DPOOL pool = D3DPOOL_MANAGED;
  bool lockable = false;  // a render target surface created lockable
};

// A single-level surface of its own (render target, depth-stencil, plain surface).
TextureDesc SurfaceDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable);

class TextureStorage {
 public:
  // Checks the description as Direct3D 9 does and makes the storage.
  static HRESULT Create(const TextureDesc& desc, UINT maxTextureSize, std::unique_ptr<TextureStorage>* storage);
  ~TextureStorage();
  TextureStorage(const TextureStorage&) = delete;
  TextureStorage& operator=(const TextureStorage&) = delete;

  const TextureDesc& desc() const { return desc_; }
  const FormatInfo& format() const { return *format_; }
  UINT levels() const { return desc_.levels; }
  UINT faces() const { return desc_.type == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
  UINT subresources() const { return levels() * faces(); }
  UINT LevelWidth(UINT level) const;
  UINT LevelHeight(UINT level) const;
  bool OnGpu() const { return glTexture_ != 0; }
  GLuint glTexture() const { return glTexture_; }
  GLenum glTarget() const { return desc_.type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }

  void FillSurfaceDesc(UINT subresource, D3DSURFACE_DESC* desc) const;
  HRESULT Lock(UINT subresource, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT Unlock(UINT subresource);

  // Reads a whole level, rows top first, packed, into destination (LevelBytes long).
  void ReadLevel(UINT subresource, void* destination);
  // The bytes of a system-memory level.
  BYTE* SystemMemory(UINT subresource);
  // Attaches a level to the framebuffer bound at framebufferTarget.
  void Attach(GLenum framebufferTarget, GLenum attachment, UINT subresource) const;
  // The level now holds what was drawn into it: a later lock reads it back.
  void MarkWritten(UINT subresource) { subresources_[subresource].written = true; }

 private:
  struct Subresource {
    std::vector<BYTE> memory;  // system memory, or the copy handed out by a lock
    bool locked = false;
    DWORD lockFlags = 0;
    bool written = false;  // the GL level holds data worth reading back
  };

  TextureStorage(const TextureDesc& desc, const FormatInfo* format);
  void CreateGlTexture();
  GLenum FaceTarget(UINT subresource) const;
  UINT LevelOf(UINT subresource) const { return subresource % levels(); }
  void Upload(UINT subresource);

  TextureDesc desc_;
  const FormatInfo* format_;
  GLuint glTexture_ = 0;
  std::vector<Subresource> subresources_;
};

// Texture unit used for uploads and read-backs, never by draws, so that binding a texture
// to work on it leaves the draw bindings alone.
constexpr GLenum kScratchTextureUnit = GL_TEXTURE0 + 31;

}  // namespace D3D9
