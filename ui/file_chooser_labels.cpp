#include "ui/file_chooser_labels.h"

#include <dlfcn.h>
#include <wx/dialog.h>

namespace qorn {

namespace {

// GTK's own calls, reached only when the toolkit under wxWidgets is GTK.
using GetResponseWidget = void* (*)(void*, int);
using SetButtonLabel = void (*)(void*, const char*);
using GetButtonLabel = const char* (*)(void*);
using SetUseStock = void (*)(void*, int);
constexpr int kGtkResponseCancel = -6;
constexpr int kGtkResponseAccept = -3;

template <typename F>
F Gtk(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void LabelFileChooserButtons(wxDialog* chooser, bool save) {
  const auto widget = Gtk<GetResponseWidget>("gtk_dialog_get_widget_for_response");
  const auto setLabel = Gtk<SetButtonLabel>("gtk_button_set_label");
  const auto setUseStock = Gtk<SetUseStock>("gtk_button_set_use_stock");
  if (chooser == nullptr || widget == nullptr || setLabel == nullptr) return;
  void* handle = chooser->GetHandle();
  if (handle == nullptr) return;
  const std::pair<int, const char*> buttons[] = {{kGtkResponseCancel, "_Annulla"},
                                                 {kGtkResponseAccept, save ? "_Salva" : "_Apri"}};
  for (const auto& [response, label] : buttons) {
    void* button = widget(handle, response);
    if (button == nullptr) continue;
    if (setUseStock != nullptr) setUseStock(button, 0);
    setLabel(button, label);
  }
}

std::pair<std::string, std::string> FileChooserButtonLabels(wxDialog* chooser) {
  const auto widget = Gtk<GetResponseWidget>("gtk_dialog_get_widget_for_response");
  const auto getLabel = Gtk<GetButtonLabel>("gtk_button_get_label");
  if (chooser == nullptr || widget == nullptr || getLabel == nullptr) return {};
  void* handle = chooser->GetHandle();
  if (handle == nullptr) return {};
  auto read = [&](int response) {
    void* button = widget(handle, response);
    const char* text = button != nullptr ? getLabel(button) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
  };
  return {read(kGtkResponseCancel), read(kGtkResponseAccept)};
}

}  // namespace qorn
