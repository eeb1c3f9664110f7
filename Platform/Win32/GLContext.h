#pragma once
// OpenGL 3.3 core contexts for the Direct3D 9 stand-in, with two back-ends:
// - a window: SDL2 context on the window's default framebuffer, shown by SwapBuffers;
// - headless: EGL on Mesa's surfaceless platform, no display needed; everything is drawn
//   into framebuffer objects (tests, CI, video export without a display).
// GL entry points are loaded through libepoxy by whoever draws with the context.

#include <memory>
#include <string>

#include "Platform/Win32/Win32Types.h"

namespace Win32 {

class GLContext {
 public:
  virtual ~GLContext() = default;
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Makes the context current on the calling thread.
  virtual bool MakeCurrent() = 0;
  // True when this context is the calling thread's current one.
  virtual bool IsCurrent() const = 0;
  // Shows the default framebuffer of the window; a headless context has nothing to show.
  virtual void SwapBuffers() = 0;
  virtual bool HasWindow() const = 0;
  // Pixel size of the default framebuffer; 0 x 0 for a headless context.
  virtual void GetDrawableSize(int* width, int* height) const = 0;
  // 0 presents immediately, 1 waits for vertical sync.
  virtual void SetSwapInterval(int interval) = 0;

  // Null on failure, with the reason in error. The new context is current.
  static std::unique_ptr<GLContext> CreateHeadless(std::string* error);
  static std::unique_ptr<GLContext> CreateForWindow(HWND window, std::string* error);

 protected:
  GLContext() = default;
};

}  // namespace Win32
