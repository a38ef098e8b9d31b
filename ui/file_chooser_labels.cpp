/*
 * Sets and reads the captions of a GTK file chooser's two buttons through function pointers taken
 * from Gtk(). Both functions give up quietly when a pointer they need, the dialog or its native
 * handle is null.
 */
#include "ui/file_chooser_labels.h"

#include <wx/dialog.h>

#include "ui/gtk_calls.h"

namespace qorn {

namespace {

// GTK's answers of the chooser's buttons.
constexpr int kGtkResponseCancel = -6;
constexpr int kGtkResponseAccept = -3;

}  // namespace

void LabelFileChooserButtons(wxDialog* chooser, bool save) {
  const auto widget = Gtk().gtk_dialog_get_widget_for_response;
  const auto setLabel = Gtk().gtk_button_set_label;
  const auto setUseStock = Gtk().gtk_button_set_use_stock;
  // setUseStock is left out of this test because the labels can be set without it.
  if (chooser == nullptr || widget == nullptr || setLabel == nullptr) return;
  void* handle = chooser->GetHandle();
  if (handle == nullptr) return;
  const std::pair<int, const char*> buttons[] = {{kGtkResponseCancel, "_Annulla"},
                                                 {kGtkResponseAccept, save ? "_Salva" : "_Apri"}};
  for (const auto& [response, label] : buttons) {
    void* button = widget(handle, response);
    if (button == nullptr) continue;
    // While the stock flag is on, GTK takes the label for a stock item's name, so the flag is
    // cleared first.
    if (setUseStock != nullptr) setUseStock(button, 0);
    setLabel(button, label);
  }
}

std::pair<std::string, std::string> FileChooserButtonLabels(wxDialog* chooser) {
  const auto widget = Gtk().gtk_dialog_get_widget_for_response;
  const auto getLabel = Gtk().gtk_button_get_label;
  if (chooser == nullptr || widget == nullptr || getLabel == nullptr) return {};
  void* handle = chooser->GetHandle();
  if (handle == nullptr) return {};
  // A missing button gives an empty string, so one label can be empty while the other is filled.
  auto read = [&](int response) {
    void* button = widget(handle, response);
    const char* text = button != nullptr ? getLabel(button) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
  };
  return {read(kGtkResponseCancel), read(kGtkResponseAccept)};
}

}  // namespace qorn
