// Modeless dialogs from GtkBuilder resources, and their window procedure.

#include "Platform/Win32/Dialogs/DialogWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/Win32/Dialogs/GtkToolkit.h"
#include "Platform/Win32/IconRecord.h"

namespace Win32 {

// The draw handler turns each GTK redraw of the child area into WM_PAINT. Only a popup listens for
// "delete-event": a child dialog's root is a GtkFixed inside another window and has no close box.
// OnDraw and OnDelete take the dialog as their last argument.
DIALOG_WINDOW::DIALOG_WINDOW(HWND window, GtkWidget* root, GtkWidget* area, DLGPROC proc)
    : TOOLKIT_WINDOW(window, root), area_(area), proc_(proc) {
  Connect(area, "draw", G_CALLBACK(OnDraw));
  if (IsPopup()) Connect(root, "delete-event", G_CALLBACK(OnDelete));
}

// The root is a GtkWindow only for a popup; a child dialog's root is its GtkFixed.
bool DIALOG_WINDOW::IsPopup() const { return GTK_IS_WINDOW(widget_); }

void DIALOG_WINDOW::SetText(const std::string& text) {
  // A child dialog has no title bar, so its text is not shown anywhere; GetText then answers from
  // the window record.
  if (IsPopup()) gtk_window_set_title(GTK_WINDOW(widget_), ToToolkitText(text).c_str());
}

std::string DIALOG_WINDOW::GetText() const {
  if (!IsPopup()) return window_->title;
  const char* title = gtk_window_get_title(GTK_WINDOW(widget_));
  // GTK gives null when the resource set no title; that reads as an empty text.
  return title ? title : "";
}

// Presenting a popup both maps it and raises it. Hiding, and showing a child dialog, use the base
// behaviour.
void DIALOG_WINDOW::Show(bool visible) {
  if (visible && IsPopup())
    gtk_window_present(GTK_WINDOW(widget_));
  else
    TOOLKIT_WINDOW::Show(visible);
}

// For a popup, the size goes to the child area as a size request, so the client area gets it, not
// the frame. For example, {10, 20, 310, 220} moves the window to (10, 20) and asks 300 x 200 for
// the controls.
void DIALOG_WINDOW::Move(const RECT& rect) {
  if (!IsPopup()) return TOOLKIT_WINDOW::Move(rect);
  gtk_window_move(GTK_WINDOW(widget_), rect.left, rect.top);
  gtk_widget_set_size_request(area_, rect.right - rect.left, rect.bottom - rect.top);
}

void DIALOG_WINDOW::Raise() {
  if (IsPopup()) gtk_window_present(GTK_WINDOW(widget_));
}

bool DIALOG_WINDOW::ClientSize(int* width, int* height) const {
  // Before the area is mapped its allocation means nothing, so the caller gets false and its
  // outputs are left untouched.
  if (!gtk_widget_get_mapped(area_)) return false;
  *width = gtk_widget_get_allocated_width(area_);
  *height = gtk_widget_get_allocated_height(area_);
  return true;
}

// The two icon kinds index icons_, and any larger kind is refused with 0. Like WM_SETICON, it
// answers the icon that kind held before. The small icon is the one shown, with the big one used
// when there is no small one.
LRESULT DIALOG_WINDOW::SetIcon(WPARAM kind, LPARAM icon) {
  if (kind > ICON_BIG) return 0;
  const HICON previous = icons_[kind];
  icons_[kind] = reinterpret_cast<HICON>(icon);
  const HICON shown = icons_[ICON_SMALL] ? icons_[ICON_SMALL] : icons_[ICON_BIG];
  // A child dialog only keeps the handle for WM_GETICON; it has no window to show it on.
  if (!IsPopup()) return reinterpret_cast<LRESULT>(previous);
  if (!shown || shown->pixels.empty()) {
    gtk_window_set_icon(GTK_WINDOW(widget_), nullptr);
    return reinterpret_cast<LRESULT>(previous);
  }
  // Each word is read as alpha in bits 24-31, then red, green and blue, and is written into the
  // pixbuf's R, G, B, A bytes. For example, 0x80FF0000 becomes FF 00 00 80. Rows use the pixbuf's
  // rowstride, which may be wider than width * 4.
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, shown->width, shown->height);
  guchar* rows = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < shown->height; ++y) {
    for (int x = 0; x < shown->width; ++x) {
      const uint32_t word = shown->pixels[size_t(y) * size_t(shown->width) + size_t(x)];
      guchar* pixel = rows + size_t(y) * size_t(stride) + size_t(x) * 4;
      pixel[0] = guchar(word >> 16);
      pixel[1] = guchar(word >> 8);
      pixel[2] = guchar(word);
      pixel[3] = guchar(word >> 24);
    }
  }
  gtk_window_set_icon(GTK_WINDOW(widget_), picture);
  // The window holds its own reference to the icon, so this one is dropped.
  g_object_unref(picture);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT DIALOG_WINDOW::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETICON:
      return SetIcon(wParam, lParam);
    case WM_GETICON:
      // The handle is kept even for a child dialog; an unknown kind answers 0.
      return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(icons_[wParam]) : 0;
    case WM_CLOSE:
      // As the dialog manager does: closing is the Cancel command, which the procedure may
      // answer or leave.
      SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_NEXTDLGCTL:
      // The parameters are not read: focus moves to the next widget in GTK's forward tab order
      // within the child area.
      gtk_widget_child_focus(area_, GTK_DIR_TAB_FORWARD);
      return 0;
    default:
      return TOOLKIT_WINDOW::OnMessage(message, wParam, lParam);
  }
}

bool DIALOG_WINDOW::PressCloseBox() {
  if (!IsPopup()) return false;
  // This goes the same way as the close box: delete-event, OnDelete, WM_CLOSE, and then, unless
  // the procedure handles it, WM_COMMAND IDCANCEL.
  gtk_window_close(GTK_WINDOW(widget_));
  return true;
}

// paint_ is set only while WM_PAINT runs, so BeginPaint can draw on GTK's picture. The procedure
// may destroy the dialog during the message, so self is written again only if the handle still
// maps to this same object.
int DIALOG_WINDOW::OnDraw(GtkWidget*, cairo_t* picture, DIALOG_WINDOW* self) {
  self->paint_ = picture;
  const HWND window = self->window_;
  SendMessageA(window, WM_PAINT, 0, 0);
  if (DialogWindowOf(window) == self) self->paint_ = nullptr;
  return FALSE;  // the controls are drawn over the picture
}

int DIALOG_WINDOW::OnDelete(GtkWidget*, GdkEventAny*, DIALOG_WINDOW* self) {
  // The dialog's procedure decides what closing means; GTK never destroys the window itself.
  SendMessageA(self->window_, WM_CLOSE, 0, 0);
  // TRUE stops GTK's default handler, which would destroy the window.
  return TRUE;
}

// The cast yields null for controls and other windows whose GTK side is not a dialog.
DIALOG_WINDOW* DialogWindowOf(HWND window) { return dynamic_cast<DIALOG_WINDOW*>(ForeignOf(window)); }

// A nonzero answer from the procedure is returned as it is. Zero falls to OnMessage, after the
// dialog is looked up again. Trace: the close box sends WM_CLOSE, the procedure answers FALSE, and
// OnMessage sends WM_COMMAND IDCANCEL, which reaches the procedure again through this function.
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DIALOG_WINDOW* dialog = DialogWindowOf(window);
  if (!dialog) return DefWindowProcA(window, message, wParam, lParam);
  const DLGPROC proc = dialog->Procedure();
  const INT_PTR handled = proc ? proc(window, message, wParam, lParam) : FALSE;
  if (handled) return handled;
  // The procedure may have destroyed the dialog.
  dialog = DialogWindowOf(window);
  return dialog ? dialog->OnMessage(message, wParam, lParam) : 0;
}

namespace {

// The reason is kept as the last window error, and null is returned so callers can return the
// result directly.
HWND Refuse(const std::string& why) {
  SetLastWindowError(why);
  return nullptr;
}

// An integer resource id prints in decimal, so id 101 gives "101".
std::string TemplateName(LPCSTR name) {
  if (!name) return "(null)";
  return IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
}

// A control's id is its object id when that is a number; other objects (labels, group boxes
// and lines without an id) get -1, as on Windows.
LONG_PTR ControlId(GtkWidget* widget) {
  const char* name = gtk_buildable_get_name(GTK_BUILDABLE(widget));
  // strtol must consume the whole name and the value must fit in 16 bits. So "105" gives 105,
  // while "12a", "-3" and "70000" give -1.
  if (!name || !*name) return -1;
  char* end = nullptr;
  const long id = std::strtol(name, &end, 10);
  return *end == 0 && id >= 0 && id <= 0xFFFF ? id : -1;
}

DWORD ControlStyle(GtkWidget* widget) {
  // Every control is a child window. Visible and disabled come from the widget state the resource
  // left.
  return WS_CHILD | (gtk_widget_get_visible(widget) ? WS_VISIBLE : 0) |
         (gtk_widget_get_sensitive(widget) ? 0 : WS_DISABLED);
}

// Position comes from the GtkFixed child properties and size from the resource's size request.
// Each unset side (-1) falls back to the natural size. For example, x=10, y=20, request 80 x -1
// and natural height 24 give {10, 20, 90, 44}.
RECT ControlRect(GtkWidget* area, GtkWidget* widget) {
  int x = 0, y = 0, width = -1, height = -1;
  gtk_container_child_get(GTK_CONTAINER(area), widget, "x", &x, "y", &y, nullptr);
  gtk_widget_get_size_request(widget, &width, &height);
  if (width < 0 || height < 0) {
    GtkRequisition natural;
    gtk_widget_get_preferred_size(widget, nullptr, &natural);
    if (width < 0) width = natural.width;
    if (height < 0) height = natural.height;
  }
  return RECT{x, y, x + width, y + height};
}

// A push button that the resource lets be the default (can-default) is the dialog's default push
// button once the dialog is inside a window: Return presses it.
void MakeDefaultIfMarked(GtkWidget* widget) {
  // Check boxes and radio buttons derive from GtkToggleButton, so they are left out. grab_default
  // needs a toplevel window.
  if (!GTK_IS_BUTTON(widget) || GTK_IS_TOGGLE_BUTTON(widget) || !gtk_widget_get_can_default(widget)) return;
  if (gtk_widget_is_toplevel(gtk_widget_get_toplevel(widget))) gtk_widget_grab_default(widget);
}

// A record for every control of the dialog, in the resource's order.
void AddControls(HWND dialog, GtkWidget* area, HINSTANCE instance) {
  // The list comes from the GtkFixed in its child order and must be freed with g_list_free; the
  // widgets themselves are not freed. A widget MakeControl cannot wrap gets no record, and its
  // unique_ptr frees the record at the continue.
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* child = children; child; child = child->next) {
    GtkWidget* widget = GTK_WIDGET(child->data);
    auto record = std::make_unique<HWND__>();
    record->parent = dialog;
    record->instance = instance;
    record->proc = ControlWindowProc;
    record->id = ControlId(widget);
    record->style = ControlStyle(widget);
    record->rect = ControlRect(area, widget);
    MakeDefaultIfMarked(widget);
    record->foreign = MakeControl(record.get(), widget, &record->className);
    if (!record->foreign) continue;
    record->title = record->foreign->GetText();
    AdoptWindowRecord(std::move(record));
  }
  g_list_free(children);
}

// A window with the normal type hint, rather than the dialog hint, also gets a minimize box.
DWORD PopupStyle(GtkWindow* window) {
  DWORD style = WS_POPUP;
  if (gtk_window_get_decorated(window)) style |= WS_CAPTION;
  if (gtk_window_get_deletable(window)) style |= WS_SYSMENU;
  if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL) style |= WS_MINIMIZEBOX;
  return style;
}

struct DIALOG_PARTS {
  GtkWidget* root = nullptr;  // the GtkWindow of a popup, the GtkFixed of a child dialog
  GtkWidget* area = nullptr;  // the GtkFixed of the controls
  bool visible = false;       // the resource shows the dialog
};

// Finds the parts of a parsed resource and keeps the dialog hidden until WM_INITDIALOG is done.
bool FindParts(GtkBuilder* builder, DIALOG_PARTS* parts, std::string* error) {
  // For a window, the controls' layout must be its single child. For example, a window holding a
  // GtkBox is refused. The root is hidden here, and the resource's visibility is remembered in
  // visible.
  GObject* root = gtk_builder_get_object(builder, "dialog");
  if (GTK_IS_WINDOW(root)) {
    parts->root = GTK_WIDGET(root);
    parts->area = gtk_bin_get_child(GTK_BIN(root));
  } else if (GTK_IS_FIXED(root)) {
    parts->root = parts->area = GTK_WIDGET(root);
  }
  if (!parts->root || !GTK_IS_FIXED(parts->area)) {
    *error = "the dialog resource has no \"dialog\" window or fixed layout";
    return false;
  }
  parts->visible = gtk_widget_get_visible(parts->root);
  gtk_widget_hide(parts->root);
  return true;
}

// A popup goes over its owner; a child dialog into its parent's child area.
bool Place(const DIALOG_PARTS& parts, HWND parent, std::string* error) {
  // A popup succeeds even with no parent, or with a parent that has no GTK side; it is then simply
  // not transient for anything. A child dialog is put at (0, 0) in the parent's child area, the
  // GtkFixed of a dialog or a tab control.
  TOOLKIT_WINDOW* owner = ToolkitWindowOf(parent);
  if (GTK_IS_WINDOW(parts.root)) {
    gtk_style_context_add_class(gtk_widget_get_style_context(parts.root), "win32-dialog");
    GtkWidget* ownerWindow = owner ? gtk_widget_get_toplevel(owner->Widget()) : nullptr;
    if (GTK_IS_WINDOW(ownerWindow)) gtk_window_set_transient_for(GTK_WINDOW(parts.root), GTK_WINDOW(ownerWindow));
    return true;
  }
  if (!owner || !owner->ChildArea()) {
    *error = "a child dialog needs a dialog or a tab control as its parent";
    return false;
  }
  gtk_fixed_put(GTK_FIXED(owner->ChildArea()), parts.root, 0, 0);
  return true;
}

}  // namespace

}  // namespace Win32

// Steps run in a fixed order: check the parent, find the resource, start GTK, parse it, find the
// parts, place them, and make the dialog record before the control records. Then the builder is
// released and WM_INITDIALOG is sent while the dialog is hidden. Any failure returns null with the
// reason as the last window error.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  using namespace Win32;
  if (parent && !IsWindow(parent)) return Refuse("the parent window does not exist");
  HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
  if (!resource) return Refuse("no dialog resource " + TemplateName(templateName));
  std::string error;
  if (!EnsureGtk(&error)) return Refuse(error);

  GtkBuilder* builder = gtk_builder_new();
  GError* parseError = nullptr;
  const auto* text = static_cast<const gchar*>(LockResource(LoadResource(instance, resource)));
  DIALOG_PARTS parts;
  // The length comes from SizeofResource, so the resource text needs no terminating zero.
  bool built = gtk_builder_add_from_string(builder, text, SizeofResource(instance, resource), &parseError);
  if (!built) {
    error = "dialog resource " + TemplateName(templateName) + ": " + parseError->message;
    g_error_free(parseError);
  }
  // Each step runs only if the ones before succeeded, so error holds the first failure.
  built = built && FindParts(builder, &parts, &error) && Place(parts, parent, &error);
  if (!built) {
    // A popup the builder made belongs to GTK's window list until it is destroyed.
    if (parts.root && GTK_IS_WINDOW(parts.root)) gtk_widget_destroy(parts.root);
    g_object_unref(builder);
    return Refuse(error);
  }

  auto record = std::make_unique<HWND__>();
  // This is the class name Windows gives dialog windows.
  record->className = "#32770";
  record->parent = parent;
  record->instance = instance;
  record->proc = DialogWindowProc;
  record->style = GTK_IS_WINDOW(parts.root) ? PopupStyle(GTK_WINDOW(parts.root)) : DWORD(WS_CHILD);
  // The resource's size until GTK lays the dialog out.
  int width = 0, height = 0;
  gtk_widget_get_size_request(parts.area, &width, &height);
  // An unset side (-1) becomes 0. For example, a request of -1 x 200 gives {0, 0, 0, 200}.
  record->rect = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
  // record.get() becomes the dialog's handle; AdoptWindowRecord takes ownership of the record but
  // keeps the same address.
  record->foreign = std::make_unique<DIALOG_WINDOW>(record.get(), parts.root, parts.area, proc);
  record->title = record->foreign->GetText();
  const HWND dialog = AdoptWindowRecord(std::move(record));
  AddControls(dialog, parts.area, instance);
  // The records hold the widgets now.
  g_object_unref(builder);

  // wParam of WM_INITDIALOG is the first record LiveWindows yields with the dialog as its parent,
  // or null when there are no controls.
  HWND firstControl = nullptr;
  for (HWND window : LiveWindows())
    if (window->parent == dialog) {
      firstControl = window;
      break;
    }
  SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), initParam);
  // The procedure may destroy the dialog while handling WM_INITDIALOG.
  if (!IsWindow(dialog)) return Refuse("the dialog was destroyed while it was being made");
  // The dialog is shown only after WM_INITDIALOG, so the procedure's setup is in place before the
  // first paint.
  if (parts.visible) ShowWindow(dialog, SW_SHOW);
  return dialog;
}
