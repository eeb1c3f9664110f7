// Icon resources, read by gdk-pixbuf (which needs no display: GTK itself is not started here).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>
#include <memory>

#include "Platform/Win32/IconRecord.h"
#include "Platform/Win32/WinUser.h"

namespace Win32 {
namespace {

std::unique_ptr<HICON__> Decode(const void* data, DWORD size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, nullptr);
  // Closing is due whether the bytes were taken or not.
  const bool read = gdk_pixbuf_loader_close(loader, nullptr) && written;
  GdkPixbuf* picture = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::unique_ptr<HICON__> icon;
  if (picture && gdk_pixbuf_get_bits_per_sample(picture) == 8 && gdk_pixbuf_get_n_channels(picture) >= 3) {
    icon = std::make_unique<HICON__>();
    icon->width = gdk_pixbuf_get_width(picture);
    icon->height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* rows = gdk_pixbuf_read_pixels(picture);
    icon->pixels.reserve(size_t(icon->width) * size_t(icon->height));
    for (int y = 0; y < icon->height; ++y) {
      for (int x = 0; x < icon->width; ++x) {
        const guchar* pixel = rows + size_t(y) * size_t(stride) + size_t(x) * size_t(channels);
        const uint32_t opacity = alpha ? pixel[3] : 0xFF;
        icon->pixels.push_back(opacity << 24 | uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2]);
      }
    }
  }
  g_object_unref(loader);
  return icon;
}

}  // namespace
}  // namespace Win32

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // Shared icons: each resource is read once and kept for the life of the program.
  static std::map<HRSRC, std::unique_ptr<HICON__>> icons;
  HRSRC resource = FindResourceA(instance, name, RT_GROUP_ICON);
  if (!resource) return nullptr;
  auto found = icons.find(resource);
  if (found == icons.end()) {
    const void* data = LockResource(LoadResource(instance, resource));
    found = icons.emplace(resource, Win32::Decode(data, SizeofResource(instance, resource))).first;
  }
  return found->second.get();
}
