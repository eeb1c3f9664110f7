/*
 * Builds the two GLContext back-ends: a headless one on an EGL surfaceless display, and one bound
 * to an SDL window. Each factory creates the native context, wraps it so that the destructor
 * releases it, and makes it current before returning, so the caller can draw at once. The EGL
 * display is created and initialised only once per process, under call_once, and every headless
 * context shares it; nothing here terminates it. Both wrappers detach the context from the calling
 * thread in their destructor, and only when it is current there, before deleting it.
 */
#include "Platform/Win32/GLContext.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <mutex>

#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

// One EGL display serves every headless context of the process; it stays initialised.
EGLDisplay SurfacelessDisplay(std::string* error) {
  // All three are static, so a failed first attempt is not retried; later calls report the same
  // failure text again.
  static std::once_flag once;
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  std::call_once(once, [] {
    // Asking with EGL_NO_DISPLAY reads the client extensions, which must hold the surfaceless
    // platform before a display of that platform can be requested.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      failure = "EGL: the surfaceless platform (EGL_MESA_platform_surfaceless) is missing";
      return;
    }
    EGLDisplay candidate = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
      failure = "EGL: cannot initialise the surfaceless display";
      return;
    }
    display = candidate;
  });
  // error is written only on failure; on success it is left untouched.
  if (display == EGL_NO_DISPLAY && error) *error = failure;
  return display;
}

class HeadlessContext final : public GLContext {
 public:
  HeadlessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~HeadlessContext() override {
    // The context is unbound first when it is current on this thread, so the thread is not left
    // pointing at a destroyed context.
    if (IsCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  bool MakeCurrent() override {
    // No draw or read surface is bound, so drawing goes only to framebuffer objects.
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }
  void SwapBuffers() override {}
  bool HasWindow() const override { return false; }
  void GetDrawableSize(int* width, int* height) const override {
    *width = 0;
    *height = 0;
  }
  void SetSwapInterval(int) override {}

 private:
  EGLDisplay display_;
  EGLContext context_;
};

class WindowContext final : public GLContext {
 public:
  WindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~WindowContext() override {
    // The same unbind-then-delete order as the headless context.
    if (IsCurrent()) SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  // SDL_GL_MakeCurrent returns 0 on success.
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  bool IsCurrent() const override { return SDL_GL_GetCurrentContext() == context_; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
  bool HasWindow() const override { return true; }
  void GetDrawableSize(int* width, int* height) const override {
    SDL_GL_GetDrawableSize(window_, width, height);
  }
  // SDL applies the interval to the context current on the calling thread, so this context should
  // be made current first.
  void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::CreateHeadless(std::string* error) {
  EGLDisplay display = SurfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // The binding is per thread and must come before eglCreateContext, so that the context is
  // desktop OpenGL rather than OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL: desktop OpenGL is not available";
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  // EGL_NO_CONFIG_KHR: no config is needed because no surface is ever bound to this context.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    if (error) *error = "EGL: cannot create an OpenGL 3.3 core context";
    return nullptr;
  }
  // It is wrapped before MakeCurrent, so the failure return below still destroys the context
  // through the destructor.
  auto result = std::make_unique<HeadlessContext>(display, context);
  if (!result->MakeCurrent()) {
    if (error) *error = "EGL: cannot make the context current";
    return nullptr;
  }
  return result;
}

std::unique_ptr<GLContext> GLContext::CreateForWindow(HWND window, std::string* error) {
  // Handles that the window registry does not know map to null.
  SDL_Window* sdl = SdlWindowOf(window);
  if (!sdl) {
    if (error) *error = "not a window";
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (!context) {
    if (error) *error = std::string("SDL OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  // As with the headless context, a failed MakeCurrent releases the context through the wrapper's
  // destructor.
  auto result = std::make_unique<WindowContext>(sdl, context);
  if (!result->MakeCurrent()) {
    if (error) *error = std::string("SDL OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  return result;
}

}  // namespace Win32
