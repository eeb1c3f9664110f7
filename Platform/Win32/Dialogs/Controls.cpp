// The controls of dialog resources over GTK widgets.

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "Platform/Win32/CommCtrl.h"
#include "Platform/Win32/Dialogs/ToolkitWindow.h"

namespace Win32 {
namespace {

// A push button: a click notifies BN_CLICKED.
class PUSH_BUTTON : public TOOLKIT_WINDOW {
 public:
  // UserClick goes through the same "clicked" signal as a real click, so both notify in the same
  // way.
  PUSH_BUTTON(HWND window, GtkWidget* button) : TOOLKIT_WINDOW(window, button) {
    Connect(button, "clicked", G_CALLBACK(OnClicked));
  }
  void SetText(const std::string& text) override {
    gtk_button_set_label(GTK_BUTTON(widget_), ToToolkitText(text).c_str());
  }
  std::string GetText() const override { return FromToolkitText(gtk_button_get_label(GTK_BUTTON(widget_))); }
  bool UserClick() override {
    // A control whose TakesInput refuses, such as a disabled one, takes no click, just as it would
    // for the user.
    if (!TakesInput()) return false;
    gtk_button_clicked(GTK_BUTTON(widget_));
    return true;
  }

 private:
  static void OnClicked(GtkButton*, PUSH_BUTTON* self) {
    // While quiet_ is nonzero the change comes from a message, not from the user, so no
    // notification is sent.
    if (!self->quiet_) self->NotifyCommand(BN_CLICKED);
  }
};

// A check box: the user's click changes the state and notifies BN_CLICKED; BM_SETCHECK does not
// notify.
class CHECK_BOX : public PUSH_BUTTON {
 public:
  using PUSH_BUTTON::PUSH_BUTTON;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    GtkToggleButton* box = GTK_TOGGLE_BUTTON(widget_);
    switch (message) {
      case BM_GETCHECK:
        return gtk_toggle_button_get_active(box) ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        // The state change reaches the button's signal handler; raising quiet_ keeps BM_SETCHECK
        // from notifying. Any wParam other than BST_CHECKED unchecks the box.
        ++quiet_;
        gtk_toggle_button_set_active(box, wParam == BST_CHECKED);
        --quiet_;
        return 0;
      default:
        return PUSH_BUTTON::OnMessage(message, wParam, lParam);
    }
  }
};

// A drop-down list: the user's choice notifies CBN_SELCHANGE; the CB_ messages notify nobody.
class COMBO_BOX : public TOOLKIT_WINDOW {
 public:
  COMBO_BOX(HWND window, GtkWidget* combo) : TOOLKIT_WINDOW(window, combo) {
    Connect(combo, "changed", G_CALLBACK(OnChanged));
  }
  std::string GetText() const override {
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget_));
    const std::string result = FromToolkitText(text);
    g_free(text);
    return result;
  }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case CB_ADDSTRING:
        // Appending always puts the item at the end, so its index is the new count minus one; a
        // null text is refused with CB_ERR.
        if (!lParam) return CB_ERR;
        gtk_combo_box_text_append_text(Combo(), ToToolkitText(reinterpret_cast<LPCSTR>(lParam)).c_str());
        return Count() - 1;
      case CB_RESETCONTENT:
        // Clearing the model also clears the active item, and that change must not notify.
        ++quiet_;
        gtk_combo_box_text_remove_all(Combo());
        --quiet_;
        return 0;
      case CB_SETCURSEL:
        return SetSelection(static_cast<int>(wParam));
      case CB_GETCURSEL:
        // GTK gives -1 when no item is active.
        return gtk_combo_box_get_active(GTK_COMBO_BOX(widget_));
      case CB_GETCOUNT:
        return Count();
      case CB_GETLBTEXT: {
        const int index = static_cast<int>(wParam);
        // The caller's buffer must hold CB_GETLBTEXTLEN plus one bytes: the terminator is copied,
        // but the returned length excludes it.
        if (index < 0 || index >= Count() || !lParam) return CB_ERR;
        const std::string text = ItemText(index);
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
      }
      case CB_GETLBTEXTLEN: {
        const int index = static_cast<int>(wParam);
        return index < 0 || index >= Count() ? CB_ERR : static_cast<LRESULT>(ItemText(index).size());
      }
      default:
        return TOOLKIT_WINDOW::OnMessage(message, wParam, lParam);
    }
  }
  bool UserSelect(int index) override {
    if (!TakesInput() || index < 0 || index >= Count()) return false;
    // This is not quieted, so the "changed" signal sends CBN_SELCHANGE as a real choice would.
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget_), index);
    return true;
  }

 private:
  GtkComboBoxText* Combo() const { return GTK_COMBO_BOX_TEXT(widget_); }
  int Count() const { return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(widget_)), nullptr); }
  std::string ItemText(int index) const {
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget_));
    GtkTreeIter item;
    // An index beyond the model gives an empty text.
    if (!gtk_tree_model_iter_nth_child(model, &item, nullptr, index)) return "";
    gchar* text = nullptr;
    // Column 0 of a GtkComboBoxText's model holds the item text.
    gtk_tree_model_get(model, &item, 0, &text, -1);
    const std::string result = FromToolkitText(text);
    g_free(text);
    return result;
  }
  // An invalid index clears the selection and returns CB_ERR. For example, with 3 items
  // SetSelection(5) leaves nothing active.
  LRESULT SetSelection(int index) {
    const bool valid = index >= 0 && index < Count();
    ++quiet_;
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget_), valid ? index : -1);
    --quiet_;
    return valid ? index : CB_ERR;
  }
  static void OnChanged(GtkComboBox*, COMBO_BOX* self) {
    if (!self->quiet_) self->NotifyCommand(CBN_SELCHANGE);
  }
};

// The edits: every change of the text notifies EN_CHANGE once, the user's keys and WM_SETTEXT
// alike (also a text set to what it already was).
class EDIT_BASE : public TOOLKIT_WINDOW {
 public:
  using TOOLKIT_WINDOW::TOOLKIT_WINDOW;
  void SetText(const std::string& text) override {
    // Whatever signals Replace emits are silenced, and the single EN_CHANGE below is sent instead.
    // Each call therefore notifies exactly once, even when the text is unchanged.
    ++quiet_;
    Replace(ToToolkitText(text));
    --quiet_;
    NotifyCommand(EN_CHANGE);
  }
  bool UserType(const std::string& text) override {
    if (!TakesInput() || !Editable()) return false;
    // A notification may destroy the control between two keys.
    const HWND window = window_;
    // Clearing is not quieted, so it notifies like the user's own deletion.
    Replace("");
    const std::string utf8 = ToToolkitText(text);
    for (size_t at = 0; at < utf8.size();) {
      // Once the saved handle no longer leads to this object, typing stops before any member is
      // touched again; true is still returned because typing began.
      if (ForeignOf(window) != this) return true;
      // Each step inserts one whole UTF-8 character. For example, C3 A9 is inserted as a single
      // key.
      const size_t length = CharacterLength(utf8, at);
      AppendTyped(utf8.substr(at, length));
      at += length;
    }
    return true;
  }

 protected:
  virtual void Replace(const std::string& utf8) = 0;
  virtual void AppendTyped(const std::string& utf8Character) = 0;
  virtual bool Editable() const = 0;
  // The first parameter is untyped so one handler serves both a GtkEntry's and a GtkTextBuffer's
  // "changed" signal.
  static void OnChanged(void*, EDIT_BASE* self) {
    if (!self->quiet_) self->NotifyCommand(EN_CHANGE);
  }

 private:
  static size_t CharacterLength(const std::string& utf8, size_t at) {
    // Counts the lead byte plus the continuation bytes after it, stopping at the end of the text.
    size_t length = 1;
    while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) ++length;
    return length;
  }
};

// A one-line edit (GtkEntry).
class EDIT : public EDIT_BASE {
 public:
  EDIT(HWND window, GtkWidget* entry) : EDIT_BASE(window, entry) { Connect(entry, "changed", G_CALLBACK(OnChanged)); }
  std::string GetText() const override { return FromToolkitText(gtk_entry_get_text(GTK_ENTRY(widget_))); }

 private:
  void Replace(const std::string& utf8) override { gtk_entry_set_text(GTK_ENTRY(widget_), utf8.c_str()); }
  void AppendTyped(const std::string& utf8Character) override {
    // The insert position is given in characters, and the text is appended at the end.
    gint position = gtk_entry_get_text_length(GTK_ENTRY(widget_));
    gtk_editable_insert_text(GTK_EDITABLE(widget_), utf8Character.data(), static_cast<gint>(utf8Character.size()),
                             &position);
  }
  bool Editable() const override { return gtk_editable_get_editable(GTK_EDITABLE(widget_)); }
};

// A multi-line edit: a GtkTextView in the GtkScrolledWindow that carries the control's id.
class MULTILINE_EDIT : public EDIT_BASE {
 public:
  MULTILINE_EDIT(HWND window, GtkWidget* scrolled) : EDIT_BASE(window, scrolled) {
    // The text lives in the view's buffer, so its signal is watched rather than the scrolled
    // window that holds the id.
    Connect(Buffer(), "changed", G_CALLBACK(OnChanged));
  }
  std::string GetText() const override {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(Buffer(), &start, &end);
    // FALSE leaves out hidden characters.
    gchar* text = gtk_text_buffer_get_text(Buffer(), &start, &end, FALSE);
    const std::string result = FromToolkitText(text);
    g_free(text);
    return result;
  }

 private:
  GtkTextView* View() const { return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(widget_))); }
  GtkTextBuffer* Buffer() const { return gtk_text_view_get_buffer(View()); }
  void Replace(const std::string& utf8) override {
    gtk_text_buffer_set_text(Buffer(), utf8.data(), static_cast<gint>(utf8.size()));
  }
  void AppendTyped(const std::string& utf8Character) override {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(Buffer(), &end);
    gtk_text_buffer_insert(Buffer(), &end, utf8Character.data(), static_cast<gint>(utf8Character.size()));
  }
  bool Editable() const override { return gtk_text_view_get_editable(View()); }
};

// Static text, an etched line, or a group box (a GtkFrame, of class "Button" as on Windows).
class STATIC_CONTROL : public TOOLKIT_WINDOW {
 public:
  using TOOLKIT_WINDOW::TOOLKIT_WINDOW;
  // A separator is neither a label nor a frame, so its text cannot be set and reads as empty.
  void SetText(const std::string& text) override {
    if (GTK_IS_LABEL(widget_)) gtk_label_set_text(GTK_LABEL(widget_), ToToolkitText(text).c_str());
    if (GTK_IS_FRAME(widget_)) gtk_frame_set_label(GTK_FRAME(widget_), ToToolkitText(text).c_str());
  }
  std::string GetText() const override {
    if (GTK_IS_LABEL(widget_)) return FromToolkitText(gtk_label_get_text(GTK_LABEL(widget_)));
    if (GTK_IS_FRAME(widget_)) return FromToolkitText(gtk_frame_get_label(GTK_FRAME(widget_)));
    return "";
  }
};

// A tab control: a GtkNotebook draws the tabs (its pages are empty); its child windows lie in a
// GtkFixed over it, which lets every click through to the tabs except where a child window is.
class TAB_CONTROL : public TOOLKIT_WINDOW {
 public:
  TAB_CONTROL(HWND window, GtkWidget* overlay, GtkWidget* notebook, GtkWidget* area)
      : TOOLKIT_WINDOW(window, overlay), notebook_(notebook), area_(area) {
    Connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), true);
  }
  // Child windows are placed in the GtkFixed that lies over the notebook, not in the notebook's
  // pages.
  GtkWidget* ChildArea() const override { return area_; }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case TCM_GETITEMCOUNT:
        return gtk_notebook_get_n_pages(Notebook());
      case TCM_INSERTITEMA:
        return InsertItem(static_cast<int>(wParam), reinterpret_cast<const TCITEMA*>(lParam));
      case TCM_GETITEMRECT:
        return GetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam)) ? TRUE : FALSE;
      case TCM_GETCURSEL:
        return gtk_notebook_get_current_page(Notebook());
      case TCM_SETCURSEL: {
        // Out-of-range indexes return -1 and leave the tab unchanged. Otherwise the previous index
        // is returned, and the switch is quieted so it sends no TCN_SELCHANGE.
        const int previous = gtk_notebook_get_current_page(Notebook());
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= gtk_notebook_get_n_pages(Notebook())) return -1;
        ++quiet_;
        gtk_notebook_set_current_page(Notebook(), index);
        --quiet_;
        return previous;
      }
      default:
        return TOOLKIT_WINDOW::OnMessage(message, wParam, lParam);
    }
  }
  bool UserSelect(int index) override {
    if (!TakesInput() || index < 0 || index >= gtk_notebook_get_n_pages(Notebook())) return false;
    // This is not quieted, so switch-page sends TCN_SELCHANGE as a user's click would.
    gtk_notebook_set_current_page(Notebook(), index);
    return true;
  }

 private:
  GtkNotebook* Notebook() const { return GTK_NOTEBOOK(notebook_); }

  LRESULT InsertItem(int index, const TCITEMA* item) {
    // Each tab gets an empty box as its page; only the label is visible.
    if (!item || index < 0) return -1;
    const std::string text = (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "";
    GtkWidget* label = gtk_label_new(ToToolkitText(text).c_str());
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_show(label);
    gtk_widget_show(page);
    // Inserting can change the current page (the first page inserted becomes current), and that
    // must not notify.
    ++quiet_;
    const int position = gtk_notebook_insert_page(Notebook(), page, label, index);
    --quiet_;
    return position;
  }

  // The tab's rectangle: from the notebook's top down to where the pages' area begins, and
  // sideways half the gap to the neighbouring labels (GTK draws the tab around its label but
  // tells only the label's place).
  bool GetItemRect(int index, RECT* rect) {
    GtkWidget* label = TabLabel(index);
    if (!label || !rect) return false;
    // Allocations must exist before PlaceOf can measure anything.
    LayOut(label);
    RECT place, neighbour, pages;
    if (!PlaceOf(label, &place) || !PlaceOf(gtk_notebook_get_nth_page(Notebook(), index), &pages)) return false;
    // A lone tab has no neighbour, so its own top offset serves as the gap. For example, with the
    // label at 10..50 and the next one starting at 70, halfGap is 10 and the tab spans 0..60.
    int halfGap = place.top;
    if (PlaceOf(TabLabel(index + 1), &neighbour))
      halfGap = (neighbour.left - place.right) / 2;
    else if (PlaceOf(TabLabel(index - 1), &neighbour))
      halfGap = (place.left - neighbour.right) / 2;
    halfGap = std::max(halfGap, 0);
    *rect = RECT{std::max<LONG>(place.left - halfGap, 0), 0, place.right + halfGap, std::max(pages.top, place.bottom)};
    return true;
  }

  GtkWidget* TabLabel(int index) const {
    // A negative index gives null, so tab 0 has no left neighbour.
    GtkWidget* page = index >= 0 ? gtk_notebook_get_nth_page(Notebook(), index) : nullptr;
    return page ? gtk_notebook_get_tab_label(Notebook(), page) : nullptr;
  }

  // A widget's place in the notebook (GTK tells it only of realized widgets, which the widgets of
  // a dialog not yet shown are not).
  bool PlaceOf(GtkWidget* widget, RECT* rect) const {
    if (!widget) return false;
    // Both widgets are realized so the coordinate translation can succeed; a failed translation
    // gives no rectangle.
    gtk_widget_realize(widget);
    gtk_widget_realize(notebook_);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, notebook_, 0, 0, &x, &y)) return false;
    *rect = RECT{x, y, x + gtk_widget_get_allocated_width(widget), y + gtk_widget_get_allocated_height(widget)};
    return true;
  }

  // A dialog asks for the tabs' places right after inserting them, before GTK has laid them out
  // (and before the dialog is shown, GTK has laid out nothing at all): the window is laid out at
  // once, at its present size or else its natural one.
  void LayOut(GtkWidget* label) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(notebook_);
    // Nothing is laid out for a notebook outside a top-level window or for a hidden label.
    if (!gtk_widget_is_toplevel(toplevel) || !gtk_widget_get_child_visible(label)) return;
    GtkAllocation placed;
    gtk_widget_get_allocation(label, &placed);
    // A label GTK has placed has x of 0 or more and a width over 1; only an unplaced label needs a
    // layout pass.
    if (placed.x >= 0 && placed.width > 1) return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(toplevel, &allocation);
    // A window never allocated is laid out at its natural size.
    if (allocation.width <= 1) {
      GtkRequisition natural;
      gtk_widget_get_preferred_size(toplevel, nullptr, &natural);
      allocation = GtkAllocation{0, 0, natural.width, natural.height};
    }
    gtk_widget_size_allocate(toplevel, &allocation);
  }

  static void OnSwitchPage(GtkNotebook*, GtkWidget*, guint, TAB_CONTROL* self) {
    // Quieted page changes come from messages or insertion, not from the user.
    if (self->quiet_) return;
    const HWND window = self->window_;
    // The header lives on the stack, which holds because SendMessageA delivers it before
    // returning. wParam carries the same id as idFrom.
    NMHDR header{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), TCN_SELCHANGE};
    SendMessageA(GetParent(window), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }

  GtkWidget* notebook_;
  GtkWidget* area_;
};

// Puts the notebook inside an overlay in its place in the dialog.
std::unique_ptr<TOOLKIT_WINDOW> MakeTabControl(HWND window, GtkWidget* notebook) {
  GtkWidget* fixed = gtk_widget_get_parent(notebook);
  // Without a GtkFixed parent no tab control is made.
  if (!GTK_IS_FIXED(fixed)) return nullptr;
  int x = 0, y = 0;
  gtk_container_child_get(GTK_CONTAINER(fixed), notebook, "x", &x, "y", &y, nullptr);
  GtkWidget* overlay = gtk_overlay_new();
  GtkWidget* area = gtk_fixed_new();
  // The extra reference keeps the notebook alive between leaving the fixed and entering the
  // overlay, since removal drops the container's reference.
  g_object_ref(notebook);
  gtk_container_remove(GTK_CONTAINER(fixed), notebook);
  gtk_container_add(GTK_CONTAINER(overlay), notebook);
  g_object_unref(notebook);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), area);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), area, TRUE);
  // The overlay takes the notebook's old position and visibility, so the control appears where the
  // resource put it.
  gtk_fixed_put(GTK_FIXED(fixed), overlay, x, y);
  gtk_widget_set_visible(overlay, gtk_widget_get_visible(notebook));
  gtk_widget_show(area);
  return std::make_unique<TAB_CONTROL>(window, overlay, notebook, area);
}

}  // namespace

std::unique_ptr<TOOLKIT_WINDOW> MakeControl(HWND window, GtkWidget* widget, std::string* className) {
  *className = "Button";
  if (GTK_IS_CHECK_BUTTON(widget)) return std::make_unique<CHECK_BOX>(window, widget);
  if (GTK_IS_BUTTON(widget)) return std::make_unique<PUSH_BUTTON>(window, widget);
  if (GTK_IS_FRAME(widget)) return std::make_unique<STATIC_CONTROL>(window, widget);
  *className = "ComboBox";
  if (GTK_IS_COMBO_BOX_TEXT(widget)) return std::make_unique<COMBO_BOX>(window, widget);
  *className = "Edit";
  if (GTK_IS_ENTRY(widget)) return std::make_unique<EDIT>(window, widget);
  if (GTK_IS_SCROLLED_WINDOW(widget) && GTK_IS_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(widget))))
    return std::make_unique<MULTILINE_EDIT>(window, widget);
  *className = "Static";
  if (GTK_IS_LABEL(widget) || GTK_IS_SEPARATOR(widget)) return std::make_unique<STATIC_CONTROL>(window, widget);
  *className = WC_TABCONTROLA;
  if (GTK_IS_NOTEBOOK(widget)) return MakeTabControl(window, widget);
  className->clear();
  return nullptr;
}

}  // namespace Win32
