// A window section that writes down every operation its window's messages reach, in order, for
// the tests of the window framework and of the message loop. Its window is either message-only
// (no display needed: messages are sent or posted to it) or a real top-level window.
//
//   TESTS::RECORDING_SECTION section;
//   section.Open(800, 600);                                  // message-only, client 800 x 600
//   SendMessageA(section.hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
//   EXPECT_EQ(section.Calls[0], (TESTS::SECTION_CALL{"LeftDown", 0.0f, 0.0f}));
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GameLIB/Window/WinSection.h"

namespace TESTS {

struct SECTION_CALL {
    std::string name; // "Initialize", "LeftDown", "KeyDown", "Char", "Notify", ...
    float x = 0.0f;   // pointer operations
    float y = 0.0f;
    uint32_t code = 0; // key, character and focus operations

    bool operator==(const SECTION_CALL& other) const
    {
        return name == other.name && x == other.x && y == other.y && code == other.code;
    }
};
std::ostream& operator<<(std::ostream& out, const SECTION_CALL& call);

class RECORDING_SECTION : public MT_CORE::WIN_SECTION {
public:
    // Opens the section's window with the framework's class (the wake-up singletons must be up):
    // message-only by default, a child of `parent` with WS_CHILD, a shown top-level window with
    // a null parent (placed at x, y). False when no window was made.
    bool Open(int width, int height, HWND parent = HWND_MESSAGE, DWORD style = 0, int x = 0, int y = 0);
    // The calls with this name only.
    std::vector<SECTION_CALL> CallsNamed(const std::string& name) const;
    // Whether the section's WndProc has received the message.
    bool Received(UINT message) const;

    void Initialize() override { Record("Initialize"); }
    void Deinitialize() override { Record("Deinitialize"); }
    void OnMouseLeftDown(float x, float y) override { Record("LeftDown", x, y); }
    void OnMouseLeftUp(float x, float y) override { Record("LeftUp", x, y); }
    void OnMouseMove(float x, float y) override { Record("Move", x, y); }
    void OnMouseRightDown(float x, float y) override { Record("RightDown", x, y); }
    void OnMouseRightUp(float x, float y) override { Record("RightUp", x, y); }
    void OnMouseMiddleDown(float x, float y) override { Record("MiddleDown", x, y); }
    void OnMouseMiddleUp(float x, float y) override { Record("MiddleUp", x, y); }
    void OnMouseLeave() override { Record("Leave"); }
    void OnKeyDown(uint32_t key) override { Record("KeyDown", 0, 0, key); }
    void OnKeyUp(uint32_t key) override { Record("KeyUp", 0, 0, key); }
    void OnChar(uint32_t code) override { Record("Char", 0, 0, code); }
    void OnFocus(bool gained) override { Record("Focus", 0, 0, gained); }
    void OnMinimize() override { Record("Minimize"); }
    void OnRestore() override { Record("Restore"); }
    void OnNotify(LPARAM sender) override { Record("Notify", 0, 0, sender == LPARAM(Notifier) ? 1 : 0); }
    void OnChildAttached() override { Record("ChildAttached"); }
    bool HookMessage(HWND, UINT message, WPARAM, LPARAM) override { return Hook && Hook(message); }
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<SECTION_CALL> Calls;
    // Every message the section's WndProc received, in order.
    std::vector<UINT> Messages;
    // The answer to messages of the windows this one hooks; none: nothing is consumed.
    std::function<bool(UINT message)> Hook;
    // Runs for every message before the framework handles it.
    std::function<void(UINT message)> OnMessage;
    // Notify calls record 1 when the sender is this window.
    HWND Notifier = nullptr;

private:
    void Record(const char* name, float x = 0.0f, float y = 0.0f, uint32_t code = 0)
    {
        Calls.push_back(SECTION_CALL{name, x, y, code});
    }
};

// Lets the window system's own first events of new windows (shown, exposed, sized) pass, by
// dispatching for a moment.
void SettleWindows();

} // namespace TESTS
