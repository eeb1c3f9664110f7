/*
 * Reads a dialog's controls back through the window calls: the children found by enumeration, each
 * window's text and class name, and a combo box's item texts, each copied into a std::string from
 * a fixed buffer.
 */
#include "support/DialogControls.h"

#include "Platform/Win32/WinUser.h"

namespace TESTS {

std::vector<HWND> ChildWindows(HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            // The vector travels through the LPARAM, and returning TRUE keeps the enumeration
            // going over every child.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string WindowText(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::vector<std::string> ComboItems(HWND comboBox)
{
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
    // A failed count (CB_ERR is negative) leaves the loop unrun, giving an empty list.
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(comboBox, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

} // namespace TESTS
