/*
 * Holds the pixels behind every texture, volume and surface. Create checks a description against
 * the format table, the OpenGL limits and the adapter's multisample answers, fills in the level
 * count, bounds the size and allocates. System-memory and scratch pools keep only zeroed bytes per
 * subresource; other pools get an OpenGL texture, or a renderbuffer when multisampled, plus a byte
 * copy when KeepsSourceBytes. A lock hands out a pointer into a subresource's bytes, read back
 * from OpenGL when needed, and the unlock uploads them; OpenGL calls expect the device's context
 * to be current.
 */
#include "Platform/D3D9/TextureStorage.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Adapter.h"

namespace D3D9 {
namespace {

// The most a single resource may take: sizes come from callers and must not exhaust memory.
constexpr uint64_t kMaxStorageBytes = 1ull << 30;

// Counts the halvings, with truncation, down to 1, plus one: 256 gives 9 levels, 5 goes 5, 2, 1
// and so gives 3, and 1 gives 1.
UINT FullChainLevels(UINT largestSide) {
  UINT levels = 1;
  for (UINT side = largestSide; side > 1; side /= 2) ++levels;
  return levels;
}

// A negative answer counts as 0, and value stays 0 if the query sets nothing; a limit of 0 makes
// CheckShape refuse every size.
UINT GlLimit(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return static_cast<UINT>(std::max(value, 0));
}

// Target and depth usage need the default pool, dynamic usage excludes the managed pool and those
// usages, each usage needs a format able to serve it, and a depth format needs depth usage.
bool ValidPoolAndUsage(const TextureDesc& desc, const FormatInfo& format) {
  const bool gpuOnlyUsage = (desc.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  if (gpuOnlyUsage && desc.pool != D3DPOOL_DEFAULT) return false;
  if ((desc.usage & D3DUSAGE_DYNAMIC) && (desc.pool == D3DPOOL_MANAGED || gpuOnlyUsage)) return false;
  if ((desc.usage & D3DUSAGE_RENDERTARGET) && !format.renderTarget) return false;
  if ((desc.usage & D3DUSAGE_DEPTHSTENCIL) && !format.depth) return false;
  if (format.depth && !(desc.usage & D3DUSAGE_DEPTHSTENCIL)) return false;
  return true;
}

// The largest side OpenGL gives a storage of this kind.
UINT LargestSide(const TextureDesc& desc, UINT maxTextureSize) {
  // Multisampled storage becomes a renderbuffer, so the renderbuffer limit applies; 2D textures
  // and surfaces use the size the caller passes.
  if (desc.multiSample != D3DMULTISAMPLE_NONE) return GlLimit(GL_MAX_RENDERBUFFER_SIZE);
  if (desc.type == D3DRTYPE_CUBETEXTURE) return GlLimit(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
  if (desc.type == D3DRTYPE_VOLUMETEXTURE) return GlLimit(GL_MAX_3D_TEXTURE_SIZE);
  return maxTextureSize;
}

HRESULT CheckShape(const TextureDesc& desc, const FormatInfo& format, UINT maxTextureSize) {
  const bool volume = desc.type == D3DRTYPE_VOLUMETEXTURE;
  // Every side must be at least 1, and only volumes may have a depth other than 1.
  if (desc.width == 0 || desc.height == 0 || desc.depth == 0) return D3DERR_INVALIDCALL;
  if (!volume && desc.depth != 1) return D3DERR_INVALIDCALL;
  const UINT largest = LargestSide(desc, maxTextureSize);
  if (desc.width > largest || desc.height > largest || desc.depth > largest) return D3DERR_INVALIDCALL;
  if (desc.type == D3DRTYPE_CUBETEXTURE && desc.width != desc.height) return D3DERR_INVALIDCALL;
  if (!ValidPoolAndUsage(desc, format)) return D3DERR_INVALIDCALL;
  // Volumes are sampled only; OpenGL has no 3D S3TC.
  if (volume && (desc.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) return D3DERR_INVALIDCALL;
  // Such formats are refused as not available rather than as an invalid call.
  if (volume && (format.compressed || format.decode)) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Multisampled storage is a surface to draw into, never locked: Direct3D 9 resolves it with
// StretchRect. The types are those the adapter reports; the quality levels of the
// non-maskable type are its sample counts, fewest first.
HRESULT CheckSamples(const TextureDesc& desc, UINT* samples) {
  *samples = 0;
  if (desc.multiSample == D3DMULTISAMPLE_NONE) return D3D_OK;
  // Only a non-lockable surface that is drawn into, as a target or a depth-stencil, may be
  // multisampled, with at most 16 samples.
  if (desc.type != D3DRTYPE_SURFACE || !(desc.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) ||
      desc.lockable || desc.multiSample > D3DMULTISAMPLE_16_SAMPLES)
    return D3DERR_INVALIDCALL;
  DWORD qualityLevels = 0;
  if (FAILED(CheckAdapterMultiSample(desc.format, desc.multiSample, &qualityLevels))) return D3DERR_NOTAVAILABLE;
  // The quality must be below the adapter's count; a maskable type's value is its sample count, so
  // D3DMULTISAMPLE_4_SAMPLES gives 4, while the non-maskable type looks its count up by quality.
  if (desc.multiSampleQuality >= qualityLevels) return D3DERR_INVALIDCALL;
  *samples = desc.multiSample == D3DMULTISAMPLE_NONMASKABLE ? AdapterLimits().sampleCounts[desc.multiSampleQuality]
                                                            : static_cast<UINT>(desc.multiSample);
  return D3D_OK;
}

// Keeps a texture bound on the scratch unit while one upload, read-back or parameter change
// runs, and leaves the unit empty afterwards.
class ScratchBinding {
 public:
  // The switch of the active unit stays in force after the binding ends; only the texture is
  // unbound then.
  ScratchBinding(GLenum target, GLuint texture) : target_(target) {
    glActiveTexture(kScratchTextureUnit);
    glBindTexture(target, texture);
  }
  ~ScratchBinding() { glBindTexture(target_, 0); }
  ScratchBinding(const ScratchBinding&) = delete;
  ScratchBinding& operator=(const ScratchBinding&) = delete;

 private:
  GLenum target_;
};

// Packed rows: no padding between rows in what locks hand out and read-backs fill.
void PackedRows() {
  // With OpenGL's default of 4, a 5-pixel row of a 1-byte format would be taken as 8 bytes long;
  // with 1, rows follow each other byte for byte.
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
  HRESULT result = CheckShape(desc, *format, maxTextureSize);
  UINT samples = 0;
  if (SUCCEEDED(result)) result = CheckSamples(desc, &samples);
  if (FAILED(result)) return result;
  TextureDesc checked = desc;
  // A level count of 0 asks for the full chain, so 256 by 64 gives 9 levels; more levels than the
  // chain, or more than one level when multisampled, is an invalid call.
  const UINT chain = FullChainLevels(std::max({desc.width, desc.height, desc.depth}));
  if (checked.levels == 0) checked.levels = chain;
  if (checked.levels > chain || (samples && checked.levels != 1)) return D3DERR_INVALIDCALL;

  // Made before the size check so that SubresourceBytes can size each level from the checked
  // description.
  std::unique_ptr<TextureStorage> made(new TextureStorage(checked, format, samples));
  uint64_t bytes = 0;
  // Each sample multiplies the bytes: a level of 16 MiB with 8 samples counts as 128 MiB against
  // the 1 GiB bound.
  for (UINT i = 0; i < made->subresources(); ++i) bytes += made->SubresourceBytes(i) * std::max(samples, 1u);
  // On failure, made is destroyed, which deletes any OpenGL objects it got, and *storage is left
  // as it was.
  if (bytes > kMaxStorageBytes || !made->Allocate()) return D3DERR_OUTOFVIDEOMEMORY;
  *storage = std::move(made);
  return D3D_OK;
}

TextureStorage::TextureStorage(const TextureDesc& desc, const FormatInfo* format, UINT samples)
    : desc_(desc), format_(format), samples_(samples), subresources_(static_cast<size_t>(desc.levels) * faces()) {}

bool TextureStorage::Allocate() {
  const bool systemMemory = desc_.pool == D3DPOOL_SYSTEMMEM || desc_.pool == D3DPOOL_SCRATCH;
  // System-memory pools, and storage that KeepsSourceBytes, start with zeroed bytes for each
  // subresource.
  if (systemMemory || KeepsSourceBytes()) {
    for (UINT i = 0; i < subresources(); ++i) subresources_[i].memory.assign(SubresourceBytes(i), 0);
  }
  if (systemMemory) return true;
  // Errors left by earlier calls must not be taken for this allocation's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  if (samples_) {
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples_), format_->internalFormat,
                                     static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  } else {
    AllocateTextureLevels();
  }
  // What is drawn into a target is read back by a later lock of a lockable target.
  const bool drawnInto = (desc_.usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  // Other storage starts unwritten, so a first lock hands out zeros without reading from OpenGL.
  for (Subresource& subresource : subresources_) subresource.written = drawnInto;
  // Any error from the allocation, out-of-memory included, makes Create answer
  // D3DERR_OUTOFVIDEOMEMORY.
  return glGetError() == GL_NO_ERROR;
}

// Deleting the OpenGL objects needs the device's context to be current; the surface and texture
// destructors make it current before their storage is freed.
TextureStorage::~TextureStorage() {
  if (glTexture_) glDeleteTextures(1, &glTexture_);
  if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
}

// Each level halves the side but never goes below 1: width 5 is 2 at level 1 and 1 at level 2 and
// beyond.
UINT TextureStorage::LevelWidth(UINT level) const { return std::max(1u, desc_.width >> level); }
UINT TextureStorage::LevelHeight(UINT level) const { return std::max(1u, desc_.height >> level); }
UINT TextureStorage::LevelDepth(UINT level) const { return std::max(1u, desc_.depth >> level); }

GLenum TextureStorage::glTarget() const {
  switch (desc_.type) {
    case D3DRTYPE_CUBETEXTURE: return GL_TEXTURE_CUBE_MAP;
    case D3DRTYPE_VOLUMETEXTURE: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
  }
}

// OpenGL's six face targets are consecutive in the order of D3DCUBEMAP_FACES (+X, -X, +Y, -Y, +Z,
// -Z), so with 3 levels, subresource 7 is face 2, +Y.
GLenum TextureStorage::FaceTarget(UINT subresource) const {
  if (desc_.type != D3DRTYPE_CUBETEXTURE) return glTarget();
  return GL_TEXTURE_CUBE_MAP_POSITIVE_X + subresource / levels();
}

uint64_t TextureStorage::SubresourceBytes(UINT subresource) const {
  const UINT level = LevelOf(subresource);
  return LevelBytes(*format_, LevelWidth(level), LevelHeight(level)) * LevelDepth(level);
}

// Every level is allocated up front and the level range is closed (GL_TEXTURE_MAX_LEVEL):
// a texture whose missing levels OpenGL waits for would sample black.
void TextureStorage::AllocateTextureLevels() {
  glGenTextures(1, &glTexture_);
  const ScratchBinding binding(glTarget(), glTexture_);
  glTexParameteri(glTarget(), GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(glTarget(), GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels() - 1));
  glTexParameteriv(glTarget(), GL_TEXTURE_SWIZZLE_RGBA, format_->swizzle);
  PackedRows();
  // Compressed levels get explicit zero bytes of their exact size; other levels pass null, so
  // OpenGL only reserves them.
  std::vector<BYTE> zeros;
  for (UINT i = 0; i < subresources(); ++i) {
    const UINT level = LevelOf(i);
    const GLsizei width = static_cast<GLsizei>(LevelWidth(level));
    const GLsizei height = static_cast<GLsizei>(LevelHeight(level));
    if (format_->compressed) {
      zeros.assign(SubresourceBytes(i), 0);
      glCompressedTexImage2D(FaceTarget(i), static_cast<GLint>(level), format_->internalFormat, width, height, 0,
                             static_cast<GLsizei>(zeros.size()), zeros.data());
    } else if (desc_.type == D3DRTYPE_VOLUMETEXTURE) {
      glTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), static_cast<GLint>(format_->internalFormat), width,
                   height, static_cast<GLsizei>(LevelDepth(level)), 0, format_->uploadFormat, format_->uploadType,
                   nullptr);
    } else {
      glTexImage2D(FaceTarget(i), static_cast<GLint>(level), static_cast<GLint>(format_->internalFormat), width,
                   height, 0, format_->uploadFormat, format_->uploadType, nullptr);
    }
  }
}

void TextureStorage::FillSurfaceDesc(UINT subresource, D3DSURFACE_DESC* out) const {
  const UINT level = LevelOf(subresource);
  out->Format = desc_.format;
  out->Type = D3DRTYPE_SURFACE;
  out->Usage = desc_.usage;
  out->Pool = desc_.pool;
  out->MultiSampleType = desc_.multiSample;
  out->MultiSampleQuality = desc_.multiSampleQuality;
  out->Width = LevelWidth(level);
  out->Height = LevelHeight(level);
}

void TextureStorage::FillVolumeDesc(UINT level, D3DVOLUME_DESC* out) const {
  *out = D3DVOLUME_DESC{desc_.format,      D3DRTYPE_VOLUME,    desc_.usage,      desc_.pool,
                        LevelWidth(level), LevelHeight(level), LevelDepth(level)};
}

HRESULT TextureStorage::LockRect(UINT subresource, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || subresource >= subresources()) return D3DERR_INVALIDCALL;
  const UINT level = LevelOf(subresource);
  D3DBOX box{0, 0, LevelWidth(level), LevelHeight(level), 0, 1};
  if (rect) {
    // Negative edges are refused before they are converted to unsigned box edges.
    if (rect->left < 0 || rect->top < 0 || rect->right < 0 || rect->bottom < 0) return D3DERR_INVALIDCALL;
    box = D3DBOX{static_cast<UINT>(rect->left), static_cast<UINT>(rect->top), static_cast<UINT>(rect->right),
                 static_cast<UINT>(rect->bottom), 0, 1};
  }
  BYTE* bits = nullptr;
  const HRESULT result = Lock(subresource, box, flags, &bits);
  if (FAILED(result)) return result;
  // The pitch is that of a whole level row, so pBits plus Pitch reaches the same columns one row
  // of blocks down.
  locked->Pitch = static_cast<INT>(RowPitch(*format_, LevelWidth(level)));
  locked->pBits = bits;
  return D3D_OK;
}

HRESULT TextureStorage::LockBox(UINT subresource, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  if (!locked || subresource >= subresources()) return D3DERR_INVALIDCALL;
  const UINT level = LevelOf(subresource);
  const D3DBOX whole{0, 0, LevelWidth(level), LevelHeight(level), 0, LevelDepth(level)};
  BYTE* bits = nullptr;
  // Without a box the whole volume level is locked; SlicePitch is one full level slice.
  const HRESULT result = Lock(subresource, box ? *box : whole, flags, &bits);
  if (FAILED(result)) return result;
  locked->RowPitch = static_cast<INT>(RowPitch(*format_, LevelWidth(level)));
  locked->SlicePitch = static_cast<INT>(LevelBytes(*format_, LevelWidth(level), LevelHeight(level)));
  locked->pBits = bits;
  return D3D_OK;
}

HRESULT TextureStorage::Lock(UINT subresource, const D3DBOX& box, DWORD flags, BYTE** bits) {
  Subresource& sub = subresources_[subresource];
  // A second lock before the unlock is refused, and so is any lock of multisampled storage.
  if (sub.locked || samples_) return D3DERR_INVALIDCALL;
  // Default-pool GPU resources are not lockable unless dynamic or made lockable.
  if (desc_.pool == D3DPOOL_DEFAULT && !(desc_.usage & D3DUSAGE_DYNAMIC) && !desc_.lockable)
    return D3DERR_INVALIDCALL;
  const UINT level = LevelOf(subresource);
  // Empty or reversed boxes, and boxes past the level's edges, are refused.
  if (box.Left >= box.Right || box.Top >= box.Bottom || box.Front >= box.Back || box.Right > LevelWidth(level) ||
      box.Bottom > LevelHeight(level) || box.Back > LevelDepth(level))
    return D3DERR_INVALIDCALL;
  // A lock starts on a whole block.
  if (box.Left % format_->blockWidth || box.Top % format_->blockHeight) return D3DERR_INVALIDCALL;
  // GPU storage without a kept copy gets fresh zeroed bytes on each lock, read back from OpenGL
  // only when the level holds written content and the lock does not discard it.
  if (OnGpu() && !KeepsSourceBytes()) {
    sub.memory.assign(SubresourceBytes(subresource), 0);
    if (sub.written && !(flags & D3DLOCK_DISCARD)) ReadLevel(subresource, sub.memory.data());
  }
  const uint64_t rowPitch = RowPitch(*format_, LevelWidth(level));
  const uint64_t slicePitch = LevelBytes(*format_, LevelWidth(level), LevelHeight(level));
  // With a row pitch of 256 and 4-byte 1x1 blocks, Left 2 and Top 3 give 3 * 256 + 2 * 4 = 776;
  // with 4x4 blocks, a Top of 8 skips 2 rows of blocks.
  const uint64_t offset = box.Front * slicePitch + (box.Top / format_->blockHeight) * rowPitch +
                          static_cast<uint64_t>(box.Left / format_->blockWidth) * format_->blockBytes;
  sub.locked = true;
  sub.lockFlags = flags;
  *bits = sub.memory.data() + offset;
  return D3D_OK;
}

HRESULT TextureStorage::Unlock(UINT subresource) {
  if (subresource >= subresources() || !subresources_[subresource].locked) return D3DERR_INVALIDCALL;
  Subresource& sub = subresources_[subresource];
  sub.locked = false;
  // Storage off the GPU needs nothing more, because the locked bytes are its content.
  if (!OnGpu()) return D3D_OK;
  if (!(sub.lockFlags & D3DLOCK_READONLY)) Upload(subresource, sub.memory.data());
  if (!KeepsSourceBytes()) std::vector<BYTE>().swap(sub.memory);
  return D3D_OK;
}

// Uploads the whole subresource, whatever part was locked, so data must hold all of its bytes.
void TextureStorage::Upload(UINT subresource, const BYTE* data) {
  const UINT level = LevelOf(subresource);
  const GLsizei width = static_cast<GLsizei>(LevelWidth(level));
  const GLsizei height = static_cast<GLsizei>(LevelHeight(level));
  const GLsizei depth = static_cast<GLsizei>(LevelDepth(level));
  std::vector<BYTE> decoded;
  // Formats are decoded row by row into 4 bytes per pixel over height * depth rows, so 3 by 2
  // gives 24 bytes.
  if (format_->decode) {
    const UINT rowPitch = RowPitch(*format_, static_cast<UINT>(width));
    const size_t rows = static_cast<size_t>(height) * static_cast<size_t>(depth);
    decoded.resize(static_cast<size_t>(width) * 4 * rows);
    for (size_t row = 0; row < rows; ++row)
      format_->decode(data + row * rowPitch, decoded.data() + row * width * 4, static_cast<UINT>(width));
    data = decoded.data();
  }
  const ScratchBinding binding(glTarget(), glTexture_);
  PackedRows();
  if (format_->compressed) {
    glCompressedTexSubImage2D(FaceTarget(subresource), static_cast<GLint>(level), 0, 0, width, height,
                              format_->internalFormat, static_cast<GLsizei>(SubresourceBytes(subresource)), data);
  } else if (desc_.type == D3DRTYPE_VOLUMETEXTURE) {
    glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), 0, 0, 0, width, height, depth, format_->uploadFormat,
                    format_->uploadType, data);
  } else {
    glTexSubImage2D(FaceTarget(subresource), static_cast<GLint>(level), 0, 0, width, height, format_->uploadFormat,
                    format_->uploadType, data);
  }
  subresources_[subresource].written = true;
}

void TextureStorage::ReadLevel(UINT subresource, void* destination) {
  const Subresource& sub = subresources_[subresource];
  // Where a byte copy exists it is the content, and destination receives all of it.
  if (!OnGpu() || KeepsSourceBytes()) {
    std::memcpy(destination, sub.memory.data(), sub.memory.size());
    return;
  }
  // Multisampled storage has no texture to read, so destination is left as it was.
  if (samples_) return;
  const ScratchBinding binding(glTarget(), glTexture_);
  PackedRows();
  const GLint level = static_cast<GLint>(LevelOf(subresource));
  if (format_->compressed)
    glGetCompressedTexImage(FaceTarget(subresource), level, destination);
  else
    glGetTexImage(FaceTarget(subresource), level, format_->uploadFormat, format_->uploadType, destination);
}

// Replaces the whole subresource: the byte copy where one exists, and the OpenGL level when on the
// GPU; locks are not checked.
void TextureStorage::WriteLevel(UINT subresource, const BYTE* data) {
  Subresource& sub = subresources_[subresource];
  if (!OnGpu() || KeepsSourceBytes()) std::memcpy(sub.memory.data(), data, sub.memory.size());
  if (OnGpu()) Upload(subresource, data);
}

BYTE* TextureStorage::SystemMemory(UINT subresource) {
  if (OnGpu() || subresource >= subresources()) return nullptr;
  return subresources_[subresource].memory.data();
}

// A renderbuffer is attached whole, whatever the subresource; a texture attaches its face target
// and level to the framebuffer bound on framebufferTarget.
void TextureStorage::Attach(GLenum framebufferTarget, GLenum attachment, UINT subresource) const {
  if (renderbuffer_)
    glFramebufferRenderbuffer(framebufferTarget, attachment, GL_RENDERBUFFER, renderbuffer_);
  else
    glFramebufferTexture2D(framebufferTarget, attachment, FaceTarget(subresource), glTexture_,
                           static_cast<GLint>(LevelOf(subresource)));
}

void TextureStorage::SetBaseLevel(UINT level) {
  if (!glTexture_) return;
  const ScratchBinding binding(glTarget(), glTexture_);
  // The level is clamped to the last one, so with 4 levels a request for 9 becomes 3.
  glTexParameteri(glTarget(), GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(std::min(level, levels() - 1)));
}

}  // namespace D3D9
