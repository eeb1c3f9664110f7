/*
 * Test hooks that act on dialogs and controls as a user would, and read back what GTK lays out and
 * draws. Each hook looks up the GTK side of a handle and answers false when there is none. Click,
 * Select and Type pass to the control's own User methods. Capture and placement need a mapped
 * widget inside a toplevel window, so a test usually runs RunToolkitEvents first to let GTK map,
 * lay out and draw.
 */
#include "Platform/Win32/DialogTestHooks.h"

#include <gtk/gtk.h>

#include "Platform/Win32/Dialogs/DialogWindow.h"
#include "Platform/Win32/Dialogs/GtkToolkit.h"

namespace Win32 {
namespace Test {

bool Click(HWND control) {
  TOOLKIT_WINDOW* window = ToolkitWindowOf(control);
  return window && window->UserClick();
}

bool Select(HWND control, int index) {
  TOOLKIT_WINDOW* window = ToolkitWindowOf(control);
  return window && window->UserSelect(index);
}

bool Type(HWND edit, const std::string& text) {
  TOOLKIT_WINDOW* window = ToolkitWindowOf(edit);
  return window && window->UserType(text);
}

bool PressCloseBox(HWND dialog) {
  DIALOG_WINDOW* window = DialogWindowOf(dialog);
  return window && window->PressCloseBox();
}

bool HasCloseBox(HWND dialog) {
  DIALOG_WINDOW* window = DialogWindowOf(dialog);
  // A close box needs a popup that is both decorated and deletable; a child dialog never has one.
  return window && window->IsPopup() && gtk_window_get_decorated(GTK_WINDOW(window->Widget())) &&
         gtk_window_get_deletable(GTK_WINDOW(window->Widget()));
}

bool IsDefaultButton(HWND control) {
  TOOLKIT_WINDOW* window = ToolkitWindowOf(control);
  if (!window || !GTK_IS_BUTTON(window->Widget())) return false;
  // The window's own default, not the button that holds the default while it has the focus.
  GtkWidget* toplevel = gtk_widget_get_toplevel(window->Widget());
  return GTK_IS_WINDOW(toplevel) && gtk_window_get_default_widget(GTK_WINDOW(toplevel)) == window->Widget();
}

// The whole toplevel is drawn into a surface the size of the widget, shifted by the widget's
// offset, so only the widget's rectangle lands in it. For example, a 200 x 100 widget at (12, 30)
// gets a 200 x 100 surface, and the toplevel is drawn at (-12, -30). Words are copied in cairo's
// ARGB32 layout, row by row, because the stride can exceed width * 4.
bool CaptureWindow(HWND window, std::vector<uint32_t>* pixels, int* width, int* height) {
  TOOLKIT_WINDOW* shown = ToolkitWindowOf(window);
  if (!shown || !pixels || !width || !height) return false;
  // A dialog's picture is its client area: the fixed layout of its controls.
  GtkWidget* widget = shown->ChildArea() && DialogWindowOf(window) ? shown->ChildArea() : shown->Widget();
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_get_mapped(widget) || !gtk_widget_is_toplevel(toplevel)) return false;
  int left = 0, top = 0;
  if (!gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &left, &top)) return false;
  *width = gtk_widget_get_allocated_width(widget);
  *height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, *width, *height);
  cairo_t* picture = cairo_create(surface);
  cairo_translate(picture, -left, -top);
  gtk_widget_draw(toplevel, picture);
  cairo_destroy(picture);
  // Drawing must be flushed to the image before its bytes are read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  pixels->assign(size_t(*width) * size_t(*height), 0);
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x)
      (*pixels)[size_t(y) * size_t(*width) + size_t(x)] =
          reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
  cairo_surface_destroy(surface);
  return true;
}

namespace {

// The widget's allocation in its top-level window's pixels.
bool PlaceInToplevel(GtkWidget* widget, RECT* place) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int left = 0, top = 0;
  // Fails for an unmapped widget or one outside a toplevel window.
  if (!gtk_widget_get_mapped(widget) || !gtk_widget_is_toplevel(toplevel) ||
      !gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &left, &top))
    return false;
  *place =
      RECT{left, top, left + gtk_widget_get_allocated_width(widget), top + gtk_widget_get_allocated_height(widget)};
  return true;
}

// Where a window's contents show: a dialog's fixed layout; the page area of a tab control (the
// notebook under its overlay, whose current page GTK lays out inside the notebook's border).
GtkWidget* ContentsOf(TOOLKIT_WINDOW* window) {
  // A notebook with no current page yields null, and LaidOutPlace then fails.
  if (DialogWindowOf(window->Window())) return window->ChildArea();
  GtkWidget* widget = window->Widget();
  GtkWidget* child = GTK_IS_OVERLAY(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
  if (!GTK_IS_NOTEBOOK(child)) return widget;
  GtkNotebook* notebook = GTK_NOTEBOOK(child);
  return gtk_notebook_get_nth_page(notebook, gtk_notebook_get_current_page(notebook));
}

}  // namespace

// Both rectangles are in the toplevel's pixels: outer is the window's widget and inner its
// contents.
bool LaidOutPlace(HWND window, RECT* outer, RECT* inner) {
  TOOLKIT_WINDOW* shown = ToolkitWindowOf(window);
  if (!shown || !outer || !inner) return false;
  GtkWidget* contents = ContentsOf(shown);
  return PlaceInToplevel(shown->Widget(), outer) && contents && PlaceInToplevel(contents, inner);
}

// Pending events run at least once, even for 0 ms, then again every 2 ms until the deadline. So 50
// ms gives about 25 passes.
void RunToolkitEvents(int milliseconds) {
  const gint64 deadline = g_get_monotonic_time() + gint64(milliseconds) * 1000;
  for (;;) {
    RunPendingGtkEvents();
    if (g_get_monotonic_time() >= deadline) return;
    g_usleep(2000);
  }
}

}  // namespace Test
}  // namespace Win32
