#pragma once
// Inside the Win32 library only: the GTK side of dialogs and controls. GTK's types are only
// named here; the .cpp files include GTK.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Win32/WindowRegistry.h"

typedef struct _GtkWidget GtkWidget;

namespace Win32 {

// A window record's widget. It holds a reference to the widget and destroys it with the record.
class TOOLKIT_WINDOW : public FOREIGN_WINDOW {
 public:
  TOOLKIT_WINDOW(HWND window, GtkWidget* widget);
  ~TOOLKIT_WINDOW() override;
  TOOLKIT_WINDOW(const TOOLKIT_WINDOW&) = delete;
  TOOLKIT_WINDOW& operator=(const TOOLKIT_WINDOW&) = delete;

  void SetText(const std::string&) override {}
  std::string GetText() const override { return ""; }
  void Show(bool visible) override;
  void Enable(bool enabled) override;
  bool IsEnabled() const override;
  void Move(const RECT& rect) override;
  bool ClientSize(int* width, int* height) const override;

  // The messages of the window's class; the others get DefWindowProcA's answer.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Where windows made as this one's children are placed (a GtkFixed); null when it takes none.
  virtual GtkWidget* ChildArea() const { return nullptr; }

  // What a user does to the widget (the test hooks); false when this kind of control cannot.
  virtual bool UserClick() { return false; }
  virtual bool UserSelect(int) { return false; }
  virtual bool UserType(const std::string&) { return false; }

  HWND Window() const { return window_; }
  // The widget placed in the parent's child area (or the top-level window).
  GtkWidget* Widget() const { return widget_; }

 protected:
  // WM_COMMAND with the control's id and the code, sent to the parent at once.
  void NotifyCommand(WORD code);
  // Whether a click reaches the widget: it and its parents take input.
  bool TakesInput() const;
  // Connects a signal of the widget, or of another object of this control, to a handler whose
  // last argument is this object; the connection ends with the object.
  void Connect(void* instance, const char* signal, void (*handler)(), bool after = false);

  HWND window_;
  GtkWidget* widget_;
  // Above 0 while a message changes the widget: its signals then tell the dialog nothing.
  int quiet_ = 0;

 private:
  std::vector<std::pair<void*, unsigned long>> connections_;
};

// The live window's GTK side, or null.
TOOLKIT_WINDOW* ToolkitWindowOf(HWND window);

// The window procedure of every control: the control's class answers.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The control of a widget read from a dialog resource, and the window class it stands for
// ("Button", "Edit", "ComboBox", "Static", "SysTabControl32"); null for a widget of a kind the
// dialogs do not use. A tab control's notebook is put inside an overlay that holds the tab's
// child windows, in the notebook's place.
std::unique_ptr<TOOLKIT_WINDOW> MakeControl(HWND window, GtkWidget* widget, std::string* className);

// Text between the system's code page and GTK's UTF-8 (a null text is empty).
std::string ToToolkitText(const std::string& ansi);
std::string FromToolkitText(const char* utf8);

}  // namespace Win32
