// Windows, window classes and the message loop in the Win32 shape, over SDL2; dialogs and their
// controls over GTK 3.
//
// A top-level window is an SDL window carrying an OpenGL context; SDL sizes its client area, so
// windows have no frame here (AdjustWindowRectEx leaves a rectangle as it is). Child windows and
// message-only windows (parent HWND_MESSAGE) have no SDL window: they receive sent and posted
// messages only. Everything runs on one GUI thread.
//
// The message queue holds posted messages; PeekMessageA returns those first, then turns every
// pending SDL event into window messages (close requests and SIGINT/SIGTERM: WM_CLOSE; moves,
// size changes, focus, pointer and keys: WM_MOVE, WM_SIZE, WM_SETFOCUS/WM_KILLFOCUS,
// WM_MOUSEMOVE and the button messages, WM_MOUSELEAVE after TrackMouseEvent, WM_KEYDOWN/WM_KEYUP
// with virtual-key codes, the WM_SYS* forms while Alt is held and for F10). TranslateMessage
// posts the WM_CHAR messages of Backspace, Tab, Return and Escape and one WM_CHAR per UTF-16 code
// unit of text typed.
//
// Dialogs are modeless and built from dialog resources: GtkBuilder definitions whose object ids
// are the control ids (the root object is "dialog": a GtkWindow for a popup dialog, a GtkFixed
// for a child dialog; controls are placed in a GtkFixed). A dialog and each of its controls is a
// window record like any other (a handle, a class, an id, a parent); GTK draws them. GTK starts
// with the first dialog; from then on PeekMessageA also runs GTK's pending events, never waiting.
// Controls tell their dialog what the user did (WM_COMMAND, WM_NOTIFY) at once, while GTK runs
// the event; changes made through messages (BM_SETCHECK, CB_SETCURSEL) notify nobody, as on
// Windows, while setting an edit's text sends EN_CHANGE.
#pragma once

#include "Platform/Win32/Resources.h"
#include "Platform/Win32/Win32Types.h"

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

#define CALLBACK

struct HDC__;
typedef HDC__* HDC;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HMENU__;
typedef HMENU__* HMENU;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// A dialog procedure answers TRUE for a message it handled; FALSE leaves the message to the
// dialog's default processing.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

struct WNDCLASSEXA {
  UINT cbSize;  // sizeof(WNDCLASSEXA)
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct TRACKMOUSEEVENT {
  DWORD cbSize;  // sizeof(TRACKMOUSEEVENT)
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

struct MONITORINFO {
  DWORD cbSize;  // sizeof(MONITORINFO) or sizeof(MONITORINFOEXA)
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
#define CCHDEVICENAME 32
struct MONITORINFOEXA : MONITORINFO {
  CHAR szDevice[CCHDEVICENAME];
};
#define MONITORINFOF_PRIMARY 0x00000001

// The header of a WM_NOTIFY message.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_NEXTDLGCTL 0x0028
#define WM_NOTIFY 0x004E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSELEAVE 0x02A3
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_SIZE kinds.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Mouse-message key states (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_APPWINDOW 0x00040000L

#define CW_USEDEFAULT ((int)0x80000000)
// The parent of a message-only window.
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// PeekMessageA removal.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Get/SetWindowLongPtrA slots.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_USERDATA GWLP_USERDATA

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

// TrackMouseEvent.
#define TME_LEAVE 0x00000002
#define HOVER_DEFAULT 0xFFFFFFFF

#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Virtual-key codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// WM_SETICON / WM_GETICON.
#define ICON_SMALL 0
#define ICON_BIG 1

// Dialog command ids.
#define IDOK 1
#define IDCANCEL 2

// Buttons: a click notifies BN_CLICKED (a check box changes its state first).
#define BN_CLICKED 0
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001

// Edits: every change of the text notifies EN_CHANGE, the user's and WM_SETTEXT's.
#define EN_CHANGE 0x0300

// Drop-down lists: the user's choice notifies CBN_SELCHANGE.
#define CB_ERR (-1)
#define CBN_SELCHANGE 1
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

// Window classes. The class name is compared without regard to case.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Fails while windows of the class exist.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);

// Sends WM_NCCREATE (FALSE refuses the window) and WM_CREATE (-1 refuses it) before it returns.
// Null when the class is unknown, the window system refuses or the procedure refuses; the
// reason is in Win32::LastWindowError().
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys the child windows, sends WM_NCDESTROY; messages still queued for the
// window are dropped.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
// Every descendant, depth first.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);

// WM_CLOSE destroys the window; Alt+F4 (WM_SYSKEYDOWN) posts WM_CLOSE; WM_NCCREATE answers TRUE;
// everything else 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts a message for the thread (returned by PeekMessageA, dispatched nowhere).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Never waits. A null window takes every message; minFilter = maxFilter = 0 takes every number.
BOOL PeekMessageA(LPMSG message, HWND window, UINT minFilter, UINT maxFilter, UINT removeMessage);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);

LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Returns the previous value.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// The title is narrow text in the system's code page (Platform/Win32/CodePage.h); for a control,
// its caption or contents.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
int GetClassNameA(HWND window, LPSTR buffer, int size);
BOOL ShowWindow(HWND window, int command);
// Returns TRUE when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The window and every parent up to its top-level window are shown.
BOOL IsWindowVisible(HWND window);
// A child's rectangle is in its parent's client coordinates.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetForegroundWindow(HWND window);
// The client area in client coordinates: left and top are 0.
BOOL GetClientRect(HWND window, LPRECT rect);
// The window on the screen; with no frame it is the client area.
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
// Leaves the rectangle as it is: SDL gives the client area the size asked for.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// TME_LEAVE: the next time the pointer leaves the window, WM_MOUSELEAVE is posted once.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// The screen: one monitor per SDL display, in SDL's order (the primary display first); the
// virtual screen is the union of the displays.
int GetSystemMetrics(int index);
BOOL EnumDisplayMonitors(HDC dc, LPRECT clip, MONITORENUMPROC proc, LPARAM data);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

// A modeless dialog from a dialog resource (RT_DIALOG). The dialog's window procedure hands
// every message to proc first and does the default processing when proc answers FALSE
// (WM_SETICON sets the window's icon, WM_CLOSE becomes WM_COMMAND IDCANCEL). WM_INITDIALOG
// (lParam: initParam) is sent once the controls exist; a dialog whose root window is visible in
// the resource is shown after it. A child dialog (the root is a GtkFixed) needs a parent: a
// dialog or a tab control. Null when the resource is missing or unreadable, the parent cannot
// hold a child dialog, or GTK cannot start (no display); the reason is in
// Win32::LastWindowError().
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
// The dialog's control of that id (its direct children only), or null.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most size - 1 bytes and a terminator; returns the length copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);

// An icon resource (RT_GROUP_ICON: an image file gdk-pixbuf reads, XPM or PNG). Icons are shared
// and live as long as the program; null when the resource is missing or unreadable.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

namespace Win32 {

// Why the last CreateWindowExA or CreateDialogParamA failed; empty after a success.
const char* LastWindowError();

// True when windows appear on a real display (X11 or Wayland); false on SDL's offscreen driver,
// which draws windows without showing them (video export without a display).
bool HasPhysicalDisplay();

// A source of events besides SDL (the start dialog's toolkit). PeekMessageA runs it first on
// every call; it must handle what is pending and return without waiting. Null removes it.
using FOREIGN_EVENT_PUMP = void (*)();
FOREIGN_EVENT_PUMP SetForeignEventPump(FOREIGN_EVENT_PUMP pump);

}  // namespace Win32
