#pragma once
// The common open-file dialog over GtkFileChooserDialog. It is modal: GetOpenFileNameA returns
// when the user has chosen a file or given up, and runs GTK's events meanwhile (the owner and
// the other dialogs take no input until then).

#include "Platform/Win32/WinUser.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize;  // sizeof(OPENFILENAMEA)
  HWND hwndOwner;
  HINSTANCE hInstance;
  // Pairs of a name and its patterns ("Presentation Files (*.qsx)\0*.qsx\0All Files\0*.*\0\0");
  // patterns are separated by ';' and matched without regard to case; "*.*" matches every file.
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1 for the first pair; 0 counts as 1
  // In: an initial file name or an empty text. Out: the chosen path.
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;  // null: "Open"
  DWORD Flags;
  WORD nFileOffset;     // out: where the file name begins in lpstrFile
  WORD nFileExtension;  // out: where its extension begins (after the dot), 0 when it has none
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// CommDlgExtendedError.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

// TRUE when the user confirmed a file: lpstrFile holds its full path (with '/'), nFileOffset
// the start of its name. FALSE when the user cancelled (CommDlgExtendedError 0) or the dialog
// could not be shown or the path does not fit nMaxFile (an error code).
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();
