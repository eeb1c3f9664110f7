// MessageBoxA over SDL2.
//
// With a display the text is shown in an SDL message box; without one (or when boxes are
// suppressed, or the display refuses the box) it is written to standard error as "caption: text". Tests and batch runs suppress
// boxes with the environment variable ORVANTA_NO_MESSAGEBOX=1 or SetMessageBoxSuppressed(true),
// so that a report never waits for a click.
#pragma once

#include "Platform/Win32/Win32Types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONINFORMATION 0x00000040L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// A report the user must see wherever he looks: "caption: text" on standard error, then a box
// with boxText (text, or a shorter form of it) where a display can show one. Returns at once
// without a display; with one, when the box is closed.
void ReportError(const char* caption, const char* text, const char* boxText, UINT type);

void SetMessageBoxSuppressed(bool suppressed);
bool IsMessageBoxSuppressed();

// A hook that receives every message box instead of the screen (tests). Returns the previous one.
using MESSAGEBOX_HOOK = int (*)(HWND owner, const char* text, const char* caption, UINT type);
MESSAGEBOX_HOOK SetMessageBoxHook(MESSAGEBOX_HOOK hook);
