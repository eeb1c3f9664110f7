#pragma once
// Inside the Win32 library only: GTK's start and its events.

#include <string>

namespace Win32 {

// Starts GTK at the first need (a dialog or a file chooser; never earlier): the process locale
// is left alone, the dialogs' style sheet is installed, and from then on PeekMessageA runs GTK's
// pending events. False, with the reason, when GTK cannot open the display.
bool EnsureGtk(std::string* error);
// Runs GTK's pending events without waiting (a bounded number, so that a source that keeps
// firing cannot hold the caller).
void RunPendingGtkEvents();

}  // namespace Win32
