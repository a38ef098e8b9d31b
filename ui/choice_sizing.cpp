#include "ui/choice_sizing.h"

#include <dlfcn.h>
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

}  // namespace qorn
