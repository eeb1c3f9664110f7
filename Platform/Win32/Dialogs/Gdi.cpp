// Bitmaps, memory device contexts and painting over cairo.

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/Win32/Dialogs/DialogWindow.h"
#include "Platform/Win32/WinGdi.h"

// selections counts the device contexts holding the bitmap, and DeleteObject refuses it while any
// do.
struct HBITMAP__ {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xXXRRGGBB words, row 0 at the top
  int selections = 0;            // device contexts it is selected into
};

// A window's device context draws into the picture GTK is drawing (null: nowhere); a memory one
// holds a selected bitmap.
struct HDC__ {
  // The picture is GTK's and is only lent while WM_PAINT runs; a device context never destroys it.
  cairo_t* picture = nullptr;
  bool memory = false;
  HBITMAP selected = nullptr;
};

namespace Win32 {
namespace {

// Caps each side so a bitmap holds at most 16384 x 16384 words, 1 GiB.
constexpr int kMaxBitmapSide = 16384;

// Handles are checked against these sets before use, so a handle never made here, or already
// deleted, is refused.
std::set<HBITMAP>& Bitmaps() {
  static std::set<HBITMAP> bitmaps;
  return bitmaps;
}

std::set<HDC>& DeviceContexts() {
  static std::set<HDC> contexts;
  return contexts;
}

bool IsBitmap(HGDIOBJ object) { return Bitmaps().count(static_cast<HBITMAP>(object)) != 0; }
bool IsDeviceContext(HDC dc) { return dc && DeviceContexts().count(dc) != 0; }

HDC NewDeviceContext(cairo_t* picture, bool memory) {
  HDC dc = new HDC__{picture, memory, nullptr};
  DeviceContexts().insert(dc);
  return dc;
}

// The part of a width x height block at (x, y) that lies inside both bitmaps' rectangles, moved
// by the same amount in each.
struct BLOCK {
  int x, y, sourceX, sourceY, width, height;
};

// A negative source offset shifts the target by the same amount. For example, sourceX=-3, x=10,
// width=20 gives sourceX=0, x=13, width=17. Width and height are then cut to what is left of the
// source. The target is clipped later: per pixel in CopyToBitmap, and by cairo's clip in
// CopyToPicture.
bool ClipToSource(BLOCK* block, const HBITMAP__& source) {
  if (block->sourceX < 0) {
    block->x -= block->sourceX;
    block->width += block->sourceX;
    block->sourceX = 0;
  }
  if (block->sourceY < 0) {
    block->y -= block->sourceY;
    block->height += block->sourceY;
    block->sourceY = 0;
  }
  block->width = std::min(block->width, source.width - block->sourceX);
  block->height = std::min(block->height, source.height - block->sourceY);
  return block->width > 0 && block->height > 0;
}

// The bitmap's own words back a cairo RGB24 surface, whose top byte is unused. The origin is set
// so source point (sourceX, sourceY) lands on (x, y). The SOURCE operator replaces the target
// pixels instead of blending with them.
void CopyToPicture(cairo_t* picture, const BLOCK& block, HBITMAP__& source) {
  const int stride = source.width * 4;
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(source.pixels.data()),
                                                               CAIRO_FORMAT_RGB24, source.width, source.height, stride);
  cairo_save(picture);
  cairo_rectangle(picture, block.x, block.y, block.width, block.height);
  cairo_clip(picture);
  cairo_set_source_surface(picture, image, block.x - block.sourceX, block.y - block.sourceY);
  cairo_set_operator(picture, CAIRO_OPERATOR_SOURCE);
  cairo_paint(picture);
  cairo_restore(picture);
  cairo_surface_destroy(image);
}

// The source is already clipped; target pixels outside the bitmap are skipped one by one.
void CopyToBitmap(HBITMAP__& target, BLOCK block, const HBITMAP__& source) {
  for (int row = 0; row < block.height; ++row) {
    const int y = block.y + row;
    if (y < 0 || y >= target.height) continue;
    for (int column = 0; column < block.width; ++column) {
      const int x = block.x + column;
      if (x < 0 || x >= target.width) continue;
      target.pixels[size_t(y) * size_t(target.width) + size_t(x)] =
          source.pixels[size_t(block.sourceY + row) * size_t(source.width) + size_t(block.sourceX + column)];
    }
  }
}

}  // namespace
}  // namespace Win32

// Only single-plane 32-bit bitmaps are made. When bits is given it must hold width * height words,
// since that many are copied.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 1 || height < 1 || width > Win32::kMaxBitmapSide || height > Win32::kMaxBitmapSide || planes != 1 ||
      bitCount != 32)
    return nullptr;
  auto* bitmap = new HBITMAP__;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.assign(size_t(width) * size_t(height), 0);
  if (bits) std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size() * sizeof(uint32_t));
  Win32::Bitmaps().insert(bitmap);
  return bitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!Win32::IsBitmap(object)) return FALSE;
  auto* bitmap = static_cast<HBITMAP>(object);
  // A bitmap still selected into a device context cannot be deleted until it is replaced there or
  // that context is deleted.
  if (bitmap->selections > 0) return FALSE;
  Win32::Bitmaps().erase(bitmap);
  delete bitmap;
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  if (!Win32::IsBitmap(object)) return 0;
  // A null buffer asks for the size needed; a buffer too small gets 0.
  if (!buffer) return sizeof(BITMAP);
  if (size < int(sizeof(BITMAP))) return 0;
  const auto* bitmap = static_cast<HBITMAP>(object);
  // Rows are width * 4 bytes with no padding, and there is no pointer to the bits.
  BITMAP description{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32, nullptr};
  std::memcpy(buffer, &description, sizeof(BITMAP));
  return sizeof(BITMAP);
}

// The argument is not used: every such context is a memory context with no bitmap yet.
HDC CreateCompatibleDC(HDC) { return Win32::NewDeviceContext(nullptr, true); }

BOOL DeleteDC(HDC dc) {
  if (!Win32::IsDeviceContext(dc)) return FALSE;
  // Releases the selection, so the bitmap can be deleted afterwards.
  if (dc->selected) --dc->selected->selections;
  Win32::DeviceContexts().erase(dc);
  delete dc;
  return TRUE;
}

// Only bitmaps go into memory contexts. The answer is the bitmap replaced, null the first time.
// Selecting the same bitmap again leaves its count unchanged.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!Win32::IsDeviceContext(dc) || !dc->memory || !Win32::IsBitmap(object)) return nullptr;
  HBITMAP previous = dc->selected;
  if (previous) --previous->selections;
  dc->selected = static_cast<HBITMAP>(object);
  ++dc->selected->selections;
  return previous;
}

// Only SRCCOPY is done, and the source must hold a bitmap. A block clipped to nothing still counts
// as success. So does a memory target with no bitmap, or a window context outside WM_PAINT: both
// draw nothing but return TRUE.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  if (rop != SRCCOPY || !Win32::IsDeviceContext(target) || !Win32::IsDeviceContext(source) || !source->selected)
    return FALSE;
  Win32::BLOCK block{x, y, sourceX, sourceY, width, height};
  if (!Win32::ClipToSource(&block, *source->selected)) return TRUE;
  if (target->memory) {
    if (target->selected) Win32::CopyToBitmap(*target->selected, block, *source->selected);
  } else if (target->picture) {
    Win32::CopyToPicture(target->picture, block, *source->selected);
  }
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (!IsWindow(window) || !paint) return nullptr;
  const Win32::DIALOG_WINDOW* dialog = Win32::DialogWindowOf(window);
  *paint = PAINTSTRUCT{};
  // The context draws only while the dialog's OnDraw is running WM_PAINT; otherwise its picture is
  // null. rcPaint is always the whole client area.
  paint->hdc = Win32::NewDeviceContext(dialog ? dialog->PaintTarget() : nullptr, false);
  GetClientRect(window, &paint->rcPaint);
  return paint->hdc;
}

// The context BeginPaint made is freed here.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) { return paint && DeleteDC(paint->hdc); }

// The rectangle and erase flag are not used: GTK redraws the whole widget later, which for a
// dialog brings WM_PAINT through OnDraw. A window with no GTK side only reports whether it exists.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  Win32::TOOLKIT_WINDOW* shown = Win32::ToolkitWindowOf(window);
  if (!shown) return IsWindow(window);
  gtk_widget_queue_draw(shown->Widget());
  return TRUE;
}
