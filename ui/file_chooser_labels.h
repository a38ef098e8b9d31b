// The file chooser speaks Italian whatever the language of the system: the toolkit labels its
// buttons itself ("Cancel", "Save", "Open" under an English desktop), so the prompter names them.
// Every other button of the program carries its label explicitly.
#pragma once

#include <string>
#include <utility>

class wxDialog;

namespace qorn {

// Names the cancel and accept buttons of a file chooser "Annulla" and "Salva" or "Apri"; nothing
// where the toolkit does not offer it.
void LabelFileChooserButtons(wxDialog* chooser, bool save);
// The two labels as the toolkit shows them (mnemonic marks included), empty when unknown.
std::pair<std::string, std::string> FileChooserButtonLabels(wxDialog* chooser);

}  // namespace qorn
