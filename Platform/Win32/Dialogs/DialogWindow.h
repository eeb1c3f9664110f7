#pragma once
// Inside the Win32 library only: the GTK side of a dialog.

#include "Platform/Win32/Dialogs/ToolkitWindow.h"

typedef struct _cairo cairo_t;
typedef struct _GdkEventAny GdkEventAny;

namespace Win32 {

// A dialog: a popup dialog is a GtkWindow, a child dialog the GtkFixed of its resource placed
// in its parent's child area. The controls lie in a GtkFixed (the child area).
class DIALOG_WINDOW : public TOOLKIT_WINDOW {
 public:
  DIALOG_WINDOW(HWND window, GtkWidget* root, GtkWidget* area, DLGPROC proc);

  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void Show(bool visible) override;
  void Move(const RECT& rect) override;
  void Raise() override;
  bool ClientSize(int* width, int* height) const override;
  GtkWidget* ChildArea() const override { return area_; }
  // The default processing of a message the dialog procedure left alone.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  DLGPROC Procedure() const { return proc_; }
  bool IsPopup() const;
  // The picture being drawn while WM_PAINT runs (its origin at the dialog's client area); null
  // at any other time.
  cairo_t* PaintTarget() const { return paint_; }
  // The window system asks the popup to close (its close box): WM_CLOSE.
  bool PressCloseBox();

 private:
  LRESULT SetIcon(WPARAM kind, LPARAM icon);
  static int OnDraw(GtkWidget*, cairo_t* picture, DIALOG_WINDOW* self);
  static int OnDelete(GtkWidget*, GdkEventAny*, DIALOG_WINDOW* self);

  GtkWidget* area_;
  DLGPROC proc_;
  cairo_t* paint_ = nullptr;
  HICON icons_[2] = {nullptr, nullptr};
};

// The live dialog's GTK side, or null for any other window.
DIALOG_WINDOW* DialogWindowOf(HWND window);

// The window procedure of every dialog: the dialog procedure first, the default processing for
// what it leaves.
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Win32
