// MT_CORE::BASE_SECTION: the receiver of a window's life and input. Every operation does nothing
// here; MT_CORE::WIN_SECTION calls them from its window's messages.
#pragma once

#include <cstdint>

namespace MT_CORE {

class BASE_SECTION {
public:
    virtual ~BASE_SECTION() = default;
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    virtual void Frame() {}
    // Pointer positions from -1 (left, bottom) to 1 (right, top) of the client area.
    virtual void OnMouseLeftDown(float, float) {}
    virtual void OnMouseLeftUp(float, float) {}
    virtual void OnMouseMove(float, float) {}
    virtual void OnMouseRightDown(float, float) {}
    virtual void OnMouseRightUp(float, float) {}
    virtual void OnMouseMiddleDown(float, float) {}
    virtual void OnMouseMiddleUp(float, float) {}
    virtual void OnMouseLeave() {}
    // Virtual-key codes.
    virtual void OnKeyDown(uint32_t) {}
    virtual void OnKeyUp(uint32_t) {}
    // Character codes of the window's character messages (UTF-16 code units).
    virtual void OnChar(uint32_t) {}
    virtual void OnFocus(bool) {}
    virtual void Close() {}
    virtual void OnMinimize() {}
    virtual void OnRestore() {}
};

} // namespace MT_CORE
