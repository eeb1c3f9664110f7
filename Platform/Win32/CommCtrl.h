#pragma once
// The tab control (class "SysTabControl32") of dialog resources, over a GtkNotebook that draws the
// tabs. Windows made as children of a tab control (child dialogs: the pages) lie over it at the
// place MoveWindow gives them, shown and hidden by their owner as on Windows. The user's choice of
// a tab notifies the tab control's parent with WM_NOTIFY (TCN_SELCHANGE) once the tab is current.

#include "Platform/Win32/WinUser.h"

#define WC_TABCONTROLA "SysTabControl32"

#define TCIF_TEXT 0x0001

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
// wParam: the index; lParam: TCITEMA*. Returns the new tab's index, -1 on failure.
#define TCM_INSERTITEMA (TCM_FIRST + 7)
// wParam: the index; lParam: RECT* that receives the tab's rectangle in the control's client area.
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)

#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
