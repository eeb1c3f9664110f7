// The GTK side of window records.

#include "Platform/Win32/Dialogs/ToolkitWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "Platform/Win32/CodePage.h"

namespace Win32 {

// Text handed to a widget is first converted from the system's code page to UTF-8, since GTK takes
// only UTF-8.
std::string ToToolkitText(const std::string& ansi) { return AnsiToUtf8(ansi); }

// GTK's text is UTF-8, which the system's code page reads as it is.
std::string FromToolkitText(const char* utf8) { return utf8 ? utf8 : ""; }

namespace {

// Answers WM_GETTEXT: copies at most size-1 bytes, always ends the buffer with a zero and returns
// the count without it; for "Hello" and size 4 the buffer gets "Hel" and the result is 3, while a
// null buffer or a size of 0 writes nothing and returns 0.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), length);
  reinterpret_cast<char*>(buffer)[length] = 0;
  return static_cast<LRESULT>(length);
}

}  // namespace

// The record takes its own reference so the widget stays alive for as long as the record does,
// even after GTK drops its parent's reference.
TOOLKIT_WINDOW::TOOLKIT_WINDOW(HWND window, GtkWidget* widget) : window_(window), widget_(widget) {
  g_object_ref(widget_);
}

TOOLKIT_WINDOW::~TOOLKIT_WINDOW() {
  // Handlers get this record as their data, so they are cut before the widget is destroyed; the
  // check skips ids that are no longer connected so disconnecting them raises no warning.
  for (const auto& connection : connections_)
    if (g_signal_handler_is_connected(connection.first, connection.second))
      g_signal_handler_disconnect(connection.first, connection.second);
  // Destroying takes the widget out of its parent; the unref then gives back the reference taken
  // in the constructor.
  gtk_widget_destroy(widget_);
  g_object_unref(widget_);
}

void TOOLKIT_WINDOW::Connect(void* instance, const char* signal, void (*handler)(), bool after) {
  const gulong id =
      g_signal_connect_data(instance, signal, handler, this, nullptr, after ? G_CONNECT_AFTER : GConnectFlags(0));
  connections_.emplace_back(instance, id);
}

void TOOLKIT_WINDOW::Show(bool visible) { gtk_widget_set_visible(widget_, visible); }

void TOOLKIT_WINDOW::Enable(bool enabled) { gtk_widget_set_sensitive(widget_, enabled); }

bool TOOLKIT_WINDOW::IsEnabled() const { return gtk_widget_get_sensitive(widget_); }

// Only a GtkFixed parent takes a position, in pixels: a rect of {10, 20, 110, 45} places the
// widget at (10, 20) and asks for 100 x 25; under any other parent only the size request changes.
void TOOLKIT_WINDOW::Move(const RECT& rect) {
  GtkWidget* parent = gtk_widget_get_parent(widget_);
  if (GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), widget_, rect.left, rect.top);
  gtk_widget_set_size_request(widget_, rect.right - rect.left, rect.bottom - rect.top);
}

// An unmapped widget has no allocation yet, so false is returned and the outputs are left
// untouched.
bool TOOLKIT_WINDOW::ClientSize(int* width, int* height) const {
  if (!gtk_widget_get_mapped(widget_)) return false;
  *width = gtk_widget_get_allocated_width(widget_);
  *height = gtk_widget_get_allocated_height(widget_);
  return true;
}

// Both text queries answer from GetText, which is empty unless a subclass overrides it.
LRESULT TOOLKIT_WINDOW::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      return SetWindowTextA(window_, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return CopyText(GetText(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(GetText().size());
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

void TOOLKIT_WINDOW::NotifyCommand(WORD code) {
  // The handler may destroy this control: nothing of it is touched after the send.
  const HWND window = window_;
  SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

// Unlike gtk_widget_get_sensitive in IsEnabled, these two calls also look at every parent, so a
// control on a hidden or disabled page takes no click.
bool TOOLKIT_WINDOW::TakesInput() const { return gtk_widget_is_sensitive(widget_) && gtk_widget_is_visible(widget_); }

// Null both for a window that has no foreign record and for a record of another kind.
TOOLKIT_WINDOW* ToolkitWindowOf(HWND window) { return dynamic_cast<TOOLKIT_WINDOW*>(ForeignOf(window)); }

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TOOLKIT_WINDOW* control = ToolkitWindowOf(window);
  return control ? control->OnMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace Win32
