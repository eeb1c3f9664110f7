// Copies between surfaces and textures: read-backs to system memory, uploads from it, and
// rectangle copies between GPU surfaces.

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/Texture.h"

namespace D3D9 {
namespace {

// Picks the attachment point from the format: colour formats use colour attachment 0, depth
// formats with stencil bits the combined depth-stencil point, and depth-only formats the depth
// point.
GLenum AttachmentFor(const TextureStorage& storage) {
  if (!storage.format().depth) return GL_COLOR_ATTACHMENT0;
  return storage.format().stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// Leaves only this level attached to the framebuffer bound at target.
void AttachAlone(GLenum target, const TextureStorage& storage, UINT subresource) {
  // The framebuffers are reused for every copy, so both attachment points are emptied first;
  // clearing the depth-stencil point drops any depth or stencil texture, and an attachment left
  // from an earlier copy could make the framebuffer incomplete or end up in the blit.
  glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  storage.Attach(target, AttachmentFor(storage), subresource);
}

// Rectangles are exclusive on the right and bottom, so a 640 x 480 surface gives {0, 0, 640, 480}.
RECT WholeSurface(const Surface& surface) {
  return RECT{0, 0, static_cast<LONG>(surface.Width()), static_cast<LONG>(surface.Height())};
}

// Rejects empty or inverted rectangles as well as ones past an edge: on a 640 x 480 surface {0, 0,
// 640, 480} passes, {10, 0, 10, 5} fails for zero width and {0, 0, 641, 1} fails for leaving the
// surface.
bool InsideSurface(const RECT& rect, const Surface& surface) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= static_cast<LONG>(surface.Width()) && rect.bottom <= static_cast<LONG>(surface.Height());
}

// Compares extents only, so where the two rectangles sit does not matter.
bool SameSize(const RECT& a, const RECT& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// A texture whose level sizes, from some level of the source on, are the destination's.
bool FirstMatchingLevel(const TextureStorage& source, const TextureStorage& destination, UINT* first) {
  // Example: a 256 x 256 source with 9 levels and a 64 x 64 destination with 7 levels match at
  // level 2, and 9 - 2 = 7 levels remain, so the copy fits; a destination with 8 levels would not.
  // The first level of the destination's size decides, and no size match gives false.
  for (UINT level = 0; level < source.levels(); ++level) {
    if (source.LevelWidth(level) == destination.desc().width && source.LevelHeight(level) == destination.desc().height &&
        source.LevelDepth(level) == destination.desc().depth) {
      *first = level;
      return source.levels() - level >= destination.levels();
    }
  }
  return false;
}

}  // namespace

// Runs one glBlitFramebuffer between two subresources through the device's read and copy
// framebuffers, then binds drawFramebuffer_ for both targets so later draws and reads go to the
// device's own framebuffer again.
void Device::BlitOnce(const TextureStorage& source, UINT sourceSubresource, const RECT& from,
                      const TextureStorage& destination, UINT destinationSubresource, const RECT& to, GLbitfield mask,
                      GLenum filter) {
  const bool color = (mask & GL_COLOR_BUFFER_BIT) != 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
  AttachAlone(GL_READ_FRAMEBUFFER, source, sourceSubresource);
  // Depth and stencil blits read and draw no colour buffer, hence GL_NONE when the mask lacks the
  // colour bit.
  glReadBuffer(color ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
  AttachAlone(GL_DRAW_FRAMEBUFFER, destination, destinationSubresource);
  glDrawBuffer(color ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  // Blits obey the scissor test; copies cover their rectangles whatever the device state says.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom, mask, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  // The scissor test was switched off for the blit, so the scissor is marked for ApplyViewport to
  // set again from the device state.
  dirty_ |= kDirtyScissor;
}

// OpenGL resolves samples only between rectangles of one size and (on 3.3) one format.
void Device::Blit(const TextureStorage& source, UINT sourceSubresource, const RECT& from,
                  const TextureStorage& destination, UINT destinationSubresource, const RECT& to, GLbitfield mask,
                  GLenum filter) {
  // Only a multisampled source can need a resolve step, and only when a single blit cannot do it:
  // rectangles of different sizes or differing internal formats. Single-sampled sources, and
  // same-size, same-format resolves, take one blit.
  const bool resolveFirst = source.samples() != 0 && (!SameSize(from, to) || source.format().internalFormat !=
                                                                                  destination.format().internalFormat);
  if (!resolveFirst) {
    BlitOnce(source, sourceSubresource, from, destination, destinationSubresource, to, mask, filter);
    return;
  }
  const UINT width = static_cast<UINT>(from.right - from.left);
  const UINT height = static_cast<UINT>(from.bottom - from.top);
  // The intermediate has the source rectangle's size and the source format but no samples, so the
  // first blit is a plain same-size resolve.
  const TextureDesc desc = SurfaceDesc(width, height, source.desc().format, source.desc().usage, D3DPOOL_DEFAULT, false);
  std::unique_ptr<TextureStorage> resolved;
  // If the intermediate cannot be created, the copy is dropped and no error reaches the caller.
  if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &resolved))) return;
  const RECT whole{0, 0, static_cast<LONG>(desc.width), static_cast<LONG>(desc.height)};
  // The resolve uses GL_NEAREST because its rectangles are equal; the caller's filter applies only
  // to the second, possibly stretching, blit.
  BlitOnce(source, sourceSubresource, from, *resolved, 0, whole, mask, GL_NEAREST);
  BlitOnce(*resolved, 0, whole, destination, destinationSubresource, to, mask, filter);
}

// Reads a whole single-sampled render target into a system-memory surface of equal size and byte
// layout.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  if (!pRenderTarget || !pDestSurface) return D3DERR_INVALIDCALL;
  Surface* source = AsSurface(pRenderTarget);
  Surface* destination = AsSurface(pDestSurface);
  if (source->device() != this || destination->device() != this)
    return Refuse("GetRenderTargetData: a surface of another device");
  if (!source->IsRenderTarget()) return Refuse("GetRenderTargetData: the source is not a render target");
  if (source->storage().samples())
    return Refuse("GetRenderTargetData: the source is multisampled; resolve it with StretchRect first");
  // A null result from SystemMemory means the destination subresource has no system-memory bytes
  // to read into.
  if (!destination->storage().SystemMemory(destination->subresource()))
    return Refuse("GetRenderTargetData: the destination is not in system memory");
  // SameLayout lets, for example, A8R8G8B8 be read into X8R8G8B8, since the bytes are laid out
  // alike.
  if (source->Width() != destination->Width() || source->Height() != destination->Height() ||
      !SameLayout(source->Format(), destination->Format()))
    return Refuse("GetRenderTargetData: the surfaces differ in size or format");
  // The device's GL context must be current before ReadLevel issues GL calls.
  MakeCurrent();
  source->storage().ReadLevel(source->subresource(),
                              destination->storage().SystemMemory(destination->subresource()));
  return D3D_OK;
}

// Not offered: every call is refused through NotAvailable, whatever the arguments.
HRESULT Device::UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) {
  return NotAvailable("UpdateSurface");
}

// Uploads a system-memory texture into a default-pool one of the same kind and format; the
// destination's levels continue from the source level of the destination's size.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) {
  BaseTexture* source = AsBaseTexture(pSourceTexture);
  BaseTexture* destination = AsBaseTexture(pDestinationTexture);
  if (!source || !destination) return D3DERR_INVALIDCALL;
  if (source->owner() != this || destination->owner() != this) return Refuse("UpdateTexture: a texture of another device");
  if (pSourceTexture->GetType() != pDestinationTexture->GetType())
    return Refuse("UpdateTexture: the textures are of different kinds");
  TextureStorage& from = source->storage();
  TextureStorage& to = destination->storage();
  if (from.desc().pool != D3DPOOL_SYSTEMMEM || to.desc().pool != D3DPOOL_DEFAULT)
    return Refuse("UpdateTexture: copies from the system-memory pool into the default pool only");
  UINT first = 0;
  if (from.desc().format != to.desc().format || !FirstMatchingLevel(from, to, &first))
    return Refuse("UpdateTexture: the textures differ in format or in their level sizes");
  MakeCurrent();
  // Subresources are numbered face by face, each face holding its levels in order. Example: for a
  // cube with 7 destination levels, 9 source levels and first = 2, destination face 1 level 0 is
  // subresource 7 and reads source subresource 1 * 9 + 2 = 11.
  for (UINT face = 0; face < to.faces(); ++face)
    for (UINT level = 0; level < to.levels(); ++level)
      to.WriteLevel(face * to.levels() + level, from.SystemMemory(face * from.levels() + first + level));
  return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                            const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) {
  if (!pSourceSurface || !pDestSurface) return D3DERR_INVALIDCALL;
  Surface* source = AsSurface(pSourceSurface);
  Surface* destination = AsSurface(pDestSurface);
  if (source->device() != this || destination->device() != this) return Refuse("StretchRect: a surface of another device");
  // Copying a surface onto itself is refused, even between disjoint rectangles.
  if (source == destination) return Refuse("StretchRect: source and destination are the same surface");
  const TextureStorage& from = source->storage();
  TextureStorage& to = destination->storage();
  if (!from.OnGpu() || !to.OnGpu()) return Refuse("StretchRect: copies between video-memory surfaces only");
  if (from.format().compressed || to.format().compressed) return Refuse("StretchRect: compressed surfaces");
  if (from.format().depth != to.format().depth) return Refuse("StretchRect: between colour and depth surfaces");
  if (to.samples()) return Refuse("StretchRect: into a multisampled surface");
  // Plain surfaces pass through their resource type; any other destination, such as a texture
  // level, must be a render target or a depth-stencil surface.
  if (!destination->IsRenderTarget() && !destination->IsDepthStencil() && to.desc().type != D3DRTYPE_SURFACE)
    return Refuse("StretchRect: into a texture that is not a render target");
  // A null rectangle stands for the whole surface.
  const RECT sourceRect = pSourceRect ? *pSourceRect : WholeSurface(*source);
  const RECT destinationRect = pDestRect ? *pDestRect : WholeSurface(*destination);
  if (!InsideSurface(sourceRect, *source) || !InsideSurface(destinationRect, *destination))
    return Refuse("StretchRect: a rectangle leaves its surface");
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (from.format().depth) {
    // Depth is copied whole, between surfaces of one size and format.
    if (pSourceRect || pDestRect || from.desc().format != to.desc().format ||
        !SameSize(sourceRect, destinationRect))
      return Refuse("StretchRect: depth-stencil surfaces are copied whole, between equal surfaces");
    // Stencil is copied along with depth only for formats that have stencil bits.
    mask = GL_DEPTH_BUFFER_BIT | (from.format().stencilBits ? GL_STENCIL_BUFFER_BIT : 0);
  }
  // Equal sizes need no filtering, so they take nearest sampling whatever filter was asked for;
  // depth copies are always nearest, since OpenGL allows no other filter for depth or stencil
  // blits.
  const bool point = Filter == D3DTEXF_NONE || Filter == D3DTEXF_POINT || SameSize(sourceRect, destinationRect);
  MakeCurrent();
  Blit(from, source->subresource(), sourceRect, to, destination->subresource(), destinationRect, mask,
       point || from.format().depth ? GL_NEAREST : GL_LINEAR);
  to.MarkWritten(destination->subresource());
  return D3D_OK;
}

// Not offered: every call is refused through NotAvailable.
HRESULT Device::ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) { return NotAvailable("ColorFill"); }

}  // namespace D3D9
