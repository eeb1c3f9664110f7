// The open-file dialog over GtkFileChooserDialog.

#include <fnmatch.h>
#include <gtk/gtk.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Win32/CommDlg.h"
#include "Platform/Win32/DialogTestHooks.h"
#include "Platform/Win32/Dialogs/GtkToolkit.h"
#include "Platform/Win32/Dialogs/ToolkitWindow.h"

namespace Win32 {
namespace {

DWORD& LastDialogError() {
  static DWORD error = 0;
  return error;
}

struct FILTER {
  std::string name;
  std::vector<std::string> patterns;
};

// The pairs of a Windows filter text: name, patterns, ... ended by an empty text.
std::vector<FILTER> ReadFilters(LPCSTR text) {
  std::vector<FILTER> filters;
  while (text && *text) {
    FILTER filter{text, {}};
    text += std::strlen(text) + 1;
    if (!*text) break;
    const std::string patterns = text;
    text += patterns.size() + 1;
    for (size_t start = 0; start <= patterns.size();) {
      const size_t end = std::min(patterns.find(';', start), patterns.size());
      if (end > start) filter.patterns.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    filters.push_back(filter);
  }
  return filters;
}

// Patterns match the file's name without regard to case; "*.*" matches every name, also one
// without a dot, as on Windows.
gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data) {
  const auto* filter = static_cast<const FILTER*>(data);
  const char* path = info->filename ? info->filename : info->display_name;
  if (!path) return FALSE;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  for (const std::string& pattern : filter->patterns)
    if (pattern == "*.*" || pattern == "*" || fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0) return TRUE;
  return FALSE;
}

void AddFilters(GtkFileChooser* chooser, const std::vector<FILTER>& filters, DWORD index) {
  for (size_t i = 0; i < filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ToToolkitText(filters[i].name).c_str());
    gtk_file_filter_add_custom(filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                               MatchesFilter, const_cast<FILTER*>(&filters[i]), nullptr);
    gtk_file_chooser_add_filter(chooser, filter);
    if (i + 1 == (index == 0 ? 1 : index)) gtk_file_chooser_set_filter(chooser, filter);
  }
}

// The test hooks' answer to the next chooser, and what the last answered one showed.
std::optional<std::string>& PendingAnswer() {
  static std::optional<std::string> answer;
  return answer;
}

Test::FILE_CHOOSER_SEEN& LastSeen() {
  static Test::FILE_CHOOSER_SEEN seen;
  return seen;
}

// How long an answer waits for the chooser. The chooser reads its folder in the background, in a
// moment on an idle machine and in many on a busy one: only a chooser that hangs takes a minute.
constexpr gint64 ANSWER_DEADLINE_MICROSECONDS = 60 * G_USEC_PER_SEC;

struct ANSWER {
  GtkWidget* chooser;
  std::string path;
  bool opensInAFolder;  // the caller gave a folder or a file; otherwise the chooser shows no folder
  gint64 giveUpAt = g_get_monotonic_time() + ANSWER_DEADLINE_MICROSECONDS;
  int held = 0;  // answers in a row in which the chooser held the file
  bool looked = false;
  bool chosen = false;
  bool done = false;  // the timer has removed itself
};

void NoteWhatIsShown(GtkFileChooser* chooser) {
  Test::FILE_CHOOSER_SEEN seen;
  gchar* folder = gtk_file_chooser_get_current_folder(chooser);
  seen.folder = folder ? folder : "";
  g_free(folder);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* filter = filters; filter; filter = filter->next)
    seen.filterNames.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(filter->data)));
  g_slist_free(filters);
  GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser);
  seen.selectedFilter = selected ? gtk_file_filter_get_name(selected) : "";
  LastSeen() = seen;
}

// The chooser reads its folder in the background: once it has begun, the file is chosen and, when
// the chooser holds it, confirmed (given up and cancelled at the deadline).
gboolean AnswerChooser(gpointer data) {
  auto* answer = static_cast<ANSWER*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(answer->chooser);
  const bool late = g_get_monotonic_time() >= answer->giveUpAt;
  if (!answer->looked) {
    // The folder is known once the chooser has begun to read it.
    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
    g_free(folder);
    if (!folder && answer->opensInAFolder && !late) return G_SOURCE_CONTINUE;
    NoteWhatIsShown(chooser);
    answer->looked = true;
  }
  if (answer->path.empty()) {
    answer->done = true;
    gtk_dialog_response(GTK_DIALOG(answer->chooser), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
  }
  // The file is chosen once: each choice restarts the chooser's work for it (moving to its folder,
  // reading it, selecting the file) and drops the choice before it, so a file chosen again at
  // every tick was never held by a chooser slower than the ticks, as on a busy machine.
  if (!answer->chosen) gtk_file_chooser_set_filename(chooser, answer->path.c_str());
  answer->chosen = true;
  gchar* chosen = gtk_file_chooser_get_filename(chooser);
  answer->held = chosen && answer->path == chosen ? answer->held + 1 : 0;
  // Until the chooser has read the folder it may still drop the choice: it must hold for a while.
  const bool held = answer->held >= 3;
  g_free(chosen);
  if (held || late) {
    answer->done = true;
    gtk_dialog_response(GTK_DIALOG(answer->chooser), held ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

GtkWindow* OwnerWindow(HWND owner) {
  TOOLKIT_WINDOW* window = ToolkitWindowOf(owner);
  GtkWidget* toplevel = window ? gtk_widget_get_toplevel(window->Widget()) : nullptr;
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// Writes the chosen path into the caller's buffer; false when it does not fit (the first two
// bytes then hold the size needed, as on Windows).
bool ReturnPath(LPOPENFILENAMEA ofn, const std::string& path) {
  if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile || path.size() > 0xFFFF) {
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      const WORD needed = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
    }
    LastDialogError() = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  ofn->nFileOffset = WORD(nameStart);
  ofn->nFileExtension = WORD(dot == std::string::npos || dot < nameStart ? path.size() : dot + 1);
  return true;
}

}  // namespace

namespace Test {

void AnswerNextFileChooser(const std::string& path) { PendingAnswer() = path; }

FILE_CHOOSER_SEEN LastFileChooser() { return LastSeen(); }

}  // namespace Test
}  // namespace Win32

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  using namespace Win32;
  LastDialogError() = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    LastDialogError() = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!EnsureGtk(nullptr)) {
    LastDialogError() = CDERR_INITIALIZATION;
    return FALSE;
  }
  const std::string title = ofn->lpstrTitle ? ToToolkitText(ofn->lpstrTitle) : "Open";
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), OwnerWindow(ofn->hwndOwner), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  const std::vector<FILTER> filters = ReadFilters(ofn->lpstrFilter);
  AddFilters(chooser, filters, ofn->nFilterIndex);
  const bool folderGiven = ofn->lpstrInitialDir && *ofn->lpstrInitialDir;
  if (folderGiven) gtk_file_chooser_set_current_folder(chooser, ofn->lpstrInitialDir);
  const bool fileGiven = ofn->lpstrFile && ofn->nMaxFile > 0 && *ofn->lpstrFile;
  if (fileGiven)
    gtk_file_chooser_set_filename(chooser, std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)).c_str());

  std::optional<ANSWER> answer;
  guint answering = 0;
  if (PendingAnswer()) {
    answer = ANSWER{dialog, *PendingAnswer(), folderGiven || fileGiven};
    PendingAnswer().reset();
    answering = g_timeout_add(10, AnswerChooser, &*answer);
  }
  const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  if (answering && !answer->done) g_source_remove(answering);
  gchar* chosen = accepted ? gtk_file_chooser_get_filename(chooser) : nullptr;
  const std::string path = chosen ? chosen : "";
  g_free(chosen);
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  GSList* all = gtk_file_chooser_list_filters(chooser);
  const int filterIndex = filter ? g_slist_index(all, filter) : -1;
  g_slist_free(all);
  gtk_widget_destroy(dialog);
  RunPendingGtkEvents();
  if (!accepted || path.empty()) return FALSE;
  if (filterIndex >= 0) ofn->nFilterIndex = DWORD(filterIndex + 1);
  return ReturnPath(ofn, path) ? TRUE : FALSE;
}

DWORD CommDlgExtendedError() { return Win32::LastDialogError(); }
