#include "ui/choice_sizing.h"

#include <dlfcn.h>
#include <wx/arrstr.h>
#include <wx/choice.h>

namespace qorn {

namespace {

// GTK's own calls, reached only when the toolkit under wxWidgets is GTK: the combo box shows its
// item in a cell view, its child, which measures the whole list while it "fits the model".
using GetChild = void* (*)(void*);
using SetFitModel = void (*)(void*, int);
using GetFitModel = int (*)(void*);
using IsA = int (*)(void*, unsigned long);
using GetType = unsigned long (*)();

template <typename F>
F Gtk(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The choice's cell view; null where there is none.
void* CellView(wxChoice* choice) {
  const auto child = Gtk<GetChild>("gtk_bin_get_child");
  const auto isA = Gtk<IsA>("g_type_check_instance_is_a");
  const auto cellViewType = Gtk<GetType>("gtk_cell_view_get_type");
  if (choice == nullptr || child == nullptr || isA == nullptr || cellViewType == nullptr)
    return nullptr;
  void* handle = choice->GetHandle();
  void* view = handle != nullptr ? child(handle) : nullptr;
  return view != nullptr && isA(view, cellViewType()) ? view : nullptr;
}

// A node of the toolkit's list of menus attached to a widget (GLib's GList).
struct ListNode {
  void* data;
  ListNode* next;
  ListNode* prev;
};

// The combo box's popup list is a tree menu attached to it, which makes a menu item for each
// row of the combo box's model and follows the model's changes ("model" is the menu's property).
struct PopupApi {
  void* (*getModel)(void*) = nullptr;
  const ListNode* (*menusOf)(void*) = nullptr;
  unsigned long (*typeFromName)(const char*) = nullptr;
  int (*isA)(void*, unsigned long) = nullptr;
  unsigned long (*comboType)() = nullptr;
  void (*objectGet)(void*, const char*, ...) = nullptr;
  void (*objectSet)(void*, const char*, ...) = nullptr;
  void* (*ref)(void*) = nullptr;
  void (*unref)(void*) = nullptr;
  int (*getActive)(void*) = nullptr;
  void (*setActive)(void*, unsigned) = nullptr;

  template <typename F>
  static bool Find(F& fn, const char* name) {
    fn = Gtk<F>(name);
    return fn != nullptr;
  }
  bool Load() {
    return Find(getModel, "gtk_combo_box_get_model") &&
           Find(menusOf, "gtk_menu_get_for_attach_widget") &&
           Find(typeFromName, "g_type_from_name") && Find(isA, "g_type_check_instance_is_a") &&
           Find(comboType, "gtk_combo_box_get_type") && Find(objectGet, "g_object_get") &&
           Find(objectSet, "g_object_set") && Find(ref, "g_object_ref") &&
           Find(unref, "g_object_unref") && Find(getActive, "gtk_combo_box_get_active") &&
           Find(setActive, "gtk_menu_set_active");
  }
};

// Null where the toolkit is not GTK.
const PopupApi* PopupCalls() {
  static PopupApi api;
  static const bool loaded = api.Load();
  return loaded ? &api : nullptr;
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
    if (combo == nullptr || !api_->isA(combo, api_->comboType())) return;
    int shown = 0;
    api_->objectGet(combo, "popup-shown", &shown, nullptr);
    void* model = api_->getModel(combo);
    const unsigned long treeMenuType = api_->typeFromName("GtkTreeMenu");
    if (shown != 0 || model == nullptr || treeMenuType == 0) return;
    void* menu = nullptr;
    for (const ListNode* node = api_->menusOf(combo); node != nullptr && menu == nullptr;
         node = node->next)
      if (node->data != nullptr && api_->isA(node->data, treeMenuType)) menu = node->data;
    if (menu == nullptr) return;
    // Only a menu that follows this very model (it is handed out with a reference).
    void* menuModel = nullptr;
    api_->objectGet(menu, "model", &menuModel, nullptr);
    if (menuModel != nullptr) api_->unref(menuModel);
    if (menuModel != model) return;
    combo_ = api_->ref(combo);
    menu_ = api_->ref(menu);
    api_->objectSet(menu_, "model", nullptr, nullptr);
  }

  ~PopupSetAside() {
    if (menu_ == nullptr) return;
    // A model set on the combo box meanwhile has been given to the menu already.
    void* menuModel = nullptr;
    api_->objectGet(menu_, "model", &menuModel, nullptr);
    if (menuModel != nullptr)
      api_->unref(menuModel);
    else
      api_->objectSet(menu_, "model", api_->getModel(combo_), nullptr);
    const int active = api_->getActive(combo_);
    if (active >= 0) api_->setActive(menu_, static_cast<unsigned>(active));
    api_->unref(menu_);
    api_->unref(combo_);
  }

  PopupSetAside(const PopupSetAside&) = delete;
  PopupSetAside& operator=(const PopupSetAside&) = delete;

 private:
  const PopupApi* api_;
  void* combo_ = nullptr;
  void* menu_ = nullptr;
};

}  // namespace

void SizeChoiceByShownItem(wxChoice* choice) {
  const auto setFit = Gtk<SetFitModel>("gtk_cell_view_set_fit_model");
  void* view = CellView(choice);
  if (view != nullptr && setFit != nullptr) setFit(view, 0);
}

bool ChoiceMeasuresEveryItem(wxChoice* choice) {
  const auto getFit = Gtk<GetFitModel>("gtk_cell_view_get_fit_model");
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
