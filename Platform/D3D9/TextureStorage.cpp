#include "Platform/D3D9/TextureStorage.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {
namespace {

UINT FullChainLevels(UINT width, UINT height) {
  UINT levels = 1;
  for (UINT side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

bool ValidPoolAndUsage(const TextureDesc& desc, const FormatInfo& format) {
  const bool gpuOnlyUsage = (desc.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  if (gpuOnlyUsage && desc.pool != D3DPOOL_DEFAULT) return false;
  if ((desc.usage & D3DUSAGE_DYNAMIC) && desc.pool == D3DPOOL_MANAGED) return false;
  if ((desc.usage & D3DUSAGE_RENDERTARGET) && !format.renderTarget) return false;
  if ((desc.usage & D3DUSAGE_DEPTHSTENCIL) && !format.depth) return false;
  if (format.depth && !(desc.usage & D3DUSAGE_DEPTHSTENCIL)) return false;
  return true;
}

// Packed rows: no padding between rows in what locks hand out and read-backs fill.
void PackedRows() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

}  // namespace

TextureDesc SurfaceDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable) {
  TextureDesc desc;
  desc.type = D3DRTYPE_SURFACE;
  desc.width = width;
  desc.height = height;
  desc.format = format;
  desc.usage = usage;
  desc.pool = pool;
  desc.lockable = lockable;
  return desc;
}

HRESULT TextureStorage::Create(const TextureDesc& desc, UINT maxTextureSize, std::unique_ptr<TextureStorage>* storage) {
  const FormatInfo* format = LookupFormat(desc.format);
  if (!format || !format->internalFormat) return D3DERR_INVALIDCALL;
  if (desc.width == 0 || desc.height == 0 || desc.width > maxTextureSize || desc.height > maxTextureSize)
    return D3DERR_INVALIDCALL;
  if (desc.type == D3DRTYPE_CUBETEXTURE && desc.width != desc.height) return D3DERR_INVALIDCALL;
  if (!ValidPoolAndUsage(desc, *format)) return D3DERR_INVALIDCALL;
  TextureDesc checked = desc;
  const UINT chain = FullChainLevels(desc.width, desc.height);
  if (checked.levels == 0) checked.levels = chain;
  if (checked.levels > chain) return D3DERR_INVALIDCALL;
  storage->reset(new TextureStorage(checked, format));
  return D3D_OK;
}

TextureStorage::TextureStorage(const TextureDesc& desc, const FormatInfo* format)
    : desc_(desc), format_(format), subresources_(static_cast<size_t>(desc.levels) * faces()) {
  const bool systemMemory = desc.pool == D3DPOOL_SYSTEMMEM || desc.pool == D3DPOOL_SCRATCH;
  if (systemMemory) {
    for (UINT i = 0; i < subresources(); ++i)
      subresources_[i].memory.assign(LevelBytes(*format_, LevelWidth(LevelOf(i)), LevelHeight(LevelOf(i))), 0);
    return;
  }
  CreateGlTexture();
  // What is drawn into a target is read back by a later lock of a lockable target.
  const bool drawnInto = (desc.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  for (Subresource& subresource : subresources_) subresource.written = drawnInto;
}

TextureStorage::~TextureStorage() {
  if (glTexture_) glDeleteTextures(1, &glTexture_);
}

UINT TextureStorage::LevelWidth(UINT level) const { return std::max(1u, desc_.width >> level); }
UINT TextureStorage::LevelHeight(UINT level) const { return std::max(1u, desc_.height >> level); }

GLenum TextureStorage::FaceTarget(UINT subresource) const {
  if (desc_.type != D3DRTYPE_CUBETEXTURE) return GL_TEXTURE_2D;
  return GL_TEXTURE_CUBE_MAP_POSITIVE_X + subresource / levels();
}

// Every level is allocated up front and the level range is closed (GL_TEXTURE_MAX_LEVEL):
// a texture whose missing levels OpenGL waits for would sample black.
void TextureStorage::CreateGlTexture() {
  glGenTextures(1, &glTexture_);
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(glTarget(), glTexture_);
  glTexParameteri(glTarget(), GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(glTarget(), GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels() - 1));
  glTexParameteriv(glTarget(), GL_TEXTURE_SWIZZLE_RGBA, format_->swizzle);
  PackedRows();
  std::vector<BYTE> zeros;
  for (UINT i = 0; i < subresources(); ++i) {
    const UINT level = LevelOf(i);
    const GLsizei width = static_cast<GLsizei>(LevelWidth(level));
    const GLsizei height = static_cast<GLsizei>(LevelHeight(level));
    if (format_->compressed) {
      zeros.assign(LevelBytes(*format_, width, height), 0);
      glCompressedTexImage2D(FaceTarget(i), static_cast<GLint>(level), format_->internalFormat, width, height, 0,
                             static_cast<GLsizei>(zeros.size()), zeros.data());
    } else {
      glTexImage2D(FaceTarget(i), static_cast<GLint>(level), static_cast<GLint>(format_->internalFormat), width,
                   height, 0, format_->uploadFormat, format_->uploadType, nullptr);
    }
  }
  glBindTexture(glTarget(), 0);
}

void TextureStorage::FillSurfaceDesc(UINT subresource, D3DSURFACE_DESC* out) const {
  const UINT level = LevelOf(subresource);
  out->Format = desc_.format;
  out->Type = D3DRTYPE_SURFACE;
  out->Usage = desc_.usage;
  out->Pool = desc_.pool;
  out->MultiSampleType = D3DMULTISAMPLE_NONE;
  out->MultiSampleQuality = 0;
  out->Width = LevelWidth(level);
  out->Height = LevelHeight(level);
}

HRESULT TextureStorage::Lock(UINT subresource, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || subresource >= subresources()) return D3DERR_INVALIDCALL;
  Subresource& sub = subresources_[subresource];
  if (sub.locked) return D3DERR_INVALIDCALL;
  // Default-pool GPU resources are not lockable unless dynamic or made lockable.
  if (desc_.pool == D3DPOOL_DEFAULT && !(desc_.usage & D3DUSAGE_DYNAMIC) && !desc_.lockable)
    return D3DERR_INVALIDCALL;
  const UINT level = LevelOf(subresource);
  const UINT width = LevelWidth(level), height = LevelHeight(level);
  RECT area{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > area.right || rect->bottom > area.bottom)
      return D3DERR_INVALIDCALL;
    if (format_->compressed && (rect->left % 4 || rect->top % 4)) return D3DERR_INVALIDCALL;
    area = *rect;
  }
  if (OnGpu()) {
    sub.memory.assign(LevelBytes(*format_, width, height), 0);
    if (sub.written && !(flags & D3DLOCK_DISCARD)) ReadLevel(subresource, sub.memory.data());
  }
  const UINT pitch = RowPitch(*format_, width);
  const UINT blockSide = format_->compressed ? 4 : 1;
  const uint64_t offset = static_cast<uint64_t>(area.top / blockSide) * pitch +
                          static_cast<uint64_t>(area.left / blockSide) * format_->blockBytes;
  sub.locked = true;
  sub.lockFlags = flags;
  locked->Pitch = static_cast<INT>(pitch);
  locked->pBits = sub.memory.data() + offset;
  return D3D_OK;
}

HRESULT TextureStorage::Unlock(UINT subresource) {
  if (subresource >= subresources() || !subresources_[subresource].locked) return D3DERR_INVALIDCALL;
  Subresource& sub = subresources_[subresource];
  sub.locked = false;
  if (!OnGpu()) return D3D_OK;
  if (!(sub.lockFlags & D3DLOCK_READONLY)) Upload(subresource);
  std::vector<BYTE>().swap(sub.memory);
  return D3D_OK;
}

void TextureStorage::Upload(UINT subresource) {
  Subresource& sub = subresources_[subresource];
  const UINT level = LevelOf(subresource);
  const GLsizei width = static_cast<GLsizei>(LevelWidth(level));
  const GLsizei height = static_cast<GLsizei>(LevelHeight(level));
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(glTarget(), glTexture_);
  PackedRows();
  if (format_->compressed) {
    glCompressedTexSubImage2D(FaceTarget(subresource), static_cast<GLint>(level), 0, 0, width, height,
                              format_->internalFormat, static_cast<GLsizei>(sub.memory.size()), sub.memory.data());
  } else {
    glTexSubImage2D(FaceTarget(subresource), static_cast<GLint>(level), 0, 0, width, height, format_->uploadFormat,
                    format_->uploadType, sub.memory.data());
  }
  glBindTexture(glTarget(), 0);
  sub.written = true;
}

void TextureStorage::ReadLevel(UINT subresource, void* destination) {
  const UINT level = LevelOf(subresource);
  if (!OnGpu()) {
    std::memcpy(destination, subresources_[subresource].memory.data(), subresources_[subresource].memory.size());
    return;
  }
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(glTarget(), glTexture_);
  PackedRows();
  if (format_->compressed)
    glGetCompressedTexImage(FaceTarget(subresource), static_cast<GLint>(level), destination);
  else
    glGetTexImage(FaceTarget(subresource), static_cast<GLint>(level), format_->uploadFormat, format_->uploadType,
                  destination);
  glBindTexture(glTarget(), 0);
}

BYTE* TextureStorage::SystemMemory(UINT subresource) {
  if (OnGpu() || subresource >= subresources()) return nullptr;
  return subresources_[subresource].memory.data();
}

void TextureStorage::Attach(GLenum framebufferTarget, GLenum attachment, UINT subresource) const {
  glFramebufferTexture2D(framebufferTarget, attachment, FaceTarget(subresource), glTexture_,
                         static_cast<GLint>(LevelOf(subresource)));
}

}  // namespace D3D9
