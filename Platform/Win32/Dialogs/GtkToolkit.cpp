#include "Platform/Win32/Dialogs/GtkToolkit.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Platform/Win32/Window.h"
#include "Platform/Win32/WinUser.h"

namespace Win32 {
namespace {

// The dialog resources are laid out in the dialog units of an 8-point dialog font (1.5 x 1.625
// pixels a unit): a smaller font and tighter padding than GTK's defaults let the controls keep
// those places. The tab strip begins 2 pixels in, as on Windows, where a dialog places the pages
// of a tab control at the first tab's left edge and sizes them to end just inside the control's
// right border (GTK's own indent of the tabs would push them over it). Only windows of dialog
// resources (class win32-dialog) take it; the file chooser keeps the desktop's look.
const char kDialogStyle[] = R"(
.win32-dialog { font-family: "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 8pt; }
.win32-dialog button { min-height: 0; min-width: 0; padding: 1px 4px; }
.win32-dialog entry { min-height: 0; padding: 1px 3px; }
.win32-dialog combobox button { min-height: 0; padding: 1px 4px; }
.win32-dialog notebook tab { min-height: 0; padding: 3px 8px; }
.win32-dialog notebook > header > tabs { padding: 0 1px; }
.win32-dialog checkbutton { padding: 0; min-height: 0; }
.win32-dialog check { min-width: 11px; min-height: 11px; margin: 0 4px 0 0; }
.win32-dialog frame > border { border-radius: 0; }
)";

void InstallDialogStyle() {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kDialogStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// Whether a D-Bus session bus may answer: one named in DBUS_SESSION_BUS_ADDRESS, or the
// per-user bus socket in XDG_RUNTIME_DIR that the bus library finds without it.
bool SessionBusMayAnswer() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && address[0]) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return false;
  struct stat info {};
  return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Choices made before GTK starts, so that a session without a desktop (a virtual X server, a
// plain console) prints nothing: without a session bus GTK's settings (the file chooser keeps
// some) would go to dconf, which warns about every one it cannot write, so they stay in memory;
// without a Wayland compositor GDK is kept from probing for one. The user's own GSETTINGS_BACKEND
// and GDK_BACKEND come first.
void ChooseBackendsForThisSession() {
  if (!SessionBusMayAnswer()) setenv("GSETTINGS_BACKEND", "memory", 0);
  if (!WaylandDisplayMayAnswer()) gdk_set_allowed_backends("x11");
}

}  // namespace

bool EnsureGtk(std::string* error) {
  enum { UNTRIED, STARTED, FAILED };
  static int state = UNTRIED;
  if (state == UNTRIED) {
    // GTK would switch the process to the user's locale, and printf and strtod would then write
    // and read decimal commas in the log, the scripts and the settings.
    gtk_disable_setlocale();
    ChooseBackendsForThisSession();
    if (gtk_init_check(nullptr, nullptr)) {
      state = STARTED;
      InstallDialogStyle();
      SetForeignEventPump(RunPendingGtkEvents);
    } else {
      state = FAILED;
    }
  }
  if (state == FAILED && error) *error = "GTK cannot open the display";
  return state == STARTED;
}

void RunPendingGtkEvents() {
  for (int dispatched = 0; dispatched < 1000 && g_main_context_iteration(nullptr, FALSE); ++dispatched) {
  }
}

}  // namespace Win32
