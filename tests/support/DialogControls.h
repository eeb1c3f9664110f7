// A dialog's controls read back through the window calls, as a user would see them, for the tests
// of dialogs (the platform's and the start dialog).
//
//   const std::vector<HWND> controls = TESTS::ChildWindows(dialog);
//   EXPECT_EQ(TESTS::ClassOf(controls[0]), "Button");
//   EXPECT_EQ(TESTS::WindowText(controls[0]), "Press");
//   EXPECT_EQ(TESTS::ComboItems(GetDlgItem(dialog, 12)), (std::vector<std::string>{"one", "two"}));
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace TESTS {

// Every child window, those of the children included, in the order the window system gives them.
std::vector<HWND> ChildWindows(HWND window);
// The window's text (a control's caption or contents); empty for a window that does not exist.
std::string WindowText(HWND window);
// The name of the window's class ("Button", "ComboBox", "#32770" for a dialog...).
std::string ClassOf(HWND window);
// The item texts of a combo box, in order.
std::vector<std::string> ComboItems(HWND comboBox);

} // namespace TESTS
