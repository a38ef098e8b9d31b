#include "ui/choice_sizing.h"

#include <wx/arrstr.h>
#include <wx/choice.h>

#include "ui/gtk_calls.h"

namespace qorn {

namespace {

// The choice's cell view, null where there is none: GTK's combo box shows its item in a cell
// view, its child, which measures the whole list while it "fits the model".
void* CellView(wxChoice* choice) {
  const auto child = Gtk().gtk_bin_get_child;
  const auto isA = Gtk().g_type_check_instance_is_a;
  const auto cellViewType = Gtk().gtk_cell_view_get_type;
  if (choice == nullptr || child == nullptr || isA == nullptr || cellViewType == nullptr)
    return nullptr;
  void* handle = choice->GetHandle();
  void* view = handle != nullptr ? child(handle) : nullptr;
  return view != nullptr && isA(view, cellViewType()) ? view : nullptr;
}

// The combo box's popup list is a tree menu attached to it, which makes a menu item for each
// row of the combo box's model and follows the model's changes ("model" is the menu's property).
// Null where the toolkit is not GTK.
const GtkCalls* PopupCalls() {
  const GtkCalls& gtk = Gtk();
  const bool found = gtk.gtk_combo_box_get_model && gtk.gtk_menu_get_for_attach_widget &&
                     gtk.g_type_from_name && gtk.g_type_check_instance_is_a &&
                     gtk.gtk_combo_box_get_type && gtk.g_object_get && gtk.g_object_set &&
                     gtk.g_object_ref && gtk.g_object_unref && gtk.gtk_combo_box_get_active &&
                     gtk.gtk_menu_set_active;
  return found ? &gtk : nullptr;
}

// While it lives, the choice's popup menu is detached from the combo box's model, so that rows
// put in or taken out do not each make, update or search its items; at its end the menu gets the
// model back, builds its items once, in the model's order, and marks the combo box's active row
// as its active item again. wxWidgets' calls still work meanwhile: they reach the rows through
// the combo box, whose model stays. Nothing is set aside where the toolkit is not GTK, where the
// popup is a list rather than a menu, or while the popup is open.
class PopupSetAside {
 public:
  explicit PopupSetAside(wxChoice* choice) : api_(PopupCalls()) {
    void* combo = api_ != nullptr && choice != nullptr ? choice->GetHandle() : nullptr;
    if (combo == nullptr ||
        !api_->g_type_check_instance_is_a(combo, api_->gtk_combo_box_get_type()))
      return;
    int shown = 0;
    api_->g_object_get(combo, "popup-shown", &shown, nullptr);
    void* model = api_->gtk_combo_box_get_model(combo);
    const unsigned long treeMenuType = api_->g_type_from_name("GtkTreeMenu");
    if (shown != 0 || model == nullptr || treeMenuType == 0) return;
    void* menu = nullptr;
    for (const GtkListNode* node = api_->gtk_menu_get_for_attach_widget(combo);
         node != nullptr && menu == nullptr; node = node->next)
      if (node->data != nullptr && api_->g_type_check_instance_is_a(node->data, treeMenuType))
        menu = node->data;
    if (menu == nullptr) return;
    // Only a menu that follows this very model (it is handed out with a reference).
    void* menuModel = nullptr;
    api_->g_object_get(menu, "model", &menuModel, nullptr);
    if (menuModel != nullptr) api_->g_object_unref(menuModel);
    if (menuModel != model) return;
    combo_ = api_->g_object_ref(combo);
    menu_ = api_->g_object_ref(menu);
    api_->g_object_set(menu_, "model", nullptr, nullptr);
  }

  ~PopupSetAside() {
    if (menu_ == nullptr) return;
    // A model set on the combo box meanwhile has been given to the menu already.
    void* menuModel = nullptr;
    api_->g_object_get(menu_, "model", &menuModel, nullptr);
    if (menuModel != nullptr)
      api_->g_object_unref(menuModel);
    else
      api_->g_object_set(menu_, "model", api_->gtk_combo_box_get_model(combo_), nullptr);
    const int active = api_->gtk_combo_box_get_active(combo_);
    if (active >= 0) api_->gtk_menu_set_active(menu_, static_cast<unsigned>(active));
    api_->g_object_unref(menu_);
    api_->g_object_unref(combo_);
  }

  PopupSetAside(const PopupSetAside&) = delete;
  PopupSetAside& operator=(const PopupSetAside&) = delete;

 private:
  const GtkCalls* api_;
  void* combo_ = nullptr;
  void* menu_ = nullptr;
};

}  // namespace

void SizeChoiceByShownItem(wxChoice* choice) {
  const auto setFit = Gtk().gtk_cell_view_set_fit_model;
  void* view = CellView(choice);
  if (view != nullptr && setFit != nullptr) setFit(view, 0);
}

bool ChoiceMeasuresEveryItem(wxChoice* choice) {
  const auto getFit = Gtk().gtk_cell_view_get_fit_model;
  void* view = CellView(choice);
  return view == nullptr || getFit == nullptr || getFit(view) != 0;
}

void AppendChoiceItems(wxChoice* choice, const wxArrayString& items) {
  if (choice == nullptr || items.IsEmpty()) return;
  PopupSetAside aside(choice);
  choice->Append(items);
}

void ReplaceChoiceItems(wxChoice* choice, const wxArrayString& items) {
  if (choice == nullptr) return;
  PopupSetAside aside(choice);
  choice->Clear();
  if (!items.IsEmpty()) choice->Append(items);
}

}  // namespace qorn
