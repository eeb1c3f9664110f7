#pragma once
// The storage behind textures and surfaces (as DXVK's "common texture"): an OpenGL texture of
// one or six faces or of volume levels, a multisampled renderbuffer, or plain memory for the
// system-memory and scratch pools. Locks hand out a packed copy of a level (pitch = packed
// row size) that Unlock uploads. Every GL call here needs the owning device's context current.

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9Interfaces.h"
#include "Platform/D3D9/Format.h"

namespace D3D9 {

struct TextureDesc {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;  // TEXTURE, CUBETEXTURE, VOLUMETEXTURE or SURFACE
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;   // volume textures only
  UINT levels = 1;  // 0: the whole chain down to 1 x 1
  D3DFORMAT format = D3DFMT_UNKNOWN;
  DWORD usage = 0;
  D3DPOOL pool = D3DPOOL_MANAGED;
  D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE;  // surfaces only
  DWORD multiSampleQuality = 0;
  bool lockable = false;  // a render target surface created lockable
};

// A single-level surface of its own (render target, depth-stencil, plain surface).
TextureDesc SurfaceDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable);

class TextureStorage {
 public:
  // Checks the description as Direct3D 9 does and makes the storage: D3DERR_INVALIDCALL for
  // what Direct3D refuses, D3DERR_NOTAVAILABLE for what this OpenGL cannot do,
  // D3DERR_OUTOFVIDEOMEMORY when it cannot be allocated.
  static HRESULT Create(const TextureDesc& desc, UINT maxTextureSize, std::unique_ptr<TextureStorage>* storage);
  ~TextureStorage();
  TextureStorage(const TextureStorage&) = delete;
  TextureStorage& operator=(const TextureStorage&) = delete;

  const TextureDesc& desc() const { return desc_; }
  const FormatInfo& format() const { return *format_; }
  UINT levels() const { return desc_.levels; }
  UINT faces() const { return desc_.type == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
  UINT subresources() const { return levels() * faces(); }
  UINT LevelOf(UINT subresource) const { return subresource % levels(); }
  UINT LevelWidth(UINT level) const;
  UINT LevelHeight(UINT level) const;
  UINT LevelDepth(UINT level) const;
  // OpenGL samples per pixel; 0 for a single-sampled storage.
  UINT samples() const { return samples_; }
  bool OnGpu() const { return glTexture_ != 0 || renderbuffer_ != 0; }
  GLuint glTexture() const { return glTexture_; }
  GLenum glTarget() const;

  void FillSurfaceDesc(UINT subresource, D3DSURFACE_DESC* desc) const;
  void FillVolumeDesc(UINT level, D3DVOLUME_DESC* desc) const;
  HRESULT LockRect(UINT subresource, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT LockBox(UINT subresource, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
  HRESULT Unlock(UINT subresource);

  // Bytes of a whole subresource in Direct3D's packed layout.
  uint64_t SubresourceBytes(UINT subresource) const;
  // Reads a whole subresource, rows top first, packed, into destination (SubresourceBytes
  // long). Not for multisampled storage.
  void ReadLevel(UINT subresource, void* destination);
  // Replaces a whole subresource with data in Direct3D's packed layout.
  void WriteLevel(UINT subresource, const BYTE* data);
  // The bytes of a system-memory subresource; null for GPU storage.
  BYTE* SystemMemory(UINT subresource);
  // Attaches a level (or the renderbuffer) to the framebuffer bound at framebufferTarget.
  void Attach(GLenum framebufferTarget, GLenum attachment, UINT subresource) const;
  // The level now holds what was drawn into it: a later lock reads it back.
  void MarkWritten(UINT subresource) { subresources_[subresource].written = true; }
  // The most detailed level sampling may use (IDirect3DBaseTexture9::SetLOD).
  void SetBaseLevel(UINT level);

 private:
  struct Subresource {
    std::vector<BYTE> memory;  // system memory, the copy handed out by a lock, or the source bytes of a converted format
    bool locked = false;
    DWORD lockFlags = 0;
    bool written = false;  // the GL level holds data worth reading back
  };

  TextureStorage(const TextureDesc& desc, const FormatInfo* format, UINT samples);
  bool Allocate();
  void AllocateTextureLevels();
  GLenum FaceTarget(UINT subresource) const;
  HRESULT Lock(UINT subresource, const D3DBOX& box, DWORD flags, BYTE** bits);
  void Upload(UINT subresource, const BYTE* data);
  // Formats OpenGL receives converted keep their source bytes: the conversion cannot be undone.
  bool KeepsSourceBytes() const { return format_->decode != nullptr; }

  TextureDesc desc_;
  const FormatInfo* format_;
  UINT samples_ = 0;
  GLuint glTexture_ = 0;
  GLuint renderbuffer_ = 0;
  std::vector<Subresource> subresources_;
};

// Texture unit used for uploads and read-backs, never by draws, so that binding a texture
// to work on it leaves the draw bindings alone.
constexpr GLenum kScratchTextureUnit = GL_TEXTURE0 + 31;

}  // namespace D3D9
